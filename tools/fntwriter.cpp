/*
 * Reads glyph table text into numbers and lays them out as one block of bytes. Fnt_ParseTable
 * fills an FntTable line by line; Fnt_Build writes a header and 256 fixed records indexed by
 * character code, relying on the parser's check that codes stay within 0 to 255.
 */
#include "tools/fntwriter.h"

#include <sstream>

#include <cstring>

#include "engine/core/endian.h"
#include "tools/textsource.h"

bool Fnt_ParseTable(const std::string& text, FntTable* table, std::string* error) {
    TextSource src(text);
    while (src.Next()) {
        std::istringstream words(src.Line());
        std::string key;
        words >> key;
        bool ok = true;
        if (key == "spacing") {
            ok = bool(words >> table->spacing);
        } else if (key == "blank") {
            ok = bool(words >> table->blank);
        } else if (key == "height") {
            ok = bool(words >> table->height);
        } else if (key == "glyph") {
            FntGlyph g;
            ok = bool(words >> g.code >> g.x >> g.y >> g.w >> g.h) && g.code >= 0 && g.code < 256 &&
                 g.w >= 0 && g.h >= 0;
            if (ok) table->glyphs.push_back(g);
        } else {
            ok = false;
        }
        if (!ok) {
            // Fail runs first because the next line puts its prefix in front of the text in error.
            src.Fail("cannot read \"" + src.Line() + "\"", error);
            *error = "glyph table " + *error;
            return false;
        }
    }
    return true;
}

enum { kHeader = 48, kRecord = 32 };

std::vector<uint8_t> Fnt_Build(const FntTable& table, int imageWidth, int imageHeight) {
    std::vector<uint8_t> out(kHeader + 256 * kRecord, 0);
    memcpy(out.data(), "FNT1", 4);
    WriteBEF32(&out[8], table.spacing);
    WriteBEF32(&out[12], table.blank);
    WriteBEF32(&out[36], table.height);
    WriteBE32(&out[40], kHeader);
    const float w = float(imageWidth > 0 ? imageWidth : 1);
    const float h = float(imageHeight > 0 ? imageHeight : 1);
    for (const FntGlyph& g : table.glyphs) {
        // Code 65 lands at 48 + 65 * 32 = 2128; a repeated code overwrites the earlier record, and
        // unlisted codes stay zero.
        uint8_t* r = &out[kHeader + g.code * kRecord];
        // Pixels become fractions of the image: x 16 and w 8 in a 128-wide image give 0.125 and
        // 0.1875.
        WriteBEF32(r + 8, float(g.x) / w);
        WriteBEF32(r + 12, float(g.y) / h);
        WriteBEF32(r + 16, float(g.x + g.w) / w);
        WriteBEF32(r + 20, float(g.y + g.h) / h);
        WriteBEF32(r + 24, float(g.w));
        WriteBE32(r + 28, 1);
    }
    return out;
}
