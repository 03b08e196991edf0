// The screen effects' stand-in until the game's screen effects are built: the full-screen
// black fade, the letterbox borders and the iris mask's state. That module replaces this file.
#pragma once

// The iris mask's state (ScreenMask below).
int ScreenEffect_MaskState();

// A float ramped towards a target by a fixed step per update, the step sized for 30 updates
// per second (stands for the screen effects' ControlFloat). Value and target may be written
// directly for a jump.
struct ControlFloat {
    float value = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    // step = (target - value) / (30 x seconds); a target equal to the current one changes
    // nothing; 0 seconds arrive at the next update.
    void SetTarget(float newTarget, float seconds);
    // Moves the value by the step, never past the target.
    void Update();
    // Value and target at once.
    void Jump(float v) {
        value = target = v;
        step = 0.0f;
    }
};

// The iris mask (stands for the screen effects' ScreenMask): 0 open, 1 closing, 2 closed
// (full), 3 opening. Closing becomes closed, and opening becomes open, on the next update;
// while closing or closed the picture is black.
class ScreenMask {
  public:
    static int state;
    static int material; // the material the mask is drawn with (1 or 2); only remembered
    static void SetState(int newState, int withMaterial = 1);
    static int GetState() { return state; }
};

// The screen effects (stands for ScreenEffect): the full-screen black fade and the letterbox
// borders, drawn as a black quad and two black bars, and the mask.
class ScreenEffect {
  public:
    static ControlFloat screenAlpha; // 0 clear .. 1 black
    static ControlFloat borderAlpha; // 0 none .. 1 letterbox: height factor and opacity
    // A level starts and ends with the screen clear, no borders and the mask open.
    static void Init() { Reset(); }
    static void Deinit() { Reset(); }
    // The infra-red overlay (stand-in: its flag is kept, nothing is drawn or loaded).
    static bool bInfraRed;
    static void InitInfraRed() {}
    static void Reset();
    static void Update();
    // In 640 x 512 orthographic mode.
    static void Draw();
};
