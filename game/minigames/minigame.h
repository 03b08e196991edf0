// The minigame frame: the minigame prop every minigame derives from (its start zone, status,
// cutscenes, zone switching, the hero's saved lives and health, the rule machine), the HUD data
// that runs a minigame's clock and record, the rewards a win hands out, and the minigame
// manager (gb.miniGame) through which the rest of the game asks about the one current
// minigame.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/character.h"
#include "game/framework/immediatefsm.h"
#include "game/hero/herominigameface.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/trigger.h"

class Collectable;
class Font;
class Material;

// The minigame numbers; 16 is what the manager reports without a current minigame.
enum MiniGameType : int {
    kMiniGameSumo = 0,
    kMiniGameRickshaw = 1,
    kMiniGameRiverRace = 2,
    kMiniGameBoulders = 3,
    kMiniGameMineCart = 4,
    kMiniGameRuvSki = 5,
    kMiniGameRuvSki2 = 6,
    kMiniGamePirateShooting = 7,
    kMiniGameFishing = 8,
    kMiniGameBirdChase = 9,
    kMiniGameGiantSquid = 10,
    kMiniGameIceCrystals = 11,
    kMiniGamePicturePuzzle = 12,
    kMiniGamePicturePuzzle2 = 13,
    kMiniGameButtonPress = 14,
    kMiniGameTypeCount = 15,
    kMiniGameNone = 16,
};

// A minigame prop's status (2 and 5 are never used).
enum : int {
    kMiniGameIdle = 0,
    kMiniGameInZone = 1,
    kMiniGameIntro = 3,
    kMiniGameStarting = 4,
    kMiniGamePlaying = 6,
    kMiniGameDone = 7,
    kMiniGameLoseCut = 8,
    kMiniGameWinCut = 9,
    kMiniGameQuitCut = 10,
};

// The minigame protocol's messages, and the reward pickups' message.
enum : int {
    kMsgMiniGamePickup = 58,
    kMsgMiniGameBegin = 80,     // the hero starts the minigame
    kMsgMiniGameSetUp = 81,     // control returned after the intro
    kMsgMiniGamePlay = 82,      // the start cutscene ends: play
    kMsgMiniGameQuit = 83,      // the pause menu's quit
    kMsgMiniGameQuitEnded = 84, // the quit cutscene ended
    kMsgMiniGameWin = 85,       // the hero won
    kMsgMiniGameWinEnded = 86,  // the win cutscene ended
    kMsgMiniGameLose = 87,      // the hero lost
    kMsgMiniGameLoseEnded = 88, // the lose cutscene ended
};

// The scene groups a minigame switches from set-up to its end.
enum : u32 {
    kMiniGameZoneBit = 0x200000,                  // props that run only during a minigame
    kMiniGameRestBit = kCharacterMiniGameRestBit, // props that rest during a minigame
};

// One cutscene slot of a minigame: the level's script number (-1 none) and its play flags.
struct MiniGameCutscene {
    int number;
    int flags;
};
enum {
    kMiniGameCutIntro = 0,
    kMiniGameCutRepeat = 1,
    kMiniGameCutWin = 2,
    kMiniGameCutWinAgain = 3,
    kMiniGameCutLose = 4,
    kMiniGameCutStart = 5,
    kMiniGameCutSlots = 6,
};
extern const MiniGameCutscene gCutscenesMinigame[kMiniGameTypeCount][kMiniGameCutSlots];

class MiniGameProp;

// The clock and record of a minigame's HUD; each minigame derives its own HUD data.
class MiniGameHudData {
  public:
    bool timerOn;     // the clock runs and is drawn
    float time;       // seconds on the clock
    float bestTime;   // the stored best time; 0 none
    float recordTime; // seconds into the record blink; -1 none
    float blinkTime;  // the blink phase, from 0.2 down

    virtual ~MiniGameHudData() = default;
    virtual void Init();
    virtual void Deinit() {}
    virtual void Update();
    virtual void DrawHUD(Font* font);

    void EnableTimer(int type);
    // The result is in: a record blinks for 5 s before 85 goes out; a slower time sends 85 now.
    void WinGame();
    // The clock and the best time (drawn with the front-end font whatever `font` is).
    void DrawTimer(Font* font);
};

// The four prompt buttons of the button games (the sumo bout, the button press): their logical
// buttons (Y, A, B and X of control scheme 0), font characters and glyph sizes.
enum { kPromptButtonTypes = 4 };
extern const int ButtonTypes[kPromptButtonTypes];
extern const int ButtonTypesChar[kPromptButtonTypes];
extern const float ButtonScales[kPromptButtonTypes];

