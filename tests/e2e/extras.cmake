# The level select and the extras in whole runs. A new game with the development switches
# opens the level select on the map, X shows the level information, A closes it and A on the
# level loads "w2a". Straight to the main menu, the unlock-extras cheat opens the gallery's
# pictures: the grid, a picture full screen, the bonus movies, a bio card and the credits
# roll, whose music the WAV holds. After the game, A on the credits leads to the level select.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run name frames script)
  file(WRITE ${OUT}/${name}.txt "${script}")
  e2e_run(${name} ${frames} ${OUT}/card_${name} ${OUT}/host --input ${OUT}/${name}.txt
          --audio-out ${OUT}/${name}.wav ${ARGN})
  e2e_pass_up()
endfunction()

# ---- the level select ----
# "New game" at 60 opens the level select (the development switches open every level); its
# map at 110, X at 120 and the level information at 135; A closes it at 140. Left at 150 and
# 160 pass "w1a" to the exit, whose A at 170 asks the exit question (at 185); A on its "No"
# at 190 leaves it, Right at 200 and 210 come back to "w2a" and A at 220 starts it.
set(script "0\n60 a\n63\n120 x\n123\n140 a\n143\n150 left\n153\n160 left\n163\n170 a\n173\n")
string(APPEND script "190 a\n193\n200 right\n203\n210 right\n213\n220 a\n223\n")
run(levelselect 280 "${script}" --screenshot 110:${OUT}/levelselect.png
    --screenshot 135:${OUT}/levelinfo.png --screenshot 185:${OUT}/levelexit.png -- dev mainmenu)
if(NOT run_states STREQUAL "LoadGlobalResources;FrontEnd;LevelSelect;Loading;InGame")
  message(FATAL_ERROR "levelselect: states ${run_states}\n${run_out}")
endif()
if(NOT run_screens STREQUAL "Scr_MainMenu;LevelSelect")
  message(FATAL_ERROR "levelselect: screens ${run_screens}\n${run_out}")
endif()
if(NOT run_out MATCHES "level w2a: [0-9]+ descriptors")
  message(FATAL_ERROR "levelselect: w2a was not loaded:\n${run_out}")
endif()
if(NOT have_pictures)
  message(STATUS "no OpenGL context: no pictures to check")
endif()
compare(${OUT}/levelselect.png e2e_level_select.png)
compare(${OUT}/levelinfo.png e2e_level_info.png)
compare(${OUT}/levelexit.png e2e_level_select_exit.png)

# ---- the extras ----
# The cheat Z Y X Z Y X L R L R Z Z from frame 40, a button every 6 frames; then Down three
# times to "Extras" and A; in the extras menu A opens the gallery.
set(cheat "")
set(f 40)
foreach(b z y x z y x l r l r z z)
  math(EXPR g "${f} + 3")
  string(APPEND cheat "${f} ${b}\n${g}\n")
  math(EXPR f "${f} + 6")
endforeach()
# 112: Down x3, A (extras), A (gallery) at 140; A on picture 0 at 170 (full screen at 190);
# B, B back to the extras at 200 and 210; Down, A (movies) at 220 and 230 (shot at 250);
# B at 260; Down, Down, A (characters) at 270, 280, 290 (shot at 320); B at 330; Up, A
# (credits) at 340 and 350; the roll at 500 and 590.
set(script "0\n${cheat}112 down\n115\n118 down\n121\n124 down\n127\n130 a\n133\n140 a\n143\n")
string(APPEND script "170 a\n173\n200 b\n203\n210 b\n213\n220 down\n223\n230 a\n233\n260 b\n263\n")
string(APPEND script "270 down\n273\n280 down\n283\n290 a\n293\n330 b\n333\n340 up\n343\n350 a\n353\n")
run(extras 600 "${script}" --screenshot 160:${OUT}/gallery.png --screenshot 190:${OUT}/picture.png
    --screenshot 250:${OUT}/movies.png --screenshot 320:${OUT}/bio.png
    --screenshot 500:${OUT}/credits1.png --screenshot 590:${OUT}/credits2.png -- mainmenu)
set(walk "Scr_MainMenu;Scr_Extras;Scr_Gallery;Scr_Extras;Scr_BonusMovies;Scr_Extras;Scr_BioDorvin;Scr_Extras;Scr_Credits")
if(NOT run_screens STREQUAL "${walk}")
  message(FATAL_ERROR "extras: screens ${run_screens}, expected ${walk}\n${run_out}")
endif()
compare(${OUT}/gallery.png e2e_gallery.png)
compare(${OUT}/picture.png e2e_gallery_picture.png)
compare(${OUT}/movies.png e2e_bonus_movies.png)
compare(${OUT}/bio.png e2e_bio_card.png)
compare(${OUT}/credits1.png e2e_credits_1.png)
compare(${OUT}/credits2.png e2e_credits_2.png)
# The roll moved between its two pictures (a comparison of two screenshots, which must not store
# one over the other while the stored pictures are being re-made).
if(have_pictures)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DORVIN_UPDATE_PICTURES
                          ${CHECK} ${OUT}/credits1.png compare ${OUT}/credits2.png RESULT_VARIABLE rc
                  OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "extras: the credits did not roll between frames 500 and 590")
  endif()
endif()
# The credits' music plays under the roll (the last three seconds).
execute_process(COMMAND ${WAVCHECK} ${OUT}/extras.wav tail 3 300 RESULT_VARIABLE rc OUTPUT_VARIABLE o
                ERROR_VARIABLE e)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "extras: no music under the credits: ${o}${e}")
endif()
