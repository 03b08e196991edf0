// The foot-step bursts, checked against the values of the random draws replayed in their
// order from the same seed, for both overloads of every class.
#include <gtest/gtest.h>

#include <functional>

#include "game/effects/gameparticles.h"
#include "tests/game/effects/particlefixture.h"

namespace {

// The state one particle should have straight after emission, before any update. size and alpha
// are the scale factors that the envelope is later multiplied by, not final values.
struct Expected {
    OrnVector3 position, velocity;
    float size, alpha;
};

// Draw(lo, hi) gives the next value of the class's stream.
using Draw = std::function<float(float, float)>;
using Replay = std::function<Expected(const Draw&, float k, float strength, const OrnVector3& pos,
                                      const OrnVector3& dir)>;

// One EmitStep overload of one class, with the formula that predicts its particles.
struct BurstCase {
    const char* key;
    bool directional;
    bool visualStream; // dust: viewSeed; the rest: the global stream
    // Throw factor of a burst's first particle; each later particle gets 0.7 times the one before.
    float kStart;
    Replay replay;
};

// Shared formula of grass, gravel and water. The three draws are separate statements because their
// order must match the effect's: x offset, z offset, then upward speed. Without dir only the
// upward speed remains. With k = 0.2 and dir (300, 50, -120) the velocity is (60, 10 + vy, -24).
Expected Ground(const Draw& d, float k, float s, const OrnVector3& pos, const OrnVector3* dir,
                float spread, float lo, float hi) {
    float px = d(-spread, spread);
    float pz = d(-spread, spread);
    float vy = d(lo, hi);
    OrnVector3 v = dir ? OrnVector3(dir->x * k, dir->y * k + vy, dir->z * k) : OrnVector3(0, vy, 0);
    return {OrnVector3(pos.x + px, pos.y, pos.z + pz), v, s, 1.0f};
}

// The parameters are captured by value, since the returned function lives on in the table after
// this call has ended.
Replay GroundSpread(float spread, float lo, float hi) {
    return [=](const Draw& d, float k, float s, const OrnVector3& p, const OrnVector3&) {
        return Ground(d, k, s, p, nullptr, spread, lo, hi);
    };
}
Replay GroundThrown(float spread, float lo, float hi) {
    return [=](const Draw& d, float k, float s, const OrnVector3& p, const OrnVector3& dir) {
        return Ground(d, k, s, p, &dir, spread, lo, hi);
    };
}

const std::vector<BurstCase>& Bursts() {
    // The order of the entries matters: the refused-particle test picks directional dust as entry
    // 1 and directional grass as entry 3, so new cases belong at the end.
    static const std::vector<BurstCase> cases = {
        {"CLS_FootDustParticleSystem", false, true, 1.0f,
         [](const Draw& d, float, float s, const OrnVector3& p, const OrnVector3&) {
             // Variables in one declaration are initialised from left to right, so the draws come
             // as x, y, z. The same three values serve as velocity and, times the strength, as
             // offset from the point.
             float rx = d(-20, 20), ry = d(6, 10), rz = d(-20, 20);
             return Expected{OrnVector3(p.x + rx * s, p.y + ry * s, p.z + rz * s),
                             OrnVector3(rx, ry, rz), s, 0.1f * s};
         }},
        {"CLS_FootDustParticleSystem", true, true, 1.0f,
         [](const Draw& d, float k, float s, const OrnVector3& p, const OrnVector3& dir) {
             // Velocity is drawn before position here, unlike in the ground formula. The offset is
             // not scaled by the strength.
             float vx = d(-40, 40), vy = d(6, 10), vz = d(-40, 40);
             float px = d(-20, 20), pz = d(-20, 20);
             return Expected{OrnVector3(p.x + px, p.y, p.z + pz),
                             OrnVector3(dir.x * k + vx, dir.y * k + vy, dir.z * k + vz), s,
                             0.1f * s};
         }},
        {"CLS_FootGrassParticleSystem", false, false, 0.2f, GroundSpread(10, 10, 20)},
        {"CLS_FootGrassParticleSystem", true, false, 0.2f, GroundThrown(10, 10, 20)},
        {"CLS_FootGravelParticleSystem", false, false, 0.2f, GroundSpread(20, 20, 30.000002f)},
        {"CLS_FootGravelParticleSystem", true, false, 0.2f, GroundThrown(20, 10, 20)},
        {"CLS_FootWaterParticleSystem", false, false, 0.2f, GroundSpread(10, 20, 40)},
        {"CLS_FootWaterParticleSystem", true, false, 0.2f, GroundThrown(10, 20, 40)},
        // The ripple has no velocity and ignores dir.
        {"CLS_FootRippleParticleSystem", false, false, 0.2f,
         [](const Draw& d, float, float s, const OrnVector3& p, const OrnVector3&) {
             float px = d(-20, 20), pz = d(-20, 20);
             return Expected{OrnVector3(p.x + px, p.y, p.z + pz), OrnVector3(0, 0, 0), s, 1.0f};
         }},
        {"CLS_FootRippleParticleSystem", true, false, 0.2f,
         [](const Draw& d, float, float s, const OrnVector3& p, const OrnVector3&) {
             float px = d(-20, 20), pz = d(-20, 20);
             return Expected{OrnVector3(p.x + px, p.y, p.z + pz), OrnVector3(0, 0, 0), s, 1.0f};
         }},
    };
    return cases;
}

// Calls the class's EmitStep overload.
void Emit(OrnProp* prop, const BurstCase& c, int count, float strength, const OrnVector3& pos,
          const OrnVector3& dir) {
    // A std::string makes the comparisons below look at the text and not at pointer addresses.
    std::string key = c.key;
    // EmitStep is called on the concrete class, hence the generic lambda and the casts. Both
    // branches compile for each class, so each one must offer both overloads.
    auto call = [&](auto* s) {
        if (c.directional)
            s->EmitStep(count, strength, pos, dir);
        else
            s->EmitStep(count, strength, pos);
    };
    // A key without a line here emits nothing and then fails on the particle count, so a class
    // added to Bursts() needs its own line.
    if (key == "CLS_FootDustParticleSystem") call(static_cast<FootDustParticleSystem*>(prop));
    if (key == "CLS_FootGrassParticleSystem") call(static_cast<FootGrassParticleSystem*>(prop));
    if (key == "CLS_FootGravelParticleSystem") call(static_cast<FootGravelParticleSystem*>(prop));
    if (key == "CLS_FootWaterParticleSystem") call(static_cast<FootWaterParticleSystem*>(prop));
    if (key == "CLS_FootRippleParticleSystem") call(static_cast<FootRippleParticleSystem*>(prop));
}

// The expected burst of count particles, the calls in `refused` given no particle (they
// draw nothing, but the throw factor still shrinks).
std::vector<Expected> ReplayBurst(const BurstCase& c, int count, float strength,
                                  const OrnVector3& pos, const OrnVector3& dir, u32 globalSeed,
                                  int visualSeed, const std::vector<bool>& refused = {}) {
    // The global overload of OrnRand_Float advances nRndSeed, so it is saved here and put back at
    // the end. The visual stream runs on a local copy and leaves viewSeed alone.
    u32 savedGlobal = nRndSeed;
    nRndSeed = globalSeed;
    int seed = visualSeed;
    Draw draw = [&](float lo, float hi) {
        return c.visualStream ? OrnRand_Float(&seed, lo, hi) : OrnRand_Float(lo, hi);
    };
    std::vector<Expected> out;
    float k = c.kStart;
    // k shrinks in the loop header so that the continue for a refused particle cannot skip it.
    // Starting at 0.2, the factors run 0.2, 0.14, 0.098. An empty refused list refuses none.
    for (int i = 0; i < count; i++, k *= 0.7f) {
        if (i < int(refused.size()) && refused[i]) continue;
        out.push_back(c.replay(draw, k, strength, pos, dir));
    }
    nRndSeed = savedGlobal;
    return out;
}

// Values are compared exactly, so a replay formula has to do its float arithmetic as the effect
// does; regrouping a sum or product can change the last bit and fail.
void ExpectBurst(OrnBaseParticleSystem* s, const std::vector<Expected>& want) {
    std::vector<OrnParticle*> got = ParticleSystemsTest::Particles(s);
    // Stops before got and want are indexed together. It leaves only this helper; the calling test
    // carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(i);
        const Expected& e = want[i];
        OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(got[i]);
        EXPECT_EQ(got[i]->position.x, e.position.x);
        EXPECT_EQ(got[i]->position.y, e.position.y);
        EXPECT_EQ(got[i]->position.z, e.position.z);
        EXPECT_EQ(d->velocity.x, e.velocity.x);
        EXPECT_EQ(d->velocity.y, e.velocity.y);
        EXPECT_EQ(d->velocity.z, e.velocity.z);
        EXPECT_EQ(d->sizeScale, e.size);
        EXPECT_EQ(d->alphaScale, e.alpha);
        // Untouched engine defaults.
        EXPECT_EQ(got[i]->colour.x, 1.0f);
        EXPECT_EQ(got[i]->angle, 0.0f);
        EXPECT_EQ(d->spin, 0.0f);
    }
}

