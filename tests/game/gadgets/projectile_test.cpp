// Pooled projectiles: the pool and its lists, the life span, the object hit by reply, the
// reflection, the character test through the recording scene, and the type's ini keys.
#include "game/gadgets/projectile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/ini.h"
#include "tests/game/gadgets/gadgetfixture.h"

namespace gadgettest {
namespace {

// A projectile that counts its life-span handling and keeps flying.
class Counting : public Projectile {
  public:
    int lifeSpans = 0;
    float ageAtLifeSpan = 0.0f;
    void ResolveLifeSpanExceeded() override {
        lifeSpans++;
        ageAtLifeSpan = age;
    }
};
using CountingManager = ProjectileManagerOf<Counting>;

class ProjectileTest : public GadgetTest {
  protected:
    void SetUp() override {
        GadgetTest::SetUp();
        Build(500.0f, true);
    }
    GameCollisionResult PropHit(OrnProp* prop, const OrnVector3& at, const OrnVector3& normal) {
        GameCollisionResult r{};
        r.owner = prop;
        r.point = at;
        r.normal = normal;
        r.flags = 0x8;
        return r;
    }
};

TEST_F(ProjectileTest, PoolGivesItsProjectilesThenNoneAndReusesTheLastFinished) {
    ProjectileManager* m = Manager<ProjectileManager>(3);
    ASSERT_EQ(m->poolSize, 3);
    const OrnVector3 up(0, 100, 0), v(0, 10, 0);
    Projectile* a = m->CreateProjectile(up, v, nullptr, nullptr);
    Projectile* b = m->CreateProjectile(up, v, nullptr, nullptr);
    Projectile* c = m->CreateProjectile(up, v, nullptr, nullptr);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(m->CreateProjectile(up, v, nullptr, nullptr), nullptr);
    EXPECT_EQ(m->liveHead, c) << "the newest first";
    EXPECT_EQ(a->descriptor, m->Type());
    // Finish b, then a: the free list hands out a first.
    b->SetState(Projectile::kFinished);
    m->Update();
    a->SetState(Projectile::kFinished);
    m->Update();
    EXPECT_EQ(m->LiveCount(), 1);
    EXPECT_EQ(m->CreateProjectile(up, v, nullptr, nullptr), a);
    EXPECT_EQ(m->CreateProjectile(up, v, nullptr, nullptr), b);
    EXPECT_EQ(m->CreateProjectile(up, v, nullptr, nullptr), nullptr);
    m->DestroyAll();
    EXPECT_EQ(m->LiveCount(), 0);
    EXPECT_NE(m->CreateProjectile(up, v, nullptr, nullptr), nullptr);
}

// Bad sizes: an empty pool, never a projectile.
TEST_F(ProjectileTest, EmptyPools) {
    struct Case {
        const char* what;
        int n;
    };
    const Case cases[] = {{"none", 0}, {"negative", -4}, {"too large", 0x7fffffff}};
    for (const Case& c : cases) {
        ProjectileManager* m = Manager<ProjectileManager>(c.n);
        EXPECT_EQ(m->poolSize, 0) << c.what;
        EXPECT_EQ(m->pool, nullptr) << c.what;
        EXPECT_EQ(m->CreateProjectile(V(0, 1, 0), V(0, 0, 0), nullptr, nullptr), nullptr);
    }
}

TEST_F(ProjectileTest, TypeKeys) {
    struct Case {
        const char* line;
        int max;
        float span; // NaN: not finite
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"MaxProjectiles = 12", 12, 2.0f},  {"MaxProjectiles = -3", 0, 2.0f},
        {"LifeSpan = 0.5", 0, 0.5f},        {"LifeSpan = 1e40", 0, inf},
        {"MaxProjectiles = lots", 0, 2.0f},
    };
    for (const Case& c : cases) {
        ProjectileManagerDescriptor d{};
        d.Init();
        const std::string text = std::string("[T]\n") + c.line + "\n";
        OrnIni ini;
        memset(&ini, 0, sizeof(ini));
        ini.ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        OrnIniLine* line = ini.GetFirstLine();
        while (line && !line->IsField("MaxProjectiles") && !line->IsField("LifeSpan"))
            line = ini.GetNextLine(line);
        ASSERT_NE(line, nullptr) << c.line;
        EXPECT_TRUE(d.LoadLine(line)) << c.line;
        EXPECT_EQ(d.maxProjectiles, c.max) << c.line;
        if (std::isinf(c.span))
            EXPECT_TRUE(std::isinf(d.lifeSpan)) << "kept, with a warning";
        else
            EXPECT_EQ(d.lifeSpan, c.span) << c.line;
        EXPECT_EQ(d.projectileKind, 0);
        EXPECT_EQ(d.hitSound[2], -1);
        ini.Deinit();
    }
}

TEST_F(ProjectileTest, LifeSpanHandledOnceAtTheFirstAgeOverIt) {
    CountingManager* m = Manager<CountingManager>(1);
    auto* p =
        static_cast<Counting*>(m->CreateProjectile(V(0, 500, 0), V(0, 0, 1), nullptr, nullptr));
    ASSERT_NE(p, nullptr);
    Frames(m, 300);
    EXPECT_EQ(p->lifeSpans, 1);
    EXPECT_GT(p->ageAtLifeSpan, 2.0f);
    EXPECT_LE(p->ageAtLifeSpan - 1.0f / 60.0f, 2.0f);
}

// The acceleration applies before the move; the previous position is the step's start.
TEST_F(ProjectileTest, MoveUnderAcceleration) {
    ProjectileManager* m = Manager<ProjectileManager>(1);
    Projectile* p = m->CreateProjectile(V(0, 500, 0), V(60, 0, 0), nullptr, nullptr);
    p->acceleration = V(0, -600, 0);
    m->Update();
    EXPECT_FLOAT_EQ(p->velocity.y, -10.0f);
    EXPECT_FLOAT_EQ(p->position.y, 500.0f - 10.0f / 60.0f);
    EXPECT_FLOAT_EQ(p->position.x, 1.0f);
    EXPECT_FLOAT_EQ(p->previousPosition.y, 500.0f);
}

// Object hits by reply: 2 flies on with the third hit sound, 1 bounces (first sound, the prop
// becomes the owner, so its next hit is ignored without a message), 3 and any other value
// finish with the first; level geometry finishes with the third.
TEST_F(ProjectileTest, ObjectHitByReply) {
    ProjectileManager* m = Manager<ProjectileManager>(1);
    ProjectileManagerDescriptor* d = m->Type();
    d->hitSound[0] = 10;
    d->hitSound[1] = 11;
    d->hitSound[2] = 12;
    d->projectileKind = 5;
    struct Case {
        int reply;
        int result;
        int state;
        int sound;
        bool owned;
    };
    const Case cases[] = {
        {2, 2, Projectile::kFlying, 12, false},
        {1, 1, Projectile::kFlying, 10, true},
        {3, 3, Projectile::kFinished, 10, false},
        {7, 7, Projectile::kFinished, 10, false},
    };
    for (const Case& c : cases) {
        Receiver* r = AddReceiver(V(0, 0, 0), 4);
        r->reply = c.reply;
        sounds.clear();
        Projectile* p = m->CreateProjectile(V(0, 100, 0), V(0, -100, 0), nullptr, nullptr);
        GameCollisionResult hit = PropHit(r, V(0, 50, 0), V(0, 1, 0));
        EXPECT_EQ(p->ResolveHitObject(&hit), c.result) << c.reply;
        EXPECT_EQ(p->state, c.state) << c.reply;
        ASSERT_EQ(sounds.size(), 1u) << c.reply;
        EXPECT_EQ(sounds[0].index, c.sound) << c.reply;
        EXPECT_EQ(sounds[0].mask, 0x8u) << "the surface flags choose the variant";
        ASSERT_EQ(r->kinds.size(), 1u);
        EXPECT_EQ(r->kinds[0], 5);
        EXPECT_EQ(p->owner == r, c.owned) << c.reply;
        if (c.owned) {
            EXPECT_EQ(p->ResolveHitObject(&hit), 2) << "the owner's hit is ignored";
            EXPECT_EQ(r->hits, 1) << "without a message";
        }
        p->SetState(Projectile::kFinished);
        m->Update();
    }
    // Level geometry: the wall at x 500 finishes a shot with the third sound.
    sounds.clear();
    Projectile* p = m->CreateProjectile(V(400, 100, 0), V(600, 0, 0), nullptr, nullptr);
    for (int i = 0; i < 20 && p->state == Projectile::kFlying; i++)
        m->Update();
    EXPECT_EQ(p->state, Projectile::kFinished);
    EXPECT_NEAR(p->hitPoint.x, 500.0f, 0.01f);
    EXPECT_EQ(SoundIndexes(), std::vector<int>({12}));
}

// A fall at speed 100 onto a prop answering 1 where the normal is up bounces along
// (b, 1.5, a) normalised at the same speed, from the hit point.
TEST_F(ProjectileTest, ReflectionOffAProp) {
    ProjectileManager* m = Manager<ProjectileManager>(1);
    Receiver* r = AddReceiver(V(0, 0, 0), 4);
    r->reply = kProjectileReflect;
    Projectile* p = m->CreateProjectile(V(0, 100, 0), V(0, -100, 0), nullptr, nullptr);
    nRndSeed = 4242;
    const float a = OrnRand_Float(-0.25f, 0.25f);
    const float b = OrnRand_Float(-0.25f, 0.25f);
    nRndSeed = 4242;
    GameCollisionResult hit = PropHit(r, V(3, 40, 4), V(0, 1, 0));
    ASSERT_EQ(p->ResolveHitObject(&hit), 1);
    const float len = std::sqrt(a * a + 1.5f * 1.5f + b * b);
    EXPECT_NEAR(p->velocity.x, 100.0f * b / len, 1e-3f);
    EXPECT_NEAR(p->velocity.y, 100.0f * 1.5f / len, 1e-3f);
    EXPECT_NEAR(p->velocity.z, 100.0f * a / len, 1e-3f);
    EXPECT_NEAR(p->velocity.Magnitude(), 100.0f, 1e-3f);
    EXPECT_EQ(p->position.y, 40.0f);
    EXPECT_EQ(p->previousPosition.x, 3.0f);
    EXPECT_EQ(p->owner, r);
}

// The character test: the hero's mask (0) never receives it; the first of two enemies that
// both lie on the step claims it; a reply of 1 lets the shot fly on silently.
TEST_F(ProjectileTest, CharacterTest) {
    ProjectileManager* m = Manager<ProjectileManager>(2);
    m->Type()->hitSound[0] = 20;
    m->Type()->hitSound[1] = 21;
    Receiver* hero = AddReceiver(V(40, 300, 0), 0);
    Receiver* first = AddReceiver(V(40, 300, 0), 6);
    Receiver* second = AddReceiver(V(40, 300, 0), 6);
    Projectile* p = m->CreateProjectile(V(0, 300, 0), V(6000, 0, 0), nullptr, nullptr);
    m->Update();
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].mask, 6u);
    EXPECT_TRUE(sends[0].segment);
    EXPECT_EQ(sends[0].start.x, 0.0f);
    EXPECT_FLOAT_EQ(sends[0].end.x, 100.0f);
    EXPECT_FLOAT_EQ(sends[0].centre.x, 50.0f);
    EXPECT_FLOAT_EQ(sends[0].radius, 350.0f) << "300 plus half the step";
    EXPECT_EQ(hero->tests, 0);
    EXPECT_EQ(first->claims, 1);
    EXPECT_EQ(second->tests, 1);
    EXPECT_EQ(second->claims, 0);
    EXPECT_EQ(p->state, Projectile::kFinished);
    EXPECT_EQ(SoundIndexes(), std::vector<int>({21})) << "mask bit 2: the second sound";
    // Reply 1: flies on without a sound.
    m->Update();
    first->reply = second->reply = kProjectileReflect;
    first->type.classMask = second->type.classMask = 4;
    sounds.clear();
    Projectile* q = m->CreateProjectile(V(0, 300, 0), V(6000, 0, 0), nullptr, nullptr);
    m->Update();
    EXPECT_EQ(q->state, Projectile::kFlying);
    EXPECT_TRUE(sounds.empty());
}

} // namespace
} // namespace gadgettest
