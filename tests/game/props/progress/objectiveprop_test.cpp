// The level objective: its intros, the exit pad, the exits and its per-load rules.
#include "game/props/progress/objectiveprop.h"

#include "game/effects/screeneffect.h"
#include "game/framework/gamecodes.h"
#include "tests/game/props/progressfixture.h"

namespace {

using ProgressFakes::answers;
using ProgressFakes::Count;
using ProgressFakes::Lines;
using ProgressFakes::log;

// The pad: a sphere of radius 100 round (0, 0, 500); the hero is its target.
const char* const kPadLevel = "[Objective]\n{\nID = 30, pad\npos = 0, 0, 500\n"
                              "triggersphere\n{\npos = 0, 0, 500\nradius = 100\n}\n}\n";

// Plays the objective through its states by calling Update on the pad alone. A test first sets the
// saved progress, then calls Enter, because the intro is chosen and the progress cached while the
// level loads. After that it moves the hero, changes the progress or ends cutscenes through the
// fakes, and checks the state and the log after single frames.
class ObjectiveTest : public ProgressTest {
  protected:
    // Loads the pad in a level, as entered with the progress data as they stand.
    void Enter(int level) {
        // The level number has to be set before the load, since the objective picks its intro and
        // reads its collectables for the current level as it is loaded.
        gb.gameStateData.SetCurrentLevel(level);
        LoadProgressLevel(kPadLevel);
        pad = Find<ObjectiveProp>("Objective");
        ASSERT_NE(pad, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++)
            pad->Update();
    }
    // The hero off the pad and on it.
    void StepOff() {
        // The origin is 500 units from the sphere's centre, well outside its radius of 100. One
        // Update follows, so that the pad notices he has left and a later StepOn counts as a new
        // entry.
        hero.SetPos(0, 0, 0);
        pad->Update();
    }
    // Puts the hero at the sphere's centre and runs exactly one frame, so a test sees the state
    // straight after the entry.
    void StepOn() {
        hero.SetPos(0, 0, 500);
        pad->Update();
    }
    // Ends every cutscene the fakes started.
    void EndCutscenes() { answers().active.clear(); }
    // Straight to Idle past a level's intros.
    void PastIntros() {
        // The first frame sees the intro end and the second allows for the controls state between
        // intro and idle. A level whose controls hint plays would still be waiting there and fail
        // the assert. A failing ASSERT leaves only this helper, not the calling test.
        EndCutscenes();
        Frames(2);
        ASSERT_EQ(pad->GetState(), ObjectiveProp::kIdle);
        // Later expectations compare the whole log, so the lines of the intros must not be in it.
        log().clear();
    }
    void AssembleInvention(int level) {
        // Each level's row holds the tool's index in column 0 and the invention's in column 1.
        // These helpers change only the saved progress; a loaded pad finds out at its next Update.
        gb.gameStateData.SetInventionAssembled(gLevelCollectables[level][1], true);
    }
    void AssembleTool(int level) {
        gb.gameStateData.SetWeaponAssembled(gLevelCollectables[level][0], true);
    }
    // Releases the level's props before the next entry.
    void Reload() {
        // The old pad goes with the scene, so the pad pointer must not be used again until the
        // next Enter has looked up a new one.
        scene->Deinit();
        OrnSceneManagerInit init{0.0f, 1.0f};
        scene->Init(&init);
    }
    ObjectiveProp* pad = nullptr;
};

// The number played belongs to the level's own table row: slot 1 is cutscene 2 in "w3a" but 6 in
// "w2c". In the boss level the idol decides instead of the visit, so a visited "w2c" with a
// foreign idol still gets slot 0, where a visited "w3a" gets slot 1.
TEST_F(ObjectiveTest, TheIntroSlotFollowsTheLevelTheVisitAndTheIdols) {
    struct Case {
        int level;
        bool visited;
        int idol; // the idol collected first; -1 none
        const char* play;
    } cases[] = {
        {kLevelW3a, false, -1, "play 1 4 queue"}, // slot 0, queued at load
        {kLevelW3a, true, -1, "play 2 4 queue"},  // slot 1 on the second entry
        {kLevelW2a, false, -1, "play 1 4 queue"}, {kLevelW2c, false, -1, "play 1 4 queue"},
        {kLevelW2c, false, 0, "play 6 4 queue"}, // the boss level's idol: slot 1
        {kLevelW2c, true, 1, "play 1 4 queue"},  // another world's idol: slot 0, visit or not
        {kLevelW1a, false, -1, nullptr},         // no intro in the first level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << " visited " << c.visited << " idol " << c.idol);
        // Progress carries over from one case to the next unless it is wiped here, and an idol or
        // visit left behind would choose another slot.
        gb.gameStateData.Reset();
        gb.gameStateData.SetLevelVisited(c.level, c.visited);
        if (c.idol >= 0) gb.gameStateData.SetIdolCollected(c.idol, true);
        // Cleared before Enter, because the intro is queued during the load and would be lost if
        // the log were emptied afterwards.
        log().clear();
        Enter(c.level);
        if (c.play) {
            EXPECT_EQ(Lines("play"), std::vector<std::string>{c.play});
            EXPECT_EQ(pad->GetState(), ObjectiveProp::kLevelIntro);
        } else {
            EXPECT_EQ(Count("play"), 0);
            EXPECT_EQ(pad->GetState(), ObjectiveProp::kIdle);
        }
        // No Update has run at this point, so the load itself records the visit, after it has used
        // the old value to choose the slot.
        EXPECT_TRUE(gb.gameStateData.GetLevelVisited(c.level)) << "the visit is recorded";
        Reload();
    }
}

TEST_F(ObjectiveTest, TheIntroWaitsForItsCutsceneThenTheControlsHintThenIdle) {
    Enter(8); // "w5b": the one level of the demo's table rows with a controls hint (slot 6)
    // Three frames with the cutscene still active show that the state waits for its end and not
    // for a number of frames.
    Frames(3);
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kLevelIntro);
    EndCutscenes();
    pad->Update();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kLevelControls);
    // The intro was queued during the load, but the hint is started at once, in the same frame
    // that sees the intro end.
    EXPECT_EQ(Lines("play").back(), "play 13 17 now");
    pad->Update();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kLevelControls);
    EndCutscenes();
    pad->Update();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kIdle);
}

