# The jets yard in "w3b" (north-centre), in fixed-step runs with the "trace" switch and
# cutscenes off, the hero placed with `pos=`:
# - standing in the looping steam pipe's ruv: the pipe comes on after its off time
#   (`jet: JetsLoopPipe state 0`), blows after its start delay and hurts him; he is hurt
#   again only once his hurt timer (2.5 s) has run out;
# - walking into the trigger south of the second pipe: it comes on and hurts him in its ruv;
# - standing at the yard's south edge, twice alike (the same lines, statistics and WAV): the lava
#   spurts (150, 9300 Hz), the science vent hisses (184, 9450 Hz), the statue spits and puffs
#   (389, 9600 Hz) and the water-cannon pirate (`enemy: ... JetsWaterCannon`) sprays his ruv at
#   him, its head hitting him (kind 10), and stops, twice (its stream 237, the water loop);
# - standing 2000 south of the pipes: the pipes and the lava stand still.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(level_line "level w3b: 186 descriptors, 294 props")

# Standing in the looping pipe's ruv.
run_traced(steam 330 "hero|jet" --input ${INDIR}/props_w3b_jets_steam.txt
           --screenshot 120:${OUT}/steam_f120.png -- level=w3b pos=-700,0,-4450 cutscene- trace)
if(NOT run_out MATCHES "${level_line}")
  string(REGEX MATCH "level w3b: [^\n]*" loaded "${run_out}")
  message(FATAL_ERROR "steam: level w3b did not load as it should: ${loaded}")
endif()
trace_check(steam hero "
/^jet: JetsLoopPipe state 0/ && !on { on = NR }
/^hero: / { h = \$11 + 0; if (seen && h < hp) { n++; hurt[n] = t(\$2) } hp = h; seen = 1 }
END {
  if (!on) fail(\"the looping pipe did not come on\")
  if (n < 2) fail(\"the hero was hurt \" n \" times, not twice\")
  if (hurt[2] - hurt[1] < 2.4) fail(\"hurt again after \" hurt[2] - hurt[1] \" s, within his hurt timer\")
}")

# Walking into the trigger and on into the second pipe's ruv.
run_traced(trigger 150 "hero|jet" --input ${INDIR}/props_w3b_jets_trigger.txt
           -- level=w3b pos=-300,0,-4300 cutscene- trace)
trace_check(trigger hero "
/^jet: JetsTriggerPipe state 0/ { on = 1 }
/^hero: / && on { h = \$11 }
END {
  if (!on) fail(\"the trigger did not switch the pipe on\")
  if (h + 0 >= 3) fail(\"the hero in the ruv was not hurt: health \" h)
}")

# South of the yard, twice alike.
set(shots 85 100 112 200)
foreach(run 1 2)
  set(args)
  foreach(f ${shots})
    list(APPEND args --screenshot ${f}:${OUT}/yard${run}_f${f}.png)
  endforeach()
  run_traced(yard${run} 330 "jet|enemy|hero" --audio-out ${OUT}/yard${run}.wav ${args}
             -- level=w3b pos=150,0,-4000 cutscene- trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/yard1.wav ${OUT}/yard2.wav sound)
trace_check(yard1 jet "
/^jet: JetsLava state 0/ { lava++ }
/^enemy: .* JetsWaterCannon / { attack = (\$7 == 4); if (!attack) wet = 0 }
/^hero: .* hit kind 10\$/ && attack && !wet { wet = 1; sprays++ }
END {
  if (lava < 2) fail(\"the lava spurted \" lava \" times\")
  if (sprays < 2) fail(\"the pirate's ruv hit the hero in \" sprays \" attacks, not two\")
}")
foreach(tone "9300;lava" "9450;hiss" "9600;statue" "734;stream")
  list(GET tone 0 hz)
  list(GET tone 1 what)
  bursts(${OUT}/yard1.wav ${hz} heard)
  if(NOT heard)
    message(FATAL_ERROR "yard1.wav: the ${what} (${hz} Hz) is not heard")
  endif()
endforeach()

# 2000 south of the pipes: nothing of theirs changes.
run_traced(far 200 "hero|jet" -- level=w3b pos=-700,0,-2900 cutscene- trace)
trace_check(far hero "
/^jet: JetsLoopPipe state 0/ || /^jet: JetsTriggerPipe state 0/ || /^jet: JetsLava state 0/ {
  fail(\"a jet beyond 1500 changed: \" \$0)
}")

foreach(f ${shots})
  expect_same_file(${OUT}/yard1_f${f}.png ${OUT}/yard2_f${f}.png "frame ${f}")
endforeach()
compare(${OUT}/steam_f120.png e2e_w3b_jets_steam_f120.png)
compare(${OUT}/yard1_f85.png e2e_w3b_jets_lava_f85.png)
compare(${OUT}/yard1_f100.png e2e_w3b_jets_column_f100.png)
compare(${OUT}/yard1_f112.png e2e_w3b_jets_splats_f112.png)
compare(${OUT}/yard1_f200.png e2e_w3b_jets_statue_f200.png)
