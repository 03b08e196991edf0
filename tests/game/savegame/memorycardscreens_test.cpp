// The card screens' shared parts (the card texts, the examination rules, the entry and the
// closing screens) and the flows through them over the emulated card: saving, loading,
// overwriting, failures, the start-up check and the questions' layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/endian.h"
#include "tests/game/savegame/cardscreensfixture.h"

namespace {

// ---- Card texts ----

TEST_F(CardScreensTest, CardTextsExpandTheirSequences) {
    struct Case {
        const char* text;
        int card; // -1: none selected
        const char* expanded;
    } cases[] = {
        {"a\\nb", -1, "a\nb"},
        {"%t2 and %t", -1, "Dorvin and QW"},
        {"%tx %t%t2", -1, "QWx QWDorvin"},
        {"insert into %s.", 0, "insert into slot A."},
        {"insert into %s.", 1, "insert into slot B."},
        {"insert into %s.", -1, "insert into ."},
        {"%x of %y", -1, "1 of 1"},
        {"100% lone %", -1, "100% lone %"},
        {"\\", -1, "\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetString(500, c.text);
        MemoryCardScreen::selectedCard = c.card >= 0 ? NyxMemoryCard::GetCard(c.card) : nullptr;
        EXPECT_STREQ(MemoryCard_String(500), c.expanded);
    }
    // A text that expands beyond the buffer is cut at 511 characters.
    std::string longText(300, 'x');
    for (int i = 0; i < 150; i++)
        longText += "%t"; // 300 more characters
    SetString(501, longText.c_str());
    const char* out = MemoryCard_String(501);
    EXPECT_EQ(strlen(out), size_t(511));
    EXPECT_EQ(std::string(out, 300), std::string(300, 'x'));
    EXPECT_STREQ(MemoryCard_String(9999), "");
}

// ---- Examination ----

TEST(CardExamination, TheFirstRuleThatAppliesDecides) {
    // A sound, formatted, prepared card with room: the base of each case.
    auto sound = [] {
        NyxMemoryCard c{};
        c.present = 1;
        c.formatted = 1;
        c.prepared = 1;
        c.freeBlocks = 10;
        c.freeFiles = 10;
        return c;
    };
    struct Case {
        const char* what;
        void (*change)(NyxMemoryCard&);
        int operation;
        bool boot;
        MCExamineResult result;
        MCAction action;
        MCQuery query;
    } cases[] = {
        {"wrong device first", [](NyxMemoryCard& c) { c.wrongDevice = c.ioError = 1; }, 1, false,
         kMCExamineQuery, kMCActionNone, kMCQueryWrongDevice},
        {"unsupported", [](NyxMemoryCard& c) { c.badBlockSize = c.damaged = 1; }, 1, false,
         kMCExamineQuery, kMCActionNone, kMCQueryUnsupported},
        {"I/O error", [](NyxMemoryCard& c) { c.ioError = 1; }, 0, false, kMCExamineQuery,
         kMCActionNone, kMCQueryIOError},
        {"damaged and unformatted", [](NyxMemoryCard& c) { c.damaged = 1, c.formatted = 0; }, 1,
         false, kMCExamineAction, kMCActionFormatDamaged, kMCQueryNone},
        {"unformatted", [](NyxMemoryCard& c) { c.formatted = 0; }, 0, true, kMCExamineAction,
         kMCActionFormat, kMCQueryNone},
        {"unprepared, loading", [](NyxMemoryCard& c) { c.prepared = 0; }, 0, false, kMCExamineQuery,
         kMCActionNone, kMCQueryNotPrepared},
        {"unprepared, saving", [](NyxMemoryCard& c) { c.prepared = 0; }, 1, false, kMCExamineAction,
         kMCActionPrepare, kMCQueryNone},
        {"unprepared, start-up check goes on", [](NyxMemoryCard& c) { c.prepared = 0; }, -1, true,
         kMCExamineNone, kMCActionNone, kMCQueryNone},
        {"corrupt save, start-up check", [](NyxMemoryCard& c) { c.files[2].corrupt = 1; }, -1, true,
         kMCExamineAction, kMCActionDeleteCorrupt, kMCQueryNone},
        // Saving and loading list a damaged save beside the others instead of stopping at it.
        {"corrupt save, loading", [](NyxMemoryCard& c) { c.files[0].corrupt = 1; }, 0, false,
         kMCExamineSelectFile, kMCActionNone, kMCQueryNone},
        {"corrupt save, saving", [](NyxMemoryCard& c) { c.files[1].corrupt = 1; }, 1, false,
         kMCExamineSelectFile, kMCActionNone, kMCQueryNone},
        {"start-up, full with 2 saves", [](NyxMemoryCard& c) { c.fileCount = 2, c.freeBlocks = 0; },
         -1, true, kMCExamineQuery, kMCActionNone, kMCQueryCardFull},
        {"start-up, full with 3 saves", [](NyxMemoryCard& c) { c.fileCount = 3, c.freeFiles = 0; },
         -1, true, kMCExamineNone, kMCActionNone, kMCQueryNone},
        {"saving, full without saves", [](NyxMemoryCard& c) { c.freeFiles = 0; }, 1, false,
         kMCExamineQuery, kMCActionNone, kMCQueryCardFull},
        {"saving, full with a save", [](NyxMemoryCard& c) { c.fileCount = 1, c.freeBlocks = 0; }, 1,
         false, kMCExamineSelectFile, kMCActionNone, kMCQueryNone},
        {"loading, full without saves", [](NyxMemoryCard& c) { c.freeBlocks = 0; }, 0, false,
         kMCExamineSelectFile, kMCActionNone, kMCQueryNone},
        {"sound card", [](NyxMemoryCard&) {}, 1, false, kMCExamineSelectFile, kMCActionNone,
         kMCQueryNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NyxMemoryCard card = sound();
        c.change(card);
        int action = 99, query = 99; // neither an action nor a query
        EXPECT_EQ(MemoryCard_Examine(card, c.operation, c.boot, &action, &query), c.result);
        if (c.result == kMCExamineAction) {
            EXPECT_EQ(action, c.action);
        } else if (c.result == kMCExamineQuery) {
            EXPECT_EQ(query, c.query);
        } else if (c.result == kMCExamineNone) {
            EXPECT_EQ(action + query, 0);
        }
    }
}

// ---- Entry and closing screens ----

TEST_F(CardScreensTest, TheSaveScreenTakesItsOperationFromItsId) {
    struct Case {
        const char* id;
        int operation;
        bool newGame;
        int heading;
    } cases[] = {
        {"SaveGame", 1, false, 13},
        {"NewGameSave", 1, true, 11},
        {"LoadGame", 0, false, 12},
    };
    UIText* heading = ui_cast<UIText>(Child(Child(system, "mc_default"), "Heading"));
    ASSERT_NE(heading, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        MemoryCardScreen::bBootTest = true;
        Autosave_EnableRemovalCheck(true);
        Open(c.id);
        EXPECT_FALSE(MemoryCardScreen::bBootTest);
        EXPECT_FALSE(Autosave_RemovalCheck());
        Frame();
        EXPECT_EQ(Top(), "MCSelectCard");
        EXPECT_EQ(MemoryCardScreen::operation, c.operation);
        EXPECT_EQ(MemoryCardScreen::bNewGame, c.newGame);
        EXPECT_EQ(heading->stringId, c.heading);
    }
    // The prefix is read without regard to case.
    Open("nEWgameAgain");
    Frame();
    EXPECT_EQ(Top(), "MCSelectCard");
    EXPECT_TRUE(MemoryCardScreen::bNewGame);
    // An id without an operation would run the card screens with none, and report a
    // success that saved nothing: the screen warns and goes back.
    system->ChangeScreen("Scr_MainMenu");
    Frame();
    system->PushScreen("Options");
    testing::internal::CaptureStdout();
    Frame();
    std::string warning = testing::internal::GetCapturedStdout();
    Frame();
    EXPECT_EQ(Top(), "Scr_MainMenu");
    EXPECT_EQ(MemoryCardScreen::operation, -1);
    EXPECT_NE(warning.find("Options"), std::string::npos) << warning;
}

TEST_F(CardScreensTest, TheClosingScreenNamesTheOperationAndLeadsOn) {
    struct Case {
        const char* what;
        int state;
        int operation;
        bool newGame;
        int level;
        int text;
        const char* screen; // null: a state switch
        int nextState;
    } cases[] = {
        {"saved in play", kGameStateInGame, 1, false, 0, 64, "Scr_MainMenu", -1},
        {"loaded in play", kGameStateInGame, 0, false, 3, 65, "Scr_MainMenu", -1},
        {"new game", kGameStateFrontEnd, 1, true, 0, 64, "Scr_NewGameMovie", -1},
        {"loaded, level 0", kGameStateFrontEnd, 0, false, 0, 65, nullptr, kGameStateLoading},
        {"loaded, level 4", kGameStateFrontEnd, 0, false, 4, 65, nullptr, kGameStateLevelSelect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gGMState.currentState = c.state;
        gGMState.nextState = -1;
        MemoryCardScreen::operation = c.operation;
        MemoryCardScreen::bNewGame = c.newGame;
        gb.gameStateData.SetCurrentLevel(c.level);
        system->ChangeScreen("Scr_MainMenu");
        Frame();
        system->PushScreen("AutosaveWarning");
        Frame();
        EXPECT_EQ(ui_cast<UIText>(Child(Child(system, "AutosaveWarning"), "Success"))->stringId,
                  c.text);
        Frame();
        EXPECT_EQ(Top(), "AutosaveWarning") << "waits for A";
        Frame(kUIButtonSelect);
        Frame();
        if (c.screen) {
            EXPECT_EQ(Top(), c.screen);
        } else {
            EXPECT_EQ(gGMState.nextState, c.nextState);
        }
    }
}

// ---- Saving and loading ----

class CardFlowTest : public CardScreensTest {
  protected:
    // A save from the new-game road onto the empty slot `file` of the only card.
    void SaveNewGame(int file) {
        Open("NewGameSave");
        ASSERT_TRUE(RunUntil("MCSelectFile"));
        Screen<MCSelectFileScreen>("MCSelectFile")->buttons->SetSelection(file);
        Frame(kUIButtonSelect);
    }
};

TEST_F(CardFlowTest, ANewGameSavesToTheOnlyCardAndALoadBringsItBack) {
    gb.gameStateData.SetDorvinCurrentLives(4);
    gb.gameStateData.SetDorvinCurrentHealth(3);
    gb.gameStateData.SetMusicVolume(0.25f);
    testing::internal::CaptureStdout();
    SaveNewGame(0);
    // An empty slot is saved at once; the message stays 3 seconds.
    EXPECT_EQ(Top(), "MCSelectFile");
    Frame();
    EXPECT_EQ(Top(), "MCAction");
    int frames = 0;
    while (Top() == "MCAction" && frames < 1000)
        Frame(), frames++;
    EXPECT_GE(frames, 180);
    EXPECT_EQ(Top(), "AutosaveWarning");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("card: saved slot 0 on card A"), std::string::npos) << out;
    ASSERT_TRUE(std::filesystem::exists(CardFile(0)));
    EXPECT_FALSE(gb.gameStateData.locked);
    // The slot is the autosave's target, with the card's stamp of the file.
    EXPECT_EQ(Autosave_GetCard(), CardA());
    EXPECT_EQ(Autosave_GetFile(), 0);
    EXPECT_TRUE(Autosave_SameStamp(Autosave_TimeStamp(), CardA()->files[0].time));
    const std::vector<uint8_t> saved(gb.gameStateData.block,
                                     gb.gameStateData.block + kGameStateDataSize);

    // Change the live block, then load the slot back.
    gb.gameStateData.SetDorvinCurrentLives(0);
    gb.gameStateData.SetMusicVolume(1.0f);
    Autosave_Reset();
    gGMState.nextState = -1;
    testing::internal::CaptureStdout();
    Open("LoadGame");
    ASSERT_TRUE(RunUntil("MCSelectFile"));
    EXPECT_EQ(Screen<MCSelectFileScreen>("MCSelectFile")->buttons->selection, 0);
    Frame(kUIButtonSelect);
    ASSERT_TRUE(RunUntil("AutosaveWarning"));
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("card: loaded slot 0"), std::string::npos) << out;
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 4);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
    EXPECT_FLOAT_EQ(gb.gameStateData.GetMusicVolume(), 0.25f);
    EXPECT_EQ(std::vector<uint8_t>(gb.gameStateData.block + 0x20,
                                   gb.gameStateData.block + kGameStateDataSize),
              std::vector<uint8_t>(saved.begin() + 0x20, saved.end()));
    EXPECT_FALSE(gb.gameStateData.locked);
    EXPECT_EQ(Autosave_GetFile(), 0);
}

// A damaged save beside a sound one: loading lists both (the damaged one named as such) and
// loads the sound one, a new game saves to the free slot, and the damaged file stays as it
// is until the player chooses to delete it.
TEST_F(CardFlowTest, ADamagedSaveLeavesTheOtherSlotsReachable) {
    for (int file : {0, 1}) {
        SaveNewGame(file);
        ASSERT_TRUE(RunUntil("AutosaveWarning"));
    }
    std::filesystem::resize_file(CardFile(0), 8000); // cut short of its block
    const std::vector<uint8_t> damaged = TempFolder::Read(CardFile(0));
    CARDInit();
    NyxMemoryCard::InitModule();
    Autosave_Reset();

    testing::internal::CaptureStdout();
    Open("LoadGame");
    ASSERT_TRUE(RunUntil("MCSelectFile"));
    EXPECT_TRUE(CardA()->files[0].corrupt);
    MCSelectFileScreen* files = Screen<MCSelectFileScreen>("MCSelectFile");
    EXPECT_TRUE(files->buttons->bEnabled);
    files->buttons->SetSelection(1);
    Frame(kUIButtonSelect);
    ASSERT_TRUE(RunUntil("AutosaveWarning"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("card: loaded slot 1"), std::string::npos) << out;

    SaveNewGame(2);
    ASSERT_TRUE(RunUntil("AutosaveWarning"));
    EXPECT_TRUE(std::filesystem::exists(CardFile(2)));

    // Choosing the damaged slot offers the deletion; declining keeps the file.
    Open("LoadGame");
    ASSERT_TRUE(RunUntil("MCSelectFile"));
    Screen<MCSelectFileScreen>("MCSelectFile")->buttons->SetSelection(0);
    Frame(kUIButtonSelect);
    ASSERT_TRUE(RunUntil("MCAction", 5));
    EXPECT_EQ(MCActionScreen::action, kMCActionDeleteCorrupt);
    Frame(kUIButtonSelect); // "Retry", the first button, is selected on entry
    Frame();
    EXPECT_EQ(Top(), "MCSelectCard");
    EXPECT_EQ(TempFolder::Read(CardFile(0)), damaged);
}

TEST_F(CardFlowTest, OverwritingAsksFirstWithTheDecliningButtonSelected) {
    SaveNewGame(1);
    ASSERT_TRUE(RunUntil("AutosaveWarning"));
    const std::vector<uint8_t> before = TempFolder::Read(CardFile(1));
    SaveNewGame(1);
    Frame();
    ASSERT_EQ(Top(), "MCAction");
    MCActionScreen* action = Screen<MCActionScreen>("MCAction");
    EXPECT_EQ(action->phase, MCActionScreen::kActionWaiting);
    EXPECT_EQ(action->buttons->selection, 1);
    EXPECT_EQ(action->label[0]->stringId, 1);
    EXPECT_EQ(action->label[1]->stringId, 2);
    // A on the declining button goes back to the card choice; nothing was written.
    Frame(kUIButtonSelect);
    Frame();
    EXPECT_EQ(Top(), "MCSelectCard");
    EXPECT_EQ(TempFolder::Read(CardFile(1)), before);
}

// A failed save shows its query, releases the block and leaves the slot's file as it was;
// a load the block check refuses shows the load failure and leaves the live block alone.
TEST_F(CardFlowTest, FailuresShowTheirQueriesAndKeepTheSlot) {
    SaveNewGame(0);
    ASSERT_TRUE(RunUntil("AutosaveWarning"));
    const std::vector<uint8_t> before = TempFolder::Read(CardFile(0));
    struct Case {
        const char* what;
        CARDCall call;
        s32 result;
        bool pull;
        int query;
    } cases[] = {
        {"I/O error", CARD_CALL_WRITE, CARD_RESULT_IOERROR, false, kMCQueryIOError},
        {"refused", CARD_CALL_WRITE, CARD_RESULT_NOPERM, false, kMCQuerySaveFailed},
        {"card pulled", CARD_CALL_COUNT, 0, true, kMCQuerySaveFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveNewGame(0);
        Frame();
        ASSERT_EQ(Top(), "MCAction");
        MCActionScreen* action = Screen<MCActionScreen>("MCAction");
        action->buttons->SetSelection(0);
        if (c.call != CARD_CALL_COUNT) CARD_InjectResult(0, c.call, c.result);
        Frame(kUIButtonSelect);
        if (c.pull) {
            for (int i = 0; i < 6; i++)
                Frame();
            CARD_Pull(0);
        }
        ASSERT_TRUE(RunUntil("MCQuery"));
        EXPECT_EQ(MCQueryScreen::query, c.query);
        EXPECT_FALSE(gb.gameStateData.locked);
        EXPECT_EQ(Autosave_GetCard(), nullptr);
        CARD_Insert(0);
        CARD_InjectResult(0, c.call == CARD_CALL_COUNT ? CARD_CALL_WRITE : c.call, 1);
        EXPECT_EQ(TempFolder::Read(CardFile(0)), before);
    }

    // A save whose current level is 40 loads as a failure.
    std::vector<uint8_t> bad = before;
    uint8_t* block = bad.data() + 64 + 204;
    WriteBE32(block + 0x58, 40);
    // Reseal the file's CRC over its block.
    WriteBE32(bad.data() + 64 + 8, 0);
    u32 c = 0xFFFFFFFFu;
    for (size_t i = 64; i < bad.size(); i++) {
        c ^= bad[i];
        for (int k = 0; k < 8; k++)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    WriteBE32(bad.data() + 64 + 8, ~c);
    TempFolder::Write(CardFile(0), bad);
    CARDInit();
    NyxMemoryCard::InitModule();
    gb.gameStateData.SetDorvinCurrentLives(7);
    const std::vector<uint8_t> live(gb.gameStateData.block,
                                    gb.gameStateData.block + kGameStateDataSize);
    Open("LoadGame");
    ASSERT_TRUE(RunUntil("MCSelectFile"));
    Frame(kUIButtonSelect);
    ASSERT_TRUE(RunUntil("MCQuery"));
    EXPECT_EQ(MCQueryScreen::query, kMCQueryLoadFailed);
    EXPECT_EQ(
        std::vector<uint8_t>(gb.gameStateData.block, gb.gameStateData.block + kGameStateDataSize),
        live);
    EXPECT_FALSE(gb.gameStateData.locked);
}

// ---- Queries ----

TEST_F(CardScreensTest, QueriesPlaceTheirElementsAndOfferTheirAnswers) {
    MCQueryScreen* q = Screen<MCQueryScreen>("MCQuery");
    ASSERT_NE(q, nullptr);
    struct Case {
        int query;
        bool boot;
        float skipY, messageY, buttonsY;
        int message;
        int extraButton; // the button with text 73, -1 none
    } cases[] = {
        {kMCQueryCardFull, false, 360, 170, 280, 88, 2},
        {kMCQueryCardFull, true, 420, 200, 310, 90, 1},
        {kMCQueryIOError, false, 360, 170, 280, 82, -1},
        {kMCQueryNoCard, true, 420, 200, 310, 80, -1},
        {kMCQueryNoCard, false, 360, 170, 280, 79, -1},
        {kMCQueryFormatFailed, false, 360, 170, 280, 103, -1},
    };
    MemoryCardScreen::selectedCard = CardA();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "query " << c.query << (c.boot ? " start-up" : ""));
        MemoryCardScreen::bBootTest = c.boot;
        MCQueryScreen::query = c.query;
        system->ChangeScreen("Scr_MainMenu");
        Frame();
        system->ChangeScreen("MCQuery");
        Frame();
        EXPECT_FLOAT_EQ(q->skipPrompt->attributes.position.y, c.skipY);
        EXPECT_FLOAT_EQ(q->message->attributes.position.y, c.messageY);
        EXPECT_FLOAT_EQ(q->buttons->attributes.position.y, c.buttonsY);
        EXPECT_EQ(ui_cast<UIText>(q->message)->stringId, c.message);
        EXPECT_EQ(q->prompt->GetChildItem(0)->bVisible, c.boot ? 0 : 1);
        EXPECT_EQ(q->label[0]->stringId, 9);
        EXPECT_TRUE(q->button[0]->bVisible && q->button[0]->bEnabled);
        for (int b = 1; b < 4; b++) {
            bool extra = b == c.extraButton;
            EXPECT_EQ(q->button[b]->bVisible, extra ? 1 : 0) << b;
            if (extra) {
                EXPECT_EQ(q->label[b]->stringId, 73);
            }
        }
        EXPECT_EQ(q->prompt->GetChildItem(2)->bVisible, c.extraButton >= 0 ? 1 : 0);
        // The extra answer leads to the card menu action.
        if (c.extraButton >= 0) {
            q->buttons->SetSelection(c.extraButton);
            MemoryCardScreen::operation = 0; // starts without asking
            Frame(kUIButtonSelect);
            EXPECT_EQ(MCActionScreen::action, kMCActionManageCard);
        }
    }
}

// ---- Start-up check ----

TEST_F(CardScreensTest, TheStartUpCheckLooksAtTheCardsThenGoesOn) {
    // No card: the no-card query with the start-up text; A on "OK" checks again.
    Host_Settings().cardDir = "";
    CARDInit();
    Open("MCBootTest", "Scr_MainMenu");
    ASSERT_TRUE(RunUntil("MCQuery", 20));
    EXPECT_EQ(MCQueryScreen::query, kMCQueryNoCard);
    EXPECT_EQ(ui_cast<UIText>(Screen<MCQueryScreen>("MCQuery")->message)->stringId, 80);
    Frame(kUIButtonSelect);
    ASSERT_TRUE(RunUntil("MCBootTest", 3));
    // Y skips it.
    Frame(kUIButtonY);
    EXPECT_TRUE(RunUntil("Scr_FervVideo", 5));
    EXPECT_FALSE(MemoryCardScreen::bBootTest);

    // A sound card: examined and found fine, on to the movie.
    Host_Settings().cardDir = cards / "A";
    CARDInit();
    NyxMemoryCard::InitModule();
    MemoryCardScreen::bBootTest = true;
    Open("MCBootTest");
    EXPECT_TRUE(RunUntil("Scr_FervVideo", 60));
    EXPECT_FALSE(MemoryCardScreen::bBootTest);
    EXPECT_EQ(MemoryCardScreen::selectedCard, CardA());
    EXPECT_EQ(MemoryCardScreen::operation, -1);

    // A damaged card: the format action, then back to the check.
    CARD_SetFault(0, CARD_FAULT_BROKEN);
    CARDInit();
    CARD_SetFault(0, CARD_FAULT_BROKEN);
    NyxMemoryCard::InitModule();
    MemoryCardScreen::bBootTest = true;
    Open("MCBootTest");
    ASSERT_TRUE(RunUntil("MCAction", 60));
    EXPECT_EQ(MCActionScreen::action, kMCActionFormatDamaged);
    MCActionScreen* a = Screen<MCActionScreen>("MCAction");
    EXPECT_EQ(a->buttons->selection, 0);
    a->buttons->SetSelection(1);
    Frame(kUIButtonSelect);
    ASSERT_TRUE(RunUntil("MCBootTest", 400));
    EXPECT_TRUE(RunUntil("Scr_FervVideo", 60));
}

void PrintResetToMenu(bool toMenu) {
    std::fprintf(stderr, "reset to menu=%d\n", toMenu ? 1 : 0);
}

// The card menu action (the console's own card menu) names the card folders the player can manage,
// then resets to the menu, which leaves the program.
TEST_F(CardFlowTest, ManagingTheCardNamesItsFolderAndLeaves) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A checked card in slot A; loading, so the action starts without asking.
    for (NyxMCState step : {NYXMC_IS_ATTACHED, NYXMC_CHECK_CARD}) {
        CardA()->SetState(step);
        for (int i = 0; i < 400 && NyxMemoryCard::Update(); i++) {
            OS_RunWaitPollers();
            OrnMemoryCard_Update();
        }
    }
    ASSERT_TRUE(CardA()->present && !CardA()->changed);
    MemoryCardScreen::selectedCard = CardA();
    MemoryCardScreen::operation = 0;
    MCActionScreen::action = kMCActionManageCard;
    EXPECT_EXIT(
        {
            OS_SetReportToStandardError(true);
            Host_SetResetHook(PrintResetToMenu);
            Open("MCAction");
            for (int i = 0; i < 10; i++)
                Frame();
            std::exit(3);
        },
        testing::ExitedWithCode(0), "card: slot A is the folder [^\n]*/A\n.*reset to menu=1");
}

} // namespace
