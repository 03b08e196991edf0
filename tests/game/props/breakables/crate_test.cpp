// Crates: the kinds of shot against the subtypes (sound, "OnHit", reply, break), the
// projectiles' collision test, a crate broken from outside while its pieces fly, the play-dead
// blast, the aim point offered, the tutorial cutscene once per save, the crate made whole by a
// reset, and the types the data get wrong. The crates' model is five units wide, so the aim
// point stands 2.5 above each crate.
#include <algorithm>
#include <string>
#include <vector>

#include "game/framework/projectilemessages.h"
#include "game/hero/rusko.h"
#include "game/hero/weapontarget.h"
#include "tests/game/props/shatterfixture.h"

namespace {

const int kPostId = 900;
const float kAimHeight = 2.5f;

// Five crate types, subtypes 0 to 3 and one outside them, each breaking for a second; the
// signal post that "OnHit" reaches.
std::string CrateTypes() {
    std::string t;
    for (int s : {0, 1, 2, 3, 7})
        t += "[Crate" + std::to_string(s) + "]\nalias = CLS_Crate\nModel = box\nType = dynamic\n" +
             "subtype = " + std::to_string(s) + "\nlife = 1\nupVel = 100\n";
    return t + "[Post]\nalias = CLS_Receiver\nType = global\n";
}

// A crate of the subtype at x with its "OnHit" to the post.
std::string CrateAt(int subtype, int id, float x) {
    return "[Crate" + std::to_string(subtype) + "]\n{\nID = " + std::to_string(id) +
           "\npos = " + std::to_string(x) +
           ", 0, 0\nOnHit\n{\nMessage = Activate\nTargetID = " + std::to_string(kPostId) +
           "\n}\n}\n";
}

const char* const kPost = "[Post]\n{\nID = 900, SignalPost\npos = 0, 0, 0\n}\n";

Message_ProjectileCollision Hit(int kind) {
    Message_ProjectileCollision m;
    m.id = kMsgProjectileCollision;
    m.projectileKind = kind;
    return m;
}

class CrateTest : public ShatterTest {
  protected:
    void SetUp() override {
        ShatterTest::SetUp();
        AddModel("box", UnitQuads({"body", "f_one", "f_two"}));
        StartScene();
    }
    int Sounds(int sound) { return ProgressFakes::Count("sound " + std::to_string(sound)); }
};

TEST_F(CrateTest, EachSubtypeBreaksOnlyForItsGadgetsAndBouncesTheRest) {
    const int kinds[] = {kProjectileLightBeam, kProjectileLightShot,      kProjectileSpiral,
                         kProjectileWarpBall,  kProjectileWind,           kProjectileBlast,
                         kProjectileGum,       kProjectileSubmarinePulse, kProjectilePulseLaser};
    const struct {
        int subtype;
        int sound;
        std::vector<int> breakers;
    } subtypes[] = {
        {0, 391, {kProjectileLightBeam, kProjectileLightShot, kProjectileSubmarinePulse}},
        {1, 390, {kProjectileSpiral, kProjectileWarpBall}},
        {2, 390, {kProjectileGum}},
        {3, 392, {kProjectileWind, kProjectileBlast}},
        {7, 392, {}},
    };
    // One fresh crate per pair: a broken crate takes no more hits.
    std::string level = kPost;
    int id = 1;
    for (const auto& s : subtypes)
        for (size_t k = 0; k < std::size(kinds); k++, id++)
            level += CrateAt(s.subtype, id, float(id) * 100.0f);
    LoadLevel(level, CrateTypes());
    EXPECT_NE(loadPrinted.find("Crate Crate7: \"subtype\" 7 is not 0 to 3"), std::string::npos)
        << loadPrinted;
    id = 1;
    for (const auto& s : subtypes) {
        for (int kind : kinds) {
            SCOPED_TRACE("subtype " + std::to_string(s.subtype) + " kind " + std::to_string(kind));
            Crate* c = PropAs<Crate>(id++);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->descriptor->classMask, 4u);
            EXPECT_FLOAT_EQ(c->CrateType()->aimHeight, kAimHeight);
            ProgressFakes::log().clear();
            Inbox().clear();
            Message_ProjectileCollision hit = Hit(kind);
            c->Message(&hit);
            const bool breaks =
                std::find(s.breakers.begin(), s.breakers.end(), kind) != s.breakers.end();
            EXPECT_EQ(hit.handled, breaks ? kProjectileAbsorbed : kProjectileReflect);
            EXPECT_EQ(ProgressFakes::Lines("sound"),
                      breaks ? std::vector<std::string>{"sound " + std::to_string(s.sound)}
                             : std::vector<std::string>{});
            EXPECT_EQ(InboxOf(kPostId), breaks ? std::vector<int>{51} : std::vector<int>{});
            EXPECT_EQ(c->shatterState, breaks ? kShatterShattering : kShatterWhole);
            EXPECT_EQ(c->intact, !breaks);
        }
    }
}

