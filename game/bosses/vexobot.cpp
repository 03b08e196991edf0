// Vexobot's type, life cycle, drawing, hits and voices. The stage machine and the messages are
// in vexobotstages.cpp.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/input/rumble.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotshots.h"
#include "game/bosses/w6ccontroller.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/framework/shadownodes.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/gadgets/projectile.h"

namespace {

// Carries the boss from loading to death, and back to the start of a round. Init sets the
// defaults, LoadLine reads the paths, LoadDone starts both state machines and looks up the model's
// parts, and Resolve finds the props he works with; Update then advances him and Draw shows him.
// Round() steers much of this: Restart takes his place, state and arms from it, and the taunts and
// the replies to projectiles depend on it. Part indexes start at -1 and stay there when the model
// lacks the part.
const float kTauntBase = 40.0f;
const float kTauntSpread = 5.0f;
const float kHitVoiceGap = 5.0f;
const float kGumSeconds = 30.0f;
const float kRestartDelay = 7.0f;
const float kFootstepRange = 4000.0f;
const float kFootstepStrength = 0.4f;
const u32 kVexobotPropFlag = 0x800000u;
const u32 kVexobotDeadFlag = 0x80u;
// The place of "footstep" in kVexobotAnimEvents below, used as a bit number in the event mask; the
// two must change together.
const int kFootstepEvent = 1;

// The animation events of the type's script, numbered from 0.
const char* const kVexobotAnimEvents[] = {"flyTakeOff", "footstep", nullptr};

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

} // namespace

// The order must match the pointers of VexobotAnims from idle01 on, because LoadDone fills them by
// position. A name may appear twice: entries 0 and 12 are both "idle01", so two handles share one
// animation.
const char* const kVexobotAnimNames[kVexobotAnimCount] = {
    "idle01",
    "idle02",
    "walk01",
    "run01",
    "JumpEntry01",
    "JumpRise01",
    "JumpFall01",
    "JumpExit01",
    "flyEntry01",
    "flyIdle01",
    "Flying_Lunge_enter",
    "flyexit",
    "idle01",
    "run01",
    "walk01",
    "RangedEntry01",
    "RangedIdle01",
    "RangedExit01",
    "gum01",
    "gum_fall_down",
    "ThrustPunchUp01_Shock",
    "ThrustPunchEntree01",
    "ThrustPunchloop01",
    "ThrustPunchDown01",
    "ThrustPunchDown01_good",
    "ThrustPunchDown01_hurt",
    "ThrustPunchUp01",
    "ThrustPunchUp01_good",
    "ThrustPunchUp01_Shock",
    "Running_lunge",
    "Being_grabbed_idle",
    "Being_thrown_idle",
    "Thrown_into_wall_fall",
    "Thrown_into_wall_stand",
    "Thrown_Recover_Spin",
};

