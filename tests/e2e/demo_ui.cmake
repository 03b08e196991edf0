# Prints the demo disc's level loading layout as a UI system with the game's types loads it,
# and compares the tree with the expected lines.
execute_process(COMMAND ${DISCTOOL} ui ${DISC} LevelLoading.ui
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "disctool ui exited with ${rc}\n${out}\n${err}")
endif()
set(expected [=[
UISystem
  LoadingScreen Scr_LoadLevel
    UIImage Img_Background
      size 640 x 512
      texture Loading_1a
    UIImage Img_Level
      position 320 200 0
      size 384 x 192
      alignment 5
      texture Loading_1a
    UIText Txt_LevelName
      position 320 60 0
      scale 1.5
      size 560 x 48
      alignment 5
      font Font_FrontEnd
      text "w2a"
      stringId 730
    SliderBarImage Bar_Progress
      position 120 388 0
      size 400 x 16
      alignment 4
      colour 1 0.8 0.2 1
    UIText Txt_Loading
      position -40 -40 0
      size 240 x 32
      alignment 10
      screenAlignment 10
      colour 0.9 0.9 1 1
      font Font_FrontEnd
      stringId 161
]=])
string(REGEX REPLACE "^\n" "" expected "${expected}")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "disctool ui LevelLoading.ui printed:\n${out}\nexpected:\n${expected}\n${err}")
endif()
message(STATUS "${out}")
