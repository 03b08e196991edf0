// The pipe bulge and the steam ruv: the bulge's swelling and easing back; the ruv's messages
// against its state and outlets, its scald broadcast and "OnDestroy", its jet's particles and the
// steam system the jets share.
#include <cmath>

#include "game/framework/projectilemessages.h"
#include "tests/game/bosses/waterarenafixture.h"

namespace {

using arenatest::Listener;
using arenatest::WaterArenaTest;

float PulseAt(WaterPipeBulge& b) {
    return b.animScript->current.pos;
}

TEST_F(WaterArenaTest, TheBulgeSwellsToTheMiddleAndEasesBackExactly) {
    WaterPipeBulge& b = Bulge();
    ASSERT_NE(b.animScript->current.anim, nullptr);
    EXPECT_FLOAT_EQ(PulseAt(b), 0.0f);
    // Nothing to do: it stays put.
    for (int i = 0; i < 10; i++)
        Frame(&b);
    EXPECT_FLOAT_EQ(PulseAt(b), 0.0f);
    // 150: forward in equal steps, stopping exactly on the middle.
    Bare(&b, kMsgWaterPipeBlocked);
    float last = 0.0f;
    int frames = 0;
    while (PulseAt(b) != 0.5f && frames < 1000) {
        Frame(&b);
        frames++;
        ASSERT_GT(PulseAt(b), last);
        ASSERT_LE(PulseAt(b), 0.5f);
        last = PulseAt(b);
    }
    EXPECT_FLOAT_EQ(PulseAt(b), 0.5f);
    EXPECT_GT(frames, 2);
    EXPECT_FLOAT_EQ(b.animScript->speed, 0.0f);
    const int forward = frames;
    // 151: back, stopping exactly on 0, in as many steps.
    Bare(&b, kMsgWaterPipeUnblocked);
    frames = 0;
    while (PulseAt(b) != 0.0f && frames < 1000) {
        Frame(&b);
        frames++;
        ASSERT_LT(PulseAt(b), last);
        last = PulseAt(b);
    }
    EXPECT_FLOAT_EQ(PulseAt(b), 0.0f);
    EXPECT_NEAR(frames, forward, 1);
    // Told 150 while easing back, it turns round and stops at the middle.
    Bare(&b, kMsgWaterPipeBlocked);
    for (int i = 0; i < forward; i++)
        Frame(&b);
    Bare(&b, kMsgWaterPipeUnblocked);
    for (int i = 0; i < forward / 2; i++)
        Frame(&b);
    const float midway = PulseAt(b);
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, 0.5f);
    Bare(&b, kMsgWaterPipeBlocked);
    Frame(&b);
    EXPECT_GT(PulseAt(b), midway);
    for (int i = 0; i < forward; i++)
        Frame(&b);
    EXPECT_FLOAT_EQ(PulseAt(b), 0.5f);
    // 147 puts it back at the start at once.
    Bare(&b, kMsgHeroRestarted);
    EXPECT_FLOAT_EQ(PulseAt(b), 0.0f);
    EXPECT_FLOAT_EQ(b.targetPosition, 0.0f);
}

TEST_F(WaterArenaTest, ABulgeWhoseClipWrapsBelowTheStartStopsAtTheStart) {
    WaterPipeBulge& b = Bulge(true);
    // Just above the start, easing back: the step wraps round to the clip's end.
    b.targetPosition = 0.0f;
    b.animScript->JumpToPos(0.001f);
    Frame(&b);
    EXPECT_FLOAT_EQ(PulseAt(b), 0.0f);
}

TEST_F(WaterArenaTest, ABulgeWithoutItsClipStaysStill) {
    bulges.emplace_back(Load(std::make_unique<BulgeRig>(), "WaterPipeBulge", OrnVector3(0, 0, 0),
                             {}, {}, {"other loop"}));
    WaterPipeBulge& b = bulges.back()->prop;
    EXPECT_EQ(bulges.back()->type.pulse, nullptr);
    Bare(&b, kMsgWaterPipeBlocked);
    for (int i = 0; i < 10; i++)
        Frame(&b);
    EXPECT_FLOAT_EQ(b.targetPosition, 0.5f);
}

