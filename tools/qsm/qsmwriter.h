// Writes ".qsm" water files (little-endian): a header with the whole water's box, one
// 80-byte record per piece with its box, name offset, material groups and bounding sphere,
// 16-byte group records, and per group a strips header followed by the strip records
// (vertex positions, texture coordinates and colour bytes on the 128 scale). Boxes and
// spheres are computed from the vertices; fields the engine keeps but never reads are zero.
// Also reads the editable source text.
#pragma once
#include <string>
#include <vector>

#include "console/types.h"

namespace qsm {

struct Vertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    u8 rgba[4] = {128, 128, 128, 128}; // 128 is full intensity
};

struct Strip {
    std::vector<Vertex> vertices;
};

struct Group {
    std::string material;
    std::vector<Strip> strips;
};

struct Piece {
    std::string name;
    std::vector<Group> groups;
};

struct Surface {
    std::vector<Piece> pieces;
};

// The file image; false with a message when a limit of the format is broken (32767 pieces,
// groups or strips, strips of 2 to 65535 vertices).
bool Write(const Surface& surface, std::vector<u8>* out, std::string* error);

// The source text, one statement a line ('#' starts a comment):
//   piece NAME                   starts a water piece
//   material NAME                starts a material group of the current piece
//   strip                        starts a triangle strip of the current group
//   v X Y Z U V [R G B A]        a vertex of the current strip; colour bytes 0..255 on the
//                                128 scale, 128 each when left out
bool ParseSource(const std::string& text, Surface* surface, std::string* error);

} // namespace qsm
