// The hero's gadgets: cycling through the assembled ones, taking one in hand, turning them off
// and on, and firing from the pad with the reactions firing starts in the hero.
#include <gtest/gtest.h>

#include "engine/fx/particles.h"
#include "game/effects/gameparticles.h"
#include "game/hero/dorvin.h"
#include "tests/game/hero/gadgetheldfixture.h"

namespace {

using herotest::GadgetTest;

const int kFire0 = 6, kFire1 = 7, kPrevious = 8, kNext = 9;

// The next and previous assembled gadget from the one in hand, wrapping round the five slots;
// with none assembled the one in hand stays.
TEST_F(GadgetTest, FindWeaponCyclesThroughTheAssembledGadgets) {
    struct Case {
        std::initializer_list<int> assembled;
        int inHand, step, found;
    } cases[] = {
        {{3}, -1, 1, 3},       {{3}, 3, 1, 3},       {{3}, 3, -1, 3},
        {{0, 2, 4}, 0, -1, 4}, {{0, 2, 4}, 0, 1, 2}, {{0, 2, 4}, 4, 1, 0},
        {{1, 4}, -1, -1, 4},   {{}, 2, 1, 2},        {{}, -1, 1, -1},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 5; i++)
            gb.gameStateData.SetWeaponAssembled(i, false);
        Assemble(c.assembled);
        Arm(c.inHand);
        EXPECT_EQ(hero.FindWeapon(c.step), c.found) << c.inHand << " step " << c.step;
    }
}

// The buttons: next (9) and previous (8) select through the same search; a press of both takes
// next.
TEST_F(GadgetTest, SelectionButtons) {
    Assemble({0, 2, 4});
    Arm(0);
    Press({kPrevious});
    EXPECT_EQ(hero.gadget.currentWeapon, 4);
    Press({});
    Press({kNext});
    EXPECT_EQ(hero.gadget.currentWeapon, 0);
    Press({});
    Press({kNext, kPrevious});
    EXPECT_EQ(hero.gadget.currentWeapon, 2);
    // Held, not pressed again: no further step.
    Press({kNext, kPrevious});
    EXPECT_EQ(hero.gadget.currentWeapon, 2);
}

// A change puts the old gadget away and takes the new one out after its reset, and slides the
// gadget box on (without the switch); the animation variant is 2 for the magnetic gadget,
// 0 for none and 1 for the others, recomputed also when nothing changes.
TEST_F(GadgetTest, SetWeaponTakesOutPutsAwayAndPicksTheVariant) {
    struct Case {
        int from, to, variant;
    } cases[] = {{-1, 0, 1}, {0, 1, 2}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, -1, 0}, {1, 1, 2}};
    for (const Case& c : cases) {
        Arm(c.from);
        hero.gadget.weaponAnimSet = 7;
        ResetHudSliders();
        hero.SetWeapon(c.to);
        EXPECT_EQ(hero.gadget.currentWeapon, c.to);
        EXPECT_EQ(hero.gadget.weaponAnimSet, c.variant) << c.from << " to " << c.to;
        const bool changed = c.from != c.to;
        if (c.from >= 0) {
            EXPECT_EQ(gadgets[c.from].calls,
                      changed ? std::vector<std::string>{"put away"} : std::vector<std::string>{});
        }
        if (c.to >= 0 && changed) {
            EXPECT_EQ(gadgets[c.to].calls, (std::vector<std::string>{"reset", "take out"}));
        }
        EXPECT_EQ(SlidOn(HUD_WEAPON, false), changed) << c.from << " to " << c.to;
    }
    // A hero without gadgets ignores it; a slot outside the five is no gadget.
    Arm(-1);
    hero.gadget.noGadgets = 1;
    hero.SetWeapon(2);
    EXPECT_EQ(hero.gadget.currentWeapon, -1);
    hero.gadget.noGadgets = 0;
    hero.SetWeapon(5);
    EXPECT_EQ(hero.gadget.currentWeapon, -1);
}

