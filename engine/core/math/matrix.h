// The engine's transform: 16 floats, rows 0-2 the X, Y, Z axes and row 3 the translation.
// Points are row vectors (p' = p * M), so A * B applies A first; a child's local-to-world
// matrix is local * parent. Sources are read completely before the destination is written.
#pragma once
#include "engine/core/math/vector.h"

class Matrix {
  public:
    float m[4][4];

    static const Matrix identity;

    void SetIdentity();
    void SetXAxis(const OrnVector3& v);
    void SetYAxis(const OrnVector3& v);
    void SetZAxis(const OrnVector3& v);
    void SetTranslation(const OrnVector3& v);
    OrnVector3 GetXAxis() const { return OrnVector3(m[0][0], m[0][1], m[0][2]); }
    OrnVector3 GetYAxis() const { return OrnVector3(m[1][0], m[1][1], m[1][2]); }
    OrnVector3 GetZAxis() const { return OrnVector3(m[2][0], m[2][1], m[2][2]); }
    OrnVector3 GetTranslation() const { return OrnVector3(m[3][0], m[3][1], m[3][2]); }
    // A point, as a row vector, moved by this matrix: rotation and translation.
    OrnVector3 TransformPoint(const OrnVector3& p) const {
        return OrnVector3(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                          p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                          p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
    }
    // A direction turned by this matrix's rotation only.
    OrnVector3 TransformDirection(const OrnVector3& d) const {
        return OrnVector3(d.x * m[0][0] + d.y * m[1][0] + d.z * m[2][0],
                          d.x * m[0][1] + d.y * m[1][1] + d.z * m[2][1],
                          d.x * m[0][2] + d.y * m[1][2] + d.z * m[2][2]);
    }
    void SetRotationToNone();
    void CopyRotation(Matrix* src);
    void CopyTranslation(Matrix* src);
    void SetRotationPitch(float a);
    void SetRotationYaw(float a);
    void SetRotationRoll(float a);
    void SetRotationPYR(const OrnVector3& r);
    OrnVector3 GetRotationPYR();
    void SetRotationQ(QuatRotation* q);
    void SetRotateAroundAxis(const OrnVector3& axis, float a);
    void SetRotationToScale(float s);
    void SetRotationToScaleXYZ(const OrnVector3& v);
    void SetLookAt(const OrnVector3& pos, const OrnVector3& target);
    void Transpose(Matrix* src);
    void Transpose3x3(Matrix* src);
    void InverseSimple(Matrix* src);
    void Inverse(Matrix* src);
    void Multiply(Matrix* a, Matrix* b);
    void Multiply3x3(Matrix* a, Matrix* b);
    void Multiply4x4(Matrix* a, Matrix* b);
    void Scale(Matrix* src, float s);
    void Scale(Matrix* src, const OrnVector3& v);
    // Scales dst in place (translation included); this is not written.
    void Scale4x3(Matrix* dst, float s);
    void Scale4x3(Matrix* dst, const OrnVector3& v);
    // Copies this into dst, then moves dst's translation.
    void Translate(Matrix* dst, const OrnVector3& v);
    void Translate(Matrix* dst, const OrnVector4& v);
    void Translate(Matrix* dst, Vector* v);
    void RotatePitch(Matrix* src, float a);
    void RotateYaw(Matrix* src, float a);
    void RotateRoll(Matrix* src, float a);
    void RotatePYR(Matrix* src, const OrnVector3& r);
};
