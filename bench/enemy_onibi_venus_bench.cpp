// The fire spirits and the venus traps in "w3a", a part of the enemy benchmark's program.
//
// Fifty onibi released from thirteen lanterns in a ring 500 to 740 round the hero's start, so
// that they emerge, hover and swoop at him and explode on contact; an onibi that exploded is
// released again from its lantern in the next frame, so that fifty stay in play. Fifty venus
// traps in a ring 300 to 790 round him, inside the 1000 within which they spit, tracking him
// with their line of sight and spitting into the level's managers, updated and drawn. Each set
// has its 300-frame hash check, must be fighting in it and has its frame timed (target: well
// under 1 ms of CPU in Release). They answer masks 1, 2 and 6: the last benchmark times the
// projectile benchmark's shots with them on and off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/enemybench.h"
#include "console/gx/gxstate.h"
#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/gameparticles.h"
#include "game/enemies/onibi.h"
#include "game/enemies/onibilantern.h"
#include "game/enemies/venustrap.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/projectile.h"
#include "game/hero/dorvin.h"

namespace {

enum { kOnibiCount = 50, kLanterns = 13, kVenusCount = 50 };

std::vector<Onibi*> gOnibi;
std::vector<OnibiLantern*> gLanterns;
std::vector<VenusTrap*> gVenus;
long gReleases = 0; // onibi released again after exploding, over the runs

// The lanterns in a ring and the fifty onibi, four to a lantern (the last has two), made free;
// the traps in a ring facing the hero. Null when made, else what stopped it.
const char* MakeSet() {
    if (!EnemyBench_StartLevel()) return "no level w3a";
    if (kAnimInstances - Animation::InstanceCount() < kOnibiCount + kVenusCount + kLanterns)
        return "the engine's animations are spent";
    // The rings round the place a restart puts the hero.
    EnemyBench_Restart(5151, 66);
    const OrnVector3 start = gb.hero->GetPosition();
    for (int i = 0; i < kLanterns; i++) {
        const float a = 6.2832f * float(i) / float(kLanterns);
        const float r = 500.0f + 20.0f * float(i);
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = start + OrnVector3(r * std::sin(a), 0.0f, -r * std::cos(a));
        OrnProp::loadInfo.LoadDone();
        const Matrix place = OrnProp::loadInfo.matrix;
        OrnProp* p = gb.sceneManager->CreateProp("OnibiLantern");
        OnibiLantern* l = OrnPropCreation_AsBuilt<OnibiLantern>(p);
        if (!l || !l->matrix) return "no OnibiLantern type";
        // A type made on first use starts the load info afresh: each is moved to its place.
        *l->matrix = place;
        // The bench releases their onibi itself; they neither break nor draw on the pool.
        l->hitpoints = 1;
        l->spawns = 0;
        l->alertRange = 0.0f;
        l->Resolve();
        gLanterns.push_back(l);
    }
    for (int i = 0; i < kOnibiCount; i++) {
        Onibi* o = OrnPropCreation_AsBuilt<Onibi>(gb.sceneManager->CreateProp("Onibi"));
        if (!o) return "no Onibi type";
        o->Resolve();
        if (!o->model || !o->model->animation) return "an onibi has no skeleton";
        gOnibi.push_back(o);
    }
    for (int i = 0; i < kVenusCount; i++) {
        const float a = 0.53f * float(i);
        const float r = 300.0f + 10.0f * float(i);
        const OrnVector3 at = start + OrnVector3(r * std::sin(a), 0.0f, -r * std::cos(a));
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = at;
        OrnProp::loadInfo.LoadDone();
        const Matrix place = OrnProp::loadInfo.matrix;
        VenusTrap* v = OrnPropCreation_AsBuilt<VenusTrap>(gb.sceneManager->CreateProp("VenusTrap"));
        if (!v || !v->matrix) return "no VenusTrap type";
        *v->matrix = place;
        v->spherePos = at;
        v->Resolve();
        if (!v->model) return "a venus trap has no model";
        gVenus.push_back(v);
    }
    VenusTrapDescriptor* d = gVenus[0]->Type();
    if (!d->spit[0] || !d->spit[1]) return "no VenusTrap_ProjMgr_01 or _02 in level w3a";
    return nullptr;
}

bool Started(benchmark::State& state) {
    static int started = 0;
    static const char* error = nullptr;
    return EnemyBench_HaveSet(
        state, &started, &error,
        [] {
            gOnibi.clear();
            gLanterns.clear();
            gVenus.clear();
            error = nullptr;
        },
        MakeSet);
}

void OnibiOff() {
    for (Onibi* o : gOnibi)
        o->Restart(); // free and disabled
    for (OnibiLantern* l : gLanterns)
        l->Disable();
}

void VenusOff() {
    for (VenusTrap* v : gVenus)
        v->Disable();
}

// The free onibi released from their lanterns (onibi i from lantern i / 4).
void ReleaseFree() {
    for (size_t i = 0; i < gOnibi.size(); i++) {
        Onibi* o = gOnibi[i];
        if (o->GetState() != kOnibiNone) continue;
        OnibiLantern* l = gLanterns[i / 4];
        Message_SpawnProp spawn;
        // Four from one lantern, 150 apart round it: onibi that touch explode together.
        if (l->matrix) spawn.matrix = *l->matrix;
        const float a = 1.5708f * float(i % 4);
        spawn.matrix.SetTranslation(spawn.matrix.GetTranslation() +
                                    OrnVector3(106.0f * std::sin(a), 0.0f, 106.0f * std::cos(a)));
        spawn.spawner = l;
        o->Message(&spawn);
        gReleases++;
    }
}

void RestartOnibi() {
    EnemyBench_Restart(5151, 66);
    VenusOff();
    for (OnibiLantern* l : gLanterns) {
        l->Enable();
        l->Reset();
        // The glow's clock too: a glow is one random light per tenth of a second of it.
        l->nextEmission = l->emittedTime = 0.0f;
    }
    // A light that finds its system full draws no numbers from the generator: every run
    // starts with the system empty.
    if (gb.lightParticleSystem) gb.lightParticleSystem->DestroyAllParticles();
    for (Onibi* o : gOnibi) {
        o->Restart();
        // A restart keeps the clip where it was, and the emerging clip, when it was playing,
        // would go on from there: another clip is put in its place from its start.
        if (OrnAnim* idle = o->Type()->anims[kOnibiClipIdle01])
            o->animScript.SetAnim(idle, 1.0f, 0.0f, kSetAnimRestart);
    }
    ReleaseFree();
    // The contact test reads the models' last pose: drawn once where they now are.
    for (Onibi* o : gOnibi)
        o->Draw();
    GX_FlushBatch();
}

void RestartVenus() {
    EnemyBench_Restart(5252, 66);
    OnibiOff();
    VenusTrapDescriptor* d = gVenus[0]->Type();
    for (ProjectileManager* m : d->spit)
        m->DestroyAll();
    for (VenusTrap* v : gVenus) {
        v->Enable();
        v->Reset();
        v->los.Reset();
    }
}

void KeepHeroStanding() {
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
}

void OnibiFrame() {
    gb.levelTime += gUpdateTimeDelta;
    ReleaseFree();
    for (OnibiLantern* l : gLanterns)
        l->Update();
    for (Onibi* o : gOnibi)
        o->Update();
    for (Onibi* o : gOnibi)
        o->Draw();
    GX_FlushBatch();
    KeepHeroStanding();
}

void VenusFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (VenusTrap* v : gVenus)
        v->Update();
    VenusTrapDescriptor* d = gVenus[0]->Type();
    for (ProjectileManager* m : d->spit)
        m->Update();
    for (VenusTrap* v : gVenus)
        v->Draw();
    for (ProjectileManager* m : d->spit)
        m->Draw();
    GX_FlushBatch();
    KeepHeroStanding();
}

