// A level for the cutscene manager and voice-over tests: the disc of the cutscene fixtures, the
// game globals of level "w2a" in English, a pad input the test presses, the sound layer, the
// package loader that completes when polled, and the manager and voice-over started.
#pragma once
#include <cstring>
#include <string>

#include "engine/input/nyxinput.h"
#include "engine/text/translation.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"
#include "tests/engine/sound/soundfixture.h"
#include "tests/game/cutscene/fakepackage.h"
#include "tests/game/cutscene/trellifixture.h"
#include "game/effects/screeneffect.h"

class CutsceneTest : public TrelliTest {
  protected:
    void SetUp() override {
        TrelliTest::SetUp();
        FakePackage::Install();
        AddActorFiles("puppet");
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        AI_SetManualPacing(TRUE);
        Sound_InitModule();
        gb.Init();
        gb.cutscenesOff = false;
        gb.voiceOverOn = true;
        gb.levelTime = 0.0f;
        gb.levelNumber = 1; // "w2a"
        gb.sceneManager = nullptr;
        gb.camera = nullptr;
        gb.frontEndFont = nullptr;
        input = NyxInput();
        gb.input = &input;
        Translation_InitModule();
        ScreenEffect::Reset();
        memset(settings, 0, sizeof(settings));
        gb.gameStateData.block = settings;
    }
    void TearDown() override {
        if (started) {
            VoiceOver::Deinit();
            Cutscene::Deinit();
        }
        gb.input = nullptr;
        gb.gameStateData.block = nullptr;
        FakePackage::Remove();
        Sound_DeinitModule();
        TrelliTest::TearDown();
    }
    void Begin() {
        StartDisc();
        Cutscene::Init();
        VoiceOver::Init();
        started = true;
    }
    // One in-game frame: the clock moves, the manager, the voice-over and the effects update.
    void Frame(int n = 1) {
        for (int i = 0; i < n; i++) {
            gb.levelTime += gUpdateTimeDelta;
            Cutscene::Update();
            VoiceOver::Update();
            ScreenEffect::Update();
            for (int b = 0; b < kNyxInputButtons; b++)
                input.previous[b] = input.current[b];
            input.current[kCutsceneStopButton] = 0.0f;
            input.current[kCutsceneNextButton] = 0.0f;
        }
    }
    // Presses a button for the next frame.
    void Press(int button) { input.current[button] = 1.0f; }
    // Frames until the current script plays (at most n).
    void UntilPlaying(int n = 60) {
        for (int i = 0; i < n && !Cutscene::IsPlaying(-1); i++)
            Frame();
    }
    void UntilIdle(int n = 200) {
        for (int i = 0; i < n && Cutscene::IsActive(-1); i++)
            Frame();
    }

    NyxInput input;
    u8 settings[kGameStateDataSize];
    bool started = false;
};

// A script of `frames` frames with one actor speaking "Hello" over the first 20.
inline std::string Script(int frames) {
    return "[ACTOR_DATA]\nh\na = Pilot, puppet\n[ACTORS]\nPilot\n{\nP_Voice\n{\nBars\n{\n"
           "Hello = s\n{\nstart = 0\nlength = 20\n}\n}\n}\nP_Body\n{\nBars\n{\nwalk = s\n{\n"
           "start = 0\nlength = " +
           std::to_string(frames) + "\n}\n}\n}\n}\n";
}
