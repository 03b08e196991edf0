// Particle systems: the chunk pool, creating, destroying and iterating particles, the update
// (age, envelope, floor), messages and drawing through the recording graphics back end.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/globals.h"
#include "engine/fx/particles.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "tests/engine/core/discfixture.h"
#include "tests/support/enginefixture.h"

namespace {

// The pool comes from the system allocator, whose arena the disc fixture sets up.
class ParticleTest : public DiscTest {
  protected:
    // The order matters: the pool needs the arena of the disc fixture, and the systems need the
    // pool. The step of 0.1 s is what the expected positions and ages below are worked out from.
    void SetUp() override {
        DiscTest::SetUp();
        gUpdateTimeDelta = 0.1f;
        desc.Init();
        desc.name = nullptr;
        // The budget is rounded up to whole chunks of 24 particles: 100 needs 5 chunks, which hold
        // 120.
        OrnParticleSystem_InitModule(100);
        Start(&a);
        Start(&b);
    }
    // Undoes SetUp in reverse, so that both systems are shut down while the pool and its arena
    // still exist.
    void TearDown() override {
        a.Deinit();
        b.Deinit();
        OrnParticleSystem_DeinitModule();
        DiscTest::TearDown();
    }
    // The descriptor is set before Init, and both systems share the same one. The start message
    // makes the system active; a stopped system refuses to create particles.
    void Start(OrnParticleSystem* s) {
        s->descriptor = &desc;
        s->Init();
        OrnMessage start{kMsgStartUpdate};
        s->Message(&start);
    }
    // Particles of a system in iteration order.
    static std::vector<OrnParticle*> List(OrnParticleSystem& s) {
        // The record is the iterator: it holds the current chunk and particle, and GetNextParticle
        // moves it on until the result is null.
        std::vector<OrnParticle*> out;
        OrnBaseParticleSystem::ParticleRec it;
        for (OrnParticle* p = s.GetFirstParticle(&it); p; p = s.GetNextParticle(&it))
            out.push_back(p);
        return out;
    }
    OrnBaseParticleSystemDescriptor desc;
    OrnParticleSystem a, b;
};

TEST_F(ParticleTest, BudgetGivesChunksAndTheLastParticleFails) {
    EXPECT_EQ(OrnParticleSystem_TotalChunks(), 5);
    // The counts fill whole chunks: 72 is 3 x 24 and 48 is 2 x 24, which uses up the pool of 5.
    // The pool is shared, so system a is refused although b took the last chunk.
    for (int i = 0; i < 72; i++)
        ASSERT_NE(a.CreateParticle(), nullptr) << i;
    for (int i = 0; i < 48; i++)
        ASSERT_NE(b.CreateParticle(), nullptr) << i;
    EXPECT_EQ(a.CreateParticle(), nullptr); // the 121st over both systems
    EXPECT_EQ(a.particleCount, 72);
    EXPECT_EQ(a.chunkCount, 3);
    EXPECT_EQ(b.chunkCount, 2);
    EXPECT_EQ(OrnParticleSystem_FreeChunks(), 0);
    a.DestroyAllParticles();
    // Only the 3 chunks of system a come back; b still holds its 2.
    EXPECT_EQ(OrnParticleSystem_FreeChunks(), 3);
    // An empty pool and an inactive system make nothing.
    OrnParticleSystem_InitModule(0);
    EXPECT_EQ(OrnParticleSystem_TotalChunks(), 0);
    EXPECT_EQ(OrnParticleSystem_AllocChunk(0), nullptr);
}

TEST_F(ParticleTest, NewParticleDefaults) {
    OrnVector4 at(1, 2, 3, 4);
    a.emitPosition = &at;
    OrnParticle* p = a.CreateParticle();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->position.y, 2.0f);
    EXPECT_EQ(p->colour.w, 1.0f);
    EXPECT_EQ(p->cosAngle, 1.0f);
    EXPECT_EQ(p->size, 1.0f);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    EXPECT_EQ(d->envelopeRow, 0);
    EXPECT_EQ(d->alphaScale, 1.0f);
    // Stopping does more than clear the active flag: the particle made above is destroyed too, so
    // p must not be used from here on.
    OrnMessage stop{kMsgStopUpdate};
    a.Message(&stop);
    EXPECT_FALSE(a.active);
    EXPECT_EQ(a.particleCount, 0);
    EXPECT_EQ(a.CreateParticle(), nullptr);
    OrnMessage start{kMsgStartUpdate};
    a.Message(&start);
    EXPECT_TRUE(a.active);
}