// The blobs of gum on the boss, four corner nodes each.
GumEffectInit vexobotGumInit[] = {
    {{"z_bot_Chest", "z_bot_Head", "z_bot_upperarmL", "z_bot_upperarmR"}, {}},
    {{"z_bot_upperarmL", "z_bot_forearmL", "z_bot_HandL", "z_bot_Chest"}, {}},
    {{"z_bot_upperarmR", "z_bot_forearmR", "z_bot_HandR", "z_bot_Chest"}, {}},
    {{"z_bot_Chest", "z_bot_FootL", "z_bot_ToeL", "z_bot_Head"}, {}},
    {{"z_bot_Chest", "z_bot_FootR", "z_bot_ToeR", "z_bot_Head"}, {}},
    {{"z_bot_Head", "z_bot_HandL", "z_bot_HandR", "z_bot_Chest"}, {}},
    {{"z_bot_forearmL", "z_bot_forearmR", "z_bot_Chest", "z_bot_Head"}, {}},
    {{"z_bot_FootL", "z_bot_FootR", "z_bot_Chest", "z_bot_ToeL"}, {}},
    {{"z_bot_HandL", "z_bot_ToeL", "z_bot_Chest", "z_bot_upperarmL"}, {}},
    {{"z_bot_HandR", "z_bot_ToeR", "z_bot_Chest", "z_bot_upperarmR"}, {}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

// ---- the type ----

void VexobotDescriptor::Init() {
    EnemyDescriptor::Init();
    // Cleared here and filled later: the handles by LoadDone, the two managers by Resolve.
    vexAnims = VexobotAnims{};
    projectileManager = gumProjectileManager = nullptr;
}

void VexobotDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    // Seven shadow nodes: more than the enemy base's rows hold, so the list is the type's own.
    shadowList.Deinit();
    // With no model the list is replaced by an empty one, so Draw can still pass its address.
    if (model)
        shadowList.InitDuplicate(model, gVexobotShadowNodes);
    else
        shadowList = DropShadowNodeList{};
    // Set after the base class's LoadDone, so these values replace any it chose.
    hitPoints = 3;
    collisionShape = kEnemyShapeCapsule;
    collisionRadius = 80.0f;
    collisionHeight = 500.0f;
    fallDeath = false;
    movement.radius = 50.0f;
    movement.turnRate = 3.0f;
    movement.centreHeight = 55.0f;
    movement.steerRate = 0.0f;
    movement.unused = 0.0f;
    movement.collisionFlags = 19;
    movement.skipMask = 0x10000100u;
    movement.motionFlags = 1;
    movement.drag = 3.0f;
    movement.angularDrag = kPi;
    movement.slideIterations = 5;
    movement.unstickIterations = 5;
    if (animScript) animScript->InitEvents(kVexobotAnimEvents);
    bool warned = false;
    // Walks the struct as an array, which relies on kVexobotAnimCount animation pointers lying one
    // after another from idle01. A field of another type among them, or a new one without its name
    // in the table, would shift or overrun the handles.
    OrnAnim** handles = &vexAnims.idle01;
    for (int i = 0; i < kVexobotAnimCount; i++) {
        handles[i] = animScript ? animScript->GetAnim(kVexobotAnimNames[i]) : nullptr;
        // Only the first missing animation is reported; later ones become null silently. With no
        // script at all, every handle is null and nothing is printed.
        if (!handles[i] && animScript && !warned) {
            OSReport("Warning: Vexobot: the animation \"%s\" is missing\n", kVexobotAnimNames[i]);
            warned = true;
        }
    }
    lineOfSight.probeHeight = 200.0f;
    lineOfSight.movementHoldTime = 0.0f;
}

// ---- life ----

void Vexobot::Init() {
    Enemy::Init();
    for (WaypointInfo& w : stagePaths)
        w.Init();
    currentPath = nullptr;
    bPunchHit = bBallistic = bHoldHeight = bTracking = bPunchUp = bOnCircle = bSweepBack = 0;
    stageStep = chargeCount = shotsLeft = 0;
    poundPhase = kPoundTakeOff;
    savedHeading = subTimer = fireTimer = 0.0f;
    // -1 means no such part, the same value the lookups in LoadDone give when there is no skeleton
    // or model data.
    handLNode = upperArmLNode = handRRefPoint = chestNode = headNode = -1;
    armYawGoal = armYaw = sweep = aimPitch = 0.0f;
    ringGrowth = ringSize = ringTimer = 0.0f;
    ringPos = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    ringRotation = OrnVector3(0.0f, 0.0f, 0.0f);
    ringModel = nullptr;
    toeNodes[0] = toeNodes[1] = -1;
    InitFlames();
    bForceFieldOn = 1;
    forceFieldSubObject = -1;
    flashCount = 0;
    flashTimer = 0.0f;
    bFullyGummed = 0;
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < 3; k++)
            armNodes[a][k] = armSubObjects[a][k] = -1;
    explodeTimer = explodeProgress = explodeStrength = 0.0f;
    explodeArm = 0;
    armPresent[0] = armPresent[1] = 1;
    circleRadius = circleCurrentRadius = circleAngle = circleStartAngle = mineTimer = 0.0f;
    mines = SpawnList{};
    for (int i = 0; i < 3; i++)
        idolPylons[i] = idols[i] = nullptr;
    stage = nullptr;
    dorvinBot = controller = nullptr;
    gum = GumEffectTimed{};
    bWaitForAnim = 0;
    gb.gameStateData.SetEnemyEncountered(kVexobotEnemyKind, true);
    lastTaunt = -1;
    tauntMask = 0;
    // The first taunt waits the plain base time; the random spread is added only from the second
    // on.
    tauntTimer = kTauntBase;
    lastHitVoice = -1;
    hitVoiceTimer = 0.0f;
    emitInterval = 1.0f / 30.0f;
    emitNext = emitClock = 0.0f;
    startDelay = kRestartDelay;
    loopSound.Init(0.5f);
    flameSound.Init(0.25f, 0.25f);
    mineSound.Init(0.25f, 0.25f);
    // Lets LoadDone print its warning about missing parts once after each Init.
    warnedMissing = false;
}

