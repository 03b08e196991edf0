// The pecking seagull: its walk along the line, its three states and its peck.
#include "game/enemies/peckingseagull.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/enemies/enemy.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"

namespace {

const float kDefaultAttackTime = 4.0f;
const float kDefaultPathTime = 10.0f;
// Squared distance: a waypoint counts as reached within 10.
const float kWaypointReachSq = 100.0f;
// Below this squared length a direction is taken as zero, which keeps the division by the root
// away from 0.
const float kTinySq = 0.000001f;
const float kWalkSpeed = 2.0f;
// The peck point: 30 (a hair over, as the game stores it) ahead of the hero and 72 up; the bird
// pecks him within 15 (its square a hair over 225).
const float kPeckReach = 30.000002f;
const float kPeckRise = 72.0f;
const float kPeckRangeSq = 225.00003f;

} // namespace

// The rows are indexed by PeckingSeagullState, so their order must match Idle 0, Attack 1, Move 2.
// The row of nulls closes the table.
const ImmediateFSM<PeckingSeagull>::State PeckingSeagull::peckingSeagullStates[4] = {
    {&PeckingSeagull::State_IdleInit, nullptr, &PeckingSeagull::State_IdleUpdate, nullptr},
    {&PeckingSeagull::State_AttackInit, nullptr, &PeckingSeagull::State_AttackUpdate, nullptr},
    {&PeckingSeagull::State_MoveInit, nullptr, &PeckingSeagull::State_MoveUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// Moves the list's current entry as it measures, so the caller has to set it again afterwards;
// LoadDone does so with SetCurr. With four entries it adds 1 to 2 and 2 to 3, then stops at 3
// because (3 + 1) % 4 is 0. The guard is tested before the remainder, so a count of 0 never
// divides.
float PeckingSeagull_PathLength(WaypointInfo* list) {
    float length = 0.0f;
    list->SetFirst();
    list->SetNext();
    // Stops when the next waypoint is the first entry again; a list of one never starts.
    for (int guard = 0; guard < list->count && (list->current + 1) % list->count != 0; guard++) {
        length += (*list->GetNext() - *list->GetCurr()).Magnitude();
        list->SetNext();
    }
    return length;
}

void PeckingSeagullDescriptor::Init() {
    NyxPropDescriptor::Init();
    // The hero's contact test (message 2) reaches only props of the contact bit: without it no
    // peck could ever hit him.
    classMask = kPropClassEnemy;
    for (OrnAnim*& c : clips)
        c = nullptr;
}

void PeckingSeagullDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    const EnemyAnimEntry entries[] = {
        {&clips[kIdle01], "Idle01"},   {&clips[kIdle02], "Idle02"},   {&clips[kIdle03], "Idle03"},
        {&clips[kPeckL01], "PeckL01"}, {&clips[kPeckR01], "PeckR01"}, {&clips[kWalkL], "walkL"},
        {&clips[kWalkR], "walkR"},
    };
    Enemy_LoadAnims(animScript, entries);
}

void PeckingSeagull::Init() {
    NyxProp::Init();
    // A fresh machine, so that a bird set up again carries no state over; LoadDone gives it the
    // table and the starting state.
    fsm = ImmediateFSM<PeckingSeagull>();
    waypoints.Init();
    walkDirection = OrnVector3(0.0f, 0.0f, 0.0f);
    attackTime = kDefaultAttackTime;
    attackTimer = 0.0f;
    speed = 0.0f;
    // Entry 0 is the load position, so the line proper begins at entry 1.
    startWaypoint = 1;
    walkingForward = true;
    pathTime = kDefaultPathTime;
    trace = false;
    tracedState = -1;
}

bool PeckingSeagull::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    // The load position is passed along because it becomes the list's first entry.
    if (waypoints.LoadLine(line, OrnProp::loadInfo.pos)) return true;
    if (line->LoadInt("startWaypoint", &startWaypoint)) return true;
    if (line->LoadFloat("fPathTime", &pathTime)) return true;
    return line->LoadFloat("fAttackTime", &attackTime);
}

