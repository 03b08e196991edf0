// The water cannon's jet, frame by frame: launches every tenth of a second from the nozzle,
// at most 20 drops, landings on the floor of a small collision world (solid spray) and on
// water or below height 0 (a splat and water spray), the hero's test near him (received by a
// recording stand-in of the scene manager's broadcast), and the jet's 80 particles drawn
// through the recording back end.
#include "game/effects/waterstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/hero/dorvin.h"
#include "game/level/classtable.h"
#include "tests/game/linkfakes.h"
#include "tests/game/physics/worldfixture.h"

namespace {

// What the broadcast of the hero test carried.
struct Sent {
    Message_ProjectileCollisionTest message;
    OrnVector3 position; // *message.start when sent
    OrnProp* slot;       // message.result->owner when sent
    unsigned mask;
    OrnVector3 point;
    float radius;
};
std::vector<Sent>* gSent = nullptr;

// The scene manager's broadcast, recorded while a test listens.
void Record(OrnMessage* m, unsigned mask, OrnVector3* point, float radius) {
    Sent s{};
    s.message = *static_cast<Message_ProjectileCollisionTest*>(m);
    s.position = *s.message.start;
    s.slot = s.message.result ? s.message.result->owner : reinterpret_cast<OrnProp*>(1);
    s.mask = mask;
    s.point = point ? *point : OrnVector3(-1, -1, -1);
    s.radius = radius;
    gSent->push_back(s);
}

using querytest::MeshBuilder;

class WaterStreamTest : public querytest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        gUpdateTimeDelta = 0.05f; // a launch every second update
        savedSeed = viewSeed;
        savedSplash = gb.waterSplashParticleSystem;
        savedHero = gb.hero;
        savedScene = gb.sceneManager;
        gb.hero = nullptr;
        gb.sceneManager = reinterpret_cast<OrnSceneManager*>(&sceneStandIn);
        gSent = &sent;
        LinkFakes::hooks.sendMessage = [](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                          OrnVector3* point,
                                          float radius) { Record(m, mask, point, radius); };
        OrnParticleSystem_InitModule(480);
        const OrnPropCreationTable* row = nullptr;
        for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++)
            if (std::string(r->key) == "CLS_WaterSplashParticleSystem") row = r;
        ASSERT_NE(row, nullptr);
        desc = row->createDescriptor();
        desc->Init();
        desc->creationRow = row;
        desc->SetListKind(kListGlobal);
        splash = static_cast<WaterSplashParticleSystem*>(row->createProp());
        splash->descriptor = desc;
        splash->Init();
        splash->LoadDone();
        gb.waterSplashParticleSystem = splash;
        hero.descriptor = nullptr;
        hero.OrnProp::Init();
        heroMatrix.SetIdentity();
        hero.matrix = &heroMatrix;
    }
    void TearDown() override {
        if (started) stream.Deinit();
        splash->Deinit();
        Orn_Delete(splash);
        Orn_Delete(desc);
        OrnParticleSystem_DeinitModule();
        gSent = nullptr;
        LinkFakes::hooks.sendMessage = nullptr;
        gb.waterSplashParticleSystem = savedSplash;
        gb.hero = savedHero;
        gb.sceneManager = savedScene;
        viewSeed = savedSeed;
        WorldTest::TearDown();
    }
    // The floor y = 0 over x, z in -1000..1000; a pool with its surface at 50 over x
    // 2000..2600, z -300..300; elsewhere neither.
    void Start() {
        Pool(2000, -300, 2600, 300, 50);
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0);
        Begin(b);
        stream.Init();
        stream.Reset();
        started = true;
    }
    void Step(OrnVector3 nozzle, OrnVector3 velocity) {
        OrnVector4 colour(1, 1, 1, 1);
        stream.Update(nozzle, velocity, colour);
    }
    // Updates until the oldest drop stops flying (at most n updates); the updates taken.
    int UntilLanded(OrnVector3 nozzle, OrnVector3 velocity, int n = 200) {
        for (int i = 1; i <= n; i++) {
            Step(nozzle, velocity);
            if (stream.count > 1 && !stream.Drop(0).flying) return i;
        }
        return -1;
    }
    void PlaceHero(const OrnVector3& at) {
        heroMatrix.SetTranslation(at);
        gb.hero = &hero;
    }
    std::vector<OrnParticle*> Spray() {
        std::vector<OrnParticle*> out;
        OrnBaseParticleSystem::ParticleRec it;
        for (OrnParticle* p = splash->GetFirstParticle(&it); p; p = splash->GetNextParticle(&it))
            out.push_back(p);
        return out;
    }
    // Every spray particle within the ranges of one kind of landing round at.
    void ExpectSpray(const OrnVector3& at, float offsetXZ, float offsetY, float speedXZ,
                     float speedYLo, float speedYHi, float sizeScale) {
        std::vector<OrnParticle*> all = Spray();
        EXPECT_EQ(all.size(), 20u);
        for (OrnParticle* p : all) {
            const OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            EXPECT_LE(fabsf(p->position.x - at.x), offsetXZ + 1e-3f);
            EXPECT_LE(fabsf(p->position.z - at.z), offsetXZ + 1e-3f);
            EXPECT_GE(p->position.y - at.y, -1e-3f);
            EXPECT_LE(p->position.y - at.y, offsetY + 1e-3f);
            EXPECT_LE(fabsf(d->velocity.x), speedXZ);
            EXPECT_LE(fabsf(d->velocity.z), speedXZ);
            EXPECT_GE(d->velocity.y, speedYLo);
            EXPECT_LE(d->velocity.y, speedYHi);
            EXPECT_EQ(d->sizeScale, sizeScale);
            EXPECT_EQ(p->colour.x, 1.0f);
            EXPECT_LE(fabsf(d->spin), float(M_PI));
        }
    }

    WaterStream stream{};
    bool started = false;
    WaterSplashParticleSystem* splash = nullptr;
    OrnPropDescriptor* desc = nullptr;
    Dorvin hero;
    Matrix heroMatrix;
    int sceneStandIn = 0;
    std::vector<Sent> sent;
    int savedSeed = 0;
    WaterSplashParticleSystem* savedSplash = nullptr;
    Dorvin* savedHero = nullptr;
    OrnSceneManager* savedScene = nullptr;
};

