// Sparks thrown at a point on an emission clock (the interval, the clock value at which the
// next spark is due, and the clock): each call makes ten passes, each adding a frame time to
// the clock and making one spark for every interval passed, so that a point hit every frame
// throws sparks at ten times the rate. A negative interval makes none; a system without a
// free particle skips that spark.
#pragma once
#include "engine/core/math/vector.h"

class OrnParticleSystem;

// colour, when given, tints the sparks (red, green, blue).
void SparkClock_Throw(OrnParticleSystem* system, const OrnVector3& at, float interval, float* next,
                      float* clock, const OrnVector3* colour);
