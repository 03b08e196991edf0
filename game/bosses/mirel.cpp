// Mirel's type, life cycle, hurts, bouts and water. Her swimming and attacks are in
// mirelmove.cpp.
#include "game/bosses/mirel.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "engine/fx/water.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/waterarenamessages.h"
#include "game/cutscene/voiceover.h"
#include "game/effects/gameparticles.h"
#include "game/effects/ripple.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"
#include "game/physics/watervolume.h"

// Runs a water boss from load to defeat: her setup, hits, voice hints and the rising water, around
// a state table whose rows bind the Mirel methods. Init, LoadDone and Resolve run in that order,
// and Resolve ends in Restart, which sets the starting state of a bout. In play, a steam message
// that scalds her forces the flinch state, which deals the damage. When the hit is finished,
// hitPoints decides between swimming on, starting the water's delay and playing the outro.
// UpdateWater turns riseDelay and then riseTimer into waterHeight, and hands that height to both
// the drawn surface and the water volume.
Mirel* pMirel = nullptr;

// The steps are 1040 and 1050, both more than twice kValveReach, so the bands FindWaterValves
// searches around the levels can't overlap. Keep that if a height changes.
const float fWaterLevels[kMirelWaterLevels] = {-940.0f, 100.0f, 1150.0f};
// Resolve uses only x and z, and puts kWaterProbeY in place of y.
const OrnVector3 vOrnWaterPos(0x1.083958p+3f, -920.0f, -0x1.e74db2p+10f); // 8.257, -1949.214
const char* const pMirelAnimEvents[] = {"show", "throw", "swim", "hit", "smash", nullptr};

namespace {

const float kBlend = 0.1f;
const float kVoiceGap = 120.0f;
const float kRiseDelay = 10.0f;
const float kRiseTime = 20.0f;
// riseTimer counts down from 20, so the sound is asked for during the first 8 of the 20.
const float kRiseSoundUntil = 12.0f; // the rising sound plays while more than this is left
const float kScaldReach = 60.0f;
const float kScaldHeightSq = 0x1.fa4006p+14f; // 32400.0059: 180 squared, as the game has it
const float kRadius = 0x1.e00002p+5f;         // 60.0000038
const float kBelowSurface = 50.0f;
const float kValveReach = 500.0f;
const float kWaterProbeY = -1000.0f;
// Three hits for each of the three water levels. ApplyBossHits and SmashSteamRuvEnd divide by 3,
// and 6 and 3 are tested by value, so a new total means changing those places too.
const int kHitPoints = 9;
const u32 kItemFlags = 0x40000002u;
const OrnVector4 kItemColour(0.0f, 1.0f, 0.0f, 1.0f);

} // namespace

// ---- the type ----

void MirelDescriptor::Init() {
    EnemyDescriptor::Init();
    swim = emerge = submerge = tailWhip = tailGrabEntry = tailGrabShake = nullptr;
    rangedEntry = rangedLoop = rangedExit = nullptr;
    dorvinPosNode = chestNode = bombNode = headNode = tailNode = -1;
}

// The base class goes first so that the values set here are the ones that stand.
void MirelDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    hitPoints = kHitPoints;
    // 3000 squared; it is compared as a squared distance.
    attackDistanceSq = 9000000.0f;
    aimHeight = 200.0f;
    collisionShape = kEnemyShapeSphere;
    collisionRadius = kRadius;
    collisionHeight = 100.0f;
    fallDeath = false;
    movement.radius = 150.0f;
    movement.centreHeight = 200.0f;
    movement.drag = 5.0f;
    flags |= kPropAlpha | kPropBelowWater;
    if (animScript) animScript->InitEvents(pMirelAnimEvents);
    const EnemyAnimEntry clips[] = {
        {&swim, "swim01"},
        {&emerge, "Emerge01"},
        {&submerge, "Submerge01"},
        {&tailWhip, "TailWhip02"},
        {&tailGrabEntry, "TailGrabEntry01"},
        {&tailGrabShake, "TailGrabShake01"},
        {&rangedEntry, "RangedEntry01"},
        {&rangedLoop, "RangedLoop01"},
        {&rangedExit, "RangedExit01"},
    };
    Enemy_LoadAnims(animScript, clips);
    // Turns the u16 "not found" value 0xFFFF into -1, as a missing model does, so NodePosition can
    // test a node with a plain node >= 0.
    auto node = [this](const char* name) {
        const u16 i = model ? Tools_GetMatchingNodeIndex(model, name) : u16(0xFFFF);
        return i == 0xFFFF ? -1 : int(i);
    };
    dorvinPosNode = node("DorvinPos");
    chestNode = node("chest");
    bombNode = node("WaterBomb");
    headNode = node("head");
    tailNode = node("tail07");
}

