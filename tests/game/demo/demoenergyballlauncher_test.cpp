// The demo's energy-ball launcher in the final arena's test world: it fires a ball from the
// manager instance "Vexobot_ProjMgr_01" at the hero every three seconds, from 150 above its
// place towards his middle; out of its range it waits; without a manager of the energy ball's
// own class, or without a hero, it fires nothing; negative lines are skipped.
#include "game/demo/demoenergyballlauncher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "game/bosses/vexobotshots.h"
#include "game/level/classtable.h"
#include "tests/game/bosses/w6cfixture.h"

namespace {

const float kDt = 1.0f / 60.0f;

bool LoadLine(OrnProp* p, const std::string& text) {
    OrnIni ini{};
    ini.ParseData(text.c_str(), int(text.size()), 0);
    const bool taken = p->LoadLine(ini.GetFirstLine());
    ini.Deinit();
    return taken;
}

struct Launcher : w6ctest::W6CTest {
    Vexobot_ProjMgr_01Descriptor ballType{};
    Vexobot_ProjMgr_01 balls{};
    OrnPropDescriptor launcherType{};
    DemoEnergyBallLauncher launcher{};
    Matrix place;
    bool ballsMade = false, made = false;

    void SetUp() override {
        W6CTest::SetUp();
        gUpdateTimeDelta = kDt;
        ballType.Init();
        ballType.name = const_cast<char*>("Vexobot_ProjMgr_01");
        for (const OrnPropCreationTable* row = ClassTable_Rows(); row->key; row++)
            if (std::string(row->key) == "CLS_Vexobot_ProjMgr_01") ballType.creationRow = row;
        ballType.maxProjectiles = 4;
        ballType.lifeSpan = 10.0f;
        balls.descriptor = &ballType;
        balls.Init();
        balls.LoadDone();
        ballsMade = true;
        launcherType.Init();
        launcherType.name = const_cast<char*>("DemoEnergyBallLauncher");
        HeroAt(OrnVector3(0, 0, 1000));
    }
    void TearDown() override {
        if (made) launcher.Deinit();
        if (ballsMade) balls.Deinit();
        W6CTest::TearDown();
    }
    // The launcher at (0, 0, -500) after the given lines, resolved with the manager named as
    // the level names it (or with `named` under that name instead).
    void Make(const std::vector<std::string>& lines = {}, OrnProp* named = nullptr) {
        OrnSceneManager::PropResolver_Add(named ? named : &balls, "Vexobot_ProjMgr_01");
        launcher.descriptor = &launcherType;
        launcher.Init();
        for (const std::string& l : lines)
            EXPECT_TRUE(LoadLine(&launcher, l)) << l;
        place.SetIdentity();
        place.SetTranslation(OrnVector3(0, 0, -500));
        launcher.matrix = &place;
        launcher.LoadDone();
        launcher.Resolve();
        launcher.Reset();
        made = true;
    }
    // Frames (the launcher, then the balls, as the scene updates them) until a ball more is
    // alive, at most `limit`; the count of frames run.
    int UntilFired(int limit) {
        const int before = balls.LiveCount();
        int n = 0;
        while (balls.LiveCount() == before && n < limit) {
            gb.levelTime += kDt;
            launcher.Update();
            n++;
        }
        return n;
    }
    Projectile* Newest() { return balls.liveHead; }
};

TEST_F(Launcher, FiresAtTheHeroEveryThreeSecondsFromAboveItsPlace) {
    Make();
    EXPECT_EQ(launcher.manager, &balls);
    EXPECT_NEAR(UntilFired(1000), 180, 1);
    ASSERT_EQ(balls.LiveCount(), 1);
    Projectile* ball = Newest();
    ASSERT_NE(ball, nullptr);
    EXPECT_LT((ball->position - OrnVector3(0, 150, -500)).Magnitude(), 1e-3f);
    // Towards his middle, 70 above his feet, at 800 a second.
    const OrnVector3 aim = OrnVector3(0, 70, 1000) - OrnVector3(0, 150, -500);
    EXPECT_NEAR(ball->velocity.Magnitude(), 800.0f, 1e-2f);
    EXPECT_NEAR(Dot(ball->velocity, aim) / (800.0f * aim.Magnitude()), 1.0f, 1e-5f);
    EXPECT_EQ(ball->owner, &launcher) << "it flies on through the prop that fired it";
    // Three seconds on the next one, at where he stands then.
    HeroAt(OrnVector3(600, 0, -500));
    EXPECT_NEAR(UntilFired(1000), 180, 1);
    ASSERT_EQ(balls.LiveCount(), 2);
    const OrnVector3 aim2 = OrnVector3(600, 70, -500) - OrnVector3(0, 150, -500);
    EXPECT_NEAR(Dot(Newest()->velocity, aim2) / (800.0f * aim2.Magnitude()), 1.0f, 1e-5f);
    // A reset starts the count again.
    UntilFired(100);
    launcher.Reset();
    EXPECT_NEAR(UntilFired(1000), 180, 1);
}

// The lines: each sets its value; a negative one is warned about and the value kept.
TEST_F(Launcher, LinesAndTheirBadValues) {
    Make({"Interval = 1", "Speed = 400", "Raise = 0", "Speed = -5", "Interval = -1"});
    EXPECT_EQ(launcher.interval, 1.0f);
    EXPECT_EQ(launcher.speed, 400.0f);
    EXPECT_EQ(launcher.raise, 0.0f);
    EXPECT_FALSE(LoadLine(&launcher, "Velocity = 1, 2, 3")) << "not a line of the launcher";
    EXPECT_NEAR(UntilFired(1000), 60, 1);
    EXPECT_NEAR(Newest()->velocity.Magnitude(), 400.0f, 1e-2f);
    EXPECT_LT((Newest()->position - OrnVector3(0, 0, -500)).Magnitude(), 1e-3f);
}

// Out of range it does not fire, and its count waits: the first ball flies a full interval
// after he comes within range.
TEST_F(Launcher, OutOfRangeItWaits) {
    Make({"Range = 1000"});
    EXPECT_EQ(UntilFired(600), 600) << "1500 away";
    HeroAt(OrnVector3(0, 0, 300)); // some 810 from the muzzle
    EXPECT_NEAR(UntilFired(1000), 180, 1);
    HeroAt(OrnVector3(0, 0, 2000));
    EXPECT_EQ(UntilFired(300), 300);
}

// Nothing is fired without a hero, or when the name leads to a prop of another class (or to
// nothing); the pool stays untouched.
TEST_F(Launcher, WithoutAManagerOrAHeroNothingFlies) {
    struct Case {
        const char* what;
        bool hero;
        bool plainManager;
    } cases[] = {{"no hero", false, false}, {"a plain prop by the manager's name", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w6ctest::RecProp* plain = c.plainManager ? Add<w6ctest::RecProp>("plain") : nullptr;
        Dorvin* saved = gb.hero;
        if (!c.hero) gb.hero = nullptr;
        Make({}, plain);
        EXPECT_EQ(UntilFired(400), 400);
        EXPECT_EQ(balls.LiveCount(), 0);
        gb.hero = saved;
        launcher.Deinit();
        made = false;
        OrnSceneManager::PropResolver_Deinit();
        OrnSceneManager::PropResolver_Init();
    }
}

} // namespace
