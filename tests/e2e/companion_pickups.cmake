# The companion and the pickups on the demo level "w2a", in fixed-step runs with the "trace"
# switch:
# - standing at the start, twice: the companion, placed behind the hero and to his right, backs
#   off, walks up and settles idle near him, never on the camera's line to the hero; the two runs
#   print the same hero, companion and camera lines and statistics;
# - with cutscenes off, a walk over the three batteries on the hero's way to the ramp: they are
#   drawn to him and burst, the battery bar slides on, their sound is in the WAV; and a walk
#   from a white candy past two of the gadget's parts, with theirs;
# - with cutscenes on, the same walk: the first battery's scene plays once in the window, its
#   subtitle in the first screenshot and gone from the later one;
# - with cutscenes off, short runs that between them take every other pickup of the level (the
#   battery behind the pillar, the one riding the moving crate, the big battery, health and the
#   extra life, the white candies, the nav chips, the gadget's parts, the invention piece and
#   the upgrade chip), each with its trace line, its sound and pictures of the pull and bursts;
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
  expect_bursts(${wav} ${hz} ${n} times)
  bursts(${wav} ${other} times)
  if(times)
    message(FATAL_ERROR "${wav}: ${other} Hz heard at ${times} s")
  endif()
endfunction()

# ---- following, twice ----
foreach(run 1 2)
  run_traced(follow${run} 300 "hero|companion|camera" --screenshot 60:${OUT}/follow${run}_f60.png
             -- level=w2a cutscene- trace)
  keep_run(${run})