bool Vexobot::LoadLine(OrnIniLine* line) {
    // The base class sees the line first, so a key it accepts never reaches the paths.
    if (Enemy::LoadLine(line)) return true;
    char key[16];
    for (int k = 0; k < kVexobotPaths; k++) {
        // Keys count from 1 and the array from 0: "stage1" fills stagePaths[0], and the
        // stagePaths[5] that Restart uses comes from "stage6".
        snprintf(key, sizeof(key), "stage%d", k + 1);
        if (stagePaths[k].LoadLine(line, movement.startPos, key)) return true;
    }
    return false;
}

void Vexobot::MakeMines() {
    // The list is set up even when there is no scene manager, so the later calls on mines still
    // work on an initialised, empty list.
    mines.Init(kVexobotMines);
    if (!gb.sceneManager) return;
    for (int i = 0; i < kVexobotMines; i++) {
        OrnProp* mine = gb.sceneManager->CreateProp("VexobotMine");
        if (!mine) {
            // i is also the number already made: a failure at i = 3 leaves three mines in the
            // pool, and they stay usable.
            OSReport("Warning: Vexobot: no \"VexobotMine\" props can be made; %d in the pool\n", i);
            return;
        }
        mines.AddProp(mine);
    }
}

void Vexobot::LoadDone() {
    Enemy::LoadDone();
    // Both machines are set up before ResetData runs, with the sub-state machine at kVexNone and
    // the outer one at 0. Restart later puts the outer one in the state of the current round.
    attackFsm.Init(vexobotSubStates, kVexNone, this);
    fsm.Init(vexobotStates, 0, this);
    ResetData();
    // A missing skeleton is allowed: the lookup below then answers -1 for every name.
    Animation* skeleton = model ? model->animation : nullptr;
    auto node = [skeleton](const char* name) {
        return skeleton ? skeleton->GetNodeIndex(name) : -1;
    };
    // A model without its data (none loaded) has no parts to look up.
    Model* parts = model && model->modelTemplate && model->modelTemplate->data ? model : nullptr;
    auto subObject = [parts](const char* name) {
        return parts ? parts->GetSubObjectIndex(name) : -1;
    };
    handLNode = node("z_bot_HandL");
    upperArmLNode = node("z_bot_upperarmL");
    handRRefPoint = parts ? parts->GetRefPointIndex("r_Vexobot_Hand_R") : -1;
    chestNode = node("z_bot_Chest");
    headNode = node("z_bot_Head");
    toeNodes[0] = node("z_bot_ToeL");
    toeNodes[1] = node("z_bot_ToeR");
    // In both tables the first index is the arm, 0 for left and 1 for right, which is also how
    // armPresent and ShowArm count them.
    const char* const armNodeNames[2][3] = {
        {"z_bot_LFingers02", "z_bot_forearmL", "z_bot_upperarmL"},
        {"z_bot_RFingers02", "z_bot_forearmR", "z_bot_upperarmR"}};
    // The third part of each row is that arm's piece of the force field, so ShowArm hides it
    // together with the arm.
    const char* const armSubNames[2][3] = {{"M_bot_ArmL", "M_bot_handL", "M_Vkr_ForceField_Arm_L"},
                                           {"M_bot_ArmR", "M_bot_handR", "M_Vkr_ForceField_Arm_R"}};
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < 3; k++) {
            armNodes[a][k] = node(armNodeNames[a][k]);
            armSubObjects[a][k] = subObject(armSubNames[a][k]);
        }
    forceFieldSubObject = subObject("m_Vkr_ForceField");
    // Tests a few representative parts, not all of them; another missing part just keeps its -1
    // without a message.
    if (model && !warnedMissing &&
        (chestNode < 0 || upperArmLNode < 0 || forceFieldSubObject < 0 || armSubObjects[0][0] < 0 ||
         armSubObjects[1][0] < 0)) {
        OSReport("Warning: Vexobot: its model lacks nodes or parts; what uses them does nothing\n");
        warnedMissing = true;
    }
    // Owned by the boss: Deinit destroys it, and Draw checks for null before using it.
    ringModel = Model::Create("ExplodeRing", nullptr);
    // Restart writes the left upper arm's matrix by hand, and does so only if the skeleton has
    // custom matrices.
    if (skeleton) skeleton->EnableCustomMatrices(true);
    movementMode = kEnemyMoveOff;
    MakeMines();
    // Without a model the gum is never set up, which is why gum.model is tested before the gum is
    // updated, drawn, reset or added to.
    if (model) gum.Init(vexobotGumInit, model);
    flags |= kVexobotPropFlag;
}

