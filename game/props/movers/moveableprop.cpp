/*
 * Runs props that are pushed or blown about, and a ball that is kicked. Pushes and gusts arrive as
 * messages: a push moves the prop at once, while a gust only sets the velocity that the next
 * Update spends. Both end in Move, which clips the step to the region, tests for obstacles, passes
 * the push on to props it meets and settles on the ground. The bounce, region and sparkle helpers
 * are free functions that the lever uses too. The ball leaves its motion to a movement object and
 * adds the sound and the kick.
 */
#include "game/props/movers/moveableprop.h"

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
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"
#include "game/props/movers/moveregion.h"

namespace {

// The type.
const float kDefaultDamping = 5.0f;
const float kRadiusScale = 100.0f;
const float kDefaultBounce[4] = {-50.0f, 300.0f, 400.0f, 1080.0f};
const float kRefSphereFactor = 25.0f;
// Moving.
const float kLeastMoveSquared = 1.0f;
// Centred 75 above the position with a radius of 70, the body sphere ends 5 units clear of the
// floor.
const float kBodyRadius = 70.0f;
const float kBodyHeight = 75.0f;
const float kGravityStep = 5.0f;
const float kProbeAbove = 100.0f;
const float kProbeBelow = 500.0f;
const float kSnapSquared = 100.0f;
// The upward part of a unit normal: 0.7 is a slope of about 45 degrees, and smaller values are
// steeper.
const float kSteepNormalY = 0.7f;
// The gust blower's shots and what they give the prop.
const float kGustFactorWeak = 0.005f;
const float kGustFactorStrong = 0.01f;
// The aim point, the slide sound and the lock-down test.
const float kTargetHeight = 20.0f;
const int kSoundSlide = 23;
// A squared speed in units per update, so sliding starts at about 2.24.
const float kSlideSpeedSquared = 5.0f;
const float kSlideFade = 0.5f;
const float kLockRadius = 130.0f;
const float kLockHeight = 75.0f;
// The sparkles at the reference points.
const float kParticleInterval = 0.2f;
const float kSparkleSpreadXZ = 50.0f;
const float kSparkleBelow = -10.0f;
const float kSparkleAbove = 50.0f;
const OrnVector4 kSparkleColour(0.7f, 0.7f, 1.0f, 1.0f);
const float kSparkleSpeed = 20.0f;
const float kSparkleSpin = 4.0f * kPi;

// The ball.
const float kBallLift = 10.0f;
const float kBallBounce = 0.7f;
const float kBallDrag = 0.45f;
const float kBallRadius = 25.0f;
const float kHeroChest = 72.0f;
const float kKickFactor = 2.0f;
const int kSoundBall = 96;
const float kTinySquared = 0.000001f;

const ImmediateFSM<Basketball>::State kBasketballStates[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&Basketball::IdleInit, nullptr, &Basketball::IdleUpdate, nullptr},
};

// The prop's own collision off while it looks round; back as it was afterwards.
struct OwnCollisionOff {
    OrnCollisionInfo& info;
    bool was;
    // Saves the state instead of assuming it was on, so a prop whose collision was already off
    // stays off. The destructor puts it back on each way out of the scope, early returns from
    // Move's obstacle loop included.
    explicit OwnCollisionOff(OrnCollisionInfo& i) : info(i), was(i.enabled) { i.enabled = false; }
    ~OwnCollisionOff() { info.enabled = was; }
};

} // namespace

// ---- the type ----

void MoveablePropDescriptor::Init() {
    NyxPropDescriptor::Init();
    classMask = kPropClassTarget;
    collisionRadius = 0.0f;
    blowable = false;
    damping = kDefaultDamping;
    targetable = false;
    for (int i = 0; i < 4; i++)
        bounceSettings[i] = kDefaultBounce[i];
    bounceAnim = nullptr;
}

bool MoveablePropDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    if (line->IsField("collisionRadius") || line->IsField("damping")) {
        // One branch serves both keys, as they share the rule for negative values. A value that
        // isn't a number still uses up the line, and the field keeps what it had.
        const bool radius = line->IsField("collisionRadius");
        float v = 0.0f;
        if (!line->AsFloat(0, &v)) return true;
        if (v < 0.0f) {
            OSReport("Warning: MoveableProp: \"%s\" %g is negative; 0 is used\n",
                     radius ? "collisionRadius" : "damping", v);
            v = 0.0f;
        }
        (radius ? collisionRadius : damping) = v;
        return true;
    }
    if (line->LoadBool("blowable", &blowable)) return true;
    if (line->LoadBool("targetable", &targetable)) return true;
    // Comes last, so its false is also the answer for a key that nothing here knows.
    return Bounce_LoadSettings(line, bounceSettings, "MoveableProp");
}

