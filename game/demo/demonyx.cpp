/*
 * Draws the line sets registered with the global line manager and walks a traverser along one of
 * them. The walk's start is looked up once, in DemoNyx_Create, so the lines must be registered by
 * then, while DemoNyx_Draw goes through the list afresh on each call. A null prop in sMarker means
 * that no ledge was found, and both the update and the marker's drawing are skipped on it.
 */
#include "game/demo/demonyx.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/view.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"

namespace {

const float kMarkerSpeed = 40.0f; // units a second along the ledge
const float kMarkerSize = 6.0f;   // half the marker's width
// The ledge is looked for within this distance of the first crate's line start.
const float kLedgeSearch = 10.0f;

OrnSceneManager* sScene = nullptr;
NyxLineTraverser sMarker{};
float sMarkerDirection = 1.0f;

// The marker starts at the first point of the first registered model line (the ledge of the
// crate that swapped in first).
void FindLedge() {
    sMarker = NyxLineTraverser{};
    NyxLineManager* lines = gb.lineManager;
    // The list is a ring with propHead as its sentinel, so the walk ends on coming back to it. A
    // null next has to be caught here, since the loop would follow it.
    if (!lines || !lines->propHead.next) return;
    for (NyxLineProp* r = lines->propHead.next; r != &lines->propHead; r = r->next) {
        if (!r->prop || !r->set || r->set->lineCount <= 0) continue;
        const NyxLine& line = r->set->lines[0];
        if (line.pointCount < 2) continue;
        const Matrix& m = r->matrix ? *r->matrix : Matrix::identity;
        // Points are stored relative to the prop, so they go through its matrix before the search;
        // without a matrix they are used as they stand.
        OrnVector3 start = m.TransformPoint(line.points[0].position);
        lines->FindLine(start, kLedgeSearch * kLedgeSearch, OrnVector3(0, 0, 0), -1.0f, &sMarker,
                        -1, nullptr);
        // FindLine reports success through the marker's prop; while that stays null, the next
        // prop's first line is tried.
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

void DemoNyx_Create(OrnSceneManager* scene) {
    DemoNyx_Destroy();
    sScene = scene;
    FindLedge();
    sMarkerDirection = 1.0f;
}

void DemoNyx_Update() {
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
    // The points below are already transformed by their props' matrices, so no local matrix may be
    // applied on top.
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
                // The batch runs on across lines and props and is drawn whenever it fills. A
                // single line of 40 points has 39 segments: 32 are drawn here and 7 by the call
                // after the loops.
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
    // The batch's first entries are used again, which is possible only because the remaining lines
    // were drawn above.
    for (int i = 0; i < 3; i++)
        Line(&batch[i], p - axes[i], p + axes[i], kMarkerColour);
    OrnVector3 normal = sMarker.GetNormal();
    // With unit length the stroke is 3 * 6 = 18 units long, whatever length GetNormal returns.
    normal.Normalise();
    Line(&batch[3], p, p + normal * (3.0f * kMarkerSize), kMarkerColour);
    batch[0].Draw(4, 0.0f);
}

void DemoNyx_Destroy() {
    sScene = nullptr;
    sMarker = NyxLineTraverser{};
}

const NyxLineTraverser& DemoNyx_Marker() {
    return sMarker;
}
