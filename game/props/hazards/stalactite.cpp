// The stalactites (placed, pooled and burning) and the spawner that drops the pooled ones.
#include "game/props/hazards/stalactite.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/shatter.h"
#include "engine/input/rumble.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/gamecamera.h"
#include "game/camera/cameramessages.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/character.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"

namespace {

// Length of each of the two phases of a ground fire: it burns for this long, then smokes for as
// long again, so one slot is taken for about 4 seconds.
const float kFireSeconds = 2.0f;
// A fragment closer than this to its plane point counts as landed; the test compares squares, so a
// distance of 4 gives 16 < 25 and lights a fire, while exactly 5 does not.
const float kFireLandReach = 5.0f;
// Added to the hero's radius for the burning subtype: with a radius of 50 the hero is hit from
// anywhere nearer than 130.
const float kBurnReach = 80.0f;
const float kShadowAlpha = 0.8f;
const float kShadowFade = 1000.0f;
const float kWaitSeconds = 5.0f;
// Group bit of props that a cutscene silences: the boulder pools take it.
const u32 kGroupCutsceneSilenced = 0x800000u;

const char* NameOf(const OrnProp* p) {
    return p->descriptor && p->descriptor->name ? p->descriptor->name : "?";
}

// Reads the matrix, not the position field. During a state update the matrix still holds the last
// placement, because PlaceModel runs after the state machine.
OrnVector3 PositionOf(const OrnProp* p) {
    return p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

// The particle's common fields; the rest is the caller's.
OrnParticle* NewParticle(OrnParticleSystem* system, const OrnVector3& at, float angle) {
    // Null when the system is missing or gives no particle, so callers must test the result before
    // SetMotion. The particle's own w is kept.
    OrnParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) return nullptr;
    p->position = OrnVector4(at.x, at.y, at.z, p->position.w);
    p->angle = angle;
    p->sinAngle = sinf(angle);
    p->cosAngle = cosf(angle);
    return p;
}

void SetMotion(OrnParticle* p, const OrnVector3& velocity, float spin, float size, float alpha) {
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->velocity = velocity;
    d->spin = spin;
    d->sizeScale = size;
    d->alphaScale = alpha;
}

// A fire particle at a point: rotation, size, velocity (each component from lo to hi), spin
// and an alpha of 1, all from the game's sequence.
void Flame(const OrnVector3& at, float sizeLo, float sizeHi, const OrnVector3& lo,
           const OrnVector3& hi) {
    // The angle is drawn before the particle is requested, so a failed request still uses up one
    // random number. The later draws go into named locals because C++ does not fix the order in
    // which call arguments are evaluated.
    const float angle = OrnRand_Float(-kPi, kPi);
    OrnParticle* p = NewParticle(gb.fireParticleSystem, at, angle);
    if (!p) return;
    const float size = OrnRand_Float(sizeLo, sizeHi);
    const float vx = OrnRand_Float(lo.x, hi.x);
    const float vy = OrnRand_Float(lo.y, hi.y);
    const float vz = OrnRand_Float(lo.z, hi.z);
    const float spin = OrnRand_Float(-4.0f * kPi, 4.0f * kPi);
    SetMotion(p, OrnVector3(vx, vy, vz), spin, size, 1.0f);
}

// A random offset in a cube of side 2h. It draws from viewSeed, so these purely visual choices
// stay apart from the unseeded draws that decide gameplay values such as the fall acceleration.
OrnVector3 ViewBox(float h) {
    const float x = OrnRand_Float(&viewSeed, -h, h);
    const float y = OrnRand_Float(&viewSeed, -h, h);
    const float z = OrnRand_Float(&viewSeed, -h, h);
    return OrnVector3(x, y, z);
}

// Only the presence of the parameter counts; its value is not looked at.
bool Tracing() {
    return System_GetCommandLineParameter("trace", false) != nullptr;
}

} // namespace

// ---- the type ----

void StalactiteDescriptor::Init() {
    OrnPropDescriptor::Init();
    // A type whose data has no "subtype" line therefore behaves as a pooled, non-burning
    // stalactite.
    subtype = kStalactiteSpawned;
    topRefPoint = 0;
    shatterModelName[0] = '\0';
    shatterModel = nullptr;
}

