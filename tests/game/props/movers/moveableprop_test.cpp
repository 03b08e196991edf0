// The moveable prop: pushes taken only with a region or when blowable, once a frame; chains
// of pushes, walls and the region's edge; falling off a ledge and standing on the ground; the
// gust's velocity and the damping; its answers to the bounce, aim, restart and lock-down; the
// sparkles. And the basketball: its settings, the kick and the bounce sound.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision/colmanager.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/props/movers/moveableprop.h"
#include "game/props/movers/moveregion.h"
#include "tests/game/hero/herofixture.h"
#include "tests/game/props/progressfakes.h"

namespace {

using herotest::MeshBuilder;

// A moveable without a model: its matrix is its own, its collision a sphere of radius 40 at
// 75 above its position, kept in the world's dynamic lists.
struct Block {
    MoveablePropDescriptor* type = nullptr;
    MoveableProp prop{};
    // Both the prop's matrix and its collision sphere are given addresses inside this member, so a
    // Block must not be moved or copied once it is set up.
    Matrix placement = Matrix::identity;
};

struct MoveableTest : herotest::HeroTest {
    // Declared before the blocks and so destroyed after them: the props hold plain pointers to
    // their types, and several blocks may share one.
    std::vector<std::unique_ptr<MoveablePropDescriptor>> types;
    std::vector<std::unique_ptr<Block>> blocks;
    OrnIni ini{};
    // Tells whether the ini holds parsed text, so Deinit is called just when there is something to
    // free.
    bool parsed = false;

    void SetUp() override {
        HeroTest::SetUp();
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0.0f);
        // A wall across x = 400, 300 high.
        b.Tri(OrnVector3(400, 0, -1000), OrnVector3(400, 300, -1000), OrnVector3(400, 0, 1000));
        b.Tri(OrnVector3(400, 300, -1000), OrnVector3(400, 300, 1000), OrnVector3(400, 0, 1000));
        World(b);
        gb.collisionManager = &mgr;
        gb.lightParticleSystem = nullptr;
        gb.sceneManager = nullptr;
        gb.hero = nullptr;
    }
    // The props are taken down before the fixture's world, which still holds their collision
    // spheres.
    void TearDown() override {
        for (auto& b : blocks)
            b->prop.Deinit();
        if (parsed) ini.Deinit();
        HeroTest::TearDown();
    }
    MoveablePropDescriptor* Type(float radius, bool blowable) {
        types.push_back(std::make_unique<MoveablePropDescriptor>());
        MoveablePropDescriptor* t = types.back().get();
        // Init fills in the defaults, so the test's own values must be written after it and before
        // LoadDone.
        t->Init();
        t->name = const_cast<char*>("Block");
        t->collisionRadius = radius;
        t->blowable = blowable;
        t->LoadDone();
        return t;
    }
    // A block of the type at the position, with the region's sub-lines if given.
    MoveableProp* Make(MoveablePropDescriptor* t, const OrnVector3& at,
                       const std::string& region = "") {
        blocks.push_back(std::make_unique<Block>());
        Block* b = blocks.back().get();
        b->type = t;
        MoveableProp& p = b->prop;
        p.descriptor = t;
        p.Init();
        p.matrix = &b->placement;
        b->placement.SetTranslation(at);
        if (!region.empty()) {
            // One ini serves all regions, and its old text is released before new text is read. A
            // region's lines are therefore good just until the next block with a region is made.
            if (parsed) ini.Deinit();
            ini = OrnIni{};
            const std::string text = "[Block]\n{\nmoveRegion\n{\n" + region + "}\n}\n";
            ini.ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
            parsed = true;
            EXPECT_TRUE(p.LoadLine(ini.GetSubLine(ini.lines)));
        }
        p.LoadDone();
        p.collisionInfo = OrnCollisionInfo{0, true, &p, nullptr};
        // The sphere's position is passed as the address of the matrix's fourth row, the
        // translation, rather than as a separate vector.
        mgr.AddSphere(reinterpret_cast<OrnVector3*>(b->placement.m[3]), 40.0f, 75.0f,
                      OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC, &p.collisionInfo, 0);
        // Brings the dynamic lists up to date, so the new block can be met by the very next push.
        mgr.Update();
        return &p;
    }
    static OrnVector3 At(MoveableProp* p) { return p->matrix->GetTranslation(); }
    static bool Push(MoveableProp* p, const OrnVector3& v) {
        Message_Move m;
        m.id = kMsgMove;
        m.move = v;
        // Cleared before sending, so a true result must come from the prop.
        m.done = false;
        p->Message(&m);
        return m.done;
    }
    // The start of a frame for every block: the pushes of the frame before are forgotten.
    void NextFrame() {
        for (auto& b : blocks)
            b->prop.movedThisFrame = false;
        mgr.Update();
    }
};

