// The well and the bridge: pipes, wheels, the well with its prize and raft; sections, levers and
// jets. Levels come from text with the game's rows (props without models, some lent a matrix or
// a hand-made model), the particle systems record what they are asked for, the sounds are the
// recording fakes, and the frame time is fixed off every due time.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math/matrix.h"
#include "engine/fx/animscript.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/collectable.h"
#include "game/hero/weapontarget.h"
#include "game/levelscripts/wellbridge.h"
#include "game/props/platforms/platform.h"
#include "tests/game/effects/recordingparticles.h"
#include "tests/game/linkfakes.h"
#include "tests/game/props/progressfixture.h"
#include "tests/support/handmodel.h"

namespace {

// These rows map the type names in the level text to classes. The jet has a row although
// BridgeLevel places none: the jet test reaches it through a section's ruv pointer.
const char* const kWellBridgeTypes =
    "[Receiver]\nalias = CLS_Receiver\nType = global\n"
    "[WellObjective]\nalias = CLS_Well2BObjective\nType = global\n"
    "[WellPipe]\nalias = CLS_WellPipe2BProp\nType = global\n"
    "[WellPipeLong]\nalias = CLS_WellPipeLong2BProp\nType = global\n"
    "[WellWheel]\nalias = CLS_WellWheel2BProp\nType = global\n"
    "[WellTop]\nalias = CLS_Well2BProp\nType = global\n"
    "[WellRaft]\nalias = CLS_Platform\nType = global\nsubtype = 0\n"
    "[WellPrize]\nalias = CLS_InventionPiece\nType = global\nsubtype = 2\n"
    "[BridgeObjective]\nalias = CLS_Bridge3AObjective\nType = global\n"
    "[BridgeSection]\nalias = CLS_Bridge3AProp\nType = global\n"
    "[BridgeLever]\nalias = CLS_BridgeLever3AProp\nType = global\n"
    "[Treehouse_platformjet]\nalias = CLS_BridgeRuv3AProp\nType = global\n";

// Every frame time is off the puzzles' due times (0.2 s turns, 5 s, 1.7 s, 0.5 s, 0.25 s).
const float kWbDt = 0.03f;
// The ranges are ten apart, so pipe, wheel, section or lever i is simply the first id plus i; pipe
// 3 is id 13 and wheel 3 is id 33. The well and the bridge share id 1 for their objectives because
// they are loaded as separate levels.
const int kWbObjective = 1, kWbWell = 2, kWbRaft = 3, kWbPrize = 4, kWbFirstPipe = 10,
          kWbFirstLong = 20, kWbFirstWheel = 30, kWbFirstSection = 40, kWbFirstLever = 50;
// Must equal the subtype in the WellPrize row above, since the tests mark this part as collected
// to make the well see its prize as taken.
const int kWbPrizePart = 2;
// The height written in the level text, not where the prize is after loading: the well puts it
// down at 80 and later raises it to this height plus kWellPrizeRaise.
const float kWbPrizeHeight = 200.0f;

// The body goes in just before the closing brace, so it has to be empty or end with a newline, as
// the text from WbConnect does.
std::string WbInstance(const char* type, int id, const char* name, const std::string& body = "") {
    return std::string("[") + type + "]\n{\nID = " + std::to_string(id) + ", " + name +
           "\npos = 0, 0, 0\n" + body + "}\n";
}

// For a pipe this event is the link to the next one. The target is a prop id, so callers add
// kWbFirstPipe to the index.
std::string WbConnect(int target) {
    return "OnConnect\n{\nMessage = Activate\nTargetID = " + std::to_string(target) + "\n}\n";
}

// Turns a zero-based index into the one-based name in the level: WbName("Pipe_", 0) gives Pipe_01.
// The zero is fixed text, so the two-digit form holds up to index 8.
std::string WbName(const char* stem, int i) {
    return std::string(stem) + "0" + std::to_string(i + 1);
}

// The well's level: five pipes chained 1 -> 2 -> .. -> 5 unless `connect` says otherwise (-1
// none, else the index of the next pipe), five wheels, the well, its raft and prize.
struct WellLevel {
    int connect[kWellPipes] = {1, 2, 3, 4, -1};
    // Index of a pipe to leave out, or -1. Its wheel goes with it, while the pipe before it keeps
    // an event that names the absent id.
    int missingPipe = -1;
    // Applies to the first pipe alone. Giving it the type of another class tests a link that
    // resolves to a prop which is no pipe.
    const char* pipeType = "WellPipe";
    bool well = true;
    std::string extra;

