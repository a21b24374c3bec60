# The game's sounds: every recipe in content/sfx/ rendered by sfxbuild (tools/sfxbuild) into the game
# folder under the names the sound table loads - 34 effects and the button click in sfx/sounds/, the
# eight music tracks in sfx/music/, the five ambience loops as sfx/sounds/amb1..5.ogg. One command per
# file, so the build renders them side by side.
set(rw_sfx_source ${CMAKE_CURRENT_SOURCE_DIR}/sfx)
set(rw_sfx_shared ${rw_sfx_source}/instruments.sfx)
set(rw_sfx_outputs)

# rw_sfx_render(<recipe relative to content/sfx> <output relative to the game folder>)
function(rw_sfx_render recipe output)
  set(src ${rw_sfx_source}/${recipe})
  set(dst ${RW_GAME_DIR}/${output})
  add_custom_command(OUTPUT ${dst}
                     COMMAND sfxbuild ${src} ${dst}
                     DEPENDS sfxbuild ${src} ${rw_sfx_shared} ${RW_SFX_SOUNDFONT}
                     COMMENT "Data set: ${output}" VERBATIM)
  set(rw_sfx_outputs ${rw_sfx_outputs} ${dst} PARENT_SCOPE)
endfunction()

# The long music tracks first, so the build starts them early and renders the rest beside them.
foreach(n RANGE 1 8)
  rw_sfx_render(music/${n}.sfx sfx/music/${n}.ogg)
endforeach()
foreach(n RANGE 1 5)
  rw_sfx_render(ambience/amb${n}.sfx sfx/sounds/amb${n}.ogg)
endforeach()

set(rw_sfx_effects fill items select collapse fall combo bonus_appear m_coin m_amulet explode ml_rw roller
    shift tornado_act tornado_items wooden metal_1 metal_2 freeze freeze_destroy phantom_act
    phantom_destroy done scrolls lowtime win_level spell_select spell_swap spell_shuffle
    spell_transform score_inc bonus_items_flash map_show special_figure click)
foreach(name ${rw_sfx_effects})
  rw_sfx_render(sounds/${name}.sfx sfx/sounds/${name}.ogg)
endforeach()
add_custom_target(rw_content_sfx DEPENDS ${rw_sfx_outputs})
add_dependencies(rw_content rw_content_sfx)
