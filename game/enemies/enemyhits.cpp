// How an enemy answers messages (projectile and contact tests and hits, the companion's blast,
// auto-aim, switching on and off, pushes, bubbles), and the states the hits start: death with
// its fade, gum and spin.
#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/anim/animation.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameraoverride.h"
#include "game/effects/gameparticles.h"
#include "game/enemies/enemy.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"

namespace {

// The hit flash starts at pi and falls by 4 a second: about 0.79 s.
const float kHitFlash = 3.1415927f;
// A warp hit slower than this spins the enemy away from the point of impact.
const float kSlowWarpSq = 0x1.99999ap-4f; // 0.1
const float kRefSphereHeight = 50.0f;
// Push hits add this share of the hit's velocity.
const float kWindShare = 0.025f;
const float kBlastShare = 0.6f;
// Spin: the push speed, its lift, the turn rate and its drag, and how long it lasts.
const float kSpinSpeed = 1500.0f;
const float kSpinLift = 200.0f;
// Three full turns a second at the start, before the drag slows it.
const float kSpinRate = 18.849556f;  // 6 pi
const float kSpinDrag = 0.31415927f; // pi / 10
const float kSpinSeconds = 4.0f;

} // namespace

void Enemy::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgProjectileCollision: {
        Message_ProjectileCollision* hit = static_cast<Message_ProjectileCollision*>(message);
        // The hit that follows a test this enemy claimed was handled with the test.
        if (hit->result && hit->result == takenHit.record && hit->projectileKind == takenHit.kind) {
            hit->handled = takenHit.reply;
            // Cleared after one match, so a later hit that reuses the same record is handled as a
            // new one.
            takenHit.record = nullptr;
            return;
        }
        if (!IsDead()) HandleProjectileCollision(hit);
        return;
    }
    case kMsgProjectileCollisionTest:
        if (!IsDead())
            DoProjectileCollisionTest(static_cast<Message_ProjectileCollisionTest*>(message));
        return;
    case kMsgCharacterCollision:
        // An enemy that is still flinching takes no new contact, so one touch cannot start over on
        // each frame.
        if (!IsDead() && GetState() != kEnemyFlinch)
            DoCharacterCollisionTest(static_cast<Message_CharacterCollision*>(message));
        return;
    case kMsgPlayDeadAreaEffectDamage: {
        if (IsDead()) return;
        const Message_PlayDeadAreaEffectDamage* m =
            static_cast<Message_PlayDeadAreaEffectDamage*>(message);
        const OrnVector3 centre(m->position.x, m->position.y, m->position.z);
        const OrnVector3 at = GetPosition();
        // Two limits apply: the distance in all three axes, and the height difference alone. With
        // a squared range of 10000 and a height limit of 20, an enemy 30 units straight above the
        // centre is spared although it is within 100.
        if ((at - centre).MagnitudeSquared() < m->rangeSquared &&
            std::fabs(at.y - centre.y) <= m->heightLimit) {
            // The blast kills whatever hit points are left; DoDamage stops at 0, so the call in
            // DeathInit takes them no lower.
            hitPoints = 0;
            SetState(kEnemyDeath, false);
        }
        return;
    }
    case kMsgAquireWeaponTarget:
        if (!IsDead())
            static_cast<Message_AquireWeaponTarget*>(message)->CheckEnemy(
                this, GetPosition() + OrnVector3(0.0f, Descriptor()->aimHeight, 0.0f));
        return;
    case kMsgUpdateOn:
        updating = true;
        return;
    case kMsgUpdateOff:
        updating = false;
        return;
    case kMsgActivate: {
        const bool inScene = gb.sceneManager && gb.sceneManager->IsActive(groupMask);
        // Only a living enemy whose group is not active in the scene is enabled here. Without a
        // scene manager the group counts as not active.
        if (!inScene && !IsDead()) Enable();
        return;
    }
    case kMsgDeactivate:
        Disable();
        return;
    case kMsgFindNearestProp: {
        Message_FindNearestProp* m = static_cast<Message_FindNearestProp*>(message);
        if (!m->point) return;
        const float d = (GetPosition() - *m->point).MagnitudeSquared();
        // An empty `best` means bestDistanceSq holds no answer yet, so the first enemy enters
        // without a comparison. At equal distance the earlier answer stays.
        if (!m->best || d < m->bestDistanceSq) {
            m->best = this;
            m->bestDistanceSq = d;
        }
        return;
    }
    case kMsgMove:
        Push(static_cast<Message_Move*>(message)->move);
        return;
    case kMsgHeroRestarted:
        speed = 0.0f;
        movement.Reset();
        if (gum.IsActive()) gum.Deactivate(false);
        // Dead enemies are left as they are; the others start again from Idle, standing still and
        // without gum.
        if (!IsDead()) SetState(kEnemyIdle, false);
        return;
    case kMsgBurstBubble: {
        Message_BurstBubble* m = static_cast<Message_BurstBubble*>(message);
        m->burst = true;
        m->burster = this;
        // Touching a gummed enemy bursts the bubble but does not hurt the hero.
        if (!gum.IsActive() && gb.hero) Hero_Hurt(kHeroHurtImpact);
        return;
    }
    case kMsgBubblePopped: {
        if (IsDead()) return;
        // A popped bubble is treated as a gum shot, so both ways of being gummed share one path.
        // The reply is dropped because no projectile is waiting for it.
        Message_ProjectileCollision hit = ProjectileHitOfKind(kProjectileGum);
        HandleProjectileCollision(&hit);
        return;
    }
    default:
        return;
    }
}