// The table drops one requirement at a time for "w1a". For "w2a" it shows both that the invention
// is enough by itself and that tool and upgrade together cannot replace it.
TEST_F(ObjectiveTest, TheFirstLevelsExitNeedsInventionToolAndUpgradeTheSecondsTheInventionAlone) {
    struct Case {
        int level;
        bool invention, tool, upgrade;
        bool open;
    } cases[] = {
        {kLevelW1a, true, true, true, true},   {kLevelW1a, true, true, false, false},
        {kLevelW1a, true, false, true, false}, {kLevelW1a, false, true, true, false},
        {kLevelW2a, true, false, false, true}, {kLevelW2a, false, true, true, false},
        {10, true, true, true, true},          {10, true, false, true, false}, // "w6a" as "w1a"
        {kLevelW2b, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << " " << c.invention << c.tool << c.upgrade);
        gb.gameStateData.Reset();
        gb.gameStateData.SetCurrentLevel(c.level);
        // The upgrade is read from the saved progress, through the table that gives each level its
        // upgrade, while invention and tool come from the prop's own cached fields below.
        gb.gameStateData.SetRuskoUpgradeCollected(gRuskoUpgradePerLevel[c.level], c.upgrade);
        // A bare prop that was never loaded is enough, because the answer depends only on the two
        // cached flags, the current level and the saved upgrade.
        ObjectiveProp probe{};
        probe.inventionAssembled = c.invention;
        probe.toolAssembled = c.tool;
        EXPECT_EQ(probe.CanExitLevel(), c.open);
    }
}

