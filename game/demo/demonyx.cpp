#include "game/demo/demonyx.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/spline.h"
#include "engine/core/str.h"
#include "engine/render/blitter.h"
#include "engine/scene/creationtable.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/framework/heromessages.h"

namespace {

// The moving crate's loop on the floor: from about 550 units in front of the camera out
// past the distances where the far version takes over (about 850 units) and where the crate
// fades (about 965), back, and across the line from the camera to the spot (-180, 0, -480) on
// the floor about 60 units short of that spot, where the line is low enough to meet the crate
// while the character the camera watches stands there. The last node repeats the first so
// that the ends can be merged into a loop.
const OrnVector3 kLoop[] = {
    {150.0f, 0.0f, -620.0f}, {480.0f, 0.0f, -300.0f},  {420.0f, 0.0f, 60.0f},
    {80.0f, 0.0f, -150.0f},  {-131.0f, 0.0f, -512.0f}, {-100.0f, 0.0f, -760.0f},
    {150.0f, 0.0f, -620.0f},
};
const int kLoopNodes = int(sizeof(kLoop) / sizeof(kLoop[0]));
const float kLoopSpeed = 150.0f;  // units a second along the loop
const float kMarkerSpeed = 40.0f; // units a second along the ledge
const float kMarkerSize = 6.0f;   // half the marker's width
// The ledge is looked for within this distance of the first crate's line start.
const float kLedgeSearch = 10.0f;

OrnSceneManager* sScene = nullptr;
NyxUniformSpline sLoop{};
bool sLoopMade = false;
float sLoopPosition = 0.0f;
MovingCrate* sMoving = nullptr;
NyxLineTraverser sMarker{};
float sMarkerDirection = 1.0f;

bool HasClass(const OrnProp* prop, const char* key) {
    const OrnPropDescriptor* d = prop->descriptor;
    return d && d->creationRow && d->creationRow->key &&
           Str_CompareIgnoreCase(d->creationRow->key, key) == 0;
}

bool IsMovingCrate(const OrnProp* prop) {
    return HasClass(prop, "CLS_DemoMovingCrate");
}

// Where a rider stands: its own answer to 132, else its matrix's translation.
OrnVector3 RiderPosition(OrnProp* rider) {
    Message_GetPos ask;
    ask.id = kMsgGetPos;
    rider->Message(&ask);
    if (ask.answered) return OrnVector3(ask.position.x, ask.position.y, ask.position.z);
    return rider->matrix ? rider->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

// The marker starts at the first point of the first registered model line (the ledge of the
// crate that swapped in first).
void FindLedge() {
    sMarker = NyxLineTraverser{};
    NyxLineManager* lines = gb.lineManager;
    if (!lines || !lines->propHead.next) return;
    for (NyxLineProp* r = lines->propHead.next; r != &lines->propHead; r = r->next) {
        if (!r->prop || !r->set || r->set->lineCount <= 0) continue;
        const NyxLine& line = r->set->lines[0];
        if (line.pointCount < 2) continue;
        const Matrix& m = r->matrix ? *r->matrix : Matrix::identity;
        OrnVector3 start = m.TransformPoint(line.points[0].position);
        lines->FindLine(start, kLedgeSearch * kLedgeSearch, OrnVector3(0, 0, 0), -1.0f, &sMarker,
                        -1, nullptr);
        if (sMarker.prop) return;
    }
}

void Line(Blitter_Line3D* l, const OrnVector3& a, const OrnVector3& b, const float colour[4]) {
    l->start[0] = a.x;
    l->start[1] = a.y;
    l->start[2] = a.z;
    l->end[0] = b.x;
    l->end[1] = b.y;
    l->end[2] = b.z;
    for (int i = 0; i < 4; i++)
        l->startColour[i] = l->endColour[i] = colour[i];
}

} // namespace

void MovingCrate::Init() {
    NyxProp::Init();
    riderCount = 0;
    for (OrnProp*& r : riders)
        r = nullptr;
}

void MovingCrate::Reset() {
    NyxProp::Reset();
    riderCount = 0;
}

void MovingCrate::Attach(OrnProp* rider) {
    if (!rider || riderCount >= kMaxRiders) return;
    // Newest first.
    for (int i = riderCount; i > 0; i--)
        riders[i] = riders[i - 1];
    riders[0] = rider;
    riderCount++;
}

void MovingCrate::Detach(OrnProp* rider) {
    for (int i = 0; i < riderCount; i++) {
        if (riders[i] != rider) continue;
        for (int j = i; j + 1 < riderCount; j++)
            riders[j] = riders[j + 1];
        riders[--riderCount] = nullptr;
        return;
    }
}

void MovingCrate::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgPlatformAttach:
        Attach(static_cast<Message_Platform*>(message)->hero);
        return;
    case kMsgPlatformDetach:
        Detach(static_cast<Message_Platform*>(message)->hero);
        return;
    default:
        NyxProp::Message(message);
    }
}

