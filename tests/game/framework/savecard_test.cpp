// The save block on a card: saved raw through the save-card layer, read back into a separate
// buffer and taken over only after LoadSaveGameData has checked it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/card/nyxmemorycard.h"
#include "engine/core/endian.h"
#include "engine/core/timer.h"
#include "game/framework/gameglobals.h"
#include "game/triggers/playonce.h"
#include "support/cardfixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SaveCardTest : public CardWorld {
  protected:
    void SetUp() override {
        CardWorld::SetUp();
        NyxMemoryCard::InitModule();
        gsd().Init();
        ASSERT_NE(gsd().block, nullptr);
        card = NyxMemoryCard::GetCard(0);
        card->SetState(NYXMC_IS_ATTACHED);
        Wait();
        card->SetState(NYXMC_CHECK_CARD);
        Wait();
        ASSERT_EQ(card->present, 1);
    }
    void TearDown() override {
        gsd().Deinit();
        CardWorld::TearDown();
    }

    static GameStateData& gsd() { return gb.gameStateData; }
    static Bytes Block() { return Bytes(gsd().block, gsd().block + kGameStateDataSize); }

    static void Wait() {
        for (int i = 0; i < 1000; i++) {
            OrnMemoryCard_Update();
            int busy = NyxMemoryCard::Update();
            OS_RunWaitPollers();
            if (!busy) return;
        }
        ADD_FAILURE() << "the card layer never went idle";
    }

    bool Save(int file, void* data) {
        card->SaveData(file, data, kGameStateDataSize, "Dorvin save");
        Wait();
        return !NyxMemoryCard::WasErrorDuringLast();
    }
    // A load as the card screens make it: into a buffer of its own, then the check.
    bool Load(int file) {
        Bytes buffer(kGameStateDataSize, 0);
        card->LoadData(file, buffer.data(), kGameStateDataSize);
        Wait();
        if (NyxMemoryCard::WasErrorDuringLast()) return false;
        return gsd().LoadSaveGameData(buffer.data(), int(buffer.size()));
    }

    NyxMemoryCard* card = nullptr;
};

TEST_F(SaveCardTest, ABlockComesBackFromTheCardUnchanged) {
    gsd().SetTimeStamp(TimerInfo{21, 5, 9, 250, 14, 12, 2026});
    gsd().SetCurrentLevel(6);
    gsd().SetWhiteCandyCollected(2, 3, true);
    gsd().SetWeaponPartCollected(1, 2, true);
    gsd().SetBatteryPower(64);
    gsd().SetControlConfig(2);
    gsd().SetMinigameBestTime(3, 41.5f);
    gsd().SetCurrentLevel(2);
    PlayOnceController::PrepareForLevelLoad();
    PlayOnceController event;
    event.Init();
    event.playOnceId = PlayOnceController::AllocatePlayOnceID();
    ASSERT_TRUE(event.TestAndPlay());
    const Bytes saved = Block();

    ASSERT_TRUE(Save(1, gsd().GetSaveGameData()));
    gsd().ReleaseSaveGameData();

    // The card file's preview is the block's first 128 bytes: the time stamp at 4..31, the
    // current level at 88..91, big-endian.
    Bytes gci = TempFolder::Read(CardFile(1));
    ASSERT_GE(gci.size(), 64u + 12u + 128u);
    const uint8_t* preview = gci.data() + 64 + 12;
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 128, preview));
    const uint32_t stamp[7] = {21, 5, 9, 250, 14, 12, 2026};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(ReadBE32(preview + 4 + 4 * i), stamp[i]) << i;
    EXPECT_EQ(ReadBE32(preview + 88), 2u);
    EXPECT_EQ(ReadBE32(preview + 92), 6u);

    gsd().Reset();
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(Block(), saved);
    EXPECT_FALSE(event.TestAndPlay()); // the flag came back with the block
}

TEST_F(SaveCardTest, ASaveWithABadLevelIsRefusedOnLoad) {
    Bytes bad = Block();
    WriteBE32(bad.data() + kGsdCurrentLevel, 40);
    ASSERT_TRUE(Save(0, bad.data()));

    gsd().SetCurrentLevel(4);
    gsd().SetDorvinCurrentLives(9);
    const Bytes live = Block();
    EXPECT_FALSE(Load(0));
    EXPECT_EQ(Block(), live);
}

} // namespace
