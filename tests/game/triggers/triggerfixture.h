// Fixtures for the event-message and trigger tests: a scene manager with the game's trigger
// rows plus receivers that log every message they get, a hero stand-in that logs too, the
// progress block, and levels parsed from text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/fx/particles.h"
#include "game/level/classtable.h"
#include "game/framework/gameglobals.h"
#include "game/triggers/playonce.h"
#include "game/hero/dorvin.h"
#include "game/triggers/teleportprop.h"
#include "tests/engine/scene/scenefixture.h"
#include "game/demo/demoextras.h"
#include "game/effects/gameparticles.h"

// One message a logging prop received: the receiver's level-file ID (the hero logs 1000)
// and the message id.
struct Received {
    int receiver;
    int id;
    bool operator==(const Received& o) const { return receiver == o.receiver && id == o.id; }
};
inline std::vector<Received>& Inbox() {
    static std::vector<Received> log;
    return log;
}
inline std::vector<int> InboxOf(int receiver) {
    std::vector<int> ids;
    for (const Received& r : Inbox())
        if (r.receiver == receiver) ids.push_back(r.id);
    return ids;
}

enum { kHeroInboxId = 1000 };

// Keeps the fields of the last teleport message it got (ids 144 and 145).
struct TeleportCopy {
    bool got = false;
    OrnProp* sender = nullptr;
    OrnVector3 position, cameraPosition;
    float yaw = 0.0f;
    int type = 0;
};

inline void LogMessage(int receiver, OrnMessage* m, TeleportCopy* copy) {
    if (m->id < 0) return; // the scene manager's start and stop of updates
    Inbox().push_back({receiver, m->id});
    if (m->id == kMsgTeleport || m->id == kMsgTeleportBlock) {
        Message_Teleport* t = checked_cast<Message_Teleport*>(m);
        copy->got = true;
        copy->sender = t->sender;
        copy->position = t->position;
        copy->cameraPosition = t->cameraPosition;
        copy->yaw = t->yaw;
        copy->type = t->type;
    }
}

// A prop placed by its "pos" line that logs its messages and counts its updates.
class ReceiverProp : public OrnProp {
  public:
    Matrix own;
    TeleportCopy teleport;
    int updates;

    void Init() override {
        OrnProp::Init();
        own.SetIdentity();
        matrix = &own;
        updates = 0;
    }
    void LoadDone() override {
        OrnProp::LoadDone();
        own = loadInfo.matrix;
        matrix = &own;
    }
    void Update() override { updates++; }
    void Message(OrnMessage* m) override { LogMessage(id, m, &teleport); }
    void SetPos(float x, float y, float z) { own.SetTranslation(OrnVector3(x, y, z)); }
};

// A ball that rolls along +X at 120 units a second from its "pos" and comes to rest at x 400.
class RollingBallProp : public ReceiverProp {
  public:
    void Update() override {
        ReceiverProp::Update();
        float x = own.m[3][0] + 120.0f * gUpdateTimeDelta;
        own.m[3][0] = x < 400.0f ? x : 400.0f;
    }
};

// The hero stand-in with a log.
class FakeHero : public Dorvin {
  public:
    Matrix own;
    TeleportCopy teleport;

    FakeHero() {
        descriptor = nullptr;
        OrnProp::Init();
        own.SetIdentity();
        matrix = &own;
    }
    void Message(OrnMessage* m) override { LogMessage(kHeroInboxId, m, &teleport); }
    void SetPos(float x, float y, float z) { own.SetTranslation(OrnVector3(x, y, z)); }
};

// The game's rows for the classes under test, then the test's own.
inline const OrnPropCreationTable* TriggerTestTable() {
    static std::vector<OrnPropCreationTable> table;
    if (table.empty()) {
        for (const OrnPropCreationTable* row = ClassTable_Rows(); row->key; row++)
            table.push_back(*row);
        table.push_back({"CLS_Receiver", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                         OrnPropCreation_NewProp<ReceiverProp>});
        table.push_back({"CLS_TestBall", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                         OrnPropCreation_NewProp<RollingBallProp>});
        table.push_back({nullptr, nullptr, nullptr});
    }
    return table.data();
}

// The types of the tests' levels: every class global (updated wherever the active point is)
// except "Crate", a dynamic receiver.
inline const char* kTriggerTypes = "[Trigger]\nalias = CLS_TriggerProp\nType = global\n"
                                   "[Zone]\nalias = CLS_TriggerZoneProp\nType = global\n"
                                   "[FallDie]\nalias = CLS_FallDieTriggerProp\nType = global\n"
                                   "[Relay]\nalias = CLS_ScriptProp\nType = global\n"
                                   "[Teleport]\nalias = CLS_TeleportProp\nType = global\n"
                                   "[Conditional]\nalias = CLS_ConditionalTriggerProp\n"
                                   "Type = global\n"
                                   "[LightParticleSystem]\nalias = CLS_LightParticleSystem\n"
                                   "Type = global\n"
                                   "[Receiver]\nalias = CLS_Receiver\nType = global\n"
                                   "[Crate]\nalias = CLS_Receiver\nType = dynamic\n"
                                   "[Ball]\nalias = CLS_TestBall\nType = global\n";

class TriggerTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        Inbox().clear();
        gb.gameStateData.Init();
        gb.gameStateData.SetCurrentLevel(1);
        gb.sceneManager = scene;
        gb.hero = nullptr;
        gb.lightParticleSystem = nullptr;
        gUpdateTimeDelta = 1.0f / 60.0f;
        OrnParticleSystem_InitModule(480);
    }
    void TearDown() override {
        gb.sceneManager = nullptr;
        gb.hero = nullptr;
        gb.lightParticleSystem = nullptr;
        // The props give their particle chunks back before the pool goes; a second Deinit
        // of the emptied scene does nothing.
        scene->Deinit();
        OrnParticleSystem_DeinitModule();
        gb.gameStateData.Deinit();
        SceneTest::TearDown();
    }

    // Creates and resolves the props of a level file over the types as the level module does
    // (with the rows of the table given, else the trigger tests'); the caller resets them.
    void CreateLevelProps(const std::string& text, const std::string& typeText,
                          const OrnPropCreationTable* table = nullptr) {
        if (!table) table = TriggerTestTable();
        PlayOnceController::PrepareForLevelLoad();
        OrnIni* level = Ini(text, "level.lv3", kIniFlagNoEmptyLines);
        OrnIni* types = Ini(typeText, "global.model", kIniFlagNoEmptyLines);
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(table, level, types, 1);
        scene->CreatePropDescriptors(table, level, types, 2);
        scene->CreatePropInstances(table, level, types);
        scene->EndCreateProps();
    }

    // Creates, resolves and resets a level as the level module does.
    void LoadLevel(const std::string& text) {
        CreateLevelProps(text, kTriggerTypes);
        gb.lightParticleSystem =
            static_cast<LightParticleSystem*>(scene->FindProp("LightParticleSystem"));
        scene->ResetAll();
    }

    // The prop with a level-file ID (every list), or none.
    static OrnProp* Prop(int levelId) {
        OrnPropList* lists[3] = {&OrnSceneManager::staticPropArray,
                                 &OrnSceneManager::dynamicPropArray,
                                 &OrnSceneManager::globalPropArray};
        for (OrnPropList* list : lists)
            for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext)
                if (p->id == levelId) return p;
        return nullptr;
    }
    template <typename T> static T* PropAs(int levelId) { return static_cast<T*>(Prop(levelId)); }

    FakeHero hero;
};
