// MsBrask's fireball: shown in her hand, thrown in a straight line at the hero or tossed in
// front of her; on the hero or the level it bursts into burning fragments with a sound. Its
// model spins round its true path while it flies, and it trails flames while shown.
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/fx/shatter.h"
#include "engine/render/model.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/msbrask.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"

namespace {

// Carries a fireball from hand to impact: held, then thrown on a straight course or tossed under
// gravity, then broken into burning pieces. Show and SetPos prepare it; Throw or Toss sets the
// velocity and the flag that lets Update move it. Two points are kept apart: position follows the
// true path, while place holds the drawn point, which circles that path during a throw and is what
// the hit test sweeps. A hit goes through Burst, which clears the flags and starts the shatter,
// whose pieces Flames and Draw then follow.
const float kThrowSpeed = 2000.0f;
const float kAimRaise = 70.0f;
const float kTossSpeed = 500.0f;
const float kTossRise = 0.392699f; // pi/8, the vertical part before the scale
const float kGravity = -980.0f;
const float kShatterScale = 0.25f;
const char* const kShatterName = "prop_boulder_shatter";

// The aim offsets of the throw, in degrees, by aim index.
float AimOffset(int aim) {
    static const float kDegrees[] = {0.0f, 15.0f, -15.0f, 5.0f, -5.0f};
    // An index outside the table means no offset instead of a read beyond its end.
    if (aim < 0 || aim > 4) return 0.0f;
    return kDegrees[aim] * kPi / 180.0f;
}

} // namespace

void MsBraskFireball::Init() {
    OrnProp::Init();
    position = velocity = acceleration = OrnVector3(0.0f, 0.0f, 0.0f);
    spinAngle = 0.0f;
    shown = thrown = tossed = false;
    shatter = nullptr;
    shatterModel = nullptr;
    ballModel = nullptr;
    ownerCollision = nullptr;
    place.SetIdentity();
    // The prop's matrix is this object's own member, so each write to place moves the prop as
    // well.
    matrix = &place;
}

void MsBraskFireball::CreateGeometry() {
    OrnProp::CreateGeometry();
    Model* typeModel = descriptor ? descriptor->model : nullptr;
    // A private model lets this ball be placed without moving others of its type. The null tests
    // here and below keep a repeated call from creating a second set.
    if (typeModel && !ballModel) ballModel = Model::Create(typeModel->GetName(), nullptr);
    if (!shatterModel) shatterModel = Model::Create(kShatterName, nullptr);
    if (shatterModel && !shatter) shatter = NyxShatter_Add(shatterModel, 980.0f, 0.35f, 2.5f, 0.0f);
}

void MsBraskFireball::Deinit() {
    OrnProp::Deinit();
    if (ballModel) ballModel->Destroy();
    if (shatterModel) shatterModel->Destroy();
    ballModel = shatterModel = nullptr;
    shatter = nullptr;
    ownerCollision = nullptr;
}

void MsBraskFireball::Reset() {
    OrnProp::Reset();
    velocity = acceleration = OrnVector3(0.0f, 0.0f, 0.0f);
    spinAngle = 0.0f;
    shown = thrown = tossed = false;
}

bool MsBraskFireball::Bursting() const {
    return shatter && shatter->active;
}

void MsBraskFireball::SetPos(const OrnVector3& p) {
    // Once thrown, the ball follows its velocity and a caller still placing it in the hand is
    // ignored. Only thrown is tested, so a tossed ball still accepts a new position.
    if (thrown) return;
    position = p;
    place.SetTranslation(p);
    if (ballModel) ballModel->SetPosition(p);
}

void MsBraskFireball::Throw(Character* target, int aim) {
    Character* hero = gb.HeroCharacter();
    OrnVector3 t;
    if (target && target == hero)
        t = hero->GetPosition();
    else if (target && target->matrix)
        t = target->matrix->GetTranslation();
    else
        t = target ? target->GetPosition() : position;
    t.y += kAimRaise;
    const OrnVector3 u = Tools_NormaliseOrZero(t - position);
    const float a = NyxMath_GetYaw(u) + AimOffset(aim);
    const OrnVector3 h = Tools_NormaliseOrZero(NyxMath_GetDirection(a));
    // h is a unit vector on the ground plane, so the ground speed is 2000 whatever the slope, and
    // u.y adds the climb: -0.1 gives a vertical speed of -200.
    velocity = OrnVector3(h.x, u.y, h.z) * kThrowSpeed;
    // Gravity left from an earlier toss would bend the shot.
    acceleration = OrnVector3(0.0f, 0.0f, 0.0f);
    // A random starting angle makes balls thrown together circle out of step.
    spinAngle = OrnRand_Float(0.0f, 2.0f * kPi);
    thrown = true;
}

void MsBraskFireball::Toss(const OrnVector3& dir, int slot) {
    acceleration = OrnVector3(0.0f, kGravity, 0.0f);
    const float turn = slot == 1 ? kPi / 12.0f : slot == 2 ? -kPi / 12.0f : 0.0f;
    const OrnVector3 h = Tools_NormaliseOrZero(NyxMath_GetDirection(NyxMath_GetYaw(dir) + turn));
    // The upward speed starts at about 196, so against a gravity of 980 the ball rises for about
    // 0.2 s, gaining some 20 units, before it falls.
    velocity = OrnVector3(h.x, kTossRise, h.z) * kTossSpeed;
    // A separate flag from thrown: both make Update move the ball, but only thrown adds the
    // circling and the larger flames.
    tossed = true;
}

