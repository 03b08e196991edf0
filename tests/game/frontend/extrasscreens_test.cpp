// The extras: the gallery's grid, locks, wrapping and viewing; the bonus movies' locks; the
// credits roll's walk, stick, masks and end; the bio cards' text cycle and pictures.
#include <string>
#include <vector>

#include "engine/core/package.h"
#include "game/framework/gamestatedata.h"
#include "game/frontend/extrasscreens.h"
#include "engine/core/filesys.h"
#include "tests/game/demo/demorender.h"
#include "tests/game/frontend/extrasfixture.h"
#include "ui/framework/uiformat.h"

namespace {

class ExtrasScreensTest : public ExtrasTest {};

// ---- the number formatter ----

TEST(UIFormat, ReplacesOnlyNumbersInOrderAndCutsAtTheBuffer) {
    const int two[] = {7, 42};
    struct {
        const char* format;
        int size, count;
        const char* expected;
    } cases[] = {
        {"%d/%d", 32, 2, "7/42"},
        {"%s and %x %d%%", 32, 2, "%s and %x 7%%"}, // other conversions stay text
        {"%d %d %d", 32, 2, "7 42 %d"},             // more tokens than numbers
        {"chips %d", 9, 1, "chips 7"},
        {"chips %d/%d", 10, 2, "chips 7/4"}, // cut inside a number
        {"abcdef", 4, 0, "abc"},
        {nullptr, 8, 2, ""},
    };
    for (const auto& c : cases) {
        char out[32];
        memset(out, 'x', sizeof(out));
        const int n = UI_FormatInts(out, c.size, c.format, two, c.count);
        EXPECT_STREQ(out, c.expected) << (c.format ? c.format : "null");
        EXPECT_EQ(n, int(strlen(c.expected)));
    }
}

// ---- gallery ----

std::string GalleryLayout() {
    return "Root\n{\n GalleryScreen\n {\n  id Scr_Gallery\n"
           "  GalleryButtonGroup\n  {\n   id Btns_Gallery\n  }\n"
           "  PromptGroup\n  {\n   id PG_Gallery\n"
           "   PromptText\n   {\n    id UpDown\n   }\n"
           "   PromptText\n   {\n    id LeftRight\n   }\n"
           "   PromptText\n   {\n    id Forward\n   }\n  }\n }\n}\n";
}

TEST_F(ExtrasScreensTest, PicturesFollowTheCandyOrder) {
    struct {
        int picture, level, candy;
    } cases[] = {{0, 1, 0}, {9, 1, 9}, {10, 2, 0}, {20, 3, 0}, {25, 4, 0}, {99, 12, 4}};
    for (const auto& c : cases) {
        int level = -1, candy = -1;
        ASSERT_TRUE(Gallery_PictureCandy(c.picture, &level, &candy)) << c.picture;
        EXPECT_EQ(level, c.level) << c.picture;
        EXPECT_EQ(candy, c.candy) << c.picture;
    }
    EXPECT_FALSE(Gallery_PictureCandy(-1, nullptr, nullptr));
    EXPECT_FALSE(Gallery_PictureCandy(100, nullptr, nullptr));
}

TEST_F(ExtrasScreensTest, TheGridIsBuiltAndClippedToItsWindow) {
    StartDisc();
    Layout(GalleryLayout());
    auto* screen = ui_cast<GalleryScreen>(Screen("Scr_Gallery"));
    ASSERT_NE(screen, nullptr);
    GalleryButtonGroup* grid = screen->grid;
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->childCount, 100);
    auto* b23 = static_cast<UIContainer*>(grid->GetChildItem(23));
    EXPECT_FLOAT_EQ(b23->attributes.position.x, 3 * 85.0f);
    EXPECT_FLOAT_EQ(b23->attributes.position.y, 2 * 57.0f);
    ASSERT_EQ(b23->childCount, 2);
    auto* locked = ui_cast<UIImage>(b23->GetChildItem(0));
    auto* thumb = ui_cast<UIImage>(b23->GetChildItem(1));
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(thumb, nullptr);
    EXPECT_STREQ(locked->textureName, "gallery_locked_tn");
    EXPECT_STREQ(thumb->textureName, "gallery_023_tn");
    EXPECT_FLOAT_EQ(thumb->attributes.width, 83.0f);
    EXPECT_FLOAT_EQ(thumb->attributes.height, 55.0f);
    screen->OnEnter();
    grid->Update();
    // At (320, 230): columns 0 to 2 and rows 0 to 2 lie inside 70..570 by 60..380.
    int shown = 0;
    for (int i = 0; i < 100; i++)
        shown += grid->GetChildItem(i)->bVisible;
    EXPECT_EQ(shown, 9);
    EXPECT_EQ(grid->GetChildItem(22)->bVisible, 1);
    EXPECT_EQ(grid->GetChildItem(23)->bVisible, 0);
    EXPECT_EQ(grid->GetChildItem(30)->bVisible, 0);
}

