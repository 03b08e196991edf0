// The cost of critter fields in a frame: eight fields of 100 critters (four of butterflies,
// four of cave bats) updated and drawn each frame, the hero standing among some of them so
// that critters keep taking off, with every critter drawn as a two-quad model posed by its
// clip into a back end that discards the vertices. Two forms of the model: quads whose
// corners follow different nodes (skinned on the CPU) in a material without a texture, and
// the yard's form, each wing a quad on its own node (a display list) in a textured material.
// A last row: a field of 100 of each of the other species (fish in a school, jellyfish, frogs
// with their landing dust, sparrows with a perch each, seagulls and fireflies), in the yard's
// form, the hero among them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "backend.h"
#include "files.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/core/tempmem.h"
#include "engine/fx/animscript.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "game/critters/butterfly.h"
#include "game/critters/firefly.h"
#include "game/critters/fish.h"
#include "game/critters/hopper.h"
#include "game/critters/nyxpathsegment.h"
#include "game/critters/seagull.h"
#include "game/critters/sparrow.h"
#include "game/effects/gameparticles.h"
#include "engine/fx/particles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "tests/support/enginefixture.h"
#include "tools/model/modelwriter.h"

namespace {

enum { kFields = 8, kCritters = 100 };

// Two wing quads on a body node, each wing on a node of its own.
const char kWings[] = "node body 0 0 0\nnode wing_l -1 0 0\nnode wing_r 1 0 0\n"
                      "o body\nusemtl white\n"
                      "v 0 0 0\nvw body\nv -8 0 -4\nvw wing_l\nv -8 0 4\nvw wing_l\n"
                      "v 0 0 4\nvw body\nf -4 -3 -2 -1\n"
                      "v 0 0 0\nvw body\nv 8 0 -4\nvw wing_r\nv 8 0 4\nvw wing_r\n"
                      "v 0 0 4\nvw body\nf -4 -3 -2 -1\n";
// The yard's form: body and wings each on one node, in a textured material.
const char kYardWings[] = "node body 0 0 0\nnode wing_l -1 0 0\nnode wing_r 1 0 0\n"
                          "o body\nusemtl yardwing\n"
                          "v -1 0 -4\nvt 0 0\nvw body\nv 1 0 -4\nvt 0 0\nvw body\n"
                          "v 1 0 4\nvt 0 0\nvw body\nv -1 0 4\nvt 0 0\nvw body\n"
                          "f -4/-4 -3/-3 -2/-2 -1/-1\n"
                          "o wing_l\nusemtl yardwing\n"
                          "v -1 0 4\nvt 0 1\nvw wing_l\nv -8 0 4\nvt 1 1\nvw wing_l\n"
                          "v -8 0 -4\nvt 1 0\nvw wing_l\nv -1 0 -4\nvt 0 0\nvw wing_l\n"
                          "f -4/-4 -3/-3 -2/-2 -1/-1\n"
                          "o wing_r\nusemtl yardwing\n"
                          "v 1 0 -4\nvt 0 0\nvw wing_r\nv 8 0 -4\nvt 1 0\nvw wing_r\n"
                          "v 8 0 4\nvt 1 1\nvw wing_r\nv 1 0 4\nvt 0 1\nvw wing_r\n"
                          "f -4/-4 -3/-3 -2/-2 -1/-1\n";
u8 gWingTexels[8 * 8 * 4];
// Key lines: node, frame, translation, rotation axis, angle in degrees.
const char kFlap[] = "node body - 0 0 0\nnode wing_l body -1 0 0\nnode wing_r body 1 0 0\n"
                     "keyaa wing_l 0 0 0 0 0 0 1 30\nkeyaa wing_l 10 0 0 0 0 0 1 -30\n"
                     "keyaa wing_l 20 0 0 0 0 0 1 30\n"
                     "keyaa wing_r 0 0 0 0 0 0 1 -30\nkeyaa wing_r 10 0 0 0 0 0 1 30\n"
                     "keyaa wing_r 20 0 0 0 0 0 1 -30\n";

// Eight fields of one model form: four of butterflies and four of cave bats, in a row along x,
// each 380 wide, 400 high and 800 deep.
struct Yard {
    CritterFieldButterflyDescriptor butterflyType;
    CritterFieldCaveBatDescriptor batType;
    CritterFieldModel<Butterfly> butterflies[kFields / 2];
    CritterFieldModel<CaveBat> bats[kFields / 2];

