/*
 * Runs the river race as a machine of five states: idle, count-down, play, won and lost. Minigame
 * messages bring the boats in, start the count-down and clear up after an ending, while the state
 * updates do the work of each frame. In play, one clock reading goes to both boats' buoy tests,
 * which set flags, store times and count laps; the laps then steer the rival's speed and the flags
 * pick the buoy to mark. Lap, split and timer are shared with the HUD through riverRaceHudData.
 * Resolve has to count the buoys first, since the clears and loops go by numCheckpoints.
 */
#include "game/minigames/riverrace.h"

#include "game/minigames/racecourse.h"

#include <cstdio>
#include <string>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/input/rumble.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/heromessages.h"
#include "game/hero/hero.h"
#include "game/hud/radar.h"
#include "game/physics/gametools.h"
#include "game/triggers/teleportprop.h"
#include "game/triggers/triggerprop.h"
#include "game/vehicles/boat.h"

namespace {

using Rule = void (MiniGameProp::*)();
// Turns a pointer to a race method into the base class's method type, which is what the state
// table stores. The cast is valid only as long as the table is run on a MiniGame3ARiverRace, as
// Init does by passing this.
template <typename F> Rule R(F f) {
    return static_cast<Rule>(f);
}

// The rows are picked by MiniGame3ARiverRaceState, so their order has to match that enum. The won
// and lost rows borrow the idle update, which holds the raft still until the ending's message
// arrives.
const ImmediateFSM<MiniGameProp>::State MiniGame3ARiverRaceStateTable[] = {
    {R(&MiniGame3ARiverRace::StateIdleInit), nullptr, R(&MiniGame3ARiverRace::StateIdleUpdate),
     nullptr},
    {R(&MiniGame3ARiverRace::StateCountDownInit), R(&MiniGame3ARiverRace::StateCountDownDeinit),
     R(&MiniGame3ARiverRace::StateCountDownUpdate), nullptr},
    {R(&MiniGame3ARiverRace::StatePlayInit), R(&MiniGame3ARiverRace::StatePlayDeinit),
     R(&MiniGame3ARiverRace::StatePlayUpdate), nullptr},
    {R(&MiniGame3ARiverRace::StateWinInit), nullptr, R(&MiniGame3ARiverRace::StateIdleUpdate),
     nullptr},
    {R(&MiniGame3ARiverRace::StateLoseInit), nullptr, R(&MiniGame3ARiverRace::StateIdleUpdate),
     nullptr},
};

const char* const kRewardPart = "Gust_Leaves";
const char* const kBuoyFormat = "buoy_check_%02d";
const int kSoundBuoy = 3;
const int kSoundSetUp = 222;
const int kMsgStopSound = 202;
const float kCountDown = 4.0f;
const float kSplitShown = 4.0f;
const float kArrowHold = 2.0f;
const float kSpeedUpMargin = -0.01f; // the raft may trail by this share and the rival still hurries
const float kSlowDownMargin = 0.05f; // the rival eases off beyond this lead
const float kBumpRestitution = 0.5f;
const float kBumpDistance = 180.0f;
const float kGateInset = 500.0f;
const float kHeroFacing = kPi;

// A null prop is skipped, so callers can send to props that the level may lack without testing
// them first.
void SendTo(OrnProp* prop, int id) {
    if (!prop) return;
    OrnMessage message{id};
    prop->Message(&message);
}

// Counts down a timer by the frame time, not below 0.
void CountDown(float* t) {
    *t -= gUpdateTimeDelta;
    if (*t < 0.0f) *t = 0.0f;
}

// Also puts the last buoy back to 0, which is a real index too: a last buoy of 0 means "none yet"
// or "the first", and only the flags tell which.
void ClearFlags(u8* flags, int* last, int count) {
    for (int i = 0; i < count; i++)
        flags[i] = 0;
    *last = 0;
}

// Zero stands for "no time here yet"; CompareTimes relies on it to skip a buoy that only one boat
// has reached.
void ClearTimes(float (*times)[kRiverRaceLaps], int count) {
    for (int i = 0; i < count; i++)
        for (int lap = 0; lap < kRiverRaceLaps; lap++)
            times[i][lap] = 0.0f;
}

int LapSlot(int lap) {
    return Race_LapSlot(lap, kRiverRaceLaps);
}

// The split at buoy i in one lap slot, when both boats have a time there (true then).
bool CompareTimes(float raft, float canoe) {
    // A missing time leaves the split on show as it was, instead of replacing it with a bare clock
    // value.
    if (raft <= 0.0f || canoe <= 0.0f) return false;
    // With the raft through at 30.0 and the canoe at 32.5 the split is 2.5, so the raft leads; the
    // other way round it is -2.5.
    riverRaceHudData.split = canoe - raft;
    riverRaceHudData.splitShowTime = kSplitShown;
    return true;
}

} // namespace

