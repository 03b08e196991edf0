# The breakables' yard in "w3b", in fixed-step runs with the "trace" switch, the development
# switch (the hero cannot be hurt) and cutscenes off, each placed with `pos=`:
# - the crates, one run each: the light gun's beam, fired from 300 away, breaks the light gun's
#   crate; the exploding shot bounces off the other three, which then break under their own
#   gadget (the magnetic ray's spiral, the gum, the wind); every breaking hit lights the signal post ("Activate", 51), and
#   the WAV holds the crate's hit tone (391 at 7450 Hz, 390 at 7350 Hz, 392 at 7550 Hz);
# - the spawner: walking into its range, two figures come out; walking away, none is left;
# - three beams break the spawner and, with it, its plain breakable;
# - crossing the walkway pops the soda can below it (393, 7650 Hz); the gust blower bursts the
#   barrel (145, 7250 Hz); walking the pylons' path past the three breakers shatters the
#   pylons (457, 7750 Hz each) and the controller's "OpenGate" ("Open", 53) lights the post;
# - the wind crate's run twice prints the same lines and statistics;
# - in "w2a", the crate left of the ramp: the hero's first approach plays the crates' tutorial
#   (its subtitle in the PDA window) and the exploding shot breaks the crate into flying
#   pieces, with its hit tone.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# A traced run in the yard; the level must load whole.
macro(yard_run name frames input)
  run_traced(${name} ${frames} "crate|shatter|spawner|signal|breaker|pylons" --input
             ${INDIR}/${input} --audio-out ${OUT}/${name}.wav ${ARGN})
  if(NOT run_out MATCHES "level w3b: 186 descriptors, 294 props")
    message(FATAL_ERROR "${name}: level w3b did not load as it should:\n${run_out}")
  endif()
endmacro()

# The lines matching `regex`, counted.
function(count_lines regex var)
  string(REGEX MATCHALL "${regex}" hits "${lines}")
  list(LENGTH hits n)
  set(${var} ${n} PARENT_SCOPE)
endfunction()

set(args level=w3b dev cutscene- trace)

# ---- the crates ----
yard_run(crate_light 70 breakables_crate_light.txt --screenshot 50:${OUT}/crate_light_f50.png
         -- pos=-5800,0,600 ${args})
expect_lines(crate_light "signal: PropsSignalPost got 51" "shatter: t=" "PropsCrateLight state 2"
             "crate: PropsCrateLight kind 0 reply 3")
expect_bursts(${OUT}/crate_light.wav 7450 1 times)
compare(${OUT}/crate_light_f50.png e2e_props_breakables_crate_light_f50.png)

yard_run(crate_ray 110 breakables_crate_ray.txt -- pos=-5400,0,600 ${args})
expect_lines(crate_ray "crate: PropsCrateRay kind 1 reply 1" "signal: PropsSignalPost got 51"
             "PropsCrateRay state 2" "crate: PropsCrateRay kind 2 reply 3")
expect_bursts(${OUT}/crate_ray.wav 7350 1 times)

yard_run(crate_gum 110 breakables_crate_gum.txt -- pos=-5000,0,600 ${args})
expect_lines(crate_gum "crate: PropsCrateGum kind 1 reply 1" "signal: PropsSignalPost got 51"
             "PropsCrateGum state 2" "crate: PropsCrateGum kind 6 reply 3")
expect_bursts(${OUT}/crate_gum.wav 7350 1 times)

foreach(run 1 2)
  yard_run(crate_wind${run} 130 breakables_crate_wind.txt --screenshot
           100:${OUT}/crate_wind${run}_f100.png -- pos=-4600,0,600 ${args})
  keep_run(${run})
endforeach()
expect_same_runs()
expect_lines(crate_wind1 "crate: PropsCrateWind kind 1 reply 1" "signal: PropsSignalPost got 51"
             "PropsCrateWind state 2" "crate: PropsCrateWind kind 4 reply 3")
expect_bursts(${OUT}/crate_wind1.wav 7550 1 times)
compare(${OUT}/crate_wind1_f100.png e2e_props_breakables_crate_wind_f100.png)

# ---- the spawner: two figures while he is near, none once he has left ----
yard_run(spawner 252 breakables_spawner.txt --screenshot 157:${OUT}/spawner_f157.png
         -- pos=-4069,0,1793 ${args})
expect_lines(spawner "spawner: PropsSpawner state 1 out 1 pool 1" "pool 2"
             "spawner: PropsSpawner state 0 out 0 pool 0")
string(REGEX MATCH "pool [0-9]+\n?$" last "${lines}")
if(NOT last MATCHES "pool 0")
  message(FATAL_ERROR "spawner: figures left after he walked away:\n${lines}")
endif()
count_lines("pool 3" threes)
if(NOT threes EQUAL 0)
  message(FATAL_ERROR "spawner: more than two figures:\n${lines}")
endif()
compare(${OUT}/spawner_f157.png e2e_props_breakables_spawner_f157.png)

# ---- three beams break the spawner and its target ----
yard_run(beams 150 breakables_beams.txt --screenshot 116:${OUT}/beams_f116.png
         -- pos=-5200,0,2350 ${args})
expect_lines(beams "PropsSpawner state 2" "PropsShatterable state 2")
compare(${OUT}/beams_f116.png e2e_props_breakables_beams_f116.png)

# ---- the can, the barrel and the pylons ----
yard_run(can 200 breakables_walk.txt --screenshot 120:${OUT}/can_f120.png
         -- pos=-3700,0,1050 ${args})
expect_lines(can "PropsCan state 2")
expect_bursts(${OUT}/can.wav 7650 1 times)
compare(${OUT}/can_f120.png e2e_props_breakables_can_f120.png)

yard_run(barrel 120 breakables_barrel.txt --screenshot 75:${OUT}/barrel_f75.png
         -- pos=-4400,0,-200 ${args})
expect_lines(barrel "PropsBarrel state 2")
expect_bursts(${OUT}/barrel.wav 7250 1 times)
compare(${OUT}/barrel_f75.png e2e_props_breakables_barrel_f75.png)

yard_run(pylons 195 breakables_pylons.txt --screenshot 135:${OUT}/pylons_f135.png
         -- pos=-4000,0,2700 ${args})
expect_lines(pylons "breaker: PropsBreaker sends 13 to pylon_1" "breaker: PropsBreaker sends 13 to pylon_2"
             "breaker: PropsBreaker sends 13 to pylon_3" "signal: PropsSignalPost got 53"
             "pylons: PropsPylonController open")
expect_bursts(${OUT}/pylons.wav 7750 3 times)
compare(${OUT}/pylons_f135.png e2e_props_breakables_pylons_f135.png)

# ---- "w2a": the crate the light gun breaks, with the crates' tutorial ----
run_traced(w2a_crate 70 "crate|shatter" --input ${INDIR}/breakables_w2a.txt --audio-out
           ${OUT}/w2a_crate.wav --screenshot 56:${OUT}/w2a_crate_f56.png -- level=w2a
           pos=-290,0,-100 dev trace)
if(NOT run_out MATCHES "level w2a: 86 descriptors, 118 props")
  message(FATAL_ERROR "w2a_crate: level w2a did not load as it should:\n${run_out}")
endif()
expect_lines(w2a_crate "shatter: t=" "BreakCrate state 2" "crate: BreakCrate kind 1 reply 3")
expect_bursts(${OUT}/w2a_crate.wav 7450 1 times)
compare(${OUT}/w2a_crate_f56.png e2e_props_breakables_w2a_crate_f56.png)
