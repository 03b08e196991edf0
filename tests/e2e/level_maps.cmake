# The radar and the pause menu's map page in two levels whose maps the disc draws from their
# zones: the underwater level (the sea bed and the octopus's cave lower down) and the ruv
# board's course (its upper floor's map). The HUD's radar is taken at frame 30; Start, down
# and A then open the map page, taken at frame 65.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(WRITE ${OUT}/map.txt "0\n40 start\n41\n50 down\n51\n55 a\n56\n")
foreach(level w5b w6b)
  run_dorvin(${level} 70 --input ${OUT}/map.txt --screenshot 30:${OUT}/${level}_radar.png
             --screenshot 65:${OUT}/${level}_map.png -- level=${level})
  if(NOT run_out MATCHES "ui: entered Scr_MapInfo\n")
    message(FATAL_ERROR "${level}: the map page did not open:\n${run_out}")
  endif()
  compare(${OUT}/${level}_radar.png e2e_level_maps_${level}_radar.png)
  compare(${OUT}/${level}_map.png e2e_level_maps_${level}_map.png)
endforeach()
