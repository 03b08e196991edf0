// Matrix operations. Every operation that reads other matrices builds its result in a local
// matrix first, so the destination may be one of the sources.
#include "engine/core/math/matrix.h"

#include <cmath>

const Matrix Matrix::identity = {{
    {1.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
}};

static void SetRow(Matrix& m, int r, float x, float y, float z, float w) {
    m.m[r][0] = x;
    m.m[r][1] = y;
    m.m[r][2] = z;
    m.m[r][3] = w;
}

// out's upper 3x3 = a's upper 3x3 times b's; nothing else of out is written.
static void Mul3x3(Matrix& out, const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
        }
    }
}

static void Mul4x4(Matrix& out, const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                          a.m[r][3] * b.m[3][c];
        }
    }
}

// The elementary rotations as whole matrices (row 3 = (0, 0, 0, 1)).
static Matrix PitchMatrix(float a) {
    Matrix r = Matrix::identity;
    r.SetRotationPitch(a);
    return r;
}

static Matrix YawMatrix(float a) {
    Matrix r = Matrix::identity;
    r.SetRotationYaw(a);
    return r;
}

static Matrix RollMatrix(float a) {
    Matrix r = Matrix::identity;
    r.SetRotationRoll(a);
    return r;
}

void Matrix::SetIdentity() {
    *this = identity;
}

void Matrix::SetXAxis(const OrnVector3& v) {
    SetRow(*this, 0, v.x, v.y, v.z, 0.0f);
}
void Matrix::SetYAxis(const OrnVector3& v) {
    SetRow(*this, 1, v.x, v.y, v.z, 0.0f);
}
void Matrix::SetZAxis(const OrnVector3& v) {
    SetRow(*this, 2, v.x, v.y, v.z, 0.0f);
}
void Matrix::SetTranslation(const OrnVector3& v) {
    SetRow(*this, 3, v.x, v.y, v.z, 1.0f);
}

void Matrix::SetRotationToNone() {
    SetRow(*this, 0, 1.0f, 0.0f, 0.0f, 0.0f);
    SetRow(*this, 1, 0.0f, 1.0f, 0.0f, 0.0f);
    SetRow(*this, 2, 0.0f, 0.0f, 1.0f, 0.0f);
}

void Matrix::CopyRotation(Matrix* src) {
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 4; c++)
            m[r][c] = src->m[r][c];
    }
}

void Matrix::CopyTranslation(Matrix* src) {
    for (int c = 0; c < 4; c++)
        m[3][c] = src->m[3][c];
}

void Matrix::SetRotationPitch(float a) {
    float s = std::sin(a), c = std::cos(a);
    SetRow(*this, 0, 1.0f, 0.0f, 0.0f, 0.0f);
    SetRow(*this, 1, 0.0f, c, -s, 0.0f);
    SetRow(*this, 2, 0.0f, s, c, 0.0f);
}

void Matrix::SetRotationYaw(float a) {
    float s = std::sin(a), c = std::cos(a);
    SetRow(*this, 0, c, 0.0f, s, 0.0f);
    SetRow(*this, 1, 0.0f, 1.0f, 0.0f, 0.0f);
    SetRow(*this, 2, -s, 0.0f, c, 0.0f);
}

void Matrix::SetRotationRoll(float a) {
    float s = std::sin(a), c = std::cos(a);
    SetRow(*this, 0, c, -s, 0.0f, 0.0f);
    SetRow(*this, 1, s, c, 0.0f, 0.0f);
    SetRow(*this, 2, 0.0f, 0.0f, 1.0f, 0.0f);
}

void Matrix::SetRotationPYR(const OrnVector3& r) {
    Matrix p = PitchMatrix(r.x), y = YawMatrix(r.y), rl = RollMatrix(r.z);
    Matrix py, pyr;
    Mul3x3(py, p, y);
    Mul3x3(pyr, py, rl);
    for (int i = 0; i < 3; i++)
        SetRow(*this, i, pyr.m[i][0], pyr.m[i][1], pyr.m[i][2], 0.0f);
}

// Takes the roll out first, then the yaw, and reads the pitch from what remains. The roll is
// kept within (-pi/2, pi/2), so a matrix rolled further reports yaw and pitch turned by pi.
OrnVector3 Matrix::GetRotationPYR() {
    Matrix t = *this;
    float roll;
    if (std::fabs(m[0][0]) < 0.001f && std::fabs(m[0][1]) < 0.001f)
        roll = 0.0f;
    else if (m[0][0] > 0.0f)
        roll = std::atan2(-m[0][1], m[0][0]);
    else if (m[0][0] < 0.0f)
        roll = std::atan2(m[0][1], -m[0][0]);
    else
        roll = 0.0f;
    t.RotateRoll(&t, -roll);
    float yaw = std::atan2(t.m[0][2], t.m[0][0]);
    t.RotateYaw(&t, -yaw);
    float pitch = std::atan2(t.m[2][1], t.m[2][2]);
    return OrnVector3(pitch, yaw, roll);
}

