// The screen stack and the front-end input.
#include "engine/core/globals.h"
#include "tests/ui/framework/uifixture.h"

namespace {

// Drives a stack of screens through requests and frames, then judges layout files by the screens
// they give, then feeds the front-end input by hand. Screen requests come from direct calls,
// messages or layout events; with a screen current they wait for the next Update, which sends the
// exit before the enter, and the log shows that order. The layout tests load damaged and good
// files into new systems and compare the printed warning. The input tests write to the shared
// input state and step the repeat counters or a screen's Update, so each starts from
// UIControls_Setup.
class UIStackTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        LoadText(system,
                 "Root\n{\n UIProbeScreen\n {\n  id A\n }\n UIProbeScreen\n {\n  id B\n "
                 "}\n UIProbeScreen\n {\n  id C\n }\n UILeaf\n {\n  id NotAScreen\n }\n}\n");
        system->Resolve();
        // Loading has already written to the log; clearing it leaves only what the screens report
        // later.
        UITestLog().clear();
    }
    // Runs one frame in the order the tests rely on, Update and then Draw, and returns only what
    // that frame logged.
    std::vector<std::string> Frame() {
        UITestLog().clear();
        system->Update();
        RenderContext root;
        system->Draw(&root);
        return UITestLog();
    }
    // Draws without an update, which shows what is visible between a request and the Update that
    // carries it out.
    std::vector<std::string> Draw() {
        UITestLog().clear();
        RenderContext root;
        system->Draw(&root);
        return UITestLog();
    }
    // Gives null for a child that exists but is not a screen, as well as for an unknown name.
    UIScreen* Screen(const char* name) { return ui_cast<UIScreen>(Child(system, name)); }
    typedef std::vector<std::string> Log;
};

TEST_F(UIStackTest, RequestWithoutCurrentScreenIsAppliedAtOnceAndEnteredNextUpdate) {
    system->ChangeScreen("A");
    EXPECT_EQ(system->places[0], Screen("A"));
    // The screen already holds its place but has not been entered. The pending flag keeps it from
    // being drawn until the next Update sends the enter.
    EXPECT_EQ(system->enterPending, 1);
    EXPECT_EQ(Draw(), Log{}); // never drawn before its enter
    EXPECT_EQ(Frame(), (Log{"enter A", "update A", "draw A"}));
    EXPECT_EQ(Frame(), (Log{"update A", "draw A"}));
}

TEST_F(UIStackTest, ChangeIsCarriedOutInTheNextUpdate) {
    system->ChangeScreen("A");
    Frame();
    system->ChangeScreen("B");
    // The old screen stays current until the next Update, so code running later in the same frame
    // still sees A.
    EXPECT_EQ(system->GetCurrentScreen(), Screen("A"));
    EXPECT_EQ(system->exitRequested, 1);
    EXPECT_EQ(Frame(), (Log{"exit A", "enter B", "update B", "draw B"}));
    // A change replaces the screen in its place, so the stack does not grow, and the screen that
    // was left is kept in lastScreen.
    EXPECT_EQ(system->top, 0);
    EXPECT_EQ(system->lastScreen, Screen("A"));
}

// A later request replaces the earlier one as a whole; the two are not combined. After a change to
// B and a push of C, the push starts from A: B is never entered, A stays at place 0 and C goes to
// place 1. After a clear and a push the clear is dropped, so A is still below B.
TEST_F(UIStackTest, LastRequestOfAFrameWins) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer; the screen
        // they need comes in as a parameter.
        void (*request)(UISystem*, UIScreen*);
        Log frame;
        int top;
    } cases[] = {
        {"change then push",
         [](UISystem* s, UIScreen*) {
             s->ChangeScreen("B");
             s->PushScreen("C");
         },
         {"exit A", "enter C", "update C", "draw C"},
         1},
        {"clear then push",
         [](UISystem* s, UIScreen*) {
             s->ClearStack(nullptr);
             s->PushScreen("B");
         },
         {"exit A", "enter B", "update B", "draw B"},
         1},
        {"push then clear to a screen",
         [](UISystem* s, UIScreen* c) {
             s->PushScreen("B");
             s->ClearStack(c);
         },
         {"exit A", "enter C", "update C", "draw C"},
         0},
    };
    for (const Case& c : cases) {
        // The case before may have left the stack at place 1, so each round goes back to A alone
        // at place 0 and lets the frames carry that out.
        system->ClearStack(Screen("A"));
        Frame();
        Frame();
        ASSERT_EQ(system->GetCurrentScreen(), Screen("A")) << c.what;
        c.request(system, Screen("C"));
        EXPECT_EQ(Frame(), c.frame) << c.what;
        EXPECT_EQ(system->top, c.top) << c.what;
        if (c.top == 1) {
            EXPECT_EQ(system->places[0], Screen("A")) << c.what;
        }
    }
}

