/*
 * Runs a lap race between the hero's kart and a rival rickshaw. Resolve looks up the racers, the
 * props and the numbered checkpoints, and messages then drive the race: set-up seats the hero and
 * swaps the scene's props, play starts the count-down, and the ended messages hand the scene back
 * through EndRace. In between, the state machine goes from count-down to play and on to win or
 * lose. While playing, each racer's flags and times are filled in checkpoint by checkpoint, and
 * their comparison reaches the screen through the shared rickshawHudData.
 */
#include "game/minigames/rickshawrace.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/input/rumble.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/rusko.h"
#include "game/physics/gametools.h"
#include "game/triggers/triggerprop.h"
#include "game/vehicles/threewheeler.h"

namespace {

using Rule = void (MiniGameProp::*)();
// Casts a pointer to a member of the derived class to one of the base, as the state table needs.
// Calling it is valid only on an object that really is a MiniGame2ARickshaw, which holds because
// the machine is given `this`.
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// The columns run init, deinit, update, as the count-down row shows; the fourth is unused by these
// states. The rows stand in the order idle, count-down, play, win, lose.
const ImmediateFSM<MiniGameProp>::State MiniGame2ARickshawStateTable[] = {
    {R(&MiniGame2ARickshaw::StateIdleInit), nullptr, nullptr, nullptr},
    {R(&MiniGame2ARickshaw::StateCountDownInit), R(&MiniGame2ARickshaw::StateCountDownDeinit),
     R(&MiniGame2ARickshaw::StateCountDownUpdate), nullptr},
    {R(&MiniGame2ARickshaw::StatePlayInit), nullptr, R(&MiniGame2ARickshaw::StatePlayUpdate),
     nullptr},
    {R(&MiniGame2ARickshaw::StateWinInit), nullptr, nullptr, nullptr},
    {R(&MiniGame2ARickshaw::StateLoseInit), nullptr, nullptr, nullptr},
};

const char* const kRewardPart = "ChopLauncher_Cart";
const char* const kCheckpointFormat = "rickshaw_check_%02d";
const char* const kDriverSubObject = "m_NN3_Body";
const char* const kBaleType = "HAY_BAIL_SHATTER";
const int kSoundPlay = 34;
const int kMsgStopSound = 202;
const float kCountDown = 4.0f;
const float kSplitShown = 4.0f;
// For unit vectors a dot product above 0.15 means that the kart's back lies within about 81
// degrees of the course's direction, so a kart standing square across the course is not yet the
// wrong way round.
const float kWrongWayDot = 0.15f;
const float kWrongWayStep = 0.01f;
const float kWrongWayAfter = 0.5f;
const float kBumpRestitution = 0.5f;
const float kBumpDistance = 180.0f;
const float kKartMass = 0.5f;
const float kRickshawMass = 1.5f;

// The message lives on the stack for the length of the call, so a receiver must not keep its
// address. Null props are skipped, which lets the callers send to whatever the level has without
// testing first.
void SendTo(OrnProp* prop, int id) {
    if (!prop) return;
    OrnMessage message{id};
    prop->Message(&message);
}

// Clears the first `count` checkpoints in every lap slot, not just the current lap. A time of 0
// stands for "not passed", which TestCheckpointTimes relies on.
void ClearTable(u8* flags, float (*times)[kRickshawRaceLaps], int count) {
    for (int i = 0; i < count; i++) {
        flags[i] = 0;
        for (int lap = 0; lap < kRickshawRaceLaps; lap++)
            times[i][lap] = 0.0f;
    }
}

int LapSlot(int lap) {
    return Race_LapSlot(lap, kRickshawRaceLaps);
}

} // namespace

MiniGameHudData2ARickshaw rickshawHudData;

void MiniGameHudData2ARickshaw::Init() {
    MiniGameHudData::Init();
    lap = 0;
    split = 0.0f;
    splitShowTime = 0.0f;
    wrongWay = false;
}

// The split fades in over its first half second.
void MiniGameHudData2ARickshaw::DrawHUD(Font* font) {
    Material::UseNone(-1);
    OrnSetMatrix(Matrix::identity);
    DrawTimer(font);
    Race_DrawHudLines(font, RaceHudLines{lap, split, splitShowTime, wrongWay}, true);
}

