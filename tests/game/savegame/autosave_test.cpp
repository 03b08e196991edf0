// The background autosave frame by frame over the emulated card: the icon's slide and pulse,
// the write to the target slot, and every reason it refuses to write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/material.h"
#include "game/pause/pausemenu.h"
#include "tests/game/savegame/cardscreensfixture.h"
#include "tests/support/enginefixture.h"

namespace {

// The pause menu's layout as far as the autosave reaches it.
const char kPauseLayout[] = R"(Pause
{
    UIScreen
    {
        id Scr_Main
    }
    UIScreen
    {
        id AutosaveCardRemoved
    }
    UIScreen
    {
        id MCQuery
    }
    UIScreen
    {
        id MCAction
    }
}
)";

class AutosaveTest : public CardScreensTest {
  protected:
    void SetUp() override {
        CardScreensTest::SetUp();
        gGMState.currentState = kGameStateInGame;
        WriteLayouts({{"pause.ui", kPauseLayout}});
    }
    void TearDown() override {
        PauseMenu_Deinit();
        gb.paused = false;
        Autosave_FreeResources();
        CardScreensTest::TearDown();
    }
    // Saves the live block to slot 0 as the card screens do and makes it the target.
    void SaveAndTarget() {
        NyxMemoryCard* c = CardA();
        c->SetState(NYXMC_IS_ATTACHED);
        Settle();
        c->SetState(NYXMC_CHECK_CARD);
        Settle();
        ASSERT_EQ(c->present, 1);
        c->SaveData(0, gb.gameStateData.block, kGameStateDataSize, "G1");
        Settle();
        ASSERT_FALSE(NyxMemoryCard::WasErrorDuringLast());
        Autosave_SetTarget(c, 0, c->files[0].time);
        Autosave_EnableRemovalCheck(true);
    }
    static void Settle() {
        for (int i = 0; i < 400 && NyxMemoryCard::Update(); i++) {
            OS_RunWaitPollers();
            OrnMemoryCard_Update();
        }
    }
    // Frames of the game update alone (the autosave runs in every state).
    static void Tick(int n = 1) {
        for (int i = 0; i < n; i++) {
            OS_RunWaitPollers();
            OrnMemoryCard_Update();
            Autosave_Update();
        }
    }
    // Ticks until the machine is idle again; the frames it took.
    static int TickUntilIdle(int max = 600) {
        int n = 0;
        while (Autosave_IsActive() && n < max)
            Tick(), n++;
        return n;
    }
    std::vector<uint8_t> Slot0() const { return TempFolder::Read(CardFile(0)); }
    std::vector<uint8_t> LoadSlot0() {
        std::vector<uint8_t> b(kGameStateDataSize, 0);
        CardA()->LoadData(0, b.data(), kGameStateDataSize);
        Settle();
        EXPECT_FALSE(NyxMemoryCard::WasErrorDuringLast());
        return b;
    }
};

TEST_F(AutosaveTest, WithoutATargetARequestLastsOneFrameAndShowsNoIcon) {
    Autosave_Activate();
    EXPECT_TRUE(Autosave_IsActive());
    Tick();
    EXPECT_EQ(Autosave_GetState(), kAutosaveIdle);
    EXPECT_EQ(Autosave_IconOffset(), 0.0f);
    EXPECT_FALSE(std::filesystem::exists(CardFile(0)));
}

