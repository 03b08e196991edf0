// The props of the flooded arena of world five. Piston platforms carry the hero across the water
// and know the guide nodes and navigation points the bosses move by; they shake when the water
// is about to rise. Water valves turn on the pipes until the hero gums them: a gummed valve
// slows, rocks, stands, strains against the gum and breaks free, and its events swell the
// pipe's bulge and switch the steam ruv beside it, whose jet scalds the boss. The water bomb is
// the boss's thrown splash.
//
// How the arena's terms meet this project's classes:
// - "the hero stands on the platform" is the hero among the platform's riders;
// - a platform's position on its path, and so its current height, is its movement position
//   (which the path sets while it moves; the shaking leaves it alone), its current waypoint the
//   waypoint list's current entry;
// - the type field after the maximum draw distance is the message-group mask: the valve's 4
//   is the group the gadgets' shots (mask 6) reach;
// - the bomb's owner is the prop that made it (SetOwner); its collision record is the one the
//   bomb switches off for its level test.
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/spline.h"
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "engine/scene/nyxprop.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/gumeffect.h"
#include "game/props/platforms/platform.h"
#include "game/props/breakables/shatterable.h"
#include "game/triggers/eventmessage.h"

struct OrnAnim;
class PistonPlatform;
class SteamRuvPS;
struct OrnCollisionInfo;
struct OrnCollisionResult;
struct Message_ProjectileCollision;
struct Message_ProjectileCollisionTest;

// Sound events of the arena's props.
enum WaterArenaSound {
    kWaterValveGumSound = 19,
    kWaterValveTurnSound = 160,
    kSteamRuvSteamSound = 461,
    kWaterBombSplashSound = 467,
    kSteamRuvCrackSound = 509,
    kSteamRuvSmashSound = 510,
};

// ---- piston platforms ----

enum { kPlatformGuides = 4, kPlatformNavPoints = 10 };

class PistonPlatformDescriptor : public PlatformDescriptor {
  public:
    int guideRefPoints[kPlatformGuides];  // "r_guide01" to "r_guide04"; -1: missing
    int navRefPoints[kPlatformNavPoints]; // "r_point01", ... while they exist
    int navPointCount;

    void LoadDone() override;
};

// A piston platform's navigation data, in world space.
struct PlatformData {
    PistonPlatform* owner;
    Matrix worldToLocal;
    OrnVector3 nodes[kPlatformGuides];
    OrnVector3 navPoints[kPlatformNavPoints];

    void GetNodePositions();
    void GetNavPointPositions();
    // Within the whole model's box, in the platform's frame (as last refreshed).
    bool IsPointWithinVolume(const OrnVector3& p) const;
    // The guide node nearest to p in 3D; the first of equals.
    void FindNearestPlatformPoint(OrnVector3 p, OrnVector3* out) const;
    // The guide node nearest to p horizontally; the first of equals.
    OrnVector3 GetNearestNode(const OrnVector3& p) const;
    // The navigation point nearest to p horizontally, with needClear leaving out those where a
    // sphere of the radius meets anything. False (out untouched) when none qualifies.
    bool GetNearestNavPoint(const OrnVector3& p, bool needClear, float radius,
                            OrnVector3* out) const;
    int NavPointCount() const;
};

class PistonPlatform : public Platform {
  public:
    PlatformData data;
    bool shaking;
    float shakePhase;
    bool traceShake; // "trace": a line when it starts shaking

    void Init() override;
    void LoadDone() override;
    void Update() override;
    void Message(OrnMessage* message) override;

    PistonPlatformDescriptor* PistonType() const {
        return static_cast<PistonPlatformDescriptor*>(descriptor);
    }
    PlatformData* GetPlatformData();
};

// The piston platform data of a prop (message 157); null for none or another kind of prop.
PlatformData* Mirel_GetPlatform(OrnProp* prop);
// The piston platform under p: a sphere of 25 swept 100 down; the sweep's result copied out.
PlatformData* Mirel_GetPlatform(const OrnVector3& p, OrnCollisionResult* result);
// The platform under the hero, or under the point 20 behind him and 100 up when the first
// probe hit nothing at all; null without a hero.
PlatformData* Mirel_GetDorvinPlatform(OrnCollisionResult* result);
// Over "Piston_Platform1" then "Piston_Platform2": the one nearest to p horizontally of those
// within 250 of its height; ties go to the first found.
PlatformData* Mirel_FindNearestPlatform(const OrnVector3& p);

