/*
 * Turns the recorded state into GLSL source and the numbers that source reads. GX_MakeShaderKey
 * keeps the settings that shape the text, while GX_FillUniforms packs matrices, colours and other
 * values into the uniform block. GX_GenerateShader works from the key alone, so equal keys give
 * equal text and one shader can serve many draws. A setting that changes the text therefore
 * belongs in the key, and one that merely feeds it belongs in the uniforms. The writers also read
 * instanced, instTex and noDiscard, which GX_MakeShaderKey leaves at zero for its caller to fill
 * in before generating.
 */
#include "console/gx/shadergen.h"

#include "console/gx/fog.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Compares padding bytes too, so both keys must have been cleared as a whole before their fields
// were set, as GX_MakeShaderKey does.
bool operator==(const GXShaderKey& a, const GXShaderKey& b) {
    return memcmp(&a, &b, sizeof(a)) == 0;
}

// Eight bytes a step: the key is some 600 bytes and is hashed whenever the draws' key changes.
size_t GXShaderKeyHash::operator()(const GXShaderKey& k) const {
    const u8* p = reinterpret_cast<const u8*>(&k);
    u64 h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= sizeof(k); i += 8) {
        u64 w;
        // Copying the bytes reads the word without asking for eight-byte alignment.
        memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
        // Multiplication carries changes upwards only; the shift brings the high bits back down so
        // that they reach the low bits of the hash.
        h ^= h >> 29;
    }
    // Takes the tail when the key's size is not a multiple of eight.
    for (; i < sizeof(k); i++)
        h = (h ^ p[i]) * 1099511628211ull;
    return size_t(h);
}

static bool ValidColorArg(u8 a) {
    return a <= GX_CC_ZERO;
}
static bool ValidAlphaArg(u8 a) {
    return a <= GX_CA_ZERO;
}
// 0 and 1 add and subtract; 8 to 15 are the comparisons, whose low three bits EmitCompare takes
// apart.
static bool ValidOp(u8 op) {
    return op <= 1 || (op >= 8 && op <= 15);
}
// 0 to 7 are fixed fractions, 0x0C to 0x0F whole constant colours and 0x10 to 0x1F single
// components; 8 to 0x0B select nothing.
static bool ValidKSel(u8 k) {
    return k <= 7 || (k >= 0x0C && k <= 0x1F);
}

// A stage reads its indirect stage when it offsets, wraps, adds the previous coordinate or
// takes bump alpha; otherwise its indirect fields do not change what it draws.
static bool UsesIndirect(const GXTevStageState& t) {
    return t.indMtx != GX_ITM_OFF || t.indBias != GX_ITB_NONE || t.indAddPrev ||
           t.indWrapS != GX_ITW_OFF || t.indWrapT != GX_ITW_OFF || t.indAlpha != GX_ITBA_OFF;
}

GXShaderKey GX_MakeShaderKey(const GXState& s) {
    GXShaderKey k;
    // Clears the padding along with the fields; stray bytes there would make equal states compare
    // and hash as different.
    memset(&k, 0, sizeof(k));
    k.numTexGens = s.numTexGens;
    k.numTevStages = s.numTevStages;
    k.numIndStages = s.numIndStages;
    k.alphaComp0 = s.alphaComp0;
    k.alphaOp = s.alphaOp;
    k.alphaComp1 = s.alphaComp1;
    k.fogType = s.fogType;
    memcpy(k.swap, s.swapTable, sizeof(k.swap));
    // Bit 0 says the vertex carries a position matrix index, bit i + 1 that it carries one for
    // texture coordinate i; coordinate 3 sets 2 << 3 = 16. Coordinates not generated are left out.
    if (s.vcd[GX_VA_PNMTXIDX] != GX_NONE) k.mtxIdx |= 1;
    for (int i = 0; i < s.numTexGens && i < GX_MAX_TEXCOORD; i++)
        if (s.vcd[GX_VA_TEX0MTXIDX + i] != GX_NONE) k.mtxIdx |= u16(2 << i);
    for (int i = 0; i < s.numTexGens && i < GX_MAX_TEXCOORD; i++) {
        const GXTexGenState& t = s.texGen[i];
        k.texGen[i] = GXShaderKey::TexGen{t.type, t.src, t.normalize};
        // The vertex writer handles just the two matrix forms; fallback makes the fragment shader
        // paint one flat colour instead.
        if (t.type != GX_TG_MTX2x4 && t.type != GX_TG_MTX3x4) k.fallback = 1;
    }
    for (int c = 0; c < 4; c++) {
        const GXChanState& ch = s.chan[c];
        k.chan[c].enable = ch.enable;
        k.chan[c].matSrc = ch.matSrc;
        // A disabled channel passes its material through, so its light settings stay zero and do
        // not split otherwise equal keys.
        if (ch.enable) {
            k.chan[c].ambSrc = ch.ambSrc;
            k.chan[c].lightMask = ch.lightMask;
            k.chan[c].diffFn = ch.diffFn;
            k.chan[c].attnFn = ch.attnFn;
        }
    }
    for (int i = 0; i < s.numTevStages && i < GX_MAX_TEVSTAGE; i++) {
        const GXTevStageState& t = s.tev[i];
        GXShaderKey::Stage& o = k.stage[i];
        memcpy(o.cin, t.colorIn, 4);
        memcpy(o.ain, t.alphaIn, 4);
        o.cop = t.colorOp;
        o.cbias = t.colorBias;
        o.cscale = t.colorScale;
        o.cclamp = t.colorClamp;
        o.cout = t.colorOut;
        o.aop = t.alphaOp;
        o.abias = t.alphaBias;
        o.ascale = t.alphaScale;
        o.aclamp = t.alphaClamp;
        o.aout = t.alphaOut;
        o.texCoord = t.texCoord;
        o.texMap = t.texMap;
        o.channel = t.channel;
        o.kcsel = t.kcsel;
        o.kasel = t.kasel;
        o.rasSwap = t.rasSwap;
        o.texSwap = t.texSwap;
        // Left at zero when unused, so that stages differing only in idle indirect settings share
        // a shader. The range check sits inside for the same reason: leftover values in an idle
        // stage must not force the fallback.
        if (UsesIndirect(t)) {
            o.indStage = t.indStage;
            o.indFormat = t.indFormat;
            o.indBias = t.indBias;
            o.indMtx = t.indMtx;
            o.indWrapS = t.indWrapS;
            o.indWrapT = t.indWrapT;
            o.indAddPrev = t.indAddPrev;
            o.indUtcLod = t.indUtcLod;
            o.indAlpha = t.indAlpha;
            if (t.indFormat > GX_ITF_3 || t.indBias > GX_ITB_STU || t.indMtx > GX_ITM_2 ||
                t.indWrapS > GX_ITW_0 || t.indWrapT > GX_ITW_0 || t.indAlpha > GX_ITBA_U)
                k.fallback = 1;
        }
        for (int j = 0; j < 4; j++)
            if (!ValidColorArg(o.cin[j]) || !ValidAlphaArg(o.ain[j])) k.fallback = 1;
        // The last condition is for alpha alone: 0x0C to 0x0F name a whole colour, which has no
        // meaning as a single value.
        if (!ValidOp(o.cop) || !ValidOp(o.aop) || o.cbias > 2 || o.abias > 2 || o.cout > 3 ||
            o.aout > 3 || !ValidKSel(o.kcsel) || !ValidKSel(o.kasel) ||
            (o.kasel >= 0x0C && o.kasel < 0x10))
            k.fallback = 1;
        // The null names are allowed here and mean that the stage has no texture, coordinate or
        // colour channel.
        if (o.texMap != GX_TEXMAP_NULL && o.texMap >= GX_MAX_TEXMAP) k.fallback = 1;
        if (o.texCoord != GX_TEXCOORD_NULL && o.texCoord >= GX_MAX_TEXCOORD) k.fallback = 1;
        if (o.channel != GX_COLOR_NULL && o.channel > GX_ALPHA_BUMPN) k.fallback = 1;
    }
    // An indirect stage has to sample something, so here a null name counts as out of range.
    for (int i = 0; i < s.numIndStages && i < 4; i++) {
        k.ind[i] = GXShaderKey::Ind{s.ind[i].texCoord, s.ind[i].texMap};
        if (s.ind[i].texCoord >= GX_MAX_TEXCOORD || s.ind[i].texMap >= GX_MAX_TEXMAP)
            k.fallback = 1;
    }
    return k;
}

