/*
 * Builds and applies 3x4 matrices, 4x4 projections and 3-vectors, with translation in column 3.
 * Concatenation, inversion and point transforms treat a 3x4 matrix as having a fourth row of 0 0 0
 * 1. These operations and the vector functions finish their result in a temporary before storing
 * it, so the output may be the same object as an input.
 */
#include "console/mtx/mtx.h"

#include <cmath>
#include <cstring>

void C_MTXIdentity(Mtx m) {
    memset(m, 0, sizeof(Mtx));
    m[0][0] = m[1][1] = m[2][2] = 1.0f;
}

void C_MTXCopy(const Mtx src, Mtx dst) {
    if (src != dst) memmove(dst, src, sizeof(Mtx));
}

void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab) {
    Mtx t;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 4; c++) {
            t[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
            // The implied fourth row of b is 0 0 0 1, so a's translation enters only the last
            // column. Translations by 1 and 2 along x combine to 1 * 2 + 1 = 3.
            if (c == 3) t[r][c] += a[r][3];
        }
    }
    memcpy(ab, t, sizeof(Mtx));
}

void C_MTXTranspose(const Mtx src, Mtx xpose) {
    Mtx t;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            t[r][c] = src[c][r];
    // Only the 3x3 part is transposed and the translation is dropped, so for a pure rotation the
    // result is its inverse.
    t[0][3] = t[1][3] = t[2][3] = 0.0f;
    memcpy(xpose, t, sizeof(Mtx));
}

u32 C_MTXInverse(const Mtx s, Mtx inv) {
    float det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
    // The comparison is exact: a nearly singular matrix still gets an inverse, with very large
    // entries.
    if (det == 0.0f) return 0;
    float d = 1.0f / det;
    Mtx t;
    // The 3x3 inverse is the transposed matrix of cofactors divided by the determinant, which is
    // why the indices of s run crosswise to those of t.
    t[0][0] = (s[1][1] * s[2][2] - s[1][2] * s[2][1]) * d;
    t[0][1] = -(s[0][1] * s[2][2] - s[0][2] * s[2][1]) * d;
    t[0][2] = (s[0][1] * s[1][2] - s[0][2] * s[1][1]) * d;
    t[1][0] = -(s[1][0] * s[2][2] - s[1][2] * s[2][0]) * d;
    t[1][1] = (s[0][0] * s[2][2] - s[0][2] * s[2][0]) * d;
    t[1][2] = -(s[0][0] * s[1][2] - s[0][2] * s[1][0]) * d;
    t[2][0] = (s[1][0] * s[2][1] - s[1][1] * s[2][0]) * d;
    t[2][1] = -(s[0][0] * s[2][1] - s[0][1] * s[2][0]) * d;
    t[2][2] = (s[0][0] * s[1][1] - s[0][1] * s[1][0]) * d;
    // The inverse translation is the old one sent through the inverted 3x3 part and negated, so
    // that part must be complete first. Scale 2 with translation 6 inverts to scale 0.5 with
    // translation -3.
    for (int r = 0; r < 3; r++)
        t[r][3] = -(t[r][0] * s[0][3] + t[r][1] * s[1][3] + t[r][2] * s[2][3]);
    memcpy(inv, t, sizeof(Mtx));
    return 1;
}

void C_MTXTrans(Mtx m, f32 x, f32 y, f32 z) {
    C_MTXIdentity(m);
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
}

void C_MTXScale(Mtx m, f32 x, f32 y, f32 z) {
    memset(m, 0, sizeof(Mtx));
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
}

void C_MTXRotRad(Mtx m, char axis, f32 rad) {
    float s = std::sin(rad), c = std::cos(rad);
    // Each case overwrites just the four entries its rotation touches, and an unknown axis letter
    // leaves the identity.
    C_MTXIdentity(m);
    switch (axis) {
    case 'x':
    case 'X':
        m[1][1] = c;
        m[1][2] = -s;
        m[2][1] = s;
        m[2][2] = c;
        break;
    case 'y':
    case 'Y':
        m[0][0] = c;
        // The signs sit the other way round than for x and z, because a positive quarter turn
        // about y carries +z to +x.
        m[0][2] = s;
        m[2][0] = -s;
        m[2][2] = c;
        break;
    case 'z':
    case 'Z':
        m[0][0] = c;
        m[0][1] = -s;
        m[1][0] = s;
        m[1][1] = c;
        break;
    default:
        break;
    }
}

