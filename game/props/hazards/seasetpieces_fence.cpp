// The electric fence's switching, barrier and hurting; its pulses and rows are in
// seasetpieces_fencefx.cpp.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/collision/colitem.h"
#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "game/effects/electricfence.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/hero/herocontact.h"
#include "game/hero/heroridefaces.h"
#include "game/physics/gametools.h"
#include "game/physics/movementobject.h"
#include "game/props/hazards/seasetpieces.h"

namespace {

// The default for both "TimeToStayOn" and "TimeToStayOff", and also the value Init gives the
// timer, so a timed fence is off for its first 6 s whatever "TimeToStayOff" says.
const float kPhaseSeconds = 6.0f;
// The hero's distance from a laser gate beyond which TypeLandUpdate does nothing that frame.
const float kLaserReach = 8000.0f;
const float kLaserRise = 15.0f;
const float kContactRise = 50.0f;
const float kBoundsStretch = 4000.0f;
const float kGateHeightScale = 0.65f;
const float kGateWidthScale = 0.15f;
// Compared with a squared length, so axes up to 0.001 long count as having none.
const float kTinyAxis = 0.000001f;
const u32 kBarrierFlags = 0x80000;
const int kSoundFence = 294;
const int kSoundGate = 460;
// The gate switch controller's Reset (the switches' 42), which a re-armed fence sends it.
const int kMsgControllerReset = 42;
const char* const kBarrierModel = "Prop_Gate_Electric_Col";
const char* const kControllerRow = "CLS_Gate5BController";
const char* const kGatePoints[kFenceLasers] = {"r_laser05", "r_laser06", "r_laser07", "r_laser08"};
const char* const kPostPoints[kFenceLasers] = {"r_laser01", "r_laser02", "r_laser03", "r_laser04"};

// Replaces a negative value with 0 and warns. The test is written as "not at least 0", so a NaN is
// replaced as well.
void NotBelowZero(const OrnProp* p, const char* key, float* value) {
    if (*value >= 0.0f) return;
    OrnIni::Warning(Str_Printf("%s %d: \"%s\" %g is below 0; 0 is used", SeaSetPieces_TypeName(p),
                               p->id, key, double(*value)));
    *value = 0.0f;
}

// An axis row scaled to a length; a row of no length stays zero.
OrnVector3 Scaled(const OrnVector3& axis, float length) {
    // The axis is normalised first, so the result has exactly the given length whatever scale it
    // had before. A negative length also turns it round, which BuildBarrier uses for the z axis.
    const float sq = axis.MagnitudeSquared();
    if (sq <= kTinyAxis) return OrnVector3(0.0f, 0.0f, 0.0f);
    return axis * (length / std::sqrt(sq));
}

// Whether the hero's movement last met the prop as floor or wall.
bool HeroTouches(const OrnProp* self) {
    // Reads the contacts left by the hero's last movement instead of testing anew. The barrier
    // shares the fence's collision record, so touching the barrier counts as touching the fence.
    const Character* hero = gb.HeroCharacter();
    if (!hero) return false;
    const MovementObject& mv = hero->movement;
    const OrnProp* ground = mv.ground && mv.ground->info ? mv.ground->info->owner : nullptr;
    return mv.wallProp == self || ground == self;
}

// Answers a collision query with 1, but only where the sender gave a result and it is still 0; an
// answer already set is kept.
void Claim(Message_CharacterCollision* m) {
    if (m->result && *m->result == 0) *m->result = 1;
}

// Fills all kFenceLasers entries of out. Without a loaded model each becomes -1, which
// TypeLandUpdate skips as a missing point.
void ReadPoints(Model* model, const char* const* names, int* out) {
    for (int i = 0; i < kFenceLasers; i++)
        out[i] = model && model->Data() ? model->GetRefPointIndex(names[i]) : -1;
}

} // namespace

const char* SeaSetPieces_TypeName(const OrnProp* p) {
    return p && p->descriptor && p->descriptor->name ? p->descriptor->name : "?";
}

