// The soda can and the soda barrel: what breaks each, the burst of sparkles (the game's random
// sequence) and fizz (the visual one), the smash counted once, the aim points, and nothing more
// once broken, also after a reset.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/fx/particles.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "game/props/progress/smashbonus.h"
#include "tests/game/props/shatterfixture.h"

namespace {

// The can type gives no "life" while the barrel's is 1 second. The three global types at the end
// are the shared systems that Load looks up by section name, so a section renamed here must be
// renamed in kShared and in Load too.
const char* const kGlorbTypes =
    "[Can]\nalias = CLS_FloatingGlorb\nModel = can\nType = dynamic\nupVel = 100\n"
    "[Barrel]\nalias = CLS_GlorbBarrel\nModel = barrel\nType = dynamic\nlife = 1\n"
    "[CollectableParticleSystem]\nalias = CLS_CollectableParticleSystem\nType = global\n"
    "[BubbleParticleSystem]\nalias = CLS_BubbleParticleSystem\nType = global\n"
    "[SmashBonusController]\nalias = CLS_SmashBonusController\nType = global\n";

// Their IDs start at 800, clear of the props under test, which count up from 1.
const char* const kShared = "[CollectableParticleSystem]\n{\nID = 800\n}\n"
                            "[BubbleParticleSystem]\n{\nID = 801\n}\n"
                            "[SmashBonusController]\n{\nID = 802\n}\n";

// Writes one section holding count props with consecutive IDs, 1000 apart along x:
// Instances("Can", 1, 3) gives IDs 1, 2 and 3 at x = 0, 1000 and 2000. Tests rebuild a prop's x
// from its index, so the spacing here and the 1000.0f in them must change together. Only the y
// scale varies, the one the can's aim height follows.
std::string Instances(const char* type, int first, int count, float scaleY = 1.0f) {
    std::string s = std::string("[") + type + "]\n{\n";
    for (int i = 0; i < count; i++) {
        // "[-]" separates neighbours within a section, so none goes before the first.
        if (i) s += "[-]\n";
        s += "ID = " + std::to_string(first + i) + "\npos = " + std::to_string(i * 1000) +
             ", 0, 0\nscale = 1, " + std::to_string(scaleY) + ", 1\n";
    }
    return s + "}\n";
}

// Walks the system with its own cursor and returns the pointers it hands out. The particles stay
// the system's, so the list is good only for comparing counts or telling new particles from old
// while no frames run. The system must not be null.
std::vector<OrnParticle*> Particles(OrnBaseParticleSystem* system) {
    std::vector<OrnParticle*> out;
    OrnBaseParticleSystem::ParticleRec it;
    for (OrnParticle* p = system->GetFirstParticle(&it); p; p = system->GetNextParticle(&it))
        out.push_back(p);
    return out;
}

class GlorbTest : public ShatterTest {
  protected:
    void SetUp() override {
        ShatterTest::SetUp();
        AddModel("can", UnitQuads({"body"}));
        // The "can" model has no f_ fragments, so the can needs pieces from elsewhere to shatter;
        // this model and the barrel's bring their own.
        AddModel("prop_Zorvanshatter", UnitQuads({"body", "f_one", "f_two"}));
        AddModel("barrel", UnitQuads({"body", "f_one", "f_two"}));
        StartScene();
    }
    // Sets the gb pointers only once the level is loaded, since the props they name come from it.
    // A test must call this before anything breaks, as the bursts and the smash count go through
    // these pointers. It returns void because ASSERT_TRUE leaves the function with a bare return.
    void Load(const std::string& instances) {
        LoadLevel(kShared + instances, kGlorbTypes);
        gb.collectableParticleSystem =
            static_cast<CollectableParticleSystem*>(scene->FindProp("CollectableParticleSystem"));
        gb.bubbleParticleSystem =
            static_cast<BubbleParticleSystem*>(scene->FindProp("BubbleParticleSystem"));
        gb.smashBonusController =
            static_cast<SmashBonusController*>(scene->FindProp("SmashBonusController"));
        ASSERT_TRUE(gb.collectableParticleSystem && gb.bubbleParticleSystem &&
                    gb.smashBonusController);
    }
    // The count runs on across the props of a test, so loops compare it with a value taken just
    // before the hit.
    int Smashed() const { return gb.smashBonusController->count; }
    size_t Sparkles() { return Particles(gb.collectableParticleSystem).size(); }
    size_t Fizz() { return Particles(gb.bubbleParticleSystem).size(); }
    static Message_ProjectileCollision Hit(int kind) {
        Message_ProjectileCollision m;
        m.id = kMsgProjectileCollision;
        m.projectileKind = kind;
        return m;
    }
    // The contact test another character sends: the can looks at the hero all the same.
    static void Touch(OrnProp* p) {
        // The contact point stays at the world origin whichever can is asked. In the hero's reach
        // test the second can, at x = 1000, pops although this point and its radius of 300 are
        // nowhere near it: the hero's place decides.
        OrnVector3 at(0.0f, 0.0f, 0.0f);
        Message_CharacterCollision m;
        m.id = kMsgCharacterCollision;
        m.point = &at;
        m.radius = 300.0f;
        // With no sender and no result, the can has only gb.hero to go by.
        m.sender = nullptr;
        m.result = nullptr;
        p->Message(&m);
    }
    // Looks level along -z from the given point, so the caller puts it at the height of the aim
    // point it expects. Returns null when nothing is offered; where is written even then and means
    // something only with a prop returned.
    static OrnProp* AimedAt(OrnProp* p, const OrnVector3& from, OrnVector4* where) {
        Message_AquireWeaponTarget m;
        m.InitHero(&from, OrnVector3(0.0f, 0.0f, -1.0f));
        p->Message(&m);
        *where = m.bestPosition;
        return m.bestProp;
    }
};

TEST_F(GlorbTest, AnyShotPopsTheCanOnceWithItsBurstSoundAndSmash) {
    const int kinds[] = {kProjectileLightBeam, kProjectileWind, kProjectileGum,
                         kProjectilePulseLaser, 18};
    Load(Instances("Can", 1, int(std::size(kinds))));
    for (size_t i = 0; i < std::size(kinds); i++) {
        SCOPED_TRACE(kinds[i]);
        FloatingGlorb* can = PropAs<FloatingGlorb>(int(i + 1));
        ASSERT_NE(can, nullptr);
        EXPECT_EQ(can->descriptor->classMask, 6u);
        // Nothing empties the particle systems between passes, so each can is measured against the
        // counts just before its own shot.
        const size_t sparkles = Sparkles(), fizz = Fizz();
        const int smashed = Smashed();
        // Cleared once per can, so the later count of one sound covers the pop and everything
        // tried after it.
        ProgressFakes::log().clear();
        Message_ProjectileCollision hit = Hit(kinds[i]);
        can->Message(&hit);
        EXPECT_EQ(can->state, kGlorbDeath);
        EXPECT_EQ(can->hitByProjectile, 1);
        EXPECT_EQ(can->shatterState, kShatterShattering);
        EXPECT_FALSE(can->collisionInfo.enabled);
        EXPECT_EQ(Smashed(), smashed + 1);
        EXPECT_EQ(ProgressFakes::Lines("sound"), std::vector<std::string>{"sound 393"});
        EXPECT_EQ(Sparkles(), sparkles + 15);
        EXPECT_EQ(Fizz(), fizz + 15);
        // Broken: no more shots, contacts or aim, also once reset.
        Bare(can, kMsgPropReset);
        EXPECT_EQ(can->shatterState, kShatterWhole);
        // The reset has made the shatter state whole again, so what refuses this second shot must
        // be something the reset leaves alone.
        can->Message(&hit);
        gb.hero = &hero;
        // Exactly 390 above this can, where an unbroken one would pop; being broken is thus the
        // only reason for it to stay as it is.
        hero.SetPos(float(i) * 1000.0f, 390.0f, 0.0f);
        Touch(can);
        // The next can must meet its shot without a hero around.
        gb.hero = nullptr;
        OrnVector4 where;
        // 375 is the aim height at scale 1 and the look is straight at it, so an unbroken can
        // would be offered here.
        EXPECT_EQ(AimedAt(can, OrnVector3(float(i) * 1000.0f, 375.0f, 300.0f), &where), nullptr);
        EXPECT_EQ(Smashed(), smashed + 1);
        EXPECT_EQ(ProgressFakes::Count("sound"), 1);
        EXPECT_EQ(can->shatterState, kShatterWhole);
    }
}

TEST_F(GlorbTest, TheHeroPopsTheCanWithin250OfThePoint390AboveIt) {
    // The reach is a full sphere with its edge included: 390 - 140 = 250 pops and 250.5 does not.
    // The can's own position is 390 from the point and height 700 is 310 from it, so both fail.
    const struct {
        const char* what;
        OrnVector3 hero; // relative to the can
        bool pops;
    } cases[] = {
        {"at the point", {0, 390, 0}, true},      {"250 aside", {0, 390, 250}, true},
        {"just beyond", {0, 390, 250.5f}, false}, {"250 below it", {0, 140, 0}, true},
        {"at the can itself", {0, 0, 0}, false},  {"above, far", {0, 700, 0}, false},
    };
    Load(Instances("Can", 1, int(std::size(cases))));
    gb.hero = &hero;
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].what);
        FloatingGlorb* can = PropAs<FloatingGlorb>(int(i + 1));
        ASSERT_NE(can, nullptr);
        // Offsets are added to the can's own place, since the cans stand 1000 apart.
        const OrnVector3 at = can->matrix->GetTranslation() + cases[i].hero;
        hero.SetPos(at.x, at.y, at.z);
        Touch(can);
        EXPECT_EQ(can->state, cases[i].pops ? kGlorbDeath : kGlorbIdle);
        // Zero also for the cans that popped: the mark belongs to shots, not to the hero's touch.
        EXPECT_EQ(can->hitByProjectile, 0);
    }
    // The three are at the point, 250 aside and 250 below.
    EXPECT_EQ(Smashed(), 3);
    // Without a hero nobody pops it.
    gb.hero = nullptr;
    // The can of case 4, "at the can itself", is still idle because the hero stood 390 from its
    // point.
    FloatingGlorb* far = PropAs<FloatingGlorb>(1 + 4);
    Touch(far);
    EXPECT_EQ(far->state, kGlorbIdle);
}

