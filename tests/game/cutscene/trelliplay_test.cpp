// The cutscene player's playback: its states from loading to unloaded, the clock from the
// frame time, the end clamp, pausing, subtitles, events, NextChunk, streamed and memory
// sounds, with a package loader that completes when polled.
#include <string>

#include "engine/core/cmdline.h"
#include "tests/engine/sound/soundfixture.h"
#include "tests/game/cutscene/fakepackage.h"
#include "tests/game/cutscene/trellifixture.h"

namespace {

class TrelliPlay : public TrelliTest {
  protected:
    void SetUp() override {
        TrelliTest::SetUp();
        FakePackage::Install();
        AddActorFiles("puppet");
    }
    void TearDown() override {
        FakePackage::Remove();
        if (soundUp) Sound_DeinitModule();
        TrelliTest::TearDown();
    }
    void StartSound() {
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        AI_SetManualPacing(TRUE);
        Sound_InitModule();
        soundUp = true;
    }
    // Writes the script "cs.tq2", starts the disc and brings the player to ready.
    void Ready(const std::string& script) {
        Add("cs.tq2", script);
        StartDisc();
        player.Init("cs.tq2");
        for (int i = 0; i < 10 && !player.IsReadyToPlay(); i++)
            player.Update();
        ASSERT_TRUE(player.IsReadyToPlay());
        player.Play();
    }
    // Puts the clock on a frame and evaluates it (an update that adds no time).
    void Seek(int frame) {
        player.seconds = (float(frame) + 0.5f) / 30.0f;
        player.frame = frame;
        float step = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.0f;
        player.Update();
        gUpdateTimeDelta = step;
    }
    bool soundUp = false;
};

// A script of `frames` frames: one actor with a body bar over the whole length.
std::string Length(int frames) {
    return "[ACTOR_DATA]\nh\na = Pilot, puppet\n[ACTORS]\nPilot\n{\nP_Body\n{\nBars\n{\n"
           "walk = s\n{\nstart = 0\nlength = " +
           std::to_string(frames) + "\n}\n}\n}\n}\n";
}

// One actor with the given voice bars and a body bar of 300 frames.
std::string VoiceBars(const std::string& bars) {
    return "[ACTOR_DATA]\nh\na = Pilot, puppet\n[ACTORS]\nPilot\n{\nP_Voice\n{\nBars\n{\n" + bars +
           "}\n}\nP_Body\n{\nBars\n{\nwalk = s\n{\nstart = 0\nlength = 300\n}\n}\n}\n}\n";
}

std::string PlayBar(const std::string& line, int start, int length, bool breaker = false) {
    return line + " = s\n{\nstart = " + std::to_string(start) +
           "\nlength = " + std::to_string(length) + (breaker ? "\nbreaker = 1" : "") + "\n}\n";
}

TEST_F(TrelliPlay, StatesFromLoadingToUnloaded) {
    Add("cs.tq2", Length(300) + "[DYNAMIC_SFX]\nstream.wav = 0, 50\n");
    StartDisc();
    FakePackage::delay = 2;
    player.Init("cs.tq2");
    EXPECT_EQ(player.state, 1);
    EXPECT_STREQ(player.name, "cs");
    EXPECT_EQ(FakePackage::lastName, "cs");
    player.Update();
    player.Update();
    EXPECT_EQ(player.state, 1); // two polls answer "not yet"
    EXPECT_EQ(player.actorCount, 0);
    player.Update(); // parsed; the first stream is requested
    EXPECT_EQ(player.state, 2);
    EXPECT_EQ(player.actorCount, 1);
    EXPECT_EQ(FakePackage::lastName, "stream.gsb");
    EXPECT_EQ(player.requestedDynamicBar, 0);
    player.Update();
    player.Update();
    EXPECT_EQ(player.state, 2);
    player.Update();
    EXPECT_TRUE(player.IsReadyToPlay());
    player.Update();
    EXPECT_EQ(player.state, 3); // waits for Play
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    player.Update();
    // Unload from play: unloading for two updates, unloaded on the third.
    player.Unload();
    EXPECT_TRUE(player.IsUnloading());
    EXPECT_EQ(player.actorCount, 0);
    EXPECT_EQ(player.script, nullptr);
    player.Update();
    player.Update();
    EXPECT_TRUE(player.IsUnloading());
    player.Update();
    EXPECT_TRUE(player.IsUnloaded());
    player.Deinit();
    EXPECT_FALSE(player.IsActive());
}

TEST_F(TrelliPlay, UnloadWhileLoadingNeverParses) {
    Add("cs.tq2", Length(300));
    StartDisc();
    FakePackage::delay = 3;
    FakePackage::cancelCompletes = false;
    player.Init("cs");
    player.Update();
    player.Unload();
    EXPECT_EQ(player.state, 5);
    EXPECT_EQ(FakePackage::cancels, 1);
    player.Update();
    EXPECT_EQ(player.state, 5); // the package is still arriving
    player.Update();
    player.Update();
    EXPECT_EQ(player.state, 7);
    EXPECT_EQ(player.script, nullptr);
    EXPECT_EQ(player.actorCount, 0);
    EXPECT_FALSE(FakePackage::held); // freed on arrival
}

TEST_F(TrelliPlay, UnloadWaitsForAStreamInFlight) {
    Ready(Length(300) + "[DYNAMIC_SFX]\na.wav = 0, 10\nb.wav = 10, 10\n");
    player.Update(); // a starts; b is requested ahead
    EXPECT_EQ(player.requestedDynamicBar, 1);
    FakePackage::pollsLeft = 5;
    FakePackage::cancelCompletes = false;
    player.Unload();
    for (int i = 0; i < 3; i++)
        player.Update();
    EXPECT_TRUE(player.IsUnloading()); // the countdown ran out; b's load is still in flight
    player.Update();
    player.Update();
    player.Update();
    EXPECT_TRUE(player.IsUnloaded());
    EXPECT_FALSE(FakePackage::held);
}

TEST_F(TrelliPlay, ClockEndClampAndCutSnapping) {
    Ready(Length(300));
    gUpdateTimeDelta = 1.0f / 60.0f; // two updates a frame at 60 Hz
    player.Update();
    EXPECT_EQ(player.frame, 0);
    EXPECT_FLOAT_EQ(player.fractionalFrame, 0.0f); // the first frame is snapped
    player.Update();
    EXPECT_EQ(player.frame, 1);
    player.Update();
    EXPECT_EQ(player.frame, 1);
    EXPECT_FLOAT_EQ(player.fractionalFrame, 1.5f); // no longer snapped
    gUpdateTimeDelta = 2.0f;
    player.Update(); // 60 frames on
    EXPECT_EQ(player.frame, 61);
    gUpdateTimeDelta = 20.0f;
    player.Update();
    EXPECT_EQ(player.frame, 299); // the last frame, not yet flagged
    EXPECT_FALSE(player.IsAtEnd());
    player.Update();
    EXPECT_TRUE(player.IsAtEnd());
    EXPECT_EQ(player.frame, 299);
    EXPECT_FLOAT_EQ(player.seconds, 299.0f / 30.0f);
    player.Update();
    EXPECT_EQ(player.frame, 299);
    // The actors are still posed at the end.
    EXPECT_EQ(player.actors[0].running[kTPBody], 0);
}

TEST_F(TrelliPlay, AScriptOfNoFramesEndsAtFrameZero) {
    Ready("[EVENT_DATA]\ne = x\n");
    EXPECT_EQ(player.totalLength, 0);
    player.Update();
    EXPECT_TRUE(player.IsAtEnd());
    EXPECT_EQ(player.frame, 0);
    EXPECT_FLOAT_EQ(player.seconds, 0.0f);
}

TEST_F(TrelliPlay, PauseFreezesTheFrameButKeepsEvaluating) {
    Ready(Length(300) + "[EVENT_DATA]\ne = Hello\n[EVENTS]\nx\n{\nBarName = e\nstart = 0\n"
                        "length = 100\n}\n");
    player.Update();
    player.Update();
    int frame = player.frame;
    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    for (int i = 0; i < 3; i++) {
        player.Update();
        EXPECT_EQ(player.frame, frame);
        ASSERT_EQ(player.GetEventCount(), 1); // plain events keep firing
        EXPECT_STREQ(player.GetEvent(0), "Hello");
    }
    player.Play();
    player.Update();
    EXPECT_EQ(player.frame, frame + 1);
}

TEST_F(TrelliPlay, FourOverlappingVoiceBarsShareThreeSlots) {
    Ready(VoiceBars(PlayBar("one", 0, 50) + PlayBar("two", 1, 50) + PlayBar("three", 2, 50) +
                    PlayBar("four", 3, 10)));
    for (int i = 0; i < 3; i++)
        player.Update();
    EXPECT_EQ(player.frame, 3);
    EXPECT_EQ(player.GetSubTitleCount(), 3);
    EXPECT_STREQ(player.GetSubTitle(0), "four"); // the fourth takes slot 0 again
    EXPECT_STREQ(player.GetSubTitle(1), "two");
    EXPECT_STREQ(player.GetSubTitle(2), "three");
    EXPECT_EQ(player.actors[0].voiceBars[0].subtitleSlot, 0); // "one" still holds its slot
    gUpdateTimeDelta = 10.0f / 30.0f;
    player.Update(); // frame 13: "four" has ended and frees slot 0
    EXPECT_EQ(player.GetSubTitle(0), nullptr);
    EXPECT_EQ(player.GetSubTitleCount(), 3);
    gUpdateTimeDelta = 50.0f / 30.0f;
    player.Update();
    EXPECT_EQ(player.GetSubTitleCount(), 0);
    EXPECT_EQ(player.nextSubtitleSlot, 0);
}

TEST_F(TrelliPlay, EventsPlainEveryFrameBreakersOnceAndAtMostTen) {
    std::string data = "[EVENT_DATA]\n";
    std::string events = "[EVENTS]\n";
    for (int i = 0; i < 12; i++) {
        data += "e" + std::to_string(i) + " = t" + std::to_string(i) + "\n";
        events += "x\n{\nBarName = e" + std::to_string(i) + "\nstart = 0\nlength = 2\n}\n";
    }
    events += "b\n{\nBarName = e0\nstart = 120\nbreaker = 1\n}\n";
    Ready(Length(300) + data + events);
    Seek(0); // twelve plain events: ten fire, in table order
    ASSERT_EQ(player.GetEventCount(), 10);
    EXPECT_STREQ(player.GetEvent(0), "t0");
    EXPECT_STREQ(player.GetEvent(9), "t9");
    EXPECT_EQ(player.GetEvent(10), nullptr);
    EXPECT_TRUE(player.warnedEventOverflow);
    player.Update();
    EXPECT_EQ(player.GetEventCount(), 10); // frame 1: still in their span
    player.Update();
    EXPECT_EQ(player.GetEventCount(), 0); // frame 2: over
    // A jump over the breaker's start: it fires once in the next update, then never again.
    Seek(200);
    ASSERT_EQ(player.GetEventCount(), 1);
    EXPECT_STREQ(player.GetEvent(0), "t0");
    player.Update();
    EXPECT_EQ(player.GetEventCount(), 0);
}

TEST_F(TrelliPlay, NextChunkJumpsToBreakerVoiceBarsThenTheEnd) {
    Ready(VoiceBars(PlayBar("a", 40, 20) + PlayBar("b", 100, 20, true) +
                    PlayBar("c", 200, 20, true) + PlayBar("d", 250, 50)));
    Seek(50);
    EXPECT_EQ(player.frame, 50);
    EXPECT_EQ(player.GetSubTitleCount(), 1);
    EXPECT_TRUE(player.NextChunk());
    EXPECT_EQ(player.frame, 100);
    EXPECT_EQ(player.GetSubTitleCount(), 0);
    EXPECT_EQ(player.GetSubTitle(0), nullptr);
    EXPECT_FLOAT_EQ(player.seconds, 100.0f / 30.0f);
    player.Update();
    EXPECT_STREQ(player.GetSubTitle(0), "b");
    EXPECT_TRUE(player.NextChunk());
    EXPECT_EQ(player.frame, 200);
    EXPECT_EQ(player.GetSubTitleCount(), 0);
    EXPECT_FALSE(player.NextChunk());
    EXPECT_EQ(player.frame, 300);
    player.Update();
    EXPECT_TRUE(player.IsAtEnd());
    EXPECT_EQ(player.frame, 299);
}

TEST_F(TrelliPlay, StreamsWaitRequestAheadAndCancel) {
    Ready(Length(300) + "[DYNAMIC_SFX]\na.wav = 0, 10\nb.wav = 10, 10\nc.wav = 40, 10\n");
    player.Update(); // a is in: it plays, b is requested ahead
    EXPECT_EQ(player.playingDynamicBar, 0);
    EXPECT_EQ(player.requestedDynamicBar, 1);
    EXPECT_EQ(FakePackage::lastName, "b.gsb");
    // b is late: when its bar comes, the clock waits.
    FakePackage::pollsLeft = 100;
    gUpdateTimeDelta = 10.0f / 30.0f;
    player.Update();
    EXPECT_EQ(player.frame, 11);
    int cancels = FakePackage::cancels;
    player.Update();
    player.Update();
    EXPECT_EQ(player.frame, 11);
    EXPECT_EQ(FakePackage::cancels, cancels); // the load it waits for is not cancelled
    FakePackage::pollsLeft = 0;
    player.Update();
    EXPECT_EQ(player.playingDynamicBar, 1);
    EXPECT_EQ(player.requestedDynamicBar, 2);
    EXPECT_GT(player.frame, 11);
    // A jump to a bar other than the one requested cancels the load and asks for that bar.
    Ready(Length(300) + "[DYNAMIC_SFX]\na.wav = 0, 10\nb.wav = 10, 10\nc.wav = 40, 10\n");
    player.Update();
    cancels = FakePackage::cancels;
    FakePackage::pollsLeft = 100; // b is still loading
    Seek(40);
    EXPECT_EQ(FakePackage::cancels, cancels + 1);
    EXPECT_EQ(player.requestedDynamicBar, 2);
    EXPECT_EQ(FakePackage::lastName, "c.gsb");
}

TEST_F(TrelliPlay, MemorySoundsStartAndStopAndTheSoundSwitch) {
    StartSound();
    std::vector<u8> bank = MakeBank({Pcm16("bell", 32000, 100, true)});
    Add("cs.gsb", std::string(bank.begin(), bank.end()));
    Ready(Length(300) + "[MEM_SFX]\nbell.wav = 1, 2\nnone.wav = 0, 300\n");
    EXPECT_GT(player.scriptBank, 0); // the script's own bank, loaded before the parse
    EXPECT_GT(player.memSoundBars[0].soundId, 0);
    player.Update(); // frame 0
    EXPECT_EQ(player.memSoundBars[0].voice, -1);
    EXPECT_EQ(player.memSoundBars[1].voice, -1); // no such sound: silent
    player.Update();
    int voice = player.memSoundBars[0].voice;
    EXPECT_GT(voice, 0);
    EXPECT_TRUE(Sound_IsVoicePlaying(voice));
    player.Update();
    player.Update(); // frame 3: past the bar
    EXPECT_EQ(player.memSoundBars[0].voice, -1);
    EXPECT_FALSE(Sound_IsVoicePlaying(voice));
    player.Unload();
    EXPECT_EQ(player.scriptBank, -1);
    EXPECT_EQ(Sound_GetID("bell"), -1);

    static char line[] = "dorvin sound-";
    System_InitCommandLineArgs(line);
    player.Init("cs");
    for (int i = 0; i < 5 && !player.IsReadyToPlay(); i++)
        player.Update();
    EXPECT_FALSE(player.soundEnabled);
    player.Play();
    player.Update();
    player.Update();
    EXPECT_EQ(player.memSoundBars[0].voice, -1);
    static char none[] = "dorvin";
    System_InitCommandLineArgs(none);
}

} // namespace
