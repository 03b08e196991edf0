/*
 * Runs each sparrow as a state machine whose table and names are indexed by SparrowState, so the
 * three must keep one order. On the floor the bird idles and hops until a hero comes near; TakeOff
 * then picks the perch or the sky route, and both lead back to home through the descent and
 * landing states. Straight flights share travelStart and travelTime, which the _Enter of each such
 * flight sets before Travel reads them. Init only clears the fields; Resolve places the bird and
 * starts the machine.
 */
#include "game/critters/sparrow.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "game/critters/nyxpathsegment.h"
#include "game/framework/gameglobals.h"

namespace {

const char* const kStateNames[kSparrowStateCount] = {
    "IdleGround",     "IdlePerch", "FlyingToPerch", "FlyingToSky",
    "FlyingToGround", "FlyingSky", "FlyingLand",    "GroundJump"};

const OrnVector3 kUp(0, 1, 0);

void FaceUpright(Matrix* m, const OrnVector3& fwd) {
    NyxMath_BuildMatrixFromUp(m, kUp, fwd);
}

} // namespace

void CritterFieldSparrowDescriptor::Init() {
    CritterFieldDescriptor::Init();
    jumping.Init();
    idle1 = idle2 = land = groundJump = fly = nullptr;
}

// The base class gets each line first; only lines it does not take are offered to the jump tuning.
bool CritterFieldSparrowDescriptor::LoadLine(OrnIniLine* line) {
    if (CritterFieldDescriptor::LoadLine(line)) return true;
    return jumping.LoadLine(line, CritterField_TypeName(this));
}

void CritterFieldSparrowDescriptor::LoadDone() {
    CritterFieldDescriptor::LoadDone();
    jumping.LoadDone(CritterField_TypeName(this));
    // Both idles, the landing and the hop share one clip.
    idle1 = FindEntry("branchidle01");
    idle2 = land = groundJump = idle1;
    fly = FindEntry("fly01");
}

const char* const Sparrow::kTraceName = "Sparrow";
const ImmediateFSM<Sparrow>::State Sparrow::kStates[kSparrowStateCount] = {
    {&Sparrow::IdleGround_Enter, nullptr, &Sparrow::IdleGround_Update, nullptr},
    {&Sparrow::IdlePerch_Enter, nullptr, &Sparrow::IdlePerch_Update, nullptr},
    {&Sparrow::FlyingToPerch_Enter, nullptr, &Sparrow::FlyingToPerch_Update, nullptr},
    {&Sparrow::FlyingToSky_Enter, nullptr, &Sparrow::FlyingToSky_Update, nullptr},
    {&Sparrow::FlyingToGround_Enter, nullptr, &Sparrow::FlyingToGround_Update, nullptr},
    {&Sparrow::FlyingSky_Enter, nullptr, &Sparrow::FlyingSky_Update, nullptr},
    {&Sparrow::FlyingLand_Enter, nullptr, &Sparrow::FlyingLand_Update, nullptr},
    {&Sparrow::GroundJump_Enter, nullptr, &Sparrow::GroundJump_Update, nullptr},
};

void Sparrow::Init(CritterField* f) {
    CritterModel::Init(f);
    // The rest waits for Resolve; until then the machine has no table and updates nothing.
    hasPerch = false;
    timer = 0.0f;
    travelTime = 0.0f;
    perch = home = travelStart = skyPoint = OrnVector3(0, 0, 0);
}

void Sparrow::Resolve() {
    CritterModel::Resolve();
    movement.Init(field->GetDescriptor()->GetMovementDescriptor());
    jumping.Init();
    OrnVector3 p = field->GeneratePointInField();
    p.y = field->GetFloor(p, nullptr, nullptr, nullptr);
    SetPosition(p);
    FaceUpright(&localToWorld, OrnRand_UnitVectorXZ());
    // Point i of the segment is sparrow i's perch; one past the segment's end has none.
    hasPerch = false;
    const NyxPathSegmentProp* segment = field->GetPathSegment();
    const int i = Index();
    // With 3 points and 5 sparrows, birds 0 to 2 get a perch, bird 3 prints the report and bird 4
    // stays silent, so the shortage is told once per field.
    if (segment && i < segment->GetPointCount()) {
        perch = segment->GetPoint(i);
        hasPerch = true;
    } else if (segment && i == segment->GetPointCount()) {
        OSReport("%s: its path segment has %d points for %d sparrows; the rest have no perch\n",
                 CritterField_TypeName(field->GetDescriptor()), segment->GetPointCount(),
                 field->critterCount);
    }
    // Until the first hop moves it, the starting spot is the place to return to.
    home = p;
    fsm.Init(kStates, kSparrowIdleGround, this);
}

