/*
 * Flies the bolts, tests what lies ahead of them and marks their end with a shockwave ring. A bolt
 * is driven by its state: the Resolve methods set it to hit or expired, Update later turns that
 * into kFinished, and Reach gives the length that is tested for characters and drawn. Bolts find
 * their manager through the global pointer, which LoadDone sets and Deinit clears, so they raise
 * rings only between those two calls. The manager corrects its pool settings while loading and
 * hands out its ring props as they fall idle.
 */
#include "game/vehicles/subpulsegun.h"

#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/bubbles.h"
#include "game/effects/gameparticles.h"
#include "game/effects/laserbeam.h"
#include "game/effects/shockwave.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/weapon.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"

SubmarinePulseGun_ProjMgr_01* gpSubmarinePulseGun_ProjMgr_01 = nullptr;

namespace {

const float kLookAhead = 0.2f;    // seconds of flight a young pulse tests ahead
const float kLongestReach = 1.0f; // seconds of flight an old one tests
const float kCharacterReach = 1000.0f;
const int kSparks = 15;
const int kSoundRing = 445;
const int kDefaultPool = 0;
const int kPoolMax = 256;
const float kDefaultLifeSpan = 2.0f;
const float kLifeSpanMax = 60.0f;

} // namespace

// ---- the pulse ----

void SubmarinePulseGun_Proj_01::Init(const OrnVector3& pos, const OrnVector3& vel) {
    Projectile::Init(pos, vel);
}

OrnVector3 SubmarinePulseGun_Proj_01::Reach() const {
    if (state == kHitCharacter || state == kHitObject) return hitPoint - position;
    return velocity * std::min(kLookAhead + age, kLongestReach);
}

void SubmarinePulseGun_Proj_01::Update() {
    Projectile::Update();
    if (BubbleParticleSystem* bubbles = gb.bubbleParticleSystem) {
        for (int i = 0; i < 2; i++) {
            OrnVector3 v;
            v.x = OrnRand_Float(&viewSeed, -60.0f, 60.0f);
            v.y = OrnRand_Float(&viewSeed, 0.0f, 40.0f);
            v.z = OrnRand_Float(&viewSeed, -60.0f, 60.0f);
            const float angle = OrnRand_Float(&viewSeed, -kPi, kPi);
            bubbles->Emit(position, v, nullptr, angle, 1.0f, 400.0f);
        }
    }
    if (state == kHitCharacter || state == kHitObject) {
        // A bolt that hit stays alive until it has passed hitPoint: then the vector to that point
        // turns against the velocity and the dot product goes negative.
        if (Dot(hitPoint - position, velocity) < 0.0f) SetState(kFinished);
    } else if (state == kExpired) {
        SetState(kFinished);
    }
}

bool SubmarinePulseGun_Proj_01::CheckObjectCollision(GameCollisionResult* result) {
    // Starts at the previous position, so a wall between the last place and this one is not
    // skipped.
    const OrnVector3 end = previousPosition + velocity * std::min(kLookAhead + age, kLongestReach);
    OrnCollisionInfo* heroItem = Hero_CollisionInfo();
    const bool heroEnabled = heroItem && heroItem->enabled;
    // The hero's own collision is off for the length of this ray, so the bolt cannot stop on it.
    // The earlier setting comes back before the early return, on a miss too.
    if (heroItem) heroItem->enabled = false;
    OrnCollisionResult hit;
    hit.Init();
    const bool struck = OrnCollision_RayCollide(previousPosition, end, &hit, ORN_COLLISION_ALL, 0);
    if (heroItem) heroItem->enabled = heroEnabled;
    if (!struck) return false;
    result->Init(&hit);
    return true;
}

bool SubmarinePulseGun_Proj_01::CheckCharacterCollision(GameCollisionResult* result, int* handled) {
    // The owner is the sign of a hit in the return below, so one left from an earlier test would
    // count as a hit.
    result->owner = nullptr;
    OrnVector3 end = position + Reach();
    const OrnVector3 mid = (position + end) * 0.5f;
    const int reply = SendCollisionTest(&position, &end, 0.0f, result, kPropClassEnemyTarget, mid,
                                        kCharacterReach);
    if (handled) *handled = reply;
    return result->owner != nullptr;
}

int SubmarinePulseGun_Proj_01::ResolveHitObject(GameCollisionResult* result) {
    const int reply = Projectile::ResolveHitObject(result);
    SetState(kHitObject);
    // Belongs to the state set above: Reach and Update turn to hitPoint as soon as a hit state is
    // on.
    hitPoint = result->point;
    if (gpSubmarinePulseGun_ProjMgr_01) gpSubmarinePulseGun_ProjMgr_01->ActivateShockwave(hitPoint);
    return reply;
}

