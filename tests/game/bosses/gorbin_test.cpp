// Gorbin on a bare model in the water arena's fixture, without Mirel (her water at level 0,
// still): his type, gum and the play-dead shock, his landing, the water test and his restart.
#include <gtest/gtest.h>

#include <string>

#include "game/bosses/mirel.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/rusko.h"
#include "tests/game/bosses/waterarenafixture.h"

namespace {

// Builds the script text MakeGorbin parses. The looped names get a cycle loop line; the others run
// once and come to an end, which the stun and recover steps rely on. The names must match those
// the type looks up, or pointers such as stun and jumpIn, checked in TypeValuesAndMovementWords,
// would have nothing to point at.
std::string GorbinScript() {
    std::string s = "mesh demo_gorbin\nskeleton demo_gorbin\n";
    const char* loops[] = {"Idle01", "AttackIdle01", "AttackIdle02", "Run01",
                           "swim01", "gum01",        "HoldLoop"};
    const char* once[] = {"melee01",  "melee02", "JumpIn",        "JumpOut",     "HoldEntry",
                          "HoldExit", "Stun01",  "StunRecover01", "DeathEntry01"};
    for (const char* a : loops)
        s += std::string("anim ") + a + "\n0-10\ncycle loop\n";
    for (const char* a : once)
        s += std::string("anim ") + a + "\n0-10\n";
    return s;
}

// Holds one type, one parsed script and one body for a test. The type is made on the first
// MakeGorbin and kept for later calls, while each call makes a new Gorbin on the same body, so two
// must not be in use at once.
struct GorbinTest : arenatest::WaterArenaTest {
    GorbinDescriptor gorbinType{};
    OrnAnimScriptTemplate gorbinTpl{};
    OrnAnimScript gorbinScript;
    Model gorbinBody{};
    Gorbin* gorbin = nullptr;
    bool typeMade = false;

    // Takes things down in the reverse order of use: first the Gorbin, then the type he points at,
    // then the parsed script both refer to, and last the base fixture.
    void TearDown() override {
        if (gorbin) {
            gorbin->Deinit();
            gorbin->collisionInfo.enabled = false;
            // He is not deleted here: with his collision switched off he is handed to the base
            // fixture's retired list.
            retired.push_back(gorbin);
            gorbin = nullptr;
        }
        if (typeMade) {
            // animScript points at a member of this fixture, not at anything the type allocated,
            // so it is taken away before the type is shut down.
            gorbinType.animScript = nullptr;
            gorbinType.Deinit();
        }
        if (gorbinTpl.data) Fx_Free(gorbinTpl.data);
        WaterArenaTest::TearDown();
    }
    // Makes the type if needed, then a Gorbin at the given place, through Init, LoadDone and
    // Resolve. It overwrites the gorbin pointer without retiring the one before, so a test that
    // calls it again must first shut down and retire the old one, as the water table does.
    Gorbin* MakeGorbin(const OrnVector3& at = OrnVector3(0, 0, 0)) {
        if (!typeMade) {
            const std::string text = GorbinScript();
            int size = 0;
            gorbinTpl.data =
                OrnAnimScript_Parse(text.c_str(), int(text.size()), "gorbin.bad", &size);
            // The template is a fixture member, not a loaded resource. Its count starts at 1 << 20
            // = 1048576, far above the few users here, so their releases cannot bring it to zero
            // and the data stays for TearDown to free.
            gorbinTpl.refCount = 1 << 20;
            gorbinScript = OrnAnimScript{};
            gorbinScript.scriptTemplate = &gorbinTpl;
            gorbinType.Init();
            gorbinType.name = const_cast<char*>("Gorbin");
            gorbinType.animScript = &gorbinScript;
            gorbinType.LoadDone();
            typeMade = true;
        }
        gorbin = new Gorbin();
        gorbin->descriptor = &gorbinType;
        gorbin->Init();
        gorbinBody.placement.SetIdentity();
        // The body's placement and movement.startPos get the same point, and both are set before
        // LoadDone and Resolve run.
        gorbinBody.placement.SetTranslation(at);
        gorbin->model = &gorbinBody;
        gorbin->matrix = &gorbinBody.placement;
        gorbin->animScript.scriptTemplate = &gorbinTpl;
        gorbin->movement.startPos = at;
        gorbin->LoadDone();
        gorbin->Resolve();
        return gorbin;
    }
    // Marks the current animation as ended without playing it, so the next state update takes its
    // end-of-animation branch.
    void Done() { gorbin->animScript.current.state |= kAnimStateEnded; }
    // Sends him a projectile hit and returns his answer. The message starts as not handled, so any
    // other value read back was written by his own handler.
    int Shot(int kind) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kind;
        hit.velocity = OrnVector3(0, 0, 100);
        hit.result = nullptr;
        hit.handled = kProjectileNotHandled;
        gorbin->Message(&hit);
        return hit.handled;
    }
    // Sends the shock centred on the given point. Its reach is a squared distance, 250000 = 500 *
    // 500, with a separate height limit of 200, so a point can be inside one and outside the
    // other.
    void Shock(const OrnVector3& at) {
        Message_PlayDeadAreaEffectDamage m;
        m.id = kMsgPlayDeadAreaEffectDamage;
        m.position = OrnVector4(at.x, at.y, at.z, 1.0f);
        m.rangeSquared = 250000.0f;
        m.heightLimit = 200.0f;
        gorbin->Message(&m);
    }
};

