// The levels' controllers: the gym tutorial, the pond, the bamboo centre, the figure machine and
// the mirrors. Levels come from text with the game's rows, the named props are logging
// receivers where only their messages matter, the cutscene manager, the radar, the sounds and
// the autosave are the recording fakes, and the frame time is fixed.
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/collectable.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/hud/radar.h"
#include "game/props/switches/lever.h"
#include "game/levelscripts/levelcontrollers.h"
#include "game/props/platforms/platform.h"
#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"
#include "engine/core/filesys.h"
#include "tests/engine/collision/colfixture.h"
#include "tests/game/linkfakes.h"
#include "tests/game/props/progressfixture.h"

namespace {

using ProgressFakes::answers;
using ProgressFakes::Count;
using ProgressFakes::Lines;

// A pooled figure: free while disabled, placed by 24, dead on 8.
class FigureProp : public OrnProp {
  public:
    // Init points the prop's matrix at this member, so a figure has a transform of its own with no
    // model behind it, living exactly as long as the prop.
    Matrix own;
    // Set by the placing message alone, so a test can tell a figure that was told its place from
    // one that was merely enabled. at and angle hold what that message carried.
    bool placed;
    OrnVector4 at;
    float angle;

    void Init() override {
        OrnProp::Init();
        own.SetIdentity();
        matrix = &own;
        placed = false;
        angle = 0.0f;
    }
    void Message(OrnMessage* m) override {
        switch (m->id) {
        // The figure writes the answer when it is disabled and otherwise leaves alive as it came.
        // A sender must therefore put true in first, or an enabled figure could not be told from a
        // free one.
        case kMsgIsSpawnAlive:
            if (groupMask & kGroupDisabled) checked_cast<Message_IsSpawnAlive*>(m)->alive = false;
            break;
        case kMsgSpawnProp:
            Enable();
            break;
        // Being placed and being enabled are two separate messages: this one records the place
        // without enabling the figure, and kMsgSpawnProp enables it without placing it.
        case kMsgZorvanSpawn: {
            auto* s = checked_cast<Message_ZorvanSpawn*>(m);
            placed = true;
            at = s->position;
            angle = s->angle;
            break;
        }
        case kMsgKillSpawn:
            Disable();
            break;
        default:
            break;
        }
    }
};

// Builds the table on the first call and hands out the same storage afterwards. The vector is not
// grown again once filled, so the pointer returned stays good for later loads.
const OrnPropCreationTable* ControllerTable() {
    static std::vector<OrnPropCreationTable> table;
    if (table.empty()) {
        // The rows of the trigger tests' table are copied up to its null key, which is left out
        // here; the new figure row goes in before a terminator is added again.
        for (const OrnPropCreationTable* row = TriggerTestTable(); row->key; row++)
            table.push_back(*row);
        table.push_back({"CLS_TestFigure", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                         OrnPropCreation_NewProp<FigureProp>});
        // Readers find the end of a table by its null key, as the loop above does, so this row has
        // to come last.
        table.push_back({nullptr, nullptr, nullptr});
    }
    return table.data();
}

// Gives each section name used in the level texts its class row. Several level types, such as
// LADDER and GYMSHIMMY, are made as plain receivers because the tests only read the messages sent
// to them. The machine's spawnPoolCount of 2 is the limit that the release test runs into.
const char* const kControllerTypes =
    "[Receiver]\nalias = CLS_Receiver\nType = global\n"
    "[Tutorial]\nalias = CLS_Tutorial1AProp\nType = global\n"
    "[LIGHTGUN_LIGHTFITTING]\nalias = CLS_WeaponPart\nType = global\nsubtype = 0\n"
    "[LADDER]\nalias = CLS_Receiver\nType = global\n"
    "[GYMSHIMMY]\nalias = CLS_Receiver\nType = global\n"
    "[Pond]\nalias = CLS_Pond3AController\nType = global\n"
    "[RAFT]\nalias = CLS_Platform\nType = global\nsubtype = 2\n"
    "[PAD]\nalias = CLS_LeverProp\nType = global\nsubtype = 4\n"
    "[Bamboo]\nalias = CLS_BambooCentre\nType = global\n"
    "[Machine]\nalias = CLS_ZorvanMachine2B\nType = global\nspawnPoolCount = 2\n"
    "[Zorvan]\nalias = CLS_TestFigure\nType = global\n"
    "[CELL]\nalias = CLS_InventionPiece\nType = global\nsubtype = 0\n"
    "[Mirror]\nalias = CLS_Mirror2BProp\nType = global\n"
    "[MirrorObjective]\nalias = CLS_Mirror2BObjective\nType = global\n";

// Writes one instance block. The place is derived from the id, so props with different ids stand
// apart: id 20 gives "pos = 200, 0, 0". The body goes in just before the closing brace and has to
// end its own last line.
std::string LevelInstance(const char* type, int id, const char* name,
                          const std::string& body = "") {
    return std::string("[") + type + "]\n{\nID = " + std::to_string(id) + ", " + name +
           "\npos = " + std::to_string(id * 10) + ", 0, 0\n" + body + "}\n";
}

// A nested block to be passed as the body of LevelInstance: when the owner completes, the prop
// with the target id is sent Activate.
std::string OnComplete(int target) {
    return "OnComplete\n{\nMessage = Activate\nTargetID = " + std::to_string(target) + "\n}\n";
}

// The pond and mirror levels both send their completion to this id, which lies clear of the ids of
// their other props. An inbox of exactly one kMsgActivate means completed once.
const int kCompleteReceiver = 99;

// Compares component by component with a strict limit, so a difference of 1e-4 or more in any one
// of them fails.
bool Near(const OrnVector3& a, const OrnVector3& b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f &&
           std::fabs(a.z - b.z) < 1e-4f;
}

// Shared ground for all the controllers: it fixes the clock, puts the global flags and the radar
// into a known state, records sounds, and offers helpers that load a level and send messages
// straight to a prop.
class LevelControllerTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // A quarter second is exact in binary, so sums of it carry no rounding: four updates are
        // exactly 1 s and 32 exactly 8 s. The timer tests count updates on that basis.
        gUpdateTimeDelta = 0.25f;
        gb.skipTutorials = false;
        gb.tutorialActive = false;
        gb.stickMask = false;
        gb.playerControlEnabled = true;
        gb.input = &input;
        input = NyxInput{};
        numRadarBlips = 0;
        answers().realRadar = true;
        // A value other than 13 and 14, the hero states that the shimmy and the pull-up lessons
        // look for, so neither can pass before a test sets the state.
        hero.fsm.currentState = -1;
        hero.tutorialTarget = nullptr;
        // The hook writes into this fixture's own list through the captured pointer, so it must be
        // taken out again before the fixture goes; TearDown does that.
        LinkFakes::hooks.soundPlay = [this](int index, unsigned, int) {
            played.push_back(index);
            return 0;
        };
    }
    void TearDown() override {
        // The models belong to the test, so the props let go of them before the base class takes
        // the level down. A test that lends a model must keep that prop alive until here, since
        // this loop writes to it.
        for (OrnProp* p : lentModels)
            p->model = nullptr;
        LinkFakes::hooks.soundPlay = nullptr;
        gb.input = nullptr;
        gb.skipTutorials = false;
        gb.tutorialActive = false;
        gb.stickMask = false;
        numRadarBlips = 0;
        ProgressTest::TearDown();
    }
    // Creates the props and then resets the whole scene, so a test starts with what the reset has
    // already done: the tutorial, for one, has asked for its first cutscene by the time this
    // returns.
    void Load(const std::string& text) {
        CreateLevelProps(text, kControllerTypes, ControllerTable());
        scene->ResetAll();
    }
    // A cutscene started in the fakes plays on through any number of updates until this is called.
    // Both the list and the flag are cleared, so neither way of asking finds one still playing.
    static void EndCutscenes() {
        answers().active.clear();
        answers().anyActive = false;
    }
    // Delivers a bare message made of an id alone. It suits messages whose handler reads no
    // further fields; those with data get a typed message, as in Shot.
    static void Send(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    // Delivers the hit directly, without a projectile or a collision, and returns the reply that
    // the prop wrote into the message.
    static int Shot(OrnProp* p, int kind) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kind;
        p->Message(&hit);
        return hit.handled;
    }
    // A model of the test's own that only carries a colour.
    Model* LendModel(OrnProp* p) {
        // Each model is held by its own pointer, so the address given to the prop stays the same
        // when the list grows with the next one.
        models.emplace_back(new Model());
        Model* m = models.back().get();
        m->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
        p->model = m;
        lentModels.push_back(p);
        return m;
    }

    NyxInput input{};
    std::vector<int> played; // sound events started without a place
    std::vector<std::unique_ptr<Model>> models;
    std::vector<OrnProp*> lentModels;
};

