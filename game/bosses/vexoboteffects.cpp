// Vexobot's effects: the force field with its flashes and green motes, the foot flames with
// their smoke trails, the ring explosion that grows from a landing and hurts what it reaches,
// and the sparks and smoke at its arm stumps.
#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/input/rumble.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmessages.h"
#include "game/bosses/w6ccontroller.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"

namespace {

const float kFlashStep = 0.1f;
const OrnVector4 kFieldGreen(0.1f, 0.8f, 0.1f, 1.0f);
const OrnVector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const OrnVector4 kDustGrey(0.3f, 0.3f, 0.3f, 1.0f);
const OrnVector4 kSparkBlue(0.75f, 0.75f, 1.0f, 1.0f);
const float kTrailWidth = 40.0f;
const float kTrailLength = 400.0f;
const float kTrailSpacing = 40.0f;
const float kToeDrop = 60.0f;
const float kFlameHalfWidth = 20.0f;
const float kFlameShort = 70.0f;
const float kFlameLong = 80.0f;
const float kRingStart = 0.01f;
const float kRingGrowthStart = 0.05f;
const float kRingFull = 4.0f;
// The growth goes 0.05, 0.84, 1.472 and so on, nearing 4 without passing it. The step is per
// update and not per second.
const float kRingGrowthKeep = 0.8f;
// Units of reach per unit of the ring's scale: a ring of size 1 ends close to 400 * 4 = 1600
// units.
const float kRingReach = 400.0f;
const float kRingRaise = 5.0f;
const float kRingFadeIn = 0.1f;
const float kRingFadeOut = 0.9f;
const float kRingFirstStep = 1.0f / 60.0f;
const float kRingLife = 2.0f;
const float kRingShakeRange = 4000.0f;
const float kRingShakeStrength = 0.5f;
const int kRingDust = 10;

} // namespace

OrnParticle* Vexobot_EmitParticle(OrnParticleSystem* system, const OrnVector3& at) {
    // Without a particle it returns before drawing, so the visual stream then stays where it was.
    OrnParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) return nullptr;
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
    p->angle = rotation;
    // The sine and cosine are stored beside the angle and must be set together with it.
    p->sinAngle = std::sin(rotation);
    p->cosAngle = std::cos(rotation);
    return p;
}

void Vexobot::Dust(const OrnVector3& at, const OrnVector3& low, const OrnVector3& high,
                   float sizeLow, float sizeHigh) {
    OrnParticle* p = Vexobot_EmitParticle(gb.footDustParticleSystem, at);
    if (!p) return;
    p->colour = kDustGrey;
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    const float vx = OrnRand_Float(&viewSeed, low.x, high.x);
    const float vy = OrnRand_Float(&viewSeed, low.y, high.y);
    const float vz = OrnRand_Float(&viewSeed, low.z, high.z);
    d->velocity = OrnVector3(vx, vy, vz);
    d->spin = OrnRand_Float(&viewSeed, -kPi / 5.0f, kPi / 5.0f);
    d->sizeScale = OrnRand_Float(&viewSeed, sizeLow, sizeHigh);
    d->alphaScale = 1.0f;
}

// ---- the force field ----

void Vexobot::ForceFieldEnable(bool on) {
    ShowForceField(on);
    if (trace.on && (bForceFieldOn != 0) != on) OSReport("vexobot: field %s\n", on ? "on" : "off");
    // Set after the trace line, which compares the old value with the new one. A flash in progress
    // is not cancelled by switching the field off: it pauses and goes on when the field is back.
    bForceFieldOn = on ? 1 : 0;
}

void Vexobot::ShowForceField(bool on) {
    if (model) {
        if (forceFieldSubObject >= 0) model->EnableSubObject(forceFieldSubObject, on);
        for (int arm = 0; arm < 2; arm++) {
            const int field = armSubObjects[arm][2];
            // Hiding ignores armPresent, so the field part of an arm that has since been lost is
            // hidden too.
            if (field >= 0 && (!on || armPresent[arm] > 0)) model->EnableSubObject(field, on);
        }
    }
}

void Vexobot::FlashForceField(int times) {
    // Two steps per flash, one hidden and one shown: 5 flashes are 10 steps of 0.1 seconds, about
    // a second. A new call replaces the flashes still to come.
    flashCount = 2 * times;
    flashTimer = kFlashStep;
}