void MiniGame3ARiverRace::Init() {
    MiniGameProp::Init();
    finishLine = nullptr;
    rusko = cannibal = teleport = nullptr;
    raft = nullptr;
    canoe = nullptr;
    spawn = nullptr;
    numCheckpoints = 0;
    for (TriggerProp*& c : checkpoints)
        c = nullptr;
    for (int& l : finishLights)
        l = -1;
    dorvinLap = canoeLap = 0;
    dorvinLastCheckpoint = canoeLastCheckpoint = 0;
    // The arrays are cleared over their full size here. The member clears go by numCheckpoints,
    // which is still 0, and would touch nothing.
    ClearFlags(dorvinCheckpointFlags, &dorvinLastCheckpoint, kRiverRaceBuoys);
    ClearFlags(canoeCheckpointFlags, &canoeLastCheckpoint, kRiverRaceBuoys);
    ClearTimes(dorvinCheckpointTimes, kRiverRaceBuoys);
    ClearTimes(canoeCheckpointTimes, kRiverRaceBuoys);
    arrowTime = 0.0f;
    type = kMiniGameRiverRace;
    canCancel = true;
    rewards.partName = kRewardPart;
    rewards.isWeaponPart = true;
    riverRaceHudData.Init();
    // Set up last, when the prop pointers are already null; the idle state's methods test them
    // before use.
    fsm.Init(MiniGame3ARiverRaceStateTable, kRiverRaceIdle, this);
}

// Looks the race's props up by name and counts the buoys. A prop of the wrong type comes out of
// its dynamic_cast as null and is then reported like one that is absent.
void MiniGame3ARiverRace::Resolve() {
    MiniGameProp::Resolve();
    OrnSceneManager* scene = gb.sceneManager;
    rusko = scene ? scene->FindProp("Rusko") : nullptr;
    raft = dynamic_cast<RuskoRaft*>(scene ? scene->FindProp("RuskoRaft") : nullptr);
    canoe = dynamic_cast<RaceCanoe*>(scene ? scene->FindProp("RaceCanoe") : nullptr);
    spawn = dynamic_cast<TriggerProp*>(OrnSceneManager::PropResolver_Resolve("riverracespawn"));
    finishLine = scene ? scene->FindProp("W3A_RIVERRACE_FINISHLINE") : nullptr;
    Race_FindLights(finishLine, finishLights);
    if (finishLine) {
        finishLine->Disable();
        HideLights();
    }
    cannibal = scene ? scene->FindProp("StaticCannibal") : nullptr;
    numCheckpoints = 0;
    char name[32];
    // Buoys are numbered from 1 without gaps, as the first name not found ends the course: with
    // 01, 02 and 04 in the level, only two are used.
    for (int number = 1;; number++) {
        snprintf(name, sizeof name, kBuoyFormat, number);
        OrnProp* gate = OrnSceneManager::PropResolver_Resolve(name);
        if (!gate) break;
        // Tested after the lookup, so the report appears only if a thirteenth buoy really exists,
        // and before the store, which would otherwise run past the arrays.
        if (numCheckpoints == kRiverRaceBuoys) {
            // The race follows twelve buoys; the rest are named so that the level can be mended.
            OSReport("MiniGame3ARiverRace: only %d buoys are used; \"%s\" and any after it "
                     "are not\n",
                     kRiverRaceBuoys, name);
            break;
        }
        checkpoints[numCheckpoints] = dynamic_cast<TriggerProp*>(gate);
        dorvinCheckpointFlags[numCheckpoints] = 0;
        canoeCheckpointFlags[numCheckpoints] = 0;
        numCheckpoints++;
    }
    // Has to follow the buoy loop, because the flag clears inside go by the count found there.
    Restart();
    ArmStartZoneIfUpgradeOwned();
    teleport = OrnSceneManager::PropResolver_Resolve("teleport1");

    std::string missing;
    const struct {
        const void* prop;
        const char* name;
    } required[] = {{rusko, "Rusko"},          {raft, "RuskoRaft"},
                    {canoe, "RaceCanoe"},      {cannibal, "StaticCannibal"},
                    {spawn, "riverracespawn"}, {finishLine, "W3A_RIVERRACE_FINISHLINE"}};
    // teleport1 is not in this list: it is only sent a message after a win, and SendTo skips it
    // when it is null.
    for (const auto& r : required)
        if (!r.prop) missing += std::string(missing.empty() ? "" : ", ") + r.name;
    if (!missing.empty())
        OSReport("MiniGame3ARiverRace: the level lacks %s; what needs them is left out\n",
                 missing.c_str());
    // Comes after the start zone may have been armed above; done earlier, that arming could switch
    // the zone on again.
    if (!raft || !canoe) {
        // A race needs both boats: without one the start zone stays off.
        trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
    }
}

