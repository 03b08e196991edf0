// The level-select screen on a small layout and map: entry, the selection's highlight, the
// three modes and their buttons, the conditions of the locked-behind levels, the information
// panel and the state's background.
#include <string>

#include "engine/core/filesys.h"
#include "engine/render/model.h"
#include "game/framework/gamestatedata.h"
#include "game/level/level.h"
#include "tests/game/frontend/extrasfixture.h"

namespace {

const char* const kMarkers[] = {"1a", "2a", "2b", "2c", "3a", "3b", "3c",
                                "5a", "5b", "5c", "6a", "6b", "6c"};

// The layout: every element the screen looks up; `buttons` level buttons and the exit.
std::string LevelSelectLayout(int buttons = 13, bool confirm = true) {
    std::string s = "Root\n{\n LevelSelectScreen\n {\n  id LevelSelect\n"
                    "  UIText\n  {\n   id Txt_LevelName\n  }\n"
                    "  UIText\n  {\n   id Txt_Unlock\n  }\n"
                    "  UIContainer\n  {\n   id Mdl_Map\n   position 320, 256, 0\n  }\n"
                    "  NoisyButtonGroup\n  {\n   id LevelSelectButtons\n";
    for (int i = 0; i < buttons; i++)
        s += "   DorvinButton\n   {\n    id " + std::string(gLevelNames[i]) + "\n   }\n";
    s += "   DorvinButton\n   {\n    id Exit\n   }\n  }\n";
    if (confirm)
        s += "  NoisyButtonGroup\n  {\n   id ConfirmButtons\n"
             "   DorvinButton\n   {\n    id Yes\n   }\n"
             "   DorvinButton\n   {\n    id No\n   }\n"
             "   UIText\n   {\n    id Txt_Query\n   }\n  }\n";
    s += "  UIContainer\n  {\n   id LevelInfoDisplay\n   position 100, 50, 0\n";
    for (const char* t :
         {"Txt_NavChip", "Txt_WhiteCandy", "Txt_MovieBonus", "Txt_ToolParts", "Txt_InvPieces"})
        s += "   UIText\n   {\n    id " + std::string(t) + "\n   }\n";
    for (const char* m : {"Mdl_NavChip", "Mdl_WhiteCandy", "Mdl_MovieBonus"})
        s += "   UIContainer\n   {\n    id " + std::string(m) + "\n   }\n";
    s += "  }\n  PromptGroup\n  {\n   id promptBar\n";
    for (const char* p : {"Back", "UpDown", "LeftRight", "Info"})
        s += "   PromptText\n   {\n    id " + std::string(p) + "\n   }\n";
    s += "  }\n }\n}\n";
    return s;
}

// One quad per sub-object: each marker and its highlight, the exit pair; "5c" has none.
std::string MapModel() {
    std::string s;
    auto quad = [&](const std::string& name, int i) {
        char v[160];
        snprintf(v, sizeof(v), "v %d 0 0\nv %d 0 0\nv %d 1 0\nv %d 1 0\nf -4 -3 -2 -1\n", i, i + 1,
                 i + 1, i);
        s += "o " + name + "\nusemtl red\n" + v;
    };
    for (int i = 0; i < 13; i++) {
        if (i == 9) continue;
        quad(std::string("m_prop_map_") + kMarkers[i], i * 2);
        quad(std::string("m_prop_map_") + kMarkers[i] + "01", i * 2);
    }
    quad("m_prop_exit", 30);
    quad("m_prop_exit01", 30);
    return s;
}

class LevelSelectTest : public ExtrasTest {
  protected:
    void SetUp() override {
        ExtrasTest::SetUp();
        Add("prop_map.bad", "mesh prop_map\n");
        AddModel("prop_map", MapModel());
        for (int i = 0; i < 13; i++)
            if (OnDisc(i)) Add(std::string(gLevelNames[i]) + ".lv3", "[Level]\n");
        StartDisc();
        SetString(150, "Main menu");
        SetString(153, "Collect %d chips");
        SetString(39, "Find idol one");
        SetString(40, "Find idol two");
        SetString(37, "Pieces %d of %d");
        SetString(38, "Parts %d of %d");
        for (int i = 0; i < 13; i++)
            SetString(730 + i, gLevelNames[i]);
    }
    // The levels whose files the test disc holds.
    virtual bool OnDisc(int) const { return true; }
    void Open(int buttons = 13, bool confirm = true) {
        Layout(LevelSelectLayout(buttons, confirm));
        screen = ui_cast<LevelSelectScreen>(Screen("LevelSelect"));
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->map, nullptr);
        ASSERT_NE(screen->map->model, nullptr);
    }
    void Unlock(int upTo) {
        for (int i = 0; i <= upTo; i++)
            gb.gameStateData.SetLevelUnlocked(i, true);
    }
    void Chips(int n) {
        for (int level = 0; level < 13 && n > 0; level++)
            for (int i = 0; i < gNavChipsPerLevel[level] && n > 0; i++, n--)
                gb.gameStateData.SetNavChipCollected(level, i, true);
    }
    bool Shown(const std::string& name) {
        Model* m = screen->map->model;
        return m->IsSubObjectEnabled(m->GetSubObjectIndex(name.c_str()));
    }
    void Step(int button) {
        Press(button);
        screen->Update();
        Release();
    }
    const char* Text(UIText* t) { return t ? t->GetString() : nullptr; }
    // The automatic switch from each case's level: the level it sets and the state it asks for.
    struct AutoSwitch {
        int current, next, state;
    };
    void ExpectAutomaticSwitch(std::initializer_list<AutoSwitch> cases) {
        gb.autoLevelSwitch = true;
        for (const AutoSwitch& c : cases) {
            gb.gameStateData.SetCurrentLevel(c.current);
            gGMState.nextState = -1;
            screen->Update();
            EXPECT_EQ(gb.gameStateData.GetCurrentLevel(), c.next) << c.current;
            EXPECT_EQ(gGMState.nextState, c.state) << c.current;
        }
    }
    LevelSelectScreen* screen = nullptr;
};

