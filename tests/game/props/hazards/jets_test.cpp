// The jets: the steam trap's and the science vent's states, start delay, hero tests and
// particles, the lava spurt's cycle, reach and bursts, the statue's aim, shots and steam, the
// systems each trap owns and the bounding volume their types share, and the bad input.
#include "tests/game/props/hazards/jetsfixture.h"

#include "engine/core/math/random.h"
#include "game/cutscene/cutscene.h"

namespace {

using namespace jetstest;
using ProgressFakes::Count;

// The frames (counted from 1) at which the jet's state changed, and to what.
template <typename T> std::vector<std::pair<int, int>> Changes(T* jet, int frames) {
    std::vector<std::pair<int, int>> out;
    int last = jet->GetState();
    for (int i = 1; i <= frames; i++) {
        jet->Update();
        if (jet->GetState() != last) out.push_back({i, jet->GetState()});
        last = jet->GetState();
    }
    return out;
}

using SteamTrapTest = JetsTest;

// Off for offTime (16 frames of 1/64 s), On for onTime (8 frames, or 8 after the delay of
// 0.125 s), and so on; the frame that switches still counts its time in the new state. Without
// "loop" the trap waits for Activate.
TEST_F(SteamTrapTest, StatesWithAndWithoutLoop) {
    struct Case {
        const char* lines;
        std::vector<std::pair<int, int>> changes;
    };
    const Case cases[] = {
        {"loop = 1\noffTime = 0.25\nonTime = 0.125\n",
         {{17, kJetOn}, {25, kJetOff}, {41, kJetOn}, {49, kJetOff}}},
        {"loop = 1\noffTime = 0.25\nonTime = 0.125\ndelayStartTime = 0.125\n",
         {{17, kJetOn}, {34, kJetOff}, {50, kJetOn}, {58, kJetOff}}},
        {"offTime = 0.25\nonTime = 0.125\n", {}},
    };
    int id = 1;
    std::string level;
    for (const Case& c : cases)
        level += "[Pipe]\n{\nID = " + std::to_string(id++) + "\n" + c.lines + "}\n";
    Load(level);
    PlaceHero(OrnVector3(0, 0, -300));
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        auto* trap = PropAs<SteamTrap>(i + 1);
        ASSERT_NE(trap, nullptr);
        EXPECT_EQ(trap->GetState(), kJetOff) << "every trap starts Off";
        EXPECT_EQ(Changes(trap, 61), cases[i].changes);
    }
    // The plain trap: Activate switches it On at once, for onTime, and it stays Off after.
    auto* plain = PropAs<SteamTrap>(3);
    Send(plain, 52);
    EXPECT_EQ(plain->GetState(), kJetOff) << "Deactivate while Off does nothing";
    Send(plain, 51);
    EXPECT_EQ(plain->GetState(), kJetOn);
    Run({plain}, 4);
    Send(plain, 51);
    EXPECT_FLOAT_EQ(plain->stateTimer, 4.0f / 64.0f) << "Activate while On does nothing";
    EXPECT_EQ(Changes(plain, 40), (std::vector<std::pair<int, int>>{{5, kJetOff}}));
    Send(plain, 51);
    Send(plain, 52);
    EXPECT_EQ(plain->GetState(), kJetOff) << "Deactivate cuts a ruv short";
}

// Beyond 1500 from the hero (or without one) nothing changes and the timer stands.
TEST_F(SteamTrapTest, BeyondTheRangeTheTimersStand) {
    auto* trap = Jet<SteamTrap>("Pipe", 1, "loop = 1\noffTime = 0.25\n");
    ASSERT_NE(trap, nullptr);
    Run({trap}, 40);
    EXPECT_EQ(trap->GetState(), kJetOff) << "no hero";
    EXPECT_EQ(trap->stateTimer, 0.0f);
    PlaceHero(OrnVector3(1500.5f, 0, 0));
    Run({trap}, 40);
    EXPECT_EQ(trap->stateTimer, 0.0f);
    EXPECT_EQ(Count("sound 184"), 0);
    MoveHero(OrnVector3(1500, 0, 0));
    Run({trap}, 10);
    EXPECT_EQ(trap->stateTimer, 10.0f / 64.0f);
}

