// The pulse-laser turret: waking within its range plus 200 but turning and firing only within
// the range, sleeping behind its arc, the firing cycle, "LaserOff" and "LaserOn", the beam's
// segments and its hits on the hero, the sparks on their shared clock, the duplicate preferred
// as the target, the "range" key's bad values and a model without the named nodes.
#include <cmath>
#include <string>

#include "engine/core/math/nyxmath.h"
#include "engine/scene/scenemanager.h"
#include "game/vehicles/turret.h"
#include "tests/game/vehicles/vehiclefixture.h"

namespace {

using vehicletest::ExpectNear;
using vehicletest::VehicleTest;

const char* const kLaserTypes = "[Laser]\nalias = CLS_PulseLaserTurret\nModel = gun\n"
                                "Animation = gun\nType = dynamic\n"
                                "[BareLaser]\nalias = CLS_PulseLaserTurret\nModel = clamp\n"
                                "Type = dynamic\n";

class PulseLaserTest : public VehicleTest {
  protected:
    // A turret at the origin facing -z (its pivot 50 up), with its instance lines, and the
    // hero at a point.
    PulseLaserTurret* Laser(const std::string& lines, const OrnVector3& heroAt) {
        StartGuns();
        PlaceHero(heroAt);
        LoadGuns("[Laser]\n{\nID = 1\n" + lines + "}\n", kLaserTypes);
        PulseLaserTurret* t = PropAs<PulseLaserTurret>(1);
        EXPECT_NE(t, nullptr);
        return t;
    }
    // Updates until the state is reached (at most n); the updates taken.
    static int UntilState(PulseLaserTurret* t, int state, int n) {
        for (int i = 1; i <= n; i++) {
            t->Update();
            if (t->fsm.GetState() == state) return i;
        }
        return -1;
    }
};

TEST_F(PulseLaserTest, TypeAndLoad) {
    PulseLaserTurret* t = Laser("", OrnVector3(0, 0, -5000));
    ASSERT_NE(t, nullptr);
    const PulseLaserTurretDescriptor* d = static_cast<PulseLaserTurretDescriptor*>(t->descriptor);
    EXPECT_GE(d->turretNode, 0);
    EXPECT_GE(d->targetNode, 0);
    EXPECT_EQ(d->maxPitch, 2.0943952f);
    EXPECT_EQ(d->minYaw, -2.0943952f);
    EXPECT_EQ(d->turnRate, 0.5f);
    EXPECT_EQ(t->range, 1000.0f);
    EXPECT_TRUE(t->laserOn);
    EXPECT_EQ(t->fireTimer, 1.0f);
    EXPECT_EQ(t->pulseTimer, 0.4f);
    EXPECT_EQ(t->groupMask & kMountCutsceneRestGroup, 0u) << "it runs during cutscenes";
    EXPECT_EQ(t->fsm.GetState(), kTurretIdle);
    t->fireTimer = 0.0f;
    t->Restart();
    EXPECT_EQ(t->fireTimer, 1.0f);
    EXPECT_EQ(t->pulseTimer, 0.2f);
    ASSERT_NE(t->targetPos, nullptr);
    ExpectNear(*t->targetPos, OrnVector3(0, 0, -5000), "Restart aims at the hero");
}

// "range" outside (0, 100000] keeps 1000 with a warning; "bActive" 0 keeps it asleep.
TEST_F(PulseLaserTest, RangeAndActiveKeys) {
    struct Case {
        const char* line;
        float range;
        bool warned;
    } cases[] = {{"range = 1500\n", 1500.0f, false},
                 {"range = 100000\n", 100000.0f, false},
                 {"range = 0\n", 1000.0f, true},
                 {"range = -5\n", 1000.0f, true},
                 {"range = 200000\n", 1000.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        PulseLaserTurret* t = Laser(c.line, OrnVector3(0, 0, -500));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->range, c.range);
        EXPECT_EQ(loadPrinted.find("\"range\"") != std::string::npos, c.warned) << loadPrinted;
        TearDown();
        SetUp();
    }
    PulseLaserTurret* t = Laser("bActive = 0\n", OrnVector3(0, 0, -500));
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->laserOn);
    t->Update();
    EXPECT_EQ(t->fsm.GetState(), kTurretIdle);
}

