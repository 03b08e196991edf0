// The light-gun lever.
#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/physics/movementobject.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/props/movers/moveableprop.h"

namespace {

// The radius and height are in the data's units. Move multiplies them by kWorldScale, so the
// defaults become a sphere of radius 30 raised by 40.
const float kDefaultRadius = 0.3f;
const float kDefaultHeight = 0.4f;
const float kDefaultDamping = 5.0f;
const float kDefaultBounce[4] = {-50.0f, 300.0f, 400.0f, 1080.0f};
const float kDefaultActiveTime = 5.0f;
const float kRefSphereFactor = 25.0f;
const float kWorldScale = 100.0f;
const float kGravityStep = 5.0f;
const float kRayAbove = 50.0f;
const float kRayBelow = 500.0f;
const float kSnapSquared = 100.0f;
// Added or taken once per update, so a full fade takes about 50 updates whatever the frame time.
const float kGlowStep = 0.02f;
const float kEmitInterval = 0.2f;
const float kBackwardsFrom = 0.99f;
const float kGustWeak = 0.005f;
const float kGustStrong = 0.01f;
const float kSparkleSpread = 100.0f;

const char* Name(const OrnProp* p) {
    return p->descriptor && p->descriptor->name ? p->descriptor->name : "?";
}

// Reads a non-negative number: a negative one is warned about and taken as 0.
bool LoadNonNegative(OrnIniLine* line, const char* key, float* out, const char* owner) {
    // False hands the line on to the caller's next key. Past this point the line counts as used
    // even when its value can't be read, in which case *out keeps what it had.
    if (!line->IsField(key)) return false;
    float v = 0.0f;
    if (!line->AsFloat(0, &v)) {
        OSReport("Warning: %s: \"%s\" is not a number; the line is skipped\n", owner, key);
        return true;
    }
    if (v < 0.0f) {
        OSReport("Warning: %s: \"%s\" %g is below 0; 0 is used\n", owner, key, v);
        v = 0.0f;
    }
    *out = v;
    return true;
}

} // namespace

// ---- the type ----

void LightGunLeverPropDescriptor::Init() {
    // The base goes first, so that the values set below, classMask among them, are the ones that
    // stay.
    NyxPropDescriptor::Init();
    idleAnim = bounceAnim = nullptr;
    collisionRadius = kDefaultRadius;
    collisionHeight = kDefaultHeight;
    for (int i = 0; i < 4; i++)
        bounceSettings[i] = kDefaultBounce[i];
    blowable = targetable = false;
    damping = kDefaultDamping;
    classMask = kPropClassTarget;
}

bool LightGunLeverPropDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    if (line->LoadFloat("collisionRadius", &collisionRadius)) return true;
    if (line->LoadBool("blowable", &blowable)) return true;
    if (LoadNonNegative(line, "damping", &damping, "LightGunLeverProp")) return true;
    if (line->LoadBool("targetable", &targetable)) return true;
    if (Bounce_LoadSettings(line, bounceSettings, "LightGunLeverProp")) return true;
    if (!line->IsField("CollideInfo")) return false;
    // Both numbers go into locals before either field is written, so a good radius with a bad
    // height changes nothing. A good line also replaces the radius from an earlier
    // "collisionRadius" line, as the last one read wins.
    float r = 0.0f, h = 0.0f;
    if (line->dataCount < 2 || !line->AsFloat(0, &r) || !line->AsFloat(1, &h)) {
        OSReport("Warning: LightGunLeverProp: \"CollideInfo\" takes a radius and a height; the "
                 "line is skipped\n");
        return true;
    }
    collisionRadius = r;
    collisionHeight = h;
    return true;
}

void LightGunLeverPropDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // Set again here, so whatever the key lines or the base class left in classMask is replaced.
    classMask = kPropClassTarget;
    // Either pointer may be null from here on, so the lever tests idleAnim before using it and
    // Bounce_Answer tests the bounce animation.
    idleAnim = animScript ? animScript->GetAnim("idle01") : nullptr;
    bounceAnim = animScript ? animScript->GetAnim("bounce") : nullptr;
    if (!idleAnim)
        OSReport("Warning: LightGunLeverProp %s: no \"idle01\" animation; a hit neither moves "
                 "it nor plays its sound\n",
                 name ? name : "?");
}

// ---- the lever ----

void LightGunLeverProp::Init() {
    NyxProp::Init();
    onHit.Init();
    velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    // Ready alone, with glow at 1, is the resting state and the one in which a light hit is
    // accepted.
    flags = kFlagReady;
    timer = 0.0f;
    activeTime = kDefaultActiveTime;
    shieldSubObject = targetRefPoint = -1;
    glow = 1.0f;
    completed = false;
    startPosition = OrnVector4(0.0f, 0.0f, 0.0f, 1.0f);
    refSpheres = RefSphereManager{};
    // Cleared, not destroyed, so Init has to run before LoadLine, which passes the old pointer to
    // Destroy.
    moveRegion = nullptr;
    attached = false;
    emitInterval = kEmitInterval;
    nextEmitTime = emitClock = 0.0f;
    trace.Reset(false);
}

bool LightGunLeverProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (onHit.LoadLine(line, "OnHit")) return true;
    if (LoadNonNegative(line, "activeTime", &activeTime, "LightGunLeverProp")) return true;
    if (!line->IsField("moveRegion")) return false;
    // A second block takes the place of the first.
    LGLP_MoveRegion::Destroy(moveRegion);
    moveRegion = LGLP_MoveRegion::Create(line, true);
    return true;
}

