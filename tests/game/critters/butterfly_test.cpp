// Butterflies and cave bats over a floor built in the test: their life of flying, landing and
// sitting with seeded draws, the flutter, landing by height alone, the hero's distances, the
// bats' transition clips and the idle timer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fx/animscript.h"
#include "tests/game/critters/critterfixture.h"

namespace {

using namespace crittertest;

// A box from y 0 to 400 over a floor at y 0 (the butterflies fly in its upper half).
const char kYard[] = "critterCount = 1\npos = 0 200 0\nscale = 600 400 600\n";

class Flutter : public CritterWorld {
  protected:
    void Floor(float y) {
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, y);
        Begin(b);
    }
    // Frames until the critter's state changes (at most n); the new state, or -1.
    template <typename T> int RunUntilChange(CritterField* f, T& c, int n) {
        const int before = c.GetState();
        for (int i = 0; i < n; i++) {
            Frame(f);
            if (c.GetState() != before) return c.GetState();
        }
        return -1;
    }
};

TEST_F(Flutter, ButterflyFliesLandsSitsAndFliesAgain) {
    Floor(0);
    auto* f = Butterflies("", kYard);
    Butterfly& b = f->Critters()[0];
    EXPECT_EQ(b.GetState(), kFlutterFly);
    const float startY = b.GetPosition().y;
    EXPECT_GE(startY, 200.0f - 1e-3f) << "flying points lie in the upper half";
    EXPECT_LT(startY, 400.0f + 1e-3f);
    EXPECT_GE(b.flutterRate, 2.0f);
    EXPECT_LT(b.flutterRate, 4.0f);

    std::vector<int> states = {b.GetState()};
    for (int i = 0; i < 4000 && states.size() < 4; i++) {
        Frame(f);
        if (b.GetState() != states.back()) states.push_back(b.GetState());
    }
    ASSERT_EQ(states, (std::vector<int>{kFlutterFly, kFlutterLand, kFlutterIdle, kFlutterFly}));
}

TEST_F(Flutter, TheFlutterIsAddedOncePerUpdateWhateverTheFrameTime) {
    auto* f =
        Butterflies("maxSpeed = 0\nyDampeningFactor = 0\nturnSpeed = 0\nmaxRoll = 0\n", kYard);
    Butterfly& b = f->Critters()[0];
    for (float dt : {0.1f, 0.01f}) {
        gUpdateTimeDelta = dt;
        gb.levelTime = 1.0f;
        b.timer = 1000.0f;
        const OrnVector3 before = b.GetPosition();
        f->Update();
        const float phi = 1.0f * b.flutterRate;
        const OrnVector3 want = before + V(sinf(phi), sinf(phi), cosf(phi)) * 0.5f;
        EXPECT_TRUE(Near(b.GetPosition(), want, 1e-3f)) << dt;
    }
}

TEST_F(Flutter, LandingTestsTheHeightAlone) {
    // The floor lies 300 below; a critter within 2.5 above it (or below it) sits at once,
    // wherever it is; one higher up keeps landing.
    Floor(0);
    auto* f = Butterflies("", kYard);
    Butterfly& b = f->Critters()[0];
    struct Case {
        float y;
        int want;
    } cases[] = {
        {2.4f, kFlutterIdle}, {-50.0f, kFlutterIdle}, {2.6f, kFlutterLand}, {300.0f, kFlutterLand}};
    for (const Case& c : cases) {
        b.fsm.SetState(&b, kFlutterFly, true);
        b.fsm.SetState(&b, kFlutterLand);
        b.movement.velocity = OrnVector4(0, 0, 0, 0);
        b.SetPosition(V(250, c.y, -250));
        EXPECT_NEAR(b.movement.GetNextPoint().y, 0.0f, 1e-3f) << "the landing point is the floor";
        f->Update();
        EXPECT_EQ(b.GetState(), c.want) << c.y;
    }
}

TEST_F(Flutter, AFloorWithinTheBandIdlesOnTheFirstLandingUpdate) {
    // No ground under the box: the landing point is its bottom face, 1 below the band.
    auto* f = Butterflies("", "critterCount = 1\npos = 0 200 0\nscale = 600 2 600\n");
    Butterfly& b = f->Critters()[0];
    b.fsm.SetState(&b, kFlutterLand);
    const OrnVector3 where = b.GetPosition();
    f->Update();
    EXPECT_EQ(b.GetState(), kFlutterIdle);
    EXPECT_TRUE(Near(b.GetPosition(), where)) << "it sits in mid-air where it was";
}

TEST_F(Flutter, TheHeroScaresIdleCrittersOnlyStrictlyWithinTheirDistance) {
    struct Case {
        bool bat;
        float distance;
        int want;
    } cases[] = {{false, 99, kFlutterFly},
                 {false, 100, kFlutterIdle},
                 {true, 199, kFlutterFly},
                 {true, 200, kFlutterIdle}};
    for (const Case& c : cases) {
        CritterField* f = c.bat ? static_cast<CritterField*>(Bats("", kYard))
                                : static_cast<CritterField*>(Butterflies("", kYard));
        auto run = [&](auto& critter) {
            critter.fsm.SetState(&critter, kFlutterIdle);
            critter.SetPosition(V(0, 10, 0));
            PlaceHero(V(c.distance, 10, 0));
            Frame(f);
            EXPECT_EQ(critter.GetState(), c.want) << (c.bat ? "bat " : "butterfly ") << c.distance;
        };
        if (c.bat)
            run(static_cast<CritterFieldModel<CaveBat>*>(f)->Critters()[0]);
        else
            run(static_cast<CritterFieldModel<Butterfly>*>(f)->Critters()[0]);
    }
    // Without a hero nothing takes fright.
    gb.hero = nullptr;
    auto* f = Butterflies("", kYard);
    Butterfly& b = f->Critters()[0];
    b.fsm.SetState(&b, kFlutterIdle);
    Frame(f);
    EXPECT_EQ(b.GetState(), kFlutterIdle);
}

