# The river crossing of "w3a"'s crossing zone (tests/e2e/minigame_crossing.txt), in two
# identical fixed-step runs with the "trace" switch and the gadgets: the lanes, made at load and
# left off, start as the hero walks into the crossing's sphere (all 22 lane props) and stop as
# he walks out of it; in between the crocodiles snap (each snap its clip's tone, 3100 Hz, in the
# WAV) and the canoes' figures, within 500 of him on the bank, throw their berries (a figure's
# state goes 1, then back to 0) until one costs him a hit, and a light-gun beam from the bank
# kills a figure (state 2, health 0; the death's tone, 6550 Hz, once in the WAV). The screenshot
# shows the lanes running past the bank, the figures at their canoes' bows, and matches its
# stored picture. A second run (tests/e2e/minigame_crossing_ride.txt) rides a log of the first
# lane through its sinking stretch, a third (minigame_crossing_carrier.txt) jumps from it onto
# the carrier crocodile for the part, whose snap then costs him a hit by itself.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(crossing${run} 450 "crossing|croc|figure|hero" --input ${INDIR}/minigame_crossing.txt
             --audio-out ${OUT}/crossing${run}.wav --screenshot 185:${OUT}/crossing${run}_f185.png
             -- level=w3a pos=7800,0,0,1.5708 allweapons trace)
  if(NOT out MATCHES "level w3a: 119 descriptors, 211 props")
    string(REGEX MATCH "level w3a: [^\n]*" loaded "${out}")
    message(FATAL_ERROR "crossing${run}: level w3a did not load as it should: ${loaded}")
  endif()
  if(out MATCHES "Warning")
    string(REGEX MATCH "Warning[^\n]*" warned "${out}")
    message(FATAL_ERROR "crossing${run}: the crossing warned: ${warned}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()
set(lines "${lines1}")
expect_lines(crossing1 "crossing: lane props 22 off" "crossing: lane props 22 on" "croc: bite"
             "figure: state 1 health 2" "figure: state 0 health 2" "figure: state 2 health 0"
             "crossing: lane props 22 off")
# The lanes start once and stop once after the load's reset.
foreach(switch on off)
  string(REGEX MATCHALL "crossing: lane props 22 ${switch}" seen "${lines1}")
  list(LENGTH seen n)
  if(switch STREQUAL "on")
    set(want 1)
  else()
    set(want 2)
  endif()
  if(NOT n EQUAL want)
    message(FATAL_ERROR "crossing: the lanes switched ${switch} ${n} times, not ${want}")
  endif()
endforeach()
# A berry thrown at him on the bank costs him a hit: far from every crocodile's lane (the
# nearest runs at x 9000), after a throw, while he stands still.
trace_check(crossing1 hero "
/^figure: state 1 / { thrown = 1 }
/^hero: / && \$11 < 3 && !hurt {
  hurt = 1
  if (!thrown || \$7 > 8550 || \$5 != \"Idle\") fail(\"hurt at \" \$7 \" as \" \$5)
}
END { if (!hurt) fail(\"no berry hit him\") }")
# The snaps sound on their delays: the seven crocodiles' first snaps (3 s after the lanes start,
# then one each half second) are seven bursts of the snap's tone, 0.5 s apart.
bursts(${OUT}/crossing1.wav 3100 snaps)
list(LENGTH snaps n_snaps)
if(n_snaps LESS 7)
  message(FATAL_ERROR "crossing: ${n_snaps} snaps heard (${snaps}), not the first seven")
endif()
list(GET snaps 0 previous)
if(previous LESS 4.5 OR previous GREATER 5.5)
  message(FATAL_ERROR "crossing: the first snap at ${previous} s, not 3 s after the lanes start")
endif()
# The burst times have two decimals: in hundredths they subtract as integers.
string(REPLACE "." "" previous_cs ${previous})
foreach(i 1 2 3 4 5 6)
  list(GET snaps ${i} at)
  string(REPLACE "." "" at_cs ${at})
  math(EXPR gap "${at_cs} - ${previous_cs}")
  if(gap LESS 40 OR gap GREATER 60)
    message(FATAL_ERROR "crossing: snaps at ${snaps} s, not half a second apart")
  endif()
  set(previous_cs ${at_cs})
endforeach()
# The light gun's beam (fired at 8.3 s) kills a figure: its death sounds once, 3.1 s into it.
expect_burst(${OUT}/crossing1.wav 6550 11.2 12.0)
expect_same_file(${OUT}/crossing1.wav ${OUT}/crossing2.wav sound)
compare(${OUT}/crossing1_f185.png e2e_minigame_crossing_f185.png)

# The log ride: from the bank (west of x 8550) he jumps onto the first lane's log (x 8686 to 8814)
# where it sinks; standing on it, without a step, it takes him under the water line (-30) and
# more than 200 south, then up again.
run_traced(ride 300 "crossing|hero" --input ${INDIR}/minigame_crossing_ride.txt
           -- level=w3a pos=8300,0,650,1.5708 allweapons trace)
if(out MATCHES "Warning")
  string(REGEX MATCH "Warning[^\n]*" warned "${out}")
  message(FATAL_ERROR "ride: the crossing warned: ${warned}")
endif()
trace_check(ride hero "
/^crossing: lane props 22 on/ { on = 1 }
/^hero: / && \$5 == \"Jumping\" && on && !jumped {
  jumped = 1
  if (\$7 > 8550) fail(\"jumped at \" \$7)
}
/^hero: / && jumped && \$5 == \"Idle\" {
  if (\$7 < 8686 || \$7 > 8814 || \$8 < -150) fail(\"not on the log at \" \$7 \" \" \$8)
  if (!stood) { stood = 1; z0 = \$9 }
  if (\$8 < -50) sunk = 1
  if (sunk && \$8 > -30) up = 1
  if (z0 - \$9 > 200) carried = 1
}
/^hero: / && stood && \$5 != \"Idle\" { fail(\"left the log as \" \$5) }
END {
  if (!stood || !sunk || !carried || !up)
    fail(\"stood \" stood \" sunk \" sunk \" carried \" carried \" up \" up)
}")

# The carrier: from the log he jumps onto the second lane's crocodile (x 9000) and takes the gadget
# part off its back, above the water; standing on it, it carries him more than 100 north.
run_traced(carrier 330 "crossing|croc|hero|pickup|throwable" --input
           ${INDIR}/minigame_crossing_carrier.txt --audio-out ${OUT}/carrier.wav
           -- level=w3a pos=8300,0,650,1.5708 allweapons trace)
if(out MATCHES "Warning")
  string(REGEX MATCH "Warning[^\n]*" warned "${out}")
  message(FATAL_ERROR "carrier: the crossing warned: ${warned}")
endif()
trace_check(carrier hero "
/^pickup: .* GUST_TUBE collected/ {
  taken = 1
  if (\$6 < 8950 || \$6 > 9050 || \$7 < -30) fail(\"the part taken at \" \$6 \" \" \$7)
}
/^hero: / && taken && \$5 == \"Idle\" {
  if (\$7 < 8900 || \$7 > 9100 || \$8 < -30) fail(\"not on the crocodile at \" \$7 \" \" \$8)
  if (!stood) { stood = 1; z0 = \$9 }
  if (\$9 - z0 > 100) carried = 1
}
END { if (!taken || !carried) fail(\"taken \" taken \" carried \" carried) }")

# The carrier's snap costs him a hit by itself: on the carrier his one hit (its tone, 6, 1050 Hz)
# comes in a bite's first frames (within 0.15 s of that bite's snap tone, 3100 Hz; the snaps
# sound in the order of the "croc: bite" lines), when no berry is in flight (each thrown before
# has ended: a berry that strikes ends at once, "Throw" then "Idle"; one that misses falls,
# "Death"), and his health falls by one.
bursts(${OUT}/carrier.wav 1050 hits)
bursts(${OUT}/carrier.wav 3100 snaps)
set(ride_hits)
foreach(at ${hits})
  if(at GREATER 6.0)
    list(APPEND ride_hits ${at})
  endif()
endforeach()
list(LENGTH ride_hits n_hits)
if(NOT n_hits EQUAL 1)
  message(FATAL_ERROR "carrier: hits at ${hits} s, not one on the carrier")
endif()
string(REPLACE "." "" hit_cs ${ride_hits})
set(bite 0)
set(index 0)
foreach(at ${snaps})
  math(EXPR index "${index} + 1")
  string(REPLACE "." "" at_cs ${at})
  math(EXPR gap "${at_cs} - ${hit_cs}")
  if(gap GREATER -16 AND gap LESS 16)
    set(bite ${index})
  endif()
endforeach()
if(bite EQUAL 0)
  message(FATAL_ERROR "carrier: the hit at ${ride_hits} s is in no bite's first frames (${snaps})")
endif()
trace_check(carrier hero "
/^pickup: .* GUST_TUBE collected/ { taken = 1 }
/^throwable: CannibalBerry state Throw/ { flying++ }
/^throwable: CannibalBerry state (Idle|Death)/ { if (berry == \"Throw\" && flying > 0) flying-- }
/^throwable: CannibalBerry/ { berry = \$4 }
/^croc: bite/ && ++bites == ${bite} {
  if (!taken) fail(\"the biting crocodile bit before he stood on the carrier\")
  if (flying) fail(flying \" berries in flight as the crocodile bit\")
  bit = 1; before = health
}
/^hero: / { health = \$11 }
/^hero: / && bit && !fell && health < before { fell = 1; if (before - health != 1) fail(\"health \" before \" to \" health) }
END { if (!bit || !fell) fail(\"bite \" bit \" health fall \" fell) }")