TEST_F(MoveableTest, PushIsTakenWithARegionOrWhenBlowableAndOnceAFrame) {
    // The three blocks stand 600 apart, so none gets in another's way and each answer depends on
    // its own type and region.
    MoveableProp* plain = Make(Type(1, false), OrnVector3(-600, 0, 0));
    EXPECT_FALSE(Push(plain, OrnVector3(10, 0, 0))) << "no region, not blowable";
    EXPECT_FLOAT_EQ(At(plain).x, -600.0f);
    MoveableProp* blown = Make(Type(1, true), OrnVector3(-600, 0, 600));
    EXPECT_TRUE(Push(blown, OrnVector3(10, 50, 0)));
    EXPECT_FLOAT_EQ(At(blown).x, -590.0f);
    EXPECT_FLOAT_EQ(At(blown).y, 0.0f) << "the push's y is dropped";
    // The first push set movedThisFrame, which refuses any further one until NextFrame clears it.
    EXPECT_FALSE(Push(blown, OrnVector3(10, 0, 0))) << "a second push in the frame";
    EXPECT_FLOAT_EQ(At(blown).x, -590.0f);
    NextFrame();
    EXPECT_TRUE(Push(blown, OrnVector3(10, 0, 0)));
    MoveableProp* held = Make(Type(1, false), OrnVector3(-600, 0, -600),
                              "pos = -600, 0, -600\nwidth = 400\nheight = 200\ndepth = 400\n");
    // This type is not blowable, so the region alone is what lets the push through.
    EXPECT_TRUE(Push(held, OrnVector3(0, 0, 10)));
}

TEST_F(MoveableTest, ChainPushesMoveBothAndAWallStopsBoth) {
    MoveablePropDescriptor* t = Type(1, true);
    MoveableProp* a = Make(t, OrnVector3(0, 0, 0));
    MoveableProp* b = Make(t, OrnVector3(100, 0, 0));
    // The push goes on to the block in front, and both move by the full 10: the first doesn't lose
    // any of it to the second.
    EXPECT_TRUE(Push(a, OrnVector3(10, 0, 0)));
    EXPECT_FLOAT_EQ(At(a).x, 10.0f);
    EXPECT_FLOAT_EQ(At(b).x, 110.0f) << "pushed by the same vector";
    // On to the wall at 400: the second block's sphere (70 across) meets it first.
    int moves = 0;
    // Forty pushes of 10 would take the front block from 110 to 510, far through the wall at 400,
    // so the loop can end early just by a refusal.
    for (int i = 0; i < 40; i++) {
        NextFrame();
        if (!Push(a, OrnVector3(10, 0, 0))) break;
        moves++;
    }
    EXPECT_LT(moves, 40);
    // The allowance of 10 is the length of one push.
    EXPECT_LE(At(b).x + 70.0f, 400.0f + 10.0f);
    // The gap is still exactly 100, so the refused push moved neither block: the one behind
    // doesn't close up on the one that is stopped.
    EXPECT_FLOAT_EQ(At(b).x - At(a).x, 100.0f) << "both stopped together";
    EXPECT_EQ(a->velocity.x, 0.0f);
}

TEST_F(MoveableTest, RegionClipsAndStopsUnderOneUnit) {
    // A type whose box is 80 wide: the region's edge stops it.
    MoveablePropDescriptor* t = Type(0, false);
    BoundingVolume box{};
    // From -40 with a size of 80, the box reaches 40 to either side of the position.
    box.min[0] = box.min[2] = -40;
    box.size[0] = box.size[1] = box.size[2] = 80;
    t->boundingVolume = &box;
    MoveableProp* p = Make(t, OrnVector3(-500, 0, 500),
                           "pos = -500, 0, 500\nwidth = 200\nheight = 200\ndepth = 200\n");
    ASSERT_NE(p->moveRegion, nullptr);
    EXPECT_TRUE(Push(p, OrnVector3(30, 0, 0)));
    // The box's right side is at -470 + 40 = -430, still short of the region's edge at -400.
    EXPECT_FLOAT_EQ(At(p).x, -470.0f) << "inside: not clipped";
    NextFrame();
    EXPECT_TRUE(Push(p, OrnVector3(50, 0, 0)));
    // The full 50 would put the box's side at -420 + 40 = -380, past the edge by 20. The push is
    // cut to 30 and still counts as done.
    EXPECT_FLOAT_EQ(At(p).x, -440.0f) << "clipped to the edge at -400";
    NextFrame();
    // Planted so that the zero below shows a refused push also stops the block.
    p->velocity.x = 3.0f;
    // The box already touches the edge, so nothing of the 0.5 remains. A push left with less than
    // one unit is refused.
    EXPECT_FALSE(Push(p, OrnVector3(0.5f, 0, 0))) << "nothing left to move";
    EXPECT_EQ(p->velocity.x, 0.0f);
    // The box is a local of this test, while the type lives on until the fixture is torn down, so
    // the pointer must not outlast it.
    t->boundingVolume = nullptr;
}

