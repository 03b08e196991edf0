// The update pass: groups, distances, start and stop messages; area messages.
#include "tests/engine/scene/scenefixture.h"

namespace {

using Log = std::vector<std::string>;

// Runs the scene's update pass and its area messages on small in-memory levels and checks which
// props were reached. SetUp parses a shared type table; each test parses its own level text,
// passes both to Load, and then calls UpdateProps or SendMessage. Results are read from a prop's
// updates counter and from SceneLog, which keeps growing until it is cleared, so tests with
// several phases clear it before comparing the next one.
class SceneUpdateTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The types differ in the properties under test. Bird, Fish and Sky carry the separate
        // class bits 2, 8 and 4, so a mask can pick out one or combine several. Bird and Stone
        // have an update limit of 100, and Lazy switches updating off with "update-".
        types = Ini("[*]\nalias = CLS_Test\n"
                    "[Bird]\nalias = CLS_Test\nType = dynamic\nMaxUpdateDist = 100\nClassMask = 2\n"
                    "[Fish]\nalias = CLS_Test\nType = dynamic\nClassMask = 8\n"
                    "[Stone]\nalias = CLS_Test\nType = static\nMaxUpdateDist = 100\n"
                    "[Sky]\nalias = CLS_Test\nType = global\nClassMask = 4\n"
                    "[Lazy]\nalias = CLS_Test\nType = dynamic, update-\n",
                    "global.model", kIniFlagNoEmptyLines);
    }
    // Looks a prop up by type name and prints that name if none is found. Callers downcast the
    // result to RecordingProp, which relies on the CLS_Test alias in the type table.
    OrnProp* Only(const char* type) {
        OrnProp* p = scene->FindProp(type);
        EXPECT_NE(p, nullptr) << type;
        return p;
    }
    // Keeps the log entries that start with "Msg". They read as message number, colon, type, for
    // example "Msg-3:Bird".
    Log Messages() { return LogOf("Msg"); }
    OrnIni* types = nullptr;
};

TEST_F(SceneUpdateTest, DistanceRuleUsesTheLargerOfMinimumAndScaledDistance) {
    OrnIni* level = Ini("[Bird]\n{\npos = 400, 0, 0\n}\n[Fish]\n{\npos = 0, 0, 99\n}\n",
                        "level.lv3", kIniFlagNoEmptyLines);
    Load(level, types);
    // The bird stands 400 away, beyond its own limit of 100, so the minimum of 500 is what brings
    // it into range. The stored distance is squared: 400 * 400 = 160000.
    scene->minimumDistance = 500.0f;
    scene->UpdateProps();
    EXPECT_EQ(static_cast<RecordingProp*>(Only("Bird"))->updates, 1);
    EXPECT_FLOAT_EQ(Only("Bird")->distanceSquared, 160000.0f);
    // Exactly at L is not in range: L = 100 with no minimum and scale 1.
    scene->minimumDistance = 0.0f;
    // The scale shrinks Bird's limit to 100 * 0.1 = 10, which is exactly where the bird now
    // stands, so the counter stays at 1. At 0.1001 the limit is 10.01 and the bird is updated
    // again.
    scene->distanceScale = 0.1f;
    static_cast<RecordingProp*>(Only("Bird"))->SetPos(0, 0, 10);
    scene->UpdateProps();
    EXPECT_EQ(static_cast<RecordingProp*>(Only("Bird"))->updates, 1);
    scene->distanceScale = 0.1001f;
    scene->UpdateProps();
    EXPECT_EQ(static_cast<RecordingProp*>(Only("Bird"))->updates, 2);
}

// Message -3 marks the first pass that updates a prop and -4 the first pass that no longer does.
// Passes without such a change send nothing, which is why each phase runs or relies on a repeated
// update.
TEST_F(SceneUpdateTest, StartAndStopMessagesFollowTheUpdates) {
    OrnIni* level = Ini("[Bird]\n{\npos = 0, 0, 0\n}\n[Sky]\n{\npos = 0, 0, 0\n}\n", "level.lv3",
                        kIniFlagNoEmptyLines);
    Load(level, types);
    RecordingProp* bird = static_cast<RecordingProp*>(Only("Bird"));
    scene->UpdateProps();
    scene->UpdateProps();
    EXPECT_EQ(Messages(), (Log{"Msg-3:Bird", "Msg-3:Sky"})) << "a second update sends nothing";
    SceneLog().clear();
    bird->Disable();
    scene->UpdateProps();
    scene->UpdateProps();
    EXPECT_EQ(Messages(), (Log{"Msg-4:Bird"})) << "-4 exactly once";
    // A stopped prop must also be out of the updated chain, not just silent.
    EXPECT_EQ(bird->updatedNext, nullptr);
    SceneLog().clear();
    bird->Enable();
    scene->UpdateProps();
    EXPECT_EQ(Messages(), (Log{"Msg-3:Bird"}));
    // Two updates before the disable and one after the enable; the two passes in between did not
    // count.
    EXPECT_EQ(bird->updates, 3);
    // Out of range is the same transition.
    SceneLog().clear();
    bird->SetPos(1000, 0, 0);
    scene->UpdateProps();
    EXPECT_EQ(Messages(), (Log{"Msg-4:Bird"}));
}

