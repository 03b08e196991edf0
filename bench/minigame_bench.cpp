// The submarine's minigames in the demo disc's level "w5b", taken from the level as it loads.
//
// One frame of the ice crystal gallery at its busiest: all 40 crystals falling and all 10 shots
// expanding, every crystal tested against every shot's ring and flash (the shots burst far from
// the crystals, so that none is hit and the board stays full), the crystals' bubbles, the
// plants' fades, the reticle and the bubble system. Each frame holds the board where it is: the
// crystals' progress and the shots' ages are put back after the update.
//
// One frame of the giant octopus with four dead arms, each held by its own script, the head
// turning towards the hero, the squirt emitting its ink and the ink's clouds updated.
//
// One frame of the button press's column (its HUD data alone, in the same level): a full ring
// of 40 prompts spread up the column, every third one answered and drawn as sparkles into the
// 2D glow system, the prompts' update (the pad untouched) and the HUD drawn with the front
// end's font. Each frame holds the prompts where they are.
//
// One frame of a 4 x 4 picture puzzle shuffling itself, on a tile model built in memory: its
// slides of 0.08 s with the tiles' and arrows' matrices moved, a new shuffle each time one
// ends.
//
// Before the timing each checks its board, and 300 frames run twice from a restart must hash
// alike. Target: well under 0.5 ms of CPU a frame in Release each.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/backend.h"
#include "bench/demolevel.h"
#include "bench/runsagree.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "engine/scene/creationtable.h"
#include "game/effects/bubbles.h"
#include "game/effects/squidink.h"
#include "game/framework/gamecodes.h"
#include "engine/render/material.h"
#include "engine/system/system.h"
#include "engine/text/font.h"
#include "game/minigames/buttonpress.h"
#include "game/minigames/giantsquid.h"
#include "game/minigames/icecrystal.h"
#include "game/minigames/picturepuzzle.h"
#include "tests/support/handmodel.h"

namespace {

OrnHeap gLevelHeap;
View gLevelView;
MiniGame5BIceCrystal* gGallery = nullptr;
MGOctopus* gOctopus = nullptr;

bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("minigame bench", kLevelW5b, &gLevelHeap, &gLevelView)) return false;
    OrnSceneManager* scene = gb.sceneManager;
    gGallery =
        OrnPropCreation_AsBuilt<MiniGame5BIceCrystal>(scene->FindProp("MiniGame5BIceCrystal"));
    gOctopus = OrnPropCreation_AsBuilt<MGOctopus>(scene->FindProp("OctopusBody"));
    if (!gGallery || !gOctopus || !gGallery->crystals || !gb.squidInkParticleSystem) {
        fprintf(stderr, "minigame bench: the level has no gallery, octopus or ink\n");
        return false;
    }
    started = 1;
    return true;
}

// ---- the ice crystals ----

// Every crystal falling from its own place towards a flower, every shot bursting above the
// plane's top, out of the crystals' reach.
void GalleryRestart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    if (gb.bubbleParticleSystem) gb.bubbleParticleSystem->DestroyAllParticles();
    MiniGame5BIceCrystal* g = gGallery;
    g->StateGameReadyInit();
    g->crystalsToSpawn = 0;
    g->wave = 1;
    for (int i = 0; i < kIceCrystalCount; i++)
        g->SpawnCrystal(nullptr);
    for (int i = 0; i < kIceCrystalCount; i++) {
        g->crystals[i].splitPoint = 0.0f;
        g->crystals[i].t = 0.1f;
    }
    for (int i = 0; i < kIceCrystalShots; i++) {
        MiniGame5BIceCrystal::Shockwave& s = g->shots[i];
        const OrnVector3 at = g->ConvertUVToPos(-0.9f + 0.2f * float(i), -4.0f, 0.0f);
        s.state = MiniGame5BIceCrystal::kShotExpanding;
        s.position = s.origin = OrnVector4(at.x, at.y, at.z, 1.0f);
        s.t = 2.0f;
        s.rate = 1.0f;
        s.age = 1.0f;
    }
}

