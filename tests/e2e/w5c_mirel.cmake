# Mirel and Gorbin in "w5c", in fixed-step runs with the "trace" switch under scripted input
# (w5c_mirel.txt): the hero starts in the wake trigger on the ledge's east end ("pos"), walks
# west along the ledge, steps north onto the first piston platform and gums the island's valve.
# - fight (twice, with the gadgets but without the developer's invincibility): both bosses
#   wake; the valve stands and its ruv steams; Mirel, drawn to the waypoint nearest him, comes
#   up through the steam and is scalded (8 hit points; picture "scald"), surfaces beside the ruv
#   and smashes it (509, 510; picture "smash"); Gorbin runs at him along the ledge, steps onto
#   his platform and bites; his health runs out, he dies and restarts, and both sleep again,
#   Mirel at 9 hit points. The two runs print the same lines and statistics and write the same
#   sound.
# - rise ("bosshits=2", "dev", w5c_mirel_rise.txt: the same walk and valve, then the hero turns
#   round and gums Gorbin as he stops behind him on the platform at about 7.3 s): the third
#   scald; her warning shakes the two platforms whose next stop lies below them (picture
#   "shake": the hero on the platform, Gorbin gummed beside him, Mirel by the island); 10 s later
#   "OnDefeat1" reaches the signal post and the water rises over 20 s from -940 to 100, the
#   rising water's loop (901) in the WAV. Gummed, Gorbin bites no more; he waits for the water
#   standing on the hero's platform (he does not sink into its deck and climb out of the water
#   over and over), and the hero stays on the platform (picture "risen": the water coming up
#   round the platform's deck).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(kinds "mirel|enemy|gorbin|valve|ruv|hero|piston|signal")
set(start pos=1050,-900,-400,4.7124)
foreach(run 1 2)
  run_traced(fight${run} 430 "${kinds}" --input ${INDIR}/w5c_mirel.txt --audio-out
             ${OUT}/fight${run}.wav --screenshot 225:${OUT}/fight${run}_scald.png --screenshot
             380:${OUT}/fight${run}_smash.png -- level=w5c ${start} allweapons trace)
  if(NOT run_out MATCHES "level w5c: 52 descriptors, 82 props")
    message(FATAL_ERROR "fight${run}: level w5c did not load as it should:\n${run_out}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/fight1.wav ${OUT}/fight2.wav sound)

# Enemy lines: "enemy: t=T TYPE id N super S sub U hp H at X Y Z" ($3 TYPE, $7 S, $11 H);
# ruv lines "ruv: NAME steam on|off stage S" ($6 S).
expect_lines(fight1 "valve: WaterValve state 6 OnStop" "ruv: SteamRuv steam on stage 0"
             "mirel: scalded by SteamRuv hp 8" "ruv: SteamRuv steam off stage 4")
trace_check(fight1 hero "
/^enemy: / && \$7 != 0 { awake[\$3] = 1 }
/^enemy: / && \$3 == \"Mirel\" && \$7 == 11 && !restarted { flinched = 1 }
/^enemy: / && \$3 == \"Mirel\" && \$7 == 12 && flinched && !restarted { smashing = 1 }
/^ruv: / && \$6 == 4 && smashing { smashed = 1 }
/^enemy: / && \$3 == \"Gorbin\" && \$7 == 4 && !restarted { ran = 1 }
/^enemy: / && \$3 == \"Gorbin\" && \$7 == 12 && !restarted { bit = 1 }
/^gorbin: platform Piston_Platform1/ && ran { aboard = 1 }
/^hero: / && died && near(\$7, 8, 1) && near(\$9, -550, 1) { restarted = 1 }
/^hero: / && !restarted && \$11 != hp { health = health \" \" \$11; hp = \$11 }
/^hero: / && \$5 == \"Die\" { died = 1 }
/^enemy: / && died && \$7 == 0 { asleep[\$3] = 1; if (\$3 == \"Mirel\") mirelHp = \$11 }
END {
  if (!awake[\"Mirel\"] || !awake[\"Gorbin\"]) fail(\"the wake trigger did not wake both\")
  if (!flinched || !smashing || !smashed) fail(\"scalded \" flinched \", smashing \" smashing \", the ruv smashed \" smashed)
  if (!ran || !bit || !aboard) fail(\"Gorbin ran \" ran \", bit \" bit \", stepped onto the hero's platform \" aboard)
  if (health != \" 3 2 1 0\") fail(\"health did not run out:\" health)
  if (!restarted) fail(\"the hero did not restart at the level's start\")
  if (!asleep[\"Mirel\"] || !asleep[\"Gorbin\"] || mirelHp != 9) fail(\"after the restart: asleep \" asleep[\"Mirel\"] \" \" asleep[\"Gorbin\"] \", Mirel's hp \" mirelHp)
}")
set(wav ${OUT}/fight1.wav)
expect_tone_between(${wav} 11200 6.0 7.5 "the ruv's steam, 461")
expect_tone_between(${wav} 11500 12.0 13.6 "the ruv smashed, 510")
compare(${OUT}/fight1_scald.png e2e_w5cmirel_scald.png)
compare(${OUT}/fight1_smash.png e2e_w5cmirel_smash.png)

# ---- the rise ----
run_traced(rise 1320 "${kinds}" --input ${INDIR}/w5c_mirel_rise.txt --audio-out ${OUT}/rise.wav
           --screenshot 392:${OUT}/rise_shake.png --screenshot 730:${OUT}/rise_risen.png --
           level=w5c ${start} allweapons trace dev bosshits=2)
expect_lines(rise "mirel: scalded by SteamRuv hp 6" "piston: Piston_Platform1 shaking"
             "piston: Piston_Platform1 shaking" "signal: PropsSignalPost got 158"
             "signal: PropsSignalPost got 51" "mirel: water level 1 rise at -940"
             "mirel: water level 1 still at 100")
trace_check(rise hero "
/^piston: / { shakes[\$2]++ }
/^enemy: / && \$3 == \"Mirel\" && \$7 != 0 { hp[\$11] = 1 }
/^enemy: / && \$3 == \"Gorbin\" { if (\$7 == 7 && gorbin != 7) climbs++; gorbin = \$7 }
/^enemy: / && \$3 == \"Gorbin\" && \$7 == 2 { gummed = 1 }
/^hero: / && t(\$2) > 8 && \$8 < -910 { fell = 1 }
END {
  if (!gummed) fail(\"Gorbin was not gummed\")
  if (fell) fail(\"the hero left the platform\")
  if (climbs > 2) fail(\"Gorbin started \" climbs \" climbs out of the water\")
  if (shakes[\"Piston_Platform1\"] != 2 || shakes[\"Piston_Platform2\"]) fail(\"shaking: \" shakes[\"Piston_Platform1\"] \" of the two going down, \" shakes[\"Piston_Platform2\"] \" of the others\")
  if (!hp[7] || !hp[6] || hp[8] || hp[5]) fail(\"bosshits=2 did not start her at 7, scalded to 6\")
}")
expect_burst(${OUT}/rise.wav 11600 22.0 24.5)
compare(${OUT}/rise_shake.png e2e_w5cmirel_shake.png)
compare(${OUT}/rise_risen.png e2e_w5cmirel_risen.png)

# ---- a bout at the second water level ----
run_traced(middle 260 "${kinds}" --input ${INDIR}/w5c_mirel_middle.txt -- level=w5c ${start}
           allweapons trace dev bosshits=5)
expect_lines(middle "valve: WaterValve state 6 OnStop" "ruv: SteamRuv steam on stage 0"
             "mirel: scalded by SteamRuv hp 3")
trace_check(middle hero "
/^hero: / && \$8 > 100 { top = 1 }
/^mirel: water level/ { moved = 1 }
END {
  if (!top) fail(\"the hero did not ride up to the water's surface at 100\")
  if (moved) fail(\"the water moved\")
}")

# ---- the win ----
# The last scald's outro records idol 2, completes the level and opens the level select.
foreach(run 1 2)
  run_traced(win${run} 790 "${kinds}|cutscene|level exit|game state" --input
             ${INDIR}/w5c_mirel_win.txt --screenshot 300:${OUT}/win${run}_lift.png -- level=w5c
             ${start} allweapons trace dev bosshits=8)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_lines(win1 "gorbin: platform Piston_Platform2" "valve: WaterValve state 6 OnStop"
             "ruv: SteamRuv steam on stage 0" "mirel: scalded by SteamRuv hp 0"
             "ruv: SteamRuv steam off stage 4" "cutscene: CS5c_03EN.tq2" "mirel: idol 2"
             "level exit: w5c completed, w6a unlocked" "game state: LevelSelect")
trace_check(win1 hero "
/^enemy: / && \$3 == \"Mirel\" && \$7 != 0 { hp[\$11] = 1 }
/^enemy: / && \$3 == \"Gorbin\" && \$7 == 2 { gummed = 1 }
/^hero: / && \$8 > 1100 { top = 1 }
/^mirel: water level/ { moved = 1 }
END {
  if (!hp[1] || !hp[0] || hp[2]) fail(\"bosshits=8 did not start her at 1, scalded to 0\")
  if (!gummed) fail(\"Gorbin was not gummed\")
  if (!top) fail(\"the hero did not ride up to the water's surface at 1150\")
  if (moved) fail(\"the water moved in the last bout\")
}")
compare(${OUT}/win1_lift.png e2e_w5cmirel_lift.png)
