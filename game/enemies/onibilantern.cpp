// The onibi lantern: its animations and material, its glow, and its burst.
#include "game/enemies/onibilantern.h"

#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/weapon.h"
#include "game/props/progress/smashbonus.h"

namespace {
const float kGlowInterval = 0.1f;
// The drop is measured along the lantern's own up axis and the raise along world y, so they differ
// once the lantern tilts. Upright with a box 100 high, the glow sits 100 - 50 + 20 = 70 above its
// origin.
const float kGlowDrop = 50.0f;  // below the box's top
const float kGlowRaise = 20.0f; // in world height
const OrnVector4 kIdleColour(1.0f, 0.8f, 0.8f, 1.0f);
const OrnVector4 kSpawnGlow(0.8f, 0.8f, 1.0f, 1.0f);
const OrnVector4 kSpawnMaterial(1.0f, 1.0f, 1.0f, 1.0f);
const OrnVector4 kFlashColour(0.8f, 0.8f, 1.0f, 1.0f);
const OrnVector4 kSparkColour(1.0f, 0.8f, 0.2f, 1.0f);

// A light particle with its alpha scale.
void Light(LightParticleSystem* lights, const OrnVector3& at, const OrnVector4& colour,
           float alphaScale, float size, const OrnVector3& vel, float spin) {
    OrnParticle* p = lights->CreateParticle();
    // Without a free particle this light is left out; the callers carry on.
    if (!p) return;
    Weapon_FillLightParticle(p, at, colour, OrnRand_Float(-kPi, kPi), size, vel, spin);
    OrnParticleSystem::DataOf(p)->alphaScale = alphaScale;
}
} // namespace

void OnibiLanternDescriptor::Init() {
    SpawnerPropDescriptor::Init();
    // Set after the base Init so that the pool is made of this type whatever the base put there.
    spawnTypeName = "Onibi";
    lanternMaterial = nullptr;
}

void OnibiLanternDescriptor::LoadDone() {
    SpawnerPropDescriptor::LoadDone();
    lanternMaterial = Material::Find("Prop_Common_Lantern_X");
}

void OnibiLantern::Init() {
    SpawnerProp::Init();
    fenceCentre = nullptr;
    glowInterval = kGlowInterval;
    nextEmission = emittedTime = 0.0f;
}

void OnibiLantern::LoadDone() {
    SpawnerProp::LoadDone();
    // The clips are the lantern's own: its script, not the type's.
    SpawnerPropDescriptor* d = Descriptor();
    // A lantern without a script leaves the three clips null.
    d->spawnAnim = animScript ? animScript->GetAnim("OnibiOpen") : nullptr;
    d->spawnEndAnim = animScript ? animScript->GetAnim("OnibiClose") : nullptr;
    d->idleAnim = animScript ? animScript->GetAnim("idle01") : nullptr;
}

void OnibiLantern::Resolve() {
    SpawnerProp::Resolve();
    // An ID of 0 means no instance ID: the pointer stays null and the burst tells nobody.
    fenceCentre = id != 0 ? OrnSceneManager::PropResolver_Resolve("fencecenter") : nullptr;
}

// Without a descriptor or bounding volume the height is 0, which puts the burst at the lantern's
// origin.
float OnibiLantern::BoxHeight() const {
    const BoundingVolume* bv = descriptor ? descriptor->boundingVolume : nullptr;
    return bv ? bv->size[1] : 0.0f;
}

// The material is held by the type, so the tint is not private to one lantern.
void OnibiLantern::SetMaterialColour(const OrnVector4& c) {
    // A level without the lantern's material has nothing to tint.
    if (Material* m = Type()->lanternMaterial) m->colour = c;
}

// emittedTime runs on by frame time and nextEmission follows in steps of glowInterval, so the rate
// does not depend on the frame rate. The first call emits at once, because nextEmission starts at
// 0.
void OnibiLantern::EmitGlow(const OrnVector4& colour, float size) {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (glowInterval >= 0.0f) emittedTime += gUpdateTimeDelta;
    // An interval of 0 has to stop here: nextEmission would not advance and the loop below would
    // never end.
    if (!lights || !matrix || !(glowInterval > 0.0f)) return;
    OrnVector3 at = matrix->GetTranslation() + matrix->GetYAxis() * (BoxHeight() - kGlowDrop);
    at.y += kGlowRaise;
    // A long frame catches up. With both clocks at 0 and a step of 0.25 s, particles come for 0,
    // 0.1 and 0.2, and nextEmission is left at 0.3.
    while (emittedTime >= nextEmission) {
        nextEmission += glowInterval;
        Light(lights, at, colour, 0.2f, size * OrnRand_Float(4.0f, 6.0f),
              OrnVector3(0.0f, 0.0f, 0.0f), 1.0f);
    }
}

void OnibiLantern::EmitExplosion() {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights || !matrix) return;
    const OrnVector3 centre = matrix->GetTranslation() + matrix->GetYAxis() * (0.5f * BoxHeight());
    const float spin = 4.0f * kPi;
    // The random values are drawn into locals one by one, which fixes their order; C++ leaves the
    // order of evaluation among a call's arguments open.
    const float flash = OrnRand_Float(6.0f, 8.0f);
    const float flashSpin = OrnRand_Float(-spin, spin);
    Light(lights, centre, kFlashColour, 0.5f, flash, OrnVector3(0.0f, 0.0f, 0.0f), flashSpin);
    for (int i = 0; i < 20; i++) {
        const OrnVector3 at =
            centre + OrnRand_Vector(OrnVector3(0.0f, 0.0f, 0.0f), OrnVector3(20.0f, 20.0f, 20.0f));
        const float size = OrnRand_Float(2.0f, 6.0f);
        const float s = OrnRand_Float(-spin, spin);
        const OrnVector3 v = OrnRand_Vector(OrnVector3(-100.0f, -100.0f, -100.0f),
                                            OrnVector3(100.0f, 100.0f, 100.0f));
        Light(lights, at, kSparkColour, 0.4f, size, v, s);
    }
}

void OnibiLantern::State_IdleUpdate() {
    SpawnerProp::State_IdleUpdate();
    // The factor 1.2 gives sizes from 4.8 to 7.2; the 2.0 used while releasing gives 8 to 12.
    EmitGlow(kIdleColour, 1.2f);
    SetMaterialColour(kIdleColour);
}

void OnibiLantern::State_SpawnUpdate() {
    SpawnerProp::State_SpawnUpdate();
    EmitGlow(kSpawnGlow, 2.0f);
    SetMaterialColour(kSpawnMaterial);
}

void OnibiLantern::State_ExplodeInit() {
    SpawnerProp::State_ExplodeInit();
    if (fenceCentre) {
        // The message lives on the stack, so the fence centre must be done with it when the call
        // returns.
        Message_ShatterProp told;
        told.prop = this;
        fenceCentre->Message(&told);
    }
    // Kept in a local because the bonus, the trace and the sound all use it, the sound by address.
    // Without a matrix it is the world origin.
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    if (gb.smashBonusController) gb.smashBonusController->SmashableSmashed(at);
    if (trace)
        OSReport("lantern: t=%.2f id %d burst at %.1f %.1f %.1f, smash count %d\n",
                 double(gb.levelTime), id, double(at.x), double(at.y), double(at.z),
                 gb.smashBonusController ? gb.smashBonusController->count : -1);
    EmitExplosion();
    NyxSound_Play3d(kSoundOnibiLanternBurst, &at, 0, -1, 0.0f, 0.0f);
}