// ---- the water valve ----

// Whether a projectile test meets the prop's bounding sphere (the whole model's box, placed by
// the prop's matrix); the contact is on the sphere. False without a model or a matrix.
bool WaterArena_ShotMeetsBounds(OrnProp* prop, const Message_ProjectileCollisionTest& test,
                                OrnVector3* contact);

enum WaterValveState {
    kValveTurning = 0,
    kValveSlowingDown = 1,
    kValveStopped = 2,
    kValveOff = 3,
    kValveStraining = 4,
    kValveBreakingFree = 5,
    kValveSettling = 6,
};

class WaterValveDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* idle; // "idle01", the turning cycle; null: the valve stands still

    void Init() override;
    void LoadDone() override;
};

class WaterValve : public NyxProp {
  public:
    EventMessage onGum, onUnGum, onStop, onStart;
    GumEffect gum;
    float timer;
    int state; // WaterValveState
    float amplitude;
    float phase;
    NyxSoundPlayer turnSound;
    float speed; // the turning animation's speed this frame
    bool trace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void Restart();
    void HandleProjectileCollision(Message_ProjectileCollision* hit);
    WaterValveDescriptor* ValveType() const {
        return static_cast<WaterValveDescriptor*>(descriptor);
    }

  private:
    void AnswerTest(Message_ProjectileCollisionTest* test);
    void SetState(int s, const char* event);
    void GumOff();
};

// ---- the pipe bulge and the steam ruv ----

class WaterPipeBulgeDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* pulse; // null: the bulge stays still

    void Init() override;
    void LoadDone() override;
};

class WaterPipeBulge : public NyxProp {
  public:
    float targetPosition; // 0 or 0.5 within "pulse"

    void LoadDone() override;
    void Update() override;
    void Message(OrnMessage* message) override;
    void Restart();
};

enum { kSteamRuvStages = 3, kSteamParticles = 10 };

class SteamRuvDescriptor : public ShatterableDescriptor {
  public:
    int emitterRefPoint;                  // "r_SteamEmitter"; -1: missing
    int stageSubObjects[kSteamRuvStages]; // "m_SteamRuv1" to "m_SteamRuv3"; -1: missing

    void Init() override;
    void LoadDone() override;
};

class SteamRuv : public Shatterable {
  public:
    EventMessage onDestroy;
    bool active, steamOn, broken;
    NyxSoundFader steamFader;
    OrnVector3 emitterPosition;
    int stage;

    // The steam system every jet sprays into (the one made last; none once a ruv is unloaded)
    // and its damping before the jets set theirs.
    static SteamRuvPS* pSteamPS;
    static float fOldDamping;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;
    void Restart();

    SteamRuvDescriptor* RuvType() const { return static_cast<SteamRuvDescriptor*>(descriptor); }

  private:
    void ShowStage();
    void Spray();
    void AnswerTest(Message_ProjectileCollisionTest* test);
    void Trace() const;
};

// ---- the water bomb ----

class WaterBomb : public OrnProp {
  public:
    OrnVector3 position;
    OrnVector3 splashPosition;
    float stepLength;
    bool shown, thrown, splashing;
    float flightRate;
    float flightT;
    NyxUniformSpline flight;
    OrnAnimScript splashScript;
    bool splashScriptLoaded;
    OrnAnim* splashAnim;
    Model* splashModel;
    Model* bombModel;
    OrnProp* owner;                   // the prop that made it
    OrnCollisionInfo* ownerCollision; // the owner's record, off during the level test; none
    Matrix place;
    bool trace;

    void Init() override;
    void CreateGeometry() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    void Show() { shown = true; }
    void SetPos(const OrnVector3& p);
    // Called by the bomb's maker with its own collision record (or none).
    void SetOwner(OrnProp* prop, OrnCollisionInfo* collision);
    void Throw(const OrnVector3& target);
    void SpawnSplash(const OrnVector3& at);

  private:
    bool HitHero(const OrnVector3& from, OrnVector3* at);
    bool HitLevel(const OrnVector3& from, OrnVector3* at);
    bool HitWater(OrnVector3* at);
    void Burst(const OrnVector3& at, const char* what);
};
