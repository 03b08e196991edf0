// Model drawing through the recording back end: sub-object lists and skips, the mixed colour,
// lighting types and the shock-wave path, omni lights per sub-object, the clip-space box
// test, CPU skinning and the triangle explorer.
#include "console/gx/gxstate.h"
#include "engine/core/endian.h"
#include "tests/engine/render/modelfixture.h"

namespace {

const char kDrawMad[] = "[ghost]\ninvisible true\n[glow]\nblend additive\n[shiny]\ntype envmap\n"
                        "[plain]\ntype decal\n";

class ModelDrawTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        Add("global.mad", kDrawMad);
    }
    // Draws and returns every recorded draw.
    std::vector<GXRecordedDraw> Drawn(Model* m, const unsigned short* list = nullptr) {
        GX_FlushBatch();
        GX_RecordedDraws().clear();
        m->Draw(list);
        GX_FlushBatch();
        return GX_RecordedDraws();
    }
    static std::vector<GXVertex> Vertices(const std::vector<GXRecordedDraw>& draws) {
        std::vector<GXVertex> all;
        for (const GXRecordedDraw& d : draws)
            all.insert(all.end(), d.vertices.begin(), d.vertices.end());
        return all;
    }
};

TEST_F(ModelDrawTest, ListsDisabledSubObjectsAndInvisibleMaterials) {
    AddModel("quads", FourQuads());
    AddModel("ghost", "o A\nusemtl ghost\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Start();
    Model* m = Model::Create("quads", nullptr);
    m->SetPosition(OrnVector3(0, 0, 10));
    // Count 2, then sub-objects 3 and 0 (the top bit of an entry is ignored).
    const unsigned short list[] = {2, 3 | 0x8000, 0, 65535};
    std::vector<GXVertex> v = Vertices(Drawn(m, list));
    ASSERT_EQ(v.size(), 12u); // two quads of two triangles
    for (int i = 0; i < 6; i++)
        EXPECT_GE(v[i].pos[0], 6.0f) << i;
    for (int i = 6; i < 12; i++)
        EXPECT_LE(v[i].pos[0], 1.0f) << i;
    m->EnableSubObject(3, false);
    EXPECT_EQ(Vertices(Drawn(m, list)).size(), 6u);
    EXPECT_EQ(Vertices(Drawn(m)).size(), 18u);

    Model* g = Model::Create("ghost", nullptr);
    EXPECT_TRUE(Drawn(g).empty());
    // The pipe is left neutral.
    EXPECT_EQ(OrnMaterial_MixedColor, kMaterialNeutralColour);
    EXPECT_EQ(OrnLight_LightMask, 0);
    EXPECT_EQ(gGX.cullMode, GX_CULL_NONE);
    EXPECT_EQ(gGX.fogType, GX_FOG_NONE);
}

TEST_F(ModelDrawTest, AdditiveColourIsScaledByAlpha) {
    AddModel("glow", "o A\nusemtl glow\nv 0 0 10\nv 1 0 10\nv 0 1 10\nf 1 2 3\n");
    Start();
    Model* m = Model::Create("glow", nullptr);
    m->colour = OrnVector4(1, 1, 1, 0.5f);
    std::vector<GXRecordedDraw> d = Drawn(m);
    ASSERT_EQ(d.size(), 1u);
    const GXColor& k = d[0].state.kColors[0];
    EXPECT_EQ(k.r, 64);
    EXPECT_EQ(k.g, 64);
    EXPECT_EQ(k.b, 64);
    EXPECT_EQ(k.a, 128);
}

TEST_F(ModelDrawTest, RenderTypeOverrideLightingAndTheShockWave) {
    AddModel("shiny", "o A\nusemtl shiny\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    AddModel("plain", "o A\nusemtl plain\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Start();
    Model* shiny = Model::Create("shiny", nullptr);
    Model* plain = Model::Create("plain", nullptr);
    // A type-0 material is lit by the view's three lights.
    std::vector<GXRecordedDraw> d = Drawn(plain);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(d[0].state.chan[0].enable);
    EXPECT_EQ(d[0].state.chan[0].lightMask, 7);
    // An override of 3 on a type-2 material keeps type 2: unlit, and no shock wave.
    gShockWaveData.active = true;
    gShockWaveData.centre = OrnVector3(0, 0, 0);
    gShockWaveData.outerRadius = 10.0f;
    gShockWaveData.ringInner[0] = 0.0f;
    gShockWaveData.ringWidth[0] = 5.0f;
    gShockWaveData.ringFrequency[0] = 1.0f;
    gShockWaveData.ringAmplitude[0] = 2.0f;
    shiny->SetRenderTypeOverride(3);
    d = Drawn(shiny);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_FALSE(d[0].state.chan[0].enable);
    EXPECT_EQ(d[0].vertices[1].pos[1], 0.0f);
    // On a type-0 material it selects the shock-wave path: the vertex at distance 1 rises by
    // 2 x sin(1) (the series to the seventh power).
    plain->SetRenderTypeOverride(3);
    d = Drawn(plain);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_FALSE(d[0].state.chan[0].enable);
    EXPECT_NEAR(d[0].vertices[1].pos[1], 2.0f * OrnShockWave_Sine(1.0f), 1e-5);
    EXPECT_NEAR(d[0].vertices[0].pos[1], 0.0f, 1e-5); // at the centre: not inside the ring
    // An animated or moved model is not a candidate.
    plain->SetPosition(OrnVector3(0, 0, 0.5f));
    d = Drawn(plain);
    EXPECT_EQ(d[0].vertices[1].pos[1], 0.0f);
}

TEST_F(ModelDrawTest, OmniLightsLightTheSubObjectsTheyReach) {
    AddModel("quads", FourQuads());
    Start();
    Model* m = Model::Create("quads", nullptr);
    m->SetPosition(OrnVector3(0, 0, 10));
    OmniLight* l = OmniLight_Create();
    l->position = OrnVector3(0.5f, 0.5f, 9.0f);
    l->range = l->rangeSquared = 1.0f;
    l->colour = OrnVector4(1, 0, 0, 1);
    l->enabled = true;
    std::vector<GXRecordedDraw> d = Drawn(m);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_TRUE(d[0].state.chan[1].enable); // sub-object 0 lies within reach
    EXPECT_EQ(d[0].state.chan[1].lightMask, 0x08);
    EXPECT_EQ(d[0].state.lights[3].color.r, 255);
    EXPECT_FALSE(d[3].state.chan[1].enable); // sub-object 3 does not
    l->enabled = false;
    d = Drawn(m);
    EXPECT_FALSE(d[0].state.chan[1].enable);
}

TEST_F(ModelDrawTest, BoxTestInClipSpace) {
    Start();
    Matrix clip = view.viewProjectionMatrix; // camera at the origin looking along +Z
    struct Case {
        BoundingVolume box;
        int expected;
    } cases[] = {
        {{{-1, -1, -10}, 0, {2, 2, 5}, 0}, 0},     // behind the camera
        {{{-100, -1, 10}, 0, {100, 2, 1}, 0}, -1}, // across the left plane
        {{{-1, -1, 10}, 0, {2, 2, 1}, 0}, 1},      // inside
        {{{-1, -1, 2000}, 0, {2, 2, 1}, 0}, 0},    // beyond the far distance
    };
    for (Case& c : cases)
        EXPECT_EQ(Model_TrivialRejectTest(&c.box, &clip), c.expected);
    AddModel("quads", FourQuads());
}

TEST_F(ModelDrawTest, SkinnedVerticesFollowTheirNodes) {
    AddModel("skin", "node a 0 0 0\nnode b 0 0 0\no A\nusemtl plain\n"
                     "v 0 0 0\nvw a\nv 1 0 0\nvw a 0.5 b\nv 0 1 0\nvw b\nf 1 2 3\n");
    AddAnim("lift", "node a - 0 0 0\nnode b - 0 0 0\nkey a 0 0 10 0 0 0 0 1\n"
                    "key a 1 0 10 0 0 0 0 1\n");
    Start();
    Model* m = Model::Create("skin", "lift");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Data()->geometry[4 + 21], 255); // weight 1 is stored as 255
    EXPECT_EQ(m->Data()->geometry[4 + 24 + 21], 128);
    std::vector<GXVertex> v = Vertices(Drawn(m));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0].pos[1], 10.0f, 1e-5); // the first node alone
    EXPECT_NEAR(v[1].pos[1], 5.0f, 1e-5);  // half-way
    EXPECT_NEAR(v[2].pos[1], 1.0f, 1e-5);  // node b at rest
    // A node byte beyond the skeleton is held to its last node.
    m->Data()->geometry[4 + 22] = 200;
    v = Vertices(Drawn(m));
    EXPECT_NEAR(v[0].pos[1], 0.0f, 1e-5);
}

