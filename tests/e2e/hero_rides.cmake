# The hero's gadgets and rides and the companion's blast on the demo level "w2a", in fixed-step
# runs with the "dev" switch (all five gadgets, unlimited power) and "trace", each started
# beside its piece ("pos=") under its own scripted pad (rides_*.txt in INDIR):
# - aim: R and L cycle the gadgets; his head and gadget arm turn to the aim target;
# - bubble: the bubble-gum gadget's bubble (state 22) rolls down the ramp, hops and is popped;
# - raft: holding the gust gadget's blow on the raft turns him on the spot (state 24), while
#   the blow drives the raft, and him on it;
# - zip, twice: a few steps to the pillar's edge and a jump catch the zip line's trolley (state
#   19), which carries him down to its drop point while the line's camera volume keeps the
#   look-at point on him; he lands on the floor; the two runs print the same lines and statistics;
# - companion: the D-pad held takes the companion over (play dead, state 8), the stick steers
#   him, letting go blows him up (state 9) and he reassembles and walks again.
# Each run's screenshots match their stored pictures; the WAVs hold the placeholder tones of
# the bubble (start 3350 Hz, roll 3550, hop 4150, pop 3950), the zip line's whirr (4550) and the
# companion's fuse (1750), blast (1950) and reassembly (2150).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(switches level=w2a cutscene- trace dev)

# One run from rides_<name>.txt, its hero and companion lines to <name>_trace.txt, its sound to
# <name>.wav, a screenshot at each frame of `shots` (<name>_fF.png) compared with the stored
# e2e_hero_rides_<name>_fF.png.
function(run_ride name input frames shots)
  set(args)
  foreach(f ${shots})
    list(APPEND args --screenshot ${f}:${OUT}/${name}_f${f}.png)
  endforeach()
  run_traced(${name} ${frames} "hero|companion|camera" --input ${INDIR}/rides_${input}.txt
             --audio-out ${OUT}/${name}.wav ${args} ${ARGN})
  foreach(f ${shots})
    compare(${OUT}/${name}_f${f}.png e2e_hero_rides_${input}_f${f}.png)
  endforeach()
  set(lines "${lines}" PARENT_SCOPE)
  set(stats "${stats}" PARENT_SCOPE)
endfunction()

# The tone `hz` is heard in the run's WAV.
function(expect_tone wav hz)
  bursts(${wav} ${hz} times)
  if(NOT times)
    message(FATAL_ERROR "${wav}: no burst of ${hz} Hz")
  endif()
endfunction()

# ---- the aim ----
run_ride(aim aim 90 85 -- ${switches} pos=60,0,-480)
trace_check(aim hero [=[
END { if (bad) exit 1; if (seq != " Idle") fail("he did not stand:" seq) }]=])

# ---- the bubble ----
run_ride(bubble bubble 200 "90;153" -- ${switches} pos=0,200.1,680)
trace_check(bubble hero [=[
/^hero: / && $5 == "BubbleRoll" { n++; if (n == 3 && $9 > 300) fail("not rolling down the ramp") }
END {
  if (bad) exit 1
  if (seq !~ /^ Idle BubbleRoll Walking/) fail("states out of order:" seq)
}]=])
foreach(hz 3350 3550 4150 3950)
  expect_tone(${OUT}/bubble.wav ${hz})
endforeach()

# ---- the raft ----
run_ride(raft raft 160 "90;120" -- ${switches} pos=-540,14.1,380)
trace_check(raft hero [=[
/^hero: / && $5 == "GustBuster" {
  if (!near($8, 14.1, 1)) fail("not on the raft's deck at " $2)
  d = ($7 + 540) * ($7 + 540) + ($9 - 380) * ($9 - 380); if (d > far) far = d
}
END {
  if (bad) exit 1
  if (seq != " Idle GustBuster Idle") fail("states out of order:" seq)
  if (far < 50 * 50) fail("the raft did not carry him")
}]=])

# ---- the zip line, twice ----
foreach(run 1 2)
  run_ride(zip${run} zip 260 "46;90" -- ${switches} pos=-640,700.1,-334)
  keep_run(${run})
endforeach()
expect_same_runs()
trace_check(zip1 hero [=[
/^hero: / && $5 == "RideFlyingFox" && $8 < 600 && $8 > 250 { mid = 1; rt = $2; rx = $7; ry = $8; rz = $9 }
/^hero: / { x = $7; y = $8; z = $9; h = $11 }
/^camera: / && $2 == rt { dx = $9 - rx; dy = $10 - ry - 60; dz = $11 - rz; seen = 1
  if ($3 != "State_Override") fail("the ride's camera volume did not take the camera: " $3)
  if (dx * dx + dy * dy + dz * dz > 120 * 120) fail("the camera looks away from the riding hero") }
END {
  if (bad) exit 1
  if (seq !~ /^ Idle Walking Jumping RideFlyingFox Falling Walking Idle/) fail("states out of order:" seq)
  if (!mid || !seen) fail("not carried down the line")
  if (!near(y, 0, 1) || x < 140 || x > 220 || h != 3) fail("not landed unhurt below its lower end")
}]=])
expect_tone(${OUT}/zip1.wav 4550)

# ---- the companion ----
run_ride(companion companion 300 "70;110;200" -- ${switches})
trace_check(companion companion [=[
/^hero: / && ($5 != "Idle" || !near($7, 0, 1) || !near($9, -450, 1)) { fail("the hero moved") }
END {
  if (bad) exit 1
  if (seq !~ /PlayDead Shatter Walking/) fail("states out of order:" seq)
}]=])
foreach(hz 1750 1950 2150)
  expect_tone(${OUT}/companion.wav ${hz})
endforeach()
