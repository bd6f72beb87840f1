# Precompiled headers: parsing the framework's headers is most of what
# compiling one of our files costs, so each target parses them once.
# The headers are named in angle brackets, so the generated PCH source holds
# no absolute path and a clone in another folder still hits the compiler cache.
set(VESK_PCH_DIR "${CMAKE_CURRENT_LIST_DIR}/pch")

option(VESK_PRECOMPILED_HEADERS "Parse the framework headers once per target" ON)

# The framework's own module sources configure themselves before including
# their headers, so they never take ours.
function(vesk_framework_sources_skip_pch)
  file(GLOB framework_sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.mm")
  set_source_files_properties(${framework_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# vesk_precompile(TARGET HEADER): TARGET's C++ sources take HEADER (a file in cmake/pch).
function(vesk_precompile target header)
  if(NOT VESK_PRECOMPILED_HEADERS)
    return()
  endif()
  target_include_directories(${target} PRIVATE "${VESK_PCH_DIR}")
  target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<${header}>>")
endfunction()

# vesk_precompile_like(TARGET FROM): TARGET compiles with FROM's flags, so it
# reuses FROM's precompiled header instead of making its own.
function(vesk_precompile_like target from)
  if(NOT VESK_PRECOMPILED_HEADERS)
    return()
  endif()
  target_include_directories(${target} PRIVATE "${VESK_PCH_DIR}")
  target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()

if(VESK_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Without a timestamp the same header gives the same PCH, so the compiler
  # cache can serve the files built on it.
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endif()
