// The security bot skier: its type, lifecycle, four states, bumps and messages, its engine loop,
// trails and flames, and its death.
#include "game/enemies/securitybotskier.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/gameparticles.h"
#include "game/enemies/enemy.h"
#include "game/framework/character.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/hero/collectable.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"
#include "game/physics/gametools.h"
#include "game/triggers/eventmessage.h"

namespace {

typedef void (SecurityBotSkier::*SkierFn)();

// The radius and height go both to the movement settings of the type and to the collision sphere.
// The type's Init repeats them as 80 and 120 for the movement, so change them together.
const float kSphereRadius = 80.0f;
const float kSphereHeight = 120.0f;
const OrnVector4 kSphereColour(0.0f, 1.0f, 0.0f, 1.0f);
const u32 kSphereFlags = 0x40000002u;
const int kHits = 3;
const float kPathSpeed = 2050.0f;
// The distances below are squared, to be compared with MagnitudeSquared without a root; the plain
// distance stands beside each.
const float kNearPathSq = 400.0f;       // 20
const float kAttackRangeSq = 160000.0f; // 400
const float kKeepUpSq = 9000000.0f;     // 3000
const float kCameraFadeSq = 4000000.0f; // 2000
const float kDisappearTime = 3.0f;      // after the start of dying: vanished at 4 s
const float kExplodeSoundTime = 2.1f;   // heard at 3.1 s
const float kBumpShare = 0.8f;
const float kBumpFlash = 2.0f;
const float kFlashFall = 4.0f;

// A zero vector comes back as zero instead of dividing by zero, so a skier at rest or exactly on
// its target gives a dot product of 0.
OrnVector3 Unit(const OrnVector3& v) {
    const float m2 = v.MagnitudeSquared();
    return m2 > 0.0f ? v * (1.0f / std::sqrt(m2)) : OrnVector3(0.0f, 0.0f, 0.0f);
}

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Sends a message that has nothing but its number. A null prop is skipped, so callers can pass a
// reward that was never made.
void Bare(OrnProp* prop, int id) {
    if (!prop) return;
    OrnMessage m{id};
    prop->Message(&m);
}

// A reward pickup made at run time; only a pickup's own row counts.
Collectable* MakePickup(const char* typeName) {
    OrnProp* made = gb.sceneManager ? gb.sceneManager->CreateProp(typeName) : nullptr;
    Collectable* pickup = Collectable_AsBuilt(made);
    if (!pickup) OSReport("SecurityBotSkier: no %s type; that reward is left out\n", typeName);
    return pickup;
}

// Tries the part at each position of the text. Both must be non-null; an empty text gives false.
bool ContainsIgnoreCase(const char* text, const char* part) {
    const int n = int(strlen(part));
    for (const char* c = text; *c; c++)
        if (strnicmp(c, part, n) == 0) return true;
    return false;
}

} // namespace

