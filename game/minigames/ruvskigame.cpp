/*
 * Runs a ride as a small state machine driven by messages. Message places the ski, the hero and
 * the camera on set-up, starts the ride on play and calls EndRide when the result has been shown.
 * In between, StatePlayUpdate polls the goalReached flag, which the goal messages set and clear,
 * and now and then calls DropBall. Resolve has to find the props before any of this can work,
 * because direction, start and goal all come from the resolved pointers. The two instances work on
 * the same ski and companion, while each creates its own balls.
 */
#include "game/minigames/ruvskigame.h"

#include <string>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/hero.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"
#include "game/triggers/triggerprop.h"
#include "game/vehicles/ruskoruvski.h"
#include "game/vehicles/watercannonball.h"

// Shared by both instances: GetData returns its address whichever direction is being ridden.
MiniGameHudData5ARuvSki ruvSkiHudData;

namespace {

using Rule = void (MiniGameProp::*)();
// Casts a handler of the derived class to the base member type the table holds. Such a pointer may
// only be called on an object that really is of the derived class, so the table must stay with its
// own fsm.
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// Rows are indexed by MiniGame5ARuvSkiState, so the order here must follow that enum. The idle row
// is empty: nothing of the ride runs until a message changes the state.
const ImmediateFSM<MiniGameProp>::State MiniGame5ARuvSkiStateTable[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, R(&MiniGame5ARuvSki::StateCountDownUpdate), nullptr},
    {nullptr, nullptr, R(&MiniGame5ARuvSki::StatePlayUpdate), nullptr},
};

const char* const kBallType = "WaterCannonBall";
// Index 0 is the first end and index 1 the second, here and in kEndNames. Message and EndRide
// choose ends by these indices, so both tables must keep the same order.
const char* const kSpawnNames[kRuvSkiEnds] = {"spawnTrigger01", "spawnTrigger02"};
const char* const kEndNames[kRuvSkiEnds] = {"triggerminigameend01", "triggerminigameend02"};
const int kSoundSetUp = 222;
const int kMsgGoalIn = 128;  // "EnterTriggerArea01" of the far end
const int kMsgGoalOut = 129; // "ExitTriggerArea01"
const int kDropChance = 30;  // one update in 30 drops a ball
const float kCameraBehind = 400.0f;
const float kCameraAbove = 300.0f;
const float kDropAbove = 1000.0f;

} // namespace

void MiniGameHudData5ARuvSki::Init() {
    MiniGameHudData::Init();
}

void MiniGame5ARuvSki::Init() {
    MiniGameProp::Init();
    type = kMiniGameRuvSki;
    companion = nullptr;
    ruvSki = nullptr;
    forwardGame = reverseGame = nullptr;
    for (int i = 0; i < kRuvSkiEnds; i++)
        spawnTrigger[i] = endTrigger[i] = nullptr;
    for (WaterCannonBall*& b : balls)
        b = nullptr;
    goalReached = false;
    ruvSkiHudData.Init();
    fsm.Init(MiniGame5ARuvSkiStateTable, kRuvSkiGameIdle, this);
}

bool MiniGame5ARuvSki::LoadLine(OrnIniLine* line) {
    return MiniGameProp::LoadLine(line);
}

// Creates the balls once, as a fixed pool that DropBall reuses. An entry that could not be created
// stays null and DropBall passes over it, so the ride still works with fewer balls or none.
void MiniGame5ARuvSki::LoadDone() {
    MiniGameProp::LoadDone();
    OrnSceneManager* scene = gb.sceneManager;
    bool missing = false;
    for (WaterCannonBall*& b : balls) {
        b = OrnPropCreation_AsBuilt<WaterCannonBall>(scene ? scene->CreateProp(kBallType)
                                                           : nullptr);
        missing = missing || !b;
    }
    if (missing) OSReport("Warning: MiniGame5ARuvSki: no %s type; fewer balls drop\n", kBallType);
}

void MiniGame5ARuvSki::Deinit() {
    MiniGameProp::Deinit();
}