void GalleryFrame() {
    MiniGame5BIceCrystal* g = gGallery;
    g->UpdateTarget();
    g->UpdateFiring();
    g->UpdatePlants();
    g->UpdateCrystals();
    // The falling crystals' bubbles rise and go, as the level's update runs them.
    if (gb.bubbleParticleSystem) gb.bubbleParticleSystem->Update();
    for (int i = 0; i < kIceCrystalCount; i++)
        g->crystals[i].t = 0.1f;
    for (int i = 0; i < kIceCrystalShots; i++)
        g->shots[i].age = 1.0f;
}

u64 GalleryHash() {
    u64 h = 1469598103934665603ull;
    for (int i = 0; i < kIceCrystalCount; i++) {
        const MiniGame5BIceCrystal::Crystal& c = gGallery->crystals[i];
        h = Bench_Mix(h, &c.state, sizeof(c.state));
        h = Bench_Mix(h, &c.start, sizeof(float) * 3);
        h = Bench_Mix(h, &c.end, sizeof(float) * 3);
    }
    for (int i = 0; i < kIceCrystalShots; i++)
        h = Bench_Mix(h, &gGallery->shots[i].ringRadius, sizeof(float));
    return h;
}

void BM_IceCrystalFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w5b or no minigame types");
        return;
    }
    BenchLevelFrame setting;
    if (!Bench_RunsAgree(state, GalleryRestart, GalleryFrame, GalleryHash)) return;
    GalleryRestart();
    GalleryFrame();
    int falling = 0, expanding = 0;
    for (int i = 0; i < kIceCrystalCount; i++)
        falling += gGallery->crystals[i].state == MiniGame5BIceCrystal::kCrystalFalling;
    for (int i = 0; i < kIceCrystalShots; i++)
        expanding += gGallery->shots[i].state == MiniGame5BIceCrystal::kShotExpanding;
    if (falling != kIceCrystalCount || expanding != kIceCrystalShots ||
        gGallery->shots[0].ringRadius <= 0.0f) {
        fprintf(stderr, "minigame bench: %d crystals falling, %d shots expanding\n", falling,
                expanding);
        state.SkipWithError("the board is not full");
        return;
    }
    for (auto _ : state)
        GalleryFrame();
    state.counters["crystals"] = falling;
    state.counters["shots"] = expanding;
}
BENCHMARK(BM_IceCrystalFrame);

// ---- the octopus ----

// Four dead arms, their death clips held by their own scripts, the octopus squirting.
void OctopusRestart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    MGOctopus* o = gOctopus;
    o->Restart();
    o->active = true;
    // The ink's clock runs over all squirts of a level; a run starts it afresh.
    o->inkTime = o->inkNextTime = 0.0f;
    o->headYaw = 0.0f;
    gb.squidInkParticleSystem->DestroyAllParticles();
    // The particle pool is the level's: the gallery's bubbles leave it.
    if (gb.bubbleParticleSystem) gb.bubbleParticleSystem->DestroyAllParticles();
    for (int k = 0; k < kOctopusArms; k++) {
        o->armHealth[k] = 0;
        if (o->Type() && o->Type()->armDeaths[k])
            o->armAnimScripts[k].SetAnim(o->Type()->armDeaths[k], 0.5f, 0.1f, 0);
    }
    o->fsm.SetState(o, kOctopusSquirt, true);
}

void OctopusFrame() {
    MGOctopus* o = gOctopus;
    if (o->fsm.GetState() != kOctopusSquirt) o->fsm.SetState(o, kOctopusSquirt, true);
    o->Update();
    gb.squidInkParticleSystem->Update();
}

u64 OctopusHash() {
    u64 h = 1469598103934665603ull;
    h = Bench_Mix(h, &gOctopus->headYaw, sizeof(float));
    h = Bench_Mix(h, &gOctopus->inkNextTime, sizeof(float));
    const int ink = gb.squidInkParticleSystem->particleCount;
    h = Bench_Mix(h, &ink, sizeof(ink));
    if (gOctopus->matrix) h = Bench_Mix(h, gOctopus->matrix->m, sizeof(gOctopus->matrix->m));
    return h;
}

