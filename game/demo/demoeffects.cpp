#include "game/demo/demoeffects.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particlegen.h"
#include "engine/fx/shatter.h"
#include "engine/render/model.h"
#include "engine/render/view.h"

namespace {

// Where the effects stand, at the game's scale on the floor of the zone "demo" (floor at
// y 0, 2000 x 2000, the ramp and platform between x -200 and 200): the crate to the left of
// the ramp, in front of the pool. The sparks' place is their prop's in the level file.
const OrnVector3 kCrateAt(-290.0f, 0.0f, 110.0f);
const float kCrateYaw = 0.5f;
// The crate shatters this often; its pieces fly for kShatterLifetime seconds, the last of
// them fading, and it stands whole again for the rest of the period.
const float kCratePeriod = 4.0f;
const float kShatterLifetime = 3.0f;
const float kShatterGravity = 1200.0f;
const float kShatterRestitution = 0.45f;
const float kShatterDamping = 0.4f;
const OrnVector3 kCratePush(0.0f, 320.0f, 0.0f);
const float kCrateSpin = 5.0f;
const float kCrateSpeed = 220.0f;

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
Model* sCrate = nullptr;
NyxShatter* sCrateShatter = nullptr;
float sCrateTimer = 0.0f;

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
    p->position = OrnVector4(source.x + OrnRand_Float(&seed, -4.0f, 4.0f), source.y + 2.0f,
                             source.z + OrnRand_Float(&seed, -4.0f, 4.0f), 1.0f);
    p->colour = OrnVector4(1.0f, OrnRand_Float(&seed, 0.5f, 0.9f), 0.3f, 1.0f);
    p->frame = float(OrnRand_Int(&seed, 0, 3));
    Data* d = DataOf(p);
    d->velocity =
        OrnVector3(OrnRand_Float(&seed, -90.0f, 90.0f), OrnRand_Float(&seed, 260.0f, 430.0f),
                   OrnRand_Float(&seed, -90.0f, 90.0f));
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
    sCrate = Model::Create("demo_breakable", nullptr);
    if (sCrate) {
        sCrate->SetPosition(kCrateAt);
        sCrate->SetRotation(OrnVector3(0.0f, kCrateYaw, 0.0f));
        sCrate->SetRenderTypeOverride(3); // prelit: its vertex colours carry the shading
        sCrateShatter = NyxShatter_Add(sCrate, kShatterGravity, kShatterRestitution,
                                       kShatterLifetime, kShatterDamping);
    }
    sCrateTimer = 0.0f;
    OSReport("demo effects: %d particle chunks, crate of %d pieces\n",
             OrnParticleSystem_TotalChunks(), sCrateShatter ? sCrateShatter->PieceCount() : 0);
}

void DemoEffects_Update() {
    if (sDustReady) sDust.Update();
    if (sCrateShatter) {
        sCrateTimer += gUpdateTimeDelta;
        if (sCrateTimer >= kCratePeriod) {
            sCrateTimer -= kCratePeriod;
            OrnVector3 push = kCratePush;
            sCrateShatter->Explode(&push, kCrateSpin, kCrateSpeed);
        }
    }
}

void DemoEffects_Draw() {
    // While it flies the shatter draws the crate; whole, it is drawn here.
    if (sCrate && !(sCrateShatter && sCrateShatter->active)) sCrate->Draw(nullptr);
    View* view = View::pCurrentView;
    if (sDustReady && view)
        sDust.Draw(view, view->cameraMatrix.GetTranslation(), OrnVector3(0, 0, 0));
}

void DemoEffects_Unload() {
    // The crate goes first: its fragments' local matrices lie in the shatter's blocks.
    if (sCrate) sCrate->Destroy();
    sCrate = nullptr;
    sCrateShatter = nullptr;
    if (sDustReady) sDust.Deinit();
    sDustReady = false;
}

Model* DemoEffects_Crate() {
    return sCrate;
}

NyxShatter* DemoEffects_CrateShatter() {
    return sCrateShatter;
}
