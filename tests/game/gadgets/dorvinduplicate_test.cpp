// The hero's duplicate as it moves and dies: its type's tuning, the walk-off and steered lives,
// jump grace, slippery floors, falls, deep water, the end of its life, neutral input, its
// messages and the platforms it rides. A duplicate without a model in a collision world built
// in the test, with a fixed frame time; the hero hears its death and disables it.
#include "game/gadgets/dorvinduplicate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/collision/colmanager.h"
#include "game/physics/watervolume.h"
#include "tests/game/hero/herofixture.h"
#include "tests/game/linkfakes.h"

namespace {

using herotest::MeshBuilder;

// A prop that notes the rider messages it hears, with the rider.
struct Platform : OrnProp {
    std::vector<int> heard;
    std::vector<OrnProp*> riders;
    OrnCollisionInfo info{0, true, this, nullptr};
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == kMsgPlatformAttach || m->id == kMsgPlatformDetach)
            riders.push_back(static_cast<Message_PlatformRider*>(m)->rider);
    }
};

struct DuplicateMoves : herotest::HeroTest {
    DorvinDuplicateDescriptor dupType{};
    DorvinDuplicate dup{};
    std::vector<int> sounds;

    void SetUp() override {
        HeroTest::SetUp();
        dupType.Init();
        LinkFakes::hooks.soundPlay = [this](int index, unsigned, int) {
            sounds.push_back(index);
            return 0;
        };
        gb.hero = &hero;
        hero.duplicate = &dup;
        gb.lightParticleSystem = nullptr;
    }
    void TearDown() override {
        LinkFakes::hooks.soundPlay = nullptr;
        gb.hero = nullptr;
        pWaterVolumeDesc = nullptr;
        HeroTest::TearDown();
    }
    // A duplicate without a model started at the position facing -z, as the hero starts it.
    void Spawn(const OrnVector3& at, bool walkOff) {
        dup = DorvinDuplicate{};
        dup.descriptor = &dupType;
        dup.Init();
        dup.movement.Init(&dupType.movement, nullptr, nullptr);
        dup.movement.Reset();
        dup.fsm.Init(dorvinDuplicateStates, kDuplicateIdle, &dup);
        Message_Duplicate m;
        m.id = kMsgDuplicate;
        m.position = at;
        m.walkOff = walkOff;
        dup.Message(&m);
        sounds.clear();
    }
    void Step(float x = 0.0f, float y = 0.0f, bool jump = false) {
        for (int i = 0; i < kNyxInputButtons; i++)
            pad.previous[i] = pad.current[i];
        pad.current[kDorvinJumpButton] = jump ? 1.0f : 0.0f;
        pad.stickX = x;
        pad.stickY = y;
        dup.Update();
    }
    int Count(int sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }
};

TEST_F(DuplicateMoves, TypeTuningFlagsAndClassMask) {
    const MovementObjectDescriptor& m = dupType.movement;
    struct Row {
        const char* what;
        float got, want;
    } rows[] = {
        {"radius", m.radius, 45.0f},
        {"max speed", m.maxSpeed, 2000.0f},
        {"centre height", m.centreHeight, 55.0f},
        {"gravity", m.gravity, -2200.0f},
        {"collision flags", float(m.collisionFlags), float(0x4D)},
        {"skip mask", float(m.skipMask), float(0x10000000)},
        {"option bit 0", float(m.motionFlags & 1u), 1.0f},
        {"option bit 2", float(m.motionFlags & 4u), 0.0f},
        {"mode", float(m.mode), 1.0f},
        {"drag", m.drag, 9.0f},
        {"slide passes", float(m.slideIterations), 7.0f},
        {"unstick passes", float(m.unstickIterations), 7.0f},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.got, r.want) << r.what;
    dupType.LoadDone();
    EXPECT_EQ(dupType.flags & 0xA00u, 0xA00u);
    dup.descriptor = &dupType;
    dup.Init();
    dup.LoadDone();
    EXPECT_EQ(dupType.classMask, 1u);
    EXPECT_EQ(dup.GetState(), kDuplicateIdle);
    EXPECT_EQ(dup.materialCount, 0) << "no body";
    for (const DorvinDuplicate::Glow& g : dup.glows)
        EXPECT_EQ(g.node, DorvinDuplicate::kNoNode);
}

