#include "game/demo/demoeffects.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particlegen.h"
#include "engine/render/view.h"

namespace {

// The dust: short falling lines in a cube 800 units wide in front of the camera, each on a
// small loop.
const float kDustPath[] = {0, 0, 0, 8,  4,  0, 8,  4, 0, -8, 4,  0,
                           0, 8, 0, -8, -4, 0, -8, 4, 0, 8,  -4, 0};
OrnParticleGenType sDustType = {
    1.0f,   // line width
    400.0f, // radius
    1,      // lines
    2.0f,
    6.0f,
    {OrnVector4(0.85f, 0.8f, 0.7f, 0.55f), OrnVector4(0.6f, 0.55f, 0.5f, 0.0f),
     OrnVector4(0.85f, 0.8f, 0.7f, 0.55f), OrnVector4(0.6f, 0.55f, 0.5f, 0.0f)},
    {12.0f, -18.0f, 6.0f}, // drift
    120,
    nullptr,
    kDustPath,
    4.0f, // four points
    0.6f,
    1000.0f, // top
    -50.0f,  // bottom
};

OrnParticleGen sDust;
bool sDustReady = false;

} // namespace

// ---- the sparks ----
OrnParticleSystem::Envelope DemoSparks::gEnvelope[4] = {
    {0.0f, 0.2f, 0.6f, 0, 0},
    {0.1f, 1.0f, 1.0f, 0, 0},
    {0.6f, 0.8f, 0.8f, 0, 0},
    {1.0f, 0.0f, 0.3f, 0, 0},
};

void DemoSparksDescriptor::Init() {
    OrnBaseParticleSystemDescriptor::Init();
    frameCount = 4;
    frameStep = 0.25f;
}

void DemoSparks::Init() {
    OrnParticleSystem::Init();
    halfWidth = halfHeight = 5.0f;
    gravity = OrnVector3(0.0f, -900.0f, 0.0f);
    drag = 0.99f;
    floorHeight = 0.0f;
    floorTolerance = 1.0f;
    bounce = 0.45f;
    frameRate = 10.0f;
    SetEnvelope(gEnvelope, 4);
    SetMaxParticleAge(1.6f);
    source = OrnVector4(0, 0, 0, 1);
    emitCarry = 0.0f;
    seed = 1234;
}

void DemoSparks::LoadDone() {
    OrnParticleSystem::LoadDone();
    const OrnVector3& p = loadInfo.pos;
    source = OrnVector4(p.x, p.y, p.z, 1.0f);
    floorHeight = p.y;
}

OrnParticle* DemoSparks::CreateParticle() {
    OrnParticle* p = OrnParticleSystem::CreateParticle();
    if (!p) return nullptr;
    // One draw a statement (several in one call's arguments come in the compiler's order): the
    // last component first, as the stored runs were made.
    const float dz = OrnRand_Float(&seed, -4.0f, 4.0f);
    const float dx = OrnRand_Float(&seed, -4.0f, 4.0f);
    p->position = OrnVector4(source.x + dx, source.y + 2.0f, source.z + dz, 1.0f);
    p->colour = OrnVector4(1.0f, OrnRand_Float(&seed, 0.5f, 0.9f), 0.3f, 1.0f);
    p->frame = float(OrnRand_Int(&seed, 0, 3));
    Data* d = DataOf(p);
    const float vz = OrnRand_Float(&seed, -90.0f, 90.0f);
    const float vy = OrnRand_Float(&seed, 260.0f, 430.0f);
    const float vx = OrnRand_Float(&seed, -90.0f, 90.0f);
    d->velocity = OrnVector3(vx, vy, vz);
    d->spin = OrnRand_Float(&seed, -6.0f, 6.0f);
    d->sizeScale = OrnRand_Float(&seed, 0.7f, 1.3f);
    return p;
}

void DemoSparks::EmitParticles() {
    // Fifty sparks a second, whatever the frame time.
    emitCarry += 50.0f * gUpdateTimeDelta;
    while (emitCarry >= 1.0f) {
        emitCarry -= 1.0f;
        if (!CreateParticle()) {
            emitCarry = 0.0f;
            break;
        }
    }
}

// ---- the level's effects ----
void DemoEffects_Load() {
    DemoEffects_Unload();
    sDust.Init(&sDustType, nullptr);
    sDustReady = true;
    OSReport("demo effects: %d particle chunks\n", OrnParticleSystem_TotalChunks());
}

void DemoEffects_Update() {
    if (sDustReady) sDust.Update();
}

void DemoEffects_Draw() {
    View* view = View::pCurrentView;
    if (sDustReady && view)
        sDust.Draw(view, view->cameraMatrix.GetTranslation(), OrnVector3(0, 0, 0));
}

void DemoEffects_Unload() {
    if (sDustReady) sDust.Deinit();
    sDustReady = false;
}
