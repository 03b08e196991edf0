// Gates, water grates and the sky gate's controller; levers, fans and light-gun targets; the
// open-and-spawn container; light switches.
#include "tests/game/props/switches/switchfixture.h"

namespace {

using namespace switchfixture;
using ProgressFakes::Count;
using ProgressFakes::log;

// ---- gates ----

TEST_F(SwitchTest, GateStatesFollowTheFourMessages) {
    Clips clips(kDoorClips);
    Load(Instance("GATE", 10));
    // From each state, what each message leads to at once.
    struct Case {
        // Open and Close are tried from all four states: they start a move, so the gate goes to
        // kOpening or kClosing, or keeps its state when it is already there or on its way. Opened
        // and Closed put it in the end state directly, with no move in between.
        int from, message, to;
    } cases[] = {
        {Gate::kClosed, kMsgGateOpen, Gate::kOpening},
        {Gate::kClosing, kMsgGateOpen, Gate::kOpening},
        {Gate::kOpen, kMsgGateOpen, Gate::kOpen},
        {Gate::kOpening, kMsgGateOpen, Gate::kOpening},
        {Gate::kOpen, kMsgGateClose, Gate::kClosing},
        {Gate::kOpening, kMsgGateClose, Gate::kClosing},
        {Gate::kClosed, kMsgGateClose, Gate::kClosed},
        {Gate::kClosing, kMsgGateClose, Gate::kClosing},
        {Gate::kClosed, kMsgGateOpened, Gate::kOpen},
        {Gate::kClosing, kMsgGateOpened, Gate::kOpen},
        {Gate::kOpen, kMsgGateClosed, Gate::kClosed},
        {Gate::kOpening, kMsgGateClosed, Gate::kClosed},
    };
    Gate* g = Door(10, clips);
    for (const Case& c : cases) {
        // The state is set straight on the machine, so each row begins from its own state and not
        // from where the row before left the gate.
        g->stateMachine.SetState(g, c.from, true);
        Send(g, c.message);
        EXPECT_EQ(g->State(), c.to) << "from " << c.from << " message " << c.message;
    }
}

TEST_F(SwitchTest, AGateOpensAndClosesWithItsAnimationAndOneSoundEach) {
    Clips clips(kDoorClips);
    Load(Instance("GATE", 10));
    Gate* g = Door(10, clips);
    OrnAnimScript* s = g->animScript;
    // The clip's position runs from 0 for shut to 1 for open, so comparing two positions below
    // tells which way the gate moves.
    EXPECT_FLOAT_EQ(s->current.pos, 0.0f);
    Send(g, kMsgGateOpen);
    // Five updates leave the gate part of the way; the whole move needs more than five and at most
    // the 11 used further down.
    Step(g, 5);
    EXPECT_EQ(g->State(), Gate::kOpening);
    Send(g, kMsgGateOpen);
    // The count covers the whole test so far, so 1 means that the first Open sounded and the
    // second did not.
    EXPECT_EQ(Count("sound 146"), 1) << "a second Open neither restarts the sound";
    const float halfway = s->current.pos;
    EXPECT_GT(halfway, 0.3f);
    Send(g, kMsgGateClose);
    EXPECT_EQ(Count("sound 147"), 1);
    // One update is enough to see the position fall and too few to reach 0. A Close that began
    // from the open end of the clip would put the position above halfway instead.
    Step(g, 1);
    EXPECT_LT(s->current.pos, halfway) << "Close while opening turns back from where it is";
    EXPECT_GT(s->current.pos, 0.0f);
    Step(g, 10);
    EXPECT_EQ(g->State(), Gate::kClosed);
    EXPECT_FLOAT_EQ(s->current.pos, 0.0f);
    Send(g, kMsgGateOpen);
    Step(g, 11);
    EXPECT_EQ(g->State(), Gate::kOpen);
    EXPECT_FLOAT_EQ(s->current.pos, 1.0f);
}

// The trace prints a gate's state at each change only: a gate standing still for seconds says
// nothing more, however many of its type the level holds.
TEST_F(SwitchTest, AGateTracesItsChangesOnly) {
    Clips clips(kDoorClips);
    Load(Instance("GATE", 10));
    Gate* g = Door(10, clips);
    // Tracing starts with the gate already shut, and that standing state gets a line too: it is
    // the first of the three expected.
    g->trace.Reset(true);
    // The level's clock is moved on as well, 180 x 1/60 = 3 seconds a run, so printing that
    // depended on time passing would show up as extra lines.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; i++) {
            gb.levelTime += 1.0f / 60.0f;
            Step(g, 1);
        }
    };
    // Keeps the printed lines that begin with the six characters "gate: ", without their newline,
    // so other output of the run does not disturb the comparison. Text after the last newline is
    // not looked at.
    auto lines = [](const std::string& out) {
        std::vector<std::string> got;
        size_t at = 0;
        for (size_t nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
            if (out.compare(at, 6, "gate: ") == 0) got.push_back(out.substr(at, nl - at));
        return got;
    };
    testing::internal::CaptureStdout();
    run(180);
    Send(g, kMsgGateOpen);
    run(180);
    // The first run adds one line for all its 180 frames, state 2 for shut; the second adds state
    // 1 as the gate starts to open and state 0 once it stands open.
    EXPECT_EQ(lines(testing::internal::GetCapturedStdout()),
              (std::vector<std::string>{"gate: GATE state 2", "gate: GATE state 1",
                                        "gate: GATE state 0"}));
    g->trace.Reset(false);
}