// Off remembers the gadget in hand and puts it away; a second off changes nothing; on takes the
// remembered one out again without touching the variant or the gadget box. While off, the
// selection buttons wait.
TEST_F(GadgetTest, WeaponEnableRemembersTheGadget) {
    Assemble({0, 3});
    Arm(3);
    hero.gadget.weaponAnimSet = 1;
    hero.WeaponEnable(false);
    EXPECT_EQ(hero.gadget.currentWeapon, -1);
    EXPECT_EQ(hero.gadget.weaponBeforeDisable, 3);
    EXPECT_EQ(hero.gadget.weaponsDisabled, 1);
    EXPECT_EQ(gadgets[3].calls, std::vector<std::string>{"put away"});
    hero.WeaponEnable(false);
    EXPECT_EQ(hero.gadget.weaponBeforeDisable, 3) << "a second off keeps the remembered gadget";
    Press({kNext});
    EXPECT_EQ(hero.gadget.currentWeapon, -1) << "no selection while the gadgets are off";
    EXPECT_TRUE(gadgets[0].calls.empty());
    ResetHudSliders();
    hero.gadget.weaponAnimSet = 5;
    hero.WeaponEnable(true);
    EXPECT_EQ(hero.gadget.currentWeapon, 3);
    EXPECT_EQ(hero.gadget.weaponsDisabled, 0);
    EXPECT_EQ(gadgets[3].calls, (std::vector<std::string>{"put away", "reset", "take out"}));
    EXPECT_EQ(hero.gadget.weaponAnimSet, 5);
    EXPECT_FALSE(SlidOn(HUD_WEAPON, false));
    hero.WeaponEnable(true);
    EXPECT_EQ(gadgets[3].Count("take out"), 1) << "a second on does nothing";
}

// Firing: which mode is fired for which buttons, and what a fired shot starts, by gadget.
TEST_F(GadgetTest, FiringByButtonAndGadget) {
    DorvinDuplicate copy{};
    struct Case {
        const char* what;
        int slot;
        std::initializer_list<int> buttons;
        bool answer0, answer1;
        const char* fired; // the one fire call, or "" for none
        int armActive, state;
    } cases[] = {
        {"mode 0 wins", 0, {kFire0, kFire1}, true, true, "fire 0", 0, kDorvinIdle},
        {"mode 1 alone", 0, {kFire1}, true, true, "fire 1", 0, kDorvinIdle},
        {"magnetic swing 0", 1, {kFire0}, true, true, "fire 0", 1, kDorvinIdle},
        {"magnetic swing 1", 1, {kFire1}, true, true, "fire 1", 1, kDorvinIdle},
        {"magnetic refused", 1, {kFire0}, false, false, "fire 0", 0, kDorvinIdle},
        {"duplicate on its own", 4, {kFire0}, true, true, "fire 0", 0, kDorvinIdle},
        {"duplicate steered", 4, {kFire1}, true, true, "fire 1", 0, kDorvinIdle},
        {"duplicator refused", 4, {kFire1}, false, false, "fire 1", 0, kDorvinIdle},
        {"bubble roll though refused", 3, {kFire1}, false, false, "fire 1", 0, kDorvinBubbleRoll},
        {"bubble gum mode 0", 3, {kFire0}, true, true, "fire 0", 0, kDorvinIdle},
    };
    for (const Case& c : cases) {
        Arm(c.slot);
        copy = DorvinDuplicate{};
        herotest::ReadyDuplicate(&copy);
        copy.Disable();
        hero.duplicate = &copy;
        gadgets[c.slot].answer[0] = c.answer0;
        gadgets[c.slot].answer[1] = c.answer1;
        Press(c.buttons);
        std::vector<std::string> fires;
        for (const std::string& s : gadgets[c.slot].calls)
            if (s.rfind("fire", 0) == 0) fires.push_back(s);
        EXPECT_EQ(fires, std::vector<std::string>{c.fired}) << c.what;
        EXPECT_EQ(gadgets[c.slot].Count("update"), 1) << c.what;
        // A duplicator without a model to place the duplicate from starts none.
        EXPECT_EQ(hero.duplicateActive, 0) << c.what;
        EXPECT_NE(copy.groupMask & kGroupDisabled, 0u) << c.what;
        EXPECT_EQ(hero.armAnimActive, c.armActive) << c.what;
        EXPECT_EQ(hero.GetState() == kDorvinBubbleRoll, c.state == kDorvinBubbleRoll) << c.what;
        ASSERT_EQ(gadgets[c.slot].aims.size(), 1u);
        EXPECT_EQ(gadgets[c.slot].aims[0].z, -1.0f) << "fired along aimDir";
        hero.duplicate = nullptr;
        hero.armAnimActive = 0;
    }
}

