/*
 * Drives fish and jellyfish with one template whose numbers come from the species class. Init
 * sorts each critter into a role: the first one, or each one of a type that does not school, swims
 * between random points on a timer, while the others take their heading and place from the leader.
 * A swimmer of the first kind can break into a timed straight dash and then go back to swimming.
 * Followers read the leader's matrix and position directly, so the critter at index 0 must be set
 * up before them.
 */
#include "game/critters/fish.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "game/framework/gameglobals.h"

namespace {
const char* const kStateNames[kSchoolStateCount] = {"LeaderSwim", "FollowSwim", "LeaderPanic"};
} // namespace

void CritterFieldSchoolDescriptor::Init() {
    CritterFieldDescriptor::Init();
    heroReact = false;
    flock = false;
    animated = true;
    swim = nullptr;
    readsFlock = false;
}

bool CritterFieldSchoolDescriptor::LoadLine(OrnIniLine* line) {
    if (CritterFieldDescriptor::LoadLine(line)) return true;
    // Without readsFlock a "bFlock" line is not taken here, and the key stays unknown to the type.
    return LoadBoolKey(line, "bHeroReact", &heroReact) ||
           (readsFlock && LoadBoolKey(line, "bFlock", &flock)) ||
           LoadBoolKey(line, "bAnimated", &animated);
}

void CritterFieldSchoolDescriptor::LoadDone() {
    CritterFieldDescriptor::LoadDone();
    swim = animated ? FindEntry("swim01") : nullptr;
}

void CritterFieldFishDescriptor::Init() {
    CritterFieldSchoolDescriptor::Init();
    // Has to follow the base Init, which clears the flag.
    readsFlock = true;
}

const char* const Fish::kTraceName = "Fish";
const char* const JellyFish::kTraceName = "JellyFish";

// The entries stand in the order of SchoolState. The swim states have no enter step, so going back
// to LeaderSwim leaves the target and timer as they were.
#define SCHOOL_STATES(S)                                                                           \
    {                                                                                              \
        {nullptr, nullptr, &S::LeaderSwim_Update, nullptr},                                        \
            {nullptr, nullptr, &S::FollowSwim_Update, nullptr},                                    \
            {&S::LeaderPanic_Enter, nullptr, &S::LeaderPanic_Update, nullptr},                     \
    }
const ImmediateFSM<Fish>::State Fish::kStates[kSchoolStateCount] = SCHOOL_STATES(Fish);
const ImmediateFSM<JellyFish>::State JellyFish::kStates[kSchoolStateCount] =
    SCHOOL_STATES(JellyFish);
#undef SCHOOL_STATES

template <typename Species> void SchoolCritter<Species>::Init(CritterField* f) {
    CritterModel::Init(f);
    movement.Init(f->GetDescriptor()->GetMovementDescriptor());
    formationOffset = OrnVector3(0, 0, 0);
    panicStart = panicEnd = OrnVector3(0, 0, 0);
    panicTime = 0.0f;
    const bool schooling = Species::kSchools && GetDescriptor()->flock;
    // A critter outside a school runs the leader's state too, even when it is not at index 0.
    if (IsLeader() || !schooling) {
        SetPosition(GenerateSwimmingPoint());
        movement.SetNextPoint(GenerateSwimmingPoint(), nullptr);
        fsm.Init(Species::kStates, kSchoolLeaderSwim, Self());
    } else {
        // The leader, at index 0, was set up first. The school is flatter than it is wide.
        const float distance = OrnRand_Float(50.0f, 150.0f);
        formationOffset = OrnRand_UnitVector() * distance;
        formationOffset.y *= 0.6f;
        SetPosition(GetLeader()->GetPosition() + formationOffset);
        fsm.Init(Species::kStates, kSchoolFollowSwim, Self());
    }
    // 1.5 to 3 radians per second is a bob of about 4.2 down to 2.1 s. A rate for each critter
    // keeps the school from bobbing in step.
    bobRate = OrnRand_Float(1.5f, 3.0f);
    timer = gb.levelTime + 3.0f;
    if (GetDescriptor()->animated) anim.SetAnimIfAny(GetDescriptor()->swim);
}