TEST_F(SwitchTest, APlayOnceGateStandsOpenOnALaterLoadAndIgnoresEverything) {
    Clips clips(kDoorClips);
    Load(Instance("GATE", 10, "PlayOnce = 1\n"));
    Gate* g = Door(10, clips);
    // The second gate below borrows this id, so without one the rest of the test would prove
    // nothing.
    ASSERT_NE(g->playOnce.playOnceId, -1);
    Send(g, kMsgGateOpen);
    Step(g, 11);
    ASSERT_EQ(g->State(), Gate::kOpen);
    // On an ordinary gate Close would start a move and Closed would shut it at once; here the
    // state must stay as it is after each of them.
    for (int id : {kMsgGateClose, kMsgGateClosed, kMsgGateOpened}) {
        Send(g, id);
        EXPECT_EQ(g->State(), Gate::kOpen) << id;
    }
    // The same flag on a later load: Open from the start, and deaf.
    Gate later{};
    // A gate made by hand plays the part of the same gate on the later load. It gets the first
    // gate's type record before Init, and its play-once id after Init but before LoadDone, so that
    // both are in place when loading ends.
    later.descriptor = g->descriptor;
    later.Init();
    later.playOnce.playOnceId = g->playOnce.playOnceId;
    later.LoadDone();
    EXPECT_EQ(later.State(), Gate::kOpen);
    Send(&later, kMsgGateClosed);
    EXPECT_EQ(later.State(), Gate::kOpen);
    // The type record is only borrowed, so the pointer is cleared before Deinit and the loaded
    // gate keeps the record for itself.
    later.descriptor = nullptr;
    later.Deinit();
}

TEST_F(SwitchTest, OnlyTheSolarGateTypeTakesItsGroupBitInAnyCase) {
    Load(Instance("GATE", 10) + Instance("GATE_SOLAR", 11));
    // The two instances differ in nothing but ID and type, so the bit can only come from the type.
    EXPECT_EQ(PropAs<Gate>(10)->groupMask & kGateSolarGroup, 0u);
    EXPECT_NE(PropAs<Gate>(11)->groupMask & kGateSolarGroup, 0u);
}

TEST_F(SwitchTest, ASoundKeyNamingNoEventKeepsTheDefault) {
    Load(Instance("GATE", 10));
    GateDescriptor* d = PropAs<Gate>(10)->Type();
    EXPECT_EQ(d->openSound, kSoundGateOpen);
    EXPECT_EQ(d->closeSound, kSoundGateClose);
    // No sound bank holds such a name.
    int sound = 146;
    OrnIni* ini = Ini("[X]\nOpenSound = no_such_event\n", "t.model", kIniFlagNoEmptyLines);
    // The first line is the section header "[X]"; the line after it holds the key that is to be
    // read.
    ini->GetFirstLine();
    OrnIniLine* line = ini->GetNextLine();
    ASSERT_NE(line, nullptr);
    // The result says whether the line holds the key that was asked for, not whether a sound was
    // found: it is true here although the name is unknown and the number stays 146, and false
    // below because the line is about another key.
    EXPECT_TRUE(Gate_LoadSoundKey(line, "OpenSound", &sound, "test"));
    EXPECT_EQ(sound, 146);
    EXPECT_FALSE(Gate_LoadSoundKey(line, "CloseSound", &sound, "test"));
}

TEST_F(SwitchTest, TheClockDoorPushesTheHeroOutOnlyWhileClosingAndTouched) {
    Clips clips(kDoorClips);
    Load(Instance("GATE", 10));
    Gate* g = Door(10, clips, Gate::kOpen);
    Matrix place;
    place.SetIdentity();
    place.SetTranslation(OrnVector3(0, 0, 0));
    // The matrix is a local lent to the gate to place it at the origin, so it has to be taken away
    // again before the test returns.
    g->matrix = &place;
    // Set by hand, since no model with a clock-door part is swapped in here.
    g->isClockDoor = true;
    hero.movement.pos = OrnVector3(30, 40, 0); // 3-4-5: the unit vector is (0.6, 0.8, 0)
    hero.movement.vel = OrnVector3(0, 0, 0);
    struct Case {
        int state;
        bool touched;
        // The direction is normalised with the height still in it: the hero is 50 away, so x gets
        // 30 / 50 = 0.6 of 320, which is 192. Flattening the direction first would give the full
        // 320. The height's share of 0.8 is dropped.
        float push;
    } cases[] = {{Gate::kClosing, true, 320.0f * 0.6f},
                 {Gate::kClosing, false, 0.0f},
                 {Gate::kOpening, true, 0.0f},
                 {Gate::kOpen, true, 0.0f}};
    for (const Case& c : cases) {
        g->stateMachine.SetState(g, c.state, true);
        hero.movement.wallProp = c.touched ? g : nullptr;
        // Cleared for each row, so that the push of the first row cannot be read as a push in the
        // later ones.
        hero.movement.vel = OrnVector3(0, 0, 0);
        g->Update();
        EXPECT_NEAR(hero.movement.vel.x, c.push, 1e-3f) << c.state << " " << c.touched;
        EXPECT_FLOAT_EQ(hero.movement.vel.y, 0.0f) << "the push is horizontal";
        // The clock part's collision is off in the one row that pushes and on in the other three.
        // As the pushing row comes first, this also shows that a later update turns the collision
        // on again.
        EXPECT_EQ(g->clockDoorCollisionInfo.enabled, c.push == 0.0f);
    }
    hero.movement.wallProp = nullptr;
    g->matrix = nullptr;
}