// The rows are idle, attack, move and death, followed by the empty closing row; they must keep the
// order of the kSkier numbers.
const ImmediateFSM<SecurityBotSkier>::State SecurityBotSkier::securityBotSkierStates[5] = {
    {&SecurityBotSkier::IdleInit, nullptr, &SecurityBotSkier::IdleUpdate, nullptr},
    {&SecurityBotSkier::AttackInit, nullptr, &SecurityBotSkier::AttackUpdate, nullptr},
    {&SecurityBotSkier::MoveInit, nullptr, &SecurityBotSkier::MoveUpdate, nullptr},
    {&SecurityBotSkier::DeathInit, nullptr, &SecurityBotSkier::DeathUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// Nothing touched gives false, and a prop without a type name gives true. The test is on part of
// the name in any case, so a type called "GrindRail01" is spared.
bool SecurityBotSkier_Smashes(const OrnProp* prop) {
    const char* name = prop && prop->descriptor ? prop->descriptor->name : nullptr;
    if (!prop) return false;
    if (!name) return true;
    return !ContainsIgnoreCase(name, "GRIND") && !ContainsIgnoreCase(name, "POPUPLASERTURRET");
}

// Falls in a line with the squared distance: 0.4 at the camera, 0.3 at 1000 away (a quarter of the
// limit), and 0 from 2000 on.
float SecurityBotSkier_EngineVolume(float cameraDistanceSq) {
    const float v = 0.4f * (1.0f - cameraDistanceSq / kCameraFadeSq);
    return v < 0.0f ? 0.0f : (v > 0.4f ? 0.4f : v);
}

// Measured against half the top speed and held between 0.6 and 1. With a top speed of 2500, a
// speed of 1000 gives 1000 / 1250 = 0.8. A top speed of zero gives 1.
float SecurityBotSkier_SpeedRatio(float speed, float maxSpeed) {
    const float half = 0.5f * maxSpeed;
    const float r = half > 0.0f ? speed / half : 1.0f;
    return r < 0.6f ? 0.6f : (r > 1.0f ? 1.0f : r);
}

// Narrow when running straight and wide when sliding sideways: 50 along the skis, about 121 at 45
// degrees and 150 fully across. It counts on rootX having length one.
float SecurityBotSkier_TrailWidth(const OrnVector3& velocity, const OrnVector3& rootX) {
    return 50.0f + std::fabs(100.0f * Dot(Unit(velocity), rootX));
}

// ---- the rewards ----

void Rewards::Init() {
    killCount = 0;
    isWeaponPart = false;
    targetId = -1;
    part = nullptr;
    healthBonus = nullptr;
    candy = nullptr;
}

void Rewards::LoadDone(SecurityBotSkier*) {
    // Without a target the skier carries nothing, so no pickups are made. The caller must set
    // targetId before this runs.
    if (targetId <= -1) return;
    candy = MakePickup("Candy");
    healthBonus = MakePickup("HealthBonus");
}

// Checks the part first, then clears the kill record if needed, and reads killCount last. Riding
// and WinEnable depend on that count, so the order matters.
void Rewards::Resolve(SecurityBotSkier* skier) {
    const int bot = skier->botId;
    if (targetId > -1) {
        Collectable* found = Collectable_AsBuilt(OrnSceneManager::PropResolver_Resolve(targetId));
        const int kind = isWeaponPart ? kKindWeaponPart : kKindInventionPiece;
        // A pickup of another kind is turned away, so a wrong id in the level counts as having no
        // part.
        part = found && found->kind == kind ? found : nullptr;
        if (!part)
            OSReport("SecurityBotSkier: InventionPieceTarget %d names no invention piece; no "
                     "rewards\n",
                     targetId);
    }
    if (part) {
        part->onCollect.SetTarget(skier, "Pickup");
        if (healthBonus) healthBonus->onCollect.SetTarget(skier, "Pickup");
        if (candy) candy->onCollect.SetTarget(skier, "Pickup");
        Bare(healthBonus, kMsgDeactivate);
        Bare(candy, kMsgDeactivate);
        // While the part has not been collected, old kills are wiped so that the count is 0 and
        // the part rides again.
        if (!IsPartCollected() && bot >= 0) {
            gb.gameStateData.SetEnemyKilled(bot, false);
            gb.gameStateData.SetEnemyKillCount(bot, 0);
        }
    } else {
        // Without the part nothing rides and nothing is handed over.
        Bare(healthBonus, kMsgDeactivate);
        Bare(candy, kMsgDeactivate);
        // Cleared so that Riding returns null whatever the kill count is.
        healthBonus = candy = nullptr;
    }
    // Read after the record may have been cleared above. A skier without a BotID stays at 0.
    // DeathInit writes the game state and not this copy, so the reward that rides does not change
    // in the middle of a death.
    killCount = bot >= 0 ? gb.gameStateData.GetEnemyKillCount(bot) : 0;
}

bool Rewards::IsPartCollected() const {
    return Collectable_IsPartCollected(part, isWeaponPart);
}

// The kill count picks the pickup on show: 0 the part, 1 the candy, 2 or more the health bonus.
// The result can be null, so callers test it.
Collectable* Rewards::Riding() const {
    if (killCount == 0) return part;
    return killCount == 1 ? candy : healthBonus;
}

// Asks first whether the part has been collected, so an uncollected part is won at any kill count.
// After that a count of 1 gives the candy and other counts the health bonus. The pickup is
// collected here directly, not by the hero's touch.
Collectable* Rewards::WinEnable() {
    if (targetId <= -1 || !part) return nullptr;
    Collectable* won = !IsPartCollected() ? part : (killCount == 1 ? candy : healthBonus);
    if (won) won->CollectMe();
    return won;
}

// ---- the type ----

void SecurityBotSkierDescriptor::Init() {
    // The base goes first, so the figures below replace whatever it set.
    Vehicle_BoatDescriptor::Init();
    classMask = kPropClassEnemy;
    movement.radius = 80.0f;
    movement.maxSpeed = 2500.0f;
    movement.centreHeight = 120.0f;
    movement.gravity = -980.0f;
    movement.collisionFlags = 0x113;
    // Added to the bits already there, unlike the plain assignments around it.
    movement.skipMask |= 0x40000;
    movement.motionFlags = 1;
    movement.mode = 1; // steered, the complex physics
    movement.drag = 3.0f;
    movement.angularDrag = 3.1415927f;
    movement.slideIterations = 2;
    movement.unstickIterations = 4;
    sphereRadius = kSphereRadius;
    sphereHeight = kSphereHeight;
    // Null until LoadDone looks the clips up; Play ignores a null clip.
    for (OrnAnim*& c : clips)
        c = nullptr;
}

void SecurityBotSkierDescriptor::LoadDone() {
    Vehicle_BoatDescriptor::LoadDone();
    const EnemyAnimEntry entries[] = {
        {&clips[kIdle01], "Idle01"},           {&clips[kRun01], "Run01"},
        {&clips[kTurnLeft01], "TurnLeft01"},   {&clips[kTurningLeft01], "TurningLeft01"},
        {&clips[kTurnRight01], "TurnRight01"}, {&clips[kTurningRight01], "TurningRight01"},
        {&clips[kBargeLeft01], "BargeLeft01"}, {&clips[kBargeRight01], "BargeRight01"},
        {&clips[kDeath01], "Death01"},
    };
    Enemy_LoadAnims(animScript, entries);
}

// ---- lifecycle ----

void SecurityBotSkier::Init() {
    Vehicle_Boat::Init();
    botId = -1;
    skierFsm = ImmediateFSM<SecurityBotSkier>();
    sphereInfo = OrnCollisionInfo{0, false, this, nullptr};
    capsuleCentre = OrnVector3(0.0f, 0.0f, 0.0f);
    idealPath = NyxUniformSpline{};
    target = nullptr;
    targetPos = toTarget = OrnVector3(0.0f, 0.0f, 0.0f);
    startActive = false;
    // The timer rests at -1. Draw's fade clamps, so at this value the model is still at its full
    // alpha.
    deathTimer = prevDeathTimer = -1.0f;
    hitsLeft = kHits;
    piece = candy = healthBonus = nullptr;
    inventionPieceTarget = -1;
    t = 0.0f;
    surfaceTrail = SurfaceTrail{};
    surfaceTrail.InitLength("fx_SurfaceTrail", 50.0f, 250.0f, 2.5f, SurfaceTrail::Linear, 0.0f);
    smokeTrail = SmokeTrail{};
    smokeTrail.InitLength("fx_SmokeTrail", 30.000002f, 200.0f, 20.0f);
    fireMaterial = Material::Create("fx_FireParticle");
    ruvPoint = piecePoint = -1;
    rewards.Init();
    flash = 0.0f;
    engineSound = NyxSoundFader{};
    engineSound.Init(1.0f, 1.0f);
    startFacing = OrnVector3(0.0f, 0.0f, -1.0f);
    trace = false;
    // No real state or hit count is -1, so the first traced state is printed.
    tracedState = tracedHits = -1;
}

// Returns true when the line was taken. The base is asked first, so a key it knows never reaches
// the ones here.
bool SecurityBotSkier::LoadLine(OrnIniLine* line) {
    if (Vehicle_Boat::LoadLine(line)) return true;
    if (line->IsField("IdealPath")) {
        OrnIni* ini = line->owner;
        // Emptied first, so a second IdealPath replaces the earlier one instead of adding to it.
        idealPath.Deinit();
        // Room is made for each sub-line. One that is not a vector is reported and skipped,
        // leaving fewer nodes than the room allows.
        idealPath.Init(line->GetNmbrOfSubLines(), false);
        for (OrnIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine()) {
            OrnVector3 v;
            if (sub->LoadVector3("waypoint", &v))
                idealPath.AddNode(v);
            else
                OSReport("SecurityBotSkier: an IdealPath line is not a waypoint vector; skipped\n");
        }
        // Reading the sub-lines moved the reader, so it is put back on the field's own line before
        // loading goes on.
        ini->GetLine(line);
        return true;
    }
    if (line->LoadBool("bActive", &startActive)) return true;
    if (line->LoadInt("InventionPieceTarget", &inventionPieceTarget)) return true;
    return line->LoadInt("BotID", &botId);
}

void SecurityBotSkier::LoadDone() {
    Vehicle_Boat::LoadDone();
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    movement.Reset();
    // The type is shared, so this replaces the class set in the type's Init for each skier of the
    // type.
    if (descriptor) descriptor->classMask = kPropClassEnemyTarget;
    // The id indexes the kill records, so it must be -1 (none) or inside the table; anything else
    // is turned into -1 before use.
    if (botId < -1 || botId >= kGameEnemyRecords) {
        OSReport("SecurityBotSkier: BotID %d is outside -1 to %d; it counts no kills\n", botId,
                 kGameEnemyRecords - 1);
        botId = -1;
    }
    UpdateCapsulePos();
    // The manager is given the addresses of movement.pos and sphereInfo, members of this skier.
    // Elsewhere the sphere is switched through sphereInfo.enabled, not removed and added again.
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&movement.pos, kSphereRadius, kSphereHeight, kSphereColour,
                                       ORN_COLLISION_DYNAMIC, &sphereInfo, kSphereFlags);
    sphereInfo.enabled = true;
    if (startActive)
        Enable();
    else
        Disable();
    // Must be set before the call below, which makes no pickups while the id is -1.
    rewards.targetId = inventionPieceTarget;
    rewards.isWeaponPart = false;
    rewards.LoadDone(this);
    // Forward is the negative Z axis. It is taken from the placed matrix now, because Restart
    // later rebuilds the matrix from this vector.
    startFacing = matrix ? matrix->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
}

void SecurityBotSkier::Deinit() {
    Vehicle_Boat::Deinit();
    // The engine loop is stopped here by its voice, since no later update will fade it out.
    NyxSound_Stop(&engineSound.voice);
    idealPath.Deinit();
    surfaceTrail.Deinit();
    smokeTrail.Deinit();
    if (fireMaterial) fireMaterial->Destroy();
    fireMaterial = nullptr;
    sphereInfo.enabled = false;
}

// The rewards are settled before Restart, which shows the one that rides, and the state machine is
// started idle before any update runs it.
void SecurityBotSkier::Resolve() {
    OrnProp::Resolve();
    target = gb.HeroCharacter();
    targetPos = target ? target->GetPosition() : movement.pos;
    skierFsm.Init(securityBotSkierStates, kSkierIdle, this);
    ruvPoint = model ? model->GetRefPointIndex("r_Ruv01") : -1;
    piecePoint = model ? model->GetRefPointIndex("r_Piece01") : -1;
    rewards.Resolve(this);
    // Copied after the rewards' Resolve, which may have cleared them. These copies are what Update
    // moves and DeathInit turns off.
    piece = rewards.part;
    candy = rewards.candy;
    healthBonus = rewards.healthBonus;
    Restart();
}

// Puts the skier back at its start with full hits, at the head of the path and at rest. It leaves
// active false, so a caller that wants him running sets it afterwards.
void SecurityBotSkier::Restart() {
    hitsLeft = kHits;
    t = 0.0f;
    flash = 0.0f;
    active = false;
    engineSound.Reset();
    if (Collectable* riding = rewards.Riding()) {
        Bare(riding, kMsgActivate);
        riding->Enable();
        // The reward can be seen while it rides but cannot be picked up; it is won only through
        // WinEnable.
        riding->collectable = false;
    }
    movement.Reset();
    movement.pos = movement.startPos;
    // Turning and thrust are cleared with the speed, or the leftovers would push him off the start
    // on the first step.
    movement.vel = movement.accel = movement.rot = movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.Update();
    frame.SetIdentity();
    // Only the heading is kept from the start facing; any tilt in the placed matrix is dropped.
    frame.SetRotationYaw(NyxMath_GetYaw(startFacing));
    frame.SetTranslation(movement.startPos);
    if (matrix) *matrix = frame;
    MarkModelDirty();
    UpdateCapsulePos();
}

void SecurityBotSkier::UpdateCapsulePos() {
    capsuleCentre = movement.pos + OrnVector3(0.0f, kSphereHeight, 0.0f);
}

// The point at t on the path, where t runs from 0 to 1. Without nodes it is the skier's own
// position, which UpdateState sees as a distance of zero and so as idle.
OrnVector3 SecurityBotSkier::PathPoint() {
    if (idealPath.numNodes < 1) return movement.pos;
    float inverse = 1.0f;
    return idealPath.GetMeasure(t, &NyxSpline_PositionMixer, &inverse);
}

float SecurityBotSkier::TargetDistanceSq() const {
    // No target counts as endlessly far, so he never barges at nothing. The vector is the one
    // Update measured this frame.
    return target ? toTarget.MagnitudeSquared() : FLT_MAX;
}

// ---- choosing the state ----

void SecurityBotSkier::UpdateState() {
    int next;
    if (hitsLeft <= 0) {
        next = kSkierDeath;
    } else if ((PathPoint() - movement.pos).MagnitudeSquared() < kNearPathSq) {
        next = kSkierIdle;
    } else if (TargetDistanceSq() <= kAttackRangeSq) {
        SetSkierState(kSkierAttack); // again even while barging: the side is chosen afresh
        return;
    } else {
        next = idealPath.numNodes >= 1 ? kSkierMove : kSkierIdle;
    }
    // Entered only on a change, so the clip of a lasting state is not started over on each frame.
    if (next != skierFsm.GetState()) SetSkierState(next);
}

// ---- states ----

void SecurityBotSkier::IdleInit() {
    Play(SecurityBotSkierDescriptor::kIdle01);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
}

void SecurityBotSkier::IdleUpdate() {
    UpdateState();
}

// The side comes from the sign of the target's direction against the negated X axis: positive
// plays BargeRight01, negative BargeLeft01. At exactly 0, as with no target, the clip already
// playing goes on.
void SecurityBotSkier::AttackInit() {
    const OrnVector3 left = matrix ? matrix->GetXAxis() * -1.0f : OrnVector3(-1.0f, 0.0f, 0.0f);
    const float s = Dot(Unit(toTarget), left);
    if (s > 0.0f) Play(SecurityBotSkierDescriptor::kBargeRight01);
    if (s < 0.0f) Play(SecurityBotSkierDescriptor::kBargeLeft01);
    gb.gameStateData.SetEnemyEncountered(kEncounterSecurityBotSkier, true);
}

void SecurityBotSkier::AttackUpdate() {
    // The state is not reconsidered until the clip ends, so a barge plays through. A fatal bump
    // can still cut it short, as Bump sets the death itself.
    if (AnimDone()) UpdateState();
}

void SecurityBotSkier::MoveInit() {
    Play(SecurityBotSkierDescriptor::kRun01);
}

// Steers toward the path point, moves that point ahead, picks the turning clip and then
// reconsiders the state. The point leads and the skier is pulled after it.
void SecurityBotSkier::MoveUpdate() {
    const float dt = gUpdateTimeDelta;
    const OrnVector3 p = PathPoint();
    const OrnVector3 d = p - movement.pos;
    const OrnVector3 left = matrix ? matrix->GetXAxis() * -1.0f : OrnVector3(-1.0f, 0.0f, 0.0f);
    const float s = Dot(Unit(d), left);
    // At 60 frames a second k is 0.5, and the two steps below close 75 percent of the gap. From a
    // frame of 1/30 s on, the clamp holds k at 1, so a long frame cannot overshoot.
    const float k = Clamp01(0.5f * 60.0f * dt);
    float& yaw = movement.angVel.y;
    yaw += k * (s - yaw);
    yaw += k * (s - yaw);
    // The pull grows with the distance to the point: 100 away gives an acceleration of 200.
    movement.accel = d * 2.0f;
    const OrnVector3 at = matrix ? matrix->GetTranslation() : movement.pos;
    // A path of no length has nowhere to run to: t stays.
    if ((at - p).MagnitudeSquared() < kKeepUpSq && idealPath.length > 0.0f) {
        // Speed over length makes the step a share of the path: with a length of 20500, t gains
        // 0.1 a second and the run takes 10 s. Beyond 3000 the point waits for the skier to catch
        // up.
        t += (kPathSpeed / idealPath.length) * dt;
        // The path does not loop. Held at its end, t lets him close in to within 20 and idle
        // there.
        if (t > 1.0f) t = 1.0f;
    }
    if (AnimDone()) {
        typedef SecurityBotSkierDescriptor D;
        // Each side has an opening clip and a holding clip. The opening is followed by the holding
        // one, which is left alone while the side stays the same; a change of side starts the
        // other opening.
        if (s > 0.0f) {
            if (Playing(D::kTurnRight01))
                Play(D::kTurningRight01);
            else if (!Playing(D::kTurningRight01))
                Play(D::kTurnRight01);
        } else if (s < 0.0f) {
            if (Playing(D::kTurnLeft01))
                Play(D::kTurningLeft01);
            else if (!Playing(D::kTurningLeft01))
                Play(D::kTurnLeft01);
        } else {
            Play(D::kRun01);
        }
    }
    UpdateState();
}

void SecurityBotSkier::DeathInit() {
    Play(SecurityBotSkierDescriptor::kDeath01);
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    // No more contacts from here on. Update would switch the sphere back on at its end, so it asks
    // IsDying as well.
    sphereInfo.enabled = false;
    // Counting from -1 leaves a second before the fade in Draw begins at 0.
    deathTimer = prevDeathTimer = -1.0f;
    flags |= kCharacterAlphaFlag;
    // The three pickups are turned off before the win, so the one that rode does not stay on show
    // while it is collected.
    Bare(piece, kMsgDeactivate);
    Bare(candy, kMsgDeactivate);
    Bare(healthBonus, kMsgDeactivate);
    Collectable* won = rewards.WinEnable();
    int kills = 0;
    if (botId >= 0) {
        // A byte: the count stops at 255 rather than wrap to 0 and offer the part again.
        const int count = gb.gameStateData.GetEnemyKillCount(botId);
        kills = count < 255 ? count + 1 : 255;
        gb.gameStateData.SetEnemyKillCount(botId, u8(kills));
    }
    // Pi falling by 4 a second lasts about 0.8 s. In Draw the cosine takes the tint from none to
    // full and back to none in that time.
    flash = kPi;
    if (trace && won)
        OSReport("skier: reward %s collected, kills %d\n",
                 won->descriptor && won->descriptor->name ? won->descriptor->name : "?", kills);
}

void SecurityBotSkier::DeathUpdate() {
    // The glow stays at 1 until the timer reaches 0 and then falls by a quarter a second: 0.5 at
    // 2, and 0.25 when he vanishes at 3.
    const float b = Clamp01(1.0f - 0.25f * deathTimer);
    Enemy_DeathGlow(model, b);
    prevDeathTimer = deathTimer;
    deathTimer += gUpdateTimeDelta;
    // The old and new timer values are compared with the sound's moment, so it plays in the frame
    // that steps across 2.1, whatever the frame rate.
    if (prevDeathTimer <= kExplodeSoundTime && kExplodeSoundTime <= deathTimer) {
        OrnVector3 at = movement.pos;
        NyxSound_Play3d(kSoundSkierExplode, &at, 0, -1, 0.0f, 0.0f);
    }
}

// ---- the frame ----

void SecurityBotSkier::Update() {
    const float dt = gUpdateTimeDelta;
    const bool ownSphere = sphereInfo.enabled;
    // His own sphere is off for the whole update, so his movement and the ground ray in Trails do
    // not meet it. It is put back near the end, so an early return in between would leave it off.
    sphereInfo.enabled = false;
    Vehicle_Boat::Update();
    EngineSound();
    if (flash != 0.0f) {
        flash -= kFlashFall * dt;
        if (flash < 0.0f) flash = 0.0f;
    }
    // Chosen again on each frame, since the nearest target may change; without one toTarget is
    // zero and TargetDistanceSq reports the largest float.
    target = Hero_ClosestTarget(movement.pos);
    targetPos = target ? target->GetPosition() : movement.pos;
    toTarget = targetPos - movement.pos;
    skierFsm.Update(this);
    // The group test keeps Disable and its trace line from repeating on later updates once he is
    // off.
    if (deathTimer >= kDisappearTime && !(groupMask & kGroupDisabled)) {
        Disable();
        if (trace) OSReport("skier: t=%.2f id %d off\n", double(gb.levelTime), id);
    }
    SmashContact();
    UpdateCapsulePos();
    Trails();
    if (piecePoint >= 0) {
        const OrnVector3 at = RefPoint(piecePoint);
        // All three follow the reference point, whichever is on show; the null ones are skipped.
        for (Collectable* r : {piece, candy, healthBonus})
            if (r) r->SetPos(at);
    }
    movement.Update();
    if (gb.dropShadow)
        gb.dropShadow->AddCastDown(movement.pos + OrnVector3(0.0f, 50.0f, 0.0f), 70.0f, 0.8f,
                                   1000.0f);
    // Dying switched the sphere off for good.
    sphereInfo.enabled = ownSphere && !IsDying();
    TraceState();
}

void SecurityBotSkier::EngineSound() {
    const float ratio = SecurityBotSkier_SpeedRatio(movement.vel.Magnitude(), movement.maxSpeed);
    OrnVector3 eye;
    const float d2 =
        GameCamera_GetSourcePos(&eye) ? (eye - movement.pos).MagnitudeSquared() : kCameraFadeSq;
    const float volume = SecurityBotSkier_EngineVolume(d2);
    // The loop is wanted until he is dying. The volume goes from 0 to 0.4 into whole steps of 255,
    // so at most 102.
    engineSound.Update(kSoundSkierEngine, false, !IsDying(), this, &movement.pos, 0,
                       int(volume * 255.0f));
    // The ratio lies between 0.6 and 1, so the pitch runs from 0.8 to 1.2.
    if (engineSound.voice) NyxSound_SetPitch(engineSound.voice, 0.2f + ratio);
}

// The prop the movement last touched (wall, ceiling or ground) gets 13, unless it is a grind
// rail or a laser turret.
void SecurityBotSkier::SmashContact() {
    if (!(movement.contactFlags & (kContactGround | kContactWall | kContactCeiling))) return;
    // A wall comes before a ceiling, and the ground's owner is asked only when neither has a prop.
    OrnProp* touched = movement.wallProp ? movement.wallProp : movement.ceilingProp;
    if (!touched && movement.ground && movement.ground->info)
        touched = movement.ground->info->owner;
    // He never bumps himself, and a null prop is turned away by SecurityBotSkier_Smashes.
    if (touched == this || !SecurityBotSkier_Smashes(touched)) return;
    Bare(touched, kMsgSkierBump);
}

void SecurityBotSkier::Trails() {
    const OrnVector3 rootY = Unit(frame.GetYAxis());
    surfaceTrail.width = SecurityBotSkier_TrailWidth(movement.vel, frame.GetXAxis());
    const OrnVector3 up = matrix ? matrix->GetYAxis() : OrnVector3(0.0f, 1.0f, 0.0f);
    OrnVector3 ground = movement.pos;
    OrnCollisionResult hit;
    hit.Init();
    // Looks from 20 above him to 100 below along his own up axis. With no hit the trail is laid at
    // his position.
    if (OrnCollision_RayCollide(movement.pos + up * 20.0f, movement.pos - up * 100.0f, &hit,
                                ORN_COLLISION_ALL, 0))
        ground = hit.point;
    OrnVector4 colour(0.14f, 0.15f, 0.0f, 0.0f);
    if (touchingGround) {
        if (gb.footDustParticleSystem)
            gb.footDustParticleSystem->EmitStep(1, 1.0f, ground, movement.vel * 0.25f);
        // The fourth value stays 0 off the ground, and dust is thrown only on it.
        colour.w = 0.4f;
    }
    const float top = movement.maxSpeed;
    const float share = top > 0.0f ? movement.speed / top : 0.0f;
    // The colour follows the share of the top speed: on the ground at half speed the fourth value
    // is 0.2, and at rest it is 0. The smoke uses the same share.
    colour = OrnVector4(colour.x * share, colour.y * share, colour.z * share, colour.w * share);
    surfaceTrail.Update(ground + rootY * 10.0f, rootY, colour);
    if (ruvPoint >= 0)
        smokeTrail.Update(RefPoint(ruvPoint), up, OrnVector4(1.0f, 1.0f, 1.0f, share));
}

OrnVector3 SecurityBotSkier::RefPoint(int index) const {
    return model ? model->GetRefPointWorldPosition(index) : movement.pos;
}

// ---- messages ----

void SecurityBotSkier::Bump() {
    if (Character* hero = gb.HeroCharacter()) {
        // He takes 80 percent of the hero's speed before that speed is halved, so these lines must
        // keep their order. A hero at 1000 gives him 800 and goes on at 500.
        movement.vel += hero->movement.vel * kBumpShare;
        hero->movement.vel = hero->movement.vel * 0.5f;
        hero->movement.accel = hero->movement.accel * 0.5f;
    }
    hitsLeft--;
    // Falls by 4 a second, so the flash lasts half a second. It is set before the change of state,
    // so the longer flash of DeathInit can replace it.
    flash = kBumpFlash;
    // The third bump kills. Later ones still lower the count below zero, but do not start the
    // death again.
    if (hitsLeft <= 0 && !IsDying()) SetSkierState(kSkierDeath);
    TraceState();
}

void SecurityBotSkier::DeactivateRiding() {
    if (Collectable* riding = rewards.Riding()) {
        Bare(riding, kMsgDeactivate);
        riding->Disable();
        riding->collectable = false;
    }
}

void SecurityBotSkier::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgSkierStart:
        // Only a living skier that has been activated obeys the start.
        if (!IsDying() && active) SetSkierState(kSkierMove);
        return;
    case kMsgSkierBump:
        Bump();
        return;
    case kMsgCharacterCollision: {
        Message_CharacterCollision* contact = static_cast<Message_CharacterCollision*>(message);
        // The contact is claimed only during a barge with the hero within 400; otherwise the
        // sender's result is left as it was.
        if (contact->result && TargetDistanceSq() <= kAttackRangeSq &&
            skierFsm.GetState() == kSkierAttack)
            *contact->result = 1;
        return;
    }
    case kMsgDeactivate:
        DeactivateRiding();
        Disable();
        // Cleared so that a later activate message is taken; it is refused while active is true.
        active = false;
        return;
    case kMsgActivate:
        // A dying skier is not brought back, and one already running is not thrown back to its
        // start.
        if (IsDying() || active) return;
        Restart();
        Enable();
        // Must follow Restart, which sets it to false.
        active = true;
        return;
    default:
        // The engine sound hears what is not handled above before the boat does; the cases above
        // return without telling either.
        engineSound.Message(message);
        Vehicle_Boat::Message(message);
        return;
    }
}

