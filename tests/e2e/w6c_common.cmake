# What the final level's runs share: the level's load line, the same in every run of "w6c".
macro(expect_loaded name)
  if(NOT run_out MATCHES "level w6c: 69 descriptors, 206 props")
    message(FATAL_ERROR "${name}: level w6c did not load as it should:\n${run_out}")
  endif()
endmacro()
