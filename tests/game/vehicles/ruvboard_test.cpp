// The ruv board's type, set-up, states and messages: the tuning keys and their bad values, the
// first update seating the hero, the mount protocol's 49 and 50, the explode cycle with and
// without a fall, the restart point, the teleports, the face the traps ask, the frame after
// Reset and after a restart, and the tear-down without a camera.
#include <cmath>
#include <string>

#include "game/camera/cameramessages.h"
#include "game/framework/heromessages.h"
#include "game/hero/restartmessage.h"
#include "game/props/breakables/shatterable.h"
#include "game/triggers/eventmessage.h"
#include "game/triggers/teleportprop.h"
#include "tests/game/vehicles/ruvboardfixture.h"

namespace {

using ruvtest::ExpectNear;
using ruvtest::RuvWorld;

class RuvBoardTest : public RuvWorld {};

// The ten keys are read after the base's; a value out of range keeps its default and says so.
TEST_F(RuvBoardTest, TuningKeysAndTheirBadValues) {
    struct Case {
        const char* line;
        float RuskoRuvBoardDescriptor::*field;
        float want;
        bool warned;
    } cases[] = {
        {"acceleration = 900", &RuskoRuvBoardDescriptor::acceleration, 900.0f, false},
        {"acceleration = 0", &RuskoRuvBoardDescriptor::acceleration, 1500.0f, true},
        {"drag = 0.5", &RuskoRuvBoardDescriptor::drag, 0.5f, false},
        {"drag = -0.1", &RuskoRuvBoardDescriptor::drag, 0.35f, true},
        {"rotationSpeed = 3", &RuskoRuvBoardDescriptor::rotationSpeed, 3.0f, false},
        {"rotationDrag = 2", &RuskoRuvBoardDescriptor::rotationDrag, 2.0f, false},
        {"gravityGround = -500", &RuskoRuvBoardDescriptor::gravityGround, -500.0f, false},
        {"gravityGround = 500", &RuskoRuvBoardDescriptor::gravityGround, -980.0f, true},
        {"gravityAir = 100", &RuskoRuvBoardDescriptor::gravityAir, -2205.0f, true},
        {"minGrindSpeed = 800", &RuskoRuvBoardDescriptor::minGrindSpeed, 800.0f, false},
        {"minGrindSpeed = 2500", &RuskoRuvBoardDescriptor::minGrindSpeed, 1000.0f, true},
        {"maxGrindSpeed = 3000", &RuskoRuvBoardDescriptor::maxGrindSpeed, 3000.0f, false},
        {"minGrindEntrySpeed = 700", &RuskoRuvBoardDescriptor::minGrindEntrySpeed, 700.0f, false},
        {"brakeSpeed = 2", &RuskoRuvBoardDescriptor::brakeSpeed, 2.0f, false},
        {"brakeSpeed = -2", &RuskoRuvBoardDescriptor::brakeSpeed, 5.0f, true},
    };
    FlatWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RuskoRuvBoard* b = Board("pos = 0, 0, 0\n", std::string(c.line) + "\n");
        EXPECT_FLOAT_EQ(b->Type()->*c.field, c.want);
        EXPECT_EQ(loadPrinted.find("Warning") != std::string::npos, c.warned) << loadPrinted;
    }
    // The defaults, and the movement block fixed in code.
    RuskoRuvBoard* b = Board();
    const RuskoRuvBoardDescriptor* t = b->Type();
    const float defaults[] = {t->acceleration,  t->drag,          t->rotationSpeed,
                              t->rotationDrag,  t->gravityGround, t->gravityAir,
                              t->minGrindSpeed, t->maxGrindSpeed, t->minGrindEntrySpeed,
                              t->brakeSpeed};
    const float want[] = {1500.0f,  0.35f,   12.566371f, 4.71238899f, -980.0f,
                          -2205.0f, 1000.0f, 2000.0f,    500.0f,      5.0f};
    for (int i = 0; i < 10; i++)
        EXPECT_FLOAT_EQ(defaults[i], want[i]) << i;
    EXPECT_FLOAT_EQ(t->movement.radius, 110.0f);
    EXPECT_FLOAT_EQ(t->movement.maxSpeed, 2500.0f);
    EXPECT_EQ(t->movement.motionFlags, u32(kMotionNoMove));
    EXPECT_EQ(t->movement.mode, 1);
    EXPECT_EQ(loadPrinted.find("Warning"), std::string::npos) << loadPrinted;
    // Every clip by name, "idle01" twice.
    for (int i = 0; i < kRuvAnims; i++)
        EXPECT_NE(t->anims[i], nullptr) << i;
    EXPECT_EQ(t->anims[kRuvAnimIdle], t->anims[kRuvAnimIdleAgain]);
}

