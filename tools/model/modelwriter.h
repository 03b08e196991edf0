// Writes ".mdl"/".mdg" model files and ".anm"/".ang" animation files from editable text
// sources. The model file is big-endian except the bounding radii (little-endian); the
// geometry file holds, per material entry, triangle strips of 24-byte vertices padded to 32
// bytes; the animation files are little-endian.
#pragma once
#include <string>
#include <vector>

#include "console/types.h"

namespace mdl {

// Model source, one statement a line ('#' starts a comment):
//   node NAME X Y Z            an animation node (in skeleton order) and its rest origin
//   o NAME [NODE]              starts a sub-object, attached to the named node when given
//   usemtl MATERIAL            starts a material entry of the current sub-object
//   v X Y Z [R G B A]          a vertex; colour bytes 0..255, white when left out
//   vw NODE [WEIGHT [NODE2]]   skins the last vertex: WEIGHT (0..1, 1 when left out) to NODE,
//                              the rest to NODE2 (NODE when left out)
//   vt U V                     a texture coordinate
//   vn X Y Z                   a normal
//   f A B C [D]                a triangle or quad of vertex numbers counted from 1 (negative:
//                              from the last backwards), each A, A/T, A//N or A/T/N; faces
//                              without normals get their flat normal; front faces wind
//                              counter-clockwise
//   strip A B C ...            one triangle strip of three or more vertices (numbered as
//                              for f), kept in the order written; the flat normal of its
//                              first triangle goes to vertices without a normal
//   ref NAME X Y Z RADIUS [NODE]  a reference point
// A sub-object whose vertices carry weights is skinned.
bool WriteModel(const std::string& source, std::vector<u8>* mdl, std::vector<u8>* mdg,
                std::string* error);

// Animation source:
//   node NAME PARENT X Y Z     a node ("-" for no parent; parents come first) and its rest
//                              origin
//   key NODE FRAME PX PY PZ QX QY QZ QW [SX SY SZ]
//                              a key at a frame (30 a second): position, rotation quaternion,
//                              scale (1 1 1 when left out)
//   keyaa NODE FRAME PX PY PZ AX AY AZ DEGREES [SX SY SZ]
//                              the same with the rotation as an axis and an angle
// Keys of a node are sorted by frame. A position of exactly 0 0 0 leaves the node at its rest
// place; otherwise a child's position is its offset from its parent's origin.
bool WriteAnimation(const std::string& source, std::vector<u8>* anm, std::vector<u8>* ang,
                    std::string* error);

} // namespace mdl
