# Every test a process of its own, or every suite: ctest runs each test that
# gtest_discover_tests finds in a process of its own, and a test process pays
# for its start (loading the program, the sanitizers' run-time, the framework's
# set-up) and for its end (the leak check) before and after its test's own
# work. Under AddressSanitizer that was a tenth of a second for each of some
# 2,400 tests, a sixth of the checked build's test time.
#
# With VESK_TEST_PROCESSES=suite in the environment of ctest, the tests that
# vesk_discover_suites() is given are run one process per test suite instead,
# named "<Suite>.*": the same tests, each failure still named by the test
# framework's own report in the suite's output. Without it ctest lists and runs
# every test on its own, as gtest_discover_tests does.

set(VESK_SUITE_LIST_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/VeskListSuites.cmake")

# vesk_discover_suites(TARGET FILTER [PROPERTIES...]): call right after
# gtest_discover_tests(TARGET TEST_FILTER FILTER PROPERTIES...), with the same
# filter (a negative one: "-pattern:pattern...") and properties.
function(vesk_discover_suites target filter)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS "${base}.cmake"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_FILTER=${filter}"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "SUITES_FILE=${base}.cmake"
            -P "${VESK_SUITE_LIST_SCRIPT}"
    VERBATIM)

  # gtest_discover_tests has just added the file that lists every test on its
  # own; the directory takes it through ours, which picks one or the other.
  get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(POP_BACK includes per_test)
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${includes})
  set(properties "")
  foreach(property IN LISTS ARGN)
    string(APPEND properties " [==[${property}]==]")
  endforeach()
  file(WRITE "${base}_include.cmake"
    "if(\"\$ENV{VESK_TEST_PROCESSES}\" STREQUAL \"suite\" AND EXISTS [==[${base}.cmake]==])\n"
    "  include([==[${base}.cmake]==])\n"
    "  set_tests_properties(\${vesk_suite_tests} PROPERTIES${properties})\n"
    "else()\n"
    "  include([==[${per_test}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
