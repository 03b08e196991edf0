/*
 * Turns the engine button values of one device into logical buttons and stick vectors.
 * NyxInput::Update moves current to previous, reads each button through the Input layer, writes it
 * to its mapped slot and its fixed slot, then sends both sticks through the chosen mode and limits
 * their length to 1. Init has to come before the first Update, which relies on the mapping, device
 * and disabled fields. The dead zones and the glyph map are shared by all inputs.
 */
#include "engine/input/nyxinput.h"

#include <cmath>

#include "engine/core/math/vector.h"

// Both dead zones are fractions of full travel and must stay below 1, because the rescaling
// divides by 1 minus the dead zone.
float thumbstickDeadZone = 0.16f;
float buttonDeadZone = 0.0f;
const float malteseDeadAngle = atanf(0.15f);

// Each of 16 to 31 appears exactly once, so no two engine buttons share a fixed slot.
const s32 defaultMapping[16] = {29, 30, 31, 28, 16, 19, 17, 18, 26, 27, 24, 25, 20, 23, 21, 22};

// In force until the game installs a scheme's map.
static char sInitialAsciiMap[18] = {'\x8b', '\x8e', '\x8f', '\x8d', '\x81', '\x82',
                                    '\x83', '\x84', '\x80', '\x8a', '\x7f', '\x89',
                                    '\x85', '\x86', '\x87', '\x88', '\x90', 0};
char* NyxInput::pAsciiMap = sInitialAsciiMap;

void NyxInput::ResetAsciiMap() {
    pAsciiMap = sInitialAsciiMap;
}

namespace {

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

float NormaliseX(int v) {
    // Centring on 127.5 maps 0 and 255 to exactly -1 and 1. Resting values of 127 or 128 come out
    // near 0.004 in size, well inside the default dead zone.
    return (float(v) - 127.5f) / 127.5f;
}
float NormaliseY(int v) {
    return -(float(v) - 127.5f) / 127.5f;
}

// Length beyond the dead zone, spread over 0..1.
float RadialScale(float m) {
    return Clamp((m - thumbstickDeadZone) / (1.0f - thumbstickDeadZone), 0.0f, 1.0f);
}

// With a dead zone of 0.16, 0.58 becomes 0.42 / 0.84 = 0.5. Inside the dead zone the quotient has
// the wrong sign and the clamp makes it 0.
float PerAxis(float n) {
    float dz = thumbstickDeadZone;
    if (n > 0.0f) return Clamp((n - dz) / (1.0f - dz), 0.0f, 1.0f);
    return Clamp((n + dz) / (1.0f - dz), -1.0f, 0.0f);
}

void Radial(float nx, float ny, float* x, float* y) {
    float m = sqrtf(nx * nx + ny * ny);
    float s = RadialScale(m);
    *x = nx;
    *y = ny;
    // Keeps the direction and replaces the length m by s; the test avoids dividing by a length
    // near zero.
    if (m > 0.0001f) {
        *x = nx * (s / m);
        *y = ny * (s / m);
    }
}

// Directions within the dead angle of an axis snap onto it; the rest of each quadrant is
// spread evenly over what is left.
void RadialSnapped(float nx, float ny, float* x, float* y) {
    *x = nx;
    *y = ny;
    float m = sqrtf(nx * nx + ny * ny);
    if (m == 0.0f) return;
    float a = atan2f(nx, ny); // 0 up, positive towards the right
    float s = RadialScale(m);
    const float quarter = kPi / 4.0f;
    const float k = quarter / (quarter - malteseDeadAngle);
    // c runs through the quadrant centres at -135, -45, 45 and 135 degrees. The dead angle is
    // about 8.5 degrees, so k is about 1.23: 5 degrees lies 40 below its centre, stretches to 49,
    // is clamped to 45 and lands on 0, while 20 degrees becomes about 14.
    for (float c = -3.0f * kPi / 4.0f; c < 0.9f * kPi; c += kPi / 2.0f)
        if (fabsf(a - c) < quarter) a = c + Clamp((a - c) * k, -quarter, quarter);
    *x = s * sinf(a);
    *y = s * cosf(a);
    // sinf and cosf leave tiny remainders on an axis; clearing them makes a snapped direction read
    // exactly 0 on the other axis.
    if (fabsf(*x) < 0.0001f) *x = 0.0f;
    if (fabsf(*y) < 0.0001f) *y = 0.0f;
}

// Per-axis mode can give (1, 1), of length 1.414; this brings it back to about (0.707, 0.707) with
// magnitude 1.
void Limit(float* x, float* y, float* magnitude) {
    float m = sqrtf(*x * *x + *y * *y);
    if (m > 1.0f) {
        *x /= m;
        *y /= m;
        *magnitude = 1.0f;
    } else {
        *magnitude = m;
    }
}

// Placeholder byte -> slot of the glyph map.
const u8 kPlaceholders[17] = {0x95, 0x96, 0x97, 0x98, 0x9b, 0x9d, 0x9e, 0xa0, 0xa6,
                              0xab, 0xac, 0xad, 0xaf, 0xb0, 0xb2, 0xb3, 0xb9};

} // namespace

