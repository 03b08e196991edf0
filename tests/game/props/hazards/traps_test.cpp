// The metal and wooden spikes, the iceberg crushers and the moving trap.
#include "tests/game/props/hazards/hazardfixture.h"

#include "engine/collision/collision.h"
#include "game/framework/gamecodes.h"
#include "game/hero/herocontact.h"
#include "game/physics/movementobject.h"

namespace hazardtest {
namespace {

// The lines of a shuttle placed 2000 aside, whose block runs along x at z from `from` to `to`
// in the given time.
std::string Leg(float from, float to, float seconds, float z = 0.0f) {
    char out[256];
    snprintf(out, sizeof(out),
             "pos = %g, 0, 2000\ntimetocompletepath = %g\nwaypoints\n{\nwaypoint = %g, 0, %g\n"
             "waypoint = %g, 0, %g\n}\n",
             from, seconds, from, z, to, z);
    return out;
}

// One instance block.
std::string Block(const char* type, int id, const std::string& lines) {
    return std::string("[") + type + "]\n{\nID = " + std::to_string(id) + "\n" + lines + "}\n";
}

class TrapsTest : public HazardTest {
  protected:
    // `n` moving traps, IDs 1 to n, each shuttling along x on a lane of its own, 1000 apart in z.
    void LaneTraps(int n) {
        std::string level;
        for (int i = 0; i < n; i++)
            level += Block("Trap", i + 1, Leg(0, 1000, 4, 1000.0f * float(i) - 2000.0f));
        Hazards(level);
    }
    // Trap `i` of those, a step along onto its lane, apart from the others.
    TrapMoving* LaneTrap(int i) {
        TrapMoving* t = PropAs<TrapMoving>(i + 1);
        if (t) Seconds(t, 1.0f / 64.0f);
        return t;
    }
    // Frames until the spike leaves its state, at most `limit` seconds; the seconds it took.
    float Until(MetalSpike* s, int state, float limit) {
        int frames = 0;
        while (s->State() == state && frames < int(limit * 64.0f)) {
            Seconds(s, 1.0f / 64.0f);
            frames++;
        }
        return float(frames) / 64.0f;
    }
};

// The contact test at a point: whether it was claimed.
bool Touch(OrnProp* p, const OrnVector3& at, float radius = 30.0f) {
    OrnCollision_Update();
    OrnVector3 centre = at;
    u32 word = 0;
    Message_CharacterCollision m;
    m.id = kMsgCharacterCollision;
    m.point = &centre;
    m.radius = radius;
    m.sender = nullptr;
    m.result = &word;
    p->Message(&m);
    return word != 0;
}

bool AskTrap(OrnProp* p) {
    Message_IsTrap m;
    m.id = kMsgIsTrap;
    m.isTrap = false;
    p->Message(&m);
    return m.isTrap;
}

// Timed spikes start lowering, stay down for downTime, rise, stay up for upTime and lower
// again, the animations' sound events playing at the spike; both types are contact targets.
TEST_F(TrapsTest, TimedSpikesCycleThroughTheirStates) {
    Hazards("[Spike]\n{\nID = 1\npos = 0, 0, 0\ndownTime = 1\nupTime = 0.5\n}\n"
            "[Stake]\n{\nID = 2\npos = 0, 0, 900\n}\n");
    MetalSpike* s = PropAs<MetalSpike>(1);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->animScript, nullptr);
    EXPECT_EQ(s->descriptor->classMask, u32(kPropClassEnemy));
    EXPECT_EQ(PropAs<OrnProp>(2)->descriptor->classMask, u32(kPropClassEnemy));
    EXPECT_EQ(s->State(), kSpikeMovingDown);
    EXPECT_NEAR(Until(s, kSpikeMovingDown, 2.0f), 1.0f / 3.0f, 0.05f);
    EXPECT_EQ(s->State(), kSpikeDown);
    EXPECT_NEAR(Until(s, kSpikeDown, 3.0f), 1.0f, 0.02f);
    EXPECT_EQ(s->State(), kSpikeMovingUp);
    Until(s, kSpikeMovingUp, 2.0f);
    EXPECT_EQ(s->State(), kSpikeUp);
    EXPECT_NEAR(Until(s, kSpikeUp, 3.0f), 0.5f, 0.02f);
    EXPECT_EQ(s->State(), kSpikeMovingDown);
}

// Open lowers the spikes from any state; a button-triggered bed stands up until then, goes
// down for downTime and stands up again. A touch while rising is kept and lowers them once
// up; 201 answers true in every state and lowers raised spikes.
TEST_F(TrapsTest, ButtonSpikesOpenOnEventTouchAndStanding) {
    MetalSpike* s =
        One<MetalSpike>("Spike", 1, "pos = 0, 0, 0\nbuttontriggered = true\ndownTime = 1\n");
    EXPECT_EQ(s->State(), kSpikeMovingUp);
    Until(s, kSpikeMovingUp, 2.0f);
    Seconds(s, 5.0f);
    EXPECT_EQ(s->State(), kSpikeUp) << "stands up until opened";
    Send(s, 53);
    EXPECT_EQ(s->State(), kSpikeMovingDown);
    Until(s, kSpikeMovingDown, 2.0f);
    EXPECT_NEAR(Until(s, kSpikeDown, 3.0f), 1.0f, 0.02f);
    EXPECT_EQ(s->State(), kSpikeMovingUp);
    EXPECT_TRUE(AskTrap(s));
    EXPECT_EQ(s->State(), kSpikeMovingUp) << "201 lowers only raised spikes";
    EXPECT_TRUE(Touch(s, OrnVector3(0, 100, 0))) << "a touch while rising claims the test";
    EXPECT_TRUE(s->hit);
    Until(s, kSpikeMovingUp, 2.0f);
    EXPECT_EQ(s->State(), kSpikeUp);
    Seconds(s, 1.0f / 64.0f);
    EXPECT_EQ(s->State(), kSpikeMovingDown) << "the kept touch lowers them once up";
    EXPECT_FALSE(Touch(s, OrnVector3(0, 100, 0))) << "lowering spikes take no touch";
    Until(s, kSpikeMovingDown, 2.0f);
    EXPECT_EQ(s->State(), kSpikeDown);
    EXPECT_TRUE(AskTrap(s)) << "201 is true while down too";
    Send(s, 53);
    EXPECT_EQ(s->State(), kSpikeMovingDown) << "Open restarts the lowering when down";
    Until(s, kSpikeMovingDown, 2.0f);
    Until(s, kSpikeDown, 3.0f);
    Until(s, kSpikeMovingUp, 2.0f);
    ASSERT_EQ(s->State(), kSpikeUp);
    EXPECT_FALSE(Touch(s, OrnVector3(500, 100, 0))) << "a touch clear of the bed";
    EXPECT_TRUE(AskTrap(s));
    EXPECT_EQ(s->State(), kSpikeMovingDown) << "standing on raised spikes lowers them";
}

// Without an animation script the spikes stay in the moving state they start in; negative
// times are taken as 0 with a warning.
TEST_F(TrapsTest, SpikesWithoutAnimationsStayMovingAndBadTimesAreZero) {
    MetalSpike* s = One<MetalSpike>("BareSpike", 1, "pos = 0, 0, 0\ndownTime = -1\nupTime = -2\n");
    EXPECT_EQ(s->animScript, nullptr);
    EXPECT_NE(loadPrinted.find("\"downTime\" -1 is below 0"), std::string::npos) << loadPrinted;
    EXPECT_NE(loadPrinted.find("\"upTime\" -2 is below 0"), std::string::npos) << loadPrinted;
    EXPECT_EQ(s->downTime, 0.0f);
    EXPECT_EQ(s->upTime, 0.0f);
    Seconds(s, 3.0f);
    EXPECT_EQ(s->State(), kSpikeMovingDown);
}

// The wooden spike names itself only while one of the hero's contacts names it: the prop he
// ran into, or the owner of the ground he stands on; a sphere inside it counts for nothing.
TEST_F(TrapsTest, WoodenSpikeClaimsThroughTheHerosContactsOnly) {
    WoodenSpike* w = One<WoodenSpike>("Stake", 1);
    EXPECT_FALSE(Touch(w, OrnVector3(0, 100, 0))) << "without a hero";
    PlaceHero(OrnVector3(0, 0, 0));
    OrnCollisionInfo info{0, true, w, nullptr};
    OrnCollisionInfo other{0, true, nullptr, nullptr};
    struct Case {
        const char* what;
        OrnProp* wall;
        OrnCollisionInfo* ground;
        bool claims;
    } cases[] = {{"no contact", nullptr, nullptr, false},
                 {"ran into it", w, nullptr, true},
                 {"stands on it", nullptr, &info, true},
                 {"stands on the level", nullptr, &other, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero.movement.wallProp = c.wall;
        hero.movement.groundResult.info = c.ground;
        hero.movement.ground = c.ground ? &hero.movement.groundResult : nullptr;
        EXPECT_EQ(Touch(w, OrnVector3(0, 100, 0)), c.claims);
    }
    hero.movement.ground = nullptr;
    hero.movement.wallProp = nullptr;
}

// progress runs from 0 to 1 in timetocompletepath seconds, holds one frame at each end, and
// the prop stands at the point of the frame before it crossed.
TEST_F(TrapsTest, ShuttleRunsItsPathInTheGivenTimeAndHoldsAtEachEnd) {
    IceBergCrusher* c = One<IceBergCrusher>("ROCK_ICEBERG_MOVING", 1, Leg(0, 1000, 4));
    ASSERT_TRUE(c->shuttle.hasPath);
    EXPECT_EQ(c->fsm.GetState(), kCrusherMoving);
    Seconds(c, 2.0f);
    EXPECT_NEAR(c->shuttle.progress, 0.5f, 1e-4f);
    EXPECT_NEAR(At(c).x, 500.0f, 2.0f);
    EXPECT_NEAR(At(c).z, 0.0f, 1e-3f) << "the path is the block's, not the placed point";
    Seconds(c, 2.0f - 1.0f / 64.0f);
    const float before = At(c).x;
    Seconds(c, 1.0f / 64.0f); // crosses 1
    EXPECT_FALSE(c->shuttle.forward);
    EXPECT_EQ(At(c).x, before) << "held at the frame before it crossed";
    Seconds(c, 2.0f / 64.0f);
    EXPECT_LT(At(c).x, before) << "on its way back";
}

// Two crushers on one line heading for each other both turn when the first one's ray meets
// the other: it flips and sends 159, which flips the other. A crusher of another type, or
// one further than 1500, is not met; 160 halts one for 6 s, after which it goes on the way it
// went.
TEST_F(TrapsTest, CrushersTurnAtEachOtherAndHaltFor6Seconds) {
    Hazards(Block("ROCK_ICEBERG_MOVING", 1, Leg(0, 1000, 10)) +
            Block("ROCK_ICEBERG_MOVING", 2, Leg(2000, 1000, 10)) +
            Block("OtherBerg", 3, Leg(-300, -1000, 10)));
    IceBergCrusher* a = PropAs<IceBergCrusher>(1);
    IceBergCrusher* b = PropAs<IceBergCrusher>(2);
    IceBergCrusher* other = PropAs<IceBergCrusher>(3);
    ASSERT_TRUE(a && b && other);
    int turnedAt = -1;
    for (int i = 0; i < 64 * 10 && turnedAt < 0; i++) {
        OrnCollision_Update();
        Run({a, b, other}, 1);
        if (!a->shuttle.forward && !b->shuttle.forward) turnedAt = i;
        ASSERT_TRUE(other->shuttle.forward) << "another type is never met";
    }
    ASSERT_GE(turnedAt, 0) << "both turned";
    const float gap = At(b).x - At(a).x;
    EXPECT_LE(gap, kIceBergRayLength + 10.0f);
    EXPECT_GT(gap, kIceBergRayLength - 40.0f) << "turned as soon as the ray reached";
    // Moving apart now: each ray points away.
    Run({a, b}, 64);
    EXPECT_FALSE(a->shuttle.forward);
    EXPECT_FALSE(b->shuttle.forward);
    Send(a, kMsgIceBergHalt);
    const float held = a->shuttle.progress;
    Seconds(a, 6.0f - 1.0f / 64.0f);
    EXPECT_EQ(a->shuttle.progress, held);
    EXPECT_EQ(a->fsm.GetState(), kCrusherIdle);
    Seconds(a, 2.0f / 64.0f);
    EXPECT_EQ(a->fsm.GetState(), kCrusherMoving);
    EXPECT_LT(a->shuttle.progress, held) << "goes on the way it went";
}

// The ray runs along the chord from 150 up, ignoring the level's static geometry: a wall of
// the level between two crushers does not turn them, and neither does a crusher's own
// collision.
TEST_F(TrapsTest, CrusherRayIgnoresStaticGeometryAndItself) {
    IceBergCrusher* a = One<IceBergCrusher>("ROCK_ICEBERG_MOVING", 1, Leg(0, 1000, 4));
    OrnCollisionInfo wallInfo{0, true, nullptr, nullptr};
    OrnVector3 post(300.0f, 150.0f, 0.0f);
    collision.AddSphere(&post, 100.0f, 0, OrnVector4(1, 1, 1, 1), ORN_COLLISION_STATIC, &wallInfo,
                        0);
    for (int i = 0; i < 64; i++) {
        OrnCollision_Update();
        Run({a}, 1);
    }
    EXPECT_TRUE(a->shuttle.forward);
    EXPECT_TRUE(a->collisionInfo.enabled) << "its record is on again after the cast";
}

// Bad paths: fewer than two entries, or a time of 0 or below, leave the prop where it stands
// (the latter with a warning).
TEST_F(TrapsTest, ShuttleWithoutAPathOrTimeStands) {
    struct Case {
        const char* what;
        std::string lines;
        const char* warning;
    } cases[] = {
        {"no block", "pos = 100, 0, 5000\n", nullptr},
        {"zero time", Leg(0, 1000, 0), "\"timetocompletepath\" 0 is not above 0"},
        {"negative time", Leg(0, 1000, -2), "\"timetocompletepath\" -2 is not above 0"},
    };
    std::string level;
    for (int i = 0; i < 3; i++)
        level += Block("Trap", i + 1, cases[i].lines);
    Hazards(level);
    for (int i = 0; i < 3; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        if (c.warning) {
            EXPECT_NE(loadPrinted.find(c.warning), std::string::npos) << loadPrinted;
        }
        TrapMoving* t = PropAs<TrapMoving>(i + 1);
        ASSERT_NE(t, nullptr);
        const OrnVector3 start = At(t);
        Seconds(t, 3.0f);
        EXPECT_EQ(At(t).x, start.x);
        EXPECT_EQ(At(t).z, start.z);
        EXPECT_FALSE(t->shuttle.hasPath);
    }
}

// A contact test that meets the trap claims it and switches it off (not drawn, not met, its
// pieces flying) while it moves on unseen; a second test finds nothing.
TEST_F(TrapsTest, ContactSwitchesTheTrapOffButItMovesOn) {
    TrapMoving* t = One<TrapMoving>("Trap", 1, Leg(0, 1000, 4));
    EXPECT_EQ(t->descriptor->classMask, u32(kPropClassEnemy));
    ASSERT_NE(t->shatter, nullptr);
    EXPECT_FALSE(Touch(t, At(t) + OrnVector3(300, 100, 0))) << "clear of it";
    EXPECT_TRUE(Touch(t, At(t) + OrnVector3(0, 100, 0)));
    EXPECT_FALSE(t->collisionInfo.enabled);
    EXPECT_TRUE(t->shatter->active) << "it breaks";
    EXPECT_TRUE(DrawnBy(t).empty());
    EXPECT_FALSE(Touch(t, At(t) + OrnVector3(0, 100, 0))) << "switched off: met no more";
    const float x = At(t).x;
    Seconds(t, 1.0f);
    EXPECT_EQ(t->fsm.GetState(), kTrapMoving);
    EXPECT_GT(At(t).x, x + 200.0f) << "moves on unseen";
}

// A character's movement keeps its sphere just clear of what it runs into, and the trap moves
// into a standing one only as far as the push leaves: a sphere touching the trap's face, or a
// hair clear of it, meets the trap; one a few units clear does not.
TEST_F(TrapsTest, ContactOfASphereTouchingTheTrapCounts) {
    struct Case {
        const char* what;
        float gap;
        bool claims;
    } cases[] = {{"overlapping", -5.0f, true},
                 {"touching", 0.0f, true},
                 {"pushed a hair clear", 1.5f, true},
                 {"a few units clear", 3.0f, false}};
    const float radius = 40.0f;
    const int n = int(std::size(cases));
    LaneTraps(n);
    for (int i = 0; i < n; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        TrapMoving* t = LaneTrap(i);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Touch(t, At(t) + OrnVector3(radius + c.gap, 100, 0), radius), c.claims);
        EXPECT_EQ(t->collisionInfo.enabled, !c.claims);
    }
}

// The board: a mount naming the trap as its last hit within 1000 of the hero breaks it, hurts
// him and stops it; no mount, a mount that keeps no last hit, another prop named, or the hero
// too far, do nothing.
TEST_F(TrapsTest, BoardThatRanIntoTheTrapBreaksAndStopsIt) {
    BoardFace board;
    PlainMount plain;
    struct Case {
        const char* what;
        MountableFace* mount;
        bool namesTrap;
        float heroX;
        bool breaks;
    } cases[] = {{"on foot", nullptr, false, 0, false},
                 {"a mount without last hit", &plain, true, 0, false},
                 {"the board named another", &board, false, 0, false},
                 {"the board too far", &board, true, 2000, false},
                 {"the board ran into it", &board, true, 0, true}};
    const int n = int(std::size(cases));
    LaneTraps(n);
    for (int i = 0; i < n; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        TrapMoving* t = LaneTrap(i);
        ASSERT_NE(t, nullptr);
        PlaceHero(At(t) + OrnVector3(c.heroX, -50, 0));
        board.lastHit = c.namesTrap ? t : PropAs<OrnProp>(i == 0 ? 2 : 1);
        plain.lastHit = t;
        hero.ride.mount = c.mount;
        Seconds(t, 1.0f / 64.0f);
        hero.ride.mount = nullptr;
        EXPECT_EQ(t->fsm.GetState(), c.breaks ? kTrapInactive : kTrapMoving);
        EXPECT_EQ(t->collisionInfo.enabled, !c.breaks);
        EXPECT_EQ(Health(), c.breaks ? 2 : 3);
        const float x = At(t).x;
        Seconds(t, 0.5f);
        EXPECT_EQ(At(t).x == x, c.breaks) << "a broken trap moves no more";
    }
}

} // namespace
} // namespace hazardtest