// The sphere form claims within reach for a shot going on past the aim point; the segment form
// (the light beam, from its head back to the gun) claims when the segment crosses the reach,
// however far the gun is.
TEST_F(CrateTest, TheCollisionTestClaimsOnceWithinReachForAShotGoingOnPastTheAimPoint) {
    // Shots of radius 10: the reach is 12.5 from the aim point (0, 2.5, 0).
    const OrnVector3 none(0, 0, 0);
    const struct {
        const char* what;
        OrnVector3 centre;
        bool segment; // from `from` to the centre
        OrnVector3 from;
        OrnVector3 motion;
        int kind;
        bool claimed;
        int reply;
    } cases[] = {
        {"past the aim point, going on", {5, 2.5f, 0}, false, none, {100, 0, 0}, 0, true, 3},
        {"a segment through it", {5, 2.5f, 0}, true, {-50, 2.5f, 0}, {100, 0, 0}, 0, true, 3},
        {"a beam from afar", {-600, 2.5f, 0}, true, {40, 2.5f, 0}, {100, 0, 0}, 0, true, 3},
        {"a beam beside it", {-600, 2.5f, 13}, true, {40, 2.5f, 13}, {100, 0, 0}, 0, false, 2},
        {"a beam short of it", {-600, 2.5f, 0}, true, {-13, 2.5f, 0}, {100, 0, 0}, 0, false, 2},
        {"a shot it bounces", {0, 2.5f, 5}, false, none, {0, 0, 100}, kProjectileGum, true, 1},
        {"still coming towards it", {5, 2.5f, 0}, false, none, {-100, 0, 0}, 0, false, 2},
        {"across it", {5, 2.5f, 0}, false, none, {0, 0, 100}, 0, false, 2},
        {"just within reach", {12.4f, 2.5f, 0}, false, none, {100, 0, 0}, 0, true, 3},
        {"at the reach", {12.5f, 2.5f, 0}, false, none, {100, 0, 0}, 0, false, 2},
    };
    std::string level = kPost;
    for (size_t i = 0; i < std::size(cases); i++)
        level += CrateAt(0, int(i + 1), 0.0f);
    LoadLevel(level, CrateTypes());
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        Crate* crate = PropAs<Crate>(int(i + 1));
        ASSERT_NE(crate, nullptr);
        Inbox().clear();
        OrnVector3 start = c.segment ? c.from : c.centre;
        OrnVector3 end = c.centre;
        GameCollisionResult result{};
        Message_ProjectileCollisionTest test;
        test.id = kMsgProjectileCollisionTest;
        test.projectileKind = c.kind;
        test.start = &start;
        test.end = c.segment ? &end : nullptr;
        test.radius = 10.0f;
        test.velocity = c.motion;
        test.result = &result;
        crate->Message(&test);
        EXPECT_EQ(result.owner, c.claimed ? crate : nullptr);
        EXPECT_EQ(test.handled, c.reply);
        if (c.claimed) {
            EXPECT_FLOAT_EQ(result.point.y, kAimHeight);
            EXPECT_FLOAT_EQ(result.point.x, 0.0f);
        }
        EXPECT_EQ(crate->shatterState, c.reply == 3 ? kShatterShattering : kShatterWhole);
        EXPECT_EQ(InboxOf(kPostId), c.reply == 3 ? std::vector<int>{51} : std::vector<int>{});
        // Only the first claim counts: a test another prop has taken is left alone.
        GameCollisionResult taken{};
        taken.owner = &hero;
        Message_ProjectileCollisionTest again = test;
        again.result = &taken;
        again.handled = kProjectileNotHandled;
        crate->Message(&again);
        EXPECT_EQ(taken.owner, &hero);
        EXPECT_EQ(again.handled, kProjectileNotHandled);
    }
}

