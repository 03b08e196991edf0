// What the gadget machines' tests share: frames of one prop stepped by hand with the level
// clock moving along, and a gadget's shot landing on a prop.
#pragma once
#include "engine/core/globals.h"
#include "engine/scene/prop.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"

// Frames of the prop, the level clock moving with them.
inline void MachineSteps_Step(OrnProp* p, int frames = 1) {
    for (int i = 0; i < frames; i++) {
        gb.levelTime += gUpdateTimeDelta;
        p->Update();
    }
}

// A shot of the kind landing on the prop; its answer.
inline int MachineSteps_Shoot(OrnProp* p, int kind) {
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kind;
    p->Message(&hit);
    return hit.handled;
}
