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

include("${CMAKE_CURRENT_LIST_DIR}/VeskPatchedCopy.cmake")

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