TEST_F(WaterArenaTest, TheRuvsMessagesAgainstItsStateAndOutlets) {
    SteamRuv& r = Ruv(OrnVector3(100, 0, 0));
    HandModel& m = *ruvs.back()->body;
    const OrnVector3 emitter(100, 20, 30);
    EXPECT_LT((r.emitterPosition - emitter).Magnitude(), 1e-3f);
    auto shown = [&]() {
        return std::string(m.Shown("m_SteamRuv1") ? "1" : "-") +
               (m.Shown("m_SteamRuv2") ? "2" : "-") + (m.Shown("m_SteamRuv3") ? "3" : "-");
    };
    EXPECT_EQ(shown(), "1--");
    struct Step {
        int id;
        bool steamOn, broken;
        int stage;
        const char* outlets;
        int sound; // -1 none
    } steps[] = {
        {kMsgSteamOn, true, false, 0, "1--", -1},
        {kMsgSteamOff, false, false, 0, "1--", -1},
        {kMsgSteamOn, true, false, 0, "1--", -1},
        {kMsgSteamRuvHit, true, false, 1, "-2-", 509}, // cracked, still steaming
        {kMsgShatter, false, true, 2, "--3", 510},     // smashed: steam off for good
        {kMsgSteamOn, true, true, 2, "--3", -1},
        {kMsgSteamRuvHit, true, true, 3, "---", 509}, // a stage past the third shows none
        {kMsgHeroRestarted, false, false, 0, "1--", -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        ProgressFakes::sounds().clear();
        Bare(&r, s.id);
        EXPECT_EQ(r.steamOn, s.steamOn);
        EXPECT_EQ(r.broken, s.broken);
        EXPECT_EQ(r.stage, s.stage);
        EXPECT_EQ(shown(), s.outlets);
        ASSERT_EQ(ProgressFakes::sounds().size(), s.sound < 0 ? 0u : 1u);
        if (s.sound >= 0) {
            const ProgressFakes::SoundCall& c = ProgressFakes::sounds()[0];
            EXPECT_EQ(c.event, s.sound);
            EXPECT_FLOAT_EQ(c.x, emitter.x);
            EXPECT_FLOAT_EQ(c.y, emitter.y);
            EXPECT_FLOAT_EQ(c.z, emitter.z);
        }
    }
    EXPECT_TRUE(r.active);
    EXPECT_EQ(r.shatterState, kShatterWhole);
}

TEST_F(WaterArenaTest, ARuvWithoutOutletsOrEmitterShowsNoneAndJetsFromItself) {
    SteamRuv& r = Ruv(OrnVector3(0, 0, 500), false, false);
    EXPECT_LT((r.emitterPosition - OrnVector3(0, 0, 500)).Magnitude(), 1e-3f);
    Bare(&r, kMsgSteamRuvHit);
    Bare(&r, kMsgShatter);
    EXPECT_EQ(r.stage, 2);
}

TEST_F(WaterArenaTest, ASteamingRuvOffersAScaldEachFrameAndSendsOnDestroyWhenItHits) {
    SteamType();
    SteamRuv& r = Ruv(OrnVector3(0, 0, 0));
    Listener target;
    r.onDestroy.SetTarget(&target, "SteamOff");
    // A boss of the scald group who is scalded from the second frame on, and a prop of another
    // group near by that is not asked.
    struct Scalded : Listener {
        bool burns = false;
        std::vector<Message_SteamCollision> offers;
        Scalded() : Listener(2) {}
        void Message(OrnMessage* m) override {
            Listener::Message(m);
            if (m->id != kMsgSteamCollision) return;
            auto* s = static_cast<Message_SteamCollision*>(m);
            offers.push_back(*s);
            if (burns) s->hit = true;
        }
    } boss;
    boss.place.SetTranslation(OrnVector3(0, 0, 1000));
    Listener bystander(4);
    scene.props = {&boss, &bystander};
    Frame(&r);
    EXPECT_TRUE(boss.offers.empty()); // steam off
    Bare(&r, kMsgSteamOn);
    Frame(&r);
    ASSERT_EQ(boss.offers.size(), 1u);
    const Message_SteamCollision& o = boss.offers[0];
    EXPECT_EQ(o.ruv, &r);
    EXPECT_FLOAT_EQ(o.radius, 700.0f);
    EXPECT_LT((o.emitter - r.emitterPosition).Magnitude(), 1e-3f);
    EXPECT_FALSE(o.hit);
    ASSERT_EQ(scene.Count(kMsgSteamCollision), 1);
    const bosstest::SceneMessage& sent = scene.sent.back();
    EXPECT_EQ(sent.mask, 2u);
    EXPECT_TRUE(sent.hasCentre);
    EXPECT_FLOAT_EQ(sent.radius, 1400.0f);
    EXPECT_LT((sent.centre - r.emitterPosition).Magnitude(), 1e-3f);
    EXPECT_EQ(bystander.Count(kMsgSteamCollision), 0);
    EXPECT_EQ(target.heard.size(), 0u);
    // Scalded: "OnDestroy" on every frame the offer comes back hit.
    boss.burns = true;
    for (int i = 0; i < 3; i++)
        Frame(&r);
    EXPECT_EQ(target.Count(153), 3);
    // Smashed, it neither scalds nor sprays, even told to steam.
    Bare(&r, kMsgShatter);
    Bare(&r, kMsgSteamOn);
    const size_t offers = boss.offers.size();
    const size_t particles = steamSystems.back()->made.size();
    for (int i = 0; i < 3; i++)
        Frame(&r);
    EXPECT_EQ(boss.offers.size(), offers);
    EXPECT_EQ(steamSystems.back()->made.size(), particles);
    EXPECT_EQ(target.Count(153), 3);
}

TEST_F(WaterArenaTest, EachFrameOfSteamMakesTenParticles) {
    SteamType();
    SteamRuv& r = Ruv(OrnVector3(0, 0, 0));
    ASSERT_EQ(steamSystems.size(), 1u);
    ParticleRecorder<SteamRuvPS>& steam = *steamSystems[0];
    EXPECT_FLOAT_EQ(steam.drag, 0.955f);
    Bare(&r, kMsgSteamOn);
    Frame(&r);
    ASSERT_EQ(steam.made.size(), 10u);
    for (size_t i = 0; i < steam.made.size(); i++) {
        SCOPED_TRACE(i);
        const OrnParticle& p = steam.made[i]->p;
        const OrnParticleSystem::Data& d = steam.Data(i);
        const OrnVector3 offset(p.position.x - r.emitterPosition.x,
                                p.position.y - r.emitterPosition.y,
                                p.position.z - r.emitterPosition.z);
        // Out along a level direction, up to 50 from the emitter; the velocity along the same
        // direction at 600 to 900, sinking at 130.
        EXPECT_NEAR(offset.y, 0.0f, 1e-3f);
        EXPECT_LT(offset.Magnitude(), 50.0f);
        const float speed = std::hypot(d.velocity.x, d.velocity.z);
        EXPECT_GE(speed, 600.0f - 1e-2f);
        EXPECT_LT(speed, 900.0f);
        EXPECT_FLOAT_EQ(d.velocity.y, -130.0f);
        if (offset.Magnitude() > 1.0f) {
            EXPECT_NEAR((offset.x * d.velocity.z - offset.z * d.velocity.x) /
                            (offset.Magnitude() * speed),
                        0.0f, 1e-3f);
        }
        EXPECT_GE(d.sizeScale, 1.4f);
        EXPECT_LT(d.sizeScale, 1.9f);
        EXPECT_GE(d.spin, -6.2831853f);
        EXPECT_LT(d.spin, 6.2831853f);
        EXPECT_GE(p.angle, -3.1415927f);
        EXPECT_LT(p.angle, 3.1415927f);
    }
    // A system that can supply only some of them: the rest are skipped.
    steam.room = 4;
    Frame(&r);
    EXPECT_EQ(steam.made.size(), 14u);
}

TEST_F(WaterArenaTest, EveryRuvMakesItsOwnSteamSystemAllJetsSprayIntoTheLastAndUnloadingLetsItGo) {
    SteamType();
    SteamRuv& first = Ruv(OrnVector3(0, 0, 0));
    SteamRuv& second = Ruv(OrnVector3(500, 0, 0));
    ASSERT_EQ(steamSystems.size(), 2u);
    EXPECT_EQ(SteamRuv::pSteamPS, steamSystems[1].get());
    Bare(&first, kMsgSteamOn);
    Bare(&second, kMsgSteamOn);
    Frame(&first);
    Frame(&second);
    EXPECT_EQ(steamSystems[0]->made.size(), 0u);
    EXPECT_EQ(steamSystems[1]->made.size(), 20u);
    // The first ruv unloaded lets the system go without writing into it (the scene may have
    // released it already: here it is garbage that the write would show).
    EXPECT_FLOAT_EQ(steamSystems[1]->drag, 0.955f);
    steamSystems[1]->drag = -7.0f;
    Unload(ruvs[0].get());
    EXPECT_FLOAT_EQ(steamSystems[1]->drag, -7.0f);
    EXPECT_EQ(SteamRuv::pSteamPS, nullptr);
    // The other one sprays no more.
    Frame(&second);
    EXPECT_EQ(steamSystems[1]->made.size(), 20u);
    ruvs.erase(ruvs.begin());
}

TEST_F(WaterArenaTest, WithoutTheSteamTypeTheJetSpraysNothingButStillScalds) {
    SteamType(false);
    SteamRuv& r = Ruv(OrnVector3(0, 0, 0));
    EXPECT_EQ(SteamRuv::pSteamPS, nullptr);
    Listener boss(2);
    scene.props = {&boss};
    Bare(&r, kMsgSteamOn);
    Frame(&r);
    EXPECT_EQ(boss.Count(kMsgSteamCollision), 1);
}

TEST_F(WaterArenaTest, TheRuvStopsShotsThatMeetItsSphereAndTakesNothingFromThem) {
    SteamRuv& r = Ruv(OrnVector3(0, 0, 0));
    OrnVector3 start(0, 30, 300), end(0, 30, -300), wide(400, 30, 300), wideEnd(400, 30, -300);
    struct Case {
        OrnVector3* from;
        OrnVector3* to;
        bool claimed;
    } cases[] = {{&start, &end, true}, {&wide, &wideEnd, false}};
    for (const Case& c : cases) {
        GameCollisionResult result{};
        Message_ProjectileCollisionTest test;
        test.id = kMsgProjectileCollisionTest;
        test.projectileKind = kProjectileGum;
        test.start = c.from;
        test.end = c.to;
        test.result = &result;
        r.Message(&test);
        EXPECT_EQ(result.owner, c.claimed ? &r : nullptr);
        EXPECT_EQ(test.handled, c.claimed ? kProjectileAbsorbed : kProjectileNotHandled);
    }
    EXPECT_EQ(r.stage, 0);
    EXPECT_FALSE(r.steamOn);
    EXPECT_EQ(r.shatterState, kShatterWhole);
}

} // namespace
