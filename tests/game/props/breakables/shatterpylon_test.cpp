// Shatter pylons and their controller: a pylon breaks once with its sound, answers whether it
// stands and stands again on "Reset"; the controller opens its gate once, when none of its
// (up to four) pylons stands, rebuilds broken pylons on a restart before that, and nothing
// after.
#include <string>
#include <vector>

#include "game/framework/heromessages.h"
#include "game/props/breakables/spawner.h"
#include "tests/game/props/shatterfixture.h"

namespace {

const int kGateId = 900;

const char* const kPylonTypes =
    "[Pylon]\nalias = CLS_ShatterPylon\nModel = pylon\nType = dynamic\nlife = 1\n"
    "[Pylons]\nalias = CLS_ShatterPylonController\nType = global\n"
    "[Gate]\nalias = CLS_Receiver\nType = global\n";

bool Stands(OrnProp* p) {
    Message_IsSpawnAlive ask;
    ask.id = kMsgIsSpawnAlive;
    p->Message(&ask);
    return ask.alive;
}

// Pylons `first` to `first` + `count` - 1.
std::string Pylons(int first, int count) {
    std::string s = "[Pylon]\n{\n";
    for (int i = first; i < first + count; i++)
        s += std::string(i > first ? "[-]\n" : "") + "ID = " + std::to_string(i) + ", Pylon" +
             std::to_string(i) + "\npos = " + std::to_string(i * 100) + ", 0, 0\n";
    return s + "}\n";
}

// Controller `id` naming the pylons, its "OpenGate" to the gate `gate`.
std::string Controller(int id, const std::vector<int>& named, int gate) {
    std::string s = "[Pylons]\n{\nID = " + std::to_string(id) + "\n";
    for (size_t k = 0; k < named.size(); k++)
        s += "shatterPylon" + std::to_string(k + 1) + " = " + std::to_string(named[k]) + "\n";
    return s + "OpenGate\n{\nMessage = Activate\nTargetID = " + std::to_string(gate) +
           "\n}\n}\n[Gate]\n{\nID = " + std::to_string(gate) + ", Gate" + std::to_string(gate) +
           "\n}\n";
}

class ShatterPylonTest : public ShatterTest {
  protected:
    void SetUp() override {
        ShatterTest::SetUp();
        AddModel("pylon", UnitQuads({"body", "f_one", "f_two"}));
        StartScene();
    }
    // Pylons 1 to `pylons`, and controller 50 naming the given ones.
    void Load(int pylons, const std::vector<int>& named) {
        LoadLevel(Pylons(1, pylons) + Controller(50, named, kGateId), kPylonTypes);
        controller = PropAs<ShatterPylonController>(50);
        ASSERT_NE(controller, nullptr);
    }
    ShatterPylon* Pylon(int id) { return PropAs<ShatterPylon>(id); }
    ShatterPylonController* controller = nullptr;
};

TEST_F(ShatterPylonTest, APylonBreaksOnceAnswersWhetherItStandsAndStandsAgainOnReset) {
    Load(1, {1});
    ShatterPylon* p = Pylon(1);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Stands(p));
    Bare(p, kMsgShatter);
    EXPECT_FALSE(Stands(p));
    EXPECT_EQ(p->shatterState, kShatterShattering);
    Bare(p, kMsgShatter);
    Message_ShatterObstacle obstacle;
    obstacle.id = kMsgShatterObstacle;
    p->Message(&obstacle);
    EXPECT_TRUE(obstacle.reply);
    EXPECT_EQ(ProgressFakes::Lines("sound"), std::vector<std::string>{"sound 457"});
    Bare(p, kMsgPropReset);
    EXPECT_TRUE(Stands(p));
    EXPECT_EQ(p->shatterState, kShatterWhole);
    // The obstacle message breaks it as 13 does.
    p->Message(&obstacle);
    EXPECT_FALSE(Stands(p));
    EXPECT_EQ(ProgressFakes::Count("sound 457"), 2);
}

TEST_F(ShatterPylonTest, TheControllerOpensOnceWhenNoneOfItsPylonsStands) {
    const struct {
        const char* what;
        int id;
        std::vector<int> named;
    } cases[] = {
        {"four", 50, {1, 2, 3, 4}},
        {"two of four", 51, {12, 14}},
        {"none", 52, {}},
    };
    std::string level = Pylons(1, 4) + Pylons(11, 4);
    for (const auto& c : cases)
        level += Controller(c.id, c.named, c.id + 850);
    LoadLevel(level, kPylonTypes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int gate = c.id + 850;
        ShatterPylonController* ctl = PropAs<ShatterPylonController>(c.id);
        ASSERT_NE(ctl, nullptr);
        ctl->trace = true;
        testing::internal::CaptureStdout();
        ctl->Update();
        if (!c.named.empty()) {
            EXPECT_TRUE(InboxOf(gate).empty());
            // All but the last named pylon down, and a pylon it does not name: still shut.
            for (size_t k = 0; k + 1 < c.named.size(); k++)
                Bare(Pylon(c.named[k]), kMsgShatter);
            Bare(Pylon(11), kMsgShatter);
            ctl->Update();
            EXPECT_TRUE(InboxOf(gate).empty());
            Bare(Pylon(c.named.back()), kMsgShatter);
            ctl->Update();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "pylons: Pylons open\n");
        EXPECT_EQ(InboxOf(gate), std::vector<int>{51});
        EXPECT_EQ(ctl->done, 1);
        EXPECT_TRUE(ctl->groupMask & kGroupDisabled);
        // Opened for good, even when updated again.
        ctl->Update();
        EXPECT_EQ(InboxOf(gate), std::vector<int>{51});
    }
}

TEST_F(ShatterPylonTest, ARestartRebuildsBrokenPylonsOnlyBeforeTheGateOpens) {
    Load(3, {1, 2, 3});
    Bare(Pylon(1), kMsgShatter);
    Bare(Pylon(2), kMsgShatter);
    controller->Update();
    Bare(controller, kMsgHeroRestarted);
    for (int id : {1, 2, 3}) {
        EXPECT_TRUE(Stands(Pylon(id))) << id;
        EXPECT_EQ(Pylon(id)->shatterState, kShatterWhole) << id;
    }
    for (int id : {1, 2, 3})
        Bare(Pylon(id), kMsgShatter);
    controller->Update();
    ASSERT_EQ(InboxOf(kGateId), std::vector<int>{51});
    Bare(controller, kMsgHeroRestarted);
    for (int id : {1, 2, 3})
        EXPECT_FALSE(Stands(Pylon(id))) << id;
    controller->Update();
    EXPECT_EQ(InboxOf(kGateId), std::vector<int>{51});
}

} // namespace