// Reads the key for more than one type of prop; owner only names the type in the warning. True
// means the key matched, even if the line was refused. The caller's settings need room for four
// floats and are written only once all four have been read.
bool Bounce_LoadSettings(OrnIniLine* line, float* settings, const char* owner) {
    if (!line->IsField("bounceSettings")) return false;
    float v[4];
    bool whole = line->dataCount == 4;
    for (int i = 0; whole && i < 4; i++)
        whole = line->AsFloat(i, &v[i]);
    if (!whole) {
        OSReport("Warning: %s: \"bounceSettings\" takes four numbers; the line is skipped\n",
                 owner);
        return true;
    }
    for (int i = 0; i < 4; i++)
        settings[i] = v[i];
    return true;
}

// Reads settings in the order of the "bounceSettings" line, so the defaults give a boost of -50, a
// trick boost of 300 and speeds from 400 to 1080. The bounce is accepted even when the animation
// or the script is null.
void Bounce_Answer(Message_Bounce* bounce, const float* settings, OrnAnim* anim,
                   OrnAnimScript* script) {
    bounce->accepted = true;
    bounce->boost = settings[0];
    bounce->trickBoost = settings[1];
    bounce->minSpeed = settings[2];
    bounce->maxSpeed = settings[3];
    if (anim && script) script->SetAnim(anim, 1.0f, 0.0f, 0);
}

void MoveablePropDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // Done after the lines are read, and it must happen just once: 0.3 becomes 30, and a second
    // pass would make it 3000. A radius of 0 stays 0, which Move takes to mean that there is no
    // body sphere.
    collisionRadius *= kRadiusScale;
    bounceAnim = animScript ? animScript->GetAnim("bounce") : nullptr;
}

// ---- the prop ----

void MoveableProp::Init() {
    NyxProp::Init();
    velocity = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    refSpheres = RefSphereManager{};
    moveRegion = nullptr;
    attached = false;
    movedThisFrame = false;
    particleInterval = kParticleInterval;
    nextParticleTime = 0.0f;
    particleClock = 0.0f;
    slideSound.Init(kSlideFade, kSlideFade);
    trace = false;
}

bool MoveableProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (!line->IsField("moveRegion")) return false;
    // A second block takes the place of the first.
    MoveRegion::Destroy(moveRegion);
    moveRegion = MoveRegion::Create(line, true);
    return true;
}

void MoveableProp::LoadDone() {
    NyxProp::LoadDone();
    velocity = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    refSpheres.Init(model, kRefSphereFactor, kRefSphereFactor);
    particleInterval = kParticleInterval;
    // With the clock and the due time both at 0, the first update that has lights and a model
    // emits at once.
    nextParticleTime = 0.0f;
    particleClock = 0.0f;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void MoveableProp::Deinit() {
    NyxProp::Deinit();
    refSpheres.Deinit();
    // The slide sound is driven from Update, so it has to be stopped here, where the updates end.
    slideSound.StopVoice();
    MoveRegion::Destroy(moveRegion);
    moveRegion = nullptr;
}

void MoveableProp::Update() {
    NyxProp::Update();
    // Lets the prop be pushed once more; a frame here runs from one Update of this prop to the
    // next.
    movedThisFrame = false;
    // Gravity is applied inside Move, so a prop at rest isn't pulled down until something sets it
    // moving.
    if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f) Move(Tools_Xyz(velocity));
    if (moveRegion) moveRegion->Update(attached);
    const MoveablePropDescriptor* type = Descriptor();
    // With damping 5 and a frame of 0.1, k is 0.25 and the two passes keep 0.75 * 0.75 = 0.5625 of
    // the speed. At k = 1 the velocity is simply cleared.
    const float k = std::min(0.5f * type->damping * gUpdateTimeDelta, 1.0f);
    for (int i = 0; i < 2; i++) {
        velocity.x -= velocity.x * k;
        velocity.y -= velocity.y * k;
        velocity.z -= velocity.z * k;
    }
    if (type->blowable) {
        // The sound is updated while the prop is still, too, so that it learns when a slide has
        // ended.
        const bool sliding = Tools_Xyz(velocity).MagnitudeSquared() > kSlideSpeedSquared;
        slideSound.Update(kSoundSlide, true, sliding, this, nullptr, 0, -1);
    }
    EmitSparkles();
}

