// The pond: three gust rafts blown onto their pressure pads in the order 3, 2, 1.
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/props/switches/lever.h"
#include "game/levelscripts/levelcontrollers.h"
#include "game/props/platforms/platform.h"

void Pond3AController::Init() {
    NyxProp::Init();
    onComplete.Init();
    for (int i = 0; i < kRafts; i++) {
        rafts[i] = nullptr;
        pads[i] = nullptr;
    }
    done = false;
    traceOn = false;
    tracedPads = -1;
}

bool Pond3AController::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return onComplete.LoadLine(line, "OnComplete");
}

void Pond3AController::Deinit() {
    NyxProp::Deinit();
    for (int i = 0; i < kRafts; i++) {
        rafts[i] = nullptr;
        pads[i] = nullptr;
    }
}

void Pond3AController::Resolve() {
    OrnProp::Resolve();
    onComplete.Resolve();
    traceOn = LevelControllers_TraceSwitch();
    for (int i = 0; i < kRafts; i++) {
        char name[24];
        snprintf(name, sizeof name, "pool_raft_%d", i + 1);
        rafts[i] = OrnPropCreation_AsBuilt<Platform>(OrnSceneManager::PropResolver_Resolve(name));
        if (!rafts[i])
            OSReport("Warning: Pond3AController %d: \"%s\" names no platform; the pond waits\n", id,
                     name);
        snprintf(name, sizeof name, "pressurepad%d", i + 1);
        pads[i] = OrnPropCreation_AsBuilt<LeverProp>(OrnSceneManager::PropResolver_Resolve(name));
        if (!pads[i])
            OSReport("Warning: Pond3AController %d: \"%s\" names no lever; the pond waits\n", id,
                     name);
    }
}

bool Pond3AController::Complete() const {
    for (int i = 0; i < kRafts; i++)
        if (!rafts[i] || !pads[i]) return false;
    return true;
}

int Pond3AController::PadsPressed() const {
    int n = 0;
    for (const LeverProp* p : pads)
        if (p && (p->State() == LeverProp::kDown || p->State() == LeverProp::kMovingDown)) n++;
    return n;
}

void Pond3AController::Update() {
    if (done) return;
    NyxProp::Update();
    // A pond without all six props is not played.
    if (!Complete()) return;
    for (int i = 0; i < kRafts; i++) {
        Platform* raft = rafts[i];
        LeverProp* pad = pads[i];
        if (raft->inTriggerArea) {
            // Rafts 1 and 2 count only once the raft after them is in place.
            if (i < kRafts - 1 && !rafts[i + 1]->inTriggerArea)
                raft->inTriggerArea = false;
            else if (pad->State() == LeverProp::kUp)
                pad->SetState(LeverProp::kMovingDown);
        } else if (pad->State() == LeverProp::kDown) {
            pad->SetState(LeverProp::kMovingUp);
        }
    }
    bool all = true;
    for (const Platform* r : rafts)
        all = all && r->inTriggerArea;
    // Counted as pressed from the update that sends a pad down: the last one goes down in the
    // update that completes the pond, after which the controller no longer looks.
    if (traceOn && PadsPressed() != tracedPads) {
        tracedPads = PadsPressed();
        OSReport("pond: pads %d complete\n", tracedPads);
    }
    if (!all) return;
    onComplete.Send();
    done = true;
}
