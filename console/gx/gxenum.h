// Enumerations of the graphics library. Values follow the console's public register and
// command encodings where data depends on them (primitive command bytes, matrix memory
// indices, TEV inputs); the others are our own.
#pragma once
#include "console/types.h"

// Supplies the constants that the drawing calls take as arguments, from vertex layout and
// transforms through lighting, texturing and the texture environment to pixel state and copies.
// Several groups reuse one number for different meanings, so a stored value can be read only
// together with the attribute or call it belongs to. Entries without a value count up from the one
// before, so an insertion shifts those after it. Matrix ids, light masks and palette slots reach
// the calls as plain u32, so the compiler does not check that they come from the right group.
typedef u8 GXBool;
#define GX_TRUE 1
#define GX_FALSE 0
#define GX_ENABLE 1
#define GX_DISABLE 0

// Primitive command bytes (the low three bits select the vertex format).
enum GXPrimitive {
    // The values are multiples of 8 so that a format fits below them: GX_TRIANGLES with GX_VTXFMT2
    // is 0x90 | 2 = 0x92.
    GX_QUADS = 0x80,
    GX_TRIANGLES = 0x90,
    GX_TRIANGLESTRIP = 0x98,
    GX_TRIANGLEFAN = 0xA0,
    GX_LINES = 0xA8,
    GX_LINESTRIP = 0xB0,
    GX_POINTS = 0xB8,
};

enum GXVtxFmt {
    GX_VTXFMT0,
    GX_VTXFMT1,
    GX_VTXFMT2,
    GX_VTXFMT3,
    GX_VTXFMT4,
    GX_VTXFMT5,
    GX_VTXFMT6,
    GX_VTXFMT7,
    // A count (8), not a format: OR-ed into a primitive byte it would spill out of the three
    // format bits.
    GX_MAX_VTXFMT
};

// Vertex attributes in the order a vertex carries them.
enum GXAttr {
    GX_VA_PNMTXIDX,
    GX_VA_TEX0MTXIDX,
    GX_VA_TEX1MTXIDX,
    GX_VA_TEX2MTXIDX,
    GX_VA_TEX3MTXIDX,
    GX_VA_TEX4MTXIDX,
    GX_VA_TEX5MTXIDX,
    GX_VA_TEX6MTXIDX,
    GX_VA_TEX7MTXIDX,
    GX_VA_POS,
    GX_VA_NRM,
    GX_VA_CLR0,
    GX_VA_CLR1,
    GX_VA_TEX0,
    GX_VA_TEX1,
    GX_VA_TEX2,
    GX_VA_TEX3,
    GX_VA_TEX4,
    GX_VA_TEX5,
    GX_VA_TEX6,
    GX_VA_TEX7,
    GX_VA_MAX_ATTR,
    GX_VA_NULL = 0xFF
};

enum GXAttrType { GX_NONE, GX_DIRECT, GX_INDEX8, GX_INDEX16 };

// A number means something only with its attribute: 1 is XYZ for a position, NBT for a normal,
// RGBA for a colour and ST for a texture coordinate.
enum GXCompCnt {
    GX_POS_XY = 0,
    GX_POS_XYZ = 1,
    GX_NRM_XYZ = 0,
    GX_NRM_NBT = 1,
    GX_NRM_NBT3 = 2,
    GX_CLR_RGB = 0,
    GX_CLR_RGBA = 1,
    GX_TEX_S = 0,
    GX_TEX_ST = 1,
};

// Two overlapping scales: number types for coordinates and normals, then packed layouts for
// colours. 3 is GX_S16 on a position but GX_RGBA4 on a colour, so one switch cannot hold both sets
// of cases.
enum GXCompType {
    GX_U8 = 0,
    GX_S8 = 1,
    GX_U16 = 2,
    GX_S16 = 3,
    GX_F32 = 4,
    GX_RGB565 = 0,
    GX_RGB8 = 1,
    GX_RGBX8 = 2,
    GX_RGBA4 = 3,
    GX_RGBA6 = 4,
    GX_RGBA8 = 5,
};