TEST_F(UIStackTest, PushAndPopExitAndEnterInOrder) {
    system->ChangeScreen("A");
    Frame();
    system->PushScreen("B");
    // A gets its exit although it stays on the stack below B, and it is entered again when B is
    // popped.
    EXPECT_EQ(Frame(), (Log{"exit A", "enter B", "update B", "draw B"}));
    UIMessage pop = {kUIMessagePopScreen, 0, nullptr};
    system->Message(&pop);
    EXPECT_EQ(Frame(), (Log{"exit B", "enter A", "update A", "draw A"}));
    EXPECT_EQ(system->top, 0);
}

// A push moves up one place even when nothing is current, so A lands at place 1 above an empty
// place 0. The pop then uncovers that null place: A is exited, and nothing is entered, updated or
// drawn.
TEST_F(UIStackTest, PopToAnEmptyStackEntersNothing) {
    system->PushScreen("A");
    EXPECT_EQ(system->top, 1);
    EXPECT_EQ(system->places[0], nullptr);
    Frame();
    UIMessage pop = {kUIMessagePopScreen, 0, nullptr};
    system->Message(&pop);
    EXPECT_EQ(Frame(), (Log{"exit A"}));
    EXPECT_EQ(system->top, 0);
    EXPECT_EQ(system->GetCurrentScreen(), nullptr);
    EXPECT_EQ(system->enterPending, 0);
}

// Nothing has been entered when the second request comes, so B simply takes the place of A. Exits
// pair with enters, so A, which had no enter, gets no exit.
TEST_F(UIStackTest, ScreenReplacedBeforeItsEnterIsNeverEnteredOrExited) {
    system->ChangeScreen("A");
    system->ChangeScreen("B");
    EXPECT_EQ(Frame(), (Log{"enter B", "update B", "draw B"}));
}

// A name that finds no screen does not cancel the request. The push is carried out with a null
// screen: A is exited and the stack stands at place 1 with nothing current.
TEST_F(UIStackTest, UnknownNamesAndNonScreensRequestANullScreen) {
    system->ChangeScreen("A");
    Frame();
    system->PushScreen("Nowhere");
    EXPECT_EQ(Frame(), (Log{"exit A"}));
    EXPECT_EQ(system->top, 1);
    EXPECT_EQ(system->GetCurrentScreen(), nullptr);
    // The argument is an existing element but a leaf, so it counts as a null screen too, and no
    // enter may be left pending for it.
    UIMessage change = {kUIMessageChangeScreen, 0, Child(system, "NotAScreen")};
    system->Message(&change);
    EXPECT_EQ(system->GetCurrentScreen(), nullptr);
    EXPECT_EQ(system->enterPending, 0);
}

