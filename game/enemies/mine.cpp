// The sea mines: their states by subtype, the chase, the contact they claim, and the blast.
#include "game/enemies/mine.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/fx/water.h"
#include "engine/input/rumble.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/gameparticles.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"
#include "game/hero/weapontarget.h"

namespace {

// Drives the sea mines through a small state machine: idle, a timed chase and the blast, which
// does all its work on entering its state. Update moves the mine from one to the next, while
// messages for shots, contact, the level's signal and the hero's restart change it from outside.
// The subtype and the current level decide which rules apply. `shot` has to be set before the
// explode state is entered, because the blast reads it to spare the hero. A spent mine stays alive
// but undrawn until the restart message arms it again.
const float kWarnRangeSq = 160000.0f;        // 400
const float kEncounterRangeSq = 16000000.0f; // 4000
const float kWarningSeconds = 5.0f;
const float kChaseStep = 10.0f; // units an update
const float kTinySq = 0.000001f;
const float kSpinStep = 0.09817477f; // a 64th of a turn an update
// A full bob takes about 126 updates, 6.283 / 0.05.
const float kBobStep = 0.05f;
const float kTwoPi = 6.2831855f;
const float kDefaultAmplitude = 13.0f;
const float kUnderWater = 60.0f;
const float kWaterSearch = 1000.0f;
const float kContactExtra = 150.0f;
const float kAimRise = 100.0f;
const float kDebrisRise = 50.0f;
const int kDebris = 15;
const int kContactRoom = 8;

} // namespace

// The rows are indexed by MineState. None and suspend have no handlers, so a mine there waits for
// a message; the sixth row closes the table.
const ImmediateFSM<Mine>::State Mine::mineStates[6] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, &Mine::IdleUpdate, nullptr},
    {&Mine::WarningInit, nullptr, &Mine::WarningUpdate, nullptr},
    {&Mine::ExplodeInit, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// ---- the type ----

void MineDescriptor::Init() {
    NyxPropDescriptor::Init();
    // The default for a type whose file has no "subtype" line.
    subtype = kSeaMineHoming;
}

bool MineDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    return line->LoadInt("subtype", &subtype);
}

void MineDescriptor::LoadDone() {
    // Done here and not in Init, because the mask depends on the subtype read from the lines in
    // between.
    NyxPropDescriptor::LoadDone();
    // The homing mine is a target of the shots and the gadget rays too.
    classMask = subtype == kSeaMineHoming ? kPropClassEnemyTarget : kPropClassEnemy;
}

// ---- lifecycle ----

void Mine::Init() {
    NyxProp::Init();
    fsm = ImmediateFSM<Mine>();
    fsm.Init(mineStates, kSeaMineIdle, this);
    // spinAngle and bobPhase start at zero for each mine, so mines started together turn and bob
    // in step.
    warningTime = bobPhase = spinAngle = 0.0f;
    mineScale = 1.0f;
    amplitude = kDefaultAmplitude;
    shot = false;
    gone = false;
    trace = false;
    tracedState = -1;
}

bool Mine::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    float value = 0.0f;
    if (!line->LoadFloat("amplitude", &value)) return false;
    // A NaN or infinity would spread into the mine's height through the bob, so it is replaced by
    // the default. The line still counts as read.
    if (!std::isfinite(value)) {
        OSReport("Warning: Mine: \"amplitude\" is not a number; %g kept\n",
                 double(kDefaultAmplitude));
        value = kDefaultAmplitude;
    }
    amplitude = value;
    return true;
}

void Mine::LoadDone() {
    OrnProp::LoadDone();
    // Kept because IdleUpdate rebuilds the rotation and has to put the size back. One axis stands
    // for all three, so the scale is taken as uniform.
    mineScale = matrix ? matrix->GetXAxis().Magnitude() : 1.0f;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    TraceState();
}

void Mine::Deinit() {
    NyxProp::Deinit();
    fsm.Deinit(this);
}

void Mine::Resolve() {
    OrnProp::Resolve();
}

int Mine::Subtype() const {
    // Without a descriptor the mine behaves as a homing one.
    return descriptor ? Type()->subtype : kSeaMineHoming;
}

