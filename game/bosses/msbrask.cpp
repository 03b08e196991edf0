// MsBrask's type, life cycle, frame, messages, gust hits, the choice of her next ground state,
// her hurts, death and power-up. Her attacks and flight are in msbraskstates.cpp, the fireball
// in msbraskfireball.cpp, the puddles and the ring in msbraskarena.cpp.
#include "game/bosses/msbrask.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/input/rumble.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/voiceover.h"
#include "game/effects/gameparticles.h"
#include "game/effects/spacewarp.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/gadgets/warpball.h"
#include "game/hero/hero.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"
#include "game/physics/movementobject.h"
#include "game/props/hazards/stalactite.h"
#include "game/triggers/eventmessage.h"

const char* const pMsBraskAnimEvents[] = {"show", "throw",    "stomp",     "land",
                                          "step", "effectOn", "effectOff", nullptr};
const OrnVector3 kMsBraskPuddleCentres[kBraskPuddles] = {
    OrnVector3(237.0f, -90.0f, -1000.0f),
    OrnVector3(-718.0f, -90.0f, -1720.0f),
    OrnVector3(605.0f, -90.0f, -2147.0f),
};

// These two are static, so they are shared by the whole class. LoadDone creates the systems and
// Deinit drops the pointers; outside that span they are null.
MsBraskFireParticleSystem* MsBrask::pFirePS = nullptr;
MsBraskSteamParticleSystem* MsBrask::pSteamPS = nullptr;

namespace {

const float kPushDistMaxSq = 490000.0f;    // 700 squared
const float kWalkDistSq = 10000.0f;        // 100 squared
const float kShockwaveRangeSq = 122500.0f; // 350 squared
const float kWalkBackDistSq = 1440000.0f;  // 1200 squared
const float kThrowDelayMax = 2.0f;
const float kLaughDelay = 10.0f;
const float kShockwaveDelay = 2.0f;
const float kThrowCone = 0.4f;
const float kRadius = 0x1.e00002p+5f; // 60.0000038
const float kHeight = 0x1.680002p+6f; // 90.0000057
const float kVoiceGap = 120.0f;
const float kFireRate = 45.0f;
const float kRumbleRange = 4000.0f;
const float kWaterSweepRadius = 50.0f;
const float kWaterSweepRaise = 100.0f;
const float kWaterSweepDepth = 200.0f;
const float kWarpRaise = 350.0f;
const u32 kItemFlags = 0x40000002u;
const OrnVector4 kItemColour(0.0f, 1.0f, 0.0f, 1.0f);

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// A model node by name suffix; -1 without it.
int NodeIndex(Model* model, const char* name) {
    const u16 i = model ? Tools_GetMatchingNodeIndex(model, name) : u16(0xFFFF);
    // The lookup's 0xFFFF becomes -1 so that callers need only test for a negative index.
    // MsBrask::NodePosition then gives her own position instead.
    return i == 0xFFFF ? -1 : int(i);
}

// A delay above 0 counts down, kept within 0 and its maximum.
void CountDown(float* delay, float max) {
    if (*delay > 0.0f) *delay = Clamp(*delay - gUpdateTimeDelta, 0.0f, max);
}

} // namespace

// ---- the type ----

void MsBraskDescriptor::Init() {
    EnemyDescriptor::Init();
    melee01 = laugh = pushed01 = rangedGet01 = rangedShow01 = rangedThrow01 = nullptr;
    powerup02 = midAirThrow01 = flyLoop01 = flyExit01 = nullptr;
    descendEntry01 = descendLoop01 = ascendLoop01 = nullptr;
    waistNode = footLeftNode = footRightNode = chestNode = -1;
}

void MsBraskDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    hitPoints = kBraskHitPoints;
    // Squared distances are compared throughout, so this is a reach of 3000. StateTransition uses
    // it as the far limit of a throw.
    attackDistanceSq = 9000000.0f;
    aimHeight = 150.0f;
    // The enemy shape is off because MsBrask::LoadDone adds a sphere of her own, whose centre she
    // moves between her body on the ground and her waist in the air.
    collisionShape = kEnemyShapeNone;
    collisionRadius = kRadius;
    collisionHeight = kHeight;
    movement.centreHeight = 100.0f;
    fallDeath = false;
    if (animScript) animScript->InitEvents(pMsBraskAnimEvents);
    const EnemyAnimEntry clips[] = {
        {&melee01, "melee01"},
        {&laugh, "laugh"},
        {&pushed01, "pushed01"},
        {&rangedGet01, "RangedGet01"},
        {&rangedShow01, "RangedShow01"},
        {&rangedThrow01, "RangedThrow01"},
        {&powerup02, "powerup02"},
        {&midAirThrow01, "midAirThrow01"},
        {&flyLoop01, "flyLoop01"},
        {&flyExit01, "flyExit01"},
        {&descendEntry01, "descendEntry01"},
        {&descendLoop01, "descendLoop01"},
        {&ascendLoop01, "ascendLoop01"},
    };
    Enemy_LoadAnims(animScript, clips);
    waistNode = NodeIndex(model, "waist");
    footLeftNode = NodeIndex(model, "foot_L");
    footRightNode = NodeIndex(model, "foot_R");
    chestNode = NodeIndex(model, "chest");
}

// ---- life ----

void MsBrask::Init() {
    Enemy::Init();
    onDefeat.Init();
    stalactiteSpawner = nullptr;
    for (MsBraskFireball*& f : fireballs)
        f = nullptr;
    for (int i = 0; i < kBraskPuddles; i++) {
        const OrnVector3& c = kMsBraskPuddleCentres[i];
        puddles[i].Init(c.x, c.y, c.z);
    }
    shockwave.Init();
    flightPath = NyxUniformSpline{};
    flightPath.Init(3, false);
    flightT = descendTimer = 0.0f;
    hurtFader.Init(0.5f, 1.0f);
    flightFader.Init(0.5f, 0.5f);
    // The idol is read here, before this fight can award it. A first win therefore gets the first
    // outro, and only a later visit gets the other one.
    const bool again = gb.gameStateData.GetIdolCollected(kBraskIdol);
    cutscene.Init(kBraskIntro, again ? kBraskOutroAgain : kBraskOutro);
    gb.gameStateData.SetEnemyEncountered(kBraskEnemyKind, true);
    fireballNodeRight = fireballNodeLeft = -1;
    spaceWarpIndex = -1;
    collisionCentre = flyTarget = OrnVector3(0.0f, 0.0f, 0.0f);
    throwDelay = laughDelay = shockwaveDelay = walkBackTimer = 0.0f;
    facingYaw = homeDistanceSq = 0.0f;
    laughRequest = stompRequest = pillarOfFire = shockwavePending = false;
    stompCount = fireballsThrown = fireballsShown = attackCount = hitCount = 0;
    voiceTimer = kVoiceGap;
    fireInterval = 1.0f / kFireRate;
    nextFireTime = fireClock = 0.0f;
    traceOn = false;
}

bool MsBrask::LoadLine(OrnIniLine* line) {
    // The base class has first claim on a line; only what it does not take is offered to onDefeat.
    if (Enemy::LoadLine(line)) return true;
    return onDefeat.LoadLine(line, "OnDefeat");
}

