# The final level's rounds in "w6c", in fixed-step runs with the "trace" switch, with the gadgets
# but without the developer's invincibility:
# - from the start (w6c_rounds_lightgun.txt): the level loads with its count of descriptors and
#   props, the controller sets round 0 up with its restart point, the intro cutscenes play and
#   then voice lines 68 and 69 (their tones, one after the other); the hero blows the four
#   light-gun crates home with the gust blower (each stops on its mark, sparkling: picture
#   "crates"), and round 1 begins with its restart point and cutscene 50, whose effects lower
#   the first wall (pictures "wall0_a" and "wall0_b" a flicker step apart, then "wall 0 off"),
#   switch the four light-gun lasers off, show the magnet bottoms and start the magnet
#   platforms; Vexobot stays in its first stage (its waiting alone
#   lasts 40 s, so its list ends long after the run);
# - round 1 ("w6cround=1"), whose magnet platforms have no levers and so count as on, solves
#   itself: round 2 with its restart point, cutscene 51 (its camera on the second wall), the
#   wall flickering off (pictures "wall_a" and "wall_b" a flicker step apart) until "wall 1
#   off", the platforms rising with their tone (507) and their bottoms hidden (picture
#   "risen"), and Vexobot in its first stage until then (it moves on to the round's stage
#   only as its attack cycle ends, which may be after the run); two runs print the same lines;
# - the pylons' round ("w6cround=4", w6c_rounds_pylons.txt): the hero runs past the demo
#   breakers, the four pylons shatter and are gone, the round waits for voice line 69 to end
#   and then moves on to round 5 with cutscene 54 (picture "pylons", its camera on the last
#   wall) and the last wall off;
# - a death in the gust round (from "w6cround=1", w6c_rounds_death.txt): the hero walks from
#   round 1's restart point to the first gust laser while round 1 solves itself and cutscene 51
#   hides the magnet bottoms and switches the gust lasers on; he stands in the beam until he
#   dies; the restart sets round 2 up again with its restart point and the bottoms shown again,
#   restarts Vexobot in it ("vexobot: restart in round 2") and puts the hero back there whole, a
#   life fewer (picture "death").
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/w6c_common.cmake)

# A tone is heard in a window (its rms there above 2000; its neighbours 50 Hz away reach some
# 550) and not before it.
function(expect_tone wav hz from to quiet_from quiet_to what)
  tone_level(${wav} ${hz} ${from} ${to} loud)
  tone_level(${wav} ${hz} ${quiet_from} ${quiet_to} quiet)
  if(NOT loud GREATER 2000 OR quiet GREATER 100)
    message(FATAL_ERROR "${wav}: ${what} (${hz} Hz): ${loud} from ${from} to ${to} s, ${quiet} before")
  endif()
endfunction()

# ---- from the start ----
run_traced(start 450 "w6c|enemy|platform|hero|laser" --input ${INDIR}/w6c_rounds_lightgun.txt
           --audio-out ${OUT}/start.wav --screenshot 40:${OUT}/start_intro.png
           --screenshot 350:${OUT}/start_crates.png --screenshot 400:${OUT}/start_wall0_a.png
           --screenshot 405:${OUT}/start_wall0_b.png -- level=w6c allweapons trace)
expect_loaded(start)
expect_lines(start "w6c: round 0" "w6c: restart point 2851 22 -862"
             "enemy: t=0.00 Vexobot id 951 super 0 sub 1 hp 3 at 861.0 1454.0 -260.0" "w6c: round 1"
             "w6c: restart point 1058 22 -2039" "w6c: cutscene 50" "w6c: wall 0 off")
