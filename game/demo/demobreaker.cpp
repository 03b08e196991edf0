/*
 * Sends the smash message to one named prop at the moment the hero enters the radius. LoadLine
 * keeps the name, Resolve turns it into a pointer, and Update compares this frame's nearness with
 * the last one's.
 */
#include "game/demo/demobreaker.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/props/breakables/shatterable.h"

namespace {
const float kDefaultRadius = 200.0f;
} // namespace

void DemoBreaker::Init() {
    NyxProp::Init();
    memset(targetName, 0, sizeof(targetName));
    radius = kDefaultRadius;
    target = nullptr;
    heroNear = false;
    own.SetIdentity();
}

bool DemoBreaker::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    const char* name = nullptr;
    if (line->LoadString("target", &name)) {
        // Strictly less, so that the terminating zero fits too; a longer name is refused whole,
        // not cut.
        if (name && strlen(name) < sizeof(targetName))
            strcpy(targetName, name);
        else
            OSReport("Warning: DemoBreaker %d: \"target\" names no instance; it breaks nothing\n",
                     id);
        return true;
    }
    return line->LoadFloat("radius", &radius);
}

void DemoBreaker::LoadDone() {
    NyxProp::LoadDone();
    // Update reads the matrix without a test, so a prop left without one gets its load placement
    // here.
    if (!matrix) {
        own = loadInfo.matrix;
        matrix = &own;
    }
}

void DemoBreaker::Resolve() {
    NyxProp::Resolve();
    target = targetName[0] ? OrnSceneManager::PropResolver_Resolve(targetName) : nullptr;
    if (targetName[0] && !target)
        OSReport("Warning: DemoBreaker %d: no instance %s; it breaks nothing\n", id, targetName);
}

void DemoBreaker::Reset() {
    NyxProp::Reset();
    // Forgetting the nearness lets a hero already inside the radius set it off again.
    heroNear = false;
}

void DemoBreaker::Update() {
    NyxProp::Update();
    const OrnProp* hero = gb.HeroCharacter();
    bool near = false;
    if (hero && hero->matrix) {
        const OrnVector3 d = hero->matrix->GetTranslation() - matrix->GetTranslation();
        near = d.MagnitudeSquared() < radius * radius;
    }
    if (near && !heroNear && target) {
        OSReport("breaker: %s sends %d to %s\n",
                 descriptor && descriptor->name ? descriptor->name : "?", int(kMsgShatter),
                 targetName);
        OrnMessage smash{kMsgShatter};
        target->Message(&smash);
    }
    // Stored even when nothing was sent; otherwise the message would go out every frame while he
    // stays inside.
    heroNear = near;
}
