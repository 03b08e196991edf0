// The codes that props on every floor share: the prop classes by which area messages, queries
// and targeting pick their props, and the level numbers. Named here once so that a sender and
// the props it means to reach cannot drift apart.
#pragma once
#include "console/types.h"

// The class bits of a prop type (OrnPropDescriptor::classMask). An area message, a
// projectile's test or a query reaches the props whose class meets its mask; a mask of 0
// reaches every prop.
enum PropClass : u32 {
    kPropClassAny = 0,
    // The hero's side: the hero, the companion, the duplicate and the vehicles the hero drives.
    kPropClassHero = 0x1,
    // Enemies (and the props that stand with them); auto-aim prefers them.
    kPropClassEnemy = 0x2,
    // Targets: what the hero aims at and the shots strike (switches, crates, machines).
    kPropClassTarget = 0x4,
    kPropClassPickup = 0x8,
    // Thrown props in flight, which test the hero and are turned back by the shield.
    kPropClassProjectile = 0x10,
    // What the hero grips to ride: zip lines.
    kPropClassZipLine = 0x20,
    // Camera-override volumes.
    kPropClassCameraOverride = 0x40,

    // Enemies and targets: what the shots test, and the class of a prop that is both.
    kPropClassEnemyTarget = kPropClassEnemy | kPropClassTarget,
};

// Bits of a surface's collision flags that more than one mover reads (the water surface's is
// kSurfacePassWater, game/physics/watervolume.h).
constexpr u32 kSurfaceSlippery = 0x2; // the hero, his duplicate and the companion slide on it
constexpr u32 kSurfaceLava = 0x80;    // deadly to stand on

// The levels, by number: the order of gLevelNames (game/framework/gamestatedata.h).
enum GameLevel : int {
    kLevelW1a = 0,
    kLevelW2a,
    kLevelW2b,
    kLevelW2c,
    kLevelW3a,
    kLevelW3b,
    kLevelW3c,
    kLevelW5a,
    kLevelW5b,
    kLevelW5c,
    kLevelW6a,
    kLevelW6b,
    kLevelW6c,
};
