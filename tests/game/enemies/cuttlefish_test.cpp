// The cuttlefish and its ink: the attack window (500 to 5000, the cooldown run out to exactly
// 0), the shot taken only within 3000 and above the submarine, the 10000 leash, the stun of any
// hit (none while stunned, death at the third), the cuttlefish without a submarine (hits
// ignored, a contact handled and given up), its death's sinking, bubbles and timeline, the
// attack without an ink manager, and the ink's growing test, kind, sound and trail.
#include <gtest/gtest.h>

#include "engine/fx/animscript.h"
#include "game/effects/bubbles.h"
#include "game/effects/squidink.h"
#include "game/enemies/cuttlefish.h"
#include "game/enemies/cuttlefishink.h"
#include "game/enemies/enemy.h"
#include "game/framework/heromessages.h"
#include "tests/game/enemies/seafixture.h"

namespace {

const OrnVector3 kHome(0.0f, 5000.0f, 0.0f);

const OrnPropCreationTable kInkRow = {"CLS_CuttleFishInk_ProjMgr_01",
                                      OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
                                      OrnPropCreation_NewProp<CuttleFishInk_ProjMgr_01>};

class CuttleFishTest : public seatest::SeaTest {
  protected:
    HandModel cuttleShape{{"m_body"}};
    ProjectileManagerDescriptor inkType{};
    CuttleFishInk_ProjMgr_01 ink;
    bool inkMade = false;
    std::unique_ptr<ParticleRecorder<SquidInkParticleSystem>> trail;
    std::unique_ptr<ParticleRecorder<BubbleParticleSystem>> bubbles;

    void TearDown() override {
        if (inkMade) ink.Deinit();
        gb.squidInkParticleSystem = nullptr;
        gb.bubbleParticleSystem = nullptr;
        SeaTest::TearDown();
    }
    void MakeInk() {
        inkType.Init();
        inkType.name = const_cast<char*>("CuttleFishInk_ProjMgr_01");
        inkType.maxProjectiles = 4;
        inkType.lifeSpan = 2.0f;
        inkType.creationRow = &kInkRow;
        ink.descriptor = &inkType;
        ink.Init();
        ink.LoadDone();
        inkMade = true;
        inkManager = &ink;
    }
    // A cuttlefish at kHome (high above the world's floor) patrolling a loop to the north, the
    // submarine placed first.
    CuttleFish* MakeCuttle() {
        CuttleFishDescriptor* t = Type<CuttleFishDescriptor>("CuttleFish", &cuttleShape.model);
        return Make<CuttleFish>(t,
                                "pos = 0, 5000, 0\nwaypoints\n{\nwaypoint = 0, 5000, -6000\n}\n");
    }
    // One patrol frame at `at` that measures its distances, then its cooldown gone and the
    // state given.
    static void Enter(CuttleFish* c, const OrnVector3& at, int state) {
        c->attackCooldown = 100.0f;
        Frame(c, at);
        c->attackCooldown = 0.0f;
        c->SetCuttleState(state);
    }
    // Holds it where it is (its swim would carry it off between the frames a test looks at).
    static void Hold(CuttleFish* c, const OrnVector3& at) {
        c->movement.pos = at;
        c->movement.vel = c->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
        c->matrix->SetTranslation(at);
    }
    static void Frame(CuttleFish* c, const OrnVector3& at) {
        Hold(c, at);
        Run(c);
        Hold(c, at);
    }
};

TEST_F(CuttleFishTest, AttacksOnlyBetweenFiveHundredAndFiveThousandOnceTheCooldownIsGone) {
    struct Case {
        float distance;
        float cooldown;
        bool attacks;
    };
    const Case cases[] = {{499.0f, 0.0f, false},
                          {501.0f, 0.0f, true},
                          {4999.0f, 0.0f, true},
                          {5001.0f, 0.0f, false},
                          {2000.0f, 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " cooldown " << c.cooldown);
        PlaceSub(kHome + OrnVector3(0.0f, -c.distance, 0.0f));
        CuttleFish* f = MakeCuttle();
        f->attackCooldown = c.cooldown;
        Frame(f, kHome);
        EXPECT_EQ(f->GetState(), c.attacks ? kCuttleAttackAlert : kCuttlePatrol);
        f->cuttleCollision.enabled = false;
    }
    // The cooldown runs down to exactly 0 in one frame and attacks only on the next.
    PlaceSub(kHome + OrnVector3(0.0f, -2000.0f, 0.0f));
    CuttleFish* f = MakeCuttle();
    f->attackCooldown = 0.001f;
    Frame(f, kHome);
    EXPECT_EQ(f->attackCooldown, 0.0f);
    EXPECT_EQ(f->GetState(), kCuttlePatrol);
    Frame(f, kHome);
    EXPECT_EQ(f->GetState(), kCuttleAttackAlert);
    EXPECT_TRUE(gb.gameStateData.GetEnemyEncountered(kEncounterCuttleFish));
}

TEST_F(CuttleFishTest, ShootsOnlyWithinThreeThousandAndFromAbove) {
    struct Case {
        OrnVector3 sub;
        int state;
    };
    const Case cases[] = {{OrnVector3(0.0f, -2000.0f, 0.0f), kCuttleAttackRanged},
                          {OrnVector3(0.0f, 2000.0f, 0.0f), kCuttleAttackAlert},
                          {OrnVector3(0.0f, -3100.0f, 0.0f), kCuttleAttackAlert},
                          {OrnVector3(0.0f, 0.0f, 2000.0f), kCuttleAttackAlert}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sub.y << " " << c.sub.z);
        PlaceSub(kHome + c.sub);
        CuttleFish* f = MakeCuttle();
        Enter(f, kHome, kCuttleAttackAlert);
        Frame(f, kHome);
        EXPECT_EQ(f->GetState(), c.state);
        // Its target is 200 above the hull.
        EXPECT_FLOAT_EQ(f->targetPoint.y, kHome.y + c.sub.y + 200.0f);
        f->cuttleCollision.enabled = false;
    }
}