void MoveableProp::Draw() {
    NyxProp::Draw();
    if (moveRegion && moveRegion->hasSize) moveRegion->Draw();
}

void MoveableProp::EmitSparkles() {
    RefSphere_EmitGlints(model, refSpheres, particleInterval, &particleClock, &nextParticleTime);
}

// Emits one particle per reference sphere each interval. The clock and the due time belong to the
// caller, so each prop keeps its own rhythm. A negative interval stops the clock as well.
void RefSphere_EmitGlints(Model* model, const RefSphereManager& spheres, float interval,
                          float* clock, float* nextTime) {
    if (interval < 0.0f) return;
    *clock += gUpdateTimeDelta;
    LightParticleSystem* lights = gb.lightParticleSystem;
    // An interval of 0 has to leave here: the loop below would never catch up with the clock.
    if (!lights || !model || interval <= 0.0f) return;
    // Makes up for missed bursts: with an interval of 0.2, a clock of 0.55 and a due time of 0.1,
    // bursts go out for 0.1, 0.3 and 0.5, and the next is due at 0.7.
    while (*clock >= *nextTime) {
        *nextTime += interval;
        for (int i = 0; i < spheres.count; i++) {
            OrnParticle* p = lights->CreateParticle();
            if (!p) continue;
            OrnVector3 at = model->GetRefPointWorldPosition(spheres.spheres[i].refPoint);
            at.x += OrnRand_Float(&viewSeed, -kSparkleSpreadXZ, kSparkleSpreadXZ);
            at.y += OrnRand_Float(&viewSeed, kSparkleBelow, kSparkleAbove);
            at.z += OrnRand_Float(&viewSeed, -kSparkleSpreadXZ, kSparkleSpreadXZ);
            p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
            p->colour = kSparkleColour;
            p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
            p->sinAngle = std::sin(p->angle);
            p->cosAngle = std::cos(p->angle);
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            d->sizeScale = OrnRand_Float(&viewSeed, 0.2f, 1.0f);
            d->velocity.x = OrnRand_Float(&viewSeed, -kSparkleSpeed, kSparkleSpeed);
            d->velocity.y = OrnRand_Float(&viewSeed, -kSparkleSpeed, kSparkleSpeed);
            d->velocity.z = OrnRand_Float(&viewSeed, -kSparkleSpeed, kSparkleSpeed);
            d->spin = OrnRand_Float(&viewSeed, -kSparkleSpin, kSparkleSpin);
        }
    }
}

bool MoveableProp::IsInRegion(const OrnVector3& position) const {
    return MoveRegion_HoldsPropAt(moveRegion, this, position);
}

bool MoveRegion_HoldsPropAt(const MoveRegion* region, const OrnProp* prop,
                            const OrnVector3& position) {
    if (!region || !region->hasSize) return true;
    // The type's box is preferred, then the model's. With neither, the empty box puts all four
    // corners on the prop's origin, and only the position itself is tested.
    const BoundingVolume* b = prop->descriptor ? prop->descriptor->boundingVolume : nullptr;
    if (!b && prop->model) b = prop->model->GetBoundingVolume(-1);
    BoundingVolume none{};
    if (!b) b = &none;
    // A copy, so the prop keeps its place while its box is tried at the new position with its
    // present rotation.
    Matrix placed = prop->matrix ? *prop->matrix : Matrix::identity;
    placed.SetTranslation(position);
    for (int i = 0; i < 4; i++) {
        // Bit 0 of i picks the far side in x and bit 1 the far side in z, at the bottom of the
        // box. With min -40 and size 80 on both axes, i from 0 to 3 gives (-40, -40), (40, -40),
        // (-40, 40) and (40, 40).
        const OrnVector3 corner(b->min[0] + ((i & 1) ? b->size[0] : 0.0f), b->min[1],
                                b->min[2] + ((i & 2) ? b->size[2] : 0.0f));
        if (!region->IsInRegion(placed.TransformPoint(corner))) return false;
    }
    return true;
}

