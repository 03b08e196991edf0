// Emission shapes: the shape file parsed into our own record (big-endian, bounds checked),
// the model branch sized by the model's reference points and releasing the model.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "game/effects/particleshape.h"
#include "tests/engine/render/modelfixture.h"

namespace {

void PutU32(std::string* s, u32 v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s->push_back(char((v >> shift) & 0xff));
}
void PutF32(std::string* s, float f) {
    u32 bits;
    memcpy(&bits, &f, sizeof(bits));
    PutU32(s, bits);
}

// A shape file of the points and colours: the count, 12 bytes the loader skips (the stored
// pointer words and the spare), the points, the colours.
std::string ShapeFile(const std::vector<OrnVector3>& points,
                      const std::vector<std::array<u8, 3>>& colours) {
    std::string s;
    PutU32(&s, u32(points.size()));
    PutU32(&s, 0xDEADBEEF);
    PutU32(&s, 0xCAFEF00D);
    PutU32(&s, 0x12345678);
    for (const OrnVector3& p : points) {
        PutF32(&s, p.x);
        PutF32(&s, p.y);
        PutF32(&s, p.z);
    }
    for (const auto& c : colours)
        s.append(reinterpret_cast<const char*>(c.data()), 3);
    return s;
}

const std::vector<OrnVector3> kPoints = {{1.5f, -2, 3}, {0, 100, -0.25f}};
const std::vector<std::array<u8, 3>> kColours = {{{255, 0, 7}}, {{1, 2, 3}}};

using ParticleShapes = ModelTest;

TEST_F(ParticleShapes, FilesAreReadBigEndianAndModelsGiveTheirReferencePointCount) {
    AddModel("withrefs", FourQuads());
    AddModel("norefs", "o body\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Add("sparks.psh", ShapeFile(kPoints, kColours));
    Add("upper.PSH", ShapeFile(kPoints, kColours));
    Start();

    ParticleSystemShape shape;
    // No such file: empty, no model.
    shape.Init("bla");
    EXPECT_EQ(shape.shape, nullptr);
    EXPECT_EQ(shape.model, nullptr);
    shape.Deinit();

    for (const char* name : {"sparks.psh", "upper.PSH"}) {
        SCOPED_TRACE(name);
        shape.Init(name);
        ASSERT_NE(shape.shape, nullptr);
        EXPECT_EQ(shape.model, nullptr);
        ASSERT_EQ(shape.shape->count, 2u);
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(shape.shape->points[i].x, kPoints[i].x);
            EXPECT_EQ(shape.shape->points[i].y, kPoints[i].y);
            EXPECT_EQ(shape.shape->points[i].z, kPoints[i].z);
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(shape.shape->colours[i][k], kColours[i][k]);
        }
        shape.Deinit();
        EXPECT_EQ(shape.shape, nullptr);
    }

    // The model branch: as many white points as reference points, the model released at the
    // end.
    int models = Model::InstanceCount();
    shape.Init("withrefs.mdl");
    ASSERT_NE(shape.model, nullptr);
    ASSERT_NE(shape.shape, nullptr);
    EXPECT_EQ(shape.shape->count, 2u);
    EXPECT_EQ(shape.shape->colours[1][0], 255);
    EXPECT_EQ(shape.shape->colours[1][2], 255);
    EXPECT_EQ(Model::InstanceCount(), models + 1);
    shape.Deinit();
    // A released model goes at the third purge after its release.
    for (int i = 0; i < 3; i++)
        Model::Purge();
    EXPECT_EQ(Model::InstanceCount(), models);
    EXPECT_EQ(shape.model, nullptr);
    shape.Init("norefs.mdl");
    ASSERT_NE(shape.shape, nullptr);
    EXPECT_EQ(shape.shape->count, 0u);
    shape.Deinit();
}

// The records come from the heap the disc fixture sets up.
using ParticleShapeParse = DiscTest;

TEST_F(ParticleShapeParse, FilesCutShortOrCountingPastTheirSizeAreRefused) {
    const std::string whole = ShapeFile(kPoints, kColours);
    ASSERT_EQ(whole.size(), 16u + 15u * 2u);
    const u8* bytes = reinterpret_cast<const u8*>(whole.data());
    // Cut inside every field: the header, each point, each colour.
    for (size_t cut = 0; cut < whole.size(); cut++)
        EXPECT_EQ(ParticleShape_Parse(bytes, int(cut), "cut.psh"), nullptr) << cut;
    ParticleShapeData* ok = ParticleShape_Parse(bytes, int(whole.size()), "whole.psh");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->count, 2u);
    ParticleShape_Free(ok);
    // Counts whose points would not fit, also where 16 + 15 x count wraps round 32 bits.
    for (u32 count : {3u, 0x11111111u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        std::string bad = whole;
        bad[0] = char(count >> 24);
        bad[1] = char(count >> 16);
        bad[2] = char(count >> 8);
        bad[3] = char(count);
        EXPECT_EQ(ParticleShape_Parse(reinterpret_cast<const u8*>(bad.data()), int(bad.size()),
                                      "bad.psh"),
                  nullptr)
            << count;
    }
    // An empty shape file is a shape of no points.
    std::string none = ShapeFile({}, {});
    ParticleShapeData* empty =
        ParticleShape_Parse(reinterpret_cast<const u8*>(none.data()), int(none.size()), "none.psh");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count, 0u);
    ParticleShape_Free(empty);
}

} // namespace