void PeckingSeagull::LoadDone() {
    OrnProp::LoadDone();
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    fsm.Init(peckingSeagullStates, kSeagullIdle, this);
    // The global list, updated: the "not updated" bit of the game's 6 would come back with
    // every camera fade and stop the bird for good.
    if (descriptor) {
        descriptor->SetListKind(kListGlobal);
        descriptor->flags &= ~u32(kPropNotUpdated);
    }
    const float length = PeckingSeagull_PathLength(&waypoints);
    // A time not above 0 would leave the timer run out at each test, and the bird would never go
    // back to walking.
    if (attackTime <= 0.0f) {
        OSReport("PeckingSeagull: fAttackTime %g is not above 0; 4 s kept\n", double(attackTime));
        attackTime = kDefaultAttackTime;
    }
    if (pathTime <= 0.0f)
        OSReport("PeckingSeagull: fPathTime %g is not above 0; the bird stands still\n",
                 double(pathTime));
    // Twice the length, since pathTime covers the way out and back: a line of 500 with 10 s gives
    // 2 * 500 / 10 = 100 units a second. A time not above 0 gives speed 0 and avoids the division.
    speed = pathTime > 0.0f ? 2.0f * length / pathTime : 0.0f;
    attackTimer = attackTime;
    // SetCurr needs an index inside the list. Entry 1 is the fallback, or entry 0 when the list
    // has no second one.
    if (startWaypoint < 0 || startWaypoint >= waypoints.count) {
        const int kept = waypoints.count > 1 ? 1 : 0;
        OSReport("PeckingSeagull: startWaypoint %d is outside its %d waypoints; %d kept\n",
                 startWaypoint, waypoints.count, kept);
        startWaypoint = kept;
    }
    const OrnVector3 at = *waypoints.SetCurr(startWaypoint);
    if (matrix) matrix->SetTranslation(at);
    if (model) model->SetLocalToWorldDirty();
}

void PeckingSeagull::Deinit() {
    NyxProp::Deinit();
    waypoints.Deinit();
}

// Without a matrix the list's origin stands in, so the tests and the trace still have a position.
OrnVector3 PeckingSeagull::GetPos() const {
    return matrix ? matrix->GetTranslation() : waypoints.origin;
}

// The point hangs on the hero's facing, not the bird's: he is pecked when he faces the bird from
// about 30 away. With no hero the answer is no.
bool PeckingSeagull::PeckTest() const {
    Character* hero = gb.HeroCharacter();
    if (!hero) return false;
    const OrnVector3 point =
        hero->GetPosition() + OrnVector3(0.0f, kPeckRise, 0.0f) + Hero_Facing() * kPeckReach;
    return (GetPos() - point).MagnitudeSquared() <= kPeckRangeSq;
}

void PeckingSeagull::Message(OrnMessage* message) {
    if (message->id != kMsgCharacterCollision) {
        NyxProp::Message(message);
        return;
    }
    // Only a peck under way hits, and only the hero in front of the bird.
    Message_CharacterCollision* contact = static_cast<Message_CharacterCollision*>(message);
    // All three tests must hold: the Attack state, a peck clip playing, and the hero at the peck
    // point. The clip is checked apart from the state because Play does nothing when a clip was
    // not found.
    if (fsm.GetState() != kSeagullAttack) return;
    if (!Playing(PeckingSeagullDescriptor::kPeckL01) &&
        !Playing(PeckingSeagullDescriptor::kPeckR01))
        return;
    if (!PeckTest()) return;
    // The answer goes back through the sender's pointer, which may be null when no answer is
    // wanted.
    if (contact->result) *contact->result = 1;
}

void PeckingSeagull::Update() {
    NyxProp::Update();
    // The state machine goes first, so the slide below uses the direction chosen in this frame.
    fsm.Update(this);
    OrnVector3 at = GetPos();
    if (animScript) NyxSound_Play3d(animScript, &at, 0, 0.0f, 0.0f);
    const float dt = gUpdateTimeDelta;
    attackTimer -= dt;
    // It keeps sliding along its last walk while it idles or pecks.
    if (matrix) matrix->SetTranslation(at + walkDirection * (speed * dt));
    if (model) model->SetLocalToWorldDirty();
    TraceState();
}

// Attack is entered here and nowhere else. If the choice equals the present state, SetState is not
// called and the state's init does not run again, though the timer is still wound up.
void PeckingSeagull::UpdateState() {
    int next = kSeagullMove;
    if (attackTimer <= 0.0f || PeckTest()) {
        next = kSeagullAttack;
        attackTimer = attackTime;
    }
    if (next != fsm.GetState()) SetSeagullState(next);
}

