// Runs of quads sent at once (GXSubmitQuads, GXSubmitQuadStrips) against the same quads sent
// call by call: the same draws, vertex for vertex, alone, after a batch of another kind, across
// the batch's limit and into a display list (where the calls are made).
#include <cstring>

#include "gxfixture.h"

namespace {

enum { kBatchLimit = 3 * 16384 }; // the library's batch limit, in vertices

enum class QuadRun { kQuads, kStrips };

struct QuadRunCase {
    const char* name;
    QuadRun run;
    int linesBefore;     // vertices of a line batch left pending before the run
    int trianglesBefore; // vertices of a triangle batch left pending before the run
    bool record;         // the run goes into a display list, called afterwards
    int quads;
};

GXColouredVertex QuadVertex(int i) {
    GXColouredVertex v;
    v.pos[0] = float(i) * 1.5f;
    v.pos[1] = float(i % 7) - 3.25f;
    v.pos[2] = float(i % 3) * 0.125f;
    v.clr = 0x10203040u * u32(i + 1) ^ 0xFF00FF00u;
    v.tex[0] = float(i % 4) * 0.25f;
    v.tex[1] = float(i % 5) * 0.2f;
    return v;
}

GXDirectVertex StripVertex(int i) {
    const GXColouredVertex c = QuadVertex(i);
    GXDirectVertex v;
    memcpy(v.pos, c.pos, sizeof(v.pos));
    v.nrm[0] = 0.0f;
    v.nrm[1] = float(i % 2);
    v.nrm[2] = -1.0f;
    for (int k = 0; k < 4; k++)
        v.clr[k] = u8(c.clr >> (24 - 8 * k));
    memcpy(v.tex, c.tex, sizeof(v.tex));
    return v;
}

void SendByCalls(const QuadRunCase& c) {
    if (c.run == QuadRun::kQuads) {
        GXBegin(GX_QUADS, GX_VTXFMT1, u16(4 * c.quads));
        for (int i = 0; i < 4 * c.quads; i++) {
            const GXColouredVertex v = QuadVertex(i);
            GXPosition3f32(v.pos[0], v.pos[1], v.pos[2]);
            GXColor1u32(v.clr);
            GXTexCoord2f32(v.tex[0], v.tex[1]);
        }
        GXEnd();
        return;
    }
    for (int q = 0; q < c.quads; q++) {
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
        for (int k = 0; k < 4; k++) {
            const GXDirectVertex v = StripVertex(4 * q + k);
            GXPosition3f32(v.pos[0], v.pos[1], v.pos[2]);
            GXNormal3f32(v.nrm[0], v.nrm[1], v.nrm[2]);
            GXColor4u8(v.clr[0], v.clr[1], v.clr[2], v.clr[3]);
            GXTexCoord2f32(v.tex[0], v.tex[1]);
        }
        GXEnd();
    }
}

void SendAtOnce(const QuadRunCase& c) {
    if (c.run == QuadRun::kQuads) {
        std::vector<GXColouredVertex> v;
        for (int i = 0; i < 4 * c.quads; i++)
            v.push_back(QuadVertex(i));
        GXSubmitQuads(GX_VTXFMT1, v.data(), c.quads);
        return;
    }
    std::vector<GXDirectVertex> v;
    for (int i = 0; i < 4 * c.quads; i++)
        v.push_back(StripVertex(i));
    GXSubmitQuadStrips(GX_VTXFMT1, v.data(), c.quads);
}

class GXQuadRunTest : public GXRecordTest {
  protected:
    // The draws of one case, its run sent at once or call by call.
    std::vector<GXRecordedDraw> Play(const QuadRunCase& c, bool atOnce) {
        GX_ResetState(gGX);
        GX_RecordedDraws().clear();
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        if (c.run == QuadRun::kStrips) GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        if (c.linesBefore > 0) {
            GXBegin(GX_LINES, GX_VTXFMT1, u16(c.linesBefore));
            for (int i = 0; i < c.linesBefore; i++)
                SendVertex(c, i);
        }
        if (c.trianglesBefore > 0) {
            GXBegin(GX_TRIANGLES, GX_VTXFMT1, u16(c.trianglesBefore));
            for (int i = 0; i < c.trianglesBefore; i++)
                SendVertex(c, i);
        }
        alignas(32) static u8 list[64 * 1024];
        if (c.record) GXBeginDisplayList(list, sizeof(list));
        if (atOnce)
            SendAtOnce(c);
        else
            SendByCalls(c);
        if (c.record) {
            const u32 size = GXEndDisplayList();
            EXPECT_GT(size, 0u) << c.name;
            GXCallDisplayList(list, size);
        }
        GX_FlushBatch();
        return GX_RecordedDraws();
    }
    // One vertex of a batch left before the run, with the descriptor's attributes.
    static void SendVertex(const QuadRunCase& c, int i) {
        GXPosition3f32(float(i), 2.0f, 3.0f);
        if (c.run == QuadRun::kStrips) GXNormal3f32(0, 1, 0);
        GXColor1u32(0x80808080u);
        GXTexCoord2f32(0.5f, 0.5f);
    }
};

TEST_F(GXQuadRunTest, RunsSentAtOnceDrawAsTheirCalls) {
    const QuadRunCase cases[] = {
        {"quads", QuadRun::kQuads, 0, 0, false, 24},
        {"quads after a line batch", QuadRun::kQuads, 4, 0, false, 3},
        {"quads across the batch limit", QuadRun::kQuads, 0, kBatchLimit - 12, false, 4},
        {"quads into a display list", QuadRun::kQuads, 0, 0, true, 6},
        {"strips", QuadRun::kStrips, 0, 0, false, 70},
        {"strips after a line batch", QuadRun::kStrips, 2, 0, false, 3},
        {"strips across the batch limit", QuadRun::kStrips, 0, kBatchLimit - 12, false, 4},
        {"strips into a display list", QuadRun::kStrips, 0, 0, true, 6},
    };
    for (const QuadRunCase& c : cases) {
        const std::vector<GXRecordedDraw> called = Play(c, false);
        const std::vector<GXRecordedDraw> sent = Play(c, true);
        ASSERT_FALSE(called.empty()) << c.name;
        ASSERT_EQ(sent.size(), called.size()) << c.name;
        for (size_t d = 0; d < called.size(); d++) {
            EXPECT_EQ(sent[d].kind, called[d].kind) << c.name << ", draw " << d;
            ASSERT_EQ(sent[d].vertices.size(), called[d].vertices.size())
                << c.name << ", draw " << d;
            EXPECT_EQ(memcmp(sent[d].vertices.data(), called[d].vertices.data(),
                             called[d].vertices.size() * sizeof(GXVertex)),
                      0)
                << c.name << ", draw " << d;
        }
    }
}

} // namespace
