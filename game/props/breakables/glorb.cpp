// The soda props: the floating can and the barrel, their burst of sparkles and fizz, what
// breaks each, and the smash bonus they count towards.
#include <cmath>

#include "console/os/os.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/bubbles.h"
#include "game/effects/gameparticles.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/herocontact.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/props/breakables/shatterable.h"
#include "game/props/progress/smashbonus.h"

namespace {

// Bursts the can and the barrel into particles and shattered pieces when something breaks them.
// Both start in kGlorbIdle; DoExplode or Smash runs the effects, disables collision, sends
// kMsgShatter to the prop itself, counts the smash and ends in kGlorbDeath, after which Update
// calls Death instead of Idle. The can reacts to any projectile collision and to the hero's
// nearness, the barrel only to gusts and the play-dead blast. Messages a prop handles itself do
// not reach Shatterable; the others are passed on.
const int kSoundCan = 393;
const int kSoundBarrel = 145;

// The can's pieces model and its shatter.
const char* const kCanPiecesModel = "prop_Zorvanshatter";
const float kCanGravity = 3600.0f;
const float kCanBounce = 0.5f;
const float kCanLife = 2.5f;

// The hero passing within 250 units of the point 390 above the can pops it.
const float kCanTouchHeight = 390.0f;
// 250 squared, for comparison with a squared distance.
const float kCanTouchRangeSq = 62500.0f;
const float kCanAimHeight = 375.0f;
const float kCanSparkleRaise = 500.0f;

const float kBarrelCentreHeight = 30.0f;
const float kBarrelReach = 20.0f;
const float kBarrelSparkleRaise = 0.5f;

// The fizz rises from 500 above the prop.
const float kFizzRaise = 500.0f;
const int kBurstParticles = 15;
const float kSparkleSize = 2.5f;

// A prop without a matrix counts as standing at the world origin.
OrnVector3 PositionOf(const OrnProp* p) {
    return p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

bool IsGust(int kind) {
    return kind == kProjectileWind || kind == kProjectileBlast;
}

// The shot's centre: where the segment ends, or the sphere's centre.
OrnVector3 ShotCentre(const Message_ProjectileCollisionTest* test) {
    return test->end ? *test->end : *test->start;
}

void CountSmash(const OrnVector3& at) {
    // Without a controller the smash goes uncounted and the rest of the burst is unaffected.
    if (gb.smashBonusController) gb.smashBonusController->SmashableSmashed(at);
}

} // namespace

// raise lifts the sparkles only; the fizz has its own fixed height. Either half is skipped when
// its particle system is absent, and ends early when no further particle can be created, so a
// burst may have fewer than 15 of each.
void Glorb_Burst(const OrnVector3& at, float raise) {
    // Sparkles, white and red by turns, from the game's random sequence.
    if (OrnParticleSystem* sparkles = gb.collectableParticleSystem) {
        for (int i = 0; i < kBurstParticles; i++) {
            OrnParticle* p = sparkles->CreateParticle();
            if (!p) break;
            p->position = OrnVector4(at.x, at.y + raise, at.z, 1.0f);
            p->colour = i % 2 == 0 ? OrnVector4(1.0f, 1.0f, 1.0f, 1.0f)
                                   : OrnVector4(1.0f, 0.0f, 0.0f, 1.0f);
            p->angle = OrnRand_Float(-kPi, kPi);
            // Sine and cosine are stored beside the angle and must be set with it, or they would
            // describe another rotation.
            p->sinAngle = std::sin(p->angle);
            p->cosAngle = std::cos(p->angle);
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            d->sizeScale = kSparkleSize;
            // Each component is drawn in a statement of its own because C++ leaves the evaluation
            // order of constructor arguments open. Drawing inside the constructor call could give
            // x, y and z different numbers on another compiler.
            const float vx = OrnRand_Float(-100.0f, 100.0f);
            const float vy = OrnRand_Float(-20.0f, 50.0f);
            const float vz = OrnRand_Float(-100.1f, 100.1f);
            d->velocity = OrnVector3(vx, vy, vz);
            d->spin = OrnRand_Float(-kPi / 5.0f, kPi / 5.0f);
        }
    }
    // Fizz from the visual sequence, so that the game's stays as it was.
    if (BubbleParticleSystem* fizz = gb.bubbleParticleSystem) {
        for (int i = 0; i < kBurstParticles; i++) {
            OrnParticle* p = fizz->CreateParticle();
            if (!p) break;
            const float ox = OrnRand_Float(&viewSeed, -10.0f, 20.0f);
            const float oy = OrnRand_Float(&viewSeed, -10.0f, 20.0f);
            const float oz = OrnRand_Float(&viewSeed, -10.0f, 20.0f);
            // For a prop at y 100 the fizz starts between 590 and 620: 100 plus 500 plus an offset
            // from -10 to 20.
            const OrnVector3 from(at.x + ox, at.y + kFizzRaise + oy, at.z + oz);
            const float vx = OrnRand_Float(&viewSeed, -200.0f, 200.0f);
            const float vy = OrnRand_Float(&viewSeed, -10.0f, 10.0f);
            const float vz = OrnRand_Float(&viewSeed, -200.0f, 200.0f);
            p->position = OrnVector4(from.x, from.y, from.z, 1.0f);
            p->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
            p->angle = 0.0f;
            p->sinAngle = 0.0f;
            p->cosAngle = 1.0f;
            BubbleParticleSystem::Motion* m = BubbleParticleSystem::MotionOf(p);
            // The motion record carries a position of its own, so it gets the same starting point
            // as the particle.
            m->position = from;
            m->velocity = OrnVector3(vx, vy, vz);
        }
    }
}

// ---- the types ----

void FloatingGlorbDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    // Assigned after the base call so that this value is the one that stays. The barrel's type
    // uses kPropClassTarget instead.
    classMask = kPropClassEnemyTarget;
}

void GlorbBarrelDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    classMask = kPropClassTarget;
}

// ---- the can ----

void FloatingGlorb::Init() {
    Shatterable::Init();
    hitByProjectile = 0;
    state = kGlorbIdle;
    aimHeightScale = 0.0f;
}

void FloatingGlorb::LoadDone() {
    // Calls OrnProp directly and not Shatterable::LoadDone; the can adds its own pieces model
    // below.
    OrnProp::LoadDone();
    // Keeps the aim point in proportion to the placed can: a y scale of 2 puts it 750 above the
    // origin instead of 375.
    aimHeightScale = loadInfo.scale.y;
    shatterModel = Model::Create(kCanPiecesModel, nullptr);
    AddShatter(shatterModel, kCanGravity, kCanBounce, kCanLife, 0.0f);
    // The pieces take over the can's placement so that they start where it stands. Either model
    // may be null, and then this is skipped.
    if (shatterModel && model) {
        shatterModel->placement = model->placement;
        shatterModel->SetLocalToWorldDirty();
    }
    WarnIfStatic();
}

void FloatingGlorb::Update() {
    Shatterable::Update();
    if (state == kGlorbDeath)
        Death();
    else
        Idle();
}

void FloatingGlorb::Explode() {
    const OrnVector3 at = PositionOf(this);
    Glorb_Burst(at, kCanSparkleRaise);
    NyxSound_Play3d(kSoundCan, &at, 0, -1, 0.0f, 0.0f);
}

void FloatingGlorb::DoExplode() {
    // Keeps a can that has already popped from bursting, sounding and being counted a second time.
    if (state == kGlorbDeath) return;
    Explode();
    collisionInfo.enabled = false;
    OrnMessage shatterMsg{kMsgShatter};
    // Goes through the can's own Message, whose default case passes it to Shatterable. The state
    // is still idle during this call and changes only at the end.
    Message(&shatterMsg);
    CountSmash(PositionOf(this));
    SetState(kGlorbDeath);
}