// Returns true once a line has been consumed. The base class gets the first chance, so a field
// name it already knows never reaches the tests below.
bool StalactiteDescriptor::LoadLine(OrnIniLine* line) {
    if (OrnPropDescriptor::LoadLine(line)) return true;
    if (line->LoadInt("subtype", &subtype)) return true;
    const char* s = nullptr;
    if (!line->LoadString("shatterModel", &s)) return false;
    // snprintf returns the length it wanted to write, so a result equal to the buffer size already
    // means a cut: 31 characters fit in 32 bytes, while 32 lose the last one to the terminator.
    if (s && snprintf(shatterModelName, sizeof(shatterModelName), "%s", s) >=
                 int(sizeof(shatterModelName))) {
        OrnIni::Warning(Str_Printf("%s: \"shatterModel\" is longer than %d characters; cut",
                                   name ? name : "?", kStalactiteNameMax - 1));
    }
    // Points into this object's own buffer, so the name lives as long as the descriptor, and a
    // plain member-wise copy would still point at the source. Null means that the whole model is
    // used for the pieces.
    shatterModel = s ? shatterModelName : nullptr;
    return true;
}

void StalactiteDescriptor::LoadDone() {
    OrnPropDescriptor::LoadDone();
    // Only the growing subtype casts its ground ray from a reference point, so the others need no
    // "r_Top".
    if (subtype != kStalactiteGrowing || !model) return;
    const int top = model->GetRefPointIndex("r_Top");
    if (top >= 0) {
        // When the point is not found, the index keeps the 0 set in Init.
        topRefPoint = top;
    } else {
        OrnIni::Warning(Str_Printf("%s: no reference point \"r_Top\"; its ray leaves from the "
                                   "first",
                                   name ? name : "?"));
    }
}

// ---- the stalactite ----

const ImmediateFSM<Stalactite>::State StalactiteStates[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&Stalactite::IdleInit, nullptr, &Stalactite::IdleUpdate, nullptr},
    {&Stalactite::FallInit, nullptr, &Stalactite::FallUpdate, nullptr},
    {&Stalactite::ShatterInit, nullptr, &Stalactite::ShatterUpdate, nullptr},
};

// Gives this prop its own model, created by the name of the descriptor's model, and aims the
// matrix at that model's placement. Writing through the matrix therefore moves the drawn model,
// and must be followed by SetLocalToWorldDirty.
void Stalactite::CreateGeometry() {
    OrnProp::CreateGeometry();
    Model* type = descriptor ? descriptor->model : nullptr;
    model = type ? Model::Create(type->GetName(), nullptr) : nullptr;
    if (model) matrix = &model->placement;
}

// State changes in this class go through here rather than straight to the state machine, so that
// the trace sees them. A request that leaves the state as it was prints nothing.
void Stalactite::SetState(int s) {
    const int before = fsm.GetState();
    fsm.SetState(this, s);
    if (trace && fsm.GetState() != before)
        OSReport("stalactite: %s state %d\n", NameOf(this), fsm.GetState());
}

void Stalactite::LoadDone() {
    OrnProp::LoadDone();
    // Set before the first SetState below, which reads it.
    trace = Tracing();
    fallAcceleration = waitTimer = scale = 0.0f;
    fsm = ImmediateFSM<Stalactite>{};
    // The rows of StalactiteStates stand in the order of the StalactiteState values, so both must
    // change together. The row for Inactive has no functions, so a waiting pooled prop does
    // nothing in its update.
    fsm.Init(StalactiteStates, kStalactiteInactive, this);
    shatterModelInstance = nullptr;
    const char* pieces = Descriptor() ? Descriptor()->GetShatterModelName() : nullptr;
    if (pieces) {
        shatterModelInstance = Model::Create(pieces, nullptr);
        if (!shatterModelInstance)
            OrnIni::Warning(Str_Printf("%s: no shatter model \"%s\"", NameOf(this), pieces));
    }
    // Without a separate shatter model the stalactite's own model is broken up. With neither,
    // shatter stays null, and the code that uses it tests for that.
    Model* broken = shatterModelInstance ? shatterModelInstance : model;
    const float bounce = Subtype() == kStalactiteGrowing ? 0.75f : 0.3f;
    shatter = broken ? NyxShatter_Add(broken, 1500.0f, bounce, 2.5f, 0.0f) : nullptr;
    // The stalactite flies and draws its own pieces.
    if (shatter) shatter->useLiveList = 0;
    home = position = loadInfo.matrix.GetTranslation();
    placedRotation = loadInfo.rot;
    velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    fireEmitters = nullptr;
    if (Subtype() != kStalactiteGrowing) {
        // The growing subtype gets no emitters. The array may be null after a failed allocation,
        // so users of it check the pointer as well as the subtype.
        fireEmitters = ORN_NEW FireEmitter[kStalactiteFireEmitters];
        for (int i = 0; fireEmitters && i < kStalactiteFireEmitters; i++)
            fireEmitters[i] = FireEmitter{OrnVector3(0.0f, 0.0f, 0.0f), 0.0f, kFireFree};
    } else {
        // Must come last: entering Idle uses shatter, home and placedRotation, which are set
        // above. Pooled props stay Inactive until a spawn message.
        SetState(kStalactiteIdle);
    }
}

