// Trigger volumes: the shapes at their boundaries, shape lines, and the trigger's flags,
// events and play-once behaviour; the zone and fall-death trigger props.
#include "game/triggers/trigger.h"

#include "game/triggers/triggerprop.h"
#include "tests/game/triggers/triggerfixture.h"

namespace {

// Triggers are tested at two levels. The shape tests feed level text line by line to a bare
// TriggerObject, finish with LoadDone and ask its shape about single points. The flag tests load
// whole trigger props into the scene, move a walker in or out, update the trigger once per move
// and compare the flags and the logged messages. The entry and exit bits last for one update, so
// they have to be read before the next one.
class TriggerShapeTest : public TriggerTest {
  protected:
    void SetUp() override {
        TriggerTest::SetUp();
        // The scene did not create this receiver, so Init must be called by hand; it points the
        // prop's matrix at its own, which SetPos writes.
        target.Init();
    }
    void TearDown() override {
        // The trigger belongs to no scene prop, so the fixture has to release it itself, before
        // the base class takes the scene down.
        trigger.Deinit();
        TriggerTest::TearDown();
    }
    // Loads every line of `text` into a fresh trigger, then its LoadDone; the target is the
    // test's receiver.
    void LoadTrigger(const std::string& text) {
        // A test may load many shapes in turn, so the previous one is released first. On the first
        // call the trigger has not been through Init yet, and Deinit has to cope with that.
        trigger.Deinit();
        trigger.Init(nullptr);
        OrnIni* ini = Ini(text, "shape.lv3", kIniFlagNoEmptyLines);
        for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l))
            trigger.LoadLineSection(l, nullptr);
        trigger.LoadDone();
        // Set by hand because the receiver is not in the scene, where no ID could lead to it.
        trigger.target = &target;
    }
    bool Inside(float x, float y, float z) {
        target.SetPos(x, y, z);
        // A trigger with no shape also answers false, so a test that expects "outside" has to
        // check separately that a shape was made.
        return trigger.shape && trigger.shape->IsTargetInZone(&target);
    }

    TriggerObject trigger{};
    ReceiverProp target{};
};