TEST_F(ParticleTest, EmptiedChunkGoesBackAtOnce) {
    OrnParticle* p = a.CreateParticle();
    EXPECT_EQ(OrnParticleSystem_FreeChunks(), 4);
    OrnBaseParticleSystem::ParticleRec it;
    ASSERT_EQ(a.GetFirstParticle(&it), p);
    // DestroyParticle returns the particle to visit next, which is null here because the only one
    // has gone. Its chunk returns to the pool in the same call, without waiting for an update.
    EXPECT_EQ(a.DestroyParticle(&it), nullptr);
    EXPECT_EQ(OrnParticleSystem_FreeChunks(), 5);
    EXPECT_EQ(a.chunks, nullptr);
    EXPECT_EQ(a.chunkCount, 0);
    EXPECT_EQ(a.GetFirstParticle(&it), nullptr);
    EXPECT_EQ(it.chunk, nullptr);
}

TEST_F(ParticleTest, DestroyingWhileIteratingVisitsEveryOtherOnce) {
    // 60 particles fill two chunks of 24 and half of a third, so the walk crosses chunk borders.
    // The frame field serves as an identity number, and small integers are exact in a float.
    for (int i = 0; i < 60; i++)
        a.CreateParticle()->frame = float(i);
    // A multiset keeps duplicates: 60 visits with 60 distinct numbers prove that each particle
    // came up exactly once.
    std::multiset<int> visited, kept;
    OrnBaseParticleSystem::ParticleRec it;
    bool destroy = true;
    // The loop header has no step, because DestroyParticle already moves on to the next particle.
    // Advancing again after it would skip one.
    for (OrnParticle* p = a.GetFirstParticle(&it); p;) {
        visited.insert(int(p->frame));
        if (destroy)
            p = a.DestroyParticle(&it);
        else
            p = a.GetNextParticle(&it);
        destroy = !destroy;
    }
    EXPECT_EQ(visited.size(), 60u);
    EXPECT_EQ(std::set<int>(visited.begin(), visited.end()).size(), 60u);
    EXPECT_EQ(a.particleCount, 30);
    for (OrnParticle* p : List(a))
        kept.insert(int(p->frame));
    EXPECT_EQ(kept.size(), 30u);
    // Every record kept its own user-data block.
    for (OrnParticleChunk* c = a.chunks; c; c = c->next)
        for (int k = 0; k < c->count; k++)
            EXPECT_EQ(c->particles[k].userData, c->userData[k]);
}

TEST_F(ParticleTest, FullChunksMoveBackAndPostUpdateBringsRoomForward) {
    for (int i = 0; i < 48; i++)
        a.CreateParticle();
    // Two full chunks; a third taken by the next particle goes first.
    OrnParticleChunk* first = a.chunks;
    // Both chunks are full at 24, so the 49th particle needs a new chunk, which is linked in at
    // the head.
    a.CreateParticle();
    EXPECT_NE(a.chunks, first);
    EXPECT_EQ(a.chunks->count, 1);
    // Order: full, not full, full, not full -> PostUpdate fronts the chunks with room.
    OrnParticleChunk* c1 = a.chunks;
    OrnParticleChunk* c2 = c1->next;
    OrnParticleChunk* c3 = c2->next;
    // A record built by hand to point at the first particle of the middle chunk, which saves
    // walking there.
    OrnBaseParticleSystem::ParticleRec it{c2, &c2->particles[0]};
    a.DestroyParticle(&it); // c2 has room now
    // Order c1 (1), c2 (23), c3 (24): rearranged to full c3 in the middle.
    c1->next = c3;
    // Both directions of the list are relinked. The head c1 keeps its prev, and c2 becomes the
    // tail, so its next must end up null or the list would run in a circle.
    c3->prev = c1;
    c3->next = c2;
    c2->prev = c3;
    c2->next = nullptr;
    a.PostUpdate();
    // The result is as if each chunk with room had been moved to the front in turn: c1, c3, c2
    // becomes c2, c1, c3, with the full chunk last.
    EXPECT_EQ(a.chunks, c2);
    EXPECT_EQ(c2->next, c1);
    EXPECT_EQ(c1->next, c3);
    EXPECT_EQ(c3->next, nullptr);
}