// Puts the level back to its state before a race: the companion's own prop on, both boats off,
// flags and HUD cleared. The stored times stay until StatePlayInit clears them, before anything
// compares them again.
void MiniGame3ARiverRace::Restart() {
    MiniGameProp::Restart();
    riverRaceHudData.Init();
    SendTo(rusko, kMsgActivate);
    SendTo(raft, kMsgDeactivate);
    SendTo(canoe, kMsgDeactivate);
    ClearDorvinCheckpointFlags();
    ClearCanoeCheckpointFlags();
    HideLights();
    riverRaceHudData.split = 0.0f;
    arrowTime = 0.0f;
    fsm.SetState(this, kRiverRaceIdle);
    Trace();
}

MiniGameHudData* MiniGame3ARiverRace::GetData() {
    return &riverRaceHudData;
}

void MiniGame3ARiverRace::HideLights() {
    Race_HideLights(finishLine, finishLights);
}

// Callers pass null when no buoy is to be pointed at. Without a hero the call does nothing.
void MiniGame3ARiverRace::SetArrow(OrnProp* target) {
    if (dorvin) Hero_SetArrowTarget(target);
}

void MiniGame3ARiverRace::ClearDorvinCheckpointFlags() {
    ClearFlags(dorvinCheckpointFlags, &dorvinLastCheckpoint, numCheckpoints);
}

void MiniGame3ARiverRace::ClearCanoeCheckpointFlags() {
    ClearFlags(canoeCheckpointFlags, &canoeLastCheckpoint, numCheckpoints);
}

void MiniGame3ARiverRace::ClearDorvinCheckpointTimes() {
    ClearTimes(dorvinCheckpointTimes, numCheckpoints);
}

void MiniGame3ARiverRace::ClearCanoeCheckpointTimes() {
    ClearTimes(canoeCheckpointTimes, numCheckpoints);
}

int MiniGame3ARiverRace::GetDorvinCheckpointsTouched() const {
    return Race_Touched(dorvinCheckpointFlags, numCheckpoints);
}

int MiniGame3ARiverRace::GetCanoeCheckpointsTouched() const {
    return Race_Touched(canoeCheckpointFlags, numCheckpoints);
}

// Compares at the buoy the raft passed last, in the slot of the raft's present lap. If the canoe
// has no time there yet, nothing changes; the canoe's own test makes the comparison when it gets
// there.
void MiniGame3ARiverRace::TestRaftCheckpointTimes() {
    const int i = dorvinLastCheckpoint, slot = LapSlot(dorvinLap);
    if (CompareTimes(dorvinCheckpointTimes[i][slot], canoeCheckpointTimes[i][slot])) TraceSplit();
}

void MiniGame3ARiverRace::TestCanoeCheckpointTimes() {
    const int i = canoeLastCheckpoint, slot = LapSlot(canoeLap);
    if (CompareTimes(dorvinCheckpointTimes[i][slot], canoeCheckpointTimes[i][slot])) TraceSplit();
}

// ---- messages ----

void MiniGame3ARiverRace::EndRace() {
    SendTo(cannibal, kMsgActivate);
    if (finishLine) finishLine->Disable();
    // Lets the hero start the race again after any ending, won or not.
    ArmStartZone();
    fsm.SetState(this, kRiverRaceIdle);
    SetArrow(nullptr);
}

