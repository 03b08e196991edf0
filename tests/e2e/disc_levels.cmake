# disc_levels(var): the levels on the disc, in the game's order: the names of the game's own
# level table (gLevelNames in LEVELS_SOURCE, game/framework/gamestatedata.cpp) whose level
# file "NAME.lv3" the disc's file system holds (what the game asks before it loads a level),
# listed by DISCTOOL's "ls" of DISC. Fails when the table or the listing cannot be read.
function(disc_levels var)
  file(READ ${LEVELS_SOURCE} source)
  if(NOT source MATCHES "gLevelNames\\[[A-Za-z]+\\] = {([^}]*)}")
    message(FATAL_ERROR "no level table (gLevelNames) in ${LEVELS_SOURCE}")
  endif()
  string(REGEX MATCHALL "\"[A-Za-z0-9_]+\"" names "${CMAKE_MATCH_1}")
  string(REPLACE "\"" "" names "${names}")
  execute_process(COMMAND ${DISCTOOL} ls ${DISC} RESULT_VARIABLE rc OUTPUT_VARIABLE listing
                  ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "disctool ls ${DISC} failed: ${e}")
  endif()
  string(TOLOWER "${listing}" listing)
  set(levels)
  foreach(name ${names})
    string(TOLOWER "${name}" lower)
    if(listing MATCHES "(^|\n)${lower}\\.lv3 ")
      list(APPEND levels ${name})
    endif()
  endforeach()
  if(NOT levels)
    message(FATAL_ERROR "none of the levels ${names} is on ${DISC}")
  endif()
  set(${var} "${levels}" PARENT_SCOPE)
endfunction()
