// Scripted pad input (--input FILE): frame-numbered pad states that replace the real pads, for
// tests and replays. One line per change of one port:
//
//     # comment
//     FRAME [port=P] [unplugged | items...]
//
// FRAME is the presented frame from which the line holds (0 is the first frame of the game
// loop), increasing from line to line of the same port. Items: button names (a, b, x, y, z,
// l, r, start, up, down, left, right, and reset for the console's reset button), stick=X,Y
// and cstick=X,Y (raw console values -128..127, y positive up), lt=N and rt=N (analog
// triggers 0..255), and keyboard (the line's input was typed on the keyboard: prompts show
// keys). Naming l or r without a value pulls that trigger fully. A port reads as
// unplugged before its first line and while its line says so; ports 1 to 3 are unplugged
// unless a line names them.
#pragma once
#include <string>
#include <vector>

#include "host/input.h"

struct HostScriptLine {
    uint32_t frame = 0;
    HostPadState pad;
    bool reset = false;
};

struct HostInputScript {
    std::vector<HostScriptLine> ports[kHostPadPorts];
};

// Parses script text. On failure returns false with "line N: what is wrong" in error.
bool Host_ParseInputScript(const std::string& text, HostInputScript& script, std::string& error);
// Reads and parses a script file and makes it the pads' source. On failure returns false with
// the file name and the line number in error.
bool Host_LoadInputScript(const std::string& path, std::string& error);

void Host_SetInputScript(const HostInputScript& script);
void Host_ClearInputScript();
bool Host_InputScriptActive();
// The four ports at a frame, and whether the reset button is held then.
void Host_InputScriptRead(uint32_t frame, HostPadState pads[kHostPadPorts], bool* reset);
