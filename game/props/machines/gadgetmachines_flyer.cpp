// The flying platform.
#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/input/nyxinput.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/weapon.h"
#include "game/hero/hero.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/props/platforms/platform.h"

namespace {

const float kDefaultRopeRadius = 10.0f;
const float kMaxSpeed = 200.0f;
const float kAcceleration = 500.0f;
const float kDefaultOffset = 40.0f;
const float kDefaultDip = 50.0f;
const float kGrabDrop = 50.0f;
const float kFacingLimit = 0.75f;
const float kCoastRate = 0.5f;
// Radians per update for each unit of speed: at the top speed of 200 that is about 0.157.
const float kWheelRate = 0.25f * kPi * 0.001f;
const float kRockStep = kPi / 1024.0f;
// Draw moves the roll by kRockStep, so by themselves the steps take 32 draws from level to this
// limit and 64 from one side to the other.
const float kRockLimit = kPi / 32.0f;
const int kGustSlot = 2;
const int kHoldButton = 1;
const int kPressButton = 2;
const float kTinyLength = 1e-3f;
bool gRopeMaterialWarned = false;

const char* Name(const OrnProp* p) {
    return p->descriptor && p->descriptor->name ? p->descriptor->name : "?";
}

// A missing prop, or one without a matrix, counts as standing at the origin, so two missing ends
// give a rope of length 0.
OrnVector4 At(const OrnProp* p) {
    const OrnVector3 t = p && p->matrix ? p->matrix->GetTranslation() : OrnVector3(0, 0, 0);
    return OrnVector4(t.x, t.y, t.z, 1.0f);
}

} // namespace

// ---- the type ----

void FlyingPlatformDescriptor::Init() {
    OrnPropDescriptor::Init();
    ropeMaterial = nullptr;
    ropeRadius = kDefaultRopeRadius;
    maxSpeed = kMaxSpeed;
    acceleration = kAcceleration;
}

bool FlyingPlatformDescriptor::LoadLine(OrnIniLine* line) {
    if (OrnPropDescriptor::LoadLine(line)) return true;
    return line->LoadFloat("ropeRadius", &ropeRadius);
}

void FlyingPlatformDescriptor::LoadDone() {
    OrnPropDescriptor::LoadDone();
    // The type keeps no model of its own; the deck that gets drawn belongs to the Platform found
    // in FlyingPlatform::Resolve.
    model = nullptr;
    ropeMaterial = Effects_CreateMaterial("Fx_Rope", "FlyingPlatform", &gRopeMaterialWarned);
    classMask = kPropClassZipLine | kPropClassTarget;
}

void FlyingPlatformDescriptor::Deinit() {
    OrnPropDescriptor::Deinit();
    if (ropeMaterial) ropeMaterial->Destroy();
    ropeMaterial = nullptr;
}

// ---- the platform on its rope ----

void FlyingPlatform::Init() {
    OrnProp::Init();
    startPropId = endPropId = 0;
    startProp = endProp = nullptr;
    start = end = OrnVector4(0.0f, 0.0f, 0.0f, 1.0f);
    startOffset = dropOffset = endOffset = kDefaultOffset;
    dipAmount = kDefaultDip;
    position = speed = 0.0f;
    ridden = false;
    platform = nullptr;
    platformPropID = 0;
    wheelAngle = 0.0f;
    wheelLocal = Matrix::identity;
    wheelSubObject = -1;
    rockDirection = 0;
    trace.Reset(false);
}

bool FlyingPlatform::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    if (line->LoadInt("startProp", &startPropId)) return true;
    if (line->LoadInt("endProp", &endPropId)) return true;
    if (line->LoadFloat("startOffset", &startOffset)) return true;
    if (line->LoadFloat("dropOffset", &dropOffset)) return true;
    if (line->LoadFloat("endOffset", &endOffset)) return true;
    if (line->LoadFloat("dipAmount", &dipAmount)) return true;
    return line->LoadInt("platformPropID", &platformPropID);
}

// Built afresh from start, end and dipAmount at each call. The ends are read from their props in
// Resolve and not updated afterwards, so the rope does not follow a prop that moves later.
RopeCurve FlyingPlatform::Rope() const {
    RopeCurve r;
    r.start = OrnVector3(start.x, start.y, start.z);
    r.end = OrnVector3(end.x, end.y, end.z);
    r.dip = dipAmount;
    return r;
}

OrnVector3 FlyingPlatform::GetGrabPos() const {
    return CalcRopePos(position) - OrnVector3(0.0f, kGrabDrop, 0.0f);
}

