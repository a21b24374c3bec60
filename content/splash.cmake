# The splash pictures named in config.ini: the studio card goes out as JPEG 2000 with its GIF mask
# ("m_studio.gif"), so the game's codec path is used for real; the title card stays a PNG.
set(rw_splash_png ${RW_GAME_DIR}/gfx/splash/studio.png)
set(rw_splash_jp2 ${RW_GAME_DIR}/gfx/splash/studio.jp2)
add_custom_command(OUTPUT ${rw_splash_jp2} ${RW_GAME_DIR}/gfx/splash/m_studio.gif
  COMMAND $<TARGET_FILE:j2kwrite> --ratio 12 ${rw_splash_png} ${rw_splash_jp2}
  DEPENDS j2kwrite ${rw_splash_png}
  COMMENT "Data set: gfx/splash/studio.jp2"
  VERBATIM)
add_custom_target(rw_content_splash DEPENDS ${rw_splash_jp2})
add_dependencies(rw_content_splash rw_content_art)
add_dependencies(rw_content rw_content_splash)