// The trap at the origin blows along +z through the slab; the hero is hurt when his sphere
// (30 at +50) touches it, within 500 of the trap, while On and while nothing spares him.
TEST_F(SteamTrapTest, HeroTestWithin500RefusedByHurtTimerCheatAndOwnFlag) {
    struct Case {
        const char* what;
        OrnVector3 at;
        float hurtTimer;
        bool cheat;
        u8 ownFlag;
        int health;
    };
    const Case cases[] = {
        {"in the ruv", {0, 0, 300}, 0.0f, false, 0, 2},
        {"in the ruv, high", {0, 30, 480}, 0.0f, false, 0, 2},
        {"beside the ruv", {80, 0, 300}, 0.0f, false, 0, 3},
        {"above the ruv", {0, 50, 300}, 0.0f, false, 0, 3},
        {"in the ruv beyond 500", {0, 0, 520}, 0.0f, false, 0, 3},
        {"hurt timer running", {0, 0, 300}, 0.5f, false, 0, 3},
        {"the cheat", {0, 0, 300}, 0.0f, true, 0, 3},
        {"his own flag", {0, 0, 300}, 0.0f, false, 1, 3},
    };
    auto* trap = Jet<SteamTrap>("Pipe", 1, "");
    ASSERT_NE(trap, nullptr);
    ASSERT_NE(trap->ruvCollisionModel, nullptr);
    EXPECT_FALSE(trap->ruvCollisionInfo.enabled) << "the ruv blocks nothing";
    PlaceHero(OrnVector3(0, 0, 300));
    Send(trap, 51);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heal();
        MoveHero(c.at);
        hero.invulnerableTime = c.hurtTimer;
        gb.invincible = c.cheat;
        hero.invulnerable = c.ownFlag;
        trap->stateTimer = 0.0f;
        Run({trap}, 1);
        EXPECT_EQ(Health(), c.health);
        EXPECT_FALSE(trap->ruvCollisionInfo.enabled);
    }
    gb.invincible = false;
    hero.invulnerable = 0;
    // Off: no test.
    Heal();
    MoveHero(OrnVector3(0, 0, 300));
    Send(trap, 52);
    Run({trap}, 5);
    EXPECT_EQ(Health(), 3);
}

// A hero standing in the ruv is hurt again each time his hurt timer has run out.
TEST_F(SteamTrapTest, StandingInTheRuvHurtsAgainOnlyAfterTheHurtTimer) {
    auto* trap = Jet<SteamTrap>("Pipe", 1, "onTime = 10\n");
    PlaceHero(OrnVector3(0, 0, 200));
    Send(trap, 51);
    Run({trap}, 1);
    EXPECT_EQ(Health(), 2);
    EXPECT_GT(hero.invulnerableTime, 0.0f);
    Run({trap}, 30);
    EXPECT_EQ(Health(), 2) << "his hurt timer runs";
    hero.invulnerableTime = 0.0f;
    Run({trap}, 1);
    EXPECT_EQ(Health(), 1);
}

// The start delay: the first ruv comes late (no particles, no test), the On time counts from
// it, and every Activate waits it again.
TEST_F(SteamTrapTest, StartDelayIsWaitedAfterEachActivate) {
    auto* trap = Jet<SteamTrap>("Pipe", 1, "delayStartTime = 0.25\nonTime = 0.125\n");
    Recording<SteamRuvPS> ruv;
    trap->ruvPS = &ruv;
    PlaceHero(OrnVector3(0, 0, 200));
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        Heal();
        ruv.made.clear();
        Send(trap, 51);
        EXPECT_EQ(ruv.made.size(), 0u) << "no burst while the delay runs";
        Run({trap}, 17);
        EXPECT_EQ(ruv.made.size(), 0u);
        EXPECT_EQ(Health(), 3) << "no test while the delay runs";
        EXPECT_FALSE(trap->started);
        Run({trap}, 1);
        EXPECT_TRUE(trap->started);
        EXPECT_EQ(ruv.made.size(), 7u) << "the late burst of 5 and the frame's 2";
        EXPECT_EQ(Health(), 2);
        EXPECT_EQ(Changes(trap, 20), (std::vector<std::pair<int, int>>{{8, kJetOff}}))
            << "On for onTime from the delayed start";
    }
}