// At 1100 ahead it wakes but neither turns nor fires; at 1000 it turns and, once its timer
// has run out, fires. Behind its arc it sleeps however close.
TEST_F(PulseLaserTest, WakesBeyondTheRangeTurnsAndFiresOnlyWithinIt) {
    PulseLaserTurret* t = Laser("", OrnVector3(300, -60, -1100 + 1.0f));
    ASSERT_NE(t, nullptr);
    const Matrix rest = t->model->animation->customMatrices[t->TurretNode()];
    t->Update();
    EXPECT_EQ(t->fsm.GetState(), kTurretMounted);
    // The idle update of that frame wrote the rest aim; nothing after.
    const Matrix awake = t->model->animation->customMatrices[t->TurretNode()];
    (void)rest;
    for (int i = 0; i < 120; i++)
        t->Update();
    EXPECT_EQ(t->fsm.GetState(), kTurretMounted);
    EXPECT_EQ(memcmp(&awake, &t->model->animation->customMatrices[t->TurretNode()], sizeof(Matrix)),
              0)
        << "no turn beyond the range";
    EXPECT_EQ(light.Count(), 0) << "no pulse";

    MoveHero(OrnVector3(300, -60, -900));
    const float yawBefore = t->yaw;
    // The state machine runs on the last update's target: the first update only takes the new
    // one, the second fires (the timer ran out long ago).
    EXPECT_EQ(UntilState(t, kTurretFiring, 3), 2);
    EXPECT_NE(t->yaw, yawBefore) << "it turns toward him";

    // Behind the turret (the dot product at or below -0.6): asleep even at 300.
    MoveHero(OrnVector3(0, -60, 300));
    UntilState(t, kTurretMounted, 60);
    t->Update();
    EXPECT_EQ(t->fsm.GetState(), kTurretIdle);
}

// A pulse lasts 0.4 s (24 updates at 60 per second); then at least 1 s passes; "LaserOff"
// mid-pulse stops it at once; "LaserOn" alone does not fire.
TEST_F(PulseLaserTest, FiringCycleAndTheLaserMessages) {
    PulseLaserTurret* t = Laser("", OrnVector3(0, -60, -800));
    ASSERT_NE(t, nullptr);
    ASSERT_GT(UntilState(t, kTurretFiring, 120), 0);
    int firing = 1;
    while (t->fsm.GetState() == kTurretFiring && firing < 100) {
        t->Update();
        Unprotect();
        firing++;
    }
    EXPECT_NEAR(firing, 24, 1) << "a pulse of 0.4 s";
    const int pause = UntilState(t, kTurretFiring, 200);
    EXPECT_GE(pause, 59) << "at least a second between pulses";
    EXPECT_LE(pause, 62);

    OrnMessage off{kMsgLaserOff}, on{kMsgLaserOn};
    t->Message(&off);
    EXPECT_EQ(t->fsm.GetState(), kTurretIdle);
    EXPECT_FALSE(t->laserOn);
    EXPECT_EQ(t->fireTimer, 1.0f) << "leaving Firing re-arms the timer";
    t->Update();
    EXPECT_EQ(t->fsm.GetState(), kTurretIdle);
    t->Message(&on);
    EXPECT_TRUE(t->laserOn);
    EXPECT_EQ(t->fsm.GetState(), kTurretIdle) << "LaserOn alone does not wake it";
    t->Update();
    EXPECT_EQ(t->fsm.GetState(), kTurretMounted) << "the next wake test does";
}

