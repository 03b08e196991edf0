// The demo lantern: a light-gun hit breaks it and tells the bamboo centre, which breaks the
// lantern's fence; other shots, a second hit and a lantern that cannot break tell nobody.
#include <string>
#include <vector>

#include "game/demo/demolantern.h"
#include "game/framework/projectilemessages.h"
#include "game/props/levelcontrollers.h"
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

} // namespace
