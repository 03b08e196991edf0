// The bubble-gum gun and its gum shot: the fall, the droplets by kind of hit, mode 1 and the
// streak.
#include "engine/core/math/vector.h"
#include "game/gadgets/bubblegumgun.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/gx/gxhost.h"
#include "engine/render/view.h"
#include "tests/game/gadgets/gadgetfixture.h"

namespace gadgettest {
namespace {

class GumGunTest : public GadgetTest {
  protected:
    void SetUp() override {
        GadgetTest::SetUp();
        Build(1000.0f, true);
        gum = Manager<BubbleGumGun_ProjMgr_01>(4, 5.0f);
    }
    BubbleGumGun_Proj_01* Shot(const OrnVector3& from, const OrnVector3& v) {
        return static_cast<BubbleGumGun_Proj_01*>(gum->CreateProjectile(from, v, nullptr, nullptr));
    }
    BubbleGumGun_ProjMgr_01* gum = nullptr;
};

TEST_F(GumGunTest, ManagerSetsKindAndSounds) {
    EXPECT_EQ(gum->Type()->projectileKind, 6);
    EXPECT_EQ(gum->Type()->hitSound[0], 74);
    EXPECT_EQ(gum->Type()->hitSound[1], 74);
    EXPECT_EQ(gum->Type()->hitSound[2], -1);
}

// Fired level at 2000, after one second it falls at 1000 while still moving 2000 across.
TEST_F(GumGunTest, FallsUnderItsGravity) {
    BubbleGumGun_Proj_01* s = Shot(V(0, 5000, -900), V(0, 0, 2000));
    Frames(gum, 60);
    EXPECT_NEAR(s->velocity.y, -1000.0f, 0.05f);
    EXPECT_FLOAT_EQ(s->velocity.z, 2000.0f);
    EXPECT_EQ(s->state, 0);
}

// Droplets by what ends the shot: 15 at the floor or at an enemy (with one sound 74), none
// after a reflection (which flies on) or at the end of its life.
TEST_F(GumGunTest, DropletsByHit) {
    struct Case {
        const char* what;
        OrnVector3 from, v;
        int reply; // of the receiver on the path; 0: none
        float lifeSpan;
        size_t droplets;
        int state;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {"floor", V(0, 100, 0), V(0, -2000, 0), 0, 5.0f, 15, 4, {}},
        {"enemy", V(0, 300, 0), V(0, 0, 2000), 3, 5.0f, 15, 4, {74}},
        {"reflected by an enemy", V(0, 300, 0), V(0, 0, 2000), 1, 5.0f, 0, 0, {}},
        {"life span in mid-air", V(0, 3000, 0), V(0, 0, 100), 0, 0.2f, 0, 4, {}},
    };
    for (const Case& c : cases) {
        receivers.clear();
        goop.made.clear();
        sounds.clear();
        gum->Type()->lifeSpan = c.lifeSpan;
        if (c.reply) {
            Receiver* r = AddReceiver(V(0, 300, 200), 6);
            r->reply = c.reply;
        }
        BubbleGumGun_Proj_01* s = Shot(c.from, c.v);
        const BubbleGumGun_Proj_01 copy = *s;
        (void)copy;
        int n = 0;
        while (s->state == 0 && n < 20) {
            gum->Update();
            n++;
        }
        EXPECT_EQ(s->state, c.state) << c.what;
        EXPECT_EQ(goop.made.size(), c.droplets) << c.what;
        EXPECT_EQ(SoundIndexes(), c.sounds) << c.what;
        for (auto& m : goop.made) {
            const auto* motion = SparkParticleSystem::MotionOf(&m->p);
            EXPECT_EQ(m->p.colour.x, 1.0f);
            EXPECT_EQ(m->p.colour.y, 0.5f);
            EXPECT_TRUE(motion->surface);
            EXPECT_EQ(motion->sizeJitter, 0.0f);
            EXPECT_GE(motion->baseSize, 1.0f);
            EXPECT_LT(motion->baseSize, 2.0f);
            EXPECT_GE(motion->velocity.y, 0.0f);
            EXPECT_LT(std::fabs(motion->velocity.x), 400.0f);
            EXPECT_FLOAT_EQ(motion->position.x, m->p.position.x);
        }
        while (gum->LiveCount() > 0)
            gum->DestroyAll();
    }
    // Without the goop system the shot still ends.
    gb.goopParticleSystem = nullptr;
    gum->Type()->lifeSpan = 5.0f;
    BubbleGumGun_Proj_01* s = Shot(V(0, 20, 0), V(0, -2000, 0));
    gum->Update();
    EXPECT_EQ(s->state, 4);
}

// The droplets' draws: velocity x, y, z from the global stream, then the emitter's size
// argument from the visual stream, then size, angle, value and size factor.
TEST_F(GumGunTest, DropletDrawOrder) {
    BubbleGumGun_Proj_01* s = Shot(V(0, 3000, 0), V(0, 0, 1));
    nRndSeed = 777;
    viewSeed = 5;
    s->EmitParticles(V(1, 2, 3), 1);
    ASSERT_EQ(goop.made.size(), 1u);
    nRndSeed = 777;
    const float x = OrnRand_Float(-400.0f, 400.0f);
    const float y = OrnRand_Float(0.0f, 400.0f);
    const float z = OrnRand_Float(-400.0f, 400.0f);
    const float size = OrnRand_Float(0.4f, 0.7f);
    const float angle = OrnRand_Float(0.0f, 2.0f * kPi);
    OrnRand_Float(5.0f, 20.0f);
    const float factor = OrnRand_Float(1.0f, 2.0f);
    const auto* m = SparkParticleSystem::MotionOf(&goop.made[0]->p);
    EXPECT_EQ(m->velocity.x, x);
    EXPECT_EQ(m->velocity.y, y);
    EXPECT_EQ(m->velocity.z, z);
    EXPECT_EQ(goop.made[0]->p.size, size);
    EXPECT_EQ(goop.made[0]->p.angle, angle);
    EXPECT_EQ(m->baseSize, factor);
    int seed = 5;
    OrnRand_Float(&seed, -kPi, kPi);
    EXPECT_EQ(viewSeed, seed) << "one visual draw per droplet";
}

// Mode 1 makes no shot and blocks mode 0 for 0.5 s; mode 0 fires sound 73.
TEST_F(GumGunTest, ModeOneMakesNoShot) {
    BubbleGumGun* gun = BubbleGumGun::Create();
    gun->Resolve();
    gun->fireModes[0].projectileManager = gum;
    gun->TakeOut(false);
    EXPECT_TRUE(gun->Fire(1, V(0, 0, 1)));
    EXPECT_EQ(gum->LiveCount(), 0);
    EXPECT_TRUE(sounds.empty()) << "no manager: no fire sound";
    int refused = 0;
    while (!gun->Fire(0, V(0, 0, 1)) && refused < 100) {
        gun->Update();
        refused++;
    }
    EXPECT_NEAR(refused, 30, 1);
    EXPECT_EQ(gum->LiveCount(), 1);
    EXPECT_EQ(SoundIndexes(), std::vector<int>({73}));
    gun->Deinit();
    Weapon_Free(gun);
}

// The streak: five quads spread back over the last frame's travel, darker and smaller.
TEST_F(GumGunTest, Streak) {
    BubbleGumGun_Proj_01* s = Shot(V(0, 800, 0), V(600, 0, 0));
    gum->Update();
    view.SetCameraLookAt(V(0, 800, -3000), V(0, 800, 0));
    view.CalcMatrices();
    std::vector<GXVertex> all = Drawn([s] { s->Draw(); });
    ASSERT_GT(all.size(), 0u);
    ASSERT_EQ(all.size() % 5, 0u);
    const size_t per = all.size() / 5;
    float lastWidth = 1e9f;
    for (int i = 0; i < 5; i++) {
        const GXVertex* q = &all[size_t(i) * per];
        float lo = q[0].pos[0], hi = lo;
        for (size_t k = 1; k < per; k++) {
            lo = std::min(lo, q[k].pos[0]);
            hi = std::max(hi, q[k].pos[0]);
        }
        EXPECT_NEAR(q[0].clr[0][0], 1.0f - 0.1f * float(i), 1.0f / 255.0f) << i;
        EXPECT_NEAR(q[0].clr[0][3], 1.0f, 1.0f / 255.0f);
        EXPECT_LT(hi - lo, lastWidth) << i;
        lastWidth = hi - lo;
        const float centre = 0.5f * (lo + hi);
        EXPECT_NEAR(centre, s->position.x - 600.0f * 0.2f * float(i) / 60.0f, 0.5f) << i;
    }
}

} // namespace
} // namespace gadgettest
