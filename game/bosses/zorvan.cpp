// The action figure's type data, its life (load, restart, update, drawing), the messages it
// answers, its hits and its light sparkles.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/fx/shatter.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/camera/cameraheroface.h"
#include "game/cutscene/trelliplayer.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"
#include "game/hero/weapontarget.h"
#include "game/props/breakables/spawner.h"

namespace {

// The row with the null name ends the table.
const DropShadowNode kZorVanShadowNodes[] = {
    {"Pelvis", 25.0f, 0.5f, kDropShadowNoNode},
    {nullptr, 0.0f, 0.0f, kDropShadowNoNode},
};
const char* const kCutsceneActors[] = {"ZORVAN", "ZORVAN01", "ZORVAN02", "ZORVAN03", "ZORVAN04"};

// Compared with squared distances, which spares a square root. The same holds for the home
// distance below.
const float kZorVanAlertSq = 562500.0f; // 750
const float kZorVanHomeSq = 810000.0f;  // 900
const u32 kZorVanSkipBit = 0x1000;
// The entries the pause pages list for the figures of "w2b" and "w2c".
const int kEncounterW2B = 19, kEncounterW2C = 24;
const float kSpawnStep = 60.0f;
const float kSpawnHomeRange = 200.0f;
const float kCharacterHitRange = 30.0f;
const float kEmitInterval = 1.0f / 30.0f;

// Looks a clip up; a missing one stays null (SetAnim ignores it), with one warning a type.
OrnAnim* Clip(OrnAnimScript* script, const char* name, bool* warned) {
    // A null script gives null without a warning. The flag belongs to the caller and is shared by
    // all its lookups, so only the first missing clip is reported.
    OrnAnim* a = script ? script->GetAnim(name) : nullptr;
    if (!a && script && !*warned) {
        OSReport("Warning: ZorVan: the animation \"%s\" is missing\n", name);
        *warned = true;
    }
    return a;
}

} // namespace