// ---- tests and hits ----

void Enemy::DoProjectileCollisionTest(Message_ProjectileCollisionTest* test) {
    // A result that already has an owner was claimed by someone else, so the first claim keeps the
    // shot.
    if (!test->result || test->result->owner || !test->start) return;
    GameCollisionResult hit{};
    RefSphereManager& spheres = Descriptor()->refSpheres;
    bool claimed = false;
    // An end point makes it a ray from start to end; without one a positive radius makes it a
    // sphere at the start. With neither, nothing is claimed.
    if (test->end)
        claimed = spheres.RayTest(model, *test->start, *test->end, &hit, 0);
    else if (test->radius > 0.0f)
        claimed = spheres.SphereTest(model, *test->start, test->radius, &hit, 0);
    if (!claimed) return;
    *test->result = hit;
    // Set before the hit is handled, so that the record is already marked as claimed when the
    // reply goes out.
    test->result->owner = this;
    ProjectileCollisionTestHit(test);
}

void Enemy::ProjectileCollisionTestHit(Message_ProjectileCollisionTest* test) {
    // One shot's second test in a frame (the warp ball's sphere and its path) is the same hit.
    if (test->source && test->source == takenHit.source && test->projectileKind == takenHit.kind) {
        test->handled = takenHit.reply;
        // The newer record replaces the old one, so the hit message that follows this second test
        // is recognised in Message.
        takenHit.record = test->result;
        return;
    }
    Message_ProjectileCollision hit = ProjectileHitFromTest(*test);
    HandleProjectileCollision(&hit);
    test->handled = hit.handled;
    // Stored after handling because the reply is only known then. Source and kind recognise
    // another test of the same shot; record and kind recognise the hit message that follows it.
    takenHit = TakenHit{test->source, test->result, test->projectileKind, hit.handled};
}

void Enemy::DoCharacterCollisionTest(Message_CharacterCollision* message) {
    // A non-zero result means another enemy has already taken this contact; a gummed enemy takes
    // none.
    if (!message->result || *message->result != 0 || !message->point || gum.IsActive()) return;
    // The message's point is the bottom of the sphere, so the centre lies one radius higher:
    // radius 30 at height 0 gives a centre at 30.
    const OrnVector3 centre = *message->point + OrnVector3(0.0f, message->radius, 0.0f);
    GameCollisionResult hit{};
    if (!Descriptor()->refSpheres.SphereTest(model, centre, message->radius, &hit, 0)) return;
    *message->result = 1;
    HandleCharacterCollision(message);
}

void Enemy::DoDamage() {
    if (hitPoints > 0) hitPoints--;
    hitFlashTimer = kHitFlash;
}

void Enemy::DamageOrFlinch(const OrnVector3& hitVelocity, float push) {
    DoDamage();
    if (hitPoints <= 0) {
        movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
        SetState(kEnemyDeath, true);
    } else {
        // Only the direction of the hit counts, the speed being `push`: a velocity of (0, 0, 40)
        // with a push of 300 gives (0, 0, 300). A zero velocity gives no throw.
        movement.vel = Tools_NormaliseOrZero(hitVelocity) * push;
        SetState(kEnemyFlinch, true);
    }
}

