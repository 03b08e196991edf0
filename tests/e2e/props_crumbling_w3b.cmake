# The hazards zone west of "w3b"'s props zone, in fixed-step runs with the "trace" switch and
# cutscenes off, the hero placed with `pos=` and under scripted input (he can be hurt):
# - "ground": he lands on the crumbling slab and jumps off; it shakes and breaks 3 s after he
#   landed (152, 5300 Hz); he lands on the leaning pillar, which crumbles under him (148,
#   5100 Hz) and collapses 5 s after, dropping him, and grows back 15 s after it began to lean;
# - "falls", twice alike (the same lines, statistics and WAV): his walk into the trigger
#   activates both spawners, whose plain and burning rocks fall round him and burst (472,
#   5500 Hz), one hitting him; the timed spikes go down and come up (5700 and 5900 Hz), the floor
#   button lowers the others, and rising under him the timed ones hurt him and go down again as
#   soon as they are up (a picture of them risen round him); the two icebergs turn at each
#   other, both at once; the moving trap shuttles past him, and as it comes back he walks into
#   its side: it breaks (its pieces fly round him) and switches off, and he is hurt.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(level_line "level w3b: 186 descriptors, 294 props")

# ---- the slab and the pillar ----
run_traced(ground 770 "hero|slab|pillar" --input ${INDIR}/props_w3b_crumbling_ground.txt
           --audio-out ${OUT}/ground.wav --screenshot 50:${OUT}/ground_f50.png
           --screenshot 135:${OUT}/ground_f135.png --screenshot 230:${OUT}/ground_f230.png
           --screenshot 765:${OUT}/ground_f765.png
           -- level=w3b pos=-7600,0,900,4.7124 cutscene- allweapons trace)
if(NOT run_out MATCHES "${level_line}")
  string(REGEX MATCH "level w3b: [^\n]*" loaded "${run_out}")
  message(FATAL_ERROR "ground: level w3b did not load as it should: ${loaded}")
