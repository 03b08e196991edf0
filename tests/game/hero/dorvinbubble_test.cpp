// The bubble roll and its pop, the gust-buster state and the cheat flight.
#include <vector>

#include "game/vehicles/mountable.h"
#include "tests/game/gadgets/gadgetstub.h"
#include "game/camera/cameradebug.h"
#include "game/effects/sparkparticles.h"
#include "tests/game/gadgets/gadgetfixture.h"
#include "tests/game/hero/herofixture.h"

namespace {

using herotest::HeroTest;

// A prop with a collision sphere of its own that answers the burst question as told.
struct Bumper : OrnProp {
    // The third field points back at this prop, so a hit on the sphere can be traced to its owner.
    // The pointer is fixed at construction, so a copied Bumper would still name the original.
    OrnCollisionInfo info{0, true, this, nullptr};
    OrnVector3 at;
    bool bursts = false;
    std::vector<int> heard;
    void Message(OrnMessage* m) override {
        // Noted before the check on bursts, so a rock that declines the question still shows that
        // it was asked.
        heard.push_back(m->id);
        if (m->id == kMsgBurstBubble && bursts) {
            Message_BurstBubble* b = static_cast<Message_BurstBubble*>(m);
            b->burst = true;
            b->burster = this;
        }
    }
};

struct HeroBubbleTest : HeroTest {
    gadgettest::Recorder<SparkParticleSystem> goop;
    // Lends its address as a non-null scene manager. No such object stands behind it, so nothing
    // may read through the pointer; the hook in SetUp leaves it alone.
    int sceneStandIn = 0;
    struct Sent {
        int id;
        unsigned mask;
        float radius;
        float bubbleTime;
    };
    std::vector<Sent> sent;

