// The view: camera, perspective projection, render area on the logical 640 x 512 screen,
// frustum, three directional lights with an ambient colour, fog settings and a 2D mode.
// Exactly one view is current; View::Use pushes it into the graphics pipe. Also the Frustum
// (five inward planes, sphere test) and the debug Camera record.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class Frustum {
  public:
    OrnVector4 planes[5]; // forward, left, right, bottom, top (inward unit normals)
    OrnVector4 origin;    // the apex
    float nearDistance;
    float farDistance;

    void ApplyMatrix(Frustum* source, Matrix* m);
    bool IsVisible(const OrnVector3& centre, float radius) const;
};

class View {
  public:
    OrnVector3 position;
    OrnVector3 target;
    OrnVector3 direction;
    Frustum cameraFrustum;
    Frustum frustum;
    bool depthWriteDisabled;
    bool ortho;
    Matrix cameraMatrix;
    Matrix viewMatrix;
    Matrix projectionMatrix;
    float gxProjection[7];
    float savedGxProjection[7];
    Matrix viewProjectionMatrix;
    float renderArea[4]; // left, top, right, bottom (inclusive), logical pixels
    OrnVector4 lightColour[3];
    OrnVector4 ambientColour;
    OrnVector4 lightDirection[3];
    float aspectRatio[2];
    float farPlane;
    float nearPlane;
    float fieldOfView;
    float fogIntensity[2];
    float fogNear, fogFar;
    unsigned char fogColour[4]; // red, green, blue, alpha

    static View* pCurrentView;
    static View* pDefaultView;
    static void InitModule();
    // Releases the default view; no view is in use.
    static void DeinitModule();

    View() = default;
    View(const View&) = default;
    View& operator=(const View&) = default;
    // A view in use that goes away leaves no view in use (nothing draws through it later).
    ~View();

    void Init();
    void Init(float left, float top, float right, float bottom);
    void SetRenderArea(float left, float top, float right, float bottom);
    void SetCameraLookAt(const OrnVector3& position, const OrnVector3& target);
    void SetCameraRollAndLookAt(const OrnVector3& position, const OrnVector3& target, float roll);
    static void SetCameraMatrixLookAt(Matrix* out, const OrnVector3& position,
                                      const OrnVector3& target);
    void SetCameraMatrix(Matrix* m);
    void SetProjection(float fieldOfView, float nearPlane, float farPlane);
    void SetAspectRatio(float x, float y);
    void CalcMatrices();
    void UpdateViewFrustum(float sx, float sy);
    void Use();
    void SetLocalToWorldMatrix(Matrix* localToWorld);
    void UseFog() {}
    void UpdateLighting();
    void SetLightDirection(int light, OrnVector3* direction);
    void SetLightColor(int light, OrnVector4* colour);
    void SetAmbientColor(OrnVector4* colour);
    void SetFogColour(unsigned int colour);
    void SetFogPlanes(float nearDistance, float farDistance);
    void SetFogIntensity(float minimum, float maximum);
    void TransformPoint3Dto2D(OrnVector3* out, const OrnVector3& point);
    void TransformPoint2Dto3D(float x, float y, float depth, Vector* out);
    void TransformPoint2Dto3D(float x, float y, float depth, OrnVector3* out);
    bool SetOrtho(bool on, float width, float height);
    void ClearZBuffer();
    void ClearBuffer(int red, int green, int blue, int alpha);
};

// The debug-camera record and its key map (no other code reads them).
class Camera {
  public:
    struct KeyBinding {
        int control;
        unsigned char invert;
        unsigned char enabled;
    };
    int mode;
    int word2;
    KeyBinding* keyMap;
    float speedMultiplier;
    OrnVector3 position;
    OrnVector3 velocity;
    OrnVector3 direction;
    float last[4];

    static KeyBinding keyMapDS[22];
    static void InitModule();
    void Init();
};

// The engine's debug camera, initialised at start-up.
extern Camera debugCamera;

// The pipe's 3 x 4 model-view matrix for a local-to-world matrix and a view matrix (both in
// the engine's row-vector form): the transpose of local x view with the Z row negated.
void View_GXModelView(Matrix* localToWorld, Matrix* viewMatrix, float out[3][4]);
// A float colour component as a byte: 255 x c, truncated, limited to 0..255.
unsigned char View_ColourByte(float c);