// ---- life ----

void Mirel::Init() {
    Enemy::Init();
    lastHeading = 0.0f;
    waterHeight = fWaterLevels[0];
    waterLevel = 0;
    waterHandle = 0;
    riseStartHeight = riseTargetHeight = waterHeight;
    riseTimer = riseDelay = 0.0f;
    waterVolume = nullptr;
    dorvinDistanceSq = 0.0f;
    voiceTimer = kVoiceGap;
    tailGrabShaking = moving = false;
    pathT = pathSpeed = 0.0f;
    path.Init(4, false);
    for (WaypointInfo& w : levelWaypoints)
        w.Init();
    waterBomb = nullptr;
    onDefeat1.Init();
    onDefeat2.Init();
    scaldingRuv = nullptr;
    for (auto& level : waterValves)
        for (OrnProp*& v : level)
            v = nullptr;
    targetValve = lastValve = nullptr;
    ripple = nullptr;
    nextRippleTime = 0.0f;
    bubbleInterval = 0.1f;
    nextBubbleTime = bubbleClock = 0.0f;
    pMirel = this;
    gb.gameStateData.SetEnemyEncountered(kMirelEnemyKind, true);
    // The outro is picked here, before this fight can record the idol, so a first win still gets
    // the first outro.
    cutscene.Init(kMirelIntro,
                  gb.gameStateData.GetIdolCollected(kMirelIdol) ? kMirelOutroAgain : kMirelOutro);
    waterFader.Init(1.0f, 10.0f);
    traceOn = false;
    awake = false;
}

// Returns true once something has taken the line; the base class has first choice. Keys count from
// 1 and the array from 0, so "level1" fills levelWaypoints[0].
bool Mirel::LoadLine(OrnIniLine* line) {
    if (Enemy::LoadLine(line)) return true;
    char key[16];
    for (int k = 0; k < kMirelWaterLevels; k++) {
        snprintf(key, sizeof(key), "level%d", k + 1);
        if (levelWaypoints[k].LoadLine(line, movement.startPos, key)) return true;
    }
    return onDefeat1.LoadLine(line, "OnDefeat1") || onDefeat2.LoadLine(line, "OnDefeat2");
}

void Mirel::LoadDone() {
    Enemy::LoadDone();
    // Must follow the base LoadDone, because a movement reset puts back the type's centre height
    // of 200.
    SetMovementWords();
    fsm.Init(mirelStates, kMirelIdle, this);
    waterBomb = GameParticles_CreateOwned<WaterBomb>(gb.sceneManager, "WaterBomb");
    if (waterBomb) waterBomb->SetOwner(this, &collisionInfo);
    ripple = GameParticles_CreateOwned<Ripple>(gb.sceneManager, "Ripple");
    if (ripple) ripple->matrix = model ? &model->placement : matrix;
    nextRippleTime = 0.0f;
    // Comes after the bomb is created, so the bomb is reset along with the rest.
    ResetData();
    riseStartHeight = riseTargetHeight = waterHeight;
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&movement.pos, kRadius, 1.5f * kRadius + 100.0f, kItemColour,
                                       ORN_COLLISION_DYNAMIC, &collisionInfo, kItemFlags);
    for (int k = 0; k < kMirelWaterLevels; k++)
        if (levelWaypoints[k].count == 0)
            OSReport("Warning: Mirel: \"level%d\" has no waypoints; she swims to where she is\n",
                     k + 1);
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
}

