// The giant squid fight: the octopus built in the test over a model with its collision slots,
// nodes and reference point, its script read from the disc through the template pool (short stop
// clips, a looping idle), a recording ink system, the recording sounds and a fixed frame time: hits
// by slot and state, arm deaths, the squirt's ink rhythm, the attack choice by zone, the head's
// limit, the arm colours and the materials' reset; and the minigame with the real submarine on a
// test world: the zone table, the walls and the depth spring, the ends and the submarine put back.
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/math/nyxmath.h"
#include "engine/render/material.h"
#include "game/effects/squidink.h"
#include "game/framework/projectilemessages.h"
#include "game/minigames/giantsquid.h"
#include "game/physics/gametools.h"
#include "game/vehicles/submarine.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/game/linkfakes.h"
#include "tests/game/props/progressfakes.h"
#include "tests/game/vehicles/boatfixture.h"
#include "tests/support/handmodel.h"

namespace {

using boattest::BoatWorld;
using boattest::ExpectNear;

std::string OctopusScript() {
    std::string s = "mesh prop_OctopusBody\nskeleton prop_OctopusBody\n";
    s += "anim idle01\n0-10\ncycle loop\n";
    char name[24];
    for (int i = 1; i <= 24; i++) {
        snprintf(name, sizeof name, "attack%02d", i);
        s += std::string("anim ") + name + "\n0-10\n";
    }
    s += "anim squirt\n0-30\n";
    for (int k = 1; k <= 4; k++)
        s += "anim Leg" + std::to_string(k) + "Death\n0-10\n";
    s += "anim death\n0-10\n";
    return s;
}

class GiantSquidTest : public BoatWorld {
  protected:
    void SetUp() override {
        BoatWorld::SetUp();
        gb.squidInkParticleSystem = &ink;
        LinkFakes::hooks.soundPlay = [this](int index, unsigned, int) {
            sounds.push_back(index);
            return -1;
        };
        // The type's script comes from the disc through the template pool, as a level's does.
        Add("prop_OctopusBody.bad", OctopusScript());
        boattest::MeshBuilder b;
        b.Floor(-20000.0f, -20000.0f, 20000.0f, 20000.0f, -9000.0f);
        Begin(b);
        OrnAnimScript_InitModule();
        ASSERT_TRUE(script.Init("prop_OctopusBody"));
        hand = std::make_unique<HandModel>(
            std::vector<std::string>{"c_OCT_Arm01", "c_OCT_Arm02", "c_OCT_Arm03", "c_OCT_Arm04",
                                     "c_OCT_Arm05", "c_OCT_Arm06", "c_OCT_Arm07", "c_OCT_Arm08",
                                     "c_body", "c_OCT_Arm0x", "m_body"},
            std::vector<std::string>{"r_squirt"}, std::vector<OrnVector3>{OrnVector3(0, 500, 0)});
        script.model = &hand->model;
        type.Init();
        type.name = const_cast<char*>("OctopusBody");
        type.animScript = &script;
        type.LoadDone();
        octo.descriptor = &type;
        octo.Init();
        octo.LoadDone();
        for (int k = 0; k < kOctopusArms; k++) {
            mats[k].referenceCount = 1 << 20;
            octo.tentacleMaterials[k] = &mats[k];
        }
        body.referenceCount = shine.referenceCount = 1 << 20;
        octo.bodyMaterial = &body;
        octo.shineMaterial = &shine;
    }
    void TearDown() override {
        octo.Deinit();
        script.Deinit();
        LinkFakes::hooks.soundPlay = nullptr;
        BoatWorld::TearDown();
    }
    // A pulse's hit on collision slot `slot`.
    void Hit(int slot) {
        GameCollisionResult result{};
        result.info = &octo.armCollision[slot];
        Message_ProjectileCollision m;
        m.id = kMsgProjectileCollision;
        m.result = &result;
        octo.Message(&m);
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++)
            octo.Update();
    }
    // Updates until the state is `state` (at most `limit` frames); true when it got there.
    bool UntilState(int state, int limit = 600) {
        for (int i = 0; i < limit && octo.fsm.GetState() != state; i++)
            octo.Update();
        return octo.fsm.GetState() == state;
    }
    // Kills arm k with hits spaced by an update each (each flinch lasts one update).
    void Kill(int k) {
        while (octo.armHealth[k] > 0) {
            Hit(k);
            Frames(1);
        }
    }