TEST_F(TriggerShapeTest, ShapesAtTheirBoundaries) {
    struct Case {
        const char* shape;
        OrnVector3 point;
        bool inside;
    };
    // The point 6, 6, 6 is within 10 on each axis but 10.39 from the centre, so it tells a round
    // zone from a square one.
    const char* sphere = "triggersphere\n{\npos = 0, 0, 0\nradius = 10\n}\n";
    // The sizes are full extents: a width of 4 reaches 2 to each side. Without a "pos" the box is
    // centred on the origin.
    const char* box = "triggerbox\n{\nwidth = 4\nheight = 4\ndepth = 4\n}\n";
    // After the quarter turn the width of 10 reaches 5 along Z and the depth of 2 reaches 1 along
    // X. So 4 along Z is inside and 4 along X is not. The offset of 100 shows that the box turns
    // about its own centre.
    const char* turned = "triggerbox\n{\npos = 100, 0, 0\nyaw = 1.5707964\nwidth = 10\n"
                         "height = 2\ndepth = 2\n}\n";
    const char* square = "triggerpoly\n{\nv = 0, 0, 0\nv = 10, 0, 0\nv = 10, 0, 10\n"
                         "v = 0, 0, 10\n}\n";
    // The corners of the square in the opposite order. Its middle now counts as outside, so the
    // winding decides which side of the edges is in.
    const char* reversed = "triggerpoly\n{\nv = 0, 0, 10\nv = 10, 0, 10\nv = 10, 0, 0\n"
                           "v = 0, 0, 0\n}\n";
    // The square's outline with corners at different heights. Its points share x 5 and z 5, inside
    // the outline, so height alone decides between them.
    const char* band = "triggerpoly\n{\nv = 0, 5, 0\nv = 10, 3, 0\nv = 10, 1, 10\n"
                       "v = 0, 0, 10\n}\n";
    const Case cases[] = {
        // The sphere is strict.
        {sphere, {10, 0, 0}, false},
        {sphere, {9.999f, 0, 0}, true},
        {sphere, {0, 0, -9.999f}, true},
        {sphere, {6, 6, 6}, false},
        // The box is inclusive, centred on "pos".
        {box, {2.0f, 0, 0}, true},
        {box, {2.001f, 0, 0}, false},
        {box, {-2.0f, 2.0f, -2.0f}, true},
        {box, {0, -2.001f, 0}, false},
        // Turned a quarter: its width runs along world Z.
        {turned, {100, 0, 4}, true},
        {turned, {104, 0, 0}, false},
        {turned, {100, 0, -4.5f}, true},
        {turned, {100, 0, 5.01f}, false},
        // The polygon has no height limit when its ends share a height; edges count.
        {square, {5, 100, 5}, true},
        {square, {5, -100, 5}, true},
        {square, {10, 0, 10}, true},
        {square, {10.01f, 0, 5}, false},
        {square, {5, 0, -0.01f}, false},
        {reversed, {5, 0, 5}, false},
        // First vertex at 5, last at 0: only the band between is outside.
        {band, {5, 2, 5}, false},
        {band, {5, 6, 5}, true},
        {band, {5, -1, 5}, true},
        {band, {5, 5, 5}, true},
        {band, {5, 0, 5}, true},
    };
    for (const Case& c : cases) {
        LoadTrigger(c.shape);
        EXPECT_EQ(Inside(c.point.x, c.point.y, c.point.z), c.inside)
            << c.shape << "at " << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
}

TEST_F(TriggerShapeTest, EmptyAndDegenerateShapesHoldNothing) {
    // Box edges and polygon corners count as inside, so a plain boundary test could still accept
    // the origin for a box without size or a polygon of two vertices. Both points below must be
    // refused.
    const char* shapes[] = {
        "triggersphere\n",
        "triggersphere\n{\npos = 0, 0, 0\n}\n",
        "triggerbox\n",
        "triggerpoly\n",
        "triggerpoly\n{\nv = 0, 0, 0\nv = 10, 0, 0\n}\n",
        "triggerbox\n{\nwidth = 4\nheight = 4\nsomething = 3\n}\n", // no depth
    };
    for (const char* s : shapes) {
        LoadTrigger(s);
        // Even an empty shape line makes a shape object. Without this check a missing shape would
        // pass the two tests below as well.
        ASSERT_NE(trigger.shape, nullptr) << s;
        EXPECT_FALSE(Inside(0, 0, 0)) << s;
        EXPECT_FALSE(Inside(0.5f, 0, 0.5f)) << s;
    }
    // A missing target is never inside.
    LoadTrigger("triggersphere\n{\nradius = 10\n}\n");
    EXPECT_FALSE(trigger.shape->IsTargetInZone(nullptr));
}

TEST_F(TriggerShapeTest, ASecondShapeLineReplacesTheFirstAndItsKind) {
    LoadTrigger("triggersphere\n{\nradius = 10\n}\ntriggerpoly\n{\nv = 0, 0, 0\n"
                "v = 10, 0, 0\nv = 10, 0, 10\n}\n");
    // Comparing the whole mask shows that the sphere's bit was cleared and not just joined by the
    // polygon's.
    EXPECT_EQ(trigger.flags & kTriggerShapeMask, u32(kTriggerPoly));
    // This point is in the old sphere but outside the triangle. The next one, 9, 0, 1, is in both,
    // so it shows just that the triangle works.
    EXPECT_FALSE(Inside(-1, 0, 0)) << "the sphere is gone";
    EXPECT_TRUE(Inside(9, 0, 1));
    // A keyword filter accepts only its own shape.
    TriggerObject only{};
    only.Init(nullptr);
    OrnIni* ini = Ini("triggersphere\n{\nradius = 1\n}\n", "only.lv3");
    // A refused line leaves the trigger without a shape, and the same line can be offered again.
    // The later call in capitals shows that the filter ignores case.
    EXPECT_FALSE(only.LoadLineSection(ini->GetFirstLine(), "triggerbox"));
    EXPECT_EQ(only.shape, nullptr);
    EXPECT_TRUE(only.LoadLineSection(ini->GetFirstLine(), "TRIGGERSPHERE"));
    EXPECT_NE(only.shape, nullptr);
    // A local trigger, which TearDown does not know about.
    only.Deinit();
}

TEST_F(TriggerShapeTest, ValueKeysAreStoredButLeftToTheCaller) {
    LoadTrigger("bActive = 0\nTriggerTargetID = 12\nPlayOnceID = 40\n");
    EXPECT_EQ(trigger.flags & kTriggerLoadedActive, 0u);
    EXPECT_EQ(trigger.targetId, 12);
    EXPECT_EQ(trigger.playOnce.playOnceId, 40);
    OrnIni* ini = Ini("bActive = 1\nOnExit\n{\nMessage = Open\n}\npos = 1, 2, 3\n", "keys.lv3",
                      kIniFlagNoEmptyLines);
    OrnIniLine* l = ini->GetFirstLine();
    // False does not mean that the line was ignored: the flag, cleared by the load above, is set
    // again by it. The caller is still offered the line. An unknown key such as "pos" returns
    // false too.
    EXPECT_FALSE(trigger.LoadLineSection(l, nullptr));
    EXPECT_NE(trigger.flags & kTriggerLoadedActive, 0u);
    l = ini->GetNextLine(l);
    EXPECT_TRUE(trigger.LoadLineSection(l, nullptr)) << "an event block is consumed";
    EXPECT_EQ(trigger.events[kTriggerOnExit].id, 53);
    EXPECT_FALSE(trigger.LoadLineSection(ini->GetNextLine(l), nullptr));
}

// ---- flags and events, on props loaded from a level ----

class TriggerFlagTest : public TriggerTest {
  protected:
    // A sphere trigger (ID 1) of radius 50 at the origin watching the receiver 9, with
    // "OnEnter" sending Open and "OnExit" Close to the receiver 8; `extra` adds lines.
    void LoadSphere(const std::string& extra, const char* type = "Trigger") {
        // `extra` comes last so that its lines can override the ones before it, as a second
        // TriggerTargetID does. `type` changes just the section name, which lets zone and
        // fall-death triggers run on the same body.
        LoadLevel(std::string("[Receiver]\n{\nID = 8, listener\n[-]\nID = 9, walker\n"
                              "pos = 1000, 0, 0\n}\n[") +
                  type +
                  "]\n{\nID = 1, trigger\nTriggerTargetID = 9\ntriggersphere\n{\n"
                  "pos = 0, 0, 0\nradius = 50\n}\nOnEnter\n{\nMessage = Open\nTargetID = 8\n}\n"
                  "OnExit\n{\nMessage = Close\nTargetID = 8\n}\n" +
                  extra + "}\n");
        trig = PropAs<TriggerProp>(1);
        walker = PropAs<ReceiverProp>(9);
        ASSERT_NE(trig, nullptr);
        ASSERT_NE(walker, nullptr);
    }
    // Moves the walker (inside or far outside) and updates the trigger once; returns the
    // frame bits 4 and 5.
    u32 Step(bool inside) {
        walker->SetPos(inside ? 10.0f : 1000.0f, 0, 0);
        trig->Update();
        return trig->trigger.flags & (kTriggerEntered | kTriggerLeft);
    }
    void Send(int id) {
        OrnMessage m{id};
        trig->Message(&m);
    }

    TriggerProp* trig = nullptr;
    ReceiverProp* walker = nullptr;
};

TEST_F(TriggerFlagTest, EntryAndExitAreFlaggedForOneUpdateEach) {
    LoadSphere("");
    // Addresses are compared: the prop points into the shape's matrix and holds no copy of its
    // own.
    EXPECT_EQ(trig->matrix, &static_cast<TriggerSphereData*>(trig->trigger.shape)->matrix)
        << "a sphere trigger stands at its centre";
    // Starting outside is not an exit; that takes an earlier entry.
    EXPECT_EQ(Step(false), 0u);
    EXPECT_EQ(Step(true), u32(kTriggerEntered));
    // The latch stays set while the walker is inside and keeps the next update from reporting a
    // second entry.
    EXPECT_NE(trig->trigger.flags & kTriggerLatched, 0u);
    EXPECT_EQ(Step(true), 0u);
    EXPECT_EQ(Step(false), u32(kTriggerLeft));
    EXPECT_EQ(trig->trigger.flags & kTriggerLatched, 0u);
    EXPECT_EQ(Step(false), 0u);
    EXPECT_EQ(Step(true), u32(kTriggerEntered));
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53, 54, 53}));
}

