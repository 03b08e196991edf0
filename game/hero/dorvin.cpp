#include "game/hero/dorvin.h"

#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/ini.h"
#include "engine/render/model.h"
#include "engine/collision/colmanager.h"
#include "engine/render/material.h"
#include "engine/render/omnilight.h"
#include "game/camera/cameramessages.h"
#include "game/camera/gamecamera.h"
#include "game/effects/screeneffect.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gameglobals.h"
#include "game/framework/shadownodes.h"

namespace {

// The hero's movement tuning, where it differs from a character's.
const float kHeroRadius = 40.0f;
const float kHeroCentreHeight = 50.0f;
const float kHeroGravity = -2200.0f;
const u32 kHeroCollisionFlags = 0x44D;
const u32 kHeroMotionFlags = 1;
const int kHeroPhysicsMode = 1;
const float kHeroDrag = 9.0f;
const int kHeroCollisionPasses = 7;
// Type flags: drawn below water, and sorted in the global list.
const u32 kTypeBelowWater = 0x200;
const u32 kTypeSortableGlobal = 0x800;
// The stand-in Idle's animation.
const float kIdleSpeed = 1.0f;
const float kIdleBlend = 0.2f;

} // namespace

const char* const pDorvinAnimEvents[] = {"FootStep", "JumpStart",       "JumpLand",
                                         "SlowTurn", "DorvinKnockDown", nullptr};

const OrnVector3 kDorvinDefaultCameraOffset(200.0f, 120.00001f, 200.0f);

const DorvinAnimName kDorvinAnimNames[kDorvinAnimCount] = {
    {"idle01", true, true},
    {"idle02", true, true},
    {"specialIdle01", true, false},
    {"specialIdle02", true, false},
    {"specialIdle03", true, false},
    {"chickenidle", false, false},
    {"sneak", true, true},
    {"walk", true, true},
    {"walk02", true, true},
    {"run", true, true},
    {"jumpStart", true, true},
    {"jumpMid", true, true},
    {"jumpDown", true, true},
    {"jumpLand", true, true},
    {"somersault", true, true},
    {"bounceStart", true, true},
    {"bounceMid", true, true},
    {"bounceDown", true, true},
    {"bounceLand", true, true},
    {"jumpcrouch", true, true},
    {"death01", true, true},
    {"death02", false, true},
    {"grapple01", false, true},
    {"pushForward01", false, true},
    {"pushBackward01", false, true},
    {"fallEntry01", false, true},
    {"fallExit01", false, true},
    {"idle01", true, true},
    {"idle02", true, true},
    {"push", false, true},
    {"pull", false, true},
    {"climbentry", false, false},
    {"climbloop", false, false},
    {"climbexit", false, false},
    {"shimmyLeft", false, false},
    {"shimmyRight", false, false},
    {"pullup", false, false},
    {"grabIdle", false, false},
    {"grabSpecialIdle", false, false},
    {"swingForward", false, false},
    {"swingBackward", false, false},
    {"flyingFoxLoop", false, false},
    {"mineCartLoop", false, false},
    {"mineCartLeanForward", false, false},
    {"mineCartLeanBackward", false, false},
    {"mineCartLeanLeft", false, false},
    {"mineCartLeanRight", false, false},
    {"mineCartDuck", false, false},
    {"legshake", false, false},
    {"bindpose", false, false},
    {"typeLoop01", false, false},
    {"swordAttack01", false, true},
    {"swordAttack02", false, true},
    {"idle02", false, true},
    {"expression01", false, true},
    {"expression02", false, true},
    {"expression03", false, true},
    {"idle02", false, true},
};

QW_Anim anm[kDorvinAnimCount];

const char* const kDorvinStateNames[kDorvinStateCount] = {
    "(none)",
    "Idle",
    "Walking",
    "Jumping",
    "Falling",
    "Driving",
    "Wrestle",
    "PushPull",
    "MiniGameIdle",
    "CutsceneTransition",
    "WalkToClimb",
    "Climbing",
    "ClimbingPullUp",
    "Shimmy",
    "ShimmyPullUp",
    "VenusTrapGrab",
    "VenusTrapThrow",
    "Paralyzed",
    "Swing",
    "RideFlyingFox",
    "MiniGame3BBoulder",
    "RideMineCart",
    "BubbleRoll",
    "CheatFlight",
    "GustBuster",
    "Die",
    "DieWait",
};

