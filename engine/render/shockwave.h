// Shock waves: up to four expanding rings around a centre that lift the geometry they pass
// under. One shared record, read by model and grass drawing; it starts all zero (inactive).
#pragma once
#include "engine/core/math/vector.h"

struct OrnShockWaveData {
    float ringRadius[4];    // radius of each ring's crest
    float ringWidth[4];     // width of each ring
    float ringInner[4];     // where each ring begins: radius less half the width
    float ringFrequency[4]; // turns the distance into the ring into a sine argument
    float ringAmplitude[4]; // height of each ring
    OrnVector3 centre;
    bool active;
    float outerRadius;
    float outerMargin; // the reach is outerRadius + outerMargin
};

extern OrnShockWaveData gShockWaveData;

// Whether a sphere lies within the wave's reach; false when the wave is not active.
bool OrnShockWave_IsWithin(const OrnVector3& point, float radius);
// The lift at a point; 0 when the wave is not active.
float OrnShockWave_Height(const OrnVector3& point);
// The odd power series of the sine up to the seventh power, used for any argument.
float OrnShockWave_Sine(float x);