using FootSteps = ParticleSystemsTest;

TEST_F(FootSteps, BurstsFollowTheirDrawsFromTheirOwnStreamAndLeaveTheOtherAlone) {
    // No component of dir is zero and the strength is not 1, so a dropped axis or a forgotten
    // scale changes the result.
    const OrnVector3 pos(100, 5, -40), dir(300, 50, -120);
    const float strength = 1.75f;
    for (const BurstCase& c : Bursts()) {
        SCOPED_TRACE(std::string(c.key) + (c.directional ? " directional" : " spread"));
        auto* s = static_cast<OrnParticleSystem*>(Make(c.key));
        const u32 global = 0x1234567u;
        const int visual = 0x7654321;
        std::vector<Expected> want = ReplayBurst(c, 5, strength, pos, dir, global, visual);
        // Both streams are seeded directly before Emit, with the values the replay started from,
        // so nothing in between can draw from them.
        nRndSeed = global;
        viewSeed = visual;
        Emit(s, c, 5, strength, pos, dir);
        ExpectBurst(s, want);
        // The stream not drawn from is as it was.
        if (c.visualStream)
            EXPECT_EQ(nRndSeed, global);
        else
            EXPECT_EQ(viewSeed, visual);
        // Gives the particles back before the next case, because all systems draw on one shared
        // pool.
        s->DestroyAllParticles();
    }
}