// A script of the bat's four clips, kept by the test.
struct BatClips {
    OrnAnim fly{}, idle{}, flyToIdle{}, idleToFly{};
    BatClips() {
        fly.cycle = 1, fly.start = 0, fly.end = 20;
        idle.cycle = 1, idle.start = 30, idle.end = 50;
        flyToIdle.cycle = 0, flyToIdle.start = 60, flyToIdle.end = 70;
        idleToFly.cycle = 0, idleToFly.start = 80, idleToFly.end = 90;
    }
    void Give(CritterFieldCaveBatDescriptor* d) {
        d->fly = &fly;
        d->idle = &idle;
        d->flyToIdle = &flyToIdle;
        d->idleToFly = &idleToFly;
    }
};

TEST_F(Flutter, BatsSwapTheirTransitionClipOnlyOnceApplyHeldItFinished) {
    BatClips clips;
    auto* f = Bats("", kYard);
    clips.Give(static_cast<CritterFieldCaveBatDescriptor*>(f->GetDescriptor()));
    CaveBat& bat = f->Critters()[0];
    bat.timer = 1e6f;
    bat.fsm.SetState(&bat, kFlutterIdle);
    bat.timer = 1e6f;
    EXPECT_EQ(bat.anim.current, &clips.flyToIdle);
    // Long past the clip's end, but never posed: it keeps the clip.
    for (int i = 0; i < 60; i++)
        Frame(f);
    EXPECT_EQ(bat.anim.current, &clips.flyToIdle);
    float frame;
    ASSERT_TRUE(bat.anim.Step(&frame));
    EXPECT_EQ(frame, 70.0f);
    Frame(f);
    EXPECT_EQ(bat.anim.current, &clips.idle);

    // Take-off: "idletofly01", then "fly01" once it has been held finished.
    PlaceHero(bat.GetPosition());
    Frame(f);
    EXPECT_EQ(bat.GetState(), kFlutterFly);
    EXPECT_EQ(bat.anim.current, &clips.idleToFly);
    bat.timer = 1e6f;
    gb.levelTime += 1.0f;
    ASSERT_TRUE(bat.anim.Step(&frame));
    Frame(f);
    EXPECT_EQ(bat.anim.current, &clips.fly);

    // A butterfly keeps its clips.
    auto* g = Butterflies("", kYard);
    Butterfly& b = g->Critters()[0];
    EXPECT_EQ(b.anim.current,
              static_cast<CritterFieldButterflyDescriptor*>(g->GetDescriptor())->fly);
}

TEST_F(Flutter, TheIdleTimerIsDrawnAgainAfterASwitchToFly) {
    auto* f = Butterflies("", kYard);
    Butterfly& b = f->Critters()[0];
    // Find a seed whose coin sends the idle critter off.
    for (u32 seed = 1; seed < 50; seed++) {
        b.fsm.SetState(&b, kFlutterFly, true);
        b.fsm.SetState(&b, kFlutterLand);
        b.fsm.SetState(&b, kFlutterIdle);
        b.SetPosition(V(0, 10, 0));
        b.timer = gb.levelTime + 0.01f;
        gb.levelTime += 1.0f;
        nRndSeed = seed;
        // The draws the update makes, replayed: the coin, Fly's point and timer, the new timer.
        const bool off = OrnRand_Int(0, 2) == 0;
        if (!off) continue;
        f->GeneratePointInField(Butterfly::kBandLo, Butterfly::kBandHi);
        const float flyTimer = gb.levelTime + OrnRand_Float(3.0f, 6.0f);
        const float idleTimer = gb.levelTime + OrnRand_Float(1.0f, 6.0f);
        nRndSeed = seed;
        f->Update();
        EXPECT_EQ(b.GetState(), kFlutterFly);
        EXPECT_EQ(b.timer, idleTimer) << "not Fly's own " << flyTimer;
        return;
    }
    FAIL() << "no seed sent the critter off";
}

TEST_F(Flutter, FramesAllocateNothing) {
    Floor(0);
    auto* f = Butterflies("", "critterCount = 100\npos = 0 200 0\nscale = 600 400 600\n");
    auto* g = Bats("", "critterCount = 100\npos = 0 200 0\nscale = 600 400 600\n");
    PlaceHero(V(0, 0, 0));
    OrnHeap* heap = OrnHeap::Current();
    ASSERT_NE(heap, nullptr);
    int bump = 0, temp = 0, free = 0, bumpAfter = 0, tempAfter = 0;
    heap->GetMemoryStatistics(&bump, &temp, &free);
    int states = 0;
    for (int i = 0; i < 300; i++) {
        Frame(f);
        Frame(g);
        f->Draw();
        g->Draw();
        states += f->Critters()[0].GetState() != kFlutterFly;
    }
    heap->GetMemoryStatistics(&bumpAfter, &tempAfter, &free);
    EXPECT_EQ(bumpAfter, bump);
    EXPECT_EQ(tempAfter, temp);
    EXPECT_GT(states, 0) << "the critters went through their states meanwhile";
}

} // namespace
