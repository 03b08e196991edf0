// The hero's submarine in a small world built in the test (a far sea bed, walls placed by the
// tests), with a pad of the test's own, the camera that keeps its messages, the recording fakes
// of sounds, HUD, cutscenes and rumble, a fixed frame time of 1/60 s and seeded generators: the
// base's water resistance, pitch limit, pushes and placing; the states and messages; the death,
// explosion, its debris and ring clocks, and restart with its camera; driving and reversing,
// the fins, the fans and their bubbles, the head light; the pulse gun's cooldown (held in the
// squid fight while a cutscene plays), reach, ribbons, and rings at a wall or where a pulse
// expires; the shield and its hum's volume; the pinch, also through the icebergs' collision.
// With a hero aboard (a stand-in that notes his messages) and the scene's area messages routed
// by the test: the boarding, the teleport, the restart's message to every prop and its health
// bonuses, a bite while he is invincible, the squid fight's lost contact, the quiet countdown,
// and the characters a pulse asks and the sparks on a hit.
#include <cmath>
#include <string>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/omnilight.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/bubbles.h"
#include "game/effects/screeneffect.h"
#include "game/triggers/teleportprop.h"
#include "game/hero/restartmessage.h"
#include "game/props/hazards/traps.h"
#include "game/effects/shockwave.h"
#include "game/hero/collectable.h"
#include "game/vehicles/submarine.h"
#include "game/vehicles/subpulsegun.h"
#include "tests/game/linkfakes.h"
#include "tests/game/minigames/listeningminigame.h"
#include "tests/game/props/progressfixture.h"
#include "tests/game/vehicles/boatfixture.h"
#include "tests/game/vehicles/contactbiter.h"
#include "tests/support/enginefixture.h"
#include "tests/support/handmodel.h"

namespace {

using boattest::BoatWorld;
using boattest::ExpectNear;
using boattest::MeshBuilder;

const float kSubDt = 1.0f / 60.0f;

// The kept camera that also records the pops and restarts the submarine asks of it.
class PoppingCamera : public boattest::KeepingCamera {
  public:
    int pops = 0;
    int restarts = 0;
    OrnVector3 restartAt;
    void PopGameCamera(float, float, const OrnVector3&, const OrnVector3&) override { pops++; }
    void Restart(const OrnVector3& at) override {
        restarts++;
        restartAt = at;
    }
};

class SubmarineTest : public BoatWorld {
  protected:
    void SetUp() override {
        BoatWorld::SetUp();
        popping.descriptor = &cameraType;
        gb.camera = &popping;
        OmniLight_InitModule();
        ScreenEffect::Reset();
    }
    void TearDown() override {
        for (OrnProp* g : guns) {
            g->Deinit();
            Orn_Delete(g);
        }
        popping.descriptor = nullptr;
        BoatWorld::TearDown();
        OmniLight_DeinitModule();
        ScreenEffect::Reset();
    }
    // The sea bed far below, and the walls the test asks for: a wall across z at each value.
    void World(std::initializer_list<float> wallsAtZ = {}) {
        MeshBuilder b;
        b.Floor(-20000.0f, -20000.0f, 20000.0f, 20000.0f, -5000.0f);
        for (float z : wallsAtZ) {
            const OrnVector3 a(-5000, -4000, z), c(5000, -4000, z), d(5000, 4000, z),
                e(-5000, 4000, z);
            b.Tri(a, c, d);
            b.Tri(a, d, e);
        }
        Begin(b);
    }
    Submarine* Sub(const std::string& lines = "pos = 0, 0, 0\n") {
        return Boat<Submarine>("CLS_Submarine", lines);
    }
    // A submarine already driving (its first update has run).
    Submarine* Driving() {
        World();
        Submarine* s = Sub();
        Frames(s, 1);
        EXPECT_EQ(s->fsm.GetState(), kSubDriving);
        return s;
    }
    // The pulse gun manager with a pool of n, linked to the submarine's type.
    SubmarinePulseGun_ProjMgr_01* Gun(Submarine* s, int n) {
        const OrnPropCreationTable* row = Row("CLS_SubmarinePulseGun_ProjMgr_01");
        OrnPropDescriptor* d = row->createDescriptor();
        d->Init();
        d->creationRow = row;
        descs.push_back(d);
        static_cast<ProjectileManagerDescriptor*>(d)->maxProjectiles = n;
        d->LoadDone();
        OrnProp* p = row->createProp();
        p->descriptor = d;
        p->Init();
        guns.push_back(p);
        p->LoadDone();
        SubmarinePulseGun_ProjMgr_01* gun = static_cast<SubmarinePulseGun_ProjMgr_01*>(p);
        if (s) s->Type()->pulseGun = gun;
        return gun;
    }
    PoppingCamera popping{};
    std::vector<OrnProp*> guns;
    void Tap(int button) {
        pad.previous[button] = pad.current[button];
        pad.current[button] = 1.0f;
    }
    void Release(int button) {
        pad.previous[button] = pad.current[button];
        pad.current[button] = 0.0f;
    }
};

// Without thrust every axis slows by (1 - 0.5 dt) an update on top of the hull's horizontal
// drag; nothing pulls it down. Pushes add up at once; 30 places it at once.
TEST_F(SubmarineTest, WaterResistancePushesAndPlacing) {
    Submarine* s = Driving();
    s->movement.drag = 0.0f;    // the hull's own horizontal drag aside
    Bare(s, kMsgSubSquidStart); // and the keel, which this mode skips
    OrnVector3 push(300.0f, 600.0f, -400.0f);
    s->Push(push);
    s->Push(push);
    ExpectNear(s->movement.vel, push * 2.0f, 1e-3f, "pushes add up");
    const OrnVector3 before = s->movement.vel;
    Frames(s, 1);
    ExpectNear(s->movement.vel, before * (1.0f - 0.5f * kSubDt), 0.01f,
               "the water slows every axis and nothing pulls it down");
    Message_PopMountable pop;
    pop.id = kMsgPopMountable;
    pop.position = OrnVector4(100.0f, -200.0f, 300.0f, 1.0f);
    pop.rotation = OrnVector4(0.0f, 1.0f, 0.0f, 0.0f);
    s->Message(&pop);
    ExpectNear(s->movement.pos, OrnVector3(100.0f, -200.0f, 300.0f), 1e-3f, "placed at once");
    ExpectNear(s->movement.vel, OrnVector3(0, 0, 0), 0.0f, "velocity cleared");
    EXPECT_FLOAT_EQ(s->movement.rot.y, 1.0f);
}

// A pitch rate that carries the nose past 75 degrees stops there with the rate zeroed, either
// way; a pitch of exactly pi is left alone.
TEST_F(SubmarineTest, PitchStopsAt75Degrees) {
    struct Case {
        float pitch, expected;
        bool rateZeroed;
    } cases[] = {{1.4f, kSubmarinePitchUp, true},
                 {4.8f, kSubmarinePitchDown, true},
                 {1.0f, 1.0f, false},
                 {kPi, kPi, false}};
    World();
    Submarine* s = Sub();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        s->movement.rot.x = c.pitch;
        s->movement.angVel.x = 0.5f;
        s->WaterAndPitch(kSubDt);
        EXPECT_FLOAT_EQ(s->movement.rot.x, c.expected);
        EXPECT_EQ(s->movement.angVel.x == 0.0f, c.rateZeroed);
    }
}