// The quaternion is used as it stands, without normalising.
void Matrix::SetRotationQ(QuatRotation* q) {
    float x = q->x, y = q->y, z = q->z, w = q->w;
    SetRow(*this, 0, 1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y),
           0.0f);
    SetRow(*this, 1, 2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x),
           0.0f);
    SetRow(*this, 2, 2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y),
           0.0f);
}

// Writes only the upper 3x3; the axis is used as given (callers pass a unit axis).
void Matrix::SetRotateAroundAxis(const OrnVector3& axis, float a) {
    float x = axis.x, y = axis.y, z = axis.z;
    float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    m[0][0] = c + t * x * x;
    m[0][1] = t * x * y + s * z;
    m[0][2] = t * x * z - s * y;
    m[1][0] = t * x * y - s * z;
    m[1][1] = c + t * y * y;
    m[1][2] = t * y * z + s * x;
    m[2][0] = t * x * z + s * y;
    m[2][1] = t * y * z - s * x;
    m[2][2] = c + t * z * z;
}

void Matrix::SetRotationToScale(float s) {
    SetRow(*this, 0, s, 0.0f, 0.0f, 0.0f);
    SetRow(*this, 1, 0.0f, s, 0.0f, 0.0f);
    SetRow(*this, 2, 0.0f, 0.0f, s, 0.0f);
}

void Matrix::SetRotationToScaleXYZ(const OrnVector3& v) {
    SetRow(*this, 0, v.x, 0.0f, 0.0f, 0.0f);
    SetRow(*this, 1, 0.0f, v.y, 0.0f, 0.0f);
    SetRow(*this, 2, 0.0f, 0.0f, v.z, 0.0f);
}

// Z points from pos toward target, X is horizontal. There is no fallback up vector: looking
// straight up or down gives zero X and Y axes.
void Matrix::SetLookAt(const OrnVector3& pos, const OrnVector3& target) {
    OrnVector3 d = target - pos;
    OrnVector3 x(0.0f, 0.0f, 0.0f), y(0.0f, 0.0f, 0.0f), z(0.0f, 0.0f, 0.0f);
    if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f) {
        z = Normalise(d);
        x = Normalise(OrnVector3(z.z, 0.0f, -z.x));
        y = Cross(x, z);
    }
    SetRow(*this, 0, x.x, x.y, x.z, 0.0f);
    SetRow(*this, 1, y.x, y.y, y.z, 0.0f);
    SetRow(*this, 2, z.x, z.y, z.z, 0.0f);
    SetRow(*this, 3, pos.x, pos.y, pos.z, 1.0f);
}

void Matrix::Transpose(Matrix* src) {
    Matrix t;
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++)
            t.m[r][c] = src->m[c][r];
    }
    *this = t;
}

void Matrix::Transpose3x3(Matrix* src) {
    Matrix t;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++)
            t.m[r][c] = src->m[c][r];
        t.m[r][3] = 0.0f;
    }
    for (int c = 0; c < 4; c++)
        t.m[3][c] = src->m[3][c];
    *this = t;
}

// Inverse of a rigid transform (orthonormal axes): the transposed rotation and the
// translation taken back through it.
void Matrix::InverseSimple(Matrix* src) {
    const Matrix& s = *src;
    Matrix t;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++)
            t.m[r][c] = s.m[c][r];
        t.m[r][3] = 0.0f;
    }
    for (int c = 0; c < 3; c++) {
        t.m[3][c] = -(s.m[3][0] * s.m[c][0] + s.m[3][1] * s.m[c][1] + s.m[3][2] * s.m[c][2]);
    }
    t.m[3][3] = 1.0f;
    *this = t;
}