TEST_F(SwitchTest, TheClockDoorsPartTakesARecordOfItsOwn) {
    Load(Instance("GATE", 10) + Instance("GATE", 11));
    struct Case {
        int levelId;
        std::vector<std::string> parts;
        // The clock part is recognised in either case and with a number after its name. Only the
        // second model has another collision part, "C_frame", so only there does the gate's
        // ordinary record get something to hold.
        bool clockDoor, ownRecord;
    } cases[] = {{10, {"m_door", "C_Door_Clock"}, true, false},
                 {11, {"m_door", "c_door_clock01", "C_frame"}, true, true}};
    for (const Case& c : cases) {
        HandModel shape(c.parts);
        Gate* g = PropAs<Gate>(c.levelId);
        g->model = &shape.model;
        g->descriptor->model = &shape.model;
        // Switched off first, so that finding it enabled afterwards means the swap-in turned it
        // on.
        g->collisionInfo.enabled = false;
        g->OnPropSwapIn();
        EXPECT_EQ(g->isClockDoor, c.clockDoor) << c.levelId;
        EXPECT_TRUE(g->clockDoorCollisionInfo.enabled) << c.levelId;
        EXPECT_EQ(g->collisionInfo.enabled, c.ownRecord)
            << c.levelId << ": the prop's own record takes only the other parts";
        EXPECT_FALSE(shape.Shown(c.parts[1].c_str())) << "collision parts are hidden";
        EXPECT_TRUE(shape.Shown("m_door"));
        // The model lives for one pass of the loop only, so the gate and its type must let go of
        // it before the pass ends.
        g->descriptor->model = nullptr;
        g->model = nullptr;
        g->matrix = nullptr;
    }
}

TEST_F(SwitchTest, TheWaterGrateFallsShut30SecondsAfterItIsOpenUnlessTheWaterHasGone) {
    Clips clips(kDoorClips);
    Load(Instance("GRATE", 10));
    auto* w = static_cast<WaterGrate*>(Door(10, clips, Gate::kOpen));
    // Sent to an open grate and checked without an update in between: the restart shuts it at once
    // instead of playing the closing move.
    Send(w, kMsgSectionRestart);
    EXPECT_EQ(w->State(), Gate::kClosed);
    // IsClosing is not the same as being in kClosing: it holds for a grate that already stands
    // shut, and ends as soon as Open is sent.
    EXPECT_TRUE(w->IsClosing());
    EXPECT_TRUE(w->autoClose);
    Send(w, kMsgGateOpen);
    EXPECT_FALSE(w->IsClosing());
    Step(w, 11);
    ASSERT_EQ(w->State(), Gate::kOpen);
    // At 30 updates a second this is 897 updates, just short of the 900 that make 30 seconds; the
    // 4 after it carry the count past that mark. A change to the delay has to move both numbers.
    Step(w, int(std::lround(29.9f / kDt)));
    EXPECT_EQ(w->State(), Gate::kOpen);
    Step(w, 4);
    EXPECT_EQ(w->State(), Gate::kClosing);
    Step(w, 11);
    EXPECT_EQ(w->State(), Gate::kClosed);
    // Once the water is gone it opens and stays open.
    Send(w, kMsgWaterGone);
    EXPECT_EQ(w->State(), Gate::kOpening);
    // 40 seconds is well beyond the 30 after which the grate would otherwise have begun to fall.
    Step(w, int(40.0f / kDt));
    EXPECT_EQ(w->State(), Gate::kOpen);
}

TEST_F(SwitchTest, TheSkyGateWaitsForItsAreaToClearHoldingItsPlatform) {
    Load(Instance("SKY", 10, Event("OnClose", "Close", 20) + "platformID = 30\n") +
         Instance("Receiver", 20) + Instance("LIFT_PLATFORM", 30));
    auto* sky = PropAs<SkyGateController>(10);
    // The platform comes from "platformID = 30", resolved to the prop while the level loads.
    ASSERT_NE(sky->platform, nullptr);
    // Empty: closes at once.
    Send(sky, kMsgGateClose);
    EXPECT_EQ(InboxOf(20), std::vector<int>{kMsgGateClose});
    // Emptied so that the next Close is judged by itself and not by the message already received.
    Inbox().clear();
    // Occupied: the platform stops, and nothing closes until the area clears.
    Send(sky, kMsgSkyAreaEnter);
    Send(sky, kMsgEnterShuttleArea01);
    Send(sky, kMsgExitShuttleArea01);
    EXPECT_TRUE(sky->areaOccupied) << "the shuttle area's messages are not its own";
    Send(sky, kMsgGateClose);
    EXPECT_TRUE(sky->closePending);
    // An update with the area still occupied must not let the waiting Close out.
    sky->Update();
    EXPECT_TRUE(InboxOf(20).empty());
    Send(sky, kMsgSkyAreaExit);
    // The area is clear now, so the Close held back earlier goes out once, without being sent to
    // the controller again.
    sky->Update();
    EXPECT_EQ(InboxOf(20), std::vector<int>{kMsgGateClose});
    EXPECT_FALSE(sky->closePending);
}

// ---- levers ----