// Guards the divisions by the rope's length in Update and the use of the platform pointer after
// them. Update and Draw both ask it before they move anything.
bool FlyingPlatform::Working() const {
    return startProp && endProp && platform && Rope().Length() > kTinyLength;
}

void FlyingPlatform::Resolve() {
    OrnProp::Resolve();
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
    startProp = OrnSceneManager::PropResolver_Resolve(startPropId);
    endProp = OrnSceneManager::PropResolver_Resolve(endPropId);
    if (!startProp || !endProp)
        OSReport("Warning: FlyingPlatform %d: \"startProp\" %d or \"endProp\" %d names no prop; "
                 "it stays where it is\n",
                 id, startPropId, endPropId);
    start = At(startProp);
    end = At(endProp);
    const float length = Rope().Length();
    // Written as a negated greater-than so that a length that is not a number is reported as well.
    if (startProp && endProp && !(length > kTinyLength))
        OSReport("Warning: FlyingPlatform %d: its rope's ends coincide; it stays where it is\n",
                 id);
    // position is a fraction of the rope and not a distance: the default offset of 40 on a rope
    // 800 long gives 0.05.
    position = length > kTinyLength ? startOffset / length : 0.0f;
    platform =
        OrnPropCreation_AsBuilt<Platform>(OrnSceneManager::PropResolver_Resolve(platformPropID));
    if (!platform) {
        OSReport("Warning: FlyingPlatform %d: \"platformPropID\" %d names no platform; it carries "
                 "nothing\n",
                 id, platformPropID);
        return;
    }
    Model* m = platform->model;
    wheelSubObject = m ? m->GetSubObjectIndex("m_wheel") : -1;
    wheelLocal = Matrix::identity;
    // The model is given the address of wheelLocal, and DoWheelRotation later changes only the
    // matrix itself, so this object has to live as long as the model uses it.
    if (wheelSubObject >= 0) m->SetSubObjectLocalMatrix(wheelSubObject, &wheelLocal);
    wheelAngle = 0.0f;
    if (platform->matrix) {
        // Turns the deck to face along the rope, with X level and at right angles to it: a rope
        // running along (0, 0, 1) gives X as (-1, 0, 0). Update reads this Z axis back as the
        // rope's direction.
        const OrnVector3 f = Rope().Forward();
        platform->matrix->SetXAxis(OrnVector3(-f.z, 0.0f, f.x));
        platform->matrix->SetYAxis(OrnVector3(0.0f, 1.0f, 0.0f));
        platform->matrix->SetZAxis(f);
    }
}

void FlyingPlatform::Update() {
    OrnProp::Update();
    NyxInput* in = gb.playerControlEnabled ? gb.input : gb.nullInput;
    const bool pressed =
        in && in->current[kPressButton] != 0.0f && in->previous[kPressButton] == 0.0f;
    const bool held = in && in->current[kHoldButton] != 0.0f;
    if (!Working()) {
        Detach();
        return;
    }
    const FlyingPlatformDescriptor* type = Type();
    const float dt = gUpdateTimeDelta;
    const float length = Rope().Length();
    // The ends of the deck's range, as fractions like position: with offsets of 40 on a rope 800
    // long they are 0.05 and 0.95.
    const float tStart = startOffset / length;
    const float tEnd = 1.0f - endOffset / length;
    const OrnVector3 f = platform->matrix ? platform->matrix->GetZAxis() : Rope().Forward();

    Weapon* gust = Hero_WeaponSlot() == kGustSlot ? Hero_WeaponInHand() : nullptr;
    // The strength of the gust: 2 for a fresh press that the weapon can fire, 1 while the other
    // button is held, 0 otherwise. At 1 the deck gains 500 a second, so it goes from rest to 200
    // in 0.4 seconds.
    float k = 0.0f;
    if (gust) {
        if (pressed && gust->CanFire(1))
            k = 2.0f;
        else if (held)
            k = 1.0f;
    }
    if (k > 0.0f) {
        // d is his facing along the rope. He faces along his matrix's negated Z axis, like
        // every mover here, while f runs from the start prop to the end prop; a gust blown
        // back towards the start pushes the deck on towards the end, and one blown towards
        // the end pushes it back.
        const float d = Dot(Hero_Facing(), f);
        // Between unit vectors, 0.75 allows about 41 degrees either side of the rope. Further off
        // the gust changes nothing, and because this branch has been taken the deck neither coasts
        // nor returns in that update.
        if (d > kFacingLimit) {
            if (ridden) speed = std::max(-type->maxSpeed, speed - k * type->acceleration * dt);
        } else if (d < -kFacingLimit) {
            if (ridden) speed = std::min(type->maxSpeed, speed + k * type->acceleration * dt);
        }
    } else if (ridden || position <= 0.0f) {
        // Slows in proportion to the speed itself, so 200 falls to about 121 after one second and
        // fades out without changing sign.
        speed -= kCoastRate * speed * dt;
    } else {
        // With no rider the deck is driven back towards the start of the rope, at up to full
        // speed.
        speed = std::max(-type->maxSpeed, speed - type->acceleration * dt);
    }
    Rope_MoveAlong(&position, &speed, dt, length, tStart, tEnd);
    // Riders are counted after the move, so a change among them cannot affect this update's speed.
    if (platform->platformObject.HasRiders())
        Attach();
    else
        Detach();
    DoWheelRotation();
    if (trace.Due(gb.levelTime, ridden ? 1 : 0))
        OSReport("flyer: %s position %.3f speed %.1f riders %d\n", Name(this), position, speed,
                 platform->platformObject.RiderCount());
}

