# The ruv board's level "w6b" in fixed-step runs with the "trace" switch:
# - "course" (twice: the same lines and statistics): seated on the first update; thrust to the
#   ramp and a jump over the drop (in the air, the air loop); the boost pad (60); a grind on the
#   first rail chaining onto the second and a jump off with A; the rock smashed (475); the trap
#   run into (switched off, the hero hurt); the pit (the explosion, a life gone, the restart 3 s
#   later at the restart point with health 3, the rock rebuilt by 148). The picture shows the
#   board on the second rail.
# - "shuttle" (cutscenes off): the car stops half-way on path 0 and wakes its skier (51, then 35
#   a second later); the board smashes the raised rail (474), its trigger area puts the car at
#   path 1's middle and wakes that path's skier, and "PlatformStart" ends in the teleport of hero
#   and board to the start, with 149 rebuilding the rail.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# "board: t=T state S ground G grind L speed V exploded E" ($4 S, $6 G, $8 L, $12 E), the
# shuttle's "cart:" lines, the breakables' "shatter: t=T TYPE state S", the trap's and the hero's.
set(kinds "board|cart|shatter|trap|hero|checkpoint")

foreach(run 1 2)
  run_traced(course${run} 480 "${kinds}" --input ${INDIR}/vehicles_ruvboard_course.txt
             --audio-out ${OUT}/course${run}.wav --screenshot 160:${OUT}/course${run}_f160.png
             -- level=w6b trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w6b: 42 descriptors, 49 props")
    message(FATAL_ERROR "course${run}: level w6b did not load as it should:\n${run_out}")
  endif()
  if(run_out MATCHES "Warning")
    message(FATAL_ERROR "course${run}: warnings:\n${run_out}")
  endif()
endforeach()
expect_same_runs()
trace_check(course1 hero "
/^board: / && !first { first = \$2; if (\$4 != 1) fail(\"the first update did not start driving: \" \$0) }
/^board: / && \$6 == 0 && \$12 == 0 && !grinds { air = 1 }
/^board: / && \$8 == 1 { grinds++ }
/^board: / && \$12 == 1 && !exploded { exploded = t(\$2) }
/^board: / && \$12 == 0 && exploded && !back { back = t(\$2) }
/^shatter: .* ROCK_VALLEY01 state 2/ { rock = 1 }
/^shatter: .* ROCK_VALLEY01 state 1/ && exploded { rebuilt = 1 }
/^trap: TrapMoving off/ { trap = 1 }
/^hero: / && \$11 == 2 && trap && !exploded { hurt = 1 }
/^hero: / && back && !placed && t(\$2) > back { placed = 1; px = \$7; py = \$8; pz = \$9; ph = \$11; pl = \$13 }
END {
  if (first != \"t=0.03\") fail(\"the board's first line: \" first)
  if (!air) fail(\"the board never left the ground over the ramp\")
  if (grinds < 2) fail(\"the board did not grind: \" grinds)
  if (!rock) fail(\"the rock was not smashed\")
  if (!trap) fail(\"the trap was not run into\")
  if (!hurt) fail(\"the trap did not hurt the hero\")
  if (!exploded || !back) fail(\"no explosion and restart: \" exploded \" \" back)
  if (!near(back - exploded, 3.0, 0.1)) fail(\"the restart came \" back - exploded \" s after the explosion\")
  if (!rebuilt) fail(\"the restart did not rebuild the rock\")
  if (ph != 3 || pl != 4) fail(\"after the restart: health \" ph \" lives \" pl)
  if (!near(px, 0, 60) || !near(pz, -4200, 100)) fail(\"the restart is not at the restart point: \" px \" \" py \" \" pz)
}")
# (The restart point: the checkpoint's own point 200 ahead of its post at z -3700, and the board
# 300 above that and 300 further on: z -4200.)
# One grind lasting over a second: at 1000 or more a second a rail of 800 takes under 0.8 s, so
# the board went on along the second rail without leaving the first.
trace_check(course1 hero "
/^board: / && \$4 == 2 && !gs { gs = t(\$2) }
/^board: / && \$4 == 1 && gs && !ge { ge = t(\$2) }
END { if (!(ge - gs > 1.0)) fail(\"the grind from \" gs \" to \" ge \" did not chain onto the second rail\") }")
# The loops and one-shots: the engine (16050 Hz), the pad (16150), the grind (16350), the air
# (16450) and the rock (16750).
foreach(tone 16050 16150 16350 16450 16750)
  bursts(${OUT}/course1.wav ${tone} times)
  if(NOT times)
    message(FATAL_ERROR "the course's WAV holds no ${tone} Hz tone")
  endif()
endforeach()
expect_same_file(${OUT}/course1.wav ${OUT}/course2.wav sound)
compare(${OUT}/course1_f160.png e2e_vehicles_ruvboard_course_f160.png)

run_traced(shuttle 200 "${kinds}" --input ${INDIR}/vehicles_ruvboard_shuttle.txt
           --audio-out ${OUT}/shuttle.wav -- level=w6b trace cutscene-)
expect_lines(shuttle "cart: bot 0 msg 51" "cart: bot 0 msg 35" "shatter: " "GRINDRAIL01 state 2"
             "cart: bot 1 msg 51" "cart: bot 1 msg 35" "cart: path 1 state 0"
             "GRINDRAIL01 state 1" "cart: bot 0 msg 51")
trace_check(shuttle hero "
/^cart: bot 1 msg 35/ { sent = 1 }
/^hero: / && sent && !after { after = 1; if (!near(\$7, 0, 60) || !near(\$9, 300, 200)) fail(\"not teleported to the start: \" \$0) }
END { if (!after) fail(\"no hero line after the platform\") }")
bursts(${OUT}/shuttle.wav 16650 times)
if(NOT times)
  message(FATAL_ERROR "the shuttle's WAV holds no rail smashed (16650 Hz)")
endif()
