// The effects gallery's emitter (demo only): feeds a particle system named in its instance
// so that every game particle system can be seen at work. Its lines:
//   system = NAME               the shared system's instance name, or with "owned" the type
//                               of a system the emitter creates for itself at load time
//   owned = 1                   create the system (CreateProp) instead of finding it
//   rate = N                    particles a second
//   velocity = X0,Y0,Z0, X1,Y1,Z1  each particle's velocity, drawn inside this box
//   scale = SIZE, ALPHA         each particle's size and alpha scales
//   colour = R, G, B, A         each particle's colour
//   step = KIND, COUNT, STRENGTH, SECONDS  a foot system's burst every SECONDS, KIND
//                               "spread" or "thrown" (along the velocity box's far corner)
//   orbit = RADIUS, TURNS       moves and turns round a circle (TURNS a second), with an
//                               exhaust of its own that follows it, two particles a frame
//   screen = X, Y               a burst of RATE screen-space lights there once a second
// A system the level lacks (or of another class) leaves the emitter idle.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class OrnBaseParticleSystem;
class RocketParticleSystemRelative;

class DemoEmitter : public OrnProp {
  public:
    enum Mode { kModeEmit, kModeStep, kModeOrbit, kModeScreen };

    char systemName[48];
    bool owned;
    Mode mode;
    float rate;
    OrnVector3 velocityMin, velocityMax;
    float sizeScale, alphaScale;
    OrnVector4 colour;
    bool stepThrown;
    int stepCount;
    float stepStrength, stepSeconds;
    float orbitRadius, orbitTurns;
    OrnVector3 screenPos;
    OrnVector3 position;
    Matrix own;
    float clock, angle;
    OrnBaseParticleSystem* system;
    RocketParticleSystemRelative* exhaust;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Draw() override {}

  private:
    void EmitOne(const OrnVector3& at);
    void Step();
};