// The state table. Only Idle has operations yet (a stand-in until the walking states); the
// other rows are filled as their behaviours are built.
#define DORVIN_STATE(i, d, u)                                                                      \
    {                                                                                              \
        static_cast<ImmediateFSM<Character>::StateFn>(i),                                          \
            static_cast<ImmediateFSM<Character>::StateFn>(d),                                      \
            static_cast<ImmediateFSM<Character>::StateFn>(u), nullptr                              \
    }
#define DORVIN_EMPTY_STATE                                                                         \
    { nullptr, nullptr, nullptr, nullptr }
const ImmediateFSM<Character>::State dorvinStates[kDorvinStateCount] = {
    DORVIN_EMPTY_STATE,                                            // 0 (none)
    DORVIN_STATE(&Dorvin::IdleInit, nullptr, &Dorvin::IdleUpdate), // 1 Idle
    DORVIN_EMPTY_STATE,                                            // 2 Walking
    DORVIN_EMPTY_STATE,                                            // 3 Jumping
    DORVIN_EMPTY_STATE,                                            // 4 Falling
    DORVIN_EMPTY_STATE,                                            // 5 Driving
    DORVIN_EMPTY_STATE,                                            // 6 Wrestle
    DORVIN_EMPTY_STATE,                                            // 7 PushPull
    DORVIN_EMPTY_STATE,                                            // 8 MiniGameIdle
    DORVIN_EMPTY_STATE,                                            // 9 CutsceneTransition
    DORVIN_EMPTY_STATE,                                            // 10 WalkToClimb
    DORVIN_EMPTY_STATE,                                            // 11 Climbing
    DORVIN_EMPTY_STATE,                                            // 12 ClimbingPullUp
    DORVIN_EMPTY_STATE,                                            // 13 Shimmy
    DORVIN_EMPTY_STATE,                                            // 14 ShimmyPullUp
    DORVIN_EMPTY_STATE,                                            // 15 VenusTrapGrab
    DORVIN_EMPTY_STATE,                                            // 16 VenusTrapThrow
    DORVIN_EMPTY_STATE,                                            // 17 Paralyzed
    DORVIN_EMPTY_STATE,                                            // 18 Swing
    DORVIN_EMPTY_STATE,                                            // 19 RideFlyingFox
    DORVIN_EMPTY_STATE,                                            // 20 MiniGame3BBoulder
    DORVIN_EMPTY_STATE,                                            // 21 RideMineCart
    DORVIN_EMPTY_STATE,                                            // 22 BubbleRoll
    DORVIN_EMPTY_STATE,                                            // 23 CheatFlight
    DORVIN_EMPTY_STATE,                                            // 24 GustBuster
    DORVIN_EMPTY_STATE,                                            // 25 Die
    DORVIN_EMPTY_STATE,                                            // 26 DieWait
};
#undef DORVIN_STATE
#undef DORVIN_EMPTY_STATE

// ---- the type ----

void DorvinDescriptor::Init() {
    CharacterDescriptor::Init();
    movement.radius = kHeroRadius;
    movement.centreHeight = kHeroCentreHeight;
    movement.gravity = kHeroGravity;
    movement.collisionFlags = kHeroCollisionFlags;
    movement.motionFlags = kHeroMotionFlags;
    movement.mode = kHeroPhysicsMode;
    movement.drag = kHeroDrag;
    movement.slideIterations = kHeroCollisionPasses;
    movement.unstickIterations = kHeroCollisionPasses;
}

void DorvinDescriptor::LoadDone() {
    flags |= kTypeBelowWater | kTypeSortableGlobal;
    CharacterDescriptor::LoadDone();
    if (animScript) animScript->InitEvents(pDorvinAnimEvents);
}

// ---- blink ----

bool Dorvin_BlinkVisible(float invulnerableTime, int blinkCounter) {
    if (!(invulnerableTime > 0.0f)) return true;
    if (invulnerableTime > 1.0f) return (blinkCounter & 2) == 0;
    return (blinkCounter & 1) == 0;
}

// ---- the hero ----

