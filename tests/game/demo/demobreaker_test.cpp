// The demo breaker: it sends the smash message to the instance named by "target" when the
// hero comes within "radius", once per pass, and prints it; without a target it warns at
// Resolve and sends nothing.
#include "game/demo/demobreaker.h"

#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "tests/support/heapfixture.h"

namespace {

// A prop that logs the ids it is sent.
class LoggingProp : public OrnProp {
  public:
    std::vector<int> got;
    LoggingProp() {
        descriptor = nullptr;
        OrnProp::Init();
    }
    void Message(OrnMessage* m) override { got.push_back(m->id); }
};

// The hero as the breaker sees him: a place.
class StandInHero : public Dorvin {
  public:
    Matrix own;
    StandInHero() {
        descriptor = nullptr;
        OrnProp::Init();
        own.SetIdentity();
        matrix = &own;
    }
    void MoveTo(float x, float z) { own.SetTranslation(OrnVector3(x, 0.0f, z)); }
};

class DemoBreakerTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        savedHero = gb.hero;
        gb.hero = &hero;
        type.Init();
        type.name = name;
        OrnSceneManager::PropResolver_Init();
        pylon.id = 7;
        OrnSceneManager::PropResolver_Add(&pylon, "PylonB");
    }
    void TearDown() override {
        OrnSceneManager::PropResolver_Deinit();
        gb.hero = savedHero;
        HeapTest::TearDown();
    }
    // Loads a breaker at (0, 0, 0) from its lines, resolves and resets it; returns what it
    // printed.
    std::string Load(const std::string& lines) {
        const std::string text = "[Breaker]\n{\npos = 0, 0, 0\n" + lines + "}\n";
        OrnIni ini{};
        ini.ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        testing::internal::CaptureStdout();
        breaker.descriptor = &type;
        breaker.Init();
        OrnIniLine* section = ini.GetFirstLine();
        for (OrnIniLine* l = section ? ini.GetSubLine(section) : nullptr;
             l && l->fieldId != kIniNoId; l = ini.PeekNextLine(l))
            breaker.LoadLine(l);
        breaker.LoadDone();
        breaker.Resolve();
        breaker.Reset();
        ini.Deinit();
        return testing::internal::GetCapturedStdout();
    }
    std::string UpdateWithHeroAt(float x) {
        hero.MoveTo(x, 0.0f);
        testing::internal::CaptureStdout();
        breaker.Update();
        return testing::internal::GetCapturedStdout();
    }
    char name[8] = "Breaker";
    NyxPropDescriptor type;
    DemoBreaker breaker;
    LoggingProp pylon;
    StandInHero hero;
    Dorvin* savedHero = nullptr;
};

TEST_F(DemoBreakerTest, TheHeroWalkingPastSendsTheSmashOncePerPass) {
    EXPECT_EQ(Load("target = pylonb\nradius = 150\n"), "");
    EXPECT_EQ(breaker.target, &pylon);
    // He walks along X past the breaker: in at 149, out at 150 and beyond.
    const struct {
        float x;
        const char* printed;
        size_t sent;
    } steps[] = {
        {-400.0f, "", 0},
        {-150.0f, "", 0}, // on the circle is not within
        {-149.0f, "breaker: Breaker sends 13 to pylonb\n", 1},
        {0.0f, "", 1},
        {149.0f, "", 1},
        {400.0f, "", 1},
        {100.0f, "breaker: Breaker sends 13 to pylonb\n", 2}, // a second pass
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.x);
        EXPECT_EQ(UpdateWithHeroAt(s.x), s.printed);
        EXPECT_EQ(pylon.got.size(), s.sent);
    }
    EXPECT_EQ(pylon.got, std::vector<int>({13, 13}));
    // A reset while he stands near: he counts as arriving again.
    breaker.Reset();
    UpdateWithHeroAt(100.0f);
    EXPECT_EQ(pylon.got.size(), 3u);
    // Without a hero nothing is sent, and he is away.
    gb.hero = nullptr;
    breaker.Update();
    gb.hero = &hero;
    UpdateWithHeroAt(100.0f);
    EXPECT_EQ(pylon.got.size(), 4u);
}

TEST_F(DemoBreakerTest, ATargetThatNamesNoInstanceWarnsAndBreaksNothing) {
    const struct {
        const char* lines;
        bool warned;
    } cases[] = {
        {"target = Nowhere\n", true},
        {"target = NameLongerThanTheResolverKeepsIt0123\n", true},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string printed = Load(c.lines);
        EXPECT_EQ(printed.find("Warning") != std::string::npos, c.warned) << printed;
        EXPECT_EQ(breaker.target, nullptr);
        EXPECT_EQ(UpdateWithHeroAt(0.0f), "");
        EXPECT_TRUE(pylon.got.empty());
    }
}

} // namespace
