// The submarine's pulse gun and auto-aim, its target marker, shield and hits, the enemies'
// bites, the icebergs' pinch and the ink shot's flash.
#include <cmath>
#include <cstring>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/gadgets/projectile.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"
#include "game/vehicles/submarine.h"

namespace {

const int kButtonFire = 6;
const float kCooldown = 0.2f;
const float kShotSpeed = 8000.0f;
const float kAbove = 50.0f;
const float kAimReach = 2500.0f;
const float kAimRate = 10.0f;
const float kBiteReach = 2000.0f;
const float kPinchRadius = 100.0f;
const float kMarkerGrowRate = 160.0f;
const float kMarkerMin = 100.0f;
const float kMarkerMax = 160.0f;
const float kInkDarken = 0.5f;
const float kInkClear = 5.0f;
const int kInkReply = 3;
const int kSoundShot = 291;
const int kSoundHit = 292;
const int kSoundHum = 456;

} // namespace

OrnVector3 Submarine::FireOrigin() const {
    return movement.pos + OrnVector3(0.0f, kAbove, 0.0f);
}

bool Submarine::FirePressed() const {
    return Dorvin_ButtonNewlyPressed(Submarine_Input(), kButtonFire);
}

// Gives false and changes nothing without a gun or while the cooldown runs. The direction is only
// scaled, so it must have unit length for the bolt to fly at 8000 units a second.
bool Submarine::FirePulse(const OrnVector3& dir) {
    ProjectileManager* gun = Type()->pulseGun;
    if (!gun || fireCooldown > 0.0f) return false;
    fireCooldown = kCooldown;
    gun->CreateProjectile(FireOrigin(), dir * kShotSpeed, nullptr, nullptr);
    NyxSound_Play(kSoundShot, 0, -1);
    return true;
}

// Leaves the answer in targetPoint and targetProp for DrawMarker. A miss still sets the point, to
// the far end of the ray, so the marker has a place either way.
void Submarine::CastAimRay() {
    const OrnVector3 s = HullPosition() + OrnVector3(0.0f, kAbove, 0.0f);
    const OrnVector3 end = s + Tools_Xyz(aimDir) * kAimReach;
    OrnCollisionResult hit;
    hit.Init();
    if (!OrnCollision_RayCollide(s, end, &hit, ORN_COLLISION_ALL, 0)) {
        targetPoint = Tools_Xyzw(end, 0.0f);
        targetProp = nullptr;
        return;
    }
    targetPoint = Tools_Xyzw(hit.point, 0.0f);
    OrnProp* owner = hit.info ? hit.info->owner : nullptr;
    // A wall or an ordinary prop moves the point but leaves targetProp null; the owner must carry
    // the target class bit.
    targetProp = owner && owner->descriptor && (owner->descriptor->classMask & kPropClassTarget)
                     ? owner
                     : nullptr;
}

void Submarine::LookAtTargets(float dt) {
    const OrnVector3 s = HullPosition() + OrnVector3(0.0f, kAbove, 0.0f);
    const OrnVector3 forward = Forward();
    OrnVector3 desired = forward;
    if (gb.sceneManager) {
        Message_AquireWeaponTarget m;
        m.id = kMsgAquireWeaponTarget;
        m.bestProp = nullptr;
        m.origin = &movement.pos;
        m.bestDistanceSq = 3.40282347e+38f;
        m.bestPosition = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
        m.aimDirection = Tools_Xyzw(forward, 0.0f);
        m.cone = 0.995f;
        m.nearCone = 0.97f;
        m.farCone = 0.997f;
        m.nearDistance = 100.0f;
        m.farDistance = 2000.0f;
        m.heightLow = -0.4f;
        m.heightHigh = 0.4f;
        OrnVector3 at = s;
        gb.sceneManager->SendMessage(&m, kPropClassEnemyTarget, false, &at, kAimReach);
        // Without an answer the aim eases back to straight ahead.
        if (m.bestProp) desired = Tools_NormaliseOrZero(Tools_Xyz(m.bestPosition) - s);
    }
    // Two half steps instead of one: at dt 1/60 k is 0.083, and both together close about 16
    // percent of the gap. The cap takes over from dt 0.2 on and keeps a long frame from swinging
    // the aim past its goal.
    const float k = std::fmin(1.0f, 0.5f * kAimRate * dt);
    OrnVector3 a = Tools_Xyz(aimDir);
    a = a + (desired - a) * k;
    a = a + (desired - a) * k;
    aimDir = Tools_Xyzw(a, 0.0f);
}

