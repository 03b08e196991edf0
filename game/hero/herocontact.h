// The contact test the hero sends to the enemies and projectiles near him (id 2); the
// submarine and the bosses send it too. A receiver that hits makes the word behind `result`
// non-zero; a projectile instead points `result` at its own hit record.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class Character;

enum { kMsgCharacterCollision = 2 };
struct ProjectileHitRecord {
    u32 hit;     // non-zero: the projectile hit
    u32 push;    // non-zero: the projectile pushes what it hits
    float pushX; // the push direction's X and Z
    float pushZ;
};
struct Message_CharacterCollision : OrnMessage {
    OrnVector3* point;
    float radius;
    Character* sender; // null for the projectile test
    u32* result;
};
