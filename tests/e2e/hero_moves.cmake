# The hero's moves on the demo level "w2a"'s pieces, in fixed-step runs with the "trace" switch,
# each started beside its piece ("pos=") under its own scripted pad (moves_*.txt in INDIR), whose
# C-stick first turns the camera round to the line from the level's camera start through him:
# - the ladder, twice: he walks onto it, climbs it, pulls himself over the top (700 up) and
#   walks off its far side; the fall costs one point of health (3 to 2); the two runs print the
#   same hero and camera lines and statistics;
# - the ledge: a jump into it, hanging (76 below its top), moving along it, the pull-up onto
#   the block (120 up);
# - the block: held by its handle, pushed more than 100 away, then pulled back past his start;
# - the rope: a jump onto it, swinging, a jump off and the landing;
# - the moving crate: standing on it, he is carried more than 300 along its loop at its height;
# - the hurting patch: crossing it costs one point of health and no life;
# - the lava patch: he dies there (one life less) and restarts at his start with the camera
#   near its point behind him;
# - the pit: he falls in, the camera locks and he restarts at his start, one life less;
# - the teleporter: once the ball's relay has activated it, stepping in puts him at its point.
# Each run's screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# One run from the input script moves_<input>.txt with a screenshot at frame `shot`; its hero
# and camera lines go to <name>_trace.txt.
function(run_moves name input frames shot)
  run_traced(${name} ${frames} "hero|camera" --input ${INDIR}/moves_${input}.txt
             --screenshot ${shot}:${OUT}/${name}_f${shot}.png ${ARGN})
  set(lines "${lines}" PARENT_SCOPE)
  set(stats "${stats}" PARENT_SCOPE)
  set(have_pictures ${have_pictures} PARENT_SCOPE)
endfunction()

# The checks of a run: an awk program over its trace (see trace_check); "seq" holds the
# hero's states.
function(check name program)
  trace_check(${name} hero "${program}")
endfunction()

set(switches level=w2a cutscene- trace)

# ---- the ladder, twice ----
foreach(run 1 2)
  run_moves(ladder${run} ladder 432 212 -- ${switches} pos=-450,0,-400)
  keep_run(${run})
endforeach()
expect_same_runs()
check(ladder1 [=[
/^hero: / && $5 == "Climbing" && $8 > 300 { climbed = 1; if (!near($7, -575, 1)) fail("not on the ladder") }
/^hero: / && $5 == "Idle" && seq ~ /ClimbingPullUp Idle$/ && !top {
  top = 1
  if (!near($8, 700, 3) || $7 <= -700 || $7 >= -600) fail("not on the pillar's top")
}
/^hero: / && !fell && $11 != 3 { fail("hurt before the fall") }
/^hero: / && $5 == "Falling" { fell = 1 }
/^hero: / { health = $11; y = $8 }
END {
  if (bad) exit 1
  if (seq !~ /Walking WalkToClimb Climbing ClimbingPullUp Idle Walking Falling Walking/)
    fail("states out of order:" seq)
  if (!climbed || !top) fail("no climb over the top")
  if (health != 2 || !near(y, 0, 1)) fail("no fall damage on the floor")
}]=])
compare(${OUT}/ladder1_f212.png e2e_hero_moves_ladder_f212.png)

# ---- the ledge ----
run_moves(ledge ledge 116 76 -- ${switches} pos=-600,0,-700)
check(ledge [=[
/^hero: / && $5 == "Shimmy" { n++; if (n > 1 && !near($8, 44, 1)) fail("not hanging at 44"); if (n == 2) z0 = $9 }
/^hero: / && $5 == "ShimmyPullUp" && !z1 { z1 = $9 }
/^hero: / { last_state = $5; y = $8; x = $7 }
END {
  if (bad) exit 1
  if (seq !~ /Walking Jumping Shimmy ShimmyPullUp Idle/) fail("states out of order:" seq)
  if (!(z1 - z0 > 10)) fail("he did not move along the ledge")
  if (!near(y, 120, 4) || x > -830) fail("not on the block")
}]=])
compare(${OUT}/ledge_f76.png e2e_hero_moves_ledge_f76.png)