// The first update boards and enters Driving (the camera locked once); 49 is refused in the
// minigame states; 89 and 91 switch, 90 and 92 return with a camera snap; asking for the
// current state changes nothing.
TEST_F(SubmarineTest, StatesAndTheirMessages) {
    World();
    Submarine* s = Sub();
    EXPECT_EQ(s->fsm.GetState(), kSubIdle);
    Frames(s, 1);
    EXPECT_EQ(s->fsm.GetState(), kSubDriving);
    EXPECT_EQ(popping.Count(101), 1);
    Frames(s, 3);
    EXPECT_EQ(popping.Count(101), 1) << "boards once";
    struct Step {
        int message;
        int state;
    } steps[] = {{kMsgSubSquidStart, kSubGiantSquid},       {kMsgSubSquidStart, kSubGiantSquid},
                 {kMsgMountStart, kSubGiantSquid},          {kMsgSubSquidEnd, kSubDriving},
                 {kMsgSubMissileStart, kSubMissileCommand}, {kMsgMountStart, kSubMissileCommand},
                 {kMsgSubMissileEnd, kSubDriving}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.message);
        s->cameraSnap = false;
        Bare(s, st.message);
        EXPECT_EQ(s->fsm.GetState(), st.state);
        if (st.message == kMsgSubSquidEnd || st.message == kMsgSubMissileEnd) {
            EXPECT_TRUE(s->cameraSnap);
        }
    }
    EXPECT_FALSE(s->active) << "49 was refused in the minigame states";
    Bare(s, kMsgMountStart);
    EXPECT_TRUE(s->active);
}

// A restart point at the origin facing +Z: the restart place is 300 above and 300 ahead of
// it, facing -Z; the submarine itself does not move.
TEST_F(SubmarineTest, RestartPointMovesOnlyTheRestartPlace) {
    World();
    Submarine* s = Sub("pos = 500, 0, 500\n");
    OrnProp point{};
    Matrix at = Matrix::identity;
    point.matrix = &at;
    Message_RestartPointActivated m;
    m.id = kMsgRestartPointActivated;
    m.checkpoint = &point;
    m.restartPosition = OrnVector3(0, 0, 0);
    m.cameraPosition = OrnVector3(10, 20, 30);
    s->Message(&m);
    ExpectNear(OrnVector3(s->restartDir.x, s->restartDir.y, s->restartDir.z), OrnVector3(0, 0, -1),
               1e-6f, "dir");
    ExpectNear(OrnVector3(s->restartPos.x, s->restartPos.y, s->restartPos.z),
               OrnVector3(0, 300, -300), 1e-4f, "pos");
    ExpectNear(s->movement.pos, OrnVector3(500, 0, 500), 1e-4f, "not moved");
}

// Explode: once; a life unless invincible (message 8 never); 293 once; the mask at 2 s left,
// once; the restart at 3 s at the restart place with health 3; nothing drawn meanwhile. In the
// squid mode: 1 s, no explosion, no sound, no life.
TEST_F(SubmarineTest, ExplodeCountsDownAndRestarts) {
    struct Case {
        const char* what;
        int message; // 0: Explode
        bool invincible;
        bool squid;
        int livesLost;
        bool sound;
        int seconds;
    } cases[] = {{"explode", 0, false, false, 1, true, 3},
                 {"invincible", 0, true, false, 0, true, 3},
                 {"message 8", kMsgSubKill, false, false, 0, true, 3},
                 {"squid", 0, false, true, 0, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressFakes::Start();
        ProgressFakes::scripted = true;
        gb.gameStateData.SetDorvinCurrentLives(5);
        gb.invincible = c.invincible;
        World();
        Submarine* s = Sub("pos = 0, 0, 0\n");
        Frames(s, 1);
        if (c.squid) Bare(s, kMsgSubSquidStart);
        s->movement.pos = OrnVector3(900, 0, 0);
        if (c.message)
            Bare(s, c.message);
        else
            s->Explode();
        s->Explode();
        EXPECT_TRUE(s->dead);
        EXPECT_EQ(s->exploding, !c.squid);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 5 - c.livesLost);
        int explosions = 0;
        for (const ProgressFakes::SoundCall& call : ProgressFakes::sounds())
            explosions += call.event == 293;
        EXPECT_EQ(explosions, c.sound ? 1 : 0);
        EXPECT_EQ(ProgressFakes::Count("cutscene stop all"), 1);
        int maskFrames = 0;
        const int frames = c.seconds * 60;
        for (int i = 0; i < frames - 2; i++) {
            const int was = ScreenEffect::screenMask.state;
            Frames(s, 1);
            if (was != ScreenMask::kClosing &&
                ScreenEffect::screenMask.state == ScreenMask::kClosing)
                maskFrames++;
        }
        EXPECT_TRUE(s->dead) << "still counting down";
        EXPECT_EQ(maskFrames, c.seconds == 3 ? 1 : 1) << "the mask starts once";
        Frames(s, 3);
        EXPECT_FALSE(s->dead);
        EXPECT_FALSE(s->exploding);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
        ExpectNear(s->movement.pos, OrnVector3(0, 0, 0), 1.0f, "back at the restart place");
        gb.invincible = false;
    }
}

// Message 8 while the invincibility switch is on does nothing: no explosion, no sound, no
// countdown.
TEST_F(SubmarineTest, MessageEightWhileInvincibleDoesNothing) {
    ProgressFakes::Start();
    ProgressFakes::scripted = true;
    gb.gameStateData.SetDorvinCurrentLives(5);
    Submarine* s = Driving();
    gb.invincible = true;
    Bare(s, kMsgSubKill);
    gb.invincible = false;
    EXPECT_FALSE(s->dead);
    EXPECT_FALSE(s->exploding);
    EXPECT_EQ(s->deathTimer, 0.0f);
    for (const ProgressFakes::SoundCall& call : ProgressFakes::sounds())
        EXPECT_NE(call.event, 293);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 5);
    Frames(s, 1);
    EXPECT_EQ(s->fsm.GetState(), kSubDriving);
}

// The crush: the hull's own sphere inside the collision of a moving iceberg takes the hero's
// health in the update; inside a rock of another type, or clear of it, it does not. Each case
// stands 5000 along x from the last.
TEST_F(SubmarineTest, AMovingIcebergOverTheHullCrushesIt) {
    struct Case {
        const char* what;
        const char* type;
        float apart; // the iceberg's distance from the hull's centre
        int health;
    } cases[] = {{"in another rock", "ROCK_ICEBERG", 0.0f, 3},
                 {"clear of a moving iceberg", kSubmarineIcebergType, 1000.0f, 3},
                 {"in a moving iceberg", kSubmarineIcebergType, 0.0f, 0}};
    const int n = int(sizeof cases / sizeof cases[0]);
    Submarine* s = Driving();
    std::vector<IceBergCrusher*> bergs;
    std::vector<OrnCollisionInfo> infos(n);
    std::vector<OrnVector3> places(n);
    for (int i = 0; i < n; i++) {
        bergs.push_back(Boat<IceBergCrusher>("CLS_IceBergCrusher", "pos = 0, 0, 0\n"));
        bergs[i]->descriptor->name = const_cast<char*>(cases[i].type);
        infos[i] = OrnCollisionInfo{0, true, bergs[i], nullptr};
        places[i] = OrnVector3(5000.0f * float(i) + cases[i].apart, 0, 0);
        mgr.AddSphere(&places[i], 60.0f, 0, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC,
                      &infos[i], 0);
    }
    mgr.Update();
    for (int i = 0; i < n; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        gb.gameStateData.SetDorvinCurrentHealth(3);
        s->movement.pos = OrnVector3(5000.0f * float(i), 0, 0);
        s->movement.vel = OrnVector3(0, 0, 0);
        Frames(s, 1);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.health);
    }
    for (int i = 0; i < n; i++) {
        infos[i].enabled = false;
        bergs[i]->descriptor->name = nullptr;
    }
}

