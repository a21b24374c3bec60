# Pictures of the data set: tools/artbuild draws every content/art/*.art recipe into build/game/.
# A recipe names its pictures on top-level "picture PATH WIDTH HEIGHT" lines; they are read here so the
# build knows each output. Files in content/art/lib/ are shared by the recipes and drawn by none alone.
file(GLOB rw_art_recipes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/*.art)
file(GLOB_RECURSE rw_art_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/*.art)
set(rw_art_outputs)
foreach(recipe ${rw_art_recipes})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${recipe})
  file(STRINGS ${recipe} picture_lines REGEX "^[ \t]*picture[ \t]")
  set(outputs)
  foreach(line ${picture_lines})
    string(REGEX REPLACE "^[ \t]*picture[ \t]+([^ \t]+).*$" "\\1" picture "${line}")
    list(APPEND outputs ${RW_GAME_DIR}/${picture})
  endforeach()
  if(NOT outputs)
    message(FATAL_ERROR "${recipe} draws no picture")
  endif()
  get_filename_component(recipe_name ${recipe} NAME)
  add_custom_command(OUTPUT ${outputs}
                     COMMAND artbuild -o ${RW_GAME_DIR} ${recipe}
                     DEPENDS artbuild ${rw_art_sources}
                     COMMENT "Data set: pictures of art/${recipe_name}")
  list(APPEND rw_art_outputs ${outputs})
endforeach()
add_custom_target(rw_content_art DEPENDS ${rw_art_outputs})
add_dependencies(rw_content rw_content_art)
