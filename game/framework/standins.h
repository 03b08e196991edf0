// Stand-ins for modules that do not exist yet, each saying what it stands for. The module
// that takes over a function replaces its body here, or deletes it and its callers include
// the real module instead.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/collision/colrecords.h"
#include "engine/fx/splinetube.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/prop.h"
#include "game/gadgets/projectilemessages.h"
#include "game/gadgets/weapon.h"

class Model;

class Dorvin;

// ---- Game shell: stand-ins for the level module, the front end, the loading and in-game
// states and the small calls the game's start-up, frame and shut-down make ----

// The minigame manager (replaced by the minigames' manager): Init and Deinit do nothing; no
// minigame is current, so its status is 0 and none plays.
class MiniGame {
  public:
    void Init() { actionEnabled = true; }
    void Deinit() {}
    // The in-game state's calls (no minigame runs).
    void InGame_Init() {}
    void InGame_Deinit() {}
    int GetStatus() const { return status; }
    int GetType() const { return type; }
    bool IsFirstTimeEncountered() const { return firstTimeEncountered; }
    // A minigame may be started: one is current, the action flag is set and it stands at its
    // start (status 1). No minigame is ever current here.
    bool IsActionEnabled() const { return currentProp && actionEnabled && status == 1; }
    // The action flag: set at Init; collecting the last part of a level's gadget or
    // invention clears it and the level objective sets it again after the intro.
    void SetActionEnabled(bool on) { actionEnabled = on; }
    // Whether a minigame plays and whether it can be quit from the pause menu now: false
    // until the minigames set them.
    bool IsPlaying() const { return playing; }
    bool CanCancel() const { return cancellable; }
    void Reset() {}
    int reserved;
    bool active;
    int status; // of the current minigame prop: 0 none
    int type;
    OrnProp* currentProp; // null: no current minigame prop
    bool firstTimeEncountered;
    bool actionEnabled;
    bool playing;
    bool cancellable;
};

// ---- Hero's neighbours (stand-ins until the gadgets, the rides and the clinging figures) ----

// The tests' stand-in gadget: a stub without a model that never fires and records every
// other call, by operation.
class GadgetStub : public Weapon {
  public:
    enum Op {
        kOpDeinit,
        kOpResolve,
        kOpTakeOut,
        kOpPutAway,
        kOpAbortFire,
        kOpDraw,
        kOpUpdate,
        kOpResetAfterDeath,
        kOpCount
    };
    int slot;
    int calls[kOpCount];

    explicit GadgetStub(int s);
    void Deinit() override { calls[kOpDeinit]++; }
    void Resolve() override { calls[kOpResolve]++; }
    void TakeOut(bool) override { calls[kOpTakeOut]++; }
    void PutAway(bool) override { calls[kOpPutAway]++; }
    bool Fire(int, const OrnVector3&) override { return false; }
    void AbortFire(int, const OrnVector3&) override { calls[kOpAbortFire]++; }
    void Draw() override { calls[kOpDraw]++; }
    void Update() override { calls[kOpUpdate]++; }
    const char* GetName() const override;
    bool CanFire(int) override { return false; }
    void ResetWeaponAfterDeath() override { calls[kOpResetAfterDeath]++; }
};

// The figures that cling to the hero (replaced by the boss fights' figures): none unless a
// test sets the count. The hero keeps the previous yaw and the shake meter in it; flinging
// counts its calls and takes figures off.
struct ZorVanClingData {
    int count;
    float previousYaw;
    float shakeMeter; // 0 to 1
    int singleFlings, allFlings;
    void Init() { Reset(); }
    void Reset() { count = 0, previousYaw = 0.0f, shakeMeter = 0.0f, singleFlings = allFlings = 0; }
    void UpdateZorVans() {}
    int GetZorVanCount() const { return count; }
    void FlingSingleZorVan() { singleFlings++, count = count > 0 ? count - 1 : 0; }
    void FlingZorVans() { allFlings++, count = 0; }
};

// What the hero rides or mans (replaced by the vehicles issue): answers nothing, never dies;
// its collision record is its own, which the game camera switches off.
class Mountable {
  public:
    OrnCollisionInfo collisionInfo{};
    virtual ~Mountable() = default;
    virtual void Message(OrnMessage*) {}
    virtual bool IsInDieState() { return false; }
    virtual void Push(OrnVector3&) {}
    virtual void Explode() {}
    // The mount's model matrix, which a driving hero copies; none here.
    virtual const Matrix* GetMatrix() const { return nullptr; }
};

// ---- Moveable props (stand-in until the level props; the hero's messages, damage and
// climbing extend it) ----

// What the hero tells the prop that owns the ground he lands on: the bare landing notice (57),
// and the bounce question (130), which a bounce surface answers by accepting and filling in its
// four speeds.
enum { kMsgLandingNotice = 57, kMsgBounce = 130 };
struct Message_Bounce : OrnMessage {
    bool accepted;
    float boost;      // added to the landing speed
    float trickBoost; // added instead after an air trick
    float minSpeed, maxSpeed;
    Message_Bounce()
        : OrnMessage{kMsgBounce}, accepted(false), boost(0.0f), trickBoost(0.0f), minSpeed(0.0f),
          maxSpeed(0.0f) {}
};

