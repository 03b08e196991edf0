// The teleporter: paired pads, remembered activation and the light spiral.
#include "game/triggers/teleportprop.h"

#include <cmath>

#include "engine/core/math/random.h"
#include "tests/game/triggers/triggerfixture.h"
#include "game/demo/demoextras.h"
#include "game/effects/gameparticles.h"

namespace {

// Teleporters are driven here by hand: a test loads level text, places the traveller, updates the
// pads, then reads the logged messages, the copied teleport fields and the trigger flags. The
// receiver just logs a teleport message and does not move, so a test has to walk him to the far
// pad itself. The pointers lead to props the scene owns and are null until a test loads a level
// and fetches them. The spiral tests reuse the fixture with a lone pad and read the particles it
// adds to the light particle system.
class TeleportTest : public TriggerTest {
  protected:
    // The traveller (ID 9) walks along X; the pads watch and move it.
    void Walk(float x) {
        traveller->SetPos(x, 0, 0);
        a->Update();
        // Null when a test fetches just pad A; pad B then gets no update, and a change in its
        // flags comes from A.
        if (b) b->Update();
    }
    // Two pads 1000 apart, A at 0 sending to B's side, B at 1000 sending back.
    void LoadPair() {
        // The traveller starts 5000 out along Z, outside both spheres, so no pad finds him inside
        // before the first Walk. TriggerTargetID names whom a pad watches, TeleportProp whom it
        // sends; here both are 9.
        LoadLevel("[Receiver]\n{\nID = 8, listener\n[-]\nID = 9, traveller\n"
                  "pos = 0, 0, 5000\n}\n"
                  "[Teleport]\n{\nID = 21, padA\nOtherTeleporter = 22\nTeleportProp = 9\n"
                  "TriggerTargetID = 9\n"
                  "triggersphere\n{\npos = 0, 0, 0\nradius = 50\n}\nTeleportPos = 1000, 0, 0\n"
                  "TeleportYaw = 1.5\nTeleportType = 2\nCameraPos\n{\npos = 900, 100, 0\n}\n"
                  "OnEnter\n{\nMessage = Open\nTargetID = 8\n}\n"
                  "[-]\nID = 22, padB\nOtherTeleporter = 21\nTeleportProp = 9\n"
                  "TriggerTargetID = 9\n"
                  "triggersphere\n{\npos = 1000, 0, 0\nradius = 50\n}\nTeleportPos = 0, 0, 0\n"
                  "OnEnter\n{\nMessage = Close\nTargetID = 8\n}\n}\n");
        a = PropAs<TeleportProp>(21);
        b = PropAs<TeleportProp>(22);
        traveller = PropAs<ReceiverProp>(9);
        ASSERT_NE(traveller, nullptr);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    TeleportProp* a = nullptr;
    TeleportProp* b = nullptr;
    ReceiverProp* traveller = nullptr;
};

TEST_F(TeleportTest, APairedPadSendsTheHeroOverAndTheOtherWaitsUntilHeLeaves) {
    LoadPair();
    EXPECT_EQ(a->teleported, traveller);
    Walk(0);
    // A reference, not a copy, so the checks after the second teleport read the newer message
    // through it.
    const TeleportCopy& got = traveller->teleport;
    ASSERT_TRUE(got.got);
    EXPECT_EQ(got.sender, a);
    EXPECT_FLOAT_EQ(got.position.x, 1000.0f);
    EXPECT_FLOAT_EQ(got.cameraPosition.x, 900.0f);
    EXPECT_FLOAT_EQ(got.cameraPosition.y, 100.0f);
    EXPECT_FLOAT_EQ(got.yaw, 1.5f);
    EXPECT_EQ(got.type, 2);
    // B was updated right after A, with the traveller still at 0 and outside B, and yet it stays
    // silent. Being outside does not lift the silence; leaving B after having been inside does.
    EXPECT_NE(b->trigger.flags & kTriggerSilent, 0u);
    // He arrives inside B: no teleport, no "OnEnter" of B.
    Walk(1000);
    // Ten units from B's centre and still within its radius of 50, so the silence has to last
    // beyond the update in which he arrived.
    Walk(1010);
    EXPECT_EQ(InboxOf(9), (std::vector<int>{kMsgTeleport}));
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53}));
    // Out of B, then in again: now B sends him back and silences A.
    Walk(3000);
    EXPECT_EQ(b->trigger.flags & kTriggerSilent, 0u);
    Walk(1000);
    EXPECT_EQ(InboxOf(9), (std::vector<int>{kMsgTeleport, kMsgTeleport}));
    EXPECT_EQ(got.sender, b);
    EXPECT_FLOAT_EQ(got.position.x, 0.0f);
    EXPECT_NE(a->trigger.flags & kTriggerSilent, 0u);
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53, 54}));
}

