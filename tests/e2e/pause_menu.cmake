# The pause menu in the demo level: the pages and the sound options with the music's pauses,
# leaving the level, a pad pulled out during play, and saving with the card pulled afterwards.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run name frames)
  e2e_run(${name} ${frames} ${OUT}/card_${name} ${OUT}/host ${ARGN})
  e2e_pass_up()
endfunction()

function(expect name pattern what)
  if(NOT run_out MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: ${what}:\n${run_out}")
  endif()
endfunction()

# The loudness of the WAV between two frames (30 pictures a second).
function(loudness wav first last var)
  math(EXPR t0 "${first} * 1000 / 30")
  math(EXPR t1 "${last} * 1000 / 30")
  execute_process(COMMAND ${WAVCHECK} ${wav} rms ${t0}e-3 ${t1}e-3 OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT o MATCHES "rms [^:]*: ([0-9.]+)")
    message(FATAL_ERROR "no loudness of ${wav} ${first}..${last}: ${o}${e}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# Start opens the menu at frame 40; down and A visit the six pages in turn (each left with B),
# then the options and their sound screen (frames 203 to 251), the question of leaving the
# level (answered No) and Continue (frame 326).
file(WRITE ${OUT}/pages.txt "0\n40 start\n41\n50 down\n51\n55 a\n56\n68 b\n69\n73 down\n74\n78 a\n79\n91 b\n92\n96 down\n97\n101 a\n102\n114 b\n115\n119 down\n120\n124 a\n125\n137 b\n138\n142 down\n143\n147 a\n148\n160 b\n161\n165 down\n166\n170 a\n171\n183 b\n184\n188 down\n189\n193 a\n194\n198 a\n199\n251 b\n252\n256 b\n257\n261 down\n262\n266 down\n267\n271 a\n272\n276 a\n277\n281 up\n282\n286 up\n287\n291 up\n292\n296 up\n297\n301 up\n302\n306 up\n307\n311 up\n312\n316 up\n317\n321 up\n322\n326 a\n327\n")
run(pages 400 --input ${OUT}/pages.txt --audio-out ${OUT}/pages.wav
    --screenshot 46:${OUT}/page_main.png --screenshot 65:${OUT}/page_map.png --screenshot 88:${OUT}/page_level.png
    --screenshot 111:${OUT}/page_collect.png --screenshot 134:${OUT}/page_enemies.png
    --screenshot 157:${OUT}/page_rusko.png --screenshot 180:${OUT}/page_tools.png
    --screenshot 248:${OUT}/page_sound.png -- level=w2a)
expect(pages "pause: opened at scr_main\n(.*\n)?ui: entered Scr_Main\n" "the menu did not open")
foreach(screen Scr_MapInfo Scr_LevelInfo Scr_CollectInfo Scr_EnemyInfo Scr_RuskoInfo Scr_ToolInfo
               Scr_Options Scr_OptionsSound)
  expect(pages "ui: entered ${screen}\n" "${screen} was not visited")
endforeach()
expect(pages "ui: entered Scr_Main\n(.*\n)?pause: closed\n" "the menu did not close")
if(run_out MATCHES "UI string table full|game state: LevelSelect")
  message(FATAL_ERROR "pages: the layout does not fit, or No left the level:\n${run_out}")
endif()
if(NOT run_out MATCHES "no OpenGL")
  foreach(page main map level collect enemies rusko tools sound)
    execute_process(COMMAND ${CHECK} ${OUT}/page_${page}.png compare ${REFDIR}/e2e_pause_${page}.png
                    RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "pages: ${page} does not show the stored picture: ${o}${e}")
    endif()
  endforeach()
endif()
# The music stops on the main screen and the pages, plays on the sound options, and plays
# again after Continue.
loudness(${OUT}/pages.wav 60 190 paused)
loudness(${OUT}/pages.wav 215 245 options)
loudness(${OUT}/pages.wav 345 395 after)
message(STATUS "pages: loudness ${paused} paused, ${options} on the sound options, ${after} after")
if(paused GREATER 30 OR options LESS 300 OR after LESS 300)
  message(FATAL_ERROR "pages: the music did not follow the menu: ${paused}, ${options}, ${after}")
endif()

# Leaving the level: Exit (nine buttons down), Yes.
file(WRITE ${OUT}/exit.txt "0\n40 start\n41\n"
     "50 down\n51\n55 down\n56\n60 down\n61\n65 down\n66\n70 down\n71\n75 down\n76\n80 down\n81\n"
     "85 down\n86\n90 down\n91\n95 a\n96\n100 up\n101\n105 a\n106\n")
run(exit 140 --input ${OUT}/exit.txt -- level=w2a)
expect(exit "game state: LevelSelect" "Yes did not lead to the level select")

# A pulled pad opens the menu; B while it is out, and B held as it comes back, do nothing;
# the next B closes the menu.
file(WRITE ${OUT}/padloss.txt "0\n40 unplugged\n50 unplugged\n60 b\n70\n80 b\n81\n")
run(padloss_held 78 --input ${OUT}/padloss.txt -- level=w2a)
expect(padloss_held "pause: opened at scr_main" "the pulled pad did not open the menu")
if(run_out MATCHES "pause: closed")
  message(FATAL_ERROR "padloss: a press while the pad was out, or held as it came back, counted:\n${run_out}")
endif()
run(padloss 100 --input ${OUT}/padloss.txt -- level=w2a)
expect(padloss "pause: opened at scr_main\n(.*\n)?pause: closed" "the later B did not close the menu")

# Saving from the menu: Save (eight buttons down) at 90 leads through the card screens; the one
# card goes straight on to the slots, A at 150 saves to the first (empty) slot and A at 400
# leaves the autosave notice for the main screen, which B at 420 closes. disctool card lists
# the slot. The card pulled at 480 (the autosave's target is now set) opens the notice that
# autosave is off; A at 520 closes it, and play goes on with sound.
file(WRITE ${OUT}/save.txt "0\n40 start\n41\n"
     "50 down\n51\n55 down\n56\n60 down\n61\n65 down\n66\n70 down\n71\n75 down\n76\n80 down\n81\n"
     "85 down\n86\n90 a\n91\n150 a\n151\n400 a\n401\n420 b\n421\n520 a\n521\n")
run(save 640 --input ${OUT}/save.txt --card-fault pull@480 --audio-out ${OUT}/save.wav -- level=w2a)
string(REGEX MATCHALL "ui: entered [A-Za-z_]+|pause: [a-z]+|card: saved slot 0|autosave: [a-z ]+"
       steps "${run_out}")
string(REPLACE ";" "\n" steps "${steps}")
message(STATUS "save: ${steps}")
expect(save "pause: opened at scr_main\n(.*\n)?ui: entered MCSelectCard\n(.*\n)?ui: entered MCSelectFile\n(.*\n)?card: saved slot 0 on card A\n(.*\n)?ui: entered AutosaveWarning\n(.*\n)?pause: closed\n"
       "the save through the card screens did not complete")
expect(save "pause: closed\n(.*\n)?card: slot A pulled at frame 480\n(.*\n)?pause: opened at AutosaveCardRemoved\n(.*\n)?pause: closed\n"
       "the pulled card did not open the notice, or it did not close")
set(slot0 ${OUT}/card_save/00-DRVE-Data0.gci)
if(NOT EXISTS ${slot0})
  message(FATAL_ERROR "save: no file in the first slot")
endif()
execute_process(COMMAND ${DISCTOOL} card ${OUT}/card_save RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT rc EQUAL 0 OR NOT o MATCHES "^slot 0: \"Dorvin and Rusko\" / \"[^\n]*\"\n  time [^\n]* crc ok  level 1  lives [0-9]+  health [0-9]+\nslot 1: empty\nslot 2: empty\n$")
  message(FATAL_ERROR "save: disctool card does not list the save (${rc}): ${o}${e}")
endif()
loudness(${OUT}/save.wav 560 635 after)
message(STATUS "save: loudness ${after} after the notice")
if(after LESS 300)
  message(FATAL_ERROR "save: no sound after the notice closed: ${after}")
endif()
