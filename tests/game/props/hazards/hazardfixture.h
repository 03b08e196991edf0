// Fixtures for the crumbling ground, the stalactites and the traps: a slab of four "f_" pieces
// over its collision, a pillar of twelve pieces after its collision sub-object (indices 1 to
// 12), stalactites with and without a top point and pieces, a spike with its "Down01" and
// "Up01" animations (a third of a second each), an iceberg and a trap whose collision is a
// wall 300 high across x, a rider prop and a mount face that answers a last hit, on the jets'
// world (a floor 100 below, the hero on foot, recording particle systems, the recording sound,
// rumble and cutscene fakes, a fixed frame time of 1/64 s).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/shatter.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/heromessages.h"
#include "game/hero/heroridefaces.h"
#include "game/props/hazards/crumbling.h"
#include "game/props/hazards/stalactite.h"
#include "game/props/hazards/traps.h"
#include "tests/game/props/hazards/jetsfixture.h"

namespace hazardtest {

// A cube of side 2h at (x, y, z) as one sub-object.
inline std::string Cube(const char* name, float x, float y, float z, float h) {
    char out[512];
    snprintf(out, sizeof(out),
             "o %s\nusemtl red\nv %g %g %g\nv %g %g %g\nv %g %g %g\nv %g %g %g\nf -4 -3 -2 -1\n"
             "v %g %g %g\nv %g %g %g\nv %g %g %g\nv %g %g %g\nf -4 -3 -2 -1\n",
             name, x - h, y - h, z - h, x + h, y - h, z - h, x + h, y + h, z + h, x - h, y + h,
             z + h, x - h, y - h, z + h, x + h, y - h, z + h, x + h, y + h, z - h, x - h, y + h,
             z - h);
    return out;
}

inline std::string SlabModel() {
    return Cube("f_a", -50, 0, -50, 40) + Cube("f_b", 50, 0, -50, 40) +
           Cube("f_c", -50, 0, 50, 40) + Cube("f_d", 50, 0, 50, 40) +
           "o C_slab\nusemtl red\nv -100 10 -100\nv 100 10 -100\nv 100 10 100\nv -100 10 100\n"
           "f 1 2 3 4\n";
}

inline std::string PillarModel() {
    std::string m = "o C_pillar\nusemtl red\nv -40 400 -40\nv 40 400 -40\nv 40 400 40\n"
                    "v -40 400 40\nf 1 2 3 4\n";
    for (int i = 1; i <= 12; i++) {
        char name[16];
        snprintf(name, sizeof(name), "f_%02d", i);
        m += Cube(name, 0, float(i) * 33.0f, 0, 15);
    }
    return m;
}

// A wall across x, 300 high and 200 wide in z, standing on y = 0.
inline cgr::Mesh Wall(float x) {
    cgr::Mesh m;
    m.vertices = {{x, 0, -100, {255, 255, 255, 255}},
                  {x, 0, 100, {255, 255, 255, 255}},
                  {x, 300, 100, {255, 255, 255, 255}},
                  {x, 300, -100, {255, 255, 255, 255}}};
    m.materialMasks = {0};
    m.triangles = {{{0, 1, 2}, 0, 0}, {{0, 2, 3}, 0, 0}, {{0, 2, 1}, 0, 0}, {{0, 3, 2}, 0, 0}};
    return m;
}
const char* const kWallModel = "o body\nusemtl red\n"
                               "v 0 0 -100\nv 0 0 100\nv 0 300 100\nv 0 300 -100\nf 1 2 3 4\n"
                               "o C_wall\nusemtl red\n"
                               "v 0 0 -100\nv 0 0 100\nv 0 300 100\nv 0 300 -100\nf 1 2 3 4\n";

const char* const kSpikeAnim = "node z_root - 0 0 0\n"
                               "key z_root 0 0 0 0 0 0 0 1\n"
                               "key z_root 20 0 0 0 0 0 0 1\n";

const char* const kHazardTypes =
    "[Slab]\nalias = CLS_PlatformCrumbling\nModel = slab\nType = dynamic\nlife = 2\n"
    "[SlabNoDelay]\nalias = CLS_PlatformCrumbling\nModel = slab\nType = dynamic\n"
    "CrumbleDelay = 0\n"
    "[Pillar]\nalias = CLS_PillarLeaning\nModel = pillar\nType = dynamic\nlife = 30\n"
    "[ShortPillar]\nalias = CLS_PillarLeaning\nModel = pillar\nType = dynamic\nlife = 30\n"
    "CrumbleDelay = 2\n"
    "[Rock]\nalias = CLS_Stalactite\nModel = rock\nType = dynamic\nsubtype = 0\n"
    "[FireRock]\nalias = CLS_Stalactite\nModel = rock\nType = dynamic\nsubtype = 2\n"
    "shatterModel = rockpieces\n"
    "[HangingRock]\nalias = CLS_Stalactite\nModel = hangingrock\nType = dynamic\nsubtype = 1\n"
    "[Spawner]\nalias = CLS_StalactiteSpawner\nType = dynamic\n"
    "[Boulder_Fall]\nalias = CLS_Stalactite\nModel = rock\nType = dynamic\n"
    "[Spike]\nalias = CLS_MetalSpike\nBadFile = spike\nType = dynamic\n"
    "[BareSpike]\nalias = CLS_MetalSpike\nModel = wall\nType = dynamic\n"
    "[Stake]\nalias = CLS_WoodenSpike\nModel = wall\nType = dynamic\n"
    "[ROCK_ICEBERG_MOVING]\nalias = CLS_IceBergCrusher\nModel = wall\nType = dynamic\n"
    "[OtherBerg]\nalias = CLS_IceBergCrusher\nModel = wall\nType = dynamic\n"
    "[Trap]\nalias = CLS_TrapMoving\nModel = trap\nType = dynamic\n"
    "[SUB]\nalias = CLS_NyxProp\nModel = pillar\nType = dynamic\n"
    "[Deck]\nalias = CLS_NyxProp\nModel = pillar\nType = dynamic\n";

// A mount whose board reports the prop it last ran into.
struct BoardFace : MountableFace {
    OrnProp* lastHit = nullptr;
    OrnCollisionInfo* GetCollisionInfo() override { return nullptr; }
    void Message(OrnMessage*) override {}
    bool IsInDieState() override { return false; }
    void Push(OrnVector3&) override {}
    void Explode() override {}
    const Matrix* GetMatrix() const override { return nullptr; }
    OrnProp* GetLastHitProp() const override { return lastHit; }
};
// A mount that keeps no last hit (the face's default).
struct PlainMount : BoardFace {
    OrnProp* GetLastHitProp() const override { return MountableFace::GetLastHitProp(); }
};

class HazardTest : public jetstest::JetsTest {
  protected:
    void SetUp() override {
        AddModel("slab", SlabModel());
        Add("slab_04b.cgr", jetstest::CgrFile(jetstest::Rectangle(-100, -100, 100, 100, 10)));
        AddModel("pillar", PillarModel());
        Add("pillar_00b.cgr", jetstest::CgrFile(jetstest::Rectangle(-40, -40, 40, 40, 400)));
        AddModel("rock", Cube("f_tip", 0, -20, 0, 10) + Cube("f_base", 0, 10, 0, 10));
        AddModel("rockpieces", Cube("f_one", 0, -20, 0, 10) + Cube("f_two", 0, 10, 0, 10) +
                                   Cube("f_three", 10, 0, 0, 10));
        AddModel("hangingrock", Cube("f_tip", 0, -20, 0, 10) + Cube("f_base", 0, 10, 0, 10) +
                                    "ref r_Top 0 -30 0 1\n");
        AddModel("wall", kWallModel);
        Add("wall_01b.cgr", jetstest::CgrFile(Wall(0)));
        AddModel("trap", Cube("f_left", 0, 150, -50, 50) + Cube("f_right", 0, 150, 50, 50) +
                             std::string(kWallModel).substr(std::string(kWallModel).find("o C_")));
        Add("trap_02b.cgr", jetstest::CgrFile(Wall(0)));
        AddModel("spike", std::string("node z_root 0 0 0\n") + kWallModel);
        Add("spike_01b.cgr", jetstest::CgrFile(Wall(0)));
        AddAnim("spike", kSpikeAnim);
        Add("spike.bad", "mesh spike\nskeleton spike\nanim Down01\n0-10\nsoundevent down 2\n"
                         "anim Up01\n10-20\nsoundevent up 12\n");
        JetsTest::SetUp();
        Cutscene::bWindowed = false;
        // The props' "C_" parts go into the test's collision world.
        NyxPropModuleInfo props{0, &gb.collisionManager, nullptr, nullptr, nullptr, 0};
        NyxProp_InitModule(&props);
    }
    void TearDown() override {
        gb.hero = nullptr;
        NyxProp_InitModule(nullptr);
        Cutscene::bWindowed = false;
        JetsTest::TearDown();
    }
    // The instances loaded with the hazards' types.
    void Hazards(const std::string& instances) { Load(instances, kHazardTypes); }
    template <typename T>
    T* One(const char* type, int levelId, const std::string& lines = "pos = 0, 0, 0\n") {
        Hazards(std::string("[") + type + "]\n{\nID = " + std::to_string(levelId) + "\n" + lines +
                "}\n");
        T* t = PropAs<T>(levelId);
        EXPECT_NE(t, nullptr) << type;
        return t;
    }
    static void Ride(OrnProp* platform, OrnProp* rider, bool on) {
        Message_PlatformRider m;
        m.id = on ? kMsgPlatformAttach : kMsgPlatformDetach;
        m.rider = rider;
        platform->Message(&m);
    }
    // Frames at the fixed step for one prop, then the seconds they came to.
    void Seconds(OrnProp* p, float s) { Run({p}, int(s * 64.0f + 0.5f)); }
    static OrnVector3 At(const OrnProp* p) { return p->matrix->GetTranslation(); }
    static int Released(const NyxShatter* s) {
        int n = 0;
        for (const PieceStruct* p = s->firstPiece; p < s->piecesEnd; p++)
            n += (p->state & kPieceFlying) != 0;
        return n;
    }
};

} // namespace hazardtest
