// The pirate shooting of level "w5a": the hero mans a water cannon (MGPirateCannon) and shoots
// sixty attackers, pirates that burst out of eight doors and charge along eight paths and
// parrots that swoop down at him. The attackers are plain records of the minigame
// (MiniGame5APirateShooting), each with its own script player and model; one pirate that ends
// its strike or one parrot that reaches the hero loses, the sixtieth shot wins.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/minigames/minigame.h"
#include "game/vehicles/turret.h"

class Model;
class NyxProp;
class OrnAnimScript;
class Rusko;
class WaterCannonBall;
struct OrnAnim;

enum {
    kPirateDoors = 8,
    kPiratePaths = 8,
    kPiratePool = 6,
    kParrotPool = 3,
    kPirateAttackers = 60,
    kCannonBalls = 5,
    kPirateEnemyKind = 58, // recorded as met when play starts
};

enum : int {
    kSoundPirateSpawn = 273,
    kSoundPirateDeath = 272,
    kSoundParrotDeath = 271,
    kSoundParrotFlight = 277,
};

enum MGPirateState : int {
    kPirateHidden = 0,
    kPirateSpawned = 1,
    kPirateEmerging = 2,
    kPirateCharging = 3,
    kPirateStriking = 4,
    kPirateArrived = 5,
    kPirateDying = 6,
};

enum MGParrotState : int {
    kParrotHidden = 0,
    kParrotSpawned = 1,
    kParrotSoaring = 2,
    kParrotFlying = 3,
    kParrotCapturing = 4,
    kParrotCaptured = 5,
    kParrotDying = 6,
};

// A pirate of the pool. Without its script (or a clip) the wait for that clip is over at once.
struct MGPirate {
    OrnAnim* idle;
    OrnAnim* chargeLoop;
    OrnAnim* chargeEntry;
    OrnAnim* death;
    OrnAnim* strike;
    int state;
    Model* model;
    OrnAnimScript* animScript; // "a_Pirate01"
    float t;                   // 0 at the path's start, 1 at its end
    NyxUniformSpline* path;    // not owned; null: the pirate never moves
    int pathIndex;
    int index;
    OrnProp* owner;
    bool active;
    float fade;
    Matrix placement; // where it stands (the model's too, when it has one)
    OrnAnim* asked;   // the clip last asked for; null: none to wait for

    void Init(OrnProp* owner, int index);
    void Deinit();
    void Restart();
    void Update();
    void Draw();
    bool Spawn();
    void Die();
    OrnVector3 Position() const { return placement.GetTranslation(); }

  private:
    void SetAnim(OrnAnim* anim);
    bool AnimEnded() const;
};

// A parrot of the pool.
struct MGParrot {
    OrnAnim* soar;
    OrnAnim* fly;
    OrnAnim* capture;
    OrnAnim* death;
    int state;
    Model* model;
    OrnAnimScript* animScript; // "a_Parrot"
    bool active;
    float fade;
    NyxSoundPlayer flightSound;
    Matrix placement;
    OrnAnim* asked;

    void Init();
    void Deinit();
    void Restart();
    void Update();
    void Draw();
    bool Spawn(OrnVector3& position, OrnVector3& direction);
    void Die();
    OrnVector3 Position() const { return placement.GetTranslation(); }

  private:
    void SetAnim(OrnAnim* anim);
    // The clip ended or looped (played more than once).
    bool AnimDone() const;
    void Fly(float dt);
};

// The minigame cannon's type: its nodes, limits and shown sub-object set in code.
class MGPirateCannonDescriptor : public TurretDescriptor {
  public:
    void LoadDone() override;
};

// The water cannon the hero mans in the pirate shooting: the stick turns it, button 6 fires
// one of its five balls from the muzzle node along the node's Z at 4000 a second.
class MGPirateCannon : public Turret {
  public:
    WaterCannonBall* balls[kCannonBalls]; // made at LoadDone

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    // 11 to Mounted, 65 to Idle, neither forced.
    void Message(OrnMessage* msg) override;
    void Init_Idle() override;
    void Update_Idle() override;
    void Deinit_Idle() override;
    void Init_Mounted() override;
    void Update_Mounted() override;
    void Deinit_Mounted() override;

    // One press of button 6 launches the first free ball; false when none was free.
    bool Fire();
    // Shows "m_prop_Cannon_Pirate" alone.
    void ShowCannonPart();
};

class MiniGameHudData5APirateShooting : public MiniGameHudData {
  public:
    int remaining;

    void Init() override;
    void DrawHUD(Font* font) override;
};
extern MiniGameHudData5APirateShooting pirateShootingHudData;

enum MiniGame5APirateShootingState : int {
    kPirateGameStarting = 0,
    kPirateGameIdle = 1,
    kPirateGameCountDown = 2,
    kPirateGamePlay = 3,
    kPirateGameWin = 4,
    kPirateGameLose = 5,
};

class MiniGame5APirateShooting : public MiniGameProp {
  public:
    struct Door {
        OrnProp* prop; // may be null
        float closeTimer;
    };

    MGPirateCannon* cannon; // "minigamecannon"
    OrnProp* companion;     // "Rusko"
    Door doors[kPirateDoors];
    MGPirate pirates[kPiratePool];
    NyxUniformSpline* paths[kPiratePaths]; // owned; null: no such key
    MGParrot parrots[kParrotPool];
    float spawnTimer;
    int remaining;
    int launched;
    OrnVector3 savedHeroPosition;
    // The "trace" switch's lines: what was last printed.
    int tracedLaunched, tracedRemaining;
    int tracedPirates[kPiratePool];
    int tracedParrots[kParrotPool];

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;
    void Restart() override;

    void StateStartingUpdate();
    void StateCountDownUpdate();
    void StatePlayInit();
    void StatePlayUpdate();
    void StateWinInit();
    void StateLoseInit();

    // One launch: a pirate (two chances in three) or a parrot; false when no record was free.
    bool Launch();
    void CameraUpdate();
    // The cannon's ball i when it exists and is in one of the given states.
    WaterCannonBall* Ball(int i, int stateA, int stateB) const;

  private:
    void RestartAttackers(bool activate);
    void EndGame();
    void TraceLines();
};

// The camera's look from behind the muzzle at P along D: source and target.
void PirateShooting_CameraPoints(const OrnVector3& p, const OrnVector3& d, OrnVector3* source,
                                 OrnVector3* target);
