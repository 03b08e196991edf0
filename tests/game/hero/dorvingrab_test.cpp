// The grab search over lines built in the test, the ladder, the ledge, the rope, the block
// and the venus trap's throw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/camera/cameramessages.h"
#include "game/vehicles/mountable.h"
#include "tests/game/hero/grabfixture.h"

namespace {

using herotest::GrabTest;
using herotest::LineOwner;
using herotest::MeshBuilder;

const OrnVector3 kOut(0, 0, 1); // the faces look at the hero, who faces -z from the origin

// A hero at the origin facing -z puts his probe at (0, 60, -25). Lines 15 in front of it:
// a ledge and a block handle along x, a ladder and a rope along y.
struct Lines {
    NyxLine *ledge = nullptr, *rope = nullptr, *ladder = nullptr, *block = nullptr;
    LineOwner *ladderOwner = nullptr, *blockOwner = nullptr, *ropeOwner = nullptr;
};

// The search order and its gates, in one table: which state it is in, which lines exist,
// whether he steers into the faces, and the state it leaves him in.
TEST_F(GrabTest, SearchOrderAndGates) {
    struct Case {
        const char* what;
        int state;
        bool ledge, rope, ladder, block;
        bool steer, grabPress;
        int after;
    } cases[] = {
        {"ledge first in the air", kDorvinFalling, true, true, true, true, true, false,
         kDorvinShimmy},
        {"no ledge on the ground", kDorvinWalking, true, false, true, false, true, false,
         kDorvinWalkToClimb},
        {"rope in the air, no steering needed", kDorvinJumping, false, true, true, false, false,
         false, kDorvinSwing},
        {"ladder in the air", kDorvinFalling, false, false, true, false, true, false,
         kDorvinClimbing},
        {"standing still never grabs", kDorvinIdle, false, false, true, false, false, false,
         kDorvinIdle},
        {"block needs the grab press", kDorvinIdle, false, false, false, true, false, false,
         kDorvinIdle},
        {"block with the grab press", kDorvinIdle, false, false, false, true, false, true,
         kDorvinPushPull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.Deinit();
        lines.Init(nullptr, nullptr);
        owners.clear();
        if (c.ledge) Line({V(-100, 60, -40), V(100, 60, -40)}, kLineS, kOut);
        if (c.rope) Line({V(0, 400, -40), V(0, -100, -40)}, kLineRope, kOut);
        if (c.ladder) Line({V(0, 0, -40), V(0, 600, -40)}, kLineL | kLineP, kOut);
        if (c.block) Line({V(-50, 60, -40), V(50, 60, -40)}, kLineF, kOut);
        Start(V(0, 0, 0), c.state);
        hero.movement.accel = c.steer ? V(0, 0, -100) : V(0, 0, 0);
        pad.previous[kDorvinGrabButton] = 0.0f;
        pad.current[kDorvinGrabButton] = c.grabPress ? 1.0f : 0.0f;
        const bool switched = hero.CheckForGrabbing();
        EXPECT_EQ(hero.GetState(), c.after);
        EXPECT_EQ(switched, c.after != c.state);
        if (switched) {
            EXPECT_EQ(hero.grab.lastGrabbedLine, hero.grab.grabInfo.line);
        }
    }
}

// The ladder's gates: the line just grabbed is skipped; the same ladder's owner is not taken
// again until the stick was released; a blocked clearance ray refuses it; a line without an
// owner is found but never messaged; a line of one point is never found.
TEST_F(GrabTest, LadderGates) {
    LineOwner* owner = nullptr;
    NyxLineProp* r = Line({V(0, 0, -40), V(0, 600, -40)}, kLineL, kOut, true, &owner);
    NyxLine* ladder = &r->set->lines[0];
    struct Case {
        const char* what;
        NyxLine* last;
        OrnProp* lastOwner;
        u8 released;
        bool wall;
        bool grabs;
    } cases[] = {
        {"free", nullptr, nullptr, 0, false, true},
        {"last grabbed line", ladder, nullptr, 1, false, false},
        {"same owner, stick held", nullptr, owner, 0, false, false},
        {"same owner, stick released", nullptr, owner, 1, false, true},
        {"blocked 50 out", nullptr, nullptr, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wall) {
            MeshBuilder b;
            b.Floor(-1000, -1000, 1000, 1000, 0);
            // A ceiling slab 50 out from the ladder, across the clearance ray.
            b.Floor(-30, -30, 30, 30, 70);
            World(b);
        }
        Start(V(0, 0, 0), kDorvinWalking);
        hero.movement.accel = V(0, 0, -100);
        hero.grab.lastGrabbedLine = c.last;
        hero.grab.lastLadderOwner = c.lastOwner;
        hero.grab.stickReleased = c.released;
        hero.CheckForGrabbing();
        EXPECT_EQ(hero.GetState(), c.grabs ? kDorvinWalkToClimb : kDorvinWalking);
        if (c.wall) {
            mgr.Deinit();
            live = false;
        }
    }
    // Without an owner: found, never messaged; a one-point line: never found.
    lines.Deinit();
    lines.Init(nullptr, nullptr);
    owners.clear();
    Line({V(-50, 60, -40), V(50, 60, -40)}, kLineF, kOut, false);
    NyxLineProp* one = Line({V(0, 60, -40)}, kLineL, kOut);
    (void)one;
    Start(V(0, 0, 0), kDorvinWalking);
    hero.movement.accel = V(0, 0, -100);
    pad.current[kDorvinGrabButton] = 1.0f;
    EXPECT_FALSE(hero.CheckForGrabbing());
    EXPECT_EQ(hero.GetState(), kDorvinWalking);
}

// Climbing: the root motion moves him along the ladder and the move flag says whether it
// moved; steps 7 to 10 may switch more than once in one frame and the last switch wins; the
// leaps off; the pull-up over a "P" top.
struct ClimbCase {
    const char* what;
    float startFraction; // on a ladder of one segment from y 0 to 600
    float root, sx, sy;
    bool centred, jump;
    int after;
    OrnVector3 vel;
};

TEST_F(GrabTest, ClimbingSteps) {
    const float k = 300.0f + 300.0f; // centred stick: away at 600
    ClimbCase cases[] = {
        {"up by the root motion", 0.5f, 6.0f, 0, 1, false, false, kDorvinClimbing, V(0, 0, 0)},
        {"jump centred", 0.5f, 0.0f, 0, 0, true, true, kDorvinJumping, V(0, 0, k)},
        {"jump sideways", 0.5f, 0.0f, 1, 0, true, true, kDorvinJumping, V(-600, 0, 300)},
        {"pull-up at the top", 1.0f, 0.0f, 0, 0, true, false, kDorvinClimbingPullUp, V(0, 0, 0)},
        {"no pull-up pulling down", 1.0f, 0.0f, 0, -0.6f, true, false, kDorvinClimbing, V(0, 0, 0)},
    };
    for (const ClimbCase& c : cases) {
        SCOPED_TRACE(c.what);
        lines.Deinit();
        lines.Init(nullptr, nullptr);
        owners.clear();
        NyxLineProp* r = Line({V(0, 0, -40), V(0, 600, -40)}, kLineL | kLineP, kOut);
        FlatWorld(-200);
        Start(V(0, 0, 0), kDorvinIdle);
        hero.grab.grabInfo.prop = r;
        hero.grab.grabInfo.line = &r->set->lines[0];
        hero.grab.grabInfo.segment = 0;
        hero.grab.grabInfo.fraction = c.startFraction;
        hero.SetState(kDorvinClimbing);
        hero.grab.grabStickCentred = c.centred;
        hero.rootMotion = OrnVector4(0, c.root, 0, 0);
        pad.previous[kDorvinJumpButton] = 0;
        pad.current[kDorvinJumpButton] = c.jump ? 1.0f : 0.0f;
        pad.stickX = c.sx;
        pad.stickY = c.sy;
        // The frame's climbing update alone, as the state table runs it.
        hero.ClimbingUpdate();
        EXPECT_EQ(hero.GetState(), c.after);
        if (c.after == kDorvinClimbing && c.root != 0.0f) {
            EXPECT_NEAR(hero.grab.grabInfo.GetPos().y, 306.0f, 0.01f);
            // Placed 60.000004 below the grip and 25 out from the face.
            EXPECT_NEAR(hero.GetPosition().y, 306.0f - 60.000004f, 0.01f);
            EXPECT_NEAR(hero.GetPosition().z, -15.0f, 0.01f);
            EXPECT_EQ(hero.animScript.speed, 1.5f);
        }
        if (c.after == kDorvinJumping) {
            // Jumping's Init takes one physics step: the drag scales the leap as a whole.
            const float f = hero.movement.vel.z / c.vel.z;
            EXPECT_GT(f, 0.8f);
            EXPECT_LE(f, 1.0f);
            EXPECT_NEAR(hero.movement.vel.x, c.vel.x * f, 0.5f);
            EXPECT_EQ(hero.grab.stickReleased, 0); // the climb's end
        }
        mgr.Deinit();
        live = false;
    }
}

// At either end of the ladder with the stick pushed past it and no root motion, the move
// flag is false and the animation stops; inside it plays at 1.5 in the stick's direction.
TEST_F(GrabTest, ClimbingMoveFlagAtBothEnds) {
    struct Case {
        float fraction, sy, speed;
    } cases[] = {
        {1.0f, 1.0f, 0.0f},   {0.0f, -1.0f, 0.0f}, {0.5f, 1.0f, 1.5f},
        {0.5f, -1.0f, -1.5f}, {0.5f, 0.05f, 0.0f},
    };
    NyxLineProp* r = Line({V(0, 0, -40), V(0, 600, -40)}, kLineL, kOut);
    for (const Case& c : cases) {
        Start(V(0, 0, 0));
        hero.grab.grabInfo.prop = r;
        hero.grab.grabInfo.line = &r->set->lines[0];
        hero.grab.grabInfo.fraction = c.fraction;
        hero.SetState(kDorvinClimbing);
        hero.rootMotion = OrnVector4(0, 0, 0, 0);
        pad.stickY = c.sy;
        hero.ClimbingUpdate();
        EXPECT_EQ(hero.animScript.speed, c.speed) << c.fraction << " " << c.sy;
    }
}

// The ladder pull-up rises at 60 per second until the measured height is covered and ends
// only when the animation has ended too; with nothing found it rises 0.
TEST_F(GrabTest, ClimbingPullUpRate) {
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, 0);
    b.Floor(-100, -200, 100, -30, 30); // the top, 50 ahead of him, 30 above his feet
    World(b);
    NyxLineProp* r = Line({V(0, -100, -40), V(0, 30, -40)}, kLineL | kLineP, kOut);
    Start(V(0, 0, 0));
    hero.grab.grabInfo.prop = r;
    hero.grab.grabInfo.line = &r->set->lines[0];
    hero.grab.grabInfo.fraction = 1.0f;
    hero.SetState(kDorvinClimbingPullUp);
    EXPECT_NEAR(hero.grab.moveHeight, 30.0f, 0.01f);
    for (int i = 0; i < 30; i++)
        hero.ClimbingPullUpUpdate();
    EXPECT_NEAR(hero.GetPosition().y, 30.0f, 0.01f);
    EXPECT_NEAR(hero.grab.moveHeight, 0.0f, 1e-4f);
    EXPECT_EQ(hero.GetState(), kDorvinClimbingPullUp); // the animation has not ended
    hero.animScript.current.state |= kAnimStateEnded;
    hero.ClimbingPullUpUpdate();
    EXPECT_EQ(hero.GetState(), kDorvinIdle);
    EXPECT_NEAR(hero.GetPosition().y, 30.0f, 0.01f);
}

// Hanging: a stick inside the 0.3 dead zone does not move him; outside it he moves 75 per
// second; the drop puts him 50 out and falling at 100; the pull-up needs the stick centred
// once and room 50 ahead and 140 up; the next ledge is taken within 10 of his grip.
TEST_F(GrabTest, ShimmyMovesDropsAndPullsUp) {
    FlatWorld(-500);
    NyxLineProp* r = Line({V(-100, 60, -40), V(100, 60, -40)}, kLineS | kLineP, kOut);
    auto hang = [&](float fraction) {
        Start(V(0, 0, 0));
        hero.grab.grabInfo.prop = r;
        hero.grab.grabInfo.line = &r->set->lines[0];
        hero.grab.grabInfo.fraction = fraction;
        hero.SetState(kDorvinShimmy);
    };
    struct Case {
        float sx;
        float moved; // along the line (x)
    } moves[] = {{0.29f, 0.0f}, {-0.29f, 0.0f}, {0.3f, -75.0f / 60.0f}, {-1.0f, 75.0f / 60.0f}};
    for (const Case& c : moves) {
        hang(0.5f);
        const float x0 = hero.grab.grabInfo.GetPos().x;
        pad.stickX = c.sx;
        hero.ShimmyUpdate();
        // The camera looks along -z: its X axis (up x view) is -x, so a push right moves
        // him towards -x.
        EXPECT_NEAR(hero.grab.grabInfo.GetPos().x - x0, c.moved, 1e-3f) << c.sx;
        EXPECT_EQ(hero.grab.grabStickCentred, c.moved == 0.0f) << c.sx;
    }
    // The hang pose: 74 below the grip, 28 out from the face.
    hang(0.5f);
    hero.ShimmyUpdate();
    EXPECT_NEAR(hero.GetPosition().y, 60.0f - 74.0f, 0.01f);
    EXPECT_NEAR(hero.GetPosition().z, -40.0f + 28.0f, 0.01f);
    // Drop.
    pad.previous[kDorvinJumpButton] = 0;
    pad.current[kDorvinJumpButton] = 1;
    hero.ShimmyUpdate();
    EXPECT_EQ(hero.GetState(), kDorvinFalling);
    EXPECT_NEAR(hero.GetPosition().z, -40.0f + 28.0f + 50.0f, 0.01f);
    EXPECT_EQ(hero.movement.vel.y, -100.0f);
    EXPECT_EQ(hero.movement.vel.x, 0.0f);
    pad.current[kDorvinJumpButton] = 0;
    // Pull-up: not before the stick was centred once.
    hang(0.5f);
    pad.stickX = 0.5f;
    pad.stickY = 1.0f;
    hero.ShimmyUpdate();
    EXPECT_EQ(hero.GetState(), kDorvinShimmy);
    pad.stickX = 0.0f;
    hero.ShimmyUpdate();
    EXPECT_EQ(hero.GetState(), kDorvinShimmyPullUp);
}

TEST_F(GrabTest, ShimmyPullUpNeedsRoomAndNextLedge) {
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, -500);
    // A slab within 35 of the point 50 ahead and 140 up (y 140 - 14 + ... ): at y 140.
    b.Floor(-100, -120, 100, -20, 140);
    World(b);
    NyxLineProp* r = Line({V(-100, 60, -40), V(100, 60, -40)}, kLineS | kLineP, kOut);
    NyxLineProp* next = Line({V(105, 60, -40), V(300, 60, -40)}, kLineS, kOut);
    Start(V(0, 0, 0));
    hero.grab.grabInfo.prop = r;
    hero.grab.grabInfo.line = &r->set->lines[0];
    hero.grab.grabInfo.fraction = 0.5f;
    hero.grab.lastGrabbedLine = &r->set->lines[0];
    hero.SetState(kDorvinShimmy);
    hero.grab.grabStickCentred = 1;
    pad.stickY = 1.0f;
    hero.ShimmyUpdate();
    EXPECT_EQ(hero.GetState(), kDorvinShimmy); // no room
    // At the end of the line, pushing on: the next ledge starts 5 away.
    pad.stickY = 0.0f;
    hero.grab.grabInfo.fraction = 1.0f;
    pad.stickX = -1.0f; // towards +x (see above)
    hero.ShimmyUpdate();
    EXPECT_EQ(hero.GetState(), kDorvinShimmy);
    EXPECT_EQ(hero.grab.grabInfo.line, &next->set->lines[0]);
    EXPECT_EQ(hero.grab.lastGrabbedLine, &next->set->lines[0]);
    EXPECT_EQ(hero.grab.grabStickCentred, 0); // Init ran again
}

