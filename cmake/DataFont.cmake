# The UI font: Debian's DejaVu Sans (fonts-dejavu-core), unchanged, copied to the numbered
# data file the program opens for it. Its licence lies beside it in Data/.
set(TESSARON_UI_FONT_SOURCE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
  "The TrueType font the UI font is made from")
if(NOT EXISTS "${TESSARON_UI_FONT_SOURCE}")
  message(FATAL_ERROR "${TESSARON_UI_FONT_SOURCE} is missing: install fonts-dejavu-core "
    "(Tools/install-deps.sh)")
endif()
set(TESSARON_UI_FONT_FILE "${TESS_DATA_DIR}/0102.dat")
add_custom_command(OUTPUT ${TESSARON_UI_FONT_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy ${TESSARON_UI_FONT_SOURCE} ${TESSARON_UI_FONT_FILE}
  DEPENDS ${TESSARON_UI_FONT_SOURCE})
add_custom_target(tess_data_font ALL DEPENDS ${TESSARON_UI_FONT_FILE})
# The data folder is whole only with the font in it.
add_dependencies(tess_data tess_data_font)