    std::vector<int> sounds; // the plain sounds started
    ParticleRecorder<SquidInkParticleSystem> ink;
    OrnAnimScript script{};
    MGOctopusDescriptor type{};
    std::unique_ptr<HandModel> hand;
    MGOctopus octo{};
    Material mats[kOctopusArms]{};
    Material body{}, shine{};
};

// Load: the eight arm slots and the other "c_" sub-objects hidden and off, "c_OCT_Arm0x"
// ignored (shown); Restart switches collision on and shows all but the "c_" ones.
TEST_F(GiantSquidTest, CollisionSlotsAtLoadAndRestart) {
    for (int slot = 0; slot < kOctopusArmSlots; slot++) {
        EXPECT_EQ(octo.armCollision[slot].owner, &octo) << slot;
        EXPECT_FALSE(octo.armCollision[slot].enabled) << slot;
    }
    EXPECT_EQ(octo.bodyCollision.owner, &octo);
    EXPECT_FALSE(hand->Shown("c_OCT_Arm01"));
    EXPECT_FALSE(hand->Shown("c_body"));
    EXPECT_TRUE(hand->Shown("c_OCT_Arm0x"));
    octo.Restart();
    for (int slot = 0; slot < kOctopusArmSlots; slot++)
        EXPECT_TRUE(octo.armCollision[slot].enabled) << slot;
    EXPECT_TRUE(octo.bodyCollision.enabled);
    EXPECT_FALSE(hand->Shown("c_body"));
    EXPECT_TRUE(hand->Shown("m_body"));
    EXPECT_EQ(octo.fsm.GetState(), kOctopusIdle);
}

// A type's script the pool cannot share (here one never loaded through it): one warning, and
// the octopus's scripts stay empty.
TEST_F(GiantSquidTest, ScriptNotInThePoolWarnsOnce) {
    OrnAnimScriptTemplate loose{};
    snprintf(loose.name, sizeof loose.name, "%s", "loose_octopus");
    loose.refCount = 1;
    OrnAnimScript looseScript{};
    looseScript.scriptTemplate = &loose;
    looseScript.model = &hand->model;
    MGOctopusDescriptor looseType{};
    looseType.Init();
    looseType.name = const_cast<char*>("OctopusBody");
    looseType.animScript = &looseScript;
    MGOctopus other{};
    other.descriptor = &looseType;
    other.Init();
    testing::internal::CaptureStdout();
    other.LoadDone();
    const std::string out = testing::internal::GetCapturedStdout();
    size_t warnings = 0;
    for (size_t at = out.find("could not be shared"); at != std::string::npos;
         at = out.find("could not be shared", at + 1))
        warnings++;
    EXPECT_EQ(warnings, 1u) << out;
    EXPECT_EQ(other.animScript.scriptTemplate, nullptr);
    for (const OrnAnimScript& arm : other.armAnimScripts)
        EXPECT_EQ(arm.scriptTemplate, nullptr);
    EXPECT_EQ(loose.refCount, 1) << "the loose template is not taken";
    other.Update(); // plays nothing, safely
    other.Deinit();
}