TEST_F(MoveableTest, FallsOffALedgeAndSnapsToGroundWithinTen) {
    MoveablePropDescriptor* t = Type(0, true);
    // The floor ends at x = 1000, so there is no ground at all beneath this block.
    MoveableProp* p = Make(t, OrnVector3(1500, 0, 0));
    for (int i = 1; i <= 3; i++) {
        // Three moves in a row succeed without NextFrame: the limit of one a frame belongs to the
        // push message and not to Move. The speed goes -5, -10, -15.
        EXPECT_TRUE(p->Move(OrnVector3(1, 0, 0)));
        EXPECT_FLOAT_EQ(p->velocity.y, -5.0f * i) << "no ground: gravity grows per move";
    }
    MoveableProp* q = Make(t, OrnVector3(-300, 8, 300));
    EXPECT_TRUE(q->Move(OrnVector3(1, 0, 0)));
    EXPECT_NEAR(At(q).y, 0.0f, 1e-3f) << "set down on the ground 8 below";
    // Landing leaves no falling speed behind, so the next move doesn't start with any.
    EXPECT_FLOAT_EQ(q->velocity.y, 0.0f);
    MoveableProp* r = Make(t, OrnVector3(-300, 30, -300));
    // A move of zero still succeeds and still looks for ground.
    EXPECT_TRUE(r->Move(OrnVector3(0, 0, 0)));
    // The height stays at 30 although a falling speed was gathered: Move records it but doesn't
    // apply it.
    EXPECT_FLOAT_EQ(At(r).y, 30.0f) << "30 above: not set down";
    EXPECT_FLOAT_EQ(r->velocity.y, -5.0f);
}

TEST_F(MoveableTest, GustSetsTheVelocityAndDampingTakesItAway) {
    MoveablePropDescriptor* t = Type(0, true);
    MoveableProp* p = Make(t, OrnVector3(-300, 0, 0));
    // Sends one gust along x and returns who claimed the collision together with the reply. The
    // result starts zeroed, so an owner in it was written by the prop.
    auto gust = [&](int kind, float speed, float fromX) {
        GameCollisionResult result{};
        OrnVector3 start(fromX, 0, 0);
        Message_ProjectileCollisionTest m;
        m.id = kMsgProjectileCollisionTest;
        m.projectileKind = kind;
        m.start = &start;
        m.radius = 50.0f;
        m.velocity = OrnVector3(speed, 0, 0);
        m.result = &result;
        p->Message(&m);
        return std::make_pair(result.owner, m.handled);
    };
    // The gust starts at x = 0 with a radius of 50, and the block stands 300 away.
    auto far = gust(kProjectileWind, 1000, 0);
    EXPECT_EQ(far.first, nullptr) << "out of reach";
    auto weak = gust(kProjectileWind, 1000, -300);
    EXPECT_EQ(weak.first, p);
    EXPECT_EQ(weak.second, kProjectileNotHandled) << "the reply stays as sent";
    // 1000 * 0.005 = 5.
    EXPECT_FLOAT_EQ(p->velocity.x, 5.0f);
    // The blast counts double, so half the speed gives the same 500 * 0.01 = 5. Had it been added
    // to the first gust, the result would be 10.
    gust(kProjectileBlast, 500, -300);
    EXPECT_FLOAT_EQ(p->velocity.x, 5.0f) << "set, not added";
    gust(kProjectileGum, 5000, -300);
    EXPECT_FLOAT_EQ(p->velocity.x, 5.0f) << "only the gust blower's two kinds";
    // Damping 5 at 1/60 s: k = 1/24, twice.
    p->velocity = OrnVector4(10, 0, 0, 0);
    p->Update();
    const float k = 0.5f * 5.0f / 60.0f;
    // Each of the two dampings leaves 23/24 of the speed, so 10 becomes about 9.184 after one
    // update.
    EXPECT_NEAR(p->velocity.x, 10.0f * (1 - k) * (1 - k), 1e-4f);
    // The block went the full 10, so the step was taken with the speed before damping, and speed
    // here is distance per update, not per second.
    EXPECT_NEAR(At(p).x, -290.0f, 1e-3f);
    // A type that is not blowable ignores the gust.
    MoveableProp* q = Make(Type(0, false), OrnVector3(300, 0, 0));
    GameCollisionResult result{};
    OrnVector3 start(300, 0, 0);
    Message_ProjectileCollisionTest m;
    m.id = kMsgProjectileCollisionTest;
    m.projectileKind = kProjectileWind;
    m.start = &start;
    m.radius = 50.0f;
    m.velocity = OrnVector3(1000, 0, 0);
    m.result = &result;
    q->Message(&m);
    EXPECT_EQ(q->velocity.x, 0.0f);
}

