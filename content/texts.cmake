# The game's texts: every content/texts/*.txt (UTF-8, "$NNNNN  text" lines) into the one UTF-16 text
# file "data/texts/texts.txt" that the resource script loads with AddTextFile.
file(GLOB rw_text_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/texts/*.txt)
set(rw_texts_out ${RW_GAME_DIR}/data/texts/texts.txt)
add_custom_command(OUTPUT ${rw_texts_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RW_GAME_DIR}/data/texts
  COMMAND $<TARGET_FILE:rw_textbuild> ${rw_texts_out} ${rw_text_sources}
  DEPENDS rw_textbuild ${rw_text_sources}
  COMMENT "Data set: data/texts/texts.txt"
  VERBATIM)
add_custom_target(rw_content_texts DEPENDS ${rw_texts_out})
add_dependencies(rw_content rw_content_texts)
