/*
 * Runs a level's storyline as a state machine that moves between cutscenes and an idle state.
 * LoadDone sets the boss and visit flags before starting it, because the first state's setup reads
 * them, and Reset copies the saved progress into the prop's own flags. While idle, the saved
 * progress is compared with those flags, and a difference starts the matching intro, while the
 * exit trigger starts the exit or the failed exit. The states share cutsceneId, where -1 means
 * nothing of their own is playing. ExitLevel writes the progress and requests the next game state.
 */
#include "game/props/progress/objectiveprop.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "game/hero/herominigameface.h"
#include "game/hud/hud.h"
#include "game/hero/hero.h"
#include "game/savegame/autosave.h"

namespace {
// Pause between an intro's refused first attempt and its second. Later attempts come every update,
// because a refused retry sets the timer to -1.
const float kRetrySeconds = 1.0f;
const HudSliders kHudTool = HUD_TOOL_PARTS;
const HudSliders kHudInvention = HUD_INVENTION_PIECES;
const int kHintFirst = 35;
const int kHintLast = 38;
const int kFirstExitPower = 50; // the battery on leaving the first level
// The screen mask state that LevelExitUpdate waits for when the level was completed earlier.
const int kMaskClosed = 2;
// Indexed by the state number, so the order must follow the State enum.
const char* const kStateNames[ObjectiveProp::kStateCount] = {
    "LevelIntro", "LevelControls", "Idle",          "InventionIntro",
    "ToolIntro",  "LevelExit",     "LevelExitFail",
};

int CurrentLevel() {
    return gb.gameStateData.GetCurrentLevel();
}

bool HeroDying() {
    return Hero_IsInDieState();
}

void PlayMusic(NyxMusicType type) {
    NyxSound_PlayMusic(type, 0.0f, 0.0f, -1);
}

// The level's tool (gadget) and invention numbers; -1 none.
int LevelTool(int level) {
    return gLevelCollectables[level][0];
}
int LevelInvention(int level) {
    return gLevelCollectables[level][1];
}
// Reads the saved progress, not the prop's own flag. A level whose tool number is -1 answers false
// before that number is passed on.
bool ToolAssembledNow(int level) {
    int tool = LevelTool(level);
    return tool >= 0 && gb.gameStateData.GetWeaponAssembled(tool) != 0;
}
bool InventionAssembledNow(int level) {
    int invention = LevelInvention(level);
    return invention >= 0 && gb.gameStateData.GetInventionAssembled(invention) != 0;
}
} // namespace

bool Objective_IsBossLevel(int level) {
    return level == kLevelW2c || level == kLevelW3c || level == kLevelW5c || level == kLevelW6c;
}

// ---- the descriptor ----

void ObjectivePropDescriptor::Init() {
    NyxPropDescriptor::Init();
    nyxFlags &= ~u32(kNyxUseLod);
    sparklesIndex = -1;
    zbeamsIndex = -1;
}

void ObjectivePropDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // A type without a model gets -1 for both, which ShowPadEffects skips.
    sparklesIndex = model ? model->GetSubObjectIndex("m_sparkles") : -1;
    zbeamsIndex = model ? model->GetSubObjectIndex("m_zbeams") : -1;
}

// ---- the state table ----

const ImmediateFSM<ObjectiveProp>::State ObjectiveProp::States[kStateCount] = {
    {&ObjectiveProp::LevelIntroInit, nullptr, &ObjectiveProp::LevelIntroUpdate, nullptr},
    {&ObjectiveProp::LevelControlsInit, nullptr, &ObjectiveProp::LevelControlsUpdate, nullptr},
    {nullptr, nullptr, &ObjectiveProp::IdleUpdate, nullptr},
    {&ObjectiveProp::InventionIntroInit, nullptr, &ObjectiveProp::InventionIntroUpdate, nullptr},
    {&ObjectiveProp::ToolIntroInit, nullptr, &ObjectiveProp::ToolIntroUpdate, nullptr},
    {&ObjectiveProp::LevelExitInit, nullptr, &ObjectiveProp::LevelExitUpdate, nullptr},
    {&ObjectiveProp::LevelExitFailInit, nullptr, &ObjectiveProp::LevelExitFailUpdate, nullptr},
};

// ---- the prop's operations ----

void ObjectiveProp::Init() {
    NyxProp::Init();
    exitTrigger.Init(this);
    toolAssembled = false;
    inventionAssembled = false;
    hintPlayed = false;
    bossLevel = false;
    retryTimer = 0.0f;
    voiceHandle = -1;
    cutsceneId = -1;
    visitedBefore = false;
    completedBefore = false;
}

