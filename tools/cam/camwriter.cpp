// The camera-file writer (see camwriter.h).
#include "tools/cam/camwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/core/endian.h"
#include "engine/core/math/matrix.h"
#include "tools/textsource.h"

namespace cam {

namespace {

// One camera line after parsing. The axes are kept as floats, three per row in the order X, Y, Z,
// and fov is already in radians; rounding to 16 bits waits until the record is written.
struct Record {
    int frame;
    float axes[9];
    float pos[3];
    float fov, nearPlane, farPlane;
};

struct Chunk {
    uint32_t tag;
    uint32_t size;
};

void Put32(std::vector<uint8_t>* out, uint32_t v) {
    uint8_t b[4];
    WriteLE32(b, v);
    out->insert(out->end(), b, b + 4);
}

void PutFloat(std::vector<uint8_t>* out, float f) {
    uint8_t b[4];
    WriteLEF32(b, f);
    out->insert(out->end(), b, b + 4);
}

// Rounds to the nearest step, so 1.0 becomes 16384 and -0.5 becomes -8192. The clamp comes before
// the narrowing cast because an "axes" line may hold any number: 2.0 gives 32768, which would wrap
// to a negative value but is stored as 32767.
void PutAxis(std::vector<uint8_t>* out, float v) {
    long q = std::lround(double(v) * 16384.0);
    q = std::clamp(q, -32768L, 32767L);
    uint8_t b[2];
    WriteLE16(b, uint16_t(int16_t(q)));
    out->insert(out->end(), b, b + 2);
}

// Short tags are padded with spaces and long ones cut to four characters. Reading the bytes as
// little-endian lets Put32 write them back in text order.
uint32_t Tag(const std::string& text) {
    uint8_t b[4] = {' ', ' ', ' ', ' '};
    for (size_t i = 0; i < 4 && i < text.size(); i++)
        b[i] = uint8_t(text[i]);
    return ReadLE32(b);
}

// The size field counts the zero bytes only, not the eight bytes of tag and size.
void PutChunk(std::vector<uint8_t>* out, const Chunk& c) {
    Put32(out, c.tag);
    Put32(out, c.size);
    out->insert(out->end(), c.size, 0);
}

} // namespace

// Parses the whole source before it touches out, so a bad line leaves the caller's buffer as it
// was.
bool WriteCameraFile(const std::string& source, std::vector<uint8_t>* out, std::string* error) {
    std::vector<Record> records;
    std::vector<Chunk> before, after;
    TextSource src(source);
    while (src.Next()) {
        std::istringstream words(src.Line());
        std::string first;
        words >> first;
        auto fail = [&](const char* what) { return src.Fail(what, error); };
        if (first == "chunk") {
            std::string tag;
            long size = -1;
            if (!(words >> tag >> size) || size < 0 || size > (1 << 20))
                return fail("expected: chunk TAG BYTES");
            (records.empty() ? before : after).push_back({Tag(tag), uint32_t(size)});
            continue;
        }
        Record r = {};
        std::string kind;
        char* end = nullptr;
        r.frame = int(strtol(first.c_str(), &end, 10));
        if (!end || *end || !(words >> kind)) return fail("expected: FRAME look|axes ...");
        float fovDegrees = 0.0f;
        if (kind == "look") {
            float v[6];
            for (float& f : v)
                if (!(words >> f))
                    return fail("expected: FRAME look EX EY EZ TX TY TZ FOV NEAR FAR");
            Matrix m;
            m.SetLookAt(OrnVector3(v[0], v[1], v[2]), OrnVector3(v[3], v[4], v[5]));
            // Only the rotation rows are taken from the matrix; the position is the eye as the
            // source gives it.
            for (int row = 0; row < 3; row++)
                for (int c = 0; c < 3; c++)
                    r.axes[row * 3 + c] = m.m[row][c];
            r.pos[0] = v[0];
            r.pos[1] = v[1];
            r.pos[2] = v[2];
        } else if (kind == "axes") {
            for (float& f : r.axes)
                if (!(words >> f)) return fail("expected: FRAME axes X3 Y3 Z3 P3 FOV NEAR FAR");
            for (float& f : r.pos)
                if (!(words >> f)) return fail("expected: FRAME axes X3 Y3 Z3 P3 FOV NEAR FAR");
        } else {
            return fail("expected \"look\" or \"axes\" after the frame");
        }
        if (!(words >> fovDegrees >> r.nearPlane >> r.farPlane))
            return fail("expected the field of view, near and far planes");
        r.fov = fovDegrees * 0.01745329f;
        records.push_back(r);
    }
    // A source holding nothing but chunk lines ends here too.
    if (records.empty()) {
        *error = "no camera records";
        return false;
    }
    // Stable, so records that share a frame number keep their source order; none is dropped.
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.frame < b.frame; });
    out->clear();
    for (const Chunk& c : before)
        PutChunk(out, c);
    Put32(out, Tag("CAMD"));
    // The 12 counts the three words that follow, the last being the record count. Two records give
    // 12 + 96 = 108.
    Put32(out, uint32_t(12 + 48 * records.size()));
    Put32(out, 0); // two words the reader does not use
    Put32(out, 0);
    Put32(out, uint32_t(records.size()));
    for (const Record& r : records) {
        Put32(out, uint32_t(r.frame));
        for (float a : r.axes)
            PutAxis(out, a);
        // The frame and nine axes take 4 + 18 = 22 bytes. These two bring the position to offset
        // 24, and the six floats then end the record at 48.
        out->insert(out->end(), 2, 0);
        for (float p : r.pos)
            PutFloat(out, p);
        PutFloat(out, r.fov);
        PutFloat(out, r.nearPlane);
        PutFloat(out, r.farPlane);
    }
    for (const Chunk& c : after)
        PutChunk(out, c);
    return true;
}

} // namespace cam
