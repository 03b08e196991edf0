// The final fight's two shots and their managers, in the boss fixture's world (its floor at 0
// and its ledge top 400 high over x 200..600, z -200..200), with a light system that keeps its
// particles and the scene noting every area message.
#include "game/bosses/vexobotshots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "game/hero/dorvin.h"
#include "tests/game/bosses/w6cfixture.h"

namespace {

const float kShotDt = 1.0f / 60.0f;

bool IsBlue(const OrnParticle& p) {
    return p.colour.x == 0.0f && p.colour.y == 0.4f && p.colour.z == 1.0f;
}
bool IsGreen(const OrnParticle& p) {
    return p.colour.x == 0.1f && p.colour.y == 0.8f && p.colour.z == 0.1f;
}
bool Finite(const OrnVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Offers one line of text to a type's LoadLine.
bool LoadBlock2(OrnPropDescriptor* d, const std::string& text) {
    OrnIni ini{};
    ini.ParseData(text.c_str(), int(text.size()), 0);
    const bool taken = d->LoadLine(ini.GetFirstLine());
    ini.Deinit();
    return taken;
}
OrnVector3 Mid(const TrailPoint& p) {
    return (p.edgeA + p.edgeB) * 0.5f;
}

// A prop that notes the projectile tests it gets and claims those whose point lies within
// `radius` of it.
struct Target : w6ctest::RecProp {
    std::vector<Message_ProjectileCollisionTest> tests;
    float radius = 0.0f;
    void Message(OrnMessage* m) override {
        w6ctest::RecProp::Message(m);
        if (m->id != kMsgProjectileCollisionTest) return;
        auto* t = static_cast<Message_ProjectileCollisionTest*>(m);
        tests.push_back(*t);
        if (!t->start || (*t->start - place.GetTranslation()).Magnitude() > radius + t->radius)
            return;
        t->result->owner = this;
        t->result->point = place.GetTranslation();
        t->handled = kProjectileAbsorbed;
    }
};

struct Shots : w6ctest::W6CTest {
    Vexobot_ProjMgr_01Descriptor ballType{};
    Vexobot_ProjMgr_02Descriptor shotType{};
    Vexobot_ProjMgr_01 balls;
    Vexobot_ProjMgr_02 shots;
    bool ballsMade = false, shotsMade = false;

    void SetUp() override {
        W6CTest::SetUp();
        MakeLights();
        gUpdateTimeDelta = kShotDt;
    }
    void TearDown() override {
        if (ballsMade) balls.Deinit();
        if (shotsMade) shots.Deinit();
        hero.ride.rideProp = nullptr;
        W6CTest::TearDown();
    }
    void MakeBalls(int n, float lifeSpan = 2.0f) {
        ballType.Init();
        ballType.maxProjectiles = n;
        ballType.lifeSpan = lifeSpan;
        balls.descriptor = &ballType;
        balls.Init();
        balls.LoadDone();
        ballsMade = true;
    }
    void MakeShots(int n) {
        shotType.Init();
        shotType.maxProjectiles = n;
        shots.descriptor = &shotType;
        shots.Init();
        shots.LoadDone();
        shotsMade = true;
    }
    Vexobot_Proj_01* Ball(const OrnVector3& at, const OrnVector3& v) {
        return static_cast<Vexobot_Proj_01*>(balls.CreateProjectile(at, v, nullptr, nullptr));
    }
    Vexobot_Proj_02* Shot(const OrnVector3& at, const OrnVector3& v) {
        return static_cast<Vexobot_Proj_02*>(shots.CreateProjectile(at, v, nullptr, nullptr));
    }
    size_t Count(bool (*is)(const OrnParticle&)) const {
        size_t n = 0;
        for (const auto& m : lights->made)
            n += is(m->p) ? 1 : 0;
        return n;
    }
};

// The managers' kinds and pools; a negative pool is empty and a negative life span the
// default, each with a warning.
TEST_F(Shots, ManagersKindsPoolsAndBadLines) {
    MakeBalls(3);
    MakeShots(24);
    EXPECT_EQ(ballType.projectileKind, int(kProjectileVexobot01));
    EXPECT_EQ(shotType.projectileKind, int(kProjectileVexobot02));
    EXPECT_EQ(balls.poolSize, 3);
    EXPECT_EQ(shots.poolSize, 24);
    for (ProjectileManagerDescriptor* d : {static_cast<ProjectileManagerDescriptor*>(&ballType),
                                           static_cast<ProjectileManagerDescriptor*>(&shotType)}) {
        EXPECT_TRUE(LoadBlock2(d, "MaxProjectiles = -3"));
        EXPECT_EQ(d->maxProjectiles, 0);
        EXPECT_TRUE(LoadBlock2(d, "LifeSpan = -1"));
        EXPECT_EQ(d->lifeSpan, 2.0f);
        EXPECT_TRUE(LoadBlock2(d, "LifeSpan = 0.5"));
        EXPECT_EQ(d->lifeSpan, 0.5f);
    }
}

// The ball's helix: every 0.01 s of path a sample at t = the next sample time, its centre on
// the straight path, the two ribbons' points either side of it at radius 20, 20 across, with
// the value 10 t, and two motes at the ribbons' centres moving along the offset.
TEST_F(Shots, BallSamplesItsHelix) {
    MakeBalls(1);
    const OrnVector3 from(0.0f, 900.0f, 0.0f), v(300.0f, 0.0f, 0.0f);
    Vexobot_Proj_01* b = Ball(from, v);
    balls.Update();
    ASSERT_EQ(b->ribbonA.LiveCount(), 2) << "samples at 0.01 and 0.02 in the first 1/60 s";
    ASSERT_EQ(b->ribbonB.LiveCount(), 2);
    ASSERT_EQ(lights->made.size(), 4u);
    for (int k = 0; k < 2; k++) {
        const float t = 0.01f * float(k + 1);
        const float angle = 50.0f * t;
        const OrnVector3 offset(0.0f, 20.0f * std::sin(angle), -20.0f * std::cos(angle));
        const OrnVector3 centre = from + v * t;
        const TrailPoint& a = b->ribbonA.points[b->ribbonA.tail + u32(k)];
        const TrailPoint& c = b->ribbonB.points[b->ribbonB.tail + u32(k)];
        SCOPED_TRACE(k);
        EXPECT_NEAR((Mid(a) - (centre + offset)).Magnitude(), 0.0f, 1e-3f);
        EXPECT_NEAR((Mid(c) - (centre - offset)).Magnitude(), 0.0f, 1e-3f);
        EXPECT_NEAR((a.edgeA - a.edgeB).Magnitude(), 40.0f, 1e-3f);
        EXPECT_NEAR(Dot(a.edgeA - a.edgeB, v), 0.0f, 1e-2f) << "across the path";
        EXPECT_NEAR(a.v, 10.0f * t, 1e-5f);
        for (int m = 0; m < 2; m++) {
            const OrnParticle& p = lights->made[size_t(2 * k + m)]->p;
            const OrnVector3 at(p.position.x, p.position.y, p.position.z);
            EXPECT_NEAR((at - (m == 0 ? centre + offset : centre - offset)).Magnitude(), 0.0f,
                        1e-3f);
            EXPECT_EQ(p.colour.y, 1.0f);
            EXPECT_LT(p.colour.x, 0.5f);
            const OrnParticleSystem::Data& d = lights->Data(size_t(2 * k + m));
            EXPECT_NEAR((d.velocity - offset).Magnitude(), 0.0f, 1e-3f);
            EXPECT_NEAR(d.sizeScale, 2.0f * t + 1.0f, 1e-5f);
        }
    }
}

// A ball straight up or down, or still, has no side axis: its helix is a line of finite
// points, never NaN.
TEST_F(Shots, VerticalAndStillBallsStayFinite) {
    MakeBalls(3);
    Vexobot_Proj_01* bs[3] = {Ball(OrnVector3(0, 900, 0), OrnVector3(0, 300, 0)),
                              Ball(OrnVector3(100, 900, 0), OrnVector3(0, -300, 0)),
                              Ball(OrnVector3(200, 900, 0), OrnVector3(0, 0, 0))};
    for (int i = 0; i < 10; i++)
        balls.Update();
    for (Vexobot_Proj_01* b : bs) {
        EXPECT_EQ(b->sideAxis.MagnitudeSquared(), 0.0f);
        for (int k = 0; k < b->ribbonA.LiveCount(); k++) {
            const TrailPoint& p = b->ribbonA.points[(b->ribbonA.tail + u32(k)) % 64];
            EXPECT_TRUE(Finite(p.edgeA) && Finite(p.edgeB));
        }
    }
    for (const auto& m : lights->made)
        EXPECT_TRUE(std::isfinite(m->p.position.x) && std::isfinite(m->p.position.y));
}

// At its life span the ball stops where it is with no burst and takes no more samples; it
// goes back to the pool only once both ribbons have faded out.
TEST_F(Shots, BallLifeSpanEndsWithoutBurstAfterRibbonsFade) {
    MakeBalls(1, 0.2f);
    Vexobot_Proj_01* b = Ball(OrnVector3(0, 900, 0), OrnVector3(300, 0, 0));
    int frame = 0;
    while (b->state == Projectile::kFlying && frame < 100) {
        balls.Update();
        frame++;
    }
    ASSERT_EQ(b->state, int(Vexobot_Proj_01::kFinishing));
    EXPECT_EQ(Count(IsBlue), 0u) << "no burst";
    const OrnVector3 stop = b->position;
    const size_t motes = lights->made.size();
    int gone = -1;
    for (int f = 0; f < 120 && gone < 0; f++) {
        EXPECT_EQ(balls.LiveCount(), 1) << "still finishing at frame " << f;
        balls.Update();
        if (balls.LiveCount() == 0)
            gone = f;
        else
            EXPECT_NEAR((b->position - stop).Magnitude(), 0.0f, 1e-4f);
    }
    EXPECT_GT(gone, 10) << "the ribbons take their fade time";
    EXPECT_EQ(b->ribbonA.LiveCount() + b->ribbonB.LiveCount(), 0);
    EXPECT_EQ(lights->made.size(), motes) << "no samples while finishing";
}

// The object test: the ray along the step, then two rays beside it, half of 20 + 200 x the
// next sample time to either side. A ball crossing the ledge's top 30 beyond its edge misses
// it early in its path and hits it later, bursting in three blue motes along its last step.
TEST_F(Shots, SideRaysWidenWithThePath) {
    struct Case {
        float crossingTime;
        bool hits;
    } cases[] = {{0.1f, false}, {0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crossingTime);
        MakeBalls(1, 5.0f);
        lights->made.clear();
        // Down and towards -z: the rays are shifted along x, towards the ledge's edge at 600.
        const OrnVector3 v(0.0f, -400.0f, -400.0f);
        Vexobot_Proj_01* b = Ball(OrnVector3(630.0f, 400.0f + 400.0f * c.crossingTime, 150.0f), v);
        for (int f = 0; f < int((c.crossingTime + 0.1f) * 60.0f) && b->state == 0; f++)
            balls.Update();
        EXPECT_EQ(b->state == Vexobot_Proj_01::kFinishing, c.hits);
        if (c.hits) {
            ASSERT_EQ(Count(IsBlue), 3u);
            const float sizes[3] = {10.0f, 5.0f, 2.5f};
            const float behind[3] = {0.0f, 0.02f, 0.04f};
            size_t k = 0;
            for (size_t i = 0; i < lights->made.size(); i++) {
                if (!IsBlue(lights->made[i]->p)) continue;
                const OrnParticle& p = lights->made[i]->p;
                const OrnVector3 want = b->previousPosition - v * behind[k];
                EXPECT_NEAR(
                    (OrnVector3(p.position.x, p.position.y, p.position.z) - want).Magnitude(), 0.0f,
                    1e-3f);
                EXPECT_EQ(lights->Data(i).sizeScale, sizes[k]);
                EXPECT_GE(lights->Data(i).velocity.y, 10.0f);
                k++;
            }
        }
        balls.Deinit();
        ballsMade = false;
    }
}

// A ball flies on through its owner as every shot does, and bursts on anything else.
TEST_F(Shots, BallPassesThroughItsOwner) {
    MakeBalls(2, 5.0f);
    w6ctest::RecProp* wall = Add<w6ctest::RecProp>("wall");
    for (bool own : {true, false}) {
        SCOPED_TRACE(own);
        Vexobot_Proj_01* b = Ball(OrnVector3(0, 900, 0), OrnVector3(300, 0, 0));
        b->owner = own ? wall : nullptr;
        GameCollisionResult hit{};
        hit.owner = wall;
        hit.point = b->position;
        b->ResolveHitObject(&hit);
        EXPECT_EQ(b->state == Projectile::kFlying, own);
    }
}

// A reflected ball's helix starts again at the reflection point round its new path: the next
// frame takes the samples of one frame's path, not a burst of samples.
TEST_F(Shots, ReflectRestartsTheHelix) {
    MakeBalls(1, 5.0f);
    Vexobot_Proj_01* b = Ball(OrnVector3(0, 900, 0), OrnVector3(300, 0, 0));
    for (int i = 0; i < 30; i++)
        balls.Update();
    GameCollisionResult hit{};
    hit.point = OrnVector3(150.0f, 900.0f, 0.0f);
    hit.normal = OrnVector3(-1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(b->Reflect(&hit));
    EXPECT_NEAR((b->start - hit.point).Magnitude(), 0.0f, 1e-4f);
    EXPECT_EQ(b->pathTime, 0.0f);
    EXPECT_EQ(b->nextSample, 0.0f);
    EXPECT_NEAR(Dot(b->sideAxis, b->velocity), 0.0f, 1e-3f);
    const size_t before = lights->made.size();
    balls.Update();
    EXPECT_LE(lights->made.size() - before, 4u) << "two samples at most";
    const OrnParticle& p = lights->made.back()->p;
    EXPECT_LT((OrnVector3(p.position.x, p.position.y, p.position.z) - hit.point).Magnitude(),
              40.0f);
}

// The force-field shot: sound 329 where it starts; its scale grows by 0.5 a second to 1, then
// flickers in [0.9, 1.2); its roll turns at -2 a second; a green mote every 0.05 s.
TEST_F(Shots, ShotGrowsRollsAndShedsMotes) {
    MakeShots(1);
    Vexobot_Proj_02* s = Shot(OrnVector3(0, 900, 0), OrnVector3(0, 0, -100));
    ASSERT_EQ(ProgressFakes::sounds().size(), 1u);
    EXPECT_EQ(ProgressFakes::sounds()[0].event, 329);
    EXPECT_EQ(ProgressFakes::sounds()[0].y, 900.0f);
    for (int i = 0; i < 60; i++)
        shots.Update();
    EXPECT_NEAR(s->scale, 0.6f, 1e-3f);
    EXPECT_NEAR(s->roll, -2.0f, 1e-3f);
    // One at once, then one every 0.05 s.
    EXPECT_GE(Count(IsGreen), 20u);
    EXPECT_LE(Count(IsGreen), 21u);
    for (int i = 0; i < 60; i++) {
        shots.Update();
        if (i > 50) {
            EXPECT_GE(s->scale, 0.9f);
            EXPECT_LT(s->scale, 1.2f);
        }
    }
}

// The shot fades with age, a quarter a second from full, never below 0.2: green, its red and
// blue a fifth of its alpha.
TEST_F(Shots, ShotAlphaByAge) {
    MakeShots(1);
    Model body{};
    body.placement.SetIdentity();
    Model* made = shotType.shotModel;
    shotType.shotModel = &body;
    Vexobot_Proj_02* s = Shot(OrnVector3(0, 900, 0), OrnVector3(0, 0, -100));
    ASSERT_NE(s, nullptr);
    const struct {
        float age, alpha;
    } cases[] = {{0.0f, 1.0f},     {0.8f, 0.8f}, {2.0f, 0.5f},
                 {3.19f, 0.2025f}, {3.3f, 0.2f}, {10.0f, 0.2f}};
    for (const auto& c : cases) {
        s->age = c.age;
        s->Draw();
        EXPECT_NEAR(body.colour.w, c.alpha, 1e-5f) << c.age;
        EXPECT_NEAR(body.colour.y, c.alpha, 1e-5f) << c.age;
        EXPECT_NEAR(body.colour.x, 0.2f * c.alpha, 1e-5f) << c.age;
        EXPECT_NEAR(body.colour.z, 0.2f * c.alpha, 1e-5f) << c.age;
    }
    shotType.shotModel = made;
}

// The character test: kind 19, a sphere of 20 at the shot, to group 1, sent round the step's
// midpoint within 300 plus half the step; a claim finishes the shot with ten burst motes.
TEST_F(Shots, CharacterTestAndItsHit) {
    MakeShots(1);
    Target* near = Add<Target>("near");
    near->recType.classMask = 1;
    near->At(OrnVector3(0.0f, 900.0f, -200.0f));
    near->radius = 30.0f;
    scene.props.push_back(near);
    Vexobot_Proj_02* s = Shot(OrnVector3(0, 900, 0), OrnVector3(0, 0, -600));
    shots.Update();
    ASSERT_FALSE(scene.sent.empty());
    const bosstest::SceneMessage& m = scene.sent.back();
    EXPECT_EQ(m.id, int(kMsgProjectileCollisionTest));
    EXPECT_EQ(m.mask, 1u);
    EXPECT_NEAR(m.centre.z, -5.0f, 1e-3f);
    EXPECT_NEAR(m.radius, 305.0f, 1e-3f);
    ASSERT_FALSE(near->tests.empty());
    EXPECT_EQ(near->tests.back().projectileKind, 19);
    EXPECT_EQ(near->tests.back().radius, 20.0f);
    EXPECT_EQ(near->tests.back().end, nullptr) << "the sphere form";
    EXPECT_EQ(s->state, 0);
    const size_t before = Count(IsGreen);
    for (int i = 0; i < 30 && s->state == 0; i++)
        shots.Update();
    EXPECT_EQ(s->state, int(Projectile::kFinished));
    EXPECT_GE(Count(IsGreen) - before, 10u);
}

// What a wall or prop hit does: the driven ride hurts the hero; a "FORCE_FIELD" wall bounces
// the shot back to its last position, its normal flattened and its vertical speed negated;
// its owner is flown through; anything else ends it with ten burst motes.
TEST_F(Shots, ObjectHitsByWhatWasHit) {
    MakeShots(4);
    w6ctest::RecProp* field = Add<w6ctest::RecProp>("wall");
    field->recType.name = const_cast<char*>("FORCE_FIELD");
    w6ctest::RecProp* crate = Add<w6ctest::RecProp>("crate");
    crate->recType.name = const_cast<char*>("CRATE");
    hero.ride.rideProp = &ride;
    struct Case {
        const char* what;
        OrnProp* prop;
        OrnProp* owner;
        bool hurts, flies;
        int bursts;
    } cases[] = {
        {"ride", &ride, nullptr, true, true, 0},
        {"force field", field, nullptr, false, true, 0},
        {"crate", crate, nullptr, false, false, 10},
        {"level", nullptr, nullptr, false, false, 10},
        // The base lets a shot through its owner (what last reflected it): it flies on.
        {"its owner", crate, crate, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero.invulnerableTime = 0.0f;
        lights->made.clear();
        Vexobot_Proj_02* s = Shot(OrnVector3(0, 900, 0), OrnVector3(300, 100, 0));
        s->previousPosition = OrnVector3(-5, 899, 0);
        s->owner = c.owner;
        GameCollisionResult hit{};
        hit.owner = c.prop;
        hit.point = OrnVector3(2, 900, 0);
        hit.normal = OrnVector3(-0.8f, 0.6f, 0.0f);
        s->ResolveHitObject(&hit);
        EXPECT_EQ(hero.invulnerableTime > 0.0f, c.hurts);
        EXPECT_EQ(s->state == 0, c.flies);
        EXPECT_EQ(lights->made.size(), size_t(c.bursts));
        if (c.prop == field) {
            EXPECT_NEAR(s->velocity.x, -300.0f, 1e-3f);
            EXPECT_NEAR(s->velocity.y, -100.0f, 1e-3f);
            EXPECT_NEAR((s->position - OrnVector3(-5, 899, 0)).Magnitude(), 0.0f, 1e-4f);
        }
        s->SetState(Projectile::kFinished);
        shots.Update();
    }
}

} // namespace
