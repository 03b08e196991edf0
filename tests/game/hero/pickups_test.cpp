// The pickups in a level: the kinds' effects on the progress data, scenes and HUD, what is
// hidden at load, the bursts and the emitter clock, the idol's ride, restarts and the base's
// messages.
#include "tests/game/hero/pickupfixture.h"

#include "engine/core/globals.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gamestatedata.h"

namespace {

using pickuptest::PickupTest;
using ProgressFakes::Count;
using ProgressFakes::Lines;

// The pickups' particle system, placed in the level.
const std::string kSystem = "[CollectableParticleSystem]\n{\npos = 0, 0, 0\n}\n";

// Counts the system's particles by walking its list. The record carries the walk's place from one
// call to the next, so both calls must get the same one. A null system counts as 0 instead of
// being walked.
int Particles(OrnParticleSystem* system) {
    if (!system) return 0;
    int n = 0;
    OrnBaseParticleSystem::ParticleRec it;
    for (OrnParticle* p = system->GetFirstParticle(&it); p; p = system->GetNextParticle(&it))
        n++;
    return n;
}

// Each case loads a one-item level, sets battery and lives, takes the item and compares both
// numbers and the log. The log ties the HUD to the outcome: the lives panel slides on with a
// gained life, the battery panel with each take.
TEST_F(PickupTest, BatteriesFillTheBatteryAndEveryFull400BecomesALifeBelowNineLives) {
    struct Case {
        const char* type;
        int battery, lives;
        // A Battery adds 5 and a Battery_Big 100. 299 + 100 = 399 stays as it is, while 398 + 5 =
        // 403 is past 399 and, below nine lives, gives a life and sets the battery to 300.
        int wantBattery, wantLives;
    } cases[] = {
        {"Battery", 398, 5, 300, 6},     // 403 is above 399: a sixth life
        {"Battery", 398, 9, 400, 9},     // no tenth life: the battery holds 400
        {"Battery_Big", 350, 3, 300, 4}, // 450: one life, the rest is lost
        {"Battery", 100, 3, 105, 3},     // nothing special
        {"Battery_Big", 299, 9, 399, 9}, // just below the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.battery));
        scene->Deinit();
        ProgressFakes::log().clear();
        Load(1, One(c.type, "0, 0, 0"));
        gb.gameStateData.SetBatteryPower(c.battery);
        gb.gameStateData.SetDorvinCurrentLives(c.lives);
        Take(Item(c.type));
        EXPECT_EQ(gb.gameStateData.GetBatteryPower(), c.wantBattery);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), c.wantLives);
        EXPECT_EQ(Count("slide 1"), c.wantLives != c.lives ? 1 : 0);
        EXPECT_EQ(Count("slide 2"), 1);
        EXPECT_EQ(Count("sound2d 100"), 1) << "the battery's collect sound";
        EXPECT_EQ(Count("autosave"), 0);
    }
}

TEST_F(PickupTest, TheThirdWeaponPartAssemblesTheGadgetOnceAndAPartTakenBeforeDoesNothing) {
    Load(1, One("Part0", "0, 0, 0") + One("Part1", "300, 0, 0") + One("Part2", "600, 0, 0"));
    // The level's row gives the index of its gadget, the same index under which the assembled flag
    // is kept in the progress data.
    const int gadget = gLevelCollectables[1][0];
    miniGame.SetActionEnabled(true);
    Take(Item("Part0"));
    Take(Item("Part1"));
    EXPECT_FALSE(gb.gameStateData.GetWeaponAssembled(gadget));
    EXPECT_TRUE(miniGame.actionEnabled);
    Take(Item("Part2"));
    EXPECT_TRUE(gb.gameStateData.GetWeaponAssembled(gadget));
    EXPECT_FALSE(miniGame.actionEnabled) << "the minigame actions are disabled";
    EXPECT_EQ(Count("slide 3"), 3);
    EXPECT_EQ(Count("autosave"), 3);
    EXPECT_EQ(Count("sound2d 3"), 3);
    // A repeat of a part already marked: no event, no slide, no autosave.
    miniGame.SetActionEnabled(true);
    ProgressFakes::log().clear();
    // CollectMe is called directly, without Take, to ask an item that is already taken for its
    // effect a second time. The part's mark in the progress data is what must stop it.
    Item("Part2")->CollectMe();
    EXPECT_TRUE(ProgressFakes::log().empty());
    EXPECT_TRUE(miniGame.actionEnabled);
}

