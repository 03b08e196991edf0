/*
 * Holds the rules of the sumo bout. Messages move it from the demonstration to play; there
 * sumoHudData judges the button presses and raises succeeded or failed, and DoPush turns that into
 * a step on the ring and an animation state for the wrestler. The rules then wait until the
 * wrestler is back in kSumoPlay before a new sequence begins. sumoHudData is a global that carries
 * the ring position, the prompts and the box between these rules and the drawing code.
 */
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/render/material.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/controlsetup.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/minigames/sumo.h"

namespace {

using Rule = void (MiniGameProp::*)();
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// Rows follow MiniGame2ASumoState. Idle and the four win and lose states have no handlers, so the
// prompts stand still in them.
const ImmediateFSM<MiniGameProp>::State MiniGame2ASumoStateTable[] = {
    {R(&MiniGame2ASumo::StateDemoInit), nullptr, R(&MiniGame2ASumo::StateDemoUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {R(&MiniGame2ASumo::StatePlayGameInit), nullptr, R(&MiniGame2ASumo::StatePlayGameUpdate),
     nullptr},
    {nullptr, nullptr, R(&MiniGame2ASumo::StatePushWaitUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const char* const kRewardPart = "CHOPLAUNCHER_KIMONO";
const char* const kBoxMaterial = "fx_w2a_sumo02";
const int kSumoEnemyKind = 10;
const float kCameraBack = 500.0f;
const float kCameraUp = 200.0f;

} // namespace

void MiniGame2ASumo::Init() {
    MiniGameProp::Init();
    type = kMiniGameSumo;
    rewards.isWeaponPart = false;
    rewards.partName = kRewardPart;
    sumoHudData.Init();
    sumoHudData.boxMaterial = nullptr;
    sumo = nullptr;
}

void MiniGame2ASumo::LoadDone() {
    MiniGameProp::LoadDone();
    // The material belongs to this minigame: Deinit destroys it and clears the pointer, which
    // DrawBox tests before use.
    sumoHudData.boxMaterial = Material::Create(kBoxMaterial);
}

void MiniGame2ASumo::Deinit() {
    if (sumoHudData.boxMaterial) sumoHudData.boxMaterial->Destroy();
    sumoHudData.boxMaterial = nullptr;
    MiniGameProp::Deinit();
}

void MiniGame2ASumo::Resolve() {
    MiniGameProp::Resolve();
    OrnProp* found = gb.sceneManager ? gb.sceneManager->FindProp("Sumo") : nullptr;
    // The cast also yields null when a prop named "Sumo" is of another class, so that case is
    // handled like a missing one.
    sumo = dynamic_cast<Sumo*>(found);
    // Comes before the check below, so that the start zone is switched off last.
    Restart();
    if (!sumo) {
        // Every rule needs the fighter: without one the bout cannot start.
        OSReport("MiniGame2ASumo: no Sumo in the level; the start zone stays off\n");
        trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
    }
}

void MiniGame2ASumo::Restart() {
    MiniGameProp::Restart();
    fsm.Init(MiniGame2ASumoStateTable, kSumoGameIdle, this);
    sumoHudData.Init();
    // Init resets the ring position but not the prompts, hence the second call.
    sumoHudData.ButtonsInit();
    Trace();
}

MiniGameHudData* MiniGame2ASumo::GetData() {
    return &sumoHudData;
}

// Rule changes in this class go through here, so that each one also leaves a trace line of the
// bout.
void MiniGame2ASumo::SetRuleState(int state) {
    fsm.SetState(this, state);
    TraceBout();
}

void MiniGame2ASumo::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    switch (message->id) {
    case kMsgMiniGameSetUp:
        if (sumo) sumo->Message(message);
        MiniGame_WalkCompanion(&pos);
        SetRuleState(kSumoGameDemo);
        break;
    case kMsgMiniGamePlay:
        if (sumo) sumo->Message(message);
        SetRuleState(kSumoGamePlay);
        NyxSound_PlayMusic(kNyxMusicMinigame, 0.0f, 0.0f, 2);
        break;
    case kMsgMiniGameQuit:
        // LoseIdle has no handlers, which stops the prompts at once; the shared clean-up follows.
        SetRuleState(kSumoGameLoseIdle);
        [[fallthrough]];
    case kMsgMiniGameWin:
    case kMsgMiniGameLose:
        sumoHudData.ButtonsInit();
        // ButtonsUpdate switches to the default mapping while prompts are live; the mapping is set
        // again here once the bout is decided.
        Controls_SetMapping();
        break;
    case kMsgMiniGameQuitEnded:
        // Only a quit has to put the wrestler into his losing pose; from there it ends like a
        // loss.
        if (sumo) sumo->SetState(kSumoLoseIdle);
        [[fallthrough]];
    case kMsgMiniGameLoseEnded:
        if (dorvin) {
            const float yaw = dorvin->movement.rot.y;
            // The camera 500 behind the hero (his matrix's Z axis points backwards) and 200
            // above the ringside.
            const OrnVector3 z = dorvin->matrix ? dorvin->matrix->GetZAxis()
                                                : OrnVector3(-std::sin(yaw), 0.0f, std::cos(yaw));
            // With the hero's Z axis at (0, 0, 1), the camera lands at pos + (0, 200, 500).
            OrnVector3 camera(pos.x + kCameraBack * z.x, pos.y + kCameraUp,
                              pos.z + kCameraBack * z.z);
            Hero_WarpWithCamera(pos, yaw, camera);
        }
        if (sumo) sumo->Reset();
        MiniGame_WalkCompanion(nullptr);
        NyxSound_PlayMusic(kNyxMusicLevel, 0.0f, 0.0f, -1);
        break;
    case kMsgMiniGameWinEnded:
        MiniGame_WalkCompanion(nullptr);
        SetRuleState(kSumoGameIdle);
        if (sumo) sumo->Reset();
        sumoHudData.Init();
        NyxSound_PlayMusic(kNyxMusicLevel, 0.0f, 0.0f, -1);
        break;
    default:
        break;
    }
}

bool MiniGame2ASumo::PromptsMove() const {
    // The exact comparison works because DrawHUD clamps the slide to 320. Prompts hold still while
    // the box slides in, which takes (700 - 320) / 500 = 0.76 seconds.
    return sumoHudData.boxX == 320.0f || !sumoHudData.boxShown;
}

void MiniGame2ASumo::StateDemoInit() {
    stateTime = 0.0f;
    sumoHudData.Init();
    sumoHudData.ButtonsInit();
    // Must stand between ButtonsInit, which sets the length to 4, and ButtonsAdd, which reads it.
    // A length of 1 selects the fixed demonstration prompt.
    sumoHudData.numButtons = 1;
    sumoHudData.buttonTime = 4.5f;
    sumoHudData.ButtonsAdd();
    if (gb.miniGame) gb.miniGame->showHud = true;
    sumoHudData.boxX = 700.0f;
    sumoHudData.boxShown = true;
}

void MiniGame2ASumo::StateDemoUpdate() {
    if (PromptsMove()) sumoHudData.ButtonsUpdate(true);
}

void MiniGame2ASumo::StatePlayGameInit() {
    if (gb.miniGame) gb.miniGame->showHud = false;
    stateTime = 0.0f;
    if (sumo) sumo->SetState(kSumoPlay);
    // Sets the length and speed that ButtonsAdd uses next, so the order matters. This also runs
    // after each push that returns to play, giving every exchange a fresh sequence.
    SetDifficulty();
    sumoHudData.ButtonsAdd();
    gb.gameStateData.SetEnemyEncountered(kSumoEnemyKind, true);
}

void MiniGame2ASumo::StatePlayGameUpdate() {
    if (!sumo || sumo->GetState() != kSumoPlay) return;
    if (PromptsMove()) sumoHudData.ButtonsUpdate(false);
    if (sumoHudData.succeeded)
        DoPush(false);
    else if (sumoHudData.failed)
        DoPush(true);
}

void MiniGame2ASumo::StatePushWaitUpdate() {
    // Keeps the finished prompts moving off the screen while the push plays out.
    if (PromptsMove()) sumoHudData.ButtonsUpdate(false);
    if (sumo && sumo->GetState() == kSumoPlay) SetRuleState(kSumoGamePlay);
}

// Moves the ring position one step and picks the matching wrestler state. From the middle, 3,
// three lost sequences in a row give 2, 1 and 0; the last one hides the box and starts the final
// push. Three successes lead to 6 in the same way.
void MiniGame2ASumo::DoPush(bool fighterWins) {
    MiniGameHudData2ASumo& hud = sumoHudData;
    if (fighterWins) {
        hud.ringStep--;
        if (hud.ringStep <= MiniGameHudData2ASumo::kRingHeroOut) {
            hud.boxShown = false;
            if (sumo) sumo->SetState(kSumoPushForwardLast);
        } else if (sumo) {
            sumo->SetState(kSumoPushForward);
        }
    } else {
        hud.ringStep++;
        if (hud.ringStep >= MiniGameHudData2ASumo::kRingFighterOut) {
            hud.boxShown = false;
            if (sumo) sumo->SetState(kSumoPushBackwardLast);
        } else if (sumo) {
            sumo->SetState(kSumoPushBackward);
        }
    }
    SetDifficulty();
    SetRuleState(kSumoGamePushWait);
}

void MiniGame2ASumo::SetDifficulty() {
    MiniGameHudData2ASumo& hud = sumoHudData;
    // Longer sequences as the fighter nears his edge.
    const int middle = MiniGameHudData2ASumo::kRingMiddle;
    // Steps 4 and 5 give k = 1 and 2, any other step 0. That makes 4, 8 or 12 prompts, or 6, 12 or
    // 18 faster ones once the reward part is collected. All fit the kSumoButtons slots.
    const int k = hud.ringStep == middle + 1 ? 1 : hud.ringStep == middle + 2 ? 2 : 0;
    if (rewards.IsPartCollected()) {
        hud.numButtons = (k + 1) * 6;
        hud.buttonTime = 3.5f;
    } else {
        hud.numButtons = (k + 1) * 4;
        hud.buttonTime = 4.5f;
    }
}

void MiniGame2ASumo::TraceBout() {
    Trace();
    if (!traceOn) return;
    // Each prompt as button@offset, so that a scripted player can time its presses.
    char prompts[12 * kSumoButtons + 1] = "";
    int used = 0;
    for (int i = 0; i < sumoHudData.LiveCount() && used < int(sizeof prompts) - 12; i++)
        used += snprintf(prompts + used, sizeof prompts - size_t(used), "%s%d@%.3f", i ? " " : "",
                         sumoHudData.Live(i).button, double(sumoHudData.Live(i).offset));
    OSReport("sumo: state %d ring %d prompts %s\n", fsm.GetState(), sumoHudData.ringStep,
             used ? prompts : "-");
}
