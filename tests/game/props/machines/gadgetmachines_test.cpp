// The cog and the gate that gum jams, the marble fan and the flying platform on its rope.
// Levels come from text with the game's rows; models with the named parts are built here;
// the hero is a stand-in with a fake gust gadget and a pad of our own; frames are stepped by
// hand at a fixed frame time, with the level clock the gum reads moved along.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/nyxmath.h"
#include "engine/fx/particles.h"
#include "engine/input/nyxinput.h"
#include "engine/render/blitter.h"
#include "game/effects/gameparticles.h"
#include "game/effects/spacewarp.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/gadgets/gustbuster.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/props/switches/lever.h"
#include "game/props/platforms/platform.h"
#include "tests/game/props/machines/machinesteps.h"
#include "tests/game/props/progressfixture.h"

namespace {

using ProgressFakes::Count;

const float kDt = 1.0f / 60.0f;

const char* const kMachineTypes =
    "[COG]\nalias = CLS_ShieldedCog\nType = global\n"
    "[GATE]\nalias = CLS_GumGate\nType = global\n"
    "[FAN]\nalias = CLS_MarbleFan\nType = global\n"
    "[FLYER]\nalias = CLS_FlyingPlatform\nType = global\n"
    "[FLYPLAT]\nalias = CLS_Platform\nType = global\nsubtype = 3\nmaxTilt = 0\n"
    "[LIFT]\nalias = CLS_Platform\nType = global\nmaxTilt = 0\n"
    "[POST]\nalias = CLS_Receiver\nType = global\n"
    "[SpaceWarp]\nalias = CLS_SpaceWarp\nType = global\n"
    "[GustBuster_ProjMgr_01]\nalias = CLS_GustBuster_ProjMgr_01\nType = global\n"
    "MaxProjectiles = 32\nLifeSpan = 0.5\n"
    "[LightParticleSystem]\nalias = CLS_LightParticleSystem\nType = global\n"
    "[FootDustParticleSystem]\nalias = CLS_FootDustParticleSystem\nType = global\n"
    "[Receiver]\nalias = CLS_Receiver\nType = global\n";

std::string Instance(const char* type, int id, const std::string& body = "",
                     const std::string& pos = "") {
    return std::string("[") + type + "]\n{\nID = " + std::to_string(id) + ", p" +
           std::to_string(id) +
           "\npos = " + (pos.empty() ? std::to_string(id * 10) + ", 0, 0" : pos) + "\n" + body +
           "}\n";
}

// The gust gadget in the hero's hand: it can fire whenever the test says so.
struct FakeGust : Weapon {
    bool ready = true;
    bool CanFire(int) override { return ready; }
};

class MachineTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        gUpdateTimeDelta = kDt;
        gb.levelTime = 0.0f;
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        gb.paused = false;
        gb.footDustParticleSystem = nullptr;
        hero.SetPos(0, 0, 5000);
    }
    void TearDown() override {
        Unstand();
        hero.gadget.weapons[2] = nullptr;
        hero.gadget.currentWeapon = -1;
        gb.input = gb.nullInput = nullptr;
        gb.footDustParticleSystem = nullptr;
        gb.paused = false;
        ProgressTest::TearDown();
    }
    void Load(const std::string& level) {
        CreateLevelProps(level + Instance("LightParticleSystem", 98) +
                             Instance("FootDustParticleSystem", 99),
                         kMachineTypes);
        gb.lightParticleSystem =
            static_cast<LightParticleSystem*>(scene->FindProp("LightParticleSystem"));
        gb.footDustParticleSystem =
            static_cast<FootDustParticleSystem*>(scene->FindProp("FootDustParticleSystem"));
        scene->ResetAll();
    }
    // Frames of the prop, the level clock moving with them.
    static void Step(OrnProp* p, int frames = 1) { MachineSteps_Step(p, frames); }
    static int Shoot(OrnProp* p, int kind) { return MachineSteps_Shoot(p, kind); }
    static void Send(OrnProp* p, int id) {
        OrnMessage m{id};
        p->Message(&m);
    }
    static bool Dangerous(OrnProp* p) {
        Message_IsDangerous ask;
        ask.id = kMsgIsDangerous;
        p->Message(&ask);
        return ask.answer;
    }
    static bool Gummed(OrnProp* p) {
        Message_GetLeverState ask;
        ask.id = kMsgGetLeverState;
        p->Message(&ask);
        return ask.on;
    }
    void HoldGust() {
        hero.gadget.weapons[2] = &gust;
        hero.gadget.currentWeapon = 2;
    }
    static int Live(OrnBaseParticleSystem* s) { return s->particleCount; }

    // The prop stands on a model of its own (a prop without one has no place) at the point.
    void Stand(NyxProp* p, const OrnVector3& at, std::vector<std::string> parts = {}) {
        models.push_back(std::make_unique<HandModel>(std::move(parts)));
        Model* m = &models.back()->model;
        m->placement.SetTranslation(at);
        p->model = m;
        p->matrix = &m->placement;
        stood.push_back(p);
    }
    // The models are the test's: the props let go of them before they are released.
    void Unstand() {
        for (NyxProp* p : stood) {
            p->model = nullptr;
            p->matrix = nullptr;
        }
        stood.clear();
    }

    NyxInput pad{}, none{};
    FakeGust gust{};
    std::vector<std::unique_ptr<HandModel>> models;
    std::vector<NyxProp*> stood;
};

