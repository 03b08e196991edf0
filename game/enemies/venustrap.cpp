// The venus trap: its type, its frame (facing, size, tint and pulse), its states, its spit and
// its hits and messages.
#include "game/enemies/venustrap.h"

#include <cfloat>
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/sparkparticles.h"
#include "game/enemies/enemy.h"
#include "game/enemies/venustrapspit.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"
#include "game/props/progress/smashbonus.h"

namespace {

// The names go to InitEvents in LoadDone; EventFired later asks for them by number, so their order
// has to agree with the kVenusEvent values.
const char* const kVenusEvents[] = {"Throw", "Upright", "Spit", nullptr};
// Row 0 holds the clips of the small trap and row 1 those of the grown one; Clip picks the row by
// size. Within a row the place is the kVenusClip index, so both rows must keep the same order.
const char* const kClipNames[2][kVenusClipCount] = {
    {"Idle01", "alert", "attackidle01", "Rangedget01", "rangedshow01", "rangedthrow01", "Gum01"},
    {"BigIdle01", "BigAlert01", "BigAttackIdle01", "BigRangedGet01", "BigRangedShow01",
     "BigRangedThrow01", "BigGum01"},
};
const char* const kJawNode = "z_Tre_Venus_Jaw";
const char* const kTongueNode = "z_Tre_Venus_tounge_04";
const char* const kDripsPoint = "r_Drips";
const float kTiny = 0.000001f;
const float kSphereScale = 200.0f;
const float kBumpRadius = 70.0f;
// It is compared with a squared distance, so it is itself a square: 150 * 150 = 22500.
const float kJawReachSq = 22500.0f; // 150
const float kCarryDistance = 150.0f;
const float kGrabRise = 40.0f;
const float kThrowSpeed = 2000.0f;
const float kThrowLift = 700.0f;
const float kBlastCooldown = 3.0f;
const float kGumSeconds = 4.0f;
const float kHitTint = 0.2f;
// The hero's state while he rolls in a gum bubble.
const int kHeroBubbleRollState = 22;
const OrnVector4 kSphereColour(0.0f, 1.0f, 0.0f, 1.0f);

typedef void (VenusTrap::*Fn)();
} // namespace

// Indexed by size like the type's spit managers: a small trap spits at 700, a grown one at 1000.
const float kVenusSpitSpeed[2] = {700.0f, 1000.0f};

