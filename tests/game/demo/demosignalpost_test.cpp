// The demo signal post: every message of the level's wiring is printed with the post's type
// name and lights its lamp, but "Deactivate" puts it out; the engine's and the camera's own
// messages pass unseen, and a reset puts the lamp out.
#include "game/demo/demosignalpost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/handmodel.h"

namespace {

struct SignalPostFixture {
    char name[8] = "Post";
    NyxPropDescriptor type;
    HandModel hand;
    DemoSignalPost post;

    explicit SignalPostFixture(bool withModel, std::vector<std::string> subs = {"body", "Lamp"})
        : hand(subs) {
        type.Init();
        type.name = name;
        post.descriptor = &type;
        post.Init();
        if (withModel) post.model = &hand.model;
        post.LoadDone();
        post.Reset();
    }
    ~SignalPostFixture() { post.model = nullptr; } // the hand model is not the scene's
    std::string Send(int id) {
        OrnMessage m{id};
        testing::internal::CaptureStdout();
        post.Message(&m);
        return testing::internal::GetCapturedStdout();
    }
};

TEST(DemoSignalPost, EveryWiringMessageIsPrintedAndLightsTheLampUntilDeactivateOrAReset) {
    SignalPostFixture f(true);
    EXPECT_FALSE(f.hand.Shown("lamp")) << "dark after loading";
    EXPECT_TRUE(f.hand.Shown("body"));
    // The scene manager's start and stop of updates and the camera's fade: nothing.
    for (int id : {-3, -4, int(kMsgCameraInTheWay)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(f.Send(id), "");
        EXPECT_FALSE(f.post.lit);
    }
    EXPECT_FALSE(f.hand.Shown("lamp"));
    const struct {
        int id;
        const char* line;
        bool lit;
    } cases[] = {{51, "signal: Post got 51\n", true},   {52, "signal: Post got 52\n", false},
                 {52, "signal: Post got 52\n", false},  {0, "signal: Post got 0\n", true},
                 {147, "signal: Post got 147\n", true}, {42, "signal: Post got 42\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(f.Send(c.id), c.line);
        EXPECT_EQ(f.post.lit, c.lit);
        EXPECT_EQ(f.hand.Shown("lamp"), c.lit);
    }
    f.post.Reset();
    EXPECT_FALSE(f.post.lit);
    EXPECT_FALSE(f.hand.Shown("lamp"));
}

TEST(DemoSignalPost, WithoutALampOrAModelItStillPrints) {
    SignalPostFixture noModel(false);
    EXPECT_EQ(noModel.post.lamp, -1);
    EXPECT_EQ(noModel.Send(53), "signal: Post got 53\n");
    EXPECT_TRUE(noModel.post.lit);

    SignalPostFixture noLamp(true, {"body", "bulb"});
    EXPECT_EQ(noLamp.post.lamp, -1);
    EXPECT_EQ(noLamp.Send(53), "signal: Post got 53\n");
    EXPECT_TRUE(noLamp.hand.Shown("bulb")) << "no other sub-object is switched";
}

} // namespace
