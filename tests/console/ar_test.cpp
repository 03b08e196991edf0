#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/ar/ar.h"

static int sCallbacks = 0;
static void OnDma() {
    sCallbacks++;
}

// Each test starts the layer afresh and stops it again; auxiliary memory keeps its bytes
// across a restart, as the console's does, so a test clears the bytes it reads first.
static void Clear(u32 aram, u32 length) {
    std::vector<u8> zeros(length, 0);
    ARStartDMA(ARAM_DIR_MRAM_TO_ARAM, uintptr_t(zeros.data()), aram, length);
    AR_Poll();
}

class AR : public ::testing::Test {
  protected:
    void SetUp() override {
        ARQReset();
        ARReset();
    }
    void TearDown() override {
        ARQReset();
        ARReset();
    }
};
using ARQ = AR;

TEST_F(AR, DmaCompletesWhenPolledAndCallsTheCallbackCurrentThen) {
    u32 base = ARInit(nullptr, 0);
    EXPECT_EQ(base, AR_RESERVED_SIZE);
    Clear(base + 0x100, 64);
    std::vector<u8> src(64);
    for (int i = 0; i < 64; i++)
        src[i] = u8(i * 3);
    sCallbacks = 0;
    ARCallback old = ARRegisterDMACallback(OnDma);
    ARStartDMA(ARAM_DIR_MRAM_TO_ARAM, uintptr_t(src.data()), base + 0x100, 64);
    // Nothing moves until the layer is polled.
    EXPECT_EQ(AR_Memory()[base + 0x100 + 5], 0);
    EXPECT_EQ(ARGetDMAStatus(), 0u); // reading the status lets the transfer finish
    EXPECT_EQ(sCallbacks, 1);
    EXPECT_EQ(0, memcmp(AR_Memory() + base + 0x100, src.data(), 64));

    std::vector<u8> back(64, 0xEE);
    ARStartDMA(ARAM_DIR_ARAM_TO_MRAM, uintptr_t(back.data()), base + 0x100, 64);
    AR_Poll();
    EXPECT_EQ(back, src);
    EXPECT_EQ(sCallbacks, 2);
    ARRegisterDMACallback(old);
}

TEST_F(AR, TransferLeavingTheMemoryIsCutAtItsEnd) {
    ARInit(nullptr, 0);
    Clear(AR_SIZE - 32, 32);
    std::vector<u8> src(64, 0x5A);
    std::vector<u8> guard(64, 0);
    ARStartDMA(ARAM_DIR_MRAM_TO_ARAM, uintptr_t(src.data()), AR_SIZE - 32, 64);
    ARStartDMA(ARAM_DIR_MRAM_TO_ARAM, uintptr_t(src.data()), AR_SIZE + 64, 64);
    AR_Poll();
    EXPECT_EQ(AR_Memory()[AR_SIZE - 1], 0x5A);
}

static int sArqDone = 0;
static void OnArq(uintptr_t) {
    sArqDone++;
}

TEST_F(ARQ, RequestsCompleteHighPriorityFirst) {
    ARInit(nullptr, 0);
    ARQInit();
    std::vector<u8> a(32, 1), b(32, 2);
    ARQRequest low, high;
    sArqDone = 0;
    ARQPostRequest(&low, 1, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW, uintptr_t(a.data()), 0x8000,
                   32, OnArq);
    ARQPostRequest(&high, 1, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH, uintptr_t(b.data()), 0x8000,
                   32, OnArq);
    AR_Poll();
    EXPECT_EQ(sArqDone, 2);
    // The low request ran last and its bytes stay.
    EXPECT_EQ(AR_Memory()[0x8000], 1);
    ARQPostRequest(&low, 7, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW, uintptr_t(b.data()), 0x8000,
                   32, OnArq);
    ARQRemoveOwnerRequest(7);
    AR_Poll();
    EXPECT_EQ(sArqDone, 2);
    EXPECT_EQ(AR_Memory()[0x8000], 1);
}
