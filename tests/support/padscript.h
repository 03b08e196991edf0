// Test helper: makes the pads read a script whose frame numbers count from the presented
// frame at which it is installed ("0 A" holds from now on), and advances frames.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "console/vi/vi.h"
#include "host/host.h"
#include "host/inputscript.h"

inline void TestPads_Script(const std::string& lines) {
    Host_Settings().headless = true; // never open a real device
    const unsigned base = VI_FrameCount();
    std::string text;
    size_t pos = 0;
    while (pos < lines.size()) {
        size_t end = lines.find('\n', pos);
        if (end == std::string::npos) end = lines.size();
        std::string line = lines.substr(pos, end - pos);
        size_t blank = line.find(' ');
        long frame = std::stol(line.substr(0, blank));
        text += std::to_string(base + frame) +
                (blank == std::string::npos ? "" : line.substr(blank)) + "\n";
        pos = end + 1;
    }
    HostInputScript script;
    std::string error;
    ASSERT_TRUE(Host_ParseInputScript(text, script, error)) << error;
    Host_SetInputScript(script);
}

inline void TestPads_NextFrame() {
    VIFlush();
}

// Moves to the next frame, from which the pads hold the given states: one line per port,
// each without its frame number ("a stick=127,0", "port=1 b", "unplugged").
inline void TestPads_Hold(const std::string& lines) {
    TestPads_NextFrame();
    std::string text;
    size_t pos = 0;
    while (pos <= lines.size()) {
        size_t end = lines.find('\n', pos);
        if (end == std::string::npos) end = lines.size();
        text += "0 " + lines.substr(pos, end - pos) + "\n";
        pos = end + 1;
    }
    TestPads_Script(text);
}
