// Transforms: matrix memory, projection, viewport, scissor, culling, texture coordinate
// generation, line and point sizes.
#include <cstring>

#include "console/gx/gxinternal.h"

// Writes transform and rasteriser settings into the shared state gGX, which the batched draws are
// sent with. Setters go through GX_Modify or GX_Set, since a change must not reach draws batched
// earlier, while getters read gGX directly. Matrices are addressed by row: a 3x4 matrix takes
// three consecutive rows, so its index must leave room for two more. Most bad indices are reported
// and dropped.
void GXSetProjection(const Mtx44 m, GXProjectionType type) {
    GXState& s = GX_Modify();
    // Seven values stand for the 4x4 matrix: the type first, then two for each of x, y and z.
    s.projection[0] = f32(type);
    s.projection[1] = m[0][0];
    s.projection[3] = m[1][1];
    s.projection[5] = m[2][2];
    s.projection[6] = m[2][3];
    // The second x and y terms are the translation column in an orthographic matrix, but the
    // column multiplied by z in a perspective one.
    if (type == GX_ORTHOGRAPHIC) {
        s.projection[2] = m[0][3];
        s.projection[4] = m[1][3];
    } else {
        s.projection[2] = m[0][2];
        s.projection[4] = m[1][2];
    }
}

void GXSetProjectionv(const f32* p) {
    // Takes the same packed form that GXGetProjectionv gives out, type included, so a saved
    // projection can be put back unchanged.
    memcpy(GX_Modify().projection, p, sizeof(f32) * 7);
}
void GXGetProjectionv(f32* p) {
    memcpy(p, gGX.projection, sizeof(f32) * 7);
}

void GXLoadPosMtxImm(const Mtx m, u32 id) {
    // The last index accepted is 61, which fills rows 61 to 63.
    if (id + 2 >= 64) {
        GX_ReportUnsupported("position matrix index", id);
        return;
    }
    // A matrix already loaded there leaves the batch alone.
    if (memcmp(gGX.mtxMem[id], m, sizeof(Mtx)) == 0) return;
    memcpy(GX_Modify().mtxMem[id], m, sizeof(Mtx));
}

void GXLoadNrmMtxImm(const Mtx m, u32 id) {
    if (id + 2 >= 32) {
        GX_ReportUnsupported("normal matrix index", id);
        return;
    }
    // Drops the translation column, because normal memory holds three floats a row. The packed
    // copy also lets the comparison below match that layout.
    f32 rows[3][3];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            rows[r][c] = m[r][c];
    if (memcmp(gGX.nrmMem[id], rows, sizeof(rows)) == 0) return;
    memcpy(GX_Modify().nrmMem[id], rows, sizeof(rows));
}

void GXLoadNrmMtxImm3x3(const f32 m[3][3], u32 id) {
    if (id + 2 >= 32) return;
    memcpy(GX_Modify().nrmMem[id], m, sizeof(f32) * 9);
}

void GXLoadTexMtxImm(const f32 m[][4], u32 id, GXTexMtxType type) {
    int rows = type == GX_MTX2x4 ? 2 : 3;
    GXState& s = GX_Modify();
    // Indices below 64 share memory with the position matrices. A 2x4 matrix writes two rows and
    // may start at 62, a 3x4 one at 61 at the latest.
    if (id < 64 && id + rows <= 64) {
        memcpy(s.mtxMem[id], m, sizeof(f32) * 4 * rows);
    } else if (id >= 64 && id - 64 + 3 <= 64) {
        // Indices from 64 on select post-transform memory, so 67 starts at its row 3. Three rows
        // must fit whatever the type, making 125 the last index.
        memcpy(s.postMem[id - 64], m, sizeof(f32) * 4 * rows);
        if (rows == 2) {
            // A 2x4 matrix brings no third row, so 0 0 0 1 is written in place of whatever an
            // earlier matrix left there.
            memset(s.postMem[id - 64 + 2], 0, sizeof(f32) * 4);
            s.postMem[id - 64 + 2][3] = 1.0f;
        }
    } else {
        GX_ReportUnsupported("texture matrix index", id);
    }
}

void GXSetCurrentMtx(u32 id) {
    if (id + 2 >= 64) {
        GX_ReportUnsupported("current matrix", id);
        return;
    }
    GX_Set(gGX.currentMtx, id);
}

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
    f32* v = GX_Modify().viewport;
    v[0] = left;
    v[1] = top;
    v[2] = width;
    v[3] = height;
    v[4] = nearZ;
    v[5] = farZ;
}

void GXSetViewportJitter(f32 l, f32 t, f32 w, f32 h, f32 n, f32 f, u32) {
    GXSetViewport(l, t, w, h, n, f);
}
void GXGetViewportv(f32* vp) {
    memcpy(vp, gGX.viewport, sizeof(gGX.viewport));
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height) {
    u32* s = GX_Modify().scissor;
    s[0] = left;
    s[1] = top;
    s[2] = width;
    s[3] = height;
}

void GXGetScissor(u32* left, u32* top, u32* width, u32* height) {
    *left = gGX.scissor[0];
    *top = gGX.scissor[1];
    *width = gGX.scissor[2];
    *height = gGX.scissor[3];
}

void GXSetScissorBoxOffset(s32 x, s32 y) {
    GXState& s = GX_Modify();
    // Kept apart from the box, so GXGetScissor returns the rectangle as it was set, without this
    // offset.
    s.scissorOffset[0] = x;
    s.scissorOffset[1] = y;
}

void GXSetCullMode(GXCullMode mode) {
    if (unsigned(mode) > GX_CULL_ALL) {
        GX_ReportUnsupported("cull mode", mode);
        return;
    }
    GX_Set(gGX.cullMode, u8(mode));
}

void GXGetCullMode(GXCullMode* mode) {
    *mode = GXCullMode(gGX.cullMode);
}
void GXSetCoPlanar(GXBool) {}
void GXSetClipMode(u32) {}
void GXSetLineWidth(u8 width, u32) {
    GX_Modify().lineWidth = width;
}
void GXSetPointSize(u8 size, u32) {
    GX_Modify().pointSize = size;
}

void GXSetNumTexGens(u8 n) {
    if (n > GX_MAX_TEXCOORD) {
        GX_ReportUnsupported("number of texture coordinates", n);
        // Too large a count is lowered to the maximum and still applied, unlike a bad index, which
        // drops the call.
        n = GX_MAX_TEXCOORD;
    }
    GX_Set(gGX.numTexGens, n);
}

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, u32 mtx,
                       GXBool normalize, u32 postMtx) {
    if (unsigned(dst) >= GX_MAX_TEXCOORD) {
        GX_ReportUnsupported("texture coordinate", dst);
        return;
    }
    if (type != GX_TG_MTX2x4 && type != GX_TG_MTX3x4) GX_ReportUnsupported("texgen type", type);
    GX_Modify().texGen[dst] = GXTexGenState{u8(type), u8(src), u8(normalize != 0), mtx, postMtx};
}

void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, u32 mtx) {
    // The short form neither normalizes nor applies a post-transform matrix of its own: it passes
    // GX_PTIDENTITY.
    GXSetTexCoordGen2(dst, type, src, mtx, GX_FALSE, GX_PTIDENTITY);
}