endif()
# Slab and pillar lines: "slab|pillar: TYPE WHAT at T" ($3 WHAT, $5 T).
trace_check(ground hero "
/^slab: .* armed / { armed = \$5 }
/^slab: .* shaking / { shook = \$5 }
/^slab: .* crumbled / { broke = \$5 }
/^hero: / && armed && !broke && \$8 < 5 { off = 1 }
/^pillar: .* leaning / { lean = \$5 }
/^pillar: .* collapsed / { down = \$5 }
/^pillar: .* respawn / { back = \$5 }
/^pillar: .* whole / && back { whole = \$5 }
/^hero: / && lean && !down && \$8 > 60 { onTop = 1 }
/^hero: / && down && !back && \$8 < 5 { dropped = 1 }
END {
  if (!armed || !shook || !broke) fail(\"the slab did not arm, shake and break: \" armed \" \" shook \" \" broke)
  if (!off) fail(\"he did not leave the slab before it broke\")
  if (!near(broke - armed, 3, 0.2)) fail(\"the slab broke \" broke - armed \" s after he landed, not 3\")
  if (!lean || !onTop) fail(\"the pillar did not lean under him\")
  if (!near(down - lean, 5, 0.2)) fail(\"the pillar collapsed \" down - lean \" s after it began, not 5\")
  if (!dropped) fail(\"the collapse did not drop him\")
  if (!near(back - lean, 15, 0.3)) fail(\"the pillar grew back \" back - lean \" s after it began, not 15\")
  if (!whole || whole - back < 1) fail(\"the pillar was whole at once or never: \" back \" \" whole)
}")
expect_tone_between(${OUT}/ground.wav 5300 3 5 "the slab breaking")
expect_tone_between(${OUT}/ground.wav 5100 2 8 "the pillar crumbling")
compare(${OUT}/ground_f50.png e2e_w3b_crumbling_slab_shaking_f50.png)
compare(${OUT}/ground_f135.png e2e_w3b_crumbling_slab_broken_f135.png)
compare(${OUT}/ground_f230.png e2e_w3b_crumbling_pillar_crumbling_f230.png)
compare(${OUT}/ground_f765.png e2e_w3b_crumbling_pillar_regrown_f765.png)

# ---- the rocks and the spikes, twice alike ----
set(shots 75 130 419 465 572)
foreach(run 1 2)
  set(args)
  foreach(f ${shots})
    list(APPEND args --screenshot ${f}:${OUT}/falls${run}_f${f}.png)
  endforeach()
  run_traced(falls${run} 580 "hero|stalactite|spikes|crusher|pickup|trap"
             --input ${INDIR}/props_w3b_crumbling_falls.txt --audio-out ${OUT}/falls${run}.wav
             ${args} -- level=w3b pos=-7500,0,-300,4.7124 cutscene- allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/falls1.wav ${OUT}/falls2.wav sound)
trace_check(falls1 hero "
/^stalactite: HazardsRock state 3/ { rocks++ }
/^stalactite: HazardsFireRock state 3/ { fires++ }
/^hero: / { h = \$11 + 0; x = \$7 + 0 }
/^hero: / && x > -7800 && h == 2 && !held { struck = 1 }
/^spikes: HazardsSpikes state / { cycle = cycle \$4 }
/^spikes: HazardsSpikesHeld state 3/ { held = 1 }
/^spikes: HazardsSpikes state 4/ { up = NR }
/^spikes: HazardsSpikes state 3/ && up == NR - 1 && x < -8620 && x > -8780 { touched = 1 }
/^hero: / && touched && !hurt { hurt = (h == 1) }
/^crusher: HazardsIceberg turn/ { turns++; if (last == NR - 1) pairs++; last = NR }
/^pickup: .* HealthBonus/ { bonus = 1 }
/^trap: HazardsTrap off/ { trapOff++; before = h }
/^hero: / && trapOff && !trapHurt { trapHurt = (h == before - 1) }
END {
  if (rocks < 3 || fires < 2) fail(\"the rocks burst \" rocks \" and \" fires \" times\")
  if (!struck) fail(\"no rock hit him under the spawners\")
  if (cycle !~ /2543/) fail(\"the timed spikes did not cycle: \" cycle)
  if (!held) fail(\"the floor button did not lower the held spikes\")
  if (!touched || !hurt) fail(\"the spikes rising under him did not hurt him and go down: \" touched \" \" hurt)
  if (!pairs || turns != 2 * pairs) fail(\"the icebergs did not turn both at once: \" turns \" turns\")
  if (!bonus) fail(\"he did not reach the health bonus\")
  if (trapOff != 1 || !trapHurt) fail(\"walking into the moving trap did not switch it off once and hurt him: \" trapOff \" \" trapHurt)
}")
foreach(tone "5500;a rock bursting" "5700;the spikes going down" "5900;the spikes coming up")
  list(GET tone 0 hz)
  list(GET tone 1 what)
  bursts(${OUT}/falls1.wav ${hz} heard)
  if(NOT heard)
    message(FATAL_ERROR "falls1.wav: ${what} (${hz} Hz) is not heard")
  endif()
endforeach()
foreach(f ${shots})
  expect_same_file(${OUT}/falls1_f${f}.png ${OUT}/falls2_f${f}.png "frame ${f}")
endforeach()
compare(${OUT}/falls1_f75.png e2e_w3b_crumbling_rocks_f75.png)
compare(${OUT}/falls1_f130.png e2e_w3b_crumbling_fires_f130.png)
compare(${OUT}/falls1_f419.png e2e_w3b_crumbling_spikes_f419.png)
compare(${OUT}/falls1_f465.png e2e_w3b_crumbling_trap_f465.png)
compare(${OUT}/falls1_f572.png e2e_w3b_crumbling_trap_broken_f572.png)
