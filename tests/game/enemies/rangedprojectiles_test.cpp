// The witch doctor's sleep dust and the lava dragon's fire: their kinds set at every launch,
// their test spheres growing with age and sent to the hero's mask only, the dust's world ray
// and its end at whatever it strikes, its trail, and the gusts that carry a cloud off and give
// it a new life.
#include <gtest/gtest.h>

#include "game/enemies/firebreath.h"
#include "game/enemies/sleepdust.h"
#include "game/gadgets/gustbuster.h"
#include "tests/game/gadgets/gadgetfixture.h"

namespace gadgettest {
namespace {

class RangedShotTest : public GadgetTest {
  protected:
    void SetUp() override {
        GadgetTest::SetUp();
        Build(1000.0f, true);
        sleep = Manager<SleepDust_ProjMgr_01>(4, 1.0f);
        fire = Manager<FireBreath_ProjMgr_01>(2);
    }
    // The tests of one kind the scene was asked to deliver.
    std::vector<Send> TestsOfKind(int kind) const {
        std::vector<Send> out;
        for (const Send& s : sends)
            if (s.id == kMsgProjectileCollisionTest && s.kind == kind) out.push_back(s);
        return out;
    }
    SleepDust_ProjMgr_01* sleep = nullptr;
    FireBreath_ProjMgr_01* fire = nullptr;
};

TEST_F(RangedShotTest, TestRadiusByAge) {
    const struct {
        float age, dust, flame;
    } cases[] = {
        {0.0f, 0.0f, 0.0f},    {0.25f, 1.0f, 10.0f}, {0.5f, 2.0f, 20.0f},
        {0.625f, 2.0f, 25.0f}, {3.0f, 2.0f, 25.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(SleepDust_Radius(c.age), c.dust) << c.age;
        EXPECT_FLOAT_EQ(FireBreath_Radius(c.age), c.flame) << c.age;
    }
}

// Both ask only the hero's mask, with a sphere round the shot, within 300 plus half the step
// of the step's middle; an enemy on the path is never asked. The hero's claim ends the flame.
TEST_F(RangedShotTest, SpheresAskTheHeroOnly) {
    const struct {
        ProjectileManager* mgr;
        int kind;
    } cases[] = {{sleep, kProjectileSleepDust}, {fire, kProjectileFireBreath}};
    for (const auto& c : cases) {
        sends.clear();
        receivers.clear();
        Receiver* enemy = AddReceiver(V(0, 500, 30), kPropClassEnemyTarget);
        Projectile* p = c.mgr->CreateProjectile(V(0, 500, 0), V(0, 0, 600), nullptr, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(c.mgr->Type()->projectileKind, c.kind) << "set at the launch";
        Frames(c.mgr, 10);
        const std::vector<Send> tests = TestsOfKind(c.kind);
        ASSERT_FALSE(tests.empty()) << c.kind;
        for (const Send& s : tests) {
            EXPECT_EQ(s.mask, unsigned(kPropClassHero)) << c.kind;
            EXPECT_FALSE(s.segment) << c.kind;
            EXPECT_NEAR(s.radius, 300.0f + 5.0f, 1e-3f) << "half of a 10-unit step";
        }
        EXPECT_EQ(enemy->tests, 0) << c.kind;
        c.mgr->DestroyAll();
    }
    Receiver* hero = AddReceiver(V(0, 500, 40), kPropClassHero);
    hero->spheresOnly = true;
    Projectile* flame = fire->CreateProjectile(V(0, 500, 0), V(0, 0, 600), nullptr, nullptr);
    for (int i = 0; i < 10 && flame->state == Projectile::kFlying; i++)
        fire->Update();
    EXPECT_GT(hero->claims, 0);
    EXPECT_EQ(flame->state, Projectile::kFinished);
}

// Whatever a cloud's step strikes is handed kind 8, and the cloud ends unless the reply is a
// reflection: also when the receiver leaves the hit unhandled, where a plain shot flies on.
TEST_F(RangedShotTest, DustEndsAtWhatItStrikes) {
    const struct {
        int reply;
        int state;
    } cases[] = {
        {kProjectileAbsorbed, Projectile::kFinished},
        {kProjectileNotHandled, Projectile::kFinished},
        {kProjectileReflect, Projectile::kFlying},
    };
    Receiver* doctor = AddReceiver(V(0, 0, 0), kPropClassEnemyTarget);
    for (const auto& c : cases) {
        doctor->reply = c.reply;
        doctor->kinds.clear();
        Projectile* p = sleep->CreateProjectile(V(0, 100, 0), V(0, 0, -400), nullptr, nullptr);
        GameCollisionResult hit{};
        hit.owner = doctor;
        hit.point = V(0, 100, -5);
        hit.normal = V(0, 0, 1);
        p->ResolveHitObject(&hit);
        ASSERT_FALSE(doctor->kinds.empty());
        EXPECT_EQ(doctor->kinds.back(), kProjectileSleepDust);
        EXPECT_EQ(p->state, c.state) << c.reply;
        sleep->DestroyAll();
    }
    // The wall at x 1000 ends a cloud by its ray.
    Projectile* p = sleep->CreateProjectile(V(900, 100, 0), V(400, 0, 0), nullptr, nullptr);
    Frames(sleep, 30);
    EXPECT_EQ(p->state, Projectile::kFinished);
    EXPECT_EQ(sleep->LiveCount(), 0);
}

// One trail particle per 0.1 s of life, several in a long frame, at the step's middle, in the
// dust's colour and drifting with the cloud; none without room, and the frame still ends.
TEST_F(RangedShotTest, DustTrail) {
    gUpdateTimeDelta = 0.35f;
    Projectile* p = sleep->CreateProjectile(V(0, 500, 0), V(0, 0, -100), nullptr, nullptr);
    p->Update();
    ASSERT_EQ(dust.made.size(), 4u) << "due at 0, 0.1, 0.2 and 0.3";
    for (size_t i = 0; i < dust.made.size(); i++) {
        const OrnParticle& q = dust.made[i]->p;
        EXPECT_FLOAT_EQ(q.position.z, -17.5f);
        EXPECT_EQ(q.colour.x, 0.5f);
        EXPECT_EQ(q.colour.y, 0.5f);
        EXPECT_EQ(q.colour.z, 1.0f);
        EXPECT_FLOAT_EQ(dust.Data(i).velocity.z, -40.0f);
        EXPECT_EQ(dust.Data(i).alphaScale, 0.5f);
        EXPECT_EQ(dust.Data(i).sizeScale, 1.0f);
        EXPECT_LE(std::fabs(dust.Data(i).spin), 1.0f);
    }
    gUpdateTimeDelta = 0.1f;
    p->Update();
    EXPECT_EQ(dust.made.size(), 5u) << "0.45 of life: the one due at 0.4";
    dust.room = 0;
    p->Update();
    EXPECT_EQ(dust.made.size(), 5u);
    // Without the trail's system the cloud flies on untouched.
    gb.footDustParticleSystem = nullptr;
    p->Update();
    EXPECT_EQ(p->state, Projectile::kFlying);
}

// A cloud within 40 of a live gust shot (the middles of their steps) turns with it, its life
// and its sphere start again, and it outlives its first span; one 41 away flies on as it was.
// Without the gust managers nothing is caught; a full pool fires nothing.
TEST_F(RangedShotTest, GustsCarryCloudsOff) {
    auto* gust = Manager<GustBuster_ProjMgr_01>(2);
    named.push_back({"GustBuster_ProjMgr_01", gust});
    sleep->Resolve();
    ASSERT_EQ(sleep->gust[0], gust);
    EXPECT_EQ(sleep->gust[1], nullptr);
    for (float apart : {40.0f, 41.0f}) {
        Projectile* cloud = sleep->CreateProjectile(V(0, 500, 0), V(0, 0, -60), nullptr, nullptr);
        Projectile* blast =
            gust->CreateProjectile(V(apart, 501, 0), V(900, 0, 0), nullptr, nullptr);
        ASSERT_NE(blast, nullptr);
        blast->position = blast->previousPosition = V(apart, 500, 0);
        for (int i = 0; i < 50; i++)
            cloud->Update(); // most of its life gone
        cloud->previousPosition = V(0, 500, 0.5f);
        cloud->position = V(0, 500, -0.5f);
        sleep->CatchInGusts();
        if (apart > 40.0f) {
            EXPECT_FLOAT_EQ(cloud->velocity.z, -60.0f);
            EXPECT_GT(cloud->age, 0.8f);
        } else {
            EXPECT_EQ(cloud->velocity.x, 900.0f);
            EXPECT_EQ(cloud->velocity.z, 0.0f);
            EXPECT_EQ(cloud->age, 0.0f);
            EXPECT_EQ(SleepDust_Radius(cloud->age), 0.0f);
            gust->DestroyAll();
            for (int i = 0; i < 50; i++)
                sleep->Update(); // 1.67 s since it was made, its span 1
            EXPECT_EQ(cloud->state, Projectile::kFlying);
        }
        sleep->DestroyAll();
        gust->DestroyAll();
    }
    named.clear();
    sleep->Resolve();
    EXPECT_EQ(sleep->gust[0], nullptr);
    for (int i = 0; i < 4; i++)
        EXPECT_NE(sleep->CreateProjectile(V(0, 500, 0), V(0, 0, 1), nullptr, nullptr), nullptr);
    EXPECT_EQ(sleep->CreateProjectile(V(0, 500, 0), V(0, 0, 1), nullptr, nullptr), nullptr);
}

} // namespace
} // namespace gadgettest
