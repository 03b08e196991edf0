// The hero's rides and held states: the zip line, the mine cart's
// poses and obstacle probes, the boulder hops, paralysis and the cutscene transition.
#include <vector>

#include "engine/render/model.h"
#include "game/vehicles/flyingfox.h"
#include "tests/game/gadgets/gadgetstub.h"
#include "tests/game/hero/herofixture.h"

namespace {

using herotest::HeroTest;

// A prop standing at a point, with its own matrix.
struct Post : OrnProp {
    Matrix place;
    explicit Post(const OrnVector3& at) {
        place.SetIdentity();
        place.SetTranslation(at);
        matrix = &place;
    }
};

// A zip line from (0, 600, 0) to (0, 200, -1000) whose trolley runs at 600 from the first
// frame (the type's speed limit lowered and its acceleration raised for the hero's checks).
struct ZipTest : HeroTest {
    FlyingFoxDescriptor foxType{};
    FlyingFox fox{};
    Post start{OrnVector3(0.0f, 600.0f, 0.0f)};
    Post end{OrnVector3(0.0f, 200.0f, -1000.0f)};
    Matrix heroPlace;

    void SetUp() override {
        HeroTest::SetUp();
        foxType.Init();
        foxType.maxSpeed = 600.0f;
        foxType.acceleration = 600.0f * 60.0f;
        fox.descriptor = &foxType;
        fox.Init();
        fox.LoadDone();
        fox.startProp = &start;
        fox.endProp = &end;
        fox.start = start.place.GetTranslation();
        fox.end = end.place.GetTranslation();
        fox.startOffset = 130.0f;
    }
    // The hero caught by the line, as the grab search leaves him.
    void Ride() {
        fox.position = fox.startOffset / fox.Rope().Length();
        fox.speed = 0.0f;
        FlatWorld(-5000.0f);
        Start(OrnVector3(0.0f, 500.0f, 0.0f), kDorvinJumping);
        heroPlace.SetIdentity();
        heroPlace.SetTranslation(hero.movement.pos);
        hero.matrix = &heroPlace;
        hero.ride.rideProp = &fox;
        hero.SetState(kDorvinRideFlyingFox);
    }
    // One frame: the trolley moves, then the hero.
    void Step(bool jump = false) {
        fox.Update();
        Frame(0.0f, 0.0f, jump);
    }
};

TEST_F(ZipTest, TheHeroHangsAtTheGripFacingDownTheLine) {
    Ride();
    EXPECT_TRUE(fox.attached);
    for (int i = 0; i < 10; i++)
        Step();
    ASSERT_EQ(hero.GetState(), kDorvinRideFlyingFox);
    // The grip offset (0, 55, -50) in his frame lies at the trolley's point.
    const OrnVector3 hand = Dorvin_FramePoint(hero, staticDorvinOffsets[kGripZipLine]);
    const OrnVector3 grip = fox.GetGrabPos();
    EXPECT_NEAR((hand - grip).Magnitude(), 0.0f, 0.01f);
    const OrnVector3 facing = hero.GetFacing();
    const OrnVector3 down = fox.GetFoxDir() * -1.0f;
    EXPECT_NEAR(Dot(facing, down), 1.0f, 1e-4f);
    // He moves with the trolley: along the line at its speed, the sag bending his way down.
    const float flat = std::sqrt(hero.movement.vel.x * hero.movement.vel.x +
                                 hero.movement.vel.z * hero.movement.vel.z);
    EXPECT_NEAR(flat, 600.0f * 1000.0f / fox.Rope().Length(), 1.0f);
}

TEST_F(ZipTest, AJumpAndTheDropPointGiveTheSameFall) {
    for (bool byJump : {true, false}) {
        Ride();
        // Told to drop 200 along the line, or (by a jump) never before the end.
        fox.dropOffset = byJump ? 0.0f : fox.Rope().Length() - 200.0f;
        int frames = 0;
        while (hero.GetState() == kDorvinRideFlyingFox && frames < 400) {
            Step(byJump && frames == 20);
            frames++;
        }
        ASSERT_EQ(hero.GetState(), kDorvinFalling) << byJump;
        EXPECT_EQ(hero.movement.vel.y, -100.0f);
        const float flat = std::sqrt(hero.movement.vel.x * hero.movement.vel.x +
                                     hero.movement.vel.z * hero.movement.vel.z);
        // The travel speed along the line, horizontally.
        EXPECT_NEAR(flat, 600.0f * 1000.0f / fox.Rope().Length(), 2.0f);
        EXPECT_FALSE(fox.attached);
        EXPECT_EQ(hero.ride.rideProp, &fox); // not caught again before landing
    }
}

TEST_F(ZipTest, AFrameOfNoTimeKeepsTheVelocity) {
    Ride();
    for (int i = 0; i < 5; i++)
        Step();
    const OrnVector3 before = hero.movement.vel;
    gUpdateTimeDelta = 0.0f;
    Step();
    EXPECT_EQ(hero.GetState(), kDorvinRideFlyingFox);
    EXPECT_EQ(hero.movement.vel.x, before.x);
    EXPECT_EQ(hero.movement.vel.y, before.y);
    EXPECT_EQ(hero.movement.vel.z, before.z);
}

TEST_F(ZipTest, WithoutAZipLineTheHeroLetsGoAtOnce) {
    FlatWorld(-5000.0f);
    Start(OrnVector3(0.0f, 500.0f, 0.0f), kDorvinJumping);
    Post notALine(OrnVector3(0, 0, 0));
    hero.ride.rideProp = &notALine;
    hero.SetState(kDorvinRideFlyingFox);
    Frame();
    EXPECT_EQ(hero.GetState(), kDorvinFalling);
}

// ---- the mine cart ----

// Clips standing in for the hero's animations, so that the body script can be read.
struct ClipTest : HeroTest {
    OrnAnim clips[kDorvinAnimCount] = {};
    void SetUp() override {
        HeroTest::SetUp();
        for (int i = 0; i < kDorvinAnimCount; i++) {
            clips[i].start = 0;
            clips[i].end = 10;
            clips[i].length = 10;
            anm[i].anims[0] = &clips[i];
        }
    }
    void TearDown() override {
        memset(anm, 0, sizeof(anm));
        HeroTest::TearDown();
    }
    bool Playing(int entry) { return hero.animScript.current.anim == &clips[entry]; }
};

// A prop that keeps the ids it hears.
struct Ear : OrnProp {
    std::vector<int> heard;
    void Message(OrnMessage* m) override { heard.push_back(m->id); }
};

TEST_F(ClipTest, TheCartsPosesFollowTheDuckButtonAndTheStick) {
    FlatWorld();
    struct Case {
        bool duck;
        float x;
        int pose;
    } cases[] = {
        {true, -1.0f, 47},  {true, 1.0f, 47},  {false, -0.5f, 46}, {false, 0.5f, 45},
        {false, -0.1f, 42}, {false, 0.1f, 42}, {false, 0.0f, 42},
    };
    for (const Case& c : cases) {
        Start(OrnVector3(0, 0, 0));
        hero.GetInMineCart(nullptr);
        EXPECT_TRUE(hero.inMineCart);
        pad.current[7] = c.duck ? 1.0f : 0.0f;
        pad.stickX = c.x;
        hero.RideMineCartUpdate();
        EXPECT_TRUE(Playing(c.pose)) << c.duck << " " << c.x;
        hero.SetState(kDorvinIdle);
        EXPECT_FALSE(hero.inMineCart);
    }
}

struct CartTest : HeroTest {
    Ear cart, rock;
    OrnCollisionInfo rockInfo{0, true, &rock, nullptr};
    OrnVector3 rockAt{0.0f, 70.0f, -300.0f};
    Matrix seat, heroPlace;