// ---- drawing ----

void SecurityBotSkier::Draw() {
    if (model) {
        // Red and blue are scaled while green stays at 1, so a flash turns him green. A bump
        // starts at |cos 2|, about 0.42, dips to 0 at pi/2 and climbs to 1 as the flash ends.
        const float c = flash != 0.0f ? std::fabs(std::cos(flash)) : 1.0f;
        model->colour.x = c;
        model->colour.y = 1.0f;
        model->colour.z = c;
        // Full until the timer passes 0, half at 1.5 and gone at 3, which is when Update disables
        // him.
        model->colour.w = alpha * Clamp01(1.0f - deathTimer / kDisappearTime);
        model->Draw(nullptr);
    }
    surfaceTrail.Draw();
    smokeTrail.Draw();
    DrawFlames();
}

// Three quads of fire at the nozzle: one across it that flickers, and two tongues along the
// model's Z axis, spread along X and along Y; all grow with the thrust.
void SecurityBotSkier::DrawFlames() {
    if (ruvPoint < 0 || !fireMaterial || !matrix) return;
    const OrnVector3 at = RefPoint(ruvPoint);
    const OrnVector3 x = Unit(matrix->GetXAxis()), y = Unit(matrix->GetYAxis()),
                     z = Unit(matrix->GetZAxis());
    const float f = 0.8f * movement.accel.Magnitude();
    Effects_UseMaterial(fireMaterial);
    // Draws one quad as a strip of four corners. They must come in the order of uv, two along one
    // edge and then two along the opposite edge, or the quad folds over itself.
    auto quad = [](const OrnVector3(&corner)[4]) {
        Blitter_TriStrip v[4];
        const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; i++) {
            v[i].position[0] = corner[i].x;
            v[i].position[1] = corner[i].y;
            v[i].position[2] = corner[i].z;
            v[i].colour[0] = v[i].colour[1] = v[i].colour[2] = v[i].colour[3] = 1.0f;
            v[i].u = uv[i][0];
            v[i].v = uv[i][1];
        }
        v[0].Draw(4, 1.0f);
    };
    const OrnVector3 c = at + z * 2.5f;
    // Half the width: a random 2.5 to 7.5 on each draw, which makes the flicker, plus the thrust.
    // An acceleration of 1000 makes f 800 and adds 2.4.
    const float hx = OrnRand_Float(&viewSeed, 2.5f, 7.5f) + 0.003f * f;
    const float hy = OrnRand_Float(&viewSeed, 2.5f, 7.5f) + 0.003f * f;
    const OrnVector3 across[4] = {c - x * hx + y * hy, c + x * hx + y * hy, c - x * hx - y * hy,
                                  c + x * hx - y * hy};
    quad(across);
    for (const OrnVector3& spread : {x, y}) {
        const float w = OrnRand_Float(&viewSeed, 5.0f, 10.0f) + 0.003f * f;
        // The length takes ten times as much from the thrust as the width does: the same f of 800
        // adds 24 to it.
        const float len = OrnRand_Float(&viewSeed, 10.0f, 20.0f) + 0.03f * f;
        const OrnVector3 tongue[4] = {at - spread * w, at + spread * w, at + z * len - spread * w,
                                      at + z * len + spread * w};
        quad(tongue);
    }
}

