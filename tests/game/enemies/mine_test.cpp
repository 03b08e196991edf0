// The sea mines: the states by subtype (the warning within 400, back beyond it, the blast
// after 5 s), the chase of 10 an update, a shot mine that hurts nobody and shakes nothing, the
// spinning mine that takes all the hero's health (kept standing away from the first sea level,
// thrown apart there), the contact they claim (150 wider except on the first sea level), the
// first sea level's water hold and message 8, the encounter on the second, and 147 re-arming.
#include <gtest/gtest.h>

#include "engine/collision/colmanager.h"
#include "game/effects/gameparticles.h"
#include "game/enemies/mine.h"
#include "game/framework/heromessages.h"
#include "game/hero/weapontarget.h"
#include "tests/game/enemies/seafixture.h"

namespace {

// The blast's rumble (the hero's hurt gives the same): three frames of a sixtieth.
const char* const kMineRumble = "rumble 0 1.00 1.00 0.05 16 4.00";

class MineTest : public seatest::SeaTest {
  protected:
    std::unique_ptr<ParticleRecorder<CollectableParticleSystem>> debris;

    void TearDown() override {
        gb.collectableParticleSystem = nullptr;
        debris.reset();
        SeaTest::TearDown();
    }
    // A mine of the subtype at `at`, with a dynamic contact item of radius 60 around it as its
    // "C_" part gives it.
    Mine* MakeMine(int subtype, const OrnVector3& at, const std::string& extra = "") {
        MineDescriptor* t =
            Type<MineDescriptor>("Mine", nullptr, "subtype = " + std::to_string(subtype) + "\n");
        char pos[80];
        snprintf(pos, sizeof pos, "pos = %g, %g, %g\n", double(at.x), double(at.y), double(at.z));
        Mine* m = Make<Mine>(t, pos + extra);
        mgr.AddSphere(&itemAt[itemCount], 60.0f, 0.0f, OrnVector4(0, 1, 0, 1),
                      ORN_COLLISION_DYNAMIC, &m->collisionInfo, 0);
        itemAt[itemCount++] = at;
        mgr.Update();
        return m;
    }
    OrnVector3 itemAt[8];
    int itemCount = 0;
    int Health() const { return gb.gameStateData.GetDorvinCurrentHealth(); }
};

TEST_F(MineTest, OnlyTheHomingMineWarnsWithinFourHundredAndGivesUpBeyond) {
    struct Case {
        int subtype;
        float heroDistance;
        int state;
    };
    const Case cases[] = {
        {0, 400.0f, kSeaMineWarning}, {0, 401.0f, kSeaMineIdle},  {1, 100.0f, kSeaMineIdle},
        {2, 100.0f, kSeaMineIdle},    {-7, 100.0f, kSeaMineIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "subtype " << c.subtype << " at " << c.heroDistance);
        HeroAt(OrnVector3(5000.0f, 0.0f, 0.0f));
        Mine* m = MakeMine(c.subtype, OrnVector3(0.0f, 0.0f, 0.0f));
        HeroAt(OrnVector3(c.heroDistance, 0.0f, 0.0f));
        Run(m);
        EXPECT_EQ(m->GetState(), c.state);
        m->collisionInfo.enabled = false;
    }
    // Walking away again: back to Idle once he is beyond 400, the mine having followed him.
    HeroAt(OrnVector3(300.0f, 0.0f, 0.0f));
    Mine* m = MakeMine(0, OrnVector3(0.0f, 0.0f, 0.0f));
    Run(m);
    ASSERT_EQ(m->GetState(), kSeaMineWarning);
    HeroAt(OrnVector3(900.0f, 0.0f, 0.0f));
    Run(m);
    EXPECT_EQ(m->GetState(), kSeaMineIdle);
}

TEST_F(MineTest, TheChaseIsTenAnUpdateAndGoesOffAfterFiveSeconds) {
    HeroAt(OrnVector3(0.0f, 0.0f, 390.0f));
    Mine* m = MakeMine(0, OrnVector3(0.0f, 0.0f, 0.0f));
    Run(m);
    ASSERT_EQ(m->GetState(), kSeaMineWarning);
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        const float z = m->Position().z;
        gUpdateTimeDelta = dt;
        m->Update();
        EXPECT_NEAR(m->Position().z - z, 10.0f, 1e-3f) << "per update, whatever the frame time";
    }
    // The hero keeps ahead of it; 5 s of warning set it off.
    HeroAt(OrnVector3(0.0f, 0.0f, 2000.0f));
    m->matrix->SetTranslation(OrnVector3(0.0f, 0.0f, 1700.0f));
    const int before = Health();
    for (int i = 0; i < 400 && m->GetState() == kSeaMineWarning; i++) {
        gUpdateTimeDelta = 1.0f / 60.0f;
        m->matrix->SetTranslation(OrnVector3(0.0f, 0.0f, 1700.0f));
        m->Update();
    }
    EXPECT_EQ(m->GetState(), kSeaMineExplode);
    EXPECT_GE(m->warningTime, 5.0f);
    EXPECT_LT(m->warningTime, 5.0f + 1.0f / 60.0f + 1e-4f);
    EXPECT_EQ(Health(), before - 1);
    EXPECT_TRUE(m->gone);
}