// ---- the cog and the gate ----

// The state each frame of a jam from the first gum shot until the machine runs again, with
// the distinct states in order and the frames spent in each.
struct JamRun {
    std::vector<int> order;
    std::vector<int> frames;
    std::vector<float> settleAmplitudes, rockAmplitudes;
};

JamRun Jam(GumMachine* m, int maxFrames) {
    JamRun r;
    float lastAmplitude = -1.0f;
    for (int i = 0; i < maxFrames; i++) {
        gb.levelTime += gUpdateTimeDelta;
        m->Update();
        if (r.order.empty() || r.order.back() != m->state) {
            r.order.push_back(m->state);
            r.frames.push_back(0);
            lastAmplitude = -1.0f;
        }
        r.frames.back()++;
        if (m->amplitude != lastAmplitude &&
            (m->state == kGumSettling || m->state == kGumRockingBack)) {
            (m->state == kGumSettling ? r.settleAmplitudes : r.rockAmplitudes)
                .push_back(m->amplitude);
            lastAmplitude = m->amplitude;
        }
        if (r.order.size() > 1 && m->state == kGumRunning) break;
    }
    return r;
}

TEST_F(MachineTest, AJamRunsThroughEveryStateOnBothMachines) {
    Load(Instance("COG", 10, "shieldOffTime = 8\n") +
         Instance("GATE", 20, "shieldOffTime = 8\nhaltongum = 0\n"));
    for (int id : {10, 20}) {
        SCOPED_TRACE(id);
        GumMachine* m = PropAs<GumMachine>(id);
        Send(m, kMsgSetShield);
        ASSERT_EQ(Shoot(m, kProjectileGum), kProjectileAbsorbed);
        const JamRun r = Jam(m, 60 * 20);
        const std::vector<int> order = {kGumSlowing,     kGumSettling,   kGumHalted,
                                        kGumRockingBack, kGumSpinningUp, kGumRunning};
        ASSERT_EQ(r.order, order);
        EXPECT_NEAR(r.frames[0], 60, 1) << "slowing for a second";
        EXPECT_NEAR(r.frames[1], 120, 2) << "two turns of rocking to below 0.125";
        // Settling: 0.5, then x 0.3 per turn (0.045 ends it at once).
        ASSERT_EQ(r.settleAmplitudes.size(), 2u) << "0.045 ends it at once";
        EXPECT_FLOAT_EQ(r.settleAmplitudes[0], 0.5f);
        EXPECT_FLOAT_EQ(r.settleAmplitudes[1], 0.15f);
        // Halted for a quarter of the field's off time left when it settled (8 - 3 s).
        EXPECT_NEAR(r.frames[2], 60 * 5 / 4, 2);
        // Rocking back (entered with the settling's last 0.045): 0.5 s of easing at 0.125,
        // then / 0.3 per turn until above 0.95 (the third, 1.39, ends it at once).
        ASSERT_EQ(r.rockAmplitudes.size(), 3u);
        EXPECT_FLOAT_EQ(r.rockAmplitudes[1], 0.125f);
        EXPECT_NEAR(r.rockAmplitudes[2], 0.125f / 0.3f, 1e-5f);
        // Half a turn from pi, then a whole one.
        EXPECT_NEAR(r.frames[3], 30 + 30 + 60, 3);
        EXPECT_NEAR(r.frames[4], 105, 3) << "spinning up over the 1.75 s the field has left";
        // Spinning up against the field's return, which then drops its returning bit.
        EXPECT_FLOAT_EQ(m->fade, 1.0f);
        EXPECT_EQ(m->shield, kShieldOn);
        EXPECT_FALSE(m->gum.IsActive());
    }
}