namespace {
// The shot manager of that type, when its own class row made it: a prop of another class under
// the name (a level that gives the type another alias) is never fired through.
template <typename M> ProjectileManager* FindManager(OrnSceneManager* scene, const char* type) {
    OrnProp* prop = scene ? scene->FindProp(type) : nullptr;
    M* manager = OrnPropCreation_AsBuilt<M>(prop);
    // Warns only if a prop has the name but the wrong class. A level without the prop gets null
    // and no message.
    if (prop && !manager)
        OSReport("Warning: Vexobot: \"%s\" is not a shot manager of its class; it is not "
                 "used\n",
                 type);
    return manager;
}
} // namespace

void Vexobot::Resolve() {
    Enemy::Resolve();
    VexobotDescriptor* d = Type();
    OrnSceneManager* scene = gb.sceneManager;
    // The managers are stored in the type, not in this boss, so all bosses of the type share what
    // the last Resolve found.
    d->projectileManager = FindManager<Vexobot_ProjMgr_02>(scene, "Vexobot_ProjMgr_02");
    d->gumProjectileManager =
        FindManager<BubbleGumGun_ProjMgr_01>(scene, "BubbleGumGun_ProjMgr_01");
    char name[32];
    for (int i = 0; i < 3; i++) {
        // Looks for Idol0 to Idol2 and idolpylon0 to idolpylon2; the digit is the index in both
        // arrays, so idols[1] and idolPylons[1] belong together.
        snprintf(name, sizeof(name), "Idol%d", i);
        idols[i] = OrnSceneManager::PropResolver_Resolve(name);
        snprintf(name, sizeof(name), "idolpylon%d", i);
        idolPylons[i] = OrnSceneManager::PropResolver_Resolve(name);
    }
    // Names are released once the level has loaded: the walkway is looked up now.
    stage = OrnSceneManager::PropResolver_Resolve("STAGE");
    controller = scene ? scene->FindProp("W6C_CONTROLLER") : nullptr;
    dorvinBot = scene ? scene->FindProp("DorvinBot") : nullptr;
    if (!controller) OSReport("Warning: Vexobot: no round controller; its stage stays put\n");
    if (!dorvinBot) OSReport("Warning: Vexobot: no ride; the battle attacks have no target\n");
}