// The thumbnails reach the screen in their own colours: after the grid's update every button's
// colour, which its pictures take, is white (its menu-button update dyes it green first).
TEST_F(ExtrasScreensTest, ThumbnailsKeepTheirColours) {
    StartDisc();
    Layout(GalleryLayout());
    auto* screen = ui_cast<GalleryScreen>(Screen("Scr_Gallery"));
    ASSERT_NE(screen, nullptr);
    gb.extrasUnlocked = true;
    screen->OnEnter();
    for (int frame = 0; frame < 3; frame++) {
        screen->Update();
        for (int i = 0; i < 100; i++) {
            UIObject* b = screen->grid->GetChildItem(i);
            ASSERT_NE(b, nullptr);
            RenderContext root;
            RenderContext button(&root, &b->attributes);
            RenderContext picture(&button,
                                  &static_cast<UIContainer*>(b)->GetChildItem(1)->attributes);
            EXPECT_EQ(picture.colour.x, 1.0f) << i;
            EXPECT_EQ(picture.colour.y, 1.0f) << i;
            EXPECT_EQ(picture.colour.z, 1.0f) << i;
        }
    }
    gb.extrasUnlocked = false;
}

// Candy and the unlock-extras switch open pictures; the rest show the placeholder.
TEST_F(ExtrasScreensTest, LockedAndOpenPictures) {
    StartDisc();
    Layout(GalleryLayout());
    auto* screen = ui_cast<GalleryScreen>(Screen("Scr_Gallery"));
    ASSERT_NE(screen, nullptr);
    gb.gameStateData.SetWhiteCandyCollected(1, 0, true);
    gb.gameStateData.SetWhiteCandyCollected(2, 3, true);
    auto thumbShown = [&](int p) {
        return static_cast<UIContainer*>(screen->grid->GetChildItem(p))->GetChildItem(1)->bVisible;
    };
    auto lockShown = [&](int p) {
        return static_cast<UIContainer*>(screen->grid->GetChildItem(p))->GetChildItem(0)->bVisible;
    };
    screen->OnEnter();
    for (int p = 0; p < 100; p++) {
        const bool open = p == 0 || p == 13;
        EXPECT_EQ(thumbShown(p) != 0, open) << p;
        EXPECT_EQ(lockShown(p) != 0, !open) << p;
    }
    gb.extrasUnlocked = true;
    screen->OnEnter();
    for (int p = 0; p < 100; p++)
        EXPECT_EQ(thumbShown(p), 1) << p;
}

// Every move keeps the selected thumbnail where it was on screen, wrapping at the edges.
TEST_F(ExtrasScreensTest, TheGridWrapsAndKeepsTheSelectionInPlace) {
    StartDisc();
    Layout(GalleryLayout());
    auto* screen = ui_cast<GalleryScreen>(Screen("Scr_Gallery"));
    ASSERT_NE(screen, nullptr);
    screen->OnEnter();
    GalleryButtonGroup* grid = screen->grid;
    struct {
        int button, selection;
    } moves[] = {
        {kUIButtonUp, 90},   {kUIButtonDown, 0},  {kUIButtonLeft, 9},  {kUIButtonRight, 0},
        {kUIButtonRight, 1}, {kUIButtonDown, 11}, {kUIButtonLeft, 10}, {kUIButtonLeft, 19},
        {kUIButtonUp, 9},    {kUIButtonUp, 99},   {kUIButtonDown, 9},
    };
    for (const auto& m : moves) {
        const int moved = sounds.Played(97);
        Press(m.button);
        screen->Update();
        EXPECT_EQ(grid->selection, m.selection) << m.button;
        EXPECT_EQ(sounds.Played(97), moved + 1);
        const UIObject* b = grid->GetChildItem(grid->selection);
        EXPECT_FLOAT_EQ(b->attributes.position.x + grid->attributes.position.x, 320.0f);
        EXPECT_FLOAT_EQ(b->attributes.position.y + grid->attributes.position.y, 230.0f);
    }
}

