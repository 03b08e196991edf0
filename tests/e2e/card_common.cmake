# What the card runs share: the card folder of the test's own (OUT/card, its first slot's file
# in slot0), a run with a scripted pad on it, and a check of one of a run's results.
file(MAKE_DIRECTORY ${OUT})
set(card ${OUT}/card)
set(slot0 ${card}/00-DRVE-Data0.gci)
# An empty card: disctool card lists no folder that is not there.
file(MAKE_DIRECTORY ${card})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The run NAME of FRAMES frames with the pad script SCRIPT, the launcher's switches after it.
function(run name frames script)
  file(WRITE ${OUT}/${name}.txt "${script}")
  e2e_run(${name} ${frames} ${card} ${OUT}/host --input ${OUT}/${name}.txt ${ARGN})
  e2e_pass_up()
endfunction()

# The run NAME's result held in the variable WHAT matches PATTERN.
function(expect name what pattern)
  if(NOT "${${what}}" MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: ${what} do not match ${pattern}:\n${${what}}\n${run_out}")
  endif()
endfunction()