// Full stick: the yaw rate settles near 2 radians per second and the roll is a quarter of it;
// full thrust settles near 1152 units per second and never passes 2000.
TEST_F(SubmarineTest, StickAndThrustSettle) {
    Submarine* s = Driving();
    pad.stickX = -1.0f;
    Frames(s, 600);
    // pi dt added, a share pi / 2 dt braked an update: 2 (1 - pi / 2 dt) after the brake.
    EXPECT_NEAR(s->movement.angVel.y, 2.0f * (1.0f - 0.5f * kPi * kSubDt), 1e-3f);
    // The roll is a quarter of the rate the stick left, before the step's brake.
    EXPECT_NEAR(s->movement.rot.z, 0.25f * 2.0f, 1e-3f);
    pad.stickX = 0.0f;
    Frames(s, 600);
    Press(5, true);
    float top = 0.0f;
    for (int i = 0; i < 600; i++) {
        Frames(s, 1);
        top = std::fmax(top, s->movement.speed);
    }
    EXPECT_NEAR(s->movement.speed, 1152.0f, 60.0f);
    EXPECT_LE(top, 2000.0f);
}

// A wall 700 ahead puts the head light about 200 ahead of the hull once it settles; an open
// view 2000.
TEST_F(SubmarineTest, HeadLightSitsShortOfTheWall) {
    struct Case {
        bool wall;
        float expected;
    } cases[] = {{true, 200.0f}, {false, 2000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        if (c.wall)
            World({-700.0f});
        else
            World();
        Submarine* s = Sub("pos = 0, 0, 0\n");
        Frames(s, 200);
        ASSERT_NE(s->headLight, nullptr);
        EXPECT_NEAR(s->lightDistance, c.expected, 5.0f);
    }
}

// Presses 0.1 s apart fire one pulse, 0.25 s apart two; a press with no gun fires nothing.
TEST_F(SubmarineTest, PressesCloserThanTheCooldownFireOnce) {
    struct Case {
        int gap; // updates between the presses
        int shots;
    } cases[] = {{6, 1}, {15, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        Submarine* s = Driving();
        SubmarinePulseGun_ProjMgr_01* gun = Gun(s, 8);
        int shots = 0;
        for (int press = 0; press < 2; press++) {
            Tap(6);
            Frames(s, 1);
            shots = gun->LiveCount();
            Release(6);
            for (int i = 1; i < c.gap; i++) {
                Frames(s, 1);
                Release(6);
            }
        }
        EXPECT_EQ(gun->LiveCount(), c.shots);
        (void)shots;
    }
}

// A young pulse tests 0.2 s of flight ahead, an old one a second; after a hit the reach runs to
// the impact point.
TEST_F(SubmarineTest, PulseReachGrowsWithAge) {
    SubmarinePulseGun_Proj_01 p;
    p.Init(OrnVector3(0, 0, 0), OrnVector3(0, 0, -8000.0f));
    struct Case {
        float age, reach;
    } cases[] = {{0.0f, 1600.0f}, {0.3f, 4000.0f}, {2.0f, 8000.0f}};
    for (const Case& c : cases) {
        p.age = c.age;
        EXPECT_NEAR(p.Reach().Magnitude(), c.reach, 0.5f) << c.age;
    }
    p.state = SubmarinePulseGun_Proj_01::kHitObject;
    p.hitPoint = OrnVector3(0, 0, -300.0f);
    ExpectNear(p.Reach(), OrnVector3(0, 0, -300.0f), 1e-3f, "to the impact");
}

// A pool size outside 1 to 256 keeps the default with a warning; the global pointer is
// cleared when its manager goes.
TEST_F(SubmarineTest, PulseGunLoadChecksAndTheGlobalPointer) {
    World();
    testing::internal::CaptureStdout();
    SubmarinePulseGun_ProjMgr_01* gun = Gun(nullptr, 1000);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("\"MaxProjectiles\" 1000 is outside 1 to 256"), std::string::npos)
        << printed;
    EXPECT_EQ(gpSubmarinePulseGun_ProjMgr_01, gun);
    gun->Deinit();
    EXPECT_EQ(gpSubmarinePulseGun_ProjMgr_01, nullptr);
    gun->Init();
}

// The test's biter bites within 250 units only.
TEST_F(SubmarineTest, BiterBitesWithinReach) {
    World();
    ContactBiter* biter = Boat<ContactBiter>(&kContactBiterRow, "pos = 0, 0, 0\n");
    struct Case {
        float x;
        u32 bitten;
    } cases[] = {{249.0f, 1}, {251.0f, 0}};
    for (const Case& c : cases) {
        OrnVector3 at(c.x, 0, 0);
        u32 reply = 0;
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &at;
        m.radius = 150.0f;
        m.sender = nullptr;
        m.result = &reply;
        biter->Message(&m);
        EXPECT_EQ(reply, c.bitten) << c.x;
    }
}

// A ring that only records: running once activated, until the test stops it.
class RecordingRing : public ShockwaveProp {
  public:
    bool running = false;
    int starts = 0;
    Matrix place = Matrix::identity;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgISEnable) static_cast<Message_ISEnable*>(m)->enabled = running;
        if (m->id == kMsgShockwaveActivate) {
            running = true;
            starts++;
        }
    }
};

// Ten running rings refuse an eleventh and its sound; each ring starts where it was asked; an
// empty slot is skipped; the sound is not restarted while the last one still plays.
TEST_F(SubmarineTest, TenRingsAtMost) {
    World();
    SubmarinePulseGun_ProjMgr_01* gun = Gun(nullptr, 1);
    RecordingRing rings[kPulseGunShockwaves];
    for (int i = 0; i < kPulseGunShockwaves; i++) {
        rings[i].matrix = &rings[i].place;
        gun->shockwaves[i] = i == 3 ? nullptr : &rings[i];
    }
    auto soundsOf = [](int event) {
        int n = 0;
        for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
            n += c.event == event;
        return n;
    };
    for (int i = 0; i < 10; i++)
        gun->ActivateShockwave(OrnVector3(float(i), 0, 0));
    int started = 0;
    for (const RecordingRing& r : rings)
        started += r.starts;
    EXPECT_EQ(started, 9) << "nine slots hold rings";
    EXPECT_EQ(soundsOf(445), 9);
    EXPECT_FLOAT_EQ(rings[4].place.GetTranslation().x, 3.0f) << "the empty slot was skipped";
    rings[5].running = false;
    ProgressFakes::answers().voiceHeld = true;
    gun->ActivateShockwave(OrnVector3(50, 0, 0));
    EXPECT_EQ(rings[5].starts, 2);
    EXPECT_EQ(soundsOf(445), 9) << "the last impact sound still plays";
    for (int i = 0; i < kPulseGunShockwaves; i++)
        gun->shockwaves[i] = nullptr;
}

