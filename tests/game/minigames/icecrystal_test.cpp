// The ice crystal gallery over models written in the test (a plant with its flowers and their
// points, a crystal with fragments and its top point, a ring), the shatter pool, the real
// submarine on a test world, a listening current minigame, the recording sounds, a fixed frame
// time and the seeded generators: the plane's keys, the waves' drops and ends, the reticle, the
// fire button, splits, ring and flash hits, the guards for lengths of nothing and a missing
// shatter, the ends putting the submarine back, and the warnings for missing model data.
#include <cmath>
#include <string>
#include <vector>

#include "engine/fx/shatter.h"
#include "game/minigames/icecrystal.h"
#include "game/vehicles/submarine.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/game/linkfakes.h"
#include "tests/game/minigames/listeningminigame.h"
#include "tests/game/vehicles/boatfixture.h"

namespace {

using boattest::BoatWorld;
using boattest::ExpectNear;
using Crystal = MiniGame5BIceCrystal::Crystal;
using Plant = MiniGame5BIceCrystal::Plant;
using Shockwave = MiniGame5BIceCrystal::Shockwave;

// A quad sub-object for a model source.
std::string Quad(const char* name) {
    return std::string("o ") + name +
           "\nusemtl red\nv 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nf -4 -3 -2 -1\n";
}

std::string PlantModel(bool whole) {
    std::string s = Quad("m_prop_ice_plant");
    for (int k = 0; k < 4; k++) {
        if (!whole && k == 2) continue;
        s += Quad(("m_flower0" + std::to_string(k)).c_str());
    }
    for (int k = 0; k < 4; k++) {
        if (!whole && k == 1) continue;
        s += "ref r_flower0" + std::to_string(k) + " " + std::to_string(10 * k - 15) + " 20 0 1\n";
    }
    return s;
}

std::string CrystalModel(bool whole) {
    return Quad("m_crystal") + Quad("f_shard1") + Quad("f_shard2") +
           (whole ? "ref r_top 0 100 0 1\n" : "");
}

// The plane 2000 ahead of the camera point at the origin, 1000 wide and 800 high.
const char* const kPlane = "GamePlane\n{\npos = 0, 0, -2000\nwidth = 1000\nheight = 800\n}\n"
                           "CameraPoint\n{\npos = 0, 0, 0\n}\n";

// The game camera, which the submarine's first frame places: kept where it is.
class PlacedCamera : public boattest::KeepingCamera {
  public:
    void PopGameCamera(float, float, const OrnVector3&, const OrnVector3&) override {}
    void SmoothGameCamera(float, float, const OrnVector3&, const OrnVector3&, float,
                          bool) override {}
};

class IceCrystalTest : public BoatWorld {
  protected:
    void SetUp() override { SetUpWith(true); }
    void SetUpWith(bool wholeModels) {
        BoatWorld::SetUp();
        LinkFakes::hooks.soundPlay = [this](int index, unsigned, int) {
            sounds.push_back(index);
            return -1;
        };
        for (const auto& m : {std::make_pair("prop_ice_plant", PlantModel(wholeModels)),
                              std::make_pair("prop_ice_stalactite1", CrystalModel(wholeModels)),
                              std::make_pair("fx_shockwave", Quad("ring"))}) {
            const auto files = ModelFiles(m.second);
            Add(std::string(m.first) + ".mdl", files.first);
            Add(std::string(m.first) + ".mdg", files.second);
        }
        querytest::MeshBuilder b;
        b.Floor(-20000.0f, -20000.0f, 20000.0f, 20000.0f, -9000.0f);
        Begin(b);
        EngineFixture_StartModels();
        NyxShatter_Init();
        placed.descriptor = &cameraType;
        gb.camera = &placed;
        sub = Boat<Submarine>("CLS_Submarine", "pos = 0, 0, 0\n");
        BoatWorld::Frames(sub, 1);
        manager.current = &listener;
        gb.miniGame = &manager;
    }
    void TearDown() override {
        gb.miniGame = nullptr;
        placed.descriptor = nullptr;
        for (MiniGame5BIceCrystal* g : games)
            g->Deinit();
        for (MiniGame5BIceCrystal* g : games)
            Orn_Delete(g);
        NyxShatter_Deinit();
        LinkFakes::hooks.soundPlay = nullptr;
        BoatWorld::TearDown();
    }
    // A gallery of the class's row from its instance lines, loaded and resolved (without a
    // scene it finds no "Sub": the test hands it the submarine); what loading printed is kept.
    MiniGame5BIceCrystal* Game(const std::string& lines = kPlane) {
        const OrnPropCreationTable* row = Row("CLS_MiniGame5BIceCrystal");
        EXPECT_NE(row, nullptr);
        auto* g = static_cast<MiniGame5BIceCrystal*>(row->createProp());
        g->descriptor = &gameType;
        g->Init();
        games.push_back(g);
        testing::internal::CaptureStdout();
        Offer("pos = 100, -200, 300\ntriggersphere\n{\npos = 0, 0, 0\nradius = 100\n}\n" + lines,
              [&](OrnIniLine* l) { return g->LoadLine(l); });
        g->LoadDone();
        printed = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        g->Resolve();
        resolvePrinted = testing::internal::GetCapturedStdout();
        g->sub = sub;
        return g;
    }
    MiniGame5BIceCrystal* Playing(int winCount = 0) {
        MiniGame5BIceCrystal* g = Game();
        g->rewards.winCount = u8(winCount);
        g->StateGameReadyInit();
        g->fsm.SetState(g, kIceCrystalPlayGame, true);
        return g;
    }
    int Heard(int id) const {
        int n = 0;
        for (int h : listener.heard)
            n += h == id;
        return n;
    }
    int Played(int event) const {
        int n = 0;
        for (int s : sounds)
            n += s == event;
        return n;
    }
    static int Busy(const MiniGame5BIceCrystal* g) {
        int n = 0;
        for (int i = 0; i < kIceCrystalCount; i++)
            n += g->crystals[i].state != MiniGame5BIceCrystal::kCrystalFree;
        return n;
    }
    // Play updates with the shatter pool running, as the level runs it.
    static void Play(MiniGame5BIceCrystal* g, int frames) {
        for (int i = 0; i < frames && g->fsm.GetState() == kIceCrystalPlayGame; i++) {
            g->StatePlayGameUpdate();
            NyxShatter_Update();
        }
    }
    static void KeepFlowers(MiniGame5BIceCrystal* g) {
        for (int i = 0; i < kIceCrystalPlants; i++) {
            g->plants[i].flowers = kIceCrystalAllFlowers;
            g->plants[i].state = MiniGame5BIceCrystal::kPlantAlive;
        }
    }
    // A press of the fire button in this update (and its release in the next).
    void Fire(bool down) {
        pad.previous[6] = pad.current[6];
        pad.current[6] = down ? 1.0f : 0.0f;
    }

