// The basic elements, drawn through the recording graphics back end.
#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/gp.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"
#include "engine/system/system.h"
#include "engine/text/translation.h"
#include "tests/ui/framework/uifixture.h"
#include "ui/framework/uielements.h"
#include "tests/support/enginefixture.h"

namespace {

// Fixture that swaps in the recording back end, so a test can draw an element and then read back
// the vertices, colours and matrices it submitted. The view is in a 640 x 512 orthographic mode,
// which makes layout units the units of the expected values.
class UIElementTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        System_SetOrthoSize(640, 512);
        view.Init();
        view.Use();
        view.SetOrtho(true, 640, 512);
        // The tests count draws, so anything recorded up to here must not remain in the list.
        GX_RecordedDraws().clear();
    }
    // The back end is detached before the base class destroys the UI system.
    void TearDown() override {
        GX_SetBackend(nullptr);
        UITest::TearDown();
    }
    // Flushes the open batch first, since primitives still waiting in it would be absent from the
    // list. The result is a reference to the live list: clearing GX_RecordedDraws() empties it
    // too.
    std::vector<GXRecordedDraw>& Draws() {
        GX_FlushBatch();
        return GX_RecordedDraws();
    }
    View view;
};

// The drawn corners on the logical screen: the recorded vertices through the element's
// matrix (the context is the identity, so the context matrix is the element's own).
TEST_F(UIElementTest, ImageCornersForEachAlignmentAndUVs) {
    // Expected rectangles for a 100 x 50 image at 640, 480. The alignment says which point of the
    // image sits on the position: "left top" spans 640 to 740 and 480 to 530, "centre" moves it
    // left by 50, "right" by 100, "middle" up by 25 and "bottom" up by 50.
    struct Case {
        const char* alignment;
        float x0, y0, x1, y1;
    } cases[] = {
        {"left top", 640, 480, 740, 530},     {"centre top", 590, 480, 690, 530},
        {"right top", 540, 480, 640, 530},    {"left middle", 640, 455, 740, 505},
        {"right bottom", 540, 430, 640, 480}, {"centre bottom", 590, 430, 690, 480},
    };
    for (const Case& c : cases) {
        UITestLog().clear();
        LoadText(system, std::string("Root\n{\n UIImage\n {\n  id I\n  width 100\n  height 50\n  "
                                     "position 640, 480, 0\n  alignment ") +
                             c.alignment + "\n  colour 1, 0.5, 0.25, 1\n }\n}\n");
        // Each pass adds another image with the same id to the system, so the new one is taken by
        // its place at the end and not by name.
        UIImage* image = ui_cast<UIImage>(system->GetChildItem(system->childCount - 1));
        ASSERT_NE(image, nullptr);
        image->SetUVs(0.25f, 0.5f, 0.75f, 1.0f);
        GX_RecordedDraws().clear();
        RenderContext root;
        image->Draw(&root);
        auto& d = Draws();
        ASSERT_EQ(d.size(), 1u) << c.alignment;
        ASSERT_EQ(d[0].vertices.size(), 6u); // a strip of four as two triangles
        // The bounds start inside out, so the first vertex replaces all four.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const GXVertex& v : d[0].vertices) {
            // The position matrix holds the element's translation.
            float x = v.pos[0] + d[0].state.mtxMem[0][3];
            float y = v.pos[1] + d[0].state.mtxMem[1][3];
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            // Recorded positions are still relative to the element, so the position 640, 480 is
            // taken off the expected corner: for "centre top" the top-left vertex is at -50, 0.
            // These small whole numbers are exact in a float, which is why == works.
            if (v.pos[0] == (c.x0 - 640) && v.pos[1] == (c.y0 - 480)) {
                EXPECT_FLOAT_EQ(v.tex[0][0], 0.25f); // top-left
                EXPECT_FLOAT_EQ(v.tex[0][1], 0.5f);
            }
            if (v.pos[0] == (c.x1 - 640) && v.pos[1] == (c.y1 - 480)) {
                EXPECT_FLOAT_EQ(v.tex[0][0], 0.75f); // bottom-right
                EXPECT_FLOAT_EQ(v.tex[0][1], 1.0f);
            }
            // Green was given as 0.5. The tolerance is wider than one step of an 8-bit channel,
            // about 0.004.
            EXPECT_NEAR(v.clr[0][1], 0.5f, 0.01f);
        }
        EXPECT_FLOAT_EQ(minX, c.x0) << c.alignment;
        EXPECT_FLOAT_EQ(minY, c.y0) << c.alignment;
        EXPECT_FLOAT_EQ(maxX, c.x1) << c.alignment;
        EXPECT_FLOAT_EQ(maxY, c.y1) << c.alignment;
    }
}

