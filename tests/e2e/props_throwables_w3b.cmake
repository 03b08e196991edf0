# The throwables' and pushables' yard in "w3b", in fixed-step runs with the "trace" and
# "allweapons" switches (the gadgets without the development switch's invincibility, so that
# hits on the hero count), the hero placed with `pos=` on the line from the level's camera
# start through each station; the C-stick first turns the camera round to that line, so that
# the stick's up leads to the station:
# - push: the hero takes the first block by its handle and pushes it into the second (both
#   move), on until the second meets the wall (both stop), then pulls the first back
#   until the region's edge stops it;
# - gust, twice: the gust blower slides the blowable crate away (its slide tone, 6650 Hz, in
#   the WAV); the two runs print the same lines and statistics and write the same WAV;
# - throws, standing still before the thrower: it throws its broom, leading it so that it comes
#   down on him (his health goes down), then its hat, which lands in view (the camera turned to
#   look back along the throws), ends and goes on to fade;
# - sendback: the gust blower sends the berry thrower's berries back; one strikes its thrower
#   (its line "struck by its own throw");
# - kick, twice: he runs into the ball and kicks it on (the ball's tone, 7850 Hz, in the WAV
#   once he reaches it); the two runs print the same lines and statistics and write the same
#   WAV.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

macro(yard_run name frames)
  run_traced(${name} ${frames} "hero|moveable|throwable|thrower" ${ARGN})
  if(NOT run_out MATCHES "level w3b: 186 descriptors, 294 props")
    string(REGEX MATCH "level w3b: [^\n]*" loaded "${run_out}")
    message(FATAL_ERROR "${name}: level w3b did not load as it should: ${loaded}")
  endif()
endmacro()

# Moveable lines: "moveable: TYPE at X Y Z moved|blocked" ($4 $6 the place, $7 the answer). The
# lane runs from (3300, -2850) north-east (x grows, z falls); the first block starts at
# (3300, -2850), the second at (3397, -2965). A push of the chain prints the first block's line,
# then the second's, about 59 further in x.

# ---- the push chain ----
yard_run(push 660 --input ${INDIR}/props_w3b_push.txt --screenshot 338:${OUT}/push_f338.png
         -- level=w3b pos=3190,0,-2720 allweapons trace)
trace_check(push hero "
/^moveable: YardBlock / && \$7 == \"moved\" && \$4 - prev > 50 && \$4 - prev < 70 { second = 1 }
/^moveable: YardBlock / { prev = \$4 }
/^moveable: YardBlock / && \$7 == \"blocked\" && !wall { wall = \$4 }
/^moveable: YardBlock / && \$4 < 3270 && \$7 == \"blocked\" { edge = \$4 \" \" \$6 }
END {
  if (!second) fail(\"the second block was not pushed\")
  if (wall < 3540 || wall > 3570) fail(\"the chain did not stop at the wall: \" wall)
  if (!edge) fail(\"the first block was not stopped at the region's edge\")
}")
compare(${OUT}/push_f338.png e2e_w3b_throwables_push_f338.png)

# ---- the gust slides the crate, twice ----
foreach(run 1 2)
  yard_run(gust${run} 200 --input ${INDIR}/props_w3b_gust.txt --audio-out ${OUT}/gust${run}.wav
           -- level=w3b pos=3526,0,-2708 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/gust1.wav ${OUT}/gust2.wav sound)
bursts(${OUT}/gust1.wav 6650 slide)
if(NOT slide)
  message(FATAL_ERROR "gust1.wav: the crate's slide tone (6650 Hz) is missing")
endif()

# ---- standing before the thrower ----
# Throwable lines: "throwable: TYPE state S" ($2 TYPE, $4 S). Within 1000 of him the thrower
# leads its throws; the broom hurts him before the hat leaves the hand.
yard_run(throws 420 --input ${INDIR}/props_w3b_throws.txt --screenshot 170:${OUT}/throws_f170.png
         --screenshot 330:${OUT}/throws_f330.png -- level=w3b pos=4337,0,-3056 allweapons trace)
trace_check(throws hero "
/^throwable: YardBroom state Throw/ { broom = 1 }
/^throwable: YardHat state Throw/ { hat = 1 }
/^hero: / && !h0 { h0 = \$11 }
/^hero: / && broom && !hat && \$11 < h0 { hit = 1 }
/^throwable: YardHat state DieAndDisable/ && hat { faded = 1 }
END {
  if (!broom || !hat) fail(\"the broom and the hat were not thrown in turn\")
  if (!hit) fail(\"the broom did not hurt him: health \" h0)
  if (!faded) fail(\"the hat did not go on to fade\")
}")
# Frame 170: the hat has come down on the ground to the left of the broom, whole (red crown,
# dark brim); frame 330: it has faded to a shadow of itself while the ball flies.
compare(${OUT}/throws_f170.png e2e_w3b_throwables_throws_f170.png)
compare(${OUT}/throws_f330.png e2e_w3b_throwables_throws_f330.png)

# ---- the gust sends a berry back at its thrower ----
yard_run(sendback 150 --input ${INDIR}/props_w3b_sendback.txt
         --screenshot 75:${OUT}/sendback_f75.png -- level=w3b pos=4929,0,-4306 allweapons trace)
trace_check(sendback hero "
/^throwable: YardBerry state Throw/ { thrown = 1 }
/^thrower: YardThrower struck by its own throw/ && thrown { back = 1 }
END { if (!back) fail(\"no berry was sent back at its thrower\") }")
compare(${OUT}/sendback_f75.png e2e_w3b_throwables_sendback_f75.png)

# ---- the ball kicked, twice ----
foreach(run 1 2)
  yard_run(kick${run} 150 --input ${INDIR}/props_w3b_kick.txt --audio-out ${OUT}/kick${run}.wav
           --screenshot 90:${OUT}/kick${run}_f90.png -- level=w3b pos=3624,0,-3957 allweapons
           trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/kick1.wav ${OUT}/kick2.wav sound)
# He reaches the ball about 1.8 s in; it lies still until then.
expect_burst(${OUT}/kick1.wav 7850 1.2 2.6)
compare(${OUT}/kick1_f90.png e2e_w3b_throwables_kick_f90.png)
