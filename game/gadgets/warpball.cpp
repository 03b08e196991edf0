/*
 * Flies a slow ball wrapped in two ribbons and a space warp, then holds it in place for a while
 * after it stops. The warps come from a small global pool that the manager prop fills and empties;
 * a ball remembers only a slot number and looks the warp up at each use. The base class ends a
 * shot with kFinished, but the overrides here replace that with kStopped, so the manager keeps
 * updating the ball until its settling time has run out.
 */
#include "game/gadgets/warpball.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/fx/particles.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/effects/spacewarp.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/weapon.h"

SpaceWarpManager gSpaceWarpManager;

namespace {
const float kTwoPi = 2.0f * kPi;
const OrnVector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const OrnVector4 kBurstColour(0.2f, 1.0f, 0.6f, 1.0f);
const int kWarpType = 5; // ripple with sparks
const float kWarpSeconds = 2.5f;
const int kWarpPoints = 5;
const float kFlyingScale = 1.5f;
const float kBurstScale = 2.5f;
const float kSettleSeconds = 2.0f;
const float kBallRadius = 25.0f;
const float kRibbonInterval = 0.005f;
const float kRibbonHalfWidth = 30.0f;
const float kTrailFade = 0.5f;
const float kQueryReach = 500.0f;

OrnVector3 CrossProduct(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Angles (a g, b g, c g) each taken modulo a full turn.
OrnVector3 Turns(float g, float a, float b, float c) {
    // At g = 2 the rates 3.1, 5.3 and 7.6 give 6.2, 10.6 and 15.2, which wrap to about 6.2, 4.32
    // and 2.63.
    return OrnVector3(std::fmod(a * g, kTwoPi), std::fmod(b * g, kTwoPi), std::fmod(c * g, kTwoPi));
}

void ActivateWarp(SpaceWarp* warp, const OrnVector3& at, float scale) {
    // A ball launched when no slot was free has no warp and flies without one.
    if (!warp) return;
    const int type = kWarpType, points = kWarpPoints;
    const float seconds = kWarpSeconds;
    const bool flag = true;
    warp->Activate(type, at, OrnVector3(scale, scale, scale), seconds, points, flag);
}
} // namespace

// ---- the pool ----

void SpaceWarpManager::Init() {
    OrnSceneManager* scene = gb.sceneManager;
    if (!scene) return;
    for (SpaceWarp*& w : warps) {
        // Slots already filled are kept, so a repeated Init makes only the missing warps.
        if (w) continue;
        OrnProp* p = scene->CreateProp("SpaceWarp");
        const OrnPropCreationTable* row = p && p->descriptor ? p->descriptor->creationRow : nullptr;
        // The prop is made by name, so its creation function is compared to prove the class before
        // the cast.
        if (row && row->createProp == OrnPropCreation_NewProp<SpaceWarp>) {
            w = static_cast<SpaceWarp*>(p);
            continue;
        }
        OSReport("Warning: no \"SpaceWarp\" prop could be made; the warp balls fly without "
                 "warps\n");
        return;
    }
}

void SpaceWarpManager::Deinit() {
    // Only the pointers are forgotten; the props themselves are not destroyed here.
    for (SpaceWarp*& w : warps)
        w = nullptr;
}

int SpaceWarpManager::FirstFree() const {
    for (int i = 0; i < kWarps; i++)
        if (warps[i] && warps[i]->timeLeft <= 0.0f) return i;
    return -1;
}

SpaceWarp* SpaceWarpManager::Get(int slot) const {
    return slot >= 0 && slot < kWarps ? warps[slot] : nullptr;
}

// ---- the ball ----

SpaceWarp* MagneticTurner_Proj_02::Warp() const {
    return gSpaceWarpManager.Get(warpSlot);
}

void MagneticTurner_Proj_02::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
    frameA.SetIdentity();
    frameA.SetTranslation(pos);
    frameB = frameA;
    // The strands get the addresses of the ball's own frames, which Update goes on turning and
    // moving.
    strandA.Init(&frameA, kTrailFade);
    strandB.Init(&frameB, kTrailFade);
    ribbon.Set(kRibbonInterval);
    ballRadius = kBallRadius;
    settleTime = 0.0f;
    warpSlot = gSpaceWarpManager.FirstFree();
    ActivateWarp(Warp(), pos, kFlyingScale);
}