TEST_F(SwitchTest, EachKindIsOperatedOnlyByItsGadget) {
    Clips clips(kLeverClips);
    Load(Instance("LEVER", 10) + Instance("TARGET", 11) + Instance("FAN", 12) +
         Instance("PULL", 13) + Instance("ODD", 14));
    struct Case {
        // IDs 10 to 14 are five types with their own rules. The fan refuses wind as well when it
        // comes as a shot: it counts gusts from the collision test that Gust sends further down.
        int levelId;
        int kind;
        bool operates;
    } cases[] = {
        {10, kProjectileSpiral, true},     {10, kProjectileWarpBall, true},
        {10, kProjectileLightBeam, false}, {10, kProjectileWind, false},
        {11, kProjectileLightBeam, true},  {11, kProjectileLightShot, true},
        {11, kProjectileSpiral, false},    {12, kProjectileWind, false},
        {12, kProjectileSpiral, false},    {13, kProjectileSpiral, false},
        {14, kProjectileSpiral, false},    {14, kProjectileLightBeam, false},
    };
    for (const Case& c : cases) {
        LeverProp* l = Lever(c.levelId, clips);
        // Several levers appear in more than one row, and a lever that is done refuses every shot,
        // so each row has to start from a restarted one.
        l->Restart();
        const int reply = Shot(l, c.kind);
        EXPECT_EQ(l->done, c.operates) << c.levelId << " kind " << c.kind;
        EXPECT_EQ(reply, c.operates ? kProjectileAbsorbed : kProjectileNotHandled)
            << c.levelId << " kind " << c.kind;
    }
}

TEST_F(SwitchTest, AThrownLeverSendsOnHitPlaysItsSoundAndGoesDown) {
    Clips clips(kLeverClips);
    Load(Instance("LEVER", 10, Event("OnHit", "Open", 20)) + Instance("Receiver", 20));
    LeverProp* l = Lever(10, clips);
    EXPECT_EQ(l->State(), LeverProp::kUp);
    Shot(l, kProjectileSpiral);
    // The event and the sound belong to the shot itself and are there before any update, when the
    // lever has only begun to move. Down becomes true later, once the move has ended in kDown.
    EXPECT_EQ(InboxOf(20), std::vector<int>{kMsgGateOpen});
    EXPECT_EQ(Count("sound 401"), 1);
    EXPECT_EQ(l->State(), LeverProp::kMovingDown);
    EXPECT_FALSE(Down(l));
    Step(l, 11);
    EXPECT_EQ(l->State(), LeverProp::kDown);
    EXPECT_TRUE(Down(l));
    // Done: a second shot changes nothing and is not absorbed.
    EXPECT_EQ(Shot(l, kProjectileSpiral), kProjectileNotHandled);
    EXPECT_EQ(InboxOf(20).size(), 1u);
}

TEST_F(SwitchTest, APlainLeverHitOutsideUpIsDoneWithoutMoving) {
    Clips clips(kLeverClips);
    Load(Instance("LEVER", 10));
    LeverProp* l = Lever(10, clips);
    // A lever caught on its way up still absorbs the shot and becomes done, but does not turn
    // round. So done does not imply that the lever is down; the state has to be asked for that.
    l->SetState(LeverProp::kMovingUp);
    EXPECT_EQ(Shot(l, kProjectileSpiral), kProjectileAbsorbed);
    EXPECT_TRUE(l->done);
    EXPECT_EQ(l->State(), LeverProp::kMovingUp);
}

TEST_F(SwitchTest, MessagesMoveEnableRestartAndAskTheLever) {
    Clips clips(kLeverClips);
    Load(Instance("PULL", 10) + Instance("LEVER", 11, "bRestart = 1\n") + Instance("LEVER", 12));
    LeverProp* pull = Lever(10, clips);
    Send(pull, kMsgActivate);
    EXPECT_TRUE(pull->done);
    EXPECT_EQ(Count("sound 100"), 1) << "the message lever sounds as it goes down";
    Step(pull, 11);
    EXPECT_TRUE(Down(pull));
    Send(pull, kMsgDeactivate);
    // The done flag is cleared by the message at once, while the way back up takes its updates
    // like the way down.
    EXPECT_FALSE(pull->done);
    Step(pull, 11);
    EXPECT_EQ(pull->State(), LeverProp::kUp);

    LeverProp* l = Lever(11, clips);
    Send(l, kMsgLeverNotFunctional);
    // Not being functional blocks shots only; the Activate sent next still moves the lever.
    EXPECT_EQ(Shot(l, kProjectileSpiral), kProjectileNotHandled);
    EXPECT_FALSE(l->done);
    Send(l, kMsgActivate);
    Step(l, 11);
    EXPECT_TRUE(Down(l)) << "187 is answered while not functional";
    Send(l, kMsgLeverFunctional);
    Send(l, kMsgLeverRestart);
    // The restart acts at once: no update runs between the message and these checks, although the
    // lever was fully down.
    EXPECT_FALSE(l->done);
    EXPECT_EQ(l->State(), LeverProp::kUp);
    EXPECT_TRUE(l->functional) << "a restart makes it functional as \"bActive\" says";

    LeverProp* fixed = Lever(12, clips);
    Send(fixed, kMsgActivate);
    Send(fixed, kMsgLeverRestart);
    EXPECT_TRUE(fixed->done) << "without \"bRestart\" 147 changes nothing";
}

