/*
 * Turns a camera and a projection into the matrices, culling frustum and lights that the GX pipe
 * draws with. Camera and projection setters all end in CalcMatrices, which derives the view
 * matrix, the combined matrix and the world-space frustum; Use then sends viewport, lights,
 * projection and model-view matrix to the pipe. Engine matrices take row vectors and look along
 * +Z, while GX takes column vectors and looks along -Z, so values are transposed and Z is negated
 * on the way out. The projection, light and 2D-mode setters write to the pipe at once, whether or
 * not their view is current.
 */
#include "engine/render/view.h"

#include <cmath>
#include <cstring>

#include "console/gx/gx.h"
#include "engine/render/gp.h"
#include "engine/core/heap.h"
#include "engine/core/tempmem.h"
#include "engine/render/material.h"

// Null until some view's Use runs; creating the default view does not make it current.
View* View::pCurrentView = nullptr;
View* View::pDefaultView = nullptr;
Camera::KeyBinding Camera::keyMapDS[22];
Camera debugCamera;

// One save slot serves all views, so a view must leave 2D mode before another enters it.
static Matrix orthoSaveCameraMatrix;
// Scratch object, refilled for each light and loaded into the pipe before the next one overwrites
// it.
static GXLightObj sLightObj;

// Direction and colour pairs for lights 0 to 2, then the ambient colour as the seventh entry.
static const OrnVector4 defaultLightSetup[7] = {
    OrnVector4(-0.2f, -1.0f, 0.7f, 0.0f), OrnVector4(0.6f, 0.6f, 0.6f, 0.0f),
    OrnVector4(0.2f, -1.0f, 0.5f, 0.0f),  OrnVector4(0.6f, 0.6f, 0.6f, 0.0f),
    OrnVector4(0.0f, 1.0f, 0.0f, 0.0f),   OrnVector4(0.2f, 0.2f, 0.2f, 0.0f),
    OrnVector4(0.3f, 0.3f, 0.3f, 0.0f),
};

unsigned char View_ColourByte(float c) {
    float v = 255.0f * c;
    // Written as a negated test so that NaN also gives 0. In range the fraction is dropped: 0.5
    // gives 127.5, then 127.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : (unsigned char)(int)v;
}

// Normalises in place unless the squared length is 1e-6 or less.
static void NormaliseKeep(OrnVector3& v) {
    float sq = v.MagnitudeSquared();
    // The limit is a length of 0.001; a zero vector stays zero instead of being divided by zero.
    if (sq <= 1e-6f) return;
    float inv = 1.0f / std::sqrt(sq);
    v.x *= inv;
    v.y *= inv;
    v.z *= inv;
}

View::~View() {
    if (pCurrentView == this) pCurrentView = nullptr;
    if (pDefaultView == this) pDefaultView = nullptr;
}

void View::InitModule() {
    pDefaultView = ORN_NEW View;
    pDefaultView->Init();
    pCurrentView = nullptr;
}

// The memory is freed without running the destructor, so both pointers are cleared here by hand.
void View::DeinitModule() {
    View* view = pDefaultView;
    pDefaultView = nullptr;
    pCurrentView = nullptr;
    Orn_HeapFree(view);
}

void View::Init() {
    // Edges are inclusive, so 639 and 511 cover 640 x 512 pixels.
    Init(0.0f, 0.0f, 639.0f, 511.0f);
}

// Clears the whole object first, so any earlier settings are lost. The aspect ratio must be set
// before SetProjection, which multiplies by it. Through SetProjection this also changes the pipe's
// current projection.
void View::Init(float left, float top, float right, float bottom) {
    memset(static_cast<void*>(this), 0, sizeof(*this));
    aspectRatio[0] = aspectRatio[1] = 1.0f;
    viewMatrix.SetIdentity();
    projectionMatrix.SetIdentity();
    SetCameraLookAt(OrnVector3(0, 0, 0), OrnVector3(0, 0, 1));
    // The angle is 90 degrees, whose half has a tangent of 1.
    SetProjection(1.5707964f, 0.5f, 1000.0f);
    fogNear = 500.0f;
    fogFar = 900.0f;
    SetFogIntensity(0.0f, 255.0f);
    SetFogColour(0x808080);
    for (int i = 0; i < 3; i++) {
        lightDirection[i] = defaultLightSetup[2 * i];
        lightColour[i] = defaultLightSetup[2 * i + 1];
    }
    ambientColour = defaultLightSetup[6];
    depthWriteDisabled = false;
    SetRenderArea(left, top, right, bottom);
    ortho = false;
    CalcMatrices();
}