// Both out pointers are optional, and they are written only once every check has passed, so a
// caller's values are untouched when the answer is false.
bool SeaSetPieces_DrivenSubmarine(OrnCollisionInfo** collision, MovementObject** movement) {
    MountableFace* mount = Hero_Mount();
    if (!mount) return false;
    OrnCollisionInfo* info = mount->GetCollisionInfo();
    const OrnProp* owner = info ? info->owner : nullptr;
    if (!owner || !owner->descriptor || !owner->descriptor->name ||
        Str_CompareIgnoreCase(owner->descriptor->name, "SUB") != 0)
        return false;
    MovementObject* mv = mount->GetMovement();
    if (!mv) return false;
    if (collision) *collision = info;
    if (movement) *movement = mv;
    return true;
}

// ---- the descriptor ----

void ElectricFenceDescriptor::Init() {
    NyxPropDescriptor::Init();
    subtype = kFenceTimed;
    bounds = BoundingVolume{};
    hasBounds = false;
}

bool ElectricFenceDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    return line->LoadInt("subtype", &subtype);
}

void ElectricFenceDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // The submarine's contact test goes by area to this mask.
    classMask = kPropClassEnemy;
    // Checked only after all lines are loaded, so the fences' own code can rely on one of the four
    // subtypes.
    if (subtype < kFenceTimed || subtype > kFenceLaserGate) {
        OrnIni::Warning(
            Str_Printf("%s: \"subtype\" %d is not 0 to 3; 0 is used", name ? name : "?", subtype));
        subtype = kFenceTimed;
    }
}

// ---- the gate's far post ----

void OtherElectricFence::Init() {
    NyxProp::Init();
    for (int& p : laserRefPoints)
        p = -1;
}

void OtherElectricFence::LoadDone() {
    OrnProp::LoadDone();
    ReadPoints(model, kPostPoints, laserRefPoints);
}

// ---- the fence ----

int ElectricFence::Subtype() const {
    // A fence without a descriptor behaves as a timed one.
    return Descriptor() ? Descriptor()->subtype : kFenceTimed;
}

void ElectricFence::Init() {
    NyxProp::Init();
    secondaryTargetID = 0;
    secondaryTarget = nullptr;
    otherFence = nullptr;
    barrierModel = nullptr;
    barrierItem = nullptr;
    timer = kPhaseSeconds;
    on = false;
    disabled = false;
    colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    span = 0.0f;
    buildUp = 0.0f;
    rowInterval = 1.0f / 30.0f;
    rowNextTime = rowClock = 0.0f;
    sparkInterval = 0.1f;
    sparkNextTime = sparkClock = 0.0f;
    drawCounter = 0;
    resetTime = 0.0f;
    controller = nullptr;
    targetControllerID = 0;
    soundPlayer.Init(0.0f);
    timeToStayOn = timeToStayOff = kPhaseSeconds;
    alwaysOn = false;
    for (int& p : laserRefPoints)
        p = -1;
    trace = false;
    tracedOn = false;
    instanceName[0] = 0;
}

bool ElectricFence::LoadLine(OrnIniLine* line) {
    // Only peeks at the "ID" line to copy the name for the trace; it does not return, because the
    // base class must still read the line. A name too long for the buffer is cut.
    if (line->IsField("ID")) {
        const char* n = line->GetString(1);
        std::snprintf(instanceName, sizeof instanceName, "%s", n ? n : "");
    }
    if (NyxProp::LoadLine(line)) return true;
    return line->LoadInt("SecondaryTargetID", &secondaryTargetID) ||
           line->LoadFloat("resetTime", &resetTime) ||
           line->LoadInt("TargetControllerID", &targetControllerID) ||
           line->LoadFloat("TimeToStayOn", &timeToStayOn) ||
           line->LoadFloat("TimeToStayOff", &timeToStayOff) ||
           line->LoadBool("AlwaysOn", &alwaysOn);
}