void Vexobot::UpdateForceField() {
    if (!bForceFieldOn) return;
    EmitParticles();
    if (flashCount < 1) return;
    flashTimer -= gUpdateTimeDelta;
    if (flashTimer > 0.0f) return;
    // Set afresh and not added to, so a long update makes one step and not several at once.
    flashTimer = kFlashStep;
    flashCount--;
    // Odd counts hide and even ones show, so the last step, 0, leaves the field visible. It goes
    // round ForceFieldEnable on purpose: clearing bForceFieldOn here would stop this method at its
    // first test and leave the field hidden.
    ShowForceField(flashCount % 2 == 0);
}

void Vexobot::EmitParticles() {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    // A negative interval switches the motes off.
    if (emitInterval < 0.0f) return;
    // The clock moves only while the field is on, as UpdateForceField returns before this
    // otherwise, so no burst of overdue motes follows when the field comes back.
    emitClock += gUpdateTimeDelta;
    const OrnVector3 at = GetPosition();
    while (emitClock >= emitNext) {
        // Moved on before the particle is asked for: with none free the loop must still get ahead
        // of the clock, or it would not end. A long update emits several motes, one per interval
        // passed.
        emitNext += emitInterval;
        OrnParticle* p = lights->CreateParticle();
        if (!p) continue;
        const float x = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        const float y = OrnRand_Float(&viewSeed, 100.0f, 200.0f);
        const float z = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        p->position = OrnVector4(at.x + x, at.y + y, at.z + z, 1.0f);
        const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->angle = rotation;
        p->sinAngle = std::sin(rotation);
        p->cosAngle = std::cos(rotation);
        p->colour = kFieldGreen;
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        const float vx = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        const float vy = OrnRand_Float(&viewSeed, 100.0f, 300.0f);
        const float vz = OrnRand_Float(&viewSeed, -100.0f, 100.0f);
        d->velocity = OrnVector3(vx, vy, vz);
        d->sizeScale = OrnRand_Float(&viewSeed, 1.0f, 6.0f);
        d->spin = OrnRand_Float(&viewSeed, -4.0f * kPi, 4.0f * kPi);
    }
}

// ---- the flames ----

void Vexobot::InitFlames() {
    // Made (not only looked up): nothing else loads the flames' material, and without it the
    // strips would draw with whatever material was in use before them.
    static bool warned = false;
    fireMaterial = Effects_CreateMaterial("fx_FireParticle", "Vexobot", &warned);
    for (SmokeTrail& t : smokeTrails)
        t.InitLength("fx_SmokeTrail", kTrailWidth, kTrailLength, kTrailSpacing);
    bFlamesOn = 0;
}

void Vexobot::StartFlames() {
    // Lets callers repeat the call: the trails are cleared only on the change from off to on.
    if (bFlamesOn) return;
    bFlamesOn = 1;
    for (SmokeTrail& t : smokeTrails)
        t.Reset();
}

void Vexobot::StopFlames() {
    // The trails are drawn by DrawFlames, which now returns at once, so the smoke disappears
    // together with the flames.
    bFlamesOn = 0;
}

void Vexobot::UpdateFlames() {
    if (!bFlamesOn || !model) return;
    for (int k = 0; k < 2; k++) {
        Matrix toe;
        if (!NodeMatrix(toeNodes[k], &toe)) continue;
        // The smoke starts 60 units below the toe along the toe's own Y axis, while the flame in
        // DrawFlames starts at the node itself.
        const OrnVector3 at = model->GetNodeWorldPosition(toeNodes[k]) - toe.GetYAxis() * kToeDrop;
        smokeTrails[k].Update(at, toe.GetXAxis() * -1.0f, kWhite);
    }
}

