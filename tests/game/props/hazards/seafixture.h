// Fixtures for the underwater set pieces: a post with the gate's laser points, the fence
// barrier's model (a wall 400 high over local z 0 to -1) and its collision, the lamp with its
// three nodes and its beam point, a tower with a bubble point, an ice wall with a crack and two
// fragments, a teleport pad with two domes, a dome collision, a trigger sphere and three legs;
// the submarine as a "SUB" prop with a movement object the test moves, driven through a mount
// face; the level's pulse batch, recording light and bubble systems, on the hazards' world.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/effects/bubbles.h"
#include "game/effects/electricfence.h"
#include "game/hero/collectable.h"
#include "game/props/hazards/seasetpieces.h"
#include "tests/game/props/hazards/hazardfixture.h"

namespace seapiecestest {

using hazardtest::Cube;

const char* const kPostModel = "o body\nusemtl red\n"
                               "v -10 0 -10\nv 10 0 -10\nv 10 400 10\nv -10 400 10\nf 1 2 3 4\n"
                               "ref r_laser01 0 100 0 1\nref r_laser02 0 200 0 1\n"
                               "ref r_laser03 0 300 0 1\nref r_laser04 0 400 0 1\n"
                               "ref r_laser05 0 100 0 1\nref r_laser06 0 200 0 1\n"
                               "ref r_laser07 0 300 0 1\nref r_laser08 0 400 0 1\n";
// The barrier: the plane x = 0 from local z 0 to -1, 400 high.
const char* const kBarrierModel = "o barrier\nusemtl red\n"
                                  "v 0 0 0\nv 0 0 -1\nv 0 400 -1\nv 0 400 0\nf 1 2 3 4\n";
inline cgr::Mesh BarrierMesh() {
    cgr::Mesh m;
    m.vertices = {{0, 0, 0, {255, 255, 255, 255}},
                  {0, 0, -1, {255, 255, 255, 255}},
                  {0, 400, -1, {255, 255, 255, 255}},
                  {0, 400, 0, {255, 255, 255, 255}}};
    m.materialMasks = {0};
    m.triangles = {{{0, 1, 2}, 0, 0}, {{0, 2, 3}, 0, 0}, {{0, 2, 1}, 0, 0}, {{0, 3, 2}, 0, 0}};
    return m;
}
// The lamp: its beam point 50 up; the three nodes at its origin.
const char* const kLampModel = "node z_root 0 0 0\nnode z_mainrotation 0 0 0\n"
                               "node z_updown 0 0 0\nnode z_lightrotation 0 0 0\n"
                               "o lamp\nusemtl red\nv -10 0 -10\nvw z_root\nv 10 0 -10\nvw z_root\n"
                               "v 10 20 10\nvw z_root\nv -10 20 10\nvw z_root\nf 1 2 3 4\n"
                               "ref r_lightpos 0 50 0 1\n";
const char* const kLampAnim = "node z_root - 0 0 0\n"
                              "node z_mainrotation z_root 0 0 0\n"
                              "node z_updown z_mainrotation 0 0 0\n"
                              "node z_lightrotation z_updown 0 0 0\n"
                              "key z_root 0 0 0 0 0 0 0 1\n"
                              "key z_root 10 0 0 0 0 0 0 1\n";
const char* const kTowerModel = "o body\nusemtl red\n"
                                "v -10 0 -10\nv 10 0 -10\nv 10 40 10\nv -10 40 10\nf 1 2 3 4\n"
                                "ref r_bubbles 0 10 0 1\n";
// The wall: a crack whose origin is (0, 100, 0), two fragments.
inline std::string IceWallModel() {
    return Cube("body", 0, 100, 0, 100) + Cube("m_zCrack", 0, 100, 0, 20) +
           Cube("f_left", -50, 100, 0, 40) + Cube("f_right", 50, 100, 0, 40);
}
inline std::string PadModel() {
    return Cube("body", 0, 0, 0, 50) + Cube("m_zzdome01", 0, 60, 0, 40) +
           Cube("m_zydome02", 0, 60, 0, 30) +
           "o c_dome\nusemtl red\nv -40 100 -40\nv 40 100 -40\nv 40 100 40\nv -40 100 40\n"
           "f -4 -3 -2 -1\n"
           "ref r_PadLeg01 -40 0 0 1\nref r_PadLeg02 40 0 0 1\nref r_PadLeg03 0 0 40 1\n";
}

const char* const kSeaTypes =
    "[Receiver]\nalias = CLS_Receiver\nType = global\n"
    "[Post]\nalias = CLS_NyxProp\nModel = post\nType = dynamic\n"
    "[Fence]\nalias = CLS_ElectricFence\nModel = post\nType = dynamic\n"
    "[ConstantFence]\nalias = CLS_ElectricFence\nModel = post\nType = dynamic\nsubtype = 1\n"
    "[ResetFence]\nalias = CLS_ElectricFence\nModel = post\nType = dynamic\nsubtype = 2\n"
    "[LaserGate]\nalias = CLS_ElectricFence\nModel = post\nType = dynamic\nsubtype = 3\n"
    "[OddFence]\nalias = CLS_ElectricFence\nModel = post\nType = dynamic\nsubtype = 9\n"
    "[GatePost]\nalias = CLS_OtherElectricFence\nModel = post\nType = dynamic\n"
    "[LitSwitch]\nalias = CLS_LightSwitch\nModel = post\nType = dynamic\n"
    "[SwitchBoard]\nalias = CLS_Gate5BController\nType = global\n"
    "[ElectricFenceEffect]\nalias = CLS_ElectricFenceEffect\nType = global\n"
    "[Tower]\nalias = CLS_LightTower\nModel = tower\nType = dynamic\n"
    "[BareTower]\nalias = CLS_LightTower\nModel = pipe\nType = dynamic\n"
    "[PadRock]\nalias = CLS_NyxProp\nModel = pipe\nType = dynamic\n"
    "[Tube_Ice_Crystal]\nalias = CLS_InventionPiece\nModel = pipe\nType = dynamic\nsubtype = 1\n"
    "[Tube_Power_Pack]\nalias = CLS_InventionPiece\nModel = pipe\nType = dynamic\nsubtype = 3\n"
    "[IceWall]\nalias = CLS_IceWall\nModel = icewall\nType = dynamic\n"
    "[PlainWall]\nalias = CLS_IceWall\nModel = pipe\nType = dynamic\n"
    "[IceWallController]\nalias = CLS_IceWallController\nType = global\n"
    "[TelePad]\nalias = CLS_TeleportPickupProp\nModel = telepad\nType = dynamic\n"
    "[TeleController]\nalias = CLS_Teleport5BPickup\nType = global\n";

// The mount the hero drives: its collision record and a movement object of its own.
struct SubMount : MountableFace {
    OrnCollisionInfo* info = nullptr;
    MovementObject* movement = nullptr;
    OrnCollisionInfo* GetCollisionInfo() override { return info; }
    void Message(OrnMessage*) override {}
    bool IsInDieState() override { return false; }
    void Push(OrnVector3&) override {}
    void Explode() override {}
    const Matrix* GetMatrix() const override { return nullptr; }
    MovementObject* GetMovement() override { return movement; }
};

class SeaPiecesTest : public hazardtest::HazardTest {
  protected:
    void SetUp() override {
        AddModel("post", kPostModel);
        AddModel("Prop_Gate_Electric_Col", kBarrierModel);
        Add("Prop_Gate_Electric_Col_00b.cgr", jetstest::CgrFile(BarrierMesh()));
        if (withLamp) {
            AddModel("prop_Teleport_Spotlight", kLampModel);
            AddAnim("prop_Teleport_Spotlight", kLampAnim);
        }
        AddModel("tower", kTowerModel);
        AddModel("icewall", IceWallModel());
        AddModel("telepad", PadModel());
        Add("telepad_03b.cgr", jetstest::CgrFile(jetstest::Rectangle(-40, -40, 40, 40, 100)));
        HazardTest::SetUp();
        gb.lightParticleSystem = &light;
        gb.bubbleParticleSystem = &bubbles;
        gb.electricFenceEffect = nullptr;
        subType.Init();
        subMove.Init(&subType.movement, nullptr, nullptr);
        subMove.radius = 60.0f;
        subMove.centreHeight = 0.0f;
    }
    void TearDown() override {
        hero.ride.mount = nullptr;
        gb.electricFenceEffect = nullptr;
        HazardTest::TearDown();
    }
    // The level with the sea types; the pulse batch is the level's when it has one.
    void Sea(const std::string& instances) {
        // A second level in one test starts from a fresh fixture.
        if (loaded) {
            TearDown();
            SetUp();
        }
        loaded = true;
        Load(instances, hazardtest::kHazardTypes + std::string(kSeaTypes));
        gb.electricFenceEffect =
            static_cast<ElectricFenceEffect*>(scene->FindProp("ElectricFenceEffect"));
    }
    // An instance registered under its id and a name (the type's and the id, unless given).
    static std::string Block(const char* type, int levelId, const std::string& lines,
                             const std::string& name = "") {
        const std::string n = name.empty() ? type + std::to_string(levelId) : name;
        return std::string("[") + type + "]\n{\nID = " + std::to_string(levelId) + ", " + n + "\n" +
               lines + "}\n";
    }
    static std::string Pos(float x, float y, float z) {
        char out[96];
        snprintf(out, sizeof out, "pos = %g, %g, %g\n", double(x), double(y), double(z));
        return out;
    }
    // The hero drives the level's "SUB" (ID subId), its sphere at a point.
    void Drive(int subId, const OrnVector3& at) {
        NyxProp* sub = PropAs<NyxProp>(subId);
        ASSERT_NE(sub, nullptr);
        sub->collisionInfo.owner = sub;
        mount.info = &sub->collisionInfo;
        mount.movement = &subMove;
        subMove.pos = at;
        hero.ride.mount = &mount;
    }
    void Frames(std::initializer_list<OrnProp*> props, int n) {
        // Each frame starts with an empty pulse batch: the last frame's pulses stay to be read.
        for (int i = 0; i < n; i++) {
            if (gb.electricFenceEffect) gb.electricFenceEffect->top = gb.electricFenceEffect->end;
            gb.levelTime += gUpdateTimeDelta;
            for (OrnProp* p : props)
                p->Update();
            for (OrnProp* p : props)
                p->Draw();
        }
    }
    int Pulses() const { return gb.electricFenceEffect ? gb.electricFenceEffect->Queued() : 0; }

    jetstest::Recording<LightParticleSystem> light;
    jetstest::Recording<BubbleParticleSystem> bubbles;
    DorvinDescriptor subType{};
    MovementObject subMove;
    SubMount mount;
    bool withLamp = true;
    bool loaded = false;
};

} // namespace seapiecestest
