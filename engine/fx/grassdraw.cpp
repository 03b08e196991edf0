// Grass drawing: every frame, each strip of a grass-bearing model is visited again and the
// clumps on its triangles are placed, turned, scaled, coloured, swayed and pushed aside, then
// queued as copies of the type's clump model. Nothing per clump is stored: placement follows
// from the triangle's corners and the type's rolled tables, so the grass holds still between
// frames except for the sway and the pushing.
#include <cmath>
#include <cstring>

#include "engine/fx/grass.h"
#include "engine/render/omnilight.h"
#include "engine/render/shockwave.h"
#include "engine/render/view.h"

namespace {

// Regrows a model's grass from its strips at each draw and sends it out in batches of clump
// copies. OrnGrass_Draw finds the strips for each grass type, OrnGrass_DrawSubObject culls them
// and walks their triangles, and DrawTriangle queues the copies. The queue, the push-away factors
// and the camera position are shared by the whole file, so one type has to be flushed before the
// next begins, and OrnGrass_Draw must set the camera position before any strip is drawn. Distance
// first drops whole strips, then reduces the number and size of the clumps on each triangle.
enum { kGrassLights = 4 };

Model::Blob blobs[kGrassQueue];
Model::Blob* pBlob = blobs;
int blobCount = 0;
float pushAwayScaler[kGrassSpheres];
OrnVector4 OrnGrass_cameraPos;

void DrawBlobs(Model* clump, int count, Model::Blob* records) {
    clump->Blob_Draw(count, records);
}

OrnVector3 Centre(const BoundingVolume& bv) {
    return OrnVector3(bv.min[0] + 0.5f * bv.size[0], bv.min[1] + 0.5f * bv.size[1],
                      bv.min[2] + 0.5f * bv.size[2]);
}

// The upper half of a float's bit pattern as a signed 16-bit number.
int UpperHalf(float f) {
    u32 bits;
    memcpy(&bits, &f, sizeof(bits));
    return s16(u16(bits >> 16));
}

// The queued records do not say which type they belong to, so d must be the type that filled them.
// Without a clump model they are dropped.
void Flush(GrassTypeLevelData* d) {
    if (blobCount > 0 && d->model) gOrnGrassBlobDraw(d->model, blobCount, blobs);
    blobCount = 0;
    pBlob = blobs;
}

// Vertex i of a strip as grass sees it; false when it lies outside the geometry.
bool GrassVertex(OrnVector3* pos, OrnVector4* colour, GrassStrip* strip, int i, Model* model,
                 bool inShockWave, int lightCount, OmniLight** lights) {
    ModelExplorerVertex v;
    if (!model->ExploreBuildVertex(strip->handle, i, &v)) return false;
    OrnVector3 p = v.pos;
    // With the flag set the vertex is used where it is, and only then can the shock wave lift it;
    // otherwise the placement moves it and no wave height is added.
    if (!(model->flags & Model::kLocalToWorldValid))
        p = model->placement.TransformPoint(p);
    else if (inShockWave)
        p.y += OrnShockWave_Height(p);
    OrnVector4 c(v.colour[0], v.colour[1], v.colour[2], v.colour[3]);
    if (lightCount > 0) {
        for (int k = 0; k < lightCount; k++) {
            OrnVector4 add = lights[k]->CalculateColor(p, v.normal);
            c.x += add.x;
            c.y += add.y;
            c.z += add.z;
        }
        c.x = c.x > 1.0f ? 1.0f : c.x;
        c.y = c.y > 1.0f ? 1.0f : c.y;
        c.z = c.z > 1.0f ? 1.0f : c.z;
    }
    *pos = p;
    *colour = c;
    return true;
}

// The clumps of one triangle (P0, P1, P2) whose newest corner is P2.
void DrawTriangle(View* view, GrassTypeLevelData* d, const OrnVector3 P[3], const OrnVector4 C[3],
                  int w, float maxEdge) {
    OrnVector3 cam(OrnGrass_cameraPos.x, OrnGrass_cameraPos.y, OrnGrass_cameraPos.z);
    // L is the share of detail left: 1 up to highDetailRadius, then falling with the squared
    // distance, which needs no square root. The negated test below also turns away a NaN.
    float L = 1.0f - ((P[2] - cam).MagnitudeSquared() - d->highDetailRadiusSq) * d->fadeScale;
    if (!(L > 0.0f)) return;
    if (L > 1.0f) L = 1.0f;
    if (!view->frustum.IsVisible(P[2], maxEdge)) return;
    // The engine's cross product (the negated textbook one): with the winding's sign the
    // normal leaves the front of every triangle of the strip.
    OrnVector3 n = Cross(P[2] - P[0], P[1] - P[0]);
    if (n.MagnitudeSquared() > ORN_NORMALISE_EPSILON)
        n.Normalise();
    else
        n = OrnVector3(0, 0, 0);
    // Every second triangle of a strip runs the other way round, and the sign undoes that. An
    // upWeight of 1 stands the clump along the type's up vector, 0 along the triangle's normal.
    float sign = w == 1 ? -1.0f : 1.0f;
    OrnVector3 up(d->upVector[0], d->upVector[1], d->upVector[2]);
    OrnVector3 u = n * ((1.0f - d->upWeight) * sign) + up * d->upWeight;
    if (u.MagnitudeSquared() > ORN_NORMALISE_EPSILON) u.Normalise();
    // The first table entry follows from the newest corner alone, so a corner that has not moved
    // gets the same clumps in every frame.
    int h = s16(UpperHalf(P[2].x) + UpperHalf(P[2].z));
    float Ld = L * float(d->density);
    // Density 4, clumpSize 3 and L 0.6 give Ld 2.4: 6 clumps at full size and 3 more at 0.4 of it,
    // 9 in total. New clumps thus grow in as the camera nears instead of popping up. At L 1, k
    // equals the density and the cap stops total from passing it.
    int k = int(Ld);
    int full = k * d->clumpSize;
    int total = (k + 1 < d->density ? k + 1 : d->density) * d->clumpSize;
    float frac = Ld - float(k);
    if (total <= 0) return;
    if (total > kGrassQueue) total = kGrassQueue; // the level reading keeps it within 64
    // Room is made for the whole triangle at once, so the loop below can write records without
    // checking for a full queue.
    if (blobCount + total > kGrassQueue) Flush(d);
    // B is the textbook (1, 0, 0) x u; A = Cross(B, u) makes X, Y, Z a turn (no mirror):
    // the identity for up (0, 1, 0) and no turn.
    OrnVector3 B(0.0f, -u.z, u.y);
    OrnVector3 A = Cross(B, u);
    OrnVector3 camX = view->cameraMatrix.GetXAxis();
    for (int j = 0; j < total; j++) {
        // The masks wrap inside the tables: h 70 and j 60 give (6 + 60) & 63 = 2. The mix entries
        // do not repeat within a triangle; the variants repeat after 16.
        int m = ((h & 63) + j) & 63;
        int v = m & 15;
        float f = j < full ? 1.0f : frac;
        const float* var = d->variants[v];
        float s = f * var[3];
        float cs = var[0], sn = var[2];
        OrnVector3 X = A * (cs * s) + B * (sn * s);
        OrnVector3 Y = u * s;
        OrnVector3 Z = B * (cs * s) + A * (-sn * s);
        const float* mix = d->mixTable[m];
        OrnVector3 T = P[0] * mix[0] + P[1] * mix[1] + P[2] * mix[2];
        OrnVector3 o = camX * (d->sways[v] * f);
        for (int q = 0; q < kGrassSpheres; q++) {
            if (pushAwayScaler[q] == 0.0f) continue;
            const OrnVector4& sp = OrnGrass_pushAwaySpheres[q];
            OrnVector3 dv = T - OrnVector3(sp.x, sp.y, sp.z);
            float d2 = dv.MagnitudeSquared();
            // The lower bound keeps the division by len away from zero. The push falls linearly to
            // the sphere's edge: with radius 4 and factor 0.25, a clump 1 away gets (4 - 1) * 0.25
            // = 0.75.
            if (d2 > 1e-6f && d2 < sp.w * sp.w) {
                float len = std::sqrt(d2);
                o += dv * ((sp.w - len) / len * pushAwayScaler[q]);
            }
        }
        // Shears the clump: each axis shifts sideways in proportion to its own height, so the tips
        // bend while the root at T stays put. The y part of o is not used.
        OrnVector3* rows[3] = {&X, &Y, &Z};
        for (OrnVector3* R : rows) {
            R->x += R->y * o.x;
            R->z += R->y * o.z;
        }
        Matrix& M = pBlob->matrix;
        M.m[0][0] = X.x, M.m[0][1] = X.y, M.m[0][2] = X.z, M.m[0][3] = 0.0f;
        M.m[1][0] = Y.x, M.m[1][1] = Y.y, M.m[1][2] = Y.z, M.m[1][3] = 0.0f;
        M.m[2][0] = Z.x, M.m[2][1] = Z.y, M.m[2][2] = Z.z, M.m[2][3] = 0.0f;
        M.m[3][0] = T.x, M.m[3][1] = T.y, M.m[3][2] = T.z, M.m[3][3] = 1.0f;
        const float* vc = d->variantColors[v];
        OrnVector4& col = pBlob->colour;
        col.x = (mix[0] * C[0].x + mix[1] * C[1].x + mix[2] * C[2].x) * vc[0];
        col.y = (mix[0] * C[0].y + mix[1] * C[1].y + mix[2] * C[2].y) * vc[1];
        col.z = (mix[0] * C[0].z + mix[1] * C[1].z + mix[2] * C[2].z) * vc[2];
        col.w = 1.0f;
        pBlob++;
        blobCount++;
    }
}

} // namespace

