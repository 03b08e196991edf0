// The save-card layer's states against the emulated card.
#include "engine/card/nyxmemorycard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/cardfixture.h"

namespace {

// The layer keeps its state machine and card count in static members shared by all slots, so the
// tests read them through the class as well as through the card record they hold. SetState,
// SaveData and LoadData start work, and Wait drives it to the end; results are read after that.
class NyxCardTest : public CardWorld {
  protected:
    void SetUp() override {
        CardWorld::SetUp();
        // Comes after the base set-up, so the layer starts on an emulated card that is already in
        // place, and starts with no card available. The first test relies on this when it expects
        // nullptr from GetFirstAvailable before any check.
        NyxMemoryCard::InitModule();
    }

    // Frames as the game runs them while a card screen waits: the engine's step, the
    // layer's update, the retrace wait. Returns the frames it took.
    static int Wait() {
        // The limit turns a state that never finishes into a test failure instead of a hang.
        // ADD_FAILURE does not stop the test, so the caller goes on after the -1. A layer that is
        // idle at the first update returns 0.
        for (int i = 0; i < 1000; i++) {
            OrnMemoryCard_Update();
            // The result is kept until the wait pollers have run, so the last frame is a complete
            // one too.
            int busy = NyxMemoryCard::Update();
            OS_RunWaitPollers();
            if (!busy) return i;
        }
        ADD_FAILURE() << "the card layer never went idle";
        return -1;
    }

    // Inserting a card: the attached check, then the full check.
    static NyxMemoryCard* Examine(int slot) {
        NyxMemoryCard* card = NyxMemoryCard::GetCard(slot);
        card->SetState(NYXMC_IS_ATTACHED);
        Wait();
        // The full check is started only if the attached check ended idle with a card present.
        // Otherwise the caller gets the record just as the attached check left it, so tests that
        // need a card assert on it themselves.
        if (NyxMemoryCard::state == NYXMC_IDLE && card->present) {
            card->SetState(NYXMC_CHECK_CARD);
            Wait();
        }
        return card;
    }