void MsBrask::LoadDone() {
    Enemy::LoadDone();
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
    fireballNodeRight = NodeIndex(model, "fireball_R");
    fireballNodeLeft = NodeIndex(model, "fireball_L");
    OrnSceneManager* scene = gb.sceneManager;
    for (int i = 0; i < kBraskFireballs; i++) {
        // Without a scene manager the slots stay null, which is why the loops over the fireballs
        // test each pointer.
        fireballs[i] =
            scene ? OrnPropCreation_AsBuilt<MsBraskFireball>(scene->CreateProp("MsBraskFireball"))
                  : nullptr;
        if (fireballs[i]) fireballs[i]->ownerCollision = &collisionInfo;
    }
    pFirePS =
        GameParticles_CreateOwned<MsBraskFireParticleSystem>(scene, "MsBraskFireParticleSystem");
    pSteamPS =
        GameParticles_CreateOwned<MsBraskSteamParticleSystem>(scene, "MsBraskSteamParticleSystem");
    // This gives the state machine its table. Restart and PlayDead test stateTable to tell whether
    // loading has got this far, so a message that comes earlier does nothing.
    fsm.Init(msBraskStates, kBraskIdle, this);
    ResetData();
    // The centre is brought up to date before the sphere is added, so the sphere does not start at
    // the origin that Init left there. The collision manager gets the centre's address, and Update
    // rewrites the value as she moves.
    UpdateCollisionSpherePos();
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&collisionCentre, kRadius, 0.0f, kItemColour,
                                       ORN_COLLISION_DYNAMIC, &collisionInfo, kItemFlags);
    spaceWarpIndex = gSpaceWarpManager.FirstFree();
    if (SpaceWarp* warp = gSpaceWarpManager.Get(spaceWarpIndex)) {
        const int type = SpaceWarp::kJitter;
        const OrnVector3 at = GetPosition();
        warp->Activate(type, at, OrnVector3(2.5f, 4.5f, 2.5f), 10.5f, 10, true);
    } else {
        // When no warp could be had, the index goes back to -1, the value that stands for none.
        spaceWarpIndex = -1;
    }
}

void MsBrask::Resolve() {
    Enemy::Resolve();
    onDefeat.Resolve();
    OrnProp* spawner = gb.sceneManager ? gb.sceneManager->FindProp("StalactiteSpawner") : nullptr;
    stalactiteSpawner = OrnPropCreation_AsBuilt<StalactiteSpawner>(spawner);
    if (!stalactiteSpawner)
        OSReport("Warning: MsBrask: no \"StalactiteSpawner\"; she drops no stalactites\n");
    // A puddle that lacks its parts brings a warning and not a failure, so the fight still loads.
    // Each message says how that puddle will then behave.
    for (int i = 0; i < kBraskPuddles; i++) {
        MsBraskWater& w = puddles[i];
        w.Resolve();
        if (!w.waterHandle)
            OSReport("Warning: MsBrask: no water surface at puddle %d; it is never water\n", i);
        if (!w.grate)
            OSReport("Warning: MsBrask: no \"WaterGrate\" for puddle %d; it counts as open\n", i);
        if (!w.waterVolume)
            OSReport("Warning: MsBrask: no water volume under puddle %d's grate\n", i);
    }
    // Restart comes first because its ResetData clears hitCount and puts the fire interval back.
    // Called the other way round, it would wipe out the hits she is meant to start with. A
    // negative bossHits asks for none.
    Restart();
    if (gb.bossHits >= 0) StartAfterHits(gb.bossHits);
}

void MsBrask::Deinit() {
    Enemy::Deinit();
    shockwave.Deinit();
    flightPath.Deinit();
    hurtFader.StopVoice();
    flightFader.StopVoice();
    // The systems and the fireballs are the scene's: a released level's props are not kept.
    pFirePS = nullptr;
    pSteamPS = nullptr;
    for (MsBraskFireball*& f : fireballs)
        f = nullptr;
    stalactiteSpawner = nullptr;
}

void MsBrask::ResetData() {
    throwDelay = laughDelay = shockwaveDelay = walkBackTimer = 0.0f;
    homeDistanceSq = flightT = 0.0f;
    facingYaw = movement.rot.y;
    laughRequest = stompRequest = pillarOfFire = shockwavePending = false;
    stompCount = attackCount = hitCount = 0;
    voiceTimer = kVoiceGap;
    fireInterval = 1.0f / kFireRate;
    nextFireTime = fireClock = 0.0f;
    hurtFader.Reset();
    flightFader.Reset();
}

