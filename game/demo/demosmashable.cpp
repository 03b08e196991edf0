/*
 * Breaks its prop once, at a set level time: the shatter made from the model at load is set off,
 * and the smash-bonus controller, if there is one, is told the place. Only Init clears the broken
 * flag, which both stops a second break and ends the normal drawing.
 */
#include "game/demo/demosmashable.h"

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "engine/fx/shatter.h"
#include "engine/render/model.h"
#include "game/framework/gameglobals.h"
#include "game/props/progress/smashbonus.h"

namespace {
const float kGravity = 1200.0f;
const float kRestitution = 0.45f;
const float kLifetime = 3.0f;
const float kDamping = 0.4f;
const float kSpin = 5.0f;
const float kSpeed = 220.0f;
} // namespace

void DemoSmashable::Init() {
    NyxProp::Init();
    // Without a "time" line this stays 0, and the prop breaks in its first update.
    breakTime = 0.0f;
    shatter = nullptr;
    broken = false;
}

bool DemoSmashable::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return line->LoadFloat("time", &breakTime);
}

void DemoSmashable::LoadDone() {
    NyxProp::LoadDone();
    // Without a model there is no shatter; the break is then still reported and counted.
    if (model) shatter = NyxShatter_Add(model, kGravity, kRestitution, kLifetime, kDamping);
}

void DemoSmashable::Update() {
    NyxProp::Update();
    if (broken || gb.levelTime < breakTime) return;
    // Set before the return for a missing controller, so that the prop breaks only once there too.
    broken = true;
    const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    if (shatter) {
        OrnVector3 push(0.0f, 320.0f, 0.0f);
        shatter->Explode(&push, kSpin, kSpeed);
    }
    OSReport("smashable %d smashed at (%.0f, %.0f, %.0f)\n", id, at.x, at.y, at.z);
    SmashBonusController* controller = gb.smashBonusController;
    if (!controller) return;
    controller->SmashableSmashed(at);
    const OrnVector3& place = controller->lastPosition;
    OSReport("smash bonus: %d of %d, reward place (%.0f, %.0f, %.0f)%s\n", controller->count,
             int(gSmashablesPerLevel[gb.gameStateData.GetCurrentLevel()]), place.x, place.y,
             place.z, controller->movieCamera ? "" : ", no reward type");
}

void DemoSmashable::Draw() {
    // Broken, it is drawn by its shatter while the pieces fly, then not at all.
    if (!broken) NyxProp::Draw();
}