TEST_F(ParticleTest, AgeEnvelopeAndFloor) {
    // Without gravity and with a drag factor of 1 the velocity stays at 10, so each update of 0.1
    // s moves the particle by 1.
    a.gravity = OrnVector3(0, 0, 0);
    a.drag = 1.0f;
    a.SetMaxParticleAge(1.0f);
    // Each row gives a life fraction, an alpha and a size, then the two deltas to the next row.
    // With a maximum age of 1 the life fraction equals the age in seconds.
    OrnParticleSystem::Envelope env[3] = {{0, 0, 1, 0, 0}, {0.5f, 1, 3, 0, 0}, {1, 0, 1, 0, 0}};
    a.SetEnvelope(env, 3);
    // SetEnvelope writes the deltas into the caller's array: alpha goes 0 to 1 over the first
    // stretch, size 3 to 1 over the second. The last row has no successor, so its delta is 0.
    EXPECT_FLOAT_EQ(env[0].alphaDelta, 1.0f);
    EXPECT_FLOAT_EQ(env[1].sizeDelta, -2.0f);
    EXPECT_EQ(env[2].alphaDelta, 0.0f);
    OrnParticle* p = a.CreateParticle();
    OrnParticleSystem::DataOf(p)->velocity = OrnVector3(10, 0, 0);
    struct Row {
        // Values are interpolated within a stretch. At age 0.1 the share is 0.1 / 0.5 = 0.2, so
        // alpha is 0.2 and size 1 + 0.2 x 2 = 1.4. At age 0.6 the share is 0.2 of the second
        // stretch: alpha 1 - 0.2 = 0.8, size 3 - 0.4 = 2.6.
        float x, alpha, size;
    } rows[] = {
        {1, 0.2f, 1.4f}, {2, 0.4f, 1.8f}, {3, 0.6f, 2.2f},
        {4, 0.8f, 2.6f}, {5, 1.0f, 3.0f}, {6, 0.8f, 2.6f}, // age 0.6: the second stretch
    };
    for (const Row& r : rows) {
        a.UpdateParticles();
        EXPECT_NEAR(p->position.x, r.x, 1e-4);
        EXPECT_NEAR(p->colour.w, r.alpha, 1e-4);
        EXPECT_NEAR(p->size, r.size, 1e-4);
    }
    // Older than maxAge: destroyed before it moves.
    a.time = 5.0f;
    a.UpdateParticles();
    EXPECT_EQ(a.particleCount, 0);

    // The floor: y -2 with vertical velocity -10 lands at y 2 moving up at 7.5.
    a.floorHeight = 0.0f;
    a.floorTolerance = 0.0f;
    a.time = 0.0f;
    struct Floor {
        // The first row moves from -1 to -2, is mirrored to 2 and keeps three quarters of its
        // speed. The second moves from 1 to exactly 0, touches the floor without passing it, and
        // comes to rest.
        float y, vy, outY, outVy;
    } floors[] = {{-1.0f, -10.0f, 2.0f, 7.5f}, {1.0f, -10.0f, 0.0f, 0.0f}};
    for (const Floor& f : floors) {
        OrnParticle* q = a.CreateParticle();
        q->position.y = f.y;
        OrnParticleSystem::DataOf(q)->velocity = OrnVector3(0, f.vy, 0);
        a.UpdateParticles(); // moves by vy x 0.1
        EXPECT_NEAR(q->position.y, f.outY, 1e-5);
        EXPECT_NEAR(OrnParticleSystem::DataOf(q)->velocity.y, f.outVy, 1e-5);
        a.DestroyAllParticles();
    }
}

TEST_F(ParticleTest, BadEnvelopesStayInsideTheTable) {
    a.gravity = OrnVector3(0, 0, 0);
    struct Case {
        // The last row of an envelope holds its values to the end of life, so an age of 0.8 past a
        // final fraction of 0.5 still gives alpha 0.5. Equal fractions and a maximum age of 0
        // would each divide by 0 if taken as they are.
        float maxAge;
        OrnParticleSystem::Envelope rows[2];
        float alpha;
    } cases[] = {
        {1.0f, {{0, 1, 1, 0, 0}, {0.5f, 0.5f, 1, 0, 0}}, 0.5f}, // last row below 1
        {1.0f, {{0, 1, 1, 0, 0}, {0, 0.25f, 1, 0, 0}}, 0.25f},  // equal life fractions
        {0.0f, {{0, 0.75f, 1, 0, 0}, {1, 0, 1, 0, 0}}, 0.75f},  // maxAge 0 at age 0
    };
    for (Case& c : cases) {
        a.SetEnvelope(c.rows, 2);
        a.SetMaxParticleAge(c.maxAge);
        OrnParticle* p = a.CreateParticle();
        a.time -= gUpdateTimeDelta; // age 0 after the update's step
        // The first update brings the age to 0 and the ninth to 0.8. With a maximum age of 0 a
        // second update would make the particle too old, so that case runs just one.
        for (int i = 0; i < (c.maxAge > 0 ? 9 : 1); i++)
            a.UpdateParticles();
        // This has to stop the test on failure, because p is no longer a live particle if the
        // update destroyed it.
        ASSERT_EQ(a.particleCount, 1);
        EXPECT_TRUE(std::isfinite(p->colour.w));
        EXPECT_TRUE(std::isfinite(p->size));
        EXPECT_NEAR(p->colour.w, c.alpha, 1e-5);
        a.DestroyAllParticles();
    }
}