GumEffectInit zorVanGumInit[] = {
    {{"bicep_L", "forearm_L", "thigh_L", "toe_L"}, {}},
    {{"bicep_R", "forearm_R", "thigh_R", "toe_R"}, {}},
    {{"head", "forearm_L", "toe_R", "pelvis"}, {}},
    {{"forearm_R", "toe_R", "toe_L", "forearm_L"}, {}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

// ---- the type ----

void ZorVanDescriptor::Init() {
    EnemyDescriptor::Init();
    shadowTable = kZorVanShadowNodes;
    zorVanAnims = ZorVanAnims{};
    // An index of -1 means that there is no such node, and UpdateParticles skips that toe.
    toeNodes[0] = toeNodes[1] = -1;
}

void ZorVanDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    // The base class has loaded its own values by now, so these assignments must come after it to
    // win.
    alertDistanceSq = standDownDistanceSq = attackDistanceSq = kZorVanAlertSq;
    homeDistanceSq = kZorVanHomeSq;
    collisionShape = kEnemyShapeNone;
    movement.radius = 30.0f;
    movement.centreHeight = 50.0f;
    movement.skipMask |= kZorVanSkipBit;
    bool warned = false;
    ZorVanAnims& a = zorVanAnims;
    OrnAnimScript* s = animScript;
    // Spots 0 and 1 share the first set of cling clips, and spot 2 has its own.
    a.clingEntry[0] = a.clingEntry[1] = Clip(s, "ClingEntry01", &warned);
    a.clingEntry[2] = Clip(s, "ClingEntry02", &warned);
    a.clingLoop[0] = a.clingLoop[1] = Clip(s, "ClingLoop01", &warned);
    a.clingLoop[2] = Clip(s, "ClingLoop02", &warned);
    a.clingExit[0] = a.clingExit[1] = Clip(s, "ClingExit01", &warned);
    a.clingExit[2] = Clip(s, "ClingExit02", &warned);
    char name[16];
    for (int i = 0; i < kZorVanSpots; i++) {
        // Spots count from 0 and clip names from 1, so spot 0 plays "HangOn01".
        snprintf(name, sizeof(name), "HangOn%.2d", i + 1);
        a.hangOn[i] = Clip(s, name, &warned);
    }
    a.repelledEntry = Clip(s, "RepelledEntry01", &warned);
    a.repelledLoop = Clip(s, "RepelledLoop01", &warned);
    a.repelledExit = Clip(s, "RepelledExit01", &warned);
    a.getUp = Clip(s, "GetUp01", &warned);
    for (int i = 0; i < 2; i++) {
        snprintf(name, sizeof(name), "Melee%.2d", i + 1);
        a.melee[i] = Clip(s, name, &warned);
    }
    a.alive = Clip(s, "Alive01", &warned);
    a.bounceEntry = Clip(s, "BounceEntry", &warned);
    a.bounceLoop = Clip(s, "BounceLoop", &warned);
    a.bounceExit = Clip(s, "BounceExit", &warned);
    a.flail = Clip(s, "Flail01", &warned);
    Animation* skeleton = model ? model->animation : nullptr;
    toeNodes[0] = skeleton ? skeleton->GetNodeIndex("toe_l") : -1;
    toeNodes[1] = skeleton ? skeleton->GetNodeIndex("toe_r") : -1;
    fallDeath = false;
    // Each of these cutscene actor names is registered with the same shadow table as the figure in
    // play.
    for (const char* actor : kCutsceneActors)
        NyxTrelliPlayer::RegisterDropShadow(actor, kZorVanShadowNodes);
}

// ---- life ----

void ZorVan::LoadDone() {
    Enemy::LoadDone();
    attackFsm.Init(zorVanAttackStates, kZorVanAttackIdle, this);
    shatterModel = Model::Create("prop_Zorvanshatter", nullptr);
    shatter = shatterModel ? NyxShatter_Add(shatterModel, 980.0f, 0.25f, 1.5f, 0.0f) : nullptr;
    // Without its pieces a figure would never finish breaking: it then breaks at once.
    if (!shatter)
        OSReport("Warning: ZorVan: no shatter model \"prop_Zorvanshatter\"; figures vanish "
                 "when they break\n");
    if (model) {
        // Any gum set up earlier is released first, so that the figure's own node table replaces
        // it.
        gum.Deinit();
        gum.Init(zorVanGumInit, model);
    }
    emitInterval = kEmitInterval;
    nextEmitTime = emitTime = 0.0f;
    ResetData();
}

void ZorVan::ResetData() {
    // Shared by LoadDone and Restart. It clears the request flags and the owner, so a message that
    // restarts the figure must set its own values afterwards.
    waitTimer = 0.0f;
    sightFrom = sightTo = OrnVector3(0.0f, 0.0f, 0.0f);
    repelled = bouncedOffShield = summon = spawn = moveOff = fell = leftHand = 0;
    owner = nullptr;
    summonData.Reset();
    repelDirection = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    clingSpot = -1;
}

void ZorVan::Restart() {
    Enemy::Restart();
    // The old flags have to be gone before the figure enters idle, or a stale request could choose
    // its next attack.
    ResetData();
    if (shatter) shatter->Reset();
    SetState(kEnemyIdle, true);
}

void ZorVan::Deinit() {
    // A figure that goes never stays in the hero's record.
    if (ZorVanClingFace* cling = Hero_ZorVanCling())
        static_cast<ZorVanClingData*>(cling)->RemoveZorVan(this);
    Enemy::Deinit();
    // The shatter entry was made from this model, so both pointers are dropped together.
    if (shatterModel) shatterModel->Destroy();
    shatterModel = nullptr;
    shatter = nullptr;
}

void ZorVan::Draw() {
    // The pieces are drawn by the shatter system while it breaks.
    if (SubState() == kZorVanShatter) return;
    Enemy::Draw();
}

void ZorVan::Update() {
    EnemyDescriptor* d = Descriptor();
    // The descriptor is shared by every figure of the type. Its solid flag is switched off only
    // for this figure's base update while it clings, then put back so that the others keep their
    // setting.
    const bool solid = d->heroSolid;
    if (SubState() == kZorVanCling) d->heroSolid = false;
    Enemy::Update();
    d->heroSolid = solid;
    UpdateParticles();
    // Water kills the figure whatever it was doing, and this is checked after the base update has
    // moved it.
    if (!IsDead() && IsInWater()) SetState(kEnemyDeath, false);
}

bool ZorVan::OnGround() const {
    return (movement.contactFlags & kContactGround) != 0;
}

bool ZorVan::InContact() const {
    return (movement.contactFlags & (kContactGround | kContactWall | kContactCeiling)) != 0;
}

// The figure's name in the trace: its type and its instance id.
void ZorVan::TraceCling(int spot) const {
    if (!trace.on) return;
    OSReport("zorvan: %s.%d cling %d\n", descriptor && descriptor->name ? descriptor->name : "?",
             id, spot);
}

void ZorVan::TraceFling() const {
    if (!trace.on) return;
    OSReport("zorvan: %s.%d fling\n", descriptor && descriptor->name ? descriptor->name : "?", id);
}

// ---- super-states ----

void ZorVan::AlertInit() {
    Enemy::AlertInit();
    const int level = gb.gameStateData.GetCurrentLevel();
    // Entering alert in one of these two levels marks the figure's entry as met; other levels mark
    // nothing.
    if (level == kLevelW2b) gb.gameStateData.SetEnemyEncountered(kEncounterW2B, true);
    if (level == kLevelW2c) gb.gameStateData.SetEnemyEncountered(kEncounterW2C, true);
}

void ZorVan::StandDownInit() {
    Enemy::StandDownInit();
    // A figure that gives up the chase hands back its reserved spot, so that another one can take
    // it.
    if (ZorVanClingData* cling = ZorVan_HeroCling()) cling->UnreserveSpot(this);
}

void ZorVan::StandDownUpdate() {
    // Once breaking has begun, only the sub-state machine runs, so the base update cannot
    // interfere with it.
    if (SubState() == kZorVanShatter) {
        attackFsm.Update(this);
        return;
    }
    Enemy::StandDownUpdate();
    // The fall is remembered because the figure is no longer falling on the frame it lands.
    // Touching the ground after a fall breaks it.
    if (IsFalling()) fell = 1;
    if (fell && OnGround()) SetSubState(kZorVanShatter, true);
}

void ZorVan::AttackInit() {
    // The first sub-state comes from the flags that the messages set before the switch to attack.
    // Spawn wins over summon, summon over moveOff, and leftHand only decides between running and
    // idling.
    int first;
    if (spawn)
        first = kZorVanSpawn;
    else if (summon)
        first = kZorVanSummon;
    else if (moveOff)
        first = kZorVanMoveOffElevator;
    else
        first = leftHand ? kZorVanRun : kZorVanAttackIdle;
    leftHand = 0;
    // A spawn starts fresh; the others enter as a forced switch.
    if (spawn)
        attackFsm.Init(zorVanAttackStates, first, this);
    else
        SetSubState(first, true);
    // The requests are used up here. Left set, they would choose the first sub-state again on the
    // next attack.
    spawn = summon = moveOff = 0;
    if (targetChar) StartSightTest();
}

// The line-of-sight tester reads both ends on every step, so they are the figure's own fields,
// kept on its position and its target's.
void ZorVan::FollowSightEnds() {
    sightFrom = GetPosition();
    if (targetChar) sightTo = targetChar->GetPosition();
}

void ZorVan::StartSightTest() {
    // The ends are brought up to date first, so that the test does not start from old positions.
    FollowSightEnds();
    lineOfSight.TestLOS(&sightFrom, &sightTo, owner ? 3 : 1);
}

void ZorVan::AttackDeinit() {
    attackFsm.Deinit(this);
}

void ZorVan::AttackUpdate() {
    ZorVanClingData* cling = ZorVan_HeroCling();
    Character* hero = gb.HeroCharacter();
    // A figure attached to the hero must have him as its target, even if something else was chosen
    // in the meantime.
    if (cling && targetChar != hero && cling->IsAttached(this)) SetTargetChar(hero);
    // A new target makes the running sight test worthless, so it starts again.
    if (targetChar != prevTargetChar && targetChar) StartSightTest();
    FollowSightEnds();
    lineOfSight.Update();
    // A transition may switch the state without returning true, so the state is compared as well.
    // Running the sub-states after such a switch would act on an attack that has already ended.
    const int before = GetState();
    if (AttackTransition() || GetState() != before) return;
    attackFsm.Update(this);
}

void ZorVan::FlinchInit() {
    // The flags say why the figure flinches. A bounce off the shield wins over a repelling shot,
    // and with neither set there is no special sub-state.
    int sub = kZorVanNoSubState;
    if (bouncedOffShield)
        sub = kZorVanFling;
    else if (repelled)
        sub = kZorVanRepellVertically;
    SetSubState(sub, true);
    bouncedOffShield = repelled = 0;
    transitionsAllowed = true;
    // The height at the start of the flinch, from which FlinchUpdate measures the drop.
    startHeight = GetPosition().y;
    waitTimer = 1.5f;
}

void ZorVan::FlinchUpdate() {
    attackFsm.Update(this);
    const int before = GetState();
    if (FlinchTransition() || GetState() != before) return;
    // Landing more than 200 below the starting height breaks the figure. From a height of 500 it
    // breaks on ground at 299 but not at 300.
    if (SubState() != kZorVanShatter && OnGround() && GetPosition().y < startHeight - 200.0f)
        SetSubState(kZorVanShatter, true);
}

void ZorVan::DeathInit() {
    Enemy::DeathInit();
    // Figures that were not made by a spawner have no owner, and then nobody is told.
    if (owner) {
        Message_ZorVanKilled killed;
        killed.figure = this;
        owner->Message(&killed);
    }
}

void ZorVan::Fling() {
    // The flag must be set before the switch, because FlinchInit reads it to choose the fling.
    bouncedOffShield = 1;
    SetState(kEnemyFlinch, true);
}

// ---- messages ----

void ZorVan::Message(OrnMessage* message) {
    // A case that breaks goes on to Enemy::Message at the end. One that returns keeps the message
    // from the base class.
    switch (message->id) {
    case kMsgZorVanAttack: {
        Message_ZorVanAttack* m = static_cast<Message_ZorVanAttack*>(message);
        Enable();
        if (m->moveOff) moveOff = 1;
        movement.startPos = OrnVector3(m->position.x, m->position.y, m->position.z);
        // Read before the switch to attack replaces the sub-state. A figure ordered out of its
        // summoning starts by running instead of idling.
        leftHand = SubState() == kZorVanSummon;
        SetState(kEnemyAttack, true);
        break;
    }
    case kMsgZorVanDie:
        // A figure that is already dead or breaking is not killed a second time.
        if (!IsDead() && SubState() != kZorVanShatter) SetState(kEnemyDeath, false);
        break;
    case kMsgCharacterCollision: {
        // Only a thrown or leaping figure strikes; never passed on.
        const int sub = SubState();
        const bool striking = sub == kZorVanPropelAttack || sub == kZorVanTumble ||
                              (sub == kZorVanJumpAttack && targetChar == gb.HeroCharacter());
        Message_CharacterCollision* m = static_cast<Message_CharacterCollision*>(message);
        // A result that is not zero means another prop has already answered this collision.
        if (!striking || !m->result || *m->result != 0 || !m->sender || !m->point) return;
        // Both points are raised from the feet to a middle: the figure's by 25, the character's by
        // its own radius.
        const OrnVector3 offset = (GetPosition() + OrnVector3(0.0f, 25.0f, 0.0f)) -
                                  (*m->point + OrnVector3(0.0f, m->radius, 0.0f));
        // For a character of radius 20 the two points must be less than 50 apart.
        const float reach = kCharacterHitRange + m->radius;
        if (!(offset.MagnitudeSquared() < reach * reach)) return;
        Message_ZorVanCollision hit;
        hit.id = kMsgZorVanCollision;
        hit.offset = offset;
        // The character that was struck decides. Unless it sets hit, the strike does not count and
        // the figure carries on.
        m->sender->Message(&hit);
        if (!hit.hit) return;
        OrnVector3 at = m->sender->GetPosition();
        NyxSound_Play3d(kZorVanHitSound, &at, 0, -1, 0.0f, 0.0f);
        // A shield or bubble breaks the figure before the strike is reported, so the result stays
        // 0 and the owner hears nothing.
        if (BounceOffRuskoShield(false)) {
            SetSubState(kZorVanShatter, false);
            return;
        }
        *m->result = 1;
        if (owner) {
            OrnMessage struck{kMsgZorVanHitOwner};
            owner->Message(&struck);
        }
        SetSubState(kZorVanShatter, true);
        return;
    }
    case kMsgSpawnProp: {
        Message_SpawnProp* m = static_cast<Message_SpawnProp*>(message);
        Restart();
        // Restart has just cleared the owner, so it can only be set after it.
        owner = m->spawner;
        if (matrix) *matrix = m->matrix;
        const OrnVector3 at = m->matrix.GetTranslation();
        movement.pos = at;
        movement.rot = m->matrix.GetRotationPYR();
        // The figure waits disabled and idle where it was placed. The wake, attack and spawn
        // messages enable it.
        Disable();
        SetState(kEnemyIdle, true);
        break;
    }
    case kMsgIsSpawnAlive:
        // This reports whether the figure's scene group is active, not whether the figure has hit
        // points left. Without a scene manager the answer is false.
        static_cast<Message_IsSpawnAlive*>(message)->alive =
            gb.sceneManager && gb.sceneManager->IsActive(groupMask);
        return;
    case kMsgZorVanWake:
        Enable();
        summon = 1;
        SetState(kEnemyAttack, false);
        break;
    case kMsgZorvanSpawn: {
        Message_ZorvanSpawn* m = static_cast<Message_ZorvanSpawn*>(message);
        Restart();
        const OrnVector3 at(m->position.x, m->position.y, m->position.z);
        movement.pos = at;
        Enable();
        // Set after Restart, which clears it, and before the switch to attack, which reads it.
        spawn = 1;
        const float a = m->angle;
        // The figure starts one step out from the given point. An angle of 0 moves it 60 along x
        // and gives it a yaw of a quarter turn.
        movement.pos += OrnVector3(kSpawnStep * std::cos(a), 0.0f, kSpawnStep * std::sin(a));
        movement.rot = OrnVector3(0.0f, a + kPi * 0.5f, 0.0f);
        if (matrix) {
            matrix->SetRotationPYR(movement.rot);
            matrix->SetTranslation(movement.pos);
        }
        movement.vel = movement.accel = desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
        movement.collisionFlags = 0;
        movement.gravity = 0.0f;
        // The home point lies 200 from the given position in a random level direction, measured
        // from that position and not from the step away from it.
        movement.startPos = at + OrnRand_UnitVectorXZ() * kSpawnHomeRange;
        SetState(kEnemyAttack, false);
        break;
    }
    case kMsgPropel: {
        // A figure that is still spawning cannot be thrown.
        if (SubState() == kZorVanSpawn) return;
        Message_Propel* m = static_cast<Message_Propel*>(message);
        movement.startPos = OrnVector3(m->origin.x, m->origin.y, m->origin.z);
        throwDirection = m->direction;
        throwSpeed = m->speed;
        // A throw without leap enters the sub-state that can strike a character. A leap enters one
        // that the collision case does not count as striking.
        SetSubState(m->leap ? kZorVanPropel : kZorVanPropelAttack, false);
        break;
    }
    case kMsgAquireWeaponTarget: {
        const int sub = SubState();
        // In these sub-states, or without hit points, the figure does not offer itself as a target
        // for the hero's aim.
        if (hitPoints < 1 || sub == kZorVanCling || sub == kZorVanRepellVertically ||
            sub == kZorVanFlail || sub == kZorVanShatter || sub == kZorVanSummon)
            return;
        break;
    }
    case kMsgZorVanClingUpdate: {
        // The cling record moves the figure now, so its own motion is cleared to keep it from
        // drifting off the spot.
        movement.vel = movement.accel = desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
        ZorVanClingData* cling = ZorVan_HeroCling();
        if (!cling) return;
        movement.pos = cling->GetNodePos(this);
        Matrix* node = cling->GetNodeMatrix(this);
        if (node && matrix) *matrix = *node;
        // The rotation comes from the node, but the position is the cling point. Writing it last
        // keeps the matrix and the movement in agreement.
        if (matrix) matrix->SetTranslation(movement.pos);
        return;
    }
    default:
        break;
    }
    Enemy::Message(message);
}

// ---- hits ----

void ZorVan::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    const int sub = SubState();
    // Sub-states in which the cases below let no warp ball, spiral, gum, wind or blast take
    // effect.
    const bool prot =
        sub == kZorVanSummon || sub == kZorVanSpawn || sub == kZorVanFlail || sub == kZorVanShatter;
    ZorVanClingData* cling = ZorVan_HeroCling();
    // When the shot is set to ignore this very figure and the figure is attached or being
    // summoned, that entry is cleared and the hit goes no further.
    if (hit->ignore && *hit->ignore == &collisionInfo &&
        ((cling && cling->IsAttached(this)) || sub == kZorVanSummon)) {
        *hit->ignore = nullptr;
        return;
    }
    switch (hit->projectileKind) {
    case kProjectileWarpBall:
        if (IsDead() || prot) return;
        DoDamage();
        // Whatever damage was counted, the figure is left without hit points.
        hitPoints = 0;
        SetState(kEnemyDeath, false);
        return;
    case kProjectileSpiral:
        if (GetState() == kEnemyFlinch || prot) return;
        DoDamage();
        // The flight of the shot becomes the push direction. It is stored with the flag before the
        // switch, since FlinchInit reads that flag.
        repelDirection = OrnVector4(hit->velocity.x, hit->velocity.y, hit->velocity.z, 0.0f);
        repelled = 1;
        SetState(kEnemyFlinch, true);
        hit->handled = kProjectileAbsorbed;
        return;
    case kProjectileLightBeam:
    case kProjectileLightShot:
        hit->handled = kProjectileReflect;
        return;
    case kProjectileGum:
        // Gum bounces off a figure that is flinching, tumbling or protected. Otherwise the base
        // class deals with it.
        if (GetState() == kEnemyFlinch || sub == kZorVanTumble || prot) {
            hit->handled = kProjectileReflect;
            return;
        }
        break;
    case kProjectileWind:
    case kProjectileBlast:
        if (sub == kZorVanPropel || sub == kZorVanPropelAttack || sub == kZorVanTumble || prot) {
            hit->handled = kProjectileReflect;
            return;
        }
        break;
    default:
        break;
    }
    Enemy::HandleProjectileCollision(hit);
}