void ElectricFence::LoadDone() {
    OrnProp::LoadDone();
    NotBelowZero(this, "resetTime", &resetTime);
    NotBelowZero(this, "TimeToStayOn", &timeToStayOn);
    NotBelowZero(this, "TimeToStayOff", &timeToStayOff);
    // Timed fences start off, the other subtypes on. "AlwaysOn" has no part in this: it only keeps
    // a timed fence from switching off once it has come on. The collision record is set to match,
    // as in TrySwitchOn and SwitchOff.
    on = Subtype() != kFenceTimed;
    collisionInfo.enabled = on;
    if (Subtype() == kFenceLaserGate) ReadPoints(model, kGatePoints, laserRefPoints);
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    // Starting from the loaded state means the trace reports changes only, not the initial state.
    tracedOn = on;
}

void ElectricFence::Deinit() {
    NyxProp::Deinit();
    // The collision world outlives the props: its item must not keep the model.
    if (barrierItem) barrierItem->UnLoad();
    barrierItem = nullptr;
    // Destroyed only after the collision item has been unloaded, since that item refers to this
    // model.
    if (barrierModel) barrierModel->Destroy();
    barrierModel = nullptr;
    soundPlayer.StopVoice();
}

void ElectricFence::Resolve() {
    OrnProp::Resolve();
    const int st = Subtype();
    // An id of 0 or less means no partner, and gives no warning.
    OrnProp* partner =
        secondaryTargetID > 0 ? OrnSceneManager::PropResolver_Resolve(secondaryTargetID) : nullptr;
    if (partner == this) {
        OrnIni::Warning(Str_Printf("%s %d: \"SecondaryTargetID\" names the fence itself; it has "
                                   "no partner",
                                   SeaSetPieces_TypeName(this), id));
        partner = nullptr;
    }
    if (st == kFenceLaserGate) {
        // A gate needs the far post's laser points, so a partner of another class is dropped. From
        // here on partner is the checked post, and the steps below treat both kinds of fence
        // alike.
        otherFence = OrnPropCreation_AsBuilt<OtherElectricFence>(partner);
        if (partner && !otherFence)
            OrnIni::Warning(Str_Printf("%s %d: \"SecondaryTargetID\" %d is not an "
                                       "OtherElectricFence; the gate has no partner",
                                       SeaSetPieces_TypeName(this), id, secondaryTargetID));
        partner = otherFence;
    }
    // Two posts at one spot give no direction for the barrier to face and a span of 0, which
    // BuildBarrier would have to divide by.
    if (partner && partner->matrix && matrix &&
        (partner->matrix->GetTranslation() - matrix->GetTranslation()).MagnitudeSquared() <= 0.0f) {
        OrnIni::Warning(Str_Printf("%s %d: its partner stands at the same place; it has no "
                                   "barrier",
                                   SeaSetPieces_TypeName(this), id));
        partner = nullptr;
        otherFence = nullptr;
    }
    // Update skips the timed, constant and reset fences while this is null, so a partner without a
    // matrix leaves such a fence inactive. Gates keep their partner in otherFence instead.
    if (st != kFenceLaserGate) secondaryTarget = partner && partner->matrix ? partner : nullptr;
    if (partner && partner->matrix && matrix) BuildBarrier(partner->matrix->GetTranslation());
    // The controller is recognised by its creation row's key, not by its type name. If the check
    // fails the fence still re-arms itself, but has nobody to notify.
    if (st == kFenceReset && targetControllerID > 0) {
        OrnProp* c = OrnSceneManager::PropResolver_Resolve(targetControllerID);
        const OrnPropCreationTable* row = c && c->descriptor ? c->descriptor->creationRow : nullptr;
        if (row && row->key && Str_CompareIgnoreCase(row->key, kControllerRow) == 0)
            controller = c;
        else
            OrnIni::Warning(Str_Printf("%s %d: \"TargetControllerID\" %d is not a gate switch "
                                       "controller",
                                       SeaSetPieces_TypeName(this), id, targetControllerID));
    }
}

