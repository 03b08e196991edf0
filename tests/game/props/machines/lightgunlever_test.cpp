// The light-gun lever: its flags against hits, auto-aim and the danger query; the re-arming
// and the shield's glow; the flip animation and its sound; pushes kept in its region, stopped
// by walls and snapped to the ground; gusts; the reset; the round controller's flag; glints
// and sparkles. The lever is built by hand on a model made here, over a floor with a wall,
// with a recording light system and the recording sound fakes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/fx/fxmem.h"
#include "engine/render/material.h"
#include "game/effects/gameparticles.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/physics/movementobject.h"
#include "game/props/machines/gadgetmachines.h"
#include "tests/game/effects/particlerecorder.h"
#include "tests/game/hero/herofixture.h"
#include "tests/game/props/machines/machinesteps.h"
#include "tests/game/props/progressfakes.h"
#include "tests/support/handmodel.h"

namespace {

using herotest::MeshBuilder;
using ProgressFakes::Count;

// A prop that counts the bare messages it is sent.
struct Counter : OrnProp {
    std::vector<int> got;
    // Ids are kept in order of arrival, repeats included, so the size of the list tells how often
    // the lever reported a hit.
    void Message(OrnMessage* m) override { got.push_back(m->id); }
};

// One lever is rebuilt by each call of Make, while the model, material, clip player and receiver
// are members that live for the whole test. State left in them, such as the player's speed,
// carries over from one Make to the next.
struct LeverTest : herotest::HeroTest {
    LightGunLeverPropDescriptor type{};
    LightGunLeverProp lever{};
    // The shield, the aim point 80 up and two reference spheres.
    HandModel hand{{"m_shield"},
                   {"r_target", "r_sphere_1", "r_sphere_2"},
                   {OrnVector3(0, 80, 0), OrnVector3(-30, 20, 0), OrnVector3(30, 20, 0)}};
    Material shieldMaterial{};
    ModelMaterialEntry shieldEntry{};
    ParticleRecorder<LightParticleSystem> lights;
    Counter receiver;
    OrnAnimScriptTemplate clips{};
    OrnAnimScript player;
    std::vector<std::unique_ptr<OrnIni>> inis;
    // True between a Make and the next Release, so TearDown can call Release even when no lever is
    // left to take down.
    bool made = false;

