// The gadget shots of the projectile benchmarks: 8 projectile managers (four of light beams,
// two of exploding shots, two of gum) with 32 live shots each, fired outward round a point.
// A frame tops the pools up (finished shots are fired again, so that they stay full), then
// updates and draws every manager; the caller installs the back end the drawing goes to. With
// `throughScene` the managers are updated by the scene as it updates its props (the game's
// way), else called directly.
#pragma once
#include <cmath>

#include "console/gx/gxstate.h"
#include "engine/core/heap.h"
#include "engine/core/math/vector.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/gadgets/lightgun.h"
#include "game/gadgets/projectile.h"

struct ProjectilePools {
    enum { kManagers = 8, kShots = 32 };
    ProjectileManagerDescriptor types[kManagers];
    ProjectileManager* managers[kManagers] = {};
    OrnVector3 origin;
    float angle = 0.0f;
    bool throughScene = false;

    // The managers made and loaded over the current heap and scene, every shot fired from
    // `from`.
    explicit ProjectilePools(const OrnVector3& from) : origin(from) {
        for (int m = 0; m < kManagers; m++) {
            types[m].Init();
            types[m].maxProjectiles = kShots;
            types[m].lifeSpan = 1.5f;
            ProjectileManager* pm = nullptr;
            if (m < 4)
                pm = ORN_NEW LightGun_ProjMgr_01();
            else if (m < 6)
                pm = ORN_NEW LightGun_ProjMgr_02();
            else
                pm = ORN_NEW BubbleGumGun_ProjMgr_01();
            pm->descriptor = &types[m];
            pm->Init();
            pm->LoadDone();
            managers[m] = pm;
        }
        TopUp();
    }
    // Fires every free shot again from the origin, outward.
    void TopUp() {
        for (int m = 0; m < kManagers; m++)
            while (managers[m]->freeHead) {
                angle += 0.37f;
                const OrnVector3 dir(std::sin(angle), 0.05f, std::cos(angle));
                const float speed = m < 4 ? 2000.0f : m < 6 ? 1000.0f : 1200.0f;
                managers[m]->CreateProjectile(origin, dir * speed, nullptr, nullptr);
            }
    }
    void Frame() {
        TopUp();
        OrnMessage start{kMsgStartUpdate};
        for (ProjectileManager* m : managers)
            if (throughScene && gb.sceneManager)
                gb.sceneManager->UpdateProp(m, &start);
            else
                m->Update();
        for (ProjectileManager* m : managers)
            m->Draw();
        GX_FlushBatch();
    }
    int Live() const {
        int n = 0;
        for (ProjectileManager* m : managers)
            n += m->LiveCount();
        return n;
    }
};