// Entry opens every level with the all-levels switch or a start level, and places the
// selection after the last level played when that one is open.
TEST_F(LevelSelectTest, EntryUnlocksAndPlacesTheSelection) {
    struct {
        bool allLevels;
        int startLevel, unlockedUpTo, last, selected;
    } cases[] = {
        {true, -1, 0, 3, 4},     // the switch opens "w3a" after "w2c"
        {false, 2, 0, 3, 4},     // as does a start level
        {false, -1, 12, 12, 12}, // after the last level, the last level itself
        {false, -1, 2, 2, 2},    // the next level is locked
        {false, -1, 2, 1, 2},    // "w2a" played, "w2b" open
    };
    Open();
    for (const auto& c : cases) {
        gb.gameStateData.Reset();
        gb.allLevels = c.allLevels;
        gb.startLevel = c.startLevel;
        Unlock(c.unlockedUpTo);
        gb.gameStateData.SetLastLevel(c.last);
        screen->OnEnter();
        EXPECT_EQ(screen->Selection(), c.selected) << c.last;
        if (c.allLevels || c.startLevel != -1) {
            for (int i = 0; i < 13; i++)
                EXPECT_TRUE(gb.gameStateData.GetLevelUnlocked(i)) << i;
        }
        EXPECT_TRUE(Shown(std::string("m_prop_map_") + kMarkers[c.selected] + "01"));
        EXPECT_FALSE(Shown(std::string("m_prop_map_") + kMarkers[c.selected]));
        EXPECT_STREQ(Text(screen->txtLevelName), gLevelNames[c.selected]);
    }
}

