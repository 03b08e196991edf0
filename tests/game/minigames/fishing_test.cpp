// The fishing on a level parsed from text: the harpoon gun with its two paths (the piece's along
// the gun's line, the fish's across it), the fishing prop, the reward piece, the fish and ripple
// types, a hero stand-in and a recording camera, a fixed frame time and a seeded generator. No
// water lies under the pond here: every height falls back to the aim point's, which is the
// mended rule. The swim speed by the load frame, a miss and the held trigger, the hooked piece
// and the bite, the swallow and the hints, the fight's tension, drift and timings, the break,
// the landing, the replay after a win, the ends 81 to 88, the rope's tangents, the meter's
// writes and caption, and the prompt's tilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/core/math/nyxmath.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "game/framework/heromessages.h"
#include "game/hero/collectable.h"
#include "engine/render/model.h"
#include "game/minigames/fishing.h"
#include "tests/game/demo/demorender.h"
#include "tests/game/minigames/minigamefixture.h"
#include "tests/support/enginefixture.h"

using namespace minigametest;

namespace fishingtest {

const char* kPondTypes = "[MiniGame5AFishing]\nalias = CLS_MiniGame5AFishing\nType = global\n"
                         "[HarpoonGun]\nalias = CLS_HarpoonGun\nType = global\n"
                         "[MGFish]\nalias = CLS_MGFish\nType = global\n"
                         "[Ripple]\nalias = CLS_Ripple\nType = global\n"
                         "[Winch_Lifesaver]\nalias = CLS_InventionPiece\nType = global\n"
                         "subtype = 0\n";

const char* kPiecePath = "waypoints1\n{\nwaypoint = 0, 0, -2500\nwaypoint = 0, 0, -100\n}\n";
const char* kFishPath = "waypoints2\n{\nwaypoint = -800, 0, -1800\nwaypoint = 800, 0, -1800\n}\n";

struct Pond {
    std::string paths = std::string(kPiecePath) + kFishPath;
    bool fishing = true;
};

class FishingTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        gUpdateTimeDelta = 1.0f / 60.0f;
        nRndSeed = kOrnRandFirstSeed;
        viewSeed = 0;
        memset(heroBlock, 0, sizeof heroBlock);
        seated = new (heroBlock) SeatedHero;
        gb.hero = seated;
        gb.camera = &camera;
        savedInput = gb.input;
        savedNull = gb.nullInput;
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        gb.paused = false;
        ProgressFakes::scripted = true;
        gb.gameStateData.SetScreenMode(0);
    }
    void TearDown() override {
        gb.input = savedInput;
        gb.nullInput = savedNull;
        gb.camera = nullptr;
        gb.hero = &hero;
        gb.gameStateData.SetScreenMode(0);
        MiniGameTest::TearDown();
        seated->~SeatedHero();
    }
    void LoadPond(const Pond& p = Pond()) {
        std::string text;
        if (p.fishing)
            text += "[MiniGame5AFishing]\n{\nID = 60, fishing\npos = 0, 0, 0\n"
                    "triggersphere\n{\npos = 0, 0, 300\nradius = 100\n}\n}\n";
        text += "[HarpoonGun]\n{\nID = 61, gun\npos = 0, 0, 0\n" + p.paths + "}\n";
        text += "[Winch_Lifesaver]\n{\nID = 62\npos = 0, 0, -2000\n}\n";
        testing::internal::CaptureStdout();
        LoadMiniGames(7, text, kPondTypes);
        game = PropAs<MiniGame5AFishing>(60);
        gun = PropAs<HarpoonGun>(61);
        // Neither the gun nor the fish has a model here: their places are matrices of the test.
        gunMatrix = Matrix::identity;
        gun->matrix = &gunMatrix;
        if (gun->fish) {
            fishMatrix = Matrix::identity;
            gun->fish->matrix = &fishMatrix;
        }
        gun->Resolve();
        gun->Reset();
        printed = testing::internal::GetCapturedStdout();
        gb.miniGame->current = game;
        camera.heard.clear();
        ProgressFakes::log().clear();
    }
    void Send(int id) {
        OrnMessage m{id};
        game->Message(&m);
    }
    // Seated at the gun with play begun.
    void Seat() {
        Send(kMsgMiniGameSetUp);
        Send(kMsgMiniGamePlay);
        ProgressFakes::log().clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++)
            gun->Update();
    }
    // Fires (the trigger held for one update) and waits for the harpoon to come down.
    void Shoot() {
        pad.current[6] = 1.0f;
        gun->Update();
        pad.current[6] = 0.0f;
        for (int i = 0; i < 600 && gun->shotPhase == kShotFlying; i++)
            gun->Update();
    }
    // Where a shot at this pitch from the gun at the origin comes down.
    OrnVector3 Landing(float pitch) {
        gun->SetTurretPY(pitch, 0.0f);
        Shoot();
        const OrnVector3 at = gun->ropeEnd;
        for (int i = 0; i < 600 && gun->fsm.GetState() == kTurretFiring; i++)
            gun->Update();
        return at;
    }
    // The piece held still at the point of its path at depth z.
    void PieceAtZ(float z) {
        float lo = 0.0f, hi = 1.0f;
        for (int i = 0; i < 60; i++) {
            const float mid = 0.5f * (lo + hi);
            float inverse = 1.0f;
            if (gun->paths[0].GetMeasure(mid, &NyxSpline_PositionMixer, &inverse).z < z)
                lo = mid;
            else
                hi = mid;
        }
        gun->pathRate[0] = 0.0f;
        gun->pathPos = lo;
        Frames(1);
    }
    OrnVector3 PiecePos() const { return gun->catchObject->matrix->GetTranslation(); }
    // The piece hooked by a shot at the pitch.
    void HookPiece(float pitch = -0.3f) {
        const OrnVector3 at = Landing(pitch);
        PieceAtZ(at.z);
        gun->SetTurretPY(pitch, 0.0f);
        Shoot();
        ASSERT_EQ(gun->fishState, kFishPieceHooked);
    }
    // The fish hooked straight ahead of the gun (the test puts it there).
    void HookFish(float pitch = -0.3f) {
        const OrnVector3 at = Landing(pitch);
        gun->fishState = kFishSwimming;
        gun->pathRate[1] = 0.0f;
        gun->FishSetPos(OrnVector3(at.x, -50.0f, at.z));
        fishMatrix.SetTranslation(OrnVector3(at.x, -50.0f, at.z));
        gun->paths[1].Deinit();
        gun->paths[1].Init(2, false);
        gun->paths[1].AddNode(OrnVector3(at.x - 1.0f, 0.0f, at.z));
        gun->paths[1].AddNode(OrnVector3(at.x + 1.0f, 0.0f, at.z));
        gun->pathPos = 0.5f;
        gun->SetTurretPY(pitch, 0.0f);
        Shoot();
        ASSERT_EQ(gun->fishState, kFishHooked);
        ASSERT_EQ(gun->shotPhase, kShotHooked);
    }

    alignas(SeatedHero) unsigned char heroBlock[sizeof(SeatedHero)];
    SeatedHero* seated = nullptr;
    RecordingCamera camera{};
    NyxInput pad{}, none{};
    NyxInput* savedInput = nullptr;
    NyxInput* savedNull = nullptr;
    MiniGame5AFishing* game = nullptr;
    HarpoonGun* gun = nullptr;
    Matrix gunMatrix, fishMatrix;
    std::string printed;
};

