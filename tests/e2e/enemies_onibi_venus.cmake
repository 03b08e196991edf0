# The onibi and the venus traps in "w3a"'s east arena, each run with fixed steps, the "trace"
# switch and the gadgets without the development switch's invincibility
# (tests/e2e/enemies_onibi_venus_*.txt). The onibi, twice: the hero stands within the southern
# lantern's range; its onibi come out of it one after the other (emerging, state 4, then
# swooping, 3) and one explodes on him (state 6): his health falls. The light gun's beam bursts
# the lantern: it is counted by the level's smash counter, its other onibi explode where they
# are, and its burst sounds (108, the 4200 Hz tone) once. The screenshots match their stored
# pictures. The venus trap, twice: the small trap tracks the hero and spits at him (its spit,
# 234, the 4300 Hz tone; the goo's trail on the ground); a blob hurts him (kind 7 in his trace).
# Six beams wear its hit points down to 2 and it grows to its big form (state 7, size 1; 238,
# the 4500 Hz tone); an exploding shot kills it (state 6), it pulses and shatters (239, the
# 4600 Hz tone). The grown trap snaps the hero up, carries him and flings him; the hidden trap
# springs up as he comes near (each twice alike, below).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(onibi${run} 150 "hero|onibi|lantern|shatter"
             --input ${INDIR}/enemies_onibi_venus_onibi.txt --audio-out ${OUT}/onibi${run}.wav
             --screenshot 40:${OUT}/onibi${run}_f40.png --screenshot 96:${OUT}/onibi${run}_f96.png
             -- level=w3a pos=1700,0,400,1.5708 allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 119 descriptors, 211 props")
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