TEST(ParticleColour, PackedComponentsAreClamped) {
    // The x component lands in the highest byte and w in the lowest. Scaling truncates: 0.5 x 255
    // = 127.5 becomes 0x7F.
    EXPECT_EQ(OrnParticle_PackColour(OrnVector4(1, 0.5f, 0, 1)), 0xFF7F00FFu);
    EXPECT_EQ(OrnParticle_PackColour(OrnVector4(2, -1, 1.5f, 0.5f)), 0xFF00FF7Fu);
}

class ParticleDrawTest : public ParticleTest {
  protected:
    void SetUp() override {
        ParticleTest::SetUp();
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        view.Init();
        view.Use();
        memset(&material, 0, sizeof(material));
        // Dropped last, so that nothing recorded during the setup is counted as particle output.
        GX_RecordedDraws().clear();
    }
    void TearDown() override {
        GX_SetBackend(nullptr);
        ParticleTest::TearDown();
    }
    std::vector<GXVertex> Vertices() {
        GX_FlushBatch();
        std::vector<GXVertex> out;
        for (auto& d : GX_RecordedDraws())
            out.insert(out.end(), d.vertices.begin(), d.vertices.end());
        GX_RecordedDraws().clear();
        return out;
    }
    // Looks for a corner by position and texture coordinate together, in any order, so the tests
    // don't depend on where the strip starts.
    static bool Has(const std::vector<GXVertex>& v, float x, float y, float z, float u, float w) {
        for (const GXVertex& g : v)
            if (fabsf(g.pos[0] - x) < 1e-4f && fabsf(g.pos[1] - y) < 1e-4f &&
                fabsf(g.pos[2] - z) < 1e-4f && fabsf(g.tex[0][0] - u) < 1e-4f &&
                fabsf(g.tex[0][1] - w) < 1e-4f)
                return true;
        return false;
    }
    View view;
    Material material;
};

TEST_F(ParticleDrawTest, QuadCornersFramesAndPremultipliedColours) {
    // An identity camera makes the quad's axes the world's X and Y, so the corners can be worked
    // out by hand.
    Matrix camera;
    camera.SetIdentity();
    view.cameraMatrix = camera;
    desc.frameCount = 4;
    desc.frameStep = 0.25f;
    a.halfWidth = 2.0f;
    a.halfHeight = 1.0f;
    a.systemMatrix.SetTranslation(OrnVector3(10, 0, 0));
    OrnParticle* p = a.CreateParticle();
    p->position = OrnVector4(0, 5, 0, 0);
    p->frame = 6.5f; // frame 6 & 3 = 2
    p->colour = OrnVector4(1, 0.5f, 0.25f, 0.5f);
    a.Draw();
    auto v = Vertices();
    ASSERT_EQ(v.size(), 6u); // one strip: two triangles
    // A = (-2, 1), B = (2, 1) around P = (10, 5).
    EXPECT_TRUE(Has(v, 8, 6, 0, 0.5f, 0));
    EXPECT_TRUE(Has(v, 12, 6, 0, 0.75f, 0));
    EXPECT_TRUE(Has(v, 8, 4, 0, 0.5f, 1));
    EXPECT_TRUE(Has(v, 12, 4, 0, 0.75f, 1));
    // Without a material the colour isn't multiplied by alpha: green 0.5 stays 127 of 255, the
    // truncated value.
    EXPECT_NEAR(v[0].clr[0][3], 127.0f / 255.0f, 1e-3);
    EXPECT_NEAR(v[0].clr[0][1], 127.0f / 255.0f, 1e-3);

    // Rotated by 90 degrees: U = Y, V = -X.
    p->sinAngle = 1.0f;
    p->cosAngle = 0.0f;
    p->frame = 0.0f;
    a.Draw();
    v = Vertices();
    // A = 1 x (-1, 0) - 2 x (0, 1) = (-1, -2); B = (-1, 2).
    EXPECT_TRUE(Has(v, 9, 3, 0, 0, 0));
    EXPECT_TRUE(Has(v, 9, 7, 0, 0.25f, 0));

    // Additive and subtractive materials premultiply by alpha and draw alpha 1.
    for (int blend : {kMaterialBlendAdditive, kMaterialBlendSubtractive}) {
        material.blend = blend;
        material.colour = OrnVector4(1, 1, 1, 1);
        desc.material = &material;
        desc.model = nullptr;
        a.Draw(&a.systemMatrix, &a.colour);
        v = Vertices();
        ASSERT_FALSE(v.empty());
        // Red is 1 x 0.5, or 127 of 255. Green is 0.5 x 0.5 = 0.25, or 63.75 truncated to 63.
        EXPECT_NEAR(v[0].clr[0][0], 127.0f / 255.0f, 1e-3);
        EXPECT_NEAR(v[0].clr[0][1], 63.0f / 255.0f, 1e-3);
        EXPECT_NEAR(v[0].clr[0][3], 1.0f, 1e-3);
    }
    desc.material = nullptr;
}

} // namespace