TEST_F(TeleportTest, WithoutATeleportedPropThePartnerIsStillBlocked) {
    // No prop carries ID 77, so the pad has nobody to send, while its trigger still watches the
    // traveller. Neither pad has an "OnEnter" block, so the empty inbox checked below means that
    // no teleport message went out.
    LoadLevel("[Receiver]\n{\nID = 9, traveller\n}\n"
              "[Teleport]\n{\nID = 21, padA\nOtherTeleporter = 22\nTeleportProp = 77\n"
              "TriggerTargetID = 9\ntriggersphere\n{\nradius = 50\n}\n[-]\nID = 22, padB\n"
              "triggersphere\n{\npos = 1000, 0, 0\nradius = 50\n}\n}\n");
    a = PropAs<TeleportProp>(21);
    traveller = PropAs<ReceiverProp>(9);
    EXPECT_EQ(a->teleported, nullptr);
    Walk(0);
    EXPECT_TRUE(Inbox().empty());
    EXPECT_NE(PropAs<TeleportProp>(22)->trigger.flags & kTriggerSilent, 0u);
}

TEST_F(TeleportTest, ActivationWithPlayOnce2IsRememberedAcrossARestart) {
    LoadLevel("[Teleport]\n{\nID = 21, pad\nbActive = 0\nPlayOnce2 = 1\n"
              "triggersphere\n{\nradius = 50\n}\n}\n");
    a = PropAs<TeleportProp>(21);
    EXPECT_FALSE(a->trigger.IsActive());
    EXPECT_EQ(a->trigger.playOnce.playOnceId, -1) << "PlayOnce2 is the teleporter's own";
    // A restart before any activation must leave the pad off; otherwise the same check after the
    // message would prove nothing.
    scene->ResetAll();
    EXPECT_FALSE(a->trigger.IsActive());
    OrnMessage on{kMsgActivate};
    a->Message(&on);
    EXPECT_TRUE(a->trigger.IsActive());
    scene->ResetAll();
    EXPECT_TRUE(a->trigger.IsActive()) << "active from the start after a restart";
    // 52 switches it off for this play only.
    OrnMessage off{kMsgDeactivate};
    a->Message(&off);
    EXPECT_FALSE(a->trigger.IsActive());
    scene->ResetAll();
    EXPECT_TRUE(a->trigger.IsActive());
}

// ---- the light spiral ----

struct SpiralParticle {
    // Filled by position in Particles(), so the member order must match the list there; size and
    // spin are both floats and would swap without a compile error.
    OrnVector4 position, colour;
    float angle, size, spin;
    OrnVector3 velocity;
};

class TeleportSpiralTest : public TeleportTest {
  protected:
    // An active pad needs no bActive line. With no target ID and no hero the trigger has nobody to
    // watch, which leaves the spiral as the pad's sole activity.
    void LoadPad(bool active) {
        LoadLevel(std::string("[LightParticleSystem]\n{\npos = 0, 0, 0\n}\n[Teleport]\n{\n"
                              "ID = 21, pad\nParticlePos = 100, 10, -50\n") +
                  (active ? "" : "bActive = 0\n") + "triggersphere\n{\nradius = 50\n}\n}\n");
        a = PropAs<TeleportProp>(21);
        ASSERT_NE(gb.lightParticleSystem, nullptr);
    }
    // The system's particles in the order they were made (one chunk holds 24).
    std::vector<SpiralParticle> Particles() {
        std::vector<SpiralParticle> out;
        OrnBaseParticleSystem::ParticleRec it;
        for (OrnParticle* p = gb.lightParticleSystem->GetFirstParticle(&it); p;
             p = gb.lightParticleSystem->GetNextParticle(&it)) {
            OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
            out.push_back({p->position, p->colour, p->angle, d->sizeScale, d->spin, d->velocity});
        }
        return out;
    }
};

TEST_F(TeleportSpiralTest, AnInactivePadShowsNoParticles) {
    LoadPad(false);
    for (int i = 0; i < 60; i++)
        a->Update();
    EXPECT_EQ(gb.lightParticleSystem->particleCount, 0);
}