// ---- the paths ----

// The swim along the paths runs at 3000 x the frame time at load: 50 a second at 1/60 s, 100 at
// 1/30 s, and a load frame of no time counts as 1/30 s; a path of one point has no length and
// holds the piece at its start.
TEST_F(FishingTest, SwimSpeedFollowsTheLoadFrame) {
    const struct {
        float loadDt;
        float speed;
    } cases[] = {{1.0f / 60.0f, 50.0f}, {1.0f / 30.0f, 100.0f}, {0.0f, 100.0f}};
    for (const auto& c : cases) {
        gUpdateTimeDelta = c.loadDt;
        LoadPond();
        gUpdateTimeDelta = 1.0f / 60.0f;
        EXPECT_NEAR(gun->pathRate[0] * gun->paths[0].length,
                    3000.0f * (c.loadDt > 0.0f ? c.loadDt : 1.0f / 30.0f), 1e-3f);
        EXPECT_NEAR(gun->pathRate[1] * gun->paths[1].length, c.speed, 1e-3f);
        scene->Deinit();
        OrnSceneManagerInit init{0.0f, 1.0f};
        scene->Init(&init);
    }
    Pond lone;
    lone.paths = "waypoints1\n{\nwaypoint = 0, 0, -900\n}\n" + std::string(kFishPath);
    LoadPond(lone);
    EXPECT_EQ(gun->pathRate[0], 0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(PiecePos().z, -900.0f);
    EXPECT_FLOAT_EQ(PiecePos().y, 10.0f) << "10 above the water";
}

// ---- shots ----

// A harpoon that comes down beyond 300 of the piece splashes and changes nothing; the held
// trigger fires again once the shot is over. With no water anywhere it still comes down.
TEST_F(FishingTest, MissSplashesAndHeldTriggerFiresAgain) {
    LoadPond();
    Seat();
    const OrnVector3 at = Landing(-0.3f);
    EXPECT_FLOAT_EQ(at.y, 0.0f) << "down on the aim point's height";
    EXPECT_LT(at.z, -400.0f);
    PieceAtZ(at.z - 400.0f);
    gun->SetTurretPY(-0.3f, 0.0f);
    ProgressFakes::log().clear();
    Shoot();
    EXPECT_EQ(gun->shotPhase, kShotMissed);
    EXPECT_EQ(gun->fishState, kFishPieceAdrift);
    EXPECT_EQ(ProgressFakes::Count("sound2d 156"), 1);
    EXPECT_EQ(ProgressFakes::Count("sound2d 400"), 1);
    // Held from here on: the next shot leaves as soon as this one is over.
    pad.current[6] = 1.0f;
    int shots = 0;
    for (int i = 0; i < 400; i++) {
        const int before = gun->shotPhase;
        gun->Update();
        shots += before != kShotFlying && gun->shotPhase == kShotFlying;
    }
    pad.current[6] = 0.0f;
    EXPECT_GE(shots, 2);
}

// A shot within 300 of the piece hooks it; the tension then stays below one half; left alone
// the piece stays hooked; reeled, it comes in, centring on the gun's line at 100 a second,
// until the fish takes it within 350.
TEST_F(FishingTest, HookedPieceReelsToTheBite) {
    LoadPond();
    Seat();
    const OrnVector3 at = Landing(-0.3f);
    PieceAtZ(at.z);
    // The gun moved 250 to the side: the shot still lands within 300.
    gunMatrix.SetTranslation(OrnVector3(250.0f, 0.0f, 0.0f));
    gun->SetTurretPY(-0.3f, 0.0f);
    ProgressFakes::log().clear();
    Shoot();
    ASSERT_EQ(gun->fishState, kFishPieceHooked);
    EXPECT_EQ(gun->shotPhase, kShotHooked);
    EXPECT_EQ(ProgressFakes::Count("sound2d 158"), 1);
    gunMatrix.SetTranslation(OrnVector3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 300; i++) {
        gun->Update();
        ASSERT_LT(gun->tension, 0.5f);
    }
    EXPECT_EQ(gun->fishState, kFishPieceHooked) << "no bite without the reel";
    // Reeling: the piece comes toward the gun and over to its line.
    pad.current[5] = 1.0f;
    const OrnVector3 before = PiecePos();
    gun->Update();
    const OrnVector3 after = PiecePos();
    EXPECT_NEAR(after.z - before.z, 150.0f / 60.0f, 0.01f);
    EXPECT_NEAR(std::fabs(after.x) - std::fabs(before.x), -100.0f / 60.0f, 0.01f);
    for (int i = 0; i < 60 * 30 && gun->fishState == kFishPieceHooked; i++)
        gun->Update();
    pad.current[5] = 0.0f;
    EXPECT_EQ(gun->fishState, kFishSwallowing);
    EXPECT_LT(gun->fishDistance, 350.0f + 150.0f / 60.0f);
    EXPECT_EQ(gun->shotPhase, kShotDone);
    EXPECT_FLOAT_EQ(gun->tension, 1.0f);
    EXPECT_EQ(ProgressFakes::Count("sound2d 269"), 1);
}

// After the bite the fish swims to its path in 4 s with the piece inside, and the hints 47, 48
// and 49 are spoken in turn.
TEST_F(FishingTest, SwallowSwimsToThePathWithHints) {
    LoadPond();
    Seat();
    HookPiece();
    pad.current[5] = 1.0f;
    for (int i = 0; i < 60 * 30 && gun->fishState == kFishPieceHooked; i++)
        gun->Update();
    pad.current[5] = 0.0f;
    ASSERT_EQ(gun->fishState, kFishSwallowing);
    int frames = 0;
    for (; frames < 600 && gun->fishState == kFishSwallowing; frames++)
        gun->Update();
    EXPECT_EQ(gun->fishState, kFishSwimming);
    EXPECT_NEAR(float(frames), 4.0f * 60.0f + 1.0f, 2.0f);
    EXPECT_TRUE(gun->catchObject->groupMask & kGroupDisabled) << "the piece is inside the fish";
    EXPECT_EQ(ProgressFakes::Lines("voice play"),
              (std::vector<std::string>{"voice play 47", "voice play 48", "voice play 49"}));
    EXPECT_NEAR(gun->FishPosition().y, -50.0f, 0.01f);
}

// ---- the fight ----

// While the tension is above its target the reel still raises it by 0.2 a second (down 1, up
// 1.2); at or below it, by 2.2 a second.
TEST_F(FishingTest, ReelRaisesTensionAgainstItsTarget) {
    LoadPond();
    Seat();
    HookFish();                          // beyond the landing reach
    gun->SetTurretPY(-0.0872665f, 0.0f); // then aimed lowest: little strain
    const struct {
        float tension;
        float perSecond;
    } cases[] = {{0.9f, 0.2f}, {0.1f, 2.2f}};
    pad.current[5] = 1.0f;
    for (const auto& c : cases) {
        gun->tension = c.tension;
        gun->fishPull = 0.0f;
        gun->fightTimer = 2.0f;
        gun->Update();
        EXPECT_NEAR(gun->tension - c.tension, c.perSecond / 60.0f, 1e-4f) << c.tension;
    }
    pad.current[5] = 0.0f;
}

// Reeling with the tension at exactly 1 breaks the line: by reeling it up, and at once when
// strain and pull make the target 1 or more. The fish swims back to its path.
TEST_F(FishingTest, FullTensionBreaksTheLine) {
    LoadPond();
    Seat();
    HookFish(-0.523599f); // aimed highest: the strain alone reaches 1
    pad.current[5] = 1.0f;
    int frames = 0;
    for (; frames < 120 && gun->fishState == kFishHooked; frames++)
        gun->Update();
    pad.current[5] = 0.0f;
    EXPECT_EQ(gun->fishState, kFishLineBroken);
    EXPECT_EQ(gun->shotPhase, kShotDone);
    // 2.2 a second to 1, then the next reeled update breaks it.
    EXPECT_NEAR(float(frames), std::ceil(60.0f / 2.2f) + 1.0f, 1.0f);
    EXPECT_GE(ProgressFakes::Count("sound2d 399"), 1);
    for (int i = 0; i < 300 && gun->fishState == kFishLineBroken; i++)
        gun->Update();
    EXPECT_EQ(gun->fishState, kFishSwimming);
}

// With the line slack the fish takes line at 100 a second until it is 2500 ahead.
TEST_F(FishingTest, SlackLineLetsTheFishDriftAway) {
    LoadPond();
    Seat();
    HookFish();
    const struct {
        float distance;
        float drift; // along the gun's line in one update
    } cases[] = {{1000.0f, 100.0f / 60.0f}, {2600.0f, 0.0f}};
    for (const auto& c : cases) {
        gun->fishDistance = c.distance;
        gun->tension = 0.0f;
        gun->fightTimer = -1.0f; // resting: the sideways moves are square to the line
        gun->fishPull = 0.0f;
        const OrnVector3 before = gun->ropeEnd;
        // No strain to raise the tension past one half in this update.
        gun->SetTurretPY(-0.0872665f, 0.0f);
        gun->Update_Firing();
        EXPECT_NEAR(Dot(gun->ropeEnd - before, gun->forward), c.drift, 1e-3f) << c.distance;
    }
}

// A struggle ending with the strain above 0.9 turns to a 3 s rest, else to 3 s more; a rest
// ends in a 5 s struggle.
TEST_F(FishingTest, StruggleAndRestTimings) {
    LoadPond();
    Seat();
    HookFish();
    const struct {
        float pitch;
        float timer;
        float next;
    } cases[] = {{-0.523599f, 0.001f, -3.0f}, {-0.0872665f, 0.001f, 3.0f}, {-0.3f, -0.001f, 5.0f}};
    for (const auto& c : cases) {
        gun->SetTurretPY(c.pitch, 0.0f);
        gun->ropeEnd = gun->aimPoint + gun->forward * 1200.0f;
        gun->fightTimer = c.timer;
        gun->Update_Firing();
        EXPECT_FLOAT_EQ(gun->fightTimer, c.next) << c.pitch << " " << c.timer;
    }
    EXPECT_EQ(gun->fightTimer, 5.0f);
}

// Reeled within 600, the fish is landed: the piece stands beside the seat to be collected,
// 85 goes to the minigame (which stops the gun), the fish goes.
TEST_F(FishingTest, LandingWins) {
    LoadPond();
    Seat();
    HookFish(-0.0872665f);
    const OrnVector3 beside = gun->catchObject->restartPos;
    EXPECT_VECTOR_EQ(beside, OrnVector3(0.0f, 0.0f, 200.0f));
    gun->fishDistance = 590.0f;
    gun->tension = 0.0f;
    pad.current[5] = 1.0f;
    gun->Update();
    pad.current[5] = 0.0f;
    EXPECT_EQ(gun->fishState, kFishCaught);
    EXPECT_EQ(gun->shotPhase, kShotStopped) << "the minigame passed 85 back";
    EXPECT_EQ(game->status, kMiniGameWinCut);
    EXPECT_VECTOR_EQ(PiecePos(), beside);
    EXPECT_FALSE(gun->catchObject->groupMask & kGroupDisabled);
    EXPECT_TRUE(gun->fish->groupMask & kGroupDisabled);
    EXPECT_EQ(gun->rope.numSegments, 0);
}

// After a win every restart starts with the fish carrying the piece: the replay is the fight.
TEST_F(FishingTest, ReplayAfterAWinStartsWithTheFish) {
    LoadPond();
    game->rewards.winCount = 1;
    Seat();
    EXPECT_EQ(gun->fishState, kFishSwimming);
    EXPECT_TRUE(gun->catchObject->groupMask & kGroupDisabled);
    EXPECT_FALSE(gun->fish->groupMask & kGroupDisabled);
    EXPECT_FLOAT_EQ(gun->pathPos, 0.0f);
}

// ---- the minigame ----

// 81 seats the hero and takes the camera, showing the HUD; 82 begins play; a quit during the
// fight stops the gun and its end restarts it at the drifting piece, the hero beside the gun
// with its heading. Fishing is never lost.
TEST_F(FishingTest, SeatPlayAndQuit) {
    LoadPond();
    Send(kMsgMiniGameSetUp);
    EXPECT_EQ(game->fsm.GetState(), kFishingStartGame);
    EXPECT_EQ(seated->mountedOn, gun);
    EXPECT_EQ(gun->fsm.GetState(), kTurretMounted);
    EXPECT_EQ(gun->shotPhase, kShotReady);
    EXPECT_EQ(camera.heard, std::vector<int>{101});
    EXPECT_TRUE(gb.miniGame->showHud);
    game->fsm.Update(game);
    EXPECT_FALSE(gb.playerControlEnabled);
    OrnVector3 s, t;
    Fishing_CameraPoints(gun->GetTargetNodePos(), gun->GetTargetNodeDir(), &s, &t);
    EXPECT_VECTOR_EQ(camera.source, s);
    EXPECT_VECTOR_EQ(camera.target, t);
    EXPECT_FLOAT_EQ(camera.fov, 1.5708f);
    EXPECT_FLOAT_EQ(camera.rate, 2.0f);
    Send(kMsgMiniGamePlay);
    EXPECT_EQ(game->fsm.GetState(), kFishingPlayGame);
    EXPECT_FALSE(gb.miniGame->showHud);
    EXPECT_TRUE(gb.playerControlEnabled);
    HookFish();
    const float heading = 0.4f;
    gunMatrix.SetRotationYaw(heading);
    Send(kMsgMiniGameQuit);
    EXPECT_EQ(gun->shotPhase, kShotStopped);
    EXPECT_EQ(gun->fishState, kFishStopped);
    camera.heard.clear();
    Send(kMsgMiniGameQuitEnded);
    EXPECT_NE(std::find(camera.heard.begin(), camera.heard.end(), 102), camera.heard.end());
    EXPECT_EQ(gun->fsm.GetState(), kTurretIdle);
    EXPECT_EQ(gun->fishState, kFishPieceAdrift);
    EXPECT_EQ(game->fsm.GetState(), kFishingIdle);
    EXPECT_VECTOR_EQ(seated->movement.pos, gunMatrix.GetXAxis() * 150.0f);
    EXPECT_NEAR(seated->movement.rot.y, gunMatrix.GetRotationPYR().y, 1e-5f);
}

TEST_F(FishingTest, CameraPointsBehindTheGun) {
    const struct {
        OrnVector3 m, a, source, target;
    } cases[] = {
        {OrnVector3(0, 100, 0), OrnVector3(0, 0, -1), OrnVector3(40, 260, 250),
         OrnVector3(0, 160, 0)},
        {OrnVector3(5, 0, 5), OrnVector3(1, 0, 0), OrnVector3(-205, 160, 5), OrnVector3(5, 60, 5)},
    };
    for (const auto& c : cases) {
        OrnVector3 s, t;
        Fishing_CameraPoints(c.m, c.a, &s, &t);
        EXPECT_VECTOR_EQ(s, c.source);
        EXPECT_VECTOR_EQ(t, c.target);
    }
}

// Without the fishing prop the gun hooks nothing, and names what it lacks.
TEST_F(FishingTest, GunWithoutTheFishingHooksNothing) {
    Pond p;
    p.fishing = false;
    LoadPond(p);
    EXPECT_NE(printed.find("no MiniGame5AFishing"), std::string::npos) << printed;
    OrnMessage man{kMsgEnterMountable};
    gun->Message(&man);
    EXPECT_FALSE(gun->IsNearCatchObject(gun->FishPosition()));
    gun->SetTurretPY(-0.3f, 0.0f);
    Shoot();
    EXPECT_EQ(gun->shotPhase, kShotMissed);
    Frames(10);
}

// ---- the rope, the meter and the prompt ----

// Under 10 units no line is drawn; the tangents follow the slack and the tension.
TEST_F(FishingTest, RopeTangentsBySlackAndTension) {
    LoadPond();
    gun->SetTurretPY(0.0f, 0.0f); // aim (0, 0, -1)
    gun->ropeStart = OrnVector3(0.0f, 0.0f, 0.0f);
    gun->ropeEnd = OrnVector3(0.0f, 0.0f, -9.0f);
    gun->BuildRope();
    EXPECT_EQ(gun->rope.numSegments, 0);
    gun->ropeEnd = OrnVector3(0.0f, 0.0f, -1000.0f);
    const OrnVector3 d(0.0f, 0.0f, 1000.0f); // start - end
    const struct {
        float slack, tension;
        OrnVector3 leaving, arriving;
    } cases[] = {
        {1.0f, 0.0f, OrnVector3(0, 500, 0), OrnVector3(0, 0, 1000)},
        {0.0f, 1.0f, d, d},
        {0.0f, 0.0f, d, OrnVector3(0, 800, 1000)},
    };
    for (const auto& c : cases) {
        gun->slack = c.slack;
        gun->tension = c.tension;
        gun->BuildRope();
        ASSERT_EQ(gun->rope.numSegments, 1);
        EXPECT_VECTOR_EQ(gun->rope.segments[0].startTangent, c.leaving);
        EXPECT_VECTOR_EQ(gun->rope.segments[0].endTangent, c.arriving);
        EXPECT_VECTOR_EQ(gun->rope.nodes[0].pos, gun->ropeEnd);
        EXPECT_VECTOR_EQ(gun->rope.nodes[1].pos, gun->ropeStart);
    }
}

std::vector<float>& CaptionXs() {
    static std::vector<float> xs;
    return xs;
}
float RecordCaption(Font*, const char*, float x, float, float, float, float, int, unsigned) {
    CaptionXs().push_back(x);
    return 0.0f;
}

// The meter empties while the piece drifts and the fish swims free, fills during the swallow,
// and its caption moves 107 left with it in the wide screen mode.
TEST_F(FishingTest, MeterWritesAndCaption) {
    LoadPond();
    game->status = kMiniGamePlaying;
    auto* saved = gMiniGameDrawString;
    gMiniGameDrawString = RecordCaption;
    const struct {
        int fish, clip;
        float tension;
    } cases[] = {{kFishPieceAdrift, kFishClipSwim, 0.0f},
                 {kFishSwimming, kFishClipSwim, 0.0f},
                 {kFishLineBroken, kFishClipSwim, 0.0f},
                 {kFishSwallowing, kFishClipSwallow, 1.0f},
                 {kFishHooked, kFishClipReel, 0.7f}};
    for (const auto& c : cases) {
        gun->shotPhase = kShotHooked;
        gun->fishState = c.fish;
        gun->fishClip = c.clip;
        gun->tension = 0.7f;
        gun->DrawMeter();
        EXPECT_FLOAT_EQ(gun->tension, c.tension) << c.fish;
    }
    const struct {
        int mode;
        float x;
    } modes[] = {{0, 358.0f}, {1, 251.0f}};
    for (const auto& m : modes) {
        gb.gameStateData.SetScreenMode(m.mode);
        CaptionXs().clear();
        gun->DrawMeter();
        ASSERT_EQ(CaptionXs().size(), 1u);
        EXPECT_FLOAT_EQ(CaptionXs()[0], m.x);
    }
    // Another minigame's meter is not drawn.
    game->type = kMiniGameSumo;
    CaptionXs().clear();
    gun->DrawMeter();
    EXPECT_TRUE(CaptionXs().empty());
    game->type = kMiniGameFishing;
    gMiniGameDrawString = saved;
}

// The prompt moves 0.2 a call toward its target and stops on it; unhooked it levels; at full
// pull it leans by the side of the fish alone.
TEST_F(FishingTest, PromptTilt) {
    const struct {
        float shown, target, next;
    } steps[] = {{0.0f, 0.9f, 0.2f},
                 {0.8f, 0.9f, 0.9f},
                 {0.9f, 0.9f, 0.9f},
                 {-0.1f, -0.5f, -0.3f},
                 {0.1f, 0.0f, 0.0f}};
    for (const auto& s : steps)
        EXPECT_FLOAT_EQ(Fishing_PromptStep(s.shown, s.target), s.next)
            << s.shown << " " << s.target;
    LoadPond();
    gun->fishState = kFishPieceAdrift;
    gun->promptShown[0] = 0.5f;
    gun->promptShown[1] = -0.9f;
    gun->CalculateControllerDir();
    EXPECT_FLOAT_EQ(gun->promptShown[0], 0.3f);
    EXPECT_FLOAT_EQ(gun->promptShown[1], -0.7f);
    gun->fishState = kFishHooked;
    gun->fishPull = 0.5f;
    const struct {
        float x;
        float horizontal;
    } sides[] = {{500.0f, 0.9f}, {-500.0f, -0.9f}};
    for (const auto& s : sides) {
        fishMatrix.SetTranslation(OrnVector3(s.x, 0.0f, -1000.0f));
        gun->CalculateControllerDir();
        EXPECT_FLOAT_EQ(gun->promptTarget[0], 0.5f);
        EXPECT_FLOAT_EQ(gun->promptTarget[1], s.horizontal) << s.x;
    }
    // Not at full pull: the lean points the way the stick turns the gun toward the fish.
    gun->fishPull = 0.2f;
    gun->SetTurretPY(-0.3f, 0.0f);
    fishMatrix.SetTranslation(OrnVector3(500.0f, 0.0f, -1000.0f));
    gun->CalculateControllerDir();
    EXPECT_FLOAT_EQ(gun->promptTarget[0], -0.2f);
    EXPECT_LT(gun->promptTarget[1], 0.0f);
}

// ---- the fish on the line ----

// The gun places the fish by its jaw: the demo sailfish, its jaw 160 ahead of its origin, put
// with its jaw on a point at a heading. Each case first sets the heading it starts from, so the
// second placement turns the fish as it moves it. The jaw's offset is the one before the call,
// so the jaw lands on the point when the heading holds and within the turn's chord of it while
// the fish turns.
TEST_F(FishingTest, FishSetPosPutsTheJawOnThePointWithinTheTurn) {
    ASSERT_TRUE(DemoDisc_Mount()) << "the demo disc is not built";
    EngineFixture_StartMaterials();
    EngineFixture_StartModels();
    LoadPond();
    ASSERT_NE(gun->fish, nullptr);
    Model* sailfish = Model::Create("sailfish", "sailfish");
    ASSERT_NE(sailfish, nullptr);
    ASSERT_NE(sailfish->animation, nullptr);
    OrnProp* fish = gun->fish;
    fish->model = sailfish;
    fish->matrix = &sailfish->placement;
    gun->jawNode = sailfish->animation->GetNodeIndex("z_FSH_Jaw_Top");
    ASSERT_GE(gun->jawNode, 0);
    const struct {
        float fromYaw, toYaw;
        OrnVector3 from, to;
    } cases[] = {
        {0.0f, 0.0f, OrnVector3(0, -50, -1000), OrnVector3(300, -50, -1200)},
        {0.0f, 0.02f, OrnVector3(0, -50, -1000), OrnVector3(0, -50, -1000)},
        {0.0f, 0.5f, OrnVector3(0, -50, -1000), OrnVector3(40, -60, -1010)},
        {1.2f, -2.0f, OrnVector3(-500, -50, -1800), OrnVector3(500, -40, -1800)},
        {-3.0f, 3.0f, OrnVector3(100, 0, -900), OrnVector3(100, 0, -900)},
        {kPi * 0.5f, -kPi * 0.5f, OrnVector3(0, -50, -500), OrnVector3(0, -50, -2500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromYaw << " to " << c.toYaw);
        gun->fishYaw = c.fromYaw;
        gun->FishSetPos(c.from);
        gun->FishSetPos(c.from);
        gun->fishYaw = c.toYaw;
        gun->FishSetPos(c.to);
        const OrnVector3 jaw = sailfish->GetNodeWorldPosition(gun->jawNode);
        const OrnVector3 offset = jaw - gun->FishPosition();
        const float reach = std::sqrt(offset.x * offset.x + offset.z * offset.z);
        const float turn = std::fabs(std::remainder(c.toYaw - c.fromYaw, 2.0f * kPi));
        const float chord = 2.0f * reach * std::sin(0.5f * turn);
        EXPECT_NEAR((jaw - c.to).Magnitude(), chord, 1e-2f);
        EXPECT_NEAR(jaw.y, c.to.y, 1e-2f);
        // Turned to the heading, upright, at the distance of its jaw from the point.
        EXPECT_NEAR((jaw - gun->FishPosition()).Magnitude(), OrnVector3(0, 10, -160).Magnitude(),
                    1e-2f);
        EXPECT_VECTOR_EQ(sailfish->placement.GetYAxis(), OrnVector3(0, 1, 0));
    }
    fish->model = nullptr;
    fish->matrix = &fishMatrix;
    sailfish->Destroy();
}

} // namespace fishingtest