// The base class sees each line first; the exit trigger is offered only what the base leaves.
bool ObjectiveProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return exitTrigger.LoadLineSection(line, nullptr);
}

void ObjectiveProp::LoadDone() {
    NyxProp::LoadDone();
    exitTrigger.LoadDone();
    // Hidden until Update finds the exit open; Update only switches them on.
    ShowPadEffects(false);
    const int level = CurrentLevel();
    // Read before the next line marks the level as visited. In the other order a first visit would
    // look like a repeat and pick the second intro.
    visitedBefore = gb.gameStateData.GetLevelVisited(level);
    gb.gameStateData.SetLevelVisited(level, true);
    bossLevel = Objective_IsBossLevel(level);
    fsm.Init(States, kLevelIntro, this);
    // The objective always belongs to the first scene group, whatever its instance says.
    groupMask = 1;
    // Comes after the machine has started, so a boss level still queues its intro.
    if (bossLevel) Disable();
}

void ObjectiveProp::Deinit() {
    NyxProp::Deinit();
    exitTrigger.Deinit();
}

void ObjectiveProp::Resolve() {
    OrnProp::Resolve();
    exitTrigger.Resolve();
}

// Takes the saved progress as the baseline for IdleUpdate, so a tool or invention completed
// earlier does not play its intro again.
void ObjectiveProp::Reset() {
    OrnProp::Reset();
    exitTrigger.Reset();
    if (bossLevel) {
        Disable();
        return;
    }
    const int level = CurrentLevel();
    hintPlayed = false;
    if (InventionAssembledNow(level)) {
        // A level whose invention was finished on an earlier visit gets no hint.
        inventionAssembled = true;
        hintPlayed = true;
    } else {
        inventionAssembled = false;
    }
    toolAssembled = ToolAssembledNow(level);
    // Decides how LevelExitInit leaves: with the exit cutscene the first time, behind the screen
    // mask on a replay.
    completedBefore = gb.gameStateData.GetLevelCompleted(level);
}

void ObjectiveProp::Update() {
    NyxProp::Update();
    const int before = fsm.GetState();
    fsm.Update(this);
    // Only the state at the end of the update is compared, so one passed through on the way is not
    // logged. The second test keeps a negative state from indexing the names.
    if (fsm.GetState() != before && fsm.GetState() >= 0)
        OSReport("objective: %s\n", kStateNames[fsm.GetState()]);
    if (CanExitLevel()) ShowPadEffects(true);
}

void ObjectiveProp::Draw() {
    if (bossLevel) return;
    NyxProp::Draw();
}

void ObjectiveProp::ShowPadEffects(bool on) {
    ObjectivePropDescriptor* d = Descriptor();
    if (!model || !d) return;
    if (d->sparklesIndex >= 0) model->EnableSubObject(d->sparklesIndex, on);
    if (d->zbeamsIndex >= 0) model->EnableSubObject(d->zbeamsIndex, on);
}

// A catalogue id of -1 means the level has nothing in that slot: nothing is played and cutsceneId
// becomes -1.
void ObjectiveProp::CutPlay(int slot, bool queueOnly) {
    const CutsceneCatalogueEntry& entry = gCutscenesPerLevel[CurrentLevel()][slot];
    cutsceneId = entry.id == -1 ? -1 : Cutscene::Play(entry.id, entry.flags, queueOnly);
}

// Tests the prop's own flags, not the saved assembly, so the exit opens only once Reset or
// IdleUpdate has noticed it. The upgrade is read directly from the saved progress.
bool ObjectiveProp::CanExitLevel() const {
    const int level = CurrentLevel();
    if (level == kLevelW1a || level == kLevelW6a)
        return inventionAssembled && toolAssembled &&
               gb.gameStateData.GetRuskoUpgradeCollected(gRuskoUpgradePerLevel[level]) != 0;
    return inventionAssembled;
}

// The flag is set before the blip and the voice line, so repeated calls from IdleUpdate give them
// once. The polling matters where the companion upgrade is also needed, since collecting it starts
// no state here.
void ObjectiveProp::CheckPlayMindSparkVO() {
    if (!CanExitLevel() || hintPlayed) return;
    hintPlayed = true;
    FrontEnd_Radar_AddBlip(kBlipObjective, this, false);
    VoiceOver::PlayRndRange(kHintFirst, kHintLast, nullptr, &voiceHandle, nullptr);
}

