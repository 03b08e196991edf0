# The onibi and the venus traps in "w3a"'s east arena, each run with fixed steps, the "trace"
# switch and the gadgets without the development switch's invincibility
# (tests/e2e/enemies_onibi_venus_*.txt). The onibi, twice: the hero stands within the southern
# lantern's range; its onibi come out of it one after the other (emerging, state 4, then
# swooping, 3) and one explodes on him (state 6): his health falls. The light gun's beam bursts
# the lantern: it is counted by the level's smash counter, its other onibi explode where they
# are, and its burst sounds (108, the 4200 Hz tone) once. The screenshots match their stored
# pictures.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(onibi${run} 150 "hero|onibi|lantern|shatter"
             --input ${INDIR}/enemies_onibi_venus_onibi.txt --audio-out ${OUT}/onibi${run}.wav
             --screenshot 40:${OUT}/onibi${run}_f40.png --screenshot 96:${OUT}/onibi${run}_f96.png
             -- level=w3a pos=1700,0,400,1.5708 allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 98 descriptors, 159 props")
    message(FATAL_ERROR "level w3a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()

# An onibi emerges, swoops and explodes while the hero's health falls; the lantern bursts once,
# counted by the smash counter, and an onibi it had released explodes with it.
trace_check(onibi1 hero "
/^onibi: / && \$4 == 4 { emerged++ }
/^onibi: / && \$4 == 3 && emerged { swooped = 1 }
/^onibi: / && \$4 == 6 { blew[++n] = t(\$2) }
/^hero: / && \$11 < 3 && !hurt { hurt = t(\$2) }
/^lantern: / { burst++; at = t(\$2); if (\$4 != 950 || \$NF != 1) fail(\"burst: \" \$0) }
/^shatter: .* OnibiLantern state 2/ { broken++ }
END {
  if (emerged < 2 || !swooped) fail(\"emerged \" emerged \" swooped \" swooped)
  if (burst != 1 || broken != 1) fail(\"the lantern burst \" burst \" broken \" broken)
  if (n < 2 || !(blew[1] < at) || !hurt || hurt < blew[1])
    fail(\"no onibi exploded on the hero first\")
  for (i = 2; i <= n; i++) if (blew[i] >= at) after++
  if (!after) fail(\"no released onibi exploded with the lantern\")
}")
expect_burst(${OUT}/onibi1.wav 4200 3.0 5.0)
expect_same_file(${OUT}/onibi1.wav ${OUT}/onibi2.wav sound)
foreach(f 40 96)
  expect_same_file(${OUT}/onibi1_f${f}.png ${OUT}/onibi2_f${f}.png "frame ${f}")
  compare(${OUT}/onibi1_f${f}.png e2e_enemies_onibi_venus_onibi_f${f}.png)
endforeach()