GumEffectInit venusGumInit[] = {
    {{"Tre_Venus_lip_Low01", "Tre_Venus_lip_Low01", "Tre_Venus_lip_Upper01",
      "Tre_Venus_lip_Upper01"},
     {OrnVector3(-30, 0, 0), OrnVector3(30, 0, 0), OrnVector3(30, 0, 0), OrnVector3(-30, 0, 0)}},
    {{"Tre_Venus_Spine_07", "Tre_Venus_Spine_04", "Tre_Venus_tounge_04", "Tre_Venus_Spine01"}, {}},
    {{"Tre_Venus_Spine_07", "Tre_Venus_Spine_10", "Tre_Venus_Spine01", "Tre_Venus_Spine01"}, {}},
    {{"Tre_Venus_leaf_03", "Tre_Venus_Spine_05", "Tre_Venus_Spine01", "Tre_Venus_Spine01"},
     {OrnVector3(0, 0, 10), OrnVector3(0, 0, 10), OrnVector3(0, 0, 10), OrnVector3(0, 0, 10)}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

// A state's number is its row here, so the rows must stay in the order of the kVenus state values.
// The two hide states that rise and shrink share one init and differ in their update. The gummed
// state alone has something to undo on the way out.
const ImmediateFSM<VenusTrap>::State VenusTrap::vtStates[kVenusStateCount] = {
    {&VenusTrap::IdleInit, nullptr, &VenusTrap::IdleUpdate, nullptr},
    {&VenusTrap::HideInit, nullptr, &VenusTrap::HideUpdate, nullptr},
    {&VenusTrap::HideAlertInit, nullptr, &VenusTrap::HideAlertUpdate, nullptr},
    {&VenusTrap::HideAlertInit, nullptr, &VenusTrap::HideShrinkUpdate, nullptr},
    {&VenusTrap::AlertInit, nullptr, &VenusTrap::AlertUpdate, nullptr},
    {&VenusTrap::AttackInit, nullptr, &VenusTrap::AttackUpdate, nullptr},
    {&VenusTrap::DieInit, nullptr, &VenusTrap::DieUpdate, nullptr},
    {&VenusTrap::GrowInit, nullptr, &VenusTrap::GrowUpdate, nullptr},
    {&VenusTrap::GrabInit, nullptr, &VenusTrap::GrabUpdate, nullptr},
    {&VenusTrap::ThrowInit, nullptr, &VenusTrap::ThrowUpdate, nullptr},
    {&VenusTrap::GummedInit, &VenusTrap::GummedDeinit, &VenusTrap::GummedUpdate, nullptr},
};

// ---- the type ----

void VenusTrapDescriptor::Init() {
    ShatterableDescriptor::Init();
    // Area messages of either bit reach it; the enemy bit gives it auto-aim priority.
    classMask = kPropClassEnemyTarget;
    for (auto& set : anims)
        for (OrnAnim*& a : set)
            a = nullptr;
    growAnim = deathAnim = gobbleAnim = nullptr;
    turnRate = 9.0f;
    // This and the next two are squares, to be compared with distSq without a root: about 2121
    // units to notice the hero, 1000 to attack and 300 to grab.
    alertDistSq = 4500000.0f;
    attackDistSq = 1000000.0f;
    grabDistSq = 90000.0f;
    // With 8 points and a threshold of 2, a small trap takes six points of damage before it grows.
    hitPoints = 8;
    growThreshold = 2;
    // -1 means that the node is not found yet; JawMatrix and Fire refuse to work with a negative
    // index.
    jawNode = tongueNode = -1;
    hide = false;
    refSpheres = RefSphereManager{};
    spheresLive = false;
    spit[0] = spit[1] = nullptr;
    los.Init();
    // The sight test takes a plain distance, so the root is needed: 1000 for the default attack
    // range.
    los.maxRange = std::sqrt(attackDistSq);
    warnedJaw = warnedTongue = warnedDrips = false;
}

// The base reads the line first. A "hide" line counts as handled even when its value is no bool:
// it then gives a warning and the default, and is not passed on as an unknown field.
bool VenusTrapDescriptor::LoadLine(OrnIniLine* line) {
    if (ShatterableDescriptor::LoadLine(line)) return true;
    if (!line->IsField("hide")) return false;
    bool on = false;
    if (Enemy_ReadsAsBool(line) && line->LoadBool("hide", &on)) {
        hide = on;
    } else {
        hide = false;
        OSReport("Warning: VenusTrap %s: \"hide\" is not a bool; it stays off\n",
                 name ? name : "?");
    }
    return true;
}

void VenusTrapDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // Set again after the ini lines and the base's load step, so that the mask ends at this value
    // whatever they left in it.
    classMask = kPropClassEnemyTarget;
    if (animScript) animScript->InitEvents(kVenusEvents);
    // A type without a script gets null for each clip. Play ignores a null clip, and without a
    // script AnimEnded answers true, so states that wait for a clip move on instead of standing
    // still.
    for (int s = 0; s < 2; s++)
        for (int i = 0; i < kVenusClipCount; i++)
            anims[s][i] = animScript ? animScript->GetAnim(kClipNames[s][i]) : nullptr;
    growAnim = animScript ? animScript->GetAnim("grow02") : nullptr;
    deathAnim = animScript ? animScript->GetAnim("death01") : nullptr;
    gobbleAnim = animScript ? animScript->GetAnim("BigGobble01") : nullptr;
    if (animation) {
        jawNode = animation->GetNodeIndex(kJawNode);
        tongueNode = animation->GetNodeIndex(kTongueNode);
    }
    // spheresLive pairs one Init with one Deinit. A type without a model leaves it false, and the
    // LoadDone of a trap that has a model does the work instead.
    if (model && !spheresLive) {
        refSpheres.Init(model, kSphereScale, kSphereScale);
        spheresLive = true;
    }
}

void VenusTrapDescriptor::Deinit() {
    ShatterableDescriptor::Deinit();
    if (spheresLive) refSpheres.Deinit();
    spheresLive = false;
}

// ---- lifecycle ----

void VenusTrap::Init() {
    Shatterable::Init();
    size = 0;
    tint = 1.0f;
    holdPose = 0;
    yaw = baseYaw = targetYaw = 0.0f;
    target = previousTarget = nullptr;
    // The largest float fails the range tests of the waiting states, so nothing wakes before
    // Update has measured a real distance.
    distSq = FLT_MAX;
    hitPoints = 0;
    tracking = holding = biteArmed = 0;
    scale = targetScale = kVenusSmallScale;
    pulsePhase = 0;
    // Below zero means no pulse; Update calls Pulse from zero up.
    pulseCount = -1;
    blastCooldown = 0.0f;
    los = LineOfSight{};
    losFrom = losTo = OrnVector3(0.0f, 0.0f, 0.0f);
    dripsPoint = -1;
    savedCollision = 1;
    gum = GumEffect{};
    spherePos = OrnVector3(0.0f, 0.0f, 0.0f);
    trace = false;
    stateTrace.Reset(false);
    stateMachine = ImmediateFSM<VenusTrap>();
}

// Any line counts as read, including one that neither the base nor this method knows. Of "rot" the
// y part is kept, as the yaw the trap starts with and returns to while it carries the hero.
bool VenusTrap::LoadLine(OrnIniLine* line) {
    if (!Shatterable::LoadLine(line)) {
        OrnVector3 rot;
        if (line->LoadVector3("rot", &rot)) baseYaw = rot.y;
    }
    return true;
}

void VenusTrap::LoadDone() {
    Shatterable::LoadDone();
    VenusTrapDescriptor* d = Type();
    spherePos = matrix ? matrix->GetTranslation() : loadInfo.pos;
    // The type's own model may be the script's: the nodes and spheres come from the first
    // trap's model then.
    if (model && model->animation && d->jawNode < 0 && d->tongueNode < 0) {
        d->jawNode = model->animation->GetNodeIndex(kJawNode);
        d->tongueNode = model->animation->GetNodeIndex(kTongueNode);
    }
    if (model && !d->spheresLive) {
        d->refSpheres.Init(model, kSphereScale, kSphereScale);
        d->spheresLive = true;
    }
    if (gb.collisionManager) {
        gb.collisionManager->AddSphere(&spherePos, 50.0f, 50.0f, kSphereColour,
                                       ORN_COLLISION_STATIC, &collisionInfo, 0);
        gb.collisionManager->AddSphere(&spherePos, 50.0f, 125.0f, kSphereColour,
                                       ORN_COLLISION_STATIC, &collisionInfo, 0);
    }
    // The test takes its settings from the type, whose maxRange was set in the type's Init.
    los.Init(&d->los);
    dripsPoint = shatterModel ? shatterModel->GetRefPointIndex(kDripsPoint) : -1;
    if (dripsPoint < 0 && !d->warnedDrips) {
        d->warnedDrips = true;
        OSReport("Warning: VenusTrap %s: no \"%s\" in its pieces; it dies without drips\n",
                 TypeName(), kDripsPoint);
    }
    if (model) gum.Init(venusGumInit, model);
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void VenusTrap::Deinit() {
    Shatterable::Deinit();
    gum.Deinit();
}

// The managers are stored in the type, so traps of one type share them, and each trap's Resolve
// writes the same lookup again. A null entry makes Fire do nothing.
void VenusTrap::Resolve() {
    VenusTrapDescriptor* d = Type();
    OrnSceneManager* scene = gb.sceneManager;
    // Only a manager its own row made counts.
    d->spit[0] =
        scene
            ? OrnPropCreation_AsBuilt<VenusTrap_ProjMgr_01>(scene->FindProp("VenusTrap_ProjMgr_01"))
            : nullptr;
    d->spit[1] =
        scene
            ? OrnPropCreation_AsBuilt<VenusTrap_ProjMgr_02>(scene->FindProp("VenusTrap_ProjMgr_02"))
            : nullptr;
    groupMask |= kCharacterGroupBits;
}

void VenusTrap::Reset() {
    Shatterable::Reset();
    // The pieces take the trap's placement here; DieUpdate copies it again just before the break,
    // because the scale and yaw have changed by then.
    if (shatterModel && matrix) {
        shatterModel->placement = *matrix;
        shatterModel->SetLocalToWorldDirty();
    }
    Restart();
}

// Back to a small, unhurt trap. Reset uses it, and so does a hiding trap that has shrunk away,
// which therefore comes up again with full hit points even if it was hurt before.
void VenusTrap::Restart() {
    size = 0;
    yaw = targetYaw = baseYaw;
    scale = targetScale = kVenusSmallScale;
    tint = 1.0f;
    // Lowered green and blue leave a red tint after a hit; 1 in both gives the model its own
    // colours back.
    if (model) model->colour.y = model->colour.z = 1.0f;
    pulseCount = -1;
    pulsePhase = 0;
    blastCooldown = 0.0f;
    // Both start as the same character, so that the first frame does not look like a change of
    // target to AttackUpdate.
    target = previousTarget = gb.HeroCharacter();
    distSq = FLT_MAX;
    hitPoints = Type()->hitPoints;
    tracking = holdPose = holding = 0;
    stateTrace.Reset(trace);
    stateMachine.Init(vtStates, Type()->hide ? kVenusHide : kVenusIdle, this);
    collisionInfo.enabled = true;
    savedCollision = 1;
    // HideInit places the hidden trap itself at a tiny scale, which the placing below must not
    // replace.
    if (Type()->hide) return;
    PlaceModel(yaw, scale);
}

// ---- the frame ----

OrnVector3 VenusTrap::Position() const {
    // Without a matrix the answer is the place stored in LoadDone, so sounds, aim and area
    // messages still have a position.
    return matrix ? matrix->GetTranslation() : spherePos;
}

// Builds the matrix anew from scale and yaw, so nothing adds up from frame to frame. The
// translation has to be read before SetIdentity wipes it.
void VenusTrap::PlaceModel(float withYaw, float withScale) {
    if (!matrix) return;
    const OrnVector3 at = matrix->GetTranslation();
    matrix->SetIdentity();
    matrix->SetRotationToScale(withScale);
    matrix->RotateYaw(matrix, withYaw);
    matrix->SetTranslation(at);
    if (!model) return;
    // The floor of 0.01 limits the inverse to 100: the hidden scale of 0.0001 would otherwise give
    // 10000, and a scale of zero would divide by zero.
    model->SetInverseScaleValue(0, 1.0f / (withScale > 0.01f ? withScale : 0.01f));
    model->SetLocalToWorldDirty();
}

// The order matters: the target and distance come first, then turning, scale, tint and pulse, and
// the state runs last, so that it decides on this frame's values. A scale set by the pulse or a
// state shows in the matrix at the next placing.
void VenusTrap::Update() {
    Shatterable::Update();
    // Its own spheres are off while its states run, so a sight test that starts at its own
    // position does not meet them. The saved value is written back at the end; a state that wants
    // collision to stay off must clear savedCollision, since a change to the enabled flag would be
    // overwritten.
    savedCollision = collisionInfo.enabled;
    collisionInfo.enabled = false;
    previousTarget = target;
    const OrnVector3 at = Position();
    target = Hero_ClosestTarget(at);
    const float dt = gUpdateTimeDelta;
    // It stops at exactly zero, which the area damage message relies on: it compares the cooldown
    // with 0.
    blastCooldown = blastCooldown - dt > 0.0f ? blastCooldown - dt : 0.0f;
    const VenusTrapDescriptor* d = Type();
    // While it carries the hero it turns back to its first yaw at a fifth of its turn rate, 1.8
    // instead of 9. distSq is not measured here and keeps its last value.
    if (holdPose) {
        targetYaw = baseYaw;
        yaw = NyxMath_SmoothToAngle(yaw, targetYaw, 0.2f * d->turnRate, dt);
        PlaceModel(yaw, scale);
    } else if (target) {
        const OrnVector3 to = target->GetPosition() - at;
        distSq = to.MagnitudeSquared();
        // A fully hidden trap is skipped, which keeps the tiny matrix from HideInit. One that is
        // rising does not track yet, but its scale is above zero, so its spin and growth are
        // shown.
        if (tracking || scale != 0.0f) {
            if (tracking) {
                const OrnVector3 dir =
                    to.MagnitudeSquared() > kTiny ? Tools_NormaliseOrZero(to) : OrnVector3(0, 0, 0);
                targetYaw = NyxMath_GetYaw(dir);
                yaw = NyxMath_SmoothToAngle(yaw, targetYaw, d->turnRate, dt);
            }
            if (scale != targetScale) {
                // The step is capped at 1, so a long frame lands on the target scale instead of
                // passing it. It is applied twice: at 60 frames a second t is about 0.042, and the
                // two steps together close about 8 percent of the gap.
                const float t = 2.5f * dt < 1.0f ? 2.5f * dt : 1.0f;
                scale = scale + t * (targetScale - scale);
                scale = scale + t * (targetScale - scale);
            }
            PlaceModel(yaw, scale);
        }
    }
    if (tint != 1.0f) {
        // Goes by updates, not by time: from 0.2 after a hit it takes about eight updates to fade.
        // The cap gives exactly 1, which ends the fade.
        tint = tint + 0.1f < 1.0f ? tint + 0.1f : 1.0f;
        if (model) model->colour.y = model->colour.z = tint;
    }
    if (shatterState != kShatterGone && pulseCount >= 0) Pulse();
    stateMachine.Update(this);
    collisionInfo.enabled = savedCollision != 0;
    TraceState();
}

void VenusTrap::Draw() {
    // A scale of exactly zero is the mark of a hidden trap; its matrix holds 0.0001 and would
    // still draw a speck.
    if (scale == 0.0f) return;
    if (shatterState == kShatterWhole && model && !Type()->model) {
        // A type drawn through its script has no model of its own for the base to draw.
        model->colour.w = alpha;
        OrnScene_ModelDraw(model, nullptr);
    } else {
        Shatterable::Draw();
    }
    if (gum.IsActive()) gum.Draw();
}

// One beat swells to 1 + step and falls back to 1, and each beat is 0.05 weaker than the last.
// With pulseCount 6 and scale 1: one call sets about 1.3, the next turns the phase, the next
// brings it back to about 1, and the next settles it at 1 and counts down to 5. The beat for 0 has
// no height, and after it the count is -1 and the pulse is over. scale and targetScale move
// together so that the easing in Update does not pull against it.
void VenusTrap::Pulse() {
    const float step = 0.05f * float(pulseCount);
    if (pulsePhase == 0) {
        if (scale < 1.0f + step)
            scale = targetScale = scale + step;
        else
            pulsePhase = 1;
        return;
    }
    if (scale > 1.0f) {
        scale = targetScale = scale - step;
        return;
    }
    scale = targetScale = 1.0f;
    pulsePhase = 0;
    pulseCount--;
}

void VenusTrap::TraceState() {
    if (!stateTrace.on) return;
    // Packs state, size and hit points into one number that changes when any of them does. The
    // state needs less than 16 values and the size two; state 5, size 1 and 3 points give 5 + 16 *
    // (1 + 2 * 19) = 629. The 16 added to the points keeps slightly negative counts from giving a
    // negative key.
    const int key = GetState() + 16 * (size + 2 * (hitPoints + 16));
    if (!stateTrace.Due(gb.levelTime, key)) return;
    stateTrace.nextTime = 1e30f;
    OSReport("venus: t=%.2f state %d size %d hp %d\n", double(gb.levelTime), GetState(), size,
             hitPoints);
}

void VenusTrap::SetState(int state) {
    stateMachine.SetState(this, state);
}

// A null clip leaves the current one running, and AnimEnded then answers for that one.
void VenusTrap::Play(OrnAnim* anim, float blend) {
    if (animScript && anim) animScript->SetAnim(anim, 1.0f, blend, 0);
}

OrnAnim* VenusTrap::Clip(int which) const {
    return Type()->anims[size ? 1 : 0][which];
}

// With nothing playing the answer is true, so a state that waits for its clip cannot get stuck.
bool VenusTrap::AnimEnded() const {
    if (!animScript || !animScript->current.anim) return true;
    return (animScript->current.state & kAnimStateEnded) != 0;
}

// Also true when a looping clip starts over, which gives AttackUpdate a moment to decide after
// each round of a loop.
bool VenusTrap::AnimEndedOrWrapped() const {
    if (!animScript || !animScript->current.anim) return true;
    return (animScript->current.state & (kAnimStateEnded | kAnimStateWrapped)) != 0;
}

bool VenusTrap::EventFired(int event) const {
    return animScript && animScript->CheckEvent(event);
}

// In these states the trap takes no shots, blasts or bumps. The -1 ends the list of states.
bool VenusTrap::Busy() const {
    return stateMachine.IsState(kVenusDie, kVenusThrow, kVenusGrab, -1);
}

// Gives the jaw's matrix in the world and, if asked, the node's origin moved through it. On false
// neither output is written, so callers must check the result first. The warning comes once for
// the type, not once for each trap.
bool VenusTrap::JawMatrix(Matrix* out, OrnVector3* mouth) {
    VenusTrapDescriptor* d = Type();
    if (d->jawNode < 0 || !model || !model->animation) {
        if (!d->warnedJaw) {
            d->warnedJaw = true;
            OSReport("Warning: VenusTrap %s: no \"%s\" in its model; it carries nobody\n",
                     TypeName(), kJawNode);
        }
        return false;
    }
    const short list = short(d->jawNode);
    model->animation->CalculateMatrices(out, 1, &list, &model->placement);
    if (mouth) {
        const OrnVector4 o = model->animation->GetNodeOrigin(d->jawNode);
        *mouth = out->TransformPoint(OrnVector3(o.x, o.y, o.z));
    }
    return true;
}

// ---- states ----

void VenusTrap::IdleInit() {
    Play(Clip(kVenusClipIdle));
    tracking = holdPose = 0;
}

void VenusTrap::IdleUpdate() {
    if (distSq <= Type()->alertDistSq) SetState(kVenusAlert);
}

void VenusTrap::HideInit() {
    scale = targetScale = 0.0f;
    Play(Clip(kVenusClipIdle));
    // Not zero, because a zero scale would leave the matrix without axes to take a direction from.
    PlaceModel(yaw, 0.0001f);
}

void VenusTrap::HideUpdate() {
    // A hidden trap waits for the attack range, 1000 by default, not the alert range of about
    // 2121. Once up, it goes back down when the hero is beyond the longer one, so it does not pop
    // in and out at a single border.
    if (distSq <= Type()->attackDistSq) SetState(kVenusHideAlert);
}

void VenusTrap::HideAlertInit() {
    tracking = holdPose = 0;
}

void VenusTrap::HideAlertUpdate() {
    // The growth goes by time, 0.4 a second, but the spin below is a fixed amount for each update.
    scale = targetScale = scale + 0.4f * gUpdateTimeDelta;
    yaw -= 0.6f;
    if (scale < kVenusSmallScale) return;
    // The spin has left yaw somewhere new; the target follows it so that the two agree when the
    // alert state begins to track.
    targetYaw = yaw;
    scale = targetScale = kVenusSmallScale;
    SetState(kVenusAlert);
}

void VenusTrap::HideShrinkUpdate() {
    scale = targetScale = scale - gUpdateTimeDelta;
    yaw += 0.4f;
    if (scale > 0.0f) return;
    scale = targetScale = 0.0f;
    // For a hiding type this starts the hide state over, which sets the scale to zero again, so
    // nothing may follow it here.
    Restart();
}

void VenusTrap::AlertInit() {
    Play(Clip(kVenusClipIdle));
    tracking = 1;
    holdPose = 0;
    const int level = gb.gameStateData.GetCurrentLevel();
    if (level == kLevelW3a) gb.gameStateData.SetEnemyEncountered(kVenusEncounterW3a, true);
    if (level == kLevelW3b) gb.gameStateData.SetEnemyEncountered(kVenusEncounterW3b, true);
}

void VenusTrap::AlertUpdate() {
    const VenusTrapDescriptor* d = Type();
    // Beyond the alert range it gives up, within the attack range it attacks, and between the two,
    // from 1000 to about 2121 by default, it stays here and keeps turning to the hero.
    if (distSq > d->alertDistSq)
        SetState(d->hide ? kVenusHideShrink : kVenusIdle);
    else if (distSq <= d->attackDistSq)
        SetState(kVenusAttack);
}

void VenusTrap::AttackInit() {
    Play(Clip(kVenusClipAttackIdle));
    losFrom = Position();
    // Without a target the line has no length, but both ends are still set.
    losTo = target ? target->GetPosition() : losFrom;
    los.TestLOS(&losFrom, &losTo, kLosMovement | kLosRanged);
}

// The ends of the sight line follow the two positions in each update, and a change of target
// starts a new test. Decisions wait for the end or wrap of a clip, so a throw under way is not cut
// short when the hero steps out of range or sight.
void VenusTrap::AttackUpdate() {
    losFrom = Position();
    if (target) losTo = target->GetPosition();
    if (target != previousTarget) los.TestLOS(&losFrom, &losTo, kLosMovement | kLosRanged);
    los.Update();
    const VenusTrapDescriptor* d = Type();
    if (AnimEndedOrWrapped()) {
        if (!los.HasRangedLOS() || !target || !target->IsAttackable()) {
            SetState(kVenusAlert);
            return;
        }
        // A small trap can only spit, however near the hero is; the grab needs the grown size.
        if (distSq <= d->grabDistSq && size == 1) {
            SetState(kVenusGrab);
            return;
        }
        if (distSq >= d->attackDistSq) {
            SetState(kVenusAlert);
            return;
        }
        const OrnAnim* now = animScript ? animScript->current.anim : nullptr;
        // The clips run in a ring: attack idle, get, throw, idle, and then attack idle again
        // through the last branch. That branch also catches any clip that is not part of the ring.
        if (now && now == Clip(kVenusClipAttackIdle))
            Play(Clip(kVenusClipRangedGet), 0.25f);
        else if (now && now == Clip(kVenusClipRangedGet))
            Play(Clip(kVenusClipRangedThrow));
        else if (now && now == Clip(kVenusClipRangedThrow))
            Play(Clip(kVenusClipIdle));
        else
            Play(Clip(kVenusClipAttackIdle), 0.25f);
    }
    // The returns above come first, so a frame that leaves the state does not spit.
    if (EventFired(kVenusEventSpit)) Fire();
}

void VenusTrap::GrabInit() {
    Play(Type()->gobbleAnim);
    holding = 0;
    // Armed once for each grab, so the bite hurts in the first message and not in those that
    // follow while he is held.
    biteArmed = 1;
}

// While the hero is within 150 of the mouth he gets a grab message in each update. grabbed goes
// out with the present hold and is read again afterwards, so he decides whether he is caught. Once
// caught, his model is hung from the jaw until the clip's throw event or its end.
void VenusTrap::GrabUpdate() {
    Matrix jaw;
    OrnVector3 mouth;
    const bool hasJaw = JawMatrix(&jaw, &mouth);
    if (target && hasJaw) {
        const OrnVector3 at = target->GetPosition() + OrnVector3(0.0f, kGrabRise, 0.0f);
        if ((at - mouth).MagnitudeSquared() < kJawReachSq) {
            Message_VenusTrapGrab grab;
            grab.id = kMsgVenusTrapGrab;
            grab.grabbed = holding != 0;
            grab.hurts = biteArmed != 0;
            target->Message(&grab);
            biteArmed = 0;
            // Read after the message. A hero rolling in a gum bubble gums the trap instead of
            // being caught.
            if (target->fsm.GetState() == kHeroBubbleRollState) {
                gum.Activate(kGumSeconds);
                SetState(kVenusGummed);
                return;
            }
            if (grab.grabbed) {
                holding = 1;
                tracking = 0;
            }
        }
    }
    // Apart from the reach test above: a caught hero stays on the jaw even when his own position
    // is more than 150 from the mouth. Only his model is moved here; ThrowInit brings his position
    // after it.
    if (holding && hasJaw && target) {
        const OrnVector3 up = Tools_NormaliseOrZero(jaw.GetYAxis());
        Matrix carry = jaw;
        carry.SetYAxis(jaw.GetYAxis() * -1.0f);
        carry.SetTranslation(mouth + up * kCarryDistance);
        if (target->model) {
            target->model->placement = carry;
            target->model->SetLocalToWorldDirty();
        }
        holdPose = 1;
    }
    // The jaw comes up empty, so the rest of the clip is dropped.
    if (EventFired(kVenusEventUpright) && !holding) {
        SetState(kVenusAlert);
        return;
    }
    if (EventFired(kVenusEventThrow) || AnimEnded()) SetState(holding ? kVenusThrow : kVenusAlert);
}

void VenusTrap::ThrowInit() {
    Matrix jaw;
    OrnVector3 dir;
    // He flies along the jaw's y axis. Without a jaw it is the way the trap faces, which is its
    // negative z axis.
    if (JawMatrix(&jaw))
        dir = Tools_NormaliseOrZero(jaw.GetYAxis());
    else
        dir = matrix ? matrix->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
    holdPose = 0;
    if (!target) return;
    // During the carry only the model moved; without this he would fly off from where he was
    // caught.
    if (target->model) target->movement.pos = target->model->placement.GetTranslation();
    // The direction is not flattened, so a jaw that points upward throws less far: with dir (0.6,
    // 0.8, 0) he gets 1200 sideways. The lift is 700 in any case, and the message below carries
    // the sideways part alone.
    target->movement.vel = OrnVector3(kThrowSpeed * dir.x, kThrowLift, kThrowSpeed * dir.z);
    Message_VenusTrapThrow thrown;
    thrown.id = kMsgVenusTrapThrow;
    thrown.velocity = OrnVector3(kThrowSpeed * dir.x, 0.0f, kThrowSpeed * dir.z);
    target->Message(&thrown);
}

void VenusTrap::ThrowUpdate() {
    if (AnimEnded()) SetState(kVenusAlert);
}

void VenusTrap::GrowInit() {
    Play(Type()->growAnim);
    const OrnVector3 at = Position();
    NyxSound_Play3d(kSoundVenusGrow, &at, 0, -1, 0.0f, 0.0f);
}

void VenusTrap::GrowUpdate() {
    if (AnimEnded()) SetState(kVenusIdle);
}

void VenusTrap::GummedInit() {
    Play(Clip(kVenusClipGum), 0.0f);
}

void VenusTrap::GummedUpdate() {
    if (!gum.IsActive()) SetState(kVenusIdle);
}

void VenusTrap::GummedDeinit() {
    // Runs however the state is left, so a gummed trap that is killed or grows does not keep its
    // gum.
    if (!gum.off) gum.Deactivate(true);
}

void VenusTrap::DieInit() {
    Play(Type()->deathAnim);
    tracking = holdPose = 0;
    // The count for DieUpdate, which breaks the trap when Pulse has run it below zero. ApplyDamage
    // sets a single beat before it changes the state, so this value is the one that stays.
    pulseCount = 6;
    pulsePhase = 0;
    const OrnVector3 at = Position();
    NyxSound_Play3d(kSoundVenusDeath, &at, 0, -1, 0.0f, 0.0f);
}

void VenusTrap::DieUpdate() {
    // Breaks once: the pulses must be over and the trap still whole. The state goes on afterwards
    // and drips until the trap is reset.
    if (pulseCount < 0 && shatterState == kShatterWhole) {
        // The last pulse changed the scale after this frame's placing, so the matrix is renewed
        // before the pieces copy it.
        PlaceModel(yaw, scale);
        if (shatterModel && matrix) {
            shatterModel->placement = *matrix;
            shatterModel->SetLocalToWorldDirty();
        }
        OrnMessage smash{kMsgShatter};
        // Goes straight to the base, since the trap's own Message has no case for it.
        Shatterable::Message(&smash);
        // Update writes this back at its end, so the remains no longer block the way.
        savedCollision = 0;
        if (gb.smashBonusController) gb.smashBonusController->SmashableSmashed(Position());
        EmitGoo();
    }
    Drip();
}

// ---- goo ----

void VenusTrap::EmitGoo() {
    SparkParticleSystem* goop = gb.goopParticleSystem;
    if (!goop) return;
    const OrnVector3 at = model ? model->placement.GetTranslation() : Position();
    // The upper bound of the sideways spread is the float just above 60.
    const float wide = 60.000004f;
    for (int i = 0; i < 25; i++) {
        OrnParticle* p = goop->CreateParticle();
        // No particle to be had ends the burst early, with fewer than 25 drops.
        if (!p) return;
        const OrnVector4 colour = OrnRand_Int(0, 2) ? OrnVector4(0.7f, 0.0f, 0.7f, 1.0f)
                                                    : OrnVector4(0.0f, 0.7f, 0.0f, 1.0f);
        const float s1 = OrnRand_Int(-1, 1) < 0 ? -1.0f : 1.0f;
        const float s2 = OrnRand_Int(-1, 1) < 0 ? -1.0f : 1.0f;
        // The offsets are at least 20 on both sideways axes and get their signs from s1 and s2, so
        // the drops leave the middle free: (30, 100, 50) with s1 = -1 lands at (-30, 100, 50) from
        // the trap.
        const OrnVector3 off =
            OrnRand_Vector(OrnVector3(20.0f, 0.0f, 20.0f), OrnVector3(wide, 400.0f, wide));
        const OrnVector3 pos = at + OrnVector3(s1 * off.x, off.y, s2 * off.z);
        const OrnVector3 vel =
            OrnRand_Vector(OrnVector3(-500.0f, 0.0f, -500.0f), OrnVector3(500.0f, 500.0f, 500.0f));
        p->position = OrnVector4(pos.x, pos.y, pos.z, 1.0f);
        p->colour = colour;
        p->size = OrnRand_Float(0.4f, 0.7f);
        p->angle = OrnRand_Float(&viewSeed, 0.0f, 2.0f * kPi);
        p->sinAngle = std::sin(p->angle);
        p->cosAngle = std::cos(p->angle);
        SparkParticleSystem::Motion* m = SparkParticleSystem::MotionOf(p);
        m->position = pos;
        m->velocity = vel;
        OrnRand_Float(&viewSeed, -kPi, kPi); // the spin: the goop's sparks do not turn
        m->baseSize = OrnRand_Float(&viewSeed, 5.0f, 20.0f);
        m->sizeJitter = OrnRand_Float(&viewSeed, 2.0f, 3.0f);
        m->surface = true;
    }
}

void VenusTrap::Drip() {
    // Drawn before the checks, so the common random sequence moves on equally whether or not the
    // trap can drip. About one update in twenty goes further.
    if (OrnRand_Int(0, 20) != 0) return;
    SparkParticleSystem* goop = gb.goopParticleSystem;
    if (!goop || !shatterModel || dripsPoint < 0) return;
    OrnParticle* p = goop->CreateParticle();
    if (!p) return;
    const Matrix& m = shatterModel->placement;
    const OrnVector3 at = shatterModel->GetRefPointWorldPosition(dripsPoint);
    const OrnVector3 vel = (m.GetYAxis() + m.GetZAxis()) * 100.0f;
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    p->colour =
        OrnRand_Int(0, 2) ? OrnVector4(1.0f, 0.0f, 1.0f, 1.0f) : OrnVector4(0.0f, 1.0f, 0.0f, 1.0f);
    p->size = 1.0f;
    p->angle = OrnRand_Float(&viewSeed, 0.0f, 2.0f * kPi);
    p->sinAngle = std::sin(p->angle);
    p->cosAngle = std::cos(p->angle);
    SparkParticleSystem::Motion* motion = SparkParticleSystem::MotionOf(p);
    motion->position = at;
    motion->velocity = vel;
    // The result is dropped, but the draw moves viewSeed on, so the sizes below take the same
    // places in the sequence as in EmitGoo.
    OrnRand_Float(&viewSeed, -kPi, kPi);
    motion->baseSize = OrnRand_Float(&viewSeed, 5.0f, 20.0f);
    motion->sizeJitter = OrnRand_Float(&viewSeed, 0.5f, 0.8f);
    motion->surface = true;
}

// ---- the spit ----

void VenusTrap::Fire() {
    ProjectileManager* mgr = Type()->spit[size ? 1 : 0];
    if (!mgr) return;
    VenusTrapDescriptor* d = Type();
    if (d->tongueNode < 0 || !model || !model->animation) {
        if (!d->warnedTongue) {
            d->warnedTongue = true;
            OSReport("Warning: VenusTrap %s: no \"%s\" in its model; it does not spit\n",
                     TypeName(), kTongueNode);
        }
        return;
    }
    const OrnVector3 start = model->GetNodeWorldPosition(d->tongueNode);
    // Aims 40 above the target's position, measured from the tongue.
    const OrnVector3 aim =
        (target ? target->GetPosition() : start) + OrnVector3(0.0f, 40.0f, 0.0f) - start;
    OrnVector3 dir =
        aim.MagnitudeSquared() > kTiny ? Tools_NormaliseOrZero(aim) : OrnVector3(0.0f, 0.0f, 0.0f);
    const OrnVector3 facing =
        matrix ? Tools_NormaliseOrZero(matrix->GetZAxis() * -1.0f) : OrnVector3(0, 0, -1);
    // A target behind the trap, as when it has not finished turning, gets a shot straight ahead
    // instead of one back through its own body.
    if (Dot(dir, facing) < 0.0f) dir = facing;
    mgr->CreateProjectile(start, dir * kVenusSpitSpeed[size ? 1 : 0], nullptr, nullptr);
    const OrnVector3 at = Position();
    NyxSound_Play3d(kSoundVenusSpit, &at, 0, -1, 0.0f, 0.0f);
}

// ---- hits ----

void VenusTrap::ApplyDamage() {
    const VenusTrapDescriptor* d = Type();
    const int full = d->hitPoints;
    const int grow = d->growThreshold;
    if (hitPoints >= grow && full != grow)
        targetScale = kVenusSmallScale + 0.4f * float(full - hitPoints) / float(full - grow);
    if (size == 0) {
        if (hitPoints <= grow) {
            size = 1;
            SetState(kVenusGrow);
            // A shot that goes past zero still lets a small trap grow: 5 - 6 = -1 becomes 1. A
            // count of exactly 0 is not raised, so the area blast, which sets 0, kills a small
            // trap at once.
            if (hitPoints < 0) hitPoints = grow - 1;
        }
    } else {
        pulseCount = 1;
        pulsePhase = 0;
    }
    if (hitPoints <= 0) {
        hitPoints = 0;
        SetState(kVenusDie);
    }
}

// The light cases do not look at the state and rely on the callers' Busy test. The gum case checks
// for itself, because a popped bubble comes here without that test, and it also leaves hidden
// traps alone.
void VenusTrap::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    switch (hit->projectileKind) {
    case kProjectileLightBeam:
    case kProjectileLightShot:
        tint = kHitTint;
        hitPoints -= hit->projectileKind == kProjectileLightBeam ? 1 : 6;
        hit->handled = kProjectileAbsorbed;
        ApplyDamage();
        return;
    case kProjectileGum:
        if (hitPoints <= 0 || stateMachine.IsState(kVenusDie, kVenusThrow, kVenusGrab, kVenusHide,
                                                   kVenusHideAlert, kVenusHideShrink, -1))
            return;
        hit->handled = kProjectileAbsorbed;
        gum.Activate(kGumSeconds);
        SetState(kVenusGummed);
        return;
    default:
        return;
    }
}

void VenusTrap::AnswerTest(Message_ProjectileCollisionTest* test) {
    // A result that already has an owner belongs to another prop and is left alone.
    if (Busy() || !test->result || test->result->owner || !test->start) return;
    VenusTrapDescriptor* d = Type();
    if (!model || !d->spheresLive) return;
    GameCollisionResult out{};
    bool hit = false;
    // With an end point the test is a ray; without one it is a sphere around the start, if it has
    // a radius.
    if (test->end)
        hit = d->refSpheres.RayTest(model, *test->start, *test->end, &out, 0);
    else if (test->radius > 0.0f)
        hit = d->refSpheres.SphereTest(model, *test->start, test->radius, &out, kRefSphereTestAll);
    if (!hit) return;
    test->result->point = out.point;
    test->result->normal = out.normal;
    test->result->owner = this;
    // The test is also the hit: damage or gum is applied here, and the sender learns from handled
    // whether the shot was absorbed.
    Message_ProjectileCollision h = ProjectileHitFromTest(*test);
    HandleProjectileCollision(&h);
    test->handled = h.handled;
}

void VenusTrap::Message(OrnMessage* msg) {
    Shatterable::Message(msg);
    // Messaged before its own set-up (another prop's Resolve), it has no states to change.
    if (!descriptor || !stateMachine.stateTable) return;
    switch (msg->id) {
    case kMsgProjectileCollision:
        if (!Busy()) HandleProjectileCollision(checked_cast<Message_ProjectileCollision*>(msg));
        return;
    case kMsgProjectileCollisionTest:
        AnswerTest(checked_cast<Message_ProjectileCollisionTest*>(msg));
        return;
    case kMsgCharacterCollision: {
        auto* m = checked_cast<Message_CharacterCollision*>(msg);
        if (hitPoints <= 0 || Busy() || GetState() == kVenusGummed) return;
        if (!m->point || !m->result || *m->result) return;
        // Both radii count: a character of radius 30 is stopped within 100 of the trap. A result
        // already set by another prop is kept, and a gummed trap does not block.
        const float reach = kBumpRadius + m->radius;
        if ((*m->point - Position()).MagnitudeSquared() < reach * reach) *m->result = 1;
        return;
    }
    case kMsgPlayDeadAreaEffectDamage: {
        if (Busy() || blastCooldown != 0.0f || hitPoints <= 0) return;
        auto* m = checked_cast<Message_PlayDeadAreaEffectDamage*>(msg);
        const OrnVector3 at = Position();
        const OrnVector3 c(m->position.x, m->position.y, m->position.z);
        // Height has its own limit, so a blast on another floor can miss although it is within
        // range.
        if ((at - c).MagnitudeSquared() > m->rangeSquared || std::fabs(at.y - c.y) > m->heightLimit)
            return;
        tint = kHitTint;
        hitPoints = 0;
        ApplyDamage();
        blastCooldown = kBlastCooldown;
        return;
    }
    case kMsgAquireWeaponTarget: {
        if (hitPoints <= 0) return;
        auto* m = checked_cast<Message_AquireWeaponTarget*>(msg);
        const OrnVector3 at = Position();
        // Tries the highest point first and stops once there is a target, so a low obstacle that
        // hides one height does not rule out the others.
        for (float rise : {100.0f, 50.0f, 30.0f}) {
            m->Check(this, at + OrnVector3(0.0f, rise, 0.0f), 0.0f);
            if (m->bestProp) return;
        }
        return;
    }
    case kMsgHeroRestarted:
        // The hero back at his restart point: the gum comes off.
        if (!gum.IsActive()) return;
        // The gum goes first; leaving the state then runs GummedDeinit, which looks at whether it
        // is already off.
        gum.Deactivate(false);
        SetState(kVenusIdle);
        return;
    case kMsgBubblePopped: {
        // A bubble popped near it gums it as a shot would.
        Message_ProjectileCollision made = ProjectileHitOfKind(kProjectileGum);
        HandleProjectileCollision(&made);
        return;
    }
    default:
        return;
    }
}
