// The pause menu's information pages: what each offers in a level, its texts and counts,
// how it shades what is not found yet, and where it places its models.
#include <algorithm>

#include "engine/text/translation.h"
#include "game/framework/gamestatedata.h"
#include "tests/game/frontend/menurender.h"
#include "tests/game/pause/pausefixture.h"

namespace {

// Every page, each closing with B; the page-specific elements.
const char kPages[] = R"(Pause
{
    PauseMainScreen
    {
        id Scr_Main
        OnCancelPressed
        {
            target system
            message PopScreen
        }
        OnSelectPressed
        {
            target system
            message PushScreen
            argument Scr_LevelInfo
        }
    }
    PauseMapInfoScreen
    {
        id Scr_MapInfo
        UIImage
        {
            id Img_Map
            position 200, 220, 0
        }
        UIImage
        {
            id Img_InvPiece
        }
        UIImage
        {
            id Img_ToolPart
        }
        UIImage
        {
            id Img_Objective
        }
        UIText
        {
            id Txt_Heading
        }
    }
    PauseLevelInfoScreen
    {
        id Scr_LevelInfo
        OnCancelPressed
        {
            target system
            message PopScreen
        }
        UIText
        {
            id Txt_Heading
        }
        UIText
        {
            id Txt_ToolParts
        }
        UIText
        {
            id Txt_InvPieces
        }
        UIContainer
        {
            id Mdl_ToolPart01
        }
        UIContainer
        {
            id Mdl_ToolPart02
        }
        UIContainer
        {
            id Mdl_ToolPart03
        }
        UIContainer
        {
            id Mdl_InvPiece01
        }
        UIContainer
        {
            id Mdl_InvPiece02
        }
        UIContainer
        {
            id Mdl_InvPiece03
        }
        UIContainer
        {
            id Mdl_InvPiece04
        }
        UIContainer
        {
            id Mdl_InvPiece05
        }
        UIContainer
        {
            id Mdl_Battery
        }
        SliderBarImage
        {
            id Bar_Battery
        }
        UIContainer
        {
            id Anm_LifeRings
        }
        UIText
        {
            id Txt_Lives
        }
        UIContainer
        {
            id Mdl_NavChip
        }
        UIText
        {
            id Txt_NavChip
        }
        UIContainer
        {
            id Mdl_WhiteCandy
        }
        UIText
        {
            id Txt_WhiteCandy
        }
        UIContainer
        {
            id Mdl_SmashBonus
            position 100, 100, 0
        }
        UIText
        {
            id Txt_SmashBonus
        }
    }
    PauseCollectInfoScreen
    {
        id Scr_CollectInfo
        UIContainer
        {
            id Mdl_Object
        }
        UIText
        {
            id Txt_Heading
        }
        UIText
        {
            id Txt_Desc
        }
        UIText
        {
            id Txt_ThisLevel
        }
        UIText
        {
            id Txt_Total
        }
    }
    PauseRuskoInfoScreen
    {
        id Scr_RuskoInfo
        UIText
        {
            id Txt_Heading
        }
        UIText
        {
            id Txt_Desc
        }
        UIContainer
        {
            id Mdl_Object
        }
    }
    PauseToolInfoScreen
    {
        id Scr_ToolInfo
        UIText
        {
            id Txt_Heading
        }
        UIText
        {
            id Txt_Desc
        }
        UIContainer
        {
            id Anm_Model
        }
        UIContainer
        {
            id Grp_NoGadgets
        }
    }
    PauseEnemyInfoScreen
    {
        id Scr_EnemyInfo
        OnCancelPressed
        {
            target system
            message PopScreen
        }
        UIText
        {
            id Txt_Heading
        }
        UIText
        {
            id Txt_Desc
        }
        UIContainer
        {
            id Anm_Enemy
        }
        UIText
        {
            id Txt_NotMet
        }
    }
}
)";