TEST_F(TriggerFlagTest, PlayOnceSendsOneEnterAndStaysOffAfterARestart) {
    LoadSphere("PlayOnce = 1\n");
    Step(true);
    EXPECT_FALSE(trig->trigger.IsActive()) << "it switched itself off";
    Step(false);
    Step(true);
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53}));
    // A reset normally brings back the loaded active state, here on. A spent play-once outlives it
    // and keeps the trigger off.
    scene->ResetAll();
    EXPECT_FALSE(trig->trigger.IsActive());
    // Woken by 51 it flags entries without "OnEnter" but still sends "OnExit".
    Send(kMsgActivate);
    EXPECT_EQ(Step(true), u32(kTriggerEntered));
    EXPECT_EQ(Step(false), u32(kTriggerLeft));
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53, 54}));
}

TEST_F(TriggerFlagTest, DeactivateInsideSendsNoExitAndActivateEntersAgain) {
    LoadSphere("");
    Step(true);
    Send(kMsgDeactivate);
    EXPECT_EQ(Step(false), 0u);
    EXPECT_EQ(Step(true), 0u);
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53}));
    // The walker has been inside since the last step, so the entry that follows comes from the
    // activation and not from a move. The listener gets a second Open with no Close between.
    Send(kMsgActivate);
    EXPECT_EQ(Step(true), u32(kTriggerEntered)) << "the latch was cleared";
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53, 53}));
}

