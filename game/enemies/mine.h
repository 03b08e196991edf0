// The sea mines. The type's "subtype" chooses the kind: 0 a homing contact mine that drifts at
// the hero once he comes within 400, can be shot and aimed at, and goes off on contact, after
// 5 s of chasing or when shot; 1 a spinning, bobbing mine that kills the hero outright; any
// other value a still mine that only goes off on contact. Some rules hang on the level: the
// first sea level holds the homing mines under its water and lets message 8 set them off.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/immediatefsm.h"

enum MineState {
    kSeaMineNone = 0,
    kSeaMineIdle = 1,
    kSeaMineWarning = 2,
    kSeaMineExplode = 3,
    kSeaMineSuspend = 4
};
enum MineSubtype { kSeaMineHoming = 0, kSeaMineSpinning = 1 };
enum { kEncounterMineHoming = 68, kEncounterMineOther = 67 };
enum { kMsgMineDetonate = 8 };
enum { kSoundMineBlast = 293 };

class MineDescriptor : public NyxPropDescriptor {
  public:
    int subtype; // "subtype"

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class Mine : public NyxProp {
  public:
    ImmediateFSM<Mine> fsm;
    float warningTime;
    float bobPhase;
    float spinAngle;
    float mineScale; // the length of the model matrix's X axis at load
    float amplitude; // "amplitude": the bob's strength
    bool shot;       // set off by a projectile
    // Gone off: not drawn, its collision off. It stays in the active groups (a disabled prop is
    // messaged by no area message) so that the restart's 147 can arm it again.
    bool gone;
    bool trace;
    int tracedState;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void IdleUpdate();
    void WarningInit();
    void WarningUpdate();
    void ExplodeInit();

    int Subtype() const;
    int GetState() const { return fsm.GetState(); }
    OrnVector3 Position() const;
    void SetMineState(int state);

    MineDescriptor* Type() const { return static_cast<MineDescriptor*>(descriptor); }

    static const ImmediateFSM<Mine>::State mineStates[6];

  private:
    float HeroDistanceSq() const;
    void ThrowDebris(const OrnVector3& at);
    void TraceState();
};