TEST_F(FootSteps, NoParticlesForCountsBelowOneAndInvisibleOnesAtStrengthZero) {
    const OrnVector3 pos(10, 20, 30), dir(5, 0, 0);
    for (const BurstCase& c : Bursts()) {
        SCOPED_TRACE(std::string(c.key) + (c.directional ? " directional" : " spread"));
        auto* s = static_cast<OrnParticleSystem*>(Make(c.key));
        // Seeded once, ahead of both empty bursts. The checks after the loop show that neither
        // drew a number, so the replay below can start from the same 99 and 98.
        nRndSeed = 99;
        viewSeed = 98;
        for (int count : {0, -1}) {
            Emit(s, c, count, 1.0f, pos, dir);
            EXPECT_EQ(s->particleCount, 0);
        }
        EXPECT_EQ(nRndSeed, 99u);
        EXPECT_EQ(viewSeed, 98);
        std::vector<Expected> want = ReplayBurst(c, 3, 0.0f, pos, dir, 99, 98);
        Emit(s, c, 3, 0.0f, pos, dir);
        ExpectBurst(s, want);
        // The particles do exist at strength 0; an update multiplies the envelope's size by their
        // zero scale, which leaves them without extent.
        s->Update();
        for (OrnParticle* p : Particles(s))
            EXPECT_EQ(p->size, 0.0f);
        // The spread dust sits exactly at the point.
        if (c.visualStream && !c.directional) {
            for (const Expected& e : want)
                EXPECT_TRUE(e.position.x == pos.x && e.position.y == pos.y &&
                            e.position.z == pos.z);
        }
        s->DestroyAllParticles();
    }
}

