# Saving and loading through the demo's card screens, on a card folder of the test's own. Each
# run compares the card folder's files before and after it and lists them with disctool card.
#  1. New game: the new-game road saves to the first slot ("Data0"), shows the autosave notice,
#     plays the movie and "w1a", whose entry autosave writes the slot again (a picture of the
#     icon); the listing shows the slot at level 0 with the run's fixed date.
#  2. Load: a second run without switches loads the slot from "Load game" (a picture of the
#     slot screen) and goes on through the notice to "w1a"; the card is left as it was.
#  3. Overwrite cut: a new game saving over the slot while the card is pulled as the write
#     starts shows the failed save's question (a picture); the slot's file is byte for byte
#     as before, and run 2 repeated loads it.
#  4. Outside play: straight to the main menu, the slot loaded, "w1a" until its autosave has
#     written, then the end of the game; the card pulled in the credits only forgets the
#     target (nothing pauses), and B returns to the front end with its music.
file(REMOVE_RECURSE ${OUT})
include(${CMAKE_CURRENT_LIST_DIR}/card_common.cmake)

# The hash of the first slot's file ("none" without one) and disctool card's listing.
function(card_state hash listing)
  if(EXISTS ${slot0})
    file(SHA256 ${slot0} h)
  else()
    set(h none)
  endif()
  execute_process(COMMAND ${DISCTOOL} card ${card} RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "disctool card ${card} failed: ${o}${e}")
  endif()
  set(${hash} ${h} PARENT_SCOPE)
  set(${listing} "${o}" PARENT_SCOPE)
endfunction()

# Start on the title at 300 opens the main menu; "New game" (A at 360) or "Load game" (Down,
# A) reaches the slot screen by 400; A at 420 chooses the first slot; after the 3-second
# message, A at 640 leaves the autosave notice.
set(to_menu "0\n300 start\n303\n")
set(to_load "${to_menu}360 down\n363\n366 a\n369\n")

# ---- 1. New game ----
# B at 670 skips the movie; "w1a" runs from 690 (its lessons off, so that no opening scene
# covers the play), its entry autosave's icon is in at 712.
card_state(before listing)
run(new_game 760 "${to_menu}360 a\n363\n420 a\n423\n640 a\n643\n670 b\n673\n"
    --screenshot 712:${OUT}/icon.png -- tutorial-)
expect(new_game run_screens "Scr_MainMenu;NewGameSave;MCSelectCard;MCSelectFile;MCAction;AutosaveWarning;Scr_NewGameMovie$")
expect(new_game run_states "FrontEnd;Loading;InGame$")
expect(new_game run_out "card: saved slot 0 on card A\n(.*\n)?level w1a: [^\n]*\n(.*\n)?autosave: written slot 0\n")
card_state(after listing)
if(before STREQUAL after OR after STREQUAL none)
  message(FATAL_ERROR "new_game: the first slot was not written (${before} / ${after})")
endif()
expect(new_game listing "^slot 0: \"Dorvin and Rusko\" / \"G1: 1/1/2026 12:[0-9][0-9]\"\n  time 2026-01-01 12:[0-9:]+  crc ok  level 0  lives [0-9]+  health 3\nslot 1: empty\nslot 2: empty\n$")
compare(${OUT}/icon.png e2e_card_autosave_icon.png)
set(saved ${after})

# ---- 2. Load ----
# A save at level 0 goes straight to loading "w1a"; the run ends as play starts, before the
# entry autosave. The slot screen at 400 names the save's level and date.
function(load_run name)
  run(${name} 664 "${to_load}420 a\n423\n640 a\n643\n" --screenshot 400:${OUT}/${name}.png)
  expect(${name} run_screens "Scr_MainMenu;LoadGame;MCSelectCard;MCSelectFile;MCAction;AutosaveWarning$")
  expect(${name} run_states "FrontEnd;Loading;InGame$")
  expect(${name} run_out "card: loaded slot 0\n")
  set(run_out "${run_out}" PARENT_SCOPE)
endfunction()
load_run(load)
card_state(after listing)
if(NOT after STREQUAL saved)
  message(FATAL_ERROR "load: the card changed")
endif()
compare(${OUT}/load.png e2e_card_load_slot.png)

# ---- 3. Overwrite cut ----
# The slot holds a save: the question starts on "No"; Up and A at 450 confirm, and the card
# is pulled as the write starts. The failed save's question shows at 500.
run(overwrite_cut 520 "${to_menu}360 a\n363\n420 a\n423\n440 up\n443\n450 a\n453\n"
    --card-fault pull@write --screenshot 500:${OUT}/cut.png)
expect(overwrite_cut run_screens "NewGameSave;MCSelectCard;MCSelectFile;MCAction;MCQuery$")
if(run_out MATCHES "card: saved slot")
  message(FATAL_ERROR "overwrite_cut: a save was reported:\n${run_out}")
endif()
card_state(after listing)
if(NOT after STREQUAL saved)
  message(FATAL_ERROR "overwrite_cut: the first slot's file changed")
endif()
compare(${OUT}/cut.png e2e_card_save_failed.png)
load_run(load_again)

# ---- 4. Outside play ----
# The main menu from the start: Down and A at 66 open "Load game", A at 120 loads the slot and
# A at 330 leaves the notice; "w1a" from about 350, its autosave, the credits two seconds in.
# The card is pulled at 520 in the credits; B at 600 returns to the front end.
run(outside 700 "0\n60 down\n63\n66 a\n69\n120 a\n123\n330 a\n333\n600 b\n603\n"
    --card-fault pull@520 --audio-out ${OUT}/outside.wav -- mainmenu endofgame)
expect(outside run_states "FrontEnd;Loading;InGame;EndOfGame;FrontEnd$")
expect(outside run_out "card: loaded slot 0\n(.*\n)?autosave: written slot 0\n(.*\n)?game state: EndOfGame\n(.*\n)?card: slot A pulled at frame 520\nautosave: target forgotten\n")
if(run_out MATCHES "pause: opened|AutosaveCardRemoved")
  message(FATAL_ERROR "outside: the pulled card paused something:\n${run_out}")
endif()
execute_process(COMMAND ${WAVCHECK} ${OUT}/outside.wav tail 1 300 RESULT_VARIABLE rc
                OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "outside: no menu music after the credits: ${o}${e}")
endif()