// With 0.25 s frames the timer is exact in binary. The blocked first frame sets it to 1, three
// more bring it to 0.25, and the fourth uses it up and tries again. Still blocked, it stays at -1,
// which means no further wait, so the first frame after the voice line ends starts the cutscene.
TEST_F(ObjectiveTest, AnInventionIntroWaitsForAVoiceLineThenPlaysWithBossMusicThenTheHint) {
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    Enter(kLevelW2a);
    PastIntros();
    answers().voiceActive = true;
    AssembleInvention(kLevelW2a);
    gUpdateTimeDelta = 0.25f;
    pad->Update();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kInventionIntro);
    EXPECT_EQ(Count("play"), 0) << "no cutscene over the voice line";
    // The retry comes after one second, and then, still blocked, every frame.
    Frames(3);
    EXPECT_FLOAT_EQ(pad->retryTimer, 0.25f);
    pad->Update();
    EXPECT_FLOAT_EQ(pad->retryTimer, -1.0f);
    EXPECT_EQ(Count("play"), 0);
    answers().voiceActive = false;
    pad->Update();
    // The order matters: the HUD value comes first, and the music changes only once the cutscene
    // has really been started.
    EXPECT_EQ(log(), (std::vector<std::string>{"hud value 4", "play 3 8 now", "music 6"}));
    Frames(2);
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kInventionIntro);
    log().clear();
    // Switched off by hand, so that finding it on again below proves the end of the intro did it.
    miniGame.SetActionEnabled(false);
    EndCutscenes();
    pad->Update();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kIdle);
    // The exit of "w2a" is open now: the hint, with its radar blip, then the level's music.
    EXPECT_EQ(log(), (std::vector<std::string>{"blip 3", "voice 35-38", "music 1"}));
    EXPECT_TRUE(miniGame.actionEnabled);
    EXPECT_TRUE(pad->hintPlayed);
    Frames(5);
    EXPECT_EQ(Count("voice"), 1) << "the hint is given once";
}

// A cutscene that was stopped differs from one that ended: its id is in the stopped set as well as
// gone from the active one. The pad then restores the level's music and forgets the id but keeps
// its state, so the next frame starts the intro afresh instead of going on to idle and the hint.
TEST_F(ObjectiveTest, AStoppedInventionCutscenePlaysAgainAtTheNextFrame) {
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    Enter(kLevelW2a);
    PastIntros();
    AssembleInvention(kLevelW2a);
    pad->Update();
    ASSERT_EQ(Count("play 3"), 1);
    // Saved now because the pad sets its own copy to -1 when it sees the stop.
    const int first = pad->cutsceneId;
    answers().stopped.insert(first);
    answers().active.clear();
    log().clear();
    pad->Update();
    EXPECT_EQ(log(), std::vector<std::string>{"music 1"});
    EXPECT_EQ(pad->cutsceneId, -1);
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kInventionIntro) << "it stays for this frame";
    pad->Update();
    EXPECT_EQ(Lines("play"), std::vector<std::string>{"play 3 8 now"});
    EXPECT_NE(pad->cutsceneId, first);
}

// Both runs cache the tool as assembled; the switch only suppresses the intro and its cutscene. If
// the flag were left uncached, the pad would see the tool as new on every frame.
TEST_F(ObjectiveTest, TheToolIntroHandsOverTheToolUnlessTheAllToolsSwitchGaveIt) {
    for (bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granted by the switch" : "assembled in play");
        gb.gameStateData.Reset();
        gb.gameStateData.SetLevelVisited(kLevelW2a, true);
        Enter(kLevelW2a);
        PastIntros();
        const int tool = gLevelCollectables[kLevelW2a][0];
        // Set before the tool is assembled, because the very next Update decides whether an intro
        // is due.
        gb.toolEnabled[tool] = granted;
        // An empty hand makes the hand-over visible: the tool's index can only get there through
        // the end of the intro.
        hero.gadget.currentWeapon = -1;
        miniGame.SetActionEnabled(false);
        AssembleTool(kLevelW2a);
        pad->Update();
        EXPECT_TRUE(pad->toolAssembled);
        if (granted) {
            EXPECT_EQ(pad->GetState(), ObjectiveProp::kIdle);
            EXPECT_EQ(Count("play"), 0);
        } else {
            EXPECT_EQ(pad->GetState(), ObjectiveProp::kToolIntro);
            EXPECT_EQ(log(), (std::vector<std::string>{"hud value 3", "play 2 8 now", "music 6"}));
            EndCutscenes();
            pad->Update();
            EXPECT_EQ(pad->GetState(), ObjectiveProp::kIdle);
            EXPECT_EQ(hero.gadget.currentWeapon, tool) << "the tool is taken in hand";
            EXPECT_TRUE(miniGame.actionEnabled);
            EXPECT_EQ(log().back(), "music 1");
        }
        // The switch is a field of gb and not part of gameStateData, so it is put back by hand.
        gb.toolEnabled[tool] = false;
        Reload();
    }
}