// Lookups come first, since Restart sends messages to the companion and the ski, and Reversed
// compares this object with reverseGame. The spawn triggers are not among the required props: they
// serve only the warp after a win, which is skipped without them.
void MiniGame5ARuvSki::Resolve() {
    MiniGameProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    companion = scene ? scene->FindProp("Rusko") : nullptr;
    ruvSki = OrnPropCreation_AsBuilt<RuskoRuvSki>(scene ? scene->FindProp("RuskoRuvSki") : nullptr);
    for (int i = 0; i < kRuvSkiEnds; i++) {
        spawnTrigger[i] = OrnPropCreation_AsBuilt<TriggerProp>(
            OrnSceneManager::PropResolver_Resolve(kSpawnNames[i]));
        endTrigger[i] = OrnPropCreation_AsBuilt<TriggerProp>(
            OrnSceneManager::PropResolver_Resolve(kEndNames[i]));
    }
    forwardGame = OrnPropCreation_AsBuilt<MiniGame5ARuvSki>(
        OrnSceneManager::PropResolver_Resolve("minigame"));
    reverseGame = OrnPropCreation_AsBuilt<MiniGame5ARuvSki>(
        OrnSceneManager::PropResolver_Resolve("minigame2"));
    // Init gave both instances kMiniGameRuvSki; the reverse one can be told apart only now that
    // reverseGame is resolved.
    if (Reversed()) type = kMiniGameRuvSki2;
    Restart();
    ArmStartZoneIfUpgradeOwned();
    // Without the companion, the ski or the end it starts from and the one it rides to, the
    // ride cannot be set up: the start zone stays off.
    std::string missing;
    const struct {
        const void* prop;
        const char* name;
    } required[] = {{companion, "Rusko"},
                    {ruvSki, "RuskoRuvSki"},
                    {endTrigger[0], kEndNames[0]},
                    {endTrigger[1], kEndNames[1]}};
    for (const auto& r : required)
        if (!r.prop) missing += std::string(missing.empty() ? "" : ", ") + r.name;
    if (!missing.empty()) {
        OSReport("Warning: MiniGame5ARuvSki: the level lacks %s; the ride's start zone stays "
                 "off\n",
                 missing.c_str());
        // Done after Restart and the arming call, so that neither can turn the zone back on behind
        // this check.
        trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
    }
}

// Returns to the waiting scene: companion active, ski inactive, no goal reached, idle state.
void MiniGame5ARuvSki::Restart() {
    MiniGameProp::Restart();
    Tools_SendMessage(companion, kMsgActivate);
    Tools_SendMessage(ruvSki, kMsgDeactivate);
    goalReached = false;
    fsm.SetState(this, kRuvSkiGameIdle);
    Trace();
}

void MiniGame5ARuvSki::Update() {
    MiniGameProp::Update();
}

void MiniGame5ARuvSki::Draw() {
    MiniGameProp::Draw();
}

MiniGameHudData* MiniGame5ARuvSki::GetData() {
    return &ruvSkiHudData;
}

// ---- messages ----

void MiniGame5ARuvSki::EndRide(int id) {
    // The companion is kept as a plain OrnProp for messages; only the call to Restart needs it as
    // a Rusko.
    Rusko* rusko = OrnPropCreation_AsBuilt<Rusko>(companion);
    if (id == kMsgMiniGameWinEnded) {
        // The end just reached: set-up starts the forward ride at index 1 and heads for 0, and the
        // reverse ride does the opposite. A forward win therefore puts the hero at
        // spawnTrigger[0].
        const int end = Reversed() ? 1 : 0;
        // Read before the ski is reset below, so the hero keeps the heading he arrived with.
        const float yaw = ruvSki ? ruvSki->movement.rot.y : 0.0f;
        if (spawnTrigger[end]) Hero_Warp(MiniGame_PropPosition(spawnTrigger[end]), yaw);
        if (rusko) rusko->Restart();
        Tools_SendMessage(ruvSki, kMsgMountStop);
        Tools_SendMessage(ruvSki, kMsgDeactivate);
        if (ruvSki) ruvSki->Reset();
        Tools_SendMessage(dorvin, kMsgLeaveMountable);
        Tools_SendMessage(companion, kMsgActivate);
    } else {
        // After a loss or a quit the hero goes back through Hero_Restart instead of being warped
        // to the far side.
        Tools_SendMessage(dorvin, kMsgLeaveMountable);
        Tools_SendMessage(companion, kMsgActivate);
        Tools_SendMessage(ruvSki, kMsgMountStop);
        Tools_SendMessage(ruvSki, kMsgDeactivate);
        if (ruvSki) ruvSki->Reset();
        Hero_Restart();
    }
    // Common to every ending. The camera pop matches the locked chase pushed at set-up, so the two
    // must stay paired, and the level music replaces the minigame's.
    ArmStartZone();
    fsm.SetState(this, kRuvSkiGameIdle);
    Tools_SendMessage(gb.camera, kMsgCameraPopLockedChase);
    NyxSound_PlayMusic(kNyxMusicLevel, 0.0f, 0.0f, -1);
}