using Gorbin_ = GorbinTest;

TEST_F(Gorbin_, TypeValuesAndMovementWords) {
    MakeGorbin();
    EXPECT_EQ(gorbinType.hitPoints, 3);
    // Kept squared: 9000000 is 3000 * 3000.
    EXPECT_EQ(gorbinType.attackDistanceSq, 9000000.0f);
    EXPECT_EQ(gorbinType.aimHeight, 50.0f);
    EXPECT_EQ(gorbinType.collisionShape, int(kEnemyShapeSphere));
    EXPECT_EQ(gorbinType.movement.radius, 50.0f);
    // The hex literal is the float next above 60: 0x1.e is 1.875, times 32 is 60, and the last
    // digit adds 2^-18. EXPECT_EQ compares exactly, so a plain 60.0f would fail.
    EXPECT_EQ(gorbinType.movement.centreHeight, 0x1.e00002p+5f);
    EXPECT_NE(gorbinType.movement.skipMask & 0x40000000u, 0u);
    EXPECT_FALSE(gorbinType.fallDeath);
    EXPECT_NE(gorbinType.stun, nullptr);
    EXPECT_NE(gorbinType.jumpIn, nullptr);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kGorbinEnemyKind));
    EXPECT_EQ(gorbin->State(), kGorbinIdle);
    EXPECT_TRUE(gorbin->chasingShimmy);
    EXPECT_EQ(gorbin->swimPath.maxNodes, 3);
}

// Gum holds him unless he is in the air or the water; nothing takes a hit point.
TEST_F(Gorbin_, GumShotsTable) {
    struct Case {
        int state;
        int after;
    } cases[] = {
        {kGorbinIdle, kGorbinGummed},   {kGorbinRun, kGorbinGummed},
        {kGorbinBite, kGorbinGummed},   {kGorbinJump, kGorbinJump},
        {kGorbinDiveIn, kGorbinDiveIn}, {kGorbinDiveOut, kGorbinDiveOut},
        {kGorbinSwim, kGorbinSwim},
    };
    MakeGorbin();
    // Each case leaves its gum active, so it is taken off before the next shot; otherwise the
    // IsActive check could pass on gum from the case before.
    for (const Case& c : cases) {
        gorbin->SetState(c.state, true);
        if (gorbin->gum.IsActive()) gorbin->gum.Deactivate(false);
        // The answer is reflect even when the gum takes hold, so the return value does not tell a
        // gumming from a shot that did nothing; the state and gum.IsActive do.
        EXPECT_EQ(Shot(kProjectileGum), int(kProjectileReflect));
        // In a jump, a dive or the swim the gum becomes active but the state stays. For the jump,
        // JumpUpdate acts on it at landing, as TheJumpAndItsLanding shows.
        EXPECT_EQ(gorbin->State(), c.after) << c.state;
        EXPECT_TRUE(gorbin->gum.IsActive());
        EXPECT_EQ(gorbin->hitPoints, 3);
    }
    gorbin->SetState(kGorbinIdle, true);
    for (int kind : {kProjectileLightBeam, kProjectileWarpBall, kProjectileWind, kProjectileBlast})
        EXPECT_EQ(Shot(kind), int(kProjectileReflect)) << kind;
    EXPECT_EQ(gorbin->State(), kGorbinIdle);
    EXPECT_EQ(gorbin->hitPoints, 3);
}