TEST_F(AutosaveTest, TheIconSlidesInTheSlotIsWrittenAndTheIconSlidesOut) {
    SaveAndTarget();
    gb.gameStateData.SetDorvinCurrentLives(6);
    const int writesBefore = CARD_HostWriteCount(0);
    testing::internal::CaptureStdout();
    Autosave_Activate();
    // In at 6 per second: 10 frames of 1/60 s.
    for (int i = 1; i <= 9; i++) {
        Tick();
        EXPECT_NEAR(Autosave_IconOffset(), i / 10.0f, 1e-4f) << i;
        EXPECT_EQ(Autosave_GetState(), kAutosaveRequested);
    }
    Tick();
    EXPECT_EQ(Autosave_IconOffset(), 1.0f);
    EXPECT_EQ(Autosave_GetState(), kAutosaveConfirming);
    // A second request while one runs is ignored.
    Autosave_Activate();
    int frames = 0;
    bool pulseEnded = false;
    while (Autosave_GetState() != kAutosaveDone && frames < 600) {
        Tick(), frames++;
        if (Autosave_GetState() == kAutosaveWriting) gb.gameStateData.SetDorvinCurrentLives(1);
    }
    ASSERT_EQ(Autosave_GetState(), kAutosaveDone);
    EXPECT_TRUE(Autosave_RemovalCheck());
    EXPECT_TRUE(Autosave_SameStamp(Autosave_TimeStamp(), CardA()->files[0].time));
    // The pulse finishes (half a second in all), then the icon leaves in 1/3 s.
    int outFrames = 0;
    while (Autosave_IsActive() && outFrames < 200) {
        if (Autosave_IconOffset() < 1.0f) pulseEnded = true;
        EXPECT_TRUE(Autosave_IconOffset() >= 1.0f || Autosave_IconThrob() == 0.0f);
        Tick(), outFrames++;
    }
    EXPECT_TRUE(pulseEnded);
    EXPECT_EQ(Autosave_IconOffset(), 0.0f);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("autosave: written slot 0"), std::string::npos) << out;
    // One write (its data and status), of the block as it was when the write started.
    std::vector<uint8_t> written = LoadSlot0();
    EXPECT_EQ(written, std::vector<uint8_t>(Autosave_LocalCopy(),
                                            Autosave_LocalCopy() + kGameStateDataSize));
    GameStateData copy;
    copy.Init();
    ASSERT_TRUE(copy.LoadSaveGameData(written.data(), kGameStateDataSize));
    EXPECT_EQ(copy.GetDorvinCurrentLives(), 6);
    copy.Deinit();
    EXPECT_EQ(CARD_HostWriteCount(0) - writesBefore, 2);
    EXPECT_FALSE(gb.gameStateData.locked);
}

// A damaged save in another slot of the card leaves the autosave of its own slot alone.
TEST_F(AutosaveTest, ADamagedSaveInAnotherSlotDoesNotStopIt) {
    SaveAndTarget();
    TempFolder::Write(CardFile(2), std::vector<unsigned char>(100, 'x'));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Autosave_Activate();
    TickUntilIdle();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(CardA()->files[2].corrupt) << said;
    EXPECT_NE(out.find("autosave: written slot 0"), std::string::npos) << out;
    EXPECT_EQ(Autosave_GetCard(), CardA());
    EXPECT_EQ(TempFolder::Read(CardFile(2)), std::vector<uint8_t>(100, 'x'));
}

TEST_F(AutosaveTest, ItNeverWritesACardItDoesNotKnow) {
    struct Case {
        const char* what;
        void (*change)(TimerInfo&);
        bool pull;
        bool request;
    } cases[] = {
        {"pulled while idle", nullptr, true, false},
        {"pulled before the write", nullptr, true, true},
        {"slot written elsewhere: month", [](TimerInfo& t) { t.month = (t.month + 1) % 12; }, false,
         true},
        {"slot written elsewhere: year", [](TimerInfo& t) { t.year += 1; }, false, true},
        {"slot written elsewhere: second", [](TimerInfo& t) { t.seconds = (t.seconds + 1) % 60; },
         false, true},
    };
    for (bool pauseSystem : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (pauseSystem ? ", in play" : ", outside"));
            CARD_Insert(0);
            NyxMemoryCard::InitModule();
            Autosave_InitModule();
            gb.paused = false;
            PauseMenu_Deinit();
            if (pauseSystem) PauseMenu_Init();
            SaveAndTarget();
            const std::vector<uint8_t> before = Slot0();
            if (c.change) {
                TimerInfo other = Autosave_TimeStamp();
                c.change(other);
                Autosave_SetTarget(CardA(), 0, other);
            }
            if (c.pull) CARD_Pull(0);
            testing::internal::CaptureStdout();
            if (c.request) Autosave_Activate();
            TickUntilIdle();
            Tick(3);
            std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(Autosave_GetCard(), nullptr);
            EXPECT_EQ(Autosave_GetState(), kAutosaveIdle);
            EXPECT_EQ(MemoryCardScreen::selectedCard, CardA());
            CARD_Insert(0);
            EXPECT_EQ(Slot0(), before);
            if (pauseSystem) {
                EXPECT_TRUE(gb.paused);
                EXPECT_STREQ(PauseMenu_Screen(), "AutosaveCardRemoved");
            } else {
                EXPECT_FALSE(gb.paused) << "nothing is paused outside play";
                EXPECT_NE(out.find("autosave: target forgotten"), std::string::npos) << out;
            }
        }
    }
}