// Bursts of 5 that stop when the system is full, two ruv particles a frame, one idle one;
// particles 60 up in the system's frame with velocities along the pipe; the hiss only On.
TEST_F(SteamTrapTest, ParticlesAndHiss) {
    auto* trap = Jet<SteamTrap>("Pipe", 1, "onTime = 0.25\n");
    Recording<SteamRuvPS> ruv;
    Recording<ScienceSteamTrapIdlePS> idle;
    trap->ruvPS = &ruv;
    trap->idlePS = &idle;
    PlaceHero(OrnVector3(0, 0, -300));
    Run({trap}, 10);
    EXPECT_EQ(idle.made.size(), 10u) << "one idle particle a frame";
    EXPECT_EQ(Count("sound 184"), 0) << "no hiss while Off";
    for (OrnParticle& p : idle.made) {
        auto* d = Recording<ScienceSteamTrapIdlePS>::D(p);
        EXPECT_TRUE(Near(Xyz(p.position), OrnVector3(0, 60, 0)));
        EXPECT_EQ(d->spin, 1.0f);
        EXPECT_GE(d->velocity.z, 80.0f);
        EXPECT_LT(d->velocity.z, 150.0f);
        EXPECT_GE(d->velocity.y, 0.0f);
        EXPECT_LT(d->velocity.y, 20.0f);
    }
    Send(trap, 51);
    EXPECT_EQ(ruv.made.size(), 5u);
    Run({trap}, 3);
    EXPECT_EQ(ruv.made.size(), 11u);
    EXPECT_GT(Count("sound 184"), 0);
    for (OrnParticle& p : ruv.made) {
        auto* d = Recording<SteamRuvPS>::D(p);
        EXPECT_TRUE(Near(Xyz(p.position), OrnVector3(0, 60, 0)));
        EXPECT_GE(d->spin, -1.0f);
        EXPECT_LT(d->spin, 1.0f);
        EXPECT_GE(d->velocity.z, 300.0f);
        EXPECT_LT(d->velocity.z, 650.0f);
        EXPECT_LE(std::fabs(d->velocity.x), 50.0f);
    }
    idle.made.clear();
    Send(trap, 52);
    EXPECT_EQ(idle.made.size(), 5u) << "the idle burst";
    // A full system ends the bursts early and skips the frame's particles.
    ruv.made.clear();
    ruv.room = 3;
    ruv.asked = 0;
    Send(trap, 51);
    Run({trap}, 2);
    EXPECT_EQ(ruv.made.size(), 3u);
    EXPECT_EQ(ruv.asked, 4 + 1 + 1) << "each burst stops at the first refusal";
}

// Each trap owns its systems in its own frame; every system type has one volume, grown by
// each trap to cover its own ruv (the steam trap and the vent share the idle type's).
TEST_F(SteamTrapTest, OwnedSystemsAndTheVolumeTheirTypeShares) {
    Load("[Pipe]\n{\nID = 1\npos = 100, 0, 0\n}\n"
         "[Pipe]\n{\nID = 2\npos = -200, 0, 0\nrot = 0, 90, 0\n}\n"
         "[Vent]\n{\nID = 3\npos = 0, 0, 500\n}\n");
    auto* a = PropAs<SteamTrap>(1);
    auto* b = PropAs<SteamTrap>(2);
    auto* vent = PropAs<ScienceSteamTrap>(3);
    ASSERT_TRUE(a && b && vent);
    ASSERT_NE(GameParticles_AsBuilt<SteamRuvPS>(a->ruvPS), nullptr);
    ASSERT_NE(GameParticles_AsBuilt<ScienceSteamTrapIdlePS>(a->idlePS), nullptr);
    ASSERT_NE(GameParticles_AsBuilt<ScienceSteamTrapPS>(vent->ruvPS), nullptr);
    EXPECT_NE(a->ruvPS, b->ruvPS);
    EXPECT_TRUE(Near(a->ruvPS->matrix->GetTranslation(), OrnVector3(100, 0, 0)));
    EXPECT_TRUE(Near(b->idlePS->matrix->GetTranslation(), OrnVector3(-200, 0, 0)));
    EXPECT_EQ(a->ruvPS->matrix, &a->ruvPS->systemMatrix);
    EXPECT_EQ(a->ruvPS->systemMatrix.m[3][3], 1.0f);
    // One volume per type, in the systems' frame: the slab's, covering every trap.
    auto* ruvType = static_cast<OrnBaseParticleSystemDescriptor*>(a->ruvPS->descriptor);
    EXPECT_EQ(ruvType, b->ruvPS->descriptor);
    EXPECT_EQ(ruvType->boundingVolume, &ruvType->bounds);
    EXPECT_NEAR(ruvType->bounds.min[2], 0.0f, 0.01f);
    EXPECT_NEAR(ruvType->bounds.size[2], 1000.0f, 0.01f);
    EXPECT_NEAR(ruvType->bounds.min[0], -40.0f, 0.01f);
    auto* idleType = static_cast<OrnBaseParticleSystemDescriptor*>(vent->idlePS->descriptor);
    EXPECT_EQ(idleType, a->idlePS->descriptor) << "the trap and the vent share the idle type";
    EXPECT_EQ(idleType->boundingVolume, &idleType->bounds);
}