void Submarine::PlayHitSound() {
    if (hitVoice > 0 && NyxSound_IsVoicePlaying(hitVoice)) return;
    const OrnVector3 at = movement.pos;
    hitVoice = NyxSound_Play3d(kSoundHit, &at, 0, -1, 0.0f, 0.0f);
}

// Callers pass two or three updates' worth of time, so the rumble is renewed while the contact
// lasts and ends soon after.
void Submarine::HurtHero(float rumbleSeconds) {
    Hero_Hurt(kHeroHurtImpact);
    PlayHitSound();
    OrnRumble_Play(InputDevices(0), 1.0f, 1.0f, rumbleSeconds, 16, 4.0f);
}

void Submarine::CollideWithEnemies() {
    if (!gb.sceneManager) return;
    u32 reply = 0;
    OrnVector3 at = movement.pos;
    Message_CharacterCollision m;
    m.id = kMsgCharacterCollision;
    m.point = &at;
    m.radius = movement.radius;
    // The hull is no character: receivers that answer a character get none.
    m.sender = nullptr;
    // Receivers report a bite by writing through this pointer; zero after the send means nobody
    // bit.
    m.result = &reply;
    OrnVector3 centre = movement.pos;
    gb.sceneManager->SendMessage(&m, kPropClassEnemy, false, &centre, kBiteReach);
    if (!reply || (Hero_IsInvincible())) return;
    HurtHero(2.0f * gUpdateTimeDelta);
    // A full shield, which UpdateShield runs down to zero over one second.
    shieldTimer = 1.0f;
}

// Starts from an empty list at each call, so an iceberg that has moved off drops out. Points are
// counted, not icebergs: one iceberg touching two points is recorded twice.
void Submarine::CollideWithIceBergs() {
    for (OrnProp*& p : pinched)
        p = nullptr;
    pinchCount = 0;
    if (!model) return;
    const int points = model->GetNmbrOfRefPoints();
    for (int i = 0; i < points; i++) {
        OrnCollisionResult hit;
        if (OrnCollision_SphereCollide(model->GetRefPointWorldPosition(i), kPinchRadius, &hit, 1,
                                       ORN_COLLISION_DYNAMIC, 0) < 1)
            continue;
        OrnProp* owner = hit.info ? hit.info->owner : nullptr;
        const char* name = owner && owner->descriptor ? owner->descriptor->name : nullptr;
        if (name && strcmp(name, kSubmarineIcebergType) == 0) RecordPinch(owner);
    }
    ApplyPinch();
}

void Submarine::RecordPinch(OrnProp* iceberg) {
    // The first four touching points are kept; the count goes on.
    if (pinchCount < kSubPinchSlots) pinched[pinchCount] = iceberg;
    pinchCount++;
}

void Submarine::ApplyPinch() {
    // It takes two different icebergs in the first two slots; a single one touching both points
    // does nothing here.
    if (pinchCount < 2 || !pinched[0] || !pinched[1] || pinched[0] == pinched[1]) return;
    for (int i = 0; i < 2; i++) {
        OrnMessage halt{kMsgSubIcebergHalt};
        pinched[i]->Message(&halt);
    }
    HurtHero(3.0f * gUpdateTimeDelta);
    // The pinch kills outright: whatever HurtHero took, health ends at zero.
    gb.gameStateData.SetDorvinCurrentHealth(0);
}

