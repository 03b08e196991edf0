// The onibi: a floating fire spirit that an onibi lantern keeps in a pool and releases with 4.
// It rises out of the lantern, hovers and bobs while it watches the hero, then swoops at him in
// a banking flight and explodes on contact, on reaching him, on meeting a wall or another
// onibi, or with its charges spent. Each explosion is an area message that hurts what is near
// (and swells other onibi). An area hit swells it: it grows, changes colour, speeds up and uses
// a charge. It cannot be shot or auto-aimed. Free again once exploded (state 0, disabled).
#pragma once
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/framework/character.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"
#include "game/physics/refspheres.h"

struct OrnAnim;

enum OnibiState {
    kOnibiNone = 0, // inactive: free to be released
    kOnibiIdle = 1,
    kOnibiAttackIdle = 2,
    kOnibiAttack = 3,
    kOnibiEmerge = 4,
    kOnibiExpand = 5,
    kOnibiExplode = 6,
    kOnibiStateCount = 7
};

enum {
    kSoundOnibiLoop = 107,
    // The encounter ids of the two levels that record onibi.
    kOnibiEncounterW2a = 9,
    kOnibiEncounterW2b = 17,
};

// The clips, in the order OnibiDescriptor::anims holds them.
enum OnibiClip {
    kOnibiClipIdle01,
    kOnibiClipIdle02,
    kOnibiClipAttackIdle01,
    kOnibiClipWalk01,
    kOnibiClipRun01,
    kOnibiClipChargeLoop01,
    kOnibiClipEmerge01,
    kOnibiClipAlert01,
    kOnibiClipCount
};

// The area message of an explosion: squared radius over the props within its reach.
constexpr float kOnibiBlastRangeSq = 40000.0f;
constexpr float kOnibiBlastReach = 200.0f;
// Entering Attack closer than this falls back to AttackIdle.
constexpr float kOnibiTooCloseSq = 46656.008f; // 216

// "CLS_Onibi": it reads no keys of its own.
class OnibiDescriptor : public CharacterDescriptor {
  public:
    int charges;
    float idleBeyondSq;    // beyond this it idles (1500)
    float chargeWithinSq;  // within this it attacks (1400)
    float explodeWithinSq; // within this it explodes (120)
    OrnAnim* anims[kOnibiClipCount];
    RefSphereManager refSpheres;
    bool spheresLive;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    // The reference spheres' scale: twice the collision radius.
    float SphereScale() const { return 2.0f * movement.radius; }
};

class Onibi : public Character {
  public:
    // The current target's (the hero's or his duplicate's) position and velocity, copied each
    // frame a target answers.
    OrnVector3 targetPos;
    OrnVector3 targetVel;
    bool targetValid; // a target answered this frame
    float hoverHeight;
    float targetDistSq;      // 3D, refreshed while the target is valid
    float targetHorizDistSq; // x and z only
    float bob[3];            // the wobble's phases on x, y and z
    OrnVector3 heading;      // the facing it turns toward (y 0)
    int charges;
    float speedFactor;
    float modelScale;
    OrnVector4 colour; // its light's
    bool soundOn;
    NyxSoundFader soundFader;
    OrnVector3 emergePoint;
    float lightInterval, nextEmission, emittedTime;
    // The steered step takes no desired velocity: it is kept here and handed to the step as the
    // acceleration that reaches it under the horizontal drag.
    OrnVector3 desiredVel;
    bool trace; // the game's "trace" switch
    StateTrace stateTrace;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    // Back to its pooled start: state 0, disabled, unswollen, with its full charges.
    void Restart();
    // Chooses the next state (Idle, AttackIdle, Attack or Explode) and enters it.
    void Decide();
    // Whether another onibi within 100 takes this one's contact test.
    bool TouchesOther();
    // The swoop's frame (Attack): turning, banking, speed, height, pitch and animation.
    void Swoop();
    // The hover's wobble (Idle and AttackIdle).
    void Bob();
    // The frame's light particles; the flash and sparks of an explosion.
    void EmitLight();
    void EmitExplosion();
    int GetState() const { return fsm.GetState(); }
    OnibiDescriptor* Type() const { return static_cast<OnibiDescriptor*>(descriptor); }

    void IdleInit();
    void IdleUpdate();
    void AttackIdleInit();
    void AttackIdleUpdate();
    void AttackInit();
    void AttackUpdate();
    void AttackDeinit();
    void EmergeInit();
    void EmergeUpdate();
    void EmergeDeinit();
    void ExpandInit();
    void ExpandUpdate();
    void ExplodeUpdate();

    static const ImmediateFSM<Character>::State onibiStates[kOnibiStateCount + 1];

  private:
    void SetOnibiState(int state);
    void Play(int clip, float blend = 0.1f);
    bool AnimDone() const;
    void FindTarget();
    void PlaceModel();
    bool HitBySphere(const OrnVector3& centre, float radius);
    void TraceState();
};

// The swoop's pitch toward the hover height h from the height y: above it pi (1 - h / y) / 3,
// below it -pi (1 - y / h) / 2; 0 where the divisor is 0.
float Onibi_SwoopPitch(float y, float h);
// The swelling a hit with `left` of `full` charges gives: the speed factor (3 with none left),
// and from it the colour and the model scale.
void Onibi_Swell(int full, int left, float* speedFactor, OrnVector4* colour, float* scale);
