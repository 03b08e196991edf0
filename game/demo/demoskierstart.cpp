/*
 * Wakes a list of bots once when the hero comes near this prop, and sends a bot a bump each time
 * he comes close to it. Names are gathered while loading and resolved to props later; botNames,
 * bots and touching share one index, and a name that was not found leaves a null that Update
 * skips. Both distance tests compare squares, which spares the square root.
 */
#include "game/demo/demoskierstart.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/triggers/eventmessage.h"

namespace {
const float kDefaultRadius = 200.0f;
const float kDefaultTouchRadius = 140.0f;
const int kMsgBump = 13; // the board's impact on a bot

void Send(OrnProp* prop, int id) {
    OrnMessage m{id};
    prop->Message(&m);
}
} // namespace

void DemoSkierStart::Init() {
    NyxProp::Init();
    memset(botNames, 0, sizeof(botNames));
    botCount = 0;
    for (int i = 0; i < kDemoSkierStartBots; i++) {
        bots[i] = nullptr;
        touching[i] = false;
    }
    radius = kDefaultRadius;
    touchRadius = kDefaultTouchRadius;
    woken = false;
    own.SetIdentity();
}

bool DemoSkierStart::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    const char* name = nullptr;
    if (line->LoadString("bot", &name)) {
        // A name has to fit with its terminator, and the count is tested before the copy so that
        // botNames cannot overflow.
        if (!name || strlen(name) >= sizeof(botNames[0]))
            OSReport("Warning: DemoSkierStart %d: a \"bot\" line names no instance; skipped\n", id);
        else if (botCount >= kDemoSkierStartBots)
            OSReport("Warning: DemoSkierStart %d: more than %d bots; %s skipped\n", id,
                     int(kDemoSkierStartBots), name);
        else
            strcpy(botNames[botCount++], name);
        return true;
    }
    if (line->LoadFloat("radius", &radius)) return true;
    return line->LoadFloat("touchRadius", &touchRadius);
}

void DemoSkierStart::LoadDone() {
    NyxProp::LoadDone();
    // Update reads this matrix without a null test, so a prop that has none gets its own copy of
    // the load placement.
    if (!matrix) {
        own = loadInfo.matrix;
        matrix = &own;
    }
}

void DemoSkierStart::Resolve() {
    NyxProp::Resolve();
    for (int i = 0; i < botCount; i++) {
        bots[i] = OrnSceneManager::PropResolver_Resolve(botNames[i]);
        if (!bots[i])
            OSReport("Warning: DemoSkierStart %d: no instance %s; it is not woken\n", id,
                     botNames[i]);
    }
}

void DemoSkierStart::Reset() {
    NyxProp::Reset();
    // Clearing both states lets the bots be woken again, and lets a hero already close to one bump
    // it anew.
    woken = false;
    for (bool& t : touching)
        t = false;
}

void DemoSkierStart::Update() {
    NyxProp::Update();
    const OrnProp* hero = gb.HeroCharacter();
    if (!hero || !hero->matrix) return;
    const OrnVector3 at = hero->matrix->GetTranslation();
    // With the default radius of 200 the limit is 40000: a hero 199 away (39601) wakes the bots,
    // one at exactly 200 does not.
    if (!woken && (at - matrix->GetTranslation()).MagnitudeSquared() < radius * radius) {
        woken = true;
        for (int i = 0; i < botCount; i++) {
            if (!bots[i]) continue;
            OSReport("skierstart: wakes %s\n", botNames[i]);
            Send(bots[i], kMsgActivate);
            Send(bots[i], kMsgRunPath);
        }
    }
    for (int i = 0; i < botCount; i++) {
        const bool near =
            bots[i] && bots[i]->matrix &&
            (at - bots[i]->matrix->GetTranslation()).MagnitudeSquared() < touchRadius * touchRadius;
        // The bump goes out only on the change from far to near. Near, near, far, near over four
        // updates sends it on the first and the fourth.
        if (near && !touching[i]) {
            OSReport("skierstart: bumps %s\n", botNames[i]);
            Send(bots[i], kMsgBump);
        }
        // Stored after the test above, which needs the previous update's value.
        touching[i] = near;
    }
}