// Fixture for the page tests. Game state is set through gb first, then OpenPage reloads the menu
// so that the page reads it. Tests compare element fields, and the lists of created and drawn
// models, with literal expectations. Translation strings replaced through SetString are put back
// in TearDown.
class PausePagesTest : public PauseTest {
  protected:
    // The menu loaded on a level and opened on a page.
    void OpenPage(int level, const char* page) {
        // Unloading first lets a test call OpenPage once per case in a loop. The level must be set
        // before Start and Open, so that a page is built and entered for the new level. Page
        // pointers taken before this call belong to the old menu and must be fetched again.
        PauseMenu_Deinit();
        gb.gameStateData.SetCurrentLevel(level);
        // Cleared before the load, so Created answers only for models made for this level. The
        // drawn list is not cleared here; a test that counts draws clears it just before
        // PauseMenu_Draw.
        created.clear();
        Start(kPages);
        Open(page);
        Frame();
    }
    // Tests mostly use the result without a null check, so the id and T must match an entry in
    // kPages.
    template <typename T> T* Page(const char* id) { return ui_cast<T>(PauseScreen(id)); }
    // A literal text wins over the string id. An element with no text and id 731 reads "#731", so
    // comparing with "4" also fails when a page set a translation id instead of a number.
    std::string Text(UIText* t) {
        if (!t) return "<none>";
        return t->text ? t->text : "#" + std::to_string(t->stringId);
    }
    bool Created(const char* name) const {
        return std::find(created.begin(), created.end(), name) != created.end();
    }
    // Stores the pointer itself, so the text must live until TearDown, as a string literal does.
    // Only the first call for an index saves the old entry; saving on a second call would record
    // the test's own text as the original.
    void SetString(int n, const char* text) {
        if (!saved.count(n)) saved[n] = gpTranslation_StringArray[n];
        gpTranslation_StringArray[n] = const_cast<char*>(text);
    }
    // The string array is global and outlives the test, so the entries changed here go back before
    // the base fixture is torn down.
    void TearDown() override {
        for (auto& [n, text] : saved)
            gpTranslation_StringArray[n] = text;
        PauseTest::TearDown();
    }
    // Original pointers by string index, holding only the entries that SetString replaced. The map
    // does not own the texts.
    std::map<int, char*> saved;
    // The items that right steps through from item 0, back to 0.
    std::vector<int> Offered(PauseCollectInfoScreen* p) {
        // Each item is recorded before the tap that leaves it, so the list starts with the item
        // shown on entry. In level 3 the sixth tap goes from 6 back to 0 and ends the loop with
        // six entries. The limit of 16 ends the loop if the page never returns to 0.
        std::vector<int> items;
        for (int i = 0; i < 16; i++) {
            items.push_back(p->item);
            Tap("right");
            if (p->item == 0) break;
        }
        return items;
    }
};

// ---- the level page ----

TEST_F(PausePagesTest, TheLevelPageCountsWhatTheLevelHolds) {
    GameStateData& g = gb.gameStateData;
    g.SetDorvinCurrentLives(4);
    g.SetNavChipCollected(1, 0, true);
    g.SetNavChipCollected(1, 2, true);
    g.SetWhiteCandyCollected(1, 1, true);
    // Chips 0 and 2 of level 1 make the "2" below; counting this one as well would give "3".
    g.SetNavChipCollected(2, 0, true); // another level's chip does not count here
    OpenPage(1, "Scr_LevelInfo");
    auto* p = Page<PauseLevelInfoScreen>("Scr_LevelInfo");
    PauseMenu_Draw();
    EXPECT_EQ(Text(p->livesText), "4");
    // The total is read from the game's own table, so only the collected number is fixed here and
    // a change in a level's contents does not break the test.
    EXPECT_EQ(Text(p->chipText), "2/" + std::to_string(gNavChipsPerLevel[1]));
    EXPECT_EQ(Text(p->candyText), "1/" + std::to_string(gWhiteCandiesPerLevel[1]));
    // A count is set as literal text, and the string id is -1 so that no translation is named
    // beside it.
    EXPECT_EQ(p->livesText->stringId, -1);
    EXPECT_EQ(ui_cast<UIText>(p->FindChild("Txt_Heading"))->stringId, 731);
}