TEST_F(GlorbTest, TheCansAimPointIs375TimesItsScaleUp) {
    // Scale 2 lifts the aim point to 375 * 2 = 750, so the look below starts at y = 750 to meet it
    // head on.
    Load(Instances("Can", 1, 1, 2.0f));
    FloatingGlorb* can = PropAs<FloatingGlorb>(1);
    ASSERT_NE(can, nullptr);
    EXPECT_FLOAT_EQ(can->aimHeightScale, 2.0f);
    OrnVector4 where;
    EXPECT_EQ(AimedAt(can, OrnVector3(0.0f, 750.0f, 300.0f), &where), can);
    EXPECT_FLOAT_EQ(where.y, 750.0f);
}

// One fresh barrel per kind, so that no result depends on an earlier shot.
TEST_F(GlorbTest, OnlyTheGustBusterAndTheBlastBreakTheBarrel) {
    const struct {
        int kind;
        bool breaks;
    } cases[] = {{kProjectileLightBeam, false}, {kProjectileLightShot, false},
                 {kProjectileSpiral, false},    {kProjectileWarpBall, false},
                 {kProjectileWind, true},       {kProjectileBlast, true},
                 {kProjectileGum, false}};
    Load(Instances("Barrel", 1, int(std::size(cases))));
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].kind);
        GlorbBarrel* barrel = PropAs<GlorbBarrel>(int(i + 1));
        ASSERT_NE(barrel, nullptr);
        EXPECT_EQ(barrel->descriptor->classMask, 4u);
        ProgressFakes::log().clear();
        const int smashed = Smashed();
        Message_ProjectileCollision hit = Hit(cases[i].kind);
        barrel->Message(&hit);
        EXPECT_EQ(barrel->state, cases[i].breaks ? kGlorbDeath : kGlorbIdle);
        EXPECT_EQ(barrel->shatterState, cases[i].breaks ? kShatterShattering : kShatterWhole);
        EXPECT_EQ(Smashed(), smashed + (cases[i].breaks ? 1 : 0));
        EXPECT_EQ(ProgressFakes::Lines("sound"), cases[i].breaks
                                                     ? std::vector<std::string>{"sound 145"}
                                                     : std::vector<std::string>{});
        // A second gust changes nothing.
        Message_ProjectileCollision again = Hit(kProjectileWind);
        // Sent only to barrels already broken, because an intact one would rightly break from this
        // gust.
        if (cases[i].breaks) barrel->Message(&again);
        EXPECT_EQ(Smashed(), smashed + (cases[i].breaks ? 1 : 0));
    }
}

