// The hero's rides and held states: hanging from a zip line, riding the mine cart, the
// boulder minigame's hops, standing by in a cutscene transition and being paralysed. Outside
// things decide where he is in each; these states only animate, check and hand him back.
#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/collision/collision.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/heroridefaces.h"

namespace {

// Entries of anm.
const int kAnimIdle = 0;
const int kAnimBounceStart = 15;
const int kAnimBounceMid = 16;
const int kAnimBounceLand = 18;
const int kAnimFlyingFoxLoop = 41;
const int kAnimMineCartLoop = 42;
const int kAnimMineCartLeanLeft = 45;
const int kAnimMineCartLeanRight = 46;
const int kAnimMineCartDuck = 47;

// The zip line: the whirr's fades, the music's duck, the drop off the line.
const float kZipFade = 0.25f;
const float kZipDuckLevel = 0.6f;
const float kZipDuckTime = 0.25f;
const float kZipUnduckTime = 1.0f;
const float kZipDropSpeed = -100.0f;
const int kSoundZip = 482;

// The mine cart: the lean dead zone, the probes and the gap that is never swept.
const int kDuckButton = 7;
const float kLeanDeadZone = 0.1f;
const float kCartBlend = 0.3f;
const float kHeadBelowHair = 30.0f;
const float kBodyBehind = 50.0f;
const float kBodyUp = 70.0f;
const float kHeadRadius = 10.0f;
const float kBodyRadius = 30.0f;
const float kProbeGapSquared = 160000.0f; // 400 units
const int kSoundCartHit = 279;

// The boulder minigame's gadget and hop speeds.
const int kGustSlot = 2;
const float kHopSpeed = 5.0f;
const float kHopBlend = 0.1f;

// Paralysis: how long, the tint and its easing rates, the ice block's sounds.
const float kParalysisTime = 5.0f;
const float kTintFadeBack = 1.0f;
const OrnVector4 kParalysedTint(0.5f, 0.5f, 1.0f, 1.0f);
const OrnVector4 kNormalTint(1.0f, 1.0f, 1.0f, 1.0f);
const float kTintRate = 0.5f;
const float kTintBackRate = 0.4f;
const int kSoundIceOn = 76;
const int kSoundIceOff = 77;

// Message to a hit obstacle's owner and to a mine cart whose rider ran out of health.
enum { kMsgObstacleHit = 13, kMsgCartRiderDead = 66 };

} // namespace

FlyingFoxFace* Dorvin::RideFox() const {
    return dynamic_cast<FlyingFoxFace*>(ride.rideProp);
}

// ---- the zip line ----

void Dorvin::RideFlyingFoxInit() {
    SetAnim(&anm[kAnimFlyingFoxLoop], 1.0f, 0.0f, 0);
    if (FlyingFoxFace* fox = RideFox()) fox->Attach();
    zipSoundFader.Init(kZipFade, kZipFade);
    NyxSound_DuckMusic(kZipDuckLevel, kZipDuckTime);
}

void Dorvin::RideFlyingFoxUpdate() {
    const float dt = gUpdateTimeDelta;
    FlyingFoxFace* fox = RideFox();
    const OrnVector3 before = GetPosition();
    if (fox) {
        // Facing from the start towards the end, the grip on the trolley.
        const OrnVector3 d = fox->GetFoxDir();
        OrnVector3 x, y, z;
        Dorvin_Frame(*this, &x, &y, &z);
        Matrix turned;
        turned.SetIdentity();
        if (NyxMath_BuildMatrixFromFwd(&turned, d * -1.0f, nullptr)) {
            x = turned.GetXAxis();
            y = turned.GetYAxis();
            z = turned.GetZAxis();
        }
        const OrnVector3& o = staticDorvinOffsets[kGripZipLine];
        const OrnVector3 at = fox->GetGrabPos() - (x * o.x + y * o.y + z * o.z);
        Dorvin_Place(*this, x, y, z, at);
        // A frame of no time keeps the last velocity.
        if (dt > 0.0f) movement.vel = (at - before) * (1.0f / dt);
    }
    // Without a zip line to hang from he lets go at once.
    if (!fox || Dorvin_ButtonNewlyPressed(GetInput(), kDorvinJumpButton) ||
        fox->IsPassedDropPoint()) {
        movement.rot.y = movement.targetYaw = NyxMath_GetYaw(GetFacing());
        movement.vel.y = kZipDropSpeed;
        jump.jumpStartY = GetPosition().y;
        SetState(kDorvinFalling);
        return;
    }
    OrnVector3 at = GetPosition();
    zipSoundFader.Update(kSoundZip, true, true, this, &at, 0, -1);
}

