// The final level's arena for the round controller's and the boss's tests, on the shared boss
// fixture: a recording prop for every instance name of every round record (walls, crates and
// marks, the magnet levers and platforms, boxes and targets, cogs, lasers, pylons, idols, the
// idol round's platforms and boxes, the health pickups, the companion override), each one
// noting the messages it gets and its enabling, and answering the lever question as set; a
// fake ride; the boss as a recording prop or the real one, made on a bare model from a script
// with all of its clips. Names are registered with the scene's resolver as a level does, and
// released once the controller (the last of them) has resolved, as the level does.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/scene/scenemanager.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmessages.h"
#include "game/bosses/w6ccontroller.h"
#include "game/framework/gamestatedata.h"
#include "game/hero/collectable.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/props/switches/lever.h"
#include "game/props/breakables/shatterable.h"
#include "tests/game/bosses/bossfixture.h"
#include "tests/support/handmodel.h"

namespace w6ctest {

// A prop of the given base that records what it is told. Enable and Disable only flip the
// disabled bit (as a bare prop's do) and are counted.
template <class Base> struct Rec : Base {
    OrnPropDescriptor recType{};
    Matrix place;
    std::vector<int> heard;
    bool leverOn = false;   // its answer to 187
    bool completed = false; // the last 199's flag
    int enables = 0, disables = 0;
    Rec() {
        place.SetIdentity();
        this->matrix = &place;
        this->model = nullptr;
        this->groupMask = 1;
        this->descriptor = &recType;
    }
    void At(const OrnVector3& p) { place.SetTranslation(p); }
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == kMsgGetLeverState) static_cast<Message_GetLeverState*>(m)->on = leverOn;
        if (m->id == kMsgCompleted) completed = static_cast<Message_Completed*>(m)->flag;
    }
    void Enable() override {
        enables++;
        OrnProp::Enable();
    }
    void Disable() override {
        disables++;
        OrnProp::Disable();
    }
    bool Enabled() const { return (this->groupMask & kGroupDisabled) == 0; }
    int Count(int id) const {
        int n = 0;
        for (int h : heard)
            n += h == id ? 1 : 0;
        return n;
    }
    void Clear() {
        heard.clear();
        enables = disables = 0;
    }
};
using RecProp = Rec<OrnProp>;
struct RecPylon : Rec<Shatterable> {
    RecPylon() { shatterState = kShatterWhole; }
};
struct RecIdol : Rec<Collectable> {
    RecIdol() { state = 0; }
};

// The boss's six lists of the tests: list k's points lie at x = 1000 k, height 22, z = 0, 100,
// 200 and 300.
inline OrnVector3 Point(int list, int i) {
    return OrnVector3(1000.0f * float(list), 22.0f, 100.0f * float(i));
}
inline std::vector<std::pair<int, std::vector<OrnVector3>>> Lists() {
    std::vector<std::pair<int, std::vector<OrnVector3>>> lists;
    for (int k = 1; k <= 6; k++)
        lists.push_back({k, {Point(k, 0), Point(k, 1), Point(k, 2), Point(k, 3)}});
    return lists;
}

// The real boss, noting the ids of the messages it gets.
struct HeardVexobot : Vexobot {
    std::vector<int> heard;
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        Vexobot::Message(m);
    }
};

// The ride: a character that records what it is told.
struct FakeRide : Rec<Character> {};

struct W6CTest : bosstest::BossTest {
    std::vector<std::unique_ptr<OrnProp>> owned;
    std::vector<RecProp*> all; // every recording prop but the pylons and idols
    RecProp* walls[kW6CWalls];
    RecProp* crates[4];
    RecProp* marks[4];
    RecProp* lgLasers[4];
    RecProp* levers[4][kW6CMagnetPlatforms];
    RecProp* platforms[kW6CMagnetPlatforms];
    RecProp* gustBoxes[4];
    RecProp* gustTargets[4];
    RecProp* gustLasers[4];
    RecProp* bubCogs[5];
    RecProp* bubLasers[4];
    RecProp* vxLaser;
    RecPylon* pylons[4];
    RecPylon* idolPylons[3];
    RecIdol* idolProps[3];
    RecProp* idolPlatforms[5];
    RecProp* idolBoxes[5];
    RecProp* vexoCogs[5];
    RecProp* healths[7];
    RecProp* override_;
    RecProp* walkway;        // "STAGE"
    RecProp* boss = nullptr; // the recording boss, unless the real one is made
    FakeRide ride;
    // Made (Init) only by MakeController; until then its fields hold whatever the memory did,
    // so the tear-down leaves it alone.
    W6C_Controller controller;
    OrnPropDescriptor controllerType{};
    bool controllerMade = false;
    GameStateData savedState;
    // The real boss.
    VexobotDescriptor vexType{};
    bool vexTypeMade = false;
    OrnAnimScriptTemplate vexTpl{};
    OrnAnimScript vexScript;
    HeardVexobot* vex = nullptr;
    std::unique_ptr<Model> vexBody;
    // With `vexWithParts` set before it is made, the boss's body is a model built in memory
    // with the field's and arms' parts and the right fist's reference point 100 up and 100
    // ahead (along -z), for the steps that need them.
    bool vexWithParts = false;
    std::unique_ptr<HandModel> vexParts;
    static constexpr float kFistUp = 100.0f, kFistAhead = 100.0f;