void MiniGame2ARickshaw::Init() {
    MiniGameProp::Init();
    finishLine = nullptr;
    rusko = crashed = raceWall = sbn1 = sbn2 = nullptr;
    rickshaw = nullptr;
    kart = nullptr;
    numCheckpoints = 0;
    for (TriggerProp*& c : checkpoints)
        c = nullptr;
    for (int& l : finishLights)
        l = -1;
    rickshawDriverSubObject = -1;
    dorvinLap = rickshawLap = 0;
    // Cleared at full capacity, because numCheckpoints is still 0 and ClearTables would touch
    // nothing.
    ClearTable(dorvinCheckpointFlags, dorvinCheckpointTimes, kRickshawRaceCheckpoints);
    ClearTable(rickshawCheckpointFlags, rickshawCheckpointTimes, kRickshawRaceCheckpoints);
    raceTime = wrongWayTime = tracedOil = 0.0f;
    tracedBales = balesBefore = 0;
    type = kMiniGameRickshaw;
    canCancel = true;
    rewards.partName = kRewardPart;
    rewards.isWeaponPart = false;
    rickshawHudData.Init();
    fsm.Init(MiniGame2ARickshawStateTable, kRickshawRaceIdle, this);
}

void MiniGame2ARickshaw::Resolve() {
    MiniGameProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    rusko = scene ? scene->FindProp("Rusko") : nullptr;
    // Only the classes themselves (or theirs) race: a plain prop of the name is not a racer.
    rickshaw = dynamic_cast<Rickshaw*>(scene ? scene->FindProp("Rickshaw") : nullptr);
    kart = dynamic_cast<RuskoGokart*>(scene ? scene->FindProp("RuskoGoKart") : nullptr);
    Model* rival = rickshaw ? rickshaw->model : nullptr;
    rickshawDriverSubObject = rival ? rival->GetSubObjectIndex(kDriverSubObject) : -1;
    ShowDriver(false);
    crashed = scene ? scene->FindProp("Rickshaw_Crashed") : nullptr;
    finishLine = scene ? scene->FindProp("FinishLine") : nullptr;
    Race_FindLights(finishLine, finishLights);
    if (finishLine) {
        SendTo(finishLine, kMsgDeactivate);
        Race_HideLights(finishLine, finishLights);
    }
    sbn1 = OrnSceneManager::PropResolver_Resolve("sbn1");
    sbn2 = OrnSceneManager::PropResolver_Resolve("sbn2");
    numCheckpoints = 0;
    char name[32];
    // Checkpoints are numbered from 1 without gaps, and number n goes to slot n - 1. The first
    // name that is not found ends the course: with 01, 02 and 04 in the level, only two are used.
    for (int number = 1;; number++) {
        snprintf(name, sizeof name, kCheckpointFormat, number);
        OrnProp* gate = OrnSceneManager::PropResolver_Resolve(name);
        if (!gate) break;
        if (numCheckpoints == kRickshawRaceCheckpoints) {
            // The tables hold twenty; the rest are named so that the level can be mended.
            OSReport("Warning: MiniGame2ARickshaw: only %d checkpoints are used; \"%s\" and any "
                     "after it are not\n",
                     int(kRickshawRaceCheckpoints), name);
            break;
        }
        // A prop of another class still takes its slot, as null, so that slots and numbers stay in
        // step; the checkpoint loops test for it.
        checkpoints[numCheckpoints] = dynamic_cast<TriggerProp*>(gate);
        dorvinCheckpointFlags[numCheckpoints] = 0;
        rickshawCheckpointFlags[numCheckpoints] = 0;
        numCheckpoints++;
    }
    raceWall = scene ? scene->FindProp("RACETRACKWALL") : nullptr;
    if (raceWall) raceWall->Disable();
    // Needs the props and numCheckpoints from above: it sends messages to the former and clears
    // the tables up to the latter.
    Restart();
    ArmStartZoneIfUpgradeOwned();

    std::string missing;
    const struct {
        const void* prop;
        const char* name;
    } required[] = {{rusko, "Rusko"},
                    {rickshaw, "Rickshaw"},
                    {kart, "RuskoGoKart"},
                    {raceWall, "RaceTrackWall"},
                    {finishLine, "FinishLine"}};
    // Collects the absent names into one line, such as "Rusko, FinishLine". The level still loads,
    // so the other methods test these pointers before they use them.
    for (const auto& r : required)
        if (!r.prop) missing += std::string(missing.empty() ? "" : ", ") + r.name;
    if (!missing.empty())
        OSReport("Warning: MiniGame2ARickshaw: the level lacks %s; what needs them is left out\n",
                 missing.c_str());
    // Comes after the arming above, so that whatever that did to the trigger, both active flags
    // end up clear when a racer is absent.
    if (!kart || !rickshaw) {
        // A race needs both racers: without one the start zone stays off.
        trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
    }
}