    std::string Text() const {
        std::string s = WbInstance("WellObjective", kWbObjective, "Objective2BWell");
        for (int i = 0; i < kWellPipes; i++) {
            if (i == missingPipe) continue;
            const std::string next = connect[i] >= 0 ? WbConnect(kWbFirstPipe + connect[i]) : "";
            s += WbInstance(i == 0 ? pipeType : "WellPipe", kWbFirstPipe + i,
                            WbName("Pipe_", i).c_str(), next);
            s += WbInstance("WellWheel", kWbFirstWheel + i, WbName("Wheel_", i).c_str());
        }
        if (well) s += WbInstance("WellTop", kWbWell, "Well");
        s += WbInstance("WellRaft", kWbRaft, "Raft");
        // Written out by hand because WbInstance places everything at the origin and the prize
        // needs a height.
        s += "[WellPrize]\n{\nID = " + std::to_string(kWbPrize) + ", ZERERIVEV_PIPES\npos = 0, " +
             std::to_string(int(kWbPrizeHeight)) + ", 0\n}\n";
        return s + extra;
    }
};

// Loads a level from text and keeps typed pointers to its props. The pointers belong to the level
// last loaded: after scene->Deinit() they are stale until the next LoadWell or LoadBridge fills
// them again.
class WellBridgeTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // Set for each test, which lets a test choose another step, as the jets do with 0.01,
        // without passing it on to the next.
        gUpdateTimeDelta = kWbDt;
        gb.gameStateData.SetCurrentLevel(kLevelW3a);
        // The hook captures this fixture, so TearDown has to remove it before the fixture goes
        // away.
        LinkFakes::hooks.soundPlay = [this](int index, unsigned, int) {
            played.push_back(index);
            return 0;
        };
        gb.waterSprayParticleSystem = &sprayOn;
        gb.waterSprayLongParticleSystem = &spill;
        gb.rocketParticleSystem = &flames;
    }
    void TearDown() override {
        // The lent models and scripts are locals of the test body and are already destroyed here.
        // The props must drop them before the base class takes the level down, and a prop on this
        // list must therefore still exist at this point.
        for (NyxProp* p : lent) {
            p->model = nullptr;
            p->animScript = nullptr;
        }
        gb.waterSprayParticleSystem = nullptr;
        gb.waterSprayLongParticleSystem = nullptr;
        gb.rocketParticleSystem = nullptr;
        LinkFakes::hooks.soundPlay = nullptr;
        ProgressTest::TearDown();
    }
    // Creates the level; `beforeResolve` may lend the props matrices first; then resets all.
    void LoadWb(const std::string& text, const std::function<void()>& beforeResolve = nullptr) {
        PlayOnceController::PrepareForLevelLoad();
        OrnIni* level = Ini(text, "level.lv3", kIniFlagNoEmptyLines);
        OrnIni* types = Ini(kWellBridgeTypes, "global.model", kIniFlagNoEmptyLines);
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(TriggerTestTable(), level, types, 1);
        scene->CreatePropDescriptors(TriggerTestTable(), level, types, 2);
        scene->CreatePropInstances(TriggerTestTable(), level, types);
        // The props exist here but their links are not resolved and nothing is reset. Heights have
        // to be lent now, because the objective already has its waterSource by the time LoadWb
        // returns.
        if (beforeResolve) beforeResolve();
        scene->EndCreateProps();
        scene->ResetAll();
    }
    void LoadWell(const WellLevel& level = WellLevel(),
                  const std::function<void()>& beforeResolve = nullptr) {
        LoadWb(level.Text(), beforeResolve);
        objective = PropAs<Well2BObjective>(kWbObjective);
        well = OrnPropCreation_AsBuilt<Well2BProp>(Prop(kWbWell));
        raft = PropAs<Platform>(kWbRaft);
        prize = PropAs<InventionPiece>(kWbPrize);
        // Entries can be null when a level leaves out a pipe, which is why the loops over pipe
        // test each pointer.
        for (int i = 0; i < kWellPipes; i++) {
            pipe[i] = OrnPropCreation_AsBuilt<WellPipe2BProp>(Prop(kWbFirstPipe + i));
            wheel[i] = PropAs<WellWheel2BProp>(kWbFirstWheel + i);
        }
    }
    // A matrix of the test's own for a prop, at a height and yaw.
    void LendMatrix(OrnProp* p, float height, float yaw = 0.0f) {
        // The fixture owns the matrix through a unique_ptr, so its address stays put when the
        // vector grows. It also outlives TearDown, so unlike a lent model it need not be taken
        // back from the prop.
        matrices.emplace_back(new Matrix());
        Matrix* m = matrices.back().get();
        m->SetIdentity();
        m->SetRotationYaw(yaw);
        m->SetTranslation(OrnVector3(0.0f, height, 0.0f));
        p->matrix = m;
    }
    // Returns what the prop wrote into the message, which tells a swallowed hit from one it does
    // not handle. The default kind is one that turns wheels and levers.
    static int Shot(OrnProp* p, int kind = kProjectileSpiral) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kind;
        p->Message(&hit);
        return hit.handled;
    }
    static void Send(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    template <typename T> static int Run(T* p, int frames) {
        for (int i = 0; i < frames; i++)
            p->Update();
        return frames;
    }
    // Updates every pipe (and the long ones) until none turns; the frames it took.
    int SettlePipes() {
        // The comparison is exact, so it relies on a pipe landing on its target yaw and not merely
        // near it. The cap of 1000 frames ends the loop if one never does. With nothing turning
        // the result is 0.
        int n = 0;
        auto turning = [&] {
            for (WellPipe2BProp* p : pipe)
                if (p && p->currentYaw != p->targetYaw) return true;
            return false;
        };
        while (turning() && n < 1000) {
            for (WellPipe2BProp* p : pipe)
                if (p) p->Update();
            n++;
        }
        return n;
    }
    // Sets the positions without a turn and without a report, so the objective does not look at
    // the pipes until a puzzle step reaches it or a turning pipe arrives.
    void AllPipesAt(int position) {
        for (WellPipe2BProp* p : pipe)
            if (p) p->SetPosition(position);
    }

    std::vector<int> played;
    std::vector<std::unique_ptr<Matrix>> matrices;
    std::vector<NyxProp*> lent;
    RecordingSystem<WaterSprayParticleSystem> sprayOn;
    RecordingSystem<WaterSprayLongParticleSystem> spill;
    RecordingSystem<RocketParticleSystem> flames;
    Well2BObjective* objective = nullptr;
    Well2BProp* well = nullptr;
    Platform* raft = nullptr;
    InventionPiece* prize = nullptr;
    WellPipe2BProp* pipe[kWellPipes] = {};
    WellWheel2BProp* wheel[kWellPipes] = {};
};

// ---- the pipes and wheels ----