// The rope: the catch pushes with his velocity x 0.01, at most 2.0; he slides down at 100 per
// second and stops 20 or less above the end; the push grows with the segment position; a jump
// adds 280 upward; a line owner that is no rope counts as at rest.
TEST_F(GrabTest, RopeSwing) {
    FlatWorld(-1000);
    LineOwner* owner = nullptr;
    NyxLineProp* r = Line({V(0, 400, -40), V(0, -100, -40)}, kLineRope, kOut, true, &owner);
    Matrix m = Matrix::identity;
    struct Case {
        OrnVector3 vel;
        float force;
    } catches[] = {{V(100, 0, 0), 1.0f}, {V(0, -500, 0), 2.0f}};
    for (const Case& c : catches) {
        Start(V(0, 0, 0), kDorvinFalling);
        hero.matrix = &m;
        m = Matrix::identity;
        owner->forces.clear();
        hero.movement.vel = c.vel;
        hero.grab.grabInfo.prop = r;
        hero.grab.grabInfo.line = &r->set->lines[0];
        hero.grab.grabInfo.fraction = 0.5f;
        hero.SetState(kDorvinSwing);
        ASSERT_EQ(owner->forces.size(), 1u);
        EXPECT_NEAR(owner->forces[0].Magnitude(), c.force, 1e-4f);
    }
    // Sliding down: 100 per second while more than 20 remain below.
    owner->forces.clear();
    pad.stickY = 1.0f;
    for (int i = 0; i < 600; i++)
        hero.SwingUpdate();
    EXPECT_LE(hero.grab.grabInfo.GetLengthAfter(), 20.0f);
    EXPECT_GT(hero.grab.grabInfo.GetLengthAfter(), 20.0f - 100.0f / 60.0f - 1e-3f);
    // The push: steer x dt x (0.75 + 0.25 x fraction); the camera looks along -z.
    const OrnVector3 last = owner->forces.back();
    EXPECT_NEAR(last.Magnitude(), (1.0f / 60.0f) * (0.75f + 0.25f * hero.grab.grabInfo.fraction),
                1e-5f);
    EXPECT_EQ(hero.GetState(), kDorvinSwing);
    // A jump off: the hanging hero has no vertical speed of his own, so he leaves upward
    // (280, less one step of Jumping's drag and gravity).
    pad.previous[kDorvinJumpButton] = 0;
    pad.current[kDorvinJumpButton] = 1;
    hero.SwingUpdate();
    EXPECT_EQ(hero.GetState(), kDorvinJumping);
    EXPECT_GT(hero.movement.vel.y, 50.0f); // sliding alone moves him down at 100
    hero.matrix = nullptr;
}