// p[0] is the projection type and p[1] to p[6] the entries that vary. For an orthographic
// projection p[2] and p[4] are translations in column 3 and w is 1; for a perspective one they
// multiply z in column 2 and w becomes -z.
void GX_ProjectionMatrix(const f32* p, f32 m[4][4]) {
    memset(m, 0, sizeof(f32) * 16);
    m[0][0] = p[1];
    m[1][1] = p[3];
    m[2][2] = p[5];
    m[2][3] = p[6];
    if (p[0] == f32(GX_ORTHOGRAPHIC)) {
        m[0][3] = p[2];
        m[1][3] = p[4];
        m[3][3] = 1.0f;
    } else {
        m[0][2] = p[2];
        m[1][2] = p[4];
        m[3][2] = -1.0f;
    }
}

static void Rows(const f32 (*src)[4], int n, f32 (*dst)[4]) {
    memcpy(dst, src, sizeof(f32) * 4 * n);
}

static void Identity(f32 (*dst)[4], int n) {
    memset(dst, 0, sizeof(f32) * 4 * n);
    for (int i = 0; i < n && i < 4; i++)
        dst[i][i] = 1.0f;
}

// Scale 1/255 gives the 0..1 range that lighting and fog work in; scale 1 keeps the 0..255 units
// of the TEV stages.
static void Color4(const GXColor& c, f32* o, f32 scale) {
    o[0] = c.r * scale;
    o[1] = c.g * scale;
    o[2] = c.b * scale;
    o[3] = c.a * scale;
}

