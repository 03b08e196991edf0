// The security bot skier: a robot on a boat hull that skis a designer-drawn path behind a point
// racing ahead of it, barges the hero from the side when he comes near, is knocked about by his
// bumps and blows apart on the third, handing over the reward riding on its back. Which reward
// rides depends on the kill count the progress data keep under its bot id (its Rewards).
// A cable car (or the demo's driver) wakes it with 51 and then 35.
#pragma once
#include "console/types.h"
#include "engine/collision/colrecords.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/smoketrail.h"
#include "game/effects/surfacetrail.h"
#include "game/framework/heromessages.h"
#include "game/framework/immediatefsm.h"
#include "game/vehicles/boat.h"

class Character;
class Collectable;
class Material;
class SecurityBotSkier;
struct OrnAnim;

enum SecurityBotSkierState {
    kSkierIdle = 0,
    kSkierAttack = 1,
    kSkierMove = 2,
    kSkierDeath = 3,
};

enum {
    kEncounterSecurityBotSkier = 88,
    kMsgSkierStart = kMsgRunPath,
    kMsgSkierBump = 13, // a bump by the hero, whoever sends it
    kSoundSkierEngine = 378,
    kSoundSkierExplode = 137,
};

// What a skier carries and hands over when it dies: the level's invention piece the first
// time, then a candy, then a health bonus, by the kill count read at Resolve.
struct Rewards {
    u8 killCount;      // the bot id's count as read at Resolve
    bool isWeaponPart; // the carried part is a weapon part; the skier clears it
    int targetId;      // the part's instance id; -1: no rewards at all
    Collectable* part;
    Collectable* healthBonus;
    Collectable* candy;

    void Init();
    // Makes the candy and the health bonus (only with a target).
    void LoadDone(SecurityBotSkier* skier);
    // Finds the part, aims the pickups' "OnCollect" at the skier, and puts the kill count back
    // to 0 while the part is still missing from the progress data.
    void Resolve(SecurityBotSkier* skier);
    bool IsPartCollected() const;
    // The reward the kill count gives: the part at 0, the candy at 1, else the health bonus.
    Collectable* Riding() const;
    // Collects one reward for the hero: the part while it is missing, else the candy at a
    // count of 1, else the health bonus. Returns what was collected (null for none).
    Collectable* WinEnable();
};

class SecurityBotSkierDescriptor : public Vehicle_BoatDescriptor {
  public:
    enum Clip {
        kIdle01,
        kRun01,
        kTurnLeft01,
        kTurningLeft01,
        kTurnRight01,
        kTurningRight01,
        kBargeLeft01,
        kBargeRight01,
        kDeath01,
        kClips
    };
    OrnAnim* clips[kClips];
    float sphereRadius; // 80
    float sphereHeight; // 120

    void Init() override;
    void LoadDone() override;
};

class SecurityBotSkier : public Vehicle_Boat {
  public:
    int botId; // "BotID": the kill-count record, -1 (or out of range): none
    ImmediateFSM<SecurityBotSkier> skierFsm;
    OrnCollisionInfo sphereInfo; // the body sphere the hero runs into
    OrnVector3 capsuleCentre;
    NyxUniformSpline idealPath; // "IdealPath"
    Character* target;
    OrnVector3 targetPos;
    OrnVector3 toTarget;
    bool startActive; // "bActive"
    float deathTimer; // -1 while alive
    float prevDeathTimer;
    int hitsLeft;
    Collectable* piece;
    Collectable* candy;
    Collectable* healthBonus;
    int inventionPieceTarget; // "InventionPieceTarget"
    float t;                  // the path point's parameter, 0 to 1
    SurfaceTrail surfaceTrail;
    SmokeTrail smokeTrail;
    Material* fireMaterial;
    int ruvPoint;   // "r_Ruv01", -1 without
    int piecePoint; // "r_Piece01", -1 without
    Rewards rewards;
    float flash;
    NyxSoundFader engineSound;
    OrnVector3 startFacing;
    bool trace; // the game's "trace" switch
    int tracedState, tracedHits;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void Restart();
    void UpdateState();
    void UpdateCapsulePos();
    void DrawFlames();
    int GetState() const { return skierFsm.GetState(); }
    bool IsDying() const { return skierFsm.GetState() == kSkierDeath; }
    // The path point at the current t (the skier's own position on a path of no nodes).
    OrnVector3 PathPoint();
    float TargetDistanceSq() const;

    void IdleInit();
    void IdleUpdate();
    void AttackInit();
    void AttackUpdate();
    void MoveInit();
    void MoveUpdate();
    void DeathInit();
    void DeathUpdate();

    SecurityBotSkierDescriptor* Type() const {
        return static_cast<SecurityBotSkierDescriptor*>(descriptor);
    }

    static const ImmediateFSM<SecurityBotSkier>::State securityBotSkierStates[5];

  private:
    void Play(int clip);
    bool Playing(int clip) const;
    bool AnimDone() const;
    void SetSkierState(int state);
    void Bump();
    void DeactivateRiding();
    void EngineSound();
    void Trails();
    void SmashContact();
    OrnVector3 RefPoint(int index) const;
    void TraceState();
};

// Whether the skier's contact smashes the prop (sends it 13): every prop but the board's grind
// rails and the laser turrets (their type names hold "GRIND" or "POPUPLASERTURRET", any case).
bool SecurityBotSkier_Smashes(const OrnProp* prop);
// The engine loop's level: 0.4 near the camera, falling to nothing 2000 away (squared distance
// given).
float SecurityBotSkier_EngineVolume(float cameraDistanceSq);
// The pitch's speed part: |velocity| over half the top speed, within 0.6 to 1.
float SecurityBotSkier_SpeedRatio(float speed, float maxSpeed);
// The surface trail's width: 50, and up to 100 more as the skier slides sideways (unit velocity
// against the root's X axis).
float SecurityBotSkier_TrailWidth(const OrnVector3& velocity, const OrnVector3& rootX);
