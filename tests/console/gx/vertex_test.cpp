#include <cstring>

#include "console/gx/vtxdecode.h"
#include "gxfixture.h"

namespace {

void BE32(std::vector<u8>& o, float f) {
    u32 b;
    memcpy(&b, &f, 4);
    o.insert(o.end(), {u8(b >> 24), u8(b >> 16), u8(b >> 8), u8(b)});
}
void BE16(std::vector<u8>& o, u16 v) {
    o.insert(o.end(), {u8(v >> 8), u8(v)});
}

// The model vertex layout: position f32, normal s8, colour RGBA4, texture s16 with 12 bits,
// then a 16-bit and an 8-bit index: 24 bytes.
TEST_F(GXRecordTest, ModelVertexOfFormat3Decodes) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX1, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX2, GX_INDEX8);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA4, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);
    EXPECT_EQ(GX_VertexSize(gGX, 3), 24);
    std::vector<u8> d;
    BE32(d, 1.5f);
    BE32(d, -2.0f);
    BE32(d, 100.0f);
    d.insert(d.end(), {u8(64), u8(-64), 0});
    BE16(d, 0xF80F); // red 15, green 8, blue 0, alpha 15
    BE16(d, 0x1000);
    BE16(d, u16(-2048));
    BE16(d, 0xBEEF);
    d.push_back(7);
    ASSERT_EQ(d.size(), 24u);
    GXVertex v;
    ASSERT_EQ(GX_DecodeVertices(gGX, 3, d.data(), u32(d.size()), 1, &v), 24);
    EXPECT_FLOAT_EQ(v.pos[0], 1.5f);
    EXPECT_FLOAT_EQ(v.pos[1], -2.0f);
    EXPECT_FLOAT_EQ(v.pos[2], 100.0f);
    EXPECT_FLOAT_EQ(v.nrm[0], 1.0f);
    EXPECT_FLOAT_EQ(v.nrm[1], -1.0f);
    EXPECT_FLOAT_EQ(v.clr[0][0], 1.0f);
    EXPECT_NEAR(v.clr[0][1], 136 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(v.clr[0][2], 0.0f);
    EXPECT_FLOAT_EQ(v.tex[0][0], 1.0f);
    EXPECT_FLOAT_EQ(v.tex[0][1], -0.5f);
    // The index attributes have no array: nothing of theirs reaches the vertex.
    EXPECT_FLOAT_EQ(v.tex[1][0], 0.0f);
    // One byte short: refused, not read past the end.
    EXPECT_EQ(GX_DecodeVertices(gGX, 3, d.data(), 23, 1, &v), -1);
}

TEST_F(GXRecordTest, ColourFormatsDecode) {
    struct Case {
        int type;
        std::vector<u8> bytes;
        float rgba[4];
    };
    const Case cases[] = {
        {GX_RGBA8, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {GX_RGB565, {0xF8, 0x1F}, {255, 0, 255, 255}},
        {GX_RGBA4, {0x12, 0x3F}, {17, 34, 51, 255}},
        {GX_RGB8, {1, 2, 3}, {1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        f32 out[4];
        GX_DecodeColor(c.bytes.data(), c.type, out);
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(out[i] * 255.0f, c.rgba[i], 1e-3) << c.type;
    }
}

TEST_F(GXRecordTest, EncodedVerticesDecodeToThemselves) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);
    GXVertex v;
    GX_DefaultVertex(&v);
    v.pos[0] = 3;
    v.pos[1] = -4;
    v.pos[2] = 0.25f;
    v.nrm[0] = 0.5f;
    v.nrm[1] = -0.25f;
    v.nrm[2] = 0;
    v.clr[0][0] = 1;
    v.clr[0][1] = 0;
    v.clr[0][2] = 128 / 255.0f;
    v.clr[0][3] = 64 / 255.0f;
    v.tex[0][0] = 2.5f;
    v.tex[0][1] = -1.0f;
    std::vector<u8> bytes;
    GX_EncodeVertex(gGX, 4, v, nullptr, bytes);
    ASSERT_EQ(int(bytes.size()), GX_VertexSize(gGX, 4));
    GXVertex back;
    ASSERT_GT(GX_DecodeVertices(gGX, 4, bytes.data(), u32(bytes.size()), 1, &back), 0);
    EXPECT_EQ(memcmp(&v, &back, sizeof(v)), 0);
}

TEST_F(GXRecordTest, ImmediateCallsCarryTheirOwnTypes) {
    // Format 3 says signed 8-bit normals; a caller sending float normals is still read right.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA4, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT3, 4);
    for (int i = 0; i < 4; i++) {
        GXPosition3f32(float(i), 0, 0);
        GXNormal3f32(0, 0.75f, 0);
        GXColor1u16(0xF00F);
        GXTexCoord2s16(s16(i * 4096), 2048);
    }
    GXEnd();
    auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].kind, GX_DRAW_TRIANGLES);
    ASSERT_EQ(d[0].vertices.size(), 6u); // two triangles
    const GXVertex& v = d[0].vertices[2];
    EXPECT_FLOAT_EQ(v.nrm[1], 0.75f);
    EXPECT_FLOAT_EQ(v.clr[0][0], 1.0f);
    EXPECT_FLOAT_EQ(v.clr[0][1], 0.0f);
    EXPECT_FLOAT_EQ(v.tex[0][1], 0.5f);
    // The second triangle of a strip keeps the winding of the first: (v2, v1, v3).
    EXPECT_FLOAT_EQ(d[0].vertices[3].pos[0], 2.0f);
    EXPECT_FLOAT_EQ(d[0].vertices[4].pos[0], 1.0f);
    EXPECT_FLOAT_EQ(d[0].vertices[5].pos[0], 3.0f);
}

