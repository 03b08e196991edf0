// The spikes, the iceberg crusher and the moving trap.
#include "game/props/hazards/traps.h"

#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/fx/shatter.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/herocontact.h"
#include "game/hero/hero.h"
#include "game/hero/heroridefaces.h"
#include "game/physics/movementobject.h"

namespace {

// Height added to the hero's position in TrapMoving::Moving before his distance to the trap is
// measured.
const float kTrapLift = 50.0f;
// A character's movement stops its sphere just clear of the trap's box, and the trap moving
// into a standing one pushes him only that far, so a test with his own radius never meets it:
// a touch within this much counts.
const float kTrapTouchSkin = 2.0f;
const float kTiny = 0.000001f;

// Both the descriptor and its name may be null, and the "?" keeps a null pointer out of the %s in
// the warnings and trace lines.
const char* NameOf(const OrnProp* p) {
    return p->descriptor && p->descriptor->name ? p->descriptor->name : "?";
}

OrnVector3 PositionOf(const OrnProp* p) {
    return p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

bool Tracing() {
    return System_GetCommandLineParameter("trace", false) != nullptr;
}

// A timing key below 0 is taken as 0, with a warning.
void NotBelowZero(const OrnProp* p, const char* key, float* value) {
    if (*value >= 0.0f) return;
    OrnIni::Warning(Str_Printf("%s %d: \"%s\" %g is below 0; 0 is used", NameOf(p), p->id, key,
                               double(*value)));
    *value = 0.0f;
}

// The contact test against the prop's own dynamic collision: whether the sphere meets an item
// the prop owns. The first receiver to answer claims the test.
bool ContactMeets(const OrnProp* self, Message_CharacterCollision* m, float skin = 0.0f) {
    // A message without a point cannot be tested and counts as no contact. One result is requested
    // below, so the answer rests on who owns that single item.
    if (!m->point) return false;
    OrnCollisionResult hit;
    const float radius = m->radius + skin;
    if (OrnCollision_SphereCollide(*m->point, radius, &hit, 1, ORN_COLLISION_DYNAMIC, 0) < 1)
        return false;
    return hit.info && hit.info->owner == self;
}

// Writes only over a 0, so an answer given by an earlier receiver stays as it is.
void Claim(Message_CharacterCollision* m) {
    if (m->result && *m->result == 0) *m->result = 1;
}

} // namespace

// ---- the spikes ----

void MetalSpikeDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassEnemy;
}

void WoodenSpikeDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassEnemy;
}

