# The river race of "w3a" with its cutscenes, as a player meets it: the hero walks from the
# river zone's island into the race's start zone and does not drive. The race's own scripts
# play, none as the placeholder: the intro full screen before the set-up, the start windowed
# over the count-down, and the loss after the canoe's third lap.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

run_traced(race 820 "cutscene|minigame" --input ${INDIR}/vehicles_boats_walk.txt
           -- level=w3a trace pos=0,0,-11700)
if(run_out MATCHES "placeholder")
  message(FATAL_ERROR "race: a cutscene played as the placeholder:\n${run_out}")
endif()
expect_lines(race "cutscene: CS3a_07EN.tq2" "minigame: t=2.84 MiniGame3ARiverRace type 2 status 4"
             "cutscene: CS3a_24EN.tq2" "cutscene: CS3a_23EN.tq2"
             "minigame: t=25.01 MiniGame3ARiverRace type 2 status 8")
