# Run after a test program is built (cmake/VeskSuiteProcesses.cmake): lists its
# tests that TEST_FILTER selects and writes SUITES_FILE, which adds one ctest
# test per suite, "<Suite>.*", running that suite's selected tests in one
# process, and sets vesk_suite_tests to their names.
cmake_minimum_required(VERSION 3.22)
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_filter=${TEST_FILTER}"
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 120
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

# A suite line has no indent and ends its name with a dot (a typed suite adds a
# comment); its tests follow, indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suites "")
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
    if(NOT suite IN_LIST suites)
      list(APPEND suites "${suite}")
      string(REGEX REPLACE "^-" "" excluded "${TEST_FILTER}")
      if(TEST_FILTER MATCHES "^-")
        set(selection "${suite}.*-${excluded}")
      else()
        set(selection "${suite}.*")
      endif()
      string(APPEND text "add_test([==[${suite}.*]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${selection}]==])\n"
                         "set_tests_properties([==[${suite}.*]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")
    endif()
  endif()
endforeach()
list(TRANSFORM suites APPEND ".*")
string(APPEND text "set(vesk_suite_tests")
foreach(name IN LISTS suites)
  string(APPEND text " [==[${name}]==]")
endforeach()
string(APPEND text ")\n")
file(WRITE "${SUITES_FILE}" "${text}")