// Message 5 starts a life: 15 s walking off or 10 s standing, placed and facing the yaw.
TEST_F(DuplicateMoves, MessageFiveStartsALife) {
    FlatWorld();
    struct Case {
        bool walkOff;
        float life;
        int state;
    } cases[] = {{true, 15.0f, kDuplicateWalkingPrimary}, {false, 10.0f, kDuplicateIdle}};
    for (const Case& c : cases) {
        Spawn(V(100, 0, 50), c.walkOff);
        EXPECT_EQ(dup.lifeLeft, c.life);
        EXPECT_EQ(dup.lifeSpan, c.life);
        EXPECT_EQ(dup.GetState(), c.state);
        EXPECT_EQ(dup.walkOff, c.walkOff);
        EXPECT_EQ(dup.spawnTimer, 1.0f);
        EXPECT_EQ(dup.spawnScale.x, 0.0f);
        EXPECT_NEAR(dup.movement.pos.x, 100.0f, 0.01f);
        EXPECT_NEAR(dup.movement.pos.z, 50.0f, 0.01f);
    }
    // A walk-off duplicate asked to stand, walk or jump walks off instead.
    Spawn(V(0, 0, 0), true);
    for (int s : {kDuplicateIdle, kDuplicateWalking, kDuplicateJumping}) {
        dup.SetState(s, true);
        EXPECT_EQ(dup.GetState(), kDuplicateWalkingPrimary) << s;
    }
}

