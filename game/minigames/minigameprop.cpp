/*
 * Takes a minigame prop from its start zone through the cutscenes into play and out again. Update
 * watches the zone and the running cutscene and sends the prop a message when a step is due;
 * Message then changes the status, starts the next cutscene and informs the hero. The status runs
 * from idle through in zone, intro, starting and playing to a win, lose or quit cutscene. A win
 * ends in done until a pickup or an activation makes it idle, while a loss or quit goes through
 * Restart. The derived minigame's rule machine and HUD data run after the status step.
 */
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/hero/rusko.h"
#include "game/minigames/minigame.h"

// Rows by minigame type; slots intro, repeat, win, win again, lose or quit, start. The start
// cutscene is windowed over the running game and may be skipped.
#define MG_ROW(a, b, c, d, e, f)                                                                   \
    {                                                                                              \
        {a, 0}, {b, 0}, {c, 0}, {d, 0}, {e, 0}, {                                                  \
            f, 17                                                                                  \
        }                                                                                          \
    }
// CutPlay indexes this by type, so the rows have to stay in MiniGameType order. For example, type
// 1 with the win slot plays script 11.
const MiniGameCutscene gCutscenesMinigame[kMiniGameTypeCount][kMiniGameCutSlots] = {
    MG_ROW(5, 9, 6, 7, 8, 26),      MG_ROW(10, 14, 11, 12, 13, 23), MG_ROW(7, 8, 9, 22, 23, 24),
    MG_ROW(5, 9, 8, 8, 7, 6),       MG_ROW(10, 12, 11, 11, -1, 13), MG_ROW(14, 15, 40, 40, -1, 41),
    MG_ROW(39, 39, 16, 16, -1, -1), MG_ROW(18, 19, 20, 21, 22, 23), MG_ROW(5, 6, 10, 11, 12, 7),
    MG_ROW(28, 29, 31, 32, 33, 34), MG_ROW(5, 9, 6, 7, 8, 10),      MG_ROW(19, 20, 21, 22, 23, 25),
    MG_ROW(11, 11, 12, 12, -1, 14), MG_ROW(20, 20, 21, 21, -1, 14), MG_ROW(23, 24, 25, 26, 27, 28),
};
#undef MG_ROW

namespace {

void SendTo(OrnProp* prop, int id) {
    if (!prop) return;
    OrnMessage message{id};
    prop->Message(&message);
}

// An event naming a level-file ID that no prop has sends nothing; the designer hears of it.
void WarnUnresolved(const EventMessage& event, const char* key, const OrnProp* owner) {
    // IDs 0 and -1 count as naming no target, so they pass without a report.
    if (event.target || event.targetId == 0 || event.targetId == -1) return;
    OSReport("MiniGameProp: %s of %s names TargetID %d, which no prop has; it sends nothing\n", key,
             owner->descriptor && owner->descriptor->name ? owner->descriptor->name : "?",
             event.targetId);
}

} // namespace

void MiniGame_WalkCompanion(OrnVector3* target) {
    if (!gb.companion) return;
    Message_WalkToTargetPos m;
    m.id = kMsgWalkToTargetPos;
    m.target = target;
    gb.companion->Message(&m);
}

void MiniGameProp::Init() {
    OrnProp::Init();
    stateTime = 0.0f;
    dorvin = nullptr;
    playedBefore = false;
    canCancel = true;
    trigger.Init(this);
    onStart.Init();
    onEnd.Init();
    status = kMiniGameIdle;
    type = kMiniGameNone;
    pos = OrnVector3(0.0f, 0.0f, 0.0f);
    cutsceneHandle = -1;
    savedLives = 0;
    savedHealth = 0;
    rewards.Init();
    fsm = ImmediateFSM<MiniGameProp>();
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
    // No status is -1, so with tracing on the first Trace prints a line.
    tracedStatus = -1;
    tracedState = -2;
}

// Each loader is offered the line in turn and the first to accept it ends the search; false means
// that none did.
bool MiniGameProp::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    if (trigger.LoadLineSection(line, nullptr)) return true;
    if (line->LoadVector3("pos", &pos)) return true;
    if (onStart.LoadLine(line, "OnStart")) return true;
    return onEnd.LoadLine(line, "OnEnd");
}

void MiniGameProp::LoadDone() {
    OrnProp::LoadDone();
    trigger.LoadDone();
    rewards.LoadDone(this);
}

void MiniGameProp::Deinit() {
    OrnProp::Deinit();
    if (MiniGameHudData* data = GetData()) data->Deinit();
    trigger.Deinit();
    // A level unloaded mid-run leaves no pointer to this prop behind (nor its controls).
    if (gb.miniGame && gb.miniGame->current == this) gb.miniGame->Init();
}

