// Texture environment: stages, registers, konstant colours, swap tables, alpha compare and
// the indirect stages.
#include <cstring>

#include "console/gx/gxinternal.h"

// The stage a setter changes (through GX_Set), or null for a stage out of range.
static GXTevStageState* Stage(GXTevStageID id) {
    // The cast to unsigned makes a negative id a huge number, so this one comparison rejects ids
    // below zero as well as those past the last stage.
    if (unsigned(id) >= GX_MAX_TEVSTAGE) {
        GX_ReportUnsupported("TEV stage", id);
        return nullptr;
    }
    return &gGX.tev[id];
}

void GXSetNumTevStages(u8 n) {
    if (n < 1 || n > GX_MAX_TEVSTAGE) {
        GX_ReportUnsupported("number of TEV stages", n);
        // The count is brought to the nearest end of its range instead of being dropped: 0 becomes
        // 1 and anything larger than the table becomes GX_MAX_TEVSTAGE.
        n = n < 1 ? 1 : GX_MAX_TEVSTAGE;
    }
    GX_Set(gGX.numTevStages, n);
}

void GXSetTevColorIn(GXTevStageID id, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c,
                     GXTevColorArg d) {
    // Inputs are kept in the order a, b, c, d at indices 0 to 3. With the add operation a stage
    // yields d + a * (1 - c) + b * c, so c is the blend weight between a and b. An id out of range
    // changes nothing.
    if (GXTevStageState* t = Stage(id)) {
        GX_Set(t->colorIn[0], u8(a));
        GX_Set(t->colorIn[1], u8(b));
        GX_Set(t->colorIn[2], u8(c));
        GX_Set(t->colorIn[3], u8(d));
    }
}

void GXSetTevAlphaIn(GXTevStageID id, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c,
                     GXTevAlphaArg d) {
    if (GXTevStageState* t = Stage(id)) {
        GX_Set(t->alphaIn[0], u8(a));
        GX_Set(t->alphaIn[1], u8(b));
        GX_Set(t->alphaIn[2], u8(c));
        GX_Set(t->alphaIn[3], u8(d));
    }
}

void GXSetTevColorOp(GXTevStageID id, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
    if (GXTevStageState* t = Stage(id)) {
        GX_Set(t->colorOp, u8(op));
        GX_Set(t->colorBias, u8(bias));
        GX_Set(t->colorScale, u8(scale));
        // Any nonzero clamp is stored as 1, so that equal settings compare equal however the
        // caller spells true.
        GX_Set(t->colorClamp, u8(clamp != 0));
        GX_Set(t->colorOut, u8(out));
    }
}

void GXSetTevAlphaOp(GXTevStageID id, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
    if (GXTevStageState* t = Stage(id)) {
        GX_Set(t->alphaOp, u8(op));
        GX_Set(t->alphaBias, u8(bias));
        GX_Set(t->alphaScale, u8(scale));
        GX_Set(t->alphaClamp, u8(clamp != 0));
        GX_Set(t->alphaOut, u8(out));
    }
}

// The library's shorthand modes, in terms of the stage inputs.
void GXSetTevOp(GXTevStageID id, GXTevMode mode) {
    // Stage 0 has no earlier stage to build on and takes the rasterised colour; later stages take
    // the previous stage's result, which is how a row of shorthand modes chains.
    GXTevColorArg carg = id == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
    GXTevAlphaArg aarg = id == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
    switch (mode) {
    case GX_MODULATE:
        // With a and d zero the sum reduces to b * c, texture times incoming colour.
        GXSetTevColorIn(id, GX_CC_ZERO, GX_CC_TEXC, carg, GX_CC_ZERO);
        GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_TEXA, aarg, GX_CA_ZERO);
        break;
    case GX_DECAL:
        // Texture alpha is the weight: 0 leaves the incoming colour, full alpha gives the texture
        // colour. Incoming alpha passes through d unchanged.
        GXSetTevColorIn(id, carg, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
        GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, aarg);
        break;
    case GX_BLEND:
        // Each texture colour component pulls the incoming colour towards one; a black texel
        // leaves it as it was, a white one gives white.
        GXSetTevColorIn(id, carg, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
        GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_TEXA, aarg, GX_CA_ZERO);
        break;
    case GX_REPLACE:
        GXSetTevColorIn(id, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
        GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
        break;
    case GX_PASSCLR:
        GXSetTevColorIn(id, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, carg);
        GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, aarg);
        break;
    default:
        GX_ReportUnsupported("TEV mode", mode);
        // Returning here skips the operation setters below, so an unknown mode leaves the stage as
        // it was.
        return;
    }
    // The modes differ only in their inputs. All share a plain clamped add written to GX_TEVPREV,
    // the register from which the next stage's shorthand mode reads.
    GXSetTevColorOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

void GXSetTevOrder(GXTevStageID id, GXTexCoordID coord, GXTexMapID map, GXChannelID color) {
    if (GXTevStageState* t = Stage(id)) {
        GX_Set(t->texCoord, u8(coord));
        GX_Set(t->texMap, u8(map));
        GX_Set(t->channel, u8(color));
    }
}

void GXSetTevColor(GXTevRegID reg, GXColor c) {
    if (unsigned(reg) > GX_TEVREG2) return;
    // The 8-bit colour goes into the same signed register that GXSetTevColorS10 writes, so the
    // later of the two calls wins. The range check comes first, so a bad register never reaches
    // GX_Modify.
    GX_Modify().tevRegs[reg] = GXColorS10{c.r, c.g, c.b, c.a};
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 c) {
    if (unsigned(reg) > GX_TEVREG2) return;
    GX_Modify().tevRegs[reg] = c;
}

