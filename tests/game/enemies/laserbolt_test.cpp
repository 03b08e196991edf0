// The laser bolts: the beam's reach by state, a bolt meeting a wall (hit at once, finished when
// its tail reaches it), a bolt outliving its life span and fading, the state change rule, a
// character hit answered with "hit without effect", the glow's particle count, the ribbons'
// colours of both types through the recording back end, and the turret: its hits by kind, its
// break reported once, the auto-aim while whole and a reset making it breakable again.
#include <gtest/gtest.h>

#include <cmath>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/view.h"
#include "game/enemies/laserbolt.h"
#include "game/enemies/popuplaserturret.h"
#include "game/framework/gamecodes.h"
#include "game/hero/weapontarget.h"
#include "tests/game/enemies/enemyfixture.h"
#include "tests/support/enginefixture.h"

namespace bolttest {

// The enemy world with a wall across z = -600, 0 to 400 high.
struct BoltTest : enemytest::EnemyTest {
    ProjectileManagerDescriptor boltType{};

    void Build(herotest::MeshBuilder& b) override {
        const OrnVector3 a(-500, 0, -600), c(500, 0, -600), d(500, 400, -600), e(-500, 400, -600);
        b.Tri(a, c, d);
        b.Tri(a, d, e);
        b.Tri(a, d, c);
        b.Tri(a, e, d);
    }
    template <typename M> void Load(M& bolts, float lifeSpan = 2.0f) {
        boltType.Init();
        boltType.maxProjectiles = 4;
        boltType.lifeSpan = lifeSpan;
        bolts.descriptor = &boltType;
        bolts.Init();
        bolts.LoadDone();
    }
    static LaserBolt* Fire(ProjectileManager& m, const OrnVector3& from, const OrnVector3& v) {
        return static_cast<LaserBolt*>(m.CreateProjectile(from, v, nullptr, nullptr));
    }
    static void Step(ProjectileManager& m) {
        gUpdateTimeDelta = 1.0f / 60.0f;
        m.Update();
    }
};

TEST_F(BoltTest, ManagersSetKindAndSounds) {
    SecurityBotLaser_ProjMgr_01 red{};
    Load(red);
    EXPECT_EQ(boltType.projectileKind, kProjectileSecurityBotLaser);
    EXPECT_EQ(boltType.hitSound[0], 66);
    EXPECT_EQ(boltType.hitSound[1], 67);
    EXPECT_EQ(boltType.hitSound[2], 66);
    EXPECT_EQ(red.poolSize, 4);
    red.Deinit();
    PulseLaser_ProjMgr_01 green{};
    Load(green);
    EXPECT_EQ(boltType.projectileKind, kProjectilePulseLaser);
    green.Deinit();
}

// The beam: the flight's reach grows from 0.2 s of travel to 1 s; after a hit it ends at the
// point of impact.
TEST_F(BoltTest, ReachByState) {
    SecurityBotLaser_ProjMgr_01 m{};
    Load(m);
    LaserBolt* b = Fire(m, OrnVector3(0, 100, 0), OrnVector3(0, 0, -100.0f));
    struct Case {
        int state;
        float age;
        float z;
    } cases[] = {
        {LaserBolt::kFlying, 0.0f, -20.0f},    {LaserBolt::kFlying, 0.5f, -70.0f},
        {LaserBolt::kFlying, 3.0f, -100.0f},   {LaserBolt::kExpired, 0.8f, -100.0f},
        {LaserBolt::kHitObject, 3.0f, -40.0f}, {LaserBolt::kHitCharacter, 0.0f, -40.0f},
    };
    b->hitPoint = OrnVector3(0, 100, -40.0f);
    for (const Case& c : cases) {
        b->state = c.state;
        b->age = c.age;
        EXPECT_NEAR(b->Reach().z, c.z, 1e-4f) << c.state << " " << c.age;
    }
    m.Deinit();
}

// At 3000 units a second a wall 600 away is met in the first update and the bolt is finished
// when its tail reaches the wall, about 0.2 s later.
TEST_F(BoltTest, WallHitAtOnceFinishedWhenTheTailArrives) {
    SecurityBotLaser_ProjMgr_01 m{};
    Load(m);
    LaserBolt* b = Fire(m, OrnVector3(0, 100, 0), OrnVector3(0, 0, -3000.0f));
    Step(m);
    ASSERT_EQ(b->state, LaserBolt::kHitObject);
    EXPECT_NEAR(b->hitPoint.z, -600.0f, 0.5f);
    int frames = 1;
    while (m.LiveCount() > 0 && frames < 60) {
        Step(m);
        frames++;
    }
    EXPECT_EQ(m.LiveCount(), 0);
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 13);
    m.Deinit();
}

