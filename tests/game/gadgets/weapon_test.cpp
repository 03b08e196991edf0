// The gadget base through the light gun and the gum gun: the state table, the re-arm rule,
// the battery test, the looping sounds and the idle sparkles.
#include "engine/core/math/vector.h"
#include "game/gadgets/weapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/gadgets/lightgun.h"
#include "game/hero/dorvin.h"
#include "tests/game/gadgets/gadgetfixture.h"

namespace gadgettest {
namespace {

const OrnVector3 kWeaponAim(-1.0f, 0.0f, 0.0f);

// Gadgets made by a test are kept in one list and freed by TearDown, so a failed ASSERT that
// leaves a test early still releases them. A gadget not made through Make has to be added to the
// list by hand.
class WeaponTest : public GadgetTest {
  protected:
    void SetUp() override {
        GadgetTest::SetUp();
        Build();
    }
    // Each gadget is ended with Deinit before its memory goes back through Weapon_Free, and all of
    // this happens before the base TearDown, while the world that Build made is still there.
    void TearDown() override {
        for (Weapon* g : gadgets) {
            g->Deinit();
            Weapon_Free(g);
        }
        GadgetTest::TearDown();
    }
    // Resolve is left to the caller, so a test can look at a gadget's values before that step.
    // Tests that need the real fire nodes, re-arm times or costs call it themselves.
    template <typename G> G* Make() {
        G* g = G::Create();
        gadgets.push_back(g);
        return g;
    }
    // Updates until the state leaves `from` (at most n updates); the updates taken.
    int UpdatesWhile(Weapon* g, int from, int n = 200) {
        // A result of n means the state did not leave in time, or left only on the last update
        // allowed, so callers take a result below n as success. If the state is not `from` to
        // begin with, nothing is updated and the result is 0.
        int i = 0;
        while (g->state == from && i < n) {
            g->Update();
            i++;
        }
        return i;
    }
    std::vector<Weapon*> gadgets;
};

TEST_F(WeaponTest, CreateLoadsTheScriptAndTheFiveAnimations) {
    LightGun* gun = Make<LightGun>();
    ASSERT_NE(gun->model, nullptr);
    EXPECT_EQ(gun->model, gun->animScript->model);
    EXPECT_STREQ(gun->GetName(), "LightGun");
    EXPECT_STREQ(Make<BubbleGumGun>()->GetName(), "BubbleGumGun");
    EXPECT_NE(gun->takeOutAnim, nullptr);
    EXPECT_NE(gun->putAwayAnim, nullptr);
    EXPECT_NE(gun->idleAnim, nullptr);
    EXPECT_EQ(gun->fireAnims[0], gun->animScript->GetAnim("Fire01"));
    EXPECT_EQ(gun->fireAnims[1], gun->animScript->GetAnim("Fire02"));
    EXPECT_EQ(gun->state, Weapon::kIdle);
    EXPECT_EQ(gun->sparkle.interval, 1.0f / 30.0f);
    for (int m = 0; m < 2; m++) {
        EXPECT_EQ(gun->fireModes[m].projectileSpeed, 1000.0f) << "the default before Resolve";
        EXPECT_EQ(gun->fireModes[m].fireSound, -1);
        EXPECT_EQ(gun->loopingSound[m], -1);
    }
    gun->Resolve();
    EXPECT_EQ(gun->fireModes[0].fireNode, gun->model->animation->GetNodeIndex("Z_Lig_Fitting_01"));
    // Node 0 is also the answer for a name that is not found, so an index above 0 shows that the
    // fitting really exists in the model.
    EXPECT_GT(gun->fireModes[0].fireNode, 0);
    EXPECT_EQ(gun->fireModes[1].rearmTime, 2.0f);
    EXPECT_EQ(gun->fireModes[1].batteryCost, 0.5f);
}

// One creation for the hero's five slots and the cutscenes' gadget: each slot its gadget,
// nothing outside them.
TEST_F(WeaponTest, CreateBySlot) {
    const char* const names[] = {"LightGun", "MagneticTurner", "GustBuster", "BubbleGumGun",
                                 "VantrelDuplicator"};
    for (int slot = 0; slot < 5; slot++) {
        Weapon* g = Weapon_Create(slot);
        ASSERT_NE(g, nullptr) << "slot " << slot;
        // Added only after the null check, because TearDown calls Deinit on every entry.
        gadgets.push_back(g);
        EXPECT_STREQ(g->GetName(), names[slot]) << "slot " << slot;
    }
    EXPECT_EQ(Weapon_Create(-1), nullptr);
    EXPECT_EQ(Weapon_Create(5), nullptr);
}

// A missing script: no model, nothing drawn, Fire refused; a missing node gives node 0.
TEST_F(WeaponTest, MissingScriptOrNodeIsSafe) {
    // Built by hand, since Create would load the gun's real script. The sparkle interval is then
    // set here too, so the empty light list below comes from the missing model and not from an
    // interval that nobody set.
    LightGun* gun = ORN_NEW LightGun;
    gadgets.push_back(gun);
    gun->Init("prop_nosuch");
    gun->sparkle.Set(1.0f / 30.0f);
    gun->Resolve();
    EXPECT_EQ(gun->model, nullptr);
    EXPECT_EQ(gun->fireModes[0].fireNode, 0);
    // Puts the gun in idle with its timers at 0, so neither the state nor a re-arm can be the
    // cause of the refusal.
    gun->TakeOut(false);
    EXPECT_FALSE(gun->Fire(0, kWeaponAim));
    lights.made.clear();
    gun->Update();
    gun->Draw();
    EXPECT_TRUE(lights.made.empty()) << "no node to sparkle from";
    EXPECT_EQ(gun->GetFirePos(0).x, 0.0f);
    // The gum gun keeps node 0 by design.
    BubbleGumGun* gum = Make<BubbleGumGun>();
    gum->Resolve();
    EXPECT_EQ(gum->fireModes[0].fireNode, 0);
}

// The state table: each step an operation and the state it leaves, with what Fire answers.
TEST_F(WeaponTest, StateTable) {
    LightGun* gun = Make<LightGun>();
    gun->Resolve();
    struct Step {
        const char* what;
        std::function<bool()> run; // the answer of a Fire, else true
        int state;
        bool answer;
    };
    // These helpers build the steps' functions. The mode is captured by value because the returned
    // lambda runs later, in the loop, when the helper's parameter no longer exists.
    auto fire = [gun](int mode) { return [gun, mode] { return gun->Fire(mode, kWeaponAim); }; };
    auto act = [](std::function<void()> f) {
        return [f] {
            f();
            return true;
        };
    };
    // Answers true only if the state is left in fewer than 200 updates, so an animation that never
    // ends fails its step instead of hanging the test.
    auto settle = [this, gun](int from) {
        return [this, gun, from] { return UpdatesWhile(gun, from) < 200; };
    };
    // The steps share one gun and each starts from the state the one before it left, so their
    // order matters. For example, "fire 1" is accepted although mode 0 was fired shortly before,
    // because "take out at once" between them ends both timers.
    const Step steps[] = {
        {"take out animated", act([gun] { gun->TakeOut(true); }), Weapon::kTakingOut, true},
        {"no fire while taking out", fire(0), Weapon::kTakingOut, false},
        {"take-out ends in idle", settle(Weapon::kTakingOut), Weapon::kIdle, true},
        {"fire 0", fire(0), Weapon::kFiring0, true},
        {"refused while re-arming", fire(0), Weapon::kFiring0, false},
        {"fire animation ends", settle(Weapon::kFiring0), Weapon::kIdle, true},
        {"put away animated", act([gun] { gun->PutAway(true); }), Weapon::kPuttingAway, true},
        {"no fire while putting away", fire(0), Weapon::kPuttingAway, false},
        {"put-away ends away", settle(Weapon::kPuttingAway), Weapon::kAway, true},
        {"an away gadget may fire", fire(0), Weapon::kFiring0, true},
        {"put away at once", act([gun] { gun->PutAway(false); }), Weapon::kAway, true},
        {"reset after death", act([gun] { gun->ResetWeaponAfterDeath(); }), Weapon::kIdle, true},
        {"take out at once", act([gun] { gun->TakeOut(false); }), Weapon::kIdle, true},
        {"fire 1", fire(1), Weapon::kFiring1, true},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.run(), s.answer) << s.what;
        EXPECT_EQ(gun->state, s.state) << s.what;
    }
}

// A fire in state 4 is taken once both timers are 0 and restarts the animation.
TEST_F(WeaponTest, FireInStateFourRestartsTheAnimation) {
    LightGun* gun = Make<LightGun>();
    gun->Resolve();
    gun->TakeOut(false);
    // With no re-arm time, state 4 itself is the only thing left that could refuse the second
    // fire.
    gun->fireModes[0].rearmTime = 0.0f;
    ASSERT_TRUE(gun->Fire(0, kWeaponAim));
    for (int i = 0; i < 5; i++)
        gun->Update();
    // The five updates must move the animation on without ending it. Had the gun gone back to
    // idle, the second fire would be an ordinary one and would prove nothing about a restart.
    ASSERT_EQ(gun->state, Weapon::kFiring0);
    const float pos = gun->animScript->current.pos;
    EXPECT_GT(pos, 0.0f);
    EXPECT_TRUE(gun->Fire(0, kWeaponAim));
    EXPECT_EQ(gun->animScript->current.pos, 0.0f);
}

// Either timer blocks both modes; TakeOut(false) ends them, TakeOut(true) does not; an away
// gadget's timers still run.
TEST_F(WeaponTest, RearmTimers) {
    LightGun* gun = Make<LightGun>();
    gun->Resolve();
    gun->TakeOut(false);
    ASSERT_TRUE(gun->Fire(1, kWeaponAim));
    int refused = 0;
    // Each refused fire is followed by one update, so the count is the number of updates the
    // mode-1 timer held mode 0 back. The cap of 1000 ends the loop if the timer never runs out,
    // and the check below then fails.
    while (!gun->Fire(0, kWeaponAim) && refused < 1000) {
        gun->Update();
        refused++;
    }
    // 2 s at 1/60: the 120th update brings the timer to (about) 0.
    EXPECT_NEAR(refused, 120, 1);

    struct Case {
        const char* what;
        std::function<void()> after;
        bool cleared;
    };
    const Case cases[] = {
        {"take out at once", [gun] { gun->TakeOut(false); }, true},
        {"take out animated", [gun] { gun->TakeOut(true); }, false},
    };
    for (const Case& c : cases) {
        // Ends the timer left by the previous fire, without which the mode-1 fire on the next line
        // would be refused.
        gun->TakeOut(false);
        ASSERT_TRUE(gun->Fire(1, kWeaponAim)) << c.what;
        c.after();
        EXPECT_EQ(gun->rearmTimer[1] == 0.0f, c.cleared) << c.what;
    }
    gun->TakeOut(false);
    ASSERT_TRUE(gun->Fire(1, kWeaponAim));
    gun->PutAway(false);
    gun->Update();
    // One update takes 1/60 s off the 2 s, leaving about 1.983, and the gadget stays away while it
    // counts.
    EXPECT_NEAR(gun->rearmTimer[1], 2.0f - 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(gun->state, Weapon::kAway);
}

TEST_F(WeaponTest, BatteryTest) {
    LightGun* gun = Make<LightGun>();
    gun->Resolve();
    struct Case {
        float cost;
        int power;
        bool enough;
    };
    // The cost is a fraction of a full battery and the power is in hundredths: a cost of 0.5 is
    // refused at 49 and met at exactly 50. A cost of 0 answers false even at 100, so a true answer
    // also means that the mode has a cost.
    const Case cases[] = {
        {0.0f, 100, false}, {0.5f, 49, false}, {0.5f, 50, true},
        {0.25f, 24, false}, {0.25f, 25, true}, {0.5f, 0, false},
    };
    for (const Case& c : cases) {
        gun->fireModes[0].batteryCost = c.cost;
        gb.gameStateData.SetBatteryPower(c.power);
        EXPECT_EQ(gun->EnoughBatteryPowerToFire(0), c.enough) << c.cost << " at " << c.power;
    }
    gb.gameStateData.SetBatteryPower(50);
    EXPECT_TRUE(gun->EnoughBatteryPowerToFire(1)) << "the light gun's mode 1 costs 0.5";
    gb.gameStateData.SetBatteryPower(73);
    gun->TakeOut(false);
    ASSERT_TRUE(gun->Fire(1, kWeaponAim));
    // A power of 73 covers the mode's cost of 0.5, yet it is unchanged after the shot: Fire itself
    // takes nothing from the battery.
    EXPECT_EQ(gb.gameStateData.GetBatteryPower(), 73);
}

// Mode 0 fired in two frames keeps its voice; each mode-1 fire restarts the mode-1 voice.
TEST_F(WeaponTest, LoopingSounds) {
    LightGun* gun = Make<LightGun>();
    gun->Resolve();
    // Lets the fires below follow each other at once, with no updates spent waiting for a timer.
    gun->fireModes[0].rearmTime = gun->fireModes[1].rearmTime = 0.0f;
    gun->TakeOut(false);
    // The light gun has -1 in both modes, which stands for no looping sound, so an index is put in
    // for the requests to be made at all.
    gun->loopingSound[0] = gun->loopingSound[1] = 5;
    int resets = 0;
    // The voice numbers in this test are made-up markers: a reset shows as 0, and a voice that was
    // kept shows its own number.
    gun->loopingFader[1].voice = 77;
    ASSERT_TRUE(gun->Fire(1, kWeaponAim));
    EXPECT_EQ(gun->loopingFader[1].voice, 0) << "the fire reset the mode-1 voice";
    resets++;
    EXPECT_TRUE(gun->loopingRequest[1]);
    EXPECT_FALSE(gun->loopingRequest[0]);
    gun->Update();
    EXPECT_FALSE(gun->loopingRequest[1]) << "cleared at the end of every update";
    gun->loopingFader[1].voice = 78;
    ASSERT_TRUE(gun->Fire(1, kWeaponAim));
    EXPECT_EQ(gun->loopingFader[1].voice, 0);
    gun->loopingFader[0].voice = 79;
    ASSERT_TRUE(gun->Fire(0, kWeaponAim));
    EXPECT_EQ(gun->loopingFader[0].voice, 79) << "a mode-0 fire keeps its voice";
    EXPECT_TRUE(gun->loopingRequest[0]);
    EXPECT_FALSE(gun->loopingRequest[1]) << "and withdraws the mode-1 request";
    ASSERT_TRUE(gun->Fire(0, kWeaponAim));
    EXPECT_EQ(gun->loopingFader[0].voice, 79);
    (void)resets;
    // Putting away stops both at once.
    gun->PutAway(true);
    // No update has run since the last fire set this request, so it is PutAway that withdrew it.
    EXPECT_FALSE(gun->loopingRequest[0]);
}

// The idle sparkles of both gadgets: one at the first update, the fields in the draw order
// from the visual stream, the opacity below 1 scaled by 0.3; none while the hero hides the
// gadget, the clock standing still.
TEST_F(WeaponTest, IdleSparkles) {
    struct Case {
        const char* what;
        bool gum;
        float opacity;
        OrnVector4 colour;
    };
    const Case cases[] = {
        {"light gun", false, 1.0f, OrnVector4(0.1f, 0.9f, 0.1f, 1.0f)},
        {"gum gun, faded", true, 0.5f, OrnVector4(1.0f, 0.0f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        lights.made.clear();
        // The two gun types have no common pointer type, so one arm is cast to the base for the
        // conditional to compile.
        Weapon* g = c.gum ? static_cast<Weapon*>(Make<BubbleGumGun>()) : Make<LightGun>();
        g->Resolve();
        g->TakeOut(false);
        g->model->colour.w = c.opacity;
        viewSeed = 99;
        // A second stream with the same seed as viewSeed. Drawing from it below in the order the
        // sparkle does gives the exact values, so the order of these draws, z before y before x
        // included, is part of what is tested.
        int seed = 99;
        g->Update();
        ASSERT_EQ(lights.made.size(), 1u) << c.what;
        const OrnParticle& p = lights.made[0]->p;
        OrnParticleSystem::Data& d = lights.Data(0);
        EXPECT_EQ(p.angle, OrnRand_Float(&seed, -kPi, kPi)) << c.what;
        EXPECT_EQ(d.sizeScale, OrnRand_Float(&seed, 0.2f, 1.0f)) << c.what;
        const float vz = OrnRand_Float(&seed, -20.0f, 20.0f);
        const float vy = OrnRand_Float(&seed, -20.0f, 20.0f);
        const float vx = OrnRand_Float(&seed, -20.0f, 20.0f);
        EXPECT_EQ(d.velocity.z, vz);
        EXPECT_EQ(d.velocity.y, vy);
        EXPECT_EQ(d.velocity.x, vx);
        EXPECT_EQ(d.spin, OrnRand_Float(&seed, -4.0f * kPi, 4.0f * kPi));
        EXPECT_EQ(p.colour.x, c.colour.x);
        EXPECT_EQ(p.colour.y, c.colour.y);
        EXPECT_EQ(p.colour.z, c.colour.z);
        // At opacity 0.5 the scale is 0.3 * 0.5 = 0.15, while at full opacity it is 1 and not 0.3,
        // so the value jumps as soon as a fade begins.
        EXPECT_FLOAT_EQ(d.alphaScale, c.opacity < 1.0f ? 0.3f * c.opacity : 1.0f) << c.what;
        // The light gun sparkles from its mode-1 fire node, the gum gun from node 0.
        const int node = c.gum ? 0 : g->fireModes[1].fireNode;
        const OrnVector3 at = g->model->GetNodeWorldPosition(node);
        EXPECT_FLOAT_EQ(p.position.x, at.x) << c.what;
        EXPECT_FLOAT_EQ(p.position.y, at.y) << c.what;
    }
    // Hidden: nothing, and the clock stands still.
    static Dorvin* hero = new Dorvin();
    hero->gadget.weaponHidden = 1;
    gb.hero = hero;
    LightGun* gun = Make<LightGun>();
    gun->TakeOut(false);
    lights.made.clear();
    // Ten updates are about 0.167 s, time enough for several sparkles if the clock were running.
    for (int i = 0; i < 10; i++)
        gun->Update();
    EXPECT_TRUE(lights.made.empty());
    EXPECT_EQ(gun->sparkle.clock, 0.0f);
    hero->gadget.weaponHidden = 0;
    gun->Update();
    EXPECT_EQ(lights.made.size(), 1u);
    // Then one per 1/30 s of accumulated time, counted with the same float sums.
    gUpdateTimeDelta = 0.021f;
    // The update just made left the clock at 1/60 s and used up the sparkle due at 0, so the next
    // is due at 1/30 s. In the first 0.021 s frame the clock reaches about 0.038 and one is made;
    // in the second it reaches about 0.059, short of 0.067, and none is.
    float clock = 1.0f / 60.0f, next = 1.0f / 30.0f;
    size_t expected = 1;
    for (int i = 0; i < 20; i++) {
        gun->Update();
        clock += gUpdateTimeDelta;
        while (clock >= next) {
            next += 1.0f / 30.0f;
            expected++;
        }
    }
    EXPECT_EQ(lights.made.size(), expected);
    // Twenty frames bring the clock to about 0.437 s, past 13 further due times, which with the
    // first sparkle makes 14. The bound makes sure that the comparison above covers a real run of
    // sparkles.
    EXPECT_GT(expected, 12u);
    gb.hero = nullptr;
}

} // namespace
} // namespace gadgettest