// The base class handles each message before the race's own step in the switch. The one exception
// is the teleport, which is switched on ahead of the base's handling of a finished win.
void MiniGame3ARiverRace::Message(OrnMessage* message) {
    if (message->id == kMsgMiniGameWinEnded) {
        SendTo(teleport, kMsgActivate);
        if (traceOn) {
            const TeleportProp* t = OrnPropCreation_AsBuilt<TeleportProp>(teleport);
            OSReport("race: teleport1 %s\n", t && t->trigger.IsActive() ? "active" : "inactive");
        }
    }
    MiniGameProp::Message(message);
    switch (message->id) {
    case kMsgMiniGameBegin:
        SendTo(cannibal, kMsgStopSound);
        break;
    case kMsgMiniGameSetUp:
        // Paired with the pop in the quit, lose and win endings; a new ending needs that pop as
        // well, or the lock stays on the camera's stack.
        SendTo(gb.camera, kMsgCameraPushLocked);
        SendTo(rusko, kMsgDeactivate);
        SendTo(raft, kMsgActivate);
        SendTo(canoe, kMsgActivate);
        SendTo(cannibal, kMsgDeactivate);
        // The raft was activated just above, so the hero boards a raft that is already switched
        // on.
        if (dorvin && raft) {
            Message_EnterMountable enter;
            enter.id = kMsgEnterMountable;
            enter.mount = raft;
            dorvin->Message(&enter);
        }
        if (finishLine) {
            finishLine->Enable();
            HideLights();
        }
        riverRaceHudData.split = riverRaceHudData.splitShowTime = 0.0f;
        NyxSound_Play(kSoundSetUp, 0, -1);
        // The level's music stays off until the count-down is left, when the minigame's music
        // starts; the endings bring the level's music back.
        NyxSound_StopMusic(0.0f);
        riverRaceHudData.Init();
        break;
    case kMsgMiniGamePlay:
        stateTime = 0.0f;
        fsm.SetState(this, kRiverRaceCountDown);
        break;
    // Only the machine stops here. The boats, camera and hero are put back when the quit has
    // ended, in the case below.
    case kMsgMiniGameQuit:
        fsm.SetState(this, kRiverRaceIdle);
        break;
    // A quit and a loss are cleared up alike: the hero restarts, whereas after a win he is moved
    // to the spawn point.
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameLoseEnded:
        SendTo(gb.camera, kMsgCameraDropCustomMatrix);
        SendTo(gb.camera, kMsgCameraPopLocked);
        SendTo(dorvin, kMsgLeaveMountable);
        if (dorvin) Hero_Restart();
        SendTo(rusko, kMsgActivate);
        if (raft) raft->Reset();
        SendTo(raft, kMsgDeactivate);
        if (canoe) canoe->Reset();
        SendTo(canoe, kMsgDeactivate);
        EndRace();
        SendTo(gb.camera, kMsgCameraDropCustomMatrix);
        NyxSound_PlayMusic(kNyxMusicLevel, 0.0f, 0.0f, -1);
        break;
    case kMsgMiniGameWinEnded:
        SendTo(gb.camera, kMsgCameraDropCustomMatrix);
        SendTo(gb.camera, kMsgCameraPopLocked);
        // The hero gets off before he is warped, so the move applies to him on foot and not to a
        // rider of the raft.
        SendTo(dorvin, kMsgLeaveMountable);
        // Without a spawn prop the warp is left out, but the rest of the clearing up still runs.
        if (dorvin && spawn) Hero_Warp(MiniGame_PropPosition(spawn), kHeroFacing);
        SendTo(rusko, kMsgActivate);
        SendTo(raft, kMsgDeactivate);
        if (raft) raft->Reset();
        if (canoe) canoe->Reset();
        SendTo(canoe, kMsgDeactivate);
        EndRace();
        NyxSound_PlayMusic(kNyxMusicLevel, 0.0f, 0.0f, -1);
        break;
    default:
        break;
    }
    Trace();
}

// ---- the race machine ----

void MiniGame3ARiverRace::StateIdleInit() {
    if (!finishLine) return;
    finishLine->Enable();
    HideLights();
}

void MiniGame3ARiverRace::StateIdleUpdate() {
    // Runs in the idle, won and lost states. Zeroing the motion on every update keeps the raft
    // from drifting on with the speed it had at the finish.
    if (!raft) return;
    raft->movement.vel = raft->movement.accel = raft->movement.angVel =
        OrnVector3(0.0f, 0.0f, 0.0f);
}

void MiniGame3ARiverRace::StateCountDownInit() {
    stateTime = 0.0f;
    // Recorded at the count-down, so the rival counts as met even if the race is then lost or
    // abandoned.
    gb.gameStateData.SetEnemyEncountered(kRiverRaceEnemyKind, true);
}

