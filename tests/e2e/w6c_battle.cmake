# The robot battle in "w6c", in fixed-step runs with the "trace" switch and the gadgets but
# without the developer's invincibility: round 8's mines taking the ride (below), and
# - round 8 ("w6cround=8", w6c_battle_cogs.txt): once the battle's cutscenes are over (about
#   4.7 s) the hero, in the ride, drives round the five battle cogs (4, 3, 2, 1, 0), each time
#   to the wheel's face, creeps up until the gum gun's muzzle is just short of the wheel and
#   fires while the cog's flashing field is down: each shot jams its cog (its field off, the
#   wheel slowing), and once the fifth is jammed the round controller drops the boss's field.
#   The boss idles on the floor below its battle point until about 14 s, flies a round laying
#   mines, lands, lunges, idles again and is laying mines once more as the last cog is jammed.
#   The input is the ride driver's: its own run writes the same input file again.
# The run is 1470 frames (49 s), the least that holds the five jams and the field going off.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/w6c_common.cmake)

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

# ---- round 8: the five cogs jammed and the field off ----
expect_driven(w6c_battle_cogs.txt 1470 "cog|vexobot|dorvinbot|hero" -- level=w6c w6cround=8
              allweapons trace)
expect_loaded(driven)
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
