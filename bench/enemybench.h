// What the enemy benchmark's files share: "w3a" loaded with its fifty enemies among 2,000
// props, one set of enemies in hand at a time, a restart that leaves every set made so far out of
// the hero's way, the check that two runs of a set's frames from a restart hash alike with some
// of the set attacking, and the projectile benchmark's shots timed among a set.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/projectilepools.h"
#include "console/types.h"
#include "engine/core/globals.h"
#include "engine/scene/prop.h"
#include "engine/scene/scenemanager.h"
#include "game/enemies/enemy.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"

enum { kHashFrames = 300 };

// The sets' props released. The engine holds 512 animations, fewer than the skeletons of all
// the sets together, so one set is in hand at a time: a set is made when a row of it first
// needs it, and the set in hand before is released then (its props, which the scene's lists
// gained while it was in hand, switched off for good with their models, animations and
// movement given back).
struct EnemyBenchSetInHand {
    int* started = nullptr; // the set's own state: 0 not made, 1 made, -1 could not be made
    void (*forget)() = nullptr;
    std::vector<OrnProp*> before; // the scene's props when the set was begun, sorted
};

inline EnemyBenchSetInHand& EnemyBench_SetInHand() {
    static EnemyBenchSetInHand inHand;
    return inHand;
}

inline std::vector<OrnProp*> EnemyBench_SceneProps() {
    std::vector<OrnProp*> props;
    for (OrnPropList* list : {&OrnSceneManager::staticPropArray, &OrnSceneManager::dynamicPropArray,
                              &OrnSceneManager::globalPropArray})
        for (OrnProp* p = list->head.listNext; p && p != &list->head; p = p->listNext)
            props.push_back(p);
    std::sort(props.begin(), props.end());
    return props;
}

// The set in hand released: its props off and deinitialised, its lists forgotten, its state
// back to "not made".
inline void EnemyBench_ReleaseSet() {
    EnemyBenchSetInHand& h = EnemyBench_SetInHand();
    if (!h.started) return;
    for (OrnProp* p : EnemyBench_SceneProps())
        if (!std::binary_search(h.before.begin(), h.before.end(), p)) {
            p->Disable();
            p->Deinit();
        }
    h.forget();
    *h.started = 0;
    h.started = nullptr;
    h.before.clear();
}

// True when the caller must make its set now: the set in hand before is released, the set is
// in hand and `*started` is -1 (the caller sets 1 once made). False when the set is made and
// in hand (1) or could not be made (-1).
inline bool EnemyBench_BeginSet(int* started, void (*forget)()) {
    if (*started) return false;
    EnemyBench_ReleaseSet();
    EnemyBenchSetInHand& h = EnemyBench_SetInHand();
    h.before = EnemyBench_SceneProps();
    h.started = started;
    h.forget = forget;
    *started = -1;
    return true;
}

// The level, loaded once; false when it cannot be had.
bool EnemyBench_StartLevel();

// A benchmark file's own set in hand, made by `make` (its error, or null) the first time and
// whenever another file's set was taken since; `forget` clears what `make` filled. False, with
// the benchmark skipped and the error given, when the level or the set cannot be had.
inline bool EnemyBench_HaveSet(benchmark::State& state, int* started, const char** error,
                               void (*forget)(), const char* (*make)()) {
    if (!EnemyBench_StartLevel()) {
        state.SkipWithError("no level w3a");
        return false;
    }
    if (EnemyBench_BeginSet(started, forget)) {
        *error = make();
        if (!*error) *started = 1;
    }
    if (*error) state.SkipWithError(*error);
    return !*error;
}
// The generators seeded, the level clock at 0, the hero at his start and on his feet, and the
// fifty and every set of the benchmark's own file switched off.
void EnemyBench_Restart(int seed, int view);
// The fifty and the sets a restart switched off that other benchmarks expect on, on again.
void EnemyBench_Restore();

// FNV-1a over the bytes, into h.
inline void HashBytes(u64* h, const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; i++)
        *h = (*h ^ b[i]) * 1099511628211ull;
}

// The states and places of one set of enemies, hashed.
inline u64 EnemySetHash(const std::vector<Enemy*>& set) {
    u64 h = 1469598103934665603ull;
    for (Enemy* e : set) {
        const int st[2] = {e->GetState(), e->attackFsm.GetState()};
        HashBytes(&h, st, sizeof(st));
        HashBytes(&h, &e->movement.pos, sizeof(float) * 3);
    }
    return h;
}

// Two runs of a set's frames from a restart must hash alike (`hash`) and `attacking` (the set's
// members attacking in a frame) be non-zero in some frame. Returns the frames spent attacking,
// summed over the set, or -1 with the benchmark's error set to `differ` or `idle`.
template <class Restart, class Frame, class Hash, class Attacking>
int CheckedRuns(benchmark::State& state, const std::string& differ, const std::string& idle,
                Restart restart, Frame frame, Hash hash, Attacking attacking) {
    u64 hashes[2];
    int attackFrames = 0;
    for (u64& h : hashes) {
        restart();
        attackFrames = 0;
        for (int f = 0; f < kHashFrames; f++) {
            frame();
            attackFrames += attacking();
        }
        h = hash();
    }
    const std::string* error = hashes[0] != hashes[1] ? &differ
                               : attackFrames == 0    ? &idle
                                                      : nullptr;
    if (error) {
        state.SkipWithError(error->c_str());
        return -1;
    }
    return attackFrames;
}

// The same for a set of enemies of the base: an attack ends within a second or so, so the state
// at the run's end says little about how much of it was fighting.
template <class Restart, class Frame>
int CheckedAttackFrames(benchmark::State& state, const std::vector<Enemy*>& set, const char* what,
                        Restart restart, Frame frame) {
    return CheckedRuns(
        state, std::string("two runs of the ") + what + " enemies from a restart differ",
        std::string("no ") + what + " enemy attacked in the run", restart, frame,
        [&set] { return EnemySetHash(set); },
        [&set] {
            int n = 0;
            for (Enemy* e : set)
                n += e->GetState() == kEnemyAttack;
            return n;
        });
}

// The shots' frame among a set the row has in hand, with the set on (the row's argument 1) or
// off (0), drawn to the null back end: `ready()` puts the set back at its start and on, `off()`
// switches it off (before the timing when it is to be off, and after it), and `mend()` runs in
// each timed frame before the shots, so that the set goes on answering them (hit points put back,
// the broken made whole). The shots start 150 north of the hero (he claims those that start in
// him) at the enemies' waists; "live" counts them after the timing. Each row has its own pools.
template <class Ready, class Mend, class Off>
void EnemyBench_ProjectileFrame(benchmark::State& state, Ready ready, Mend mend, Off off) {
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    gUpdateTimeDelta = 1.0f / 60.0f;
    ready();
    if (state.range(0) == 0) off();
    static ProjectilePools pools(gb.hero->GetPosition() + OrnVector3(0.0f, 60.0f, -150.0f));
    for (auto _ : state) {
        mend();
        pools.Frame();
    }
    state.counters["live"] = pools.Live();
    off();
    EnemyBench_Restore();
}