void Sparrow::Update() {
    CritterModel::Update();
    fsm.Update(this);
}

const char* Sparrow::GetStateName() const {
    const int s = fsm.GetState();
    return s >= 0 && s < kSparrowStateCount ? kStateNames[s] : "none";
}

void Sparrow::SetRandomIdleAnim(bool queue) {
    const CritterFieldSparrowDescriptor* d = GetDescriptor();
    OrnAnim* a = OrnRand_Int(0, 2) == 0 ? d->idle1 : d->idle2;
    if (queue)
        anim.QueueAnimIfAny(a);
    else
        anim.SetAnimIfAny(a);
}

// Works the position out anew from the start point and the total time, so errors do not add up
// over frames. A 700 unit flight at speed 350 is at 0.5 after one second and 1 after two. The
// clamp makes the final result exactly 1.0f, which the callers compare with ==.
float Sparrow::Travel(const OrnVector3& from, const OrnVector3& to, float speed) {
    travelTime += gUpdateTimeDelta;
    const OrnVector3 d = to - from;
    const float length = d.Magnitude();
    // A flight of no length is done on its first update.
    float f = length > 0.0f ? speed * travelTime / length : 1.0f;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    FaceUpright(&localToWorld, d);
    SetPosition(from + d * f);
    return f;
}

void Sparrow::TakeOff() {
    fsm.SetState(this, hasPerch ? kSparrowFlyingToPerch : kSparrowFlyingToSky);
}

// Turns along the line from home to the perch, not from the present position, so the bird faces
// the same way at take-off and once perched. A perch practically on top of home gives no
// direction, and the old one stays.
void Sparrow::FacePerch() {
    const OrnVector3 d = perch - home;
    if (d.MagnitudeSquared() > 1e-6f) FaceUpright(&localToWorld, d);
}

// Also reached after a landing or a hop, so the height is taken from the floor again and the
// matrix rebuilt upright around the current heading.
void Sparrow::IdleGround_Enter() {
    OrnVector3 p = GetPosition();
    p.y = field->GetFloor(p, nullptr, nullptr, nullptr);
    SetPosition(p);
    FaceUpright(&localToWorld, NyxMath_GetDirection(&localToWorld));
    SetRandomIdleAnim(false);
    timer = gb.levelTime + OrnRand_Float(3.0f, 6.0f);
}

void Sparrow::IdleGround_Update() {
    const float clock = gb.levelTime;
    if (clock > timer) {
        if (OrnRand_Int(0, 2) == 0) {
            fsm.SetState(this, kSparrowGroundJump);
        } else {
            SetRandomIdleAnim(true);
            timer = clock + OrnRand_Float(3.0f, 6.0f);
        }
    }
    // Tested last, so a hero within 180 units overrides a hop chosen just above.
    if (Critter_HeroWithin(GetPosition(), kTakeOffSquared)) TakeOff();
}

// The target lies the tuned distance ahead plus a random sideways swerve of up to turnAmount
// either way, then is clipped to the field. The bird faces it before the floor height goes into
// target.y, so a rise or drop of the floor plays no part in the heading.
void Sparrow::GroundJump_Enter() {
    const CritterFieldSparrowDescriptor* d = GetDescriptor();
    const OrnVector3 p = GetPosition();
    const float swerve = OrnRand_Float(-d->jumping.turnAmount, d->jumping.turnAmount);
    OrnVector3 target = p + NyxMath_GetDirection(&localToWorld) * d->jumping.distance +
                        localToWorld.GetXAxis() * swerve;
    target = field->ClipPosToField(target, nullptr);
    FaceUpright(&localToWorld, target - p);
    target.y = field->GetFloor(target, nullptr, nullptr, nullptr);
    jumping.Set(p, target);
    // Set as the hop starts: from here on, the bird's flights return to the landing spot.
    home = target;
    anim.SetAnimIfAny(d->groundJump);
}