// Every 16-bit colour sent as a call comes out bit for bit as the same two bytes decoded from
// a display list, in both 16-bit formats.
TEST_F(GXRecordTest, SixteenBitColourCallsMatchTheDecoderForEveryValue) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    for (int type : {GX_RGB565, GX_RGBA4}) {
        GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_CLR0, GX_CLR_RGBA, GXCompType(type), 0);
        for (int high = 0; high < 256; high++) {
            Draws().clear();
            GXBegin(GX_POINTS, GX_VTXFMT5, 256);
            for (int low = 0; low < 256; low++) {
                GXPosition3f32(0, 0, 0);
                GXColor1u16(u16(high << 8 | low));
            }
            auto& d = Draws();
            ASSERT_EQ(d.size(), 1u);
            ASSERT_EQ(d[0].vertices.size(), 256u);
            for (int low = 0; low < 256; low++) {
                const u8 bytes[2] = {u8(high), u8(low)};
                f32 want[4];
                GX_DecodeColor(bytes, type, want);
                ASSERT_EQ(memcmp(d[0].vertices[size_t(low)].clr[0], want, sizeof(want)), 0)
                    << type << " " << (high << 8 | low);
            }
        }
    }
}

// A call that cannot fill its attribute leaves that attribute at its default in this vertex,
// whatever the vertex before it was given there.
TEST_F(GXRecordTest, AnAttributeACallCannotFillKeepsItsDefault) {
    struct Case {
        const char* what;
        GXAttr attr;
        void (*good)();
        void (*bad)();
    } cases[] = {
        {"a number for a colour", GX_VA_CLR0, [] { GXColor4u8(10, 20, 30, 40); },
         [] { GXTexCoord2f32(0.5f, 0.5f); }},
        {"a colour for a texture coordinate", GX_VA_TEX0, [] { GXTexCoord2f32(3, 4); },
         [] { GXColor4u8(1, 2, 3, 4); }},
        {"an index for a direct normal", GX_VA_NRM, [] { GXNormal3f32(1, 0, 0); },
         [] { GXNormal1x8(5); }},
        {"a matrix index for a texture coordinate", GX_VA_TEX0, [] { GXTexCoord2f32(3, 4); },
         [] { GXMatrixIndex1x8(3); }},
    };
    GXVertex defaults;
    GX_DefaultVertex(&defaults);
    for (const Case& c : cases) {
        GX_ResetState(gGX);
        Draws().clear();
        GXClearVtxDesc();
        GXSetVtxDesc(c.attr, GX_DIRECT);
        GXBegin(GX_POINTS, GX_VTXFMT0, 2);
        GXPosition3f32(1, 2, 3);
        c.good();
        GXPosition3f32(4, 5, 6);
        c.bad();
        auto& d = Draws();
        ASSERT_EQ(d.size(), 1u) << c.what;
        ASSERT_EQ(d[0].vertices.size(), 2u) << c.what;
        GXVertex want = defaults;
        want.pos[0] = 4, want.pos[1] = 5, want.pos[2] = 6;
        EXPECT_EQ(memcmp(&d[0].vertices[1], &want, sizeof(want)), 0) << c.what;
        EXPECT_NE(memcmp(&d[0].vertices[0], &defaults, sizeof(defaults)), 0) << c.what;
    }
}