// Push and pull: the block moves by 100 per second along the face normal; the animation's
// speed is |2 (grip moved . n) / (100 dt)|: 2 at full pace, 0 for a block that refuses; a
// dangerous block ends it; releasing the grab button ends it; a frame without time keeps the
// speed.
TEST_F(GrabTest, PushPullSpeedAndEnds) {
    FlatWorld();
    struct Case {
        const char* what;
        float share;
        bool dangerous;
        float dt;
        float speed;
        int after;
    } cases[] = {
        {"full pace", 1.0f, false, 1.0f / 60.0f, 2.0f, kDorvinPushPull},
        {"half pace", 0.5f, false, 1.0f / 60.0f, 1.0f, kDorvinPushPull},
        {"refuses", 0.0f, false, 1.0f / 60.0f, 0.0f, kDorvinPushPull},
        {"no frame time", 1.0f, false, 0.0f, 7.0f, kDorvinPushPull},
        {"dangerous", 1.0f, true, 1.0f / 60.0f, 7.0f, kDorvinIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.Deinit();
        lines.Init(nullptr, nullptr);
        owners.clear();
        LineOwner* block = nullptr;
        NyxLineProp* r = Line({V(-50, 60, -40), V(50, 60, -40)}, kLineF, kOut, true, &block);
        Start(V(0, 0, 0));
        hero.grab.grabInfo.prop = r;
        hero.grab.grabInfo.line = &r->set->lines[0];
        hero.grab.grabInfo.fraction = 0.5f;
        hero.grab.pushPullProp = block;
        hero.SetState(kDorvinPushPull);
        EXPECT_EQ(block->Count(kMsgAttached), 1);
        block->moveShare = c.share;
        block->dangerous = c.dangerous;
        hero.animScript.tween = 1.0f; // blended in
        hero.animScript.speed = 7.0f;
        pad.current[kDorvinGrabButton] = 1.0f;
        pad.stickY = -1.0f; // the camera looks along -z: pulling back, away from the face
        gUpdateTimeDelta = c.dt;
        hero.PushPullUpdate();
        gUpdateTimeDelta = 1.0f / 60.0f;
        EXPECT_EQ(hero.GetState(), c.after);
        if (c.after == kDorvinPushPull) {
            EXPECT_NEAR(hero.animScript.speed, c.speed, 1e-3f);
            if (c.dt > 0.0f) {
                ASSERT_EQ(block->moves.size(), 1u);
                EXPECT_NEAR(block->moves[0].z, 100.0f * c.dt, 1e-4f);
            }
            // Snapped 60.000004 below the grip and 40 out from the face.
            EXPECT_NEAR(hero.GetPosition().z, block->place.GetTranslation().z, 0.01f);
            pad.current[kDorvinGrabButton] = 0.0f;
            hero.PushPullUpdate();
            EXPECT_EQ(hero.GetState(), kDorvinIdle);
        }
        EXPECT_EQ(block->Count(kMsgAttached), 2); // attached, then let go
    }
}

// The throw spins 1.5 turns per second from 3/2 pi to 4 pi (0.8333 s), then falls and
// releases the fixed camera.
TEST_F(GrabTest, VenusThrowEndsInFalling) {
    FlatWorld(-5000);
    Start(V(0, 0, 0), kDorvinVenusTrapGrab);
    rec.ids.clear();
    hero.SetState(kDorvinVenusTrapThrow);
    int frames = 0;
    while (hero.GetState() == kDorvinVenusTrapThrow && frames < 200) {
        hero.VenusTrapThrowUpdate();
        frames++;
    }
    EXPECT_EQ(frames, 50); // 0.8333 s at 60 per second
    EXPECT_EQ(hero.GetState(), kDorvinFalling);
    EXPECT_EQ(hero.movement.rot.x, 0.0f);
    ASSERT_FALSE(rec.ids.empty());
    EXPECT_EQ(rec.ids.back(), kMsgCameraPopFixed);
}

// Driving copies the mount's whole matrix.
TEST_F(GrabTest, DrivingCopiesTheMount) {
    struct Ride : Mountable {
        Matrix m = Matrix::identity;
        const Matrix* GetMatrix() const override { return &m; }
    } ride{};
    ride.m.SetRotationYaw(1.0f);
    ride.m.SetTranslation(V(5, 6, 7));
    Matrix mine = Matrix::identity;
    Start(V(0, 0, 0));
    hero.matrix = &mine;
    hero.ride.mount = &ride;
    hero.SetState(kDorvinDriving);
    hero.DrivingUpdate();
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(mine.m[i][j], ride.m.m[i][j]);
    EXPECT_EQ(hero.movement.pos.z, 7.0f);
    hero.ride.mount = nullptr;
    hero.matrix = nullptr;
}

} // namespace