// Indexed by MetalSpikeState, so the rows must keep the enum's order. The first function runs on
// entering a state and the third at each update; the empty rows (inactive, idle, active) do
// nothing.
const ImmediateFSM<MetalSpike>::State metalSpikeStates[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {&MetalSpike::DownInit, nullptr, &MetalSpike::DownUpdate, nullptr},
    {&MetalSpike::MovingDownInit, nullptr, &MetalSpike::MovingDownUpdate, nullptr},
    {&MetalSpike::UpInit, nullptr, &MetalSpike::UpUpdate, nullptr},
    {&MetalSpike::MovingUpInit, nullptr, &MetalSpike::MovingUpUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

void MetalSpike::Init() {
    NyxProp::Init();
    trace = Tracing();
    fsm = ImmediateFSM<MetalSpike>{};
    // Idle is only a placeholder with an empty row; LoadDone picks the real starting state once
    // "buttontriggered" has been read.
    fsm.Init(metalSpikeStates, kSpikeIdle, this);
    hit = false;
    downTime = upTime = 2.0f;
    timer = 0.0f;
    buttontriggered = false;
    downAnim = upAnim = nullptr;
}

bool MetalSpike::LoadLine(OrnIniLine* line) {
    // The base class sees each line first, and true means the line was taken, so a key it accepts
    // never reaches the tests below.
    if (NyxProp::LoadLine(line)) return true;
    if (line->LoadFloat("downTime", &downTime)) return true;
    if (line->LoadFloat("upTime", &upTime)) return true;
    return line->LoadBool("buttontriggered", &buttontriggered);
}

void MetalSpike::LoadDone() {
    OrnProp::LoadDone();
    NotBelowZero(this, "downTime", &downTime);
    NotBelowZero(this, "upTime", &upTime);
    // Looked up before the state machine is started again below, because the moving states' init
    // functions hand these pointers to SetAnim.
    downAnim = animScript ? animScript->GetAnim("Down01") : nullptr;
    upAnim = animScript ? animScript->GetAnim("Up01") : nullptr;
    fsm.Init(metalSpikeStates, buttontriggered ? kSpikeMovingUp : kSpikeMovingDown, this);
    if (trace) OSReport("spikes: %s state %d\n", NameOf(this), fsm.GetState());
    if (animScript && model) animScript->Apply(model->animation, -1);
}

void MetalSpike::Deinit() {
    NyxProp::Deinit();
    fsm.Deinit(this);
}

void MetalSpike::SetState(int s) {
    const int before = fsm.GetState();
    fsm.SetState(this, s);
    // Compares the state before and after instead of trusting s, so a call that changes nothing
    // leaves no trace line.
    if (trace && fsm.GetState() != before)
        OSReport("spikes: %s state %d\n", NameOf(this), fsm.GetState());
}

void MetalSpike::Update() {
    NyxProp::Update();
    fsm.Update(this);
    if (!animScript) return;
    OrnVector3 at = PositionOf(this);
    NyxSound_Play3d(animScript, &at, 0, 0.0f, 0.0f);
}

// False means "still moving": without a script or a current animation the two moving states never
// end by themselves, and only a message can change them.
bool MetalSpike::AnimFinished() const {
    if (!animScript || !animScript->current.anim) return false;
    return (animScript->current.state & kAnimStateEnded) != 0;
}

void MetalSpike::MovingDownInit() {
    if (animScript) animScript->SetAnim(downAnim, 1.0f, 0.0f, 0);
}

void MetalSpike::MovingDownUpdate() {
    if (AnimFinished()) SetState(kSpikeDown);
}

void MetalSpike::DownInit() {
    timer = 0.0f;
    // Drops a touch that UpUpdate never consumed, for example when an Open arrives while the
    // spikes are still rising. If it were kept, the spikes would sink again as soon as they next
    // came up.
    hit = false;
}

void MetalSpike::DownUpdate() {
    timer += gUpdateTimeDelta;
    // Applies to button spikes too, so they rise again by themselves. With a downTime of 0 the
    // test already passes on the first update after DownInit.
    if (timer >= downTime) SetState(kSpikeMovingUp);
}

void MetalSpike::MovingUpInit() {
    if (animScript) animScript->SetAnim(upAnim, 1.0f, 0.0f, 0);
}

void MetalSpike::MovingUpUpdate() {
    if (AnimFinished()) SetState(kSpikeUp);
}

// Leaves hit alone on purpose of order: a touch noted while rising must still be there for the
// first UpUpdate.
void MetalSpike::UpInit() {
    timer = 0.0f;
}

void MetalSpike::UpUpdate() {
    // Tested before the button check, so a touch lowers both kinds of spikes; the flag is cleared
    // so that one touch counts once.
    if (hit) {
        hit = false;
        SetState(kSpikeMovingDown);
        return;
    }
    // Button spikes never run the timer here, so upTime has no effect on them.
    if (buttontriggered) return;
    timer += gUpdateTimeDelta;
    if (timer >= upTime) SetState(kSpikeMovingDown);
}

void MetalSpike::Message(OrnMessage* msg) {
    switch (msg->id) {
    case 53: // Open
        SetState(kSpikeMovingDown);
        return;
    case kMsgIsTrap:
        static_cast<Message_IsTrap*>(msg)->isTrap = true;
        // The query has a side effect: spikes that are fully up start to go down when asked.
        // Rising ones answer but carry on.
        if (fsm.GetState() == kSpikeUp) SetState(kSpikeMovingDown);
        return;
    case kMsgCharacterCollision: {
        // Spikes that are down or sinking leave the test unclaimed. The -1 ends the list of
        // states.
        if (!fsm.IsState(kSpikeUp, kSpikeMovingUp, -1)) return;
        auto* m = static_cast<Message_CharacterCollision*>(msg);
        if (!ContactMeets(this, m)) return;
        // Only noted here; UpUpdate acts on it, so a touch during the rise lets "Up01" finish
        // before the spikes turn back.
        hit = true;
        Claim(m);
        return;
    }
    default:
        NyxProp::Message(msg);
    }
}

void WoodenSpike::Message(OrnMessage* msg) {
    if (msg->id != kMsgCharacterCollision) {
        NyxProp::Message(msg);
        return;
    }
    // The message's own sphere is not tested. The answer comes from the wall and ground contacts
    // stored in the hero's movement, and a missing ground leaves a null that cannot equal this
    // prop.
    const Character* hero = gb.HeroCharacter();
    if (!hero) return;
    const MovementObject& mv = hero->movement;
    const OrnProp* ground = mv.ground && mv.ground->info ? mv.ground->info->owner : nullptr;
    if (mv.wallProp == this || ground == this) Claim(static_cast<Message_CharacterCollision*>(msg));
}

// ---- the shared shuttle ----

void PathShuttle::Init(float defaultTime) {
    waypoints.Init();
    path = NyxUniformSpline{};
    hasPath = false;
    forward = true;
    speed = 0.0f;
    progress = 0.0f;
    timetocompletepath = defaultTime;
}

bool PathShuttle::LoadLine(OrnIniLine* line) {
    if (line->LoadFloat("timetocompletepath", &timetocompletepath)) return true;
    return waypoints.LoadLine(line, OrnProp::loadInfo.pos);
}

void PathShuttle::LoadDone(const OrnProp* owner) {
    if (waypoints.count > 1) {
        path.Init(waypoints.count, false);
        // Starts at 1 because entry 0 is the load position. Entries {load, A, B} give a path from
        // A to B, so the prop leaves its load position for the path at its first placement.
        for (int i = 1; i < waypoints.count; i++)
            path.AddNode(*waypoints.Get(i));
        hasPath = path.numNodes > 0;
    }
    if (timetocompletepath > 0.0f) {
        // A time of 4 seconds gives 0.25 of the path per second, so an update of 0.05 seconds
        // moves progress by 0.0125.
        speed = 1.0f / timetocompletepath;
        return;
    }
    OrnIni::Warning(Str_Printf("%s %d: \"timetocompletepath\" %g is not above 0; it stands",
                               NameOf(owner), owner->id, double(timetocompletepath)));
    speed = 0.0f;
    // Clearing this is what makes the prop stand: Advance then returns false and PlaceOnPath does
    // nothing.
    hasPath = false;
}

void PathShuttle::Deinit() {
    // Tests the nodes and not hasPath, since LoadDone can clear hasPath after the nodes were made.
    if (path.nodes) path.Deinit();
    path = NyxUniformSpline{};
    hasPath = false;
    waypoints.Deinit();
}

// Progress is not clamped: from 0.99 a step of 0.0125 gives 1.0025, which turns the direction and
// returns false, and the next equal step returns to 0.99. True therefore means progress lies
// strictly between 0 and 1, and callers place the prop only then.
bool PathShuttle::Advance(float dt) {
    if (!hasPath) return false;
    progress += forward ? speed * dt : -speed * dt;
    if (progress <= 0.0f) {
        forward = true;
        return false;
    }
    if (progress >= 1.0f) {
        forward = false;
        return false;
    }
    return true;
}

// Uses the two ends of the path, not its tangent, so a curved path has one direction each way.
// Ends at (0, 0, 0) and (300, 0, 400) give (0.6, 0, 0.8) forward and its negative on the way back.
OrnVector3 PathShuttle::Direction() {
    if (!hasPath) return OrnVector3(0.0f, 0.0f, 0.0f);
    const OrnVector3 start = path.GetMeasure(0.0f, &NyxSpline_PositionMixer, nullptr);
    const OrnVector3 end = path.GetMeasure(1.0f, &NyxSpline_PositionMixer, nullptr);
    OrnVector3 d = forward ? end - start : start - end;
    const float len2 = d.MagnitudeSquared();
    // The limit is on the squared length, so ends 0.001 or less apart count as the same point.
    // This avoids dividing by zero; the negated test also catches a NaN.
    if (!(len2 > kTiny)) return OrnVector3(0.0f, 0.0f, 0.0f);
    return d * (1.0f / sqrtf(len2));
}

OrnVector3 PathShuttle::Point() {
    return path.GetMeasure(progress, &NyxSpline_PositionMixer, nullptr);
}

// Places the prop's model at the shuttle's point, its rotation kept.
static void PlaceOnPath(NyxProp* p, PathShuttle* s) {
    if (!s->hasPath || !p->matrix) return;
    p->matrix->SetTranslation(s->Point());
    // The matrix is written directly, so the model has to be told that its transform is out of
    // date.
    if (p->model) p->model->SetLocalToWorldDirty();
}

// ---- the iceberg crusher ----

const ImmediateFSM<IceBergCrusher>::State iceBergCrusherStates[] = {
    {&IceBergCrusher::IdleInit, nullptr, &IceBergCrusher::Idle, nullptr},
    {nullptr, nullptr, &IceBergCrusher::Moving, nullptr},
};

void IceBergCrusher::Init() {
    NyxProp::Init();
    fsm = ImmediateFSM<IceBergCrusher>{};
    shuttle.Init(10.0f);
    idleTimer = 0.0f;
    trace = Tracing();
}

bool IceBergCrusher::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return shuttle.LoadLine(line);
}

void IceBergCrusher::LoadDone() {
    OrnProp::LoadDone();
    shuttle.LoadDone(this);
    fsm.Init(iceBergCrusherStates, kCrusherMoving, this);
}

void IceBergCrusher::Deinit() {
    NyxProp::Deinit();
    shuttle.Deinit();
    fsm.Deinit(this);
}

void IceBergCrusher::Update() {
    NyxProp::Update();
    fsm.Update(this);
}

void IceBergCrusher::Turn() {
    // Progress is kept, so the crusher goes back over the ground it has just covered.
    shuttle.forward = !shuttle.forward;
    if (trace) OSReport("crusher: %s turn\n", NameOf(this));
}

void IceBergCrusher::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgIceBergTurn:
        // Turn sends no message back; if it did, two crushers would pass the turn between them
        // without end.
        Turn();
        return;
    case kMsgIceBergHalt:
        fsm.SetState(this, kCrusherIdle);
        return;
    default:
        NyxProp::Message(msg);
    }
}