// Far from the floor and the pool, high enough that no drop comes down during the test.
const OrnVector3 kHigh(-8000, 20000, 0);

TEST_F(WaterStreamTest, LaunchesTwoDropsAtOnceThenOneEveryTenthOfASecondUpToTwenty) {
    Start();
    const OrnVector3 v(300, 0, 0);
    Step(kHigh, v);
    ASSERT_EQ(stream.count, 2);
    const WaterStreamDrop& first = stream.Drop(0);
    EXPECT_TRUE(first.flying);
    // Launched and moved in the same update: gravity first, then the step.
    EXPECT_NEAR(first.velocity.y, -49.0f, 1e-3f);
    EXPECT_NEAR(first.position.x, kHigh.x + 15.0f, 1e-3f);
    EXPECT_NEAR(first.position.y, kHigh.y - 2.45f, 1e-2f);
    const WaterStreamDrop& held = stream.Drop(1);
    EXPECT_FALSE(held.flying);
    EXPECT_EQ(held.velocity.MagnitudeSquared(), 0.0f);
    EXPECT_EQ(held.position.x, kHigh.x);
    EXPECT_FLOAT_EQ(stream.launchTimer, 0.1f);

    // Between launches the held drop follows the nozzle.
    const OrnVector3 moved(kHigh.x, kHigh.y, 40);
    Step(moved, v);
    EXPECT_EQ(stream.count, 2);
    EXPECT_EQ(stream.Drop(1).position.z, 40.0f);

    // Counts after each further update: a launch every second one, the ring full at 20.
    const struct {
        int updates, count, start;
    } rows[] = {{1, 3, 0},   {2, 3, 0},   {3, 4, 0},  {35, 20, 0},
                {36, 20, 0}, {37, 20, 1}, {39, 20, 2}};
    int done = 0;
    for (const auto& r : rows) {
        for (; done < r.updates; done++)
            Step(moved, v);
        EXPECT_EQ(stream.count, r.count) << r.updates;
        EXPECT_EQ(stream.start, r.start) << r.updates;
    }
    // The newest drop is the held one; every older one flies.
    EXPECT_FALSE(stream.Drop(19).flying);
    for (int i = 0; i < 19; i++)
        EXPECT_TRUE(stream.Drop(i).flying) << i;
    EXPECT_EQ(Spray().size(), 0u);
    EXPECT_EQ(stream.LiveSplats(), 0);
}

