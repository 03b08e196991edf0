/*
 * Pins down the numeric conventions of the vector, quaternion and angle helpers with small worked
 * cases. Very short vectors count as having no length, the cross product is the negative of the
 * textbook one, and a vector multiplies a matrix as a row from the left. Angles wrap to at least 0
 * and below two pi, while the difference of two angles is signed. A tolerance of 0 in ExpectVector
 * asks for exact equality, and w is checked separately where it matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

namespace {

void ExpectVector(const OrnVector3& v, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(MathVector, CopyCarriesTheFourthFloat) {
    OrnVector3 a(1, 2, 3);
    a.w = 7.5f;
    OrnVector3 b;
    b = a;
    EXPECT_EQ(b.w, 7.5f);
    OrnVector3 arr[2];
    EXPECT_EQ(reinterpret_cast<char*>(&arr[1]) - reinterpret_cast<char*>(&arr[0]), 16);
}

TEST(MathVector, Constants) {
    ExpectVector(OrnVector3::zero, 0, 0, 0, 0);
    ExpectVector(OrnVector3::one, 1, 1, 1, 0);
    ExpectVector(OrnVector3::up, 0, 1, 0, 0);
    EXPECT_EQ(OrnVector4::one.w, 1.0f);
    EXPECT_EQ(OrnVector4::zero.w, 0.0f);
}

TEST(MathVector, NormaliseInPlace) {
    // In place, a vector that is too short stays unchanged and the call returns 0. The free
    // function tested next returns a zero vector instead, so the two are not interchangeable for
    // tiny input.
    struct Case {
        OrnVector3 in;
        float length;
        OrnVector3 out;
    } cases[] = {
        {{0, 0, 0}, 0.0f, {0, 0, 0}},
        {{0.0005f, 0, 0}, 0.0f, {0.0005f, 0, 0}}, // squared length 2.5e-7: too short
        {{3, 0, 4}, 5.0f, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, 2.0f, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        OrnVector3 v = c.in;
        EXPECT_FLOAT_EQ(v.Normalise(), c.length);
        ExpectVector(v, c.out.x, c.out.y, c.out.z);
    }
}

TEST(MathVector, NormaliseFreeFunction) {
    ExpectVector(Normalise(OrnVector3(0.0005f, 0, 0)), 0, 0, 0, 0);
    ExpectVector(Normalise(OrnVector3(0, 0, 0)), 0, 0, 0, 0);
    ExpectVector(Normalise(OrnVector3(0, 0, -9)), 0, 0, -1);
    // Just above the threshold (length 0.0011) still normalises.
    ExpectVector(Normalise(OrnVector3(0.0011f, 0, 0)), 1, 0, 0);
}

TEST(MathVector, CrossIsTheNegatedTextbookProduct) {
    ExpectVector(Cross(OrnVector3(1, 0, 0), OrnVector3(0, 1, 0)), 0, 0, -1, 0);
    ExpectVector(Cross(OrnVector3(0, 1, 0), OrnVector3(0, 0, 1)), -1, 0, 0, 0);
    ExpectVector(Cross(OrnVector3(0, 0, 1), OrnVector3(1, 0, 0)), 0, -1, 0, 0);
    // The textbook product is (-3, 6, -3); swapping the arguments here would give it.
    ExpectVector(Cross(OrnVector3(1, 2, 3), OrnVector3(4, 5, 6)), 3, -6, 3, 0);
}

TEST(MathVector, ProjectionMinMax) {
    ExpectVector(NProjection(OrnVector3(2, 3, 4), OrnVector3(0, 1, 0)), 0, 3, 0, 0);
    ExpectVector(Min(OrnVector3(1, 5, -2), OrnVector3(3, 4, -1)), 1, 4, -2, 0);
    ExpectVector(Max(OrnVector3(1, 5, -2), OrnVector3(3, 4, -1)), 3, 5, -1, 0);
    // A comparison with a NaN keeps the first operand's component.
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Min(OrnVector3(1, 0, 0), OrnVector3(nan, 0, 0)).x, 1.0f);
    EXPECT_EQ(Max(OrnVector3(1, 0, 0), OrnVector3(nan, 0, 0)).x, 1.0f);
    EXPECT_TRUE(std::isnan(Min(OrnVector3(nan, 0, 0), OrnVector3(1, 0, 0)).x));
}

TEST(MathVector, VectorNormaliseLeavesWAndShortVectors) {
    Vector src{3, 0, 4, 9};
    Vector dst{7, 7, 7, 2};
    EXPECT_FLOAT_EQ(dst.Normalise(&src), 5.0f);
    EXPECT_FLOAT_EQ(dst.x, 0.6f);
    EXPECT_FLOAT_EQ(dst.z, 0.8f);
    EXPECT_EQ(dst.w, 2.0f);
    Vector tiny{0.0005f, 0, 0, 0};
    // The failed call writes nothing, so the destination still holds 0.6 from the first one.
    EXPECT_EQ(dst.Normalise(&tiny), 0.0f);
    EXPECT_FLOAT_EQ(dst.x, 0.6f);
}

TEST(MathVector, ApplyMatrix) {
    Matrix m;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m.m[r][c] = float(r * 4 + c + 1);
    Vector v{1, 2, 3, 100}; // w is ignored
    Vector out;
    // The input's w counts as 1, so the fourth row is added once: x = 1 + 10 + 27 + 13 = 51, where
    // the stored 100 would give 1338. Sixteen different entries also expose a swap of rows and
    // columns, which would give x = 1 + 4 + 9 + 4 = 18.
    out.ApplyMatrix(&v, &m);
    // (1, 2, 3, 1) times the rows 1..4, 5..8, 9..12, 13..16.
    EXPECT_FLOAT_EQ(out.x, 1 * 1 + 2 * 5 + 3 * 9 + 13);
    EXPECT_FLOAT_EQ(out.y, 1 * 2 + 2 * 6 + 3 * 10 + 14);
    EXPECT_FLOAT_EQ(out.z, 1 * 3 + 2 * 7 + 3 * 11 + 15);
    EXPECT_FLOAT_EQ(out.w, 1 * 4 + 2 * 8 + 3 * 12 + 16);

    Matrix t = Matrix::identity;
    t.SetTranslation(OrnVector3(5, 6, 7));
    Vector p{1, 1, 1, -3};
    p.ApplyMatrix(&p, &t); // in place
    EXPECT_FLOAT_EQ(p.x, 6);
    EXPECT_FLOAT_EQ(p.z, 8);
    EXPECT_EQ(p.w, 1.0f);

    Vector d{1, 2, 3, 42};
    d.ApplyRotMatrix(&d, &t);
    EXPECT_FLOAT_EQ(d.x, 1);
    EXPECT_FLOAT_EQ(d.z, 3);
    EXPECT_EQ(d.w, 42.0f);
}

TEST(MathVector, QuaternionFromRotationVector) {
    QuatRotation q;
    q.ConvertVector(OrnVector3(0, 0, 0));
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    q.ConvertVector(OrnVector3(0, 5e-7f, 0)); // length below 1e-6: identity
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    // The vector's direction is the axis and its length the angle, so pi about y gives y = sin(pi
    // / 2) = 1 and w = cos(pi / 2) = 0.
    q.ConvertVector(OrnVector3(0, ORN_PI, 0));
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.y, 1, 1e-6f);
    EXPECT_NEAR(q.w, 0, 1e-6f);
}

TEST(MathVector, NormaliseAngle) {
    struct Case {
        float in, out;
    } cases[] = {
        {7.0f, 0.7168145f},   {-0.5f, 5.7831855f}, {-6.2831855f, 0.0f}, {6.2831855f, 0.0f},
        {-13.0f, 5.8495565f}, {0.0f, 0.0f},        {3.0f, 3.0f},        {20.0f, 1.1504431f},
    };
    for (const Case& c : cases) {
        float r = NormaliseAngle(c.in);
        EXPECT_NEAR(r, c.out, 2e-6f) << c.in;
        EXPECT_GE(r, 0.0f) << c.in;
        EXPECT_LT(r, ORN_TWO_PI) << c.in;
    }
    // Near multiples of two pi the turn count rounds one off; the result must still stay in
    // range (these came out a few units in the last place outside it).
    const float nearTurns[] = {-6.28318501f, -25.1327419f, -100.53096f, 188.49556f,
                               219.911484f,  1030.44238f,  923.628235f};
    for (float a : nearTurns) {
        float r = NormaliseAngle(a);
        EXPECT_GE(r, 0.0f) << a;
        EXPECT_LT(r, ORN_TWO_PI) << a;
        float d = std::fabs(GetAngleDifference(a, r)); // still the same direction
        EXPECT_LT(d, 1e-4f) << a;
    }
    // Far outside an int's range the wrap must not overflow.
    float big = NormaliseAngle(1e30f);
    // 1e30 is about 1.6e29 turns, and converting a float that large to int is undefined in C++.
    // Only an infinite result is ruled out, because neighbouring floats of this size lie far more
    // than a turn apart and leave no direction to compare.
    EXPECT_FALSE(std::isinf(big));
}

TEST(MathVector, AngleDifference) {
    // The result is b - a taken the short way round: 6.2 - 0.1 = 6.1, less 6.2831853, is
    // -0.1831853. Half a turn from 0 to pi comes out positive, and inputs need not be wrapped
    // first, as -0.5 shows.
    struct Case {
        float a, b, d;
    } cases[] = {
        {0.1f, 6.2f, -0.1831855f}, {6.2f, 0.1f, 0.1831855f}, {0.0f, ORN_PI, ORN_PI},
        {-0.5f, 0.5f, 1.0f},       {1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetAngleDifference(c.a, c.b), c.d, 2e-6f);
}

TEST(MathVector, ByteReverse) {
    OrnVector4 v(1.0f, -2.0f, 0.5f, 3.0f);
    OrnVector4 orig = v;
    ByteReverseVector(v);
    u32 bits;
    // The reversed pattern is a denormal float, so its bits are copied out and compared as an
    // integer.
    memcpy(&bits, &v.x, 4);
    EXPECT_EQ(bits, 0x0000803Fu); // 1.0f is 0x3F800000
    ByteReverseVector(v);
    EXPECT_EQ(memcmp(&v, &orig, sizeof v), 0);

    OrnVector3 v3(1.0f, 1.0f, 1.0f);
    v3.w = 1.0f;
    ByteReverseVector(v3);
    memcpy(&bits, &v3.z, 4);
    EXPECT_EQ(bits, 0x0000803Fu);
    EXPECT_EQ(v3.w, 1.0f); // the fourth float is not a component
}

} // namespace