    // Flips one bit behind the 64-byte GCI header, so the directory data stays intact and only the
    // contents are damaged. XOR changes the byte whatever it held, but a second call on the same
    // file would restore it. The file must have been saved before.
    void Corrupt(int file) {
        std::vector<uint8_t> gci = TempFolder::Read(CardFile(file));
        gci[64 + 4000] ^= 0x10;
        TempFolder::Write(CardFile(file), gci);
    }
};

TEST_F(NyxCardTest, ExaminingAFormattedCardFindsItsFiles) {
    // Slots 0 and 2 are filled and 1 is left empty, which shows that files[] is indexed by slot
    // number and not packed: fileCount is 2, yet the second save is found at files[2].
    ASSERT_EQ(SaveNow(0, SaveBlock(1)), kOrnMemCardOk);
    ASSERT_EQ(SaveNow(2, SaveBlock(2)), kOrnMemCardOk);
    NyxMemoryCard* card = NyxMemoryCard::GetCard(0);
    // The saves are already on the card, but the layer knows only what its own states have found,
    // so no card is available yet.
    EXPECT_EQ(NyxMemoryCard::GetFirstAvailable(), nullptr);
    card->SetState(NYXMC_IS_ATTACHED);
    Wait();
    EXPECT_EQ(card->present, 1);
    // The attached check raises changed, and the full check below lowers it again once the
    // contents have been read.
    EXPECT_EQ(card->changed, 1);
    EXPECT_EQ(NyxMemoryCard::numCardsPresent, 1);
    card->SetState(NYXMC_CHECK_CARD);
    Wait();
    EXPECT_EQ(NyxMemoryCard::state, NYXMC_IDLE);
    EXPECT_FALSE(NyxMemoryCard::WasErrorDuringLast());
    EXPECT_EQ(card->present, 1);
    EXPECT_EQ(card->changed, 0);
    EXPECT_EQ(card->formatted, 1);
    EXPECT_EQ(card->prepared, 1);
    EXPECT_EQ(card->cardPresent, 1);
    // The counts fit a card of 251 blocks and 127 directory entries: two saves of one block each
    // leave 249 blocks and 125 files.
    EXPECT_EQ(card->freeBlocks, 249);
    EXPECT_EQ(card->freeFiles, 125);
    EXPECT_EQ(card->fileCount, 2);
    EXPECT_EQ(card->files[0].exists, 1);
    EXPECT_EQ(card->files[1].exists, 0);
    EXPECT_EQ(card->files[2].exists, 1);
    EXPECT_EQ(card->files[2].dataSize, 1712);
    EXPECT_EQ(NyxMemoryCard::GetFirstAvailable(), card);

    // A second attached check on a present card changes nothing.
    unsigned char before[sizeof(NyxMemoryCard)];
    // Comparing the whole record covers every field at once, including changed, which the first
    // attached check had set to 1 and which must stay 0 here.
    memcpy(before, card, sizeof(before));
    card->SetState(NYXMC_IS_ATTACHED);
    Wait();
    EXPECT_EQ(NyxMemoryCard::state, NYXMC_IDLE);
    EXPECT_EQ(memcmp(before, card, sizeof(before)), 0);
    EXPECT_EQ(NyxMemoryCard::numCardsPresent, 1);
}

TEST_F(NyxCardTest, ACardOfAnotherEncodingIsNotFormatted) {
    CARD_SetFault(0, CARD_FAULT_ENCODING);
    NyxMemoryCard* card = Examine(0);
    // An unexpected encoding is not treated as a failure: the check ends idle with the card
    // present, and only formatted and prepared stay 0.
    EXPECT_EQ(NyxMemoryCard::state, NYXMC_IDLE);
    EXPECT_EQ(card->present, 1);
    EXPECT_EQ(card->changed, 0);
    EXPECT_EQ(card->formatted, 0);
    EXPECT_EQ(card->prepared, 0);
    // Formatting makes it usable.
    card->SetState(NYXMC_FORMAT);
    Wait();
    EXPECT_EQ(NyxMemoryCard::state, NYXMC_IDLE);
    EXPECT_EQ(card->formatted, 1);
    // Preparing is a state of its own, requested once the format has gone idle.
    card->SetState(NYXMC_PREPARE);
    Wait();
    EXPECT_EQ(card->prepared, 1);
}

struct CheckCase {
    const char* what;
    CARDFault fault;
    // A pointer to member lets one loop read a different flag of the card record for each fault.
    u8 NyxMemoryCard::*flag;
};

TEST_F(NyxCardTest, ACardCheckRecordsWhatFailed) {
    const CheckCase cases[] = {
        {"wrong device", CARD_FAULT_WRONG_DEVICE, &NyxMemoryCard::wrongDevice},
        {"16 KiB sectors", CARD_FAULT_SECTOR_SIZE, &NyxMemoryCard::badBlockSize},
        {"damaged", CARD_FAULT_BROKEN, &NyxMemoryCard::damaged},
    };
    for (const CheckCase& c : cases) {
        // Each case starts over with the layer and the card library, so the previous case's error
        // and record do not carry over. The fault is set last, just before the checks that have to
        // meet it.
        NyxMemoryCard::InitModule();
        CARDInit();
        CARD_SetFault(0, c.fault);
        NyxMemoryCard* card = Examine(0);
        EXPECT_TRUE(NyxMemoryCard::WasErrorDuringLast()) << c.what;
        EXPECT_EQ(card->*c.flag, 1) << c.what;
        // A failed check still leaves changed at 0: the card counts as examined, and the reason
        // stays in its flag.
        EXPECT_EQ(card->changed, 0) << c.what;
        EXPECT_EQ(card->formatted, 0) << c.what;
        EXPECT_EQ(card->prepared, 0) << c.what;
    }
    // No card at all: the record is forgotten and the layer goes idle.
    NyxMemoryCard::InitModule();
    CARDInit();
    NyxMemoryCard* card = NyxMemoryCard::GetCard(1);
    // The flag and the count are set as a pair, as if this card had been found earlier. The check
    // is expected to clear the one and take the other from 1 to 0.
    card->present = 1;
    NyxMemoryCard::numCardsPresent = 1;
    Host_Settings().cardDirB = "";
    CARDInit();
    card->SetState(NYXMC_CHECK_CARD);
    Wait();
    EXPECT_EQ(NyxMemoryCard::state, NYXMC_IDLE);
    EXPECT_EQ(card->present, 0);
    EXPECT_EQ(card->changed, 1);
    EXPECT_EQ(NyxMemoryCard::numCardsPresent, 0);
}

TEST_F(NyxCardTest, SaveAndLoadThroughTheLayer) {
    NyxMemoryCard* card = Examine(0);
    std::vector<uint8_t> data = SaveBlock(3);
    card->SaveData(1, data.data(), 1712, "G2: 1/1/2026 0:00");
    // The slot is recorded as soon as the save is requested, before any update, and goes back to
    // -1 when the operation ends.
    EXPECT_EQ(card->currentFile, 1);
    Wait();
    EXPECT_EQ(NyxMemoryCard::state, NYXMC_IDLE);
    EXPECT_EQ(card->currentFile, -1);
    EXPECT_EQ(card->files[1].exists, 1);
    EXPECT_GE(card->files[1].time.year, 2000); // the write time, stored by the engine
    std::vector<uint8_t> buffer(1712, 0);
    card->LoadData(1, buffer.data(), 1712);
    Wait();
    EXPECT_EQ(NyxMemoryCard::state, NYXMC_IDLE);
    EXPECT_EQ(buffer, data);
    // Slot 2 was never written. Failing on a file is an error but does not cost the card its
    // present flag, unlike pulling the card.
    card->LoadData(2, buffer.data(), 1712);
    Wait();
    EXPECT_TRUE(NyxMemoryCard::WasErrorDuringLast());
    EXPECT_EQ(card->present, 1);
    // The layer keeps three files; a fourth is refused before anything starts.
    EXPECT_EQ(card->SaveData(3, data.data(), 1712, nullptr), kOrnMemCardFatal);
    EXPECT_TRUE(NyxMemoryCard::WasErrorDuringLast());
    EXPECT_EQ(NyxMemoryCard::Update(), 0);
}

TEST_F(NyxCardTest, PullingTheCardDuringASaveForgetsIt) {
    NyxMemoryCard* card = Examine(0);
    ASSERT_EQ(card->present, 1);
    std::vector<uint8_t> data = SaveBlock(4);
    card->SaveData(0, data.data(), 1712, nullptr);
    // Runs the same frame steps as Wait, but only three times, so the save has started and is
    // still under way when the card goes. A save that finished within these frames would leave the
    // pull nothing to interrupt.
    for (int i = 0; i < 3; i++) {
        OrnMemoryCard_Update();
        NyxMemoryCard::Update();
        OS_RunWaitPollers();
    }
    CARD_Pull(0);
    Wait();
    EXPECT_TRUE(NyxMemoryCard::WasErrorDuringLast());
    EXPECT_EQ(card->present, 0);
    EXPECT_EQ(card->changed, 1);
    EXPECT_EQ(card->currentFile, -1);
    EXPECT_EQ(NyxMemoryCard::numCardsPresent, 0);
}

TEST_F(NyxCardTest, DamagedFilesAreDeletedOneByOne) {
    for (int f = 0; f < 3; f++)
        ASSERT_EQ(SaveNow(f, SaveBlock(uint8_t(f))), kOrnMemCardOk);
    Corrupt(0);
    Corrupt(2);
    NyxMemoryCard* card = Examine(0);
    ASSERT_EQ(card->files[0].corrupt, 1);
    ASSERT_EQ(card->files[1].corrupt, 0);
    ASSERT_EQ(card->files[2].corrupt, 1);
    // A load in between leaves no current file, so the deletion starts at file 0.
    std::vector<uint8_t> buffer(1712);
    card->LoadData(1, buffer.data(), 1712);
    Wait();
    ASSERT_EQ(card->currentFile, -1);
    // Capturing starts after the checks and the load, because the comparison below is exact and
    // must see only what the deletion prints.
    testing::internal::CaptureStdout();
    card->SetState(NYXMC_DELETE_CORRUPTED);
    // SetState itself picks the first file, before any update has run.
    EXPECT_EQ(card->currentFile, 0);
    // One wait covers both deletions: the layer stays busy from slot 0 to slot 2 and passes over
    // the undamaged slot 1.
    Wait();
    // Each deletion is logged, as the other card operations are.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "card: deleted the damaged save of slot 0 on card A\n"
              "card: deleted the damaged save of slot 2 on card A\n");
    EXPECT_EQ(NyxMemoryCard::state, NYXMC_IDLE);
    EXPECT_EQ(card->currentFile, -1);
    EXPECT_FALSE(std::filesystem::exists(CardFile(0)));
    EXPECT_TRUE(std::filesystem::exists(CardFile(1)));
    EXPECT_FALSE(std::filesystem::exists(CardFile(2)));
    for (int f : {0, 2}) {
        EXPECT_EQ(card->files[f].corrupt, 0);
        EXPECT_EQ(card->files[f].exists, 0);
    }
}