// Picks one of eight 45 degree sectors centred on the axes and diagonals: 30 degrees is past the
// 22.5 bound but below 67.5, so it gives up and right. Diagonals use 0.707 of the strength on each
// axis to keep the same length. The dead zone is a fixed 0.16 here, so changing thumbstickDeadZone
// does not affect this mode.
void Octal(int x, int y, float* outX, float* outY) {
    float nx = NormaliseX(x), ny = NormaliseY(y);
    *outX = nx;
    *outY = ny;
    float m = sqrtf(nx * nx + ny * ny);
    if (m == 0.0f) return;
    float a = atan2f(nx, ny);
    float s = Clamp((m - 0.16f) / (1.0f - 0.16f), 0.0f, 1.0f);
    float d = 0.707f * s;
    // First row whose bound the angle is below; a value on a bound belongs to the next row.
    struct Row {
        float below, x, y;
    };
    const Row rows[8] = {
        {-2.7488937f, 0, -s}, {-1.9634955f, -d, -d}, {-1.1780972f, -s, 0}, {-0.3926991f, -d, d},
        {0.3926991f, 0, s},   {1.1780972f, d, d},    {1.9634955f, s, 0},   {2.7488937f, d, -d},
    };
    float rx = 0.0f, ry = -s; // beyond the last bound: down
    for (const Row& r : rows) {
        if (a < r.below) {
            rx = r.x;
            ry = r.y;
            break;
        }
    }
    *outX = rx;
    *outY = ry;
}

void NyxInput_ApplyStickMode(int mode, int rawX, int rawY, float* x, float* y) {
    float nx = NormaliseX(rawX), ny = NormaliseY(rawY);
    switch (mode) {
    case kNyxStickPerAxis:
        *x = PerAxis(nx);
        *y = PerAxis(ny);
        break;
    case kNyxStickRadial:
        Radial(nx, ny, x, y);
        break;
    case kNyxStickRadialSnapped:
        RadialSnapped(nx, ny, x, y);
        break;
    case kNyxStickEightWay:
        Octal(rawX, rawY, x, y);
        break;
    default:
        break; // unknown modes keep the values of the update before
    }
}

void NyxInput::Init(InputDevices dev) {
    mapping = nullptr;
    device = dev;
    disabled = 0;
    stickMode = kNyxStickPerAxis;
    for (int i = 0; i < kNyxInputButtons; i++)
        current[i] = previous[i] = 0.0f;
    stickX = stickY = subStickX = subStickY = 0.0f;
    stickMagnitude = subStickMagnitude = 0.0f;
}

void NyxInput::Update() {
    // A missing pad, like a disabled input, reads as untouched.
    if (disabled || Input_GetDeviceStatus(device) != kInputStatusReady) {
        // previous is cleared as well, so losing the pad does not show up as buttons being
        // released.
        for (int i = 0; i < kNyxInputButtons; i++)
            current[i] = previous[i] = 0.0f;
        stickX = stickY = subStickX = subStickY = 0.0f;
        stickMagnitude = subStickMagnitude = 0.0f;
        return;
    }
    for (int i = 0; i < kNyxInputButtons; i++) {
        previous[i] = current[i];
        current[i] = 0.0f;
    }
    for (int i = 0; i < kNyxInputMappedButtons; i++) {
        float v = float(Input_GetButtonState(device, i, nullptr));
        // A full trigger is 150, so with no button dead zone it reaches only about 0.59 here,
        // while a digital button gives 1.
        float f = Clamp((v / 255.0f - buttonDeadZone) / (1.0f - buttonDeadZone), 0.0f, 1.0f);
        if (mapping && mapping->button[i] != -1) {
            float& slot = current[mapping->button[i]];
            // Several engine buttons may feed one logical button; the strongest wins, whatever
            // their order.
            if (f > slot) slot = f;
        }
        float& raw = current[defaultMapping[i]];
        if (f > raw) raw = f;
    }
    int mainX = Input_GetButtonState(device, kInputStickX, nullptr);
    int mainY = Input_GetButtonState(device, kInputStickY, nullptr);
    int subX = Input_GetButtonState(device, kInputSubStickX, nullptr);
    int subY = Input_GetButtonState(device, kInputSubStickY, nullptr);
    NyxInput_ApplyStickMode(stickMode, mainX, mainY, &stickX, &stickY);
    NyxInput_ApplyStickMode(stickMode, subX, subY, &subStickX, &subStickY);
    Limit(&stickX, &stickY, &stickMagnitude);
    Limit(&subStickX, &subStickY, &subStickMagnitude);
}

// Keeps the pointer, not a copy, so the mapping has to outlive its use here. Null is allowed and
// leaves only the fixed slots fed.
void NyxInput::SetMapping(NyxInputMapping* newMapping) {
    mapping = newMapping;
    Reset();
}

void NyxInput::Reset() {
    // A button held across the change is not seen as a new press.
    Update();
    for (int i = 0; i < kNyxInputButtons; i++)
        previous[i] = current[i];
    disabled = 0;
}

// Compares zero against non-zero, so a trigger moving from 0.2 to 0.5 is no change. Only the
// mapped slots 0 to 15 are looked at.
bool NyxInput::AnyButtonChanged() const {
    for (int i = 0; i < kNyxInputMappedButtons; i++)
        if ((current[i] != 0.0f) != (previous[i] != 0.0f)) return true;
    return false;
}

bool NyxInput::AnyButtonPressed() const {
    for (int i = 0; i < kNyxInputMappedButtons; i++)
        if (current[i] != 0.0f && previous[i] == 0.0f) return true;
    return false;
}

// The map is not copied: it must stay valid and hold at least 17 entries, since RemapString
// indexes it by slot.
void NyxInput::SetAsciiMap(char* map) {
    pAsciiMap = map;
}

void NyxInput::RemapString(char* text) {
    if (!text) return;
    for (char* c = text; *c; c++) {
        // char may be signed, and a negative value would never match the placeholder bytes, which
        // are all above 0x7f.
        u8 b = u8(*c);
        for (int slot = 0; slot < 17; slot++) {
            if (kPlaceholders[slot] != b) continue;
            *c = pAsciiMap[slot];
            break;
        }
    }
}