// Fills the whole block whatever the current shader reads, so the result does not depend on a key.
// Parts not written below, such as the fourth component of three-part vectors, stay 0.
void GX_FillUniforms(const GXState& s, GXUniforms* u) {
    memset(u, 0, sizeof(*u));
    GX_ProjectionMatrix(s.projection, u->proj);
    // currentMtx is a row number, not a matrix number: a matrix takes three rows. It must be at
    // most 29, because the normal memory read below has 32 rows.
    Rows(&s.mtxMem[s.currentMtx], 3, u->posMtx);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            u->nrmMtx[r][c] = s.nrmMem[s.currentMtx + r][c];
    for (int i = 0; i < GX_MAX_TEXCOORD; i++) {
        const GXTexGenState& t = s.texGen[i];
        int rows = t.type == GX_TG_MTX2x4 ? 2 : 3;
        // A matrix that would run past row 63 is replaced by the identity. A 2x4 matrix loads two
        // rows and keeps the identity's third.
        if (t.mtx == GX_IDENTITY || t.mtx + rows > 64)
            Identity(&u->texMtx[i * 3], 3);
        else {
            Identity(&u->texMtx[i * 3], 3);
            Rows(&s.mtxMem[t.mtx], rows, &u->texMtx[i * 3]);
        }
        // Post-transform rows are numbered from 64, so matrix 67 is read from rows 3 to 5 of
        // postMem.
        if (t.postMtx >= GX_PTIDENTITY || t.postMtx < 64)
            Identity(&u->postMtx[i * 3], 3);
        else
            Rows(&s.postMem[t.postMtx - 64], 3, &u->postMtx[i * 3]);
    }
    for (int i = 0; i < 8; i++) {
        const GXLightObj& l = s.lights[i];
        memcpy(u->lightPos[i], l.pos, 12);
        memcpy(u->lightDir[i], l.dir, 12);
        Color4(l.color, u->lightCol[i], 1.0f / 255.0f);
        memcpy(u->lightCosAtt[i], l.cosAtt, 12);
        memcpy(u->lightDistAtt[i], l.distAtt, 12);
    }
    for (int c = 0; c < 2; c++) {
        Color4(s.ambColor[c], u->chanAmb[c], 1.0f / 255.0f);
        Color4(s.matColor[c], u->chanMat[c], 1.0f / 255.0f);
    }
    // The registers are signed and may lie outside 0..255, so they go over unscaled.
    for (int r = 0; r < 4; r++) {
        const GXColorS10& c = s.tevRegs[r];
        u->tevReg[r][0] = c.r;
        u->tevReg[r][1] = c.g;
        u->tevReg[r][2] = c.b;
        u->tevReg[r][3] = c.a;
        Color4(s.kColors[r], u->kColor[r], 1.0f);
    }
    u->alphaRef[0] = s.alphaRef0;
    u->alphaRef[1] = s.alphaRef1;
    GXFogParams fog = GX_FogParams(s.fogType, s.fogStart, s.fogEnd, s.fogNear, s.fogFar);
    u->fog[0] = fog.a;
    u->fog[1] = fog.b;
    u->fog[2] = fog.c;
    Color4(s.fogColor, u->fogColor, 1.0f / 255.0f);
    for (int m = 0; m < 3; m++) {
        // The matrix's shared power of two is folded into its entries: 0.5 with exponent 3 becomes
        // 4.
        f32 scale = std::ldexp(1.0f, s.indScaleExp[m]);
        for (int r = 0; r < 2; r++)
            for (int c = 0; c < 3; c++)
                u->indMtx[m * 2 + r][c] = s.indMtx[m][r][c] * scale;
    }
    for (int i = 0; i < 4; i++) {
        // The scale is a count of halvings: 2 gives a factor of 0.25.
        u->indScale[i][0] = std::ldexp(1.0f, -int(s.ind[i].scaleS));
        u->indScale[i][1] = std::ldexp(1.0f, -int(s.ind[i].scaleT));
    }
    for (int i = 0; i < GX_MAX_TEXMAP; i++) {
        // A map without a size counts as one texel, because the indirect code divides by this
        // size.
        u->texSize[i][0] = s.texMaps[i].width ? s.texMaps[i].width : 1;
        u->texSize[i][1] = s.texMaps[i].height ? s.texMaps[i].height : 1;
    }
    // The size is in sixths of a pixel: 12 gives 2.0, while 3 would give 0.5 and is raised to 1.
    u->misc[0] = s.pointSize / 6.0f < 1.0f ? 1.0f : s.pointSize / 6.0f;
    Rows(s.mtxMem, 64, u->mtxMem);
    // Must follow the copy above: a vertex may carry the index GX_IDENTITY, and the shader looks
    // it up in this memory like any other.
    Identity(&u->mtxMem[GX_IDENTITY], 3);
    for (int r = 0; r < 32; r++)
        memcpy(u->nrmMem[r], s.nrmMem[r], sizeof(f32) * 3);
}

// ---- Source generation ----

namespace {

struct Out {
    std::string s;
    // Appends formatted text. A single call holds 511 characters and cuts off what goes beyond, so
    // long pieces have to be split over several calls.
    void operator()(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buf[512];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof(buf), fmt, ap);
        va_end(ap);
        s += buf;
    }
};

// The order and array sizes must match GXUniforms, which is filled as plain memory. Everything is
// a vec4 because std140 then packs arrays without gaps, and matrices are stored as rows to be used
// with dot. With the version line the text takes about 440 of the 511 characters one Out call can
// hold.
const char kUniforms[] =
    "layout(std140) uniform GXU {\n"
    "  vec4 proj[4]; vec4 posMtx[3]; vec4 nrmMtx[3]; vec4 texMtx[24]; vec4 postMtx[24];\n"
    "  vec4 lightPos[8]; vec4 lightDir[8]; vec4 lightCol[8]; vec4 lightCosAtt[8];\n"
    "  vec4 lightDistAtt[8]; vec4 chanAmb[2]; vec4 chanMat[2]; vec4 tevReg[4]; vec4 kColor[4];\n"
    "  vec4 alphaRef; vec4 fogP; vec4 fogColor; vec4 indMtx[6]; vec4 indScale[4];\n"
    "  vec4 texSize[8]; vec4 misc; vec4 mtxMem[64]; vec4 nrmMem[32];\n"
    "};\n";