// A grass system whose pool refuses every other particle.
class RefusingGrass : public FootGrassParticleSystem {
  public:
    int calls = 0;
    OrnParticle* CreateParticle() override {
        // The post-increment tests the old count: calls 0, 2 and 4 get a particle, calls 1, 3 and
        // 5 get null.
        return calls++ % 2 ? nullptr : FootGrassParticleSystem::CreateParticle();
    }
};
class RefusingDust : public FootDustParticleSystem {
  public:
    int calls = 0;
    OrnParticle* CreateParticle() override {
        return calls++ % 2 ? nullptr : FootDustParticleSystem::CreateParticle();
    }
};

TEST_F(FootSteps, TheThrowShrinksAlsoPastParticlesThePoolRefused) {
    // These systems are built by hand and not through Make, so the test runs descriptor, Init and
    // LoadDone itself. desc is declared before both systems and so outlives them while they point
    // to it.
    OrnBaseParticleSystemDescriptor desc{};
    desc.Init();
    desc.name = nullptr;
    // A global system hands out particles from its LoadDone on, without waiting for a first
    // update.
    desc.SetListKind(kListGlobal);
    RefusingGrass grass;
    RefusingDust dust;
    const OrnVector3 pos(0, 0, 0), dir(1000, 0, 500);
    // Has to mirror the overrides above: odd calls are refused.
    const std::vector<bool> refused = {false, true, false, true, false, true};
    for (int which = 0; which < 2; which++) {
        OrnParticleSystem* s = which == 0 ? static_cast<OrnParticleSystem*>(&grass) : &dust;
        // Both picks are directional, since only a thrown burst lets the factor show in the
        // velocity.
        const BurstCase& c = Bursts()[which == 0 ? 3 : 1];
        s->descriptor = &desc;
        s->Init();
        s->LoadDone();
        std::vector<Expected> want = ReplayBurst(c, 6, 1.0f, pos, dir, 5, 6, refused);
        nRndSeed = 5;
        viewSeed = 6;
        if (which == 0)
            grass.EmitStep(6, 1.0f, pos, dir);
        else
            dust.EmitStep(6, 1.0f, pos, dir);
        ExpectBurst(s, want);
        // The survivors had factors k0, k0 0.7^2, k0 0.7^4.
        if (which == 0) {
            std::vector<OrnParticle*> got = Particles(s);
            ASSERT_EQ(got.size(), 3u);
            // Particle 4 is the third survivor: 1000 x 0.2 x 0.7^4 = 48.02. Had refused calls not
            // shrunk the factor, it would be 1000 x 0.2 x 0.7^2 = 98. Grass adds no random part to
            // x, so the value is known without a replay.
            EXPECT_FLOAT_EQ(OrnParticleSystem::DataOf(got[2])->velocity.x,
                            1000.0f * 0.2f * 0.7f * 0.7f * 0.7f * 0.7f);
        }
        s->Deinit();
    }
}

TEST_F(FootSteps, DirectionalRippleIsTheSpreadRipple) {
    auto* a = MakeAs<FootRippleParticleSystem>("CLS_FootRippleParticleSystem");
    auto* b = MakeAs<FootRippleParticleSystem>("CLS_FootRippleParticleSystem");
    // Seeding both bursts alike makes their draws equal, so any difference could come only from
    // dir, which is large enough to show.
    nRndSeed = 4242;
    a->EmitStep(4, 2.0f, OrnVector3(1, 2, 3));
    nRndSeed = 4242;
    b->EmitStep(4, 2.0f, OrnVector3(1, 2, 3), OrnVector3(500, 500, 500));
    std::vector<OrnParticle*> pa = Particles(a), pb = Particles(b);
    ASSERT_EQ(pa.size(), 4u);
    ASSERT_EQ(pb.size(), 4u);
    for (size_t i = 0; i < pa.size(); i++) {
        EXPECT_EQ(pa[i]->position.x, pb[i]->position.x);
        EXPECT_EQ(pa[i]->position.z, pb[i]->position.z);
        EXPECT_EQ(OrnParticleSystem::DataOf(pb[i])->velocity.x, 0.0f);
    }
}

} // namespace
