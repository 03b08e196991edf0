// The camera override volumes loaded from level text: their keys and defaults, what they send
// the camera as the hero enters, stays and leaves, the look-at time-out, activation, linking
// to another prop, the refused volumes, and the boss camera volume.
#include <cmath>
#include <vector>

#include "engine/core/str.h"
#include "game/camera/cameraoverride.h"
#include "game/camera/gamecamera.h"
#include "tests/game/triggers/triggerfixture.h"

namespace {

// The level's camera: it logs the ids it gets and keeps the last override data and boss props.
struct CameraSink : GameCamera {
    std::vector<int> ids;
    Message_UpdateOverrideData data;
    OrnProp* bossHero = nullptr;
    OrnProp* boss = nullptr;
    void Init() override { OrnProp::Init(); }
    void LoadDone() override { OrnProp::LoadDone(); }
    void Resolve() override { OrnProp::Resolve(); }
    void Deinit() override { OrnProp::Deinit(); }
    void Message(OrnMessage* m) override {
        if (m->id < 0) return;
        ids.push_back(m->id);
        if (m->id == kMsgCameraUpdateOverrideData)
            data = *static_cast<Message_UpdateOverrideData*>(m);
        if (m->id == kMsgCameraBossCamEnter) {
            bossHero = static_cast<Message_BossCamEnter*>(m)->pHero;
            boss = static_cast<Message_BossCamEnter*>(m)->pBoss;
        }
    }
};

const OrnPropCreationTable* Table() {
    static std::vector<OrnPropCreationTable> table;
    if (table.empty()) {
        // The camera's row makes the sink.
        for (const OrnPropCreationTable* row = TriggerTestTable(); row->key; row++)
            if (Str_CompareIgnoreCase(row->key, "CLS_GameCamera") == 0)
                table.push_back({row->key, OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
                                 OrnPropCreation_NewProp<CameraSink>});
            else
                table.push_back(*row);
        table.push_back({nullptr, nullptr, nullptr});
    }
    return table.data();
}

const char* kTypes = "[CLS_GameCamera]\nType = global\n"
                     "[Override]\nalias = CLS_CameraOverride\nType = global\n"
                     "[BossVolume]\nalias = CLS_BossCamOverride\nType = global\n"
                     "[Receiver]\nalias = CLS_Receiver\nType = global\n";

// A box 200 wide, 100 high and 200 deep round the origin.
const char* kBox = "triggerbox\n{\npos = 0, 0, 0\nwidth = 200\nheight = 100\ndepth = 200\n}\n";

struct OverrideVolumeTest : TriggerTest {
    CameraSink* sink = nullptr;
    GameCamera* savedCamera = nullptr;

    void SetUp() override {
        TriggerTest::SetUp();
        savedCamera = gb.camera;
        gb.hero = &hero;
        hero.SetPos(1000, 0, 0);
    }
    void TearDown() override {
        gb.camera = savedCamera;
        TriggerTest::TearDown();
    }
    // Loads the camera and `volumes` (instance text); the camera is the game globals' too.
    void Load(const std::string& volumes) {
        PlayOnceController::PrepareForLevelLoad();
        OrnIni* level = Ini("[CLS_GameCamera]\n{\nID = 90, camera\n}\n" + volumes, "level.lv3",
                            kIniFlagNoEmptyLines);
        OrnIni* types = Ini(kTypes, "global.model", kIniFlagNoEmptyLines);
        scene->BeginCreateProps();
        scene->CreatePropDescriptors(Table(), level, types, 1);
        scene->CreatePropDescriptors(Table(), level, types, 2);
        scene->CreatePropInstances(Table(), level, types);
        scene->EndCreateProps();
        sink = PropAs<CameraSink>(90);
        gb.camera = sink;
        scene->ResetAll();
    }
    static std::string Volume(int id, const std::string& lines) {
        return "[Override]\n{\nID = " + std::to_string(id) + ", v" + std::to_string(id) + "\n" +
               lines + "}\n";
    }
    CameraOverride* V(int id) { return PropAs<CameraOverride>(id); }
    // Places the hero and updates the volume once.
    void Step(CameraOverride* v, bool inside) {
        hero.SetPos(inside ? 10.0f : 1000.0f, 0, 0);
        v->Update();
    }
    void Send(OrnProp* to, int id) {
        OrnMessage m{id};
        to->Message(&m);
    }
};

TEST(CameraOverrideTables, SmoothAndFieldOfViewIndices) {
    const struct {
        int index;
        float smooth, degrees;
    } cases[] = {{0, 0.5f, 35},   {1, 1.0f, 40},  {2, 1.5f, 45}, {3, 2.0f, 50},
                 {4, 2.5f, 55},   {5, 2.0f, 60},  {7, 2.0f, 70}, {11, 2.0f, 90},
                 {17, 2.0f, 120}, {18, 2.0f, 60}, {-1, 2.0f, 60}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CameraOverride_SmoothFactor(c.index), c.smooth) << c.index;
        EXPECT_NEAR(CameraOverride_FieldOfView(c.index), c.degrees * 0.017453292f, 1e-6f)
            << c.index;
    }
}