    void SetUp() override {
        HeroTest::SetUp();
        FlatWorld(-50.0f);
        mgr.AddSphere(&rockAt, 20.0f, 0.0f, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC,
                      &rockInfo, 0);
        Start(OrnVector3(0, 0, 0));
        heroPlace.SetIdentity();
        hero.matrix = &heroPlace;
        hero.GetInMineCart(&cart);
        seat.SetIdentity();
    }
    // The ride seats him at z (facing -z) and the cart's frame runs.
    void Seat(float z) {
        seat.SetTranslation(OrnVector3(0.0f, 0.0f, z));
        hero.SetLocalToWorldMatrix(&seat);
        hero.RideMineCartUpdate();
    }
};

TEST_F(CartTest, AnObstacleHurtsOnceTellsItsOwnerAndTheCartHearsOfTheLastHealth) {
    gb.gameStateData.SetDorvinCurrentHealth(1);
    // The body probe runs 50 behind him and 70 up; the rock lies ahead on his way.
    for (float z = 0.0f; z > -500.0f; z -= 20.0f)
        Seat(z);
    EXPECT_EQ(rock.heard, std::vector<int>({13}));
    // The hit took his last health and made him invulnerable for 2.5 s.
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 0);
    EXPECT_FLOAT_EQ(hero.invulnerableTime, 2.5f);
    EXPECT_EQ(cart.heard, std::vector<int>({66}));
}