    void SetUp() override {
        HeroTest::SetUp();
        nRndSeed = 4321;
        gb.goopParticleSystem = &goop;
        gb.sceneManager = reinterpret_cast<OrnSceneManager*>(&sceneStandIn);
        // Keeps the bubble's time at the moment of sending, so a test can hold each radius against
        // the size that produced it. The lambda captures the fixture, so TearDown has to clear the
        // hook before the fixture goes away.
        LinkFakes::hooks.sendMessage = [this](OrnSceneManager*, OrnMessage* m, unsigned mask, bool,
                                              OrnVector3*, float radius) {
            if (m->id == kMsgBubblePopped) sent.push_back({m->id, mask, radius, hero.bubble.time});
        };
    }
    void TearDown() override {
        LinkFakes::hooks.sendMessage = nullptr;
        gb.sceneManager = nullptr;
        gb.goopParticleSystem = nullptr;
        HeroTest::TearDown();
    }
    // The hero at the height given over a floor at 0, rolling in a grown bubble.
    void Roll(float y = 0.0f) {
        // The caller builds the world first. The 25 frames run past the 20 that growth takes, so
        // the roll starts at full size.
        Start(OrnVector3(0.0f, y, 0.0f));
        Frame();
        hero.SetState(kDorvinBubbleRoll);
        for (int i = 0; i < 25; i++)
            Frame();
    }
    // One frame with the secondary fire button as given.
    void FrameX(bool x, float stickY = 0.0f) {
        // Last frame's buttons are copied before the new ones are written, since a press is a
        // button that is down now and was up before.
        for (int i = 0; i < kNyxInputButtons; i++)
            pad.previous[i] = pad.current[i];
        pad.current[kDorvinJumpButton] = 0.0f;
        pad.current[7] = x ? 1.0f : 0.0f;
        pad.stickX = 0.0f;
        pad.stickY = stickY;
        hero.Update();
        // Left up again, so the next FrameX(true) copies a zero into previous and counts as a
        // fresh press.
        pad.current[7] = 0.0f;
    }
};

TEST_F(HeroBubbleTest, TheRollRetunesTheMovementAndThePopGivesItBack) {
    FlatWorld();
    Start(OrnVector3(0, 0, 0));
    Frame();
    hero.SetState(kDorvinBubbleRoll);
    // Read straight after SetState with no frame between, so entering the state must itself retune
    // the movement.
    EXPECT_EQ(hero.movement.maxSpeed, 1200.0f);
    EXPECT_EQ(hero.movement.bounce, 0.6f);
    EXPECT_EQ(hero.movement.steerRate, 0.0f);
    EXPECT_EQ(hero.movement.collisionFlags & kMoveLimitSlideRise, 0u);
    EXPECT_EQ(hero.bubble.state, Dorvin::Bubble::kRolling);
    // A third of a second to full size.
    for (int i = 0; i < 19; i++)
        Frame();
    // A third of a second is 20 frames of 1/60 s, so after 19 the bubble must still be growing and
    // the next frame completes it.
    EXPECT_TRUE(hero.bubble.growing);
    Frame();
    EXPECT_EQ(hero.bubble.time, 1.0f);
    EXPECT_FALSE(hero.bubble.growing);
    // Rolling steers with 750 per full stick.
    for (int i = 0; i < 30; i++)
        Frame(0.0f, 1.0f);
    // Half a second at 750 would give 375 without losses, so 100 leaves a wide margin for drag.
    EXPECT_GT(hero.movement.vel.z, 100.0f);
    FrameX(true);
    EXPECT_EQ(hero.GetState(), kDorvinWalking);
    EXPECT_TRUE(hero.bubble.pop);
    int frames = 0;
    // The limit of 100 turns a pop that never finishes into a failed count instead of an endless
    // loop. Each update adds 10/60 to the time, and 18 of them add the 3 that lead from 1 to 4.
    while (hero.bubble.pop && frames < 100) {
        Frame();
        frames++;
    }
    // 10 per second from 1 to 4: the press's own update and 17 more, 0.3 s in all.
    EXPECT_EQ(frames, 17);
    EXPECT_EQ(hero.bubble.state, Dorvin::Bubble::kNone);
    EXPECT_EQ(hero.bubble.time, 0.0f);
    // Compared with the hero's type, which holds the normal values, so a retuned type needs no
    // change here.
    EXPECT_EQ(hero.movement.maxSpeed, type.movement.maxSpeed);
    EXPECT_EQ(hero.movement.gravity, type.movement.gravity);
    EXPECT_EQ(hero.movement.drag, type.movement.drag);
    EXPECT_EQ(hero.movement.bounce, 0.0f);
    EXPECT_NE(hero.movement.collisionFlags & kMoveLimitSlideRise, 0u);
}

TEST_F(HeroBubbleTest, APopInTheAirLeavesHimJumpingAndThePropsAroundHearTheSwellingPop) {
    // The floor lies so far down that he is still in the air after the 25 frames of Roll; on the
    // ground the same press leads to Walking.
    FlatWorld(-3000.0f);
    Roll(0.0f);
    sent.clear();
    FrameX(true);
    EXPECT_EQ(hero.GetState(), kDorvinJumping);
    while (hero.bubble.pop)
        Frame();
    ASSERT_FALSE(sent.empty());
    float last = 0.0f;
    for (const Sent& s : sent) {
        EXPECT_EQ(s.id, kMsgBubblePopped);
        EXPECT_EQ(s.mask, 6u);
        EXPECT_FLOAT_EQ(s.radius, 70.0f * s.bubbleTime);
        EXPECT_GT(s.radius, last);
        last = s.radius;
    }
    // 70 x 4: the last message goes out at full swelling, before the time is set back to 0.
    EXPECT_FLOAT_EQ(sent.back().radius, 280.0f);
}

TEST_F(HeroBubbleTest, APopTriggeredInTheRollBurstsGumTwiceAndAFullSystemSkipsParticles) {
    FlatWorld();
    Roll();
    goop.made.clear();
    FrameX(true);
    // Once at the press and once when the pop leaves the roll in the same frame.
    ASSERT_EQ(goop.made.size(), 30u);
    for (auto& m : goop.made) {
        const SparkParticleSystem::Motion* s =
            static_cast<const SparkParticleSystem::Motion*>(m->p.userData);
        EXPECT_GE(m->p.position.y, 0.0f);
        EXPECT_LT(m->p.position.y, 100.5f);
        EXPECT_EQ(m->p.colour.y, 0.5f);
        EXPECT_GE(s->velocity.y, 0.0f);
        EXPECT_LE(std::fabs(s->velocity.x), 400.0f);
        EXPECT_GE(s->baseSize, 1.0f);
        EXPECT_EQ(s->sizeJitter, 0.0f);
        EXPECT_TRUE(s->surface);
    }
    while (hero.bubble.pop)
        Frame();
    // Two bursts ask for 30 particles, but the recorder has room for 3; the refused ones must be
    // skipped without harm.
    goop.room = 3;
    goop.made.clear();
    Roll();
    FrameX(true);
    EXPECT_EQ(goop.made.size(), 3u);
    gb.goopParticleSystem = nullptr;
    while (hero.bubble.pop)
        Frame();
    Roll();
    FrameX(true); // no system: no particles, the pop goes on
    EXPECT_TRUE(hero.bubble.pop);
}

TEST_F(HeroBubbleTest, SmallVerticalSpeedsAreDampedFrom150Down) {
    FlatWorld(-3000.0f);
    Roll(0.0f);
    struct Case {
        float vy, want;
    } cases[] = {{150.0f, 112.5f}, {-150.0f, -112.5f}, {151.0f, 151.0f}, {-151.0f, -151.0f}};
    // With no frame time, gravity, drag and steering add nothing over the step, which leaves the
    // damping alone: 150 x 0.75 = 112.5. The limit itself is damped, 151 is not.
    gUpdateTimeDelta = 0.0f;
    for (const Case& c : cases) {
        hero.movement.vel = OrnVector3(0.0f, c.vy, 0.0f);
        hero.BubbleRollUpdate();
        EXPECT_FLOAT_EQ(hero.movement.vel.y, c.want) << c.vy;
    }
}

TEST_F(HeroBubbleTest, TheHopNeedsGroundWithin10BelowTheBubble) {
    struct Case {
        float height;
        bool hops;
    } cases[] = {{0.0f, true}, {9.0f, true}, {12.0f, false}, {200.0f, false}};
    for (const Case& c : cases) {
        // Each height gets a fresh world, so the old one is taken down by hand and live cleared to
        // match.
        if (live) {
            mgr.Deinit();
            OrnCollision_Deinit();
            live = false;
        }
        FlatWorld();
        Roll(0.0f);
        hero.movement.pos.y = c.height;
        hero.movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
        hero.BubbleRollUpdate(); // settles nothing: the button is not pressed yet
        // The update before may have moved him or changed his speed, so both are set again; the
        // speed after the press then comes from that one update.
        hero.movement.pos.y = c.height;
        hero.movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
        pad.previous[kDorvinJumpButton] = 0.0f;
        pad.current[kDorvinJumpButton] = 1.0f;
        hero.BubbleRollUpdate();
        EXPECT_EQ(hero.movement.vel.y > 300.0f, c.hops) << c.height;
        pad.current[kDorvinJumpButton] = 0.0f;
    }
}

TEST_F(HeroBubbleTest, OnlyPropsThatAnswerTheBurstQuestionPopTheBubble) {
    // A rock in the way: the first does not burst bubbles, the second does.
    for (bool bursts : {false, true}) {
        if (live) {
            mgr.Deinit();
            OrnCollision_Deinit();
            live = false;
        }
        FlatWorld();
        Bumper rock;
        // With a radius of 40 the near side stands at z = 160, in the path of a hero steered along
        // +z.
        rock.at = OrnVector3(0.0f, 60.0f, 200.0f);
        rock.bursts = bursts;
        mgr.AddSphere(&rock.at, 40.0f, 0.0f, OrnVector4(1, 1, 1, 1), ORN_COLLISION_DYNAMIC,
                      &rock.info, 0);
        Roll();
        EXPECT_FALSE(hero.bubble.pop); // level floor: no owner, no question
        for (int i = 0; i < 120 && !hero.bubble.pop; i++)
            Frame(0.0f, 1.0f);
        const bool asked = std::count(rock.heard.begin(), rock.heard.end(), kMsgBurstBubble) > 0;
        EXPECT_TRUE(asked) << bursts;
        EXPECT_EQ(hero.bubble.pop != 0, bursts);
        while (hero.bubble.pop)
            Frame();
        // After the rock that does not burst he is still rolling here, so this also takes him out
        // of the roll before the next pass.
        hero.SetState(kDorvinIdle);
    }
}

TEST_F(HeroBubbleTest, LeavingTheRollAnyWayPopsItAndAPopWhileParalysedOrDyingKeepsTheState) {
    FlatWorld();
    for (int s : {kDorvinParalyzed, kDorvinDie}) {
        Roll();
        goop.made.clear();
        hero.SetState(s);
        EXPECT_TRUE(hero.bubble.pop);
        // One burst of 15, as the state change itself starts the pop; the button press in the roll
        // gives two.
        EXPECT_EQ(goop.made.size(), 15u);
        // Just the pop is stepped, so the paralysed or dying state's own update cannot change the
        // state. Thirty steps are more than the 18 it needs.
        for (int i = 0; i < 30; i++)
            hero.BubblePopUpdate();
        EXPECT_EQ(hero.GetState(), s);
        EXPECT_EQ(hero.bubble.state, Dorvin::Bubble::kNone);
        EXPECT_FALSE(hero.bubble.pop);
        hero.fsm.Init(dorvinStates, kDorvinIdle, &hero);
    }
}

// ---- the gust buster and the cheat flight ----

TEST_F(HeroTest, TheGustStateTurnsHimTowardsTheStickWithoutMovingHim) {
    FlatWorld();
    Start(OrnVector3(0, 0, 0));
    GadgetStub gust(2);
    hero.gadget.weapons[2] = &gust;
    hero.gadget.currentWeapon = 2;
    Frame();
    hero.SetState(kDorvinGustBuster);
    pad.current[7] = 1.0f; // held: he stays without re-entry
    const float yaw0 = hero.movement.targetYaw;
    Frame();
    EXPECT_EQ(hero.movement.targetYaw, yaw0); // centred stick
    for (int i = 0; i < 30; i++) {
        pad.current[7] = 1.0f;
        Frame(1.0f, 0.0f);
    }
    EXPECT_EQ(hero.GetState(), kDorvinGustBuster);
    EXPECT_NEAR(hero.movement.targetYaw, 1.5707964f, 1e-4f);
    EXPECT_NEAR(hero.GetPosition().x, 0.0f, 0.5f);
    EXPECT_NEAR(hero.GetPosition().z, 0.0f, 0.5f);
    // One frame with the stick centred and 30 with it pushed: the gadget is updated in each of
    // them.
    EXPECT_GE(gust.calls[GadgetStub::kOpUpdate], 31);
    // Secondary fire up: Idle.
    pad.current[7] = 0.0f;
    Frame();
    EXPECT_EQ(hero.GetState(), kDorvinIdle);
    // The stub is local to this test and the hero outlives it, so the slot must not keep its
    // address.
    hero.gadget.weapons[2] = nullptr;
    hero.gadget.currentWeapon = -1;
}

TEST_F(HeroTest, OnASteepContactTheGustWishIsScaledBelowTheTurningThreshold) {
    FlatWorld();
    struct Case {
        float normalY;
        bool turns;
    } cases[] = {{1.0f, true}, {0.5f, true}, {0.00001f, false}};
    for (const Case& c : cases) {
        Start(OrnVector3(0, 0, 0));
        hero.SetState(kDorvinGustBuster);
        pad.current[7] = 1.0f;
        pad.stickX = 1.0f;
        hero.movement.targetYaw = 0.0f;
        // The z part completes a normal of length 1: for y = 0.5 it is about 0.866. That slope
        // still lets him turn; the nearly vertical face does not.
        Stand(1, OrnVector3(0.0f, c.normalY, std::sqrt(1.0f - c.normalY * c.normalY)));
        hero.GustBusterUpdate();
        EXPECT_EQ(hero.movement.targetYaw != 0.0f, c.turns) << c.normalY;
    }
}

struct Carried : Mountable {
    Matrix place;
    // Hands out the address of place itself, so what the flight writes through it can be read back
    // from place.
    const Matrix* GetMatrix() const override { return &place; }
};

TEST_F(HeroTest, TheCheatFlightSwitchesCameraCollisionAndCarriesTheMount) {
    FlatWorld();
    NyxCameraDebug debug{};
    debug.bCameraCollision = true;
    NyxCameraDebug* saved = NyxCameraCommon::GetDebug();
    NyxCameraCommon::SetDebug(&debug);
    Start(OrnVector3(10, 20, 30));
    Carried mount{};
    mount.place.SetIdentity();
    hero.ride.mount = &mount;
    hero.SetState(kDorvinCheatFlight);
    EXPECT_FALSE(debug.bCameraCollision);
    hero.CheatFlightUpdate();
    // The mount starts at the identity, so 10 and 30 can come from nowhere but the hero's
    // position.
    EXPECT_EQ(mount.place.GetTranslation().x, 10.0f);
    EXPECT_EQ(mount.place.GetTranslation().z, 30.0f);
    hero.SetState(kDorvinIdle);
    EXPECT_TRUE(debug.bCameraCollision);
    hero.ride.mount = nullptr;
    // The debug record is local, so the saved pointer goes back before it leaves scope.
    NyxCameraCommon::SetDebug(saved);
}

} // namespace