TEST_F(SwitchTest, ALinkedLeverRidesAlongWithItsProp) {
    Clips clips(kLeverClips);
    Load(Instance("LEVER", 10) + Instance("Receiver", 20));
    LeverProp* l = Lever(10, clips);
    Matrix own;
    own.SetIdentity();
    own.SetTranslation(OrnVector3(100, 0, 0));
    l->matrix = &own;
    auto* carrier = PropAs<ReceiverProp>(20);
    // The carrier is placed before the link is made because the lever keeps its offset from it,
    // here (100, 0, 0). With the carrier at (5, 10, 0) the lever therefore stands at (105, 10, 0).
    carrier->SetPos(0, 0, 0);
    Message_LinkToProp link;
    link.id = kMsgLeverLinkToProp;
    link.pProp = carrier;
    l->Message(&link);
    carrier->SetPos(5, 10, 0);
    // The lever catches up with its carrier in two ways, on this message and on its own update;
    // the second move below tests the update.
    Send(l, kMsgFollowLinkedProp);
    EXPECT_FLOAT_EQ(own.GetTranslation().x, 105.0f);
    EXPECT_FLOAT_EQ(own.GetTranslation().y, 10.0f);
    carrier->SetPos(5, 20, 0);
    l->Update();
    EXPECT_FLOAT_EQ(own.GetTranslation().y, 20.0f);
    l->matrix = nullptr;
}

TEST_F(SwitchTest, AMultipleHitTargetCanBeShotAgainTwoSecondsLater) {
    Clips clips(kLeverClips);
    Load(Instance("TARGET", 10, "multipleHit = 1\n" + Event("OnHit", "Open", 20)) +
         Instance("Receiver", 20));
    LeverProp* l = Lever(10, clips);
    EXPECT_EQ(Shot(l, kProjectileLightShot), kProjectileAbsorbed);
    EXPECT_EQ(Shot(l, kProjectileLightShot), kProjectileNotHandled);
    // 1.9 seconds are 57 updates, and the 4 after them make 61, just past the 60 of the two-second
    // wait.
    Step(l, int(std::lround(1.9f / kDt)));
    EXPECT_TRUE(l->done);
    Step(l, 4);
    EXPECT_FALSE(l->done);
    EXPECT_EQ(Shot(l, kProjectileLightShot), kProjectileAbsorbed);
    // Two and not three: the shot refused during the wait sent nothing.
    EXPECT_EQ(InboxOf(20).size(), 2u);
}

// One gust test within reach of a fan at the origin.
void Gust(LeverProp* fan, float distance = 50.0f) {
    // The fan counts a gust when it is asked the collision test, so no projectile has to exist.
    // The message carries pointers to these locals, which is enough because it is handled within
    // the call.
    OrnVector3 start(distance, 0, 0);
    GameCollisionResult result{};
    Message_ProjectileCollisionTest test;
    test.id = kMsgProjectileCollisionTest;
    test.projectileKind = kProjectileWind;
    test.start = &start;
    test.radius = 20.0f;
    test.result = &result;
    fan->Message(&test);
}

TEST_F(SwitchTest, AFanSpinsUpAfter150GustsWithinReachAndItsCountDecaysBelowThat) {
    Load(Instance("FAN", 10, Event("OnHit", "Open", 20)) + Instance("Receiver", 20));
    auto* fan = PropAs<LeverProp>(10);
    Matrix at;
    at.SetIdentity();
    fan->matrix = &at;
    Gust(fan, 150.0f);
    EXPECT_EQ(fan->gustCount, 0) << "out of reach";
    for (int i = 0; i < 10; i++)
        Gust(fan);
    EXPECT_TRUE(fan->spinning);
    EXPECT_EQ(fan->gustCount, 10);
    // Every second frame the count drops by one.
    Step(fan, 4);
    EXPECT_EQ(fan->gustCount, 8);
    // 8 + 141 = 149, one short of completion. No update runs between the gusts, so none of them is
    // lost to the decay.
    for (int i = 0; i < 141; i++)
        Gust(fan);
    EXPECT_EQ(fan->gustCount, 149);
    EXPECT_TRUE(InboxOf(20).empty());
    Gust(fan);
    EXPECT_EQ(fan->gustCount, 151) << "150 is passed over at once";
    EXPECT_EQ(InboxOf(20), std::vector<int>{kMsgGateOpen});
    EXPECT_FLOAT_EQ(gFanTurnRate, 7.0f);
    // Done: the count stays and the rate runs down by the frame time, to 10 when spent.
    Step(fan, 30);
    // A finished fan no longer loses count, unlike the one above that dropped from 10 to 8 in four
    // updates.
    EXPECT_EQ(fan->gustCount, 151);
    // 30 updates take the rate from 7 to 6, so it falls by one a second and serves as the time
    // left to spin.
    EXPECT_NEAR(gFanTurnRate, 6.0f, 1e-3f);
    int frames = 0;
    // About 180 updates are due, 6 seconds at 30 a second; the limit of 400 only keeps a fan that
    // never stops from hanging the test.
    while (fan->spinning && frames < 400) {
        Step(fan, 1);
        frames++;
    }
    EXPECT_FALSE(fan->spinning);
    EXPECT_NEAR(frames, 6.0f / kDt, 2.0f);
    EXPECT_FLOAT_EQ(gFanTurnRate, 10.0f);
    fan->matrix = nullptr;
}