// Being updated and being reachable by messages are independent. Lazy gets neither updates nor a
// -3, yet a message with class mask 0 and no point still arrives.
TEST_F(SceneUpdateTest, NotUpdatedPropsStillGetAreaMessages) {
    OrnIni* level = Ini("[Lazy]\n{\npos = 0, 0, 0\n}\n", "level.lv3", kIniFlagNoEmptyLines);
    Load(level, types);
    for (int i = 0; i < 3; i++)
        scene->UpdateProps();
    EXPECT_EQ(static_cast<RecordingProp*>(Only("Lazy"))->updates, 0);
    EXPECT_TRUE(Messages().empty());
    OrnMessage m{77};
    scene->SendMessage(&m, 0, false, nullptr, 0.0f);
    EXPECT_EQ(Messages(), (Log{"Msg77:Lazy"}));
}

TEST_F(SceneUpdateTest, SwapGroupBitsNeedTheSwapGroupMask) {
    OrnIni* level = Ini("[Bird]\n{\npos = 0, 0, 0\ngroupMask = 0x02000001\n}\n", "level.lv3",
                        kIniFlagNoEmptyLines);
    Load(level, types);
    RecordingProp* bird = static_cast<RecordingProp*>(Only("Bird"));
    // Bit 0 is the update group and bit 25 a swap group. The prop runs when activeGroups covers
    // the first and swapGroupMask the second: 0x01000000 is a different swap bit and does not
    // help, 0x02000000 does.
    bird->groupMask = 0x02000001;
    scene->UpdateProps();
    EXPECT_EQ(bird->updates, 0);
    scene->swapGroupMask = 0x01000000;
    scene->UpdateProps();
    EXPECT_EQ(bird->updates, 0);
    scene->swapGroupMask = 0x02000000;
    scene->UpdateProps();
    EXPECT_EQ(bird->updates, 1);
    // Not in an active update group: inactive whatever the swap groups.
    scene->activeGroups = 0x00FFFFFE;
    scene->UpdateProps();
    EXPECT_EQ(bird->updates, 1);
}

TEST_F(SceneUpdateTest, StaticPropsAreUpdatedOnlyThroughTheTree) {
    OrnIni* level = Ini("[Stone]\n{\npos = 10, 0, 0\n[-]\npos = 500, 0, 0\n}\n", "level.lv3",
                        kIniFlagNoEmptyLines);
    Load(level, types);
    scene->UpdateProps();
    EXPECT_TRUE(Messages().empty()) << "no tree before Optimise";
    // Builds the tree through which static props are found. Of the two stones, the one at 10 is
    // within the limit of 100 and the one at 500 is not.
    scene->Optimise();
    scene->UpdateProps();
    EXPECT_EQ(Messages(), (Log{"Msg-3:Stone"})) << "only the near one";
}

// No update pass runs here, so the messages do not depend on props having been started first.
TEST_F(SceneUpdateTest, AreaMessagesSelectByClassRadiusAndList) {
    OrnIni* level = Ini("[Bird]\n{\npos = 5, 0, 0\n[-]\npos = 50, 0, 0\n}\n"
                        "[Fish]\n{\npos = 0, 0, 5\n}\n[Sky]\n{\npos = 9000, 0, 0\n}\n"
                        "[Stone]\n{\npos = 0, 0, 0\n}\n",
                        "level.lv3", kIniFlagNoEmptyLines);
    Load(level, types);
    scene->Optimise();
    struct Case {
        // A mask of 0 means no class filter; otherwise one shared bit is enough, so 6 matches both
        // class 2 and class 4.
        unsigned classMask;
        // Without a point a null position is passed and the radius has no effect: the first three
        // rows use radius 0 and still reach props.
        bool point;
        float radius;
        size_t count;
    } cases[] = {
        {0, false, 0.0f, 4}, // every active dynamic and global prop, never the static one
        {6, false, 0.0f, 3}, // class bits 1 or 2: the birds and the sky
        {8, false, 0.0f, 1}, // the fish
        {0, true, 10.0f, 3}, // the near bird, the fish, and the far global
        {2, true, 5.0f, 0},  // the near bird is exactly at the radius: not reached
        {16, true, 1e6f, 0}, // no class matches
    };
    for (const Case& c : cases) {
        SceneLog().clear();
        OrnMessage m{12};
        OrnVector3 origin(0, 0, 0);
        scene->SendMessage(&m, c.classMask, true, c.point ? &origin : nullptr, c.radius);
        EXPECT_EQ(Messages().size(), c.count) << c.classMask << " " << c.radius;
    }
    // A disabled prop is not messaged.
    SceneLog().clear();
    // Mask 4 matches Sky alone, so once it is disabled the log must stay empty.
    Only("Sky")->Disable();
    OrnMessage m{12};
    scene->SendMessage(&m, 4, false, nullptr, 0.0f);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SceneUpdateTest, SpawnedPropsStartWithAStartMessage) {
    OrnIni* level = Ini("[Bird]\n{\npos = 0, 0, 0\n}\n", "level.lv3", kIniFlagNoEmptyLines);
    Load(level, types);
    // A created prop joins the dynamic array at once but enters the updated chain in the next
    // pass. The loaded bird has not been updated yet either, so that pass sends two start
    // messages.
    EXPECT_EQ(scene->CreateProp("Bird")->updatedNext, nullptr);
    EXPECT_EQ(OrnSceneManager::dynamicPropArray.count, 2);
    scene->UpdateProps();
    EXPECT_EQ(Messages(), (Log{"Msg-3:Bird", "Msg-3:Bird"}));
}

} // namespace
