/*
 * Turns a level instance's lines into a stream, timed bursts or an orbiting exhaust. LoadLine
 * picks the mode, LoadDone makes a system of the emitter's own where asked, and Resolve looks up a
 * shared one by name, so both must run before Update has anything to feed. Outside orbit mode
 * Update pays particles out of one clock through EmitOne or Step, and does nothing while the
 * system pointer is null.
 */
#include "game/demo/demoemitter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/particles.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "game/framework/gameglobals.h"

namespace {
// Where the exhaust leaves the orbiting body, and how fast it streams back.
const OrnVector3 kTail(0.0f, 0.0f, -25.0f);
const float kExhaustSpeed = 80.0f;
const float kTwoPi = 6.2831853f;

// Equal bounds return at once without a draw, so a fixed component does not advance the shared
// viewSeed sequence.
float Between(float lo, float hi) {
    return lo == hi ? lo : OrnRand_Float(&viewSeed, lo, hi);
}
} // namespace

void DemoEmitter::Init() {
    OrnProp::Init();
    systemName[0] = '\0';
    owned = false;
    mode = kModeEmit;
    rate = 0.0f;
    velocityMin = velocityMax = OrnVector3(0, 0, 0);
    sizeScale = alphaScale = 1.0f;
    colour = OrnVector4(1, 1, 1, 1);
    stepThrown = false;
    stepCount = 0;
    stepStrength = 1.0f;
    stepSeconds = 1.0f;
    orbitRadius = orbitTurns = 0.0f;
    screenPos = position = OrnVector3(0, 0, 0);
    own.SetIdentity();
    clock = angle = 0.0f;
    system = nullptr;
    exhaust = nullptr;
}

bool DemoEmitter::LoadLine(OrnIniLine* line) {
    if (line->IsField("system")) {
        const char* name = line->GetString(0);
        // Names longer than 47 characters are cut to fit. A missing name becomes an empty one, for
        // which Resolve does no lookup.
        snprintf(systemName, sizeof(systemName), "%s", name ? name : "");
    } else if (line->IsField("owned")) {
        // The line's presence is enough; its value is not read.
        owned = true;
    } else if (line->IsField("rate")) {
        rate = line->GetFloat(0);
    } else if (line->IsField("velocity")) {
        velocityMin = OrnVector3(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2));
        velocityMax = OrnVector3(line->GetFloat(3), line->GetFloat(4), line->GetFloat(5));
    } else if (line->IsField("scale")) {
        sizeScale = line->GetFloat(0);
        alphaScale = line->GetFloat(1);
    } else if (line->IsField("colour")) {
        colour =
            OrnVector4(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2), line->GetFloat(3));
    } else if (line->IsField("step")) {
        const char* kind = line->GetString(0);
        // The step, orbit and screen lines each set the mode, so the last one read wins.
        mode = kModeStep;
        // Any kind but "thrown", a missing one included, gives the spread burst.
        stepThrown = kind && Str_CompareIgnoreCase(kind, "thrown") == 0;
        stepCount = line->GetInt(1);
        stepStrength = line->GetFloat(2);
        stepSeconds = line->GetFloat(3);
    } else if (line->IsField("orbit")) {
        mode = kModeOrbit;
        orbitRadius = line->GetFloat(0);
        orbitTurns = line->GetFloat(1);
    } else if (line->IsField("screen")) {
        mode = kModeScreen;
        screenPos = OrnVector3(line->GetFloat(0), line->GetFloat(1), 0.0f);
    } else {
        return OrnProp::LoadLine(line);
    }
    return true;
}

void DemoEmitter::LoadDone() {
    OrnProp::LoadDone();
    // Orbit mode keeps this as the fixed centre of its circle while it moves the matrix.
    position = loadInfo.pos;
    own = loadInfo.matrix;
    matrix = &own;
    OrnSceneManager* scene = gb.sceneManager;
    if (mode == kModeOrbit) {
        exhaust = GameParticles_CreateOwned<RocketParticleSystemRelative>(
            scene, "RocketParticleSystemRelative");
        // The exhaust is handed the address of the matrix that Update rewrites, not a snapshot of
        // it.
        if (exhaust) exhaust->Init(&own);
    } else if (owned) {
        OrnProp* made = GameParticles_CreateProp(scene, systemName);
        // This cast asks for a narrower class than Resolve does. A failed creation or another
        // class leaves the pointer null and the emitter idle.
        system = dynamic_cast<OrnParticleSystem*>(made);
    }
}

