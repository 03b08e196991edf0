// Action figures clinging to the hero, for the tests of what he does with them: a bare figure
// type (no model, clips or items), figures made as far as the cling needs (in Attack, their
// sub-state machine running) and the cling record handed to the hero, whose three spots count
// as present on his model; he is the game's hero meanwhile. The global generator that spot
// choices draw from and the hero slot are restored.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/math/random.h"
#include "game/bosses/zorvan.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"

namespace bosstest {

struct ClingFigures {
    ZorVanDescriptor type{};
    ZorVanClingData cling;
    std::vector<std::unique_ptr<ZorVan>> figures;
    Dorvin* hero;
    Dorvin* savedHero;
    u32 savedSeed;

    explicit ClingFigures(Dorvin* h) : hero(h), savedHero(gb.hero), savedSeed(nRndSeed) {
        gb.hero = h;
        type.Init();
        for (int i = 0; i < kZorVanSpots; i++)
            cling.nodes[i] = i;
        hero->zorVanCling = &cling;
    }
    ~ClingFigures() {
        hero->zorVanCling = nullptr;
        gb.hero = savedHero;
        nRndSeed = savedSeed;
    }
    // A new figure leaping at the hero: it reserves a spot and takes it (ReserveSpot, then
    // AddZorVan, as the leap does); null when every spot is taken.
    ZorVan* Attach() {
        figures.push_back(std::make_unique<ZorVan>());
        ZorVan* f = figures.back().get();
        f->descriptor = &type;
        f->Init();
        f->attackFsm.stateTable = zorVanAttackStates; // as its LoadDone leaves it
        f->fsm.Init(enemySuperStates, kEnemyAttack, f);
        if (!cling.ReserveSpot(f)) return nullptr;
        f->SetSubState(kZorVanCling, true);
        return cling.AddZorVan(f) ? f : nullptr;
    }
    // The figures thrown off him: each is in Flinch, leaping off in Fling.
    int Flung() const {
        int n = 0;
        for (const auto& f : figures)
            n += f->GetState() == kEnemyFlinch && f->SubState() == kZorVanFling ? 1 : 0;
        return n;
    }
};

} // namespace bosstest