TEST_F(Gorbin_, GummedHoldsFiveSecondsWithHisTurningOff) {
    MakeGorbin();
    Shot(kProjectileGum);
    ASSERT_EQ(gorbin->State(), kGorbinGummed);
    EXPECT_EQ(gorbin->movement.motionFlags & kMotionSmoothYaw, 0u);
    gUpdateTimeDelta = 1.0f;
    for (int i = 0; i < 4; i++) {
        // Level time is moved on by hand, as GummedUpdate is called directly and no frame runs.
        // Four steps of 1 s leave him short of the 5 s; the 1.5 s after the loop bring it to 5.5.
        gb.levelTime += 1.0f;
        gorbin->GummedUpdate();
    }
    EXPECT_EQ(gorbin->State(), kGorbinGummed);
    gb.levelTime += 1.5f;
    gorbin->gum.Deactivate(false); // the 5 s are up
    gorbin->GummedUpdate();
    EXPECT_EQ(gorbin->State(), kGorbinIdle);
    // Compared with the type's own bit, not with a fixed value: leaving the state must give back
    // what the type asks for, whether that is on or off.
    EXPECT_EQ(gorbin->movement.motionFlags & kMotionSmoothYaw,
              gorbinType.movement.motionFlags & kMotionSmoothYaw);
}

// The play-dead shock stuns him at once on his feet, else when he next lands.
TEST_F(Gorbin_, ShockStunsAtOnceOrOnLanding) {
    struct Case {
        int state;
        bool atOnce;
    } cases[] = {
        {kGorbinIdle, true}, {kGorbinAttackIdle, true}, {kGorbinRun, true},   {kGorbinPoint, true},
        {kGorbinBite, true}, {kGorbinJump, false},      {kGorbinSwim, false},
    };
    MakeGorbin();
    for (const Case& c : cases) {
        gorbin->SetState(c.state, true);
        // A shock leaves stunPending set even when it stuns him at once, so it is cleared for each
        // case to show that this shock set it.
        gorbin->stunPending = false;
        Shock(gorbin->GetPosition());
        EXPECT_TRUE(gorbin->stunPending) << c.state;
        EXPECT_EQ(gorbin->State(), c.atOnce ? kGorbinStunned : c.state) << c.state;
    }
    // Out of range: nothing.
    gorbin->SetState(kGorbinIdle, true);
    gorbin->stunPending = false;
    // 300 straight up is 90000 squared, well inside the 250000 reach, so it is the height limit of
    // 200 that keeps the shock from him.
    Shock(gorbin->GetPosition() + OrnVector3(0, 300, 0));
    EXPECT_FALSE(gorbin->stunPending);
    // A jump's landing with a stun pending.
    gorbin->SetState(kGorbinJump, true);
    gorbin->stunPending = true;
    // A landing needs both ground contact and downward speed, so both are set by hand after
    // entering the jump.
    gorbin->movement.contactFlags |= kContactGround;
    gorbin->movement.vel.y = -10.0f;
    gorbin->JumpUpdate();
    EXPECT_EQ(gorbin->State(), kGorbinStunned);
    // The stun has two parts. When the first animation ends the update starts stunRecover, and
    // when that ends it goes to the attack idle and clears stunPending; so Done and the update are
    // called twice.
    Done();
    gorbin->StunnedUpdate();
    EXPECT_TRUE(gorbin->animScript.current.anim == gorbinType.stunRecover);
    Done();
    gorbin->StunnedUpdate();
    EXPECT_EQ(gorbin->State(), kGorbinAttackIdle);
    EXPECT_FALSE(gorbin->stunPending);
}