# ---- the block ----
run_moves(push push 202 82 -- ${switches} pos=600,0,-700)
check(push [=[
/^hero: / && $5 == "PushPull" { if ($7 > far) far = $7; if (far > 0 && $7 < far - 100) back = 1 }
/^hero: / { last_state = $5 }
END {
  if (bad) exit 1
  if (seq !~ /Walking PushPull Idle$/) fail("states out of order:" seq)
  if (far < 820) fail("the block was not pushed")
  if (!back) fail("the block was not pulled back")
}]=])
compare(${OUT}/push_f82.png e2e_hero_moves_push_f82.png)

# ---- the moving crate ----
run_moves(crate idle 200 120 -- ${switches} pos=150,62,-620)
check(crate [=[
/^hero: / { n++; if ($5 != "Idle" || !near($8, 60.1, 0.5)) fail("not standing on the crate")
  if (n == 1) { x0 = $7; z0 = $9 } ; d = ($7 - x0) ^ 2 + ($9 - z0) ^ 2 }
END { if (bad) exit 1; if (d < 300 ^ 2) fail("not carried") }]=])
compare(${OUT}/crate_f120.png e2e_hero_moves_crate_f120.png)

# ---- the hurting patch ----
run_moves(hurt hurt 105 55 -- ${switches} pos=540,0,-496)
check(hurt [=[
/^hero: / { if (!h0) h0 = $11; h = $11; if ($13 != 5) fail("a life lost") }
END { if (bad) exit 1; if (h0 != 3 || h != 2) fail("not hurt once") }]=])
compare(${OUT}/hurt_f55.png e2e_hero_moves_hurt_f55.png)

# ---- the lava ----
run_moves(lava lava 213 58 -- ${switches} pos=720,0,-280)
check(lava [=[
/^hero: / && $5 == "Die" && !died { died = 1; if ($13 != 4) fail("no life lost") }
/^hero: / && died && $5 == "Idle" && !back { back = 1
  if ($7 != "0.0" || $9 != "-450.0") fail("not restarted at his start") }
/^camera: / && back && !seen { seen = 1
  if (!near($5, 0, 1) || $7 > -700 || $7 < -830) fail("the camera is not behind him at its point") }
END {
  if (bad) exit 1
  if (seq !~ /Walking Die DieWait Idle/) fail("states out of order:" seq)
  if (!seen) fail("no camera line after the restart")
}]=])
compare(${OUT}/lava_f58.png e2e_hero_moves_lava_f58.png)

# ---- the pit ----
run_moves(pit pit 157 62 -- ${switches} pos=600,0,-25)
check(pit [=[
/^hero: / && $5 == "Falling" { falling = 1 }
/^camera: / && falling && $3 == "State_Locked" { locked = 1 }
/^hero: / && $5 == "Idle" && seq ~ /DieWait Idle$/ { back = 1
  if ($7 != "0.0" || $9 != "-450.0" || $13 != 4) fail("not restarted at his start, one life less") }
END {
  if (bad) exit 1
  if (seq !~ /Walking Falling DieWait Idle/) fail("states out of order:" seq)
  if (!locked) fail("the camera did not lock")
  if (!back) fail("no restart")
}]=])
compare(${OUT}/pit_f62.png e2e_hero_moves_pit_f62.png)

# ---- the rope ----
run_moves(rope rope 150 60 -- ${switches} pos=650,0,-845)
check(rope [=[
/^hero: / && $5 == "Swing" { swung = 1; if (!near($7, 850, 40) || !near($9, -880, 40)) fail("not on the rope") }
/^hero: / { y = $8; state = $5 }
END {
  if (bad) exit 1
  if (seq !~ /Walking Jumping Swing Jumping Walking Idle/) fail("states out of order:" seq)
  if (!swung || !near(y, 0, 1)) fail("no swing and landing")
}]=])
compare(${OUT}/rope_f60.png e2e_hero_moves_rope_f60.png)

# ---- the teleporter ----
# The ball's relay activates it a few seconds in; he sets off at frame 250.
run_moves(teleport teleport 300 260 -- ${switches} pos=220,0,-440)
check(teleport [=[
/^hero: / && $5 == "Walking" && !sent { if ($7 == "0.0" && $9 == "-600.0") sent = 1 }
/^camera: / && sent && !seen { seen = 1
  if (!near($5, 0, 1) || $7 < -400 || $7 > -250) fail("the camera is not at the teleporter's point") }
END {
  if (bad) exit 1
  if (!sent) fail("not sent to the teleporter's point")
  if (!seen) fail("no camera line after the teleport")
}]=])
compare(${OUT}/teleport_f260.png e2e_hero_moves_teleport_f260.png)
