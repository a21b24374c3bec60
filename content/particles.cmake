# Particle files of the data set: every content/particles/<name>.txt (a text description, see
# tools/particles/PsiBuild.cpp) becomes data/particles/<name>.psi in the game folder. The particle tool
# is built with the data set even before any description exists, so its tests can run it.
add_dependencies(rw_content rw_psibuild)
file(GLOB rw_particle_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/particles/*.txt)
foreach(source ${rw_particle_sources})
  get_filename_component(name ${source} NAME_WE)
  rw_particle_file(particles/${name}.txt data/particles/${name}.psi)
endforeach()
