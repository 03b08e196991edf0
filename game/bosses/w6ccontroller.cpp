// The final level's round controller: finding the arena, setting a round up, the walls, the
// restart point, the cutscenes between rounds and the ending, and its messages. The round
// records and the puzzles' tests are in w6ccontrollerrounds.cpp.
#include "game/framework/character.h"
#include "game/bosses/w6ccontroller.h"

#include <cstdio>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/scene/scenemanager.h"
#include "game/bosses/vexobotmessages.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/framework/heromessages.h"
#include "game/hero/hero.h"
#include "game/props/hazards/laserlight.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/props/switches/lever.h"
#include "game/savegame/autosave.h"
#include "game/triggers/eventmessage.h"

namespace {

// The wall timers run in seconds, and the steps are per second, so each on or off phase lasts a
// sixth of a second.
const float kWallFlickerTime = 1.8f;
const float kWallFlickerSteps = 6.0f;
const float kCameraBack = 200.0f;
const float kCameraUp = 200.0f;
const char* const kEndingMovie = "cs6c_02";
// Voice-over lines: the intro's two, the battle start's, the idols' three.
const int kIntroLines[] = {68, 69};
const int kBattleStartLine = 77;
const int kIdolLines[] = {70, 71, 72};

// The end round lies outside the range, so it gets neither the battle's set-up nor the ride's
// override.
bool BattleRound(int r) {
    return r >= kW6CRoundBattle1 && r <= kW6CRoundBattle3;
}

} // namespace

// Indexed by round: x, y and z come first, and the last column is the yaw that
// NyxMath_GetDirection turns into a facing. From the idols on, all rounds share one spot.
const float RestartTable[kW6CRounds][5] = {
    {2851.0f, 22.0f, -862.0f, 0.0f, 4.34f},   {1058.0f, 22.0f, -2039.0f, 0.0f, 5.18f},
    {-1728.0f, 22.0f, -1578.0f, 0.0f, 3.76f}, {-2015.0f, 22.0f, 1092.0f, 0.0f, 2.57f},
    {350.0f, 22.0f, 2294.0f, 0.0f, 1.24f},    {1638.0f, 22.0f, -463.0f, 0.0f, 4.34f},
    {1638.0f, 22.0f, -463.0f, 0.0f, 4.34f},   {1638.0f, 22.0f, -463.0f, 0.0f, 4.34f},
    {1638.0f, 22.0f, -463.0f, 0.0f, 4.34f},   {1638.0f, 22.0f, -463.0f, 0.0f, 4.34f},
};

// ---- group operations ----

void ResolvePropInstances(OrnProp** props, int count, const char* prefix, int first) {
    // The number added to the prefix is the index plus first, so "forcefield" with first 0 fills
    // the array from forcefield0 upwards. A longer name than the buffer holds is cut short.
    char name[64];
    for (int i = 0; i < count; i++) {
        snprintf(name, sizeof(name), "%s%d", prefix, i + first);
        props[i] = OrnSceneManager::PropResolver_Resolve(name);
    }
}

// A missing prop is ignored, so callers can pass unresolved entries. The message carries nothing
// but its id, so it suits only ids whose receiver does not cast it to a larger message type.
void W6C_SendBare(OrnProp* prop, int id) {
    if (!prop) return;
    OrnMessage m{id};
    prop->Message(&m);
}

// Each prop is enabled before it gets the reset message. Empty slots are skipped here and in the
// helpers below.
void ResetProps(OrnProp** props, int count) {
    for (int i = 0; i < count; i++)
        if (props[i]) {
            props[i]->Enable();
            W6C_SendBare(props[i], kMsgSwitchesReset);
        }
}

void EnableProps(OrnProp** props, int count) {
    for (int i = 0; i < count; i++)
        if (props[i]) props[i]->Enable();
}

void DisableProps(OrnProp** props, int count) {
    for (int i = 0; i < count; i++)
        if (props[i]) props[i]->Disable();
}

void SendMessageToProps(OrnProp** props, int count, int id) {
    for (int i = 0; i < count; i++)
        W6C_SendBare(props[i], id);
}

