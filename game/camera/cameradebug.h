// The camera's debug controller (the camera-collision switch and the information overlay that
// "cameraDebug" turns on) and the module that keeps the current controller and the camera's
// log calls, which discard their text.
#pragma once

class Font;
class NyxCamera;

class NyxCameraDebug {
  public:
    bool bShowInfo;        // "cameraDebug" was given
    bool bCameraCollision; // the collision update moves the eye through the sphere
    NyxCamera* pCamera;

    void Init(NyxCamera* camera);
    void Deinit() { pCamera = nullptr; }
};

// Draws one overlay line; tests replace it to record the lines.
using NyxCameraDrawStringFn = void (*)(Font* font, const char* text, float x, float y, float width,
                                       float height, float scale, int align, unsigned int colour);

class NyxCameraCommon {
  public:
    static void SetDebug(NyxCameraDebug* debug) { pDebug = debug; }
    static NyxCameraDebug* GetDebug() { return pDebug; }
    static void LogWarning(const char*) {}
    static void LogOutput(const char*) {}
    static void LogConsole(const char*) {}

    static NyxCameraDebug* pDebug;
    static NyxCameraDrawStringFn drawString;
};