// Text drawing of the HUD data and the prompts; tests put a recorder here. Starts on
// Font::DrawString2dWrapped.
extern float (*gMiniGameDrawString)(Font* font, const char* text, float x, float y, float width,
                                    float height, float scale, int align, unsigned colour);
// Two decimal digits of `value` at x and x + 14.
void MiniGame_DrawDigit(int value, float x, float y, unsigned colour);
// MM:SS:FF with the translated label `label` at the right.
void MiniGame_DrawTime(int label, int minutes, int seconds, int sixtieths, float y,
                       unsigned colour);

// The reward of a minigame: its part on the first win, then a "Candy", then a "HealthBonus"
// on every later win; and the win count kept in the progress data.
class MiniGameRewards {
  public:
    u8 winCount;
    bool isWeaponPart;
    const char* partName; // the part's type name; null: no reward
    Collectable* part;
    Collectable* healthBonus;
    Collectable* candy;
    MiniGameProp* owner; // the minigame the pickups report to, from Resolve

    void Init();
    void LoadDone(MiniGameProp* minigame);
    void Resolve(MiniGameProp* minigame);
    void WinEnable();
    bool IsPartCollected() const;
};

class MiniGamePropDescriptor : public OrnPropDescriptor {};

class MiniGameProp : public OrnProp {
  public:
    TriggerObject trigger; // the start zone
    int status;
    int type;
    OrnVector3 pos; // "pos"
    ImmediateFSM<MiniGameProp> fsm;
    float stateTime;
    Character* dorvin;    // the hero, from Resolve on
    EventMessage onStart; // "OnStart"
    EventMessage onEnd;   // "OnEnd"
    bool canCancel;
    bool playedBefore;
    int cutsceneHandle; // -1 none
    MiniGameRewards rewards;
    int savedLives;
    int savedHealth;
    // The "trace" switch's lines: the status and rule state last printed.
    bool traceOn;
    int tracedStatus;
    int tracedState;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    virtual MiniGameHudData* GetData() = 0;
    virtual void Restart();

    void CutPlay(int slot);
    void IncWinCount();
    // Delivers a bare message to this prop through its own Message.
    void SendSelf(int id);
    // Prints the trace line when the status or the rule state changed.
    void Trace();
    // The start zone on and waiting for the hero to enter (as 51 leaves it), the status idle.
    void ArmStartZone();
    // ArmStartZone, when the companion upgrade of the current level is already collected.
    void ArmStartZoneIfUpgradeOwned();

  private:
    // Whether the cutscene the status waits for has finished.
    bool CutsceneEnded() const;
    void SwitchZones(bool on);
    // 84, 86 and 88: the zones back, the hero told, "OnEnd", lives and health restored.
    void EndCommon(int id);
};

// The minigame manager: the one current minigame and the "w5a" HUD materials.
class MiniGame : public MiniGameFace {
  public:
    enum { kHudMaterials = 12 };

    bool showHud; // draw the current HUD even while not playing
    MiniGameProp* current;
    bool actionEnabled;
    Material* hudMaterials[kHudMaterials];

    void Init();
    void Deinit() {}
    void InGame_Init();
    void InGame_Deinit();
    Material* GetHUDMaterial(int index) const;
    void Draw5ABox(float left, float top, float right, float bottom, float cornerWidth,
                   float cornerHeight);
    MiniGameHudData* GetData() const;
    bool WasPlaying() const;
    bool CanCancel() const;
    void SetProp(MiniGameProp* prop);

    // The face the hero, the HUD and the level props see.
    bool IsActive() const override { return actionEnabled; }
    OrnProp* CurrentProp() const override;
    int GetStatus() const override;
    int GetType() const override;
    bool IsFirstTimeEncountered() const override;
    bool IsActionEnabled() const override;
    void SetActionEnabled(bool on) override { actionEnabled = on; }
    bool IsPlaying() const override;
    void Reset() override;
};

// The in-game draw's step: the current minigame's HUD while it plays, has just played or
// shows it, unless a full-screen cutscene plays.
void MiniGame_DrawHud();
// A prop's world position (its matrix's translation), the origin without a matrix.
OrnVector3 MiniGame_PropPosition(const OrnProp* prop);
// Sends a bare message to the manager's current minigame, if any.
void MiniGame_SendCurrent(int id);
// Message 12 to the companion: walk to target, or (null) back to the hero.
void MiniGame_WalkCompanion(OrnVector3* target);
