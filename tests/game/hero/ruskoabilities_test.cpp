// The companion's play dead, shatter and bird chase.
#include <cmath>
#include <vector>

#include "engine/render/view.h"
#include "game/effects/relativeparticles.h"
#include "game/minigames/birdchase.h"
#include "tests/game/hero/ruskofixture.h"

namespace {

using herotest::RuskoTest;

struct CompanionAbilityTest : RuskoTest {
    int sceneStandIn = 0;
    struct Blast {
        unsigned mask;
        float radius, rangeSquared, height;
        int state;
    };
    std::vector<Blast> blasts;

    void SetUp() override {
        RuskoTest::SetUp();
        gb.sceneManager = reinterpret_cast<OrnSceneManager*>(&sceneStandIn);
        LinkFakes::hooks.sendMessage = [this](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                              OrnVector3*, float radius) {
            if (m->id != kMsgPlayDeadAreaEffectDamage) return;
            auto* b = static_cast<Message_PlayDeadAreaEffectDamage*>(m);
            blasts.push_back({mask, radius, b->rangeSquared, b->heightLimit, rusko.GetState()});
        };
        FlatWorld();
        Reload();
        gb.gameStateData.SetBatteryPower(100);
    }
    // The companion loaded afresh (without the recording scene, which makes no props).
    void Reload() {
        gb.sceneManager = nullptr;
        Load(OrnVector3(0, 0, 0), OrnVector3(300.0f, 0.0f, 0.0f));
        gb.sceneManager = reinterpret_cast<OrnSceneManager*>(&sceneStandIn);
        ruskoType.life = 2.0f;
    }
    void TearDown() override {
        LinkFakes::hooks.sendMessage = nullptr;
        gb.sceneManager = nullptr;
        RuskoTest::TearDown();
    }
    // Frames of the companion with the pad's buttons as given (held this frame).
    void Frames(int n, std::initializer_list<int> held = {}) {
        for (int i = 0; i < n; i++) {
            for (int b = 0; b < kNyxInputButtons; b++) {
                pad.previous[b] = pad.current[b];
                pad.current[b] = 0.0f;
            }
            for (int b : held)
                pad.current[b] = 1.0f;
            rusko.Update();
        }
    }
    bool PlayDead() {
        Message_PlayDead m;
        m.id = kMsgPlayDead;
        rusko.Message(&m);
        return m.reply != 0;
    }
};

TEST_F(CompanionAbilityTest, PlayDeadTakesTheBatteryAndLetsGoOfTheControlsDetonate) {
    struct Case {
        int config;
        std::initializer_list<int> held;
        int releaseAfter; // frames held, then let go; -1 holds throughout
        int blowsAt;      // the update in which it shatters
    } cases[] = {
        {0, {}, 0, 1},                         // no direction down: the first update
        {0, {0}, 30, 31},                      // a direction held, then let go
        {1, {3}, 30, 31},   {2, {10}, 30, 31}, // the hold button's release
        {2, {10}, -1, 180},                    // at the latest when the 3 s fuse burns out
        {2, {}, -1, 180},                      // the stick scheme does not detonate on no input
    };
    for (const Case& c : cases) {
        Reload();
        gb.gameStateData.SetBatteryPower(150);
        gb.gameStateData.SetControlConfig(c.config);
        pad = NyxInput{};
        ASSERT_TRUE(PlayDead());
        EXPECT_EQ(gb.gameStateData.GetBatteryPower(), 50);
        EXPECT_EQ(rusko.fuseTime, 3.0f);
        int frame = 0;
        while (rusko.GetState() == kRuskoPlayDead && frame < 400) {
            const bool holding = c.releaseAfter < 0 || frame < c.releaseAfter;
            Frames(1, holding ? c.held : std::initializer_list<int>{});
            frame++;
        }
        // The fuse's 3 s are 180 updates of 1/60, give or take the rounding of the sum.
        EXPECT_NEAR(frame, c.blowsAt, c.blowsAt == 180 ? 1 : 0)
            << c.config << " " << c.releaseAfter;
        EXPECT_EQ(rusko.GetState(), kRuskoShatter);
        EXPECT_EQ(rusko.movement.motionFlags & 0x1u, 0u);
    }
}

TEST_F(CompanionAbilityTest, FlyUpRaisesTheHoverTenPerFrameTo140AboveTheHero) {
    gb.gameStateData.SetControlConfig(0);
    ASSERT_TRUE(PlayDead());
    const float start = rusko.movement.pos.y;
    Frames(1, {0, 9});
    EXPECT_TRUE(rusko.airborne);
    EXPECT_NEAR(rusko.hoverHeight, start + 10.0f, 0.5f);
    Frames(30, {0, 9});
    EXPECT_EQ(rusko.hoverHeight, hero.movement.pos.y + 140.0f);
    Frames(3, {0, 11});
    EXPECT_EQ(rusko.hoverHeight, hero.movement.pos.y + 110.0f);
}

TEST_F(CompanionAbilityTest, OneBlastPerExplosionThenAShockWaveThatStartsLateAndEnds) {
    gb.gameStateData.SetControlConfig(0);
    ASSERT_TRUE(PlayDead());
    Frames(1); // no direction: it blows up
    ASSERT_EQ(rusko.GetState(), kRuskoShatter);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0].mask, 2u);
    EXPECT_EQ(blasts[0].radius, 220.0f);
    EXPECT_EQ(blasts[0].rangeSquared, 48400.0f);
    EXPECT_EQ(blasts[0].height, 220.0f);
    OrnMessage again{kMsgRuskoShatter};
    rusko.Message(&again);
    EXPECT_EQ(blasts.size(), 1u);
    // The shock wave: from 0.2 s after the blast, until its time passes 1.8 s.
    int firstWave = -1, frames = 0;
    while (rusko.GetState() == kRuskoShatter && frames < 600) {
        const size_t before = blasts.size();
        Frames(1);
        frames++;
        if (blasts.size() > before && firstWave < 0) firstWave = frames;
    }
    // The update that finds shatterTime past 0.2: twelve updates of 1/60 make 0.2, not more.
    EXPECT_EQ(firstWave, 14);
    size_t waves = 0;
    for (const Blast& b : blasts) {
        if (b.mask != 6u) continue;
        waves++;
        EXPECT_EQ(b.rangeSquared, b.radius * b.radius);
        EXPECT_EQ(b.height, Rusko_ShockHeightLimit(b.radius));
    }
    EXPECT_EQ(waves, 109u); // shockTime 1/60 .. just past 1.8
    EXPECT_EQ(frames, 241); // fragments home by 2 L, then the following states
    EXPECT_NE(rusko.GetState(), kRuskoShatter);
    EXPECT_EQ(rusko.drawWhole, 1);
}