void C_MTXRotAxisRad(Mtx m, const Vec* axis, f32 rad) {
    Vec a;
    // The axis may have any length except zero: a zero vector stays zero, and the matrix is then
    // only cos(rad) times the identity.
    C_VECNormalize(axis, &a);
    float s = std::sin(rad), c = std::cos(rad), t = 1.0f - c;
    m[0][0] = t * a.x * a.x + c;
    m[0][1] = t * a.x * a.y - s * a.z;
    m[0][2] = t * a.x * a.z + s * a.y;
    m[1][0] = t * a.x * a.y + s * a.z;
    m[1][1] = t * a.y * a.y + c;
    m[1][2] = t * a.y * a.z - s * a.x;
    m[2][0] = t * a.x * a.z - s * a.y;
    m[2][1] = t * a.y * a.z + s * a.x;
    m[2][2] = t * a.z * a.z + c;
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
}

void C_MTXLookAt(Mtx m, const Vec* camPos, const Vec* camUp, const Vec* target) {
    Vec look, right, up;
    // look points from the target back to the camera, so the camera sees along its own negative z.
    // For a camera at (0,0,5), target at the origin and up (0,1,0), look is (0,0,1) and right is
    // (1,0,0).
    C_VECSubtract(camPos, target, &look);
    C_VECNormalize(&look, &look);
    // camUp must not be parallel to the view direction, or this product is zero and right has no
    // direction.
    C_VECCrossProduct(camUp, &look, &right);
    C_VECNormalize(&right, &right);
    // up is derived afresh, so it is perpendicular to the other two axes even if camUp was tilted.
    C_VECCrossProduct(&look, &right, &up);
    const Vec* rows[3] = {&right, &up, &look};
    for (int r = 0; r < 3; r++) {
        m[r][0] = rows[r]->x;
        m[r][1] = rows[r]->y;
        m[r][2] = rows[r]->z;
        // Moves the camera to the origin. In the example above the z row gets -5, so the target
        // ends up at z = -5.
        m[r][3] = -C_VECDotProduct(camPos, rows[r]);
    }
}

void C_MTXMultVec(const Mtx m, const Vec* s, Vec* d) {
    Vec t;
    t.x = m[0][0] * s->x + m[0][1] * s->y + m[0][2] * s->z + m[0][3];
    t.y = m[1][0] * s->x + m[1][1] * s->y + m[1][2] * s->z + m[1][3];
    t.z = m[2][0] * s->x + m[2][1] * s->y + m[2][2] * s->z + m[2][3];
    *d = t;
}

void C_MTXMultVecSR(const Mtx m, const Vec* s, Vec* d) {
    Vec t;
    // The translation column is left out, which suits directions as opposed to points.
    t.x = m[0][0] * s->x + m[0][1] * s->y + m[0][2] * s->z;
    t.y = m[1][0] * s->x + m[1][1] * s->y + m[1][2] * s->z;
    t.z = m[2][0] * s->x + m[2][1] * s->y + m[2][2] * s->z;
    *d = t;
}

