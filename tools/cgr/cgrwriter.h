// Writes ".cgr" collision files: a triangle soup bucketed into a regular grid of cells, each
// cell's records holding the triangle's box quantised to bytes within that cell (low bytes
// rounded down, high bytes up) and sorted by high Y, highest first; big-endian throughout.
// Also reads the editable source: OBJ-like text with a surface-flags word per face.
#pragma once
#include <string>
#include <vector>

#include "console/types.h"

namespace cgr {

struct Vertex {
    float x, y, z;
    u8 rgba[4];
};

struct Triangle {
    u32 v[3];     // vertex indices
    u32 material; // index into the materials
    u8 flags;     // the per-triangle flags byte (not read by the engine's tests)
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    // Version 0: one surface-flags word (material-id mask) per material. When names are given
    // the file is version 2 and the engine resolves each name to its material's mask.
    std::vector<u32> materialMasks;
    std::vector<std::string> materialNames;
};

struct Options {
    // The largest cell edge; each axis gets as many cells as this needs.
    float cellSize = 400.0f;
};

// Builds the file image; false with a message when the mesh breaks a limit of the format
// (65536 vertices, 32 materials, runs starting within the first 65536 records, 65535
// records per cell) or refers to a vertex or material that does not exist.
bool Write(const Mesh& mesh, const Options& options, std::vector<u8>* out, std::string* error);

// The source text, one statement a line ('#' starts a comment):
//   v X Y Z [R G B A]     a vertex; colour bytes 0..255, white when left out
//   f A B C [FLAGS]       a triangle of vertex numbers counted from 1 (negative: from the
//                         last vertex backwards); FLAGS is its surface-flags word, decimal
//                         or 0x hexadecimal, 0 when left out
//   cellsize S            the largest cell edge
// Faces with equal flags share one material (at most 32 different words).
bool ParseSource(const std::string& text, Mesh* mesh, Options* options, std::string* error);

} // namespace cgr