// Tests a projectile against the hull's hit spheres: as a ray when both ends are given, as a
// sphere when there is only a start and a radius. A result that already has an owner stays with
// it.
void Submarine::HandleProjectileCollisionMessage(Message_ProjectileCollisionTest* msg) {
    GameCollisionResult* result = msg->result;
    if (!result || result->owner) return;
    SubmarineDescriptor* type = Type();
    if (!model || !type->spheresLive) return;
    bool hit = false;
    if (msg->end && msg->start)
        hit = type->hitSpheres.RayTest(model, *msg->start, *msg->end, result, 0);
    else if (msg->start && msg->radius > 0.0f)
        hit =
            type->hitSpheres.SphereTest(model, *msg->start, msg->radius, result, kRefSphereTestAll);
    // Only ink claims the hull. For other kinds the owner stays null, and a sender that judges by
    // the owner, as the pulse's CheckCharacterCollision does, sees no hit.
    if (!hit || msg->projectileKind != kProjectileCuttleFishInk) return;
    InkHit();
    msg->handled = kInkReply;
    result->owner = this;
}

void Submarine::InkHit() {
    inkFlash = true;
    ScreenEffect::screenAlpha2.SetTarget(1.0f, kInkDarken);
}

void Submarine::RecoverFromInk() {
    ControlFloat& fade = ScreenEffect::screenAlpha2;
    // Waits until the fade has arrived at its target, then starts the way back to zero. The last
    // test keeps a fade resting at zero from being taken for a finished darkening.
    if (inkFlash && fade.value == fade.target && fade.value != 0.0f) {
        fade.SetTarget(0.0f, kInkClear);
        inkFlash = false;
    }
}

void Submarine::UpdateShield(float dt) {
    // The hum fades with the shield: a timer of 0.5 gives volume 127. With health below 1 both
    // drop to zero, which also turns the hum's condition false.
    int volume = int(255.0f * shieldTimer);
    if (gb.gameStateData.GetDorvinCurrentHealth() < 1) {
        volume = 0;
        shieldTimer = 0.0f;
    }
    shieldHum.Update(kSoundHum, true, shieldTimer > 0.0f, this, nullptr, 0, volume);
    shieldTimer -= dt;
    if (shieldTimer < 0.0f) shieldTimer = 0.0f;
}

void Submarine::DrawMarker(float dt) {
    // One pulse for each lock: the marker grows from 100 to 160 in 0.375 s, then markerGrow goes
    // off and it shrinks back while a target is held. Only a moment without a target arms the next
    // growth.
    if (targetProp && markerGrow) {
        markerSize += kMarkerGrowRate * dt;
        if (markerSize > kMarkerMax) {
            markerSize = kMarkerMax;
            markerGrow = false;
        }
    } else {
        if (!targetProp) markerGrow = true;
        markerSize -= kMarkerGrowRate * dt;
        if (markerSize < kMarkerMin) markerSize = kMarkerMin;
    }
    if (!targetMaterial) return;
    targetMaterial->Use();
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    Blitter_Particle q;
    q.position[0] = targetPoint.x;
    q.position[1] = targetPoint.y;
    q.position[2] = targetPoint.z;
    q.colour[0] = targetProp ? 1.0f : 0.0f;
    q.colour[1] = targetProp ? 0.0f : 1.0f;
    q.colour[2] = 0.2f;
    q.colour[3] = 1.0f;
    q.halfSize = markerSize;
    q.frame = 0;
    q.rotation = 0.0f;
    q.Draw(1);
}

void Submarine::Draw() {
    if (deathTimer > 0.0f) return;
    DrawMarker(gUpdateTimeDelta);
    if (model) {
        model->colour.w = fadeAlpha;
        OrnScene_ModelDraw(model, nullptr);
    }
    if (shieldModel && matrix) {
        // The shield takes over the submarine's matrix at each draw and uses the timer as its
        // opacity, so 0.25 draws it at a quarter.
        shieldModel->placement = *matrix;
        shieldModel->SetLocalToWorldDirty();
        shieldModel->colour = OrnVector4(1.0f, 1.0f, 1.0f, shieldTimer);
        OrnScene_ModelDraw(shieldModel, nullptr);
    }
}