TEST(RuskoShock, TheRingGrowsFastThenSlowsAndItsHeightLimitStaysWithin100And220) {
    Rusko r{};
    struct Ring {
        float t, radius;
    } rings[] = {{0.0f, 0.0f}, {0.45f, 218.75f}, {0.9f, 375.0f}, {1.8f, 500.0f}};
    for (const Ring& c : rings) {
        r.shockTime = c.t;
        r.EmitShockWaveParticles(500.0f, 1.8f); // no particle systems: the radius still grows
        EXPECT_NEAR(r.shockRadius, c.radius, 1e-3f) << c.t;
    }
    struct Limit {
        float radius, height;
    } limits[] = {
        {0.0f, 220.0f}, {10.0f, 210.0f}, {110.0f, 110.0f}, {120.0f, 100.0f}, {375.0f, 100.0f}};
    for (const Limit& l : limits)
        EXPECT_NEAR(Rusko_ShockHeightLimit(l.radius), l.height, 1e-4f) << l.radius;
}

TEST_F(CompanionAbilityTest, ThePullRangeIsAbout360AfterASecondOfReassembly) {
    gb.gameStateData.SetControlConfig(0);
    ASSERT_TRUE(PlayDead());
    Frames(1);
    while (rusko.shatterTime <= ruskoType.life)
        Frames(1);
    EXPECT_GT(rusko.pullRange, 0.0f);
    Frames(59);
    EXPECT_NEAR(rusko.pullRange, 362.5f, 1.0f);
}