bool MsBraskFireball::HitTest(const OrnVector3& from, const OrnVector3& to, OrnVector3* at) {
    if (Character* hero = gb.HeroCharacter()) {
        // A raised shield widens the target to its own radius. The sphere's centre is lifted by
        // that radius, so its lowest point sits at the hero's position.
        const float r = Hero_IsShieldUp() ? Hero_ShieldRadius() : hero->movement.radius;
        const OrnVector3 centre = hero->GetPosition() + OrnVector3(0.0f, r, 0.0f);
        GameCollisionResult hit{};
        if (Tools_RayToSphere(from, to, centre, r, &hit)) {
            Hero_Hurt(kHeroHurtImpact | kHeroHurtShieldable);
            *at = OrnVector3(hit.point.x, hit.point.y, hit.point.z);
            // A hit on the hero ends the test before the level is looked at. The out point is
            // written only when the result is true.
            return true;
        }
    }
    // Its thrower's own body is not in its way.
    const bool wasOn = ownerCollision && ownerCollision->enabled;
    // Switched off just for the ray and restored only if it was on, so a record disabled elsewhere
    // stays disabled.
    if (wasOn) ownerCollision->enabled = false;
    OrnCollisionResult hit;
    hit.Init();
    const bool any = OrnCollision_RayCollide(from, to, &hit, ORN_COLLISION_ALL, 0);
    if (wasOn) ownerCollision->enabled = true;
    if (!any) return false;
    *at = OrnVector3(hit.point.x, hit.point.y, hit.point.z);
    return true;
}

void MsBraskFireball::Burst(const OrnVector3& last, const OrnVector3& at) {
    // Clearing all three flags stops the movement and hides the ball, so one flight bursts once.
    shown = thrown = tossed = false;
    if (shatterModel) {
        shatterModel->placement.SetIdentity();
        for (int r = 0; r < 3; r++)
            shatterModel->placement.m[r][r] = kShatterScale;
        // The pieces start from the true path's point before this step, while the sound plays at
        // the hit point.
        shatterModel->placement.SetTranslation(last);
        shatterModel->SetLocalToWorldDirty();
    }
    if (shatter) shatter->Explode(nullptr, 6.0f, 1200.0f);
    NyxSound_Play3d(kBraskBurstSound, &at, 0, -1, 0.0f, 0.0f);
}

void MsBraskFireball::Update() {
    OrnProp::Update();
    const float dt = gUpdateTimeDelta;
    if (thrown || tossed) {
        OrnVector3 o(0.0f, 0.0f, 0.0f);
        if (thrown) {
            // 4 pi radians a second is two turns a second; normalising keeps the angle bounded.
            spinAngle = NyxMath_NormaliseAngle(spinAngle + 4.0f * kPi * dt);
            const OrnVector3 v = Tools_NormaliseOrZero(velocity);
            // Horizontal and at right angles to the flight, so with the vertical axis it spans the
            // circle the model follows. The radius is drawn anew each update, between 20 and 30.
            const OrnVector3 side(v.z, 0.0f, -v.x);
            o = (side * std::sin(spinAngle) + OrnVector3(0.0f, std::cos(spinAngle), 0.0f)) *
                OrnRand_Float(20.0f, 30.0f);
        }
        // Velocity changes before the position does, so gravity already counts in the first step
        // of a toss.
        velocity += acceleration * dt;
        const OrnVector3 next = position + velocity * dt;
        OrnVector3 drawn = next + o;
        const OrnVector3 last = position;
        OrnVector3 at;
        // Sweeping from the previous drawn point to the new one keeps a fast ball from skipping
        // thin obstacles: at 2000 a second, a 1/60 s step covers about 33 units.
        if (HitTest(DrawnPosition(), drawn, &at)) {
            Burst(last, at);
            position = drawn = at;
        } else {
            // The circling offset is never stored here, so it cannot build up and pull the ball
            // off its path.
            position = next;
        }
        place.SetTranslation(drawn);
        if (ballModel) ballModel->SetPosition(drawn);
    }
    Flames();
}

void MsBraskFireball::Flames() {
    OrnParticleSystem* fire = gb.fireParticleSystem;
    if (shown) {
        // A thrown ball's flames have size scales from 2.4 to 3.2, a held or tossed one's from
        // 0.75 to 1. They surround position, not the circling model.
        const float k = thrown ? 1.6f : 0.5f;
        for (int i = 0; i < 2; i++) {
            const OrnVector3 at = position + MsBrask_RandomBox(OrnVector3(-10.0f, -10.0f, -10.0f),
                                                               OrnVector3(10.0f, 10.0f, 10.0f));
            MsBrask_Emit(fire, at, OrnVector3(0.0f, 100.0f, 0.0f), 1.5f * k, 2.0f * k, 4.0f * kPi,
                         0.5f, 1.0f);
        }
    }
    if (!Bursting() || !shatterModel) return;
    const int n = shatter->PieceCount();
    // Every second piece burns, which halves the particles a burst needs.
    for (int i = 0; i < n; i += 2) {
        const OrnVector3 at =
            shatterModel->placement.TransformPoint(shatter->GetLocalFragmentPosition(i));
        MsBrask_Emit(fire, at, OrnVector3(0.0f, 100.0f, 0.0f), 0.75f, 1.0f, 4.0f * kPi, 0.5f, 1.0f);
    }
}

void MsBraskFireball::Draw() {
    OrnProp::Draw();
    // The pieces take precedence, so a ball shown again during its burst stays undrawn until the
    // shatter ends.
    if (Bursting())
        shatter->Draw();
    else if (shown && ballModel)
        OrnScene_ModelDraw(ballModel, nullptr);
}