// The reach is 20 plus the shot's radius of 5, edge excluded: 24.9 and 24 are claimed, 25 is not.
// The beam at distance 5 is well inside and fails by its kind alone. The claim sets owner, reply
// and mark together, and a refusal leaves all three untouched.
TEST_F(GlorbTest, TheBarrelsTestClaimsGustsStrictlyWithin20AndTheirRadius) {
    // The barrel's centre is (0, 30, 0); shots of radius 5 reach 25.
    const struct {
        const char* what;
        int kind;
        OrnVector3 shot;
        bool taken; // the result already names a prop
        bool claimed;
    } cases[] = {
        {"a gust inside", kProjectileWind, {0, 30, 24.9f}, false, true},
        {"a blast inside", kProjectileBlast, {24, 30, 0}, false, true},
        {"at the reach", kProjectileWind, {0, 30, 25}, false, false},
        {"a beam inside", kProjectileLightBeam, {0, 30, 5}, false, false},
        {"taken already", kProjectileWind, {0, 30, 5}, true, false},
    };
    Load(Instances("Barrel", 1, 1));
    GlorbBarrel* barrel = PropAs<GlorbBarrel>(1);
    ASSERT_NE(barrel, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One barrel serves all the cases, so the mark of the last claim has to go before the
        // next.
        barrel->hitByProjectile = 0;
        OrnVector3 shot = c.shot;
        GameCollisionResult result{};
        // The hero merely stands for a prop that claimed first; it must still be the owner
        // afterwards.
        if (c.taken) result.owner = &hero;
        Message_ProjectileCollisionTest test;
        test.id = kMsgProjectileCollisionTest;
        test.projectileKind = c.kind;
        test.start = &shot;
        test.radius = 5.0f;
        test.result = &result;
        barrel->Message(&test);
        EXPECT_EQ(result.owner,
                  c.claimed ? static_cast<OrnProp*>(barrel) : (c.taken ? &hero : nullptr));
        EXPECT_EQ(test.handled, c.claimed ? kProjectileAbsorbed : kProjectileNotHandled);
        EXPECT_EQ(barrel->hitByProjectile, c.claimed ? 1 : 0);
        // A claim only marks the barrel: the hit message that follows breaks it.
        EXPECT_EQ(barrel->state, kGlorbIdle);
    }
    // Aimed at while no gust has caught it, at its centre.
    OrnVector4 where;
    barrel->hitByProjectile = 0;
    EXPECT_EQ(AimedAt(barrel, OrnVector3(0.0f, 30.0f, 300.0f), &where), barrel);
    EXPECT_FLOAT_EQ(where.y, 30.0f);
    // The barrel is still idle and whole here, so the mark alone is enough to withdraw the aim
    // point.
    barrel->hitByProjectile = 1;
    EXPECT_EQ(AimedAt(barrel, OrnVector3(0.0f, 30.0f, 300.0f), &where), nullptr);
}