// True means the prop was placed, though perhaps after a shorter step than asked, as the region
// may clip it. On false the prop stays where it was and, unless it has no matrix, its velocity is
// cleared.
bool MoveableProp::Move(OrnVector3 delta) {
    if (!matrix) return false;
    const MoveablePropDescriptor* type = Descriptor();
    const OrnVector3 from = matrix->GetTranslation();
    OrnVector3 target = from + delta;
    // 2. The region.
    if (moveRegion && moveRegion->hasSize && !IsInRegion(target)) {
        const BoundingVolume* b = descriptor->boundingVolume;
        if (!b && model) b = model->GetBoundingVolume(-1);
        delta = moveRegion->ClipAgainstRegion(from, target, matrix, b);
        // Less than 1 unit left after clipping counts as being stopped by the region's edge.
        if (delta.MagnitudeSquared() < kLeastMoveSquared) {
            velocity = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
            return false;
        }
        target = from + delta;
    }
    // 3. Obstacles at the reference spheres (or one body sphere), pushing moveables met.
    {
        OwnCollisionOff off(collisionInfo);
        const int n = model ? refSpheres.count : 0;
        // Without reference spheres a single body sphere is tested, and only if the type has a
        // radius. With neither, no obstacle is looked for.
        const int tests = n > 0 ? n : (type->collisionRadius != 0.0f ? 1 : 0);
        for (int i = 0; i < tests; i++) {
            OrnVector3 centre;
            float radius;
            if (n > 0) {
                // The model hasn't moved yet, so delta carries its point to where it would be
                // after the step.
                centre = model->GetRefPointWorldPosition(refSpheres.spheres[i].refPoint) + delta;
                radius = 0.5f * refSpheres.spheres[i].radius;
            } else {
                centre = target + OrnVector3(0.0f, kBodyHeight, 0.0f);
                radius = kBodyRadius;
            }
            OrnCollisionResult hit;
            hit.Init();
            if (OrnCollision_SphereCollide(centre, radius, &hit, 1, ORN_COLLISION_ALL, 0) < 1)
                continue;
            OrnProp* owner = hit.info ? hit.info->owner : nullptr;
            bool pushed = false;
            if (owner && owner != this) {
                Message_Move push;
                push.id = kMsgMove;
                push.move = delta;
                // Preset because a receiver may return without answering, as HandleMove does for a
                // prop that can't be pushed. Silence then counts as a refusal.
                push.done = false;
                // The prop met may run its own Move and push others in turn. This prop's collision
                // is off meanwhile, so theirs can't be blocked by it.
                owner->Message(&push);
                pushed = push.done;
            }
            if (!pushed) {
                velocity = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
                return false;
            }
        }
    }
    // 4. Gravity, per move.
    velocity.y -= kGravityStep;
    // 5. The ground below the target.
    OrnVector3 ground;
    bool found = false;
    {
        OwnCollisionOff off(collisionInfo);
        // Starting 100 above the target lets ground higher than the target be found as well.
        const OrnVector3 top = target + OrnVector3(0.0f, kProbeAbove, 0.0f);
        const OrnVector3 bottom = target - OrnVector3(0.0f, kProbeBelow, 0.0f);
        OrnCollisionResult hit;
        hit.Init();
        if (type->collisionRadius != 0.0f) {
            found = OrnCollision_SweepSphereCollide(top, bottom, kBodyRadius, &hit,
                                                    ORN_COLLISION_ALL, 0);
            if (found) {
                // hit.t is the fraction of the sweep at which the sphere touches. Over flat ground
                // at the target's height the centre goes from 100 to 70, so t is 30 / 600 = 0.05,
                // and taking off the radius of 70 gives the ground's height again.
                ground = top + (bottom - top) * hit.t;
                ground.y -= kBodyRadius;
                // The step heads into a face steeper than the limit. Sideways speed is dropped for
                // the updates to come, while the present step goes on.
                if (Dot(hit.normal, delta) < 0.0f && hit.normal.y < kSteepNormalY)
                    velocity.x = velocity.z = 0.0f;
            }
        } else {
            found = OrnCollision_RayCollide(top, bottom, &hit, ORN_COLLISION_ALL, 0);
            if (found) ground = hit.point;
        }
    }
    // 6. Standing on it.
    if (found && (from - ground).MagnitudeSquared() < kSnapSquared) {
        velocity.y += kGravityStep;
        target = ground;
    }
    // 7. Placed.
    matrix->SetTranslation(target);
    matrix->m[0][3] = matrix->m[1][3] = matrix->m[2][3] = 0.0f;
    matrix->m[3][3] = 1.0f;
    if (model) model->SetLocalToWorldDirty();
    return true;
}