void ObjectiveProp::ExitLevel() {
    // With -1 here, later updates of the exit state find no cutscene to wait for and do not leave
    // the level a second time.
    cutsceneId = -1;
    GameStateData& data = gb.gameStateData;
    const int level = data.GetCurrentLevel();
    // Outside the first level the next is the number plus one: leaving level 4 unlocks level 5.
    const int next = level == kLevelW1a ? kLevelW2a : level + 1;
    GameStateData_ReportLevelExit(level, next);
    data.SetLastLevel(level);
    if (level == kLevelW1a) {
        // The first level leads straight into the second, without the level select.
        data.SetCurrentLevel(kLevelW2a);
        data.SetLevelUnlocked(kLevelW2a, true);
        data.SetBatteryPower(kFirstExitPower);
        gGMState.SwitchState(kGameStateLoading, 0, 0);
    } else {
        // The last level gives a number past the end, which must not be unlocked.
        if (next < kGameLevels) data.SetLevelUnlocked(next, true);
        gGMState.SwitchState(kGameStateLevelSelect, 0, 0);
    }
    // Armed after the level numbers and unlocks above have been written.
    Autosave_Activate();
}

// ---- LevelIntro and LevelControls ----

void ObjectiveProp::LevelIntroInit() {
    const int level = CurrentLevel();
    if (level == kLevelW1a) {
        fsm.SetState(this, kIdle);
        return;
    }
    cutsceneId = -1;
    // The fourth boss level matches none of the tests below and keeps this slot, whichever idols
    // are held.
    int slot = kSlotIntro;
    if (bossLevel) {
        // Each boss level's second intro follows the idol of its world.
        if ((level == kLevelW2c && gb.gameStateData.GetIdolCollected(0)) ||
            (level == kLevelW3c && gb.gameStateData.GetIdolCollected(1)) ||
            (level == kLevelW5c && gb.gameStateData.GetIdolCollected(2)))
            slot = kSlotIntroAgain;
    } else if (visitedBefore) {
        slot = kSlotIntroAgain;
    }
    // This runs inside LoadDone: the cutscene is only queued until loading hands over.
    CutPlay(slot, true);
}

void ObjectiveProp::LevelIntroUpdate() {
    if (!Cutscene::IsActive(cutsceneId)) fsm.SetState(this, kLevelControls);
}

void ObjectiveProp::LevelControlsInit() {
    CutPlay(kSlotControls, false);
}

void ObjectiveProp::LevelControlsUpdate() {
    if (!Cutscene::IsActive(cutsceneId)) fsm.SetState(this, kIdle);
}

// ---- Idle ----

void ObjectiveProp::IdleUpdate() {
    if (bossLevel) return;
    const int level = CurrentLevel();
    // The flag is raised before the state changes, so coming back to idle does not start the intro
    // again. The return leaves a tool finished at the same moment to a later idle update.
    if (!inventionAssembled && InventionAssembledNow(level)) {
        inventionAssembled = true;
        fsm.SetState(this, kInventionIntro);
        return;
    }
    // Follows a tool that is no longer assembled, so that assembling it again counts as new.
    if (toolAssembled && !ToolAssembledNow(level)) toolAssembled = false;
    if (!toolAssembled && ToolAssembledNow(level)) {
        toolAssembled = true;
        // A tool the all-tools switch handed out gets no intro.
        if (!gb.toolEnabled[LevelTool(level)]) {
            fsm.SetState(this, kToolIntro);
            return;
        }
    }
    CheckPlayMindSparkVO();
    // The trigger keeps updating while the hero is dying, but an entry then starts no exit.
    exitTrigger.Update();
    if (HeroDying()) return;
    if (exitTrigger.Entered()) fsm.SetState(this, CanExitLevel() ? kLevelExit : kLevelExitFail);
}

// ---- the invention and tool intros ----

bool ObjectiveProp::TryIntro(int slot, HudSliders hudValue) {
    if (HeroDying() || Cutscene::IsActive(-1) || VoiceOver::IsActive()) return false;
    FrontEnd_Hud_UpdateValue(hudValue);
    CutPlay(slot, false);
    return true;
}

// A refused attempt leaves cutsceneId at -1, and InventionIntroUpdate takes over the retries.
void ObjectiveProp::InventionIntroInit() {
    retryTimer = kRetrySeconds;
    cutsceneId = -1;
    if (TryIntro(kSlotInvention, kHudInvention) && cutsceneId != -1) PlayMusic(kNyxMusicBoss);
}