// The first update sends the hero 11 with the board and starts driving, which pushes the camera's
// locked state; 50 goes back to Idle only after 49 activated the board, and the next update
// seats the hero again.
TEST_F(RuvBoardTest, FirstUpdateSeatsTheHeroAndTheActiveFlagGates50) {
    FlatWorld();
    RuskoRuvBoard* b = Board();
    ASSERT_EQ(b->fsm.GetState(), kRuvIdle);
    Frames(b, 1);
    EXPECT_EQ(hero->Count(kMsgEnterMountable), 1);
    EXPECT_EQ(b->fsm.GetState(), kRuvDriving);
    EXPECT_EQ(camera.Count(kMsgCameraPushLocked), 1);
    Frames(b, 5);
    EXPECT_EQ(hero->Count(kMsgEnterMountable), 1) << "once";
    Bare(b, kMsgMountStop);
    EXPECT_EQ(b->fsm.GetState(), kRuvDriving) << "never activated";
    Bare(b, kMsgMountStart);
    EXPECT_TRUE(b->active);
    Bare(b, kMsgMountStart);
    Bare(b, kMsgMountStop);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(b->fsm.GetState(), kRuvIdle);
    EXPECT_EQ(camera.Count(kMsgCameraPopLocked), 1) << "leaving Driving pops it";
    Frames(b, 1);
    EXPECT_EQ(hero->Count(kMsgEnterMountable), 2);
    EXPECT_EQ(b->fsm.GetState(), kRuvDriving);
}