void BM_OctopusFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w5b or no minigame types");
        return;
    }
    BenchLevelFrame setting;
    if (!Bench_RunsAgree(state, OctopusRestart, OctopusFrame, OctopusHash)) return;
    OctopusRestart();
    for (int f = 0; f < 60; f++)
        OctopusFrame();
    const int ink = gb.squidInkParticleSystem->particleCount;
    int heldArms = 0;
    for (int k = 0; k < kOctopusArms; k++)
        heldArms += gOctopus->armAnimScripts[k].current.anim != nullptr;
    if (ink == 0 || heldArms != kOctopusArms || gOctopus->headNode < 0) {
        fprintf(stderr, "minigame bench: %d ink clouds, %d arms held, head node %d\n", ink,
                heldArms, gOctopus->headNode);
        state.SkipWithError("the octopus squirts no ink, holds no arms or has no head");
        return;
    }
    for (auto _ : state)
        OctopusFrame();
    state.counters["ink"] = ink;
}
BENCHMARK(BM_OctopusFrame);

// ---- the button press's column ----

Font* gPromptFont = nullptr;
float gPromptT[kButtonPressRing];

// The HUD's pictures and the font, made once; false without them or the glow system.
bool StartColumn() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const char* names[kButtonPressMaterials] = {"fx_mash02", "fx_mash01", "fx_mash_right",
                                                "fx_mash_wrong"};
    buttonHudData.Init();
    for (int i = 0; i < kButtonPressMaterials; i++)
        buttonHudData.materials[i] = Material::Create(names[i]);
    System_StartModules({kSystemFonts});
    gPromptFont = Font::Create("Font_FrontEnd", 1);
    if (!gPromptFont || !gb.light2DParticleSystem || !buttonHudData.materials[0]) {
        fprintf(stderr, "minigame bench: font %p, HUD picture %p, 2D glow system %p\n",
                static_cast<void*>(gPromptFont), static_cast<void*>(buttonHudData.materials[0]),
                static_cast<void*>(gb.light2DParticleSystem));
        return false;
    }
    started = 1;
    return true;
}

// A stage's four passes of ten prompts, spread from the column's foot to its top; every third
// one answered.
void ColumnRestart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.light2DParticleSystem->DestroyAllParticles();
    // The sparkles' ages are read off the system's own clock: a run starts it afresh.
    gb.light2DParticleSystem->time = 0.0f;
    MiniGameHudData6AButtonPress& hud = buttonHudData;
    hud.ButtonsInit();
    hud.stage = 2;
    hud.misses = 0;
    hud.count = kButtonPressRing / 4;
    hud.interval = 1.5f;
    hud.ButtonsAdd();
    for (int i = 0; i < hud.Live(); i++) {
        ButtonData& p = hud.Ring(i);
        p.t = gPromptT[i] = 0.95f - 1.8f * float(i) / float(kButtonPressRing);
        p.pressed = i % 3 == 0;
    }
}

void ColumnFrame() {
    MiniGameHudData6AButtonPress& hud = buttonHudData;
    hud.ButtonsUpdate(false);
    gb.light2DParticleSystem->Update();
    hud.DrawHUD(gPromptFont);
    for (int i = 0; i < hud.Live(); i++)
        hud.Ring(i).t = gPromptT[i];
}

u64 ColumnHash() {
    u64 h = 1469598103934665603ull;
    MiniGameHudData6AButtonPress& hud = buttonHudData;
    for (int i = 0; i < hud.Live(); i++) {
        const ButtonData& p = hud.Ring(i);
        h = Bench_Mix(h, &p.mask, sizeof(p.mask));
        h = Bench_Mix(h, &p.scale, sizeof(p.scale));
        h = Bench_Mix(h, &p.pressed, sizeof(p.pressed));
    }
    const int sparkles = gb.light2DParticleSystem->particleCount;
    h = Bench_Mix(h, &sparkles, sizeof(sparkles));
    h = Bench_Mix(h, &hud.misses, sizeof(hud.misses));
    return h;
}

void BM_ButtonPressFrame(benchmark::State& state) {
    if (!StartColumn()) {
        state.SkipWithError("no level w5b, prompt font, HUD pictures or glow system");
        return;
    }
    BenchLevelFrame setting;
    if (!Bench_RunsAgree(state, ColumnRestart, ColumnFrame, ColumnHash)) return;
    ColumnRestart();
    for (int f = 0; f < 30; f++)
        ColumnFrame();
    MiniGameHudData6AButtonPress& hud = buttonHudData;
    const int sparkles = gb.light2DParticleSystem->particleCount;
    if (hud.Live() != kButtonPressRing || sparkles == 0 || hud.misses != 0 || hud.failing) {
        fprintf(stderr, "minigame bench: %d prompts, %d sparkles, %d misses, failing %d\n",
                hud.Live(), sparkles, hud.misses, int(hud.failing));
        state.SkipWithError("the column is not full, sparkles none or a prompt was missed");
        return;
    }
    for (auto _ : state)
        ColumnFrame();
    state.counters["prompts"] = hud.Live();
    state.counters["sparkles"] = sparkles;
}
BENCHMARK(BM_ButtonPressFrame);