TEST_F(MoveableTest, BadTypeLinesAreWarnedAndSkipped) {
    struct Case {
        const char* line;
        const char* warning;
    } cases[] = {
        {"damping = -3", "\"damping\" -3 is negative"},
        {"collisionRadius = -1", "\"collisionRadius\" -1 is negative"},
        {"bounceSettings = 1, 2, 3", "takes four numbers"},
    };
    for (const Case& c : cases) {
        // A new type for each line, so one bad value can't hide behind another row's.
        MoveablePropDescriptor type{};
        type.Init();
        OrnIni file{};
        const std::string text = std::string("[B]\n{\n") + c.line + "\n}\n";
        file.ParseData(text.c_str(), int(text.size()), 0);
        // Capturing starts after the text is parsed, so what is caught comes from LoadLine alone.
        testing::internal::CaptureStdout();
        // A bad value still counts as a line the type knows, so the result is true and the fault
        // is told just by the warning.
        EXPECT_TRUE(type.LoadLine(file.GetSubLine(file.lines)));
        const std::string printed = testing::internal::GetCapturedStdout();
        file.Deinit();
        EXPECT_NE(printed.find(c.warning), std::string::npos) << printed;
        // A negative damping becomes 0, while the other two lines don't touch it and leave the
        // default 5. The first letter of the line tells the damping row from them.
        EXPECT_EQ(type.damping, c.line[0] == 'd' ? 0.0f : 5.0f);
        EXPECT_EQ(type.collisionRadius, 0.0f);
        // Three numbers out of four change nothing, not even the first entry, which keeps -50.
        EXPECT_EQ(type.bounceSettings[0], -50.0f);
    }
}

TEST_F(MoveableTest, AnswersBounceAimRestartAndLockDown) {
    MoveablePropDescriptor* t = Type(0, true);
    t->targetable = true;
    // Set away from its default, so the boost in the answer must have been read from the type.
    t->bounceSettings[0] = 7;
    MoveableProp* p = Make(t, OrnVector3(-300, 0, 0));
    Message_Bounce bounce;
    p->Message(&bounce);
    EXPECT_TRUE(bounce.accepted);
    EXPECT_EQ(bounce.boost, 7.0f);
    EXPECT_EQ(bounce.maxSpeed, 1080.0f);
    Message_Attached held;
    held.id = kMsgAttached;
    held.attached = true;
    p->Message(&held);
    EXPECT_TRUE(p->attached);
    OrnMessage restart{kMsgHeroRestarted};
    p->Message(&restart);
    // A hero who restarts no longer holds anything, so the attachment must end without a second
    // Message_Attached.
    EXPECT_FALSE(p->attached);
    Message_IsDangerous danger;
    danger.id = kMsgIsDangerous;
    p->Message(&danger);
    EXPECT_FALSE(danger.answer) << "163 is left unanswered";
    // Lock-down: refused beside another block's item, done in the open, for the whole type.
    MoveableProp* other = Make(t, OrnVector3(0, 0, -600));
    // The other block stands at x = 0, just 50 away, while two spheres of radius 40 need 80
    // between them. The refusal must leave both the position and the type as they were.
    p->LockDownToPos(OrnVector3(50, 0, -600));
    EXPECT_TRUE(t->blowable);
    EXPECT_FLOAT_EQ(At(p).x, -300.0f);
    p->velocity.x = 4;
    p->LockDownToPos(OrnVector3(-500, 0, 500));
    // Locking down clears the flag on the shared type and not on the one prop, so it reaches every
    // block made from that type.
    EXPECT_FALSE(t->blowable);
    EXPECT_FLOAT_EQ(At(p).x, -500.0f);
    EXPECT_EQ(p->velocity.x, 0.0f);
    // Starts a new frame, so that the refusal below can't come from the limit of one push a frame.
    NextFrame();
    EXPECT_FALSE(Push(other, OrnVector3(10, 0, 0))) << "the type is no longer blowable";
}