// Jets_Cover keeps every volume it is given.
TEST(JetsCover, TheUnionCoversBothAndAnEmptyVolumeCountsAsNone) {
    BoundingVolume empty{{-100000, -100000, -100000}, -100000, {-100000, -100000, -100000}, 0};
    BoundingVolume a{{0, 0, 0}, 10, {10, 20, 30}, 0};
    BoundingVolume b{{-5, 10, 40}, 5, {1, 100, 1}, 0};
    BoundingVolume u = Jets_Cover(Jets_Cover(empty, a), b);
    const float lo[3] = {-5, 0, 0}, size[3] = {15, 110, 41};
    for (int c = 0; c < 3; c++) {
        EXPECT_FLOAT_EQ(u.min[c], lo[c]);
        EXPECT_FLOAT_EQ(u.size[c], size[c]);
    }
    EXPECT_GE(u.radius, 0.5f * std::sqrt(15.0f * 15 + 110 * 110 + 41 * 41) - 0.01f);
    BoundingVolume same = Jets_Cover(a, empty);
    EXPECT_FLOAT_EQ(same.size[1], 20.0f);
}

// Negative times are taken as 0, each with a warning.
TEST_F(SteamTrapTest, NegativeTimesAreWarnedAndZero) {
    auto* trap = Jet<SteamTrap>("Pipe", 1, "onTime = -1\noffTime = -2\ndelayStartTime = -3\n");
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->onTime, 0.0f);
    EXPECT_EQ(trap->offTime, 0.0f);
    EXPECT_EQ(trap->delayStartTime, 0.0f);
    EXPECT_NE(loadPrinted.find("\"onTime\" -1 is below 0"), std::string::npos) << loadPrinted;
    EXPECT_NE(loadPrinted.find("\"delayStartTime\" -3 is below 0"), std::string::npos)
        << loadPrinted;
}

// A level without the particle types: no particles, and the trap runs and hurts as ever.
TEST_F(SteamTrapTest, MissingParticleTypes) {
    // Only the trap's own type: no particle types.
    LoadLevel("[Pipe]\n{\nID = 1\n}\n[Vent]\n{\nID = 2\n}\n",
              "[Pipe]\nalias = CLS_SteamTrap\nModel = pipe\nType = dynamic\n"
              "[Vent]\nalias = CLS_ScienceSteamTrap\nModel = pipe\nType = dynamic\n");
    auto* trap = PropAs<SteamTrap>(1);
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->ruvPS, nullptr);
    EXPECT_EQ(trap->idlePS, nullptr);
    EXPECT_EQ(PropAs<ScienceSteamTrap>(2)->ruvPS, nullptr);
    PlaceHero(OrnVector3(0, 0, 200));
    Send(trap, 51);
    Run({trap}, 10);
    EXPECT_EQ(Health(), 2) << "the trap blows and hurts without particles";
    EXPECT_EQ(trap->GetState(), kJetOn);
}

// The data without the steam volumes: a warning for each jet, no hero test, and the jets run.
class NoVolumeTest : public JetsTest {
  protected:
    NoVolumeTest() { withVolumes = false; }
};

TEST_F(NoVolumeTest, MissingSteamVolumesAreWarnedAndHurtNobody) {
    Load("[Pipe]\n{\nID = 1\n}\n[Vent]\n{\nID = 2\npos = 0, -50, 0\n}\n");
    auto* pipe = PropAs<SteamTrap>(1);
    auto* vent = PropAs<ScienceSteamTrap>(2);
    ASSERT_TRUE(pipe && vent);
    EXPECT_EQ(pipe->ruvCollisionModel, nullptr);
    EXPECT_EQ(vent->ruvCollisionModel, nullptr);
    EXPECT_NE(loadPrinted.find("no model \"prop_Volcano_PipeHColl\""), std::string::npos)
        << loadPrinted;
    EXPECT_NE(loadPrinted.find("no model \"Prop_Science_SteamCol\""), std::string::npos)
        << loadPrinted;
    PlaceHero(OrnVector3(0, 0, 200));
    Send(pipe, 51);
    Send(vent, 51);
    Run({pipe, vent}, 10);
    EXPECT_EQ(Health(), 3);
    EXPECT_EQ(pipe->GetState(), kJetOn);
    EXPECT_EQ(vent->GetState(), kJetOn);
}