// The beam: segments of 200 from the muzzle; on the hero it stops there, damages him and
// throws sparks at about 50 per second of contact; with nothing within 4200, 21 beams of length
// 0 and no damage.
TEST_F(PulseLaserTest, BeamSegmentsHeroHitsAndSparks) {
    PulseLaserTurret* t = Laser("", OrnVector3(0, -60, -800));
    ASSERT_NE(t, nullptr);
    ASSERT_GT(UntilState(t, kTurretFiring, 120), 0);
    // Aim settled on him: 60 above his feet, level with the muzzle.
    light.Reset();
    fire.made = 0;
    t->Update();
    ASSERT_GE(light.Count(), 1);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 2);
    const LaserBeam& last = light.Queued(0);
    const float length = std::sqrt((Xyz(last.end) - Xyz(last.start)).MagnitudeSquared());
    EXPECT_NEAR(length, 718.0f, 10.0f) << "to where the beam enters him";
    EXPECT_EQ(light.Count(), 4) << "segments up to and including the one that reaches him";
    ExpectNear(OrnVector3(last.colour.x, last.colour.y, last.colour.z),
               OrnVector3(0.1f, 1.0f, 0.0f), "green");

    // Every update of the pulse hurts him (his own protection decides): sparks on one clock.
    fire.made = 0;
    int updates = 0;
    while (t->fsm.GetState() == kTurretFiring) {
        gb.gameStateData.SetDorvinCurrentHealth(3);
        Unprotect();
        t->Update();
        updates++;
        if (t->fsm.GetState() == kTurretFiring) {
            EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 2);
        }
    }
    const float seconds = float(updates) / 60.0f;
    EXPECT_NEAR(float(fire.made) / seconds, 50.0f, 6.0f) << fire.made << " in " << seconds;

    // Nothing in the way: 21 segments of length 0, nobody hurt.
    light.Reset();
    t->fireTimer = 0.0f;
    MoveHero(OrnVector3(0, 5000, -800));
    t->fsm.SetState(t, kTurretFiring, true);
    gb.gameStateData.SetDorvinCurrentHealth(3);
    fire.made = 0;
    t->Update_Firing();
    EXPECT_EQ(light.Count(), 21);
    for (int i = 0; i < light.Count(); i++)
        ExpectNear(Xyz(light.Queued(i).end), Xyz(light.Queued(i).start), "length 0");
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
    EXPECT_EQ(fire.made, 0);

    // Without a fire system or a laser batch the beam still hurts; sparks and beams are skipped.
    gb.fireParticleSystem = nullptr;
    gb.laserLight = nullptr;
    MoveHero(OrnVector3(0, -60, -800));
    for (int i = 0; i < 30; i++)
        t->TrackTarget();
    Unprotect();
    t->Pulse();
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 2);
}

// The duplicate, when out and switched on, is the target even when the hero is nearer.
TEST_F(PulseLaserTest, TheDuplicateIsPreferred) {
    PulseLaserTurret* t = Laser("", OrnVector3(0, -60, -300));
    ASSERT_NE(t, nullptr);
    DorvinDuplicate copy{};
    copy.OrnProp::Init();
    copy.groupMask = 1;
    copy.matrix = nullptr;
    copy.movement.pos = OrnVector3(500, 0, -700);
    realHero.duplicate = &copy;
    scene->activeGroups |= 1;
    // Waking aims at the hero (the Mounted state's start); the next update takes the duplicate.
    t->Update();
    ASSERT_EQ(t->fsm.GetState(), kTurretMounted);
    t->Update();
    ASSERT_NE(t->targetPos, nullptr);
    ExpectNear(*t->targetPos, OrnVector3(500, 0, -700), "the duplicate");
    copy.groupMask |= kGroupDisabled;
    t->Update();
    ExpectNear(*t->targetPos, OrnVector3(0, -60, -300), "switched off: the hero");
    realHero.duplicate = nullptr;
}

// Without the named nodes the type is reported once; the turret never turns or fires, and its
// model is left alone.
TEST_F(PulseLaserTest, WithoutNodesItStaysInert) {
    StartGuns();
    PlaceHero(OrnVector3(0, -60, -500));
    LoadGuns("[BareLaser]\n{\nID = 1\n}\n", kLaserTypes);
    PulseLaserTurret* t = PropAs<PulseLaserTurret>(1);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(loadPrinted.find("z_pivot"), std::string::npos) << loadPrinted;
    for (int i = 0; i < 200; i++) {
        t->Update();
        Unprotect();
    }
    EXPECT_EQ(light.Count(), 0);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
}

} // namespace