// The hero's own collision item does not stop the beam as an object that takes no hit: the bolt
// flies on through it (to the wall behind him), the character test being the one that meets
// him, and his item is switched back on after the ray.
TEST_F(BoltTest, TheHerosItemIsNoObjectToTheBeam) {
    HeroAt(OrnVector3(0, 0, -300.0f));
    hero.collisionInfo.enabled = true;
    mgr.AddSphere(&hero.movement.pos, 50.0f, 50.0f, OrnVector4(0, 1, 0, 1), ORN_COLLISION_DYNAMIC,
                  &hero.collisionInfo, 0x40000002u);
    SecurityBotLaser_ProjMgr_01 m{};
    Load(m);
    LaserBolt* b = Fire(m, OrnVector3(0, 50, 0), OrnVector3(0, 0, -3000.0f));
    Step(m);
    ASSERT_EQ(b->state, LaserBolt::kHitObject);
    EXPECT_NEAR(b->hitPoint.z, -600.0f, 0.5f) << "the wall, not the hero";
    EXPECT_TRUE(hero.collisionInfo.enabled);
    hero.collisionInfo.enabled = false;
    m.Deinit();
}

// A bolt that meets nothing: at the end of its life span it fades over half a second, then
// goes back to the pool. Both changes of the expiry frame keep flying as the previous state.
TEST_F(BoltTest, LifeSpanEndsInAFade) {
    PulseLaser_ProjMgr_01 m{};
    Load(m, 0.5f);
    LaserBolt* b = Fire(m, OrnVector3(0, 1000, 0), OrnVector3(0, 300.0f, 0));
    int frames = 0;
    while (b->state == LaserBolt::kFlying && frames < 60) {
        Step(m);
        frames++;
    }
    ASSERT_EQ(b->state, LaserBolt::kExpired);
    // Thirty steps of 1/60 add up to just above 0.5 in floats.
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(b->previousState, LaserBolt::kFlying);
    EXPECT_EQ(b->expiryAge, b->age);
    EXPECT_EQ(b->Fade(), 1.0f);
    b->age += 0.25f;
    EXPECT_NEAR(b->Fade(), 0.5f, 1e-5f);
    b->age -= 0.25f;
    for (int i = 0; i < 30; i++)
        Step(m);
    EXPECT_EQ(m.LiveCount(), 1) << "still fading at 0.5 s";
    Step(m);
    EXPECT_EQ(m.LiveCount(), 0);
    m.Deinit();
}

// A character's "hit without effect" still stops the bolt at the point of impact.
TEST_F(BoltTest, ReplyOneStopsTheBoltWithoutSound) {
    SecurityBotLaser_ProjMgr_01 m{};
    Load(m);
    LaserBolt* b = Fire(m, OrnVector3(0, 100, 0), OrnVector3(0, 0, -3000.0f));
    NyxProp someone{};
    GameCollisionResult r{};
    r.owner = &someone;
    r.point = OrnVector3(0, 100, -300.0f);
    b->ResolveHitCharacter(&r, kProjectileReflect);
    EXPECT_EQ(b->state, LaserBolt::kHitCharacter);
    EXPECT_EQ(b->hitPoint.z, -300.0f);
    m.Deinit();
}

TEST_F(BoltTest, GlowCountStaysWithinOneAndTwenty) {
    struct Case {
        float length;
        int n;
    } cases[] = {{0.0f, 1},    {19.0f, 1},  {40.0f, 2},        {399.0f, 19},
                 {400.0f, 20}, {1e30f, 20}, {std::nanf(""), 1}};
    for (const Case& c : cases)
        EXPECT_EQ(LaserBolt::GlowCount(c.length), c.n) << c.length;
}

// Both types draw two ribbons, the tail in the type's colour and the head black, then the
// glow; only the colour differs.
TEST_F(BoltTest, RibbonsCarryEachTypesColour) {
    GX_SetBackend(GX_RecordingBackend());
    GX_ResetState(gGX);
    EngineFixture_SetUpDisplay();
    View view;
    view.Init();
    View::pCurrentView = &view;
    view.Use();
    struct Case {
        bool red;
        float r, g;
    } cases[] = {{true, 1.0f, 0.1f}, {false, 0.1f, 1.0f}};
    for (const Case& c : cases) {
        SecurityBotLaser_ProjMgr_01 red{};
        PulseLaser_ProjMgr_01 green{};
        ProjectileManager& m = c.red ? static_cast<ProjectileManager&>(red) : green;
        if (c.red)
            Load(red);
        else
            Load(green);
        LaserBolt* b = Fire(m, OrnVector3(0, 100, 0), OrnVector3(0, 0, -1000.0f));
        b->age = 0.2f; // reach 400: 20 glow particles
        GX_RecordedDraws().clear();
        m.Draw();
        GX_FlushBatch();
        int tail = 0, head = 0;
        size_t vertices = 0;
        for (const GXRecordedDraw& d : GX_RecordedDraws())
            for (const GXVertex& v : d.vertices) {
                vertices++;
                // Colours reach the back end as bytes.
                if (std::fabs(v.clr[0][0] - c.r) < 3e-3f && std::fabs(v.clr[0][1] - c.g) < 3e-3f)
                    tail++;
                if (v.clr[0][0] == 0.0f && v.clr[0][1] == 0.0f && v.clr[0][2] == 0.0f) head++;
            }
        EXPECT_GT(tail, 0) << c.red;
        EXPECT_GT(head, 0) << c.red;
        EXPECT_GE(vertices, 12u) << "two strips of four and the glow";
        m.Deinit();
    }
    View::pCurrentView = nullptr;
    GX_SetBackend(nullptr);
}

