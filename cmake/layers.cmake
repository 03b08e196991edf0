# dorvin_layer(NAME DIR [DEPS...]): one static library from every source under DIR.
# Sources are globbed so that adding a file to a layer needs no edit here.
#
# The standard headers nearly every source includes (<cmath> alone is most of what a source
# parses) are compiled once, by the first layer, and the other layers reuse that header: every
# layer is built with the same flags. Each source keeps its own includes (DORVIN_PCH=OFF builds
# without the precompiled headers, which shows that every source compiles on its own).
set(dorvin_layer_pch <cmath> <cstring> <cstdio> <cstdlib> <algorithm>)
function(dorvin_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
  get_property(owner GLOBAL PROPERTY dorvin_layer_pch_owner)
  if(owner)
    target_precompile_headers(${name} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${name} PRIVATE ${dorvin_layer_pch})
    set_property(GLOBAL PROPERTY dorvin_layer_pch_owner ${name})
  endif()
endfunction()
