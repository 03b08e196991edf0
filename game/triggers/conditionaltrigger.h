// The conditional trigger ("CLS_ConditionalTriggerProp", NyxPropDescriptor): a trigger volume
// whose "OnEnter" and "OnExit" are sent only while a test of the player's progress holds at
// the moment of entry or exit. The test is a ConditionalObject: a numbered condition read from
// the save block, optionally negated.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/triggers/trigger.h"

// The condition codes. Codes naming "the level's" invention, tool or companion upgrade read
// the current level's entries of the level tables; a level without one answers false.
enum ConditionCode {
    kConditionAlways = 1,
    kConditionRuskoUpgrade = 2,
    kConditionPlayOnce1 = 3,
    kConditionPlayOnce2 = 4,
    kConditionIdol0 = 5,
    kConditionIdol1 = 6,
    kConditionIdol2 = 7,
    kConditionInvention = 8,
    kConditionTool = 9,
    kConditionPlayOnce20 = 10,
    kConditionAllInventions = 11,
    kConditionAllTools = 12,
    kConditionInventionPart0 = 13, // to 17: parts 0 to 4
    kConditionToolPart0 = 18,      // to 20: parts 0 to 2
    kConditionLevelComplete = 21,  // invention and tool assembled, upgrade collected
};

// The value of a condition code against the progress data; unknown codes are false.
bool Condition_Evaluate(int code);

class ConditionalObject {
  public:
    int condition;
    bool bNegative;

    void Init();
    // "condition" or "bNegative"; true when the line was one of them.
    bool LoadLine(OrnIniLine* line);
    bool IsTrue() const { return Condition_Evaluate(condition) != bNegative; }
};

class ConditionalTriggerProp : public NyxProp {
  public:
    bool enabled; // 52 clears it, 51 sets it; no Reset restores it
    TriggerObject trigger;
    ConditionalObject condition;
    // The placement from the instance's lines, the world matrix while the type has no model.
    Matrix placed;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* message) override;
};
