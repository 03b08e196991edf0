// Vexotus, the villain as a walking character that nothing hurts: he stands about with idles
// and now and then walks to a random point of his patrol path, slowing down as he arrives.
#pragma once
#include "game/enemies/enemy.h"

enum { kVexotusEnemyKind = 97 };

class VexotusDescriptor : public EnemyDescriptor {
  public:
    void LoadDone() override;
};

class Vexotus : public Enemy {
  public:
    void LoadDone() override;
    void HandleProjectileCollision(Message_ProjectileCollision* hit) override;
    void IdleInit() override;
    void IdleUpdate() override;
    void PatrolInit() override;
    void PatrolUpdate() override;
};
