// The hero on moving platforms in a collision world built in the test: the sweep under his feet
// that finds the platform among the dynamic items, the platform's move that carries him (116),
// and a platform's collision item that moves into him and pushes him out of its way.
//
// A dynamic item is met by a query only where it lies inside a zone model's bounds (the grid
// walk tests the items against the zone models they overlap) and only while its owner record
// is enabled: the world below has room above and below its floor, and every record is enabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/framework/heromessages.h"
#include "game/props/platforms/platform.h"
#include "tests/game/hero/herofixture.h"

namespace {

using herotest::HeroTest;

// A deck 200 across and 20 thick, its top at its position's height: a dynamic box of the test's
// world owned by a prop that keeps the rider bookkeeping of the real platforms.
struct Deck : OrnProp {
    PlatformObjectDesc tilt{0.0f, 0.0f, 0.0f, 0.0f};
    PlatformObject riders{};
    Matrix place;
    OrnVector3 centre, turn{0.0f, 0.0f, 0.0f};
    OrnCollisionInfo info{0, true, this, nullptr};
    std::vector<int> heard;

    void Build(OrnCollisionManager& mgr, const OrnVector3& top) {
        heard.clear();
        info = OrnCollisionInfo{0, true, this, nullptr};
        place.SetIdentity();
        place.SetTranslation(top);
        matrix = &place;
        centre = top - V(0, 10, 0);
        riders.Init(&tilt);
        riders.LoadDone(&place, V(1, 1, 1));
        mgr.AddBox(&centre, &turn, V(200, 20, 200), OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC,
                   &info, 0);
    }
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        riders.Message(m);
    }
    // The platform's frame: its riders carried by the move, then its item refreshed.
    void Move(OrnCollisionManager& mgr, const OrnVector3& by) {
        riders.BeginUpdate();
        place.SetTranslation(place.GetTranslation() + by);
        riders.EndUpdate();
        centre = centre + by;
        mgr.ForceUpdate(info.item);
    }
    void Teardown() { riders.Deinit(); }
};

struct PlatformSweepTest : HeroTest {
    Deck deck;
    void SetUp() override {
        HeroTest::SetUp();
        FlatWorld();
    }
    void TearDown() override {
        deck.Teardown();
        HeroTest::TearDown();
    }
};

// The sweep runs from 50 above to 50 below his position with half his radius (20), so it reaches
// 70 below his feet: a deck (its top 30 above the floor) within that reach is found and told
// 117; one out of reach, a disabled one or his own item is not; off its edge he leaves it (118).
TEST_F(PlatformSweepTest, TheSweepFindsTheDeckAmongTheDynamicItems) {
    struct Case {
        const char* what;
        float above;  // his feet above the deck's top
        bool enabled; // the deck's owner record
        bool ownDeck; // the deck is his own item
        bool attached;
    } cases[] = {
        {"standing on it", 0.0f, true, false, true},
        {"60 above it", 60.0f, true, false, true},
        {"75 above it: beyond the sweep", 75.0f, true, false, false},
        {"its record disabled", 0.0f, false, false, false},
        {"his own item", 0.0f, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        deck.Build(mgr, V(0, 30, 0));
        deck.info.enabled = c.enabled;
        Start(V(0, 30.0f + c.above, 0));
        if (c.ownDeck) deck.info.owner = &hero;
        hero.UpdatePlatforms();
        EXPECT_EQ(hero.platform, c.attached ? &deck : nullptr);
        EXPECT_EQ(deck.heard,
                  c.attached ? std::vector<int>{kMsgPlatformAttach} : std::vector<int>{});
        EXPECT_EQ(deck.riders.RiderCount(), c.attached ? 1 : 0);
    }
    // Off its edge he leaves it (118).
    TearDown();
    SetUp();
    deck.Build(mgr, V(0, 30, 0));
    Start(V(0, 30, 0));
    hero.UpdatePlatforms();
    EXPECT_EQ(hero.platform, &deck);
    hero.movement.pos = V(400, 0, 0);
    hero.UpdatePlatforms();
    EXPECT_EQ(hero.platform, nullptr);
    EXPECT_EQ(deck.heard, (std::vector<int>{kMsgPlatformAttach, kMsgPlatformDetach}));
    EXPECT_EQ(deck.riders.RiderCount(), 0);
}

// Standing on the deck, he is attached by his own frame and carried by the deck's: 116 puts him
// where the deck took him; he stays attached as it goes, and a deck that moves on without him
// (he is no rider once he left) leaves him where he is.
TEST_F(PlatformSweepTest, TheDeckCarriesHimWhereItGoes) {
    deck.Build(mgr, V(0, 30, 0));
    Start(V(0, 30.1f, 0));
    Frame();
    ASSERT_EQ(hero.platform, &deck);
    for (int i = 0; i < 30; i++) {
        const OrnVector3 was = hero.movement.pos;
        deck.Move(mgr, V(4, 0, 2));
        EXPECT_NEAR(hero.movement.pos.x - was.x, 4.0f, 1e-3f) << "frame " << i;
        EXPECT_NEAR(hero.movement.pos.z - was.z, 2.0f, 1e-3f) << "frame " << i;
        Frame();
        EXPECT_EQ(hero.platform, &deck) << "frame " << i;
    }
    EXPECT_NEAR(hero.movement.pos.x, 120.0f, 1.0f);
    EXPECT_NEAR(hero.movement.pos.z, 60.0f, 1.0f);
    EXPECT_NEAR(hero.movement.pos.y, 30.1f, 0.5f);
    EXPECT_EQ(deck.riders.RiderCount(), 1);
    // He jumps off to the side; once off, the deck's moves no longer carry him.
    hero.PlatformDetach();
    hero.movement.pos = V(400, 0.1f, 0);
    Frame();
    ASSERT_EQ(hero.platform, nullptr);
    const OrnVector3 off = hero.movement.pos;
    deck.Move(mgr, V(4, 0, 2));
    EXPECT_EQ(hero.movement.pos.x, off.x);
    EXPECT_EQ(hero.movement.pos.z, off.z);
}

// A deck whose collision moves into him as he stands beside it (its side 10 into his sphere)
// pushes him out of its way in his next frame: his sphere ends clear of the deck.
TEST_F(PlatformSweepTest, AMovingDeckPushesHimOutOfItsWay) {
    deck.Build(mgr, V(0, 40, 0));
    // His sphere (radius 40, centre 50 up) stands 10 clear of the deck's side at x 100, which
    // spans heights 20 to 40.
    Start(V(150, 0.1f, 0));
    Frame();
    EXPECT_EQ(hero.platform, nullptr);
    EXPECT_NEAR(hero.movement.pos.x, 150.0f, 0.5f);
    deck.Move(mgr, V(20, 0, 0));
    Frame();
    // Pushed away from its side (and up off its top edge): his sphere is clear of the deck.
    const OrnVector3 c = hero.movement.pos + V(0, 50, 0);
    const OrnVector3 nearest(std::min(c.x, 120.0f), std::max(20.0f, std::min(c.y, 40.0f)), 0.0f);
    EXPECT_GT(hero.movement.pos.x, 155.0f);
    EXPECT_GE((c - nearest).Magnitude(), 40.0f - 0.5f) << "still inside the deck";
    EXPECT_NEAR(hero.movement.pos.z, 0.0f, 1.0f);
}

} // namespace