TEST_F(PausePagesTest, TheBatteryBarShowsAQuarterOfThePowerUnits) {
    struct {
        int power;
        bool unlimited;
        float fraction;
    } cases[] = {{400, false, 1.0f}, {200, false, 0.5f}, {0, false, 0.0f}, {37, true, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        gb.unlimitedPower = c.unlimited;
        gb.gameStateData.SetBatteryPower(c.power);
        OpenPage(1, "Scr_LevelInfo");
        EXPECT_FLOAT_EQ(Page<PauseLevelInfoScreen>("Scr_LevelInfo")->batteryBar->fraction,
                        c.fraction);
    }
    // The last case leaves the flag on, and gb is global, so it is switched off again here.
    gb.unlimitedPower = false;
}

TEST_F(PausePagesTest, ZAndStartCloseOnlyAMenuOpenedOnTheLevelPage) {
    struct {
        const char* pad;
        bool direct;
        bool closes;
    } cases[] = {
        {"z", true, true}, {"start", true, true}, {"z", false, false}, {"start", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pad << (c.direct ? " direct" : " from the main screen"));
        if (c.direct) {
            OpenPage(1, "Scr_LevelInfo");
        } else {
            // With no page named the menu opens on its main screen, and A pushes the level page as
            // the layout's OnSelectPressed says. The level page then has a screen beneath it,
            // which is the difference between the two kinds of case.
            OpenPage(1, nullptr);
            Tap("a");
            ASSERT_STREQ(PauseMenu_Screen(), "Scr_LevelInfo");
        }
        Tap(c.pad);
        Frame();
        EXPECT_EQ(!gb.paused, c.closes);
        // Leaves the menu closed for the next case. Where z or start did nothing, B pops the level
        // page and then the main screen; where the menu has already closed, the loop does not run.
        while (gb.paused)
            Tap("b");
    }
}

// The smash row (its count and its anchor, with what hangs under it) only where the level has
// smashables.
TEST_F(PausePagesTest, TheLabelsFollowTheLevelsGadgetAndInvention) {
    // Level 0 has both labels, level 3 neither and level 2 only the pieces, so each label is seen
    // on and off, and the two are shown to be independent.
    struct {
        int level;
        bool parts, pieces;
    } cases[] = {{0, true, true}, {3, false, false}, {2, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        OpenPage(c.level, "Scr_LevelInfo");
        auto* p = Page<PauseLevelInfoScreen>("Scr_LevelInfo");
        EXPECT_EQ(p->partsLabel->bVisible != 0, c.parts);
        EXPECT_EQ(p->piecesLabel->bVisible != 0, c.pieces);
        if (gSmashablesPerLevel[c.level] == 0) {
            EXPECT_FALSE(p->smashText->bVisible);
            EXPECT_FALSE(p->smashAnchor->bVisible);
        }
        EXPECT_EQ(Created("prop_LightFitting"), c.level == 0);
        EXPECT_EQ(Created("prop_Book_Zarnix"), c.level == 0);
        drawn.clear();
        PauseMenu_Draw();
        // Counts the part and piece models by leaving out the other "prop_" models of the page: 3
        // + 5 = 8 in level 0, 5 in level 2, none in level 3. A smash model with that prefix, such
        // as prop_Barrel_Glorb, would be counted too, so a level that draws one cannot simply be
        // added to the cases.
        const int collectables = int(std::count_if(drawn.begin(), drawn.end(), [](const Drawn& d) {
            return d.name.find("prop_") == 0 && d.name != "prop_Battery" &&
                   d.name != "prop_Chip_Nav" && d.name != "prop_Candy";
        }));
        EXPECT_EQ(collectables, (c.parts ? 3 : 0) + (c.pieces ? 5 : 0));
        // Missing parts and pieces are dark grey and prelit.
        for (const Drawn& d : drawn)
            if (d.name == "prop_LightFitting") {
                // Nothing has been collected in this test, so each fitting must be drawn as
                // missing. A found part is drawn with render type -1 instead, as the collectables
                // test checks.
                EXPECT_EQ(d.renderType, 3);
            }
    }
    // "w5b" has smashables (its barrel, a plain model): the row stays.
    OpenPage(8, "Scr_LevelInfo");
    auto* p = Page<PauseLevelInfoScreen>("Scr_LevelInfo");
    EXPECT_TRUE(p->smashText->bVisible);
    EXPECT_TRUE(p->smashAnchor->bVisible);
}

TEST_F(PausePagesTest, TheBarrelIsRolledOnlyInTheSunkenLevel) {
    Matrix plain = Matrix::identity, rolled = Matrix::identity;
    for (int level : {7, 8}) {
        OpenPage(level, "Scr_LevelInfo");
        drawn.clear();
        PauseMenu_Draw();
        auto it = std::find_if(drawn.begin(), drawn.end(),
                               [](const Drawn& d) { return d.name == "prop_Barrel_Glorb"; });
        // Stops the test before the end iterator is dereferenced below.
        ASSERT_NE(it, drawn.end()) << level;
        (level == 7 ? plain : rolled) = it->placement;
    }
    // Scale 0.5 on both; the sunken one turned a quarter about z.
    EXPECT_NEAR(plain.m[0][0], 0.5f, 1e-5f);
    // A quarter turn moves the 0.5 scale from m[0][0] to m[0][1], since cos 90 is 0 and sin 90 is
    // 1. The absolute value accepts a turn in either direction.
    EXPECT_NEAR(std::fabs(rolled.m[0][1]), 0.5f, 1e-5f);
    EXPECT_NEAR(rolled.m[0][0], 0.0f, 1e-5f);
}

// ---- the map page ----

TEST_F(PausePagesTest, TheMapPageSetsItsLegendAndDrawsThePauseRadar) {
    // The starting values differ from the expected ones, so the checks at the end pass only if the
    // hook really received the pause mode and the map's centre.
    RadarDrawModes mode = kRadarHud;
    OrnVector3 centre(0, 0, 0);
    int radarCalls = 0;
    LinkFakes::hooks.radarDraw = [&](RadarDrawModes m, const OrnVector3& c) {
        mode = m;
        centre = c;
        radarCalls++;
    };
    OpenPage(2, "Scr_MapInfo");
    // The uv values are in the order u0, v0, u1, v1. Each icon is a cell a quarter of the texture
    // wide and high, for example 0.75 to 1 in both directions for the first.
    struct {
        const char* id;
        float uv[4];
        OrnVector4 colour;
    } legend[] = {
        {"Img_InvPiece", {0.75f, 0.75f, 1, 1}, OrnVector4(0, 0, 1, 1)},
        {"Img_ToolPart", {0.75f, 0, 1, 0.25f}, OrnVector4(1, 1, 0, 1)},
        {"Img_Objective", {0, 0.75f, 0.25f, 1}, OrnVector4(1, 0, 0, 1)},
    };
    for (const auto& l : legend) {
        auto* image = Element<UIImage>("Scr_MapInfo", l.id);
        ASSERT_NE(image, nullptr) << l.id;
        EXPECT_FLOAT_EQ(image->u0, l.uv[0]) << l.id;
        EXPECT_FLOAT_EQ(image->v0, l.uv[1]) << l.id;
        EXPECT_FLOAT_EQ(image->u1, l.uv[2]) << l.id;
        EXPECT_FLOAT_EQ(image->v1, l.uv[3]) << l.id;
        EXPECT_EQ(image->attributes.colour.x, l.colour.x) << l.id;
        EXPECT_EQ(image->attributes.colour.z, l.colour.z) << l.id;
        EXPECT_TRUE(image->attributes.given & kUIGivenColour) << l.id;
    }
    // The layout's map image is never shown itself; it marks a place. Its position 200, 220 is the
    // centre handed to the radar below.
    EXPECT_FALSE(Element<UIImage>("Scr_MapInfo", "Img_Map")->bVisible);
    EXPECT_EQ(Element<UIText>("Scr_MapInfo", "Txt_Heading")->stringId, 732);
    PauseMenu_Draw();
    // The hook was set before the page was opened, so a count of one also shows that opening the
    // page and running a frame do not draw the radar.
    EXPECT_EQ(radarCalls, 1);
    EXPECT_EQ(mode, kRadarPauseScreen);
    EXPECT_FLOAT_EQ(centre.x, 200.0f);
    EXPECT_FLOAT_EQ(centre.y, 220.0f);
}

// ---- the collectables page ----

TEST_F(PausePagesTest, TheCollectablesOfferedInALevel) {
    // Item 4 is missing from levels 0 and 3. Items 7 to 14 are missing from level 3, whose level
    // page shows neither parts nor pieces; these eight items match the three parts and five pieces
    // drawn there.
    struct {
        int level;
        std::vector<int> items;
    } cases[] = {
        {0, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {3, {0, 1, 2, 3, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        OpenPage(c.level, "Scr_CollectInfo");
        auto* p = Page<PauseCollectInfoScreen>("Scr_CollectInfo");
        // Offered leaves the page back on item 0, and the tap to the left below relies on that.
        EXPECT_EQ(Offered(p), c.items);
        // Left from item 0 goes to the last item offered.
        Tap("left");
        EXPECT_EQ(p->item, c.items.back());
    }
}

TEST_F(PausePagesTest, TheCountsOfTheCollectablesPage) {
    // A fixed format makes the expected totals independent of the loaded translation.
    SetString(kPauseStringTotalFormat, "%d of %d");
    gb.gameStateData.SetNavChipCollected(1, 1, true);
    // A chip in another level raises the total to 2 but not the level's own count, which stays at
    // 1.
    gb.gameStateData.SetNavChipCollected(4, 0, true);
    gb.gameStateData.SetSmashPickupCollected(1, true);
    gb.gameStateData.SetSmashPickupCollected(5, true);
    // The total covers the whole game, the other count only the open level. For item 5 in level 3
    // the expectation follows the table: a level without chips hides its count instead of showing
    // "0/0".
    struct {
        int level, item;
        const char* total;
        std::string here; // "" when hidden
    } cases[] = {
        {1, 4, "2 of 8", "1/1"},
        {1, 5, "2 of 60", "1/" + std::to_string(gNavChipsPerLevel[1])},
        {3, 5, "2 of 60", gNavChipsPerLevel[3] ? "0/" + std::to_string(gNavChipsPerLevel[3]) : ""},
        {1, 6, "0 of 100", "0/" + std::to_string(gWhiteCandiesPerLevel[1])},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " item " << c.item);
        OpenPage(c.level, "Scr_CollectInfo");
        auto* p = Page<PauseCollectInfoScreen>("Scr_CollectInfo");
        // Ends only if the level offers the item, so a new case must use one from the lists in
        // TheCollectablesOfferedInALevel.
        while (p->item != c.item)
            Tap("right");
        PauseMenu_Draw();
        EXPECT_EQ(Text(p->totalCount), c.total);
        EXPECT_TRUE(p->totalCount->bVisible);
        EXPECT_EQ(p->levelCount->bVisible != 0, !c.here.empty());
        if (!c.here.empty()) {
            EXPECT_EQ(Text(p->levelCount), c.here);
        }
    }
}

TEST_F(PausePagesTest, AMissingPartIsDarkGreyWithoutADescription) {
    OpenPage(1, "Scr_CollectInfo");
    auto* p = Page<PauseCollectInfoScreen>("Scr_CollectInfo");
    // Item 8 is the second part of level 1's gadget, which is part index 1 of gadget 1 in the
    // calls below.
    while (p->item != 8)
        Tap("right");
    for (bool found : {false, true}) {
        SCOPED_TRACE(found);
        // The state changes while the page is open, and a single frame is enough for the page to
        // follow it; no reopening is needed.
        gb.gameStateData.SetWeaponPartCollected(1, 1, found);
        Frame();
        drawn.clear();
        PauseMenu_Draw();
        // Three names per gadget, so part 1 of gadget 1 is 190 + 3 + 1 = 194. The name is shown
        // whether or not the part is found; only the description, 314 by the same sum, waits for
        // it.
        EXPECT_EQ(p->heading->stringId, 190 + 3 * 1 + 1);
        EXPECT_EQ(p->description->bVisible != 0, found);
        if (found) {
            EXPECT_EQ(p->description->stringId, 310 + 3 * 1 + 1);
        }
        // Asserted because the lines below index the first entry.
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].name, "prop_MagTurner_Antenna");
        EXPECT_FLOAT_EQ(drawn[0].colour.x, found ? 1.0f : 0.2f);
        EXPECT_EQ(drawn[0].renderType, found ? -1 : 3);
        EXPECT_FALSE(p->totalCount->bVisible);
    }
}

// ---- the companion page ----

TEST_F(PausePagesTest, TheCompanionsViewsWithAndWithoutAVehicle) {
    // No hero in these tests: without his model the shield view is never offered, so right
    // stays on the companion and left reaches the vehicle where the level has one.
    struct {
        // The view on entry, then after each of two taps to the left. Level 1 gives 0, 2, 2: the
        // second tap stays on the vehicle, so the views do not wrap around. Level 2 has no vehicle
        // and stays on 0.
        int level;
        std::vector<int> left;
    } cases[] = {{1, {0, 2, 2}}, {2, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        OpenPage(c.level, "Scr_RuskoInfo");
        auto* p = Page<PauseRuskoInfoScreen>("Scr_RuskoInfo");
        EXPECT_EQ(p->heroModel, nullptr);
        Tap("right");
        EXPECT_EQ(p->view, 0);
        std::vector<int> left = {p->view};
        for (int i = 0; i < 2; i++) {
            Tap("left");
            left.push_back(p->view);
        }
        EXPECT_EQ(left, c.left);
        if (c.level == 1) {
            // The loop ended on view 2 in this level, so these are the vehicle's texts. The name
            // shows at once, while a description id of -1 means there is none yet.
            EXPECT_EQ(p->heading->stringId, 672);
            EXPECT_EQ(p->description->stringId, -1) << "the go-kart upgrade is not found";
        }
    }
}

TEST_F(PausePagesTest, TheShieldIsHiddenUntilFound) {
    // Only the chain from model to template to data is filled in; everything else is zero. All
    // three are locals, so the page may point at them only while this test runs.
    Model hero{};
    ModelTemplate t{};
    ModelData d{};
    t.data = &d;
    hero.modelTemplate = &t;
    for (bool found : {false, true}) {
        SCOPED_TRACE(found);
        gb.gameStateData.SetRuskoUpgradeCollected(0, found);
        OpenPage(2, "Scr_RuskoInfo");
        auto* p = Page<PauseRuskoInfoScreen>("Scr_RuskoInfo");
        p->heroModel = &hero; // the hero's model as his script would give it
        // Gives the model the name under which it appears in the drawn list.
        names[&hero] = "hero";
        // With a hero model present, right now reaches the shield view, which the test above could
        // not reach.
        Tap("right");
        ASSERT_EQ(p->view, 1);
        EXPECT_EQ(p->heading->stringId, 671);
        EXPECT_EQ(p->description->stringId, found ? 681 : -1);
        drawn.clear();
        PauseMenu_Draw();
        ASSERT_FALSE(drawn.empty());
        // The hero comes first and the shield second, so index 1 may be read only in the found
        // case.
        EXPECT_EQ(drawn[0].name, "hero");
        EXPECT_FLOAT_EQ(drawn[0].colour.x, found ? 1.0f : 0.0f) << "a black silhouette";
        EXPECT_EQ(drawn.size(), found ? 2u : 1u) << "the shield only once found";
        if (found) {
            EXPECT_EQ(drawn[1].name, "prop_RuskoShield");
        }
        // The menu outlives this loop body and is unloaded later, so it must not keep a pointer to
        // a local model.
        p->heroModel = nullptr;
    }
}

// ---- the tools page ----

TEST_F(PausePagesTest, OnlyAssembledGadgetsAreOffered) {
    for (int g = 0; g < 5; g++)
        gb.gameStateData.SetWeaponAssembled(g, g == 0 || g == 3);
    OpenPage(1, "Scr_ToolInfo");
    auto* p = Page<PauseToolInfoScreen>("Scr_ToolInfo");
    std::vector<int> seen = {p->gadget};
    for (int i = 0; i < 3; i++) {
        Tap("right");
        seen.push_back(p->gadget);
    }
    // Right skips gadgets 1, 2 and 4 and wraps around: 0, 3, 0, 3. The page is left on gadget 3,
    // whose texts are 180 + 3 and 300 + 3.
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 0, 3}));
    EXPECT_EQ(p->heading->stringId, 183);
    EXPECT_EQ(p->description->stringId, 303);
    // Reopened on a gadget that is no longer assembled: its texts hidden, nothing drawn.
    gb.gameStateData.SetWeaponAssembled(3, false);
    // Closed and opened again without OpenPage, which would reload the menu: p stays valid and the
    // selection can be seen to survive.
    Tap("b");
    Frame();
    Open("Scr_ToolInfo");
    Frame();
    EXPECT_EQ(p->gadget, 3) << "the selection survives reopening";
    EXPECT_FALSE(p->heading->bVisible);
    drawn.clear();
    PauseMenu_Draw();
    EXPECT_TRUE(drawn.empty());
}

