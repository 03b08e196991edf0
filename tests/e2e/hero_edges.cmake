# The hero where a floor or the water ends, in fixed-step runs with the "trace" switch, each started with
# "pos=" and a heading:
# - the crate: in the gym's crate lesson, a standing jump at the 60-high crate from against its
#   ledge (edges_crate.txt in INDIR): he grabs the lid's ledge and pulls himself up at once (the
#   stick held forward) onto the lid, whose far edge the pull-up's last step may take him over;
#   he stands on the lid or on the floor at the end, never left hanging with his feet in the
#   floor;
# - the edge: forward held off the props zone's east edge (x 6000, edges_walk_off.txt): he falls
#   until 1000 below the zone's lowest floor (the pool's bed, 150 down), dies (one life less)
#   and restarts at the level's start;
# - out of the level: put down far beyond every floor of "w6a", where no volume lies, he falls
#   until 1000 below the zones' lowest floor, dies and restarts at the level's start;
# - the submarine ("w5b", edges_sub.txt): driven nose up towards the surface and on, it and its
#   camera stay under the water (the surface at 0) all the way.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# ---- the crate ----
run_traced(crate 300 "hero|tutorial" --input ${INDIR}/edges_crate.txt
           -- level=w1a trace pos=-750,0,-572,3.14159)
trace_check(crate hero [=[
/^hero: / && $5 == "ShimmyPullUp" { pulled = 1 }
/^hero: / && $5 == "Shimmy" && $8 < 0.0 { fail("hanging with his feet in the floor") }
/^hero: / && pulled && $5 == "Idle" && near($8, 60.1, 0.5) { lid = 1 }
/^hero: / { state = $5; y = $8 }
END {
  if (bad) exit 1
  if (!pulled || !lid) fail("not pulled up onto the crate's lid")
  if (state != "Idle" || !(near(y, 60.1, 0.5) || near(y, 0.1, 0.5))) fail("not standing at the end")
}]=])
expect_lines(crate "tutorial: state JumpCrate" "tutorial: state JumpCrateComplete")

# ---- the edge ----
run_traced(edge 120 "hero" --input ${INDIR}/edges_walk_off.txt
           -- level=w3b cutscene- trace pos=5700,0,-2500,1.5708)
trace_check(edge hero [=[
/^hero: / && $5 == "Falling" && $7 > 6000 { off = 1 }
/^hero: / && $5 == "DieWait" { died = 1; if ($8 > -1150) fail("died less than 1000 below the pool's bed") }
/^hero: / && died && $5 == "Idle" && !back { back = 1; x = $7; z = $9; lives = $13 }
END {
  if (bad) exit 1
  if (!off || !died) fail("no fall off the edge that ended")
  if (seq !~ /Walking Falling (Die )?DieWait Idle/) fail("states out of order:" seq)
  if (!back || !near(x, 0, 1) || !near(z, 800, 1) || lives != 4) fail("no restart at the start")
}]=])

# ---- out of the level ----
run_traced(out 120 "hero" -- level=w6a cutscene- trace pos=20000,0,20000)
trace_check(out hero [=[
/^hero: / && $5 == "Die" { died = 1; if ($8 > -1800 || $8 < -1900) fail("not 1000 below the lowest floor") }
/^hero: / { state = $5; x = $7; z = $9; lives = $13 }
END {
  if (bad) exit 1
  if (!died) fail("the fall did not end")
  if (state != "Idle" || !near(x, 500, 1) || !near(z, 650, 1) || lives != 4)
    fail("no restart at the start")
}]=])

# ---- the submarine under the surface ----
run_traced(sub 220 "hero|camera" --input ${INDIR}/edges_sub.txt -- level=w5b cutscene- trace)
trace_check(sub hero [=[
/^hero: / { n++; if ($8 >= 0) fail("the submarine above the surface") }
/^camera: / { if ($6 >= 0) fail("the camera above the surface") }
/^hero: / && $8 > -300 { rose = 1 }
END { if (bad) exit 1; if (!rose || n < 5) fail("the submarine did not rise to the surface") }]=])