void MiniGame3ARiverRace::StateCountDownUpdate() {
    Race_CountDownLights(finishLine, finishLights, stateTime);
    // Both boats get their start message in the same update, so neither has a head start. At
    // exactly 4.0 the count-down still holds; the first update beyond it starts the race.
    if (stateTime > kCountDown) {
        fsm.SetState(this, kRiverRacePlay);
        SendTo(raft, kMsgMountStart);
        SendTo(canoe, kMsgMountStart);
    }
    RegisterCanoe();
}

void MiniGame3ARiverRace::StateCountDownDeinit() {
    NyxSound_PlayMusic(kNyxMusicMinigame, 0.0f, 0.0f, 1);
}

// Starts a race from nothing. The times have to go along with the flags: left over from an earlier
// race, they would pass for the other boat's times and give a false split.
void MiniGame3ARiverRace::StatePlayInit() {
    dorvinLap = canoeLap = 0;
    ClearDorvinCheckpointFlags();
    ClearCanoeCheckpointFlags();
    ClearDorvinCheckpointTimes();
    ClearCanoeCheckpointTimes();
    arrowTime = 0.0f;
    riverRaceHudData.EnableTimer(kMiniGameRiverRace);
}

void MiniGame3ARiverRace::StatePlayDeinit() {
    // Play can end with the arrow still on a buoy, so it is taken away here whichever state
    // follows.
    SetArrow(nullptr);
}

void MiniGame3ARiverRace::StatePlayUpdate() {
    // Read once, so that both boats' crossings in one frame are stored with the same time.
    const float clock = riverRaceHudData.time;
    riverRaceHudData.wrongWay = false;
    // The raft is tested first: if both boats finish in the same frame, the race is won. A true
    // result means the state has already changed, so the rest of the play update must not run.
    if (RaftBuoys(clock)) return;
    if (CanoeBuoys(clock)) return;
    // Placed after both buoy tests so that it compares the laps as they stand after this frame's
    // crossings.
    ControlRival();
    RegisterCanoe();
    // Runs before PointArrow, which may set the hold again in the same frame.
    CountDown(&arrowTime);
    // Worked out after the raft's buoys, so a gate just passed gives way to the following one at
    // once.
    const int next = NextBuoy();
    PointArrow(next);
    if (next >= 0) Sparkle(next, 1, OrnVector3(1.0f, 1.0f, 1.0f));
    Bump();
    CountDown(&riverRaceHudData.splitShowTime);
}

// Handles the raft's crossings. A gate counts if the raft's trigger reports an entry and
// Race_Passes accepts it against the flags set so far.
bool MiniGame3ARiverRace::RaftBuoys(float clock) {
    const int n = numCheckpoints;
    for (int i = 0; i < n; i++) {
        TriggerProp* gate = checkpoints[i];
        if (!gate || !gate->trigger.Entered() || !Race_Passes(dorvinCheckpointFlags, i, n))
            continue;
        // A lap closes on the first buoy once the last is flagged (tested before the first is
        // flagged again, so that a course of one buoy does not close a lap on its first pass).
        const bool lapDone = i == 0 && dorvinCheckpointFlags[n - 1];
        dorvinCheckpointFlags[i] = 1;
        arrowTime = 0.0f;
        Sparkle(i, kRiverRaceBurst, OrnVector3(0.25f, 1.0f, 0.75f));
        if (i == 2 && finishLine) finishLine->Disable();
        dorvinLastCheckpoint = i;
        // Stored before the lap is advanced, so the crossing that closes a lap is filed under the
        // lap it finishes.
        dorvinCheckpointTimes[i][LapSlot(dorvinLap)] = clock;
        if (lapDone) {
            // The closing crossing also opens the next lap, so the first buoy is flagged again
            // right after the clear. With twelve buoys, twelve flags become one and NextBuoy gives
            // index 1.
            ClearDorvinCheckpointFlags();
            dorvinCheckpointFlags[0] = 1;
            dorvinLap++;
        }
        TraceBuoy(dorvinLap, i + 1, "raft", -1.0f);
        if (lapDone) {
            // dorvinLap counts finished laps from 0. The third closing crossing takes it from 2 to
            // 3 and wins, returning before the HUD's lap is raised, so the HUD never shows a
            // fourth lap.
            if (dorvinLap >= kRiverRaceLaps) {
                fsm.SetState(this, kRiverRaceWin);
                return true;
            }
            riverRaceHudData.lap = dorvinLap;
        }
        TestRaftCheckpointTimes();
        const OrnVector3 at = MiniGame_PropPosition(gate);
        NyxSound_Play3d(kSoundBuoy, &at, 0, -1, 0.0f, 0.0f);
    }
    return false;
}

