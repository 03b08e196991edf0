/*
 * Makes a ground critter that rests, then hops away from the hero or on a whim. The end point in
 * jumping ties the two states together: Idle holds the critter on it, Jump_Init sets a new one,
 * and Jump_Update follows the arc there before returning to Idle. Update eases that point's height
 * towards the ground query's before the state runs, so both states work with the adjusted height.
 * The descriptor's LoadDone must have run first, since the choice of idle clip relies on its
 * clamped count.
 */
#include "game/critters/hopper.h"

#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"

namespace {
const char* const kStateNames[kHopperStateCount] = {"Idle", "Jump"};
} // namespace

void CritterFieldHopperDescriptor::Init() {
    CritterFieldDescriptor::Init();
    for (OrnAnim*& a : idle)
        a = nullptr;
    jump = nullptr;
    // Outside the accepted range, so a type that never gives the key is raised to 1 in LoadDone,
    // with a report.
    idleCount = 0;
    jumpDust = false;
    jumpDustScale = 0.0f;
    jumping.Init();
}

bool CritterFieldHopperDescriptor::LoadLine(OrnIniLine* line) {
    if (CritterFieldDescriptor::LoadLine(line)) return true;
    return line->LoadInt("idleCount", &idleCount) || LoadBoolKey(line, "bJumpDust", &jumpDust) ||
           line->LoadFloat("jumpDustScale", &jumpDustScale) ||
           jumping.LoadLine(line, CritterField_TypeName(this));
}

void CritterFieldHopperDescriptor::LoadDone() {
    CritterFieldDescriptor::LoadDone();
    const char* type = CritterField_TypeName(this);
    jumping.LoadDone(type);
    if (!std::isfinite(jumpDustScale)) jumpDustScale = 0.0f;
    // Three slots to fill and at least one to pick from.
    if (idleCount < 1 || idleCount > kIdleSlots) {
        const int clamped = idleCount < 1 ? 1 : kIdleSlots;
        OSReport("%s: idleCount %d is outside 1 to %d; it is %d\n", type, idleCount, kIdleSlots,
                 clamped);
        idleCount = clamped;
    }
    jump = FindEntry("jump");
    for (int i = 0; i < idleCount; i++) {
        char name[16];
        // Clip names count from 1: slot 0 looks up "idle01". Slots from idleCount on stay null.
        snprintf(name, sizeof(name), "idle%02d", i + 1);
        idle[i] = FindEntry(name);
    }
}

const char* const Hopper::kTraceName = "Hopper";
const ImmediateFSM<Hopper>::State Hopper::kStates[kHopperStateCount] = {
    {&Hopper::Idle_Init, nullptr, &Hopper::Idle_Update, nullptr},
    {&Hopper::Jump_Init, nullptr, &Hopper::Jump_Update, nullptr},
};

void Hopper::Init(CritterField* f) {
    CritterModel::Init(f);
    groundQuery.Init(f);
    jumping.Init();
    idleTimer = 0.0f;
    OrnVector3 p = f->GeneratePointInField();
    p.y = f->GetFloor(p, nullptr, nullptr, nullptr);
    SetPosition(p);
    // It rests on its jump's end, and the ground query starts at its spot.
    jumping.end = OrnVector4(p.x, p.y, p.z, 1.0f);
    // This first call links the record and fixes its height at the floor height just found, which
    // is why the position is set before it.
    groundQuery.SetQueryPoint(&GetPosition());
    fsm.Init(kStates, kHopperIdle, this);
}

void Hopper::Update() {
    CritterModel::Update();
    // Per update, not scaled by the frame time.
    jumping.end.y += 0.3f * (groundQuery.height - jumping.end.y);
    fsm.Update(this);
}

const char* Hopper::GetStateName() const {
    const int s = fsm.GetState();
    return s >= 0 && s < kHopperStateCount ? kStateNames[s] : "none";
}

void Hopper::SetRandomIdleAnim(bool queue) {
    const CritterFieldHopperDescriptor* d = GetDescriptor();
    OrnAnim* a = d->idle[OrnRand_Int(0, d->idleCount)];
    // Landing replaces the jump clip at once, while a new pick during the rest is queued behind
    // the clip now playing.
    if (queue)
        anim.QueueAnimIfAny(a);
    else
        anim.SetAnimIfAny(a);
}

void Hopper::Idle_Init() {
    SetRandomIdleAnim(false);
    idleTimer = gb.levelTime + OrnRand_Float(3.0f, 6.0f);
}

void Hopper::Idle_Update() {
    const OrnVector4& end = jumping.end;
    SetPosition(OrnVector3(end.x, end.y, end.z));
    if (Critter_HeroWithin(GetPosition(), kHeroNearSquared)) fsm.SetState(this, kHopperJump);
    // The timer is set afresh only on landing: once it has run out the same decision is taken
    // on every update until the hopper jumps.
    if (gb.levelTime > idleTimer) {
        if (OrnRand_Int(0, 2) == 0)
            fsm.SetState(this, kHopperJump);
        else
            SetRandomIdleAnim(true);
    }
}

void Hopper::Jump_Init() {
    const CritterFieldHopperDescriptor* d = GetDescriptor();
    const OrnVector3 p = GetPosition();
    OrnVector3 hero;
    const bool seen = Critter_HeroPosition(&hero);
    OrnVector3 dir;
    if (seen && (hero - p).MagnitudeSquared() < kHeroNearSquared) {
        dir = OrnVector3(p.x - hero.x, 0.0f, p.z - hero.z);
        const float l2 = dir.MagnitudeSquared();
        // A hero straight above or below gives no level direction; the hop is then the sideways
        // swerve alone.
        dir = l2 > 1e-6f ? dir * (1.0f / std::sqrt(l2)) : OrnVector3(0, 0, 0);
    } else {
        dir = NyxMath_GetDirection(&localToWorld);
    }
    const float swerve = OrnRand_Float(-d->jumping.turnAmount, d->jumping.turnAmount);
    // The sideways axis is read before the matrix is turned to face the target, so the swerve is
    // across the old heading. With a distance of 200 and a swerve of -30, the target lies 200
    // along dir and 30 against the X axis.
    OrnVector3 target = p + dir * d->jumping.distance + localToWorld.GetXAxis() * swerve;
    // Kept inside the field, sliding along its rim away from the hero; no floor is looked up.
    target = field->ClipPosToField(target, seen ? &hero : nullptr);
    NyxMath_BuildMatrixFromUp(&localToWorld, OrnVector3(0, 1, 0), target - p);
    jumping.Set(p, target);
    // The record is linked since Init, so this moves only its pointer and keeps its height. The
    // cast reads the first three floats of end as the point.
    groundQuery.SetQueryPoint(reinterpret_cast<OrnVector3*>(&jumping.end));
    anim.SetAnimIfAny(d->jump);
}

void Hopper::Jump_Update() {
    const CritterFieldHopperDescriptor* d = GetDescriptor();
    if (!jumping.Update(localToWorld, d->jumping.height, d->jumping.time)) return;
    // Reached once per hop, after the arc has placed the critter, so the dust appears where it
    // lands.
    if (d->jumpDust && gb.footDustParticleSystem)
        gb.footDustParticleSystem->EmitStep(1, d->jumpDustScale, GetPosition(),
                                            OrnVector3(0, 20, 0));
    fsm.SetState(this, kHopperIdle);
}
