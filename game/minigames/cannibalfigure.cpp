// The figure at a canoe's bow: it turns toward the hero within its arc, throws its berry at
// him when he comes within 500, and dies from the light gun, the companion's play-dead blast
// or its own berry turned back at it, giving off sparks as it fades.
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/hero.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/minigames/minigame.h"
#include "game/minigames/rivercrossing.h"
#include "game/props/movers/throwableprop.h"

namespace {

const float kMaxTurn = 2.35619f;  // 3π/4 either side of the canoe's heading
const float kTurnRate = 2.51327f; // 0.8π a second
// Squared, as are the distances compared with it, to spare a square root: 500 * 500. The head's
// reach below is 150 * 150.
const float kThrowReachSq = 250000.0f;
const float kHeadAbove = 50.0f;
const float kHeadReachSq = 22500.0f;
const float kAimAbove = 100.0f;
const float kThrowSpeed = 800.0f;
const float kIdleLow = 3.0f, kIdleHigh = 4.0f;
const float kBlend = 0.1f;
const float kFadeRate = 0.25f;
const float kDeathSoundAt = 2.1f;
const float kDeathEnd = 4.0f;
const int kSoundDeath = 137;
const int kSoundStruck = 74;
const int kThrowEnemyKind = 34;
const int kProjectileBerry = 14;
const float kSphereScale = 70.0f;
const u32 kFigureClassMask = kPropClassEnemy | kPropClassTarget;

// Each row gives a state's init, deinit and update. States are chosen by number, so the rows must
// keep the order of kFrontIdle, kFrontShootBerry and kFrontDeath.
const ImmediateFSM<CanibalCanoeFront>::State kFigureStates[] = {
    {&CanibalCanoeFront::IdleInit, nullptr, &CanibalCanoeFront::IdleUpdate, nullptr},
    {&CanibalCanoeFront::ShootBerryInit, &CanibalCanoeFront::ShootBerryDeinit,
     &CanibalCanoeFront::ShootBerryUpdate, nullptr},
    {&CanibalCanoeFront::DeathInit, nullptr, &CanibalCanoeFront::DeathUpdate, nullptr},
};

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The berry in the figure's hand: turned as the hand's node and with its origin at the node.
// "z_Can_Berry" is a node of the figure's skeleton, not one of its sub-objects, so the
// throwable's own placement (which takes a sub-object) does not serve here.
void HoldAtNode(Model* figure, int node, ThrowableProp* berry) {
    Animation* skeleton = figure ? figure->animation : nullptr;
    // A node of -1 means the name was not found; the berry is then left where it is.
    if (!skeleton || !berry->model || node < 0 || node >= skeleton->GetNmbrOfNodes()) return;
    const short n = short(node);
    Matrix m;
    skeleton->CalculateMatrices(&m, 1, &n, &figure->placement);
    const OrnVector3 at = figure->GetNodeWorldPosition(node);
    // The node's matrix supplies the turn, and its translation is replaced by the node's world
    // position. movement.pos is set to the same point, since BerryDeflectedNearHead falls back on
    // it for a berry without a model.
    m.SetTranslation(at);
    berry->model->placement = m;
    berry->model->SetLocalToWorldDirty();
    berry->movement.pos = at;
}

// Whether the clip playing has run out; a player without a clip counts as run out, so that a
// figure without its clips still steps through its states.
bool ClipEnded(const OrnAnimScript* s) {
    return !s || !s->current.anim || (s->current.state & kAnimStateEnded) != 0;
}

} // namespace

void CanibalCanoeFrontDescriptor::Init() {
    NyxPropDescriptor::Init();
    rangedEntryAnim = rangedExitAnim = deathAnim = nullptr;
    berryNode = -1;
    warnedNoBerry = false;
    refSpheres = RefSphereManager{};
    spheresLive = false;
}

void CanibalCanoeFrontDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kFigureClassMask;
    rangedEntryAnim = animScript ? animScript->GetAnim("RangedEntry01") : nullptr;
    rangedExitAnim = animScript ? animScript->GetAnim("RangedExit01") : nullptr;
    deathAnim = animScript ? animScript->GetAnim("Death01") : nullptr;
    if (animation) berryNode = animation->GetNodeIndex("z_Can_Berry");
    // The spheres belong to the type and are shared by its figures. spheresLive keeps them from
    // being set up twice, whether here or by the first figure to load, and tells Deinit whether
    // there is anything to release.
    if (model && !spheresLive) {
        refSpheres.Init(model, kSphereScale, kSphereScale);
        spheresLive = true;
    }
}

void CanibalCanoeFrontDescriptor::Deinit() {
    if (spheresLive) refSpheres.Deinit();
    spheresLive = false;
    NyxPropDescriptor::Deinit();
}

void CanibalCanoeFront::Init() {
    NyxProp::Init();
    // An empty state machine marks the figure as not yet set up; Update and the message handlers
    // test its table before they use it.
    fsm = ImmediateFSM<CanibalCanoeFront>();
    placement.SetIdentity();
    target = previousTarget = nullptr;
    berry = nullptr;
    relativeYaw = stateTimer = 0.0f;
    health = 2;
    deathTime = previousDeathTime = 0.0f;
    entryDone = false;
    traceOn = false;
    // Values that no real state or starting health has, so the first traced update always prints.
    tracedState = tracedHealth = -1;
}

void CanibalCanoeFront::LoadDone() {
    NyxProp::LoadDone();
    // A figure without a matrix of its own uses the placement stored in this object, copied from
    // the load info, so matrix is valid from here on.
    if (!matrix) {
        placement = OrnProp::loadInfo.matrix;
        matrix = &placement;
    }
    CanibalCanoeFrontDescriptor* d = Type();
    if (d) d->classMask = kFigureClassMask;
    // The type's own model may be the script's: the node and spheres come from the first
    // figure's model then.
    if (d && model && model->animation && d->berryNode < 0)
        d->berryNode = model->animation->GetNodeIndex("z_Can_Berry");
    if (d && model && !d->spheresLive) {
        d->refSpheres.Init(model, kSphereScale, kSphereScale);
        d->spheresLive = true;
    }
    // Exactly what one light shot takes away, so a single shot kills.
    health = 2;
    deathTime = previousDeathTime = 0.0f;
    relativeYaw = 0.0f;
    target = previousTarget = nullptr;
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
    OrnSceneManager* scene = gb.sceneManager;
    OrnProp* made = scene ? scene->CreateProp("CannibalBerry") : nullptr;
    berry = OrnPropCreation_AsBuilt<ThrowableProp>(made);
    if (!berry) {
        if (made) made->Disable();
        if (d && !d->warnedNoBerry)
            OSReport("Warning: CanibalCanoeFront %d: no CannibalBerry type; the figure throws "
                     "nothing\n",
                     id);
        if (d) d->warnedNoBerry = true;
    } else {
        if (d) HoldAtNode(model, d->berryNode, berry);
        berry->Enable();
    }
    // Started last, once the clips, the berry and the health are in place.
    fsm.Init(kFigureStates, kFrontIdle, this);
}

void CanibalCanoeFront::Resolve() {
    NyxProp::Resolve();
    target = previousTarget = gb.HeroCharacter();
}

OrnVector3 CanibalCanoeFront::Position() const {
    return MiniGame_PropPosition(this);
}

// Full until deathTime passes 0, then falling by a quarter a second: 0.5 at 2 and 0 at 4. The
// clamp matters at the start of a death, where -1 would give 1.25.
float CanibalCanoeFront::Fade() const {
    return Clamp01(1.0f - kFadeRate * deathTime);
}

// With a null clip the one already playing carries on, and ClipEnded then reports on that one.
void CanibalCanoeFront::Play(OrnAnim* anim, float blend) {
    if (animScript && anim) animScript->SetAnim(anim, 1.0f, blend, 0);
}

void CanibalCanoeFront::Update() {
    // Messaged or updated before its own set-up, it has no states to run.
    if (!fsm.stateTable) return;
    // The target is renewed before the state machine runs, because IdleUpdate and LaunchBerry both
    // aim by it.
    previousTarget = target;
    target = Hero_ClosestTarget(Position());
    NyxProp::Update();
    fsm.Update(this);
    BerryUpdate();
    Trace();
}