void DemoEmitter::Resolve() {
    OrnProp::Resolve();
    // An owned system was already set in LoadDone and a lookup here would overwrite it; orbit mode
    // uses its exhaust instead.
    if (owned || mode == kModeOrbit || !gb.sceneManager || !systemName[0]) return;
    system = dynamic_cast<OrnBaseParticleSystem*>(gb.sceneManager->FindProp(systemName));
    if (!system) OSReport("DemoEmitter: no particle system \"%s\"\n", systemName);
}

void DemoEmitter::EmitOne(const OrnVector3& at) {
    OrnParticle* p = system->CreateParticle();
    if (!p) return;
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    p->colour = colour;
    p->angle = Between(-3.14159f, 3.14159f);
    // The sine and cosine are stored beside the angle and have to be set with it.
    p->sinAngle = sinf(p->angle);
    p->cosAngle = cosf(p->angle);
    // The cast tests that the particles belong to the class whose Data is about to be written; for
    // other systems the velocity and scales are left alone.
    if (auto* s = dynamic_cast<OrnParticleSystem*>(system)) {
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->velocity =
            OrnVector3(Between(velocityMin.x, velocityMax.x), Between(velocityMin.y, velocityMax.y),
                       Between(velocityMin.z, velocityMax.z));
        d->sizeScale = sizeScale;
        d->alphaScale = alphaScale;
        (void)s;
    }
}

// A foot system's burst, by the class the named system has.
void DemoEmitter::Step() {
    const OrnVector3& at = position;
    const OrnVector3& dir = velocityMax;
    // Reports whether the cast matched, so that the chain below stops at the first fitting class
    // and one call gives at most one burst.
    auto burst = [&](auto* foot) {
        if (!foot) return false;
        if (stepThrown)
            foot->EmitStep(stepCount, stepStrength, at, dir);
        else
            foot->EmitStep(stepCount, stepStrength, at);
        return true;
    };
    burst(dynamic_cast<FootDustParticleSystem*>(system)) ||
        burst(dynamic_cast<FootGrassParticleSystem*>(system)) ||
        burst(dynamic_cast<FootGravelParticleSystem*>(system)) ||
        burst(dynamic_cast<FootWaterParticleSystem*>(system)) ||
        burst(dynamic_cast<FootRippleParticleSystem*>(system));
}

void DemoEmitter::Update() {
    OrnProp::Update();
    float dt = gUpdateTimeDelta;
    if (mode == kModeOrbit) {
        if (!exhaust) return;
        // With half a turn a second and a frame of 1/60 s this adds about 0.052 radians, so a
        // circle takes 120 frames.
        angle += kTwoPi * orbitTurns * dt;
        if (angle > kTwoPi) angle -= kTwoPi;
        // Facing along the circle, its tail trailing.
        own.SetRotationYaw(angle + 1.5707963f);
        own.SetTranslation(position +
                           OrnVector3(orbitRadius * sinf(angle), 0.0f, orbitRadius * cosf(angle)));
        // This is a count per update, not per second: 60 updates a second give 120 particles.
        // Offset and velocity are in the body's own axes, backwards being -z.
        for (int i = 0; i < 2; i++)
            exhaust->Emit(kTail,
                          OrnVector3(Between(-8.0f, 8.0f), Between(-8.0f, 8.0f), -kExhaustSpeed),
                          colour, 0.0f);
        return;
    }
    if (!system) return;
    clock += dt;
    if (mode == kModeStep) {
        if (stepSeconds <= 0.0f || clock < stepSeconds) return;
        // Subtracting keeps the overshoot, so bursts do not drift: a clock of 1.01 with a period
        // of 1 leaves 0.01.
        clock -= stepSeconds;
        Step();
        return;
    }
    if (mode == kModeScreen) {
        if (clock < 1.0f) return;
        clock -= 1.0f;
        // The fraction is dropped: a rate of 2.5 gives two particles a burst.
        for (int i = 0; i < int(rate); i++)
            EmitOne(screenPos);
        return;
    }
    // Also keeps the division below from meeting a zero rate.
    if (rate <= 0.0f) return;
    const float interval = 1.0f / rate;
    // At a rate of 50 the interval is 0.02 s: a 0.033 s frame emits one and carries 0.013, and the
    // next emits two and carries 0.006. The time is spent even when no particle could be made, so
    // no backlog builds up.
    while (clock >= interval) {
        clock -= interval;
        EmitOne(position);
    }
}