TEST_F(LevelSelectTest, LockedLevelsAreDisabledAndHiddenOnTheMap) {
    Open();
    Unlock(2);
    screen->OnEnter();
    ASSERT_EQ(screen->Selection(), 1);
    for (int i = 0; i < 13; i++) {
        const std::string marker = std::string("m_prop_map_") + kMarkers[i];
        EXPECT_EQ(screen->buttons->GetChildItem(i)->bEnabled != 0, i <= 2) << i;
        EXPECT_EQ(Shown(marker), i == 0 || i == 2) << i;
        EXPECT_EQ(Shown(marker + "01"), i == 1) << i;
    }
    EXPECT_TRUE(Shown("m_prop_exit"));
    EXPECT_FALSE(Shown("m_prop_exit01"));
    EXPECT_TRUE(screen->confirm->bVisible == 0 && screen->confirm->bEnabled == 0);
    EXPECT_EQ(screen->infoDisplay->bVisible, 0);
}

// A level whose file the disc does not hold is shown as locked even when every level is
// open, and is never started.
class LevelSelectShortDiscTest : public LevelSelectTest {
  protected:
    bool OnDisc(int level) const override { return level != 2 && level != 12; }
};

TEST_F(LevelSelectShortDiscTest, LevelsNotOnTheDiscAreRefused) {
    Open();
    gb.allLevels = true;
    gb.gameStateData.SetLastLevel(1); // the level after it is not on the disc
    screen->OnEnter();
    EXPECT_EQ(screen->Selection(), 1);
    for (int i = 0; i < 13; i++)
        EXPECT_EQ(screen->buttons->GetChildItem(i)->bEnabled != 0, OnDisc(i)) << i;
    EXPECT_FALSE(Shown("m_prop_map_2b"));
    EXPECT_FALSE(Shown("m_prop_map_6c"));
    EXPECT_TRUE(Shown("m_prop_map_2c"));
    // Browsing passes over the missing levels.
    screen->buttons->SetSelection(11);
    Step(kUIButtonRight);
    EXPECT_EQ(screen->Selection(), 13);
    // A start that reaches one anyway (the selection set from outside) is refused and said.
    screen->buttons->selection = 12;
    gGMState.nextState = -1;
    testing::internal::CaptureStdout();
    Step(kUIButtonSelect);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gGMState.nextState, -1);
    EXPECT_NE(out.find("level w6c is not on this disc"), std::string::npos) << out;
    gb.allLevels = false;
}

// The automatic switch passes over the levels the disc lacks, as the player's choice does:
// from 1 on to 3, and from 11, the last level on this disc, back to the front end.
TEST_F(LevelSelectShortDiscTest, TheAutomaticSwitchPassesOverMissingLevels) {
    Open();
    ExpectAutomaticSwitch({{1, 3, kGameStateLoading}, {11, 0, kGameStateFrontEnd}});
}

// B leaves only for a player who came from the front end; otherwise its prompt is hidden.
TEST_F(LevelSelectTest, BackLeavesOnlyForAPlayerFromTheFrontEnd) {
    Open();
    Unlock(3);
    for (int last : {kGameStateFrontEnd, kGameStateInGame}) {
        gGMState.lastState = last;
        gGMState.nextState = -1;
        screen->promptBack->bVisible = screen->promptBack->bEnabled = 1;
        screen->OnEnter();
        const bool fromFrontEnd = last == kGameStateFrontEnd;
        EXPECT_EQ(screen->promptBack->bVisible != 0, fromFrontEnd);
        const int backs = sounds.Played(99);
        Step(kUIButtonCancel);
        EXPECT_EQ(gGMState.nextState, fromFrontEnd ? kGameStateFrontEnd : -1);
        EXPECT_EQ(sounds.Played(99), backs + (fromFrontEnd ? 1 : 0));
    }
}

