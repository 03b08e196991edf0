// Tavik's two effect props (the magnetic charge's ribbons and motes, the close attack's ring)
// and the blocker's two boxes.
#include <cmath>

#include "engine/collision/colmanager.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "game/bosses/tavik.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"

namespace {

const float kTwoPi = 6.2831853f;
const float kHalfPi = 1.5707963f;
const float kRibbonFade = 0.8f;
const float kVisibleCharge = 0.05f;
// Seconds a full charge would take to drain to nothing. The drain stops just under 0.05, so a full
// charge swirls for 0.95 * 45 = 42.75 s and a single third for about 12.75 s.
const float kChargeSeconds = 45.0f;
const float kSwirlRadius = 50.0f;
const float kRibbonWidth = 50.0f;
const float kRaise = 50.0f;
const float kMoteReach = 100.0f;
const float kMoteRise = 25.0f;
const float kMotePull = -5.0f;
const float kRingRadius = 250.0f;
const float kRingScale = 15.0f;
const float kRingRaise = 60.0f;
const float kRingSlowUntil = 0.1f;
const float kRingSlowRate = 0.125f;
const u32 kBlockerFlags = 0x1002u;
const float kBlockerRaise = 100.0f;
const float kBlockerAhead = 50.0f;
const float kBlockerSide = 250.0f;

} // namespace

// ---- the magnetic charge ----

void TavikMagneticEffectDescriptor::Init() {
    OrnPropDescriptor::Init();
    ribbonMaterial = nullptr;
}

bool TavikMagneticEffectDescriptor::LoadLine(OrnIniLine* line) {
    // A material already set wins over a later line. The line counts as handled even when no
    // material comes of it, so the base class is not asked about it.
    if (line->IsField("material")) {
        const char* name = nullptr;
        if (!ribbonMaterial && line->LoadString("material", &name) && name)
            ribbonMaterial = Material::Create(name);
        return true;
    }
    return OrnPropDescriptor::LoadLine(line);
}

void TavikMagneticEffectDescriptor::Deinit() {
    if (ribbonMaterial) ribbonMaterial->Destroy();
    ribbonMaterial = nullptr;
    OrnPropDescriptor::Deinit();
}

void TavikMagneticEffect::Init() {
    OrnProp::Init();
    effectMatrix.SetIdentity();
    bossMatrix.SetIdentity();
    matrix = &effectMatrix;
    charge = pendingCharge = swirlAngle = turnAngle = 0.0f;
    frameCounter = 0;
    ribbons[0].Init(&effectMatrix, kRibbonFade);
    ribbons[1].Init(&effectMatrix, kRibbonFade);
}

void TavikMagneticEffect::LoadDone() {
    OrnProp::LoadDone();
    ribbons[0].Init(&effectMatrix, kRibbonFade);
    ribbons[1].Init(&effectMatrix, kRibbonFade);
}

void TavikMagneticEffect::Reset() {
    OrnProp::Reset();
    frameCounter = 0;
    charge = pendingCharge = swirlAngle = turnAngle = 0.0f;
}

void TavikMagneticEffect::Charge() {
    pendingCharge = 1.0f / 3.0f;
}

void TavikMagneticEffect::Stop() {
    // A charge still pending is left alone and lands at the next update.
    charge = 0.0f;
}

void TavikMagneticEffect::SetTavikLocalToWorld(const Matrix& m) {
    bossMatrix = m;
}

void TavikMagneticEffect::Update() {
    OrnProp::Update();
    // The ribbons update ahead of the early return below, so they go on running when the charge is
    // gone or too low to swirl.
    ribbons[0].Update();
    ribbons[1].Update();
    if (pendingCharge > 0.0f) {
        charge += pendingCharge;
        // A third on top of 0.8 would make 1.13. Capping at 1 keeps the divisor of the turn below
        // at 1 or more.
        charge = charge < 0.0f ? 0.0f : charge > 1.0f ? 1.0f : charge;
        pendingCharge = 0.0f;
    }
    // Below the visible level the charge holds: he stays magnetised until Stop.
    if (!(charge > kVisibleCharge)) return;
    const float dt = gUpdateTimeDelta;
    // The fade time runs from 0.5 at full charge to about 1.45 near the visible level: the slower
    // the swirl, the longer the ribbons last.
    ribbons[0].fadeTime = ribbons[1].fadeTime = 0.5f + (1.0f - charge);
    // u climbs from 0 to 1 over 33 updates, as the counter takes the values 0 to 32 before it
    // wraps.
    const float u = float(frameCounter) / float(kFrames);
    // Two swirls a second at full charge, one at half. A single subtraction wraps the angle as
    // long as one step stays under a full turn.
    swirlAngle += kTwoPi * dt * 2.0f * charge;
    if (swirlAngle > kTwoPi) swirlAngle -= kTwoPi;
    // One turn takes 3 - 2 * charge seconds: 1 s at full charge, 2 s at half.
    turnAngle += kTwoPi * dt / (3.0f - 2.0f * charge);
    if (turnAngle > kTwoPi) turnAngle -= kTwoPi;
    const OrnVector3 up = bossMatrix.GetYAxis();
    effectMatrix.SetIdentity();
    effectMatrix.SetYAxis(up);
    effectMatrix.SetRotationYaw(turnAngle);
    effectMatrix.SetTranslation(bossMatrix.GetTranslation() + up * kRaise);
    const float s = swirlAngle;
    const OrnVector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const OrnVector3 rise(0.0f, kRibbonWidth, 0.0f);
    // The points run on two ellipses tilted opposite ways. At s = 0 they are (0, 50, 50) and (0,
    // -50, 50), a quarter turn later (50, 0, 0) and (-50, 0, 0).
    const OrnVector3 a(kSwirlRadius * std::sin(s), kSwirlRadius * std::cos(s),
                       kSwirlRadius * std::cos(s));
    const OrnVector3 b(-kSwirlRadius * std::sin(s), -kSwirlRadius * std::cos(s),
                       kSwirlRadius * std::cos(s));
    ribbons[0].AddPoint(a, a + rise, white, u);
    ribbons[1].AddPoint(b, b + rise, white, u);
    EmitMotes();
    if (++frameCounter > kFrames) frameCounter = 0;
    if (charge > 0.0f) charge -= dt / kChargeSeconds;
}

