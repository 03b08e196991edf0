#include <gtest/gtest.h>

#include <vector>

#include "engine/core/heap.h"

namespace {

// A heap over a buffer of ours, so that addresses relative to base are known.
struct HeapFixture : ::testing::Test {
    std::vector<u8> memory;
    OrnHeap heap{};

    // The buffer goes back to the vector without the heap's poison.
    void TearDown() override {
        if (heap.base) heap.DeInit();
    }

    void Make(int dataSize, int slots) {
        OrnHeap::InitModule();
        memory.assign(size_t(dataSize) + sizeof(OrnHeapSlot) * slots + 64, 0);
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(dataSize + int(sizeof(OrnHeapSlot)) * slots, slots, "Test", aligned);
    }
    intptr_t Rel(void* p) const { return (u8*)p - heap.base; }
};

TEST_F(HeapFixture, BumpBlocksAre32ByteAlignedAndZeroed) {
    Make(0x1000, 8);
    Orn_UnpoisonMemory(heap.base, 0x1000);
    memset(heap.base, 0xAB, 0x1000);
    u8* a = (u8*)heap.Alloc(1, nullptr, 0);
    u8* b = (u8*)heap.Alloc(1, nullptr, 0);
    EXPECT_EQ(Rel(a), 0);
    EXPECT_EQ(Rel(b), 32);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(heap.lastAlloc, b);
}

TEST_F(HeapFixture, ReleaseReturnsToTheMark) {
    Make(0x2000, 8);
    heap.Alloc(100, nullptr, 0);
    u8* mark = heap.Mark();
    EXPECT_EQ(heap.lastAlloc, nullptr);
    for (int i = 0; i < 10; i++)
        heap.Alloc(50, nullptr, 0);
    EXPECT_EQ(heap.Release(mark), mark);
    EXPECT_EQ(heap.top, mark);
    EXPECT_EQ(heap.lastAlloc, nullptr);
    EXPECT_EQ(heap.markCount, 0);
}

TEST_F(HeapFixture, TemporaryBlocksComeDownFromTheEnd) {
    Make(0x1000, 8);
    u8* a = (u8*)heap.TAlloc(0x20, nullptr, 0, true);
    u8* b = (u8*)heap.TAlloc(0x20, nullptr, 0, true);
    EXPECT_EQ(Rel(a), 0xFC0);
    EXPECT_EQ(Rel(b), 0xF80);
    EXPECT_EQ(heap.tempLow, b);
    EXPECT_EQ(heap.tempUsed, 0x40);

    // Freeing the lowest block moves tempLow up to the next lowest, then to the end.
    heap.TFree(b, nullptr, 0);
    EXPECT_EQ(heap.tempLow, a);
    heap.TFree(a, nullptr, 0);
    EXPECT_EQ(heap.tempLow, heap.end);
    EXPECT_EQ(heap.tempUsed, 0);
}

TEST_F(HeapFixture, FreedMiddleSlotIsReusedOnlyByABlockThatFits) {
    Make(0x1000, 8);
    u8* a = (u8*)heap.TAlloc(0x40, nullptr, 0, true);
    u8* b = (u8*)heap.TAlloc(0x40, nullptr, 0, true);
    u8* c = (u8*)heap.TAlloc(0x40, nullptr, 0, true);
    heap.TFree(b, nullptr, 0);
    // A larger block cannot use b's gap: it goes below c.
    u8* big = (u8*)heap.TAlloc(0x80, nullptr, 0, true);
    EXPECT_LT(big, c);
    // A block of b's size takes b's place again.
    u8* again = (u8*)heap.TAlloc(0x40, nullptr, 0, true);
    EXPECT_EQ(again, b);
    (void)a;
}

TEST_F(HeapFixture, TAllocLargerThanTheFreeSpaceChangesNothing) {
    Make(0x1000, 8);
    heap.Alloc(0x800, nullptr, 0);
    u8* low = heap.tempLow;
    EXPECT_EQ(heap.TAlloc(0x900, nullptr, 0, true), nullptr);
    EXPECT_EQ(heap.tempLow, low);
    EXPECT_EQ(heap.tempUsed, 0);
}

TEST_F(HeapFixture, BumpAndTemporaryRegionsNeverOverlap) {
    // An unaligned data size: the end is aligned down, so the first temporary block cannot
    // reach below the bump top, and the bump region stops at the temporary blocks.
    Make(0x1010, 8);
    EXPECT_EQ(uintptr_t(heap.end) % 32, 0u);
    u8* t = (u8*)heap.TAlloc(0x40, nullptr, 0, true);
    int bump, temp, freeBytes;
    heap.GetMemoryStatistics(&bump, &temp, &freeBytes);
    EXPECT_EQ(heap.Alloc(freeBytes + 1, nullptr, 0), nullptr);
    u8* last = (u8*)heap.Alloc(freeBytes, nullptr, 0);
    ASSERT_NE(last, nullptr);
    EXPECT_LE(last + freeBytes, t);
    EXPECT_EQ(heap.TAlloc(1, nullptr, 0, true), nullptr);
}

TEST_F(HeapFixture, OverrideTurnsAllocationsIntoTemporaryBlocksOfTheMainHeap) {
    Make(0x1000, 8); // the first listed heap is the main heap
    OrnHeap::ActivateTempMemOverride();
    u8* p = (u8*)heap.Alloc(16, nullptr, 0);
    OrnHeap::DeactivateTempMemOverride();
    EXPECT_EQ(Rel(p), 0xFE0);
    EXPECT_EQ(heap.top, heap.base);
    heap.Free(p, nullptr, 0);
    EXPECT_EQ(heap.tempUsed, 0);
}

TEST_F(HeapFixture, ReAllocGrowsOnlyTheLastBlock) {
    Make(0x1000, 8);
    u8* a = (u8*)heap.Alloc(16, nullptr, 0);
    EXPECT_EQ(heap.ReAlloc(a, 64, nullptr, 0), a);
    EXPECT_EQ(heap.top, a + 64);
    u8* b = (u8*)heap.Alloc(16, nullptr, 0);
    EXPECT_EQ(heap.ReAlloc(a, 8, nullptr, 0), nullptr);
    EXPECT_EQ(heap.top, b + 16);
}

TEST_F(HeapFixture, StackAndListLimits) {
    Make(0x1000, 8);
    EXPECT_EQ(OrnHeap::Current(), nullptr);
    heap.Push();
    EXPECT_EQ(OrnHeap::Current(), &heap);
    EXPECT_EQ(OrnHeap::Pop(), &heap);
    EXPECT_EQ(OrnHeap::Current(), nullptr);
    EXPECT_EQ(OrnHeap::Pop(), nullptr); // guarded, not an underflow

    for (int i = 0; i < OrnHeap::kMaxMarks + 2; i++)
        heap.Mark();
    EXPECT_EQ(heap.markCount, int(OrnHeap::kMaxMarks));
}

TEST_F(HeapFixture, NestedHeapIsLeftOutOfTheStatistics) {
    Make(0x2000, 8);
    u8* inner = (u8*)heap.Alloc(0x400, nullptr, 0);
    OrnHeap nested;
    nested.Init(0x400, 2, "Nested", inner);
    EXPECT_TRUE(nested.IsWithinAHeap());
    int count, total;
    OrnHeap::GetHeapStatistics(&count, &total, nullptr, nullptr, nullptr);
    EXPECT_EQ(count, 1);
    nested.DeInit();
}

TEST_F(HeapFixture, DeleteOfForeignMemoryDoesNothing) {
    Make(0x1000, 8);
    int onTheStack = 5;
    OrnHeap::FreeFromAnyHeap(&onTheStack, nullptr, 0);
    EXPECT_EQ(onTheStack, 5);
}

TEST_F(HeapFixture, OrnNewUsesTheCurrentHeapAndFailsWithNull) {
    Make(0x100, 2);
    heap.Push();
    struct Big {
        char bytes[0x200];
    };
    struct Small {
        int v = 7;
    };
    Small* s = ORN_NEW Small;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->v, 7);
    EXPECT_TRUE(heap.ExistsInHeap(s));
    EXPECT_EQ(ORN_NEW Big, nullptr);
    OrnHeap::Pop();
}