// Prepare is tested without drawing: it has to return whether there is anything to draw, and fill
// in the matrix and packed colour. Of "text" and "stringId", the line read last decides the
// string.
TEST_F(UIElementTest, TextBoxOffsetColourAndString) {
    static char translated[] = "Translated";
    gpTranslation_StringArray[12] = translated;
    // The box is 100 x 40 at 100, 50. With no alignment given its centre is 100 + 50, 50 + 20 =
    // 150, 70; "centre middle" puts it on the position itself, and "right bottom" at 100 - 50, 50
    // - 20 = 50, 30. An x of 0 marks a row where Prepare must return false: a string id with no
    // text, or a box without height.
    struct Case {
        const char* lines;
        const char* string;
        float x, y; // the box centre
    } cases[] = {
        {"text Hello\n stringId 12", "Translated", 150, 70},
        {"stringId 12\n text Hello", "Hello", 150, 70},
        {"text Hello\n alignment centre middle", "Hello", 100, 50},
        {"text Hello\n alignment right bottom", "Hello", 50, 30},
        {"stringId 5000", nullptr, 0, 0},
        {"text Hello\n height 0", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        LoadText(system, std::string("Root\n{\n UIText\n {\n  position 100, 50, 0\n  width 100\n  "
                                     "height 40\n  scale 3\n  ") +
                             c.lines + "\n }\n}\n");
        UIText* text = ui_cast<UIText>(system->GetChildItem(system->childCount - 1));
        ASSERT_NE(text, nullptr);
        if (c.string) {
            EXPECT_STREQ(text->GetString(), c.string) << c.lines;
        }
        text->font = reinterpret_cast<Font*>(8); // present; Prepare does not touch it
        Matrix m;
        u32 colour = 0;
        RenderContext root;
        bool drawn = text->Prepare(&root, &m, &colour);
        // The made-up pointer must be gone before anything else can use the element, tear-down
        // included, so it is cleared ahead of the skip below.
        text->font = nullptr;
        EXPECT_EQ(drawn, c.x != 0) << c.lines;
        if (!drawn) continue;
        // This matrix keeps its translation in the fourth row, unlike the recorded position
        // matrices, which keep it in the fourth column.
        EXPECT_FLOAT_EQ(m.m[3][0], c.x) << c.lines;
        EXPECT_FLOAT_EQ(m.m[3][1], c.y) << c.lines;
        EXPECT_FLOAT_EQ(m.m[0][0], 1.0f) << "the scale is the font's";
        // The layout gives no colour, so this is the default white: 1.0 times 128 is 0x80 in each
        // channel.
        EXPECT_EQ(colour, 0x80808080u);
    }
    // The string table is global, so the entry is emptied again for the tests that follow.
    gpTranslation_StringArray[12] = nullptr;
}

// Red lands in the lowest byte and alpha in the highest: 0.5, 0, 0.25, 1 becomes 0x40, 0x00, 0x20,
// 0x80 and packs to 0x80200040. The last row shows the limits: 2.5 * 128 = 320 is held at 0xFF,
// 1.99 * 128 = 254.72 is cut to 0xFE, and -1 gives 0.
TEST(UITextColour, PackedTimes128AndClamped) {
    struct Case {
        OrnVector4 c;
        u32 packed;
    } cases[] = {
        {OrnVector4(1, 1, 1, 1), 0x80808080u},
        {OrnVector4(0.5f, 0, 0.25f, 1), 0x80200040u},
        {OrnVector4(2.5f, 1.99f, -1, 3), 0xFF00FEFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIText_PackColour(c.c), c.packed);
}

// R targets itself, the shortest possible loop, and ToImage targets an image with bVisible 0. The
// first must return from Draw, the second must still produce one draw.
TEST_F(UIElementTest, ReferenceDrawsItsTargetOnceEvenWhenHidden) {
    LoadText(system, "Root\n{\n UIReference\n {\n  id R\n  target R\n }\n UIImage\n {\n  id I\n"
                     "  width 10\n  height 10\n  bVisible 0\n }\n UIReference\n {\n  id ToImage\n"
                     "  target I\n  position 5, 0, 0\n }\n}\n");
    system->Resolve();
    UIReference* self = ui_cast<UIReference>(Child(system, "R"));
    UIReference* toImage = ui_cast<UIReference>(Child(system, "ToImage"));
    ASSERT_TRUE(self && toImage);
    EXPECT_EQ(self->target, self);
    // Resolve turns the name into a pointer and drops the name.
    EXPECT_EQ(self->targetName, nullptr);
    RenderContext root;
    self->Draw(&root); // the guard stops the loop
    // The guard is down again once the outer Draw returns, so it holds only during the nested
    // call.
    EXPECT_EQ(self->drawing, 0);
    GX_RecordedDraws().clear();
    toImage->Draw(&root);
    ASSERT_EQ(Draws().size(), 1u);
}

// Update replaces red, green and blue by the colour of the state but keeps the alpha from the
// layout, here 0.5. The last row is both disabled and selected and expects grey, so disabled wins
// over selected.
TEST_F(UIElementTest, ButtonColourFollowsItsState) {
    LoadText(system, "Root\n{\n UIButton\n {\n  id B\n  colour 0.1, 0.1, 0.1, 0.5\n }\n}\n");
    UIButton* b = ui_cast<UIButton>(Child(system, "B"));
    ASSERT_NE(b, nullptr);
    struct Case {
        u8 enabled, selected;
        float r, g, bl;
    } cases[] = {{1, 0, 1, 1, 1}, {1, 1, 1, 0.5f, 0.25f}, {0, 1, 0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        b->bEnabled = c.enabled;
        b->selected = c.selected;
        b->Update();
        EXPECT_FLOAT_EQ(b->attributes.colour.x, c.r);
        EXPECT_FLOAT_EQ(b->attributes.colour.y, c.g);
        EXPECT_FLOAT_EQ(b->attributes.colour.z, c.bl);
        EXPECT_FLOAT_EQ(b->attributes.colour.w, 0.5f);
        EXPECT_TRUE(b->attributes.given & kUIGivenColour);
    }
}

// A group of three buttons whose events log to probes.
class UIButtonGroupTest : public UIElementTest {
  protected:
    // The group's OnSelectionChanged event sends Show to the leaf named Changed, which logs it as
    // "Changed msg 2". That log line is how the tests see that the event fired.
    void SetUp() override {
        UIElementTest::SetUp();
        LoadText(system, "Root\n{\n UIScreen\n {\n  id S\n  UILeaf\n  {\n   id Changed\n  }\n"
                         "  UIButtonGroup\n  {\n   id G\n   OnSelectionChanged\n   {\n    target "
                         "Changed\n    message Show\n   }\n"
                         "   UIButton\n   {\n    id B0\n   }\n   UIButton\n   {\n    id B1\n   }\n"
                         "   UIButton\n   {\n    id B2\n   }\n  }\n }\n}\n");
        // Events hold target names until they are resolved; without this step the selection event
        // would have no element to send to.
        system->Resolve();
        group = ui_cast<UIButtonGroup>(Child(Child(system, "S"), "G"));
        ASSERT_NE(group, nullptr);
        UITestLog().clear();
    }
    int Send(int id, int arg = 0) {
        UIMessage m = {id, arg, nullptr};
        return group->Message(&m);
    }
    // Reads the child's own flag, which the group must keep in step with its selection index.
    // There is no range check, so i has to be 0 to 2.
    bool Selected(int i) { return group->GetChildItem(i)->selected; }
    UIButtonGroup* group = nullptr;
};

TEST_F(UIButtonGroupTest, SelectionMoves) {
    // The result is 1 when a selection is accepted and 0 when it is refused, and the event goes
    // with it. Reset is the exception: it takes its argument as a child index, yet returns 0 and
    // sends no event; index 7 does not exist, so selection 2 stays. In "previous from the first
    // wraps", child 2 is disabled, so the step back from 0 passes it and ends on 1.
    struct Case {
        const char* what;
        int start;    // selection before (-1 none)
        int disabled; // a disabled child, -1 none
        bool groupEnabled;
        int message, arg;
        int result, selection;
        bool event;
    } cases[] = {
        {"next from the last wraps", 2, -1, true, kUIMessageSelectNext, 0, 1, 0, true},
        {"next skips a disabled child", 0, 1, true, kUIMessageSelectNext, 0, 1, 2, true},
        {"next from none", -1, -1, true, kUIMessageSelectNext, 0, 1, 0, true},
        {"previous from none", -1, -1, true, kUIMessageSelectPrevious, 0, 1, 2, true},
        {"previous from the first wraps", 0, 2, true, kUIMessageSelectPrevious, 0, 1, 1, true},
        {"disabled group", 0, -1, false, kUIMessageSelectNext, 0, 0, 0, false},
        {"set selection", 0, -1, true, kUIMessageSetSelection, 2, 1, 2, true},
        {"set the selected one again", 1, -1, true, kUIMessageSetSelection, 1, 1, 1, true},
        {"set a disabled child", 0, 2, true, kUIMessageSetSelection, 2, 0, 0, false},
        {"set a negative index", 0, -1, true, kUIMessageSetSelection, -1, 0, 0, false},
        {"set a missing child", 0, -1, true, kUIMessageSetSelection, 3, 0, 0, false},
        {"reset to a child", 2, -1, true, kUIMessageReset, 0, 0, 0, false},
        {"reset to a missing child", 2, -1, true, kUIMessageReset, 7, 0, 2, false},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; i++) {
            // A disabled value of -1 matches no child and leaves all three enabled.
            group->GetChildItem(i)->bEnabled = i != c.disabled;
            group->GetChildItem(i)->selected = 0;
        }
        // The starting state is written straight into the fields, so no event is sent. The index
        // and the child's flag are set as a pair, as the group itself would leave them.
        group->selection = -1;
        if (c.start >= 0) {
            group->selection = c.start;
            group->GetChildItem(c.start)->selected = 1;
        }
        group->bEnabled = c.groupEnabled;
        UITestLog().clear();
        EXPECT_EQ(Send(c.message, c.arg), c.result) << c.what;
        EXPECT_EQ(group->selection, c.selection) << c.what;
        // Checking every child also proves that the previous one was deselected.
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(Selected(i), i == c.selection) << c.what << " child " << i;
        bool event =
            std::find(UITestLog().begin(), UITestLog().end(), "Changed msg 2") != UITestLog().end();
        EXPECT_EQ(event, c.event) << c.what;
    }
}

// With one enabled child, a step in either direction comes back to that child and counts as no
// move: the result is 0 and nothing is logged. Setting the same child directly through
// SetSelection does succeed.
TEST_F(UIButtonGroupTest, OnlyEnabledSelectedChildAndEmptyGroupChangeNothing) {
    for (int i = 0; i < 3; i++)
        group->GetChildItem(i)->bEnabled = i == 1;
    ASSERT_TRUE(group->SetSelection(1));
    EXPECT_FALSE(group->SetSelection(0));
    EXPECT_FALSE(group->SetSelection(-1));
    UITestLog().clear();
    EXPECT_EQ(Send(kUIMessageSelectNext), 0);
    EXPECT_EQ(Send(kUIMessageSelectPrevious), 0);
    EXPECT_TRUE(UITestLog().empty());

    // A group without children has to take each of these messages and keep -1, meaning no
    // selection.
    LoadText(system, "Root\n{\n UIButtonGroup\n {\n  id Empty\n }\n}\n");
    UIButtonGroup* empty = ui_cast<UIButtonGroup>(Child(system, "Empty"));
    ASSERT_NE(empty, nullptr);
    for (int id :
         {kUIMessageSelectNext, kUIMessageSelectPrevious, kUIMessageActivate, kUIMessageReset}) {
        UIMessage m = {id, 0, nullptr};
        empty->Message(&m);
        EXPECT_EQ(empty->selection, -1) << id;
    }
}

TEST_F(UIButtonGroupTest, ResetSelectsBeforePassingItOn) {
    LoadText(system, "Root\n{\n UIScreen\n {\n  id S2\n  UIButtonGroup\n  {\n   UIProbe\n   {\n"
                     "    id P0\n   }\n  }\n }\n}\n");
    UIObject* s2 = Child(system, "S2");
    UITestLog().clear();
    // Argument 0 names the group's first child, so P0 is the one selected. In the log, 8 is Select
    // and 1 is Reset.
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    s2->Message(&reset);
    // The probe gets "Select" from the group first, then the Reset passed on.
    EXPECT_EQ(UITestLog(), (std::vector<std::string>{"P0 msg 8", "P0 msg 1"}));
}

// The movie name gets its suffix from the frame rate; 55 still gives _50. The rest runs the screen
// with no movie, where every Update reports completion.
TEST_F(UIElementTest, VideoScreenCompletesAndReportsPresses) {
    EXPECT_STREQ(UIVideoScreen_MovieName("intro", 60.0f), "intro_60");
    EXPECT_STREQ(UIVideoScreen_MovieName("intro", 50.0f), "intro_50");
    EXPECT_STREQ(UIVideoScreen_MovieName("intro", 55.0f), "intro_50");
    LoadText(system, "Root\n{\n UIVideoScreen\n {\n  id V\n  OnComplete\n  {\n   target Done\n"
                     "   message Show\n  }\n  OnButtonPressed\n  {\n   target Done\n   message "
                     "Hide\n  }\n  UILeaf\n  {\n   id Done\n  }\n }\n}\n");
    system->Resolve();
    UIVideoScreen* v = ui_cast<UIVideoScreen>(Child(system, "V"));
    ASSERT_NE(v, nullptr);
    v->OnEnter();
    EXPECT_EQ(v->movie, nullptr);
    UIControls_Setup();
    // A press is reported only on the frame where Start goes from 0 to 1. The third frame holds
    // the button and logs just the completion, and the fifth reports again because the fourth
    // released it. The press event (Hide, 3) comes before the completion event (Show, 2).
    struct Frame {
        float start; // the Start button's value this frame
        std::vector<std::string> log;
    } frames[] = {
        {0, {"Done msg 2"}}, {1, {"Done msg 3", "Done msg 2"}}, {1, {"Done msg 2"}},
        {0, {"Done msg 2"}}, {1, {"Done msg 3", "Done msg 2"}},
    };
    for (const Frame& f : frames) {
        // SetButton moves the current value to the previous one before storing the new one, which
        // gives Update the pair it needs to see a change.
        SetButton(kUIButtonStart, f.start);
        UITestLog().clear();
        v->Update();
        EXPECT_EQ(UITestLog(), f.log);
    }
    v->OnExit();
}

} // namespace