void MoveableProp::HandleMove(Message_Move* msg) {
    // A prop with no region that isn't blowable can't be pushed. done stays as the sender set it,
    // here and for a second push in the same frame.
    if (!moveRegion && !Descriptor()->blowable) return;
    if (movedThisFrame) return;
    // Taken before moving, so a chain of pushes that comes back here ends.
    movedThisFrame = true;
    OrnVector3 v = msg->move;
    v.y = 0.0f;
    msg->done = Move(v);
    if (trace && matrix) {
        const OrnVector3 at = matrix->GetTranslation();
        OSReport("moveable: %s at %.1f %.1f %.1f %s\n", descriptor->name ? descriptor->name : "",
                 at.x, at.y, at.z, msg->done ? "moved" : "blocked");
    }
}

void MoveableProp::HandleGust(Message_ProjectileCollisionTest* msg) {
    if (!Descriptor()->blowable || !matrix || !msg->start) return;
    if (msg->projectileKind != kProjectileWind && msg->projectileKind != kProjectileBlast) return;
    // Measures from the middle of the type's box, turned and placed with the prop, or from the
    // prop's origin if the type has no box.
    OrnVector3 centre = matrix->GetTranslation();
    const BoundingVolume* b = descriptor->boundingVolume;
    if (b)
        centre = matrix->TransformPoint(OrnVector3(b->min[0] + 0.5f * b->size[0],
                                                   b->min[1] + 0.5f * b->size[1],
                                                   b->min[2] + 0.5f * b->size[2]));
    const float r = Descriptor()->collisionRadius;
    // Squares are compared: with r at 30 and a gust radius of 40, the limit is 900 + 1600 = 2500,
    // a distance of 50.
    const float reach = (centre - *msg->start).MagnitudeSquared() - r * r;
    if (!(reach <= msg->radius * msg->radius)) return;
    const float k = msg->projectileKind == kProjectileWind ? kGustFactorWeak : kGustFactorStrong;
    velocity = OrnVector4(msg->velocity.x * k, msg->velocity.y * k, msg->velocity.z * k, 0.0f);
    if (msg->result) msg->result->owner = this;
}

// Puts the prop on the spot and ends its sliding. If something with an owner is found near the
// spot, nothing changes and the call has to be made again. Once it has worked, further calls
// return at once, as blowable is then false.
void MoveableProp::LockDownToPos(const OrnVector3& position) {
    MoveablePropDescriptor* type = Descriptor();
    if (!type->blowable) return;
    {
        OwnCollisionOff off(collisionInfo);
        OrnCollisionResult hit;
        hit.Init();
        const OrnVector3 centre = position + OrnVector3(0.0f, kLockHeight, 0.0f);
        if (OrnCollision_SphereCollide(centre, kLockRadius, &hit, 1, ORN_COLLISION_DYNAMIC, 0) >
                0 &&
            hit.info && hit.info->owner)
            return;
    }
    // Update stops looking after the slide sound once blowable is false, so the voice has to end
    // here.
    slideSound.StopVoice();
    type->blowable = false;
    velocity = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    if (matrix) matrix->SetTranslation(position);
    if (model) model->SetLocalToWorldDirty();
}

void MoveableProp::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgMove:
        HandleMove(static_cast<Message_Move*>(msg));
        return;
    case kMsgAttached:
        attached = static_cast<Message_Attached*>(msg)->attached;
        return;
    case kMsgBounce: {
        Message_Bounce* bounce = static_cast<Message_Bounce*>(msg);
        const MoveablePropDescriptor* type = Descriptor();
        if (!type) return;
        Bounce_Answer(bounce, type->bounceSettings, type->bounceAnim, animScript);
        return;
    }
    case kMsgProjectileCollisionTest:
        HandleGust(static_cast<Message_ProjectileCollisionTest*>(msg));
        return;
    case kMsgAquireWeaponTarget:
        if (Descriptor()->targetable && matrix)
            static_cast<Message_AquireWeaponTarget*>(msg)->Check(
                this, matrix->GetTranslation() + OrnVector3(0.0f, kTargetHeight, 0.0f), 0.0f);
        return;
    case kMsgHeroRestarted:
        attached = false;
        slideSound.Reset();
        return;
    default:
        NyxProp::Message(msg);
    }
}