void FloatingGlorb::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgProjectileCollision:
        if (state != kGlorbIdle) return;
        hitByProjectile = 1;
        DoExplode();
        return;
    case kMsgCharacterCollision: {
        if (state != kGlorbIdle) return;
        // Whoever asks, it is the hero that pops it.
        const Character* hero = gb.HeroCharacter();
        if (!hero) return;
        OrnVector3 touch = PositionOf(this);
        touch.y += kCanTouchHeight;
        // Exactly 250 units still pops the can. A hero level with the can's origin is at least 390
        // from the touch point and does not.
        if ((hero->GetPosition() - touch).MagnitudeSquared() <= kCanTouchRangeSq) DoExplode();
        return;
    }
    case kMsgAquireWeaponTarget: {
        if (state != kGlorbIdle) return;
        OrnVector3 aim = PositionOf(this);
        aim.y += kCanAimHeight * aimHeightScale;
        static_cast<Message_AquireWeaponTarget*>(msg)->Check(this, aim, 0.0f);
        return;
    }
    default:
        Shatterable::Message(msg);
    }
}

// ---- the barrel ----

void GlorbBarrel::Init() {
    Shatterable::Init();
    hitByProjectile = 0;
    state = kGlorbIdle;
}

void GlorbBarrel::LoadDone() {
    Shatterable::LoadDone();
    WarnIfStatic();
}

void GlorbBarrel::Update() {
    Shatterable::Update();
    if (state == kGlorbDeath)
        Death();
    else
        Idle();
}

// The one reference point for gust tests, blasts and targeting. The 30 units are added as they
// are, without the prop's scale.
OrnVector3 GlorbBarrel::Centre() const {
    OrnVector3 c = PositionOf(this);
    c.y += kBarrelCentreHeight;
    return c;
}

void GlorbBarrel::Explode() {
    Glorb_Burst(PositionOf(this), kBarrelSparkleRaise);
}

// Has no check of its own against running twice, so callers must first make sure the state is not
// kGlorbDeath, as both cases in Message do.
void GlorbBarrel::Smash() {
    const OrnVector3 at = PositionOf(this);
    Explode();
    collisionInfo.enabled = false;
    OrnMessage shatterMsg{kMsgShatter};
    Message(&shatterMsg);
    CountSmash(at);
    NyxSound_Play3d(kSoundBarrel, &at, 0, -1, 0.0f, 0.0f);
    SetState(kGlorbDeath);
}

void GlorbBarrel::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgProjectileCollision: {
        auto* hit = static_cast<Message_ProjectileCollision*>(msg);
        // Other projectiles are ignored entirely: the message's reply stays as it was and the
        // barrel remains a weapon target.
        if (state == kGlorbDeath || !IsGust(hit->projectileKind)) return;
        hitByProjectile = 1;
        Smash();
        return;
    }
    case kMsgProjectileCollisionTest: {
        auto* test = static_cast<Message_ProjectileCollisionTest*>(msg);
        if (!test->result || test->result->owner || !test->start) return;
        if (!IsGust(test->projectileKind)) return;
        const float reach = kBarrelReach + test->radius;
        // A shot of radius 10 gives a reach of 30, and its centre must be closer than that;
        // exactly 30 is a miss.
        if (!((ShotCentre(test) - Centre()).MagnitudeSquared() < reach * reach)) return;
        // The test only claims the shot and does not smash the barrel; that happens in the
        // collision case above or through a blast. Setting the flag already takes the barrel off
        // the weapon targets.
        hitByProjectile = 1;
        test->handled = kProjectileAbsorbed;
        test->result->owner = this;
        return;
    }
    case kMsgPlayDeadAreaEffectDamage: {
        // Both checks are needed: a shatter message from elsewhere goes straight to Shatterable
        // and leaves state idle, so state alone would let the blast smash a barrel already in
        // pieces.
        if (state == kGlorbDeath || IsShattering()) return;
        auto* blast = static_cast<Message_PlayDeadAreaEffectDamage*>(msg);
        const OrnVector3 d =
            Centre() - OrnVector3(blast->position.x, blast->position.y, blast->position.z);
        // Range and height limit both include their edge. An offset of (30, 40, 0) has a squared
        // length of 2500, so it passes a squared range of 2500 if the height limit is at least 40.
        if (d.MagnitudeSquared() <= blast->rangeSquared && std::fabs(d.y) <= blast->heightLimit)
            Smash();
        return;
    }
    case kMsgAquireWeaponTarget:
        if (!hitByProjectile)
            static_cast<Message_AquireWeaponTarget*>(msg)->Check(this, Centre(), 0.0f);
        return;
    default:
        Shatterable::Message(msg);
    }
}
