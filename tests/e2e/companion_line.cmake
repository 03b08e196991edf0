# The companion and the camera's line, in fixed-step runs with the "trace" switch: in each of
# the levels where he used to stand between the camera and the hero, the hero walks forward
# from the level's start (edges_walk_off.txt in INDIR) with the companion following behind
# him. Whenever the companion's body comes into the line from the eye to the hero, he fades to
# the camera's see-through 0.2 within half a second (or leaves the line sooner); the trace's
# "sightline:" lines show both.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# Frame 60 of w3b: the companion faded in the line, the hero seen through him.
set(shot_w3b --screenshot 60:${OUT}/w3b_f60.png)
foreach(level w2a w2c w3a w3b w5a w5c)
  run_traced(${level} 110 "sightline" --input ${INDIR}/edges_walk_off.txt ${shot_${level}}
             -- level=${level} cutscene- trace)
  trace_check(${level} sightline [=[
/^sightline: / { last = t($2) }
/^sightline: / && $4 == "in" { n++; since = t($2); faded = 0 }
/^sightline: / && $4 == "faded" {
  if (since == "") fail("faded outside the camera's line")
  if (t($2) - since > 0.5) fail("in the camera's line from " since ", faded only at " t($2))
  if ($6 + 0 > 0.2) fail("faded to " $6 " only")
  faded = 1; nf++
}
/^sightline: / && $4 == "out" {
  if (since == "") fail("out of a line he was not in")
  if (!faded && t($2) - since > 0.5) fail("in the camera's line from " since " to " t($2) " unfaded")
  since = ""
}
END {
  if (bad) exit 1
  if (!n || !nf) fail("never faded in the camera's line: the run does not show the test")
  if (since != "" && !faded && last - since > 0.5) fail("unfaded in the camera's line since " since)
}]=])
endforeach()
compare(${OUT}/w3b_f60.png e2e_companion_line_w3b_f60.png)
