// The boss fixture's stand-ins answer through the game's own calls: the camera notes a shake
// sent to the game's camera, an event fired by name is the one the script numbered, the
// cutscene manager answers as the test scripts it, and voice-over and rumble calls are noted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/rumble.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "tests/game/bosses/bossfixture.h"

namespace {

using BossFixture = bosstest::BossTest;

TEST_F(BossFixture, CameraNotesTheShakesSentToTheGamesCamera) {
    bosstest::RecordingCamera& camera = UseCamera();
    ShakeCameraMessage shake;
    shake.Init(OrnVector3(0.0f, 12.0f, 0.0f), true);
    gb.camera->Message(&shake);
    ASSERT_EQ(camera.shakes.size(), 1u);
    EXPECT_EQ(camera.heard, std::vector<int>{kMsgCameraShake});
    EXPECT_EQ(camera.shakes[0].shake.y, 12.0f);
    EXPECT_TRUE(camera.shakes[0].positiveOnly);
}

TEST_F(BossFixture, EventFiredByName) {
    const char* text = "mesh boss\nskeleton boss\n"
                       "anim Throw01\n0-20\nevent Release 10\nevent Grip 2\n"
                       "anim Idle01\n0-10\ncycle loop\n";
    MakeScript(text);
    OrnAnimScript s;
    s.scriptTemplate = script.scriptTemplate;
    const char* names[] = {"Grip", "Release", nullptr};
    s.InitEvents(names);
    EXPECT_TRUE(FireEvent(s, "Release"));
    EXPECT_TRUE(s.CheckEvent(1));
    EXPECT_FALSE(s.CheckEvent(0));
    EXPECT_FALSE(FireEvent(s, "Land")) << "no such event";
}

TEST_F(BossFixture, CutsceneVoiceAndRumbleCalls) {
    const int id = Cutscene::Play(7, 64, false);
    EXPECT_EQ(Calls("play"), std::vector<std::string>{"play 7 64 now"});
    CutsceneStarts(id);
    EXPECT_TRUE(Cutscene::IsPlayStarting(id));
    EXPECT_TRUE(Cutscene::IsPlaying(-1));
    CutscenePlays(id);
    EXPECT_FALSE(Cutscene::IsPlayStarting(id));
    EXPECT_FALSE(Cutscene::IsEnding(id));
    CutsceneEnds(id);
    EXPECT_TRUE(Cutscene::IsEnding(id));
    EXPECT_TRUE(Cutscene::IsPlayEnding(id));
    EXPECT_FALSE(Cutscene::IsActive(id));
    CutscenePlays(Cutscene::Play(8, 0, true));
    Cutscene::StopAll();
    EXPECT_FALSE(Cutscene::IsActive(-1));

    OrnVector3 at(1.0f, 2.0f, 3.0f);
    VoiceOver::Play(12, &at);
    VoiceOver::PlayQueue(13, nullptr);
    VoiceOver::Stop();
    EXPECT_EQ(Calls("voice"),
              (std::vector<std::string>{"voice play 12 at", "voice queue 13", "voice stop"}));
    OrnRumble_Play(InputDevices(0), 0.5f, 0.5f, 0.25f, 16, 4.0f);
    EXPECT_EQ(Calls("rumble"), std::vector<std::string>{"rumble 0 0.50 0.50 0.25 16 4.00"});
}

} // namespace
