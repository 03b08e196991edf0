/*
 * Gives each particle system its look and motion, and checks once per type that there is a
 * material to draw with. Each Init passes its class's constants and its own envelope table to
 * InitSystem, which runs the engine's set-up and then writes the values into the system. The
 * tables are mutable globals, and systems of one class pass the same one. LoadDone lets the engine
 * finish loading, then inspects the type's descriptor, from which it may remove the material.
 */
#include "game/effects/gameparticles.h"

#include "console/os/os.h"
#include "engine/render/material.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"

using Envelope = OrnParticleSystem::Envelope;

// The envelope tables: t, opacity, size, and the two deltas the engine writes when a system
// is given the table. Each class keeps its own table, also where the values equal another's.
Envelope gCollectableEnvelope[3] = {
    {0, 0.8f, 2, 0, 0}, {0.5f, 0.6f, 1, 0, 0}, {1, 0.3f, 0.3f, 0, 0}};
// Fades in as well as out: opacity runs 0.1, 0.8, 0.1 and size 0.1, 1, 0.1, so a new particle does
// not pop up at full strength.
Envelope gCollectableEffectEnvelope[3] = {
    {0, 0.1f, 0.1f, 0, 0}, {0.5f, 0.8f, 1, 0, 0}, {1, 0.1f, 0.1f, 0, 0}};
Envelope gFireEnvelope[3] = {{0, 1, 2, 0, 0}, {0.5f, 0.8f, 1, 0, 0}, {1, 0.1f, 0.1f, 0, 0}};
Envelope gLightEnvelope[3] = {{0, 1, 2, 0, 0}, {0.5f, 0.8f, 1, 0, 0}, {1, 0.1f, 0.1f, 0, 0}};
Envelope gLight2DEnvelope[3] = {{0, 1, 2, 0, 0}, {0.5f, 0.8f, 1, 0, 0}, {1, 0.1f, 0.1f, 0, 0}};
Envelope gRuskoShieldEnvelope[3] = {{0, 1, 2, 0, 0}, {0.5f, 0.8f, 1, 0, 0}, {1, 0.1f, 0.1f, 0, 0}};
Envelope gFireBreathEnvelope[3] = {{0, 1, 1, 0, 0}, {0.6f, 0.8f, 2, 0, 0}, {1, 0.1f, 0.1f, 0, 0}};
// The times are fractions of the maximum age, not seconds. With the 0.2 s that
// RocketParticleSystem sets, the rows at 0.2 and 0.8 fall at 0.04 s and 0.16 s.
Envelope gRocketEnvelope[4] = {
    {0, 1, 1.2f, 0, 0}, {0.2f, 1, 2, 0, 0}, {0.8f, 0.8f, 0.6f, 0, 0}, {1, 0, 0.2f, 0, 0}};
// Spreads as it thins: size grows tenfold, from 1 to 10, while opacity drops to 0.
Envelope gRocketSmokeEnvelope[5] = {{0, 1, 1, 0, 0},
                                    {0.25f, 0.9f, 2, 0, 0},
                                    {0.5f, 0.5f, 4, 0, 0},
                                    {0.75f, 0.3f, 6, 0, 0},
                                    {1, 0, 10, 0, 0}};
// Has the times and opacities of the rocket smoke, but the size runs the other way, from 5 down to
// 0.
Envelope gSmokePuffEnvelope[5] = {{0, 1, 5, 0, 0},
                                  {0.25f, 0.9f, 5, 0, 0},
                                  {0.5f, 0.5f, 4, 0, 0},
                                  {0.75f, 0.3f, 2, 0, 0},
                                  {1, 0, 0, 0, 0}};
Envelope gWaterSprayEnvelope[3] = {
    {0, 0.1f, 2.5f, 0, 0}, {0.4f, 1, 1, 0, 0}, {1, 0.1f, 0.5f, 0, 0}};
Envelope gWaterSprayLongEnvelope[3] = {
    {0, 0.1f, 2.5f, 0, 0}, {0.4f, 1, 1, 0, 0}, {1, 0.1f, 0.5f, 0, 0}};
Envelope gWaterSplashEnvelope[3] = {{0, 1, 2.5f, 0, 0}, {0.5f, 0.75f, 1.5f, 0, 0}, {1, 0, 1, 0, 0}};
Envelope steamRuvEnvelope[5] = {{0, 0.6f, 0.1f, 0, 0},
                                {0.1f, 0.3f, 0.3f, 0, 0},
                                {0.3f, 0.2f, 0.7f, 0, 0},
                                {0.8f, 0.1f, 1, 0, 0},
                                {1, 0, 1, 0, 0}};
Envelope scienceSteamTrapPSEnvelope[5] = {{0, 0.6f, 0.1f, 0, 0},
                                          {0.1f, 0.3f, 0.3f, 0, 0},
                                          {0.3f, 0.2f, 0.7f, 0, 0},
                                          {0.8f, 0.1f, 1, 0, 0},
                                          {1, 0, 1, 0, 0}};