TEST_F(UIStackTest, PushBeyondTheLastPlaceAndPopAtPlaceZeroAreIgnored) {
    const char* names[] = {"A", "B", "C"};
    // The first push goes to place 1, as nothing is current, so eight pushes reach place 8. Each
    // one needs its own frame, since a second push in the same frame would replace the first.
    for (int i = 0; i < 8; i++) {
        system->PushScreen(names[i % 3]);
        Frame();
    }
    EXPECT_EQ(system->top, 8);
    system->PushScreen("A");
    // The push is refused when it is requested, so the current screen is not even asked to exit.
    EXPECT_EQ(system->exitRequested, 0);
    Frame();
    EXPECT_EQ(system->top, 8);

    // Clearing goes from place 8 to place 0 in a single step, whatever lay between.
    system->ClearStack(Screen("A"));
    Frame();
    EXPECT_EQ(system->top, 0);
    UIMessage pop = {kUIMessagePopScreen, 0, nullptr};
    system->Message(&pop);
    EXPECT_EQ(system->exitRequested, 0);
    // The ignored pop leaves A running, with neither an exit nor a second enter.
    EXPECT_EQ(Frame(), (Log{"update A", "draw A"}));
    EXPECT_EQ(system->top, 0);
    // A pop while nothing is current at place 0.
    system->ClearStack(nullptr);
    Frame();
    system->Message(&pop);
    EXPECT_EQ(system->top, 0);
}

TEST_F(UIStackTest, EventsDriveTheStackFromLayouts) {
    // The text adds Menu to the system that already holds A, B and C from the set-up, which is how
    // its event can name B.
    LoadText(system, "Root\n{\n UIProbeScreen\n {\n  id Menu\n  OnEnter\n  {\n   target system\n"
                     "   message PushScreen\n   argument B\n  }\n }\n}\n");
    system->Resolve();
    system->ChangeScreen("Menu");
    // The push is requested from inside Menu's own enter, while Menu is current, so it waits: Menu
    // is still updated and drawn in this frame and exits in the next.
    EXPECT_EQ(Frame(), (Log{"enter Menu", "update Menu", "draw Menu"}));
    EXPECT_EQ(Frame(), (Log{"exit Menu", "enter B", "update B", "draw B"}));
}

// A UI's layout file judged by the screens its owner opens: one that gives none of them is
// unusable, named in one warning, and leaves the system empty as no file would.
class UILayoutTest : public UITest {};

TEST_F(UILayoutTest, WithoutTheScreensItsOwnerOpensItIsUnusable) {
    std::string junk;
    // The start value is fixed, so every run gets the same 512 bytes and a failure can be
    // repeated.
    for (unsigned i = 0, x = 12345; i < 512; i++, x = x * 1103515245u + 12345u)
        junk.push_back(char(x >> 24));
    // The list ends with null. One of the named screens is enough: second.ui has only Scr_Other
    // and is usable.
    const char* const screens[] = {"Scr_Main", "Scr_Other", nullptr};
    // Gives the system itself an id and a colour, so that a refused layout can be seen to leave
    // neither behind.
    const std::string block = "Root\n{\n id Damaged\n colour 0 0 0 0\n";
    // Having the right id is not enough: container.ui uses it for an element that is no screen,
    // and plainscreen.ui for a screen that is not of the type asked for. A null type accepts any
    // screen. An empty file counts as lacking the screens, not as missing.
    struct Case {
        const char* file;
        std::string layout; // not on the disc when the file is "missing.ui"
        const UIObjectDescriptor* type;
        const char* what; // null: usable
    } cases[] = {
        {"missing.ui", "", nullptr, "it is missing"},
        {"junk.ui", junk, nullptr, "it lacks them"},
        {"empty.ui", "", nullptr, "it lacks them"},
        {"other.ui", block + " UIProbeScreen\n {\n  id Scr_Elsewhere\n }\n}\n", nullptr,
         "it lacks them"},
        {"container.ui", block + " UIProbe\n {\n  id Scr_Main\n }\n}\n", nullptr, "it lacks them"},
        {"plainscreen.ui", block + " UIScreen\n {\n  id Scr_Other\n }\n}\n",
         &UIProbeScreen::descriptor, "it lacks them"},
        {"second.ui", block + " UIProbeScreen\n {\n  id Scr_Other\n }\n}\n", nullptr, nullptr},
        {"typed.ui", block + " UIProbeScreen\n {\n  id Scr_Main\n }\n}\n",
         &UIProbeScreen::descriptor, nullptr},
    };
    std::vector<ZfaTestFile> files;
    for (const Case& c : cases)
        if (std::string(c.file) != "missing.ui") files.push_back({c.file, c.layout});
    WriteLayouts(files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A system of its own for every case, so that nothing from the file before is counted; the
        // fixture does not know it, so the loop also has to release it.
        UISystem* s = static_cast<UISystem*>(UISystem::descriptor.Create());
        ASSERT_NE(s, nullptr);
        s->Init();
        testing::internal::CaptureStdout();
        bool usable = s->LoadLayout(c.file, screens, "it lacks them", "the owner goes on", c.type);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(usable, c.what == nullptr);
        if (c.what) {
            // The whole output is compared, so a second warning or any other printed line fails as
            // well.
            EXPECT_EQ(out,
                      std::string(c.file) + " is unusable: " + c.what + "; the owner goes on\n");
            EXPECT_EQ(s->childCount, 0);
            EXPECT_EQ(s->firstChild, nullptr);
            EXPECT_EQ(s->id, nullptr);
            EXPECT_EQ(s->attributes.given, 0) << "its own keys are taken back too";
        } else {
            EXPECT_EQ(out.find("unusable"), std::string::npos) << out;
            EXPECT_EQ(s->childCount, 1);
            EXPECT_STREQ(s->id, "Damaged");
        }
        s->Deinit();
        UIObject::FreeMemory(s);
    }
}

