// Minigame levels parsed from text: the pickup fixture's types and fakes (progress data,
// cutscene plays, HUD slides, hero stand-in, the manager), a probe minigame with the base's
// rules and a clock, receivers for its events, and a camera stand-in that keeps its messages.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "game/camera/gamecamera.h"
#include "game/framework/heromessages.h"
#include "game/vehicles/mountable.h"
#include "game/minigames/minigame.h"
#include "tests/game/hero/pickupfixture.h"
#include "tests/game/minigames/listeningminigame.h"

namespace minigametest {

// A minigame with the base's frame and nothing of its own: sumo's type (cutscenes 5, 9, 6, 7,
// 8 and 26), the reward named by its "part" line, a plain clock and a count of its restarts.
class ProbeMiniGame : public MiniGameProp {
  public:
    MiniGameHudData hud;
    char part[32];
    int restarts;

    void Init() override {
        MiniGameProp::Init();
        type = kMiniGameSumo;
        part[0] = 0;
        restarts = 0;
        hud.Init();
    }
    bool LoadLine(OrnIniLine* line) override {
        if (MiniGameProp::LoadLine(line)) return true;
        if (!line->IsField("part")) return false;
        const char* name = line->GetString(0);
        snprintf(part, sizeof part, "%s", name ? name : "");
        rewards.partName = part;
        return true;
    }
    MiniGameHudData* GetData() override { return &hud; }
    void Restart() override {
        MiniGameProp::Restart();
        restarts++;
    }
};

// The game camera's messages, kept.
class ListeningCamera : public GameCamera {
  public:
    std::vector<int> heard;
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
};

// The hero stand-in of the seated minigames, placed with states that do nothing; it keeps the
// mount it is given.
inline const ImmediateFSM<Character>::State kSeatedHeroStates[64] = {};
class SeatedHero : public CheckpointHero {
  public:
    SeatedHero() {
        fsm.stateTable = kSeatedHeroStates;
        specialModel = false;
        model = nullptr;
        controllingRusko = 0;
        duplicateActive = 0;
        duplicate = nullptr;
        bubble.model = nullptr;
        restartPos = restartDir = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    OrnProp* mountedOn = nullptr;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgEnterMountable) mountedOn = static_cast<Message_EnterMountable*>(m)->mount;
        CheckpointHero::Message(m);
    }
};

// The game camera's messages and the last look and restart it was asked for.
class RecordingCamera : public GameCamera {
  public:
    std::vector<int> heard;
    OrnVector3 source, target, restartedAt;
    float fov = 0.0f, rate = 0.0f;
    int looks = 0, restarts = 0;
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
    void SmoothGameCamera(float, float fieldOfView, const OrnVector3& s, const OrnVector3& t,
                          float speed, bool) override {
        source = s;
        target = t;
        fov = fieldOfView;
        rate = speed;
        looks++;
    }
    void Restart(const OrnVector3& p) override {
        restartedAt = p;
        restarts++;
    }
};

// The three components, each as EXPECT_FLOAT_EQ compares them.
#define EXPECT_VECTOR_EQ(a, b)                                                                     \
    do {                                                                                           \
        const OrnVector3 va = (a), vb = (b);                                                       \
        EXPECT_FLOAT_EQ(va.x, vb.x);                                                               \
        EXPECT_FLOAT_EQ(va.y, vb.y);                                                               \
        EXPECT_FLOAT_EQ(va.z, vb.z);                                                               \
    } while (0)

inline const char* kMiniGameTypes = "[Probe]\nalias = CLS_ProbeMiniGame\nType = global\n";

class MiniGameTest : public pickuptest::PickupTest {
  protected:
    void SetUp() override {
        PickupTest::SetUp();
        gb.camera = nullptr;
        gb.levelTime = 0.0f;
    }
    void TearDown() override {
        gb.camera = nullptr;
        PickupTest::TearDown();
    }
    // Creates, resolves and resets the level with the pickup and minigame types.
    void LoadMiniGames(int level, const std::string& text, const std::string& moreTypes = "") {
        static std::vector<OrnPropCreationTable> table;
        if (table.empty()) {
            for (const OrnPropCreationTable* row = TriggerTestTable(); row->key; row++)
                table.push_back(*row);
            table.push_back({"CLS_ProbeMiniGame",
                             OrnPropCreation_NewDescriptor<MiniGamePropDescriptor>,
                             OrnPropCreation_NewProp<ProbeMiniGame>});
            table.push_back({nullptr, nullptr, nullptr});
        }
        gb.gameStateData.SetCurrentLevel(level);
        PlayOnceController::PrepareForLevelLoad();
        OrnIni* file = Ini(text, "level.lv3", kIniFlagNoEmptyLines);
        OrnIni* types = Ini(std::string(pickuptest::kPickupTypes) + kMiniGameTypes +
                                "[Receiver]\nalias = CLS_Receiver\nType = global\n" + moreTypes,
                            "global.model", kIniFlagNoEmptyLines);
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(table.data(), file, types, 1);
        scene->CreatePropDescriptors(table.data(), file, types, 2);
        scene->CreatePropInstances(table.data(), file, types);
        scene->EndCreateProps();
        scene->ResetAll();
    }
    ProbeMiniGame* Probe(int levelId) { return PropAs<ProbeMiniGame>(levelId); }

    // Forgetting a current minigame (and the sumo prompts) installs control schemes.
    ControlSchemeKeeper scheme;
};

// A probe at (0, 0, 0) with a start zone of radius 100, its events wired to receiver 7, and
// receiver 7 itself; `extra` goes inside the probe's block.
inline std::string ProbeLevel(int id, const char* at, const std::string& extra = "") {
    return "[Probe]\n{\nID = " + std::to_string(id) + ", probe" + std::to_string(id) +
           "\npos = 10, 0, 20\ntriggersphere\n{\npos = " + at +
           "\nradius = 100\n}\nOnStart\n{\nMessage = Activate\nTargetID = 7\n}\n"
           "OnEnd\n{\nMessage = Deactivate\nTargetID = 7\n}\n" +
           extra + "}\n";
}
inline const char* kReceiver = "[Receiver]\n{\nID = 7, lamp\npos = 0, 0, 0\n}\n";

} // namespace minigametest
