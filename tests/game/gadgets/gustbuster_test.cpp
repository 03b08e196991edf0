// The gust blower, its wind and blast shots, in a world of a floor and (in some tests) a wall
// across x, with receivers in the recording scene. The gadget points along -x.
#include "engine/core/math/vector.h"
#include "game/gadgets/gustbuster.h"

#include <gtest/gtest.h>

#include "engine/render/model.h"
#include "engine/sound/nyxfader.h"
#include "tests/game/gadgets/gadgetfixture.h"

namespace gadgettest {
namespace {

const OrnVector3 kAim(-1.0f, 0.0f, 0.0f);

class GustBusterTest : public GadgetTest {
  protected:
    void Make(bool wall = false, float wallX = -300.0f) {
        Build(wallX, wall);
        winds = Manager<GustBuster_ProjMgr_01>(40);
        blasts = Manager<GustBuster_ProjMgr_02>(4);
        named.push_back({"GustBuster_ProjMgr_01", winds});
        named.push_back({"GustBuster_ProjMgr_02", blasts});
        gadget = GustBuster::Create();
        ASSERT_NE(gadget, nullptr);
        ASSERT_NE(gadget->model, nullptr);
        gadget->Resolve();
        gadget->TakeOut(false);
    }
    void TearDown() override {
        if (gadget) {
            gadget->Deinit();
            Weapon_Free(gadget);
        }
        GadgetTest::TearDown();
    }
    // One frame of play: the gadget, then both managers.
    void Frame() {
        gadget->Update();
        winds->Update();
        blasts->Update();
    }
    GustBuster* gadget = nullptr;
    GustBuster_ProjMgr_01* winds = nullptr;
    GustBuster_ProjMgr_02* blasts = nullptr;
};

TEST_F(GustBusterTest, ResolveAndManagerTypes) {
    Make();
    const int fan = 1;
    struct Row {
        float rearm, speed;
        ProjectileManager* manager;
        float battery;
        int looping;
    } rows[] = {{0.0f, 800.0f, winds, 0.0f, 71}, {0.8f, 1000.0f, blasts, 0.25f, 405}};
    for (int m = 0; m < 2; m++) {
        const WeaponFireMode& f = gadget->fireModes[m];
        EXPECT_FLOAT_EQ(f.rearmTime, rows[m].rearm) << m;
        EXPECT_FLOAT_EQ(f.projectileSpeed, rows[m].speed) << m;
        EXPECT_EQ(f.projectileManager, rows[m].manager) << m;
        EXPECT_EQ(f.fireNode, fan) << m;
        EXPECT_EQ(f.fireSound, -1) << m;
        EXPECT_FLOAT_EQ(f.batteryCost, rows[m].battery) << m;
        EXPECT_EQ(gadget->loopingSound[m], rows[m].looping) << m;
    }
    EXPECT_STREQ(gadget->GetName(), "GustBuster");
    const int kinds[2] = {4, 5};
    int i = 0;
    ProjectileManager* both[2] = {winds, blasts};
    for (ProjectileManager* m : both) {
        EXPECT_EQ(m->Type()->projectileKind, kinds[i++]);
        for (int s : m->Type()->hitSound)
            EXPECT_EQ(s, -1);
    }
}

// Holding the button 30 frames: 30 shots from the fan, each frame asking for the looping
// sound 71 (the fader of the gadget base keeps one voice up while asked and fades it over its
// fade-out time once the asking stops); the blast's loop is never asked for.
TEST_F(GustBusterTest, HeldWindFiresEveryFrameWithItsLoop) {
    Make();
    ASSERT_EQ(gadget->loopingSound[0], 71);
    for (int i = 0; i < 30; i++) {
        ASSERT_TRUE(gadget->Fire(0, kAim)) << i;
        EXPECT_TRUE(gadget->loopingRequest[0]) << i;
        EXPECT_FALSE(gadget->loopingRequest[1]) << i;
        Frame();
    }
    EXPECT_EQ(winds->LiveCount(), 30);
    const Projectile* newest = winds->liveHead;
    EXPECT_FLOAT_EQ(newest->velocity.x, -800.0f);
    EXPECT_FLOAT_EQ(newest->previousPosition.x, -50.0f) << "from the fan";
    Frame();
    EXPECT_FALSE(gadget->loopingRequest[0]) << "not asked for once the button is let go";
    EXPECT_GT(gadget->loopingFader[0].fadeOutTime, 0.0f) << "so the loop fades";
}

// The wind blows through a wall to a crate behind it and ends there with a hit of kind 4; a
// pickup beside its path is never asked (its mask has only bit 8). A blast reaches the pickup.
TEST_F(GustBusterTest, WindPassesWallsAndSkipsPickups) {
    Make(true, -300.0f);
    Receiver* crate = AddReceiver(V(-600, 10, 0), 4);
    Receiver* pickup = AddReceiver(V(-150, 10, 60), 8);
    ASSERT_TRUE(gadget->Fire(0, kAim));
    for (int i = 0; i < 120 && winds->LiveCount() > 0; i++)
        Frame();
    EXPECT_EQ(winds->LiveCount(), 0);
    EXPECT_EQ(crate->hits, 1);
    EXPECT_EQ(crate->kinds.back(), kProjectileWind);
    EXPECT_EQ(pickup->tests + pickup->hits, 0);
    // The object tests are spheres sent to mask 0x17; the character tests are the segments.
    int spheres = 0;
    for (const Send& s : sends) {
        EXPECT_EQ(s.mask & 8u, 0u);
        if (s.segment) continue;
        spheres++;
        EXPECT_EQ(s.mask, 0x17u);
        EXPECT_FLOAT_EQ(s.testRadius, 60.000004f);
        EXPECT_EQ(s.kind, kProjectileWind);
    }
    EXPECT_GT(spheres, 30);
    ASSERT_TRUE(gadget->Fire(1, kAim));
    for (int i = 0; i < 30 && blasts->LiveCount() > 0; i++)
        Frame();
    EXPECT_EQ(pickup->hits, 1);
    EXPECT_EQ(pickup->kinds.back(), kProjectileBlast);
}

// A prop that answers reflect lets the wind fly on; one that leaves the hit unhandled ends it.
TEST_F(GustBusterTest, WindEndsOnAnyHitButAReflection) {
    struct Case {
        int reply;
        bool flies;
    } cases[] = {
        {kProjectileReflect, true}, {kProjectileNotHandled, false}, {kProjectileAbsorbed, false}};
    Make();
    for (const Case& c : cases) {
        winds->DestroyAll();
        receivers.clear();
        Receiver* r = AddReceiver(V(-100, 10, 0), 4);
        r->reply = c.reply;
        Projectile* p = winds->CreateProjectile(V(-100, 10, 0), V(-800, 0, 0), nullptr, nullptr);
        ASSERT_NE(p, nullptr);
        winds->Update();
        EXPECT_EQ(r->hits, 1) << c.reply;
        EXPECT_EQ(winds->LiveCount() == 1, c.flies) << c.reply;
    }
}

// The blast ends at a bare wall. A blast 0.5 s after the last is refused while the wind still
// fires; after 0.8 s it fires again. Right after a fire the full timer still lets it fire.
TEST_F(GustBusterTest, BlastStopsAtWallsAndRearms) {
    Make(true, -300.0f);
    ASSERT_TRUE(gadget->Fire(1, kAim));
    EXPECT_TRUE(gadget->CanFire(1)) << "the timer still at its full time";
    Projectile* blast = blasts->liveHead;
    ASSERT_NE(blast, nullptr);
    int frames = 0;
    while (blasts->LiveCount() > 0 && frames < 60) {
        Frame();
        frames++;
    }
    EXPECT_EQ(blasts->LiveCount(), 0);
    EXPECT_NEAR(blast->hitPoint.x, -300.0f, 0.01f);
    EXPECT_LT(frames, 20) << "ended at the wall, not at its life span";
    gUpdateTimeDelta = 0.05f;
    while (gadget->rearmTimer[1] > 0.3f + 1e-4f)
        Frame();
    EXPECT_FALSE(gadget->CanFire(1));
    EXPECT_FALSE(gadget->Fire(1, kAim));
    EXPECT_TRUE(gadget->Fire(0, kAim)) << "the blast's timer does not block the wind";
    for (int i = 0; i < 7; i++)
        Frame();
    EXPECT_TRUE(gadget->Fire(1, kAim));
}

TEST_F(GustBusterTest, RefusedWhileTakenOutOrPutAway) {
    Make();
    struct Case {
        const char* what;
        bool takeOut;
    } cases[] = {{"taking out", true}, {"putting away", false}};
    for (const Case& c : cases) {
        if (c.takeOut)
            gadget->TakeOut(true);
        else
            gadget->PutAway(true);
        EXPECT_FALSE(gadget->Fire(0, kAim)) << c.what;
        EXPECT_FALSE(gadget->Fire(1, kAim)) << c.what;
        gadget->TakeOut(false);
        EXPECT_TRUE(gadget->CanFire(0)) << c.what;
    }
    EXPECT_EQ(winds->LiveCount() + blasts->LiveCount(), 0);
}

// The particles of both shots, from the middle of each step, on their clocks: gust particles
// every 0.1 s and dust every 1/30 s (counted with the same float sums), with the table's
// fields; the global generator gives rotation then spin (wind) and spin then size (blast).
TEST_F(GustBusterTest, ParticleTable) {
    Make();
    struct Case {
        bool blast;
        float interval;
    } cases[] = {{false, 0.1f}, {true, 1.0f / 30.0f}};
    for (const Case& c : cases) {
        gusts.made.clear();
        dust.made.clear();
        ProjectileManager* m = c.blast ? static_cast<ProjectileManager*>(blasts) : winds;
        const OrnVector3 v = c.blast ? V(0, 0, -1000) : V(0, 0, -800);
        Projectile* p = m->CreateProjectile(V(0, 50, 0), v, nullptr, nullptr);
        ASSERT_NE(p, nullptr);
        float clock = 0.0f, next = 0.0f;
        size_t expected = 0;
        for (int i = 0; i < 20; i++) {
            const u32 seed = nRndSeed;
            auto count = [&] { return c.blast ? dust.made.size() : gusts.made.size(); };
            auto particle = [&](size_t k) -> const OrnParticle& {
                return c.blast ? dust.made[k]->p : gusts.made[k]->p;
            };
            const size_t before = count();
            m->Update();
            clock += gUpdateTimeDelta;
            int due = 0;
            while (clock >= next) {
                next += c.interval;
                due++;
            }
            expected += size_t(due);
            ASSERT_EQ(count(), expected) << c.blast << " frame " << i;
            int replay = int(seed);
            for (size_t k = before; k < count(); k++) {
                const OrnParticle& q = particle(k);
                auto* d = static_cast<OrnParticleSystem::Data*>(q.userData);
                EXPECT_FLOAT_EQ(q.position.z, (p->previousPosition.z + p->position.z) * 0.5f);
                EXPECT_FLOAT_EQ(q.position.y, 50.0f);
                EXPECT_FLOAT_EQ(d->alphaScale, 0.1f);
                if (!c.blast) {
                    EXPECT_EQ(q.angle, OrnRand_Float(&replay, -kPi, kPi));
                    EXPECT_EQ(d->spin, OrnRand_Float(&replay, -1.0f, 1.0f));
                    EXPECT_FLOAT_EQ(d->velocity.z, -400.0f);
                    EXPECT_EQ(d->sizeScale, 1.0f);
                } else {
                    EXPECT_EQ(q.angle, 0.0f) << "left at the system's default";
                    EXPECT_EQ(d->spin, OrnRand_Float(&replay, -1.0f, 1.0f));
                    EXPECT_EQ(d->sizeScale, OrnRand_Float(&replay, 1.5f, 2.5f));
                    EXPECT_FLOAT_EQ(d->velocity.z, -400.0f);
                }
            }
        }
        EXPECT_GT(expected, 3u);
    }
    // Without the systems nothing is made and nothing fails.
    gb.gustParticleSystem = nullptr;
    gb.footDustParticleSystem = nullptr;
    gusts.made.clear();
    winds->CreateProjectile(V(0, 50, 0), V(0, 0, 800), nullptr, nullptr);
    winds->Update();
    EXPECT_TRUE(gusts.made.empty());
}

// The idle sparkles: green at the fan, alpha factor 1 at full opacity and 0.15 at 0.5.
TEST_F(GustBusterTest, SparkleAlpha) {
    Make();
    struct Case {
        float opacity, alpha;
    } cases[] = {{1.0f, 1.0f}, {0.5f, 0.15f}};
    for (const Case& c : cases) {
        lights.made.clear();
        gadget->model->colour.w = c.opacity;
        gUpdateTimeDelta = 0.1f;
        gadget->Update();
        ASSERT_FALSE(lights.made.empty()) << c.opacity;
        const OrnParticle& p = lights.made.back()->p;
        EXPECT_FLOAT_EQ(lights.Data(lights.made.size() - 1).alphaScale, c.alpha);
        EXPECT_EQ(p.colour.x, 0.0f);
        EXPECT_EQ(p.colour.y, 1.0f);
        EXPECT_EQ(p.colour.z, 0.0f);
        const OrnVector3 fan = gadget->model->GetNodeWorldPosition(1);
        EXPECT_FLOAT_EQ(p.position.x, fan.x);
        EXPECT_FLOAT_EQ(p.position.x, -50.0f);
    }
}

} // namespace
} // namespace gadgettest
