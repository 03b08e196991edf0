// The effects gallery's stand-in owner of the sparks, trails and gum (demo only), until the
// gadgets, vehicles and enemies that carry them exist. Its "carry" line chooses what it
// carries; its other lines:
//   carry = sparks | goop       a fountain throwing sparks (which glance off surfaces) or
//                               goop (which splats) into the shared spark systems
//   carry = ribbons             a mover round a loop trailing two ribbons, one in world space
//                               and one held in its matrix, and two smoke trails
//   carry = surface             a roller round a loop leaving a surface trail on the floor
//   carry = gum                 the demo walker walking in place, gummed for 3 s every 8 s
//   rate = N                    sparks or goop a second
//   velocity = X0,Y0,Z0, X1,Y1,Z1  each spark's velocity, drawn inside this box
//   colour = R, G, B, A         each spark's colour
//   loop = RADIUS, TURNS        the mover's circle and its turns a second
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "game/effects/gumeffect.h"
#include "game/effects/smoketrail.h"
#include "game/effects/surfacetrail.h"
#include "game/effects/trail.h"

class Animation;
class Material;
class Model;
class SparkParticleSystem;

class DemoEffectOwner : public OrnProp {
  public:
    enum Kind { kNothing, kSparks, kGoop, kRibbons, kSurface, kGum };

    Kind kind;
    float rate;
    OrnVector3 velocityMin, velocityMax;
    OrnVector4 colour;
    float loopRadius, loopTurns;
    OrnVector3 position;
    Matrix own;
    float clock, angle, frame;
    Trail ribbons[2]; // world space, held in the mover's matrix
    SmokeTrail smoke[2];
    SurfaceTrail surface;
    Material* ribbonMaterial;
    Model* model;
    Animation* animation;
    GumEffect gum;
    bool gummed;
    float nextGum; // the clock at which the walker is gummed next
    int seed;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

  private:
    void Throw();
    void Move();
};
