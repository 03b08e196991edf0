// The picture puzzle: levels of puzzles and their minigames parsed from text, each puzzle given a
// tile model built in the test (tiles and arrows in their solved places, 100 apart, the rows
// going down), the pad under the test's hand, the recording sounds, a seeded generator and a
// fixed frame time: the grid, the moves and arrows, the shuffle's rules, the pad's rules, the
// slides' timing, the win and the minigame's ends, and the bad data that keeps a puzzle still.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "game/minigames/picturepuzzle.h"
#include "tests/game/minigames/minigamefixture.h"
#include "tests/support/handmodel.h"

using namespace minigametest;

namespace {

const char* kPuzzleTypes = "[Pic3]\nalias = CLS_SlidingPuzzleProp\nType = global\ngridSize = 3\n"
                           "[PIC_SCRAMBLED]\nalias = CLS_SlidingPuzzleProp\nType = global\n"
                           "gridSize = 4\n"
                           "[Pic5]\nalias = CLS_SlidingPuzzleProp\nType = global\ngridSize = 5\n"
                           "[Pic0]\nalias = CLS_SlidingPuzzleProp\nType = global\ngridSize = 0\n"
                           "[PicNone]\nalias = CLS_SlidingPuzzleProp\nType = global\n"
                           "[PictureGame]\nalias = CLS_MiniGame6APicturePuzzle\nType = global\n";

// A puzzle of `type` with ID 40 and its minigame (ID 41) naming `puzzleId`, its "OnComplete"
// wired to receiver 7.
std::string PuzzleLevel(const char* type, int puzzleId = 40) {
    return std::string("[") + type + "]\n{\nID = 40, puzzle\npos = 0, 0, -500\n}\n" +
           "[PictureGame]\n{\nID = 41, picture\npos = 0, 0, 100\ntriggersphere\n{\npos = 0, 0, "
           "0\nradius = 100\n}\nPuzzleID = " +
           std::to_string(puzzleId) + "\nOnComplete\n{\nMessage = Activate\nTargetID = 7\n}\n}\n" +
           kReceiver;
}

// The tiles "m_01" ... of a side-n grid and the four arrows; tile k's origin is its solved cell
// k + 1 at (10 + 100 x, 20 - 100 y); the arrows sit at the gap's solved cell. `leaveOut` names
// sub-objects the model lacks.
std::unique_ptr<HandModel> TileModel(int n, const std::vector<std::string>& leaveOut = {}) {
    std::vector<std::string> names;
    std::vector<OrnVector4> origins;
    auto add = [&](const std::string& name, float x, float y) {
        for (const std::string& skip : leaveOut)
            if (skip == name) return;
        names.push_back(name);
        origins.push_back(OrnVector4(x, y, 0.0f, 1.0f));
    };
    char name[24];
    for (int k = 0; k < n * n - 1; k++) {
        snprintf(name, sizeof name, "m_%02d", k + 1);
        add(name, 10.0f + 100.0f * float((k + 1) % n), 20.0f - 100.0f * float((k + 1) / n));
    }
    for (int a = 1; a <= 4; a++) {
        snprintf(name, sizeof name, "m_arrow%d", a);
        add(name, 10.0f, 20.0f);
    }
    auto model = std::make_unique<HandModel>(names);
    for (size_t i = 0; i < names.size(); i++)
        model->subObjects[i].origin = origins[i];
    return model;
}

class PicturePuzzleTest : public MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        savedSeed = nRndSeed;
        OrnRand_SetSeed(4242);
        gUpdateTimeDelta = 0.0625f;
        savedInput = gb.input;
        pad = NyxInput{};
        gb.input = &pad;
        // What placing the hero reads of him.
        hero.fsm.Init(dorvinStates, kDorvinNone, &hero);
        hero.specialModel = false;
        hero.controllingRusko = hero.duplicateActive = 0;
        ProgressFakes::Start();
        Inbox().clear();
    }
    void TearDown() override {
        gb.input = savedInput;
        nRndSeed = savedSeed;
        MiniGameTest::TearDown();
    }
    // Loads the level, gives the puzzle its tile model (side n) and resolves it again with it.
    void LoadPuzzle(const char* type, int side, const std::vector<std::string>& leaveOut = {},
                    const char* types = kPuzzleTypes) {
        LoadMiniGames(1, PuzzleLevel(type), types);
        puzzle = PropAs<SlidingPuzzleProp>(40);
        game = PropAs<MiniGame6APicturePuzzle>(41);
        ASSERT_TRUE(puzzle && game);
        tiles = TileModel(side, leaveOut);
        puzzle->model = &tiles->model;
        puzzle->Resolve();
    }
    // The pad for one frame: the stick, and the logical button held (-1 none).
    void Pad(float x, float y, int button = -1) {
        pad.stickX = x;
        pad.stickY = y;
        for (int b = 0; b < kNyxInputButtons; b++) {
            pad.previous[b] = pad.current[b];
            pad.current[b] = b == button ? 1.0f : 0.0f;
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++)
            puzzle->Update();
    }
    // Shuffles and waits for play.
    void ShuffleToPlay() {
        OrnMessage play{kMsgMiniGamePlay};
        puzzle->Message(&play);
        for (int i = 0; i < 2000 && puzzle->mode != kPuzzlePlaying; i++)
            puzzle->Update();
        ASSERT_EQ(puzzle->mode, kPuzzlePlaying);
    }
    std::vector<int> Cells() const {
        std::vector<int> out;
        for (int y = 0; y < puzzle->height; y++)
            for (int x = 0; x < puzzle->width; x++)
                out.push_back(puzzle->grid[x][y]);
        return out;
    }
    const Matrix* LocalOf(const char* name) const {
        const int i = tiles->model.GetSubObjectIndex(name);
        return i < 0 ? nullptr : tiles->model.GetSubObjectLocalMatrix(i);
    }

    u32 savedSeed = 0;
    NyxInput pad;
    NyxInput* savedInput = nullptr;
    SlidingPuzzleProp* puzzle = nullptr;
    MiniGame6APicturePuzzle* game = nullptr;
    std::unique_ptr<HandModel> tiles;
};

