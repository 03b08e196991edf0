/*
 * Pins textured quads to nodes of an animated model and turns them into flying particles when they
 * come off. Init resolves the table's node names to indices once; after that Corner computes each
 * corner afresh from the current pose, for drawing and for the burst alike. The base effect runs
 * on one end time, while the timed one adds a countdown per row and pushes the shared end time
 * forward, which Deactivate reads to decide on a burst. The user's table and the model are only
 * pointed to, so both must outlive the effect.
 */
#include "game/effects/gumeffect.h"

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/effectmemory.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gameglobals.h"
#include "game/physics/gametools.h"

namespace {
bool gMaterialWarned = false;
const int kMaxNode = 100;
const float kBurstWindow = 1.0f;

} // namespace

void GumEffect::Init(GumEffectInit* table, Model* victim) {
    material = Effects_CreateMaterial("fx_stickygum", "GumEffect", &gMaterialWarned);
    rows = table;
    model = victim;
    off = true;
    endTime = 0.0f;
    rowCount = 0;
    // Only the first name of a row is tested, so the closing row needs no more than a null there.
    // A null table counts as empty.
    while (table && table[rowCount].nodeNames[0])
        rowCount++;
    nodeIndices = nullptr;
    systemBlocks = false;
    if (rowCount == 0) return;
    nodeIndices =
        static_cast<int*>(Effects_AllocBlock(sizeof(int) * 4 * size_t(rowCount), &systemBlocks));
    // With the count at 0 the row loops do nothing, so the missing index block is never read.
    if (!nodeIndices) {
        rowCount = 0;
        return;
    }
    for (int r = 0; r < rowCount; r++)
        for (int k = 0; k < 4; k++) {
            // Corner k of row r is stored at 4 * r + k: row 2, corner 1 is entry 9.
            int node = Tools_GetMatchingNodeIndex(model, rows[r].nodeNames[k]);
            nodeIndices[4 * r + k] = node > kMaxNode ? 0 : node;
        }
}

void GumEffect::Activate(float seconds) {
    endTime = gb.levelTime + seconds;
    off = false;
}

bool GumEffect::IsActive() const {
    return endTime > gb.levelTime;
}

OrnVector3 GumEffect::Corner(int row, int k) {
    int node = nodeIndices[4 * row + k];
    // Starts as the model's own placement, so without an animation, or for a node the animation
    // lacks, the offset follows the model's axes.
    Matrix world = model->placement;
    if (model->animation && node < model->animation->GetNmbrOfNodes()) {
        short list = short(node);
        model->animation->CalculateMatrices(&world, 1, &list, &model->placement);
    }
    const OrnVector3& o = rows[row].offsets[k];
    OrnVector3 x(world.m[0][0], world.m[0][1], world.m[0][2]);
    OrnVector3 y(world.m[1][0], world.m[1][1], world.m[1][2]);
    OrnVector3 z(world.m[2][0], world.m[2][1], world.m[2][2]);
    // Only the axes of the matrix are used, its first three rows; the origin comes from the node's
    // world position.
    return model->GetNodeWorldPosition(node) + x * o.x + y * o.y + z * o.z;
}

void GumEffect::Deactivate(bool burst) {
    // Kept because endTime is cleared before the window test below needs it.
    float wasEnd = endTime;
    off = true;
    endTime = 0.0f;
    SparkParticleSystem* goop = gb.goopParticleSystem;
    // Gum that is still on gives a negative difference and passes. With an end time of 10, a call
    // at 10.5 bursts and one at 11.5 does not.
    if (!burst || !goop || !model || gb.levelTime - wasEnd > kBurstWindow) return;
    for (int r = 0; r < rowCount; r++)
        for (int k = 0; k < 4; k++) {
            OrnVector3 corner = Corner(r, k);
            OrnVector3 vel;
            // Drawn before the particle is requested, so a refused particle still uses up three
            // random values.
            vel.x = OrnRand_Float(-400.0f, 400.0f);
            vel.y = OrnRand_Float(0.0f, 400.0f);
            vel.z = OrnRand_Float(-400.0f, 400.0f);
            OrnParticle* p = goop->CreateParticle();
            if (!p) continue;
            p->position.x = corner.x;
            p->position.y = corner.y;
            p->position.z = corner.z;
            p->size = OrnRand_Float(0.4f, 0.7f);
            p->colour = OrnVector4(1.0f, 0.5f, 1.0f, 1.0f);
            SparkParticleSystem::Motion* m = SparkParticleSystem::MotionOf(p);
            m->position = corner;
            m->velocity = vel;
            m->baseSize = OrnRand_Float(1.0f, 2.0f);
            m->sizeJitter = 0.0f;
            m->surface = true;
        }
}