// The pointers are cleared after release, so that a repeated call finds nothing to free twice.
void Stalactite::Deinit() {
    OrnProp::Deinit();
    if (shatterModelInstance) shatterModelInstance->Destroy();
    shatterModelInstance = nullptr;
    if (fireEmitters) OrnHeap::FreeFromAnyHeap(fireEmitters, nullptr, 0);
    fireEmitters = nullptr;
}

// Passes through Inactive first, so that a growing stalactite that was already idle still makes a
// real change of state into Idle and starts again from its small size.
void Stalactite::Reset() {
    OrnProp::Reset();
    SetState(kStalactiteInactive);
    if (shatter) shatter->Reset();
    position = home;
    if (Subtype() == kStalactiteGrowing) SetState(kStalactiteIdle);
}

void Stalactite::PlaceModel() {
    if (!matrix) return;
    matrix->SetTranslation(position);
    if (model) model->SetLocalToWorldDirty();
}

// The state moves position first and PlaceModel then copies it to the matrix, so what is drawn
// matches the state's result for this update.
void Stalactite::Update() {
    OrnProp::Update();
    fsm.Update(this);
    PlaceModel();
}

void Stalactite::Draw() {
    if (fsm.GetState() == kStalactiteInactive) return;
    // Active pieces replace the whole model. Once they are gone, a stalactite still in the Shatter
    // state draws nothing, which happens while a burning one waits for its ground fires to go out.
    if (shatter && shatter->active) {
        shatter->Draw();
        return;
    }
    if (fsm.GetState() != kStalactiteShatter && model) OrnScene_ModelDraw(model, nullptr);
}

void Stalactite::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgIsSpawnAlive:
        // Anything but Inactive counts as alive, including a burning stalactite whose pieces are
        // gone but whose fires still smoke.
        static_cast<Message_IsSpawnAlive*>(msg)->alive = fsm.GetState() != kStalactiteInactive;
        break;
    case kMsgSpawnProp:
        position = static_cast<Message_SpawnProp*>(msg)->matrix.GetTranslation();
        // Moves the matrix at once. The first fall update emits smoke and flames from the matrix
        // before PlaceModel runs again, and they would otherwise appear where the prop last was.
        PlaceModel();
        Enable();
        SetState(kStalactiteFall);
        break;
    default:
        break;
    }
    // The base class also receives the two messages handled above.
    OrnProp::Message(msg);
}

// Begins a new growth cycle at home. Resetting shatter matters here because Draw prefers active
// pieces to the model.
void Stalactite::IdleInit() {
    waitTimer = kWaitSeconds;
    Enable();
    if (shatter) shatter->Reset();
    position = home;
    scale = 0.1f;
    Resize();
}

void Stalactite::Resize() {
    if (!matrix) return;
    // Rebuilt from the placed rotation, so that a reset of a small stalactite does not
    // shrink it again.
    Matrix rotation;
    rotation.SetIdentity();
    rotation.SetRotationPYR(placedRotation);
    Matrix sized;
    sized.SetIdentity();
    // Scale and placed rotation are combined into the 3x3 part only, so the translation is written
    // separately afterwards.
    sized.SetRotationToScale(scale);
    matrix->Multiply3x3(&sized, &rotation);
    matrix->SetTranslation(home);
    if (model) {
        model->SetLocalToWorldDirty();
        // The model is told the inverse of its scale, 10 at the starting scale of 0.1. The floor
        // of 0.01 prevents a division by zero and caps the value at 100.
        model->SetInverseScaleValue(0, 1.0f / fmaxf(scale, 0.01f));
    }
}

