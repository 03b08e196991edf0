// A model placed on the 2D screen, and a video screen playing a movie to its end; both through
// the recording graphics back end, with models and movies made by the tools' writers.
#include <cmath>

#include "console/dvd/dvd.h"
#include "console/thp/thpplayer.h"
#include "console/vi/vi.h"
#include "engine/movie/video.h"
#include "engine/sound/sound.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/support/thpfixture.h"
#include "tests/ui/framework/uifixture.h"
#include "ui/framework/uielements.h"
#include "tests/support/enginefixture.h"

namespace {

// A UI system over the model fixture's disc and render modules.
class UIModelTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        System_SetOrthoSize(640, 512);
        UIObjectDescriptor::list = nullptr;
        menuStrings = StringTable{0, StringTable::kCapacity, nullptr};
        UITestLog().clear();
        system = static_cast<UISystem*>(UISystem::descriptor.Create());
        ASSERT_NE(system, nullptr);
        system->Init();
        UIObjectDescriptor::Register(&UILeaf::descriptor);
    }
    void TearDown() override {
        if (system) {
            system->FreeResources();
            system->Deinit();
            UIObject::FreeMemory(system);
        }
        ModelTest::TearDown();
    }
    UIObject* Last() { return system->GetChildItem(system->childCount - 1); }
    UISystem* system = nullptr;
};

// One triangle per sub-object, each at its own x.
std::string Triangles(const std::vector<std::string>& names) {
    std::string s;
    for (size_t i = 0; i < names.size(); i++) {
        float x = float(i * 2);
        char v[160];
        snprintf(v, sizeof(v), "v %g 0 0\nv %g 0 0\nv %g 1 0\nf -3 -2 -1\n", x, x + 1, x);
        s += "o " + names[i] + "\nusemtl red\n" + v;
    }
    return s;
}

TEST_F(UIModelTest, FramesCamerasAndLightsAreHidden) {
    const std::vector<std::string> names = {"Body", "F_frame", "c_camera", "L_lamp", "Fin", "XL_"};
    const bool shown[] = {true, false, false, false, true, true};
    AddModel("parts", Triangles(names));
    Start();
    UITest_LoadText(system, "Root\n{\n UIModel\n {\n  model parts\n  position 320, 256, 0\n"
                            " }\n}\n");
    UIModel* m = ui_cast<UIModel>(Last());
    ASSERT_NE(m, nullptr);
    system->LoadResources();
    ASSERT_NE(m->model, nullptr);
    for (size_t i = 0; i < names.size(); i++)
        EXPECT_EQ(m->model->IsSubObjectEnabled(int(m->model->GetSubObjectIndex(names[i].c_str()))),
                  shown[i])
            << names[i];
    GX_FlushBatch();
    GX_RecordedDraws().clear();
    RenderContext root;
    m->Draw(&root);
    GX_FlushBatch();
    size_t vertices = 0;
    for (const GXRecordedDraw& d : GX_RecordedDraws())
        vertices += d.vertices.size();
    EXPECT_EQ(vertices, 9u); // the three shown triangles
}

