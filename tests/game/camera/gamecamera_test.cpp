// The game camera: its descriptor and the warnings for missing data, its tables, reset and
// restart, placing and easing, the override list and the game's own messages, the zoom input,
// the override queries, and the hero's vehicle and secondary target in the visibility and
// fade rays.
#include <cmath>
#include <cstring>

#include "game/hero/dorvin.h"
#include "game/vehicles/mountable.h"
#include "tests/game/camera/gamecamerafixture.h"

using namespace camtest;

class Model;
class View;

namespace {
// Model::IsVisible answers this while it is not -2.
int gVisibleAnswer = -2;
// The record whose enabled flag the base visibility update notes while it runs.
OrnCollisionInfo* gWatched = nullptr;
std::vector<bool> gWatchedDuringVisible;
} // namespace

extern "C" int __real__ZN5Model9IsVisibleEP4View(Model* model, View* view);
extern "C" int __wrap__ZN5Model9IsVisibleEP4View(Model* model, View* view) {
    if (gVisibleAnswer != -2) return gVisibleAnswer;
    return __real__ZN5Model9IsVisibleEP4View(model, view);
}
extern "C" void __real__ZN9NyxCamera19VisibleTargetUpdateEv(NyxCamera* camera);
extern "C" void __wrap__ZN9NyxCamera19VisibleTargetUpdateEv(NyxCamera* camera) {
    if (gWatched) gWatchedDuringVisible.push_back(gWatched->enabled);
    __real__ZN9NyxCamera19VisibleTargetUpdateEv(camera);
}