TEST_F(NyxCardTest, SavingOverADamagedFileClearsItsMark) {
    ASSERT_EQ(SaveNow(1, SaveBlock(1)), kOrnMemCardOk);
    Corrupt(1);
    NyxMemoryCard* card = Examine(0);
    ASSERT_EQ(card->files[1].corrupt, 1);
    std::vector<uint8_t> data = SaveBlock(9);
    card->SaveData(1, data.data(), 1712, nullptr);
    Wait();
    EXPECT_EQ(NyxMemoryCard::state, NYXMC_IDLE);
    // No check has run since Examine, so it is the save itself that cleared the mark.
    EXPECT_EQ(card->files[1].corrupt, 0);
    // So a later clean-up of damaged files leaves the new save alone.
    card->SetState(NYXMC_DELETE_CORRUPTED);
    Wait();
    EXPECT_TRUE(std::filesystem::exists(CardFile(1)));
}

TEST_F(NyxCardTest, TheNextCardFollowsTheCurrentOne) {
    NyxMemoryCard::GetCard(0)->SetState(NYXMC_IS_ATTACHED);
    Wait();
    // Card 1 has not been checked yet, so being the next card does not depend on being present.
    // After the last slot the answer is nullptr rather than card 0 again.
    EXPECT_EQ(NyxMemoryCard::GetNextCard(), NyxMemoryCard::GetCard(1));
    NyxMemoryCard::GetCard(1)->SetState(NYXMC_IS_ATTACHED);
    Wait();
    EXPECT_EQ(NyxMemoryCard::GetNextCard(), nullptr);
    EXPECT_EQ(NyxMemoryCard::numCardsPresent, 2);
    EXPECT_EQ(NyxMemoryCard::GetCard(2), nullptr);
}

TEST_F(NyxCardTest, AFailedFormatIsAnInputOutputError) {
    NyxMemoryCard* card = Examine(0);
    // The fault is set after Examine, so the checks succeed and the format is the first operation
    // to meet it.
    CARD_SetFault(0, CARD_FAULT_IO_ERROR);
    card->SetState(NYXMC_FORMAT);
    Wait();
    EXPECT_TRUE(NyxMemoryCard::WasErrorDuringLast());
    EXPECT_EQ(card->ioError, 1);
    EXPECT_EQ(card->present, 1);
}

} // namespace
