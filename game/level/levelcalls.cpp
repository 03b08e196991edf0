/*
 * Builds the level's call table from the modules' functions and the stored demo extras, so a table
 * built later picks up the extras last handed in.
 */
#include "game/level/levelcalls.h"

#include "game/cutscene/cutscene.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gameglobals.h"
#include "game/hud/hud.h"

namespace {
LevelDemoExtras sDemoExtras{};

void Nothing() {}
void NothingAt(int) {}
} // namespace

LevelCalls gLevelCalls = LevelCalls_Engine();

LevelCalls LevelCalls_Engine() {
    LevelCalls c{};
    c.screenEffectInit = ScreenEffect::Init;
    c.hudDraw3D = FrontEnd_Hud_Draw3D;
    c.takeDomeOverride = []() -> Model* { return Cutscene::event.TakeDomeOverride(); };
    // An entry left null becomes an empty function, so callers can call all four demo pointers
    // without testing them.
    c.demoCreate = sDemoExtras.create ? sDemoExtras.create : Nothing;
    c.demoUpdate = sDemoExtras.update ? sDemoExtras.update : Nothing;
    c.demoDraw = sDemoExtras.draw ? sDemoExtras.draw : NothingAt;
    c.demoDestroy = sDemoExtras.destroy ? sDemoExtras.destroy : Nothing;
    return c;
}

void LevelCalls_SetDemoExtras(const LevelDemoExtras& extras) {
    sDemoExtras = extras;
    // Only the four demo entries are copied from the fresh table; a test's replacements for the
    // other three stay in place.
    const LevelCalls c = LevelCalls_Engine();
    gLevelCalls.demoCreate = c.demoCreate;
    gLevelCalls.demoUpdate = c.demoUpdate;
    gLevelCalls.demoDraw = c.demoDraw;
    gLevelCalls.demoDestroy = c.demoDestroy;
}