TEST_F(WaterStreamTest, LandingOnTheFloorSpraysSolidlyRemovesOlderDropsAndEndsThePass) {
    Start();
    // Straight down onto the floor from 100 up.
    const int updates = UntilLanded(V(0, 100, 0), V(0, 0, 0));
    ASSERT_GT(updates, 0);
    const WaterStreamDrop& landed = stream.Drop(0);
    EXPECT_FALSE(landed.flying);
    EXPECT_NEAR(landed.position.y, 0.0f, 1e-3f);
    EXPECT_EQ(landed.velocity.MagnitudeSquared(), 0.0f);
    EXPECT_EQ(stream.LiveSplats(), 0) << "no splat on solid ground";
    ExpectSpray(landed.position, 30, 30, 250, 250, 400, 2.0f);
    // The younger drops were not moved in the landing's update: the one behind it still has
    // the speed it had one update before.
    const float behind = stream.Drop(1).velocity.y;
    Step(V(0, 100, 0), V(0, 0, 0));
    EXPECT_FALSE(stream.Drop(0).flying) << "the landed drop stays as the far end";
    EXPECT_NEAR(stream.Drop(1).velocity.y, behind - 49.0f, 1e-3f);
}

TEST_F(WaterStreamTest, BelowTheWaterHeightADropLandsWithASplatAndWaterSpray) {
    Start();
    // The pool's surface at 50, and outside the pool height 0 where there is no floor.
    const struct {
        OrnVector3 nozzle;
        float height;
    } cases[] = {{V(2300, 120, 0), 50.0f}, {V(-5000, 60, 0), 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        stream.Reset();
        splash->DestroyAllParticles();
        ASSERT_GT(UntilLanded(c.nozzle, V(0, 0, 0)), 0);
        const WaterStreamDrop& landed = stream.Drop(0);
        EXPECT_EQ(landed.position.y, c.height);
        EXPECT_EQ(landed.velocity.MagnitudeSquared(), 0.0f);
        ExpectSpray(landed.position, 40, 20, 150, 150, 600, 1.5f);
        ASSERT_EQ(stream.LiveSplats(), 1);
        const WaterSplat& s = stream.splats[0];
        const float cx = 0.5f * (s.vertex[0].position[0] + s.vertex[3].position[0]);
        const float cz = 0.5f * (s.vertex[0].position[2] + s.vertex[3].position[2]);
        EXPECT_LE(fabsf(cx - landed.position.x), 25.0f);
        EXPECT_LE(fabsf(cz - landed.position.z), 25.0f);
        EXPECT_GE(s.angle, 0.0f);
        EXPECT_LT(s.angle, 2.0f * float(M_PI));
        // Started, then moved once in the same update.
        const float corner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        const float reach = 50.0f + 200.0f * 0.05f / sqrtf(2.0f);
        for (int k = 0; k < 4; k++) {
            EXPECT_NEAR(s.vertex[k].position[0], cx + corner[k][0] * reach, 1e-2f) << k;
            EXPECT_NEAR(s.vertex[k].position[2], cz + corner[k][1] * reach, 1e-2f) << k;
            EXPECT_FLOAT_EQ(s.vertex[k].position[1], c.height + 5.0f);
            EXPECT_EQ(s.vertex[k].u, corner[k][0] > 0 ? 1.0f : 0.0f);
            EXPECT_EQ(s.vertex[k].v, corner[k][1] > 0 ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(s.vertex[k].colour[3], 0.7f);
        }
    }
}

TEST_F(WaterStreamTest, WithEverySplatLiveALandingOnWaterStillSpraysButStartsNone) {
    Start();
    for (WaterSplat& s : stream.splats) {
        s.vertex[0].colour[3] = 0.75f;
        s.angle = 9.0f; // a mark a new splat would overwrite
    }
    ASSERT_GT(UntilLanded(V(-5000, 60, 0), V(0, 0, 0)), 0);
    EXPECT_EQ(stream.LiveSplats(), 30);
    for (const WaterSplat& s : stream.splats)
        EXPECT_EQ(s.angle, 9.0f);
    EXPECT_EQ(Spray().size(), 20u);
}

TEST_F(WaterStreamTest, NearTheHeroADropSendsTheTestSpraysAndFliesOn) {
    Start();
    const OrnVector3 nozzle(-5000, 5000, 0), v(600, 0, 0);
    // Four updates with no hero: the drops fly on.
    for (int i = 0; i < 4; i++)
        Step(nozzle, v);
    ASSERT_EQ(stream.count, 3);
    EXPECT_TRUE(sent.empty());
    // The hero's head (75 above him) 100 behind the second drop, out of the first's reach.
    const OrnVector3 second = stream.Drop(1).position;
    PlaceHero(second + V(-100, -75, 0));
    Step(nozzle, v); // launches a fourth drop, moves the first, reaches the hero with the second
    ASSERT_EQ(sent.size(), 1u);
    const Sent& s = sent[0];
    EXPECT_EQ(s.message.id, 1);
    EXPECT_EQ(s.message.projectileKind, 10);
    EXPECT_EQ(s.message.end, nullptr);
    EXPECT_EQ(s.message.radius, 800.0f);
    EXPECT_EQ(s.message.velocity.x, 600.0f);
    EXPECT_EQ(s.message.velocity.y, 0.0f);
    EXPECT_EQ(s.message.velocity.z, 0.0f);
    EXPECT_EQ(s.slot, nullptr);
    EXPECT_EQ(s.message.distance, -1.0f);
    EXPECT_EQ(s.message.handled, 2);
    EXPECT_EQ(s.mask, 1u);
    EXPECT_EQ(s.radius, 2000.0f);
    EXPECT_EQ(s.point.x, second.x);
    EXPECT_EQ(s.position.x, second.x);
    // The first drop was removed; the second is now the oldest, still flying, not moved.
    EXPECT_EQ(stream.count, 3);
    EXPECT_TRUE(stream.Drop(0).flying);
    EXPECT_EQ(stream.Drop(0).position.x, second.x);
    EXPECT_EQ(stream.Drop(0).position.y, second.y);
    EXPECT_EQ(Spray().size(), 20u);

    // While he stays there the drop hangs in reach: another test and spray every update.
    Step(nozzle, v);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].position.x, second.x);
    EXPECT_EQ(Spray().size(), 40u);
    // Without a hero it flies on.
    gb.hero = nullptr;
    Step(nozzle, v);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_GT(stream.Drop(0).position.x, second.x);
}

