// The cutscene camera-file writer: a little-endian chunk file whose "CAMD" chunk holds one
// baked camera record per key frame, from a text source:
//
//   # comment
//   FRAME look EX EY EZ TX TY TZ FOV NEAR FAR
//                      a record at the eye, its axes built as the engine's look-at builds
//                      them (Z from the eye towards the target)
//   FRAME axes XX XY XZ YX YY YZ ZX ZY ZZ PX PY PZ FOV NEAR FAR
//                      a record with its three axes given outright, at position P
//   chunk TAG BYTES    an unrelated chunk of that many zero bytes, written before the camera
//                      chunk when it comes before the first record, after it otherwise
//
// Fields of view are in degrees in the source and radians in the file; axes are stored as
// signed 16-bit values over 16384; records are written in ascending frame order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cam {

bool WriteCameraFile(const std::string& source, std::vector<uint8_t>* out, std::string* error);

} // namespace cam