// The layout's notes stand in for what the player cannot see yet: the tools page's while no
// gadget at all is assembled (not while only the one it reopens on is missing), the enemies
// page's while the kind shown has not been met.
TEST_F(PausePagesTest, TheNotesShowOnlyWhileThereIsNothingToShow) {
    for (int g = 0; g < 5; g++)
        gb.gameStateData.SetWeaponAssembled(g, false);
    OpenPage(1, "Scr_ToolInfo");
    auto* tools = Page<PauseToolInfoScreen>("Scr_ToolInfo");
    UIObject* none = tools->FindChild("Grp_NoGadgets");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->bVisible);
    EXPECT_FALSE(tools->heading->bVisible);
    gb.gameStateData.SetWeaponAssembled(3, true);
    // The note depends on whether any gadget is assembled, not on the selected one. The selection
    // is still gadget 0, which is missing, so for the moment neither the note nor a heading is
    // shown.
    Frame();
    EXPECT_FALSE(none->bVisible) << "a gadget to reach with left and right";
    EXPECT_EQ(tools->gadget, 0);
    Tap("right");
    EXPECT_EQ(tools->gadget, 3);
    EXPECT_TRUE(tools->heading->bVisible);
    EXPECT_FALSE(none->bVisible);
    Tap("b");
    Frame();

    // The encountered flags hold eight slots per level, so kind 1 of level 1 is slot 9. The page
    // enters on kind 0, which is unmet; right reaches the met kind, and another right an unmet one
    // again.
    gb.gameStateData.SetEnemyEncountered(8 * 1 + 1, true);
    Open("Scr_EnemyInfo");
    Frame();
    auto* enemies = Page<PauseEnemyInfoScreen>("Scr_EnemyInfo");
    ASSERT_NE(enemies->notMetNote, nullptr);
    EXPECT_TRUE(enemies->notMetNote->bVisible);
    Tap("right");
    EXPECT_EQ(enemies->description->stringId, 551);
    EXPECT_FALSE(enemies->notMetNote->bVisible);
    Tap("right");
    EXPECT_TRUE(enemies->notMetNote->bVisible);
}