void Enemy::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    // Reflecting is the default; a case that takes the shot changes the reply to absorbed, and one
    // that breaks off early leaves it reflected.
    hit->handled = kProjectileReflect;
    const OrnVector3 v = hit->velocity;
    switch (hit->projectileKind) {
    case kProjectileLightBeam:
    case kProjectileLightShot:
        DoDamage();
        hit->handled = kProjectileAbsorbed;
        // At 0 hit points the current state's test leads into Death.
        if (hitPoints > 0) SetState(kEnemyFlinch, true);
        break;
    case kProjectileWarpBall:
        if (IsDead()) break;
        vSpinVel = v;
        if (v.MagnitudeSquared() < kSlowWarpSq) {
            // Without a result the start is the enemy's own position, so the direction is straight
            // up, (0, 1, 0). SpinInit then replaces the height part, and the enemy spins without
            // being thrown sideways.
            const OrnVector3 from = hit->result ? hit->result->point : GetPosition();
            vSpinVel = Tools_NormaliseOrZero(GetPosition() +
                                             OrnVector3(0.0f, kRefSphereHeight, 0.0f) - from);
        }
        SetState(kEnemySpin, false);
        hit->handled = kProjectileAbsorbed;
        break;
    case kProjectileWind:
    case kProjectileBlast: {
        if (gum.IsActive()) break;
        const bool blast = hit->projectileKind == kProjectileBlast;
        hit->handled = kProjectileAbsorbed;
        // A blast forces the flinch, while wind only requests it. The switch comes first so that
        // the push below is added to the velocity FlinchInit leaves.
        SetState(kEnemyFlinch, blast);
        speed = 0.0f;
        const float share = blast ? kBlastShare : kWindShare;
        // A hit velocity of 1000 along x adds 25 for wind and 600 for a blast. The vertical speed
        // is left alone.
        movement.vel.x += share * v.x;
        movement.vel.z += share * v.z;
        break;
    }
    case kProjectileGum:
        if (GetState() == kEnemyDeath) break;
        hit->handled = kProjectileAbsorbed;
        // The gum must be running before the state changes, since GummedUpdate returns to Idle as
        // soon as it finds the gum inactive.
        gum.Activate(kEnemyGumSeconds);
        SetState(kEnemyGummed, false);
        break;
    default:
        break; // the spiral and the enemies' own projectiles
    }
    if (trace.on) OSReport("enemy: hit kind %d reply %d\n", hit->projectileKind, hit->handled);
}

// ---- Death ----

void Enemy::DeathInit() {
    const EnemyAnims& anims = Descriptor()->anims;
    animScript.SetAnim(anims.deathEntry ? anims.deathEntry : anims.deathLoop, 1.0f, 0.0f, 0);
    // Taking the present facing as the target direction keeps the body from turning on towards its
    // old target.
    SetStaticTargetDir(Facing());
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    EnableCollisions(false);
    // Starting at -1 leaves one second before the fade begins at 0.
    deathTimer = prevDeathTimer = -1.0f;
    flags |= kCharacterAlphaFlag;
    // For an enemy already at 0 this only starts the flash. One that dies with points left loses
    // one, and counts as dead through its state.
    DoDamage();
}

void Enemy_DeathGlow(Model* model, float f) {
    // A model without nodes has none to rise from.
    Animation* skeleton = model ? model->animation : nullptr;
    const int nodes = skeleton ? skeleton->GetNmbrOfNodes() : 0;
    LightParticleSystem* lights = gb.lightParticleSystem;
    OrnParticle* p = lights && nodes > 0 ? lights->CreateParticle() : nullptr;
    // Covers a missing light system, a skeleton without nodes and a full particle pool. Beyond
    // here the model is not null, because a node count above 0 needs one.
    if (!p) return;
    const OrnVector3 at = model->GetNodeWorldPosition(OrnRand_Int(0, nodes));
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    // Drawn one by one because the language does not fix the order in which a call's arguments are
    // evaluated; inside the OrnVector4 call the three draws could change places.
    const float r = OrnRand_Float(0.6f, 1.0f);
    const float g = OrnRand_Float(0.6f, 1.0f);
    const float b = OrnRand_Float(0.6f, 1.0f);
    // Brightness scales the colour while alpha stays 1: at f 0.5 a red draw of 0.8 becomes 0.4.
    p->colour = OrnVector4(f * r, f * g, f * b, 1.0f);
    p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    // The sine and cosine are stored beside the angle and must be worked out again whenever it is
    // set.
    p->sinAngle = std::sin(p->angle);
    p->cosAngle = std::cos(p->angle);
    // The life is drawn to keep the sequence; the light system's own age limit holds.
    (void)OrnRand_Float(&viewSeed, 2.0f, 2.5f);
    OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(p);
    data->velocity.x = OrnRand_Float(-10.0f, 10.0f);
    data->velocity.y = OrnRand_Float(30.0f, 60.0f);
    data->velocity.z = OrnRand_Float(-10.0f, 10.0f);
    data->spin = OrnRand_Float(&viewSeed, -2.0f * kPi, 2.0f * kPi);
}

