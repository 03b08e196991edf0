# The robot battle in "w6c", in fixed-step runs with the "trace" switch and the gadgets but
# without the developer's invincibility: round 6's collapse and round 8's mines taking the ride
# (below), and
# - round 8 ("w6cround=8", w6c_battle_cogs.txt): once the battle's cutscenes are over (about
#   4.7 s) the hero, in the ride, drives round the five battle cogs (4, 3, 2, 1, 0), each time
#   to the wheel's face, creeps up until the gum gun's muzzle is just short of the wheel and
#   fires while the cog's flashing field is down: each shot jams its cog (its field off, the
#   wheel slowing), and once the fifth is jammed the round controller drops the boss's field.
#   The boss idles on the floor below its battle point until about 14 s, flies a round laying
#   mines, lands, lunges, idles again and is laying mines once more as the last cog is jammed.
#   Then (w6c_battle_cogs.txt on) the ride waits south of the walkway, gums the boss idling on
#   the floor where it came down from laying mines, and it spins the gum off; at the idle after
#   its lunge the claw grabs it, lifts it and spins it while the ride drives out to 2350 from
#   the middle facing the wall, and throws it: it flies into the wall, stands up with no point
#   left and ends the fight (190), and round 9 autosaves, plays the ending movie and the game
#   ends. The driver runs with --save: before it drives (frame 160, the cutscenes over) it
#   opens the pause menu and saves the game to the first slot of the run's empty card, which
#   makes that slot the autosave's target; the battle waits meanwhile, and goes on 224 frames
#   later as it would have. The input is the ride driver's: its own run writes the same input
#   file again, and a replay of that file on another empty card prints the same lines.
# The run is 3057 frames (102 s), the least that holds the throw and the game's end.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/w6c_common.cmake)

# ---- round 6: the boss gummed until it collapses, and its right arm blown up ----
# The driver (w6c_battle_round6.txt) jams the five cogs as the boss leaves them free (the field
# off at about 42 s), then gums the boss standing on the floor from 650 to 1300 off with the
# gun's muzzle line on it; with the tenth blob stuck the next shot leaves it fully gummed, and
# the ride waits 250 in front of it, having come in from the arena's middle. At the boss's next
# idle (about 68 s) it collapses: the falling chest comes down on the ride (`vexobot: crush`,
# the hero's health 3 -> 2, the ride knocked back) and the right arm blows up in ten passes of
# fire and smoke (frames 2091 to 2219) while the driver, the knock-back over, drives the ride
# round to the boss's right side and turns the camera (the C-stick) onto the arm (picture
# "armblast", frame 2186, about three quarters through the passes: the boss in its field beside
# the ride with fire and smoke at its right shoulder and hand); the arm vanishes and the round
# moves on to 7 (frame 2219), and the boss stands on without it, the camera kept on that side
# (picture "armgone", frame 2246: the boss in its field with only its left arm, beside the
# ride). The driver prints the frames it saw the arm start to blow up, go, and the boss leave
# the floor ("ridedriver: frame F ..."), which place the two pictures.
# The run is 2246 frames (75 s), the least that holds the boss standing without its arm.
set(shot_blast 2186)
set(shot_gone 2246)
expect_driven(w6c_battle_round6.txt ${shot_gone} "cog|vexobot|dorvinbot|hero|w6c|enemy|ridedriver"
              --screenshot ${shot_blast}:${OUT}/collapse_armblast.png --screenshot
              ${shot_gone}:${OUT}/collapse_armgone.png -- level=w6c w6cround=6 allweapons trace)