// Matrix memory: position/texture matrices share one memory of rows; index = 3 x slot.
enum GXPosNrmMtx {
    GX_PNMTX0 = 0,
    GX_PNMTX1 = 3,
    GX_PNMTX2 = 6,
    GX_PNMTX3 = 9,
    GX_PNMTX4 = 12,
    GX_PNMTX5 = 15,
    GX_PNMTX6 = 18,
    GX_PNMTX7 = 21,
    GX_PNMTX8 = 24,
    GX_PNMTX9 = 27,
};
// Continues the rows of GXPosNrmMtx, whose ten matrices of three rows fill 0 to 29. GX_TEXMTX2 is
// 30 + 3 * 2 = 36.
enum GXTexMtx {
    GX_TEXMTX0 = 30,
    GX_TEXMTX1 = 33,
    GX_TEXMTX2 = 36,
    GX_TEXMTX3 = 39,
    GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45,
    GX_TEXMTX6 = 48,
    GX_TEXMTX7 = 51,
    GX_TEXMTX8 = 54,
    GX_TEXMTX9 = 57,
    GX_IDENTITY = 60,
};
// For the postMtx argument of GXSetTexCoordGen2. A slot is (id - 64) / 3, so 76 is slot 4;
// GX_PTIDENTITY is off that grid (61 / 3 leaves 1) and needs its own test.
enum GXPTTexMtx {
    GX_PTTEXMTX0 = 64,
    GX_PTTEXMTX1 = 67,
    GX_PTTEXMTX2 = 70,
    GX_PTTEXMTX3 = 73,
    GX_PTTEXMTX4 = 76,
    GX_PTTEXMTX5 = 79,
    GX_PTTEXMTX6 = 82,
    GX_PTTEXMTX7 = 85,
    GX_PTIDENTITY = 125,
};
// Tells how many rows of four floats the matrix has, which the unsized m[][4] of GXLoadTexMtxImm
// cannot: three or two.
enum GXTexMtxType { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };

enum GXProjectionType { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 };

enum GXTexCoordID {
    GX_TEXCOORD0,
    GX_TEXCOORD1,
    GX_TEXCOORD2,
    GX_TEXCOORD3,
    GX_TEXCOORD4,
    GX_TEXCOORD5,
    GX_TEXCOORD6,
    GX_TEXCOORD7,
    GX_MAX_TEXCOORD,
    GX_TEXCOORD_NULL = 0xFF
};
enum GXTexGenType { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1, GX_TG_BUMP0 = 2, GX_TG_SRTG = 10 };
// The values have a gap between GX_TG_TEX7 (11) and GX_TG_COLOR0 (19), so only the texture
// coordinates can be reached by adding an index to GX_TG_TEX0.
enum GXTexGenSrc {
    GX_TG_POS = 0,
    GX_TG_NRM = 1,
    GX_TG_BINRM = 2,
    GX_TG_TANGENT = 3,
    GX_TG_TEX0 = 4,
    GX_TG_TEX1,
    GX_TG_TEX2,
    GX_TG_TEX3,
    GX_TG_TEX4,
    GX_TG_TEX5,
    GX_TG_TEX6,
    GX_TG_TEX7,
    GX_TG_COLOR0 = 19,
    GX_TG_COLOR1 = 20,
};

enum GXTexMapID {
    GX_TEXMAP0,
    GX_TEXMAP1,
    GX_TEXMAP2,
    GX_TEXMAP3,
    GX_TEXMAP4,
    GX_TEXMAP5,
    GX_TEXMAP6,
    GX_TEXMAP7,
    GX_MAX_TEXMAP,
    GX_TEXMAP_NULL = 0xFF
};