void Vexobot::DrawFlames() {
    if (!bFlamesOn || !model) return;
    Effects_UseMaterial(fireMaterial);
    // The corners below are already in world space, so no model's matrix may be left in place.
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    for (int k = 0; k < 2; k++) {
        Matrix toe;
        if (!NodeMatrix(toeNodes[k], &toe)) continue;
        const OrnVector3 at = model->GetNodeWorldPosition(toeNodes[k]);
        const OrnVector3 along = toe.GetXAxis() * -1.0f;
        const OrnVector3 across = Tools_NormaliseOrZero(Cross(along, OrnVector3(0.0f, 1.0f, 0.0f)));
        // A new length on each draw makes the flame flicker; both quads of a foot share it and so
        // meet at one tip.
        const float length = OrnRand_Float(&viewSeed, kFlameShort, kFlameLong);
        const OrnVector3 tip = at + along * length;
        // Two crossed quads: one across, one up.
        const OrnVector3 sides[2] = {across * kFlameHalfWidth,
                                     Tools_NormaliseOrZero(Cross(along, across)) * kFlameHalfWidth};
        for (const OrnVector3& side : sides) {
            Blitter_TriStrip strip[4];
            // The order is a zigzag, as a strip needs: two corners at the toe, then two at the
            // tip. The texture follows it, with u going from side to side and v from 0 at the toe
            // to 1 at the tip.
            const OrnVector3 corners[4] = {at + side, at - side, tip + side, tip - side};
            for (int i = 0; i < 4; i++) {
                strip[i].position[0] = corners[i].x;
                strip[i].position[1] = corners[i].y;
                strip[i].position[2] = corners[i].z;
                strip[i].colour[0] = strip[i].colour[1] = strip[i].colour[2] = 1.0f;
                strip[i].colour[3] = 1.0f;
                strip[i].u = (i & 1) ? 1.0f : 0.0f;
                strip[i].v = i < 2 ? 0.0f : 1.0f;
            }
            strip[0].Draw(4, 1.0f);
        }
    }
    for (SmokeTrail& t : smokeTrails)
        t.Draw();
}

// ---- the ring explosion ----

void Vexobot::RingExplode(const OrnVector3& pos, float size) {
    ringSize = size;
    ringPos = OrnVector4(pos.x, pos.y, pos.z, 1.0f);
    // Any value above 0 sets RingUpdate going. There is a single ring, so a new explosion takes
    // over from one still growing.
    ringTimer = kRingStart;
    ringGrowth = kRingGrowthStart;
    ringRotation = OrnVector3(0.0f, 0.0f, 0.0f);
    // Turned to face the camera; without one its yaw is 0.
    if (gb.camera) {
        const OrnVector3 v = pos - gb.camera->GetPos();
        // A ring straight along -z from the camera gets yaw 0; an offset of (100, 0, -100) gives
        // atan2(100, 100), an eighth of a turn.
        ringRotation.y = std::atan2(v.x, -v.z);
        // The ring is tilted only when the camera is within 0.1 units of its height: an offset of
        // 0.05 gives 0.1, -0.05 gives -0.1 and 30 gives 0.
        ringRotation.x = v.y >= 0.0f && v.y < 0.1f   ? 0.1f
                         : v.y < 0.0f && v.y > -0.1f ? -0.1f
                                                     : 0.0f;
    }
    if (ringModel) Tools_ModelSetPosRotScale(ringModel, pos, ringRotation, ringGrowth * size);
    if (gb.camera) {
        ShakeCameraMessage shake;
        shake.Init(OrnVector3(10.0f, 200.0f, 10.0f), false);
        gb.camera->Message(&shake);
    }
    OrnProp* target = GetVexobotTarget();
    const float d = target ? (TargetPosition(target) - GetPosition()).Magnitude() : kRingShakeRange;
    // At 2000 units the rumble is 0.5 * 0.5 = 0.25; without a target the distance counts as the
    // full range and it is 0.
    const float s = kRingShakeStrength * (1.0f - Tools_Clamp(d / kRingShakeRange, 0.0f, 1.0f));
    OrnRumble_Play(InputDevices(0), s, s, 3.0f * gUpdateTimeDelta, 16, 4.0f);
    // The dust rises from the boss's own position, which need not be the ring's centre pos.
    const OrnVector3 at = GetPosition();
    for (int i = 0; i < kRingDust; i++)
        Dust(at, OrnVector3(-400.0f, 0.0f, -400.0f), OrnVector3(400.0f, 100.0f, 400.0f), 2.5f,
             4.5f);
    if (trace.on) OSReport("vexobot: ring size %g\n", double(size));
}