// The marker swells from 100 to 160 in 0.375 s on a lock and shrinks back as long; without a
// target it stays at 100.
TEST_F(SubmarineTest, MarkerPulsesOnALock) {
    Submarine* s = Driving();
    OrnProp target{};
    s->targetProp = &target;
    const int quarter = int(0.375f * 60.0f + 0.5f); // 22.5 updates: 23
    for (int i = 0; i < quarter; i++)
        s->DrawMarker(kSubDt);
    EXPECT_FLOAT_EQ(s->markerSize, 160.0f);
    EXPECT_FALSE(s->markerGrow);
    for (int i = 0; i < quarter; i++)
        s->DrawMarker(kSubDt);
    EXPECT_FLOAT_EQ(s->markerSize, 100.0f) << "back while the lock holds";
    s->targetProp = nullptr;
    s->DrawMarker(kSubDt);
    EXPECT_TRUE(s->markerGrow);
    EXPECT_FLOAT_EQ(s->markerSize, 100.0f);
}

// An ink hit darkens the second fade within 0.5 s; fully dark, it clears over 5 s; a hit while
// it clears darkens it again.
TEST_F(SubmarineTest, InkDarkensAndClears) {
    Submarine* s = Driving();
    ControlFloat& fade = ScreenEffect::screenAlpha2;
    auto run = [&](int updates) {
        for (int i = 0; i < updates; i++) {
            fade.Update();
            Frames(s, 1);
        }
    };
    s->InkHit();
    run(15);
    EXPECT_FLOAT_EQ(fade.value, 1.0f) << "dark within half a second at 30 steps a second";
    EXPECT_FLOAT_EQ(fade.target, 0.0f) << "and clearing";
    EXPECT_FALSE(s->inkFlash);
    run(60);
    EXPECT_GT(fade.value, 0.5f) << "clearing takes 5 s of steps";
    s->InkHit();
    run(15);
    EXPECT_FLOAT_EQ(fade.value, 1.0f) << "dark again";
    run(151);
    EXPECT_FLOAT_EQ(fade.value, 0.0f);
}

// The shield flashes for a second after a bite and goes dark at once when the hero's health
// is gone.
TEST_F(SubmarineTest, ShieldFadesInASecond) {
    Submarine* s = Driving();
    s->shieldTimer = 1.0f;
    Frames(s, 30);
    EXPECT_NEAR(s->shieldTimer, 0.5f, 1e-3f);
    gb.gameStateData.SetDorvinCurrentHealth(0);
    Frames(s, 1);
    EXPECT_FLOAT_EQ(s->shieldTimer, 0.0f);
}

// The shield's hum (456) starts at full volume with the flash, its volume falls with the flash
// to silence in a second, and then its voice stops; a hero at 0 health stops it at once, with
// no volume heard in that update.
TEST_F(SubmarineTest, ShieldHumFadesWithTheFlash) {
    const int kHum = 456;
    auto humVolumes = [&] {
        std::vector<int> v;
        for (const ProgressFakes::VolumeCall& c : ProgressFakes::volumes())
            if (c.event == kHum) v.push_back(c.volume);
        return v;
    };
    auto humStarts = [&] {
        std::vector<int> v;
        for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
            if (c.event == kHum) v.push_back(c.volume);
        return v;
    };
    Submarine* s = Driving();
    ProgressFakes::Start();
    ProgressFakes::answers().ownVoices = true;
    s->shieldTimer = 1.0f;
    Frames(s, 1);
    EXPECT_EQ(humStarts(), std::vector<int>{255}) << "started once at full volume";
    Frames(s, 30);
    ASSERT_FALSE(humVolumes().empty());
    EXPECT_NEAR(humVolumes().back(), 255 / 2, 3) << "half a second: half the volume";
    EXPECT_EQ(ProgressFakes::Count("mixer stop 456"), 0);
    Frames(s, 32); // a second and a little more
    const std::vector<int> fall = humVolumes();
    for (size_t i = 1; i < fall.size(); i++)
        EXPECT_LE(fall[i], fall[i - 1]) << "update " << i;
    EXPECT_EQ(fall.back(), 0) << "silent after a second";
    EXPECT_EQ(ProgressFakes::Count("mixer stop 456"), 1) << "and then stopped";
    EXPECT_EQ(humStarts().size(), 1u);

    ProgressFakes::Start();
    ProgressFakes::answers().ownVoices = true;
    s->shieldTimer = 1.0f;
    Frames(s, 10);
    const size_t heard = humVolumes().size();
    ASSERT_GT(heard, 0u);
    gb.gameStateData.SetDorvinCurrentHealth(0);
    Frames(s, 1);
    EXPECT_EQ(humVolumes().size(), heard) << "no volume in the update that silences it";
    EXPECT_EQ(ProgressFakes::Count("mixer stop 456"), 1);
}