void LightGunLeverProp::LoadDone() {
    NyxProp::LoadDone();
    refSpheres.Init(model, kRefSphereFactor, kRefSphereFactor);
    velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    emitInterval = kEmitInterval;
    nextEmitTime = emitClock = 0.0f;
    shieldSubObject = model ? model->GetSubObjectIndex("m_shield") : -1;
    targetRefPoint = model ? model->GetRefPointIndex("r_target") : -1;
    if (model && shieldSubObject < 0)
        OSReport("Warning: LightGunLeverProp %d: the model has no \"m_shield\"; no shield is "
                 "shown\n",
                 id);
    if (model && targetRefPoint < 0)
        OSReport("Warning: LightGunLeverProp %d: the model has no \"r_target\"; it offers no "
                 "aim point\n",
                 id);
    // Kept for kMsgBackToStart. Without a matrix the origin is kept, and that message then has
    // nothing to move.
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    startPosition = OrnVector4(at.x, at.y, at.z, 1.0f);
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

void LightGunLeverProp::Resolve() {
    NyxProp::Resolve();
    onHit.Resolve();
}

void LightGunLeverProp::Deinit() {
    NyxProp::Deinit();
    refSpheres.Deinit();
    LGLP_MoveRegion::Destroy(moveRegion);
    // Cleared so that a later call can't destroy the same region twice.
    moveRegion = nullptr;
}

// Moves the lever by its velocity, damps what is left, then runs the hit cycle: ready, hit with
// the shield fading out, waiting on the timer, ready again with the shield fading in. The cycle
// lives in flags, timer and glow, which Draw and Message rely on.
void LightGunLeverProp::Update() {
    NyxProp::Update();
    const float dt = gUpdateTimeDelta;
    // Velocity is a distance per update, so dt plays no part. Move gets a copy; what it does to
    // the member counts from the next update on.
    if (velocity.MagnitudeSquared() > 0.0f) Move(velocity);
    if (moveRegion) moveRegion->Update(attached);
    // Damping in two half steps: with damping 5 and a dt of 0.02, k is 0.05 and 0.95 * 0.95 =
    // 0.9025 of the velocity is kept. The cap at 1 stops a long frame from turning the velocity
    // round.
    const float k = std::min(0.5f * Type()->damping * dt, 1.0f);
    for (int i = 0; i < 2; i++)
        velocity = velocity + (OrnVector3(0.0f, 0.0f, 0.0f) - velocity) * k;
    DoParticleEffects();
    // The exact comparison works because the countdown below is clamped to 0. The update that
    // reaches 0 changes no flags; the next one makes the lever ready.
    if (timer == 0.0f) {
        if (!(flags & kFlagReady)) {
            // The hit left this animation running at speed -1, so it is started afresh.
            if (Type()->idleAnim && animScript)
                animScript->SetAnim(Type()->idleAnim, 1.0f, 0.0f, 0);
            // A plain assignment drops kFlagHit, and also a fade-out still running when activeTime
            // is shorter than the fade. While kFlagGlowIn is set, flags differ from kFlagReady, so
            // the lever can't be hit until the shield is fully back.
            flags = kFlagReady | kFlagGlowIn;
            glow = 0.0f;
        }
    } else {
        timer = std::max(timer - dt, 0.0f);
    }
    if (flags & kFlagGlowIn) {
        glow += kGlowStep;
        if (glow >= 1.0f) {
            glow = 1.0f;
            flags &= ~kFlagGlowIn;
        }
    } else if (flags & kFlagGlowOut) {
        glow -= kGlowStep;
        if (glow <= 0.0f) {
            glow = 0.0f;
            flags &= ~kFlagGlowOut;
        }
    }
    if (completed) CompletedSparkle();
    if (trace.Due(gb.levelTime, flags)) OSReport("lglever: %s flags %d\n", Name(this), flags);
}

void LightGunLeverProp::CompletedSparkle() {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights || !matrix) return;
    OrnParticle* p = lights->CreateParticle();
    // No particle to be had means no sparkle in this update; the next update tries again.
    if (!p) return;
    OrnVector3 at = matrix->GetTranslation();
    at.x += OrnRand_Float(&viewSeed, -kSparkleSpread, kSparkleSpread);
    at.y += OrnRand_Float(&viewSeed, -kSparkleSpread, kSparkleSpread);
    at.z += OrnRand_Float(&viewSeed, -kSparkleSpread, kSparkleSpread);
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    p->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    p->angle = 0.0f;
    // The sine and cosine are stored beside the angle and must agree with it.
    p->sinAngle = 0.0f;
    p->cosAngle = 1.0f;
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->sizeScale = OrnRand_Float(1.0f, 2.0f);
    d->velocity.x = OrnRand_Float(&viewSeed, 0.0f, 100.0f);
    d->velocity.y = OrnRand_Float(&viewSeed, 100.0f, 300.0f);
    d->velocity.z = OrnRand_Float(&viewSeed, 0.0f, 100.0f);
    d->spin = 0.0f;
}

void LightGunLeverProp::DoParticleEffects() {
    RefSphere_EmitGlints(model, refSpheres, emitInterval, &emitClock, &nextEmitTime);
}

// Uses the same corner test as the moveable prop; with no region, or one without a size, each
// position passes.
bool LightGunLeverProp::IsInMoveRegion(OrnVector3 position) const {
    return MoveRegion_HoldsPropAt(moveRegion, this, position);
}