// Grows first, then hangs for kWaitSeconds at full size, then falls. The wait is counted only from
// the update after scale has reached 1.
void Stalactite::IdleUpdate() {
    if (scale >= 1.0f) {
        waitTimer -= gUpdateTimeDelta;
        if (waitTimer <= 0.0f) {
            waitTimer = kWaitSeconds;
            SetState(kStalactiteFall);
        }
        return;
    }
    // Each of the two passes closes the fraction k of the remaining gap, so growth is fast at
    // first and slows down. With a time step of 1 second k is 0.5, and 0.1 becomes 0.55, then
    // 0.775. The cap on k prevents overshooting after a long frame.
    const float k = fminf(0.5f * gUpdateTimeDelta, 1.0f);
    scale += k * (1.0f - scale);
    scale += k * (1.0f - scale);
    // The approach alone would only creep towards 1, and the wait above needs scale to reach it,
    // so the last hundredth is skipped.
    if (scale > 0.99f) scale = 1.0f;
    Resize();
}

void Stalactite::FallInit() {
    velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    // Drawn anew for each fall, so stalactites released together do not come down in step.
    fallAcceleration = OrnRand_Float(500.0f, 980.0f);
}

// Tests this update's move against a sphere that rests on the hero's position, hence the centre
// raised by r. A raised shield replaces the body radius. The growing subtype always gets false,
// since its harm is decided by its ground ray in FallUpdate.
bool Stalactite::StrikesHero(const OrnVector3& next, OrnVector3* hitPoint) {
    Character* hero = gb.HeroCharacter();
    if (!hero) return false;
    const float r = Hero_IsShieldUp() ? Hero_ShieldRadius() : hero->movement.radius;
    const OrnVector3 centre = hero->GetPosition() + OrnVector3(0.0f, r, 0.0f);
    switch (Subtype()) {
    case kStalactiteSpawned: {
        GameCollisionResult hit;
        // Tests the whole path from position to next, so a fast fall cannot step over the hero
        // between two updates.
        if (!Tools_RayToSphere(position, next, centre, r, &hit)) return false;
        *hitPoint = hit.point;
        return true;
    }
    case kStalactiteBurning: {
        // The burning one tests only the end of the step, but with a much wider reach.
        const float reach = r + kBurnReach;
        *hitPoint = next;
        return (next - centre).MagnitudeSquared() < reach * reach;
    }
    default:
        return false;
    }
}

