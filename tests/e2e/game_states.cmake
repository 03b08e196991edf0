# The game states of whole runs: each run prints one line per state entered ("game state:
# NAME") and the statistics line; the runs differ in their switches and pad input.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run name frames)
  e2e_run(${name} ${frames} ${OUT}/card_${name} ${OUT}/host ${ARGN})
  if(NOT out MATCHES "frames=${frames} updates=${frames} time=[0-9.]+ heap_peak=[0-9]+ cpu_ms_mean=")
    message(FATAL_ERROR "${name}: no statistics line:\n${out}")
  endif()
  e2e_pass_up()
endfunction()

function(expect_states name want)
  if(NOT run_states STREQUAL "${want}")
    message(FATAL_ERROR "${name}: states ${run_states}, expected ${want}\n${run_out}")
  endif()
endfunction()

# Straight into the demo level: frame 1 asks for loading, which loads a step a frame behind
# its screen and cuts to the game; the cut's gap is cleared to the fade colour (black).
# Frame 7 shows the loading screen with its bar partly filled, frame 13 the gap, frame 40 the
# level; the WAV holds the level's music. The level fades in from black over 15 updates: its
# first in-game frame (15) is black, each frame to 30 is brighter than the one before, and
# from 30 on the picture holds.
set(fade_frames 15 16 17 23 29 30 31)
set(fade_shots)
foreach(f ${fade_frames})
  list(APPEND fade_shots --screenshot ${f}:${OUT}/fade_${f}.png)
endforeach()
run(level 40 --screenshot 7:${OUT}/loading.png --screenshot 13:${OUT}/gap.png
    --screenshot 40:${OUT}/level.png ${fade_shots} --audio-out ${OUT}/level.wav -- level=w2a)
expect_states(level "LoadGlobalResources;Loading;InGame")
if(NOT run_out MATCHES "level w2a: 86 descriptors, 118 props")
  message(FATAL_ERROR "level: the demo level was not loaded:\n${run_out}")
endif()
if(NOT have_pictures)
  message(STATUS "no OpenGL context: no pictures to check")
endif()
check_shot(${OUT}/gap.png black)
check_shot(${OUT}/fade_15.png black)
if(have_pictures)
  set(last -1)
  foreach(f ${fade_frames})
    execute_process(COMMAND ${CHECK} ${OUT}/fade_${f}.png mean OUTPUT_VARIABLE o RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT o MATCHES "mean ([0-9]+)\\.[0-9]+")
      message(FATAL_ERROR "fade-in: frame ${f} unreadable: ${o}")
    endif()
    set(mean ${CMAKE_MATCH_1})
    if(f LESS_EQUAL 30 AND NOT mean GREATER last)
      message(FATAL_ERROR "fade-in: frame ${f} (mean ${mean}) is not brighter than the one before (${last})")
    endif()
    if(f EQUAL 31)
      math(EXPR diff "${mean} - ${last}")
      if(diff GREATER 1 OR diff LESS -1)
        message(FATAL_ERROR "fade-in: the picture still changes after frame 30 (${last}, ${mean})")
      endif()
    endif()
    set(last ${mean})
  endforeach()
endif()
check_shot(${OUT}/level.png level)
compare(${OUT}/loading.png e2e_loading_screen.png)
compare(${OUT}/level.png e2e_level_w2a.png)
execute_process(COMMAND ${WAVCHECK} ${OUT}/level.wav tail 0.3 300 RESULT_VARIABLE rc
                OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "level: no music in the level: ${o}${e}")
endif()

# No switches: the front end's real menus. The notice shows for 5 s, the card check passes, the
# logo movie plays, Start on the title opens the main menu, A on "New game" opens the card
# screens, Y plays without saving, B skips the new-game movie, and the loading state loads
# "w1a", the level a new game starts in.
set(road "0\n240 start\n243\n300 a\n303\n340 y\n343\n370 b\n373\n")
file(WRITE ${OUT}/start.txt "${road}")
run(start 440 --input ${OUT}/start.txt)
expect_states(start "LoadGlobalResources;FrontEnd;Loading;InGame")
if(NOT run_out MATCHES "level w1a: [0-9]+ descriptors")
  message(FATAL_ERROR "start: the new game did not load w1a:\n${run_out}")