// Each limit is tried at its edge. The centre is at y = 30 and the blast at y = 10, 60 aside, so
// the squared distance is 60 * 60 + 20 * 20 = 4000: a range of 4000 reaches and 3999 does not,
// which shows that height counts in it. The height limit is separate and also includes its edge:
// 20 passes, 19 fails.
TEST_F(GlorbTest, ThePlayDeadBlastBreaksTheBarrelInItsReach) {
    Load(Instances("Barrel", 1, 4));
    // The blast at 60 units off the centre, 20 below it.
    auto Blast = [](OrnProp* p, float rangeSq, float heightLimit) {
        const OrnVector3 at = p->matrix->GetTranslation();
        Message_PlayDeadAreaEffectDamage m;
        m.id = kMsgPlayDeadAreaEffectDamage;
        m.position = OrnVector4(at.x, 10.0f, at.z + 60.0f, 0.0f);
        m.rangeSquared = rangeSq;
        m.heightLimit = heightLimit;
        p->Message(&m);
    };
    GlorbBarrel* in = PropAs<GlorbBarrel>(1);
    GlorbBarrel* far = PropAs<GlorbBarrel>(2);
    GlorbBarrel* high = PropAs<GlorbBarrel>(3);
    GlorbBarrel* flying = PropAs<GlorbBarrel>(4);
    ASSERT_TRUE(in && far && high && flying);
    Blast(in, 4000.0f, 20.0f);
    Blast(far, 3999.0f, 20.0f);
    Blast(high, 4000.0f, 19.0f);
    // Broken from outside, this barrel shatters without leaving the idle state, and the blast that
    // follows neither changes that state nor counts a smash.
    Bare(flying, kMsgShatter);
    Blast(flying, 4000.0f, 20.0f);
    EXPECT_EQ(in->state, kGlorbDeath);
    EXPECT_EQ(far->state, kGlorbIdle);
    EXPECT_EQ(high->state, kGlorbIdle);
    EXPECT_EQ(flying->state, kGlorbIdle);
    EXPECT_EQ(Smashed(), 1);
    // The same blast on a barrel already dead must not count twice.
    Blast(in, 4000.0f, 20.0f);
    EXPECT_EQ(Smashed(), 1);
}