endforeach()
expect_same_runs()
check(follow1 [=[
/^companion: / && !placed { placed = 1
  if ($7 != "-120.0" || $9 != "-555.0") fail("not placed behind the hero's start, to his right") }
/^camera: / { ex = $5; ez = $7 }
/^companion: / { x = $7; y = $8; z = $9 }
# He keeps clear of the camera's line to the hero (on the ground plan), so he never hides him.
/^companion: / && ex != "" && hx != "" {
  dx = hx - ex; dz = hz - ez; u = ((x - ex) * dx + (z - ez) * dz) / (dx * dx + dz * dz)
  u = u < 0 ? 0 : u > 1 ? 1 : u
  if ((ex + u * dx - x) ^ 2 + (ez + u * dz - z) ^ 2 < 50 ^ 2) fail("on the camera's line to the hero at " $2)
}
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

# ---- three white candies and two of the gadget's parts, cutscenes off ----
# Their collection sounds event 3 (4050 Hz) in three bursts (the last two candies and the two
# parts each come close enough together to make one) and never a battery's. The screenshot
# shows the second part's burst.
run_traced(parts 125 "hero|companion" --input ${INDIR}/pickups_parts.txt --audio-out ${OUT}/parts.wav
           --screenshot 86:${OUT}/parts_f86.png -- level=w2a cutscene- trace pos=-100,0,-510)
expect_collect_sounds(${OUT}/parts.wav 4050 3 4250)
compare(${OUT}/parts_f86.png e2e_companion_pickups_parts_f86.png)

# ---- the batteries, the first one's scene ----
run_traced(scene 120 "hero|companion" --input ${INDIR}/pickups_collect.txt
           --screenshot 50:${OUT}/scene_f50.png --screenshot 100:${OUT}/scene_f100.png
           -- level=w2a trace pos=80,0,-420)
compare(${OUT}/scene_f50.png e2e_companion_pickups_scene_f50.png)
compare(${OUT}/scene_f100.png e2e_companion_pickups_scene_f100.png)

# ---- every other pickup, cutscenes off ----
# One short run a row, from its own start, the camera behind him (looking north): the stick
# pushed from frame 20 until the given frame
# ("-": left at rest; "-" also for no screenshots), then the run's "pickup:" trace lines name the types taken, in order, the
# last with the progress after it; the collect tone bursts that many times (takings close
# together make one burst) and the other tone never; each screenshot matches its picture.
#  - behind the pillar: walking north past its west face, out of the camera's sight, he takes
#    the battery there (its burst glows beside the pillar, f40);
#  - the crate's battery: standing beside the moving crate's way, the battery riding it is
#    pulled off it towards his head (f48) and bursts there (f51);
#  - the big battery right of the ramp gives 100 (its bursts, f42);
#  - health at full health changes nothing, the extra life gives a sixth life;
#  - the three white candies on a line to the north-west, the first taken at the start;
#  - the two nav chips east of the start;
#  - the gadget's three parts at the north end, the last completing the gadget (f72);
#  - the invention piece on the platform;
#  - the upgrade chip, taken on arrival on the pillar's top (its burst round him, f34).
# Candies, chips, parts, the piece and the chip each ask for an autosave. A level started from
# the command line has no save slot to write to: the autosave drops the request, prints nothing
# and the card folder stays empty.
set(pickup_runs
    "pillar_battery|-720,0,-450|-15,126|35|60|Battery|battery 5 health 3 lives 5|4250|1|40"
    "crate_battery|260,0,-430|-|-|90|Battery|battery 5 health 3 lives 5|4250|1|48 51"
    "big_battery|250,0,-50|0,127|40|60|Battery_Big|battery 100 health 3 lives 5|4250|1|42"
    "health_life|-300,0,-550|19,126|48|80|HealthBonus ExtraLife|battery 0 health 3 lives 6|4050|2|-"
    "candies|-100,0,-510|-82,-97|35|60|WhiteCandy WhiteCandy WhiteCandy|battery 0 health 3 lives 5|4050|1|-"
    "nav_chips|300,0,-150|127,-1|35|60|NavChip NavChip|battery 0 health 3 lives 5|4050|1|-"
    "gadget|-100,0,-750|-120,40|45|90|GadgetPart_2 GadgetPart_0 GadgetPart_1|battery 0 health 3 lives 5|4050|2|72"
    "invention|100,200,800|-119,-42|35|70|InventionPiece_0|battery 0 health 3 lives 5|4050|1|-"
    "upgrade|-620,700,-330|-|-|40|UpgradeChip|battery 0 health 3 lives 5|4050|1|34")
foreach(row ${pickup_runs})
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 start)
  list(GET row 2 stick)
  list(GET row 3 until)
  list(GET row 4 frames)
  list(GET row 5 types)
  list(GET row 6 progress)
  list(GET row 7 tone)
  list(GET row 8 count)
  list(GET row 9 shots)
  if(stick STREQUAL "-")
    file(WRITE ${OUT}/${name}.txt "0\n")
  else()
    file(WRITE ${OUT}/${name}.txt "0\n20 stick=${stick}\n${until}\n")
  endif()
  set(shot_args)
  string(REPLACE "-" "" shots "${shots}")
  string(REPLACE " " ";" shots "${shots}")
  foreach(f ${shots})
    list(APPEND shot_args --screenshot ${f}:${OUT}/${name}_f${f}.png)
  endforeach()
  run_traced(${name} ${frames} "pickup" --input ${OUT}/${name}.txt --audio-out ${OUT}/${name}.wav
             ${shot_args} -- level=w2a cutscene- trace pos=${start})
  set(taken)
  foreach(l ${lines})
    string(REGEX REPLACE "^pickup: t=[0-9.]+ ([A-Za-z_0-9]+) .*" "\\1" type "${l}")
    list(APPEND taken ${type})
  endforeach()
  list(JOIN taken " " taken)
  list(GET lines -1 last)
  if(NOT taken STREQUAL types OR NOT last MATCHES " ${progress}$")
    message(FATAL_ERROR "${name}: took \"${taken}\", not \"${types}\" ending with \"${progress}\":\n${out}")
  endif()
  # The other pickups' tone: 4050 Hz beside the batteries' 4250 Hz.
  math(EXPR other "8300 - ${tone}")
  expect_collect_sounds(${OUT}/${name}.wav ${tone} ${count} ${other})
  file(GLOB saved ${OUT}/${name}_card/*)
  if(saved OR run_out MATCHES "autosave:")
    message(FATAL_ERROR "${name}: an autosave without a save slot wrote or spoke: ${saved}\n${out}")
  endif()
  foreach(f ${shots})
    compare(${OUT}/${name}_f${f}.png e2e_companion_pickups_${name}_f${f}.png)
  endforeach()
endforeach()

# ---- the step and the edge behind it ----
# The knee-high probe meets the step's face: he jumps it; on the step the probe meets the edge's
# face, which is higher than his second probe: he flies over it and on after the hero.
run_traced(step 243 "hero|companion" --input ${INDIR}/companion_step.txt --screenshot 113:${OUT}/step_f113.png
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
compare(${OUT}/step_f113.png e2e_companion_pickups_step_f113.png)

# ---- the pillar ----
# On the ladder the hero is soon more than 60 above him and the pillar hides him: the companion
# teleports 2 s later (so never within 2 s of the hero's first climbing line) to the first safe place beside him (100 east of the ladder, at his
# height plus the companion's radius) and flies on up after him to above the pillar's top.
run_traced(pillar 462 "hero|companion" --input ${INDIR}/companion_pillar.txt --screenshot 267:${OUT}/pillar_f267.png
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
compare(${OUT}/pillar_f267.png e2e_companion_pickups_pillar_f267.png)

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