#ifdef ORN_HEAP_POISON
// Reads of heap memory nobody holds are reported by the sanitizer: one byte past a bump
// block (inside its alignment padding or its redzone), past a temporary block, in a freed
// temporary block, above the bump top and in a block released to its mark.
TEST_F(HeapFixture, ReadsOfMemoryNobodyHoldsAreReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        u8* (*touch)(OrnHeap& heap); // returns the byte to read
    } cases[] = {
        {"past a bump block of 20 bytes", [](OrnHeap& h) { return (u8*)h.Alloc(20, 0, 0) + 20; }},
        {"past a bump block of 64 bytes",
         [](OrnHeap& h) {
             u8* a = (u8*)h.Alloc(64, 0, 0);
             h.Alloc(8, 0, 0); // the next block keeps the redzone free
             return a + 64;
         }},
        {"past a temporary block", [](OrnHeap& h) { return (u8*)h.TAlloc(40, 0, 0, true) + 40; }},
        {"in a freed temporary block",
         [](OrnHeap& h) {
             u8* t = (u8*)h.TAlloc(40, 0, 0, true);
             h.TFree(t, 0, 0);
             return t;
         }},
        {"above the bump top", [](OrnHeap& h) { return h.top + 100; }},
        {"in a released block",
         [](OrnHeap& h) {
             u8* mark = h.Mark();
             u8* a = (u8*)h.Alloc(40, 0, 0);
             h.Release(mark);
             return a;
         }},
    };
    for (const Case& c : cases) {
        Make(0x1000, 8);
        u8* p = c.touch(heap);
        EXPECT_DEATH(
            {
                volatile u8 v = *p;
                (void)v;
            },
            "use-after-poison")
            << c.what;
        // The block itself stays readable.
        heap.DeInit();
    }
    // Blocks handed out again are readable and zeroed.
    Make(0x1000, 8);
    u8* mark = heap.Mark();
    heap.Alloc(40, nullptr, 0);
    heap.Release(mark);
    u8* again = (u8*)heap.Alloc(40, nullptr, 0);
    EXPECT_EQ(again[39], 0);
}

// Memory handed out that nobody wrote reads as the fill pattern: a temporary block, also
// where an earlier one was written and freed, and the bytes a bump block gains when it grows.
TEST_F(HeapFixture, MemoryNobodyWroteReadsAsTheFillPattern) {
    Make(0x1000, 8);
    u8* t = (u8*)heap.TAlloc(40, nullptr, 0, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], 0xCD);
    EXPECT_EQ(t[39], 0xCD);
    memset(t, 0x11, 40);
    heap.TFree(t, nullptr, 0);
    u8* again = (u8*)heap.TAlloc(40, nullptr, 0, true);
    ASSERT_EQ(again, t);
    EXPECT_EQ(again[0], 0xCD);
    EXPECT_EQ(again[39], 0xCD);
    u8* bump = (u8*)heap.Alloc(16, nullptr, 0);
    memset(bump, 0x22, 16);
    ASSERT_EQ(heap.ReAlloc(bump, 48, nullptr, 0), bump);
    EXPECT_EQ(bump[15], 0x22);
    EXPECT_EQ(bump[16], 0xCD);
    EXPECT_EQ(bump[47], 0xCD);
}
#endif

} // namespace
