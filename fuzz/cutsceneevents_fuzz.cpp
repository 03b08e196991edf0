// libFuzzer target: arbitrary event strings (one a line, ten a frame, as a script fires them)
// handed to the cutscene events over the demo disc's events cutscene (an actor with feet,
// hand, rocket bone, antenna and glow points, a sky actor, and a third actor whose script is
// missing), with the level's foot-step, light, fire and rocket systems in place; each frame
// the events update and draw. The first byte chooses the level whose resources the events
// take. No read or write outside the strings, the actors or the systems' pools; afterwards the
// models (the gadgets the events made) must be as before the input.
#include <cstring>
#include <new>
#include <string>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "fuzz/fuzzdisc.h"
#include "game/cutscene/cutsceneevents.h"
#include "game/cutscene/trelliplayer.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "host/host.h"
#include "tests/support/enginefixture.h"

namespace {

const char kScript[] = "[ACTOR_DATA]\nh\n"
                       "a = Actor, demo_actor.bad\n"
                       "b = Sky, demo_dome.bad\n"
                       "c = Ghost, no_such_actor.bad\n";

NyxTrelliPlayer* gPlayer = nullptr;
View gView;

struct ModelCounts {
    int instances, templates;
    bool operator==(const ModelCounts&) const = default;
};

// Models whose last user went away go at the next purges, as between frames: before the heap
// mark that holds them is released.
ModelCounts CountModels() {
    for (int i = 0; i < 8; i++)
        Model::Purge();
    return ModelCounts{Model::InstanceCount(), Model::TemplateCount()};
}

template <typename T> T* System() {
    T* s = new T();
    s->OrnProp::Init();
    OrnBaseParticleSystemDescriptor* d = new OrnBaseParticleSystemDescriptor();
    d->Init();
    s->descriptor = d;
    s->Init();
    s->LoadDone();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz_PlainScheduling(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 16)) return 0;
    static ModelCounts before;
    if (!gPlayer) {
        Host_Settings().discDir = DORVIN_DISC_DIR;
        Fuzz_Start();
        FileSys_RegisterArchive("Data_GC.zfa", false);
        EngineFixture_StartMaterials();
        System_StartModules({kSystemModels, kSystemAnimations, kSystemAnimScripts});
        OrnParticleSystem_InitModule(480);
        gView.Init();
        gView.Use();
        // The script and its actors are made once, below every input's heap mark.
        gPlayer = new NyxTrelliPlayer();
        gPlayer->ResetScript("fuzz");
        OrnIni* ini = new (TP_Alloc(int(sizeof(OrnIni)))) OrnIni();
        ini->ParseData(kScript, int(sizeof(kScript) - 1), kIniFlagNoEmptyLines);
        gPlayer->BuildFromScript(ini);
        gb.Init();
        gb.lightParticleSystem = System<LightParticleSystem>();
        gb.fireParticleSystem = System<FireParticleSystem>();
        gb.rocketParticleSystem = System<RocketParticleSystem>();
        gb.footDustParticleSystem = System<FootDustParticleSystem>();
        gb.footGrassParticleSystem = System<FootGrassParticleSystem>();
        gb.footGravelParticleSystem = System<FootGravelParticleSystem>();
        gb.footWaterParticleSystem = System<FootWaterParticleSystem>();
        gb.footRippleParticleSystem = System<FootRippleParticleSystem>();
        before = CountModels();
    }
    OrnHeap* heap = Fuzz_Start();
    gUpdateTimeDelta = 1.0f / 30.0f;
    u8* mark = heap->Mark();
    gb.levelNumber = size ? data[0] % 13 : 1;
    CutsceneEvents* events = new CutsceneEvents();
    events->Init();
    events->Resolve();
    events->Reset();
    std::string text(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
    size_t at = 0;
    int fired = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        events->Dispatch(gPlayer, line.c_str());
        if (++fired == NyxTrelliPlayer::kMaxFiredEvents || end == text.size()) {
            events->Update(fired % 2 == 0);
            events->Draw();
            fired = 0;
        }
        at = end + 1;
    }
    events->End();
    events->Deinit();
    delete events;
    for (OrnBaseParticleSystem* s :
         {static_cast<OrnBaseParticleSystem*>(gb.lightParticleSystem),
          static_cast<OrnBaseParticleSystem*>(gb.fireParticleSystem),
          static_cast<OrnBaseParticleSystem*>(gb.rocketParticleSystem),
          static_cast<OrnBaseParticleSystem*>(gb.footDustParticleSystem)})
        s->DestroyAllParticles();
    Fuzz_Require(CountModels() == before, "the events left models behind");
    heap->Release(mark);
    return 0;
}