// ---- the basketball ----

void BasketballDescriptor::Init() {
    NyxPropDescriptor::Init();
    // LoadLine adds no keys of its own to the base ones, so these numbers are set in code, not in
    // the ball's data.
    movement = MovementObjectDescriptor{};
    movement.radius = kBallRadius;
    movement.maxSpeed = 2000.0f;
    movement.turnRate = 0.0f;
    movement.centreHeight = 28.0f;
    movement.gravity = kBasketballGravity;
    movement.steerRate = 0.0f;
    movement.unused = 0.0f;
    movement.collisionFlags = 9;
    movement.skipMask = 0;
    movement.motionFlags = 4;
    movement.mode = 0;
    movement.drag = 0.0f;
    movement.angularDrag = kPi;
    movement.slideIterations = 3;
    movement.unstickIterations = 0;
}

bool BasketballDescriptor::LoadLine(OrnIniLine* line) {
    return NyxPropDescriptor::LoadLine(line);
}

void Basketball::Init() {
    NyxProp::Init();
    fsm.Init(kBasketballStates, kBasketballIdle, this);
    movement.Reset();
}

bool Basketball::LoadLine(OrnIniLine* line) {
    return NyxProp::LoadLine(line);
}

void Basketball::LoadDone() {
    OrnProp::LoadDone();
    BasketballDescriptor* type = Descriptor();
    type->classMask = kPropClassEnemyTarget;
    movement.Init(&type->movement, model, nullptr);
    if (matrix) movement.pos = matrix->GetTranslation() + OrnVector3(0.0f, kBallLift, 0.0f);
    movement.bounce = kBallBounce;
    movement.drag = kBallDrag;
    movement.SetParameters(&type->movement, model, nullptr);
    // The second vector points straight down by the ball's radius, to where it meets level ground,
    // so it has to follow kBallRadius.
    movement.SetRolling(OrnVector3(0.0f, 0.0f, 0.0f), OrnVector3(0.0f, -kBallRadius, 0.0f));
    movement.EnableRolling(true);
}

void Basketball::Deinit() {
    NyxProp::Deinit();
    fsm.Deinit(this);
    movement.Deinit();
}

void Basketball::Update() {
    NyxProp::Update();
    fsm.Update(this);
}

void Basketball::IdleInit() {}

void Basketball::IdleUpdate() {
    // Read before the movement runs, so the sound marks the update in which the flag goes from
    // clear to set. A ball that keeps the flag set doesn't repeat it.
    const bool bouncedBefore = (movement.contactFlags & kContactBounced) != 0;
    const bool was = collisionInfo.enabled;
    // Keeps the ball from running into its own collision while the movement object looks for
    // obstacles.
    collisionInfo.enabled = false;
    movement.Update();
    collisionInfo.enabled = was;
    if (!bouncedBefore && (movement.contactFlags & kContactBounced))
        NyxSound_Play3d(kSoundBall, &movement.pos, 0, -1, 0.0f, 0.0f);
    Character* hero = gb.HeroCharacter();
    // The rest is the kick, which needs the hero's movement to name this ball as the prop it is up
    // against.
    if (!hero || hero->movement.wallProp != this || !model) return;
    const OrnVector3 chest = hero->GetPosition() + OrnVector3(0.0f, kHeroChest, 0.0f);
    OrnVector3 d = model->placement.GetTranslation() - chest;
    const float sq = d.MagnitudeSquared();
    // A ball right at the chest point gives no direction. The zero vector avoids a division by 0
    // and leaves the ball without speed.
    d = sq > kTinySquared ? d * (1.0f / std::sqrt(sq)) : OrnVector3(0.0f, 0.0f, 0.0f);
    // Replaces the ball's velocity with one away from the chest at twice the hero's speed: 300
    // becomes 600, and a hero standing still gives 0.
    movement.vel = d * (hero->movement.vel.Magnitude() * kKickFactor);
    NyxSound_Play3d(kSoundBall, &movement.pos, 0, -1, 0.0f, 0.0f);
}