// The explode cycle: the board stops, a life goes (not with the invincible switch), the mask comes
// after 1 s and the restart after 3 s with the mask leaving, health 3 and 148 to the scene; a
// second explosion meanwhile does nothing. After a fall (62) the camera is told 201 and 101 at
// once and 201 and 102 at the restart; without it only 201 at the restart.
TEST_F(RuvBoardTest, ExplodeCycleWithAndWithoutAFall) {
    struct Case {
        bool fall;
        bool invincible;
        int livesLost;
    } cases[] = {{false, false, 1}, {true, false, 1}, {true, true, 0}};
    FlatWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fall " << c.fall << " invincible " << c.invincible);
        RuskoRuvBoard* b = Driving();
        ScreenEffect::screenMask.SetState(ScreenMask::kOff);
        gb.invincible = c.invincible;
        gb.gameStateData.SetDorvinCurrentLives(5);
        gb.gameStateData.SetDorvinCurrentHealth(2);
        b->movement.vel = OrnVector3(0.0f, 0.0f, -900.0f);
        if (c.fall) {
            Bare(b, kMsgFallDieEnter);
            EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 0);
            EXPECT_EQ(camera.heard,
                      (std::vector<int>{kMsgCameraDropCustomMatrix, kMsgCameraPushLocked}));
        }
        b->Explode();
        EXPECT_TRUE(b->IsInDieState());
        ExpectNear(b->movement.vel, OrnVector3(0, 0, 0), 1e-6f, "stopped");
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 5 - c.livesLost);
        b->Explode();
        Bare(b, kMsgFallDieEnter);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 5 - c.livesLost) << "once";
        const size_t heardAtOnce = camera.heard.size();
        camera.views.clear();
        Frames(b, 58);
        EXPECT_EQ(ScreenEffect::screenMask.GetState(), int(ScreenMask::kOff));
        EXPECT_TRUE(camera.views.empty()) << "no camera while exploded";
        Frames(b, 3);
        EXPECT_EQ(ScreenEffect::screenMask.GetState(), int(ScreenMask::kClosing));
        Frames(b, 117);
        EXPECT_TRUE(b->exploded) << "not yet";
        EXPECT_EQ(Broadcasts(kMsgRideRestart), 0);
        Frames(b, 4);
        EXPECT_FALSE(b->exploded);
        EXPECT_EQ(ScreenEffect::screenMask.GetState(), int(ScreenMask::kOpening));
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
        EXPECT_EQ(Broadcasts(kMsgRideRestart), 1);
        const std::vector<int> atRestart(camera.heard.begin() + long(heardAtOnce),
                                         camera.heard.end());
        EXPECT_EQ(std::count(atRestart.begin(), atRestart.end(), kMsgCameraDropCustomMatrix), 1);
        EXPECT_EQ(std::count(atRestart.begin(), atRestart.end(), kMsgCameraPopLocked),
                  c.fall ? 1 : 0);
        EXPECT_EQ(std::count(atRestart.begin(), atRestart.end(), kMsgCameraHeroData), 1);
        EXPECT_FALSE(camera.views.empty()) << "the camera runs again";
        gb.invincible = false;
    }
}

// 137 from a point facing +Z: the board starts again 300 above it and 300 along -Z, facing -Z;
// after the restart its frame has no rotation and the hero faces that way at its position.
TEST_F(RuvBoardTest, RestartPointAndTheFrameAfterRestartAndReset) {
    FlatWorld();
    RuskoRuvBoard* b = Driving("pos = 0, 0, 0\nrot = 0, 1.2, 0\n");
    // After Reset: rotated by pi + the "rot" yaw.
    Matrix want;
    want.SetRotationYaw(kPi + 1.2f);
    b->Reset();
    ExpectNear(b->frame.GetZAxis(), want.GetZAxis(), 1e-5f, "reset frame");
    Frames(b, 1);
    OrnPropDescriptor pointType{};
    OrnProp point{};
    point.descriptor = &pointType;
    Matrix at = Matrix::identity;
    at.SetTranslation(OrnVector3(500.0f, 0.0f, 800.0f));
    point.matrix = &at;
    Message_RestartPointActivated m{};
    m.id = kMsgRestartPointActivated;
    m.checkpoint = &point;
    m.restartPosition = OrnVector3(500.0f, 0.0f, 800.0f);
    b->Message(&m);
    ExpectNear(b->restartPos, OrnVector3(500.0f, 300.0f, 500.0f), 1e-3f, "restart position");
    ExpectNear(b->restartDir, OrnVector3(0.0f, 0.0f, -1.0f), 1e-6f, "restart facing");
    b->Explode();
    Frames(b, 185);
    ASSERT_FALSE(b->exploded);
    ExpectNear(hero->matrix->GetZAxis(), OrnVector3(0, 0, -1), 1e-6f, "the hero's facing");
    // The restart placed the board without rotation; the frames since are driving's.
    b->Explode();
    b->restartTimer = 1e-4f;
    b->maskStarted = true;
    Frames(b, 1);
    ExpectNear(b->frame.GetZAxis(), OrnVector3(0, 0, 1), 1e-3f, "restart frame");
    ExpectNear(b->frame.GetXAxis(), OrnVector3(1, 0, 0), 1e-3f, "restart frame");
}