void ObjectiveProp::InventionIntroUpdate() {
    // With cutscenes switched off the retries are skipped, and the state ends once the last test
    // finds no cutscene running.
    if (cutsceneId == -1 && !gb.cutscenesOff) {
        // Refused on entry, the timer runs from 1.0 down to 0 before the next try. Refused again,
        // it becomes -1, so each following update tries at once.
        retryTimer -= gUpdateTimeDelta;
        if (retryTimer > 0.0f) return;
        if (!TryIntro(kSlotInvention, kHudInvention)) {
            retryTimer = -1.0f;
            return;
        }
        // The slot is empty, so the boss music never started and the music is left alone. The hint
        // then comes from the next IdleUpdate.
        if (cutsceneId == -1)
            FinishInventionIntro(false);
        else
            PlayMusic(kNyxMusicBoss);
        return;
    }
    if (Cutscene::WasStopped(cutsceneId)) {
        // Stopped before its end: played again from the next frame.
        retryTimer = -1.0f;
        cutsceneId = -1;
        PlayMusic(kNyxMusicLevel);
        return;
    }
    if (!Cutscene::IsActive(cutsceneId)) FinishInventionIntro(true);
}

void ObjectiveProp::FinishInventionIntro(bool withMusicAndHint) {
    if (withMusicAndHint) CheckPlayMindSparkVO();
    if (MiniGameFace* game = MiniGame_Face()) game->SetActionEnabled(true);
    fsm.SetState(this, kIdle);
    if (withMusicAndHint) PlayMusic(kNyxMusicLevel);
}

void ObjectiveProp::ToolIntroInit() {
    retryTimer = kRetrySeconds;
    cutsceneId = -1;
    if (TryIntro(kSlotTool, kHudTool) && cutsceneId != -1) PlayMusic(kNyxMusicBoss);
}

void ObjectiveProp::ToolIntroUpdate() {
    if (cutsceneId == -1 && !gb.cutscenesOff) {
        retryTimer -= gUpdateTimeDelta;
        if (retryTimer > 0.0f) return;
        if (!TryIntro(kSlotTool, kHudTool)) {
            retryTimer = -1.0f;
            return;
        }
        // A level without a tool cutscene finishes as the invention intro does.
        if (cutsceneId == -1)
            FinishToolIntro();
        else
            PlayMusic(kNyxMusicBoss);
        return;
    }
    if (Cutscene::WasStopped(cutsceneId)) {
        retryTimer = -1.0f;
        cutsceneId = -1;
        PlayMusic(kNyxMusicLevel);
    }
    if (!Cutscene::IsActive(cutsceneId)) FinishToolIntro();
}

void ObjectiveProp::FinishToolIntro() {
    if (MiniGameFace* game = MiniGame_Face()) game->SetActionEnabled(true);
    // The hero gets the tool as his weapon only after its intro. This state is entered only with
    // the tool assembled, so the number is not -1.
    Hero_SetWeapon(LevelTool(CurrentLevel()));
    fsm.SetState(this, kIdle);
    PlayMusic(kNyxMusicLevel);
}

// ---- the exit ----

void ObjectiveProp::LevelExitInit() {
    // A replay plays no cutscene and records nothing; LevelExitUpdate waits for the mask to close.
    if (completedBefore) {
        ScreenEffect::screenMask.CloseWithSecondMaterial();
        return;
    }
    CutPlay(kSlotExit, false);
    gb.gameStateData.SetLevelCompleted(CurrentLevel(), true);
    Hero_SetInvulnerable(true); // no more hits after the exit
    // Without an exit cutscene (cutscenes switched off) nothing would end the exit: the level
    // is left at once.
    if (cutsceneId == -1) ExitLevel();
}

void ObjectiveProp::LevelExitUpdate() {
    if (completedBefore) {
        if (ScreenEffect::screenMask.GetState() == kMaskClosed) {
            ExitLevel();
            // Later updates now take the cutscene branch, where ExitLevel has left cutsceneId at
            // -1, so the level is left once.
            completedBefore = false;
        }
        return;
    }
    // Leaves as soon as the cutscene begins to end, not only when it is over. Without the -1 test,
    // an exit already made would count as an ended cutscene.
    if (cutsceneId != -1 && (!Cutscene::IsActive(cutsceneId) || Cutscene::IsPlayEnding(cutsceneId)))
        ExitLevel();
}

void ObjectiveProp::LevelExitFailInit() {
    CutPlay(kSlotExitFail, false);
    // With an empty slot there is nothing to wait for, so the prop returns to idle at once.
    if (cutsceneId == -1) fsm.SetState(this, kIdle);
}

void ObjectiveProp::LevelExitFailUpdate() {
    if (!Cutscene::IsActive(cutsceneId)) {
        cutsceneId = -1;
        fsm.SetState(this, kIdle);
    }
}