TEST_F(CartTest, AGapOf400OrMoreIsNotSweptButStoredAndInvincibilityFreezesTheProbes) {
    Seat(100.0f);
    // Seated far past the rock in one jump: no sweep, the new point is kept.
    Seat(-600.0f);
    EXPECT_TRUE(rock.heard.empty());
    EXPECT_NEAR(hero.ride.cartBodyProbe.z, -600.0f + 50.0f, 1e-3f);
    // While invincible nothing is swept and the probes stay where they were.
    hero.invulnerableTime = 1.0f;
    Seat(-500.0f);
    Seat(100.0f);
    EXPECT_NEAR(hero.ride.cartBodyProbe.z, -550.0f, 1e-3f);
    EXPECT_TRUE(rock.heard.empty());
    // Afterwards the old point is 650 away: the gap guard holds.
    hero.invulnerableTime = 0.0f;
    Seat(100.0f);
    EXPECT_TRUE(rock.heard.empty());
    // No hit: his health is whole and he is not made invulnerable.
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
    EXPECT_EQ(hero.invulnerableTime, 0.0f);
}

TEST_F(CartTest, AtZeroHealthTheCartFrameDoesNothing) {
    gb.gameStateData.SetDorvinCurrentHealth(0);
    Seat(0.0f);
    for (float z = 0.0f; z > -500.0f; z -= 20.0f)
        Seat(z);
    EXPECT_TRUE(rock.heard.empty());
    EXPECT_TRUE(cart.heard.empty());
}

TEST_F(CartTest, SeatingCopiesTheMatrixAndANullMatrixIsIgnored) {
    seat.SetRotationYaw(1.0f);
    seat.SetTranslation(OrnVector3(5.0f, 6.0f, 7.0f));
    hero.SetLocalToWorldMatrix(&seat);
    EXPECT_EQ(hero.GetPosition().x, 5.0f);
    EXPECT_EQ(hero.movement.pos.z, 7.0f);
    ASSERT_NE(hero.matrix, nullptr);
    EXPECT_EQ(memcmp(hero.matrix, &seat, sizeof(Matrix)), 0);
    hero.SetLocalToWorldMatrix(nullptr);
    EXPECT_EQ(hero.movement.pos.y, 6.0f);
}

// ---- the boulder ----

