# The hero played through the demo level "w2a" under the scripted pad of walk.txt, in
# fixed-step runs with the "trace" switch:
# - without cutscenes, twice: his states come in the walk's order; the first two walks head
#   along the printed camera yaw (the second after the camera was turned a quarter); he falls
#   off the platform's end (y about 200, z beyond 880) and walks on at y about 0 beyond z 900
#   with no damage; the jump on the spot lasts the 0.51 s of a 560 take-off (about 71 high)
#   and lands where it started; past the dust patch the jump into the low beam comes down
#   sooner (its height peaked under the beam); the jump onto the bounce pad with the air trick
#   goes over 100 high and ends on the slippery slope, down which he then slides; every camera
#   line looks at him (its look point trailing him by at most 150, or 200 while a volume's
#   camera eases it); while he walks up the ramp a camera line reads "State_Override" with
#   its eye west of the ramp, on the ramp volume's rail, and after a volume the camera goes
#   back to "State_Chase"; the two runs print the same hero and camera lines and statistics,
#   and two screenshots match their stored pictures;
# - with cutscenes (only "level=w2a trace", what scripts/run.sh passes): he walks under the
#   script before the ball's cutscene takes him out of play and again after it.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# ---- the walk, twice ----
foreach(run 1 2)
  run_dorvin(walk${run} 420 --input ${INPUT} --screenshot 200:${OUT}/walk${run}_f200.png
             --screenshot 312:${OUT}/walk${run}_f312.png -- level=w2a cutscene- trace)
  string(REGEX MATCH "frames=420 updates=420 time=[0-9.]+ heap_peak=[0-9]+" stats${run} "${out}")
  string(REGEX MATCHALL "(hero|camera): [^\n]*" lines${run} "${out}")
  if(NOT stats${run} OR NOT lines${run})
    message(FATAL_ERROR "walk run ${run}: no statistics or trace lines:\n${out}")
  endif()
endforeach()
expect_same_runs()
list(JOIN lines1 "\n" trace)
file(WRITE ${OUT}/walk_trace.txt "${trace}\n")

