// The fishing minigame: the hero seated at the harpoon gun, the camera behind it, input withheld
// while the start cutscene plays, and the clean-up at the end; the play itself is the gun's.
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/matrix.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/minigames/fishing.h"

// Runs the game from messages: each one handled here moves the state machine, the camera lock, the
// HUD flag or the gun. Set-up enters the start state, which seats the hero and readies the gun;
// play hands input back. Quit, win and lose are only passed to the gun, and their ended
// counterparts undo the seating and return to idle. The gun found in Resolve is kept both in the
// prop and in this shared HUD object, so the two must change together.
MiniGameHudData5AFishing fishingHudData;

namespace {

using Rule = void (MiniGameProp::*)();
// Turns a pointer to a member of the derived class into one of the base class, as the table needs.
// A call through it is valid only on an object that really is a MiniGame5AFishing.
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// The rows follow the values of MiniGame5AFishingState, idle 0 to lose 4; a new state needs its
// row at the matching place.
const ImmediateFSM<MiniGameProp>::State MiniGame5AFishingStateTable[] = {
    {R(&MiniGame5AFishing::StateIdleInit), nullptr, R(&MiniGame5AFishing::StateIdleUpdate),
     nullptr},
    {R(&MiniGame5AFishing::StateStartGameInit), nullptr,
     R(&MiniGame5AFishing::StateStartGameUpdate), nullptr},
    {R(&MiniGame5AFishing::StatePlayGameInit), nullptr, R(&MiniGame5AFishing::StatePlayGameUpdate),
     nullptr},
    {R(&MiniGame5AFishing::StateWinInit), nullptr, R(&MiniGame5AFishing::StateWinUpdate), nullptr},
    {R(&MiniGame5AFishing::StateLoseInit), nullptr, R(&MiniGame5AFishing::StateLoseUpdate),
     nullptr},
};

const char* const kRewardPiece = "Winch_Lifesaver";
const float kTargetUp = 60.0f;
const float kSourceBack = 250.0f;
const float kBesideGun = 150.0f;

// A null prop is skipped, so callers pass the camera, the hero or the gun without checking first.
void SendTo(OrnProp* prop, int id) {
    if (!prop) return;
    OrnMessage message{id};
    prop->Message(&message);
}

} // namespace

// The offset of 40 and 100 lies along the world's axes, not the gun's. With m at the origin and a
// = (0, 0, -1), the target is (0, 60, 0) and the source (40, 160, 250).
void Fishing_CameraPoints(const OrnVector3& m, const OrnVector3& a, OrnVector3* source,
                          OrnVector3* target) {
    *target = m + OrnVector3(0.0f, kTargetUp, 0.0f);
    *source = *target - a * kSourceBack + OrnVector3(40.0f, 100.0f, 0.0f);
}

void MiniGameHudData5AFishing::DrawHUD(Font*) {
    if (!harpoonGun) return;
    OrnMessage m{kMsgHarpoonDrawPrompt};
    harpoonGun->Message(&m);
}

void MiniGame5AFishingDescriptor::Init() {
    MiniGamePropDescriptor::Init();
}

void MiniGame5AFishingDescriptor::LoadDone() {
    OrnPropDescriptor::LoadDone();
}

void MiniGame5AFishingDescriptor::Deinit() {
    OrnPropDescriptor::Deinit();
}

void MiniGame5AFishing::Init() {
    MiniGameProp::Init();
    type = kMiniGameFishing;
    rewards.isWeaponPart = false;
    rewards.partName = kRewardPiece;
    harpoonGun = nullptr;
    fishingHudData.Init();
    fishingHudData.harpoonGun = nullptr;
    // Messages may come before Resolve: the machine is there from the start, idle.
    fsm.Init(MiniGame5AFishingStateTable, kFishingIdle, this);
}

bool MiniGame5AFishing::LoadLine(OrnIniLine* line) {
    return MiniGameProp::LoadLine(line);
}

