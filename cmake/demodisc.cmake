# The demo disc's recipe, included by the root CMakeLists.txt (paths are the root's).
# The demo disc: a folder of game files built from data/demo (more as the game grows). The
# sources are copied to a staging folder, where converted files replace their sources, and
# the folder is packed into the disc's main archive by disctool: the sound sources
# (data/demo/sound) become the common sound bank inside it and the streamed music beside it;
# each collision source "NAME.cgr.txt" becomes the collision file "NAME.cgr"; the movie's
# pictures (data/demo/video/NAME/*.jpg) and sound (NAME.wav) become "video/NAME.thp" beside
# the archive.
file(GLOB_RECURSE demo_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/demo/*)
set(demo_stage ${CMAKE_BINARY_DIR}/demo_stage)
set(demo_collision)
foreach(src ${demo_sources})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/data/demo ${src})
  if(rel MATCHES "\\.cgr\\.txt$")
    string(REGEX REPLACE "\\.txt$" "" out ${rel})
    list(APPEND demo_collision COMMAND disctool cgr ${demo_stage}/${out} ${src}
         COMMAND ${CMAKE_COMMAND} -E rm -f ${demo_stage}/${rel})
  endif()
  # "NAME.cam.txt" becomes the cutscene camera file "NAME.cam".
  if(rel MATCHES "\\.cam\\.txt$")
    string(REGEX REPLACE "\\.txt$" "" out ${rel})
    list(APPEND demo_collision COMMAND disctool cam ${demo_stage}/${out} ${src}
         COMMAND ${CMAKE_COMMAND} -E rm -f ${demo_stage}/${rel})
  endif()
  # "NAME.qsm.txt" becomes the water surface "NAME.qsm".
  if(rel MATCHES "\\.qsm\\.txt$")
    string(REGEX REPLACE "\\.txt$" "" out ${rel})
    list(APPEND demo_collision COMMAND disctool qsm ${demo_stage}/${out} ${src}
         COMMAND ${CMAKE_COMMAND} -E rm -f ${demo_stage}/${rel})
  endif()
  # "NAME.mdl.txt" becomes the model "NAME.mdl" with its geometry "NAME.mdg"; "NAME.anm.txt"
  # the skeleton "NAME.anm" with its key frames "NAME.ang".
  if(rel MATCHES "\\.(mdl|anm)\\.txt$")
    string(REGEX REPLACE "\\.(mdl|anm)\\.txt$" "" base ${rel})
    if(rel MATCHES "\\.mdl\\.txt$")
      list(APPEND demo_collision COMMAND disctool mdl ${demo_stage}/${base}.mdl
           ${demo_stage}/${base}.mdg ${src})
    else()
      list(APPEND demo_collision COMMAND disctool anm ${demo_stage}/${base}.anm
           ${demo_stage}/${base}.ang ${src})
    endif()
    list(APPEND demo_collision COMMAND ${CMAKE_COMMAND} -E rm -f ${demo_stage}/${rel})
  endif()
endforeach()
# Page and HUD objects without models of their own: every name of pagemodels/pagebox.list
# becomes the box pagemodels/pagebox.model, and every name of pagefigure.list the small
# animated figure (its model, its skeleton and the script pagefigure.script).
set(page_dir ${CMAKE_SOURCE_DIR}/data/demo/pagemodels)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page_dir}/pagebox.list
                                                   ${page_dir}/pagefigure.list)
list(APPEND demo_collision
     COMMAND disctool mdl ${demo_stage}/pagebox.mdl ${demo_stage}/pagebox.mdg ${page_dir}/pagebox.model
     COMMAND disctool mdl ${demo_stage}/pagefigure.mdl ${demo_stage}/pagefigure.mdg
             ${page_dir}/pagefigure.model
     COMMAND disctool anm ${demo_stage}/pagefigure.anm ${demo_stage}/pagefigure.ang
             ${page_dir}/pagefigure.skeleton)
file(STRINGS ${page_dir}/pagebox.list page_boxes REGEX "^[^#]")
foreach(name ${page_boxes})
  list(APPEND demo_collision
       COMMAND ${CMAKE_COMMAND} -E copy ${demo_stage}/pagebox.mdl ${demo_stage}/${name}.mdl
       COMMAND ${CMAKE_COMMAND} -E copy ${demo_stage}/pagebox.mdg ${demo_stage}/${name}.mdg)
endforeach()
file(STRINGS ${page_dir}/pagefigure.list page_figures REGEX "^[^#]")
# The stand-ins are copied in after the models are made: a listed name with a model source of
# its own (the disc compares names without regard to case) would lose its model to the stand-in.
set(model_sources)
foreach(src ${demo_sources})
  if(src MATCHES "/([^/]+)\\.mdl\\.txt$")
    string(TOLOWER "${CMAKE_MATCH_1}" lower)
    list(APPEND model_sources ${lower})
  endif()
endforeach()
foreach(name ${page_boxes} ${page_figures})
  string(TOLOWER "${name}" lower)
  if(lower IN_LIST model_sources)
    message(FATAL_ERROR "data/demo/pagemodels: ${name} has a model source of its own; remove it "
                        "from the stand-ins' list")
  endif()
endforeach()
foreach(name ${page_figures})
  foreach(ext mdl mdg anm ang)
    list(APPEND demo_collision
         COMMAND ${CMAKE_COMMAND} -E copy ${demo_stage}/pagefigure.${ext} ${demo_stage}/${name}.${ext})
  endforeach()
  list(APPEND demo_collision
       COMMAND ${CMAKE_COMMAND} -E copy ${page_dir}/pagefigure.script ${demo_stage}/${name}.bad)
endforeach()
list(APPEND demo_collision COMMAND ${CMAKE_COMMAND} -E rm -rf ${demo_stage}/pagemodels)
# Pictures under textures/ become ".tex" files at the archive's root (NAME.cmpr.png: CMPR
# with mipmaps, NAME.png: RGB5A3); the save icon icons/icon.png becomes the loose file
# icons/icon.tpl beside the archive, where the card engine reads it.
set(demo_textures)
foreach(src ${demo_sources})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/data/demo ${src})
  if(rel MATCHES "^textures/.*\\.png$")
    get_filename_component(file ${src} NAME)
    string(REGEX REPLACE "(\\.cmpr)?\\.png$" "" texname ${file})
    set(texformat rgb5a3)
    if(file MATCHES "\\.cmpr\\.png$")
      set(texformat cmpr)
    endif()
    list(APPEND demo_textures COMMAND disctool tex ${demo_stage}/${texname}.tex ${src} ${texformat})
  endif()
endforeach()
# The radar's and the pause map's pictures: every level's map that has no picture of its own
# under textures/ is drawn by disctool from the floors of the level's zones (the "ground"
# lines of its section in global.level), so that it follows the zones as they change. The
# boss levels w2c, w3c and w5c show the shared fx_map_general whole; w1a switches to its upper
# floor's map (fx_mapNAME_top) at 490, and w6b at -30000, below all of its course, so w6b has
# only the upper map.
set(level_env ${CMAKE_SOURCE_DIR}/data/demo/global.level)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${level_env})
file(STRINGS ${level_env} level_env_lines)
set(map_level "")
set(map_levels)
foreach(line ${level_env_lines})
  if(line MATCHES "^\\[([A-Za-z0-9_]+)\\]")
    set(map_level ${CMAKE_MATCH_1})
    if(NOT map_level STREQUAL "global")
      list(APPEND map_levels ${map_level})
    endif()
  elseif(line MATCHES "^ground *= *([A-Za-z0-9_]+)" AND map_level)
    list(APPEND map_grounds_${map_level} ${CMAKE_SOURCE_DIR}/data/demo/${CMAKE_MATCH_1}_allb.cgr.txt)
  endif()
endforeach()
set(demo_maps)
foreach(level ${map_levels})
  if(level MATCHES "^(w2c|w3c|w5c)$" OR NOT map_grounds_${level})
    continue()
  endif()
  set(names fx_map${level})
  if(level STREQUAL "w1a")
    list(APPEND names fx_map${level}_top)
  elseif(level STREQUAL "w6b")
    set(names fx_map${level}_top)
  endif()
  foreach(map ${names})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/data/demo/textures/${map}.png)
      list(APPEND demo_maps COMMAND disctool map ${demo_stage}/${map}.tex ${map}
           ${map_grounds_${level}})
    endif()
  endforeach()
endforeach()
# The race maps (w2a and w3a) and the bird chase's (w5a) cover rectangles beside the demo's
# places; disctool draws them as the radar's repeating sampler shows them. w2a's and w3a's
# floors fit one rectangle and are drawn whole; w5a's do not, so its chase map holds only the
# zone the chase flies over, "ruvski".
foreach(entry "w2a_race:${map_grounds_w2a}" "w3a_race:${map_grounds_w3a}"
              "w5a_bird:${CMAKE_SOURCE_DIR}/data/demo/ruvski_allb.cgr.txt")
  string(REGEX REPLACE ":.*" "" map fx_map${entry})
  string(REGEX REPLACE "^[^:]*:" "" grounds "${entry}")
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/data/demo/textures/${map}.png)
    list(APPEND demo_maps COMMAND disctool map ${demo_stage}/${map}.tex ${map} ${grounds})
  endif()
endforeach()
# Font pages: fonts/NAME.png with its glyph table fonts/NAME.glyphs become the page file
# "NAME0.fnt" and its texture "NAME0.tex" (the page material's) at the archive's root.
set(demo_fonts)
foreach(src ${demo_sources})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/data/demo ${src})
  if(rel MATCHES "^fonts/.*\\.glyphs$")
    get_filename_component(fontname ${src} NAME_WE)
    get_filename_component(fontdir ${src} DIRECTORY)
    list(APPEND demo_fonts COMMAND disctool fnt ${fontdir}/${fontname}.png ${src}
         ${demo_stage}/${fontname}0.fnt ${demo_stage}/${fontname}0.tex)
  endif()
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/disc/icons/icon.tpl
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/disc/icons
  COMMAND disctool tpl ${CMAKE_BINARY_DIR}/disc/icons/icon.tpl ${CMAKE_SOURCE_DIR}/data/demo/icons/icon.png
  DEPENDS disctool ${CMAKE_SOURCE_DIR}/data/demo/icons/icon.png)
# The sumo bout's twelve wrestler's lines (voice lines 1 to 12: scenes 20 and 21 of "w6a",
# parts 1 to 6), each its own bank of one placeholder tone.
set(sumo_voice_banks)
foreach(scene 20 21)
  foreach(part 1 2 3 4 5 6)
    set(voice CS6a_${scene}_P0${part}UWEN)
    list(APPEND sumo_voice_banks COMMAND disctool gsb ${demo_stage}/${voice}.gsb
         ${CMAKE_SOURCE_DIR}/data/demo/sound/${voice}.bank)
  endforeach()
endforeach()
# The final level's voice lines with placeholder tones (68 to 76: scenes 11, 12 and 14 of
# "w6c"), each its own bank.
set(w6c_voice_banks)
foreach(voice CS6c_11_P01ZQEN CS6c_11_P02ZQEN CS6c_12_P01ZQEN CS6c_12_P02ZQEN CS6c_12_P03ZQEN
              CS6c_14_P01ZQEN CS6c_14_P02ZQEN CS6c_14_P03ZQEN CS6c_14_P04ZQEN)
  list(APPEND w6c_voice_banks COMMAND disctool gsb ${demo_stage}/${voice}.gsb
       ${CMAKE_SOURCE_DIR}/data/demo/sound/${voice}.bank)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/disc/Data_GC.zfa ${CMAKE_BINARY_DIR}/disc/music/music_mainmenu.adp
         ${CMAKE_BINARY_DIR}/disc/music/music_w2a.adp ${CMAKE_BINARY_DIR}/disc/w2a.bpk
         ${CMAKE_BINARY_DIR}/disc/video/demo_intro.thp ${CMAKE_BINARY_DIR}/disc/w1a.bpk
         ${CMAKE_BINARY_DIR}/disc/FrontEnd.bpk ${CMAKE_BINARY_DIR}/disc/music/music_w1a.adp
         ${CMAKE_BINARY_DIR}/disc/music/music_w1a_bb.adp
         ${CMAKE_BINARY_DIR}/disc/video/demo_intro_60.thp ${CMAKE_BINARY_DIR}/disc/video/demo_intro_50.thp
         ${CMAKE_BINARY_DIR}/disc/music/music_w2b.adp ${CMAKE_BINARY_DIR}/disc/w2b.bpk
         ${CMAKE_BINARY_DIR}/disc/music/music_w2c.adp ${CMAKE_BINARY_DIR}/disc/w2c.bpk
         ${CMAKE_BINARY_DIR}/disc/music/music_w3a.adp ${CMAKE_BINARY_DIR}/disc/w3a.bpk
         ${CMAKE_BINARY_DIR}/disc/music/music_w3b.adp ${CMAKE_BINARY_DIR}/disc/w3b.bpk
         ${CMAKE_BINARY_DIR}/disc/music/music_w3b_mg1.adp
         ${CMAKE_BINARY_DIR}/disc/music/music_w5a.adp ${CMAKE_BINARY_DIR}/disc/w5a.bpk
         ${CMAKE_BINARY_DIR}/disc/music/music_w5a_mg1.adp
         ${CMAKE_BINARY_DIR}/disc/music/music_w5b.adp ${CMAKE_BINARY_DIR}/disc/w5b.bpk
         ${CMAKE_BINARY_DIR}/disc/music/music_w6a.adp ${CMAKE_BINARY_DIR}/disc/w6a.bpk
         ${CMAKE_BINARY_DIR}/disc/music/music_w6a_mg2.adp ${CMAKE_BINARY_DIR}/disc/music/music_w5b_mg2.adp
         ${CMAKE_BINARY_DIR}/disc/LevelSelect.bpk ${CMAKE_BINARY_DIR}/disc/music/music_credits.adp
         ${CMAKE_BINARY_DIR}/disc/music/music_w5c.adp ${CMAKE_BINARY_DIR}/disc/w5c.bpk
         ${CMAKE_BINARY_DIR}/disc/music/music_w3c.adp ${CMAKE_BINARY_DIR}/disc/w3c.bpk
         ${CMAKE_BINARY_DIR}/disc/music/music_w6c.adp ${CMAKE_BINARY_DIR}/disc/w6c.bpk
         ${CMAKE_BINARY_DIR}/disc/music/music_w6b.adp ${CMAKE_BINARY_DIR}/disc/w6b.bpk
         ${CMAKE_BINARY_DIR}/disc/video/cs6c_02_60.thp ${CMAKE_BINARY_DIR}/disc/video/cs6c_02_50.thp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${demo_stage}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/demo ${demo_stage}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${demo_stage}/sound
  COMMAND disctool gsb ${demo_stage}/SFX_common.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_common.bank
  ${demo_collision}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${demo_stage}/textures ${demo_stage}/icons ${demo_stage}/fonts
          ${demo_stage}/video
  ${demo_textures}
  ${demo_maps}
  ${demo_fonts}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/disc/music
  # The level "w2a": its sound bank and its package's file list inside the archive; the
  # package archive (the level's models and textures, data/demo/packages/w2a.txt) and the
  # level's music beside it.
  COMMAND disctool gsb ${demo_stage}/SFX_w2a.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w2a.bank
  # The cutscenes' banks: the first script's own bank, its stream's bank, and voice line 27.
  COMMAND disctool gsb ${demo_stage}/CS2a_01EN.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/CS2a_01EN.bank
  COMMAND disctool gsb ${demo_stage}/CS2a_01EN_music.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS2a_01EN_music.bank
  COMMAND disctool gsb ${demo_stage}/CS2a_07_P01RQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS2a_07_P01RQEN.bank
  # The level objective's hint lines 35 to 38 (the global set's scene 4, parts 14 to 17).
  COMMAND disctool gsb ${demo_stage}/CS1G_04_P14DQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS1G_04_P14DQEN.bank
  COMMAND disctool gsb ${demo_stage}/CS1G_04_P15DQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS1G_04_P15DQEN.bank
  COMMAND disctool gsb ${demo_stage}/CS1G_04_P16DQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS1G_04_P16DQEN.bank
  COMMAND disctool gsb ${demo_stage}/CS1G_04_P17DQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS1G_04_P17DQEN.bank
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${demo_stage}/packages
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w2a_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w2a.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w2a_package.pkg ${demo_stage}/w2a.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w2a_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w2a.bpk
  # The level "w1a" where a new game starts, and the front end: their banks and packages the
  # same way (data/demo/packages/w1a.txt, FrontEnd.txt).
  COMMAND disctool gsb ${demo_stage}/SFX_w1a.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w1a.bank
  COMMAND disctool gsb ${demo_stage}/SFX_mainmenu.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_mainmenu.bank
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w1a_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w1a.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w1a_package.pkg ${demo_stage}/w1a.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w1a_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w1a.bpk
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/FrontEnd_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/FrontEnd.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/FrontEnd_package.pkg ${demo_stage}/FrontEnd.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/FrontEnd_package.bpk
          ${CMAKE_BINARY_DIR}/disc/FrontEnd.bpk
  # The effects gallery "w2b": its bank, its package and its music (the yard's tune).
  COMMAND disctool gsb ${demo_stage}/SFX_w2b.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w2b.bank
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w2b_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w2b.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w2b_package.pkg ${demo_stage}/w2b.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w2b_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w2b.bpk
  # Level "w2c", the world-2 boss level: its bank, its package and its music (the yard's tune).
  COMMAND disctool gsb ${demo_stage}/SFX_w2c.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w2c.bank
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w2c_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w2c.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w2c_package.pkg ${demo_stage}/w2c.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w2c_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w2c.bpk
  # Level "w3a" with the enemies' zone: its bank, its package and its music (the yard's tune).
  COMMAND disctool gsb ${demo_stage}/SFX_w3a.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w3a.bank
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w3a_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w3a.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w3a_package.pkg ${demo_stage}/w3a.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w3a_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w3a.bpk
  # Level "w3b" with the props zone: its bank, its package and its music (the yard's tune).
  COMMAND disctool gsb ${demo_stage}/SFX_w3b.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w3b.bank
  # The placed-effects yard's hint lines 78 to 80 (scene 13, parts 1 to 3).
  COMMAND disctool gsb ${demo_stage}/CS3b_13_P01RQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS3b_13_P01RQEN.bank
  COMMAND disctool gsb ${demo_stage}/CS3b_13_P02RQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS3b_13_P02RQEN.bank
  COMMAND disctool gsb ${demo_stage}/CS3b_13_P03RQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS3b_13_P03RQEN.bank
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w3b_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w3b.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w3b_package.pkg ${demo_stage}/w3b.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w3b_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w3b.bpk
  # Level "w5a", the vehicles' level: its bank, its package and its music (the yard's tune).
  COMMAND disctool gsb ${demo_stage}/SFX_w5a.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w5a.bank
  # The fishing's hint voice lines (47 to 49: scene 9 of "w5a"), each its own bank.
  COMMAND disctool gsb ${demo_stage}/CS5a_09_P01DQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS5a_09_P01DQEN.bank
  COMMAND disctool gsb ${demo_stage}/CS5a_09_P02DQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS5a_09_P02DQEN.bank
  COMMAND disctool gsb ${demo_stage}/CS5a_09_P03DQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS5a_09_P03DQEN.bank
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w5a_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w5a.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w5a_package.pkg ${demo_stage}/w5a.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w5a_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w5a.bpk
  # Level "w5b", the underwater level: its bank, its package and its music (the yard's tune).
  COMMAND disctool gsb ${demo_stage}/SFX_w5b.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w5b.bank
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w5b_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w5b.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w5b_package.pkg ${demo_stage}/w5b.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w5b_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w5b.bpk
  # Level "w6a", the minigames' level: its bank, the sumo bout's lines, its package and its
  # music (the yard's tune; the bout's own below).
  COMMAND disctool gsb ${demo_stage}/SFX_w6a.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w6a.bank
  ${sumo_voice_banks}
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w6a_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w6a.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w6a_package.pkg ${demo_stage}/w6a.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w6a_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w6a.bpk
  # Level "w5c", the world-5 boss level's flooded arena: its bank, its package and its music
  # (the yard's tune).
  COMMAND disctool gsb ${demo_stage}/SFX_w5c.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w5c.bank
  # The water boss's two hint voice lines (33 and 34: scene 8 of "w5c"), each its own bank.
  COMMAND disctool gsb ${demo_stage}/CS5c_08_P01RQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS5c_08_P01RQEN.bank
  COMMAND disctool gsb ${demo_stage}/CS5c_08_P02RQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS5c_08_P02RQEN.bank
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w5c_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w5c.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w5c_package.pkg ${demo_stage}/w5c.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w5c_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w5c.bpk
  # Level "w3c", the world-3 boss arena: its bank, the boss's two taunt lines, its package and
  # its music (the yard's tune).
  COMMAND disctool gsb ${demo_stage}/SFX_w3c.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w3c.bank
  COMMAND disctool gsb ${demo_stage}/CS3c_07_P01RQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS3c_07_P01RQEN.bank
  COMMAND disctool gsb ${demo_stage}/CS3c_07_P02RQEN.gsb
          ${CMAKE_SOURCE_DIR}/data/demo/sound/CS3c_07_P02RQEN.bank
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w3c_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w3c.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w3c_package.pkg ${demo_stage}/w3c.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w3c_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w3c.bpk
  # Level "w6c", the final level's arena: its bank, its voice lines (one bank each), its
  # package and its music (the yard's tune).
  COMMAND disctool gsb ${demo_stage}/SFX_w6c.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w6c.bank
  ${w6c_voice_banks}
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w6c_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w6c.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w6c_package.pkg ${demo_stage}/w6c.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w6c_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w6c.bpk
  # Level "w6b", the ruv board's course: its bank, its package and its music (the yard's tune).
  COMMAND disctool gsb ${demo_stage}/SFX_w6b.gsb ${CMAKE_SOURCE_DIR}/data/demo/sound/SFX_w6b.bank
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/w6b_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/w6b.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w6b_package.pkg ${demo_stage}/w6b.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/w6b_package.bpk
          ${CMAKE_BINARY_DIR}/disc/w6b.bpk
  # The level select: its package (the map, the pickups and the blueprint, LevelSelect.txt).
  COMMAND disctool pkg ${CMAKE_BINARY_DIR}/LevelSelect_package ${demo_stage}
          ${CMAKE_SOURCE_DIR}/data/demo/packages/LevelSelect.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/LevelSelect_package.pkg
          ${demo_stage}/LevelSelect.pkg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/LevelSelect_package.bpk
          ${CMAKE_BINARY_DIR}/disc/LevelSelect.bpk
  COMMAND disctool pack ${CMAKE_BINARY_DIR}/disc/Data_GC.zfa ${demo_stage}
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_mainmenu.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_mainmenu.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w2a.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w1a.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  # The first level's intro music (the level objective's music type 6): the menu's tune.
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w1a_bb.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_mainmenu.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w2b.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w2c.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w3a.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w3b.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  # The boulder game's music (minigame music, variant 1): the yard's tune.
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w3b_mg1.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w5a.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  # The ruv-ski run's music (minigame music, variant 1): the yard's tune.
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w5a_mg1.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w5b.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w6a.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  # The sumo bout's music (minigame music, variant 2): a placeholder tone.
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w6a_mg2.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w6a_mg2.wav
  # The ice crystal gallery's music (minigame music, variant 2): a placeholder tone.
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w5b_mg2.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w5b_mg2.wav
  # The credits roll's music: the yard's tune again.
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_credits.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w5c.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w3c.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w6c.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND disctool adp ${CMAKE_BINARY_DIR}/disc/music/music_w6b.adp
          ${CMAKE_SOURCE_DIR}/data/demo/sound/music_w2a.wav
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/disc/video
  COMMAND disctool thp ${CMAKE_BINARY_DIR}/disc/video/demo_intro.thp
          ${CMAKE_SOURCE_DIR}/data/demo/video/demo_intro ${CMAKE_SOURCE_DIR}/data/demo/video/demo_intro.wav 15
  # The front end's movie screens open NAME_60 or NAME_50 by the display's rate.
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/disc/video/demo_intro.thp
          ${CMAKE_BINARY_DIR}/disc/video/demo_intro_60.thp
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/disc/video/demo_intro.thp
          ${CMAKE_BINARY_DIR}/disc/video/demo_intro_50.thp
  # The final level's ending movie, from a few pictures.
  COMMAND disctool thp ${CMAKE_BINARY_DIR}/disc/video/cs6c_02_60.thp
          ${CMAKE_SOURCE_DIR}/data/demo/video/cs6c_02 ${CMAKE_SOURCE_DIR}/data/demo/video/cs6c_02.wav 15
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/disc/video/cs6c_02_60.thp
          ${CMAKE_BINARY_DIR}/disc/video/cs6c_02_50.thp
  DEPENDS disctool ${demo_sources}
  COMMENT "Building the demo disc")
add_custom_target(demo_disc ALL DEPENDS ${CMAKE_BINARY_DIR}/disc/Data_GC.zfa
                                          ${CMAKE_BINARY_DIR}/disc/music/music_mainmenu.adp
                                          ${CMAKE_BINARY_DIR}/disc/icons/icon.tpl)
