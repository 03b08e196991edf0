// The bird chase's birds and batteries.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "engine/scene/sceneservices.h"
#include "game/hud/radar.h"
#include "game/minigames/birdchase.h"

namespace {

// Flies each bird toward random aims on the rim and keeps the place and collected flag of each
// battery. Restart puts a bird in its fly state, where FlyUpdate steers, moves it, reports it to
// the radar and picks a new aim when the timer runs out. Collect switches it to idle, which ends
// steering, drawing and wing sound but leaves its position readable. The play area is borrowed
// through a pointer that Restart sets.
typedef void (Character::*BirdFn)();
template <typename T> BirdFn Slot(void (T::*fn)()) {
    return static_cast<BirdFn>(fn);
}

const int kSoundWings = 277;
const float kTinySq = 0.000001f;
const float kFlyDrag = 6.0f;
// Slow darts: a flight round the rim of the play area catches birds still near it.
const float kFlyMaxSpeed = 25.0f;
const float kBandSpring = 10.0f;
const float kRetargetMin = 0.5f;
const float kRetargetMax = 3.0f;

} // namespace

// Indexed by MGBC_BirdState, so idle must stay first and fly second.
const ImmediateFSM<Character>::State MGBC_Bird::birdStates[2] = {
    {Slot(&MGBC_Bird::IdleInit), nullptr, Slot(&MGBC_Bird::IdleUpdate), nullptr},
    {Slot(&MGBC_Bird::FlyInit), nullptr, Slot(&MGBC_Bird::FlyUpdate), nullptr},
};

// ---- the battery ----

void MGBC_Battery::Init() {
    NyxProp::Init();
    collected = false;
}

void MGBC_Battery::Update() {
    NyxProp::Update();
}

void MGBC_Battery::Draw() {
    if (!collected) NyxProp::Draw();
}

void MGBC_Battery::Restart(const OrnVector3& pos) {
    collected = false;
    // A battery with no matrix of its own borrows the member `place`, giving SetTranslation
    // something to write to. Later restarts find the pointer set and reuse it.
    if (!matrix) {
        place = Matrix::identity;
        matrix = &place;
    }
    matrix->SetTranslation(pos);
    if (model) model->SetLocalToWorldDirty();
}

// ---- the bird ----

void MGBC_Bird::Init() {
    Character::Init();
    wingSound.Init(0.5f);
    caught = false;
    animFly = nullptr;
    area = nullptr;
    retargetTimer = 0.0f;
    thrust = 0.0f;
}

void MGBC_Bird::LoadDone() {
    Character::LoadDone();
    fsm.Init(birdStates, kBirdIdle, this);
    // The birds fly on while the minigame runs.
    groupMask &= ~u32(kCharacterMiniGameRestBit);
    animFly = animScript.GetAnim("fly01");
    if (animFly) animScript.SetAnim(animFly, 1.0f, 0.0f, 0);
    movement.motionFlags |= kMotionSmoothYaw;
    movement.gravity = 0.0f;
    movement.drag = kFlyDrag;
    movement.maxSpeed = kFlyMaxSpeed;
    movement.mode = 1;
}

void MGBC_Bird::Deinit() {
    Character::Deinit();
    wingSound.StopVoice();
}

void MGBC_Bird::Update() {
    Character::Update();
    OrnVector3 at = GetPosition();
    wingSound.Update(kSoundWings, true, fsm.GetState() == kBirdFly, nullptr, &at, 0, -1);
}

void MGBC_Bird::Draw() {
    if (fsm.GetState() == kBirdIdle) return;
    // Drawn plainly and once more with the character's fade.
    if (model) OrnScene_ModelDraw(model, nullptr);
    Character::Draw();
}

void MGBC_Bird::Message(OrnMessage* msg) {
    OrnProp::Message(msg);
    wingSound.Message(msg);
}

// Leaves movement.pos alone, because the minigame still plays calls from caught birds.
void MGBC_Bird::Collect() {
    caught = true;
    fsm.SetState(this, kBirdIdle);
}

void MGBC_Bird::Restart(const BirdChasePlayArea* playArea, float birdThrust) {
    caught = false;
    area = playArea;
    // The position must be set before ChooseTarget, which takes the aim's height from it.
    if (area) movement.pos = area->RandomBirdPos(area->maxY);
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    if (matrix) matrix->SetTranslation(movement.pos);
    thrust = birdThrust;
    ChooseTarget();
    fsm.SetState(this, kBirdFly);
}

// Aiming at the bird's own height keeps the thrust level at first; FlyUpdate corrects the height.
// Without an area the aim is the bird itself, so it gets no thrust.
void MGBC_Bird::ChooseTarget() {
    const float height = movement.pos.y;
    target = area ? area->RandomBirdPos(height) : movement.pos;
    target.y = height;
    retargetTimer = OrnRand_Float(kRetargetMin, kRetargetMax);
}

void MGBC_Bird::FlyUpdate() {
    const float dt = gUpdateTimeDelta;
    const OrnVector3 d = target - movement.pos;
    const float d2 = d.MagnitudeSquared();
    // On top of the aim the length is near zero, so the direction becomes zero instead of a
    // division by it, and the yaw below keeps its last value.
    const OrnVector3 dir = d2 > kTinySq ? d * (1.0f / std::sqrt(d2)) : OrnVector3(0, 0, 0);
    movement.accel = dir * thrust;
    if (d2 > kTinySq) movement.targetYaw = NyxMath_GetYaw(dir);
    if (area) {
        const float y = movement.pos.y;
        // A spring pulls the bird back in proportion to how far it has left the band: 20 below
        // minY with a step of 0.02 s adds 0.02 * 10 * 20 = 4 to the upward speed. Inside the band
        // it adds nothing.
        if (y < area->minY)
            movement.vel.y += dt * kBandSpring * (area->minY - y);
        else if (y > area->maxY)
            movement.vel.y -= dt * kBandSpring * (y - area->maxY);
    }
    movement.Update();
    const OrnVector3 forward = matrix ? matrix->GetZAxis() * -1.0f : dir;
    FrontEnd_Radar_RegisterBirdPos(movement.pos, forward);
    retargetTimer -= dt;
    if (retargetTimer < 0.0f) ChooseTarget();
}