TEST_F(CuttleFishTest, GivesUpTooNearOrLuredBeyondTenThousand) {
    struct Case {
        OrnVector3 at;  // the cuttlefish, its start being the origin
        OrnVector3 sub; // the submarine
        bool givesUp;
    };
    const Case cases[] = {
        {OrnVector3(0.0f, 0.0f, 0.0f), OrnVector3(0.0f, -400.0f, 0.0f), true},
        {OrnVector3(0.0f, 0.0f, -10050.0f), OrnVector3(0.0f, 2000.0f, -10050.0f), true},
        {OrnVector3(0.0f, 0.0f, -9950.0f), OrnVector3(0.0f, 2000.0f, -9950.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.z);
        PlaceSub(kHome + c.sub);
        CuttleFish* f = MakeCuttle();
        Enter(f, kHome + c.at, kCuttleAttackAlert);
        Frame(f, kHome + c.at);
        EXPECT_EQ(f->GetState(), c.givesUp ? kCuttlePatrol : kCuttleAttackAlert);
        if (c.givesUp) {
            EXPECT_NEAR(f->attackCooldown, 3.0f, 0.02f);
        }
        f->cuttleCollision.enabled = false;
    }
}

TEST_F(CuttleFishTest, AnyHitStunsNoneCountsWhileStunnedAndTheThirdKills) {
    PlaceSub(OrnVector3(0.0f, 0.0f, 8000.0f));
    CuttleFish* f = MakeCuttle();
    const int kinds[] = {kProjectileSubmarinePulse, kProjectileLightBeam, kProjectileGum};
    Shoot(f, kinds[0]);
    EXPECT_EQ(f->GetState(), kCuttleStun);
    EXPECT_EQ(f->hitPoints, 2);
    Shoot(f, kinds[1]);
    EXPECT_EQ(f->hitPoints, 2) << "a hit while the flinch plays is free";
    f->animScript->current.state |= kAnimStateEnded;
    Run(f);
    EXPECT_EQ(f->GetState(), kCuttleAttackAlert);
    Shoot(f, kinds[1]);
    EXPECT_EQ(f->hitPoints, 1);
    f->animScript->current.state |= kAnimStateEnded;
    Run(f);
    Shoot(f, kinds[2]);
    EXPECT_EQ(f->hitPoints, 0);
    EXPECT_EQ(f->GetState(), kCuttleDie);
    Shoot(f, kinds[0]);
    EXPECT_EQ(f->hitPoints, 0);
    EXPECT_EQ(f->GetState(), kCuttleDie);
}

TEST_F(CuttleFishTest, WithoutASubmarineHitsAreIgnoredAndAContactLeadsBackToItsLoop) {
    CuttleFish* f = MakeCuttle();
    Shoot(f);
    EXPECT_EQ(f->hitPoints, 3);
    EXPECT_EQ(f->GetState(), kCuttlePatrol);
    // A contact on its body while the cooldown is on: nothing.
    const OrnVector3 body = f->Position() + OrnVector3(0.0f, 100.0f, 0.0f);
    EXPECT_EQ(SubContact(f, body), 0u);
    f->attackCooldown = 0.0f;
    EXPECT_NE(SubContact(f, body), 0u);
    EXPECT_EQ(f->GetState(), kCuttleAttackAlert);
    // No hull to read: it keeps its point, and with a distance of 0 it goes back to its loop.
    const OrnVector3 kept = f->targetPoint;
    Frame(f, kHome);
    EXPECT_EQ(f->GetState(), kCuttlePatrol);
    EXPECT_NEAR(f->attackCooldown, 3.0f, 0.02f);
    EXPECT_FLOAT_EQ(kept.z, -6000.0f);
}

TEST_F(CuttleFishTest, ItSinksAmidBubblesFadesAfterASecondAndGoesAfterFive) {
    bubbles = std::make_unique<ParticleRecorder<BubbleParticleSystem>>();
    gb.bubbleParticleSystem = bubbles.get();
    PlaceSub(OrnVector3(0.0f, 0.0f, 8000.0f));
    CuttleFish* f = MakeCuttle();
    f->hitPoints = 1;
    Shoot(f);
    ASSERT_EQ(f->GetState(), kCuttleDie);
    EXPECT_EQ(bubbles->made.size(), 15u);
    EXPECT_FALSE(f->cuttleCollision.enabled);
    EXPECT_FLOAT_EQ(f->targetPoint.y, f->Position().y - 1000.0f);
    EXPECT_FLOAT_EQ(f->swimSpeed, 200.0f);
    struct Moment {
        int frames; // from the death
        float alpha;
        int deathSounds;
        bool gone;
    };
    const Moment moments[] = {{60, 1.0f, 0, false},
                              {180, 0.5f, 0, false},
                              {188, 0.467f, 1, false},
                              {299, 0.0f, 1, false},
                              {301, 0.0f, 1, true}};
    int frame = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.frames);
        Run(f, m.frames - frame);
        frame = m.frames;
        f->Draw();
        EXPECT_NEAR(f->model->colour.w, m.alpha, 0.01f);
        EXPECT_NE(f->flags & 0x80u, 0u);
        EXPECT_EQ(SoundCount(kEnemyDeathSound), m.deathSounds);
        EXPECT_EQ((f->groupMask & kGroupDisabled) != 0, m.gone);
    }
    EXPECT_LT(f->Position().y, kHome.y - 500.0f) << "it sinks";
}

