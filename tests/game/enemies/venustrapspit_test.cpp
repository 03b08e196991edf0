// The venus trap's spit: its kind set at every launch, the trail's particles by age for both
// sizes, the test sphere growing from nothing, a blob flying on through the hero, and a blob
// that strikes a prop delivering its kind.
#include <gtest/gtest.h>

#include "game/enemies/venustrapspit.h"
#include "tests/game/gadgets/gadgetfixture.h"

namespace gadgettest {
namespace {

class VenusSpitTest : public GadgetTest {
  protected:
    void SetUp() override {
        GadgetTest::SetUp();
        Build(1000.0f, true);
        small = Manager<VenusTrap_ProjMgr_01>(4);
        big = Manager<VenusTrap_ProjMgr_02>(4);
    }
    ProjectileManager* small = nullptr;
    ProjectileManager* big = nullptr;
};

// The trail's row per frame and its size scale by age; the test radius by age.
TEST_F(VenusSpitTest, TrailAndRadiusByAge) {
    const struct {
        int size;
        float age;
        int count;
        float trailSize;
        float radius;
    } cases[] = {
        {0, 0.0f, 0, 0.0f, 0.0f},   {0, 0.3f, 1, 1.5f, 12.0f}, {0, 0.5f, 2, 2.0f, 20.0f},
        {0, 1.0f, 3, 2.0f, 25.0f},  {0, 9.0f, 3, 2.0f, 25.0f}, {1, 0.0f, 4, 2.0f, 0.0f},
        {1, 0.1f, 4, 2.0f, 16.0f},  {1, 0.2f, 5, 2.0f, 32.0f}, {1, 0.625f, 5, 2.0f, 100.0f},
        {1, 3.0f, 5, 2.0f, 100.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VenusSpit_TrailCount(c.size, c.age), c.count) << c.size << " " << c.age;
        EXPECT_FLOAT_EQ(VenusSpit_TrailSize(c.size, c.age), c.trailSize) << c.size << " " << c.age;
        EXPECT_FLOAT_EQ(VenusSpit_Radius(c.size, c.age), c.radius) << c.size << " " << c.age;
    }
}

// Each frame a blob lays count + 1 particles fanning out sideways in its size's colour, and
// none once the trail's system has no room; it is never drawn itself.
TEST_F(VenusSpitTest, TrailParticles) {
    const struct {
        ProjectileManager** mgr;
        size_t firstFrame;
        float red;
    } cases[] = {{&small, 1, 0.2f}, {&big, 5, 1.0f}};
    for (const auto& c : cases) {
        dust.made.clear();
        Projectile* p = (*c.mgr)->CreateProjectile(V(0, 500, 0), V(0, 0, 700), nullptr, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((*c.mgr)->Type()->projectileKind, 7) << "set at the launch";
        p->Update();
        ASSERT_EQ(dust.made.size(), c.firstFrame);
        for (size_t i = 0; i < dust.made.size(); i++) {
            const OrnParticle& q = dust.made[i]->p;
            EXPECT_EQ(q.colour.x, c.red);
            EXPECT_FLOAT_EQ(q.position.z, p->position.z) << "sideways only";
            EXPECT_LE(std::fabs(q.position.x), 50.0f * float(i) + 1e-3f);
            EXPECT_EQ(dust.Data(i).velocity.MagnitudeSquared(), 0.0f);
        }
        dust.room = 0;
        p->Update();
        EXPECT_EQ(dust.made.size(), c.firstFrame);
        dust.room = 100000;
        EXPECT_TRUE(Drawn([&] { (*c.mgr)->Draw(); }).empty());
        (*c.mgr)->DestroyAll();
    }
}

// A blob through the hero: he is asked (kind 7, a sphere of its age's radius, mask 1) and
// claims it, and the blob flies on; one that meets a prop's collision is ended by it and hands
// it kind 7.
TEST_F(VenusSpitTest, FliesOnThroughTheHeroAndHitsProps) {
    Receiver* hero = AddReceiver(V(0, 500, 100), 1);
    hero->spheresOnly = true;
    Projectile* p = small->CreateProjectile(V(0, 500, 0), V(0, 0, 700), nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 20; i++)
        small->Update();
    EXPECT_GT(hero->claims, 0);
    for (int kind : hero->kinds)
        EXPECT_EQ(kind, 7);
    EXPECT_EQ(p->state, Projectile::kFlying) << "the character test never ends it";
    EXPECT_GT(p->position.z, 150.0f);
    // The sphere grows from nothing: at its first test it is under a unit across.
    float first = -1.0f;
    for (const Send& s : sends)
        if (s.id == kMsgProjectileCollisionTest && !s.segment) {
            first = s.testRadius;
            break;
        }
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 1.0f);

    Receiver* post = AddReceiver(V(0, 0, 0), 4);
    Projectile* q = big->CreateProjectile(V(0, 100, 0), V(0, -1000, 0), nullptr, nullptr);
    GameCollisionResult hit{};
    hit.owner = post;
    hit.point = V(0, 50, 0);
    hit.normal = V(0, 1, 0);
    q->ResolveHitObject(&hit);
    ASSERT_FALSE(post->kinds.empty());
    EXPECT_EQ(post->kinds.back(), 7);
    EXPECT_EQ(q->state, Projectile::kFinished);
}

} // namespace
} // namespace gadgettest
