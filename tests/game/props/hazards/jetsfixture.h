// Fixtures for the jets and the water ruv: a pipe model, the two steam collision models (each
// a flat slab 60 up, 80 wide, running 1000 along +z and facing down, so that the hero's
// test sphere touches it wherever he stands under it), a statue with its mouth 100 up and 20 ahead
// and one without, a collision world with a floor (and a post, so that its bounds reach above the
// props), the level's particle types, recording particle systems that keep what is made of them and
// can run full, a recording projectile manager, the hero on foot and the recording sound and
// cutscene fakes, and a fixed frame time of 1/64 s (exact in binary, so the timers' sums land on
// their due times exactly).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/collision/collision.h"
#include "engine/fx/particles.h"
#include "game/effects/gameparticles.h"
#include "game/gadgets/projectile.h"
#include "game/props/hazards/jets.h"
#include "tests/game/props/laserfixture.h"
#include "tests/game/props/placedfixture.h"
#include "tools/cgr/cgrwriter.h"

namespace jetstest {

const char* const kPipeModel = "o body\nusemtl red\n"
                               "v -20 0 -20\nv 20 0 -20\nv 20 40 20\nv -20 40 20\nf 1 2 3 4\n";
// The slab: one sub-object, whose collision file is the model's name with "_00b".
const char* const kSlabModel = "o C_slab\nusemtl red\n"
                               "v -40 60 0\nv 40 60 0\nv 40 60 1000\nv -40 60 1000\nf 1 2 3 4\n";
const char* const kStatueModel = "o body\nusemtl red\n"
                                 "v -20 0 -20\nv 20 0 -20\nv 20 120 20\nv -20 120 20\nf 1 2 3 4\n"
                                 "ref r_Mouth 0 100 -20 1\n";

// The level's particle types and the four jets' types.
const char* const kJetTypes =
    "[SteamRuvPS]\nalias = CLS_SteamRuvPS\nType = global\n"
    "[ScienceSteamTrapPS]\nalias = CLS_ScienceSteamTrapPS\nType = global\n"
    "[ScienceSteamTrapIdlePS]\nalias = CLS_ScienceSteamTrapIdlePS\nType = global\n"
    "[LavaSpurtPS]\nalias = CLS_LavaSpurtPS\nType = global\n"
    "[Pipe]\nalias = CLS_SteamTrap\nModel = pipe\nType = dynamic\n"
    "[Vent]\nalias = CLS_ScienceSteamTrap\nModel = pipe\nType = dynamic\n"
    "[Lava]\nalias = CLS_LavaSpurtTrap\nModel = pipe\nType = dynamic\n"
    "[Statue]\nalias = CLS_StatueSteamTrap\nModel = statue\nType = dynamic\n"
    "[MouthlessStatue]\nalias = CLS_StatueSteamTrap\nModel = pipe\nType = dynamic\n";

inline std::string CgrFile(const cgr::Mesh& mesh) {
    std::vector<u8> out;
    std::string error;
    cgr::Options options;
    EXPECT_TRUE(cgr::Write(mesh, options, &out, &error)) << error;
    return std::string(out.begin(), out.end());
}

// A horizontal rectangle at height y, facing up (hit from above) or down (from below).
inline cgr::Mesh Rectangle(float x0, float z0, float x1, float z1, float y, bool down = false) {
    cgr::Mesh m;
    m.vertices = {{x0, y, z0, {255, 255, 255, 255}},
                  {x1, y, z0, {255, 255, 255, 255}},
                  {x1, y, z1, {255, 255, 255, 255}},
                  {x0, y, z1, {255, 255, 255, 255}}};
    m.materialMasks = {0};
    if (down)
        m.triangles = {{{0, 2, 1}, 0, 0}, {{0, 3, 2}, 0, 0}};
    else
        m.triangles = {{{0, 1, 2}, 0, 0}, {{0, 2, 3}, 0, 0}};
    return m;
}

// A particle system that keeps the particles asked of it (up to `room`, then none), with
// their user data, and draws nothing.
template <class System> struct Recording : System {
    int room = 1000;
    int asked = 0;
    std::deque<OrnParticle> made;
    std::deque<std::array<u8, kParticleUserBytes>> data;
    OrnParticle* CreateParticle() override {
        asked++;
        if (int(made.size()) >= room) return nullptr;
        made.emplace_back();
        data.emplace_back();
        OrnParticle& p = made.back();
        p = OrnParticle{};
        data.back().fill(0);
        p.userData = data.back().data();
        return &p;
    }
    static OrnParticleSystem::Data* D(OrnParticle& p) { return OrnParticleSystem::DataOf(&p); }
};

using placedtest::Near;

// A projectile manager made by the test, with a pool of `size`, recording what it hands out.
struct RecordingManager {
    ProjectileManagerDescriptor type{};
    ProjectileManagerOf<Projectile> manager{};
    explicit RecordingManager(int size) {
        type.Init();
        type.name = const_cast<char*>("VenusTrap_ProjMgr_02");
        type.maxProjectiles = size;
        manager.descriptor = &type;
        manager.Init();
        manager.LoadDone();
    }
    ~RecordingManager() { manager.Deinit(); }
    std::vector<Projectile*> Live() {
        std::vector<Projectile*> out;
        for (Projectile* p = manager.liveHead; p; p = p->next)
            out.push_back(p);
        return out;
    }
};

class JetsTest : public lasertest::LaserTest {
  protected:
    void SetUp() override {
        LaserTest::SetUp();
        gUpdateTimeDelta = 1.0f / 64.0f;
        gb.footDustParticleSystem = nullptr;
        gb.waterSplashParticleSystem = nullptr;
        // The zone: a floor 100 below the props and a post at its corner 3000 high, so that the
        // world's bounds reach above the props (queries outside them find nothing).
        cgr::Mesh zone = Rectangle(-3000, -3000, 3000, 3000, -100);
        zone.vertices.push_back({2900, -100, 2900, {255, 255, 255, 255}});
        zone.vertices.push_back({2950, 3000, 2900, {255, 255, 255, 255}});
        zone.vertices.push_back({2900, -100, 2950, {255, 255, 255, 255}});
        zone.triangles.push_back({{4, 5, 6}, 0, 0});
        Add("demo_allb.cgr", CgrFile(zone));
        Add("prop_Volcano_PipeHColl_00b.cgr", CgrFile(Rectangle(-40, 0, 40, 1000, 60, true)));
        Add("Prop_Science_SteamCol_00b.cgr", CgrFile(Rectangle(-40, 0, 40, 1000, 60, true)));
        AddModel("pipe", kPipeModel);
        if (withVolumes) {
            AddModel("prop_Volcano_PipeHColl", kSlabModel);
            AddModel("Prop_Science_SteamCol", kSlabModel);
        }
        AddModel("statue", kStatueModel);
        StartScene();
        OrnCollision_Init();
        char* zones[] = {const_cast<char*>("demo")};
        collision.Init(zones, -1, 64, nullptr, 1);
        OrnCollision_AddManager(&collision);
        gb.collisionManager = &collision;
    }
    void TearDown() override {
        // The props first: their collision models go before the world does.
        if (scene) {
            scene->Deinit();
            Orn_Delete(scene);
            scene = nullptr;
            OrnPropSwapper::DeinitModule();
            OrnParticleSystem_DeinitModule();
        }
        collision.Deinit();
        OrnCollision_Deinit();
        LaserTest::TearDown();
    }
    // The instances (with the jets' types and any further types) loaded as a level.
    void Load(const std::string& instances, const std::string& types = "") {
        LoadLevel(instances, kJetTypes + types);
    }
    template <typename T> T* Jet(const char* type, int levelId, const std::string& lines) {
        Load(std::string("[") + type + "]\n{\nID = " + std::to_string(levelId) + "\n" + lines +
             "}\n");
        T* t = PropAs<T>(levelId);
        EXPECT_NE(t, nullptr);
        return t;
    }
    // Frames of the props' updates at the fixed frame time.
    void Run(std::initializer_list<OrnProp*> props, int frames) {
        for (int i = 0; i < frames; i++) {
            gb.levelTime += gUpdateTimeDelta;
            for (OrnProp* p : props)
                p->Update();
        }
    }
    static void Send(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }

    OrnCollisionManager collision;
    bool withVolumes = true; // the two steam volumes' models are on the disc
};

} // namespace jetstest
