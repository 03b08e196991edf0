// The movement object's lifecycle, small queries and rolling motion.
#include <cfloat>
#include <string>

#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/render/model.h"
#include "movefixture.h"

using namespace movetest;

namespace {

struct MoveObject : MoveTest {
    Recorder prop;
};

// Writes the cross product out by components, so an expected value does not lean on the engine's
// own routine. (1, 0, 0) with (0, 1, 0) gives (0, 0, 1).
OrnVector3 TextbookCross(const OrnVector3& a, const OrnVector3& b) {
    return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The tolerance holds for each component, not for the distance between the points. With eps 0 the
// comparison is exact.
void ExpectNear(const OrnVector3& got, const OrnVector3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

} // namespace

// A rot line needs three numbers, though just the second is taken, as the yaw. A line with too few
// numbers or another keyword is refused and leaves both start fields as they were, here 0.4 and
// (7, 8, 9).
TEST_F(MoveObject, LoadLineTakesTheYawOfRotAndThePosition) {
    struct Case {
        const char* text;
        bool taken;
        float yaw;
        OrnVector3 pos;
    } cases[] = {
        {"rot 0.3 1.2 0.5", true, 1.2f, V(7, 8, 9)}, {"rot 0.3 1.2", false, 0.4f, V(7, 8, 9)},
        {"pos 1 2 3", true, 0.4f, V(1, 2, 3)},       {"pos 1 2", false, 0.4f, V(7, 8, 9)},
        {"speed 1 2 3", false, 0.4f, V(7, 8, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OrnIni ini{};
        ini.ParseData(c.text, int(strlen(c.text)), 0);
        OrnIniLine* line = ini.GetFirstLine();
        ASSERT_NE(line, nullptr);
        mo = MovementObject();
        mo.startYaw = 0.4f;
        mo.startPos = V(7, 8, 9);
        EXPECT_EQ(mo.LoadLine(line), c.taken);
        EXPECT_EQ(mo.startYaw, c.yaw);
        ExpectNear(mo.startPos, c.pos, 0);
        // Reset carries the start yaw into the rotation, with the other two angles at zero, and
        // into the target yaw.
        mo.Reset();
        ExpectNear(mo.rot, V(0, c.yaw, 0), 0);
        EXPECT_EQ(mo.targetYaw, c.yaw);
        ini.Deinit();
    }
}

TEST_F(MoveObject, ResetUndoesChangedCopiesButKeepsBounceAndBlockedFrames) {
    FlatWorld(0);
    Matrix m = Matrix::identity;
    Start(V(1, 2, 3), nullptr, &m);
    // The second argument chooses between clearing and setting the given bits: 0x13 without 0x1 is
    // 0x12, and with 0x800 it becomes 0x812.
    mo.SetCollisionFlags(0x1, false);
    mo.SetCollisionFlags(0x800, true);
    EXPECT_EQ(mo.collisionFlags, 0x812u);
    mo.radius = 5;
    mo.bounce = 0.5f;
    mo.blockedFrames = 2;
    mo.surfaceFlags = 7;
    mo.contactFlags = 0xFF;
    mo.vel = V(1, 1, 1);
    mo.wallProp = &prop;
    // ground points into the object itself, so Reset has to clear the pointer as well as the
    // stored result behind it.
    mo.ground = &mo.groundResult;
    mo.groundResult.t = 0.5f;
    mo.startYaw = 1.0f;
    mo.Reset();
    EXPECT_EQ(mo.collisionFlags, 0x13u);
    EXPECT_EQ(mo.radius, 45.0f);
    EXPECT_EQ(mo.bounce, 0.5f);
    EXPECT_EQ(mo.blockedFrames, 2);
    EXPECT_EQ(mo.surfaceFlags, 0u);
    EXPECT_EQ(mo.contactFlags, 0u);
    EXPECT_EQ(mo.vel.MagnitudeSquared(), 0.0f);
    EXPECT_EQ(mo.wallProp, nullptr);
    EXPECT_EQ(mo.ground, nullptr);
    EXPECT_EQ(mo.groundResult.t, FLT_MAX);
    ExpectNear(mo.upVector, V(0, 1, 0), 0);
    // The bare matrix is the yaw alone at the start position.
    Matrix want = Matrix::identity;
    want.SetRotationYaw(1.0f);
    want.SetTranslation(V(1, 2, 3));
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(m.m[r][c], want.m[r][c], 1e-6f);

    // Without a descriptor the changed copies stay.
    mo.SetParameters(nullptr, nullptr, nullptr);
    mo.radius = 5;
    mo.Reset();
    EXPECT_EQ(mo.radius, 5.0f);
}

// The velocity is the offset from the current position over the frame time: (15 - 10) / 0.02 =
// 250. A zero or negative frame time leaves the old -3, and the position itself is not moved.
TEST_F(MoveObject, SetVelFromNewPosNeedsAPositiveFrameTime) {
    Start(V(10, 0, 0));
    struct Case {
        float dt;
        float vx;
    } cases[] = {{0.02f, 250}, {0, -3}, {-0.02f, -3}};
    for (const Case& c : cases) {
        gUpdateTimeDelta = c.dt;
        mo.vel = V(-3, 0, 0);
        mo.SetVelFromNewPos(V(15, 0, 0));
        EXPECT_NEAR(mo.vel.x, c.vx, 1e-3f) << c.dt;
        EXPECT_EQ(mo.pos.x, 10.0f);
    }
}

// An object below the ground finds none: at y = -20 the call returns false and leaves h at the -1
// it was given.
TEST_F(MoveObject, HeightAboveGround) {
    FlatWorld(0);
    struct Case {
        float y;
        bool found;
        float height;
    } cases[] = {{0, true, 0}, {30, true, 30}, {-20, false, -1}};
    for (const Case& c : cases) {
        Start(V(0, c.y, 0));
        float h = -1;
        EXPECT_EQ(mo.GetHeightAboveGround(&h), c.found) << c.y;
        EXPECT_NEAR(h, c.height, 1e-3f) << c.y;
    }
}

TEST_F(MoveObject, IsInCollisionReportsTheOwnerWhenAsked) {
    FlatWorld(-500);
    // From x = 0 the sphere's centre is 60 away horizontally, less than the two radii together, 45
    // + 20 = 65. From x = -200 it is 260 away.
    Sphere(V(60, 55, 0), 20, &prop);
    struct Case {
        float x;
        bool touching;
        OrnProp* owner;
    } cases[] = {{0, true, &prop}, {-200, false, nullptr}};
    for (const Case& c : cases) {
        Start(V(c.x, 0, 0));
        EXPECT_EQ(mo.IsInCollision(nullptr), c.touching);
        OrnProp* owner = reinterpret_cast<OrnProp*>(&mo); // not written without a contact
        EXPECT_EQ(mo.IsInCollision(&owner), c.touching);
        EXPECT_EQ(owner, c.touching ? c.owner : reinterpret_cast<OrnProp*>(&mo));
    }
    // A zone contact has no owner.
    FlatWorld(0);
    Start(V(0, -20, 0));
    // Starts as a non-null pointer, so the null below proves that the call wrote it.
    OrnProp* owner = &prop;
    EXPECT_TRUE(mo.IsInCollision(&owner));
    EXPECT_EQ(owner, nullptr);
}

// ---- rolling ----

struct Rolling : MoveObject {
    // The object writes through a pointer to this matrix, so it has to stay valid after Ball
    // returns.
    Matrix m = Matrix::identity;
    // Sets up rolling by hand, contact flag 0x1 and ground normal included, so UpdateRolling can
    // be called without a collision step before it. Gravity is zero here; a test that wants it
    // sets mo.gravity afterwards.
    void Ball(OrnVector3 vel, OrnVector3 normal, float radius = 25) {
        desc.radius = radius;
        desc.gravity = 0;
        Start(V(0, 0, 0), nullptr, &m);
        mo.SetRolling(V(0, 0, 0), V(0, -25, 0));
        mo.vel = vel;
        mo.contactFlags = 0x1;
        mo.groundResult.normal = normal;
    }
};

TEST_F(Rolling, AngleGrowsWithSpeedOnTheGround) {
    // The axis is the ground normal crossed with the direction of motion: up with +X gives -Z, up
    // with +Z gives +X. A speed of 0.005 is too slow to choose an axis and leaves (0, 0, 1), the
    // one a new record starts with. A zero radius still gets an axis, but an angle of 0 in place
    // of a division by zero.
    struct Case {
        OrnVector3 vel;
        float radius;
        OrnVector3 axis;
        float angle;
    } cases[] = {
        {V(100, 0, 0), 25, V(0, 0, -1), 0.02f * 100 / (ORN_HALF_PI * 25)},
        {V(0, 0, 100), 25, V(1, 0, 0), 0.02f * 100 / (ORN_HALF_PI * 25)},
        {V(0.005f, 0, 0), 25, V(0, 0, 1), 0},
        {V(100, 0, 0), 0, V(0, 0, -1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vel.x << " " << c.vel.z << " r " << c.radius);
        Ball(c.vel, V(0, 1, 0), c.radius);
        // A non-zero start shows that the cases expecting 0 have it written by UpdateRolling.
        mo.rolling->angle = 0.3f;
        mo.UpdateRolling();
        ExpectNear(mo.rolling->axis, c.axis);
        EXPECT_NEAR(mo.rolling->angle, c.angle, 1e-5f);
        EXPECT_TRUE(std::isfinite(mo.rolling->angle));
    }
    // Pins the formula to a number: 2 units travelled over 39.27 is about 0.051 radians.
    EXPECT_NEAR(0.02f * 100 / (ORN_HALF_PI * 25), 0.051f, 1e-3f);
}

TEST_F(Rolling, ABallRestingOnASlopeStartsToRollDownhill) {
    // The ground rises along +x at 30 degrees.
    const float s = 0.5f, c = std::sqrt(3.0f) / 2;
    // (-s, c, 0) is the unit normal. The part of gravity along this slope points the way of (-424,
    // -245, 0), so the resting ball gains speed towards -X and down, and normal cross velocity
    // gives +Z as the axis.
    Ball(V(0, 0, 0), V(-s, c, 0));
    mo.gravity = -980;
    mo.UpdateRolling();
    EXPECT_LT(mo.vel.x, 0.0f);
    EXPECT_LT(mo.vel.y, 0.0f);
    EXPECT_NEAR(Dot(mo.vel, V(-s, c, 0)), 0.0f, 1e-3f) << "along the ground";
    EXPECT_GT(mo.rolling->angle, 0.0f);
    ExpectNear(mo.rolling->axis, V(0, 0, 1));
}

TEST_F(Rolling, AnAirborneBallKeepsItsLastSpin) {
    Ball(V(100, 0, 0), V(0, 1, 0));
    mo.UpdateRolling();
    const OrnVector3 axis = mo.rolling->axis;
    const float angle = mo.rolling->angle;
    Matrix before = m;
    mo.contactFlags = 0;
    // On the ground this direction would give another axis, so an unchanged one shows that the
    // velocity is not used in the air.
    mo.vel = V(0, 0, -300);
    mo.UpdateRolling();
    ExpectNear(mo.rolling->axis, axis, 0);
    EXPECT_EQ(mo.rolling->angle, angle);
    // Still turning: the X row has turned by the angle about -Z once more.
    float turned = std::acos(Dot(before.GetXAxis(), m.GetXAxis()));
    // The X row is perpendicular to the Z axis it turns about, so the angle between its old and
    // new direction is the whole turn.
    EXPECT_NEAR(turned, angle, 1e-4f);
}

// The model's rotation is turned about the axis and renormalised; the model-space pivot stays
// at pos + pivot - offset.
TEST_F(Rolling, PlacementKeepsThePivotAndRenormalisesTheRows) {
    for (bool withModel : {true, false}) {
        SCOPED_TRACE(withModel);
        Model model{};
        Matrix bare = Matrix::identity;
        desc.radius = 25;
        Start(V(10, 20, 30), withModel ? &model : nullptr, withModel ? nullptr : &bare);
        Matrix& placed = withModel ? model.placement : bare;
        placed.SetRotationPYR(V(0.2f, 0.7f, -0.4f));
        Matrix start = placed;
        const OrnVector3 pivot = V(1, 2, 3), offset = V(0, -25, 4);
        mo.SetRolling(pivot, offset);
        mo.vel = V(60, 0, 80);
        mo.contactFlags = 0x1;
        mo.groundResult.normal = V(0, 1, 0);
        mo.UpdateRolling();

        Matrix turn = Matrix::identity;
        // Built from the axis and angle the step stored, so this checks how they are applied, not
        // their values. The old rotation is the left factor: the turn acts after it, about a world
        // axis.
        turn.SetRotateAroundAxis(mo.rolling->axis, mo.rolling->angle);
        Matrix want = Matrix::identity;
        want.Multiply3x3(&start, &turn);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(placed.m[r][c], want.m[r][c], 1e-5f) << r << " " << c;
        // The model-space pivot lands at pos + pivot - offset.
        OrnVector3 p = placed.GetXAxis() * pivot.x + placed.GetYAxis() * pivot.y +
                       placed.GetZAxis() * pivot.z + placed.GetTranslation();
        // With these numbers: (10 + 1 - 0, 20 + 2 + 25, 30 + 3 - 4) = (11, 47, 29).
        ExpectNear(p, V(10, 20, 30) + pivot - offset);
    }

    // Rows that drifted from unit length are made unit; Z is rebuilt as X x Y.
    Start(V(0, 0, 0), nullptr, &m);
    m.SetXAxis(V(2, 0, 0));
    // Y is not square to X and stays that way: it is scaled to about (0.351, 0.936, 0). The
    // rebuilt Z is then (0, 0, 0.936), shorter than unit length, as it is not normalised after the
    // cross product.
    m.SetYAxis(V(0.6f, 1.6f, 0));
    mo.SetRolling(V(0, 0, 0), V(0, 0, 0));
    mo.contactFlags = 0;
    // A zero angle without ground contact turns nothing, which leaves the normalisation as the one
    // change to the rows.
    mo.rolling->angle = 0;
    mo.UpdateRolling();
    ExpectNear(m.GetXAxis(), V(1, 0, 0));
    OrnVector3 y = Normalise(V(0.6f, 1.6f, 0));
    ExpectNear(m.GetYAxis(), y);
    ExpectNear(m.GetZAxis(), TextbookCross(V(1, 0, 0), y));
}

TEST_F(Rolling, WithoutAModelOrAMatrixOnlyTheAxisAndAngleChange) {
    desc.radius = 25;
    Start(V(0, 0, 0));
    mo.SetRolling(V(0, 0, 0), V(0, -25, 0));
    mo.vel = V(100, 0, 0);
    mo.contactFlags = 0x1;
    mo.groundResult.normal = V(0, 1, 0);
    mo.UpdateRolling();
    ExpectNear(mo.rolling->axis, V(0, 0, -1));
    EXPECT_GT(mo.rolling->angle, 0.05f);
    FlatWorld(-5000);
    mo.Update(); // the whole step without anything to place
    EXPECT_TRUE(Finite(mo.pos));
}

TEST_F(Rolling, RecordLifecycle) {
    Start(V(0, 0, 0), nullptr, &m);
    mo.SetRolling(V(1, 2, 3), V(4, 5, 6));
    ASSERT_NE(mo.rolling, nullptr);
    // Kept to compare addresses; it dangles once Deinit has released the record.
    MovementRolling* first = mo.rolling;
    EXPECT_TRUE(first->enabled);
    ExpectNear(first->axis, V(0, 0, 1), 0);
    EXPECT_EQ(first->angle, 0.0f);
    mo.EnableRolling(false);
    mo.SetRolling(V(7, 8, 9), V(0, 0, 0));
    EXPECT_EQ(mo.rolling, first) << "one record";
    EXPECT_FALSE(first->enabled) << "a later SetRolling leaves the switch alone";
    ExpectNear(first->pivot, V(7, 8, 9), 0);

    // Disabled, the step places the matrix by the angles again.
    FlatWorld(-5000);
    mo.rot = V(0, 0.5f, 0);
    desc.gravity = 0;
    mo.gravity = 0;
    mo.Update();
    Matrix want = Matrix::identity;
    want.SetRotationYaw(0.5f);
    EXPECT_NEAR(m.m[0][0], want.m[0][0], 1e-5f);
    EXPECT_NEAR(m.m[0][2], want.m[0][2], 1e-5f);

    mo.Deinit();
    EXPECT_EQ(mo.rolling, nullptr);
    mo.Deinit(); // a second release does nothing
}

// The record is released to the heap that holds it, not to whichever heap is current then.
TEST_F(Rolling, ReleasedToTheHeapThatHoldsItWhateverHeapIsCurrent) {
    std::vector<u8> memory(1 << 20);
    OrnHeap other;
    other.Init(int(memory.size()) - 64, 4, "Other", memory.data());
    Start(V(0, 0, 0), nullptr, &m);
    mo.SetRolling(V(0, 0, 0), V(0, 0, 0));
    ASSERT_TRUE(heap.ExistsInHeap(mo.rolling));
    other.Push();
    int bump = 0, temp = 0, freeBytes = 0;
    // Taken before and after Deinit while the other heap is current: a release sent to that heap
    // would change the figures.
    other.GetMemoryStatistics(&bump, &temp, &freeBytes);
    mo.Deinit();
    int bump2 = 0, temp2 = 0, free2 = 0;
    other.GetMemoryStatistics(&bump2, &temp2, &free2);
    // Popped before DeInit, so the current heap is not one that has been shut down.
    OrnHeap::Pop();
    other.DeInit();
    EXPECT_EQ(mo.rolling, nullptr);
    EXPECT_EQ(bump2, bump);
    EXPECT_EQ(free2, freeBytes);
}