void IceBergCrusher::IdleInit() {
    idleTimer = kIceBergHaltSeconds;
}

// Progress and direction are untouched while halted, so the crusher resumes from where it stopped.
void IceBergCrusher::Idle() {
    if (!(idleTimer > 0.0f)) return;
    idleTimer -= gUpdateTimeDelta;
    if (idleTimer <= 0.0f) fsm.SetState(this, kCrusherMoving);
}

void IceBergCrusher::Moving() {
    if (!shuttle.Advance(gUpdateTimeDelta)) return;
    // The prop is placed only at the end of this function, so the ray starts from the previous
    // update's position.
    const OrnVector3 origin = PositionOf(this) + OrnVector3(0.0f, kIceBergRayLift, 0.0f);
    const OrnVector3 dir = shuttle.Direction();
    OrnCollisionResult hit;
    const bool wasEnabled = collisionInfo.enabled;
    // Takes the crusher's own collision out of the ray's way. The earlier value is restored
    // afterwards, not simply true, so a disabled crusher stays disabled.
    collisionInfo.enabled = false;
    const bool met = OrnCollision_RayCollide(origin, origin + dir * kIceBergRayLength, &hit,
                                             ORN_COLLISION_DYNAMIC, 0);
    collisionInfo.enabled = wasEnabled;
    OrnProp* other = met && hit.info ? hit.info->owner : nullptr;
    // The same type means equal descriptor names; the null checks must come before strcmp.
    if (other && other != this && other->descriptor && other->descriptor->name && descriptor &&
        descriptor->name && strcmp(other->descriptor->name, descriptor->name) == 0) {
        OrnMessage turn{kMsgIceBergTurn};
        other->Message(&turn);
        Turn();
    }
    // Runs after a turn as well: this update's step was already taken in the old direction, and
    // the new one shows from the next Advance.
    PlaceOnPath(this, &shuttle);
}