void MiniGame5ARuvSki::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    switch (message->id) {
    case kMsgMiniGameBegin:
        // Both directions are marked, so a ride begun one way also counts as played for the other.
        // The plain assignment covers this instance even if neither name was resolved.
        if (forwardGame) forwardGame->playedBefore = true;
        if (reverseGame) reverseGame->playedBefore = true;
        playedBefore = true;
        break;
    case kMsgMiniGameSetUp: {
        // Leaves before anything is touched, as the start, the goal and the mount are all needed
        // below.
        if (!ruvSki || !endTrigger[0] || !endTrigger[1]) break;
        Tools_SendMessage(companion, kMsgDeactivate);
        // Forward rides start at index 1 and reverse ones at 0; the goal is the other index, 1 -
        // from.
        const int from = Reversed() ? 0 : 1;
        const OrnVector3 start = MiniGame_PropPosition(endTrigger[from]);
        const OrnVector3 goal = MiniGame_PropPosition(endTrigger[1 - from]);
        // Position and yaw are set before ResetOrientation, and the frame's Z axis is read only
        // after it, so that the camera offset follows the new heading. With a Z axis of (0, 0, 1)
        // the camera stands at start + (0, 300, 400).
        ruvSki->movement.pos = start;
        ruvSki->movement.rot.y = NyxMath_GetYaw(goal - start);
        Tools_SendMessage(ruvSki, kMsgActivate);
        ruvSki->ResetOrientation();
        // The hero on the ski facing its way, the camera behind and above him (the ski's Z
        // axis, like his, points backwards).
        const OrnVector3 back = ruvSki->frame.GetZAxis();
        Hero_WarpWithCamera(start, ruvSki->movement.rot.y,
                            OrnVector3(start.x + back.x * kCameraBehind, start.y + kCameraAbove,
                                       start.z + back.z * kCameraBehind));
        if (Rusko* rusko = OrnPropCreation_AsBuilt<Rusko>(companion)) rusko->Restart();
        if (dorvin) {
            Message_EnterMountable enter;
            enter.id = kMsgEnterMountable;
            enter.mount = ruvSki;
            dorvin->Message(&enter);
        }
        Tools_SendMessage(gb.camera, kMsgCameraPushLockedChase);
        NyxSound_Play(kSoundSetUp, 0, -1);
        NyxSound_PlayMusic(kNyxMusicMinigame, 0.0f, 0.0f, 1);
        break;
    }
    case kMsgMiniGamePlay:
        // StateCountDownUpdate waits for stateTime to rise above zero, so it has to be cleared
        // before that state begins.
        stateTime = 0.0f;
        fsm.SetState(this, kRuvSkiGameCountDown);
        break;
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameLoseEnded:
    case kMsgMiniGameWinEnded:
        EndRide(message->id);
        break;
    case kMsgGoalIn:
        // Only a flag is set here; the win is declared by the next StatePlayUpdate, and leaving
        // the area before then cancels it.
        goalReached = true;
        break;
    case kMsgGoalOut:
        goalReached = false;
        break;
    default:
        break;
    }
    Trace();
}

// ---- the ride ----

void MiniGame5ARuvSki::StateCountDownUpdate() {
    // No length is counted: the ride starts on the first update that finds stateTime above zero,
    // and the ski gets its start message then.
    if (stateTime <= 0.0f) return;
    fsm.SetState(this, kRuvSkiGamePlay);
    Tools_SendMessage(ruvSki, kMsgMountStart);
}

void MiniGame5ARuvSki::StatePlayUpdate() {
    if (goalReached) {
        MiniGame_SendCurrent(kMsgMiniGameWin);
        // Going idle keeps the win from being sent again on the next update. The roll for a ball
        // below still takes place this time.
        fsm.SetState(this, kRuvSkiGameIdle);
    }
    // The upper bound is exclusive. At 60 updates a second this comes to about two tries a second.
    if (OrnRand_Int(0, kDropChance) == 0) DropBall();
}

// Takes the first free ball of the pool; when all are in use the drop is simply lost, which caps
// the balls in the air at kRuvSkiBalls.
void MiniGame5ARuvSki::DropBall() {
    const Character* hero = gb.HeroCharacter();
    if (!hero || !ruvSki || !ruvSki->matrix) return;
    for (WaterCannonBall* b : balls) {
        if (!b || b->state != kBallFree) continue;
        const Matrix* m = ruvSki->matrix;
        // Ahead of the hero (the ski's Z points backwards) and to either side, from above.
        const float ahead = OrnRand_Float(-50.0f, 2400.0f);
        const float side = OrnRand_Float(-500.0f, 500.0f);
        // Subtracting the Z axis moves forward. With unrotated axes, ahead 1000 and side 200, the
        // ball starts at the hero's position + (200, 1000, -1000). A negative ahead puts it up to
        // 50 behind him.
        const OrnVector3 from = hero->GetPosition() - m->GetZAxis() * ahead + m->GetXAxis() * side +
                                OrnVector3(0.0f, kDropAbove, 0.0f);
        b->Spawn(from, OrnVector3(0.0f, 0.0f, 0.0f), nullptr);
        return;
    }
}