// A on an open picture reads its one-file package in the temporary area and shows it; B
// returns to the grid, and B again leaves with the picture released. A on a locked picture
// does nothing.
TEST_F(ExtrasScreensTest, ViewingAPicture) {
    Add("gallery_000.tex", std::string(64, '\0'));
    StartDisc();
    Layout(GalleryLayout());
    auto* screen = ui_cast<GalleryScreen>(Screen("Scr_Gallery"));
    ASSERT_NE(screen, nullptr);
    gb.gameStateData.SetWhiteCandyCollected(1, 0, true);
    system->PushScreen("Scr_Gallery");
    system->Update(); // entered
    ASSERT_EQ(system->GetCurrentScreen(), screen);
    screen->grid->SetSelection(1); // locked
    Press(kUIButtonSelect);
    screen->Update();
    EXPECT_EQ(screen->loading, 0);
    screen->grid->SetSelection(0);
    Press(kUIButtonSelect);
    screen->Update();
    ASSERT_EQ(screen->loading, 1);
    EXPECT_EQ(OrnHeap::TempMemOverride(), 0);
    Release();
    for (int i = 0; i < 10 && screen->loading; i++)
        screen->Update();
    EXPECT_EQ(screen->loading, 0);
    EXPECT_EQ(screen->viewing, 1);
    EXPECT_NE(screen->picture, nullptr);
    EXPECT_EQ(screen->grid->bVisible, 0);
    screen->Update(); // the prompts follow at the next update
    EXPECT_EQ(screen->prompts->FindChild("Forward")->bVisible, 0);
    EXPECT_EQ(OrnPackage_GetEntryCount(), 0);
    Press(kUIButtonCancel);
    screen->Update();
    EXPECT_EQ(screen->viewing, 0);
    EXPECT_EQ(screen->grid->bVisible, 1);
    EXPECT_NE(screen->picture, nullptr);
    Press(kUIButtonCancel);
    screen->Update();
    EXPECT_EQ(screen->picture, nullptr);
    EXPECT_TRUE(system->exitRequested || system->GetCurrentScreen() != screen);
}

// ---- bonus movies ----

TEST_F(ExtrasScreensTest, TheFourMovieRules) {
    GameStateData& d = gb.gameStateData;
    for (int m = 0; m < 4; m++)
        EXPECT_FALSE(BonusMovies_Unlocked(m)) << m;
    d.SetLevelVisited(0, true);
    d.SetPlayOnce(23, true);
    for (int level : {1, 2, 4, 5, 7, 8, 10})
        d.SetSmashPickupCollected(level, true);
    for (int level = 0; level < 13; level++)
        for (int i = 0; i < gNavChipsPerLevel[level]; i++)
            d.SetNavChipCollected(level, i, !(level == 11 && i == 4));
    EXPECT_TRUE(BonusMovies_Unlocked(0));
    EXPECT_TRUE(BonusMovies_Unlocked(1));
    EXPECT_FALSE(BonusMovies_Unlocked(2)); // level 11's camera missing
    EXPECT_FALSE(BonusMovies_Unlocked(3)); // one chip missing
    d.SetSmashPickupCollected(11, true);
    d.SetNavChipCollected(11, 4, true);
    EXPECT_TRUE(BonusMovies_Unlocked(2));
    EXPECT_TRUE(BonusMovies_Unlocked(3));
    d.Reset();
    gb.extrasUnlocked = true;
    for (int m = 0; m < 4; m++)
        EXPECT_TRUE(BonusMovies_Unlocked(m)) << m;
    EXPECT_FALSE(BonusMovies_Unlocked(4));
}

