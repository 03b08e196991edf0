// The bird chase: its keys, its birds and batteries, and the rules of a flight.
#include "game/minigames/birdchase.h"

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/render/material.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gameglobals.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"

// Runs the chase from level data to win or loss. LoadLine fills the play area and the battery
// positions, LoadDone checks the area and creates the props disabled, and Resolve shuts the start
// zone if the area was bad. Messages and the outcome of play then move it between three states:
// ready places everything, play drains the energy and tests for catches, idle hands the companion
// and camera back. Energy and bird count live in the global HUD data, which the rules write and
// the HUD reads.
MiniGame5ABirdChaseHudData MiniGame5ABirdChasehudData;

namespace {

using Rule = void (MiniGameProp::*)();
// The cast from a derived member pointer to a MiniGameProp one is legal, but calling the result is
// defined only on a real MiniGame5ABirdChase; fsm.Init is given `this`, which is one.
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// Rows stand in the order of MiniGame5ABirdChaseState (idle 0, ready 1, play 2), because SetState
// is given those values; reorder both together.
const ImmediateFSM<MiniGameProp>::State MiniGame5ABirdChaseStateTable[] = {
    {R(&MiniGame5ABirdChase::StateIdleInit), R(&MiniGame5ABirdChase::StateIdleDeinit),
     R(&MiniGame5ABirdChase::StateIdleUpdate), nullptr},
    {R(&MiniGame5ABirdChase::StateGameReadyInit), R(&MiniGame5ABirdChase::StateGameReadyDeinit),
     R(&MiniGame5ABirdChase::StateGameReadyUpdate), nullptr},
    {R(&MiniGame5ABirdChase::StatePlayGameInit), R(&MiniGame5ABirdChase::StatePlayGameDeinit),
     R(&MiniGame5ABirdChase::StatePlayGameUpdate), nullptr},
};

const char* const kRewardPart = "winch_gloves";
const char* const kBirdType = "CLS_MGBC_Bird";
const char* const kBatteryType = "CLS_MGBC_Battery";
const char* const kPirateName = "CUTPIRATE01";
const char* const kTargetMaterial = "fx_target2";
const int kSoundBattery = 3;
const int kSoundLowEnergy = 59;
const int kSoundCall = 266;
const int kSoundCaught = 267;
const int kMsgStopVoice = 202;
const int kEnemyKind = 61;
const float kDrain = 0.03f;    // of the energy a second: a full charge lasts 33.3 s
const float kMeterRise = 2.0f; // a second
// At 0.03 a second a full charge falls to this after 25 s without a battery, which leaves about
// 8.3 s until empty.
const float kLowEnergy = 0.25f;
const float kDropLoses = 2.0f;   // seconds of the companion's own drop
const float kReachSq = 15625.0f; // 125 squared
const float kReachRaise = 40.0f;
const float kBirdThrust = 1000.0f;
// Added once per bird index: bird 0 gets a thrust of 1000, bird 7 gets 3100.
const float kBirdThrustStep = 300.0f;
const float kRadiusMin = 1.0f;
const float kRadiusMax = 100000.0f;

// Accepts null, so callers can pass a slot whose prop could not be created.
void SetEnabled(OrnProp* prop, bool on) {
    if (!prop) return;
    if (on)
        prop->Enable();
    else
        prop->Disable();
}

} // namespace

// Squared lengths avoid a root, and the limit itself is out of reach. With the companion at height
// 0 the test starts from 40: a point straight above at 160 is 120 away (14400) and counts, one at
// -90 is 130 away (16900) and does not.
bool BirdChase_Reaches(const OrnVector3& companion, const OrnVector3& at) {
    const OrnVector3 d = at - (companion + OrnVector3(0.0f, kReachRaise, 0.0f));
    return d.MagnitudeSquared() < kReachSq;
}

// ---- keys ----