// Walking off a ledge: the walk-off duplicate ignores the jump button and walks on after it
// lands; the steered one can still jump in the three updates after it left the ground.
TEST_F(DuplicateMoves, WalkOffNeverJumpsSteeredHasThreeUpdatesOfGrace) {
    MeshBuilder b;
    b.Floor(-500, -300, 500, 500, 0, 1);      // the ledge's top, for z above -300
    b.Floor(-500, -2000, 500, -300, -150, 1); // 150 below
    b.Floor(-500, 500, 500, 2000, -1000, 1);  // a deep drop beyond z 500
    World(b);

    Spawn(V(0, 0, 0), true);
    bool fell = false;
    for (int i = 0; i < 240; i++) {
        Step(0.0f, 0.0f, i % 2 == 0);
        EXPECT_NE(dup.GetState(), kDuplicateJumping) << i;
        EXPECT_LT(dup.movement.vel.y, 1.0f) << i;
        fell = fell || dup.GetState() == kDuplicateFalling;
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(dup.GetState(), kDuplicateWalkingPrimary);
    EXPECT_NEAR(dup.movement.pos.y, -150.0f, 1.0f);
    EXPECT_LT(dup.movement.pos.z, -400.0f);

    // The camera looks along +z: a full stick up walks towards the drop.
    for (int late = 1; late <= 4; late++) {
        Spawn(V(0, 0, 300), false);
        int i = 0;
        while (dup.GetState() != kDuplicateFalling && i++ < 200)
            Step(0.0f, 1.0f);
        ASSERT_EQ(dup.GetState(), kDuplicateFalling) << late;
        for (int k = 1; k < late; k++)
            Step(0.0f, 1.0f);
        Step(0.0f, 1.0f, true);
        EXPECT_EQ(dup.GetState() == kDuplicateJumping, late <= 3) << late;
    }
}

// A flat slippery floor: the released duplicate glides along its facing at 1000 and does not
// jump.
TEST_F(DuplicateMoves, SlipperyFlatFloorGlidesAndRefusesJumps) {
    FlatWorld(0.0f, 0x2 | 1);
    Spawn(V(0, 0, 0), false);
    Step();
    ASSERT_TRUE(dup.IsSurfaceSlippery(nullptr));
    OrnVector3 slide;
    dup.IsSurfaceSlippery(&slide);
    EXPECT_NEAR(slide.z, -1.0f, 1e-4f) << "the facing";
    dup.HandleSliding();
    EXPECT_NEAR(dup.movement.vel.z, -1000.0f, 0.1f);
    const float z = dup.movement.pos.z;
    for (int i = 0; i < 30; i++) {
        Step(0.0f, 0.0f, true);
        EXPECT_NE(dup.GetState(), kDuplicateJumping) << i;
    }
    EXPECT_LT(dup.movement.pos.z, z - 300.0f) << "half a second of gliding";
}

// The slide direction on a slope points downhill with the length of the slope's sine.
TEST_F(DuplicateMoves, SlideDirectionOnASlope) {
    Spawn(V(0, 0, 0), false);
    dup.movement.contactFlags = kContactGround;
    dup.movement.groundResult.flags = 0x2;
    const float c = std::sqrt(0.5f);
    dup.movement.groundResult.normal = V(c, c, 0);
    OrnVector3 s;
    ASSERT_TRUE(dup.IsSurfaceSlippery(&s));
    EXPECT_NEAR(s.x, 0.5f, 1e-5f);
    EXPECT_NEAR(s.y, -0.5f, 1e-5f);
    EXPECT_NEAR(s.z, 0.0f, 1e-5f);
    dup.movement.contactFlags = 0;
    EXPECT_FALSE(dup.IsSurfaceSlippery(&s));
    EXPECT_EQ(s.x, 0.0f) << "zero in the air";
}

// From the height where the Falling state began: a landing within 400 is survived; a deeper fall
// dies in the air once more than 400 below, and the hero hears it. (The frame that reaches the
// floor may sink up to a frame's travel into it before the contact is reported, so the survived
// fall is taken well inside the limit.)
TEST_F(DuplicateMoves, FallsOverFourHundredKill) {
    FlatWorld();
    struct Case {
        float height;
        bool dies;
    } cases[] = {{370.0f, false}, {550.0f, true}};
    for (const Case& c : cases) {
        Spawn(V(0, c.height, 0), false);
        dup.SetState(kDuplicateFalling);
        ASSERT_EQ(dup.fallStartHeight, dup.movement.pos.y);
        const float start = dup.fallStartHeight;
        int i = 0;
        while (dup.GetState() == kDuplicateFalling && i++ < 300)
            Step();
        EXPECT_EQ(dup.GetState() == kDuplicateDie, c.dies) << c.height;
        if (c.dies) {
            EXPECT_GT(dup.movement.pos.y, 1.0f) << "in the air";
            EXPECT_LT(dup.movement.pos.y, start - 400.0f);
            EXPECT_NE(dup.groupMask & kGroupDisabled, 0u) << "the hero ends it";
            EXPECT_EQ(Count(79), 1);
        } else {
            EXPECT_EQ(Count(12), 1) << "the landing";
        }
    }
}

// Water whose surface is 71 above its feet kills it; 69 does not.
TEST_F(DuplicateMoves, DeepWaterKills) {
    FlatWorld();
    struct Case {
        float surface;
        bool dies;
    } cases[] = {{71.0f, true}, {69.0f, false}};
    for (const Case& c : cases) {
        OrnPropDescriptor waterType{};
        WaterVolume water{};
        water.descriptor = &waterType;
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = V(0, (c.surface - 100.0f) * 0.5f, 0);
        OrnProp::loadInfo.scale = V(2000, c.surface + 100.0f, 2000);
        water.LoadDone();
        waterType.firstInstance = &water;
        Spawn(V(0, 0, 0), false);
        Step();
        Step();
        EXPECT_EQ(dup.GetState() == kDuplicateDie, c.dies) << c.surface;
        pWaterVolumeDesc = nullptr;
    }
}

// Deadly ground kills at once.
TEST_F(DuplicateMoves, DeadlyGroundKills) {
    for (u32 flags : {0x80u, 0x08000000u}) {
        FlatWorld(0.0f, flags);
        Spawn(V(0, 0, 0), false);
        Step();
        Step();
        EXPECT_EQ(dup.GetState(), kDuplicateDie) << flags;
        mgr.Deinit();
        live = false;
    }
}

// A life that runs out ends in Die, with the death sound, message 6 to the hero (who disables
// it) and no life left; Die again changes nothing.
TEST_F(DuplicateMoves, LifeRunsOutAndDieIsEnteredOnce) {
    FlatWorld();
    Spawn(V(0, 0, 0), false);
    dup.Enable();
    dup.lifeLeft = 0.01f;
    Step();
    EXPECT_EQ(dup.GetState(), kDuplicateDie);
    EXPECT_EQ(dup.lifeLeft, 0.0f);
    EXPECT_NE(dup.groupMask & kGroupDisabled, 0u);
    EXPECT_EQ(Count(79), 1);
    EXPECT_FALSE(dup.IsAttackable());
    dup.SetState(kDuplicateDie);
    Step();
    EXPECT_EQ(Count(79), 1);
    EXPECT_EQ(dup.GetInput(), gb.nullInput);
}

// With the input-enabled flag clear the steered duplicate reads the neutral input: it stands.
TEST_F(DuplicateMoves, DisabledInputStandsStill) {
    FlatWorld();
    gb.playerControlEnabled = false;
    Spawn(V(0, 0, 0), false);
    for (int i = 0; i < 30; i++)
        Step(1.0f, 1.0f, i == 5);
    EXPECT_EQ(dup.GetState(), kDuplicateIdle);
    EXPECT_NEAR(dup.movement.pos.x, 0.0f, 0.5f);
    EXPECT_NEAR(dup.movement.pos.z, 0.0f, 0.5f);
    gb.playerControlEnabled = true;
    EXPECT_EQ(dup.GetInput(), &pad);
}

// The stick steers along the camera's flattened direction, or along the world axes when the
// level has no camera.
TEST_F(DuplicateMoves, StickFollowsTheCameraOrTheWorldAxes) {
    FlatWorld();
    struct Case {
        bool camera;
        OrnVector3 look;
        float x, y;
        OrnVector3 way;
    } cases[] = {
        {true, V(1, 0, 0), 0.0f, 1.0f, V(1, 0, 0)},
        {true, V(0, 0, 1), 1.0f, 0.0f, V(1, 0, 0)},
        {false, V(0, 0, 1), 0.0f, 1.0f, V(0, 0, 1)},
        {false, V(0, 0, 1), 1.0f, 0.0f, V(1, 0, 0)},
    };
    for (const Case& c : cases) {
        Look(c.look);
        gb.camera = c.camera ? &camera : nullptr;
        Spawn(V(0, 0, 0), false);
        for (int i = 0; i < 30; i++)
            Step(c.x, c.y);
        EXPECT_EQ(dup.GetState(), kDuplicateWalking);
        const OrnVector3 moved = dup.movement.pos;
        EXPECT_GT(Dot(moved, c.way), 100.0f) << c.x << " " << c.y << " camera " << c.camera;
        EXPECT_NEAR(Dot(moved, V(c.way.z, 0, -c.way.x)), 0.0f, 1.0f);
    }
    gb.camera = &camera;
}

// Spawners (3) and enemies (10) find it; area damage (16) does nothing; a platform move (116)
// carries it unless it is dying or the move has no position.
TEST_F(DuplicateMoves, MessagesItAnswers) {
    FlatWorld();
    Spawn(V(0, 0, 0), false);
    Message_CharacterInRange near;
    near.id = kMsgCharacterInRange;
    dup.Message(&near);
    EXPECT_TRUE(near.inRange);
    Message_AquireTarget target;
    target.id = kMsgAquireTarget;
    dup.Message(&target);
    EXPECT_TRUE(target.found);
    EXPECT_EQ(target.position, &dup.movement.pos);
    EXPECT_EQ(target.velocity, &dup.movement.vel);
    Message_AreaEffectDamage blast;
    blast.id = kMsgAreaEffectDamage;
    blast.range = 1e6f;
    dup.Message(&blast);
    EXPECT_EQ(dup.GetState(), kDuplicateIdle);
    EXPECT_EQ(dup.lifeLeft, 10.0f);

    struct Case {
        bool dying, position;
        OrnVector3 to;
    } cases[] = {{false, true, V(40, 5, 60)}, {false, false, V(0, 0, 0)}, {true, true, V(0, 0, 0)}};
    for (const Case& c : cases) {
        Spawn(V(0, 0, 0), false);
        if (c.dying) dup.SetState(kDuplicateDie);
        const OrnVector3 was = dup.movement.pos;
        dup.movement.vel = V(0, 0, 0);
        OrnVector4 at(40, 5, 60, 1);
        Message_PlatformMove move;
        move.id = kMsgPlatformMove;
        move.newPosition = c.position ? &at : nullptr;
        move.movement = V(3, 0, 4);
        dup.Message(&move);
        const bool carried = c.position && !c.dying;
        EXPECT_EQ(dup.movement.pos.x, carried ? 40.0f : was.x);
        EXPECT_EQ(dup.movement.pos.z, carried ? 60.0f : was.z);
        EXPECT_EQ(dup.movement.vel.x, carried ? 3.0f : 0.0f);
    }
}

// A prop under its feet becomes its platform (117) once; leaving it, or dying, detaches (118).
TEST_F(DuplicateMoves, RidesThePropUnderItsFeet) {
    FlatWorld();
    gb.collisionManager = &mgr;
    Platform raft;
    OrnVector3 raftAt = V(0, -30, 0);
    mgr.AddSphere(&raftAt, 20.0f, 0.0f, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC, &raft.info,
                  0);
    mgr.Update();
    Spawn(V(0, 0, 0), false);
    dup.UpdatePlatforms();
    dup.UpdatePlatforms();
    EXPECT_EQ(raft.heard, std::vector<int>{kMsgPlatformAttach});
    EXPECT_EQ(dup.platform, &raft);
    dup.movement.pos = V(500, 0, 0);
    dup.UpdatePlatforms();
    EXPECT_EQ(raft.heard, (std::vector<int>{kMsgPlatformAttach, kMsgPlatformDetach}));
    EXPECT_EQ(dup.platform, nullptr);
    dup.movement.pos = V(0, 0, 0);
    dup.UpdatePlatforms();
    dup.SetState(kDuplicateDie);
    EXPECT_EQ(raft.heard.back(), kMsgPlatformDetach);
    EXPECT_EQ(raft.riders, std::vector<OrnProp*>(4, &dup));
    gb.collisionManager = nullptr;
}

// At spawn the scale is 0; it grows to about 1 within a second, wobbling between 0.75 and
// 1.25 of the growing size on each axis, and then settles at exactly 1. The glows turn 0.02 a
// frame and wrap only at 360.
TEST_F(DuplicateMoves, GrowsInSettlesAndGlowsTurn) {
    FlatWorld();
    Spawn(V(0, 0, 0), false);
    EXPECT_EQ(dup.spawnScale.y, 0.0f);
    float timer = 1.0f;
    for (int i = 0; i < 59; i++) {
        Step();
        timer -= gUpdateTimeDelta;
        const float grown = 1.0f - timer;
        for (float s : {dup.spawnScale.x, dup.spawnScale.y, dup.spawnScale.z}) {
            EXPECT_GE(s, 0.75f * grown - 1e-5f) << i;
            EXPECT_LE(s, 1.25f * grown + 1e-5f) << i;
        }
    }
    EXPECT_NE(dup.spawnScale.x, dup.spawnScale.y) << "the phases run apart";
    dup.lifeLeft = 100.0f;
    for (int i = 0; i < 900; i++)
        Step();
    EXPECT_EQ(dup.spawnScale.x, 1.0f);
    EXPECT_EQ(dup.spawnScale.y, 1.0f);
    EXPECT_EQ(dup.spawnScale.z, 1.0f);

    Spawn(V(0, 0, 0), false);
    float angle = 0.0f;
    for (int i = 0; i < 10; i++) {
        Step();
        angle += 0.02f;
    }
    EXPECT_EQ(dup.glowAngle, angle);
    dup.glowAngle = 359.99f;
    Step();
    EXPECT_EQ(dup.glowAngle, 0.0f);
}

} // namespace