void Stalactite::FallUpdate() {
    const float dt = gUpdateTimeDelta;
    // Speed is updated before the move. With an acceleration of 600 and a step of 1/60 second, the
    // first update gives a speed of -10 and a move of about -0.17.
    velocity.y -= fallAcceleration * dt;
    const OrnVector3 step = velocity * dt;
    OrnVector3 next = position + step;
    // Input and output are the same variable. This works because the spawned case writes it only
    // after its ray test, and the burning case writes back the same value.
    const bool struck = StrikesHero(next, &next);
    if (Subtype() == kStalactiteBurning) {
        EmiteSmoke();
        EmiteFlames();
    }
    // The hero is tested before the ground, so a strike ends the fall without casting the ground
    // ray.
    if (struck) {
        Hero_Hurt(kHeroHurtImpact | kHeroHurtShieldable);
        SetState(kStalactiteShatter);
        NyxSound_Play3d(kStalactiteHitSound, &position, 0, -1, 0.0f, 0.0f);
    } else if (Subtype() == kStalactiteGrowing) {
        // The ray starts at the model's top point instead of its origin and covers just this
        // update's move.
        const OrnVector3 top =
            model ? model->GetRefPointWorldPosition(Descriptor()->topRefPoint) : position;
        OrnCollisionResult hit;
        if (OrnCollision_RayCollide(top, top + step, &hit, ORN_COLLISION_ALL, 0)) {
            const OrnProp* owner = hit.info ? hit.info->owner : nullptr;
            // Only hitting a prop whose descriptor is named exactly "SUB" shakes the camera,
            // rumbles and hurts the hero; the hero's distance plays no part. Any other hit just
            // breaks the stalactite.
            if (owner && owner->descriptor && owner->descriptor->name &&
                strcmp(owner->descriptor->name, "SUB") == 0) {
                if (gb.camera) {
                    ShakeCameraMessage shake;
                    shake.Init(OrnVector3(0.0f, 250.0f, 0.0f), false);
                    gb.camera->Message(&shake);
                }
                OrnRumble_Play(0, 1.0f, 1.0f, 3.0f * dt, 16, 4.0f);
                Hero_Hurt(kHeroHurtImpact | kHeroHurtShieldable);
            }
            // Places the origin above the hit point by their present distance. With position at
            // height 300 and a hit straight below at 100, drop is 200 and next is 300 again, so
            // the model does not sink to the contact point.
            const float drop = sqrtf((hit.point - position).MagnitudeSquared());
            next = hit.point + OrnVector3(0.0f, drop, 0.0f);
            NyxSound_Play3d(kStalactiteGrowingHitSound, &next, 0, -1, 0.0f, 0.0f);
            SetState(kStalactiteShatter);
        }
    } else {
        OrnCollisionResult hit;
        if (OrnCollision_RayCollide(position, next, &hit, ORN_COLLISION_ALL, 0)) {
            // The move is cut at the contact point, so the rock does not end up below the surface
            // it struck.
            next = hit.point;
            NyxSound_Play3d(kStalactiteHitSound, &next, 0, -1, 0.0f, 0.0f);
            SetState(kStalactiteShatter);
        }
    }
    position = next;
    // Pooled stalactites cast a shadow below them on each fall update, the burning one a larger
    // one. The growing subtype casts none.
    if (Subtype() == kStalactiteGrowing || !gb.dropShadow) return;
    const float size = Subtype() == kStalactiteSpawned ? 70.0f : 130.0f;
    gb.dropShadow->AddCastDown(position, size, kShadowAlpha, kShadowFade);
}

// One faint, motionless puff per fall update, with position, angle and spin all drawn from
// viewSeed. The colour keeps the particle's own w; its visibility is set by the alpha scale of
// 0.1.
void Stalactite::EmiteSmoke() {
    const OrnVector3 at = PositionOf(this) + ViewBox(100.0f);
    const float angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    OrnParticle* p = NewParticle(gb.footDustParticleSystem, at, angle);
    if (!p) return;
    p->colour = OrnVector4(0.75f, 0.75f, 0.75f, p->colour.w);
    const float spin = OrnRand_Float(&viewSeed, -0.2f * kPi, 0.2f * kPi);
    SetMotion(p, OrnVector3(0.0f, 0.0f, 0.0f), spin, 1.4f, 0.1f);
}

void Stalactite::EmiteFlames() {
    // The place comes from viewSeed, but Flame draws the rest from the unseeded sequence.
    const OrnVector3 at = PositionOf(this) + ViewBox(50.0f);
    Flame(at, 2.5f, 3.5f, OrnVector3(0.0f, 0.0f, 0.0f), OrnVector3(0.0f, 100.0f, 0.0f));
}

void Stalactite::ShatterInit() {
    // The separate shatter model is not moved during the fall, so it takes over the placement of
    // the whole one before the pieces are set off.
    if (shatterModelInstance && model) {
        shatterModelInstance->placement = model->placement;
        shatterModelInstance->SetLocalToWorldDirty();
    }
    // The fall velocity is handed on to the explosion, so FallUpdate must not clear it before the
    // change of state.
    if (shatter) shatter->Explode(&velocity, 0.0f, 200.0f);
    if (Subtype() != kStalactiteBurning) return;
    const OrnVector3 at = PositionOf(this);
    // Each of the 12 rounds tries one spark and one flame. Sparks draw from viewSeed and flames
    // from the unseeded sequence, so a missing spark system leaves the latter unchanged.
    for (int i = 0; i < 12; i++) {
        if (SparkParticleSystem* sparks = gb.sparkParticleSystem) {
            const float vx = OrnRand_Float(&viewSeed, -1000.0f, 1000.0f);
            const float vy = OrnRand_Float(&viewSeed, 0.0f, 1000.0f);
            const float vz = OrnRand_Float(&viewSeed, -1000.0f, 1000.0f);
            const float a = OrnRand_Float(&viewSeed, -kPi, kPi);
            const bool splat = false;
            sparks->Emit(at, OrnVector3(vx, vy, vz), OrnVector4(0.7f, 0.4f, 0.0f, 1.0f), a, splat);
        }
        const float ox = OrnRand_Float(-100.0f, 100.0f);
        const float oy = OrnRand_Float(-100.0f, 100.0f);
        const float oz = OrnRand_Float(-100.0f, 100.0f);
        Flame(at + OrnVector3(ox, oy, oz), 2.5f, 3.5f, OrnVector3(-300.0f, 0.0f, -300.0f),
              OrnVector3(300.0f, 300.0f, 300.0f));
    }
}