    void SetUp() override {
        HeroTest::SetUp();
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0.0f);
        // A wall across x = 400, 300 high.
        b.Tri(OrnVector3(400, 0, -1000), OrnVector3(400, 300, -1000), OrnVector3(400, 0, 1000));
        b.Tri(OrnVector3(400, 300, -1000), OrnVector3(400, 300, 1000), OrnVector3(400, 0, 1000));
        World(b);
        gb.collisionManager = &mgr;
        gb.lightParticleSystem = &lights;
        gb.sceneManager = nullptr;
        gb.hero = nullptr;
        // A fixed start for the visual random sequence makes the glint positions and the flicker
        // repeat from run to run.
        viewSeed = 1234;
        ProgressFakes::Start();
        const std::string text = "mesh lever\nskeleton lever\nanim idle01\n0-10\n";
        int size = 0;
        clips.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "lever.bad", &size);
        // The count is far above what a test could release, so the parsed clip data stays alive
        // until TearDown frees it by hand.
        clips.refCount = 1 << 20;
        player.scriptTemplate = &clips;
        shieldEntry.material = &shieldMaterial;
        shieldMaterial.colour = OrnVector4(1, 1, 1, 1);
        hand.subObjects[0].materials = &shieldEntry;
        hand.subObjects[0].materialCount = 1;
    }
    // The lever goes first, while the ini lines, clip data and globals it was built with still
    // exist; the light system is taken out of the globals before the recorder itself is destroyed.
    void TearDown() override {
        Release();
        for (auto& i : inis)
            i->Deinit();
        Fx_Free(clips.data);
        gb.lightParticleSystem = nullptr;
        ProgressFakes::Stop();
        HeroTest::TearDown();
    }
    // The lever's own blocks go; the model and the clip player are the test's.
    void Release() {
        if (!made) return;
        // Both pointers are cleared before Deinit, which then finds neither the fixture's player
        // nor its model to take down.
        lever.animScript = nullptr;
        lever.model = nullptr;
        lever.Deinit();
        made = false;
    }
    // The first line of a block holding the text (and its own sub-lines).
    OrnIniLine* Line(const std::string& body) {
        // The returned line points into its ini, so every ini is kept until TearDown. Holding them
        // by unique_ptr keeps their addresses steady while the vector grows.
        inis.push_back(std::make_unique<OrnIni>());
        OrnIni& ini = *inis.back();
        // The body is wrapped as the block of a section: "activeTime = 1" becomes the first line
        // inside [Lever], and a moveRegion body comes back as its heading line with the region's
        // values beneath it.
        const std::string text = "[Lever]\n{\n" + body + "}\n";
        ini.ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        return ini.GetSubLine(ini.lines);
    }
    // The lever at the position, after the type's and its own lines (one key each).
    LightGunLeverProp* Make(const OrnVector3& at, const std::vector<std::string>& typeLines = {},
                            const std::vector<std::string>& lines = {}, bool idle = true) {
        // A test may call Make again for a fresh lever; the one before it is taken down first,
        // since both use the same object.
        Release();
        made = true;
        // Init puts the type back to its defaults, so keys from an earlier Make don't linger. The
        // gust test relies on this: its second lever is no longer blowable.
        type.Init();
        type.name = const_cast<char*>("Lever");
        for (const std::string& l : typeLines)
            EXPECT_TRUE(type.LoadLine(Line(l))) << l;
        type.LoadDone();
        // Set by hand after LoadDone, so the test alone decides whether the lever has an idle clip
        // to flip with.
        type.idleAnim = idle ? player.GetAnim("idle01") : nullptr;
        lever.descriptor = &type;
        lever.Init();
        for (const std::string& l : lines)
            EXPECT_TRUE(lever.LoadLine(Line(l))) << l;
        lever.model = &hand.model;
        lever.animScript = &player;
        for (int pass = 0; pass < 2; pass++) {
            // Placed before loading (which reads its start) and again after it.
            hand.model.placement = Matrix::identity;
            hand.model.placement.SetTranslation(at);
            // The lever's matrix is the model's own placement, not a copy, so a move of the lever
            // shows at once in At() and in the model's centre.
            lever.matrix = &hand.model.placement;
            if (pass == 0) lever.LoadDone();
        }
        lever.collisionInfo = OrnCollisionInfo{0, true, &lever, nullptr};
        // The receiver stands in for whatever OnHit is wired to; the tests look at how many
        // messages come, not at the id.
        lever.onHit.target = &receiver;
        lever.onHit.id = 51;
        return &lever;
    }
    OrnVector3 At() const { return hand.model.placement.GetTranslation(); }
    void Step(int n = 1) { MachineSteps_Step(&lever, n); }
    int Shoot(int kind = kProjectileLightShot) { return MachineSteps_Shoot(&lever, kind); }
    bool Dangerous() {
        Message_IsDangerous ask;
        ask.id = kMsgIsDangerous;
        lever.Message(&ask);
        return ask.answer;
    }
    // Whether the lever offers itself to an aim from 500 in front of its aim point.
    bool Offered() {
        // The aim starts 500 before the lever at the height of r_target and looks along +z, so its
        // line runs straight through the aim point and a refusal can't come from a bad angle.
        const OrnVector3 from = At() + OrnVector3(0, 80, -500);
        Message_AquireWeaponTarget aim;
        aim.id = kMsgAquireWeaponTarget;
        aim.InitHero(&from, OrnVector3(0, 0, 1));
        lever.Message(&aim);
        return aim.bestProp == &lever;
    }
    bool Push(const OrnVector3& v) {
        Message_Move m;
        m.id = kMsgMove;
        m.move = v;
        // Cleared before sending, so a true result must have been written by the lever.
        m.done = false;
        lever.Message(&m);
        return m.done;
    }
    void Completed(bool flag) {
        Message_Completed m;
        m.id = kMsgCompleted;
        m.flag = flag;
        lever.Message(&m);
    }
    // The message carries the addresses of two locals, the start and the result, which are valid
    // just for the length of this call.
    void Gust(int kind, const OrnVector3& at, const OrnVector3& velocity) {
        OrnVector3 start = at;
        GameCollisionResult result{};
        Message_ProjectileCollisionTest test;
        test.id = kMsgProjectileCollisionTest;
        test.projectileKind = kind;
        test.start = &start;
        test.radius = 30.0f;
        test.velocity = velocity;
        test.result = &result;
        lever.Message(&test);
    }
};

