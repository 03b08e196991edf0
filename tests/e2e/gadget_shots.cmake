# The light gun and the bubble-gum gun on the demo level "w2a" (tests/e2e/gadget_shots.txt), in
# two identical fixed-step runs with the "trace" switch, cutscenes off: the beam bent by the
# mirror, the beam stopped by the wall block (its sparks), the exploding shot's explosions at
# the plain target and the gum's arc and droplets on it. The targets print a line for each
# answer ("target: kind K reply R"); the WAV holds the guns' placeholder tones; the screenshots
# match their stored pictures.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(shots${run} 250 "hero|target" --input ${INDIR}/gadget_shots.txt
             --audio-out ${OUT}/shots${run}.wav --screenshot 44:${OUT}/shots${run}_f44.png
             --screenshot 100:${OUT}/shots${run}_f100.png --screenshot 145:${OUT}/shots${run}_f145.png
             --screenshot 224:${OUT}/shots${run}_f224.png --screenshot 228:${OUT}/shots${run}_f228.png
             -- level=w2a dev cutscene- trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The beam reflected by the mirror (its hit and its collision test), the exploding shot's
# explosions reaching the plain target, and exactly one gum hit on it.
foreach(want "target: kind 0 reply 1" "target: kind 1 reply 3")
  string(FIND "${lines1}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no \"${want}\" line:\n${lines1}")
  endif()
endforeach()
string(REGEX MATCHALL "target: kind 6 reply 3" gum "${lines1}")
list(LENGTH gum gum)
if(NOT gum EQUAL 1)
  message(FATAL_ERROR "${gum} gum hits, not 1:\n${lines1}")
endif()

# The tones: 65 the beam's firing (5550 Hz), 66 its bounce off the mirror and its hit on the
# wall block (5650 Hz), 68 the exploding shot's firing (5950 Hz), 73 the gum's firing (6150 Hz)
# and 74 its hit (2850 Hz).
foreach(hz 5550 5650 5950 6150 2850)
  bursts(${OUT}/shots1.wav ${hz} times)
  if(NOT times)
    message(FATAL_ERROR "shots1.wav: no burst of ${hz} Hz")
  endif()
endforeach()

compare(${OUT}/shots1_f44.png e2e_gadget_shots_mirror_f44.png)
compare(${OUT}/shots1_f100.png e2e_gadget_shots_wall_f100.png)
compare(${OUT}/shots1_f145.png e2e_gadget_shots_explosions_f145.png)
compare(${OUT}/shots1_f224.png e2e_gadget_shots_gum_f224.png)
compare(${OUT}/shots1_f228.png e2e_gadget_shots_droplets_f228.png)