// ---- the enemies page ----

TEST_F(PausePagesTest, TheEnemyTableHasEachLevelsKinds) {
    // Indexed by level, and to be changed together with the enemy table. The largest count is 6,
    // which fits the eight flag slots each level has.
    const int counts[13] = {2, 5, 4, 2, 6, 2, 1, 6, 5, 2, 2, 1, 2};
    for (int level = 0; level < 13; level++)
        EXPECT_EQ(PauseEnemy_Count(level), counts[level]) << level;
    // A level just past either end gives 0 rather than reading outside the table.
    EXPECT_EQ(PauseEnemy_Count(13), 0);
    EXPECT_EQ(PauseEnemy_Count(-1), 0);
}

TEST_F(PausePagesTest, UnmetEnemiesHaveNoDescriptionAndTheSelectionSurvives) {
    gb.gameStateData.SetEnemyEncountered(8 * 1 + 2, true);
    // Keeps the page's console output out of the test log. Each capture must be ended by
    // GetCapturedStdout, since googletest allows only one at a time.
    testing::internal::CaptureStdout();
    OpenPage(1, "Scr_EnemyInfo");
    auto* p = Page<PauseEnemyInfoScreen>("Scr_EnemyInfo");
    EXPECT_EQ(p->count, 5);
    EXPECT_EQ(p->heading->stringId, 420);
    EXPECT_EQ(p->description->stringId, -1);
    Tap("right");
    Tap("right");
    EXPECT_EQ(p->index, 2);
    EXPECT_EQ(p->heading->stringId, 422);
    EXPECT_EQ(p->description->stringId, 552);
    Tap("b");
    Frame();
    Open("Scr_EnemyInfo");
    Frame();
    EXPECT_EQ(p->index, 2) << "the page reopens on the kind last shown";
    // From kind 2, three taps give 1, 0 and then 4, the last of the level's five kinds.
    Tap("left");
    Tap("left");
    Tap("left");
    EXPECT_EQ(p->index, 4) << "left from the first kind wraps to the last";
    testing::internal::GetCapturedStdout();
}

