# The new-game road without game switches: the notice for 5 s, the card check, the logo movie,
# the title whose prompt types itself, Start, the main menu with its model dropped in, A on
# "New game", Y on the slot screen (play without saving), the new-game movie skipped with B,
# the loading screen of "w1a" and the level. Pictures of each
# step match stored ones; the WAV holds the menu music and the clicks, and two runs write the
# same bytes. Then the options, also without switches: lowering the music in the sound options
# makes the output quieter than a run that leaves it, and B gives the old loudness back; the
# widescreen mode switched on and kept shows the menu model at the 0.75 aspect.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run name frames script)
  file(WRITE ${OUT}/${name}.txt "${script}")
  e2e_run(${name} ${frames} ${OUT}/card_${name} ${OUT}/host --input ${OUT}/${name}.txt
          --audio-out ${OUT}/${name}.wav ${ARGN})
  e2e_pass_up()
endfunction()

function(rms file from to out)
  execute_process(COMMAND ${WAVCHECK} ${file} rms ${from} ${to} RESULT_VARIABLE rc OUTPUT_VARIABLE o
                  ERROR_VARIABLE e)
  if(NOT rc EQUAL 0 OR NOT o MATCHES "s: ([0-9.]+)")
    message(FATAL_ERROR "wavcheck ${file}: ${o}${e}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# ---- the road, twice ----
set(road "0\n300 start\n303\n360 a\n363\n400 y\n403\n430 b\n433\n")
foreach(n 1 2)
  run(road${n} 480 "${road}" --screenshot 100:${OUT}/notice.png --screenshot 290:${OUT}/title.png
      --screenshot 355:${OUT}/menu.png --screenshot 442:${OUT}/loading.png
      --screenshot 479:${OUT}/level.png)
endforeach()
if(NOT run_states STREQUAL "LoadGlobalResources;FrontEnd;Loading;InGame")
  message(FATAL_ERROR "road: states ${run_states}\n${run_out}")
endif()
set(walk "Scr_Copyright;MCBootTest;Scr_FervVideo;Scr_PressStart;Scr_MainMenu;NewGameSave;MCSelectCard;MCSelectFile;Scr_NewGameMovie")
if(NOT run_screens STREQUAL "${walk}")
  message(FATAL_ERROR "road: screens ${run_screens}, expected ${walk}\n${run_out}")
endif()
if(NOT run_out MATCHES "level w1a: [0-9]+ descriptors")
  message(FATAL_ERROR "road: w1a was not loaded:\n${run_out}")
endif()
file(SHA256 ${OUT}/road1.wav wav1)
file(SHA256 ${OUT}/road2.wav wav2)
if(NOT wav1 STREQUAL wav2)
  message(FATAL_ERROR "road: two fixed-step runs wrote different sound")
endif()
# The menu music between Start (frame 300) and "New game" (frame 360), and the letters' clicks
# on the title.
rms(${OUT}/road1.wav 10.5 11.8 menu)
rms(${OUT}/road1.wav 7.4 9.8 title)
if(menu LESS 300 OR title LESS 100)
  message(FATAL_ERROR "road: no menu music (${menu}) or no clicks on the title (${title})")
endif()
if(NOT have_pictures)
  message(STATUS "no OpenGL context: no pictures to check")
endif()
foreach(shot notice title menu loading)
  check_shot(${OUT}/${shot}.png compare ${REFDIR}/e2e_frontend_${shot}.png)
endforeach()
check_shot(${OUT}/level.png compare ${REFDIR}/e2e_level_w1a.png)

# ---- the music volume: lowered for 30 updates, then B ----
set(to_sound "0\n300 start\n303\n340 down\n343\n346 down\n349\n352 a\n355\n370 a\n373\n")
run(music 560 "${to_sound}390 down\n393\n400 left\n430\n500 b\n503\n")
if(NOT run_screens MATCHES "Scr_MainMenu;Scr_Options;Scr_OptionsSound;Scr_Options$")
  message(FATAL_ERROR "music: screens ${run_screens}\n${run_out}")
endif()
run(reference 560 "0\n300 start\n303\n")
rms(${OUT}/music.wav 15.0 16.5 lowered)
rms(${OUT}/reference.wav 15.0 16.5 full)
rms(${OUT}/music.wav 17.4 18.6 restored)
rms(${OUT}/reference.wav 17.4 18.6 untouched)
if(NOT lowered LESS full)
  message(FATAL_ERROR "music: lowering the music did not make it quieter (${lowered} / ${full})")
endif()
if(NOT restored EQUAL untouched)
  message(FATAL_ERROR "music: B did not restore the volume (${restored} / ${untouched})")
endif()

# ---- widescreen on, kept with A, back at the main menu ----
run(wide 450 "0\n300 start\n303\n340 down\n343\n346 down\n349\n352 a\n355\n370 down\n373\n376 a\n379\n390 left\n393\n400 a\n403\n410 b\n413\n"
    --screenshot 449:${OUT}/wide.png)
if(NOT run_screens MATCHES "Scr_OptionsScreen;Scr_Options;Scr_MainMenu$")
  message(FATAL_ERROR "wide: screens ${run_screens}\n${run_out}")
endif()
check_shot(${OUT}/wide.png compare ${REFDIR}/e2e_frontend_widescreen.png)