void GXSetTevKColor(GXTevKColorID id, GXColor c) {
    if (unsigned(id) > GX_KCOLOR3) return;
    GX_Set(gGX.kColors[id], c);
}

void GXSetTevKColorSel(GXTevStageID id, GXTevKColorSel sel) {
    if (GXTevStageState* t = Stage(id)) {
        GX_Set(t->kcsel, u8(sel));
    }
}

void GXSetTevKAlphaSel(GXTevStageID id, GXTevKAlphaSel sel) {
    if (GXTevStageState* t = Stage(id)) {
        GX_Set(t->kasel, u8(sel));
    }
}

void GXSetTevSwapMode(GXTevStageID id, GXTevSwapSel ras, GXTevSwapSel tex) {
    if (GXTevStageState* t = Stage(id)) {
        // The mask keeps the selector within the four swap tables by wrapping: 5 selects table 1.
        GX_Set(t->rasSwap, u8(ras & 3));
        GX_Set(t->texSwap, u8(tex & 3));
    }
}

void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan r, GXTevColorChan g, GXTevColorChan b,
                           GXTevColorChan a) {
    // Position in the row is the output component and the value stored there is the source
    // channel, so a row of 0, 0, 0, 3 spreads red over the colour and keeps alpha.
    u8* t = GX_Modify().swapTable[table & 3];
    t[0] = u8(r & 3);
    t[1] = u8(g & 3);
    t[2] = u8(b & 3);
    t[3] = u8(a & 3);
}

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
    // A pixel is kept when the two comparisons of its alpha, joined by op, hold. The comparisons
    // and the operator belong to the shader key, while the references are uniforms, so animating a
    // reference needs no new shader.
    GX_Set(gGX.alphaComp0, u8(comp0 & 7));
    GX_Set(gGX.alphaRef0, ref0);
    GX_Set(gGX.alphaOp, u8(op & 3));
    GX_Set(gGX.alphaComp1, u8(comp1 & 7));
    GX_Set(gGX.alphaRef1, ref1);
}

void GXSetZTexture(u32 op, GXTexFmt, u32) {
    if (op != 0) GX_ReportUnsupported("z texture", op);
}

void GXSetNumIndStages(u8 n) {
    // Zero is valid here, unlike for the TEV stages, and means no indirect lookups; only the upper
    // end is clamped.
    if (n > 4) {
        GX_ReportUnsupported("number of indirect stages", n);
        n = 4;
    }
    GX_Set(gGX.numIndStages, n);
}

void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map) {
    if (unsigned(stage) > 3) return;
    GXIndStageState& i = GX_Modify().ind[stage];
    i.texCoord = u8(coord);
    i.texMap = u8(map);
}

void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale s, GXIndTexScale t) {
    if (unsigned(stage) > 3) return;
    GXIndStageState& i = GX_Modify().ind[stage];
    i.scaleS = u8(s);
    i.scaleT = u8(t);
}

void GXSetIndTexMtx(GXIndTexMtxID id, const f32 offset[2][3], s8 scaleExp) {
    // Only the three matrices that hold data can be loaded; the subtraction below turns their ids
    // into indices 0 to 2. The off value and ids past GX_ITM_2 have no storage and are reported.
    if (id < GX_ITM_0 || id > GX_ITM_2) {
        GX_ReportUnsupported("indirect matrix", id);
        return;
    }
    GXState& s = GX_Modify();
    // The six floats are two rows of three. The exponent is stored beside them unapplied, and the
    // scale is folded in for the uniform block.
    memcpy(s.indMtx[id - GX_ITM_0], offset, sizeof(f32) * 6);
    s.indScaleExp[id - GX_ITM_0] = scaleExp;
}

void GXSetTevIndirect(GXTevStageID id, GXIndTexStageID indStage, GXIndTexFormat format,
                      GXIndTexBiasSel bias, GXIndTexMtxID mtx, GXIndTexWrap wrapS,
                      GXIndTexWrap wrapT, GXBool addPrev, GXBool utcLod,
                      GXIndTexAlphaSel alphaSel) {
    if (GXTevStageState* t = Stage(id)) {
        GX_Set(t->indStage, u8(indStage & 3));
        GX_Set(t->indFormat, u8(format));
        GX_Set(t->indBias, u8(bias));
        GX_Set(t->indMtx, u8(mtx));
        GX_Set(t->indWrapS, u8(wrapS));
        GX_Set(t->indWrapT, u8(wrapT));
        GX_Set(t->indAddPrev, u8(addPrev != 0));
        GX_Set(t->indUtcLod, u8(utcLod != 0));
        GX_Set(t->indAlpha, u8(alphaSel));
    }
}

void GXSetTevDirect(GXTevStageID id) {
    // With the matrix, bias, wrapping and add-previous all off, the stage uses its plain texture
    // coordinate. Going through the full setter overwrites every indirect field, so nothing
    // lingers from an earlier indirect setup.
    GXSetTevIndirect(id, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_NONE, GX_ITM_OFF, GX_ITW_OFF, GX_ITW_OFF,
                     GX_FALSE, GX_FALSE, GX_ITBA_OFF);
}
