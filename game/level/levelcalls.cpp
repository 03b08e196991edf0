#include "game/level/levelcalls.h"

#include "game/cutscene/cutscene.h"
#include "game/demo/demoextras.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gameglobals.h"
#include "game/framework/standins.h"
#include "game/hero/dorvin.h"

LevelCalls gLevelCalls = LevelCalls_Engine();

LevelCalls LevelCalls_Engine() {
    LevelCalls c{};
    c.miniGameInit = [] {};
    c.screenEffectInit = ScreenEffect::Init;
    c.registerEnemyShadows = Enemy::RegisterEnemyShadows;
    // The HUD's 3D pass: until the HUD exists, only the hero's icons over his head.
    c.hudDraw3D = [] {
        if (gb.hero) gb.hero->DrawActionIcon();
    };
    c.ruvSkiDrawEffects = [] {};
    c.takeDomeOverride = []() -> Model* { return Cutscene::event.TakeDomeOverride(); };
    c.demoCreate = DemoExtras_Create;
    c.demoUpdate = DemoExtras_Update;
    c.demoDraw = DemoExtras_Draw;
    c.demoDestroy = DemoExtras_Destroy;
    return c;
}