// The moveable prop's type ("CLS_MoveableProp"): the base keys, then "bounceSettings", the four
// speeds a landing hero is given (the line gives all four; -50, 300, 400, 1080 without it).
class MoveablePropDescriptor : public NyxPropDescriptor {
  public:
    float bounceSettings[4];
    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
};

// The moveable prop, reduced (replaced by the level props' module): it accepts
// every bounce with its type's speeds; a hero pushing it asks it to move (131), which it does
// when a box of its own size swept by the vector meets nothing; it is never dangerous (163)
// and remembers whether a hero holds it (133).
class MoveableProp : public NyxProp {
  public:
    bool attached = false;
    void Message(OrnMessage* msg) override;
    // Moves by v when the sweep is clear; true when it moved.
    bool TryMove(const OrnVector3& v);
};

// The swinging rope ("CLS_RopeProp", replaced by the vehicles and rides module):
// a prop whose model holds an "L_R" line, hung from its origin. It swings as a damped
// pendulum about the two horizontal axes; a hero's push (139) adds 0.04 x the force, taken
// in the rope's own axes, to the swing rate.
class RopePropDescriptor : public NyxPropDescriptor {};
class RopeProp : public NyxProp {
  public:
    OrnVector3 swing;     // the angles about x and z, radians
    OrnVector3 swingRate; // radians per second about x and z
    Matrix restMatrix;    // the placement at rest
    void LoadDone() override;
    // Its lines are registered when it swaps in, which a level load does after LoadDone: their
    // lengths are measured then as well.
    void OnPropSwapIn() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
    // The swing rate the hero's swish reads.
    const OrnVector3& GetSwingRate() const { return swingRate; }

  private:
    void MeasureLines();
};

// ---- Rides: the zip line (stand-in until the vehicles and rides module) ----

// The zip line's type ("CLS_FlyingFox"): "speed", the trolley's speed along the cable in
// units per second (600 without it). Area messages reach it with the zip-line bit (0x20).
class FlyingFoxDescriptor : public NyxPropDescriptor {
  public:
    float speed;
    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
};

// The zip line, reduced (replaced by the vehicles and rides module): a cable from the prop
// named by "startProp" to the one named by "endProp", with a trolley that waits at the start.
// It answers the hero's search (140) when its grip point lies within the search's radius.
// While a hero is attached the trolley runs towards the end at the type's constant speed;
// "dropPoint" (an instance key, the fraction 0 .. 1 of the cable, 0.9 without it) is where a
// rider is let go. Detaching sends the trolley back to the start. A line without a model
// keeps its instance's placement in a matrix of its own; with the type's material its cable
// is drawn as a tube between the ends.
class FlyingFox : public NyxProp {
  public:
    char startName[32];
    char endName[32];
    OrnProp* startProp;
    OrnProp* endProp;
    float dropPoint;
    float travelled; // along the cable from its start
    bool attached;
    Matrix ownMatrix;
    OrnSplineTube cable;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    void Attach() { attached = true; }
    void Detach();
    // The trolley's point 50 below the cable.
    OrnVector3 GetGrabPos() const;
    // The unit vector from the end prop to the start prop; zero without both.
    OrnVector3 GetFoxDir() const;
    bool IsPassedDropPoint() const;
    // The cable's ends (the props' positions, or this prop's own without them) and length.
    OrnVector3 CableStart() const;
    OrnVector3 CableEnd() const;
    float CableLength() const { return (CableEnd() - CableStart()).Magnitude(); }
};
// ---- end of the zip line ----

// ---- Bird chase: the minigame's play area (stand-in until the minigames) ----
// "pos" (x, y, z, w), "radius", "minY" and "maxY".
struct BirdChasePlayArea {
    OrnVector4 pos;
    float radius;
    float minY;
    float maxY;
};
// ---- end of the bird chase's play area ----

// ---- characters and drop shadows ----

// Stands for the enemies' base class until the enemies are built: only the registration of
// their shadow node table for the level's cutscene actors. The enemies take it over.
class Enemy {
  public:
    // The 21 actor names of the enemies, each with the default enemy table.
    static void RegisterEnemyShadows();
};
// ---- end of characters and drop shadows ----
// ---- Stand-ins for the event messages and triggers ----

// ==== Levels: stand-ins of the level, loading and in-game issue ====

// ---- Level progression's stand-ins ----

// The hero's level-complete flag (replaced by the hero's own once his level-end behaviour is
// built): the hero takes no more hits, as after an exit cutscene.
void Hero_SetLevelComplete(Dorvin* hero);
// A reward pickup's return to play at a position (replaced by the pickups' Collectable, whose
// spawn position and Restart it stands for): moves the prop there and enables it.
void Collectable_Respawn(OrnProp* pickup, const OrnVector3& position);
// ---- end of level progression's stand-ins ----

// ---- Level module stand-ins: nothing yet ----
void Level_InitModuleStandIns();
void Level_DeinitModuleStandIns();
