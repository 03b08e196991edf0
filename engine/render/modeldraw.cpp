// Model drawing: each sub-object's matrix (animation node, local matrix or placement), omni
// lights, fog, culling and material per material entry, and the geometry as the stored
// display list, as CPU-skinned vertices or as vertices lifted by the shock wave. Also the
// clip-space box test and blobs (coloured copies of one small model).
#include <cstring>

#include "console/gx/gx.h"
#include "engine/core/endian.h"
#include "engine/render/gp.h"
#include "engine/core/globals.h"
#include "engine/anim/animation.h"
#include "engine/render/grasshooks.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/render/renderstate.h"
#include "engine/render/shockwave.h"
#include "engine/render/view.h"

// Draws one model at a time through the GX state machine, mostly from geometry kept in its stored
// form. Model::Draw picks the sub-objects and their omni lights, then DrawEntry walks each
// material entry's overlay layers and hands the strips to one of three drawing paths. A DrawState
// passed down the calls mirrors the fog, culling, lighting and matrix last set, so unchanged state
// is not sent again. That works because Draw starts from known values and puts the shared state
// back before it returns. Blobs take a separate path: Blob_Begin prepares the material, then
// Blob_Draw sends the copies.
enum { kMaxModelLights = 3 };

// ---- lights ----