void FlyingPlatform::DoWheelRotation() {
    Model* m = platform ? platform->model : nullptr;
    if (!m || wheelSubObject < 0) return;
    wheelLocal = Rope_WheelMatrix(m->GetSubObjectOrigin(wheelSubObject), wheelAngle);
    // The angle moves on after the matrix is made, so the wheel shows the angle reached in the
    // update before.
    wheelAngle = Rope_AdvanceWheel(wheelAngle, kWheelRate * speed);
    m->SetLocalToWorldDirty();
}

void FlyingPlatform::FillRibbons(Blitter_TriStrip* vertical, Blitter_TriStrip* horizontal) const {
    const RopeCurve rope = Rope();
    const float radius = Type() ? Type()->ropeRadius : kDefaultRopeRadius;
    rope.FillVertical(vertical, radius);
    // PlaceHorizontal works on vertices that FillVertical has already filled, so the second strip
    // starts as a copy of the first.
    for (int i = 0; i < kRopeStripVertices; i++)
        horizontal[i] = vertical[i];
    rope.PlaceHorizontal(horizontal, radius);
}

void FlyingPlatform::Draw() {
    OrnProp::Draw();
    if (startProp && endProp) {
        Blitter_TriStrip strip[kRopeStripVertices];
        Effects_UseMaterial(Type() ? Type()->ropeMaterial : nullptr);
        if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
        OrnPrimitive(kOrnPrimStrip, 16);
        OrnSetMatrix(Matrix::identity);
        const RopeCurve rope = Rope();
        const float radius = Type() ? Type()->ropeRadius : kDefaultRopeRadius;
        rope.FillVertical(strip, radius);
        // Has to be drawn before PlaceHorizontal, which reworks the same strip into the second
        // ribbon.
        strip[0].Draw(kRopeStripVertices, 0.0f);
        rope.PlaceHorizontal(strip, radius);
        strip[0].Draw(kRopeStripVertices, 0.0f);
    }
    if (!platform || !platform->matrix) return;
    Model* m = platform->model;
    if (!Working()) {
        // Inert: the platform is drawn where it stands.
        if (m) OrnScene_ModelDraw(m, nullptr);
        return;
    }
    PlatformObject& object = platform->platformObject;
    object.BeginUpdate();
    object.UpdateTilt();
    // Update only changes position; the deck itself is moved here, between BeginUpdate and
    // EndUpdate. No return stands between those two calls, so they stay paired.
    platform->matrix->SetTranslation(CalcRopePos(position));
    // Drawing goes on while the game is paused, so the rocking has to be held here.
    if (!gb.paused) {
        float& roll = object.angles.z;
        if (rockDirection == 0) {
            roll += kRockStep;
            if (roll >= kRockLimit) rockDirection = 1;
        } else {
            roll -= kRockStep;
            if (roll <= -kRockLimit) rockDirection = 0;
        }
    }
    if (m) {
        m->SetLocalToWorldDirty();
        m->colour.w = platform->alpha * platform->cameraAlpha;
        OrnScene_ModelDraw(m, nullptr);
    }
    object.EndUpdate();
}

void FlyingPlatform::Message(OrnMessage* msg) {
    // The zip-line search (140) reaches it, but it never answers: no one hangs from it.
    OrnProp::Message(msg);
}
