// The linear congruential generator: seed = seed * 214013 + 2531011 modulo 2^32, computed
// unsigned so that the wrap is defined.
#include "engine/core/math/random.h"

#include <cmath>

u32 nRndSeed = kOrnRandFirstSeed;
int viewSeed = 0;

static u32 Step(u32 s) {
    return s * 214013u + 2531011u;
}

// Bits 8 to 31 of the seed, reduced into the range. The range is formed unsigned so that
// extreme bounds cannot overflow; an empty or reversed range gives lo instead of dividing
// by zero.
static int IntFromSeed(u32 s, int lo, int hi) {
    if (hi <= lo) return lo;
    u32 range = u32(hi) - u32(lo);
    return int(u32(lo) + (s >> 8) % range);
}

// Bits 8 to 30 of the seed as a fraction in [0, 1 - 2^-23].
static float FloatFromSeed(u32 s, float lo, float hi) {
    float u = float((s >> 8) & 0x7FFFFFu) / 8388608.0f;
    return lo + u * (hi - lo);
}

void OrnRand_SetSeed(int s) {
    nRndSeed = u32(s);
}

int OrnRand_Int(int lo, int hi) {
    nRndSeed = Step(nRndSeed);
    return IntFromSeed(nRndSeed, lo, hi);
}

int OrnRand_Int(int* seed, int lo, int hi) {
    u32 s = Step(u32(*seed));
    *seed = int(s);
    return IntFromSeed(s, lo, hi);
}

float OrnRand_Float(float lo, float hi) {
    nRndSeed = Step(nRndSeed);
    return FloatFromSeed(nRndSeed, lo, hi);
}

float OrnRand_Float(int* seed, float lo, float hi) {
    u32 s = Step(u32(*seed));
    *seed = int(s);
    return FloatFromSeed(s, lo, hi);
}

OrnVector3 OrnRand_UnitVectorXZ() {
    float a = OrnRand_Float(0.0f, ORN_TWO_PI);
    return OrnVector3(std::sin(a), 0.0f, -std::cos(a));
}

OrnVector3 OrnRand_UnitVector() {
    OrnVector3 v = OrnRand_UnitVectorXZ();
    float y = OrnRand_Float(-1.0f, 1.0f);
    float r = std::sqrt(1.0f - y * y);
    return OrnVector3(v.x * r, y, v.z * r);
}

OrnVector3 OrnRand_Vector(const OrnVector3& a, const OrnVector3& b) {
    float x = OrnRand_Float(a.x, b.x);
    float y = OrnRand_Float(a.y, b.y);
    float z = OrnRand_Float(a.z, b.z);
    return OrnVector3(x, y, z);
}

OrnVector3 OrnRand_Box(float h) {
    float z = OrnRand_Float(-h, h);
    float y = OrnRand_Float(-h, h);
    float x = OrnRand_Float(-h, h);
    return OrnVector3(x, y, z);
}
