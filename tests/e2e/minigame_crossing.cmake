# The river crossing of "w3a"'s crossing zone (tests/e2e/minigame_crossing.txt), in two
# identical fixed-step runs with the "trace" switch and the gadgets: the lanes, made at load and
# left off, start as the hero walks into the crossing's sphere (all 22 lane props) and stop as
# he walks out of it; in between the crocodiles snap and a canoe's figure, within 500 of him on
# the bank, throws its berry (its state goes 1, then back to 0). The screenshot shows the lanes
# running past the bank, the figures at their canoes' bows, and matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(crossing${run} 300 "crossing|croc|figure|hero" --input ${INDIR}/minigame_crossing.txt
             --screenshot 185:${OUT}/crossing${run}_f185.png -- level=w3a pos=7800,0,0,1.5708
             allweapons trace)
  if(NOT out MATCHES "level w3a: 118 descriptors, 210 props")
    string(REGEX MATCH "level w3a: [^\n]*" loaded "${out}")
    message(FATAL_ERROR "crossing${run}: level w3a did not load as it should: ${loaded}")
  endif()
  if(out MATCHES "Warning")
    string(REGEX MATCH "Warning[^\n]*" warned "${out}")
    message(FATAL_ERROR "crossing${run}: the crossing warned: ${warned}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()
set(lines "${lines1}")
expect_lines(crossing1 "crossing: lane props 22 off" "crossing: lane props 22 on" "croc: bite"
             "figure: state 1 health 2" "figure: state 0 health 2" "crossing: lane props 22 off")
# The lanes start once and stop once after the load's reset.
foreach(switch on off)
  string(REGEX MATCHALL "crossing: lane props 22 ${switch}" seen "${lines1}")
  list(LENGTH seen n)
  if(switch STREQUAL "on")
    set(want 1)
  else()
    set(want 2)
  endif()
  if(NOT n EQUAL want)
    message(FATAL_ERROR "crossing: the lanes switched ${switch} ${n} times, not ${want}")
  endif()
endforeach()
compare(${OUT}/crossing1_f185.png e2e_minigame_crossing_f185.png)