// The driver is on show only from the set-up message to the end of the race; Resolve, Restart and
// EndRace turn it off.
void MiniGame2ARickshaw::ShowDriver(bool on) {
    Model* rival = rickshaw ? rickshaw->model : nullptr;
    if (rival && rickshawDriverSubObject >= 0) rival->EnableSubObject(rickshawDriverSubObject, on);
}

void MiniGame2ARickshaw::ClearTables() {
    ClearDorvinCheckpointFlags();
    ClearRickshawCheckpointFlags();
}

void MiniGame2ARickshaw::ResetBales() {
    OrnSceneManager* scene = gb.sceneManager;
    OrnPropDescriptor* bales = scene ? scene->FindDescriptor(kBaleType) : nullptr;
    // Walks every bale of the type, smashed or not. The link is read after Reset, so a bale's
    // Reset must leave it in this list.
    for (OrnProp* p = bales ? bales->firstInstance : nullptr; p; p = p->nextOfType)
        p->Reset();
}

// Puts the scene back as it is before a race: companion, rickshaw and sbn2 active; kart, wreck and
// sbn1 not. EndRace leaves the wreck, the rickshaw and the two sbn props the same way after a loss
// or a quit.
void MiniGame2ARickshaw::Restart() {
    MiniGameProp::Restart();
    rickshawHudData.Init();
    SendTo(crashed, kMsgDeactivate);
    SendTo(rusko, kMsgActivate);
    SendTo(kart, kMsgDeactivate);
    SendTo(rickshaw, kMsgActivate);
    SendTo(sbn1, kMsgDeactivate);
    SendTo(sbn2, kMsgActivate);
    ShowDriver(false);
    ClearTables();
    Race_HideLights(finishLine, finishLights);
    fsm.SetState(this, kRickshawRaceIdle);
    ResetBales();
    rickshawHudData.split = 0.0f;
    wrongWayTime = 0.0f;
    Trace();
}

MiniGameHudData* MiniGame2ARickshaw::GetData() {
    return &rickshawHudData;
}

void MiniGame2ARickshaw::ClearDorvinCheckpointFlags() {
    ClearTable(dorvinCheckpointFlags, dorvinCheckpointTimes, numCheckpoints);
}

void MiniGame2ARickshaw::ClearRickshawCheckpointFlags() {
    ClearTable(rickshawCheckpointFlags, rickshawCheckpointTimes, numCheckpoints);
}

int MiniGame2ARickshaw::GetDorvinCheckpointsTouched() const {
    return Race_Touched(dorvinCheckpointFlags, numCheckpoints);
}

int MiniGame2ARickshaw::GetRickshawCheckpointsTouched() const {
    return Race_Touched(rickshawCheckpointFlags, numCheckpoints);
}

// The split of the highest checkpoint both racers have a time at in the same lap slot.
void MiniGame2ARickshaw::TestCheckpointTimes() {
    bool found = false;
    // The racers may be on different laps, so both current slots are tried. When they share a lap
    // the second pass merely repeats the first.
    const int slots[2] = {LapSlot(dorvinLap), LapSlot(rickshawLap)};
    for (int i = 0; i < numCheckpoints; i++) {
        for (int slot : slots) {
            const float hero = dorvinCheckpointTimes[i][slot];
            const float rival = rickshawCheckpointTimes[i][slot];
            if (hero <= 0.0f || rival <= 0.0f) continue;
            // Positive when the hero was there first: hero at 42.0 and rival at 45.5 give 3.5,
            // drawn as ahead. Later checkpoints overwrite earlier ones, which leaves the highest
            // in place.
            rickshawHudData.split = rival - hero;
            rickshawHudData.splitShowTime = kSplitShown;
            found = true;
        }
    }
    if (found && traceOn) OSReport("race: split %.2f\n", double(rickshawHudData.split));
}

// ---- messages ----