TEST_F(MachineTest, SpinningUpFollowsTheFieldsReturnAndIsNotDangerousMeanwhile) {
    Load(Instance("COG", 10, "shieldOffTime = 12\n"));
    ShieldedCog* cog = PropAs<ShieldedCog>(10);
    Send(cog, kMsgSetShield);
    Shoot(cog, kProjectileGum);
    int frames = 0;
    while (cog->state != kGumSpinningUp && frames++ < 60 * 20)
        Step(cog);
    ASSERT_EQ(cog->state, kGumSpinningUp);
    EXPECT_EQ(cog->shield, kCogShieldReturn);
    EXPECT_TRUE(cog->FieldOn());
    EXPECT_FALSE(Dangerous(cog)) << "fading back in";
    const float back = cog->returnTime;
    ASSERT_GT(back, 0.0f);
    Step(cog, 30);
    // The fade is taken before the frame's time comes off the field's timer.
    EXPECT_NEAR(cog->fade, 1.0f - (cog->shieldOffTimer + kDt) / back, 1e-5f);
    EXPECT_NEAR(cog->speed, cog->fade, 1e-5f);
    EXPECT_FALSE(Dangerous(cog));
    while (cog->state == kGumSpinningUp && frames++ < 60 * 20)
        Step(cog);
    Step(cog);
    EXPECT_TRUE(Dangerous(cog));
}

TEST_F(MachineTest, ACogTakesGumOnlyWhileItsFieldIsOff) {
    Load(Instance("COG", 10) + Instance("COG", 11, "flashingShield = 1\nshieldInterval = 1\n"));
    ShieldedCog* cog = PropAs<ShieldedCog>(10);
    struct Case {
        int shield;
        bool sticks;
    } cases[] = {
        {kShieldOn, false}, {kCogShieldFlashOn, false}, {kCogShieldReturn, false},
        {kShieldOff, true}, {kCogShieldFlashOff, true},
    };
    for (const Case& c : cases) {
        cog->Restart();
        cog->shield = c.shield;
        ProgressFakes::Start();
        EXPECT_EQ(Shoot(cog, kProjectileGum),
                  c.sticks ? kProjectileAbsorbed : kProjectileNotHandled)
            << "shield " << c.shield;
        EXPECT_EQ(cog->gum.IsActive(), c.sticks) << "shield " << c.shield;
        EXPECT_EQ(Count("sound 19"), c.sticks ? 1 : 0) << "shield " << c.shield;
    }
    // Other shots never stick.
    cog->Restart();
    cog->shield = kShieldOff;
    EXPECT_EQ(Shoot(cog, kProjectileLightBeam), kProjectileNotHandled);
    EXPECT_FALSE(cog->gum.IsActive());
    // A flashing cog toggles its field every interval and takes gum in its off phase.
    ShieldedCog* flash = PropAs<ShieldedCog>(11);
    EXPECT_EQ(flash->shield, kCogShieldFlashOn);
    Step(flash, 61);
    EXPECT_EQ(flash->shield, kCogShieldFlashOff);
    EXPECT_FALSE(Dangerous(flash));
    EXPECT_EQ(Shoot(flash, kProjectileGum), kProjectileAbsorbed);
}

TEST_F(MachineTest, GumOnAJammedCogKeepsItsStateAndIsAbsorbed) {
    Load(Instance("COG", 10, "shieldOffTime = 8\n"));
    ShieldedCog* cog = PropAs<ShieldedCog>(10);
    Send(cog, kMsgSetShield);
    for (int state : {kGumSlowing, kGumSettling, kGumHalted}) {
        cog->state = state;
        cog->timer = 0.25f;
        cog->gum.Deactivate(false);
        EXPECT_EQ(Shoot(cog, kProjectileGum), kProjectileAbsorbed);
        EXPECT_EQ(cog->state, state);
        EXPECT_FLOAT_EQ(cog->timer, 0.25f);
        EXPECT_TRUE(cog->gum.IsActive());
    }
    // Spinning up, a shot turns it back to running with the time it had spun up so far.
    cog->state = kGumSpinningUp;
    cog->timer = 0.25f;
    Shoot(cog, kProjectileGum);
    EXPECT_EQ(cog->state, kGumRunning);
    EXPECT_FLOAT_EQ(cog->timer, 0.75f);
}

