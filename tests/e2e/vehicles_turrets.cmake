# The vehicles' row in "w5a", in two fixed-step runs with the "trace" switch and "allweapons"
# (so that the hero can be hurt) under scripted input (vehicles_w5a.txt):
# - the hero walks into the seat, is put on the clamp gun (it is manned, state 1) and turns it
#   by the stick (pictures at frames 60 and 100), and 4 s later it is left (state 0);
# - walking north he wakes the pulse-laser turret (1), which fires (2): his health goes from 3
#   to 2 and lower;
# - balls fall on his way (one hits him), into the pool (`ball: water at X Y Z`, at the pool's
#   surface, 5 over its floor, within x -625 to -325, z 200 to 450) and on its bank;
# - the WAV holds the launch, burst and pulse tones (258 at 6050 Hz, 264 at 6250 Hz, 506 at
#   6450 Hz); the two runs print the same lines and statistics.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(row${run} 360 "hero|turret|ball" --input ${INDIR}/vehicles_w5a.txt
             --audio-out ${OUT}/row${run}.wav --screenshot 60:${OUT}/row${run}_f60.png
             --screenshot 100:${OUT}/row${run}_f100.png -- level=w5a trace allweapons)
  if(NOT run_out MATCHES "level w5a: 78 descriptors, 136 props")
    message(FATAL_ERROR "row${run}: level w5a did not load as it should:\n${run_out}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/row1.wav ${OUT}/row2.wav sound)

# Turret lines: "turret: TYPE state S" ($2 TYPE, $4 S); hero lines as common.cmake reads them.
trace_check(row1 hero "
/^turret: TurretHarpoon / { gun = gun \$4 }
/^turret: PulseLaserTurret / { laser = laser \$4 }
/^ball: hero/ { hit = 1 }
/^ball: land/ { land = 1 }
/^ball: water at / { if (\$4 < -625 || \$4 > -325 || \$6 < 200 || \$6 > 450 || !near(\$5, 5, 0.5)) fail(\"a ball burst in water off the pool: \" \$0); water++ }
/^hero: / && \$5 == \"Driving\" { drove = 1 }
/^hero: / && !h0 { h0 = \$11 }
/^hero: / && hp != \"\" && \$11 + 0 < hp + 0 { drop = drop \" \" hp \">\" \$11 }
/^hero: / { hp = \$11 }
END {
  if (substr(gun, 1, 2) != \"10\") fail(\"the clamp gun was not manned and left: \" gun)
  if (!drove) fail(\"he was never on the gun\")
  if (substr(laser, 1, 2) != \"12\") fail(\"the laser did not wake and fire: \" laser)
  if (h0 != 3 || substr(drop, 1, 4) != \" 3>2\") fail(\"his health did not go from 3 to 2: \" h0 drop)
  if (!hit || !land) fail(\"no ball on him or on the ground\")
  if (!water) fail(\"no ball fell into the pool\")
}")
foreach(tone 6050 6250 6450)
  bursts(${OUT}/row1.wav ${tone} times)
  if(NOT times)
    message(FATAL_ERROR "the WAV holds no ${tone} Hz tone")
  endif()
endforeach()
compare(${OUT}/row1_f60.png e2e_vehicles_turrets_f60.png)
compare(${OUT}/row1_f100.png e2e_vehicles_turrets_f100.png)
