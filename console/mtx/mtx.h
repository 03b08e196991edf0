// Matrix helpers of the console library: 3x4 (rotation and translation) and 4x4 matrices in
// column-vector form (a point is transformed as M x p), as the graphics library takes them.
#pragma once
#include "console/types.h"

typedef f32 Mtx[3][4];
typedef f32 Mtx44[4][4];
typedef f32 (*MtxPtr)[4];
typedef f32 (*Mtx44Ptr)[4];

struct Vec {
    f32 x, y, z;
};

void C_MTXIdentity(Mtx m);
void C_MTXCopy(const Mtx src, Mtx dst);
// ab = a x b (either may alias ab).
void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab);
void C_MTXTranspose(const Mtx src, Mtx xpose);
// Returns 0 when the matrix has no inverse (dst unchanged), else 1.
u32 C_MTXInverse(const Mtx src, Mtx inv);
void C_MTXTrans(Mtx m, f32 x, f32 y, f32 z);
void C_MTXScale(Mtx m, f32 x, f32 y, f32 z);
// Rotation about the axis 'x', 'y' or 'z' (either case) by rad radians.
void C_MTXRotRad(Mtx m, char axis, f32 rad);
void C_MTXRotAxisRad(Mtx m, const Vec* axis, f32 rad);
void C_MTXLookAt(Mtx m, const Vec* camPos, const Vec* camUp, const Vec* target);
void C_MTXMultVec(const Mtx m, const Vec* src, Vec* dst);
void C_MTXMultVecSR(const Mtx m, const Vec* src, Vec* dst);

// Projections into the graphics library's clip space (z from -w at near to 0 at far).
void C_MTXFrustum(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);
void C_MTXPerspective(Mtx44 m, f32 fovYDeg, f32 aspect, f32 n, f32 f);
void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);
void C_MTX44Identity(Mtx44 m);
void C_MTX44Copy(const Mtx44 src, Mtx44 dst);

// Texture-projection matrices: scaleS/T and transS/T map clip coordinates to 0..1.
void C_MTXLightFrustum(Mtx m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 scaleS, f32 scaleT, f32 transS,
                       f32 transT);
void C_MTXLightPerspective(Mtx m, f32 fovYDeg, f32 aspect, f32 scaleS, f32 scaleT, f32 transS,
                           f32 transT);
void C_MTXLightOrtho(Mtx m, f32 t, f32 b, f32 l, f32 r, f32 scaleS, f32 scaleT, f32 transS,
                     f32 transT);

void C_VECAdd(const Vec* a, const Vec* b, Vec* ab);
void C_VECSubtract(const Vec* a, const Vec* b, Vec* ab);
void C_VECScale(const Vec* src, Vec* dst, f32 scale);
// Normalises src into dst; a zero vector is copied unchanged.
void C_VECNormalize(const Vec* src, Vec* dst);
f32 C_VECMag(const Vec* v);
f32 C_VECDotProduct(const Vec* a, const Vec* b);
void C_VECCrossProduct(const Vec* a, const Vec* b, Vec* axb);

#define MTXIdentity C_MTXIdentity
#define MTXCopy C_MTXCopy
#define MTXConcat C_MTXConcat
#define MTXTranspose C_MTXTranspose
#define MTXInverse C_MTXInverse
#define MTXTrans C_MTXTrans
#define MTXScale C_MTXScale
#define MTXRotRad C_MTXRotRad
#define MTXRotAxisRad C_MTXRotAxisRad
#define MTXLookAt C_MTXLookAt
#define MTXMultVec C_MTXMultVec
#define MTXMultVecSR C_MTXMultVecSR
#define MTXFrustum C_MTXFrustum
#define MTXPerspective C_MTXPerspective
#define MTXOrtho C_MTXOrtho
#define MTX44Identity C_MTX44Identity
#define MTX44Copy C_MTX44Copy
#define MTXLightFrustum C_MTXLightFrustum
#define MTXLightPerspective C_MTXLightPerspective
#define MTXLightOrtho C_MTXLightOrtho
#define VECAdd C_VECAdd
#define VECSubtract C_VECSubtract
#define VECScale C_VECScale
#define VECNormalize C_VECNormalize
#define VECMag C_VECMag
#define VECDotProduct C_VECDotProduct
#define VECCrossProduct C_VECCrossProduct