// The hero is not looked at during a hop; a bird he startles finishes it and takes off from
// IdleGround_Update.
void Sparrow::GroundJump_Update() {
    const CritterFieldSparrowDescriptor* d = GetDescriptor();
    if (jumping.Update(localToWorld, d->jumping.height, d->jumping.time))
        fsm.SetState(this, kSparrowIdleGround);
}

void Sparrow::FlyingToPerch_Enter() {
    anim.SetAnimIfAny(GetDescriptor()->fly);
    FacePerch();
    travelStart = GetPosition();
    travelTime = 0.0f;
}

void Sparrow::FlyingToPerch_Update() {
    if (Travel(travelStart, perch, kClimbSpeed) == 1.0f) fsm.SetState(this, kSparrowIdlePerch);
}

void Sparrow::IdlePerch_Enter() {
    FacePerch();
    SetRandomIdleAnim(false);
    timer = gb.levelTime + OrnRand_Float(3.0f, 6.0f);
}

// The distance is measured from home, not from the perch. Leaving at 180 units but returning only
// beyond 600 keeps a hero standing in between from sending the bird up and down repeatedly. The
// timer is not renewed, so once it has run out the bird leaves as soon as he is far enough.
void Sparrow::IdlePerch_Update() {
    if (!Critter_HeroWithin(home, kStayUpSquared) && gb.levelTime > timer)
        fsm.SetState(this, kSparrowFlyingToGround);
}

// Flies straight to a random point near the top of the field first; only on arrival does FlyingSky
// hand the steering to movement.
void Sparrow::FlyingToSky_Enter() {
    anim.SetAnimIfAny(GetDescriptor()->fly);
    travelStart = GetPosition();
    skyPoint = field->GeneratePointInField(0.25f, 0.5f);
    travelTime = 0.0f;
}

void Sparrow::FlyingToSky_Update() {
    if (Travel(travelStart, skyPoint, kClimbSpeed) == 1.0f) fsm.SetState(this, kSparrowFlyingSky);
}

void Sparrow::FlyingSky_Enter() {
    anim.SetAnimIfAny(GetDescriptor()->fly);
    movement.SetNextPoint(field->GeneratePointInField(0.25f, 0.5f), nullptr);
    timer = gb.levelTime + OrnRand_Float(3.0f, 6.0f);
}

// Unlike on the perch, the hero's distance is checked only when a leg of 3 to 6 seconds ends; if
// he is still near, another leg begins.
void Sparrow::FlyingSky_Update() {
    const float clock = gb.levelTime;
    movement.Update(&localToWorld, 1.0f);
    if (clock <= timer) return;
    if (!Critter_HeroWithin(home, kStayUpSquared)) {
        fsm.SetState(this, kSparrowFlyingToGround);
    } else {
        movement.SetNextPoint(field->GeneratePointInField(0.25f, 0.5f), nullptr);
        timer = clock + OrnRand_Float(3.0f, 6.0f);
    }
}

void Sparrow::FlyingToGround_Enter() {
    anim.SetAnimIfAny(GetDescriptor()->fly);
    travelTime = 0.0f;
    travelStart = GetPosition();
}

void Sparrow::FlyingToGround_Update() {
    // A new take-off during the descent starts from wherever the bird is, since the next state's
    // _Enter takes the current position as travelStart.
    if (Travel(travelStart, home, kDescentSpeed) == 1.0f) fsm.SetState(this, kSparrowFlyingLand);
    // A hero back within reach of home sends it up again, even from the landing just decided.
    if (Critter_HeroWithin(home, kTakeOffSquared)) TakeOff();
}

void Sparrow::FlyingLand_Enter() {
    anim.SetAnimIfAny(GetDescriptor()->land);
}

// Moves on at its first update; IdleGround_Enter then sets the bird on the floor.
void Sparrow::FlyingLand_Update() {
    fsm.SetState(this, kSparrowIdleGround);
}
