# The robot battle in "w6c", in a fixed-step run with the "trace" switch and the gadgets but
# without the developer's invincibility:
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
