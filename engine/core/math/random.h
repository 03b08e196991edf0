// Random numbers: a 32-bit linear congruential generator with one global seed, and variants
// that step a seed the caller holds so an object can replay its own sequence. Every integer
// or float draw steps its seed once; the order of draws in the vector functions is fixed so
// that sequences replayed from a known seed repeat exactly. Main thread only.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"

// The global seed; it starts at kOrnRandFirstSeed until the game seeds it.
constexpr u32 kOrnRandFirstSeed = 0xBABECAFEu;
extern u32 nRndSeed;
// The seed that visual effects draw from (particles, sparkles) through the caller-held-seed
// variants, so that they never disturb the game's own sequence.
extern int viewSeed;

void OrnRand_SetSeed(int s);
// An integer in [lo, hi); an empty or reversed range gives lo.
int OrnRand_Int(int lo, int hi);
int OrnRand_Int(int* seed, int lo, int hi);
// A float in [lo, hi) (in (hi, lo] when hi < lo).
float OrnRand_Float(float lo, float hi);
float OrnRand_Float(int* seed, float lo, float hi);
// A horizontal unit vector, (sin a, 0, -cos a) for a random yaw a (one draw).
OrnVector3 OrnRand_UnitVectorXZ();
// A unit vector uniform over the sphere (two draws).
OrnVector3 OrnRand_UnitVector();
// Each component drawn between a's and b's, in the order x, y, z.
OrnVector3 OrnRand_Vector(const OrnVector3& a, const OrnVector3& b);
// Each component in [-h, h); the draws fill z, then y, then x.
OrnVector3 OrnRand_Box(float h);
