/*
 * Runs each seagull as a state machine whose table and names are indexed by SeagullState, so the
 * three must keep one order. The _Enter methods set a clip, a target for movement or a deadline in
 * timer, and the _Update methods steer and decide when to leave. flightTime carries the air time
 * from leg to leg and is reused as the dive's own clock.
 */
#include "game/critters/seagull.h"

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "game/framework/gameglobals.h"

namespace {
const char* const kStateNames[kSeagullStateCount] = {"Fly", "WaterDive", "Underwater"};
} // namespace

void CritterFieldSeagullDescriptor::LoadDone() {
    CritterFieldDescriptor::LoadDone();
    fly = FindEntry("fly01");
    soar = FindEntry("soar01");
}

const char* const Seagull::kTraceName = "Seagull";
const ImmediateFSM<Seagull>::State Seagull::kStates[kSeagullStateCount] = {
    {&Seagull::Fly_Enter, nullptr, &Seagull::Fly_Update, nullptr},
    {&Seagull::WaterDive_Enter, nullptr, &Seagull::WaterDive_Update, nullptr},
    {&Seagull::Underwater_Enter, nullptr, &Seagull::Underwater_Update, nullptr},
};

void Seagull::Init(CritterField* f) {
    CritterModel::Init(f);
    movement.Init(f->GetDescriptor()->GetMovementDescriptor());
    timer = 0.0f;
    flightTime = 0.0f;
    SetPosition(GenerateFlyingPoint());
    fsm.Init(kStates, kSeagullFly, this);
}

void Seagull::Update() {
    CritterModel::Update();
    fsm.Update(this);
}

const char* Seagull::GetStateName() const {
    const int s = fsm.GetState();
    return s >= 0 && s < kSeagullStateCount ? kStateNames[s] : "none";
}

void Seagull::Fly_Enter() {
    anim.SetAnimIfAny(GetDescriptor()->fly);
    movement.SetNextPoint(GenerateFlyingPoint(), nullptr);
    const float r = OrnRand_Float(3.0f, 6.0f);
    timer = gb.levelTime + r;
    flightTime = r;
    SetVisible(true);
}

// Decisions fall only at the end of a leg of 3 to 6 seconds. Legs of 4 and 5 seconds sum to 9, so
// a third is flown before the limit of 10 allows a dive; without water the bird just flies on.
void Seagull::Fly_Update() {
    const float clock = gb.levelTime;
    movement.Update(&localToWorld, 1.0f);
    if (clock <= timer) return;
    if (flightTime >= 10.0f && field->GetWaterInside()) {
        fsm.SetState(this, kSeagullWaterDive);
        return;
    }
    movement.SetNextPoint(GenerateFlyingPoint(), nullptr);
    const float r = OrnRand_Float(3.0f, 6.0f);
    timer = clock + r;
    flightTime += r;
    // The flap starts again from its first frame once the current cycle is over.
    anim.QueueAnimIfAny(GetDescriptor()->fly);
}

void Seagull::WaterDive_Enter() {
    anim.SetAnimIfAny(GetDescriptor()->soar);
    // Aims 120 units ahead and 10 below the surface, so the path crosses the water.
    OrnVector3 target = GetPosition() + NyxMath_GetDirection(&localToWorld) * 120.0f;
    target.y = field->GetWaterLevelY() - 10.0f;
    movement.SetNextPoint(target, nullptr);
    flightTime = 0.0f;
}

void Seagull::WaterDive_Update() {
    // The speed factor grows from 1 by 5 every 3 seconds: 3.5 after 1.5 seconds, 6 after 3.
    flightTime += gUpdateTimeDelta;
    // Ever faster, pitching along its velocity.
    movement.UpdateIntercept(&localToWorld, 1.0f + 5.0f * flightTime / 3.0f, true);
    const OrnVector4& t = movement.GetNextPoint();
    const OrnVector3 target(t.x, t.y, t.z);
    // Ends within 10 units of the target or as soon as the bird is below the surface, whichever
    // comes first.
    if ((target - GetPosition()).MagnitudeSquared() < 100.0f ||
        GetPosition().y < field->GetWaterLevelY())
        fsm.SetState(this, kSeagullUnderwater);
}

void Seagull::Underwater_Enter() {
    timer = gb.levelTime + 4.0f;
    SetVisible(false);
}

void Seagull::Underwater_Update() {
    if (gb.levelTime <= timer) return;
    // Puts the hidden bird at the dive target's depth, so that it comes up from under the water
    // when Fly_Enter shows it again.
    GetPosition().y = movement.GetNextPoint().y;
    fsm.SetState(this, kSeagullFly);
}
