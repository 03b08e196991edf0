// The cannibals' water cannon: a fixed cannon that keeps a jet of water running out of its
// barrel every frame. It stands still while the hero is out of its alert range and swivels
// after him inside it; the barrel tilts with his distance. The jet (its drops, splashes and
// the knock-back it gives the hero) is the WaterStream it owns. No hit points, no enemy base.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/nyxprop.h"
#include "game/effects/waterstream.h"
#include "game/framework/immediatefsm.h"

struct OrnAnim;
class OrnAnimScript;

enum CannibalWaterCannonState { kCannonIdle = 0, kCannonShootWater = 1 };

struct CannibalWaterCannonAnims {
    enum {
        kIdle01,
        kIdle02,
        kIdle03,
        kAlert01,
        kRangedEntry01,
        kRangedLoop01,
        kRangedExit01,
        kCount
    };
    OrnAnim* anims[kCount];

    // Each clip by name; null where the script lacks it.
    void Init(OrnAnimScript* script);
};

class CannibalWaterCannonDescriptor : public NyxPropDescriptor {
  public:
    CannibalWaterCannonAnims animSet;
    int sourcePoint;    // "r_Cannon_Source", the nozzle; -1 without it
    int targetPoint;    // "r_Cannon_Target", the aim through it; -1 without it
    int baseNode;       // "z_Cannon_Base", the node that tilts the barrel; -1 without it
    BoundingVolume box; // the model's box widened for the jet; the type's box refers to it

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class CannibalWaterCannon : public NyxProp {
  public:
    ImmediateFSM<CannibalWaterCannon> fsm;
    float alertRange; // squared; "alertRange" is read as a distance
    float yaw;        // heading in [0, 2 pi); 0 at reset
    WaterStream stream;
    bool trace;
    int tracedState;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void Init_Idle();
    void Update_Idle();
    void Init_ShootWater();
    void Update_ShootWater();

    // The barrel's pitch for a hero at distance d: level at 0, -pi/8 from 1500 on.
    static float TiltFor(float d);
    // Squared distance from the cannon to the hero's movement position; -1 without a hero.
    float HeroDistanceSq() const;
    OrnVector3 Position() const;
    int GetState() const { return fsm.GetState(); }

    CannibalWaterCannonDescriptor* Type() const {
        return static_cast<CannibalWaterCannonDescriptor*>(descriptor);
    }

    static const ImmediateFSM<CannibalWaterCannon>::State cannonStates[3];

  private:
    void Play(int clip, float blend);
    void TiltBarrel();
    void RunStream();
    void TraceState();
};