namespace {

constexpr float kDt = 1.0f / 60.0f;

// ---- the descriptor ----

// The ini parser's stores come from the fixture's heap.
struct GameCameraDescriptorTest : CameraTest {};

struct Parsed {
    OrnIni ini{};
    std::vector<bool> taken;
    Parsed(GameCameraDescriptor& d, const char* text) {
        ini.ParseData(text, int(strlen(text)), 0);
        for (OrnIniLine* line = ini.GetFirstLine(); line && line->dataCount >= 0;
             line = ini.PeekNextLine(line))
            taken.push_back(d.LoadLine(line));
    }
};

TEST_F(GameCameraDescriptorTest, ReadsItsKeysAndAlwaysHasTheCollisionSphere) {
    GameCameraDescriptor d{};
    d.Init();
    EXPECT_EQ(d.wallSlideMinDistance, 100.0f);
    EXPECT_EQ(d.wallSlideSpeed, 400.0f);
    EXPECT_FLOAT_EQ(d.wallSlideActivateDot, 0.7f);
    EXPECT_EQ(d.secondaryTarget, nullptr);
    Parsed p(d, "bAddToCollisionManager = false\n"
                "minFieldOfView = 0.75\n"
                "maxFieldOfView = 1.25\n"
                "defaultDeltaTime = 0.4\n"
                "deltaStageType = other\n"
                "closestZDelta = 999\n"
                "deltaStageType = default\n"
                "closestZDelta = 250\n"
                "middleYDelta = 66\n"
                "furtherestTargetYOffset = 140\n"
                "secondaryTarget = Beacon\n"
                "unknownKey = 1\n");
    // The other block is not the camera's: its line is not taken, nor the stage key after it.
    EXPECT_EQ(p.taken, (std::vector<bool>{true, true, true, true, false, false, true, true, true,
                                          true, true, false}));
    EXPECT_EQ(d.GetMinFieldOfView(), 0.75f);
    EXPECT_EQ(d.GetMaxFieldOfView(), 1.25f);
    EXPECT_FLOAT_EQ(d.GetDefaultDeltaTime(), 0.4f);
    EXPECT_EQ(d.defaultStages.closestZDelta, 250.0f);
    EXPECT_EQ(d.defaultStages.middleYDelta, 66.0f);
    EXPECT_EQ(d.defaultStages.furtherestTargetYOffset, 140.0f);
    ASSERT_NE(d.secondaryTarget, nullptr);
    EXPECT_STREQ(d.secondaryTarget, "Beacon");
    EXPECT_FALSE(d.bAddToCollisionManager);
    testing::internal::CaptureStdout();
    d.LoadDone();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(d.bAddToCollisionManager);
}

TEST_F(GameCameraDescriptorTest, MissingStagesOrFieldOfViewLimitsWarnOnceEach) {
    struct Case {
        const char* text;
        int stageWarnings, fovWarnings;
    } cases[] = {
        {"deltaStageType = default\nmiddleZDelta = 333\nminFieldOfView = 0.8\n", 0, 0},
        {"maxFieldOfView = 1.0\n", 1, 0},
        {"deltaStageType = default\nclosestYDelta = 30\n", 0, 1},
        {"defaultDeltaTime = 0.5\n", 1, 1},
    };
    auto count = [](const std::string& text, const char* what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    };
    for (const Case& c : cases) {
        GameCameraDescriptor d{};
        d.Init();
        Parsed p(d, c.text);
        testing::internal::CaptureStdout();
        d.LoadDone();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(count(out, "delta stage block"), c.stageWarnings) << c.text;
        EXPECT_EQ(count(out, "field of view is 0"), c.fovWarnings) << c.text;
    }
}

// ---- the tables ----

TEST_F(GameCameraTest, TheStateAndStorageTables) {
    struct Row {
        const char* name;
        unsigned flags, userFlags;
        int push, pop;
        bool enter, exit, update;
    } rows[] = {
        {"State_Chase", 0x2e, 0x1bf, 188, -1, true, false, true},
        {"State_Override", 0x2e, 0x1bf, 97, 98, true, true, true},
        {"State_LockedChase", 0x2e, 0x1bf, 99, 100, true, true, true},
        {"State_Locked", 0x2e, 0x103, 101, 102, true, true, true},
        {"State_Fixed", 0x2e, 0x1bf, 103, 104, true, true, true},
        {"State_BossCam", 0x2e, 0x1bf, 105, 106, true, true, true},
        {"State_GamePoints", 0x10, 0, 189, 191, false, true, true},
        {"State_DebugCamera", 0x11, 0x42, 192, 193, true, true, true},
    };
    const NyxCameraStateDescriptor* t = GameCamera::stateDescriptors;
    for (int i = 0; i < GameCamera::kNumStates; i++) {
        const Row& r = rows[i];
        EXPECT_STREQ(t[i].name, r.name);
        EXPECT_EQ(t[i].id, i) << r.name;
        EXPECT_EQ(t[i].flags, r.flags) << r.name;
        EXPECT_EQ(t[i].userFlags, r.userFlags) << r.name;
        EXPECT_EQ(t[i].pushMessageId, r.push) << r.name;
        EXPECT_EQ(t[i].popMessageId, r.pop) << r.name;
        EXPECT_EQ(t[i].Enter != nullptr, r.enter) << r.name;
        EXPECT_EQ(t[i].Exit != nullptr, r.exit) << r.name;
        EXPECT_EQ(t[i].Update != nullptr, r.update) << r.name;
        EXPECT_EQ(t[i].pPossibleChanges, GameCamera::possibleStateChanges) << r.name;
    }
    EXPECT_TRUE(t[6].Update == &NyxCamera::GamePointsUpdate);
    EXPECT_TRUE(t[6].Exit == &NyxCamera::GamePointsExit);
    EXPECT_TRUE(t[7].Enter == &NyxCamera::DebugCameraEnter);
    EXPECT_TRUE(t[7].Exit == &NyxCamera::DebugCameraExit);
    EXPECT_TRUE(t[7].Update == &NyxCamera::DebugCameraUpdate);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(GameCamera::possibleStateChanges[i], i);
    const NyxMessageStorageDescriptor* s = GameCamera::messageStorageDescriptors;
    EXPECT_STREQ(s[0].name, "GamePointsMessage");
    EXPECT_EQ(s[0].size, 44);
    EXPECT_EQ(s[0].id, 190);
    EXPECT_STREQ(s[1].name, "Message_UpdateOverrideData");
    EXPECT_EQ(s[1].size, 256);
    EXPECT_EQ(s[1].id, 93);
    EXPECT_STREQ(s[2].name, "Message_ReleaseCamera");
    EXPECT_EQ(s[2].size, 4);
    EXPECT_EQ(s[2].id, 108);
    EXPECT_EQ(s[3].name, nullptr);
    EXPECT_EQ(s[3].id, 0);
}

// Rows 1 to 5 have no operations yet, but their ids push and pop them over the chase.
TEST_F(GameCameraTest, TheIdsOfRowsOneToFivePushAndPopThem) {
    const struct {
        int push, pop;
        const char* name;
    } rows[] = {{97, 98, "State_Override"},
                {99, 100, "State_LockedChase"},
                {101, 102, "State_Locked"},
                {103, 104, "State_Fixed"},
                {105, 106, "State_BossCam"}};
    for (const auto& r : rows) {
        SwitchTo(r.push);
        EXPECT_EQ(Top(), r.name);
        SwitchTo(r.pop);
        EXPECT_EQ(Top(), "State_Chase") << r.name;
    }
}

// ---- reset and restart ----

TEST_F(GameCameraTest, ResetTakesTheDefaultTimeAndItsFieldOfView) {
    game->pDelta->SetTime(0.1f, true);
    gameDesc.fieldOfView = 0.3f;
    gameDesc.bAddToCollisionManager = false;
    game->chaseRamp = 9.0f;
    game->bPlayerControls = false;
    CameraOverride volume{};
    game->overrideList[0] = &volume;
    game->splineParam = 0.5f;
    game->ResetCamera();
    EXPECT_FLOAT_EQ(game->GetDeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(gameDesc.fieldOfView, 0.9f); // 0.8 + (1.0 - 0.8) x 0.5
    EXPECT_EQ(game->chaseRamp, 1.0f);
    EXPECT_TRUE(game->bPlayerControls);
    EXPECT_TRUE(gameDesc.bAddToCollisionManager);
    EXPECT_EQ(game->overrideList[0], nullptr);
    EXPECT_EQ(game->splineParam, -1.0f);
    EXPECT_EQ(Top(), "State_Chase");
    // The eye stands on the stage curve at the default time (distance, height, look-at
    // height), straight behind the character.
    const OrnVector3 stage = game->pDelta->CurrentAt(0.5f);
    ExpectNear(game->GetTargetPos(), OrnVector3(0, stage.z, 0), 1e-3f, "look-at");
    ExpectNear(game->GetSourcePos(), OrnVector3(0, stage.z + stage.y, stage.x), 1e-3f, "eye");
}

// Where the camera sphere fits the restart jumps there; where it does not it eases from where
// it is at speed 4 (k = 0.5 x 4 / 60 = 1/30 for the time and the eye, 2/15 for the field of
// view). Both drop a custom view.
TEST_F(GameCameraTest, RestartPopsAtASafePointAndEasesAtAnUnsafeOne) {
    coltest::MeshBuilder b;
    b.Floor(-2000, -2000, 2000, 2000, -500);
    b.Floor(900, 900, 1100, 1100, 1000); // a slab round the unsafe point
    b.Save("world_allb");
    OrnCollisionManager manager;
    char* names[] = {const_cast<char*>("world")};
    manager.Init(names, -1, 16, nullptr, 1);
    OrnCollision_AddManager(&manager);
    struct Case {
        OrnVector3 at;
        bool safe;
    } cases[] = {{OrnVector3(100, 200, 300), true}, {OrnVector3(1000, 1010, 1000), false}};
    for (const Case& c : cases) {
        game->ResetCamera();
        const OrnVector3 eye = game->GetSourcePos(), look = game->GetTargetPos();
        game->pDelta->SetTime(0.1f, true);
        const OrnVector3 goal = game->GetUpdatedTarget(); // at the time before the restart
        gameDesc.fieldOfView = 0.5f;
        game->chaseRamp = 5.0f;
        game->splineParam = 0.3f;
        SetCustomCameraMatrixMessage custom;
        game->Message(&custom);
        game->Restart(c.at);
        EXPECT_FALSE(game->bUseCustomMatrix);
        EXPECT_EQ(game->chaseRamp, 1.0f);
        EXPECT_EQ(game->splineParam, -1.0f);
        if (c.safe) {
            ExpectNear(game->GetTargetPos(), goal, 0, "look-at");
            ExpectNear(game->GetSourcePos(), c.at, 0, "eye");
            ExpectNear(game->pCollisionObject->position, c.at, 1e-3f, "sphere");
            EXPECT_FLOAT_EQ(game->GetDeltaTime(), 0.5f);
            EXPECT_FLOAT_EQ(gameDesc.fieldOfView, 0.9f);
        } else {
            const float slow = (29.0f / 30.0f) * (29.0f / 30.0f);
            ExpectNear(game->GetSourcePos(), c.at + (eye - c.at) * slow, 1e-2f, "eye");
            ExpectNear(game->GetTargetPos(), goal + (look - goal) * slow, 1e-3f, "look-at");
            EXPECT_NEAR(game->GetDeltaTime(), 0.5f - 0.4f * slow, 1e-5f);
            EXPECT_NEAR(gameDesc.fieldOfView, 0.9f - 0.4f * (13.0f / 15.0f) * (13.0f / 15.0f),
                        1e-5f);
        }
    }
    manager.Deinit();
}

// ---- placing and easing ----

TEST_F(GameCameraTest, PopPlacesTheCameraAtOnce) {
    const OrnVector3 source(40, 300, -700), target(10, 90, -20);
    game->PopGameCamera(0.25f, 0.7f, source, target);
    EXPECT_EQ(gameDesc.fieldOfView, 0.7f);
    EXPECT_EQ(game->GetDeltaTime(), 0.25f);
    ExpectNear(game->GetSourcePos(), source, 0, "eye");
    ExpectNear(game->GetTargetPos(), target, 0, "look-at");
    ExpectNear(game->pCollisionObject->position, source, 1e-3f, "sphere");
}

// From field of view 0.9, time 0.5 and the reset points toward field of view 1.3, time 0.1,
// the eye 30 along x and the look-at point 60 higher; each gap shrinks by (1 - k)^2.
TEST_F(GameCameraTest, SmoothEasesEachValueWithItsOwnFactor) {
    struct Case {
        float speed;
        bool fast;
        float fovK, timeK, targetK, sourceK;
    } cases[] = {
        {2.0f, false, 1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f},
        {2.0f, true, 1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 6.0f, 1.0f / 60.0f},
        {12.0f, true, 1.0f, 0.1f, 1.0f, 0.1f}, // 1.2 and 1.0 clamped to 1
        {12.0f, false, 1.0f, 0.1f, 0.1f, 0.1f},
    };
    auto left = [](float k) { return (1.0f - k) * (1.0f - k); };
    for (const Case& c : cases) {
        game->ResetCamera();
        const OrnVector3 eye = game->GetSourcePos(), look = game->GetTargetPos();
        game->SmoothGameCamera(0.1f, 1.3f, eye + OrnVector3(30, 0, 0), look + OrnVector3(0, 60, 0),
                               c.speed, c.fast);
        EXPECT_NEAR(gameDesc.fieldOfView, 1.3f - 0.4f * left(c.fovK), 1e-5f) << c.speed;
        EXPECT_NEAR(game->GetDeltaTime(), 0.1f + 0.4f * left(c.timeK), 1e-5f) << c.speed;
        ExpectNear(game->GetTargetPos(), look + OrnVector3(0, 60.0f * (1 - left(c.targetK)), 0),
                   1e-3f, "look-at");
        ExpectNear(game->GetSourcePos(), eye + OrnVector3(30.0f * (1 - left(c.sourceK)), 0, 0),
                   1e-3f, "eye");
    }
}

// Message 107 keeps both props and pushes the boss camera, which restart, placing and easing
// then leave alone.
TEST_F(GameCameraTest, TheBossCameraKeepsItsPropsAndIsNotMovedByPlacements) {
    // The boss camera reads both props' positions every frame.
    Matrix heroAt = Matrix::identity, bossAt = Matrix::identity;
    bossAt.SetTranslation(OrnVector3(0, 0, -600));
    OrnProp hero{}, boss{};
    hero.matrix = &heroAt;
    boss.matrix = &bossAt;
    Message_BossCamEnter enter{};
    enter.id = kMsgCameraBossCamEnter;
    enter.pHero = &hero;
    enter.pBoss = &boss;
    game->Message(&enter);
    EXPECT_EQ(game->pBossHero, &hero);
    EXPECT_EQ(game->pBoss, &boss);
    EXPECT_TRUE(game->pStateChangeRequest->IsRequestAlreadyStored(kMsgCameraPushBossCam));
    game->UpdateCamera();
    ASSERT_EQ(Top(), "State_BossCam");
    const OrnVector3 eye = game->GetSourcePos(), look = game->GetTargetPos();
    const float fov = gameDesc.fieldOfView, time = game->GetDeltaTime();
    game->PopGameCamera(0.9f, 0.2f, OrnVector3(1, 2, 3), OrnVector3(4, 5, 6));
    game->SmoothGameCamera(0.9f, 0.2f, OrnVector3(1, 2, 3), OrnVector3(4, 5, 6), 60.0f, true);
    game->Restart(OrnVector3(7, 8, 9));
    ExpectNear(game->GetSourcePos(), eye, 0, "eye");
    ExpectNear(game->GetTargetPos(), look, 0, "look-at");
    EXPECT_EQ(gameDesc.fieldOfView, fov);
    EXPECT_EQ(game->GetDeltaTime(), time);
}

// ---- the override list ----

int Queued(GameCamera* camera, int id) {
    int n = 0;
    for (int i = 0; i < camera->pStateChangeRequest->Count(); i++)
        n += camera->pStateChangeRequest->GetRequest(i) == id;
    return n;
}

TEST_F(GameCameraTest, TheOverrideListKeepsTheNewestFour) {
    CameraOverride v[5]{};
    CameraOverride* const a = &v[0];
    CameraOverride* const b = &v[1];
    CameraOverride* const c = &v[2];
    CameraOverride* const d = &v[3];
    CameraOverride* const e = &v[4];
    struct Step {
        bool push;
        CameraOverride* volume;
        bool frameBefore; // a camera frame runs first (the queued push takes effect)
        std::vector<CameraOverride*> list;
        int queued97;
    } steps[] = {
        {true, a, false, {a, nullptr, nullptr, nullptr}, 1},
        {true, b, false, {b, a, nullptr, nullptr}, 1}, // already queued: no second 97
        {true, c, true, {c, b, a, nullptr}, 0},        // on top: none
        {true, d, false, {d, c, b, a}, 0},
        {true, e, false, {e, d, c, b}, 0},  // a falls off
        {false, a, false, {e, d, c, b}, 0}, // not listed: only the ramp restarts
        {false, c, false, {e, d, b, nullptr}, 0},
        {true, d, false, {d, e, d, b}, 0},        // the same volume twice
        {false, d, false, {e, d, b, nullptr}, 0}, // the first of the two leaves
    };
    int stepNo = 0;
    for (const Step& s : steps) {
        stepNo++;
        if (s.frameBefore) game->UpdateCamera();
        SetCustomCameraMatrixMessage custom;
        game->Message(&custom);
        game->chaseRamp = 7.0f;
        if (s.push) {
            Message_PushOverride m{};
            m.id = kMsgCameraPushOverride;
            m.pOverride = s.volume;
            game->Message(&m);
            EXPECT_FALSE(game->bUseCustomMatrix) << "step " << stepNo;
            EXPECT_EQ(game->chaseRamp, 7.0f) << "step " << stepNo;
        } else {
            Message_PopOverride m{};
            m.id = kMsgCameraPopOverride;
            m.pOverride = s.volume;
            game->Message(&m);
            EXPECT_EQ(game->chaseRamp, 1.0f) << "step " << stepNo;
        }
        EXPECT_EQ(std::vector<CameraOverride*>(game->overrideList, game->overrideList + 4), s.list)
            << "step " << stepNo;
        EXPECT_EQ(Queued(game, kMsgCameraPushOverrideState), s.queued97) << "step " << stepNo;
    }
    EXPECT_EQ(Top(), "State_Override");
}

TEST_F(GameCameraTest, AVolumeGoesBeforeTheFirstOfNoHigherPriority) {
    CameraOverride high[4]{}, low{}, equal{};
    for (CameraOverride& h : high)
        h.priority = 2;
    low.priority = 1;
    equal.priority = 2;
    auto push = [&](CameraOverride* volume) {
        Message_PushOverride m{};
        m.id = kMsgCameraPushOverride;
        m.pOverride = volume;
        game->Message(&m);
    };
    push(&high[0]);
    push(&low);
    push(&equal);
    EXPECT_EQ(game->overrideList[0], &equal);
    EXPECT_EQ(game->overrideList[1], &high[0]);
    EXPECT_EQ(game->overrideList[2], &low);
    for (CameraOverride*& entry : game->overrideList)
        entry = nullptr;
    for (CameraOverride& h : high)
        push(&h);
    push(&low); // a full list of higher priority drops it
    EXPECT_EQ(std::vector<CameraOverride*>(game->overrideList, game->overrideList + 4),
              (std::vector<CameraOverride*>{&high[3], &high[2], &high[1], &high[0]}));
}

// A push without a volume changes nothing, on an empty list and on a full one: no entry, no
// state push, the custom matrix kept.
TEST_F(GameCameraTest, APushWithoutAVolumeIsIgnored) {
    CameraOverride v[4]{};
    for (int listed : {0, 1, 4}) {
        for (CameraOverride*& entry : game->overrideList)
            entry = nullptr;
        for (int i = 0; i < listed; i++)
            game->overrideList[i] = &v[i];
        const std::vector<CameraOverride*> before(game->overrideList, game->overrideList + 4);
        const int queued = Queued(game, kMsgCameraPushOverrideState);
        SetCustomCameraMatrixMessage custom;
        game->Message(&custom);
        Message_PushOverride m{};
        m.id = kMsgCameraPushOverride;
        m.pOverride = nullptr;
        game->Message(&m);
        EXPECT_EQ(std::vector<CameraOverride*>(game->overrideList, game->overrideList + 4), before)
            << listed;
        EXPECT_EQ(Queued(game, kMsgCameraPushOverrideState), queued) << listed;
        EXPECT_TRUE(game->bUseCustomMatrix) << listed;
    }
}

TEST_F(GameCameraTest, OverrideDataIsStoredAndOtherIdsQueued) {
    Message_UpdateOverrideData data;
    data.type = 6;
    data.time = 2.5f;
    game->Message(&data);
    OrnMessage* stored = game->pMessageStorage->GetMessage(kMsgCameraUpdateOverrideData);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &data);
    EXPECT_EQ(static_cast<Message_UpdateOverrideData*>(stored)->type, 6);
    EXPECT_EQ(static_cast<Message_UpdateOverrideData*>(stored)->time, 2.5f);
    SendGame(kMsgCameraRequestOverrideData);
    SendGame(kMsgCameraRelease);
    SendGame(92);
    EXPECT_EQ(game->pStateChangeRequest->Count(), 0);
    for (int id = 97; id <= 104; id++)
        SendGame(id);
    EXPECT_EQ(game->pStateChangeRequest->Count(), 8);
    EXPECT_EQ(game->pStateChangeRequest->GetRequest(7), 104);
}

// The camera's own messages reach it before Init too; with no store and no queue yet they are
// ignored, as the base camera ignores its own.
TEST_F(GameCameraTest, MessagesBeforeInitAreIgnored) {
    GameCamera* fresh = ORN_NEW GameCamera();
    fresh->descriptor = &gameDesc;
    CameraOverride volume{};
    Message_UpdateOverrideData data;
    fresh->Message(&data);
    Message_PushOverride push{};
    push.id = kMsgCameraPushOverride;
    push.pOverride = &volume;
    fresh->Message(&push);
    Message_PopOverride pop{};
    pop.id = kMsgCameraPopOverride;
    pop.pOverride = &volume;
    fresh->Message(&pop);
    Message_BossCamEnter boss{};
    boss.id = kMsgCameraBossCamEnter;
    boss.pHero = &volume;
    fresh->Message(&boss);
    for (int id = 96; id <= 106; id++) {
        OrnMessage bare{id};
        fresh->Message(&bare);
    }
    EXPECT_EQ(fresh->overrideList[0], nullptr);
    EXPECT_EQ(fresh->pBossHero, nullptr);
    fresh->Deinit();
    Orn_Delete(fresh);
}

// ---- the zoom input and the override queries ----

TEST_F(GameCameraTest, TheZoomInputIsTheSticksMostlyVerticalPushNegated) {
    struct Case {
        float x, y;
        const char* state; // null: the chase
        int overrideType;
        float zoom;
    } cases[] = {
        {0.5f, 0.5f, nullptr, 0, 0.0f},    // equal diagonal: turn only
        {-0.5f, 0.5f, nullptr, 0, 0.0f},   //
        {0.2f, 0.6f, nullptr, 0, -0.6f},   // mostly vertical
        {-0.3f, -0.9f, nullptr, 0, 0.9f},  //
        {0.6f, 0.2f, nullptr, 0, 0.0f},    // mostly horizontal
        {0.0f, 0.0f, nullptr, 0, 0.0f},    //
        {0.2f, 0.6f, "override", 5, 0.0f}, // a timed locked override holds the zoom
        {0.2f, 0.6f, "override", 4, -0.6f}, {0.2f, 0.6f, "locked", 5, -0.6f},
    };
    for (const Case& c : cases) {
        game->ResetCamera();
        if (c.state) SwitchTo(std::strcmp(c.state, "override") == 0 ? 97 : 101);
        game->overrideType = c.overrideType;
        input.subStickX = c.x;
        input.subStickY = c.y;
        EXPECT_FLOAT_EQ(game->GetDeltaJoyY(), c.zoom) << c.x << " " << c.y << " " << c.state;
    }
}

TEST_F(GameCameraTest, LockedAndMazeOverridesByTheStateOnTop) {
    struct Case {
        int push; // 0: the chase
        int overrideType;
        bool locked, maze;
    } cases[] = {{0, 8, false, false},  {97, 0, true, false},   {97, 5, false, false},
                 {97, 8, true, true},   {101, 8, false, false}, {99, 8, false, false},
                 {105, 3, false, false}};
    for (const Case& c : cases) {
        game->ResetCamera();
        if (c.push) SwitchTo(c.push);
        game->overrideType = c.overrideType;
        EXPECT_EQ(game->IsLockedOverrideActive(), c.locked) << c.push << " " << c.overrideType;
        EXPECT_EQ(game->IsMazeOverrideActive(), c.maze) << c.push << " " << c.overrideType;
    }
}

// ---- the hero's bubble, his vehicle and the secondary target ----

struct FadingProp : OrnProp {
    int fades = 0;
    void Message(OrnMessage* m) override { fades += m->id == kMsgCameraInTheWay; }
};

struct HeroOnTheCamera : GameCameraTest {
    Dorvin* hero = nullptr;
    Mountable mount{};
    Dorvin* savedHero = nullptr;

