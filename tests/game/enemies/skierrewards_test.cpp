// The skier's rewards and its kill count: which reward rides and which is collected by the
// count and the part's progress bit, the count put back while the part is missing, skiers
// without a target or a bot id, the count stopping at 255, targets that name no piece, and the
// collected-bit test the minigames' rewards share.
#include <gtest/gtest.h>

#include "game/minigames/minigame.h"
#include "tests/game/enemies/skierfixture.h"

namespace {

using skiertest::FakePickup;
using skiertest::kPieceId;
using skiertest::kW3a;

class SkierRewards : public skiertest::SkierTest {
  protected:
    SecurityBotSkier* Carrier(int bot, int target = kPieceId) {
        return Skier(Line(OrnVector3(0, 0, 1000), 1000.0f) + "BotID = " + std::to_string(bot) +
                     "\nInventionPieceTarget = " + std::to_string(target) + "\n");
    }
    void Kill(SecurityBotSkier* s) {
        Wake(s);
        for (int i = 0; i < 3; i++)
            Bare(s, kMsgSkierBump);
        ASSERT_EQ(s->GetState(), kSkierDeath);
    }
    void SetPieceCollected(bool on) {
        gb.gameStateData.SetInventionPartCollected(gLevelCollectables[kW3a][1], 2, on);
    }
};

// What rides and what is collected, by the stored count and whether the piece is in the
// progress data when the level loads.
TEST_F(SkierRewards, RewardTable) {
    struct Case {
        int stored;
        bool pieceHeld;
        int riding;    // 0 part, 1 candy, 2 health bonus
        int collected; // the same
        int after;     // the stored count after the kill
    } cases[] = {
        {0, false, 0, 0, 1}, {3, false, 0, 0, 1}, // missing: put back to 0, the piece offered
        {0, true, 0, 2, 1},  {1, true, 1, 1, 2},  {2, true, 2, 2, 3}, {7, true, 2, 2, 8},
    };
    for (const Case& c : cases) {
        MakeRewards();
        SetPieceCollected(c.pieceHeld);
        gb.gameStateData.SetEnemyKillCount(1, u8(c.stored));
        SecurityBotSkier* s = Carrier(1);
        FakePickup* rewards[3] = {piece.get(), candy.get(), health.get()};
        for (int r = 0; r < 3; r++)
            EXPECT_EQ(rewards[r]->activates, r == c.riding ? 1 : 0)
                << c.stored << " " << c.pieceHeld << " reward " << r;
        EXPECT_FALSE(rewards[c.riding]->collectable);
        Kill(s);
        for (int r = 0; r < 3; r++)
            EXPECT_EQ(rewards[r]->collects, r == c.collected ? 1 : 0)
                << c.stored << " " << c.pieceHeld << " reward " << r;
        EXPECT_EQ(gb.gameStateData.GetEnemyKillCount(1), c.after) << c.stored;
        EXPECT_TRUE(PieceCollected());
    }
}

// Killed once and the level loaded again: the piece is held, the count is 1, the candy rides
// and is handed over next; the count read at load stays for the visit.
TEST_F(SkierRewards, AfterTheFirstKillTheCandyRides) {
    MakeRewards();
    ASSERT_NO_FATAL_FAILURE(Kill(Carrier(0)));
    ASSERT_TRUE(PieceCollected());
    ASSERT_EQ(gb.gameStateData.GetEnemyKillCount(0), 1);
    MakeRewards();
    SecurityBotSkier* again = Carrier(0);
    EXPECT_EQ(again->rewards.killCount, 1);
    EXPECT_EQ(candy->activates, 1);
    EXPECT_EQ(piece->activates, 0);
    ASSERT_NO_FATAL_FAILURE(Kill(again));
    EXPECT_EQ(candy->collects, 1);
    Bare(again, kMsgActivate);
    EXPECT_EQ(again->rewards.killCount, 1) << "not re-read until the next load";
}

// Without a target nothing rides or is collected but the kill counts; without a bot id
// nothing is read or counted.
TEST_F(SkierRewards, WithoutTargetOrBotId) {
    MakeRewards();
    SecurityBotSkier* s = Skier(Line(OrnVector3(0, 0, 1000), 1000.0f) + "BotID = 3\n");
    EXPECT_EQ(s->piece, nullptr);
    EXPECT_EQ(s->candy, nullptr);
    ASSERT_NO_FATAL_FAILURE(Kill(s));
    EXPECT_EQ(piece->activates + piece->collects, 0);
    EXPECT_EQ(gb.gameStateData.GetEnemyKillCount(3), 1);

    u8 before[kGameEnemyRecords];
    for (int i = 0; i < kGameEnemyRecords; i++)
        before[i] = gb.gameStateData.GetEnemyKillCount(i);
    SecurityBotSkier* none =
        Skier(Line(OrnVector3(0, 0, 1300), 1000.0f) + "InventionPieceTarget = 995\n");
    EXPECT_EQ(none->rewards.killCount, 0);
    ASSERT_NO_FATAL_FAILURE(Kill(none));
    EXPECT_EQ(piece->collects, 1) << "it still hands the piece over";
    for (int i = 0; i < kGameEnemyRecords; i++)
        EXPECT_EQ(gb.gameStateData.GetEnemyKillCount(i), before[i]) << i;
}

// The 256th kill would store 0 and offer the held piece again: the count stops at 255.
TEST_F(SkierRewards, CountStopsAt255) {
    MakeRewards();
    SetPieceCollected(true);
    gb.gameStateData.SetEnemyKillCount(4, 255);
    SecurityBotSkier* s = Carrier(4);
    EXPECT_EQ(health->activates, 1);
    ASSERT_NO_FATAL_FAILURE(Kill(s));
    EXPECT_EQ(gb.gameStateData.GetEnemyKillCount(4), 255);
}

// A target that names no prop, or a prop that is not an invention piece, gives no rewards.
TEST_F(SkierRewards, TargetThatIsNoPiece) {
    MakeRewards();
    candy->id = 996;
    OrnSceneManager::PropResolver_Add(candy.get(), "candy");
    for (int target : {997, 996}) {
        testing::internal::CaptureStdout();
        SecurityBotSkier* s = Carrier(0, target);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("InventionPieceTarget"),
                  std::string::npos)
            << target;
        EXPECT_EQ(s->piece, nullptr);
        EXPECT_EQ(s->candy, nullptr);
        EXPECT_EQ(s->healthBonus, nullptr);
        ASSERT_NO_FATAL_FAILURE(Kill(s));
        EXPECT_EQ(candy->collects + health->collects + piece->collects, 0) << target;
    }
}