void Stalactite::ShatterUpdate() {
    // Sampled before the update, so fragments are still checked for landing in the very update in
    // which the effect ends.
    const bool flying = shatter && shatter->active;
    if (flying) shatter->Update();
    if (Subtype() == kStalactiteBurning && fireEmitters) {
        // With no pieces flying no new fires are lit, and the loop below just runs the existing
        // ones down.
        const int n = flying ? shatter->PieceCount() : 0;
        for (int i = 0; i < n; i++) {
            const PieceStruct* piece = shatter->firstPiece + i;
            // What remains of the fragment's position without its offset. Adding the plane point
            // to it below puts the fire where the fragment meets the plane, lowered by the piece's
            // radius.
            const OrnVector3 sub = shatter->GetLocalFragmentPosition(i) - piece->offset;
            if ((piece->offset - piece->planePoint).MagnitudeSquared() >=
                kFireLandReach * kFireLandReach)
                continue;
            // A landed fragment takes the first free emitter; when all 15 are in use it lights
            // nothing.
            for (int k = 0; k < kStalactiteFireEmitters; k++) {
                FireEmitter& e = fireEmitters[k];
                if (e.state != kFireFree) continue;
                e.position = shatter->origin + sub + piece->planePoint -
                             OrnVector3(0.0f, shatter->GetRadius(piece), 0.0f);
                e.timer = kFireSeconds;
                e.state = kFireBurning;
                break;
            }
        }
        // Runs after the lighting loop, so a new fire already loses one time step here. Each
        // emitter goes from burning to smoking to free, and a phase change emits nothing in that
        // update.
        for (int k = 0; k < kStalactiteFireEmitters; k++) {
            FireEmitter& e = fireEmitters[k];
            if (e.state == kFireBurning) {
                e.timer -= gUpdateTimeDelta;
                if (e.timer <= 0.0f) {
                    e.state = kFireSmoking;
                    e.timer = kFireSeconds;
                } else {
                    BurningUpdate(&e);
                }
            } else if (e.state == kFireSmoking) {
                e.timer -= gUpdateTimeDelta;
                if (e.timer <= 0.0f) {
                    e.state = kFireFree;
                    e.timer = 0.0f;
                } else {
                    SmokingUpdate(&e);
                }
            }
        }
    }
    // Read again, because the update above may have just ended the effect.
    if (shatter && shatter->active) return;
    if (Subtype() == kStalactiteGrowing) {
        SetState(kStalactiteIdle);
        return;
    }
    // A pooled stalactite goes back to Inactive only when all its emitters are free. Those of the
    // spawned subtype are never lit, so it is released as soon as its pieces are done.
    for (int k = 0; fireEmitters && k < kStalactiteFireEmitters; k++)
        if (fireEmitters[k].state != kFireFree) return;
    SetState(kStalactiteInactive);
}

void Stalactite::BurningUpdate(FireEmitter* e) {
    // Shares the smoke with the smoking phase; the state still reads kFireBurning there, which
    // lifts the puff 50 above the flames.
    SmokingUpdate(e);
    Flame(e->position, 0.3f, 1.0f, OrnVector3(-3.0f, 0.0f, -3.0f), OrnVector3(3.0f, 50.0f, 3.0f));
}

