#include "engine/input/controls.h"

NyxInput currentControl;
NyxInput nullControl;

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
