/*
 * Flies a thrown broom, hat, ball or berry from a thrower's hand until it lands, hits, slows down
 * or runs out of time. A kMsgThrowableProp message stores aim and speed and starts the Throw
 * state; each update then saves the last position, runs the flight of the subtype and tests the
 * path against characters. Death waits for respawnRequested before going back to Idle, except for
 * the hat, which goes on to DieAndDisable and is faded out by Draw. The thrower's collision record
 * stays switched off during the flight until the prop is sent back, so from then on the thrower
 * can be hit.
 */
#include "game/props/movers/throwableprop.h"

#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/framework/shieldmessage.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"

namespace {

const u32 kThrowableGroupBits = (1u << 22) | (1u << 23);
const float kRefSphereFactor = 75.0f;
// The flight.
const float kLiftDefault = 20.0f;
// Lift is upward speed added once at the throw, on top of the aimed velocity.
const float kLiftHat = 250.0f;
const float kLiftBerry = 35.0f;
const float kBroomLookAhead = 150.0f;
const float kHatRaise = 108.0f;
// 30 degrees per update, not scaled by time: twelve updates make one full turn.
const float kHatSpin = kPi / 6.0f;
// Rest limits are squared speeds: about 31.6 units per second for the ball and 44.7 for the berry.
const float kBallRestSquared = 1000.0f;
const float kBerryRestSquared = 2000.0f;
const float kThrowTime = 4.0f;
const int kSoundBall = 96;
const float kTinySquared = 0.000001f;
// The hits.
const float kTestReach = 300.0f;
// Squared distances: 70 units for the berry, 55 for the ball and 80 for a gust.
const float kBerryReachSquared = 4900.0f;
const float kBallReachSquared = 3025.0f;
const float kGustReachSquared = 6400.0f;
const int kKindBroom = 17, kKindHat = 16, kKindBall = 15, kKindBerry = 14;
// The fade.
const float kFadeRate = 0.25f;
// The point where kFadeRate has brought alpha to 0: 4 * 0.25 = 1.
const float kFadeEnd = 4.0f;
// The particles.
const float kTrailInterval = 1.0f / 30.0f;
const int kBurst = 5;
const float kPuffLift = 10.0f;
const float kSpin = 0.628f;

// Rows are in the order of the state numbers, as are the names below that Trace looks up. Idle has
// no functions, so a prop at rest does nothing here.
const ImmediateFSM<ThrowableProp>::State kThrowablePropStates[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&ThrowableProp::ThrowInit, nullptr, &ThrowableProp::Throw, nullptr},
    {&ThrowableProp::DeathInit, nullptr, &ThrowableProp::Death, nullptr},
    {&ThrowableProp::DieAndDisableInit, nullptr, &ThrowableProp::DieAndDisable, nullptr},
};

const char* const kStateNames[] = {"Idle", "Throw", "Death", "DieAndDisable"};

void Strike(OrnProp* prop) {
    // Callers pass contact props unchecked, and these are null when nothing was touched.
    if (!prop) return;
    OrnMessage bare{kMsgThrowableStrike};
    prop->Message(&bare);
}

OrnVector3 NormalOrZero(const OrnVector3& v) {
    // Vectors shorter than 0.001 give zero instead of a division by almost nothing, so a throw
    // without a real aim gets only its lift.
    const float sq = v.MagnitudeSquared();
    return sq > kTinySquared ? v * (1.0f / std::sqrt(sq)) : OrnVector3(0.0f, 0.0f, 0.0f);
}

// A collision record switched off for a while, then back as it was.
struct CollisionOff {
    OrnCollisionInfo* info;
    bool was;
    // Remembers the earlier setting instead of assuming it was on, so a record that was already
    // off stays off afterwards. A null record makes the whole guard do nothing.
    explicit CollisionOff(OrnCollisionInfo* i) : info(i), was(i && i->enabled) {
        if (info) info->enabled = false;
    }
    // Restoring here covers early returns too, such as the one in FlyBroom.
    ~CollisionOff() {
        if (info) info->enabled = was;
    }
};

} // namespace

