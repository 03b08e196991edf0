#include "game/bosses/vexotus.h"

#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"

namespace {

const int kPatrolChance = 20; // in 100, each time an idle ends
const float kPatrolSpeed = 1000.0f;
// The squared distances at which he slows down, and the speeds there; then arrival.
const float kSlowSq[3] = {90000.0f, 40000.0f, 10000.0f};
const float kSlowSpeed[3] = {800.0f, 600.0f, 400.0f};
const float kArrivedSq = 900.0001f;

} // namespace

void VexotusDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    hitPoints = 1;
    fallDeath = false;
}

void Vexotus::LoadDone() {
    Enemy::LoadDone();
    // The pause menu's enemy pages list him from the moment the level is loaded.
    gb.gameStateData.SetEnemyEncountered(kVexotusEnemyKind, true);
}

void Vexotus::HandleProjectileCollision(Message_ProjectileCollision* hit) {
    // Every shot passes through him.
    hit->handled = kProjectileReflect;
}

void Vexotus::IdleInit() {
    animScript.SetAnim(Descriptor()->anims.GetRandomIdle(), 1.0f, 0.0f, 0);
    speed = 0.0f;
}

void Vexotus::IdleUpdate() {
    if (!IsAnimDone()) return;
    if (waypoints.count > 0 && OrnRand_Int(0, 100) < kPatrolChance) {
        SetState(kEnemyPatrol, false);
        return;
    }
    animScript.SetAnim(Descriptor()->anims.GetRandomIdle(), 1.0f, 0.0f, 0);
}

void Vexotus::PatrolInit() {
    animScript.SetAnim(Descriptor()->anims.walk, 1.0f, 0.1f, 0);
    speed = kPatrolSpeed;
    if (waypoints.count > 0) SetDynamicTargetPos(waypoints.GetRandom(false));
}

void Vexotus::PatrolUpdate() {
    for (int i = 0; i < 3; i++)
        if (distanceSqToMoveTarget < kSlowSq[i]) speed = kSlowSpeed[i];
    if (distanceSqToMoveTarget < kArrivedSq) SetState(kEnemyIdle, false);
}