// The canoe's version of RaftBuoys. It asks whether the canoe is inside the gate's shape, which
// can hold for many frames, so it is Race_Passes and the flags that decide if a crossing counts.
bool MiniGame3ARiverRace::CanoeBuoys(float clock) {
    const int n = numCheckpoints;
    for (int i = 0; i < n && canoe; i++) {
        TriggerProp* gate = checkpoints[i];
        TriggerData* box = gate ? gate->trigger.shape : nullptr;
        if (!box || !box->IsTargetInZone(canoe) || !Race_Passes(canoeCheckpointFlags, i, n))
            continue;
        const bool lapDone = i == 0 && canoeCheckpointFlags[n - 1];
        canoeCheckpointFlags[i] = 1;
        canoeLastCheckpoint = i;
        canoeCheckpointTimes[i][LapSlot(canoeLap)] = clock;
        if (lapDone) {
            // As for the raft: this crossing is also the first of the new lap, so its flag is set
            // again.
            ClearCanoeCheckpointFlags();
            canoeCheckpointFlags[0] = 1;
            canoeLap++;
        }
        TraceBuoy(canoeLap, i + 1, "canoe", canoe->speedScale);
        // The canoe's third finished lap loses the race. Its laps are not shown on the HUD, which
        // follows the raft.
        if (lapDone && canoeLap >= kRiverRaceLaps) {
            fsm.SetState(this, kRiverRaceLose);
            return true;
        }
        TestCanoeCheckpointTimes();
    }
    return false;
}

// Keeps the rival near the raft by comparing laps first and, on equal laps, the share of the
// course covered. With the raft at 0.30, a canoe at 0.305 speeds up, one at 0.33 keeps its normal
// speed and one at 0.40 slows down.
void MiniGame3ARiverRace::ControlRival() {
    if (!canoe) return;
    // Without a raft its share counts as 0, the start of the course.
    const float raftShare = raft ? raft->courseProgress : 0.0f;
    const float lead = canoe->trackPosition - raftShare;
    if (dorvinLap > canoeLap || (dorvinLap == canoeLap && -lead > kSpeedUpMargin))
        canoe->SpeedUp();
    else if (dorvinLap < canoeLap || (dorvinLap == canoeLap && lead > kSlowDownMargin))
        canoe->SlowDown();
    else
        canoe->NormaliseSpeed();
}

void MiniGame3ARiverRace::RegisterCanoe() {
    Race_RegisterRival(canoe);
}

int MiniGame3ARiverRace::NextBuoy() const {
    const int n = numCheckpoints;
    if (n == 0) return -1;
    // The last buoy is 0 both before and after the first crossing, so the count of flags decides:
    // none set gives 0, one set gives 1. After the last of twelve, (11 + 1) % 12 leads back to 0.
    return GetDorvinCheckpointsTouched() == 0 ? 0 : (dorvinLastCheckpoint + 1) % n;
}

void MiniGame3ARiverRace::PointArrow(int next) {
    if (next < 0 || !dorvin || !dorvin->matrix) return;
    TriggerProp* gate = checkpoints[next];
    const OrnVector3 hero = dorvin->matrix->GetTranslation();
    // Points from the gate to the hero. A positive dot product with his forward direction, the
    // reversed Z axis, means that he faces away: a gate at z 0, the hero at z 10 and facing +z
    // gives 1.
    const OrnVector3 away = Tools_NormaliseOrZero(hero - MiniGame_PropPosition(gate));
    const OrnVector3 forward = dorvin->matrix->GetZAxis() * -1.0f;
    const bool behind = Dot(away, forward) > 0.0f;
    // The arrow stays for two seconds after he last faced away, so it does not flicker as he
    // turns. Passing a buoy sets the time to 0, which ends the hold.
    if (behind) arrowTime = kArrowHold;
    SetArrow(behind || arrowTime > 0.0f ? gate : nullptr);
}