// Each arm dies at its 15th counted hit; a hit while flinching is not counted; slots 4 to 7
// stop shots but take nothing; a dead arm loses its collision, then the octopus squirts.
TEST_F(GiantSquidTest, HitsCountedBySlotAndState) {
    octo.Restart();
    octo.active = true;
    Hit(5);
    EXPECT_EQ(octo.fsm.GetState(), kOctopusIdle) << "slot 5 takes no damage";
    for (int k = 0; k < kOctopusArms; k++)
        EXPECT_EQ(octo.armHealth[k], kOctopusArmHealth);
    Hit(1);
    EXPECT_EQ(octo.fsm.GetState(), kOctopusFlinch);
    EXPECT_EQ(octo.armHealth[1], 14);
    Hit(1);
    EXPECT_EQ(octo.armHealth[1], 14) << "a hit during Flinch is not counted";
    Frames(1);
    EXPECT_EQ(octo.fsm.GetState(), kOctopusAttack) << "a surviving arm flinches one update";
    for (int i = 0; i < 13; i++) {
        Hit(1);
        Frames(1);
    }
    EXPECT_EQ(octo.armHealth[1], 1);
    EXPECT_TRUE(octo.armCollision[1].enabled);
    Hit(1);
    EXPECT_EQ(octo.armHealth[1], 0) << "the 15th counted hit kills";
    EXPECT_EQ(octo.fsm.GetState(), kOctopusFlinch);
    ASSERT_TRUE(UntilState(kOctopusSquirt, 120));
    EXPECT_FALSE(octo.armCollision[1].enabled);
    EXPECT_TRUE(octo.armCollision[0].enabled);
    EXPECT_EQ(octo.hitArm, -1);
}

// During Squirt a hit on a live arm counts without interrupting; one that kills interrupts.
TEST_F(GiantSquidTest, SquirtTakesHitsAndOnlyAKillInterrupts) {
    octo.Restart();
    octo.active = true;
    Kill(0);
    ASSERT_TRUE(UntilState(kOctopusSquirt, 120));
    Hit(2);
    EXPECT_EQ(octo.fsm.GetState(), kOctopusSquirt);
    EXPECT_EQ(octo.armHealth[2], 14);
    octo.armHealth[3] = 1;
    Hit(3);
    EXPECT_EQ(octo.armHealth[3], 0);
    EXPECT_EQ(octo.fsm.GetState(), kOctopusFlinch);
}

// The last arm's death leads to Death, which ends with dead set and active cleared; the head
// stands still while dying.
TEST_F(GiantSquidTest, FourthArmDeathEndsDead) {
    octo.Restart();
    octo.active = true;
    for (int k = 0; k < kOctopusArms; k++) {
        Kill(k);
        if (k < 3) {
            ASSERT_TRUE(UntilState(kOctopusAttack, 600)) << k;
        }
    }
    ASSERT_TRUE(UntilState(kOctopusDeath, 120));
    const float yaw = octo.headYaw;
    for (int i = 0; i < 600 && !octo.dead; i++)
        octo.Update();
    EXPECT_TRUE(octo.dead);
    EXPECT_FALSE(octo.active);
    EXPECT_FLOAT_EQ(octo.headYaw, yaw);
}

// The attack: for zones 0-2 and 6-8 arms 0 and 1, for 3-5 and 9-11 arms 2 and 3; one of the
// row's first three while the pair's first arm lives, else one of its last three, else none.
TEST_F(GiantSquidTest, AttackByZoneAndArmsAlive) {
    enum Half { kFirst, kSecond, kNone };
    struct Case {
        int zone;
        int deadA, deadB; // -1 none
        Half half;
    } cases[] = {
        {0, -1, -1, kFirst}, {7, -1, -1, kFirst}, {3, -1, -1, kFirst},  {11, -1, -1, kFirst},
        {8, 0, -1, kSecond}, {3, 2, -1, kSecond}, {10, 2, -1, kSecond}, {2, 1, -1, kFirst},
        {9, 2, 3, kNone},    {1, 2, 3, kFirst},   {6, 0, 1, kNone},     {5, 0, 1, kFirst},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < kOctopusArms; k++)
            octo.armHealth[k] = k == c.deadA || k == c.deadB ? 0 : kOctopusArmHealth;
        octo.zone = c.zone;
        for (int i = 0; i < 40; i++) {
            OrnAnim* a = octo.ChooseAttack();
            if (c.half == kNone) {
                EXPECT_EQ(a, nullptr) << "zone " << c.zone;
                continue;
            }
            bool inHalf = false;
            for (int j = 0; j < 3; j++)
                inHalf = inHalf || octo.attackTable[c.zone][(c.half == kSecond ? 3 : 0) + j] == a;
            EXPECT_TRUE(a && inHalf) << "zone " << c.zone << " dead " << c.deadA << c.deadB;
        }
    }
    // Both arms of the pair dead: Attack plays the idle clip (no strike).
    octo.zone = 9;
    octo.armHealth[2] = octo.armHealth[3] = 0;
    octo.fsm.SetState(&octo, kOctopusAttack, true);
    EXPECT_EQ(octo.animScript.current.anim, type.idle);

    // Zone -1 (before play) reaches every one of the 24, whatever arms are dead.
    octo.zone = -1;
    bool seen[kOctopusAttacks] = {};
    for (int i = 0; i < 2000; i++) {
        OrnAnim* a = octo.ChooseAttack();
        for (int j = 0; j < kOctopusAttacks; j++)
            seen[j] = seen[j] || a == type.attacks[j];
    }
    for (int j = 0; j < kOctopusAttacks; j++)
        EXPECT_TRUE(seen[j]) << "zone -1 reaches attack " << j + 1;
}