    void Make(Model* model, OrnAnimScript* script, OrnAnim* fly, OrnAnim* once) {
        if (!model) fprintf(stderr, "the benchmark's model could not be made\n");
        Material* material = model ? model->GetSubObjectMaterial(0, 0) : nullptr;
        butterflyType.Init();
        butterflyType.minimumScale = 0.8f;
        butterflyType.maximumScale = 1.2f;
        butterflyType.model = model;
        butterflyType.material = material;
        butterflyType.animScript = script;
        butterflyType.LoadDone();
        butterflyType.fly = fly;
        butterflyType.sit = once;
        batType.Init();
        batType.model = model;
        batType.material = material;
        batType.animScript = script;
        batType.LoadDone();
        batType.fly = fly;
        batType.idle = fly;
        batType.flyToIdle = once;
        batType.idleToFly = once;
        for (int i = 0; i < kFields / 2; i++) {
            Place(&butterflies[i], &butterflyType, i);
            Place(&bats[i], &batType, i + kFields / 2);
        }
    }
    static void Place(CritterField* f, CritterFieldDescriptor* d, int i) {
        f->descriptor = d;
        f->Init();
        f->critterCount = kCritters;
        OrnProp::loadInfo.pos = OrnVector3(-1400.0f + 400.0f * float(i), 200, 0);
        OrnProp::loadInfo.scale = OrnVector3(380, 400, 800);
        f->LoadDone();
    }
    void Update() {
        for (auto& f : butterflies)
            f.Update();
        for (auto& f : bats)
            f.Update();
    }
    void Draw() {
        for (auto& f : butterflies)
            f.Draw();
        for (auto& f : bats)
            f.Draw();
    }
};

// A field of 100 of each of the other species in a row along x, 500 wide and apart; the
// sparrows perch on a rail of 100 points above their field.
struct Zoo {
    CritterFieldFishDescriptor fishType;
    CritterFieldJellyFishDescriptor jellyType;
    CritterFieldHopperDescriptor frogType;
    CritterFieldSparrowDescriptor sparrowType;
    CritterFieldSeagullDescriptor gullType;
    CritterFieldDescriptor glowType;
    CritterFieldModel<Fish> fish;
    CritterFieldModel<JellyFish> jellies;
    CritterFieldModel<Hopper> frogs;
    CritterFieldModel<Sparrow> sparrows;
    CritterFieldModel<Seagull> gulls;
    CritterFieldParticle<Firefly> glows;
    NyxPathSegmentProp rail;
    OrnVector3 perches[kCritters];
    OrnBaseParticleSystemDescriptor dustType;
    FootDustParticleSystem dust;