void CanibalCanoeFront::Trace() {
    if (!traceOn) return;
    const int s = fsm.GetState();
    // Prints on a change only, not on each update.
    if (s == tracedState && health == tracedHealth) return;
    tracedState = s;
    tracedHealth = health;
    OSReport("figure: state %d health %d\n", s, health);
}

// Called by the canoe after it has moved. The turn is kept relative to the canoe, so the figure
// swings with it; a dead figure keeps its last turn but still rides along.
void CanibalCanoeFront::UpdatePosAndFacing(const OrnVector3& position, float canoeYaw) {
    if (!matrix) return;
    if (health > 0) {
        float desired = relativeYaw;
        if (target) {
            desired = NyxMath_GetYaw(target->GetPosition() - Position()) - canoeYaw;
            // Brings the difference back within half a turn: a hero at -3.0 seen from a heading of
            // 3.0 gives -6.0, which becomes about 0.28. A single wrap is enough while the raw
            // difference stays within 3π.
            if (desired > kPi) desired -= 2.0f * kPi;
            if (desired < -kPi) desired += 2.0f * kPi;
            if (desired > kMaxTurn) desired = kMaxTurn;
            if (desired < -kMaxTurn) desired = -kMaxTurn;
        }
        const float step = kTurnRate * gUpdateTimeDelta;
        // A plain difference, not a wrapped one: both angles lie within the arc, so going from one
        // end to the other the figure turns through the front and not through its back. At 60
        // updates a second a step is about 0.042.
        const float gap = desired - relativeYaw;
        relativeYaw = std::fabs(gap) <= step ? desired : relativeYaw + (gap > 0.0f ? step : -step);
        matrix->SetRotationYaw(canoeYaw + relativeYaw);
    }
    matrix->SetTranslation(position);
    if (model) model->SetLocalToWorldDirty();
}

bool CanibalCanoeFront::BerryDeflectedNearHead() const {
    // Only a berry that has been turned back counts; one on its way out starts close to the figure
    // and would otherwise hit it.
    if (!berry || !(berry->flags & kThrowableReflected)) return false;
    const OrnVector3 head = Position() + OrnVector3(0.0f, kHeadAbove, 0.0f);
    const OrnVector3 at =
        berry->model ? berry->model->placement.GetTranslation() : berry->movement.pos;
    return (head - at).MagnitudeSquared() < kHeadReachSq;
}

// An idle berry is put back in the hand at each update so that it follows the animation, and a
// spent one is asked to respawn.
void CanibalCanoeFront::BerryUpdate() {
    if (!berry) return;
    const CanibalCanoeFrontDescriptor* d = Type();
    if (berry->GetState() == kThrowableIdle) {
        if (d) HoldAtNode(model, d->berryNode, berry);
    } else if (berry->GetState() == kThrowableDeath) {
        berry->SetRespawn(true);
    }
    // Berry hits and strike messages count only while this flag is set, so they have to arrive
    // before the flag is cleared here.
    if (BerryDeflectedNearHead()) berry->flags &= ~kThrowableReflected;
}

void CanibalCanoeFront::LaunchBerry() {
    // A berry still in flight is not thrown again; the exit clip plays all the same.
    if (!berry || berry->GetState() != kThrowableIdle || !target) return;
    const OrnVector3 d = target->GetPosition() - Position();
    OrnVector4 aim(d.x, d.y, d.z, 0.0f);
    OrnVector4 second = aim;
    Message_ThrowableProp m;
    // The message points at locals, which last only until this function returns.
    m.aim = &aim;
    m.second = &second;
    m.speed = kThrowSpeed;
    berry->Message(&m);
}

void CanibalCanoeFront::IdleInit() {
    stateTimer = OrnRand_Float(kIdleLow, kIdleHigh);
}