void MiniGame3ARiverRace::Sparkle(int index, int count, const OrnVector3& colour) {
    OrnParticleSystem* system = gb.lightParticleSystem;
    TriggerProp* gate = checkpoints[index];
    if (!system || !gate) return;
    // Spread along the gate's depth axis, the ends kept clear.
    const TriggerBoxData* box = dynamic_cast<const TriggerBoxData*>(gate->trigger.shape);
    // Without a box shape the gate's own matrix gives the axis, and without a matrix the world's Z
    // axis does.
    const OrnVector3 z =
        box ? box->matrix.GetZAxis()
            : (gate->matrix ? gate->matrix->GetZAxis() : OrnVector3(0.0f, 0.0f, 1.0f));
    const float depth = box ? box->size.z : 0.0f;
    // A depth of 1000 gives 1000 + 500 - 500 = 1000, and the particles then start from 500 before
    // the gate's position to 500 beyond it.
    const float span = depth + 0.5f * depth - kGateInset;
    const OrnVector3 start = MiniGame_PropPosition(gate) - z * (0.5f * span);
    for (int k = 0; k < count; k++) {
        OrnParticle* p = system->CreateParticle();
        if (!p) continue;
        // This draw and the size come from the global stream, the scatter and velocity from
        // viewSeed. Adding, dropping or reordering a draw changes the numbers that later users of
        // that stream get.
        const float r = OrnRand_Float(0.0f, 1.0f);
        OrnVector3 at = start + z * (r * span);
        at.x += OrnRand_Float(&viewSeed, 0.0f, 25.0f);
        at.y += OrnRand_Float(&viewSeed, 0.0f, 100.0f);
        at.z += OrnRand_Float(&viewSeed, 0.0f, 25.0f);
        p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
        p->colour = OrnVector4(colour.x, colour.y, colour.z, 1.0f);
        p->angle = 0.0f;
        // Sine and cosine are stored beside the angle and have to agree with it: 0 and 1 for an
        // angle of 0.
        p->sinAngle = 0.0f;
        p->cosAngle = 1.0f;
        const float size = OrnRand_Float(1.0f, 2.0f);
        p->size = size;
        if (OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p)) {
            d->sizeScale = size;
            // One draw a statement (several in one call's arguments come in the compiler's order):
            // the last component first, as the stored runs were made.
            const float vz = OrnRand_Float(&viewSeed, 0.0f, 100.0f);
            const float vy = OrnRand_Float(&viewSeed, 100.0f, 300.0f);
            const float vx = OrnRand_Float(&viewSeed, 0.0f, 100.0f);
            d->velocity = OrnVector3(vx, vy, vz);
            d->spin = 0.0f;
        }
    }
}

void MiniGame3ARiverRace::Bump() {
    if (!raft || !canoe) return;
    // Copies of the positions: neither boat is moved, and the canoe's weight keeps its course.
    OrnVector3 raftAt = raft->movement.pos, canoeAt = canoe->movement.pos;
    // The positions go in as copies, but the velocities are the boats' own. The rumble lasts two
    // frames and is renewed on each frame of contact, so it stops soon after the boats part.
    if (Tools_SphereCollideXZ(raftAt, canoeAt, raft->movement.vel, canoe->movement.vel,
                              kBumpRestitution, kBumpDistance, 0.0f, 1.0f))
        OrnRumble_Play(0, 1.0f, 1.0f, 2.0f * gUpdateTimeDelta, 16, 4.0f);
}

void MiniGame3ARiverRace::StateWinInit() {
    riverRaceHudData.WinGame();
}

// Only announces the loss. The boats and the hero are put back later, when the message that the
// loss has ended comes in.
void MiniGame3ARiverRace::StateLoseInit() {
    MiniGame_SendCurrent(kMsgMiniGameLose);
}

// The lap is the boat's after the crossing: the crossing that ends the third lap reads lap 4.
void MiniGame3ARiverRace::TraceBuoy(int lap, int buoy, const char* boat, float scale) {
    if (!traceOn) return;
    OSReport("race: lap %d buoy %d %s\n", lap + 1, buoy, boat);
    // The raft's calls pass -1, which leaves this line out; only the canoe has a speed scale to
    // report.
    if (scale >= 0.0f) OSReport("canoe: scale %.2f\n", double(scale));
}

// The split as the HUD shows it: the canoe's time minus the raft's, positive while the raft leads.
void MiniGame3ARiverRace::TraceSplit() {
    if (traceOn) OSReport("race: split %.2f\n", double(riverRaceHudData.split));
}