// The order matters: Restart writes the starting height through waterHandle and waterVolume, so
// both are looked up first, and ApplyBossHits comes last because Restart would put the water back
// to level 0.
void Mirel::Resolve() {
    Enemy::Resolve();
    onDefeat1.Resolve();
    onDefeat2.Resolve();
    // At -1000 the probe is 60 under the lowest level of -940. The second search below therefore
    // reaches 1150 + 1000 = 2150.
    const OrnVector3 probe(vOrnWaterPos.x, kWaterProbeY, vOrnWaterPos.z);
    waterHandle = OrnWater_GetHandle(probe, 1.0f, 0.0f);
    // The probe lies under the lowest level, and a flat surface's box holds no point under it:
    // the search also reaches down from the surfaces as far as the highest level stands above
    // the probe.
    if (!waterHandle)
        waterHandle =
            OrnWater_GetHandle(probe, 1.0f, fWaterLevels[kMirelWaterLevels - 1] - probe.y);
    float top = 0.0f;
    waterVolume = nullptr;
    // A failed lookup forces the pointer back to null, since every later use relies on the null
    // test alone.
    if (!WaterVolume::IsWithin(probe, &top, &waterVolume)) waterVolume = nullptr;
    if (!waterHandle)
        OSReport("Warning: Mirel: no water surface at the arena's water point; her water rises "
                 "unseen\n");
    if (!waterVolume)
        OSReport("Warning: Mirel: no water volume at the arena's water point; her water holds "
                 "nothing\n");
    for (int level = 0; level < kMirelWaterLevels; level++)
        FindWaterValves(level, waterValves[level]);
    Restart();
    if (gb.bossHits >= 0) ApplyBossHits(gb.bossHits);
}

// Fills out with up to three valves whose height is within 500 of the level's, and null in the
// slots left over. For level 1 at 100 that means y from -400 to 600. With more than three matches,
// the first ones in the type's instance list win.
void Mirel::FindWaterValves(int level, OrnProp** out) {
    for (int i = 0; i < kMirelValvesPerLevel; i++)
        out[i] = nullptr;
    OrnPropDescriptor* type =
        gb.sceneManager ? gb.sceneManager->FindDescriptor("WaterValve") : nullptr;
    if (!type || level < 0 || level >= kMirelWaterLevels) return;
    int n = 0;
    for (OrnProp* p = type->firstInstance; p && n < kMirelValvesPerLevel; p = p->nextOfType) {
        if (!p->matrix) continue;
        if (std::fabs(p->matrix->GetTranslation().y - fWaterLevels[level]) <= kValveReach)
            out[n++] = p;
    }
}

// Clears what one bout leaves behind, but not the water heights or the rise timers; Restart sets
// those itself. Clearing scaldingRuv is what lets steam hurt her again.
void Mirel::ResetData() {
    lastHeading = movement.rot.y;
    tailGrabShaking = moving = false;
    pathSpeed = 0.0f;
    if (waterBomb) waterBomb->Reset();
    scaldingRuv = nullptr;
    targetValve = lastValve = nullptr;
    voiceTimer = kVoiceGap;
    bubbleInterval = 0.1f;
    nextBubbleTime = bubbleClock = 0.0f;
}

// The instance's copy of the fourth movement value; her path sets her position directly, so
// nothing pulls her down between its points. A movement reset copies the type's words back.
void Mirel::SetMovementWords() {
    // Half of the 200 the type is given in MirelDescriptor::LoadDone.
    movement.centreHeight = 100.0f;
    movement.gravity = 0.0f;
}

void Mirel::Restart() {
    awake = false;
    Enemy::Restart();
    // Repeated after the base Restart for the same reason as in LoadDone.
    SetMovementWords();
    ResetData();
    if (targetChar) {
        OrnVector3 d = targetChar->GetPosition() - GetPosition();
        d.y = 0.0f;
        // With y dropped, a target straight above or below leaves almost no vector to take a yaw
        // from, so she then keeps her heading.
        if (d.MagnitudeSquared() > 0.000001f) movement.rot.y = NormaliseAngle(NyxMath_GetYaw(d));
        lastHeading = movement.rot.y;
    }
    SetState(kMirelIdle, true);
    riseDelay = riseTimer = 0.0f;
    waterLevel = 0;
    waterHeight = riseStartHeight = riseTargetHeight = fWaterLevels[0];
    OrnWater_SetHeight(waterHandle, waterHeight);
    if (waterVolume) waterVolume->SetWaterHeight(waterHeight);
    OrnVector3 at = GetPosition();
    // At level 0 this puts her at -940 - 50 = -990.
    at.y = waterHeight - kBelowSurface;
    SetPos(at);
    UpdateCapsulePos();
    path.length = 0.0f;
    path.numNodes = 0;
    waterFader.Reset();
}