// The wait of 3 to 4 seconds runs out first; after that the distance is tested at each update, so
// a hero who comes into reach later is thrown at straight away.
void CanibalCanoeFront::IdleUpdate() {
    if (stateTimer > 0.0f) {
        stateTimer -= gUpdateTimeDelta;
        return;
    }
    if (target && (target->GetPosition() - Position()).MagnitudeSquared() < kThrowReachSq)
        fsm.SetState(this, kFrontShootBerry);
}

void CanibalCanoeFront::ShootBerryInit() {
    entryDone = false;
    Play(Type() ? Type()->rangedEntryAnim : nullptr, kBlend);
    gb.gameStateData.SetEnemyEncountered(kThrowEnemyKind, true);
}

// Two clips share this state, told apart by entryDone: when the entry clip ends the berry leaves
// and the exit clip starts, and when that one ends the figure goes idle for a new wait.
void CanibalCanoeFront::ShootBerryUpdate() {
    if (!ClipEnded(animScript)) return;
    if (!entryDone) {
        entryDone = true;
        LaunchBerry();
        Play(Type() ? Type()->rangedExitAnim : nullptr, kBlend);
        return;
    }
    fsm.SetState(this, kFrontIdle);
}

void CanibalCanoeFront::ShootBerryDeinit() {
    if (berry) berry->SetRespawn(true);
}

void CanibalCanoeFront::DeathInit() {
    // Starting at -1 gives a second at full strength before the fade. The figure is disabled at 4,
    // five seconds after its death, and the sound at 2.1 comes after 3.1 seconds.
    deathTime = previousDeathTime = -1.0f;
    Play(Type() ? Type()->deathAnim : nullptr, kBlend);
    // Lets things pass through the figure while it fades.
    collisionInfo.enabled = false;
    if (!berry) return;
    // The berry is returned to idle and its fade cleared before it is switched off, so a throw cut
    // short by the death leaves nothing in the air.
    berry->stateMachine.SetState(berry, kThrowableIdle);
    berry->fadeTimer = 0.0f;
    berry->Disable();
    OrnMessage off{kMsgDeactivate};
    berry->Message(&off);
}

void CanibalCanoeFront::DeathUpdate() {
    // The sparks dim with the figure: each channel is 0.6 to 1 times the current fade.
    const float b = Fade();
    if (LightParticleSystem* lights = gb.lightParticleSystem)
        if (OrnParticle* p = lights->CreateParticle()) {
            const int nodes = model && model->animation ? model->animation->GetNmbrOfNodes() : 0;
            // One spark an update, from a random node of the skeleton, so they come from the whole
            // body; without a skeleton they come from the figure's position.
            const OrnVector3 at =
                nodes > 0 ? model->GetNodeWorldPosition(OrnRand_Int(0, nodes)) : Position();
            p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
            const float r = b * OrnRand_Float(0.6f, 1.0f);
            const float g = b * OrnRand_Float(0.6f, 1.0f);
            const float bl = b * OrnRand_Float(0.6f, 1.0f);
            p->colour = OrnVector4(r, g, bl, 1.0f);
            p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
            OrnParticleSystem::Data* m = OrnParticleSystem::DataOf(p);
            m->sizeScale = OrnRand_Float(&viewSeed, 2.0f, 2.5f);
            const float vx = OrnRand_Float(-10.0f, 10.0f);
            const float vy = OrnRand_Float(30.0f, 60.0f);
            const float vz = OrnRand_Float(-10.0f, 10.0f);
            m->velocity = OrnVector3(vx, vy, vz);
            m->spin = OrnRand_Float(&viewSeed, -2.0f * kPi, 2.0f * kPi);
        }
    previousDeathTime = deathTime;
    deathTime += gUpdateTimeDelta;
    // Tests that this step crossed 2.1 rather than landed on it, since steps vary in length.
    if (previousDeathTime <= kDeathSoundAt && kDeathSoundAt <= deathTime) {
        const OrnVector3 at = Position();
        NyxSound_Play3d(kSoundDeath, &at, 0, -1, 0.0f, 0.0f);
    }
    if (deathTime >= kDeathEnd) Disable();
}

