# The robot battle in "w6c", in a fixed-step run with the "trace" switch and the gadgets but
# without the developer's invincibility:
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
#   left and ends the fight (190), and round 9 plays the ending movie and the game ends.
#   The input is the ride driver's: its own run writes the same input file again, and a replay
#   of that file prints the same lines.
# The run is 2790 frames (93 s), the least that holds the throw and the game's end.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/w6c_common.cmake)

# ---- round 8: the five cogs jammed and the field off ----
expect_driven(w6c_battle_cogs.txt 2790 "cog|vexobot|dorvinbot|hero|w6c|enemy" --screenshot
              2560:${OUT}/held.png --screenshot 2728:${OUT}/throw.png -- level=w6c w6cround=8
              allweapons trace)
expect_loaded(driven)
keep_run(1)
set(states1 "${run_states}")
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
END {
  if (!spunOff) fail(\"the boss did not spin its gum off before the grab\")
  if (!grabbed || early) fail(\"the claw never closed on the boss with its field off\")
  if (!spun) fail(\"the held boss was not spun\")
  if (!thrown) fail(\"the boss was not thrown\")
  if (floor || !wall) fail(\"the throw did not end in the wall\")
  if (!ended) fail(\"the fight did not end after the wall throw\")
}")
if(NOT states1 MATCHES "InGame;EndOfGame")
  message(FATAL_ERROR "driven: the game did not end after round 9: ${states1}")
endif()
if(NOT run_out MATCHES "w6c: cutscene cs6c_02")
  message(FATAL_ERROR "driven: round 9 did not play the ending movie")
endif()
compare(${OUT}/held.png e2e_w6cbattle_held.png)
compare(${OUT}/throw.png e2e_w6cbattle_throw.png)

# The recorded input replayed: the same lines.
run_traced(replayed 2790 "cog|vexobot|dorvinbot|hero|w6c|enemy" --input ${INDIR}/w6c_battle_cogs.txt
           -- level=w6c w6cround=8 allweapons trace)
keep_run(2)
expect_same_runs()