    std::vector<int> sounds;
    PlacedCamera placed{};
    MiniGame5BIceCrystalDescriptor gameType{};
    std::vector<MiniGame5BIceCrystal*> games;
    Submarine* sub = nullptr;
    MiniGame manager{};
    ListeningMiniGame listener;
    std::string printed, resolvePrinted;
};

// The plane's keys: sizes outside 10 to 100000 and a missing camera point give one warning
// and keep the start zone off; a yaw that is no number warns and counts as 0.
TEST_F(IceCrystalTest, PlaneKeysAndBadOnes) {
    struct Case {
        const char* lines;
        bool usable;
        const char* warning; // null: none
    } cases[] = {
        {kPlane, true, nullptr},
        {"GamePlane\n{\npos = 0, 0, -2000\nwidth = 0\nheight = 800\n}\nCameraPoint\n{\npos = 0, "
         "0, 0\n}\n",
         false, "outside 10 to 100000"},
        {"GamePlane\n{\npos = 0, 0, -2000\nwidth = 1000\nheight = 200000\n}\nCameraPoint\n{\npos "
         "= 0, 0, 0\n}\n",
         false, "outside 10 to 100000"},
        {"GamePlane\n{\npos = 0, 0, -2000\nwidth = 1000\nheight = 800\n}\n", false,
         "no \"CameraPoint\""},
        {"GamePlane\n{\npos = 0, 0, -2000\nyaw = 1e39\nwidth = 1000\nheight = 800\n}\n"
         "CameraPoint\n{\npos = 0, 0, 0\n}\n",
         true, "\"yaw\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        MiniGame5BIceCrystal* g = Game(c.lines);
        EXPECT_EQ(g->planeUnusable, !c.usable) << printed;
        size_t warnings = 0;
        for (size_t at = printed.find("Warning"); at != std::string::npos;
             at = printed.find("Warning", at + 1))
            warnings++;
        EXPECT_EQ(warnings, c.warning ? 1u : 0u) << printed;
        if (c.warning) {
            EXPECT_NE(printed.find(c.warning), std::string::npos) << printed;
        }
        // Without a scene the "Sub" is missing too: the zone is off either way, told once.
        EXPECT_NE(resolvePrinted.find("no \"Sub\""), std::string::npos);
        EXPECT_EQ(g->trigger.flags & (kTriggerActive | kTriggerLoadedActive), 0u);
    }
    // The good plane: u along -X by the width, v along -Y by the height, the shots 500 below
    // the camera point, the plants on v = 0.5 at u -0.5, 0 and 0.5.
    MiniGame5BIceCrystal* g = games[0];
    ExpectNear(g->ConvertUVToPos(0.5f, -0.5f, 10.0f), OrnVector3(-500.0f, 400.0f, -1990.0f), 1e-3f,
               "uv");
    ExpectNear(g->shotOrigin, OrnVector3(0.0f, -500.0f, 0.0f), 1e-3f, "shot origin");
    ExpectNear(Xyz(g->plants[2].position), OrnVector3(-500.0f, -400.0f, -2000.0f), 1e-3f,
               "plant 2");
    ExpectNear(games[4]->gamePlane.GetXAxis(), OrnVector3(1, 0, 0), 1e-6f, "yaw 0");
}

// Missing model data: each absent sub-object, point and "r_top" is told once; crystals aimed at
// a flower without its point go to the plant's foot; the plant still switches its flowers.
class IceCrystalBrokenModelsTest : public IceCrystalTest {
  protected:
    void SetUp() override { SetUpWith(false); }
};

TEST_F(IceCrystalBrokenModelsTest, MissingModelDataWarnsEachAndSkipsItsUse) {
    MiniGame5BIceCrystal* g = Game();
    for (const char* missing : {"no sub-object \"m_flower02\"", "no reference point \"r_flower01\"",
                                "no reference point \"r_top\""}) {
        size_t n = 0;
        for (size_t at = printed.find(missing); at != std::string::npos;
             at = printed.find(missing, at + 1))
            n++;
        EXPECT_EQ(n, 1u) << missing << "\n" << printed;
    }
    EXPECT_EQ(g->flowerSubObjects[2], -1);
    EXPECT_EQ(g->crystalTop, -1);
    g->DamagePlant(&g->plants[0], 0);
    EXPECT_FALSE(g->plants[0].model->IsSubObjectEnabled(g->flowerSubObjects[0]));
    EXPECT_TRUE(g->plants[0].model->IsSubObjectEnabled(g->flowerSubObjects[1]));
    // Only flower 1 of the first plant stands: the crystal for it aims at the plant's foot.
    g->plants[0].flowers = 2;
    g->plants[1].state = g->plants[2].state = MiniGame5BIceCrystal::kPlantGone;
    g->SpawnCrystal(nullptr);
    EXPECT_EQ(g->crystals[0].flower, 1);
    ExpectNear(Xyz(g->crystals[0].end), Xyz(g->plants[0].position), 1e-3f, "foot");
}

// The first wave drops 50 and every later one 40; a later wave's first crystal waits for the
// interval drawn after the previous wave's last; a replay after a win starts at wave 2 (faster,
// denser, more splits) and still lasts three waves, then 85.
TEST_F(IceCrystalTest, WavesDropFiftyThenFortyAndAWinAfterThree) {
    for (int winCount : {0, 1}) {
        SCOPED_TRACE(winCount);
        listener.heard.clear();
        MiniGame5BIceCrystal* g = Playing(winCount);
        const int first = winCount ? 2 : 0;
        EXPECT_EQ(g->wave, first);
        EXPECT_EQ(g->crystalsToSpawn, 50);
        g->StatePlayGameUpdate();
        EXPECT_FLOAT_EQ(g->speedFactor, 1.0f + 0.2f * float(first));
        EXPECT_FLOAT_EQ(g->intervalFactor, 1.0f - 0.1f * float(first));
        std::vector<int> drops(8, 0);
        float timerAtLastDrop = -1.0f;
        for (int frame = 0; frame < 60 * 400 && g->fsm.GetState() == kIceCrystalPlayGame; frame++) {
            KeepFlowers(g);
            const int wave = g->wave, before = g->crystalsToSpawn;
            g->StatePlayGameUpdate();
            NyxShatter_Update();
            if (g->fsm.GetState() != kIceCrystalPlayGame) break;
            if (g->wave == wave && g->crystalsToSpawn == before - 1) {
                drops[wave]++;
                if (g->crystalsToSpawn == 0) timerAtLastDrop = g->spawnTimer;
            }
            if (g->crystalsToSpawn == 0 && g->wave == wave) {
                EXPECT_FLOAT_EQ(g->spawnTimer, timerAtLastDrop) << "stands still while done";
            }
            if (g->wave != wave) {
                EXPECT_EQ(g->wave, wave + 1);
                EXPECT_EQ(g->crystalsToSpawn, 40) << "wave " << g->wave;
                EXPECT_FLOAT_EQ(g->spawnTimer, timerAtLastDrop) << "no start delay of its own";
            }
        }
        EXPECT_EQ(g->fsm.GetState(), kIceCrystalIdle);
        EXPECT_EQ(Heard(kMsgMiniGameWin), 1);
        EXPECT_EQ(Heard(kMsgMiniGameLose), 0);
        EXPECT_EQ(g->wave, first + 3);
        EXPECT_EQ(drops[first], 50);
        EXPECT_EQ(drops[first + 1], 40);
        EXPECT_EQ(drops[first + 2], 40);
    }
}

// Every flower lost early: no new crystal is dropped (none picks a dead plant), those falling
// still shatter (a dying plant takes no more), and the loss comes only when the wave ends.
TEST_F(IceCrystalTest, LossOnlyAtTheWavesEnd) {
    MiniGame5BIceCrystal* g = Playing();
    Play(g, 60 * 6);
    ASSERT_GT(Busy(g), 0);
    for (int i = 0; i < kIceCrystalPlants; i++)
        for (int k = 0; k < kIceCrystalFlowers; k++)
            g->DamagePlant(&g->plants[i], k);
    for (int i = 0; i < kIceCrystalPlants; i++)
        EXPECT_EQ(g->plants[i].state, MiniGame5BIceCrystal::kPlantDying);
    const int lost = Played(kIceCrystalSoundFlower);
    g->spawnTimer = -1.0f; // the next drop is due
    g->StatePlayGameUpdate();
    EXPECT_EQ(g->crystalsToSpawn, 0) << "no plant alive: the wave stops dropping";
    EXPECT_EQ(Heard(kMsgMiniGameLose), 0) << "not before the wave ends";
    EXPECT_EQ(g->fsm.GetState(), kIceCrystalPlayGame);
    Play(g, 60 * 30);
    EXPECT_EQ(Played(kIceCrystalSoundFlower), lost) << "crystals reaching dead plants take none";
    EXPECT_EQ(Heard(kMsgMiniGameLose), 1);
    EXPECT_EQ(g->fsm.GetState(), kIceCrystalIdle);
    EXPECT_EQ(g->wave, 0);
}

// The reticle moves 0.02 plane units an update whatever the frame time, within u -0.7..0.7 and
// v -0.5..0.2; it reads the pad itself, player controls or not.
TEST_F(IceCrystalTest, ReticleStepsAndBounds) {
    MiniGame5BIceCrystal* g = Game();
    gb.playerControlEnabled = false;
    struct Case {
        float sx, sy, dt;
        int updates;
        float u, v;
    } cases[] = {
        {1.0f, 0.0f, 1.0f / 60.0f, 10, 0.2f, 0.0f},
        {1.0f, 0.0f, 0.1f, 10, 0.2f, 0.0f},
        {0.5f, 1.0f, 1.0f / 60.0f, 10, 0.1f, -0.2f},
        {-1.0f, -1.0f, 1.0f / 60.0f, 200, -0.7f, 0.2f},
        {1.0f, 1.0f, 1.0f / 60.0f, 200, 0.7f, -0.5f},
    };
    for (const Case& c : cases) {
        g->targetU = g->targetV = 0.0f;
        pad.stickX = c.sx;
        pad.stickY = c.sy;
        gUpdateTimeDelta = c.dt;
        for (int i = 0; i < c.updates; i++)
            g->UpdateTarget();
        EXPECT_NEAR(g->targetU, c.u, 1e-5f) << c.sx << " " << c.dt;
        EXPECT_NEAR(g->targetV, c.v, 1e-5f) << c.sy << " " << c.dt;
    }
    // The camera looks at the plane from the camera point moved with the reticle.
    g->targetU = 0.5f;
    g->targetV = 0.0f;
    placed.views.clear();
    g->UpdateCamera();
    ASSERT_EQ(placed.views.size(), 1u);
    ExpectNear(placed.views[0].GetTranslation(), OrnVector3(500.0f, 200.0f, 0.0f), 1e-3f, "eye");
    EXPECT_FLOAT_EQ(cameraType.fieldOfView, 1.4f);
}

// A held fire button fires once; the next shot needs a new press and 0.5 s. A shot flies at
// 4000 a second to the reticle's point, bursts there (445 and 100 bubbles), its ring growing to
// 400 over 2.5 s and its flash to 200 in 0.2 s; with all ten shots busy a press fires nothing.
TEST_F(IceCrystalTest, FiringOncePerPressAndTheShotsRings) {
    MiniGame5BIceCrystal* g = Game();
    Fire(true);
    g->UpdateFiring();
    EXPECT_EQ(Played(kIceCrystalSoundShot), 1);
    EXPECT_FLOAT_EQ(g->reload, 0.5f);
    for (int i = 0; i < 60; i++) {
        Fire(true); // held
        g->UpdateFiring();
    }
    EXPECT_EQ(Played(kIceCrystalSoundShot), 1) << "held: once";
    Fire(false);
    g->UpdateFiring();
    Fire(true);
    g->UpdateFiring();
    EXPECT_EQ(Played(kIceCrystalSoundShot), 2) << "a new press after 0.5 s";
    Fire(false);
    g->UpdateFiring();
    Fire(true);
    g->UpdateFiring();
    EXPECT_EQ(Played(kIceCrystalSoundShot), 2) << "a new press within 0.5 s fires nothing";

    // The first shot: 2000 from the origin to the plane's centre, 500 below; burst by now.
    const Shockwave& s = g->shots[0];
    ExpectNear(Xyz(s.origin), OrnVector3(0, -500, 0), 1e-3f, "origin");
    ExpectNear(Xyz(s.position), OrnVector3(0, 0, -2000), 1e-3f, "aim");
    EXPECT_EQ(s.state, MiniGame5BIceCrystal::kShotExpanding);
    EXPECT_EQ(Played(kIceCrystalSoundBurst), 1);
    const float age = s.age;
    EXPECT_NEAR(s.ringRadius, 400.0f * age / 2.5f, 1e-2f);
    EXPECT_NEAR(s.flashRadius, 0.0f, 1e-6f) << "flash gone after 0.2 s";

    for (int i = 0; i < kIceCrystalShots; i++)
        g->shots[i].state = MiniGame5BIceCrystal::kShotExpanding;
    g->reload = 0.0f;
    Fire(false);
    g->UpdateFiring();
    Fire(true);
    const int shotsBefore = Played(kIceCrystalSoundShot);
    g->UpdateFiring();
    EXPECT_EQ(Played(kIceCrystalSoundShot), shotsBefore) << "no free shot";
    EXPECT_FLOAT_EQ(g->reload, 0.0f) << "nor a reload";
}

// A splitting crystal passes its split point: 2 or 3 children from its place at its speed,
// which never split, and it shatters; a child that finds no free record is skipped.
TEST_F(IceCrystalTest, SplitsIntoTwoOrThreeThatDoNotSplitAgain) {
    MiniGame5BIceCrystal* g = Playing();
    g->crystalsToSpawn = 0;
    g->SpawnCrystal(nullptr);
    Crystal& c = g->crystals[0];
    c.splitPoint = 0.3f;
    c.splitCount = 3;
    while (c.state == MiniGame5BIceCrystal::kCrystalFalling)
        g->UpdateCrystals();
    EXPECT_EQ(c.state, MiniGame5BIceCrystal::kCrystalShattering);
    EXPECT_GT(c.t, 0.3f);
    EXPECT_EQ(Busy(g), 4);
    for (int i = 1; i <= 3; i++) {
        EXPECT_EQ(g->crystals[i].state, MiniGame5BIceCrystal::kCrystalFalling);
        EXPECT_EQ(g->crystals[i].splitPoint, 0.0f);
        EXPECT_FLOAT_EQ(g->crystals[i].speed, c.speed);
        ExpectNear(Xyz(g->crystals[i].start), c.model->placement.GetTranslation(), 1e-3f,
                   "from the parent");
    }
    // A full board: a spawn is skipped but the wave's count still goes down.
    for (int i = 0; i < kIceCrystalCount; i++)
        g->crystals[i].state = MiniGame5BIceCrystal::kCrystalFalling;
    g->crystalsToSpawn = 5;
    g->spawnTimer = -1.0f;
    g->UpdateCrystals();
    EXPECT_EQ(g->crystalsToSpawn, 4);
}

// A ring or a flash hits a crystal by the nearer of its base and its top ("r_top", 100 up).
TEST_F(IceCrystalTest, HitsByRingOrFlashAtTheNearerPoint) {
    MiniGame5BIceCrystal* g = Game();
    Crystal& c = g->crystals[0];
    c.state = MiniGame5BIceCrystal::kCrystalFalling;
    c.model->placement.SetIdentity();
    c.model->SetPosition(OrnVector3(0.0f, 0.0f, 0.0f));
    struct Case {
        OrnVector3 shot;
        float ring, flash;
        bool hit;
    } cases[] = {
        {OrnVector3(50, 0, 0), 60, 0, true},     {OrnVector3(50, 0, 0), 40, 0, false},
        {OrnVector3(50, 0, 0), 0, 60, true},     {OrnVector3(0, 150, 0), 60, 0, true},
        {OrnVector3(0, 150, 0), 0, 40, false},   {OrnVector3(0, 150, 0), 0, 55, true},
        {OrnVector3(0, -150, 0), 120, 0, false},
    };
    for (const Case& k : cases) {
        Shockwave& s = g->shots[3];
        s.state = MiniGame5BIceCrystal::kShotExpanding;
        s.position = OrnVector4(k.shot.x, k.shot.y, k.shot.z, 1.0f);
        s.ringRadius = k.ring;
        s.flashRadius = k.flash;
        EXPECT_EQ(g->CrystalHitShockwave(&c), k.hit) << k.shot.y << " " << k.ring << " " << k.flash;
    }
    g->shots[3].state = MiniGame5BIceCrystal::kShotTravelling;
    EXPECT_FALSE(g->CrystalHitShockwave(&c)) << "a travelling shot hits nothing";
}

// Lengths of nothing: a crystal already at its flower arrives at its next advance, a shot
// already at its point bursts at its first; a crystal without a shatter is freed at once, so
// the wave can end.
TEST_F(IceCrystalTest, NoLengthAndNoShatterStillEnd) {
    MiniGame5BIceCrystal* g = Playing();
    g->crystalsToSpawn = 0;
    g->SpawnCrystal(nullptr);
    Crystal& c = g->crystals[0];
    c.splitPoint = 0.0f;
    c.start = c.end;
    c.rate = 0.0f;
    const int flowers = c.target->flowers;
    g->UpdateCrystals();
    EXPECT_EQ(c.state, MiniGame5BIceCrystal::kCrystalShattering);
    EXPECT_NE(c.target->flowers, flowers) << "its flower is lost";
    EXPECT_TRUE(std::isfinite(c.t));

    g->SpawnCrystal(nullptr);
    Crystal& d = g->crystals[1];
    d.splitPoint = 0.0f;
    d.shatter = nullptr; // the pool had none
    d.t = 1.0f;
    g->UpdateCrystals();
    EXPECT_EQ(d.state, MiniGame5BIceCrystal::kCrystalFree) << "freed at once";

    g->cameraPoint = OrnVector3(0.0f, 500.0f, -2000.0f); // the shots start on the plane
    g->shotOrigin = g->ConvertUVToPos(0.0f, 0.0f, 0.0f);
    g->reload = 0.0f;
    Fire(true);
    g->UpdateFiring(); // its first advance comes in the update that fires it
    EXPECT_EQ(g->shots[0].state, MiniGame5BIceCrystal::kShotExpanding);
    EXPECT_EQ(Played(kIceCrystalSoundBurst), 1);
    EXPECT_TRUE(std::isfinite(g->shots[0].t));
}

// Set-up stops the submarine (its missile state); every end puts it back at "pos" with yaw 4.5,
// driving again (92), and the gallery idle; a plant that fades over 2 s turns blue and goes.
TEST_F(IceCrystalTest, EndsPutTheSubmarineBackAndPlantsFade) {
    MiniGame5BIceCrystal* g = Game();
    for (int end : {kMsgMiniGameWinEnded, kMsgMiniGameLoseEnded, kMsgMiniGameQuitEnded}) {
        BoatWorld::Bare(g, kMsgMiniGameSetUp);
        EXPECT_EQ(sub->fsm.GetState(), kSubMissileCommand);
        EXPECT_EQ(g->fsm.GetState(), kIceCrystalGameReady);
        BoatWorld::Bare(g, kMsgMiniGamePlay);
        EXPECT_EQ(g->fsm.GetState(), kIceCrystalPlayGame);
        sub->movement.vel = OrnVector3(5.0f, 5.0f, 5.0f);
        BoatWorld::Bare(g, end);
        ExpectNear(sub->movement.pos, OrnVector3(100.0f, -200.0f, 300.0f), 1e-3f, "at pos");
        ExpectNear(sub->movement.rot, OrnVector3(0.0f, 4.5f, 0.0f), 1e-6f, "yaw 4.5");
        ExpectNear(sub->movement.vel, OrnVector3(0, 0, 0), 0.0f, "still");
        EXPECT_EQ(sub->fsm.GetState(), kSubDriving) << end;
        EXPECT_EQ(g->fsm.GetState(), kIceCrystalIdle) << end;
    }
    Plant& p = g->plants[1];
    for (int k = 0; k < kIceCrystalFlowers; k++)
        g->DamagePlant(&p, k);
    for (int i = 0; i < 60; i++)
        g->UpdatePlants();
    EXPECT_EQ(p.state, MiniGame5BIceCrystal::kPlantDying);
    ExpectNear(Xyz(p.model->colour), OrnVector3(0.5f, 0.5f, 1.0f), 1e-3f, "half blue at 1 s");
    for (int i = 0; i < 61; i++)
        g->UpdatePlants();
    EXPECT_EQ(p.state, MiniGame5BIceCrystal::kPlantGone);
    g->Restart();
    EXPECT_EQ(p.state, MiniGame5BIceCrystal::kPlantAlive);
    EXPECT_EQ(p.flowers, kIceCrystalAllFlowers);
}

} // namespace
