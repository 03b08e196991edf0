// The rolling mine the boss drops in the battle on the ride: dormant in the boss's pool until
// spawned, it rolls off to one side (alternating between spawns), is drawn toward the ride
// when it comes near, pulses red for its last second and explodes; touching the ride blows it
// up at once, hurting the hero and knocking the ride back.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"
#include "game/physics/movementobject.h"

enum VexobotMineState {
    kMineDormant = 0,
    kMineIdle = 1,
    kMineWarn = 2,
    kMineStates = 3,
};
// Only area messages whose mask meets this reach mines.
enum : u32 { kVexobotMineGroup = 6 };

class VexobotMineDescriptor : public NyxPropDescriptor {
  public:
    MovementObjectDescriptor movement;

    void Init() override;
    void LoadDone() override;
};

class VexobotMine : public NyxProp {
  public:
    ImmediateFSM<VexobotMine> fsm;
    MovementObject movement;
    float timer;
    float soundCooldown;
    OrnProp* dorvinBot;
    bool traceOn;

    // The side the next spawned mine rolls to; every mine's Init sets it.
    static bool bLeftRight;

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    int State() const { return fsm.GetState(); }
    void Explode(bool hitRide);
    // The pull toward the ride along one axis, d being the ride's coordinate minus the mine's:
    // strongest close by, none from 500 away, toward the ride on either side.
    static float Pull(float d);

    void IdleUpdate();
    void WarnInit();
    void WarnUpdate();

    VexobotMineDescriptor* Type() const { return static_cast<VexobotMineDescriptor*>(descriptor); }

  private:
    void Roll();
    void Sleep();
    bool TouchesRide() const;
};

extern const ImmediateFSM<VexobotMine>::State vexobotMineStates[kMineStates];
