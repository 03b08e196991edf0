# Prompts name the device in use: the same scripted road through the front end, once from a
# pad and once typed on the keyboard ("keyboard" on each line). The notice asks for the pad's A
# glyph, or for the key the keyboard gives for it ("[Space]"); the controls page (Options,
# Controls, Configuration) lists beside each action its pad button and its key with either.
# A pressed on the keyboard at the notice leaves it for the language screen.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(road "0\n300 start\n303\n340 down\n343\n346 down\n349\n352 a\n355\n370 down\n373\n376 down\n379\n382 a\n385\n400 a\n403\n")
foreach(device pad keyboard)
  if(device STREQUAL "keyboard")
    string(REGEX REPLACE "\n" " keyboard\n" script "${road}")
  else()
    set(script "${road}")
  endif()
  file(WRITE ${OUT}/${device}.txt "${script}")
  run_dorvin(${device} 440 --input ${OUT}/${device}.txt --screenshot 100:${OUT}/${device}_notice.png
             --screenshot 439:${OUT}/${device}_controls.png)
  if(NOT run_screens MATCHES "Scr_ControlOptions;Scr_ControlConfig$")
    message(FATAL_ERROR "${device}: the controls page was not reached: ${run_screens}\n${run_out}")
  endif()
  compare(${OUT}/${device}_notice.png e2e_prompt_keys_notice_${device}.png)
  compare(${OUT}/${device}_controls.png e2e_prompt_keys_controls_${device}.png)
endforeach()

file(WRITE ${OUT}/press.txt "0 keyboard\n60 keyboard a\n63 keyboard\n")
run_dorvin(press 90 --input ${OUT}/press.txt)
if(NOT run_screens MATCHES "^Scr_Copyright;Scr_Language")
  message(FATAL_ERROR "press: A from the keyboard did not leave the notice: ${run_screens}\n${run_out}")
endif()
