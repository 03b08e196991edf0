// Font pages for the disc: a ".fnt" glyph table and its ".tex" texture (RGB5A3, no mipmaps)
// made from a source image and a glyph table text.
//
// Glyph table lines ('#' starts a comment):
//   spacing S          added to every glyph's width when advancing
//   blank B            advance of blanks and codes without a glyph
//   height H           line height
//   glyph CODE X Y W H a glyph's rectangle in the image (pixels); its layout width is W
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct FntGlyph {
    int code, x, y, w, h;
};

struct FntTable {
    float spacing = 0.0f;
    float blank = 0.0f;
    float height = 0.0f;
    std::vector<FntGlyph> glyphs;
};

bool Fnt_ParseTable(const std::string& text, FntTable* table, std::string* error);
// The ".fnt" bytes for an image of the given size.
std::vector<uint8_t> Fnt_Build(const FntTable& table, int imageWidth, int imageHeight);
// The ".tex" bytes: a 32-byte header (type 0, width, height) and the RGB5A3 texels.
std::vector<uint8_t> Fnt_BuildTexture(const uint8_t* rgba, int width, int height);
