# End-to-end runs of the well and bridge zone of "w3a" (west of the enemies' arenas, its own
# ground), under the development switch (nothing hurts the hero here) and the trace:
# - the well: twelve magnet shots ("Wheel_01" three times, "Wheel_03" four, "Wheel_04" three,
#   "Wheel_05" twice) turn the five pipes home one by one; the water runs on down the chain as
#   far as the pipes stand right, spilling at the first wrong one; once all five are home the
#   puzzle is solved, the well waits, opens (its lid's sound, 4400 Hz, 415) and lifts its prize,
#   and the hero's walk into the trigger sets the raft going with the prize on it; it brings the
#   prize to him (the camera turned onto the well as it comes out), he takes it, and the trigger
#   further north shuts the lid. The raft runs once.
# - the bridge, twice alike: "lever_01", "lever_02" and "lever_04" once each lay the five
#   sections flat and straight; the levers' lights turn green.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(kinds "well|bridge|platform|pickup")
macro(zone_run name frames input)
  run_traced(${name} ${frames} "${kinds}" --input ${INDIR}/${input} --audio-out ${OUT}/${name}.wav
             ${ARGN})
  if(NOT run_out MATCHES "level w3a: 119 descriptors, 211 props")
    string(REGEX MATCH "level w3a: [^\n]*" loaded "${run_out}")
    message(FATAL_ERROR "${name}: level w3a did not load as it should: ${loaded}")
  endif()
  if(run_out MATCHES "Warning")
    string(REGEX MATCH "Warning[^\n]*" warned "${run_out}")
    message(FATAL_ERROR "${name}: the zone warned: ${warned}")
  endif()
endmacro()

# ---- the well ----
zone_run(well 1000 props_wellbridge_well.txt --screenshot 300:${OUT}/well_f300.png
         --screenshot 745:${OUT}/well_f745.png --screenshot 890:${OUT}/well_f890.png
         -- level=w3a pos=-7000,0,-600 dev trace)
# Each wheel's pipes come home in the order of the shots; the water reaches the long pipe after
# the first two, then the third, fourth and fifth pipes as they come home.
expect_lines(well "well: pipe 0 pos 2 flowing 0" "well: pipe 0 pos 2 flowing 1"
             "well: pipe 1 pos 2 flowing 1" "well: long pipe 1046 flowing 1"
             "well: pipe 2 pos 2 flowing 0" "well: pipe 2 pos 2 flowing 1"
             "well: pipe 4 pos 2 flowing 0" "well: pipe 3 pos 2 flowing 0" "well: solved"
             "well: state 1" "well: state 2" "well: state 3"
             "platform: t=27.82 WellRaft state 1 path 0 t=0.000 wp 0 riders 1"
             "pickup: t=30.82 WellPrize collected at -6338.3 31.7 -625.8"
             "platform: t=30.86 WellRaft state 0 path 0 t=0.001 wp 0 riders 1 at -6338 12 -626"
             "well: lid shut")
foreach(once "well: solved" "WellRaft state 1" "well: lid shut")
  string(REGEX MATCHALL "${once}" seen "${lines}")
  list(LENGTH seen n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "well: \"${once}\" ${n} times")
  endif()
endforeach()
# The lid opens once, with its sound.
expect_bursts(${OUT}/well.wav 4400 1 lid)
# Frame 300: the first two pipes home, their water running on and the long pipe spilling at the
# third; frame 745: solved, the wheels' lights green and the water running down every pipe;
# frame 890: the camera turned onto the well, the raft carrying the prize out over its lid.
compare(${OUT}/well_f300.png e2e_props_wellbridge_well_f300.png)
compare(${OUT}/well_f745.png e2e_props_wellbridge_well_f745.png)
compare(${OUT}/well_f890.png e2e_props_wellbridge_well_f890.png)

# ---- the bridge, twice ----
foreach(run 1 2)
  zone_run(bridge${run} 400 props_wellbridge_bridge.txt --screenshot 100:${OUT}/bridge${run}_f100.png
           --screenshot 395:${OUT}/bridge${run}_f395.png -- level=w3a pos=-7000,0,600 dev trace)
  keep_run(${run})
endforeach()
expect_same_runs()
set(lines "${lines1}")
expect_lines(bridge1 "bridge: section 0 pitch 1 yaw 0" "bridge: section 2 pitch 0 yaw 0"
             "bridge: section 0 pitch 0 yaw 0" "bridge: section 1 pitch 0 yaw 0"
             "bridge: section 4 pitch 0 yaw 0" "bridge: section 3 pitch 0 yaw 0" "bridge: solved")
string(REGEX MATCHALL "bridge: solved" solves "${lines1}")
list(LENGTH solves n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "bridge: solved ${n} times")
endif()
# Frame 100: the levers' lights red before the first shot; frame 395: solved, the hero under
# the flat sections and their jets' flames.
compare(${OUT}/bridge1_f100.png e2e_props_wellbridge_bridge_f100.png)
compare(${OUT}/bridge1_f395.png e2e_props_wellbridge_bridge_f395.png)