void MagneticTurner_Proj_02::Update() {
    const float dt = gUpdateTimeDelta;
    // The warp follows the ball and is held at its full time while the ball lives.
    if (SpaceWarp* warp = Warp()) {
        warp->centre = position;
        warp->timeLeft = warp->duration;
    }
    GameCollisionResult result{};
    // Sent in every state, also while the ball is settling. The reply and result are not used
    // here; stopping is decided by the tests in the base Update.
    SendCollisionTest(&position, nullptr, ballRadius, &result, kPropClassEnemyTarget, position,
                      kQueryReach);

    Projectile::Update();
    // Comes after the base step, which may have just stopped the ball and which moves it in any
    // state. Pinning it to hitPoint undoes that movement.
    if (state == kStopped) {
        position = hitPoint;
        velocity = OrnVector3(0.0f, 0.0f, 0.0f);
        settleTime += dt;
        // Only now does the manager take the ball back, so the ribbons and warp last through the
        // settling time.
        if (settleTime > kSettleSeconds) SetState(kFinished);
    }
    ribbon.Advance(dt);
    while (ribbon.Due())
        AddRibbonPoint();
    strandA.Update();
    strandB.Update();
    frameA.SetRotationPYR(Turns(age, 3.1f, 5.3f, 7.6f));
    frameA.SetTranslation(position);
    // Opposite angles make the two strands tumble against each other.
    frameB.SetRotationPYR(Turns(age, 3.1f, 5.3f, 7.6f) * -1.0f);
    frameB.SetTranslation(position);
}

void MagneticTurner_Proj_02::AddRibbonPoint() {
    const float g = age;
    Matrix r;
    r.SetIdentity();
    r.SetRotationPYR(Turns(g, 12.0f, 17.0f, 21.0f));
    const OrnVector3 p = r.TransformDirection(OrnVector3(ballRadius, 0.0f, 0.0f));
    const OrnVector3 c = CrossProduct(velocity, p);
    const float len = c.Magnitude();
    // The ribbon's width lies at right angles to both the flight and the arm p. Velocity (0, 0,
    // 100) and p (25, 0, 0) give (0, 2500, 0), scaled to (0, 30, 0). When the ball stands still or
    // p lies along the flight, the width is zero, which also avoids dividing by zero.
    const OrnVector3 w = len < 0.001f ? OrnVector3(0.0f, 0.0f, 0.0f) : c * (kRibbonHalfWidth / len);
    const float u = 3.0f * g - 7.0f;
    strandA.AddPoint(p + w, p - w, kWhite, u);
    // The second strand uses the point on the opposite side of the ball.
    strandB.AddPoint(p * -1.0f + w, p * -1.0f - w, kWhite, u);
}

void MagneticTurner_Proj_02::Draw() {
    if (descriptor && descriptor->material) descriptor->material->Use();
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    strandA.Draw();
    strandB.Draw();
}

int MagneticTurner_Proj_02::ResolveHitObject(GameCollisionResult* result) {
    const int reply = Projectile::ResolveHitObject(result);
    // Any reply but a reflect stops the ball, even "not handled", after which a plain shot would
    // fly on.
    if (reply != kProjectileReflect) {
        SetState(kStopped);
        Explode();
    }
    return reply;
}

void MagneticTurner_Proj_02::ResolveHitCharacter(GameCollisionResult* result, int handled) {
    Projectile::ResolveHitCharacter(result, handled);
    if (handled == kProjectileReflect) return;
    // Replaces the kFinished just set by the base. Both changes happen at the same age, so
    // previousState remains kFlying.
    SetState(kStopped);
    Explode();
}

void MagneticTurner_Proj_02::ResolveLifeSpanExceeded() {
    Projectile::ResolveLifeSpanExceeded();
    SetState(kStopped);
    // Update pins a stopped ball to hitPoint, which otherwise would still hold the launch point or
    // the last object hit. No burst is shown on expiry.
    hitPoint = position;
}

void MagneticTurner_Proj_02::Explode() {
    hitPoint = position;
    if (LightParticleSystem* lights = gb.lightParticleSystem) {
        if (OrnParticle* p = lights->CreateParticle()) {
            // Uses the view's own seed, so the effect does not advance the global generator that
            // bounces draw from.
            const float rotation = OrnRand_Float(&viewSeed, -kPi, kPi);
            const float spin = OrnRand_Float(&viewSeed, -4.0f * kPi, 4.0f * kPi);
            Weapon_FillLightParticle(p, hitPoint, kBurstColour, rotation, 6.0f,
                                     OrnVector3(0.0f, 0.0f, 0.0f), spin);
        }
    }
    // The ball's own warp is started again at the larger burst scale, in the same slot.
    ActivateWarp(Warp(), hitPoint, kBurstScale);
}

// ---- the manager ----

void MagneticTurner_ProjMgr_02Descriptor::Init() {
    ProjectileManagerDescriptor::Init();
    // Must follow the base Init, which sets the kind to 0.
    projectileKind = kProjectileWarpBall;
}

void MagneticTurner_ProjMgr_02::Init() {
    ProjectileManager::Init();
    gSpaceWarpManager.Init();
}

void MagneticTurner_ProjMgr_02::Deinit() {
    // The pool goes first, so no ball is left to look up a warp when the slots are cleared.
    ProjectileManager::Deinit();
    gSpaceWarpManager.Deinit();
}