// A crate broken from outside stays open to hits: its gadget's shot plays the sound and sends
// "OnHit" while the pieces fly, without stopping or reflecting; once they are gone the next
// such shot ends in the crate, which then takes no more.
TEST_F(CrateTest, ABreakFromOutsideLeavesTheCrateTakingHitsWhileItsPiecesFly) {
    LoadLevel(std::string(kPost) + CrateAt(0, 1, 0.0f), CrateTypes());
    Crate* c = PropAs<Crate>(1);
    ASSERT_NE(c, nullptr);
    c->trace = true;
    testing::internal::CaptureStdout();
    Bare(c, kMsgShatter);
    Message_ProjectileCollision beam = Hit(kProjectileLightBeam);
    c->Message(&beam);
    Message_ProjectileCollision gum = Hit(kProjectileGum);
    c->Message(&gum);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "shatter: t=0.00 Crate0 state 2\ncrate: Crate0 kind 0 reply 2\n"
                       "crate: Crate0 kind 6 reply 2\n");
    EXPECT_EQ(beam.handled, kProjectileNotHandled);
    EXPECT_EQ(gum.handled, kProjectileNotHandled);
    EXPECT_EQ(Sounds(391), 1);
    EXPECT_EQ(InboxOf(kPostId), std::vector<int>{51});
    EXPECT_TRUE(c->intact);
    Frames(c, 40);
    ASSERT_EQ(c->shatterState, kShatterGone);
    Message_ProjectileCollision after = Hit(kProjectileLightShot);
    c->Message(&after);
    EXPECT_EQ(after.handled, kProjectileAbsorbed);
    EXPECT_FALSE(c->intact);
    EXPECT_EQ(Sounds(391), 2);
    EXPECT_EQ(InboxOf(kPostId), (std::vector<int>{51, 51}));
}

TEST_F(CrateTest, ThePlayDeadBlastBreaksAnySubtypeInReachWithoutOnHit) {
    std::string level = kPost;
    int id = 1;
    for (int s : {0, 1, 2, 3, 7})
        level += CrateAt(s, id++, 0.0f);
    level += CrateAt(0, 10, 0.0f) + CrateAt(0, 11, 0.0f) + CrateAt(0, 12, 0.0f);
    LoadLevel(level, CrateTypes());
    // The blast at (0, -20, 60): 60 units off, 22.5 below the aim point.
    auto Blast = [](OrnProp* p, float rangeSq, float heightLimit) {
        Message_PlayDeadAreaEffectDamage m;
        m.id = kMsgPlayDeadAreaEffectDamage;
        m.position = OrnVector4(0.0f, -20.0f, 60.0f, 0.0f);
        m.rangeSquared = rangeSq;
        m.heightLimit = heightLimit;
        p->Message(&m);
    };
    const int sounds[] = {391, 390, 390, 392, 392};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        Crate* c = PropAs<Crate>(i + 1);
        ASSERT_NE(c, nullptr);
        ProgressFakes::log().clear();
        Blast(c, 5000.0f, 30.0f);
        EXPECT_EQ(c->shatterState, kShatterShattering);
        EXPECT_FALSE(c->intact);
        EXPECT_EQ(ProgressFakes::Lines("sound"),
                  std::vector<std::string>{"sound " + std::to_string(sounds[i])});
    }
    EXPECT_TRUE(InboxOf(kPostId).empty()) << "the blast sends no OnHit";
    // Out of reach, too far below, and while the pieces already fly: nothing.
    Crate* far = PropAs<Crate>(10);
    Crate* low = PropAs<Crate>(11);
    Crate* flying = PropAs<Crate>(12);
    ASSERT_TRUE(far && low && flying);
    Blast(far, 4000.0f, 30.0f);
    Blast(low, 5000.0f, 20.0f);
    Bare(flying, kMsgShatter);
    Blast(flying, 5000.0f, 30.0f);
    EXPECT_EQ(far->shatterState, kShatterWhole);
    EXPECT_EQ(low->shatterState, kShatterWhole);
    EXPECT_TRUE(far->intact && low->intact && flying->intact);
}

