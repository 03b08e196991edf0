/*
 * Runs a button-prompt game as a state machine: a demo with one slow prompt, then stages of
 * growing length until a failure loses or the last stage wins. The framework's messages move it
 * between demo, play and clean-up, while the play state itself sends the win or lose message. The
 * prompts live in the shared buttonHudData: the rules here set its stage, count and interval, call
 * ButtonsAdd, and read back failed and stageDone. The hero and the villain are given matching
 * clips as the game changes state.
 */
#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/controlsetup.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/minigames/buttonpress.h"

namespace {

using Rule = void (MiniGameProp::*)();
// Lets the base-typed state table hold methods of the derived game; they may only be called on a
// MiniGame6AButtonPress.
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// Rows are picked by state number, so their order must match the state enum. The game rests in an
// all-null row until a message or another SetState moves it on.
const ImmediateFSM<MiniGameProp>::State MiniGame6AButtonPressStateTable[] = {
    {R(&MiniGame6AButtonPress::StateDemoInit), nullptr, R(&MiniGame6AButtonPress::StateDemoUpdate),
     nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {R(&MiniGame6AButtonPress::StatePlayGameInit), nullptr,
     R(&MiniGame6AButtonPress::StatePlayGameUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, R(&MiniGame6AButtonPress::StateLoseUpdate), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const char* const kRewardPart = "DorvBot_Motherboard";
// Matched by index with buttonHudData.materials, so the order matters.
const char* const kMaterialNames[kButtonPressMaterials] = {"fx_mash02", "fx_mash01",
                                                           "fx_mash_right", "fx_mash_wrong"};
const char* const kVexotusClips[kVexotusAnims] = {"Idle01", "TypeLoop01"};
const float kStagePause = 2.0f; // seconds from a stage's last answer to the next stage
const float kDemoInterval = 4.0f;

} // namespace

// ---- the villain ----

void MGVexotusDescriptor::Init() {
    NyxPropDescriptor::Init();
    for (OrnAnim*& a : anims)
        a = nullptr;
}

// Looks the clips up once for the type, in the order of kVexotusClips. Without a script they stay
// null, and PlayClip then does nothing.
void MGVexotusDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    for (int i = 0; i < kVexotusAnims; i++)
        anims[i] = animScript ? animScript->GetAnim(kVexotusClips[i]) : nullptr;
}

void MGVexotus::PlayClip(int clip) {
    const MGVexotusDescriptor* type = static_cast<const MGVexotusDescriptor*>(descriptor);
    // A clip number out of range or a clip that was not found gives null, which leaves the current
    // animation running.
    OrnAnim* anim = type && clip >= 0 && clip < kVexotusAnims ? type->anims[clip] : nullptr;
    if (animScript && anim) animScript->SetAnim(anim, 1.0f, 0.0f, 0);
}

// ---- the minigame ----

void MiniGame6AButtonPress::Init() {
    MiniGameProp::Init();
    type = kMiniGameButtonPress;
    rewards.isWeaponPart = false;
    rewards.partName = kRewardPart;
    buttonHudData.Init();
    vexotus = nullptr;
}

void MiniGame6AButtonPress::LoadDone() {
    MiniGameProp::LoadDone();
    // Fills only the empty slots, so a repeated LoadDone does not create a material over one still
    // held. Deinit nulls the slots, which lets a later load fill them again.
    for (int i = 0; i < kButtonPressMaterials; i++)
        if (!buttonHudData.materials[i])
            buttonHudData.materials[i] = Material::Create(kMaterialNames[i]);
}

void MiniGame6AButtonPress::Deinit() {
    for (Material*& m : buttonHudData.materials) {
        if (m) m->Destroy();
        m = nullptr;
    }
    MiniGameProp::Deinit();
}

void MiniGame6AButtonPress::Resolve() {
    MiniGameProp::Resolve();
    // The villain is found by his type's name; without him his clips are skipped.
    OrnProp* found = gb.sceneManager ? gb.sceneManager->FindProp("MGVexotus") : nullptr;
    vexotus = OrnPropCreation_AsBuilt<MGVexotus>(found);
    Restart();
}

void MiniGame6AButtonPress::Restart() {
    MiniGameProp::Restart();
    // The state machine is bound to its table here rather than in Init, so each Restart also
    // returns it to idle.
    fsm.Init(MiniGame6AButtonPressStateTable, kButtonGameIdle, this);
    buttonHudData.Init();
    buttonHudData.ButtonsInit();
}

MiniGameHudData* MiniGame6AButtonPress::GetData() {
    return &buttonHudData;
}

// Reads hud.stage, so the stage must be set first. Stage 0 has 4 prompts at 1.5 and stage 2 has 6;
// with the prize owned they have 5 and 7 at 1.4.
void MiniGame6AButtonPress::SetDifficulty() {
    MiniGameHudData6AButtonPress& hud = buttonHudData;
    // Owning the prize: one more prompt a pass, and faster.
    if (rewards.IsPartCollected()) {
        hud.interval = 1.4f;
        hud.count = hud.stage + 5;
    } else {
        hud.interval = 1.5f;
        hud.count = hud.stage + 4;
    }
}

void MiniGame6AButtonPress::SetAnim(int clip) {
    if (Character* hero = gb.HeroCharacter()) {
        Message_SetAnim m;
        m.id = kMsgSetAnim;
        m.code = clip;
        hero->Message(&m);
    }
    // Any clip but the typing one puts the villain in his idle clip.
    if (vexotus) vexotus->PlayClip(clip == kButtonHeroType ? kVexotusType : kVexotusIdle);
}

// Undoes the set-up for each way the game can end: the hero returns to the game's position with
// his yaw kept, and the null target replaces the one given to the companion at set-up.
void MiniGame6AButtonPress::PutBack() {
    if (dorvin) Hero_Warp(pos, dorvin->movement.rot.y);
    Companion_Restart();
    MiniGame_WalkCompanion(nullptr);
    SetAnim(kButtonHeroIdle);
}

void MiniGame6AButtonPress::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    MiniGameHudData6AButtonPress& hud = buttonHudData;
    switch (message->id) {
    case kMsgMiniGameSetUp:
        fsm.SetState(this, kButtonGameDemo);
        MiniGame_WalkCompanion(&pos);
        break;
    case kMsgMiniGamePlay:
        fsm.SetState(this, kButtonGamePlay);
        break;
    case kMsgMiniGameQuit:
        fsm.SetState(this, kButtonGameLoseIdle);
        Controls_SetMapping();
        hud.ButtonsInit();
        Controls_SetMapping();
        break;
    case kMsgMiniGameWin:
    case kMsgMiniGameLose:
        hud.ButtonsInit();
        Controls_SetMapping();
        break;
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameLoseEnded:
        PutBack();
        break;
    case kMsgMiniGameWinEnded:
        PutBack();
        // Only the end of a win sets the idle state and resets the HUD data here; after a quit or
        // a loss the state is left as it was.
        fsm.SetState(this, kButtonGameIdle);
        hud.Init();
        break;
    default:
        break;
    }
}

void MiniGame6AButtonPress::StateDemoInit() {
    MiniGameHudData6AButtonPress& hud = buttonHudData;
    stateTime = 0.0f;
    hud.ButtonsInit();
    hud.stage = 0;
    hud.count = 1;
    hud.misses = 0;
    hud.interval = kDemoInterval;
    hud.ButtonsAdd();
    if (gb.miniGame) gb.miniGame->showHud = true;
    SetAnim(kButtonHeroType);
}

void MiniGame6AButtonPress::StateDemoUpdate() {
    // Neither failed nor stageDone is read here, so the demo's outcome cannot win or lose; it
    // lasts until a message changes the state.
    buttonHudData.ButtonsUpdate(true);
}

void MiniGame6AButtonPress::StatePlayGameInit() {
    MiniGameHudData6AButtonPress& hud = buttonHudData;
    stateTime = 0.0f;
    if (gb.miniGame) gb.miniGame->showHud = false;
    hud.ButtonsInit();
    hud.count = 5;
    hud.stage = 0;
    hud.misses = 0;
    // Must follow the zeroing of stage and come before ButtonsAdd, so the first prompts use the
    // first stage's count and interval.
    SetDifficulty();
    hud.ButtonsAdd();
    SetAnim(kButtonHeroType);
}

void MiniGame6AButtonPress::StatePlayGameUpdate() {
    MiniGameHudData6AButtonPress& hud = buttonHudData;
    hud.ButtonsUpdate(false);
    // Tested before stageDone, so a stage that is both failed and finished counts as lost.
    if (hud.failed) {
        MiniGame_SendCurrent(kMsgMiniGameLose);
        fsm.SetState(this, kButtonGameLose);
        return;
    }
    if (!hud.stageDone) return;
    // The state's clock runs during the stage too: a stage that took 2 s or more moves on at once.
    stateTime += gUpdateTimeDelta;
    if (stateTime < kStagePause) return;
    stateTime = 0.0f;
    hud.stage++;
    // The stage has already been raised, so finishing the last one makes it equal
    // kButtonPressStages and falls through to the win.
    if (hud.stage < kButtonPressStages) {
        SetDifficulty();
        hud.ButtonsAdd();
        return;
    }
    MiniGame_SendCurrent(kMsgMiniGameWin);
    fsm.SetState(this, kButtonGameWin);
}

void MiniGame6AButtonPress::StateLoseUpdate() {
    // The lose state lasts a single update before it passes to its idle state.
    fsm.SetState(this, kButtonGameLoseIdle);
}