// ---- the basketball ----

TEST(BasketballType, SettingsAreTheBallsOwn) {
    BasketballDescriptor t{};
    t.Init();
    EXPECT_EQ(t.movement.radius, 25.0f);
    EXPECT_EQ(t.movement.centreHeight, 28.0f);
    EXPECT_EQ(t.movement.gravity, -1879.9998779296875f);
    // The gravity is the float next to -1880 on the side of zero. The checks are exact, so writing
    // plain -1880 in the type would fail them.
    EXPECT_EQ(std::nextafter(-1880.0f, 0.0f), t.movement.gravity);
    EXPECT_EQ(t.movement.collisionFlags, 9u);
    EXPECT_EQ(t.movement.motionFlags, 4u);
    EXPECT_EQ(t.movement.slideIterations, 3);
    EXPECT_FLOAT_EQ(t.movement.angularDrag, 3.14159274f);
}

struct BasketballTest : herotest::HeroTest {
    BasketballDescriptor ballType{};
    Basketball ball{};
    void SetUp() override {
        HeroTest::SetUp();
        FlatWorld();
        gb.collisionManager = &mgr;
        Start(OrnVector3(0, 0, 0));
        // The hero is put into the globals because the ball finds him there, both for the
        // direction of a kick and for what he is running into.
        gb.hero = &hero;
        ballType.Init();
        ball.descriptor = &ballType;
        ball.Init();
        ball.LoadDone();
    }
    void TearDown() override {
        // Runs for every test here, including those that never started the fakes.
        ProgressFakes::Stop();
        ball.Deinit();
        gb.hero = nullptr;
        HeroTest::TearDown();
    }
    // Steps the ball `frames` times; per step, whether its bounce flag is set afterwards and
    // the ball sounds the step made.
    struct Step {
        bool bounced;
        std::vector<ProgressFakes::SoundCall> sounds;
    };
    std::vector<Step> Run(int frames) {
        std::vector<Step> steps;
        for (int i = 0; i < frames; i++) {
            // Emptied before each update, so a step holds just the sounds it made itself.
            ProgressFakes::sounds().clear();
            ball.Update();
            steps.push_back(
                {(ball.movement.contactFlags & kContactBounced) != 0, ProgressFakes::sounds()});
        }
        return steps;
    }
};

TEST_F(BasketballTest, KickIsTwiceTheHerosSpeedFromHisChest) {
    struct Case {
        const char* what;
        // Only the length of this counts for the kick. Its direction runs from the hero's chest to
        // the ball, which is why a hero running level can still send the ball downwards.
        OrnVector3 heroVel;
        OrnVector3 ballAt; // placement of the ball's model (its movement follows)
        OrnVector3 want;
    } cases[] = {
        {"level with the chest goes flat", {100, 0, 0}, {50, 72, 0}, {200, 0, 0}},
        {"a hero standing still leaves it at rest", {0, 0, 0}, {50, 72, 0}, {0, 0, 0}},
        {"below the chest goes down and out", {0, 0, 300}, {0, 72 - 40, 30}, {0, -480, 360}},
    };
    Model body{};
    // In the last case the ball lies at (0, -40, 30) from a chest 72 up, a distance of 50, so the
    // direction is (0, -0.8, 0.6). Twice the speed of 300 is 600, which gives (0, -480, 360).
    for (const Case& c : cases) {
        hero.movement.vel = c.heroVel;
        // The kick is triggered by the hero's movement naming the ball as the wall it has run
        // into.
        hero.movement.wallProp = &ball;
        body.placement = Matrix::identity;
        body.placement.SetTranslation(c.ballAt);
        ball.model = &body;
        ball.movement.model = nullptr;
        ball.movement.vel = OrnVector3(0, 0, 0);
        ball.movement.pos = c.ballAt;
        ball.movement.contactFlags = 0;
        // Without gravity the vertical speed after the update is the kick's own.
        ball.movement.gravity = 0.0f;
        ball.IdleUpdate();
        EXPECT_NEAR(ball.movement.vel.x, c.want.x, 0.5f) << c.what;
        EXPECT_NEAR(ball.movement.vel.y, c.want.y, 0.5f) << c.what;
        EXPECT_NEAR(ball.movement.vel.z, c.want.z, 0.5f) << c.what;
    }
    // The model is a local of this test, so it is taken off before the ball is deinitialised in
    // TearDown.
    ball.model = nullptr;
}

