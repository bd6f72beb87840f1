# Test files (and the benchmarks' files) compiled in batches. A test file is
# small, but each one pays for loading the precompiled framework headers, for
# the test framework's registration code and for its own copy of every inline
# function it uses; compiled a few at a time they pay that once a batch.
#
# Each batch is a generated file that first includes every header its test
# files include, then each test file inside a namespace of its own, so the
# names a test file keeps to itself (fixtures, helpers, constants) never meet
# another file's. A test file therefore needs nothing of the sort written in
# it and still compiles on its own; what it must not do is define a name that
# code outside it declares (a helper declared in a shared header belongs in a
# file without tests, which is compiled on its own).
# Batches hold files of one folder, so adding a test file recompiles only its
# own folder's batches.

option(VESK_TEST_BATCHES "Compile the test files in batches" ON)
# As with the product's batches, much of a batch's cost is the inline code its
# files share: twenty-four files to a batch instead of eight cost the test
# files' compile in the release build a seventh less.
set(VESK_TEST_BATCH_SIZE 24 CACHE STRING "Test files per batch")

# vesk_holds_tests(OUT_VAR SOURCE): whether SOURCE defines tests or
# benchmarks (a file without them is a shared helper).
function(vesk_holds_tests out_var source)
  file(STRINGS "${source}" tests REGEX "^[ \t]*(TEST(_F|_P)?|INSTANTIATE_TEST_SUITE_P|BENCHMARK)[ \t]*\\(")
  if(tests)
    set(${out_var} ON PARENT_SCOPE)
  else()
    set(${out_var} OFF PARENT_SCOPE)
  endif()
endfunction()

# vesk_test_batches(OUT_VAR ROOT SOURCES...): the sources to compile instead of
# SOURCES (absolute paths under ROOT, which is on the include path).
function(vesk_test_batches out_var root)
  set(sources ${ARGN})
  if(NOT VESK_TEST_BATCHES)
    set(${out_var} ${sources} PARENT_SCOPE)
    return()
  endif()
  set(result)
  set(batched)
  foreach(source IN LISTS sources)
    vesk_holds_tests(tests "${source}")
    # A file with definitions of its own is compiled with them, on its own.
    get_source_file_property(own_definitions "${source}" COMPILE_DEFINITIONS)
    if(tests AND NOT own_definitions)
      list(APPEND batched "${source}")
    else()
      list(APPEND result "${source}")
    endif()
  endforeach()
  list(SORT batched)

  set(batch_folder "")
  set(batch_files)
  set(batch_index 0)
  foreach(source IN LISTS batched)
    get_filename_component(folder "${source}" DIRECTORY)
    list(LENGTH batch_files count)
    if(count GREATER 0 AND (NOT folder STREQUAL batch_folder OR count EQUAL VESK_TEST_BATCH_SIZE))
      _vesk_write_batch(batch "${root}" ${batch_index} ${batch_files})
      list(APPEND result "${batch}")
      math(EXPR batch_index "${batch_index} + 1")
      set(batch_files)
    endif()
    set(batch_folder "${folder}")
    list(APPEND batch_files "${source}")
  endforeach()
  if(batch_files)
    _vesk_write_batch(batch "${root}" ${batch_index} ${batch_files})
    list(APPEND result "${batch}")
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

function(_vesk_write_batch out_var root index)
  set(headers "")
  set(body "")
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative "${root}" "${source}")
    get_filename_component(folder "${source}" DIRECTORY)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" target "${line}")
      string(STRIP "${target}" target)
      # A header named relative to the test file's own folder is named
      # relative to the test folder here.
      if(target MATCHES "^\"(.*)\"$")
        set(name "${CMAKE_MATCH_1}")
        if(EXISTS "${folder}/${name}")
          get_filename_component(full "${folder}/${name}" ABSOLUTE)
          file(RELATIVE_PATH name "${root}" "${full}")
        endif()
        set(target "\"${name}\"")
      endif()
      string(APPEND headers "#include ${target}\n")
    endforeach()
    string(MAKE_C_IDENTIFIER "${relative}" scope)
    string(APPEND body "namespace vesk_test_file_${scope}\n{\n#include \"${relative}\"\n}\n")
  endforeach()
  vesk_generated_source(file "test-batches/batch_${index}.cpp" "the test files of one batch (cmake/VeskTestBatches.cmake)"
                        "${headers}\n${body}")
  set(${out_var} "${file}" PARENT_SCOPE)
endfunction()
