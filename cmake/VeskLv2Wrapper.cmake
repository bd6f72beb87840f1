# The framework's LV2 wrapper is compiled from source with the product. Its
# state reader takes "<size>.<base64>" and allocates the size unchecked, so a
# state string with a negative or absurd size throws std::bad_alloc into the
# host and kills it. The wrapper is copied into the build tree and patched to
# refuse such a state (cmake/juce-lv2-state-size.patch); the system files are
# left as they are. The packaged file has CRLF line ends; the copy is made
# with LF ones so the patch stays plain text.
set(VESK_LV2_WRAPPER_SOURCE "${JUCE_MODULES_DIR}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp")
set(VESK_LV2_WRAPPER_PATCH "${CMAKE_SOURCE_DIR}/cmake/juce-lv2-state-size.patch")
set(VESK_LV2_WRAPPER_DIR "${CMAKE_BINARY_DIR}/juce_lv2_wrapper")
set(VESK_LV2_WRAPPER "${VESK_LV2_WRAPPER_DIR}/juce_LV2_Client.cpp")

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${VESK_LV2_WRAPPER_SOURCE}" "${VESK_LV2_WRAPPER_PATCH}")

file(READ "${VESK_LV2_WRAPPER_SOURCE}" wrapper_text)
string(REPLACE "\r\n" "\n" wrapper_text "${wrapper_text}")
file(WRITE "${VESK_LV2_WRAPPER_DIR}/unpatched.cpp" "${wrapper_text}")
execute_process(
  COMMAND patch --silent --forward --output "${VESK_LV2_WRAPPER_DIR}/patched.cpp"
          "${VESK_LV2_WRAPPER_DIR}/unpatched.cpp" "${VESK_LV2_WRAPPER_PATCH}"
  RESULT_VARIABLE patch_result)
if(NOT patch_result EQUAL 0)
  message(FATAL_ERROR "The LV2 wrapper patch does not apply to ${VESK_LV2_WRAPPER_SOURCE}")
endif()
# Touched only when its text changes, so a configure run does not rebuild the wrapper.
configure_file("${VESK_LV2_WRAPPER_DIR}/patched.cpp" "${VESK_LV2_WRAPPER}" COPYONLY)

# Every plug-in client target lists the wrapper's entry file; each compiles the
# patched copy in its place.
foreach(kind Standalone LV2 VST VST3 AU AUv3 AAX Unity)
  if(TARGET juce_audio_plugin_client_${kind})
    get_target_property(client_sources juce_audio_plugin_client_${kind} INTERFACE_SOURCES)
    list(TRANSFORM client_sources REPLACE "^.*/juce_audio_plugin_client_LV2\\.cpp$" "${VESK_LV2_WRAPPER}")
    set_property(TARGET juce_audio_plugin_client_${kind} PROPERTY INTERFACE_SOURCES "${client_sources}")
  endif()
endforeach()
