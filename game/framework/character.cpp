/*
 * Gives a prop a body: an animated model, a movement object, a link to the platform it rides and a
 * fade when the camera comes too near. CreateGeometry has to make the model before LoadDone hands
 * it to the movement. Each Update runs the state machine, animates the model, leaves the clip's
 * step in rootMotion in world axes, plays the clip's sounds and eases the fade toward its target.
 * Draw then turns the fade into the model's opacity and the prop's flags.
 */
#include "game/framework/character.h"

#include <cstring>

#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/str.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"

namespace {

// The fade's rates per second (halved, as two easing steps are taken), and its snap limits.
const float kFadeInRate = 6.0f;
const float kFadeOutRate = 12.0f;
const float kFadeInSnap = 0.2f;
const float kFadeOutSnap = 0.01f;
// The point tested against the camera, above the feet, and the fade-out distance squared.
const float kCameraTestHeight = 100.0f;
const float kCameraFadeDistanceSquared = 19600.0f; // 140 units
// The most collision records of his own the platform probe passes over.
const int kOwnItemsPassed = 4;

} // namespace

// ---- per-type data ----

void Character_FillMovementDefaults(MovementObjectDescriptor* d) {
    *d = MovementObjectDescriptor{};
    d->radius = 45.0f;
    d->maxSpeed = 2000.0f;
    d->turnRate = 9.0f;
    d->centreHeight = 55.0f;
    d->gravity = -980.0f;
    d->steerRate = 0.0f;
    d->unused = 0.0f;
    d->collisionFlags = 0x13;
    d->skipMask = 0x10000100;
    d->motionFlags = 5;
    d->mode = 0;
    d->drag = 0.0f;
    d->angularDrag = 3.1415927f;
    d->slideIterations = 1;
    d->unstickIterations = 0;
}

void CharacterDescriptor::Init() {
    OrnPropDescriptor::Init();
    Character_FillMovementDefaults(&movement);
    soundRangeOverride = 0.0f;
}

void CharacterDescriptor::LoadDone() {
    OrnPropDescriptor::LoadDone();
}

void CharacterDescriptor::SetSoundRangeOverride(bool on, float range) {
    if (on) {
        // The first range holds until it is switched off: 500 and then 800 leaves 500. Zero stands
        // for no override.
        if (soundRangeOverride == 0.0f) soundRangeOverride = range;
    } else if (soundRangeOverride != 0.0f) {
        soundRangeOverride = 0.0f;
    }
}

// ---- the character ----

void Character::Init() {
    OrnProp::Init();
    rootMotion = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
}

void Character::CreateGeometry() {
    OrnProp::CreateGeometry();
    CharacterDescriptor* d = Descriptor();
    const char* modelName = d->model ? d->model->GetName() : nullptr;
    // In "w6b" the hero's model is made without its animation.
    specialModel = gb.gameStateData.GetCurrentLevel() == kLevelW6b && d->name &&
                   Str_CompareIgnoreCase(d->name, "DORVIN") == 0;
    if (modelName) {
        const char* anim = (!specialModel && d->animation) ? d->animation->GetName() : nullptr;
        model = Model::Create(modelName, anim);
    }
    if (d->animScript) animScript.Init(d->animScript);
    // Points into the model, so GetPosition reads the model's placement; with no matrix it falls
    // back to movement.pos.
    if (model) matrix = &model->placement;
}

bool Character::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    return movement.LoadLine(line);
}

void Character::LoadDone() {
    OrnProp::LoadDone();
    movement.Init(&Descriptor()->movement, model, nullptr);
    groupMask |= kCharacterGroupBits;
    movement.Reset();
    // Both start at 1, so he is shown at once and does not fade in.
    fadeTarget = fade = 1.0f;
    if (model) model->colour.w = 1.0f;
}

void Character::OnPropSwapIn() {
    OrnProp::OnPropSwapIn();
    if (model) {
        animScript.SetAnimation(model->animation);
        matrix = &model->placement;
    }
}

void Character::OnPropSwapOut() {
    OrnProp::OnPropSwapOut();
}

void Character::Deinit() {
    OrnProp::Deinit();
    animScript.Deinit();
    movement.Deinit();
}

void Character::Reset() {
    OrnProp::Reset();
    // This lies on the type, so one character's reset changes it for all that share the
    // descriptor.
    if (descriptor) descriptor->cullRadius = 0.0f;
}

OrnVector3 Character::GetPosition() const {
    return matrix ? matrix->GetTranslation() : movement.pos;
}

