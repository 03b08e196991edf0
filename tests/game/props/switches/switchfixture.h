// The switch tests' fixture: levels from text with the game's rows of the switches and their
// controllers, the door and lever clips parsed here, and helpers that shoot, message and ask the
// props; the players are stepped by hand at a fixed frame time.
#pragma once
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/fxmem.h"
#include "game/camera/cameraoverride.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/props/switches/gate.h"
#include "game/props/switches/lever.h"
#include "game/props/platforms/platform.h"
#include "tests/game/props/progressfixture.h"

namespace switchfixture {

// 30 frames a second: each 10-frame clip runs in 10 updates.
const float kDt = 1.0f / 30.0f;

const char* const kSwitchTypes =
    "[GATE]\nalias = CLS_Gate\nType = global\n"
    "[GATE_SOLAR]\nalias = CLS_Gate\nType = global\n"
    "[GRATE]\nalias = CLS_WaterGrate\nType = global\n"
    "[SKY]\nalias = CLS_SkyGateController\nType = global\n"
    "[LIFT_PLATFORM]\nalias = CLS_Platform\nType = global\n"
    "[LEVER]\nalias = CLS_LeverProp\nType = global\nsubtype = 0\n"
    "[FAN]\nalias = CLS_LeverProp\nType = global\nsubtype = 1\n"
    "[TARGET]\nalias = CLS_LeverProp\nType = global\nsubtype = 2\n"
    "[PULL]\nalias = CLS_LeverProp\nType = global\nsubtype = 4\n"
    "[ODD]\nalias = CLS_LeverProp\nType = global\nsubtype = 3\n"
    "[BOX]\nalias = CLS_OpenAndSpawnProp\nType = global\n"
    "[SWITCH]\nalias = CLS_LightSwitch\nType = global\n"
    "[SWITCHES]\nalias = CLS_Gate5BController\nType = global\n"
    "[GENETIC]\nalias = CLS_ControllerGenetic\nType = global\n"
    "[CARLIFT]\nalias = CLS_W6ACarLiftController\nType = global\n"
    "[LightParticleSystem]\nalias = CLS_LightParticleSystem\nType = global\n"
    "[Receiver]\nalias = CLS_Receiver\nType = global\n";

inline std::string Event(const char* key, const char* message, int target) {
    return std::string(key) + "\n{\nMessage = " + message +
           "\nTargetID = " + std::to_string(target) + "\n}\n";
}

inline std::string Instance(const char* type, int id, const std::string& body = "",
                            const char* name = nullptr) {
    // An instance needs a name to be found by its ID.
    std::string s = std::string("[") + type + "]\n{\nID = " + std::to_string(id) + ", " +
                    (name ? std::string(name) : "p" + std::to_string(id));
    return s + "\npos = " + std::to_string(id * 10) + ", 0, 0\n" + body + "}\n";
}

// A parsed clip set shared by every prop a test gives a player.
struct Clips {
    OrnAnimScriptTemplate tpl{};
    explicit Clips(const std::string& text) {
        int size = 0;
        tpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "switch.bad", &size);
        tpl.refCount = 1 << 20;
    }
    ~Clips() { Fx_Free(tpl.data); }
};

const char* const kDoorClips = "mesh door\nskeleton door\nanim open\n0-10\n";
const char* const kLeverClips =
    "mesh lever\nskeleton lever\nanim lever_down\n0-10\nanim lever_across\n0-10\n"
    "anim down\n0-10\n";

class SwitchTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        gUpdateTimeDelta = kDt;
        LeverProp_ResetFanRate();
    }
    void TearDown() override {
        for (NyxProp* p : lent)
            p->animScript = nullptr;
        ProgressTest::TearDown();
    }
    void Load(const std::string& level) {
        CreateLevelProps(level, kSwitchTypes);
        scene->ResetAll();
    }
    // Gives the prop a player of the clips.
    OrnAnimScript* Lend(NyxProp* p, Clips& clips) {
        players.emplace_back(new OrnAnimScript());
        OrnAnimScript* s = players.back().get();
        s->scriptTemplate = &clips.tpl;
        p->animScript = s;
        lent.push_back(p);
        return s;
    }
    // A gate with the door clip, restarted in `state`.
    Gate* Door(int levelId, Clips& clips, int state = Gate::kClosed) {
        Gate* g = PropAs<Gate>(levelId);
        OrnAnimScript* s = Lend(g, clips);
        g->Type()->openAnim = s->GetAnim("open");
        g->stateMachine.SetState(g, state, true);
        return g;
    }
    LeverProp* Lever(int levelId, Clips& clips) {
        LeverProp* l = PropAs<LeverProp>(levelId);
        Lend(l, clips);
        l->LoadDone();
        return l;
    }
    // Updates, each advancing the prop's player first as the scene's animation service does.
    static void Step(NyxProp* p, int frames) {
        for (int i = 0; i < frames; i++) {
            if (p->animScript) p->animScript->Animate(nullptr, -1);
            p->Update();
        }
    }
    static void Send(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    static int Shot(OrnProp* p, int kind) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kind;
        p->Message(&hit);
        return hit.handled;
    }
    static bool Down(OrnProp* p) {
        Message_GetLeverState ask;
        ask.id = kMsgGetLeverState;
        p->Message(&ask);
        return ask.on;
    }

    std::vector<std::unique_ptr<OrnAnimScript>> players;
    std::vector<NyxProp*> lent;
};

} // namespace switchfixture
