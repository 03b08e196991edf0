// The final level played through: the round controller, the real boss, a fake ride and the
// fake cutscene manager over all ten rounds, with restarts in rounds 2, 5 and 7 and the ending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/props/hazards/laserlight.h"
#include "game/props/switches/lever.h"
#include "game/savegame/autosave.h"
#include "game/triggers/eventmessage.h"
#include "tests/game/bosses/w6cfixture.h"

namespace {

using w6ctest::Point;
using w6ctest::RecProp;
using w6ctest::RecPylon;

void ExpectNear(const OrnVector3& a, const OrnVector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

struct Rounds : w6ctest::W6CTest {
    // Frames until the boss's stage is the round (it notices at the end of its list), at most
    // a list's length, each entry of the list ending in its frame (what the entries do is
    // tested on their own).
    void UntilStageFollows() {
        for (int i = 0; i < kVexobotStageEntries && vex->Stage() != controller.round; i++) {
            Frame();
            if (vex->Stage() != controller.round) vex->SubstateTransition(kVexTransitionNext);
        }
        ASSERT_EQ(vex->Stage(), controller.round);
    }
    // The puzzle cutscene just asked for plays through.
    void PlayPuzzleCutscene() {
        const int id = controller.puzzlePlayId;
        CutsceneStarts(id);
        Frame();
        CutscenePlays(id);
        for (int i = 0; i < 150; i++)
            Frame();
        CutsceneEnds(id);
        Frame();
        ProgressFakes::answers().ending.clear();
        ProgressFakes::answers().closing.clear();
    }
    // The ids the boss got that belong to the arena (190, 191, 188), in order.
    std::vector<int> BossArenaMessages() const {
        std::vector<int> ids;
        for (int id : vex->heard)
            if (id == kMsgVexobotRoundEvent || id == kMsgVexobotRestart ||
                id == kMsgVexobotFieldOff)
                ids.push_back(id);
        return ids;
    }
    void Restart() {
        OrnMessage m{kMsgHeroRestarted};
        controller.Message(&m);
    }
};

TEST_F(Rounds, TenRoundsWithRestartsAndTheEnding) {
    MakeArena(true);
    MakeController();
    // SetRound(0) ran at Resolve, before the scene's reset of every prop: it runs again on the
    // first update, and the arena stands as round 0 wants it.
    for (RecProp* w : walls)
        w->Disable();
    Frame();
    for (RecProp* w : walls)
        EXPECT_TRUE(w->Enabled());
    EXPECT_EQ(lgLasers[0]->heard.back(), kMsgLaserOn);
    EndIntro();
    UntilStageFollows();

    // Round 0: the crates home.
    CratesHome();
    Frame();
    ASSERT_EQ(controller.round, 1);
    PlayPuzzleCutscene();
    UntilStageFollows();
    ExpectNear(vex->movement.pos, Point(2, 0));

    // Round 1: every lever on.
    for (auto& row : levers)
        for (RecProp* l : row)
            l->leverOn = true;
    Frame();
    ASSERT_EQ(controller.round, 2);
    PlayPuzzleCutscene();
    UntilStageFollows();

    // A death in round 2: the round rebuilt, the boss back at its perch.
    vex->PlaceAt(OrnVector3(-900.0f, 22.0f, -900.0f));
    Restart();
    EXPECT_EQ(vex->Stage(), 2);
    ExpectNear(vex->movement.pos, Point(3, 0));
    EXPECT_EQ(vex->hitPoints, 1);

    // Round 2: the boxes on their targets; round 3: the cogs gummed; round 4: the pylons gone.
    for (int i = 0; i < 4; i++)
        gustBoxes[i]->At(gustTargets[i]->matrix->GetTranslation());
    Frame();
    ASSERT_EQ(controller.round, 3);
    PlayPuzzleCutscene();
    UntilStageFollows();
    for (RecProp* c : bubCogs)
        c->leverOn = true;
    Frame();
    ASSERT_EQ(controller.round, 4);
    PlayPuzzleCutscene();
    UntilStageFollows();
    for (RecPylon* p : pylons)
        p->shatterState = kShatterGone;
    Frame();
    ASSERT_EQ(controller.round, 5);
    // 190 in round 5 restarts the boss in stage 5 at once, on its ring.
    EXPECT_EQ(vex->Stage(), 5);
    ExpectNear(vex->movement.pos, Point(6, 0));
    PlayPuzzleCutscene();

    // A death in round 5.
    Restart();
    EXPECT_EQ(vex->Stage(), 5);
    ExpectNear(vex->movement.startPos, Point(6, 0));

    // Round 5: the idols collected; the battle starts at the end of cutscene 8.
    for (auto* idol : idolProps)
        idol->state = kCollectableCollected;
    for (RecProp* c : vexoCogs)
        c->Clear();
    const size_t heardBefore = vex->heard.size();
    Frame();
    ASSERT_EQ(controller.round, 6);
    ASSERT_GT(vex->heard.size(), heardBefore);
    EXPECT_EQ(vex->heard[heardBefore], int(kMsgVexobotRoundEvent))
        << "restarted in stage 5 by the 190 sent before the change";
    EXPECT_EQ(vex->Stage(), 6) << "its idle follows the new round in the same frame";
    PlayPuzzleCutscene();
    EXPECT_EQ(vex->Stage(), 6);
    ExpectNear(vex->movement.pos, Point(1, 1));
    EXPECT_EQ(ride.heard.back(), kMsgRideMountHero);
    // 189 when the boss's list ends in the new round during the cutscene, and again when
    // cutscene 8's end restarts it.
    EXPECT_EQ(vexoCogs[0]->Count(kMsgActivate), 2);
    EXPECT_EQ(Calls("play 9").size(), 1u) << "the battle-start cutscene";
    ProgressFakes::answers().active.clear();

    // Round 6: the cogs gummed take the field down; the boss wins the round for the hero.
    for (RecProp* c : vexoCogs)
        c->leverOn = true;
    OrnMessage lever{kMsgLeverFunctional};
    controller.Message(&lever);
    EXPECT_FALSE(vex->bForceFieldOn);
    OrnMessage won{kMsgVexobotRoundEvent};
    controller.Message(&won);
    ASSERT_EQ(controller.round, 7);
    for (RecProp* c : vexoCogs)
        c->Clear();
    UntilStageFollows();
    EXPECT_EQ(vexoCogs[0]->Count(kMsgActivate), 1) << "189 at stage 7";
    EXPECT_EQ(vex->SubState(), kVexAttackIdle);

    // A death in round 7: the right arm stays lost.
    Restart();
    EXPECT_EQ(vex->Stage(), 7);
    EXPECT_EQ(vex->armPresent[1], 0);
    EXPECT_EQ(vex->armPresent[0], 1);
    EXPECT_TRUE(vex->bForceFieldOn);

    controller.Message(&won);
    ASSERT_EQ(controller.round, 8);
    UntilStageFollows();
    // The last round won: an autosave and the movie on the first completion, then the end
    // of the game.
    ProgressFakes::log().clear();
    controller.Message(&won);
    ASSERT_EQ(controller.round, 9);
    Frame();
    EXPECT_EQ(Calls("autosave").size(), 1u);
    EXPECT_EQ(Calls("play cs6c_02").size(), 1u);
    EXPECT_TRUE(Calls("state").empty());
    UntilStageFollows();
    EXPECT_TRUE(vex->IsDead());
    ProgressFakes::answers().active.clear();
    Frame();
    EXPECT_EQ(Calls("state"), std::vector<std::string>{"state 5 0 0"});

    // The arena messages the boss got, in order.
    const std::vector<int> got = BossArenaMessages();
    const std::vector<int> wanted = {190, 190, 191, 190, 190, 190, 191, 190, 191, 188, 191};
    EXPECT_EQ(got, wanted);
}

TEST_F(Rounds, SecondCompletionPlaysTheEndingCutscene) {
    MakeArena(true);
    gb.gameStateData.SetPlayOnce(kW6CFlagFinished, true);
    gb.w6cRound = 8;
    MakeController();
    EndIntro();
    OrnMessage won{kMsgVexobotRoundEvent};
    controller.Message(&won);
    ProgressFakes::log().clear();
    Frame();
    EXPECT_EQ(Calls("autosave").size(), 1u);
    EXPECT_EQ(Calls("play"), std::vector<std::string>{"play 6 64 now"});
    ProgressFakes::answers().active.clear();
    Frame();
    EXPECT_EQ(Calls("state"), std::vector<std::string>{"state 5 0 0"});
}

// The ending's autosave is written before the ending plays: the end of the game follows the
// ending, and its way out to the front end forgets the save target. The fakes only note the
// requests, so a request of the module's own stands for the write in flight.
TEST_F(Rounds, TheEndingWaitsForItsAutosave) {
    MakeArena(true);
    gb.w6cRound = 8;
    MakeController();
    EndIntro();
    struct Case {
        bool finishedBefore;
        const char* play;
    } cases[] = {{false, "play cs6c_02 104 now"}, {true, "play 6 64 now"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        gb.gameStateData.SetPlayOnce(kW6CFlagFinished, c.finishedBefore);
        controller.round = 8;
        controller.cutscenePending = 0;
        OrnMessage won{kMsgVexobotRoundEvent};
        controller.Message(&won);
        ProgressFakes::log().clear();
        ProgressFakes::answers().active.clear();
        ProgressFakes::on = false;
        Autosave_Activate();
        ProgressFakes::on = true;
        for (int i = 0; i < 5; i++)
            Frame();
        EXPECT_EQ(Calls("autosave").size(), 1u) << "asked for once";
        EXPECT_TRUE(Calls("play").empty()) << "the ending waits for the write";
        EXPECT_TRUE(Calls("state").empty());
        Autosave_InitModule(); // written
        Frame();
        EXPECT_EQ(Calls("autosave").size(), 1u);
        EXPECT_EQ(Calls("play"), std::vector<std::string>{c.play});
        ProgressFakes::answers().active.clear();
        Frame();
        EXPECT_EQ(Calls("state"), std::vector<std::string>{"state 5 0 0"});
    }
    Autosave_InitModule();
}

} // namespace
