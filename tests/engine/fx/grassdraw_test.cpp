// Grass drawing, read from the copies handed to the blob drawing: clump counts and the fade,
// repeatable placement, the push-away spheres, which way the clumps stand, overlay types and
// the batches of 64.
#include <cmath>

#include "tests/engine/fx/grassfixture.h"

namespace {

class GrassDrawTest : public GrassTest {
  protected:
    void SetUp() override {
        GrassTest::SetUp();
        Add("global.mad", "[lawn]\neffect grass meadow\n[blade]\n[petal]\n");
        Add("grass_types.ini", "[meadow]\noverlay flowers\n[flowers]\n[bare]\n");
        AddModel("tuft", ClumpModel());
        AddModel("flower", "o p\nusemtl petal\nv -1 0 0\nv 1 0 0\nv 0 2 0\nf 1 2 3\n");
        // One triangle facing up whose newest corner is the origin.
        AddModel("tri", "o g\nusemtl lawn\nv -10 0 10\nv -10 0 0\nv 0 0 0\nstrip 1 2 3\n");
        AddModel("square", UpStrip("g", "lawn", 0, 0, 10, false));
        AddModel("both",
                 UpStrip("a", "lawn", 0, 0, 10, false) + UpStrip("b", "lawn", 20, 0, 10, true));
    }
    // Creates the model, gives the types their level settings from text and returns it.
    Model* Begin(const char* model, const std::string& level,
                 OrnVector3 camera = OrnVector3(0, 36, -48)) {
        StartGrass();
        Model* m = Model::Create(model, nullptr);
        EXPECT_NE(m, nullptr);
        OrnIni ini;
        memset(&ini, 0, sizeof(ini));
        ini.ParseData(level.c_str(), int(level.size()), 0);
        OrnGrass_ReadLevel(&ini);
        ini.Deinit();
        view.SetCameraLookAt(camera, OrnVector3(0, 0, 0));
        view.Use();
        return m;
    }
    std::vector<GrassBatch> Draw(Model* m) {
        GrassBatches().clear();
        m->Draw(nullptr);
        return GrassBatches();
    }
    static std::vector<Model::Blob> All(const std::vector<GrassBatch>& batches) {
        std::vector<Model::Blob> all;
        for (const GrassBatch& b : batches)
            all.insert(all.end(), b.blobs.begin(), b.blobs.end());
        return all;
    }
};

const char kFlat[] = "[meadow]\nmodel tuft\nminScale 1\nmaxScale 1\n";

TEST_F(GrassDrawTest, ClumpCountsFollowTheFade) {
    struct Case {
        float high, far;
        int density, clumpSize;
        OrnVector3 camera;
        int total, full;
        float frac;
    } cases[] = {
        // L = 1 - 4000 / 100^2 = 0.6: two full positions and a third at 0.4.
        {0.0f, 1.0f, 4, 2, OrnVector3(0, 20, -60), 6, 4, 0.4f},
        // Exactly at the high-detail radius L is 1; the total stops at the density.
        {0.6f, 1.6f, 3, 2, OrnVector3(0, 36, -48), 6, 6, 1.0f},
        {0.6f, 1.6f, 4, 2, OrnVector3(0, 36, -48), 8, 8, 1.0f},
        // At the end of the fade nothing is left.
        {0.0f, 1.0f, 4, 2, OrnVector3(0, 80, -60), 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        char level[256];
        snprintf(level, sizeof(level),
                 "%shighDetailRadius %g\nmaxVisibleRadius %g\ndensity %d\nclumpSize %d\n", kFlat,
                 c.high, c.far, c.density, c.clumpSize);
        Model* m = Begin("tri", level, c.camera);
        std::vector<Model::Blob> blobs = All(Draw(m));
        ASSERT_EQ(int(blobs.size()), c.total) << level;
        for (int j = 0; j < c.total; j++) {
            const Matrix& M = blobs[j].matrix;
            float expect = j < c.full ? 1.0f : c.frac;
            EXPECT_NEAR(M.m[1][1], expect, 1e-4f) << level << j;
            EXPECT_NEAR(M.m[1][0], 0.0f, 1e-6f);
            EXPECT_NEAR(M.m[1][2], 0.0f, 1e-6f);
            EXPECT_EQ(M.m[3][3], 1.0f);
            EXPECT_EQ(blobs[j].colour.w, 1.0f);
        }
        OrnGrass_DeinitModule();
        m->Destroy();
        Purge(3);
    }
}

TEST_F(GrassDrawTest, ClumpsStandUpOnStripsOfBothParitiesOrAlongTheUpVector) {
    struct Case {
        const char* lines;
        OrnVector3 up;
    } cases[] = {
        {"", OrnVector3(0, 1, 0)},
        {"upVector 0 0 1\n", OrnVector3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        Model* m = Begin("both",
                         std::string(kFlat) + "highDetailRadius 100\nmaxVisibleRadius 200\n" +
                             "density 2\nclumpSize 2\n" + c.lines,
                         OrnVector3(10, 60, -60));
        std::vector<Model::Blob> blobs = All(Draw(m));
        ASSERT_EQ(blobs.size(), 16u) << c.lines; // four triangles of four clumps
        for (const Model::Blob& b : blobs) {
            const Matrix& M = b.matrix;
            EXPECT_NEAR(M.m[1][0], c.up.x, 1e-5f) << c.lines;
            EXPECT_NEAR(M.m[1][1], c.up.y, 1e-5f) << c.lines;
            EXPECT_NEAR(M.m[1][2], c.up.z, 1e-5f) << c.lines;
            // X, Y and Z stay a turned frame around the up direction, never a mirror.
            OrnVector3 X = M.GetXAxis(), Y = M.GetYAxis(), Z = M.GetZAxis();
            EXPECT_NEAR(Dot(X, Y), 0.0f, 1e-5f);
            EXPECT_NEAR(Dot(Z, Y), 0.0f, 1e-5f);
            EXPECT_NEAR(Dot(Cross(Y, X), Z), 1.0f, 1e-5f); // the textbook X x Y is Z
        }
        OrnGrass_DeinitModule();
        m->Destroy();
        Purge(3);
    }
}

TEST_F(GrassDrawTest, TheSameCameraGivesTheSameClumpsAndTheSwayOnlyBends) {
    Model* m = Begin("square", std::string(kFlat) + "density 3\nclumpSize 2\nmovement 0.5\n");
    std::vector<Model::Blob> first = All(Draw(m));
    std::vector<Model::Blob> second = All(Draw(m));
    ASSERT_EQ(first.size(), 12u);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(memcmp(first.data(), second.data(), first.size() * sizeof(Model::Blob)), 0);
    gUpdateTimeDelta = 0.1f;
    Level("meadow")->animSpeed = 3.0f;
    OrnGrass_Update();
    std::vector<Model::Blob> swayed = All(Draw(m));
    ASSERT_EQ(swayed.size(), first.size());
    bool bent = false;
    for (size_t i = 0; i < first.size(); i++) {
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(swayed[i].matrix.m[3][k], first[i].matrix.m[3][k]); // the foot
        EXPECT_FLOAT_EQ(swayed[i].matrix.m[1][1], first[i].matrix.m[1][1]);
        bent |= swayed[i].matrix.m[1][0] != first[i].matrix.m[1][0];
    }
    EXPECT_TRUE(bent);
}

TEST_F(GrassDrawTest, PushAwaySpheresBendClumpsBetweenCentreAndSurface) {
    std::string mix = "MixTable";
    for (int i = 0; i < 64; i++)
        mix += " 1 0 0"; // every clump stands on the triangle's first corner, (-10, 0, 10)
    Model* m = Begin("tri", std::string(kFlat) + mix + "\ndensity 2\nclumpSize 1\n");
    struct Case {
        float centreX, radius;
        float bend; // sideways lean along x of a clump of height 1
    } cases[] = {
        {-10.0f, 10.0f, 0.0f}, // on the centre
        {-15.0f, 10.0f, 1.0f}, // halfway: 2 x pushAwayScale x (1 - 0.5)
        {-20.0f, 10.0f, 0.0f}, // on the surface
        {-12.5f, 10.0f, 1.5f}, // a quarter of the radius away
    };
    for (const Case& c : cases) {
        OrnGrass_SetPushAwaySphere(OrnVector4(c.centreX, 0, 10, c.radius), 0);
        std::vector<Model::Blob> blobs = All(Draw(m));
        ASSERT_EQ(blobs.size(), 2u);
        for (const Model::Blob& b : blobs) {
            EXPECT_FLOAT_EQ(b.matrix.m[3][0], -10.0f);
            EXPECT_NEAR(b.matrix.m[1][0], c.bend, 1e-5f) << c.centreX;
        }
    }
}

TEST_F(GrassDrawTest, OverlayTypesDrawWithTheirOwnModel) {
    Model* m = Begin("square", std::string(kFlat) + "density 1\n[flowers]\nmodel flower\n"
                                                    "density 2\nclumpSize 1\n[bare]\n");
    std::vector<GrassBatch> batches = Draw(m);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].clump, Level("meadow")->model);
    EXPECT_EQ(batches[0].blobs.size(), 2u);
    EXPECT_EQ(batches[1].clump, Level("flowers")->model);
    EXPECT_NE(batches[1].clump, batches[0].clump);
    EXPECT_EQ(batches[1].blobs.size(), 4u);
    // Switched off, nothing is drawn.
    OrnGrass_Enable(false);
    EXPECT_TRUE(Draw(m).empty());
}

TEST_F(GrassDrawTest, TheQueueIsDrawnBeforeItWouldOverflow) {
    struct Case {
        int density, clumpSize;
        std::vector<size_t> batches;
    } cases[] = {
        {5, 10, {50, 50}}, // the second triangle does not fit behind the first
        {4, 8, {64}},      // two triangles fill one batch exactly
    };
    for (const Case& c : cases) {
        Model* m = Begin("square", std::string(kFlat) + "density " + std::to_string(c.density) +
                                       "\nclumpSize " + std::to_string(c.clumpSize) + "\n");
        std::vector<GrassBatch> batches = Draw(m);
        ASSERT_EQ(batches.size(), c.batches.size()) << c.density;
        for (size_t i = 0; i < batches.size(); i++)
            EXPECT_EQ(batches[i].blobs.size(), c.batches[i]);
        OrnGrass_DeinitModule();
        m->Destroy();
        Purge(3);
    }
}

TEST_F(GrassDrawTest, ATypeWithoutAClumpModelIsNotDrawn) {
    Model* m = Begin("square", "[meadow]\ndensity 2\n[flowers]\nmodel flower\n");
    std::vector<GrassBatch> batches = Draw(m);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].clump, Level("flowers")->model);
}

} // namespace
