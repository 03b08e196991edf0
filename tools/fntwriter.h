// Font pages for the disc: a ".fnt" glyph table made from a glyph table text for a source
// image (the image itself becomes the page's RGB5A3 ".tex" through the texture writer).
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