    static void Dress(CritterFieldDescriptor* d, Model* model, OrnAnimScript* script) {
        d->model = model;
        d->material = model ? model->GetSubObjectMaterial(0, 0) : nullptr;
        d->animScript = script;
        d->minimumScale = 0.8f;
        d->maximumScale = 1.2f;
        d->warnedEntry = true; // the bench's script has no clips of its own: they are set below
        d->LoadDone();
    }
    void Make(Model* model, OrnAnimScript* script, OrnAnim* fly, OrnAnim* once) {
        fishType.Init();
        fishType.flock = fishType.heroReact = true;
        Dress(&fishType, model, script);
        fishType.swim = fly;
        jellyType.Init();
        jellyType.heroReact = true;
        Dress(&jellyType, model, script);
        jellyType.swim = fly;
        frogType.Init();
        frogType.idleCount = 2;
        frogType.jumpDust = true;
        frogType.jumpDustScale = 1.0f;
        frogType.jumping.distance = 1.5f;
        frogType.jumping.turnAmount = 0.5f;
        frogType.jumping.height = 0.4f;
        frogType.jumping.time = 0.5f;
        Dress(&frogType, model, script);
        frogType.idle[0] = frogType.idle[1] = fly;
        frogType.jump = once;
        sparrowType.Init();
        sparrowType.jumping.distance = 0.3f;
        sparrowType.jumping.height = 0.1f;
        sparrowType.jumping.time = 0.3f;
        Dress(&sparrowType, model, script);
        sparrowType.idle1 = sparrowType.idle2 = sparrowType.land = sparrowType.groundJump = fly;
        sparrowType.fly = fly;
        gullType.Init();
        Dress(&gullType, model, script);
        gullType.fly = gullType.soar = fly;
        glowType.Init();
        glowType.material = model ? model->GetSubObjectMaterial(0, 0) : nullptr;
        glowType.minimumScale = 6.0f;
        glowType.maximumScale = 9.0f;
        glowType.materialFrameCount = 4;
        glowType.materialFPS = 8;
        glowType.materialFrameWidth = 0.25f;
        glowType.LoadDone();
        Yard::Place(&fish, &fishType, 0);
        Yard::Place(&jellies, &jellyType, 1);
        Yard::Place(&frogs, &frogType, 2);
        Yard::Place(&sparrows, &sparrowType, 3);
        Yard::Place(&gulls, &gullType, 4);
        Yard::Place(&glows, &glowType, 5);
        for (int i = 0; i < kCritters; i++)
            perches[i] = OrnVector3(-200.0f + 4.0f * float(i), 300, 0);
        rail.path.points = perches;
        rail.path.count = kCritters;
        sparrows.pathSegment = &rail;
        for (int i = 0; i < kCritters; i++)
            sparrows.Critters()[i].Resolve();
        dustType.Init();
        dustType.name = nullptr;
        dustType.SetListKind(kListGlobal);
        dust.descriptor = &dustType;
        dust.Init();
        dust.LoadDone();
    }
    std::vector<CritterField*> Fields() {
        return {&fish, &jellies, &frogs, &sparrows, &gulls, &glows};
    }
    void Update() {
        for (CritterField* f : Fields())
            f->Update();
        dust.Update();
    }
    void Draw() {
        for (CritterField* f : Fields())
            f->Draw();
        dust.Draw();
    }
};

struct Scene {
    std::vector<u8> memory;
    OrnHeap heap;
    BenchNullBackend backend;
    View view;
    OrnAnimScript script;
    OrnAnim fly{}, once{};
    Yard skinned; // corners on different nodes, no texture
    Yard yard;    // the yard's form: one node per quad, textured
    Zoo zoo;      // the other species, in the yard's form
    Dorvin hero;
    Matrix heroMatrix;