// Left and Right move along the open levels and the exit; the exit names text 150, hides the
// information prompt and turns X into nothing.
TEST_F(LevelSelectTest, BrowsingToTheExitAndBack) {
    Open();
    Unlock(1);
    gb.gameStateData.SetLastLevel(0);
    screen->OnEnter();
    ASSERT_EQ(screen->Selection(), 1);
    const int confirms = sounds.Played(98);
    Step(kUIButtonRight);
    EXPECT_EQ(screen->Selection(), kLevelSelectExit);
    EXPECT_EQ(sounds.Played(98), confirms + 1);
    EXPECT_STREQ(Text(screen->txtLevelName), "Main menu");
    EXPECT_TRUE(Shown("m_prop_exit01"));
    EXPECT_FALSE(Shown("m_prop_exit"));
    EXPECT_TRUE(Shown("m_prop_map_2a"));
    EXPECT_FALSE(Shown("m_prop_map_2a01"));
    EXPECT_EQ(screen->promptInfo->bVisible, 0);
    Step(kUIButtonX);
    EXPECT_EQ(screen->infoDisplay->bVisible, 0);
    Step(kUIButtonRight); // wraps to "w1a"
    EXPECT_EQ(screen->Selection(), 0);
    EXPECT_FALSE(Shown("m_prop_exit01"));
    EXPECT_TRUE(Shown("m_prop_exit"));
    EXPECT_TRUE(Shown("m_prop_map_1a01"));
    EXPECT_EQ(screen->promptInfo->bVisible, 1);
    Step(kUIButtonLeft);
    EXPECT_EQ(screen->Selection(), kLevelSelectExit);
}

// The exit's question: Up and Down pass over its text; "No" and B come back, "Yes" leaves.
TEST_F(LevelSelectTest, TheExitQuestion) {
    Open();
    Unlock(0);
    gGMState.lastState = kGameStateInGame;
    screen->OnEnter();
    screen->buttons->SetSelection(kLevelSelectExit);
    Step(kUIButtonSelect);
    ASSERT_TRUE(screen->confirmMode);
    EXPECT_EQ(screen->confirm->selection, 1);
    EXPECT_EQ(screen->confirm->bVisible, 1);
    EXPECT_EQ(screen->buttons->bEnabled, 0);
    EXPECT_EQ(screen->promptBack->bVisible, 1);
    struct {
        int button, selection;
    } moves[] = {{kUIButtonDown, 0}, {kUIButtonDown, 1}, {kUIButtonUp, 0}, {kUIButtonUp, 1}};
    for (const auto& m : moves) {
        Step(m.button);
        EXPECT_EQ(screen->confirm->selection, m.selection);
    }
    Step(kUIButtonSelect); // "No"
    EXPECT_FALSE(screen->confirmMode);
    EXPECT_EQ(screen->buttons->bEnabled, 1);
    EXPECT_EQ(screen->confirm->bVisible, 0);
    EXPECT_EQ(screen->promptBack->bVisible, 0); // from play
    EXPECT_EQ(gGMState.nextState, -1);
    Step(kUIButtonSelect);
    ASSERT_TRUE(screen->confirmMode);
    Step(kUIButtonCancel);
    EXPECT_FALSE(screen->confirmMode);
    EXPECT_EQ(gGMState.nextState, -1);
    Step(kUIButtonSelect);
    Step(kUIButtonUp); // "Yes"
    Step(kUIButtonSelect);
    EXPECT_EQ(gGMState.nextState, kGameStateFrontEnd);
}

// A level behind a condition starts only when it is met; the unlock text names what is
// missing, through the number formatter.
TEST_F(LevelSelectTest, ConditionsOfTheLaterLevels) {
    struct {
        int level, chips;
        bool idol0, idol1;
        const char* unlock; // null: the level starts
    } cases[] = {
        {4, 9, false, false, "Collect 10 chips"},
        {4, 10, false, false, nullptr},
        {7, 19, true, true, "Collect 20 chips"},
        {7, 20, false, false, nullptr},
        {10, 29, true, true, "Collect 30 chips"},
        {12, 49, true, true, "Collect 50 chips"},
        {12, 50, false, false, nullptr},
        {5, 0, false, false, "Find idol one"},
        {5, 0, true, false, nullptr},
        {8, 60, true, false, "Find idol two"},
        {8, 0, false, true, nullptr},
        {6, 0, false, false, nullptr},
    };
    Open();
    for (const auto& c : cases) {
        gb.gameStateData.Reset();
        Unlock(12);
        Chips(c.chips);
        gb.gameStateData.SetIdolCollected(0, c.idol0);
        gb.gameStateData.SetIdolCollected(1, c.idol1);
        gGMState.nextState = -1;
        screen->OnEnter();
        ASSERT_TRUE(screen->buttons->SetSelection(c.level));
        RenderContext root;
        screen->Draw(&root);
        if (c.unlock)
            EXPECT_STREQ(Text(screen->txtUnlock), c.unlock) << c.level << " " << c.chips;
        else
            EXPECT_EQ(Text(screen->txtUnlock), nullptr) << c.level;
        Step(kUIButtonSelect);
        EXPECT_EQ(gGMState.nextState, c.unlock ? -1 : kGameStateLoading) << c.level;
    }
    // The switch and a start level lift every condition.
    gb.gameStateData.Reset();
    gb.allLevels = true;
    gGMState.nextState = -1;
    screen->OnEnter();
    screen->buttons->SetSelection(12);
    Step(kUIButtonSelect);
    EXPECT_EQ(gGMState.nextState, kGameStateLoading);
}