// Two strips of five vertices; the second begins with a duplicate (a winding flip).
std::string FiveVertexStrips() {
    std::string g;
    for (int s = 0; s < 2; s++) {
        u8 header[4] = {0x00, 0x9B, 0, 5};
        g.append(reinterpret_cast<char*>(header), 4);
        for (int i = 0; i < 5; i++) {
            u8 v[24] = {};
            int k = s == 1 && i == 0 ? 0 : (s == 1 ? i - 1 : i);
            WriteBE32(v, 0);
            float x = float(k), y = float(k % 2);
            u32 bits;
            memcpy(&bits, &x, 4);
            WriteBE32(v, bits);
            memcpy(&bits, &y, 4);
            WriteBE32(v + 4, bits);
            v[12] = 0, v[13] = 64, v[14] = 0;
            WriteBE16(v + 15, 0xF00F); // red, opaque
            WriteBE16(v + 17, 4096);
            g.append(reinterpret_cast<char*>(v), 24);
        }
    }
    g.resize(256, '\0');
    return g;
}

TEST_F(ModelDrawTest, ExplorerWalksStripsFaceByFace) {
    auto files = ModelFiles("o A\nusemtl plain\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 3\n");
    std::string mdl = files.first;
    u32 entry = ReadBE32(&mdl[ReadBE32(&mdl[12]) + 68]);
    WriteBE16(&mdl[entry + 8], 16);
    Add("strips.mdl", mdl);
    Add("strips.mdg", FiveVertexStrips());
    Start();
    Model* m = Model::Create("strips", nullptr);
    ASSERT_NE(m, nullptr);
    int vertices = 0, faces = 0, strips = 0;
    ModelExplorer* e = m->Explore(&vertices, &faces, &strips);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(vertices, 9);
    EXPECT_EQ(faces, 5);
    EXPECT_EQ(strips, 2);
    EXPECT_EQ(e->material, Material::Find("plain"));
    EXPECT_EQ(e->winding, 1);
    EXPECT_EQ(m->ExploreGetStripHandle(e), 4u);
    EXPECT_FLOAT_EQ(e->vertices[0].colour[0], 1.0f);
    EXPECT_FLOAT_EQ(e->vertices[0].colour[1], 0.0f);
    EXPECT_FLOAT_EQ(e->vertices[0].normal.y, 1.0f);
    EXPECT_FLOAT_EQ(e->vertices[0].uv[0], 1.0f);
    int seen = 1;
    while (m->ExploreNextFace(e)) {
        seen++;
        if (seen == 4) {
            EXPECT_EQ(e->winding, 0); // the second strip starts after its duplicate
            EXPECT_EQ(e->facesInStrip, 2);
            EXPECT_EQ(m->ExploreGetStripHandle(e), 4u + 124 + 24);
        }
    }
    EXPECT_EQ(seen, 5);
    ModelExplorerVertex v;
    EXPECT_TRUE(m->ExploreBuildVertex(4, 2, &v));
    EXPECT_FLOAT_EQ(v.pos.x, 2.0f);
    EXPECT_FALSE(m->ExploreBuildVertex(240, 1, &v)); // past the geometry
    m->ExploreRestart(e);
    EXPECT_EQ(e->face, 0);
    EXPECT_EQ(e->stripIndex, 0);
    EXPECT_FALSE(m->ExploreNextSubObject(e));
    m->ExploreClose(e);
}

} // namespace