TEST_F(CrateTest, TheTutorialPlaysOncePerSaveAtTheFirstCrateTheHeroComesNear) {
    LoadLevel(std::string(kPost) + CrateAt(0, 1, 0.0f) + CrateAt(3, 2, 2000.0f), CrateTypes());
    Crate* first = PropAs<Crate>(1);
    Crate* second = PropAs<Crate>(2);
    ASSERT_TRUE(first && second);
    // Without a hero nothing plays.
    Frames(first, 1);
    gb.hero = &hero;
    hero.SetPos(0.0f, 0.0f, 501.0f);
    Frames(first, 2);
    Frames(second, 2);
    EXPECT_TRUE(ProgressFakes::Lines("play").empty());
    hero.SetPos(2000.0f, 0.0f, 499.0f);
    Frames(first, 2);
    Frames(second, 2);
    EXPECT_EQ(ProgressFakes::Lines("play"), std::vector<std::string>{"play 10 3 now"});
    EXPECT_TRUE(gb.gameStateData.GetPlayOnce(kCratePlayOnceFlag));
    hero.SetPos(0.0f, 0.0f, 0.0f);
    Frames(first, 2);
    Frames(second, 2);
    EXPECT_EQ(ProgressFakes::Count("play"), 1);
}

TEST_F(CrateTest, AimedAtItOffersItsAimPointUntilItBreaks) {
    LoadLevel(std::string(kPost) + CrateAt(0, 1, 0.0f), CrateTypes());
    Crate* c = PropAs<Crate>(1);
    ASSERT_NE(c, nullptr);
    auto Aim = [&] {
        const OrnVector3 from(0.0f, kAimHeight, 200.0f);
        Message_AquireWeaponTarget m;
        m.InitHero(&from, OrnVector3(0.0f, 0.0f, -1.0f));
        c->Message(&m);
        return m;
    };
    Message_AquireWeaponTarget aimed = Aim();
    EXPECT_EQ(aimed.bestProp, c);
    EXPECT_FLOAT_EQ(aimed.bestPosition.y, kAimHeight);
    Message_ProjectileCollision beam = Hit(kProjectileLightBeam);
    c->Message(&beam);
    EXPECT_EQ(Aim().bestProp, nullptr);
}

// A reset makes a broken crate whole, but it takes no further hits: data may count on "OnHit"
// once.
TEST_F(CrateTest, MadeWholeByAResetItStandsButTakesNoMoreHits) {
    LoadLevel(std::string(kPost) + CrateAt(0, 1, 0.0f), CrateTypes());
    Crate* c = PropAs<Crate>(1);
    ASSERT_NE(c, nullptr);
    Message_ProjectileCollision beam = Hit(kProjectileLightBeam);
    c->Message(&beam);
    ASSERT_EQ(beam.handled, kProjectileAbsorbed);
    Bare(c, kMsgPropReset);
    EXPECT_EQ(c->shatterState, kShatterWhole);
    EXPECT_EQ(Shown(c->model), (std::vector<std::string>{"body"}));
    ProgressFakes::log().clear();
    Inbox().clear();
    Message_ProjectileCollision again = Hit(kProjectileLightBeam);
    c->Message(&again);
    EXPECT_EQ(again.handled, kProjectileNotHandled);
    EXPECT_EQ(c->shatterState, kShatterWhole);
    EXPECT_TRUE(ProgressFakes::Lines("sound").empty());
    EXPECT_TRUE(InboxOf(kPostId).empty());
    // Still breakable from outside.
    Bare(c, kMsgShatter);
    EXPECT_EQ(c->shatterState, kShatterShattering);
}

TEST_F(CrateTest, AStaticCrateTypeIsReportedOnce) {
    LoadLevel("[Still]\n{\nID = 1\npos = 0, 0, 0\n[-]\nID = 2\npos = 50, 0, 0\n}\n",
              "[Still]\nalias = CLS_Crate\nModel = box\nType = static\n");
    const std::string warning = "Still: a static type is reached by no area message";
    const size_t first = loadPrinted.find(warning);
    EXPECT_NE(first, std::string::npos) << loadPrinted;
    EXPECT_EQ(loadPrinted.find(warning, first + 1), std::string::npos) << loadPrinted;
}

} // namespace