TEST_F(TriggerFlagTest, ASilentTriggerFlagsButSendsAndSpendsNothing) {
    LoadSphere("PlayOnce = 1\n");
    // The same bit a paired teleporter sets on its partner. PlayOnce is on so that the test can
    // see whether a silenced entry uses it up.
    trig->trigger.flags |= kTriggerSilent;
    EXPECT_EQ(Step(true), u32(kTriggerEntered));
    EXPECT_EQ(Step(false), u32(kTriggerLeft));
    EXPECT_TRUE(Inbox().empty());
    EXPECT_FALSE(trig->trigger.playOnce.HasPlayed());
    EXPECT_TRUE(trig->trigger.IsActive());
}

TEST_F(TriggerFlagTest, ResetRestoresTheLoadedActiveState) {
    LoadSphere("bActive = 0\n");
    EXPECT_FALSE(trig->trigger.IsActive());
    EXPECT_EQ(Step(true), 0u);
    Send(kMsgActivate);
    EXPECT_EQ(Step(true), u32(kTriggerEntered));
    scene->ResetAll();
    EXPECT_FALSE(trig->trigger.IsActive());
    // The walker still stands inside; clearing both bits makes his next detection a fresh entry.
    EXPECT_EQ(trig->trigger.flags & (kTriggerInside | kTriggerLatched), 0u);
}