// Input.

class UIInputTest : public UITest {
  protected:
    typedef std::vector<std::string> Log;
    // Frames of dt seconds with direction 1 (down) held by button or stick; the times of
    // the frames that fire.
    std::vector<float> Fire(float button, float stick, int frames, float dt) {
        // Sets the counters back to 0 and holds the direction from the very first update, with no
        // idle update between.
        UIControls_Setup();
        std::vector<float> fired;
        for (int i = 0; i < frames; i++) {
            UIInput()->current[kUIButtonDown] = button;
            // Down is the negative direction of the stick's y axis, hence the sign.
            UIInput()->stickY = -stick;
            UIControls_Repeat(dt);
            if (UIControls_DirectionPressed(kFrontEndDown)) fired.push_back(float(i) * dt);
        }
        return fired;
    }
};

// After the first firing comes a wait of 0.375 s, then one firing every 0.125 s. Half stick runs
// slower, at 0.5625 of that rate: 0.375 / 0.5625 = 0.6667 and 0.5 / 0.5625 = 0.8889. A deflection
// of 0.04 counts as not held and never fires.
TEST_F(UIInputTest, AutoRepeat) {
    const float dt = 1.0f / 600.0f;
    struct Case {
        const char* what;
        float button, stick;
        std::vector<float> first; // the first three firing times
    } cases[] = {
        {"button held", 1, 0, {0.0f, 0.375f, 0.5f}},
        {"stick full", 0, 1, {0.0f, 0.375f, 0.5f}},
        {"stick half", 0, 0.5f, {0.0f, 0.6667f, 0.8889f}},
        {"stick 0.04", 0, 0.04f, {}},
    };
    for (const Case& c : cases) {
        // One idle update first, so that the counters leave their start value.
        UIControls_Setup();
        UIControls_Repeat(dt);
        std::vector<float> fired;
        for (int i = 0; i < 600; i++) {
            UIInput()->current[kUIButtonDown] = c.button;
            UIInput()->stickY = -c.stick;
            UIControls_Repeat(dt);
            if (UIControls_DirectionPressed(kFrontEndDown)) fired.push_back(float(i) * dt);
        }
        if (c.first.empty()) {
            EXPECT_TRUE(fired.empty()) << c.what;
            // A case that expects no firing has no times to compare.
            continue;
        }
        ASSERT_GE(fired.size(), 3u) << c.what;
        for (size_t i = 0; i < 3; i++)
            EXPECT_NEAR(fired[i], c.first[i], 2.5f * dt) << c.what << " #" << i;
    }
}