void MovingCrate::MoveTo(const OrnVector3& pos) {
    const OrnVector3 from = matrix ? matrix->GetTranslation() : pos;
    // Each rider's place relative to the crate, taken before the move (a rider may leave
    // while it is told where to go; each keeps its own place).
    OrnVector3 offsets[kMaxRiders];
    OrnProp* carried[kMaxRiders];
    const int count = riderCount;
    for (int i = 0; i < count; i++) {
        carried[i] = riders[i];
        offsets[i] = RiderPosition(riders[i]) - from;
    }
    SetPos(pos);
    OrnVector3 noTurn(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; i++) {
        const OrnVector3 to = pos + offsets[i];
        OrnVector4 at(to.x, to.y, to.z, 1.0f);
        Message_PlatformMove move;
        move.id = kMsgPlatformMove;
        move.newPosition = &at;
        move.rotationChange = &noTurn;
        move.movement = OrnVector3(0.0f, 0.0f, 0.0f);
        carried[i]->Message(&move);
    }
}

void DemoNyx_Create(OrnSceneManager* scene) {
    DemoNyx_Destroy();
    sScene = scene;
    sLoop.Init(kLoopNodes, true);
    for (const OrnVector3& p : kLoop)
        sLoop.AddNode(p);
    sLoop.MergeEnds();
    sLoop.Smooth();
    sLoop.RegulateSpeed();
    sLoopMade = true;
    sLoopPosition = 0.0f;
    OrnProp* moving = scene ? scene->FindProp("MovingCrate") : nullptr;
    sMoving = moving && IsMovingCrate(moving) ? static_cast<MovingCrate*>(moving) : nullptr;
    FindLedge();
    sMarkerDirection = 1.0f;
}

void DemoNyx_SetLoopPosition(float fraction) {
    sLoopPosition = fraction - std::floor(fraction);
    if (!sMoving || !sLoopMade || sLoop.length <= 0.0f) return;
    float inverse;
    sMoving->MoveTo(sLoop.GetMeasure(sLoopPosition, &NyxSpline_PositionMixer, &inverse));
}

void DemoNyx_Update() {
    if (sLoopMade && sLoop.length > 0.0f)
        DemoNyx_SetLoopPosition(sLoopPosition + kLoopSpeed * gUpdateTimeDelta / sLoop.length);
    if (sMarker.prop) {
        // Past either end the marker turns round.
        if (sMarker.Move(sMarkerDirection * kMarkerSpeed * gUpdateTimeDelta) != 0.0f)
            sMarkerDirection = -sMarkerDirection;
    }
}

void DemoNyx_Draw() {
    NyxLineManager* lines = gb.lineManager;
    if (!View::pCurrentView || !lines || !lines->propHead.next) return;
    Material::UseNone(-1);
    View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    const float kLineColour[4] = {1.0f, 0.9f, 0.1f, 1.0f};
    const float kMarkerColour[4] = {1.0f, 0.1f, 0.9f, 1.0f};
    enum { kBatch = 32 };
    Blitter_Line3D batch[kBatch];
    int n = 0;
    for (NyxLineProp* r = lines->propHead.next; r != &lines->propHead; r = r->next) {
        if (!r->set) continue;
        const Matrix& m = r->matrix ? *r->matrix : Matrix::identity;
        for (int l = 0; l < r->set->lineCount; l++) {
            const NyxLine& line = r->set->lines[l];
            for (int i = 0; i + 1 < line.pointCount; i++) {
                Line(&batch[n++], m.TransformPoint(line.points[i].position),
                     m.TransformPoint(line.points[i + 1].position), kLineColour);
                if (n == kBatch) {
                    batch[0].Draw(n, 0.0f);
                    n = 0;
                }
            }
        }
    }
    if (n) batch[0].Draw(n, 0.0f);
    if (!sMarker.prop) return;
    // The marker: a small cross at the traverser's place and a stroke along its normal.
    OrnVector3 p = sMarker.GetPos();
    const OrnVector3 axes[3] = {{kMarkerSize, 0, 0}, {0, kMarkerSize, 0}, {0, 0, kMarkerSize}};
    for (int i = 0; i < 3; i++)
        Line(&batch[i], p - axes[i], p + axes[i], kMarkerColour);
    OrnVector3 normal = sMarker.GetNormal();
    normal.Normalise();
    Line(&batch[3], p, p + normal * (3.0f * kMarkerSize), kMarkerColour);
    batch[0].Draw(4, 0.0f);
}

void DemoNyx_Destroy() {
    if (sLoopMade) sLoop.Deinit();
    sLoopMade = false;
    sScene = nullptr;
    sMoving = nullptr;
    sMarker = NyxLineTraverser{};
}

MovingCrate* DemoNyx_MovingProp() {
    return sMoving;
}

float DemoNyx_LoopPosition() {
    return sLoopPosition;
}

const NyxLineTraverser& DemoNyx_Marker() {
    return sMarker;
}