TEST_F(MachineTest, AGateTakesGumWhateverItsField) {
    Load(Instance("GATE", 20));
    GumGate* gate = PropAs<GumGate>(20);
    ASSERT_EQ(gate->shield, kShieldOn);
    EXPECT_EQ(Shoot(gate, kProjectileGum), kProjectileAbsorbed);
    EXPECT_TRUE(gate->gum.IsActive());
    Step(gate);
    EXPECT_EQ(gate->state, kGumSlowing);
    EXPECT_EQ(gate->shield, kShieldOff);
    // While stopped its gum is kept on a second at a time.
    gb.levelTime += 5.0f;
    Step(gate);
    EXPECT_TRUE(gate->gum.IsActive());
    EXPECT_EQ(Shoot(gate, kProjectileGum), kProjectileAbsorbed) << "absorbed in any state";
}

TEST_F(MachineTest, HaltOnGumWaitsForActivateAndZeroOffTimeReturnsTheFieldAtOnce) {
    Load(Instance("COG", 10, "haltongum = 1\nshieldOffTime = 6\n") +
         Instance("COG", 11, "shieldOffTime = 0\n") + Instance("GATE", 20, "shieldOffTime = 6\n"));
    for (int id : {10, 20}) {
        SCOPED_TRACE(id);
        GumMachine* m = PropAs<GumMachine>(id);
        Send(m, kMsgSetShield);
        Shoot(m, kProjectileGum);
        Step(m, 60 * 10);
        EXPECT_EQ(m->state, kGumSettling) << "rocks on until released";
        EXPECT_FLOAT_EQ(m->shieldOffTimer, 6.0f) << "the field's time stands still";
        Send(m, kMsgActivate);
        EXPECT_TRUE(m->released);
        EXPECT_FLOAT_EQ(m->shieldOffTimer, 0.0f);
        Step(m, 60 * 2);
        EXPECT_NE(m->state, kGumSettling);
    }
    ShieldedCog* quick = PropAs<ShieldedCog>(11);
    Send(quick, kMsgSetShield);
    ASSERT_EQ(Shoot(quick, kProjectileGum), kProjectileAbsorbed);
    Step(quick);
    EXPECT_EQ(quick->state, kGumSlowing);
    EXPECT_FALSE(quick->gum.IsActive()) << "the gum comes off in the frame it is noticed";
    EXPECT_EQ(quick->shield, kShieldOn) << "and the field is back";
    const JamRun r = Jam(quick, 60 * 10);
    const std::vector<int> order = {kGumSlowing,     kGumSettling,   kGumHalted,
                                    kGumRockingBack, kGumSpinningUp, kGumRunning};
    EXPECT_EQ(r.order, order);
    EXPECT_EQ(r.frames[2], 1) << "halted for no time";
}

TEST_F(MachineTest, MessagesOfTheCogAndTheGate) {
    Load(Instance("COG", 10, "shieldOffTime = 8\n") + Instance("GATE", 20, "shieldOffTime = 8\n"));
    ShieldedCog* cog = PropAs<ShieldedCog>(10);
    GumGate* gate = PropAs<GumGate>(20);
    EXPECT_TRUE(Dangerous(cog));
    EXPECT_FALSE(Gummed(cog));
    Send(cog, kMsgSetShield);
    EXPECT_FALSE(Dangerous(cog));
    EXPECT_FLOAT_EQ(cog->shieldOffTimer, 8.0f);
    Shoot(cog, kProjectileGum);
    EXPECT_TRUE(Gummed(cog));
    // 168 sticks the cog for good, with its gum off until its next update.
    Send(cog, kMsgStopForGood);
    EXPECT_EQ(cog->state, kGumStuck);
    EXPECT_FALSE(Gummed(cog));
    Step(cog, 120);
    EXPECT_EQ(cog->state, kGumStuck);
    EXPECT_TRUE(Gummed(cog));
    EXPECT_FLOAT_EQ(cog->speed, 0.0f);
    // 147 restarts the cog, not the gate.
    Send(cog, kMsgHeroRestarted);
    EXPECT_EQ(cog->state, kGumRunning);
    EXPECT_EQ(cog->shield, kShieldOn);
    EXPECT_FALSE(Gummed(cog));
    Shoot(gate, kProjectileGum);
    Step(gate);
    Send(gate, kMsgHeroRestarted);
    EXPECT_EQ(gate->state, kGumSlowing);
    Send(gate, kMsgStopForGood);
    EXPECT_NE(gate->state, kGumStuck);
}