// Alpha channel n is colour channel n plus 2; 4 and 5 name a colour and its alpha together, so
// GX_COLOR1A1 covers 1 and 3.
enum GXChannelID {
    GX_COLOR0 = 0,
    GX_COLOR1 = 1,
    GX_ALPHA0 = 2,
    GX_ALPHA1 = 3,
    GX_COLOR0A0 = 4,
    GX_COLOR1A1 = 5,
    GX_COLOR_ZERO = 6,
    GX_ALPHA_BUMP = 7,  // the stage's bump alpha
    GX_ALPHA_BUMPN = 8, // the same, stretched to the full eight bits
    GX_COLOR_NULL = 0xFF
};
enum GXColorSrc { GX_SRC_REG = 0, GX_SRC_VTX = 1 };
// One bit per light, so that lights combine in the lightMask of GXSetChanCtrl: lights 0 and 2 give
// 0x05. The light's number is the bit's position, not the value: GX_LIGHT3 is 0x08.
enum GXLightID {
    GX_LIGHT0 = 0x01,
    GX_LIGHT1 = 0x02,
    GX_LIGHT2 = 0x04,
    GX_LIGHT3 = 0x08,
    GX_LIGHT4 = 0x10,
    GX_LIGHT5 = 0x20,
    GX_LIGHT6 = 0x40,
    GX_LIGHT7 = 0x80,
    GX_LIGHT_NULL = 0
};
enum GXDiffuseFn { GX_DF_NONE = 0, GX_DF_SIGN = 1, GX_DF_CLAMP = 2 };
// "None" is 2 here, unlike in GXDiffuseFn, so a zeroed setting means specular attenuation.
enum GXAttnFn { GX_AF_SPEC = 0, GX_AF_SPOT = 1, GX_AF_NONE = 2 };
enum GXDistAttnFn { GX_DA_OFF, GX_DA_GENTLE, GX_DA_MEDIUM, GX_DA_STEEP };
enum GXSpotFn {
    GX_SP_OFF,
    GX_SP_FLAT,
    GX_SP_COS,
    GX_SP_COS2,
    GX_SP_SHARP,
    GX_SP_RING1,
    GX_SP_RING2
};

