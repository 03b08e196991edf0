# Loading into the level a save was made in, and a damaged save beside sound ones, through the
# demo's card screens on a card folder of the test's own.
#  1. A save made from the pause menu in "w2a" (`level=w2a`, no level select seen) loads from
#     "Load game" into the level select with "w2a" chosen, and A there starts "w2a".
#  2. A new game saves to the second slot; then the first slot's file is cut short.
#  3. Start-up: the card check asks whether to delete the damaged save, under the game's name
#     (a picture); Y plays on without saving.
#  4. Load game: the slot list names the damaged slot (a picture) and loads the sound one, and
#     play's autosave writes that one.
#  5. New game: the free third slot is saved.
# The damaged file stays byte for byte as it was through 3 to 5, and each run names it once.
#  6. The level select with every level open (`dev`) passes over the levels this disc does not
#     hold: Left from the exit button lands on the last level the disc has, which starts.
file(REMOVE_RECURSE ${OUT})
include(${CMAKE_CURRENT_LIST_DIR}/card_common.cmake)

function(listing var)
  execute_process(COMMAND ${DISCTOOL} card ${card} RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "disctool card ${card} failed: ${o}${e}")
  endif()
  set(${var} "${o}" PARENT_SCOPE)
endfunction()

# ---- 1. A save in "w2a" goes on there ----
# Pause at 40, eight times Down to "Save", A at 90; A at 150 saves to the first slot, A at 400
# leaves the notice and B at 420 closes the menu.
run(save_w2a 430 "0\n40 start\n41\n50 down\n51\n55 down\n56\n60 down\n61\n65 down\n66\n70 down\n71\n75 down\n76\n80 down\n81\n85 down\n86\n90 a\n91\n150 a\n151\n400 a\n401\n420 b\n421\n"
    -- level=w2a)
expect(save_w2a run_out "card: saved slot 0 on card A\n")
listing(l)
expect(save_w2a l "^slot 0: [^\n]*\n  time [^\n]*crc ok  level 1 ")
# "Load game" (Down, A at 66), A at 120 loads the first slot, A at 330 leaves the notice for
# the level select, whose A at 420 starts the level chosen on entry.
run(load_w2a 520 "0\n60 down\n63\n66 a\n69\n120 a\n123\n330 a\n333\n420 a\n423\n" -- mainmenu)
expect(load_w2a run_out "card: loaded slot 0\n")
expect(load_w2a run_states "FrontEnd;LevelSelect;Loading;InGame$")
expect(load_w2a run_out "level w2a: ")

# ---- 2. A second save, then the first one damaged ----
run(save_second 330 "0\n66 a\n69\n110 down\n113\n120 a\n123\n" -- mainmenu)
expect(save_second run_out "card: saved slot 1 on card A\n")
execute_process(COMMAND truncate -s 8000 ${slot0} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not cut ${slot0} short")
endif()
file(SHA256 ${slot0} damaged)

# Each run names the damaged file once and leaves it as it is.
function(check_damaged name)
  string(REGEX MATCHALL "Data0.gci: shorter than its" said "${run_out}")
  list(LENGTH said times)
  if(NOT times EQUAL 1)
    message(FATAL_ERROR "${name}: the damaged file was named ${times} times:\n${run_out}")
  endif()
  file(SHA256 ${slot0} now)
  if(NOT now STREQUAL damaged)
    message(FATAL_ERROR "${name}: the damaged file changed")
  endif()
endfunction()

# ---- 3. Start-up ----
# The card check's question is up by 380; Y at 390 goes on to the logo movie.
run(startup 420 "0\n390 y\n393\n" --screenshot 380:${OUT}/question.png)
expect(startup run_screens "MCBootTest;MCAction;Scr_FervVideo")
check_damaged(startup)
compare(${OUT}/question.png e2e_card_damaged_question.png)

# ---- 4. Load game ----
# The slot list is up at 105 with the damaged first slot selected; Down and A at 120 load the
# second, A at 330 leaves the notice for "w1a", whose entry autosave writes that slot.
run(load_past 480 "0\n60 down\n63\n66 a\n69\n110 down\n113\n120 a\n123\n330 a\n333\n"
    --screenshot 105:${OUT}/slots.png -- mainmenu)
expect(load_past run_screens "LoadGame;MCSelectCard;MCSelectFile;MCAction;AutosaveWarning")
expect(load_past run_out "card: loaded slot 1\n(.*\n)?autosave: written slot 1\n")
check_damaged(load_past)
compare(${OUT}/slots.png e2e_card_damaged_slots.png)

# ---- 5. New game ----
run(save_past 330 "0\n66 a\n69\n100 down\n103\n110 down\n113\n120 a\n123\n" -- mainmenu)
expect(save_past run_screens "NewGameSave;MCSelectCard;MCSelectFile;MCAction;AutosaveWarning$")
expect(save_past run_out "card: saved slot 2 on card A\n")
check_damaged(save_past)
listing(l)
expect(save_past l "^slot 0: damaged\nslot 1: [^\n]*\n  time [^\n]*crc ok  level 0 [^\n]*\nslot 2: [^\n]*\n  time [^\n]*crc ok  level 0 ")

# ---- 6. Only the disc's levels ----
# New game with `dev` opens the level select at once, on "w2a"; Left three times (at 130, 150
# and 170) passes "w1a" and the exit; A at 190 starts the level reached.
set(card ${OUT}/card_dev)
run(dev_levels 300 "0\n66 a\n69\n130 left\n133\n150 left\n153\n170 left\n173\n190 a\n193\n"
    -- mainmenu dev)
expect(dev_levels run_states "FrontEnd;LevelSelect;Loading;InGame$")
expect(dev_levels run_out "\nlevel w[0-9][a-c]: [0-9]+ descriptors")
if(run_out MATCHES "has no package|has only its global props")
  message(FATAL_ERROR "dev_levels: a level the disc does not hold was started:\n${run_out}")
endif()
