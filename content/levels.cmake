# The levels of the data set: content/levels/*.txt packed by tools/levelpack into data/levels/levels.dat.
file(GLOB rw_level_texts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/levels/*.txt)
set(rw_levels_file ${RW_GAME_DIR}/data/levels/levels.dat)
add_custom_command(OUTPUT ${rw_levels_file}
                   COMMAND levelpack ${rw_levels_file} ${rw_level_texts}
                   DEPENDS levelpack ${rw_level_texts}
                   COMMENT "Data set: data/levels/levels.dat")
add_custom_target(rw_content_levels DEPENDS ${rw_levels_file})
add_dependencies(rw_content rw_content_levels)