// A flinch that interrupts an attack returns to it: the clip goes on, only the sound repeats.
TEST_F(GiantSquidTest, AttackResumedAfterFlinchRepeatsOnlyTheSound) {
    auto attackSounds = [&] {
        int n = 0;
        for (int event : sounds)
            n += event == kOctopusSoundAttack;
        return n;
    };
    octo.Restart();
    octo.active = true;
    octo.zone = 0;
    octo.fsm.SetState(&octo, kOctopusAttack, true);
    OrnAnim* playing = octo.animScript.current.anim;
    ASSERT_NE(playing, nullptr);
    Frames(2);
    const float at = octo.animScript.current.pos;
    const int sounds = attackSounds();
    Hit(0);
    ASSERT_EQ(octo.fsm.GetState(), kOctopusFlinch);
    Frames(1);
    EXPECT_EQ(octo.fsm.GetState(), kOctopusAttack);
    EXPECT_EQ(octo.animScript.current.anim, playing) << "the attack goes on";
    EXPECT_GT(octo.animScript.current.pos, at);
    EXPECT_EQ(attackSounds(), sounds + 1) << "only the sound repeats";
}

// The head turns towards the hero (none here: the origin) by the yaw from the octopus's
// facing to him, at most 12 degrees either way, across the +-pi seam too.
TEST_F(GiantSquidTest, HeadTurnLimitedTo12Degrees) {
    const float limit = kPi / 15.0f;
    struct Case {
        float facing, off, turn;
    } cases[] = {
        {0.0f, 0.08f, 0.08f},  {0.0f, -0.08f, -0.08f}, {0.0f, 0.5f, limit},
        {0.0f, -0.5f, -limit}, {1.2f, 0.1f, 0.1f},     {3.1f, 0.1f, 0.1f},
        {-3.1f, -0.1f, -0.1f}, {3.1f, 0.5f, limit},    {-3.1f, -0.5f, -limit},
    };
    for (const Case& c : cases) {
        octo.headYaw = 0.0f;
        octo.matrix->SetIdentity();
        octo.matrix->SetRotationYaw(c.facing);
        // Placed so that the hero lies at yaw facing + off from it, 5000 away.
        octo.matrix->SetTranslation(NyxMath_GetDirection(c.facing + c.off) * -5000.0f);
        for (int i = 0; i < 3000; i++)
            octo.Update();
        EXPECT_NEAR(octo.headYaw, c.turn, 1e-3f) << c.facing << " " << c.off;
    }
}