using F = LightGunLeverProp;

TEST_F(LeverTest, FlagsDecideHitsAimAndDanger) {
    Make(OrnVector3(0, 0, 0));
    // For each flag word (and the round's flag): a light-gun hit taken, the aim offered, the
    // danger reported.
    struct Case {
        int flags;
        bool completed;
        // The three answers differ by state: a shield still fading in lets the lever be aimed at,
        // yet it takes no hit and reports no danger; a completed lever is the reverse on danger,
        // refusing hit and aim while still reporting it.
        bool hit, aim, danger;
    } cases[] = {
        {F::kFlagReady, false, true, true, true},
        {F::kFlagHit | F::kFlagGlowOut, false, false, false, false},
        {F::kFlagHit, false, false, false, false},
        {F::kFlagReady | F::kFlagGlowIn, false, false, true, false},
        {F::kFlagReady, true, false, false, true},
    };
    for (const Case& c : cases) {
        // Doubling the flags and adding the bool gives each row its own number in a failure
        // message.
        SCOPED_TRACE(c.flags * 2 + c.completed);
        lever.flags = c.flags;
        lever.timer = 0.0f;
        lever.completed = c.completed;
        receiver.got.clear();
        // The two questions come before the shot, because a hit rewrites the flags they are
        // answered from.
        EXPECT_EQ(Offered(), c.aim);
        EXPECT_EQ(Dangerous(), c.danger);
        Shoot();
        // A hit replaces Ready with Hit and GlowOut together; a refused one must leave the flag
        // word exactly as it was.
        EXPECT_EQ(lever.flags, c.hit ? (F::kFlagHit | F::kFlagGlowOut) : c.flags);
        EXPECT_EQ(receiver.got.size(), c.hit ? 1u : 0u) << "OnHit";
    }
    // Only the light gun's two kinds throw it.
    for (int kind : {kProjectileSpiral, kProjectileWind, kProjectileGum}) {
        lever.flags = F::kFlagReady;
        lever.completed = false;
        Shoot(kind);
        EXPECT_EQ(lever.flags, F::kFlagReady) << kind;
    }
    // The last pass of the loop left the lever ready and not completed, so the beam meets an armed
    // lever.
    Shoot(kProjectileLightBeam);
    EXPECT_EQ(lever.flags, F::kFlagHit | F::kFlagGlowOut);
    // No activeTime line was given, so 5 seconds is the default.
    EXPECT_FLOAT_EQ(lever.timer, 5.0f);
}

TEST_F(LeverTest, AHitPlaysTheAnimationBackwardsWithItsSoundAndRearmsAfterItsTime) {
    Make(OrnVector3(0, 0, 0), {}, {"activeTime = 1\n"});
    Shoot();
    EXPECT_FLOAT_EQ(player.speed, -1.0f);
    // Backwards play needs a late place in the clip to start from, so the hit sets the position as
    // well as turning the speed.
    EXPECT_NEAR(player.current.pos, 0.99f, 1e-6f);
    EXPECT_EQ(Count("sound 512"), 1);
    // The shield fades out by 0.02 an update, flickering, while the timer runs.
    Step(51);
    // At 0.02 an update the glow needs 50 updates to go from 1 to 0, and one more covers rounding.
    // 51 updates are 0.85 s, so the timer of 1 s is still running and Hit stays alone.
    EXPECT_EQ(lever.flags, F::kFlagHit);
    EXPECT_FLOAT_EQ(lever.glow, 0.0f);
    // This makes 62 updates, a little over one second, so the timer has run out but the new
    // fade-in has barely begun.
    Step(11);
    EXPECT_EQ(lever.flags & F::kFlagReady, F::kFlagReady);
    EXPECT_TRUE(lever.flags & F::kFlagGlowIn);
    EXPECT_FLOAT_EQ(player.speed, 1.0f) << "played forwards again";
}