OrnProp* Character::PlatformUnder(const OrnVector3& feet, float above, float below) {
    // His own items are passed over, as his own movement steps are made without them: one that
    // has not yet followed him (a platform lifting him before the collision world's refresh)
    // would otherwise hide what he stands on. Each is switched off for the next sweep and back
    // on after.
    OrnCollisionInfo* own[kOwnItemsPassed];
    int passed = 0;
    OrnProp* under = nullptr;
    // At most five sweeps: four of his own items may be switched off, and a fifth ends the search
    // with null.
    for (;;) {
        OrnCollisionResult hit;
        hit.Init();
        if (!OrnCollision_SweepSphereCollide(feet + OrnVector3(0.0f, above, 0.0f),
                                             feet - OrnVector3(0.0f, below, 0.0f),
                                             movement.radius * 0.5f, &hit, ORN_COLLISION_ALL, 0) ||
            !hit.info)
            break;
        if (hit.info->owner != this) {
            under = hit.info->owner;
            break;
        }
        if (passed == kOwnItemsPassed) break;
        own[passed++] = hit.info;
        hit.info->enabled = false;
    }
    // Each way out of the loop comes through here; a return from inside it would leave his items
    // switched off.
    while (passed > 0)
        own[--passed]->enabled = true;
    return under;
}

void Character::RidePlatform(OrnProp* under) {
    // The old platform is told before the new one, and staying on the same one sends nothing. Null
    // only detaches.
    if (platform && platform != under) PlatformDetach();
    if (under && under != platform) PlatformAttach(under);
}

void Character::PlatformAttach(OrnProp* prop) {
    platform = prop;
    Message_PlatformRider m;
    m.id = kMsgPlatformAttach;
    m.rider = this;
    prop->Message(&m);
}

void Character::PlatformDetach() {
    if (!platform) return;
    Message_PlatformRider m;
    m.id = kMsgPlatformDetach;
    m.rider = this;
    platform->Message(&m);
    platform = nullptr;
}

void Character::Update() {
    OrnProp::Update();
    // Before the animation, so that a clip chosen by a state is animated in the same frame.
    fsm.Update(this);
    if (!specialModel && model) {
        OrnVector4 step = animScript.Animate(model->animation, -1);
        rootMotion = Character_RootMotionToWorld(model->placement, step);
        OrnVector3 at = GetPosition();
        NyxSound_Play3d(&animScript, &at, unsigned(movement.groundResult.spareWord), 0.0f,
                        Descriptor()->soundRangeOverride);
    }
    CheckForCameraCollision();
    // The model's opacity is alpha times fade from the last draw. With alpha at 0.5 it differs
    // from a target of 1 even when the fade is done; the extra call then leaves fade at 1.
    float shown = model ? model->colour.w : fade;
    if (shown != fadeTarget) FadeCharacter();
}

void Character::CheckForCameraCollision() {
    fadeTarget = 1.0f;
    // Without a camera in the level there is nothing to come close.
    OrnVector3 eye;
    if (!GameCamera_GetSourcePos(&eye)) return;
    OrnVector3 d = GetPosition() + OrnVector3(0.0f, kCameraTestHeight, 0.0f) - eye;
    if (d.MagnitudeSquared() <= kCameraFadeDistanceSquared) fadeTarget = 0.0f;
}

void Character::FadeCharacter() {
    float c = fade;
    const float t = fadeTarget;
    const bool fadingIn = c < t;
    // At 1/60 s, k is 0.05 in and 0.1 out. Two steps leave 0.9025 of the gap, or 0.81, so the
    // first frame out goes from 1 to 0.81. The limit of 1 keeps a long frame from overshooting.
    float k = 0.5f * (fadingIn ? kFadeInRate : kFadeOutRate) * gUpdateTimeDelta;
    if (k > 1.0f) k = 1.0f;
    c = c + k * (t - c);
    c = c + k * (t - c);
    fade = c;
    float gap = c > t ? c - t : t - c;
    // The easing only nears its target, so the rest is jumped: to 1 from above 0.8, to 0 from
    // below 0.01.
    if (gap < (fadingIn ? kFadeInSnap : kFadeOutSnap)) fade = t;
}

void Character::Draw() {
    if (model) model->colour.w = alpha * fade;
    const u32 own = descriptor ? descriptor->flags : 0;
    // The fade goes before alpha when both differ from 1. Until both are 1 again flags are only
    // added; then the reset bits return to the type's own.
    if (fade != 1.0f)
        flags |= own | kCharacterFadedFlag;
    else if (alpha != 1.0f)
        flags |= own | kCharacterAlphaFlag;
    else
        flags = (flags & ~kCharacterResetFlags) | (own & kCharacterResetFlags);
    if (model) model->Draw(nullptr);
}

OrnVector4 Character_RootMotionToWorld(const Matrix& placement, const OrnVector4& step) {
    // Only the axes are used: the step is a displacement, and the placement's translation would
    // add his position to it. The fourth component passes through unchanged.
    OrnVector3 w = placement.GetXAxis() * step.x + placement.GetYAxis() * step.y +
                   placement.GetZAxis() * step.z;
    return OrnVector4(w.x, w.y, w.z, step.w);
}