void Dorvin::RideFlyingFoxDeinit() {
    if (FlyingFoxFace* fox = RideFox()) fox->Detach();
    zipSoundFader.StopVoice();
    NyxSound_UnDuckMusic(kZipUnduckTime);
}

// ---- the mine cart ----

void Dorvin::GetInMineCart(OrnProp* cart) {
    ride.mineCart = cart;
    SetState(kDorvinRideMineCart);
}

void Dorvin::SetLocalToWorldMatrix(Matrix* m) {
    if (!m) return;
    if (matrix) *matrix = *m;
    if (model) model->SetLocalToWorldDirty();
    movement.pos = m->GetTranslation();
}

void Dorvin::RideMineCartInit() {
    SetAnim(&anm[kAnimMineCartLoop], 1.0f, 0.0f, 0);
    inMineCart = 1;
}

void Dorvin::RideMineCartDeinit() {
    inMineCart = 0;
}

bool Dorvin::MineCartHeadPoint(OrnVector3* head) {
    if (!model || !model->animation || hairNode < 0) return false;
    OrnVector3 x, y, z;
    Dorvin_Frame(*this, &x, &y, &z);
    *head = model->GetNodeWorldPosition(hairNode) - y * kHeadBelowHair;
    return true;
}

void Dorvin::RideMineCartUpdate() {
    GameStateData& data = gb.gameStateData;
    if (data.GetDorvinCurrentHealth() == 0) return;
    // The pose: ducking wins over a lean.
    const NyxInput* in = GetInput();
    const float stickX = in ? in->stickX : 0.0f;
    int pose = kAnimMineCartLoop;
    if (in && in->current[kDuckButton] != 0.0f)
        pose = kAnimMineCartDuck;
    else if (stickX < -kLeanDeadZone)
        pose = kAnimMineCartLeanRight;
    else if (stickX > kLeanDeadZone)
        pose = kAnimMineCartLeanLeft;
    SetAnim(&anm[pose], 1.0f, kCartBlend, 0);
    if (IsInvincible()) return;
    // The probes; a jump of 400 or more (a seating or a restart) is not swept. Without the
    // hair node there is no head probe and the body probe alone is tested against the gap.
    OrnVector3 x, y, z;
    Dorvin_Frame(*this, &x, &y, &z);
    const OrnVector3 body = GetPosition() + z * kBodyBehind + y * kBodyUp;
    const OrnVector3 lastBody(ride.cartBodyProbe.x, ride.cartBodyProbe.y, ride.cartBodyProbe.z);
    const OrnVector3 lastHead(ride.cartHeadProbe.x, ride.cartHeadProbe.y, ride.cartHeadProbe.z);
    OrnVector3 head;
    const bool hasHead = MineCartHeadPoint(&head);
    const float gap2 =
        hasHead ? (head - lastHead).MagnitudeSquared() : (body - lastBody).MagnitudeSquared();
    OrnCollisionResult hit;
    hit.Init();
    bool struck = false;
    if (gap2 < kProbeGapSquared) {
        if (hasHead)
            struck = OrnCollision_SweepSphereCollide(lastHead, head, kHeadRadius, &hit,
                                                     ORN_COLLISION_ALL, 0);
        if (!struck) {
            hit.Init();
            struck = OrnCollision_SweepSphereCollide(lastBody, body, kBodyRadius, &hit,
                                                     ORN_COLLISION_ALL, 0);
        }
    }
    if (struck) {
        if (hit.info && hit.info->owner) {
            OrnMessage m{kMsgObstacleHit};
            hit.info->owner->Message(&m);
        }
        DamageDorvin(true, false);
        OrnVector3 at = model ? model->placement.GetTranslation() : GetPosition();
        NyxSound_Play3d(kSoundCartHit, &at, 0, -1, 0.0f, 0.0f);
        if (data.GetDorvinCurrentHealth() == 0 && ride.mineCart) {
            OrnMessage m{kMsgCartRiderDead};
            ride.mineCart->Message(&m);
        }
    }
    if (hasHead) ride.cartHeadProbe = OrnVector4(head.x, head.y, head.z, 0.0f);
    ride.cartBodyProbe = OrnVector4(body.x, body.y, body.z, 0.0f);
}