namespace {

// Levels with rules of their own: "w2a" and "w2b" light the hero; "w6b" has no gadgets.
const int kLevelW2a = 1;
const int kLevelW2b = 2;
const int kLevelNoGadgets = 11;
// The hero's light.
const float kLightRange = 600.0f;
const float kLightLevel = 0.3f;
// The hero's collision sphere for others' queries.
const float kSphereRadius = 25.0f;
const float kSphereHeight = 60.0f;
// The camera fade: the point above the feet and the distance (squared) it fades within.
const float kCameraTestHeight = 100.0f;
const float kCameraFadeDistanceSquared = 10000.0f;
// The camera's look-at point above the hero.
const float kCameraTargetHeight = 40.0f;
// The draw flags of the fade and the alpha.
const u32 kDrawBlended = 0x4000;
const u32 kDrawAlpha = 0x80;
const u32 kDrawResetFlags = 0x4004;

int CurrentLevel() {
    return gb.gameStateData.GetCurrentLevel();
}

// An icon or effect: a script made by name whose one animation starts at once; null (a
// skipped effect) when the level data lacks it.
OrnAnimScript* MakeIcon(const char* model, const char* anim) {
    OrnAnimScript* s = OrnAnimScript::Create(model);
    if (!s) {
        OSReport("Warning: Dorvin: no \"%s\"; its effect is skipped\n", model);
        return nullptr;
    }
    if (anim)
        if (OrnAnim* a = s->GetAnim(anim)) s->SetAnim(a, 1.0f, 0.0f, 0);
    return s;
}

void DestroyIcon(OrnAnimScript*& s) {
    if (s) s->Destroy();
    s = nullptr;
}

// A node's index on the model's animation, with one warning when it is missing.
int FindNode(Model* model, const char* name) {
    int i = model && model->animation ? model->animation->GetNodeIndex(name) : -1;
    if (i < 0) OSReport("Warning: Dorvin: no node \"%s\"; its uses are skipped\n", name);
    return i;
}

} // namespace

void Dorvin::Init() {
    Character::Init();
    invulnerable = 0;
    invulnerableTime = 0.0f;
    platform = nullptr;
    lastLadderOwner = nullptr;
    shield.model = Model::Create("prop_RuskoShield", nullptr);
    if (shield.model) shield.model->colour.w = 0.0f;
    airTrickDone = bouncing = 0;
    rideProp = nullptr;
    iceBlock = nullptr;
    groundGraceFrames = 0;
    onSlipperySurface = 0;
    slipLockFrames = 0;
    restartCameraPos = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    hasCameraPos = false;
    bubble.model = Model::Create("prop_bubblegumball", nullptr);
    bubble.material = Material::Create("prop_bubblegumball");
    if (bubble.material) bubble.material->flags |= kDrawBlended;
    bubble.time = 0.0f;
    bubble.pop = bubble.growing = 0;
    faceAnimTimer = 5.0f;
    gb.playerControlEnabled = true;
    actionIconTrigger = 0;
    actionIconTime = 0.0f;
    weaponHidden = faceAnimsBlocked = 0;
    savedCameraA = savedCameraB = nullptr;
    ruskoControlTime = 8.0f;
    if (gb.gameStateData.GetDorvinCurrentHealth() == 0) gb.gameStateData.SetDorvinCurrentHealth(3);
    stickReleased = 1;
}

bool Dorvin::LoadLine(OrnIniLine* line) {
    if (Character::LoadLine(line)) return true;
    if (!line->IsField("CameraPos")) return false;
    OrnIni* ini = line->owner;
    for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->PeekNextLine(l)) {
        OrnVector3 p;
        if (l->IsField("pos") && l->dataCount == 3 && l->AsVector3(0, &p)) {
            restartCameraPos = OrnVector4(p.x, p.y, p.z, 0.0f);
            hasCameraPos = true;
        } else {
            const char* field = l->GetFieldName();
            OSReport("Warning: Dorvin: CameraPos line \"%s\" skipped (\"pos\" takes three "
                     "numbers)\n",
                     field ? field : "");
        }
    }
    ini->currentLine = line;
    return true;
}

