/*
 * Checks how pan, fader, distance and pitch settings become the left and right gains and the
 * sample ratio of a voice. The tests make the settings through the MIX and AXART calls, run the
 * frame update by hand and read the result back from the voice. The sound system and the sound
 * mode are shared state, so the tests that use a voice quit and start the system again first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "console/ar/ar.h"
#include "console/ax/audiolaw.h"
#include "console/ax/axart.h"
#include "console/ax/mix.h"

// A gain of 32768 stands for 1.0, which leaves a u16 room for the +6 dB case: 1.995262 is about
// 65381.
static double G(u16 v) {
    return v / 32768.0;
}

TEST(Mix, PanAndFaderFollowTheConstantPowerLaw) {
    MIXInit();
    MIXSetSoundMode(MIX_SOUND_MODE_STEREO);
    // The fader counts tenths of a decibel: -60 is 10^(-6/20) = 0.501187. Pan 32 is an angle of
    // pi/8, but 127 must be fully right: 127/128 of a quarter turn would leave 0.012 on the left.
    struct Case {
        int pan, fader;
        double left, right;
    } cases[] = {
        {0, 0, 1.0, 0.0},                                                // hard left
        {127, 0, 0.0, 1.0},                                              // hard right
        {64, 0, std::sqrt(0.5), std::sqrt(0.5)},                         // centre: -3 dB each side
        {64, -60, std::sqrt(0.5) * 0.501187, std::sqrt(0.5) * 0.501187}, // -6.0 dB
        {0, 60, 1.995262, 0.0},                                          // +6.0 dB
        {32, 0, std::cos(M_PI / 8), std::sin(M_PI / 8)},
        {64, -960, 0.0, 0.0}, // silence
        {64, -1000, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        AXPBMIX m = MIX_ComputeGains(0, c.pan, c.fader);
        EXPECT_NEAR(G(m.vL), c.left, 1.0 / 32768) << c.pan << " " << c.fader;
        EXPECT_NEAR(G(m.vR), c.right, 1.0 / 32768) << c.pan << " " << c.fader;
    }
    // In mono even a hard left pan gives equal gains. The mode outlasts the test, so stereo is put
    // back.
    MIXSetSoundMode(MIX_SOUND_MODE_MONO);
    AXPBMIX mono = MIX_ComputeGains(0, 0, 0);
    EXPECT_EQ(mono.vL, mono.vR);
    MIXSetSoundMode(MIX_SOUND_MODE_STEREO);
}

TEST(Mix, ChannelSettingsReachTheVoiceAtTheFrameUpdate) {
    ARInit(nullptr, 0);
    AXQuit();
    AXInit();
    MIXInit();
    AXVPB* v = AXAcquireVoice(31, nullptr, 0);
    MIXInitChannel(v, 0, 0, -960, -960, 0, 127, 0);
    EXPECT_EQ(AX_GetVoiceMix(v).vL, AX_GAIN_UNITY);
    EXPECT_EQ(AX_GetVoiceMix(v).vR, 0);
    MIXSetPan(v, 127);
    MIXSetFader(v, -960);
    EXPECT_EQ(AX_GetVoiceMix(v).vL, AX_GAIN_UNITY); // not before the update
    MIXUpdateSettings();
    EXPECT_EQ(AX_GetVoiceMix(v).vL, 0);
    EXPECT_EQ(AX_GetVoiceMix(v).vR, 0);
    EXPECT_EQ(MIXGetPan(v), 127);
    MIXReleaseChannel(v);
    // The pan was last set to 127, so a fader of 0 would raise the right gain if the channel were
    // still attached.
    MIXSetFader(v, 0);
    MIXUpdateSettings();
    EXPECT_EQ(AX_GetVoiceMix(v).vR, 0); // a released channel no longer writes
    AXQuit();
}

TEST(AxArt, DistanceDirectionVolumeAndPitch) {
    ARInit(nullptr, 0);
    AXQuit();
    AXInit();
    MIXInit();
    AXARTInit();
    AXARTSet3DDopplerScale(1.0f);
    AXARTSet3DDistanceScale(1000.0f);
    AXVPB* v = AXAcquireVoice(31, nullptr, 0);
    AXART_SOUND sound;
    AXART_3D a3d;
    AXART_VOLUME vol;
    AXART_PITCH pitch;
    AXARTInitSound(&sound, v, 16000);
    AXARTInitArt3D(&a3d);
    AXARTInitArtVolume(&vol);
    AXARTInitArtPitch(&pitch);
    a3d.hAngle = 0.0f;
    a3d.dist = 6000.0f; // 6 units: -60 dB
    a3d.update = 1;
    // The rates are 16.16 fixed point: 0xA0000 is ten tenths of a decibel, 0xA3D70A is 163.84
    // cents.
    vol.rate = 0xA0000; // 1 dB per frame
    vol.attenuation = vol.current = 0;
    pitch.rate = 0xA3D70A;
    pitch.cents = 1200 << 16;
    pitch.current = 0;
    AXARTAddArticulator(&sound, &a3d.art);
    AXARTAddArticulator(&sound, &vol.art);
    AXARTAddArticulator(&sound, &pitch.art);
    AXARTAddSound(&sound);
    // No service call has run yet, so AXARTAddSound itself must apply the articulators and clear
    // the update flag.
    EXPECT_EQ(AXART_SoundCount(), 1);
    EXPECT_EQ(a3d.update, 0u);
    EXPECT_NEAR(G(AX_GetVoiceMix(v).vL), 0.001 * std::sqrt(0.5), 2.0 / 32768);

    a3d.dist = 0.0f;
    a3d.hAngle = 1.5707964f; // to the right
    a3d.update = 1;
    vol.attenuation = -60 << 16; // -6 dB, reached at 1 dB per frame
    // Ten frames cover both glides, 6 for the volume and 8 for the pitch, and the values must then
    // hold at their targets.
    for (int i = 0; i < 10; i++)
        AXARTServiceSounds();
    EXPECT_EQ(vol.current, -60 << 16);
    EXPECT_EQ(AX_GetVoiceMix(v).vL, 0);
    EXPECT_NEAR(G(AX_GetVoiceMix(v).vR), 0.501187, 2.0 / 32768);
    // The pitch glides to an octave up at 163.84 cents per frame: 8 frames.
    EXPECT_EQ(pitch.current, 1200 << 16);
    EXPECT_NEAR(AX_GetVoiceSrcRatio(v), 16000.0 / 32000.0 * 2.0, 1e-4);

    AXARTRemoveSound(&sound);
    EXPECT_EQ(AXART_SoundCount(), 0);
    AXQuit();
}

TEST(AudioLaw, DopplerAndDistanceAreNeutralAtRest) {
    EXPECT_FLOAT_EQ(AX_DopplerFactor(0.0f, 1.0f), 1.0f);
    EXPECT_GT(AX_DopplerFactor(10.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(AX_DistanceAttenuationDb(0.0f, 1000.0f), 0.0f);
    EXPECT_FLOAT_EQ(AX_DistanceAttenuationDb(18000.0f, 1000.0f), -180.0f);
    // A scale of 0 must give no loss rather than a division by zero.
    EXPECT_FLOAT_EQ(AX_DistanceAttenuationDb(500.0f, 0.0f), 0.0f);
}