TEST_F(MineTest, AShotMineHurtsNobodyAndShakesNothingAndOnlyTheHomingMineCanBeShot) {
    bosstest::RecordingCamera& cam = UseCamera();
    for (int subtype : {0, 1, 2}) {
        SCOPED_TRACE(subtype);
        ProgressFakes::log().clear();
        ProgressFakes::sounds().clear();
        cam.shakes.clear();
        const int before = Health();
        Mine* m = MakeMine(subtype, OrnVector3(0.0f, 0.0f, -3000.0f));
        Shoot(m);
        if (subtype == 0) {
            EXPECT_EQ(m->GetState(), kSeaMineExplode);
            EXPECT_TRUE(m->shot);
            EXPECT_FALSE(m->collisionInfo.enabled);
            EXPECT_EQ(SoundEvents(), std::vector<int>{kSoundMineBlast});
        } else {
            EXPECT_EQ(m->GetState(), kSeaMineIdle);
            EXPECT_TRUE(SoundEvents().empty());
        }
        EXPECT_EQ(Health(), before);
        EXPECT_TRUE(cam.shakes.empty());
        EXPECT_EQ(ProgressFakes::Count(kMineRumble), 0);
        // Aim: only the homing mine offers itself, 100 up.
        OrnVector3 from(0.0f, 100.0f, -2000.0f);
        Message_AquireWeaponTarget aim;
        aim.id = kMsgAquireWeaponTarget;
        aim.InitHero(&from, OrnVector3(0.0f, 0.0f, -1.0f));
        Bare(m, kMsgHeroRestarted);
        m->Message(&aim);
        EXPECT_EQ(aim.bestProp, subtype == 0 ? m : nullptr);
        m->collisionInfo.enabled = false;
    }
}