TEST_F(OverrideVolumeTest, KeysAndTheirDefaults) {
    Load(Volume(1, std::string(kBox) +
                       "priority = 5\ntype = 3\nTime = 3.0\nFOV = 11\nsmooth = 4\nbSnap = 1\n"
                       "camerabox\n{\npos = 10, 20, 30\nwidth = 40\nheight = 60\ndepth = 80\n"
                       "yaw = 1.5\nshade = 7\n}\n"
                       "Splinepoints\n{\nwaypoint = 0, 0, 0\nnote = 5, 5, 5\n"
                       "waypoint = 0, 0, 300\nwaypoint = 400, 0, 300\n}\n") +
         Volume(2, std::string(kBox) + "type = 7\nTime = 2.5\n") +
         Volume(3, std::string(kBox) + "Time = -1.0\n"));
    CameraOverride* v = V(1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->priority, 1);
    EXPECT_EQ(v->type, 3);
    EXPECT_FLOAT_EQ(v->time, 1.0f) << "clamped";
    EXPECT_EQ(v->fovIndex, 11);
    EXPECT_EQ(v->smoothIndex, 4);
    EXPECT_TRUE(v->bSnap);
    EXPECT_FALSE(v->bRejected);
    EXPECT_EQ(v->pCamera, sink);
    EXPECT_EQ(v->descriptor->classMask, 64u);
    EXPECT_FLOAT_EQ(v->cameraBoxLow.x, -20.0f);
    EXPECT_FLOAT_EQ(v->cameraBoxLow.z, -40.0f);
    EXPECT_FLOAT_EQ(v->cameraBoxMatrix.GetTranslation().y, 20.0f);
    EXPECT_NEAR(v->cameraBoxMatrix.GetZAxis().x, -std::sin(1.5f), 1e-5f);
    EXPECT_EQ(v->spline.numNodes, 3) << "the line that is not a waypoint is skipped";
    EXPECT_FLOAT_EQ(v->spline.length, 700.0f);
    EXPECT_FLOAT_EQ(V(2)->time, 2.5f) << "a look-at's time is not clamped";
    EXPECT_FLOAT_EQ(V(3)->time, 0.0f);
    // The defaults.
    EXPECT_EQ(V(3)->type, 0);
    EXPECT_EQ(V(3)->smoothIndex, 1);
    EXPECT_EQ(V(3)->fovIndex, 5);
    EXPECT_FALSE(V(3)->bSnap);
    // Deinit gives the spline back.
    v->Deinit();
    EXPECT_EQ(v->spline.nodes, nullptr);
    EXPECT_EQ(v->spline.numNodes, 0);
}

