// The final level's round controller: it runs the boss arena as ten rounds (five gadget
// puzzles, the idols, three battle rounds on the hero's giant robot, and the ending). It finds
// the arena's props by instance name, sets each round up, tests the round's puzzle every frame,
// plays the round-transition cutscenes, lowers one force-field wall per solved puzzle, moves
// the hero's restart point, keeps the boss told, and after the last battle round plays the
// ending and switches the game to the end-of-game state. It owns no model and draws nothing.
//
// Every prop of the records may be missing from a level: a missing one is skipped everywhere
// (the round tests too) and named in a warning at Resolve.
#pragma once
#include "console/types.h"
#include "engine/scene/prop.h"

enum W6CRound {
    kW6CRoundLightGun = 0,
    kW6CRoundMagneticTurner = 1,
    kW6CRoundGustBuster = 2,
    kW6CRoundBubbleGumGun = 3,
    kW6CRoundDuplicator = 4,
    kW6CRoundIdols = 5,
    kW6CRoundBattle1 = 6,
    kW6CRoundBattle2 = 7,
    kW6CRoundBattle3 = 8,
    kW6CRoundEnd = 9,
    kW6CRounds = 10,
};

// What the controller does once no cutscene is active any more.
enum W6CAfterCutscene {
    kW6CAfterIntro = 1,
    kW6CAfterNothing = 3,
    kW6CAfterBattleStart = 4,
    kW6CAfterFirstEnding = 6,
    kW6CAfterLaterEnding = 7,
    kW6CAfterMovie = 8,
    kW6CAfterEndCutscene = 9,
};

enum {
    kW6CWalls = 5,
    kW6CMagnetPlatforms = 25,
    kW6CLeversPerPlatform = 4,
    // Cutscene ids of the level.
    kW6CCutsceneIntroFirst = 1,
    kW6CCutsceneIntroLevel = 3,
    kW6CCutsceneIntroAgain = 4,
    kW6CCutsceneIntroFinished = 5,
    kW6CCutsceneEnding = 6,
    kW6CCutsceneIdols = 8,
    kW6CCutsceneBattleStart = 9,
    kW6CCutsceneLightGun = 50,
    kW6CCutsceneMagnets = 51,
    kW6CCutsceneGust = 52,
    kW6CCutsceneGum = 53,
    kW6CCutsceneDuplicator = 54,
    // Play-once flags: the battle-start cutscene seen; the game finished at least once.
    kW6CFlagBattleSeen = 22,
    kW6CFlagFinished = 23,
    // The sound of a magnet platform rising.
    kW6CPlatformSound = 507,
    // The excluded-group bits of the idol round and of the battle.
    kW6CGroupIdols = 2,
    kW6CGroupBattle = 4,
};

struct W6CR_LightGun {
    OrnProp* crates[4];
    OrnProp* crateEndMarks[4];
    OrnProp* lasers[4];
    void Resolve();
    void Enable(bool on);
};

struct W6CR_MagneticTurner {
    OrnProp* levers[kW6CLeversPerPlatform][kW6CMagnetPlatforms];
    OrnProp* platforms[kW6CMagnetPlatforms];
    s32 platformDone[kW6CMagnetPlatforms];
    s32 bottomSubObject; // "m_bottom" of the first platform's model; -1: none
    void Resolve();
    // Each present platform's type drawn without level of detail, and its present levers
    // linked to it (197).
    void LinkLevers();
    void Enable(bool on);
    void EnableLevers(bool on);
    void EnableBottoms(bool on);
    // How many platforms' models show "m_bottom".
    int BottomsShown() const;
};

struct W6CR_GustBuster {
    OrnProp* boxes[4];
    OrnProp* targets[4];
    OrnProp* lasers[4];
    void Resolve();
    void Enable(bool on);
};

struct W6CR_BubbleGumGun {
    OrnProp* cogs[5];
    OrnProp* lasers[4];
    void Resolve();
    void Enable(bool on);
};

struct W6CR_Duplicator {
    OrnProp* laser;
    OrnProp* pylons[4];
    void Resolve();
    void Enable(bool on);
};

struct W6CR_Idols {
    OrnProp* idolPylons[3];
    OrnProp* idols[3];
    OrnProp* platforms[5];
    OrnProp* boxes[5];
    void Resolve();
    void Enable(bool on);
    void Disable();
};

struct W6CR_DorvinBotBattle {
    OrnProp* cogs[5];
    OrnProp* healthPickups[2];
    void Resolve();
    void Enable();
    void Disable();
};

struct W6CR_Health {
    OrnProp* healthPickups[5];
    void Resolve();
    void Enable();
    void Disable();
};

// The restart point of each round: x, y, z, 0 and the heading in radians.
extern const float RestartTable[kW6CRounds][5];

// Group operations over arrays of props; every one skips null entries.
void ResolvePropInstances(OrnProp** props, int count, const char* prefix, int first);
void ResetProps(OrnProp** props, int count);
void EnableProps(OrnProp** props, int count);
void DisableProps(OrnProp** props, int count);
void SendMessageToProps(OrnProp** props, int count, int id);
// A bare message of the id to the prop; nothing for null.
void W6C_SendBare(OrnProp* prop, int id);

class W6C_Controller : public OrnProp {
  public:
    s32 round; // W6CRound
    OrnProp* vexobot;
    OrnProp* dorvinBot;
    OrnProp* forceFields[kW6CWalls];
    OrnProp* ruskoOverride;
    float wallFlickerTimers[kW6CWalls];
    W6CR_LightGun lightGun;
    W6CR_MagneticTurner magneticTurner;
    W6CR_GustBuster gustBuster;
    W6CR_BubbleGumGun bubbleGumGun;
    W6CR_Duplicator duplicator;
    W6CR_Idols idols;
    W6CR_DorvinBotBattle dorvinBotBattle;
    W6CR_Health health;
    u8 cutscenePending;
    s32 afterCutscene; // W6CAfterCutscene
    u8 visitedBefore;
    float puzzleCutsceneDelay;
    s32 puzzleCutscene;
    // Beyond the round's own state: the play id of the puzzle cutscene (the cutscene queries
    // ask by it), the set-up once more on the first update (the scene resets every prop after
    // Resolve, which may undo it), the ending's autosave asked for, and the trace switch.
    s32 puzzlePlayId;
    u8 setUpAgain;
    u8 endingSaveAsked;
    bool trace;

    void Init() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override {}
    void Message(OrnMessage* message) override;

    void SetRound(int r);
    void ChangeRound(int r);
    void PuzzleComplete();
    void PlayCutscene(int id, float delay);
    void EnableWalls(int first, int last);
    void DeactivateWall(int n);
    void DeactivateWallsUpdate();
    void SetRestartPoint();
    // The hero at the round's restart point, facing its heading, the camera there too.
    void PlaceHero();

    // The round tests (w6ccontrollerrounds.cpp).
    void W6CR_LG_Update();
    void W6CR_MT_Update();
    void W6CR_GB_Update();
    void W6CR_BGG_Update();
    void W6CR_D_Update();
    void W6CR_I_Update();
    void W6CR_JBB_Update() {}

  private:
    void RunPending();
    bool EndingSaveWaits();
    void AfterCutscenes();
    void RoundTest();
    void SetExcludedGroups(int r);
    void WarnMissing();
    void CompletePuzzle(int next, int cutscene, float delay);
    // The magnet platforms' bottoms shown or hidden; under the trace switch, how many show.
    void ShowBottoms(bool on);
};
