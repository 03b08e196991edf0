# The final boss in "w6c", in fixed-step runs with the "trace" switch, with the gadgets but
# without the developer's invincibility:
# - round 0 ("w6cround=0", restarted as the intro ends near 5 s): Vexobot waits 40 s on its
#   perch at the upper walkway's edge, flies out beyond the edge with its foot flames, drops to
#   the floor with a ring explosion (picture "ring": the camera shaken, the field's motes over
#   the first wall), raises its left arm and fires a volley of 12 force-field shots at the hero
#   in bursts of three, the arm sweeping them from side to side across him (picture "volley").
#   The first burst leaves while the arm is still tipping down from level: it flies over the
#   first force-field wall, which lies between them, and its 2 s of life end short of him. The
#   wall takes the later shots and throws them back (he is not hurt; picture "back": the bounced
#   shots' motes over the wall as it jumps back), and it jumps back up onto the walkway.
#   Meanwhile the villain walks his patrol in the floor's south-west corner, to both its far
#   points.
# - round 5 ("w6cround=5", w6c_vexobot_idols.txt): Vexobot walks its ring on the upper walkway;
#   the hero rides the round's lift up onto the walkway and waits in front of the first idol
#   pylon. Coming within 600 of him, Vexobot charges and punches; the hero jumps as the punch
#   starts, so that it goes upwards, misses him and smashes the pylon (its tone 508), which
#   releases its idol and flashes the field (picture "smash"). He no longer jumps: the second
#   and third charges end in downward punches, whose fist thrusts out at his middle and hurts
#   him (the hit's tone 513, health 3 to 2 to 1). After the third charge it fires a tracking
#   volley of six shots (picture "tracking").
# One round-0 run is 2400 frames (80 s of game time), the least that holds the 40 s wait, the
# flight, the volley, the jump back and the step after it: the jump back is the list's last
# entry, and with the round unchanged the list starts again at the wait, in stage 0. The round-5 run is 1300 frames (43 s), the least that
# holds three charges, a lap of the ring between each two, and the volley; its repeat, which
# must print the same lines, runs only as far as the smash (420 frames).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/w6c_common.cmake)

