# The companion and the pickups on the demo level "w2a", in fixed-step runs with the "trace"
# switch:
# - standing at the start, twice: the companion, placed behind the hero, backs off, walks up and
#   settles idle near him; the two runs print the same hero and companion lines and statistics;
# - with cutscenes off, a walk over the three batteries on the hero's way to the ramp: they are
#   drawn to him and burst, the battery bar slides on, their sound is in the WAV; and a walk
#   from a white candy past two of the gadget's parts, with theirs;
# - with cutscenes on, the same walk: the first battery's scene plays once in the window, its
#   subtitle in the first screenshot and gone from the later one;
# - over the step beside the ramp and the edge of 100 behind it: the companion jumps the step
#   and flies over the edge after the hero;
# - up the pillar's ladder: with the hero climbing out of his sight he teleports beside him
#   after 2 s and then flies up the pillar after him;
# - through the teleporter: when it sends the hero to its point the companion is restarted
#   beside him, one ring out.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The checks of a run: an awk program over its trace (see trace_check); "seq" holds the
# companion's states.
function(check name program)
  trace_check(${name} companion "${program}")
endfunction()

# A run's WAV holds n bursts of the collect tone `hz` and none of the other one, `other`.
function(expect_collect_sounds wav hz n other)
  bursts(${wav} ${hz} times)
  list(LENGTH times count)
  if(NOT count EQUAL n)
    message(FATAL_ERROR "${wav}: ${count} bursts of ${hz} Hz (${times}), not ${n}")
  endif()
  bursts(${wav} ${other} times)
  if(times)
    message(FATAL_ERROR "${wav}: ${other} Hz heard at ${times} s")
  endif()
endfunction()

# ---- following, twice ----
foreach(run 1 2)
  run_traced(follow${run} 300 "hero|companion" --screenshot 60:${OUT}/follow${run}_f60.png
             -- level=w2a cutscene- trace)
  set(lines${run} "${lines}")
  set(stats${run} "${stats}")
endforeach()
if(NOT lines1 STREQUAL lines2 OR NOT stats1 STREQUAL stats2)
  message(FATAL_ERROR "two fixed-step runs differ:\n${lines1}\n${stats1}\n${lines2}\n${stats2}")
endif()
check(follow1 [=[
/^companion: / && NR == 1 { if ($9 != "-609.0") fail("not placed 160 behind the hero's start") }
/^companion: / { x = $7; y = $8; z = $9 }
END {
  if (bad) exit 1
  if (seq !~ /^ Dodging Idle Walking Idle/) fail("states out of order:" seq)
  if (last != "Idle") fail("not idle at the end:" seq)
  d = (x - hx) ^ 2 + (z - hz) ^ 2
  if (d > 250 ^ 2 || y > 1) fail("not settled near the hero on the floor")
}]=])
compare(${OUT}/follow1_f60.png e2e_companion_pickups_follow_f60.png)

# ---- the batteries, cutscenes off ----
run_traced(collect 150 "hero|companion" --input ${INDIR}/pickups_collect.txt --audio-out ${OUT}/collect.wav
           --screenshot 40:${OUT}/collect_f40.png --screenshot 70:${OUT}/collect_f70.png
           -- level=w2a cutscene- trace pos=80,0,-420)
compare(${OUT}/collect_f40.png e2e_companion_pickups_collect_f40.png)
compare(${OUT}/collect_f70.png e2e_companion_pickups_collect_f70.png)
# A battery's collection sounds event 100 (4250 Hz); two of the three come close enough
# together to make one burst. No other pickup's sound (event 3, 4050 Hz) is heard.
expect_collect_sounds(${OUT}/collect.wav 4250 2 4050)

# ---- a white candy and two of the gadget's parts, cutscenes off ----
# Their collection sounds event 3 (4050 Hz) three times and never a battery's. The screenshot
# shows the second part's burst.
run_traced(parts 100 "hero|companion" --input ${INDIR}/pickups_parts.txt --audio-out ${OUT}/parts.wav
           --screenshot 62:${OUT}/parts_f62.png -- level=w2a cutscene- trace pos=-100,0,-510)
