// The enemy's frame: re-choosing its target, the character update, the physics step, the
// distances the state tests read, the steering towards the movement target and the deaths by
// falling and water. All distances are squared; a square root only normalises a direction.
#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "engine/fx/water.h"
#include "engine/render/model.h"
#include "game/enemies/enemy.h"
#include "game/framework/gameglobals.h"
#include "game/hero/hero.h"
#include "game/physics/gametools.h"
#include "game/physics/watervolume.h"

namespace {

// Standing within this squared distance of the movement target keeps the facing.
const float kOnTargetSq = 0x1.47ae14p-7f; // 0.01
// The hit flash falls by this much a second.
const float kFlashFall = 4.0f;
// Frames without ground before a fall counts.
const int kFallFrames = 3;
// Water deeper than this above the feet drowns.
const float kDrownDepth = 50.0f;
const float kWaterSearchBelow = 200.0f;
// The static target kept ahead of the enemy in direction mode, and the one SetStaticTargetDir
// places.
const float kAheadDistance = 1000.0f;
const float kDirTargetDistance = 100.0f;
// Message 131's push speed.
const float kPushSpeed = 100.0f;

float DistanceSq(const OrnVector3& a, const OrnVector3& b) {
    return (a - b).MagnitudeSquared();
}

} // namespace

OrnVector3 Enemy::Facing() const {
    if (matrix) return matrix->GetZAxis() * -1.0f;
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(movement.rot.y);
    return m.GetZAxis() * -1.0f;
}

void Enemy::SetTargetChar(Character* character) {
    targetChar = character;
    if (character) distanceSqToTarget = DistanceSq(character->GetPosition(), GetPosition());
}

void Enemy::SetStaticTargetPos(const OrnVector3& point) {
    staticTarget = point;
    moveTarget = &staticTarget;
    const OrnVector3 d = point - GetPosition();
    distanceSqToMoveTarget = d.MagnitudeSquared();
    targetDir = distanceSqToMoveTarget <= kOnTargetSq ? Facing() : Tools_NormaliseOrZero(d);
    directionMode = false;
}

void Enemy::SetDynamicTargetPos(OrnVector3* point) {
    moveTarget = point;
    if (!point) return;
    OrnVector3 d = *point - GetPosition();
    if (movementMode != kEnemyMoveFree) d.y = 0.0f;
    distanceSqToMoveTarget = d.MagnitudeSquared();
    targetDir = distanceSqToMoveTarget <= kOnTargetSq ? Facing() : Tools_NormaliseOrZero(d);
    directionMode = false;
}

void Enemy::SetStaticTargetDir(const OrnVector3& direction) {
    targetDir = direction;
    directionMode = true;
    staticTarget = GetPosition() + direction * kDirTargetDistance;
    moveTarget = &staticTarget;
}

bool Enemy::AllowedToAttack() {
    return targetChar && targetChar->IsAttackable();
}

bool Enemy::IsFalling() {
    if (movement.contactFlags & (kContactGround | kContactWall | kContactCeiling)) {
        fallFrames = 0;
        return false;
    }
    float height = 0.0f;
    if (movement.GetHeightAboveGround(&height) && height <= Descriptor()->fallHeight) {
        fallFrames = 0;
        return false;
    }
    fallFrames++;
    return fallFrames >= kFallFrames;
}

bool Enemy::IsInWater() {
    if (movement.ground && (movement.ground->flags & kSurfacePassWater)) return true;
    const OrnVector3 at = GetPosition();
    float volumeTop = 0.0f, surface = 0.0f;
    return WaterVolume::IsWithin(at, &volumeTop, nullptr) &&
           OrnWater_GetHeight(at, &surface, 0.0f, kWaterSearchBelow, nullptr) &&
           surface > at.y + kDrownDepth;
}

void Enemy::SetPos(const OrnVector3& pos) {
    movement.pos = pos;
    if (model) model->SetPosition(pos);
    UpdateCapsulePos();
}

