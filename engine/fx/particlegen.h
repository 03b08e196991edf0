// The particle generator: a field of floating particles (dust, plankton) filling a cube
// around the camera that seems fixed in the world. Nothing is stored per particle: every draw
// regenerates each particle's place from a random sequence with a fixed seed, shifted by how
// far the camera has moved from a reference point, wrapped into the cube and moved along a
// short looping path. Particles are drawn as coloured lines or camera-facing quads and fade
// with distance.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"

class Material;
class View;

struct OrnParticleGenType {
    float lineWidth;
    float radius; // R: the cube is 2R wide, centred R in front of the camera
    int drawMode; // 1 lines, 2 quads, anything else nothing
    float halfWidth;
    float halfHeight;
    OrnVector4 colours[4];
    float drift[3];
    int count;
    const char* materialName;
    const float* path; // six floats a point: position, then the difference to the next point
    float period;      // the path's length in points
    float phaseRate;
    float top, bottom;
};

class OrnParticleGen {
  public:
    OrnParticleGenType* genType;
    Material* material;
    float velocity[3];
    float offset[3];
    float phase;
    float widthScale;
    OrnVector3 centre;

    void Init(OrnParticleGenType* type, Material* m);
    void Deinit();
    void Update();
    void Draw(View* view, Vector* camera, Vector* reference);
    void Draw(View* view, const OrnVector3& camera, const OrnVector3& reference);
    void DrawLines(View* view, const OrnVector3& wrap);
    void DrawQuads(View* view, const OrnVector3& wrap);

  private:
    // Particle i's place in the cube (relative to its centre) and its distance fade; false
    // when the path has no point for it.
    void Place(int* seed, const OrnVector3& wrap, OrnVector3* out, float* fade) const;
};

// Module switches: false skips all drawing; true draws every colour as white.
extern bool gbDrawParticles;
extern bool gbMakeParticlesStandOut;