bool ZorVan::BounceOffRuskoShield(bool force) {
    Character* hero = gb.HeroCharacter();
    if (!hero) return false;
    const bool shield = Hero_IsShieldUp();
    const bool bubble = Hero_IsInBubble();
    if (!shield && !bubble) return false;
    const float r = Hero_ShieldRadius();
    // The shield is a sphere resting on the hero's feet, tested against a point 30 above the
    // figure's. With a radius of 60 on level ground the points differ by 30 in height, so the
    // figure is inside up to about 52 away.
    const OrnVector3 d = (GetPosition() + OrnVector3(0.0f, 30.0f, 0.0f)) -
                         (hero->GetPosition() + OrnVector3(0.0f, r, 0.0f));
    const bool inside = d.MagnitudeSquared() < r * r;
    if ((inside || force) && shield) Hero_Hurt(kHeroHurtImpact | kHeroHurtShieldable);
    // A forced call against the bubble counts as a bounce even outside the radius.
    return inside || (force && bubble);
}

bool ZorVan::TryAndCling() {
    const OrnVector3 facing = Facing();
    // With unit vectors this means that the target lies within 60 degrees of straight ahead. True
    // is returned only after a new sub-state has been set.
    if (!(Dot(facing, targetDir) > 0.5f)) return false;
    Character* hero = gb.HeroCharacter();
    if (!targetChar) return false;
    const OrnVector3 at = GetPosition();
    if (targetChar == hero) {
        ZorVanClingData* cling = ZorVan_HeroCling();
        if (!cling) return false;
        // The spot is reserved before its distance is measured, because which spot it is decides
        // the reach.
        if (cling->CanReserveSpot() && cling->ReserveSpot(this)) {
            const int spot = cling->GetClingSpot(this);
            // Squared reaches: 250 for spot 0 and 200 for the others.
            const float reach = spot == 0 ? 62500.0f : 40000.0f;
            if ((cling->GetNodePos(spot) - at).MagnitudeSquared() < reach) {
                SetSubState(kZorVanCling, true);
                return true;
            }
            // A spot that is too far away is given back at once, so that it does not stay blocked
            // for other figures.
            cling->UnreserveSpot(this);
            return false;
        }
        cling->UnreserveSpot(this);
        // With every spot taken, a figure within 200 leaps at the hero instead of clinging.
        if (distanceSqToTarget < 40000.0f && cling->GetZorVanCount() == kZorVanSpots) {
            SetSubState(kZorVanJumpAttack, false);
            return true;
        }
        return false;
    }
    // Other targets have no cling spots, so being within 200 is enough for the leap.
    if (distanceSqToTarget < 40000.0f) {
        SetSubState(kZorVanJumpAttack, false);
        return true;
    }
    return false;
}