// No row is more opaque or larger than its counterpart in the table above, and the last size is 0
// instead of 1, so this steam shrinks away at the end.
Envelope scienceSteamTrapIdlePSEnvelope[5] = {{0, 0.5f, 0.1f, 0, 0},
                                              {0.1f, 0.3f, 0.25f, 0, 0},
                                              {0.3f, 0.1f, 0.5f, 0, 0},
                                              {0.8f, 0.1f, 0.7f, 0, 0},
                                              {1, 0, 0, 0, 0}};
Envelope msBraskSteamEnvelope[2] = {{0, 1, 0.5f, 0, 0}, {1, 0, 2, 0, 0}};
Envelope gFootDustEnvelope[2] = {{0, 1, 0.5f, 0, 0}, {1, 0, 2, 0, 0}};
Envelope lavaSpurtEnvelope[4] = {
    {0, 1, 0.1f, 0, 0}, {0.1f, 0.5f, 1, 0, 0}, {0.8f, 0.1f, 1, 0, 0}, {1, 0, 1, 0, 0}};
Envelope gGustEnvelope[2] = {{0, 1, 0.6f, 0, 0}, {1, 0, 4, 0, 0}};
Envelope gFootGrassEnvelope[2] = {{0, 1, 1, 0, 0}, {1, 0, 0.8f, 0, 0}};
Envelope gFootGravelEnvelope[2] = {{0, 1, 1, 0, 0}, {1, 0, 0.6f, 0, 0}};
Envelope gFootWaterEnvelope[2] = {{0, 1, 1, 0, 0}, {1, 0, 0.7f, 0, 0}};
// Opacity rises here, from 0.5 to 2, so the ripple disappears by its size reaching 0 and not by
// fading.
Envelope gFootRippleEnvelope[2] = {{0, 0.5f, 1, 0, 0}, {1, 2, 0, 0, 0}};

// The fire system of the boss keeps a table object of its own with the fire's values, so
// that no two classes write into one table.
Envelope gMsBraskFireEnvelope[3] = {{0, 1, 2, 0, 0}, {0.5f, 0.8f, 1, 0, 0}, {1, 0.1f, 0.1f, 0, 0}};

// Takes the row count from the array's type, so adding a row to a table needs no second edit. A
// plain pointer does not compile here, which rules out a wrong count.
template <int N> static constexpr int Rows(const Envelope (&)[N]) {
    return N;
}

// Must run from a class's Init, before the system emits. The table has to outlive the call's
// caller, which the file-scope tables do, and rows must be its true length.
void GameParticleSystem::InitSystem(float spriteScale, float accelY, float damping, Envelope* table,
                                    int rows, float maxAgeSeconds) {
    // Comes first so that the values below are written over what the engine's set-up leaves, not
    // the reverse.
    OrnParticleSystem::Init();
    halfWidth = spriteScale;
    halfHeight = spriteScale;
    gravity = OrnVector3(0.0f, accelY, 0.0f);
    // The exact float comparison works because callers pass the constant itself. Its value of -1
    // is a marker and must not reach drag; any other value, such as 0.98, is stored as it is.
    if (damping != kDefaultDamping) drag = damping;
    SetEnvelope(table, rows);
    SetMaxParticleAge(maxAgeSeconds);
}

// The engine's step runs first, and the check then works on the descriptor rather than on this
// prop, so what it changes there holds for the type.
void GameParticleSystem::LoadDone() {
    OrnParticleSystem::LoadDone();
    // Checked once per type, at its first prop (the count grows after LoadDone). A material
    // without a texture names nothing the data hold: it is dropped, so the particles are
    // drawn with no material, as for a type without one.
    OrnPropDescriptor* d = descriptor;
    // A nonzero count means that an earlier prop of the type has been through this check, so the
    // report is not repeated for each instance.
    if (!d || d->instanceCount != 0) return;
    // Stands in for a missing name, since a null pointer must not be printed with %s.
    const char* type = d->name ? d->name : "?";
    if (!d->material) {
        OSReport("%s: the type %s has no material; its particles are drawn without one\n",
                 GetName(), type);
    } else if (!d->material->texture && !d->material->aliasTexture) {
        // Reported before the material is destroyed, because the message reads its name. An alias
        // texture alone is enough to avoid this branch.
        OSReport("%s: the type %s names the unknown material %s; its particles are drawn "
                 "without one\n",
                 GetName(), type, d->material->name);
        // The pointer is cleared straight after the destruction, so nothing that reads the
        // descriptor later can reach the dropped material.
        d->material->Destroy();
        d->material = nullptr;
    }
}

// A null scene or type name gives null instead of a call, so callers can pass on what they have
// and test only the result.
OrnProp* GameParticles_CreateProp(OrnSceneManager* scene, const char* type) {
    return scene && type ? scene->CreateProp(type) : nullptr;
}