// Entering pushes, leaving pops; asked, the volume sends its boxes in world space.
TEST_F(OverrideVolumeTest, EnterAskLeave) {
    Load(Volume(1, std::string(kBox) + "smooth = 3\nFOV = 18\n"
                                       "camerabox\n{\npos = 0, 500, 0\nwidth = 100\n"
                                       "height = 20\ndepth = 60\n}\n"));
    CameraOverride* v = V(1);
    Step(v, false);
    Step(v, true);
    Step(v, true);
    Send(v, kMsgCameraRequestOverrideData);
    Step(v, false);
    Step(v, false);
    EXPECT_EQ(sink->ids, (std::vector<int>{94, 93, 95}));
    const Message_UpdateOverrideData& d = sink->data;
    EXPECT_EQ(d.type, 0);
    EXPECT_FLOAT_EQ(d.smooth, 2.0f);
    EXPECT_NEAR(d.fov, 1.0471976f, 1e-6f);
    EXPECT_NEAR(d.triggerVolume.corner.x, -100.0f, 1e-4f);
    EXPECT_NEAR(d.triggerVolume.corner.y, -50.0f, 1e-4f);
    EXPECT_NEAR(d.triggerVolume.extent.z, 200.0f, 1e-4f);
    EXPECT_NEAR(d.cameraVolume.corner.x, -50.0f, 1e-4f);
    EXPECT_NEAR(d.cameraVolume.corner.y, 490.0f, 1e-4f);
    EXPECT_NEAR(d.cameraVolume.extent.z, 60.0f, 1e-4f);
}

// A look-at volume hands the camera back after its time although the hero stays: 2.5 s, on the
// entry frame for 0.0, never for -1.0.
TEST_F(OverrideVolumeTest, ALookAtVolumeTimesOut) {
    Load(Volume(1, std::string(kBox) + "type = 7\nTime = 2.5\n") +
         Volume(2, std::string(kBox) + "type = 7\nTime = 0.0\n") +
         Volume(3, std::string(kBox) + "type = 7\nTime = -1.0\n"));
    struct Case {
        int volume;
        int popFrame; // -1: never
    } cases[] = {{1, 150}, {2, 0}, {3, -1}};
    for (const Case& c : cases) {
        sink->ids.clear();
        int popped = -1;
        Step(V(c.volume), false);
        for (int frame = 0; frame < 400 && popped < 0; frame++) {
            Step(V(c.volume), true);
            if (!sink->ids.empty() && sink->ids.back() == 95) popped = frame;
        }
        EXPECT_EQ(sink->ids.front(), 94) << c.volume;
        if (c.popFrame < 0)
            EXPECT_EQ(popped, -1) << c.volume;
        else
            EXPECT_NEAR(popped, c.popFrame, 1) << c.volume;
        Step(V(c.volume), false);
    }
}

// Deactivating a volume the hero is in pops it at once; it does not enter again until it is
// activated.
TEST_F(OverrideVolumeTest, DeactivationAndActivation) {
    Load(Volume(1, kBox));
    CameraOverride* v = V(1);
    Step(v, true);
    Send(v, kMsgDeactivate);
    EXPECT_EQ(sink->ids, (std::vector<int>{94, 95}));
    Step(v, true);
    Step(v, true);
    EXPECT_EQ(sink->ids.size(), 2u);
    Send(v, kMsgActivate);
    Step(v, true);
    EXPECT_EQ(sink->ids, (std::vector<int>{94, 95, 94}));
    Send(v, kMsgUpdateOff);
    EXPECT_EQ(sink->ids.back(), 95);
}

