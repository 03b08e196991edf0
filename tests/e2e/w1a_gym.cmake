# The gym of level "w1a" in fixed-step runs, the hero put down east of it (pos=-300,0,-600),
# facing it once the C-stick has turned the camera round:
#  - lessons (run twice): the level's opening scene, the welcome, then the camera lesson, passed
#    by holding the C-stick over it (the chime, event 373 at 12000 Hz, once); the crate lesson
#    is left alone, so it times out after its 8 s and starts again with its scene, twice. Frames
#    300 (the crate glowing) and 1100 match their stored pictures; both runs print the same
#    lines and statistics and write the same WAV.
#  - passed (w1a_gym_lessons.txt in INDIR, once): every lesson passed at its first try, in
#    order: the camera, the crate, the ladder, the shimmy along the block's ledge, the pull-up
#    (onto the block, where the hero takes the light fitting), the tool's scene and the drink
#    can; then the last scene, the door opening and the batteries growing in. Each state is
#    entered once (no lesson timed out), the door opens only after the lessons, and the WAV
#    holds one chime per test passed (six). Frames 584 (hanging from the ledge, the light
#    fitting growing in above) and 915 (the door open, the batteries along the south wall)
#    match their stored pictures.
#  - handover (tutorial-): no lesson runs: the hand-over at once (the tutorial idle), the gym's
#    door opens and the ten batteries grow in along the south wall (frame 190); no chime.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(kinds "tutorial|gate|level w1a")
set(tone 12000)

# The C-stick turns the view round to the gym, then again over the camera lesson.
set(input ${OUT}/lessons.txt)
file(WRITE ${input} "0\n2 cstick=127,0\n30\n150 cstick=127,0\n400\n")
foreach(run 1 2)
  run_traced(lessons${run} 1500 "${kinds}" --input ${input} --audio-out ${OUT}/lessons${run}.wav
             --screenshot 300:${OUT}/lessons${run}_f300.png
             --screenshot 1100:${OUT}/lessons${run}_f1100.png
             -- level=w1a trace pos=-300,0,-600)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_lines(lessons "gate: GymDoor state 2" "tutorial: state Intro" "tutorial: state Camera"
             "tutorial: state JumpCrate" "tutorial: state JumpCrate" "tutorial: state JumpCrate")
foreach(skipped ClimbTop Idle)
  if(lines MATCHES "tutorial: state ${skipped}")
    message(FATAL_ERROR "lessons: the crate lesson was passed over (${skipped}):\n${lines}")
  endif()
endforeach()
if(lines MATCHES "gate: GymDoor state [01]")
  message(FATAL_ERROR "lessons: the door opened during the lessons:\n${lines}")
endif()
expect_same_file(${OUT}/lessons1.wav ${OUT}/lessons2.wav sound)
expect_bursts(${OUT}/lessons1.wav ${tone} 1 chimes)
if(have_pictures)
  foreach(f 300 1100)
    expect_same_file(${OUT}/lessons1_f${f}.png ${OUT}/lessons2_f${f}.png "frame ${f}")
    compare(${OUT}/lessons1_f${f}.png e2e_w1a_gym_lessons_f${f}.png)
  endforeach()
endif()

# Every lesson passed in order. With the tool taken on the block, the hand-over also hands the
# drink can over and stops the controller, so Finished is its last state.
run_traced(passed 915 "${kinds}|pickup" --input ${INDIR}/w1a_gym_lessons.txt
           --audio-out ${OUT}/passed.wav --screenshot 584:${OUT}/passed_f584.png
           --screenshot 915:${OUT}/passed_f915.png -- level=w1a trace pos=-600,0,-500)
string(REGEX MATCHALL "tutorial: state [A-Za-z]+" states "${lines}")
string(REPLACE "tutorial: state " "" states "${states}")
set(want Intro Camera JumpCrate JumpCrateComplete ClimbTop Shimmy ShimmyPullUp ToolPickup Glorb End
         Finished)
if(NOT states STREQUAL want)
  message(FATAL_ERROR "passed: the tutorial's states ${states}, not ${want}:\n${lines}")
endif()
expect_lines(passed "gate: GymDoor state 2" "tutorial: state ToolPickup"
             "LIGHTGUN_LIGHTFITTING collected" "tutorial: state Glorb" "GymGlorb collected"
             "tutorial: state Finished" "gate: GymDoor state 1" "gate: GymDoor state 0")
string(FIND "${lines}" "tutorial: state Finished" finished)
string(SUBSTRING "${lines}" 0 ${finished} before)
if(before MATCHES "gate: GymDoor state [01]")
  message(FATAL_ERROR "passed: the door opened before the lessons ended:\n${lines}")
endif()
# The chime plays for each test passed: the camera, the crate, the ladder, the shimmy, the
# pull-up and the drink can (the crate's and the tool's scenes have none). The two pickups' own
# sounds show faintly at this tone too; a chime stands far above them.
bursts(${OUT}/passed.wav ${tone} times)
set(chimes)
foreach(t ${times})
  # Its strength from 50 to 250 ms after the burst starts (times in hundredths of a second).
  string(REPLACE "." "" at "${t}")
  math(EXPR from "${at} + 5")
  math(EXPR to "${at} + 25")
  string(REGEX REPLACE "([0-9][0-9])$" ".\\1" from "${from}")
  string(REGEX REPLACE "([0-9][0-9])$" ".\\1" to "${to}")
  tone_level(${OUT}/passed.wav ${tone} ${from} ${to} level)
  if(level GREATER 1000)
    list(APPEND chimes ${t})
  endif()
endforeach()
list(LENGTH chimes n)
if(NOT n EQUAL 6)
  message(FATAL_ERROR "passed: ${n} chimes (${chimes}), not six; bursts of ${tone} Hz: ${times}")
endif()
if(have_pictures)
  foreach(f 584 915)
    compare(${OUT}/passed_f${f}.png e2e_w1a_gym_passed_f${f}.png)
  endforeach()
endif()

# The lessons off: the hand-over only, the view turned further, to the door and the south wall.
set(input ${OUT}/handover.txt)
file(WRITE ${input} "0\n2 cstick=127,0\n55\n")
run_traced(handover 200 "${kinds}" --input ${input} --audio-out ${OUT}/handover.wav
           --screenshot 190:${OUT}/handover_f190.png -- level=w1a tutorial- trace pos=-300,0,-600)
expect_lines(handover "gate: GymDoor state 2" "tutorial: state Idle" "gate: GymDoor state 1"
             "gate: GymDoor state 0")
if(lines MATCHES "tutorial: state (Intro|Camera|JumpCrate)")
  message(FATAL_ERROR "handover: a lesson ran with the lessons off:\n${lines}")
endif()
expect_bursts(${OUT}/handover.wav ${tone} 0 none)
compare(${OUT}/handover_f190.png e2e_w1a_gym_handover_f190.png)
message(STATUS "the gym's lessons, a lesson repeated, every lesson passed, and the hand-over")
