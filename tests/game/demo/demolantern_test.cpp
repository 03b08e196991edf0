// The demo lantern: a light-gun hit breaks it and tells the bamboo centre, which breaks the
// lantern's fence; other shots, a second hit and a lantern that cannot break tell nobody.
#include <string>
#include <vector>

#include "game/demo/demolantern.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/levelscripts/levelcontrollers.h"
#include "tests/game/props/shatterfixture.h"

namespace {

const OrnPropCreationTable* LanternTable() {
    static std::vector<OrnPropCreationTable> table;
    if (table.empty()) {
        table.push_back({"CLS_DemoLantern", OrnPropCreation_NewDescriptor<ShatterableDescriptor>,
                         OrnPropCreation_NewProp<DemoLantern>});
        for (const OrnPropCreationTable* row = TriggerTestTable(); row->key; row++)
            table.push_back(*row);
        table.push_back({nullptr, nullptr, nullptr});
    }
    return table.data();
}

const char* const kTypes = "[Lantern]\nalias = CLS_DemoLantern\nModel = box\nType = dynamic\n"
                           "life = 1\n"
                           "[Plain]\nalias = CLS_DemoLantern\nType = dynamic\n"
                           "[Centre]\nalias = CLS_BambooCentre\nType = global\n"
                           "[Receiver]\nalias = CLS_Receiver\nType = global\n";

const char* const kLevel = "[Centre]\n{\nID = 1, fencecenter\npos = 0, 0, 0\n}\n"
                           "[Lantern]\n{\nID = 11, lantern_01\npos = 100, 0, 0\n}\n"
                           "[Plain]\n{\nID = 12, lantern_02\npos = 200, 0, 0\n}\n"
                           "[Receiver]\n{\nID = 21, fence_01\npos = 0, 0, 0\n}\n"
                           "[Receiver]\n{\nID = 22, fence_02\npos = 0, 0, 0\n}\n";

class DemoLanternTest : public ShatterTest {
  protected:
    void SetUp() override {
        ShatterTest::SetUp();
        AddModel("box", UnitQuads({"body", "f_one", "f_two"}));
        StartScene();
        PlayOnceController::PrepareForLevelLoad();
        OrnIni* level = Ini(kLevel, "level.lv3");
        OrnIni* types = Ini(kTypes, "global.model");
        testing::internal::CaptureStdout();
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(LanternTable(), level, types, 1);
        scene->CreatePropDescriptors(LanternTable(), level, types, 2);
        scene->CreatePropInstances(LanternTable(), level, types);
        scene->EndCreateProps();
        scene->ResetAll();
        testing::internal::GetCapturedStdout();
    }
    static int Shot(OrnProp* p, int kind) {
        Message_ProjectileCollision m;
        m.id = kMsgProjectileCollision;
        m.projectileKind = kind;
        p->Message(&m);
        return m.handled;
    }
    // The light gun's test of the lantern at (100, 0, 0): a segment from `from` to `to`, or a
    // sphere of `radius` round `from` when `to` is null; the reply and who claimed it.
    static int Test(OrnProp* p, int kind, OrnVector3 from, const OrnVector3* to, float radius,
                    OrnProp** claimed) {
        GameCollisionResult result{};
        OrnVector3 end = to ? *to : OrnVector3(0.0f, 0.0f, 0.0f);
        Message_ProjectileCollisionTest m;
        m.id = kMsgProjectileCollisionTest;
        m.projectileKind = kind;
        m.start = &from;
        m.end = to ? &end : nullptr;
        m.radius = radius;
        m.result = &result;
        p->Message(&m);
        *claimed = result.owner;
        return m.handled;
    }
};

TEST_F(DemoLanternTest, OnlyTheLightGunBreaksItAndTheCentreCountsItOnce) {
    auto* centre = PropAs<BambooCentre>(1);
    auto* lantern = PropAs<DemoLantern>(11);
    ASSERT_NE(centre, nullptr);
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(lantern->centre, centre);
    for (int kind : {kProjectileSpiral, kProjectileGum, kProjectileWind})
        EXPECT_EQ(Shot(lantern, kind), kProjectileNotHandled);
    EXPECT_EQ(centre->lanternsLeft, 4);
    EXPECT_EQ(Shot(lantern, kProjectileLightBeam), kProjectileAbsorbed);
    EXPECT_NE(lantern->shatterState, kShatterWhole);
    EXPECT_EQ(centre->lanternsLeft, 3);
    EXPECT_EQ(InboxOf(21), std::vector<int>{kMsgShatter});
    // Broken, it takes no more.
    EXPECT_EQ(Shot(lantern, kProjectileLightShot), kProjectileNotHandled);
    EXPECT_EQ(centre->lanternsLeft, 3);
    // A lantern without pieces cannot break and tells nobody.
    auto* plain = PropAs<DemoLantern>(12);
    ASSERT_NE(plain, nullptr);
    Shot(plain, kProjectileLightShot);
    EXPECT_EQ(plain->shatterState, kShatterWhole);
    EXPECT_EQ(centre->lanternsLeft, 3);
    EXPECT_TRUE(InboxOf(22).empty());
}

// The demo box has no collision of its own: the light gun's beam (a segment from the gun to the
// beam's head) and its shot's blast (a sphere) find the lantern through the projectile test,
// which breaks it as a hit would; other shots and segments that pass by leave it standing.
TEST_F(DemoLanternTest, TheLightGunsTestFindsTheLanternsSphereAndBreaksIt) {
    const OrnVector3 farEast(400.0f, 30.0f, 0.0f);
    const OrnVector3 past(100.0f, 30.0f, -300.0f);
    const OrnVector3 beside(145.0f, 30.0f, -300.0f);
    struct Case {
        const char* what;
        int kind;
        OrnVector3 from;
        const OrnVector3* to;
        float radius;
        bool breaks;
    } cases[] = {
        {"a beam across the box", kProjectileLightBeam, OrnVector3(100.0f, 30.0f, 300.0f), &past,
         0.0f, true},
        {"a beam from inside the sphere", kProjectileLightBeam, OrnVector3(100.0f, 40.0f, 20.0f),
         &past, 0.0f, true},
        {"a beam that ends short of it", kProjectileLightBeam, OrnVector3(400.0f, 30.0f, 300.0f),
         &farEast, 0.0f, false},
        {"a beam 45 beside its middle", kProjectileLightBeam, OrnVector3(145.0f, 30.0f, 300.0f),
         &beside, 0.0f, false},
        {"the shot's blast within reach", kProjectileLightShot, OrnVector3(100.0f, 30.0f, 130.0f),
         nullptr, 100.0f, true},
        {"the shot's blast out of reach", kProjectileLightShot, OrnVector3(100.0f, 30.0f, 150.0f),
         nullptr, 100.0f, false},
        {"the magnetic spiral across it", kProjectileSpiral, OrnVector3(100.0f, 30.0f, 300.0f),
         &past, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        auto* centre = PropAs<BambooCentre>(1);
        auto* lantern = PropAs<DemoLantern>(11);
        ASSERT_NE(centre, nullptr);
        ASSERT_NE(lantern, nullptr);
        OrnProp* claimed = nullptr;
        const int reply = Test(lantern, c.kind, c.from, c.to, c.radius, &claimed);
        EXPECT_EQ(reply, c.breaks ? kProjectileAbsorbed : kProjectileNotHandled);
        EXPECT_EQ(claimed, c.breaks ? lantern : nullptr);
        EXPECT_EQ(lantern->shatterState != kShatterWhole, c.breaks);
        EXPECT_EQ(centre->lanternsLeft, c.breaks ? 3 : 4);
        if (!c.breaks) continue;
        // Broken, it is tested no more.
        EXPECT_EQ(Test(lantern, c.kind, c.from, c.to, c.radius, &claimed), kProjectileNotHandled);
        EXPECT_EQ(claimed, nullptr);
        EXPECT_EQ(centre->lanternsLeft, 3);
    }
}

// The light gun sends its tests to the props of a class bit: the lantern is among them, and it
// offers itself to no aim query, so that no shot homes on it.
TEST_F(DemoLanternTest, TheSceneSendsItTheTestsButItIsNoAimTarget) {
    auto* lantern = PropAs<DemoLantern>(11);
    ASSERT_NE(lantern, nullptr);
    OrnVector3 start(100.0f, 30.0f, 300.0f);
    OrnVector3 end(100.0f, 30.0f, -300.0f);
    Message_AquireWeaponTarget aim;
    aim.InitHero(&start, OrnVector3(0.0f, 0.0f, -1.0f));
    OrnVector3 at = start;
    scene->SendMessage(&aim, 4, false, &at, 1000.0f);
    EXPECT_EQ(aim.bestProp, nullptr);
    GameCollisionResult result{};
    Message_ProjectileCollisionTest test;
    test.id = kMsgProjectileCollisionTest;
    test.projectileKind = kProjectileLightBeam;
    test.start = &start;
    test.end = &end;
    test.result = &result;
    scene->SendMessage(&test, 6, false, &at, 1000.0f);
    EXPECT_EQ(result.owner, lantern);
    EXPECT_EQ(test.handled, kProjectileAbsorbed);
    EXPECT_NE(lantern->shatterState, kShatterWhole);
}

} // namespace