// Entry 0 only marks the turning point. With entries 0 to 3 the targets run 1, 2, 3, 2, 1, 2: at 3
// the walk flips and steps back to 2; from 1 it steps back to 0, flips, and two steps forward land
// on 2.
void PeckingSeagull::WaypointStep() {
    const OrnVector3 at = GetPos();
    if ((*waypoints.GetCurr() - at).MagnitudeSquared() < kWaypointReachSq) {
        if (waypoints.current == waypoints.count - 1 && walkingForward) walkingForward = false;
        if (walkingForward)
            waypoints.SetNext();
        else
            waypoints.SetPrev();
        if (waypoints.current == 0 && !walkingForward) {
            walkingForward = true;
            waypoints.SetNext();
            waypoints.SetNext();
        }
    }
    const OrnVector3 d = *waypoints.GetCurr() - at;
    const float d2 = d.MagnitudeSquared();
    // A unit vector, so speed alone sets the pace. Standing exactly on the waypoint gives zero,
    // and the bird rests for that frame.
    walkDirection = d2 > kTinySq ? d * (1.0f / std::sqrt(d2)) : OrnVector3(0.0f, 0.0f, 0.0f);
}

// ---- states ----

void PeckingSeagull::State_IdleInit() {
    // The idle clips lie side by side in Clip, so a random offset picks one; reordering the enum
    // would break this and the peck choice below.
    Play(PeckingSeagullDescriptor::kIdle01 + OrnRand_Int(0, 3), 1.0f);
}

void PeckingSeagull::State_IdleUpdate() {
    // Idle and Attack let their clip end before choosing again, while Move asks in each frame and
    // can be cut short by a peck.
    if (AnimDone()) UpdateState();
}

void PeckingSeagull::State_AttackInit() {
    Play(PeckingSeagullDescriptor::kPeckL01 + OrnRand_Int(0, 2), 1.0f);
    gb.gameStateData.SetEnemyEncountered(kEncounterPeckingSeagull, true);
}

void PeckingSeagull::State_AttackUpdate() {
    if (AnimDone()) UpdateState();
}

void PeckingSeagull::State_MoveInit() {
    WaypointStep();
    // Starts on the left clip; the first State_MoveUpdate swaps it if the direction asks for the
    // other.
    Play(PeckingSeagullDescriptor::kWalkL, kWalkSpeed);
}

void PeckingSeagull::State_MoveUpdate() {
    WaypointStep();
    const OrnVector3 x = matrix ? matrix->GetXAxis() : OrnVector3(1.0f, 0.0f, 0.0f);
    // The bird does not turn, so the walk's sign on its own X axis picks the clip; zero counts as
    // right.
    const int clip = Dot(walkDirection, x) <= 0.0f ? PeckingSeagullDescriptor::kWalkR
                                                   : PeckingSeagullDescriptor::kWalkL;
    // Set only on a change, because setting the clip anew each frame would hold it at its start.
    if (!Playing(clip)) Play(clip, kWalkSpeed);
    UpdateState();
}

// ---- helpers ----

void PeckingSeagull::Play(int clip, float rate) {
    if (!animScript || !descriptor) return;
    OrnAnim* anim = Type()->clips[clip];
    if (anim) animScript->SetAnim(anim, rate, 0.1f, 0);
}

bool PeckingSeagull::Playing(int clip) const {
    const OrnAnim* anim = descriptor ? Type()->clips[clip] : nullptr;
    return animScript && anim && animScript->current.anim == anim;
}

bool PeckingSeagull::AnimDone() const {
    // Wrapped counts as well as ended, so that a looping clip also reports the end of a pass.
    return animScript && (animScript->current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

void PeckingSeagull::SetSeagullState(int state) {
    fsm.SetState(this, state, true);
    TraceState();
}

void PeckingSeagull::TraceState() {
    // tracedState starts at -1, which no state uses, so the first state is also logged.
    if (!trace || fsm.GetState() == tracedState) return;
    tracedState = fsm.GetState();
    const OrnVector3 at = GetPos();
    OSReport("seagull: t=%.2f state %d at %.1f %.1f %.1f\n", double(gb.levelTime), tracedState,
             double(at.x), double(at.y), double(at.z));
}