// The model sits where the element is on the screen, 1000 x (1 + z) in front of the camera,
// with its x axis along the element's x axis on the screen and its y axis pointing up the
// screen (the element's y axis points down it).
TEST_F(UIModelTest, PlacementFollowsTheElementOnTheScreen) {
    AddModel("parts", Triangles({"Body"}));
    Start();
    struct Case {
        float x, y, z, roll, scale;
    } cases[] = {
        {320, 256, 0, 0, 1},
        {480, 128, 0.5f, 0.5f, 2},
        {100, 400, -0.25f, -1.2f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        char text[256];
        snprintf(text, sizeof(text),
                 "Root\n{\n UIModel\n {\n  model parts\n  position %g, %g, %g\n  rotation 0, 0, "
                 "%g\n  scale %g\n }\n}\n",
                 double(c.x), double(c.y), double(c.z), double(c.roll), double(c.scale));
        UITest_LoadText(system, text);
        UIModel* m = ui_cast<UIModel>(Last());
        ASSERT_NE(m, nullptr);
        m->LoadResources();
        ASSERT_NE(m->model, nullptr);
        view.SetCameraLookAt(OrnVector3(0, 0, 0), OrnVector3(0, 0, 1));
        view.SetOrtho(true, 640, 512);
        RenderContext root;
        m->Draw(&root);
        const Matrix& p = m->model->placement;
        EXPECT_NEAR(p.m[3][2], 1000.0f * (1.0f + c.z), 1e-2f);
        EXPECT_FLOAT_EQ(p.m[3][3], 1.0f);

        // Projected back to the screen with the camera the draw used.
        view.SetOrtho(false, 640, 512);
        view.SetCameraLookAt(OrnVector3(0, 0, 0), OrnVector3(0, 0, 1));
        auto project = [&](float lx, float ly) {
            OrnVector3 w(lx * p.m[0][0] + ly * p.m[1][0] + p.m[3][0],
                         lx * p.m[0][1] + ly * p.m[1][1] + p.m[3][1],
                         lx * p.m[0][2] + ly * p.m[1][2] + p.m[3][2]);
            OrnVector3 s;
            view.TransformPoint3Dto2D(&s, w);
            return s;
        };
        OrnVector3 o = project(0, 0);
        EXPECT_NEAR(o.x, c.x, 1.0f);
        EXPECT_NEAR(o.y, c.y, 1.0f);
        // Directions on the screen (y down) of the model's axes, against the element's axes
        // (its context's rows, which point along the screen).
        RenderContext own(&root, &m->attributes);
        auto expectAlong = [&](const OrnVector3& tip, float ex, float ey, const char* axis) {
            float dx = tip.x - o.x, dy = tip.y - o.y, n = std::sqrt(dx * dx + dy * dy);
            float en = std::sqrt(ex * ex + ey * ey);
            ASSERT_GT(n, 1.0f) << axis;
            EXPECT_NEAR(dx / n, ex / en, 0.05f) << axis;
            EXPECT_NEAR(dy / n, ey / en, 0.05f) << axis;
        };
        expectAlong(project(50, 0), own.matrix.m[0][0], own.matrix.m[0][1], "x");
        expectAlong(project(0, 50), -own.matrix.m[1][0], -own.matrix.m[1][1], "y");
        // The element's own x axis turned by the roll (either way round), not left as it was.
        EXPECT_NEAR(std::fabs(own.matrix.m[0][1]) / c.scale, std::fabs(std::sin(c.roll)), 1e-4f);
        m->FreeResources();
    }
}

// A UI system over the movie module, with a small movie on the disc under both rate names.
class UIVideoScreenTest : public MaterialTest {
  protected:
    void SetUp() override {
        MaterialTest::SetUp();
        Host_Settings().fixedStep = true;
        Host_Settings().tvFormat = 0;
        DVDInit();
        EngineFixture_SetUpDisplay();
        System_SetOrthoSize(640, 512);
        view.Init();
        view.Use();
        StartModules({});
        Video_InitModule();
        Sound_CurrentState = 0;
        std::string movie = TestMovieFile(TestMovieSource(8, 30.0f, 32, 32));
        WriteDiscFile("video/intro_60.thp", movie);
        WriteDiscFile("video/intro_50.thp", movie);
        UIObjectDescriptor::list = nullptr;
        menuStrings = StringTable{0, StringTable::kCapacity, nullptr};
        UITestLog().clear();
        system = static_cast<UISystem*>(UISystem::descriptor.Create());
        ASSERT_NE(system, nullptr);
        system->Init();
        UIObjectDescriptor::Register(&UILeaf::descriptor);
    }
    void TearDown() override {
        if (system) {
            system->Deinit();
            UIObject::FreeMemory(system);
        }
        Video_Destroy(&currentVideo);
        Video_DeinitModule();
        MaterialTest::TearDown();
    }
    static void SetStart(float value) {
        UIInput()->previous[kUIButtonStart] = UIInput()->current[kUIButtonStart];
        UIInput()->current[kUIButtonStart] = value;
    }
    UISystem* system = nullptr;
    View view;
};

// Start is pressed on some frames of the movie: each press sends OnButtonPressed once (Hide,
// message 3), holding it sends nothing more; OnComplete (Show, message 2) is sent on no frame
// while the movie plays and on every frame from its end.
TEST_F(UIVideoScreenTest, CompletesEveryFrameAfterTheEndAndReportsEachPressOnce) {
    UITest_LoadText(system,
                    "Root\n{\n UIVideoScreen\n {\n  id V\n  video intro\n  OnComplete\n  {\n"
                    "   target Done\n   message Show\n  }\n  OnButtonPressed\n  {\n   "
                    "target Done\n   message Hide\n  }\n  UILeaf\n  {\n   id Done\n  }\n"
                    " }\n}\n");
    system->Resolve();
    UIVideoScreen* v = ui_cast<UIVideoScreen>(system->FindChild("V"));
    ASSERT_NE(v, nullptr);
    UIControls_Setup();
    v->OnEnter();
    ASSERT_NE(v->movie, nullptr);
    const float start[] = {0, 1, 1, 0, 1, 0};
    int frame = 0, presses = 0, ended = -1;
    for (; frame < 100 && ended < 0; frame++) {
        float s = frame < 6 ? start[frame] : 0.0f;
        SetStart(s);
        UITestLog().clear();
        v->Update();
        bool pressed = frame < 6 && s == 1 && (frame == 0 || start[frame - 1] == 0);
        std::vector<std::string> expected;
        if (pressed) expected.push_back("Done msg 3");
        if (THPPlayerGetState() == THP_PLAYER_PLAY) {
            EXPECT_EQ(UITestLog(), expected) << "frame " << frame;
        } else {
            ended = frame;
            expected.push_back("Done msg 2");
            EXPECT_EQ(UITestLog(), expected) << "frame " << frame;
        }
        presses += pressed;
        VIWaitForRetrace();
        THPPlayerDrawDone();
    }
    ASSERT_GT(ended, 6) << "the movie ended before the presses were made";
    EXPECT_EQ(presses, 2);
    for (int i = 0; i < 3; i++) {
        SetStart(i == 1 ? 1.0f : 0.0f);
        UITestLog().clear();
        v->Update();
        std::vector<std::string> expected;
        if (i == 1) expected.push_back("Done msg 3");
        expected.push_back("Done msg 2");
        EXPECT_EQ(UITestLog(), expected) << "after the end, " << i;
    }
    v->OnExit();
    EXPECT_EQ(v->movie, nullptr);
    EXPECT_EQ(currentVideo.active, 0);
}

// A tree released while its video screen is still current (no exit was sent) stops the movie,
// so the movie module does not go on playing from the released memory.
TEST_F(UIVideoScreenTest, DeinitWithoutAnExitStopsTheMovie) {
    UITest_LoadText(system, "Root\n{\n UIVideoScreen\n {\n  id V\n  video intro\n }\n}\n");
    UIVideoScreen* v = ui_cast<UIVideoScreen>(system->FindChild("V"));
    ASSERT_NE(v, nullptr);
    system->PushScreen("V");
    system->Update(); // entered
    ASSERT_NE(v->movie, nullptr);
    ASSERT_EQ(currentVideo.active, 1);
    system->Deinit();
    UIObject::FreeMemory(system);
    system = nullptr;
    EXPECT_EQ(currentVideo.active, 0);
    EXPECT_EQ(currentVideo.playerBuffer, nullptr);
}

} // namespace