u64 OnibiHash() {
    u64 h = 1469598103934665603ull;
    for (Onibi* o : gOnibi) {
        const int st[2] = {o->GetState(), o->charges};
        HashBytes(&h, st, sizeof(st));
        HashBytes(&h, &o->movement.pos, sizeof(float) * 3);
    }
    return h;
}

u64 VenusHash() {
    u64 h = 1469598103934665603ull;
    for (VenusTrap* v : gVenus) {
        const int st[2] = {v->GetState(), v->size};
        HashBytes(&h, st, sizeof(st));
        HashBytes(&h, &v->yaw, sizeof(float));
        HashBytes(&h, &v->scale, sizeof(float));
    }
    VenusTrapDescriptor* d = gVenus[0]->Type();
    for (ProjectileManager* m : d->spit) {
        const int live = m->LiveCount();
        HashBytes(&h, &live, sizeof(live));
    }
    return h;
}

int Swooping() {
    int n = 0;
    for (Onibi* o : gOnibi)
        n += o->GetState() == kOnibiAttack;
    return n;
}

int Spitting() {
    int n = 0;
    for (VenusTrap* v : gVenus)
        n += v->GetState() == kVenusAttack;
    return n;
}

// 0 the onibi with their lanterns, 1 the venus traps with their spit; each run from a restart
// after its hash check, the other set off.
void BM_OnibiVenusFrame(benchmark::State& state) {
    if (!Started(state)) return;
    const int kind = int(state.range(0));
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    gReleases = 0;
    long spitFrames = 0;
    int attackFrames = -1;
    if (kind == 0) {
        attackFrames = CheckedRuns(state, "two runs of the onibi from a restart differ",
                                   "no onibi swooped in the run", RestartOnibi, OnibiFrame,
                                   OnibiHash, Swooping);
        if (attackFrames >= 0 && gReleases <= 2 * kOnibiCount) {
            state.SkipWithError("no onibi exploded in the run");
            attackFrames = -1;
        }
    } else {
        VenusTrapDescriptor* d = gVenus[0]->Type();
        attackFrames = CheckedRuns(state, "two runs of the venus traps from a restart differ",
                                   "no venus trap attacked in the run", RestartVenus, VenusFrame,
                                   VenusHash, [&] {
                                       for (ProjectileManager* m : d->spit)
                                           spitFrames += m->LiveCount();
                                       return Spitting();
                                   });
        if (attackFrames >= 0 && spitFrames == 0) {
            state.SkipWithError("no venus trap spat in the run");
            attackFrames = -1;
        }
    }
    if (attackFrames >= 0) {
        const float released = float(gReleases - 2 * kOnibiCount) / float(2 * kHashFrames);
        const float spit = float(spitFrames) / float(2 * kHashFrames);
        if (kind == 0) RestartOnibi();
        if (kind == 1) RestartVenus();
        for (auto _ : state) {
            if (kind == 0) OnibiFrame();
            if (kind == 1) VenusFrame();
        }
        const int each = kind == 0 ? kOnibiCount : kVenusCount;
        state.counters["attack_share"] = float(attackFrames) / float(kHashFrames * each);
        if (kind == 0) state.counters["explosions"] = released;
        if (kind == 1) state.counters["blobs"] = spit;
    }
    gb.input = gb.nullInput = nullptr;
    OnibiOff();
    VenusOff();
    EnemyBench_Restore();
}
BENCHMARK(BM_OnibiVenusFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The shots' frame with the onibi (released) and the traps on (1) or off (0), the fifty
// enemies off.
void BM_OnibiVenusProjectileFrame(benchmark::State& state) {
    if (!Started(state)) return;
    EnemyBench_ProjectileFrame(
        state,
        [] {
            RestartVenus();
            RestartOnibi();
            for (VenusTrap* v : gVenus) {
                v->Enable();
                v->Reset();
            }
        },
        [] {
            for (VenusTrap* v : gVenus)
                if (v->GetState() == kVenusDie) v->Reset();
        },
        [] {
            OnibiOff();
            VenusOff();
        });
}
BENCHMARK(BM_OnibiVenusProjectileFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