// One lit channel value: colour (c = 0, 1) or alpha (c = 2, 3).
void EmitChannel(Out& o, const GXShaderKey::Chan& ch, int c) {
    // The low bit picks the output and the high one its part: c = 3 writes ch1.a.
    int idx = c & 1;
    bool alpha = c >= 2;
    const char* sw = alpha ? "a" : "rgb";
    o("  {\n");
    o("    vec4 mat = %s;\n",
      ch.matSrc == GX_SRC_VTX ? (idx ? "aClr1" : "aClr0") : (idx ? "chanMat[1]" : "chanMat[0]"));
    if (!ch.enable) {
        o("    ch%d.%s = mat.%s;\n  }\n", idx, sw, sw);
        return;
    }
    // The sum starts at the ambient colour, and each light in the mask adds to it.
    o("    vec4 lit = %s;\n",
      ch.ambSrc == GX_SRC_VTX ? (idx ? "aClr1" : "aClr0") : (idx ? "chanAmb[1]" : "chanAmb[0]"));
    for (int i = 0; i < 8; i++) {
        if (!(ch.lightMask & (1 << i))) continue;
        o("    { vec3 ld = lightPos[%d].xyz - eye; float d2 = dot(ld, ld); float d = sqrt(d2);\n",
          i);
        // A vertex exactly at the light has no direction; the fixed one avoids dividing by zero.
        o("      ld = d > 0.0 ? ld / d : vec3(0.0, 0.0, 1.0);\n");
        switch (ch.diffFn) {
        case GX_DF_SIGN:
            o("      float df = dot(ld, nrm);\n");
            break;
        case GX_DF_CLAMP:
            o("      float df = max(dot(ld, nrm), 0.0);\n");
            break;
        default:
            o("      float df = 1.0;\n");
            break;
        }
        switch (ch.attnFn) {
        case GX_AF_SPOT:
            // GXInitLightDir stores the direction negated, pointing back at the light, so this
            // cosine is 1 for a vertex straight along the beam.
            o("      float ca = max(dot(ld, lightDir[%d].xyz), 0.0);\n", i);
            // The angle polynomial may go negative outside the cone and is cut at 0; the lower
            // bound on the distance polynomial prevents division by zero.
            o("      float at = max(lightCosAtt[%d].x + lightCosAtt[%d].y * ca + lightCosAtt[%d].z "
              "* ca * ca, 0.0)"
              " / max(dot(lightDistAtt[%d].xyz, vec3(1.0, d, d2)), 1e-6);\n",
              i, i, i, i);
            break;
        case GX_AF_SPEC:
            // Here the cosine is between the normal and the stored direction, and counts only on
            // surfaces facing the light. The same cosine, not the distance, feeds the lower
            // polynomial.
            o("      float ca = dot(nrm, ld) >= 0.0 ? max(dot(nrm, lightDir[%d].xyz), 0.0) : "
              "0.0;\n",
              i);
            o("      float at = max(lightCosAtt[%d].x + lightCosAtt[%d].y * ca + lightCosAtt[%d].z "
              "* ca * ca, 0.0)"
              " / max(dot(lightDistAtt[%d].xyz, vec3(1.0, ca, ca * ca)), 1e-6);\n",
              i, i, i, i);
            break;
        default:
            o("      float at = 1.0;\n");
            break;
        }
        o("      lit.%s += at * df * lightCol[%d].%s; }\n", sw, i, sw);
    }
    // Clamped once, after the last light, so a signed diffuse term can darken: ambient 0.5 with
    // lights of -0.2 and 0.4 ends at 0.7.
    o("    ch%d.%s = mat.%s * clamp(lit.%s, 0.0, 1.0);\n  }\n", idx, sw, sw, sw);
}