    Scene() {
        OrnHeap::InitModule();
        memory.assign(size_t(64) << 20, 0);
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(int(memory.size()) - 64, 16, "Bench", aligned);
        heap.Push();
        std::vector<u8> a, b;
        std::string error;
        if (!mdl::WriteModel(kWings, &a, &b, &error)) fprintf(stderr, "%s\n", error.c_str());
        BenchFiles()["wings.mdl"] = a;
        BenchFiles()["wings.mdg"] = b;
        if (!mdl::WriteModel(kYardWings, &a, &b, &error)) fprintf(stderr, "%s\n", error.c_str());
        BenchFiles()["yardwings.mdl"] = a;
        BenchFiles()["yardwings.mdg"] = b;
        if (!mdl::WriteAnimation(kFlap, &a, &b, &error)) fprintf(stderr, "%s\n", error.c_str());
        BenchFiles()["flap.anm"] = a;
        BenchFiles()["flap.ang"] = b;
        FileSys_SetLoadInterceptHandler(Bench_ServeFile);
        BenchBackend discard(&backend);
        GP_SetDefaultGraphicsState();
        memset(&gRenderState, 0, sizeof(gRenderState));
        view.Init();
        view.SetCameraLookAt(OrnVector3(0, 600, -2500), OrnVector3(0, 200, 0));
        view.Use();
        EngineFixture_StartMaterials();
        EngineFixture_StartModels();
        gUpdateTimeDelta = 1.0f / 30.0f;
        gb.levelTime = 0.0f;

        fly.cycle = 1, fly.start = 0, fly.end = 20;
        once.cycle = 0, once.start = 0, once.end = 10;
        skinned.Make(Model::Create("wings", "flap"), &script, &fly, &once);
        // The yard's wing texture exists before the model asks for its material by name.
        for (int i = 0; i < 8 * 8; i++) {
            gWingTexels[4 * i] = u8(200 + (i & 7) * 6);
            gWingTexels[4 * i + 1] = u8(120 + (i >> 3) * 10);
            gWingTexels[4 * i + 2] = 40;
            gWingTexels[4 * i + 3] = 255;
        }
        Material::CreateFromRawData("yardwing", gWingTexels, kTextureRawRGBA8, 8, 8);
        yard.Make(Model::Create("yardwings", "flap"), &script, &fly, &once);
        OrnParticleSystem_InitModule(2000);
        zoo.Make(Model::Create("yardwings", "flap"), &script, &fly, &once);

        gb.footDustParticleSystem = &zoo.dust;
        // The hero stands in the middle of the first fields.
        heroMatrix.SetIdentity();
        heroMatrix.SetTranslation(OrnVector3(-1400, 100, 0));
        hero.matrix = &heroMatrix;
        gb.hero = &hero;
    }
    void Frame(Yard& y) {
        gb.levelTime += gUpdateTimeDelta;
        y.Update();
        y.Draw();
    }
    void Frame(Zoo& z) {
        gb.levelTime += gUpdateTimeDelta;
        z.Update();
        z.Draw();
    }
    void Update(Yard& y) {
        gb.levelTime += gUpdateTimeDelta;
        y.Update();
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Frames of one form's fields, updated and drawn.
void DrawnFrames(benchmark::State& state, Yard Scene::*form) {
    Scene& s = TheScene();
    BenchBackend discard(&s.backend);
    nRndSeed = 1234;
    for (auto _ : state)
        s.Frame(s.*form);
    state.counters["critters"] = kFields * kCritters;
}

void BM_EightFieldsOf100UpdatedAndDrawn(benchmark::State& state) {
    DrawnFrames(state, &Scene::skinned);
}
BENCHMARK(BM_EightFieldsOf100UpdatedAndDrawn)->Unit(benchmark::kMicrosecond);

// The same with the yard's form of the model: what the demo's critters cost.
void BM_EightYardFieldsOf100UpdatedAndDrawn(benchmark::State& state) {
    DrawnFrames(state, &Scene::yard);
}
BENCHMARK(BM_EightYardFieldsOf100UpdatedAndDrawn)->Unit(benchmark::kMicrosecond);

// The same frame without drawing: what the critters' own behaviour costs.
void BM_EightFieldsOf100Updated(benchmark::State& state) {
    Scene& s = TheScene();
    nRndSeed = 1234;
    for (auto _ : state)
        s.Update(s.skinned);
    state.counters["critters"] = kFields * kCritters;
}
BENCHMARK(BM_EightFieldsOf100Updated)->Unit(benchmark::kMicrosecond);

// A field of 100 of each of the other species, updated and drawn in the yard's form, with the
// frogs' landing dust: the hero stands among the fish, so that their leader keeps dashing away
// from him.
void BM_SixFieldsOfTheOtherSpeciesUpdatedAndDrawn(benchmark::State& state) {
    Scene& s = TheScene();
    BenchBackend discard(&s.backend);
    nRndSeed = 1234;
    for (auto _ : state)
        s.Frame(s.zoo);
    state.counters["critters"] = 6 * kCritters;
}
BENCHMARK(BM_SixFieldsOfTheOtherSpeciesUpdatedAndDrawn)->Unit(benchmark::kMicrosecond);

} // namespace
