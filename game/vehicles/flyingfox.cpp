/*
 * Runs a rope slide between two props: a carriage rolls toward the end while someone is attached
 * and back toward the start when let go. Resolve turns the two prop ids into end points and must
 * run before the line works; until Working finds both ends present and apart, it neither moves,
 * draws nor answers a search. Position, a fraction of the rope, and speed are the shared state:
 * Update changes them, and Draw and the grab and drop queries read them. The carriage model
 * belongs to the type, so Draw places it anew for each line.
 */
#include "game/vehicles/flyingfox.h"

#include <algorithm>
#include <cmath>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/nyxmath.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gamecodes.h"
#include "game/framework/heromessages.h"

namespace {

const float kDefaultRopeRadius = 10.0f;
const float kMaxSpeed = 1000.0f;
const float kAcceleration = 500.0f;
const float kDefaultOffset = 40.0f;
const float kMinStartOffset = 130.0f;
const float kDefaultDip = 50.0f;
const float kGrabDrop = 50.0f;
const float kBoxPadding = 100.0f;
const float kTinyLength = 1e-3f;
const float kWheelRate = 0.25f * kPi * 0.01f;
// The texture repeats once every 100 units of line; a strip's coordinates start at -7 and a
// batch holds at most 15 of them.
const float kTextureRate = 0.01f / float(kRopePoints);
const float kFirstV = -7.0f;
const float kBatchV = 15.0f;
bool gFoxMaterialWarned = false;

const char* Name(const OrnProp* p) {
    return p->descriptor && p->descriptor->name ? p->descriptor->name : "?";
}

// Reads a distance that may not be negative: a negative one keeps the value it replaces.
bool LoadDistance(OrnIniLine* line, const char* key, float* value, const char* who) {
    // A negative value is reported but still returns true, since the key was recognised and no
    // other reader should try it.
    float read = 0.0f;
    if (!line->LoadFloat(key, &read)) return false;
    if (read < 0.0f)
        OSReport("Warning: %s: \"%s\" %g is below 0; it stays %g\n", who, key, double(read),
                 double(*value));
    else
        *value = read;
    return true;
}

OrnVector3 TranslationOf(const OrnProp* p) {
    return p && p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

void Vertex(const OrnVector3& at, float u, float v) {
    OrnSetColour(1.0f, 1.0f, 1.0f, 1.0f);
    OrnSetTexCoord1(u, v);
    OrnSetPosition(at);
}

} // namespace

// Splits the rope's points into strips so that the texture coordinate in each stays near its start
// instead of growing with the length. A length of 1000 gives a total of 10 and one batch; 2000
// gives 20, which is over 15, and so two. The output array must have room for kRopePoints entries,
// and the return value says how many were filled.
int FlyingFox_PlanBatches(float length, FoxRibbonBatch* out, float* step) {
    const float s = kTextureRate * length;
    if (step) *step = s;
    const float vTotal = float(kRopePoints) * s;
    int batches = vTotal <= kBatchV ? 1 : int(std::ceil(vTotal / kBatchV));
    batches = std::clamp(batches, 1, int(kRopePoints));
    // Rounded up, so the last batch takes what remains and the points can run out before the
    // planned number of batches.
    const int per = (kRopePoints + batches - 1) / batches;
    int first = 0, n = 0;
    float vLast = 0.0f;
    while (first < kRopePoints && n < kRopePoints) {
        FoxRibbonBatch& b = out[n];
        const int left = kRopePoints - first;
        b.first = first;
        b.count = n == batches - 1 ? left : std::min(per, left);
        // Each batch after the first begins by repeating the point before it, so that no gap shows
        // between strips.
        b.repeat = n > 0;
        // Only whole repeats of the texture are dropped, so the pattern runs on across the join: a
        // last coordinate of 3.4 restarts at 0.4 - 7 = -6.6.
        b.vRepeat = b.repeat ? (vLast - std::trunc(vLast)) + kFirstV : 0.0f;
        b.vFirst = b.repeat ? b.vRepeat + s : kFirstV;
        vLast = b.vFirst + s * float(b.count - 1);
        first += b.count;
        n++;
    }
    return n;
}

// ---- the type ----

void FlyingFoxDescriptor::Init() {
    OrnPropDescriptor::Init();
    foxModel = nullptr;
    ropeMaterial = nullptr;
    ropeRadius = kDefaultRopeRadius;
    maxSpeed = kMaxSpeed;
    acceleration = kAcceleration;
    foxBounds = BoundingVolume{};
    // A box of size 1, which each line's own matrix stretches to cover its rope.
    foxBounds.size[0] = foxBounds.size[1] = foxBounds.size[2] = 1.0f;
    // Points into this object, so the type must not be copied or moved in memory.
    boundingVolume = &foxBounds;
    wheelMatrix = Matrix::identity;
    wheelSubObject = -1;
}

bool FlyingFoxDescriptor::LoadLine(OrnIniLine* line) {
    if (OrnPropDescriptor::LoadLine(line)) return true;
    return LoadDistance(line, "ropeRadius", &ropeRadius, "FlyingFox");
}

void FlyingFoxDescriptor::LoadDone() {
    OrnPropDescriptor::LoadDone();
    foxModel = Model::Create("prop_treehouse_fox", nullptr);
    ropeMaterial = Effects_CreateMaterial("Fx_Rope", "FlyingFox", &gFoxMaterialWarned);
    classMask = kPropClassZipLine | kPropClassTarget;
    wheelSubObject = -1;
    wheelMatrix = Matrix::identity;
    // Without the model the rope is still drawn, and the wheel index stays -1 so that the wheel
    // code is skipped.
    if (!foxModel) return;
    foxModel->EnableSubObject(foxModel->GetSubObjectIndex("c_prop_treehouse_fox_coll"), false);
    wheelSubObject = foxModel->GetSubObjectIndex("m_wheel");
    if (wheelSubObject >= 0) foxModel->SetSubObjectLocalMatrix(wheelSubObject, &wheelMatrix);
}

void FlyingFoxDescriptor::Deinit() {
    OrnPropDescriptor::Deinit();
    if (foxModel) foxModel->Destroy();
    foxModel = nullptr;
    if (ropeMaterial) ropeMaterial->Destroy();
    ropeMaterial = nullptr;
}

// ---- the line ----

void FlyingFox::Init() {
    OrnProp::Init();
    startPropId = endPropId = 0;
    startProp = endProp = nullptr;
    start = end = OrnVector3(0.0f, 0.0f, 0.0f);
    startOffset = dropOffset = endOffset = kDefaultOffset;
    dipAmount = kDefaultDip;
    position = speed = 0.0f;
    attached = false;
    boundsMatrix = Matrix::identity;
    wheelAngle = 0.0f;
    wheelLocal = Matrix::identity;
}

bool FlyingFox::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    if (line->LoadInt("startProp", &startPropId)) return true;
    if (line->LoadInt("endProp", &endPropId)) return true;
    return LoadDistance(line, "startOffset", &startOffset, "FlyingFox") ||
           LoadDistance(line, "dropOffset", &dropOffset, "FlyingFox") ||
           LoadDistance(line, "endOffset", &endOffset, "FlyingFox") ||
           LoadDistance(line, "dipAmount", &dipAmount, "FlyingFox");
}