void SubmarinePulseGun_Proj_01::ResolveHitCharacter(GameCollisionResult* result, int handled) {
    Projectile::ResolveHitCharacter(result, handled);
    SetState(kHitCharacter);
    hitPoint = result->point;
    if (gpSubmarinePulseGun_ProjMgr_01) gpSubmarinePulseGun_ProjMgr_01->ActivateShockwave(hitPoint);
    Weapon_LightBurst(hitPoint, OrnVector4(1, 1, 1, 1), kSparks, OrnVector3(0, 0, 0));
}

void SubmarinePulseGun_Proj_01::ResolveLifeSpanExceeded() {
    Projectile::ResolveLifeSpanExceeded();
    state = kExpired;
    // There is no impact point here, so the ring opens at the bolt itself.
    if (gpSubmarinePulseGun_ProjMgr_01) gpSubmarinePulseGun_ProjMgr_01->ActivateShockwave(position);
}

void SubmarinePulseGun_Proj_01::Draw() {
    // White at the tail; the glow at full brightness.
    LaserBeam_Draw(descriptor ? descriptor->material : nullptr, previousPosition, Reach(), position,
                   velocity, OrnVector3(1.0f, 1.0f, 1.0f), age, 1.0f);
}

// ---- the manager ----

void SubmarinePulseGun_ProjMgr_01::Init() {
    ProjectileManagerOf<SubmarinePulseGun_Proj_01>::Init();
    for (ShockwaveProp*& s : shockwaves)
        s = nullptr;
    impactVoice = 0;
    trace = false;
}

void SubmarinePulseGun_ProjMgr_01::LoadDone() {
    ProjectileManagerDescriptor* d = Type();
    const char* who = d && d->name ? d->name : "SubmarinePulseGun_ProjMgr_01";
    if (d && (d->maxProjectiles < 1 || d->maxProjectiles > kPoolMax)) {
        OSReport("Warning: %s: \"MaxProjectiles\" %d is outside 1 to %d; the default %d is kept\n",
                 who, d->maxProjectiles, kPoolMax, kDefaultPool);
        d->maxProjectiles = kDefaultPool;
    }
    // Written as a negated range so that a NaN, which fails these comparisons, is replaced as
    // well.
    if (d && !(d->lifeSpan > 0.0f && d->lifeSpan <= kLifeSpanMax)) {
        OSReport("Warning: %s: \"LifeSpan\" %g is outside (0, %g]; the default %g is kept\n", who,
                 double(d->lifeSpan), double(kLifeSpanMax), double(kDefaultLifeSpan));
        d->lifeSpan = kDefaultLifeSpan;
    }
    // Runs after the range checks, so the base load sees the corrected values.
    ProjectileManager::LoadDone();
    if (d) {
        d->projectileKind = kProjectileSubmarinePulse;
        d->hitSound[0] = 66;
        d->hitSound[1] = 67;
        d->hitSound[2] = 66;
    }
    // Without a scene manager the slots stay null, and ActivateShockwave steps over them.
    for (ShockwaveProp*& s : shockwaves)
        s = gb.sceneManager
                ? GameParticles_CreateOwned<ShockwaveProp>(gb.sceneManager, "ShockwaveProp")
                : nullptr;
    gpSubmarinePulseGun_ProjMgr_01 = this;
    impactVoice = 0;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void SubmarinePulseGun_ProjMgr_01::Deinit() {
    ProjectileManagerOf<SubmarinePulseGun_Proj_01>::Deinit();
    // A manager that loaded later has taken the pointer over and must not lose it when an older
    // one goes.
    if (gpSubmarinePulseGun_ProjMgr_01 == this) gpSubmarinePulseGun_ProjMgr_01 = nullptr;
    for (ShockwaveProp*& s : shockwaves)
        s = nullptr;
}

void SubmarinePulseGun_ProjMgr_01::ActivateShockwave(const OrnVector3& position) {
    if (Cutscene::IsPlaying(-1) && !(Cutscene::IsActive(-1) && Cutscene::bWindowed)) return;
    for (ShockwaveProp* s : shockwaves) {
        if (!s) continue;
        Message_ISEnable ask;
        ask.id = kMsgISEnable;
        // Set to false before asking, so a prop that gives no answer counts as idle.
        ask.enabled = false;
        s->Message(&ask);
        if (ask.enabled) continue;
        if (s->matrix) s->matrix->SetTranslation(position);
        OrnMessage go{kMsgShockwaveActivate};
        s->Message(&go);
        if (trace) OSReport("pulse: ring at %.0f %.0f %.0f\n", position.x, position.y, position.z);
        // One voice serves all the rings: a second impact while it sounds gets its ring in
        // silence.
        if (!NyxSound_IsVoicePlaying(impactVoice))
            impactVoice = NyxSound_Play3d(kSoundRing, &position, 0, -1, 0.0f, 0.0f);
        return;
    }
}
