#include "game/demo/demoextras.h"

#include <cmath>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/fx/water.h"
#include "engine/scene/linemanager.h"
#include "game/demo/demoeffects.h"
#include "game/demo/demograss.h"
#include "game/demo/demonyx.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/level/levelcalls.h"
#include "game/physics/watervolume.h"

namespace {
// A point inside the pool's small piece (see the level's water) and how far it rises and
// falls, as a boss moves its water.
const OrnVector3 kPoolPiece(-387.5f, 5.0f, 250.0f);
const float kPoolSwell = 4.0f;
u64 sPoolHandle = 0;
// The water volume over the small piece: its top follows the swell, so that what stands in
// the water (and the blobs on it) meets the surface that is drawn.
WaterVolume* sPoolVolume = nullptr;
float sPoolBase = 0.0f;
int sPoolFrame = 0;
bool sExtras = false;
} // namespace

void DemoExtras_Create() {
    DemoExtras_Destroy();
    // The extras belong to the demo level "w2a" only.
    if (gb.levelNumber != kLevelW2a) return;
    BoundingVolume box;
    sPoolHandle = OrnWater_GetHandle(kPoolPiece, 0.0f, 0.0f);
    sPoolBase = 0.0f;
    sPoolFrame = 0;
    if (sPoolHandle && !OrnWater_GetHeight(sPoolHandle, kPoolPiece, &sPoolBase, &box))
        sPoolHandle = 0;
    sPoolVolume = nullptr;
    if (sPoolHandle) {
        WaterVolume::IsWithin(kPoolPiece - OrnVector3(0.0f, 1.0f, 0.0f), nullptr, &sPoolVolume);
        float h = 0.0f;
        OrnWater_GetHeight(kPoolPiece, &h, 0.0f, 0.0f, nullptr);
        OSReport("demo level: water at %.2f\n", double(h));
    }
    // The line count is a development line, under the "trace" switch.
    if (gb.lineManager && gb.lineManager->setHead.next &&
        System_GetCommandLineParameter("trace", false)) {
        int sets = 0, lines = 0;
        for (NyxLineSet* s = gb.lineManager->setHead.next; s != &gb.lineManager->setHead;
             s = s->next) {
            sets++;
            lines += s->lineCount;
        }
        OSReport("demo lines: %d sets, %d lines\n", sets, lines);
    }
    DemoEffects_Load();
    DemoNyx_Create(gb.sceneManager);
    DemoGrass_Create();
    sExtras = true;
}

void DemoExtras_Update() {
    if (!sExtras) return;
    if (sPoolHandle) {
        sPoolFrame++;
        float h = sPoolBase + kPoolSwell * std::sin(float(sPoolFrame) * 0.05f);
        OrnWater_SetHeight(sPoolHandle, h);
        if (sPoolVolume) sPoolVolume->SetWaterHeight(h);
    }
    DemoEffects_Update();
    DemoNyx_Update();
    DemoGrass_Update();
}

void DemoExtras_Draw(int step) {
    if (!sExtras) return;
    if (step == kDemoDrawAfterSolid) {
        DemoEffects_Draw();
        DemoGrass_Draw();
    } else {
        DemoNyx_Draw();
    }
}

void DemoExtras_Destroy() {
    if (!sExtras) return;
    sPoolHandle = 0;
    sPoolVolume = nullptr;
    DemoNyx_Destroy();
    DemoGrass_Destroy();
    DemoEffects_Unload();
    sExtras = false;
}
