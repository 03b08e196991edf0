// The energy ball and the force-field shot of the final fight, and their managers.
#include "game/bosses/vexobotshots.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/weapon.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"

namespace {

const float kTwoPi = 2.0f * kPi;

// The "trace" switch's lines of the shots (rare events: looked up when one happens).
bool Tracing() {
    return System_GetCommandLineParameter("trace", false) != nullptr;
}
const OrnVector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const OrnVector4 kGreen(0.1f, 0.8f, 0.1f, 1.0f);
const OrnVector4 kBurstBlue(0.0f, 0.4f, 1.0f, 1.0f);
const float kDefaultLifeSpan = 2.0f;

// The ball.
const float kRibbonFade = 0.5f;
const float kSampleStep = 0.01f;
const float kHelixRadius = 20.0f;
const float kHelixTurnRate = 50.0f; // radians per second of path
const float kRibbonHalfWidth = 20.0f;
const float kRibbonValueRate = 10.0f;
const float kRayWidth = 20.0f;
const float kRayWidening = 200.0f; // per second of path

// The force-field shot.
const float kEmitInterval = 0.05f;
const float kStartScale = 0.1f;
const float kGrowRate = 0.5f;
const float kRollRate = 2.0f;
const float kShotRadius = 20.0f;
const float kShotReach = 300.0f;
const int kBurstMotes = 10;

OrnVector3 Horizontal(const OrnVector3& v) {
    return OrnVector3(v.x, 0.0f, v.z);
}

// The horizontal axis across a motion: (z, 0, -x) normalised, zero for a vertical motion.
OrnVector3 AcrossHorizontally(const OrnVector3& v) {
    return Tools_NormaliseOrZero(OrnVector3(v.z, 0.0f, -v.x));
}

OrnParticle* NewLight() {
    LightParticleSystem* lights = gb.lightParticleSystem;
    return lights ? lights->CreateParticle() : nullptr;
}

// A light particle with its rotation drawn first from the visual stream.
void Light(const OrnVector3& at, const OrnVector4& colour, float size, const OrnVector3& velocity,
           float spin, float rotation) {
    // With no particle to be had the light is dropped. The callers have drawn their random numbers
    // before this, so viewSeed runs on the same in both cases.
    if (OrnParticle* p = NewLight())
        Weapon_FillLightParticle(p, at, colour, rotation, size, velocity, spin);
}

// The shared reading of "LifeSpan": a negative span is the default.
void MendLifeSpan(ProjectileManagerDescriptor* d) {
    if (d->lifeSpan >= 0.0f) return;
    OSReport("Warning: %s: \"LifeSpan\" %g is negative; the default %g s is used\n",
             d->name ? d->name : "?", double(d->lifeSpan), double(kDefaultLifeSpan));
    d->lifeSpan = kDefaultLifeSpan;
}

} // namespace

// ---- both ----

bool Vexobot_PassesThrough(const Projectile* p, const GameCollisionResult* hit) {
    // A shot without an owner passes through nothing; without the first test its null owner would
    // match a hit that has none either.
    return p->owner && hit->owner == p->owner;
}

// ---- the energy ball ----

void Vexobot_Proj_01::Init(const OrnVector3& pos, const OrnVector3& vel) {
    // The base call takes the position and velocity that RestartPath reads, so it comes first. The
    // ribbons are set up here and not in RestartPath, which leaves a trail laid before a
    // reflection in place.
    Projectile::Init(pos, vel);
    sampleStep = kSampleStep;
    ribbonA.Init(nullptr, kRibbonFade);
    ribbonB.Init(nullptr, kRibbonFade);
    RestartPath();
}

void Vexobot_Proj_01::RestartPath() {
    // Sample works the path out from start and velocity, not from the moving position, so start,
    // axis and both clocks have to be renewed together whenever the velocity changes.
    start = position;
    sideAxis = AcrossHorizontally(velocity);
    nextSample = 0.0f;
    pathTime = 0.0f;
}

OrnVector3 Vexobot_Proj_01::HelixOffset(float t) const {
    // At t = 0 the offset is 20 sideways, and a quarter turn later, at about 0.031 seconds, 20
    // upward. For vertical flight sideAxis is zero and only the up and down part is left.
    const float angle = std::fmod(kHelixTurnRate * t, kTwoPi);
    return OrnVector3(0.0f, kHelixRadius * std::sin(angle), 0.0f) +
           sideAxis * (kHelixRadius * std::cos(angle));
}