void Stalactite::SmokingUpdate(FireEmitter* e) {
    // Lets through roughly one update in twenty, so the smoke rate follows the update rate and not
    // elapsed time.
    if (OrnRand_Int(0, 20) != 0) return;
    OrnVector3 at = e->position;
    if (e->state == kFireBurning) at.y += 50.0f;
    const float angle = OrnRand_Float(-kPi, kPi);
    OrnParticle* p = NewParticle(gb.smokePuffParticleSystem, at, angle);
    if (!p) return;
    p->colour = OrnVector4(0.1f, 0.1f, 0.1f, 0.3f);
    const float size = OrnRand_Float(0.1f, 0.3f);
    const float vx = OrnRand_Float(-3.0f, 3.0f);
    const float vy = OrnRand_Float(0.0f, 100.0f);
    const float vz = OrnRand_Float(-3.0f, 3.0f);
    const float spin = OrnRand_Float(-kPi, kPi);
    SetMotion(p, OrnVector3(vx, vy, vz), spin, size, 0.9f);
}

// ---- the spawner ----

void StalactiteSpawnerDescriptor::Init() {
    OrnPropDescriptor::Init();
    // The corner lies at -5 on each axis and the sides are 10 long, which centres the box on the
    // spawner.
    ownBounds = BoundingVolume{{-5.0f, -5.0f, -5.0f}, 0.0f, {10.0f, 10.0f, 10.0f}, 0};
    boundingVolume = &ownBounds;
}

void StalactiteSpawner::Init() {
    OrnProp::Init();
    ownMatrix.SetIdentity();
    // The spawner has no model of its own to supply a matrix, so it points at its own member;
    // SetPosXZ and DropOne work on that member directly.
    matrix = &ownMatrix;
    delay = nextSpawnTime = elapsed = remaining = 0.0f;
    spawnList = SpawnList{};
    snprintf(typeName, sizeof(typeName), "%s", "Stalactite");
    typeNumber = 0;
    maxSpawns = 20;
    fMinRadius = 0.0f;
    fMaxRadius = 100.0f;
    fMinSpawnDelay = fMaxSpawnDelay = 1.0f;
    fSpawnDuration = 10.0f;
}

bool StalactiteSpawner::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    if (line->IsField("type")) {
        int number = 0;
        // Stored only if the first value reads as a number; otherwise the earlier typeNumber
        // stays.
        if (line->AsInt(0, &number)) typeNumber = number;
        const char* s = nullptr;
        // Only a number and a name together count as read.
        if (!line->AsString(1, &s) || !s) return false;
        if (snprintf(typeName, sizeof(typeName), "%s", s) >= int(sizeof(typeName)))
            OrnIni::Warning(Str_Printf("StalactiteSpawner %d: \"type\" %s is longer than %d "
                                       "characters; cut to %s",
                                       id, s, kStalactiteNameMax - 1, typeName));
        return true;
    }
    if (line->LoadInt("maxSpawns", &maxSpawns)) return true;
    if (line->LoadFloat("fMinRadius", &fMinRadius)) return true;
    if (line->LoadFloat("fMaxRadius", &fMaxRadius)) return true;
    if (line->LoadFloat("fMinSpawnDelay", &fMinSpawnDelay)) return true;
    if (line->LoadFloat("fMaxSpawnDelay", &fMaxSpawnDelay)) return true;
    // The last field's result is also the answer for a line that none of the tests recognised.
    return line->LoadFloat("fSpawnDuration", &fSpawnDuration);
}

// Builds the whole pool up front, so that dropping a prop later needs no creation during play. The
// delay drawn here sets the gap between the first and second drops, as the first is due at time 0.
void StalactiteSpawner::LoadDone() {
    OrnProp::LoadDone();
    ownMatrix = loadInfo.matrix;
    matrix = &ownMatrix;
    nextSpawnTime = elapsed = 0.0f;
    delay = OrnRand_Float(fMinSpawnDelay, fMaxSpawnDelay);
    // Corrected before the count reaches the list and the loop.
    if (maxSpawns < 0) {
        OrnIni::Warning(Str_Printf("StalactiteSpawner %d: \"maxSpawns\" %d is below 0; 0 is used",
                                   id, maxSpawns));
        maxSpawns = 0;
    }
    spawnList.Init(maxSpawns);
    const bool boulders = Str_CompareIgnoreCase(typeName, "Boulder_Fall") == 0;
    if (boulders) groupMask |= kGroupCutsceneSilenced;
    OrnSceneManager* scene = gb.sceneManager;
    int missing = 0;
    for (int i = 0; i < maxSpawns && scene; i++) {
        OrnProp* p = scene->CreateProp(typeName);
        if (!p) {
            // Counted and reported once after the loop, rather than with a warning for each
            // missing prop.
            missing++;
            continue;
        }
        // A pooled prop stays disabled until its spawn message enables it.
        p->Disable();
        if (boulders) p->groupMask |= kGroupCutsceneSilenced;
        spawnList.AddProp(p);
    }
    if (missing > 0)
        OrnIni::Warning(Str_Printf("StalactiteSpawner %d: the data have no type %s; %d of its "
                                   "pooled props are missing",
                                   id, typeName, missing));
    // The spawner itself rests until the activate message.
    Disable();
}

