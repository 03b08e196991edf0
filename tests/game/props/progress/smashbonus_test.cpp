// The smash bonus: counting the level's smashables and placing the reward above the last.
#include "game/props/progress/smashbonus.h"

#include "engine/scene/creationtable.h"
#include "game/hero/collectable.h"
#include "tests/game/props/progressfixture.h"

namespace {

using ProgressFakes::Count;

// Both reward props start at y = -1000, far from where any smash happens, so a placed reward can't
// be mistaken for one still at its loaded position. Enter looks the props up by IDs 8 and 9, so a
// changed ID must change there too.
const char* const kSmashLevel = "[SmashBonusController]\n{\npos = 0, 0, 0\n}\n"
                                "[Receiver]\n{\nID = 8, camera\npos = 0, -1000, 0\n}\n"
                                "[Bonus]\n{\nID = 9, health\npos = 0, -1000, 0\n}\n";

class SmashBonusTest : public ProgressTest {
  protected:
    // The level number is set before the level loads, so anything that reads it during loading
    // sees the right one. Both rewards end up disabled, so a test can read a later enabled state
    // as the controller's doing. Neither is handed to the controller here; a test sets movieCamera
    // or health itself.
    void Enter(int level) {
        gb.gameStateData.SetCurrentLevel(level);
        LoadProgressLevel(kSmashLevel);
        controller = Find<SmashBonusController>("SmashBonusController");
        ASSERT_NE(controller, nullptr);
        camera = PropAs<ReceiverProp>(8);
        health = PropAs<Collectable>(9);
        camera->Disable();
        health->Disable();
    }
    // Smashes n objects, the k-th (from 1) at (100 k, 10, 0).
    void Smash(int n) {
        for (int i = 0; i < n; i++) {
            smashed++;
            controller->SmashableSmashed(OrnVector3(100.0f * float(smashed), 10.0f, 0.0f));
        }
    }
    OrnVector3 Position(OrnProp* p) { return p->matrix->GetTranslation(); }
    bool Enabled(OrnProp* p) { return (p->groupMask & kGroupDisabled) == 0; }

    SmashBonusController* controller = nullptr;
    ReceiverProp* camera = nullptr;
    Collectable* health = nullptr;
    // Runs on across Smash calls: Smash(14) then Smash(1) puts the fifteenth object at x = 1500. A
    // test that loads the level again must set it back to 0 to stay in step with the new
    // controller's count.
    int smashed = 0;
};

TEST_F(SmashBonusTest, TheFifteenthSmashInW2aPlacesTheCamera50AboveTheSixteenthLeavesIt) {
    Enter(1);
    controller->movieCamera = camera;
    Smash(14);
    EXPECT_FALSE(Enabled(camera));
    EXPECT_EQ(Count("slide 8"), 14) << "the slider slides on with each smash";
    Smash(1);
    EXPECT_TRUE(Enabled(camera));
    EXPECT_FLOAT_EQ(Position(camera).x, 1500.0f);
    // The objects break at y = 10, so 50 above gives 60.
    EXPECT_FLOAT_EQ(Position(camera).y, 60.0f);
    EXPECT_EQ(InboxOf(8), std::vector<int>{kMsgActivate});
    Smash(1);
    EXPECT_FLOAT_EQ(Position(camera).x, 1500.0f) << "a reward in play stays";
    EXPECT_EQ(InboxOf(8).size(), 1u);
    EXPECT_EQ(controller->count, 16);
    // Taken out of play again, a later smash places it anew.
    camera->Disable();
    // This is the seventeenth smash, so placing doesn't depend on the count being exactly 15; a
    // disabled reward past that count is enough.
    Smash(1);
    EXPECT_FLOAT_EQ(Position(camera).x, 1700.0f);
    EXPECT_TRUE(Enabled(camera));
}

TEST_F(SmashBonusTest, InW5bTheRewardGoes600AboveTheTenth) {
    Enter(8);
    controller->movieCamera = camera;
    Smash(9);
    EXPECT_FALSE(Enabled(camera));
    Smash(1);
    EXPECT_FLOAT_EQ(Position(camera).y, 610.0f);
    EXPECT_FLOAT_EQ(Position(camera).x, 1000.0f);
}

TEST_F(SmashBonusTest, ACollectedRewardIsReplacedByTheHealthBonusAtTheLastPlace) {
    Enter(1);
    controller->movieCamera = nullptr;
    controller->health = health;
    // Marked as taken, so the check below shows that placing the bonus sets this flag again as
    // well as enabling the prop.
    health->active = false;
    Smash(15);
    // Back in play as a pickup that can be taken, at the last smash.
    EXPECT_TRUE(Enabled(health));
    EXPECT_TRUE(health->active);
    EXPECT_FLOAT_EQ(Position(health).x, 1500.0f);
    EXPECT_FLOAT_EQ(Position(health).y, 60.0f);
    Smash(1);
    EXPECT_FLOAT_EQ(Position(health).x, 1500.0f);
}

TEST_F(SmashBonusTest, LevelsWithoutSmashablesOrWithoutTheRewardTypesOnlyCount) {
    // The level data have neither reward type: CreateProp gives plain props, which are no
    // reward, with or without the smash reward collected.
    for (bool collected : {false, true}) {
        gb.gameStateData.Reset();
        gb.gameStateData.SetSmashPickupCollected(1, collected);
        Enter(1);
        EXPECT_EQ(controller->movieCamera, nullptr);
        EXPECT_EQ(controller->health, nullptr);
        Smash(20);
        EXPECT_EQ(controller->count, 20);
        // Empties the scene so that the next Enter, including the one after the loop, can't find
        // the previous round's controller.
        scene->Deinit();
        OrnSceneManagerInit init{0.0f, 1.0f};
        scene->Init(&init);
        smashed = 0;
    }
    // "w1a" has no smashables: the camera is never placed.
    Enter(0);
    controller->movieCamera = camera;
    // Forty is well past the 15 and 10 used above, so the camera stays disabled because of the
    // level, not for want of smashes.
    Smash(40);
    EXPECT_FALSE(Enabled(camera));
}

TEST_F(SmashBonusTest, OnlyAPickupsRowMakesAReward) {
    struct Case {
        const char* key;
        bool reward;
    } cases[] = {{"CLS_MovieCamera", true},
                 {"CLS_HealthPickup", true},
                 {"cls_collectable", true},
                 {"CLS_OrnProp", false},
                 {"CLS_NyxProp", false}};
    for (const Case& c : cases) {
        // The types are the same in each case and the key alone differs, so the result can depend
        // on nothing else.
        OrnPropCreationTable row{c.key, OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                                 OrnPropCreation_NewProp<OrnProp>};
        OrnPropDescriptor d{};
        d.creationRow = &row;
        OrnProp p{};
        p.descriptor = &d;
        EXPECT_EQ(SmashBonus_AsReward(&p) != nullptr, c.reward) << c.key;
    }
    OrnProp bare{};
    EXPECT_EQ(SmashBonus_AsReward(&bare), nullptr);
    EXPECT_EQ(SmashBonus_AsReward(nullptr), nullptr);
}

} // namespace
