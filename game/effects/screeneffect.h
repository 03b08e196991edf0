// The full-screen effects of the current level: the black fades, the letterbox borders of
// in-game cutscenes, the iris mask that closes over the picture on death and at level ends,
// and the infra-red tint of one level's cutscenes. Other parts of the game start them by
// writing the static members and calling the operations below.
#pragma once

class Material;

// A float ramped towards a target by a fixed step per update, the step sized for 30 updates
// per second whatever the real update rate. Value and target may be written directly.
struct ControlFloat {
    float value = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    // step = (target - value) / (30 x seconds); a target equal to the current one changes
    // nothing (a running ramp keeps its pace); 0 seconds arrive at the next update.
    void SetTarget(float newTarget, float seconds);
    // Moves the value by the step, never past the target.
    void Update();
    // Value and target at once.
    void Jump(float v) {
        value = target = v;
        step = 0.0f;
    }
};

// The iris mask: 0 off, 1 closing, 2 closed, 3 opening. It moves by itself only from 1 to 2
// (at the maximum scale) and from 3 to 0 (at the minimum scale), one advance per update in
// which the play time has moved.
struct ScreenMask {
    enum { kOff = 0, kClosing = 1, kClosed = 2, kOpening = 3 };
    int state = kOff;
    float scale = 0.0f;
    float minimumScale = 0.0f;
    float maximumScale = 0.0f;
    Material* maskMaterial = nullptr;
    Material* secondMaterial = nullptr;
    Material* currentMaterial = nullptr; // the one drawn

    // The mask's turn (radians), its speed (radians per second) and the play time at its
    // last advance (-1 before the first).
    static float currentRotate;
    static float rotateSpeed;
    static float fLastTime;

    void Init(const char* maskMaterialName, const char* secondMaterialName, float minScale,
              float maxScale);
    void Deinit();
    // Entering 1 (closing) also starts the turn at 0 and the scale at the minimum; the other
    // states change nothing else (opening starts from wherever the scale is).
    void SetState(int newState);
    int GetState() const { return state; }
    // Closing from now on with the second material (the level exit's and the end cutscene's
    // mask).
    void CloseWithSecondMaterial();
    void Update();
    // In the 640 x 512 orthographic mode.
    void Draw();
};

// A full-width rectangle reaches 107 units beyond both sides in widescreen.
float ScreenEffect_Left();
float ScreenEffect_Right();

class ScreenEffect {
  public:
    static ControlFloat screenAlpha;  // the main fade: 0 clear .. 1 black
    static ControlFloat screenAlpha2; // a second fade, shown only while the main one is clear
    static ControlFloat borderAlpha;  // the letterbox: height factor and opacity
    static ScreenMask screenMask;
    static bool bInfraRed; // draw the infra-red band in this frame; every Draw clears it
    static Material* pMaskInfraRed;
    static Material* pMaskInfraRedAdd;

    // A level starts with a fade in from black (15 updates), no second fade, no borders,
    // the mask off, the infra-red off and its materials absent.
    static void Init();
    static void Deinit();
    // Everything clear and off, without touching materials (a state for tests and for the
    // time between levels).
    static void Reset();
    static void InitInfraRed();
    static void Update();
    // In the 640 x 512 orthographic mode: the infra-red band, the fade, the letterbox, the
    // mask.
    static void Draw();
    // One full-width rectangle from y top to y bottom in the colour (r, g, b, a), with the
    // material or none.
    static void DrawBar(float top, float bottom, const float colour[4], Material* material);
};