void Vexobot::Deinit() {
    Enemy::Deinit();
    for (WaypointInfo& w : stagePaths)
        w.Deinit();
    currentPath = nullptr;
    // Each owned pointer is nulled after Destroy, so a second Deinit does not destroy it again.
    if (ringModel) ringModel->Destroy();
    ringModel = nullptr;
    if (fireMaterial) fireMaterial->Destroy();
    fireMaterial = nullptr;
    smokeTrails[0].Deinit();
    smokeTrails[1].Deinit();
    mines.Deinit();
    gum.Deinit();
    // The sounds' voices are stopped here, so none plays on after the boss is gone.
    loopSound.StopVoice();
    flameSound.StopVoice();
    mineSound.StopVoice();
}

void Vexobot::Reset() {
    Character::Reset();
    // The mines are reset before Restart, which sends them a message of its own.
    mines.Reset();
    Restart();
}

void Vexobot::ShowArm(int arm, bool on) {
    // Parts that were not found are skipped, but armPresent is still set, so the game state stays
    // right without a model.
    for (int k = 0; k < 3; k++)
        if (model && armSubObjects[arm][k] >= 0) model->EnableSubObject(armSubObjects[arm][k], on);
    armPresent[arm] = on ? 1 : 0;
}

void Vexobot::Restart() {
    // 1, 2.
    Enemy::Restart();
    // Enemy's restart comes first, so what is set from here on has the last word.
    ResetData();
    movementMode = kEnemyMoveOff;
    bHoldHeight = bBallistic = 0;
    speed = 0.0f;
    movement.accel = movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    movement.rot = movement.angVel = OrnVector3(0.0f, 0.0f, 0.0f);
    // 3.
    EnableCollisions(true);
    // Sets bit 0 again in case it was cleared during play; the type's value of 19 contains it.
    movement.collisionFlags |= 1u;
    // 4.
    bOnCircle = bPunchHit = 0;
    chargeCount = 0;
    flashCount = 0;
    flashTimer = ringTimer = 0.0f;
    StopFlames();
    // 5.
    const int round = Round();
    // Rounds before the idols match neither branch, so he stays where the base restart left him.
    if (round == kW6CRoundIdols) {
        PlaceAt(*stagePaths[5].GetFirst());
        movement.startPos = movement.pos;
    } else if (round >= kW6CRoundBattle1) {
        // The battle's point may lie over the floor: the boss stands, and is at home, on the
        // floor below it.
        PlaceAt(*stagePaths[0].Get(1));
        // His own collision is off while the height is measured, or the probe could find the boss
        // himself. The old setting is put back afterwards, whether it was on or off.
        const bool own = collisionInfo.enabled;
        collisionInfo.enabled = false;
        // If the probe reports 180, he is lowered by 180. If it fails, or reports nothing above 0,
        // he stays on the path point.
        float above = 0.0f;
        if (movement.GetHeightAboveGround(&above) && above > 0.0f)
            PlaceAt(movement.pos - OrnVector3(0.0f, above, 0.0f));
        collisionInfo.enabled = own;
        // Taken after the drop, so home is the floor and not the path point.
        movement.startPos = movement.pos;
    }
    SetStaticTargetPos(GetPosition());
    UpdateCapsulePos();
    // 6.
    SetState(round, true);
    // 7.
    mines.MessageProps(8);
    // 8.
    explodeStrength = 0.0f;
    // Arm 1 is shown only in rounds before kW6CRoundBattle2 and arm 0 only before
    // kW6CRoundBattle3, so a restart brings back just the arms that round begins with.
    ShowArm(1, round < kW6CRoundBattle2);
    ShowArm(0, round < kW6CRoundBattle3);
    // 9.
    ForceFieldOn();
    bFullyGummed = 0;
    if (gum.model) gum.Reset();
    // 10. Every round starts with one hit point, whatever the type says.
    hitPoints = 1;
    // 11.
    armYawGoal = armYaw = sweep = aimPitch = 0.0f;
    // The aim angles were just zeroed, but the custom matrix keeps the last pose written to it. It
    // is set to no rotation at the node's own origin, or the arm would begin the round still
    // turned.
    Animation* skeleton = model ? model->animation : nullptr;
    if (skeleton && skeleton->customMatrices && upperArmLNode >= 0) {
        Matrix rest;
        rest.SetIdentity();
        const OrnVector4 o = skeleton->GetNodeOrigin(upperArmLNode);
        rest.SetTranslation(OrnVector3(o.x, o.y, o.z));
        skeleton->SetNodeMatrix(upperArmLNode, &rest, true);
    }
    // 12.
    startDelay = kRestartDelay;
    // Shots left over from the last try are removed, so they cannot hit in the new one. The gum
    // manager is not touched here.
    if (Type()->projectileManager) Type()->projectileManager->DestroyAll();
    if (trace.on) OSReport("vexobot: restart in round %d\n", round);
}

