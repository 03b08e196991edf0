// The river crossing of "w3a" drawn as the game draws the level, compared with a stored picture:
// the middle lane a few seconds after the lanes start, its first log down in its sinking
// stretch, the canoe behind the carrier crocodile with its figure at the bow, and the carrier
// snapping with the gadget part on its back. Stepped by hand, the generators seeded before the
// picture.
#include "game/framework/gamecodes.h"
#include "game/minigames/rivercrossing.h"
#include "game/triggers/eventmessage.h"
#include "tests/game/levelpropspicture.h"

namespace crossingrendertest {

using CrossingRender = LevelPropsPictureTest;

TEST_F(CrossingRender, ASinkingLogACanoeAndASnappingCrocodileInTheMiddleLane) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(kLevelW3a));
    auto* crossing = Find<MiniGame3AFrogger>(1093);
    ASSERT_NE(crossing, nullptr);
    ASSERT_EQ(crossing->LanePropCount(), 22);
    auto* croc = dynamic_cast<Croc*>(crossing->carrier);
    ASSERT_NE(croc, nullptr);
    OrnMessage on{kMsgActivate};
    crossing->Message(&on);
    // The middle lane's props in the order the lane table lists them: a log, a canoe, the carrier.
    Log* log = nullptr;
    CanibalCanoe* canoe = nullptr;
    for (int i = 0; i < crossing->LanePropCount(); i++) {
        auto* p = dynamic_cast<PlatformSharePath*>(crossing->LaneProp(i));
        if (!p || p->path != croc->path) continue;
        if (!log) log = dynamic_cast<Log*>(p);
        if (!canoe) canoe = dynamic_cast<CanibalCanoe*>(p);
    }
    ASSERT_NE(log, nullptr);
    ASSERT_NE(canoe, nullptr);
    // The first log into the middle of its stretch, where it has sunk.
    int frames = 0;
    while (log->pathT < 0.25f && frames++ < 600)
        Frames(1);
    ASSERT_GE(log->pathT, 0.25f);
    Frames(20);
    EXPECT_LT(log->pathT, 0.3f);
    EXPECT_LT(log->heightOffset, -40.0f);
    croc->SetBiteStartDelay(0.0f);
    PictureSeeds::Seed(1618, 2718);
    Frames(12);
    ASSERT_TRUE(croc->Biting());
    const OrnVector3 at = canoe->matrix->GetTranslation();
    // From the west bank, above, looking down the lane past the canoe.
    Shoot(at + OrnVector3(-700.0f, 450.0f, -350.0f), at + OrnVector3(0.0f, 0.0f, 50.0f),
          "game_crossing_lane_sink_snap_canoe");
}

} // namespace crossingrendertest
