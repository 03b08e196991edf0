// One pad's logical input, as game code reads it: two dead-zoned stick vectors in one of four
// stick modes, their magnitudes, and 32 logical button values in 0..1 with the values of the
// update before. Logical buttons 0 to 15 come through a replaceable 16-entry mapping (the
// control scheme); 16 to 31 always carry the engine buttons at fixed places.
#pragma once
#include "console/types.h"
#include "engine/input/input.h"

// Entry i: the logical button (0..31) that engine button i feeds, or -1 for none.
struct NyxInputMapping {
    s32 button[16];
};

enum { kNyxInputButtons = 32, kNyxInputMappedButtons = 16 };

// Stick modes.
enum {
    kNyxStickPerAxis = 0,
    kNyxStickRadial = 1,
    kNyxStickRadialSnapped = 2, // radial, directions near an axis snap onto it
    kNyxStickEightWay = 3,
};

class NyxInput {
  public:
    float stickX, stickY; // main stick, -1..1, y positive up
    float subStickX, subStickY;
    float stickMagnitude, subStickMagnitude; // 0..1
    NyxInputMapping* mapping;                // null: no mapped buttons
    InputDevices device;
    u8 disabled; // while set every value reads 0
    float current[kNyxInputButtons];
    float previous[kNyxInputButtons];
    s32 stickMode;

    void Init(InputDevices device);
    void Update();
    void SetMapping(NyxInputMapping* mapping);
    void Reset();
    bool AnyButtonChanged() const;
    bool AnyButtonPressed() const;

    // The glyph map used by RemapString, shared by every input: 17 glyph codes of the game
    // font and a terminating zero.
    static char* pAsciiMap;
    static void SetAsciiMap(char* map);
    // The map in force before any scheme was installed.
    static void ResetAsciiMap();
    // Replaces, in place, each button-glyph placeholder byte by the glyph of the active map.
    static void RemapString(char* text);
};

// Tuning shared by every input.
extern float thumbstickDeadZone;
extern float buttonDeadZone;
extern const float malteseDeadAngle;
// Engine button -> logical button 16..31.
extern const s32 defaultMapping[16];

// One stick given as two axis values 0..255 (y growing downwards) through a stick mode, into
// -1..1 with y positive up. Unknown modes leave the outputs as they are.
void NyxInput_ApplyStickMode(int mode, int x, int y, float* outX, float* outY);
// Eight-way direction of a stick given as two axis values 0..255.
void Octal(int x, int y, float* outX, float* outY);
