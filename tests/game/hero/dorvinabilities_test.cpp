// The companion's abilities from the hero's side: the shield and what it costs, its sparkle,
// the take-over of the companion with the camera handed over and back, the duplicate's start
// and end, and shaking off clinging figures by turning.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "game/bosses/zorvan.h"
#include "game/camera/cameraoverride.h"
#include "game/effects/gameparticles.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"
#include "tests/game/bosses/clingfigures.h"
#include "tests/game/hero/gadgetheldfixture.h"

namespace {

using herotest::GadgetTest;
using herotest::MeshBuilder;

const int kShield = 11;
const float kDt = 1.0f / 60.0f;

void ExpectNear(const OrnVector3& a, const OrnVector3& b, const char* what, float tol = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A companion that answers the play-dead request as the test says and counts the requests.
struct FakeCompanion : Rusko {
    u8 reply = 0;
    int asked = 0;
    void Message(OrnMessage* m) override {
        if (m->id != kMsgPlayDead) return;
        asked++;
        static_cast<Message_PlayDead*>(m)->reply = reply;
    }
};

// Notes the props that message 197 names.
struct OverrideVolume : OrnProp {
    std::vector<OrnProp*> linked;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgLinkToProp) linked.push_back(static_cast<Message_LinkToProp*>(m)->pProp);
    }
};

struct HeroAbilityTest : GadgetTest {
    FakeCompanion companion{};
    OverrideVolume volume;
    Rusko* savedCompanion = nullptr;
    void SetUp() override {
        GadgetTest::SetUp();
        savedCompanion = gb.companion;
        gb.companion = &companion;
        receivers = {&volume};
        gb.gameStateData.SetRuskoUpgradeCollected(0, true);
        gb.gameStateData.SetBatteryPower(100);
        gb.unlimitedPower = false;
    }
    void TearDown() override {
        gb.companion = savedCompanion;
        GadgetTest::TearDown();
    }
};

