/*
 * Tests the player's progress by numbered condition and lets a trigger volume send its events only
 * while the test passes. The embedded trigger stays silent: it detects entry and exit, and Update
 * asks the condition before sending the event itself. Progress and the current level are read from
 * gb.gameStateData at each test, so a change counts at once.
 */
#include "game/triggers/conditionaltrigger.h"

#include "engine/core/ini.h"
#include "game/framework/gameglobals.h"

// The level's gadget (tool), invention and companion upgrade; -1 where it has none.
static int LevelTool() {
    int level = gb.gameStateData.GetCurrentLevel();
    return level >= 0 && level < kGameLevels ? gLevelCollectables[level][0] : -1;
}

static int LevelInvention() {
    int level = gb.gameStateData.GetCurrentLevel();
    return level >= 0 && level < kGameLevels ? gLevelCollectables[level][1] : -1;
}

// An upgrade entry of 6 marks a level without one, so it is ruled out before the value is used to
// look up a collected flag.
static const int kNoRuskoUpgrade = 6;

static bool LevelUpgradeCollected() {
    int level = gb.gameStateData.GetCurrentLevel();
    if (level < 0 || level >= kGameLevels) return false;
    int upgrade = gRuskoUpgradePerLevel[level];
    return upgrade != kNoRuskoUpgrade && gb.gameStateData.GetRuskoUpgradeCollected(upgrade) != 0;
}

static bool InventionAssembled(int invention) {
    return invention >= 0 && gb.gameStateData.GetInventionAssembled(invention) != 0;
}

static bool ToolAssembled(int tool) {
    return tool >= 0 && gb.gameStateData.GetWeaponAssembled(tool) != 0;
}

bool Condition_Evaluate(int code) {
    const GameStateData& g = gb.gameStateData;
    switch (code) {
    case kConditionAlways:
        return true;
    case kConditionRuskoUpgrade:
        return LevelUpgradeCollected();
    case kConditionPlayOnce1:
        return g.GetPlayOnce(1);
    case kConditionPlayOnce2:
        return g.GetPlayOnce(2);
    case kConditionIdol0:
    case kConditionIdol1:
    case kConditionIdol2:
        return g.GetIdolCollected(code - kConditionIdol0);
    case kConditionInvention:
        return InventionAssembled(LevelInvention());
    case kConditionTool:
        return ToolAssembled(LevelTool());
    case kConditionPlayOnce20:
        return g.GetPlayOnce(20);
    case kConditionAllInventions:
        for (int i = 0; i < kGameInventions; i++)
            if (!InventionAssembled(i)) return false;
        return true;
    case kConditionAllTools:
        for (int i = 0; i < kGameGadgets; i++)
            if (!ToolAssembled(i)) return false;
        return true;
    case kConditionLevelComplete:
        // A level whose table gives no tool or no invention (-1) can never count as complete,
        // because the missing item answers false.
        return InventionAssembled(LevelInvention()) && ToolAssembled(LevelTool()) &&
               LevelUpgradeCollected();
    default:
        break;
    }
    // Code 15 asks for part 2 of the level's invention, since 15 - 13 = 2.
    if (code >= kConditionInventionPart0 && code < kConditionInventionPart0 + 5) {
        int invention = LevelInvention();
        return invention >= 0 &&
               g.GetInventionPartCollected(invention, code - kConditionInventionPart0) != 0;
    }
    if (code >= kConditionToolPart0 && code < kConditionToolPart0 + 3) {
        int tool = LevelTool();
        return tool >= 0 && g.GetWeaponPartCollected(tool, code - kConditionToolPart0) != 0;
    }
    return false;
}

void ConditionalObject::Init() {
    condition = kConditionAlways;
    bNegative = false;
}

bool ConditionalObject::LoadLine(OrnIniLine* line) {
    return line->LoadInt("condition", &condition) || line->LoadBool("bNegative", &bNegative);
}

void ConditionalTriggerProp::Init() {
    NyxProp::Init();
    condition.Init();
    trigger.Init(this);
    // The prop sends the events itself, after asking the condition.
    trigger.flags |= kTriggerSilent;
    enabled = true;
    placed.SetIdentity();
}

// The trigger answers false for some lines it has read, such as "bActive", so those are offered to
// the condition as well, which ignores them.
bool ConditionalTriggerProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (trigger.LoadLineSection(line, nullptr)) return true;
    return condition.LoadLine(line);
}

void ConditionalTriggerProp::LoadDone() {
    OrnProp::LoadDone();
    trigger.LoadDone();
    // From here matrix points into this object, so the prop must stay at its address while matrix
    // is in use.
    if (!matrix) {
        placed = loadInfo.matrix;
        matrix = &placed;
    }
}

void ConditionalTriggerProp::Deinit() {
    NyxProp::Deinit();
    trigger.Deinit();
}

void ConditionalTriggerProp::Resolve() {
    OrnProp::Resolve();
    trigger.Resolve();
}

void ConditionalTriggerProp::Reset() {
    OrnProp::Reset();
    trigger.Reset();
    trigger.flags |= kTriggerSilent;
}

// While disabled, the volume is not tested and keeps its latch: a target that walked out meanwhile
// is reported as leaving at the first update after activation.
void ConditionalTriggerProp::Update() {
    if (!enabled) return;
    trigger.Update();
    // trigger.Update latches the entry even when the condition fails, so a condition that turns
    // true while the target stands inside sends nothing until the next entry. The play-once flag
    // is tested last, so a refused entry does not use it up.
    if (trigger.Entered() && condition.IsTrue() && trigger.playOnce.TestAndPlay()) {
        trigger.events[kTriggerOnEnter].Send();
        if (trigger.playOnce.HasPlayed()) trigger.flags &= ~u32(kTriggerStateMask);
    }
    if (trigger.Left() && condition.IsTrue()) trigger.events[kTriggerOnExit].Send();
}

void ConditionalTriggerProp::Message(OrnMessage* message) {
    NyxProp::Message(message);
    if (!message) return;
    if (message->id == kMsgDeactivate) enabled = false;
    if (message->id == kMsgActivate) enabled = true;
}