void CanibalCanoeFront::Draw() {
    if (!model) return;
    // The camera's own fading and the death fade multiply, so either can hide the figure.
    model->colour.w = cameraAlpha * Fade();
    model->Draw(nullptr);
}

// Callers check that health is at least 1, so a dead figure is not killed again. A kind that does
// no harm returns with the message untouched, which the sender can tell from handled.
void CanibalCanoeFront::HandleProjectileCollision(Message_ProjectileCollision* message) {
    switch (message->projectileKind) {
    case kProjectileLightBeam:
        health = 0;
        message->handled = kProjectileAbsorbed;
        break;
    case kProjectileLightShot:
        health -= 2;
        message->handled = kProjectileAbsorbed;
        break;
    case kProjectileBerry:
        if (!BerryDeflectedNearHead()) return;
        health = 0;
        message->handled = kProjectileAbsorbed;
        break;
    default:
        return;
    }
    if (health < 1 && fsm.stateTable) fsm.SetState(this, kFrontDeath);
}

void CanibalCanoeFront::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgProjectileCollision:
        if (health >= 1)
            HandleProjectileCollision(static_cast<Message_ProjectileCollision*>(message));
        return;
    case kMsgProjectileCollisionTest: {
        auto* test = static_cast<Message_ProjectileCollisionTest*>(message);
        CanibalCanoeFrontDescriptor* d = Type();
        // A result that already has an owner was claimed by another prop and is left alone.
        if (health < 1 || !test->result || test->result->owner || !test->start) return;
        if (!model || !d || !d->spheresLive) return;
        GameCollisionResult out{};
        bool hit = false;
        // An end point makes the test a ray; without one, a positive radius makes it a sphere at
        // start.
        if (test->end)
            hit = d->refSpheres.RayTest(model, *test->start, *test->end, &out, 0);
        else if (test->radius > 0.0f)
            hit = d->refSpheres.SphereTest(model, *test->start, test->radius, &out,
                                           kRefSphereTestAll);
        if (!hit) return;
        // The result is filled in before the kind of projectile is judged, so even a harmless kind
        // gets its hit point and owner; handled is set only if the figure took the hit.
        test->result->point = out.point;
        test->result->normal = out.normal;
        test->result->owner = this;
        Message_ProjectileCollision h = ProjectileHitFromTest(*test);
        HandleProjectileCollision(&h);
        if (h.handled != kProjectileNotHandled) test->handled = kProjectileAbsorbed;
        return;
    }
    case kMsgPlayDeadAreaEffectDamage: {
        if (health < 1) return;
        auto* m = static_cast<Message_PlayDeadAreaEffectDamage*>(message);
        const OrnVector3 at = Position();
        const OrnVector3 c(m->position.x, m->position.y, m->position.z);
        // Two limits apply: the full distance, compared squared, and the height difference alone,
        // so a blast well above or below does not reach.
        if ((at - c).MagnitudeSquared() > m->rangeSquared || std::fabs(at.y - c.y) > m->heightLimit)
            return;
        // Passed on as a light beam hit, which kills whatever the health.
        Message_ProjectileCollision made = ProjectileHitOfKind(kProjectileLightBeam);
        HandleProjectileCollision(&made);
        return;
    }
    case kMsgAquireWeaponTarget:
        // Offers a point 100 above the figure's origin to aim at, and only while it lives.
        if (health >= 1)
            static_cast<Message_AquireWeaponTarget*>(message)->Check(
                this, Position() + OrnVector3(0.0f, kAimAbove, 0.0f), 0.0f);
        return;
    case kMsgThrowableStrike:
        // Needs the berry's reflected flag, so only a berry sent back kills here.
        if (!berry || !(berry->flags & kThrowableReflected) || !fsm.stateTable) return;
        health = 0;
        {
            const OrnVector3 at = Position();
            NyxSound_Play3d(kSoundStruck, &at, 0, -1, 0.0f, 0.0f);
        }
        fsm.SetState(this, kFrontDeath);
        return;
    default:
        // The cases above return by themselves, so only other messages reach the base class.
        NyxProp::Message(message);
    }
}
