// The game's widgets: the menu button's background and pulse, the slider bar, the prompt row,
// the sounds of the noisy group and system, and the typing text.
#include <cmath>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/globals.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"
#include "engine/system/system.h"
#include "engine/text/translation.h"
#include "tests/support/enginefixture.h"
#include "tests/ui/framework/menusounds.h"
#include "tests/ui/framework/uifixture.h"
#include "ui/framework/uiwidgets.h"

namespace {

class UIWidgetTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        UI_RegisterWidgetTypes();
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        System_SetOrthoSize(640, 512);
        view.Init();
        view.Use();
        view.SetOrtho(true, 640, 512);
        GX_RecordedDraws().clear();
        sounds.Start();
        savedDelta = gUpdateTimeDelta;
    }
    void TearDown() override {
        gUpdateTimeDelta = savedDelta;
        sounds.Stop();
        GX_SetBackend(nullptr);
        for (int id : ownStrings)
            gpTranslation_StringArray[id] = nullptr;
        UITest::TearDown();
    }
    std::vector<GXRecordedDraw>& Draws() {
        GX_FlushBatch();
        return GX_RecordedDraws();
    }
    template <typename T> T* Last() {
        return ui_cast<T>(system->GetChildItem(system->childCount - 1));
    }
    void SetString(int id, char* text) {
        gpTranslation_StringArray[id] = text;
        ownStrings.push_back(id);
    }
    View view;
    MenuSounds sounds;
    float savedDelta = 0.0f;
    std::vector<int> ownStrings;
};

TEST_F(UIWidgetTest, SelectedButtonDrawsThreeQuadsAndPulsesFromWhite) {
    LoadText(system, "Root\n{\n DorvinButton\n {\n  id B\n  position 100, 50, 0\n  UIText\n  {\n"
                     "   id Label\n   width 100\n   height 20\n  }\n }\n DorvinButton\n {\n"
                     "  id Empty\n }\n}\n");
    DorvinButton* button = ui_cast<DorvinButton>(Child(system, "B"));
    DorvinButton* empty = ui_cast<DorvinButton>(Child(system, "Empty"));
    ASSERT_NE(button, nullptr);
    system->Resolve();
    EXPECT_EQ(button->label, Child(button, "Label"));
    EXPECT_FLOAT_EQ(button->phase, 3.14159265f);

    // Not selected: nothing of its own is drawn, and the colour is the enabled green.
    button->Update();
    RenderContext root;
    button->Draw(&root);
    EXPECT_TRUE(Draws().empty());
    EXPECT_FLOAT_EQ(button->attributes.colour.x, 0.2f);
    EXPECT_FLOAT_EQ(button->attributes.colour.y, 0.9f);

    UIMessage select = {kUIMessageSelect, 0, nullptr};
    button->Message(&select);
    button->Update();
    button->Draw(&root);
    // The three strips may share one batch: six vertices each, in order.
    std::vector<std::pair<GXVertex, float>> vertices; // with the draw's x translation
    for (const GXRecordedDraw& d : Draws())
        for (const GXVertex& v : d.vertices)
            vertices.push_back({v, d.state.mtxMem[0][3]});
    ASSERT_EQ(vertices.size(), 18u);
    struct Piece {
        float x0, x1, uLeft, uRight;
    } pieces[] = {{-50, -35, 0.0f, 0.5f}, {-35, 35, 0.5f, 0.6f}, {35, 50, 0.5f, 0.0f}};
    for (int i = 0; i < 3; i++) {
        float minX = 1e9f, maxX = -1e9f;
        for (int k = 0; k < 6; k++) {
            const GXVertex& v = vertices[size_t(i * 6 + k)].first;
            const float x = v.pos[0] + vertices[size_t(i * 6 + k)].second - 100.0f;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            EXPECT_FLOAT_EQ(std::fabs(v.pos[1]), 10.0f);
            EXPECT_FLOAT_EQ(v.tex[0][1], v.pos[1] < 0 ? 0.1f : 0.9f);
            EXPECT_NEAR(v.tex[0][0],
                        std::fabs(x - pieces[i].x0) < 0.01f ? pieces[i].uLeft : pieces[i].uRight,
                        1e-5f)
                << "piece " << i;
            EXPECT_NEAR(v.clr[0][0], 1.0f, 0.01f);
        }
        EXPECT_NEAR(minX, pieces[i].x0, 1e-3f) << "piece " << i;
        EXPECT_NEAR(maxX, pieces[i].x1, 1e-3f) << "piece " << i;
    }
    // The first selected frame is white; the phase then runs a cycle in 36 drawn frames.
    EXPECT_FLOAT_EQ(button->attributes.colour.x, 1.0f);
    EXPECT_FLOAT_EQ(button->attributes.colour.y, 1.0f);
    EXPECT_FLOAT_EQ(button->attributes.colour.z, 1.0f);
    float lowest = 1.0f;
    for (int f = 1; f <= 36; f++) {
        button->Update();
        button->Draw(&root);
        lowest = std::min(lowest, button->attributes.colour.x);
        if (f == 18) {
            EXPECT_NEAR(button->attributes.colour.x, 0.2f, 1e-3f);
            EXPECT_NEAR(button->attributes.colour.y, 0.9f, 1e-3f);
        }
    }
    EXPECT_NEAR(button->attributes.colour.x, 1.0f, 1e-3f) << "back to white after 36 frames";
    EXPECT_NEAR(lowest, 0.2f, 1e-3f);

    // Disabled: grey. Without children: no background.
    button->bEnabled = 0;
    button->Update();
    EXPECT_FLOAT_EQ(button->attributes.colour.y, 0.5f);
    Draws().clear();
    empty->Message(&select);
    empty->Draw(&root);
    EXPECT_TRUE(Draws().empty());
}

