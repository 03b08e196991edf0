// The deck cannon manned by a pirate. While he is aboard (his figure is part of the cannon's
// model and animation) the cannon watches for the hero, turns its barrel toward him inside its
// arc and fires water cannonballs in volleys; when the hero comes too close the pirate turns
// the barrel back to rest, climbs down and becomes a free pirate, and the empty cannon is then
// a plain turret the hero can mount.
#pragma once
#include "game/vehicles/turret.h"

struct OrnAnim;
class Pirate;
class WaterCannonBall;

class PirateCannonDescriptor : public TurretDescriptor {
  public:
    float firingRangeSq;
    float tooCloseRangeSq;
    int gunnerNode; // "z_Pir_RealPos"; -1 none
    OrnAnim* alert;
    OrnAnim* idle[3];
    OrnAnim* rangedEntry;
    OrnAnim* rangedLoop;
    OrnAnim* rangedExit;
    OrnAnim* mount; // looked up, never played
    OrnAnim* dismount;
    bool warnedGunner; // no "z_Pir_RealPos" was reported

    void LoadDone() override;
};

class PirateCannon : public Turret {
  public:
    enum { kBalls = 3 };

    Pirate* cannonPirate;
    bool manned;
    bool aiming;
    bool leaving;
    float fireTimer;
    // A volley: waiting (an idle played when the hero is out of range), alerted, ready to
    // fire, firing, over.
    enum {
        kVolleyIdle = 0,
        kVolleyAlert = 1,
        kVolleyReady = 2,
        kVolleyFiring = 3,
        kVolleyOver = 4
    };
    int volleyStep;
    WaterCannonBall* cannonBalls[kBalls];
    int nextBall;
    int tracedKey; // what was printed last under the "trace" switch

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;
    void Init_Mounted() override;
    void Update_Mounted() override;
    void Deinit_Mounted() override;
    void Init_Firing() override;
    void Update_Firing() override;
    void Deinit_Firing() override;

    bool IsHeroInFiringArc();
    // The barrel's rest: the pitch and yaw of the cannon's facing.
    void RestAngles(float* restPitch, float* restYaw) const;
    bool AtRest() const;
    // One frame of turning back to rest at rate k.
    void ReturnToRest(float k);
    // The watch-and-fire table at the end of an animation, by the squared distance.
    void NextVolleyStep(float distanceSq);
    // Fires the next ball from 50 along the muzzle.
    void FireBall();
    // The pirate climbs down: he appears at his node and fights, the cannon is empty.
    void Dismount();
    float TargetDistanceSq() const;

    PirateCannonDescriptor* Type() const {
        return static_cast<PirateCannonDescriptor*>(descriptor);
    }

  private:
    bool AnimDone() const;
    bool CurrentIs(const OrnAnim* anim) const;
    void Play(OrnAnim* anim);
    void TraceState();
};

// Turns one angle back toward its rest twice by f = min(0.5 k dt, 1); a total change of at most
// 0.01 this frame lands on the rest exactly.
float PirateCannon_ToRest(float angle, float rest, float k, float dt);