OrnVector3 Mine::Position() const {
    return matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

float Mine::HeroDistanceSq() const {
    const Character* hero = gb.HeroCharacter();
    // -1 means there is no hero. Callers testing for nearness must also check for d2 >= 0, or a
    // missing hero would count as very close.
    if (!hero) return -1.0f;
    return (hero->GetPosition() - Position()).MagnitudeSquared();
}

void Mine::SetMineState(int state) {
    fsm.SetState(this, state);
    TraceState();
}

// ---- the frame ----

void Mine::Update() {
    NyxProp::Update();
    fsm.Update(this);
    // Advances for all subtypes and in all states; IdleUpdate is where the spinning mine uses it.
    spinAngle += kSpinStep;
    TraceState();
}

void Mine::Draw() {
    if (!gone) NyxProp::Draw();
}

void Mine::IdleUpdate() {
    const float d2 = HeroDistanceSq();
    const int subtype = Subtype();
    const int level = gb.gameStateData.GetCurrentLevel();
    // Returns at once, so the update that starts the chase does no water placing and marks no
    // encounter.
    if (subtype == kSeaMineHoming && d2 >= 0.0f && d2 <= kWarnRangeSq) {
        SetMineState(kSeaMineWarning);
        return;
    }
    if (subtype == kSeaMineSpinning && matrix) {
        // The position is taken out before rotation and scale are written, and put back at the end
        // with the bob added.
        OrnVector3 at = matrix->GetTranslation();
        matrix->SetRotationYaw(spinAngle);
        matrix->Scale4x3(matrix, mineScale);
        bobPhase += kBobStep;
        // Subtracting keeps the remainder, so the wave does not jump when it wraps.
        if (bobPhase >= kTwoPi) bobPhase -= kTwoPi;
        // Added to the current height, so the sine acts as a speed and not as an offset. With
        // amplitude 13 the rise over half a wave is about 13 * 2 / 0.05 = 520 units, and the other
        // half takes it back.
        at.y += amplitude * std::sin(bobPhase);
        matrix->SetTranslation(at);
        if (model) model->SetLocalToWorldDirty();
    }
    if (level == kLevelW5a && subtype == kSeaMineHoming && matrix) {
        OrnVector3 at = matrix->GetTranslation();
        float surface = 0.0f;
        // Without water in reach the mine keeps its height. The chase has no such step, so the
        // mine is held under the surface just while idle.
        if (OrnWater_GetHeight(at, &surface, kWaterSearch, kWaterSearch, nullptr)) {
            at.y = surface - kUnderWater;
            matrix->SetTranslation(at);
            if (model) model->SetLocalToWorldDirty();
        }
    }
    if (level == kLevelW5b && d2 >= 0.0f && d2 < kEncounterRangeSq)
        gb.gameStateData.SetEnemyEncountered(
            subtype == kSeaMineHoming ? kEncounterMineHoming : kEncounterMineOther, true);
}

void Mine::WarningInit() {
    // Restarted on each entry, so a mine that lost the hero and finds him again has the full five
    // seconds.
    warningTime = 0.0f;
}

void Mine::WarningUpdate() {
    warningTime += gUpdateTimeDelta;
    // Tested before the hero is looked up, so the mine goes off on time even with no hero to
    // chase.
    if (warningTime >= kWarningSeconds) {
        SetMineState(kSeaMineExplode);
        return;
    }
    const Character* hero = gb.HeroCharacter();
    if (!hero || !matrix) return;
    const OrnVector3 at = matrix->GetTranslation();
    const OrnVector3 d = hero->GetPosition() - at;
    const float d2 = d.MagnitudeSquared();
    // Per update, not per second.
    if (d2 > kTinySq) {
        matrix->SetTranslation(at + d * (kChaseStep / std::sqrt(d2)));
        if (model) model->SetLocalToWorldDirty();
    }
    // Measured after the step: a hero 405 away is about 395 away once the mine has moved, so the
    // chase goes on.
    if (HeroDistanceSq() > kWarnRangeSq) SetMineState(kSeaMineIdle);
}

void Mine::ExplodeInit() {
    const OrnVector3 at = Position();
    const int level = gb.gameStateData.GetCurrentLevel();
    // A mine set off by a shot gives no shake and no rumble, and further down it does not hurt the
    // hero.
    if (!shot) {
        if (gb.camera) {
            ShakeCameraMessage shake;
            shake.Init(OrnVector3(0.0f, level == kLevelW5a ? 100.0f : 250.0f, 0.0f), false);
            gb.camera->Message(&shake);
        }
        OrnRumble_Play(InputDevices(0), 1.0f, 1.0f, 3.0f * gUpdateTimeDelta, 16, 4.0f);
    }
    // Hurting alone may not kill, so the health is also set to zero; an invincible hero is spared
    // both.
    if (Subtype() == kSeaMineSpinning) {
        if (!Hero_IsInvincible()) {
            Hero_Hurt(0);
            gb.gameStateData.SetDorvinCurrentHealth(0);
        }
        // Away from the first sea level it stays where it is, visible.
        if (level != kLevelW5a) {
            // Changes state from inside the explode state's own Init. The return must follow
            // directly, or the debris, the hiding and the sound would still run.
            fsm.SetState(this, kSeaMineSuspend);
            return;
        }
    }
    ThrowDebris(at);
    // Gone rather than disabled: see `gone`.
    gone = true;
    collisionInfo.enabled = false;
    if (!shot) Hero_Hurt(0);
    // The sound call takes a pointer to a vector that is not const, hence the copy.
    OrnVector3 p = at;
    NyxSound_Play3d(kSoundMineBlast, &p, 0, -1, 0.0f, 0.0f);
}

void Mine::ThrowDebris(const OrnVector3& at) {
    OrnParticleSystem* debris = gb.collectableParticleSystem;
    if (!debris) return;
    for (int i = 0; i < kDebris; i++) {
        OrnParticle* p = debris->CreateParticle();
        // When one particle is refused the rest are given up too; the blast itself does not depend
        // on them.
        if (!p) return;
        p->position = OrnVector4(at.x, at.y + kDebrisRise, at.z, 1.0f);
        // Alternates white and red: of the 15 pieces, 8 are white and 7 red.
        p->colour =
            (i & 1) ? OrnVector4(1.0f, 0.0f, 0.0f, 1.0f) : OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
        p->angle = OrnRand_Float(-kPi, kPi);
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        // The life (2.5 s) is the system's own age limit.
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        d->velocity.x = OrnRand_Float(-100.0f, 100.0f);
        d->velocity.y = OrnRand_Float(-20.0f, 50.0f);
        d->velocity.z = OrnRand_Float(-100.1f, 100.1f);
        d->spin = OrnRand_Float(-0.6283185f, 0.6283185f);
    }
}

// ---- messages ----

void Mine::Message(OrnMessage* message) {
    const int state = fsm.GetState();
    switch (message->id) {
    case kMsgProjectileCollision:
        // Other kinds ignore shots, and a mine already exploding must not go off twice.
        if (Subtype() != kSeaMineHoming || state == kSeaMineExplode) return;
        // Set before the state change, because ExplodeInit runs within it and reads this flag.
        shot = true;
        collisionInfo.enabled = false;
        SetMineState(kSeaMineExplode);
        return;
    case kMsgProjectileCollisionTest:
        return;
    case kMsgCharacterCollision: {
        if (state == kSeaMineExplode || state == kSeaMineNone) return;
        Message_CharacterCollision* m = static_cast<Message_CharacterCollision*>(message);
        if (!m->point || !m->result) return;
        const bool firstSea = gb.gameStateData.GetCurrentLevel() == kLevelW5a;
        // Outside the first sea level the contact reaches 150 further: a radius of 50 searches
        // 200.
        const float radius = m->radius + (firstSea ? 0.0f : kContactExtra);
        OrnCollisionResult hits[kContactRoom];
        const int n = OrnCollision_SphereCollide(*m->point, radius, hits, kContactRoom,
                                                 ORN_COLLISION_DYNAMIC, 0);
        const OrnCollisionResult* nearest = nullptr;
        float best = 0.0f;
        // Bounded by the array as well as by the count, so a count above the room cannot read past
        // the hits.
        for (int i = 0; i < n && i < kContactRoom; i++) {
            const float d2 = (hits[i].point - *m->point).MagnitudeSquared();
            if (!nearest || d2 < best) {
                nearest = &hits[i];
                best = d2;
            }
        }
        // The mine claims the contact just when it owns the nearest hit. Something closer to the
        // point, even another mine, keeps it from going off.
        if (!nearest || !nearest->info || nearest->info->owner != this) return;
        *m->result = 1;
        SetMineState(kSeaMineExplode);
        return;
    }
    case kMsgMineDetonate:
        if (gb.gameStateData.GetCurrentLevel() == kLevelW5a) SetMineState(kSeaMineExplode);
        return;
    case kMsgAquireWeaponTarget:
        // A mine that cannot be shot, or is already exploding, does not offer itself as an aim.
        if (Subtype() != kSeaMineHoming || state == kSeaMineExplode) return;
        static_cast<Message_AquireWeaponTarget*>(message)->Check(
            this, Position() + OrnVector3(0.0f, kAimRise, 0.0f), 0.0f);
        return;
    case kMsgHeroRestarted:
        // Both flags are cleared before idle returns, or the mine would stay undrawn and its next
        // blast would still count as shot.
        shot = false;
        gone = false;
        Enable();
        collisionInfo.enabled = true;
        SetMineState(kSeaMineIdle);
        return;
    default:
        NyxProp::Message(message);
        return;
    }
}

void Mine::TraceState() {
    // tracedState starts at -1, which is no state, so the first call reports; after that just
    // changes do.
    if (!trace || fsm.GetState() == tracedState) return;
    tracedState = fsm.GetState();
    OSReport("mine: t=%.2f subtype %d state %d\n", double(gb.levelTime), Subtype(), tracedState);
}