// A wall just behind the hull, between it and its camera, fades the hull toward 0 and draws it
// last; in the open it stays whole and the flag is clear. After a snap the frame sits on the
// hull at once, and every camera update clears the snap.
TEST_F(SubmarineTest, HullFadesBehindAWallAndTheCameraSnaps) {
    struct Case {
        bool wall;
        float alpha;
        bool last;
    } cases[] = {{true, 0.0f, true}, {false, 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        if (c.wall)
            World({200.0f});
        else
            World();
        Submarine* s = Sub();
        Frames(s, 60);
        EXPECT_NEAR(s->fadeAlpha, c.alpha, 0.01f);
        EXPECT_EQ((s->flags & kPropVeryLast) != 0, c.last);
        EXPECT_FALSE(s->cameraSnap);
        s->movement.pos = OrnVector3(1000, 0, 0);
        s->matrix->SetTranslation(s->movement.pos);
        s->cameraSnap = true;
        Frames(s, 1);
        ExpectNear(s->cameraFrame.GetTranslation(), OrnVector3(1000, 0, 0), 1e-3f, "snapped");
        EXPECT_FALSE(s->cameraSnap);
    }
}

// In the ice-crystal mode the submarine keeps its place whatever the pad does.
TEST_F(SubmarineTest, MissileModeStandsStill) {
    Submarine* s = Driving();
    Bare(s, kMsgSubMissileStart);
    Press(5, true);
    pad.stickX = pad.stickY = 1.0f;
    Frames(s, 120);
    ExpectNear(s->movement.pos, OrnVector3(0, 0, 0), 1e-3f, "still");
}

// One iceberg at two points is no pinch; two icebergs among the first two touches pinch the
// hull: both get 160, the hero is hurt (292, the rumble) and his health is gone. Touches past
// the fourth are counted but not kept.
TEST_F(SubmarineTest, TwoIcebergsPinchOneDoesNot) {
    Submarine* s = Driving();
    IceBergCrusher* a = Boat<IceBergCrusher>("CLS_IceBergCrusher", "pos = 0, 0, 0\n");
    IceBergCrusher* b = Boat<IceBergCrusher>("CLS_IceBergCrusher", "pos = 0, 0, 0\n");
    struct Case {
        const char* what;
        std::vector<IceBergCrusher*> touches;
        bool pinch;
    } cases[] = {{"one iceberg twice", {a, a}, false},
                 {"a single touch", {a}, false},
                 {"two icebergs", {a, b}, true},
                 {"six touches", {b, a, a, a, a, a}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressFakes::Start();
        ProgressFakes::scripted = true;
        gb.gameStateData.SetDorvinCurrentHealth(3);
        a->fsm.SetState(a, kCrusherMoving);
        b->fsm.SetState(b, kCrusherMoving);
        for (OrnProp*& p : s->pinched)
            p = nullptr;
        s->pinchCount = 0;
        for (IceBergCrusher* t : c.touches)
            s->RecordPinch(t);
        EXPECT_EQ(s->pinchCount, int(c.touches.size()));
        s->ApplyPinch();
        EXPECT_EQ(a->fsm.GetState() == kCrusherIdle, c.pinch) << "the first iceberg halted";
        EXPECT_EQ(b->fsm.GetState() == kCrusherIdle, c.pinch) << "the second iceberg halted";
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.pinch ? 0 : 3);
        EXPECT_EQ(ProgressFakes::Count("rumble"), c.pinch ? 1 : 0);
    }
}

// An iceberg runs the path through its block's points (its own place is not on it) from end to
// end in "timetocompletepath" seconds; a halt holds it for 6 s, and then it goes on the way it
// went.
TEST_F(SubmarineTest, IcebergShuttlesAndHalts) {
    World();
    IceBergCrusher* a = Boat<IceBergCrusher>(
        "CLS_IceBergCrusher", "pos = 5000, 0, 0\ntimetocompletepath = 2\nwaypoints\n{\n"
                              "waypoint = 0, 0, 0\nwaypoint = 300, 0, 0\n}\n");
    ASSERT_TRUE(a->shuttle.hasPath);
    EXPECT_NEAR(a->shuttle.Point().x, 0.0f, 0.5f) << "the path starts at the block's first point";
    Frames(a, 60);
    EXPECT_NEAR(a->shuttle.progress, 0.5f, 1e-3f);
    EXPECT_NEAR(a->shuttle.Point().x, 150.0f, 1.0f);
    Frames(a, 120);
    EXPECT_NEAR(a->shuttle.progress, 0.5f, 0.02f) << "back again after reaching the end";
    EXPECT_FALSE(a->shuttle.forward);
    Bare(a, kMsgIceBergHalt);
    const float held = a->shuttle.progress;
    Frames(a, 359);
    EXPECT_EQ(a->shuttle.progress, held) << "halted";
    Frames(a, 11);
    EXPECT_LT(a->shuttle.progress, held) << "on its way back again";
}

// The hero stand-in the submarine carries: he notes what he is sent. Made over a zeroed block,
// so that the fields the submarine and the hero's own calls read and no stand-in sets are clear.
class RidingHero : public CheckpointHero {
  public:
    std::vector<int> got;
    void Message(OrnMessage* m) override {
        got.push_back(m->id);
        CheckpointHero::Message(m);
    }
    int Count(int id) const {
        int n = 0;
        for (int g : got)
            n += g == id;
        return n;
    }
};

// The submarine with a hero aboard and the scene's area messages routed by the test: each goes
// to the test's receivers whose message groups it names.
class CrewedSubmarineTest : public SubmarineTest {
  protected:
    void SetUp() override {
        SubmarineTest::SetUp();
        memset(static_cast<void*>(heroBlock), 0, sizeof heroBlock);
        hero = new (heroBlock) RidingHero;
        gb.hero = hero;
        LinkFakes::Reset();
        gb.sceneManager = &scene;
        // The scene holds no prop by name (the pulse gun's manager is the tests' own).
        LinkFakes::hooks.findProp = [](OrnSceneManager*, const char*) -> OrnProp* {
            return nullptr;
        };
        LinkFakes::hooks.sendMessage = [this](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                              OrnVector3*, float) {
            sent.push_back({m->id, mask});
            for (OrnProp* p : receivers)
                if (p->descriptor && (p->descriptor->classMask & mask)) p->Message(m);
            if (m->id != kMsgCharacterCollision) return;
            const u32* reply = static_cast<Message_CharacterCollision*>(m)->result;
            if (reply && *reply) bites++;
        };
    }
    void TearDown() override {
        LinkFakes::Reset();
        gb.sceneManager = nullptr;
        gb.hero = nullptr;
        hero->~RidingHero();
        SubmarineTest::TearDown();
    }
    int Sent(int id, unsigned mask) const {
        int n = 0;
        for (const auto& m : sent)
            n += m.first == id && m.second == mask;
        return n;
    }
    alignas(RidingHero) unsigned char heroBlock[sizeof(RidingHero)];
    RidingHero* hero = nullptr;
    OrnSceneManager scene{};
    std::vector<OrnProp*> receivers;
    std::vector<std::pair<int, unsigned>> sent;
    int bites = 0; // bite tests answered with a bite
};

// The first update sends the hero 11 (with this submarine) exactly once and enters Driving; he
// rides where it goes from then on.
TEST_F(CrewedSubmarineTest, FirstUpdateBoardsTheHeroOnce) {
    World();
    Submarine* s = Sub("pos = 100, -50, 200\n");
    Frames(s, 1);
    EXPECT_EQ(hero->Count(kMsgEnterMountable), 1);
    EXPECT_EQ(s->fsm.GetState(), kSubDriving);
    Frames(s, 30);
    EXPECT_EQ(hero->Count(kMsgEnterMountable), 1) << "once only";
    EXPECT_EQ(popping.pops, 1) << "the camera pops behind it once";
    ExpectNear(hero->movement.pos, s->movement.pos, 1e-3f, "the hero rides along");
}

// 144 puts the submarine at the destination with the yaw at once, snaps the camera there and
// writes the camera's place into the model's translation until the next living update.
TEST_F(CrewedSubmarineTest, TeleportMovesAtOnceAndSnapsTheCamera) {
    Submarine* s = Driving();
    s->cameraSnap = false;
    Message_Teleport m;
    m.id = kMsgTeleport;
    m.sender = nullptr;
    m.position = OrnVector3(1000.0f, -300.0f, 500.0f);
    m.cameraPosition = OrnVector3(1000.0f, 100.0f, 1300.0f);
    m.yaw = 1.25f;
    m.type = 0;
    s->Message(&m);
    ExpectNear(s->movement.pos, m.position, 1e-3f, "at the destination");
    EXPECT_FLOAT_EQ(s->movement.rot.y, 1.25f);
    EXPECT_TRUE(s->cameraSnap);
    ExpectNear(s->cameraFrame.GetTranslation(), m.cameraPosition, 1e-3f, "camera frame");
    ExpectNear(s->matrix->GetTranslation(), m.cameraPosition, 1e-3f, "model until the update");
    Frames(s, 1);
    ExpectNear(s->matrix->GetTranslation(), s->movement.pos, 1e-3f, "placed by the update");
}

// The restart asks every prop to restart its enemies (147, all groups) once, gives back full
// health and opens the mask. The health bonuses the hero took come back where they were placed;
// other pickups he took stay taken.
TEST_F(CrewedSubmarineTest, RestartAsksEveryPropOnceAndBringsBackHealthBonuses) {
    Submarine* s = Driving();
    Collectable* bonus = Boat<Collectable>("CLS_HealthPickup", "pos = 300, 0, 0\n");
    Collectable* life = Boat<Collectable>("CLS_ExtraLifePickup", "pos = -300, 0, 0\n");
    struct Taken {
        Collectable* item;
        const char* type;
    } taken[] = {{bonus, "HealthBonus"}, {life, "ExtraLife"}};
    OrnPropDescriptor** chain = &scene.descriptorList;
    for (const Taken& t : taken) {
        OrnPropDescriptor* d = t.item->descriptor;
        d->name = const_cast<char*>(t.type);
        d->firstInstance = t.item;
        *chain = d;
        chain = &d->nextDescriptor;
        t.item->placedInLevel = true;
        t.item->startActive = true;
        t.item->restartPos = t.item->GetPos();
        t.item->active = false;
        t.item->PlaceModel(OrnVector3(0, -900, 0)); // taken away
    }
    gb.gameStateData.SetDorvinCurrentHealth(0);
    s->Explode();
    Frames(s, 3 * 60 - 2);
    EXPECT_FALSE(bonus->active) << "not before the restart";
    Frames(s, 4);
    EXPECT_FALSE(s->dead);
    EXPECT_EQ(Sent(kMsgSubRestartEnemies, 0u), 1);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
    EXPECT_EQ(ScreenEffect::screenMask.state, ScreenMask::kOpening);
    EXPECT_TRUE(bonus->active);
    EXPECT_EQ(bonus->state, kCollectableIdle);
    ExpectNear(bonus->GetPos(), OrnVector3(300, 0, 0), 1e-3f, "the bonus where it was placed");
    EXPECT_FALSE(life->active);
    scene.descriptorList = nullptr;
    for (const Taken& t : taken)
        t.item->descriptor->name = nullptr;
}

// A biter in reach answers the bite test; while the hero is invincible the bite does nothing:
// no damage, no shield, no hit sound.
TEST_F(CrewedSubmarineTest, BiteWhileInvincibleDoesNothing) {
    Submarine* s = Driving();
    ContactBiter* biter = Boat<ContactBiter>(&kContactBiterRow, "pos = 100, 0, 0\n");
    receivers.push_back(biter);
    sent.clear();
    ProgressFakes::Start();
    ProgressFakes::scripted = true;
    gb.invincible = true;
    Frames(s, 10);
    gb.invincible = false;
    EXPECT_GT(bites, 0) << "the biter bit";
    EXPECT_EQ(Sent(kMsgCharacterCollision, 2u), 10) << "asked once an update, of group 2";
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
    EXPECT_FLOAT_EQ(s->shieldTimer, 0.0f);
    for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
        EXPECT_NE(c.event, 292);
}

// In the squid fight an arm's contact at health 1 costs the last point and tells the current
// minigame it is lost (87) in the same update; at health 3 it only hurts.
TEST_F(CrewedSubmarineTest, SquidArmContactAtHealthOneLosesTheFight) {
    struct Case {
        int health;
        int lost;
    } cases[] = {{1, 1}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        Submarine* s = Driving();
        Bare(s, kMsgSubSquidStart);
        MiniGame games{};
        ListeningMiniGame fight;
        games.current = &fight;
        gb.miniGame = &games;
        OrnProp arm{};
        hero->invulnerableTime = 0.0f;
        gb.gameStateData.SetDorvinCurrentHealth(c.health);
        s->movement.contactFlags = kContactWall;
        s->movement.wallProp = &arm;
        s->Update_GiantSquidMiniGame();
        gb.miniGame = nullptr;
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.health - 1);
        int lost = 0;
        for (int id : fight.heard)
            lost += id == kMsgSubMiniGameLost;
        EXPECT_EQ(lost, c.lost);
    }
}