// The ink: one particle at the first squirt update, then one every 0.5 s of squirting, the
// clock never reset between squirts; each thrown at 3000 towards the hero from "r_squirt".
TEST_F(GiantSquidTest, InkRhythmRunsOverAllSquirts) {
    octo.Restart();
    octo.EmitInk();
    ASSERT_EQ(ink.made.size(), 1u);
    EXPECT_FLOAT_EQ(ink.made[0]->p.position.y, 500.0f);
    EXPECT_FLOAT_EQ(ink.Data(0).sizeScale, 20.0f);
    const OrnVector3 v = ink.Data(0).velocity;
    EXPECT_NEAR(v.y, -3000.0f, 350.0f) << "towards the hero (here the origin, below)";
    for (int i = 0; i < 20; i++) // 20 updates of 1/60 s: 0.33 s more
        octo.EmitInk();
    EXPECT_EQ(ink.made.size(), 1u);
    for (int i = 0; i < 20; i++) // across 0.5 s of squirting in all
        octo.EmitInk();
    EXPECT_EQ(ink.made.size(), 2u);
    ink.room = 0;
    for (int i = 0; i < 30; i++)
        octo.EmitInk();
    EXPECT_EQ(ink.made.size(), 2u) << "no free particle: nothing thrown";
    ink.room = 100;
    const float next = octo.inkNextTime;
    octo.Restart();
    EXPECT_FLOAT_EQ(octo.inkNextTime, next) << "the ink clock is never reset";
}

// The envelope's five rows, and the system's set-up.
TEST_F(GiantSquidTest, InkEnvelopeAndSystem) {
    const float rows[5][3] = {
        {0, 1, 1}, {0.3f, 0.9f, 7}, {0.4f, 0.8f, 8}, {0.8f, 0.5f, 5}, {1, 0, 4}};
    for (int i = 0; i < 5; i++) {
        EXPECT_FLOAT_EQ(gSquidInkEnvelope[i].lifeFraction, rows[i][0]);
        EXPECT_FLOAT_EQ(gSquidInkEnvelope[i].alpha, rows[i][1]);
        EXPECT_FLOAT_EQ(gSquidInkEnvelope[i].size, rows[i][2]);
    }
    SquidInkParticleSystem s{};
    s.Init();
    EXPECT_FLOAT_EQ(s.drag, 0.98f);
    EXPECT_FLOAT_EQ(s.maxAge, 10.0f);
    EXPECT_EQ(s.envelopeRows, 5);
    EXPECT_EQ(s.envelope, gSquidInkEnvelope);
    s.Deinit();
}

// The draw: a hit arm flashes green once, a wounded arm eases greener, a dead one dark; the
// shared materials are white again afterwards.
TEST_F(GiantSquidTest, ArmColoursAndMaterialsResetAfterDraw) {
    octo.Restart();
    Model* m = octo.model;
    octo.model = nullptr; // the colours without drawing the hand-built model
    octo.armHit[0] = true;
    octo.armHealth[1] = 3;
    octo.armHealth[2] = 0;
    octo.Draw();
    ExpectNear(Xyz(octo.armColours[0]), OrnVector3(0, 1, 0), 1e-6f, "flash");
    EXPECT_FALSE(octo.armHit[0]);
    for (int i = 0; i < 600; i++)
        octo.Draw();
    EXPECT_NEAR(octo.armColours[1].y, 0.8f, 1e-3f) << "wounded: 1 - 3/15";
    EXPECT_NEAR(octo.armColours[2].y, 0.2f, 1e-3f) << "dead: dark";
    EXPECT_NEAR(octo.armColours[3].y, 0.2f, 1e-3f) << "healthy: dark grey";
    for (const Material& t : mats)
        ExpectNear(Xyz(t.colour), OrnVector3(1, 1, 1), 0.0f, "tentacle reset");
    ExpectNear(Xyz(body.colour), OrnVector3(1, 1, 1), 0.0f, "body reset");
    octo.model = m;
}

// ---- the minigame ----

