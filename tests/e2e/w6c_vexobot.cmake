# The final boss in "w6c", in fixed-step runs with the "trace" switch, with the gadgets but
# without the developer's invincibility:
# - round 0 ("w6cround=0"): Vexobot waits 40 s on its perch at the upper walkway's edge, flies
#   out with its foot flames and smoke trails (picture "flight"), drops to the floor with a
#   ring explosion (picture "ring"), fires a volley of 12 force-field shots at the hero in four
#   bursts of three, its arm sweeping across him (picture "volley"), the shots bouncing off the
#   first force-field wall that stands between them, and jumps back to its perch;
# - the demo's energy-ball launcher ("w6cround=5", w6c_vexobot_balls.txt): once the hero comes
#   within its range it fires a ball at him every 3 s, each a double helix of two ribbons
#   (picture "balls"), bursting in light where it hits; two runs print the same lines.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

macro(expect_loaded name)
  if(NOT run_out MATCHES "level w6c: 69 descriptors, 206 props")
    message(FATAL_ERROR "${name}: level w6c did not load as it should:\n${run_out}")
  endif()
endmacro()

# ---- round 0: the wait, the flight, the landing, the volley and the jump back ----
run_traced(round0 @ROUND0_FRAMES@ "enemy|vexobot" --audio-out ${OUT}/round0.wav
           --screenshot @FLIGHT@:${OUT}/round0_flight.png --screenshot @RING@:${OUT}/round0_ring.png
           --screenshot @VOLLEY@:${OUT}/round0_volley.png -- level=w6c allweapons trace w6cround=0)
expect_loaded(round0)
