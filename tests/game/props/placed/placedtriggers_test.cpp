// The props designers wire with events: the hint's spoken lines, the sign, the play-once
// prop, the static black ninja, the standing cannibal, and the companion's route override.
#include "tests/game/props/placedfixture.h"

#include "game/enemies/staticfigures.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"

namespace {

using namespace placedtest;
using ProgressFakes::answers;
using ProgressFakes::Count;
using ProgressFakes::Lines;

const char* const kSmallTypes = "[Hint]\nalias = CLS_HintProp\nType = global\n"
                                "[Sign]\nalias = CLS_SignProp\nModel = bare\nType = global\n"
                                "[Once]\nalias = CLS_PlayOnceProp\nModel = bare\nType = global\n"
                                "[Ninja]\nalias = CLS_StaticBlackNinja\nModel = bare\n"
                                "Type = global\n"
                                "[Cannibal]\nalias = CLS_StaticCannibal\nModel = bare\n"
                                "Type = global\n";

class SmallPropTest : public PlacedTest {
  protected:
    // `type` must be a section name from kSmallTypes and T the class its alias gives; `lines`
    // lands inside the instance's block, after its ID of 1. A null result only fails an EXPECT and
    // is still returned.
    template <typename T> T* LoadOne(const char* type, const std::string& lines) {
        Load(std::string("[") + type + "]\n{\nID = 1\n" + lines + "}\n", kSmallTypes);
        T* p = PropAs<T>(1);
        EXPECT_NE(p, nullptr);
        return p;
    }
    static bool Disabled(const OrnProp* p) { return (p->groupMask & kGroupDisabled) != 0; }
};

using HintTest = SmallPropTest;

TEST_F(HintTest, LinesComeEveryTwentySecondsInTurnAndTheTurnSurvivesLeaving) {
    // At half a second a frame, 20 s are 40 frames, so the counts below are exact: 39 frames end
    // at 19.5 s, still silent, and the fortieth brings the first line.
    gUpdateTimeDelta = 0.5f;
    HintProp* p = LoadOne<HintProp>("Hint", "pos = 0, 0, 0\n");
    Run(p, 100);
    EXPECT_TRUE(Lines("voice queue").empty()) << "silent until the hero enters";
    Bare(p, kMsgEnterTriggerArea01);
    Run(p, 39);
    EXPECT_TRUE(Lines("voice queue").empty());
    Run(p, 1);
    EXPECT_EQ(Lines("voice queue"), std::vector<std::string>{"voice queue 78"});
    Run(p, 40);
    EXPECT_EQ(Lines("voice queue"), (std::vector<std::string>{"voice queue 78", "voice queue 79"}));
    // Out and back in: a fresh 20 s, then the next line in turn.
    Bare(p, kMsgExitTriggerArea01);
    Run(p, 100);
    EXPECT_EQ(Count("voice queue"), 2);
    Bare(p, kMsgEnterTriggerArea01);
    // These 40 frames bring the third line, 80; the next 80 frames bring two more, and the turn
    // wraps to 78 and 79. Had leaving reset the turn, 78 would have come first.
    Run(p, 40);
    Run(p, 80);
    EXPECT_EQ(Lines("voice queue"),
              (std::vector<std::string>{"voice queue 78", "voice queue 79", "voice queue 80",
                                        "voice queue 78", "voice queue 79"}));
    // Deactivated: silent for good, even when entered again.
    Bare(p, kMsgDeactivate);
    Bare(p, kMsgEnterTriggerArea01);
    Run(p, 200);
    EXPECT_EQ(Count("voice queue"), 5);
}

TEST_F(HintTest, ThePlayOnceFlagAtLoadOrAnotherHintNameKeepsItSilent) {
    gUpdateTimeDelta = 0.5f;
    struct Case {
        const char* lines;
        bool flag2;
        const char* warning;
    };
    const Case cases[] = {{"HintName = 1\n", false, "\"HintName\" 1"},
                          {"HintName = -4\n", false, "\"HintName\" -4"},
                          {"", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Written before the load, because that is when the flag has to count; rows without it
        // write false, so no flag carries over from another row.
        gb.gameStateData.SetPlayOnce(2, c.flag2);
        HintProp* p = LoadOne<HintProp>("Hint", c.lines);
        EXPECT_NE(loadPrinted.find(c.warning), std::string::npos);
        Bare(p, kMsgEnterTriggerArea01);
        Run(p, 200);
        EXPECT_EQ(Count("voice queue"), 0);
        TearDown();
        SetUp();
        gUpdateTimeDelta = 0.5f;
    }
}

TEST_F(SmallPropTest, ASignIsShownAndHiddenByItsStartAndByActivateAndDeactivate) {
    struct Case {
        const char* lines;
        std::vector<int> messages;
        bool hidden;
    };
    // Messages are sent in order with no frame between them, so the sign has to change within the
    // message itself. bActive = 0 only sets the start and does not block a later Activate.
    const Case cases[] = {
        {"", {}, false},
        {"bActive = 0\n", {}, true},
        {"bActive = 0\n", {kMsgActivate}, false},
        {"", {kMsgDeactivate}, true},
        {"", {kMsgDeactivate, kMsgActivate}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        SignProp* p = LoadOne<SignProp>("Sign", c.lines);
        for (int m : c.messages)
            Bare(p, m);
        EXPECT_EQ(Disabled(p), c.hidden);
        TearDown();
        SetUp();
    }
}

// The river race shows the standing cannibal with 51 and hides it with 52 (its collision with
// it); 202 finds no sound to stop and leaves it as it is.
TEST_F(SmallPropTest, TheCannibalIsShownByActivateAndHiddenByDeactivate) {
    struct Case {
        std::vector<int> messages;
        bool hidden;
    };
    const Case cases[] = {
        {{}, false},
        {{kMsgDeactivate}, true},
        {{kMsgDeactivate, kMsgActivate}, false},
        {{kMsgDeactivate, kMsgStopSound}, true},
        {{kMsgStopSound}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.messages));
        StaticCannibal* p = LoadOne<StaticCannibal>("Cannibal", "pos = 0, 0, 0\n");
        for (int m : c.messages)
            Bare(p, m);
        EXPECT_EQ(Disabled(p), c.hidden);
        // Collision goes with visibility in every row; otherwise a hidden cannibal would be an
        // obstacle nobody can see.
        EXPECT_EQ(p->collisionInfo.enabled, !c.hidden);
        TearDown();
        SetUp();
    }
}

TEST_F(SmallPropTest, APlayOncePropOnceSwitchedOffStaysGoneAndDeaf) {
    PlayOnceProp* p = LoadOne<PlayOnceProp>("Once", "PlayOnceID = 40\n");
    EXPECT_FALSE(Disabled(p));
    // Switching off has two effects: it hides the prop and sets play-once flag 40, its PlayOnceID,
    // which is what a later load goes by.
    Bare(p, kMsgDeactivate);
    EXPECT_TRUE(Disabled(p));
    EXPECT_TRUE(gb.gameStateData.GetPlayOnce(40));
    Bare(p, kMsgActivate);
    EXPECT_TRUE(Disabled(p)) << "deaf once played";
    // A later visit in the same saved game: hidden at load, and Activate does not bring it back.
    TearDown();
    SetUp();
    // Set by hand, so the second half tests the load alone and does not lean on the flag left by
    // the first prop.
    gb.gameStateData.SetPlayOnce(40, true);
    PlayOnceProp* later = LoadOne<PlayOnceProp>("Once", "PlayOnceID = 40\n");
    EXPECT_TRUE(Disabled(later));
    Bare(later, kMsgActivate);
    EXPECT_TRUE(Disabled(later));
}

TEST_F(SmallPropTest, TheNinjaReflectsEveryShotWithOneSoundAtATime) {
    StaticBlackNinja* p = LoadOne<StaticBlackNinja>("Ninja", "pos = 100, 0, -500\n");
    EXPECT_TRUE(Near(p->capsuleBase, OrnVector3(100, 0, -500)));
    EXPECT_TRUE(Near(p->capsuleTop, OrnVector3(100, 200, -500)));
    EXPECT_NE(p->groupMask & 0x800000u, 0u);
    EXPECT_EQ(p->descriptor->classMask, 4u);
    // Each shot is a fresh message, so `handled` is this shot's answer and not one left from the
    // last.
    auto shoot = [&] {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        p->Message(&hit);
        return hit.handled;
    };
    // Two shots in quick succession: both reflected, one sound.
    EXPECT_EQ(shoot(), kProjectileReflect);
    EXPECT_EQ(shoot(), kProjectileReflect);
    EXPECT_EQ(Count("sound 410"), 1);
    // While the sound plays, still one; once it has stopped, the next shot sounds again.
    answers().voiceHeld = true;
    Run(p, 2);
    EXPECT_EQ(shoot(), kProjectileReflect);
    EXPECT_EQ(Count("sound 410"), 1);
    answers().voiceHeld = false;
    // One frame runs between the voice's end and the next shot, so the prop's update can see that
    // it has ended.
    Run(p, 1);
    EXPECT_EQ(shoot(), kProjectileReflect);
    EXPECT_EQ(Count("sound 410"), 2);
    // 202 stops it.
    Bare(p, kMsgStopSound);
    EXPECT_EQ(Count("stop"), 1);
    EXPECT_EQ(p->voice, 0);
    Bare(p, kMsgDeactivate);
    EXPECT_TRUE(Disabled(p));
    Bare(p, kMsgActivate);
    EXPECT_FALSE(Disabled(p));
}

TEST_F(SmallPropTest, TheNinjaOffersAPoint70AboveItsFeetToTheAim) {
    StaticBlackNinja* p = LoadOne<StaticBlackNinja>("Ninja", "pos = 0, 0, -400\n");
    // The hero aims from 70 up straight along -z, so the ninja's point at 0, 70, -400 lies exactly
    // on the line of aim. `from` is a named variable because InitHero takes its address.
    const OrnVector3 from(0.0f, 70.0f, 0.0f);
    Message_AquireWeaponTarget aim;
    aim.InitHero(&from, OrnVector3(0.0f, 0.0f, -1.0f));
    p->Message(&aim);
    EXPECT_EQ(aim.bestProp, p);
    EXPECT_TRUE(Near(Xyz(aim.bestPosition), OrnVector3(0.0f, 70.0f, -400.0f)));
}

// ---- the companion's route override ----

// A box 400 wide round the origin; the instance stands far south, so its own position, the
// first waypoint, is never the nearest; three waypoints along a ledge east, north and west.
const char* const kOverrideType = "[Override]\nalias = CLS_RuskoOverride\nType = global\n";
// The instance's own pos becomes waypoint 0, so the listed ones are 1 east, 2 north and 3 west,
// four in all. Without the waypoints block the list stays empty, and the position is not counted
// either.
std::string OverrideLevel(const std::string& lines, bool withWaypoints = true) {
    return "[Override]\n{\nID = 1\npos = 0, 0, -2000\n" + lines +
           (withWaypoints ? "waypoints\n{\nwaypoint = 1000, 0, 0\nwaypoint = 0, 0, 1000\n"
                            "waypoint = -1000, 0, 0\n}\n"
                          : "") +
           "triggerbox\n{\npos = 0, 0, 0\nwidth = 400\nheight = 400\ndepth = 400\n}\n}\n";
}

class RouteOverrideTest : public PlacedTest {
  protected:
    // The hero starts at z 2000, outside the box. The companion follows him through pointers into
    // `hero`, so handing back can be checked by address; 800 is the teleport distance that has to
    // be restored.
    void SetUp() override {
        PlacedTest::SetUp();
        PlaceHeroAt(OrnVector3(0.0f, 0.0f, 2000.0f));
        companion.followTarget = &hero.movement.pos;
        companion.followVelocity = &hero.movement.vel;
        companion.teleportDistance = 800.0f;
        gb.companion = &companion;
    }
    RuskoOverride* LoadOverride(const std::string& lines, bool withWaypoints = true) {
        Load(OverrideLevel(lines, withWaypoints), kOverrideType);
        RuskoOverride* p = PropAs<RuskoOverride>(1);
        EXPECT_NE(p, nullptr);
        return p;
    }
    // All three have to hold together: the override flag, the hugely raised teleport distance and
    // no velocity to follow. The target is left to the tests, as it changes with the hero's place.
    bool Overridden() const {
        return companion.followOverride == 1 && companion.teleportDistance == 10000000.0f &&
               companion.followVelocity == nullptr;
    }
    bool Following() const {
        return companion.followOverride == 0 && companion.teleportDistance == 800.0f &&
               companion.followTarget == &hero.movement.pos &&
               companion.followVelocity == &hero.movement.vel;
    }
};

TEST_F(RouteOverrideTest, InsideTheCompanionHeadsForTheWaypointNearestTheHeroEachFrame) {
    RuskoOverride* p = LoadOverride("");
    ASSERT_EQ(p->waypoints.count, 4);
    Run(p, 1);
    EXPECT_TRUE(Following());
    struct Case {
        OrnVector3 hero;
        int waypoint;
    };
    // (0, 0, 0) is 1000 from three of them: the first in list order wins.
    const Case cases[] = {{{150, 0, 0}, 1}, {{-150, 0, 0}, 3}, {{0, 0, 150}, 2}, {{0, 0, 0}, 1}};
    // The box reaches 200 from the origin, so every row is inside it and the hero never leaves
    // between rows. At 150 east, waypoint 1 is 850 away, 2 about 1011 and 3 1150, while waypoint 0
    // is over 2000 away.
    for (const Case& c : cases) {
        MoveHeroTo(c.hero);
        Run(p, 1);
        EXPECT_TRUE(Overridden());
        EXPECT_EQ(p->waypoints.current, c.waypoint);
        // The companion holds the very pointer that Get returns, not a copy of the position, so
        // the waypoints must outlive the override.
        EXPECT_EQ(companion.followTarget, p->waypoints.Get(c.waypoint));
    }
    MoveHeroTo(OrnVector3(0.0f, 0.0f, 2000.0f));
    Run(p, 1);
    EXPECT_TRUE(Following());
}

TEST_F(RouteOverrideTest, DeactivatedInsideItReportsNoLeaveAndTheCompanionStaysOverridden) {
    RuskoOverride* p = LoadOverride("");
    MoveHeroTo(OrnVector3(150.0f, 0.0f, 0.0f));
    Run(p, 1);
    Bare(p, kMsgDeactivate);
    // The hero leaves while the box is off. Five frames pass and the exit goes unnoticed, so the
    // target stays on waypoint 1, the nearest to where he last stood inside.
    MoveHeroTo(OrnVector3(0.0f, 0.0f, 2000.0f));
    Run(p, 5);
    EXPECT_TRUE(Overridden());
    EXPECT_EQ(companion.followTarget, p->waypoints.Get(1));
    // Active again and left: handed back.
    Bare(p, kMsgUpdateOn);
    // He goes back in on the west side first: target 3 shows the box steering again, and his
    // leaving now happens while it is active.
    MoveHeroTo(OrnVector3(-150.0f, 0.0f, 0.0f));
    Run(p, 1);
    EXPECT_EQ(companion.followTarget, p->waypoints.Get(3));
    MoveHeroTo(OrnVector3(0.0f, 0.0f, 2000.0f));
    Run(p, 1);
    EXPECT_TRUE(Following());
}

TEST_F(RouteOverrideTest, AnInactiveBoxOrOneWithoutWaypointsLeavesTheTargetAlone) {
    RuskoOverride* p = LoadOverride("bActive = 0\n");
    MoveHeroTo(OrnVector3(150.0f, 0.0f, 0.0f));
    Run(p, 3);
    EXPECT_TRUE(Following());
    Bare(p, kMsgActivate);
    // He was already inside when the box was switched on; one frame is enough, with no need to
    // leave and enter again.
    Run(p, 1);
    EXPECT_TRUE(Overridden());
    TearDown();
    SetUp();
    RuskoOverride* bare = LoadOverride("", false);
    EXPECT_EQ(bare->waypoints.count, 0);
    MoveHeroTo(OrnVector3(150.0f, 0.0f, 0.0f));
    Run(bare, 3);
    EXPECT_EQ(companion.followTarget, &hero.movement.pos);
    // Without a companion there is nobody to steer.
    gb.companion = nullptr;
    MoveHeroTo(OrnVector3(0.0f, 0.0f, 2000.0f));
    // Nothing is checked afterwards: walking out of the box with no companion only has to pass
    // without a crash.
    Run(bare, 2);
}

} // namespace