// The sparkles come from the game's random sequence and the fizz from the visual one: fifteen
// of each, the sparkles white and red by turns 500 above the can (0.5 above the barrel), the
// fizz 490 to 520 above either.
TEST_F(GlorbTest, TheBurstIsFifteenSparklesInTwoColoursAndFifteenFizzFromTheViewSeed) {
    Load(Instances("Can", 1, 1) + Instances("Barrel", 2, 1));
    const struct {
        int id;
        int kind;
        float sparkleHeight;
    } cases[] = {{1, kProjectileLightBeam, 500.0f}, {2, kProjectileWind, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        OrnProp* p = PropAs<OrnProp>(c.id);
        ASSERT_NE(p, nullptr);
        // The second case finds the first burst still in the systems, so the particles from before
        // are kept by pointer and skipped below.
        const std::vector<OrnParticle*> sparklesBefore = Particles(gb.collectableParticleSystem);
        const std::vector<OrnParticle*> fizzBefore = Particles(gb.bubbleParticleSystem);
        const int viewBefore = viewSeed;
        Message_ProjectileCollision hit = Hit(c.kind);
        p->Message(&hit);
        // A changed view seed shows that the burst drew from the visual sequence.
        EXPECT_NE(viewSeed, viewBefore);
        std::vector<OrnParticle*> sparkles = Particles(gb.collectableParticleSystem);
        std::vector<OrnParticle*> fizz = Particles(gb.bubbleParticleSystem);
        ASSERT_EQ(sparkles.size(), sparklesBefore.size() + 15);
        ASSERT_EQ(fizz.size(), fizzBefore.size() + 15);
        int white = 0, red = 0;
        for (OrnParticle* s : sparkles) {
            if (std::find(sparklesBefore.begin(), sparklesBefore.end(), s) != sparklesBefore.end())
                continue;
            EXPECT_FLOAT_EQ(s->position.y, c.sparkleHeight);
            EXPECT_FLOAT_EQ(OrnParticleSystem::DataOf(s)->sizeScale, 2.5f);
            // Green tells the colours apart: 1 in white, 0 in red. Each comparison adds 0 or 1,
            // and fifteen by turns, white first, make 8 and 7.
            white += s->colour.y == 1.0f;
            red += s->colour.y == 0.0f && s->colour.x == 1.0f;
        }
        EXPECT_EQ(white, 8);
        EXPECT_EQ(red, 7);
        for (OrnParticle* f : fizz) {
            if (std::find(fizzBefore.begin(), fizzBefore.end(), f) != fizzBefore.end()) continue;
            // The same bounds serve both props, unlike the sparkles' height, which comes from the
            // case; 490 is included and 520 is not.
            EXPECT_GE(f->position.y, 490.0f);
            EXPECT_LT(f->position.y, 520.0f);
            EXPECT_TRUE(f->colour.x == 1.0f && f->colour.y == 1.0f && f->colour.z == 1.0f);
        }
    }
    // Without the sparkles' system the game's sequence is not drawn from at all.
    gb.collectableParticleSystem = nullptr;
    const u32 seed = nRndSeed;
    // Called directly, with the fizz system still in place, so only the game's seed is checked.
    // This stands last because the pointer to the sparkles' system is now null and Sparkles()
    // would read through it.
    Glorb_Burst(OrnVector3(0.0f, 0.0f, 0.0f), 500.0f);
    EXPECT_EQ(nRndSeed, seed);
}

} // namespace