// ---- the science steam vent ----

using VentTest = JetsTest;

// No damage while the delay runs; Deactivate during it returns to Off and the next Activate
// waits the whole delay again; the hiss follows the state, delay included.
TEST_F(VentTest, DelayWithoutDamageAndDeactivateDuringIt) {
    auto* vent = Jet<ScienceSteamTrap>("Vent", 1, "delayStartTime = 0.25\nonTime = 1\n");
    Recording<ScienceSteamTrapPS> ruv;
    vent->ruvPS = &ruv;
    // The vent tests a sphere 100 up: the hero stands 40 below the slab's height of 60.
    PlaceHero(OrnVector3(0, -40, 300));
    Send(vent, 51);
    Run({vent}, 10);
    EXPECT_EQ(Health(), 3);
    EXPECT_EQ(ruv.made.size(), 0u);
    EXPECT_GT(Count("sound 184"), 0) << "it hisses through the delay";
    Send(vent, 52);
    EXPECT_EQ(vent->GetState(), kJetOff);
    Send(vent, 51);
    Run({vent}, 17);
    EXPECT_EQ(Health(), 3) << "the whole delay again";
    EXPECT_EQ(ruv.made.size(), 0u);
    Run({vent}, 1);
    EXPECT_EQ(Health(), 2);
    EXPECT_EQ(ruv.made.size(), 7u);
}

// Only the vent's own steam model hurts: the hero in another vent's steam is not hurt by a
// blowing vent, nor by the other one while it rests. Invincible or shielded, he is spared.
TEST_F(VentTest, OnlyItsOwnSteamModelHurts) {
    Load("[Vent]\n{\nID = 1\n}\n[Vent]\n{\nID = 2\npos = 1000, 0, 0\n}\n");
    auto* a = PropAs<ScienceSteamTrap>(1);
    auto* b = PropAs<ScienceSteamTrap>(2);
    ASSERT_TRUE(a && b);
    // The vent tests a sphere 100 up: the hero stands 40 below the slab's height of 60.
    PlaceHero(OrnVector3(1000, -40, 300));
    Send(a, 51);
    Run({a, b}, 5);
    EXPECT_EQ(Health(), 3) << "in the other vent's steam";
    Send(b, 51);
    Run({a, b}, 1);
    EXPECT_EQ(Health(), 2);
    Heal();
    hero.shield.active = 1;
    Run({a, b}, 1);
    EXPECT_EQ(Health(), 3) << "shielded";
    hero.shield.active = 0;
    hero.invulnerable = 1;
    Run({a, b}, 1);
    EXPECT_EQ(Health(), 3) << "invincible";
}

// Bursts of 5 (ruv, 25 up) and 10 (idle, 20 up and 15 along); two ruv particles a frame.
TEST_F(VentTest, Bursts) {
    auto* vent = Jet<ScienceSteamTrap>("Vent", 1, "loop = 1\noffTime = 0.125\n");
    Recording<ScienceSteamTrapPS> ruv;
    Recording<ScienceSteamTrapIdlePS> idle;
    vent->ruvPS = &ruv;
    vent->idlePS = &idle;
    Run({vent}, 9);
    ASSERT_EQ(vent->GetState(), kJetOn) << "a vent runs without a hero near";
    EXPECT_EQ(ruv.made.size(), 5u);
    Run({vent}, 2);
    EXPECT_EQ(ruv.made.size(), 9u);
    for (OrnParticle& p : ruv.made) {
        auto* d = Recording<ScienceSteamTrapPS>::D(p);
        EXPECT_TRUE(Near(Xyz(p.position), OrnVector3(0, 25, 0)));
        EXPECT_GE(d->spin, 1.0f);
        EXPECT_LT(d->spin, 2.0f);
        EXPECT_GE(d->velocity.z, 300.0f);
        EXPECT_LT(d->velocity.z, 500.0f);
    }
    idle.made.clear();
    Send(vent, 52);
    EXPECT_EQ(idle.made.size(), 10u);
    for (OrnParticle& p : idle.made) {
        auto* d = Recording<ScienceSteamTrapIdlePS>::D(p);
        EXPECT_TRUE(Near(Xyz(p.position), OrnVector3(0, 20, 15)));
        EXPECT_GE(d->velocity.z, 40.0f);
        EXPECT_LT(d->velocity.z, 80.0f);
    }
}

