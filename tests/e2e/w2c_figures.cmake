# The action figures of "w2c", in two identical fixed-step runs with the "trace" switch and the
# gadgets without the development switch's invincibility: the hero stands at his start while
# the four figures in front of him notice him and run at him; three leap on and cling, one on
# each of his spots (0 hair, 1 chest, 2 calf), and the fourth, finding every spot taken, jumps
# at him instead: its strike hurts him, which flings all three off.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(figures${run} 180 "hero|enemy|zorvan" -- level=w2c allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w2c: 38 descriptors, 43 props")
    message(FATAL_ERROR "level w2c did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()

# Three figures cling, each on a spot of its own, then all three are flung; the hero's health
# falls from 3 to 2.
set(clung "")
foreach(spot 0 1 2)
  string(REGEX MATCHALL "zorvan: ZorVan\\.[0-9]+ cling ${spot}" c "${lines1}")
  list(LENGTH c n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "spot ${spot}: ${n} cling lines:\n${lines1}")
  endif()
  string(REGEX REPLACE ".*ZorVan\\.([0-9]+).*" "\\1" who "${c}")
  list(APPEND clung ${who})
endforeach()
list(REMOVE_DUPLICATES clung)
list(LENGTH clung figures)
if(NOT figures EQUAL 3)
  message(FATAL_ERROR "the three spots were not taken by three figures: ${clung}")
endif()
foreach(who ${clung})
  if(NOT lines1 MATCHES "zorvan: ZorVan\\.${who} fling")
    message(FATAL_ERROR "figure ${who} was not flung:\n${lines1}")
  endif()
endforeach()
if(NOT lines1 MATCHES "hero: [^\n]* health 2 ")
  message(FATAL_ERROR "the hero was not hurt:\n${lines1}")
endif()
