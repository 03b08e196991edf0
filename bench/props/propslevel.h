// The level the props benchmarks share (one program, bench/props/): the demo disc's level "w2a"
// loaded once, with a hundred moving platforms made at run time from its riding-crate type, ten
// of them with rocket jets (the platforms benchmark times them; the other benchmarks run beside
// them), and the helpers that make the benchmarks' own props from type and level texts.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "bench/demolevel.h"
#include "engine/core/ini.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/heromessages.h"
#include "game/props/platforms/platform.h"

class OrnBaseParticleSystem;

namespace propsbench {

enum { kPlatforms = 100, kJets = 10, kCarried = 5 };

// A rider that tells the platform where it stands and goes where it is carried.
class BenchRider : public OrnProp {
  public:
    Matrix own;
    void Place(const OrnVector3& at) {
        descriptor = nullptr;
        OrnProp::Init();
        own.SetIdentity();
        own.SetTranslation(at);
        matrix = &own;
    }
    void Message(OrnMessage* m) override {
        if (m->id == kMsgGetPos) {
            auto* ask = static_cast<Message_GetPos*>(m);
            const OrnVector3 at = own.GetTranslation();
            ask->position = OrnVector4(at.x, at.y, at.z, 0.0f);
            ask->answered = true;
        } else if (m->id == kMsgPlatformMove) {
            const OrnVector4* to = static_cast<Message_PlatformMove*>(m)->newPosition;
            own.SetTranslation(OrnVector3(to->x, to->y, to->z));
        }
    }
};

extern View gLevelView;
extern std::vector<Platform*> gPlatforms;
extern OrnVector3 gCamera;

// Loads the level and makes the platforms, once per process; false when the level is missing.
bool StartLevel();

// Parses a text into an ini, named as a disc file would be.
void ParseIni(OrnIni* ini, const std::string& text, const char* name);

// Makes the props of a level text over a type text, as the level module loads instances.
void CreateProps(OrnIni* typeFile, OrnIni* levelFile, const std::string& types,
                 const std::string& level, const char* name);

// The level's system of a type, made when the level has none.
OrnBaseParticleSystem* SharedSystem(const char* type);

// Returns every particle of the level to the pool. The benchmarks share one level and its
// pool: one that starts by emptying it finds it as a level does, whatever ran before.
void EmptyParticleSystems();

// Calls fn on every prop of the benchmark's own types (their names begin with "Bench").
template <typename Fn> void ForEachBenchProp(Fn fn) {
    for (OrnPropList* list : {&OrnSceneManager::staticPropArray, &OrnSceneManager::dynamicPropArray,
                              &OrnSceneManager::globalPropArray})
        for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext) {
            const char* type = p->descriptor ? p->descriptor->name : nullptr;
            if (type && strncmp(type, "Bench", 5) == 0) fn(p);
        }
}

// Collects every prop of the type named `prefix` that was built as a T.
template <typename T> void CollectBench(const char* prefix, std::vector<T*>* out) {
    for (OrnPropList* list : {&OrnSceneManager::staticPropArray, &OrnSceneManager::dynamicPropArray,
                              &OrnSceneManager::globalPropArray})
        for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext) {
            const char* type = p->descriptor ? p->descriptor->name : nullptr;
            if (type && strcmp(type, prefix) == 0)
                if (T* t = OrnPropCreation_AsBuilt<T>(p)) out->push_back(t);
        }
}

} // namespace propsbench
