// The 3 x 3 picture puzzle of "w6a" drawn as the game draws it, compared with a stored
// pictures: shuffled and waiting for the player, its arrows in the gap for the moves it allows;
// then half way through his slide (the arrows hidden while a tile moves).
#include "game/minigames/minigame.h"
#include "game/minigames/picturepuzzle.h"
#include "tests/game/levelpropspicture.h"

namespace {

class PicturePuzzleRender : public LevelPropsPictureTest {};

TEST_F(PicturePuzzleRender, ItsArrowsThenMidSlide) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be made";
    ASSERT_NO_FATAL_FAILURE(LoadNumbered(10));
    SlidingPuzzleProp* board = Find<SlidingPuzzleProp>(401);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->Playable());
    OrnMessage play{kMsgMiniGamePlay};
    board->Message(&play);
    for (int i = 0; i < 600 && board->mode != kPuzzlePlaying; i++)
        Frames(1);
    ASSERT_EQ(board->mode, kPuzzlePlaying);
    const OrnVector3 eye(-500.0f, 160.0f, -3280.0f), look(-500.0f, 110.0f, -3600.0f);
    Shoot(eye, look, "game_minigames_puzzle_arrows");
    // The first possible slide, as a press would start it, 7 of its 15 frames in.
    ASSERT_TRUE(board->IsDirectionValid(board->direction));
    board->timer = 0.0f;
    board->mode = kPuzzleSliding;
    Frames(7);
    ASSERT_EQ(board->mode, kPuzzleSliding);
    Shoot(eye, look, "game_minigames_puzzle_mid_slide");
}

} // namespace