TEST_F(ExtrasScreensTest, ALockedMovieDimsAndNamesItsCondition) {
    StartDisc();
    Layout("Root\n{\n BonusMoviesScreen\n {\n  id Scr_Movies\n"
           "  NoisyButtonGroup\n  {\n   id Btns_Movies\n"
           "   DorvinButton\n   {\n    id M0\n    OnActivate\n    {\n     target M0\n"
           "     message Hide\n    }\n   }\n"
           "   DorvinButton\n   {\n    id M1\n   }\n"
           "   DorvinButton\n   {\n    id M2\n   }\n"
           "   DorvinButton\n   {\n    id M3\n   }\n  }\n"
           "  UIText\n  {\n   id Txt_Unlock\n  }\n }\n}\n");
    auto* screen = ui_cast<BonusMoviesScreen>(Screen("Scr_Movies"));
    ASSERT_NE(screen, nullptr);
    gb.gameStateData.SetPlayOnce(23, true); // only movie 1
    screen->buttons->SetSelection(0);
    screen->OnEnter();
    EXPECT_EQ(screen->txtUnlock->bVisible, 1);
    EXPECT_EQ(screen->txtUnlock->stringId, 145);
    EXPECT_FLOAT_EQ(screen->buttons->GetChildItem(0)->attributes.colour.x, 0.5f);
    for (int selected = 0; selected < 4; selected++) {
        screen->buttons->SetSelection(selected);
        screen->Update();
        EXPECT_EQ(screen->txtUnlock->bVisible, selected == 1 ? 0 : 1) << selected;
        if (selected != 1) {
            EXPECT_EQ(screen->txtUnlock->stringId, 145 + selected);
        }
        for (int b = 0; b < 4; b++) {
            if (b != 1 && b != selected) {
                EXPECT_FLOAT_EQ(screen->buttons->GetChildItem(b)->attributes.colour.x, 0.5f) << b;
            }
        }
    }
    // A on a locked movie does nothing; on an open one the group activates it.
    screen->buttons->SetSelection(0);
    Press(kUIButtonSelect);
    screen->Update();
    EXPECT_EQ(screen->buttons->GetChildItem(0)->bVisible, 1);
    gb.extrasUnlocked = true;
    screen->OnEnter();
    EXPECT_EQ(screen->txtUnlock->bVisible, 0);
    EXPECT_FLOAT_EQ(screen->buttons->GetChildItem(0)->attributes.colour.x, 1.0f);
    Press(kUIButtonSelect);
    screen->Update();
    EXPECT_EQ(screen->buttons->GetChildItem(0)->bVisible, 0);
}

// ---- credits ----

class CreditsTest : public ExtrasScreensTest {
  protected:
    void SetUp() override {
        ExtrasScreensTest::SetUp();
        StartDisc();
        Layout("Root\n{\n CreditsScreen\n {\n  id Scr_Credits\n"
               "  OnSelectPressed\n  {\n   target Scr_Credits\n   message Hide\n  }\n }\n}\n");
        screen = ui_cast<CreditsScreen>(Screen("Scr_Credits"));
        ASSERT_NE(screen, nullptr);
        SetString(751, "Design");
    }
    struct Drawn {
        CreditsItem::Kind kind;
        float y;
        int alpha;
        std::string text;
    };
    std::vector<Drawn> Walk() {
        std::vector<Drawn> out;
        screen->WalkText(
            [](const CreditsItem& item, void* user) {
                static_cast<std::vector<Drawn>*>(user)->push_back(
                    {item.kind, item.y, item.alpha, item.text});
            },
            &out);
        return out;
    }
    CreditsScreen* screen = nullptr;
};