void MiniGame5ABirdChase::Init() {
    // Set on both sides of the base Init: the base can read it, and whatever the base leaves in
    // the field is replaced.
    type = kMiniGameBirdChase;
    MiniGameProp::Init();
    type = kMiniGameBirdChase;
    rewards.partName = kRewardPart;
    rewards.isWeaponPart = false;
    // A null slot stays legal for the object's whole life, so each loop that uses a bird or
    // battery has to test the pointer.
    for (MGBC_Bird*& b : birds)
        b = nullptr;
    for (int i = 0; i < kBirdChaseBatteriesMax; i++) {
        batteries[i] = nullptr;
        batteryPositions[i] = OrnVector3(0.0f, 0.0f, 0.0f);
    }
    batteryCount = 0;
    playArea = BirdChasePlayArea{};
    targetMaterial = nullptr;
    lowEnergySound.Init(0.5f);
    birdCallTimer = 0.0f;
    idleDone = false;
    pirate = nullptr;
    hasRadius = badArea = false;
    // Messages may come before LoadDone: the machine is there from the start, idle.
    fsm.Init(MiniGame5ABirdChaseStateTable, kBirdChaseIdle, this);
}

// Takes pos and radius in either order; a repeated line overwrites the earlier one and other names
// are passed over silently. hasRadius records only that a radius was given, and CheckBand judges
// its value.
void MiniGame5ABirdChase::LoadPlayArea(OrnIniLine* line) {
    OrnIni* ini = line->owner;
    for (OrnIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine()) {
        OrnVector3 v;
        float r;
        if (sub->LoadVector3("pos", &v)) {
            playArea.pos = OrnVector4(v.x, v.y, v.z, 1.0f);
        } else if (sub->LoadFloat("radius", &r)) {
            playArea.radius = r;
            hasRadius = true;
        }
    }
    ini->GetLine(line);
}

// The count grows only for an accepted waypoint, so positions stay packed from index 0: waypoint,
// other line, waypoint fills entries 0 and 1. Because it starts at zero, a second BatteryList
// replaces the first.
void MiniGame5ABirdChase::LoadBatteryList(OrnIniLine* line) {
    OrnIni* ini = line->owner;
    // Only "waypoint" lines make batteries: an entry for any other line would stand nowhere.
    batteryCount = 0;
    for (OrnIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine()) {
        OrnVector3 v;
        if (!sub->LoadVector3("waypoint", &v)) {
            OSReport("Warning: MiniGame5ABirdChase %d: \"%s\" in BatteryList is not a waypoint; "
                     "it is skipped\n",
                     id, sub->GetFieldName());
            continue;
        }
        // Tested before the store, since the array has 16 entries: the 16th waypoint lands at
        // index 15 and the 17th ends the reading.
        if (batteryCount == kBirdChaseBatteriesMax) {
            OSReport("Warning: MiniGame5ABirdChase %d: only %d batteries are placed; the rest "
                     "are skipped\n",
                     id, kBirdChaseBatteriesMax);
            break;
        }
        batteryPositions[batteryCount++] = v;
    }
    ini->GetLine(line);
}

// The base class chooses first, so a line it accepts never reaches the tests here. minY and maxY
// are lines of the minigame itself, not of the PlayArea block. False means that nothing took the
// line.
bool MiniGame5ABirdChase::LoadLine(OrnIniLine* line) {
    if (MiniGameProp::LoadLine(line)) return true;
    if (line->IsField("PlayArea")) {
        LoadPlayArea(line);
        return true;
    }
    if (line->IsField("BatteryList")) {
        LoadBatteryList(line);
        return true;
    }
    if (line->LoadFloat("minY", &playArea.minY)) return true;
    return line->LoadFloat("maxY", &playArea.maxY);
}

// A play area the birds cannot use keeps the start zone off.
void MiniGame5ABirdChase::CheckBand() {
    const float r = playArea.radius;
    // Written as a negated inside test so that a NaN radius, which fails both comparisons, is
    // refused too.
    if (!hasRadius || !(r >= kRadiusMin && r <= kRadiusMax)) {
        OSReport("Warning: MiniGame5ABirdChase %d: PlayArea needs a radius from 1 to 100000; the "
                 "start zone stays off\n",
                 id);
        badArea = true;
    }
    // Equal heights pass, giving a flat band.
    if (playArea.minY > playArea.maxY) {
        OSReport("Warning: MiniGame5ABirdChase %d: minY %g is above maxY %g; the start zone "
                 "stays off\n",
                 id, double(playArea.minY), double(playArea.maxY));
        badArea = true;
    }
}