TEST_F(UIInputTest, DirectionHeldAtTheFirstUpdateFiresAtOnceThenEveryUnit) {
    // The counters start at 0, not idle: the first update fires and adds one unit.
    std::vector<float> fired = Fire(1, 0, 300, 1.0f / 600.0f);
    ASSERT_GE(fired.size(), 3u);
    EXPECT_FLOAT_EQ(fired[0], 0.0f);
    // Compare the 0.375 s of a press that follows an idle update: here the long first wait is
    // absent and the firings come at 0, 0.125 and 0.25.
    EXPECT_NEAR(fired[1], 0.125f, 0.005f);
    EXPECT_NEAR(fired[2], 0.25f, 0.005f);
}

TEST_F(UIInputTest, ScreenSendsOneEventCancelWinning) {
    // Every event sends a different message to the same leaf, so the number in the log tells which
    // event was sent, and a second event would show as an extra entry.
    LoadText(system, "Root\n{\n UIScreen\n {\n  id S\n"
                     "  OnCancelPressed\n  {\n   target L\n   message Show\n  }\n"
                     "  OnSelectPressed\n  {\n   target L\n   message Hide\n  }\n"
                     "  OnDownPressed\n  {\n   target L\n   message Enable\n  }\n"
                     "  OnUpPressed\n  {\n   target L\n   message Disable\n  }\n"
                     "  OnLeftPressed\n  {\n   target L\n   message Select\n  }\n"
                     "  OnRightPressed\n  {\n   target L\n   message Deselect\n  }\n"
                     "  UILeaf\n  {\n   id L\n  }\n }\n}\n");
    system->Resolve();
    UIScreen* s = ui_cast<UIScreen>(Child(system, "S"));
    struct Case {
        const char* what;
        bool cancel, select;
        int direction; // -1 none
        const char* logged;
    } cases[] = {
        {"cancel and down", true, false, kFrontEndDown, "L msg 2"},
        {"select and left", false, true, kFrontEndLeft, "L msg 3"},
        {"left over right", false, false, kFrontEndLeft, "L msg 8"},
        {"right", false, false, kFrontEndRight, "L msg 9"},
        {"up", false, false, kFrontEndUp, "L msg 5"},
        {"down", false, false, kFrontEndDown, "L msg 4"},
        {"nothing", false, false, -1, nullptr},
    };
    for (const Case& c : cases) {
        UIControls_Setup();
        UIInput()->current[kUIButtonCancel] = c.cancel ? 1.0f : 0.0f;
        UIInput()->current[kUIButtonSelect] = c.select ? 1.0f : 0.0f;
        // Writes the pressed flags directly, so the repeat timing plays no part. The left cases
        // set entry 3 as well, so that left has to win over right when both are pressed. All four
        // entries are written, which removes those of the case before.
        for (int d = 0; d < 4; d++)
            gUIControls.pressed[d] = d == c.direction || (c.direction == kFrontEndLeft && d == 3);
        UITestLog().clear();
        s->Update();
        if (c.logged)
            EXPECT_EQ(UITestLog(), Log{c.logged}) << c.what;
        else
            EXPECT_TRUE(UITestLog().empty()) << c.what;
    }
    // A button still held from the frame before is no new press.
    UIControls_Setup();
    UIInput()->current[kUIButtonCancel] = 1;
    // With the button down in both frames there is no change from up to down, and a press is that
    // change.
    UIInput()->previous[kUIButtonCancel] = 1;
    UITestLog().clear();
    s->Update();
    EXPECT_TRUE(UITestLog().empty());
}

TEST_F(UIInputTest, SetupUsesTheFrontEndMappingAndEightWayStick) {
    UIControls_Setup();
    EXPECT_EQ(UIInput()->stickMode, kNyxStickEightWay);
    const s32 expected[16] = {-1, -1, -1, 8, 0, 3, 1, 2, -1, 9, 10, 11, 6, 7, 5, 4};
    // Stops the test here if no mapping is set, because the loop below reads through the pointer.
    ASSERT_NE(UIInput()->mapping, nullptr);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(UIInput()->mapping->button[i], expected[i]) << i;
    // Zero is the start value that makes a direction already held at the first update fire at
    // once.
    for (int d = 0; d < 4; d++)
        EXPECT_EQ(gUIControls.counter[d], 0.0f);
}

} // namespace
