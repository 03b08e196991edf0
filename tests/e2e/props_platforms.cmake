# The platforms in fixed-step runs with "trace" (platform lines at each change of state, hero
# lines each second and at each change of state), each started on its platform ("pos=") under
# its own scripted pad (platforms_*.txt in INDIR). Each run's screenshots match their stored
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