// Pressing fire from a stand cancels a special idle (10 s), but not while walking; a pending
// bubble pop keeps mode 1 from firing and from starting a roll.
TEST_F(GadgetTest, FireFromAStandAndThePendingPop) {
    Arm(0);
    hero.idleTime = 2.0f;
    Press({kFire1});
    EXPECT_FLOAT_EQ(hero.idleTime, 10.0f);
    Arm(3);
    hero.bubble.pop = 1;
    Press({kFire1});
    EXPECT_EQ(gadgets[3].Count("fire 1"), 0);
    // The pop runs its own course (it leaves him walking); no new roll starts.
    EXPECT_NE(hero.GetState(), kDorvinBubbleRoll);
}

// The gust gadget fires every frame it is held; on "RAFT_POOL" or "TREEHOUSE_PLATAIR" (exact
// letter case) the hero enters the gust state.
TEST_F(GadgetTest, GustHeldFiresEveryFrameAndSteersTheRaft) {
    struct Case {
        const char* platform;
        int state;
    } cases[] = {{"RAFT_POOL", kDorvinGustBuster},
                 {"TREEHOUSE_PLATAIR", kDorvinGustBuster},
                 {"Raft_Pool", kDorvinIdle},
                 {nullptr, kDorvinIdle}};
    for (const Case& c : cases) {
        Arm(2);
        OrnPropDescriptor type{};
        type.name = const_cast<char*>(c.platform);
        herotest::LineOwner raft;
        raft.descriptor = &type;
        hero.platform = c.platform ? &raft : nullptr;
        pad.current[kFire0] = 1.0f;
        pad.previous[kFire0] = 1.0f;
        hero.UpdateWeapons();
        hero.UpdateWeapons();
        // In the gust state the second frame fires from there, not from here.
        const bool steers = c.state == kDorvinGustBuster;
        EXPECT_EQ(gadgets[2].Count("fire 0"), steers ? 1 : 2) << (c.platform ? c.platform : "-");
        EXPECT_EQ(hero.GetState(), c.state) << (c.platform ? c.platform : "none");
        hero.platform = nullptr;
        pad.current[kFire0] = pad.previous[kFire0] = 0.0f;
    }
}

// Outside the four on-foot states nothing fires and the gadget is not updated, but selection
// still works; in the boulder minigame (20) not even that.
TEST_F(GadgetTest, OnlyOnFootFires) {
    Assemble({0, 2});
    for (int state : {kDorvinClimbing, kDorvinSwing, kDorvinMiniGame3BBoulder}) {
        Arm(0, state);
        pad.current[kFire0] = 1.0f;
        pad.current[kNext] = 1.0f;
        hero.UpdateWeapons();
        EXPECT_EQ(gadgets[0].Count("fire 0"), 0) << state;
        EXPECT_EQ(gadgets[0].Count("update"), 0) << state;
        EXPECT_EQ(hero.gadget.currentWeapon, state == kDorvinMiniGame3BBoulder ? 0 : 2) << state;
        pad.current[kFire0] = pad.current[kNext] = 0.0f;
    }
}

