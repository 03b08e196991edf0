// The demo's bomb thrower: it owns the bomb it made, carries it and throws it at the hero every
// four seconds; a restart puts the bomb away; without the bomb's type or a hero it throws
// nothing; activated, it warns every prop that the water is about to rise.
#include "game/demo/demobombthrower.h"

#include <string>
#include <vector>

#include "game/bosses/waterarenamessages.h"
#include "game/level/classtable.h"
#include "game/triggers/eventmessage.h"
#include "tests/game/bosses/waterarenafixture.h"

namespace {

struct BombThrowerTest : arenatest::WaterArenaTest {
    OrnPropDescriptor bombType{};
    NyxPropDescriptor throwerType{};
    std::unique_ptr<WaterBomb> bomb;
    DemoBombThrower thrower{};
    Matrix place;
    bool made = false;

    void SetUp() override {
        WaterArenaTest::SetUp();
        UseScene();
        bombType.Init();
        bombType.name = const_cast<char*>("WaterBomb");
        for (const OrnPropCreationTable* row = ClassTable_Rows(); row->key; row++)
            if (std::string(row->key) == "CLS_WaterBomb") bombType.creationRow = row;
        throwerType.Init();
        throwerType.name = const_cast<char*>("DemoBombThrower");
        HeroAt(OrnVector3(0, 0, 300));
    }
    void TearDown() override {
        if (made) thrower.Deinit();
        if (bomb) bomb->Deinit();
        bomb.reset();
        WaterArenaTest::TearDown();
    }
    // The thrower at (0, 0, -500), made with the bomb's type known or not.
    void Make(bool known = true) {
        LinkFakes::hooks.createProp = [this, known](OrnSceneManager*,
                                                    const char* type) -> OrnProp* {
            if (!known || std::string(type) != "WaterBomb") return &plainProp;
            bomb = std::make_unique<WaterBomb>();
            bomb->descriptor = &bombType;
            bomb->Init();
            return bomb.get();
        };
        thrower.descriptor = &throwerType;
        thrower.Init();
        place.SetIdentity();
        place.SetTranslation(OrnVector3(0, 0, -500));
        thrower.matrix = &place;
        thrower.LoadDone();
        made = true;
    }
    // Frames until the bomb is thrown, at most `limit`.
    int UntilThrown(int limit) {
        int n = 0;
        while (!bomb->thrown && n < limit) {
            Frame(&thrower);
            n++;
        }
        return n;
    }
};

TEST_F(BombThrowerTest, ItOwnsItsBombAndThrowsItAtTheHeroEveryFourSeconds) {
    Make();
    ASSERT_EQ(thrower.bomb, bomb.get());
    EXPECT_EQ(bomb->owner, &thrower);
    EXPECT_EQ(bomb->ownerCollision, &thrower.collisionInfo);
    EXPECT_LT((bomb->position - OrnVector3(0, 150, -500)).Magnitude(), 1e-3f);
    EXPECT_NEAR(UntilThrown(1000), 240, 1);
    ASSERT_TRUE(bomb->thrown);
    EXPECT_TRUE(bomb->shown);
    EXPECT_LT((bomb->flight.nodes[2].pos - OrnVector3(0, 0, 300)).Magnitude(), 1e-3f);
    EXPECT_LT((bomb->flight.nodes[0].pos - OrnVector3(0, 150, -500)).Magnitude(), 1e-3f);
    // Four seconds on it is thrown again, its flight started over.
    bomb->flightT = 0.5f;
    HeroAt(OrnVector3(200, 0, 300));
    for (int i = 0; i < 241; i++)
        Frame(&thrower);
    EXPECT_FLOAT_EQ(bomb->flightT, 0.0f);
    EXPECT_LT((bomb->flight.nodes[2].pos - OrnVector3(200, 0, 300)).Magnitude(), 1e-3f);
    // A restart puts it away, back in the hand, and the count starts again.
    Bare(&thrower, kMsgHeroRestarted);
    EXPECT_FALSE(bomb->thrown);
    EXPECT_FALSE(bomb->shown);
    EXPECT_LT((bomb->position - OrnVector3(0, 150, -500)).Magnitude(), 1e-3f);
    EXPECT_NEAR(UntilThrown(1000), 240, 1);
}

TEST_F(BombThrowerTest, WithoutTheBombsTypeOrAHeroNothingIsThrown) {
    gb.hero = nullptr;
    Make();
    EXPECT_EQ(UntilThrown(600), 600);
    EXPECT_FALSE(bomb->shown);
    thrower.Deinit();
    made = false;
    bomb->Deinit();
    bomb.reset();
    Make(false);
    EXPECT_EQ(thrower.bomb, nullptr);
    for (int i = 0; i < 300; i++)
        Frame(&thrower);
    Bare(&thrower, kMsgHeroRestarted);
}

TEST_F(BombThrowerTest, ActivatedItWarnsEveryPropOnceThatTheWaterIsAboutToRise) {
    struct Sent {
        int id;
        unsigned mask;
        bool placed;
    };
    static std::vector<Sent> sent;
    sent.clear();
    LinkFakes::hooks.sendMessage = [](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                      OrnVector3* point, float) {
        sent.push_back({m->id, mask, point != nullptr});
    };
    Make();
    Bare(&thrower, kMsgActivate);
    LinkFakes::hooks.sendMessage = nullptr;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, kMsgWaterRiseWarning);
    EXPECT_EQ(sent[0].mask, 0u);  // every group
    EXPECT_FALSE(sent[0].placed); // everywhere
    // The warning is no restart: the bomb stays where it is and is thrown on time.
    EXPECT_NEAR(UntilThrown(600), 240, 1);
}

} // namespace
