#include "game/level/levelcalls.h"

#include "game/cutscene/cutscene.h"
#include "game/demo/demoextras.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gameglobals.h"
#include "game/framework/standins.h"
#include "game/hero/dorvin.h"
#include "game/hud/hud.h"

LevelCalls gLevelCalls = LevelCalls_Engine();

LevelCalls LevelCalls_Engine() {
    LevelCalls c{};
    c.miniGameInit = [] {};
    c.screenEffectInit = ScreenEffect::Init;
    c.registerEnemyShadows = Enemy::RegisterEnemyShadows;
    c.hudDraw3D = FrontEnd_Hud_Draw3D;
    c.ruvSkiDrawEffects = [] {};
    c.takeDomeOverride = []() -> Model* { return Cutscene::event.TakeDomeOverride(); };
    c.demoCreate = DemoExtras_Create;
    c.demoUpdate = DemoExtras_Update;
    c.demoDraw = DemoExtras_Draw;
    c.demoDestroy = DemoExtras_Destroy;
    return c;
}
