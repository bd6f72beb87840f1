# The editor's fonts, icons and skin images are built into the program. The
# images and icons are our own art, drawn at build time by `vesk_artgen`; the
# fonts come from Debian (DejaVu) and from the setup script (Jost Medium).
add_executable(vesk_artgen
  src/resources/art/ArtMain.cpp
  src/resources/art/Canvas.cpp
  src/resources/art/PngWriter.cpp
  src/resources/art/Skin.cpp
  src/resources/art/Icons.cpp)
target_link_libraries(vesk_artgen PRIVATE PkgConfig::VESK_CODECS)

set(VESK_ART_DIR "${CMAKE_BINARY_DIR}/art")
set(VESK_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu")
set(VESK_JOST "${CMAKE_SOURCE_DIR}/third_party/fonts/Jost-Medium.ttf")
if(NOT EXISTS "${VESK_JOST}")
  message(FATAL_ERROR "Jost Medium is missing: run scripts/setup.sh first")
endif()

# The list order is the order of the embedded resource list.
set(VESK_ART_FILES
  tarvol_logo.svg Undo.svg SettingsGear.svg Lock.svg Lock-Open.svg PopOut.svg VeskTitle.svg
  VeskBpm.png VeskTap.png)
set(VESK_SKIN_FILES
  Vesk_00_TOPBAR.png Vesk_01_DISPLAY.png Vesk_02_ENGINESLOT.png Vesk_02_ENGINES_2.png
  Vesk_02_ENGINES_UNLIT_2.png Vesk_03_CONTROLS.png Vesk_04_AMP.png Vesk_05_FILTER.png
  Vesk_06_MODULATION.png Vesk_06_MODULATION_XY.png Vesk_07_FXBAR.png Vesk_08_FXDETAIL.png
  Vesk_09_GLASS.png Vesk_10_BEVEL.png Vesk_11_MODBEVEL.png Vesk_12_CTRLBEVEL.png
  Vesk_13_PLAY-2.png Vesk_DOTWELL.png Vesk_HEADER.png Vesk_KNOB_STRIP.png Vesk_KNOB_WELL.png
  Vesk_SLIDERKNOB.png Vesk_SLIDERKNOB_V.png Vesk_VALUEWINDOW.png Vesk_WIN_BUTTON.png
  Vesk_WIN_DIR.png Vesk_WIN_ENGKEY.png Vesk_WIN_FILTCOMBO.png Vesk_WIN_FILTDISP.png
  Vesk_WIN_FXCOMBO.png Vesk_WIN_FXTOGGLE.png Vesk_WIN_FXTYPE.png Vesk_WIN_MODCOMBO.png
  Vesk_WIN_MODDISP.png Vesk_WIN_MODMETER.png Vesk_WIN_MODSAVEDEL.png Vesk_WIN_POLARITY.png
  Vesk_WIN_PRESET.png Vesk_WIN_RANDOMIZE.png Vesk_WIN_SEED.png Vesk_WIN_SHOWALL.png
  Vesk_WIN_SQUARE.png Vesk_WIN_STEPS.png Vesk_WIN_STEPSEQ.png Vesk_WIN_WIDE.png Vesk_WIN_XY.png)

set(VESK_GENERATED_ART "")
foreach(f IN LISTS VESK_ART_FILES VESK_SKIN_FILES)
  list(APPEND VESK_GENERATED_ART "${VESK_ART_DIR}/${f}")
endforeach()

add_custom_command(
  OUTPUT ${VESK_GENERATED_ART}
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${VESK_ART_DIR}"
  COMMAND vesk_artgen "${VESK_ART_DIR}"
  DEPENDS vesk_artgen
  COMMENT "Drawing the skin images and icons"
  VERBATIM)

# Fonts are copied so that the generated names follow the resource list.
set(VESK_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")
configure_file("${VESK_JOST}" "${VESK_FONT_DIR}/Jost-500-Medium.ttf" COPYONLY)
configure_file("${VESK_DEJAVU_DIR}/DejaVuSans.ttf" "${VESK_FONT_DIR}/DejaVuSans.ttf" COPYONLY)
configure_file("${VESK_DEJAVU_DIR}/DejaVuSans-Bold.ttf" "${VESK_FONT_DIR}/DejaVuSans-Bold.ttf" COPYONLY)

list(SUBLIST VESK_GENERATED_ART 0 9 VESK_ICON_PATHS)
list(SUBLIST VESK_GENERATED_ART 9 -1 VESK_SKIN_PATHS)
# The factory bank, made once by `vesk_factory_bank` and kept in the
# repository; installed into the data folder when the program starts.
file(GLOB VESK_FACTORY_PRESETS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/resources/presets/Factory/*.xml")
list(SORT VESK_FACTORY_PRESETS)
set(VESK_RESOURCE_FILES
  "${VESK_FONT_DIR}/Jost-500-Medium.ttf"
  ${VESK_ICON_PATHS}
  "${VESK_FONT_DIR}/DejaVuSans.ttf"
  "${VESK_FONT_DIR}/DejaVuSans-Bold.ttf"
  ${VESK_SKIN_PATHS}
  ${VESK_FACTORY_PRESETS})

add_executable(vesk_binarydata src/resources/art/BinaryDataMain.cpp)

# The two build-time tools run before the rest of a build can start, on one
# core. The checked builds make them plain, without the sanitizers' hooks: no
# test runs them, and the art and data they write are what the tests check.
if(VESK_CHECKED_BUILD)
  foreach(tool vesk_artgen vesk_binarydata)
    target_compile_options(${tool} PRIVATE -fno-sanitize=all)
    target_link_options(${tool} PRIVATE -fno-sanitize=all)
  endforeach()
endif()

set(VESK_RESOURCES_HEADER_DIR "${CMAKE_BINARY_DIR}/resources")
add_custom_command(
  OUTPUT "${VESK_RESOURCES_HEADER_DIR}/BinaryData.h" "${VESK_RESOURCES_HEADER_DIR}/BinaryData.cpp"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${VESK_RESOURCES_HEADER_DIR}"
  COMMAND vesk_binarydata "${VESK_RESOURCES_HEADER_DIR}" ${VESK_RESOURCE_FILES}
  DEPENDS vesk_binarydata ${VESK_RESOURCE_FILES}
  COMMENT "Embedding fonts, icons, skin images and the factory presets"
  VERBATIM)

add_library(VeskBinaryData STATIC "${VESK_RESOURCES_HEADER_DIR}/BinaryData.cpp")
target_include_directories(VeskBinaryData PUBLIC "${VESK_RESOURCES_HEADER_DIR}")
set_target_properties(VeskBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)