TEST_F(AutosaveTest, AFailedWriteOpensTheCardScreensAndForgetsTheTarget) {
    struct Case {
        const char* what;
        s32 result;
        int query;
    } cases[] = {
        {"I/O error", CARD_RESULT_IOERROR, kMCQueryIOError},
        {"refused", CARD_RESULT_NOPERM, kMCQuerySaveFailed},
    };
    PauseMenu_Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gb.paused = false;
        Autosave_InitModule();
        SaveAndTarget();
        const std::vector<uint8_t> before = Slot0();
        CARD_InjectResult(0, CARD_CALL_WRITE, c.result);
        Autosave_Activate();
        TickUntilIdle();
        EXPECT_EQ(MCQueryScreen::query, c.query);
        EXPECT_EQ(MemoryCardScreen::operation, 1);
        EXPECT_EQ(MemoryCardScreen::selectedCard, CardA());
        EXPECT_EQ(Autosave_GetCard(), nullptr);
        EXPECT_STREQ(PauseMenu_Screen(), "MCQuery");
        EXPECT_EQ(Slot0(), before);
        CARD_InjectResult(0, CARD_CALL_WRITE, 1);
        // The card layer's flags of this failure are cleared by the next check.
        CARD_SetFault(0, CARD_FAULT_NONE);
        CardA()->changed = 1;
    }
}

// The front end forgets the target (its start) while a write is still going, as when the
// credits are left at once after the last boss: the write ends on the card, and the machine,
// which no longer knows the card, goes idle with a line in the log.
TEST_F(AutosaveTest, ATargetForgottenDuringTheWriteLetsItEnd) {
    SaveAndTarget();
    gb.gameStateData.SetDorvinCurrentLives(6);
    testing::internal::CaptureStdout();
    Autosave_Activate();
    for (int i = 0; i < 600 && Autosave_GetState() != kAutosaveWriting; i++)
        Tick();
    const bool writing = Autosave_GetState() == kAutosaveWriting;
    Autosave_Reset();
    TickUntilIdle();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(writing);
    EXPECT_EQ(Autosave_GetState(), kAutosaveIdle);
    EXPECT_EQ(Autosave_GetCard(), nullptr);
    EXPECT_NE(out.find("autosave: target forgotten"), std::string::npos) << out;
    GameStateData copy;
    copy.Init();
    const std::vector<uint8_t> written = LoadSlot0();
    ASSERT_TRUE(copy.LoadSaveGameData(written.data(), kGameStateDataSize));
    EXPECT_EQ(copy.GetDorvinCurrentLives(), 6);
    copy.Deinit();
}

TEST_F(AutosaveTest, TheIconSitsAtItsOffsetAndFurtherLeftInWidescreen) {
    EngineFixture_StartMaterials(); // the icon's texture and material, from this test's heap
    Autosave_LoadResources();
    UIImage* icon = Autosave_Icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->attributes.width, 64.0f);
    EXPECT_FLOAT_EQ(icon->attributes.scale, 0.75f);
    EXPECT_EQ(icon->attributes.alignment, kUIAlignMiddle | kUIAlignCentre);
    SaveAndTarget();
    Autosave_Activate();
    Tick(5); // offset 0.5
    for (int mode : {0, 1}) {
        gb.gameStateData.SetScreenMode(mode);
        Autosave_Draw();
        EXPECT_NEAR(icon->attributes.position.x, 128.0f * 0.5f - 24.0f - (mode ? 60.0f : 0.0f),
                    1e-3f);
        EXPECT_FLOAT_EQ(icon->attributes.position.y, 128.0f);
    }
    gb.gameStateData.SetScreenMode(0);
}

} // namespace