void MsBrask::Restart() {
    // A message can come before LoadDone: nothing to restart yet.
    if (!fsm.stateTable) return;
    Enemy::Restart();
    ResetData();
    for (MsBraskFireball* f : fireballs)
        if (f) f->Reset();
    for (MsBraskWater& w : puddles)
        w.Restart();
    shockwave.Reset();
    flightPath.numNodes = 0;
    flightPath.length = 0.0f;
    if (stalactiteSpawner) {
        // The spawner is switched off along with her. Left enabled, it would also hold back her
        // stomps, since StateTransition takes an enabled spawner to mean that stalactites are
        // still coming down.
        OrnMessage off{kMsgDeactivate};
        stalactiteSpawner->Message(&off);
    }
    SetState(kBraskIdle, true);
}

void MsBrask::StartAfterHits(int n) {
    // At least one hit point must be left, so n stops at kBraskHitPoints - 1. Each hit taken
    // lowers the fire rate by 15: n = 1 gives 30 a second, an interval of about 0.033. The rate
    // would reach 0 at n = 3, so raising the number of hit points means changing this formula too.
    if (n < 0 || n > kBraskHitPoints - 1) {
        OSReport("Warning: MsBrask: \"bosshits=%d\" is not from 0 to %d; ignored\n", n,
                 kBraskHitPoints - 1);
        return;
    }
    hitCount = n;
    hitPoints = kBraskHitPoints - n;
    const float rate = kFireRate - 15.0f * float(n);
    fireInterval = 1.0f / rate;
}

bool MsBrask::IsDead() {
    return hitPoints < 1 || !updating || State() == kBraskDeath;
}

// ---- the frame ----

void MsBrask::Update() {
    cutscene.Update();
    // During a cutscene, and for good after the outro, nothing below runs: no states, no timers,
    // no fire. Draw makes the same test, so she vanishes for the same frames.
    if (cutscene.IsPlaying() || cutscene.HasOutroPlayed()) return;
    const float dt = gUpdateTimeDelta;
    Enemy::Update();
    // Runs after Enemy::Update, so that the sphere follows this frame's state and position.
    UpdateCollisionSpherePos();
    for (MsBraskWater& w : puddles)
        w.Update();
    shockwave.Update();
    UpdatePillarOfFire();
    UpdateRipplingFire();
    if (SpaceWarp* warp = gSpaceWarpManager.Get(spaceWarpIndex)) {
        warp->centre = GetPosition() + OrnVector3(0.0f, kWarpRaise, 0.0f);
        // The warp's remaining time is filled up again each frame, so it lasts as long as she is
        // updated and fades by itself once that stops.
        warp->timeLeft = warp->duration;
    }
    const MsBraskDescriptor* d = Type();
    const bool flightLoop =
        Plays(d->flyLoop01) || Plays(d->ascendLoop01) || Plays(d->descendLoop01);
    hurtFader.Update(kBraskHurtSound, false, State() == kBraskFlinch, this, nullptr, 0, -1);
    flightFader.Update(kBraskFlightSound, true, flightLoop, this, nullptr, 0, -1);
    CountDown(&throwDelay, kThrowDelayMax);
    CountDown(&laughDelay, kLaughDelay);
    CountDown(&shockwaveDelay, kShockwaveDelay);
    // The timer runs when she is over 100 from home and the hero is over 1200 from it; after 5
    // seconds she walks back. It is cleared as soon as either comes near enough again.
    if (walkBackTimer > 0.0f) {
        walkBackTimer -= dt;
        if (walkBackTimer <= 0.0f) {
            if (GustBusterState()) {
                SetState(kBraskWalk, false);
                return;
            }
            // She is in a state that must not be cut short, so the step is given back. With 0.010
            // left and a frame of 0.016 the timer falls to -0.006 and returns to 0.010, to be
            // tried again next frame. Left below 0, it would start the full 5 seconds over.
            walkBackTimer += dt;
        }
    }
    homeDistanceSq = (GetPosition() - Home()).MagnitudeSquared();
    if (stalactiteSpawner && targetChar) stalactiteSpawner->SetPosXZ(targetChar->GetPosition());
    Character* hero = gb.HeroCharacter();
    // With no hero the distance is set to exactly the limit, which the test below counts as near,
    // so the walk-back timer is kept at 0.
    const float heroHomeSq =
        hero ? (hero->GetPosition() - Home()).MagnitudeSquared() : kWalkBackDistSq;
    if (homeDistanceSq <= kWalkDistSq || heroHomeSq <= kWalkBackDistSq)
        walkBackTimer = 0.0f;
    else if (walkBackTimer <= 0.0f)
        walkBackTimer = 5.0f;
    // Dying she stays where she fell, whatever water is left under her.
    if (!IsDead() && IsInWater()) {
        SetState(kBraskFlinch, false);
        return;
    }
    // At 700 from home her sideways speed is removed, which bounds how far gusts can push her. The
    // vertical speed stays, so if she was thrown into the air she still comes down. She walks back
    // only from a state that may be interrupted.
    if (homeDistanceSq >= kPushDistMaxSq) {
        movement.vel.x = movement.vel.z = 0.0f;
        if (GustBusterState()) {
            SetState(kBraskWalk, false);
            return;
        }
    }
    // A timer at 0 is off, not due. FlinchInit sets it to 0, so a hit ends the taunts until
    // ResetData starts the 120 seconds again.
    if (voiceTimer > 0.0f) {
        voiceTimer -= dt;
        if (voiceTimer <= 0.0f) {
            voiceTimer = kVoiceGap;
            VoiceOver::Play(kBraskTauntVoice, nullptr);
            VoiceOver::PlayQueue(kBraskTauntVoice + 1, nullptr);
        }
    }
}

