# The framework's LV2 wrapper is compiled from source with the product, and
# two of its files are copied into the build tree and patched there; the
# system files are left as they are. The packaged files have CRLF line ends;
# the copies are made with LF ones so the patches stay plain text.
#
# The wrapper's state reader takes "<size>.<base64>" and allocates the size
# unchecked, so a state string with a negative or absurd size throws
# std::bad_alloc into the host and kills it: the wrapper is patched to refuse
# such a state (cmake/juce-lv2-state-size.patch).
#
# The plug-in's own message thread, which runs while the host does not drive
# the event loop, looks for messages every millisecond even when there are
# none, so an idle instance keeps a core busy: it is patched to sleep until
# an event arrives (cmake/juce-message-thread-idle.patch), and the wrapper
# includes the patched copy beside it instead of the system one.
set(VESK_LV2_WRAPPER_SOURCE "${JUCE_MODULES_DIR}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp")
set(VESK_LV2_MESSAGE_THREAD_SOURCE "${JUCE_MODULES_DIR}/juce_audio_plugin_client/utility/juce_LinuxMessageThread.h")
set(VESK_LV2_WRAPPER_DIR "${CMAKE_BINARY_DIR}/juce_lv2_wrapper")
set(VESK_LV2_WRAPPER "${VESK_LV2_WRAPPER_DIR}/juce_LV2_Client.cpp")

# Copies `source` with LF line ends, replaces each `from` text (the further
# arguments, in from/to pairs) with its `to` text, applies `patch_file` and
# writes the result to `target`, touched only when its text changes (so a
# configure run does not rebuild the wrapper).
function(vesk_patched_copy source patch_file target)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}" "${patch_file}")
  get_filename_component(name "${target}" NAME)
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
  file(WRITE "${VESK_LV2_WRAPPER_DIR}/unpatched-${name}" "${text}")
  execute_process(
    COMMAND patch --silent --forward --output "${VESK_LV2_WRAPPER_DIR}/patched-${name}"
            "${VESK_LV2_WRAPPER_DIR}/unpatched-${name}" "${patch_file}"
    RESULT_VARIABLE patch_result)
  if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "${patch_file} does not apply to ${source}")
  endif()
  configure_file("${VESK_LV2_WRAPPER_DIR}/patched-${name}" "${target}" COPYONLY)
endfunction()

vesk_patched_copy("${VESK_LV2_MESSAGE_THREAD_SOURCE}" "${CMAKE_SOURCE_DIR}/cmake/juce-message-thread-idle.patch"
                  "${VESK_LV2_WRAPPER_DIR}/juce_LinuxMessageThread.h")
vesk_patched_copy("${VESK_LV2_WRAPPER_SOURCE}" "${CMAKE_SOURCE_DIR}/cmake/juce-lv2-state-size.patch" "${VESK_LV2_WRAPPER}"
                  "#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>"
                  "#include \"juce_LinuxMessageThread.h\"")

# Every plug-in client target lists the wrapper's entry file; each compiles the
# patched copy in its place.
foreach(kind Standalone LV2 VST VST3 AU AUv3 AAX Unity)
  if(TARGET juce_audio_plugin_client_${kind})
    get_target_property(client_sources juce_audio_plugin_client_${kind} INTERFACE_SOURCES)
    list(TRANSFORM client_sources REPLACE "^.*/juce_audio_plugin_client_LV2\\.cpp$" "${VESK_LV2_WRAPPER}")
    set_property(TARGET juce_audio_plugin_client_${kind} PROPERTY INTERFACE_SOURCES "${client_sources}")
  endif()
endforeach()