TEST_F(SwitchTest, TheFansProgressPartsAndRatesFollowTheCount) {
    HandModel shape({"m_lever_z01", "m_lever_z02", "m_lever_z03", "m_lever_z04"});
    Load(Instance("FAN", 10) + Instance("FAN", 11));
    auto* fan = PropAs<LeverProp>(10);
    auto* other = PropAs<LeverProp>(11);
    fan->model = &shape.model;
    // The model is lent before LoadDone, so that its four progress parts are there when loading
    // ends.
    fan->LoadDone();
    struct Case {
        int count;
        // One more part disappears at each stage of the count, the lowest number first; the fourth
        // is still shown at 149.
        bool shown[4];
        float rate; // the shared rate after one update (the starting rate when none is set)
    } cases[] = {{3, {true, true, true, true}, ORN_PI / 2.0f},
                 {20, {false, true, true, true}, ORN_PI / 2.0f},
                 {60, {false, false, true, true}, 2.5f},
                 {110, {false, false, false, true}, 4.0f},
                 {149, {false, false, false, true}, 4.0f}};
    for (const Case& c : cases) {
        // The rate is shared by all fans and outlives a row. The first two counts set no rate, so
        // they would be compared with whatever was left behind if it were not reset.
        LeverProp_ResetFanRate();
        fan->gustCount = c.count;
        fan->spinning = true;
        fan->frameCounter = 1; // no decay on this update
        fan->Update();
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(shape.Shown(shape.names[size_t(i)].c_str()), c.shown[i])
                << c.count << " " << i;
        EXPECT_FLOAT_EQ(gFanTurnRate, c.rate) << c.count;
    }
    // One fan completing speeds up every fan that spins: they share the rate.
    fan->gustCount = 149;
    for (int i = 0; i < 1; i++)
        Gust(fan, 0.0f);
    other->spinning = true;
    // A count of 40 sets no rate of its own, so this fan turns by the 7 that the other one has
    // just set: 7 / 30, about 0.233, in one update.
    other->gustCount = 40;
    const float before = other->fanAngle;
    other->Update();
    EXPECT_NEAR(other->fanAngle - before, 7.0f * kDt, 1e-4f);
    fan->model = nullptr;
}

TEST_F(SwitchTest, AFanResetByMultipleHitNeedsOneMoreGust) {
    Load(Instance("FAN", 10, "multipleHit = 1\n" + Event("OnHit", "Open", 20)) +
         Instance("Receiver", 20));
    auto* fan = PropAs<LeverProp>(10);
    fan->gustCount = 149;
    Gust(fan, 0.0f);
    Step(fan, int(std::lround(2.0f / kDt)) + 1);
    // After two seconds the count goes back to 149 and not to 0, which is why a single gust is
    // enough to complete the fan and send OnHit again.
    EXPECT_EQ(fan->gustCount, 149);
    Gust(fan, 0.0f);
    EXPECT_EQ(InboxOf(20).size(), 2u);
}

TEST_F(SwitchTest, ADoneLeverSparksOnAboutOneUpdateInTenAndTheAimPointsAreItsOwn) {
    Clips clips(kLeverClips);
    Load(Instance("LEVER", 10) + Instance("FAN", 11) + Instance("LightParticleSystem", 30));
    gb.lightParticleSystem =
        static_cast<LightParticleSystem*>(scene->FindProp("LightParticleSystem"));
    ASSERT_NE(gb.lightParticleSystem, nullptr);
    LeverProp* l = Lever(10, clips);
    Matrix at;
    at.SetIdentity();
    l->matrix = &at;
    Shot(l, kProjectileSpiral);
    // A fixed seed makes the random sparks come out the same on every run.
    OrnRand_SetSeed(1234);
    const int before = gb.lightParticleSystem->particleCount;
    Step(l, 300);
    const int made = gb.lightParticleSystem->particleCount - before;
    // Each spark adds three particles. One update in ten gives about 30 sparks in 300 updates, or
    // 90 particles; the limits below accept between 10 and 50 sparks.
    EXPECT_EQ(made % 3, 0);
    EXPECT_GT(made, 3 * 10);
    EXPECT_LT(made, 3 * 50);
    l->matrix = nullptr;
    // The fan's aim point is raised only in level 6.
    auto* fan = PropAs<LeverProp>(11);
    fan->matrix = &at;
    const OrnVector3 from(0, 0, -400);
    for (int level : {5, 6}) {
        gb.levelNumber = level;
        Message_AquireWeaponTarget aim{};
        aim.id = kMsgAquireWeaponTarget;
        // The hero stands 400 in front of the fan and looks straight at it along z, so the fan is
        // a candidate in both levels and only the height of the aim point differs.
        aim.InitHero(&from, OrnVector3(0, 0, 1));
        fan->Message(&aim);
        ASSERT_EQ(aim.bestProp, fan) << level;
        EXPECT_FLOAT_EQ(aim.bestPosition.y, level == 6 ? 100.0f : 0.0f);
    }
    gb.levelNumber = 0;
    fan->matrix = nullptr;
}

// ---- the open-and-spawn container ----

TEST_F(SwitchTest, TheContainerShowsItsLastFrameAndNoMessageMovesIt) {
    Clips clips(kDoorClips);
    Load(Instance("BOX", 10));
    auto* box = PropAs<OpenAndSpawnProp>(10);
    OrnAnimScript* s = Lend(box, clips);
    // The clip has to be on the type before LoadDone, which puts the container in kOpen with the
    // clip already at its end; no update has run when this is checked.
    static_cast<OpenAndSpawnPropDescriptor*>(box->descriptor)->openAnim = s->GetAnim("open");
    box->LoadDone();
    EXPECT_EQ(box->stateMachine.GetState(), OpenAndSpawnProp::kOpen);
    EXPECT_FLOAT_EQ(s->current.pos, 1.0f);
    for (int id : {kMsgGateOpen, kMsgGateClose}) {
        Send(box, id);
        Step(box, 5);
        EXPECT_EQ(box->stateMachine.GetState(), OpenAndSpawnProp::kOpen);
        EXPECT_FLOAT_EQ(s->current.pos, 1.0f);
    }
    EXPECT_EQ(box->descriptor->classMask, 4u);
}

