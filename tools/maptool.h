// disctool's map command: a level's radar and pause-map texture drawn from its zones'
// collision sources (tools/map/mapdraw.h), over the rectangle the game's radar maps it to.
#pragma once

// "disctool map OUT MAP SOURCE.cgr.txt ... [--size N]": MAP is the material the radar asks
// for ("fx_mapw3a", or "fx_mapw6b_top" for an upper floor); OUT a ".tex" file (RGB5A3), or a
// ".png" picture to look at. args holds OUT, MAP and the sources.
int Map_Make(char** args, int count);