// ---- the bird chase ----

struct ChaseTest : CompanionAbilityTest {
    BirdChasePlayArea area{OrnVector4(0.0f, 100.0f, 0.0f, 0.0f), 1000.0f, 150.0f, 600.0f};
    View view{};
    Matrix place;

    void SetUp() override {
        CompanionAbilityTest::SetUp();
        place.SetIdentity();
        rusko.matrix = &place;
        rusko.movement.matrix = &place;
        view.cameraMatrix.SetIdentity();
        gb.view = &view;
        rusko.SetBirdChaseRegion(OrnVector3(0.0f, 150.0f, 0.0f), &area);
        rusko.EnableBirdChase(true);
    }
    void TearDown() override {
        gb.view = nullptr;
        rusko.movement.matrix = nullptr;
        rusko.matrix = nullptr;
        CompanionAbilityTest::TearDown();
    }
};

TEST(RuskoChase, PitchingAwayFromLevelWeakensTowards60DegreesAndBackKeepsFullEffect) {
    const float d = 1.0f;
    const float deg = 3.14159265f / 180.0f;
    struct Case {
        float d, pitch, want;
    } cases[] = {
        {d, 50.0f * deg, d / 6.0f},
        {d, 60.0f * deg, 0.0f},
        {-d, 50.0f * deg, -d},
        {d, 0.0f, d},
        {-d, -50.0f * deg, -d / 6.0f},
        // A pitch past pi is taken as negative: 310 degrees is -50.
        {-d, 310.0f * deg, -d / 6.0f},
        {d, 310.0f * deg, d},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Rusko_BirdChasePitchStep(c.d, c.pitch), c.want, 1e-4f) << c.pitch;
}

TEST_F(ChaseTest, ThePitchSnapsBackInsideTheLimitsOnEitherSide) {
    struct Case {
        float pitch, want;
    } cases[] = {{1.2f, 1.0371976f},
                 {3.0f, 1.0371976f},
                 {3.5f, 5.2359877f},
                 {5.0f, 5.2359877f},
                 {0.5f, 0.5f}};
    for (const Case& c : cases) {
        rusko.movement.rot.x = c.pitch;
        rusko.movement.angVel.x = 0.0f;
        Frames(1);
        EXPECT_NEAR(rusko.movement.rot.x, c.want, 1e-5f) << c.pitch;
        EXPECT_EQ(rusko.movement.angVel.x, 0.0f);
    }
}

TEST_F(ChaseTest, TheCameraCutsBehindFirstThenFollowsWithTheBlendAtAFieldOf14) {
    EXPECT_TRUE(rusko.birdChaseActive);
    Frames(1);
    ASSERT_TRUE(camera.bUseCustomMatrix);
    const Matrix& m = camera.customMatrix;
    const OrnVector3 p = rusko.matrix->GetTranslation();
    // Unblended: the companion's axes turned about y, 180 behind and 80 above.
    EXPECT_NEAR(m.GetXAxis().x, -1.0f, 1e-5f);
    EXPECT_NEAR(m.GetZAxis().z, -1.0f, 1e-5f);
    EXPECT_NEAR(m.GetTranslation().z, p.z + 180.0f, 1e-3f);
    EXPECT_NEAR(m.GetTranslation().y, p.y + 80.0f, 1e-3f);
    EXPECT_EQ(camera.GetDesc()->fieldOfView, 1.4f);
    // Then 0.8 of last frame's view: the identity here keeps its x axis.
    Frames(1);
    EXPECT_NEAR(camera.customMatrix.GetXAxis().x, 1.0f, 1e-5f);
    EXPECT_NEAR(camera.customMatrix.GetZAxis().z, 1.0f, 1e-5f);
    EXPECT_NEAR(camera.customMatrix.GetTranslation().z, p.z + 180.0f, 1e-3f);
}

