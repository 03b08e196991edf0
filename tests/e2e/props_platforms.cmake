# The platforms in fixed-step runs with "trace" (platform lines at each change of state and at
# the raft's turns, hero lines each second and at each change of state), each started on or
# beside its platform ("pos=") under its own scripted pad (platforms_*.txt in INDIR). Each run's screenshots match their stored
# pictures (e2e_props_platforms_<run>_fF.png).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# One run from platforms_<name>.txt, its hero and platform lines to <name>_trace.txt, a
# screenshot at each frame of `shots` (<name>_fF.png) compared with the stored
# e2e_props_platforms_<name>_fF.png.
function(run_platform name frames shots)
  set(args)
  foreach(f ${shots})
    list(APPEND args --screenshot ${f}:${OUT}/${name}_f${f}.png)
  endforeach()
  run_traced(${name} ${frames} "hero|platform" --input ${INDIR}/platforms_${name}.txt
             --audio-out ${OUT}/${name}.wav ${args} ${ARGN})
  foreach(f ${shots})
    compare(${OUT}/${name}_f${f}.png e2e_props_platforms_${name}_f${f}.png)
  endforeach()
  set(lines "${lines}" PARENT_SCOPE)
  set(stats "${stats}" PARENT_SCOPE)
endfunction()

# ---- w2a ----
set(w2a level=w2a cutscene- trace dev)

# The riding crate: standing on it, he is carried round its whole loop (150 units a second)
# and back past its start, where he jumps off forward and lands on the floor.
run_platform(crate 520 "220;515" -- ${w2a} pos=150,60.1,-620)
trace_check(crate hero [=[
/^platform: / && $3 == "MovingCrate" { crate++; if ($5 != 1 || !near($14, 150, 1) || !near($16, -620, 1)) fail("the crate did not start moving at its place") }
/^hero: / && $5 != "Jumping" && $5 != "Falling" && !jumped {
  if (!near($8, 60, 3)) fail("not on the crate at " $2)
  d = ($7 - 150) * ($7 - 150) + ($9 + 620) * ($9 + 620); if (d > far) far = d
}
/^hero: / && $5 == "Jumping" && !jumped { jumped = 1; if (t($2) < 14.6 || !near($7, 150, 60) || !near($9, -620, 60)) fail("the jump was not at the end of a lap") }
END {
  if (bad) exit 1
  if (crate != 1) fail("no crate line")
  if (far < 500 * 500) fail("not carried round the loop")
  if (seq !~ /Jumping.*(Walking|Idle)$/) fail("he did not jump off and land:" seq)
  if (!jumped) fail("no jump")
}]=])

# The pool's raft: he walks onto it from the east once its wait from the level's start is over
# (a boarding line at its home), and his gust gadget's blow, held for a second, drives it along
# his matrix's Z axis: east, behind him as he faces west, carrying him. Let go, he jumps off
# north; the raft is left where he pushed it (a line), waits a second (a line as it sets off)
# and drifts back along its waypoints until it stops within 50 of its first (a last line).
run_platform(raft 240 "120;138" -- ${w2a} pos=-440,0.1,380)
trace_check(raft hero [=[
/^platform: / && $3 == "RAFT_POOL" && $12 == 1 { if (n++ || !near($14, -540, 1) || !near($16, 380, 1)) fail("not boarded once at its home") }
/^platform: / && $3 == "RAFT_POOL" && $12 == 0 && n { lines++; at[lines] = t($2); x[lines] = $14; z[lines] = $16 }
/^hero: / && $5 == "GustBuster" { if (!gx) gx = $7; if (!near($9, 383, 10)) fail("not carried east at " $2) }
/^hero: / && $5 != "GustBuster" && gx && !ex { ex = $7; if (!near($9, 383, 10) || $8 < 1) fail("not on the raft after the blow") }
END {
  if (bad) exit 1
  if (seq !~ /GustBuster Idle Jumping (Walking )?Idle$/) fail("states out of order:" seq)
  if (ex - gx < 50) fail("the blow did not drive the raft east")
  if (lines != 3) fail(lines " raft lines after the boarding, not 3")
  if (x[1] < -440 || !near(x[1], x[2], 1) || !near(z[1], z[2], 1)) fail("not left east of its home to wait")
  if (!near(at[2] - at[1], 1, 0.1)) fail("it waited " at[2] - at[1] " s, not 1")
  if ((x[3] + 540) ^ 2 + (z[3] - 380) ^ 2 > 2500) fail("it stopped at " x[3] " " z[3] ", not home")
}]=])