void Enemy::DeathUpdate() {
    const EnemyAnims& anims = Descriptor()->anims;
    // The loop starts only while the finished entry is still current, so later passes do not
    // restart it.
    if (anims.deathLoop && IsAnimDone() && animScript.current.anim == anims.deathEntry)
        animScript.SetAnim(anims.deathLoop, 1.0f, 0.0f, 0);
    // The same curve as the body's fade in Draw, taken before the timer moves on, so the glows dim
    // with the body: 0.75 at timer 1.
    float f = 1.0f - 0.25f * deathTimer;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    Enemy_DeathGlow(model, f);
    prevDeathTimer = deathTimer;
    deathTimer += gUpdateTimeDelta;
    // Looks for the step that reaches 2.1, such as 2.09 to 2.11, so the sound does not depend on
    // the frame length. That is about 3.1 seconds after DeathInit.
    if (prevDeathTimer <= kEnemyDeathSoundTime && kEnemyDeathSoundTime <= deathTimer) {
        OrnVector3 at = GetPosition();
        NyxSound_Play3d(kEnemyDeathSound, &at, 0, -1, 0.0f, 0.0f);
    }
}

void Enemy::DeathDeinit() {
    deathTimer = -1.0f;
}

// ---- Gummed ----

void Enemy::GummedInit() {
    animScript.SetAnim(Descriptor()->anims.gum, 1.0f, 0.0f, 0);
    speed = 0.0f;
}

void Enemy::GummedUpdate() {
    if (!gum.IsActive()) SetState(kEnemyIdle, false);
}

void Enemy::GummedDeinit() {
    // Leaving early, for example when a light shot forces a flinch, has to end the gum here, or it
    // would run on outside its state.
    if (!gum.off) gum.Deactivate(true);
}

// ---- Spin ----

void Enemy::SpinInit() {
    animScript.SetAnim(Descriptor()->anims.idle[0], 1.0f, 0.1f, 0);
    // Half of the range lies on each side of 50, so both turning directions are about equally
    // likely.
    const float sign = OrnRand_Float(0.0f, 100.0f) >= 50.0f ? 1.0f : -1.0f;
    spinTimer = kSpinSeconds;
    movement.angularDrag = kSpinDrag;
    movement.angVel = OrnVector3(0.0f, sign * kSpinRate, 0.0f);
    // The stored vector is scaled as it stands: length 1 gives 1500. Its height part is then
    // replaced by the fixed lift.
    movement.vel = vSpinVel * kSpinSpeed;
    movement.vel.y = kSpinLift;
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    // Clearing the steering acceleration keeps the old course from working against the throw.
    movement.accel = desiredVel;
    speed = 0.0f;
    // Freezes the idle pose while the body turns; SpinDeinit sets the speed back to 1.
    animScript.speed = 0.0f;
}

void Enemy::SpinUpdate() {
    if (spinTimer > 0.0f) spinTimer -= gUpdateTimeDelta;
    if (spinTimer <= 0.0f) SetState(kEnemyIdle, false);
}

void Enemy::SpinDeinit() {
    spinTimer = 0.0f;
    // SpinInit changed the drag for the spin alone, so the type's own value comes back from the
    // descriptor.
    movement.angularDrag = Descriptor()->movement.angularDrag;
    movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    // Without this the body would turn back to the yaw it was steering for before the spin.
    movement.targetYaw = movement.rot.y;
    animScript.speed = 1.0f;
}