// Takes the whole step or none of it. The region is asked first, then the obstacles, and a refusal
// by either clears the velocity and leaves the matrix as it was. Update passes the velocity,
// kMsgMove the pusher's vector.
bool LightGunLeverProp::Move(OrnVector3 step) {
    if (!matrix) return false;
    const LightGunLeverPropDescriptor* type = Type();
    const OrnVector3 from = matrix->GetTranslation();
    OrnVector3 target = from + step;
    // Both tests look at raised positions. With the defaults and no reference spheres, the sphere
    // of radius 30 sits 40 up and so clears the lever's base by 10.
    const OrnVector3 raise(0.0f, kWorldScale * type->collisionHeight, 0.0f);
    if (moveRegion && !IsInMoveRegion(target + raise)) {
        velocity = OrnVector3(0.0f, 0.0f, 0.0f);
        return false;
    }
    const float radius = kWorldScale * type->collisionRadius;
    // With reference spheres, each one's point is tested, shifted by the step. Without them,
    // std::max still gives one round, at the lever's own target. The radius is the type's either
    // way.
    const int spheres = model ? refSpheres.count : 0;
    const bool was = collisionInfo.enabled;
    // Off for the sphere tests, or the lever could be stopped by its own collision. The earlier
    // state is put back rather than true, since it may have been off already.
    collisionInfo.enabled = false;
    bool blocked = false;
    for (int i = 0; i < std::max(spheres, 1) && !blocked; i++) {
        const OrnVector3 centre =
            spheres > 0
                ? model->GetRefPointWorldPosition(refSpheres.spheres[i].refPoint) + step + raise
                : target + raise;
        OrnCollisionResult hit;
        hit.Init();
        blocked = OrnCollision_SphereCollide(centre, radius, &hit, 1, ORN_COLLISION_ALL, 0) > 0;
    }
    collisionInfo.enabled = was;
    if (blocked) {
        velocity = OrnVector3(0.0f, 0.0f, 0.0f);
        return false;
    }
    // Gravity is charged first and given back below if the ground is near. The distance runs from
    // the old position, so the step counts too: 8 across and 5 down is 64 + 25 = 89, under 100,
    // and the lever snaps to the ground; 8 across and 7 down is 113, and it keeps the fall speed.
    velocity.y -= kGravityStep;
    OrnCollisionResult ground;
    ground.Init();
    if (OrnCollision_RayCollide(target + OrnVector3(0.0f, kRayAbove, 0.0f),
                                target - OrnVector3(0.0f, kRayBelow, 0.0f), &ground,
                                ORN_COLLISION_ALL, 0) &&
        (ground.point - from).MagnitudeSquared() < kSnapSquared) {
        velocity.y += kGravityStep;
        target = ground.point;
    }
    matrix->SetTranslation(target);
    // Holds the last column at 0, 0, 0, 1, as a matrix that only turns, scales and moves needs.
    matrix->m[0][3] = matrix->m[1][3] = matrix->m[2][3] = 0.0f;
    matrix->m[3][3] = 1.0f;
    if (model) model->SetLocalToWorldDirty();
    return true;
}

// Message calls this only while flags equal kFlagReady, when glow is 1, so the fade-out can start
// without setting it.
void LightGunLeverProp::HandleProjectileCollision(Message_ProjectileCollision* msg) {
    if (msg->projectileKind != kProjectileLightBeam && msg->projectileKind != kProjectileLightShot)
        return;
    // The state changes before OnHit is sent, so whatever the event sets off finds the lever
    // already hit. The event also goes out ahead of the animation test, so a lever without
    // "idle01" still sends it.
    timer = activeTime;
    flags = kFlagHit | kFlagGlowOut;
    onHit.Send();
    OrnAnim* idle = Type()->idleAnim;
    if (!idle || !animScript) return;
    animScript->SetAnim(idle, 1.0f, 0.0f, 0);
    // Speed and position come after SetAnim, so that they act on the animation just started: it
    // plays backwards from close to its end.
    animScript->speed = -1.0f;
    animScript->JumpToPos(kBackwardsFrom);
    OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    NyxSound_Play3d(kSoundLeverFlipped, &at, 0, -1, 0.0f, 0.0f);
}

void LightGunLeverProp::HandleGust(Message_ProjectileCollisionTest* msg) {
    if (msg->projectileKind != kProjectileWind && msg->projectileKind != kProjectileBlast) return;
    // A completed lever stays on its spot: a gust no more moves it than a push does.
    if (completed || !Type()->blowable || !msg->start || !model) return;
    const OrnVector3 c = model->GetCentre();
    const float r = Type()->collisionRadius;
    if (!((c - *msg->start).MagnitudeSquared() - r * r <= msg->radius * msg->radius)) return;
    // Replaces the old velocity instead of adding to it. A gust of speed 1000 gives 5 units per
    // update as wind and 10 as a blast.
    velocity = msg->velocity * (msg->projectileKind == kProjectileWind ? kGustWeak : kGustStrong);
    if (msg->result) msg->result->owner = this;
}

