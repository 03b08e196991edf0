// The cannibal on a real moving platform: he boards it, its rider list holds him, its frames
// carry him along its path, and it lets him go when he dies.
#include <gtest/gtest.h>

#include <string>

#include "engine/collision/collision.h"
#include "engine/core/ini.h"
#include "game/props/platforms/platform.h"
#include "tests/game/enemies/rangedfixture.h"

namespace {

using rangedtest::RangedTest;

// A looping platform on the level's own class, without a model: a sphere of 60 stands for its
// deck, following it.
struct CannibalPlatformTest : RangedTest {
    PlatformDescriptor deckType{};
    Platform* deck = nullptr;

    void TearDown() override {
        if (deck) {
            deck->collisionInfo.enabled = false;
            deck->Deinit();
            delete deck;
        }
        deckType.Deinit();
        RangedTest::TearDown();
    }
    // The platform at `at`, moving at `speed` round the points given (back to `at`).
    void MakeDeck(const OrnVector3& at, float speed, const std::string& points) {
        deckType.Init();
        deckType.name = const_cast<char*>("RiddenDeck");
        deckType.platformDesc.maxTilt = 0.0f;
        deckType.LoadDone();
        deck = new Platform();
        deck->descriptor = &deckType;
        deck->Init();
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = at;
        OrnProp::loadInfo.LoadDone();
        const std::string text = "speed = " + std::to_string(speed) +
                                 "\nmovingatstart = 1\nwaypoints\n{\n" + points + "}\n";
        OrnIni ini{};
        ini.ParseData(text.c_str(), int(text.size()), 0);
        for (OrnIniLine* line = ini.GetFirstLine(); line; line = ini.GetNextLine(line))
            deck->LoadLine(line);
        ini.Deinit();
        deck->LoadDone();
        deck->Resolve();
        deck->Restart();
        const OrnVector4 colour(1, 1, 1, 1);
        mgr.AddSphere(&deck->movement.pos, 60.0f, 60.0f, colour, ORN_COLLISION_DYNAMIC,
                      &deck->collisionInfo, 0);
        OrnCollision_Update();
    }
    // A frame of the platform and then of the cannibal's boarding, as the scene runs them.
    void Ride(Cannibal* k, float dt) {
        gUpdateTimeDelta = dt;
        gb.levelTime += dt;
        deck->Update();
        OrnCollision_Update();
        k->Update();
    }
};

// Standing on the deck (the hero far off, so that he keeps still), he boards it once; every
// frame after carries him by what the deck moved, so that he keeps his place on it round the
// loop; dead, he is off its list, and the deck goes on without him.
TEST_F(CannibalPlatformTest, TheDeckCarriesHimAndLetsHimGoWhenHeDies) {
    MakeDeck(OrnVector3(0, 100, 0), 60.0f,
             "waypoint = 0, 100, 0\nwaypoint = 300, 100, 0\nwaypoint = 300, 100, 300\n");
    ASSERT_EQ(deck->state, kPlatformMoving);
    HeroAt(OrnVector3(20000, 0, 20000));
    Cannibal* k = NewCannibal(OrnVector3(0, 220, 0));
    const float dt = 1.0f / 30.0f;
    Ride(k, dt);
    ASSERT_EQ(k->platform, deck);
    ASSERT_EQ(deck->platformObject.RiderCount(), 1);
    EXPECT_EQ(deck->platformObject.Rider(0), k);
    const OrnVector3 offset = k->GetPosition() - deck->matrix->GetTranslation();
    for (int frame = 0; frame < 90; frame++) {
        Ride(k, dt);
        ASSERT_EQ(k->platform, deck) << "frame " << frame;
        ASSERT_EQ(deck->platformObject.RiderCount(), 1) << "frame " << frame;
        const OrnVector3 on = k->GetPosition() - deck->matrix->GetTranslation();
        ASSERT_NEAR(on.x, offset.x, 0.05f) << "frame " << frame;
        ASSERT_NEAR(on.y, offset.y, 0.05f) << "frame " << frame;
        ASSERT_NEAR(on.z, offset.z, 0.05f) << "frame " << frame;
    }
    EXPECT_GT(deck->matrix->GetTranslation().x, 100.0f) << "the deck went its way";
    k->SetState(kEnemyDeath, true);
    EXPECT_EQ(k->platform, nullptr);
    EXPECT_EQ(deck->platformObject.RiderCount(), 0);
    const OrnVector3 fell = k->GetPosition();
    for (int frame = 0; frame < 10; frame++)
        Ride(k, dt);
    EXPECT_EQ(deck->platformObject.RiderCount(), 0) << "he does not board again";
    EXPECT_EQ(k->platform, nullptr);
    EXPECT_EQ(k->GetPosition().x, fell.x) << "not carried";
    EXPECT_EQ(k->GetPosition().z, fell.z) << "not carried";
}

} // namespace
