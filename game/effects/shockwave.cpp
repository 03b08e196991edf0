/*
 * Runs a short burst with two states. Init leaves the prop idle, the activate message starts the
 * clock, and Update then counts timer down, widens radius, reshapes the matrix and throws bubbles
 * until the prop falls back to idle. Draw only shows what those steps left behind. Activating
 * again during a burst starts it over.
 */
#include "game/effects/shockwave.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "game/effects/bubbles.h"
#include "game/framework/gameglobals.h"

namespace {
const float kStartRadius = 100.0f;
const float kMaxRadius = 500.0f;
const float kGrowth = 100.0f; // per update
const float kSeconds = 0.25f;
const int kBubbles = 50;
const float kTiny = 0.000001f;

void ClearFourthColumn(Matrix* m) {
    m->m[0][3] = m->m[1][3] = m->m[2][3] = 0.0f;
    m->m[3][3] = 1.0f;
}
} // namespace

void ShockwaveProp::Init() {
    NyxProp::Init();
    radius = kStartRadius;
    timer = 0.0f;
    state = kIdle;
}

void ShockwaveProp::LoadDone() {
    OrnProp::LoadDone();
}

void ShockwaveProp::Resolve() {
    OrnProp::Resolve();
}

void ShockwaveProp::Deinit() {
    NyxProp::Deinit();
}

void ShockwaveProp::ShapeMatrix() {
    if (!matrix) return;
    matrix->SetRotationToNone();
    matrix->Scale(matrix, radius / kStartRadius);
    ClearFourthColumn(matrix);
}

// The enable query is answered here and goes no further; an activation is handled and still passed
// on to NyxProp.
void ShockwaveProp::Message(OrnMessage* message) {
    if (message->id == kMsgISEnable) {
        checked_cast<Message_ISEnable*>(message)->enabled = state == kRunning;
        return;
    }
    if (message->id == kMsgShockwaveActivate) {
        state = kRunning;
        timer = kSeconds;
        radius = kStartRadius;
        if (matrix) {
            matrix->SetRotationToNone();
            matrix->Scale(matrix, radius / kStartRadius);
        }
    }
    NyxProp::Message(message);
}

void ShockwaveProp::Update() {
    NyxProp::Update();
    if (state != kRunning) return;
    // The clamp below stops the timer at exactly 0, so this test holds one update after the time
    // ran out. With steps of 0.1 the timer goes 0.25, 0.15, 0.05, 0, and the fourth update turns
    // the prop idle.
    if (timer == 0.0f) {
        state = kIdle;
        return;
    }
    timer -= gUpdateTimeDelta;
    timer = timer < 0.0f ? 0.0f : (timer > kSeconds ? kSeconds : timer);
    // Growth is per update, not per second: 200, 300, 400, 500, and from then on the clamp holds
    // it.
    radius += kGrowth;
    radius = radius < kStartRadius ? kStartRadius : (radius > kMaxRadius ? kMaxRadius : radius);
    ShapeMatrix();
    // A level without the shared bubble system gets the ring alone.
    BubbleParticleSystem* bubbles = gb.bubbleParticleSystem;
    if (!bubbles) return;
    const OrnVector3 centre = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < kBubbles; i++) {
        OrnVector3 d;
        d.x = OrnRand_Float(&viewSeed, -radius, radius);
        d.y = OrnRand_Float(&viewSeed, -radius, radius);
        d.z = OrnRand_Float(&viewSeed, -radius, radius);
        const float sq = d.MagnitudeSquared();
        // Gives a pure direction, so that the bubble starts on the sphere. An offset too short to
        // normalise stays near the centre.
        if (sq > kTiny) d = d * (1.0f / sqrtf(sq));
        OrnVector3 vel;
        vel.x = OrnRand_Float(&viewSeed, -60.0f, 60.0f);
        vel.y = OrnRand_Float(&viewSeed, 0.0f, 40.0f);
        vel.z = OrnRand_Float(&viewSeed, -60.0f, 60.0f);
        const float phaseSpeed = OrnRand_Float(&viewSeed, -float(M_PI), float(M_PI));
        bubbles->Emit(centre + d * radius, vel, nullptr, phaseSpeed, 1.0f, 400.0f);
    }
}

void ShockwaveProp::Draw() {
    if (state == kIdle) return;
    // The fade darkens the three colour channels from 1 to 0 while alpha stays 1.
    const float k = timer / kSeconds;
    if (model) model->colour = OrnVector4(k, k, k, 1.0f);
    if (matrix) ClearFourthColumn(matrix);
    NyxProp::Draw();
}
