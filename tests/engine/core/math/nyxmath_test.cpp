#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/math/nyxmath.h"

namespace {

void ExpectVec(const OrnVector3& v, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(NyxMath, YawAndPitch) {
    struct Case {
        OrnVector3 v;
        float yaw, pitch;
    } cases[] = {
        {{1, 0, 0}, ORN_HALF_PI, 0.0f},  {{0, 0, 1}, ORN_PI, 0.0f},
        {{0, 0, -3}, 0.0f, 0.0f},        {{0, 5, 0}, 0.0f, -ORN_HALF_PI}, // straight up
        {{0, 1, 0}, 0.0f, -ORN_HALF_PI}, {{0, -1, 0}, 0.0f, ORN_HALF_PI},
        {{0, 0, 0}, 0.0f, 0.0f},         {{0, -1, -1}, 0.0f, ORN_PI / 4},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(NyxMath_GetYaw(c.v), c.yaw, 1e-6f) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_NEAR(NyxMath_GetPitch(c.v), c.pitch, 1e-6f) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
    // A nearly vertical vector whose length rounds below |y| still gives a pitch.
    EXPECT_FALSE(std::isnan(NyxMath_GetPitch(OrnVector3(0, 1e-20f, 0))));
}

TEST(NyxMath, YawOfAYawMatrix) {
    // Float pi lies just above pi, so the top of the range is tested a little below it.
    const float angles[] = {-3.0f, -1.2f, 0.0f, 0.5f, 2.9f, 3.14159f};
    for (float a : angles) {
        Matrix m = Matrix::identity;
        m.SetRotationYaw(a);
        EXPECT_NEAR(NyxMath_GetYaw(&m), a, 1e-5f) << a;
        OrnVector3 d = NyxMath_GetDirection(&m);
        OrnVector3 e = NyxMath_GetDirection(a);
        ExpectVec(d, e.x, e.y, e.z);
    }
}

TEST(NyxMath, Directions) {
    ExpectVec(NyxMath_GetDirection(0.0f), 0, 0, -1);
    ExpectVec(NyxMath_GetDirection(ORN_HALF_PI, 0.0f), 1, 0, 0);
    ExpectVec(NyxMath_GetDirection(0.0f, ORN_HALF_PI), 0, -1, 0);
    // The two-angle form is the facing of Pitch(p) * Yaw(y).
    float p = 0.4f, y = -1.1f;
    Matrix pm = Matrix::identity, ym = Matrix::identity, m;
    pm.SetRotationPitch(p);
    ym.SetRotationYaw(y);
    m.Multiply(&pm, &ym);
    OrnVector3 d = NyxMath_GetDirection(&m);
    ExpectVec(NyxMath_GetDirection(y, p), d.x, d.y, d.z);
    // Rotating by yaw equals applying the yaw matrix.
    OrnVector3 r = NyxMath_RotateVectorByYaw(OrnVector3(1, 2, 3), y);
    Vector v{1, 2, 3, 0}, o;
    o.ApplyRotMatrix(&v, &ym);
    ExpectVec(r, o.x, o.y, o.z);
}

TEST(NyxMath, BuildFromFwd) {
    Matrix m = Matrix::identity;
    m.SetTranslation(OrnVector3(4, 5, 6));
    ASSERT_TRUE(NyxMath_BuildMatrixFromFwd(&m, OrnVector3(0, 0, 1), nullptr));
    ExpectVec(m.GetXAxis(), -1, 0, 0);
    ExpectVec(m.GetYAxis(), 0, 1, 0);
    ExpectVec(m.GetZAxis(), 0, 0, -1);
    ExpectVec(m.GetTranslation(), 4, 5, 6, 0);

    // Facing exactly along fwd, with up made perpendicular.
    OrnVector3 fwd(1, -2, 3);
    OrnVector3 up(0.2f, 1, 0);
    ASSERT_TRUE(NyxMath_BuildMatrixFromFwd(&m, fwd, &up));
    OrnVector3 f = NyxMath_GetDirection(&m);
    OrnVector3 n = Normalise(fwd);
    ExpectVec(f, n.x, n.y, n.z);
    EXPECT_NEAR(Dot(m.GetYAxis(), f), 0, 1e-6f);
    EXPECT_GT(Dot(m.GetYAxis(), up), 0);

    // Failures leave the matrix as it was.
    struct Bad {
        OrnVector3 fwd;
    } bad[] = {{{0, 5, 0}}, {{0, 0, 0}}, {{0, -1, 0}}, {{0.0005f, 0, 0}}};
    for (const Bad& b : bad) {
        Matrix before = m;
        EXPECT_FALSE(NyxMath_BuildMatrixFromFwd(&m, b.fwd, nullptr));
        EXPECT_EQ(memcmp(&before, &m, sizeof m), 0);
    }
}

TEST(NyxMath, BuildFromUp) {
    Matrix m = Matrix::identity;
    ASSERT_TRUE(NyxMath_BuildMatrixFromUp(&m, OrnVector3(0, 2, 0), OrnVector3(0, 0, -1)));
    ExpectVec(m.GetXAxis(), 1, 0, 0);
    ExpectVec(m.GetYAxis(), 0, 1, 0);
    ExpectVec(m.GetZAxis(), 0, 0, 1);

    // Y is exactly the given up; the facing is fwd projected across it.
    OrnVector3 up = Normalise(OrnVector3(0.3f, 1, 0));
    ASSERT_TRUE(NyxMath_BuildMatrixFromUp(&m, up, OrnVector3(1, 0, 0)));
    ExpectVec(m.GetYAxis(), up.x, up.y, up.z);
    OrnVector3 f = NyxMath_GetDirection(&m);
    OrnVector3 expect = Normalise(OrnVector3(1, 0, 0) - NProjection(OrnVector3(1, 0, 0), up));
    ExpectVec(f, expect.x, expect.y, expect.z, 1e-5f);

    Matrix before = m;
    EXPECT_FALSE(NyxMath_BuildMatrixFromUp(&m, OrnVector3(0, 0, 0), OrnVector3(0, 0, 1)));
    EXPECT_FALSE(NyxMath_BuildMatrixFromUp(&m, OrnVector3(0, 1, 0), OrnVector3(0, 3, 0)));
    EXPECT_FALSE(NyxMath_BuildMatrixFromUp(&m, OrnVector3(0, 1, 0), OrnVector3(0, 0, 0)));
    EXPECT_EQ(memcmp(&before, &m, sizeof m), 0);
}

TEST(NyxMath, LocaliseVector) {
    // Facing +X: world +X is local -Z, world +Z is local +X.
    OrnVector3 fwd(1, 0, 0);
    ExpectVec(NyxMath_LocaliseVector(fwd, nullptr, OrnVector3(1, 0, 0)), 0, 0, -1);
    ExpectVec(NyxMath_LocaliseVector(fwd, nullptr, OrnVector3(0, 0, 1)), 1, 0, 0);
    ExpectVec(NyxMath_LocaliseVector(fwd, nullptr, OrnVector3(0, 2, 0)), 0, 2, 0);
    // No frame can be built: v comes back as it is.
    ExpectVec(NyxMath_LocaliseVector(OrnVector3(0, 1, 0), nullptr, OrnVector3(1, 2, 3)), 1, 2, 3);
}

TEST(NyxMath, TurnToAngle) {
    struct Case {
        float current, target, rate, time, result;
    } cases[] = {
        {0.1f, 6.2f, 1.0f, 0.05f, 0.05f},
        {0.1f, 0.12f, 1.0f, 0.05f, 0.12f},
        {6.25f, 0.2f, 1.0f, 0.1f, 0.0668147f}, // turns forward across the wrap
        {0.1f, -0.2f, 0.05f, 1.0f, 0.05f},     // rate and time only matter as a product
        {1.0f, 7.0f + ORN_TWO_PI, 10.0f, 1.0f, 7.0f - ORN_TWO_PI},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NyxMath_TurnToAngle(c.current, c.target, c.rate, c.time), c.result, 2e-6f)
            << c.current << " -> " << c.target;
}

TEST(NyxMath, SmoothToAngleAndSmooth) {
    EXPECT_NEAR(NyxMath_SmoothToAngle(0, 1, 4, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(NyxMath_SmoothToAngle(0, 1, 0.5f, 1), 0.4375f, 1e-6f);
    EXPECT_NEAR(NyxMath_SmoothToAngle(0, 1, 1, 0.5f), 0.4375f, 1e-6f);
    // Eases the short way round and wraps.
    EXPECT_NEAR(NyxMath_SmoothToAngle(0.1f, 6.2f, 4, 1), 6.2f, 1e-5f);

    OrnVector3 v = NyxMath_Smooth(OrnVector3(0, 0, 0), OrnVector3(1, 2, -4), 0.5f, 1.0f);
    ExpectVec(v, 0.4375f, 0.875f, -1.75f);
    v = NyxMath_Smooth(OrnVector3(0, 0, 0), OrnVector3(1, 2, -4), 10.0f, 1.0f);
    ExpectVec(v, 1, 2, -4);
}

TEST(NyxMath, WrappingTwins) {
    const float angles[] = {7.0f, -0.5f, -13.0f, 6.2831855f, 0.0f, 3.0f};
    for (float a : angles) {
        EXPECT_EQ(NyxMath_NormaliseAngle(a), NormaliseAngle(a));
        EXPECT_EQ(NyxMath_GetSmallestAngle(a, 1.0f), GetAngleDifference(a, 1.0f));
    }
    OrnVector3 r(-0.5f, 7, 0);
    OrnVector3 w = NyxMath_NormaliseRotationVector(r);
    ExpectVec(w, 5.7831855f, 0.7168145f, 0, 2e-6f);
    ExpectVec(r, -0.5f, 7, 0, 0);
}

} // namespace