TEST_F(LeverTest, ActiveTimeZeroRearmsOnTheNextUpdateAndTheShieldRisesOver50) {
    Make(OrnVector3(0, 0, 0), {}, {"activeTime = 0\n"});
    Shoot();
    Step();
    EXPECT_EQ(lever.flags, F::kFlagReady | F::kFlagGlowIn);
    // The glow was full when the lever was hit. Re-arming starts it again from 0, and the same
    // update already adds the first 0.02.
    EXPECT_NEAR(lever.glow, 0.02f, 1e-6f);
    EXPECT_EQ(Shoot(), kProjectileNotHandled);
    EXPECT_EQ(lever.flags, F::kFlagReady | F::kFlagGlowIn) << "no hit while re-arming";
    // The update made above counts as the first of the rise. The limit of 100 in the loop ends the
    // test with a failure rather than a hang if the fade never finishes.
    int updates = 1;
    while (lever.flags != F::kFlagReady && updates < 100) {
        Step();
        updates++;
    }
    EXPECT_NEAR(updates, 50, 1);
    EXPECT_FLOAT_EQ(lever.glow, 1.0f);
}

TEST_F(LeverTest, WithoutIdleTheHitStillCountsSilently) {
    // With no idle clip the hit skips both the flip and its sound, but the flags, the timer and
    // the OnHit message don't depend on it.
    Make(OrnVector3(0, 0, 0), {}, {}, false);
    Shoot();
    EXPECT_EQ(Count("sound 512"), 0);
    EXPECT_FLOAT_EQ(player.speed, 1.0f);
    EXPECT_EQ(receiver.got.size(), 1u);
    EXPECT_FLOAT_EQ(lever.timer, 5.0f);
}

TEST_F(LeverTest, PushesStayInTheRegionStopAtWallsAndSnapToTheGround) {
    Make(OrnVector3(0, 0, 0), {},
         {"moveRegion\n{\npos = 0, 0, 0\nwidth = 200\nheight = 400\n"
          "depth = 200\n}\n"});
    ASSERT_NE(lever.moveRegion, nullptr);
    // The region's lines set neither value, so these are what a lever's region has when its text
    // leaves them out.
    EXPECT_FLOAT_EQ(lever.moveRegion->fade, 0.0f);
    EXPECT_TRUE(lever.moveRegion->drawGrid);
    EXPECT_TRUE(Push(OrnVector3(50, 30, 0)));
    EXPECT_FLOAT_EQ(At().x, 50.0f);
    EXPECT_FLOAT_EQ(At().y, 0.0f) << "the push's y is dropped, and it stands on the floor";
    // A speed is planted first so that the zero below proves the refused push cleared it.
    lever.velocity = OrnVector3(7, 0, 0);
    // The region is centred on 0 and reaches to x = 100. The lever stands at 50, and 50 + 60 = 110
    // is outside, so the push is refused whole and not shortened to fit.
    EXPECT_FALSE(Push(OrnVector3(60, 0, 0))) << "out of the region";
    EXPECT_FLOAT_EQ(At().x, 50.0f);
    EXPECT_FLOAT_EQ(lever.velocity.x, 0.0f);
}

TEST_F(LeverTest, ObstaclesAtEachReferenceSphereStopIt) {
    Make(OrnVector3(330, 0, 0), {}, {});
    // Its spheres (radius 30) stand 30 either side; the right one meets the wall at 400.
    lever.velocity = OrnVector3(20, 0, 0);
    // The right sphere's centre is at 330 + 30 = 360 and its edge at 390; a move of 20 would take
    // the edge to 410, through the wall. Move is called directly, so no region is needed.
    EXPECT_FALSE(lever.Move(OrnVector3(20, 0, 0)));
    EXPECT_FLOAT_EQ(At().x, 330.0f);
    EXPECT_FLOAT_EQ(lever.velocity.x, 0.0f);
    EXPECT_TRUE(lever.Move(OrnVector3(-20, 0, 0)));
    EXPECT_FLOAT_EQ(At().x, 310.0f);
}

TEST_F(LeverTest, GroundIsTakenOnlyWithin10) {
    Make(OrnVector3(0, 8, 0));
    EXPECT_TRUE(lever.Move(OrnVector3(1, 0, 0)));
    EXPECT_NEAR(At().y, 0.0f, 1e-3f) << "8 above: snapped";
    Make(OrnVector3(0, 30, 0));
    EXPECT_TRUE(lever.Move(OrnVector3(1, 0, 0)));
    EXPECT_FLOAT_EQ(At().y, 30.0f) << "30 above: not snapped";
    // One move without ground adds 5 of downward speed, but the height is not changed by it within
    // that move.
    EXPECT_FLOAT_EQ(lever.velocity.y, -5.0f) << "and it gathers its fall";
}