TEST_F(LevelSelectTest, StartingALevelSetsItAndTheBattery) {
    Open();
    Unlock(3);
    gb.gameStateData.SetBatteryPower(5);
    screen->OnEnter();
    screen->buttons->SetSelection(3);
    Step(kUIButtonSelect);
    EXPECT_EQ(gb.gameStateData.GetCurrentLevel(), 3);
    EXPECT_EQ(gb.gameStateData.GetBatteryPower(), 50);
    EXPECT_EQ(gGMState.nextState, kGameStateLoading);
}

TEST_F(LevelSelectTest, TheAutomaticSwitchMovesOnByItself) {
    Open();
    ExpectAutomaticSwitch({{3, 4, kGameStateLoading}, {12, 0, kGameStateFrontEnd}});
}

// The information panel: X opens it with the level's counts, A or B close it.
TEST_F(LevelSelectTest, TheInformationPanel) {
    Open();
    Unlock(12);
    GameStateData& d = gb.gameStateData;
    d.SetNavChipCollected(1, 0, true);
    d.SetNavChipCollected(1, 4, true);
    d.SetWhiteCandyCollected(1, 9, true);
    d.SetSmashPickupCollected(1, true);
    d.SetInventionPartCollected(1, 2, true);
    d.SetWeaponPartCollected(1, 0, true);
    d.SetWeaponPartCollected(1, 1, true);
    struct {
        int level;
        const char *chips, *candy, *movie, *pieces, *parts;
    } cases[] = {
        {1, "2/10", "1/10", "1/1", "Pieces 1 of 5", "Parts 2 of 3"},
        {3, "0/0", "0/5", "0/0", "Pieces 0 of 0", "Parts 0 of 0"},
        {0, "0/0", "0/0", "0/0", "Pieces 0 of 5", "Parts 0 of 3"},
    };
    screen->OnEnter();
    for (const auto& c : cases) {
        screen->buttons->SetSelection(c.level);
        Step(kUIButtonX);
        ASSERT_EQ(screen->infoDisplay->bVisible, 1);
        EXPECT_EQ(screen->promptLeftRight->bVisible, 0);
        RenderContext root;
        screen->Draw(&root);
        EXPECT_STREQ(Text(screen->txtNavChip), c.chips) << c.level;
        EXPECT_STREQ(Text(screen->txtWhiteCandy), c.candy) << c.level;
        EXPECT_STREQ(Text(screen->txtMovieBonus), c.movie) << c.level;
        EXPECT_STREQ(Text(screen->txtInvPieces), c.pieces) << c.level;
        EXPECT_STREQ(Text(screen->txtToolParts), c.parts) << c.level;
        // Left does not move while the panel is open.
        Step(kUIButtonLeft);
        EXPECT_EQ(screen->Selection(), c.level);
        Step(c.level == 1 ? kUIButtonSelect : kUIButtonCancel);
        EXPECT_EQ(screen->infoDisplay->bVisible, 0);
        EXPECT_EQ(screen->promptLeftRight->bVisible, 1);
    }
}

