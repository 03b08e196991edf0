// The two messages by which projectiles meet props, enemies, vehicles and bosses, the reply
// a receiver writes back, and the projectile kinds by which receivers choose their reaction.
// Messages are in-out records: the receiver writes its answer into the message and the
// sender reads it after the synchronous send.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "game/physics/gametools.h"

enum ProjectileMessageId { kMsgProjectileCollision = 0, kMsgProjectileCollisionTest = 1 };

// The reply: 1 reflect, 2 not handled (the value as sent), 3 absorbed. Senders treat any
// other value as 3.
enum ProjectileCollisionHandled {
    kProjectileReflect = 1,
    kProjectileNotHandled = 2,
    kProjectileAbsorbed = 3,
};

// The projectile kinds; every manager that sets none sends 0.
enum ProjectileKind {
    kProjectileLightBeam = 0,
    kProjectileLightShot = 1,
    kProjectileSpiral = 2,
    kProjectileWarpBall = 3,
    kProjectileWind = 4,
    kProjectileBlast = 5,
    kProjectileGum = 6,
    kProjectileSubmarinePulse = 11,
    kProjectileSecurityBotLaser = 12,
    kProjectilePulseLaser = 13,
    kProjectileCuttleFishInk = 18,
    kProjectileVexobot02 = 19,
    kProjectileVexobot01 = 20,
};

// Message 0: sent to the prop the object test hit.
struct Message_ProjectileCollision : OrnMessage {
    int projectileKind = 0;
    OrnVector3 velocity;
    GameCollisionResult* result = nullptr; // the hit: prop, point, normal, surface flags
    int handled = kProjectileNotHandled;   // answer
    // The projectile's ignore slot: the collision item it leaves out (null: none); a receiver
    // may clear it.
    OrnCollisionInfo** ignore = nullptr;
};

// Message 1: sent to the props near a projectile's step. The segment form runs from start to
// end with radius 0; the sphere form has no end and the sphere's radius. A receiver does
// nothing when the result already names a prop; otherwise, when its own shape is hit, it
// writes itself (result->owner), the hit point and normal into the result and its reply into
// handled.
struct Message_ProjectileCollisionTest : OrnMessage {
    int projectileKind = 0;
    OrnVector3* start = nullptr;
    OrnVector3* end = nullptr; // null in the sphere form
    float radius = 0.0f;
    OrnVector3 velocity;
    GameCollisionResult* result = nullptr;
    float distance = -1.0f;
    int handled = kProjectileNotHandled; // answer
    // The projectile that asks (null: a sender that names none), so that a receiver can tell
    // one shot's several tests in a frame from several shots.
    const void* source = nullptr;
};

// A made-up hit of a kind, without motion or result, not yet handled (the pop of a gum bubble
// hands its neighbours a gum hit).
inline Message_ProjectileCollision ProjectileHitOfKind(int kind) {
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kind;
    hit.velocity = OrnVector3(0.0f, 0.0f, 0.0f);
    hit.result = nullptr;
    hit.handled = kProjectileNotHandled;
    return hit;
}
// The hit a receiver hands its own hit handling when its shape claims a test: the test's kind,
// motion and result, not yet handled. The receiver copies the hit's reply back into the test.
inline Message_ProjectileCollision
ProjectileHitFromTest(const Message_ProjectileCollisionTest& test) {
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = test.projectileKind;
    hit.velocity = test.velocity;
    hit.result = test.result;
    hit.handled = kProjectileNotHandled;
    return hit;
}