// The unlocks go by the number of chips marked over the levels together, so chips of other levels
// are marked by hand to bring the total near each limit: 9 + 1 taken = 10, then 11, then 8 more =
// 19, and the last taken = 20.
TEST_F(PickupTest, NavChipsUnlockW3aAtTheTenthWithItsSceneOnceAndW5aAtTheTwentieth) {
    std::string level;
    for (int i = 0; i < 3; i++)
        level += One("NavChip", (std::to_string(400 * i) + ", 0, 0").c_str());
    Load(1, level);
    GameStateData& g = gb.gameStateData;
    for (int i = 0; i < 9; i++)
        g.SetNavChipCollected(4, i, true);
    Take(Item("NavChip", 0));
    EXPECT_TRUE(g.GetNavChipCollected(1, 0));
    EXPECT_TRUE(g.GetLevelUnlocked(4));
    EXPECT_FALSE(g.GetLevelUnlocked(7));
    const std::string unlock = "play " + std::to_string(gCutscenesGlobal[2].id) + " " +
                               std::to_string(gCutscenesGlobal[2].flags) + " now";
    EXPECT_EQ(Count(unlock), 1);
    Take(Item("NavChip", 1));
    EXPECT_EQ(Count(unlock), 1) << "the 11th chip plays nothing";
    for (int i = 0; i < 8; i++)
        g.SetNavChipCollected(7, i, true);
    Take(Item("NavChip", 2));
    EXPECT_TRUE(g.GetLevelUnlocked(7));
    // The twentieth chip plays the same catalogue entry as the tenth, so the count rises from 1 to
    // 2.
    EXPECT_EQ(Count(unlock), 2);
    EXPECT_EQ(Count("slide 7"), 3);
}

