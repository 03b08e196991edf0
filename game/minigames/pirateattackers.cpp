// The pirate shooting's attackers: the pirates that charge along their paths and the parrots
// that swoop at the hero, plain records with their own script players, updated and drawn by the
// minigame. A missing script or clip ends the wait for that clip at once.
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/pirateshooting.h"

namespace {

// Two pools of attackers run here as small state machines. Each record has its own script player
// and borrows that player's model. A spawn call takes it out of the hidden state, Update moves it
// on by time and by the end of the clip last asked for, and a hit reported from outside calls Die.
// Both Updates work out a placement, copy it to the model and then animate it. Init must come
// first, and Update and Draw do nothing until the active flag, which Restart clears, is set from
// outside.
const char* const kPirateScript = "a_Pirate01";
const char* const kParrotScript = "a_Parrot";
const float kBlend = 0.25f;
const float kChargeRate = 0.2f; // of the path a second
const float kFadeRate = 1.0f;
const float kParrotHeight = 1500.0f;
const float kParrotRise = 500.0f;
const float kParrotSpeed = 100.0f;
const float kParrotClimb = 0.25f;
const float kParrotAbove = 50.0f;
const float kCaptureRange2 = 90000.0f;

OrnAnim* Clip(OrnAnimScript* s, const char* name) {
    return s ? s->GetAnim(name) : nullptr;
}

void Play(OrnAnimScript* s, OrnAnim* anim) {
    if (s && anim) s->SetAnim(anim, 1.0f, kBlend, 0);
}

// The clip asked for last is done: missing, without a player, or at its end (or looped).
bool ClipOver(const OrnAnimScript* s, const OrnAnim* asked, u32 states) {
    // The state bits describe the player's current clip, so they are read only when that clip is
    // the one asked for. If another clip has taken its place the wait counts as over, which keeps
    // a state from hanging on a clip that is not playing.
    if (!s || !asked || s->current.anim != asked) return true;
    return (s->current.state & states) != 0;
}

void Place(Model* model, const Matrix& m) {
    if (!model) return;
    model->placement = m;
    // The placement is written straight into the field, so the model has to be told that its world
    // matrix is out of date.
    model->SetLocalToWorldDirty();
}

void DrawFaded(Model* model, float fade) {
    if (!model) return;
    model->colour.w = fade;
    model->Draw(nullptr);
}

// Without a hero the parrots steer by the world's origin.
OrnVector3 HeroPosition() {
    Character* hero = gb.HeroCharacter();
    return hero ? hero->movement.pos : OrnVector3(0.0f, 0.0f, 0.0f);
}

} // namespace

// ---- pirates ----

void MGPirate::Init(OrnProp* newOwner, int newIndex) {
    owner = newOwner;
    index = newIndex;
    animScript = OrnAnimScript::Create(kPirateScript);
    // The model is borrowed from the script player, which is why Deinit destroys the player and
    // merely drops this pointer.
    model = animScript ? animScript->model : nullptr;
    idle = Clip(animScript, "Idle01");
    chargeLoop = Clip(animScript, "ChargeLoop01");
    chargeEntry = Clip(animScript, "ChargeEntry01");
    death = Clip(animScript, "DeathEntry01");
    strike = Clip(animScript, "Melee02");
    path = nullptr;
    pathIndex = 0;
    placement = Matrix::identity;
    asked = nullptr;
    fade = 1.0f;
    // Restart plays the idle clip, so it has to come after the player and the clips are in place.
    Restart();
}

void MGPirate::Deinit() {
    if (animScript) animScript->Destroy();
    animScript = nullptr;
    model = nullptr;
}

void MGPirate::SetAnim(OrnAnim* anim) {
    asked = anim;
    Play(animScript, anim);
}

bool MGPirate::AnimEnded() const {
    return ClipOver(animScript, asked, kAnimStateEnded);
}

// The fade, the path and the last placement are left alone; the fade goes back to 1 in the first
// Update after a spawn.
void MGPirate::Restart() {
    t = 0.0f;
    state = kPirateHidden;
    active = false;
    SetAnim(idle);
}