void MiniGameProp::Resolve() {
    OrnProp::Resolve();
    dorvin = gb.HeroCharacter();
    trigger.Resolve();
    onStart.Resolve();
    onEnd.Resolve();
    WarnUnresolved(onStart, "OnStart", this);
    WarnUnresolved(onEnd, "OnEnd", this);
    rewards.Resolve(this);
    // Looked up by type, which Init leaves at kMiniGameNone, so the real number has to be set
    // before this.
    playedBefore = gb.gameStateData.GetMinigamePlayed(type);
}

void MiniGameProp::Reset() {
    OrnProp::Reset();
}

// Clears the saved lives and health, so messages 84 and 88 run EndCommon first, while the values
// are still there to put back.
void MiniGameProp::Restart() {
    OrnProp::Reset();
    trigger.Reset();
    if (gb.miniGame) gb.miniGame->Reset();
    status = kMiniGameIdle;
    savedLives = 0;
    savedHealth = 0;
}

void MiniGameProp::Draw() {
    OrnProp::Draw();
}

void MiniGameProp::CutPlay(int slot) {
    const bool known =
        type >= 0 && type < kMiniGameTypeCount && slot >= 0 && slot < kMiniGameCutSlots;
    // An unknown type or slot is treated like an entry of -1: the handle stays -1, which
    // CutsceneEnded takes as finished, so the status does not wait.
    const MiniGameCutscene cut = known ? gCutscenesMinigame[type][slot] : MiniGameCutscene{-1, 0};
    cutsceneHandle = cut.number == -1 ? -1 : Cutscene::Play(cut.number, cut.flags, false);
}

void MiniGameProp::IncWinCount() {
    rewards.winCount = u8(rewards.winCount + 1);
    gb.gameStateData.SetMinigameWinCount(type, rewards.winCount);
}

void MiniGameProp::SendSelf(int id) {
    OrnMessage message{id};
    Message(&message);
}

bool MiniGameProp::CutsceneEnded() const {
    return cutsceneHandle == -1 || Cutscene::IsPlayEnding(cutsceneHandle);
}

void MiniGameProp::Update() {
    OrnProp::Update();
    trigger.Update();
    MiniGame* manager = gb.miniGame;
    // Only an idle prop reacts to the zone, so a finished minigame cannot be entered until
    // something makes it idle again.
    if (trigger.Entered() && status == kMiniGameIdle) {
        status = kMiniGameInZone;
        if (manager) manager->SetProp(this);
    }
    // The in-zone test matters: once the intro has begun, leaving the zone no longer drops the
    // minigame.
    if (manager && manager->current == this && trigger.Left() && status == kMiniGameInZone) {
        status = kMiniGameIdle;
        manager->SetProp(nullptr);
    }
    stateTime += gUpdateTimeDelta;
    switch (status) {
    case kMiniGameIntro:
        if (!CutsceneEnded()) break;
        // No cutscene transition reaches the hero with cutscenes off.
        if (gb.cutscenesOff) SendSelf(kMsgMiniGameSetUp);
        cutsceneHandle = -1;
        status = kMiniGameStarting;
        // Paired with kMsgCameraPlayerInput, sent when the start cutscene ends. If the slot is
        // empty, the next Update sends it and play begins.
        SendTo(gb.camera, kMsgCameraNullInput);
        CutPlay(kMiniGameCutStart);
        break;
    case kMiniGameStarting:
        if (cutsceneHandle == -1 || Cutscene::IsEnding(cutsceneHandle)) {
            SendTo(gb.camera, kMsgCameraPlayerInput);
            SendSelf(kMsgMiniGamePlay);
        }
        break;
    case kMiniGameLoseCut:
        // The message ends in Restart, which makes the status idle, so it goes out once.
        if (CutsceneEnded()) SendSelf(kMsgMiniGameLoseEnded);
        break;
    case kMiniGameWinCut:
        if (CutsceneEnded()) SendSelf(kMsgMiniGameWinEnded);
        break;
    case kMiniGameQuitCut:
        if (CutsceneEnded()) SendSelf(kMsgMiniGameQuitEnded);
        break;
    default:
        break;
    }
    // Runs after the switch, so the rules see the status this update has reached.
    fsm.Update(this);
    if (MiniGameHudData* data = GetData()) data->Update();
    Trace();
}

void MiniGameProp::SwitchZones(bool on) {
    OrnSceneManager* scene = gb.sceneManager;
    if (!scene) return;
    if (on) {
        scene->activeGroups |= kMiniGameZoneBit;
        scene->excludedGroups |= kMiniGameRestBit;
    } else {
        scene->activeGroups &= ~u32(kMiniGameZoneBit);
        scene->excludedGroups &= ~u32(kMiniGameRestBit);
    }
}

// Lives and health are written last, so they override whatever the hero or the targets of "OnEnd"
// did to them. The values are those saved at message 81.
void MiniGameProp::EndCommon(int id) {
    SwitchZones(false);
    SendTo(dorvin, id);
    onEnd.Send();
    gb.gameStateData.SetDorvinCurrentLives(savedLives);
    gb.gameStateData.SetDorvinCurrentHealth(savedHealth);
}

