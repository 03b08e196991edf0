// Fixtures for the breakable props: models written by the model tools with "f_" fragments, an
// animation script over an animated model, the scene's real model services (their draws
// recorded), the shatter pool, levels parsed from text with the game's rows and the logging
// receivers, a hero stand-in, the level's smash-bonus controller, the shared particle systems,
// the recording fakes of the sounds and cutscenes, and a fixed frame time.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "engine/fx/shatter.h"
#include "engine/scene/propswapper.h"
#include "engine/scene/sceneservices.h"
#include "engine/system/system.h"
#include "game/effects/bubbles.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/props/breakables/shatterable.h"
#include "game/triggers/playonce.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/game/props/progressfakes.h"
#include "tests/game/triggers/triggerfixture.h"

// The models drawn through the scene's services, in order.
inline std::vector<Model*>& ShatterDrawn() {
    static std::vector<Model*> drawn;
    return drawn;
}

class ShatterTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        saved = gb;
        savedSeed = nRndSeed;
        savedViewSeed = viewSeed;
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
        gUpdateTimeDelta = 1.0f / 30.0f;
        Inbox().clear();
        ShatterDrawn().clear();
        gb.gameStateData.Init();
        gb.gameStateData.SetCurrentLevel(1);
        gb.levelTime = 0.0f;
        gb.hero = nullptr;
        gb.smashBonusController = nullptr;
        gb.collectableParticleSystem = nullptr;
        gb.bubbleParticleSystem = nullptr;
        gb.cutscenesOff = false;
        ProgressFakes::Start();
    }
    void TearDown() override {
        if (scene) {
            scene->Deinit();
            Orn_Delete(scene);
            scene = nullptr;
            OrnPropSwapper::DeinitModule();
            OrnParticleSystem_DeinitModule();
        }
        for (auto& ini : inis)
            ini->Deinit();
        inis.clear();
        NyxShatter_Deinit();
        OrnScene_ResetServices();
        Purge(3);
        ProgressFakes::Stop();
        gb.gameStateData.Deinit();
        gb = saved;
        nRndSeed = savedSeed;
        viewSeed = savedViewSeed;
        ModelTest::TearDown();
    }
    // Writes the models added so far, starts the model, scene and animation-script modules
    // (every model draw recorded on its way) and the shatter pool, and makes the scene.
    void StartScene() {
        Start();
        System_StartModules({kSystemSceneModelServices, kSystemAnimScripts});
        OrnSceneServices s = OrnScene_Services();
        realDraw = s.modelDraw;
        s.modelDraw = [](Model* m, const u16* list) {
            ShatterDrawn().push_back(m);
            if (sRealDraw) sRealDraw(m, list);
        };
        sRealDraw = realDraw;
        OrnScene_SetServices(s);
        NyxShatter_Init();
        OrnParticleSystem_InitModule(480);
        OrnPropSwapper::InitModule();
        OrnSceneManager::InitModule();
        scene = ORN_NEW OrnSceneManager();
        OrnSceneManagerInit init{0.0f, 1.0f};
        scene->Init(&init);
        gb.sceneManager = scene;
    }
    OrnIni* Ini(const std::string& text, const char* name) {
        inis.push_back(std::make_unique<OrnIni>());
        OrnIni* ini = inis.back().get();
        memset(ini, 0, sizeof(*ini));
        ini->ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        snprintf(ini->fileName, sizeof(ini->fileName), "%s", name);
        return ini;
    }
    // Creates, resolves and resets the level's props as the level module does; what loading
    // printed is kept.
    void LoadLevel(const std::string& text, const std::string& types) {
        PlayOnceController::PrepareForLevelLoad();
        OrnIni* level = Ini(text, "level.lv3");
        OrnIni* typeFile = Ini(types, "global.model");
        testing::internal::CaptureStdout();
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(TriggerTestTable(), level, typeFile, 1);
        scene->CreatePropDescriptors(TriggerTestTable(), level, typeFile, 2);
        scene->CreatePropInstances(TriggerTestTable(), level, typeFile);
        scene->EndCreateProps();
        scene->ResetAll();
        loadPrinted = testing::internal::GetCapturedStdout();
    }
    // The prop with a level-file ID (every list), or none.
    template <typename T> static T* PropAs(int levelId) {
        OrnPropList* lists[3] = {&OrnSceneManager::staticPropArray,
                                 &OrnSceneManager::dynamicPropArray,
                                 &OrnSceneManager::globalPropArray};
        for (OrnPropList* list : lists)
            for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext)
                if (p->id == levelId) return static_cast<T*>(p);
        return nullptr;
    }
    static void Bare(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    // Frames of one prop: its update, then its draw (the draws recorded).
    void Frames(OrnProp* p, int n) {
        for (int i = 0; i < n; i++) {
            gb.levelTime += gUpdateTimeDelta;
            p->Update();
        }
    }
    // The models the prop's draw hands to the scene's services.
    std::vector<Model*> DrawnBy(OrnProp* p) {
        ShatterDrawn().clear();
        p->Draw();
        std::vector<Model*> out = ShatterDrawn();
        ShatterDrawn().clear();
        return out;
    }
    // The prop's shown sub-objects by name.
    static std::vector<std::string> Shown(Model* m) {
        std::vector<std::string> out;
        for (int i = 0; m && i < m->GetNmbrOfSubObjects(); i++)
            if (m->IsSubObjectEnabled(i)) out.push_back(m->GetSubObjectName(i));
        return out;
    }

    static inline void (*sRealDraw)(Model*, const u16*) = nullptr;
    void (*realDraw)(Model*, const u16*) = nullptr;
    OrnSceneManager* scene = nullptr;
    FakeHero hero;
    std::vector<std::unique_ptr<OrnIni>> inis;
    std::string loadPrinted;
    GameGlobals saved{};
    u32 savedSeed = 0;
    int savedViewSeed = 0;
};