TEST_F(MineTest, TheSpinningMineTakesAllHisHealthAndThrowsDebrisOnlyOnTheFirstSeaLevel) {
    bosstest::RecordingCamera& cam = UseCamera();
    debris = std::make_unique<ParticleRecorder<CollectableParticleSystem>>();
    gb.collectableParticleSystem = debris.get();
    struct Case {
        int level;
        int state;
        bool disabled;
        size_t debris;
        float shakeY;
    };
    const Case cases[] = {{kLevelW5b, kSeaMineSuspend, false, 0, 250.0f},
                          {kLevelW5a, kSeaMineExplode, true, 15, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        gb.gameStateData.SetCurrentLevel(c.level);
        gb.gameStateData.SetDorvinCurrentHealth(3);
        hero.invulnerableTime = 0.0f; // the blink after the last case's hit
        debris->made.clear();
        cam.shakes.clear();
        ProgressFakes::log().clear();
        Mine* m = MakeMine(1, OrnVector3(0.0f, 0.0f, 0.0f));
        m->SetMineState(kSeaMineExplode);
        EXPECT_EQ(Health(), 0);
        EXPECT_EQ(m->GetState(), c.state);
        EXPECT_EQ(m->gone, c.disabled);
        EXPECT_EQ(m->groupMask & kGroupDisabled, 0u);
        EXPECT_EQ(debris->made.size(), c.debris);
        ASSERT_EQ(cam.shakes.size(), 1u);
        EXPECT_FLOAT_EQ(cam.shakes[0].shake.y, c.shakeY);
        // The blast's, then the hurt's.
        EXPECT_EQ(ProgressFakes::Count(kMineRumble), 2);
        m->collisionInfo.enabled = false;
    }
    // Odd pieces are red, even ones white, all from 50 above the mine.
    ASSERT_EQ(debris->made.size(), 15u);
    EXPECT_FLOAT_EQ(debris->made[0]->p.colour.y, 1.0f);
    EXPECT_FLOAT_EQ(debris->made[1]->p.colour.y, 0.0f);
    EXPECT_FLOAT_EQ(debris->made[1]->p.position.y, 50.0f);
}

TEST_F(MineTest, TheContactIsFoundOneHundredFiftyWiderExceptOnTheFirstSeaLevel) {
    struct Case {
        int level;
        float gap; // from the hull's sphere to the mine's item
        bool claimed;
    };
    const Case cases[] = {{kLevelW5b, 140.0f, true},
                          {kLevelW5b, 160.0f, false},
                          {kLevelW5a, 140.0f, false},
                          {kLevelW5a, -10.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " gap " << c.gap);
        gb.gameStateData.SetCurrentLevel(c.level);
        HeroAt(OrnVector3(0.0f, 0.0f, 5000.0f));
        Mine* m = MakeMine(2, OrnVector3(0.0f, 0.0f, 0.0f));
        // The hull's sphere, radius 100, c.gap clear of the item's 60.
        EXPECT_EQ(SubContact(m, OrnVector3(160.0f + c.gap, 0.0f, 0.0f)) != 0, c.claimed);
        EXPECT_EQ(m->GetState(), c.claimed ? kSeaMineExplode : kSeaMineIdle);
        m->collisionInfo.enabled = false;
        mgr.Update();
    }
}

TEST_F(MineTest, MessageEightAndTheWaterHoldBelongToTheFirstSeaLevel) {
    ArenaProbes::hooks().water = [](const OrnVector3&, float* h) {
        *h = 500.0f;
        return true;
    };
    for (int level : {kLevelW5a, kLevelW5b}) {
        SCOPED_TRACE(level);
        gb.gameStateData.SetCurrentLevel(level);
        HeroAt(OrnVector3(0.0f, 0.0f, 5000.0f));
        Mine* m = MakeMine(0, OrnVector3(0.0f, 0.0f, 0.0f));
        Run(m);
        EXPECT_FLOAT_EQ(m->Position().y, level == kLevelW5a ? 440.0f : 0.0f);
        Bare(m, kMsgMineDetonate);
        EXPECT_EQ(m->GetState(), level == kLevelW5a ? kSeaMineExplode : kSeaMineIdle);
        m->collisionInfo.enabled = false;
    }
}

TEST_F(MineTest, TheSecondSeaLevelRecordsTheEncounterWithinFourThousand) {
    struct Case {
        int subtype;
        int encounter;
    };
    for (const Case& c : {Case{0, 68}, Case{1, 67}, Case{5, 67}}) {
        SCOPED_TRACE(c.subtype);
        gb.gameStateData.SetEnemyEncountered(67, false);
        gb.gameStateData.SetEnemyEncountered(68, false);
        HeroAt(OrnVector3(0.0f, 0.0f, 4001.0f));
        Mine* m = MakeMine(c.subtype, OrnVector3(0.0f, 0.0f, 0.0f));
        Run(m);
        EXPECT_FALSE(gb.gameStateData.GetEnemyEncountered(c.encounter));
        HeroAt(OrnVector3(0.0f, 0.0f, 3999.0f));
        Run(m);
        EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(c.encounter));
        EXPECT_FALSE(gb.gameStateData.GetEnemyEncountered(c.encounter == 67 ? 68 : 67));
        m->collisionInfo.enabled = false;
    }
}

TEST_F(MineTest, TheRestartArmsAGoneMineAgain) {
    HeroAt(OrnVector3(0.0f, 0.0f, 5000.0f));
    Mine* m = MakeMine(0, OrnVector3(0.0f, 0.0f, 0.0f));
    Shoot(m);
    ASSERT_EQ(m->GetState(), kSeaMineExplode);
    // Gone, it is neither drawn nor solid, but the restart's area message still reaches it.
    EXPECT_TRUE(m->gone);
    EXPECT_TRUE(gb.sceneManager->IsActive(m->groupMask));
    // A gone mine claims no contact.
    EXPECT_EQ(SubContact(m, OrnVector3(100.0f, 0.0f, 0.0f)), 0u);
    Bare(m, kMsgHeroRestarted);
    EXPECT_EQ(m->GetState(), kSeaMineIdle);
    EXPECT_FALSE(m->shot);
    EXPECT_TRUE(m->collisionInfo.enabled);
    EXPECT_FALSE(m->gone);
    mgr.Update();
    EXPECT_NE(SubContact(m, OrnVector3(100.0f, 0.0f, 0.0f)), 0u);
}

TEST_F(MineTest, ANotFiniteAmplitudeKeepsThirteen) {
    Mine* m = MakeMine(1, OrnVector3(0.0f, 0.0f, 0.0f), "amplitude = 1e40\n");
    EXPECT_FLOAT_EQ(m->amplitude, 13.0f);
    Mine* n = MakeMine(1, OrnVector3(0.0f, 0.0f, 100.0f), "amplitude = -4\n");
    EXPECT_FLOAT_EQ(n->amplitude, -4.0f);
}

} // namespace
