# A component's colours are properties named for their ids ("jcclr_<hex>"),
# and the framework makes that name and looks it up in its global string pool
# on every colour lookup, at every parent a colour is inherited from: with the
# editor's many widgets that was a twentieth of the editor tests' time. The
# framework's component file is patched to make each id's name once and keep
# it (cmake/juce-colour-ids.patch); the module's entry file is copied beside it
# and includes the patched copy instead of its own.
set(VESK_GUI_BASICS_DIR "${CMAKE_BINARY_DIR}/juce_gui_basics_patched")
set(vesk_gui_basics_source "${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp")
set(vesk_gui_basics_copy "${VESK_GUI_BASICS_DIR}/juce_gui_basics.cpp")
vesk_patched_copy("${JUCE_MODULES_DIR}/juce_gui_basics/components/juce_Component.cpp"
                  "${CMAKE_SOURCE_DIR}/cmake/juce-colour-ids.patch" "${VESK_GUI_BASICS_DIR}/juce_Component.cpp")
vesk_patched_copy("${vesk_gui_basics_source}" "" "${vesk_gui_basics_copy}"
                  "#include \"components/juce_Component.cpp\"" "#include \"juce_Component.cpp\"")

# The copy names the module's other files from the module's folder, and
# compiles with whatever options the build gave the module's own entry file.
set_source_files_properties("${vesk_gui_basics_copy}" PROPERTIES
                            INCLUDE_DIRECTORIES "${JUCE_MODULES_DIR}/juce_gui_basics"
                            SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
get_source_file_property(vesk_gui_basics_options "${vesk_gui_basics_source}" COMPILE_OPTIONS)
if(vesk_gui_basics_options)
  set_source_files_properties("${vesk_gui_basics_copy}" PROPERTIES COMPILE_OPTIONS "${vesk_gui_basics_options}")
endif()
get_target_property(vesk_gui_basics_sources juce_gui_basics INTERFACE_SOURCES)
list(TRANSFORM vesk_gui_basics_sources REPLACE "^.*/juce_gui_basics/juce_gui_basics\\.cpp$" "${vesk_gui_basics_copy}")
set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES "${vesk_gui_basics_sources}")