// Lays the barrier model from this post to the point "to", registers it for collision, then widens
// the type's culling box. Resolve calls it only when the fence has a matrix. A missing barrier
// model skips the first two steps, but the box is still widened.
void ElectricFence::BuildBarrier(const OrnVector3& to) {
    const OrnVector3 from = matrix->GetTranslation();
    span = std::sqrt((from - to).MagnitudeSquared());
    barrierModel = Model::Create(kBarrierModel, nullptr);
    if (!barrierModel) {
        OrnIni::Warning(Str_Printf("%s %d: the model \"%s\" is missing; the fence has no "
                                   "barrier",
                                   SeaSetPieces_TypeName(this), id, kBarrierModel));
    } else {
        Matrix& m = barrierModel->placement;
        m = *matrix;
        // The look-at must come before the scaling, because the axes scaled below are the ones it
        // sets. The z axis is then reversed and given the length of the gap: with posts 1200
        // apart, one unit of the model's z covers 1200.
        m.SetLookAt(from, to);
        m.SetZAxis(Scaled(m.GetZAxis(), -span));
        if (Subtype() == kFenceLaserGate) {
            // A gate's barrier is made lower and narrower than a fence's; these are final axis
            // lengths, not factors on the old ones.
            m.SetYAxis(Scaled(m.GetYAxis(), kGateHeightScale));
            m.SetXAxis(Scaled(m.GetXAxis(), kGateWidthScale));
        }
        barrierModel->SetLocalToWorldDirty();
        if (gb.collisionManager) {
            // The barrier answers through the fence's own record; that record's item stays
            // the fence model's.
            OrnCollisionItem* own = collisionInfo.item;
            gb.collisionManager->AddModel(barrierModel, 0, ORN_COLLISION_DYNAMIC, &collisionInfo,
                                          kBarrierFlags);
            // An unchanged item means that nothing was added. barrierItem then stays null, so that
            // Deinit does not unload the fence model's own item.
            barrierItem = collisionInfo.item != own ? collisionInfo.item : nullptr;
            collisionInfo.item = own;
        }
    }
    // The type's box: the fence model's stretched towards its partner, joined to the boxes of
    // the type's other fences (each is culled by it in its own space).
    ElectricFenceDescriptor* d = Descriptor();
    BoundingVolume* own = model && model->Data() ? model->GetBoundingVolume(-1) : nullptr;
    if (!d || !own || span <= 0.0f) return;
    // Points from the partner back to this fence; the minus signs in the stretch below turn it
    // towards the partner again. The dot products with the normalised axes express it in the
    // fence's own space without its scale.
    const OrnVector3 dir = (from - to) * (1.0f / span);
    const OrnVector3 local(Dot(dir, Tools_NormaliseOrZero(matrix->GetXAxis())),
                           Dot(dir, Tools_NormaliseOrZero(matrix->GetYAxis())),
                           Dot(dir, Tools_NormaliseOrZero(matrix->GetZAxis())));
    float lo[3], hi[3];
    const float stretch[3] = {-kBoundsStretch * local.x, -kBoundsStretch * local.y,
                              -kBoundsStretch * local.z};
    // Only the side facing the partner moves. With the partner along local +x, local.x is -1, the
    // stretch is +4000 and hi[0] grows by 4000 while lo[0] stays. The stretch is a fixed length,
    // not the span.
    for (int c = 0; c < 3; c++) {
        lo[c] = own->min[c];
        hi[c] = own->min[c] + own->size[c];
        (stretch[c] < 0.0f ? lo[c] : hi[c]) += stretch[c];
        if (d->hasBounds) {
            lo[c] = std::fmin(lo[c], d->bounds.min[c]);
            hi[c] = std::fmax(hi[c], d->bounds.min[c] + d->bounds.size[c]);
        }
    }
    // The radius reaches from the local origin to the farthest possible corner. For x from -100 to
    // 4100, y from 0 to 300 and z from -50 to 50, the farthest values are 4100, 300 and 50, which
    // gives about 4111.
    float r2 = 0.0f;
    for (int c = 0; c < 3; c++) {
        d->bounds.min[c] = lo[c];
        d->bounds.size[c] = hi[c] - lo[c];
        const float e = std::fmax(std::fabs(lo[c]), std::fabs(hi[c]));
        r2 += e * e;
    }
    d->bounds.radius = std::sqrt(r2);
    d->hasBounds = true;
    // The box belongs to the descriptor, so each fence resolved later enlarges it for the fences
    // before it too.
    d->boundingVolume = &d->bounds;
}