// Mode 1 of the gust gadget: 15 particles at the mode-1 fire position with the burst's ranges.
TEST_F(GadgetTest, GustBurstRanges) {
    GustParticleSystem* gust = MakeSystem<GustParticleSystem>("CLS_GustParticleSystem");
    ASSERT_NE(gust, nullptr);
    GustParticleSystem* saved = gb.gustParticleSystem;
    gb.gustParticleSystem = gust;
    Arm(2);
    gadgets[2].answer[1] = true;
    Press({kFire1});
    const std::vector<OrnParticle*> made = Particles(gust);
    EXPECT_EQ(made.size(), 15u);
    for (OrnParticle* p : made) {
        const OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
        EXPECT_EQ(p->position.x, 0.0f); // a gadget without a model fires from the origin
        EXPECT_GE(p->angle, -3.1416f);
        EXPECT_LT(p->angle, 3.1416f);
        EXPECT_GE(d->spin, -1.0f);
        EXPECT_LT(d->spin, 1.0f);
        for (float v : {d->velocity.x, d->velocity.y, d->velocity.z}) {
            EXPECT_GE(v, -200.0f);
            EXPECT_LT(v, 200.0f);
        }
        EXPECT_GE(d->sizeScale, 0.2f);
        EXPECT_LT(d->sizeScale, 1.5f);
        EXPECT_EQ(d->alphaScale, 0.1f);
    }
    // Without the system the burst is skipped.
    gb.gustParticleSystem = nullptr;
    Arm(2);
    gadgets[2].answer[1] = true;
    Press({kFire1});
    EXPECT_EQ(gadgets[2].Count("fire 1"), 1);
    gb.gustParticleSystem = saved;
}

// Steering the duplicate: the hero's own input is neutral, so the end comes from mode 1 on the
// pad itself; nothing else is fired that frame.
TEST_F(GadgetTest, SteeredDuplicateEndsOnThePadsModeOne) {
    Arm(4);
    DorvinDuplicate copy{};
    herotest::ReadyDuplicate(&copy);
    hero.duplicate = &copy;
    hero.duplicateActive = 1;
    Press({kFire1});
    EXPECT_EQ(hero.duplicateActive, 0);
    EXPECT_NE(copy.groupMask & kGroupDisabled, 0u);
    EXPECT_EQ(copy.GetState(), kDuplicateDie);
    EXPECT_EQ(gadgets[4].Count("fire 1"), 0);
}

// The body animation and the gadget in hand: an entry without the variant of the gadget set
// plays its plain clip and hides the gadget; the next entry that has the variant puts the
// gadget back on the hand (its reset after a death) and shows it; a plain entry while hidden
// stays hidden without a further reset.
TEST_F(GadgetTest, SetAnimHidesTheGadgetForAnEntryWithoutItsVariant) {
    Arm(1);
    OrnAnim plainA{}, gunA{}, plainB{};
    QW_Anim withGun{}, plainOnly{};
    withGun.anims[0] = &plainA;
    withGun.anims[1] = &gunA;
    withGun.faceAnimsAllowed = true;
    plainOnly.anims[0] = &plainB;
    for (OrnAnim* clip : {&plainA, &gunA, &plainB}) {
        clip->end = 10;
        clip->length = 10;
    }
    hero.gadget.weaponAnimSet = 1;
    hero.gadget.weaponHidden = 0;
    struct Step {
        QW_Anim* entry;
        OrnAnim* playing;
        u8 hidden;
        int resets; // the gadget's resets so far
        u8 facesBlocked;
    } steps[] = {
        {&plainOnly, &plainB, 1, 0, 1}, {&plainOnly, &plainB, 1, 0, 1}, {&withGun, &gunA, 0, 1, 0},
        {&withGun, &gunA, 0, 1, 0},     {&plainOnly, &plainB, 1, 1, 1},
    };
    int n = 0;
    for (const Step& s : steps) {
        n++;
        hero.SetAnim(s.entry, 1.0f, 0.0f, 0);
        EXPECT_EQ(hero.animScript.current.anim, s.playing) << "step " << n;
        EXPECT_EQ(hero.gadget.weaponHidden, s.hidden) << "step " << n;
        EXPECT_EQ(gadgets[1].Count("reset"), s.resets) << "step " << n;
        EXPECT_EQ(hero.faceAnimsBlocked, s.facesBlocked) << "step " << n;
    }
    // Without a gadget set the plain clip is the variant: nothing is hidden.
    hero.gadget.weaponAnimSet = 0;
    hero.SetAnim(&plainOnly, 1.0f, 0.0f, 0);
    EXPECT_EQ(hero.gadget.weaponHidden, 0);
}

} // namespace
