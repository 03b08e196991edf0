// Instanced display-list calls on the recording back end: the copies reach a back end that
// cannot draw them together as the draws the calls one by one would make, count as one draw,
// and leave the state the last copy's loads leave.
#include <cstring>

#include "console/mtx/mtx.h"
#include "gxfixture.h"

namespace {

// The vertex descriptor is set before recording starts, so it lives in the current state and not
// in the list. After a state reset it must be set up again before the list can be replayed.
u32 RecordQuadList(u8* list, u32 capacity) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXBeginDisplayList(list, capacity);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(0, 0, 0);
    GXPosition3f32(1, 0, 0);
    GXPosition3f32(1, 1, 0);
    GXPosition3f32(0, 1, 0);
    GXEnd();
    return GXEndDisplayList();
}

// Builds a copy whose matrix and colour all follow from the arguments, so mixed-up copies show.
// Copy(2, 20) turns 2 radians about y, moves by (2, 4, -2) and has red 20 and green 10.
GXInstance Copy(float x, u8 shade) {
    GXInstance c;
    MTXRotRad(c.mtx, 'y', x);
    c.mtx[0][3] = x;
    c.mtx[1][3] = 2 * x;
    c.mtx[2][3] = -x;
    c.kColor0 = GXColor{shade, u8(shade / 2), 7, 255};
    return c;
}

TEST_F(GXRecordTest, InstancedCopiesReachTheRecorderAsOneDrawEach) {
    alignas(32) static u8 list[128];
    u32 size = RecordQuadList(list, sizeof(list));
    ASSERT_GT(size, 0u);
    const GXInstance copies[3] = {Copy(1, 10), Copy(2, 20), Copy(3, 30)};
    u64 before = GX_DrawCount();
    // The first slot receives each copy's full matrix, the second its rotation without the
    // translation.
    GXCallDisplayListInstanced(list, size, copies, 3, GX_PNMTX0, GX_PNMTX2);
    // Draws() flushes the pending batch, so it has to come before the draw count is compared.
    auto& draws = Draws();
    EXPECT_EQ(GX_DrawCount() - before, 1u);
    ASSERT_EQ(draws.size(), 3u);
    for (int i = 0; i < 3; i++) {
        const GXState& s = draws[i].state;
        // The four corners of the quad arrive as two triangles.
        EXPECT_EQ(draws[i].vertices.size(), 6u);
        EXPECT_EQ(memcmp(s.mtxMem[GX_PNMTX0], copies[i].mtx, sizeof(Mtx)), 0);
        for (int r = 0; r < 3; r++) {
            // Matrix memory is addressed by row, so a slot's three rows are at slot + 0 to slot +
            // 2, and column 3 holds the translation.
            EXPECT_EQ(s.mtxMem[GX_PNMTX2 + r][3], 0.0f);
            for (int c = 0; c < 3; c++) {
                EXPECT_EQ(s.mtxMem[GX_PNMTX2 + r][c], copies[i].mtx[r][c]);
                // Both normal slots hold the same 3x3 rotation, as only the translation differs
                // between the two position matrices.
                EXPECT_EQ(s.nrmMem[GX_PNMTX0 + r][c], copies[i].mtx[r][c]);
                EXPECT_EQ(s.nrmMem[GX_PNMTX2 + r][c], copies[i].mtx[r][c]);
            }
        }
        EXPECT_EQ(s.kColors[0].r, copies[i].kColor0.r);
        EXPECT_EQ(s.kColors[0].g, copies[i].kColor0.g);
    }
    // Afterwards the state is the last copy's.
    EXPECT_EQ(memcmp(gGX.mtxMem[GX_PNMTX0], copies[2].mtx, sizeof(Mtx)), 0);
    EXPECT_EQ(gGX.kColors[0].r, 30);
    EXPECT_EQ(gGX.mtxMem[GX_PNMTX2][3], 0.0f);
}

// The state a one-by-one loop leaves, made by the same loads the copies stand for.
TEST_F(GXRecordTest, InstancedCallLeavesTheStateOfTheCallsOneByOne) {
    alignas(32) static u8 list[128];
    u32 size = RecordQuadList(list, sizeof(list));
    const GXInstance copies[2] = {Copy(0.5f, 100), Copy(-4, 200)};
    GXCallDisplayListInstanced(list, size, copies, 2, GX_PNMTX3, GX_PNMTX6);
    // Taken by value, because the reset below wipes gGX before the comparison.
    GXState together = gGX;
    // Draws() returns a reference to the recorder's own list, which is cleared next, so the draws
    // must be copied out.
    std::vector<GXRecordedDraw> drawnTogether = Draws();
    GX_RecordedDraws().clear();
    GX_ResetState(gGX);
    // Run again for the vertex descriptor that the reset removed; the list is written with the
    // same contents.
    RecordQuadList(list, sizeof(list));
    for (const GXInstance& c : copies) {
        // These loads spell out what one instance stands for: full matrix, its normals, the
        // rotation alone, its normals, then the colour, and only then the draw.
        GXLoadPosMtxImm(c.mtx, GX_PNMTX3);
        GXLoadNrmMtxImm(c.mtx, GX_PNMTX3);
        Mtx rot;
        memcpy(rot, c.mtx, sizeof(Mtx));
        rot[0][3] = rot[1][3] = rot[2][3] = 0.0f;
        GXLoadPosMtxImm(rot, GX_PNMTX6);
        GXLoadNrmMtxImm(rot, GX_PNMTX6);
        GXSetTevKColor(GX_KCOLOR0, c.kColor0);
        GXCallDisplayList(list, size);
    }
    std::vector<GXRecordedDraw>& oneByOne = Draws();
    // The comparison is bitwise over the whole of each memory, so a stray write to an unrelated
    // slot fails too.
    EXPECT_EQ(memcmp(&together.mtxMem, &gGX.mtxMem, sizeof(gGX.mtxMem)), 0);
    EXPECT_EQ(memcmp(&together.nrmMem, &gGX.nrmMem, sizeof(gGX.nrmMem)), 0);
    EXPECT_EQ(memcmp(&together.kColors, &gGX.kColors, sizeof(gGX.kColors)), 0);
    // Must stop the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(oneByOne.size(), drawnTogether.size());
    for (size_t i = 0; i < oneByOne.size(); i++) {
        EXPECT_EQ(
            memcmp(&oneByOne[i].state.mtxMem, &drawnTogether[i].state.mtxMem, sizeof(gGX.mtxMem)),
            0);
        EXPECT_EQ(
            memcmp(&oneByOne[i].state.nrmMem, &drawnTogether[i].state.nrmMem, sizeof(gGX.nrmMem)),
            0);
    }
}

// No copies, no list: nothing is drawn and the state stays.
TEST_F(GXRecordTest, InstancedCallWithoutCopiesDrawsNothing) {
    alignas(32) static u8 list[128];
    u32 size = RecordQuadList(list, sizeof(list));
    const GXInstance copy = Copy(1, 1);
    // A valid list with a count of zero, then a null list with one valid copy: either alone is
    // enough to make the call do nothing.
    GXCallDisplayListInstanced(list, size, &copy, 0, GX_PNMTX0, GX_PNMTX2);
    GXCallDisplayListInstanced(nullptr, size, &copy, 1, GX_PNMTX0, GX_PNMTX2);
    EXPECT_TRUE(Draws().empty());
    // The copy would have put its x translation of 1 here, so 0 shows that its matrix was never
    // loaded.
    EXPECT_EQ(gGX.mtxMem[GX_PNMTX0][3], 0.0f);
}

} // namespace