expect_collect_sounds(${OUT}/parts.wav 4050 3 4250)
compare(${OUT}/parts_f62.png e2e_companion_pickups_parts_f62.png)

# ---- the batteries, the first one's scene ----
run_traced(scene 120 "hero|companion" --input ${INDIR}/pickups_collect.txt
           --screenshot 50:${OUT}/scene_f50.png --screenshot 100:${OUT}/scene_f100.png
           -- level=w2a trace pos=80,0,-420)
compare(${OUT}/scene_f50.png e2e_companion_pickups_scene_f50.png)
compare(${OUT}/scene_f100.png e2e_companion_pickups_scene_f100.png)

# ---- the step and the edge behind it ----
# The knee-high probe meets the step's face: he jumps it; on the step the probe meets the edge's
# face, which is higher than his second probe: he flies over it and on after the hero.
run_traced(step 240 "hero|companion" --input ${INDIR}/companion_step.txt --screenshot 110:${OUT}/step_f110.png
           -- level=w2a cutscene- trace pos=340,0,-100)
check(step [=[
/^companion: / && $5 == "Jumping" && !jz { jz = $9 + 0; if (jz < -40 || jz > 60) fail("not jumping at the step's face") }
/^companion: / && jz && !flew && $5 != "Jumping" && $8 > 25 && $9 > 30 { onstep = 1 }
/^companion: / && $5 == "Flying" && !flew { flew = 1; if ($9 > 200) fail("not taking off before the edge") }
/^companion: / && flew && $9 > 320 && $8 > 90 { over = 1 }
END {
  if (bad) exit 1
  if (seq !~ /Walking Jumping Walking( Idle)? Flying/) fail("states out of order:" seq)
  if (!onstep) fail("not on the step after the jump")
  if (!over) fail("not flown over the edge")
}]=])
compare(${OUT}/step_f110.png e2e_companion_pickups_step_f110.png)

# ---- the pillar ----
# On the ladder the hero is soon more than 60 above him and the pillar hides him: the companion
# teleports 2 s later (so never within 2 s of the hero's first climbing line) to the first safe place beside him (100 east of the ladder, at his
# height plus the companion's radius) and flies on up after him to above the pillar's top.
run_traced(pillar 450 "hero|companion" --input ${INDIR}/companion_pillar.txt --screenshot 255:${OUT}/pillar_f255.png
           -- level=w2a cutscene- trace pos=-450,0,-400)
check(pillar [=[
/^hero: / && $5 == "Climbing" && !up { up = t($2) }
/^hero: / { hy = $8 }
/^companion: / && $5 == "Teleport" && !tp { tp = t($2); if (!up || tp - up < 2) fail("teleported before 2 s out of sight") }
/^companion: / && tp && $5 == "Flying" && !arrived { arrived = 1
  if (!near($7, -475, 1) || !near($9, -300, 1) || $8 < 300) fail("not beside the hero on the ladder") }
/^companion: / && arrived && $8 > 700 && $7 > -720 && $7 < -380 { above = 1 }
END {
  if (bad) exit 1
  if (seq !~ /Idle Teleport Flying$/) fail("states out of order:" seq)
  if (hy < 690) fail("the hero did not reach the pillar's top")
  if (!above) fail("not flown up beside the pillar")
}]=])
compare(${OUT}/pillar_f255.png e2e_companion_pickups_pillar_f255.png)

# ---- the teleporter ----
# The ball's relay activates it a few seconds in; the hero sets off at frame 250 and is sent to
# its point (0, 0.1, -600). The companion's restart puts him on the first safe place of the
# first ring, 100 towards +z, his sphere resting on the floor.
run_traced(teleporter 280 "hero|companion" --input ${INDIR}/moves_teleport.txt
           -- level=w2a cutscene- trace pos=220,0,-440)
check(teleporter [=[
/^hero: / && $5 == "Walking" && !off { off = 1 }
/^companion: / && off && !placed { placed = 1
  if (!near($7, 0, 1) || !near($8, 65.1, 0.5) || !near($9, -500, 1)) fail("not restarted beside the hero") }
END {
  if (bad) exit 1
  if (!placed) fail("no companion line after the teleport")
}]=])
