// The burning wreck of the rival rickshaw.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/rickshawrace.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"

namespace {

// Seconds of emission clock per particle. SpawnFire feeds that clock in passes rather than in real
// time: at 60 updates a second, level 0 adds 5/60 s every third frame, 2.5 particles a time or
// about 50 a second, while level 1 adds 1/60 s every fifth frame, about 6 a second.
const float kEmitInterval = 1.0f / 30.0f;
const float kFireRise = 200.0f;
const int kNearPasses = 5;
const float kFarSize = 2.0f;

} // namespace

// Sets the placement that stands when the level gives no pos, rot or scale line, so it has to run
// before the lines are read or it would wipe them.
void RickshawCrashed::Init() {
    NyxProp::Init();
    pos = rot = OrnVector3(0.0f, 0.0f, 0.0f);
    scale = OrnVector3(1.0f, 1.0f, 1.0f);
    frameCounter = 0;
    emitInterval = kEmitInterval;
    nextEmitTime = accumulatedTime = 0.0f;
    emitted = 0;
}

bool RickshawCrashed::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return line->LoadVector3("pos", &pos) || line->LoadVector3("rot", &rot) ||
           line->LoadVector3("scale", &scale);
}

void RickshawCrashed::LoadDone() {
    OrnProp::LoadDone();
    // The model takes one uniform scale: only scale.x is passed on.
    if (model) Tools_ModelSetPosRotScale(model, pos, rot, scale.x);
}

// Both clock values go back together. With accumulatedTime alone at zero, no flame would appear
// until it caught up with nextEmitTime.
void RickshawCrashed::Reset() {
    OrnProp::Reset();
    frameCounter = 0;
    emitInterval = kEmitInterval;
    nextEmitTime = accumulatedTime = 0.0f;
    emitted = 0;
}

void RickshawCrashed::Draw() {
    NyxProp::Draw();
}

void RickshawCrashed::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgActivate:
        Enable();
        break;
    case kMsgDeactivate:
        Disable();
        break;
    default:
        NyxProp::Message(msg);
        break;
    }
}

void RickshawCrashed::Update() {
    NyxProp::Update();
    SpawnFire();
}

// Every (2d + 3)th frame: near the camera (d 0) five passes of the emission clock, farther off
// one pass of flames twice the size.
void RickshawCrashed::SpawnFire() {
    emitted = 0;
    frameCounter++;
    const int d = lodLevel;
    if (frameCounter % (2 * d + 3) != 0) return;
    FireParticleSystem* fire = gb.fireParticleSystem;
    if (!fire) return;
    const int passes = d == 0 ? kNearPasses : 1;
    for (int pass = 0; pass < passes; pass++) {
        if (emitInterval >= 0.0f) accumulatedTime += gUpdateTimeDelta;
        while (emitInterval > 0.0f && accumulatedTime >= nextEmitTime) {
            // Moves on before the particle is requested, so a null from CreateParticle costs one
            // flame and the loop still ends. A zero interval would never end it, hence the test
            // above.
            nextEmitTime += emitInterval;
            OrnParticle* p = fire->CreateParticle();
            if (!p) continue;
            emitted++;
            p->position = OrnVector4(pos.x, pos.y + kFireRise, pos.z, 1.0f);
            // White, but with the w that CreateParticle left in place.
            p->colour = OrnVector4(1.0f, 1.0f, 1.0f, p->colour.w);
            p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
            // The sine and cosine are stored beside the angle and must be set again whenever it
            // changes.
            p->sinAngle = std::sin(p->angle);
            p->cosAngle = std::cos(p->angle);
            if (OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(p)) {
                // One draw a statement (several in one call's arguments come in the
                // compiler's order): the last component first, as the stored runs were made.
                const float vz = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
                const float vy = OrnRand_Float(&viewSeed, 20.0f, 100.0f);
                const float vx = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
                data->velocity = OrnVector3(vx, vy, vz);
                data->spin = OrnRand_Float(&viewSeed, -kPi / 5.0f, kPi / 5.0f);
                if (d != 0) data->sizeScale = kFarSize;
            }
        }
    }
}
