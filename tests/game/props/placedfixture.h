// Fixtures for the placed effects and small props: a box model with a flame point 50 up and a
// glow point 80 up and one without points, levels parsed from text with the game's rows and
// the level's shared particle systems, a camera whose eye the test sets, a companion whose
// follow fields the test reads, the hero on foot with a world matrix kept at his position,
// the recording sound and voice-over fakes, a fire system that counts its particles, and a
// fixed frame time of 1/64 s (exact in binary, so emission counts do not hang on rounding).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/fx/particles.h"
#include "game/camera/gamecamera.h"
#include "game/effects/sparkparticles.h"
#include "game/hero/rusko.h"
#include "game/props/placed/placedprops.h"
#include "tests/game/props/laserfixture.h"
#include "tests/support/vectors.h"

namespace placedtest {

const char* const kPointsModel = "o body\nusemtl red\n"
                                 "v -10 0 -10\nv 10 0 -10\nv 10 0 10\nv -10 0 10\nf 1 2 3 4\n"
                                 "ref r_Flame 0 50 0 1\nref r_glow 0 80 0 1\n";
const char* const kBareModel = "o body\nusemtl red\n"
                               "v -10 0 -10\nv 10 0 -10\nv 10 0 10\nv -10 0 10\nf 1 2 3 4\n";

// The level's shared systems, as types and as instances.
const char* const kSystemTypes =
    "[FireParticleSystem]\nalias = CLS_FireParticleSystem\nType = global\n"
    "[LightParticleSystem]\nalias = CLS_LightParticleSystem\nType = global\n"
    "[WaterSprayParticleSystem]\nalias = CLS_WaterSprayParticleSystem\nType = global\n"
    "[SparkParticleSystem]\nalias = CLS_SparkParticleSystem\nType = global\n";
const char* const kSystems = "[FireParticleSystem]\n{\nID = 800\n}\n"
                             "[LightParticleSystem]\n{\nID = 801\n}\n"
                             "[WaterSprayParticleSystem]\n{\nID = 802\n}\n"
                             "[SparkParticleSystem]\n{\nID = 803\n}\n";

// The camera whose eye the test sets.
class EyeCamera : public GameCamera {
  public:
    OrnVector3 eye;
    OrnVector3 GetSourcePos() const override { return eye; }
};

inline std::vector<OrnParticle*> Particles(OrnBaseParticleSystem* system) {
    std::vector<OrnParticle*> out;
    if (!system) return out;
    OrnBaseParticleSystem::ParticleRec it;
    for (OrnParticle* p = system->GetFirstParticle(&it); p; p = system->GetNextParticle(&it))
        out.push_back(p);
    return out;
}

// Vectors equal within a tolerance, printed when they are not.
inline testing::AssertionResult Near(const OrnVector3& a, const OrnVector3& b,
                                     float tolerance = 0.001f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
        std::fabs(a.z - b.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}
inline testing::AssertionResult Near(const OrnVector4& a, const OrnVector4& b,
                                     float tolerance = 0.001f) {
    testing::AssertionResult r = Near(Xyz(a), Xyz(b), tolerance);
    if (!r) return r;
    if (std::fabs(a.w - b.w) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "w " << a.w << " is not " << b.w;
}

class PlacedTest : public lasertest::LaserTest {
  protected:
    void SetUp() override {
        LaserTest::SetUp();
        gUpdateTimeDelta = 1.0f / 64.0f;
        gb.camera = nullptr;
        gb.companion = nullptr;
        gb.sparkParticleSystem = nullptr;
        AddModel("points", kPointsModel);
        AddModel("bare", kBareModel);
        StartScene();
    }
    // One type section (its alias and lines) and the level's instances, with the shared
    // systems; the systems are then the game's.
    void Load(const std::string& instances, const std::string& types) {
        LoadLevel(kSystems + instances, kSystemTypes + types);
        gb.sparkParticleSystem = static_cast<SparkParticleSystem*>(System("SparkParticleSystem"));
    }
    OrnBaseParticleSystem* System(const char* type) {
        return static_cast<OrnBaseParticleSystem*>(scene->FindProp(type));
    }
    // The hero on foot, his world matrix at his position.
    void PlaceHeroAt(const OrnVector3& at) {
        PlaceHero(at);
        heroMatrix.SetIdentity();
        hero.matrix = &heroMatrix;
        MoveHeroTo(at);
    }
    void MoveHeroTo(const OrnVector3& at) {
        MoveHero(at);
        heroMatrix.SetTranslation(at);
    }
    // Frames of one prop's update at the fixed frame time.
    void Run(OrnProp* p, int frames) {
        for (int i = 0; i < frames; i++) {
            gb.levelTime += gUpdateTimeDelta;
            p->Update();
        }
    }

    Matrix heroMatrix;
    EyeCamera camera{};
    Rusko companion{};
};

} // namespace placedtest
