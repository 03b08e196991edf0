/*
 * Checks Matrix operations against rows worked out by hand and against equivalent products. Points
 * are row vectors: rows 0 to 2 hold the axes, row 3 holds the translation, and the left operand of
 * a product acts first. Targets often start from Filled, whose distinct entries reveal what an
 * operation leaves alone. Many operations also run with the destination as one of their sources
 * and must give the same result as with a separate one. The angle tests pin down the signs and the
 * order of pitch, yaw and roll that the other rotation functions are compared with.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/matrix.h"

namespace {

// A tolerance of 0 demands exact values, used where entries are merely copied or kept.
void ExpectRow(const Matrix& m, int r, float x, float y, float z, float w, float tol = 1e-6f) {
    EXPECT_NEAR(m.m[r][0], x, tol) << "row " << r;
    EXPECT_NEAR(m.m[r][1], y, tol) << "row " << r;
    EXPECT_NEAR(m.m[r][2], z, tol) << "row " << r;
    EXPECT_NEAR(m.m[r][3], w, tol) << "row " << r;
}

// The default is looser than in ExpectRow because the compared matrices usually come from chains
// of rounded products.
void ExpectNear(const Matrix& a, const Matrix& b, float tol = 1e-5f) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << r << "," << c;
}

// A matrix with every entry distinct, to see which entries an operation touches.
Matrix Filled(float base) {
    // Entry [r][c] is base + 4r + c, so Filled(100) has 112 to 115 in row 3, the numbers the tests
    // expect when that row is untouched.
    Matrix m;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m.m[r][c] = base + float(r * 4 + c);
    return m;
}

OrnVector3 Apply(const Matrix& m, const OrnVector3& p) {
    // w is 1 so that the translation in row 3 takes part.
    Vector v{p.x, p.y, p.z, 1};
    Vector o;
    // ApplyMatrix takes a non-const pointer, hence the cast.
    o.ApplyMatrix(&v, const_cast<Matrix*>(&m));
    return o.ToVector3();
}

// The setters overwrite rows 0 to 2 completely, clearing their column 3, and leave the translation
// row as it was. Yaw by a quarter turn sends the X axis to +Z and the Z axis to -X.
TEST(MathMatrix, ElementaryRotationsKeepRow3) {
    Matrix m = Filled(100);
    m.SetRotationYaw(ORN_HALF_PI);
    ExpectRow(m, 0, 0, 0, 1, 0);
    ExpectRow(m, 1, 0, 1, 0, 0);
    ExpectRow(m, 2, -1, 0, 0, 0);
    ExpectRow(m, 3, 112, 113, 114, 115, 0);
    // Facing (the negated Z row) is (1, 0, 0).
    EXPECT_NEAR(-m.m[2][0], 1, 1e-6f);

    m.SetRotationPitch(0.3f);
    ExpectRow(m, 1, 0, std::cos(0.3f), -std::sin(0.3f), 0);
    EXPECT_LT(-m.m[2][1], 0.0f); // positive pitch faces downward
    m.SetRotationRoll(0.3f);
    ExpectRow(m, 0, std::cos(0.3f), -std::sin(0.3f), 0, 0);
    ExpectRow(m, 3, 112, 113, 114, 115, 0);
}

// SetXAxis also clears the row's last entry and SetTranslation sets its own to 1, so after both
// calls those entries no longer hold Filled's values.
TEST(MathMatrix, AxesAndCopies) {
    Matrix m = Filled(0);
    m.SetXAxis(OrnVector3(1, 2, 3));
    m.SetTranslation(OrnVector3(4, 5, 6));
    ExpectRow(m, 0, 1, 2, 3, 0, 0);
    ExpectRow(m, 3, 4, 5, 6, 1, 0);
    Matrix a = Filled(50);
    a.CopyRotation(&m);
    ExpectRow(a, 0, 1, 2, 3, 0, 0);
    // Row 3 is still that of Filled(50): CopyRotation doesn't touch it, and CopyTranslation below
    // replaces it.
    ExpectRow(a, 3, 62, 63, 64, 65, 0);
    a.CopyTranslation(&m);
    ExpectRow(a, 3, 4, 5, 6, 1, 0);
    a.SetRotationToNone();
    ExpectRow(a, 1, 0, 1, 0, 0, 0);
    ExpectRow(a, 3, 4, 5, 6, 1, 0);
}

TEST(MathMatrix, PitchYawRollRoundTrip) {
    // The angles stay inside plus or minus half pi, where they come back unchanged; beyond it the
    // same rotation may be reported with other angles. Near the limit the cosine is small (about
    // 0.07 at 1.5), which magnifies rounding, so the tolerance is wider than elsewhere.
    const float angles[] = {-1.4f, -0.7f, 0.0f, 0.25f, 1.2f, 1.5f};
    for (float p : angles)
        for (float y : angles)
            for (float r : angles) {
                Matrix m = Matrix::identity;
                m.SetRotationPYR(OrnVector3(p, y, r));
                OrnVector3 back = m.GetRotationPYR();
                EXPECT_NEAR(back.x, p, 2e-4f) << p << " " << y << " " << r;
                EXPECT_NEAR(back.y, y, 2e-4f) << p << " " << y << " " << r;
                EXPECT_NEAR(back.z, r, 2e-4f) << p << " " << y << " " << r;
            }
}

// Rows multiply from the left, so pitch * yaw * roll turns by pitch first. RotatePYR must equal
// multiplying the source by that whole rotation on the right.
TEST(MathMatrix, PYRIsPitchThenYawThenRoll) {
    OrnVector3 r(0.4f, -0.9f, 0.2f);
    Matrix pyr = Matrix::identity;
    pyr.SetRotationPYR(r);
    Matrix p = Matrix::identity, y = Matrix::identity, ro = Matrix::identity;
    p.SetRotationPitch(r.x);
    y.SetRotationYaw(r.y);
    ro.SetRotationRoll(r.z);
    Matrix expect;
    expect.Multiply4x4(&p, &y);
    expect.Multiply4x4(&expect, &ro);
    ExpectNear(pyr, expect);

    Matrix rotated = Filled(1);
    // Kept because the next call overwrites its own source.
    Matrix base = rotated;
    rotated.RotatePYR(&rotated, r);
    Matrix full = Matrix::identity;
    full.SetRotationPYR(r);
    Matrix want;
    want.Multiply4x4(&base, &full);
    // The entries reach 16 here, so rounding errors are larger than with pure rotations.
    ExpectNear(rotated, want, 1e-4f);
}

TEST(MathMatrix, RollBeyondHalfPiIsFoldedIntoYawAndPitch) {
    Matrix m = Matrix::identity;
    m.SetRotationRoll(2.5f);
    OrnVector3 pyr = m.GetRotationPYR();
    // A roll of 2.5 is reported as 2.5 - pi = -0.6415927, with pitch and yaw both turned by pi to
    // make up for it.
    EXPECT_NEAR(pyr.z, -0.6415927f, 1e-5f);
    // Pi and -pi are the same angle and rounding may pick either sign, so only the size is
    // compared.
    EXPECT_NEAR(std::fabs(pyr.y), ORN_PI, 1e-5f);
    EXPECT_NEAR(std::fabs(pyr.x), ORN_PI, 1e-5f);
    // The reported angles describe the same rotation.
    Matrix back = Matrix::identity;
    back.SetRotationPYR(pyr);
    ExpectNear(back, m);
}

// Both forms turn about Y by 0.8, and yaw matrices of either sign show the direction of each. Only
// the 3x3 part is compared, as the forms differ in column 3: the quaternion form clears it, the
// axis form keeps it.
TEST(MathMatrix, QuaternionAndAxisRotations) {
    QuatRotation q;
    q.ConvertVector(OrnVector3(0, 0.8f, 0));
    Matrix fromQ = Filled(10);
    fromQ.SetRotationQ(&q);
    Matrix axis = Filled(10);
    axis.SetRotateAroundAxis(OrnVector3(0, 1, 0), 0.8f);
    // The axis form turns the opposite way to the quaternion built from the same vector.
    Matrix yawNeg = Filled(10), yawPos = Filled(10);
    yawNeg.SetRotationYaw(-0.8f);
    yawPos.SetRotationYaw(0.8f);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            EXPECT_NEAR(axis.m[r][c], yawNeg.m[r][c], 1e-6f);
            EXPECT_NEAR(fromQ.m[r][c], yawPos.m[r][c], 1e-6f);
        }
    // The axis rotation writes only the nine values; column 3 and row 3 stay.
    EXPECT_EQ(axis.m[0][3], 13.0f);
    ExpectRow(axis, 3, 22, 23, 24, 25, 0);
    ExpectRow(fromQ, 3, 22, 23, 24, 25, 0);
    EXPECT_EQ(fromQ.m[0][3], 0.0f);
}

TEST(MathMatrix, ScaleRotation) {
    Matrix m = Filled(0);
    m.SetRotationToScaleXYZ(OrnVector3(2, 3, 4));
    ExpectRow(m, 0, 2, 0, 0, 0, 0);
    ExpectRow(m, 2, 0, 0, 4, 0, 0);
    ExpectRow(m, 3, 12, 13, 14, 15, 0);
    m.SetRotationToScale(5);
    // The uniform scale replaces the earlier one rather than multiplying it: row 1 holds 5, not
    // 15.
    ExpectRow(m, 1, 0, 5, 0, 0, 0);
}

// Row 2 is the unit direction to the target, row 0 is world Y crossed with it, and row 1 completes
// the frame. Straight up has no such cross product, so rows 0 and 1 are zero; a target that is too
// close zeroes row 2 as well. The position is written in every case, so a caller gets a matrix
// without usable axes rather than an error.
TEST(MathMatrix, LookAt) {
    struct Case {
        OrnVector3 pos, target;
        OrnVector3 x, y, z;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1, 2, 3}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},       // no direction
        {{0, 0, 0}, {0, 10, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}},      // straight up
        {{0, 0, 0}, {0, 0, 0.0005f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, // too short
        {{0, 0, 0}, {3, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Matrix m = Filled(7);
        m.SetLookAt(c.pos, c.target);
        ExpectRow(m, 0, c.x.x, c.x.y, c.x.z, 0);
        ExpectRow(m, 1, c.y.x, c.y.y, c.y.z, 0);
        ExpectRow(m, 2, c.z.x, c.z.y, c.z.z, 0);
        ExpectRow(m, 3, c.pos.x, c.pos.y, c.pos.z, 1, 0);
    }
}

TEST(MathMatrix, Transposes) {
    Matrix src = Filled(0);
    Matrix t;
    t.Transpose(&src);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(t.m[r][c], src.m[c][r]);
    // In place, an entry must be saved before its mirror image overwrites it.
    src.Transpose(&src); // in place
    ExpectNear(src, t, 0);

    Matrix s = Filled(0);
    s.Transpose3x3(&s);
    // The 3x3 form also clears column 3 of the rows it writes, while row 3 stays.
    ExpectRow(s, 0, 0, 4, 8, 0, 0);
    ExpectRow(s, 2, 2, 6, 10, 0, 0);
    ExpectRow(s, 3, 12, 13, 14, 15, 0);
}

// The input has rotation and translation but no scale, the case where the inverse rotation is just
// the transpose.
TEST(MathMatrix, InverseSimpleUndoesARigidTransform) {
    Matrix m = Matrix::identity;
    m.SetRotationPYR(OrnVector3(0.3f, 1.1f, -0.4f));
    m.SetTranslation(OrnVector3(5, -2, 7));
    Matrix inv;
    inv.InverseSimple(&m);
    Matrix prod;
    prod.Multiply(&m, &inv);
    ExpectNear(prod, Matrix::identity);
    Matrix self = m;
    self.InverseSimple(&self);
    ExpectNear(self, inv, 0);
}

TEST(MathMatrix, InverseOfScaledAndSingular) {
    Matrix m = Matrix::identity;
    m.SetRotationToScale(2);
    m.SetTranslation(OrnVector3(2, 0, 0));
    // Scale 2 inverts to 0.5, and the translation becomes -2 * 0.5 = -1.
    m.Inverse(&m); // into itself
    ExpectRow(m, 0, 0.5f, 0, 0, 0);
    ExpectRow(m, 1, 0, 0.5f, 0, 0);
    ExpectRow(m, 2, 0, 0, 0.5f, 0);
    ExpectRow(m, 3, -1, 0, 0, 1);

    // A general affine matrix; its column 3 is ignored.
    Matrix a = Matrix::identity;
    a.SetRotationPYR(OrnVector3(0.5f, -0.2f, 1.0f));
    a.Scale(&a, OrnVector3(2, 0.5f, 3));
    a.SetTranslation(OrnVector3(1, 2, 3));
    // A stray value that Inverse must not read. It is put back to 0 before the check, because
    // Multiply4x4 does use column 3.
    a.m[0][3] = 9;
    Matrix ai;
    ai.Inverse(&a);
    a.m[0][3] = 0;
    Matrix prod;
    prod.Multiply4x4(&a, &ai);
    ExpectNear(prod, Matrix::identity);

    // A zero axis: the adjugate stays undivided.
    Matrix s = Matrix::identity;
    // With scales 0, 2, 3 the determinant is 0 and the adjugate diagonal is 2*3, 0*3, 0*2, that is
    // 6, 0, 0. The translation follows as -1 * 6 = -6, so the result is finite but no inverse.
    s.SetRotationToScaleXYZ(OrnVector3(0, 2, 3));
    s.SetTranslation(OrnVector3(1, 1, 1));
    s.Inverse(&s);
    ExpectRow(s, 0, 6, 0, 0, 0);
    ExpectRow(s, 1, 0, 0, 0, 0);
    ExpectRow(s, 2, 0, 0, 0, 0);
    ExpectRow(s, 3, -6, 0, 0, 1);
}

TEST(MathMatrix, MultiplyAppliesTheLeftOperandFirst) {
    Matrix a = Matrix::identity;
    a.SetTranslation(OrnVector3(1, 0, 0));
    Matrix b = Matrix::identity;
    b.SetRotationYaw(ORN_HALF_PI);
    Matrix ab;
    ab.Multiply(&a, &b);
    // The origin moves to (1, 0, 0) and the yaw then turns it to (0, 0, 1); in the other order it
    // would end at (1, 0, 0).
    OrnVector3 o = Apply(ab, OrnVector3(0, 0, 0));
    EXPECT_NEAR(o.x, 0, 1e-6f);
    EXPECT_NEAR(o.y, 0, 1e-6f);
    EXPECT_NEAR(o.z, 1, 1e-6f);
}

TEST(MathMatrix, ProductsMayWriteIntoASource) {
    Matrix a = Filled(1), b = Filled(-5);
    // The reference results come from a separate destination, and the in-place runs below must
    // match them exactly.
    Matrix want4;
    want4.Multiply4x4(&a, &b);
    Matrix want;
    want.Multiply(&a, &b);
    Matrix want3 = Filled(30);
    want3.Multiply3x3(&a, &b);

    Matrix x = a;
    x.Multiply4x4(&x, &b);
    ExpectNear(x, want4, 0);
    x = b;
    x.Multiply4x4(&a, &x);
    ExpectNear(x, want4, 0);
    x = a;
    x.Multiply(&x, &b);
    ExpectNear(x, want, 0);
    x = a;
    // The hardest case: any entry written too early would spoil both operands.
    x.Multiply(&x, &x); // both sources
    Matrix sq;
    sq.Multiply(&a, &a);
    ExpectNear(x, sq, 0);

    // Multiply forces column 3; Multiply3x3 zeroes it in rows 0-2 and keeps row 3.
    EXPECT_EQ(want.m[0][3], 0.0f);
    EXPECT_EQ(want.m[3][3], 1.0f);
    // Row 3 of want = a's translation times b3 plus b's translation.
    float expect30 =
        a.m[3][0] * b.m[0][0] + a.m[3][1] * b.m[1][0] + a.m[3][2] * b.m[2][0] + b.m[3][0];
    // With the numbers: 13*-5 + 14*-1 + 15*3 + 7 = -27. Multiply takes a's last entry as 1,
    // although it is 16, so this differs from the full product, which gives 78.
    EXPECT_FLOAT_EQ(want.m[3][0], expect30);
    EXPECT_EQ(want3.m[1][3], 0.0f);
    ExpectRow(want3, 3, 42, 43, 44, 45, 0);
    // The 3x3 product lacks the fourth term: 30 - 4*7 = 2.
    EXPECT_FLOAT_EQ(want3.m[0][0], want4.m[0][0] - a.m[0][3] * b.m[3][0]);
}

TEST(MathMatrix, ScaleFamilies) {
    Matrix m = Matrix::identity;
    m.SetTranslation(OrnVector3(1, 2, 3));
    Matrix s;
    s.Scale(&m, 2);
    ExpectRow(s, 0, 2, 0, 0, 0, 0);
    ExpectRow(s, 3, 1, 2, 3, 1, 0); // translation left

    Matrix t = m;
    t.m[0][3] = 5;
    Matrix unused = Filled(0);
    // This overload scales its argument and leaves the object it is called on alone, unlike Scale
    // above, which reads its argument and writes the object.
    unused.Scale4x3(&t, 2);
    ExpectRow(t, 0, 2, 0, 0, 0, 0);   // column 3 reset
    ExpectRow(t, 3, 2, 4, 6, 1, 0);   // translation doubled
    ExpectNear(unused, Filled(0), 0); // this is not written

    // The vector forms: Scale scales rows (local axes), Scale4x3 columns (outer frame).
    Matrix r = Matrix::identity;
    r.SetRotationYaw(ORN_HALF_PI); // X axis (0, 0, 1), Z axis (-1, 0, 0)
    r.SetTranslation(OrnVector3(1, 1, 1));
    Matrix rows;
    rows.Scale(&r, OrnVector3(2, 3, 4));
    // The X axis (0, 0, 1) grows by its own factor 2, and the Z axis by 4.
    ExpectRow(rows, 0, 0, 0, 2, 0);
    ExpectRow(rows, 2, -4, 0, 0, 0);
    Matrix cols = r;
    cols.Scale4x3(&cols, OrnVector3(2, 3, 4));
    // Now the factor follows the column: the X axis points along outer Z and grows by 4, the Z
    // axis lies along outer X and grows by 2, and the translation is scaled too.
    ExpectRow(cols, 0, 0, 0, 4, 0);
    ExpectRow(cols, 2, -2, 0, 0, 0);
    ExpectRow(cols, 3, 2, 3, 4, 1);
}

TEST(MathMatrix, TranslateCopiesThisIntoTheArgument) {
    Matrix m = Matrix::identity;
    m.SetTranslation(OrnVector3(1, 2, 3));
    Matrix out = Filled(0);
    // The direction is the reverse of Scale: the object is the source and the argument receives
    // the result.
    m.Translate(&out, OrnVector3(1, 1, 1));
    ExpectRow(out, 0, 1, 0, 0, 0, 0);
    ExpectRow(out, 3, 2, 3, 4, 1, 0);
    ExpectRow(m, 3, 1, 2, 3, 1, 0); // this unchanged

    m.Translate(&m, OrnVector4(1, 1, 1, 1)); // in place, w included
    // The four-component form adds w as well, 1 + 1 = 2, so the last entry no longer is 1 until
    // the next call takes it back.
    ExpectRow(m, 3, 2, 3, 4, 2, 0);
    Vector v{-2, -3, -4, -1};
    m.Translate(&m, &v);
    ExpectRow(m, 3, 0, 0, 0, 1, 0);
}

TEST(MathMatrix, RotateAppliesAfterAndTurnsTheTranslation) {
    Matrix m = Matrix::identity;
    m.SetTranslation(OrnVector3(1, 0, 0));
    m.m[0][3] = 0;
    Matrix r;
    // The result is the source times the rotation, so the translation (1, 0, 0) is carried around
    // the origin to (0, 0, 1) instead of staying put.
    r.RotateYaw(&m, ORN_HALF_PI);
    OrnVector3 o = r.GetTranslation();
    EXPECT_NEAR(o.x, 0, 1e-6f);
    EXPECT_NEAR(o.z, 1, 1e-6f);
    EXPECT_EQ(r.m[3][3], 1.0f);

    Matrix p = m;
    p.RotatePitch(&p, ORN_HALF_PI);
    OrnVector3 y = Apply(p, OrnVector3(0, 1, 0));
    EXPECT_NEAR(y.z, -1, 1e-6f); // Y axis turned by the pitch row (0, c, -s)
    Matrix q = m;
    q.RotateRoll(&q, ORN_HALF_PI);
    o = q.GetTranslation();
    EXPECT_NEAR(o.y, -1, 1e-6f); // (1, 0, 0) times row 0 (c, -s, 0)
}

} // namespace