// ---- the lava spurt ----

using LavaTest = JetsTest;

// Off for offTime, then On for onTime, only within 1500.
TEST_F(LavaTest, CycleOnlyWithinRange) {
    auto* lava = Jet<LavaSpurtTrap>("Lava", 1, "onTime = 0.125\noffTime = 0.25\n");
    PlaceHero(OrnVector3(0, 0, 1600));
    Run({lava}, 40);
    EXPECT_EQ(lava->timer, 0.0f);
    MoveHero(OrnVector3(0, 0, 1400));
    EXPECT_EQ(Changes(lava, 60), (std::vector<std::pair<int, int>>{
                                     {16, kJetOn}, {24, kJetOff}, {40, kJetOn}, {48, kJetOff}}));
    // Gone beyond 1500 during a spurt: it stays On and counts nothing.
    Run({lava}, 5);
    ASSERT_EQ(lava->GetState(), kJetOn);
    const float timer = lava->timer;
    MoveHero(OrnVector3(0, 0, 1600));
    Run({lava}, 20);
    EXPECT_EQ(lava->GetState(), kJetOn);
    EXPECT_EQ(lava->timer, timer);
}

// Hurt within 89 to the side at any height, not at 90; not while invincible or shielded.
TEST_F(LavaTest, ReachToTheSideAtAnyHeight) {
    struct Case {
        OrnVector3 at;
        bool invincible, shield;
        int health;
    };
    const Case cases[] = {
        {{89, 0, 0}, false, false, 2},      {{0, 1400, -89}, false, false, 2},
        {{63, -1400, 62}, false, false, 2}, {{90, 0, 0}, false, false, 3},
        {{0, 0, 90}, false, false, 3},      {{10, 0, 0}, true, false, 3},
        {{10, 0, 0}, false, true, 3},
    };
    auto* lava = Jet<LavaSpurtTrap>("Lava", 1, "onTime = 100\noffTime = 0\n");
    PlaceHero(OrnVector3(0, 0, 0));
    Run({lava}, 1);
    ASSERT_EQ(lava->GetState(), kJetOn);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z);
        Heal();
        MoveHero(c.at);
        hero.invulnerable = c.invincible;
        hero.shield.active = c.shield;
        Run({lava}, 1);
        EXPECT_EQ(Health(), c.health);
    }
}

// A burst of 12 and 6, two particles a frame, sound 150 once per spurt; a full system ends
// the burst early.
TEST_F(LavaTest, BurstsAndSound) {
    auto* lava = Jet<LavaSpurtTrap>("Lava", 1, "onTime = 0.125\noffTime = 0.25\n");
    Recording<LavaSpurtPS> ps;
    lava->particles = &ps;
    PlaceHero(OrnVector3(0, 0, 1000));
    Run({lava}, 16);
    ASSERT_EQ(lava->GetState(), kJetOn);
    ASSERT_EQ(ps.made.size(), 18u);
    for (int i = 0; i < 18; i++) {
        auto* d = Recording<LavaSpurtPS>::D(ps.made[i]);
        const bool high = i < 12;
        EXPECT_GE(d->velocity.y, high ? 300.0f : 100.0f) << i;
        EXPECT_LT(d->velocity.y, high ? 500.0f : 300.0f) << i;
        EXPECT_LE(std::fabs(d->velocity.x), high ? 50.0f : 80.0f) << i;
        EXPECT_LE(std::fabs(d->spin), high ? 2.0f : 1.0f) << i;
    }
    EXPECT_EQ(Count("sound 150"), 1);
    Run({lava}, 3);
    EXPECT_EQ(ps.made.size(), 24u);
    Run({lava}, 30);
    EXPECT_EQ(Count("sound 150"), 2) << "once per spurt";
    ps.made.clear();
    ps.room = 4;
    ps.asked = 0;
    while (lava->GetState() != kJetOn)
        lava->Update();
    EXPECT_EQ(ps.asked, 5 + 1) << "both bursts end at the first refusal";
}

// ---- the statue ----