// A line is drawn strictly between y 100 and 350, fading over 50 units at each end.
TEST_F(CreditsTest, TheRollsLinesAndTheirFades) {
    const std::string text = "[1]\nAda Quill lead\n\nBo Fenn\n";
    screen->ParseCredits(text.c_str(), int(text.size()), "ntsc");
    struct {
        float scroll;
        std::vector<std::pair<float, int>> drawn; // y, alpha
    } cases[] = {
        {0.0f, {}},                               // the heading sits at 350
        {25.0f, {{325.0f, 64}}},                  // only the heading, at half alpha
        {100.0f, {{250.0f, 128}, {290.0f, 128}}}, // heading, credit; the gap, the credit at 384
        {250.0f, {{140.0f, 102}, {234.0f, 128}}}, // "[1]" reached 100 and is gone
        {200.0f, {{150.0f, 128}, {190.0f, 128}, {284.0f, 128}}},
        {225.0f, {{125.0f, 64}, {165.0f, 128}, {259.0f, 128}}},
    };
    for (const auto& c : cases) {
        screen->phase = 0;
        screen->scroll = c.scroll;
        std::vector<Drawn> d = Walk();
        ASSERT_EQ(d.size(), c.drawn.size()) << c.scroll;
        for (size_t i = 0; i < d.size(); i++) {
            EXPECT_FLOAT_EQ(d[i].y, c.drawn[i].first) << c.scroll << " " << i;
            EXPECT_EQ(d[i].alpha, c.drawn[i].second) << c.scroll << " " << i;
        }
    }
    screen->scroll = 100.0f;
    std::vector<Drawn> d = Walk();
    EXPECT_EQ(d[0].kind, CreditsItem::kHeading);
    EXPECT_EQ(d[0].text, "Design");
    EXPECT_EQ(d[1].text, "Ada Quill lead");
}

TEST_F(CreditsTest, ExactlyAtTheEdgesNothingIsDrawn) {
    const std::string text = "Solo line\n";
    screen->ParseCredits(text.c_str(), int(text.size()), "pal");
    for (float scroll : {0.0f, 250.0f}) {
        screen->phase = 0;
        screen->scroll = scroll;
        EXPECT_TRUE(Walk().empty()) << scroll;
    }
}

// Headings whose string lies outside the table are skipped with their space; long lines
// are cut.
TEST_F(CreditsTest, BadHeadingsAndLongLines) {
    gpTranslation_StringArray[752] = nullptr; // heading 2 has no text
    std::string text = "[-800]\n[-1]\n[300]\n[99999999999]\n[2]\n[1]\n";
    text += "Long " + std::string(400, 'w') + "\n";
    screen->ParseCredits(text.c_str(), int(text.size()), "pal");
    screen->scroll = 6 * 40.0f + 100.0f;
    std::vector<Drawn> d = Walk();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].text, "Design");
    EXPECT_FLOAT_EQ(d[0].y, 210.0f); // five skipped headings kept their 40 units each
    EXPECT_EQ(d[1].text.size(), size_t(kExtrasTextMax - 1));
}

TEST_F(CreditsTest, MasksFollowTheDisplayMode) {
    EXPECT_STREQ(CreditsScreen::MaskFor(0), "pal");
    EXPECT_STREQ(CreditsScreen::MaskFor(1), "ntsc");
    const std::string text = "<pal>Pal line\n<ntsc>Ntsc line\nBoth\n";
    for (const char* mask : {"pal", "ntsc"}) {
        screen->ParseCredits(text.c_str(), int(text.size()), mask);
        screen->phase = 0;
        screen->scroll = 150.0f;
        std::vector<Drawn> d = Walk();
        ASSERT_EQ(d.size(), 2u) << mask;
        EXPECT_EQ(d[0].text, std::string(mask) == "pal" ? "Pal line" : "Ntsc line");
        EXPECT_EQ(d[1].text, "Both");
        EXPECT_FLOAT_EQ(d[1].y, 234.0f);
    }
}

// The stick: forward at 160 a second times its push, back only above a scroll of 10, and
// 40 a second at rest.
TEST_F(CreditsTest, TheStickRules) {
    screen->OnEnter();
    struct {
        float start, stick, after;
    } cases[] = {
        {0.0f, 0.0f, 2.5f},   {0.0f, -0.5f, 5.0f}, {20.0f, 1.0f, 10.0f},
        {10.0f, 1.0f, 10.0f}, {5.0f, 0.5f, 5.0f},  {10.5f, 0.5f, 5.5f},
    };
    for (const auto& c : cases) {
        screen->phase = 0;
        screen->scroll = c.start;
        UIInput()->stickY = c.stick;
        screen->Update();
        EXPECT_FLOAT_EQ(screen->scroll, c.after) << c.start << " " << c.stick;
    }
    UIInput()->stickY = -1.0f;
    screen->phase = 1;
    screen->scroll = 0.0f;
    screen->Update();
    EXPECT_FLOAT_EQ(screen->scroll, 2.5f); // the logos ignore the stick
}

