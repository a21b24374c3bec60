# The game's bitmap fonts, built from DejaVu into the game folder: font1 is the clear body font (the
# name the game and the resource script use), font2 the bold, outlined title font. Both carry printable
# ASCII, Latin-1 and every character of the game's texts (content/texts/).
set(RW_FONT_DIR ${RW_GAME_DIR}/DATA/FONTS)
set(RW_DEJAVU_DIR /usr/share/fonts/truetype/dejavu)
file(GLOB_RECURSE rw_font_text_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/texts/*)
set(rw_font_char_args)
foreach(text_file ${rw_font_text_sources})
  list(APPEND rw_font_char_args --chars-from ${text_file})
endforeach()

# rw_font(<file name in DATA/FONTS> <face file> <pixel size> [extra fontbuild options...])
function(rw_font name face size)
  set(output ${RW_FONT_DIR}/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RW_FONT_DIR}
    COMMAND $<TARGET_FILE:fontbuild> --font ${RW_DEJAVU_DIR}/${face} --size ${size} --out ${output}
            ${ARGN} ${rw_font_char_args}
    DEPENDS fontbuild ${RW_DEJAVU_DIR}/${face} ${rw_font_text_sources} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Data set: DATA/FONTS/${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "rw_content_font_${name}" target_name)
  add_custom_target(${target_name} DEPENDS ${output})
  add_dependencies(rw_content ${target_name})
endfunction()

rw_font(font1.hmchst11 DejaVuSans.ttf 17)
rw_font(font2.hmchst11 DejaVuSerif-Bold.ttf 28 --outline 2 --outline-color 10122A)
