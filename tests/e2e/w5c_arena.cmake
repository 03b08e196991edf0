# The flooded arena in "w5c", in two fixed-step runs with the "trace" switch under scripted input
# (w5c_arena.txt), with the gadgets but without the developer's invincibility, the bosses
# asleep (the run never reaches their trigger):
# - stepping onto the first piston platform starts the second, which rises;
# - the gummed valve slows, rocks, stands, strains and breaks free, its events sent in order: its
#   bulge swells and eases back, its ruv sprays steam while it stands (picture "steam");
# - the WAV holds the gum's hit (19), the valve's turning loop, falling while it stands (160),
#   and the steam (461); the two runs print the same lines and statistics and write the same
#   sound.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(shots steam:140)
foreach(run 1 2)
  set(shot_args)
  foreach(shot ${shots})
    string(REPLACE ":" ";" parts ${shot})
    list(GET parts 0 name)
    list(GET parts 1 frame)
    list(APPEND shot_args --screenshot ${frame}:${OUT}/arena${run}_${name}.png)
  endforeach()
  run_traced(arena${run} 480 "valve|ruv|platform|hero" --input
             ${INDIR}/w5c_arena.txt --audio-out ${OUT}/arena${run}.wav ${shot_args} -- level=w5c
             allweapons trace)
  if(NOT run_out MATCHES "level w5c: 52 descriptors, 82 props")
    message(FATAL_ERROR "arena${run}: level w5c did not load as it should:\n${run_out}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/arena1.wav ${OUT}/arena2.wav sound)

# The valve's states with the events it sends, and the ruv's steam between "OnStop" and
# "OnStart".
expect_lines(arena1 "valve: WaterValve state 1 OnGum" "valve: WaterValve state 6 OnStop"
             "ruv: SteamRuv steam on stage 0" "valve: WaterValve state 2"
             "valve: WaterValve state 4 OnStart OnUnGum" "ruv: SteamRuv steam off stage 0"
             "valve: WaterValve state 5" "valve: WaterValve state 0")
# Platform lines: "platform: t=T TYPE state S path P t=PT wp W riders R at X Y Z" ($5 S, $14
# $15 $16 the place).
trace_check(arena1 hero "
/^platform: / && \$3 == \"Piston_Platform2\" && \$4 == \"state\" && \$5 == 1 && near(\$14, -550, 1) { risen = 1 }
END { if (!risen) fail(\"the second platform did not start\") }")
# The tones, each at the time of its event (the WAV's time runs some 0.45 s ahead of the
# level's); a loud onset also shows in its neighbours' bursts (the tones lie 100 Hz apart), so
# each is checked where its own event is. The gum (19) and the turning loop (160) are the gadget
# machines' sounds, shared with their yard in w3b.
set(wav ${OUT}/arena1.wav)
expect_tone_between(${wav} 10800 2.6 3.4 "the gum on the valve, 19")
expect_tone_between(${wav} 11200 2.8 4.2 "the ruv's steam, 461")
# The turning loop plays at the valve's speed: loud while it turns, far quieter while it stands.
tone_level(${wav} 10650 1.0 2.0 turning)
tone_level(${wav} 10650 3.6 4.6 standing)
math(EXPR twice "2 * ${standing}")
if(NOT turning GREATER 1000 OR NOT turning GREATER twice)
  message(FATAL_ERROR "the valve's loop did not fall while it stood: ${turning}, ${standing}")
endif()
compare(${OUT}/arena1_steam.png e2e_w5carena_steam.png)
