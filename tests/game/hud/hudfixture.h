// HUD tests, on a heap of their own: the module started with the engine's models, materials and
// sounds replaced at link time (tests/game/linkfakes.h): materials are records that carry their
// names, models are none unless a test makes them, sounds are recorded, the view is never made
// current. Cutscenes are off and the game runs at 60 updates per second.
#pragma once
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "game/hud/hud.h"
#include "game/hud/pda.h"
#include "support/heapfixture.h"
#include "tests/game/hud/hudrecorder.h"
#include "tests/game/linkfakes.h"

class HudTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        // Faking off: the hooked calls run the hooks, every other call the real function
        // (the HUD's view computes its real projection).
        LinkFakes::Reset();
        auto& h = LinkFakes::hooks;
        h.viewUse = [](View*) {};
        h.viewClearZ = [](View*) {};
        h.createModel = [](const char*, const char*) -> Model* { return nullptr; };
        h.destroyModel = [](Model*) {};
        h.createMaterial = [this](const char* name) -> Material* {
            materials.emplace_back();
            Material& m = materials.back();
            std::snprintf(m.name, sizeof m.name, "%s", name);
            return &m;
        };
        h.destroyMaterial = [](Material*) {};
        if (withModels) {
            h.createModel = [this](const char* name, const char*) -> Model* {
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
                drawnModels.push_back(names.count(m) ? names[m] : "?");
                return true;
            };
        }
        h.soundPlay = [this](int index, unsigned, int) {
            sounds.push_back(index);
            return 0;
        };
        savedDelta = gUpdateTimeDelta;
        savedDisplay = gDisplay;
        gDisplay.orthoWidth = 640.0f; // the logical screen the HUD view's points lie on
        gDisplay.orthoHeight = 512.0f;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.cutscenesOff = true;
        gb.paused = false;
        gb.hero = nullptr;
        gb.smashBonusController = nullptr;
        gb.gameStateData.Init();
        gb.gameStateData.SetScreenMode(0);
        gb.gameStateData.SetCurrentLevel(level);
        gb.gameStateData.SetBatteryPower(150);
        FrontEnd_Radar_Init();
        FrontEnd_Hud_Init();
    }
    void TearDown() override {
        HudRecorder::Stop();
        FrontEnd_Hud_Deinit();
        gb.gameStateData.Deinit();
        gb.cutscenesOff = false;
        gUpdateTimeDelta = savedDelta;
        gDisplay = savedDisplay;
        LinkFakes::Reset();
        HeapTest::TearDown();
    }
    // The HUD again in another level.
    void Restart(int newLevel) {
        FrontEnd_Hud_Deinit();
        level = newLevel;
        gb.gameStateData.SetCurrentLevel(level);
        FrontEnd_Radar_Init();
        FrontEnd_Hud_Init();
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++)
            FrontEnd_Hud_Update();
    }
    std::vector<RecordedQuad> Drawn() {
        HudRecorder::Start();
        FrontEnd_Hud_Draw();
        HudRecorder::Stop();
        return HudRecorder::quads;
    }
    // Models by name, drawn into drawnModels.
    Model* Named(const std::string& name) {
        for (auto& [m, n] : names)
            if (n == name) return m;
        return nullptr;
    }
    bool withModels = false;
    std::vector<std::unique_ptr<ModelTemplate>> templates;
    std::vector<std::unique_ptr<ModelData>> datas;
    std::vector<std::unique_ptr<Model>> models;
    std::map<Model*, std::string> names;
    std::vector<std::string> drawnModels;
    int level = 1;
    std::deque<Material> materials;
    std::vector<int> sounds;
    float savedDelta;
    OrnDisplay savedDisplay;
};