// Writes the vertex shader: position and normal to eye space, then lighting, then the texture
// coordinates. Its outputs must match the inputs that GenerateFragment declares for the same key.
void GenerateVertex(const GXShaderKey& k, Out& o) {
    o("#version 330 core\n%s", kUniforms);
    o("layout(location = 0) in vec3 aPos;\nlayout(location = 1) in vec3 aNrm;\n");
    o("layout(location = 2) in vec4 aClr0;\nlayout(location = 3) in vec4 aClr1;\n");
    for (int i = 0; i < GX_MAX_TEXCOORD; i++)
        o("layout(location = %d) in vec2 aTex%d;\n", 4 + i, i);
    if (k.mtxIdx)
        o("layout(location = %d) in vec4 aMtx0;\nlayout(location = %d) in vec4 aMtx1;\n"
          "layout(location = %d) in vec4 aMtx2;\n",
          GX_ATTR_MTXIDX, GX_ATTR_MTXIDX + 1, GX_ATTR_MTXIDX + 2);
    if (k.instanced)
        o("layout(location = %d) in vec4 iRow0;\nlayout(location = %d) in vec4 iRow1;\n"
          "layout(location = %d) in vec4 iRow2;\nlayout(location = %d) in vec4 iK0;\n"
          "flat out vec4 vK0;\n",
          GX_ATTR_INSTANCE, GX_ATTR_INSTANCE + 1, GX_ATTR_INSTANCE + 2, GX_ATTR_INSTANCE + 3);
    o("out vec4 vColor0;\nout vec4 vColor1;\n");
    for (int i = 0; i < k.numTexGens; i++)
        o("out vec3 vTex%d;\n", i);
    // Shaders that differ elsewhere must still give the same position for the same vertex, or
    // several passes over one surface would disagree in an equal-depth test.
    o("invariant gl_Position;\n");
    o("void main() {\n");
    o("  vec4 p = vec4(aPos, 1.0);\n");
    if (k.mtxIdx)
        o("  float mIdx[12] = float[12](aMtx0.x, aMtx0.y, aMtx0.z, aMtx0.w, aMtx1.x, aMtx1.y, "
          "aMtx1.z, aMtx1.w, aMtx2.x, aMtx2.y, aMtx2.z, aMtx2.w);\n");
    // The limits leave room for three rows: 61 + 2 is the last of the 64 matrix rows, 29 + 2 the
    // last of the 32 normal rows.
    if (k.mtxIdx & 1) {
        // The vertex's own position matrix and the normal matrix of the same index.
        o("  int pm = clamp(int(mIdx[0]), 0, 61), nm = min(pm, 29);\n");
        o("  vec3 eye = vec3(dot(mtxMem[pm], p), dot(mtxMem[pm + 1], p), dot(mtxMem[pm + 2], "
          "p));\n");
        o("  vec3 nrm = vec3(dot(nrmMem[nm].xyz, aNrm), dot(nrmMem[nm + 1].xyz, aNrm), "
          "dot(nrmMem[nm + 2].xyz, aNrm));\n");
    } else if (k.instanced) {
        o("  vK0 = iK0;\n");
        o("  vec3 eye = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));\n");
        // The copy brings one matrix, so its 3x3 part also turns the normals; that keeps their
        // direction right for rotations and even scaling.
        o("  vec3 nrm = vec3(dot(iRow0.xyz, aNrm), dot(iRow1.xyz, aNrm), dot(iRow2.xyz, aNrm));\n");
    } else {
        o("  vec3 eye = vec3(dot(posMtx[0], p), dot(posMtx[1], p), dot(posMtx[2], p));\n");
        o("  vec3 nrm = vec3(dot(nrmMtx[0].xyz, aNrm), dot(nrmMtx[1].xyz, aNrm), "
          "dot(nrmMtx[2].xyz, aNrm));\n");
    }
    o("  vec4 e = vec4(eye, 1.0);\n");
    // Clip z runs from -w at the near plane to 0 at the far one; 2z + w below stretches this to
    // GL's -w..w.
    o("  vec4 clip = vec4(dot(proj[0], e), dot(proj[1], e), dot(proj[2], e), dot(proj[3], e));\n");
    // Rows of the EFB run top first: y is mirrored; the pipe's depth (z/w + 1) becomes GL's.
    o("  gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z + clip.w, clip.w);\n");
    o("  gl_PointSize = misc.x;\n");
    // The four EmitChannel calls each fill one part, rgb or alpha, of these two colours.
    o("  vec4 ch0 = vec4(1.0), ch1 = vec4(1.0);\n");
    for (int c = 0; c < 4; c++)
        EmitChannel(o, k.chan[c], c);
    o("  vColor0 = ch0;\n  vColor1 = ch1;\n");
    for (int i = 0; i < k.numTexGens; i++) {
        const GXShaderKey::TexGen& t = k.texGen[i];
        const char* src;
        // Declared outside the switch because src may point into it until the text is written.
        char buf[64];
        switch (t.src) {
        // Position and normal are taken as the vertex holds them, before the position matrix; the
        // coordinate's own matrix does the transforming.
        case GX_TG_POS:
            src = "p";
            break;
        case GX_TG_NRM:
            src = "vec4(aNrm, 1.0)";
            break;
        case GX_TG_COLOR0:
            src = "vec4(aClr0.rg, 1.0, 1.0)";
            break;
        case GX_TG_COLOR1:
            src = "vec4(aClr1.rg, 1.0, 1.0)";
            break;
        default:
            if (t.src >= GX_TG_TEX0 && t.src <= GX_TG_TEX7) {
                snprintf(buf, sizeof(buf), "vec4(aTex%d, 1.0, 1.0)", t.src - GX_TG_TEX0);
                src = buf;
            } else {
                src = "vec4(0.0, 0.0, 1.0, 1.0)";
            }
            break;
        }
        o("  { vec4 s = %s;\n", src);
        // The matrix is chosen in this order: the vertex's own index, then the instance's rows,
        // then the uniform one. mIdx[0] belongs to the position, hence i + 1.
        if (k.mtxIdx & (2 << i)) {
            o("    int tm = clamp(int(mIdx[%d]), 0, 61);\n", i + 1);
            if (t.type == GX_TG_MTX2x4)
                o("    vec3 t = vec3(dot(mtxMem[tm], s), dot(mtxMem[tm + 1], s), 1.0);\n");
            else
                o("    vec3 t = vec3(dot(mtxMem[tm], s), dot(mtxMem[tm + 1], s), "
                  "dot(mtxMem[tm + 2], s));\n");
        } else if (k.instanced && k.instTex[i]) {
            // The copy's matrix, or its rotation alone.
            const char* w = k.instTex[i] == 2 ? ".xyz, 0.0)" : ")";
            // The two strings wrap the row's name: mode 2 gives dot(vec4(iRow0.xyz, 0.0), s),
            // which drops the translation, and other modes give dot((iRow0), s).
            const char* v = k.instTex[i] == 2 ? "vec4(" : "(";
            if (t.type == GX_TG_MTX2x4)
                o("    vec3 t = vec3(dot(%siRow0%s, s), dot(%siRow1%s, s), 1.0);\n", v, w, v, w);
            else
                o("    vec3 t = vec3(dot(%siRow0%s, s), dot(%siRow1%s, s), dot(%siRow2%s, s));\n",
                  v, w, v, w, v, w);
        } else if (t.type == GX_TG_MTX2x4)
            o("    vec3 t = vec3(dot(texMtx[%d], s), dot(texMtx[%d], s), 1.0);\n", i * 3,
              i * 3 + 1);
        else
            o("    vec3 t = vec3(dot(texMtx[%d], s), dot(texMtx[%d], s), dot(texMtx[%d], s));\n",
              i * 3, i * 3 + 1, i * 3 + 2);
        // Normalising a zero vector is undefined, so it is passed on as it is.
        if (t.normalize) o("    t = length(t) > 0.0 ? normalize(t) : t;\n");
        o("    vec4 t4 = vec4(t, 1.0);\n");
        // Applied to every coordinate; GX_FillUniforms supplies the identity when no post matrix
        // is chosen.
        o("    vTex%d = vec3(dot(postMtx[%d], t4), dot(postMtx[%d], t4), dot(postMtx[%d], t4)); "
          "}\n",
          i, i * 3, i * 3 + 1, i * 3 + 2);
    }
    o("}\n");
}

// The key's selector bytes index these tables directly, so their order has to follow the numbering
// of the argument constants. All values are in 0..255 units.
const char* kColorArg[16] = {"prev.rgb",    "prev.aaa",    "r0.rgb",  "r0.aaa",
                             "r1.rgb",      "r1.aaa",      "r2.rgb",  "r2.aaa",
                             "tex.rgb",     "tex.aaa",     "ras.rgb", "ras.aaa",
                             "vec3(255.0)", "vec3(128.0)", "kc",      "vec3(0.0)"};
const char* kAlphaArg[8] = {"prev.a", "r0.a", "r1.a", "r2.a", "tex.a", "ras.a", "ka", "0.0"};
const char* kReg[4] = {"prev", "r0", "r1", "r2"};
const char* kScale[4] = {"1.0", "2.0", "4.0", "0.5"};
const char* kBias[3] = {"0.0", "128.0", "-128.0"};
const char kChan[4] = {'r', 'g', 'b', 'a'};

// sKonst names the constant colours: the uniforms, or in an instanced draw a copy of them
// whose colour 0 is the instance's.
std::string KonstColor(u8 sel, const char* sKonst) {
    static const char* frac[8] = {"255.0", "223.0", "191.0", "159.0",
                                  "128.0", "96.0",  "64.0",  "32.0"};
    char buf[64];
    if (sel <= 7)
        snprintf(buf, sizeof(buf), "vec3(%s)", frac[sel]);
    else if (sel >= 0x0C && sel <= 0x0F)
        snprintf(buf, sizeof(buf), "%s[%d].rgb", sKonst, sel - 0x0C);
    else
        snprintf(buf, sizeof(buf), "vec3(%s[%d].%c)", sKonst, sel & 3, kChan[(sel - 0x10) >> 2]);
    return buf;
}