// The collected-bit test by kind, level and subtype, and the minigames' rewards answering
// through it as before.
TEST_F(SkierRewards, SharedCollectedBit) {
    MakeRewards();
    WeaponPartDescriptor gadgetType{};
    gadgetType.Init();
    gadgetType.subtype = 1;
    FakePickup gadgetPart;
    gadgetPart.descriptor = &gadgetType;
    struct Case {
        int level;
        bool weapon;
        bool set;
        bool answer;
    } cases[] = {
        {kW3a, false, false, false}, {kW3a, false, true, true}, {kW3a, true, false, false},
        {kW3a, true, true, true},    {3, false, true, false}, // "w2c": no invention slot
        {2, true, true, false},                               // "w2b": no gadget slot
    };
    for (const Case& c : cases) {
        gb.gameStateData.Reset();
        gb.gameStateData.SetCurrentLevel(kW3a);
        if (c.weapon)
            gb.gameStateData.SetWeaponPartCollected(gLevelCollectables[kW3a][0], 1, c.set);
        else
            SetPieceCollected(c.set);
        gb.gameStateData.SetCurrentLevel(c.level);
        Collectable* part = c.weapon ? static_cast<Collectable*>(&gadgetPart) : piece.get();
        EXPECT_EQ(Collectable_IsPartCollected(part, c.weapon), c.answer)
            << c.level << " " << c.weapon << " " << c.set;
        MiniGameRewards mg;
        mg.Init();
        mg.part = part;
        mg.isWeaponPart = c.weapon;
        EXPECT_EQ(mg.IsPartCollected(), c.answer) << c.level;
    }
    EXPECT_FALSE(Collectable_IsPartCollected(nullptr, false));
}

} // namespace
