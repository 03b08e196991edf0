// The boulder game's boulder: ready at the head of its lane, rolled down its path when pushed,
// an impact where the path climbs out of a dip and at its end, a shatter there or on a hit,
// and a regrowth at the head of the lane.
#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/fx/shatter.h"
#include "engine/input/rumble.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/boulder.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"

namespace {

// Counted by regrowTimer. After a break the boulder stays away this long before it begins to fade
// in.
const float kRegrowWait = 2.0f;
// Share of the path per second, so a full roll takes 1 / 0.35, about 2.9 seconds, however long the
// path is.
const float kRollRate = 0.35f;
const float kFixedYaw = -0.7853982f;
const float kShatterSpin = 6.0f, kShatterSpeed = 180.0f;
const int kSoundImpact = 218;
const int kSoundBreak = 219;
const float kSoundRange = 10000.0f;
const int kDustPerFrame = 30;
const int kShatterSparks = 25;
const OrnVector4 kSparkColour(0.7f, 0.4f, 0.0f, 1.0f);

// Gives a random offset of up to r on each axis, from the given seed or, with a null seed, from
// the global stream. Separate statements keep the draws in the order x, y, z.
OrnVector3 Jitter(int* seed, float r) {
    const float x = seed ? OrnRand_Float(seed, -r, r) : OrnRand_Float(-r, r);
    const float y = seed ? OrnRand_Float(seed, -r, r) : OrnRand_Float(-r, r);
    const float z = seed ? OrnRand_Float(seed, -r, r) : OrnRand_Float(-r, r);
    return OrnVector3(x, y, z);
}

void Spark(const OrnVector3& at, const OrnVector3& vel) {
    SparkParticleSystem* sparks = gb.sparkParticleSystem;
    if (!sparks) return;
    const bool surface = false;
    sparks->Emit(at, vel, kSparkColour, 0.0f, surface);
}

// One fire particle: rotation, size and spin from the global stream.
void Fire(const OrnVector3& at, const OrnVector3& vel) {
    FireParticleSystem* fire = gb.fireParticleSystem;
    OrnParticle* p = fire ? fire->CreateParticle() : nullptr;
    if (!p) return;
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    p->angle = OrnRand_Float(-kPi, kPi);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    d->sizeScale = OrnRand_Float(2.5f, 3.5f);
    d->spin = OrnRand_Float(-4.0f * kPi, 4.0f * kPi);
    d->alphaScale = 1.0f;
    d->velocity = vel;
}

} // namespace

// Returns true when the message was a switch and has been dealt with; RollingBoulder::Message then
// does not hand it on to the base class.
bool Boulder_SwitchedByMessage(OrnProp* actor, const OrnMessage* message) {
    if (message->id == kMsgActivate) {
        actor->Enable();
        return true;
    }
    if (message->id == kMsgDeactivate) {
        actor->Disable();
        return true;
    }
    return false;
}

void RollingBoulder::Init() {
    NyxProp::Init();
    pos = spin = OrnVector3(0.0f, 0.0f, 0.0f);
    lastY = 0.0f;
    state = kBoulderRegrowing;
    progress = regrowTimer = 0.0f;
    alpha = scale = 1.0f;
    waypoints.Init();
    path = NyxUniformSpline{};
    // Tells Deinit whether the path was ever set up, so that a boulder that was never resolved
    // does not release one.
    pathMade = false;
    impactArmed = true;
    shatterModel = nullptr;
    shatter = nullptr;
}

bool RollingBoulder::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    // The first number decides whether this is a position line; y and z are read only once x has
    // been found.
    if (line->LoadFloat("pos", &pos.x, 0)) {
        line->LoadFloat("pos", &pos.y, 1);
        line->LoadFloat("pos", &pos.z, 2);
        return true;
    }
    return waypoints.LoadLine(line, OrnProp::loadInfo.pos, "Waypoints");
}

void RollingBoulder::LoadDone() {
    OrnProp::LoadDone();
    shatterModel = Model::Create("prop_Boulder_Shatter", nullptr);
    shatter = shatterModel ? NyxShatter_Add(shatterModel, 980.0f, 0.25f, 3.0f, 0.0f) : nullptr;
    if (!shatter)
        OSReport("Warning: RollingBoulder %d: no prop_Boulder_Shatter to break into; it breaks "
                 "without fragments\n",
                 id);
}

void RollingBoulder::Resolve() {
    NyxProp::Resolve();
    const int n = waypoints.count;
    // The path gets room for at least one node even without waypoints, and counts as made either
    // way, so Deinit releases it.
    path.Init(n > 0 ? n : 1, false);
    pathMade = true;
    for (int i = 0; i < n; i++)
        path.AddNode(*waypoints.Get(i));
    if (!HasPath())
        OSReport("Warning: RollingBoulder %d: no Waypoints to roll along; it never rolls\n", id);
}