// Setting a part of the state to the value it holds already changes nothing: the draws on
// either side go to the back end together. A real change splits them.
TEST_F(GXRecordTest, StateSetToItsOwnValueKeepsTheBatchWhole) {
    static const f32 kShift[3][4] = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    struct Case {
        const char* what;
        void (*same)();
        void (*changed)();
    } cases[] = {
        {"cull mode", [] { GXSetCullMode(GX_CULL_BACK); }, [] { GXSetCullMode(GX_CULL_NONE); }},
        {"swap mode", [] { GXSetTevSwapMode(GX_TEVSTAGE3, GX_TEV_SWAP0, GX_TEV_SWAP0); },
         [] { GXSetTevSwapMode(GX_TEVSTAGE3, GX_TEV_SWAP0, GX_TEV_SWAP2); }},
        {"direct stage", [] { GXSetTevDirect(GX_TEVSTAGE1); },
         [] {
             GXSetTevIndirect(GX_TEVSTAGE1, GX_INDTEXSTAGE1, GX_ITF_8, GX_ITB_NONE, GX_ITM_0,
                              GX_ITW_OFF, GX_ITW_OFF, GX_FALSE, GX_FALSE, GX_ITBA_OFF);
         }},
        {"channel",
         [] {
             GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE,
                           GX_AF_NONE);
         },
         [] {
             GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
         }},
        {"position matrix", [] { GXLoadPosMtxImm(kShift, GX_PNMTX0); },
         [] {
             static const f32 kOther[3][4] = {{1, 0, 0, 6}, {0, 1, 0, 0}, {0, 0, 1, 0}};
             GXLoadPosMtxImm(kOther, GX_PNMTX0);
         }},
        {"fog",
         [] {
             GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 0});
         },
         [] {
             GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 1});
         }},
    };
    auto triangle = [] {
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (int i = 0; i < 3; i++)
            GXPosition3f32(float(i), 0, 0);
    };
    for (const Case& c : cases) {
        for (bool change : {false, true}) {
            GX_ResetState(gGX);
            GXLoadPosMtxImm(kShift, GX_PNMTX0);
            GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
            GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 0});
            GXSetTevSwapMode(GX_TEVSTAGE3, GX_TEV_SWAP0, GX_TEV_SWAP0);
            GXSetTevDirect(GX_TEVSTAGE1);
            GXSetCullMode(GX_CULL_BACK);
            Draws().clear();
            GXClearVtxDesc();
            triangle();
            (change ? c.changed : c.same)();
            triangle();
            auto& d = Draws();
            ASSERT_EQ(d.size(), change ? 2u : 1u) << c.what << " changed " << change;
            EXPECT_EQ(d.back().vertices.size(), change ? 3u : 6u) << c.what;
        }
    }
}

TEST_F(GXRecordTest, DrawsUnderOneStateAreBatchedAndAStateChangeSplitsThem) {
    GXClearVtxDesc();
    for (int n = 0; n < 3; n++) {
        if (n == 2) GXSetCullMode(GX_CULL_NONE);
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (int i = 0; i < 3; i++)
            GXPosition3f32(float(i), float(n), 0);
        GXEnd();
    }
    auto& d = Draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].vertices.size(), 6u);
    EXPECT_EQ(d[0].state.cullMode, GX_CULL_BACK);
    EXPECT_EQ(d[1].state.cullMode, GX_CULL_NONE);
}

TEST_F(GXRecordTest, ShortPrimitivesAndStrayVerticesDrawNothing) {
    GXClearVtxDesc();
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    GXPosition3f32(0, 0, 0);
    GXEnd();
    GXPosition3f32(1, 1, 1); // outside any primitive
    GXBegin(GXPrimitive(0x88), GX_VTXFMT0, 1);
    GXPosition3f32(0, 0, 0);
    EXPECT_TRUE(Draws().empty());
}