TEST_F(CuttleFishTest, TheRangedAttackSquirtsOnceAndWithoutAManagerFiresNothing) {
    for (bool withInk : {true, false}) {
        SCOPED_TRACE(withInk);
        ProgressFakes::sounds().clear();
        if (withInk && !inkMade) MakeInk();
        inkManager = withInk ? &ink : nullptr;
        PlaceSub(kHome + OrnVector3(0.0f, -2000.0f, 0.0f));
        CuttleFish* f = MakeCuttle();
        Enter(f, kHome, kCuttleAttackRanged);
        for (int i = 0; i < 3 && f->GetState() == kCuttleAttackRanged; i++) {
            f->animScript->current.state |= kAnimStateEnded;
            Frame(f, kHome);
        }
        EXPECT_EQ(f->GetState(), kCuttlePatrol);
        EXPECT_NEAR(f->attackCooldown, 7.0f, 0.02f);
        EXPECT_EQ(SoundCount(kSoundInkSquirt), withInk ? 1 : 0);
        if (withInk) {
            EXPECT_EQ(ink.LiveCount(), 1);
            EXPECT_EQ(inkType.projectileKind, kProjectileCuttleFishInk);
        }
        f->cuttleCollision.enabled = false;
    }
}

TEST_F(CuttleFishTest, TheInkTestGrowsToFiftyAndLeavesAWideningTrail) {
    const float ages[][2] = {{0.0f, 0.0f}, {0.3f, 24.0f}, {0.625f, 50.0f}, {2.0f, 50.0f}};
    for (const auto& a : ages)
        EXPECT_FLOAT_EQ(CuttleFishInk_Proj_01::RadiusAt(a[0]), a[1]) << a[0];
    trail = std::make_unique<ParticleRecorder<SquidInkParticleSystem>>();
    gb.squidInkParticleSystem = trail.get();
    MakeInk();
    Projectile* p =
        ink.CreateProjectile(OrnVector3(0, 0, 0), OrnVector3(0, 0, -1500), nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 60; i++) {
        gUpdateTimeDelta = 1.0f / 60.0f;
        ink.Update();
    }
    ASSERT_EQ(trail->made.size(), 60u);
    // Sideways (across a flight along -z) only, within 50 x its age, each sinking.
    float widest = 0.0f;
    for (size_t i = 0; i < trail->made.size(); i++) {
        const OrnParticle& q = trail->made[i]->p;
        const float age = float(i + 1) / 60.0f;
        EXPECT_LE(std::fabs(q.position.x), 50.0f * age + 1e-3f);
        widest = std::max(widest, std::fabs(q.position.x));
        EXPECT_FLOAT_EQ(trail->Data(i).velocity.y, -100.0f);
    }
    EXPECT_GT(widest, 10.0f);
}

} // namespace

namespace {

// The type goes on the global list and is updated there: the "not updated" bit of the game's
// flags word would come back with every camera fade and stop the cuttlefish for good.
TEST_F(CuttleFishTest, ItsTypeStaysOnTheUpdatedGlobalList) {
    CuttleFishDescriptor* t = Type<CuttleFishDescriptor>("CuttleFish", &cuttleShape.model);
    EXPECT_EQ(t->ListKind(), int(kListGlobal));
    EXPECT_EQ(t->flags & u32(kPropNotUpdated), 0u);
    EXPECT_EQ(t->classMask, u32(kPropClassEnemyTarget));
}

} // namespace
