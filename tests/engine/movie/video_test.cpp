/*
 * Plays small generated movies through the real player and checks the picture, volume, sound state
 * and clean-up. Video_CreateStreaming opens the file, sets the sound state to 1 and puts the first
 * frame on a texture; Video_Update then moves to the current frame and returns 0 at the end or on
 * an error. Between updates the tests call Frame, which stands for the frame loop. Video_Destroy
 * releases everything and restores the sound state. There is one movie at a time, held in the
 * global currentVideo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "console/dvd/dvd.h"
#include "console/thp/thpplayer.h"
#include "console/vi/vi.h"
#include "engine/movie/video.h"
#include "engine/sound/sound.h"
#include "tests/engine/render/materialfixture.h"
#include "tests/support/thpfixture.h"
#include "tests/support/enginefixture.h"

namespace {

class VideoTest : public MaterialTest {
  protected:
    void SetUp() override {
        MaterialTest::SetUp();
        Host_Settings().fixedStep = true;
        Host_Settings().tvFormat = 0;
        DVDInit();
        EngineFixture_SetUpDisplay();
        System_SetOrthoSize(640, 512);
        view.Init();
        view.Use();
        StartModules({});
        Video_InitModule();
        Sound_CurrentState = 0;
        // The movie volume: the louder of music and sound, halved.
        musicVolume = 200;
        musicMasterVolumeMultiplier = 1.0f;
        soundMasterVolumeMultiplier = 0.5f;
        // Eight frames at 30 a second, 32 by 32 pixels; the frame numbers and remaining times in
        // the tests follow from this.
        WriteDiscFile("video/intro.thp", TestMovieFile(TestMovieSource(8, 30.0f, 32, 32)));
    }
    void TearDown() override {
        // The movie goes first, while its module and the material system under it are still up.
        Video_Destroy(&currentVideo);
        Video_DeinitModule();
        MaterialTest::TearDown();
    }
    std::vector<GXRecordedDraw>& Draws() {
        // Draws still waiting in the batch would be missing from the list. The list is returned by
        // reference, so clearing it empties the recorder itself.
        GX_FlushBatch();
        return GX_RecordedDraws();
    }
    // The frame loop's wait, draw and draw-done.
    static void Frame() {
        VIWaitForRetrace();
        THPPlayerDrawDone();
    }
    View view;
};

TEST_F(VideoTest, PlaysToTheEndWithTheMovieSoundState) {
    Video* video = Video_CreateStreaming("intro", nullptr, true, 0);
    ASSERT_EQ(video, &currentVideo);
    EXPECT_EQ(Sound_CurrentState, 1);
    ASSERT_NE(video->target, nullptr);
    EXPECT_EQ(video->videoInfo.xSize, 32u);
    EXPECT_EQ(video->audioInfo.sndChannels, 2u);
    // The first frame is on the texture when the movie is created.
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAY);
    EXPECT_NE(video->target->texture->yPlane, nullptr);
    // Frame 0 is already showing, so seven of the eight frames remain.
    EXPECT_FLOAT_EQ(Video_GetRemainingTime(video), 7.0f / 30.0f);
    int updates = 0;
    // Stays negative if the last frame is never shown, which fails the check after the loop.
    float remainingAtLast = -1.0f;
    while (Video_Update(video)) {
        // The volume comes from the sound settings at each update.
        EXPECT_EQ(THPPlayerGetVolume(), GetVideoVolume() & 0xFF);
        void *y, *u, *v;
        int frame = Video_GetYUVData(&y, &u, &v);
        ASSERT_GE(frame, 0);
        // The texture has to point at the planes of the frame the player holds now, not at those
        // of an earlier one.
        EXPECT_EQ(video->target->texture->yPlane, y);
        if (frame == 7) remainingAtLast = Video_GetRemainingTime(video);
        Frame();
        // Ends the test if the movie never finishes.
        ASSERT_LT(++updates, 100);
    }
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAYED);
    EXPECT_FLOAT_EQ(remainingAtLast, 0.0f);
    EXPECT_FLOAT_EQ(Video_GetRemainingTime(video), 0.0f);
    Video_Destroy(video);
    // Destroying the movie puts back the sound state that was set before it started.
    EXPECT_EQ(Sound_CurrentState, 0);
    EXPECT_EQ(currentVideo.active, 0);
    EXPECT_EQ(currentVideo.target, nullptr);
    EXPECT_EQ(currentVideo.playerBuffer, nullptr);
}

TEST_F(VideoTest, MoviesThatCannotPlayEndAtTheFirstUpdate) {
    std::string good = TestMovieFile(TestMovieSource(8, 30.0f, 32, 32));
    // Three kinds of damage: half a file, one that stops inside its header, and a complete one
    // whose reads are made to fail below. "missing" is never written.
    WriteDiscFile("video/cut.thp", good.substr(0, good.size() / 2));
    WriteDiscFile("video/header.thp", good.substr(0, 30));
    WriteDiscFile("video/unreadable.thp", good);
    struct Case {
        const char* name;
        bool readError;
    } cases[] = {{"missing", false}, {"header", false}, {"cut", false}, {"unreadable", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readError) DVD_SetReadError("video/unreadable.thp", TRUE);
        Video* video = Video_CreateStreaming(c.name, nullptr, true, 0);
        // The sound state changes even for a movie that cannot be opened, so the caller has to
        // destroy it in every case to get the old state back.
        EXPECT_EQ(Sound_CurrentState, 1);
        // A cut movie plays what it has; the end comes at the first update after the cut.
        int updates = 0;
        while (Video_Update(video) && updates < 100) {
            Frame();
            updates++;
        }
        // Well below the loop's own bound of 100, so the movie ended by itself.
        EXPECT_LT(updates, 20);
        EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_ERROR);
        // The failing update already freed the player's memory, before Video_Destroy is called.
        EXPECT_EQ(video->playerBuffer, nullptr);
        // The planes were in the freed buffer: a draw now shows nothing.
        if (video->target) {
            EXPECT_EQ(video->target->texture->yPlane, nullptr);
        }
        Draws().clear();
        Video_Draw(video, 0.5f, 0.0f);
        EXPECT_TRUE(Draws().empty());
        Video_Destroy(video);
        EXPECT_EQ(Sound_CurrentState, 0);
        // Read errors stay set in the disc layer, so they are cleared before the next case.
        DVD_ClearReadErrors();
    }
}

TEST_F(VideoTest, NoMemoryForThePlayerEndsTheMovie) {
    // Every temporary slot of the main heap taken.
    std::vector<void*> blocks;
    // Small blocks are taken until the heap returns null.
    while (void* b = heap.TAlloc(16, nullptr, 0, true))
        blocks.push_back(b);
    // A movie is returned even without memory. The failure shows in the player's state and in the
    // first update, so callers need no null check for this case.
    Video* video = Video_CreateStreaming("intro", nullptr, true, 0);
    EXPECT_EQ(video->playerBuffer, nullptr);
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_ERROR);
    EXPECT_EQ(Video_Update(video), 0);
    Video_Destroy(video);
    // The heap is shared with the teardown and later tests, so every block goes back.
    for (void* b : blocks)
        heap.TFree(b, nullptr, 0);
}

TEST_F(VideoTest, DestroyWithoutAMovieDoesNothing) {
    Sound_CurrentState = 0;
    Video_Destroy(nullptr);
    Video_Destroy(&currentVideo);
    EXPECT_EQ(Sound_CurrentState, 0);
    Video* video = Video_CreateStreaming("intro", nullptr, true, 0);
    // Null does not stand for the current movie: the one playing goes on.
    Video_Destroy(nullptr);
    EXPECT_EQ(video->active, 1);
    EXPECT_EQ(Sound_CurrentState, 1);
}

TEST_F(VideoTest, FullScreenDrawsAndZoom) {
    Video* video = Video_CreateStreaming("intro", nullptr, true, 0);
    struct Case {
        // Zoom 0.1 makes the picture a tenth larger around its centre: 640 grows by 64, 32 on each
        // side, and 512 by 51.2, 25.6 on each side.
        float zoom;
        float x0, y0, x1, y1;
    } cases[] = {{0.0f, 0, 0, 640, 512}, {0.1f, -32, -25.6f, 672, 537.6f}};
    for (const Case& c : cases) {
        Draws().clear();
        // Done before the draw, so that the draw need not run an update of its own.
        Video_Update(video);
        Video_Draw(video, 0.25f, c.zoom);
        auto& d = Draws();
        ASSERT_EQ(d.size(), 1u);
        // The strip reaches the recorder as triangles: every corner is one of the four, with
        // its texture corner, and all four are there.
        int seen = 0;
        for (const GXVertex& v : d[0].vertices) {
            bool left = std::fabs(v.pos[0] - c.x0) < 1e-4f,
                 right = std::fabs(v.pos[0] - c.x1) < 1e-4f;
            bool top = std::fabs(v.pos[1] - c.y0) < 1e-4f,
                 bottom = std::fabs(v.pos[1] - c.y1) < 1e-4f;
            ASSERT_TRUE((left || right) && (top || bottom)) << v.pos[0] << ", " << v.pos[1];
            EXPECT_FLOAT_EQ(v.tex[0][0], right ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(v.tex[0][1], bottom ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(v.pos[2], 0.25f);
            // One bit per corner: right adds 1 and bottom adds 2 to the shift, so the four corners
            // give 1, 2, 4 and 8, together 15.
            seen |= 1 << ((right ? 1 : 0) + (bottom ? 2 : 0));
        }
        EXPECT_EQ(seen, 15);
    }
    EXPECT_FALSE(view.ortho); // the view's mode is restored
}

TEST_F(VideoTest, ADrawWithoutAnUpdateRunsTheUpdateFirst) {
    Video* video = Video_CreateStreaming("intro", nullptr, true, 0);
    // Right after an update the draw does not update again.
    Video_Update(video);
    // 5 serves as a marker: an update would overwrite it with the volume from the sound settings,
    // so finding it again proves that none ran.
    THPPlayerSetVolume(5, 0);
    Video_Draw(video, 0.0f, 0.0f);
    EXPECT_EQ(THPPlayerGetVolume(), 5);
    // A second draw with no update between runs one.
    Video_Draw(video, 0.0f, 0.0f);
    EXPECT_EQ(THPPlayerGetVolume(), GetVideoVolume() & 0xFF);
}

TEST_F(VideoTest, ASecondMovieReplacesTheFirst) {
    int before = LiveMaterials();
    Video_CreateStreaming("intro", nullptr, true, 0);
    EXPECT_EQ(LiveMaterials(), before + 1);
    // Created without destroying the first movie, so the call has to release that one itself; a
    // leak would show as a second live material.
    Video* video = Video_CreateStreaming("intro", nullptr, true, 0);
    EXPECT_EQ(LiveMaterials(), before + 1); // the first movie's material went with it
    EXPECT_EQ(video->active, 1);
    EXPECT_EQ(Sound_CurrentState, 1);
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAY);
}

TEST_F(VideoTest, DeinitStopsThePlayer) {
    Video* video = Video_CreateStreaming("intro", nullptr, true, 0);
    Frame();
    // Called with a movie still playing. TearDown later runs Video_Destroy and Video_DeinitModule
    // once more, so both must accept a movie already gone.
    Video_DeinitModule();
    EXPECT_EQ(video->active, 0);
    EXPECT_EQ(video->playerBuffer, nullptr);
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_STOP);
}

} // namespace
