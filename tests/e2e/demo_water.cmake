# Asks the demo disc's water, as the engine reads it from the disc, for the pool's height at
# a point inside it and for none outside.
function(expect_water args expected)
  separate_arguments(argv UNIX_COMMAND "${args}")
  execute_process(COMMAND ${DISCTOOL} water ${DISC} demo01 ${argv}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "disctool water ${args} exited with ${rc}\n${out}\n${err}")
  endif()
  string(FIND "${out}" "${expected}" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "disctool water ${args}: expected \"${expected}\", got:\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()

expect_water("-525 5 300" "water piece 0 pool type pool height 5")
expect_water("-375 5 250" "water piece 1 pool type pool height 5")
expect_water("-775 5 300" "no water")
expect_water("-525 -5 300" "no water")