void (*gOrnGrassBlobDraw)(Model* clump, int count, Model::Blob* blobs) = DrawBlobs;

void OrnGrass_InitDraw() {}

void GetGrassVertex(OrnVector3* pos, OrnVector4* colour, GrassStrip* strip, int i, Model* model,
                    bool inShockWave, int lightCount, OmniLight** lights) {
    if (!GrassVertex(pos, colour, strip, i, model, inShockWave, lightCount, lights)) {
        *pos = OrnVector3(0, 0, 0);
        *colour = OrnVector4(0, 0, 0, 0);
    }
}

// Sends the last, part-filled batch. Without it the next type's first sub-object would reset the
// queue and lose these copies.
void OrnGrass_FlushSubObject(OrnGrassType* type) {
    if (type && type->levelData) Flush(type->levelData);
}

// The type must have level data and a clump model, since neither is checked here, and the caller
// must clear begun for each new model and type.
void OrnGrass_DrawSubObject(View* view, Model* model, GrassModelData*, OrnGrassType* type,
                            GrassSubObject* sub, bool identity, bool inShockWave, int lightCount,
                            OmniLight** lights) {
    GrassTypeLevelData* d = type->levelData;
    // The first sub-object starts the batch and later ones add to it. Dividing by the radius makes
    // the push near any sphere's centre approach 2 * pushAwayScale, whatever its size; a zero
    // radius turns the sphere off.
    if (!d->begun) {
        for (int k = 0; k < kGrassSpheres; k++) {
            float r = OrnGrass_pushAwaySpheres[k].w;
            pushAwayScaler[k] = r != 0.0f ? 2.0f * d->pushAwayScale / r : 0.0f;
        }
        d->model->Blob_Begin();
        blobCount = 0;
        pBlob = blobs;
        d->begun = true;
    }
    OrnVector3 cam(OrnGrass_cameraPos.x, OrnGrass_cameraPos.y, OrnGrass_cameraPos.z);
    for (int s = 0; s < sub->stripCount; s++) {
        GrassStrip* strip = &sub->strips[s];
        OrnVector3 c = Centre(strip->bounds);
        if (!identity) c = model->placement.TransformPoint(c);
        float r = strip->bounds.radius;
        float reach = d->maxVisibleRadius + r;
        if ((c - cam).MagnitudeSquared() > reach * reach) continue;
        if (!view->frustum.IsVisible(c, d->visibilityScale * r)) continue;
        OrnVector3 P[3];
        OrnVector4 C[3];
        if (!GrassVertex(&P[0], &C[0], strip, 0, model, inShockWave, lightCount, lights) ||
            !GrassVertex(&P[1], &C[1], strip, 1, model, inShockWave, lightCount, lights))
            continue;
        int w = strip->winding;
        // Slides a three-corner window along the strip: 5 vertices make 3 triangles, fewer than 3
        // make none. A failed read ends the strip but keeps the clumps already queued.
        for (int i = 2; i < strip->vertexCount; i++) {
            if (!GrassVertex(&P[2], &C[2], strip, i, model, inShockWave, lightCount, lights)) break;
            DrawTriangle(view, d, P, C, w, strip->maxEdge);
            P[0] = P[1];
            C[0] = C[1];
            P[1] = P[2];
            C[1] = C[2];
            w = 1 - w;
        }
    }
}

