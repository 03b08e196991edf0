# Asks the demo disc's collision geometry, as the engine reads it from the disc, where a ray
# straight down meets the floor and where one meets the ramp.
function(expect_hit args expected)
  separate_arguments(argv UNIX_COMMAND "${args}")
  execute_process(COMMAND ${DISCTOOL} ray ${DISC} demo_allb.cgr ${argv}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "disctool ray ${args} exited with ${rc}\n${out}\n${err}")
  endif()
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "disctool ray ${args}: expected \"${expected}\", got:\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()

expect_hit("100 500 -500 100 -500 -500" "hit point 100 0 -500 normal 0 1 0 flags 0x00000001 t 0.5")
expect_hit("-700 40 650 -700 -40 650" "hit point -700 0 650 normal 0 1 0 flags 0x00000001")
expect_hit("50 500 300 50 -500 300" "hit point 50 100 300 normal 0 0.948683 -0.316228 flags 0x00000004")