// With the stick centred and no thrust the fans' speed dies away while they keep turning at
// -2 radians a second.
TEST_F(SubmarineTest, FansSpinIdleWithoutThrust) {
    Submarine* s = Driving();
    Press(5, true);
    Frames(s, 30);
    Press(5, false);
    EXPECT_LT(s->fanSpeed, -1.5f) << "thrust spins them up";
    Frames(s, 600);
    EXPECT_NEAR(s->fanSpeed, 0.0f, 1e-3f);
    const float before = s->fanAngle;
    Frames(s, 60);
    EXPECT_NEAR(s->fanAngle - before, -2.0f, 1e-3f);
}

// Two icebergs whose collision touches the hull's left and right reference points pinch it
// through the real sphere test: both halt and the hero's health is gone; one iceberg, or a
// rock of another type, does not. Each case stands 5000 along x from the last.
TEST_F(SubmarineTest, IcebergsPinchThroughTheirCollision) {
    struct Case {
        const char* what;
        bool second;          // an iceberg on the right too
        const char* leftType; // the type of what touches the left
        bool pinch;
    } cases[] = {{"both sides", true, kSubmarineIcebergType, true},
                 {"the left only", false, kSubmarineIcebergType, false},
                 {"a rock on the left", true, "ROCK_ICEBERG", false}};
    const int n = int(sizeof cases / sizeof cases[0]);
    Submarine* s = Driving();
    // Left and right of the hull, then bow and stern.
    HandModel hull({"A_hull"}, {"r_sphere_1", "r_sphere_2", "r_sphere_3", "r_sphere_4"},
                   {OrnVector3(-70, 0, 0), OrnVector3(70, 0, 0), OrnVector3(0, 0, -120),
                    OrnVector3(0, 0, 120)});
    std::vector<IceBergCrusher*> left, right;
    std::vector<OrnCollisionInfo> infos(2 * n);
    std::vector<OrnVector3> places(2 * n);
    for (int i = 0; i < n; i++) {
        left.push_back(Boat<IceBergCrusher>("CLS_IceBergCrusher", "pos = 0, 0, 0\n"));
        right.push_back(Boat<IceBergCrusher>("CLS_IceBergCrusher", "pos = 0, 0, 0\n"));
        left[i]->descriptor->name = const_cast<char*>(cases[i].leftType);
        right[i]->descriptor->name = const_cast<char*>(kSubmarineIcebergType);
        const float x = 5000.0f * float(i);
        infos[2 * i] = OrnCollisionInfo{0, true, left[i], nullptr};
        infos[2 * i + 1] = OrnCollisionInfo{0, true, right[i], nullptr};
        places[2 * i] = OrnVector3(x - 200.0f, 0, 0);
        places[2 * i + 1] = OrnVector3(x + 200.0f, 0, 0);
        mgr.AddSphere(&places[2 * i], 60.0f, 0, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC,
                      &infos[2 * i], 0);
        if (cases[i].second)
            mgr.AddSphere(&places[2 * i + 1], 60.0f, 0, OrnVector4(1, 1, 1, 1),
                          ORN_COLLISION_DYNAMIC, &infos[2 * i + 1], 0);
    }
    mgr.Update();
    for (int i = 0; i < n; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        gb.gameStateData.SetDorvinCurrentHealth(3);
        hull.model.placement.SetTranslation(OrnVector3(5000.0f * float(i), 0, 0));
        s->model = &hull.model;
        s->CollideWithIceBergs();
        s->model = nullptr;
        EXPECT_EQ(left[i]->fsm.GetState() == kCrusherIdle, c.pinch) << "the left iceberg halted";
        EXPECT_EQ(right[i]->fsm.GetState() == kCrusherIdle, c.pinch) << "the right iceberg halted";
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), c.pinch ? 0 : 3);
    }
    for (int i = 0; i < n; i++)
        left[i]->descriptor->name = right[i]->descriptor->name = nullptr;
}