static u8 LightByte(float c) {
    // Doubles after truncating, so half intensity is already almost full: 0.5 gives 2 * 127 = 254,
    // and 1.0 gives 510, held to 255.
    int v = 2 * int(255.0f * c);
    return u8(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Loads hardware light index + 3 as a point light of the given reach and marks it in the
// light mask.
void SetLight(const OrnVector3& pos, const OrnVector4& colour, float radius, int index) {
    // Without a current view or with an index outside 0 to 2, neither the light nor the mask
    // changes.
    View* view = View::pCurrentView;
    if (!view || index < 0 || index >= kMaxModelLights) return;
    const Matrix& v = view->viewMatrix;
    // GX wants light positions in eye space, so the world position goes through the view matrix as
    // a row vector, with the translation in row 3.
    float x = pos.x * v.m[0][0] + pos.y * v.m[1][0] + pos.z * v.m[2][0] + v.m[3][0];
    float y = pos.x * v.m[0][1] + pos.y * v.m[1][1] + pos.z * v.m[2][1] + v.m[3][1];
    float z = pos.x * v.m[0][2] + pos.y * v.m[1][2] + pos.z * v.m[2][2] + v.m[3][2];
    GXLightObj light;
    // GX eye space looks down negative z, hence the sign change.
    GXInitLightPos(&light, x, y, -z);
    GXInitLightColor(&light,
                     GXColor{LightByte(colour.x), LightByte(colour.y), LightByte(colour.z), 255});
    GXInitLightDir(&light, 0.0f, -1.0f, 0.0f);
    // Constant angle attenuation makes the light shine equally in all directions, so the direction
    // set above has no effect.
    GXInitLightAttnA(&light, 1.0f, 0.0f, 0.0f);
    // Brightness falls to one half at a quarter of the radius. The steep curve is 1 / (1 + (d /
    // ref)^2), so at the full radius, four times ref, 1/17 is left.
    GXInitLightDistAttn(&light, 0.25f * radius, 0.5f, GX_DA_STEEP);
    GXLoadLightObjImm(&light, GXLightID(GX_LIGHT3 << index));
    // Bit index + 3 has the same value as GX_LIGHT3 << index, so the mask can be passed to
    // GXSetChanCtrl as it is.
    OrnLight_LightMask |= u8(1 << (index + 3));
}

// ---- the box test ----

int Model_TrivialRejectTest(BoundingVolume* bv, Matrix* m) {
    // With no current view the far test is left out; the other five tests still run.
    View* view = View::pCurrentView;
    float depth = view ? view->farPlane - view->nearPlane : 0.0f;
    // `all` keeps the planes that every corner is outside of, `any` those that at least one corner
    // is outside of.
    int all = ~0, any = 0;
    for (int corner = 0; corner < 8; corner++) {
        float p[3];
        // Bit i of the corner number picks the minimum or maximum on axis i: corner 5 (binary 101)
        // is maximum x, minimum y, maximum z.
        for (int i = 0; i < 3; i++)
            p[i] = bv->min[i] + ((corner >> i) & 1 ? bv->size[i] : 0.0f);
        float c[4];
        for (int k = 0; k < 4; k++)
            c[k] = p[0] * m->m[0][k] + p[1] * m->m[1][k] + p[2] * m->m[2][k] + m->m[3][k];
        float w = c[3];
        int code = 0;
        if (w < 0.0f) code |= 1;
        if (view && w > depth) code |= 2;
        if (c[0] < -w) code |= 4;
        if (c[1] < -w) code |= 8;
        if (c[0] > w) code |= 16;
        if (c[1] > w) code |= 32;
        all &= code;
        any |= code;
    }
    // One plane with all eight corners beyond it proves the box is outside. Corners beyond
    // different planes prove nothing, so a box passing a frustum corner may give -1 though no part
    // of it is visible. For example, codes 4 and 0 give all = 0 and any = 4, so -1.
    if (all) return 0;
    return any ? -1 : 1;
}

// ---- geometry ----

// Node matrix of a stored node byte (index + 1): 0 is the placement (entry -1 of the
// animation's array); bytes beyond the skeleton are held to its last node.
static const Matrix& SkinMatrix(const Matrix* nodes, int nodeCount, u8 byte) {
    // With 20 nodes, byte 200 becomes 20 and reads nodes[19], while byte 0 reads nodes[-1]. The
    // pointer must therefore come from an array with an entry in front of it.
    int n = byte > nodeCount ? nodeCount : byte;
    return nodes[n - 1];
}

// Lets the hardware transform the stored vertices. The matrix is the animation node's if that
// index exists, else the sub-object's local matrix combined with the placement, else the placement
// alone. It needs a current view and loaded geometry, which Model::Draw checks first. It replaces
// the view's local-to-world matrix, so DrawEntry must clear identityLoaded afterwards.
void Model_DrawSimple(Model* model, int sub, int entry, bool, Matrix* nodes) {
    View* view = View::pCurrentView;
    const ModelSubObject& so = model->Data()->subObjects[sub];
    const ModelMaterialEntry& e = so.materials[entry];
    Animation* a = model->animation;
    if (so.node > 0 && a && nodes && so.node <= a->GetNmbrOfNodes()) {
        view->SetLocalToWorldMatrix(&nodes[so.node - 1]);
    } else if (Matrix* local = model->subObjectMatrices[sub]) {
        Matrix m;
        m.Multiply(local, &model->placement);
        view->SetLocalToWorldMatrix(&m);
    } else {
        view->SetLocalToWorldMatrix(&model->placement);
    }
    GXCallDisplayList(model->GetStripData(&e), e.listBytes);
}

// Blends and transforms each vertex on the CPU and sends it in world space, so the caller must
// have loaded the identity local-to-world matrix and selected the skinned vertex layout. Draws
// nothing when the geometry or the node matrices are absent.
void Model_DrawSkinned(Model* model, int sub, int entry, const Matrix* nodes) {
    const ModelMaterialEntry& e = model->Data()->subObjects[sub].materials[entry];
    int nodeCount = model->animation ? model->animation->GetNmbrOfNodes() : 0;
    const u8* strip = model->GetStripData(&e);
    if (!strip || !nodes) return;
    // The blended matrix of the last weight and node pair: neighbouring vertices mostly share
    // theirs (every vertex of a part on one node does), and it is blended once for them.
    int blended = -1;   // weight << 16 | node1 << 8 | node2
    float m[4][3] = {}; // set by the first vertex (no key is -1)
    for (u32 s = 0; s < e.stripCount; s++) {
        // A strip is a 4-byte header, with the vertex count in bytes 2 and 3, followed by that
        // many 24-byte vertices.
        u16 count = ReadBE16(strip + 2);
        const u8* v = strip + kMdgStripHeaderBytes;
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT3, count);
        for (int i = 0; i < count; i++, v += kMdgVertexBytes) {
            MdgVertex sv = Model_ReadMdgVertex(v);
            // Weight 128 with nodes 3 and 5 packs to 0x800305, so a change in any of the three
            // bytes forces a new blend.
            int key = sv.weight << 16 | sv.node1 << 8 | sv.node2;
            if (key != blended) {
                blended = key;
                float w = Model_SkinWeight(sv.weight);
                const Matrix& m1 = SkinMatrix(nodes, nodeCount, sv.node1);
                const Matrix& m2 = SkinMatrix(nodes, nodeCount, sv.node2);
                // Weight byte 64 gives w = 0.25: a quarter of node1's matrix and three quarters of
                // node2's. At 255 w is 1 and node1 stands alone. Column 3 is left out, as only x,
                // y and z are computed.
                for (int r = 0; r < 4; r++)
                    for (int c = 0; c < 3; c++)
                        m[r][c] = m2.m[r][c] + (m1.m[r][c] - m2.m[r][c]) * w;
            }
            const float* p = sv.pos;
            float n[3] = {sv.normal[0] / 64.0f, sv.normal[1] / 64.0f, sv.normal[2] / 64.0f};
            float out[3], normal[3];
            // The position takes the translation in row 3; the normal is a direction and must not.
            for (int c = 0; c < 3; c++) {
                out[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
                normal[c] = n[0] * m[0][c] + n[1] * m[1][c] + n[2] * m[2][c];
            }
            GXPosition3f32(out[0], out[1], out[2]);
            GXNormal3f32(normal[0], normal[1], normal[2]);
            GXColor1u16(sv.colour);
            GXTexCoord2s16(sv.uv[0], sv.uv[1]);
        }
        GXEnd();
        // v now stands just past the last vertex, which is the next strip's header: a strip of 5
        // vertices moves it on by 4 + 5 * 24 = 124 bytes.
        strip = v;
    }
}

// Sends the stored vertices with only y changed. Distances to the wave's centre are taken in model
// coordinates, which equal world coordinates here because Model::Draw marks only models whose
// placement is the identity.
void Model_DrawShockwave(Model* model, int sub, int entry) {
    const ModelMaterialEntry& e = model->Data()->subObjects[sub].materials[entry];
    const u8* strip = model->GetStripData(&e);
    if (!strip) return;
    const OrnShockWaveData& w = gShockWaveData;
    for (u32 s = 0; s < e.stripCount; s++) {
        u16 count = ReadBE16(strip + 2);
        const u8* v = strip + kMdgStripHeaderBytes;
        // A GX draw command holds the primitive in its upper five bits and the vertex format in
        // its lower three. The mask keeps the primitive: 0x9B becomes 0x98, a triangle strip.
        GXBegin(GXPrimitive(strip[1] & 0xF8), GX_VTXFMT3, count);
        for (int i = 0; i < count; i++, v += kMdgVertexBytes) {
            MdgVertex sv = Model_ReadMdgVertex(v);
            float x = sv.pos[0], y = sv.pos[1], z = sv.pos[2];
            float dx = x - w.centre.x, dz = z - w.centre.z;
            float d = std::sqrt(dx * dx + dz * dz);
            // Overlapping rings add up. The bounds are strict, so a vertex exactly on a ring's
            // edge is not moved by that ring. With inner radius 10, width 4 and d = 12, the sine
            // is taken of frequency * 2.
            for (int r = 0; r < 4; r++) {
                float start = w.ringInner[r];
                if (d > start && d < start + w.ringWidth[r])
                    y += w.ringAmplitude[r] * OrnShockWave_Sine(w.ringFrequency[r] * (d - start));
            }
            GXPosition3f32(x, y, z);
            GXNormal3s8(sv.normal[0], sv.normal[1], sv.normal[2]);
            GXColor1u16(sv.colour);
            GXTexCoord2s16(sv.uv[0], sv.uv[1]);
            // These two zero writes fill the 3 bytes that hold the weight and nodes in a stored
            // vertex. Position, normal, colour and texture coordinates make 21 bytes, and the
            // stored layout expects 24; without them the following vertices would be read out of
            // step.
            GXTexCoord1x16(0);
            GXTexCoord1x8(0);
        }
        GXEnd();
        strip = v;
    }
}

// ---- the model ----

static u8 ColourByte(float c) {
    // Here 128 stands for 1.0, so colours can go up to nearly twice that: 1.0 gives 128, and 2.0
    // gives 256, held to 255.
    int v = int(128.0f * c);
    return u8(v < 0 ? 0 : v > 255 ? 255 : v);
}

static void BoxCentre(const BoundingVolume& bv, float out[3]) {
    for (int i = 0; i < 3; i++)
        out[i] = bv.min[i] + 0.5f * bv.size[i];
}

// Row-vector transform of a point, with the translation in row 3; w is not computed, so m must be
// affine.
static OrnVector3 Transform(const float p[3], const Matrix& m) {
    return OrnVector3(p[0] * m.m[0][0] + p[1] * m.m[1][0] + p[2] * m.m[2][0] + m.m[3][0],
                      p[0] * m.m[0][1] + p[1] * m.m[1][1] + p[2] * m.m[2][1] + m.m[3][1],
                      p[0] * m.m[0][2] + p[1] * m.m[1][2] + p[2] * m.m[2][2] + m.m[3][2]);
}

// The state one draw keeps between its material entries.
struct DrawState {
    View* view;
    // Null without an animation; otherwise nodes[-1] is the placement, as SkinMatrix expects.
    Matrix* nodes;
    bool fogMayApply;
    // Mirrors the hardware; change fog only through SetFog, which updates both together.
    bool fogOn;
    int cull; // GXCullMode
    // The last type given to SetLightingType, or -1 before the first, which matches no cached
    // setting and forces one to be sent.
    int lightingType;
    // True while the view holds the identity local-to-world matrix that the CPU-transformed paths
    // need.
    bool identityLoaded;
};

static void SetFog(DrawState& s, bool on) {
    View* v = s.view;
    GXColor colour = {v->fogColour[0], v->fogColour[1], v->fogColour[2], v->fogColour[3]};
    // The linear ramp ends at twice the fog distance, so fogFar is only half fogged: near 100 and
    // far 300 end the ramp at 500, and at 300 the fog is (300 - 100) / 400 = 0.5.
    if (on)
        GXSetFog(GX_FOG_LIN, v->fogNear, v->fogNear + 2.0f * (v->fogFar - v->fogNear), v->nearPlane,
                 v->farPlane, colour);
    else
        GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, colour);
    s.fogOn = on;
}

// Sets the mixed colour and uses one material layer.
static void UseLayer(Model* model, Material* m, DrawState& s) {
    int c[4] = {
        ColourByte(model->colour.x * m->colour.x), ColourByte(model->colour.y * m->colour.y),
        ColourByte(model->colour.z * m->colour.z), ColourByte(model->colour.w * m->colour.w)};
    // Fog would mix its own colour into these layers, and the blend would then add or subtract it
    // over the whole surface, so it is turned off for them. The next layer with another blend
    // turns it on again.
    if (m->blend == kMaterialBlendAdditive || m->blend == kMaterialBlendSubtractive) {
        if (s.fogOn) SetFog(s, false);
        if (c[3] != 128) {
            for (int i = 0; i < 3; i++)
                c[i] = (c[i] * c[3]) >> 7;
            c[3] = 128;
        }
    } else if (s.fogMayApply && !s.fogOn) {
        SetFog(s, true);
    }
    OrnMaterial_MixedColor = u32(c[0]) << 24 | u32(c[1]) << 16 | u32(c[2]) << 8 | u32(c[3]);
    m->Use();
}

static void SetLightingType(Model* model, Material* m, DrawState& s) {
    int type = m->type;
    // An override replaces the material's type, with one exception: override 3 leaves type 2 as it
    // is.
    if (model->renderTypeOverride != -1)
        type = model->renderTypeOverride == 3 && m->type == 2 ? 2 : model->renderTypeOverride;
    // Only the type is compared, so gRenderState.drawMode, which also affects the mask, must not
    // change during a draw.
    if (type == s.lightingType) return;
    s.lightingType = type;
    u32 mask = type == 0
                   ? (gRenderState.drawMode == 5 ? GX_LIGHT0 : GX_LIGHT0 | GX_LIGHT1 | GX_LIGHT2)
                   : 0;
    // Type 0 is lit by hardware lights 0 to 2, or by light 0 alone in draw mode 5. For other types
    // the channel is off and passes the vertex colour through.
    GXSetChanCtrl(GX_COLOR0, type == 0 ? GX_TRUE : GX_FALSE, GX_SRC_REG, GX_SRC_VTX, mask,
                  GX_DF_CLAMP, GX_AF_SPOT);
}

static void DrawEntry(Model* model, int sub, int k, bool shockMarked, DrawState& s) {
    const ModelSubObject& so = model->Data()->subObjects[sub];
    // A global override replaces the material of every entry. The entry's own may be null, and
    // then nothing is drawn.
    Material* m =
        gRenderState.materialOverride ? gRenderState.materialOverride : so.materials[k].material;
    if (!m || (m->flags & kMaterialInvisible)) return;
    // Unlike in SetLightingType, the override counts here only for type 0 materials. Only a
    // resulting type of 3 is lifted by the wave: type 0 under override 3 is, type 2 under override
    // 3 is not.
    int type =
        model->renderTypeOverride != -1 && m->type == 0 ? model->renderTypeOverride : m->type;
    bool shock = shockMarked && type == 3;
    // A material that states its sidedness decides for itself; the others follow the global
    // default.
    bool doubleSided = (m->flags & kMaterialSidednessGiven)
                           ? (m->flags & kMaterialDoubleSided) != 0
                           : gOrnDefaults[kOrnDefSingleSided].i == 0;
    int cull = doubleSided ? GX_CULL_NONE : GX_CULL_BACK;
    if (cull != s.cull) {
        GXSetCullMode(GXCullMode(cull));
        s.cull = cull;
    }
    // The material and each visible layer of its overlay chain.
    for (Material* layer = m; layer;) {
        if (!(layer->flags & kMaterialInvisible)) {
            UseLayer(model, layer, s);
            SetLightingType(model, layer, s);
            // Shock and skinned never hold together, because Model::Draw marks shock only on
            // models without an animation.
            bool skinned = model->animation && so.skinned && s.nodes;
            if (shock || skinned) {
                // Both CPU paths send world-space positions, so the matrix must be the identity.
                // It stays loaded across consecutive entries until Model_DrawSimple replaces it.
                if (!s.identityLoaded) {
                    s.view->SetLocalToWorldMatrix(nullptr);
                    s.identityLoaded = true;
                }
                Orn_SetVDMode(shock ? kOrnVDStored : kOrnVDSkinned);
                if (shock)
                    Model_DrawShockwave(model, sub, k);
                else
                    Model_DrawSkinned(model, sub, k, s.nodes);
            } else {
                Orn_SetVDMode(kOrnVDStored);
                Model_DrawSimple(model, sub, k, false, s.nodes);
                s.identityLoaded = false;
            }
        }
        // A layer whose overlay is itself ends the chain; following it would loop forever.
        Material* next = layer->overlay;
        layer = next == layer ? nullptr : next;
    }
}

// A null list draws every enabled sub-object in order. Otherwise list[0] is the count and the
// indices follow. False means there was no view or no geometry; true is returned even if no
// sub-object was enabled.
bool Model::Draw(const unsigned short* list) {
    DrawState s;
    s.view = View::pCurrentView;
    // Without geometry there is nothing to draw (the strip data lies in it).
    if (!s.view || IsGutted()) return false;
    ModelData* d = Data();
    s.nodes = animation ? animation->CalculateMatrices(nullptr, animation->GetNmbrOfNodes(),
                                                       nullptr, &placement)
                        : nullptr;
    s.fogMayApply = s.view->fogNear < s.view->farPlane;
    s.fogOn = false;
    // Taken as the hardware's current mode without setting it, which is why the end of the draw
    // restores GX_CULL_NONE.
    s.cull = GX_CULL_NONE;
    s.lightingType = -1;
    s.identityLoaded = false;

    OrnLight_LightMask = 0;
    // One search around the whole model first; when it finds nothing, the searches per sub-object
    // are skipped.
    bool nearLights = OmniLight_FindNearest(GetCentre(), modelTemplate->radius) != nullptr;
    bool shockCandidate = false;
    // The wave is computed in stored coordinates, so only an unanimated model at the identity
    // placement qualifies. memcmp compares bits: a -0.0 in place of 0.0 already sends the model
    // down the ordinary path.
    if (gShockWaveData.active && !animation &&
        memcmp(&placement, &Matrix::identity, sizeof(Matrix)) == 0) {
        float c[3];
        BoxCentre(d->bv, c);
        // The sum of the sides is never less than the box's diagonal, so this first test is
        // generous; each sub-object is tested again with its own radius.
        shockCandidate = OrnShockWave_IsWithin(OrnVector3(c[0], c[1], c[2]),
                                               d->bv.size[0] + d->bv.size[1] + d->bv.size[2]);
    }
    int count = list ? list[0] : d->subObjectCount;
    for (int n = 0; n < count; n++) {
        // The top bit of a list entry is not part of the index: {2, 0x8003, 5} draws sub-objects 3
        // and 5. The range is tested before IsSubObjectEnabled, so an index that is too large is
        // skipped without being reported.
        int sub = list ? list[1 + n] & 0x7FFF : n;
        if (sub >= d->subObjectCount || !IsSubObjectEnabled(sub)) continue;
        const ModelSubObject& so = d->subObjects[sub];
        float c[3];
        BoxCentre(so.bv, c);
        if (nearLights) {
            // Each sub-object is lit by the lights near it alone.
            OrnLight_LightMask = 0;
            OmniLight* lights[kMaxModelLights];
            int found = OmniLight_FindNearestGroup(Transform(c, placement), so.bv.radius, lights,
                                                   kMaxModelLights);
            for (int i = 0; i < found; i++)
                SetLight(lights[i]->position, lights[i]->colour, lights[i]->range, i);
            // Must follow the SetLight calls, which build the mask. Omni lights use channel
            // COLOR1, apart from the lights 0 to 2 on COLOR0, so the two sets are switched
            // independently.
            GXSetChanCtrl(GX_COLOR1, OrnLight_LightMask ? GX_TRUE : GX_FALSE, GX_SRC_REG,
                          GX_SRC_REG, OrnLight_LightMask, GX_DF_CLAMP, GX_AF_SPOT);
        }
        bool shockMarked =
            shockCandidate && OrnShockWave_IsWithin(OrnVector3(c[0], c[1], c[2]), so.bv.radius);
        for (int k = 0; k < so.materialCount; k++)
            DrawEntry(this, sub, k, shockMarked, s);
    }
    // From here on the shared state is put back, so that the next drawing does not inherit this
    // model's lights, colour, fog or culling.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE,
                  GX_AF_NONE);
    GXSetChanCtrl(GX_COLOR1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE,
                  GX_AF_NONE);
    OrnMaterial_MixedColor = kMaterialNeutralColour;
    OrnLight_LightMask = 0;
    SetFog(s, false);
    GXSetCullMode(GX_CULL_NONE);
    // The grass grown on this model comes last.
    if (modelTemplate->grassData && gOrnGrassHooks.draw) gOrnGrassHooks.draw(this);
    // Comes after the grass hook, so the identity is what the view holds on return.
    s.view->SetLocalToWorldMatrix(nullptr);
    return true;
}