// ---- the gym tutorial ----

const int kTutorialId = 1, kDoor = 20, kTool = 30, kLadder = 31, kShimmyBar = 32, kCrate = 33,
          kGlorb = 34, kGlorbTrigger = 35, kCutsceneTrigger = 36, kFirstBattery = 41;

// The full gym level. Numbered names run along with their ids: TUT_1 to TUT_3 are 11 to 13, and
// TutBatt_01 to TutBatt_10 are 41 to 50, so a test can reach a numbered prop by adding to the
// first id.
std::string Gym() {
    std::string s = LevelInstance("Tutorial", kTutorialId, "tutorial");
    for (int i = 1; i <= 3; i++)
        s += LevelInstance("Receiver", 10 + i, ("TUT_" + std::to_string(i)).c_str());
    s += LevelInstance("Receiver", kDoor, "GymDoor1");
    s += LevelInstance("LIGHTGUN_LIGHTFITTING", kTool, "tool");
    s += LevelInstance("LADDER", kLadder, "ladder");
    s += LevelInstance("GYMSHIMMY", kShimmyBar, "bar");
    s += LevelInstance("Receiver", kCrate, "Tut_Crate");
    s += LevelInstance("Receiver", kGlorb, "Glorb1");
    s += LevelInstance("Receiver", kGlorbTrigger, "Glorb1Trigger");
    s += LevelInstance("Receiver", kCutsceneTrigger, "CS1A_05Trigger");
    for (int i = 1; i <= 10; i++) {
        char name[24];
        snprintf(name, sizeof name, "TutBatt_%02d", i);
        s += LevelInstance("Receiver", kFirstBattery + i - 1, name);
    }
    return s;
}

class TutorialTest : public LevelControllerTest {
  protected:
    Tutorial1AProp* LoadGym() {
        Load(Gym());
        return PropAs<Tutorial1AProp>(kTutorialId);
    }
    // Leaves the cutscenes alone, so one that is playing goes on playing through all these
    // updates. Call EndCutscenes first where the lesson itself has to run.
    static void Run(Tutorial1AProp* t, int updates) {
        for (int i = 0; i < updates; i++)
            t->Update();
    }
    // The cutscenes asked to play, by number, in order.
    static std::vector<std::string> Plays() { return Lines("play "); }
    // Searches everything the receiver has been sent since the inbox was last cleared, including
    // what arrived during loading, and says nothing about order or number.
    static bool Got(int receiver, int id) {
        for (int m : InboxOf(receiver))
            if (m == id) return true;
        return false;
    }
    static int CountOf(int receiver, int id) {
        int n = 0;
        for (int m : InboxOf(receiver))
            n += m == id;
        return n;
    }
};

// Covers the three ways into the gym. With the skip flag the controller is at its end state right
// after loading. With the tool already collected it still begins at the intro and hands over in
// its first update, so the two cases meet only after that update.
TEST_F(TutorialTest, StartsAtTheIntroOrHandsOverWithTheSkipFlagOrTheToolCollected) {
    struct Case {
        const char* what;
        bool skip, collected;
        int startState;
        const char* firstPlay; // none: nothing plays
        bool toolEnabled;      // by the hand-over
    } cases[] = {
        {"lessons", false, false, kTutorialLevelIntro, "play 1 4 queue", false},
        {"skip flag", true, false, kTutorialEnd, nullptr, true},
        {"tool collected", false, true, kTutorialLevelIntro, "play 1 4 queue", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gb.skipTutorials = c.skip;
        // Both the skip flag and the collected flag have to be in place before the load, because
        // the start state is already decided when LoadGym returns.
        gb.gameStateData.SetWeaponPartCollected(gLevelCollectables[1][0], 0, c.collected);
        // Inboxes and log are shared by the cases. Without clearing them a message from the case
        // before would satisfy Got, and Plays would begin with an old cutscene.
        Inbox().clear();
        ProgressFakes::log().clear();
        Tutorial1AProp* t = LoadGym();
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->weaponPart, nullptr);
        EXPECT_EQ(t->State(), c.startState);
        EXPECT_EQ(gb.tutorialActive, !c.skip && !c.collected);
        if (c.firstPlay) {
            ASSERT_FALSE(Plays().empty());
            EXPECT_EQ(Plays()[0], c.firstPlay);
        } else {
            EXPECT_TRUE(Plays().empty());
        }
        // The drink can stays off only while the lessons run.
        EXPECT_EQ(Got(kGlorb, kMsgDeactivate), !c.skip && !c.collected);
        // The intro queued at loading would otherwise still be playing, and the update below is
        // meant to be the first one after it.
        EndCutscenes();
        t->Update();
        if (!c.skip && !c.collected) {
            EXPECT_EQ(t->State(), kTutorialIntro);
            EXPECT_EQ(Plays().back(), "play 81 1 now");
            EXPECT_FALSE(Got(kDoor, 53));
        } else {
            EXPECT_EQ(t->State(), kTutorialIdle);
            EXPECT_FALSE(t->enabled);
            EXPECT_FALSE(gb.tutorialActive);
            EXPECT_TRUE(Got(kDoor, 53));
            EXPECT_TRUE(Got(kGlorb, 49));
            EXPECT_TRUE(Got(kGlorbTrigger, kMsgActivate));
            // This trigger is activated when the lessons are run through to their end, as the next
            // test shows, but not on the shortened way out.
            EXPECT_FALSE(Got(kCutsceneTrigger, kMsgActivate));
            for (int b = 0; b < 10; b++)
                EXPECT_TRUE(Got(kFirstBattery + b, 64)) << b;
            for (int i = 1; i <= 3; i++)
                EXPECT_EQ(InboxOf(10 + i).back(), kMsgDeactivate);
            EXPECT_EQ((t->weaponPart->groupMask & kGroupDisabled) == 0, c.toolEnabled);
            const int state = t->State();
            // The state is compared over further updates to show that the disabled controller
            // stays where the hand-over left it.
            Run(t, 3);
            EXPECT_EQ(t->State(), state) << "no update after the hand-over";
        }
        // The next case loads the same ids again, so the level is taken down first. Leaving it
        // must also clear the global tutorial flag, which in the lessons case is still set at this
        // point.
        scene->Deinit();
        EXPECT_FALSE(gb.tutorialActive);
    }
}

// Walks the whole chain of lessons, passing each by the input or message it waits for, and then
// compares the complete lists of cutscenes and chimes. A lesson that timed out on the way would
// show up there as a repeated cutscene.
TEST_F(TutorialTest, TheLessonsRunInOrderEachChimingAndTheEndOpensTheDoor) {
    Tutorial1AProp* t = LoadGym();
    ASSERT_NE(t, nullptr);
    // Each lesson's cutscene ends at once; the test then passes within a few updates.
    auto until = [&](int state, const std::function<void()>& act) {
        // The state is checked before each round, so nothing is done once the wanted state is
        // reached. The limit of 40 updates, 10 s of game time, ends a chain that is stuck and lets
        // the check below report it.
        for (int i = 0; i < 40 && t->State() != state; i++) {
            EndCutscenes();
            act();
            t->Update();
        }
        EXPECT_EQ(t->State(), state);
    };
    auto nothing = [] {};
    until(kTutorialCamera, nothing);
    // The camera lesson wants a second of stick movement in total, so the stick is held through
    // four updates.
    until(kTutorialJumpCrate, [&] { input.subStickY = 1.0f; });
    input.subStickY = 0.0f;
    EXPECT_TRUE(Got(11, kMsgActivate));
    until(kTutorialJumpCrateComplete, [&] { Send(t, kMsgTutorialOnCrate); });
    until(kTutorialClimbTop, nothing);
    EXPECT_TRUE(Got(12, kMsgActivate));
    until(kTutorialShimmy, [&] { Send(t, kMsgTutorialOnLadder); });
    // The tool has been enabled by the time the shimmy lesson begins, well before the pick-up
    // lesson that needs it.
    EXPECT_EQ(t->weaponPart->groupMask & kGroupDisabled, 0u);
    until(kTutorialShimmyPullUp, [&] { hero.fsm.currentState = 13; });
    until(kTutorialToolPickup, [&] { hero.fsm.currentState = 14; });
    // The hero leaves the pull-up state here, so the remaining lessons have to pass without help
    // from it.
    hero.fsm.currentState = 1;
    EXPECT_TRUE(Got(kGlorb, 64));
    until(kTutorialGlorb, nothing);
    EXPECT_TRUE(Got(13, kMsgActivate));
    until(kTutorialFinished, [&] { Send(t, kMsgTutorialNearGlorb); });
    EXPECT_TRUE(t->glorbLessonDone);
    until(kTutorialIdle, nothing);
    EXPECT_FALSE(t->enabled);
    const std::vector<std::string> expected = {"play 1 4 queue", "play 81 1 now", "play 84 1 now",
                                               "play 85 1 now",  "play 91 1 now", "play 92 1 now",
                                               "play 95 1 now",  "play 96 1 now", "play 97 1 now",
                                               "play 98 1 now",  "play 99 1 now"};
    // Compared whole and in order: an extra, missing or repeated cutscene fails, as does one
    // started with another priority or queued instead of played now.
    EXPECT_EQ(Plays(), expected);
    EXPECT_EQ(played, std::vector<int>(6, kSoundTutorialChime));
    EXPECT_TRUE(Got(kDoor, 53));
    EXPECT_TRUE(Got(kCutsceneTrigger, kMsgActivate));
    EXPECT_TRUE(Got(kFirstBattery + 9, 64));
    EXPECT_FALSE(gb.tutorialActive);
    // After the end the flags are still set, to no effect.
    t->onCrate = t->atTop = t->nearGlorb = false;
    Send(t, kMsgTutorialOnCrate);
    Send(t, kMsgTutorialOnLadder);
    Send(t, kMsgTutorialNearGlorb);
    EXPECT_TRUE(t->onCrate && t->atTop && t->nearGlorb);
    Run(t, 2);
    EXPECT_EQ(t->State(), kTutorialIdle);
}