// ---- light switches ----

TEST_F(SwitchTest, ASwitchSendsOnHitEveryHitButClicksOnlyWhenItLights) {
    HandModel shape({"prop_button_On", "prop_button_Off"});
    Load(Instance("SWITCH", 10, Event("OnHit", "Activate", 20)) + Instance("Receiver", 20));
    auto* s = PropAs<LightSwitch>(10);
    s->model = &shape.model;
    s->LoadDone();
    EXPECT_FALSE(shape.Shown("prop_button_On"));
    EXPECT_TRUE(shape.Shown("prop_button_Off"));
    // Each of the three shots sends OnHit, but only the first finds the switch unlit, so there are
    // three messages and one click.
    for (int i = 0; i < 3; i++)
        Shot(s, kProjectileLightShot);
    EXPECT_EQ(InboxOf(20).size(), 3u);
    EXPECT_EQ(Count("sound 295"), 1);
    EXPECT_TRUE(shape.Shown("prop_button_On"));
    EXPECT_TRUE(s->hit);
    s->model = nullptr;
}

TEST_F(SwitchTest, AMultipleHitSwitchLightsForTwoSecondsAndStaysHit) {
    HandModel shape({"prop_button_On", "prop_button_Off"});
    Load(Instance("SWITCH", 10, "multipleHit = 1\n"));
    auto* s = PropAs<LightSwitch>(10);
    s->model = &shape.model;
    s->LoadDone();
    Shot(s, kProjectileLightShot);
    Step(s, int(std::lround(1.9f / kDt)));
    EXPECT_TRUE(shape.Shown("prop_button_On"));
    Step(s, 4);
    EXPECT_FALSE(shape.Shown("prop_button_On"));
    // The flag and the light are separate: the light goes out after two seconds, while the flag
    // still says that the switch was hit.
    EXPECT_TRUE(s->hit);
    Shot(s, kProjectileLightShot);
    EXPECT_EQ(Count("sound 295"), 2) << "lit again from unlit";
    s->model = nullptr;
}

TEST_F(SwitchTest, EverySwitchIsOfferedToTheAimAt80TimesItsScale) {
    Load(Instance("SWITCH", 10, "scale = 2, 2, 2\n"));
    auto* s = PropAs<LightSwitch>(10);
    // The aim height is taken from the instance's scale of 2, and 80 x 2 gives the 160 expected
    // below.
    EXPECT_FLOAT_EQ(s->aimHeight, 2.0f);
    Matrix at;
    at.SetIdentity();
    s->matrix = &at;
    const OrnVector3 from(0, 0, -600);
    for (bool lit : {false, true}) {
        // A switch already hit must remain a target for the aim, so both values have to give the
        // same answer.
        s->hit = lit;
        Message_AquireWeaponTarget aim{};
        aim.id = kMsgAquireWeaponTarget;
        aim.InitHero(&from, OrnVector3(0, 0, 1));
        s->Message(&aim);
        ASSERT_EQ(aim.bestProp, s) << lit;
        EXPECT_FLOAT_EQ(aim.bestPosition.y, 160.0f);
    }
    s->matrix = nullptr;
}

TEST_F(SwitchTest, TheFloatingSwitchBobsWithItsLamp320Above) {
    HandModel shape({"prop_button_On", "prop_button_Off"});
    HandModel lamp({"body", "m_light_gateelectrict3_on", "m_light_gateelectrict3_off"});
    Load(Instance("SWITCH", 10));
    auto* s = PropAs<LightSwitch>(10);
    // Subtype 1 makes the switch float. It is stored on the type, so it would apply to any other
    // switch of that type in the level.
    static_cast<LightSwitchDescriptor*>(s->descriptor)->subtype = 1;
    s->model = &shape.model;
    s->lampModel = &lamp.model; // lent: not made by the switch, not destroyed by it
    s->bobPhase = 0.0f;
    // The first update is not measured, because it also moves the switch to the height that fits
    // its phase; from the second on, each is a plain step.
    s->Update();
    const float before = shape.model.placement.GetTranslation().y;
    s->Update();
    const float y = shape.model.placement.GetTranslation().y;
    // The phase grows by 3 x kDt = 0.1 an update, so after two updates it is 0.2 and the step is 5
    // x sin(0.2), about 0.99.
    EXPECT_NEAR(y - before, 5.0f * std::sin(6.0f * kDt), 1e-4f);
    EXPECT_NEAR(lamp.model.placement.GetTranslation().y, y + 320.0f, 1e-3f);
    Shot(s, kProjectileLightShot);
    EXPECT_TRUE(lamp.Shown("m_light_gateelectrict3_on"));
    EXPECT_FALSE(lamp.Shown("m_light_gateelectrict3_off"));
    s->ResetLight();
    EXPECT_FALSE(lamp.Shown("m_light_gateelectrict3_on"));
    EXPECT_TRUE(lamp.Shown("m_light_gateelectrict3_off"));
    s->model = nullptr;
    s->lampModel = nullptr;
}

