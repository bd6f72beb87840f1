# The product's sources compiled in batches ("unity" units). Each of our files
# pays for loading the precompiled framework headers, for parsing our own
# headers it includes and for its own copy of every inline function and
# template it uses; a batch of files from one folder pays that once. Built
# three times over (release, ASan/fuzz, TSan), this is most of the check's
# compile time.
#
# A batch is a generated file (build folder, product-batches/) that includes
# its source files one after another, by their path under src/. The files of a
# batch share one translation unit, so a name a file keeps to itself (in an
# anonymous namespace, `static`, a macro, a `using namespace`) is seen by the
# files after it in the same batch:
#   - Give such names something of the file's own (a helper `clampGain` in
#     FooMeter.cpp is better as a member, or named for what it does there),
#     or put a helper that two files share in a header of its own.
#   - A macro defined in a .cpp is #undef'd at the end of that file.
#   - No `using namespace` at file scope; use it inside a function or
#     namespace block instead.
# Batches only hold files of one folder, with the same compile options, in
# the order of their names, so a new file can only meet the files of its own
# folder. A clash shows as a redefinition or an ambiguity error "In file
# included from .../product-batches/<folder>_<n>.cpp" that names both files;
# configure with -DVESK_UNITY_BATCH_SIZE=1000 to compile every folder as one
# batch (how any later split of a folder would meet), or with
# -DVESK_UNITY_BUILD=OFF to compile every file on its own. A file that truly
# cannot share a unit is marked with the source property
# SKIP_UNITY_BUILD_INCLUSION and compiles on its own.

option(VESK_UNITY_BUILD "Compile the product's sources in batches by folder" ON)
# Much of a batch's cost is the inline code its files share, emitted once per
# batch: batches of up to forty files instead of twelve cost the product's
# compile in the release build a third less. Forty keeps all but the five
# largest folders whole, and those in two batches each, so the batch a
# one-file change recompiles stays small.
set(VESK_UNITY_BATCH_SIZE 40 CACHE STRING "Product source files per batch")

# vesk_unity_batches(OUT_VAR ROOT SOURCES...): the sources to compile instead of
# SOURCES (absolute paths under ROOT, which is on the include path). Headers
# and files that keep their own definitions, include paths or flags set
# through other properties pass through; the files taken into batches stay on
# the returned list as header-only entries, so IDEs and the dependency scan
# still list them.
function(vesk_unity_batches out_var root)
  set(sources ${ARGN})
  if(NOT VESK_UNITY_BUILD)
    set(${out_var} ${sources} PARENT_SCOPE)
    return()
  endif()
  set(batched ${sources})
  list(FILTER batched INCLUDE REGEX "\\.cpp$")
  foreach(property IN ITEMS SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS INCLUDE_DIRECTORIES COMPILE_FLAGS)
    foreach(source IN LISTS batched)
      get_source_file_property(value "${source}" ${property})
      if(value)
        list(REMOVE_ITEM batched "${source}")
      endif()
    endforeach()
  endforeach()
  set(result ${sources})
  if(batched)
    list(REMOVE_ITEM result ${batched})
  endif()
  list(SORT batched)

  # One key per folder and option set: a batch is compiled with the options
  # its files ask for (the fuzz build gives some folders fewer coverage hooks).
  set(keys)
  foreach(source IN LISTS batched)
    get_filename_component(folder "${source}" DIRECTORY)
    file(RELATIVE_PATH folder "${root}" "${folder}")
    get_source_file_property(options "${source}" COMPILE_OPTIONS)
    if(NOT options)
      set(options "")
    endif()
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(options)
      string(MD5 options_hash "${options}")
      string(SUBSTRING "${options_hash}" 0 6 options_hash)
      string(APPEND key "_${options_hash}")
      set(options_of_${key} "${options}")
    endif()
    if(NOT key IN_LIST keys)
      list(APPEND keys "${key}")
      set(files_of_${key})
    endif()
    list(APPEND files_of_${key} "${source}")
  endforeach()

  foreach(key IN LISTS keys)
    set(files ${files_of_${key}})
    list(LENGTH files count)
    # Files spread evenly over the batches the folder needs.
    math(EXPR batch_count "(${count} + ${VESK_UNITY_BATCH_SIZE} - 1) / ${VESK_UNITY_BATCH_SIZE}")
    math(EXPR last_batch "${batch_count} - 1")
    foreach(batch RANGE ${last_batch})
      math(EXPR first "${batch} * ${count} / ${batch_count}")
      math(EXPR end "(${batch} + 1) * ${count} / ${batch_count}")
      math(EXPR length "${end} - ${first}")
      list(SUBLIST files ${first} ${length} batch_files)
      _vesk_write_unity_batch(batch_file "${root}" "${key}_${batch}" ${batch_files})
      if(DEFINED options_of_${key})
        set_source_files_properties("${batch_file}" PROPERTIES COMPILE_OPTIONS "${options_of_${key}}")
      endif()
      list(APPEND result "${batch_file}")
    endforeach()
  endforeach()
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  list(APPEND result ${batched})
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

function(_vesk_write_unity_batch out_var root name)
  set(body "")
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative "${root}" "${source}")
    string(APPEND body "#include \"${relative}\"\n")
  endforeach()
  vesk_generated_source(file "product-batches/${name}.cpp" "one batch of the product's sources (cmake/VeskUnity.cmake)"
                        "${body}")
  set(${out_var} "${file}" PARENT_SCOPE)
endfunction()

# vesk_generated_source(OUT_VAR NAME WHAT TEXT): writes a generated source file
# NAME (under the current build folder) that says it holds WHAT, followed by
# TEXT, and sets OUT_VAR to its path. The file is rewritten only when its text
# changes, so configuring again rebuilds nothing.
function(vesk_generated_source out_var name what text)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  file(CONFIGURE OUTPUT "${file}" CONTENT "// Generated: ${what}.\n${text}" @ONLY)
  set(${out_var} "${file}" PARENT_SCOPE)
endfunction()