TEST_F(MachineTest, TheGateGlowsAndPulsesOnlyWhileItsFieldIsOn) {
    Load(Instance("GATE", 20, "shieldOffTime = 8\n"));
    GumGate* gate = PropAs<GumGate>(20);
    Stand(gate, OrnVector3(0, 0, 0));
    ASSERT_NE(gb.lightParticleSystem, nullptr);
    ASSERT_NE(gate->warp, nullptr);
    gate->warp->timeLeft = 0.0f;
    const int before = Live(gb.lightParticleSystem);
    Step(gate, 3);
    EXPECT_EQ(Live(gb.lightParticleSystem), before + 3) << "one light a frame";
    EXPECT_FLOAT_EQ(gate->warp->timeLeft, gate->warp->duration);
    EXPECT_TRUE(gate->pulseCollision.enabled);
    Send(gate, kMsgSetShield);
    gate->warp->timeLeft = 0.0f;
    Step(gate, 3);
    EXPECT_EQ(Live(gb.lightParticleSystem), before + 3);
    EXPECT_FLOAT_EQ(gate->warp->timeLeft, 0.0f);
    EXPECT_FALSE(gate->pulseCollision.enabled);
}

TEST_F(MachineTest, AGateWithoutAWarpSkipsIt) {
    // No "SpaceWarp" type in this level: the warp is missing, the gate runs on.
    CreateLevelProps(Instance("GATE", 20), "[GATE]\nalias = CLS_GumGate\nType = global\n");
    scene->ResetAll();
    GumGate* gate = PropAs<GumGate>(20);
    EXPECT_EQ(gate->warp, nullptr);
    Step(gate, 3);
    EXPECT_EQ(gate->state, kGumRunning);
}

TEST_F(MachineTest, BadTimesAreTakenAsZero) {
    Load(Instance("COG", 10, "shieldOffTime = -5\n"));
    EXPECT_EQ(PropAs<ShieldedCog>(10)->shieldOffTime, 0);
}

// ---- the marble fan ----

TEST_F(MachineTest, TheFanWakesStrictlyBelow500AndNeverSleeps) {
    Load(Instance("FAN", 30, "", "0, 0, 0"));
    MarbleFan* fan = PropAs<MarbleFan>(30);
    Stand(fan, OrnVector3(0, 0, 0));
    struct Case {
        float distance;
        int state;
    } cases[] = {{800.0f, kMarbleFanIdle}, {500.0f, kMarbleFanIdle}, {499.5f, kMarbleFanMoving}};
    for (const Case& c : cases) {
        hero.SetPos(0, 0, c.distance);
        Step(fan);
        EXPECT_EQ(fan->fsm.GetState(), c.state) << c.distance;
    }
    hero.SetPos(0, 0, 5000);
    Step(fan, 60);
    EXPECT_EQ(fan->fsm.GetState(), kMarbleFanMoving);
}

TEST_F(MachineTest, TheFanBlowsThreeSecondsAndRestsTwoWhateverItsTimes) {
    for (const char* times : {"", "downTime = 7\nupTime = 0.5\n"}) {
        SCOPED_TRACE(times);
        Load(Instance("FAN", 30, times, "0, 0, 0"));
        MarbleFan* fan = PropAs<MarbleFan>(30);
        Stand(fan, OrnVector3(0, 0, 0));
        hero.SetPos(0, 0, 100);
        Step(fan);
        ASSERT_EQ(fan->fsm.GetState(), kMarbleFanMoving);
        // Runs of blowing and resting frames: a frame blows while its timer is above 0.
        std::vector<int> runs;
        bool blowing = false;
        for (int i = 0; i < 60 * 10; i++) {
            const bool now = fan->blowTimer > 0.0f;
            Step(fan);
            if (!runs.empty() && now == blowing)
                runs.back()++;
            else
                runs.push_back(1);
            blowing = now;
        }
        ASSERT_GE(runs.size(), 3u);
        EXPECT_NEAR(runs[0], 180, 1);
        EXPECT_NEAR(runs[1], 120, 2);
        EXPECT_NEAR(runs[2], 180, 2);
        Unstand();
        scene->Deinit();
    }
}