// The slider bar's corners and texture coordinates follow its alignment and fraction.
TEST(SliderBar, AlignmentsSetTheTextureCoordinates) {
    struct {
        int alignment;
        float u0, u1, v0, v1;
    } cases[] = {
        {kUIAlignLeft | kUIAlignMiddle, 0.0f, 0.4f, 0.0f, 1.0f},
        {kUIAlignRight | kUIAlignMiddle, 0.4f, 0.0f, 0.0f, 1.0f},
        {kUIAlignCentre | kUIAlignTop, 0.0f, 1.0f, 0.0f, 0.4f},
        {kUIAlignCentre | kUIAlignBottom, 0.0f, 1.0f, 0.4f, 0.0f},
        {kUIAlignCentre | kUIAlignMiddle, 0.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SliderBarImage bar{};
        EXPECT_FLOAT_EQ(bar.fraction, 1.0f) << "a new bar is full";
        bar.attributes.alignment = c.alignment;
        bar.attributes.width = 100.0f;
        bar.attributes.height = 10.0f;
        bar.SetBarLength(0.4f);
        RenderContext root;
        bar.Draw(&root);
        EXPECT_FLOAT_EQ(bar.u0, c.u0) << c.alignment;
        EXPECT_FLOAT_EQ(bar.u1, c.u1) << c.alignment;
        EXPECT_FLOAT_EQ(bar.v0, c.v0) << c.alignment;
        EXPECT_FLOAT_EQ(bar.v1, c.v1) << c.alignment;
    }
}

// Rows of prompts: those that fit share the spare room, those that do not shrink to fill it;
// hidden prompts take no room and keep their place; an empty or zero-wide row divides by
// nothing.
TEST_F(UIWidgetTest, PromptRowsShareOrShrinkAndSkipHiddenPrompts) {
    struct Case {
        float groupWidth;
        std::vector<float> widths;
        std::vector<bool> visible;
        std::vector<float> centres, scales;
    } cases[] = {
        {400,
         {100, 140},
         {true, true},
         {-200 + 160.0f / 6 + (100 + 160.0f / 3) / 2,
          -200 + 160.0f / 6 + 100 + 160.0f / 3 + (140 + 160.0f / 3) / 2},
         {1, 1}},
        {200, {150, 150}, {true, true}, {-50, 50}, {2.0f / 3, 2.0f / 3}},
        {400,
         {100, 999, 140},
         {true, false, true},
         {-200 + 160.0f / 6 + (100 + 160.0f / 3) / 2, 77,
          -200 + 160.0f / 6 + 100 + 160.0f / 3 + (140 + 160.0f / 3) / 2},
         {1, 1, 1}},
        {0, {0, 0}, {true, true}, {0, 0}, {1, 1}},
        {300, {100}, {false}, {77}, {1}},
    };
    for (const Case& c : cases) {
        PromptGroup group{};
        group.attributes.width = c.groupWidth;
        std::vector<PromptText> prompts(c.widths.size());
        for (size_t i = 0; i < prompts.size(); i++) {
            prompts[i].type = &PromptText::descriptor;
            prompts[i].attributes.width = c.widths[i];
            prompts[i].attributes.position.x = 77;
            prompts[i].bVisible = c.visible[i];
            group.AddItemLast(&prompts[i]);
        }
        group.Reset();
        for (size_t i = 0; i < prompts.size(); i++) {
            EXPECT_NEAR(prompts[i].attributes.position.x, c.centres[i], 1e-3f)
                << c.groupWidth << " prompt " << i;
            EXPECT_TRUE(std::isfinite(prompts[i].attributes.scale));
            if (c.visible[i]) {
                EXPECT_NEAR(prompts[i].attributes.scale, c.scales[i], 1e-5f);
            }
        }
        group.firstChild = nullptr;
    }
}

// A panel behind a prompt row is no prompt: the row is laid out as without it, the panel
// keeps its place and size, and it goes with the prompts when the screen hides them all.
TEST_F(UIWidgetTest, PromptRowPanelKeepsItsPlaceAndGoesWithThePrompts) {
    LoadText(system, "Root\n{\n PromptGroup\n {\n  id PG\n  width 400\n  UIImage\n  {\n"
                     "   id Panel\n   position 5, 7, 0\n   width 580\n   height 36\n  }\n"
                     "  PromptText\n  {\n   id A\n   width 100\n  }\n  PromptText\n  {\n"
                     "   id B\n   width 100\n  }\n }\n}\n");
    system->Resolve();
    auto* pg = ui_cast<PromptGroup>(Child(system, "PG"));
    ASSERT_NE(pg, nullptr);
    UIObject* panel = Child(pg, "Panel");
    UIObject* a = Child(pg, "A");
    UIObject* b = Child(pg, "B");
    pg->Reset();
    EXPECT_FLOAT_EQ(a->attributes.position.x, -200 + 200.0f / 3 + 50);
    EXPECT_FLOAT_EQ(b->attributes.position.x, 200 - 200.0f / 3 - 50);
    EXPECT_FLOAT_EQ(a->attributes.scale, 1.0f);
    EXPECT_FLOAT_EQ(panel->attributes.position.x, 5.0f);
    EXPECT_FLOAT_EQ(panel->attributes.position.y, 7.0f);
    EXPECT_FLOAT_EQ(panel->attributes.scale, 1.0f);
    EXPECT_FLOAT_EQ(panel->attributes.width, 580.0f);

    struct Case {
        bool aShown, bShown;
        bool panelDrawn;
    } cases[] = {{true, true, true}, {false, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        a->bVisible = c.aShown;
        b->bVisible = c.bShown;
        Draws().clear();
        RenderContext root;
        pg->Draw(&root);
        EXPECT_EQ(!Draws().empty(), c.panelDrawn) << c.aShown << c.bShown;
    }
}

TEST_F(UIWidgetTest, PromptLabelsGlyphsAndTheFirstPromptGroup) {
    static char word[] = "Back";
    SetString(35, word);
    LoadText(system,
             "Root\n{\n UIText\n {\n  id T\n }\n PromptGroup\n {\n  id PG\n  PromptText\n"
             "  {\n   id lEFTrIGHT\n   stringId 35\n  }\n  PromptText\n  {\n   id Other\n"
             "   width 33\n  }\n  PromptText\n  {\n   id Info\n   stringId 4000\n  }\n }\n}\n");
    system->Resolve();
    EXPECT_EQ(FindPrompt(system), Child(system, "PG"));
    EXPECT_EQ(FindPrompt(nullptr), nullptr);
    auto* pg = ui_cast<PromptGroup>(Child(system, "PG"));
    auto* lr = ui_cast<PromptText>(Child(pg, "lEFTrIGHT"));
    auto* other = ui_cast<PromptText>(Child(pg, "Other"));
    auto* info = ui_cast<PromptText>(Child(pg, "Info"));
    EXPECT_EQ(lr->labelIndex, 2);
    EXPECT_EQ(other->labelIndex, -1);
    EXPECT_EQ(info->labelIndex, 5);
    // A string id outside the table is no text, never a read past it.
    EXPECT_EQ(UI_TranslationString(4000), nullptr);
    EXPECT_EQ(UI_TranslationString(-7), nullptr);
    // A prompt without a label keeps its width on Reset (and without a font nothing is
    // measured).
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    EXPECT_EQ(pg->Message(&reset), 1);
    EXPECT_FLOAT_EQ(other->attributes.width, 33.0f);
}

// Sound 97 only when a selection moved, 98 on Activate, 99 only for a screen change made in
// the frame B was newly pressed.
TEST_F(UIWidgetTest, NoisyGroupAndSystemSounds) {
    LoadText(system, "Root\n{\n NoisyButtonGroup\n {\n  id G\n  DorvinButton\n  {\n   id A\n  }\n"
                     "  DorvinButton\n  {\n   id B\n   bEnabled 0\n  }\n }\n}\n");
    auto* group = ui_cast<NoisyButtonGroup>(Child(system, "G"));
    ASSERT_NE(group, nullptr);
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    group->Message(&reset);
    UIMessage next = {kUIMessageSelectNext, 0, nullptr};
    EXPECT_EQ(group->Message(&next), 0) << "the only other button is disabled";
    EXPECT_EQ(sounds.Played(97), 0);
    static_cast<UIObject*>(Child(group, "B"))->bEnabled = 1;
    EXPECT_EQ(group->Message(&next), 1);
    EXPECT_EQ(sounds.Played(97), 1);
    UIMessage activate = {kUIMessageActivate, 0, nullptr};
    group->Message(&activate);
    EXPECT_EQ(sounds.Played(98), 1);

    NoisySystem* noisy = static_cast<NoisySystem*>(NoisySystem::descriptor.Create());
    ASSERT_NE(noisy, nullptr);
    noisy->Init();
    struct {
        int message;
        float cancel, cancelBefore, select;
        int backSounds;
    } cases[] = {
        {kUIMessageChangeScreen, 1, 0, 0, 1}, {kUIMessagePushScreen, 1, 0, 0, 1},
        {kUIMessagePopScreen, 1, 0, 0, 1},    {kUIMessageChangeScreen, 0, 0, 1, 0},
        {kUIMessageChangeScreen, 1, 1, 0, 0}, {kUIMessageShow, 1, 0, 0, 0},
    };
    int expected = 0;
    for (const auto& c : cases) {
        UIInput()->previous[kUIButtonCancel] = c.cancelBefore;
        UIInput()->current[kUIButtonCancel] = c.cancel;
        UIInput()->current[kUIButtonSelect] = c.select;
        UIMessage m = {c.message, 0, nullptr};
        noisy->Message(&m);
        expected += c.backSounds;
        EXPECT_EQ(sounds.Played(99), expected) << "message " << c.message;
    }
    noisy->Deinit();
    UIObject::FreeMemory(noisy);
}

// Delay 1: "_" for the first second, then a letter on the first update after each 0.1 s,
// with a click each and one more click after the last letter; Reset starts again.
TEST_F(UIWidgetTest, TypeTextTypesAfterItsDelay) {
    static char word[] = "Go!";
    SetString(1, word);
    LoadText(system, "Root\n{\n TypeText\n {\n  id T\n  stringId 1\n  delay 1\n }\n}\n");
    TypeText* t = Last<TypeText>();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->delay, 1.0f);
    gUpdateTimeDelta = 0.0625f; // exact in binary
    struct Step {
        int updates;
        int letters;
        int clicks;
    } steps[] = {
        {16, 0, 0}, // the second of delay
        {1, 0, 0},  // started; the letter timer begins
        {1, 0, 0},  // 0.125 s passed: above 0.1 only at the next update
        {1, 1, 1},  {2, 2, 2}, {2, 3, 3}, {2, 4, 4}, // length + 1: the cursor's last click
        {20, 4, 4},                                  // complete
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.updates; i++)
            t->Update();
        EXPECT_EQ(t->lettersShown, s.letters);
        EXPECT_EQ(sounds.Played(455), s.clicks);
    }
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    EXPECT_EQ(t->Message(&reset), 1);
    EXPECT_EQ(t->lettersShown, 0);
    EXPECT_EQ(t->started, 0);
    EXPECT_FLOAT_EQ(t->delayTimer, 0.0f);
}

TEST_F(UIWidgetTest, BadTypeTextDelaysAndIdsAreSkipped) {
    for (const char* delay : {"-2", "nan", "inf"}) {
        LoadText(system, std::string("Root\n{\n TypeText\n {\n  stringId 1\n  delay ") + delay +
                             "\n }\n}\n");
        EXPECT_FLOAT_EQ(Last<TypeText>()->delay, 0.0f) << delay;
    }
    LoadText(system, "Root\n{\n TypeText\n {\n  stringId 99999\n }\n}\n");
    TypeText* t = Last<TypeText>();
    gUpdateTimeDelta = 0.5f;
    for (int i = 0; i < 4; i++)
        t->Update();
    EXPECT_EQ(t->lettersShown, 0);
    EXPECT_EQ(sounds.Played(455), 0);
    RenderContext root;
    t->Draw(&root);
    EXPECT_TRUE(Draws().empty());
}

} // namespace