void Dorvin::LoadDone() {
    Character::LoadDone();
    gb.hero = this;
    weaponNode = handNode = headNode = rootNode = worldNode = hairNode = -1;
    bicepNode = headAnimsNode = -1;
    armAnimActive = 0;
    facePlaying = 0;
    if (!specialModel && model) {
        if (model->animation) model->animation->EnableCustomMatrices(true);
        memset(anm, 0, sizeof(anm));
        for (int i = 0; i < kDorvinAnimCount; i++)
            InitAnim(&anm[i], kDorvinAnimNames[i].name, kDorvinAnimNames[i].variants,
                     kDorvinAnimNames[i].faceAnimsAllowed);
        weaponNode = FindNode(model, "Z_DX1_weapon");
        handNode = FindNode(model, "Z_DX1_hand_r");
        headNode = FindNode(model, "Z_DX1_head");
        rootNode = FindNode(model, "Z_DX1_root");
        worldNode = FindNode(model, "Z_DX1_world");
        hairNode = FindNode(model, "Z_DX1_hair_base");
        if (descriptor && descriptor->animScript) armAnimScript.Init(descriptor->animScript);
        bicepNode = FindNode(model, "Z_DX1_Bicep_R");
        if (descriptor && descriptor->animScript) faceAnimScript.Init(descriptor->animScript);
        headAnimsNode = FindNode(model, "Z_DX1_headanims");
        zorVanCling.Init();
    }
    // Scene-wide messages sent with a group mask reach the hero when it has bit 0.
    if (descriptor) descriptor->classMask = 1;
    lifeRings = MakeIcon("fx_LifeRings", "spin");
    if (lifeRings && lifeRings->model)
        for (int i = 0; i < 3; i++)
            lifeRings->model->EnableSubObject(i, false);
    pushPullIcon = MakeIcon("prop_pushpull", "idle01");
    actionAvailable = 0;
    controllerIcon = MakeIcon("controller", "controller");
    arrowIcon = MakeIcon("prop_Arrow", "Point");
    arrowTarget = nullptr;
    atomMaterials[0] = Material::Create("fx_Atom01");
    atomMaterials[1] = Material::Create("fx_Atom02");
    atomMaterials[2] = Material::Create("fx_Atom03");
    noGadgets = CurrentLevel() == kLevelNoGadgets;
    if (!noGadgets) {
        weapons[0] = LightGun::Create();
        weapons[1] = MagneticTurner::Create();
        weapons[2] = GustBuster::Create();
        weapons[3] = BubbleGumGun::Create();
        weapons[4] = VantrelDuplicator::Create();
    } else {
        for (Weapon*& w : weapons)
            w = nullptr;
        weaponAnimSet = 0;
    }
    currentWeapon = -1;
    weaponBeforeDisable = -1;
    weaponsDisabled = 0;
    pushPullSoundFader.Init(0.5f, 0.0f);
    shieldSoundFader.Init(0.5f, 0.5f);
    flags &= ~0x400000u;
    inMineCart = 0;
    cartHeadProbe = cartBodyProbe = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    light = OmniLight_Create();
    if (light) {
        light->range = kLightRange;
        light->rangeSquared = kLightRange * kLightRange;
        light->inverseRange = 1.0f / kLightRange;
        light->inverseRangeSquared = 1.0f / light->rangeSquared;
        light->colour = OrnVector4(kLightLevel, kLightLevel, kLightLevel, kLightLevel);
        light->enabled = CurrentLevel() == kLevelW2a || CurrentLevel() == kLevelW2b;
    }
    // "Ripple", "DorvinDuplicate" and "ICEBLOCK" have no classes yet: a prop made by name would
    // be a plain one, which is never taken for them, so their effects are skipped.
    ripple = nullptr;
    nextRippleTime = 0.0f;
    waterSplash = MakeIcon("prop_water_splash", nullptr);
    movement.SetRolling(OrnVector3(0.0f, 70.0f, 0.0f), OrnVector3(0.0f, 0.0f, 0.0f));
    movement.EnableRolling(false);
    bubble.state = 0;
    duplicate = nullptr;
    iceBlock = nullptr;
    mount = nullptr;
    collisionInfo = OrnCollisionInfo{0, false, this, nullptr};
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&movement.pos, kSphereRadius, kSphereHeight,
                                       OrnVector4(0.0f, 1.0f, 0.0f, 1.0f), ORN_COLLISION_DYNAMIC,
                                       &collisionInfo, 0);
}