enum GXTevStageID {
    GX_TEVSTAGE0,
    GX_TEVSTAGE1,
    GX_TEVSTAGE2,
    GX_TEVSTAGE3,
    GX_TEVSTAGE4,
    GX_TEVSTAGE5,
    GX_TEVSTAGE6,
    GX_TEVSTAGE7,
    GX_TEVSTAGE8,
    GX_TEVSTAGE9,
    GX_TEVSTAGE10,
    GX_TEVSTAGE11,
    GX_TEVSTAGE12,
    GX_TEVSTAGE13,
    GX_TEVSTAGE14,
    GX_TEVSTAGE15,
    // The number of stages, 16. GXSetNumTevStages likewise takes a count: using stages 0 to 2
    // means passing 3.
    GX_MAX_TEVSTAGE
};
enum GXTevMode { GX_MODULATE, GX_DECAL, GX_BLEND, GX_REPLACE, GX_PASSCLR };
// A stage blends a towards b by c and adds d. With a and d GX_CC_ZERO, b GX_CC_TEXC and c
// GX_CC_RASC, the result is texture times rasterised colour. The alpha inputs are numbered
// differently: zero is 15 here but 7 in GXTevAlphaArg.
enum GXTevColorArg {
    GX_CC_CPREV,
    GX_CC_APREV,
    GX_CC_C0,
    GX_CC_A0,
    GX_CC_C1,
    GX_CC_A1,
    GX_CC_C2,
    GX_CC_A2,
    GX_CC_TEXC,
    GX_CC_TEXA,
    GX_CC_RASC,
    GX_CC_RASA,
    GX_CC_ONE,
    GX_CC_HALF,
    GX_CC_KONST,
    GX_CC_ZERO
};
enum GXTevAlphaArg {
    GX_CA_APREV,
    GX_CA_A0,
    GX_CA_A1,
    GX_CA_A2,
    GX_CA_TEXA,
    GX_CA_RASA,
    GX_CA_KONST,
    GX_CA_ZERO
};
// From 8 up the stage compares, and the low bit chooses equality over greater-than. 14 and 15
// compare per channel in GXSetTevColorOp but alpha in GXSetTevAlphaOp.
enum GXTevOp {
    GX_TEV_ADD = 0,
    GX_TEV_SUB = 1,
    GX_TEV_COMP_R8_GT = 8,
    GX_TEV_COMP_R8_EQ = 9,
    GX_TEV_COMP_GR16_GT = 10,
    GX_TEV_COMP_GR16_EQ = 11,
    GX_TEV_COMP_BGR24_GT = 12,
    GX_TEV_COMP_BGR24_EQ = 13,
    GX_TEV_COMP_RGB8_GT = 14,
    GX_TEV_COMP_RGB8_EQ = 15,
    GX_TEV_COMP_A8_GT = 14,
    GX_TEV_COMP_A8_EQ = 15,
};
// The bias is applied before the scale: GX_TB_SUBHALF with GX_CS_SCALE_2 takes 0..1 to -1..1, as
// (1 - 0.5) * 2 = 1.
enum GXTevBias { GX_TB_ZERO, GX_TB_ADDHALF, GX_TB_SUBHALF };
enum GXTevScale { GX_CS_SCALE_1, GX_CS_SCALE_2, GX_CS_SCALE_4, GX_CS_DIVIDE_2 };
enum GXTevRegID { GX_TEVPREV, GX_TEVREG0, GX_TEVREG1, GX_TEVREG2 };
enum GXTevKColorID { GX_KCOLOR0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 };
// Values 0 to 7 are the fraction (8 - value) / 8, so 3 is 5/8. From 0x10 on, a single channel is
// 0x10 + 4 * channel + register: blue of K2 is 0x10 + 8 + 2 = 0x1A.
enum GXTevKColorSel {
    GX_TEV_KCSEL_1 = 0x00,
    GX_TEV_KCSEL_7_8 = 0x01,
    GX_TEV_KCSEL_3_4 = 0x02,
    GX_TEV_KCSEL_5_8 = 0x03,
    GX_TEV_KCSEL_1_2 = 0x04,
    GX_TEV_KCSEL_3_8 = 0x05,
    GX_TEV_KCSEL_1_4 = 0x06,
    GX_TEV_KCSEL_1_8 = 0x07,
    GX_TEV_KCSEL_K0 = 0x0C,
    GX_TEV_KCSEL_K1 = 0x0D,
    GX_TEV_KCSEL_K2 = 0x0E,
    GX_TEV_KCSEL_K3 = 0x0F,
    GX_TEV_KCSEL_K0_R = 0x10,
    GX_TEV_KCSEL_K1_R,
    GX_TEV_KCSEL_K2_R,
    GX_TEV_KCSEL_K3_R,
    GX_TEV_KCSEL_K0_G = 0x14,
    GX_TEV_KCSEL_K1_G,
    GX_TEV_KCSEL_K2_G,
    GX_TEV_KCSEL_K3_G,
    GX_TEV_KCSEL_K0_B = 0x18,
    GX_TEV_KCSEL_K1_B,
    GX_TEV_KCSEL_K2_B,
    GX_TEV_KCSEL_K3_B,
    GX_TEV_KCSEL_K0_A = 0x1C,
    GX_TEV_KCSEL_K1_A,
    GX_TEV_KCSEL_K2_A,
    GX_TEV_KCSEL_K3_A,
};
// Numbered as GXTevKColorSel, but without 0x0C to 0x0F: those select a whole colour, and alpha
// takes one channel.
enum GXTevKAlphaSel {
    GX_TEV_KASEL_1 = 0x00,
    GX_TEV_KASEL_7_8 = 0x01,
    GX_TEV_KASEL_3_4 = 0x02,
    GX_TEV_KASEL_5_8 = 0x03,
    GX_TEV_KASEL_1_2 = 0x04,
    GX_TEV_KASEL_3_8 = 0x05,
    GX_TEV_KASEL_1_4 = 0x06,
    GX_TEV_KASEL_1_8 = 0x07,
    GX_TEV_KASEL_K0_R = 0x10,
    GX_TEV_KASEL_K1_R,
    GX_TEV_KASEL_K2_R,
    GX_TEV_KASEL_K3_R,
    GX_TEV_KASEL_K0_G = 0x14,
    GX_TEV_KASEL_K1_G,
    GX_TEV_KASEL_K2_G,
    GX_TEV_KASEL_K3_G,
    GX_TEV_KASEL_K0_B = 0x18,
    GX_TEV_KASEL_K1_B,
    GX_TEV_KASEL_K2_B,
    GX_TEV_KASEL_K3_B,
    GX_TEV_KASEL_K0_A = 0x1C,
    GX_TEV_KASEL_K1_A,
    GX_TEV_KASEL_K2_A,
    GX_TEV_KASEL_K3_A,
};
enum GXTevSwapSel { GX_TEV_SWAP0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3 };
enum GXTevColorChan { GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA };

enum GXIndTexStageID { GX_INDTEXSTAGE0, GX_INDTEXSTAGE1, GX_INDTEXSTAGE2, GX_INDTEXSTAGE3 };
enum GXIndTexFormat { GX_ITF_8, GX_ITF_5, GX_ITF_4, GX_ITF_3 };
// A bit mask with S = 1, T = 2 and U = 4, so GX_ITB_SU is 5.
enum GXIndTexBiasSel {
    GX_ITB_NONE,
    GX_ITB_S,
    GX_ITB_T,
    GX_ITB_ST,
    GX_ITB_U,
    GX_ITB_SU,
    GX_ITB_TU,
    GX_ITB_STU
};
// Matrix n has the value n + 1, because 0 switches the matrix off.
enum GXIndTexMtxID { GX_ITM_OFF = 0, GX_ITM_0 = 1, GX_ITM_1 = 2, GX_ITM_2 = 3 };
// GX_ITW_0 (6) drops the regular coordinate altogether, whereas GX_ITW_OFF (0) leaves it
// unwrapped.
enum GXIndTexWrap { GX_ITW_OFF, GX_ITW_256, GX_ITW_128, GX_ITW_64, GX_ITW_32, GX_ITW_16, GX_ITW_0 };
enum GXIndTexAlphaSel { GX_ITBA_OFF, GX_ITBA_S, GX_ITBA_T, GX_ITBA_U };
// The value is the power of two that divides the coordinate: GX_ITS_16 is 4, and 1 << 4 = 16.
enum GXIndTexScale {
    GX_ITS_1,
    GX_ITS_2,
    GX_ITS_4,
    GX_ITS_8,
    GX_ITS_16,
    GX_ITS_32,
    GX_ITS_64,
    GX_ITS_128,
    GX_ITS_256
};

// Built from bits: less = 1, equal = 2, greater = 4. GX_LEQUAL is 1 | 2 = 3 and GX_NEQUAL 1 | 4 =
// 5; reordering would break this.
enum GXCompare {
    GX_NEVER,
    GX_LESS,
    GX_EQUAL,
    GX_LEQUAL,
    GX_GREATER,
    GX_NEQUAL,
    GX_GEQUAL,
    GX_ALWAYS
};
enum GXAlphaOp { GX_AOP_AND, GX_AOP_OR, GX_AOP_XOR, GX_AOP_XNOR };

enum GXBlendMode { GX_BM_NONE, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_SUBTRACT };
enum GXBlendFactor {
    GX_BL_ZERO,
    GX_BL_ONE,
    GX_BL_SRCCLR,
    GX_BL_INVSRCCLR,
    GX_BL_SRCALPHA,
    GX_BL_INVSRCALPHA,
    GX_BL_DSTALPHA,
    GX_BL_INVDSTALPHA,
    // Shares its number with GX_BL_SRCCLR: 2 means the destination colour as a source factor and
    // the source colour as a destination factor.
    GX_BL_DSTCLR = GX_BL_SRCCLR,
    GX_BL_INVDSTCLR = GX_BL_INVSRCCLR
};
// Each value is its own truth table: bit 0 is the result for source 1 and destination 1, bit 1 for
// 1 and 0, bit 2 for 0 and 1, bit 3 for 0 and 0. GX_LO_XOR is 2 + 4 = 6.
enum GXLogicOp {
    GX_LO_CLEAR,
    GX_LO_AND,
    GX_LO_REVAND,
    GX_LO_COPY,
    GX_LO_INVAND,
    GX_LO_NOOP,
    GX_LO_XOR,
    GX_LO_OR,
    GX_LO_NOR,
    GX_LO_EQUIV,
    GX_LO_INV,
    GX_LO_REVOR,
    GX_LO_INVCOPY,
    GX_LO_INVOR,
    GX_LO_NAND,
    GX_LO_SET
};

// Bit 3 marks an orthographic projection: GX_FOG_ORTHO_LIN is 0x08 | 0x02. The GX_FOG_PERSP names
// equal the plain ones.
enum GXFogType {
    GX_FOG_NONE = 0x00,
    GX_FOG_LIN = 0x02,
    GX_FOG_EXP = 0x04,
    GX_FOG_EXP2 = 0x05,
    GX_FOG_REVEXP = 0x06,
    GX_FOG_REVEXP2 = 0x07,
    GX_FOG_PERSP_LIN = 0x02,
    GX_FOG_PERSP_EXP = 0x04,
    GX_FOG_PERSP_EXP2 = 0x05,
    GX_FOG_PERSP_REVEXP = 0x06,
    GX_FOG_PERSP_REVEXP2 = 0x07,
    GX_FOG_ORTHO_LIN = 0x0A,
    GX_FOG_ORTHO_EXP = 0x0C,
    GX_FOG_ORTHO_EXP2 = 0x0D,
    GX_FOG_ORTHO_REVEXP = 0x0E,
    GX_FOG_ORTHO_REVEXP2 = 0x0F,
};