// The intro answers to a change between the saved flag and the pad's cached one. A tool owned at
// load is cached straight away and gives no intro; taking it away clears the cache, so its return
// counts as new.
TEST_F(ObjectiveTest, AToolTakenAwayIsForgottenAndItsReturnPlaysTheIntroAgain) {
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    AssembleTool(kLevelW2a);
    Enter(kLevelW2a);
    PastIntros();
    EXPECT_TRUE(pad->toolAssembled) << "Reset caches the tool";
    gb.gameStateData.SetWeaponAssembled(gLevelCollectables[kLevelW2a][0], false);
    pad->Update();
    EXPECT_FALSE(pad->toolAssembled);
    AssembleTool(kLevelW2a);
    pad->Update();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kToolIntro);
}

// The cutscene is tied to entering the sphere and not to being inside it. Without that, a hero who
// stays on the pad would start it again each time the state came back to idle.
TEST_F(ObjectiveTest, ThePadWithTheExitClosedPlaysTheFailCutsceneEachTimeItIsEntered) {
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    Enter(kLevelW2a);
    PastIntros();
    StepOn();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kLevelExitFail);
    EXPECT_EQ(Lines("play"), std::vector<std::string>{"play 20 3 now"});
    pad->Update();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kLevelExitFail);
    EndCutscenes();
    pad->Update();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kIdle);
    EXPECT_EQ(pad->cutsceneId, -1);
    // Standing on: nothing more. Leaving and returning: again.
    pad->Update();
    EXPECT_EQ(Count("play"), 1);
    StepOff();
    StepOn();
    EXPECT_EQ(Count("play"), 2);
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kLevelExitFail);
}

// The exit is closed here, so a living hero would bring kLevelExitFail, as in the test before.
// Staying idle shows that the death check comes before either outcome of the pad.
TEST_F(ObjectiveTest, ADyingHeroDoesNotLeaveByThePad) {
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    Enter(kLevelW2a);
    PastIntros();
    hero.fsm.currentState = kDorvinDie;
    StepOn();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kIdle);
    // The hero belongs to the fixture, so his state is put back before the teardown.
    hero.fsm.currentState = -1;
}

// Everything the exit needs is assembled before Enter, so the pad caches it and is idle at once,
// the first level having no intro. Completion is stored as soon as the exit begins; the change of
// level, the unlocking and the save wait for the cutscene.
TEST_F(ObjectiveTest, ExitingTheFirstLevelLeadsStraightIntoTheSecond) {
    gb.gameStateData.SetCurrentLevel(kLevelW1a);
    // A low charge shows the top-up on leaving: 20 becomes 50 for the next level.
    gb.gameStateData.SetBatteryPower(20);
    AssembleInvention(kLevelW1a);
    AssembleTool(kLevelW1a);
    gb.gameStateData.SetRuskoUpgradeCollected(0, true);
    Enter(kLevelW1a);
    log().clear();
    StepOn();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kLevelExit);
    EXPECT_EQ(Lines("play"), std::vector<std::string>{"play 4 64 now"});
    EXPECT_TRUE(gb.gameStateData.GetLevelCompleted(kLevelW1a));
    EXPECT_NE(hero.invulnerable, 0) << "the hero takes no more hits";
    EXPECT_EQ(Count("state"), 0) << "the exit cutscene runs first";
    pad->Update();
    EXPECT_EQ(Count("state"), 0);
    // The cutscene is still in the active set and only marked as ending, and that is already
    // enough for the pad to leave.
    answers().ending.insert(pad->cutsceneId);
    pad->Update();
    EXPECT_EQ(Lines("state"), std::vector<std::string>{"state 3 0 0"});
    // The save has to come last, or it would miss the new current level and the unlocked one.
    EXPECT_EQ(log().back(), "autosave");
    GameStateData& data = gb.gameStateData;
    EXPECT_EQ(data.GetCurrentLevel(), kLevelW2a);
    EXPECT_EQ(data.GetLastLevel(), kLevelW1a);
    EXPECT_TRUE(data.GetLevelUnlocked(kLevelW2a));
    EXPECT_EQ(data.GetBatteryPower(), 50);
    EXPECT_TRUE(data.GetInventionAssembled(0));
    EXPECT_NE(data.GetWeaponAssembled(0), 0);
    EXPECT_TRUE(data.GetLevelVisited(kLevelW1a));
    pad->Update();
    EXPECT_EQ(Count("state"), 1) << "the level is left once";
}

