/*
 * Checks music streaming against track files written to a temporary disc folder. MusicTest writes
 * the tracks and then starts the sound layer over them; the tests start, pause and stop music
 * through the Sound_Music calls and read the outcome from the DTK state, the AI stream volume and
 * the mixed frames. The fade multiplier is a global that Sound_Update moves by one step per call.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "console/dtk/adp.h"
#include "console/dtk/dtk.h"
#include "engine/sound/soundinternal.h"
#include "tests/engine/sound/soundfixture.h"

namespace fs = std::filesystem;

// A disc folder with streamed tracks: blocks of a loud square wave.
class MusicTest : public SoundTest {
  protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folders.
        dir = fs::temp_directory_path() / ("dorvin_music_" + std::to_string(getpid()));
        fs::create_directories(dir / "music");
        WriteTrack("music_mainmenu", 8000);
        WriteTrack("tiny", 1);
        Host_Settings().discDir = dir.string();
        SoundTest::SetUp();
    }
    // The sound layer shuts down before the folder with its track files is removed.
    void TearDown() override {
        SoundTest::TearDown();
        fs::remove_all(dir);
    }
    void WriteTrack(const char* name, int blocks) {
        std::string path = (dir / "music" / (std::string(name) + ".adp")).string();
        FILE* f = fopen(path.c_str(), "wb");
        for (int b = 0; b < blocks; b++) {
            u8 block[32] = {0x0C, 0x0C, 0x0C, 0x0C}; // filter 0, shift 12: nibble x 1
            for (int i = 4; i < 32; i++)
                block[i] = ((b + i) & 4) ? 0x77 : 0x99;
            fwrite(block, 1, 32, f);
        }
        fclose(f);
    }
    fs::path dir;
};

TEST_F(MusicTest, PlayStreamsTheTrackInTheRepeatModeAsked) {
    Sound_MusicPlay("music_mainmenu", true);
    EXPECT_EQ(DTKGetRepeatMode(), u32(DTK_MODE_REPEAT1));
    ASSERT_NE(DTKGetCurrentTrack(), nullptr);
    EXPECT_STREQ(DTKGetCurrentTrack()->fileName, "music/music_mainmenu.adp");
    EXPECT_EQ(DTKGetState(), u32(DTK_STATE_RUN));
    EXPECT_EQ(Sound_MusicTrack()->length, 8000u * 32);
    EXPECT_TRUE(Sound_MusicIsPlaying());
    s16 out[320];
    AI_MixFrame(out);
    int loud = 0;
    for (s16 v : out)
        loud += v != 0;
    EXPECT_GT(loud, 200);

    Sound_MusicPlay("music_mainmenu", false);
    EXPECT_EQ(DTKGetRepeatMode(), u32(DTK_MODE_NOREPEAT));
    Sound_MusicStop();
    EXPECT_FALSE(Sound_MusicIsPlaying());
}

TEST_F(MusicTest, PauseAndResumeOnlyChangeRunningOrPausedStreams) {
    Sound_MusicPause(true);
    // Pausing with no track leaves the stream stopped, not paused.
    EXPECT_EQ(DTKGetState(), u32(DTK_STATE_STOP));
    Sound_MusicPlay("music_mainmenu", true);
    Sound_MusicPause(false);
    EXPECT_EQ(DTKGetState(), u32(DTK_STATE_RUN));
    Sound_MusicPause(true);
    EXPECT_EQ(DTKGetState(), u32(DTK_STATE_PAUSE));
    EXPECT_TRUE(Sound_MusicIsPlaying());
    Sound_MusicPause(false);
    EXPECT_EQ(DTKGetState(), u32(DTK_STATE_RUN));
}

TEST_F(MusicTest, StreamVolumeIsVolumeTimesMasterTimesFade) {
    Sound_SetMasterVolume(1.0f, 0.5f);
    Sound_MusicSetVolume(200);
    // The second master volume applies to music: 200 * 0.5 * a fade of 1 = 100. The getter returns
    // the unscaled 200.
    EXPECT_EQ(AIGetStreamVolLeft(), 100);
    EXPECT_EQ(AIGetStreamVolRight(), 100);
    EXPECT_EQ(Sound_MusicGetVolume(), 200);
}

TEST_F(MusicTest, ASilentFadeLeftOverRisesOverSixtyFrames) {
    musicFadeVolumeMultiplier = 0.0f;
    Sound_MusicPlay("music_mainmenu", true);
    EXPECT_EQ(musicFadeVolumeMultiplier, 0.0f); // a new track does not reset the fade
    // Each update adds a sixtieth, so 59 of them stop just short of full volume.
    for (int i = 0; i < 59; i++)
        Sound_Update();
    EXPECT_LT(musicFadeVolumeMultiplier, 1.0f);
    Sound_Update();
    EXPECT_EQ(musicFadeVolumeMultiplier, 1.0f);
    EXPECT_EQ(AIGetStreamVolLeft(), 255);
}

TEST_F(MusicTest, TracksThatCannotBeQueuedLeaveTheStreamStopped) {
    Sound_MusicPlay("music_mainmenu", true);
    Sound_MusicPlay("no_such_track", true);
    // A failed play still ends the track that was running.
    EXPECT_FALSE(Sound_MusicIsPlaying());
    Sound_MusicPlay("music_mainmenu", true);
    // "music/" and ".adp" add 10 characters, which makes 32 before the terminator.
    Sound_MusicPlay("a_name_of_twenty_two_c", true); // 22 characters: the path overflows
    EXPECT_FALSE(Sound_MusicIsPlaying());
    EXPECT_EQ(DTKGetCurrentTrack(), nullptr);
    // A one-block track fades out at once and stops at its end without repeat.
    Sound_MusicPlay("tiny", false);
    EXPECT_TRUE(Sound_MusicIsPlaying());
    float before = musicFadeVolumeMultiplier;
    Sound_Update();
    EXPECT_LT(musicFadeVolumeMultiplier, before);
    Frames(2);
    EXPECT_FALSE(Sound_MusicIsPlaying());
}