// The explosion's clocks, at 60 updates a second: debris at 15 a second for as long as the
// countdown runs; the ring spreads to 1200 over 1.2 s, at most one ring step an update, two
// bubbles a step, and then stops; without the fire or the foot-dust system no ring particle
// (the radius still grows).
TEST_F(SubmarineTest, ExplosionDebrisAndRingClocks) {
    struct Case {
        bool fire, dust, ring;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fire << c.dust);
        lasertest::CountingParticles<LightParticleSystem> debris;
        lasertest::CountingParticles<CollectableParticleSystem> ring;
        lasertest::CountingParticles<BubbleParticleSystem> bubbles;
        lasertest::CountingParticles<FireParticleSystem> fire;
        lasertest::CountingParticles<FootDustParticleSystem> dust;
        gb.lightParticleSystem = &debris;
        gb.collectableParticleSystem = &ring;
        gb.bubbleParticleSystem = &bubbles;
        gb.fireParticleSystem = c.fire ? &fire : nullptr;
        gb.footDustParticleSystem = c.dust ? &dust : nullptr;
        Submarine* s = Driving();
        bubbles.made = 0;
        s->Explode();
        Frames(s, 30);
        EXPECT_EQ(debris.made, 8) << "at 0, 1/15, .. 7/15 s";
        Frames(s, 30);
        EXPECT_GE(debris.made, 15);
        EXPECT_LE(debris.made, 16);
        Frames(s, 15);
        EXPECT_NEAR(s->shockRadius, 1200.0f, 1.0f) << "eased out to 1200 by 1.2 s";
        const int rings = ring.made, steps = bubbles.made / 2;
        EXPECT_EQ(bubbles.made % 2, 0);
        if (c.ring) {
            EXPECT_GE(steps, 55) << "about one step each 0.02 s";
            EXPECT_LE(steps, 61);
            // 18 clock steps of dt each a ring step: nine particles on the 1/30 s clock.
            EXPECT_NEAR(float(rings), 9.0f * float(steps), 2.0f);
        } else {
            EXPECT_EQ(rings, 0);
            EXPECT_EQ(steps, 0);
        }
        Frames(s, 30);
        EXPECT_EQ(ring.made, rings) << "the ring has ended";
        EXPECT_EQ(bubbles.made / 2, steps);
        EXPECT_GT(debris.made, 20) << "the debris goes on";
        gb.lightParticleSystem = nullptr;
        gb.collectableParticleSystem = nullptr;
        gb.bubbleParticleSystem = nullptr;
        gb.fireParticleSystem = nullptr;
        gb.footDustParticleSystem = nullptr;
    }
}

// Restart puts the camera where "CameraPos" or the last restart point says; with neither, 800
// behind the restart place along the hull (facing -z or +x).
TEST_F(SubmarineTest, RestartCameraBehindWithoutCameraPos) {
    struct Case {
        const char* what;
        const char* lines;
        OrnVector3 dir;
        OrnVector3 camera;
    } cases[] = {
        {"facing -z", "pos = 500, 0, 500\n", OrnVector3(0, 0, -1), OrnVector3(500, 0, 1300)},
        {"facing +x", "pos = 500, 0, 500\n", OrnVector3(1, 0, 0), OrnVector3(-300, 0, 500)},
        {"a CameraPos block", "pos = 500, 0, 500\nCameraPos\n{\npos = 10, 20, 30\n}\n",
         OrnVector3(1, 0, 0), OrnVector3(10, 20, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World();
        Submarine* s = Sub(c.lines);
        Frames(s, 1);
        s->restartPos = OrnVector4(500.0f, 0.0f, 500.0f, 1.0f);
        s->restartDir = OrnVector4(c.dir.x, c.dir.y, c.dir.z, 0.0f);
        popping.restarts = 0;
        s->Restart();
        EXPECT_EQ(popping.restarts, 1);
        ExpectNear(popping.restartAt, c.camera, 0.01f, "the restart camera");
        ExpectNear(s->movement.pos, OrnVector3(500, 0, 500), 1e-3f, "at the restart place");
    }
}

// Reverse (button 7) backs the hull and spins the fans the other way; the pitch part of the
// side fins and the back fin's deflection flip while reversing, the side fins' yaw part not.
TEST_F(SubmarineTest, ReverseBacksAndFlipsTheFins) {
    const float q = 0.25f * kPi;
    struct Case {
        const char* what;
        int button;
        float sx, sy;
        float left, right, back;
    } cases[] = {{"forward, stick up", 5, 0.0f, 0.6f, 0.6f * q, 0.6f * q, 0.0f},
                 {"reverse, stick up", 7, 0.0f, 0.6f, -0.6f * q, -0.6f * q, 0.0f},
                 {"forward, stick right", 5, 0.4f, 0.0f, -0.4f, 0.4f, 0.4f * q},
                 {"reverse, stick right", 7, 0.4f, 0.0f, -0.4f, 0.4f, -0.4f * q}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Submarine* s = Driving();
        Press(c.button, true);
        pad.stickX = c.sx;
        pad.stickY = c.sy;
        Frames(s, 1);
        EXPECT_NEAR(s->finLeftTarget, c.left, 1e-5f);
        EXPECT_NEAR(s->finRightTarget, c.right, 1e-5f);
        EXPECT_NEAR(s->finBackTarget, c.back, 1e-5f);
        Press(c.button, false);
        pad.stickX = pad.stickY = 0.0f;
    }
    Submarine* s = Driving();
    const OrnVector3 start = s->movement.pos;
    Press(7, true);
    Frames(s, 60);
    EXPECT_LT(Dot(s->movement.pos - start, s->Forward()), -100.0f) << "backing up";
    EXPECT_GT(s->fanSpeed, 1.5f) << "the fans turn the other way";
}

// The fans blow bubbles, two a frame, only while their speed is beyond 1.5 either way.
TEST_F(SubmarineTest, FanBubblesBeyondTheThreshold) {
    struct Case {
        float fanSpeed;
        int bubbles;
    } cases[] = {{-1.6f, 2}, {-1.5f, 0}, {0.0f, 0}, {1.5f, 0}, {1.6f, 2}};
    Submarine* s = Driving();
    HandModel hull({"z_Fan_L", "z_Fan_R"});
    lasertest::CountingParticles<BubbleParticleSystem> bubbles;
    gb.bubbleParticleSystem = &bubbles;
    s->model = &hull.model;
    s->fanNodes[0] = 0;
    s->fanNodes[1] = 1;
    for (const Case& c : cases) {
        bubbles.made = 0;
        s->fanSpeed = c.fanSpeed;
        s->EmitFanBubbles();
        EXPECT_EQ(bubbles.made, c.bubbles) << c.fanSpeed;
    }
    s->model = nullptr;
    gb.bubbleParticleSystem = nullptr;
}

// In the squid fight a press fires a pulse only when no cutscene plays; a press during one
// does not start the cooldown either.
TEST_F(SubmarineTest, SquidModeHoldsFireDuringACutscene) {
    struct Case {
        bool cutscene;
        int shots;
    } cases[] = {{true, 0}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutscene);
        Submarine* s = Driving();
        SubmarinePulseGun_ProjMgr_01* gun = Gun(s, 8);
        Bare(s, kMsgSubSquidStart);
        ProgressFakes::Start();
        ProgressFakes::scripted = true;
        ProgressFakes::answers().anyActive = c.cutscene;
        Tap(6);
        Frames(s, 1);
        Release(6);
        EXPECT_EQ(gun->LiveCount(), c.shots);
        EXPECT_EQ(s->fireCooldown > 0.0f, c.shots > 0);
    }
}

// While the death countdown runs the submarine neither asks the props around (bites, aim)
// nor moves the camera, whatever the pad does; the hero is not carried along.
TEST_F(CrewedSubmarineTest, CountdownHasNoContactsAndKeepsTheCamera) {
    Submarine* s = Driving();
    ContactBiter* biter = Boat<ContactBiter>(&kContactBiterRow, "pos = 100, 0, 0\n");
    receivers.push_back(biter);
    gb.invincible = true; // the bites do no harm here
    Frames(s, 120);       // the camera settles on the still hull
    ASSERT_GT(Sent(kMsgCharacterCollision, 2u), 0) << "alive, it asks for bites";
    const OrnVector3 heroAt = hero->movement.pos;
    s->Explode();
    sent.clear();
    popping.views.clear();
    const int bitesBefore = bites;
    Press(5, true);
    pad.stickX = pad.stickY = 1.0f;
    Frames(s, 120);
    EXPECT_TRUE(s->dead);
    EXPECT_TRUE(sent.empty()) << "no area message during the countdown";
    EXPECT_EQ(bites, bitesBefore);
    for (const Matrix& v : popping.views)
        ExpectNear(v.GetTranslation(), popping.views.front().GetTranslation(), 0.5f,
                   "the camera stays");
    ExpectNear(hero->movement.pos, heroAt, 1e-3f, "the hero is not carried");
    gb.invincible = false;
}

// A pulse's two crossed ribbons: fired level the flat one spreads 30 either side; fired
// straight up or down it collapses onto the bolt's line (no stray or undefined vertex) while
// the upright one is still drawn.
TEST_F(SubmarineTest, PulseRibbonsStraightUp) {
    struct Case {
        const char* what;
        OrnVector3 velocity;
        float flatHalfWidth;
    } cases[] = {{"level", OrnVector3(0, 0, -8000), 30.0f},
                 {"up", OrnVector3(0, 8000, 0), 0.0f},
                 {"down", OrnVector3(0, -8000, 0), 0.0f}};
    GXBackend* was = GX_InstalledBackend();
    GX_SetBackend(GX_RecordingBackend());
    GX_ResetState(gGX);
    EngineFixture_SetUpDisplay();
    View view;
    view.Init();
    View::pCurrentView = &view;
    view.Use();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SubmarinePulseGun_Proj_01 p;
        p.Init(OrnVector3(0, 0, 0), c.velocity);
        p.age = 0.1f;
        GX_FlushBatch();
        GX_RecordedDraws().clear();
        p.Draw();
        GX_FlushBatch();
        int flat = 0, upright = 0;
        for (const GXRecordedDraw& d : GX_RecordedDraws())
            for (const GXVertex& v : d.vertices) {
                for (float x : v.pos)
                    ASSERT_TRUE(std::isfinite(x));
                if (v.tex[0][0] == 0.25f) { // the flat ribbon's second edge
                    flat++;
                    const OrnVector3 at(v.pos[0], v.pos[1], v.pos[2]);
                    const OrnVector3 along = c.velocity * (1.0f / 8000.0f);
                    EXPECT_NEAR((at - along * Dot(at, along)).Magnitude(), c.flatHalfWidth, 1e-2f)
                        << "off the bolt's line";
                }
                if (v.tex[0][0] == 0.75f) upright++;
            }
        EXPECT_GT(flat, 0);
        EXPECT_GT(upright, 0) << "the upright ribbon is drawn";
    }
    View::pCurrentView = nullptr;
    GX_SetBackend(was);
}

