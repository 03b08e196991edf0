// The companion turned ruv ski, which the hero rides along the water course of the ski run:
// thrust on A (reverse on X), steering by the stick, turn clips and a lean into turns, an engine
// loop that revs with the throttle, a wake on the water, spray, two flames and two smoke trails
// at its jets, a bare 8 to whatever it touches, and a sinking when the hero's health runs out.
// Its wake, flames and smoke are drawn by the level's draw pass through DrawEffects.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/sound/nyxfader.h"
#include "game/effects/smoketrail.h"
#include "game/framework/statetrace.h"
#include "game/vehicles/boat.h"

class Material;
class Model;
struct OrnAnim;

// The ski's type: the boat's movement block with the ski's sphere, drag and collision, and the
// five clips of its script.
class RuskoRuvSkiDescriptor : public Vehicle_BoatDescriptor {
  public:
    BoatTurnClips clips;

    void Init() override;
    void LoadDone() override;
};

enum RuskoRuvSkiState { kSkiIdle = 0, kSkiDriving = 1, kSkiSinking = 2 };
enum { kSkiJets = 2 };

class RuskoRuvSki : public Vehicle_Boat {
  public:
    Material* wakeMaterial;
    BoatWake wake;
    float revRate;             // -80 to 80: falls while thrusting, rises while reversing
    int ruvRefPoint[kSkiJets]; // "r_Ruv01", "r_Ruv02"; -1 without
    Material* flameMaterial;
    SmokeTrail smokeTrails[kSkiJets];
    float thrust;    // 1200 forward, -1200 reversing, else 0
    float sinkDepth; // how far the model is drawn below its position while sinking
    NyxSoundFader engineSound;
    bool warnedWake;
    bool warnedFlame;
    StateTrace trace; // the game's "trace" switch: a line at each change and each second

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    // 49 starts driving, 50 stops it (each only on a change); the rest goes to the engine
    // loop and the boat.
    void Message(OrnMessage* msg) override;

    // After a new position and yaw were written into the movement object: the boat's frame and
    // the model face that yaw there.
    void ResetOrientation();
    // The wake, the flames and the smoke, once a frame after the props above the water.
    void DrawEffects();
    void DrawFlames(Model* m, const Matrix& at);

    void Init_Idle();
    void Init_Driving();
    void Update_Driving();
    void Init_Sinking();
    void Deinit_Sinking();
    void Update_Sinking();

    RuskoRuvSkiDescriptor* Type() const { return static_cast<RuskoRuvSkiDescriptor*>(descriptor); }
    // The world point of a jet lowered by the sink depth; false for a jet the model lacks.
    bool JetPoint(int jet, OrnVector3* at);

    static const ImmediateFSM<Mountable>::State ruskoRuvSkiStates[3];

  private:
    void TurnAnimations();
    void Spray();
    void Lean();
    void EngineSound();
    void Contacts();
    void Smoke();
    void Trace();
};