TEST_F(WellBridgeTest, EachWheelTurnsItsPipesByTheTable) {
    // Direction 1 is a step on, 2 a step back and 0 no turn. Wheel 0 sends pipe 0 back from 0,
    // which wraps to 4, and pipe 2 on from 3 to 4; wheel 1 moves pipe 1 alone, from 2 to 3.
    struct Case {
        int wheel;
        int positions[kWellPipes]; // after one hit, from the start positions 0, 2, 3, 3, 0
        int directions[kWellPipes];
    } cases[] = {
        {0, {4, 2, 4, 3, 0}, {2, 0, 1, 0, 0}}, {1, {0, 3, 3, 3, 0}, {0, 1, 0, 0, 0}},
        {2, {0, 2, 2, 3, 0}, {0, 0, 2, 0, 0}}, {3, {0, 2, 3, 2, 0}, {0, 0, 0, 2, 0}},
        {4, {0, 2, 3, 4, 1}, {0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wheel);
        LoadWell();
        // Complete means that the parts were found, not that the puzzle is solved: it is true here
        // although four of the five pipes start wrong.
        ASSERT_TRUE(objective->Complete());
        EXPECT_EQ(Shot(wheel[c.wheel]), kProjectileAbsorbed);
        // The positions change within the hit itself; no update runs between the shot and these
        // checks.
        for (int i = 0; i < kWellPipes; i++) {
            EXPECT_EQ(pipe[i]->position, c.positions[i]) << "pipe " << i;
            EXPECT_EQ(pipe[i]->direction, c.directions[i]) << "pipe " << i;
        }
        scene->Deinit();
    }
}

TEST_F(WellBridgeTest, AWheelSwallowsHitsWhileItTurnsAndOnlyMagnetShotsTurnIt) {
    LoadWell();
    WellWheel2BProp* w = wheel[1];
    // The warp ball turns the wheel just as the default spiral shot does. The wheel's target and
    // the pipe's position change at once, while the wheel's own angle is still 0 until it is
    // updated.
    EXPECT_EQ(Shot(w, kProjectileWarpBall), kProjectileAbsorbed);
    EXPECT_EQ(w->turning, 1);
    EXPECT_EQ(pipe[1]->position, 3);
    EXPECT_FLOAT_EQ(w->currentAngle, 0.0f);
    EXPECT_FLOAT_EQ(w->targetAngle, 2.0f * kPi / 5.0f);
    EXPECT_EQ(Shot(w), kProjectileAbsorbed) << "swallowed while turning";
    EXPECT_EQ(pipe[1]->position, 3) << "and it turns no pipe";
    // A fifth of a turn at a quarter turn a second: 0.8 s.
    Run(w, 26);
    // 26 frames make 0.78 s, just short of the 0.8 s, and the 27th brings it to 0.81 s. The wheel
    // must then stand exactly on its target, not past it.
    EXPECT_EQ(w->turning, 1);
    w->Update();
    EXPECT_EQ(w->turning, 0);
    EXPECT_FLOAT_EQ(w->currentAngle, w->targetAngle);
    for (int kind : {kProjectileLightBeam, kProjectileLightShot, kProjectileGum})
        EXPECT_EQ(Shot(w, kind), kProjectileNotHandled);
    EXPECT_EQ(w->turning, 0);
    EXPECT_EQ(pipe[1]->position, 3);
}

TEST_F(WellBridgeTest, APipeWrapsItsPositionWithAWholeTurnAndRetargetsFromWhereItIs) {
    LoadWell();
    WellPipe2BProp* p = pipe[2];
    const float step = 2.0f * kPi / 5.0f;
    // YawOf(4) lies 288 degrees above YawOf(0). Going straight there would swing the pipe back
    // through four steps, so the current yaw is first lowered by 360 degrees, which leaves it 72
    // degrees below the target.
    p->SetPosition(4);
    Send(p, kMsgPuzzleStep);
    EXPECT_EQ(p->position, 0);
    EXPECT_FLOAT_EQ(p->currentYaw, p->YawOf(4) - 2.0f * kPi);
    EXPECT_FLOAT_EQ(p->targetYaw, p->YawOf(0));
    EXPECT_NEAR(p->targetYaw - p->currentYaw, step, 1e-5f) << "one step on, not back round";
    // The same the other way: the current yaw is raised by 360 degrees, so the pipe is 72 degrees
    // above YawOf(4) and turns back a single step.
    p->SetPosition(0);
    Send(p, kMsgPuzzleStepBack);
    EXPECT_EQ(p->position, 4);
    EXPECT_FLOAT_EQ(p->currentYaw, p->YawOf(0) + 2.0f * kPi);
    EXPECT_NEAR(p->currentYaw - p->targetYaw, step, 1e-5f);
    // A second step while turning: the new target, from the yaw reached.
    p->SetPosition(1);
    Send(p, kMsgPuzzleStep);
    Run(p, 3);
    // The position counts steps asked for, not yaw reached: it goes to 3 while the pipe is still
    // between 1 and 2. Only the target moves, so the pipe does not jump.
    const float reached = p->currentYaw;
    Send(p, kMsgPuzzleStep);
    EXPECT_EQ(p->position, 3);
    EXPECT_FLOAT_EQ(p->currentYaw, reached);
    EXPECT_FLOAT_EQ(p->targetYaw, p->YawOf(3));
    // Two steps at the float below a whole turn a second: 0.4 s from the first, 14 frames.
    EXPECT_EQ(SettlePipes(), 11);
    EXPECT_EQ(p->direction, 0);
    EXPECT_FLOAT_EQ(p->currentYaw, p->YawOf(3));
}

TEST_F(WellBridgeTest, TheStartLeavesOnlyTheSecondPipeRightAndWaterStopsAtTheFirstWrongOne) {
    LoadWell();
    // A pipe is right at position 2. The start positions are 0, 2, 3, 3, 0, so the second one
    // alone qualifies.
    const bool right[kWellPipes] = {false, true, false, false, false};
    for (int i = 0; i < kWellPipes; i++) {
        EXPECT_EQ(pipe[i]->position, PipeInitialRotatePosTable[i]);
        EXPECT_EQ(pipe[i]->IsCorrectRotation(), right[i]) << i;
        EXPECT_EQ(wheel[i]->red, true);
        EXPECT_EQ(wheel[i]->solved, 0);
    }
    // The source is pipe 1 (all at one height: the first one looked at); it is wrong.
    EXPECT_EQ(objective->waterSource, pipe[0]);
    // The source itself is wrong, so no pipe is waiting to fill, not even the second, which is
    // right but lies behind it.
    for (WellPipe2BProp* p : pipe)
        EXPECT_EQ(p->waterDelay, 0.0f);
}

// The chain from the highest pipe: delays of 0.25 s and 0.6 s more for each pipe that fills,
// then 0.25 s and 0.6 s more for every pipe after the first wrong one (draining those that
// flow).
TEST_F(WellBridgeTest, WaterFillsAndDrainsPipeByPipeFromTheHighest) {
    // In the third case the wrong pipe is itself the first to drain, at 0.25 s. The fourth is dry
    // and gets no delay, yet the count still moves on by 0.6 s for it, so the fifth waits 2.05 s.
    // In the last case the fifth pipe is right but not on the chain, so it stays at 0.
    struct Case {
        const char* what;
        float heights[kWellPipes];
        int connect[kWellPipes];
        int positions[kWellPipes];
        bool flowing[kWellPipes]; // before
        float delays[kWellPipes]; // after ControlWaterFlow (negative: filling)
    } cases[] = {
        {"all right, in order",
         {50, 40, 30, 20, 10},
         {1, 2, 3, 4, -1},
         {2, 2, 2, 2, 2},
         {},
         {-0.25f, -0.85f, -1.45f, -2.05f, -2.65f}},
        {"the third wrong",
         {50, 40, 30, 20, 10},
         {1, 2, 3, 4, -1},
         {2, 2, 0, 2, 2},
         {},
         {-0.25f, -0.85f, 0.0f, 0.0f, 0.0f}},
        {"flowing ones drain after the wrong one",
         {50, 40, 30, 20, 10},
         {1, 2, 3, 4, -1},
         {2, 0, 2, 2, 2},
         {true, true, true, false, true},
         {0.0f, 0.25f, 0.85f, 0.0f, 1.45f + 0.6f}},
        {"the highest is the fourth: 4 -> 1 -> 2",
         {30, 20, 10, 90, 0},
         {1, 2, -1, 0, -1},
         {2, 2, 2, 2, 2},
         {},
         {-0.85f, -1.45f, -2.05f, -0.25f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WellLevel level;
        for (int i = 0; i < kWellPipes; i++)
            level.connect[i] = c.connect[i];
        // The heights are lent before the links are resolved, because they decide which pipe is
        // the source.
        LoadWell(level, [&] {
            for (int i = 0; i < kWellPipes; i++)
                LendMatrix(Prop(kWbFirstPipe + i), c.heights[i]);
        });
        // The state left by the load is overwritten, so the delays below come from this one call
        // to ControlWaterFlow and the flow the case describes.
        for (int i = 0; i < kWellPipes; i++) {
            pipe[i]->SetPosition(c.positions[i]);
            pipe[i]->flowing = c.flowing[i];
            pipe[i]->waterDelay = 0.0f;
        }
        objective->ControlWaterFlow();
        for (int i = 0; i < kWellPipes; i++)
            EXPECT_NEAR(pipe[i]->waterDelay, c.delays[i], 1e-5f) << "pipe " << i;
        scene->Deinit();
    }
}

TEST_F(WellBridgeTest, FillingAndDrainingTakeTheirDelays) {
    LoadWell();
    WellPipe2BProp* p = pipe[1];
    // EnableWater returns true when the pipe is already in the state asked for and false when it
    // has started a delay. The drain request that follows finds a dry pipe and does not cancel the
    // pending fill.
    EXPECT_FALSE(p->EnableWater(true, 0.25f));
    EXPECT_TRUE(p->EnableWater(false, 0.25f)) << "not flowing yet: nothing to drain";
    // 8 frames make 0.24 s, under the delay of 0.25 s; the ninth passes it.
    Run(p, 8);
    EXPECT_EQ(p->flowing, 0);
    p->Update();
    EXPECT_EQ(p->flowing, 1);
    EXPECT_EQ(p->waterDelay, 0.0f);
    EXPECT_TRUE(p->EnableWater(true, 0.85f)) << "flowing already";
    EXPECT_FALSE(p->EnableWater(false, 0.85f));
    // 28 frames make 0.84 s and the pipe still flows; the 29th passes 0.85 s and it runs dry.
    Run(p, 28);
    EXPECT_EQ(p->flowing, 1);
    p->Update();
    EXPECT_EQ(p->flowing, 0);
}

TEST_F(WellBridgeTest, AFlowingPipeSpraysOnOrSpillsTwentyASecondOrFourFar) {
    LoadWell();
    HandModel hand({}, {"r_emitter"}, {{5.0f, 60.0f, 7.0f}});
    struct Case {
        const char* what;
        int nextPosition; // -1: no next pipe
        int lod;
        bool runsOn;
        size_t count; // in 33 frames (0.99 s)
        float size;
    } cases[] = {
        {"next right", 2, 0, true, 20, 1.0f},
        {"next wrong", 0, 0, false, 20, 1.0f},
        {"no next pipe", -1, 0, false, 20, 1.0f},
        {"far", 2, 1, true, 4, 2.0f},
    };
    WellPipe2BProp* p = pipe[1];
    // The props are loaded without models, so the emitter's index is set by hand to the single
    // node of this one.
    p->model = &hand.model;
    lent.push_back(p);
    p->emitter = 0;
    const float yaw = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sprayOn.made.clear();
        spill.made.clear();
        // Put back before each case so that the number of particles does not depend on what the
        // case before left over.
        p->spray = {0.25f, 0.0f, 0.0f};
        p->lodLevel = u16(c.lod);
        p->nextPipe = c.nextPosition < 0 ? nullptr : pipe[2];
        if (c.nextPosition >= 0) pipe[2]->SetPosition(c.nextPosition);
        for (int f = 0; f < 33; f++)
            p->SpawnParticles(p->NextCorrect(), yaw);
        // A right next pipe takes the water on through the one system; a wrong or absent one makes
        // it spill through the other. The unused system must have made nothing.
        auto& made = c.runsOn ? sprayOn.made : spill.made;
        EXPECT_TRUE((c.runsOn ? spill.made : sprayOn.made).empty());
        ASSERT_EQ(made.size(), c.count);
        for (auto& m : made) {
            EXPECT_FLOAT_EQ(m->p.position.x, 5.0f);
            EXPECT_FLOAT_EQ(m->p.position.y, 60.0f);
            EXPECT_FLOAT_EQ(m->d.sizeScale, c.size);
            // The speed varies between 95 and 100, so the direction is checked on its own, divided
            // by the speed. At yaw 0.5 it is about (-0.479, 0.878) in x and z, and a yaw of 0
            // would point along +z.
            const float r =
                std::sqrt(m->d.velocity.x * m->d.velocity.x + m->d.velocity.z * m->d.velocity.z);
            EXPECT_GE(r, 95.0f);
            EXPECT_LE(r, 100.0f);
            EXPECT_NEAR(m->d.velocity.x / r, -std::sin(yaw), 1e-4f);
            EXPECT_NEAR(m->d.velocity.z / r, std::cos(yaw), 1e-4f);
            EXPECT_EQ(m->d.velocity.y, 0.0f);
        }
    }
    // Without the two systems, or without the emitter, nothing.
    sprayOn.made.clear();
    p->emitter = -1;
    p->SpawnParticles(true, yaw);
    p->emitter = 0;
    // With a right next pipe the water would go to sprayOn, which is still there. Nothing may come
    // out all the same, since SpawnParticles needs both systems whichever one it would use.
    gb.waterSprayLongParticleSystem = nullptr;
    p->SpawnParticles(true, yaw);
    EXPECT_TRUE(sprayOn.made.empty());
}

TEST_F(WellBridgeTest, TheSolveSetsTheFlagLightsTheWheelsAndOpensTheWell) {
    LoadWell();
    HandModel lights({"m_prop_wtrwllighr_red", "m_prop_wtrwllighr_green"});
    wheel[2]->model = &lights.model;
    lent.push_back(wheel[2]);
    // The light indices are filled in by hand to match the two meshes of the hand-made model, red
    // first.
    auto* d = static_cast<WellBridgeLightsDescriptor*>(wheel[2]->descriptor);
    d->redLight = 0;
    d->greenLight = 1;
    wheel[2]->ShowLight(true);
    EXPECT_TRUE(lights.Shown("m_prop_wtrwllighr_red"));
    EXPECT_FALSE(lights.Shown("m_prop_wtrwllighr_green"));
    // Every pipe straight but the last, which turns home and reports.
    AllPipesAt(2);
    // One step short of home. The message makes the position 2 at once, but the well must stay
    // closed until the pipe has finished turning, because the report is sent on arrival.
    pipe[4]->SetPosition(1);
    Send(pipe[4], kMsgPuzzleStep);
    EXPECT_EQ(well->state, kWellClosed);
    SettlePipes();
    EXPECT_TRUE(objective->solved);
    EXPECT_TRUE(gb.gameStateData.GetPlayOnce(kWellPlayOnceFlag));
    for (WellWheel2BProp* w : wheel) {
        EXPECT_EQ(w->solved, 1);
        EXPECT_FALSE(w->red);
    }
    EXPECT_FALSE(lights.Shown("m_prop_wtrwllighr_red"));
    EXPECT_TRUE(lights.Shown("m_prop_wtrwllighr_green"));
    d->redLight = d->greenLight = -1;
    EXPECT_EQ(well->state, kWellWaiting);
    // The delay is still whole although the pipes were being updated: SettlePipes updates pipe 0
    // before pipe 4, and it is pipe 4's arrival, in the last frame, that starts the water.
    EXPECT_FLOAT_EQ(pipe[0]->waterDelay, -0.25f) << "the water starts";
    // Solved wheels turn but tell nobody.
    EXPECT_EQ(Shot(wheel[0]), kProjectileAbsorbed);
    EXPECT_EQ(wheel[0]->turning, 1);
    EXPECT_EQ(pipe[0]->position, 2);
    EXPECT_EQ(pipe[2]->position, 2);
}

TEST_F(WellBridgeTest, ACollectedPrizeStartsSolvedAndShut) {
    // Has to be set before the load, since the reset at its end decides whether the puzzle starts
    // solved.
    gb.gameStateData.SetInventionPartCollected(gLevelCollectables[kLevelW3a][1], kWbPrizePart,
                                               true);
    LoadWell();
    EXPECT_TRUE(objective->solved);
    for (int i = 0; i < kWellPipes; i++) {
        // Position 2 is the right one, in place of the scrambled start table.
        EXPECT_EQ(pipe[i]->position, 2);
        EXPECT_EQ(wheel[i]->solved, 1) << "whichever resets first";
        EXPECT_FALSE(wheel[i]->red);
    }
    EXPECT_EQ(raft->state, kPlatformMoving);
    EXPECT_NE(prize->groupMask & kGroupDisabled, 0u);
    // A later Open still opens the lid.
    Send(well, kMsgGateOpen);
    EXPECT_EQ(well->state, kWellWaiting);
}

// ---- the well ----

TEST_F(WellBridgeTest, OpenWaitsFiveSecondsThenThePrizeRisesExactlyToTheTopThenSpins) {
    LoadWell();
    // The raft rides in the well's group bits of characters.
    EXPECT_EQ(raft->groupMask & 0xC00000u, 0xC00000u);
    const float start = 80.0f; // the well stands at 0
    // The raft rides kWellPrizeRaise below the prize, here and at the end of the rise, so its
    // final height is the prize's placed height of 200.
    EXPECT_FLOAT_EQ(prize->GetPos().y, start);
    EXPECT_FLOAT_EQ(raft->movement.pos.y, start - kWellPrizeRaise);
    Send(well, kMsgGateOpen);
    EXPECT_EQ(well->state, kWellWaiting);
    // 166 frames make 4.98 s. The second Open comes one frame before the end of the wait and must
    // not restart it: the next update, at 5.01 s, begins the rise.
    Run(well, 166);
    EXPECT_EQ(well->state, kWellWaiting);
    Send(well, kMsgGateOpen);
    EXPECT_EQ(well->state, kWellWaiting) << "a second Open is ignored";
    well->Update();
    EXPECT_EQ(well->state, kWellRising);
    EXPECT_FALSE(prize->bobbing) << "no spin while it rises";
    const float top = kWbPrizeHeight + kWellPrizeRaise;
    // 56 frames are 1.68 s of the 1.7 s rise. The 57th, at 1.71 s, would overshoot, so the prize
    // has to be set on the top exactly, and the spin starts in that same frame.
    Run(well, 56);
    EXPECT_EQ(well->state, kWellRising);
    EXPECT_LT(prize->GetPos().y, top);
    EXPECT_FALSE(prize->bobbing);
    well->Update();
    EXPECT_EQ(well->state, kWellUp);
    EXPECT_FLOAT_EQ(prize->GetPos().y, top);
    EXPECT_TRUE(prize->bobbing);
    EXPECT_FLOAT_EQ(raft->movement.pos.y, top - kWellPrizeRaise);
    Run(well, 5);
    EXPECT_FLOAT_EQ(prize->GetPos().y, top);
}

TEST_F(WellBridgeTest, TheOpenEventLiftsTheLidsCollisionWithItsSoundAndDeactivateShutsIt) {
    LoadWell();
    // A script with nothing loaded, lent so that the test can raise the event bit itself instead
    // of playing a clip.
    OrnAnimScript script;
    well->animScript = &script;
    lent.push_back(well);
    EXPECT_TRUE(well->lid[0].enabled && well->lid[1].enabled);
    EXPECT_EQ(well->lid[0].owner, well);
    script.eventMask = 1; // "open" fires
    well->Update();
    EXPECT_FALSE(well->lid[0].enabled || well->lid[1].enabled);
    EXPECT_EQ(played, std::vector<int>{kSoundWellOpen});
    // Cleared so that the messages below are the only thing that can change the lid.
    script.eventMask = 0;
    // Deactivate closes only once the prize is taken.
    Send(well, kMsgDeactivate);
    EXPECT_FALSE(well->lid[0].enabled);
    // The part is marked after loading, so the same Deactivate that was ignored a moment ago now
    // works: the well looks at the saved state when the message comes.
    gb.gameStateData.SetInventionPartCollected(gLevelCollectables[kLevelW3a][1], kWbPrizePart,
                                               true);
    Send(well, kMsgDeactivate);
    EXPECT_TRUE(well->lid[0].enabled && well->lid[1].enabled);
}

TEST_F(WellBridgeTest, PlatformStartSetsTheRaftGoingHalfASecondLater) {
    LoadWell();
    EXPECT_EQ(raft->state, kPlatformIdle);
    Send(well, kMsgPlatformStart);
    // 16 frames make 0.48 s; the 17th passes half a second and starts the raft.
    Run(well, 16);
    EXPECT_EQ(raft->state, kPlatformIdle);
    well->Update();
    EXPECT_EQ(raft->state, kPlatformMoving);
    EXPECT_EQ(well->raftDelay, 0.0f);
    // Its one-way run done, the raft stays at its end whatever enters the trigger again; started
    // once more it would jump back into the well.
    raft->SetState(kPlatformIdle);
    Send(well, kMsgPlatformStart);
    Run(well, 30);
    EXPECT_EQ(raft->state, kPlatformIdle);
    // A new load carries the prize again.
    well->Reset();
    Send(well, kMsgPlatformStart);
    Run(well, 16);
    well->Update();
    EXPECT_EQ(raft->state, kPlatformMoving);
}

// In a level without an invention the prize's slot is -1: the prize counts as not collected.
TEST_F(WellBridgeTest, ALevelWithoutAnInventionNeverCountsThePrizeCollected) {
    ASSERT_EQ(gLevelCollectables[kLevelW2c][1], -1);
    // Replaces the level chosen in SetUp, and comes before the load because the reset already asks
    // whether the prize is collected.
    gb.gameStateData.SetCurrentLevel(kLevelW2c);
    LoadWell();
    EXPECT_FALSE(well->PrizeCollected());
    EXPECT_FALSE(objective->solved);
    EXPECT_EQ(raft->state, kPlatformIdle);
}

// Missing props, props of another row and a looping chain: each is skipped, never read.
TEST_F(WellBridgeTest, MissingWrongAndLoopingPartsAreSkipped) {
    {
        SCOPED_TRACE("a missing pipe");
        WellLevel level;
        level.missingPipe = 3;
        LoadWell(level);
        EXPECT_FALSE(objective->Complete());
        // The four pipes that exist are right, so only the missing one can keep the puzzle from
        // being solved.
        AllPipesAt(2);
        Send(objective, kMsgPuzzleStep);
        EXPECT_FALSE(objective->solved);
        EXPECT_EQ(Shot(wheel[4]), kProjectileAbsorbed) << "wheel 4 turns pipe 4 alone";
        EXPECT_EQ(pipe[4]->position, 3);
        scene->Deinit();
    }
    {
        SCOPED_TRACE("a pipe of another row, and no well");
        WellLevel level;
        level.pipeType = "Receiver";
        level.well = false;
        LoadWell(level);
        EXPECT_EQ(objective->pipes[0], nullptr);
        EXPECT_EQ(objective->well, nullptr);
        AllPipesAt(2);
        Send(objective, kMsgPuzzleStep);
        EXPECT_FALSE(objective->solved);
        EXPECT_EQ(Shot(wheel[0]), kProjectileAbsorbed) << "wheel 0 turns pipe 2 alone";
        EXPECT_EQ(pipe[2]->position, 3);
        scene->Deinit();
    }
    {
        SCOPED_TRACE("a chain that loops back");
        WellLevel level;
        // The fifth pipe now leads back to the second. The chain must stop there with each pipe
        // listed once; walking on would run past the buffer or give the pipes new delays.
        level.connect[4] = 1;
        LoadWell(level);
        WellPipe* chain[kWellChainMax];
        EXPECT_EQ(objective->Chain(chain), 5);
        AllPipesAt(2);
        objective->ControlWaterFlow();
        EXPECT_NEAR(pipe[4]->waterDelay, -2.65f, 1e-5f);
        scene->Deinit();
    }
    {
        SCOPED_TRACE("no objective, well or prize");
        LoadWb(WbInstance("WellPipe", kWbFirstPipe, "Pipe_01") +
               WbInstance("WellWheel", kWbFirstWheel, "Wheel_01") +
               WbInstance("WellTop", kWbWell, "Well"));
        // Fetched into locals because LoadWb does not fill the fixture's pointers, which still
        // refer to the level just taken down.
        auto* w = PropAs<WellWheel2BProp>(kWbFirstWheel);
        auto* p = PropAs<WellPipe2BProp>(kWbFirstPipe);
        auto* top = PropAs<Well2BProp>(kWbWell);
        EXPECT_EQ(Shot(w), kProjectileAbsorbed);
        Send(p, kMsgPuzzleStep);
        Run(p, 10);
        Send(top, kMsgGateOpen);
        // 250 frames make 7.5 s, enough for the wait of 5 s and the rise of 1.7 s, so the well
        // goes through its states with no prize to lift. The 20 frames after the platform start
        // pass the raft's delay in the same way, with no raft.
        Run(top, 250);
        EXPECT_EQ(top->state, kWellUp);
        Send(top, kMsgPlatformStart);
        Run(top, 20);
    }
}

// ---- the bridge ----

std::string BridgeLevel(int missingSection = -1) {
    // Unlike a missing pipe, which takes its wheel along, a missing section keeps its lever, so
    // the lever can still be hit.
    std::string s = WbInstance("BridgeObjective", kWbObjective, "Objective3ABridge");
    for (int i = 0; i < kBridgeSections; i++) {
        if (i != missingSection)
            s += WbInstance("BridgeSection", kWbFirstSection + i, WbName("bridge_", i).c_str());
        s += WbInstance("BridgeLever", kWbFirstLever + i, WbName("lever_", i).c_str());
    }
    return s;
}

class BridgeTest : public WellBridgeTest {
  protected:
    void LoadBridge(int missingSection = -1) {
        LoadWb(BridgeLevel(missingSection));
        bridge = PropAs<Bridge3AObjective>(kWbObjective);
        for (int i = 0; i < kBridgeSections; i++) {
            section[i] = OrnPropCreation_AsBuilt<Bridge3AProp>(Prop(kWbFirstSection + i));
            lever[i] = PropAs<BridgeLever3AProp>(kWbFirstLever + i);
        }
    }
    // Waits on the turning flag rather than on a yaw, because a section has two axes and the flag
    // stays set until both have arrived. The levers are not updated here.
    int SettleSections() {
        int n = 0;
        auto turning = [&] {
            for (Bridge3AProp* s : section)
                if (s && s->turning) return true;
            return false;
        };
        while (turning() && n < 1000) {
            for (Bridge3AProp* s : section)
                if (s) s->Update();
            n++;
        }
        return n;
    }
    Bridge3AObjective* bridge = nullptr;
    Bridge3AProp* section[kBridgeSections] = {};
    BridgeLever3AProp* lever[kBridgeSections] = {};
};

// Each hit flips entries between 0 and 1. Lever 0 swivels sections 0, 1 and 2; lever 1 tilts 0 and
// 2 and swivels 1; lever 2 tilts 2, 3 and 4; lever 3 tilts 1 and swivels 3 and 4; lever 4 tilts 0,
// 2 and 4.
TEST_F(BridgeTest, EachLeverTiltsAndSwivelsItsSectionsByTheTable) {
    struct Case {
        int lever;
        int pitch[kBridgeSections]; // after one hit, from (1,1) (1,0) (1,1) (0,1) (0,1)
        int yaw[kBridgeSections];
    } cases[] = {
        {0, {1, 1, 1, 0, 0}, {0, 1, 0, 1, 1}}, {1, {0, 1, 0, 0, 0}, {1, 1, 1, 1, 1}},
        {2, {1, 1, 0, 1, 1}, {1, 0, 1, 1, 1}}, {3, {1, 0, 1, 0, 0}, {1, 0, 1, 0, 0}},
        {4, {0, 1, 0, 0, 1}, {1, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lever);
        LoadBridge();
        for (int i = 0; i < kBridgeSections; i++) {
            EXPECT_EQ(section[i]->pitchPosition, BridgeInitialRotatePosTable[i][0]);
            EXPECT_EQ(section[i]->yawPosition, BridgeInitialRotatePosTable[i][1]);
        }
        EXPECT_EQ(Shot(lever[c.lever]), kProjectileAbsorbed);
        for (int i = 0; i < kBridgeSections; i++) {
            EXPECT_EQ(section[i]->pitchPosition, c.pitch[i]) << "section " << i;
            EXPECT_EQ(section[i]->yawPosition, c.yaw[i]) << "section " << i;
            EXPECT_FLOAT_EQ(section[i]->targetPitch, PitchRotationTable[c.pitch[i]]);
            EXPECT_FLOAT_EQ(section[i]->targetYaw, YawRotationTable[c.yaw[i]]);
        }
        scene->Deinit();
    }
}

TEST_F(BridgeTest, ALeverSwallowsHitsWhileItTurns) {
    LoadBridge();
    BridgeLever3AProp* l = lever[2];
    EXPECT_EQ(Shot(l, kProjectileWarpBall), kProjectileAbsorbed);
    EXPECT_EQ(l->position, 1);
    EXPECT_FLOAT_EQ(l->currentAngle, 0.0f);
    EXPECT_FLOAT_EQ(l->targetAngle, kPi);
    // Read after the first hit, which already tilted section 3, so a second tilt would show as a
    // change back.
    const int pitch = section[3]->pitchPosition;
    EXPECT_EQ(Shot(l), kProjectileAbsorbed);
    EXPECT_EQ(section[3]->pitchPosition, pitch) << "no second turn";
    EXPECT_EQ(l->position, 1);
    // The half turn takes a second: 33 frames make 0.99 s, and the 34th completes it.
    Run(l, 33);
    EXPECT_EQ(l->turning, 1);
    l->Update();
    EXPECT_EQ(l->turning, 0);
    EXPECT_EQ(Shot(l, kProjectileGum), kProjectileNotHandled);
}

TEST_F(BridgeTest, ASectionTurnedBothWaysInOneFrameReportsOnceWhenBothArrive) {
    LoadBridge();
    Bridge3AProp* s = section[3]; // (0, 1)
    // The two messages act on different axes, so the second does not undo the first: the section
    // goes from (0, 1) to (1, 0).
    Send(s, kMsgPuzzleStep);
    Send(s, kMsgPuzzleStepBack);
    EXPECT_EQ(s->turning, 1);
    // The pitch (70 degrees) arrives after 13 frames, the yaw (90) after 17: the report then.
    for (int f = 1; f <= 20; f++) {
        s->Update();
        // Both counts fit half a turn a second: 70 degrees need 0.389 s, reached at 0.39 s in
        // frame 13, and 90 degrees need 0.5 s, reached at 0.51 s in frame 17. The exact comparison
        // holds because the pitch ends on the table's value.
        EXPECT_EQ(s->currentPitch == PitchRotationTable[1], f >= 13) << f;
        EXPECT_EQ(s->turning, f < 17 ? 1 : 0) << f;
    }
    EXPECT_FLOAT_EQ(s->currentYaw, YawRotationTable[0]);
    EXPECT_EQ(s->pitchPosition, 1);
    EXPECT_EQ(s->yawPosition, 0);
}

TEST_F(BridgeTest, LeversOneTwoAndFourSolveItOnceWithGreenLightsAndNoSavedState) {
    LoadBridge();
    // The solved pose is pitch 0 and yaw 0 throughout. The tilts of levers 1 and 3 clear sections
    // 0, 1 and 2, which start at pitch 1. Section 1 is swivelled twice, by levers 0 and 1, and so
    // ends at yaw 0 again.
    for (int l : {0, 1, 3}) {
        Shot(lever[l]);
        SettleSections();
    }
    EXPECT_TRUE(bridge->solved);
    for (Bridge3AProp* s : section)
        EXPECT_TRUE(s->IsCorrectRotation());
    for (BridgeLever3AProp* l : lever) {
        EXPECT_EQ(l->solved, 1);
        EXPECT_FALSE(l->red);
    }
    // No more reports: a solved lever turns but moves no section.
    Run(lever[2], 40);
    Shot(lever[2]);
    EXPECT_EQ(lever[2]->turning, 1);
    for (Bridge3AProp* s : section)
        EXPECT_EQ(s->turning, 0);
    // The sections keep bobbing, by the step of the phase each frame.
    OrnVector3 before;
    // The section has no model, so it needs a matrix for the bobbing to show.
    LendMatrix(section[0], 100.0f);
    before = section[0]->matrix->GetTranslation();
    // The phase is advanced by the frame time before its sine is taken, and the result is added to
    // the height the section has now, not to a fixed base height.
    const float phase = section[0]->bobPhase + kWbDt;
    section[0]->Update();
    EXPECT_NEAR(section[0]->matrix->GetTranslation().y, before.y + 0.3f * std::sin(phase), 1e-4f);
    // Nothing is kept: a reset starts over.
    scene->ResetAll();
    EXPECT_FALSE(bridge->solved);
    EXPECT_EQ(section[0]->pitchPosition, 1);
    EXPECT_TRUE(lever[0]->red);
    EXPECT_EQ(lever[0]->solved, 0);
}

TEST_F(BridgeTest, AMissingSectionIsSkippedAndTheBridgeNeverSolves) {
    LoadBridge(2);
    EXPECT_FALSE(bridge->Complete());
    EXPECT_EQ(Shot(lever[2]), kProjectileAbsorbed) << "sections 3 and 4 still tilt";
    EXPECT_EQ(section[3]->pitchPosition, 1);
    // Zero in both is the solved pose, so the sections that exist are right and the bridge still
    // must not count as solved.
    for (Bridge3AProp* s : section)
        if (s) s->SetPositions(0, 0);
    Send(bridge, kMsgPuzzleStep);
    EXPECT_FALSE(bridge->solved);
}

// The jets: four nozzles through one clock (each call adds the frame time), nothing beyond
// 10000 units or without "r_ruv01", twice the size far off.
TEST_F(BridgeTest, JetsFlameFromFourNozzlesOnOneClock) {
    LoadBridge();
    BridgeRuv3AProp* ruv = section[0]->ruv;
    ASSERT_NE(ruv, nullptr);
    // The nozzles sit at x = 10, 20, 30 and 40, so a particle's x divided by 10 tells which nozzle
    // made it.
    HandModel hand({}, {"r_ruv01", "r_ruv02", "r_ruv03", "r_ruv04"},
                   {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
    HandModel bare({}, {"r_ruv02"}, {{20, 0, 0}});
    ruv->model = &hand.model;
    lent.push_back(ruv);
    // A small step, so that the four calls of a single update add up to 0.04 s and the clock can
    // come due partway through the nozzles.
    gUpdateTimeDelta = 0.01f;
    struct Case {
        const char* what;
        Model* model;
        float distanceSq;
        int lod;
        std::vector<int> nozzles; // of the particles made in one frame, by x / 10
        float size;
    } cases[] = {
        {"near", &hand.model, 100.0f, 0, {1, 4}, 1.0f},
        {"far detail", &hand.model, 100.0f, 1, {1, 4}, 2.0f},
        {"beyond 10000", &hand.model, 1.01e8f, 0, {}, 1.0f},
        {"no r_ruv01", &bare.model, 100.0f, 0, {}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flames.made.clear();
        // Starts the clock at zero again, so the cases do not depend on their order.
        ruv->Reset();
        ruv->model = c.model;
        ruv->distanceSquared = c.distanceSq;
        ruv->lodLevel = u16(c.lod);
        ruv->Update();
        std::vector<int> at;
        for (auto& m : flames.made) {
            at.push_back(int(m->p.position.x / 10.0f));
            EXPECT_FLOAT_EQ(m->d.sizeScale, c.size);
            // The flames point down, at a speed between 280 and 480.
            EXPECT_GE(m->d.velocity.y, -480.0f);
            EXPECT_LE(m->d.velocity.y, -280.0f);
        }
        EXPECT_EQ(at, c.nozzles);
        // Where nothing may flame, the clock must not have moved either: the distance and the
        // first nozzle are checked before any time is added. 1.01e8 is the square of about 10050,
        // just over the limit.
        EXPECT_FLOAT_EQ(ruv->flames.clock, c.nozzles.empty() ? 0.0f : 0.04f);
    }
}

} // namespace