enum GXCullMode { GX_CULL_NONE, GX_CULL_FRONT, GX_CULL_BACK, GX_CULL_ALL };

enum GXTexWrapMode { GX_CLAMP, GX_REPEAT, GX_MIRROR, GX_MAX_TEXWRAPMODE };
// The first part filters within a level, the part after MIP between levels. Magnification has no
// levels to choose from, so only GX_NEAR and GX_LINEAR suit it.
enum GXTexFilter {
    GX_NEAR,
    GX_LINEAR,
    GX_NEAR_MIP_NEAR,
    GX_LIN_MIP_NEAR,
    GX_NEAR_MIP_LIN,
    GX_LIN_MIP_LIN
};
enum GXAnisotropy { GX_ANISO_1, GX_ANISO_2, GX_ANISO_4 };

// Texture formats (texel layouts) and the extra formats of EFB copies.
enum GXTexFmt {
    GX_TF_I4 = 0x0,
    GX_TF_I8 = 0x1,
    GX_TF_IA4 = 0x2,
    GX_TF_IA8 = 0x3,
    GX_TF_RGB565 = 0x4,
    GX_TF_RGB5A3 = 0x5,
    GX_TF_RGBA8 = 0x6,
    GX_TF_C4 = 0x8,
    GX_TF_C8 = 0x9,
    GX_TF_C14X2 = 0xA,
    GX_TF_CMPR = 0xE,
    // The low four bits do not give the texel layout here: GX_CTF_R8 & 0xF is 8, which is
    // GX_TF_C4.
    GX_CTF_R4 = 0x20, // copy-only formats: channels of the EFB into intensity layouts
    GX_CTF_RA4 = 0x22,
    GX_CTF_RA8 = 0x23,
    GX_CTF_A8 = 0x27,
    GX_CTF_R8 = 0x28,
    GX_CTF_G8 = 0x29,
    GX_CTF_B8 = 0x2A,
    GX_TF_A8 = GX_CTF_A8,
    GX_TF_Z24X8 = 0x16,
};

// Colour-index textures name their palette (TLUT) by the TMEM slot it was loaded into.
enum GXCITexFmt { GX_CI_C4 = GX_TF_C4, GX_CI_C8 = GX_TF_C8, GX_CI_C14X2 = GX_TF_C14X2 };
enum GXTlutFmt { GX_TL_IA8, GX_TL_RGB565, GX_TL_RGB5A3, GX_MAX_TLUTFMT };
// The big slots follow the sixteen ordinary ones, so GX_BIGTLUT0 is 16 and a table indexed by slot
// needs GX_MAX_TLUT = 20 entries.
enum GXTlut {
    GX_TLUT0,
    GX_TLUT1,
    GX_TLUT2,
    GX_TLUT3,
    GX_TLUT4,
    GX_TLUT5,
    GX_TLUT6,
    GX_TLUT7,
    GX_TLUT8,
    GX_TLUT9,
    GX_TLUT10,
    GX_TLUT11,
    GX_TLUT12,
    GX_TLUT13,
    GX_TLUT14,
    GX_TLUT15,
    GX_BIGTLUT0,
    GX_BIGTLUT1,
    GX_BIGTLUT2,
    GX_BIGTLUT3,
    GX_MAX_TLUT
};

// GX_PF_RGB8_Z24 stores no alpha; blending with destination alpha needs GX_PF_RGBA6_Z24, at six
// bits a channel.
enum GXPixelFmt {
    GX_PF_RGB8_Z24,
    GX_PF_RGBA6_Z24,
    GX_PF_RGB565_Z16,
    GX_PF_Z24,
    GX_PF_Y8,
    GX_PF_U8,
    GX_PF_V8,
    GX_PF_YUV420
};
enum GXZFmt16 { GX_ZC_LINEAR, GX_ZC_NEAR, GX_ZC_MID, GX_ZC_FAR };
enum GXGamma { GX_GM_1_0, GX_GM_1_7, GX_GM_2_2 };

// Vertical filter taps of the display copy (7 coefficients summing to 64 for "no filter").
#define GX_MAX_Z24 0x00FFFFFF