// ---- the turret ----

struct TurretTest : enemytest::EnemyTest {
    PopupLaserTurretDescriptor turretType{};
    PopupLaserTurret turret{};
    Matrix place;

    void MakeTurret() {
        turretType.Init();
        turret.descriptor = &turretType;
        turret.Init();
        place.SetIdentity();
        place.SetTranslation(OrnVector3(100, 0, 0));
        turret.matrix = &place;
    }
    int Hit(int kind) {
        Message_ProjectileCollision m;
        m.id = kMsgProjectileCollision;
        m.projectileKind = kind;
        m.handled = kProjectileNotHandled;
        turret.Message(&m);
        return m.handled;
    }
    void Bare(int id) {
        OrnMessage m{id};
        turret.Message(&m);
    }
    int SmashSounds() {
        int n = 0;
        for (const std::string& s : Sounds())
            if (s.find("393") != std::string::npos) n++;
        return n;
    }
};

// The type is a target, which the gadgets' aim asks; its type keywords are left as loaded.
TEST_F(TurretTest, TypeIsATargetWithItsOwnFlags) {
    turretType.Init();
    turretType.flags = 0x2;
    turretType.LoadDone();
    EXPECT_EQ(turretType.classMask, u32(kPropClassTarget));
    EXPECT_EQ(turretType.flags, 0x2u);
}

TEST_F(TurretTest, HitsByKind) {
    struct Case {
        int kind;
        int reply;
        int hitPoints;
    } cases[] = {
        {kProjectileLightBeam, kProjectileAbsorbed, 0},
        {kProjectileLightShot, kProjectileAbsorbed, 0},
        {kProjectileSpiral, kProjectileReflect, 1},
        {kProjectileWarpBall, kProjectileReflect, 1},
        {kProjectileWind, kProjectileReflect, 1},
        {kProjectileGum, kProjectileReflect, 1},
    };
    for (const Case& c : cases) {
        MakeTurret();
        EXPECT_EQ(Hit(c.kind), c.reply) << c.kind;
        EXPECT_EQ(turret.hitPoints, c.hitPoints) << c.kind;
    }
    MakeTurret();
    Hit(kProjectileLightBeam);
    EXPECT_EQ(Hit(kProjectileLightBeam), kProjectileNotHandled) << "a broken turret drops hits";
}

// A shatter from outside is still reported on the next update, once, with its sound; 148
// leaves it as it is; a reset makes it whole and breakable again.
TEST_F(TurretTest, BreakReportedOnceAndResetBreaksAgain) {
    MakeTurret();
    Bare(kMsgShatter);
    EXPECT_EQ(turret.hitPoints, 0);
    EXPECT_FALSE(turret.smashed);
    turret.Update();
    EXPECT_TRUE(turret.smashed);
    turret.Update();
    EXPECT_EQ(SmashSounds(), 1);
    Bare(kMsgRideRestart);
    EXPECT_TRUE(turret.smashed) << "148 is ignored";
    Bare(kMsgPropReset);
    EXPECT_EQ(turret.hitPoints, 1);
    EXPECT_FALSE(turret.smashed);
    Hit(kProjectileLightBeam);
    turret.Update();
    EXPECT_EQ(SmashSounds(), 2);
}

// Offered to the auto-aim 60.000004 above its position, and only while whole.
TEST_F(TurretTest, AimPointOnlyWhileWhole) {
    MakeTurret();
    const OrnVector3 from(100, 60, 1000);
    auto offer = [&] {
        Message_AquireWeaponTarget aim{};
        aim.id = kMsgAquireWeaponTarget;
        aim.InitHero(&from, OrnVector3(0, 0, -1));
        turret.Message(&aim);
        return aim;
    };
    Message_AquireWeaponTarget whole = offer();
    EXPECT_EQ(whole.bestProp, &turret);
    EXPECT_EQ(whole.bestPosition.y, 0x1.e00002p+5f) << "60.000004, not 60";
    Bare(kMsgShatter);
    EXPECT_EQ(offer().bestProp, nullptr);
}

} // namespace bolttest
