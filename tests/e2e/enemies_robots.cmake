# The laboratory's turrets in "w3a"'s south arena, run twice with fixed steps, the "trace" switch
# and the gadgets without the development switch's invincibility
# (tests/e2e/enemies_robots_turrets.txt): the light gun's beams break the three pop-up turrets
# one after the other, each reported to the level's smash counter (1, 2, 3) and sounding its
# break (393, the 7650 Hz tone) once.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(turrets${run} 130 "hero|turret|shatter" --input ${INDIR}/enemies_robots_turrets.txt
             --audio-out ${OUT}/turrets${run}.wav -- level=w3a pos=1150,0,2600 allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 81 descriptors, 116 props")
    message(FATAL_ERROR "level w3a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()

# Each turret once, the smash count rising 1, 2, 3; each broken (shatter state 2).
trace_check(turrets1 hero "
/^turret: / { n++; if (\$NF != n) fail(\"smash count \" \$NF \" at turret \" n); seen[\$4]++ }
/^shatter: .* PopupLaserTurret state 2/ { broken++ }
END {
  if (n != 3 || broken != 3) fail(\"turrets reported \" n \" broken \" broken)
  if (seen[973] != 1 || seen[974] != 1 || seen[975] != 1) fail(\"not each turret once\")
}")
expect_bursts(${OUT}/turrets1.wav 7650 3 breaks)
expect_same_file(${OUT}/turrets1.wav ${OUT}/turrets2.wav sound)