// Message 197 makes both triggers test the linked prop; a volume testing with its polygon
// still describes its box to the camera.
TEST_F(OverrideVolumeTest, LinkingAndThePolygon) {
    Load("[Receiver]\n{\nID = 8, raft\npos = 0, 0, 0\n}\n" +
         Volume(1, std::string(kBox) + "triggerpoly\n{\nv = 500, 0, 500\nv = 600, 0, 500\n"
                                       "v = 600, 0, 600\nv = 500, 0, 600\n}\n"));
    CameraOverride* v = V(1);
    Message_LinkToProp link{};
    link.id = kMsgLinkToProp;
    link.pProp = Prop(8);
    v->Message(&link);
    EXPECT_EQ(v->boxTrigger.target, Prop(8));
    EXPECT_EQ(v->polyTrigger.target, Prop(8));
    PropAs<ReceiverProp>(8)->SetPos(550, 0, 550);
    v->Update();
    EXPECT_EQ(sink->ids, (std::vector<int>{94}));
    Send(v, kMsgCameraRequestOverrideData);
    EXPECT_NEAR(sink->data.triggerVolume.corner.x, -100.0f, 1e-4f);
}

// Volumes the camera could not divide by are refused at load and never push themselves.
TEST_F(OverrideVolumeTest, UnusableVolumesAreRefused) {
    const char* flat = "triggerbox\n{\npos = 0, 0, 0\nwidth = 200\nheight = 100\ndepth = 0\n}\n";
    const char* thin = "triggerbox\n{\npos = 0, 0, 0\nwidth = 0\nheight = 100\ndepth = 200\n}\n";
    // (A box without width or depth holds nothing, so only whole boxes are walked into.)
    struct Case {
        std::string lines;
        bool refused;
        bool whole;
    } cases[] = {
        {std::string(flat) + "type = 1\n", true, false},
        {std::string(flat) + "type = 8\n", true, false},
        {std::string(thin) + "type = 2\n", false, false}, // only the height divides
        {std::string(kBox) + "type = 3\nSplinepoints\n{\nwaypoint = 0, 0, 0\n}\n", true, true},
        {std::string(kBox) + "type = 3\n", true, true},
        {"type = 0\n", false, false}, // warned: no box
        {"type = 2\n", true, false},
        {std::string(kBox) + "type = 1\n", false, true},
        {std::string(kBox) + "type = 2\n", false, true},
    };
    std::string level;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        level += Volume(int(i) + 1, cases[i].lines);
    Load(level);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        CameraOverride* v = V(int(i) + 1);
        EXPECT_EQ(v->bRejected, cases[i].refused) << i;
        if (!cases[i].whole) continue;
        sink->ids.clear();
        Step(v, false);
        Step(v, true);
        EXPECT_EQ(sink->ids.empty(), cases[i].refused) << i;
        Step(v, false);
    }
}

// The boss volume starts the boss camera on its two resolved props and stops it when left; with
// a target that names no prop it never starts it.
TEST_F(OverrideVolumeTest, TheBossVolume) {
    Load("[Receiver]\n{\nID = 21, boss\npos = 0, 0, -500\n}\n"
         "[BossVolume]\n{\nID = 30, arena\nheroTarget = 90\nbossTarget = 21\n" +
         std::string(kBox) +
         "}\n[BossVolume]\n{\nID = 31, broken\nheroTarget = 90\n"
         "bossTarget = 77\n" +
         kBox + "}\n");
    BossCamOverride* arena = PropAs<BossCamOverride>(30);
    BossCamOverride* broken = PropAs<BossCamOverride>(31);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->pHero, sink);
    EXPECT_EQ(arena->pBoss, Prop(21));
    EXPECT_EQ(broken->pBoss, nullptr);
    for (BossCamOverride* v : {broken, arena}) {
        hero.SetPos(1000, 0, 0);
        v->Update();
        hero.SetPos(10, 0, 0);
        v->Update();
        hero.SetPos(1000, 0, 0);
        v->Update();
    }
    EXPECT_EQ(sink->ids, (std::vector<int>{106, 107, 106}));
    EXPECT_EQ(sink->bossHero, sink);
    EXPECT_EQ(sink->boss, Prop(21));
    Send(arena, kMsgDeactivate);
    EXPECT_EQ(sink->ids.back(), 106);
}

} // namespace