// Low in the water he swims, or treads water while it rises; Swim and DogPaddle keep him there.
TEST_F(Gorbin_, LowInTheWaterHeSwims) {
    // 160 below the water's -940, deep enough for one frame to take him out of his run.
    MakeGorbin(OrnVector3(0, -1100, 0));
    gorbin->SetState(kGorbinRun, true);
    Frame(gorbin);
    EXPECT_EQ(gorbin->State(), kGorbinSwim);
    EXPECT_EQ(gorbin->movement.gravity, 0.0f);
    // He is lifted from -1100 to -1005, the swimming depth of 65 under the surface.
    EXPECT_EQ(gorbin->GetPosition().y, -940.0f - 65.0f);
    // Swimming turns gravity off, and leaving the state must give the type's value back or he
    // would hang in the air afterwards.
    gorbin->SetState(kGorbinIdle, true);
    EXPECT_EQ(gorbin->movement.gravity, gorbinType.movement.gravity);
}

// Waiting for the water: standing on a floor above it he stays standing, as he would sink into
// the deck otherwise; with nothing under him, or the water over his feet, he treads 50 below it.
TEST_F(Gorbin_, WaitingForTheWaterTreadsOnlyWhenNothingHoldsHimAboveIt) {
    // The surface is at -940, so a y of -900 is 40 above it and -950 is 10 under it. The same -900
    // gives both answers, by whether ground holds him. The last row shows that lacking ground is
    // not enough: 140 above the water he is left where he is.
    struct Case {
        const char* what;
        float y;
        bool onGround;
        bool treads;
    } cases[] = {
        {"on a deck 40 above the water", -900.0f, true, false},
        {"on a deck 60 above the water", -880.0f, true, false},
        {"in the air 40 above the water", -900.0f, false, true},
        {"on a deck the water has covered", -950.0f, true, true},
        {"high above the water", -800.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeGorbin(OrnVector3(0, c.y, 0));
        // This lives for one pass of the loop while his ground result points at it, which is why
        // the ground pointer is cleared before he is retired.
        OrnCollisionInfo deckInfo{0, true, nullptr, nullptr};
        gorbin->movement.groundResult.info = &deckInfo;
        gorbin->movement.ground = c.onGround ? &gorbin->movement.groundResult : nullptr;
        gorbin->SetState(kGorbinWaitForWaterRise, true);
        gorbin->WaitForWaterRiseUpdate();
        // The second update shows that the place holds: he neither sinks on from -990 nor leaves a
        // deck a step later.
        gorbin->WaitForWaterRiseUpdate();
        EXPECT_EQ(gorbin->GetPosition().y, c.treads ? -940.0f - 50.0f : c.y);
        gorbin->movement.ground = nullptr;
        gorbin->Deinit();
        gorbin->collisionInfo.enabled = false;
        retired.push_back(gorbin);
        gorbin = nullptr;
    }
}

TEST_F(Gorbin_, ResetRestartsHim) {
    MakeGorbin();
    gorbin->SetState(kGorbinBite, true);
    gorbin->stunPending = true;
    gorbin->chasingShimmy = false;
    // The bite is on his feet, so this gums him as well, and the restart has the state, the stun,
    // the chase and the gum to undo at once.
    Shot(kProjectileGum);
    arenatest::WaterArenaTest::Bare(gorbin, kMsgHeroRestarted);
    EXPECT_EQ(gorbin->State(), kGorbinIdle);
    EXPECT_FALSE(gorbin->stunPending);
    EXPECT_TRUE(gorbin->chasingShimmy);
    EXPECT_FALSE(gorbin->gum.IsActive());
    EXPECT_EQ(gorbin->platform, nullptr);
}

// The free functions answer for a level without Mirel.
TEST_F(Gorbin_, WithoutMirelTheWaterStandsAtLevelZero) {
    MakeGorbin();
    EXPECT_EQ(pMirel, nullptr);
    EXPECT_EQ(Mirel_GetWaterHeight(), -940.0f);
    EXPECT_FALSE(Mirel_IsWaterRising());
    EXPECT_FALSE(Mirel_IsWaterAboutToRise());
    gorbin->SetState(kGorbinIdle, true);
    gorbin->IdleUpdate();
    // With the water neither rising nor about to rise, an idle update gives him no cause to wait
    // for it.
    EXPECT_NE(gorbin->State(), kGorbinWaitForWaterRise);
}

} // namespace