// Whatever its random start phase, each update raises the floating switch by 5 x sin(phase),
// which at 30 updates a second swings it 50 either way, about the height it was placed at:
// summed from some phases those steps would sink it 100 below that height, into the floor. Its
// lamp follows 320 above.
TEST_F(SwitchTest, TheFloatingSwitchStepsPerUpdateAboutTheHeightItWasPlacedAt) {
    Load(Instance("SWITCH", 10));
    auto* s = PropAs<LightSwitch>(10);
    static_cast<LightSwitchDescriptor*>(s->descriptor)->subtype = 1;
    // Steps of 5 x sin(phase), with the phase growing by 3 x kDt = 0.1, add up to a wave of 5 / (2
    // x sin(0.05)), about 50 either way. The 1.5 x kDt is half of the phase step.
    const float swing = 2.5f / std::sin(1.5f * kDt); // either way
    for (float phase : {0.0f, 1.5708f, 3.1416f, 4.7124f, 6.0f}) {
        HandModel shape({"prop_button_On", "prop_button_Off"});
        HandModel lamp({"body", "m_light_gateelectrict3_on", "m_light_gateelectrict3_off"});
        // The model is placed before LoadDone; 100 is the height that the swing must stay centred
        // on.
        shape.model.placement.SetTranslation(OrnVector3(0.0f, 100.0f, 0.0f));
        s->model = &shape.model;
        s->LoadDone();
        // Loading may have given the floating switch a lamp of its own. That one is destroyed
        // before the pointer is replaced, and ownsLamp is cleared so that the switch does not
        // treat the lent lamp as its own to destroy.
        if (s->lampModel && s->ownsLamp) s->lampModel->Destroy();
        s->lampModel = &lamp.model;
        s->ownsLamp = false;
        // Set after LoadDone, so that the phase under test is the one the updates start from.
        s->bobPhase = phase;
        float low = 1e9f, high = -1e9f;
        // 300 updates cover more than four full swings of about 63 updates each, so the lowest and
        // highest points are both reached from any starting phase.
        for (int i = 0; i < int(std::lround(10.0f / kDt)); i++) {
            const float before = shape.model.placement.GetTranslation().y;
            s->Update();
            const float y = shape.model.placement.GetTranslation().y;
            // The first update is left out because it also corrects the height. From phase 0,
            // plain steps would run from 100 up to 200, while the range checked below is 50 to
            // 150.
            if (i > 0) {
                ASSERT_NEAR(y - before, 5.0f * std::sin(s->bobPhase), 2e-3f) << phase;
            }
            low = std::min(low, y);
            high = std::max(high, y);
            ASSERT_NEAR(lamp.model.placement.GetTranslation().y, y + 320.0f, 1e-3f) << phase;
        }
        // The tolerance allows for updates that fall just beside the turning point of the wave and
        // not exactly on it.
        EXPECT_NEAR(low, 100.0f - swing, 0.2f) << phase;
        EXPECT_NEAR(high, 100.0f + swing, 0.2f) << phase;
        s->model = nullptr;
        s->lampModel = nullptr;
    }
}

// The near-camera flag of the drawn models: set while the prop was last seen within its type's
// draw distance, except on a lever with an animation player, whose flag is always cleared. A
// light switch's lamp takes the switch's flag.
TEST_F(SwitchTest, DrawingMarksTheModelsNearTheCameraWithinTheDrawDistance) {
    Clips clips(kLeverClips);
    HandModel leverShape({"body"}), switchShape({"prop_button_On", "prop_button_Off"});
    HandModel lamp({"body", "m_light_gateelectrict3_on", "m_light_gateelectrict3_off"});
    Load(Instance("LEVER", 10) + Instance("SWITCH", 11));
    auto* lever = PropAs<LeverProp>(10);
    auto* sw = PropAs<LightSwitch>(11);
    lever->model = &leverShape.model;
    sw->model = &switchShape.model;
    sw->lampModel = &lamp.model;
    const float range = lever->descriptor->maxDrawDist;
    // One table of distances serves both props, which only works while their types share the same
    // draw distance.
    ASSERT_EQ(range, sw->descriptor->maxDrawDist);
    struct Case {
        float distance;
        bool animated, near;
    } cases[] = {
        {0.0f, false, true},          {range - 1.0f, false, true}, {range, false, false},
        {range + 1.0f, false, false}, {0.0f, true, false},         {range - 1.0f, true, false},
    };
    for (const Case& c : cases) {
        for (HandModel* m : {&leverShape, &switchShape, &lamp})
            m->model.flags = c.near ? 0 : Model::kNearCamera; // the opposite of what is due
        // Lending the clips or taking them away between rows switches the lever between its two
        // rules.
        lever->animScript = c.animated ? Lend(lever, clips) : nullptr;
        // The props hold the squared distance, so the row's distance is squared here. A prop at
        // exactly the draw distance already counts as not near.
        lever->distanceSquared = sw->distanceSquared = c.distance * c.distance;
        lever->Draw();
        sw->Draw();
        const bool leverNear = (leverShape.model.flags & Model::kNearCamera) != 0;
        EXPECT_EQ(leverNear, c.near) << c.distance << (c.animated ? " animated" : "");
        if (c.animated) continue; // a light switch has no such exception
        EXPECT_EQ((switchShape.model.flags & Model::kNearCamera) != 0, c.near) << c.distance;
        EXPECT_EQ((lamp.model.flags & Model::kNearCamera) != 0, c.near) << c.distance;
    }
    lever->model = sw->model = nullptr;
    sw->lampModel = nullptr;
}

} // namespace