// The motes thin out and draw in as the charge falls. Full charge makes 7 an update at 75 from
// their centre, half charge 4 at about 60.
void TavikMagneticEffect::EmitMotes() {
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    const int n = int(6.0f * charge) + 1;
    const float reach = kMoteReach * (0.5f * std::sin(kHalfPi * charge) + 0.25f);
    for (int i = 0; i < n; i++) {
        OrnParticle* p = lights->CreateParticle();
        if (!p) continue;
        const OrnVector3 d = OrnRand_UnitVector();
        const OrnVector3 at = effectMatrix.TransformPoint(d * reach + OrnVector3(0, kMoteRise, 0));
        p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
        const float red = OrnRand_Float(0.0f, 0.5f);
        const float green = OrnRand_Float(0.0f, 0.5f);
        p->colour = OrnVector4(red, green, 1.0f, charge);
        p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(p);
        data->sizeScale = OrnRand_Float(0.5f, 1.0f);
        data->velocity = d * kMotePull;
        data->spin = OrnRand_Float(-1.0f, 1.0f);
    }
}

void TavikMagneticEffect::Draw() {
    if (!(charge > 0.0f)) return;
    Material* m = Type() ? Type()->ribbonMaterial : nullptr;
    Effects_UseMaterial(m);
    ribbons[0].Draw();
    ribbons[1].Draw();
}

// ---- the spin-attack ring ----

void TavikAttackEffect::Init() {
    OrnProp::Init();
    ringModel = nullptr;
    spin = nullptr;
    time = 0.0f;
    active = 0;
    player = OrnAnimScript{};
    playerMade = false;
    placement.SetIdentity();
    scale = 0.0f;
}

void TavikAttackEffect::CreateGeometry() {
    OrnProp::CreateGeometry();
    OrnAnimScript* script = descriptor ? descriptor->animScript : nullptr;
    if (script && !playerMade) playerMade = player.Init(script);
    Model* typeModel = descriptor ? descriptor->model : nullptr;
    if (typeModel && !ringModel)
        ringModel =
            Model::Create(typeModel->GetName(), playerMade ? player.GetAnimName() : nullptr);
    if (ringModel) {
        matrix = &ringModel->placement;
        player.SetAnimation(ringModel->animation);
    }
}

void TavikAttackEffect::LoadDone() {
    OrnProp::LoadDone();
    spin = playerMade ? player.GetAnim("Spin") : nullptr;
}

void TavikAttackEffect::Deinit() {
    OrnProp::Deinit();
    if (ringModel) ringModel->Destroy();
    ringModel = nullptr;
    if (playerMade) player.Deinit();
    playerMade = false;
    spin = nullptr;
}

void TavikAttackEffect::Reset() {
    active = 0;
    time = 0.0f;
}

void TavikAttackEffect::Activate() {
    active = 1;
    time = 0.0f;
    player.SetAnim(spin, 1.0f, 0.0f, kSetAnimRestart);
}

void TavikAttackEffect::SetLocalToWorld(const Matrix& m) {
    // The unscaled matrix is kept apart because Update multiplies the model's copy by the scale;
    // starting from that copy would compound the growth.
    placement = m;
    if (ringModel) ringModel->placement = m;
}

// Tavik's close attack measures the hero against this. It follows the eased clip position, so
// halfway through the time the radius is about 177, and it is 0 while the ring is off.
float TavikAttackEffect::GetRadius() const {
    return active ? kRingRadius * player.current.pos : 0.0f;
}