// Only stored; the viewport changes at the next Use.
void View::SetRenderArea(float left, float top, float right, float bottom) {
    renderArea[0] = left;
    renderArea[1] = top;
    renderArea[2] = right;
    renderArea[3] = bottom;
}

// Builds the axes from the forward direction z: x is world up cross z, which keeps it level, and y
// is z cross x. Looking along +Z gives x = (1, 0, 0) and y = (0, 1, 0). The direction must not be
// vertical, because x is made from z's horizontal part alone.
void View::SetCameraMatrixLookAt(Matrix* out, const OrnVector3& pos, const OrnVector3& tgt) {
    OrnVector3 z = tgt - pos;
    NormaliseKeep(z);
    OrnVector3 x(z.z, 0.0f, -z.x);
    NormaliseKeep(x);
    OrnVector3 y(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
    out->SetIdentity();
    out->SetXAxis(x);
    out->SetYAxis(y);
    out->SetZAxis(z);
    out->SetTranslation(pos);
}

void View::SetCameraLookAt(const OrnVector3& pos, const OrnVector3& tgt) {
    position = pos;
    target = tgt;
    SetCameraMatrixLookAt(&cameraMatrix, pos, tgt);
    // Taken from the matrix so that it is the normalised direction, not the raw difference.
    direction = cameraMatrix.GetZAxis();
    CalcMatrices();
}

void View::SetCameraRollAndLookAt(const OrnVector3& pos, const OrnVector3& tgt, float roll) {
    position = pos;
    target = tgt;
    direction = tgt - pos;
    NormaliseKeep(direction);
    Matrix look, rollMatrix;
    SetCameraMatrixLookAt(&look, pos, tgt);
    rollMatrix.SetIdentity();
    rollMatrix.SetRotationRoll(roll);
    cameraMatrix.SetIdentity();
    cameraMatrix.SetXAxis(look.GetXAxis());
    cameraMatrix.SetYAxis(look.GetYAxis());
    cameraMatrix.SetZAxis(look.GetZAxis());
    // The roll is the left operand, so with row vectors it acts first, in the camera's own space,
    // before the look-at axes turn the result into world space. The position is set afterwards and
    // is not rolled.
    cameraMatrix.Multiply3x3(&rollMatrix, &cameraMatrix);
    cameraMatrix.SetTranslation(pos);
    CalcMatrices();
}

// Leaves position, target and direction as they were; only the matrices and the frustum follow the
// new camera.
void View::SetCameraMatrix(Matrix* m) {
    cameraMatrix = *m;
    CalcMatrices();
}

// Must run after every change to cameraMatrix. The last column is reset to 0, 0, 0, 1 first, so
// that the matrix is a plain affine transform when it is inverted. The frustum is rebuilt from the
// camera-space one each time, so errors do not build up.
void View::CalcMatrices() {
    cameraMatrix.m[0][3] = cameraMatrix.m[1][3] = cameraMatrix.m[2][3] = 0.0f;
    cameraMatrix.m[3][3] = 1.0f;
    viewMatrix.InverseSimple(&cameraMatrix);
    viewProjectionMatrix.Multiply4x4(&viewMatrix, &projectionMatrix);
    frustum.ApplyMatrix(&cameraFrustum, &cameraMatrix);
}

// The angle is horizontal: 0.8 is 512 / 640, so 90 degrees gives sx = 1 and sy = 1.25. Depth comes
// out as 0 at the near plane and 1 at the far plane, which must differ. Call it outside 2D mode,
// because SetOrtho keeps the projection to restore in the same savedGxProjection.
void View::SetProjection(float fov, float nearP, float farP) {
    float d = farP - nearP;
    float q = farP / d;
    fieldOfView = fov;
    float c = 1.0f / std::tan(fov * 0.5f);
    float sx = c * aspectRatio[0];
    float sy = (c / 0.8f) * aspectRatio[1];
    memset(&projectionMatrix, 0, sizeof(projectionMatrix));
    projectionMatrix.m[0][0] = sx;
    projectionMatrix.m[1][1] = sy;
    projectionMatrix.m[2][2] = q;
    projectionMatrix.m[2][3] = 1.0f;
    projectionMatrix.m[3][2] = -q * nearP;
    viewProjectionMatrix.Multiply4x4(&viewMatrix, &projectionMatrix);
    // The same projection for GX, whose camera looks along -Z and whose depth runs from -1 at the
    // near plane to 0 at the far plane.
    Mtx44 gx;
    memset(gx, 0, sizeof(gx));
    gx[0][0] = sx;
    gx[1][1] = sy;
    gx[2][2] = -nearP / d;
    gx[2][3] = -(farP * nearP) / d;
    gx[3][2] = -1.0f;
    GXGetProjectionv(savedGxProjection);
    GXSetProjection(gx, GX_PERSPECTIVE);
    // Reads the projection back in the seven-value form that Use sends again later.
    GXGetProjectionv(gxProjection);
    // UpdateViewFrustum reads both distances from the members, so they must be stored before the
    // call.
    nearPlane = nearP;
    farPlane = farP;
    UpdateViewFrustum(sx, sy);
    CalcMatrices();
}

void View::SetAspectRatio(float x, float y) {
    aspectRatio[0] = x;
    aspectRatio[1] = y;
    SetProjection(fieldOfView, nearPlane, farPlane);
}

static OrnVector4 Plane(float x, float y, float z) {
    OrnVector3 n(x, y, z);
    NormaliseKeep(n);
    return OrnVector4(n.x, n.y, n.z, 0.0f);
}

// A point is inside a side plane when its dot product with the inward normal is positive. At 90
// degrees the left normal is (1, 0, 1) normalised, so (-5, 0, 5) lies exactly on the edge. All
// side planes pass through the apex and need no offset; plane 0 only measures depth.
void View::UpdateViewFrustum(float sx, float sy) {
    cameraFrustum.origin = OrnVector4(0, 0, 0, 0);
    cameraFrustum.nearDistance = nearPlane;
    cameraFrustum.farDistance = farPlane;
    cameraFrustum.planes[0] = OrnVector4(0, 0, 1, 0);
    cameraFrustum.planes[1] = Plane(sx, 0, 1);
    cameraFrustum.planes[2] = Plane(-sx, 0, 1);
    cameraFrustum.planes[3] = Plane(0, sy, 1);
    cameraFrustum.planes[4] = Plane(0, -sy, 1);
}

// Normals are rotated only, while the apex is also moved. The distances are copied unscaled, so
// the matrix must not scale. Working from a copy lets source be this same frustum.
void Frustum::ApplyMatrix(Frustum* source, Matrix* mp) {
    Frustum s = *source;
    const Matrix& m = *mp;
    for (int i = 0; i < 5; i++) {
        const OrnVector4& n = s.planes[i];
        planes[i] = OrnVector4(n.x * m.m[0][0] + n.y * m.m[1][0] + n.z * m.m[2][0],
                               n.x * m.m[0][1] + n.y * m.m[1][1] + n.z * m.m[2][1],
                               n.x * m.m[0][2] + n.y * m.m[1][2] + n.z * m.m[2][2], 0.0f);
    }
    const OrnVector4& o = s.origin;
    origin = OrnVector4(o.x * m.m[0][0] + o.y * m.m[1][0] + o.z * m.m[2][0] + m.m[3][0],
                        o.x * m.m[0][1] + o.y * m.m[1][1] + o.z * m.m[2][1] + m.m[3][1],
                        o.x * m.m[0][2] + o.y * m.m[1][2] + o.z * m.m[2][2] + m.m[3][2], 0.0f);
    nearDistance = s.nearDistance;
    farDistance = s.farDistance;
}

// Measures the centre from the apex, then rejects the sphere only if it lies wholly outside one
// plane, so one near a corner can pass without being in view. With radius 2, a side distance of -2
// is rejected and -1.9 is kept.
bool Frustum::IsVisible(const OrnVector3& c, float radius) const {
    float dx = c.x - origin.x, dy = c.y - origin.y, dz = c.z - origin.z;
    float depth = dx * planes[0].x + dy * planes[0].y + dz * planes[0].z;
    if (depth < nearDistance - radius || depth > farDistance + radius) return false;
    for (int i = 1; i < 5; i++)
        if (dx * planes[i].x + dy * planes[i].y + dz * planes[i].z <= -radius) return false;
    return true;
}

void View::Use() {
    pCurrentView = this;
    // Scales from the last logical pixel to the last real one. The 1 added below counts the
    // inclusive edge: at 640 pixels, 0 to 639 gives a width of 640.
    float kx = float(gDisplay.renderWidth - 1) / 639.0f;
    float ky = float(gDisplay.renderHeight - 1) / 511.0f;
    float left = renderArea[0] * kx, top = renderArea[1] * ky;
    float width = 1.0f + renderArea[2] * kx - left;
    float height = 1.0f + renderArea[3] * ky - top;
    GXSetViewport(left, top, width, height, 0.0f, 1.0f);
    GXSetScissor(u32(left), u32(top), u32(width), u32(height));
    UpdateLighting();
    GXSetProjectionv(gxProjection);
    // The view matrix must be up to date before the next call loads it. Passing null makes world
    // space the model space until an object sets its own matrix.
    CalcMatrices();
    SetLocalToWorldMatrix(nullptr);
}

// Swapping the indices transposes the matrix, and the minus sign turns the engine's +Z into GX's
// -Z: a point 10 in front of the camera gets z = -10. A null localToWorld means the view matrix
// alone.
void View_GXModelView(Matrix* localToWorld, Matrix* view, float g[3][4]) {
    Matrix m = *view;
    if (localToWorld) m.Multiply(localToWorld, view);
    for (int c = 0; c < 4; c++) {
        g[0][c] = m.m[c][0];
        g[1][c] = m.m[c][1];
        g[2][c] = -m.m[c][2];
    }
}

void View::SetLocalToWorldMatrix(Matrix* localToWorld) {
    Mtx g;
    View_GXModelView(localToWorld, &viewMatrix, g);
    GXLoadPosMtxImm(g, GX_PNMTX0);
    GXLoadNrmMtxImm(g, GX_PNMTX0);
    // Slot 2 gets the same rotation without translation, so positions sent through it turn with
    // the camera but do not move with it.
    g[0][3] = g[1][3] = g[2][3] = 0.0f;
    GXLoadPosMtxImm(g, GX_PNMTX2);
    GXLoadNrmMtxImm(g, GX_PNMTX2);
}

// The three directional lights as far point lights in the pipe's camera space; the ambient
// colour of channel 0. Colour bytes are limited to 0..255 (a light of 1.5 sends 255, a
// negative one 0; an ambient of 1.2 sends 255 rather than a wrapped byte).
void View::UpdateLighting() {
    // Lights are placed using viewMatrix, and the camera setters do not call this, so after a
    // camera move they are stale until Use or a light setter runs.
    for (int i = 0; i < 3; i++) {
        const OrnVector4& c = lightColour[i];
        GXColor colour = {View_ColourByte(c.x), View_ColourByte(c.y), View_ColourByte(c.z), 255};
        const OrnVector4& d = lightDirection[i];
        const Matrix& v = viewMatrix;
        // Rotated into camera space with Z negated, to match the positions View_GXModelView
        // produces.
        OrnVector3 dir(d.x * v.m[0][0] + d.y * v.m[1][0] + d.z * v.m[2][0],
                       d.x * v.m[0][1] + d.y * v.m[1][1] + d.z * v.m[2][1],
                       -(d.x * v.m[0][2] + d.y * v.m[1][2] + d.z * v.m[2][2]));
        NormaliseKeep(dir);
        // The direction is the way the light travels, so the source goes to the opposite side:
        // with an identity view, (0, 1, 0) places it a million units below.
        GXInitLightPos(&sLightObj, -1000000.0f * dir.x, -1000000.0f * dir.y, -1000000.0f * dir.z);
        GXInitLightColor(&sLightObj, colour);
        // Constant terms only, so brightness does not fall off with angle or distance.
        GXInitLightAttn(&sLightObj, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        // GX light names are single bits, so shifting GX_LIGHT0 by 2 selects GX_LIGHT2.
        GXLoadLightObjImm(&sLightObj, GXLightID(GX_LIGHT0 << i));
    }
    GXColor ambient = {View_ColourByte(ambientColour.x), View_ColourByte(ambientColour.y),
                       View_ColourByte(ambientColour.z), 255};
    GXSetChanAmbColor(GX_COLOR0A0, ambient);
}

// An index outside 0 to 2 is ignored.
void View::SetLightDirection(int light, OrnVector3* dir) {
    if (light < 0 || light > 2) return;
    lightDirection[light] = OrnVector4(dir->x, dir->y, dir->z, dir->w);
    UpdateLighting();
}

void View::SetLightColor(int light, OrnVector4* colour) {
    if (light < 0 || light > 2) return;
    lightColour[light] = *colour;
    UpdateLighting();
}

void View::SetAmbientColor(OrnVector4* colour) {
    ambientColour = *colour;
    UpdateLighting();
}

// Red is in the lowest byte: 0x00FF8040 gives red 64, green 128, blue 255 and alpha 0.
void View::SetFogColour(unsigned int c) {
    fogColour[0] = (unsigned char)(c & 0xFF);
    fogColour[1] = (unsigned char)((c >> 8) & 0xFF);
    fogColour[2] = (unsigned char)((c >> 16) & 0xFF);
    fogColour[3] = (unsigned char)(c >> 24);
}

// The fog setters only store their values; nothing is sent to the pipe.
void View::SetFogPlanes(float n, float f) {
    fogNear = n;
    fogFar = f;
}

void View::SetFogIntensity(float minimum, float maximum) {
    fogIntensity[0] = minimum;
    fogIntensity[1] = maximum;
}

// A point in the camera plane (w = 0) has no screen position: it is reported at the centre
// with depth 2, as a point not in front of the camera, instead of dividing by zero.
void View::TransformPoint3Dto2D(OrnVector3* out, const OrnVector3& p) {
    Vector in = {p.x, p.y, p.z, 1.0f};
    Vector v;
    v.ApplyMatrix(&in, &viewProjectionMatrix);
    float W = gDisplay.orthoWidth, H = gDisplay.orthoHeight;
    int Wi = int(W), Hi = int(H);
    if (v.w == 0.0f) {
        out->x = float(Wi / 2);
        out->y = H - float(Hi / 2);
        out->z = 2.0f;
        return;
    }
    float iw = 1.0f / v.w;
    out->x = float(Wi / 2) + 0.5f * W * (v.x * iw);
    // Screen y grows downwards, hence the subtraction: at a height of 512, a projected y of 0.5
    // gives 512 - (256 + 128) = 128. Only the y offset is cut to a whole number; x keeps its
    // fraction.
    out->y = H - (float(Hi / 2) + std::trunc(0.5f * H * (v.y * iw)));
    // Depth is 0 at the near plane and 1 at the far plane; points behind the camera come out above
    // 1.
    out->z = v.z * iw;
}

// The depth is measured along the camera's forward axis, not along the line to the point. k is the
// width of the view there: at 90 degrees and depth 10 it is 20, so the left edge is 10 to the left
// and the top edge 0.8 x 10 = 8 up. This holds for aspect ratios of 1.
void View::TransformPoint2Dto3D(float x, float y, float depth, OrnVector3* out) {
    float W = gDisplay.orthoWidth, H = gDisplay.orthoHeight;
    float t = std::tan(fieldOfView * 0.5f);
    float k = depth * 2.0f * t;
    float ox = k * (x / W - 0.5f);
    float oy = 0.8f * k * (0.5f - y / H);
    OrnVector3 pos = cameraMatrix.GetTranslation();
    OrnVector3 r = pos + cameraMatrix.GetZAxis() * depth + cameraMatrix.GetXAxis() * ox +
                   cameraMatrix.GetYAxis() * oy;
    out->x = r.x;
    out->y = r.y;
    out->z = r.z;
}

// Fills x, y and z only; the caller's w is left untouched.
void View::TransformPoint2Dto3D(float x, float y, float depth, Vector* out) {
    OrnVector3 r;
    TransformPoint2Dto3D(x, y, depth, &r);
    out->x = r.x;
    out->y = r.y;
    out->z = r.z;
}

// Returns the former state so that a caller can put it back. Asking for the mode already set
// changes nothing, even with a different width or height.
bool View::SetOrtho(bool on, float width, float height) {
    bool previous = ortho;
    if (ortho == on) return previous;
    if (on) {
        // The camera must be saved before it is replaced by the identity, which makes 2D
        // coordinates camera coordinates.
        orthoSaveCameraMatrix = cameraMatrix;
        cameraMatrix.SetIdentity();
        CalcMatrices();
        SetLocalToWorldMatrix(nullptr);
        GXGetProjectionv(savedGxProjection);
        float ax = aspectRatio[0], ay = aspectRatio[1];
        Mtx44 m;
        memset(m, 0, sizeof(m));
        // With an aspect of 1, x = 0 maps to -1 and x = width to 1, while y is flipped so that 0
        // is the top. Depths 0 to 1 fill the GX range from -1 to 0.
        m[0][0] = 2.0f * ax / width;
        m[0][3] = -ax;
        m[1][1] = -2.0f * ay / height;
        m[1][3] = ay;
        m[2][2] = -1.0f;
        m[2][3] = -1.0f;
        m[3][3] = 1.0f;
        GXSetProjection(m, GX_ORTHOGRAPHIC);
        ortho = true;
    } else {
        // Restores camera and projection but not the loaded position matrices, so call
        // SetLocalToWorldMatrix before drawing in 3D again.
        cameraMatrix = orthoSaveCameraMatrix;
        CalcMatrices();
        GXSetProjectionv(savedGxProjection);
        ortho = false;
    }
    // Keeps the stored copy in step with the pipe, so that Use sends the projection of the current
    // mode.
    GXGetProjectionv(gxProjection);
    return previous;
}

// A quad over the viewport at depth 0.999999 through a 100 x 100 orthographic square.
static void ClearQuad(u8 r, u8 g, u8 b, u8 a) {
    // The four corners are in strip order, and each vertex sends position, colour and texture
    // coordinate in that sequence.
    Orn_SetVDMode(kOrnVDColourTex);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
    static const float corners[4][2] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    for (const auto& c : corners) {
        GXPosition3f32(c[0], c[1], 0.999999f);
        GXColor4u8(r, g, b, a);
        GXTexCoord2f32(0.0f, 0.0f);
    }
    GXEnd();
}

// Must be paired with EndClear, which needs the seven values saved here. The scale maps 0 to 100
// onto -1 to 1, since 0.02 x 100 - 1 = 1, and depth 0.999999 lands just in front of the far plane.
static void BeginClear(float saved[7]) {
    GXGetProjectionv(saved);
    Mtx44 m;
    memset(m, 0, sizeof(m));
    m[0][0] = 0.02f;
    m[0][3] = -1.0f;
    m[1][1] = -0.02f;
    m[1][3] = 1.0f;
    m[2][2] = 1.0f;
    m[2][3] = -1.0f;
    m[3][3] = 1.0f;
    GXSetProjection(m, GX_ORTHOGRAPHIC);
    GXSetCurrentMtx(GX_PNMTX1);
    Material::UseNone(-1);
    // Every pixel passes and writes its depth, whatever the buffer held; the alpha test below also
    // lets the zero-alpha quad of ClearZBuffer through.
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
}

// Restores the saved projection, but sets depth mode and matrix slot to fixed values rather than
// to what was there before. The material and alpha test stay as BeginClear left them.
static void EndClear(const float saved[7]) {
    GXSetProjectionv(saved);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCurrentMtx(GX_PNMTX0);
}

void View::ClearZBuffer() {
    float saved[7];
    BeginClear(saved);
    // With colour and alpha writes off, the quad changes depth alone. Both are switched on
    // afterwards, whatever their earlier state.
    GXSetColorUpdate(GX_FALSE);
    GXSetAlphaUpdate(GX_FALSE);
    ClearQuad(0, 0, 0, 0);
    EndClear(saved);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
}

void View::ClearBuffer(int red, int green, int blue, int alpha) {
    float saved[7];
    BeginClear(saved);
    // The pipe writes this constant alpha instead of the quad's 255. Alpha is limited to 0..255,
    // but the colours are only cut to their low byte, so pass them in range.
    GXSetDstAlpha(GX_TRUE, u8(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha));
    ClearQuad(u8(red), u8(green), u8(blue), 255);
    EndClear(saved);
}

// Eight of the 22 slots get a binding; the rest stay zero and so disabled. Controls 16 and 18 each
// serve two slots, one of them inverted.
void Camera::InitModule() {
    static const struct {
        int index, control;
        bool invert;
    } kBindings[] = {{2, 17, false},  {5, 16, false},  {8, 16, true},  {9, 9, false},
                     {12, 19, false}, {15, 18, false}, {18, 18, true}, {21, 11, false}};
    memset(keyMapDS, 0, sizeof(keyMapDS));
    for (const auto& b : kBindings) {
        keyMapDS[b.index].control = b.control;
        keyMapDS[b.index].invert = b.invert;
        keyMapDS[b.index].enabled = 1;
    }
}

// The key map is shared, not copied, so a change to keyMapDS reaches every camera set up here. The
// camera starts 10 units behind the origin, facing it; last[0] is not set.
void Camera::Init() {
    mode = 0;
    word2 = 2;
    keyMap = keyMapDS;
    speedMultiplier = 1.0f;
    position = OrnVector3(0, 0, -10);
    velocity = OrnVector3(0, 0, 0);
    direction = OrnVector3(0, 0, 1);
    last[1] = 0.0f;
    last[2] = 0.0f;
    last[3] = 1.0f;
}