TEST_F(ClipTest, TheBoulderHopsStartMidLandThenIdle) {
    FlatWorld();
    Start(OrnVector3(0, 0, 0));
    GadgetStub gust(2);
    hero.gadget.weapons[2] = &gust;
    hero.SetState(kDorvinMiniGame3BBoulder);
    EXPECT_EQ(hero.gadget.currentWeapon, 2);
    EXPECT_EQ(gust.calls[GadgetStub::kOpTakeOut], 1);
    Message_Boulder start;
    start.id = kMsgBoulder;
    start.event = 0;
    hero.Message(&start);
    ASSERT_TRUE(Playing(15));
    struct Step {
        u32 status;
        int next;
    } steps[] = {
        {kAnimStateWrapped, 15},                        // bounceStart only moves on when it ends
        {kAnimStateEnded, 16},   {kAnimStateEnded, 16}, // bounceMid waits for its wrap
        {kAnimStateWrapped, 18}, {kAnimStateWrapped, 18}, {kAnimStateEnded, 0},
    };
    for (const Step& s : steps) {
        hero.animScript.current.state = s.status;
        hero.MiniGame3BBoulderUpdate();
        EXPECT_TRUE(Playing(s.next)) << s.next;
        EXPECT_EQ(hero.animScript.speed, 5.0f);
    }
    hero.SetState(kDorvinIdle);
    hero.gadget.weapons[2] = nullptr;
    hero.gadget.currentWeapon = -1;
}

// ---- paralysis and the cutscene transition ----

TEST_F(ClipTest, ParalysisLastsFiveSecondsTintsBlueAndFadesBackInTheLastSecond) {
    FlatWorld();
    Start(OrnVector3(0, 0, 0));
    Model body{};
    body.colour = OrnVector4(1, 1, 1, 1);
    hero.model = &body;
    // Paralysis ends a running duplicate: the hero's fade comes back with it.
    hero.duplicateActive = 1;
    hero.fade = hero.fadeTarget = 0.5f;
    hero.SetState(kDorvinParalyzed);
    EXPECT_FALSE(hero.duplicateActive);
    EXPECT_EQ(hero.fadeTarget, 1.0f);
    Message_IsParalyzed ask;
    ask.id = kMsgIsParalyzed;
    hero.Message(&ask);
    EXPECT_TRUE(ask.paralysed);
    float blueAt4 = 0.0f;
    int frames = 0;
    while (hero.GetState() == kDorvinParalyzed && frames < 1000) {
        hero.ParalyzedUpdate();
        frames++;
        if (hero.GetState() == kDorvinParalyzed) {
            EXPECT_EQ(hero.animScript.speed, 0.0f);
        }
        if (frames == 240) blueAt4 = body.colour.x;
        if (frames == 241) {
            EXPECT_GT(body.colour.x, blueAt4); // fading back from 1 s left
        }
        if (frames < 240) {
            EXPECT_LT(body.colour.x, 1.0f);
        }
    }
    EXPECT_EQ(frames, 300);
    EXPECT_EQ(hero.GetState(), kDorvinIdle);
    EXPECT_EQ(body.colour.x, 1.0f);
    EXPECT_EQ(body.colour.z, 1.0f);
    EXPECT_EQ(hero.animScript.speed, 1.0f);
    hero.model = nullptr;
}

TEST_F(ClipTest, TheIceBlockEncasesHimInsteadOfTheTintAndIsToldWhenHeThaws) {
    FlatWorld();
    Start(OrnVector3(30, 0, 40));
    Ear ice;
    Matrix icePlace;
    icePlace.SetIdentity();
    ice.matrix = &icePlace;
    hero.ride.iceBlock = &ice;
    hero.SetState(kDorvinParalyzed);
    EXPECT_EQ(icePlace.GetTranslation().x, 30.0f);
    EXPECT_EQ(icePlace.GetTranslation().z, 40.0f);
    while (hero.GetState() == kDorvinParalyzed)
        hero.ParalyzedUpdate();
    EXPECT_EQ(ice.heard, std::vector<int>({13}));
    hero.ride.iceBlock = nullptr;
}

TEST_F(ClipTest, TheCutsceneTransitionStandsAndFallsWithoutInput) {
    FlatWorld();
    Start(OrnVector3(0, 200, 0));
    hero.SetState(kDorvinCutsceneTransition);
    EXPECT_TRUE(Playing(0));
    for (int i = 0; i < 60; i++)
        Frame(1.0f, 1.0f, true);
    EXPECT_EQ(hero.GetState(), kDorvinCutsceneTransition);
    EXPECT_LT(hero.GetPosition().y, 200.0f);
    EXPECT_NEAR(hero.GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(hero.GetPosition().z, 0.0f, 1e-3f);
}

} // namespace