void Vexobot_Proj_01::Sample(float t) {
    const OrnVector3 offset = HelixOffset(t);
    const OrnVector3 centre = start + velocity * t;
    // Perpendicular to both the flight and the offset, so each ribbon's width lies along the turn
    // of the helix. The second ribbon mirrors the first through the centre line.
    const OrnVector3 side = Tools_NormaliseOrZero(Cross(velocity, offset)) * kRibbonHalfWidth;
    const float value = kRibbonValueRate * t;
    ribbonA.AddPoint(centre + offset + side, centre + offset - side, kWhite, value);
    ribbonB.AddPoint(centre - offset + side, centre - offset - side, kWhite, value);
    for (int k = 0; k < 2; k++) {
        const OrnVector3 at = k == 0 ? centre + offset : centre - offset;
        const float red = OrnRand_Float(&viewSeed, 0.0f, 0.5f);
        const float blue = OrnRand_Float(&viewSeed, 0.0f, 0.5f);
        const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
        const float spin = OrnRand_Float(&viewSeed, -1.0f, 1.0f);
        Light(at, OrnVector4(red, 1.0f, blue, 1.0f), 2.0f * t + 1.0f, offset, spin, rotation);
    }
}

void Vexobot_Proj_01::Update() {
    Projectile::Update();
    if (state == kFinishing) {
        // It stays where it ended while its ribbons fade.
        position = previousPosition = hitPoint;
        // The ball counts as finished only when both trails are empty; the ribbon updates below
        // run in every state so that they can empty.
        if (ribbonA.LiveCount() == 0 && ribbonB.LiveCount() == 0) SetState(kFinished);
    } else if (state != kFinished) {
        pathTime += gUpdateTimeDelta;
        // A long frame catches up on several samples, each at its own time. After 0.033 seconds
        // they are 0.01, 0.02, 0.03 and 0.04, so the trail runs up to one step ahead. The step has
        // to stay above zero or the loop wouldn't end.
        while (pathTime >= nextSample) {
            nextSample += sampleStep;
            Sample(nextSample);
        }
    }
    ribbonA.Update();
    ribbonB.Update();
}

void Vexobot_Proj_01::Draw() {
    if (descriptor && descriptor->material) descriptor->material->Use();
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    ribbonA.Draw();
    ribbonB.Draw();
}

// The value passed is 10 at the start of a path and 60 after half a second. It grows with
// nextSample, so a reflection brings it back to 10.
bool Vexobot_Proj_01::CheckObjectCollision(GameCollisionResult* result) {
    // The helix is wider than the path: two more rays at its sides, wider as the path grows.
    return CheckObjectCollisionWide(0.5f * (kRayWidth + kRayWidening * nextSample), result);
}

int Vexobot_Proj_01::ResolveHitObject(GameCollisionResult* result) {
    const int reply = Projectile::ResolveHitObject(result);
    // A ball flies on through its owner (the prop that last reflected it), as every shot does.
    if (Vexobot_PassesThrough(this, result)) return reply;
    // A reflected ball flies on; any other reply ends it. Explode sets hitPoint, the place where
    // Update then holds the ball while the trails fade.
    if (reply != kProjectileReflect) {
        SetState(kFinishing);
        Explode();
    }
    return reply;
}

void Vexobot_Proj_01::ResolveHitCharacter(GameCollisionResult* result, int handled) {
    Projectile::ResolveHitCharacter(result, handled);
    if (handled == kProjectileReflect) return;
    SetState(kFinishing);
    Explode();
}

void Vexobot_Proj_01::ResolveLifeSpanExceeded() {
    Projectile::ResolveLifeSpanExceeded();
    SetState(kFinishing);
    // There is no burst at the end of the life span, so hitPoint has to be set here; Update would
    // otherwise move the ball to whatever point it last held.
    hitPoint = position;
}

