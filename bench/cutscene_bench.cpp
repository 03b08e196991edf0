// One frame of a cutscene: 8 actors, each running all six bar kinds (voice with its loudness
// track, lips, head, body along a path's stride, position along an eased path, look at the
// next actor), posed, and the camera computed from a camera bar. The actors' skeleton has
// head, head-animation and lip nodes, so that every step of the pose runs. Target: well
// under 0.2 ms a frame.
// A frame in which 10 events fire (the most a frame fires): light at numbered points, sparks,
// the spiral, the dust ring, rocket flames, a fireball trail, a footstep's ray, a sub-object
// switched, the dome override and the particles cleared, then the events' update and draw.
// Target: well under 0.1 ms a frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/texture.h"
#include "engine/fx/particles.h"
#include "game/cutscene/cutsceneevents.h"
#include "game/cutscene/trelliplayer.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "host/host.h"
#include "tools/model/modelwriter.h"
#include "tools/zfawriter.h"
#include "tests/support/enginefixture.h"

namespace {

// Two keys per animated node, at frames 0 and 30, match the 0-30 range of the clips in kScript.
// The root rises by 3, the spine swings from 10 to -10 degrees about x, and the lip and
// head-animation nodes turn by 20 and 15 degrees. The setup check needs headNode and lipNode to be
// found, so the head and lip nodes have to stay.
const char kSkeleton[] =
    "node Z_A_root - 0 0 0\n"
    "node Z_A_spine Z_A_root 0 30 0\n"
    "node Z_A_head Z_A_spine 0 50 0\n"
    "node Z_A_lipAnims Z_A_head 0 45 5\n"
    "node Z_A_headAnims Z_A_head 0 55 0\n"
    "node z_Rocket_base Z_A_root 0 80 0\n"
    "key Z_A_root 0 0 0 0 0 0 0 1\nkey Z_A_root 30 0 3 0 0 0 0 1\n"
    "keyaa Z_A_spine 0 0 0 0 1 0 0 10\nkeyaa Z_A_spine 30 0 0 0 1 0 0 -10\n"
    "keyaa Z_A_lipAnims 0 0 0 0 1 0 0 0\nkeyaa Z_A_lipAnims 30 0 0 0 1 0 0 20\n"
    "keyaa Z_A_headAnims 0 0 0 0 0 1 0 0\n"
    "keyaa Z_A_headAnims 30 0 0 0 0 1 0 15\n";

// Face indices count back from the newest vertex, so each "f -4 -3 -2 -1" takes the four vertices
// just above it. The object name B_head is repeated in the DisableSubObject event further down;
// rename both together.
const char kModel[] = "node Z_A_root 0 0 0\nnode Z_A_spine 0 30 0\nnode Z_A_head 0 50 0\n"
                      "o A_body Z_A_spine\nusemtl white\nv 0 0 0\nv 10 0 0\nv 10 40 0\nv 0 40 0\n"
                      "f -4 -3 -2 -1\n"
                      "o B_head Z_A_head\nusemtl white\nv 0 50 0\nv 8 50 0\nv 8 58 0\nv 0 58 0\n"
                      "f -4 -3 -2 -1\n"
                      "node z_Rocket_base 0 80 0\n"
                      "ref r_01_glow 2 40 0 1\nref r_02_glow -2 40 0 1\n"
                      "ref r_Rocket_emitter_rocket 0 90 0 1 z_Rocket_base\n";

// The clip names are the bar names ScriptText uses: walk for the body, talk for the lips, nod for
// the head. Only walk has a cycle line. The text is written to disk without its terminating zero.
const char kScript[] = "mesh actor\nskeleton actor\nanim walk\n0-30\ncycle loop\n"
                       "anim talk\n0-30\nanim nod\n0-30\n";

// A short write still closes the file, because fclose is called before ok is tested. Its result
// counts too, since buffered data may only fail to reach the disk at the close.
bool WriteHostFile(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

// The script: 8 actors on paths around a circle, each looking at the next.
std::string ScriptText() {
    std::string s = "[ACTOR_DATA]\nActors\n";
    // The longest block below comes to a little over 400 characters. snprintf cuts off whatever
    // exceeds the buffer without an error here, so enlarge it when adding bars.
    char line[512];
    for (int i = 0; i < 8; i++) {
        float x = float(i) * 60.0f;
        // The paths lie 60 apart along x, each bending 30 sideways at its middle point: for i = 2
        // the points are (120, 0, 0), (150, 0, 100) and (120, 0, 200). The path name "route" is
        // what the actor's A_Pos bar refers to.
        snprintf(line, sizeof(line),
                 "a%d = Actor%d, actor.bad\n{\nPaths\n{\nroute\n{\nstride = 1.5\nAimAtPath = 1\n"
                 "env = 4, 0, 0, 0.2, 0.1, 0.8, 0.9, 1, 1\npos = %g, 0, 0\npos = %g, 0, 100\n"
                 "pos = %g, 0, 200\n}\n}\n}\n",
                 i, i, x, x + 30.0f, x);
        s += line;
    }
    s += "[ACTORS]\n";
    for (int i = 0; i < 8; i++) {
        // All bars start at 0 with length 600, so the six kinds overlap for the whole run. The
        // modulo closes the ring of looks: actor 7 gets (7 + 1) % 8 = 0 and looks at Actor0_head.
        snprintf(line, sizeof(line),
                 "Actor%d\n{\n"
                 "A_Voice\n{\nBars\n{\n\"Line %d\" = s\n{\nstart = 0\nlength = 600\n}\n}\n}\n"
                 "AWFS\n{\nt\n{\nd = 0, 80, 160, 255, 200, 120, 40, 0,\n}\n}\n"
                 "A_Lips\n{\nBars\n{\ntalk = s\n{\nstart = 0\nlength = 600\n}\n}\n}\n"
                 "A_Head\n{\nBars\n{\nnod = s\n{\nstart = 0\nlength = 600\n}\n}\n}\n"
                 "A_Body\n{\nBars\n{\nwalk = s\n{\nstart = 0\nlength = 600\n}\n}\n}\n"
                 "A_Pos\n{\nBars\n{\nroute = s\n{\nstart = 0\nlength = 600\n}\n}\n}\n"
                 "A_Look\n{\nBars\n{\nActor%d_head = s\n{\nstart = 0\nlength = 600\n}\n}\n}\n"
                 "}\n",
                 i, i, (i + 1) % 8);
        s += line;
    }
    // The camera bar finds its nodes by name: BarName must equal the block name Shot.
    s += "[CAMERA_NODES]\nShot\n{\nFromFOV = 60\nToFOV = 40\nenv = 2, 0, 0, 1, 1\n"
         "node = -200, 150, -300, 200, 50, 100\nnode = 0, 200, -250, 200, 50, 100\n"
         "node = 300, 150, -300, 200, 50, 100\n}\n"
         "[CAMERA]\nc\n{\nBarName = Shot\nstart = 0\nlength = 600\n}\n";
    return s;
}

// ok stays false on every early return from the constructor, and both benchmarks test it before
// touching player, which is null until the script is about to be built.
struct Cutscene {
    OrnHeap heap;
    NyxTrelliPlayer* player = nullptr;
    bool ok = false;

    Cutscene() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/dorvin_cutscene_bench_XXXXXX";
        if (!mkdtemp(folder)) return;
        std::string dir = folder;
        std::vector<uint8_t> a, b;
        std::string error;
        std::vector<ZfaSourceFile> files;
        auto add = [&](const std::string& name, const std::vector<uint8_t>& data) {
            if (!WriteHostFile(dir + "/" + name, data)) return false;
            files.push_back({name, dir + "/" + name});
            return true;
        };
        // The order of this chain matters: a and b are reused, so the model's pair must be on disk
        // before WriteAnimation fills them again. The archive comes last because it is built from
        // the list that add collects. The first failure stops the rest.
        if (!mdl::WriteModel(kModel, &a, &b, &error) || !add("actor.mdl", a) ||
            !add("actor.mdg", b) || !mdl::WriteAnimation(kSkeleton, &a, &b, &error) ||
            !add("actor.anm", a) || !add("actor.ang", b) ||
            !add("actor.bad", std::vector<uint8_t>(kScript, kScript + sizeof(kScript) - 1)) ||
            !Zfa_Write(dir + "/Data_GC.zfa", files, &error)) {
            fprintf(stderr, "cutscene benchmark: %s\n", error.c_str());
            return;
        }
        HostSettings& s = Host_Settings();
        // The archive is registered below by its bare name, so the disc folder has to point at the
        // temporary directory first.
        s.discDir = dir;
        s.hostDir.clear();
        EngineFixture_StartMemory(64, &heap, 32 << 20, 64);
        if (!FileSys_RegisterArchive("Data_GC.zfa", false)) return;
        EngineFixture_StartMaterials();
        System_StartModules({kSystemModels, kSystemAnimations, kSystemAnimScripts});
        gUpdateTimeDelta = 1.0f / 30.0f;
        player = new NyxTrelliPlayer();
        player->ResetScript("bench");
        std::string text = ScriptText();
        // Built by placement new in memory from TP_Alloc, so it must not be passed to delete.
        OrnIni* ini = new (TP_Alloc(int(sizeof(OrnIni)))) OrnIni();
        ini->ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        player->BuildFromScript(ini);
        // The last actor stands for all eight, since they share one template. The count is tested
        // before index 7 is used, and lookBars before its first element. Actor 7's look target is
        // the link that wraps round to actor 0.
        ok = player->actorCount == 8 && player->actors[7].animScript &&
             player->actors[7].headNode >= 0 && player->actors[7].lipNode >= 0 &&
             player->actors[7].lookBars && player->actors[7].lookBars[0].target;
        if (!ok) fprintf(stderr, "cutscene benchmark: the script's actors were not made\n");
        // rmdir only removes an empty directory, so the source files and the archive are unlinked
        // first.
        for (ZfaSourceFile& f : files)
            unlink(f.path.c_str());
        unlink((dir + "/Data_GC.zfa").c_str());
        rmdir(folder);
    }
};

// Built on the first call and shared by both benchmarks. The library may call a benchmark function
// several times while it settles the iteration count, and the setup must not run again each time.
Cutscene& TheCutscene() {
    static Cutscene c;
    return c;
}

void BM_CutsceneFrame8Actors(benchmark::State& state) {
    Cutscene& c = TheCutscene();
    if (!c.ok) {
        state.SkipWithError("the cutscene could not be set up");
        return;
    }
    NyxTrelliPlayer* p = c.player;
    float seconds = 0.0f;
    for (auto _ : state) {
        seconds += 1.0f / 30.0f;
        // Wrapping at 19 seconds keeps the frame number below 19 * 30 = 570, short of the bars'
        // length of 600, so a long run doesn't leave the bars behind. One lap is about 570
        // iterations.
        if (seconds >= 19.0f) seconds = 0.0f;
        // The clock is set by hand, all three forms from the same value: at 2.5 seconds,
        // fractionalFrame is 75 and frame is 75.
        p->seconds = seconds;
        p->fractionalFrame = 30.0f * seconds;
        p->frame = int(p->fractionalFrame);
        p->UpdateActors();
        p->UpdateCamera();
        benchmark::DoNotOptimize(p->cameraMatrix);
    }
}
BENCHMARK(BM_CutsceneFrame8Actors)->Unit(benchmark::kMicrosecond);

// The descriptor is attached before T's own Init and LoadDone run, so both can read it. Nothing
// here frees the system or its descriptor; the pointers kept in gb stay valid for later runs.
template <typename T> T* MakeSystem() {
    T* s = new T();
    s->OrnProp::Init();
    OrnBaseParticleSystemDescriptor* d = new OrnBaseParticleSystemDescriptor();
    d->Init();
    s->descriptor = d;
    s->Init();
    s->LoadDone();
    return s;
}

void BM_CutsceneEventsFrame10(benchmark::State& state) {
    Cutscene& c = TheCutscene();
    if (!c.ok) {
        state.SkipWithError("the cutscene could not be set up");
        return;
    }
    // The array is sized by the player's limit: one entry too many fails to compile, while one too
    // few leaves a null pointer that the loop would dispatch.
    static const char* const kEvents[NyxTrelliPlayer::kMaxFiredEvents] = {
        "Particle 0",     "Sparks 0",       "Funnel 0",      "Takeoff 0",
        "RocketFlames 0", "FireBall 0",     "Footstep 0 ot", "DisableSubObject 0 B_head",
        "EnvDome 1",      "ParticleStop 0",
    };
    // The guard keeps repeated calls of this function from starting the particle module again and
    // allocating another set of systems.
    static bool made = false;
    if (!made) {
        made = true;
        OrnParticleSystem_InitModule(2400);
        gb.Init();
        gb.levelNumber = 1;
        gb.lightParticleSystem = MakeSystem<LightParticleSystem>();
        gb.fireParticleSystem = MakeSystem<FireParticleSystem>();
        gb.rocketParticleSystem = MakeSystem<RocketParticleSystem>();
        gb.footDustParticleSystem = MakeSystem<FootDustParticleSystem>();
    }
    // The event sound is not played here: no sound layer runs.
    CutsceneEvents::pKeepSound = [](NyxSoundPlayer*, int, int) {};
    // This object is new on each call, while the player and the particle systems carry over from
    // earlier ones.
    CutsceneEvents events{};
    events.Init();
    events.Reset();
    NyxTrelliPlayer* p = c.player;
    for (auto _ : state) {
        // All ten events fire in every iteration, with no Reset between, so whatever state one
        // frame leaves in events is still there for the next.
        for (const char* e : kEvents)
            events.Dispatch(p, e);
        events.Update(false);
        events.Draw();
        benchmark::DoNotOptimize(events.dustRingRadius);
    }
    events.End();
    events.Deinit();
}
BENCHMARK(BM_CutsceneEventsFrame10)->Unit(benchmark::kMicrosecond);

} // namespace