// Accepts 0 to 8 hits and ignores the rest, so at least one hit is left to land. For example, 4
// hits leave 5 hit points and level 4 / 3 = 1, with water at 100 and her at 50. The water jumps
// there with no rise, and the OnDefeat events are not sent.
void Mirel::ApplyBossHits(int hits) {
    if (hits < 0 || hits > kHitPoints - 1) return;
    hitPoints = kHitPoints - hits;
    waterLevel = hits / 3;
    waterHeight = riseStartHeight = riseTargetHeight = fWaterLevels[waterLevel];
    OrnWater_SetHeight(waterHandle, waterHeight);
    if (waterVolume) waterVolume->SetWaterHeight(waterHeight);
    OrnVector3 at = GetPosition();
    at.y = waterHeight - kBelowSurface;
    SetPos(at);
    UpdateCapsulePos();
    SetState(kMirelIdle, true);
}

void Mirel::Deinit() {
    Enemy::Deinit();
    waterFader.StopVoice();
    for (WaypointInfo& w : levelWaypoints)
        w.Deinit();
    path.Deinit();
    // Cleared only if it still points at this one, so a Mirel initialised later keeps her place.
    if (pMirel == this) pMirel = nullptr;
}

bool Mirel::IsDead() {
    return hitPoints < 1 || !updating || State() == kMirelDeath;
}

void Mirel::CheckForCameraCollision() {
    Character::CheckForCameraCollision();
}

// ---- the frame ----

void Mirel::Update() {
    cutscene.Update();
    // Once the outro has played, or while a cutscene runs, nothing below advances: the water,
    // ripples and voice timer stand still too. The cutscene is updated first, as this return would
    // otherwise starve it.
    if (cutscene.IsPlaying() || cutscene.HasOutroPlayed()) return;
    Character* hero = gb.HeroCharacter();
    const OrnVector3 chest = NodePosition(Type()->chestNode);
    // Without a hero the huge distance reads as out of reach.
    dorvinDistanceSq = hero ? (hero->GetPosition() - chest).MagnitudeSquared() : 1e30f;
    UpdateMovement();
    Enemy::Update();
    UpdateWater();
    UpdateRipple();
    UpdateVoice();
}

void Mirel::Draw() {
    if (cutscene.IsPlaying() || cutscene.HasOutroPlayed()) return;
    Enemy::Draw();
}

void Mirel::UpdateVoice() {
    // Zero means switched off, not due. FlinchInit sets it to silence the hints during a hit, and
    // they stay silent until SmashSteamRuvEnd or the start of a rise sets the full gap again.
    if (!(voiceTimer > 0.0f)) return;
    voiceTimer -= gUpdateTimeDelta;
    if (voiceTimer > 0.0f) return;
    voiceTimer = kVoiceGap;
    VoiceOver::Play(kMirelHintVoice, nullptr);
    VoiceOver::PlayQueue(kMirelHintVoice + 1, nullptr);
}

OrnVector3 Mirel::NodePosition(int node) const {
    if (node >= 0 && model && model->animation) return model->GetNodeWorldPosition(node);
    return GetPosition();
}

// ---- hurts ----

bool Mirel::IsWaterAboutToRise() {
    // True through the delay, false once the water moves. Before the delay is set, the flinch and
    // smash states already answer yes if the hit left 6 or 3 hit points, the counts that lead to a
    // rise.
    if (riseDelay > 0.0f) return true;
    if (riseTimer > 0.0f) return false;
    return fsm.IsState(kMirelFlinch, kMirelSmashSteamRuv, -1) && (hitPoints == 6 || hitPoints == 3);
}

// Tests her chest against an upright cylinder around the emitter. With a message radius of 100,
// the chest must be within 160 sideways and less than about 180 up or down. While scaldingRuv is
// set, or the current or last state is flinch or smash, the offer is refused, so one scald can't
// count twice.
bool Mirel::HandleSteamCollision(Message_SteamCollision* m) {
    if (scaldingRuv || fsm.IsState(kMirelFlinch, kMirelSmashSteamRuv, -1) ||
        fsm.IsLastState(kMirelFlinch, kMirelSmashSteamRuv, -1))
        return false;
    const OrnVector3 chest = NodePosition(Type()->chestNode);
    const float dx = chest.x - m->emitter.x;
    const float dz = chest.z - m->emitter.z;
    const float reach = m->radius + kScaldReach;
    const float dy = chest.y - m->emitter.y;
    if (!(dx * dx + dz * dz <= reach * reach) || !(dy * dy < kScaldHeightSq)) return false;
    m->hit = true;
    scaldingRuv = m->ruv;
    SetState(kMirelFlinch, false);
    Trace("mirel: scalded by %s hp %d\n",
          m->ruv && m->ruv->descriptor && m->ruv->descriptor->name ? m->ruv->descriptor->name : "?",
          hitPoints);
    return true;
}