// ---- light sparkles ----

void ZorVan::UpdateParticles() {
    // This return and the ones down to the hang-on check come before the clock moves on, so
    // emission pauses and no burst of missed sparkles follows.
    if (SubState() == kZorVanShatter) return;
    if (!gb.sceneManager || !gb.sceneManager->IsActive(groupMask)) return;
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    const ZorVanAnims& a = GetDescriptor()->zorVanAnims;
    OrnAnim* playing = animScript.current.anim;
    for (OrnAnim* h : a.hangOn)
        if (h && playing == h) return;
    emitTime += gUpdateTimeDelta;
    if (!model) return;
    const int* toes = GetDescriptor()->toeNodes;
    // The loop catches up with the clock, so the rate does not depend on the frame rate. A frame
    // of a tenth of a second takes about three passes, with up to two sparkles each.
    while (fade > 0.0f && emitTime >= nextEmitTime) {
        nextEmitTime += emitInterval;
        for (int t = 0; t < 2; t++) {
            if (toes[t] < 0) continue; // no toe node: no sparkle there
            OrnParticle* p = lights->CreateParticle();
            // The system may have no particle to give, in which case this sparkle is left out.
            if (!p) continue;
            const OrnVector3 at = model->GetNodeWorldPosition(toes[t]);
            p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
            p->colour = OrnVector4(0.1f, 0.05f, 1.0f, 1.0f);
            p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
            // The sine and cosine are stored beside the angle and have to match it.
            p->sinAngle = std::sin(p->angle);
            p->cosAngle = std::cos(p->angle);
            OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(p);
            data->sizeScale = OrnRand_Float(&viewSeed, 0.2f, 1.0f);
            data->velocity.x = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            data->velocity.y = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            data->velocity.z = OrnRand_Float(&viewSeed, -20.0f, 20.0f);
            data->spin = OrnRand_Float(&viewSeed, -4.0f * kPi, 4.0f * kPi);
        }
    }
}