TEST_F(LeverTest, GustsOfTheBlastPushTwiceAsHard) {
    Make(OrnVector3(0, 0, 0), {"blowable = 1\n"});
    Gust(kProjectileWind, hand.model.GetCentre(), OrnVector3(1000, 0, 0));
    // The wind's 1000 becomes 1000 * 0.005 = 5 for the lever; the blast's factor is double, giving
    // 10 below.
    EXPECT_FLOAT_EQ(lever.velocity.x, 5.0f);
    Gust(kProjectileBlast, hand.model.GetCentre(), OrnVector3(1000, 0, 0));
    EXPECT_FLOAT_EQ(lever.velocity.x, 10.0f);
    // Cleared so that any speed after the next gust could have come from that gust alone.
    lever.velocity = OrnVector3(0, 0, 0);
    Gust(kProjectileWind, hand.model.GetCentre() + OrnVector3(200, 0, 0), OrnVector3(1000, 0, 0));
    EXPECT_FLOAT_EQ(lever.velocity.x, 0.0f) << "out of reach";
    Make(OrnVector3(0, 0, 0));
    Gust(kProjectileBlast, hand.model.GetCentre(), OrnVector3(1000, 0, 0));
    EXPECT_FLOAT_EQ(lever.velocity.x, 0.0f) << "not blowable";
}

TEST_F(LeverTest, BackToStartKeepsVelocityFlagsAndTimer) {
    Make(OrnVector3(0, 0, 0));
    // Hit, moved and given a speed first, so that each value checked below differs from that of a
    // fresh lever. No update runs, which is why the timer still reads its full 5.
    Shoot();
    lever.Move(OrnVector3(40, 0, 0));
    lever.velocity = OrnVector3(3, 0, 0);
    OrnMessage back{kMsgBackToStart};
    lever.Message(&back);
    EXPECT_FLOAT_EQ(At().x, 0.0f);
    EXPECT_FLOAT_EQ(lever.velocity.x, 3.0f);
    EXPECT_EQ(lever.flags, F::kFlagHit | F::kFlagGlowOut);
    EXPECT_FLOAT_EQ(lever.timer, 5.0f);
}

TEST_F(LeverTest, CompletedBlocksHitsPushesAndAimAndSparkles) {
    // A push of 20 lies well inside this region, so just the completed flag can be what refuses
    // it.
    Make(OrnVector3(0, 0, 0), {}, {"moveRegion\n{\nwidth = 400\nheight = 400\ndepth = 400\n}\n"});
    Completed(true);
    EXPECT_FALSE(Offered());
    Shoot();
    EXPECT_EQ(lever.flags, F::kFlagReady);
    EXPECT_FALSE(Push(OrnVector3(20, 0, 0)));
    EXPECT_FLOAT_EQ(At().x, 0.0f);
    EXPECT_TRUE(Dangerous()) << "still answered from its flags";
    Message_Bounce bounce;
    lever.Message(&bounce);
    EXPECT_TRUE(bounce.accepted);
    EXPECT_FLOAT_EQ(bounce.maxSpeed, 1080.0f);
    // With no reference spheres there are no glints, and the count below holds the sparkles alone.
    lever.refSpheres.count = 0;
    const size_t before = lights.made.size();
    Step(3);
    EXPECT_EQ(lights.made.size(), before + 3) << "one white sparkle an update";
    EXPECT_EQ(lights.made.back()->p.colour.x, 1.0f);
    Completed(false);
    EXPECT_TRUE(Offered());
}

