// The crumbling slab and the leaning pillar.
#include "tests/game/props/hazards/hazardfixture.h"

#include <cmath>

#include "game/cutscene/cutscene.h"

namespace hazardtest {
namespace {

using CrumblingTest = HazardTest;

// A plain prop that rides and is not the hero (a pickup resting on the slab).
class Pebble : public OrnProp {
  public:
    Matrix own;
    Pebble() {
        descriptor = nullptr;
        OrnProp::Init();
        own.SetIdentity();
        own.SetTranslation(OrnVector3(0, 20, 0));
        matrix = &own;
    }
};

bool Rides(PlatformObject& po, OrnProp* p) {
    for (OrnProp* const* r = po.RiderList(); *r; r++)
        if (*r == p) return true;
    return false;
}

// Carried onto the slab without a landing and off again before the delay: it stays whole, its
// timer full again, and it never shook.
TEST_F(CrumblingTest, SlabRiddenWithoutALandingStaysWhole) {
    PlatformCrumbling* s = One<PlatformCrumbling>("Slab", 1);
    PlaceHero(OrnVector3(0, 20, 0));
    const OrnVector3 rest = At(s);
    Ride(s, &hero, true);
    Seconds(s, 2.0f);
    EXPECT_NEAR(s->crumbleTimer, 1.0f, 0.02f) << "the countdown runs while ridden";
    Ride(s, &hero, false);
    Seconds(s, 1.0f / 64.0f);
    EXPECT_EQ(s->crumbleTimer, 3.0f);
    Seconds(s, 5.0f);
    EXPECT_FALSE(s->crumbled);
    EXPECT_FALSE(s->shaking);
    EXPECT_EQ(s->shatterState, kShatterWhole);
    EXPECT_EQ(At(s).y, rest.y);
}

// After the hero's landing the slab shakes harder and harder (each frame's move is the phases'
// sines times the amplitude squared, the amplitude growing from 0 to 2) and breaks at the delay
// even when he has left; the break puts its matrix back and drops him; 152 plays once, a rumble
// every 0.5 s while he rides it shaking.
TEST_F(CrumblingTest, LandedSlabShakesAndBreaksAtTheDelay) {
    PlatformCrumbling* s = One<PlatformCrumbling>("Slab", 1);
    PlaceHero(OrnVector3(0, 20, 0));
    ProgressFakes::scripted = true;
    const OrnVector3 rest = At(s);
    Ride(s, &hero, true);
    Send(s, kMsgLandingNotice);
    float lastAmplitude = 0.0f;
    for (int i = 0; i < 128; i++) {
        const OrnVector3 before = At(s);
        const float timer = s->crumbleTimer;
        Seconds(s, 1.0f / 64.0f);
        const float a = 2.0f * (1.0f - timer / 3.0f);
        const OrnVector3 sines(sinf(s->shakePhase[0]), sinf(s->shakePhase[1]),
                               sinf(s->shakePhase[2]));
        const OrnVector3 moved = At(s) - before;
        ASSERT_NEAR(moved.x, sines.x * a * a, 1e-3f) << "frame " << i;
        ASSERT_NEAR(moved.z, sines.z * a * a, 1e-3f) << "frame " << i;
        EXPECT_GE(a, lastAmplitude);
        lastAmplitude = a;
    }
    EXPECT_TRUE(s->shaking);
    EXPECT_EQ(ProgressFakes::Count("rumble"), 4) << "one each 0.5 s ridden";
    Ride(s, &hero, false);
    Seconds(s, 1.0f - 2.0f / 64.0f);
    EXPECT_FALSE(s->crumbled) << "not before the delay";
    EXPECT_EQ(ProgressFakes::Count("rumble"), 4) << "no rumble once he has left";
    Seconds(s, 2.0f / 64.0f);
    EXPECT_TRUE(s->crumbled) << "at the delay, though he left";
    EXPECT_EQ(s->shatterState, kShatterShattering);
    EXPECT_EQ(At(s).x, rest.x);
    EXPECT_EQ(At(s).y, rest.y);
    EXPECT_EQ(At(s).z, rest.z);
    Seconds(s, 3.0f);
    int breaks = 0;
    for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
        breaks += c.event == kSlabBreakSound;
    EXPECT_EQ(breaks, 1);
}

// A full-screen cutscene stops the countdown and the rumble; a windowed one does not.
TEST_F(CrumblingTest, FullScreenCutscenePausesTheSlab) {
    struct Case {
        const char* what;
        bool windowed;
        bool runs;
    } cases[] = {{"full screen", false, false}, {"windowed", true, true}};
    Hazards("[Slab]\n{\nID = 1\npos = -1000, 0, 0\n}\n[Slab]\n{\nID = 2\npos = 1000, 0, 0\n}\n");
    ProgressFakes::scripted = true;
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatformCrumbling* s = PropAs<PlatformCrumbling>(id++);
        PlaceHero(At(s) + OrnVector3(0, 20, 0));
        Ride(s, &hero, true);
        Send(s, kMsgLandingNotice);
        Seconds(s, 0.25f);
        ProgressFakes::log().clear();
        ProgressFakes::answers().anyActive = true;
        Cutscene::bWindowed = c.windowed;
        const float timer = s->crumbleTimer;
        Seconds(s, 1.0f);
        EXPECT_EQ(s->crumbleTimer < timer, c.runs);
        EXPECT_EQ(ProgressFakes::Count("rumble") > 0, c.runs);
        ProgressFakes::answers().anyActive = false;
        Ride(s, &hero, false);
    }
}

// 147 rebuilds a broken slab at once and leaves the hero on no platform.
TEST_F(CrumblingTest, RestartRebuildsTheSlab) {
    PlatformCrumbling* s = One<PlatformCrumbling>("Slab", 1);
    PlaceHero(OrnVector3(0, 20, 0));
    Ride(s, &hero, true);
    Send(s, kMsgLandingNotice);
    Seconds(s, 3.2f);
    ASSERT_TRUE(s->crumbled);
    Ride(s, &hero, true);
    hero.platform = s;
    Send(s, kMsgHeroRestarted);
    EXPECT_EQ(s->shatterState, kShatterWhole);
    EXPECT_FALSE(s->crumbled || s->shaking || s->armed);
    EXPECT_EQ(s->crumbleTimer, 3.0f);
    EXPECT_EQ(hero.platform, nullptr);
    EXPECT_FALSE(Rides(s->platformObject, &hero));
    EXPECT_TRUE(s->collisionInfo.enabled);
    // The pieces are shown whole again, the collision part hidden.
    Model* m = s->shatter->model;
    for (int i = 0; i < m->GetNmbrOfSubObjects(); i++)
        EXPECT_EQ(m->IsSubObjectEnabled(i), m->GetSubObjectName(i)[0] == 'f')
            << m->GetSubObjectName(i);
    gb.hero = nullptr;
    Send(s, kMsgHeroRestarted); // without a hero: rebuilt all the same
    EXPECT_EQ(s->shatterState, kShatterWhole);
}

// A rider that is not the hero keeps the slab counting down and breaking, without shake or
// rumble.
TEST_F(CrumblingTest, PickupRiderBreaksTheSlabWithoutShaking) {
    PlatformCrumbling* s = One<PlatformCrumbling>("Slab", 1);
    ProgressFakes::scripted = true;
    Pebble pebble;
    const OrnVector3 rest = At(s);
    Ride(s, &pebble, true);
    Seconds(s, 3.0f + 1.0f / 64.0f);
    EXPECT_TRUE(s->crumbled);
    EXPECT_FALSE(s->shaking);
    EXPECT_EQ(ProgressFakes::Count("rumble"), 0);
    EXPECT_EQ(At(s).y, rest.y);
}

// A delay of 0 or below is taken as 0.1, with a warning: the shake stays finite.
TEST_F(CrumblingTest, ZeroDelayIsATenthOfASecond) {
    PlatformCrumbling* s = One<PlatformCrumbling>("SlabNoDelay", 1);
    EXPECT_NE(loadPrinted.find("\"CrumbleDelay\" 0 is not above 0; 0.1 is used"), std::string::npos)
        << loadPrinted;
    PlaceHero(OrnVector3(0, 20, 0));
    Ride(s, &hero, true);
    Send(s, kMsgLandingNotice);
    Seconds(s, 0.2f);
    EXPECT_TRUE(s->crumbled);
    EXPECT_TRUE(std::isfinite(At(s).x) && std::isfinite(At(s).y));
}

// Only the landing arms the pillar: another rider starts no countdown.
TEST_F(CrumblingTest, OnlyTheLandingArmsThePillar) {
    PillarLeaning* p = One<PillarLeaning>("Pillar", 1);
    Pebble pebble;
    Ride(p, &pebble, true);
    Seconds(p, 8.0f);
    EXPECT_FALSE(p->leaning);
    EXPECT_EQ(p->crumbleTimer, 5.0f);
    EXPECT_EQ(p->shatterState, kShatterWhole);
}

// The pieces come loose as the bound (n - 8) x timer / (delay - 2) falls, in the shatter's
// order (from the highest sub-object down); a type of delay 2 or less lets them all go once the
// countdown runs.
TEST_F(CrumblingTest, PillarReleasesPiecesByTheBound) {
    Hazards("[Pillar]\n{\nID = 1\npos = -1000, 0, 0\n}\n"
            "[ShortPillar]\n{\nID = 2\npos = 1000, 0, 0\n}\n");
    struct Case {
        const char* what;
        int id;
        float timer;
        int released; // of 12 pieces at sub-objects 1 to 12
    } cases[] = {{"at the start", 1, 4.99f, 0}, {"bound 4", 1, 3.0f, 1}, {"bound 2", 1, 1.5f, 3},
                 {"bound 1", 1, 0.9f, 4},       {"bound 0", 1, 0.5f, 5}, {"collapsed", 1, 0.0f, 12},
                 {"short delay", 2, 1.9f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PillarLeaning* p = PropAs<PillarLeaning>(c.id);
        Send(p, 42);
        Send(p, kMsgLandingNotice);
        p->crumbleTimer = c.timer;
        Seconds(p, 1.0f / 64.0f);
        ASSERT_NE(p->shatter, nullptr);
        EXPECT_EQ(p->shatter->PieceCount(), 12);
        EXPECT_EQ(Released(p->shatter), c.released);
    }
}

// Ridden, the pillar shakes and sheds dust; once he has left it stops both but its pieces keep
// coming loose, and at 0 it collapses: he is dropped and its collision is off. It respawns at
// -2 x delay, grows back carrying nobody until above 0.999, and is whole again.
TEST_F(CrumblingTest, PillarCrumblesCollapsesAndGrowsBack) {
    jetstest::Recording<FootDustParticleSystem> dust;
    gb.footDustParticleSystem = &dust;
    ProgressFakes::scripted = true;
    PillarLeaning* p = One<PillarLeaning>("Pillar", 1);
    PlaceHero(OrnVector3(0, 400, 0));
    const OrnVector3 rest = At(p);
    Ride(p, &hero, true);
    Send(p, kMsgLandingNotice);
    Seconds(p, 1.0f);
    EXPECT_TRUE(p->leaning);
    EXPECT_TRUE(p->collisionInfo.enabled) << "solid while it crumbles";
    EXPECT_NEAR(float(dust.made.size()), 10.0f, 1.0f) << "dust every 0.1 s";
    EXPECT_NE(At(p).x, rest.x) << "shaking";
    EXPECT_EQ(ProgressFakes::Count("rumble"), 2);
    Ride(p, &hero, false);
    const size_t dustLeft = dust.made.size();
    const OrnVector3 left = At(p);
    const int looseLeft = Released(p->shatter);
    Seconds(p, 3.5f);
    EXPECT_EQ(dust.made.size(), dustLeft) << "no dust unridden";
    EXPECT_EQ(At(p).x, left.x) << "no shake unridden";
    EXPECT_GT(Released(p->shatter), looseLeft) << "pieces keep coming loose";
    Ride(p, &hero, true);
    Seconds(p, 0.5f + 1.0f / 64.0f);
    EXPECT_LE(p->crumbleTimer, 0.0f);
    EXPECT_FALSE(Rides(p->platformObject, &hero)) << "the collapse drops him";
    EXPECT_FALSE(p->collisionInfo.enabled);
    EXPECT_EQ(Released(p->shatter), 12);
    Seconds(p, 10.0f - 2.0f / 64.0f);
    EXPECT_EQ(p->growScale, 1.0f) << "not yet respawned";
    Seconds(p, 2.0f / 64.0f);
    EXPECT_LT(p->growScale, 0.1f) << "respawned at -2 x delay";
    EXPECT_FALSE(p->platformObject.carriesRiders);
    EXPECT_TRUE(p->collisionInfo.enabled);
    float lastScale = p->growScale;
    while (p->growScale < 1.0f) {
        EXPECT_FALSE(p->platformObject.carriesRiders) << "at scale " << p->growScale;
        Seconds(p, 1.0f / 64.0f);
        EXPECT_GT(p->growScale, lastScale);
        lastScale = p->growScale;
        ASSERT_LT(p->crumbleTimer, 100.0f);
    }
    EXPECT_TRUE(p->platformObject.carriesRiders);
    EXPECT_NEAR(p->matrix->GetXAxis().Magnitude(), 1.0f, 1e-4f);
    gb.footDustParticleSystem = nullptr;
}

// The trace says "whole" once the pillar has grown back, not at the respawn that starts it
// growing from nothing.
TEST_F(CrumblingTest, PillarReportsWholeOnlyOnceGrownBack) {
    PillarLeaning* p = One<PillarLeaning>("Pillar", 1);
    p->trace = true;
    PlaceHero(OrnVector3(0, 400, 0));
    Ride(p, &hero, true);
    Send(p, kMsgLandingNotice);
    Seconds(p, 5.5f);
    testing::internal::CaptureStdout();
    Seconds(p, 10.0f);
    const std::string respawned = testing::internal::GetCapturedStdout();
    ASSERT_LT(p->growScale, 1.0f);
    EXPECT_NE(respawned.find("respawn"), std::string::npos) << respawned;
    EXPECT_EQ(respawned.find("whole"), std::string::npos) << respawned;
    testing::internal::CaptureStdout();
    while (p->growScale < 1.0f && p->crumbleTimer < 100.0f)
        Seconds(p, 1.0f / 64.0f);
    const std::string grown = testing::internal::GetCapturedStdout();
    EXPECT_NE(grown.find("whole"), std::string::npos) << grown;
}

// Reset takes the instance's own rotation, and the loose pieces do not shake with the pillar:
// each released piece's local matrix moves back by the pillar's own offset.
TEST_F(CrumblingTest, PillarResetsToItsRotationAndLoosePiecesStayStill) {
    PillarLeaning* p = One<PillarLeaning>("Pillar", 1, "pos = 0, 0, 0\nrot = 0, 1.5, 0\n");
    EXPECT_NEAR(p->loadRotation.y, 1.5f, 1e-4f);
    PlaceHero(OrnVector3(0, 400, 0));
    Ride(p, &hero, true);
    Send(p, kMsgLandingNotice);
    p->crumbleTimer = 2.0f; // four pieces loose
    Seconds(p, 1.0f / 64.0f);
    ASSERT_GT(Released(p->shatter), 0);
    const PieceStruct* loose = p->shatter->firstPiece; // the highest piece, loose first
    const OrnVector3 before = At(p);
    const OrnVector3 placedBefore = loose->matrix.GetTranslation();
    const OrnVector3 flownBefore = loose->offset;
    Seconds(p, 1.0f / 64.0f);
    const OrnVector3 shake = At(p) - before;
    // What moved the piece's matrix besides its own flight.
    const OrnVector3 extra =
        (loose->matrix.GetTranslation() - placedBefore) - (loose->offset - flownBefore);
    EXPECT_GT(shake.MagnitudeSquared(), 1e-6f);
    EXPECT_NEAR(extra.x, -shake.x, 1e-2f);
    EXPECT_NEAR(extra.z, -shake.z, 1e-2f);
    Ride(p, &hero, false);
    p->platformObject.angles = OrnVector4(0.3f, 0.0f, 0.2f, 0.0f);
    Send(p, 42);
    EXPECT_NEAR(p->platformObject.angles.y, 1.5f, 1e-4f);
    EXPECT_EQ(p->platformObject.angles.x, 0.0f);
    EXPECT_FALSE(p->leaning || p->armed);
    EXPECT_EQ(p->crumbleTimer, 5.0f);
}

} // namespace
} // namespace hazardtest