TEST_F(WaterStreamTest, WithoutTheSplashSystemALandingSpraysNothing) {
    Start();
    gb.waterSplashParticleSystem = nullptr;
    ASSERT_GT(UntilLanded(V(0, 100, 0), V(0, 0, 0)), 0);
    EXPECT_EQ(Spray().size(), 0u);
}

// The jet drawn through the recording back end with a camera looking down +z.
class WaterStreamDrawTest : public WaterStreamTest {
  protected:
    std::vector<GXRecordedDraw> Draws() {
        GX_FlushBatch();
        std::vector<GXRecordedDraw> out = GX_RecordedDraws();
        GX_RecordedDraws().clear();
        return out;
    }
};

TEST_F(WaterStreamDrawTest, EightyParticlesThinningTowardsTheNozzleWithBothFades) {
    Start();
    view.SetCameraLookAt(V(0, 0, -20000), V(0, 0, 0));
    view.CalcMatrices();
    // One drop: no jet.
    Step(kHigh, V(300, 0, 0));
    stream.count = 1;
    GX_RecordedDraws().clear();
    stream.Draw();
    EXPECT_TRUE(Draws().empty());
    stream.Reset();
    for (int i = 0; i < 8; i++)
        Step(kHigh, V(300, 0, 0));
    GX_RecordedDraws().clear();
    stream.Draw();
    std::vector<GXRecordedDraw> draws = Draws();
    std::vector<GXVertex> all;
    for (const GXRecordedDraw& d : draws)
        all.insert(all.end(), d.vertices.begin(), d.vertices.end());
    ASSERT_EQ(all.size(), 80u * 6u) << "80 quads of two triangles";
    for (int k = 0; k < 80; k++) {
        const GXVertex* q = &all[size_t(k) * 6];
        float minX = q[0].pos[0], maxX = minX;
        for (int i = 1; i < 6; i++) {
            minX = std::min(minX, q[i].pos[0]);
            maxX = std::max(maxX, q[i].pos[0]);
        }
        const float size = 30.0f * (1.0f - float(k) / 80.0f) + 20.0f;
        EXPECT_NEAR(maxX - minX, 2.0f * size, 1e-2f) << k;
        float a = k < 20 ? float(k) / 20.0f : (k > 70 ? 1.0f - float(k - 70) / 10.0f : 1.0f);
        EXPECT_NEAR(q[0].clr[0][3], 0.5f * a, 1.0f / 255.0f) << k;
        EXPECT_NEAR(q[0].clr[0][0], 1.0f, 1.0f / 255.0f);
    }
}

} // namespace