// A shot that misses her bounds never reaches the base class's test; the contact point itself is
// not used.
void Mirel::DoProjectileCollisionTest(Message_ProjectileCollisionTest* test) {
    OrnVector3 contact;
    if (!WaterArena_ShotMeetsBounds(this, *test, &contact)) return;
    Enemy::DoProjectileCollisionTest(test);
}

void Mirel::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    // Nothing a gadget fires hurts, pushes or gums her.
    hit->handled = kProjectileReflect;
}

void Mirel::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgHeroRestarted:
        Restart();
        return;
    case kMsgActivate:
        Enemy::Message(message);
        // Set before Idle is entered again, because IdleInit reads it to decide whether to choose
        // a clip. She is already in Idle, hence the forced state change.
        awake = true;
        if (State() == kMirelIdle) SetState(kMirelIdle, true);
        return;
    case kMsgSteamCollision:
        HandleSteamCollision(static_cast<Message_SteamCollision*>(message));
        return;
    // Swallowed here so that the base class never sees them.
    case kMsgPlayDeadAreaEffectDamage:
    case kMsgAquireWeaponTarget:
    case kMsgBubblePopped:
        return;
    default:
        Enemy::Message(message);
    }
}

// ---- the states of the fight ----

void Mirel::Stop() {
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void Mirel::IdleInit() {
    Stop();
    if (!WaterBoss_Asleep(this, awake)) PlayAnim(Type()->anims.GetRandomIdle(), kBlend);
}

// Also serves the attack idle state, so both idles end by submerging when their clip is done.
void Mirel::IdleUpdate() {
    FaceDynamicTarget(nullptr);
    if (IsAnimDone()) SetState(kMirelSubmerge, false);
}

void Mirel::AttackIdleInit() {
    PlayAnim(Type()->anims.GetRandomAttackIdle(), kBlend);
    Stop();
}

void Mirel::FlinchInit() {
    PlayAnim(Type()->anims.flinch, kBlend);
    Stop();
    // Only a bomb still held is put away; one already thrown carries on.
    if (waterBomb && waterBomb->shown && !waterBomb->thrown) waterBomb->Reset();
    DoDamage();
    voiceTimer = 0.0f;
}

void Mirel::FlinchUpdate() {
    FaceStaticTarget();
    if (IsAnimDone()) SetState(kMirelSubmerge, false);
}

void Mirel::DeathInit() {
    PlayAnim(Type()->anims.deathEntry, kBlend);
    Stop();
}

void Mirel::DeathUpdate() {
    FaceStaticTarget();
    if (!IsAnimDone()) return;
    cutscene.PlayOutro();
    RecordIdol();
}

// Closes a hit by the hit points left. At 8, 8 % 3 is 2, so she swims on and the hint timer
// restarts. At 6 or 3 she also swims on, but the rise delay starts and a warning goes out to the
// scene. At 0 the outro plays and the idol is recorded.
void Mirel::SmashSteamRuvEnd() {
    scaldingRuv = nullptr;
    if (hitPoints > 0 && hitPoints % 3 != 0) {
        voiceTimer = kVoiceGap;
        SetState(kMirelFacePath, false);
    } else if (hitPoints > 0) {
        riseDelay = kRiseDelay;
        SetState(kMirelFacePath, false);
        if (gb.sceneManager) {
            OrnMessage warning{kMsgWaterRiseWarning};
            gb.sceneManager->SendMessage(&warning, 0, false, nullptr, 0.0f);
        }
    } else {
        cutscene.PlayOutro();
        RecordIdol();
    }
}

// ---- the water ----

void Mirel::UpdateWater() {
    const float dt = gUpdateTimeDelta;
    // Runs before the timers move, so it sees riseTimer as the last frame left it.
    waterFader.Update(kMirelRiseSound, false, riseTimer > kRiseSoundUntil, nullptr, nullptr, 0, -1);
    if (riseDelay > 0.0f) {
        riseDelay -= dt;
        if (riseDelay <= 0.0f) {
            riseDelay = 0.0f;
            // Capped at the top level, so the index into fWaterLevels stays in range.
            waterLevel =
                waterLevel + 1 > kMirelWaterLevels - 1 ? kMirelWaterLevels - 1 : waterLevel + 1;
            if (waterLevel < 0) waterLevel = 0;
            riseTargetHeight = fWaterLevels[waterLevel];
            riseTimer = kRiseTime;
            voiceTimer = kVoiceGap;
            // Sent as the water starts to move, after the delay, not when the hit lands.
            if (hitPoints == 6) onDefeat1.Send();
            if (hitPoints == 3) onDefeat2.Send();
            Trace("mirel: water level %d rise at %.0f\n", waterLevel, double(waterHeight));
        }
    }
    if (riseTimer > 0.0f) {
        riseTimer = Tools_Clamp(riseTimer - dt, 0.0f, kRiseTime);
        if (riseTimer <= 0.0f) {
            // Lands exactly on the target and makes it the start of the next rise, so no rounding
            // error carries over.
            riseStartHeight = waterHeight = riseTargetHeight;
            Trace("mirel: water level %d still at %.0f\n", waterLevel, double(waterHeight));
        } else {
            // A quarter sine wave: quick at first, then easing to a stop. Halfway from level 0 to
            // 1, with riseTimer at 10, sin(pi/4) is about 0.707, giving -940 + 1040 * 0.707, or
            // about -205.
            waterHeight =
                riseStartHeight + (riseTargetHeight - riseStartHeight) *
                                      std::sin(1.570796f * (1.0f - riseTimer / kRiseTime));
        }
    }
    OrnWater_SetHeight(waterHandle, waterHeight);
    if (waterVolume) waterVolume->SetWaterHeight(waterHeight);
}

void Mirel::RecordIdol() {
    if (!gb.gameStateData.GetIdolCollected(kMirelIdol)) Trace("mirel: idol %d\n", kMirelIdol);
    gb.gameStateData.SetIdolCollected(kMirelIdol, true);
}

// Text beyond 159 characters is cut off. The finished line is printed through "%s" so that a
// percent sign in a name isn't read as a format.
void Mirel::Trace(const char* format, ...) const {
    if (!traceOn) return;
    char line[160];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    OSReport("%s", line);
}

// ---- the free functions ----

float Mirel_GetWaterHeight() {
    return pMirel ? pMirel->waterHeight : fWaterLevels[0];
}

// False during the delay before a rise, when Mirel_IsWaterAboutToRise is true; once the water
// moves, the two swap.
bool Mirel_IsWaterRising() {
    return pMirel && pMirel->riseTimer > 0.0f;
}

bool Mirel_IsWaterAboutToRise() {
    return pMirel && pMirel->IsWaterAboutToRise();
}

// ---- the table ----

namespace {
// Casts a Mirel method to the base class's method pointer type. The result may only be called on
// an object that really is a Mirel.
ImmediateFSM<Character>::StateFn C(void (Mirel::*f)()) {
    return static_cast<ImmediateFSM<Character>::StateFn>(f);
}
} // namespace

// A row's position is its state number, so rows must follow the order of MirelState: the third
// row, index 2, is kMirelDeath. A new state needs its row at the matching place.
const ImmediateFSM<Character>::State mirelStates[kMirelStateCount] = {
    {C(&Mirel::IdleInit), nullptr, C(&Mirel::IdleUpdate), nullptr},
    {C(&Mirel::AttackIdleInit), nullptr, C(&Mirel::IdleUpdate), nullptr},
    {C(&Mirel::DeathInit), nullptr, C(&Mirel::DeathUpdate), nullptr},
    {C(&Mirel::SubmergeInit), nullptr, C(&Mirel::SubmergeUpdate), nullptr},
    {C(&Mirel::EmergeInit), nullptr, C(&Mirel::EmergeUpdate), nullptr},
    {C(&Mirel::FacePathInit), nullptr, C(&Mirel::FacePathUpdate), nullptr},
    {C(&Mirel::TraversePathInit), nullptr, C(&Mirel::TraversePathUpdate), nullptr},
    {C(&Mirel::MoveToDorvinInit), nullptr, C(&Mirel::MoveToDorvinUpdate), nullptr},
    {C(&Mirel::TailWhipInit), nullptr, C(&Mirel::TailWhipUpdate), nullptr},
    {C(&Mirel::TailGrabInit), nullptr, C(&Mirel::TailGrabUpdate), nullptr},
    {C(&Mirel::WaterBombInit), nullptr, C(&Mirel::WaterBombUpdate), nullptr},
    {C(&Mirel::FlinchInit), nullptr, C(&Mirel::FlinchUpdate), nullptr},
    {C(&Mirel::SmashSteamRuvInit), nullptr, C(&Mirel::SmashSteamRuvUpdate), nullptr},
};