void MsBrask::Draw() {
    if (cutscene.IsPlaying() || cutscene.HasOutroPlayed()) return;
    Enemy::Draw();
    shockwave.Draw();
}

void MsBrask::UpdateCollisionSpherePos() {
    // On the ground the sphere sits a fixed height above her position. In the air it follows the
    // waist node, because her pose there can carry the body away from that point.
    if (movementMode == kEnemyMoveGround)
        collisionCentre = GetPosition() + OrnVector3(0.0f, kHeight, 0.0f);
    else
        collisionCentre = NodePosition(Type()->waistNode);
}

OrnVector3 MsBrask::NodePosition(int node) const {
    if (node >= 0 && model && model->animation) return model->GetNodeWorldPosition(node);
    return GetPosition();
}

void MsBrask::ImpactFeedback(const OrnVector3& v, float k) {
    if (gb.camera) {
        ShakeCameraMessage shake;
        shake.Init(v, false);
        gb.camera->Message(&shake);
    }
    Character* hero = gb.HeroCharacter();
    // The rumble fades in a straight line to nothing at 4000: with k = 0.5 and the hero 1000 away
    // it is 0.5 * 0.75 = 0.375. No hero counts as 4000, so there is no rumble. The camera shake is
    // not scaled by distance.
    const float d = hero ? (hero->GetPosition() - GetPosition()).Magnitude() : kRumbleRange;
    const float s = k * (1.0f - Clamp(d / kRumbleRange, 0.0f, 1.0f));
    OrnRumble_Play(InputDevices(0), s, s, 3.0f * gUpdateTimeDelta, 16, 4.0f);
}

// ---- messages ----

void MsBrask::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgAquireWeaponTarget:
        if (!IsDead())
            static_cast<Message_AquireWeaponTarget*>(message)->Check(
                this, NodePosition(Type()->waistNode), 0.0f);
        return;
    case kMsgPlayDeadAreaEffectDamage:
        PlayDead(static_cast<Message_PlayDeadAreaEffectDamage*>(message));
        return;
    case kMsgHeroRestarted:
        // A beaten boss stays beaten when the hero restarts; otherwise the fight begins again from
        // the start.
        if (!IsDead()) Restart();
        return;
    default:
        Enemy::Message(message);
    }
}

void MsBrask::PlayDead(const Message_PlayDeadAreaEffectDamage* m) {
    if (!fsm.stateTable) return;
    const OrnVector3 centre(m->position.x, m->position.y, m->position.z);
    const OrnVector3 at = GetPosition();
    if (!((at - centre).MagnitudeSquared() <= m->rangeSquared)) return;
    if (!(std::fabs(at.y - centre.y) <= m->heightLimit)) return;
    // She falls for the trick only in one of three calm states and once laughDelay has run out.
    // The -1 ends the list of states.
    if (!fsm.IsState(kBraskIdle, kBraskAttackIdle, kBraskWalk, -1) || laughDelay > 0.0f) return;
    laughRequest = true;
    // The choice is made at once instead of at her next transition. A waiting stomp still goes
    // first, and the laugh request is then dropped, not kept for later.
    StateTransition();
}

