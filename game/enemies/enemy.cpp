// The enemy base's data and lifecycle: the descriptor defaults, the animation set, loading,
// restarting, drawing and the shadow registration of the cutscene actors.
#include "game/enemies/enemy.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/propdescriptor.h"
#include "game/cutscene/trelliplayer.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/shadownodes.h"

namespace {

// The reference spheres' bound radius and height.
const float kRefSphereScale = 50.0f;
// The collision item's flags and debug colour.
const u32 kEnemyItemFlags = 0x40000002u;
const OrnVector4 kItemColour(0.0f, 1.0f, 0.0f, 1.0f);

} // namespace

bool Enemy_ReadsAsBool(const OrnIniLine* line) {
    const char* text = nullptr;
    if (!line->AsString(0, &text) || !text) return false;
    static const char* const kWords[] = {"true", "false", "on", "off"};
    for (const char* w : kWords)
        if (Str_CompareIgnoreCase(text, w) == 0) return true;
    char* end = nullptr;
    std::strtod(text, &end);
    // The first test rejects text without a number in front, the second rejects anything left
    // after it: "1" and "0.5" pass, "1x" and an empty text do not.
    return end != text && *end == '\0';
}

bool Enemy_ReadsAsInt(const OrnIniLine* line, int* out) {
    const char* text = nullptr;
    if (!line->AsString(0, &text) || !text) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // Where long is wider than int, the INT_MIN and INT_MAX tests catch what strtol still accepts,
    // such as 3000000000; where both have the same size, ERANGE catches it.
    if (end == text || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    *out = int(v);
    return true;
}

namespace {

// Blanks all rows first, so that whatever the source table leaves unfilled has a null name and
// ends the list. A null table leaves the whole list blank.
void CopyShadowRows(EnemyDescriptor* d) {
    for (DropShadowNode& n : d->shadowNodes)
        n = DropShadowNode{nullptr, 0.0f, 0.0f, kDropShadowNoNode};
    int k = 0;
    for (const DropShadowNode* row = d->shadowTable; row && row->nodeName; row++) {
        // With kEnemyShadowNodes at 6 at most five source rows are copied; a sixth is dropped.
        if (k >= kEnemyShadowNodes - 1) break; // the last row stays the end row
        d->shadowNodes[k].nodeName = row->nodeName;
        d->shadowNodes[k].size = row->size;
        d->shadowNodes[k].alpha = row->alpha;
        k++;
    }
}

} // namespace

// The entry count has to match kEnemyActorNames: a shorter list would compile and leave null
// names, which RegisterEnemyShadows would pass on.
const char* const gEnemyActorNames[kEnemyActorNames] = {
    "BULLY",       "NINJA",  "TAVIK", "CANNIBAL", "CANNIBAL1", "CANNIBAL2", "DRAGON",
    "WitchDoctor", "PIRATE", "LEVI",  "MIREL",    "Vexotous",  "Zarn",      "NIN1",
    "NIN2",        "PIR1",   "PIR2",  "BUL",      "MRL",       "YQ",        "WQ"};

// gum.Init receives this table without a count, so the closing row of null names has to stay last.
GumEffectInit defaultEnemyGumInit[] = {
    {{"bicep_L", "fingers_01_L", "thigh_L", "Calf_L"}, {}},
    {{"fingers_01_R", "forearm_R", "pelvis", "thigh_R"},
     {OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, -30.0f), OrnVector3(0, 0, 0)}},
    {{"fingers_01_R", "forearm_R", "pelvis", "thigh_R"},
     {OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, -30.0f), OrnVector3(0, 0, 0)}},
    {{"head", "fingers_base_L", "thigh_L", "toe_L"},
     {OrnVector3(0, 0, -30.0f), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0), OrnVector3(0, 0, 0)}},
    {{"head", "head", "toe_R", "toe_L"},
     {OrnVector3(-10.0f, 10.0f, -40.0f), OrnVector3(10.0f, -10.0f, 0), OrnVector3(0, 0, 0),
      OrnVector3(0, 0, 0)}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

// One value for all enemies: the warp ball case writes it just before it asks for Spin, and
// SpinInit reads it. It must be used before another enemy's warp hit overwrites it.
OrnVector3 Enemy::vSpinVel;

// ---- the animation set ----

void EnemyAnims::Init(OrnAnimScript* script) {
    *this = EnemyAnims{};
    if (!script) return;
    walk = script->GetAnim("Walk01");
    run = script->GetAnim("Run01");
    // Both turn slots share one animation here; a type with separate turns has to replace them
    // afterwards.
    quickTurn[0] = quickTurn[1] = script->GetAnim("QuickTurn01");
    alert = script->GetAnim("Alert01");
    flinch = script->GetAnim("Flinch01");
    deathEntry = script->GetAnim("DeathEntry01");
    deathLoop = script->GetAnim("DeathLoop01");
    gum = script->GetAnim("gum01");
    char name[32];
    for (int i = 0; i < 4; i++) {
        snprintf(name, sizeof(name), "Idle%.2d", i + 1);
        // Stopping at the first gap keeps the first idleCount slots free of nulls, which
        // GetRandomIdle depends on. With Idle01, Idle02 and Idle04 in the script the count is 2
        // and Idle04 is not looked up.
        if (!(idle[i] = script->GetAnim(name))) break;
        idleCount++;
    }
    for (int i = 0; i < 4; i++) {
        snprintf(name, sizeof(name), "AttackIdle%.2d", i + 1);
        if (!(attackIdle[i] = script->GetAnim(name))) break;
        attackIdleCount++;
    }
}

OrnAnim* EnemyAnims::GetRandomIdle() const {
    if (idleCount == 0) return nullptr;
    // Relies on OrnRand_Int leaving out its upper bound: with four idles the index must stay
    // within 0 to 3.
    return idle[OrnRand_Int(0, idleCount)];
}

OrnAnim* EnemyAnims::GetRandomAttackIdle() const {
    if (attackIdleCount == 0) return nullptr;
    return attackIdle[OrnRand_Int(0, attackIdleCount)];
}

// ---- per-type data ----

void EnemyDescriptor::Init() {
    // The base goes first because the assignments below replace values in the movement data that
    // it sets up.
    CharacterDescriptor::Init();
    // Area messages sent to either class reach enemies; the enemy bit gives auto-aim priority.
    classMask = kPropClassEnemyTarget;
    movement.radius = 50.0f;
    movement.maxSpeed = 1600.0f;
    movement.centreHeight = 80.0f;
    movement.gravity = -1960.0f;
    movement.collisionFlags = 0x113;
    movement.motionFlags = 1;
    movement.mode = 1; // steered physics
    movement.drag = 5.0f;
    movement.slideIterations = 2;
    movement.unstickIterations = 4;
    anims = EnemyAnims{};
    // LoadDone copies the rows from this table, so a type that wants other shadows must change the
    // pointer before the base's LoadDone runs.
    shadowTable = gEnemyStaticShadowNodes;
    hitPoints = 2;
    // Distances are kept squared to be compared with squared lengths: 810000 is 900 units and
    // 2250000 is 1500.
    alertDistanceSq = 810000.0f;
    standDownDistanceSq = 810000.0f;
    attackDistanceSq = 810000.0f;
    homeDistanceSq = 2250000.0f;
    walkSpeed = 800.0f;
    runSpeed = kEnemyRunSpeed;
    aimHeight = 50.0f;
    collisionShape = kEnemyShapeSphere;
    collisionRadius = 40.0f;
    collisionHeight = 60.0f;
    fallDeath = true;
    fallState = kEnemyDeath;
    fallHeight = 300.0f;
    heroSolid = true;
    lineOfSight.Init();
    // Worked out once from the default attack distance, the root of 810000 being 900. A later
    // change of attackDistanceSq does not carry over to it.
    lineOfSight.maxRange = std::sqrt(attackDistanceSq);
}

void EnemyDescriptor::LoadDone() {
    CharacterDescriptor::LoadDone();
    anims.Init(animScript);
    // Without a model there are no spheres (nothing is hit) and no shadows.
    refSpheres.Init(model, kRefSphereScale, kRefSphereScale);
    // The rows must be in place before shadowList.Init, which is built from shadowNodes.
    CopyShadowRows(this);
    if (model)
        shadowList.Init(model, shadowNodes);
    else
        shadowList = DropShadowNodeList{};
}

// Values are stored as given, so the four distances must already be squared. The sight range in
// lineOfSight is not touched.
void EnemyDescriptor::SetFigures(const EnemyTypeFigures& f) {
    hitPoints = f.hitPoints;
    alertDistanceSq = f.alertDistanceSq;
    standDownDistanceSq = f.standDownDistanceSq;
    attackDistanceSq = f.attackDistanceSq;
    homeDistanceSq = f.homeDistanceSq;
    walkSpeed = f.walkSpeed;
    runSpeed = f.runSpeed;
}

void Enemy_LoadAnims(OrnAnimScript* script, const EnemyAnimEntry* entries, int count) {
    for (int i = 0; i < count; i++)
        *entries[i].anim = script ? script->GetAnim(entries[i].name) : nullptr;
}

void EnemyDescriptor::Deinit() {
    CharacterDescriptor::Deinit();
    refSpheres.Deinit();
    shadowList.Deinit();
}

// ---- lifecycle ----

void Enemy::Init() {
    Character::Init();
    // Zero until LoadDone copies the descriptor's figure, so IsDead holds and hits arriving before
    // then are ignored.
    hitPoints = 0;
    movementMode = kEnemyMoveGround;
    distanceSqToTarget = distanceSqHomeToTarget = distanceSqToMoveTarget = distanceSqFromHome =
        0.0f;
    targetChar = prevTargetChar = nullptr;
    moveTarget = nullptr;
    waypoints.Init();
    staticTarget = OrnVector3(0.0f, 0.0f, 0.0f);
    targetDir = OrnVector3(0.0f, 0.0f, -1.0f);
    // Exactly -1 means that no death is running; Draw compares with this value to choose between
    // the normal look and the death fade.
    deathTimer = prevDeathTimer = -1.0f;
    speed = 0.0f;
    directionMode = false;
    active = true;
    updating = true;
    transitionsAllowed = true;
    savedCollision = false;
    collisionInfo = OrnCollisionInfo{0, true, this, nullptr};
    capsuleTop = OrnVector3(0.0f, 0.0f, 0.0f);
    gum = GumEffect{};
    hitFlashTimer = spinTimer = 0.0f;
    takenHit = TakenHit{};
    fallFrames = 0;
    desiredVel = OrnVector3(0.0f, 0.0f, 0.0f);
    trace.Reset(false);
}

bool Enemy::LoadLine(OrnIniLine* line) {
    // The base class sees each line first, so a field name it already accepts does not reach the
    // enemy's own tests.
    if (Character::LoadLine(line)) return true;
    if (line->IsField("bActive")) {
        if (!Enemy_ReadsAsBool(line) || !line->LoadBool("bActive", &active)) {
            OSReport("Warning: enemy: \"bActive\" is not a bool; it stays on\n");
            active = true;
        }
        // The line counts as used even when its value was bad, so it is not offered to the
        // waypoints as well.
        return true;
    }
    if (line->IsField("waypoints") && line->owner) {
        // A sub-line that is not a vector keeps its entry at (0, 0, 0).
        OrnIni* ini = line->owner;
        // This pass only checks and warns; the loading is done by waypoints.LoadLine at the end.
        // The count keeps the walk within the block's own sub-lines.
        int left = line->GetNmbrOfSubLines();
        for (OrnIniLine* sub = ini->GetSubLine(line); sub && left > 0;
             sub = ini->GetNextLine(), left--) {
            OrnVector3 v;
            if (!sub->LoadVector3("waypoint", &v))
                OSReport("Warning: enemy: a \"waypoints\" line is not a vector; kept as 0 0 0\n");
        }
    }
    return waypoints.LoadLine(line, OrnProp::loadInfo.pos);
}

void Enemy::LoadDone() {
    Character::LoadDone();
    EnemyDescriptor* d = Descriptor();
    // Without a "waypoints" block the list's only point is the start.
    if (waypoints.count == 0) waypoints.origin = movement.startPos;
    hitPoints = d->hitPoints;
    // Targeting its own position gives the enemy a valid move target before any state chooses one.
    SetStaticTargetPos(GetPosition());
    requestedState = 0;
    fsm.Init(enemySuperStates, kEnemyIdle, this);
    attackFsm.Init(enemySubStates, 0, this);
    if (model) gum.Init(defaultEnemyGumInit, model);
    OrnCollisionManager* mgr = gb.collisionManager;
    if (mgr && d->collisionShape == kEnemyShapeCapsule) {
        // Init left the capsule's top at the origin, so it is worked out before the item is added.
        // The manager is given the addresses of the position, the top and collisionInfo, so the
        // enemy must stay at the same place in memory while the item exists.
        UpdateCapsulePos();
        mgr->AddCapsule(&movement.pos, &capsuleTop, d->collisionRadius, kItemColour, kItemColour,
                        ORN_COLLISION_DYNAMIC, &collisionInfo, kEnemyItemFlags);
    } else if (mgr && d->collisionShape == kEnemyShapeSphere) {
        mgr->AddSphere(&movement.pos, d->collisionRadius, d->collisionHeight, kItemColour,
                       ORN_COLLISION_DYNAMIC, &collisionInfo, kEnemyItemFlags);
    }
    lineOfSight.Init(&d->lineOfSight);
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
    // Enable and Disable also switch the collision item, so they come after it has been added.
    if (active)
        Enable();
    else
        Disable();
}

void Enemy::Resolve() {
    Character::Resolve();
    targetChar = gb.HeroCharacter();
}

void Enemy::Restart() {
    hitPoints = Descriptor()->hitPoints;
    deathTimer = prevDeathTimer = -1.0f;
    hitFlashTimer = spinTimer = 0.0f;
    movementMode = kEnemyMoveGround;
    transitionsAllowed = true;
    movement.Reset();
    // The capsule's top and the static target are both taken from the position, so they follow the
    // movement reset.
    UpdateCapsulePos();
    SetStaticTargetPos(GetPosition());
    targetChar = gb.HeroCharacter();
    if (active)
        Enable();
    else
        Disable();
    prevTargetChar = nullptr;
    fallFrames = 0;
}

void Enemy::Deinit() {
    Character::Deinit();
    waypoints.Deinit();
    gum.Deinit();
}

void Enemy::Enable() {
    Character::Enable();
    EnableCollisions(true);
}

void Enemy::Disable() {
    Character::Disable();
    EnableCollisions(false);
}

// Death also counts by state, because an enemy can enter it with hit points left. One whose
// updating is switched off counts as dead too, and so ignores hits, tests and aiming until it is
// switched on again.
bool Enemy::IsDead() {
    return hitPoints < 1 || !updating || GetState() == kEnemyDeath;
}

bool Enemy::IsAttackState() {
    return GetState() == kEnemyAttack;
}

bool Enemy::NodeMatrix(int node, Matrix* out) {
    Animation* skeleton = model ? model->animation : nullptr;
    if (!skeleton || node < 0 || node >= skeleton->GetNmbrOfNodes()) return false;
    // The range test has to come before this narrowing: node 65536 would turn into 0 and give the
    // wrong matrix.
    short n = short(node);
    skeleton->CalculateMatrices(out, 1, &n, &model->placement);
    return true;
}

// ---- drawing ----

void Enemy::Draw() {
    // The enemy's own item is off while the shadow is added, so that the shadow does not fall on
    // the enemy's own shape. The old value is put back instead of true, since the item may already
    // have been off.
    const bool saved = collisionInfo.enabled;
    collisionInfo.enabled = false;
    if (model) {
        // The timer runs from pi down to 0, so the cosine's size goes 1, 0 at half time, then 1
        // again. Red and blue dip and return without a jump at either end while green stays full.
        const float flash = hitFlashTimer > 0.0f ? std::fabs(std::cos(hitFlashTimer)) : 1.0f;
        model->colour.x = flash;
        model->colour.y = 1.0f;
        model->colour.z = flash;
    }
    if (deathTimer != -1.0f) {
        // Counting starts at -1, so the clamp holds the body at full strength until the timer
        // reaches 0. Then it fades over four seconds: 0.5 at 2 and 0 at 4.
        float f = 1.0f - 0.25f * deathTimer;
        fade = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    }
    const float modelAlpha = alpha * fade;
    if (model) model->colour.w = modelAlpha;
    const u32 own = descriptor ? descriptor->flags : 0;
    // Order matters: a running death wins over a character fade, and that over the prop's own
    // alpha. These three branches rebuild flags from the descriptor, while the last restores only
    // the masked bits and keeps the others as they are.
    if (deathTimer != -1.0f)
        flags = own | kCharacterAlphaFlag;
    else if (fade != 1.0f)
        flags = own | kCharacterFadedFlag;
    else if (alpha != 1.0f)
        flags = own | kCharacterAlphaFlag;
    else
        flags = (flags & ~0x4084u) | (own & 0x4084u);
    if (model) {
        model->Draw(nullptr);
        if (gum.IsActive() && fadeTarget != 0.0f) gum.Draw();
        // The shadow gets the same alpha as the body, so both fade out together.
        if (gb.dropShadow)
            gb.dropShadow->AddList(model, &Descriptor()->shadowList, 1.0f, modelAlpha, 0.0f,
                                   nullptr, ORN_COLLISION_ALL);
    }
    collisionInfo.enabled = saved;
}

// ---- the cutscene actors ----

void Enemy::RegisterEnemyShadows() {
    // The actors all get the default table, not the shadowTable a type may have chosen for itself.
    for (const char* name : gEnemyActorNames)
        NyxTrelliPlayer::RegisterDropShadow(name, gEnemyStaticShadowNodes);
}
