# What the final level's runs share: the level's load line, the same in every run of "w6c".
macro(expect_loaded name)
  if(NOT run_out MATCHES "level w6c: 72 descriptors, 209 props")
    message(FATAL_ERROR "${name}: level w6c did not load as it should:\n${run_out}")
  endif()
endmacro()

# expect_flicker(a b what): two screenshots of a wall flickering out, a flicker step apart, must
# differ. Skipped after a run without OpenGL and while pictures are being stored (the checker
# would store one over the other).
function(expect_flicker a b what)
  if(NOT have_pictures OR "$ENV{DORVIN_UPDATE_PICTURES}")
    return()
  endif()
  execute_process(COMMAND ${CHECK} ${a} compare ${b} RESULT_VARIABLE same OUTPUT_QUIET ERROR_QUIET)
  if(same EQUAL 0)
    message(FATAL_ERROR "${what} did not flicker between ${a} and ${b}")
  endif()
endfunction()