expect_loaded(driven)
compare(${OUT}/collapse_armblast.png e2e_w6cbattle_armblast.png)
compare(${OUT}/collapse_armgone.png e2e_w6cbattle_armgone.png)
# Cog lines "cog: NAME state S shield F" (S 1 slowing under gum, F 2 the field off); the boss's
# enemy line "enemy: t=T Vexobot id 951 super 6 sub U ..." about once a second (U 8 its idle,
# where the collapse plays); the hero's "hero: t=T state 5 Driving ... health H lives L".
trace_check(driven hero "
/^cog: vexo_cog/ && \$4 == 1 && \$6 == 2 && !(\$2 in jammed) { jammed[\$2] = 1; jams++ }
/^vexobot: field off/ { off++; if (jams < 4) early = 1 }
/^enemy: / && \$3 == \"Vexobot\" { state = \$9 }
/^hero: / { health = \$11; if (\$2 != \"t=0.03\" && \$4 != 5) out = 1 }
/^hero: / && crushed && !after { after = health }
/^vexobot: crush/ && off && !crushed { crushed = 1; before = health; if (state != 8) idle = state }
/^vexobot: field on/ && crushed { back = 1 }
/^vexobot: arm 1 gone/ { gone++; if (!crushed) soon = 1 }
/^vexobot: arm 0 gone/ { left = 1 }
/^w6c: round 7/ { if (gone == 1) seven = 1; else early7 = 1 }
/^ridedriver: frame [0-9]+ arm blowing up/ && !from { from = \$3 }
/^ridedriver: frame [0-9]+ arm 1 gone/ && gone && !to { to = \$3 }
/^ridedriver: frame [0-9]+ boss off the floor/ && to && !up { up = \$3 }
END {
  if (jams != 5 || off != 1 || early) fail(\"the five cogs did not drop the boss's field: \" jams \" jams\")
  if (!crushed) fail(\"the gummed boss's collapse did not come down on the ride\")
  if (idle) fail(\"the collapse came in the boss's sub-state \" idle \", not its idle\")
  if (before != 3 || after != 2) fail(\"the crush did not cost the hero a point: \" before \" -> \" after)
  if (!back) fail(\"the boss's field did not come back on after the collapse\")
  if (gone != 1 || soon || left) fail(\"the right arm did not go once after the collapse\")
  if (!seven || early7) fail(\"the arm's going did not move the round on to 7\")
  # The pictures' frames as the driver saw the game: the blast's while the arm blows up, the
  # second's after it has gone with the boss still on the floor.
  if (!from || !to || !(from < ${shot_blast} && ${shot_blast} < to))
    fail(\"picture armblast (frame ${shot_blast}) is not while the arm blows up: frames \" from \" to \" to)
  if (!(to < ${shot_gone}) || (up && up <= ${shot_gone}))
    fail(\"picture armgone (frame ${shot_gone}) is not after the arm went (\" to \") with the boss on the floor (\" up \")\")
  if (out) fail(\"the hero left the ride\")
}")
file(RENAME ${OUT}/driven_trace.txt ${OUT}/collapse_trace.txt)

# ---- round 8's mines: the ride blown up and started again ----
# The driver with --mines (w6c_battle_mines.txt) drives toward the nearest mine in play. The
# boss lays its mines from about 14 s; at frame 713 one blows up on the ride (picture "minehit":
# the flames round the ride) and the hero's health falls to 2, at frame 814 another to 1, and
# the boss's flying lunge takes the last point at frame 1195: the ride explodes, the screen's
# mask closes over all but the HUD, whose lives read 4 (picture "closed"), and 3 s later (frame
# 1286) the ride starts again at its "releasedPos" (1000, 22, -1500) with the mask opening
# (picture "restart"), its message 147 rebuilding the round. The blasts of the mines that run
# out of time or meet the ride sound 397 (13400 Hz; blasts close together make one burst).
# The run is 1300 frames (43 s), the least that holds the restart.
set(driver ${DRIVER})
set(DRIVER ${driver} --mines)
expect_driven(w6c_battle_mines.txt 1300 "mine|vexobot|dorvinbot|hero|w6c"
              --screenshot 716:${OUT}/mines_minehit.png --screenshot 1240:${OUT}/mines_closed.png
              --screenshot 1300:${OUT}/mines_restart.png --audio-out ${OUT}/mines.wav
              -- level=w6c w6cround=8 allweapons trace)
set(DRIVER ${driver})
expect_loaded(driven)
compare(${OUT}/mines_minehit.png e2e_w6cbattle_minehit.png)
compare(${OUT}/mines_closed.png e2e_w6cbattle_closed.png)
compare(${OUT}/mines_restart.png e2e_w6cbattle_restart.png)
expect_bursts(${OUT}/mines.wav 13400 6 blasts)
# Hero lines "hero: t=T state 5 Driving at X Y Z health H lives L", about one a second.
trace_check(driven hero "
/^mine: explode ride/ { if (!hit) hitHealth = health; hit++ }
/^mine: explode/ { blasts++ }
/^hero: / { health = \$11; lives = \$13 }
/^hero: / && hit == 1 && !fell && \$11 < hitHealth { fell = 1 }
/^dorvinbot: explode/ { explodes++; explodeAt = t(last); if (lives != 5) early = 1 }
/^hero: / && explodes && !restarts && \$11 != 0 { alive = 1 }
/^hero: / && explodes && !restarts { deadLives = \$13; last = \$2 }
/^hero: / { last = \$2 }
/^w6c: round 8/ && explodes { rebuilt = 1 }
/^vexobot: restart in round 8/ && rebuilt && explodes { bossBack = 1 }
/^dorvinbot: restart/ { restarts++; restartAt = t(last); if (!bossBack) unbuilt = 1 }
/^hero: / && restarts == 1 && !placed { placed = 1; at = \$7 \" \" \$8 \" \" \$9 \" health \" \$11 \" lives \" \$13 }
END {
  if (!hit || !fell) fail(\"no mine blew up on the ride, or his health did not fall by it\")
  if (blasts < 6) fail(\"fewer mine blasts than bursts of their sound: \" blasts)
  if (explodes != 1 || early) fail(\"the ride did not explode once, with every life still there\")
  if (alive || deadLives != 4) fail(\"the ride's explosion did not cost a life: lives \" deadLives)
  if (restarts != 1 || !near(restartAt - explodeAt, 3, 1.1)) fail(\"the ride did not start again 3 s later\")
  if (unbuilt) fail(\"the round was not rebuilt as the ride started again\")
  if (at != \"1000.0 22.0 -1500.0 health 3 lives 4\") fail(\"after the restart the hero is at \" at)
}")
file(RENAME ${OUT}/driven_trace.txt ${OUT}/mines_trace.txt)

# ---- round 8: the game saved, the five cogs jammed and the field off ----
set(kinds8 "cog|vexobot|dorvinbot|hero|w6c|enemy|pause|card|autosave")
file(REMOVE_RECURSE ${OUT}/driven_card)
set(DRIVER ${driver} --save)
expect_driven(w6c_battle_cogs.txt 3057 "${kinds8}" --screenshot 2784:${OUT}/held.png --screenshot
              2952:${OUT}/throw.png -- level=w6c w6cround=8 allweapons trace)
set(DRIVER ${driver})
expect_loaded(driven)
keep_run(1)
set(states1 "${run_states}")
set(out1 "${out}")
# The save from the pause menu, once, before the first cog is jammed.
trace_check(driven hero "
/^cog: vexo_cog/ && \$4 == 1 && \$6 == 2 { jams = 1 }
/^pause: opened/ && !jams { opened = 1 }
/^card: saved slot 0 on card A/ && opened && !closed { saved++ }
/^pause: closed/ && saved { closed = 1 }
END {
  if (saved != 1 || !closed) fail(\"the pause menu did not save to the first slot once before the cogs and close\")
}")
# disctool card lists the card's one save, in the first slot, at the final level (12).
function(expect_card_slot card what)
  execute_process(COMMAND ${DISCTOOL} card ${card} RESULT_VARIABLE rc OUTPUT_VARIABLE o
                  ERROR_VARIABLE e)
  if(NOT rc EQUAL 0 OR NOT o MATCHES "^slot 0: \"Dorvin and Rusko\" / \"[^\n]*\"\n  time [^\n]* crc ok  level 12  lives [0-9]+  health [0-9]+\nslot 1: empty\nslot 2: empty\n$")
    message(FATAL_ERROR "${what}: disctool card does not list the final level's save (${rc}): ${o}${e}")
  endif()
endfunction()
# Cog lines "cog: NAME state S shield F" (S 1 slowing under gum; F 2 the field off, 5 and 6 a
# flashing field on and off; the fifth cog's line follows the boss's "field off", printed in the
# same frame); the hero's "hero: t=T state 5 Driving ..." while he drives.
trace_check(driven hero "
/^cog: vexo_cog/ && \$4 == 1 && \$6 == 2 && !(\$2 in jammed) { jammed[\$2] = 1; order = order \" \" \$2 }
/^cog: vexo_cog/ && \$6 == 1 { steady = 1 }
/^vexobot: field off/ { off++; if (split(order, a, \" \") < 4) early = 1 }
/^vexobot: field on/ && off { back = 1 }
/^hero: / && \$2 != \"t=0.03\" && \$4 != 5 { out = 1 }
END {
  if (steady) fail(\"a battle cog's field stood on instead of flashing\")
  if (order != \" vexo_cog4 vexo_cog3 vexo_cog2 vexo_cog1 vexo_cog0\")
    fail(\"the cogs jammed:\" order)
  if (off != 1 || early) fail(\"the boss's field did not go off once after the fifth jam\")
  if (back) fail(\"the boss's field came back on\")
  if (out) fail(\"the hero left the ride\")
}")

# ---- round 8: the grab, the throw into the wall and the game's end ----
# Ride lines "dorvinbot: state S arm A hold H" (A 1 reaching, 2 lifting, 3 spinning, 4 throwing,
# 5 missed; H 1 holding the boss); the boss's enemy line "... sub 16 ..." while it spins.
trace_check(driven hero "
/^enemy: / && \$3 == \"Vexobot\" && \$9 == 16 && off && !grabbed { spunOff = 1 }
/^dorvinbot: / && \$5 == 2 && \$7 == 1 && !grabbed { grabbed = 1; if (!off) early = 1 }
/^dorvinbot: / && \$5 == 3 && \$7 == 1 && grabbed { spun = 1 }
/^dorvinbot: / && \$5 == 4 && spun { thrown = 1 }
/^vexobot: field off/ { off = 1 }
/^vexobot: thrown wall hp 1/ && thrown { wall = 1 }
/^vexobot: thrown floor/ { floor = 1 }
/^w6c: round 9/ { if (wall) ended = 1 }
/^autosave: written slot 0/ { if (ended && !movie) autosaved++; else stray = 1 }
/^w6c: cutscene cs6c_02/ { movie = 1 }
END {
  if (!spunOff) fail(\"the boss did not spin its gum off before the grab\")
  if (!grabbed || early) fail(\"the claw never closed on the boss with its field off\")
  if (!spun) fail(\"the held boss was not spun\")
  if (!thrown) fail(\"the boss was not thrown\")
  if (floor || !wall) fail(\"the throw did not end in the wall\")
  if (!ended) fail(\"the fight did not end after the wall throw\")
  if (autosaved != 1 || stray) fail(\"round 9 did not autosave once to the slot before the movie\")
}")
if(NOT states1 MATCHES "InGame;EndOfGame")
  message(FATAL_ERROR "driven: the game did not end after round 9: ${states1}")
endif()
if(NOT run_out MATCHES "w6c: cutscene cs6c_02")
  message(FATAL_ERROR "driven: round 9 did not play the ending movie")
endif()
# The autosave's write is done before the game's end (which forgets its target on the way
# out to the front end).
if(NOT out1 MATCHES "autosave: written slot 0\n(.*\n)?game state: EndOfGame\n")
  message(FATAL_ERROR "driven: the autosave was not written before the game ended")
endif()
expect_card_slot(${OUT}/driven_card driven)
compare(${OUT}/held.png e2e_w6cbattle_held.png)
compare(${OUT}/throw.png e2e_w6cbattle_throw.png)

# The recorded input replayed on an empty card of its own: the same lines.
run_traced(replayed 3057 "${kinds8}" --input ${INDIR}/w6c_battle_cogs.txt -- level=w6c
           w6cround=8 allweapons trace)
keep_run(2)
expect_same_runs()
expect_card_slot(${OUT}/replayed_card replayed)

# ---- the driver's input written when the launcher stops early ----
# A screenshot frame after --frames stops the launcher with status 2 on its way out of the
# driver's main: the script it wrote so far must still reach the file (it is written by an exit
# handler, which once read the driver's hand after that main had returned).
execute_process(COMMAND ${DRIVER} --write ${OUT}/early.txt --disc ${DISC} --card ${OUT}/early_card
                        --host-dir ${OUT}/early_host --headless --fixed-step --frames 5
                        --screenshot 10:${OUT}/early.png -- level=w6c
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
file(READ ${OUT}/early.txt early)
if(NOT rc EQUAL 2 OR NOT early MATCHES "^# The robot battle in \"w6c\"[^\n]*\n(# [^\n]*\n)+0\n$")
  message(FATAL_ERROR "early: the driver exited with ${rc} and wrote:\n${early}\n${err}")
endif()