// A layout short of level buttons or without the question, and a last level out of range,
// are read without harm.
TEST_F(LevelSelectTest, AShortLayoutAndABadLastLevel) {
    Open(5, false);
    gb.allLevels = true;
    gb.gameStateData.block[kGsdLastLevel + 3] = 40; // past the table, as a raw block could be
    screen->OnEnter();
    EXPECT_EQ(screen->confirm, nullptr);
    for (int i = 0; i < 8; i++)
        Step(kUIButtonRight);
    // The layout's last button stands at index 5, which is a level by its place.
    screen->buttons->SetSelection(5);
    Step(kUIButtonX);
    RenderContext root;
    screen->Draw(&root);
    Step(kUIButtonCancel);
    Step(kUIButtonSelect);
    EXPECT_EQ(gb.gameStateData.GetCurrentLevel(), 5);
    // "5c" has no sub-objects on this map: moving the highlight to and from it does nothing.
    screen->ShowSelection(9, 9);
    screen->ShowSelection(13, 9);
    screen->ShowSelection(9, 13);
    EXPECT_TRUE(Shown("m_prop_exit01"));
}

} // namespace

namespace {

// The demo disc's level-select layout, roll and cards: read whole, with every element the
// screens look up.
TEST_F(ExtrasTest, TheDemoDiscsLevelSelectAndExtrasData) {
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    testing::internal::CaptureStdout();
    const bool loaded = system->Load("LevelSelect.ui", nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(out.find("UI string table full"), std::string::npos) << out;
    system->Resolve();
    auto* screen = ui_cast<LevelSelectScreen>(Screen("LevelSelect"));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->buttons, nullptr);
    EXPECT_EQ(screen->buttons->childCount, 14);
    EXPECT_STREQ(screen->buttons->GetChildItem(13)->id, "Exit");
    ASSERT_NE(screen->confirm, nullptr);
    EXPECT_NE(screen->confirm->FindChild("Yes"), nullptr);
    EXPECT_NE(screen->confirm->FindChild("No"), nullptr);
    EXPECT_NE(ui_cast<UIText>(screen->confirm->GetChildItem(2)), nullptr);
    for (const void* p : {(const void*)screen->promptBar, (const void*)screen->promptBack,
                          (const void*)screen->promptUpDown, (const void*)screen->promptLeftRight,
                          (const void*)screen->promptInfo, (const void*)screen->txtLevelName,
                          (const void*)screen->txtUnlock, (const void*)screen->mdlMap,
                          (const void*)screen->infoDisplay, (const void*)screen->txtNavChip,
                          (const void*)screen->txtWhiteCandy, (const void*)screen->txtMovieBonus,
                          (const void*)screen->txtToolParts, (const void*)screen->txtInvPieces,
                          (const void*)screen->mdlNavChip, (const void*)screen->mdlWhiteCandy,
                          (const void*)screen->mdlMovieBonus})
        EXPECT_NE(p, nullptr);
    // The roll in both display modes and the cards of the two bio files.
    for (const char* mask : {"pal", "ntsc"}) {
        OrnIni ini{};
        ASSERT_TRUE(ini.Init("credits.ini", 0, mask));
        int masked = 0, lines = 0;
        for (OrnIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l), lines++)
            if (l->GetMaskName()) masked++;
        EXPECT_EQ(masked, 1) << mask;
        EXPECT_GT(lines, 15) << mask;
        ini.Deinit();
    }
    for (const char* file : {"bio_en.ini", "bio_fr.ini"}) {
        OrnIni ini{};
        ASSERT_TRUE(ini.Init(file, kIniFlagNoEmptyLines | kIniFlagNoComma)) << file;
        for (const char* section : {"DORVIN", "VEXA", "ZARN", "RUSKO", "TAVIK"}) {
            OrnIniLine* l = ini.GotoLine(section, nullptr);
            ASSERT_NE(l, nullptr) << file << " " << section;
            OrnIniLine* first = ini.PeekNextLine(l);
            ASSERT_NE(first, nullptr) << file << " " << section;
            EXPECT_GT(first->dataCount, 0) << file << " " << section;
        }
        ini.Deinit();
    }
}

} // namespace
