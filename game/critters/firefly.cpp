/*
 * Runs a firefly as a three-state machine on top of the shared steering. Update does the base
 * particle's work and then the current state's: flying picks a new random target whenever the
 * timer runs out, the hit state steers below the floor, and hiding waits for the hero to leave.
 * The enter methods set the targets that the update methods then steer to.
 */
#include "game/critters/firefly.h"

#include <cmath>

#include "engine/core/math/random.h"
#include "game/framework/gameglobals.h"

namespace {
const char* const kStateNames[kFireflyStateCount] = {"Flying", "WeaponHit", "Hide"};
} // namespace

const char* const Firefly::kTraceName = "Firefly";
// Indexed by FireflyState, as is kStateNames, so a new state needs its entry at the same place in
// both tables.
const ImmediateFSM<Firefly>::State Firefly::kStates[kFireflyStateCount] = {
    {&Firefly::Flying_Enter, nullptr, &Firefly::Flying_Update, nullptr},
    {&Firefly::WeaponHit_Enter, nullptr, &Firefly::WeaponHit_Update, nullptr},
    {&Firefly::Hide_Enter, nullptr, &Firefly::Hide_Update, nullptr},
};

void Firefly::Init(CritterField* f) {
    CritterParticle::Init(f);
    movement.Init(f->GetDescriptor()->GetMovementDescriptor());
    timer = 0.0f;
    fsm.Init(kStates, kFireflyFlying, this);
}

void Firefly::Update() {
    CritterParticle::Update();
    fsm.Update(this);
}

const char* Firefly::GetStateName() const {
    const int s = fsm.GetState();
    return s >= 0 && s < kFireflyStateCount ? kStateNames[s] : "none";
}

int Firefly::GetAnimationFrame() const {
    const CritterFieldDescriptor* d = field->GetDescriptor();
    const int count = d->GetMaterialFrameCount();
    if (count <= 0) return 1;
    // Truncated towards zero, then the remainder with the sign of the frame number, as the
    // integer operators give them; in doubles, so that no clock or rate overflows an int.
    const double frames = std::trunc(double(gb.levelTime - animationStart) * d->GetMaterialFPS());
    // With 8 frames at 10 per second, 1.25 s gives 12 whole frames, remainder 4, so frame 5.
    const double m = std::isfinite(frames) ? std::fmod(frames, double(count)) : 0.0;
    return int(m) + 1;
}

// Also the way back from hiding: the firefly reappears at a new random point, not where it sank.
void Firefly::Flying_Enter() {
    SetPosition(field->GeneratePointInField());
    movement.SetNextPoint(field->GeneratePointInField(), nullptr);
    timer = gb.levelTime + OrnRand_Float(1.0f, 3.0f);
    SetVisible(true);
}

void Firefly::Flying_Update() {
    movement.Update(&localToWorld, 1.0f);
    if (gb.levelTime > timer) {
        movement.SetNextPoint(field->GeneratePointInField(), nullptr);
        timer = gb.levelTime + OrnRand_Float(1.0f, 3.0f);
    }
}

void Firefly::WeaponHit_Enter() {
    OrnVector3 p = GetPosition();
    p.y = field->GetFloor(p, nullptr, nullptr, nullptr) - 10.0f;
    movement.SetNextPoint(p, nullptr);
}

void Firefly::WeaponHit_Update() {
    movement.Update(&localToWorld, 3.0f);
    const OrnVector4& t = movement.GetNextPoint();
    // Closer than 10 units to a target 10 below the floor, so it is under that floor's height
    // before it vanishes.
    if ((OrnVector3(t.x, t.y, t.z) - GetPosition()).MagnitudeSquared() < 100.0f)
        fsm.SetState(this, kFireflyHide);
}

void Firefly::Hide_Enter() {
    SetVisible(false);
}

void Firefly::Hide_Update() {
    // Without a hero nobody is near: it comes back.
    if (!Critter_HeroWithin(GetPosition(), kHeroGoneSquared)) fsm.SetState(this, kFireflyFlying);
}