TEST_F(MachineTest, TheFanShootsOneGustAFrameAlongMinusItsZAxisAndPuffsDust) {
    Load(Instance("FAN", 30, "", "0, 0, 0") + Instance("GustBuster_ProjMgr_01", 31));
    MarbleFan* fan = PropAs<MarbleFan>(30);
    Stand(fan, OrnVector3(0, 0, 0));
    ASSERT_NE(fan->gustManager, nullptr);
    ASSERT_NE(gb.footDustParticleSystem, nullptr);
    hero.SetPos(0, 0, 100);
    Step(fan);
    const int dust = Live(gb.footDustParticleSystem);
    EXPECT_EQ(fan->gustManager->LiveCount(), 0) << "still idle";
    Step(fan);
    EXPECT_EQ(fan->gustManager->LiveCount(), 1);
    EXPECT_GE(Live(gb.footDustParticleSystem), dust + 1) << "dust from the first blowing frame";
    Step(fan);
    EXPECT_EQ(fan->gustManager->LiveCount(), 2);
    // Fifty puffs a second of blowing: five clock steps of a frame each call.
    const int before = Live(gb.footDustParticleSystem);
    Step(fan, 60);
    EXPECT_NEAR(Live(gb.footDustParticleSystem) - before, 50, 2);
}

TEST_F(MachineTest, WithoutAManagerTheFanTurnsAndPuffsOnly) {
    Load(Instance("FAN", 30, "", "0, 0, 0"));
    MarbleFan* fan = PropAs<MarbleFan>(30);
    Stand(fan, OrnVector3(0, 0, 0));
    EXPECT_EQ(fan->gustManager, nullptr);
    hero.SetPos(0, 0, 100);
    Step(fan, 2);
    const int dust = Live(gb.footDustParticleSystem);
    Step(fan, 6);
    EXPECT_GT(Live(gb.footDustParticleSystem), dust);
    EXPECT_NEAR(fan->fanAngle, 7.85398f * 7.0f * kDt, 1e-4f);
}

TEST_F(MachineTest, TheIndicatorTogglesEveryTwoSeconds) {
    Load(Instance("FAN", 30, "", "0, 0, 0"));
    MarbleFan* fan = PropAs<MarbleFan>(30);
    Stand(fan, OrnVector3(0, 0, 0), {"m_Marble_Fan_INDICATORS_RED"});
    HandModel& hand = *models.back();
    fan->LoadDone();
    fan->matrix = &hand.model.placement;
    EXPECT_FALSE(hand.Shown("m_Marble_Fan_INDICATORS_RED")) << "hidden at load";
    std::vector<int> flips;
    bool shown = false;
    for (int i = 1; i <= 60 * 7; i++) {
        Step(fan);
        if (hand.Shown("m_Marble_Fan_INDICATORS_RED") != shown) {
            shown = !shown;
            flips.push_back(i);
        }
    }
    ASSERT_EQ(flips.size(), 3u);
    EXPECT_NEAR(flips[0], 120, 2);
    EXPECT_NEAR(flips[1], 240, 3);
}

// ---- the flying platform ----

class FlyerTest : public MachineTest {
  protected:
    // Posts at x = 0 and x = length, the flyer and its subtype-3 platform.
    FlyingPlatform* Rope(float length, const std::string& extra = "",
                         const char* platformType = "FLYPLAT") {
        const std::string end = std::to_string(length) + ", 0, 0";
        Load(Instance("POST", 1, "", "0, 0, 0") + Instance("POST", 2, "", end) +
             Instance(platformType, 3, "", "0, -100, 0") +
             Instance("FLYER", 4, "startProp = 1\nendProp = 2\nplatformPropID = 3\n" + extra) +
             Instance("Receiver", 5));
        return PropAs<FlyingPlatform>(4);
    }
    void Ride(FlyingPlatform* f) { f->platform->platformObject.Attach(Prop(5)); }
    // The hero faces along the direction, his matrix turned the way the engine turns movers
    // (they look along their negated Z axis), and holds the gust gadget.
    void Face(const OrnVector3& d) {
        ASSERT_TRUE(NyxMath_BuildMatrixFromFwd(&hero.own, d, nullptr));
        const OrnVector3 looks = hero.GetFacing();
        ASSERT_NEAR(Dot(looks, d), 1.0f, 1e-5f) << "he looks where he was turned";
        HoldGust();
    }
    void Press(int button, bool down) {
        pad.previous[button] = pad.current[button];
        pad.current[button] = down ? 1.0f : 0.0f;
    }
};

TEST_F(FlyerTest, ItRestsAtTheStartOffsetAndStopsAtTheEndOffset) {
    FlyingPlatform* f = Rope(1000.0f);
    ASSERT_TRUE(f->Working());
    EXPECT_FLOAT_EQ(f->position, 0.04f) << "40 of 1000, not raised to 130";
    Ride(f);
    Step(f);
    Face(OrnVector3(-1, 0, 0));
    for (int i = 0; i < 600; i++) {
        Press(1, true);
        Step(f);
    }
    EXPECT_FLOAT_EQ(f->position, 0.96f);
    EXPECT_FLOAT_EQ(f->speed, 0.0f);
    EXPECT_TRUE(f->ridden);
}