foreach(run 1 2)
  run_traced(venus${run} 350 "hero|venus|shatter"
             --input ${INDIR}/enemies_onibi_venus_venus.txt --audio-out ${OUT}/venus${run}.wav
             --screenshot 62:${OUT}/venus${run}_f62.png --screenshot 205:${OUT}/venus${run}_f205.png
             --screenshot 245:${OUT}/venus${run}_f245.png
             -- level=w3a pos=3300,0,-700,1.5708 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The spit hurts him before any beam; the trap's hit points fall one a beam, it grows at 2, dies
# from the exploding shot and shatters, in that order.
trace_check(venus1 hero "
/^hero: .* hit kind 7$/ && !hit { hit = t(\$2) }
/^venus: / && \$6 == 0 && \$8 < 8 && !beamed { beamed = t(\$2) }
/^venus: / && \$4 == 7 && \$6 == 1 && \$8 == 2 { grew = t(\$2) }
/^venus: / && \$4 == 6 && \$8 == 0 { died = t(\$2) }
/^shatter: .* VenusTrap state 2/ { broke = t(\$2) }
END {
  if (!hit || !beamed || hit > beamed) fail(\"no blob hurt the hero before the beams\")
  if (!grew || !died || !broke) fail(\"grew \" grew \" died \" died \" broke \" broke)
  if (!(beamed < grew && grew < died && died < broke)) fail(\"out of order\")
}")
expect_tone_between(${OUT}/venus1.wav 4300 1.5 3.0 "the spit")
expect_burst(${OUT}/venus1.wav 4500 4.5 6.0)
expect_burst(${OUT}/venus1.wav 4600 6.5 8.0)
expect_same_file(${OUT}/venus1.wav ${OUT}/venus2.wav sound)
foreach(f 62 205 245)
  expect_same_file(${OUT}/venus1_f${f}.png ${OUT}/venus2_f${f}.png "frame ${f}")
  compare(${OUT}/venus1_f${f}.png e2e_enemies_onibi_venus_venus_f${f}.png)
endforeach()

# The big trap's grab, twice alike: six beams grow the small trap (state 7, size 1); the hero
# walks up to 130 from it. Its jaws snap him up (the trap's state 8; his 15, the bite costing
# him health), carry him up over the stem and fling him (its 9; his 16, somersaulting): he
# lands on the ground 200 or more west of where he stood.
foreach(run 1 2)
  run_traced(grab${run} 275 "hero|venus"
             --input ${INDIR}/enemies_onibi_venus_grab.txt --audio-out ${OUT}/grab${run}.wav
             --screenshot 200:${OUT}/grab${run}_f200.png --screenshot 262:${OUT}/grab${run}_f262.png
             -- level=w3a pos=3300,0,-700,1.5708 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

trace_check(grab1 hero "
/^venus: / && \$4 == 7 && \$6 == 1 && !grew { grew = t(\$2) }
/^venus: / && \$4 == 8 && grew && !snap { snap = t(\$2) }
/^venus: / && \$4 == 9 && !flung { flung = t(\$2) }
/^hero: / && \$4 != 15 && !held { stood = \$7; health = \$11 }
/^hero: / && \$4 == 15 {
  if (!held) { held = t(\$2); bitten = \$11 < health }
  if (\$8 > top) top = \$8
}
/^hero: / && \$4 == 16 && !thrown { thrown = t(\$2) }
/^hero: / && thrown && \$4 != 16 && \$8 < 1 && !landed { landed = t(\$2); at = \$7 }
END {
  if (!grew || !snap || !held || !flung || !thrown || !landed)
    fail(\"grew \" grew \" snapped \" snap \" held \" held \" flung \" flung \" thrown \" thrown \" landed \" landed)
  if (!(grew < snap && snap <= held && held < flung && flung <= thrown && thrown < landed))
    fail(\"out of order\")
  if (!bitten) fail(\"the bite cost him no health\")
  if (top < 150) fail(\"not carried up in the jaws: highest \" top)
  if (stood - at < 200) fail(\"flung from \" stood \" only to \" at)
}")
expect_same_file(${OUT}/grab1.wav ${OUT}/grab2.wav sound)
foreach(f 200 262)
  expect_same_file(${OUT}/grab1_f${f}.png ${OUT}/grab2_f${f}.png "frame ${f}")
  compare(${OUT}/grab1_f${f}.png e2e_enemies_onibi_venus_grab_f${f}.png)
endforeach()

# The hidden trap, twice alike: the hero starts 1100 from it and walks within 1000. Hidden
# (state 1), it springs up (2) and stands at its small size 1.5 s later (Alert, 4); the open
# trap, 2100 or more from him, stays idle (its one line, state 0, at the start).
foreach(run 1 2)
  run_traced(hidden${run} 100 "hero|venus" --input ${INDIR}/enemies_onibi_venus_hidden.txt
             --screenshot 45:${OUT}/hidden${run}_f45.png
             --screenshot 100:${OUT}/hidden${run}_f100.png
             -- level=w3a pos=2950,0,1420,0.868 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

trace_check(hidden1 hero "
function away(x, z) { return sqrt((x - 3800) ^ 2 + (z - 700) ^ 2) }
/^hero: / && !start { start = away(\$7, \$9) }
/^hero: / { last = away(\$7, \$9) }
/^venus: / && \$4 == 0 { idle++ }
/^venus: / && \$4 == 1 && !hid { hid = t(\$2) }
/^venus: / && \$4 == 2 && hid && !rose { rose = t(\$2) }
/^venus: / && \$4 == 4 && rose && !up { up = t(\$2) }
END {
  if (!(start > 1000 && last < 1000)) fail(\"he came from \" start \" to \" last)
  if (idle != 1) fail(\"the open trap left its idle\")
  if (!hid || !rose || !up) fail(\"hidden \" hid \" rose \" rose \" up \" up)
  if (!near(up - rose, 1.5, 0.1)) fail(\"it rose in \" up - rose \" s\")
}")
foreach(f 45 100)
  expect_same_file(${OUT}/hidden1_f${f}.png ${OUT}/hidden2_f${f}.png "frame ${f}")
  compare(${OUT}/hidden1_f${f}.png e2e_enemies_onibi_venus_hidden_f${f}.png)
endforeach()