// The lesson time starts when the cutscene is over; a lesson not passed in it starts again
// with its cutscene; one passed while its cutscene plays stops it and moves on at once.
TEST_F(TutorialTest, TheLessonTimerStartsAfterTheCutsceneAndAFailedLessonRepeats) {
    Tutorial1AProp* t = LoadGym();
    // The first update leaves the level intro for kTutorialIntro, and the second leaves that for
    // the camera lesson. Each needs the cutscene before it to be over.
    for (int i = 0; i < 2; i++) {
        EndCutscenes();
        t->Update();
    }
    ASSERT_EQ(t->State(), kTutorialCamera);
    // These 20 updates are 5 s of game time, none of which may be taken off the lesson while its
    // cutscene is still playing.
    Run(t, 20); // the camera lesson's cutscene plays on
    EXPECT_FALSE(t->timerRunning);
    EndCutscenes();
    t->Update();
    EXPECT_TRUE(t->timerRunning);
    // The update that starts the timer takes nothing off it, so the full time is still to come.
    EXPECT_FLOAT_EQ(t->timer, kTutorialLessonTime);
    // 31 updates make 7.75 s, just inside the 8 s. The single update that follows makes it 8 and
    // starts the lesson again.
    Run(t, 31);
    EXPECT_EQ(Count("play 84"), 1);
    t->Update(); // 8 s after the cutscene
    EXPECT_EQ(Count("play 84"), 2);
    EXPECT_EQ(t->State(), kTutorialCamera);
    EXPECT_FALSE(t->timerRunning);
    // Reset makes the running lesson time out at the next update.
    EndCutscenes();
    // The repeated lesson has its own cutscene, so that has to end and the timer start anew before
    // Reset has a running lesson to act on.
    t->Update();
    ASSERT_TRUE(t->timerRunning);
    t->Reset();
    t->Update();
    EXPECT_EQ(Count("play 84"), 3);
    // Passed during its cutscene: the cutscene stops and the next lesson begins.
    EndCutscenes();
    input.subStickX = 1.0f;
    // Four quarter seconds off centre add up to the one second needed, so the lesson passes in the
    // last of these updates. Its cutscene had already ended, which is why no stop is logged below.
    Run(t, 4);
    input.subStickX = 0.0f;
    ASSERT_EQ(t->State(), kTutorialJumpCrate);
    EXPECT_EQ(Count("cutscene stop"), 0);
    // No EndCutscenes was called after the change of lesson, so the crate cutscene is still
    // playing when the message arrives.
    Send(t, kMsgTutorialOnCrate);
    t->Update();
    EXPECT_EQ(Count("cutscene stop"), 1);
    EXPECT_EQ(t->State(), kTutorialJumpCrateComplete);
}