// Level 1 has a companion upgrade and level 2 has none, so the same chip must mark, play and save
// in the first and do none of this in the second. The last part checks that the mark is read back
// when the level is loaded.
TEST_F(PickupTest, TheUpgradeChipMarksTheLevelsUpgradeAndPlaysItsScene) {
    struct Case {
        int level;
        bool upgrade;
    } cases[] = {{1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        scene->Deinit();
        ProgressFakes::log().clear();
        // Init clears the marks of the previous case. Health has to be set again after it, since a
        // hero with health 0 takes nothing.
        gb.gameStateData.Init();
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.gameStateData.SetDorvinCurrentLives(3);
        Load(c.level, One("Upgrade", "0, 0, 0"));
        Take(Item("Upgrade"));
        const int u = gRuskoUpgradePerLevel[c.level];
        if (c.upgrade) {
            EXPECT_TRUE(gb.gameStateData.GetRuskoUpgradeCollected(u));
        }
        const CutsceneCatalogueEntry& e = gCutscenesPerLevel[c.level][4];
        EXPECT_EQ(Count("play " + std::to_string(e.id)), c.upgrade ? 1 : 0);
        EXPECT_EQ(Count("autosave"), c.upgrade ? 1 : 0);
    }
    // Taken before: collected at load.
    scene->Deinit();
    gb.gameStateData.SetRuskoUpgradeCollected(gRuskoUpgradePerLevel[1], true);
    Load(1, One("Upgrade", "0, 0, 0"));
    EXPECT_EQ(Item("Upgrade")->state, kCollectableCollected);
}

TEST_F(PickupTest, CandiesAreNumberedInFileOrderAndATakenOneLeavesAHealthBonusBelow) {
    struct Case {
        int level;
        // How far below the candy its substitute stands and how large it is, both by level: in
        // level 8 a candy at height 200 gives a bonus at 150, scaled 2.5 times; in level 1 it is
        // at 180 in normal size.
        float below, scale;
    } cases[] = {{1, 20.0f, 1.0f}, {8, 50.0f, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        scene->Deinit();
        std::string level;
        for (int i = 0; i < 5; i++)
            level += One("Candy", (std::to_string(100 * i) + ", 200, 0").c_str());
        // Candy number 3 is marked before the level exists, so that Load finds it taken, hides it
        // and makes the bonus. Numbers start at 0: it is the fourth in the text, at x = 300.
        gb.gameStateData.SetWhiteCandyCollected(c.level, 3, true);
        Load(c.level, level);
        for (int i = 0; i < 5; i++) {
            auto* candy = static_cast<WhiteCandy*>(Item("Candy", i));
            ASSERT_NE(candy, nullptr);
            EXPECT_EQ(candy->index, i);
            EXPECT_EQ(candy->active, i != 3) << i;
            EXPECT_EQ(candy->blipType, 0) << "white candy has no blip";
        }
        // The level text holds no HealthBonus, so the one found here can only be the candy's
        // substitute.
        Collectable* bonus = Item("HealthBonus");
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(Item("Candy", 3)->GetReplacement(), bonus);
        EXPECT_FLOAT_EQ(bonus->GetPos().x, 300.0f);
        EXPECT_FLOAT_EQ(bonus->GetPos().y, 200.0f - c.below);
        EXPECT_FLOAT_EQ(bonus->baseScale.x, c.scale);
        EXPECT_FALSE(bonus->placedInLevel);
        // Taking a candy marks it, by its number.
        Take(Item("Candy", 1));
        EXPECT_TRUE(gb.gameStateData.GetWhiteCandyCollected(c.level, 1));
    }
}

// An item whose index has no place in the progress data must not read or write there. It is marked
// ignored at load, and the test then tries the ways by which an item could come back: the appear
// message, a restart and the hero's touch.
TEST_F(PickupTest, ItemsWhoseProgressIndexLeavesItsFieldAreIgnoredAndNeverTaken) {
    struct Case {
        int level;
        std::string text;
        const char* type;
        int n;
    } cases[] = {
        {2, One("Part0", "0, 0, 0"), "Part0", 0},     // w2b has no gadget
        {1, One("Part5", "0, 0, 0"), "Part5", 0},     // a part beyond the third
        {3, One("NavChip", "0, 0, 0"), "NavChip", 0}, // w2c has no nav chips
        {0, One("Candy", "0, 0, 0"), "Candy", 0},     // w1a has no candy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        scene->Deinit();
        gb.gameStateData.Init();
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.gameStateData.SetDorvinCurrentLives(3);
        Load(c.level, c.text);
        Collectable* item = Item(c.type, c.n);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->ignored);
        EXPECT_FALSE(item->active);
        OrnMessage appear{kMsgCollectableAppear};
        item->Message(&appear);
        item->Restart();
        EXPECT_FALSE(item->active);
        ProgressFakes::log().clear();
        Take(item);
        EXPECT_TRUE(ProgressFakes::log().empty());
    }
    // The eleventh candy of w2a is past the level's ten.
    scene->Deinit();
    std::string level;
    for (int i = 0; i < 11; i++)
        level += One("Candy", "0, 0, 0");
    Load(1, level);
    EXPECT_FALSE(Item("Candy", 9)->ignored);
    EXPECT_TRUE(Item("Candy", 10)->ignored);
}

TEST_F(PickupTest, HealthAtFullHealthAndALifeAtNineLivesAddNothing) {
    struct Case {
        const char* type;
        int health, lives;
        int wantHealth, wantLives;
        // The panels differ in their rule: the health panel is expected even when health was full,
        // the lives panel only when a life was added.
        const char* slide;
        int slides;
    } cases[] = {
        {"HealthBonus", 3, 3, 3, 3, "slide 0", 1}, // the health panel slides on anyway
        {"HealthBonus", 2, 3, 3, 3, "slide 0", 1},
        {"ExtraLife", 3, 9, 3, 9, "slide 1", 0}, // no tenth life, no slide
        {"ExtraLife", 3, 8, 3, 9, "slide 1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.health) + "/" +
                     std::to_string(c.lives));
        scene->Deinit();
        ProgressFakes::log().clear();
        Load(1, One(c.type, "0, 0, 0"));
        gb.gameStateData.SetDorvinCurrentHealth(c.health);
        gb.gameStateData.SetDorvinCurrentLives(c.lives);
        Take(Item(c.type));
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.wantHealth);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), c.wantLives);
        EXPECT_EQ(Count(c.slide), c.slides);
    }
}

TEST_F(PickupTest, FirstCollectScenesPlayOnceAndTheirBitIsSetFirst) {
    Load(1, One("HealthBonus", "0, 0, 0") + One("HealthBonus", "500, 0, 0"));
    // The global catalogue's entry 7 belongs to play-once bit 13. The first take sets the bit, and
    // the second bonus finds it set and plays nothing, so the count stays 1.
    const CutsceneCatalogueEntry& e = gCutscenesGlobal[7];
    const std::string play = "play " + std::to_string(e.id) + " " + std::to_string(e.flags);
    Take(Item("HealthBonus", 0));
    EXPECT_TRUE(gb.gameStateData.GetPlayOnce(13));
    Take(Item("HealthBonus", 1));
    EXPECT_EQ(Count(play), 1);
}

