// Particle systems: props that own a varying number of camera-facing textured quads. The
// particles live in chunks of 24 records taken from one pool sized per level, so making and
// destroying a particle allocates nothing. OrnBaseParticleSystem keeps, iterates and draws
// the particles; OrnParticleSystem moves them under velocity, gravity, wind and drag, spins
// them, cycles texture frames, fades and scales them along an envelope, ages them out and
// bounces them on a floor height.
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/render/boundingvolume.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"

class OrnSceneManager;

enum { kParticlesPerChunk = 24, kParticleUserBytes = 64 };

struct OrnParticle {
    OrnVector4 position;
    OrnVector4 colour; // red, green, blue, alpha in 0..1
    float frame;
    float angle;
    float sinAngle;
    float cosAngle;
    float size;
    void* userData; // this particle's own block in its chunk
};

struct OrnParticleChunk {
    OrnParticle particles[kParticlesPerChunk];
    s32 taken; // -1 while taken
    u8 userData[kParticlesPerChunk][kParticleUserBytes];
    int count; // records 0 .. count - 1 are in use
    OrnParticleChunk* prev;
    OrnParticleChunk* next;
};

// Level start-up and end: the pool of (budget + 23) / 24 chunks.
void OrnParticleSystem_InitModule(int budget);
void OrnParticleSystem_DeinitModule();
OrnParticleChunk* OrnParticleSystem_AllocChunk(int unused);
void OrnParticleSystem_FreeChunk(OrnParticleChunk* chunk);
// Chunks in the pool and chunks free (tests read them).
int OrnParticleSystem_TotalChunks();
int OrnParticleSystem_FreeChunks();

class OrnBaseParticleSystemDescriptor : public OrnPropDescriptor {
  public:
    BoundingVolume bounds; // origin and extent, both -100000 in x, y and z
    int frameCount;
    float frameStep;
    bool frameCountWarned; // a frame count that is no power of two was reported

    void Init() override;
};

class OrnBaseParticleSystem : public OrnProp {
  public:
    struct ParticleRec {
        OrnParticleChunk* chunk;
        OrnParticle* particle;
    };

    OrnVector4 colour;
    Matrix systemMatrix;
    OrnVector4* emitPosition;
    float halfWidth, halfHeight;
    float frameOffset;
    bool active;
    u32 updateTicks, drawTicks, peakUpdateTicks, peakDrawTicks;
    OrnBaseParticleSystem* sourceSystem;
    int maxParticles;
    OrnParticleChunk* chunks;
    int chunkCount, particleCount;
    bool timeOutArmed;
    float timeOut;
    OrnSceneManager* sceneManager;

    // The prop's own Init stays callable beside the system's set-up below.
    using OrnProp::Init;
    void Init(OrnBaseParticleSystemDescriptor* desc, int budget);
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    virtual const char* GetName() = 0;
    virtual OrnParticle* CreateParticle();
    virtual void EmitParticles() {}
    virtual void UpdateParticles() = 0;
    virtual bool OnTimeOut();

    OrnParticle* DestroyParticle(ParticleRec* it);
    void DestroyAllParticles();
    OrnParticle* GetFirstParticle(ParticleRec* it);
    OrnParticle* GetNextParticle(ParticleRec* it);
    void Draw(Matrix* matrix, OrnVector4* tint);
    void SetSceneManager(OrnSceneManager* manager);
    void PostUpdate();

  protected:
    OrnBaseParticleSystemDescriptor* Descriptor() const {
        return static_cast<OrnBaseParticleSystemDescriptor*>(descriptor);
    }
    void DrawChunk(OrnParticleChunk* chunk, Matrix* matrix, const OrnVector4& tint, int blend);
};

class OrnParticleSystem : public OrnBaseParticleSystem {
  public:
    struct Envelope {
        float lifeFraction;
        float alpha;
        float size;
        float alphaDelta;
        float sizeDelta;
    };
    // The per-particle user data.
    struct Data {
        OrnVector3 velocity;
        float birthTime;
        int envelopeRow;
        float spin;
        float sizeScale;
        float alphaScale;
    };

    float frameRate;
    bool paused;
    OrnVector3 wind;
    OrnVector3 gravity;
    float drag;
    float floorHeight;
    float floorTolerance;
    float bounce;
    float time;
    float maxAge;
    int envelopeRows;
    Envelope* envelope;

    static Envelope gDefaultEnvelope[2];

    void Init() override;
    void Deinit() override;
    const char* GetName() override { return "OrnParticleSystem"; }
    OrnParticle* CreateParticle() override;
    void UpdateParticles() override;
    virtual OrnParticle* HitFloor(ParticleRec* it, bool* destroyed);

    void SetEnvelope(Envelope* table, int rows);
    void CalculateEnvelope();
    void SetMaxParticleAge(float seconds);
    static Data* DataOf(OrnParticle* p) { return static_cast<Data*>(p->userData); }
};

// The packed colour of a particle: red in the top byte, each component clamped to 0..1.
u32 OrnParticle_PackColour(const OrnVector4& c);