// A water-style list: 0x00 NOP, then a strip in format 4 with a big-endian count, padding.
TEST_F(GXRecordTest, DisplayListsReplayAndStopAtTheirEnd) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    std::vector<u8> list = {0x00, 0x9C, 0x00, 0x03};
    for (int i = 0; i < 3; i++) {
        BE32(list, float(i));
        BE32(list, 0);
        BE32(list, 0);
        list.insert(list.end(), {255, 0, 0, 255});
    }
    while (list.size() % 32)
        list.push_back(0);
    GXCallDisplayList(list.data(), u32(list.size()));
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].vertices.size(), 3u);
    EXPECT_FLOAT_EQ(Draws()[0].vertices[2].pos[0], 2.0f);
    Draws().clear();
    // Cut inside the vertices: nothing is drawn and nothing is read past the given length.
    GXCallDisplayList(list.data(), 30);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(GXRecordTest, RecordedDisplayListsReplayTheSameVertices) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    alignas(32) static u8 buf[256];
    GXBeginDisplayList(buf, sizeof(buf));
    GXBegin(GX_TRIANGLEFAN, GX_VTXFMT1, 4);
    for (int i = 0; i < 4; i++) {
        GXPosition3f32(float(i), 1, 2);
        GXTexCoord2f32(0.5f, float(i));
    }
    GXEnd();
    u32 size = GXEndDisplayList();
    EXPECT_EQ(size % 32, 0u);
    EXPECT_EQ(size, 96u); // 3 + 4 x 20 bytes, padded to 32
    EXPECT_TRUE(Draws().empty());
    GXCallDisplayList(buf, size);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].vertices.size(), 6u);
    EXPECT_FLOAT_EQ(Draws()[0].vertices[5].tex[0][1], 3.0f);
    // Too small a buffer: the recording reports 0.
    GXBeginDisplayList(buf, 32);
    GXBegin(GX_TRIANGLEFAN, GX_VTXFMT1, 4);
    for (int i = 0; i < 4; i++) {
        GXPosition3f32(0, 0, 0);
        GXTexCoord2f32(0, 0);
    }
    EXPECT_EQ(GXEndDisplayList(), 0u);
}

// A list called again is replayed from its decoded vertices; the same address with other
// bytes, or another vertex layout, is decoded afresh.
TEST_F(GXRecordTest, DisplayListsCalledAgainFollowTheirBytesAndLayout) {
    GXClearVtxDesc();
    // Three vertices of three big-endian 16-bit components: vertex 2's x is at byte 15.
    std::vector<u8> list = {0x9A, 0x00, 0x03};
    for (int i = 0; i < 3; i++)
        list.insert(list.end(), {0, u8(2 * i), 0, 4, 0, 0});
    while (list.size() % 32)
        list.push_back(0);
    struct Step {
        u8 x2;    // written into vertex 2's x before the call
        int frac; // fraction bits of the layout
        float drawn;
    } steps[] = {{4, 0, 4.0f}, {4, 0, 4.0f}, {10, 0, 10.0f}, {10, 1, 5.0f}, {10, 0, 10.0f}};
    for (const Step& st : steps) {
        list[16] = st.x2;
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_S16, u8(st.frac));
        Draws().clear();
        GXCallDisplayList(list.data(), u32(list.size()));
        auto& d = Draws();
        ASSERT_EQ(d.size(), 1u);
        ASSERT_EQ(d[0].vertices.size(), 3u);
        EXPECT_FLOAT_EQ(d[0].vertices[2].pos[0], st.drawn) << int(st.x2) << " " << st.frac;
        EXPECT_FLOAT_EQ(d[0].vertices[2].pos[1], st.frac ? 2.0f : 4.0f);
    }
}

// A level's frame calls a few hundred lists, each once: the next frames replay every one of
// them from its kept decoding, drawing what the first call drew (a strip of five, a fan of
// four and a line strip of three, their vertices in the same order).
TEST_F(GXRecordTest, AFramesWorthOfDisplayListsIsDecodedOnce) {
    GXClearVtxDesc();
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    enum { kLists = 600 };
    const u8 kPrimitives[][2] = {{0x9A, 5}, {0xA2, 4}, {0xB2, 3}}; // strip, fan, line strip
    std::vector<std::vector<u8>> lists(kLists);
    for (int n = 0; n < kLists; n++) {
        for (const auto& prim : kPrimitives) {
            lists[n].insert(lists[n].end(), {prim[0], 0x00, prim[1]});
            for (int i = 0; i < prim[1]; i++)
                lists[n].insert(lists[n].end(), {u8(n >> 8), u8(n), 0, u8(i), 0, prim[0]});
        }
        while (lists[n].size() % 32)
            lists[n].push_back(0);
    }
    std::vector<std::vector<float>> first(kLists);
    for (int frame = 0; frame < 3; frame++) {
        const u64 before = GX_DisplayListDecodes();
        for (int n = 0; n < kLists; n++) {
            Draws().clear();
            GXCallDisplayList(lists[n].data(), u32(lists[n].size()));
            std::vector<float> drawn;
            for (const auto& d : Draws())
                for (const GXVertex& v : d.vertices)
                    drawn.insert(drawn.end(), {float(d.kind), v.pos[0], v.pos[1], v.pos[2]});
            if (frame == 0) {
                ASSERT_EQ(Draws().size(), 2u); // the triangles, then the lines
                ASSERT_EQ(drawn.size(), 4u * (9 + 6 + 4));
                EXPECT_FLOAT_EQ(drawn[1], float(n));
                first[n] = drawn;
            } else {
                ASSERT_EQ(drawn, first[n]) << "list " << n << ", frame " << frame;
            }
        }
        if (frame > 0) {
            EXPECT_EQ(GX_DisplayListDecodes() - before, 0u) << frame;
        }
    }
}