TEST_F(ChaseTest, ThePlayAreaHoldsItInsideUntilTheDropAndNoAreaHoldsNothing) {
    rusko.EnableBirdChaseControls(true);
    struct Case {
        OrnVector3 at;
        OrnVector3 want;
    } cases[] = {
        {OrnVector3(2000.0f, 300.0f, 0.0f), OrnVector3(999.0f, 300.0f, 0.0f)},
        {OrnVector3(0.0f, 900.0f, 0.0f), OrnVector3(0.0f, 600.0f, 0.0f)},
        {OrnVector3(0.0f, 50.0f, 0.0f), OrnVector3(0.0f, 100.0f, 0.0f)}, // "pos" height
    };
    for (const Case& c : cases) {
        rusko.movement.pos = c.at;
        rusko.movement.vel = OrnVector3(0, 0, 0);
        Frames(1);
        EXPECT_NEAR(rusko.movement.pos.x, c.want.x, 0.5f) << c.at.x << " " << c.at.y;
        EXPECT_NEAR(rusko.movement.pos.y, c.want.y, 0.5f) << c.at.x << " " << c.at.y;
    }
    rusko.playArea = nullptr;
    rusko.movement.pos = OrnVector3(2000.0f, 900.0f, 0.0f);
    Frames(1);
    EXPECT_GT(rusko.movement.pos.x, 1900.0f);
    rusko.playArea = &area;
    // The drop: pulled down, not held, the camera behind the drop's start, its time counted.
    rusko.movement.pos = OrnVector3(0.0f, 300.0f, 0.0f);
    rusko.movement.vel = OrnVector3(0, 0, 0);
    rusko.EnableBirdChaseDrop(true);
    Frames(30);
    EXPECT_NEAR(rusko.dropTime, 0.5f, 1e-4f);
    EXPECT_LT(rusko.movement.pos.y, 300.0f);
    EXPECT_NEAR(camera.customMatrix.GetTranslation().y, 380.0f, 60.0f);
    rusko.EnableBirdChase(false);
    EXPECT_FALSE(rusko.birdChaseActive);
    EXPECT_EQ(rusko.GetState(), kRuskoIdle);
}

// The exhaust is a prop of the scene, updated by it once a frame; the chase's own frames, flying
// and dropping, leave it alone (a second update would age its puffs twice as fast).
TEST_F(ChaseTest, TheChaseLeavesItsExhaustToTheScene) {
    struct CountingExhaust : RocketParticleSystemRelative {
        int updates = 0;
        void Update() override { updates++; }
    } exhaust;
    rusko.rocketParticles = &exhaust;
    rusko.EnableBirdChaseControls(true);
    Frames(10, {5});
    rusko.EnableBirdChaseDrop(true);
    Frames(10);
    EXPECT_EQ(exhaust.updates, 0);
    rusko.rocketParticles = nullptr;
    rusko.EnableBirdChase(false);
}

TEST_F(ChaseTest, FullStickTurnsAndBanksAndThrustPushesAlongTheFacing) {
    rusko.EnableBirdChaseControls(true);
    pad.stickX = 1.0f;
    Frames(1, {5});
    EXPECT_LT(rusko.movement.angVel.y, 0.0f);
    const float roll = rusko.movement.rot.z > 3.14159265f ? rusko.movement.rot.z - 6.2831853f
                                                          : rusko.movement.rot.z;
    EXPECT_NEAR(roll, 0.1f * rusko.movement.angVel.y, 0.05f);
    pad.stickX = 0.0f;
    Frames(30, {5});
    // Forward thrust pushes along -z of the companion's matrix.
    const OrnVector3 z = rusko.matrix->GetZAxis();
    EXPECT_LT(Dot(rusko.movement.vel, z), 0.0f);
}

} // namespace