// ---- the type ----

void ThrowablePropDescriptor::Init() {
    NyxPropDescriptor::Init();
    movement = MovementObjectDescriptor{};
    movement.radius = 25.0f;
    movement.maxSpeed = 2000.0f;
    movement.gravity = -980.0f;
    movement.turnRate = 0.0f;
    movement.collisionFlags = 19;
    movement.motionFlags = 4;
    movement.mode = 0;
    movement.drag = 0.0f;
    movement.angularDrag = kPi;
    subtype = kThrowableBroom;
}

bool ThrowablePropDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    if (!line->IsField("subtype")) return false;
    int v = 0;
    // A value that can't be read keeps the subtype set so far, but the key still counts as
    // handled.
    if (!line->AsInt(0, &v)) return true;
    // CharacterCheck uses the subtype as an index into a table of four, so an out-of-range number
    // must not get through.
    if (v < kThrowableBroom || v > kThrowableBerry) {
        OSReport("Warning: ThrowableProp: \"subtype\" %d is not 0 to 3; a broomstick is used\n", v);
        v = kThrowableBroom;
    }
    subtype = v;
    return true;
}

void ThrowablePropDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassProjectile;
    if (subtype == kThrowableBerry) movement.collisionFlags &= ~4u;
}

// ---- the prop ----

int ThrowableProp::Subtype() const {
    return descriptor ? Descriptor()->subtype : kThrowableBroom;
}

float ThrowableProp::Lift() const {
    // Kept apart from throwSpeed so that the arc of each subtype does not depend on how hard it is
    // thrown.
    const int sub = Subtype();
    return sub == kThrowableHat ? kLiftHat : (sub == kThrowableBerry ? kLiftBerry : kLiftDefault);
}

void ThrowableProp::Init() {
    NyxProp::Init();
    // The prop starts disabled, before its state machine and movement are set up.
    Disable();
    stateMachine.Init(kThrowablePropStates, kThrowableIdle, this);
    movement.Reset();
    particleInterval = kTrailInterval;
    nextParticleTime = 0.0f;
    particleClock = 0.0f;
    lastPosition = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    flags = 0;
    harmless = false;
    throwerCollisionInfo = nullptr;
    refSpheres = RefSphereManager{};
    throwSpeed = 0.0f;
    throwAim = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    yaw = 0.0f;
    respawnRequested = false;
    gustReflected = false;
    // -1 means "no fade running"; Draw compares with exactly this value.
    fadeTimer = previousFadeTimer = -1.0f;
    throwTimer = 0.0f;
    hatLanded = false;
    hitRecord = ProjectileHitRecord{};
    stateTrace.Reset(false);
}

bool ThrowableProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return movement.LoadLine(line);
}