void Vexobot::PlaceAt(const OrnVector3& at) {
    // The position is held in three places, the movement, the matrix and the capsule, and all
    // three must change together for drawing and collision to agree.
    movement.pos = at;
    if (matrix) matrix->SetTranslation(at);
    UpdateCapsulePos();
}

// ---- the frame ----

void Vexobot::FootstepFeedback() {
    OrnProp* target = GetVexobotTarget();
    // With no target the distance counts as the full range, which brings the strength below to 0.
    const float d = target ? std::sqrt((TargetPosition(target) - GetPosition()).MagnitudeSquared())
                           : kFootstepRange;
    // Falls in a straight line with distance: at 1000 it is 0.4 * (1 - 0.25) = 0.3, and from 4000
    // on it is 0.
    const float s = kFootstepStrength * (1.0f - Clamp01(d / kFootstepRange));
    if (gb.camera) {
        // The shake is the same at any distance; only the rumble fades.
        ShakeCameraMessage shake;
        shake.Init(OrnVector3(0.0f, 10.0f, 0.0f), false);
        gb.camera->Message(&shake);
    }
    OrnRumble_Play(InputDevices(0), s, s, 3.0f * gUpdateTimeDelta, 16, 4.0f);
}

void Vexobot::AnimEventsUpdate() {
    // Event 1 is the mask value 2. The shift is done in 64 bits, so event numbers above 31 would
    // work too.
    if (animScript.eventMask & (u64(1) << kFootstepEvent)) FootstepFeedback();
}

void Vexobot::Update() {
    Enemy::Update();
    // Moves him before the steps below, so a footstep's distance is measured from this frame's
    // position.
    DoMove();
    AnimEventsUpdate();
    RingUpdate();
    UpdateFlames();
    UpdateForceField();
    if (gum.model) gum.Update();
    ArmExplodeUpdate();
    PlayTauntUpdate();
    ArmFxUpdate();
    CheckArmHitHero();
    // The loop is always asked to play, while the flame sound follows bFlamesOn.
    loopSound.Update(kVexobotLoopSound, false, true, this, nullptr, 0, -1);
    flameSound.Update(kVexobotFlameSound, false, bFlamesOn != 0, this, nullptr, 0, -1);
}