// Has no whole-colour case; GX_MakeShaderKey sends those selectors to the fallback before they
// could get here.
std::string KonstAlpha(u8 sel, const char* sKonst) {
    static const char* frac[8] = {"255.0", "223.0", "191.0", "159.0",
                                  "128.0", "96.0",  "64.0",  "32.0"};
    char buf[64];
    if (sel <= 7)
        snprintf(buf, sizeof(buf), "%s", frac[sel]);
    else
        snprintf(buf, sizeof(buf), "%s[%d].%c", sKonst, sel & 3, kChan[((sel - 0x10) >> 2) & 3]);
    return buf;
}

// Spells a swap table as a GLSL swizzle: the entries 0, 0, 0, 3 become "rrra".
std::string Swizzle(const GXShaderKey& k, u8 table) {
    std::string s;
    for (int c = 0; c < 4; c++)
        s += kChan[k.swap[table & 3][c] & 3];
    return s;
}

// The result is itself a printf format: the caller fills in the reference, and the two constant
// answers simply ignore it.
const char* CompareExpr(u8 comp) {
    switch (comp) {
    case GX_NEVER:
        return "false";
    case GX_LESS:
        return "a < %s";
    case GX_EQUAL:
        return "a == %s";
    case GX_LEQUAL:
        return "a <= %s";
    case GX_GREATER:
        return "a > %s";
    case GX_NEQUAL:
        return "a != %s";
    case GX_GEQUAL:
        return "a >= %s";
    default:
        return "true";
    }
}

// The comparison operations: d + (a OP b ? c : 0), per component or on packed channels.
void EmitCompare(Out& o, const GXShaderKey::Stage& st, bool alpha) {
    // Bit 0 of the operation picks equality over greater-than, and bits 1 and 2 the width: 13 is
    // binary 1101, so BGR24 for equality. Inputs are rounded first because filtering and blending
    // leave fractions.
    const char* eq = (st.cop & 1) ? "==" : ">";
    // Alpha has one component, so the width bits make no difference to it.
    if (alpha) {
        const char* aeq = (st.aop & 1) ? "==" : ">";
        o("    float res = d + ((round(a) %s round(b)) ? c : 0.0);\n", aeq);
        return;
    }
    switch ((st.cop >> 1) & 3) {
    case 0: // R8
        o("    vec3 res = d + ((round(a.r) %s round(b.r)) ? c : vec3(0.0));\n", eq);
        break;
    case 1: // GR16
        o("    vec3 res = d + ((round(a.g) * 256.0 + round(a.r) %s round(b.g) * 256.0 + "
          "round(b.r)) ? c : vec3(0.0));\n",
          eq);
        break;
    case 2: // BGR24
        o("    vec3 res = d + ((round(a.b) * 65536.0 + round(a.g) * 256.0 + round(a.r) %s "
          "round(b.b) * 65536.0 + round(b.g) * 256.0 + round(b.r)) ? c : vec3(0.0));\n",
          eq);
        break;
    default: // RGB8, per component
        // equal and greaterThan answer per component, and mix then takes c where the answer is
        // true and 0 elsewhere.
        if (st.cop & 1)
            o("    vec3 res = d + mix(vec3(0.0), c, equal(round(a), round(b)));\n");
        else
            o("    vec3 res = d + mix(vec3(0.0), c, greaterThan(round(a), round(b)));\n");
        break;
    }
}

// The indirect part of a stage: the same arithmetic as GX_IndirectOffset, GX_IndirectWrap
// and GX_IndirectBumpAlpha on the indirect stage's components (0..255 each).
void EmitIndirect(Out& o, const GXShaderKey& k, const GXShaderKey::Stage& st) {
    // Remainders and floors stand in for the bit masks: in five-bit form 200 gives mod 32 = 8 for
    // the offset and floor(200 / 32) * 32 = 192 for the bump alpha.
    static const char* kMask[4] = {"256.0", "32.0", "16.0", "8.0"};
    static const char* kAlphaStep[4] = {"8.0", "32.0", "16.0", "8.0"};
    int fmt = st.indFormat & 3;
    // A stage number past those in use has no ind variable in the shader, so zeros are used.
    if (st.indStage < k.numIndStages)
        o("    vec3 raw = ind%d;\n", st.indStage);
    else
        o("    vec3 raw = vec3(0.0);\n");
    o("    vec3 iv = mod(raw, %s);\n", kMask[fmt]);
    const char* bias = fmt == GX_ITF_8 ? "-128.0" : "1.0";
    for (int c = 0; c < 3; c++)
        if (st.indBias & (1 << c)) o("    iv.%c += %s;\n", "xyz"[c], bias);
    if (st.indAlpha >= GX_ITBA_S && st.indAlpha <= GX_ITBA_U)
        o("    bump = floor(raw.%c / %s) * %s;\n", "xyz"[st.indAlpha - GX_ITBA_S], kAlphaStep[fmt],
          kAlphaStep[fmt]);
    o("    vec2 off = vec2(0.0);\n");
    // Each matrix takes two rows of the uniform array: GX_ITM_1 uses rows 2 and 3.
    if (st.indMtx >= GX_ITM_0 && st.indMtx <= GX_ITM_2)
        o("    off = vec2(dot(indMtx[%d].xyz, iv), dot(indMtx[%d].xyz, iv));\n",
          (st.indMtx - 1) * 2, (st.indMtx - 1) * 2 + 1);
    const u8 wraps[2] = {st.indWrapS, st.indWrapT};
    // Wrapping comes before the offset is added, so the offset may still carry the coordinate out
    // of the wrapped range. GLSL's mod rounds down, as GX_IndirectWrap does for negative values.
    for (int c = 0; c < 2; c++) {
        u8 w = wraps[c];
        if (w == GX_ITW_0)
            o("    tc.%c = 0.0;\n", "xy"[c]);
        else if (w >= GX_ITW_256 && w <= GX_ITW_16)
            o("    tc.%c = mod(tc.%c, %d.0);\n", "xy"[c], "xy"[c], 512 >> w);
    }
    o("    tc += off%s;\n", st.indAddPrev ? " + prevTc" : "");
    // The arithmetic above is in texels; sampling needs the coordinate relative to the texture's
    // size again.
    o("    uv = tc / size;\n");
}