# ---- round 0: the wait, the flight, the landing, the volley and the jump back ----
run_traced(round0 2400 "enemy|vexobot|hero" --screenshot 1760:${OUT}/round0_ring.png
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
# 2 FlyToGround, 3 RangedAttack, 5 JumpToTop; $13 to $15 the place); the villain walking his
# patrol prints lines of the same form, which are left out.
trace_check(round0 hero "
/^enemy: / && \$3 == \"Vexobot\" && \$9 == 2 && !flyAt { flyAt = t(\$2) }
/^enemy: / && \$3 == \"Vexobot\" && \$9 == 2 && \$14 > 1400 && \$13 * \$13 + \$15 * \$15 > 1000000 { out = 1 }
/^enemy: / && \$3 == \"Vexobot\" && \$9 == 2 && \$14 < 30 && out { landed = 1 }
/^vexobot: ring/ { ringLanded = out; ringSeen = 1 }
/^vexobot: shot/ { shots++; if (!ringSeen) badShot = 1 }
/^vexobot: bounce off a force field/ { if (shots) bounces++ }
/^enemy: / && \$3 == \"Vexobot\" && \$9 == 5 && !jumpAt { jumpAt = t(\$2); shotsThen = shots }
/^enemy: / && \$3 == \"Vexobot\" && \$9 == 5 { lastY = \$14; jumping = 1 }
/^enemy: / && \$3 == \"Vexobot\" && \$9 != 5 && jumping && !after { after = \$7 \" sub \" \$9 }
/^hero: / && \$11 != 3 { hurt = 1 }
/^enemy: / && \$3 == \"Vexotus\" && near(\$13, -2000, 80) && near(\$15, 2800, 80) { east = 1 }
/^enemy: / && \$3 == \"Vexotus\" && near(\$13, -2800, 80) && near(\$15, 2000, 80) { north = 1 }
END {
  if (!east || !north) fail(\"the villain did not walk to both far points of his patrol: \" east \" \" north)
  if (!(flyAt >= 44.5 && flyAt <= 45.5)) fail(\"the wait: it flew at \" flyAt \" s, not 40 s after the round's start\")
  if (!out) fail(\"it never flew out beyond the walkway's edge at its height\")
  if (!landed || !ringLanded) fail(\"no landing on the floor with its ring\")
  if (badShot || shotsThen != 12) fail(\"shots after the landing and before the jump back: \" shotsThen \", some before the landing: \" badShot)
  if (lastY < 1400) fail(\"not back up on the walkway: \" lastY)
  if (after != \"0 sub 1\") fail(\"after the jump back, the list's last entry, not its first again in stage 0: \" after)
  if (!bounces) fail(\"no shot of the volley bounced off the force-field wall\")
  if (hurt) fail(\"the hero was hurt through the force-field wall\")
}")
compare(${OUT}/round0_ring.png e2e_w6cvexobot_ring.png)
compare(${OUT}/round0_volley.png e2e_w6cvexobot_volley.png)
compare(${OUT}/round0_back.png e2e_w6cvexobot_back.png)


# ---- round 5: the ring, the charges, the punch into the pylon and the tracking volley ----
run_traced(idols 1300 "enemy|vexobot|hero|shatter" --input ${INDIR}/w6c_vexobot_idols.txt
           --audio-out ${OUT}/idols.wav --screenshot 376:${OUT}/idols_smash.png
           --screenshot 1240:${OUT}/idols_tracking.png -- level=w6c allweapons trace w6cround=5)
expect_loaded(idols)
expect_lines(idols "enemy: t=0.00 Vexobot id 951 super 5 sub 6 hp 3 at 900.0 1454.0 0.0"
             "vexobot: pylon 0 smashed" "vexobot: punch up result 0"
             "vexobot: punch down result 2" "vexobot: shot 1 of 6" "vexobot: shot 6 of 6")
if(lines MATCHES "shot 7 of|pylon [12] smashed|punch down result 1")
  message(FATAL_ERROR "idols: more shots, pylons or hits than the run holds:\n${lines}")
endif()
# Sub-states ($9): 6 FollowPath, 7 ChargeAttack, 4 RangedTrackingAttack; the enemy lines come
# at least once a second and every charge lasts longer. Hero lines: $7 to $9 the place, $11 the
# health; shatter lines "shatter: t=T TYPE state S".
trace_check(idols hero "
/^hero: / && \$8 > 1450 && !upAt { upAt = t(\$2) }
/^hero: / && \$11 != health { if (health && \$11 < health && !smashCharges) early = 1; if (health) drops++; health = \$11 }
/^enemy: / && \$3 == \"Vexobot\" && \$9 == 7 && was != 7 { charges++; if (!upAt) soon = 1 }
/^enemy: / && \$3 == \"Vexobot\" && \$9 == 4 && !volleyAt { volleyAt = t(\$2); chargesThen = charges }
/^enemy: / && \$3 == \"Vexobot\" { was = \$9 }
/^vexobot: pylon 0/ { smashCharges = charges }
/^vexobot: punch down result 2/ { if (!smashCharges) early = 1; landed = 1 }
/^vexobot: punch up result 2/ { fail(\"the upward punch reached the hero\") }
/^shatter: .*W6CIdolPylon/ { pylonStates = pylonStates \" \" \$5 }
/^vexobot: shot/ { if (!volleyAt) badShot = 1 }
END {
  if (!upAt) fail(\"the hero never came up onto the walkway\")
  if (soon) fail(\"a charge before the hero was on the walkway\")
  if (smashCharges != 1) fail(\"the pylon was not smashed by the first charge's punch: \" smashCharges)
  if (pylonStates != \" 2 0\") fail(\"the pylon did not shatter and go: \" pylonStates)
  if (chargesThen != 3 || badShot) fail(\"the tracking volley came after \" chargesThen \" charges, shots before it: \" badShot)
  if (early) fail(\"the punch he jumped over hurt him\")
  if (!landed || drops != 2 || health != 1) fail(\"the later punches did not land twice: health \" health \" after \" drops \" falls\")
}")
# The pylon's smash (13100 Hz) near 12.4 s, and the two punches' hits (13150 Hz) after 20 s.
expect_burst(${OUT}/idols.wav 13100 12 13)
expect_bursts(${OUT}/idols.wav 13150 2 punches)
list(GET punches 0 punch)
if(punch LESS 20)
  message(FATAL_ERROR "idols.wav: the punches' hits at ${punches} s, not both after 20 s")
endif()
compare(${OUT}/idols_smash.png e2e_w6cvexobot_smash.png)
compare(${OUT}/idols_tracking.png e2e_w6cvexobot_tracking.png)

# The repeat run for the same-lines check: the round-5 input again, only as far as the smash
# (420 frames); it prints the same lines as the long run up to there.
set(linesIdols "${lines}")
run_traced(idols_again 420 "enemy|vexobot|hero|shatter" --input ${INDIR}/w6c_vexobot_idols.txt
           -- level=w6c allweapons trace w6cround=5)
list(LENGTH lines count)
list(SUBLIST linesIdols 0 ${count} head)
if(NOT lines MATCHES "pylon 0 smashed" OR NOT lines STREQUAL head)
  message(FATAL_ERROR "idols_again: not the same lines as the first run:\n${lines}\n---\n${head}")
endif()

# ---- the demo's energy-ball launcher ----
# The hero placed 560 from the launcher, within its range of 700, without the intro (the camera
# behind him from the start): the launcher fires a ball at him every 3 s, the first 3 s after
# he comes within range; each ball winds its two ribbons round its path as a double helix and
# bursts in light where it ends (picture "ball": the first ball coming in from his right, the
# villain small and far off beyond the pylon ahead).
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