TEST_F(FlyerTest, BlowingFacingBackDrivesItToTheLimit) {
    FlyingPlatform* f = Rope(4000.0f);
    Ride(f);
    Step(f);
    Face(OrnVector3(-1, 0, 0));
    Press(1, true);
    for (int i = 0; i < 23; i++) {
        Press(1, true);
        Step(f);
    }
    EXPECT_NEAR(f->speed, 23.0f * 500.0f * kDt, 1e-3f) << "500 x dt a frame";
    Press(1, true);
    Step(f);
    EXPECT_NEAR(f->speed, 200.0f, 1e-3f) << "the limit after 24 frames";
    Press(1, true);
    Step(f);
    EXPECT_FLOAT_EQ(f->speed, 200.0f);
    // A fresh press of button 2 gives 2 x 500 x dt once; facing along the rope it brakes.
    Press(1, false);
    Face(OrnVector3(1, 0, 0));
    Press(2, true);
    Step(f);
    EXPECT_NEAR(f->speed, 200.0f - 1000.0f * kDt, 1e-3f);
    Press(2, true);
    Step(f);
    EXPECT_NEAR(f->speed, 200.0f - 1000.0f * kDt - 0.5f * (200.0f - 1000.0f * kDt) * kDt, 1e-3f)
        << "held, not newly pressed: it coasts";
    gust.ready = false;
    Press(2, false);
    Press(2, true);
    const float was = f->speed;
    Step(f);
    EXPECT_NEAR(f->speed, was - 0.5f * was * kDt, 1e-3f) << "the gadget could not fire";
}