// Writes the fragment shader: indirect lookups, the TEV stages in order, the alpha test and the
// fog. The stages pass their results on through prev, r0, r1 and r2, floats in 0..255 units.
void GenerateFragment(const GXShaderKey& k, Out& o) {
    o("#version 330 core\n%s", kUniforms);
    o("in vec4 vColor0;\nin vec4 vColor1;\n");
    for (int i = 0; i < k.numTexGens; i++)
        o("in vec3 vTex%d;\n", i);
    o("uniform sampler2D uTex[8];\nout vec4 fragColor;\n");
    if (k.instanced) o("flat in vec4 vK0;\n");
    // Divides by the third component for projected textures; a zero there is replaced by 1.
    o("vec2 Proj(vec3 t) { return t.xy / (t.z != 0.0 ? t.z : 1.0); }\n");
    o("void main() {\n");
    // Must return before the stages, whose settings may be out of range in such a key. The flat
    // magenta makes the unsupported draw easy to spot.
    if (k.fallback) {
        o("  fragColor = vec4(1.0, 0.0, 1.0, 1.0);\n}\n");
        return;
    }
    const char* konst = k.instanced ? "kInst" : "kColor";
    // Constant colour 0 comes from the instance and the rest from the uniforms; the stages then
    // use this array by name.
    if (k.instanced) o("  vec4 kInst[4] = vec4[4](vK0, kColor[1], kColor[2], kColor[3]);\n");
    o("  vec4 prev = tevReg[0], r0 = tevReg[1], r1 = tevReg[2], r2 = tevReg[3];\n");
    o("  vec4 c0 = clamp(vColor0, 0.0, 1.0) * 255.0, c1 = clamp(vColor1, 0.0, 1.0) * 255.0;\n");
    for (int i = 0; i < k.numIndStages; i++) {
        const GXShaderKey::Ind& in = k.ind[i];
        // The components s, t and u come from alpha, blue and green. Rounding restores whole
        // bytes, which the bit-like arithmetic of EmitIndirect relies on.
        if (in.texCoord < k.numTexGens)
            o("  vec3 ind%d = round(texture(uTex[%d], Proj(vTex%d) * indScale[%d].xy).abg * "
              "255.0);\n",
              i, in.texMap, in.texCoord, i);
        else
            o("  vec3 ind%d = vec3(0.0);\n", i);
    }
    o("  vec2 prevTc = vec2(0.0);\n"); // the previous stage's coordinate in texels
    for (int i = 0; i < k.numTevStages; i++) {
        const GXShaderKey::Stage& st = k.stage[i];
        o("  { // stage %d\n", i);
        // A coordinate that is not generated has no input variable to read, so the stage uses 0,
        // 0.
        bool hasCoord = st.texCoord != GX_TEXCOORD_NULL && st.texCoord < k.numTexGens;
        if (hasCoord)
            o("    vec2 uv = Proj(vTex%d);\n", st.texCoord);
        else
            o("    vec2 uv = vec2(0.0);\n");
        if (st.texMap < GX_MAX_TEXMAP)
            o("    vec2 size = texSize[%d].xy;\n", st.texMap);
        else
            o("    vec2 size = vec2(1.0);\n");
        // uv0 keeps the coordinate from before any indirect offset, for choosing the mipmap level
        // below.
        o("    vec2 uv0 = uv;\n    vec2 tc = uv * size;\n    float bump = 0.0;\n");
        // The same test as UsesIndirect and to be kept in step with it: the key holds zeros in
        // these fields when that one fails.
        if (st.indMtx != GX_ITM_OFF || st.indBias != GX_ITB_NONE || st.indAddPrev ||
            st.indWrapS != GX_ITW_OFF || st.indWrapT != GX_ITW_OFF || st.indAlpha != GX_ITBA_OFF)
            EmitIndirect(o, k, st);
        // Stored for plain stages too, so that the next stage can add it; chained stages thus
        // accumulate their offsets.
        o("    prevTc = tc;\n");
        // Takes the level of detail from the coordinate without its offset, so jumps in the
        // indirect texture do not select smaller mipmaps.
        if (st.texMap < GX_MAX_TEXMAP && st.indUtcLod)
            o("    vec4 tex = (textureGrad(uTex[%d], uv, dFdx(uv0), dFdy(uv0)) * 255.0).%s;\n",
              st.texMap, Swizzle(k, st.texSwap).c_str());
        else if (st.texMap < GX_MAX_TEXMAP)
            o("    vec4 tex = (texture(uTex[%d], uv) * 255.0).%s;\n", st.texMap,
              Swizzle(k, st.texSwap).c_str());
        else
            o("    vec4 tex = vec4(255.0);\n");
        switch (st.channel) {
        case GX_COLOR0:
        case GX_ALPHA0:
        case GX_COLOR0A0:
            o("    vec4 ras = c0.%s;\n", Swizzle(k, st.rasSwap).c_str());
            break;
        case GX_COLOR1:
        case GX_ALPHA1:
        case GX_COLOR1A1:
            o("    vec4 ras = c1.%s;\n", Swizzle(k, st.rasSwap).c_str());
            break;
        case GX_ALPHA_BUMP:
            o("    vec4 ras = vec4(bump);\n");
            break;
        case GX_ALPHA_BUMPN: // five bits stretched over eight
            // The top value 248 becomes 248 + 7 = 255.
            o("    vec4 ras = vec4(bump + floor(bump / 32.0));\n");
            break;
        default:
            o("    vec4 ras = vec4(0.0);\n");
            break;
        }
        o("    vec3 kc = %s;\n    float ka = %s;\n", KonstColor(st.kcsel, konst).c_str(),
          KonstAlpha(st.kasel, konst).c_str());
        // Colour: the a, b, c inputs are unsigned eight-bit values, d is signed.
        o("    {\n      vec3 a = clamp(%s, 0.0, 255.0), b = clamp(%s, 0.0, 255.0), c = clamp(%s, "
          "0.0, 255.0);\n",
          kColorArg[st.cin[0] & 15], kColorArg[st.cin[1] & 15], kColorArg[st.cin[2] & 15]);
        o("      vec3 d = %s;\n", kColorArg[st.cin[3] & 15]);
        if (st.cop <= 1) {
            // Blends from a to b by c, after which d, bias and scale are applied: a = 0, b = 255,
            // c = 128 and d = 0 give 128, and scale 2 makes 256, which the clamp cuts to 255.
            o("      vec3 m = (a * (255.0 - c) + b * c) / 255.0;\n");
            o("      vec3 res = (d %s m + %s) * %s;\n", st.cop ? "-" : "+", kBias[st.cbias % 3],
              kScale[st.cscale & 3]);
        } else {
            EmitCompare(o, st, false);
        }
        // Without the clamp the register keeps a signed range, so a later stage can still use
        // negative or overbright values through d.
        o("      %s.rgb = %s;\n    }\n", kReg[st.cout & 3],
          st.cclamp ? "clamp(res, 0.0, 255.0)" : "clamp(res, -1024.0, 1023.0)");
        // Alpha comes after colour because a colour input may be a register's alpha, which must
        // still hold the value from before this stage. The colour result touches rgb alone, so it
        // does not disturb the alpha inputs.
        o("    {\n      float a = clamp(%s, 0.0, 255.0), b = clamp(%s, 0.0, 255.0), c = clamp(%s, "
          "0.0, 255.0);\n",
          kAlphaArg[st.ain[0] & 7], kAlphaArg[st.ain[1] & 7], kAlphaArg[st.ain[2] & 7]);
        o("      float d = %s;\n", kAlphaArg[st.ain[3] & 7]);
        if (st.aop <= 1) {
            o("      float m = (a * (255.0 - c) + b * c) / 255.0;\n");
            o("      float res = (d %s m + %s) * %s;\n", st.aop ? "-" : "+", kBias[st.abias % 3],
              kScale[st.ascale & 3]);
        } else {
            EmitCompare(o, st, true);
        }
        o("      %s.a = %s;\n    }\n  }\n", kReg[st.aout & 3],
          st.aclamp ? "clamp(res, 0.0, 255.0)" : "clamp(res, -1024.0, 1023.0)");
    }
    // The final colour is prev, whichever register the last stage wrote. Rounding to whole values
    // makes the equality tests against the references exact.
    o("  vec4 outc = clamp(round(prev), 0.0, 255.0);\n");
    // Leaves the test out when it must pass, since a shader with discard can keep the GPU from
    // testing depth early. Two tests that pass under exclusive-or still reject the pixel, so just
    // AND and OR qualify.
    if (!k.noDiscard && !(k.alphaComp0 == GX_ALWAYS && k.alphaComp1 == GX_ALWAYS &&
                          (k.alphaOp == GX_AOP_AND || k.alphaOp == GX_AOP_OR))) {
        o("  float a = outc.a;\n");
        std::string t0 = CompareExpr(k.alphaComp0), t1 = CompareExpr(k.alphaComp1);
        char e0[64], e1[64];
        snprintf(e0, sizeof(e0), t0.c_str(), "alphaRef.x");
        snprintf(e1, sizeof(e1), t1.c_str(), "alphaRef.y");
        o("  bool p0 = %s, p1 = %s;\n", e0, e1);
        // Indexed by the alpha operation: and, or, exclusive or, and its opposite.
        static const char* op[4] = {"p0 && p1", "p0 || p1", "p0 != p1", "p0 == p1"};
        o("  if (!(%s)) discard;\n", op[k.alphaOp & 3]);
    }
    o("  fragColor = outc / 255.0;\n");
    // The low three bits give the fog curve and bit 3 marks the orthographic form, so both forms
    // share the cases below.
    if ((k.fogType & 7) >= (GX_FOG_LIN & 7)) {
        // The same expressions as GX_FogFactor, on the pixel's frame-buffer depth.
        o("  float z = gl_FragCoord.z;\n");
        // Orthographic depth is linear in distance; perspective depth needs the division, and a
        // divisor of 0 or less counts as full fog.
        if (k.fogType & 8)
            o("  float fx = fogP.x * z - fogP.z;\n");
        else
            o("  float fx = fogP.y - z > 0.0 ? fogP.x / (fogP.y - z) - fogP.z : 1.0;\n");
        o("  fx = clamp(fx, 0.0, 1.0);\n");
        // The exponential curves fall by 2^-8 over the range: at fx = 0.25 the plain one gives 1 -
        // 2^-2 = 0.75, and at fx = 0.75 the reversed one gives 2^-2 = 0.25.
        switch (k.fogType & 7) {
        case GX_FOG_EXP & 7:
            o("  float f = 1.0 - exp2(-8.0 * fx);\n");
            break;
        case GX_FOG_EXP2 & 7:
            o("  float f = 1.0 - exp2(-8.0 * fx * fx);\n");
            break;
        case GX_FOG_REVEXP & 7:
            o("  float f = exp2(-8.0 * (1.0 - fx));\n");
            break;
        case GX_FOG_REVEXP2 & 7:
            o("  float f = exp2(-8.0 * (1.0 - fx) * (1.0 - fx));\n");
            break;
        default:
            o("  float f = fx;\n");
            break;
        }
        // Fog blends the colour alone; the alpha stays as the stages left it for blending.
        o("  fragColor.rgb = mix(fragColor.rgb, fogColor.rgb, f);\n");
    }
    o("}\n");
}

} // namespace

// Both texts come from the same key so that the vertex outputs and fragment inputs agree. Neither
// pointer may be null.
void GX_GenerateShader(const GXShaderKey& key, std::string* vertex, std::string* fragment) {
    Out v, f;
    GenerateVertex(key, v);
    GenerateFragment(key, f);
    *vertex = v.s;
    *fragment = f.s;
}
