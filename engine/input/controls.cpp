/*
 * Holds the game's input objects and the tables that turn pad buttons into logical buttons and
 * on-screen glyphs. Installing a scheme points the game input at a row of inputMapping and hands
 * the same row of pAsciiMaps to the glyph code, so prompts follow the buttons. A scheme number
 * from outside goes through Controls_ValidScheme before it is used as an index. The functions at
 * the end turn glyphs, engine buttons and sticks into key names.
 */
#include "engine/input/controls.h"

#include "console/pad/pad.h"

NyxInput currentControl;
NyxInput nullControl;

// Entry p is the logical button fed by pad button p, -1 for none. Schemes 0 and 1 differ in
// logical buttons 6 and 7, and slots 6 and 7 of their glyph rows are swapped to match; change both
// tables together.
NyxInputMapping inputMapping[kControlSchemes] = {
    {{-1, -1, -1, 12, 0, 3, 1, 2, -1, 11, 8, 9, 4, 7, 5, 6}},
    {{-1, -1, -1, 12, 0, 3, 1, 2, -1, 11, 8, 9, 4, 6, 5, 7}},
    {{-1, -1, -1, 12, 0, 9, 1, 8, -1, 10, -1, 11, 4, 7, 5, 6}},
    {{-1, -1, -1, 12, 0, 3, 1, 2, -1, 9, 11, 8, 4, 7, 5, 6}},
};

NyxInputMapping FrontEndControlsMapping = {{-1, -1, -1, 8, 0, 3, 1, 2, -1, 9, 10, 11, 6, 7, 5, 4}};

// Slot k: the glyph of the pad button feeding logical button k (0x80 where none does);
// slot 12 is Start, slots 13 to 16 are the same in every scheme.
char pAsciiMaps[kControlSchemes][18] = {
    {'\x81', '\x83', '\x84', '\x82', '\x85', '\x87', '\x88', '\x86', '\x7f', '\x89', '\x80', '\x8a',
     '\x8d', '\x8b', '\x8e', '\x8f', '\x90', 0},
    {'\x81', '\x83', '\x84', '\x82', '\x85', '\x87', '\x86', '\x88', '\x7f', '\x89', '\x80', '\x8a',
     '\x8d', '\x8b', '\x8e', '\x8f', '\x90', 0},
    {'\x81', '\x83', '\x84', '\x82', '\x85', '\x87', '\x88', '\x86', '\x84', '\x82', '\x8a', '\x89',
     '\x8d', '\x8b', '\x8e', '\x8f', '\x90', 0},
    {'\x81', '\x83', '\x84', '\x82', '\x85', '\x87', '\x88', '\x86', '\x89', '\x8a', '\x80', '\x7f',
     '\x8d', '\x8b', '\x8e', '\x8f', '\x90', 0},
};

// The scheme number comes from save data, which a damaged or foreign card can hold anything in.
int Controls_ValidScheme(int n) {
    return (n >= 0 && n < kControlSchemes) ? n : 0;
}

// Indexes both tables without a check. The mapping is kept by address, which
// Controls_SetDefaultMapping compares to tell whether scheme 0 is active.
void Controls_InstallScheme(int scheme) {
    currentControl.SetMapping(&inputMapping[scheme]);
    NyxInput::SetAsciiMap(pAsciiMaps[scheme]);
}

void Controls_InitInputs() {
    currentControl.Init(0);
    currentControl.stickMode = kNyxStickRadial;
    Controls_InstallScheme(0);
    nullControl.Init(0);
    nullControl.disabled = 1;
}

void Controls_DeinitInputs() {
    currentControl = NyxInput{};
    nullControl = NyxInput{};
    NyxInput::ResetAsciiMap();
}

void Controls_SetDefaultMapping() {
    if (currentControl.mapping != &inputMapping[0]) Controls_InstallScheme(0);
}

NyxInputMapping* Controls_GetMapping(int n) {
    return &inputMapping[Controls_ValidScheme(n)];
}

const char* Controls_GlyphKeyName(unsigned char glyph) {
    struct GlyphButton {
        unsigned char glyph;
        u16 button;
    };
    // Ties glyphs to physical buttons, so it holds for each scheme. Codes not listed, such as 0x80
    // for no button, end in null.
    static const GlyphButton kGlyphs[] = {
        {0x7F, PAD_TRIGGER_L},   {0x81, PAD_BUTTON_UP},   {0x82, PAD_BUTTON_RIGHT},
        {0x83, PAD_BUTTON_DOWN}, {0x84, PAD_BUTTON_LEFT}, {0x85, PAD_BUTTON_Y},
        {0x86, PAD_BUTTON_X},    {0x87, PAD_BUTTON_A},    {0x88, PAD_BUTTON_B},
        {0x89, PAD_TRIGGER_R},   {0x8A, PAD_TRIGGER_Z},   {0x8D, PAD_BUTTON_START},
    };
    if (!PADIsKeyboard(currentControl.device)) return nullptr;
    for (const GlyphButton& g : kGlyphs)
        if (g.glyph == glyph) return PADKeyName(g.button);
    return nullptr;
}

const char* Controls_ButtonKeyName(int engineButton) {
    // Guards the ButtonMasks lookup, which turns the engine's number into the pad's button mask.
    if (engineButton < 0 || engineButton >= kInputButtonCount) return nullptr;
    return PADKeyName(ButtonMasks[engineButton]);
}

const char* Controls_StickKeyNames(int stick) {
    return PADStickKeys(stick);
}
