/*
 * Gives both species one three-state life, written once as a template and compiled here for each.
 * LoadDone finds the clips; Init places the critter and starts its state machine in Fly; from then
 * on Update runs the current state's function, which steers movement, changes localToWorld or
 * picks the next state. Fly and Idle share one timer, which the entry of each sets, while Land
 * ends by height alone.
 */
#include "game/critters/butterfly.h"

#include <cmath>

#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "game/framework/gameglobals.h"

namespace {

const char* const kStateNames[kFlutterStateCount] = {"Fly", "Land", "Idle"};

// A missing script or clip gives null without a report, unlike FindEntry. SetAnim then leaves the
// critter without an entry, and Step poses nothing.
OrnAnim* Entry(OrnAnimScript* script, const char* name) {
    return script ? script->GetAnim(name) : nullptr;
}

} // namespace

void CritterFieldButterflyDescriptor::LoadDone() {
    CritterFieldDescriptor::LoadDone();
    fly = Entry(animScript, "fly");
    sit = Entry(animScript, "sit");
}

// The flytoidle01 and idletofly01 clips open Idle and Fly; idle01 and fly01 take over once they
// finish. Step marks only a non-looping entry longer than zero as finished, so the two openers
// must be of that kind for the follow-up to come.
void CritterFieldCaveBatDescriptor::LoadDone() {
    CritterFieldDescriptor::LoadDone();
    fly = Entry(animScript, "fly01");
    idle = Entry(animScript, "idle01");
    flyToIdle = Entry(animScript, "flytoidle01");
    idleToFly = Entry(animScript, "idletofly01");
}

const char* const Butterfly::kTraceName = "Butterfly";
const char* const CaveBat::kTraceName = "CaveBat";

// The rows stand in FlutterState order, as kStateNames does, because the state number picks the
// row.
#define FLUTTER_STATES(S)                                                                          \
    {                                                                                              \
        {&S::Fly_Enter, nullptr, &S::Fly_Update, nullptr},                                         \
            {&S::Land_Enter, nullptr, &S::Land_Update, nullptr},                                   \
            {&S::Idle_Enter, nullptr, &S::Idle_Update, nullptr},                                   \
    }
const ImmediateFSM<Butterfly>::State Butterfly::kStates[kFlutterStateCount] =
    FLUTTER_STATES(Butterfly);
const ImmediateFSM<CaveBat>::State CaveBat::kStates[kFlutterStateCount] = FLUTTER_STATES(CaveBat);
#undef FLUTTER_STATES

// The base comes first because it stores the field that GenerateFlyingPoint asks and resets the
// matrix that SetPosition writes into. The state machine starts last, since Fly's functions use
// movement, the position and flutterRate.
template <typename Species> void FlutterCritter<Species>::Init(CritterField* f) {
    CritterModel::Init(f);
    groundQuery.Init(f);
    movement.Init(f->GetDescriptor()->GetMovementDescriptor());
    timer = 0.0f;
    SetPosition(GenerateFlyingPoint());
    // Separate rates keep the critters from swaying in step: one sway takes about 3.1 s at 2 and
    // 1.6 s at 4.
    flutterRate = OrnRand_Float(2.0f, 4.0f);
    fsm.Init(Species::kStates, kFlutterFly, Self());
}

template <typename Species> void FlutterCritter<Species>::Update() {
    CritterModel::Update();
    fsm.Update(Self());
}

template <typename Species> const char* FlutterCritter<Species>::GetStateName() const {
    const int s = fsm.GetState();
    return s >= 0 && s < kFlutterStateCount ? kStateNames[s] : "none";
}

template <typename Species> OrnVector3 FlutterCritter<Species>::GenerateFlyingPoint() {
    return field->GeneratePointInField(Species::kBandLo, Species::kBandHi);
}

template <typename Species> void FlutterCritter<Species>::Fly_Enter() {
    movement.SetNextPoint(GenerateFlyingPoint(), nullptr);
    anim.SetAnim(Self()->FlyEntry());
    timer = gb.levelTime + OrnRand_Float(3.0f, 6.0f);
}

template <typename Species> void FlutterCritter<Species>::Fly_Update() {
    const float clock = gb.levelTime;
    movement.Update(&localToWorld, 1.0f);
    // SetAnim gives a new start time, so IsFinished turns false and the follow-up is not restarted
    // on every update.
    if (Species::kHasFollowUps && anim.IsFinished()) anim.SetAnim(Self()->FlyFollowUp());
    // The flutter is added once per update, not scaled by the frame time; the next step
    // starts from it.
    const float phi = clock * flutterRate;
    // With phi at 0 the step is (0, 0, 0.5); a quarter turn later it is (0.5, 0.5, 0).
    SetPosition(GetPosition() + OrnVector3(std::sin(phi), std::sin(phi), std::cos(phi)) * 0.5f);
    if (clock > timer) {
        if (OrnRand_Int(0, 3) == 0)
            fsm.SetState(Self(), kFlutterLand);
        else
            movement.SetNextPoint(GenerateFlyingPoint(), nullptr);
        timer = clock + OrnRand_Float(1.0f, 6.0f);
    }
}

// Only the height of the random point is replaced by the ground's. No clip is set here, so the
// flying one plays on during the descent.
template <typename Species> void FlutterCritter<Species>::Land_Enter() {
    OrnVector3 p = field->GeneratePointInField();
    p.y = field->GetFloor(p, nullptr, nullptr, nullptr);
    movement.SetNextPoint(p, nullptr);
}

template <typename Species> void FlutterCritter<Species>::Land_Update() {
    // With a target height of 10, the critter sits once it is below 12.5.
    movement.UpdateIntercept(&localToWorld, 2.0f, false);
    // Only the height counts: low enough, wherever it is, and the critter sits.
    if (GetPosition().y - 2.5f < movement.GetNextPoint().y) fsm.SetState(Self(), kFlutterIdle);
}

template <typename Species> void FlutterCritter<Species>::Idle_Enter() {
    anim.SetAnim(Self()->IdleEntry());
    timer = gb.levelTime + OrnRand_Float(3.0f, 6.0f);
}

template <typename Species> void FlutterCritter<Species>::Idle_Update() {
    const float clock = gb.levelTime;
    if (Species::kHasFollowUps && anim.IsFinished()) anim.SetAnim(Self()->IdleFollowUp());
    // The hero is checked on each update without waiting for the timer. Fly's entry moves the
    // timer at least 3 s ahead, so the block below is then passed over.
    if (Critter_HeroWithin(GetPosition(), Species::kScareDistanceSquared))
        fsm.SetState(Self(), kFlutterFly);
    if (clock > timer) {
        if (OrnRand_Int(0, 2) == 0) fsm.SetState(Self(), kFlutterFly);
        // After a switch this replaces the timer that Fly's entry has just set.
        timer = clock + OrnRand_Float(1.0f, 6.0f);
    }
}

// The member bodies are in this file and the header declares these instantiations extern, so a new
// species needs a line in both places.
template class FlutterCritter<Butterfly>;
template class FlutterCritter<CaveBat>;