TEST_F(BasketballTest, SettlesWithTheBounceAndDragSet) {
    EXPECT_EQ(ball.movement.bounce, 0.7f);
    EXPECT_EQ(ball.movement.drag, 0.45f);
    ASSERT_NE(ball.movement.rolling, nullptr);
    EXPECT_TRUE(ball.movement.rolling->enabled);
    EXPECT_EQ(ball.fsm.GetState(), kBasketballIdle);
}

TEST_F(BasketballTest, BounceSoundsOnANewImpactOnlyAtTheEventsOwnVolume) {
    ProgressFakes::Start();
    // A kick plays the same sound event as a bounce, so the hero must not be touching the ball.
    hero.movement.wallProp = nullptr;
    auto drop = [&] {
        ball.movement.pos = OrnVector3(0, 400, 0);
        ball.movement.vel = OrnVector3(0, 0, 0);
        ball.movement.contactFlags = 0;
    };
    drop();
    const std::vector<Step> steps = Run(600);
    int first = -1, sounded = 0;
    for (size_t i = 0; i < steps.size(); i++) {
        // A bounce is new when the flag is set now and was clear after the step before. The very
        // first step has nothing before it and counts as coming from the air.
        const bool rising = steps[i].bounced && !(i > 0 && steps[i - 1].bounced);
        ASSERT_EQ(steps[i].sounds.size(), rising ? 1u : 0u) << "step " << i;
        if (!rising) continue;
        if (first < 0) first = int(i);
        sounded++;
        const ProgressFakes::SoundCall& c = steps[i].sounds[0];
        EXPECT_EQ(c.event, 96);
        EXPECT_EQ(c.volume, -1) << "the event's own volume";
        EXPECT_EQ(c.range, 0.0f);
    }
    // From 400 (centre 10 higher) to the floor under -1880: about 0.65 s.
    EXPECT_NEAR(first, 39, 3) << "the first impact";
    EXPECT_GE(sounded, 2) << "it bounces again after steps in the air";
    // The last 60 of the 600 steps, one second, in which the ball lies on the floor and must not
    // rattle.
    for (int i = 540; i < 600; i++)
        EXPECT_TRUE(steps[size_t(i)].sounds.empty()) << "at rest the ball is quiet";
    // The same impact after a step that had bounced already is no new bounce: quiet.
    drop();
    // The same drop is repeated for as many steps as came before the first impact, so the next
    // step is the one that lands.
    Run(first);
    // With the flag already set, that landing looks like a continued contact and not a new one.
    ball.movement.contactFlags |= kContactBounced;
    const std::vector<Step> held = Run(1);
    // Confirms that the impact did happen, so the silence below is not just a ball still in the
    // air.
    EXPECT_TRUE(held[0].bounced);
    EXPECT_TRUE(held[0].sounds.empty());
}

TEST_F(BasketballTest, KickSoundsEachStepTheHeroRunsIntoIt) {
    Model body{};
    body.placement = Matrix::identity;
    body.placement.SetTranslation(OrnVector3(50, 72, 0));
    ball.model = &body;
    ball.movement.model = nullptr;
    ball.movement.pos = OrnVector3(50, 72, 0);
    ball.movement.gravity = 0.0f;
    ProgressFakes::Start();
    hero.movement.vel = OrnVector3(0, 0, 0);
    hero.movement.wallProp = &ball;
    // The hero's speed is zero, so the kick gives the ball none, yet the contact alone is enough
    // for the sound.
    ball.IdleUpdate();
    EXPECT_EQ(ProgressFakes::Lines("sound"), std::vector<std::string>{"sound 96"})
        << "a kick sounds even from a hero standing still";
    hero.movement.wallProp = nullptr;
    ball.IdleUpdate();
    // The recorded sounds were not cleared in between, so a count of 1 means the second update
    // added nothing.
    EXPECT_EQ(ProgressFakes::Count("sound"), 1) << "no contact, no kick";
    ball.model = nullptr;
}

} // namespace