void RollingBoulder::Deinit() {
    NyxProp::Deinit();
    if (pathMade) path.Deinit();
    pathMade = false;
    waypoints.Deinit();
    if (shatterModel) shatterModel->Destroy();
    shatterModel = nullptr;
    shatter = nullptr;
}

void RollingBoulder::Reset() {
    NyxProp::Reset();
    float inverse;
    // A boulder without a path keeps the position it was loaded with.
    pos = HasPath() ? path.GetMeasure(0.0f, &NyxSpline_PositionMixer, &inverse) : pos;
    // Matches the new position, so the jump back to the head of the lane is not taken for a climb
    // by Update.
    lastY = pos.y;
    state = kBoulderRegrowing;
    progress = 0.0f;
    spin = OrnVector3(0.0f, OrnRand_Float(0.0f, 2.0f * kPi), 0.0f);
    // Already beyond the two-second wait, and alpha is 1, so the first update makes the boulder
    // ready without any fade.
    regrowTimer = 4.0f;
    alpha = scale = 1.0f;
    impactArmed = true;
    if (shatter) shatter->Reset();
}

void RollingBoulder::Message(OrnMessage* message) {
    if (!Boulder_SwitchedByMessage(this, message)) NyxProp::Message(message);
}

void RollingBoulder::Explode() {
    if (!shatter || !shatterModel) return;
    if (matrix) {
        // The fragments take over the boulder's placement at this moment, so they fly off from
        // where it was last placed.
        shatterModel->placement = *matrix;
        shatterModel->SetLocalToWorldDirty();
    }
    shatter->Explode(nullptr, kShatterSpin, kShatterSpeed);
}

// Breaks the boulder on a hit. The test makes a second hit during the fade harmless, since it
// would otherwise set off the fragments and the sound again.
void RollingBoulder::Break() {
    if (state == kBoulderBroken) return;
    state = kBoulderBroken;
    Explode();
    ShatterParticles();
    NyxSound_Play3d(kSoundBreak, &pos, 0, -1, 0.0f, kSoundRange);
    OrnRumble_Play(InputDevices(0), 1.0f, 1.0f, 2.0f * gUpdateTimeDelta, 16, 6.0f);
}

void RollingBoulder::ShatterParticles() {
    for (int i = 0; i < kShatterSparks; i++) {
        const float vx = OrnRand_Float(&viewSeed, -1000.0f, 1000.0f);
        const float vy = OrnRand_Float(&viewSeed, 0.0f, 1000.0f);
        const float vz = OrnRand_Float(&viewSeed, -1000.0f, 1000.0f);
        // The result is dropped, but the draw still moves viewSeed on; without it the later sparks
        // would get other numbers.
        OrnRand_Float(&viewSeed, -kPi, kPi); // the spark's angle argument, which has no effect
        Spark(pos, OrnVector3(vx, vy, vz));
        const OrnVector3 at = pos + Jitter(nullptr, 100.0f);
        const float fx = OrnRand_Float(-300.0f, 300.0f);
        const float fy = OrnRand_Float(0.0f, 300.0f);
        const float fz = OrnRand_Float(-300.0f, 300.0f);
        Fire(at, OrnVector3(fx, fy, fz));
    }
}

void RollingBoulder::RollParticles() {
    if (OrnParticleSystem* dust = gb.footDustParticleSystem)
        for (int i = 0; i < kDustPerFrame; i++) {
            OrnParticle* p = dust->CreateParticle();
            // When the system has no particle left, the rest of this frame's dust is given up; the
            // fire particle below is still made.
            if (!p) break;
            const OrnVector3 at = pos + Jitter(&viewSeed, 100.0f);
            p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
            p->colour = OrnVector4(0.2f, 0.2f, 0.2f, p->colour.w);
            p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            d->spin = OrnRand_Float(&viewSeed, -0.628319f, 0.628319f);
            d->sizeScale = 1.4f;
            d->alphaScale = 0.1f;
            d->velocity = OrnVector3(0.0f, 0.0f, 0.0f);
        }
    const OrnVector3 at = pos + Jitter(&viewSeed, 50.0f);
    Fire(at, OrnVector3(0.0f, OrnRand_Float(0.0f, 100.0f), 0.0f));
}