// ---- the moving trap ----

void TrapMovingDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassEnemy;
}

// Indexed by TrapMovingState. The empty first row is what makes the inactive state final: no
// function runs there to leave it.
const ImmediateFSM<TrapMoving>::State trapMovingStates[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&TrapMoving::IdleInit, nullptr, &TrapMoving::Idle, nullptr},
    {nullptr, nullptr, &TrapMoving::Moving, nullptr},
};

void TrapMoving::Init() {
    NyxProp::Init();
    fsm = ImmediateFSM<TrapMoving>{};
    shuttle.Init(4.0f);
    shatter = nullptr;
    idleTimer = 0.0f;
    trace = Tracing();
}

bool TrapMoving::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return shuttle.LoadLine(line);
}

void TrapMoving::LoadDone() {
    OrnProp::LoadDone();
    shuttle.LoadDone(this);
    shatter = model ? NyxShatter_Add(model, 2600.0f, 0.25f, 3.0f, 0.0f) : nullptr;
    fsm.Init(trapMovingStates, kTrapMoving, this);
}

void TrapMoving::Deinit() {
    NyxProp::Deinit();
    shuttle.Deinit();
    fsm.Deinit(this);
}

void TrapMoving::Update() {
    NyxProp::Update();
    fsm.Update(this);
}