// A lever blown towards its spot and told it is completed there stops on it: its gust speed
// neither carries it on nor does a later gust move it; once not completed, a gust moves it again.
TEST_F(LeverTest, CompletedStopsABlownLeverAndItsGusts) {
    Make(OrnVector3(0, 0, 0), {"blowable = 1\n"},
         {"moveRegion\n{\nwidth = 400\nheight = 400\ndepth = 400\n}\n"});
    Gust(kProjectileWind, hand.model.GetCentre(), OrnVector3(1000, 0, 0));
    Step(1);
    const float there = At().x;
    EXPECT_GT(there, 0.0f) << "blown";
    Completed(true);
    // The speed is dropped when the message arrives, not on the next update, so the lever can't
    // slide one step further.
    EXPECT_FLOAT_EQ(lever.velocity.x, 0.0f);
    Gust(kProjectileBlast, hand.model.GetCentre(), OrnVector3(1000, 0, 0));
    EXPECT_FLOAT_EQ(lever.velocity.x, 0.0f) << "a gust after it";
    // Ten updates would carry the lever visibly on if some speed had survived.
    Step(10);
    EXPECT_FLOAT_EQ(At().x, there);
    Completed(false);
    Gust(kProjectileWind, hand.model.GetCentre(), OrnVector3(1000, 0, 0));
    EXPECT_FLOAT_EQ(lever.velocity.x, 5.0f);
}

TEST_F(LeverTest, GlintsEveryFifthOfASecondAtEachReferenceSphere) {
    Make(OrnVector3(0, 0, 0));
    ASSERT_EQ(lever.refSpheres.count, 2);
    Step(1);
    EXPECT_EQ(lights.made.size(), 2u) << "at once, one per sphere";
    // A fifth of a second is 12 updates, so the rounds fall on updates 1, 13, 25, 37 and 49; the
    // sixth would come on update 61.
    Step(59);
    EXPECT_EQ(lights.made.size(), 2u * 5u) << "a second: four more rounds";
    // The same seed gives the same glints.
    std::vector<float> first;
    for (auto& m : lights.made)
        first.push_back(m->p.position.x);
    lights.made.clear();
    // The seed is put back and the lever remade, so its glint timing starts afresh too; the level
    // clock runs on from the first run.
    viewSeed = 1234;
    Make(OrnVector3(0, 0, 0));
    Step(60);
    ASSERT_EQ(lights.made.size(), first.size());
    for (size_t i = 0; i < first.size(); i++)
        EXPECT_FLOAT_EQ(lights.made[i]->p.position.x, first[i]);
}

TEST_F(LeverTest, BadNumbersKeepTheirDefaultsOrZero) {
    // The refused lines still count as handled, since Make expects LoadLine to return true for
    // each of them.
    Make(OrnVector3(0, 0, 0), {"damping = -2\n", "CollideInfo = 0.5\n", "bounceSettings = 1, 2\n"},
         {"activeTime = -3\n"});
    EXPECT_FLOAT_EQ(type.damping, 0.0f);
    // A CollideInfo with one number changes neither value: the radius isn't taken from a
    // half-given pair.
    EXPECT_FLOAT_EQ(type.collisionRadius, 0.3f);
    EXPECT_FLOAT_EQ(type.collisionHeight, 0.4f);
    EXPECT_FLOAT_EQ(type.bounceSettings[0], -50.0f);
    EXPECT_FLOAT_EQ(lever.activeTime, 0.0f);
    Make(OrnVector3(0, 0, 0), {"CollideInfo = 0.5, 0.7\n"});
    EXPECT_FLOAT_EQ(type.collisionRadius, 0.5f);
    EXPECT_FLOAT_EQ(type.collisionHeight, 0.7f);
}

TEST_F(LeverTest, TheShieldShowsWhileArmedOrFadingAndFlickersWhileFading) {
    Make(OrnVector3(0, 0, 0));
    struct Case {
        int flags;
        float glow;
        bool shown, flicker;
    } cases[] = {
        {F::kFlagReady, 1.0f, true, false},
        {F::kFlagReady | F::kFlagGlowIn, 0.4f, true, false},
        {F::kFlagHit | F::kFlagGlowOut, 0.5f, true, true},
        {F::kFlagHit, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        lever.flags = c.flags;
        lever.glow = c.glow;
        // Only the flicker draws from the visual sequence.
        const int seed = viewSeed;
        lever.Draw();
        EXPECT_EQ(hand.Shown("m_shield"), c.shown) << c.flags;
        // A changed seed shows that Draw took a random number. Fading in is steady at its glow;
        // fading out is the state that flickers.
        EXPECT_EQ(viewSeed != seed, c.flicker) << c.flags;
        // The fade is written into the material's alpha for the draw and must be put back, or the
        // next user of the material would be drawn faded.
        EXPECT_FLOAT_EQ(shieldMaterial.colour.w, 1.0f) << "reset after drawing";
    }
}

} // namespace