// Shake, sound and rumble come once, on the first call after impactArmed was set. The spark at the
// end comes on each call, so a long climb keeps throwing sparks without repeating the blow.
void RollingBoulder::Impact() {
    if (impactArmed) {
        if (gb.camera) {
            ShakeCameraMessage shake;
            shake.Init(OrnVector3(20.0f, 50.0f, 20.0f), false);
            gb.camera->Message(&shake);
        }
        NyxSound_Play3d(kSoundImpact, &pos, 0, -1, 0.0f, kSoundRange);
        OrnRumble_Play(InputDevices(0), 1.0f, 1.0f, 3.0f * gUpdateTimeDelta, 16, 3.0f);
        impactArmed = false;
    }
    const float vx = OrnRand_Float(-500.0f, 500.0f);
    const float vy = OrnRand_Float(0.0f, 500.0f);
    const float vz = OrnRand_Float(-500.0f, 500.0f);
    OrnRand_Float(-kPi, kPi); // the spark's angle argument, which has no effect
    Spark(pos, OrnVector3(vx, vy, vz));
}

// The order of the turns matters, because rotations do not commute: the rolling spin goes in first
// and the fixed yaw of -45 degrees last.
void RollingBoulder::PlaceMatrix() {
    if (!matrix) return;
    matrix->SetIdentity();
    matrix->RotateYaw(matrix, spin.y);
    matrix->RotateRoll(matrix, spin.z);
    matrix->RotatePitch(matrix, spin.x);
    matrix->RotateYaw(matrix, kFixedYaw);
    matrix->SetTranslation(pos);
}

// Advances the state, places the boulder on its path and then looks for an impact. Rolling ends in
// broken, broken in regrowing and regrowing in ready; ready has no step of its own here and waits
// for a push to change the state.
void RollingBoulder::Update() {
    NyxProp::Update();
    const float dt = gUpdateTimeDelta;
    switch (state) {
    case kBoulderRegrowing:
        progress = 0.0f;
        regrowTimer += dt;
        if (regrowTimer >= kRegrowWait) {
            // Held at the limit so that each later update passes the test and goes on with the
            // fade.
            regrowTimer = kRegrowWait;
            if (scale < 1.0f) scale = scale + dt < 1.0f ? scale + dt : 1.0f;
            alpha += dt;
            // After a break alpha starts from 0 and scale from 0.01, both gaining one per second.
            // With the wait, the boulder is ready about three seconds after it vanished.
            if (alpha >= 1.0f) {
                alpha = scale = 1.0f;
                state = kBoulderReady;
            }
        }
        break;
    case kBoulderRolling:
        // A boulder without a path stays at the head of its lane.
        if (!HasPath()) {
            state = kBoulderReady;
            break;
        }
        spin.x += dt * OrnRand_Float(2.0f * kPi, 3.0f * kPi);
        spin.z += dt * OrnRand_Float(kPi / 8.0f, kPi / 4.0f);
        RollParticles();
        progress += kRollRate * dt;
        if (progress >= 1.0f) {
            // Set to exactly 1 so that the equality test further down recognises the end of the
            // path and calls Impact.
            progress = 1.0f;
            state = kBoulderBroken;
            alpha = 1.0f;
            Explode();
            ShatterParticles();
        }
        break;
    case kBoulderBroken:
        // Fades over one second from full alpha. Progress is left alone meanwhile, so pos stays
        // where the boulder broke.
        alpha -= dt;
        if (alpha <= 0.0f) {
            scale = 0.01f;
            alpha = 0.0f;
            regrowTimer = 0.0f;
            state = kBoulderRegrowing;
        }
        break;
    default:
        break;
    }
    if (HasPath()) {
        float inverse;
        pos = path.GetMeasure(progress, &NyxSpline_PositionMixer, &inverse);
    }
    PlaceMatrix();
    const bool moving = state == kBoulderRolling || state == kBoulderBroken;
    // Rising since the last update means that the boulder is climbing out of a dip. With heights
    // 50, 40, 45, 55 the blow falls at 45, and 55 adds only a spark; the next update without a
    // climb arms it again.
    if (moving && (pos.y > lastY || progress == 1.0f))
        Impact();
    else
        impactArmed = true;
    lastY = pos.y;
}

// Rebuilds the matrix for drawing with the current scale in it, replacing what PlaceMatrix left
// there.
void RollingBoulder::ScaleMe() {
    if (!matrix) return;
    matrix->SetIdentity();
    matrix->SetRotationToScale(scale);
    matrix->RotatePYR(matrix, spin);
    matrix->SetTranslation(pos);
    if (!model) return;
    model->SetLocalToWorldDirty();
    // The floor of 0.01 keeps the division from reaching zero and the inverse from exceeding 100.
    model->SetInverseScaleValue(0, 1.0f / (scale > 0.01f ? scale : 0.01f));
}

void RollingBoulder::Draw() {
    // While broken, the whole boulder is hidden, and the fragments stand in for it.
    if (state == kBoulderBroken || !model) return;
    ScaleMe();
    model->colour = OrnVector4(1.0f, 1.0f, 1.0f, alpha);
    model->Draw(nullptr);
}