// The zone table: columns by h, +6 below, h exactly 1400 keeping the previous zone.
TEST(GiantSquidZone, ColumnsAndHalves) {
    struct Case {
        float h, v;
        int previous, zone;
    } cases[] = {{-1500, 10, -1, 0}, {-1400, 10, -1, 1}, {-700, 10, -1, 2},  {-1, 0, -1, 2},
                 {0, 0, -1, 3},      {699, 5, -1, 3},    {700, 5, -1, 4},    {1400, 5, 7, 7},
                 {1401, 5, -1, 5},   {0, -1, -1, 9},     {-1500, -1, -1, 6}, {1500, -0.5f, -1, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(GiantSquid_Zone(c.h, c.v, c.previous), c.zone) << c.h << " " << c.v;
}

// The game camera's placing and following, counted.
class FollowingCamera : public boattest::KeepingCamera {
  public:
    int pops = 0, follows = 0;
    OrnVector3 target;
    void PopGameCamera(float, float, const OrnVector3&, const OrnVector3& t) override {
        pops++;
        target = t;
    }
    void SmoothGameCamera(float, float, const OrnVector3&, const OrnVector3& t, float,
                          bool) override {
        follows++;
        target = t;
    }
};

class GiantSquidGameTest : public GiantSquidTest {
  protected:
    void SetUp() override {
        GiantSquidTest::SetUp();
        following.descriptor = &cameraType;
        gb.camera = &following;
        sub = Boat<Submarine>("CLS_Submarine", "pos = 0, 0, 0\n");
        BoatWorld::Frames(sub, 1);
        game = static_cast<MiniGame5BGiantSquid*>(Row("CLS_MiniGame5BGiantSquid")->createProp());
        game->descriptor = &gameType;
        game->Init();
        game->pos = OrnVector3(100.0f, -200.0f, 300.0f);
        game->sub = sub;
        game->octopus = &octo;
        octo.Restart();
    }
    void TearDown() override {
        Orn_Delete(game);
        following.descriptor = nullptr;
        GiantSquidTest::TearDown();
    }
    // The play frame's acceleration with the submarine at the window point (h, v) and depth d.
    OrnVector3 AccelAt(const OrnVector3& at) {
        sub->movement.pos = at;
        pad.stickX = pad.stickY = 0.0f;
        game->StatePlayGameUpdate();
        return sub->movement.accel;
    }
    FollowingCamera following{};
    MiniGame5BGiantSquidDescriptor gameType{};
    Submarine* sub = nullptr;
    MiniGame5BGiantSquid* game = nullptr;
};

// The walls and the depth spring grow from 0 at 2100, 1800 and 4000; the octopus faces +z from
// the origin, so the window's centre is (0, 2000, -4000).
TEST_F(GiantSquidGameTest, WallsAndDepthSpring) {
    const OrnVector3 w(0.0f, 2000.0f, -4000.0f);
    ExpectNear(AccelAt(w), OrnVector3(0, 0, 0), 1.0f, "the centre: no push");
    // Along the window's curve, h = r sin(angle): points at the given bent distance.
    auto onCurve = [&](float bent, const OrnVector3& axis) {
        // a small angle: r sin(pi/2 cos) ~ straight for a point along the axis
        return w + axis * bent;
    };
    const OrnVector3 side = AccelAt(onCurve(4200.0f, OrnVector3(1, 0, 0)));
    EXPECT_NEAR(side.x, -24000.0f, 1.0f) << "24000 at 4200 sideways";
    const OrnVector3 top = AccelAt(onCurve(3600.0f, OrnVector3(0, 1, 0)));
    EXPECT_NEAR(top.y, -26000.0f, 1.0f) << "26000 at 3600 up";
    const OrnVector3 wall = AccelAt(onCurve(2100.0f, OrnVector3(-1, 0, 0)));
    EXPECT_NEAR(wall.x, 0.0f, 1.0f) << "nothing yet at the wall";
    const OrnVector3 far = AccelAt(OrnVector3(0.0f, 2000.0f, -6000.0f));
    EXPECT_NEAR(far.z, 50000.0f, 1.0f) << "depth 6000: pulled towards the octopus";
    const OrnVector3 near = AccelAt(OrnVector3(0.0f, 2000.0f, -2000.0f));
    EXPECT_NEAR(near.z, -50000.0f, 1.0f);
}

// The zone is -1 until the first play update; the octopus dying in the frame the submarine
// dies is a Win.
TEST_F(GiantSquidGameTest, ZoneSetByPlayAndWinBeforeLose) {
    EXPECT_EQ(octo.zone, -1);
    AccelAt(OrnVector3(500.0f, 2100.0f, -4000.0f));
    EXPECT_EQ(octo.zone, 3);
    octo.dead = true;
    sub->dead = true;
    game->fsm.SetState(game, kGiantSquidPlayGame, true);
    game->StatePlayGameUpdate();
    EXPECT_EQ(game->fsm.GetState(), kGiantSquidWin);
    octo.dead = false;
    game->fsm.SetState(game, kGiantSquidPlayGame, true);
    game->StatePlayGameUpdate();
    EXPECT_EQ(game->fsm.GetState(), kGiantSquidLose);
}

// Set-up places the camera once and the submarine at the window; 86 puts the submarine back at
// "pos" with yaw 1.72 and sends it 90 (driving again); a run set up again after a loss has
// the arms back at 15.
TEST_F(GiantSquidGameTest, EndsPutTheSubmarineBack) {
    const int popsBefore = following.pops; // the submarine's own first frame places it too
    BoatWorld::Bare(game, kMsgMiniGameSetUp);
    EXPECT_EQ(following.pops, popsBefore + 1) << "the arena set-up places the camera once";
    ExpectNear(following.target, OrnVector3(0.0f, 2000.0f, 0.0f), 1e-3f, "at the head");
    ASSERT_EQ(sub->fsm.GetState(), kSubGiantSquid);
    EXPECT_EQ(game->fsm.GetState(), kGiantSquidStartGame);
    ExpectNear(sub->movement.pos, OrnVector3(0.0f, 2000.0f, -4000.0f), 1e-2f, "at the window");

    struct End {
        int message, state;
    } ends[] = {{kMsgMiniGameWinEnded, kGiantSquidIdle},
                {kMsgMiniGameLoseEnded, kGiantSquidIdle},
                {kMsgMiniGameQuitEnded, kGiantSquidIdle}};
    for (const End& e : ends) {
        BoatWorld::Bare(game, kMsgMiniGameSetUp);
        octo.armHealth[0] = 0;
        octo.dead = true;
        sub->movement.vel = OrnVector3(5.0f, 5.0f, 5.0f);
        BoatWorld::Bare(game, e.message);
        ExpectNear(sub->movement.pos, OrnVector3(100.0f, -200.0f, 300.0f), 1e-3f, "at pos");
        ExpectNear(sub->movement.rot, OrnVector3(0.0f, 1.72f, 0.0f), 1e-6f, "yaw 1.72");
        ExpectNear(sub->movement.vel, OrnVector3(0, 0, 0), 0.0f, "still");
        ExpectNear(sub->matrix->GetTranslation(), OrnVector3(100.0f, -200.0f, 300.0f), 1e-3f,
                   "the matrix at pos");
        EXPECT_EQ(sub->fsm.GetState(), kSubDriving) << "90: driving again, " << e.message;
        EXPECT_EQ(game->fsm.GetState(), e.state) << e.message;
        if (e.message == kMsgMiniGameWinEnded) {
            EXPECT_FALSE(octo.dead);
        }
        BoatWorld::Bare(game, kMsgMiniGameSetUp);
        EXPECT_EQ(octo.armHealth[0], kOctopusArmHealth) << "set up again after " << e.message;
        EXPECT_FALSE(octo.dead);
        EXPECT_EQ(sub->fsm.GetState(), kSubGiantSquid);
    }
}

// Without "Sub" or "OctopusBody" the start zone stays off, with one warning.
TEST_F(GiantSquidGameTest, MissingPropsKeepTheZoneOff) {
    gb.sceneManager = nullptr;
    game->trigger.flags |= kTriggerActive | kTriggerLoadedActive;
    testing::internal::CaptureStdout();
    game->Resolve();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no \"Sub\" and \"OctopusBody\""), std::string::npos) << out;
    EXPECT_EQ(game->trigger.flags & (kTriggerActive | kTriggerLoadedActive), 0u);
    BoatWorld::Bare(game, kMsgMiniGameSetUp); // safe without them
    game->StatePlayGameUpdate();
}

} // namespace