# Round 1 only once the crates are home (the last blow starts at frame 318, 10.1 s); the magnet
# platforms are started (state 1) by cutscene 50's effects, all 25, and not before; Vexobot
# stays in stage 0.
trace_check(start hero "
/^hero: / { now = t(\$2) }
/^w6c: round 1/ { solvedAt = now }
/^w6c: cutscene 50/ { cutscene = 1 }
/^w6c: bottoms shown/ { if (!cutscene) bottomsBefore = bottomsBefore \" \" \$5; else if (bottomsAfter == \"\") bottomsAfter = \$5 }
/^platform: / && \$3 == \"W6CMagnet\" && \$5 == 1 { if (!cutscene) early = 1; risen[\$14 \" \" \$16] = 1 }
/^enemy: / && \$3 == \"Vexobot\" && \$7 != 0 { moved = \$0 }
END {
  if (solvedAt < 10.0) fail(\"round 0 solved at \" solvedAt \" s, before the last crate was blown\")
  if (early) fail(\"a magnet platform started before cutscene 50\")
  n = 0; for (k in risen) n++
  if (n != 25) fail(\"platforms started: \" n \" of 25\")
  if (moved) fail(\"Vexobot left its first stage: \" moved)
  if (bottomsBefore !~ /^( 0)+\$/ || bottomsAfter != 25) fail(\"magnet bottoms shown: \" bottomsBefore \" in round 0, \" bottomsAfter \" after cutscene 50, of 25\")
}")
# Laser lines: "laser: TYPE state S progress P NAME" ($4 S: 0 off, 1 on; $7 the instance). The
# four light-gun lasers are on in round 0 and go off with cutscene 50's effects, as the platforms
# start, and stay off; the gust and gum lasers stay off until cutscene 51 (its effects come after
# the run); the duplicator's laser, which no round switches, stays as the level has it, on.
trace_check(start laser "
/t=/ { now = t(\$2) }
/^w6c: cutscene 50/ { cutscene = now }
/^w6c: cutscene 51/ { later = 1 }
/^platform: / && \$3 == \"W6CMagnet\" && \$5 == 1 && !started { started = now }
/^laser: / && \$7 ~ /^Lightgun_Laser[0-3]\$/ {
  if (\$4 == 1) { if (!cutscene) onBefore[\$7] = 1; if (offAt[\$7]) fail(\$7 \" on again after going off\") }
  else if (\$4 == 0 && !offAt[\$7]) { if (!cutscene) fail(\$7 \" off before cutscene 50\"); offAt[\$7] = now }
}
/^laser: / && \$7 ~ /^(gust|bub)_laser[0-3]\$/ && \$4 != 0 && !later { fail(\$7 \" on in round 0 or 1: \" \$0) }
/^laser: / && \$7 == \"VX_Laser\" && \$4 != 1 { fail(\"the duplicator's laser switched: \" \$0) }
END {
  if (!started) fail(\"the magnet platforms never started\")
  for (i = 0; i < 4; i++) {
    k = \"Lightgun_Laser\" i
    if (!onBefore[k]) fail(k \" not on in round 0\")
    if (!offAt[k] || !near(offAt[k], started, 0.1)) fail(k \" off at \" offAt[k] \" s, the platforms started at \" started \" s\")
  }
}")
expect_tone(${OUT}/start.wav 12550 5.4 7.2 3.0 5.0 "voice line 68 after the intro")
expect_tone(${OUT}/start.wav 12600 7.5 9.2 3.0 5.0 "voice line 69 after line 68")
compare(${OUT}/start_intro.png e2e_w6crounds_intro.png)
compare(${OUT}/start_crates.png e2e_w6crounds_crates.png)
compare(${OUT}/start_wall0_a.png e2e_w6crounds_wall0_a.png)
compare(${OUT}/start_wall0_b.png e2e_w6crounds_wall0_b.png)
expect_flicker(${OUT}/start_wall0_a.png ${OUT}/start_wall0_b.png "the first wall")

# ---- round 1 solves itself ----
foreach(run 1 2)
  run_traced(round${run} 350 "w6c|enemy|platform" --audio-out ${OUT}/round${run}.wav
             --screenshot 259:${OUT}/round${run}_wall_a.png
             --screenshot 262:${OUT}/round${run}_wall_b.png
             --screenshot 340:${OUT}/round${run}_risen.png -- level=w6c allweapons trace w6cround=1)
  expect_loaded(round${run})
  keep_run(${run})
endforeach()
expect_same_runs()
expect_lines(round1 "w6c: round 1" "w6c: restart point 1058 22 -2039" "w6c: round 2"
             "w6c: restart point -1728 22 -1578" "w6c: cutscene 51" "w6c: wall 1 off")
# Platform lines: "platform: t=T TYPE state S path P t=PT wp W riders R at X Y Z" ($3 TYPE, $14
# to $16 the place); enemy lines "enemy: t=T Vexobot id N super S sub U ..." ($7 the stage).
trace_check(round1 platform "
/^platform: / && \$3 == \"W6CMagnet\" && \$15 > 100 { risen[\$14 \" \" \$16] = 1 }
/^enemy: / && \$3 == \"Vexobot\" { stage = \$7 }
/^w6c: cutscene 51/ { solvedStage = stage; solved = 1 }
/^w6c: bottoms shown/ { if (!solved) shownBefore = \$5; else if (shownAfter == \"\") shownAfter = \$5 }
END {
  if (shownBefore != 25 || shownAfter != 0) fail(\"magnet bottoms shown: \" shownBefore \" in round 1, \" shownAfter \" after cutscene 51, of 25\")
  n = 0; for (k in risen) n++
  if (n != 25) fail(\"platforms risen: \" n \" of 25\")
  if (solvedStage != 1 || (stage != 1 && stage != 2)) fail(\"Vexobot's stage: \" solvedStage \" before the cutscene, \" stage \" at the end\")
}")
expect_tone(${OUT}/round1.wav 12500 5.0 6.2 2.0 4.5 "the platforms rising, 507")
compare(${OUT}/round1_wall_a.png e2e_w6crounds_wall_a.png)
compare(${OUT}/round1_wall_b.png e2e_w6crounds_wall_b.png)
compare(${OUT}/round1_risen.png e2e_w6crounds_risen.png)
expect_flicker(${OUT}/round1_wall_a.png ${OUT}/round1_wall_b.png "the second wall")

# ---- the pylons' round ----
run_traced(pylons 480 "w6c|shatter|breaker|enemy|hero" --input ${INDIR}/w6c_rounds_pylons.txt
           --audio-out ${OUT}/pylons.wav --screenshot 360:${OUT}/pylons_wall.png -- level=w6c
           allweapons trace w6cround=4)
expect_loaded(pylons)
expect_lines(pylons "w6c: round 4" "w6c: restart point 350 22 2294" "breaker: PropsBreaker sends 13 to pylon0"
             "breaker: PropsBreaker sends 13 to pylon3" "w6c: round 5" "w6c: restart point 1638 22 -463"
             "w6c: cutscene 54" "w6c: wall 4 off")
# Shatter lines: "shatter: t=T TYPE state S" (state 0: gone); the round moves on only once all
# four are gone and voice line 69 (which ends near 8.8 s) is over: Vexobot's first line in
# stage 5 ("enemy: t=T Vexobot id N super 5 ...", restarted there by message 190) gives its time.
trace_check(pylons hero "
/^shatter: / && \$5 == 0 { gone++; goneAt = t(\$2) }
/^w6c: round 5/ { goneThen = gone }
/^enemy: / && \$3 == \"Vexobot\" && \$7 == 5 && !movedAt { movedAt = t(\$2) }
END {
  if (goneThen != 4) fail(\"pylons gone before round 5: \" goneThen)
  if (!(movedAt > goneAt + 0.5) || movedAt < 8.5) fail(\"round 5 did not wait for the voice line: pylons gone at \" goneAt \", round 5 at \" movedAt)
}")
expect_tone(${OUT}/pylons.wav 12600 7.5 9.2 3.0 5.0 "voice line 69 while the pylons shatter")
compare(${OUT}/pylons_wall.png e2e_w6crounds_pylons.png)

# ---- a death in the gust round ----
run_traced(death 760 "w6c|vexobot|hero" --input ${INDIR}/w6c_rounds_death.txt
           --screenshot 755:${OUT}/death_restarted.png -- level=w6c allweapons trace w6cround=1)
expect_loaded(death)
# Round 2 begins with cutscene 51, which hides the magnet bottoms; the hero dies in the laser's
# beam; the restart (147 to every prop) sets the round up again with its restart point and the
# bottoms shown ("w6c: bottoms shown on N of 25 platforms", $5 N), restarts Vexobot in it and
# puts the hero back at the restart point with his health whole and a life fewer.
trace_check(death hero "
/^hero: / && \$5 == \"Die\" && !died { died = t(\$2); dx = \$7; dz = \$9 }
/^w6c: round 2/ && died { rebuilt++ }
/^w6c: restart point -1728 22 -1578/ && died { moved++ }
/^vexobot: restart in round 2/ && died { restarted++ }
/^w6c: cutscene 51/ && !died { solved = 1 }
/^w6c: bottoms shown/ { if (died) bottoms = bottoms \" \" \$5; else hidden = (\$5 == 0 && solved) }
/^hero: / && died && \$5 == \"Idle\" && !back { back = 1; bx = \$7; bz = \$9; bh = \$11; bl = \$13; if (!rebuilt || !restarted) fail(\"the hero was back before the round was set up again\") }
END {
  if (!died || dx < -1831 || dx > -1731 || !near(dz, -915, 40)) fail(\"the hero did not die in the first gust laser's beam: \" dx \" \" dz)
  if (rebuilt != 1 || moved != 1 || restarted != 1) fail(\"after the death: round 2 \" rebuilt \" times, restart point \" moved \", Vexobot restarted \" restarted)
  if (!hidden || bottoms != \" 25\") fail(\"magnet bottoms: hidden by cutscene 51 before the death \" hidden \", shown after the restart:\" bottoms \" (of 25)\")
  if (!back || !near(bx, -1728, 1) || !near(bz, -1578, 1) || bh != 3 || bl != 4) fail(\"the hero after the restart: \" bx \" \" bz \" health \" bh \" lives \" bl)
}")
compare(${OUT}/death_restarted.png e2e_w6crounds_death.png)