// ---- helpers ----

void SecurityBotSkier::Play(int clip) {
    // A missing type, script or clip leaves the present clip running.
    OrnAnim* anim = descriptor ? Type()->clips[clip] : nullptr;
    if (animScript && anim) animScript->SetAnim(anim, 1.0f, 0.1f, 0);
}

bool SecurityBotSkier::Playing(int clip) const {
    const OrnAnim* anim = descriptor ? Type()->clips[clip] : nullptr;
    return animScript && anim && animScript->current.anim == anim;
}

bool SecurityBotSkier::AnimDone() const {
    // A looping clip counts as done when it wraps, so the states can move on from one. Without a
    // script it is never done.
    return animScript && (animScript->current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

void SecurityBotSkier::SetSkierState(int state) {
    skierFsm.SetState(this, state, true);
    TraceState();
}

void SecurityBotSkier::TraceState() {
    if (!trace) return;
    // Prints only when the state or the hits have changed, so calling it on each update does not
    // fill the log.
    if (skierFsm.GetState() == tracedState && hitsLeft == tracedHits) return;
    tracedState = skierFsm.GetState();
    tracedHits = hitsLeft;
    OSReport("skier: t=%.2f id %d state %d hits %d path %.3f\n", double(gb.levelTime), id,
             tracedState, hitsLeft, double(t));
}