void ThrowableProp::LoadDone() {
    OrnProp::LoadDone();
    ThrowablePropDescriptor* type = Descriptor();
    movement.Init(&type->movement, model, nullptr);
    refSpheres.Init(model, kRefSphereFactor, kRefSphereFactor);
    groupMask |= kThrowableGroupBits;
    // Only the ball bounces and rolls, so its settings are made on this prop's own movement rather
    // than in the type.
    if (type->subtype == kThrowableBall) {
        movement.bounce = 0.7f;
        movement.drag = 0.05f;
        movement.SetParameters(&type->movement, model, nullptr);
        const OrnVector3 pivot = model && model->GetNmbrOfRefPoints() > 0
                                     ? model->GetRefPointOrigin(0)
                                     : OrnVector3(0.0f, 0.0f, 0.0f);
        // The second rolling point lies 17 units below the pivot, the same distance as
        // centreHeight below.
        movement.SetRolling(pivot, pivot - OrnVector3(0.0f, 17.0f, 0.0f));
        movement.EnableRolling(true);
        // Replaces the type's radius of 25; CharacterCheck sends this value, so the ball is tested
        // with 15.
        movement.radius = 15.0f;
        movement.centreHeight = 17.0f;
    }
    stateTrace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

void ThrowableProp::Deinit() {
    NyxProp::Deinit();
    stateMachine.Deinit(this);
    movement.Deinit();
    refSpheres.Deinit();
}

void ThrowableProp::Update() {
    NyxProp::Update();
    stateMachine.Update(this);
    // Last, so that a state change made in this update is reported in the same update.
    Trace();
}

void ThrowableProp::Trace() {
    const int s = stateMachine.GetState();
    // One line per change of state rather than per frame.
    if (!stateTrace.on || s == stateTrace.state) return;
    stateTrace.state = s;
    OSReport("throwable: %s state %s\n", descriptor && descriptor->name ? descriptor->name : "",
             s >= 0 && s <= kThrowableDieAndDisable ? kStateNames[s] : "none");
}

OrnVector3 ThrowableProp::HandPoint() const {
    if (!model) return movement.pos;
    // Reference point 0 is the spot the hand holds. A model without one falls back to its origin,
    // and a prop without a model to the physics position.
    if (model->GetNmbrOfRefPoints() > 0) return model->GetRefPointWorldPosition(0);
    return model->placement.GetTranslation();
}

void ThrowableProp::SetLocalToWorldMatrixFromNode(Model* thrower, int node) {
    if (!thrower || !model || node < 0) return;
    // Overwrites the whole placement with the node's matrix, so the prop follows the hand.
    // ThrowInit later takes its starting point from this placement.
    thrower->GetSubObjectLocalToWorldMatrix(node, &model->placement);
    model->SetLocalToWorldDirty();
}

// ---- states ----

void ThrowableProp::ThrowInit() {
    const int sub = Subtype();
    // Aim is only a direction here; its length is dropped. With aim (0,0,2), speed 1000 and a
    // broom, the velocity is (0,0,1000), and the lift added below makes it (0,20,1000).
    movement.vel = NormalOrZero(Tools_Xyz(throwAim)) * throwSpeed;
    // Ball and berry start at the held point, broom and hat at the model's origin.
    const bool fromHand = sub == kThrowableBall || sub == kThrowableBerry;
    movement.pos =
        fromHand ? HandPoint() : (model ? model->placement.GetTranslation() : movement.pos);
    movement.vel.y += Lift();
    movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    // Heading about the vertical axis: aim along +z gives 0, along +x a quarter turn.
    yaw = std::atan2(throwAim.x, throwAim.z);
    gustReflected = false;
    throwTimer = 0.0f;
}

void ThrowableProp::StepPhysics(bool throwerOff, float raise) {
    // The prop must not collide with its own record while it moves. The thrower's is switched off
    // as well on request, since the flight begins in its hand.
    CollisionOff own(&collisionInfo);
    CollisionOff thrower(throwerOff ? throwerCollisionInfo : nullptr);
    // The step runs at the raised height and the same amount is taken off afterwards, so collision
    // sees the hat 108 units higher while movement.pos stays at the model's height.
    movement.pos.y += raise;
    movement.Update();
    movement.pos.y -= raise;
}

void ThrowableProp::PlaceModel(const OrnVector3& at, bool flat) {
    if (!model) return;
    Matrix& m = model->placement;
    // Built anew from yaw and position, which drops the rotation the model had in the hand. Flat
    // adds a quarter turn of pitch, used for the broom.
    m.SetIdentity();
    m.SetRotationPYR(OrnVector3(flat ? 0.5f * kPi : 0.0f, yaw, 0.0f));
    m.SetTranslation(at);
    model->SetLocalToWorldDirty();
}

static bool Landed(const MovementObject& m) {
    return (m.contactFlags & (kContactGround | kContactWall)) != 0;
}

void ThrowableProp::FlyBroom() {
    {
        CollisionOff own(&collisionInfo);
        CollisionOff thrower(throwerCollisionInfo);
        // Looks along the original aim, not the current velocity. A hit within 150 units ends the
        // flight before this update's step, leaving the model where it was last placed.
        const OrnVector3 ahead = movement.pos + NormalOrZero(Tools_Xyz(throwAim)) * kBroomLookAhead;
        OrnCollisionResult hit;
        hit.Init();
        if (OrnCollision_RayCollide(movement.pos, ahead, &hit, ORN_COLLISION_ALL, 0)) {
            stateMachine.SetState(this, kThrowableDeath);
            return;
        }
    }
    StepPhysics(true, 0.0f);
    const bool landed = Landed(movement);
    // On contact the model is put at the position from before the step, so it isn't shown pushed
    // into what it hit.
    PlaceModel(landed ? Tools_Xyz(lastPosition) : movement.pos, true);
    if (landed) stateMachine.SetState(this, kThrowableDeath);
}

void ThrowableProp::FlyHat() {
    StepPhysics(true, kHatRaise);
    // A wall takes away only the horizontal speed; the hat then drops and goes on to Death when it
    // touches ground.
    if (movement.contactFlags & kContactWall) movement.vel.x = movement.vel.z = 0.0f;
    yaw += kHatSpin;
    const bool ground = (movement.contactFlags & kContactGround) != 0;
    PlaceModel(Landed(movement) ? Tools_Xyz(lastPosition) : movement.pos, false);
    if (ground) stateMachine.SetState(this, kThrowableDeath);
}

void ThrowableProp::FlyBall() {
    // Read before the step and compared after it, so the sound plays when a bounce begins and not
    // on every update in which the flag stays set.
    const bool bounced = (movement.contactFlags & kContactBounced) != 0;
    StepPhysics(true, 0.0f);
    if (!bounced && (movement.contactFlags & kContactBounced))
        NyxSound_Play3d(kSoundBall, &movement.pos, 0, -1, 0.0f, 0.0f);
    if (movement.vel.MagnitudeSquared() < kBallRestSquared)
        stateMachine.SetState(this, kThrowableDeath);
}

void ThrowableProp::FlyBerry() {
    // Its thrower is left out until the berry is sent back, so that only a berry sent back
    // strikes it.
    StepPhysics(true, 0.0f);
    // A berry bursts on its first contact with ground or wall, giving the touched prop its strike.
    // The return keeps the speed test below from setting Death a second time.
    if (Landed(movement)) {
        Strike(movement.wallProp);
        stateMachine.SetState(this, kThrowableDeath);
        return;
    }
    if (movement.vel.MagnitudeSquared() < kBerryRestSquared)
        stateMachine.SetState(this, kThrowableDeath);
}

void ThrowableProp::Throw() {
    // Saved before the flight moves movement.pos. It is both the place shown on landing and the
    // start of the path in CharacterCheck.
    lastPosition = OrnVector4(movement.pos.x, movement.pos.y, movement.pos.z, 1.0f);
    switch (Subtype()) {
    case kThrowableHat:
        FlyHat();
        break;
    case kThrowableBall:
        FlyBall();
        break;
    case kThrowableBerry:
        FlyBerry();
        break;
    default:
        FlyBroom();
        break;
    }
    // A berry that has just gone to Death is left out, because FlyBerry has already struck the
    // prop it touched and CharacterCheck would strike it again. The other subtypes are still
    // tested in the update in which they land.
    if (!harmless && (Subtype() != kThrowableBerry || GetState() == kThrowableThrow))
        CharacterCheck();
    throwTimer += gUpdateTimeDelta;
    // The state is read again because the flight or the character test may already have ended the
    // throw. At 60 updates a second the limit is 240 updates.
    if (throwTimer >= kThrowTime && GetState() == kThrowableThrow)
        stateMachine.SetState(this, kThrowableDeath);
}

void ThrowableProp::CharacterCheck() {
    OrnSceneManager* scene = gb.sceneManager;
    if (!scene) return;
    OrnVector3 start = Tools_Xyz(lastPosition);
    const OrnVector3 travel = movement.pos - start;
    OrnVector3 mid = start + travel * 0.5f;
    GameCollisionResult result{};
    Message_ProjectileCollisionTest test;
    test.id = kMsgProjectileCollisionTest;
    // Indexed by subtype, so the order must follow the subtype numbers.
    static const int kKinds[] = {kKindBroom, kKindHat, kKindBall, kKindBerry};
    test.projectileKind = kKinds[Subtype()];
    test.start = &start;
    test.end = nullptr;
    test.radius = movement.radius;
    test.velocity = movement.vel;
    test.result = &result;
    test.distance = -1.0f;
    test.handled = kProjectileNotHandled;
    {
        CollisionOff thrower(throwerCollisionInfo);
        // The search is centred on the middle of this update's path, and half the path length is
        // added to its radius so that both ends are covered alike: a path of 40 units gives 320.
        scene->SendMessage(&test, kPropClassHero | kPropClassEnemyTarget, false, &mid,
                           kTestReach + 0.5f * travel.Magnitude());
    }
    // Props touched by the physics step get the strike message whether or not a character took the
    // hit.
    Strike(movement.wallProp);
    Strike(movement.ceilingProp);
    // Ends the throw only when a receiver has entered itself as owner and has also marked the
    // message as handled. A prop already in Death after landing is left alone.
    if (result.owner && test.handled != 0 && test.handled != kProjectileNotHandled &&
        GetState() == kThrowableThrow)
        stateMachine.SetState(this, kThrowableDeath);
}

void ThrowableProp::DeathInit() {
    // Cleared on entry, so that a request left from earlier can't send the prop back to Idle at
    // once.
    respawnRequested = false;
    flags &= ~kThrowableReflected;
    // With the thrower forgotten and the reflected flag cleared, the next throw starts without the
    // marks of this one.
    throwerCollisionInfo = nullptr;
    if (Subtype() == kThrowableBerry)
        Puffs(kBurst, movement.pos, OrnVector4(1.0f, 0.0f, 0.0f, 1.0f), 2.15f,
              OrnVector3(-50.0f, 0.0f, -50.1f), OrnVector3(50.0f, 10.0f, 50.1f));
}

void ThrowableProp::Death() {
    const int sub = Subtype();
    // The hat never waits for a respawn request. hatLanded tells DieAndDisable to let it go on
    // falling.
    if (sub == kThrowableHat) {
        hatLanded = true;
        stateMachine.SetState(this, kThrowableDieAndDisable);
        return;
    }
    if (!respawnRequested) return;
    const bool spheres = refSpheres.count > 0 && model && model->GetNmbrOfRefPoints() > 0;
    const OrnVector3 puffAt =
        spheres ? model->GetRefPointWorldPosition(0) + OrnVector3(0.0f, kPuffLift, 0.0f)
                : movement.pos;
    // One puff for the broom and five for the ball. The berry has none here, since it burst when
    // it entered Death.
    if (sub == kThrowableBroom)
        Puffs(1, puffAt, OrnVector4(1.0f, 1.0f, 1.0f, 1.0f), 7.75f,
              OrnVector3(-10.0f, 0.0f, -10.1f), OrnVector3(10.0f, 250.0f, 10.1f));
    else if (sub == kThrowableBall)
        Puffs(kBurst, puffAt, OrnVector4(0.7f, 1.0f, 0.7f, 1.0f), 1.0f,
              OrnVector3(-30.0f, -30.0f, -30.1f), OrnVector3(30.0f, 30.0f, 30.1f));
    stateMachine.SetState(this, kThrowableIdle);
}

void ThrowableProp::DieAndDisableInit() {
    // Starting at -1 gives one second at full alpha before the fade proper, so the prop is gone
    // after about five seconds.
    fadeTimer = previousFadeTimer = -1.0f;
}

void ThrowableProp::DieAndDisable() {
    previousFadeTimer = fadeTimer;
    fadeTimer += gUpdateTimeDelta;
    const int sub = Subtype();
    // Ball, berry and landed hat keep moving under physics while they fade. A broom stays where it
    // is.
    if (sub == kThrowableBall || sub == kThrowableBerry) {
        StepPhysics(false, 0.0f);
    } else if (sub == kThrowableHat && hatLanded) {
        // Done on each update, so the hat can only move straight up or down.
        movement.vel.x = movement.vel.z = 0.0f;
        StepPhysics(false, kHatRaise);
    }
    PlaceModel(movement.pos, sub == kThrowableBroom);
}

// ---- drawing ----

void ThrowableProp::Draw() {
    const int state = GetState();
    if (Subtype() == kThrowableBerry && state != kThrowableIdle && model) {
        // Shifts the model so that its held point, not its origin, lies at the physics position.
        // With the origin at 0, the held point 10 above it and movement.pos at height 50, the
        // origin goes to 40.
        const OrnVector3 offset = HandPoint() - model->placement.GetTranslation();
        model->placement.SetTranslation(movement.pos - offset);
        model->SetLocalToWorldDirty();
        if (state != kThrowableDeath && particleInterval >= 0.0f) {
            particleClock += gUpdateTimeDelta;
            // The next time moves on by whole intervals, so a long frame makes up for missed puffs
            // and the rate stays at 30 a second. The test for a positive interval keeps a zero
            // interval from looping for ever.
            while (particleInterval > 0.0f && particleClock >= nextParticleTime) {
                nextParticleTime += particleInterval;
                Puffs(1, movement.pos, OrnVector4(1.0f, 0.0f, 0.0f, 1.0f), 0.15f,
                      OrnVector3(-10.0f, 0.0f, -10.1f), OrnVector3(10.0f, 10.0f, 10.1f));
            }
        }
    }
    const bool fading =
        fadeTimer != -1.0f && (state == kThrowableDieAndDisable || state == kThrowableDeath);
    // The fade scales the prop's own alpha for this draw.
    const float own = alpha;
    // Below 0 the timer gives more than 1 and is clamped to full alpha; at 2 seconds the factor is
    // 0.5.
    if (fading) alpha = std::clamp(1.0f - fadeTimer * kFadeRate, 0.0f, 1.0f) * own;
    NyxProp::Draw();
    // Put back after drawing. Otherwise each frame would scale an alpha that was already scaled,
    // and a later throw would start faint.
    alpha = own;
    if (fading && fadeTimer >= kFadeEnd) Disable();
}

// The argument called sizes is written to the particle's colour, and extra to its size scale; low
// and high bound the random velocity on each axis.
void ThrowableProp::Puffs(int count, const OrnVector3& at, const OrnVector4& sizes, float extra,
                          const OrnVector3& low, const OrnVector3& high) {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    for (int i = 0; i < count; i++) {
        OrnParticle* p = lights->CreateParticle();
        // When no particle can be had, the rest of the burst is dropped.
        if (!p) return;
        p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
        p->colour = sizes;
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        // Sine and cosine are stored beside the angle and must be set together with it.
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->sizeScale = extra;
        d->velocity.x = OrnRand_Float(&viewSeed, low.x, high.x);
        d->velocity.y = OrnRand_Float(&viewSeed, low.y, high.y);
        d->velocity.z = OrnRand_Float(&viewSeed, low.z, high.z);
        d->spin = OrnRand_Float(&viewSeed, -kSpin, kSpin);
    }
}

// ---- messages ----

void ThrowableProp::SendBack() {
    const float speed = movement.vel.Magnitude();
    // The way back follows the aim, not the path flown, so a fall picked up on the way is dropped
    // while the speed is kept. With aim (0,0,1) and velocity (0,-300,400) the new velocity is
    // (0,0,-500).
    movement.vel = NormalOrZero(Tools_Xyz(throwAim)) * -speed;
}

void ThrowableProp::OnGust(Message_ProjectileCollisionTest* msg) {
    const int sub = Subtype();
    if (sub != kThrowableBall && sub != kThrowableBerry) return;
    if (msg->projectileKind != kProjectileWind || !msg->start) return;
    // A gust that already has an owner has been claimed and doesn't turn this prop as well.
    if (msg->result && msg->result->owner) return;
    // gustReflected lets a gust turn the prop once per throw; ThrowInit clears it.
    if (!((movement.pos - *msg->start).MagnitudeSquared() < kGustReachSquared) || gustReflected)
        return;
    if (sub == kThrowableBall)
        SendBack();
    else
        movement.vel = movement.vel * -1.0f;
    gustReflected = true;
    flags |= kThrowableReflected;
    // Without this the guards in StepPhysics and CharacterCheck would go on sparing the thrower.
    throwerCollisionInfo = nullptr;
    msg->handled = kProjectileAbsorbed;
}

void ThrowableProp::OnCharacterCollision(Message_CharacterCollision* msg) {
    if (!msg->point || harmless) return;
    // A raised shield keeps all subtypes from claiming the hit here.
    if (Hero_IsShieldUp()) return;
    const int sub = Subtype();
    bool claim = false;
    if (sub == kThrowableBerry) {
        // Measured from the model's origin raised by the movement radius, while the ball below
        // uses its held point.
        const OrnVector3 at = (model ? model->placement.GetTranslation() : movement.pos) +
                              OrnVector3(0.0f, movement.radius, 0.0f);
        claim = (at - *msg->point).MagnitudeSquared() < kBerryReachSquared;
    } else if (sub == kThrowableBall) {
        claim = (HandPoint() - *msg->point).MagnitudeSquared() < kBallReachSquared;
    } else {
        // The first claim only; without reference spheres the test never claims.
        const bool free = !msg->result || *msg->result == 0;
        claim = free && refSpheres.count > 0 &&
                refSpheres.SphereTest(model, *msg->point, msg->radius, nullptr,
                                      kRefSphereTestSmallOnly);
    }
    if (!claim) return;
    // The direction is normalised in three dimensions, so a steep flight pushes less sideways: a
    // velocity of (0,-300,400) gives a pushZ of 0.8.
    const OrnVector3 v = NormalOrZero(movement.vel);
    hitRecord.hit = 1;
    hitRecord.push = 0;
    hitRecord.pushX = v.x;
    hitRecord.pushZ = v.z;
    // The sender gets a pointer into this prop, which is why the record is a member and not a
    // local variable.
    msg->result = &hitRecord.hit;
    // Only the berry is used up by its hit; the others fly on and may claim again.
    if (sub == kThrowableBerry) stateMachine.SetState(this, kThrowableDeath);
}

void ThrowableProp::Message(OrnMessage* msg) {
    // The base class sees each message first, including those handled below.
    NyxProp::Message(msg);
    switch (msg->id) {
    case kMsgThrowableProp: {
        Message_ThrowableProp* m = static_cast<Message_ThrowableProp*>(msg);
        if (!m->aim) return;
        // Aim and speed must be stored before the state is set, because ThrowInit works out the
        // velocity from them.
        throwAim = *m->aim;
        throwSpeed = m->speed;
        stateMachine.SetState(this, kThrowableThrow, true);
        return;
    }
    case kMsgCharacterCollision:
        if (GetState() == kThrowableThrow)
            OnCharacterCollision(static_cast<Message_CharacterCollision*>(msg));
        return;
    case kMsgProjectileCollisionTest:
        OnGust(static_cast<Message_ProjectileCollisionTest*>(msg));
        return;
    case kMsgRuskoShield: {
        Message_RuskoShield* m = static_cast<Message_RuskoShield*>(msg);
        const int sub = Subtype();
        if (GetState() != kThrowableThrow || !m->centre) return;
        if (sub != kThrowableBall && sub != kThrowableBerry) return;
        // A gust sets this flag too, so the shield can't turn a prop that a gust has already sent
        // back. The shield leaves gustReflected alone, so a gust can still turn the prop after it.
        if (flags & kThrowableReflected) return;
        // The rim of the shield counts as inside, unlike the reach of a gust.
        if (!((movement.pos - *m->centre).MagnitudeSquared() <= m->radius * m->radius)) return;
        SendBack();
        flags |= kThrowableReflected;
        throwerCollisionInfo = nullptr;
        return;
    }
    default:
        return;
    }
}