// ---- blobs ----

static const ModelMaterialEntry* FirstEntry(Model* model) {
    // Blobs use only the first material entry of the first sub-object; null when the model has
    // none, which both blob methods check.
    ModelData* d = model->Data();
    if (d->subObjectCount < 1 || d->subObjects[0].materialCount < 1) return nullptr;
    return &d->subObjects[0].materials[0];
}

// Call before Blob_Draw, which sets neither the vertex layout nor the material.
void Model::Blob_Begin() {
    const ModelMaterialEntry* e = FirstEntry(this);
    Orn_SetVDMode(kOrnVDStored);
    // The material is applied with black and alpha 128; the mixed colour then returns to neutral,
    // and each copy brings its own colour in Blob_Draw.
    OrnMaterial_MixedColor = 0x00000080u;
    if (e && e->material) e->material->Use();
    OrnMaterial_MixedColor = kMaterialNeutralColour;
}

void Model::Blob_Draw(int count, Blob* blobs) {
    const ModelMaterialEntry* e = FirstEntry(this);
    View* view = View::pCurrentView;
    if (!e || !view || IsGutted()) return;
    // The copies go to the graphics library together: each loads its model-view matrix as
    // View::SetLocalToWorldMatrix does (at PNMTX0, its rotation at PNMTX2) and its colour as
    // constant colour 0, and the library draws them all in one go.
    enum { kChunk = 256 };
    // A fixed array on the stack bounds the memory for any count: 600 blobs go out as 256, 256 and
    // 88. A count of zero or less sends nothing.
    GXInstance inst[kChunk];
    for (int done = 0; done < count; done += kChunk) {
        int n = count - done < kChunk ? count - done : kChunk;
        for (int i = 0; i < n; i++) {
            Blob& b = blobs[done + i];
            // Each blob's matrix is its full local-to-world matrix; the model's own placement is
            // not used.
            View_GXModelView(&b.matrix, &view->viewMatrix, inst[i].mtx);
            const OrnVector4& c = b.colour;
            inst[i].kColor0 =
                GXColor{ColourByte(c.x), ColourByte(c.y), ColourByte(c.z), ColourByte(c.w)};
        }
        GXCallDisplayListInstanced(GetStripData(e), e->listBytes, inst, u32(n), GX_PNMTX0,
                                   GX_PNMTX2);
    }
}
