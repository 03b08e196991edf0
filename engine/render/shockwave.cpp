// The shock-wave queries.
#include "engine/render/shockwave.h"

#include <cmath>

OrnShockWaveData gShockWaveData;

float OrnShockWave_Sine(float x) {
    float x2 = x * x;
    return x * (1.0f - x2 / 6.0f * (1.0f - x2 / 20.0f * (1.0f - x2 / 42.0f)));
}

bool OrnShockWave_IsWithin(const OrnVector3& point, float radius) {
    if (!gShockWaveData.active) return false;
    float reach = radius + gShockWaveData.outerRadius + gShockWaveData.outerMargin;
    return (point - gShockWaveData.centre).MagnitudeSquared() < reach * reach;
}

float OrnShockWave_Height(const OrnVector3& point) {
    if (!gShockWaveData.active) return 0.0f;
    float s = (point - gShockWaveData.centre).MagnitudeSquared();
    if (s < 0.0001f) s = 0.0001f;
    // The console took the distance from a rough reciprocal-square-root estimate; the
    // exact root differs from it by less than a thousandth.
    float d = std::sqrt(s);
    float h = 0.0f;
    for (int i = 0; i < 4; i++) {
        float x = d - (gShockWaveData.ringRadius[i] - 0.5f * gShockWaveData.ringWidth[i]);
        if (x > 0.0f && x < gShockWaveData.ringWidth[i])
            h += gShockWaveData.ringAmplitude[i] *
                 OrnShockWave_Sine(x * gShockWaveData.ringFrequency[i]);
    }
    return h;
}
