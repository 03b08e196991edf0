// Pause-menu tests: the front end's test world (a UI system, the progress data, the menu
// sounds, a game-state machine that records requests, a game input) with a "pause.ui" given
// by the test in the disc's archive, and the engine calls the menu makes replaced at link
// time (tests/game/linkfakes.h): the music, voice and rumble pauses and the HUD's calls are
// recorded in `calls`, the pad's status is the test's, models are the test's.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "support/padscript.h"
#include "game/pause/pausemenu.h"
#include "game/pause/pausepages.h"
#include "game/pause/pausescreens.h"
#include "tests/game/frontend/frontendfixture.h"
#include "tests/game/linkfakes.h"
#include "ui/framework/uiwidgets.h"

class PauseTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LinkFakes::Reset();
        LinkFakes::on = true;
        auto& h = LinkFakes::hooks;
        h.pauseMusic = [this](bool pause, bool) {
            calls.push_back(pause ? "music off" : "music on");
        };
        h.pauseAllSounds = [this](bool pause) {
            calls.push_back(pause ? "voices off" : "voices on");
        };
        h.rumblePause = [this] { calls.push_back("rumble off"); };
        h.rumbleResume = [this] { calls.push_back("rumble on"); };
        h.hudUpdateValue = [this](HudSliders id) {
            calls.push_back("value " + std::to_string(id));
        };
        h.hudSlideOn = [this](HudSliders id, bool on) {
            calls.push_back("slide " + std::to_string(id) + (on ? " switch" : ""));
        };
        h.hudUpdate = [this] { calls.push_back("hud update"); };
        h.hudDraw = [this] { calls.push_back("hud draw"); };
        h.deviceStatus = [this](int) { return padStatus; };
        h.createModel = [this](const char* name, const char*) -> Model* {
            created.push_back(name);
            templates.emplace_back(new ModelTemplate());
            datas.emplace_back(new ModelData());
            templates.back()->data = datas.back().get();
            models.emplace_back(new Model());
            Model* m = models.back().get();
            m->modelTemplate = templates.back().get();
            names[m] = name;
            m->colour = OrnVector4(1, 1, 1, 1);
            m->renderTypeOverride = -1;
            return m;
        };
        h.destroyModel = [](Model*) {};
        h.drawModel = [this](Model* m, const unsigned short*) {
            drawn.push_back(
                {names.count(m) ? names[m] : "?", m->colour, m->renderTypeOverride, m->placement});
            return true;
        };
        h.viewUse = [](View* v) { View::pCurrentView = v; };
        savedDelta = gUpdateTimeDelta;
        gb.paused = false;
        gb.padConnected = true;
        gb.continuesLeft = 5;
        gb.gameStateData.SetCurrentLevel(1);
        gb.allLevels = false;
        gb.startLevel = -1;
        TestPads_Script("0");
        Input_InitModule();
        gb.input->device = 0;
        UIControls_Setup();
    }
    void TearDown() override {
        PauseMenu_Deinit();
        gb.paused = false;
        gb.padConnected = true;
        UIInput()->disabled = 0;
        LinkFakes::Reset();
        Host_ClearInputScript();
        gUpdateTimeDelta = savedDelta;
        FrontEndTest::TearDown();
    }
    // The menu's system from the given layout (none: no "pause.ui" on the disc).
    void Start(const char* layout) {
        // The archive is written once per test; later starts read the same layout again.
        if (layout && !layoutWritten) WriteLayouts({{"pause.ui", layout}});
        layoutWritten = layoutWritten || layout;
        PauseMenu_Init();
    }
    // Opens the menu as the in-game state does.
    void Open(const char* screen = nullptr) {
        gb.paused = true;
        PauseMenu_Reset(screen);
    }
    // One paused update with the pad holding `pad` (a line of the pad script: "a", "b",
    // "start", "up", ...; "" for nothing).
    void Frame(const char* pad = "") {
        TestPads_Hold(pad);
        Input_Update(true);
        PauseMenu_Update();
    }
    // A button pressed for one update, then released for one.
    void Tap(const char* pad) {
        Frame(pad);
        Frame();
    }
    template <typename T> T* Element(const char* screen, const char* name) {
        UIContainer* s = ui_cast<UIContainer>(pPauseMenuSystem->FindChild(screen));
        UIObject* o = s ? s->FindChild(name) : nullptr;
        return ui_cast<T>(o);
    }
    UIScreen* PauseScreen(const char* name) {
        return ui_cast<UIScreen>(pPauseMenuSystem->FindChild(name));
    }
    bool Called(const std::string& what) const {
        for (const std::string& c : calls)
            if (c == what) return true;
        return false;
    }

    std::vector<std::string> calls;
    std::vector<std::string> created;
    struct Drawn {
        std::string name;
        OrnVector4 colour;
        int renderType;
        Matrix placement;
    };
    std::vector<std::unique_ptr<Model>> models;
    std::vector<std::unique_ptr<ModelTemplate>> templates;
    std::vector<std::unique_ptr<ModelData>> datas;
    std::map<Model*, std::string> names;
    std::vector<Drawn> drawn;
    int padStatus = 0;
    bool layoutWritten = false;
    float savedDelta = 0.0f;
};