TEST_F(PickupTest, TheBigBatterysSecondBurstEmitsOnlyWhenTheFrameIsLongEnough) {
    // One emitter clock for all bursts: the big explosion asked for in the same update as the
    // first burst is due only when the frame is at least 0.025 s.
    struct Case {
        // One burst adds 15 particles, so 15 means the second request was dropped and 30 that it
        // was emitted too. At 0.024 s the frame is still short of the 0.025 s between bursts; at
        // 0.03 s it is not.
        float dt;
        int particles;
    } cases[] = {{1.0f / 60.0f, 15}, {0.024f, 15}, {0.03f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        scene->Deinit();
        Load(1, One("Battery_Big", "0, 0, 0") + kSystem);
        ASSERT_NE(gb.collectableParticleSystem, nullptr);
        gUpdateTimeDelta = c.dt;
        Collectable* big = Item("Battery_Big");
        // The distance is measured to a point 50 above the hero's feet, so placing him 50 below
        // the item makes it zero.
        HeroAt(big->GetPos() - OrnVector3(0.0f, 50.0f, 0.0f));
        big->Update(); // collected: collecting from now on
        ASSERT_EQ(big->state, kCollectableCollecting);
        big->Update(); // the first bursts
        EXPECT_EQ(Particles(gb.collectableParticleSystem), c.particles);
    }
}

TEST_F(PickupTest, TwoBurstRequestsInOneFrameEmitOnceAtSixtyFramesPerSecond) {
    Load(1, One("Plain", "0, 0, 0") + kSystem);
    Collectable* c = Item("Plain");
    ASSERT_NE(gb.collectableParticleSystem, nullptr);
    const OrnVector3 white(1, 1, 1);
    // Frame times sit off the exact due times: the clock sums floats.
    gUpdateTimeDelta = 0.0166f;
    c->ParticleLateralExplosion(white);
    c->ParticleLateralExplosion(white);
    EXPECT_EQ(Particles(gb.collectableParticleSystem), 15) << "the first call always emits";
    gUpdateTimeDelta = 0.0101f; // 0.0535 s: past the next due time
    for (int i = 0; i < 3; i++)
        c->ParticleLateralExplosion(white);
    // 15 more and not 45: of the three calls just one finds the clock due, and the others are
    // dropped.
    EXPECT_EQ(Particles(gb.collectableParticleSystem), 30);
}

TEST_F(PickupTest, TheIdolRidesItsPathAt400UnitsASecondWithoutBobbing) {
    Load(12, "[Idol]\n{\npos = 0, 0, 0\nwaypoints1\n{\nwaypoint = 0, 0, 0\n"
             "waypoint = 400, 0, 0\nwaypoint = 800, 0, 0\n}\n}\n");
    auto* idol = static_cast<IdolW6C*>(Item("Idol"));
    ASSERT_NE(idol, nullptr);
    // The rate is the share of the path covered in a second: 400 units a second over 800 units
    // give 0.5.
    EXPECT_NEAR(idol->pathRate, 0.5f, 1e-4f);
    OrnMessage go{kMsgIdolStart};
    idol->Message(&go);
    EXPECT_FALSE(idol->bobbing);
    gUpdateTimeDelta = 0.1f;
    // Five steps of 0.1 s cover a quarter of the path, 200 units. The fifteen that follow bring
    // the time to 2 s, which is the whole ride, so the idol stops at 800 and bobs again.
    Run(idol, 5);
    EXPECT_NEAR(idol->GetPos().x, 200.0f, 2.0f);
    EXPECT_TRUE(idol->moving);
    Run(idol, 15);
    EXPECT_FALSE(idol->moving);
    EXPECT_TRUE(idol->bobbing);
    EXPECT_NEAR(idol->GetPos().x, 800.0f, 0.5f);
    // A path without length: the ride ends at once.
    scene->Deinit();
    Load(12, One("Idol", "50, 0, 0"));
    idol = static_cast<IdolW6C*>(Item("Idol"));
    // A path of length 0 cannot be divided by, so the rate stays 0; the ride must still end and
    // leave the idol at its place.
    EXPECT_EQ(idol->pathRate, 0.0f);
    idol->Message(&go);
    Run(idol, 3);
    EXPECT_FALSE(idol->moving);
    EXPECT_FLOAT_EQ(idol->GetPos().x, 50.0f);
}

// A chip already marked is hidden at load and a health bonus stands in for it. The chip still gets
// the messages meant for its place, so it has to hand the activation on to the bonus.
TEST_F(PickupTest, Message51ReachesTheReplacementOfATakenItemAndNeverRevivesOne) {
    gb.gameStateData.SetNavChipCollected(1, 0, true);
    Load(1, One("NavChip", "0, 100, 0") + One("Bonus", "500, 0, 0"));
    Collectable* chip = Item("NavChip");
    Collectable* bonus = Item("HealthBonus");
    ASSERT_NE(bonus, nullptr);
    EXPECT_FLOAT_EQ(bonus->GetPos().y, 60.0f) << "a nav chip's substitute stands 40 below";
    bonus->active = false;
    OrnMessage activate{kMsgCollectableActivate};
    chip->Message(&activate);
    EXPECT_TRUE(bonus->active);
    EXPECT_FALSE(chip->active);
    // Without a replacement a collected item stays taken.
    Collectable* item = Item("Bonus");
    Take(item);
    ASSERT_EQ(item->state, kCollectableCollected);
    item->Message(&activate);
    EXPECT_FALSE(item->active);
}

TEST_F(PickupTest, RestartCollectablesBringsBackOnlyTheItemsPlacedInTheLevel) {
    gb.gameStateData.SetNavChipCollected(1, 0, true);
    Load(1, One("HealthBonus", "0, 0, 0") + One("NavChip", "500, 100, 0"));
    Collectable* placed = Item("HealthBonus", 0);
    Collectable* made = Item("HealthBonus", 1);
    ASSERT_NE(made, nullptr);
    // The order in which Item finds the two bonuses is not relied on: the flag tells which is
    // which.
    if (!placed->placedInLevel) std::swap(placed, made);
    EXPECT_TRUE(placed->placedInLevel);
    EXPECT_FALSE(made->placedInLevel);
    Take(placed);
    Take(made);
    ASSERT_FALSE(placed->active);
    ASSERT_FALSE(made->active);
    Collectable::RestartCollectables("HealthBonus");
    EXPECT_TRUE(placed->active);
    EXPECT_EQ(placed->state, kCollectableIdle);
    EXPECT_FALSE(made->active);
    Collectable::RestartCollectables("NoSuchType"); // does nothing
}

TEST_F(PickupTest, BlipsFollowTheKindAndTheStartState) {
    // The real radar here: the fakes would hand every item blip 0.
    ProgressFakes::on = false;
    struct Case {
        int level;
        const char* type;
        const char* extra;
        int blip;
        // A hidden weapon part still shows its blip, while a hidden health bonus does not; the
        // tutorial flag is expected only for a part in level 0.
        bool shown, tutorial;
    } cases[] = {
        {1, "HealthBonus", "", kBlipTutorial, true, false},
        {1, "HealthBonus", "bActive = false\n", kBlipTutorial, false, false},
        {1, "Part1", "bActive = false\n", kBlipWeaponPart, true, false}, // shown before reveal
        {0, "Part0", "", kBlipWeaponPart, true, true},
        {1, "Part0", "", kBlipWeaponPart, true, false},
        {1, "Movie", "", kBlipTutorial, false, false}, // starts hidden
        {1, "Battery", "", kBlipNone, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.extra);
        scene->Deinit();
        // The radar is emptied for each case, so the item's blip is number 0 and radarBlips[0] can
        // be read below.
        FrontEnd_Radar_Init();
        Load(c.level, One(c.type, "0, 0, 0", c.extra));
        Collectable* item = Item(c.type);
        if (c.blip == kBlipNone) {
            EXPECT_EQ(item->blipId, -1);
            EXPECT_EQ(numRadarBlips, 0);
            continue;
        }
        ASSERT_EQ(item->blipId, 0);
        EXPECT_EQ(radarBlips[0].type, c.blip);
        EXPECT_EQ(radarBlips[0].shown, c.shown);
        EXPECT_EQ(radarBlips[0].tutorialBlip, c.tutorial);
        // Collected, the blip goes; restarted active, it comes back.
        item->SetState(kCollectableCollected);
        EXPECT_FALSE(radarBlips[0].shown);
        // Restart goes back to the start state, so startActive is set, or the blip of a health
        // bonus that began hidden would stay off.
        item->startActive = true;
        item->Restart();
        EXPECT_TRUE(radarBlips[0].shown);
    }
    FrontEnd_Radar_Deinit();
}

TEST_F(PickupTest, GrowthTakesHalfASecondAndMessage64RevealsAHiddenPart) {
    Load(1, One("Part1", "0, 0, 0", "bActive = false\n"));
    Collectable* part = Item("Part1");
    EXPECT_FALSE(part->active);
    OrnMessage appear{kMsgCollectableAppear};
    part->Message(&appear);
    EXPECT_TRUE(part->active);
    EXPECT_EQ(part->state, kCollectableGrow);
    gUpdateTimeDelta = 0.05f;
    Run(part, 9);
    EXPECT_EQ(part->state, kCollectableGrow);
    // Nine steps of 0.05 s make 0.45 s. The value fits an even growth from 0.1 to 1 in half a
    // second: 0.1 + 0.9 * 0.45 / 0.5 = 0.91.
    EXPECT_NEAR(part->scale, 0.91f, 1e-4f);
    Run(part, 1);
    EXPECT_EQ(part->state, kCollectableIdle);
    EXPECT_FLOAT_EQ(part->scale, 1.0f);
}

TEST_F(PickupTest, TheCollectRadiusIs350InW5bAnd80Elsewhere) {
    struct Case {
        int level;
        float distance;
        bool taken;
    } cases[] = {{1, 79.0f, true}, {1, 81.0f, false}, {8, 349.0f, true}, {8, 351.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.distance));
        scene->Deinit();
        Load(c.level, One("Bonus", "0, 0, 0"));
        Collectable* item = Item("Bonus");
        // -50 puts the hero's reference point level with the item, so the distance is just the
        // case's number.
        HeroAt(OrnVector3(c.distance, -50.0f, 0.0f));
        item->Update();
        EXPECT_EQ(item->state == kCollectableCollecting, c.taken);
    }
}