// ---- the classes: sprite scale, acceleration y, damping, envelope, maximum age ----
void CollectableParticleSystem::Init() {
    InitSystem(20.5f, 0, kDefaultDamping, gCollectableEnvelope, Rows(gCollectableEnvelope), 1.0f);
}
void CollectableEffectParticleSystem::Init() {
    InitSystem(20.0f, 0, kDefaultDamping, gCollectableEffectEnvelope,
               Rows(gCollectableEffectEnvelope), 1.0f);
}
void FireParticleSystem::Init() {
    InitSystem(10.5f, 0, kDefaultDamping, gFireEnvelope, Rows(gFireEnvelope), 1.0f);
}
void MsBraskFireParticleSystem::Init() {
    InitSystem(10.5f, 0, kDefaultDamping, gMsBraskFireEnvelope, Rows(gMsBraskFireEnvelope), 1.0f);
}
void FireBreathParticleSystem::Init() {
    InitSystem(10.5f, 0, kDefaultDamping, gFireBreathEnvelope, Rows(gFireBreathEnvelope), 1.0f);
}
// The 0.2 s life is the shortest set here, against 1.0 s for the rocket's smoke.
void RocketParticleSystem::Init() {
    InitSystem(4.0f, 0, kDefaultDamping, gRocketEnvelope, Rows(gRocketEnvelope), 0.2f);
}
void RocketSmokeParticleSystem::Init() {
    InitSystem(10.5f, 0, kDefaultDamping, gRocketSmokeEnvelope, Rows(gRocketSmokeEnvelope), 1.0f);
}
void SmokePuffParticleSystem::Init() {
    InitSystem(10.5f, 0, kDefaultDamping, gSmokePuffEnvelope, Rows(gSmokePuffEnvelope), 2.0f);
}
void LightParticleSystem::Init() {
    InitSystem(10.5f, 0, kDefaultDamping, gLightEnvelope, Rows(gLightEnvelope), 1.0f);
}
void Light2DParticleSystem::Init() {
    InitSystem(10.5f, 0, kDefaultDamping, gLight2DEnvelope, Rows(gLight2DEnvelope), 1.0f);
}
void RuskoShieldParticleSystem::Init() {
    InitSystem(10.5f, 0, kDefaultDamping, gRuskoShieldEnvelope, Rows(gRuskoShieldEnvelope), 1.0f);
}
void WaterSprayParticleSystem::Init() {
    InitSystem(10.5f, -200.0f, 0.98f, gWaterSprayEnvelope, Rows(gWaterSprayEnvelope), 1.1f);
}
void WaterSprayLongParticleSystem::Init() {
    InitSystem(10.5f, -200.0f, 0.98f, gWaterSprayLongEnvelope, Rows(gWaterSprayLongEnvelope), 3.0f);
}
void WaterSplashParticleSystem::Init() {
    InitSystem(10.5f, -1000.0f, 0.98f, gWaterSplashEnvelope, Rows(gWaterSplashEnvelope), 0.5f);
}
void SteamRuvPS::Init() {
    InitSystem(40.0f, 0, 0.945f, steamRuvEnvelope, Rows(steamRuvEnvelope), 1.5f);
}
// Sprite scale, damping and life equal those of SteamRuvPS, so among these settings only the
// envelope sets the two apart.
void MsBraskSteamParticleSystem::Init() {
    InitSystem(40.0f, 0, 0.945f, msBraskSteamEnvelope, Rows(msBraskSteamEnvelope), 1.5f);
}
void ScienceSteamTrapPS::Init() {
    InitSystem(30.0f, 0, 0.945f, scienceSteamTrapPSEnvelope, Rows(scienceSteamTrapPSEnvelope),
               1.5f);
}
void ScienceSteamTrapIdlePS::Init() {
    InitSystem(20.0f, 0, 0.945f, scienceSteamTrapIdlePSEnvelope,
               Rows(scienceSteamTrapIdlePSEnvelope), 1.5f);
}
void LavaSpurtPS::Init() {
    InitSystem(60.0f, -200.0f, 0.979f, lavaSpurtEnvelope, Rows(lavaSpurtEnvelope), 2.4f);
}
void GustParticleSystem::Init() {
    InitSystem(50.0f, 0, kDefaultDamping, gGustEnvelope, Rows(gGustEnvelope), 0.4f);
}
void FootDustParticleSystem::Init() {
    InitSystem(50.0f, 0, kDefaultDamping, gFootDustEnvelope, Rows(gFootDustEnvelope), 1.0f);
}
void FootGrassParticleSystem::Init() {
    InitSystem(30.0f, -40.0f, kDefaultDamping, gFootGrassEnvelope, Rows(gFootGrassEnvelope), 1.0f);
}
void FootGravelParticleSystem::Init() {
    InitSystem(15.0f, -120.0f, kDefaultDamping, gFootGravelEnvelope, Rows(gFootGravelEnvelope),
               1.0f);
}
void FootWaterParticleSystem::Init() {
    InitSystem(15.0f, -60.0f, kDefaultDamping, gFootWaterEnvelope, Rows(gFootWaterEnvelope), 1.0f);
}
void FootRippleParticleSystem::Init() {
    InitSystem(40.0f, -40.0f, kDefaultDamping, gFootRippleEnvelope, Rows(gFootRippleEnvelope),
               2.0f);
}
