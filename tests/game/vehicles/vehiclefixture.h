// Fixtures for the mounts and turrets: a gun with a two-node skeleton ("z_pivot" turning,
// "z_focuspoint" the muzzle 40 ahead along -z and 10 up), a clamp gun with its heading and pitch
// parts and muzzle point, levels parsed from text with the game's rows, a pad of the test's own
// as the player's input, and a fixed frame time of 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animation.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/props/hazards/laserlight.h"
#include "game/vehicles/turret.h"
#include "game/vehicles/watercannonball.h"
#include "tests/game/props/laserfixture.h"
#include "tests/game/props/shatterfixture.h"

namespace vehicletest {

// The gun's skeleton: the pivot 50 up, the muzzle 40 ahead of it (along -z) and 10 up.
const char* const kGunModel = "node z_root 0 0 0\n"
                              "node z_pivot 0 50 0\n"
                              "node z_focuspoint 0 60 -40\n"
                              "o body\nusemtl red\n"
                              "v -10 0 10\nvw z_root\nv 10 0 10\nvw z_root\n"
                              "v 0 50 0\nvw z_pivot\nv 0 60 -40\nvw z_focuspoint\n"
                              "f 1 2 3 4\n";
const char* const kGunAnim = "node z_root - 0 0 0\n"
                             "node z_pivot z_root 0 50 0\n"
                             "node z_focuspoint z_pivot 0 60 -40\n"
                             "key z_root 0 0 0 0 0 0 0 1\n"
                             "key z_root 10 0 0 0 0 0 0 1\n";
// The clamp gun: the heading part about (0, 10, 0), the pitch part about (0, 30, 0), the
// muzzle point 50 ahead of the pitch part and 5 above it.
const char* const kClampModel = "o m_ClampGun_Heading\nusemtl red\n"
                                "v -10 0 -10\nv 10 0 -10\nv 10 20 10\nv -10 20 10\nf -4 -3 -2 -1\n"
                                "o m_ClampGun_Pitch\nusemtl red\n"
                                "v -5 25 -5\nv 5 25 -5\nv 5 35 5\nv -5 35 5\nf -4 -3 -2 -1\n"
                                "ref r_Cannon_nozzle 0 35 -50 1\n";
const char* const kVehicleTypes = "[Gun]\nalias = CLS_Turret\nModel = gun\nAnimation = gun\n"
                                  "Type = dynamic\n"
                                  "[ClampGun]\nalias = CLS_TurretHarpoon\nModel = clamp\n"
                                  "Type = dynamic\n"
                                  "[BareGun]\nalias = CLS_Turret\nModel = clamp\nType = dynamic\n";

inline void ExpectNear(const OrnVector3& a, const OrnVector3& b, const std::string& what,
                       float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

using lasertest::CountingFire;
using CountingSplash = lasertest::CountingParticles<WaterSplashParticleSystem>;

class VehicleTest : public ShatterTest {
  protected:
    void SetUp() override {
        ShatterTest::SetUp();
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        pad = NyxInput{};
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
    }
    void TearDown() override {
        light.Deinit();
        ShatterTest::TearDown();
        gUpdateTimeDelta = savedDelta;
    }
    // The hero on foot at a point with full health; the level's laser batch and fire system are
    // the test's.
    Dorvin* PlaceHero(const OrnVector3& at) {
        heroType.Init();
        realHero = Dorvin{};
        realHero.descriptor = &heroType;
        realHero.Init();
        realHero.movement.Init(&heroType.movement, nullptr, nullptr);
        realHero.movement.startPos = at;
        realHero.movement.Reset();
        realHero.matrix = nullptr;
        gb.hero = &realHero;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.invincible = false;
        light.Deinit();
        light = LaserLight{};
        light.Init();
        gb.laserLight = &light;
        gb.fireParticleSystem = &fire;
        return &realHero;
    }
    void MoveHero(const OrnVector3& at) { realHero.movement.pos = at; }
    // Lets the hero be hurt again at once.
    void Unprotect() { realHero.invulnerableTime = 0.0f; }
    void StartGuns() {
        AddModel("gun", kGunModel);
        AddAnim("gun", kGunAnim);
        AddModel("clamp", kClampModel);
        StartScene();
    }
    // One instance of each type given, IDs from 1 up, each at its placement line.
    void LoadGuns(const std::string& instances, const std::string& extraTypes = "") {
        LoadLevel(instances, std::string(kVehicleTypes) + extraTypes);
    }
    static void Send(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }

    NyxInput pad{};
    NyxInput none{};
    DorvinDescriptor heroType{};
    Dorvin realHero{};
    LaserLight light{};
    CountingFire fire{};
    CountingSplash splash{};
    float savedDelta = 0.0f;
};

} // namespace vehicletest
