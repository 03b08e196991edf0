/*
 * Loads, resets, draws and steps the hero, and keeps the flags and timers his states share.
 * LoadDone fills the clip table and finds the model's nodes, gadgets and helper props, so it has
 * to run before Reset, which places him, starts the state machine and brings the camera round.
 * Each frame Update runs the current state through Character::Update, then goes on to contacts,
 * movement, water, death checks and the action icon, and several of those steps can change the
 * state again. SetAnim ties the body clip to the gadget in his hand, and its result decides
 * whether Draw shows that gadget. Deinit releases what LoadDone and Init made.
 */
#include "game/hero/dorvin.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/render/model.h"
#include "engine/collision/colmanager.h"
#include "engine/render/material.h"
#include "engine/render/omnilight.h"
#include "engine/collision/collision.h"
#include "engine/core/math/random.h"
#include "engine/fx/grass.h"
#include "engine/input/nyxinput.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/cameramessages.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/trelliplayer.h"
#include "game/cutscene/voiceover.h"
#include "game/effects/gameparticles.h"
#include "game/effects/ripple.h"
#include "game/physics/gametools.h"
#include "game/physics/watervolume.h"
#include "game/camera/gamecamera.h"
#include "game/effects/screeneffect.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/shadownodes.h"
#include "game/hero/herominigameface.h"
#include "game/hero/rusko.h"

namespace {

// The hero's movement tuning, where it differs from a character's.
const float kHeroRadius = 40.0f;
const float kHeroCentreHeight = 50.0f;
const float kHeroGravity = -2200.0f;
const u32 kHeroCollisionFlags = 0x44D;
const u32 kHeroMotionFlags = 1;
const int kHeroPhysicsMode = 1;
const float kHeroDrag = 9.0f;
// Used for both the slide and the unstick iterations of his movement.
const int kHeroCollisionPasses = 7;
// Type flags: drawn below water, and sorted in the global list.
const u32 kTypeBelowWater = 0x200;
const u32 kTypeSortableGlobal = 0x800;

} // namespace

// The null entry ends the list that DorvinDescriptor::LoadDone hands to the animation script.
const char* const pDorvinAnimEvents[] = {"FootStep", "JumpStart",       "JumpLand",
                                         "SlowTurn", "DorvinKnockDown", nullptr};

// The row order is the clip's index in anm, and code picks clips by number: &anm[0] is the idle
// for minigames, and the face clips start at row 53. A row put in the middle would shift every
// later index. Some names occur more than once because each row is a slot of its own with its own
// flags.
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

// One table for the whole program and not a member: LoadDone fills it from the hero's animation
// script and Deinit zeroes it, so it serves one hero at a time.
QW_Anim anm[kDorvinAnimCount];

// ---- the type ----