// The rope runs from x = 0 to the end at x = 4000. The gust pushes the deck away from where
// the rider looks: looking back towards the start drives it on towards the end, looking towards
// the end drives it back, looking across does nothing.
TEST_F(FlyerTest, TheGustPushesTheDeckAwayFromWhereHeLooks) {
    struct Case {
        const char* what;
        float yaw; // yaw 0 looks along -z, pi / 2 along +x
        int sign;  // of the speed the gust gives the deck from rest
    } cases[] = {
        {"back along the rope, towards the start", -0.5f * kPi, 1},
        {"along the rope, towards the end", 0.5f * kPi, -1},
        {"across the rope", 0.0f, 0},
        {"across the rope the other way", kPi, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlyingPlatform* f = Rope(4000.0f);
        Ride(f);
        Step(f);
        f->position = 0.5f;
        Face(NyxMath_GetDirection(c.yaw));
        Press(1, true);
        Step(f, 6);
        EXPECT_NEAR(f->speed, c.sign * 6.0f * 500.0f * kDt, 1e-3f);
        if (c.sign > 0) {
            EXPECT_GT(f->position, 0.5f);
        } else if (c.sign < 0) {
            EXPECT_LT(f->position, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(f->position, 0.5f);
        }
        Press(1, false);
        scene->Deinit();
    }
}

TEST_F(FlyerTest, FacingAcrossChangesNothingAndSkipsTheCoasting) {
    FlyingPlatform* f = Rope(4000.0f);
    Ride(f);
    Step(f);
    f->speed = 100.0f;
    const float cos = 0.75f;
    Face(OrnVector3(cos, 0, std::sqrt(1.0f - cos * cos)));
    Press(1, true);
    Step(f);
    EXPECT_FLOAT_EQ(f->speed, 100.0f);
    Press(1, false);
    Step(f);
    EXPECT_FLOAT_EQ(f->speed, 100.0f - 50.0f * kDt) << "coasting once it stops blowing";
}

TEST_F(FlyerTest, WithoutRidersBlowingDoesNothingAndAfterwardsItDriftsHome) {
    FlyingPlatform* f = Rope(4000.0f);
    f->position = 0.5f;
    f->speed = 50.0f;
    Face(OrnVector3(-1, 0, 0));
    Press(1, true);
    Step(f, 10);
    EXPECT_FLOAT_EQ(f->speed, 50.0f) << "neither pushed nor pulled back";
    Press(1, false);
    Step(f, 1200);
    EXPECT_FLOAT_EQ(f->position, 0.01f) << "back at its rest";
    EXPECT_FLOAT_EQ(f->speed, 0.0f);
}

TEST_F(FlyerTest, DrawMovesRocksAndCarriesThePlatform) {
    FlyingPlatform* f = Rope(1000.0f);
    Platform* p = f->platform;
    Step(f);
    EXPECT_FLOAT_EQ(p->matrix->GetTranslation().x, 0.0f) << "the update does not move it";
    f->position = 0.5f;
    f->Draw();
    const OrnVector3 at = p->matrix->GetTranslation();
    EXPECT_NEAR(at.x, 500.0f, 1e-3f);
    EXPECT_NEAR(at.y, -50.0f, 1e-3f) << "on the curve, the full dip in the middle";
    // The roll: pi/1024 per drawn frame up to pi/32, then down to -pi/32.
    EXPECT_NEAR(p->platformObject.angles.z, kPi / 1024.0f, 1e-6f);
    int frames = 1;
    while (f->rockDirection == 0 && frames < 100) {
        f->Draw();
        frames++;
    }
    EXPECT_NEAR(frames, 32, 1);
    gb.paused = true;
    const float roll = p->platformObject.angles.z;
    f->Draw();
    EXPECT_FLOAT_EQ(p->platformObject.angles.z, roll) << "not while paused";
}

TEST_F(FlyerTest, TheRibbonsAndTheWheel) {
    FlyingPlatform* f = Rope(1600.0f, "dipAmount = 80\n");
    Blitter_TriStrip up[kRopeStripVertices], flat[kRopeStripVertices];
    f->FillRibbons(up, flat);
    // 16 points from start to end; v steps 0.01 x 1600 / 16 = 1 from 0.
    for (int i = 0; i < kRopePoints; i++) {
        const float t = float(i) / 15.0f;
        const float y = -80.0f * std::sin(kPi * t);
        EXPECT_NEAR(up[2 * i].position[0], 1600.0f * t, 1e-2f);
        EXPECT_NEAR(up[2 * i].position[1], y - 10.0f, 1e-3f);
        EXPECT_NEAR(up[2 * i + 1].position[1], y + 10.0f, 1e-3f);
        EXPECT_FLOAT_EQ(up[2 * i].u, 0.0f);
        EXPECT_FLOAT_EQ(up[2 * i + 1].u, 1.0f);
        EXPECT_FLOAT_EQ(up[2 * i].v, float(i));
        EXPECT_FLOAT_EQ(flat[2 * i + 1].v, float(i)) << "the flat ribbon keeps the texture";
        EXPECT_NEAR(flat[2 * i].position[1], y, 1e-3f);
        EXPECT_NEAR(std::fabs(flat[2 * i].position[2] - flat[2 * i + 1].position[2]), 20.0f, 1e-3f);
    }
    // The wheel turns about its pitch axis by pi/4 x 0.001 x speed each update, once round.
    HandModel hand({"m_wheel"});
    f->platform->model = &hand.model;
    f->wheelSubObject = 0;
    f->speed = 1000.0f;
    f->wheelAngle = 2.0f * kPi - 0.1f;
    f->DoWheelRotation();
    EXPECT_NEAR(f->wheelLocal.m[1][1], std::cos(2.0f * kPi - 0.1f), 1e-5f);
    EXPECT_NEAR(f->wheelAngle, 0.25f * kPi - 0.1f, 1e-5f) << "less 2 pi once past it";
    f->platform->model = nullptr;
}

TEST_F(FlyerTest, BrokenRopesStayInert) {
    struct Case {
        const char* what;
        std::string extra;
        const char* platformType;
    } cases[] = {
        {"no end prop", "endProp = 99\n", "FLYPLAT"},
        {"no platform", "platformPropID = 99\n", "FLYPLAT"},
        {"a platform of another row", "platformPropID = 5\n", "FLYPLAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlyingPlatform* f = Rope(1000.0f, c.extra, c.platformType);
        EXPECT_FALSE(f->Working());
        f->speed = 30.0f;
        const float at = f->position;
        Step(f, 10);
        f->Draw();
        EXPECT_FLOAT_EQ(f->position, at);
        EXPECT_FLOAT_EQ(f->speed, 30.0f);
        EXPECT_FALSE(f->ridden);
        scene->Deinit();
    }
    // Coinciding ends: no division by its length of 0.
    FlyingPlatform* f = Rope(0.0f);
    EXPECT_FALSE(f->Working());
    Step(f, 5);
    f->Draw();
    EXPECT_FLOAT_EQ(f->position, 0.0f);
    EXPECT_FALSE(std::isnan(f->position));
}

} // namespace
