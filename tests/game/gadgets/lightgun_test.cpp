// The light gun, its beam and its exploding shot, in a world of a floor and a wall at x 1000
// with receivers in the recording scene.
#include "engine/core/math/vector.h"
#include "game/gadgets/lightgun.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/gx/gxhost.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "tests/game/gadgets/gadgetfixture.h"

namespace gadgettest {
namespace {

class LightGunTest : public GadgetTest {
  protected:
    void SetUp() override {
        GadgetTest::SetUp();
        Build(1000.0f, true);
        beams = Manager<LightGun_ProjMgr_01>(4);
        shots = Manager<LightGun_ProjMgr_02>(2);
    }
    LightGun_Proj_01* Beam(const OrnVector3& from, const OrnVector3& dir) {
        return static_cast<LightGun_Proj_01*>(
            beams->CreateProjectile(from, dir * 2000.0f, nullptr, nullptr));
    }
    LightGun_Proj_02* Shot(const OrnVector3& from, const OrnVector3& v) {
        return static_cast<LightGun_Proj_02*>(shots->CreateProjectile(from, v, nullptr, nullptr));
    }
    LightGun_ProjMgr_01* beams = nullptr;
    LightGun_ProjMgr_02* shots = nullptr;
};

TEST_F(LightGunTest, ManagersSetTheirKindsAndSounds) {
    const ProjectileManagerDescriptor* a = beams->Type();
    EXPECT_EQ(a->projectileKind, 0);
    EXPECT_EQ(a->hitSound[0], 66);
    EXPECT_EQ(a->hitSound[1], 67);
    EXPECT_EQ(a->hitSound[2], 66);
    const ProjectileManagerDescriptor* b = shots->Type();
    EXPECT_EQ(b->projectileKind, 1);
    EXPECT_EQ(b->hitSound[0], -1);
    EXPECT_EQ(b->hitSound[2], -1);
}

TEST_F(LightGunTest, GetRayPortion) {
    struct Case {
        OrnVector3 from, to;
        float length;
        float left;
        OrnVector3 out;
    };
    const Case cases[] = {
        {V(0, 0, 0), V(100, 0, 0), 30.0f, 0.0f, V(30, 0, 0)},
        {V(0, 0, 0), V(100, 0, 0), 130.0f, 30.0f, V(100, 0, 0)},
        {V(0, 0, 0), V(100, 0, 0), 100.0f, 0.0f, V(100, 0, 0)},
        {V(0, 0, 0), V(0, 0, -50), 20.0f, 0.0f, V(0, 0, -20)},
        {V(5, 5, 5), V(5, 5, 5), 10.0f, 10.0f, V(5, 5, 5)},
        {V(5, 5, 5), V(5, 5, 5), 0.0f, 0.0f, V(5, 5, 5)}, // zero length: the start
    };
    for (const Case& c : cases) {
        OrnVector3 out(-1, -1, -1);
        EXPECT_FLOAT_EQ(LightGun_Proj_01::GetRayPortion(c.from, c.to, c.length, &out), c.left);
        EXPECT_FLOAT_EQ(out.x, c.out.x);
        EXPECT_FLOAT_EQ(out.y, c.out.y);
        EXPECT_FLOAT_EQ(out.z, c.out.z);
        EXPECT_FALSE(std::isnan(out.x));
    }
}

// Fired at a bare wall: it grows from 200 to 300 with the head one step behind, stops at the
// wall with 15 sparks and the third hit sound, and is gone 0.1 s later.
TEST_F(LightGunTest, BeamAtAWall) {
    LightGun_Proj_01* b = Beam(V(0, 100, 0), V(1, 0, 0));
    ASSERT_NE(b, nullptr);
    // Init ran one update already: 200 ahead, then one step of 2000/60.
    const float step = 2000.0f / 60.0f;
    EXPECT_FLOAT_EQ(b->bendPoints[0].x, 0.0f);
    EXPECT_FLOAT_EQ(b->head.x, 200.0f);
    EXPECT_FLOAT_EQ(b->position.x, 200.0f + step);
    EXPECT_FLOAT_EQ(b->length, 200.0f + step);
    beams->Update();
    EXPECT_FLOAT_EQ(b->head.x, 200.0f + step) << "one step behind";
    beams->Update();
    EXPECT_FLOAT_EQ(b->length, 300.0f);
    sounds.clear();
    size_t made = 0;
    int frames = 0;
    while (b->state == 0 && frames < 100) {
        made = lights.made.size();
        beams->Update();
        frames++;
    }
    EXPECT_EQ(b->state, LightGun_Proj_01::kStoppedOnObject);
    EXPECT_NEAR(b->head.x, 1000.0f, 0.01f);
    EXPECT_EQ(SoundIndexes(), std::vector<int>({66}));
    // 15 sparks at the wall, then the beam's own sparkles along it.
    ASSERT_GE(lights.made.size(), made + 15);
    for (size_t i = made; i < made + 15; i++) {
        EXPECT_NEAR(lights.made[i]->p.position.x, 1000.0f, 0.01f);
        EXPECT_EQ(lights.made[i]->p.colour.y, 1.0f);
        EXPECT_EQ(lights.made[i]->p.colour.x, 0.2f);
    }
    // Gone after 0.1 s: the fade reaches 0 in the 6th update at 1/60 (counted as the beam
    // counts it).
    float fade = 1.0f;
    int expected = 0;
    while (fade > 0.0f) {
        fade = std::max(0.0f, fade - 10.0f / 60.0f);
        expected++;
    }
    int after = 0;
    while (beams->LiveCount() > 0 && after < 100) {
        beams->Update();
        after++;
    }
    EXPECT_EQ(after, expected);
    EXPECT_LE(b->fade, 0.0f);
}

// Sparkles along the beam lie 30 to 90 units apart from the head back, none behind the
// firing point.
TEST_F(LightGunTest, SparklesAlongTheBeam) {
    LightGun_Proj_01* b = Beam(V(0, 100, 0), V(1, 0, 0));
    beams->Update();
    lights.made.clear();
    beams->Update();
    ASSERT_GE(lights.made.size(), 3u);
    float last = b->head.x;
    EXPECT_FLOAT_EQ(lights.made[0]->p.position.x, last);
    for (size_t i = 1; i < lights.made.size(); i++) {
        const float x = lights.made[i]->p.position.x;
        EXPECT_GE(last - x, 30.0f - 1e-3f) << i;
        EXPECT_LT(last - x, 90.0f + 1e-3f) << i;
        EXPECT_GE(x, 0.0f) << "none behind the firing point";
        last = x;
        EXPECT_EQ(lights.made[i]->p.colour.w, 1.0f);
        EXPECT_GE(lights.made[i]->p.colour.y, 0.5f);
    }
    // Without the system the beam flies on alike.
    gb.lightParticleSystem = nullptr;
    beams->Update();
    EXPECT_EQ(b->state, 0);
}

// Bounces: a receiver answering 1 bends the beam with 3 sparks and a new life; never twice
// in a row off one prop; at most three bounces, after which the beam flies on.
TEST_F(LightGunTest, Bounces) {
    LightGun_Proj_01* b = Beam(V(0, 100, 0), V(1, 0, 0));
    Receiver* mirrors[4] = {AddReceiver(V(0, 0, 0), 4), AddReceiver(V(0, 0, 0), 4),
                            AddReceiver(V(0, 0, 0), 4), AddReceiver(V(0, 0, 0), 4)};
    for (int i = 0; i < 2; i++)
        beams->Update();
    ASSERT_GT(b->age, 0.0f);
    for (int k = 0; k < 4; k++) {
        lights.made.clear();
        GameCollisionResult hit{};
        hit.owner = mirrors[k];
        hit.point = b->position - V(10, 0, 0);
        hit.normal = V(-1, 0, 0);
        const bool bounced = b->Reflect(&hit);
        EXPECT_EQ(bounced, k < 3) << k;
        if (!bounced) break;
        EXPECT_EQ(b->bendPointCount, 2 + k);
        EXPECT_EQ(b->age, 0.0f);
        EXPECT_EQ(lights.made.size(), 3u);
        EXPECT_NEAR((b->position - hit.point).Magnitude(), 10.0f, 1e-3f) << "the carried step";
        EXPECT_NEAR(b->velocity.Magnitude(), 2000.0f, 0.1f);
        // Again off the same prop: refused.
        EXPECT_FALSE(b->Reflect(&hit)) << k;
        EXPECT_EQ(b->bendPointCount, 2 + k);
    }
    EXPECT_EQ(b->bendPointCount, 4);
}

// A receiver hit by the character test that does not answer 1 stops the beam at the hit
// point with 15 sparks and the second hit sound (mask bit 2); the test runs from the position
// to the firing point over a fixed radius of 1000 from their middle.
TEST_F(LightGunTest, CharacterHitStopsTheBeam) {
    Receiver* enemy = AddReceiver(V(700, 100, 0), 6);
    LightGun_Proj_01* b = Beam(V(0, 100, 0), V(1, 0, 0));
    ASSERT_FALSE(sends.empty());
    EXPECT_EQ(sends[0].radius, 1000.0f);
    EXPECT_FLOAT_EQ(sends[0].start.x, b->position.x);
    EXPECT_FLOAT_EQ(sends[0].end.x, 0.0f);
    EXPECT_FLOAT_EQ(sends[0].centre.x, 0.5f * b->position.x);
    sounds.clear();
    for (int i = 0; i < 30 && b->state == 0; i++)
        beams->Update();
    EXPECT_EQ(b->state, LightGun_Proj_01::kStoppedOnCharacter);
    EXPECT_EQ(enemy->claims, 1);
    EXPECT_EQ(enemy->kinds.back(), 0);
    EXPECT_LE(b->head.x, 700.0f);
    EXPECT_GT(b->head.x, 500.0f);
    EXPECT_EQ(SoundIndexes(), std::vector<int>({67}));
}

// A beam whose life runs out stops where its head is and fades; a bounce restarts the life.
TEST_F(LightGunTest, LifeSpan) {
    beams->Type()->lifeSpan = 0.1f;
    LightGun_Proj_01* b = Beam(V(0, 100, 0), V(0, 0, 1)); // along z: no wall
    int n = 0;
    while (b->state == 0 && n < 100) {
        beams->Update();
        n++;
    }
    EXPECT_EQ(b->state, LightGun_Proj_01::kExpired);
    EXPECT_EQ(n, 6) << "age above 0.1 in the 7th update (Init ran the first)";
    const OrnVector3 head = b->head;
    beams->Update();
    EXPECT_EQ(b->head.z, head.z) << "the head stays";
}

// DrawBar through the recording back end: four vertices, colour (0.2 f, f, 0.2 f, 1).
TEST_F(LightGunTest, DrawBar) {
    LightGun_Proj_01* b = Beam(V(0, 100, 0), V(1, 0, 0));
    b->fade = 0.5f;
    std::vector<GXVertex> all = Drawn([b] {
        OrnPrimitive(kOrnPrimStrip, 16);
        b->DrawBar(V(0, 0, 0), V(100, 0, 0), V(0, 10, 0));
    });
    // The strip's four corners, in the order they first appear.
    std::vector<GXVertex> corners;
    for (const GXVertex& v : all) {
        bool seen = false;
        for (const GXVertex& c : corners)
            seen = seen ||
                   (c.pos[0] == v.pos[0] && c.pos[1] == v.pos[1] && c.tex[0][0] == v.tex[0][0]);
        if (!seen) corners.push_back(v);
    }
    all = corners;
    ASSERT_EQ(all.size(), 4u);
    const float expect[4][5] = {
        {0, 10, 0, 0, 0}, {0, -10, 0, 0.25f, 0}, {100, 10, 0, 0, 1}, {100, -10, 0, 0.25f, 1}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(all[i].pos[0], expect[i][0], 1e-3f) << i;
        EXPECT_NEAR(all[i].pos[1], expect[i][1], 1e-3f) << i;
        EXPECT_NEAR(all[i].tex[0][0], expect[i][3], 1e-3f) << i;
        EXPECT_NEAR(all[i].tex[0][1], expect[i][4], 1e-3f) << i;
        EXPECT_NEAR(all[i].clr[0][0], 0.1f, 1.0f / 255.0f) << i;
        EXPECT_NEAR(all[i].clr[0][1], 0.5f, 1.0f / 255.0f) << i;
        EXPECT_NEAR(all[i].clr[0][3], 1.0f, 1.0f / 255.0f) << i;
    }
}

// Firing sparks stream from the fire node only while a fire animation runs.
TEST_F(LightGunTest, FiringSparksWhileFiring) {
    LightGun* gun = LightGun::Create();
    gun->Resolve();
    gun->TakeOut(false);
    gUpdateTimeDelta = 0.021f; // off the sparkle interval's edges
    auto perUpdate = [&](int updates) {
        const size_t before = lights.made.size();
        for (int i = 0; i < updates; i++)
            gun->Update();
        return lights.made.size() - before;
    };
    gun->Update();
    const size_t idle = perUpdate(6);
    gun->fireModes[0].projectileManager = nullptr;
    ASSERT_TRUE(gun->Fire(0, V(-1, 0, 0)));
    const size_t firing = perUpdate(6);
    EXPECT_EQ(gun->state, Weapon::kFiring0);
    EXPECT_GE(firing, 2 * idle - 1) << "the clock advances twice per update";
    while (gun->state != Weapon::kIdle)
        gun->Update();
    EXPECT_LE(perUpdate(6), idle + 1);
    gun->Deinit();
    Weapon_Free(gun);
}

// Fire: mode 0 plays sound 65 and starts a beam at the fitting along the aim; an empty pool
// fails after the sound; mode 1 plays 68.
TEST_F(LightGunTest, FireStartsAShot) {
    // The managers are found by type name, and only when their own class row made them.
    OrnProp plain{};
    OrnPropDescriptor plainType{};
    plain.descriptor = &plainType;
    named = {{"LightGun_ProjMgr_01", beams}, {"LightGun_ProjMgr_02", &plain}};
    LightGun* gun = LightGun::Create();
    gun->Resolve();
    EXPECT_EQ(gun->fireModes[0].projectileManager, beams);
    EXPECT_EQ(gun->fireModes[1].projectileManager, nullptr) << "a plain prop of that name";
    named.push_back({"LightGun_ProjMgr_02", shots});
    named.erase(named.begin() + 1);
    gun->Resolve();
    EXPECT_EQ(gun->fireModes[1].projectileManager, shots);
    gun->TakeOut(false);
    ASSERT_TRUE(gun->Fire(0, V(0, 0, 1)));
    ASSERT_EQ(beams->LiveCount(), 1);
    auto* b = static_cast<LightGun_Proj_01*>(beams->liveHead);
    const OrnVector3 at = gun->GetFirePos(0);
    EXPECT_FLOAT_EQ(b->bendPoints[0].x, at.x);
    EXPECT_FLOAT_EQ(b->velocity.z, 2000.0f);
    gun->TakeOut(false);
    ASSERT_TRUE(gun->Fire(1, V(0, 0, 1)));
    EXPECT_FLOAT_EQ(shots->liveHead->velocity.z, 1000.0f);
    EXPECT_EQ(SoundIndexes(), std::vector<int>({65, 68}));
    // An exhausted pool: the fire is refused after its sound and animation.
    beams->Type(); // pool of 4
    for (int i = 0; i < 3; i++) {
        gun->TakeOut(false);
        ASSERT_TRUE(gun->Fire(0, V(0, 0, 1)));
    }
    gun->TakeOut(false);
    sounds.clear();
    EXPECT_FALSE(gun->Fire(0, V(0, 0, 1)));
    EXPECT_EQ(gun->state, Weapon::kFiring0);
    EXPECT_EQ(SoundIndexes(), std::vector<int>({65}));
    gun->Deinit();
    Weapon_Free(gun);
}

// The exploding shot: at its life's end it explodes eight times in about 1.75 s at 1/60,
// each a sphere of 100 sent over 500 from a point around where it stopped, undrawn meanwhile;
// two enemies in one sphere: one is hit per explosion. No hit sounds.
TEST_F(LightGunTest, ExplodingShot) {
    shots->Type()->lifeSpan = 0.5f;
    // Both where it stops, answering only the explosions' spheres.
    Receiver* a = AddReceiver(V(0, 850, 500), 6);
    Receiver* c = AddReceiver(V(0, 850, 500), 6);
    a->radius = c->radius = 300.0f;
    a->spheresOnly = c->spheresOnly = true;
    LightGun_Proj_02* s = Shot(V(0, 800, 0), V(0, 0, 1000));
    int updates = 0;
    while (s->state == 0 && updates < 100) {
        shots->Update();
        updates++;
    }
    ASSERT_EQ(s->state, LightGun_Proj_02::kExploding);
    const OrnVector3 stop = s->hitPoint;
    EXPECT_NEAR(stop.z, s->position.z, 1e-3f) << "where its life ran out";
    int n = 0;
    while (shots->LiveCount() > 0 && n < 400) {
        shots->Update();
        n++;
    }
    std::vector<Send> spheres;
    for (const Send& x : sends)
        if (!x.segment) spheres.push_back(x);
    ASSERT_EQ(spheres.size(), 8u);
    EXPECT_NEAR(float(n) / 60.0f, 1.75f, 0.05f);
    for (const Send& x : spheres) {
        EXPECT_EQ(x.kind, 1);
        EXPECT_EQ(x.testRadius, 100.0f);
        EXPECT_EQ(x.radius, 500.0f);
        EXPECT_EQ(x.mask, 6u);
        EXPECT_LT(std::fabs(x.centre.x - stop.x), 100.0f);
        EXPECT_GE(x.centre.y - stop.y, -20.0f);
        EXPECT_LT(x.centre.y - stop.y, 150.0f);
    }
    EXPECT_EQ(a->claims + c->claims, 8);
    EXPECT_EQ(c->claims, 0) << "the first in the sending order takes each";
    EXPECT_TRUE(sounds.empty());
}

// The five blobs: trailing by 0.01 s of flight each, colour (0.2 f, f, 0.2 f), size
// 15 pulse (0.5 + f); none while exploding.
TEST_F(LightGunTest, ExplodingShotBlobs) {
    LightGun_Proj_02* s = Shot(V(0, 800, 0), V(0, 0, 1000));
    shots->Update();
    view.SetCameraLookAt(V(0, 800, -3000), V(0, 800, 0));
    view.CalcMatrices();
    std::vector<GXVertex> all = Drawn([s] { s->Draw(); });
    ASSERT_EQ(all.size() % 5, 0u);
    ASSERT_GT(all.size(), 0u);
    const size_t per = all.size() / 5;
    for (int i = 0; i < 5; i++) {
        const float f = 1.0f - 0.2f * float(i);
        const GXVertex& v = all[size_t(i) * per];
        EXPECT_NEAR(v.clr[0][0], 0.2f * f, 1.0f / 255.0f) << i;
        EXPECT_NEAR(v.clr[0][1], f, 1.0f / 255.0f) << i;
    }
    s->StartExplosions();
    EXPECT_TRUE(Drawn([s] { s->Draw(); }).empty());
    (void)kPi;
}

} // namespace
} // namespace gadgettest