// Unlike the first level's exit, this one asks for state 2 instead of 3 and leaves the current
// level as it is; only the last level and the unlocked one change.
TEST_F(ObjectiveTest, ExitingAnotherLevelUnlocksTheNextAndGoesToTheLevelSelect) {
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    AssembleInvention(kLevelW2a);
    Enter(kLevelW2a);
    PastIntros();
    pad->Update(); // the hint
    StepOn();
    ASSERT_EQ(pad->GetState(), ObjectiveProp::kLevelExit);
    EXPECT_EQ(Lines("play"), std::vector<std::string>{"play 4 64 now"});
    EXPECT_TRUE(gb.gameStateData.GetLevelCompleted(kLevelW2a));
    EndCutscenes();
    pad->Update();
    EXPECT_EQ(Lines("state"), std::vector<std::string>{"state 2 0 0"});
    EXPECT_EQ(Count("autosave"), 1);
    EXPECT_TRUE(gb.gameStateData.GetLevelUnlocked(kLevelW2b));
    EXPECT_EQ(gb.gameStateData.GetLastLevel(), kLevelW2a);
    EXPECT_EQ(gb.gameStateData.GetCurrentLevel(), kLevelW2a);
}

// Completion is set before Enter because the pad caches it at load as completedBefore. That cached
// flag selects the mask in place of the cutscene, and it is cleared on leaving so that later
// frames do not ask for the state change again.
TEST_F(ObjectiveTest, ACompletedLevelIsLeftUnderTheClosingMaskWithoutACutscene) {
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    gb.gameStateData.SetLevelCompleted(kLevelW2a, true);
    AssembleInvention(kLevelW2a);
    Enter(kLevelW2a);
    PastIntros();
    pad->Update();
    log().clear();
    // The mask is static and shared between tests, so it is put into a known state here and again
    // at the end.
    ScreenEffect::screenMask.state = 0;
    StepOn();
    EXPECT_EQ(ScreenEffect::screenMask.GetState(), 1) << "the mask closes";
    EXPECT_EQ(Count("play"), 0);
    pad->Update();
    EXPECT_EQ(Count("state"), 0) << "until the mask is closed";
    // Nothing in this test updates the mask, so its closed state is set by hand.
    ScreenEffect::screenMask.state = 2;
    pad->Update();
    EXPECT_EQ(Lines("state"), std::vector<std::string>{"state 2 0 0"});
    EXPECT_FALSE(pad->completedBefore);
    pad->Update();
    EXPECT_EQ(Count("state"), 1);
    ScreenEffect::screenMask.state = 0;
}

// With no cutscene to wait for, the id stays -1 and the frame that starts the exit also finishes
// it. The state change is therefore expected straight after StepOn, where the other exits need a
// further frame.
TEST_F(ObjectiveTest, WithCutscenesOffAFirstExitStillLeavesTheLevel) {
    gb.cutscenesOff = true;
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    AssembleInvention(kLevelW2a);
    Enter(kLevelW2a);
    Frames(2);
    ASSERT_EQ(pad->GetState(), ObjectiveProp::kIdle);
    StepOn();
    EXPECT_EQ(pad->cutsceneId, -1);
    EXPECT_EQ(Lines("state"), std::vector<std::string>{"state 2 0 0"});
    EXPECT_EQ(Count("autosave"), 1);
    Frames(3);
    EXPECT_EQ(Count("state"), 1);
}

// The level is entered with its invention present and its completion stored, so neither an
// invention intro nor a hint is due. Reset reads the progress again, and with the invention gone
// the hint may be given once more.
TEST_F(ObjectiveTest, ResetCachesTheLevelsProgressAndAFinishedInventionGivesNoHint) {
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    gb.gameStateData.SetLevelCompleted(kLevelW2a, true);
    AssembleInvention(kLevelW2a);
    Enter(kLevelW2a);
    EXPECT_TRUE(pad->inventionAssembled);
    EXPECT_TRUE(pad->hintPlayed) << "an invention finished on an earlier visit has no hint";
    EXPECT_FALSE(pad->toolAssembled);
    EXPECT_TRUE(pad->completedBefore);
    EXPECT_EQ(pad->groupMask, 1u) << "always the first scene group";
    PastIntros();
    Frames(3);
    EXPECT_EQ(Count("voice"), 0);
    // A restart of the level takes the progress as it stands then.
    gb.gameStateData.SetInventionAssembled(gLevelCollectables[kLevelW2a][1], false);
    AssembleTool(kLevelW2a);
    pad->Reset();
    EXPECT_FALSE(pad->inventionAssembled);
    EXPECT_FALSE(pad->hintPlayed);
    EXPECT_TRUE(pad->toolAssembled);
}