void MiniGame2ARickshaw::EndRace(int id) {
    // Only the win message counts as won; a quit is handled as a loss from here on.
    SendTo(kart, id == kMsgMiniGameWinEnded ? kMsgMiniGameWon : kMsgMiniGameLost);
    if (raceWall) raceWall->Disable();
    const bool won = id == kMsgMiniGameWinEnded;
    SendTo(rickshaw, kMsgMountStop);
    if (rickshaw) rickshaw->Reset();
    // The hero steps out where the kart stands, the camera in its place behind him.
    if (dorvin && kart) Hero_Warp(kart->movement.pos, kart->movement.rot.y);
    if (Rusko* companion = dynamic_cast<Rusko*>(rusko)) companion->Restart();
    SendTo(dorvin, kMsgLeaveMountable);
    SendTo(rusko, kMsgActivate);
    // A win trades the rickshaw for its wreck and sbn2 for sbn1, while a loss or a quit keeps the
    // scene from before the race.
    SendTo(rickshaw, won ? kMsgDeactivate : kMsgActivate);
    SendTo(crashed, won ? kMsgActivate : kMsgDeactivate);
    if (finishLine) finishLine->Disable();
    SendTo(sbn1, won ? kMsgActivate : kMsgDeactivate);
    SendTo(sbn2, won ? kMsgDeactivate : kMsgActivate);
    ShowDriver(false);
    // Undoes the push made at set-up; the two must stay paired.
    SendTo(gb.camera, kMsgCameraPopLockedChase);
    // After a loss or a quit the race can be started again; a win does not arm the zone here.
    if (!won) ArmStartZone();
    NyxSound_PlayMusic(kNyxMusicLevel, 0.0f, 0.0f, -1);
}

void MiniGame2ARickshaw::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    switch (message->id) {
    case kMsgMiniGameBegin:
        SendTo(sbn1, kMsgStopSound);
        SendTo(sbn2, kMsgStopSound);
        break;
    case kMsgMiniGameSetUp:
        SendTo(kart, kMsgMiniGameStarted);
        if (raceWall) raceWall->Enable();
        // The mount message carries the kart as well as its id, so it cannot go through SendTo.
        if (dorvin && kart) {
            Message_EnterMountable enter;
            enter.id = kMsgEnterMountable;
            enter.mount = kart;
            dorvin->Message(&enter);
        }
        SendTo(rickshaw, kMsgActivate);
        SendTo(crashed, kMsgDeactivate);
        SendTo(rusko, kMsgDeactivate);
        SendTo(sbn1, kMsgDeactivate);
        SendTo(sbn2, kMsgDeactivate);
        ShowDriver(true);
        if (finishLine) {
            finishLine->Enable();
            Race_HideLights(finishLine, finishLights);
        }
        SendTo(gb.camera, kMsgCameraPushLockedChase);
        rickshawHudData.Init();
        NyxSound_StopMusic(0.0f);
        break;
    case kMsgMiniGamePlay:
        SendTo(kart, kMsgMiniGameQuiet);
        stateTime = 0.0f;
        fsm.SetState(this, kRickshawRaceCountDown);
        NyxSound_Play(kSoundPlay, 0, -1);
        break;
    // Stops the race at once, but the props, the camera and the music are put back only when
    // kMsgMiniGameQuitEnded reaches EndRace.
    case kMsgMiniGameQuit:
        fsm.SetState(this, kRickshawRaceIdle);
        break;
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameLoseEnded:
    case kMsgMiniGameWinEnded:
        EndRace(message->id);
        break;
    default:
        break;
    }
    Trace();
}

// ---- the race machine ----

void MiniGame2ARickshaw::StateIdleInit() {
    if (!finishLine) return;
    finishLine->Enable();
    Race_HideLights(finishLine, finishLights);
}

void MiniGame2ARickshaw::StateCountDownInit() {
    stateTime = 0.0f;
}

void MiniGame2ARickshaw::StateCountDownUpdate() {
    // Goes before the test for the end: if an update steps from 3.99 to 4.02 seconds, the green
    // light still comes on and sounds before the state is left.
    Race_CountDownLights(finishLine, finishLights, stateTime);
    if (stateTime > kCountDown) {
        fsm.SetState(this, kRickshawRacePlay);
        // Both racers are released in the same update, so neither gets a head start.
        SendTo(rickshaw, kMsgMountStart);
        SendTo(kart, kMsgMountStart);
    }
    Race_RegisterRival(rickshaw);
}