// ---- the grid ----

// The solved grid of either size, its spacing, and from the gap at (0, 0) only directions 1 and
// 3 with only their arrows (1 and 2) shown while playing; the 4 x 4 puzzle's type makes the
// minigame type 13.
TEST_F(PicturePuzzleTest, TheSolvedGridAndTheMovesFromTheCorner) {
    struct Case {
        const char* type;
        int side;
        int minigameType;
    } cases[] = {{"Pic3", 3, kMiniGamePicturePuzzle},
                 {"PIC_SCRAMBLED", 4, kMiniGamePicturePuzzle2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LoadPuzzle(c.type, c.side);
        std::vector<int> solved;
        for (int i = -1; i < c.side * c.side - 1; i++)
            solved.push_back(i);
        EXPECT_EQ(Cells(), solved);
        EXPECT_TRUE(puzzle->IsSolved());
        EXPECT_FLOAT_EQ(puzzle->spacingX, 100.0f);
        EXPECT_FLOAT_EQ(puzzle->spacingY, -100.0f);
        EXPECT_EQ(game->type, c.minigameType);
        EXPECT_EQ(game->puzzle, puzzle);
        EXPECT_EQ(puzzle->owner, game);
        EXPECT_TRUE(game->trigger.IsActive());
        for (int d = 0; d < 4; d++)
            EXPECT_EQ(puzzle->IsDirectionValid(d), d == 1 || d == 3) << d;
        EXPECT_EQ(puzzle->direction, 1) << "the first possible direction";
        EXPECT_FALSE(tiles->Shown("m_arrow1")) << "arrows are hidden at load";
        puzzle->mode = kPuzzlePlaying;
        puzzle->Draw();
        const bool shown[4] = {true, true, false, false};
        char name[24];
        for (int a = 0; a < 4; a++) {
            snprintf(name, sizeof name, "m_arrow%d", a + 1);
            EXPECT_EQ(tiles->Shown(name), shown[a]) << name;
        }
        puzzle->mode = kPuzzleSliding;
        puzzle->Draw();
        EXPECT_FALSE(tiles->Shown("m_arrow1")) << "arrows only while waiting for the player";
        scene->Deinit();
    }
}

// A player's slide takes 0.25 s and moves the tile linearly from its cell into the gap; at its
// end the cells swap, and a tile back in its solved cell sits at its modelled place.
TEST_F(PicturePuzzleTest, SlidesAreLinearAndTimed) {
    LoadPuzzle("Pic3", 3);
    puzzle->mode = kPuzzlePlaying;
    Pad(-1.0f, 0.0f); // direction 1: the tile at (1, 0), tile 0, slides left into the gap
    Frames(1);
    ASSERT_EQ(puzzle->mode, kPuzzleSliding);
    Pad(0.0f, 0.0f);
    const Matrix* local = LocalOf("m_01");
    ASSERT_NE(local, nullptr);
    const float xs[4] = {-25.0f, -50.0f, -75.0f, -100.0f};
    for (int frame = 0; frame < 4; frame++) {
        Frames(1);
        EXPECT_NEAR(local->GetTranslation().x, xs[frame], 1e-3f) << frame;
        EXPECT_NEAR(local->GetTranslation().y, 0.0f, 1e-3f);
        EXPECT_EQ(puzzle->mode, frame < 3 ? kPuzzleSliding : kPuzzlePlaying) << frame;
    }
    EXPECT_EQ(Cells(), (std::vector<int>{0, -1, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_GE(ProgressFakes::Count("sound2d 23"), 1) << "the slide's loop";
    // Back again (direction 0: the tile left of the gap slides right): solved, in place.
    Pad(1.0f, 0.0f);
    Frames(5);
    EXPECT_NEAR(local->GetTranslation().x, 0.0f, 1e-3f);
    EXPECT_EQ(puzzle->mode, kPuzzleSolved);
    EXPECT_EQ(ProgressFakes::Count("sound2d 373"), 1);
}

// The pad: the stick past 0.5 (its horizontal axis first), else a press of the direction
// buttons; a candidate that cannot move does nothing, with no other rule tried; a held stick
// slides again, a held button does not.
TEST_F(PicturePuzzleTest, ThePadsRules) {
    LoadPuzzle("Pic3", 3);
    struct Case {
        const char* name;
        int gapX, gapY;
        float x, y;
        int button;
        int direction; // -1: no slide
    } cases[] = {
        {"right", 1, 1, 0.6f, 0.0f, -1, 0},
        {"left", 1, 1, -0.5f, 0.0f, -1, 1},
        {"both axes: horizontal wins", 1, 1, 0.6f, 0.9f, -1, 0},
        {"up", 1, 1, 0.0f, 0.7f, -1, 3},
        {"down", 1, 1, 0.0f, -0.5f, -1, 2},
        {"under the threshold", 1, 1, 0.49f, -0.49f, -1, -1},
        {"pad up", 1, 1, 0.0f, 0.0f, 0, 3},
        {"pad down", 1, 1, 0.0f, 0.0f, 1, 2},
        {"pad left", 1, 1, 0.0f, 0.0f, 2, 1},
        {"pad right", 1, 1, 0.0f, 0.0f, 3, 0},
        {"stick to an edge, a valid button too", 0, 0, 0.8f, 0.0f, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        puzzle->SetGrid();
        std::swap(puzzle->grid[0][0], puzzle->grid[c.gapX][c.gapY]);
        puzzle->gapX = c.gapX;
        puzzle->gapY = c.gapY;
        puzzle->mode = kPuzzlePlaying;
        Pad(0.0f, 0.0f);
        Pad(c.x, c.y, c.button);
        Frames(1);
        EXPECT_EQ(puzzle->mode, c.direction < 0 ? kPuzzlePlaying : kPuzzleSliding);
        if (c.direction >= 0) {
            EXPECT_EQ(puzzle->direction, c.direction);
        }
    }
    // Held: the stick slides again once a slide ends; a held button does not.
    for (bool stick : {true, false}) {
        SCOPED_TRACE(stick ? "held stick" : "held button");
        // The gap in the middle, away from the solved corner.
        puzzle->SetGrid();
        std::swap(puzzle->grid[0][0], puzzle->grid[1][1]);
        puzzle->gapX = puzzle->gapY = 1;
        puzzle->mode = kPuzzlePlaying;
        int slides = 0;
        Pad(0.0f, 0.0f);
        for (int frame = 0; frame < 20; frame++) {
            // The stick alternately right and left of the middle; the pad's left held.
            if (stick)
                Pad(puzzle->gapX == 1 ? -1.0f : 1.0f, 0.0f);
            else
                Pad(0.0f, 0.0f, 2);
            const int before = puzzle->mode;
            Frames(1);
            slides += before == kPuzzlePlaying && puzzle->mode == kPuzzleSliding;
        }
        EXPECT_EQ(slides, stick ? 4 : 1);
    }
}

// ---- the shuffle ----

// Each shuffle slide takes the rolled direction, or the next one (0, 1, 2, 3, 0) that can move
// and does not undo the slide before; slides take 0.08 s; 25 of them end in play with the
// trace's directions.
TEST_F(PicturePuzzleTest, TheShuffleNeverUndoesItsLastSlide) {
    gUpdateTimeDelta = 0.04f;
    const struct {
        const char* type;
        int side;
    } puzzles[] = {{"Pic3", 3}, {"PIC_SCRAMBLED", 4}};
    for (int seed : {1, 77, 4242, 99991}) {
        for (const auto& p : puzzles) {
            SCOPED_TRACE(std::string(p.type) + " seed " + std::to_string(seed));
            LoadPuzzle(p.type, p.side);
            OrnRand_SetSeed(seed);
            OrnMessage play{kMsgMiniGamePlay};
            puzzle->Message(&play);
            int slides = 0, frames = 0, previous = -1;
            while (puzzle->mode == kPuzzleShuffling && frames < 500) {
                const bool starts = puzzle->shuffleCount == -1 || puzzle->timer >= 0.08f;
                int expected = -1;
                if (starts) {
                    const u32 kept = nRndSeed;
                    const int rolled = OrnRand_Int(0, 4);
                    nRndSeed = kept;
                    for (int i = 0; i < 4 && expected < 0; i++) {
                        const int d = (rolled + i) % 4;
                        if (d != puzzle->lastReverse && puzzle->IsDirectionValid(d)) expected = d;
                    }
                }
                puzzle->Update();
                frames++;
                if (!starts) continue;
                slides++;
                EXPECT_EQ(puzzle->direction, expected) << "slide " << slides;
                if (previous >= 0) {
                    EXPECT_NE(puzzle->direction, DirectionReverse[previous]);
                }
                previous = puzzle->direction;
            }
            EXPECT_EQ(puzzle->mode, kPuzzlePlaying);
            EXPECT_EQ(slides % 25, 0);
            EXPECT_EQ(frames, 2 * slides) << "two frames of 0.04 s a slide";
            scene->Deinit();
        }
    }
}

// A shuffle whose 25th slide leaves the picture whole shuffles 25 more.
TEST_F(PicturePuzzleTest, AShuffleEndingSolvedShufflesAgain) {
    gUpdateTimeDelta = 0.04f;
    LoadPuzzle("Pic3", 3);
    // A seed whose first roll is 0: the slide that puts tile 0 back.
    int seed = 1;
    for (;; seed++) {
        OrnRand_SetSeed(seed);
        if (OrnRand_Int(0, 4) == 0) break;
    }
    OrnRand_SetSeed(seed);
    puzzle->SetGrid();
    puzzle->grid[0][0] = 0;
    puzzle->grid[1][0] = -1;
    puzzle->gapX = 1;
    puzzle->shuffleCount = 23;
    puzzle->lastReverse = -1;
    puzzle->timer = 0.08f;
    puzzle->mode = kPuzzleShuffling;
    Frames(2);
    EXPECT_TRUE(puzzle->IsSolved());
    EXPECT_EQ(puzzle->mode, kPuzzleShuffling);
    EXPECT_EQ(puzzle->shuffleCount, -1);
    int frames = 0;
    while (puzzle->mode == kPuzzleShuffling && frames < 200) {
        puzzle->Update();
        frames++;
    }
    EXPECT_EQ(frames, 50) << "25 more slides";
}

// ---- the win and the minigame ----

// The win message reaches the current minigame once, when the delay of 2 s after the solving
// slide falls below 0; without an owner none goes out, and the puzzle rests either way.
TEST_F(PicturePuzzleTest, TheWinComesTwoSecondsAfterTheSolvingSlideOnce) {
    gUpdateTimeDelta = 0.25f;
    for (bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "no owner");
        LoadPuzzle("Pic3", 3);
        ListeningMiniGame current;
        miniGame.Init();
        miniGame.SetProp(&current);
        if (!owned) puzzle->owner = nullptr;
        puzzle->SetGrid();
        puzzle->grid[0][0] = 0;
        puzzle->grid[1][0] = -1;
        puzzle->gapX = 1;
        puzzle->mode = kPuzzlePlaying;
        Pad(0.0f, 0.0f, 3); // right: the tile left of the gap slides back
        Frames(2);
        ASSERT_EQ(puzzle->mode, kPuzzleSolved);
        Pad(0.0f, 0.0f);
        Frames(8);
        EXPECT_TRUE(current.heard.empty()) << "2 s in: the delay is 0, not below it";
        Frames(1);
        EXPECT_EQ(current.heard, owned ? std::vector<int>{kMsgMiniGameWin} : std::vector<int>{});
        EXPECT_EQ(puzzle->mode, kPuzzleIdle);
        Frames(20);
        EXPECT_EQ(current.heard.size(), owned ? 1u : 0u);
        miniGame.SetProp(nullptr);
        scene->Deinit();
    }
}

// Play (82) shuffles; a quit (84) rests the puzzle with its tiles where they are and the
// minigame Idle; the next 82 starts from the solved grid with every tile at its place. The win
// (85) sends "OnComplete"; the win's end (86) makes the game playable again at once.
TEST_F(PicturePuzzleTest, QuitLeavesTheTilesAndTheNextPlayResetsThem) {
    LoadPuzzle("Pic3", 3);
    OrnMessage play{kMsgMiniGamePlay};
    game->Message(&play);
    EXPECT_EQ(game->fsm.GetState(), kPictureGamePlay);
    EXPECT_EQ(puzzle->mode, kPuzzleShuffling);
    while (puzzle->mode != kPuzzlePlaying)
        puzzle->Update();
    Pad(puzzle->IsDirectionValid(0) ? 1.0f : -1.0f, 0.0f);
    Frames(2); // mid-slide
    const std::vector<int> shuffled = Cells();
    std::vector<OrnVector3> moved;
    for (int k = 0; k < 8; k++)
        moved.push_back(puzzle->tileMatrices[k].GetTranslation());
    hero.movement.pos = OrnVector3(500, 0, 500);
    OrnMessage quitEnded{kMsgMiniGameQuitEnded};
    game->Message(&quitEnded);
    EXPECT_EQ(puzzle->mode, kPuzzleIdle);
    EXPECT_EQ(game->fsm.GetState(), kPictureGameIdle);
    EXPECT_VECTOR_EQ(hero.movement.pos, OrnVector3(0, 0, 100)); // the hero back at "pos"
    Frames(10);
    EXPECT_EQ(Cells(), shuffled);
    for (int k = 0; k < 8; k++)
        EXPECT_VECTOR_EQ(puzzle->tileMatrices[k].GetTranslation(), moved[size_t(k)]);
    game->Message(&play);
    EXPECT_TRUE(puzzle->IsSolved());
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(puzzle->tileMatrices[k].GetTranslation().x, 0.0f) << k;
    Inbox().clear();
    game->status = kMiniGamePlaying;
    OrnMessage won{kMsgMiniGameWin};
    game->Message(&won);
    EXPECT_EQ(InboxOf(7), std::vector<int>{kMsgActivate}) << "OnComplete";
    OrnMessage wonEnded{kMsgMiniGameWinEnded};
    game->Message(&wonEnded);
    EXPECT_EQ(game->status, kMiniGameIdle);
    EXPECT_TRUE(game->trigger.IsActive());
    EXPECT_EQ(game->fsm.GetState(), kPictureGameIdle);
}

// ---- bad data ----

// A grid size other than 3 or 4, a "PuzzleID" naming no prop or another class's prop: one
// warning, the puzzle stays still and the start zone stays off; tiles and arrows the model
// lacks: one warning, they are left alone and the grid still plays.
TEST_F(PicturePuzzleTest, BadPuzzlesStayStill) {
    const std::string otherCase =
        "[pic_sCRAMBLED]\nalias = CLS_SlidingPuzzleProp\nType = global\ngridSize = 3\n"
        "[PictureGame]\nalias = CLS_MiniGame6APicturePuzzle\nType = global\n";
    struct Case {
        const char* name;
        const char* type;
        int puzzleId;
        const char* warning;
        bool zone;
        const char* types;
    } cases[] = {
        {"gridSize 5", "Pic5", 40, "has gridSize 5, not 3 or 4", false, kPuzzleTypes},
        {"gridSize 0", "Pic0", 40, "has gridSize 0, not 3 or 4", false, kPuzzleTypes},
        {"no gridSize", "PicNone", 40, "has gridSize -1, not 3 or 4", false, kPuzzleTypes},
        {"PuzzleID of nothing", "Pic3", 55, "PuzzleID 55 names no SlidingPuzzleProp", false,
         kPuzzleTypes},
        {"PuzzleID of the receiver", "Pic3", 7, "PuzzleID 7 names no SlidingPuzzleProp", false,
         kPuzzleTypes},
        {"the scrambled type in another case", "pic_sCRAMBLED", 40, nullptr, true,
         otherCase.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        LoadMiniGames(1, PuzzleLevel(c.type, c.puzzleId), c.types);
        const std::string out = testing::internal::GetCapturedStdout();
        game = PropAs<MiniGame6APicturePuzzle>(41);
        puzzle = PropAs<SlidingPuzzleProp>(40);
        ASSERT_TRUE(game && puzzle);
        EXPECT_EQ(game->trigger.IsActive(), c.zone);
        if (c.warning) {
            size_t n = 0;
            for (size_t at = out.find(c.warning); at != std::string::npos;
                 at = out.find(c.warning, at + 1))
                n++;
            EXPECT_EQ(n, 1u) << out;
        } else {
            EXPECT_EQ(game->type, kMiniGamePicturePuzzle2);
        }
        OrnMessage play{kMsgMiniGamePlay};
        game->Message(&play);
        puzzle->Update();
        if (!c.zone) {
            EXPECT_EQ(puzzle->mode, kPuzzleIdle);
        }
        scene->Deinit();
    }
    testing::internal::CaptureStdout();
    LoadPuzzle("Pic3", 3, {"m_03", "m_arrow2"});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("lacks 2 of its 12 tiles and arrows"), std::string::npos) << out;
    EXPECT_EQ(puzzle->tileSubObjects[2], -1);
    EXPECT_EQ(puzzle->arrowSubObjects[1], -1);
    EXPECT_EQ(LocalOf("m_02"), &puzzle->tileMatrices[1]);
    ShuffleToPlay();
    puzzle->Draw();
    EXPECT_TRUE(game->trigger.IsActive());
}

} // namespace