// A model's sub-object may hold a display list of no bytes: drawn, and drawn again, it
// draws nothing and is not compared with a kept copy that holds no bytes.
TEST_F(GXRecordTest, EmptyDisplayListsDrawNothingEveryTime) {
    GXClearVtxDesc();
    alignas(32) static u8 buf[32] = {0x90, 0x00, 0x00};
    for (int call = 0; call < 3; call++) {
        Draws().clear();
        GXCallDisplayList(buf, 0);
        EXPECT_TRUE(Draws().empty()) << call;
    }
}

std::vector<u16> gTokens;
void OnToken(u16 t) {
    gTokens.push_back(t);
}

TEST_F(GXRecordTest, DrawSyncTokensArriveInOrder) {
    gTokens.clear();
    GXDrawSyncCallback old = GXSetDrawSyncCallback(OnToken);
    GXSetDrawSync(0x8001);
    GXSetDrawSync(0x8002);
    GXSetDrawSync(7);
    EXPECT_TRUE(gTokens.empty());
    GXFlush();
    EXPECT_EQ(gTokens, (std::vector<u16>{0x8001, 0x8002, 7}));
    EXPECT_EQ(GXReadDrawSync(), 7);
    GXSetDrawSyncCallback(old);
}

} // namespace

// Every primitive's list, vertex by vertex (the x of vertex i is i), and the size that is
// announced before converting matches what is appended, for short and odd counts too.
TEST(GXToList, EachPrimitiveGivesItsListAndAnnouncedSize) {
    struct Case {
        u8 primitive;
        int count;
        GXDrawKind kind;
        std::vector<int> order;
    } cases[] = {
        {GX_TRIANGLES, 7, GX_DRAW_TRIANGLES, {0, 1, 2, 3, 4, 5}},
        {GX_TRIANGLESTRIP, 5, GX_DRAW_TRIANGLES, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {GX_TRIANGLEFAN, 5, GX_DRAW_TRIANGLES, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {GX_QUADS, 9, GX_DRAW_TRIANGLES, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {GX_LINES, 5, GX_DRAW_LINES, {0, 1, 2, 3}},
        {GX_LINESTRIP, 4, GX_DRAW_LINES, {0, 1, 1, 2, 2, 3}},
        {GX_POINTS, 3, GX_DRAW_POINTS, {0, 1, 2}},
        {GX_TRIANGLESTRIP, 2, GX_DRAW_TRIANGLES, {}},
        {GX_LINESTRIP, 1, GX_DRAW_LINES, {}},
        {GX_QUADS, 0, GX_DRAW_TRIANGLES, {}},
    };
    GXVertex in[9];
    for (int i = 0; i < 9; i++) {
        GX_DefaultVertex(&in[i]);
        in[i].pos[0] = float(i);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "primitive " << int(c.primitive) << " of " << c.count);
        GXDrawKind announced = GX_DRAW_POINTS, kind = GX_DRAW_POINTS;
        EXPECT_EQ(GX_ListSize(c.primitive, c.count, &announced), int(c.order.size()));
        std::vector<GXVertex> out(1); // appended after what is there
        ASSERT_TRUE(GX_ToList(c.primitive, in, c.count, &kind, out));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(announced, c.kind);
        ASSERT_EQ(out.size(), c.order.size() + 1);
        for (size_t i = 0; i < c.order.size(); i++)
            EXPECT_EQ(out[i + 1].pos[0], float(c.order[i])) << i;
    }
    GXDrawKind kind;
    std::vector<GXVertex> out;
    EXPECT_EQ(GX_ListSize(0x00, 3, &kind), -1); // no such primitive
    EXPECT_FALSE(GX_ToList(0x00, in, 3, &kind, out));
    EXPECT_TRUE(out.empty());
}