void C_MTX44Identity(Mtx44 m) {
    memset(m, 0, sizeof(Mtx44));
    m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

void C_MTX44Copy(const Mtx44 src, Mtx44 dst) {
    if (src != dst) memmove(dst, src, sizeof(Mtx44));
}

void C_MTXFrustum(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
    memset(m, 0, sizeof(Mtx44));
    m[0][0] = 2.0f * n / (r - l);
    m[0][2] = (r + l) / (r - l);
    m[1][1] = 2.0f * n / (t - b);
    m[1][2] = (t + b) / (t - b);
    // With n = 1 and f = 3 these two entries are -0.5 and -1.5. A point at z = -1 gets 0.5 - 1.5 =
    // -1 with w = 1, and one at z = -3 gets 1.5 - 1.5 = 0.
    m[2][2] = -n / (f - n);
    m[2][3] = -(f * n) / (f - n);
    m[3][2] = -1.0f;
}

void C_MTXPerspective(Mtx44 m, f32 fovY, f32 aspect, f32 n, f32 f) {
    // Half the angle, turned from degrees into radians; 90 degrees gives a cotangent of about 1.
    float cot = 1.0f / std::tan(fovY * 0.5f * 3.14159265f / 180.0f);
    memset(m, 0, sizeof(Mtx44));
    m[0][0] = cot / aspect;
    m[1][1] = cot;
    m[2][2] = -n / (f - n);
    m[2][3] = -(f * n) / (f - n);
    m[3][2] = -1.0f;
}

void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
    memset(m, 0, sizeof(Mtx44));
    m[0][0] = 2.0f / (r - l);
    m[0][3] = -(r + l) / (r - l);
    m[1][1] = 2.0f / (t - b);
    m[1][3] = -(t + b) / (t - b);
    // Here w stays 1, so depth is linear: z = -n gives -1 and z = -f gives 0.
    m[2][2] = -1.0f / (f - n);
    m[2][3] = -f / (f - n);
    m[3][3] = 1.0f;
}

void C_MTXLightFrustum(Mtx m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 sS, f32 sT, f32 tS, f32 tT) {
    memset(m, 0, sizeof(Mtx));
    m[0][0] = 2.0f * n / (r - l) * sS;
    // tS is subtracted because this entry is multiplied by z and later divided by -z, which turns
    // it into + tS. With sS and tS both 0.5, the edges -1 and 1 map to 0 and 1.
    m[0][2] = (r + l) / (r - l) * sS - tS;
    m[1][1] = 2.0f * n / (t - b) * sT;
    m[1][2] = (t + b) / (t - b) * sT - tT;
    // The third row yields -z, the divisor for the projected coordinates.
    m[2][2] = -1.0f;
}

void C_MTXLightPerspective(Mtx m, f32 fovY, f32 aspect, f32 sS, f32 sT, f32 tS, f32 tT) {
    float cot = 1.0f / std::tan(fovY * 0.5f * 3.14159265f / 180.0f);
    memset(m, 0, sizeof(Mtx));
    m[0][0] = cot / aspect * sS;
    m[0][2] = -tS;
    m[1][1] = cot * sT;
    m[1][2] = -tT;
    m[2][2] = -1.0f;
}

void C_MTXLightOrtho(Mtx m, f32 t, f32 b, f32 l, f32 r, f32 sS, f32 sT, f32 tS, f32 tT) {
    memset(m, 0, sizeof(Mtx));
    m[0][0] = 2.0f / (r - l) * sS;
    // The third row is constant 1 here, so no sign flips and tS is added as it is.
    m[0][3] = -(r + l) / (r - l) * sS + tS;
    m[1][1] = 2.0f / (t - b) * sT;
    m[1][3] = -(t + b) / (t - b) * sT + tT;
    m[2][3] = 1.0f;
}

void C_VECAdd(const Vec* a, const Vec* b, Vec* ab) {
    *ab = Vec{a->x + b->x, a->y + b->y, a->z + b->z};
}
void C_VECSubtract(const Vec* a, const Vec* b, Vec* ab) {
    *ab = Vec{a->x - b->x, a->y - b->y, a->z - b->z};
}
void C_VECScale(const Vec* s, Vec* d, f32 k) {
    *d = Vec{s->x * k, s->y * k, s->z * k};
}
f32 C_VECMag(const Vec* v) {
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}
f32 C_VECDotProduct(const Vec* a, const Vec* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

void C_VECNormalize(const Vec* s, Vec* d) {
    float len = C_VECMag(s);
    if (len == 0.0f) {
        *d = *s;
        return;
    }
    C_VECScale(s, d, 1.0f / len);
}

void C_VECCrossProduct(const Vec* a, const Vec* b, Vec* axb) {
    *axb = Vec{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
}