void OrnGrass_Draw(Model* model) {
    if (!OrnGrass_bEnable || !model) return;
    auto* data = static_cast<GrassModelData*>(model->modelTemplate->grassData);
    View* view = View::pCurrentView;
    if (!data || !view || model->IsGutted()) return;
    view->SetLocalToWorldMatrix(nullptr);
    OrnGrass_InitDraw();
    const Matrix& cm = view->cameraMatrix;
    OrnGrass_cameraPos = OrnVector4(cm.m[3][0], cm.m[3][1], cm.m[3][2], cm.m[3][3]);
    OrnVector3 one = model->placement.TransformPoint(OrnVector3::one);
    bool identity = (model->flags & Model::kLocalToWorldValid) && one.x == 1.0f && one.y == 1.0f &&
                    one.z == 1.0f;
    const BoundingVolume& whole = *model->GetBoundingVolume(-1);
    // One search around the whole model saves a search per sub-object when no light is near.
    bool lightsNear = OmniLight_FindNearest(Centre(whole), whole.radius) != nullptr;
    int subCount = model->GetNmbrOfSubObjects();
    for (int t = 0; t < gnGrassTypes; t++) {
        OrnGrassType* type = &gpGrassTypes[t];
        GrassTypeLevelData* d = type->levelData;
        // A type without a clump model has nothing to draw with.
        if (!d || !d->ready || !d->model) continue;
        d->begun = false;
        GrassUsedType* e = nullptr;
        // Takes the first entry whose type is t or has t in its overlay chain, so an overlay grows
        // on its base type's strips: if type 2 has overlay 5, the pass for 5 draws on type 2's
        // strips.
        for (int i = 0; i < data->usedTypeCount && !e; i++) {
            GrassUsedType* u = &data->Used()[i];
            if (u->typeIndex == t ||
                (u->typeIndex < gnGrassTypes && gpGrassTypes[u->typeIndex].IsInOverlayChain(type)))
                e = u;
        }
        if (!e || !e->subObjects) continue;
        for (int i = 0; i < e->subObjectCount; i++) {
            GrassSubObject* s = &e->subObjects[i];
            if (s->subObjectIndex >= subCount || !s->strips) continue;
            u8 flags = model->subObjectFlags[s->subObjectIndex];
            if (flags & 0x81) continue;
            const BoundingVolume& bv = *model->GetBoundingVolume(s->subObjectIndex);
            OrnVector3 centre = Centre(bv);
            bool inShockWave = gShockWaveData.active && OrnShockWave_IsWithin(centre, bv.radius);
            OmniLight* lights[kGrassLights];
            int lightCount =
                lightsNear ? OmniLight_FindNearestGroup(centre, bv.radius, lights, kGrassLights)
                           : 0;
            OrnGrass_DrawSubObject(view, model, data, type, s, identity, inShockWave, lightCount,
                                   lights);
        }
        OrnGrass_FlushSubObject(type);
    }
}