void MiniGameProp::Message(OrnMessage* message) {
    trigger.Message(message);
    switch (message->id) {
    case kMsgActivate:
        if (status == kMiniGameDone) status = kMiniGameIdle;
        break;
    case kMsgMiniGamePickup:
        // A win is counted when its reward reports in, not when 85 arrives.
        IncWinCount();
        trigger.flags |= kTriggerActive;
        // Without these flags the zone waits for a fresh entry.
        trigger.flags &= ~u32(kTriggerInside | kTriggerLatched);
        if (status == kMiniGameDone) status = kMiniGameIdle;
        break;
    case kMsgMiniGameBegin:
        // Lasts through the intro and the start cutscene, until message 82 lifts it.
        if (dorvin) Hero_SetInvulnerable(true);
        // Tested before playedBefore is set below; the progress data keeps the flag, so Resolve
        // finds it again later.
        if (!playedBefore) {
            CutPlay(kMiniGameCutIntro);
            gb.gameStateData.SetMinigamePlayed(type, true);
        } else {
            CutPlay(kMiniGameCutRepeat);
        }
        playedBefore = true;
        status = kMiniGameIntro;
        break;
    case kMsgMiniGameSetUp:
        SwitchZones(true);
        SendTo(dorvin, kMsgMiniGameSetUp);
        // Has no effect if the zone already made this prop current; it covers a start that did not
        // come through the zone.
        if (gb.miniGame) gb.miniGame->SetProp(this);
        onStart.Send();
        // Both values are read before health is set to 3. A hero who arrives with health 1 plays
        // with 3 and gets 1 back at the end.
        savedLives = gb.gameStateData.GetDorvinCurrentLives();
        savedHealth = gb.gameStateData.GetDorvinCurrentHealth();
        gb.gameStateData.SetDorvinCurrentHealth(3);
        break;
    case kMsgMiniGamePlay:
        if (dorvin) Hero_SetInvulnerable(false);
        SendTo(dorvin, kMsgMiniGamePlay);
        status = kMiniGamePlaying;
        break;
    case kMsgMiniGameQuit:
        // Quitting shares the lose cutscene; where that slot is -1, the next Update ends the quit.
        CutPlay(kMiniGameCutLose);
        status = kMiniGameQuitCut;
        break;
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameLoseEnded:
        // The hero receives the same id, so he can tell a quit from a loss.
        EndCommon(message->id);
        Restart();
        break;
    case kMsgMiniGameWin:
        // A second win, or one arriving after a loss or quit, is dropped here, so one run has one
        // result.
        if (status != kMiniGamePlaying) break;
        // The count does not include this win yet, so 0 means the first one.
        CutPlay(rewards.winCount >= 1 ? kMiniGameCutWinAgain : kMiniGameCutWin);
        status = kMiniGameWinCut;
        break;
    case kMsgMiniGameWinEnded:
        EndCommon(message->id);
        status = kMiniGameDone;
        if (gb.miniGame) gb.miniGame->SetProp(nullptr);
        // Comes after the status is done, the state in which a pickup's message 58 can turn the
        // prop idle again.
        rewards.WinEnable();
        break;
    case kMsgMiniGameLose:
        if (status != kMiniGamePlaying) break;
        CutPlay(kMiniGameCutLose);
        status = kMiniGameLoseCut;
        break;
    default:
        break;
    }
    // The base class gets the message last, when the status has already changed.
    OrnProp::Message(message);
    Trace();
}

void MiniGameProp::Trace() {
    if (!traceOn) return;
    const int state = fsm.GetState();
    // Called from both Update and Message, so several changes within one frame each get a line,
    // while an unchanged pair prints nothing.
    if (status == tracedStatus && state == tracedState) return;
    tracedStatus = status;
    tracedState = state;
    OSReport("minigame: t=%.2f %s type %d status %d state %d\n", double(gb.levelTime),
             descriptor && descriptor->name ? descriptor->name : "?", type, status, state);
}

void MiniGameProp::ArmStartZone() {
    trigger.flags |= kTriggerActive;
    trigger.flags &= ~u32(kTriggerInside | kTriggerLatched);
    status = kMiniGameIdle;
}

void MiniGameProp::ArmStartZoneIfUpgradeOwned() {
    const int level = gb.gameStateData.GetCurrentLevel();
    // A level outside the table gives -1, and the zone is then left as it is.
    const int upgrade = level >= 0 && level < kGameLevels ? gRuskoUpgradePerLevel[level] : -1;
    if (upgrade >= 0 && upgrade < kGameRuskoUpgrades &&
        gb.gameStateData.GetRuskoUpgradeCollected(upgrade))
        ArmStartZone();
}

OrnVector3 MiniGame_PropPosition(const OrnProp* prop) {
    return prop && prop->matrix ? prop->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}