// ---- gust hits ----

bool MsBrask::GustBusterState() {
    // These are the states she may be taken out of. Gust hits use the test, and so do both of
    // Update's ways of sending her home. A shockwave counts only while none is pending.
    const int s = State();
    return s == kBraskIdle || s == kBraskAttackIdle || s == kBraskLaugh ||
           (s == kBraskShockwave && !shockwavePending);
}

void MsBrask::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    const int kind = hit->projectileKind;
    if (kind != kProjectileBlast && kind != kProjectileWind) {
        hit->handled = kProjectileReflect;
        return;
    }
    // A gust works only when she stands on the ground and is not already moving up, so a second
    // blast cannot add to the first before she has left the floor. When it does not work,
    // hit->handled is left as it came.
    const bool grounded = (movement.contactFlags & kContactGround) != 0;
    if (!grounded || movement.vel.y > 0.0f || !(GustBusterState() || State() == kBraskThrow))
        return;
    if (kind == kProjectileBlast)
        GustBusterBlast(hit->velocity);
    else
        GustBuster(hit->velocity);
    hit->handled = kProjectileAbsorbed;
}

void MsBrask::GustBuster(const OrnVector3& dir) {
    // Each wind hit adds 10 to her velocity and leaves her state alone, so a steady stream of them
    // builds up into a slide.
    movement.vel += Tools_NormaliseOrZero(dir) * 10.0f;
}

void MsBrask::GustBusterBlast(const OrnVector3& dir) {
    // The vertical part is replaced by 300 before the vector is scaled to 1000. A shot moving at
    // 400 along x gives (400, 300), of length 500, and so a push of 800 sideways and 600 up.
    // Faster shots throw her flatter and farther.
    OrnVector3 d(dir.x, 300.0f, dir.z);
    if (d.MagnitudeSquared() > 0.000001f) d = d * (1.0f / d.Magnitude());
    movement.vel += d * 1000.0f;
    // A throw in progress is not broken off: she is shoved but goes on with it.
    if (State() != kBraskThrow) SetState(kBraskPushed, false);
}

// ---- the next ground state ----

float MsBrask::TargetYaw() const {
    if (!targetChar) return movement.rot.y;
    return NyxMath_NormaliseAngle(NyxMath_GetYaw(targetChar->GetPosition() - GetPosition()));
}

bool MsBrask::StateTransition() {
    const bool laughed = laughRequest;
    // The request is cleared before any choice is made, so it lasts for one call whether or not
    // the laugh wins.
    laughRequest = false;
    if (State() == kBraskFlinch) {
        // The hit is counted on leaving the flinch, not on entering it, which is why the trace in
        // FlinchInit prints hitCount + 1. This branch comes first, so nothing else can follow a
        // flinch but the power-up or death.
        hitCount++;
        SetState(hitCount < kBraskHitPoints ? kBraskPowerup : kBraskDeath, false);
        return true;
    }
    const bool dropping = stalactiteSpawner && stalactiteSpawner->IsEnabled();
    if (stompRequest && !dropping && stompCount < GetStompMax()) {
        SetState(kBraskStomp, false);
        return true;
    }
    if (laughed) {
        SetState(kBraskLaugh, false);
        return true;
    }
    // After five attacks she goes home before anything else, unless she is already within 100 of
    // it. The cases up to here need no target; those below do.
    if (attackCount >= 5 && homeDistanceSq > kWalkDistSq) {
        SetState(kBraskWalk, false);
        return true;
    }
    if (!targetChar) return false;
    const float toTargetSq = (targetChar->GetPosition() - GetPosition()).MagnitudeSquared();
    if (shockwaveDelay <= 0.0f && toTargetSq <= kShockwaveRangeSq) {
        SetState(kBraskShockwave, false);
        return true;
    }
    // Up to 350 away only the shockwave is possible, so while its delay runs she does nothing
    // there. From 350 to 3000 she throws, provided the target is within 0.4 radian, about 23
    // degrees, of her facing. False means no new state was set.
    if (throwDelay <= 0.0f && toTargetSq > kShockwaveRangeSq &&
        toTargetSq <= Type()->attackDistanceSq &&
        std::fabs(NyxMath_GetSmallestAngle(movement.rot.y, TargetYaw())) < kThrowCone) {
        SetState(kBraskThrow, false);
        return true;
    }
    return false;
}