// Tied to leaving the count-down rather than to entering play. EndRace later switches back to the
// level's music.
void MiniGame2ARickshaw::StateCountDownDeinit() {
    NyxSound_PlayMusic(kNyxMusicMinigame, 0.0f, 0.0f, 1);
}

void MiniGame2ARickshaw::StatePlayInit() {
    if (raceWall) raceWall->Enable();
    dorvinLap = rickshawLap = 0;
    ClearTables();
    raceTime = wrongWayTime = 0.0f;
    tracedOil = 0.0f;
    // The kart's count is not reset for the race, so its value now is kept as the base: 7 before
    // and 9 later is traced as bale 2.
    tracedBales = balesBefore = kart ? kart->smashed : 0;
    gb.gameStateData.SetEnemyEncountered(kRickshawRaceEnemyKind, true);
    rickshawHudData.EnableTimer(kMiniGameRickshaw);
}

void MiniGame2ARickshaw::StatePlayUpdate() {
    // The hero is tested first, so he wins if both racers finish in the same update. Either return
    // skips the rest, because the machine has already left the play state.
    if (HeroCheckpoints()) return;
    if (RivalCheckpoints()) return;
    WrongWay();
    Bump();
    float& shown = rickshawHudData.splitShowTime;
    if (shown > 0.0f) {
        shown -= gUpdateTimeDelta;
        if (shown < 0.0f) shown = 0.0f;
    }
    // Advanced after the checkpoint tests, so a time recorded in this update does not include its
    // delta.
    raceTime += gUpdateTimeDelta;
    Race_RegisterRival(rickshaw);
    TraceKart();
}

bool MiniGame2ARickshaw::HeroCheckpoints() {
    const int n = numCheckpoints;
    for (int i = 0; i < n; i++) {
        TriggerProp* gate = checkpoints[i];
        if (!gate || !gate->trigger.Entered() || !Race_Passes(dorvinCheckpointFlags, i, n))
            continue;
        dorvinCheckpointFlags[i] = 1;
        dorvinCheckpointTimes[i][LapSlot(dorvinLap)] = raceTime;
        // Must come before the clearing below, which wipes the hero's times in every lap slot and
        // would leave this pass nothing to compare.
        TestCheckpointTimes();
        // The first checkpoint ends a lap only when the last is flagged. With three checkpoints,
        // the flags go from 0,0,0 to 1,0,0 at the start, reach 1,1,1, and the next pass of the
        // first one completes the lap.
        const bool lapDone = i == 0 && dorvinCheckpointFlags[n - 1];
        if (lapDone) {
            ClearDorvinCheckpointFlags();
            // The pass that ends a lap also begins the next one. Without this flag the second
            // checkpoint would be refused, as it needs the first.
            dorvinCheckpointFlags[0] = 1;
            dorvinLap++;
        }
        if (traceOn) OSReport("race: lap %d check %d kart\n", dorvinLap + 1, i + 1);
        if (!lapDone) continue;
        // Returns before the HUD's lap is updated, since the HUD shows lap + 1 and would name one
        // lap too many.
        if (dorvinLap >= kRickshawRaceLaps) {
            fsm.SetState(this, kRickshawRaceWin);
            return true;
        }
        rickshawHudData.lap = dorvinLap;
    }
    return false;
}

bool MiniGame2ARickshaw::RivalCheckpoints() {
    const int n = numCheckpoints;
    for (int i = 0; i < n && rickshaw; i++) {
        TriggerProp* gate = checkpoints[i];
        TriggerData* box = gate ? gate->trigger.shape : nullptr;
        // Tests whether the rickshaw is inside the shape, not whether it has just entered. It can
        // stay inside for several updates and still count once, because Race_Passes refuses a
        // checkpoint already flagged until the lap comes round.
        if (!box || !box->IsTargetInZone(rickshaw) || !Race_Passes(rickshawCheckpointFlags, i, n))
            continue;
        rickshawCheckpointFlags[i] = 1;
        rickshawCheckpointTimes[i][LapSlot(rickshawLap)] = raceTime;
        // The rival's pass refreshes the split as well; its sign keeps the hero's point of view.
        TestCheckpointTimes();
        const bool lapDone = i == 0 && rickshawCheckpointFlags[n - 1];
        if (lapDone) {
            ClearRickshawCheckpointFlags();
            rickshawCheckpointFlags[0] = 1;
            rickshawLap++;
        }
        if (traceOn) OSReport("race: lap %d check %d rickshaw\n", rickshawLap + 1, i + 1);
        if (lapDone && rickshawLap >= kRickshawRaceLaps) {
            fsm.SetState(this, kRickshawRaceLose);
            return true;
        }
    }
    return false;
}

