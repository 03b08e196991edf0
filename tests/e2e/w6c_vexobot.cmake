# The final boss in "w6c", in fixed-step runs with the "trace" switch, with the gadgets but
# without the developer's invincibility:
# - round 0 ("w6cround=0", restarted as the intro ends near 5 s): Vexobot waits 40 s on its
#   perch at the upper walkway's edge, flies out beyond the edge with its foot flames, drops to
#   the floor with a ring explosion (picture "ring": the camera shaken, the field's motes over
#   the first wall), fires a volley of 12 force-field shots at the hero in bursts of three
#   (picture "volley"), which the first force-field wall between them takes and throws back
#   (he is not hurt; picture "back": the bounced shots' motes over the wall as it jumps back),
#   and jumps back up onto the walkway.
# One round-0 run is 2300 frames (77 s of game time), the least that holds the 40 s wait, the
# flight, the volley and the jump back.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/w6c_common.cmake)

# ---- round 0: the wait, the flight, the landing, the volley and the jump back ----
run_traced(round0 2300 "enemy|vexobot|hero" --screenshot 1760:${OUT}/round0_ring.png
           --screenshot 1900:${OUT}/round0_volley.png --screenshot 2250:${OUT}/round0_back.png
           -- level=w6c allweapons trace w6cround=0)
expect_loaded(round0)
expect_lines(round0 "enemy: t=0.00 Vexobot id 951 super 0 sub 1 hp 3 at 861.0 1454.0 -260.0"
             "vexobot: ring size 0.25" "vexobot: shot 1 of 12" "vexobot: shot 2 of 12"
             "vexobot: shot 3 of 12" "vexobot: shot 4 of 12" "vexobot: shot 5 of 12"
             "vexobot: shot 6 of 12" "vexobot: shot 7 of 12" "vexobot: shot 8 of 12"
             "vexobot: shot 9 of 12" "vexobot: shot 10 of 12" "vexobot: shot 11 of 12"
             "vexobot: shot 12 of 12")
if(lines MATCHES "shot 13 of")
  message(FATAL_ERROR "round0: more than 12 shots:\n${lines}")
endif()
# Enemy lines "enemy: t=T Vexobot id N super S sub U hp H at X Y Z" ($9 the sub-state: 1 Wait,
# 2 FlyToGround, 3 RangedAttack, 5 JumpToTop; $13 to $15 the place).
trace_check(round0 hero "
/^enemy: / && \$9 == 2 && !flyAt { flyAt = t(\$2) }
/^enemy: / && \$9 == 2 && \$14 > 1400 && \$13 * \$13 + \$15 * \$15 > 1000000 { out = 1 }
/^enemy: / && \$9 == 2 && \$14 < 30 && out { landed = 1 }
/^vexobot: ring/ { ringLanded = out; ringSeen = 1 }
/^vexobot: shot/ { shots++; if (!ringSeen) badShot = 1 }
/^enemy: / && \$9 == 5 && !jumpAt { jumpAt = t(\$2); shotsThen = shots }
/^enemy: / && \$9 == 5 { lastY = \$14 }
/^hero: / && \$11 != 3 { hurt = 1 }
END {
  if (!(flyAt >= 44.5 && flyAt <= 45.5)) fail(\"the wait: it flew at \" flyAt \" s, not 40 s after the round's start\")
  if (!out) fail(\"it never flew out beyond the walkway's edge at its height\")
  if (!landed || !ringLanded) fail(\"no landing on the floor with its ring\")
  if (badShot || shotsThen != 12) fail(\"shots after the landing and before the jump back: \" shotsThen \", some before the landing: \" badShot)
  if (lastY < 1400) fail(\"not back up on the walkway: \" lastY)
  if (hurt) fail(\"the hero was hurt through the force-field wall\")
}")
compare(${OUT}/round0_ring.png e2e_w6cvexobot_ring.png)
compare(${OUT}/round0_volley.png e2e_w6cvexobot_volley.png)
compare(${OUT}/round0_back.png e2e_w6cvexobot_back.png)


# ---- the demo's energy-ball launcher ----
# The hero placed 560 from the launcher, within its range of 700, without the intro (the camera
# behind him from the start): the launcher fires a ball at him every 3 s, the first 3 s after
# he comes within range; each ball winds its two ribbons round its path as a double helix and
# bursts in light where it ends (picture "ball": the first ball coming in from his right).
# 240 frames (8 s) hold two balls and their bursts; a second run prints the same lines.
foreach(run 1 2)
  run_traced(launcher${run} 240 "energy ball|hero" --screenshot 116:${OUT}/launcher${run}_ball.png
             -- level=w6c allweapons cutscene- trace pos=1920,22,-150)
  expect_loaded(launcher${run})
  keep_run(${run})
endforeach()
trace_check(launcher1 hero "
/^hero: / { now = t(\$2) }
/^energy ball: burst/ { bursts++; if (now < 3) early = 1 }
END {
  if (bursts != 2) fail(\"bursts in 8 s: \" bursts \", not two\")
  if (early) fail(\"a ball burst within the first 3 s\")
}")
expect_same_runs()
compare(${OUT}/launcher1_ball.png e2e_w6cvexobot_ball.png)
