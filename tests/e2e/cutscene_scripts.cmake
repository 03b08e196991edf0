# Reads the demo disc's two cutscene scripts with the game's own reader, camera and actors
# ("disctool tq2") and checks what they hold and where camera and actors stand at chosen
# frames: the follow shot and its cut to the close shot, the walk along the path, the voice
# bar's subtitle and loudness track, the cleaned event text, and the baked camera file's
# records.
function(expect_tq2 name frames)
  separate_arguments(argv UNIX_COMMAND "${frames}")
  execute_process(COMMAND ${DISCTOOL} tq2 ${DISC} ${name} ${argv}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "disctool tq2 ${name} exited with ${rc}\n${out}\n${err}")
  endif()
  foreach(line ${ARGN})
    string(FIND "${out}" "${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "disctool tq2 ${name} ${frames}: no line \"${line}\" in:\n${out}\n${err}")
    endif()
  endforeach()
  message(STATUS "${out}")
endfunction()

expect_tq2(CS2a_01EN "0 89 90 100 149"
  "mem_sfx dorvin_hey.wav 10 20 id -1"
  "dynamic_sfx CS2a_01EN_music.gsb 0 150"
  "actor Dorvin script demo_walker flags 3 nodes head -1 headAnims -1 lipAnims -1"
  "  path approach stride 1.5 aim 1 keys 5 nodes 3 length 276.301"
  "  voice 90 60 \"There you are, Rusko.\" amplitudes 10 breaker"
  "  body 0 90 walk breaker"
  "  pos 0 150 approach"
  "  look 30 120 Rusko_head target Rusko"
  "camera_node Follow fov 1.0472 0.785398 planes 5 4000 keys 2 nodes 2"
  "camera_bar 90 60 Close"
  "event 100 1 Greeting breaker \"EnableSubObject 1 Z_Tail\""
  "total 150"
  "frame 0 eye 320 160 -520 target 200 60 -400 fov 1.0472"
  "  actor Dorvin body 0 pos 0 at 200 0 -400"
  "frame 89 eye 260.667 140.222 -302.444 target 101.111 60 -222 fov 0.788307 cut"
  "frame 90 eye -150 110 -250 target 20 70 -165 fov 0.698132"
  "  actor Dorvin voice 0 pos 0 look 0 at 40 0 -180"
  "  actor Rusko pos 0 at -20 0 -150")

expect_tq2(CS2a_02EN "0 19 20 45"
  "camera file records 3"
  "total 60"
  "frame 19 eye -200 120 -300 target -199.256 119.752 -299.38 fov 0.872665 cut"
  "frame 20 eye -60 120 -360 target -59.8198 119.73 -359.054 fov 0.872665"
  "frame 45 eye -20 90 -400 target -20 90 -399 fov 0.610865"
  "  actor Rusko body 0 pos 0 at -20 0 -150")
