// The magnetic ray and its spiral shot, in a world of a floor and (in some tests) a wall or
// collision spheres owned by receivers. The gadget stands 100 above the floor, pointing along
// -x; its fire nodes are its root.
#include "engine/core/math/vector.h"
#include "game/gadgets/magneticturner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/collision/colmanager.h"
#include "engine/render/model.h"
#include "game/gadgets/warpball.h"
#include "tests/game/gadgets/gadgetfixture.h"

namespace gadgettest {
namespace {

const OrnVector3 kTurnerAim(-1.0f, 0.0f, 0.0f);
const OrnVector3 kMuzzle(0.0f, 100.0f, 0.0f);

bool IsBurst(const OrnParticle& p) {
    return p.colour.x == 0.0f && p.colour.y == 0.4f && p.colour.z == 1.0f;
}

class MagneticTurnerTest : public GadgetTest {
  protected:
    void Make(bool wall = false, float wallX = -20.0f) {
        Build(wallX, wall);
        spirals = Manager<MagneticTurner_ProjMgr_01>(4);
        types.back()->projectileKind = kProjectileSpiral;
        named.emplace_back("MagneticTurner_ProjMgr_01", spirals);
        gadget = MagneticTurner::Create();
        ASSERT_NE(gadget, nullptr);
        ASSERT_NE(gadget->model, nullptr);
        gadget->model->placement.SetTranslation(kMuzzle);
        gadget->model->SetLocalToWorldDirty();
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
    // A collision sphere owned by a receiver of that mask (none: no owner).
    void Obstacle(const OrnVector3& at, float radius, OrnProp* owner) {
        positions.push_back(std::make_unique<OrnVector3>(at));
        infos.push_back(
            std::make_unique<OrnCollisionInfo>(OrnCollisionInfo{0, true, owner, nullptr}));
        mgr.AddSphere(positions.back().get(), radius, 0.0f, OrnVector4(1, 1, 1, 1),
                      ORN_COLLISION_STATIC, infos.back().get(), 0);
    }
    size_t Bursts() const {
        size_t n = 0;
        for (const auto& m : lights.made)
            n += IsBurst(m->p) ? 1 : 0;
        return n;
    }
    MagneticTurner_Proj_01* Spiral(const OrnVector3& from, const OrnVector3& v) {
        return static_cast<MagneticTurner_Proj_01*>(
            spirals->CreateProjectile(from, v, nullptr, nullptr));
    }
    MagneticTurner* gadget = nullptr;
    MagneticTurner_ProjMgr_01* spirals = nullptr;
    std::vector<std::unique_ptr<OrnVector3>> positions;
    std::vector<std::unique_ptr<OrnCollisionInfo>> infos;
};

TEST_F(MagneticTurnerTest, ResolveAndDescriptors) {
    Make();
    struct Row {
        float rearm, speed;
        int sound;
        float battery;
    } rows[] = {{0.5f, 1200.0f, 69, 0.0f}, {2.0f, 500.0f, 70, 0.05f}};
    for (int m = 0; m < 2; m++) {
        const WeaponFireMode& f = gadget->fireModes[m];
        EXPECT_FLOAT_EQ(f.rearmTime, rows[m].rearm) << m;
        EXPECT_FLOAT_EQ(f.projectileSpeed, rows[m].speed) << m;
        EXPECT_EQ(f.fireNode, 0) << m;
        EXPECT_EQ(f.fireSound, rows[m].sound) << m;
        EXPECT_FLOAT_EQ(f.batteryCost, rows[m].battery) << m;
        EXPECT_EQ(gadget->loopingSound[m], -1) << m;
    }
    EXPECT_EQ(gadget->fireModes[0].projectileManager, spirals);
    EXPECT_EQ(gadget->fireModes[1].projectileManager, nullptr) << "the level places none";
    EXPECT_STREQ(gadget->GetName(), "MagneticTurner");
    MagneticTurner_ProjMgr_01Descriptor a;
    a.Init();
    MagneticTurner_ProjMgr_02Descriptor b;
    b.Init();
    EXPECT_EQ(a.projectileKind, kProjectileSpiral);
    EXPECT_EQ(b.projectileKind, kProjectileWarpBall);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(a.hitSound[i] + b.hitSound[i], -2);
}

// The muzzle ray: a bare wall, or a prop with bit 4, lets the shot start 20 ahead; a prop
// with mask 0, 1, 2 or 8 gives the burst at the muzzle and no shot. Fire is true and plays
// sound 69 either way.
TEST_F(MagneticTurnerTest, MuzzleRay) {
    struct Case {
        const char* what;
        bool wall;
        int mask; // -1: no prop
        bool shot;
    } cases[] = {
        {"nothing", false, -1, true}, {"wall", true, -1, true},    {"crate", false, 4, true},
        {"enemy", false, 6, true},    {"mask 0", false, 0, false}, {"mask 1", false, 1, false},
        {"mask 2", false, 2, false},  {"pickup", false, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.wall, -20.0f);
        if (c.mask >= 0) Obstacle(V(-15, 100, 0), 10.0f, AddReceiver(V(-15, 100, 0), c.mask));
        sounds.clear();
        lights.made.clear();
        EXPECT_TRUE(gadget->Fire(0, kTurnerAim));
        EXPECT_EQ(gadget->state, Weapon::kFiring0);
        EXPECT_EQ(SoundIndexes(), std::vector<int>({69}));
        EXPECT_EQ(spirals->LiveCount(), c.shot ? 1 : 0);
        if (c.shot) {
            EXPECT_FLOAT_EQ(spirals->liveHead->position.x, -20.0f);
            EXPECT_FLOAT_EQ(spirals->liveHead->velocity.x, -1200.0f);
            EXPECT_EQ(Bursts(), 0u);
        } else {
            ASSERT_EQ(Bursts(), 3u);
            const float sizes[3] = {10.0f, 5.0f, 2.5f};
            const float spins[3] = {2.0f * kPi, 1.6f * kPi, 1.2f * kPi};
            for (int i = 0; i < 3; i++) {
                EXPECT_FLOAT_EQ(lights.made[size_t(i)]->p.position.x, 0.0f) << "zero velocity";
                EXPECT_FLOAT_EQ(lights.Data(size_t(i)).sizeScale, sizes[i]);
                EXPECT_FLOAT_EQ(lights.Data(size_t(i)).spin, spins[i]);
                EXPECT_GE(lights.Data(size_t(i)).velocity.y, 10.0f);
                EXPECT_LT(lights.Data(size_t(i)).velocity.y, 30.0f);
            }
        }
        gadget->Deinit();
        Weapon_Free(gadget);
        gadget = nullptr;
        FreeManagers(&managers);
        named.clear();
        receivers.clear();
        WorldTest::TearDown();
        WorldTest::SetUp();
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
}

// An exhausted pool gives no shot but Fire still reports success; mode 1 is refused within
// 0.5 s of mode 0 (its timer blocks both), and mode 1 without a manager only animates.
TEST_F(MagneticTurnerTest, RearmAndExhaustedPool) {
    Make();
    for (int i = 0; i < 4; i++)
        Spiral(V(0, 500, 0), V(0, 0, 1));
    EXPECT_EQ(spirals->freeHead, nullptr);
    EXPECT_TRUE(gadget->Fire(0, kTurnerAim)) << "no shot left, still a fire";
    gUpdateTimeDelta = 0.1f;
    for (int i = 0; i < 4; i++)
        gadget->Update();
    EXPECT_FALSE(gadget->Fire(1, kTurnerAim)) << "0.4 s after mode 0";
    gadget->Update();
    gadget->Update();
    EXPECT_TRUE(gadget->Fire(1, kTurnerAim));
    EXPECT_EQ(gadget->state, Weapon::kFiring1);
    EXPECT_FLOAT_EQ(gadget->rearmTimer[1], 2.0f);
}

// A shot straight up has no side vector: both strands run along the axis, moved only on y by
// +-20 sin a, without width.
TEST_F(MagneticTurnerTest, StraightUpHasNoSideVector) {
    Make();
    MagneticTurner_Proj_01* s = Spiral(V(0, 100, 0), V(0, 1200, 0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->side.MagnitudeSquared(), 0.0f);
    for (int i = 0; i < 5; i++)
        spirals->Update();
    ASSERT_GT(s->strandA.LiveCount(), 3);
    for (u32 k = s->strandA.tail; k != s->strandA.head; k = (k + 1) & 63) {
        const TrailPoint& a = s->strandA.points[k];
        const TrailPoint& b = s->strandB.points[k];
        EXPECT_EQ(a.edgeA.x, 0.0f);
        EXPECT_EQ(a.edgeA.z, 0.0f);
        EXPECT_EQ(a.edgeA.y, a.edgeB.y) << "no width";
        EXPECT_EQ(b.edgeA.y, b.edgeB.y);
        const float t = a.v / 10.0f;
        const float axis = 100.0f + 1200.0f * t;
        EXPECT_NEAR(a.edgeA.y - axis, 20.0f * std::sin(std::fmod(50.0f * t, 2.0f * kPi)), 0.01f);
        EXPECT_NEAR(b.edgeA.y - axis, -(a.edgeA.y - axis), 0.01f);
    }
}

// A level shot: strand points 20 either side of the axis, turning; the side vector
// horizontal; a light particle at each strand point, with the seeded rotation.
TEST_F(MagneticTurnerTest, HelixPoints) {
    Make();
    MagneticTurner_Proj_01* s = Spiral(V(0, 100, 0), V(-1200, 0, 0));
    EXPECT_FLOAT_EQ(s->side.z, 1.0f);
    lights.made.clear();
    gUpdateTimeDelta = 0.035f;
    spirals->Update();
    // Due at 0, 0.01, 0.02 and 0.03: four points with times 0.01 to 0.04.
    ASSERT_EQ(s->strandA.LiveCount(), 4);
    EXPECT_EQ(lights.made.size(), 8u);
    for (int k = 0; k < 4; k++) {
        const float t = 0.01f * float(k + 1);
        const TrailPoint& a = s->strandA.points[k];
        EXPECT_NEAR(a.v, 10.0f * t, 1e-5f);
        const OrnVector3 mid = (a.edgeA + a.edgeB) * 0.5f;
        const OrnVector3 axis(-1200.0f * t, 100.0f, 0.0f);
        EXPECT_NEAR((mid - axis).Magnitude(), 20.0f, 1e-3f);
        EXPECT_NEAR((a.edgeA - a.edgeB).Magnitude(), 40.0f, 1e-3f);
        EXPECT_NEAR(mid.x, axis.x, 1e-3f) << "the offset is across the path";
    }
}

// The side rays widen by 100 a second from 10: a post 40 to the side is hit once the shot
// has flown 0.3 s, not earlier. After the hit the shot bursts and fades for 0.5 s.
TEST_F(MagneticTurnerTest, SideRaysWidenAndStrandsFade) {
    struct Case {
        float x;
        bool hit;
    } cases[] = {{-360.0f, true}, {-120.0f, false}};
    Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        spirals->DestroyAll();
        mgr.Deinit();
        live = false;
        Build();
        positions.clear();
        infos.clear();
        Obstacle(V(c.x, 100, 40), 4.0f, nullptr);
        lights.made.clear();
        MagneticTurner_Proj_01* s = Spiral(V(0, 100, 0), V(-1200, 0, 0));
        int frames = 0;
        while (s->state == 0 && frames < 40) {
            spirals->Update();
            frames++;
        }
        if (!c.hit) {
            EXPECT_LT(s->position.x, c.x - 200.0f) << "flew past";
            continue;
        }
        ASSERT_EQ(s->state, MagneticTurner_Proj_01::kFading);
        EXPECT_NEAR(s->hitPoint.x, c.x, 6.0f);
        EXPECT_EQ(Bursts(), 3u);
        int fading = 0;
        while (spirals->LiveCount() > 0 && fading < 100) {
            spirals->Update();
            fading++;
        }
        EXPECT_NEAR(float(fading) / 60.0f, 0.5f, 2.5f / 60.0f);
    }
}

// A shot whose life span ends fades without a burst; one reflected restarts its helix there.
TEST_F(MagneticTurnerTest, LifeSpanAndReflection) {
    Make();
    types.back()->lifeSpan = 0.2f;
    MagneticTurner_Proj_01* s = Spiral(V(0, 100, 0), V(0, 0, -1200));
    int frames = 0;
    while (s->state == 0 && frames < 40) {
        spirals->Update();
        frames++;
    }
    EXPECT_EQ(s->state, MagneticTurner_Proj_01::kFading);
    EXPECT_EQ(Bursts(), 0u);
    EXPECT_FLOAT_EQ(s->hitPoint.z, s->position.z);
    spirals->DestroyAll();
    MagneticTurner_Proj_01* r = Spiral(V(0, 100, 0), V(0, 0, -1200));
    spirals->Update();
    GameCollisionResult hit{};
    hit.point = V(0, 100, -50);
    hit.normal = V(0, 0, 1);
    EXPECT_TRUE(r->Reflect(&hit));
    EXPECT_FLOAT_EQ(r->helixStart.z, -50.0f);
    EXPECT_EQ(r->helix.next, 0.0f);
    EXPECT_EQ(r->helix.clock, 0.0f);
}

// Firing sparkles only while a fire animation runs (states 4 and 5), green with blue 0.2 or
// 0.6, 30 above the mode-1 fire node; the idle sparkles are pink.
TEST_F(MagneticTurnerTest, FiringSparklesOnlyWhileFiring) {
    Make();
    for (int st = 0; st <= 5; st++) {
        gadget->state = st;
        lights.made.clear();
        gUpdateTimeDelta = 0.25f;
        gadget->DoParticleFiringEffects();
        const bool firing = st == 4 || st == 5;
        EXPECT_EQ(lights.made.empty(), !firing) << st;
        for (const auto& m : lights.made) {
            EXPECT_EQ(m->p.colour.y, 1.0f);
            EXPECT_EQ(m->p.colour.z, st == 4 ? 0.2f : 0.6f);
            EXPECT_FLOAT_EQ(m->p.position.y, 130.0f);
        }
    }
    gadget->state = Weapon::kIdle;
    lights.made.clear();
    gadget->Update();
    ASSERT_FALSE(lights.made.empty());
    EXPECT_EQ(lights.made[0]->p.colour.x, 0.9f);
    EXPECT_EQ(lights.made[0]->p.colour.y, 0.6f);
}

// The ray between nodes 2 and 4: one pair per update with the scroll, which wraps at 1; the
// trail is emptied on take out, put away and reset after death, which keeps the state.
TEST_F(MagneticTurnerTest, RayTrail) {
    Make();
    gUpdateTimeDelta = 0.1f;
    gadget->Update();
    ASSERT_EQ(gadget->ray.LiveCount(), 1);
    const TrailPoint& p = gadget->ray.points[0];
    EXPECT_FLOAT_EQ(p.edgeA.y, 120.0f);
    EXPECT_FLOAT_EQ(p.edgeB.y, 80.0f);
    EXPECT_FLOAT_EQ(gadget->rayScroll, 0.4f);
    gadget->Update();
    gadget->Update();
    EXPECT_NEAR(gadget->rayScroll, 0.2f, 1e-5f) << "wrapped";
    EXPECT_EQ(gadget->ray.LiveCount(), 3);
    gadget->state = Weapon::kFiring0;
    gadget->ResetWeaponAfterDeath();
    EXPECT_EQ(gadget->ray.LiveCount(), 0);
    EXPECT_EQ(gadget->state, Weapon::kFiring0) << "the gadget keeps its state";
    gadget->Update();
    gadget->PutAway(true);
    EXPECT_EQ(gadget->ray.LiveCount(), 0);
    gadget->Update();
    gadget->TakeOut(true);
    EXPECT_EQ(gadget->ray.LiveCount(), 0);
}

} // namespace
} // namespace gadgettest