void Vexobot::PlayTauntUpdate() {
    const int round = Round();
    // Counts down only in the rounds where HandleProjectileCollision can play a hit voice, and
    // stops once below zero.
    if (round <= kW6CRoundIdols && hitVoiceTimer >= 0.0f) hitVoiceTimer -= gUpdateTimeDelta;
    tauntTimer -= gUpdateTimeDelta;
    // While another voice is playing the timer stays below zero, so the taunt is put off until the
    // voice ends and its turn is not lost.
    if (tauntTimer >= 0.0f || VoiceOver::IsActive()) return;
    tauntTimer = kTauntBase + OrnRand_Float(0.0f, kTauntSpread);
    // Picks one of three groups of kVexTauntLines lines. The range includes its last line, hence
    // the - 1 below.
    const int first = round <= kW6CRoundDuplicator ? kVexTauntPuzzleFirst
                      : round == kW6CRoundIdols    ? kVexTauntIdolFirst
                                                   : kVexTauntBattleFirst;
    // lastTaunt and tauntMask are passed by address and kept between calls, and all three groups
    // use the same pair.
    VoiceOver::PlayRndRange(first, first + kVexTauntLines - 1, nullptr, &lastTaunt, &tauntMask);
}

void Vexobot::Draw() {
    // Collision is off while he and his shadow are submitted, so a world test made on the way
    // cannot meet the boss himself. The saved setting is restored after.
    const bool saved = collisionInfo.enabled;
    collisionInfo.enabled = false;
    if (model) {
        model->Draw(nullptr);
        if (gb.dropShadow)
            gb.dropShadow->AddList(model, &Type()->shadowList, 1.0f, alpha * fade, 0.0f, nullptr,
                                   ORN_COLLISION_ALL);
    }
    collisionInfo.enabled = saved;
    DrawFlames();
    // The ring is drawn only while its timer is above zero; the model itself is kept for the next
    // use.
    if (ringTimer > 0.0f && ringModel) ringModel->Draw(nullptr);
    if (gum.model) gum.Draw();
}

// ---- hits ----

void Vexobot::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    const int round = Round();
    if (hit->projectileKind == kProjectileGum) {
        // The force field has to be down before gum can stick; until then it bounces off like any
        // other shot.
        if (bForceFieldOn) {
            hit->handled = kProjectileReflect;
            return;
        }
        hit->handled = kProjectileAbsorbed;
        // Add refusing another blob is what makes him fully gummed, except in kW6CRoundBattle3.
        // Without a gum model nothing can stick, so the first gum shot to get past the field does
        // it.
        const bool stuck = gum.model && gum.Add(kGumSeconds);
        if (!stuck && round != kW6CRoundBattle3) bFullyGummed = 1;
        return;
    }
    hit->handled = kProjectileReflect;
    // Shots other than gum do no damage here: they bounce, and at most draw a voice line, with
    // kHitVoiceGap between two of them.
    if (hitVoiceTimer <= 0.0f && !VoiceOver::IsActive() && round <= kW6CRoundIdols) {
        hitVoiceTimer = kHitVoiceGap;
        VoiceOver::PlayRndRange(kVexHitVoiceFirst, kVexHitVoiceLast, nullptr, &lastHitVoice,
                                nullptr);
    }
}

bool Vexobot::IsDead() {
    // Restart gives him one hit point, so losing it is enough; being inactive or in the end stage
    // counts as dead as well.
    return hitPoints < 1 || !active || Stage() == kW6CRoundEnd;
}

void Vexobot::DeathInit() {
    speed = 0.0f;
    movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    // Takes the type's gravity again, so a value changed during an attack does not carry over into
    // the death.
    movement.gravity = Type()->movement.gravity;
    animScript.SetAnim(Type()->anims.deathEntry, 1.0f, 0.1f, 0);
    flags |= kVexobotDeadFlag;
}

void Vexobot::DeathUpdate() {
    FaceStaticTarget();
    // He stays solid until the death animation has finished, and from then on nothing collides
    // with him. Restart turns collisions on again.
    if (IsAnimDone()) collisionInfo.enabled = false;
}