// 144 and 196 put the board at the place with the yaw, still, and run the camera at once from the
// model's frame; 196 also clears the pitch and roll and tells the scene 149, which rebuilds the
// "GRIND" breakables only.
TEST_F(RuvBoardTest, TeleportsAndTheRailsRebuilt) {
    FlatWorld();
    struct Case {
        int id;
        bool rebuilds;
    } cases[] = {{kMsgTeleport, false}, {kMsgCableCartTeleport, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RuskoRuvBoard* b = Driving();
        Shatterable* rail = AddRail(OrnVector3(0, 0, 0), OrnVector3(0, 0, -500));
        Shatterable* other = AddRail(OrnVector3(900, 0, 0), OrnVector3(900, 0, -500), "CRATE");
        rail->shatterState = other->shatterState = kShatterGone;
        b->movement.vel = OrnVector3(300.0f, 0.0f, 0.0f);
        b->movement.angVel = OrnVector3(0.0f, 2.0f, 0.0f);
        b->movement.rot = OrnVector3(0.3f, 0.0f, 0.2f);
        const OrnVector3 to(1000.0f, 200.0f, -3000.0f);
        if (c.id == kMsgTeleport) {
            Message_Teleport m{};
            m.id = kMsgTeleport;
            m.position = to;
            m.yaw = 0.5f;
            b->Message(&m);
        } else {
            Message_CableCartTeleport m{};
            m.id = kMsgCableCartTeleport;
            m.position = OrnVector4(to.x, to.y, to.z, 1.0f);
            m.yaw = 0.5f;
            b->Message(&m);
        }
        ExpectNear(b->movement.pos, to, 1e-3f, "placed");
        ExpectNear(b->movement.vel, OrnVector3(0, 0, 0), 1e-6f, "still");
        EXPECT_FLOAT_EQ(b->movement.rot.y, 0.5f);
        EXPECT_EQ(b->movement.rot.x == 0.0f && b->movement.rot.z == 0.0f, c.rebuilds);
        ExpectNear(b->matrix->GetTranslation(), to, 1e-3f, "the model with it");
        ASSERT_EQ(camera.views.size(), 1u) << "the camera at once";
        ExpectNear(b->cameraFrame.GetTranslation(), to, 1e-3f, "snapped");
        EXPECT_EQ(Broadcasts(kMsgRideTeleport), c.rebuilds ? 1 : 0);
        EXPECT_EQ(rail->shatterState, c.rebuilds ? kShatterWhole : kShatterGone);
        EXPECT_EQ(other->shatterState, kShatterGone);
        rails.clear();
        lines.propHead.next = lines.propHead.prev = &lines.propHead;
    }
}

// The traps ask the hero's mount what it last ran into: the board's sweep contact, none without.
TEST_F(RuvBoardTest, TheFaceAnswersTheLastHitProp) {
    FlatWorld();
    RuskoRuvBoard* b = Driving();
    MountableFace* face = Mountable_Face(b);
    EXPECT_EQ(face->GetLastHitProp(), nullptr);
    OrnProp* trap = Bale(OrnVector3(0.0f, 150.0f, -400.0f), 60.0f, "TrapMoving");
    b->movement.vel = OrnVector3(0.0f, 0.0f, -800.0f);
    for (int i = 0; i < 60 && !face->GetLastHitProp(); i++)
        Frames(b, 1);
    EXPECT_EQ(face->GetLastHitProp(), trap);
}

// The camera's pop at tear-down is sent only while the game camera is there.
TEST_F(RuvBoardTest, TearDownPopsTheCameraOnlyWhileThereIsOne) {
    FlatWorld();
    RuskoRuvBoard* b = Driving();
    gb.camera = nullptr;
    TornDown(b);
    EXPECT_TRUE(camera.heard.empty());
    gb.camera = &camera;
    RuskoRuvBoard* c = Driving();
    TornDown(c);
    EXPECT_EQ(camera.Count(kMsgCameraPopLocked), 1);
}

} // namespace