// Only a hidden pirate can be taken. False tells the launcher that this one is in use and that it
// should try another; the clip and the path position are set by the next Update.
bool MGPirate::Spawn() {
    if (state != kPirateHidden) return false;
    state = kPirateSpawned;
    const OrnVector3 at = Position();
    NyxSound_Play3d(kSoundPirateSpawn, &at, 0, -1, 0.0f, 0.0f);
    return true;
}

// The state is not checked here, so the caller must skip a pirate already dying, or the death clip
// and its sound would start again.
void MGPirate::Die() {
    SetAnim(death);
    state = kPirateDying;
    const OrnVector3 at = Position();
    NyxSound_Play3d(kSoundPirateDeath, &at, 0, -1, 0.0f, 0.0f);
}

void MGPirate::Update() {
    if (!active || !path) return;
    const float dt = gUpdateTimeDelta;
    switch (state) {
    case kPirateSpawned:
        SetAnim(chargeEntry);
        t = 0.0f;
        fade = 1.0f;
        state = kPirateEmerging;
        break;
    case kPirateEmerging:
        if (AnimEnded()) {
            SetAnim(chargeLoop);
            state = kPirateCharging;
        }
        break;
    case kPirateCharging:
        // At 0.2 of the path a second, the charge from 0 to 1 takes five seconds whatever the
        // path's length.
        t += kChargeRate * dt;
        if (t >= 1.0f) {
            // The clamp to exactly 1 matters: the minigame's losing test compares t with 1.0f for
            // equality.
            t = 1.0f;
            SetAnim(strike);
            state = kPirateStriking;
        }
        break;
    case kPirateStriking:
        if (AnimEnded()) {
            SetAnim(idle);
            state = kPirateArrived;
        }
        break;
    case kPirateDying:
        // The body stays where it was hit until the death clip is over, then fades out in one
        // second. Going back to hidden makes the pirate available to Spawn again.
        if (!AnimEnded()) break;
        fade -= kFadeRate * dt;
        if (fade <= 0.0f) {
            fade = 0.0f;
            t = 0.0f;
            state = kPirateHidden;
        }
        break;
    default:
        break;
    }
    // The placement is rebuilt from the path in every state, with t standing still outside the
    // charge. Only the yaw of the path's direction is used, so the pirate stays upright on a
    // slope.
    float inverse = 1.0f;
    OrnVector3 along = path->GetMeasure(t, &NyxSpline_VelocityMixer, &inverse);
    along = along * inverse;
    const OrnVector3 at = path->GetMeasure(t, &NyxSpline_PositionMixer, &inverse);
    placement = Matrix::identity;
    placement.SetRotationYaw(NyxMath_GetYaw(along));
    placement.SetTranslation(at);
    Place(model, placement);
    if (animScript && model) animScript->Animate(model->animation, -1);
}

void MGPirate::Draw() {
    if (!active || state == kPirateHidden) return;
    DrawFaded(model, fade);
}

// ---- parrots ----

void MGParrot::Init() {
    animScript = OrnAnimScript::Create(kParrotScript);
    model = animScript ? animScript->model : nullptr;
    soar = Clip(animScript, "Soar01");
    fly = Clip(animScript, "Fly01");
    capture = Clip(animScript, "Captured01");
    death = Clip(animScript, "DeathEntry01");
    flightSound.Init(0.5f);
    placement = Matrix::identity;
    asked = nullptr;
    fade = 1.0f;
    Restart();
}

void MGParrot::Deinit() {
    flightSound.StopVoice();
    if (animScript) animScript->Destroy();
    animScript = nullptr;
    model = nullptr;
}

void MGParrot::SetAnim(OrnAnim* anim) {
    asked = anim;
    Play(animScript, anim);
}

// A clip that has looped counts as done too, so a wait on a looping clip ends after one pass.
bool MGParrot::AnimDone() const {
    return ClipOver(animScript, asked, kAnimStateEnded | kAnimStateWrapped);
}