void ElectricFence::Update() {
    NyxProp::Update();
    const int st = Subtype();
    // Without a partner there is no barrier to switch, so the timer, the hurting and the sound all
    // rest. A gate goes on without its post, but draws no beams.
    if (st != kFenceLaserGate && !secondaryTarget) return;
    switch (st) {
    case kFenceConstant:
        Type2Update();
        break;
    case kFenceReset:
        Type3Update();
        break;
    case kFenceLaserGate:
        TypeLandUpdate();
        break;
    default:
        Type1Update();
        break;
    }
    // Runs after the subtype's update, so the sound gets this frame's state, also for a disabled
    // fence whose update returned early.
    soundPlayer.Update(st == kFenceLaserGate ? kSoundGate : kSoundFence, true, on, this, nullptr, 0,
                       -1);
    TraceSwitch();
}

void ElectricFence::TraceSwitch() {
    if (!trace || on == tracedOn) return;
    tracedOn = on;
    OSReport("fence: %s %s\n", instanceName[0] ? instanceName : SeaSetPieces_TypeName(this),
             on ? "on" : "off");
}

// The barrier's collision has to be enabled before the test, or the submarine could not be found
// overlapping it. On failure it is disabled again and "on" stays false; the callers leave their
// timer at or below 0, so they try again on the next frame until the submarine has moved away.
bool ElectricFence::TrySwitchOn() {
    collisionInfo.enabled = true;
    OrnCollisionInfo* subCollision = nullptr;
    MovementObject* subMovement = nullptr;
    if (SeaSetPieces_DrivenSubmarine(&subCollision, &subMovement)) {
        // The submarine's own collision is taken out during the query so that it does not meet
        // itself, and is put back before the result is looked at, so both ways out restore it.
        subCollision->enabled = false;
        const bool overlap = subMovement->IsInCollision(nullptr);
        subCollision->enabled = true;
        if (overlap) {
            collisionInfo.enabled = false;
            return false;
        }
    }
    on = true;
    return true;
}

void ElectricFence::SwitchOff() {
    on = false;
    collisionInfo.enabled = false;
}

// Hurts the hero only through the submarine he drives: on foot or on another mount he is unharmed
// by the timed, constant and reset fences.
void ElectricFence::HurtTest() {
    MovementObject* mv = nullptr;
    if (!SeaSetPieces_DrivenSubmarine(nullptr, &mv)) return;
    const OrnProp* ground = mv->ground && mv->ground->info ? mv->ground->info->owner : nullptr;
    if (mv->wallProp == this || ground == this) Hero_Hurt(kHeroHurtImpact);
}

void ElectricFence::Type1Update() {
    // Switched off for good: a disabled timed fence never turns its barrier on again.
    if (disabled) return;
    // With 2 s on and 3 s off, the fence is off for 6 s, on for 2, off for 3, on for 2 and so on.
    // The timer is set anew at each switch, so a frame's overshoot is not carried over. While the
    // submarine blocks switching on, it stays at or below 0 and each frame tries again.
    timer -= gUpdateTimeDelta;
    if (timer <= 0.0f) {
        if (!on) {
            if (TrySwitchOn()) timer = timeToStayOn;
        } else if (!alwaysOn) {
            SwitchOff();
            timer = timeToStayOff;
        }
    }
    HurtTest();
}