TEST_F(TriggerFlagTest, UnknownOrMissingTargetsNeverFire) {
    // An ID nobody carries; then the hero by default while the level has none.
    LoadSphere("TriggerTargetID = 77\n");
    EXPECT_EQ(trig->trigger.target, nullptr);
    EXPECT_EQ(Step(true), 0u);
    // From here `trig` and `walker` point to props that are gone, so the rest looks its trigger up
    // again by ID.
    scene->Deinit();
    LoadLevel("[Trigger]\n{\nID = 1, t\ntriggersphere\n{\nradius = 50\n}\n}\n");
    EXPECT_EQ(PropAs<TriggerProp>(1)->trigger.target, nullptr);
    PropAs<TriggerProp>(1)->Update();
    EXPECT_EQ(PropAs<TriggerProp>(1)->trigger.flags & kTriggerEntered, 0u);
}

TEST_F(TriggerFlagTest, TheHeroIsTheDefaultTarget) {
    // The hero has to be in place before the load, which is when the target is resolved. A target
    // ID of 0 means the hero, just as leaving the line out does.
    gb.hero = &hero;
    hero.SetPos(0, 0, 0);
    LoadLevel("[Trigger]\n{\nID = 1, t\nTriggerTargetID = 0\ntriggerbox\n{\nwidth = 10\n"
              "height = 10\ndepth = 10\n}\n}\n");
    TriggerProp* t = PropAs<TriggerProp>(1);
    EXPECT_EQ(t->trigger.target, &hero);
    t->Update();
    EXPECT_TRUE(t->trigger.Entered());
}

TEST_F(TriggerFlagTest, AZoneTriggerSwitchesItsGroupsWithItsTarget) {
    // 6 is the group bits 2 and 4. Bit 1 lies outside the mask and has to stay on throughout.
    LoadSphere("enableZones = 6\n", "Zone");
    EXPECT_EQ(scene->activeGroups & 6u, 0u) << "off from load on";
    EXPECT_EQ(scene->activeGroups & 1u, 1u);
    Step(true);
    EXPECT_EQ(scene->activeGroups & 6u, 6u);
    // Staying inside must leave the groups on; switching them over on each update would turn them
    // off here.
    Step(true);
    EXPECT_EQ(scene->activeGroups & 6u, 6u);
    Step(false);
    EXPECT_EQ(scene->activeGroups & 6u, 0u);
    EXPECT_EQ(scene->activeGroups & 1u, 1u);
    EXPECT_TRUE(Inbox().empty()) << "a zone trigger sends no events";
}

TEST_F(TriggerFlagTest, AnInactiveZoneTriggerWaitsForActivate) {
    LoadSphere("enableZones = 2\nbActive = 0\n", "Zone");
    // The walker is already inside when the trigger is activated, and the next update must still
    // switch the group on.
    Step(true);
    EXPECT_EQ(scene->activeGroups & 2u, 0u);
    Send(kMsgActivate);
    Step(true);
    EXPECT_EQ(scene->activeGroups & 2u, 2u);
}

TEST_F(TriggerFlagTest, FallDeathTellsTheHeroOnEntryAndExit) {
    // The trigger watches the walker, not the hero: the walker's crossings are what send the hero
    // his messages.
    gb.hero = &hero;
    LoadSphere("", "FallDie");
    // The first step outside gives no exit and the second step inside no new entry. Entries fall
    // on steps 2 and 5 and exits on 4 and 6, giving 62, 63, 62, 63.
    const bool path[] = {false, true, true, false, true, false};
    for (bool inside : path)
        Step(inside);
    EXPECT_EQ(InboxOf(kHeroInboxId), (std::vector<int>{62, 63, 62, 63}));
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53, 54, 53, 54})) << "never two entries in a row";
}

TEST_F(TriggerFlagTest, FallDeathWithoutAHeroSendsNothingToAnyone) {
    LoadSphere("", "FallDie");
    Step(true);
    Step(false);
    EXPECT_TRUE(InboxOf(kHeroInboxId).empty());
    // The ordinary "OnEnter" and "OnExit" events do not depend on a hero and still go out.
    EXPECT_EQ(InboxOf(8), (std::vector<int>{53, 54}));
}

} // namespace