void MiniGame5AFishing::LoadDone() {
    MiniGameProp::LoadDone();
    fsm.Init(MiniGame5AFishingStateTable, kFishingIdle, this);
    fishingHudData.Init();
}

void MiniGame5AFishing::Deinit() {
    MiniGameProp::Deinit();
    // Cleared only while it still holds this prop's gun, so a pointer set by another instance
    // survives.
    if (fishingHudData.harpoonGun == harpoonGun) fishingHudData.harpoonGun = nullptr;
}

void MiniGame5AFishing::Resolve() {
    MiniGameProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    harpoonGun = dynamic_cast<HarpoonGun*>(scene ? scene->FindProp("HarpoonGun") : nullptr);
    fishingHudData.harpoonGun = harpoonGun;
    if (harpoonGun) return;
    OSReport("Warning: MiniGame5AFishing: the level has no HarpoonGun; the start zone stays "
             "off\n");
    trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
}

void MiniGame5AFishing::Update() {
    MiniGameProp::Update();
}

void MiniGame5AFishing::Draw() {
    MiniGameProp::Draw();
}

MiniGameHudData* MiniGame5AFishing::GetData() {
    return &fishingHudData;
}

void MiniGame5AFishing::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    switch (message->id) {
    case kMsgMiniGameSetUp:
        fsm.SetState(this, kFishingStartGame, true);
        // Paired with the pop in the ended cases below; a new way out of the game must pop as
        // well.
        SendTo(gb.camera, kMsgCameraPushLocked);
        if (gb.miniGame) gb.miniGame->showHud = true;
        break;
    case kMsgMiniGamePlay:
        fsm.SetState(this, kFishingPlayGame, true);
        if (gb.miniGame) gb.miniGame->showHud = false;
        break;
    case kMsgMiniGameQuit:
    case kMsgMiniGameWin:
    case kMsgMiniGameLose:
        // The state does not change here: the play state goes on placing the camera until the
        // ended message comes.
        SendTo(harpoonGun, message->id);
        break;
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameWinEnded:
    case kMsgMiniGameLoseEnded:
        SendTo(gb.camera, kMsgCameraPopLocked);
        SendTo(dorvin, kMsgLeaveMountable);
        SendTo(harpoonGun, kMsgLeaveMountable);
        if (harpoonGun && harpoonGun->matrix) {
            Matrix* m = harpoonGun->matrix;
            // The hero lands 150 along the gun's own x axis, facing its yaw, after he has been
            // told to leave the mount.
            Hero_Warp(m->GetTranslation() + m->GetXAxis() * kBesideGun, m->GetRotationPYR().y);
        }
        Companion_Restart();
        fsm.SetState(this, kFishingIdle, true);
        break;
    default:
        break;
    }
    Trace();
}

void MiniGame5AFishing::StateStartGameInit() {
    if (dorvin && harpoonGun) {
        Message_EnterMountable enter;
        enter.id = kMsgEnterMountable;
        enter.mount = harpoonGun;
        dorvin->Message(&enter);
    }
    SendTo(harpoonGun, kMsgEnterMountable);
}

void MiniGame5AFishing::StateStartGameUpdate() {
    // The gun's ActiveInput reads this flag and hands out the null input while it is false, so the
    // stick and the fire button do nothing.
    gb.playerControlEnabled = false;
    CameraUpdate();
}

void MiniGame5AFishing::StatePlayGameInit() {
    gb.playerControlEnabled = true;
    gb.gameStateData.SetEnemyEncountered(kFishEnemyKind, true);
}

void MiniGame5AFishing::StatePlayGameUpdate() {
    CameraUpdate();
}

void MiniGame5AFishing::CameraUpdate() {
    if (!harpoonGun || !gb.camera) return;
    OrnVector3 source, target;
    Fishing_CameraPoints(harpoonGun->GetTargetNodePos(), harpoonGun->GetTargetNodeDir(), &source,
                         &target);
    gb.camera->SmoothGameCamera(1.0f, 1.5708f, source, target, 2.0f, false);
}