void MiniGame5ABirdChase::LoadDone() {
    MiniGameProp::LoadDone();
    // Only reports and sets badArea; the start zone is shut later, in Resolve.
    CheckBand();
    targetMaterial =
        Effects_CreateMaterial(kTargetMaterial, "MiniGame5ABirdChase", &warnedMaterial);
    fsm.Init(MiniGame5ABirdChaseStateTable, kBirdChaseIdle, this);
    // Nothing has been taken from the companion or the camera yet: there is nothing to release.
    idleDone = true;
    chaseTrace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
    MiniGame5ABirdChasehudData.Init();
    OrnSceneManager* scene = gb.sceneManager;
    // Props are made once and start disabled. StateGameReadyInit enables and places them for each
    // round, and StatePlayGameDeinit disables them again.
    for (int i = 0; i < batteryCount; i++) {
        batteries[i] = OrnPropCreation_AsBuilt<MGBC_Battery>(scene ? scene->CreateProp(kBatteryType)
                                                                   : nullptr);
        SetEnabled(batteries[i], false);
    }
    for (MGBC_Bird*& b : birds) {
        b = OrnPropCreation_AsBuilt<MGBC_Bird>(scene ? scene->CreateProp(kBirdType) : nullptr);
        SetEnabled(b, false);
    }
}

// Forgets the props without destroying them. The material was created in LoadDone and is destroyed
// here; nulling it keeps a second Deinit from destroying it twice.
void MiniGame5ABirdChase::Deinit() {
    MiniGameProp::Deinit();
    MiniGame5ABirdChasehudData.Deinit();
    for (int i = 0; i < kBirdChaseBatteriesMax; i++)
        batteries[i] = nullptr;
    batteryCount = 0;
    for (MGBC_Bird*& b : birds)
        b = nullptr;
    if (targetMaterial) targetMaterial->Destroy();
    targetMaterial = nullptr;
    lowEnergySound.StopVoice();
}

void MiniGame5ABirdChase::Resolve() {
    MiniGameProp::Resolve();
    pirate = gb.sceneManager ? gb.sceneManager->FindProp(kPirateName) : nullptr;
    if (!pirate)
        OSReport("Warning: MiniGame5ABirdChase %d: the level lacks %s; its voice is not "
                 "stopped at the start\n",
                 id, kPirateName);
    // Comes after the base Resolve, so these flags end up clear even if the base set them.
    if (badArea) trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
}

void MiniGame5ABirdChase::Update() {
    MiniGameProp::Update();
}

void MiniGame5ABirdChase::Restart() {
    MiniGameProp::Restart();
}

MiniGameHudData* MiniGame5ABirdChase::GetData() {
    return &MiniGame5ABirdChasehudData;
}

Rusko* MiniGame5ABirdChase::Companion() const {
    return gb.companion;
}

// ---- messages ----

void MiniGame5ABirdChase::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    switch (message->id) {
    case kMsgMiniGameBegin:
        Tools_SendMessage(pirate, kMsgStopVoice);
        break;
    case kMsgMiniGameSetUp:
        fsm.SetState(this, kBirdChaseGameReady);
        break;
    case kMsgMiniGamePlay:
        fsm.SetState(this, kBirdChasePlayGame);
        break;
    case kMsgMiniGameQuit:
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameLoseEnded:
        // StateIdleUpdate does nothing while timerOn is set, so without this the companion would
        // keep the chase controls after a quit.
        MiniGame5ABirdChasehudData.timerOn = false;
        fsm.SetState(this, kBirdChaseIdle);
        break;
    case kMsgMiniGameWinEnded:
        // Playable again at once, before the reward is collected.
        ArmStartZone();
        fsm.SetState(this, kBirdChaseIdle);
        break;
    default:
        lowEnergySound.Message(message);
        break;
    }
    Trace();
}

// ---- the rules ----

void MiniGame5ABirdChase::StateIdleInit() {
    idleDone = false;
}