void MGParrot::Restart() {
    state = kParrotHidden;
    active = false;
    SetAnim(soar);
    // Update returns early once active is false and could no longer end the flight sound, so it is
    // stopped here.
    flightSound.StopVoice();
}

// The direction is expected level and pointing from the hero to the start, since it becomes the Z
// axis and Fly moves along minus Z. The parrot starts 1500 above the given position.
bool MGParrot::Spawn(OrnVector3& position, OrnVector3& direction) {
    if (state != kParrotHidden) return false;
    const OrnVector3 up(0.0f, 1.0f, 0.0f);
    placement = Matrix::identity;
    placement.SetZAxis(direction);
    placement.SetYAxis(up);
    // Y x Z as the textbook has it (the engine's Cross is its negation).
    placement.SetXAxis(Cross(up, direction) * -1.0f);
    placement.SetTranslation(position + OrnVector3(0.0f, kParrotHeight, 0.0f));
    Place(model, placement);
    state = kParrotSpawned;
    return true;
}

void MGParrot::Die() {
    SetAnim(death);
    state = kParrotDying;
    const OrnVector3 at = Position();
    NyxSound_Play3d(kSoundParrotDeath, &at, 0, -1, 0.0f, 0.0f);
}

void MGParrot::Fly(float dt) {
    const OrnVector3 hero = HeroPosition();
    OrnVector3 at = Position();
    // The height aimed for is the hero's, or 50 above whatever the ray towards him hits if that is
    // higher. A hit at height 200 with the hero at 0 gives a goal of 250.
    float goal = hero.y;
    OrnCollisionResult hit{};
    if (OrnCollision_RayCollide(at, hero, &hit, ORN_COLLISION_ALL, 0) &&
        hit.point.y + kParrotAbove > goal)
        goal = hit.point.y + kParrotAbove;
    // A quarter of the remaining gap is closed each second, towards 50 above the goal. From 1500
    // with a goal of 0 the parrot sinks at 0.25 * 1450 = 362.5 a second, more slowly as it nears.
    at.y += dt * kParrotClimb * (goal + kParrotAbove - at.y);
    // The heading was fixed at the spawn; the parrot does not turn after a hero who moves aside.
    at = at + placement.GetZAxis() * (-kParrotSpeed * dt);
    placement.SetTranslation(at);
    const OrnVector3 d = hero - at;
    // The limit is a squared distance, 300 * 300, measured in three dimensions, so the parrot must
    // have come down as well as near.
    if (Dot(d, d) < kCaptureRange2) {
        SetAnim(capture);
        state = kParrotCapturing;
    }
}

void MGParrot::Update() {
    if (!active) return;
    const float dt = gUpdateTimeDelta;
    switch (state) {
    case kParrotSpawned:
        SetAnim(soar);
        fade = 1.0f;
        state = kParrotSoaring;
        break;
    case kParrotSoaring:
        if (AnimDone()) {
            SetAnim(fly);
            state = kParrotFlying;
        }
        break;
    case kParrotFlying:
        Fly(dt);
        break;
    case kParrotCapturing:
        if (AnimDone()) {
            SetAnim(soar);
            state = kParrotCaptured;
        }
        break;
    case kParrotDying: {
        fade -= kFadeRate * dt;
        // The clamp gives the exact 0 that the test below needs. The parrot rises while it fades,
        // and is hidden only when both the fade and the death clip are over.
        if (fade < 0.0f) fade = 0.0f;
        OrnVector3 at = Position();
        at.y += kParrotRise * dt;
        placement.SetTranslation(at);
        if (fade == 0.0f && AnimDone()) state = kParrotHidden;
        break;
    }
    default:
        break;
    }
    Place(model, placement);
    if (animScript && model) animScript->Animate(model->animation, -1);
    OrnVector3 at = Position();
    // The sound is updated in every state but switched on only while flying, so a hit or a capture
    // turns it off in the same frame.
    flightSound.Update(kSoundParrotFlight, true, state == kParrotFlying, nullptr, &at, 0, -1);
}

void MGParrot::Draw() {
    if (!active || state == kParrotHidden) return;
    DrawFaded(model, fade);
}