# The checks, over the trace lines in order. Hero lines: "hero: t=T state N NAME at X Y Z health
# H lives L"; camera lines: "camera: t=T STATE eye X Y Z look X Y Z yaw A".
execute_process(COMMAND awk [=[
function fail(m) { print m; bad = 1; exit 1 }
function abs(v) { return v < 0 ? -v : v }
function heading(x0, z0, x1, z1, yaw,   dx, dz, d) {
  dx = x1 - x0; dz = z1 - z0; d = sqrt(dx * dx + dz * dz)
  if (d < 100) fail("a walk of only " d " units")
  # The camera's yaw looks along (sin yaw, 0, -cos yaw).
  return abs(dx / d - sin(yaw)) < 0.1 && abs(dz / d + cos(yaw)) < 0.1
}
/^camera: / {
  t = substr($2, 3); state = $3; yaw = $13
  # The chase's look point trails a running hero by about a quarter of a second; a volume's
  # camera eases its look point with the volume's smoothing, a little further behind.
  reach = state == "State_Override" ? 200 : 150
  if (t in heroX && (abs($9 - heroX[t]) > reach || abs($11 - heroZ[t]) > reach))
    fail("the camera does not look at the hero at t=" t ": " $0)
  # The ramp's volume (x -200 to 200, z 0 to 600) puts the eye on its rail west of the ramp.
  if (state == "State_Override" && $9 > -200 && $9 < 200 && $11 > 0 && $11 < 600 && $5 < -200)
    onRail++
  if (lastState == "State_Override" && state != "State_Override" && state != "State_Chase")
    fail("the camera did not go back to the chase after a volume: " $0)
  lastState = state
  looked++
  next
}
/^hero: / {
  t = substr($2, 3); name = $5; x = $7; y = $8; z = $9
  heroX[t] = x; heroZ[t] = z
  if ($11 != 3) fail("he lost health: " $0)
  if (name != last) { seq = seq " " name; last = name; n++; S[n] = name; T[n] = t; X[n] = x; Y[n] = y; Z[n] = z; yawAt[n] = yaw }
  if (name == "Jumping" && y > top[n]) top[n] = y
  next
}
END {
  if (bad) exit 1
  want = " Idle Walking Idle Walking Idle Walking Falling Walking Idle Jumping Walking Idle Walking Jumping Walking Jumping Walking Idle"
  if (seq != want) fail("states out of order:" seq)
  # 1. Forward from the start along the camera's yaw; 2. along the turned camera's yaw.
  if (!heading(X[2], Z[2], X[3], Z[3], yawAt[3])) fail("the first walk is not along the camera's yaw")
  if (!heading(X[4], Z[4], X[5], Z[5], yawAt[5])) fail("the second walk is not along the turned camera's yaw")
  if (abs(yawAt[5] - yawAt[3]) < 1.2) fail("the camera was not turned between the walks")
  # 3. Off the platform's end, and on at floor level beyond it.
  if (Y[7] < 190 || Z[7] < 880) fail("the fall did not start at the platform's end: " Y[7] " " Z[7])
  if (abs(Y[8]) > 2 || Z[8] < 900) fail("he did not land beyond the platform: " Y[8] " " Z[8])
  # 4. The jump on the spot: 2 x 560 / 2200 = 0.51 s in the air, back where it started.
  air = T[11] - T[10]
  if (air < 0.45 || air > 0.62) fail("the jump on the spot lasted " air " s")
  if (abs(X[11] - X[10]) > 1 || abs(Z[11] - Z[10]) > 1) fail("the jump on the spot moved him")
  # 5. Past the dust patch (x 290 to 410) the jump into the beam (x 440 to 470) comes down
  # sooner than a full jump; the jump onto the pad bounces him over 100 high and ends on the
  # slope (x beyond 860), down which he slides.
  if (X[13] > 290 || X[14] < 340 || X[14] > 440) fail("the beam jump did not start past the dust patch: " X[13] " " X[14])
  if (T[15] - T[14] > 0.42) fail("the jump into the beam lasted " T[15] - T[14] " s")
  if (top[16] < 100) fail("no bounce off the pad: his top line is " top[16])
  if (T[17] - T[16] < 0.9) fail("the pad's jump was too short for a bounce: " T[17] - T[16] " s")
  if (X[17] < 880 || Y[17] < 20) fail("he did not land on the slope: " X[17] " " Y[17])
  if (X[18] > X[17] - 50 || Y[18] > 2) fail("he did not slide down the slope: " X[18] " " Y[18])
  if (looked < 10) fail("too few camera lines")
  if (!onRail) fail("no camera line on the ramp's rail while he walked up the ramp")
  if (lastState != "State_Chase") fail("the walk did not end with the chase camera: " lastState)
  print "walk checked:" seq
}
]=] ${OUT}/walk_trace.txt RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${o}${e}\n${trace}")
endif()
message(STATUS "${o}")
if(have_pictures)
  compare(${OUT}/walk1_f200.png e2e_hero_walk_platform_f200.png)
  compare(${OUT}/walk1_f312.png e2e_hero_walk_bounce_f312.png)
endif()

# ---- cutscenes on: walking before the ball's cutscene and after it ----
run_dorvin(cutscenes 420 --input ${INPUT} -- level=w2a trace)
string(REGEX MATCHALL "hero: t=[0-9.]+ state [0-9]+ [A-Za-z]+ at [^\n]*" lines "${out}")
set(before 0)
set(after 0)
set(previous -1)
set(gap OFF)
foreach(line IN LISTS lines)
  string(REGEX MATCH "t=([0-9.]+) state [0-9]+ ([A-Za-z]+)" m "${line}")
  set(t ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  execute_process(COMMAND awk "BEGIN { print (${t} - (${previous}) > 3.0) }"
                  OUTPUT_VARIABLE long OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(long STREQUAL "1" AND NOT previous EQUAL -1)
    set(gap ON)
  endif()
  if(name STREQUAL "Walking")
    if(gap)
      math(EXPR after "${after} + 1")
    else()
      math(EXPR before "${before} + 1")
    endif()
  endif()
  set(previous ${t})
endforeach()
if(NOT gap OR before LESS 1 OR after LESS 1)
  list(JOIN lines "\n" joined)
  message(FATAL_ERROR "not walking before and after the cutscene (${before}, ${after}):\n${joined}")
endif()
message(STATUS "${stats1}")