endif()

# A level the disc does not have (a name no level has; the demo disc holds every level of the
# game) is named and the game starts in the front end.
foreach(level zzz)
  run(level_${level} 30 -- level=${level})
  expect_states(level_${level} "LoadGlobalResources;FrontEnd")
  string(FIND "${run_out}" "level ${level} is not on this disc" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "level=${level}: not said to be missing:\n${run_out}")
  endif()
endforeach()

# "dev" opens every level: the same road, where "New game" leads to the level select, and A
# from there to loading.
file(WRITE ${OUT}/dev.txt "0\n240 start\n243\n300 a\n303\n340 a\n343\n")
run(dev 400 --input ${OUT}/dev.txt -- dev)
expect_states(dev "LoadGlobalResources;FrontEnd;LevelSelect;Loading;InGame")

# "mainmenu": the first front end of the run opens on the main menu.
run(mainmenu 30 -- mainmenu)
if(NOT run_out MATCHES "ui: entered Scr_MainMenu" OR run_out MATCHES "Scr_Copyright")
  message(FATAL_ERROR "mainmenu: the front end did not open on the main menu:\n${run_out}")
endif()

# Without the front end and without a level: the progress data's level 0, "w1a".
run(nofrontend 40 -- frontend-)
expect_states(nofrontend "LoadGlobalResources;Loading;InGame")
if(NOT run_out MATCHES "level w1a: [0-9]+ descriptors")
  message(FATAL_ERROR "nofrontend: w1a was not loaded:\n${run_out}")
endif()

# The final level's controller asks for the credits after two seconds; the roll has begun at
# frame 299, and B leaves it for the front end, with the main-menu music started as the
# credits were left.
file(WRITE ${OUT}/credits.txt "0\n310 b\n313\n")
run(credits 360 --audio-out ${OUT}/credits.wav --screenshot 299:${OUT}/credits.png
    --input ${OUT}/credits.txt -- level=w2a endofgame)
expect_states(credits "LoadGlobalResources;Loading;InGame;EndOfGame;FrontEnd")
compare(${OUT}/credits.png e2e_end_of_game.png)
# A front end after a level opens on the main menu, not on the notice.
if(NOT run_out MATCHES "game state: FrontEnd\n(.*\n)?ui: entered Scr_MainMenu" OR run_out MATCHES "Scr_Copyright")
  message(FATAL_ERROR "credits: the front end did not open on the main menu:\n${run_out}")
endif()
# The last second of the run, after the credits, holds music.
execute_process(COMMAND ${WAVCHECK} ${OUT}/credits.wav tail 1 300 RESULT_VARIABLE rc OUTPUT_VARIABLE o
                ERROR_VARIABLE e)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "credits: no music after the credits: ${o}${e}")
endif()
# A on the credits leads to the level select instead.
file(WRITE ${OUT}/credits_a.txt "0\n310 a\n313\n")
run(credits_a 340 --input ${OUT}/credits_a.txt -- level=w2a endofgame)
expect_states(credits_a "LoadGlobalResources;Loading;InGame;EndOfGame;LevelSelect")

# In the level, Start opens the pause menu and Start again closes it.
file(WRITE ${OUT}/pause.txt "0\n30 start\n33\n50 start\n53\n")
run(pause 70 --input ${OUT}/pause.txt -- level=w2a)
expect_states(pause "LoadGlobalResources;Loading;InGame")
if(NOT run_out MATCHES "pause: opened at scr_main\n(.*\n)?pause: closed")
  message(FATAL_ERROR "pause: the pause menu did not open and close:\n${run_out}")
endif()