// Calls the activity checks directly instead of running the lessons, so the result of each single
// call can be seen. The checks add to one shared moveTime, which therefore has to be zeroed before
// each new series.
TEST_F(TutorialTest, ActivityTestsAddUpPiecesTheMaskIgnoresTheSideAndThePullUpLatches) {
    Tutorial1AProp* t = LoadGym();
    struct Case {
        const char* what;
        float x, y;
        bool mask;
        bool passesAfterFourOnUpdates;
    } cases[] = {
        {"up", 0.0f, 0.5f, false, true},
        {"side", -0.3f, 0.0f, false, true},
        {"side, masked", 1.0f, 0.0f, true, false},
        {"both, masked", 1.0f, -0.2f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gb.stickMask = c.mask;
        t->moveTime = 0.0f;
        bool passed = false;
        // Four updates of 0.25 s off centre, each followed by one at rest.
        for (int i = 0; i < 4; i++) {
            input.subStickX = c.x;
            input.subStickY = c.y;
            // Looks at the result of the round before, so a check that passes earlier than the
            // fourth moving call fails here.
            EXPECT_FALSE(passed);
            passed = t->IsCameraMoving();
            input.subStickX = input.subStickY = 0.0f;
            // A call at rest must return false but keep the time collected so far. The one after
            // the fourth moving call is left out, since in the passing cases the total has reached
            // the limit by then.
            if (i < 3) {
                EXPECT_FALSE(t->IsCameraMoving());
            }
        }
        EXPECT_EQ(passed, c.passesAfterFourOnUpdates);
        // The movement stick is tested the same way.
        t->moveTime = 0.0f;
        input.stickX = c.x;
        input.stickY = c.y;
        Run(t, 0);
        for (int i = 0; i < 3; i++)
            EXPECT_FALSE(t->IsMoving());
        // Here the four moving calls follow one another without rests, and the outcome for each
        // stick position has to be the same as for the camera stick.
        EXPECT_EQ(t->IsMoving(), c.passesAfterFourOnUpdates);
        input.stickX = input.stickY = 0.0f;
    }
    gb.stickMask = false;
    // The shimmy needs more than a second of it, also in pieces.
    t->moveTime = 0.0f;
    // Four pieces of 0.25 s come to exactly 1 s, which is not more than a second, so all four
    // return false. The fifth, after the loop, makes 1.25 s and passes.
    for (int i = 0; i < 4; i++) {
        hero.fsm.currentState = 13;
        EXPECT_FALSE(t->IsShimmyActive());
        hero.fsm.currentState = 1;
        EXPECT_FALSE(t->IsShimmyActive());
    }
    hero.fsm.currentState = 13;
    EXPECT_TRUE(t->IsShimmyActive());
    // No hero: nobody shimmies or pulls up.
    Character* kept = t->hero;
    t->hero = nullptr;
    // Far above the limit, so the false result can only come from the missing hero and not from
    // too little time.
    t->moveTime = 5.0f;
    EXPECT_FALSE(t->IsShimmyActive());
    // The latch is cleared first, because a pull-up already seen would return true whatever the
    // hero is doing.
    t->pullUpSeen = false;
    EXPECT_FALSE(t->IsShimmyPullUpActive());
    t->hero = kept;
    hero.fsm.currentState = 14;
    EXPECT_TRUE(t->IsShimmyPullUpActive());
    hero.fsm.currentState = 1;
    EXPECT_TRUE(t->IsShimmyPullUpActive()) << "latched";
}

// Drives SetGlowProp by hand: marking a prop shows its radar blip and tells the hero its target,
// updates pulse the model's colour, and moving the mark has to undo all of it on the prop before.
TEST_F(TutorialTest, TheGlowPulsesTheBlipFollowsItAndTheHeroIsToldTheTarget) {
    Tutorial1AProp* t = LoadGym();
    // Besides the tool's own blip, one for each marked prop, hidden.
    ASSERT_EQ(numRadarBlips, 5);
    for (int b : t->blips) {
        ASSERT_GE(b, 0);
        EXPECT_FALSE(radarBlips[b].shown);
        EXPECT_TRUE(radarBlips[b].tutorialBlip);
        EXPECT_EQ(radarBlips[b].type, kBlipTutorial);
    }
    OrnProp* crate = Prop(kCrate);
    OrnProp* ladder = Prop(kLadder);
    // Only the crate is lent a model. The ladder is marked later without one being lent, so
    // marking has to work for it too.
    Model* crateModel = LendModel(crate);
    // With 0.1 s an update the steps of 0.15 in the table below stand for a speed of 1.5 a second.
    gUpdateTimeDelta = 0.1f;
    t->SetGlowProp(crate, t->blips[Tutorial1AProp::kBlipCrate]);
    EXPECT_TRUE(radarBlips[t->blips[Tutorial1AProp::kBlipCrate]].shown);
    EXPECT_EQ(hero.tutorialTarget, crate);
    EndCutscenes();
    // From 1 down by 0.15 an update to 0.5, then up again.
    const float expected[] = {1.0f, 0.85f, 0.7f, 0.55f, 0.5f, 0.65f, 0.8f, 0.95f, 1.0f, 0.85f};
    // The first update still shows 1.0 and the steps begin with the second. Both ends are clamped:
    // 0.55 less 0.15 would be 0.40 and becomes 0.5, and 0.95 plus 0.15 would be 1.10 and becomes
    // 1.0, after which the colour falls again.
    for (float e : expected) {
        t->Update();
        EXPECT_NEAR(crateModel->colour.x, e, 1e-4f);
        // Compared exactly, since the three channels should carry one and the same value and the
        // glow stay a grey.
        EXPECT_EQ(crateModel->colour.y, crateModel->colour.x);
        EXPECT_EQ(crateModel->colour.z, crateModel->colour.x);
    }
    t->SetGlowProp(ladder, t->blips[Tutorial1AProp::kBlipLadder]);
    // The crate was at 0.85 when the mark moved on, so this shows that its full brightness is put
    // back and not left in the middle of a pulse.
    EXPECT_EQ(crateModel->colour.x, 1.0f);
    EXPECT_FALSE(radarBlips[t->blips[Tutorial1AProp::kBlipCrate]].shown);
    EXPECT_TRUE(radarBlips[t->blips[Tutorial1AProp::kBlipLadder]].shown);
    // No prop and index -1 together mean that nothing is marked: the last blip is hidden and the
    // hero's target cleared.
    t->SetGlowProp(nullptr, -1);
    EXPECT_FALSE(radarBlips[t->blips[Tutorial1AProp::kBlipLadder]].shown);
    EXPECT_EQ(hero.tutorialTarget, nullptr);
}

// A gym without its props: their steps are skipped.
TEST_F(TutorialTest, AGymWithoutItsPropsRunsWithoutThem) {
    Load(LevelInstance("Tutorial", kTutorialId, "tutorial") +
         // The tool's type made by another row is no tool.
         LevelInstance("Receiver", kTool, "LIGHTGUN_LIGHTFITTING"));
    Tutorial1AProp* t = PropAs<Tutorial1AProp>(kTutorialId);
    ASSERT_NE(t, nullptr);
    // A prop with the expected name does exist, but it was made as a receiver, so it must not be
    // taken for a weapon part.
    EXPECT_EQ(t->weaponPart, nullptr);
    EXPECT_EQ(numRadarBlips, 0);
    // All the inputs and messages are offered in every round, so whichever lesson is running can
    // pass. The limit of 400 updates is 100 s of game time.
    for (int i = 0; i < 400 && t->State() != kTutorialIdle; i++) {
        EndCutscenes();
        input.subStickY = 1.0f;
        // One round in two is a shimmy and the other a pull-up. The shimmy time adds up in pieces,
        // so at 0.25 s each it passes with its fifth shimmy round.
        hero.fsm.currentState = i % 2 ? 13 : 14;
        Send(t, kMsgTutorialOnCrate);
        Send(t, kMsgTutorialOnLadder);
        Send(t, kMsgTutorialNearGlorb);
        t->Update();
    }
    EXPECT_EQ(t->State(), kTutorialIdle);
    EXPECT_FALSE(gb.tutorialActive);
}

// ---- the pond ----

const int kPondId = 1, kFirstRaft = 11, kFirstPad = 21;

// Rafts 1 to 3 have ids 11 to 13 and pads 1 to 3 have ids 21 to 23. Only the middle pad's type can
// be changed; a type name without a section in kControllerTypes leaves that pad out of the level.
std::string Pond(const char* pad2Type = "PAD") {
    std::string s = LevelInstance("Pond", kPondId, "pond", OnComplete(kCompleteReceiver));
    s += LevelInstance("Receiver", kCompleteReceiver, "done");
    for (int i = 0; i < 3; i++) {
        s += LevelInstance("RAFT", kFirstRaft + i, ("pool_raft_" + std::to_string(i + 1)).c_str());
        s += LevelInstance(i == 1 ? pad2Type : "PAD", kFirstPad + i,
                           ("pressurepad" + std::to_string(i + 1)).c_str());
    }
    return s;
}

class PondTest : public LevelControllerTest {
  protected:
    void LoadPond(const char* pad2Type = "PAD") {
        Load(Pond(pad2Type));
        pond = PropAs<Pond3AController>(kPondId);
        for (int i = 0; i < 3; i++) {
            raft[i] = PropAs<Platform>(kFirstRaft + i);
            // Gives null for a pad that is absent or was made by another row, so pad[1] can be
            // null after LoadPond and its users must allow for that.
            pad[i] = OrnPropCreation_AsBuilt<LeverProp>(Prop(kFirstPad + i));
            // Starts every pad from the raised state, so a later change of state comes from the
            // pond's own update.
            if (pad[i]) pad[i]->stateMachine.SetState(pad[i], LeverProp::kUp, true);
        }
    }
    // Sets the flags that the pond reads directly; the rafts themselves do not move. The arguments
    // are in raft order, while the pond counts them from the third to the first.
    void Rafts(bool r1, bool r2, bool r3) {
        raft[0]->inTriggerArea = r1;
        raft[1]->inTriggerArea = r2;
        raft[2]->inTriggerArea = r3;
    }
    int PadState(int i) const { return pad[i]->State(); }

    Pond3AController* pond = nullptr;
    Platform* raft[3] = {};
    LeverProp* pad[3] = {};
};

// Takes the rafts through one wrong and then the right order, one update at a time, and afterwards
// checks that a completed pond no longer reacts.
TEST_F(PondTest, RaftsCountInTheOrderThreeTwoOneAndCompleteOnce) {
    LoadPond();
    ASSERT_NE(pond, nullptr);
    ASSERT_TRUE(pond->Complete());
    // Raft 1 before raft 2: dropped at once, its pad stays up.
    Rafts(true, false, false);
    pond->Update();
    // The pond itself clears the raft's flag, so a raft that came too early does not count later
    // by simply staying there.
    EXPECT_FALSE(raft[0]->inTriggerArea);
    EXPECT_EQ(PadState(0), LeverProp::kUp);
    EXPECT_EQ(pond->PadsPressed(), 0);
    Rafts(false, false, true);
    pond->Update();
    EXPECT_EQ(PadState(2), LeverProp::kMovingDown);
    EXPECT_EQ(pond->PadsPressed(), 1);
    Rafts(false, true, true);
    pond->Update();
    EXPECT_EQ(PadState(1), LeverProp::kMovingDown);
    EXPECT_EQ(PadState(0), LeverProp::kUp);
    EXPECT_EQ(pond->PadsPressed(), 2);
    // Raft 1 counts once it enters again. Its pad only starts down in the completing update,
    // and the trace's count of the pads pressed takes it in there.
    Rafts(true, true, true);
    // Nothing has been sent before this update, so the message found after it shows that pressing
    // the last pad and completing happen in one and the same update.
    EXPECT_TRUE(InboxOf(kCompleteReceiver).empty());
    pond->Update();
    EXPECT_EQ(PadState(0), LeverProp::kMovingDown);
    EXPECT_EQ(pond->PadsPressed(), 3);
    EXPECT_EQ(InboxOf(kCompleteReceiver), std::vector<int>{kMsgActivate});
    EXPECT_TRUE(pond->done);
    // Done: nothing more, whatever the rafts do.
    Rafts(false, false, false);
    // With no raft in place a pond still at work would lift pads that are down, as the next test
    // shows. Pads that stay down therefore prove that a finished pond leaves them alone.
    for (LeverProp* p : pad)
        p->stateMachine.SetState(p, LeverProp::kDown, true);
    pond->Update();
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(PadState(i), LeverProp::kDown);
    EXPECT_EQ(InboxOf(kCompleteReceiver).size(), 1u);
}

TEST_F(PondTest, ARaftLeavingLiftsItsDownPadButAMovingPadIsLeftAlone) {
    LoadPond();
    Rafts(false, false, true);
    pad[2]->stateMachine.SetState(pad[2], LeverProp::kDown, true);
    pad[1]->stateMachine.SetState(pad[1], LeverProp::kMovingDown, true);
    pad[0]->stateMachine.SetState(pad[0], LeverProp::kDown, true);
    Rafts(false, false, false);
    // One update lifts both pads that are down. The middle one is on its way down, and it is
    // neither turned round nor restarted although its raft is gone too.
    pond->Update();
    EXPECT_EQ(PadState(2), LeverProp::kMovingUp);
    EXPECT_EQ(PadState(1), LeverProp::kMovingDown);
    EXPECT_EQ(PadState(0), LeverProp::kMovingUp);
}

// A pad that is missing or made by another row: the pond waits, touching nothing.
TEST_F(PondTest, AMissingOrForeignPadKeepsThePondStill) {
    // The first type makes a pad of the wrong class and the second makes none at all. Both must
    // leave the pond with the same null entry.
    for (const char* type : {"Receiver", "Nothing"}) {
        SCOPED_TRACE(type);
        LoadPond(type);
        ASSERT_NE(pond, nullptr);
        EXPECT_EQ(pond->pads[1], nullptr);
        EXPECT_FALSE(pond->Complete());
        // All three rafts are in place, so it is the missing pad alone that keeps the other two
        // pads up and holds back the completion.
        Rafts(true, true, true);
        pond->Update();
        EXPECT_TRUE(raft[0]->inTriggerArea);
        EXPECT_EQ(PadState(0), LeverProp::kUp);
        EXPECT_EQ(PadState(2), LeverProp::kUp);
        EXPECT_TRUE(InboxOf(kCompleteReceiver).empty());
        // The second round loads the same ids, so the first level has to go before it.
        scene->Deinit();
    }
}

// ---- the bamboo centre ----

const int kBambooId = 1, kFirstLantern = 11, kFirstFence = 21;

class BambooTest : public LevelControllerTest {
  protected:
    // Lantern and fence of a pair share their number: lantern_02 is id 12 and fence_02 is id 22.
    // The one name buffer can serve both, because LevelInstance copies the text before it is
    // written again.
    BambooCentre* LoadBamboo() {
        std::string s = LevelInstance("Bamboo", kBambooId, "fencecenter");
        for (int i = 1; i <= 4; i++) {
            char name[24];
            snprintf(name, sizeof name, "lantern_%02d", i);
            s += LevelInstance("Receiver", kFirstLantern + i - 1, name);
            snprintf(name, sizeof name, "fence_%02d", i);
            s += LevelInstance("Receiver", kFirstFence + i - 1, name);
        }
        Load(s);
        return PropAs<BambooCentre>(kBambooId);
    }
    // The prop in the message is the one that broke; the centre is told about it and has to find
    // the fence that belongs to it.
    static void Shattered(BambooCentre* c, OrnProp* p) {
        Message_ShatterProp m;
        m.prop = p;
        c->Message(&m);
    }
};

TEST_F(BambooTest, EachLanternShatterBreaksItsFenceAndFourSolveThePuzzle) {
    BambooCentre* c = LoadBamboo();
    ASSERT_NE(c, nullptr);
    // Twice the same lantern counts twice and breaks its fence again.
    Shattered(c, Prop(kFirstLantern));
    Shattered(c, Prop(kFirstLantern));
    // The centre counts messages and not different lanterns: four less two is 2, although one and
    // the same lantern was named both times.
    EXPECT_EQ(c->lanternsLeft, 2);
    EXPECT_EQ(InboxOf(kFirstFence), (std::vector<int>{kMsgShatter, kMsgShatter}));
    // A prop that is no lantern, or none, counts nothing.
    Shattered(c, Prop(kFirstFence + 1));
    Shattered(c, nullptr);
    EXPECT_EQ(c->lanternsLeft, 2);
    EXPECT_TRUE(InboxOf(kFirstFence + 1).empty());
    c->Update();
    EXPECT_FALSE(gb.gameStateData.GetPlayOnce(kBambooPlayOnceFlag));
    // Lantern 2 is not broken at all. The first lantern counted twice plus these two make the four
    // that solve the puzzle, and the fence of the lantern left out stays whole.
    Shattered(c, Prop(kFirstLantern + 3));
    Shattered(c, Prop(kFirstLantern + 2));
    EXPECT_EQ(InboxOf(kFirstFence + 3), std::vector<int>{kMsgShatter});
    EXPECT_EQ(c->lanternsLeft, 0);
    c->Update();
    EXPECT_TRUE(gb.gameStateData.GetPlayOnce(kBambooPlayOnceFlag));
}

// Checks the distance, the once-only rule and the lantern count separately, with the hero set 1600
// and then 1400 units from the centre along x.
TEST_F(BambooTest, TheIntroPlaysWithin1500OncePerVisitWhileLanternsRemain) {
    BambooCentre* c = LoadBamboo();
    Matrix place = Matrix::identity;
    place.SetTranslation(OrnVector3(300.0f, 0.0f, -200.0f));
    c->matrix = &place; // a centre without a model has no matrix of its own
    const OrnVector3 at = c->matrix->GetTranslation();
    // The distance is measured from the centre's matrix, which was moved away from the origin
    // above, so a check that measured from the origin would give other distances.
    hero.SetPos(at.x + 1600.0f, at.y, at.z);
    c->Update();
    EXPECT_EQ(Count("play 16"), 0);
    hero.SetPos(at.x + 1400.0f, at.y, at.z);
    c->Update();
    c->Update();
    EXPECT_EQ(Lines("play 16"), std::vector<std::string>{"play 16 0 now"});
    // A later visit resolves again: it plays again.
    c->Resolve();
    c->Update();
    EXPECT_EQ(Count("play 16"), 2);
    // With no lantern left, never.
    c->Resolve();
    c->lanternsLeft = 0;
    c->Update();
    EXPECT_EQ(Count("play 16"), 2);
    // The matrix is a local of this test while the prop lives on until the fixture's teardown, so
    // the pointer must not stay behind.
    c->matrix = nullptr;
}

// ---- the figure machine ----

const int kMachineId = 1, kCellId = 2;

class FigureMachineTest : public LevelControllerTest {
  protected:
    // Loads the machine with or without its cell, the cell's type being free to choose, and then
    // lends it a matrix. That matrix is a member of the fixture because the machine goes on using
    // it after this function returns.
    ZorvanMachine2B* LoadMachine(bool withCell, const char* cellType = "CELL") {
        std::string s =
            LevelInstance("Machine", kMachineId, "machine",
                          "rot = 0, 1.0, 0\nhitpoints = 3\nspawns = 2\nalertRange = 500\n");
        if (withCell) s += LevelInstance(cellType, kCellId, "ZERERIVEV_CELL");
        Load(s);
        ZorvanMachine2B* m = PropAs<ZorvanMachine2B>(kMachineId);
        // A machine without a model has no matrix of its own: it stands here, turned by 1.
        place = Matrix::identity;
        // The same turn of 1 as in the level text's rot line, so the expected yaw of a released
        // figure is the same from either source.
        place.SetRotationYaw(1.0f);
        place.SetTranslation(OrnVector3(100.0f, 20.0f, -50.0f));
        if (m) m->matrix = &place;
        return m;
    }
    void TearDown() override {
        // The machine lets go of the fixture's matrix before the level is taken down. There may be
        // no machine left to find, since a test can have taken down the scene itself.
        if (OrnProp* m = Prop(kMachineId)) m->matrix = nullptr;
        LevelControllerTest::TearDown();
    }
    Matrix place;
};

// Goes through the machine's answers to projectiles and to the blast. Shots fill its hit points up
// again, so however many are fired they do not break it; the blast takes them to 0, and the next
// update then starts the explosion.
TEST_F(FigureMachineTest, ProjectilesRestoreItsHitPointsOnlyTheFirstIsAbsorbedAndTestsPass) {
    ZorvanMachine2B* m = LoadMachine(false);
    ASSERT_NE(m, nullptr);
    // The rows run in order on one machine. The first two fire the same kind and get different
    // replies, so the reply depends on what was hit before and not on the kind alone.
    struct Case {
        int kind;
        int reply;
    } cases[] = {
        {kProjectileLightBeam, kProjectileAbsorbed},
        {kProjectileLightBeam, kProjectileNotHandled},
        {kProjectileLightShot, kProjectileNotHandled},
        {kProjectileSpiral, kProjectileNotHandled},
    };
    for (const Case& c : cases) {
        // Lowered before every shot, so that the refill can be seen each time, including for the
        // shots that are answered as not handled.
        m->currentHitpoints = 1;
        EXPECT_EQ(Shot(m, c.kind), c.reply) << c.kind;
        EXPECT_EQ(m->currentHitpoints, kMachineHitpoints);
    }
    Message_ProjectileCollisionTest test;
    test.id = kMsgProjectileCollisionTest;
    m->Message(&test);
    EXPECT_EQ(test.handled, kProjectileReflect);
    m->Update();
    EXPECT_NE(m->stateMachine.GetState(), kSpawnerExplode);
    // The companion's blast breaks it in the next update.
    Message_PlayDeadAreaEffectDamage blast;
    blast.id = kMsgPlayDeadAreaEffectDamage;
    const OrnVector3 at = m->matrix->GetTranslation();
    // The blast lies 10 units from the machine. Its square, 100, is well inside the squared range
    // of 10000, which stands for 100 units, and there is no difference in height.
    blast.position = OrnVector4(at.x + 10.0f, at.y, at.z, 1.0f);
    blast.rangeSquared = 10000.0f;
    blast.heightLimit = 100.0f;
    m->Message(&blast);
    // The message takes the hit points to 0 from full, but the state changes only in the update
    // after it.
    EXPECT_EQ(m->currentHitpoints, 0);
    m->Update();
    EXPECT_EQ(m->stateMachine.GetState(), kSpawnerExplode);
}

TEST_F(FigureMachineTest, EachFigureReleasedIsToldThePositionAndYaw) {
    ZorvanMachine2B* m = LoadMachine(false);
    ASSERT_EQ(m->Descriptor()->spawnPool.Count(), 2);
    m->Spawn();
    m->Spawn();
    m->Spawn(); // the pool has no third figure
    EXPECT_EQ(m->spawnedProps.Count(), 2);
    const OrnVector3 at = m->matrix->GetTranslation();
    // The list of released props ends with a null pointer, so it is walked without its count. The
    // cast relies on the pool being filled with the test's own figure class.
    for (OrnProp** p = m->spawnedProps.First(); *p; p++) {
        auto* f = static_cast<FigureProp*>(*p);
        EXPECT_TRUE(f->placed);
        EXPECT_FLOAT_EQ(f->at.x, at.x);
        EXPECT_FLOAT_EQ(f->at.z, at.z);
        EXPECT_NEAR(f->angle, 1.0f, 1e-4f);
    }
}

// Breaks the machine with its cell fresh, already collected, absent and made by another row. The
// play-once flag has to be set in all four, while the cell is shown only in the first.
TEST_F(FigureMachineTest, BreakingRevealsTheCellOrItsReplacementAndSetsFlag20) {
    struct Case {
        const char* what;
        bool cell;
        const char* cellType;
        bool collectedBefore;
        bool cellShown;
    } cases[] = {
        {"fresh", true, "CELL", false, true},
        {"collected before", true, "CELL", true, false},
        {"no cell", false, "CELL", false, false},
        {"a cell of another row", true, "Receiver", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has set this flag by breaking the machine, so it is cleared, and the
        // collected state written, before the next load reads them.
        gb.gameStateData.SetPlayOnce(kMachinePlayOnceFlag, false);
        gb.gameStateData.SetInventionPartCollected(gLevelCollectables[1][1], 0, c.collectedBefore);
        Inbox().clear();
        ZorvanMachine2B* m = LoadMachine(c.cell, c.cellType);
        // The right side is a std::string, so the two names are compared as text and not as
        // pointers.
        EXPECT_EQ(m->cell != nullptr, c.cell && c.cellType == std::string("CELL"));
        // With the piece collected earlier the flag is already set by loading alone, before
        // anything is broken.
        EXPECT_EQ(gb.gameStateData.GetPlayOnce(kMachinePlayOnceFlag), c.collectedBefore);
        m->currentHitpoints = 0;
        m->Update();
        ASSERT_EQ(m->stateMachine.GetState(), kSpawnerExplode);
        EXPECT_TRUE(gb.gameStateData.GetPlayOnce(kMachinePlayOnceFlag));
        if (m->cell) {
            EXPECT_EQ(m->cell->active, c.cellShown);
        }
        // In the last case a receiver stands at the cell's id under the cell's name, and it must
        // not be sent anything when the machine breaks.
        EXPECT_TRUE(InboxOf(kCellId).empty()) << "a foreign prop is told nothing";
        // The scene is taken down inside the loop, where the fixture's TearDown is no help, so the
        // borrowed matrix is taken back here first.
        m->matrix = nullptr;
        scene->Deinit();
    }
}

// ---- the mirrors ----

const int kObjectiveId = 1, kFirstMirror = 10;

// Mirror i has id 10 + i and the name Mirror_0 followed by i. The default of -1 for missing
// matches no index and so keeps every mirror in.
std::string Mirrors(bool objective = true, int missing = -1) {
    std::string s;
    if (objective)
        s += LevelInstance("MirrorObjective", kObjectiveId, "OBJECTIVE2BMIRROR",
                           OnComplete(kCompleteReceiver));
    s += LevelInstance("Receiver", kCompleteReceiver, "done");
    for (int i = 0; i < kMirrors; i++)
        if (i != missing)
            s +=
                LevelInstance("Mirror", kFirstMirror + i, ("Mirror_0" + std::to_string(i)).c_str());
    return s;
}

class MirrorTest : public LevelControllerTest {
  protected:
    // Entries for props left out of the level are null, which tests that load without the
    // objective or without a mirror have to allow for.
    void LoadMirrors(bool objective = true, int missing = -1) {
        Load(Mirrors(objective, missing));
        objectiveProp = PropAs<Mirror2BObjective>(kObjectiveId);
        for (int i = 0; i < kMirrors; i++)
            mirror[i] = PropAs<Mirror2BProp>(kFirstMirror + i);
    }
    // Updates the mirror until it rests; how many updates it took.
    static int Settle(Mirror2BProp* m) {
        // The limit ends the loop for a mirror that does not come to rest, so the checks that
        // follow can fail instead of the test hanging.
        int n = 0;
        while (m->turning && n < 10000) {
            m->Update();
            n++;
        }
        return n;
    }
    void AllHome() {
        // Puts each mirror at orientation 0 directly and not by a turn, so the objective can find
        // them all home and still in its very next update.
        for (Mirror2BProp* m : mirror)
            if (m) m->SetOrientation(0);
    }

    Mirror2BObjective* objectiveProp = nullptr;
    Mirror2BProp* mirror[kMirrors] = {};
};

TEST_F(MirrorTest, MagnetShotsCycleTheOrientationsAndOtherShotsDoNothing) {
    LoadMirrors();
    ASSERT_NE(objectiveProp, nullptr);
    // The lists show the state after each shot, so the start is the entry before the first: mirror
    // 0 cycles through four orientations and starts at 3, mirror 1 cycles through three and starts
    // at 2. Mirror 3 is kept back for the shots that do nothing.
    struct Case {
        int index;
        std::vector<int> orientations; // after each shot, from the start
    } cases[] = {
        {0, {0, 1, 2, 3, 0}},
        {1, {0, 1, 2, 0}},
        {2, {2, 0, 1, 2}},
        {4, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        Mirror2BProp* m = mirror[c.index];
        EXPECT_EQ(m->orientation, kMirrorTable[c.index].startOrientation) << c.index;
        EXPECT_FLOAT_EQ(m->currentYaw, kMirrorTable[c.index].yaw[m->orientation]);
        for (size_t k = 0; k < c.orientations.size(); k++) {
            // Spiral and warp ball take turns, so both kinds are shown to move the same cycle on
            // by one.
            EXPECT_EQ(Shot(m, k % 2 ? kProjectileWarpBall : kProjectileSpiral),
                      kProjectileAbsorbed);
            // The turn has to finish before the next shot, since a hit on a turning mirror is
            // absorbed without moving the cycle on.
            Settle(m);
            EXPECT_EQ(m->orientation, c.orientations[k]) << c.index << " shot " << k;
            EXPECT_FLOAT_EQ(m->currentYaw, kMirrorTable[c.index].yaw[c.orientations[k]]);
        }
    }
    const int before = mirror[3]->orientation;
    for (int kind : {kProjectileLightBeam, kProjectileLightShot, kProjectileGum})
        EXPECT_EQ(Shot(mirror[3], kind), kProjectileNotHandled);
    EXPECT_EQ(mirror[3]->orientation, before);
    EXPECT_EQ(mirror[3]->turning, 0);
}

TEST_F(MirrorTest, AHitWhileTurningIsSwallowedAndATurnGoesTheLongWayFastThenSlow) {
    LoadMirrors();
    Mirror2BProp* m = mirror[1];
    m->SetOrientation(0);
    // At this step a fast update turns the mirror by about 0.047 rad, fine enough for both the
    // fast and the slow part of the turn to span several updates.
    gUpdateTimeDelta = 0.01f;
    ProgressFakes::sounds().clear();
    Shot(m, kProjectileSpiral);
    m->Update();
    EXPECT_EQ(Shot(m, kProjectileSpiral), kProjectileAbsorbed);
    EXPECT_EQ(m->orientation, 1) << "no second turn queued";
    // 3.93 to 3.18 goes up through a whole turn.
    const float start = kMirrorTable[1].yaw[0];
    // A whole turn is added to the table's yaw: 3.18 becomes about 9.46, so the mirror climbs
    // about 5.53 rad from 3.93 instead of dropping by 0.75.
    const float target = kMirrorTable[1].yaw[1] + 2.0f * kPi;
    EXPECT_FLOAT_EQ(m->targetYaw, target);
    float last = m->currentYaw;
    // One update has been run since the first shot, so the difference is a single step at the fast
    // speed. The second shot has not added to it.
    EXPECT_NEAR(last - start, 1.5f * kPi * 0.01f, 1e-4f);
    int fast = 0, slow = 0;
    while (m->turning) {
        m->Update();
        // The last step stops at the target and the yaw is brought back to the table's value, so
        // its size cannot be compared with either speed.
        if (!m->turning) break;
        const float step = m->currentYaw - last;
        // The speed of a step follows from the yaw before it: in the last quarter of pi before the
        // target it falls from 1.5 pi to 0.5 pi a second.
        const bool nearEnd = last >= target - kPi / 4.0f;
        EXPECT_NEAR(step, (nearEnd ? 0.5f : 1.5f) * kPi * 0.01f, 1e-4f) << last;
        (nearEnd ? slow : fast)++;
        last = m->currentYaw;
    }
    EXPECT_GT(fast, 0);
    EXPECT_GT(slow, 0);
    EXPECT_FLOAT_EQ(m->currentYaw, kMirrorTable[1].yaw[1]);
    // One sound for the whole turn, although two shots were absorbed.
    ASSERT_EQ(ProgressFakes::sounds().size(), 1u);
    EXPECT_EQ(ProgressFakes::sounds()[0].event, kSoundMirrorOther);
    // Home sounds the chime.
    Shot(m, kProjectileSpiral);
    // Mirror 1 has three orientations and rests at 1 here, so two more shots take it through 2 and
    // back to 0.
    Settle(m);
    Shot(m, kProjectileSpiral);
    Settle(m);
    EXPECT_EQ(m->orientation, 0);
    EXPECT_EQ(ProgressFakes::sounds().back().event, kSoundTutorialChime);
}

TEST_F(MirrorTest, AllHomeAndStillSolvesOnceWithTheCutsceneThenCompletes) {
    LoadMirrors();
    objectiveProp->Update();
    EXPECT_EQ(objectiveProp->solved, 0);
    AllHome();
    // Set by hand, so this mirror has orientation 0 and is still counted as turning. Only that
    // flag differs from the solved position.
    mirror[2]->turning = 1;
    objectiveProp->Update();
    EXPECT_EQ(objectiveProp->solved, 0) << "a turning mirror is not home";
    mirror[2]->turning = 0;
    objectiveProp->Update();
    EXPECT_EQ(objectiveProp->solved, 1);
    EXPECT_TRUE(gb.gameStateData.GetPlayOnce(kMirrorPlayOnceFlag));
    EXPECT_EQ(Lines("play "), std::vector<std::string>{"play 5 0 now"});
    // Solving and completing are two steps when a cutscene plays: the flag is set at once, but the
    // completion waits until the cutscene has ended.
    objectiveProp->Update();
    EXPECT_TRUE(InboxOf(kCompleteReceiver).empty()) << "not while the cutscene plays";
    EndCutscenes();
    objectiveProp->Update();
    // A second update after the completion shows that the message goes out once.
    objectiveProp->Update();
    EXPECT_EQ(InboxOf(kCompleteReceiver), std::vector<int>{kMsgActivate});
    // No save is asked for on this way, unlike the solve without a cutscene in the next test.
    EXPECT_EQ(Count("autosave"), 0);
    // Solved: hits and aim are ignored.
    EXPECT_EQ(Shot(mirror[0], kProjectileSpiral), kProjectileNotHandled);
    EXPECT_EQ(mirror[0]->turning, 0);
}

TEST_F(MirrorTest, WithoutACutsceneTheSolveCompletesAtOnceAndSaves) {
    gb.cutscenesOff = true; // no cutscene starts
    LoadMirrors();
    AllHome();
    // A single update does everything here: with no cutscene to wait for, the objective solves,
    // completes and saves in one go, and the update after it adds nothing.
    objectiveProp->Update();
    EXPECT_EQ(objectiveProp->cutscene, -1);
    EXPECT_EQ(InboxOf(kCompleteReceiver), std::vector<int>{kMsgActivate});
    EXPECT_EQ(Count("autosave"), 1);
    objectiveProp->Update();
    EXPECT_EQ(InboxOf(kCompleteReceiver).size(), 1u);
}

TEST_F(MirrorTest, DeactivatedItCannotBeSolvedButMirrorsStillTurn) {
    LoadMirrors();
    Send(objectiveProp, kMsgDeactivate);
    EXPECT_FALSE(objectiveProp->Active());
    AllHome();
    objectiveProp->Update();
    EXPECT_EQ(objectiveProp->solved, 0);
    // The mirrors take hits while the objective is switched off, whereas after a solve the same
    // shot is not handled at all.
    EXPECT_EQ(Shot(mirror[0], kProjectileSpiral), kProjectileAbsorbed);
    EXPECT_EQ(mirror[0]->turning, 1);
    Settle(mirror[0]);
    // The shot has moved mirror 0 away from home, so the solved position has to be set up again
    // before the objective is switched on.
    AllHome();
    Send(objectiveProp, kMsgActivate);
    objectiveProp->Update();
    EXPECT_EQ(objectiveProp->solved, 1);
}

TEST_F(MirrorTest, ASolvedSaveStartsSolvedAtReset) {
    // Must be set before the load, which ends with the reset that reads it.
    gb.gameStateData.SetPlayOnce(kMirrorPlayOnceFlag, true);
    LoadMirrors();
    EXPECT_EQ(objectiveProp->solved, 1);
    // The completion has been sent by the reset already, before any update, so whatever depends on
    // the mirrors is put right as soon as the level is there.
    EXPECT_EQ(InboxOf(kCompleteReceiver), std::vector<int>{kMsgActivate});
    for (int i = 0; i < kMirrors; i++) {
        EXPECT_EQ(mirror[i]->orientation, 0);
        EXPECT_FLOAT_EQ(mirror[i]->currentYaw, kMirrorTable[i].yaw[0]);
    }
    objectiveProp->Update();
    // A level that starts out solved does not play the solve's cutscene again, not even in its
    // first update.
    EXPECT_EQ(Count("play "), 0);
}

// A mirror without its objective ignores hits and aim; an objective without a mirror is never
// solved and draws no beam without mirror 0.
TEST_F(MirrorTest, MissingObjectiveOrMirrorsAreSkipped) {
    LoadMirrors(false);
    EXPECT_EQ(mirror[0]->objective, nullptr);
    EXPECT_EQ(Shot(mirror[0], kProjectileSpiral), kProjectileNotHandled);
    EXPECT_EQ(mirror[0]->turning, 0);
    const OrnVector3 from(0.0f, 0.0f, 0.0f);
    Message_AquireWeaponTarget aim;
    aim.id = kMsgAquireWeaponTarget;
    aim.InitHero(&from, OrnVector3(1.0f, 0.0f, 0.0f));
    mirror[0]->Message(&aim);
    EXPECT_EQ(aim.bestProp, nullptr);
    scene->Deinit();
    // Mirror 0 is where the beam begins, and mirror 3 stands for any other. Lacking either makes
    // the objective incomplete, but only without mirror 0 is the beam required to have no legs.
    for (int missing : {0, 3}) {
        SCOPED_TRACE(missing);
        LoadMirrors(true, missing);
        EXPECT_FALSE(objectiveProp->Complete());
        // Every mirror that does exist is home and still, so the missing one is the sole reason
        // for the puzzle staying unsolved.
        AllHome();
        objectiveProp->Update();
        EXPECT_EQ(objectiveProp->solved, 0);
        MirrorBeamLeg legs[kMirrorBeamLegs];
        int seed = 1;
        if (missing == 0) {
            EXPECT_EQ(objectiveProp->TraceBeam(legs, &seed), 0);
        }
        scene->Deinit();
    }
}

TEST_F(MirrorTest, AMirrorIsOfferedToTheAim150AboveItsPos) {
    LoadMirrors();
    Mirror2BProp* m = mirror[2];
    // The aim starts 400 units to the side at the offered height and looks level along +x, so its
    // line runs straight through the point 150 above the mirror.
    const OrnVector3 from(m->pos.x - 400.0f, m->pos.y + 150.0f, m->pos.z);
    Message_AquireWeaponTarget aim;
    aim.id = kMsgAquireWeaponTarget;
    aim.InitHero(&from, OrnVector3(1.0f, 0.0f, 0.0f));
    m->Message(&aim);
    EXPECT_EQ(aim.bestProp, m);
    EXPECT_FLOAT_EQ(aim.bestPosition.y, m->pos.y + 150.0f);
    EXPECT_FLOAT_EQ(aim.heightHigh, 0.4f);
}

// The beam through a collision world: a floor and four walls (no surface bit) round the
// mirrors' boxes (bit 0x10, each owned by a mirror's collision record).
class MirrorBeamTest : public MirrorTest {
  protected:
    void SetUp() override {
        MirrorTest::SetUp();
        // Files and services left from an earlier test are cleared before the new world is built,
        // so the world is made of this mesh alone.
        coltest::Files().clear();
        OrnCollision_ResetServices();
        coltest::MeshBuilder b;
        // Each wall is two triangles, 1000 high, so the beam at height 500 runs half way up them.
        // The side walls stand at x = 1500 either way and the end walls at z = 2500 either way.
        b.Floor(-3000, -3000, 3000, 3000, 0);
        for (float x : {-1500.0f, 1500.0f}) {
            b.Tri(V(x, 0, -3000), V(x, 0, 3000), V(x, 1000, 3000));
            b.Tri(V(x, 0, -3000), V(x, 1000, 3000), V(x, 1000, -3000));
        }
        for (float z : {-2500.0f, 2500.0f}) {
            b.Tri(V(-3000, 0, z), V(3000, 0, z), V(3000, 1000, z));
            b.Tri(V(-3000, 0, z), V(3000, 1000, z), V(-3000, 1000, z));
        }
        b.Save("beam_allb");
        // The mesh exists in memory only, so the handler that serves it has to be in place before
        // the manager's Init asks for it.
        FileSys_SetLoadInterceptHandler(coltest::ServeFile);
        char* names[] = {const_cast<char*>("beam")};
        mgr.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&mgr);
        LoadMirrors();
        // Mirror 0 sends the beam along +z from (0, 500, 0).
        mirror[0]->pos = OrnVector3(0.0f, 0.0f, 0.0f);
        mirror[0]->currentYaw = 1.5f * kPi;
    }
    void TearDown() override {
        // Taken down in reverse: the manager goes first, then the collision system, and the
        // handler and the files are removed only when nothing can load from them any more.
        mgr.Deinit();
        OrnCollision_Deinit();
        OrnCollision_ResetServices();
        FileSys_SetLoadInterceptHandler(nullptr);
        coltest::Files().clear();
        MirrorTest::TearDown();
    }
    // A mirror face standing at the point, turned by a quarter of pi.
    // (A turned box is a dynamic item: it keeps reading its place and turn from here.)
    void Face(OrnVector3 at, Mirror2BProp* owner, u32 flags) {
        // The box keeps pointers to its place and turn, so both are stored in fixed arrays whose
        // addresses do not change. There is room for eight faces.
        faceAt[faces] = at;
        faceTurn[faces] = OrnVector3(0.0f, kPi / 4.0f, 0.0f);
        mgr.AddBox(&faceAt[faces], &faceTurn[faces], OrnVector3(300.0f, 400.0f, 10.0f),
                   OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC, &owner->collisionInfo, flags);
        faces++;
        mgr.Update();
    }
    int Trace(MirrorBeamLeg* legs) {
        // Each trace begins with the same seed, so its random draws do not depend on the traces
        // made before it.
        int seed = 7;
        return objectiveProp->TraceBeam(legs, &seed);
    }
    // Takes the first three numbers of the mirror's colour in the table, for comparison with a
    // leg's colour by Near.
    static OrnVector3 Row(int mirror) {
        const float* c = kMirrorTable[mirror].beamColour;
        return OrnVector3(c[0], c[1], c[2]);
    }

    OrnCollisionManager mgr;
    OrnVector3 faceAt[8], faceTurn[8];
    int faces = 0;
};

TEST_F(MirrorBeamTest, LegsReflectOffMirrorFacesAndTakeTheMirrorsColours) {
    MirrorBeamLeg legs[kMirrorBeamLegs];
    // Nothing within the probe: one leg of its whole length, and the beam ends.
    ASSERT_EQ(Trace(legs), 1);
    EXPECT_FALSE(legs[0].hit);
    EXPECT_FALSE(legs[0].reflective);
    // The end wall is 2500 away, beyond the probe's reach of 1600, so the leg takes its full
    // length without a hit.
    EXPECT_NEAR(legs[0].along.z, 1600.0f, 1e-2f);
    EXPECT_NEAR(legs[0].start.y, 500.0f, 1e-3f);
    // The first mirror face turns the beam sideways.
    Face(OrnVector3(0.0f, 500.0f, 1000.0f), mirror[1], kMirrorSurfaceBit);
    ASSERT_EQ(Trace(legs), 2);
    EXPECT_TRUE(legs[0].reflective);
    EXPECT_GE(legs[0].flareSize, 58.0f);
    EXPECT_LT(legs[0].flareSize, 62.0f);
    // The leg ends on the surface of the box, a little short of its centre at 1000, because the
    // box has a thickness.
    EXPECT_LT(legs[0].along.z, 1000.0f);
    EXPECT_GT(legs[0].along.z, 900.0f);
    // Which way the beam turns is left open here. The sign is kept so that the second face below
    // can be put where the beam really goes.
    const float side = legs[1].along.x;
    // The side wall is 1500 from the middle and within the probe's 1600, so this leg ends on the
    // wall and not at its full reach.
    EXPECT_NEAR(std::fabs(side), 1500.0f, 30.0f) << "on to a side wall";
    EXPECT_NEAR(legs[1].along.z, 0.0f, 30.0f);
    EXPECT_TRUE(Near(legs[0].colour, Row(0)));
    EXPECT_TRUE(Near(legs[1].colour, Row(1))) << "after the first leg any mirror colours it";
    for (int i = 0; i < 2; i++) {
        // The width of the beam varies a little, from 20 to just under 24, while its side vector
        // stays level.
        const float w = std::sqrt(legs[i].side.MagnitudeSquared());
        EXPECT_GE(w, 20.0f);
        EXPECT_LT(w, 24.0f);
        EXPECT_NEAR(legs[i].side.y, 0.0f, 1e-4f);
    }
    // A second face on that side: who owns it and its surface bit decide the third leg.
    struct Case {
        int owner;
        u32 flags;
        int legs;
        int colourOfLast;
    } cases[] = {
        {2, kMirrorSurfaceBit, 3, 2},
        {0, kMirrorSurfaceBit, 3, 1}, // mirror 0 colours only the first leg's successor
        {3, 0, 2, 1},                 // without the bit the beam ends there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        // The boxes of the case before go with the manager, so the world is set up afresh and
        // holds just the two faces of this case.
        mgr.Deinit();
        OrnCollision_Deinit();
        char* names[] = {const_cast<char*>("beam")};
        mgr.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&mgr);
        // The array slots are used again from the first one, which is possible because the boxes
        // that read them are gone.
        faces = 0;
        Face(OrnVector3(0.0f, 500.0f, 1000.0f), mirror[1], kMirrorSurfaceBit);
        // At 1000 the second face stands in front of the side wall at 1500, so the beam meets it
        // first. The same quarter-of-pi turn sends the beam back into the z direction.
        Face(OrnVector3(side > 0.0f ? 1000.0f : -1000.0f, 500.0f, 1000.0f), mirror[c.owner],
             c.flags);
        const int n = Trace(legs);
        ASSERT_EQ(n, c.legs);
        // With mirror 0 as the owner the third leg exists but keeps mirror 1's colour, so an owner
        // does not in every case pass its colour on.
        EXPECT_TRUE(Near(legs[n - 1].colour, Row(c.colourOfLast)));
        EXPECT_FALSE(legs[n - 1].reflective);
        // A leg that ends without reflecting gets a fixed flare of 20, in contrast to the varying
        // one of about 60 on a mirror face.
        EXPECT_FLOAT_EQ(legs[n - 1].flareSize, 20.0f);
        if (n == 3) {
            // From z = 1000 the end wall at 2500 is 1500 away. Going the other way the wall would
            // be 3500 off and the leg would be cut at 1600, outside the tolerance.
            EXPECT_NEAR(std::fabs(legs[2].along.z), 1500.0f, 30.0f) << "back along z";
        }
    }
}

} // namespace