void DorvinDescriptor::Init() {
    // The base goes first so that the hero's values below replace whatever it sets for an ordinary
    // character.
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

bool Dorvin_ButtonNewlyPressed(const NyxInput* in, int button) {
    // A press counts in the one frame where the button goes from zero to non-zero; a button held
    // since the frame before gives false, and so does a null input.
    return in && in->current[button] != 0.0f && in->previous[button] == 0.0f;
}

// Above one second left, bit 1 of the counter gives two frames shown and two hidden: counters 0
// and 1 show him, 2 and 3 hide him. In the last second bit 0 takes over and he flickers every
// other frame, which tells the player that the protection is running out.
bool Dorvin_BlinkVisible(float invulnerableTime, int blinkCounter) {
    if (!(invulnerableTime > 0.0f)) return true;
    if (invulnerableTime > 1.0f) return (blinkCounter & 2) == 0;
    return (blinkCounter & 1) == 0;
}

// ---- the hero ----

namespace {

// The hero's light.
const float kLightRange = 600.0f;
const float kLightLevel = 0.3f;
// The hero's collision sphere for others' queries.
const float kSphereRadius = 25.0f;
const float kSphereHeight = 60.0f;
// The camera fade: the point above the feet and the distance (squared) it fades within.
const float kCameraTestHeight = 100.0f;
// The square of 100 units, compared with a squared length so that no root is needed.
const float kCameraFadeDistanceSquared = 10000.0f;
// The camera's look-at point above the hero.
const float kCameraTargetHeight = 40.0f;
// The draw flags of the fade and the alpha.
const u32 kDrawBlended = 0x4000;
const u32 kDrawAlpha = 0x80;
// The blend bit 0x4000 together with bit 4: the flags Draw puts back to the type's own values once
// he is fully opaque.
const u32 kDrawResetFlags = 0x4004;

// The hero's drop-shadow list, built over his model when he loads.
DropShadowNodeList shadowNodeList;

int CurrentLevel() {
    return gb.gameStateData.GetCurrentLevel();
}

// A node's index on the model's animation, with one warning when it is missing.
int FindNode(Model* model, const char* name) {
    // The result is -1 without a model or an animation as well as for a missing node, so code that
    // uses a node index tests it for >= 0 first.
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
    grab.lastLadderOwner = nullptr;
    shield.model = Model::Create("prop_RuskoShield", nullptr);
    // Zero alpha keeps the shield model invisible from the start.
    if (shield.model) shield.model->colour.w = 0.0f;
    jump.airTrickDone = jump.bouncing = 0;
    grab.lastGrabbedLine = nullptr;
    ride.rideProp = nullptr;
    ride.iceBlock = nullptr;
    jump.groundGraceFrames = 0;
    onSlipperySurface = 0;
    slipLockFrames = 0;
    restartCameraPos = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    bubble.model = Model::Create("prop_bubblegumball", nullptr);
    bubble.material = Material::Create("prop_bubblegumball");
    if (bubble.material) bubble.material->flags |= kDrawBlended;
    bubble.time = 0.0f;
    bubble.pop = bubble.growing = 0;
    faceAnimTimer = 5.0f;
    gb.playerControlEnabled = true;
    actionIconTrigger = 0;
    actionIconTime = 0.0f;
    gadget.weaponHidden = faceAnimsBlocked = 0;
    savedCameraA = savedCameraB = nullptr;
    zorVanCling = nullptr;
    ruskoControlTime = 8.0f;
    // A hero made with no health left would be sent to the die state by the health check in
    // Update, so he starts with 3.
    if (gb.gameStateData.GetDorvinCurrentHealth() == 0) gb.gameStateData.SetDorvinCurrentHealth(3);
    grab.stickReleased = 1;
    grab.grabInfo = NyxLineTraverser{};
    grab.grabStickCentred = 0;
    grab.shimmyDirSign = 1.0f;
    grab.moveHeight = 0.0f;
    grab.throwPitch = 0.0f;
    grab.pushPullProp = nullptr;
    swingSound.Init(0.5f);
    bubbleRollSound.Init(1.0f);
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    nextTraceTime = 0.0f;
    tracedState = -1;
}

bool Dorvin::LoadLine(OrnIniLine* line) {
    // The base gets each line first; the camera position is tried just for lines it doesn't take.
    if (Character::LoadLine(line)) return true;
    return Tools_LoadCameraPosStrict(line, "Dorvin", &restartCameraPos);
}

void Dorvin::LoadDone() {
    Character::LoadDone();
    gb.hero = this;
    // Set before the model test, so with a special model or none at all the indices stay -1 and
    // the code that needs a node is skipped.
    weaponNode = handNode = headNode = rootNode = worldNode = hairNode = -1;
    bicepNode = headAnimsNode = -1;
    armAnimActive = 0;
    facePlaying = 0;
    if (!specialModel && model) {
        if (model->animation) model->animation->EnableCustomMatrices(true);
        // Clears the pointers of an earlier load before the slots are filled again.
        memset(anm, 0, sizeof(anm));
        for (int i = 0; i < kDorvinAnimCount; i++)
            InitAnim(&anm[i], kDorvinAnimNames[i].name, kDorvinAnimNames[i].variants,
                     kDorvinAnimNames[i].faceAnimsAllowed);
        shadowNodeList.Init(model, gDorvinShadowNodes);
        weaponNode = FindNode(model, "Z_DX1_weapon");
        handNode = FindNode(model, "Z_DX1_hand_r");
        headNode = FindNode(model, "Z_DX1_head");
        rootNode = FindNode(model, "Z_DX1_root");
        worldNode = FindNode(model, "Z_DX1_world");
        hairNode = FindNode(model, "Z_DX1_hair_base");
        // The arm and face scripts are built on the same animation script as the body but keep
        // their own playing state, so an arm or face clip can run while the body plays another.
        if (descriptor && descriptor->animScript) armAnimScript.Init(descriptor->animScript);
        bicepNode = FindNode(model, "Z_DX1_Bicep_R");
        if (descriptor && descriptor->animScript) faceAnimScript.Init(descriptor->animScript);
        headAnimsNode = FindNode(model, "Z_DX1_headanims");
        if (zorVanCling) zorVanCling->Init();
        refSpheres.Init(model, 70.0f, 70.0f);
    }
    // Scene-wide messages sent with a group mask reach the hero when it has bit 0.
    if (descriptor) descriptor->classMask = kPropClassHero;
    NyxTrelliPlayer::RegisterDropShadow("DORVIN", gDorvinShadowNodes);
    NyxTrelliPlayer::RegisterDropShadow("QW", gDorvinShadowNodes);
    lifeRings = MakeIcon("fx_LifeRings", "spin");
    // The three rings start hidden.
    if (lifeRings && lifeRings->model)
        for (int i = 0; i < 3; i++)
            lifeRings->model->EnableSubObject(i, false);
    pushPullIcon = MakeIcon("prop_pushpull", "idle01");
    actionAvailable = 0;
    controllerIcon = MakeIcon("controller", "controller");
    arrowIcon = MakeIcon("prop_Arrow", "Point");
    arrowTarget = nullptr;
    tutorialTarget = nullptr;
    atomMaterials[0] = Material::Create("fx_Atom01");
    atomMaterials[1] = Material::Create("fx_Atom02");
    atomMaterials[2] = Material::Create("fx_Atom03");
    // In this level no gadget or duplicate is made, the weapon slots stay null, and Resolve,
    // Deinit and SetAnim test the flag before they touch gadgets.
    gadget.noGadgets = CurrentLevel() == kLevelW6b; // the level without gadgets
    if (!gadget.noGadgets) {
        for (int i = 0; i < kGameTools; i++)
            gadget.weapons[i] = Weapon_Create(i);
    } else {
        for (Weapon*& w : gadget.weapons)
            w = nullptr;
        gadget.weaponAnimSet = 0;
    }
    // The slots must be filled and the selection cleared to -1 before SetWeapon below makes its
    // first choice.
    gadget.currentWeapon = -1;
    gadget.weaponBeforeDisable = -1;
    gadget.weaponsDisabled = 0;
    SetWeapon(FindWeapon(1));
    pushPullSoundFader.Init(0.5f, 0.0f);
    shieldSoundFader.Init(0.5f, 0.5f);
    groupMask &= ~kCharacterMiniGameRestBit; // he plays the minigames
    inMineCart = 0;
    ride.cartHeadProbe = ride.cartBodyProbe = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    light = OmniLight_Create();
    if (light) {
        // The four range values describe one number and must change together: 600, its square
        // 360000, and the inverses 1/600 and 1/360000.
        light->range = kLightRange;
        light->rangeSquared = kLightRange * kLightRange;
        light->inverseRange = 1.0f / kLightRange;
        light->inverseRangeSquared = 1.0f / light->rangeSquared;
        light->colour = OrnVector4(kLightLevel, kLightLevel, kLightLevel, kLightLevel);
        // The light shines in these two levels alone; Update moves it with him in all of them.
        light->enabled = CurrentLevel() == kLevelW2a || CurrentLevel() == kLevelW2b;
    }
    ripple = MakeRipple();
    nextRippleTime = 0.0f;
    waterSplash = MakeIcon("prop_water_splash", nullptr);
    movement.SetRolling(OrnVector3(0.0f, 70.0f, 0.0f), OrnVector3(0.0f, 0.0f, 0.0f));
    movement.EnableRolling(false);
    bubble.state = Bubble::kNone;
    duplicate = gadget.noGadgets ? nullptr : MakeDuplicate();
    // "ICEBLOCK" has no class yet: a prop made by name would be a plain one, which is never
    // taken for it, so its effect is skipped.
    ride.iceBlock = nullptr;
    ride.mount = nullptr;
    collisionInfo = OrnCollisionInfo{0, false, this, nullptr};
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&movement.pos, kSphereRadius, kSphereHeight,
                                       OrnVector4(0.0f, 1.0f, 0.0f, 1.0f), ORN_COLLISION_DYNAMIC,
                                       &collisionInfo, 0);
}

// The duplicate as its own class row makes it, disabled until a duplicator fire; a type the
// level data lacks is made as a plain prop, which is disabled and not kept.
DorvinDuplicate* Dorvin::MakeDuplicate() {
    OrnProp* made = gb.sceneManager ? gb.sceneManager->CreateProp("DorvinDuplicate") : nullptr;
    if (!made) return nullptr;
    // Disabled before its class is checked, so that a plain prop that is turned down below doesn't
    // stay active in the scene either.
    made->Disable();
    const OrnPropCreationTable* row = made->descriptor ? made->descriptor->creationRow : nullptr;
    // Comparing the creation function proves the prop's real class, and the static_cast depends on
    // it: a plain prop treated as a DorvinDuplicate would be read past its end.
    if (row && row->createProp == OrnPropCreation_NewProp<DorvinDuplicate>)
        return static_cast<DorvinDuplicate*>(made);
    OSReport("Warning: Dorvin: \"DorvinDuplicate\" is not a duplicate of its class; the "
             "duplicator calls up none\n");
    return nullptr;
}

Ripple* Dorvin::MakeRipple() {
    OrnProp* made = GameParticles_CreateProp(gb.sceneManager, "Ripple");
    if (!made) return nullptr;
    Ripple* rings = GameParticles_AsBuilt<Ripple>(made);
    if (!rings) {
        OSReport("Warning: Dorvin: \"Ripple\" is not a ripple of its class; he wades without "
                 "rings\n");
        return nullptr;
    }
    // The rings take the hero's own matrix pointer, not a copy.
    rings->matrix = matrix;
    return rings;
}

void Dorvin::Resolve() {
    Character::Resolve();
    // Without gadgets there is nothing further to resolve.
    if (gadget.noGadgets) return;
    for (Weapon* w : gadget.weapons)
        if (w) w->Resolve();
}

void Dorvin::Reset() {
    Character::Reset();
    lookDir = lookTargetDir = OrnVector4(0.0f, 0.0f, 1.0f, 0.0f);
    actionAvailable = 0;
    // A "pos" override of (0, 0, 0) keeps the position from the level file.
    const bool placedBySwitch =
        gb.startPos.x != 0.0f || gb.startPos.y != 0.0f || gb.startPos.z != 0.0f;
    // His model stands there too from now on, so the camera's reset below looks at him there.
    const float yaw = placedBySwitch && gb.startYawGiven ? gb.startYaw : movement.startYaw;
    if (placedBySwitch) {
        // Position and matrix are both set, since the physics reads the one and drawing and the
        // camera read the other.
        movement.pos = gb.startPos;
        if (matrix) {
            if (gb.startYawGiven) matrix->SetRotationPYR(OrnVector3(0.0f, yaw, 0.0f));
            matrix->SetTranslation(movement.pos);
        }
    }
    // The current and the wanted yaw are set alike, so he doesn't start by turning towards an old
    // heading.
    movement.rot.y = movement.targetYaw = yaw;
    fsm.Init(dorvinStates, kDorvinIdle, this);
    ride.mount = nullptr;
    duplicateActive = 0;
    shield.active = 0;
    // Cleared before UpdateGameCamera below; with the companion still under control, that call
    // would pass the camera to the companion and send nothing about the hero.
    controllingRusko = ruskoControlStarted = ruskoButtonHeld = 0;
    shield.radius = 90.0f;
    shield.alphaTarget = shield.flashTime = shield.spin = 0.0f;
    shield.phase = 0.0f;
    if (zorVanCling) zorVanCling->Reset();
    platform = nullptr;
    paralysisTime = 0.0f;
    // The camera must receive the hero's new placement first, as ResetCamera works from what it
    // has been told.
    UpdateGameCamera();
    if (gb.camera) gb.camera->ResetCamera();
    // His restart point is the level's start, where its "CameraPos" point belongs, also when
    // the switch placed him elsewhere.
    const OrnVector3 at = placedBySwitch ? movement.startPos : GetPosition();
    restartPos = OrnVector4(at.x, at.y, at.z, 0.0f);
    if (matrix) {
        const OrnVector3 z = matrix->GetZAxis();
        // The restart direction is the reverse of his Z axis: an axis of (0, 0, 1) is stored as
        // (0, 0, -1).
        restartDir = OrnVector4(-z.x, -z.y, -z.z, 0.0f);
    }
    pushPullSoundFader.StopVoice();
    shieldSoundFader.StopVoice();
    // Without a "CameraPos" block the camera starts where a restart would put it, not at the
    // world's origin; restartCameraPos stays (0, 0, 0), so later restarts turn with the hero.
    // Placed by the switch, he starts with the camera where its reset put it, straight behind
    // him, brought in front of a wall at his back.
    if (gb.camera && placedBySwitch)
        gb.camera->Restart(
            gb.camera->InFrontOfWalls(gb.camera->GetTargetPos(), gb.camera->GetSourcePos()));
    else if (gb.camera)
        gb.camera->Restart(RestartCameraPoint());
    savedCameraA = savedCameraB = nullptr;
    ruskoControlTime = 8.0f;
}

void Dorvin::Deinit() {
    Character::Deinit();
    // Here and below, pointers are set to null after the release, so that a later test or a second
    // Deinit finds nothing to free.
    if (light) OmniLight_Destroy(light);
    light = nullptr;
    if (bubble.model) bubble.model->Destroy();
    if (bubble.material) bubble.material->Destroy();
    bubble.model = nullptr;
    bubble.material = nullptr;
    if (shield.model) shield.model->Destroy();
    shield.model = nullptr;
    if (!gadget.noGadgets) {
        for (Weapon*& w : gadget.weapons) {
            if (!w) continue;
            // The weapon shuts itself down before its memory is given back, and then its slot is
            // cleared.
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
    refSpheres.Deinit();
    pushPullSoundFader.StopVoice();
    shieldSoundFader.StopVoice();
    DestroyIcon(waterSplash);
    // The clips were his model's: a hero made later must not play them.
    memset(anm, 0, sizeof(anm));
    // A newer hero may already have registered himself; his pointer has to stay.
    if (gb.hero == this) gb.hero = nullptr;
}

void Dorvin::Draw() {
    if (specialModel || GetState() == kDorvinDriving) return;
    // The shadow is queued before the blink test, so it stays steady while he flickers.
    if (gb.dropShadow && model)
        gb.dropShadow->AddList(model, &shadowNodeList, 1.0f, 1.0f, 0.0f, nullptr,
                               ORN_COLLISION_ALL);
    if (Dorvin_BlinkVisible(invulnerableTime, blinkCounter) && !ride.mount && model) {
        // The two factors multiply: alpha 0.5 with a camera fade of 0.5 draws him at 0.25.
        model->colour.w = alpha * fade;
        const u32 own = descriptor ? descriptor->flags : 0;
        // The camera fade is tested first and asks for blending whatever the alpha is. When he is
        // fully opaque without a shield, the bits in kDrawResetFlags return to the type's own: a
        // 0x4000 left by a fade is dropped unless the type has it. Otherwise the alpha flag is
        // used.
        if (fade != 1.0f)
            flags |= own | kDrawBlended;
        else if (alpha == 1.0f && !shield.active)
            flags = (flags & ~kDrawResetFlags) | (own & kDrawResetFlags);
        else
            flags |= own | kDrawAlpha;
        model->Draw(nullptr);
        // -1 stands for no gadget, and any index outside the five slots is treated the same way,
        // so the array isn't read out of range.
        Weapon* inHand = gadget.currentWeapon >= 0 && gadget.currentWeapon < 5
                             ? gadget.weapons[gadget.currentWeapon]
                             : nullptr;
        if (inHand && weaponNode >= 0) {
            // The gadget takes his fade (its idle sparkles read it too).
            if (inHand->model) inHand->model->colour.w = model->colour.w;
            // Placed even when the gadget is hidden, so it already sits in his hand when it is
            // shown again.
            inHand->SetLocalToWorldMatrixFromNode(model, weaponNode);
            if (!gadget.weaponHidden) inHand->Draw();
        }
    }
    // Drawn outside the blink test, so the bubble stays visible while he flickers inside it.
    if (bubble.state != Bubble::kNone && bubble.model) bubble.model->Draw(nullptr);
    // The splash is drawn while its clip runs: the low two state bits are zero until it ends, the
    // same test UpdateFaceAnims uses for the face.
    if (waterSplash && waterSplash->model && waterSplash->current.anim &&
        (waterSplash->current.state & 3u) == 0)
        waterSplash->model->Draw(nullptr);
}

void Dorvin::CheckForCameraCollision() {
    // The result is either 1 or 0, and it is just the target; without a camera he stays opaque.
    // Hiding him within 100 units of the test point keeps the camera from looking through the
    // inside of his model.
    fadeTarget = 1.0f;
    if (!gb.camera) return;
    const OrnVector3 d =
        GetPosition() + OrnVector3(0.0f, kCameraTestHeight, 0.0f) - gb.camera->GetSourcePos();
    if (d.MagnitudeSquared() <= kCameraFadeDistanceSquared) fadeTarget = 0.0f;
}

void Dorvin::UpdateGameCamera() {
    if (!gb.camera) return;
    // While the player steers the companion, the companion feeds the camera.
    if (controllingRusko) {
        if (gb.companion) gb.companion->UpdateGameCamera();
        return;
    }
    HeroDataMessage data;
    const bool inBubble = IsInBubble() && bubble.model;
    // The first match wins: an active duplicate, then the bubble, then the hero himself. The
    // bubble has a placement of its own, and the camera follows that while he is inside.
    if (duplicateActive && duplicate && duplicate->matrix)
        data.heroMatrix = *duplicate->matrix;
    else if (inBubble)
        data.heroMatrix = bubble.model->placement;
    else if (matrix)
        data.heroMatrix = *matrix;
    const OrnVector3 at = data.heroMatrix.GetTranslation();
    data.targetPos = at + OrnVector3(0.0f, kCameraTargetHeight, 0.0f);
    if (inBubble) data.targetOffset = OrnVector3(0.0f, -50.0f, 0.0f);
    data.bInAir = false;
    data.unusedScale = kCameraTargetHeight;
    data.unusedWord = 0;
    gb.camera->Message(&data);
}

NyxInput* Dorvin::GetInput() {
    // While the companion or the duplicate is steered, or he is dying, he gets the null input
    // whatever playerControlEnabled says, so the same stick doesn't move him too.
    if (controllingRusko || duplicateActive || IsInDieState()) return gb.nullInput;
    return gb.playerControlEnabled ? gb.input : gb.nullInput;
}

void Dorvin::InitAnim(QW_Anim* anim, const char* name, bool variants, bool faceAnimsAllowed) {
    *anim = QW_Anim{};
    // Slot 0 is the plain clip, slot 1 the gun variant and slot 2 the sword variant: "run" looks
    // up "run", "gunrun" and "swordrun". Without variants, slots 1 and 2 stay null, and SetAnim
    // takes that as a sign to put the gadget away.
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
    // A set outside 0 to 2 falls back to the plain clips.
    const int set =
        (gadget.weaponAnimSet >= 0 && gadget.weaponAnimSet < 3) ? gadget.weaponAnimSet : 0;
    if (anim->anims[set]) {
        Weapon* inHand = gadget.currentWeapon >= 0 && gadget.currentWeapon < 5
                             ? gadget.weapons[gadget.currentWeapon]
                             : nullptr;
        // The gadget is about to reappear. It is moved to his hand and reset first, so it doesn't
        // show for a frame at the place where it was hidden.
        if (!gadget.noGadgets && gadget.weaponHidden && inHand) {
            if (model && weaponNode >= 0) inHand->SetLocalToWorldMatrixFromNode(model, weaponNode);
            inHand->ResetWeaponAfterDeath();
        }
        animScript.SetAnim(anim->anims[set], speed, blendTime, flags);
        gadget.weaponHidden = 0;
    } else {
        // No clip exists for the gadget's set, so the plain one plays and the gadget is hidden.
        // With the gun set, "push" has no variant: slot 1 is null, slot 0 plays and weaponHidden
        // becomes 1.
        if (anim->anims[0]) animScript.SetAnim(anim->anims[0], speed, blendTime, flags);
        gadget.weaponHidden = 1;
    }
    faceAnimsBlocked = !anim->faceAnimsAllowed;
}

bool Dorvin::IsInDieState() const {
    // The -1 ends the list of states.
    if (fsm.IsState(kDorvinDie, kDorvinDieWait, -1)) return true;
    // On a mount, the mount's death counts as his own.
    return ride.mount && ride.mount->IsInDieState();
}

bool Dorvin::IsDead() const {
    // Running out of health or lives counts at once, before Update has moved him to the die state.
    if (gb.gameStateData.GetDorvinCurrentHealth() == 0 ||
        gb.gameStateData.GetDorvinCurrentLives() == 0)
        return true;
    return IsInDieState();
}

bool Dorvin::IsGameOver() const {
    // Game over waits for the screen mask to be closed or opening again, so it isn't reported
    // while the death can still be seen.
    const int mask = ScreenEffect::screenMask.GetState();
    return gb.gameStateData.GetDorvinCurrentLives() == 0 && IsDead() &&
           (mask == ScreenMask::kClosed || mask == ScreenMask::kOpening);
}

// ---- the frame update ----

namespace {

// The sound range while the camera's maze view is on.
const float kMazeSoundRange = 4000.0f;
const float kLightHeight = 200.0f;
const float kGrassPushRadius = 100.0f;
// Contact damage: the range of the tests.
const float kContactRange = 300.0f;
const float kProjectileTestHeight = 60.0f;
const float kProjectilePush = 2000.0f;
// Water: ripples, the splash of a fall and drowning.
const float kRippleLife = 2.0f;
const float kSplashFallSpeed = -200.0f;
const float kFootWaterDepth = 15.0f;
const float kDrownDepth = 70.0f;
const u32 kGroundContactBit = 1;
// Sounds.
const int kSoundSplash = 8;
const int kSoundActionIcon = 9;
const int kSoundHazardDeath = 14;
const int kSoundShield = 55;
const int kSoundPushedHit = 74;
// The action icon: how fast it dims, and below which brightness showing it again chimes.
const float kActionIconFade = 2.0f;
const float kActionIconChime = 0.5f;
// Minigame types with rules of their own at the start.
const int kMiniGameBoulder = 3;
const int kMiniGameQuiet10 = 10;
const int kMiniGameQuiet11 = 11;
const int kMiniGameStartButton = 4;

bool StateStopsAfterTimers(int state) {
    return state == kDorvinWrestle || state == kDorvinCheatFlight ||
           state == kDorvinVenusTrapGrab || state == kDorvinVenusTrapThrow;
}

} // namespace

void Dorvin::Update() {
    const float dt = gUpdateTimeDelta;
    // 1. The maze view hears the hero from further away.
    if (CharacterDescriptor* d = Descriptor())
        d->SetSoundRangeOverride(gb.camera && gb.camera->IsMazeOverrideActive(), kMazeSoundRange);
    // 2. The stick counts as released once it is seen centred.
    if (!grab.stickReleased) {
        // Reads the input directly and not through GetInput, so a centred stick is also noticed
        // while the companion or the duplicate is steered.
        NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
        if (in && in->stickX == 0.0f && in->stickY == 0.0f) grab.stickReleased = 1;
    }
    // 3.
    movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    if (light) light->position = GetPosition() + OrnVector3(0.0f, kLightHeight, 0.0f);
    // Cleared before the state runs; whatever offers an action has to set it again each frame
    // before step 21 reads it.
    actionAvailable = 0;
    // 4. The state, the body animation, the camera fade.
    Character::Update();
    // Holds the state as Character::Update left it. Later steps call GetState again because the
    // state can change in between.
    const int state = GetState();
    // 5.
    if (state != kDorvinParalyzed) UpdateFaceAnims();
    // 6.
    if (invulnerableTime > 0.0f) {
        // Clamped at zero, so the time stays a plain count of seconds left.
        invulnerableTime -= dt;
        if (invulnerableTime < 0.0f) invulnerableTime = 0.0f;
    }
    blinkCounter++;
    // 7.
    if (arrowTarget) AnimateIcon(arrowIcon);
    if (ClingingZorVans() > 0) AnimateIcon(controllerIcon);
    // 8.
    UpdateGameCamera();
    // 9.
    if (actionIconTime > 0.0f) {
        actionIconTime -= kActionIconFade * dt;
        if (actionIconTime < 0.0f) actionIconTime = 0.0f;
        AnimateIcon(lifeRings);
    }
    // 10. Held, thrown, wrestling or flying: nothing more but the trace.
    if (StateStopsAfterTimers(GetState())) {
        // The return skips movement, contacts, water and the death checks, so in these states he
        // can't drown or be sent to the die state from here.
        if (trace) Trace(gb.levelTime);
        return;
    }
    // 11.
    const OrnVector3 at = GetPosition();
    OrnGrass_SetPushAwaySphere(OrnVector4(at.x, at.y, at.z, kGrassPushRadius), 0);
    // 12.
    if (!ride.mount) {
        CollideWithEnemies();
        CollideWithProjectiles();
    }
    // 13. Starting the minigame met here.
    MiniGameFace* game = MiniGame_Face();
    // A minigame met for the first time starts without the button. Otherwise a fresh press is
    // needed, and GetInput gives none while he is dying or steering something else. The remaining
    // tests keep it from starting over a bubble, a scene, a voice line or a fall.
    if (game && game->IsActive() && game->GetStatus() == kMiniGameStatusReady &&
        bubble.state == Bubble::kNone &&
        (Dorvin_ButtonNewlyPressed(GetInput(), kMiniGameStartButton) ||
         game->IsFirstTimeEncountered()) &&
        !Cutscene::IsActive(-1) && !VoiceOver::IsActive() && !controllingRusko &&
        !duplicateActive && !IsInDieState() && GetState() != kDorvinFalling) {
        if (OrnProp* prop = game->CurrentProp()) {
            OrnMessage start{kMsgMiniGameStart};
            prop->Message(&start);
        }
        const int type = game->GetType();
        if (type == kMiniGameBoulder) {
            SetAnim(&anm[0], 1.0f, 0.25f, 0);
            WeaponEnable(false);
            // The idle clip is set before the state here, so a clip chosen on entering the state
            // replaces it; in the branch below the order is reversed and the idle clip has the
            // last word. Types 10 and 11 get the start message and leave his state, clip and
            // gadget alone.
            SetState(kDorvinMiniGame3BBoulder);
        } else if (type != kMiniGameQuiet10 && type != kMiniGameQuiet11) {
            SetState(kDorvinMiniGameIdle);
            SetAnim(&anm[0], 1.0f, 0.25f, 0);
            WeaponEnable(false);
        }
    }
    // 14.
    MovementUpdate();
    BubblePopUpdate();
    // 15.
    if (!ride.mount && GetState() != kDorvinParalyzed) {
        // The companion's bird chase holds the gadgets.
        if (!(gb.companion && gb.companion->birdChaseActive)) UpdateWeapons();
        LookAtTargets();
    }
    // 16.
    DoRuskoAbilities();
    UpdateZorvans();
    UpdatePlatforms();
    // 17. Water.
    float surfaceY = 0.0f;
    // surfaceY is meaningful only when this is true; it is 0 otherwise.
    const bool inWater = IsInWater(surfaceY);
    const OrnVector3 pos = GetPosition();
    // The timer spaces the rings 0.1 to 0.5 apart in level time. The splash and the foot spray sit
    // inside the same test, so they come at that pace too.
    if (inWater && gb.levelTime > nextRippleTime &&
        (movement.speed > 0.1f || GetState() == kDorvinShimmy)) {
        nextRippleTime = gb.levelTime + OrnRand_Float(0.1f, 0.5f);
        const float dx = OrnRand_Float(-10.0f, 10.0f);
        const float dz = OrnRand_Float(-10.0f, 10.0f);
        const OrnVector3 ripplePoint(pos.x + dx, surfaceY, pos.z + dz);
        const float size = OrnRand_Float(5.0f, 7.0f);
        if (ripple) ripple->EmitRipple(ripplePoint, size, kRippleLife);
        if (GetState() != kDorvinShimmy) {
            // Takes a fall faster than 200 downwards, and a splash still playing isn't started
            // again.
            if (movement.vel.y < kSplashFallSpeed && waterSplash &&
                !(waterSplash->current.anim && (waterSplash->current.state & 3u) == 0)) {
                if (OrnAnim* splash = waterSplash->GetAnim("splash"))
                    waterSplash->SetAnim(splash, 2.0f, 0.0f, 0);
                if (waterSplash->model) {
                    Matrix m;
                    m.SetIdentity();
                    m.SetRotationToScale(0.25f);
                    m.SetTranslation(ripplePoint);
                    waterSplash->model->placement = m;
                    waterSplash->model->SetLocalToWorldDirty();
                }
                OrnVector3 here = pos;
                NyxSound_Play3d(kSoundSplash, &here, 0, -1, 0.0f, 0.0f);
            }
            // For shallow water, less than 15 above his position. The count grows with speed and
            // is cut to a whole number: 400 gives 8 drops, 200 gives 4, and below 50 none.
            if (gb.footWaterParticleSystem && surfaceY - pos.y < kFootWaterDepth)
                gb.footWaterParticleSystem->EmitStep(int(8.0f * movement.speed / 400.0f), 1.0f,
                                                     ripplePoint, movement.vel);
        }
    }
    // 18.
    if (waterSplash && waterSplash->current.anim) AnimateIcon(waterSplash);
    // 19. A mount whose rider has no health left explodes.
    if (gb.gameStateData.GetDorvinCurrentHealth() == 0 && ride.mount) {
        const int level = CurrentLevel();
        // The levels whose mounts explode when the hero's health runs out.
        if (level == kLevelW6b || level == kLevelW5b || level == kLevelW6c) ride.mount->Explode();
    }
    // 20. Death checks.
    CheckFellOutOfLevel();
    // The test reads gb.invincible and not IsInvincible, so the blinking time after a hit doesn't
    // save him from water or lava.
    if (!ride.mount && !inMineCart && !gb.invincible && !IsInDieState() &&
        GetState() != kDorvinVenusTrapGrab && GetState() != kDorvinMiniGame3BBoulder) {
        // With the surface at 100, a position at 25 is 75 deep and drowns him; at 40 he is 60 deep
        // and wades on.
        const bool drowned = inWater && surfaceY - pos.y > kDrownDepth;
        // The surface flags count only with ground contact, so passing above lava does no harm.
        const bool deadlyFloor = (movement.contactFlags & kGroundContactBit) &&
                                 (movement.groundResult.flags & (kSurfacePassWater | kSurfaceLava));
        if (drowned || deadlyFloor) {
            if (bubble.state != Bubble::kNone) {
                // The bubble bursts, and the turn it gave him is removed from the movement and the
                // matrix, so that he dies upright.
                bubble.pop = 1;
                movement.rot = OrnVector3(0.0f, 0.0f, 0.0f);
                if (matrix) {
                    matrix->SetRotationToNone();
                    matrix->SetTranslation(pos);
                }
            }
            // The cause is recorded before the state changes, so that it is there when the die
            // state begins. Water and lava are tested before health, so with no health left in
            // deep water it is still a hazard death.
            hazardDeath = 1;
            fallDeath = 0;
            OrnVector3 here = pos;
            NyxSound_Play3d(kSoundHazardDeath, &here, 0, -1, 0.0f, 0.0f);
            SetState(kDorvinDie);
        } else if (gb.gameStateData.GetDorvinCurrentHealth() == 0 && !inMineCart) {
            hazardDeath = fallDeath = 0;
            SetState(kDorvinDie);
        }
    }
    // 21. The action icon.
    bool triggered = actionIconTrigger || GetState() == kDorvinPushPull;
    // A direct request or pushing and pulling shows the icon without the tests below; an offered
    // action or a minigame has to pass them.
    if (!triggered) {
        const bool gameAllows = game && game->IsActionEnabled() &&
                                !game->IsFirstTimeEncountered() && !Cutscene::IsActive(-1) &&
                                !VoiceOver::IsActive();
        triggered = (actionAvailable || gameAllows) && !controllingRusko && !duplicateActive &&
                    !IsInDieState() && GetState() != kDorvinFalling;
    }
    if (triggered) {
        actionIconTrigger = 0;
        // The brightness falls by 2 a second from 1, so it drops below 0.5 after a quarter of a
        // second. An icon renewed every frame chimes once, and one that returns after a longer gap
        // chimes again.
        if (actionIconTime < kActionIconChime) NyxSound_Play(kSoundActionIcon, 0, -1);
        actionIconTime = 1.0f;
    }
    // 22.
    const OrnVector3 now = GetPosition();
    // Stored after all movement, so in the next frame it is where he ended this one.
    previousPos = OrnVector4(now.x, now.y, now.z, 0.0f);
    if (jump.groundGraceFrames != 0) jump.groundGraceFrames--;
    // 23.
    shieldSoundFader.Update(kSoundShield, false, shield.active != 0, this, nullptr, 0, -1);
    if (trace) Trace(gb.levelTime);
}

void Dorvin::UpdateFaceAnims() {
    if (specialModel) return;
    if (facePlaying) {
        // A face clip that has begun runs to its end even if the body clip now blocks faces. The
        // frame that finds it finished just clears the flag, and the countdown goes on in the
        // next.
        if ((faceAnimScript.current.state & 3u) == 0) {
            if (model && model->animation && headAnimsNode >= 0)
                faceAnimScript.Animate(model->animation, headAnimsNode);
        } else {
            facePlaying = 0;
        }
        return;
    }
    if (faceAnimsBlocked) return;
    // Counts only while no face plays and none is blocked. Init sets the first wait to 5 seconds;
    // later ones are 1 to 3.
    faceAnimTimer -= gUpdateTimeDelta;
    if (faceAnimTimer < 0.0f) {
        faceAnimTimer = OrnRand_Float(1.0f, 3.0f);
        SetFaceAnim(&anm[OrnRand_Int(53, 58)], 1.0f, 0.0f, 4);
        facePlaying = 1;
    }
}

bool Dorvin::IsInWater(float& surfaceY) {
    surfaceY = 0.0f;
    return WaterVolume::IsWithin(GetPosition(), &surfaceY, nullptr);
}

void Dorvin::CollideWithEnemies() {
    if (!gb.sceneManager) return;
    OrnVector3 at = GetPosition();
    u32 word = 0;
    Message_CharacterCollision m;
    m.id = kMsgCharacterCollision;
    m.point = &at;
    m.radius = movement.radius;
    m.sender = this;
    m.result = &word;
    gb.sceneManager->SendMessage(&m, kPropClassEnemy, false, &at, kContactRange);
    // A receiver can answer by writing to the word or by pointing result at data of its own, so
    // the value is read from wherever result now points; zero means no contact.
    if (m.result == &word ? word == 0 : *m.result == 0) return;
    // The shield takes the hit and flashes, and it is asked first, so it flashes even while he is
    // invincible.
    if (shield.active)
        shield.flashTime = Shield::kFlashTime;
    else if (!IsInvincible())
        DamageDorvin(true, false);
}

void Dorvin::CollideWithProjectiles() {
    if (!gb.sceneManager) return;
    const OrnVector3 pos = GetPosition();
    OrnVector3 at = pos + OrnVector3(0.0f, kProjectileTestHeight, 0.0f);
    u32 word = 0;
    Message_CharacterCollision m;
    m.id = kMsgCharacterCollision;
    m.point = &at;
    // A radius of 40 becomes 45, tested around a point 60 above his position, while the range of
    // 300 is measured from the position itself.
    m.radius = movement.radius + 5.0f;
    m.sender = nullptr;
    m.result = &word;
    OrnVector3 centre = pos;
    gb.sceneManager->SendMessage(&m, kPropClassProjectile, false, &centre, kContactRange);
    // Only a projectile's own hit record counts here.
    if (m.result == &word || !m.result || *m.result == 0) return;
    // A projectile that hits must point result at its own record, and the cast relies on that. An
    // answer written into the local word was turned away above, since no record lies behind it.
    const ProjectileHitRecord* hit = reinterpret_cast<const ProjectileHitRecord*>(m.result);
    if (shield.active) {
        shield.flashTime = Shield::kFlashTime;
        return;
    }
    if (IsInvincible()) return;
    if (!hit->push) {
        DamageDorvin(true, false);
        return;
    }
    // The shove applies only on a platform. The horizontal direction is scaled to a length of
    // 2000: (3, 0, 4) has length 5, so the factor is 400 and the velocity gains (1200, 0, 1600).
    // The length test avoids dividing by zero when no direction is given.
    if (platform) {
        OrnVector3 d(hit->pushX, 0.0f, hit->pushZ);
        const float len2 = d.MagnitudeSquared();
        if (len2 > 0.000001f) movement.vel += d * (kProjectilePush / std::sqrt(len2));
    }
    DamageDorvin(false, false);
    OrnVector3 here = pos;
    NyxSound_Play3d(kSoundPushedHit, &here, 0, -1, 0.0f, 0.0f);
}

bool Dorvin::IsAttackable() {
    if (IsDead() || IsInvincible()) return false;
    return GetState() != kDorvinVenusTrapGrab && GetState() != kDorvinVenusTrapThrow;
}

bool Dorvin::IsInvincible() {
    // A scene that isn't windowed protects him entirely; during a windowed one the other tests
    // decide.
    if (Cutscene::IsActive(-1) && !Cutscene::bWindowed) return true;
    return gb.invincible || invulnerable || invulnerableTime > 0.0f || IsInDieState();
}

void Dorvin::UpdatePlatforms() {
    // While he hangs, what lies under him isn't what carries him, so the platform he has is left
    // as it is.
    if (GetState() == kDorvinShimmy || GetState() == kDorvinShimmyPullUp) return;
    RidePlatform(PlatformUnder(GetPosition(), 50.0f, 50.0f));
}

bool Dorvin::IsInCollision() {
    return movement.IsInCollision(nullptr);
}

void Dorvin::SetLVEAnim(QW_Anim* loop, QW_Anim* entry, float speed) {
    if (specialModel || !loop || !entry) return;
    // Plays the plain clips whatever gadget is held, so the gadget is hidden until SetAnim finds a
    // clip for its set.
    animScript.SetLVEAnim(loop->anims[0], entry->anims[0], speed);
    gadget.weaponHidden = 1;
}

void Dorvin::SetArmAnim(QW_Anim* anim, float speed, float blendTime, int flags) {
    if (specialModel || !anim) return;
    // Uses the plain slot and leaves weaponHidden alone: arm clips run beside the body clip, which
    // decides whether the gadget shows.
    armAnimScript.SetAnim(anim->anims[0], speed, blendTime, flags);
}

void Dorvin::SetFaceAnim(QW_Anim* anim, float speed, float blendTime, int flags) {
    if (specialModel || !anim) return;
    faceAnimScript.SetAnim(anim->anims[0], speed, blendTime, flags);
}
