// The boulder game of "w3b": the companion walks a fixed path out and back, carrying the reward
// home, while two dragons come after it along that path. The hero hops between five spots at
// the heads of five lanes and pushes the boulder of his spot down its lane; a rolling boulder
// knocks out a walking dragon it passes near. A boulder or a walking dragon near the companion
// loses the game; the companion home again wins it. The boulders and the dragons are props of
// their own; the game reads and sets their states.
#pragma once
#include "engine/core/math/spline.h"
#include "engine/scene/nyxprop.h"
#include "game/minigames/minigame.h"
#include "game/physics/waypoints.h"

class Collectable;
class Model;
struct OrnAnim;
class Rusko;
class TriggerProp;
class NyxShatter;

enum {
    kBoulderLanes = 5,
    kBoulderDragons = 2,
    kBoulderMarkers = 7, // the points of each dragon's list; the first's mark the stretches
};

// 51 enables the actor and 52 disables it; true when the message was one of them.
bool Boulder_SwitchedByMessage(OrnProp* actor, const OrnMessage* message);

enum RollingBoulderState : int {
    kBoulderRegrowing = 0,
    kBoulderReady = 1,
    kBoulderRolling = 2,
    kBoulderBroken = 3,
};

// A boulder at the head of its lane: pushed, it rolls down its path, shakes the camera where
// the path climbs out of a dip, and shatters at the end or on impact, then grows back.
class RollingBoulder : public NyxProp {
  public:
    OrnVector3 pos;
    OrnVector3 spin; // pitch, yaw, roll
    float lastY;
    int state;
    float progress;
    float regrowTimer;
    float alpha;
    float scale;
    WaypointInfo waypoints; // "Waypoints"
    NyxUniformSpline path;
    bool pathMade;
    bool impactArmed;
    Model* shatterModel; // "prop_Boulder_Shatter"
    NyxShatter* shatter; // none when the pool was empty

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void Break();
    void ScaleMe();
    void ShatterParticles();
    // Whether its path can be rolled: a boulder without one never leaves the head of its lane.
    bool HasPath() const { return pathMade && path.numNodes >= 2 && path.length > 0.0f; }

  private:
    void Explode();
    void RollParticles();
    void Impact();
    void PlaceMatrix();
};

enum MGDragonState : int {
    kDragonInactive = 0,
    kDragonAppearing = 1,
    kDragonWalkForward = 2,
    kDragonWalkBack = 3,
    kDragonDying = 4,
    kDragonFrozen = 5,
};

class MiniGame3BBoulder;

// A dragon that fades in at one of its spawn points and walks the companion's path end to end
// until a boulder knocks it out; it then dies, fades and waits to be spawned again.
class MGDragon : public NyxProp {
  public:
    OrnVector3 targetPos;
    OrnVector3 shownPos; // drawn here; the game measures from it
    float targetYaw;
    float shownYaw;
    WaypointInfo waypoints; // "Waypoints": the spawn points
    OrnAnim* animIdle;      // "Idle01"
    OrnAnim* animWalk;      // "Walk01"
    OrnAnim* animDeath;     // "DeathEntry01"
    MiniGame3BBoulder* minigame;
    int state;
    bool walkForward;
    float pathFraction;
    int spawnPoint;
    float alpha;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    bool Spawn(int point, bool forward);
    // Frozen (the game is over) in its idle clip.
    void Freeze();
    bool Walking() const { return state == kDragonWalkForward || state == kDragonWalkBack; }

  private:
    void Play(OrnAnim* anim, float blend);
    NyxUniformSpline* Path() const;
};

// The game keeps no clock: its HUD shows nothing.
class MiniGameHudData3BBoulder : public MiniGameHudData {
  public:
    void Init() override;
};

extern MiniGameHudData3BBoulder boulderHudData;

enum MiniGame3BBoulderState : int {
    kBoulderGameIdle = 0,
    kBoulderGameCountDown = 1,
    kBoulderGamePlay = 2,
    kBoulderGameWin = 3,
    kBoulderGameLose = 4,
};

// Which spawn points each stretch of the companion's path allows, out and back.
extern const u8 nSpawnTableDOWN[kBoulderMarkers][kBoulderMarkers];
extern const u8 nSpawnTableUP[kBoulderMarkers][kBoulderMarkers];

class MiniGame3BBoulder : public MiniGameProp {
  public:
    MGDragon* dragons[kBoulderDragons]; // "MGDragon_01", "MGDragon_02"
    Rusko* rusko;
    Collectable* rewardPiece;
    Collectable* rewardCandy;
    Collectable* rewardHealth;
    RollingBoulder* boulders[kBoulderLanes]; // "BoulderGlow_01" .. "BoulderGlow_05"
    TriggerProp* inventionSpawn;             // "BoulderInventionSpawn"
    WaypointInfo dorvinWaypoints;            // "WaypointsDorvin"
    WaypointInfo ruskoWaypoints;             // "WaypointsRusko"
    NyxUniformSpline dorvinPath;
    NyxUniformSpline ruskoPath;
    bool pathsMade;
    bool complete; // every prop and path the game needs is there
    OrnVector3 dorvinPos;
    int lane;
    float laneBlend;
    float dorvinYaw;
    float savedDorvinYaw;
    OrnVector3 ruskoPos;
    OrnVector3 ruskoLookAt;
    float ruskoProgress;
    int returning;
    float lastStickX;
    float spawnTimer;
    int segment;
    int lastSpawnPoint;
    int tracedBoulders[kBoulderLanes];
    int tracedDragons[kBoulderDragons];

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;
    void Restart() override;

    void StateIdleInit() {}
    void StateIdleUpdate() {}
    void StateCountDownUpdate();
    void StatePlayInit();
    void StatePlayUpdate();
    void StateWinInit();
    void StateWinUpdate() {}
    void StateLoseInit();
    void StateLoseUpdate() {}

    // One spawn attempt by the table: true when a dragon took the point drawn.
    bool TrySpawn(const u8 (*table)[kBoulderMarkers]);

  private:
    void SetUp();
    void CleanUp(int id);
    void PlaceHero();
    void PlaceCompanion(bool walking);
    void PutRewards(const OrnVector3& at);
    void ResetBoulders(bool enable);
    void SendDragons(int id);
    void FreezeDragons();
    void TraceActors();
};