TEST_F(PickupTest, AnItemThatIsNotCollectableIdlesUntilMessage51AndADeadHeroTakesNothing) {
    Load(1, One("Bonus", "0, 0, 0", "collectable = false\n"));
    Collectable* item = Item("Bonus");
    HeroAt(OrnVector3(0.0f, -50.0f, 0.0f));
    Run(item, 10);
    EXPECT_EQ(item->state, kCollectableIdle);
    // Health goes to 0 before the activation, so the item becomes collectable while the hero
    // cannot take it; with health back, a single update is enough.
    gb.gameStateData.SetDorvinCurrentHealth(0);
    OrnMessage activate{kMsgCollectableActivate};
    item->Message(&activate);
    Run(item, 10);
    EXPECT_EQ(item->state, kCollectableIdle) << "a dead hero takes nothing";
    gb.gameStateData.SetDorvinCurrentHealth(3);
    item->Update();
    EXPECT_EQ(item->state, kCollectableCollecting);
    // Collecting ends after half a second (frame times off the exact end).
    gUpdateTimeDelta = 0.11f;
    // Four steps of 0.11 s make 0.44 s, still inside the half second; the fifth makes 0.55 s.
    Run(item, 4);
    EXPECT_EQ(item->state, kCollectableCollecting);
    item->Update();
    EXPECT_EQ(item->state, kCollectableCollected);
    EXPECT_FALSE(item->active);
}

TEST_F(PickupTest, FarItemsNeitherChangeStateNorBobAndTheRestartBroadcastDropsPlatformsInW5c) {
    Load(9, One("Bonus", "0, 0, 0"));
    Collectable* item = Item("Bonus");
    HeroAt(OrnVector3(0.0f, -50.0f, 0.0f));
    // Level of detail 5 counts as far and 4 as near. The hero already stands at the item, so only
    // the level holds it back.
    item->lodLevel = 5;
    const float phase = item->bobPhase;
    Run(item, 3);
    EXPECT_EQ(item->state, kCollectableIdle);
    EXPECT_EQ(item->bobPhase, phase);
    item->lodLevel = 4;
    item->Update();
    EXPECT_EQ(item->state, kCollectableCollecting);
    // 147 clears the ridden platform in w5c only.
    OrnProp other{};
    OrnMessage restarted{kMsgHeroRestarted};
    for (int level : {1, 9}) {
        // The level is changed without a reload: the message handler looks at the current level
        // when it runs. The platform is set anew in each pass.
        gb.gameStateData.SetCurrentLevel(level);
        item->platform = &other;
        item->Message(&restarted);
        EXPECT_EQ(item->platform == nullptr, level == 9) << level;
    }
}

} // namespace