void LightGunLeverProp::Draw() {
    if (model) {
        Material* shield =
            shieldSubObject >= 0 && model->GetNmbrOfSubObjectMaterials(shieldSubObject) > 0
                ? model->GetSubObjectMaterial(shieldSubObject, 0)
                : nullptr;
        // kFlagGlowIn is only set together with kFlagReady, so the fade-in is covered too. Once
        // the fade-out clears its own flag, kFlagHit alone is left and the shield is switched off.
        const bool shown = (flags & (kFlagReady | kFlagGlowOut)) != 0;
        if (shieldSubObject >= 0) model->EnableSubObject(shieldSubObject, shown);
        if (shown && shield) {
            // The fade-out flickers: at glow 0.5 each draw picks an alpha between 0.1 and 0.5. The
            // fade-in is smooth.
            const float a =
                (flags & kFlagGlowOut) ? glow * OrnRand_Float(&viewSeed, 0.2f, 1.0f) : glow;
            shield->colour = OrnVector4(1.0f, 1.0f, 1.0f, a);
            if (shield->overlay) shield->overlay->colour = shield->colour;
        }
        model->colour.w = alpha * cameraAlpha;
        OrnScene_ModelDraw(model, nullptr);
        if (shield) {
            // Undoes the tint after the draw, so that this lever's alpha doesn't stay behind in
            // the material.
            shield->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
            if (shield->overlay) shield->overlay->colour = shield->colour;
        }
    }
    if (moveRegion && moveRegion->hasSize) moveRegion->Draw();
}

void LightGunLeverProp::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgProjectileCollision:
        if (flags == kFlagReady && !completed)
            HandleProjectileCollision(static_cast<Message_ProjectileCollision*>(msg));
        return;
    case kMsgProjectileCollisionTest:
        HandleGust(static_cast<Message_ProjectileCollisionTest*>(msg));
        return;
    case kMsgAquireWeaponTarget:
        // A bit test, unlike the one for a hit, so the aim point is offered during the fade-in as
        // well.
        if ((flags & kFlagReady) && !completed && model && targetRefPoint >= 0)
            static_cast<Message_AquireWeaponTarget*>(msg)->Check(
                this, model->GetRefPointWorldPosition(targetRefPoint), 0.0f);
        return;
    case kMsgBackToStart:
        if (matrix)
            matrix->SetTranslation(OrnVector3(startPosition.x, startPosition.y, startPosition.z));
        if (model) model->SetLocalToWorldDirty();
        return;
    case kMsgBounce:
        Bounce_Answer(static_cast<Message_Bounce*>(msg), Type()->bounceSettings, Type()->bounceAnim,
                      animScript);
        return;
    case kMsgMove: {
        // Without a region the lever can't be pushed. The message goes back with done as the
        // sender set it.
        if (completed || !moveRegion) return;
        auto* move = static_cast<Message_Move*>(msg);
        // Pushes are level. This writes to the sender's own message, which comes back with its y
        // at 0.
        move->move.y = 0.0f;
        move->done = Move(move->move);
        return;
    }
    case kMsgAttached:
        attached = static_cast<Message_Attached*>(msg)->attached;
        return;
    case kMsgHeroRestarted:
        attached = false;
        return;
    case kMsgIsDangerous:
        static_cast<Message_IsDangerous*>(msg)->answer = flags == kFlagReady;
        return;
    case kMsgCompleted:
        completed = static_cast<Message_Completed*>(msg)->flag;
        // Told it is on its spot, it stops there: a gust's speed would carry it on past it.
        if (completed) velocity = OrnVector3(0.0f, 0.0f, 0.0f);
        NyxProp::Message(msg);
        return;
    default:
        NyxProp::Message(msg);
    }
}
