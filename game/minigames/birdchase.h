// The bird chase of level "w5a": the player flies the companion round a circular play area to
// catch eight darting birds against the clock while his energy drains; batteries fill it up
// again, and an empty one drops him from the sky. MiniGame5ABirdChase places and catches its
// birds (MGBC_Bird) and batteries (MGBC_Battery), keeps the count and the energy in its HUD data
// and draws the markers and the HUD.
#pragma once
#include "engine/scene/nyxprop.h"
#include "engine/sound/nyxfader.h"
#include "game/framework/character.h"
#include "game/framework/statetrace.h"
#include "game/hero/birdchasearea.h"
#include "game/minigames/minigame.h"

class Material;
class Model;
class Rusko;
struct OrnAnim;

enum {
    kBirdChaseBirds = 8,
    kBirdChaseBatteriesMax = 16, // "waypoint" lines past this are reported and skipped
};

// ---- the battery ----

class MGBC_Battery : public NyxProp {
  public:
    bool collected;
    Matrix place; // where a battery without a model stands

    void Init() override;
    void Update() override;
    // Not drawn once collected.
    void Draw() override;
    bool IsCollected() const { return collected; }
    void Collect() { collected = true; }
    // Uncollected, standing at pos.
    void Restart(const OrnVector3& pos);
};

// ---- the bird ----

enum MGBC_BirdState { kBirdIdle = 0, kBirdFly = 1 };

// A bird that darts between random points on the rim of the play area, within its height band,
// changing its aim every 0.5 to 3 seconds. The minigame decides when it is caught.
class MGBC_Bird : public Character {
  public:
    bool caught;
    OrnAnim* animFly; // "fly01"
    const BirdChasePlayArea* area;
    OrnVector3 target;
    float retargetTimer;
    float thrust;
    NyxSoundPlayer wingSound;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    bool IsCollected() const { return caught; }
    // Caught: it stops where it is and is no longer drawn.
    void Collect();
    // A fresh start on the rim at the top of the band, flying with the thrust given.
    void Restart(const BirdChasePlayArea* playArea, float birdThrust);
    // A rim point level with the bird, and the time until the next choice.
    void ChooseTarget();

    void IdleInit() {}
    void IdleUpdate() {}
    void FlyInit() {}
    void FlyUpdate();

    static const ImmediateFSM<Character>::State birdStates[2];
};

// ---- the minigame ----

class MiniGame5ABirdChaseDescriptor : public MiniGamePropDescriptor {};

class MiniGame5ABirdChaseHudData : public MiniGameHudData {
  public:
    int birdsLeft;
    float energy;      // 0 to 1
    float shownEnergy; // what the meter shows: rises at 2 a second, drops at once
    Model* batteryModel;

    void Init() override;
    void Deinit() override;
    void DrawHUD(Font* font) override;
    // The energy meter: a wedge filled to `value` and the rest dark.
    void DrawHealth(float value);
};

extern MiniGame5ABirdChaseHudData MiniGame5ABirdChasehudData;

enum MiniGame5ABirdChaseState : int {
    kBirdChaseIdle = 0,
    kBirdChaseGameReady = 1,
    kBirdChasePlayGame = 2,
};

class MiniGame5ABirdChase : public MiniGameProp {
  public:
    MGBC_Bird* birds[kBirdChaseBirds];
    OrnVector3 batteryPositions[kBirdChaseBatteriesMax];
    MGBC_Battery* batteries[kBirdChaseBatteriesMax];
    int batteryCount; // "waypoint" lines of "BatteryList"
    BirdChasePlayArea playArea;
    Material* targetMaterial; // "fx_target2"
    NyxSoundPlayer lowEnergySound;
    float birdCallTimer;
    bool idleDone;
    OrnProp* pirate; // "CUTPIRATE01"
    bool hasRadius;  // "PlayArea" gave a radius
    bool badArea;    // a radius or height band that cannot be played: the start zone stays off
    bool warnedMaterial;
    // The game's "trace" switch: "chase: birds B energy E drop D" each second of play and as the
    // count or the drop changes.
    StateTrace chaseTrace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;
    void Restart() override;

    void StateIdleInit();
    void StateIdleDeinit() {}
    void StateIdleUpdate();
    void StateGameReadyInit();
    void StateGameReadyDeinit() {}
    void StateGameReadyUpdate();
    void StatePlayGameInit();
    void StatePlayGameDeinit();
    void StatePlayGameUpdate();

    void UpdateCamera() {}
    void UpdateBatteries();
    void UpdateBirds();
    // The four-bracket marker round a world point on the current view.
    void DrawTarget(const OrnVector3& at, const OrnVector4& colour);

  private:
    void TraceChase();
    Rusko* Companion() const;
    void LoadPlayArea(OrnIniLine* line);
    void LoadBatteryList(OrnIniLine* line);
    void CheckBand();
};

// One triangle strip of the energy wedge: five corners of the 640 x 512 screen and a colour.
struct BirdChaseStrip {
    float v[5][2];
    OrnVector4 colour;
};
// The wedge filled to `value`, shifted right by `margin`: the filled part (red when empty, green
// when full) and the dark rest, each only when it has width. Returns how many it wrote.
int BirdChase_Wedge(float value, float margin, BirdChaseStrip out[2]);

// Whether a point 40 above the companion's position is within 125 of `at`.
bool BirdChase_Reaches(const OrnVector3& companion, const OrnVector3& at);
