// A set of emission points with a colour each, read from a shape file (a name ending in
// "psh", big-endian: the count, 12 bytes the loader does not read, then the points and after
// them the colours) or sized by a model's reference points. The file is parsed into a record
// of our own; a file too short for its count gives an empty shape and a warning.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"

class Model;

struct ParticleShapeData {
    u32 count;
    OrnVector3* points;
    u8 (*colours)[3]; // red, green, blue per point
};

class ParticleSystemShape {
  public:
    Model* model;             // set by the model branch, released at Deinit
    ParticleShapeData* shape; // null: no shape

    void Init(const char* name);
    void Deinit();
};

// Parses a shape file's bytes into a new record; null (with a warning naming the file) when
// the bytes are fewer than 16 + 15 x count or the count does not fit that sum.
ParticleShapeData* ParticleShape_Parse(const u8* bytes, int size, const char* name);
// A record for count points at the origin, every colour white.
ParticleShapeData* ParticleShape_Alloc(u32 count);
void ParticleShape_Free(ParticleShapeData* shape);