// Stepping on the pad would normally play the exit or the fail cutscene. Here the closed exit
// gives neither, and the empty log shows that no sound, voice or HUD line slips through either.
TEST_F(ObjectiveTest, BossLevelsKeepTheObjectiveInertAndInvisible) {
    for (int level : {3, 6, 9, 12}) {
        SCOPED_TRACE(level);
        gb.gameStateData.Reset();
        Enter(level);
        EXPECT_TRUE(pad->bossLevel);
        EXPECT_NE(pad->groupMask & kGroupDisabled, 0u);
        PastIntros();
        StepOn();
        EXPECT_EQ(pad->GetState(), ObjectiveProp::kIdle);
        EXPECT_EQ(log(), std::vector<std::string>{});
        // Enabled by hand first, so that Reset has something to undo.
        pad->Enable();
        pad->Reset();
        EXPECT_NE(pad->groupMask & kGroupDisabled, 0u) << "disabled again at reset";
        Reload();
    }
}

// The type's LoadDone finds the parts by name in any case and stores their indices; the prop's
// LoadDone then hides those parts on its own model. Each Update sets them again from whether the
// exit is open.
TEST_F(ObjectiveTest, ThePadsEffectsAreHiddenAtLoadAndShownWhileTheExitIsOpen) {
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    Enter(kLevelW2a);
    ObjectivePropDescriptor* d = pad->Descriptor();
    EXPECT_EQ(d->nyxFlags & kNyxUseLod, 0u) << "the pad has no level of detail";
    HandModel type({"m_pad", "m_sparkles", "M_ZBEAMS"});
    HandModel own({"m_pad", "m_sparkles", "M_ZBEAMS"});
    d->model = &type.model;
    d->LoadDone();
    d->model = nullptr;
    EXPECT_EQ(d->sparklesIndex, 1);
    EXPECT_EQ(d->zbeamsIndex, 2);
    pad->model = &own.model;
    pad->LoadDone();
    EXPECT_FALSE(own.Shown("m_sparkles"));
    EXPECT_FALSE(own.Shown("m_zbeams"));
    EXPECT_TRUE(own.Shown("m_pad"));
    PastIntros();
    pad->Update();
    EXPECT_FALSE(own.Shown("m_sparkles")) << "the exit is closed";
    AssembleInvention(kLevelW2a);
    // This same frame also starts the invention's intro, so the effects follow the exit's
    // condition and not the idle state.
    pad->Update();
    EXPECT_TRUE(own.Shown("m_sparkles"));
    EXPECT_TRUE(own.Shown("m_zbeams"));
    // Something else hiding them: shown again the next frame.
    own.model.EnableSubObject(1, false);
    pad->Update();
    EXPECT_TRUE(own.Shown("m_sparkles"));
    EXPECT_TRUE(type.Shown("m_sparkles")) << "the type's model is left alone";
    // The lent model is a local of this test, while the pad lives on until the teardown.
    pad->model = nullptr;
}

// Two places would touch the hero: the end of the tool's intro, which puts the tool in his hand,
// and the exit, which makes him invulnerable. Both have to pass over a null pointer and still do
// the rest of their work.
TEST_F(ObjectiveTest, ALevelWithoutAHeroSkipsTheHerosCalls) {
    gb.hero = nullptr;
    gb.gameStateData.SetLevelVisited(kLevelW2a, true);
    Enter(kLevelW2a);
    PastIntros();
    AssembleTool(kLevelW2a);
    pad->Update();
    EndCutscenes();
    pad->Update();
    EXPECT_EQ(pad->GetState(), ObjectiveProp::kIdle);
    AssembleInvention(kLevelW2a);
    pad->Update();
    EndCutscenes();
    pad->Update();
    // Called directly, because the hero is the pad's target and without him nothing can step onto
    // it.
    pad->LevelExitInit();
    EXPECT_TRUE(gb.gameStateData.GetLevelCompleted(kLevelW2a));
}

} // namespace
