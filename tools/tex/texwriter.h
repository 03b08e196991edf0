// Texture files from RGBA pictures: ".tex" (RGB5A3 without mipmaps, or CMPR with its mipmap
// chain down to the level whose shorter side is 8) and texture palette files (".tpl") of one
// image. Texels are written in the console's tiled layouts; CMPR is our own encoder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class TexFormat { RGB5A3, CMPR };

// RGB5A3 texels of a width x height RGBA picture (top row first) in 4 x 4 tiles.
std::vector<uint8_t> Tex_EncodeRGB5A3(const uint8_t* rgba, int width, int height);
// CMPR texels of one level in 8 x 8 tiles of four 4 x 4 blocks. Texels with alpha below 128
// become transparent (a block holding any uses the three-colour mode).
std::vector<uint8_t> Tex_EncodeCMPR(const uint8_t* rgba, int width, int height);
// The next mipmap level: each texel the average of a 2 x 2 square.
std::vector<uint8_t> Tex_HalvePicture(const uint8_t* rgba, int width, int height);

// A whole ".tex" file: the 32-byte header (type 0 for RGB5A3, 2 for CMPR; width; height;
// zeros) and the texels. Empty with a message when the picture does not fit the format:
// sides of 1 to 1024; for CMPR powers of two with the shorter side at least 8.
std::vector<uint8_t> Tex_MakeTexFile(const uint8_t* rgba, int width, int height, TexFormat format,
                                     std::string* error);

// A texture palette file holding one 32 x 32 RGB5A3 image (clamped, linear filtering).
// Empty with a message for a picture of another size.
std::vector<uint8_t> Tex_MakeIconTpl(const uint8_t* rgba, int width, int height,
                                     std::string* error);