// ---- water ----

bool MsBrask::IsInWater() {
    if (movementMode != kEnemyMoveGround) return false;
    // Her own collision is off during the sweep, or it could find her instead of the floor. The
    // old value is put back, not simply true, because DeathUpdate turns it off for good.
    const bool saved = collisionInfo.enabled;
    collisionInfo.enabled = false;
    const OrnVector3 at = GetPosition();
    float height = 0.0f;
    const int floor =
        Tools_SweepSphereFloor(at + OrnVector3(0.0f, kWaterSweepRaise, 0.0f), kWaterSweepDepth,
                               kWaterSweepRadius, &height, ORN_COLLISION_ALL, false);
    collisionInfo.enabled = saved;
    // Water counts only when its surface is level with her position or higher; a puddle lower down
    // does not touch her yet.
    return floor == kFloorWater && !(height < at.y);
}

int MsBrask::PuddleUnder() const {
    const OrnVector3 at = GetPosition();
    for (int i = 0; i < kBraskPuddles; i++)
        if (puddles[i].IsInWater(at, at.y)) return i;
    return -1;
}

// ---- hurt, death and power-up ----

void MsBrask::Stop() {
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void MsBrask::Play(OrnAnim* anim) {
    PlayAnim(anim, 0.1f);
}

void MsBrask::SetWorldCollision(bool on) {
    movement.SetCollisionFlags(1u, on);
}

void MsBrask::FlinchInit() {
    DoDamage();
    Play(Type()->anims.flinch);
    Stop();
    const int puddle = PuddleUnder();
    // The puddle that hurt her is used up. She may also flinch with no puddle under her, when the
    // index is -1 and nothing evaporates.
    if (puddle >= 0) puddles[puddle].Evaporate();
    // Dropped in front of her: her facing is her negated Z axis.
    for (int i = 0; i < 3; i++) {
        MsBraskFireball* f = fireballs[i];
        // Only fireballs that are out but not yet thrown are dropped; those already in flight
        // carry on.
        if (f && f->shown && !f->thrown) f->Toss(Facing(), i);
    }
    fireInterval = 0.2f;
    attackCount = 0;
    voiceTimer = 0.0f;
    if (traceOn) OSReport("msbrask: hit %d puddle %d\n", hitCount + 1, puddle);
}

void MsBrask::FlinchUpdate() {
    FaceStaticTarget();
    for (int i = 0; i < 3; i++) {
        const OrnVector3 at = GetPosition() + MsBrask_RandomBox(OrnVector3(-50.0f, 0.0f, -50.0f),
                                                                OrnVector3(50.0f, 20.0f, 50.0f));
        const OrnVector3 rise(0.0f, OrnRand_Float(&viewSeed, 250.0f, 350.0f), 0.0f);
        MsBrask_Emit(pSteamPS, at, rise, 0.1f, 0.5f, 2.0f * kPi, 0.5f, 1.0f);
    }
    if (Event(kBraskEvLand)) ImpactFeedback(OrnVector3(0.0f, 10.0f, 0.0f), 0.5f);
    // The state is still the flinch here, so StateTransition takes its first branch, counts the
    // hit and chooses between power-up and death.
    if (IsAnimDone()) StateTransition();
}

void MsBrask::DeathInit() {
    Play(Type()->anims.deathEntry);
    Stop();
    fireInterval = -1.0f;
}

void MsBrask::DeathUpdate() {
    FaceStaticTarget();
    // Having no clip counts as finished, so a missing death animation cannot hold up the end of
    // the fight.
    if (!IsAnimDone() && animScript.current.anim) return;
    // While the hero is dying or dead the outro waits, and the test is made again each frame. If
    // both fall together, the win and the idol are not given at that moment.
    if (Hero_IsDead() || Hero_IsInDieState() || Hero_IsGameOver()) return;
    collisionInfo.enabled = false;
    savedCollision = false;
    cutscene.PlayOutro();
    gb.gameStateData.SetIdolCollected(kBraskIdol, true);
}

void MsBrask::PowerupInit() {
    Play(Type()->powerup02);
    Stop();
    // From here she flies: free movement, no gravity and no collision with the world. The change
    // of mode also moves her collision sphere to the waist and makes IsInWater answer false, so
    // water cannot hurt her in the air.
    movementMode = kEnemyMoveFree;
    movement.gravity = 0.0f;
    SetWorldCollision(false);
}

void MsBrask::PowerupUpdate() {
    FaceDynamicTarget(nullptr);
    if (!IsAnimDone() && animScript.current.anim) return;
    SetState(kBraskMidAirThrow, false);
    const OrnVector3 at = GetPosition();
    NyxSound_Play3d(kBraskPowerupSound, &at, 0, -1, 0.0f, 0.0f);
}

// ---- the table ----

namespace {
ImmediateFSM<Character>::StateFn C(void (MsBrask::*f)()) {
    // The state machine is written for Character, so pointers to MsBrask's methods are cast down
    // to that base. Calling them is valid only because LoadDone gives the machine an MsBrask as
    // its object.
    return static_cast<ImmediateFSM<Character>::StateFn>(f);
}
} // namespace

// A state's number picks its row, so the rows must stay in the order of the state constants; a new
// state needs its row in the matching place. Each row holds the entry, exit and update functions
// and a fourth slot that is null throughout. Only the shockwave has an exit function.
const ImmediateFSM<Character>::State msBraskStates[kBraskStateCount] = {
    {C(&MsBrask::IdleInit), nullptr, C(&MsBrask::IdleUpdate), nullptr},
    {C(&MsBrask::AttackIdleInit), nullptr, C(&MsBrask::AttackIdleUpdate), nullptr},
    {C(&MsBrask::LaughInit), nullptr, C(&MsBrask::LaughUpdate), nullptr},
    {C(&MsBrask::StompInit), nullptr, C(&MsBrask::StompUpdate), nullptr},
    {C(&MsBrask::ShockwaveInit), C(&MsBrask::ShockwaveDeinit), C(&MsBrask::ShockwaveUpdate),
     nullptr},
    {C(&MsBrask::ThrowInit), nullptr, C(&MsBrask::ThrowUpdate), nullptr},
    {C(&MsBrask::WalkInit), nullptr, C(&MsBrask::WalkUpdate), nullptr},
    {C(&MsBrask::PushedInit), nullptr, C(&MsBrask::PushedUpdate), nullptr},
    {C(&MsBrask::FlinchInit), nullptr, C(&MsBrask::FlinchUpdate), nullptr},
    {C(&MsBrask::DeathInit), nullptr, C(&MsBrask::DeathUpdate), nullptr},
    {C(&MsBrask::PowerupInit), nullptr, C(&MsBrask::PowerupUpdate), nullptr},
    {C(&MsBrask::MidAirThrowInit), nullptr, C(&MsBrask::MidAirThrowUpdate), nullptr},
    {C(&MsBrask::FlyToSideInit), nullptr, C(&MsBrask::FlyToSideUpdate), nullptr},
    {C(&MsBrask::DescendInit), nullptr, C(&MsBrask::DescendUpdate), nullptr},
    {C(&MsBrask::AscendInit), nullptr, C(&MsBrask::AscendUpdate), nullptr},
    {C(&MsBrask::FlyToCentreInit), nullptr, C(&MsBrask::FlyToCentreUpdate), nullptr},
    {C(&MsBrask::LandInit), nullptr, C(&MsBrask::LandUpdate), nullptr},
};