// Inverse of an affine transform through the adjugate of the upper 3x3. A singular matrix
// (determinant exactly 0) yields the undivided adjugate; the source's column 3 is ignored.
void Matrix::Inverse(Matrix* src) {
    const Matrix& s = *src;
    Matrix t;
    t.m[0][0] = s.m[1][1] * s.m[2][2] - s.m[1][2] * s.m[2][1];
    t.m[0][1] = s.m[0][2] * s.m[2][1] - s.m[0][1] * s.m[2][2];
    t.m[0][2] = s.m[0][1] * s.m[1][2] - s.m[0][2] * s.m[1][1];
    t.m[1][0] = s.m[1][2] * s.m[2][0] - s.m[1][0] * s.m[2][2];
    t.m[1][1] = s.m[0][0] * s.m[2][2] - s.m[0][2] * s.m[2][0];
    t.m[1][2] = s.m[0][2] * s.m[1][0] - s.m[0][0] * s.m[1][2];
    t.m[2][0] = s.m[1][0] * s.m[2][1] - s.m[1][1] * s.m[2][0];
    t.m[2][1] = s.m[0][1] * s.m[2][0] - s.m[0][0] * s.m[2][1];
    t.m[2][2] = s.m[0][0] * s.m[1][1] - s.m[0][1] * s.m[1][0];
    for (int r = 0; r < 3; r++)
        t.m[r][3] = 0.0f;
    t.m[3][0] = t.m[3][1] = t.m[3][2] = 0.0f;
    t.m[3][3] = 1.0f;

    float det = s.m[0][0] * t.m[0][0] + s.m[0][1] * t.m[1][0] + s.m[0][2] * t.m[2][0];
    if (det != 0.0f) t.Scale(&t, 1.0f / det);

    for (int c = 0; c < 3; c++) {
        t.m[3][c] = -(s.m[3][0] * t.m[0][c] + s.m[3][1] * t.m[1][c] + s.m[3][2] * t.m[2][c]);
    }
    t.m[3][3] = 1.0f;
    *this = t;
}

// Each result row is a weighted sum of b's rows, four columns at a time (which the compiler
// vectorises); column 3 is then forced to (0, 0, 0, 1).
void Matrix::Multiply(Matrix* a, Matrix* b) {
    const Matrix& x = *a;
    const Matrix& y = *b;
    Matrix t;
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            t.m[r][c] = x.m[r][0] * y.m[0][c] + x.m[r][1] * y.m[1][c] + x.m[r][2] * y.m[2][c];
        }
    }
    for (int c = 0; c < 4; c++)
        t.m[3][c] += y.m[3][c];
    t.m[0][3] = t.m[1][3] = t.m[2][3] = 0.0f;
    t.m[3][3] = 1.0f;
    *this = t;
}

void Matrix::Multiply3x3(Matrix* a, Matrix* b) {
    Matrix t;
    Mul3x3(t, *a, *b);
    for (int r = 0; r < 3; r++)
        SetRow(*this, r, t.m[r][0], t.m[r][1], t.m[r][2], 0.0f);
}

void Matrix::Multiply4x4(Matrix* a, Matrix* b) {
    Matrix t;
    Mul4x4(t, *a, *b);
    *this = t;
}

void Matrix::Scale(Matrix* src, float s) {
    Matrix t = *src;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++)
            t.m[r][c] *= s;
    }
    *this = t;
}

void Matrix::Scale(Matrix* src, const OrnVector3& v) {
    Matrix t = *src;
    const float f[3] = {v.x, v.y, v.z};
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++)
            t.m[r][c] *= f[r];
    }
    *this = t;
}

void Matrix::Scale4x3(Matrix* dst, float s) {
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 3; c++)
            dst->m[r][c] *= s;
        dst->m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
}

void Matrix::Scale4x3(Matrix* dst, const OrnVector3& v) {
    const float f[3] = {v.x, v.y, v.z};
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 3; c++)
            dst->m[r][c] *= f[c];
        dst->m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
}

void Matrix::Translate(Matrix* dst, const OrnVector3& v) {
    *dst = *this;
    dst->m[3][0] += v.x;
    dst->m[3][1] += v.y;
    dst->m[3][2] += v.z;
}

void Matrix::Translate(Matrix* dst, const OrnVector4& v) {
    *dst = *this;
    dst->m[3][0] += v.x;
    dst->m[3][1] += v.y;
    dst->m[3][2] += v.z;
    dst->m[3][3] += v.w;
}

void Matrix::Translate(Matrix* dst, Vector* v) {
    Translate(dst, v->ToVector4());
}

void Matrix::RotatePitch(Matrix* src, float a) {
    Matrix r = PitchMatrix(a);
    Multiply4x4(src, &r);
}

void Matrix::RotateYaw(Matrix* src, float a) {
    Matrix r = YawMatrix(a);
    Multiply4x4(src, &r);
}

void Matrix::RotateRoll(Matrix* src, float a) {
    Matrix r = RollMatrix(a);
    Multiply4x4(src, &r);
}

void Matrix::RotatePYR(Matrix* src, const OrnVector3& rot) {
    Matrix r = Matrix::identity;
    r.SetRotationPYR(rot);
    Multiply4x4(src, &r);
}
