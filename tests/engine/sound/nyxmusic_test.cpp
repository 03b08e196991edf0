/*
 * Checks track names, switching, ducking and stopping of music, read back through nyxsData and
 * musicMasterVolumeMultiplier. Given a fade time, calls such as NyxSound_PlayMusic only start a
 * change; NyxSound_Update, run by Frames, then carries it out in steps of 1/60 s. In these tests
 * musicState is 0 at rest, 1 while fading in, 2 while fading out and 3 while ducked.
 */
#include <cstring>

#include "console/dtk/dtk.h"
#include "engine/system/system.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/soundinternal.h"
#include "tests/engine/sound/soundfixture.h"

class NyxMusicTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        NyxSound_InitMusic();
        // The level track's name is built from this, giving music_w2a when a test asks for
        // kNyxMusicLevel.
        strcpy(nyxsData.levelName, "w2a");
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    // Hides SoundTest::Frames, which runs audio frames instead of music updates, so a test that
    // needs the other one must qualify the name.
    static void Frames(float seconds) {
        int n = int(seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; i++)
            NyxSound_Update();
    }
};

TEST(NyxMusicNames, TrackNamesByKindAndVariant) {
    char name[32];
    struct {
        int type, variant;
        const char* expect;
    } cases[] = {{1, -1, "music_w2a"},      {2, 1, "music_w2a_mg1"},  {3, -1, "music_w2a_mb"},
                 {4, -1, "music_mainmenu"}, {5, 2, "music_credits2"}, {6, -1, "music_w2a_bb"}};
    for (auto& c : cases) {
        ASSERT_TRUE(NyxSound_MusicTrackName(c.type, "w2a", c.variant, name, 32));
        EXPECT_STREQ(name, c.expect);
    }
    EXPECT_FALSE(NyxSound_MusicTrackName(7, "w2a", -1, name, 32));
    EXPECT_FALSE(NyxSound_MusicTrackName(0, "w2a", -1, name, 32));
}

TEST_F(NyxMusicTest, MainMenuStartsAtOnceAtTheMusicMaster) {
    NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
    EXPECT_EQ(nyxsData.musicState, 0);
    EXPECT_STREQ(Sound_MusicTrackName(), "music_mainmenu");
    EXPECT_FLOAT_EQ(musicMasterVolumeMultiplier, 0.75f);
}

TEST_F(NyxMusicTest, SwitchingFadesOutThenStartsThePendingTrack) {
    NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
    NyxSound_PlayMusic(kNyxMusicLevel, 1.0f, 1.0f, -1);
    EXPECT_EQ(nyxsData.musicState, 2);
    // Compares addresses, not text: the pending name sits in the trackName buffer of nyxsData.
    EXPECT_EQ(nyxsData.pendingTrack, nyxsData.trackName);
    Frames(0.5f);
    EXPECT_NEAR(musicMasterVolumeMultiplier, 0.75f * 0.5f, 0.02f);
    EXPECT_STREQ(Sound_MusicTrackName(), "music_mainmenu"); // the old track still fades
    Frames(0.55f);
    EXPECT_EQ(nyxsData.musicState, 1);
    EXPECT_EQ(nyxsData.pendingTrack, nullptr);
    EXPECT_STREQ(Sound_MusicTrackName(), "music_w2a");
    Frames(1.1f);
    EXPECT_EQ(nyxsData.musicState, 0);
    EXPECT_NEAR(musicMasterVolumeMultiplier, 0.75f, 1e-5);
}

TEST_F(NyxMusicTest, DuckBoundToAVoiceLiftsWhenTheVoiceEnds) {
    int id = Load({Pcm16("line", 6400, 100)}); // 0.2 s of voice line
    int voice = Sound_Play(id);
    ASSERT_GT(voice, 0);
    NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
    NyxSound_DuckMusic(voice, 0.3f, 0.5f);
    EXPECT_EQ(nyxsData.musicState, 3);
    Frames(0.55f);
    EXPECT_NEAR(musicMasterVolumeMultiplier, 0.3f, 1e-4);
    // The voice ends (its audio frames run) and the duck lifts over the same time.
    SoundTest::Frames(60);
    Sound_Update();
    Frames(0.25f);
    // Half of the 0.5 s lift has run, so the level is halfway from 0.3 back to 0.75, which is
    // 0.525.
    EXPECT_NEAR(musicMasterVolumeMultiplier, 0.3f + 0.45f * 0.5f, 0.02f);
    Frames(0.35f);
    EXPECT_EQ(nyxsData.musicState, 0);
    EXPECT_FLOAT_EQ(nyxsData.duckLevel, 1.0f);
    EXPECT_NEAR(musicMasterVolumeMultiplier, 0.75f, 1e-4);
}

TEST_F(NyxMusicTest, DuckAboveTheMasterIsIgnoredAndUnduckReturns) {
    // 0.8 lies above the music master of 0.75, so ducking to it would raise the music.
    NyxSound_DuckMusic(0.8f, 0.5f);
    EXPECT_EQ(nyxsData.musicState, 0);
    EXPECT_FLOAT_EQ(nyxsData.duckLevel, 1.0f);
    NyxSound_DuckMusic(0.3f, 0.5f);
    Frames(0.6f);
    EXPECT_NEAR(musicMasterVolumeMultiplier, 0.3f, 1e-4);
    NyxSound_DuckMusic(0.1f, 0.5f); // already ducked: nothing
    EXPECT_FLOAT_EQ(nyxsData.duckLevel, 0.3f);
    NyxSound_UnDuckMusic(0.0f);
    Frames(0.6f);
    EXPECT_EQ(nyxsData.musicState, 0);
    EXPECT_FLOAT_EQ(nyxsData.duckLevel, 1.0f);
    EXPECT_NEAR(musicMasterVolumeMultiplier, 0.75f, 1e-4);
}

TEST_F(NyxMusicTest, DuckWithTheMusicMasterAtZeroStaysFinite) {
    NyxSound_DuckMusic(-0.5f, 0.5f);
    NyxSound_SetMasterMusicVolume(0.0f);
    // State and fader are set by hand to get a duck under way with the master at 0, where dividing
    // by the master would spoil the factor. The fade lasts 0.5 s, so it is still running after 0.2
    // s.
    nyxsData.musicState = 3;
    nyxsData.musicFader.Fade(5, 0.0f, 0.5f, 0.0f, false);
    Frames(0.2f);
    EXPECT_EQ(musicMasterVolumeMultiplier, 0.0f);
    EXPECT_TRUE(nyxsData.musicFactor == nyxsData.musicFactor); // not NaN
}

TEST_F(NyxMusicTest, StopWithTimeFadesOutThenStops) {
    NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
    NyxSound_StopMusic(0.5f);
    EXPECT_EQ(nyxsData.musicState, 2);
    Frames(0.6f);
    EXPECT_EQ(nyxsData.musicState, 0);
    // The fade ended at silence; the multiplier has to be back at the master level by now.
    NyxSound_PauseMusic(false, false);
    EXPECT_FLOAT_EQ(musicMasterVolumeMultiplier, 0.75f);
}