// Facing back along the rival's course (the kart's Z row, its back, along the course) lights the
// warning after half a second; it blinks with a period of a second, starting dark. The trace
// tells when the warning starts and when it ends, not each blink.
void MiniGame2ARickshaw::WrongWay() {
    const bool warned = wrongWayTime > kWrongWayAfter;
    WrongWayTime();
    const bool warns = wrongWayTime > kWrongWayAfter;
    if (traceOn && warns != warned) OSReport("race: wrong way %s\n", warns ? "on" : "off");
}

void MiniGame2ARickshaw::WrongWayTime() {
    // Without both racers and a course there is no direction to compare with, so the time is
    // dropped and a warning cannot stay lit.
    if (!kart || !kart->matrix || !rickshaw || !rickshaw->hasCourse) {
        wrongWayTime = 0.0f;
        rickshawHudData.wrongWay = false;
        return;
    }
    NyxUniformSpline* course = &rickshaw->course;
    float u = 0.0f;
    Tools_GetClosestPointOnSpline(course, kart->movement.pos, &u);
    float inv = 1.0f;
    const OrnVector3 a = course->GetMeasure(std::fmod(u, 1.0f), &NyxSpline_PositionMixer, &inv);
    const OrnVector3 b =
        course->GetMeasure(std::fmod(u + kWrongWayStep, 1.0f), &NyxSpline_PositionMixer, &inv);
    const OrnVector3 along = Tools_NormaliseOrZero(b - a);
    // The Z row points out of the kart's back, so driving the right way gives about -1 and facing
    // backwards about 1. A single update at or below the limit starts the time afresh.
    if (Dot(kart->matrix->GetZAxis(), along) > kWrongWayDot)
        wrongWayTime += gUpdateTimeDelta;
    else
        wrongWayTime = 0.0f;
    // Lit in the second half of each second: 0.4 is dark, 0.7 lit, 1.2 dark and 1.6 lit again.
    rickshawHudData.wrongWay = std::fmod(wrongWayTime, 1.0f) > 0.5f;
}

void MiniGame2ARickshaw::Bump() {
    if (!kart || !rickshaw) return;
    // Copies of the positions: neither vehicle is moved; the heavier rickshaw gives less.
    OrnVector3 kartAt = kart->movement.pos, rivalAt = rickshaw->movement.pos;
    // Unlike the positions, the velocities handed over are the vehicles' own.
    if (Tools_SphereCollideXZ(kartAt, rivalAt, kart->movement.vel, rickshaw->movement.vel,
                              kBumpRestitution, kBumpDistance, kKartMass, kRickshawMass))
        OrnRumble_Play(0, 1.0f, 1.0f, 2.0f * gUpdateTimeDelta, 16, 4.0f);
}

void MiniGame2ARickshaw::StateWinInit() {
    // Nothing in the scene changes yet; the wreck and the other props wait for
    // kMsgMiniGameWinEnded.
    rickshawHudData.WinGame();
}

void MiniGame2ARickshaw::StateLoseInit() {
    // Only reports the loss; EndRace does its work when kMsgMiniGameLoseEnded arrives.
    MiniGame_SendCurrent(kMsgMiniGameLose);
}

// The kart's slide as it meets oil (the oil timer and the skid once per patch crossed) and
// the hay bales it smashes (its count since the race began).
void MiniGame2ARickshaw::TraceKart() {
    if (!kart) return;
    const float oil = kart->oilTimer;
    if (traceOn && oil > tracedOil)
        OSReport("kart: oil %.2f skid %.2f\n", double(oil), double(kart->skid));
    // Stored even with the trace off, so that switching it on in mid-race does not report an old
    // patch. A timer going from 0 to 1.5 prints a line, and its running down afterwards does not.
    tracedOil = oil;
    if (traceOn && kart->smashed > tracedBales)
        OSReport("kart: bale %d smashed\n", kart->smashed - balesBefore);
    tracedBales = kart->smashed;
}