void Enemy::UpdateCapsulePos() {
    if (Descriptor()->collisionShape == kEnemyShapeCapsule)
        capsuleTop = movement.pos + OrnVector3(0.0f, Descriptor()->collisionHeight, 0.0f);
}

void Enemy::EnableCollisions(bool on) {
    collisionInfo.enabled = on;
}

void Enemy::PhysicsStep() {
    OrnCollisionInfo* hero = Hero_CollisionInfo();
    const bool solid = hero && !IsDead() && Descriptor()->heroSolid;
    if (solid) hero->enabled = true;
    movement.Update();
    if (solid) hero->enabled = false;
}

void Enemy::Push(const OrnVector3& vector) {
    movement.vel = Tools_NormaliseOrZero(vector) * kPushSpeed;
    // Out of collisions for the step, as in the frame's update: the enemy's own item would
    // otherwise hold it where it stands.
    const bool saved = collisionInfo.enabled;
    collisionInfo.enabled = false;
    PhysicsStep();
    collisionInfo.enabled = saved;
}

void Enemy::Update() {
    EnemyDescriptor* d = Descriptor();
    // A new frame: the next test is a new hit.
    takenHit = TakenHit{};
    // 1. The hit flash fades even while updating is off.
    if (hitFlashTimer != 0.0f) {
        hitFlashTimer -= kFlashFall * gUpdateTimeDelta;
        if (hitFlashTimer < 0.0f) hitFlashTimer = 0.0f;
    }
    // 2.
    if (!updating) return;
    // 3.
    prevTargetChar = targetChar;
    if (gb.hero) SetTargetChar(Hero_ClosestTarget(GetPosition()));
    // 4. A dying enemy is out of collisions for good.
    if (deathTimer > -1.0f) collisionInfo.enabled = false;
    savedCollision = collisionInfo.enabled;
    collisionInfo.enabled = false;
    // 5.
    Character::Update();
    // 6.
    PhysicsStep();
    // 7.
    UpdateCapsulePos();
    // 8.
    const OrnVector3 at = GetPosition();
    const OrnVector3 home = movement.startPos;
    if (targetChar) {
        const OrnVector3 target = targetChar->GetPosition();
        distanceSqToTarget = DistanceSq(target, at);
        distanceSqHomeToTarget = DistanceSq(target, home);
    }
    distanceSqFromHome = DistanceSq(home, at);
    // 9. Steering.
    if (movementMode != kEnemyMoveOff) {
        const OrnCollisionResult* ground = movement.ground;
        if (movement.speed <= 0.0f && (movement.contactFlags & kContactGround) && ground &&
            ground->info && !ground->info->enabled)
            movement.vel.y -= 1.0f;
        const OrnVector3 facing = Facing();
        if (directionMode) staticTarget = at + facing * kAheadDistance;
        OrnVector3 offset = moveTarget ? *moveTarget - at : OrnVector3(0.0f, 0.0f, 0.0f);
        if (movementMode != kEnemyMoveFree) offset.y = 0.0f;
        distanceSqToMoveTarget = offset.MagnitudeSquared();
        if (!directionMode)
            targetDir =
                distanceSqToMoveTarget <= kOnTargetSq ? facing : Tools_NormaliseOrZero(offset);
        desiredVel = OrnVector3(targetDir.x, movementMode == kEnemyMoveFree ? targetDir.y : 0.0f,
                                targetDir.z) *
                     speed;
        movement.accel = desiredVel * movement.drag;
        movement.targetYaw = NyxMath_GetYaw(targetDir);
    }
    // 10.
    if (hitPoints < 0) hitPoints = 0;
    // 11.
    if (deathTimer >= kEnemySwitchOffTime) Disable();
    // 12.
    if (!IsDead() && d->fallDeath && (IsFalling() || IsInWater())) SetState(d->fallState, true);
    // 13.
    collisionInfo.enabled = savedCollision;
    TraceState();
}