// Gives the companion and camera back once per stay in idle. It returns early until the HUD timer
// is off, and idleDone turns the later updates into no-ops.
void MiniGame5ABirdChase::StateIdleUpdate() {
    if (idleDone || MiniGame5ABirdChasehudData.timerOn) return;
    if (Rusko* r = Companion()) {
        r->EnableBirdChaseControls(false);
        r->EnableBirdChase(false);
    }
    Tools_SendMessage(gb.camera, kMsgCameraDropCustomMatrix);
    lowEnergySound.StopVoice();
    idleDone = true;
}

// Starts a round afresh whatever the last one left: full charge, eight uncaught birds, uncollected
// batteries. The birds keep a pointer to playArea rather than a copy, so this object must outlive
// their flight.
void MiniGame5ABirdChase::StateGameReadyInit() {
    for (int i = 0; i < batteryCount; i++) {
        if (!batteries[i]) continue;
        batteries[i]->Enable();
        batteries[i]->Restart(batteryPositions[i]);
    }
    for (int i = 0; i < kBirdChaseBirds; i++) {
        if (!birds[i]) continue;
        birds[i]->Enable();
        birds[i]->Restart(&playArea, kBirdThrust + kBirdThrustStep * float(i));
    }
    MiniGame5ABirdChaseHudData& hud = MiniGame5ABirdChasehudData;
    hud.energy = 1.0f;
    hud.birdsLeft = kBirdChaseBirds;
    // The meter starts empty and, at 2 a second, catches up with the charge about half a second
    // into play.
    hud.shownEnergy = 0.0f;
    if (Rusko* r = Companion()) {
        r->SetBirdChaseRegion(OrnVector3(playArea.pos.x, playArea.minY, playArea.pos.z), &playArea);
        r->EnableBirdChase(true);
    }
}

void MiniGame5ABirdChase::StateGameReadyUpdate() {
    UpdateCamera();
}

// Relies on StateGameReadyInit having run: nothing here places props or refills the charge, so
// play would otherwise go on with the old counts.
void MiniGame5ABirdChase::StatePlayGameInit() {
    if (Rusko* r = Companion()) r->EnableBirdChaseControls(true);
    gb.gameStateData.SetEnemyEncountered(kEnemyKind, true);
    // Zero makes the first UpdateBirds pick a caller immediately.
    birdCallTimer = 0.0f;
    MiniGame5ABirdChasehudData.EnableTimer(kMiniGameBirdChase);
}

// Shared by each way out of play, whether win, loss or quit.
void MiniGame5ABirdChase::StatePlayGameDeinit() {
    for (int i = 0; i < batteryCount; i++)
        SetEnabled(batteries[i], false);
    for (MGBC_Bird* b : birds)
        SetEnabled(b, false);
}

// Drains first and tests pickups second, so a battery reached in the very update that empties the
// charge still restores it before StatePlayGameUpdate looks for zero. A step of 0.1 s costs 0.003.
void MiniGame5ABirdChase::UpdateBatteries() {
    MiniGame5ABirdChaseHudData& hud = MiniGame5ABirdChasehudData;
    const float dt = gUpdateTimeDelta;
    hud.energy = hud.energy - kDrain * dt;
    // Clamping gives an exact 0, which the equality test in StatePlayGameUpdate depends on.
    if (hud.energy < 0.0f) hud.energy = 0.0f;
    // The climb can pass the charge for one update and is then pulled back: charge 0.90, shown
    // 0.88 and a step of 0.05 s show 0.98, and the next update falls to the charge.
    if (hud.shownEnergy >= hud.energy) {
        hud.shownEnergy = hud.energy;
    } else {
        hud.shownEnergy += kMeterRise * dt;
        if (hud.shownEnergy > 1.0f) hud.shownEnergy = 1.0f;
    }
    Rusko* r = Companion();
    if (!r) return;
    for (int i = 0; i < batteryCount; i++) {
        MGBC_Battery* b = batteries[i];
        // A collected battery keeps its position, so without the IsCollected test it would refill
        // the charge on every pass.
        if (!b || b->IsCollected() || !BirdChase_Reaches(r->movement.pos, MiniGame_PropPosition(b)))
            continue;
        b->Collect();
        hud.energy = 1.0f;
        NyxSound_Play(kSoundBattery, 0, -1);
    }
}