// The shield's battery: 5 units to raise it, then 20 x seconds-up units per second. From 3
// units it rises once, empties the battery and falls the next frame; held 3 s from 100 it
// spends 5 + 90; without companion upgrade 0 it never rises.
TEST_F(HeroAbilityTest, ShieldBatteryAccounting) {
    struct Case {
        const char* what;
        int battery;
        bool upgrade;
        int frames;
        bool upAtEnd;
        int left;
    } cases[] = {
        {"3 units", 3, true, 1, true, 0},
        {"3 units, next frame", 3, true, 2, false, 0},
        {"100 units, 3 s", 100, true, 180, true, 5},
        {"no upgrade", 100, false, 60, false, 100},
    };
    for (const Case& c : cases) {
        Arm(-1);
        gb.gameStateData.SetRuskoUpgradeCollected(0, c.upgrade);
        gb.gameStateData.SetBatteryPower(c.battery);
        sent.clear();
        ResetHudSliders();
        for (int i = 0; i < c.frames; i++)
            Press({kShield});
        EXPECT_EQ(hero.shield.active != 0, c.upAtEnd) << c.what;
        EXPECT_NEAR(gb.gameStateData.GetBatteryPower(), c.left, 1) << c.what;
        if (c.upgrade) {
            EXPECT_GE(Sent(40), 1) << c.what;
            EXPECT_TRUE(SlidOn(HUD_BATTERY, true)) << c.what;
        } else {
            EXPECT_EQ(Sent(40), 0) << c.what;
        }
    }
    // The message: to masks 2 and 16 within 190 of the point 65 above him.
    Arm(-1);
    gb.gameStateData.SetRuskoUpgradeCollected(0, true);
    gb.gameStateData.SetBatteryPower(100);
    hero.movement.pos = V(10, 0, 20);
    sent.clear();
    Press({kShield});
    bool found = false;
    for (const herotest::SentMessage& s : sent)
        if (s.id == 40) {
            found = true;
            EXPECT_EQ(s.mask, 18u);
            EXPECT_EQ(s.radius, 190.0f);
            // He stands a hair above the floor.
            ExpectNear(s.point, hero.GetPosition() + V(0, 65, 0), "shield centre", 0.5f);
            EXPECT_EQ(s.point.x, 10.0f);
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(hero.shield.alphaTarget, 0.4f);
    // Released: down, with the sparkle and phase cleared.
    hero.shield.flashTime = 1.0f;
    hero.shield.phase = 2.0f;
    Press({});
    EXPECT_EQ(hero.shield.active, 0);
    EXPECT_EQ(hero.shield.alphaTarget, 0.0f);
    EXPECT_EQ(hero.shield.flashTime, 0.0f);
    EXPECT_EQ(hero.shield.phase, 0.0f);
}

// Held with enough battery while something else forbids it (paralysed, a full-screen cutscene
// is not built here), the shield keeps its state: no message, no charge. In the bubble or
// dying it goes down.
TEST_F(HeroAbilityTest, ShieldKeepsOrDropsByState) {
    struct Case {
        int state;
        bool staysUp;
    } cases[] = {{kDorvinParalyzed, true}, {kDorvinBubbleRoll, false}, {kDorvinDie, false}};
    for (const Case& c : cases) {
        Arm(-1);
        gb.gameStateData.SetBatteryPower(100);
        Press({kShield});
        ASSERT_EQ(hero.shield.active, 1);
        hero.fsm.currentState = c.state;
        sent.clear();
        const int before = gb.gameStateData.GetBatteryPower();
        pad.previous[kShield] = pad.current[kShield] = 1.0f;
        hero.DoRuskoAbilities();
        EXPECT_EQ(hero.shield.active != 0, c.staysUp) << c.state;
        EXPECT_EQ(Sent(40), 0) << c.state;
        EXPECT_EQ(gb.gameStateData.GetBatteryPower(), before) << c.state;
    }
}

// The sparkle: four particles on the sphere of 95 round the point 70 above him, blue, at alpha
// 0.6; the phase steps by pi/48. Without the system nothing happens.
TEST_F(HeroAbilityTest, ShieldSparklePositions) {
    RuskoShieldParticleSystem* sparkle =
        MakeSystem<RuskoShieldParticleSystem>("CLS_RuskoShieldParticleSystem");
    ASSERT_NE(sparkle, nullptr);
    RuskoShieldParticleSystem* saved = gb.ruskoShieldParticleSystem;
    gb.ruskoShieldParticleSystem = sparkle;
    Arm(-1);
    hero.movement.pos = V(100, 0, 0);
    hero.shield.phase = 0.0f;
    hero.EmitRuskoShieldParicles();
    std::vector<OrnVector3> at;
    for (OrnParticle* p : Particles(sparkle)) {
        at.push_back(OrnVector3(p->position.x, p->position.y, p->position.z));
        EXPECT_FLOAT_EQ(p->colour.x, 0.2f);
        EXPECT_FLOAT_EQ(p->colour.y, 0.4f);
        EXPECT_FLOAT_EQ(p->colour.z, 1.0f);
        EXPECT_EQ(OrnParticleSystem::DataOf(p)->alphaScale, 0.6f);
        const float size = OrnParticleSystem::DataOf(p)->sizeScale;
        EXPECT_GE(size, 1.0f);
        EXPECT_LT(size, 2.5f);
    }
    ASSERT_EQ(at.size(), 4u);
    const OrnVector3 expected[] = {V(100, 70, 95), V(100, 70, 95), V(195, 70, 0), V(100, 165, 0)};
    for (const OrnVector3& e : expected) {
        bool seen = false;
        for (const OrnVector3& a : at)
            seen = seen || (a - e).MagnitudeSquared() < 0.01f;
        EXPECT_TRUE(seen) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_FLOAT_EQ(hero.shield.phase, 0.065449847f);
    // A blocked hit's flash emits each frame while it lasts; the sparkle moves with him.
    hero.shield.flashTime = 2.0f;
    hero.previousPos = OrnVector4(100, 0, 0, 0);
    hero.movement.pos = V(130, 0, 0);
    hero.DoRuskoAbilities();
    // The four old ones moved by his 30 along x, the new ones made round him, then moved too.
    const std::vector<OrnParticle*> all = Particles(sparkle);
    EXPECT_EQ(all.size(), 8u);
    bool moved = false;
    for (OrnParticle* p : all)
        moved = moved || (OrnVector3(p->position.x, p->position.y, p->position.z) - V(225, 70, 0))
                                 .MagnitudeSquared() < 0.01f;
    EXPECT_TRUE(moved);
    // Without the system the emission does nothing at all.
    gb.ruskoShieldParticleSystem = nullptr;
    hero.shield.phase = 0.5f;
    hero.EmitRuskoShieldParicles();
    EXPECT_EQ(hero.shield.phase, 0.5f);
    gb.ruskoShieldParticleSystem = saved;
}

// The take-over per control scheme: the directional pad in schemes 0, 1 and 3, button 10 in
// scheme 2. A granted request hands the boss camera's hero slot to the companion and links the
// override volumes to it; a refused one (or one without a companion) stores the camera but
// hands nothing over. Letting go pops the camera back to the hero in the camera's own order
// and links the volumes to him again.
TEST_F(HeroAbilityTest, TakeOverByControlScheme) {
    herotest::LineOwner bossHero, boss;
    struct Case {
        const char* what;
        int scheme;
        int button;
        bool present;
        u8 reply;
        bool controls;
    } cases[] = {
        {"scheme 0, d-pad", 0, 0, true, 1, true},  {"scheme 1, d-pad", 1, 3, true, 1, true},
        {"scheme 3, d-pad", 3, 2, true, 1, true},  {"scheme 2, button 10", 2, 10, true, 1, true},
        {"scheme 2, d-pad", 2, 0, true, 1, false}, {"scheme 0, button 10", 0, 10, true, 1, false},
        {"refused", 0, 0, true, 0, false},         {"no companion", 0, 0, false, 1, false},
    };
    for (const Case& c : cases) {
        Arm(-1);
        gb.gameStateData.SetControlConfig(u8(c.scheme));
        gb.companion = c.present ? &companion : nullptr;
        companion.reply = c.reply;
        companion.asked = 0;
        volume.linked.clear();
        rec.pops.clear();
        rec.pBossHero = &bossHero;
        rec.pBoss = &boss;
        Press({c.button});
        const bool asked = c.scheme == 2 ? c.button == 10 : c.button < 4;
        EXPECT_EQ(companion.asked, asked && c.present ? 1 : 0) << c.what;
        EXPECT_EQ(hero.controllingRusko != 0, c.controls) << c.what;
        EXPECT_EQ(hero.ruskoControlStarted != 0, asked) << c.what;
        EXPECT_EQ(rec.pBossHero, c.controls ? static_cast<OrnProp*>(&companion) : &bossHero)
            << c.what;
        EXPECT_EQ(volume.linked,
                  c.controls ? std::vector<OrnProp*>{&companion} : std::vector<OrnProp*>{})
            << c.what;
        if (asked) {
            EXPECT_EQ(hero.savedCameraA, &bossHero) << c.what;
            EXPECT_EQ(hero.savedCameraB, &boss) << c.what;
            EXPECT_FLOAT_EQ(hero.ruskoControlTime, 8.0f) << c.what;
        }
        const OrnVector3 source = rec.GetSourcePos(), target = rec.GetTargetPos();
        hero.movement.pos = V(50, 0, 0); // the offsets follow the hero
        Press({});
        EXPECT_EQ(hero.controllingRusko, 0) << c.what;
        EXPECT_EQ(hero.ruskoControlStarted, 0) << c.what;
        if (c.controls) {
            ASSERT_EQ(rec.pops.size(), 2u) << c.what;
            ExpectNear(rec.pops[0], source + V(50, 0, 0), c.what);
            ExpectNear(rec.pops[1], target + V(50, 0, 0), c.what);
            EXPECT_EQ(rec.pBossHero, &bossHero);
            EXPECT_EQ(rec.pBoss, &boss);
            ASSERT_EQ(volume.linked.size(), 2u) << c.what;
            EXPECT_EQ(volume.linked[1], &hero);
        } else {
            EXPECT_TRUE(rec.pops.empty()) << c.what;
        }
    }
    gb.gameStateData.SetControlConfig(0);
}

// Held on, the control ends at 8 s; the hero's own input is neutral meanwhile.
TEST_F(HeroAbilityTest, TakeOverEndsAfterEightSeconds) {
    Arm(-1);
    companion.reply = 1;
    int frames = 0;
    Press({0});
    while (hero.controllingRusko && frames < 1000) {
        Press({0});
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 8.0f, 2 * kDt);
    // Still held: no new request until the pad lets go.
    EXPECT_EQ(companion.asked, 1);
    Press({});
    Press({0});
    EXPECT_EQ(companion.asked, 2);
}

// Clinging figures: turning fills the meter by 0.15 per radian less the frame time; full, it
// flings one figure off and starts again. At 4 pi per second one comes off after about 1.13 s.
TEST_F(HeroAbilityTest, ShakingOffClingingFigures) {
    Arm(-1);
    {
        bosstest::ClingFigures figures(&hero);
        ZorVanClingData& cling = figures.cling;
        ASSERT_NE(figures.Attach(), nullptr);
        cling.previousYaw = 0.0f;
        const float rate = 4.0f * 3.14159265f;
        int frames = 0;
        while (figures.Flung() == 0 && frames < 600) {
            hero.movement.rot.y = NormaliseAngle(hero.movement.rot.y + rate * kDt);
            hero.UpdateZorvans();
            frames++;
        }
        EXPECT_NEAR(frames * kDt, 1.13f, 0.05f);
        EXPECT_EQ(cling.GetZorVanCount(), 0);
        EXPECT_EQ(cling.shakeMeter, 0.0f);
        // Standing still drains the meter, never below 0; without figures nothing moves.
        ASSERT_NE(figures.Attach(), nullptr);
        cling.shakeMeter = 0.01f;
        hero.UpdateZorvans();
        EXPECT_EQ(cling.shakeMeter, 0.0f);
        EXPECT_EQ(figures.Flung(), 1);
        hero.FlingZorVans();
        EXPECT_EQ(figures.Flung(), 2);
        EXPECT_EQ(cling.GetZorVanCount(), 0);
        cling.previousYaw = 1.0f;
        hero.UpdateZorvans();
        EXPECT_EQ(cling.previousYaw, 1.0f);
    }
    // Without a record (no boss fight) no figure clings and nothing is flung.
    hero.zorVanCling = nullptr;
    hero.UpdateZorvans();
    hero.FlingZorVans();
    EXPECT_EQ(hero.ClingingZorVans(), 0);
}

// A wall across z = -80 for x in 400..600.
struct DuplicateTest : HeroAbilityTest {
    void BuildWorld() override {
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0.0f, 1);
        const OrnVector3 a = V(400, 0, -80), bb = V(600, 0, -80), c = V(600, 300, -80),
                         d = V(400, 300, -80);
        b.Tri(a, bb, c, 1);
        b.Tri(a, c, d, 1);
        b.Tri(a, c, bb, 1);
        b.Tri(a, d, c, 1);
        World(b);
    }
};

// The duplicate from the duplicator's fire position, 50 along minus the gadget's X axis: with
// room it is enabled and starts a life (walking off unless steered); a wall within about 90
// stops it.
// The steered one hands the camera over, and ending it pops the camera back.
TEST_F(DuplicateTest, DuplicateStartAndEnd) {
    struct Case {
        const char* what;
        bool steered, wall;
    } cases[] = {{"walk-off", false, false}, {"steered", true, false}, {"blocked", true, true}};
    for (const Case& c : cases) {
        Arm(4);
        // The wall stands 80 ahead of the gadget at x = 500.
        const float x = c.wall ? 500.0f : 0.0f;
        hero.movement.pos = V(x, 0, 0);
        Model gadgetModel{};
        gadgetModel.placement.SetIdentity();
        gadgetModel.placement.SetXAxis(V(0, 0, 1)); // minus X: along -z
        gadgetModel.placement.SetTranslation(V(x, 60, 0));
        gadgets[4].model = &gadgetModel;
        DorvinDuplicate copy{};
        herotest::ReadyDuplicate(&copy);
        copy.Disable();
        hero.duplicate = &copy;
        hero.duplicateActive = c.steered;
        herotest::LineOwner bossHero;
        rec.pBossHero = &bossHero;
        volume.linked.clear();
        hero.DuplicateEnable(true);
        const bool placed = !c.wall;
        EXPECT_EQ(copy.lifeLeft > 0.0f, placed) << c.what;
        EXPECT_EQ((copy.groupMask & kGroupDisabled) == 0, placed) << c.what;
        EXPECT_EQ(hero.duplicateActive != 0, placed && c.steered) << c.what;
        if (placed) {
            ExpectNear(copy.movement.pos, V(x, 60, -50), c.what);
            EXPECT_NEAR(copy.movement.rot.y, 0.0f, 1e-5f) << c.what;
            EXPECT_EQ(copy.walkOff, !c.steered) << c.what;
            EXPECT_EQ(rec.pBossHero, c.steered ? static_cast<OrnProp*>(&copy) : &bossHero);
            EXPECT_EQ(volume.linked.size(), c.steered ? 1u : 0u) << c.what;
        }
        rec.pops.clear();
        hero.DuplicateEnable(false);
        EXPECT_NE(copy.groupMask & kGroupDisabled, 0u) << c.what;
        EXPECT_EQ(hero.duplicateActive, 0) << c.what;
        const int left = !placed     ? kDuplicateIdle
                         : c.steered ? kDuplicateDie
                                     : kDuplicateWalkingPrimary;
        EXPECT_EQ(copy.GetState(), left) << c.what;
        EXPECT_EQ(rec.pops.size(), placed && c.steered ? 2u : 0u) << c.what;
        if (placed && c.steered) {
            EXPECT_EQ(rec.pBossHero, &bossHero) << c.what;
        }
        gadgets[4].model = nullptr;
        hero.duplicate = nullptr;
    }
    // Without a gadget in hand or a duplicate nothing happens.
    Arm(-1);
    DorvinDuplicate copy{};
    herotest::ReadyDuplicate(&copy);
    copy.Disable();
    hero.duplicate = &copy;
    hero.DuplicateEnable(true);
    EXPECT_EQ(copy.lifeLeft, 0.0f);
    Arm(4);
    hero.duplicate = nullptr;
    hero.DuplicateEnable(true);
    EXPECT_EQ(hero.duplicateActive, 0);
}

} // namespace