// ---- the boulder minigame ----

void Dorvin::MiniGame3BBoulderInit() {
    SetAnim(&anm[kAnimIdle], 1.0f, 0.0f, 0);
    if (gadget.noGadgets || !gadget.weapons[kGustSlot]) return;
    gadget.currentWeapon = kGustSlot;
    gadget.weapons[kGustSlot]->TakeOut(true);
}

bool Dorvin::IsBodyAnim(int entry) const {
    const QW_Anim& a = anm[entry];
    const int set =
        gadget.weaponAnimSet >= 0 && gadget.weaponAnimSet < 3 ? gadget.weaponAnimSet : 0;
    const OrnAnim* playing = animScript.current.anim;
    if (!playing) return false;
    // The gadget's variant when the entry has one, else the plain clip SetAnim fell back to.
    return playing == (a.anims[set] ? a.anims[set] : a.anims[0]);
}

void Dorvin::MiniGame3BBoulderUpdate() {
    const u32 status = animScript.current.state;
    if (status & kAnimStateEnded) {
        if (IsBodyAnim(kAnimBounceStart)) {
            SetAnim(&anm[kAnimBounceMid], kHopSpeed, kHopBlend, 0);
            return;
        }
        if (IsBodyAnim(kAnimBounceLand)) {
            SetAnim(&anm[kAnimIdle], kHopSpeed, kHopBlend, 0);
            return;
        }
    }
    if ((status & kAnimStateWrapped) && IsBodyAnim(kAnimBounceMid))
        SetAnim(&anm[kAnimBounceLand], kHopSpeed, kHopBlend, 0);
}

// ---- cutscene transition ----

void Dorvin::CutsceneTransitionInit() {
    SetAnim(&anm[kAnimIdle], 1.0f, 0.25f, 0);
}

void Dorvin::CutsceneTransitionUpdate() {
    movement.Update();
}

// ---- paralysed ----

void Dorvin::ParalyzedInit() {
    paralysisTime = kParalysisTime;
    if (gadget.currentWeapon >= 0 && gadget.currentWeapon < 5 &&
        gadget.weapons[gadget.currentWeapon])
        gadget.weapons[gadget.currentWeapon]->ResetWeaponAfterDeath();
    if (ride.iceBlock) {
        ride.iceBlock->Reset();
        if (ride.iceBlock->matrix) ride.iceBlock->matrix->SetTranslation(GetPosition());
        ride.iceBlock->Enable();
        OrnVector3 at = GetPosition();
        NyxSound_Play3d(kSoundIceOn, &at, 0, -1, 0.0f, 0.0f);
    }
    DuplicateEnable(false);
}

void Dorvin::ParalyzedUpdate() {
    const float dt = gUpdateTimeDelta;
    paralysisTime -= dt;
    if (paralysisTime <= 0.0f) SetState(kDorvinIdle);
    if (ride.iceBlock) {
        if (ride.iceBlock->matrix) ride.iceBlock->matrix->SetTranslation(GetPosition());
    } else if (model) {
        const bool fading = paralysisTime > kTintFadeBack;
        const OrnVector4 target = fading ? kParalysedTint : kNormalTint;
        float k = (fading ? kTintRate : kTintBackRate) * dt;
        if (k > 1.0f) k = 1.0f;
        OrnVector4& c = model->colour;
        for (int i = 0; i < 2; i++) {
            c.x += (target.x - c.x) * k;
            c.y += (target.y - c.y) * k;
            c.z += (target.z - c.z) * k;
            c.w += (target.w - c.w) * k;
        }
    }
    movement.Update();
    if (GetState() == kDorvinParalyzed) animScript.speed = 0.0f;
}

void Dorvin::ParalyzedDeinit() {
    if (model) model->colour = kNormalTint;
    animScript.speed = 1.0f;
    if (ride.iceBlock) {
        OrnMessage m{kMsgObstacleHit};
        ride.iceBlock->Message(&m);
        OrnVector3 at = GetPosition();
        NyxSound_Play3d(kSoundIceOff, &at, 0, -1, 0.0f, 0.0f);
    }
}