void Vexobot_Proj_01::Explode() {
    // The position before the hit keeps the burst on the near side of what was struck. The three
    // lights trail back along the path by 0, 0.02 and 0.04 seconds of flight: at a speed of 500,
    // by 0, 10 and 20.
    hitPoint = previousPosition;
    if (Tracing()) OSReport("energy ball: burst\n");
    const float behind[3] = {0.0f, 0.02f, 0.04f};
    const float sizes[3] = {10.0f, 5.0f, 2.5f};
    const float spins[3] = {2.0f * kPi, 1.6f * kPi, 1.2f * kPi};
    for (int k = 0; k < 3; k++) {
        const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
        const float rise = OrnRand_Float(&viewSeed, 10.0f, 30.0f);
        Light(previousPosition - velocity * behind[k], kBurstBlue, sizes[k],
              OrnVector3(0.0f, rise, 0.0f), spins[k], rotation);
    }
}

bool Vexobot_Proj_01::Reflect(GameCollisionResult* result) {
    const bool reflected = Projectile::Reflect(result);
    // The helix starts again from the reflection point, round the new path.
    RestartPath();
    return reflected;
}

// ---- the force-field shot ----

void Vexobot_Proj_02::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    emitInterval = kEmitInterval;
    nextEmit = emitClock = roll = 0.0f;
    scale = kStartScale;
    NyxSound_Play3d(kVexobotShotSound, &position, 0, -1, 0.0f, 0.0f);
}

void Vexobot_Proj_02::Update() {
    const float dt = gUpdateTimeDelta;
    Projectile::Update();
    EmitLightParticles(position, false);
    roll -= kRollRate * dt;
    // Grows from 0.1 to full size in 1.8 seconds, then flickers. A draw below 1 isn't replaced at
    // once: from 0.9 it grows for 0.2 seconds until it reaches 1, and only then is a new size
    // drawn.
    if (scale < 1.0f)
        scale += kGrowRate * dt;
    else
        scale = OrnRand_Float(&viewSeed, 0.9f, 1.2f);
}

void Vexobot_Proj_02::Draw() {
    const Vexobot_ProjMgr_02Descriptor* d = static_cast<Vexobot_ProjMgr_02Descriptor*>(descriptor);
    Model* m = d ? d->shotModel : nullptr;
    if (!m) return;
    float a = 1.0f - 0.25f * age;
    a = a < 0.2f ? 0.2f : a > 1.0f ? 1.0f : a;
    // The descriptor's one model serves all its shots, so colour, place and scale are set right
    // before each draw.
    m->colour = OrnVector4(0.2f * a, a, 0.2f * a, a);
    const OrnVector3 rot(NyxMath_GetPitch(velocity), NyxMath_GetYaw(velocity), roll);
    Tools_ModelSetPosRotScale(m, position, rot, scale);
    if (d->material) d->material->Use();
    m->Draw(nullptr);
}

void Vexobot_Proj_02::EmitLightParticles(const OrnVector3& at, bool burst) {
    emitClock += gUpdateTimeDelta;
    // The clock and nextEmit both start at zero, so a mote leaves on the first frame, then about
    // 20 a second. A first frame of 0.12 seconds gives three, for 0, 0.05 and 0.1.
    while (emitClock >= nextEmit) {
        nextEmit += emitInterval;
        Mote(at, burst);
    }
}

void Vexobot_Proj_02::Mote(const OrnVector3& at, bool burst) {
    const float raise = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
    const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
    const float spin = OrnRand_Float(&viewSeed, -4.0f * kPi, 4.0f * kPi);
    OrnVector3 v;
    float size;
    if (burst) {
        v = OrnVector3(0.0f, OrnRand_Float(&viewSeed, -100.0f, 100.0f), 0.0f);
        size = OrnRand_Float(&viewSeed, 2.0f, 4.0f);
    } else {
        const OrnVector3 back = Tools_NormaliseOrZero(velocity) * -1.0f;
        const float sideways = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        v = back * 100.0f + OrnVector3(back.z, 0.0f, -back.x) * sideways;
        size = OrnRand_Float(&viewSeed, 1.5f, 3.0f);
    }
    Light(at + OrnVector3(0.0f, raise, 0.0f), kGreen, size, v, spin, rotation);
}