// Has no timer: the fence is on from loading, and once message 53 or kMsgDeactivate has switched
// it off, nothing here turns it on again.
void ElectricFence::Type2Update() {
    HurtTest();
}

// Stays on until message 53 switches it off and loads the timer with resetTime; with 10, it tries
// to come back 10 s later.
void ElectricFence::Type3Update() {
    if (disabled) return;
    if (!on) {
        timer -= gUpdateTimeDelta;
        // The order of the conditions matters. TrySwitchOn runs before the controller is looked
        // at, so a fence without one still re-arms, and the controller gets its reset only when
        // the barrier has really come on. Since "on" is then true, the message goes out once for
        // each re-arming.
        if (timer <= 0.0f && TrySwitchOn() && controller) {
            OrnMessage reset{kMsgControllerReset};
            controller->Message(&reset);
        }
    }
    HurtTest();
}

void ElectricFence::TypeLandUpdate() {
    const Character* hero = gb.HeroCharacter();
    if (!hero || !matrix) return;
    const OrnVector3 at = matrix->GetTranslation();
    // Compares squared distances, which spares a square root. The return also skips the hurt test
    // at the end.
    if ((hero->GetPosition() - at).MagnitudeSquared() > kLaserReach * kLaserReach) return;
    if (otherFence && model && otherFence->model) {
        const OrnVector3 rise(0.0f, kLaserRise, 0.0f);
        for (int i = 0; i < kFenceLasers; i++) {
            // Beams join points of equal index, "r_laser05" to "r_laser01" and so on; if either
            // end is missing only that beam is left out.
            if (laserRefPoints[i] < 0 || otherFence->laserRefPoints[i] < 0) continue;
            const OrnVector3 from = model->GetRefPointWorldPosition(laserRefPoints[i]) + rise;
            const OrnVector3 to =
                otherFence->model->GetRefPointWorldPosition(otherFence->laserRefPoints[i]) + rise;
            if (gb.electricFenceEffect) gb.electricFenceEffect->Add(from, to, colour);
            DrawSparks(from, to);
        }
    }
    // A raised shield or invincibility spares the hero here; HurtTest makes no such check itself.
    if (HeroTouches(this) && !Hero_IsShieldUp() && !Hero_IsInvincible()) Hero_Hurt(kHeroHurtImpact);
}

void ElectricFence::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgCharacterCollision: {
        auto* m = static_cast<Message_CharacterCollision*>(message);
        // A gate answers from the hero's last recorded contact; the other subtypes test the sent
        // point and radius with a sphere of their own.
        if (Subtype() == kFenceLaserGate) {
            if (HeroTouches(this)) Claim(m);
            return;
        }
        if (!m->point) return;
        OrnCollisionResult hit;
        // Raising centre and radius by the same 50 keeps the bottom of the sphere in place and
        // lifts its top by 100. For a radius of 60, it reaches from 60 below the point to 160
        // above it.
        const OrnVector3 centre = *m->point + OrnVector3(0.0f, kContactRise, 0.0f);
        if (OrnCollision_SphereCollide(centre, m->radius + kContactRise, &hit, 1, ORN_COLLISION_ALL,
                                       0) >= 1 &&
            hit.info && hit.info->owner == this)
            Claim(m);
        return;
    }
    case kMsgDeactivate:
        SwitchOff();
        // Makes the switching off final for timed and reset fences, whose updates return at once
        // while this is set.
        disabled = true;
        return;
    case 53: // Open
        SwitchOff();
        // Only a reset fence starts a new countdown here; a timed one keeps the countdown already
        // running.
        if (Subtype() == kFenceReset) timer = resetTime;
        return;
    default:
        // Other messages go to both the sound player and the base class; the cases above return
        // first, so neither of them sees those.
        soundPlayer.Message(message);
        NyxProp::Message(message);
    }
}