    void SetUp() override {
        GameCameraTest::SetUp();
        savedHero = gb.hero;
        hero = ORN_NEW Dorvin();
        hero->ride.mount = nullptr;
        gb.hero = hero;
        mount.collisionInfo = {0, true, nullptr, nullptr};
    }
    void TearDown() override {
        gb.hero = savedHero;
        Orn_Delete(hero);
        gVisibleAnswer = -2;
        gWatched = nullptr;
        gWatchedDuringVisible.clear();
        GameCameraTest::TearDown();
    }
};

TEST_F(HeroOnTheCamera, WallSlidePausesWhileTheHeroRollsInABubble) {
    for (int state : {int(kDorvinBubbleRoll), 1, 3}) {
        hero->fsm.currentState = state;
        EXPECT_EQ(game->WallSlideTempDisable(), state == kDorvinBubbleRoll) << state;
    }
    gb.hero = nullptr;
    EXPECT_FALSE(game->WallSlideTempDisable());
}

TEST_F(HeroOnTheCamera, TheVehiclesRecordIsOffDuringTheVisibilityUpdateOnly) {
    gWatched = &mount.collisionInfo;
    game->VisibleTargetUpdate(); // on foot
    hero->ride.mount = &mount;
    game->VisibleTargetUpdate();
    mount.collisionInfo.enabled = false; // a record already off stays off
    game->VisibleTargetUpdate();
    EXPECT_EQ(gWatchedDuringVisible, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(mount.collisionInfo.enabled);
    mount.collisionInfo.enabled = true;
    game->VisibleTargetUpdate();
    EXPECT_TRUE(mount.collisionInfo.enabled);
}

// Between the eye (z 600) and the secondary target (z 0) stand the hero's vehicle (z 500) and
// three props (z 400 fading, 300 not fading, 200 fading). The vehicle is passed, the first two
// rays stop at the first two props and only the fading one is told; every record is back on
// afterwards.
TEST_F(HeroOnTheCamera, TheSecondaryTargetsRaysFadeAtMostTwoProps) {
    // The camera's own fade walk runs on a line clear of the props, so that only the
    // secondary target's rays reach them.
    const OrnVector3 kClearFrom(900, 100, 600), kClearTo(900, 100, 0);
    coltest::MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, -50);
    b.Floor(-10, -10, 10, 10, 500);
    b.Save("world_allb");
    OrnCollisionManager manager;
    char* names[] = {const_cast<char*>("world")};
    manager.Init(names, -1, 16, nullptr, 1);
    OrnCollision_AddManager(&manager);
    gameDesc.fadeMaterialID = 0x10;
    hero->ride.mount = &mount;
    FadingProp props[3];
    OrnCollisionInfo infos[3];
    OrnVector3 at[4] = {OrnVector3(0, 100, 500), OrnVector3(0, 100, 400), OrnVector3(0, 100, 300),
                        OrnVector3(0, 100, 200)};
    const u32 flags[3] = {0x10, 0x1, 0x10};
    const OrnVector4 white(1, 1, 1, 1);
    manager.AddSphere(&at[0], 20, 0, white, ORN_COLLISION_STATIC, &mount.collisionInfo, 0x10);
    for (int i = 0; i < 3; i++) {
        infos[i] = {0, true, &props[i], nullptr};
        manager.AddSphere(&at[i + 1], 20, 0, white, ORN_COLLISION_STATIC, &infos[i], flags[i]);
    }
    Matrix beaconMatrix = Matrix::identity;
    beaconMatrix.SetTranslation(OrnVector3(0, 100, 0));
    OrnProp beacon;
    beacon.matrix = &beaconMatrix;
    beacon.model = reinterpret_cast<Model*>(&beaconMatrix); // only asked whether it is visible
    game->pSecondaryTarget = &beacon;
    game->pSource->pos = OrnVector3(0, 100, 600);
    struct Case {
        int visible;
        bool fadeFlag;
        int fades[3];
    } cases[] = {
        {1, true, {1, 0, 0}}, {-1, true, {1, 0, 0}}, {0, true, {0, 0, 0}}, {1, false, {0, 0, 0}}};
    for (const Case& c : cases) {
        for (FadingProp& p : props)
            p.fades = 0;
        gVisibleAnswer = c.visible;
        game->userStateFlags = c.fadeFlag ? 0x1bf : 0x1bf & ~NyxCamera::FadeOutProps;
        EXPECT_FALSE(game->FadeOutPropsUpdate(kClearFrom, kClearTo));
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(props[i].fades, c.fades[i]) << c.visible << " prop " << i;
            EXPECT_TRUE(infos[i].enabled);
        }
        EXPECT_TRUE(mount.collisionInfo.enabled);
    }
    // With the first prop's record already off, the second ray passes the prop that does not
    // fade and reaches the third; the record stays off.
    infos[0].enabled = false;
    gVisibleAnswer = 1;
    game->userStateFlags = 0x1bf;
    game->FadeOutPropsUpdate(kClearFrom, kClearTo);
    EXPECT_EQ(props[0].fades, 0);
    EXPECT_EQ(props[1].fades, 0);
    EXPECT_EQ(props[2].fades, 1);
    EXPECT_FALSE(infos[0].enabled);
    EXPECT_TRUE(infos[1].enabled && infos[2].enabled);
    // No secondary target: nothing is told.
    game->pSecondaryTarget = nullptr;
    props[2].fades = 0;
    game->FadeOutPropsUpdate(kClearFrom, kClearTo);
    EXPECT_EQ(props[2].fades, 0);
    manager.Deinit();
}

} // namespace