void GumEffect::DrawRows(const float* timers) {
    if (!model) return;
    Effects_UseMaterial(material);
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    OrnPrimitive(kOrnPrimStrip, 16);
    // The corners go out as a strip, 0-1-2 and then 1-2-3, so a row must name its nodes in zigzag
    // order and not round the edge.
    static const float kUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int r = 0; r < rowCount; r++) {
        if (timers && !(timers[r] > 0.0f)) continue;
        OrnVector3 c[4];
        for (int k = 0; k < 4; k++)
            c[k] = Corner(r, k);
        OrnBegin(4);
        OrnSetColour(1.0f, 1.0f, 1.0f, 1.0f);
        for (int k = 0; k < 4; k++) {
            OrnSetTexCoord1(kUV[k][0], kUV[k][1]);
            OrnSetPosition(c[k]);
        }
        OrnEnd();
    }
}

void GumEffect::Draw() {
    DrawRows(nullptr);
}

void GumEffect::Deinit() {
    // A null model marks an effect already released, so a second call does nothing.
    if (!model) return;
    if (material) material->Destroy();
    material = nullptr;
    Effects_FreeBlock(nodeIndices, systemBlocks);
    nodeIndices = nullptr;
    model = nullptr;
}

// ---- timed ----

void GumEffectTimed::Init(GumEffectInit* table, Model* victim) {
    GumEffect::Init(table, victim);
    off = true;
    timers = nullptr;
    if (rowCount > 0) {
        bool system = false;
        timers = static_cast<float*>(Effects_AllocBlock(sizeof(float) * size_t(rowCount), &system));
        if (!timers) rowCount = 0;
    }
    Reset();
}

// A negative timer marks a free row. The off flag and the end time are left as they are.
void GumEffectTimed::Reset() {
    stuckCount = 0;
    for (int r = 0; timers && r < rowCount; r++)
        timers[r] = -1.0f;
}

bool GumEffectTimed::Add(float seconds) {
    for (int r = 0; timers && r < rowCount; r++) {
        // A timer at exactly 0 still holds its row, although DrawRows no longer shows it.
        if (timers[r] >= 0.0f) continue;
        off = false;
        timers[r] = seconds;
        // The gum lasts as long as its last blob, counted on the in-game clock.
        float end = gb.levelTime + seconds;
        // Never moves the end back: 5 s added at clock 10 gives 15, and 2 s added at 11 would give
        // 13, so 15 stays.
        if (end > endTime) endTime = end;
        return true;
    }
    return false;
}

void GumEffectTimed::Update() {
    if (off) return;
    stuckCount = 0;
    for (int r = 0; timers && r < rowCount; r++) {
        if (timers[r] < 0.0f) continue;
        timers[r] -= gUpdateTimeDelta;
        // A blob that runs out in this pass is still counted. With 0.01 s left and a step of 0.02
        // it drops to -0.01, and the deactivation follows on the next update.
        stuckCount++;
    }
    if (stuckCount == 0) Deactivate(true);
}

void GumEffectTimed::Draw() {
    if (off || !model) return;
    DrawRows(timers);
}

void GumEffectTimed::Deinit() {
    if (model) Effects_FreeBlock(timers, systemBlocks);
    timers = nullptr;
    GumEffect::Deinit();
}