void Dorvin::Resolve() {
    Character::Resolve();
    if (noGadgets) return;
    for (Weapon* w : weapons)
        if (w) w->Resolve();
}

void Dorvin::Reset() {
    Character::Reset();
    lookDir = lookTargetDir = OrnVector4(0.0f, 0.0f, 1.0f, 0.0f);
    actionAvailable = 0;
    // A "pos" override of (0, 0, 0) keeps the position from the level file.
    if (gb.startPos.x != 0.0f || gb.startPos.y != 0.0f || gb.startPos.z != 0.0f)
        movement.pos = gb.startPos;
    movement.rot.y = movement.targetYaw = movement.startYaw;
    fsm.Init(dorvinStates, kDorvinIdle, this);
    mount = nullptr;
    duplicateActive = 0;
    shield.active = 0;
    controllingRusko = ruskoControlStarted = ruskoButtonHeld = 0;
    shield.radius = 90.0f;
    shield.alphaTarget = shield.flashTime = shield.spin = 0.0f;
    shield.phase = 0.0f;
    zorVanCling.Reset();
    platform = nullptr;
    paralysisTime = 0.0f;
    UpdateGameCamera();
    if (gb.camera) gb.camera->ResetCamera();
    const OrnVector3 at = GetPosition();
    restartPos = OrnVector4(at.x, at.y, at.z, 0.0f);
    if (matrix) {
        const OrnVector3 z = matrix->GetZAxis();
        restartDir = OrnVector4(-z.x, -z.y, -z.z, 0.0f);
    }
    pushPullSoundFader.StopVoice();
    shieldSoundFader.StopVoice();
    // Without a "CameraPos" block the restart takes the point behind, beside and above the
    // hero, not the world's origin.
    if (!hasCameraPos) {
        const OrnVector3 c = at + kDorvinDefaultCameraOffset;
        restartCameraPos = OrnVector4(c.x, c.y, c.z, 0.0f);
    }
    if (gb.camera)
        gb.camera->Restart(OrnVector3(restartCameraPos.x, restartCameraPos.y, restartCameraPos.z));
    savedCameraA = savedCameraB = nullptr;
    ruskoControlTime = 8.0f;
}

void Dorvin::Deinit() {
    Character::Deinit();
    if (light) OmniLight_Destroy(light);
    light = nullptr;
    if (bubble.model) bubble.model->Destroy();
    if (bubble.material) bubble.material->Destroy();
    bubble.model = nullptr;
    bubble.material = nullptr;
    if (shield.model) shield.model->Destroy();
    shield.model = nullptr;
    if (!noGadgets) {
        for (Weapon*& w : weapons) {
            if (!w) continue;
            w->Deinit();
            Weapon_Free(w);
            w = nullptr;
        }
    }
    DestroyIcon(controllerIcon);
    DestroyIcon(arrowIcon);
    DestroyIcon(lifeRings);
    DestroyIcon(pushPullIcon);
    for (Material*& m : atomMaterials) {
        if (m) m->Destroy();
        m = nullptr;
    }
    armAnimScript.Deinit();
    faceAnimScript.Deinit();
    pushPullSoundFader.StopVoice();
    shieldSoundFader.StopVoice();
    DestroyIcon(waterSplash);
    if (gb.hero == this) gb.hero = nullptr;
}

void Dorvin::Draw() {
    if (specialModel || GetState() == kDorvinDriving) return;
    if (gb.dropShadow && model) {
        DropShadowNodeList list;
        list.Init(model, gDorvinShadowNodes);
        gb.dropShadow->AddList(model, &list, 1.0f, 1.0f, 0.0f, nullptr, ORN_COLLISION_ALL);
        list.Deinit();
    }
    if (Dorvin_BlinkVisible(invulnerableTime, blinkCounter) && !mount && model) {
        model->colour.w = alpha * fade;
        const u32 own = descriptor ? descriptor->flags : 0;
        if (fade != 1.0f)
            flags |= own | kDrawBlended;
        else if (alpha == 1.0f && !shield.active)
            flags = (flags & ~kDrawResetFlags) | (own & kDrawResetFlags);
        else
            flags |= own | kDrawAlpha;
        model->Draw(nullptr);
        Weapon* inHand = currentWeapon >= 0 && currentWeapon < 5 ? weapons[currentWeapon] : nullptr;
        if (inHand && weaponNode >= 0) {
            inHand->SetLocalToWorldMatrixFromNode(model, weaponNode);
            if (!weaponHidden) inHand->Draw();
        }
    }
    if (bubble.state != 0 && bubble.model) bubble.model->Draw(nullptr);
    if (waterSplash && waterSplash->model && waterSplash->current.anim &&
        (waterSplash->current.state & 3u) == 0)
        waterSplash->model->Draw(nullptr);
}