// The logos follow the text once its end has left the top; then the screen sends its select
// event every frame. An empty roll goes straight to the logos.
TEST_F(CreditsTest, PhasesAndTheLogos) {
    const std::string text = "One\n";
    screen->ParseCredits(text.c_str(), int(text.size()), "pal");
    screen->scroll = 215.0f; // the line at 135, the end at 169
    Walk();
    EXPECT_EQ(screen->phase, 0);
    screen->scroll = 216.0f; // the end at 168: still below the top
    Walk();
    EXPECT_EQ(screen->phase, 0);
    screen->scroll = 284.0f; // the end at 100
    Walk();
    ASSERT_EQ(screen->phase, 1);
    EXPECT_FLOAT_EQ(screen->logoBase, 284.0f);
    std::vector<std::pair<float, float>> logos;
    auto collect = [](int, float y, float alpha, void* user) {
        static_cast<std::vector<std::pair<float, float>>*>(user)->push_back({y, alpha});
    };
    screen->scroll = 284.0f + 205.0f; // logo 0 at 145
    screen->WalkLogos(collect, &logos);
    ASSERT_EQ(logos.size(), 5u);
    EXPECT_FLOAT_EQ(logos[0].first, 145.0f);
    EXPECT_FLOAT_EQ(logos[0].second, 0.3f);
    EXPECT_FLOAT_EQ(logos[1].first, 145.0f + 158.0f);
    EXPECT_FLOAT_EQ(logos[1].second, (320.0f - 303.0f) / 50.0f);
    EXPECT_FLOAT_EQ(logos[3].first, 145.0f + 158.0f * 2 + 126.0f);
    EXPECT_FLOAT_EQ(logos[3].second, 0.0f);
    EXPECT_EQ(screen->phase, 1);
    // The last logo's centre above the top ends the roll.
    screen->scroll = 284.0f + 250.0f + 158.0f * 2 + 126.0f + 126.0f + 1.0f;
    screen->WalkLogos(nullptr, nullptr);
    EXPECT_EQ(screen->phase, 2);
    screen->Update();
    EXPECT_EQ(screen->bVisible, 0);
    // Nothing to roll.
    screen->ParseCredits("", 0, "pal");
    screen->phase = 0;
    screen->scroll = 0.0f;
    Walk();
    EXPECT_EQ(screen->phase, 1);
}

// In the end-of-game state A asks for the level select and B for the front end, and that
// frame does nothing else.
TEST_F(CreditsTest, AAndBAfterTheGame) {
    screen->OnEnter();
    struct {
        int state, button, next;
        float scroll;
    } cases[] = {
        {kGameStateEndOfGame, kUIButtonSelect, kGameStateLevelSelect, 0.0f},
        {kGameStateEndOfGame, kUIButtonCancel, kGameStateFrontEnd, 0.0f},
        {kGameStateEndOfGame, -1, -1, 2.5f},
        {kGameStateFrontEnd, kUIButtonSelect, -1, 2.5f},
    };
    for (const auto& c : cases) {
        gGMState.currentState = c.state;
        gGMState.nextState = -1;
        screen->scroll = 0.0f;
        screen->bVisible = 1;
        Press(c.button);
        screen->Update();
        EXPECT_EQ(gGMState.nextState, c.next) << c.state << " " << c.button;
        EXPECT_FLOAT_EQ(screen->scroll, c.scroll);
    }
    // In the front end A is the layout's (here it hides the screen).
    EXPECT_EQ(screen->bVisible, 0);
}

// ---- bio cards ----

class BioTest : public ExtrasScreensTest {
  protected:
    void SetUp() override {
        ExtrasScreensTest::SetUp();
        StartDisc();
    }
    BioCardScreen* Open(const char* id, const std::string& bio) {
        Layout("Root\n{\n BioCardScreen\n {\n  id " + std::string(id) + "\n }\n}\n");
        auto* s = ui_cast<BioCardScreen>(Screen(id));
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        s->ParseBio(bio.c_str(), int(bio.size()));
        s->OnEnter();
        return s;
    }
    // The text shown after t seconds of draws (16 a second), or "" for none.
    static std::string At(BioCardScreen* s, float seconds, int* alpha = nullptr) {
        const char* text = nullptr;
        int a = 0;
        for (float t = 0.0f; t < seconds; t += 0.0625f)
            text = s->StepText(0.0625f, &a);
        if (alpha) *alpha = a;
        return text ? text : "";
    }
};