// On "w1a" the bullies' skin is looked up; without it the page warns and draws nothing
// with a skin of its own.
TEST_F(PausePagesTest, AMissingBullySkinIsSkipped) {
    // Captured around both the load and the draw, so the warning is found whichever of them prints
    // it.
    testing::internal::CaptureStdout();
    OpenPage(0, "Scr_EnemyInfo");
    PauseMenu_Draw();
    const std::string out = testing::internal::GetCapturedStdout();
    auto* p = Page<PauseEnemyInfoScreen>("Scr_EnemyInfo");
    EXPECT_EQ(p->skinMaterial, nullptr);
    EXPECT_NE(out.find("a_bully"), std::string::npos) << out;
}

// The demo disc's level page on "w1a", drawn: the level has no smashables, so its rows end with
// the candy and no name stands where the smash count would be.
class PausePagesRender : public MenuRenderTest {};

TEST_F(PausePagesRender, TheDemoDiscsLevelPageWithoutSmashables) {
    // A disc that is not built fails the test, while a machine without the graphics context only
    // skips it.
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = StartMenus(GXColor{0, 0, 40, 255});
    const int savedLevel = gb.gameStateData.GetCurrentLevel();
    gb.gameStateData.SetCurrentLevel(0);
    // The scene depends on this level having no smashables. If the table changes, the test stops
    // here instead of failing on the picture.
    ASSERT_EQ(gSmashablesPerLevel[0], 0);
    // The types must be registered before the load, because the layout names the pause screens by
    // type.
    PauseMenu_RegisterUITypes();
    ASSERT_TRUE(system->Load("pause.ui", nullptr));
    system->Resolve();
    system->LoadResources();
    auto* p = ui_cast<PauseLevelInfoScreen>(Screen("Scr_LevelInfo"));
    ASSERT_NE(p, nullptr);
    // The page is entered directly, without the menu's own opening, so this call has to set up the
    // texts and hide the smash row before anything is drawn.
    p->OnEnter();
    EXPECT_FALSE(p->smashText->bVisible);
    EXPECT_FALSE(p->smashAnchor->bVisible);
    DrawAndCompare(view, p, "pause_level_w1a");
    system->FreeResources();
    gb.gameStateData.SetCurrentLevel(savedLevel);
}

} // namespace