// ---- the picture puzzle ----

struct PuzzleBoard {
    SlidingPuzzlePropDescriptor type;
    SlidingPuzzleProp puzzle;
    HandModel* tiles = nullptr;
};
PuzzleBoard* gBoard = nullptr;

// The tiles "m_01" to "m_15", each at its solved cell, and the four arrows at the gap's.
HandModel* PuzzleTiles() {
    std::vector<std::string> names;
    std::vector<OrnVector4> origins;
    char name[24];
    for (int k = 0; k < 15; k++) {
        snprintf(name, sizeof name, "m_%02d", k + 1);
        names.push_back(name);
        origins.push_back(OrnVector4(10.0f + 100.0f * float((k + 1) % 4),
                                     20.0f - 100.0f * float((k + 1) / 4), 0.0f, 1.0f));
    }
    for (int a = 1; a <= 4; a++) {
        snprintf(name, sizeof name, "m_arrow%d", a);
        names.push_back(name);
        origins.push_back(OrnVector4(10.0f, 20.0f, 0.0f, 1.0f));
    }
    HandModel* model = new HandModel(names);
    for (size_t i = 0; i < names.size(); i++)
        model->subObjects[i].origin = origins[i];
    return model;
}

bool StartBoard() {
    if (gBoard) return true;
    if (!StartLevel()) return false;
    PuzzleBoard* b = new PuzzleBoard();
    b->type.Init();
    b->type.name = const_cast<char*>("PIC_SCRAMBLED");
    b->type.gridSize = 4;
    b->type.LoadDone();
    b->tiles = PuzzleTiles();
    b->puzzle.descriptor = &b->type;
    b->puzzle.Init();
    OrnProp::loadInfo.Init();
    b->puzzle.LoadDone();
    b->puzzle.model = &b->tiles->model;
    b->puzzle.Resolve();
    if (!b->puzzle.Playable()) {
        fprintf(stderr, "minigame bench: the 4 x 4 puzzle cannot be played\n");
        return false;
    }
    gBoard = b;
    return true;
}

void BoardShuffle() {
    OrnMessage play{kMsgMiniGamePlay};
    gBoard->puzzle.Message(&play);
}

void BoardRestart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    BoardShuffle();
}

void BoardFrame() {
    SlidingPuzzleProp& p = gBoard->puzzle;
    p.Update();
    if (p.mode != kPuzzleShuffling) BoardShuffle();
}

u64 BoardHash() {
    u64 h = 1469598103934665603ull;
    const SlidingPuzzleProp& p = gBoard->puzzle;
    h = Bench_Mix(h, p.grid, sizeof(p.grid));
    h = Bench_Mix(h, &p.shuffleCount, sizeof(p.shuffleCount));
    for (const Matrix& m : p.tileMatrices)
        h = Bench_Mix(h, m.m, sizeof(m.m));
    return h;
}

void BM_PicturePuzzleFrame(benchmark::State& state) {
    if (!StartBoard()) {
        state.SkipWithError("no level w5b or the puzzle cannot be played");
        return;
    }
    BenchLevelFrame setting;
    if (!Bench_RunsAgree(state, BoardRestart, BoardFrame, BoardHash)) return;
    BoardRestart();
    for (int f = 0; f < 30; f++)
        BoardFrame();
    const SlidingPuzzleProp& p = gBoard->puzzle;
    if (p.mode != kPuzzleShuffling || p.shuffleCount <= 0 || p.width != 4) {
        fprintf(stderr, "minigame bench: puzzle mode %d, %d slides, width %d\n", p.mode,
                p.shuffleCount, p.width);
        state.SkipWithError("the 4 x 4 puzzle does not shuffle");
        return;
    }
    for (auto _ : state)
        BoardFrame();
    state.counters["slides"] = p.shuffleCount;
}
BENCHMARK(BM_PicturePuzzleFrame);

} // namespace