void TavikAttackEffect::Update() {
    if (!active) return;
    const float dt = gUpdateTimeDelta;
    // The first 0.1 of time runs at an eighth of the rate, so it lasts 0.8 s while the ring swells
    // to full scale. The other 0.9 runs at the normal rate, 1.7 s in all.
    if (time < kRingSlowUntil) {
        time += dt * kRingSlowRate;
        scale = kRingScale * std::sin(kHalfPi * time / kRingSlowUntil);
    } else {
        time += dt;
        scale = kRingScale;
    }
    if (time > 1.0f) time = 1.0f;
    // The clip is placed by hand, fast at first and easing out, so the radius and the fade both
    // follow this one curve.
    player.JumpToPos(std::sin(kHalfPi * time));
    // A ring without its clip ends with its time.
    active = spin ? (player.current.state & kAnimStateEnded) == 0 : time < 1.0f;
    // Time and activity are settled before this, so the ring still runs its course without a
    // model.
    if (!ringModel) return;
    ringModel->colour.w = 1.0f - (spin ? player.current.pos : time);
    Matrix& m = ringModel->placement;
    m = placement;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            m.m[r][c] *= scale;
    m.SetTranslation(placement.GetTranslation() + OrnVector3(0.0f, kRingRaise, 0.0f));
    ringModel->SetLocalToWorldDirty();
}

void TavikAttackEffect::Draw() {
    if (!active) return;
    OrnProp::Draw();
    if (ringModel) ringModel->Draw(nullptr);
}

// ---- the blocker ----

void TavikBlocker::Init(OrnProp* owner) {
    // One record serves both boxes, so its flag switches them together. The boxes are given the
    // addresses of the fields, so this struct must stay where it is once they are registered.
    info = OrnCollisionInfo{};
    info.enabled = true;
    info.owner = owner;
    const Matrix* m = owner ? owner->matrix : nullptr;
    const OrnVector3 at = m ? m->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    const OrnVector3 f = m ? m->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
    Matrix copy;
    if (m) copy = *m;
    const float yaw = m ? NyxMath_GetYaw(&copy) : 0.0f;
    frontPos = at + OrnVector3(0.0f, kBlockerRaise, 0.0f) + f * 100.0f;
    frontRot = OrnVector3(0.0f, yaw, 0.0f);
    // With f = (0, 0, -1) this gives (-1, 0, 0), so the side box starts 250 along -x from the
    // front one.
    const OrnVector3 side = Cross(OrnVector3(0.0f, 1.0f, 0.0f), f);
    sidePos = frontPos + side * kBlockerSide;
    sideRot = OrnVector3(0.0f, yaw + kHalfPi, 0.0f);
    OrnCollisionManager* mgr = gb.collisionManager;
    if (!mgr) return;
    const OrnVector4 v(0.0f, 1.0f, 0.0f, 1.0f);
    mgr->AddBox(&frontPos, &frontRot, OrnVector3(500.0f, 200.0f, 1.0f), v, ORN_COLLISION_DYNAMIC,
                &info, kBlockerFlags);
    mgr->AddBox(&sidePos, &sideRot, OrnVector3(1.0f, 200.0f, 100.0f), v, ORN_COLLISION_DYNAMIC,
                &info, kBlockerFlags);
}

// Without a matrix the boxes come on where they last stood.
void TavikBlocker::Enable(Matrix* m) {
    info.enabled = true;
    if (!m) return;
    const OrnVector3 dir = NyxMath_GetDirection(m);
    const float yaw = NyxMath_GetYaw(m);
    frontPos = m->GetTranslation() + OrnVector3(0.0f, kBlockerRaise, 0.0f) + dir * kBlockerAhead;
    frontRot = OrnVector3(0.0f, yaw, 0.0f);
    sidePos = frontPos + NyxMath_GetDirection(yaw - kHalfPi) * kBlockerSide + dir * kBlockerAhead;
    sideRot = frontRot;
}

// Leaves the flag alone: a blocker that is off moves but stays off. From the origin towards (0, 0,
// -400), f is (0, 0, -1) and the front box lands at (0, 100, -50).
void TavikBlocker::Move(const OrnVector3& from, const OrnVector3& to) {
    OrnVector3 f = to - from;
    f.y = 0.0f;
    const float sq = f.MagnitudeSquared();
    // With one point straight above the other there is no direction. f is then zero, which avoids
    // a division by zero and drops the forward offsets.
    f = sq < 0.001f * 0.001f ? OrnVector3(0.0f, 0.0f, 0.0f) : f * (1.0f / std::sqrt(sq));
    const float yaw = NyxMath_GetYaw(f);
    frontPos = from + OrnVector3(0.0f, kBlockerRaise, 0.0f) + f * kBlockerAhead;
    frontRot = OrnVector3(0.0f, yaw, 0.0f);
    sidePos = frontPos + NyxMath_GetDirection(yaw - kHalfPi) * kBlockerSide + f * kBlockerAhead;
    sideRot = frontRot;
}
