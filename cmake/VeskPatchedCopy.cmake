# Framework files the product needs mended are copied into the build tree and
# patched there (cmake/juce-*.patch); the system files are left as they are.
# The packaged files have CRLF line ends; the copies are made with LF ones so
# the patches stay plain text.

# Copies `source` with LF line ends, replaces each `from` text (the further
# arguments, in from/to pairs) with its `to` text, applies `patch_file` (if not
# "") and writes the result to `target`, touched only when its text changes (so
# a configure run rebuilds nothing).
function(vesk_patched_copy source patch_file target)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}" ${patch_file})
  get_filename_component(name "${target}" NAME)
  get_filename_component(folder "${target}" DIRECTORY)
  file(READ "${source}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  set(replacements ${ARGN})
  while(replacements)
    list(POP_FRONT replacements from to)
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${source} no longer holds: ${from}")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
  endwhile()
  file(WRITE "${folder}/unpatched-${name}" "${text}")
  if(patch_file STREQUAL "")
    configure_file("${folder}/unpatched-${name}" "${target}" COPYONLY)
    return()
  endif()
  execute_process(
    COMMAND patch --silent --forward --output "${folder}/patched-${name}"
            "${folder}/unpatched-${name}" "${patch_file}"
    RESULT_VARIABLE patch_result)
  if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "${patch_file} does not apply to ${source}")
  endif()
  configure_file("${folder}/patched-${name}" "${target}" COPYONLY)
endfunction()