void FlyingFox::LoadDone() {
    OrnProp::LoadDone();
    boundsMatrix = Matrix::identity;
    // The prop's matrix is the bounds matrix held in this object, so what Resolve writes there
    // becomes the prop's placement.
    matrix = &boundsMatrix;
}

RopeCurve FlyingFox::Rope() const {
    RopeCurve r;
    r.start = start;
    r.end = end;
    r.dip = dipAmount;
    return r;
}

// Update and Resolve divide by the length, so it must be finite and above zero as well as both
// props being found.
bool FlyingFox::Working() const {
    const float length = Rope().Length();
    return startProp && endProp && std::isfinite(length) && length > kTinyLength;
}

void FlyingFox::Resolve() {
    OrnProp::Resolve();
    startProp = OrnSceneManager::PropResolver_Resolve(startPropId);
    endProp = OrnSceneManager::PropResolver_Resolve(endPropId);
    start = TranslationOf(startProp);
    end = TranslationOf(endProp);
    // Raises the distance to at least 130, which includes the default of 40.
    startOffset = std::max(startOffset, kMinStartOffset);
    wheelAngle = 0.0f;
    if (!Working()) {
        position = speed = 0.0f;
        if (!startProp || !endProp)
            OSReport("Warning: FlyingFox %d (%s): \"startProp\" %d or \"endProp\" %d names no "
                     "prop; it is inert\n",
                     id, Name(this), startPropId, endPropId);
        else
            OSReport("Warning: FlyingFox %d (%s): its end props coincide; it is inert\n", id,
                     Name(this));
        return;
    }
    // On a rope 1300 long an offset of 130 starts the carriage at 0.1.
    position = startOffset / Rope().Length();
    const OrnVector3 pad(kBoxPadding, kBoxPadding, kBoxPadding);
    const OrnVector3 lo = Min(start, end) - pad;
    const OrnVector3 hi = Max(start, end) + pad;
    boundsMatrix = Matrix::identity;
    // The scale is the size of the padded box and the translation its low corner. Ends at 0 and
    // 1000 on an axis give a box from -100 with size 1200.
    boundsMatrix.SetRotationToScaleXYZ(hi - lo);
    boundsMatrix.SetTranslation(lo);
}

void FlyingFox::Update() {
    OrnProp::Update();
    const FlyingFoxDescriptor* type = Type();
    if (!Working() || !type) return;
    const float dt = gUpdateTimeDelta;
    const float length = Rope().Length();
    const float tStart = startOffset / length;
    const float tEnd = 1.0f - endOffset / length;
    // Starting from rest, 500 a second reaches the limit of 1000 in two seconds. Past tEnd an
    // attached carriage gains no more speed here, and a free one is pulled backward while it is
    // above 0.
    if (attached && position < tEnd)
        speed = std::min(type->maxSpeed, speed + type->acceleration * dt);
    else if (!attached && position > 0.0f)
        speed = std::max(-type->maxSpeed, speed - type->acceleration * dt);
    Rope_MoveAlong(&position, &speed, dt, length, tStart, tEnd);
}

