// The piston platforms: their guides and navigation points, the volume and nearest-point
// queries, the look-ups of a platform under a point, under the hero and nearest to a point, their
// messages and the shaking before the water rises.
#include <cmath>

#include "tests/game/bosses/waterarenafixture.h"

namespace {

using arenatest::Listener;
using arenatest::RefPoint;
using arenatest::WaterArenaTest;

constexpr float kTwoPi = 6.2831853f;

void Send(PistonPlatform& p, int id, OrnProp* rider) {
    Message_PlatformRider m;
    m.id = id;
    m.rider = rider;
    p.Message(&m);
}

bool Same(const OrnVector3& a, const OrnVector3& b, float tolerance = 1e-3f) {
    return (a - b).Magnitude() <= tolerance;
}

TEST_F(WaterArenaTest, TheTypeTakesFourGuidesAndNavigationPointsUpToTheFirstGap) {
    // Guide 4 is missing; navigation points 1 to 3 and 5 (no 4).
    PistonPlatform& p = Piston("Piston_Platform1", OrnVector3(1000, 200, 0),
                               {{"r_guide01", {-100, 0, -100}},
                                {"r_guide02", {100, 0, -100}},
                                {"r_guide03", {100, 0, 100}},
                                {"r_point01", {-50, 0, 0}},
                                {"r_point02", {50, 0, 0}},
                                {"r_point03", {0, 0, 50}},
                                {"r_point05", {0, 0, -50}}});
    PistonPlatformDescriptor* type = p.PistonType();
    EXPECT_EQ(type->navPointCount, 3);
    EXPECT_EQ(type->navRefPoints[3], -1);
    EXPECT_GE(type->guideRefPoints[2], 0);
    EXPECT_EQ(type->guideRefPoints[3], -1);
    PlatformData* d = p.GetPlatformData();
    ASSERT_EQ(d, &p.data);
    EXPECT_EQ(d->owner, &p);
    EXPECT_TRUE(Same(d->nodes[0], OrnVector3(900, 200, -100)));
    EXPECT_TRUE(Same(d->nodes[2], OrnVector3(1100, 200, 100)));
    // The missing guide stands at the platform.
    EXPECT_TRUE(Same(d->nodes[3], OrnVector3(1000, 200, 0)));
    EXPECT_TRUE(Same(d->navPoints[2], OrnVector3(1000, 200, 50)));
    EXPECT_EQ(d->NavPointCount(), 3);
}

TEST_F(WaterArenaTest, TheVolumeTestIsMadeInThePlatformsTurnedFrame) {
    // A long box along the model's x, the platform turned a quarter round: in the world the box
    // runs along z.
    PistonPlatform& p =
        Piston("Piston_Platform1", OrnVector3(0, 100, 0), PistonPoints(), {}, kTwoPi / 4.0f);
    SetBox(*pistons.back()->body, OrnVector3(-200, -10, -20), OrnVector3(400, 20, 40));
    PlatformData* d = p.GetPlatformData();
    struct Case {
        OrnVector3 at;
        bool inside;
    } cases[] = {
        {{0, 100, 0}, true},    {{0, 100, 190}, true},  {{0, 100, -190}, true},
        {{190, 100, 0}, false}, {{0, 100, 210}, false}, {{0, 115, 0}, false},
        {{15, 95, -100}, true}, {{-25, 100, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z);
        EXPECT_EQ(d->IsPointWithinVolume(c.at), c.inside);
    }
}

TEST_F(WaterArenaTest, NearestGuidesAndNavigationPoints) {
    // Guides at four corners of a square; 1 and 2 equally near to points on the x axis.
    PistonPlatform& p = Piston("Piston_Platform1", OrnVector3(0, 0, 0),
                               {{"r_guide01", {-100, 0, -100}},
                                {"r_guide02", {100, 0, -100}},
                                {"r_guide03", {100, 300, 100}},
                                {"r_guide04", {-100, 0, 100}},
                                {"r_point01", {-50, 0, 0}},
                                {"r_point02", {50, 0, 0}},
                                {"r_point03", {0, 0, 50}}});
    PlatformData* d = p.GetPlatformData();
    OrnVector3 out;
    // In 3D, guide 3 stands 300 up: a point under it is nearer guide 2.
    d->FindNearestPlatformPoint(OrnVector3(100, 0, 60), &out);
    EXPECT_TRUE(Same(out, OrnVector3(-100, 0, 100)) || Same(out, OrnVector3(100, 0, -100)));
    d->FindNearestPlatformPoint(OrnVector3(100, 0, 10), &out);
    EXPECT_TRUE(Same(out, OrnVector3(100, 0, -100)));
    // Horizontally the height does not count: guide 3 is the nearest.
    EXPECT_TRUE(Same(d->GetNearestNode(OrnVector3(100, 0, 60)), OrnVector3(100, 300, 100)));
    // Equally near: the first of them.
    EXPECT_TRUE(Same(d->GetNearestNode(OrnVector3(0, 0, -100)), OrnVector3(-100, 0, -100)));
    d->FindNearestPlatformPoint(OrnVector3(0, 0, -100), &out);
    EXPECT_TRUE(Same(out, OrnVector3(-100, 0, -100)));

    // Navigation points: without clearance the nearest; with it, the blocked ones are left out.
    std::vector<ArenaProbes::Probe> asked;
    OrnVector3 blocked(50, 0, 0);
    ArenaProbes::hooks().sphere = [&](const ArenaProbes::Probe& q) {
        asked.push_back(q);
        return Same(q.start, blocked) ? 1 : 0;
    };
    ASSERT_TRUE(d->GetNearestNavPoint(OrnVector3(60, 500, 0), false, 30.0f, &out));
    EXPECT_TRUE(Same(out, OrnVector3(50, 0, 0)));
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(d->GetNearestNavPoint(OrnVector3(60, 500, 0), true, 30.0f, &out));
    EXPECT_TRUE(Same(out, OrnVector3(0, 0, 50)));
    ASSERT_FALSE(asked.empty());
    EXPECT_FLOAT_EQ(asked[0].radius, 30.0f);
    EXPECT_EQ(asked[0].mode, 7u);
    EXPECT_EQ(asked[0].skipMask, 0x40000000);
    // Every point blocked: none, and the answer is left as it was.
    ArenaProbes::hooks().sphere = [](const ArenaProbes::Probe&) { return 1; };
    out = OrnVector3(7, 7, 7);
    EXPECT_FALSE(d->GetNearestNavPoint(OrnVector3(0, 0, 0), true, 30.0f, &out));
    EXPECT_TRUE(Same(out, OrnVector3(7, 7, 7)));
}

TEST_F(WaterArenaTest, APlatformWithoutNavigationPointsHasNoneToGive) {
    PistonPlatform& p =
        Piston("Piston_Platform1", OrnVector3(0, 0, 0), {{"r_guide01", {-100, 0, -100}}});
    OrnVector3 out(1, 2, 3);
    EXPECT_FALSE(p.GetPlatformData()->GetNearestNavPoint(OrnVector3(0, 0, 0), false, 0.0f, &out));
    EXPECT_TRUE(Same(out, OrnVector3(1, 2, 3)));
}

TEST_F(WaterArenaTest, GetPlatformAsksThePropAndSweepsUnderAPoint) {
    PistonPlatform& p = Piston("Piston_Platform1", OrnVector3(0, 0, 0), PistonPoints());
    Listener other;
    EXPECT_EQ(Mirel_GetPlatform(static_cast<OrnProp*>(nullptr)), nullptr);
    EXPECT_EQ(Mirel_GetPlatform(&other), nullptr);
    EXPECT_EQ(other.Count(kMsgPistonPlatformData), 1);
    EXPECT_EQ(Mirel_GetPlatform(&p), &p.data);

    OrnCollisionInfo platformItem{};
    platformItem.owner = &p;
    OrnCollisionInfo otherItem{};
    otherItem.owner = &other;
    struct Case {
        const char* what;
        bool hit;
        OrnCollisionInfo* info;
        PlatformData* found;
    } cases[] = {
        {"the platform's item", true, &platformItem, &p.data},
        {"another prop's item", true, &otherItem, nullptr},
        {"level geometry", true, nullptr, nullptr},
        {"nothing", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ArenaProbes::Probe> asked;
        ArenaProbes::hooks().sweep = [&](const ArenaProbes::Probe& q, OrnCollisionResult* r) {
            asked.push_back(q);
            if (!c.hit) return false;
            r->hit = true;
            r->point = OrnVector3(3, -40, 4);
            r->info = c.info;
            return true;
        };
        OrnCollisionResult result;
        result.Init();
        EXPECT_EQ(Mirel_GetPlatform(OrnVector3(3, 50, 4), &result), c.found);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(Same(asked[0].start, OrnVector3(3, 50, 4)));
        EXPECT_TRUE(Same(asked[0].end, OrnVector3(3, -50, 4)));
        EXPECT_FLOAT_EQ(asked[0].radius, 25.0f);
        EXPECT_EQ(asked[0].mode, 7u);
        EXPECT_EQ(asked[0].skipMask, 0x40000000);
        // The sweep's result is handed back whatever it found.
        EXPECT_EQ(result.hit, c.hit);
        if (c.hit) {
            EXPECT_TRUE(Same(result.point, OrnVector3(3, -40, 4)));
        }
    }
    // Without a result record the look-up still works.
    ArenaProbes::hooks().sweep = [&](const ArenaProbes::Probe&, OrnCollisionResult* r) {
        r->hit = true;
        r->info = &platformItem;
        return true;
    };
    EXPECT_EQ(Mirel_GetPlatform(OrnVector3(0, 0, 0), nullptr), &p.data);
}

TEST_F(WaterArenaTest, TheHerosPlatformIsProbedAgainBehindHimOnlyWhenTheFirstProbeHitNothing) {
    PistonPlatform& p = Piston("Piston_Platform1", OrnVector3(0, 0, 0), PistonPoints());
    OrnCollisionInfo platformItem{};
    platformItem.owner = &p;
    // The hero faces a quarter round: "behind him" is 20 along his matrix's -Z, then 100 up.
    Matrix turned;
    turned.SetIdentity();
    turned.SetRotationYaw(kTwoPi / 4.0f);
    const OrnVector3 heroAt(100, 300, 100);
    turned.SetTranslation(heroAt);
    Matrix* saved = hero.matrix;
    hero.matrix = &turned;
    const OrnVector3 zAxis(turned.m[2][0], turned.m[2][1], turned.m[2][2]);
    ASSERT_LT(std::fabs(zAxis.z), 1e-3f);
    const OrnVector3 second = heroAt - zAxis * 20.0f + OrnVector3(0, 100, 0);
    struct Case {
        const char* what;
        int firstAnswer; // 0 nothing, 1 level geometry, 2 the platform
        int secondAnswer;
        int probes;
        PlatformData* found;
    } cases[] = {
        {"standing on it", 2, 0, 1, &p.data},
        {"standing on the ground", 1, 2, 1, nullptr},
        {"hanging from its edge", 0, 2, 2, &p.data},
        {"over nothing at all", 0, 0, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ArenaProbes::Probe> asked;
        ArenaProbes::hooks().sweep = [&](const ArenaProbes::Probe& q, OrnCollisionResult* r) {
            asked.push_back(q);
            const int answer = asked.size() == 1 ? c.firstAnswer : c.secondAnswer;
            if (answer == 0) return false;
            r->hit = true;
            r->point = q.start - OrnVector3(0, float(asked.size()), 0);
            r->info = answer == 2 ? &platformItem : nullptr;
            return true;
        };
        OrnCollisionResult result;
        result.Init();
        EXPECT_EQ(Mirel_GetDorvinPlatform(&result), c.found);
        ASSERT_EQ(int(asked.size()), c.probes);
        EXPECT_TRUE(Same(asked[0].start, heroAt));
        if (c.probes == 2) {
            EXPECT_TRUE(Same(asked[1].start, second));
            EXPECT_TRUE(Same(asked[1].end, second - OrnVector3(0, 100, 0)));
        }
        // The result is the probe used.
        const int used = c.probes;
        const int answer = used == 1 ? c.firstAnswer : c.secondAnswer;
        EXPECT_EQ(result.hit, answer != 0);
        if (answer) {
            EXPECT_TRUE(Same(result.point, asked[used - 1].start - OrnVector3(0, float(used), 0)));
        }
    }
    hero.matrix = saved;
    gb.hero = nullptr;
    int probes = 0;
    ArenaProbes::hooks().sweep = [&](const ArenaProbes::Probe&, OrnCollisionResult*) {
        probes++;
        return false;
    };
    EXPECT_EQ(Mirel_GetDorvinPlatform(nullptr), nullptr);
    EXPECT_EQ(probes, 0);
}

TEST_F(WaterArenaTest, TheNearestPlatformIsSoughtOverTheFirstTypeThenTheSecond) {
    UseScene();
    PistonPlatform& a = Piston("Piston_Platform1", OrnVector3(300, 0, 0), PistonPoints());
    PistonPlatform& b = Piston("Piston_Platform2", OrnVector3(-300, 0, 0), PistonPoints());
    PistonPlatform& c = Piston("Piston_Platform1", OrnVector3(0, 0, 600), PistonPoints());
    PistonPlatform& high = Piston("Piston_Platform2", OrnVector3(0, 260, 0), PistonPoints());
    // The scene's type list (the second type first, so that the order of the names counts) and
    // each type's instances.
    OrnPropDescriptor* type1 = a.descriptor;
    OrnPropDescriptor* type2 = b.descriptor;
    scene.manager->descriptorList = type2;
    type2->nextDescriptor = type1;
    type1->nextDescriptor = nullptr;
    type1->firstInstance = &a;
    a.nextOfType = &c;
    c.nextOfType = nullptr;
    type2->firstInstance = &b;
    b.nextOfType = &high;
    high.nextOfType = nullptr;
    struct Case {
        const char* what;
        OrnVector3 from;
        PlatformData* found;
    } cases[] = {
        {"equally near: the first type's", {0, 0, 0}, &a.data},
        {"nearer the second type's", {-100, 0, 0}, &b.data},
        {"horizontal distance only", {0, 200, 500}, &c.data},
        {"250 apart in height is too far", {0, 250, 0}, &high.data},
        {"every one too high or low", {0, -400, 0}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Mirel_FindNearestPlatform(k.from), k.found);
    }
    scene.manager->descriptorList = nullptr;
    // A level without the types finds none.
    EXPECT_EQ(Mirel_FindNearestPlatform(OrnVector3(0, 0, 0)), nullptr);
}

TEST_F(WaterArenaTest, PlatformMessages) {
    // A path down: the platform at 0, then waypoint 1 below it.
    PistonPlatform& p =
        Piston("Piston_Platform1", OrnVector3(0, 0, 0), PistonPoints(), {OrnVector3(0, -300, 0)});
    ASSERT_GE(p.waypoints.count, 2);
    struct Case {
        const char* what;
        int current; // the waypoint the platform heads for
        bool shakes;
    } cases[] = {
        {"the next waypoint lies below", 1, true},
        {"it stands at its current waypoint", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.shaking = false;
        p.waypoints.current = c.current;
        Bare(&p, kMsgWaterRiseWarning);
        EXPECT_EQ(p.shaking, c.shakes);
        if (c.shakes) {
            EXPECT_GE(p.shakePhase, 0.0f);
            EXPECT_LT(p.shakePhase, kTwoPi);
        }
    }
    // A path that leads up does not shake it.
    PistonPlatform& up = Piston("Piston_Platform1", OrnVector3(500, 0, 0), PistonPoints(),
                                {OrnVector3(500, 300, 0)});
    up.waypoints.current = 1;
    Bare(&up, kMsgWaterRiseWarning);
    EXPECT_FALSE(up.shaking);

    // 157 answers the refreshed data.
    Message_PistonPlatformData ask;
    p.Message(&ask);
    EXPECT_EQ(ask.data, &p.data);
    // 119 stops the shaking and starts the path; 147 restarts it still.
    p.waypoints.current = 1;
    Bare(&p, kMsgWaterRiseWarning);
    ASSERT_TRUE(p.shaking);
    Bare(&p, kMsgPlatformStart);
    EXPECT_FALSE(p.shaking);
    EXPECT_EQ(p.state, kPlatformMoving);
    p.waypoints.current = 1;
    Bare(&p, kMsgWaterRiseWarning);
    p.shakePhase = 2.0f;
    Bare(&p, kMsgHeroRestarted);
    EXPECT_FALSE(p.shaking);
    EXPECT_FLOAT_EQ(p.shakePhase, 0.0f);
    EXPECT_EQ(p.state, kPlatformIdle);
}

TEST_F(WaterArenaTest, AShakingPlatformBobsFiveTimesASecondCarriesItsRidersAndRumblesForTheHero) {
    PistonPlatform& p =
        Piston("Piston_Platform1", OrnVector3(0, 100, 0), PistonPoints(), {OrnVector3(0, -300, 0)});
    Listener rider;
    rider.place.SetTranslation(OrnVector3(20, 100, 0));
    Send(p, kMsgPlatformAttach, &rider);
    p.waypoints.current = 1;
    Bare(&p, kMsgWaterRiseWarning);
    ASSERT_TRUE(p.shaking);
    p.shakePhase = 0.0f;
    const float base = p.movement.pos.y;
    ASSERT_FLOAT_EQ(base, 100.0f);
    // Without the hero aboard: a bob of 5 and no rumble.
    float phase = 0.0f;
    for (int i = 0; i < 60; i++) {
        Frame(&p);
        phase += kTwoPi * 5.0f / 60.0f;
        if (phase >= kTwoPi) phase -= kTwoPi;
        ASSERT_NEAR(p.matrix->GetTranslation().y, base + 5.0f * std::sin(phase), 1e-2f) << i;
        // The rider is carried by the same motion.
        ASSERT_NEAR(rider.place.GetTranslation().y, 100.0f + 5.0f * std::sin(phase), 1e-2f) << i;
    }
    EXPECT_EQ(Calls("rumble").size(), 0u);
    // With the hero aboard, one rumble at each wrap: five in a second.
    Send(p, kMsgPlatformAttach, &hero);
    ASSERT_TRUE(p.platformObject.IsDorvinAttached());
    p.shakePhase = 0.1f; // clear of the wrap, so that a second has exactly five
    for (int i = 0; i < 60; i++)
        Frame(&p);
    const std::vector<std::string> rumbles = Calls("rumble");
    EXPECT_EQ(rumbles.size(), 5u);
    if (!rumbles.empty()) {
        EXPECT_EQ(rumbles[0], "rumble 0 0.10 0.10 0.08 16 4.00");
    }
    Send(p, kMsgPlatformDetach, &hero);
    Send(p, kMsgPlatformDetach, &rider);
}

} // namespace