// A pulse ends in one ring: at a wall the ring starts there at once while the bolt runs on
// into the wall and leaves the pool once past it; in the open it rings where it is when its
// life ends, and leaves in that update.
TEST_F(SubmarineTest, PulseRingsAtTheWallOrWhereItExpires) {
    struct Case {
        const char* what;
        bool wall;
    } cases[] = {{"at a wall 1000 ahead", true}, {"in the open", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wall)
            World({-1000.0f});
        else
            World();
        SubmarinePulseGun_ProjMgr_01* gun = Gun(nullptr, 8);
        RecordingRing rings[kPulseGunShockwaves];
        for (int i = 0; i < kPulseGunShockwaves; i++) {
            rings[i].matrix = &rings[i].place;
            gun->shockwaves[i] = &rings[i];
        }
        gun->CreateProjectile(OrnVector3(0, 0, 0), OrnVector3(0, 0, -8000), nullptr, nullptr);
        int ringAt = -1, goneAt = -1;
        for (int update = 1; update <= 200 && goneAt < 0; update++) {
            gun->Update();
            if (ringAt < 0 && rings[0].starts) ringAt = update;
            if (gun->LiveCount() == 0) goneAt = update;
        }
        EXPECT_EQ(rings[0].starts, 1);
        EXPECT_EQ(rings[1].starts, 0) << "one ring only";
        const float z = rings[0].place.GetTranslation().z;
        if (c.wall) {
            EXPECT_EQ(ringAt, 1) << "the ring starts at once";
            EXPECT_NEAR(z, -1000.0f, 0.5f);
            EXPECT_EQ(goneAt, 8) << "the bolt runs on until it is past the wall (133 a frame)";
        } else {
            EXPECT_EQ(goneAt, ringAt);
            EXPECT_NEAR(z, -8000.0f * float(ringAt) / 60.0f, 1.0f) << "where it was";
            EXPECT_GE(ringAt, 120);
            EXPECT_LE(ringAt, 122);
        }
        for (ShockwaveProp*& r : gun->shockwaves)
            r = nullptr;
    }
}

// The pulse asks the characters (groups 2 and 4) within 1000 of the middle of the segment it
// tests, young or old; a character that answers gets the ring at the hit and 15 sparks.
TEST_F(CrewedSubmarineTest, PulseAsksCharactersNearItsMiddleAndSparksOnAHit) {
    World();
    struct Asked {
        unsigned mask;
        OrnVector3 at;
        float reach;
    };
    std::vector<Asked> asked;
    OrnProp fish{};
    bool answer = false;
    LinkFakes::hooks.sendMessage = [&](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                       OrnVector3* at, float reach) {
        if (m->id != kMsgProjectileCollisionTest) return;
        asked.push_back({mask, at ? *at : OrnVector3(0, 0, 0), reach});
        auto* t = static_cast<Message_ProjectileCollisionTest*>(m);
        if (!answer) return;
        t->result->owner = &fish;
        t->result->point = OrnVector3(0, 0, -500);
    };
    struct Case {
        float age;
        float middle; // z of the segment's midpoint: half of 0.2 s or 1 s of flight
    } cases[] = {{0.0f, -800.0f}, {2.0f, -4000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        SubmarinePulseGun_Proj_01 p;
        p.Init(OrnVector3(0, 0, 0), OrnVector3(0, 0, -8000));
        p.age = c.age;
        asked.clear();
        GameCollisionResult result{};
        int handled = -1;
        EXPECT_FALSE(p.CheckCharacterCollision(&result, &handled));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].mask, 6u);
        ExpectNear(asked[0].at, OrnVector3(0, 0, c.middle), 1e-2f, "the middle");
        EXPECT_FLOAT_EQ(asked[0].reach, 1000.0f);
    }
    SubmarinePulseGun_ProjMgr_01* gun = Gun(nullptr, 8);
    RecordingRing ring;
    ring.matrix = &ring.place;
    gun->shockwaves[0] = &ring;
    lasertest::CountingParticles<LightParticleSystem> sparks;
    gb.lightParticleSystem = &sparks;
    answer = true;
    gun->CreateProjectile(OrnVector3(0, 0, 0), OrnVector3(0, 0, -8000), nullptr, nullptr);
    gun->Update();
    gb.lightParticleSystem = nullptr;
    gun->shockwaves[0] = nullptr;
    EXPECT_EQ(sparks.made, 15);
    EXPECT_EQ(ring.starts, 1);
    ExpectNear(ring.place.GetTranslation(), OrnVector3(0, 0, -500), 1e-3f, "the ring at the hit");
}

} // namespace
