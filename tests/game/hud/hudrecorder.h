// Records what the HUD, the radar and the screen effects draw, replacing the immediate
// primitives, the blitter's images and the material choice at link time while recording:
// each quad with its four corners (moved by the primitive matrix), texture coordinates,
// colour and material. Outside a recording the real functions run.
#pragma once
#include <string>
#include <vector>

class Material;

struct RecordedQuad {
    std::string material; // "" for none
    float x[4], y[4];     // corners on the screen, in the order sent
    float u[4], v[4];
    float colour[4];
    bool blit; // a blitter image rather than a primitive strip
};

namespace HudRecorder {
extern bool on;
extern std::vector<RecordedQuad> quads;
void Start();
void Stop();
// Quads drawn with a material of that name ("" for none).
std::vector<RecordedQuad> With(const std::string& material);
} // namespace HudRecorder