TEST_F(BioTest, ThreeLinesCycleEveryEightSeconds) {
    BioCardScreen* s =
        Open("Scr_Bio_Rusko", "[DORVIN]\nD1 x\n[RUSKO]\nRusko is a robot\nHe flies, too\n"
                              "Third line\n[TAVIK]\nT1 y\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->character, 3);
    const char* expected[] = {"Rusko is a robot", "He flies, too", "Third line",
                              "Rusko is a robot"};
    int alpha = 0;
    EXPECT_EQ(At(s, 4.0f, &alpha), expected[0]);
    EXPECT_EQ(alpha, 128);
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(At(s, 8.0f), expected[i]) << i;
    // Half a second into a fade-in.
    s->OnEnter();
    At(s, 0.5625f, &alpha);
    EXPECT_EQ(alpha, 64);
}

// Sections without card lines, a section at the end of the file and ids naming nobody show
// no text.
TEST_F(BioTest, NoTextWithoutLines) {
    struct {
        const char* id;
        const char* bio;
    } cases[] = {
        {"Scr_Bio_Tavik", "[DORVIN]\nD1 x\n[TAVIK]\n"},
        {"Scr_Bio_Tavik", "[TAVIK]\n[DORVIN]\nD1 x\n"},
        {"Scr_Bio_Tavik", "[TAVIK]\nNoValues\n"},
        {"Scr_Bio_Nobody", "[DORVIN]\nD1 x\n"},
        {"Scr_Bio_Zarnix", ""},
    };
    for (const auto& c : cases) {
        BioCardScreen* s = Open(c.id, c.bio);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(At(s, 20.0f), "") << c.bio;
        system->FreeResources();
        system->Deinit();
        UIObject::FreeMemory(system);
        system = static_cast<UISystem*>(UISystem::descriptor.Create());
        ASSERT_NE(system, nullptr);
        system->Init();
    }
}

// The demo disc holds every picture the extras and the enemies page name: the three bio
// pictures of each character, each gallery picture with its thumbnail, the bullies' second
// skin.
TEST_F(BioTest, TheDemoDiscHoldsEveryPictureTheExtrasName) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    std::vector<std::string> missing;
    auto need = [&](const std::string& name) {
        if (!FileSys_Exists(name.c_str(), nullptr)) missing.push_back(name);
    };
    for (const char* who : {"dorvin", "vexa", "zarn", "rusko", "tavik"})
        for (int i = 1; i <= kBioPictures; i++)
            need(Str_Printf("fx_bio_%s%02d.tex", who, i));
    for (int n = 0; n < kGalleryPictures; n++) {
        need(Str_Printf("gallery_%03d.tex", n));
        need(Str_Printf("gallery_%03d_tn.tex", n));
    }
    need("a_bully2.tex");
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(BioTest, CharactersFilesAndPictures) {
    struct {
        const char* id;
        int character;
    } ids[] = {{"Scr_BioDorvin", 0}, {"Vexotous", 1}, {"Bio_Zarnix_2", 2},
               {"RuskoCard", 3},     {"xTavik", 4},   {"dorvin", -1}};
    for (const auto& c : ids)
        EXPECT_EQ(BioCardScreen::CharacterOf(c.id), c.character) << c.id;
    for (int language = 0; language < 8; language++)
        EXPECT_STREQ(BioCardScreen::FileFor(language),
                     language == kLanguageFrench ? "bio_fr.ini" : "bio_en.ini")
            << language;
    BioCardScreen* s = Open("Scr_BioDorvin", "[DORVIN]\nA b\n");
    ASSERT_NE(s, nullptr);
    // Pictures change every 15 s: the update after the timer passes 15 moves on.
    int seen[4] = {};
    for (int i = 0; i < 16 * 46; i++) {
        s->Update();
        seen[s->currentPicture]++;
    }
    EXPECT_EQ(s->currentPicture, 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

} // namespace