void Vexobot_Proj_02::EmitParticles(const OrnVector3& at) {
    for (int i = 0; i < kBurstMotes; i++) {
        const float x = OrnRand_Float(&viewSeed, 0.0f, 100.0f);
        const float y = OrnRand_Float(&viewSeed, -10.0f, 10.0f);
        const float z = OrnRand_Float(&viewSeed, 0.0f, 100.0f);
        Mote(at + OrnVector3(x, y, z), true);
    }
}

bool Vexobot_Proj_02::CheckCharacterCollision(GameCollisionResult* result, int* handled) {
    // The return value is read from this field, so a hit left over from an earlier test has to go
    // first.
    result->owner = nullptr;
    const OrnVector3 centre = (previousPosition + position) * 0.5f;
    // The search sphere sits midway along the frame's path and takes in both ends plus 300: a step
    // of 20 gives a reach of 310.
    const float reach = kShotReach + (position - centre).Magnitude();
    const int reply =
        SendCollisionTest(&position, nullptr, kShotRadius, result, kPropClassHero, centre, reach);
    if (handled) *handled = reply;
    return result->owner != nullptr;
}

int Vexobot_Proj_02::ResolveHitObject(GameCollisionResult* result) {
    const int reply = Projectile::ResolveHitObject(result);
    if (reply == kProjectileReflect || Vexobot_PassesThrough(this, result)) return reply;
    OrnProp* hit = result->owner;
    if (hit && gb.hero && Hero_RideProp() == hit) {
        Hero_Hurt(kHeroHurtImpact);
        return reply;
    }
    const OrnPropDescriptor* type = hit ? hit->descriptor : nullptr;
    if (type && type->name && Str_CompareIgnoreCase(type->name, "FORCE_FIELD") == 0) {
        const OrnVector3 normal = Tools_NormaliseOrZero(Horizontal(result->normal));
        // The vertical part flips and the horizontal part is mirrored in the field's upright face.
        // (300, -50, 0) against a normal of (-1, 0, 0) leaves as (-300, 50, 0). A normal pointing
        // straight up comes out as zero, and then only the vertical flip remains.
        velocity.y = -velocity.y;
        velocity = velocity - normal * (2.0f * Dot(velocity, normal));
        // Back to the point before the hit, so the next move doesn't start inside the field, and
        // flying again whatever state the base call left.
        position = previousPosition;
        SetState(kFlying);
        if (Tracing()) OSReport("vexobot: bounce off a force field\n");
        return reply;
    }
    EmitParticles(result->point);
    SetState(kFinished);
    return reply;
}

void Vexobot_Proj_02::ResolveHitCharacter(GameCollisionResult* result, int handled) {
    Projectile::ResolveHitCharacter(result, handled);
    if (handled == kProjectileReflect) return;
    EmitParticles(result->point);
}

// ---- the managers ----

void Vexobot_ProjMgr_01Descriptor::Init() {
    ProjectileManagerDescriptor::Init();
    projectileKind = kProjectileVexobot01;
}

bool Vexobot_ProjMgr_01Descriptor::LoadLine(OrnIniLine* line) {
    if (!ProjectileManagerDescriptor::LoadLine(line)) return false;
    MendLifeSpan(this);
    return true;
}

void Vexobot_ProjMgr_02Descriptor::Init() {
    ProjectileManagerDescriptor::Init();
    shotModel = nullptr;
}

bool Vexobot_ProjMgr_02Descriptor::LoadLine(OrnIniLine* line) {
    if (!ProjectileManagerDescriptor::LoadLine(line)) return false;
    MendLifeSpan(this);
    return true;
}

void Vexobot_ProjMgr_02::LoadDone() {
    ProjectileManager::LoadDone();
    Vexobot_ProjMgr_02Descriptor* d = ShotType();
    if (!d) return;
    d->projectileKind = kProjectileVexobot02;
    // The model is kept in the descriptor, so a second manager using the same one finds it there
    // and creates none.
    if (!d->shotModel) d->shotModel = Model::Create("Prop_VexoProjectile", nullptr);
}

void Vexobot_ProjMgr_02::Deinit() {
    ProjectileManager::Deinit();
    Vexobot_ProjMgr_02Descriptor* d = ShotType();
    if (d && d->shotModel) d->shotModel->Destroy();
    // Cleared so that a second Deinit doesn't destroy it again and a later LoadDone creates a new
    // one.
    if (d) d->shotModel = nullptr;
}
