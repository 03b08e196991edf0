// The choice of the audio drivers SDL tries.
#include <gtest/gtest.h>

#include <string>

#include "host/audio.h"

namespace {

// An empty string counts as no choice, the same as null. A named driver gives null even when no
// ALSA device exists, as the "dummy" row shows.
TEST(AudioDrivers, AlsaIsLeftOutOnlyWithoutADeviceAndWithoutAChoice) {
    const struct {
        const char* chosen;
        bool alsaDevice;
        const char* drivers; // null: SDL's own order
    } cases[] = {
        {nullptr, false, "pipewire,pulseaudio,jack"},
        {"", false, "pipewire,pulseaudio,jack"},
        {nullptr, true, nullptr},
        {"dummy", false, nullptr},
        {"alsa", true, nullptr},
    };
    for (const auto& c : cases) {
        const char* got = Host_AudioDrivers(c.chosen, c.alsaDevice);
        // std::string must not be built from null, so both sides swap it for the same placeholder
        // text.
        EXPECT_EQ(std::string(got ? got : "(SDL's order)"),
                  std::string(c.drivers ? c.drivers : "(SDL's order)"))
            << (c.chosen ? c.chosen : "(none)") << " " << c.alsaDevice;
    }
}

} // namespace