void TrapMoving::Draw() {
    // The collision flag doubles as the "not yet broken" mark; Message and Moving read it too.
    if (!collisionInfo.enabled) return;
    NyxProp::Draw();
}

// Does not touch the state machine, so a trap broken by a contact keeps moving. Both callers check
// the collision flag first, which keeps the pieces from bursting twice.
void TrapMoving::SwitchOff() {
    if (shatter) shatter->Explode(nullptr, 6.0f, 180.0f);
    collisionInfo.enabled = false;
    if (trace) OSReport("trap: %s off\n", NameOf(this));
}

void TrapMoving::Message(OrnMessage* msg) {
    if (msg->id != kMsgCharacterCollision) {
        NyxProp::Message(msg);
        return;
    }
    auto* m = static_cast<Message_CharacterCollision*>(msg);
    if (!collisionInfo.enabled || !ContactMeets(this, m, kTrapTouchSkin)) return;
    Claim(m);
    SwitchOff();
}

void TrapMoving::IdleInit() {
    idleTimer = kIceBergHaltSeconds;
}

void TrapMoving::Idle() {
    if (!(idleTimer > 0.0f)) return;
    idleTimer -= gUpdateTimeDelta;
    if (idleTimer <= 0.0f) fsm.SetState(this, kTrapMoving);
}

void TrapMoving::Moving() {
    if (!shuttle.Advance(gUpdateTimeDelta)) return;
    const Character* hero = gb.HeroCharacter();
    MountableFace* mount = Hero_Mount();
    // Being the board's last hit is not enough; the trap must also be near the hero.
    if (hero && mount && mount->GetLastHitProp() == this) {
        const OrnVector3 to = hero->GetPosition() + OrnVector3(0.0f, kTrapLift, 0.0f);
        // Compares squares to save a root. With the hero at the origin and the trap at (600, 50,
        // 800), the raised point is (0, 50, 0) and the squared distance 1000000, which just
        // counts.
        if ((PositionOf(this) - to).MagnitudeSquared() <= kTrapBoardReach * kTrapBoardReach) {
            // A contact may have broken the trap already; the hero is still hurt and the trap
            // still stopped, without a second burst.
            if (collisionInfo.enabled) SwitchOff();
            Hero_Hurt(kHeroHurtImpact);
            fsm.SetState(this, kTrapInactive);
            return;
        }
    }
    PlaceOnPath(this, &shuttle);
}