void Dorvin::CheckForCameraCollision() {
    fadeTarget = 1.0f;
    if (!gb.camera) return;
    const OrnVector3 d =
        GetPosition() + OrnVector3(0.0f, kCameraTestHeight, 0.0f) - gb.camera->GetSourcePos();
    if (d.MagnitudeSquared() <= kCameraFadeDistanceSquared) fadeTarget = 0.0f;
}

void Dorvin::UpdateGameCamera() {
    if (!gb.camera) return;
    HeroDataMessage data;
    if (matrix) data.heroMatrix = *matrix;
    const OrnVector3 at = data.heroMatrix.GetTranslation();
    data.targetPos = at + OrnVector3(0.0f, kCameraTargetHeight, 0.0f);
    data.bInAir = false;
    data.unusedScale = kCameraTargetHeight;
    data.unusedWord = 0;
    gb.camera->Message(&data);
}

NyxInput* Dorvin::GetInput() {
    if (controllingRusko || duplicateActive || IsInDieState()) return gb.nullInput;
    return gb.playerControlEnabled ? gb.input : gb.nullInput;
}

void Dorvin::InitAnim(QW_Anim* anim, const char* name, bool variants, bool faceAnimsAllowed) {
    *anim = QW_Anim{};
    anim->faceAnimsAllowed = faceAnimsAllowed;
    anim->anims[0] = animScript.GetAnim(name);
    if (!variants) return;
    char buf[64];
    snprintf(buf, sizeof(buf), "gun%s", name);
    anim->anims[1] = animScript.GetAnim(buf);
    snprintf(buf, sizeof(buf), "sword%s", name);
    anim->anims[2] = animScript.GetAnim(buf);
}

void Dorvin::SetAnim(QW_Anim* anim, float speed, float blendTime, int flags) {
    if (specialModel || !anim) return;
    const int set = (weaponAnimSet >= 0 && weaponAnimSet < 3) ? weaponAnimSet : 0;
    if (anim->anims[set]) {
        Weapon* inHand = currentWeapon >= 0 && currentWeapon < 5 ? weapons[currentWeapon] : nullptr;
        if (!noGadgets && weaponHidden && inHand) {
            if (model && weaponNode >= 0) inHand->SetLocalToWorldMatrixFromNode(model, weaponNode);
            inHand->ResetWeaponAfterDeath();
        }
        animScript.SetAnim(anim->anims[set], speed, blendTime, flags);
        weaponHidden = 0;
    } else {
        if (anim->anims[0]) animScript.SetAnim(anim->anims[0], speed, blendTime, flags);
        weaponHidden = 1;
    }
    faceAnimsBlocked = !anim->faceAnimsAllowed;
}

bool Dorvin::IsInDieState() const {
    if (fsm.IsState(kDorvinDie, kDorvinDieWait, -1)) return true;
    return mount && mount->IsInDieState();
}

bool Dorvin::IsDead() const {
    if (gb.gameStateData.GetDorvinCurrentHealth() == 0 ||
        gb.gameStateData.GetDorvinCurrentLives() == 0)
        return true;
    return IsInDieState();
}

bool Dorvin::IsGameOver() const {
    const int mask = ScreenMask::GetState();
    return gb.gameStateData.GetDorvinCurrentLives() == 0 && IsDead() && (mask == 2 || mask == 3);
}

void Dorvin::IdleInit() {
    SetAnim(&anm[0], kIdleSpeed, kIdleBlend, 0);
}

void Dorvin::IdleUpdate() {
    movement.Update();
}