// Catching needs a companion, the calls do not. Birds in reach together are all caught in one
// update, and skipping caught ones means each lowers birdsLeft once per round.
void MiniGame5ABirdChase::UpdateBirds() {
    MiniGame5ABirdChaseHudData& hud = MiniGame5ABirdChasehudData;
    if (Rusko* r = Companion()) {
        for (MGBC_Bird* b : birds) {
            if (!b || b->IsCollected() || !BirdChase_Reaches(r->movement.pos, b->GetPosition()))
                continue;
            b->Collect();
            hud.birdsLeft--;
            NyxSound_Play(kSoundCaught, 0, -1);
        }
    }
    // The exact comparison works because the countdown below is clamped to 0.
    if (birdCallTimer == 0.0f) {
        birdCallTimer = OrnRand_Float(1.0f, 5.0f);
        // Caught birds call too, from where they were caught.
        const MGBC_Bird* caller = birds[OrnRand_Int(0, kBirdChaseBirds)];
        if (caller) {
            const OrnVector3 at = caller->GetPosition();
            NyxSound_Play3d(kSoundCall, &at, 0, -1, 0.0f, 0.0f);
        }
    } else {
        birdCallTimer -= gUpdateTimeDelta;
        if (birdCallTimer < 0.0f) birdCallTimer = 0.0f;
    }
}

void MiniGame5ABirdChase::StatePlayGameUpdate() {
    MiniGame5ABirdChaseHudData& hud = MiniGame5ABirdChasehudData;
    UpdateCamera();
    UpdateBatteries();
    UpdateBirds();
    Rusko* r = Companion();
    // The win is tested before the empty charge, so catching the last bird with no energy left
    // still wins.
    if (hud.birdsLeft == 0) {
        hud.WinGame();
        fsm.SetState(this, kBirdChaseIdle);
    } else if (hud.energy == 0.0f) {
        // The first update on empty starts the drop; later ones lose the game once dropTime passes
        // 2 s. A battery reached meanwhile puts the charge back to 1, and the last branch then
        // cancels the drop.
        if (r && !r->dropEnabled) {
            r->EnableBirdChaseDrop(true);
        } else if (r && r->dropTime > kDropLoses) {
            MiniGame_SendCurrent(kMsgMiniGameLose);
            hud.timerOn = false;
            fsm.SetState(this, kBirdChaseIdle);
        }
    } else if (r) {
        r->EnableBirdChaseDrop(false);
    }
    // Also runs in the update that ends the chase; StateIdleUpdate stops the voice afterwards.
    lowEnergySound.Update(kSoundLowEnergy, false, hud.energy < kLowEnergy, nullptr, nullptr, 0, -1);
    TraceChase();
}

void MiniGame5ABirdChase::TraceChase() {
    const MiniGame5ABirdChaseHudData& hud = MiniGame5ABirdChasehudData;
    const Rusko* r = Companion();
    const bool dropping = r && r->dropEnabled;
    // Packs count and drop into one number that differs for each pair: 8 birds give 16, or 17
    // while dropping, and 7 birds give 14 or 15.
    if (!chaseTrace.Due(gb.levelTime, hud.birdsLeft * 2 + (dropping ? 1 : 0))) return;
    OSReport("chase: birds %d energy %.2f drop %.1f\n", hud.birdsLeft, double(hud.energy),
             dropping ? double(r->dropTime) : 0.0);
}

// ---- drawing ----

void MiniGame5ABirdChase::Draw() {
    MiniGameProp::Draw();
    // Birds already fly in the ready state, but they get no markers until play begins.
    if (fsm.GetState() != kBirdChasePlayGame) return;
    for (int i = 0; i < batteryCount; i++)
        if (batteries[i] && !batteries[i]->IsCollected())
            DrawTarget(MiniGame_PropPosition(batteries[i]), OrnVector4(0.0f, 0.5f, 1.0f, 1.0f));
    for (MGBC_Bird* b : birds)
        if (b && !b->IsCollected())
            DrawTarget(b->GetPosition(), OrnVector4(0.2f, 1.0f, 0.4f, 1.0f));
}