void Vexobot::RingUpdate() {
    if (ringTimer <= 0.0f) return;
    const float dt = gUpdateTimeDelta;
    // 1.
    ringTimer += dt;
    // 2. The brightness.
    float a = 1.0f;
    if (ringTimer <= kRingFadeIn) {
        // For size 1 at 0.02 seconds this is 15 * 0.5 * 0.05 = 0.375. A ring of size 0.5 or less
        // stays black during the fade-in.
        a = Tools_Clamp(15.0f * (ringSize - 0.5f) * (0.03f + ringTimer), 0.0f, 1.0f);
    } else if (ringTimer > kRingFadeOut) {
        const float k = std::fmin(0.5f * 3.0f * dt, 1.0f);
        // The fade builds on the brightness stored in the model by the update before: at 60
        // updates a second k is 0.025 and each update keeps about 95% of it.
        a = (ringModel ? ringModel->colour.x : 1.0f) * (1.0f - k) * (1.0f - k);
    }
    if (ringModel) ringModel->colour = OrnVector4(a, a, a, ringModel->colour.w);
    // 3. Each update after the first 1/60 s the gap to full size shrinks by a fifth.
    if (ringTimer > kRingFirstStep)
        ringGrowth = kRingFull - kRingGrowthKeep * (kRingFull - ringGrowth);
    // 4. What it reaches is hurt.
    OrnProp* target = GetVexobotTarget();
    const OrnVector3 centre(ringPos.x, ringPos.y, ringPos.z);
    const OrnVector3 ringAt = ringModel ? ringModel->placement.GetTranslation() : centre;
    // Uses this update's growth but the model's place from the last one, as the model is moved
    // further down. With size 1 and growth 0.84 the reach is 336 units.
    const float reach = kRingReach * ringSize * ringGrowth;
    // The whole ball inside the reach hurts, not just the rim, and it does so on each update until
    // the timer runs out, even when the ring has nearly faded.
    if (target && (TargetPosition(target) - ringAt).MagnitudeSquared() <= reach * reach) {
        Hero_Hurt(kHeroHurtImpact);
        W6C_SendBare(dorvinBot, kMsgVexobotRobotHit);
    }
    // 5.
    if (ringModel)
        Tools_ModelSetPosRotScale(ringModel, centre + OrnVector3(0.0f, kRingRaise, 0.0f),
                                  ringRotation, ringSize * ringGrowth);
    // 6.
    if (ringTimer > kRingLife) ringTimer = 0.0f;
}

// ---- the stumps ----

void Vexobot::ArmFxUpdate() {
    const int stage = Stage();
    if (stage != kW6CRoundBattle2 && stage != kW6CRoundBattle3) return;
    const auto stump = [this, stage]() {
        // Node 2 is also where the arm's blast begins. The right arm goes first, so its stump is
        // the one used in the earlier of the two rounds.
        int node = armNodes[1][2];
        // Each call chooses anew in the later round, so the sparks and the dust of one update may
        // come from different arms.
        if (stage == kW6CRoundBattle3 && OrnRand_Int(0, 2) == 0) node = armNodes[0][2];
        return model && node >= 0 ? model->GetNodeWorldPosition(node) : GetPosition();
    };
    if (SparkParticleSystem* sparks = gb.sparkParticleSystem) {
        if (OrnRand_Int(0, 5) == 0) {
            // Taken once outside the loop, so the three sparks leave from the same stump.
            const OrnVector3 at = stump();
            const bool surface = false;
            for (int i = 0; i < 3; i++) {
                const float x = OrnRand_Float(&viewSeed, -400.0f, 400.0f);
                const float y = OrnRand_Float(&viewSeed, -400.0f, 400.0f);
                const float z = OrnRand_Float(&viewSeed, -400.0f, 400.0f);
                const float value = OrnRand_Float(&viewSeed, 0.1f, 1.0f);
                sparks->Emit(at, OrnVector3(x, y, z), kSparkBlue, value, surface);
            }
        }
    }
    // Tested here although Dust copes without a system, so that stump() makes no random draw for
    // dust that can't appear.
    if (gb.footDustParticleSystem)
        Dust(stump(), OrnVector3(-100.0f, 0.0f, -100.0f), OrnVector3(100.0f, 200.0f, 100.0f), 0.5f,
             0.75f);
}
