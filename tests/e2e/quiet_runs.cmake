# Plain runs of the shipped demo disc print no warning: the front end up to its main menu, and
# every level on the disc (the game's own level table, as disc_levels reads it) from its start
# (with its cutscenes, as a player starts it) for a few seconds. A warning is any line of the
# ini reader's warning operation ("OrnIni: ..."), a file that is not found, a file that is
# unusable, an event that names no kind, a prop id or name used twice, or any line that says
# "warning".
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/disc_levels.cmake)

# Lines forgiven once a run, each a pattern of the whole line: none now that every boss's
# animation script and the final battle's ride are on the disc. A kind still to come whose
# absence warns goes here until it lands.
set(allowed)

# Adds the run's warning lines, under its name, to `noise`; each entry of `allowed` forgives
# one line. (A line's semicolons read as commas here: they would split it as a list.)
function(note_noise name)
  string(REPLACE ";" "," text "${run_out}")
  string(REPLACE "\n" ";" run_lines "${text}")
  set(found)
  set(used)
  foreach(line IN LISTS run_lines)
    string(TOLOWER "${line}" lower)
    if(lower MATCHES "warning" OR line MATCHES "^OrnIni: " OR line MATCHES " not found"
       OR line MATCHES " is unusable" OR line MATCHES "names no kind"
       OR line MATCHES " is already used by ")
      set(forgiven FALSE)
      set(index 0)
      foreach(pattern IN LISTS allowed)
        list(FIND used ${index} at)
        if(NOT forgiven AND at EQUAL -1 AND line MATCHES "^${pattern}")
          list(APPEND used ${index})
          set(forgiven TRUE)
        endif()
        math(EXPR index "${index} + 1")
      endforeach()
      if(NOT forgiven)
        string(APPEND found "  ${line}\n")
      endif()
    endif()
  endforeach()
  if(found)
    set(noise "${noise}${name}:\n${found}" PARENT_SCOPE)
  endif()
endfunction()

set(noise)

# ---- the front end, past the start screen to the main menu ----
file(WRITE ${OUT}/frontend.txt "0\n240 start\n243\n")
run_dorvin(frontend 300 --input ${OUT}/frontend.txt)
if(NOT run_screens MATCHES "Scr_MainMenu")
  message(FATAL_ERROR "frontend: the main menu was not reached: ${run_screens}\n${run_out}")
endif()
note_noise(frontend)

# ---- every level on the disc ----
disc_levels(levels)
message(STATUS "levels on the disc: ${levels}")
foreach(level ${levels})
  run_dorvin(${level} 400 -- level=${level})
  if(NOT run_states MATCHES "InGame" OR NOT out MATCHES "level ${level}: [0-9]+ descriptors")
    message(FATAL_ERROR "${level}: the level was not played: ${run_states}\n${run_out}")
  endif()
  note_noise(${level})
endforeach()

if(noise)
  message(FATAL_ERROR "plain runs printed warnings:\n${noise}")
endif()