using StatueTest = JetsTest;

// Along -Z levelled and tipped 0.6 down; an upright model shoots straight down.
TEST_F(StatueTest, Direction) {
    struct Case {
        const char* rot;
        OrnVector3 d;
    };
    const float k = 1.0f / std::sqrt(1.36f);
    const Case cases[] = {
        {"0, 0, 0", {0, -0.6f * k, -k}},
        {"0, 1.5707963, 0", {-k, -0.6f * k, 0}},
        {"1.5707963, 0, 0", {0, -1, 0}},
        {"-1.5707963, 0, 0", {0, -1, 0}},
    };
    std::string level;
    int id = 1;
    for (const Case& c : cases)
        level += "[Statue]\n{\nID = " + std::to_string(id++) + "\nrot = " + c.rot + "\n}\n";
    Load(level);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(cases[i].rot);
        auto* s = PropAs<StatueSteamTrap>(i + 1);
        ASSERT_NE(s, nullptr);
        const OrnVector3 d = s->Direction();
        EXPECT_NEAR(std::fabs(d.x), std::fabs(cases[i].d.x), 0.001f);
        EXPECT_NEAR(d.y, cases[i].d.y, 0.001f);
        EXPECT_NEAR(std::fabs(d.z), std::fabs(cases[i].d.z), 0.001f);
    }
}

// "startDelay" 0 fires in the first update from the mouth along the aim at 600; later shots
// every 3 to 4.5 s drawn from the visual sequence; a shot's flag word is 1.
TEST_F(StatueTest, FirstShotAndLaterShots) {
    auto* s = Jet<StatueSteamTrap>("Statue", 1, "startDelay = 0\npos = 100, 0, 0\n");
    RecordingManager rec(8);
    s->Type()->projectileManager = &rec.manager;
    EXPECT_TRUE(Near(s->mouth, OrnVector3(100, 100, -20)));
    const u32 seed = nRndSeed;
    Run({s}, 1);
    ASSERT_EQ(rec.Live().size(), 1u);
    Projectile* shot = rec.Live()[0];
    EXPECT_EQ(shot->flags, 1u);
    EXPECT_EQ(shot->owner, s);
    EXPECT_TRUE(Near(shot->position, s->mouth));
    EXPECT_TRUE(Near(shot->velocity, s->Direction() * 600.0f));
    EXPECT_EQ(Count("sound 389"), 1);
    EXPECT_EQ(nRndSeed, seed) << "the timer draws from the visual sequence";
    EXPECT_GE(s->fireTimer, 3.0f - 0.02f);
    EXPECT_LT(s->fireTimer, 4.5f);
    // Shots every 3 to 4.5 s.
    std::vector<int> shotFrames;
    for (int f = 1; f <= 64 * 20; f++) {
        const int before = Count("sound 389");
        Run({s}, 1);
        if (Count("sound 389") != before) shotFrames.push_back(f);
    }
    ASSERT_GE(shotFrames.size(), 4u);
    for (size_t i = 1; i < shotFrames.size(); i++) {
        EXPECT_GE(shotFrames[i] - shotFrames[i - 1], 3 * 64);
        EXPECT_LE(shotFrames[i] - shotFrames[i - 1], 288 + 1);
    }
}

// No free projectile: the sound still plays. No manager: neither shot nor sound.
TEST_F(StatueTest, NoFreeProjectileAndNoManager) {
    auto* s = Jet<StatueSteamTrap>("Statue", 1, "startDelay = 0\n");
    RecordingManager none(0);
    s->Type()->projectileManager = &none.manager;
    Run({s}, 1);
    EXPECT_EQ(Count("sound 389"), 1);
    s->Type()->projectileManager = nullptr;
    s->fireTimer = 0.0f;
    Run({s}, 1);
    EXPECT_EQ(Count("sound 389"), 1);
}

// The statue takes the prop of the manager's name only when a manager row made it.
class StatueManagerTest : public StatueTest, public testing::WithParamInterface<const char*> {};