void FlyingFox::DrawRibbons(float radius) const {
    const RopeCurve rope = Rope();
    OrnVector3 p[kRopePoints];
    for (int i = 0; i < kRopePoints; i++)
        p[i] = rope.CalcRopePos(float(i) / float(kRopePoints - 1));
    // Two ribbons cross along the rope, one upright and one sideways, so it keeps a visible width
    // from the side and from above.
    const OrnVector3 widths[2] = {OrnVector3(0.0f, radius, 0.0f), rope.Across(radius)};
    FoxRibbonBatch batches[kRopePoints];
    float step = 0.0f;
    const int n = FlyingFox_PlanBatches(rope.Length(), batches, &step);
    for (int k = 0; k < n; k++) {
        const FoxRibbonBatch& b = batches[k];
        for (const OrnVector3& w : widths) {
            OrnBegin(b.Vertices());
            if (b.repeat) {
                // A repeating batch is never the first, so its first index is at least 1 and the
                // point before it exists.
                const OrnVector3& q = p[b.first - 1];
                Vertex(q - w, 0.0f, b.vRepeat);
                Vertex(q + w, 1.0f, b.vRepeat);
            }
            for (int i = 0; i < b.count; i++) {
                const float v = b.vFirst + step * float(i);
                Vertex(p[b.first + i] - w, 0.0f, v);
                Vertex(p[b.first + i] + w, 1.0f, v);
            }
            OrnEnd();
        }
    }
}

void FlyingFox::Draw() {
    OrnProp::Draw();
    const FlyingFoxDescriptor* type = Type();
    if (!Working() || !type) return;
    Effects_UseMaterial(type->ropeMaterial);
    // The rope points are in world space already.
    OrnScene_ViewSetLocalToWorld(nullptr);
    OrnPrimitive(kOrnPrimStrip, 16);
    OrnSetMatrix(Matrix::identity);
    DrawRibbons(type->ropeRadius);
    Model* m = type->foxModel;
    if (!m) return;
    Matrix place = Matrix::identity;
    NyxMath_BuildMatrixFromFwd(&place, Rope().Forward(), nullptr);
    place.SetTranslation(CalcRopePos(position));
    m->placement = place;
    DoWheelRotation();
    // The wheel matrix is shared through the type, so this line's own rotation is copied in just
    // before the model is drawn. DoWheelRotation has to run first.
    const_cast<FlyingFoxDescriptor*>(type)->wheelMatrix = wheelLocal;
    m->SetLocalToWorldDirty();
    OrnScene_ModelDraw(m, nullptr);
}

void FlyingFox::DoWheelRotation() {
    const FlyingFoxDescriptor* type = Type();
    Model* m = type ? type->foxModel : nullptr;
    if (!m || type->wheelSubObject < 0) return;
    // The matrix uses the angle as it stood before this step. Each call then turns it by
    // kWheelRate times the speed, about 7.85 at a speed of 1000, and backward when the carriage
    // rolls back.
    wheelLocal = Rope_WheelMatrix(m->GetSubObjectOrigin(type->wheelSubObject), wheelAngle);
    wheelAngle = Rope_AdvanceWheel(wheelAngle, kWheelRate * speed);
    m->SetLocalToWorldDirty();
}

void FlyingFox::Message(OrnMessage* msg) {
    if (msg->id == kMsgFindFlyingFox && Working()) {
        Message_FindFlyingFox* m = static_cast<Message_FindFlyingFox*>(msg);
        const OrnVector3 at(m->position.x, m->position.y, m->position.z);
        // The distance is measured to the hanging grab point, not to the rope, and compared
        // squared to spare a root. A hit is answered through the message itself and goes no
        // further.
        if ((GetGrabPos() - at).MagnitudeSquared() < m->radiusSquared) {
            m->found = this;
            return;
        }
    }
    OrnProp::Message(msg);
}

OrnVector3 FlyingFox::GetGrabPos() const {
    return CalcRopePos(position) - OrnVector3(0.0f, kGrabDrop, 0.0f);
}

// Points from the end back to the start, against the direction an attached carriage travels.
OrnVector3 FlyingFox::GetFoxDir() const {
    return Normalise(start - end);
}

bool FlyingFox::IsPassedDropPoint() const {
    const float length = Rope().Length();
    // Checked here as well because callers may ask about a line that is not working.
    if (!(length > kTinyLength)) return false;
    // With a length of 1000 and an offset of 40 the drop point is at 0.96. A carriage rolling back
    // through that stretch does not count.
    return position >= 1.0f - dropOffset / length && speed >= 0.0f;
}
