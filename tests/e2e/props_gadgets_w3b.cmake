# The gadget machines' yard in "w3b" (x -6000 to -3500, z 5300 to 6000), in fixed-step runs
# with the "trace" switch, the development switch and cutscenes off, the hero placed with
# `pos=` at each machine:
# - the light gun's shot flips the lever back (its sound 512, 10900 Hz): its shield flickers
#   out, its "OnHit" turns the cog's field off, and it re-arms 4 s later, the shield glowing
#   back in; the same run twice prints the same lines and statistics;
# - the gum, shot in the flashing cog's off phase, sticks (19, 10800 Hz): the cog slows,
#   settles, halts, rocks back and spins up as its field fades in, its running noise (160,
#   10650 Hz) falling in pitch as it slows;
# - the gum on the gate in its doorway turns its field off, and the hero walks through;
# - walking towards the crate in front of the marble fan wakes the fan within 500, and it blows
#   the crate west against the gate's wall;
# - on the flying platform, the gust blower blowing back towards the rope's start pushes it to
#   the rope's end; he steps off, and it drifts home.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(args level=w3b dev cutscene- trace)

# A traced run in the yard; the level must load whole.
macro(yard_run name frames input)
  run_traced(${name} ${frames} "hero|lglever|cog|fan|flyer" --input ${INDIR}/${input}
             --audio-out ${OUT}/${name}.wav ${ARGN})
  if(NOT run_out MATCHES "level w3b: 186 descriptors, 294 props")
    string(REGEX MATCH "level w3b: [^\n]*" loaded "${run_out}")
    message(FATAL_ERROR "${name}: level w3b did not load as it should: ${loaded}")
  endif()
  if(run_out MATCHES "Warning")
    message(FATAL_ERROR "${name}: the yard warned:\n${run_out}")
  endif()
endmacro()

# ---- the light-gun lever, twice ----
foreach(run 1 2)
  yard_run(lever${run} 240 props_w3b_gadgets_lever.txt --screenshot
           56:${OUT}/lever${run}_f56.png -- pos=-5850,0,5850 ${args})
  keep_run(${run})
endforeach()
expect_same_runs()
expect_lines(lever1 "lglever: GadgetsLever flags 1" "lglever: GadgetsLever flags 10"
             "lglever: GadgetsLever flags 2" "lglever: GadgetsLever flags 5"
             "lglever: GadgetsLever flags 1")
expect_lines(lever1 "cog: GadgetsCog state 0 shield 1" "cog: GadgetsCog state 0 shield 2")
expect_bursts(${OUT}/lever1.wav 10900 1 flipped)
compare(${OUT}/lever1_f56.png e2e_w3b_gadgets_lever_f56.png)

# ---- the gum on the flashing cog ----
yard_run(cog 420 props_w3b_gadgets_cog.txt --screenshot 130:${OUT}/cog_f130.png
         -- pos=-5230,0,5800 ${args})
expect_lines(cog "cog: GadgetsFlashingCog state 0 shield 6" "cog: GadgetsFlashingCog state 1 shield 2"
             "cog: GadgetsFlashingCog state 6 shield 2" "cog: GadgetsFlashingCog state 2 shield 2"
             "cog: GadgetsFlashingCog state 4 shield 2" "cog: GadgetsFlashingCog state 5 shield 9"
             "cog: GadgetsFlashingCog state 0 shield 5")
# One gum tone, as the gum sticks (a faint echo of it may come when the noises of the three
# machines meet again at full pitch, once the cog runs again at the end).
bursts(${OUT}/cog.wav 10800 times)
list(GET times 0 stuck)
# Bursts less than 0.35 s apart are one tone (the running noise beside it can split a burst).
execute_process(COMMAND awk "BEGIN { n = split(\"${times}\", a, \";\"); c = 0; last = -1
  for (i = 1; i <= n; i++) if (a[i] < 10 && (last < 0 || a[i] - last > 0.35)) { c++; last = a[i] }
  print c }" OUTPUT_VARIABLE early OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT early EQUAL 1 OR stuck LESS 2.5 OR stuck GREATER 4.5)
  message(FATAL_ERROR "cog: the gum tone at ${times} s, not once near 3 s")
endif()
# As the cog slows, its running noise sinks: in the second after the gum sticks the noise at
# three quarters of its pitch is stronger than in the second before.
execute_process(COMMAND awk "BEGIN { print ${stuck} - 1, ${stuck} + 0.1, ${stuck} + 1.1 }"
                OUTPUT_VARIABLE window OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(window)
list(GET window 0 before)
list(GET window 1 from)
list(GET window 2 after)
tone_level(${OUT}/cog.wav 7988 ${before} ${stuck} low_before)
tone_level(${OUT}/cog.wav 7988 ${from} ${after} low_after)
if(NOT low_after GREATER low_before)
  message(FATAL_ERROR "cog: no falling pitch after the gum (${low_before}, then ${low_after})")
endif()
compare(${OUT}/cog_f130.png e2e_w3b_gadgets_cog_f130.png)

# ---- the gum on the gate in its doorway ----
yard_run(gate 200 props_w3b_gadgets_gate.txt --screenshot 80:${OUT}/gate_f80.png --screenshot
         110:${OUT}/gate_f110.png -- pos=-4900,0,5800 ${args})
expect_lines(gate "cog: GadgetsGate state 0 shield 1" "cog: GadgetsGate state 1 shield 2"
             "cog: GadgetsGate state 6 shield 2")
expect_bursts(${OUT}/gate.wav 10800 1 stuck)
# With the field off he walks through the doorway (z 5450) and on north.
trace_check(gate hero "
END { if (hz > 5300) fail(\"the hero stopped at z \" hz \", not through the doorway\") }")
compare(${OUT}/gate_f80.png e2e_w3b_gadgets_gate_f80.png)
compare(${OUT}/gate_f110.png e2e_w3b_gadgets_gate_f110.png)

# ---- the marble fan ----
yard_run(fan 200 props_w3b_gadgets_fan.txt --screenshot 100:${OUT}/fan_f100.png -- pos=-4350,0,5930
         ${args})
expect_lines(fan "fan: GadgetsFan state 1" "fan: GadgetsFan state 2")
compare(${OUT}/fan_f100.png e2e_w3b_gadgets_fan_f100.png)

# ---- the flying platform ----
yard_run(flyer 330 props_w3b_gadgets_flyer.txt --screenshot 130:${OUT}/flyer_f130.png
         -- pos=-3960,60,5800 ${args})
expect_lines(flyer "flyer: GadgetsFlyer position 0.080 speed 0.0 riders 1"
             "flyer: GadgetsFlyer position 0.920 speed 0.0 riders 1"
             "flyer: GadgetsFlyer position 0.920 speed 0.0 riders 0"
             "flyer: GadgetsFlyer position 0.080 speed 0.0 riders 0")
# It reaches the top speed while he rides it, and drifts home at it once he is off.
trace_check(flyer flyer "
/^flyer: / && $7 == \"riders\" && $8 >= 1 && $6 == \"200.0\" { ridden = 1 }
/^flyer: / && $8 == 0 && $6 == \"-200.0\" { home = 1 }
END {
  if (!ridden) fail(\"the ridden platform never reached 200\")
  if (!home) fail(\"the empty platform never drifted home at 200\")
}")
compare(${OUT}/flyer_f130.png e2e_w3b_gadgets_flyer_f130.png)