template <typename Species> void SchoolCritter<Species>::Update() {
    CritterModel::Update();
    fsm.Update(Self());
}

template <typename Species> const char* SchoolCritter<Species>::GetStateName() const {
    const int s = fsm.GetState();
    return s >= 0 && s < kSchoolStateCount ? kStateNames[s] : "none";
}

template <typename Species> void SchoolCritter<Species>::LeaderSwim_Update() {
    // The dash starts at once, and this update's swim step still runs.
    if (GetDescriptor()->heroReact &&
        Critter_HeroWithin(GetPosition(), Species::kPanicDistanceSquared))
        fsm.SetState(Self(), kSchoolLeaderPanic);
    movement.Update(&localToWorld, 0.5f);
    const float clock = gb.levelTime;
    if (clock > timer) {
        movement.SetNextPoint(GenerateSwimmingPoint(), nullptr);
        timer = clock + 3.0f;
    }
}

template <typename Species> void SchoolCritter<Species>::FollowSwim_Update() {
    Species* leader = GetLeader();
    OrnVector3 up(0, 1, 0);
    NyxMath_BuildMatrixFromFwd(&localToWorld, NyxMath_GetDirection(leader->GetLocalToWorld()), &up);
    // The offset is in world axes: the school keeps its shape whichever way it swims.
    const OrnVector3 slot = leader->GetPosition() + formationOffset;
    OrnVector3 p = GetPosition();
    // Closes 60 percent of the gap: 100 units off becomes 40, then 16.
    p = p + (slot - p) * 0.6f;
    // The bob, like the closing of the gap, is per update, not scaled by the frame time.
    const float phi = gb.levelTime * bobRate;
    SetPosition(p + OrnVector3(std::sin(phi), std::sin(phi), std::cos(phi)) * 0.5f);
}

template <typename Species> void SchoolCritter<Species>::LeaderPanic_Enter() {
    OrnVector3 hero;
    const bool seen = Critter_HeroPosition(&hero);
    const OrnVector3 p = GetPosition();
    OrnVector3 away = seen ? OrnVector3(p.x - hero.x, 0.0f, p.z - hero.z) : OrnVector3(0, 0, 0);
    const float l2 = away.MagnitudeSquared();
    // With no hero, or one straight above or below, there is no direction to flee in; the zero
    // vector avoids a division by zero and leaves the fish's own position as the point to clip.
    away = l2 > 1e-6f ? away * (1.0f / std::sqrt(l2)) : OrnVector3(0, 0, 0);
    panicStart = p;
    panicEnd = field->ClipPosToField(p + away * Species::kDashLength, seen ? &hero : nullptr);
    panicTime = 0.0f;
}

template <typename Species> void SchoolCritter<Species>::LeaderPanic_Update() {
    panicTime += gUpdateTimeDelta;
    const OrnVector3 d = panicEnd - panicStart;
    const float length = d.Magnitude();
    // A dash of no length is done on its first update.
    float f = length > 0.0f ? Species::kDashSpeed * panicTime / length : 1.0f;
    // The clamp yields exactly 1 at the end, which the equality test below relies on to finish the
    // dash.
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    NyxMath_BuildMatrixFromFwd(&localToWorld, d, nullptr);
    SetPosition(panicStart + d * f);
    // The swim resumes towards its old target, on its old timer.
    if (f == 1.0f) fsm.SetState(Self(), kSchoolLeaderSwim);
}

// The template's bodies are in this source file and the header declares these instances extern, so
// another species needs its own line here to link.
template class SchoolCritter<Fish>;
template class SchoolCritter<JellyFish>;
