# The plug-in's shared code: one static library (the target `Vesk`) holds all
# product code and the JUCE modules; the format targets, tests and benchmarks
# link it.
if(APPLE)
  set(VESK_FORMATS AU Standalone)
else()
  set(VESK_FORMATS Standalone LV2)
endif()

set(VESK_LV2_URI "http://vesk.example.com/plugins/vesk")
include(cmake/VeskLv2Wrapper.cmake)

juce_add_plugin(Vesk
  PRODUCT_NAME "Vesk"
  COMPANY_NAME "TARVOL"
  BUNDLE_ID "com.tarvol.vesk"
  PLUGIN_MANUFACTURER_CODE Trvl
  PLUGIN_CODE Vesk
  IS_SYNTH TRUE
  NEEDS_MIDI_INPUT TRUE
  NEEDS_MIDI_OUTPUT TRUE
  IS_MIDI_EFFECT FALSE
  EDITOR_WANTS_KEYBOARD_FOCUS TRUE
  AU_MAIN_TYPE kAudioUnitType_MusicDevice
  AU_EXPORT_PREFIX VeskAU
  LV2URI "${VESK_LV2_URI}"
  COPY_PLUGIN_AFTER_BUILD FALSE
  FORMATS ${VESK_FORMATS})

file(GLOB_RECURSE VESK_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h")
list(FILTER VESK_SOURCES EXCLUDE REGEX "/src/resources/art/")
target_include_directories(Vesk PUBLIC "${CMAKE_SOURCE_DIR}/src")
vesk_framework_sources_skip_pch()
vesk_precompile(Vesk vesk_framework_headers.h)

# In the fuzz build the signal code (voices, effects, the post chain, the
# wavetable synthesis and its transforms, the audio analysis) keeps its
# coverage counters but not the fuzzer's comparison tracing: that traces
# integer comparisons only, which there are loop bounds and indices, never
# input bytes, and it was most of what each fuzz input cost (every loaded
# patch renders its tables) and what the unit tests cost in this build. The
# readers of outside input among those folders keep it.
if(VESK_FUZZ)
  set(vesk_signal_sources ${VESK_SOURCES})
  list(FILTER vesk_signal_sources INCLUDE REGEX
       "/src/(engine/(voice|effects|post)|analysis/[a-z]+)/[^/]*\\.cpp$|/src/engine/wavetable/(Fft|RealFft|MipBuilder|TableRender|FrameSynth|FrameStages)\\.cpp$")
  list(FILTER vesk_signal_sources EXCLUDE REGEX
       "/(EqModel|SampleDecode|LoadSample|ResynthPlan|SampleAnalysis|BrightnessMseg)\\.cpp$")
  set_source_files_properties(${vesk_signal_sources} PROPERTIES COMPILE_OPTIONS "-fno-sanitize-coverage=trace-cmp")
  # The numeric kernels (the transforms, the mip levels, the lag products and
  # the filter model's fit) take the same paths for every input of a size,
  # so their coverage counters tell the fuzzer nothing; bumped on every turn
  # of their inner loops, they were a third of what the sample import cost in
  # this build (its unit tests and the sample-file target alike).
  set(vesk_kernel_sources ${VESK_SOURCES})
  list(FILTER vesk_kernel_sources INCLUDE REGEX
       "/src/(engine/wavetable/(Fft|RealFft|MipBuilder)|analysis/cycle/(DoubleRealFft|LagProducts)|analysis/sample/FilterModel)\\.cpp$")
  set_source_files_properties(${vesk_kernel_sources} PROPERTIES COMPILE_OPTIONS "${VESK_NO_COVERAGE}")
  # No fuzz target reaches the editor (the preset library's readers aside),
  # so its code carries no coverage hooks at all: they would only slow its
  # compile and the editor tests that run in this build.
  set(vesk_editor_sources ${VESK_SOURCES})
  list(FILTER vesk_editor_sources INCLUDE REGEX "/src/ui/")
  list(FILTER vesk_editor_sources EXCLUDE REGEX "/src/ui/presets/")
  set_source_files_properties(${vesk_editor_sources} PROPERTIES COMPILE_OPTIONS "${VESK_NO_COVERAGE}")
  # The framework's code keeps its coverage counters but no comparison
  # tracing either: its text decoding, string pool and XML tokenizer compare
  # every byte against constants, which was a third of what each input of a
  # state-loading target cost, and it is our readers behind them whose
  # comparisons the fuzzer has to solve.
  file(GLOB vesk_framework_sources "${JUCE_MODULES_DIR}/*/*.cpp")
  set_source_files_properties(${vesk_framework_sources} PROPERTIES COMPILE_OPTIONS "-fno-sanitize-coverage=trace-cmp")
  # Its windowing and widgets, like our editor, no fuzz target reaches.
  set_source_files_properties("${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp"
                              "${JUCE_MODULES_DIR}/juce_gui_extra/juce_gui_extra.cpp"
                              PROPERTIES COMPILE_OPTIONS "${VESK_NO_COVERAGE}")
endif()

include(cmake/VeskColourIds.cmake)

# The voice filters' lane forms are the costliest code of all to compile (each
# of their files holds one block width for that reason; in the fuzz build
# each takes a quarter to half a minute). Compiled on their own they run beside each
# other and the rest of their folder, instead of one after another in the
# voice folder's batch, which made it the build's longest unit.
file(GLOB vesk_lane_form_sources "${CMAKE_SOURCE_DIR}/src/engine/voice/VoiceFilter*.cpp")
list(REMOVE_ITEM vesk_lane_form_sources "${CMAKE_SOURCE_DIR}/src/engine/voice/VoiceFilter.cpp")
set_source_files_properties(${vesk_lane_form_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# Compiled in batches by folder (cmake/VeskUnity.cmake), each batch with the
# options its files were given above.
vesk_unity_batches(VESK_SOURCE_UNITS "${CMAKE_SOURCE_DIR}/src" ${VESK_SOURCES})
target_sources(Vesk PRIVATE ${VESK_SOURCE_UNITS})

find_library(MBEDTLS_LIB mbedtls REQUIRED)
find_library(MBEDX509_LIB mbedx509 REQUIRED)
find_library(MBEDCRYPTO_LIB mbedcrypto REQUIRED)

target_compile_definitions(Vesk PUBLIC
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_REPORT_APP_USAGE=0
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  JUCE_USE_FLAC=1
  JUCE_USE_OGGVORBIS=1
  JUCE_USE_MP3AUDIOFORMAT=1
  JUCE_INCLUDE_PNGLIB_CODE=0
  JUCE_INCLUDE_JPEGLIB_CODE=0
  JUCE_INCLUDE_FLAC_CODE=0
  JUCE_INCLUDE_OGGVORBIS_CODE=0
  JUCE_INCLUDE_ZLIB_CODE=0
  # Debian's JUCE does not carry the LV2 URI into the compile.
  JucePlugin_LV2URI="${VESK_LV2_URI}"
  VESK_UPDATE_ENDPOINT="${VESK_UPDATE_ENDPOINT}")

# The framework's recommended flags only repeat the configuration's own
# optimisation level (-O3 in Release), and as a usage requirement they came
# after a target's own options: handed on, they overrode the lighter level
# the tests' own code asks for in the checked builds (tests/CMakeLists.txt).
target_link_libraries(Vesk
  PRIVATE
    VeskBinaryData
    juce::juce_audio_utils
    juce::juce_audio_formats
    juce::juce_dsp
    juce::juce_gui_extra
    juce::juce_recommended_config_flags
  PUBLIC
    PkgConfig::VESK_CODECS
    ${MBEDTLS_LIB} ${MBEDX509_LIB} ${MBEDCRYPTO_LIB})

target_include_directories(Vesk PUBLIC "${VESK_RESOURCES_HEADER_DIR}")

# Tests, benchmarks and tools link the shared code directly; this target hands
# them the JUCE include paths and definitions without compiling the modules
# again (the plug-in format targets get theirs from JUCE itself).
add_library(VeskLinked INTERFACE)
target_link_libraries(VeskLinked INTERFACE Vesk)
target_compile_definitions(VeskLinked INTERFACE $<TARGET_PROPERTY:Vesk,COMPILE_DEFINITIONS>)
target_include_directories(VeskLinked INTERFACE $<TARGET_PROPERTY:Vesk,INCLUDE_DIRECTORIES>)

# With RealtimeSanitizer the LV2 module's code calls into the sanitizer's
# run-time, which is linked into programs only: the module leaves those
# symbols to the program that loads it (the LV2 host check, and the
# framework's helper that loads the module to write its description), and
# those programs export them.
if(VESK_RTSAN AND TARGET Vesk_LV2)
  target_link_options(Vesk_LV2 PRIVATE "-Wl,-z,undefs")
  if(TARGET juce_lv2_helper)
    target_link_options(juce_lv2_helper PRIVATE "-Wl,--export-dynamic")
  endif()
endif()