TEST_P(StatueManagerTest, TakenOnlyWhenAManagerRowMadeIt) {
    const std::string alias = GetParam();
    Load("[Statue]\n{\nID = 1\n}\n[VenusTrap_ProjMgr_02]\n{\nID = 2\n}\n",
         "[VenusTrap_ProjMgr_02]\nalias = " + alias + "\nType = global\n");
    auto* s = PropAs<StatueSteamTrap>(1);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(PropAs<OrnProp>(2), nullptr);
    const bool manager = alias != "CLS_OrnProp";
    EXPECT_EQ(s->Type()->projectileManager, manager ? PropAs<OrnProp>(2) : nullptr);
}
INSTANTIATE_TEST_SUITE_P(Rows, StatueManagerTest,
                         testing::Values("CLS_BubbleGumGun_ProjMgr_01", "CLS_VenusTrap_ProjMgr_02",
                                         "CLS_OrnProp"));

// A full-screen cutscene skips the shot but restarts the timer, and the steam pauses 1 s;
// a windowed one does not skip it.
TEST_F(StatueTest, FullScreenCutsceneSkipsTheShot) {
    auto* s = Jet<StatueSteamTrap>("Statue", 1, "startDelay = 0\n");
    RecordingManager rec(8);
    s->Type()->projectileManager = &rec.manager;
    ProgressFakes::answers().anyActive = true;
    const bool windowed = Cutscene::bWindowed;
    Cutscene::bWindowed = false;
    Run({s}, 1);
    EXPECT_EQ(rec.Live().size(), 0u);
    EXPECT_EQ(Count("sound 389"), 0);
    EXPECT_GT(s->fireTimer, 2.9f) << "the timer restarts";
    EXPECT_FLOAT_EQ(s->steamTimer, 1.0f - 1.0f / 64.0f) << "the steam pauses";
    Cutscene::bWindowed = true;
    s->fireTimer = 0.0f;
    Run({s}, 1);
    EXPECT_EQ(rec.Live().size(), 1u);
    Cutscene::bWindowed = windowed;
}

// Two puffs every 0.5 s from 2 s after Init (each once the timer is below 0): at the mouth, dark,
// half size, along the aim.
TEST_F(StatueTest, SteamEveryHalfSecondFromTwoSeconds) {
    auto* s = Jet<StatueSteamTrap>("Statue", 1, "startDelay = 100\n");
    Recording<FootDustParticleSystem> dust;
    gb.footDustParticleSystem = &dust;
    std::vector<int> frames;
    for (int f = 1; f <= 64 * 3 + 3; f++) {
        const size_t before = dust.made.size();
        Run({s}, 1);
        if (dust.made.size() != before) {
            EXPECT_EQ(dust.made.size() - before, 2u);
            frames.push_back(f);
        }
    }
    // Due once the timer is below 0: 0.5 s exactly is not yet below, so 33 frames apart.
    EXPECT_EQ(frames, (std::vector<int>{129, 162, 195}));
    OrnParticle& p = dust.made[0];
    EXPECT_TRUE(Near(Xyz(p.position), s->mouth));
    EXPECT_FLOAT_EQ(p.colour.x, 0.15f);
    EXPECT_FLOAT_EQ(p.colour.z, 0.2f);
    EXPECT_FLOAT_EQ(Recording<FootDustParticleSystem>::D(p)->sizeScale, 0.5f);
    EXPECT_TRUE(Near(Recording<FootDustParticleSystem>::D(p)->velocity, s->Direction() * 50.0f));
    dust.room = int(dust.made.size()) + 1;
    dust.asked = 0;
    Run({s}, 33);
    EXPECT_EQ(dust.asked, 2) << "a full system ends the puffs";
}

// Bad input: a negative start delay is 0 (it fires at once); a model without "r_Mouth"
// shoots from the statue's place.
TEST_F(StatueTest, BadInput) {
    Load("[Statue]\n{\nID = 1\nstartDelay = -2\n}\n"
         "[MouthlessStatue]\n{\nID = 2\npos = 50, 0, 70\n}\n");
    auto* s = PropAs<StatueSteamTrap>(1);
    auto* mouthless = PropAs<StatueSteamTrap>(2);
    ASSERT_TRUE(s && mouthless);
    EXPECT_EQ(s->startDelay, 0.0f);
    EXPECT_NE(loadPrinted.find("\"startDelay\" -2 is below 0"), std::string::npos) << loadPrinted;
    EXPECT_NE(loadPrinted.find("no \"r_Mouth\""), std::string::npos) << loadPrinted;
    EXPECT_TRUE(Near(mouthless->mouth, OrnVector3(50, 0, 70)));
    RecordingManager rec(2);
    s->Type()->projectileManager = &rec.manager;
    Run({s}, 1);
    EXPECT_EQ(rec.Live().size(), 1u);
}

} // namespace