void StalactiteSpawner::Deinit() {
    OrnProp::Deinit();
    spawnList.Deinit();
}

void StalactiteSpawner::Reset() {
    OrnProp::Reset();
    nextSpawnTime = elapsed = 0.0f;
    spawnList.Reset();
}

void StalactiteSpawner::SetPosXZ(const OrnVector3& p) {
    OrnVector3 t = ownMatrix.GetTranslation();
    t.x = p.x;
    t.z = p.z;
    ownMatrix.SetTranslation(t);
}

// Chooses between a point near the hero and one in the ring around the spawner. Type number 2 goes
// near the hero less often and lands farther off, 50 to 200 away; the other types stay within 50.
void StalactiteSpawner::DropOne() {
    const bool wide = typeNumber == 2;
    const int chance = wide ? 5 : 33;
    const float nearLo = wide ? 50.0f : 0.0f;
    const float nearHi = wide ? 200.0f : 50.0f;
    const OrnVector3 here = ownMatrix.GetTranslation();
    const Character* hero = gb.HeroCharacter();
    OrnVector3 at;
    if (hero && OrnRand_Int(0, 100) <= chance) {
        const OrnVector3 h = hero->GetPosition();
        const OrnVector3 dir = OrnRand_UnitVectorXZ();
        // Takes x and z from the hero but the height from the spawner, so the prop still falls
        // from above.
        at = OrnVector3(h.x, here.y, h.z) + dir * OrnRand_Float(nearLo, nearHi);
    } else {
        const OrnVector3 dir = OrnRand_UnitVectorXZ();
        at = here + dir * OrnRand_Float(fMinRadius, fMaxRadius);
    }
    // The gap to the drop after the next due one. Update has already added the old delay to
    // nextSpawnTime, so that addition must stay ahead of this call.
    delay = OrnRand_Float(fMinSpawnDelay, fMaxSpawnDelay);
    Matrix m = Matrix::identity;
    m.SetTranslation(at);
    spawnList.Spawn(m, this);
}

void StalactiteSpawner::Update() {
    OrnProp::Update();
    // A negative delay stops both the clock and the drops.
    if (delay >= 0.0f) elapsed += gUpdateTimeDelta;
    // Catches up after a long frame. With a steady delay of 0.5 and elapsed at 0.6, drops are due
    // at 0 and 0.5, so two fall and the next is due at 1.0.
    while (elapsed >= nextSpawnTime && delay >= 0.0f) {
        const float due = nextSpawnTime;
        nextSpawnTime += delay;
        DropOne();
        // A due time that does not advance (a zero delay) drops one prop per update.
        if (!(nextSpawnTime > due)) break;
    }
    // Runs after the drops, so the final update can still release props. A duration of 0 or less
    // never enters this block, and the spawner then runs until it is deactivated.
    if (remaining > 0.0f) {
        remaining -= gUpdateTimeDelta;
        if (remaining <= 0.0f) Disable();
    }
}

void StalactiteSpawner::Message(OrnMessage* msg) {
    switch (msg->id) {
    case 51: // Activate
        // Activating again while running restarts both the duration and the drop clock, so a prop
        // is due at once. Unlike other messages, this one and the next are not passed to the base
        // class.
        remaining = fSpawnDuration;
        nextSpawnTime = elapsed = 0.0f;
        Enable();
        return;
    case 52: // Deactivate
        Disable();
        return;
    default:
        OrnProp::Message(msg);
    }
}