TEST_F(TeleportSpiralTest, ThirtyParticlesASecond) {
    LoadPad(true);
    for (int i = 0; i < 60; i++)
        a->Update();
    // Sixty frames of 1/60 s make one second, so 30 are due; summing the frame times in floats may
    // shift the last one across the boundary.
    EXPECT_GE(gb.lightParticleSystem->particleCount, 29);
    EXPECT_LE(gb.lightParticleSystem->particleCount, 31);
    // A long frame catches up: half a second more gives 15 more.
    int before = gb.lightParticleSystem->particleCount;
    gUpdateTimeDelta = 0.5f;
    a->Update();
    EXPECT_EQ(gb.lightParticleSystem->particleCount - before, 15);
}

TEST_F(TeleportSpiralTest, TheSpiralTurnsAtTheTopAndBottomAndDrawsFromTheViewSeed) {
    LoadPad(true);
    viewSeed = 1234;
    // This copy replays the draws the pad makes from viewSeed. Each particle takes six, checked in
    // the loop in the order they were drawn, so one draw more, fewer or swapped upsets the
    // comparisons that follow.
    int seed = viewSeed;
    u32 gameSeed = nRndSeed;
    // Twenty stays below the 24 of one chunk, so Particles() returns them in order. With one
    // particle about every second frame this takes some 40 frames; the limit of 100 ends the loop
    // if none appear.
    for (int frames = 0; gb.lightParticleSystem->particleCount < 20 && frames < 100; frames++)
        a->Update();
    std::vector<SpiralParticle> made = Particles();
    ASSERT_EQ(made.size(), 20u);
    EXPECT_EQ(nRndSeed, gameSeed) << "the game's own sequence is untouched";
    const OrnVector4 rising(0.1f, 0.6f, 1.0f, 1.0f), falling(0.4f, 0.5f, 0.8f, 1.0f);
    for (int k = 0; k < 20; k++) {
        const SpiralParticle& p = made[size_t(k)];
        // Heights 10, 20, ... 180, then down: 170, 160.
        float height = k < 18 ? 10.0f * float(k + 1) : 180.0f - 10.0f * float(k - 17);
        // Sixteen particles make a full turn. The first stands at 22.5 degrees: x = 100 + 75 *
        // 0.383 = 128.7 and z = -50 + 75 * 0.924 = 19.3.
        float angle = std::fmod(float(k + 1) * ORN_PI / 8.0f, ORN_TWO_PI);
        EXPECT_NEAR(p.position.y, 10.0f + height, 1e-3f) << "particle " << k;
        EXPECT_NEAR(p.position.x, 100.0f + 75.0f * std::sin(angle), 1e-2f) << "particle " << k;
        EXPECT_NEAR(p.position.z, -50.0f + 75.0f * std::cos(angle), 1e-2f) << "particle " << k;
        // The bound is 17 here but 18 for the height: particle 17 sits at the top, 180, and
        // already has the falling colour, because the turn comes before the colour is given.
        const OrnVector4& c = k < 17 ? rising : falling;
        EXPECT_FLOAT_EQ(p.colour.y, c.y) << "particle " << k;
        EXPECT_FLOAT_EQ(p.colour.x, c.x) << "particle " << k;
        // Rotation, size, velocity z, y, x, spin.
        EXPECT_FLOAT_EQ(p.angle, OrnRand_Float(&seed, -ORN_PI, ORN_PI));
        EXPECT_FLOAT_EQ(p.size, OrnRand_Float(&seed, 1.2f, 4.2f));
        EXPECT_FLOAT_EQ(p.velocity.z, OrnRand_Float(&seed, -20.0f, 20.0f));
        EXPECT_FLOAT_EQ(p.velocity.y, OrnRand_Float(&seed, -20.0f, 20.0f));
        EXPECT_FLOAT_EQ(p.velocity.x, OrnRand_Float(&seed, -20.0f, 20.0f));
        EXPECT_FLOAT_EQ(p.spin, OrnRand_Float(&seed, -4.0f * ORN_PI, 4.0f * ORN_PI));
    }
    // Down to 0 turns it up again with the first colour.
    while (gb.lightParticleSystem->particleCount < 36)
        a->Update();
    // Eighteen steps of 10 up and eighteen down bring the 36th particle to 0. The turn belongs to
    // that same step, so the pad is already rising again.
    EXPECT_NEAR(a->spiralHeight, 0.0f, 1e-3f);
    EXPECT_TRUE(a->rising);
    EXPECT_FLOAT_EQ(a->particleColour.y, 0.6f);
}

} // namespace
