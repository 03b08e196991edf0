// The level objective: the level's exit pad and the keeper of its storyline beats. It plays
// the level's intro cutscene on entry, the controls hint where the level has one, the
// invention and tool intros when the hero completes the level's invention or tool, the exit
// cutscene when he steps on the pad with the exit open (the failed-exit cutscene when it is
// closed), records the level as completed, unlocks the next one, arms the autosave and leaves.
// In the four boss levels it is inert and invisible.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/hud/hud.h"
#include "game/triggers/trigger.h"

class ObjectivePropDescriptor : public NyxPropDescriptor {
  public:
    int sparklesIndex; // the pad's effect sub-objects in the type's model; -1 none
    int zbeamsIndex;

    // The base defaults, then no level of detail.
    void Init() override;
    // Finds "m_sparkles" and "m_zbeams" in the type's model.
    void LoadDone() override;
};

class ObjectiveProp : public NyxProp {
  public:
    enum State {
        kLevelIntro,
        kLevelControls,
        kIdle,
        kInventionIntro,
        kToolIntro,
        kLevelExit,
        kLevelExitFail,
        kStateCount
    };
    // The per-level cutscene slots it plays.
    enum Slot {
        kSlotIntro = 0,
        kSlotIntroAgain = 1,
        kSlotTool = 2,
        kSlotInvention = 3,
        kSlotExit = 5,
        kSlotControls = 6,
        kSlotExitFail = 7,
    };

    bool toolAssembled;
    bool inventionAssembled;
    bool hintPlayed;
    bool bossLevel;
    float retryTimer;
    int voiceHandle;
    TriggerObject exitTrigger;
    int cutsceneId;
    bool visitedBefore;
    bool completedBefore;
    ImmediateFSM<ObjectiveProp> fsm;

    static const ImmediateFSM<ObjectiveProp>::State States[kStateCount];

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    ObjectivePropDescriptor* Descriptor() const {
        return static_cast<ObjectivePropDescriptor*>(descriptor);
    }
    int GetState() const { return fsm.GetState(); }

    // Plays the current level's cutscene of the slot; cutsceneId is its play id, -1 none.
    void CutPlay(int slot, bool queueOnly);
    // The exit is open: the level's invention is assembled, and in levels 0 and 10 also its
    // tool and the level's companion upgrade.
    bool CanExitLevel() const;
    // Once the exit opens: a radar blip and a random hint line from 35 to 38.
    void CheckPlayMindSparkVO();
    // Records the level, unlocks the next and asks for the next game state; arms the autosave.
    void ExitLevel();

    void LevelIntroInit();
    void LevelIntroUpdate();
    void LevelControlsInit();
    void LevelControlsUpdate();
    void IdleUpdate();
    void InventionIntroInit();
    void InventionIntroUpdate();
    void ToolIntroInit();
    void ToolIntroUpdate();
    void LevelExitInit();
    void LevelExitUpdate();
    void LevelExitFailInit();
    void LevelExitFailUpdate();

  private:
    // The intros' shared attempt: when the hero is not dying and neither a cutscene nor a
    // voice line runs, refreshes the HUD value and plays the slot; false when it could not try.
    bool TryIntro(int slot, HudSliders hudValue);
    void FinishInventionIntro(bool withMusicAndHint);
    void FinishToolIntro();
    void ShowPadEffects(bool on);
};

// The level number's boss flag: levels 3, 6, 9 and 12 ("w2c", "w3c", "w5c", "w6c").
bool Objective_IsBossLevel(int level);
