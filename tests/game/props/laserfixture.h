// Fixtures for the laser turrets and the flash squares: a single head with a turning base, a
// tilting laser and its focus point, a block with four laser points, levels parsed from text
// with the game's rows and the logging receivers, a hero on foot whose damage shows in his
// health, the test's own laser batch and a fire system that counts its sparks, and a fixed
// frame time of 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animation.h"
#include "engine/render/model.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/props/hazards/laserlight.h"
#include "game/props/hazards/laserturret.h"
#include "tests/game/props/shatterfixture.h"
#include "tests/support/vectors.h"

namespace lasertest {

// The head: the base turns about (0, 20, 0), the laser tilts about (0, 40, 0); the beam leaves
// from the focus point 20 ahead of it (along -z).
const char* const kHeadModel = "node z_root 0 0 0\n"
                               "node z_base 0 20 0\n"
                               "node z_laser 0 40 0\n"
                               "node z_focuspoint 0 40 -20\n"
                               "o body\nusemtl red\n"
                               "v -10 0 10\nvw z_root\nv 10 0 10\nvw z_base\n"
                               "v 0 40 0\nvw z_laser\nv 0 40 -20\nvw z_focuspoint\n"
                               "f 1 2 3 4\n";
const char* const kHeadAnim = "node z_root - 0 0 0\n"
                              "node z_base z_root 0 20 0\n"
                              "node z_laser z_base 0 40 0\n"
                              "node z_focuspoint z_laser 0 40 -20\n"
                              "key z_root 0 0 0 0 0 0 0 1\n"
                              "key z_root 10 0 0 0 0 0 0 1\n";
// The block: four laser points 100 up, 20 apart along x.
const char* const kBlockModel = "o body\nusemtl red\n"
                                "v -40 0 0\nv 40 0 0\nv 40 100 0\nv -40 100 0\nf -4 -3 -2 -1\n"
                                "ref r_laser_01 -30 100 0 1\nref r_laser_02 -10 100 0 1\n"
                                "ref r_laser_03 10 100 0 1\nref r_laser_04 30 100 0 1\n";

const char* const kLaserTypes = "[Head]\nalias = CLS_LaserTurret\nModel = laserhead\n"
                                "Animation = laserhead\nType = dynamic\n"
                                "[Block]\nalias = CLS_LaserTurret\nModel = laserblock\n"
                                "subtype = 1\nType = dynamic\n"
                                "[Receiver]\nalias = CLS_Receiver\nType = global\n"
                                "[FlashSquare]\nalias = CLS_FlashSquare\nType = global\n"
                                "[FlashSquareController]\nalias = CLS_FlashSquareController\n"
                                "Type = global\n";

inline float Length(const LaserBeam& b) {
    return std::sqrt((Xyz(b.end) - Xyz(b.start)).MagnitudeSquared());
}

// A particle system that only counts the particles asked of it (and hands out one scratch
// record).
template <class System> struct CountingParticles : System {
    int made = 0;
    OrnParticle scratch{};
    u8 data[kParticleUserBytes] = {};
    OrnParticle* CreateParticle() override {
        made++;
        scratch.userData = data;
        return &scratch;
    }
};
using CountingFire = CountingParticles<FireParticleSystem>;

class LaserTest : public ShatterTest {
  protected:
    void SetUp() override {
        ShatterTest::SetUp();
        gUpdateTimeDelta = 1.0f / 60.0f;
        light = LaserLight{};
        light.Init();
        gb.laserLight = &light;
        gb.fireParticleSystem = &fire;
        gb.invincible = false;
    }
    void TearDown() override {
        light.Deinit();
        ShatterTest::TearDown();
    }
    void Start() {
        AddModel("laserhead", kHeadModel);
        AddAnim("laserhead", kHeadAnim);
        AddModel("laserblock", kBlockModel);
        StartScene();
    }
    // The hero on foot at a point with full health.
    void PlaceHero(const OrnVector3& at) {
        heroType.Init();
        hero = Dorvin{};
        hero.descriptor = &heroType;
        hero.Init();
        hero.movement.Init(&heroType.movement, nullptr, nullptr);
        hero.movement.startPos = at;
        hero.movement.Reset();
        hero.matrix = nullptr;
        gb.hero = &hero;
        gb.gameStateData.SetDorvinCurrentHealth(3);
    }
    void MoveHero(const OrnVector3& at) { hero.movement.pos = at; }
    int Health() { return gb.gameStateData.GetDorvinCurrentHealth(); }
    // Full health again and hurt-able at once.
    void Heal() {
        gb.gameStateData.SetDorvinCurrentHealth(3);
        hero.invulnerableTime = 0.0f;
    }
    // One instance line set with ID 1 of a type, and the level loaded.
    LaserTurret* Turret(const char* type, const std::string& lines) {
        Start();
        LoadLevel(std::string("[") + type + "]\n{\nID = 1\n" + lines + "}\n", kLaserTypes);
        LaserTurret* t = PropAs<LaserTurret>(1);
        EXPECT_NE(t, nullptr);
        return t;
    }

    DorvinDescriptor heroType{};
    Dorvin hero{};
    LaserLight light{};
    CountingFire fire{};
};

} // namespace lasertest