namespace {

// Riding: the owner of his ground contact gets 117 with him as the rider, the platform he
// leaves 118; 116 carries him.
TEST_F(Gorbin_, RidesWhatHeStandsOn) {
    MakeGorbin();
    // The listeners stand in for platforms and count the messages they get, so each attach and
    // detach can be checked on its own side.
    arenatest::Listener deck, other;
    OrnCollisionInfo deckInfo{0, true, &deck, nullptr};
    OrnCollisionInfo otherInfo{0, true, &other, nullptr};
    gorbin->movement.groundResult.info = &deckInfo;
    gorbin->movement.ground = &gorbin->movement.groundResult;
    gorbin->PlatformAttach();
    EXPECT_EQ(gorbin->platform, &deck);
    EXPECT_EQ(deck.Count(kMsgPlatformAttach), 1);
    EXPECT_EQ(gorbin->platformData, nullptr); // not a piston platform
    gorbin->movement.groundResult.info = &otherInfo;
    // No PlatformDetach is called in between: attaching to a new owner lets go of the old one by
    // itself, so the first deck is not left with a rider who has gone.
    gorbin->PlatformAttach();
    EXPECT_EQ(deck.Count(kMsgPlatformDetach), 1);
    EXPECT_EQ(other.Count(kMsgPlatformAttach), 1);
    gorbin->PlatformDetach();
    EXPECT_EQ(other.Count(kMsgPlatformDetach), 1);
    EXPECT_EQ(gorbin->platform, nullptr);
    OrnVector4 to(10, 20, 30, 1);
    Message_PlatformMove move;
    move.id = kMsgPlatformMove;
    // The message carries a pointer to the new position, so the vector must outlive the call. He
    // has no platform by now and still goes there: the message alone moves him.
    move.newPosition = &to;
    gorbin->Message(&move);
    EXPECT_EQ(gorbin->GetPosition().x, 10.0f);
    EXPECT_EQ(gorbin->GetPosition().y, 20.0f);
    EXPECT_EQ(gorbin->GetPosition().z, 30.0f);
    // The ground result still points at a collision info on this test's stack, so the ground is
    // cleared before the test returns.
    gorbin->movement.ground = nullptr;
}

// The gap test 20 ahead of him toward his target: ground within 100 under that point runs on;
// no ground and nothing within 200 ahead of it dives in; a piston platform across jumps to 40
// beyond the point the sweep met, at his height; anything else across runs on.
TEST_F(Gorbin_, TheGapTestAhead) {
    PistonPlatform& p = Piston("Piston_Platform1", OrnVector3(300, -100, 0), {});
    arenatest::Listener other;
    OrnCollisionInfo platformItem{};
    platformItem.owner = &p;
    OrnCollisionInfo otherItem{};
    otherItem.owner = &other;
    MakeGorbin(OrnVector3(0, 0, 0));
    gorbin->runTarget = OrnVector3(1000, 0, 0);
    const OrnVector3 met(150, -30, 0);
    // The tolerance is on the squared distance, so 1e-6 allows points to differ by 0.001.
    auto at = [](const OrnVector3& a, const OrnVector3& b) {
        return (a - b).MagnitudeSquared() < 1e-6f;
    };
    // The state is what GapTest returns; -1 means no change, and the run goes on.
    struct Case {
        const char* what;
        bool ground, across;
        OrnCollisionInfo* info;
        int state;
    } cases[] = {
        {"ground ahead", true, false, nullptr, -1},
        {"no ground, nothing across", false, false, nullptr, kGorbinDiveIn},
        {"a piston platform across", false, true, &platformItem, kGorbinJump},
        {"another prop across", false, true, &otherItem, -1},
        {"level geometry across", false, true, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ArenaProbes::Probe> asked;
        // Stands in for the collision sweep and records what was asked. A probe whose end is lower
        // than its start is the ground test, any other the one across, and each is answered from
        // the case's own flag.
        ArenaProbes::hooks().sweep = [&](const ArenaProbes::Probe& q, OrnCollisionResult* r) {
            asked.push_back(q);
            const bool down = q.end.y < q.start.y;
            if (down ? !c.ground : !c.across) return false;
            r->hit = true;
            r->point = down ? q.end : met;
            r->info = down ? nullptr : c.info;
            return true;
        };
        gorbin->jumpTarget = OrnVector3(0, 0, 0);
        EXPECT_EQ(gorbin->GapTest(), c.state);
        // Ground under the first point settles it with one probe; the sweep across is made when
        // that one misses.
        ASSERT_EQ(asked.size(), c.ground ? 1u : 2u);
        EXPECT_TRUE(at(asked[0].start, OrnVector3(20, 0, 0)));
        EXPECT_TRUE(at(asked[0].end, OrnVector3(20, -100, 0)));
        EXPECT_FLOAT_EQ(asked[0].radius, 10.0f);
        EXPECT_EQ(asked[0].mode, u32(ORN_COLLISION_ALL));
        EXPECT_EQ(asked[0].skipMask, 0x40000000);
        if (!c.ground) {
            EXPECT_TRUE(at(asked[1].start, OrnVector3(20, 0, 0)));
            // The second probe starts from the same point 20 ahead, so its 200 of reach ends at
            // 220 from him, not at 200.
            EXPECT_TRUE(at(asked[1].end, OrnVector3(220, 0, 0)));
        }
        if (c.state == kGorbinJump) {
            // The sweep met the platform at (150, -30, 0). Going 40 further along x gives 190, and
            // the y is his own 0, not the -30 of the hit.
            EXPECT_TRUE(at(gorbin->jumpTarget, OrnVector3(190, 0, 0)));
        }
    }
}

} // namespace

namespace {

// Looser than the gap test's comparison: 1e-4 squared allows 0.01, room for the rounding in
// normalised directions.
bool NearlyAt(const OrnVector3& a, const OrnVector3& b) {
    return (a - b).MagnitudeSquared() < 1e-4f;
}

// The run: at 2500 toward the hero; within 20 of him he stops to wait, gum holds him, ground
// ahead runs on and a gap with nothing across dives in.
TEST_F(Gorbin_, TheRunTowardTheHero) {
    MakeGorbin(OrnVector3(0, 0, 0));
    // The near hero at (15, 0, 10) is about 18 away, as the root of 325, though neither axis alone
    // shows it. That row and the gummed one have ground ahead, so the gap test cannot be what
    // stops him.
    struct Case {
        const char* what;
        OrnVector3 hero;
        bool gummed, ground;
        int state;
    } cases[] = {
        {"far, open ground", {1000, 0, 0}, false, true, kGorbinRun},
        {"far, a gap with nothing across", {1000, 0, 0}, false, false, kGorbinDiveIn},
        {"within 20 of him", {15, 0, 10}, false, true, kGorbinAttackIdle},
        {"gummed", {1000, 0, 0}, true, true, kGorbinGummed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArenaProbes::hooks().sweep = [&](const ArenaProbes::Probe& q, OrnCollisionResult* r) {
            if (!(q.end.y < q.start.y) || !c.ground) return false;
            r->hit = true;
            r->point = q.end;
            r->info = nullptr;
            return true;
        };
        gorbin->SetPos(OrnVector3(0, 0, 0));
        hero.movement.pos = c.hero;
        if (gorbin->gum.IsActive()) gorbin->gum.Deactivate(false);
        gorbin->SetState(kGorbinRun, true);
        EXPECT_EQ(gorbin->speed, 2500.0f);
        // He holds the address of the hero's position, not a copy, so the target follows the hero
        // without being set again.
        EXPECT_EQ(gorbin->moveTarget, &hero.movement.pos);
        // Set on the gum itself and not through a shot, which would change his state at once; this
        // way RunUpdate has to notice it.
        if (c.gummed) gorbin->gum.Activate(5.0f);
        gorbin->RunUpdate();
        EXPECT_EQ(gorbin->State(), c.state);
        EXPECT_TRUE(NearlyAt(gorbin->runTarget, c.hero));
    }
}

// The jump: 800 along the level direction to where it lands, 450 up; on the ground and falling
// he is gummed, stunned or runs on, by what is pending.
TEST_F(Gorbin_, TheJumpAndItsLanding) {
    MakeGorbin(OrnVector3(0, 0, 0));
    // The level direction is scaled to 800 and the target's height does not count: (300, 200, 400)
    // is 500 long on the level, giving 300 / 500 * 800 = 480 and 400 / 500 * 800 = 640, with 450
    // up as in the other rows.
    struct Throw {
        OrnVector3 target, vel;
    } throws[] = {
        {{500, 0, 0}, {800, 450, 0}},
        {{0, 0, -300}, {0, 450, -800}},
        {{300, 200, 400}, {480, 450, 640}},
    };
    for (const Throw& t : throws) {
        // Given a value beforehand so the check below proves that entering the jump clears it.
        gorbin->movement.accel = OrnVector3(5, 5, 5);
        gorbin->jumpTarget = t.target;
        gorbin->SetState(kGorbinJump, true);
        EXPECT_TRUE(NearlyAt(gorbin->movement.vel, t.vel)) << t.target.x << " " << t.target.z;
        EXPECT_TRUE(NearlyAt(gorbin->movement.accel, OrnVector3(0, 0, 0)));
    }
    // The gummed row has a stun pending too and ends gummed, so gum is looked at before the stun.
    struct Landing {
        const char* what;
        bool ground;
        float vy;
        bool gummed, stun;
        int state;
    } landings[] = {
        {"in the air", false, -10.0f, false, false, kGorbinJump},
        {"touching while rising", true, 10.0f, false, false, kGorbinJump},
        {"landed", true, -10.0f, false, false, kGorbinRun},
        {"landed gummed", true, -10.0f, true, true, kGorbinGummed},
        {"landed stunned", true, -10.0f, false, true, kGorbinStunned},
    };
    for (const Landing& l : landings) {
        SCOPED_TRACE(l.what);
        if (gorbin->gum.IsActive()) gorbin->gum.Deactivate(false);
        gorbin->SetState(kGorbinJump, true);
        if (l.gummed) gorbin->gum.Activate(5.0f);
        gorbin->stunPending = l.stun;
        if (l.ground)
            gorbin->movement.contactFlags |= kContactGround;
        else
            gorbin->movement.contactFlags &= ~u32(kContactGround);
        // Must come after SetState, since entering the jump sets the upward speed to 450.
        gorbin->movement.vel.y = l.vy;
        gorbin->JumpUpdate();
        EXPECT_EQ(gorbin->State(), l.state);
    }
    gorbin->movement.contactFlags &= ~u32(kContactGround);
}

// Into the water and across it: the dive at 400 toward his target with 350 up, placed 65
// under the surface once he reaches it; the swim without gravity or his wall bit, at 300 a
// second over a path of at least 100, re-aimed when the hero moves 100 from its end; the climb
// out at 750 up.
TEST_F(Gorbin_, TheDiveTheSwimAndTheClimbOut) {
    MakeGorbin(OrnVector3(0, 0, 0));
    const float surface = -940.0f - 65.0f;
    gorbin->runTarget = OrnVector3(300, -400, 0);
    gorbin->SetState(kGorbinDiveIn, true);
    EXPECT_EQ(gorbin->speed, 0.0f);
    // Unlike the jump, the target's height counts in the direction: (300, -400, 0) is 500 long, so
    // x is 300 / 500 * 400 = 240. The downward part is then replaced by 350.
    EXPECT_TRUE(NearlyAt(gorbin->movement.vel, OrnVector3(240, 350, 0)));
    gorbin->SetPos(OrnVector3(100, surface + 5.0f, 0));
    gorbin->DiveInUpdate();
    EXPECT_EQ(gorbin->State(), kGorbinDiveIn);
    // 5 above the swimming depth he goes on diving; 5 below it he starts to swim and is put back
    // exactly on it.
    gorbin->SetPos(OrnVector3(100, surface - 5.0f, 0));
    gorbin->DiveInUpdate();
    EXPECT_EQ(gorbin->State(), kGorbinSwim);
    EXPECT_EQ(gorbin->GetPosition().y, surface);

    // The rate is the speed over the path's length, 300 / length. A hero 600 away gives 0.5; one
    // 50 away is counted as 100, giving 3 and not 6. The hero is far above the water here, so the
    // length is taken on the level.
    struct Swim {
        float heroAway, rate;
    } swims[] = {{50.0f, 3.0f}, {600.0f, 0.5f}};
    for (const Swim& s : swims) {
        SCOPED_TRACE(s.heroAway);
        gorbin->SetState(kGorbinIdle, true);
        gorbin->SetPos(OrnVector3(0, surface, 0));
        hero.movement.pos = OrnVector3(s.heroAway, 0, 0);
        gorbin->SetState(kGorbinSwim, true);
        EXPECT_EQ(gorbin->movement.gravity, 0.0f);
        EXPECT_EQ(gorbin->movement.collisionFlags & 1u, 0u);
        EXPECT_TRUE(NearlyAt(gorbin->runTarget, hero.movement.pos));
        EXPECT_EQ(gorbin->swimPath.numNodes, 2);
        EXPECT_FLOAT_EQ(gorbin->swimRate, s.rate);
    }
    // The hero moves off more than 100 from where he swims to: a new path of three nodes.
    ArenaProbes::hooks().sweep = [](const ArenaProbes::Probe&, OrnCollisionResult*) {
        return false;
    };
    // The path ended at (600, 0, 0), so this is 150 from its end, past the 100 that calls for a
    // new one.
    hero.movement.pos = OrnVector3(600, 0, 150);
    gorbin->SwimUpdate();
    EXPECT_TRUE(NearlyAt(gorbin->runTarget, hero.movement.pos));
    EXPECT_EQ(gorbin->swimPath.numNodes, 3);
    EXPECT_FLOAT_EQ(gorbin->swimRate, 0.5f);
    gorbin->SetState(kGorbinIdle, true);
    // Entering the swim cleared both the gravity and the wall bit, and leaving it brings both back
    // from the type.
    EXPECT_EQ(gorbin->movement.gravity, gorbinType.movement.gravity);
    EXPECT_EQ(gorbin->movement.collisionFlags & 1u, gorbinType.movement.collisionFlags & 1u);

    gorbin->SetPos(OrnVector3(0, surface, 0));
    gorbin->jumpTarget = OrnVector3(0, -900, 400);
    gorbin->SetState(kGorbinDiveOut, true);
    // The target lies 400 off along z, yet he starts straight up, with no speed toward it on
    // entering the state.
    EXPECT_TRUE(NearlyAt(gorbin->movement.vel, OrnVector3(0, 750, 0)));
    EXPECT_EQ(gorbin->State(), kGorbinDiveOut);
}

} // namespace