// ---- life ----

void W6C_Controller::Init() {
    OrnProp::Init();
    round = kW6CRoundLightGun;
    vexobot = dorvinBot = ruskoOverride = nullptr;
    for (int i = 0; i < kW6CWalls; i++) {
        forceFields[i] = nullptr;
        wallFlickerTimers[i] = 0.0f;
    }
    lightGun = W6CR_LightGun{};
    magneticTurner = W6CR_MagneticTurner{};
    magneticTurner.bottomSubObject = -1;
    gustBuster = W6CR_GustBuster{};
    bubbleGumGun = W6CR_BubbleGumGun{};
    duplicator = W6CR_Duplicator{};
    idols = W6CR_Idols{};
    dorvinBotBattle = W6CR_DorvinBotBattle{};
    health = W6CR_Health{};
    cutscenePending = 0;
    afterCutscene = kW6CAfterIntro;
    visitedBefore = 0;
    // A delay of zero or less means nothing is being counted down, and a cutscene of -1 means no
    // puzzle effects are owed. RunPending and AfterCutscenes rely on both.
    puzzleCutsceneDelay = -1.0f;
    puzzleCutscene = -1;
    puzzlePlayId = -1;
    setUpAgain = 0;
    endingSaveAsked = 0;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void W6C_Controller::Deinit() {
    OrnProp::Deinit();
}

// Looks up the props, sets up the first round and queues the intro. The lookups must come first,
// because SetRound sends messages to these props.
void W6C_Controller::Resolve() {
    OrnProp::Resolve();
    puzzleCutsceneDelay = -1.0f;
    puzzleCutscene = -1;
    puzzlePlayId = -1;
    for (float& t : wallFlickerTimers)
        t = 0.0f;
    ResolvePropInstances(forceFields, kW6CWalls, "forcefield", 0);
    vexobot = OrnSceneManager::PropResolver_Resolve("Vexobot");
    dorvinBot = OrnSceneManager::PropResolver_Resolve("DorvinBot");
    ruskoOverride = OrnSceneManager::PropResolver_Resolve("RuskoOverride");
    // It stays off until ChangeRound enters a battle round.
    W6C_SendBare(ruskoOverride, kMsgDeactivate);
    lightGun.Resolve();
    magneticTurner.Resolve();
    gustBuster.Resolve();
    bubbleGumGun.Resolve();
    duplicator.Resolve();
    idols.Resolve();
    dorvinBotBattle.Resolve();
    health.Resolve();
    magneticTurner.LinkLevers();
    WarnMissing();
    // The scene resets every prop after this (the hero too, back at his start): the set-up runs
    // once more on the first update, and only then is the hero placed.
    setUpAgain = 1;
    // With setUpAgain already set, this pass sets up the props but PlaceHero leaves the hero
    // alone.
    SetRound(kW6CRoundLightGun);
    GameStateData& g = gb.gameStateData;
    const int level = g.GetCurrentLevel();
    // Read before the flag is set on the next line; otherwise every visit would look like a repeat
    // and the first intro would never be chosen.
    visitedBefore = g.GetLevelVisited(level) ? 1 : 0;
    g.SetLevelVisited(level, true);
    const int intro = !visitedBefore                    ? kW6CCutsceneIntroFirst
                      : g.GetPlayOnce(kW6CFlagFinished) ? kW6CCutsceneIntroFinished
                                                        : kW6CCutsceneIntroAgain;
    Cutscene::Play(intro, CSF_STARTLEVEL, true);
    Cutscene::Play(kW6CCutsceneIntroLevel, CSF_NOLEVELDRAW, true);
    // Holds back the puzzle tests until AfterCutscenes has dealt with the intro.
    cutscenePending = 1;
    afterCutscene = kW6CAfterIntro;
    // The test aid "w6cround=N": the level starts as message 147 would leave round N.
    if (gb.w6cRound >= 0 && gb.w6cRound < kW6CRounds) {
        SetRound(gb.w6cRound);
        W6C_SendBare(vexobot, kMsgVexobotRestart);
    }
}

// One warning naming the props the level lacks (they are skipped wherever they are used).
void W6C_Controller::WarnMissing() {
    struct Group {
        const char* what;
        OrnProp* const* props;
        int count;
    };
    // Single props are listed by their address as arrays of one, so one loop can count them all.
    const Group groups[] = {
        {"forcefield0-4", forceFields, kW6CWalls},
        {"PLR_Crate0-3", lightGun.crates, 4},
        {"PLR_CrateEndPos0-3", lightGun.crateEndMarks, 4},
        {"magt_platform0-24", magneticTurner.platforms, kW6CMagnetPlatforms},
        {"gust_box0-3", gustBuster.boxes, 4},
        {"gust_target0-3", gustBuster.targets, 4},
        {"bub_cog0-4", bubbleGumGun.cogs, 5},
        {"pylon0-3", duplicator.pylons, 4},
        {"idolpylon0-2", idols.idolPylons, 3},
        {"idol0-2", idols.idols, 3},
        {"vexo_cog0-4", dorvinBotBattle.cogs, 5},
        {"Vexobot", &vexobot, 1},
        {"DorvinBot", &dorvinBot, 1},
    };
    for (const Group& g : groups) {
        int missing = 0;
        for (int i = 0; i < g.count; i++)
            missing += g.props[i] ? 0 : 1;
        if (missing)
            OSReport("Warning: W6C_Controller: %d of %s missing; skipped\n", missing, g.what);
    }
}

// ---- rounds ----

void W6C_Controller::SetExcludedGroups(int r) {
    // The mask is changed in place, and only the bits of these two groups are touched. Puzzle
    // rounds clear both, the idols' round sets its own and clears the battle's, and battle rounds
    // set both. The end round leaves the mask as the last battle had it.
    OrnSceneManager* scene = gb.sceneManager;
    if (!scene || r > kW6CRoundBattle3) return;
    u32& mask = scene->excludedGroups;
    if (r <= kW6CRoundDuplicator)
        mask &= ~u32(kW6CGroupIdols | kW6CGroupBattle);
    else if (r == kW6CRoundIdols)
        mask = (mask | kW6CGroupIdols) & ~u32(kW6CGroupBattle);
    else
        mask |= kW6CGroupIdols | kW6CGroupBattle;
}

void W6C_Controller::ShowBottoms(bool on) {
    magneticTurner.EnableBottoms(on);
    if (trace)
        OSReport("w6c: bottoms shown on %d of %d platforms\n", magneticTurner.BottomsShown(),
                 int(kW6CMagnetPlatforms));
}

// Sets a round up from scratch, switching off what belongs to the others, so it can be called
// again at any time; the first update and a hero restart both do so. Moving on after a solved
// puzzle goes through ChangeRound and PuzzleComplete instead.
void W6C_Controller::SetRound(int r) {
    ChangeRound(r);
    if (r <= kW6CRoundDuplicator) {
        W6C_SendBare(dorvinBot, kMsgRideStandDown);
        if (r == kW6CRoundLightGun) SendMessageToProps(lightGun.crates, 4, kMsgBackToStart);
        // Walls below the round's number are already open: round 2 keeps walls 2, 3 and 4 up and
        // drops 0 and 1.
        EnableWalls(r, kW6CWalls - 1);
        lightGun.Enable(r == kW6CRoundLightGun);
        magneticTurner.Enable(r == kW6CRoundMagneticTurner);
        // Must follow the turner's Enable above, since it switches the levers off in the round
        // that has just been enabled.
        if (r == kW6CRoundMagneticTurner) magneticTurner.EnableLevers(false);
        ShowBottoms(r == kW6CRoundMagneticTurner || r == kW6CRoundGustBuster);
        gustBuster.Enable(r == kW6CRoundGustBuster);
        bubbleGumGun.Enable(r == kW6CRoundBubbleGumGun);
        duplicator.Enable(true);
        idols.Disable();
        dorvinBotBattle.Disable();
        health.Enable();
    } else if (r == kW6CRoundIdols) {
        W6C_SendBare(dorvinBot, kMsgRideStandDown);
        SendMessageToProps(magneticTurner.platforms, kW6CMagnetPlatforms,
                           kMsgPlatformFindLowestPoint);
        // The first wall is above the last, which makes an empty range, so every wall goes down.
        EnableWalls(kW6CWalls, kW6CWalls - 1);
        ShowBottoms(false);
        idols.Enable(true);
        dorvinBotBattle.Disable();
        health.Disable();
    } else if (BattleRound(r)) {
        dorvinBotBattle.Enable();
        ShowBottoms(false);
        W6C_SendBare(dorvinBot, kMsgRideMountHero);
        SendMessageToProps(magneticTurner.platforms, kW6CMagnetPlatforms,
                           kMsgPlatformFindLowestPoint);
        health.Disable();
    }
    SetExcludedGroups(r);
    // The first round and the battles do not move the hero here; in the battles he is put on the
    // ride instead.
    if (r >= kW6CRoundMagneticTurner && r <= kW6CRoundIdols) PlaceHero();
}

// The light part of a round change: the number, the restart point and the override. The props stay
// as they are, so after a puzzle its cutscene can still show the old round until PuzzleComplete
// changes them.
void W6C_Controller::ChangeRound(int r) {
    round = r;
    if (trace) OSReport("w6c: round %d\n", r);
    SetRestartPoint();
    W6C_SendBare(ruskoOverride, BattleRound(r) ? kMsgActivate : kMsgDeactivate);
}

void W6C_Controller::SetRestartPoint() {
    // Clamped, so that any round value gives a valid row.
    const float* row = RestartTable[round < 0 ? 0 : round >= kW6CRounds ? kW6CRounds - 1 : round];
    const OrnVector3 facing = NyxMath_GetDirection(row[4]);
    const OrnVector3 at(row[0], row[1], row[2]);
    // The camera starts 200 units behind the hero along his facing and 200 above him.
    const OrnVector3 camera = at - facing * kCameraBack + OrnVector3(0.0f, kCameraUp, 0.0f);
    Message_SetRestartPoint m;
    m.id = kMsgSetRestartPoint;
    m.direction = OrnVector4(facing.x, facing.y, facing.z, 0.0f);
    m.position = OrnVector4(at.x, at.y, at.z, 0.0f);
    m.cameraPosition = OrnVector4(camera.x, camera.y, camera.z, 0.0f);
    if (trace)
        OSReport("w6c: restart point %.0f %.0f %.0f\n", double(at.x), double(at.y), double(at.z));
    if (gb.hero) gb.HeroCharacter()->Message(&m);
}

void W6C_Controller::PlaceHero() {
    // Before the first update the hero has not been reset yet: his state machine is not set up
    // and his Reset would put him back at his start anyway.
    if (!gb.hero || setUpAgain) return;
    // No clamp is needed: SetRound calls this only for the second puzzle up to the idols, and
    // PuzzleComplete only in the idols' round.
    const float* row = RestartTable[round];
    const OrnVector3 facing = NyxMath_GetDirection(row[4]);
    const OrnVector3 at(row[0], row[1], row[2]);
    OrnVector3 camera = at - facing * kCameraBack + OrnVector3(0.0f, kCameraUp, 0.0f);
    Hero_WarpWithCamera(at, row[4], camera);
}

// ---- walls ----

void W6C_Controller::EnableWalls(int first, int last) {
    // Sets every wall, not just those in the range: the ones from first to last go up and the
    // others down.
    for (int i = 0; i < kW6CWalls; i++) {
        if (!forceFields[i]) continue;
        if (i >= first && i <= last)
            forceFields[i]->Enable();
        else
            forceFields[i]->Disable();
    }
}

// The wall goes off at once, and the timer then makes it flicker until DeactivateWallsUpdate
// leaves it off for good.
void W6C_Controller::DeactivateWall(int n) {
    if (n < 0 || n >= kW6CWalls) return;
    wallFlickerTimers[n] = kWallFlickerTime;
    if (forceFields[n]) forceFields[n]->Disable();
}

void W6C_Controller::DeactivateWallsUpdate() {
    for (int i = 0; i < kW6CWalls; i++) {
        float& t = wallFlickerTimers[i];
        if (t <= 0.0f) continue;
        t -= gUpdateTimeDelta;
        // Even steps are off and odd ones on. The timer starts at 1.8, giving step 10, off; at 1.6
        // it is step 9, on. The last sixth of a second is step 0, so the flicker ends with the
        // wall already off.
        const int k = int(kWallFlickerSteps * t);
        OrnProp* wall = forceFields[i];
        if (t <= 0.0f) {
            if (wall) wall->Disable();
            if (trace) OSReport("w6c: wall %d off\n", i);
        } else if (wall) {
            if (k % 2 == 0)
                wall->Disable();
            else
                wall->Enable();
        }
    }
}

// ---- cutscenes ----

void W6C_Controller::PlayCutscene(int id, float delay) {
    cutscenePending = 1;
    // The range test relies on the puzzle cutscenes having consecutive ids. Those cannot be
    // skipped, and the play id is kept so that RunPending can follow this very play.
    const bool puzzle = id >= kW6CCutsceneLightGun && id <= kW6CCutsceneDuplicator;
    puzzlePlayId = Cutscene::Play(id, puzzle ? CSF_NOSKIP : 0, false);
    if (trace) OSReport("w6c: cutscene %d\n", id);
    // The seconds of play after which the puzzle's effects happen, counted down in RunPending.
    puzzleCutsceneDelay = delay;
    puzzleCutscene = id;
}

// The ending's autosave is asked for and written before the ending plays: the end of the game
// follows the ending, and the credits' way out to the front end forgets the save target, so a
// write still going then would be lost. True while it is going.
bool W6C_Controller::EndingSaveWaits() {
    // Called on every update while the ending waits. The flag makes sure the save is asked for
    // only once, and it is cleared when the save is over.
    if (!endingSaveAsked) {
        endingSaveAsked = 1;
        Autosave_Activate();
    }
    if (Autosave_IsActive()) return true;
    endingSaveAsked = 0;
    return false;
}

void W6C_Controller::AfterCutscenes() {
    GameStateData& g = gb.gameStateData;
    // A puzzle cutscene that never played (its script missing) still has its effects.
    if (puzzleCutscene != -1) PuzzleComplete();
    // Each step names what happens once the current cutscenes are over. A step that starts another
    // cutscene sets the next step and leaves cutscenePending on, so this runs again after it.
    switch (afterCutscene) {
    case kW6CAfterIntro:
        for (int line : kIntroLines)
            VoiceOver::PlayQueue(line, nullptr);
        afterCutscene = kW6CAfterNothing;
        cutscenePending = 0;
        return;
    case kW6CAfterBattleStart:
        // Played once per save state. The pending flag is cleared straight after the start, so the
        // round's tests go on while the windowed cutscene plays.
        if (!g.GetPlayOnce(kW6CFlagBattleSeen)) {
            g.SetPlayOnce(kW6CFlagBattleSeen, true);
            Cutscene::Play(kW6CCutsceneBattleStart, CSF_WINDOWED, false);
            if (trace) OSReport("w6c: cutscene %d\n", int(kW6CCutsceneBattleStart));
            VoiceOver::PlayQueue(kBattleStartLine, nullptr);
        }
        afterCutscene = kW6CAfterNothing;
        cutscenePending = 0;
        return;
    case kW6CAfterFirstEnding:
        // Returning with the step unchanged brings the next update back here until the save is
        // done.
        if (EndingSaveWaits()) return;
        Cutscene::Play(kEndingMovie, CSF_MOVIE | CSF_ENDLEVEL | CSF_NOLEVELDRAW, false);
        if (trace) OSReport("w6c: cutscene %s\n", kEndingMovie);
        afterCutscene = kW6CAfterMovie;
        return;
    case kW6CAfterLaterEnding:
        if (EndingSaveWaits()) return;
        Cutscene::Play(kW6CCutsceneEnding, CSF_ENDLEVEL, false);
        if (trace) OSReport("w6c: cutscene %d\n", int(kW6CCutsceneEnding));
        afterCutscene = kW6CAfterEndCutscene;
        return;
    case kW6CAfterMovie:
    case kW6CAfterEndCutscene:
        cutscenePending = 0;
        gGMState.SwitchState(kGameStateEndOfGame, 0, 0);
        return;
    default:
        cutscenePending = 0;
        return;
    }
}

void W6C_Controller::RunPending() {
    const bool playing = Cutscene::IsActive(puzzlePlayId);
    // The effects fall in the middle of the cutscene: a delay of 2 brings them about two seconds
    // into it. The idols' cutscene is left out because its effects wait for the end of the play.
    if (puzzleCutscene != kW6CCutsceneIdols && playing && puzzleCutsceneDelay > 0.0f) {
        puzzleCutsceneDelay -= gUpdateTimeDelta;
        if (puzzleCutsceneDelay <= 0.0f) {
            puzzleCutsceneDelay = -1.0f;
            PuzzleComplete();
        }
    }
    // The idols are switched on as the cutscene starts, ahead of the rest of its effects in
    // PuzzleComplete.
    if (puzzleCutscene == kW6CCutsceneDuplicator && Cutscene::IsPlayStarting(puzzlePlayId))
        idols.Enable(true);
    // PuzzleComplete clears puzzleCutscene, so if the countdown above has already run the effects,
    // this test fails and they do not happen twice.
    if ((puzzleCutscene == kW6CCutsceneIdols || puzzleCutscene == kW6CCutsceneDuplicator) &&
        Cutscene::IsPlayEnding(puzzlePlayId))
        PuzzleComplete();
    if (!Cutscene::IsActive(-1)) AfterCutscenes();
}

void W6C_Controller::Update() {
    // The second set-up, now that the scene has reset its props. The flag must be cleared before
    // SetRound, or PlaceHero would again do nothing.
    if (setUpAgain) {
        setUpAgain = 0;
        SetRound(round);
    }
    DeactivateWallsUpdate();
    if (cutscenePending) RunPending();
    // Tested afresh rather than as an else, because RunPending may just have cleared the flag; the
    // round's test then runs in the same update.
    if (!cutscenePending) RoundTest();
}

void W6C_Controller::RoundTest() {
    switch (round) {
    case kW6CRoundLightGun:
        W6CR_LG_Update();
        break;
    case kW6CRoundMagneticTurner:
        W6CR_MT_Update();
        break;
    case kW6CRoundGustBuster:
        W6CR_GB_Update();
        break;
    case kW6CRoundBubbleGumGun:
        W6CR_BGG_Update();
        break;
    case kW6CRoundDuplicator:
        W6CR_D_Update();
        break;
    case kW6CRoundIdols:
        W6CR_I_Update();
        break;
    // Takes the battle rounds and also the end round.
    default:
        W6CR_JBB_Update();
        break;
    }
}

// A puzzle is solved: the next round, the boss told, the round's cutscene.
void W6C_Controller::CompletePuzzle(int next, int cutscene, float delay) {
    // The round must change before the boss is told, since he reads it from here when the message
    // arrives.
    ChangeRound(next);
    W6C_SendBare(vexobot, kMsgVexobotRoundEvent);
    PlayCutscene(cutscene, delay);
}

// Applies the effects of a solved puzzle. Each of the five puzzles opens its own wall, which
// matches the walls SetRound would leave up for the next round.
void W6C_Controller::PuzzleComplete() {
    switch (puzzleCutscene) {
    case kW6CCutsceneLightGun:
        // The next puzzle's platforms are prepared while wall 0 is still closing down, so they are
        // in place when the hero gets through.
        ShowBottoms(true);
        SendMessageToProps(lightGun.lasers, 4, kMsgLaserOff);
        for (OrnProp* p : magneticTurner.platforms) {
            W6C_SendBare(p, kMsgPlatformStart);
            W6C_SendBare(p, kMsgPlatformMoveToStart);
        }
        DeactivateWall(0);
        break;
    case kW6CCutsceneMagnets:
        ShowBottoms(false);
        SendMessageToProps(gustBuster.lasers, 4, kMsgLaserOn);
        DeactivateWall(1);
        break;
    case kW6CCutsceneGust:
        ShowBottoms(false);
        SendMessageToProps(gustBuster.lasers, 4, kMsgLaserOff);
        SendMessageToProps(bubbleGumGun.lasers, 4, kMsgLaserOn);
        DeactivateWall(2);
        break;
    case kW6CCutsceneGum:
        DeactivateWall(3);
        SendMessageToProps(bubbleGumGun.lasers, 4, kMsgLaserOff);
        // Starts at the second cog, so the first gets no message.
        SendMessageToProps(bubbleGumGun.cogs + 1, 4, kMsgStopForGood);
        break;
    case kW6CCutsceneDuplicator:
        // Places the hero at the new round's spot, but only if the round is still the idols'.
        if (round == kW6CRoundIdols) PlaceHero();
        health.Disable();
        if (gb.sceneManager) gb.sceneManager->excludedGroups |= kW6CGroupIdols;
        DeactivateWall(4);
        idols.Enable(true);
        for (int line : kIdolLines)
            VoiceOver::PlayQueue(line, nullptr);
        break;
    case kW6CCutsceneIdols:
        if (gb.sceneManager) gb.sceneManager->excludedGroups |= kW6CGroupBattle;
        dorvinBotBattle.Enable();
        EnableProps(dorvinBotBattle.cogs, 5);
        W6C_SendBare(dorvinBot, kMsgRideMountHero);
        // The round event restarts the boss only in the idols' round, so the first battle has to
        // restart him explicitly.
        W6C_SendBare(vexobot, kMsgVexobotRestart);
        break;
    default:
        break;
    }
    // Marks the effects as done, which keeps RunPending and AfterCutscenes from applying them
    // again.
    puzzleCutscene = -1;
}

// ---- messages ----

void W6C_Controller::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgLeverFunctional:
        if (round == kW6CRoundBubbleGumGun) {
            SendMessageToProps(bubbleGumGun.cogs + 1, 4, kMsgSetShield);
        } else if (round >= kW6CRoundBattle1) {
            // Missing cogs are skipped and do not hold the field up: with three of the five
            // present, those three being on is enough.
            bool all = true;
            for (OrnProp* cog : dorvinBotBattle.cogs) {
                if (!cog) continue;
                Message_GetLeverState q;
                q.id = kMsgGetLeverState;
                cog->Message(&q);
                all = all && q.on;
            }
            if (all) W6C_SendBare(vexobot, kMsgVexobotFieldOff);
        }
        return;
    // The current round is set up again from its beginning, and the boss restarts with it.
    case kMsgHeroRestarted:
        SetRound(round);
        W6C_SendBare(vexobot, kMsgVexobotRestart);
        return;
    // The boss sends this from his battle inits. The cogs are activated so that they can be worked
    // to bring his field down.
    case kMsgVexobotFieldOn:
        if (round >= kW6CRoundBattle1) SendMessageToProps(dorvinBotBattle.cogs, 5, kMsgActivate);
        return;
    case kMsgVexobotRoundEvent:
        if (round == kW6CRoundBattle1 || round == kW6CRoundBattle2) {
            // ChangeRound is enough because the battle rounds share one set-up. The boss moves to
            // the new stage when his row of sub-states ends and he finds that the round differs.
            ChangeRound(round + 1);
        } else if (round == kW6CRoundBattle3) {
            GameStateData& g = gb.gameStateData;
            ChangeRound(kW6CRoundEnd);
            // The finished flag is read before it is set below, so the first victory gets the
            // movie and later ones the short ending.
            afterCutscene =
                g.GetPlayOnce(kW6CFlagFinished) ? kW6CAfterLaterEnding : kW6CAfterFirstEnding;
            g.SetPlayOnce(kW6CFlagFinished, true);
            // No cutscene is started here; the flag makes RunPending reach AfterCutscenes, which
            // saves and then plays the ending.
            cutscenePending = 1;
        }
        return;
    default:
        OrnProp::Message(message);
        return;
    }
}