    void SetUp() override {
        BossTest::SetUp();
        UseScene();
        savedState = gb.gameStateData;
        gb.gameStateData.SetCurrentLevel(12);
        OrnSceneManager::PropResolver_Init();
        // The boss finds the controller and the ride by their types' names.
        LinkFakes::hooks.findProp = [this](OrnSceneManager*, const char* name) -> OrnProp* {
            const std::string n = name ? name : "";
            if (n == "W6C_CONTROLLER") return &controller;
            if (n == "DorvinBot") return &ride;
            return nullptr;
        };
    }
    void TearDown() override {
        if (controllerMade) controller.Deinit();
        if (vex) {
            vex->Deinit();
            vex->collisionInfo.enabled = false;
            retired.push_back(vex);
            vex = nullptr;
        }
        if (vexTypeMade) {
            vexType.animScript = nullptr;
            vexType.Deinit();
        }
        if (vexTpl.data) Fx_Free(vexTpl.data);
        OrnSceneManager::PropResolver_Deinit();
        LinkFakes::hooks.findProp = nullptr;
        gb.gameStateData = savedState;
        gb.w6cRound = -1;
        BossTest::TearDown();
        owned.clear();
    }
    template <class T> T* Add(const char* name) {
        T* p = new T();
        owned.emplace_back(p);
        p->id = 0; // no level-file id: found by its name alone
        OrnSceneManager::PropResolver_Add(p, name);
        return p;
    }
    RecProp* Named(const char* format, int a = 0, int b = 0) {
        char name[48];
        snprintf(name, sizeof(name), format, a, b);
        RecProp* p = Add<RecProp>(name);
        all.push_back(p);
        return p;
    }
    // Every named prop of the arena; the boss as a recording prop unless `realBoss`. The
    // crates start 500 from their marks, the boxes 500 from their targets.
    void MakeArena(bool realBoss = false) {
        for (int i = 0; i < kW6CWalls; i++)
            walls[i] = Named("forcefield%d", i);
        for (int i = 0; i < 4; i++) {
            crates[i] = Named("PLR_Crate%d", i);
            marks[i] = Named("PLR_CrateEndPos%d", i);
            crates[i]->At(OrnVector3(500.0f, 0.0f, float(i) * 300.0f));
            marks[i]->At(OrnVector3(0.0f, 0.0f, float(i) * 300.0f));
            lgLasers[i] = Named("Lightgun_Laser%d", i);
            gustBoxes[i] = Named("gust_box%d", i);
            gustTargets[i] = Named("gust_target%d", i);
            gustBoxes[i]->At(OrnVector3(500.0f, 0.0f, -float(i) * 300.0f));
            gustTargets[i]->At(OrnVector3(0.0f, 0.0f, -float(i) * 300.0f));
            gustLasers[i] = Named("gust_laser%d", i);
            bubLasers[i] = Named("bub_laser%d", i);
            pylons[i] = Add<RecPylon>(Name("pylon%d", i).c_str());
        }
        for (int k = 0; k < kW6CMagnetPlatforms; k++) {
            platforms[k] = Named("magt_platform%d", k);
            for (int j = 0; j < 4; j++)
                levers[j][k] = Named("magt_lever%d_%d", k, j);
        }
        for (int i = 0; i < 5; i++) {
            bubCogs[i] = Named("bub_cog%d", i);
            vexoCogs[i] = Named("vexo_cog%d", i);
            idolPlatforms[i] = Named("platform%d", i);
            idolBoxes[i] = Named("box0%d", i);
        }
        vxLaser = Named("VX_Laser");
        for (int i = 0; i < 3; i++) {
            idolPylons[i] = Add<RecPylon>(Name("idolpylon%d", i).c_str());
            idolProps[i] = Add<RecIdol>(Name("idol%d", i).c_str());
        }
        for (int i = 0; i < 7; i++)
            healths[i] = Named("Health%d", i);
        override_ = Named("RuskoOverride");
        walkway = Named("STAGE");
        OrnSceneManager::PropResolver_Add(&ride, "DorvinBot");
        if (realBoss)
            MakeVexobot(Lists());
        else
            boss = Named("Vexobot");
    }
    static std::string Name(const char* format, int i) {
        char name[48];
        snprintf(name, sizeof(name), format, i);
        return name;
    }
    // The controller, loaded and resolved as the level does (its Resolve plays the intro).
    void MakeController() {
        controller.descriptor = &controllerType;
        controller.Init();
        controllerMade = true;
        controller.LoadDone();
        controller.Resolve();
        if (vex) vex->controller = &controller;
        // Every prop has resolved: the level lets the names go.
        OrnSceneManager::PropResolver_Deinit();
    }
    void Frame(float dt = 1.0f / 60.0f) {
        gUpdateTimeDelta = dt;
        gb.levelTime += dt;
        controller.Update();
        if (vex) vex->Update();
    }
    // Every recording prop's log cleared.
    void ClearAll() {
        for (RecProp* p : all)
            p->Clear();
        for (RecPylon* p : pylons)
            p->Clear();
        for (RecPylon* p : idolPylons)
            p->Clear();
        for (RecIdol* p : idolProps)
            p->Clear();
        ride.Clear();
        ProgressFakes::log().clear();
    }
    // The intro cutscenes over: no cutscene active, the pending branch run once.
    void EndIntro() {
        ProgressFakes::answers().active.clear();
        Frame();
    }
    // Each crate on its mark.
    void CratesHome() {
        for (int i = 0; i < 4; i++)
            crates[i]->At(marks[i]->matrix->GetTranslation() + OrnVector3(20.0f, 0.0f, 0.0f));
    }
    static std::string Script() {
        std::string s = "mesh demo_vexobot\nskeleton demo_vexobot\n";
        std::vector<std::string> names;
        for (const char* n : kVexobotAnimNames) {
            bool seen = false;
            for (const std::string& m : names)
                seen = seen || m == n;
            if (!seen) names.push_back(n);
        }
        names.push_back("DeathEntry01");
        for (const std::string& n : names) {
            s += "anim " + n + "\n0-10\n";
            if (n == "walk01") s += "event footstep 5\n";
            if (n == "flyEntry01") s += "event flyTakeOff 5\n";
            if (n.rfind("idle", 0) == 0) s += "cycle loop\n";
        }
        return s;
    }
    void MakeVexType() {
        const std::string text = Script();
        int size = 0;
        vexTpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "vexobot.bad", &size);
        vexTpl.refCount = 1 << 20;
        vexScript = OrnAnimScript{};
        vexScript.scriptTemplate = &vexTpl;
        vexType = VexobotDescriptor{};
        vexType.Init();
        vexType.name = const_cast<char*>("Vexobot");
        vexType.animScript = &vexScript;
        vexType.LoadDone();
        vexTypeMade = true;
    }
    // The boss at home (0, 0, 0), its six lists given by the lines, loaded and resolved.
    HeardVexobot*
    MakeVexobot(const std::vector<std::pair<int, std::vector<OrnVector3>>>& lists = {}) {
        if (!vexTypeMade) MakeVexType();
        vex = new HeardVexobot();
        vex->descriptor = &vexType;
        vex->Init();
        if (vexWithParts) {
            vexParts = std::make_unique<HandModel>(
                std::vector<std::string>{"m_Vkr_ForceField", "M_bot_ArmL", "M_bot_handL",
                                         "M_Vkr_ForceField_Arm_L", "M_bot_ArmR", "M_bot_handR",
                                         "M_Vkr_ForceField_Arm_R"},
                std::vector<std::string>{"r_Vexobot_Hand_R"},
                std::vector<OrnVector3>{OrnVector3(0.0f, kFistUp, -kFistAhead)});
            vex->model = &vexParts->model;
        } else {
            vexBody = std::make_unique<Model>();
            vexBody->placement.SetIdentity();
            vex->model = vexBody.get();
        }
        vex->matrix = &vex->model->placement;
        vex->animScript.scriptTemplate = &vexTpl;
        for (const auto& list : lists)
            LoadList(list.first, list.second);
        // No scene while it loads: its pool of mines (made through the scene) stays empty.
        OrnSceneManager* scene = gb.sceneManager;
        gb.sceneManager = nullptr;
        vex->LoadDone();
        gb.sceneManager = scene;
        OrnSceneManager::PropResolver_Add(vex, "Vexobot");
        vex->Resolve();
        vex->dorvinBot = &ride;
        return vex;
    }
    // A "stageK" block of points, as a level file gives it.
    void LoadList(int k, const std::vector<OrnVector3>& points) {
        std::string text = "stage" + std::to_string(k) + "\n{\n";
        for (const OrnVector3& p : points) {
            char line[96];
            snprintf(line, sizeof(line), "waypoint = %g, %g, %g\n", double(p.x), double(p.y),
                     double(p.z));
            text += line;
        }
        text += "}\n";
        EXPECT_TRUE(LoadBlock(vex, text)) << text;
    }
    // Offers the text's first line (with its block) to the prop's LoadLine.
    static bool LoadBlock(OrnProp* prop, const std::string& text) {
        OrnIni ini{};
        ini.ParseData(text.c_str(), int(text.size()), 0);
        const bool taken = prop->LoadLine(ini.GetFirstLine());
        ini.Deinit();
        return taken;
    }
};

} // namespace w6ctest
