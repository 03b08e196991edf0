# The sea's set pieces in "w5b", in one fixed-step run with the "allweapons" and "trace" switches
# under scripted input (props_sea_w5b.txt), the hero driving his submarine east of the icebergs:
# - the light tower's beam finds the submarine once as it drives in: "tower: alarm", the alarm
#   (368, 8250 Hz), and its 77 reaches the killer whale, which grows angry (pictures "beam_white"
#   and "beam_red");
# - the timed fence, due to switch on while the hull sits in its gap, stays off until it has left
#   and then comes on at once, the hull touching it as it goes (health 3 to 2); its glow rows
#   build up from the post before it goes live (picture "rows");
# - four pulses light the four light switches ("switches: SwitchesLights complete", picture
#   "lit"); the trigger ahead opens the reset fence, which re-arms 5 s later and resets their
#   controller: the switches dark again (picture "dark");
# - the pulse gun cracks the four ice walls until all four are at ten hits together: they shatter
#   at once (457, 7750 Hz; picture "shattered", their fragments flying), and the hits stop;
# - the trigger south of the teleport pads lifts their domes ("hop: ... domes open"), and the
#   submarine, which the domes stop short of a pad, drives onto pad 1: the piece shown over pad
#   4 stays there past its 12 s while he sits on the pad (no hop line), and he edges toward it
#   and takes it ("pickup: ... Tube_Power_Pack"; picture "domes_up": the four pads without their
#   domes, the piece over one of them).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(shots beam_white:248 beam_red:262 rows:490 lit:716 dark:906 shattered:1494 domes_up:2180)
set(shot_args)
foreach(shot ${shots})
  string(REPLACE ":" ";" parts ${shot})
  list(GET parts 0 name)
  list(GET parts 1 frame)
  list(APPEND shot_args --screenshot ${frame}:${OUT}/sea_${name}.png)
endforeach()
run_traced(sea 2270 "sub|hero|whale|tower|fence|switches|icewall|pulse|hop|pickup"
           --input ${INDIR}/props_sea_w5b.txt --audio-out ${OUT}/sea.wav ${shot_args}
           -- level=w5b allweapons trace)
if(NOT run_out MATCHES "level w5b: 67 descriptors, 97 props")
  message(FATAL_ERROR "sea: level w5b did not load as it should:\n${run_out}")
endif()

# Submarine lines "sub: t=T state S dead D timer T health H" ($6 dead, $10 health); whale lines
# "whale: t=T state S ring P angry A" ($8 A); the set pieces' lines carry no time, so each is
# placed by the submarine line before it.
trace_check(sea hero "
/^sub: / { st = t(\$2); hp = \$10; if (\$6 != 0) fail(\"the submarine was lost: \" \$0) }
/^sub: / && \$10 != lastHp { hs = hs \" \" \$10; lastHp = \$10 }
/^tower: alarm/ { alarms++; if (alarms == 1) alarmAt = st }
/^whale: / && \$8 == 1 && alarmAt && !angry { angry = t(\$2) }
/^fence: fence_timed on/ && !timedOn { timedOn = st; onHealth = hp }
/^sub: / && timedOn && !touched && \$10 == 2 { touched = t(\$2) }
/^switches: SwitchesLights complete/ { lit = st }
/^fence: fence_reset off/ && lit && !opened { opened = st }
/^fence: fence_reset on/ && opened && !rearmed { rearmed = st }
/^hop: Teleport5BPickup state 1 / { shownAt = st; shownPad = \$6 }
/^hop: Teleport5BPickup state / { lastHop = st }
/^hop: Teleport5BPickup domes open/ { if (walls) domesUp = st }
/^pickup: .* Tube_Power_Pack / { taken = t(\$2); heldFor = taken - shownAt; sinceHop = taken - lastHop }
/^icewall: / { h[\$2] = \$4; n = 0; for (w in h) if (h[w] == 10) n++; if (n == 4) { all = st; walls = 1 } else if (walls) fail(\"a hit after the shatter: \" \$0) }
END {
  if (!alarmAt || alarmAt > 9) fail(\"the beam did not find the submarine as it drove in: \" alarmAt)
  if (!angry || angry - alarmAt > 1.05) fail(\"the alarm did not anger the killer whale: \" alarmAt \" \" angry)
  if (!timedOn || timedOn < 17) fail(\"the timed fence did not wait for the hull to leave its gap: \" timedOn)
  if (onHealth != 3 || !touched || touched - timedOn > 1.05) fail(\"the hull did not touch the live fence: \" onHealth \" \" touched)
  if (!lit || !opened || !rearmed) fail(\"switches lit, reset fence opened and re-armed: \" lit \" \" opened \" \" rearmed)
  if (rearmed - opened < 4.5 || rearmed - opened > 6.05) fail(\"the reset fence did not re-arm 5 s after opening: \" opened \" \" rearmed)
  if (!walls) fail(\"the four ice walls never stood at ten hits together\")
  if (hs != \" 3 2\") fail(\"health did not go 3, 2:\" hs)
  if (!domesUp) fail(\"the trigger did not lift the pads' domes after the walls\")
  if (!taken || taken < domesUp || shownPad != 4) fail(\"the piece shown over pad 4 was not taken after the domes lifted: \" shownPad \" \" domesUp \" \" taken)
  if (heldFor < 12.5 || sinceHop < 12.5) fail(\"the piece did not stay on its pad while he sat on another: \" heldFor \" \" sinceHop)
}")
set(wav ${OUT}/sea.wav)
expect_tone_between(${wav} 8250 8.2 8.8 "the tower's alarm, 368")
expect_tone_between(${wav} 7750 49.2 50.0 "the walls' shatter, 457")
foreach(shot ${shots})
  string(REPLACE ":" ";" parts ${shot})
  list(GET parts 0 name)
  compare(${OUT}/sea_${name}.png e2e_props_sea_w5b_${name}.png)
endforeach()
