// The duplicator gadget: its re-arm across both modes, its sound on every fire, its refusals
// while taken out or put away, and its blue idle sparkles.
#include "game/gadgets/vantrelduplicator.h"

#include <gtest/gtest.h>

#include "game/hero/dorvin.h"
#include "tests/game/gadgets/gadgetfixture.h"

namespace gadgettest {
namespace {

class DuplicatorTest : public GadgetTest {
  protected:
    void SetUp() override {
        GadgetTest::SetUp();
        Build();
        gun = VantrelDuplicator::Create();
        ASSERT_NE(gun, nullptr);
        ASSERT_NE(gun->model, nullptr);
        gun->Resolve();
    }
    void TearDown() override {
        if (gun) {
            gun->Deinit();
            Weapon_Free(gun);
        }
        GadgetTest::TearDown();
    }
    // Updates for the seconds given, a frame of 1/60 s at a time.
    void Wait(float seconds) {
        for (float t = 0.0f; t < seconds; t += gUpdateTimeDelta)
            gun->Update();
    }
    VantrelDuplicator* gun = nullptr;
};

TEST_F(DuplicatorTest, ModesHaveHalfSecondRearmAndNoManager) {
    EXPECT_STREQ(gun->GetName(), "VantrelDuplicator");
    for (const WeaponFireMode& m : gun->fireModes) {
        EXPECT_FLOAT_EQ(m.rearmTime, 0.5f);
        EXPECT_EQ(m.projectileManager, nullptr);
        EXPECT_EQ(m.fireNode, 0);
        EXPECT_EQ(m.batteryCost, 0.0f);
    }
    EXPECT_EQ(gun->loopingSound[0], -1);
    EXPECT_EQ(gun->loopingSound[1], -1);
}

// Either mode blocks both for 0.5 s; each accepted fire plays sound 78 once, enters the
// mode's firing state and asks for no looping sound.
TEST_F(DuplicatorTest, RearmAcrossBothModesAndSoundOnEachFire) {
    const OrnVector3 aim(0, 0, -1);
    struct Case {
        int first, second;
    } cases[] = {{1, 0}, {0, 0}, {0, 1}};
    for (const Case& c : cases) {
        gun->TakeOut(false);
        sounds.clear();
        EXPECT_TRUE(gun->Fire(c.first, aim));
        EXPECT_EQ(gun->state, Weapon::kFiring0 + c.first);
        EXPECT_FALSE(gun->loopingRequest[0] || gun->loopingRequest[1]);
        EXPECT_FALSE(gun->Fire(c.second, aim)) << "at once";
        Wait(0.45f);
        EXPECT_FALSE(gun->Fire(c.second, aim)) << "within 0.5 s";
        Wait(0.1f);
        EXPECT_TRUE(gun->Fire(c.second, aim)) << "after 0.5 s";
        EXPECT_EQ(SoundIndexes(), (std::vector<int>{78, 78}));
    }
}

TEST_F(DuplicatorTest, RefusedWhileTakenOutOrPutAway) {
    const OrnVector3 aim(0, 0, -1);
    gun->TakeOut(true);
    EXPECT_FALSE(gun->Fire(0, aim));
    EXPECT_FALSE(gun->Fire(1, aim));
    gun->PutAway(true);
    EXPECT_FALSE(gun->Fire(0, aim));
    EXPECT_FALSE(gun->Fire(1, aim));
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(gun->state, Weapon::kPuttingAway);
}

// One blue sparkle at once, then one per 1/30 s: three in a 0.1 s frame; none, and the clock
// standing still, while the hero hides the gadget.
TEST_F(DuplicatorTest, SparklesThirtyASecondNoneWhileHidden) {
    gun->TakeOut(false);
    gun->Update();
    ASSERT_EQ(lights.made.size(), 1u);
    const OrnParticle& p = lights.made[0]->p;
    EXPECT_EQ(p.colour.x, 0.1f);
    EXPECT_EQ(p.colour.y, 0.1f);
    EXPECT_EQ(p.colour.z, 1.0f);
    const OrnVector3 node = gun->model->GetNodeWorldPosition(0);
    EXPECT_EQ(p.position.x, node.x);
    EXPECT_EQ(p.position.y, node.y);
    gUpdateTimeDelta = 0.1f;
    gun->Update();
    EXPECT_EQ(lights.made.size(), 4u);

    Dorvin* hero = new Dorvin();
    hero->gadget.weaponHidden = 1;
    gb.hero = hero;
    const float clock = gun->sparkle.clock;
    gun->Update();
    EXPECT_EQ(lights.made.size(), 4u);
    EXPECT_EQ(gun->sparkle.clock, clock);
    gb.hero = nullptr;
    delete hero;
}

} // namespace
} // namespace gadgettest
