// The venus trap: a rooted carnivorous plant that turns to face the hero and spits goo at him
// from its tongue. Hurt, it swells from its small form toward its big one, which can also
// snap the hero up in its jaws, carry him and fling him away. A hidden trap lies shrunk to
// nothing until he comes within 1000, springs up spinning, and sinks away when he leaves. With
// no hit points left it pulses six times, shatters and drips goo. A shatterable prop with its
// own state machine, not an enemy of the base.
#pragma once
#include "engine/core/math/vector.h"
#include "game/effects/gumeffect.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"
#include "game/physics/lineofsight.h"
#include "game/physics/refspheres.h"
#include "game/props/breakables/shatterable.h"

class Character;
struct OrnAnim;
class ProjectileManager;
struct Message_ProjectileCollision;

enum VenusTrapState {
    kVenusIdle = 0,
    kVenusHide = 1,
    kVenusHideAlert = 2,
    kVenusHideShrink = 3,
    kVenusAlert = 4,
    kVenusAttack = 5,
    kVenusDie = 6,
    kVenusGrow = 7,
    kVenusGrab = 8,
    kVenusThrow = 9,
    kVenusGummed = 10,
    kVenusStateCount = 11
};

// One form's clips, in this order.
enum VenusClip {
    kVenusClipIdle,
    kVenusClipAlert,
    kVenusClipAttackIdle,
    kVenusClipRangedGet,
    kVenusClipRangedShow,
    kVenusClipRangedThrow,
    kVenusClipGum,
    kVenusClipCount
};

// The clip events, in the order the type registers them.
enum VenusEvent { kVenusEventThrow = 0, kVenusEventUpright = 1, kVenusEventSpit = 2 };

enum {
    kSoundVenusSpit = 234,
    kSoundVenusGrow = 238,
    kSoundVenusDeath = 239,
    kVenusEncounterW3a = 33,
    kVenusEncounterW3b = 41,
};

// The small form's full scale; the hidden trap's is 0.
constexpr float kVenusSmallScale = 0.6f;

// 75 to the hero: flung from the jaws at this velocity (x and z; y is the hero's own).
struct Message_VenusTrapThrow : OrnMessage {
    OrnVector3 velocity;
};

// "CLS_VenusTrap".
class VenusTrapDescriptor : public ShatterableDescriptor {
  public:
    OrnAnim* anims[2][kVenusClipCount]; // small, big
    OrnAnim* growAnim;
    OrnAnim* deathAnim;
    OrnAnim* gobbleAnim;
    float turnRate;
    float alertDistSq;
    float attackDistSq;
    float grabDistSq;
    int hitPoints;
    int growThreshold; // at or below this many hit points the trap is big
    int jawNode;       // "z_Tre_Venus_Jaw"; -1 none
    int tongueNode;    // "z_Tre_Venus_tounge_04"; -1 none
    bool hide;         // "hide": it starts hidden
    RefSphereManager refSpheres;
    bool spheresLive;
    ProjectileManager* spit[2]; // "VenusTrap_ProjMgr_01" and "_02"; found at Resolve
    LineOfSightDescriptor los;
    // Missing nodes and points are reported once per type.
    bool warnedJaw, warnedTongue, warnedDrips;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
};

class VenusTrap : public Shatterable {
  public:
    int size; // 0 small, 1 big
    ImmediateFSM<VenusTrap> stateMachine;
    float yaw;
    float baseYaw; // "rot" y
    float targetYaw;
    Character* target;
    Character* previousTarget;
    float distSq;
    int hitPoints;
    u8 tracking;
    u8 holding;
    u8 biteArmed;
    u8 holdPose;
    float scale;
    float targetScale;
    float tint;
    int pulsePhase;
    int pulseCount; // -1 none
    float blastCooldown;
    LineOfSight los;
    OrnVector3 losFrom, losTo; // the running test's ends
    int dripsPoint;            // "r_Drips" of the pieces model; -1 none
    u8 savedCollision;
    GumEffect gum;
    OrnVector3 spherePos; // the two collision spheres' base
    bool trace;
    StateTrace stateTrace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    virtual void HandleProjectileCollision(Message_ProjectileCollision* hit);

    // Back to the small form and the start state (hidden or idle).
    void Restart();
    // After the hit points were lowered: swell, grow, pulse or die.
    void ApplyDamage();
    // One step of the running pulse.
    void Pulse();
    // A spit from the tongue at the target.
    void Fire();
    int GetState() const { return stateMachine.GetState(); }
    void SetState(int state);
    VenusTrapDescriptor* Type() const { return static_cast<VenusTrapDescriptor*>(descriptor); }
    OrnVector3 Position() const;
    // The jaw node's world matrix and, with `mouth`, the node's place in the world (the matrix
    // maps the node's model-space origin there); false without the node.
    bool JawMatrix(Matrix* out, OrnVector3* mouth = nullptr);

    void IdleInit();
    void IdleUpdate();
    void HideInit();
    void HideUpdate();
    void HideAlertInit();
    void HideAlertUpdate();
    void HideShrinkUpdate();
    void AlertInit();
    void AlertUpdate();
    void AttackInit();
    void AttackUpdate();
    void DieInit();
    void DieUpdate();
    void GrowInit();
    void GrowUpdate();
    void GrabInit();
    void GrabUpdate();
    void ThrowInit();
    void ThrowUpdate();
    void GummedInit();
    void GummedUpdate();
    void GummedDeinit();

    static const ImmediateFSM<VenusTrap>::State vtStates[kVenusStateCount];

  private:
    void Play(OrnAnim* anim, float blend = 0.1f);
    OrnAnim* Clip(int which) const;
    bool AnimEnded() const;
    bool AnimEndedOrWrapped() const;
    bool EventFired(int event) const;
    bool Busy() const; // Die, Throw or Grab: it takes no hits or contacts
    void PlaceModel(float withYaw, float withScale);
    void EmitGoo();
    void Drip();
    void AnswerTest(struct Message_ProjectileCollisionTest* test);
    void TraceState();
};

// The gum table of the trap's model.
extern GumEffectInit venusGumInit[];
// The spit's speed by size.
extern const float kVenusSpitSpeed[2];
