// The picture puzzle: a square frame of sliding tiles with one gap (SlidingPuzzleProp), which
// shuffles itself when play begins and is slid back whole by the player, and its minigame
// (MiniGame6APicturePuzzle), which owns the start zone, the cutscenes and the hero's place and
// hears from the puzzle when the picture is whole again.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/scene/nyxprop.h"
#include "engine/sound/nyxfader.h"
#include "game/minigames/minigame.h"

class Material;
class SlidingPuzzleProp;

// ---- the puzzle ----

enum SlidingPuzzleMode : int {
    kPuzzleIdle = 0,
    kPuzzleShuffling = 1,
    kPuzzlePlaying = 2,
    kPuzzleSliding = 3,
    kPuzzleSolved = 4,
};

enum {
    kPuzzleMaxSide = 4,
    kPuzzleMaxTiles = kPuzzleMaxSide * kPuzzleMaxSide,
    kPuzzleArrows = 4,
    kPuzzleShuffleSlides = 25,
    kPuzzleNameMax = 64,
};

// Direction d moves the tile at gap + offset d into the gap; DirectionReverse undoes it, and
// arrow i + 1 of the model stands for direction DirectionArrow[i].
extern const int OffsetTable[kPuzzleArrows][2];
extern const int DirectionReverse[kPuzzleArrows];
extern const int DirectionArrow[kPuzzleArrows];

class SlidingPuzzlePropDescriptor : public NyxPropDescriptor {
  public:
    int gridSize;                    // "gridSize": tiles per side; only 3 and 4 play
    char matOldName[kPuzzleNameMax]; // "MatOldName": the model's picture material; "" none
    char matNewName[kPuzzleNameMax]; // "MatNewName": the picture shown; "" none

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    // The grid can be played: a side of 3 or 4.
    bool GridSupported() const { return gridSize == 3 || gridSize == 4; }
};

class SlidingPuzzleProp : public NyxProp {
  public:
    MiniGameProp* owner; // the minigame that resolved this puzzle
    int mode;
    int width, height; // 0 while the grid size is not supported
    int gapX, gapY;
    int direction;   // the slide in progress or the first possible one; -1 none
    int lastReverse; // the direction that would undo the last shuffle slide; -1 none
    int shuffleCount;
    float spacingX, spacingY;
    float offsetX, offsetY;
    int tileSubObjects[kPuzzleMaxTiles]; // -1 where the model has no tile
    Matrix tileMatrices[kPuzzleMaxTiles];
    OrnVector4 tileOrigins[kPuzzleMaxTiles];
    int arrowSubObjects[kPuzzleArrows];
    Matrix arrowMatrices[kPuzzleArrows];
    int grid[kPuzzleMaxSide][kPuzzleMaxSide]; // [x][y]: the tile in the cell, -1 the gap
    float timer;
    Material* newMaterial; // made here
    Material* oldMaterial; // the model's, found
    NyxSoundPlayer slideSound;
    // The "trace" switch, and the shuffle's directions for its line.
    bool traceOn;
    int shuffleDirections[kPuzzleShuffleSlides];

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    void SetGrid();
    bool IsSolved() const;
    bool IsDirectionValid(int d) const;
    void ChooseStartDirection();
    bool ChooseRandomDirAndMove();
    bool DoMove(float duration);
    // Whether the grid can be played (a supported size).
    bool Playable() const { return width > 0; }

  private:
    SlidingPuzzlePropDescriptor* PuzzleType() const {
        return static_cast<SlidingPuzzlePropDescriptor*>(descriptor);
    }
    // The direction the pad asks for this frame; -1 none.
    int ReadPad() const;
    void PlayingUpdate();
    void TraceGrid() const;
    void TraceShuffle() const;
};

// ---- the minigame ----

enum MiniGame6APicturePuzzleState : int {
    kPictureGameIdle = 0,
    kPictureGameReady = 1,
    kPictureGamePlay = 2,
};

class MiniGame6APicturePuzzleHudData : public MiniGameHudData {};
extern MiniGame6APicturePuzzleHudData MiniGame6APicturePuzzlehudData;

class MiniGame6APicturePuzzleDescriptor : public MiniGamePropDescriptor {};

class MiniGame6APicturePuzzle : public MiniGameProp {
  public:
    EventMessage onComplete; // "OnComplete": sent at the win
    int puzzleId;            // "PuzzleID"
    SlidingPuzzleProp* puzzle;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Message(OrnMessage* message) override;
    MiniGameHudData* GetData() override;

  private:
    // 84, 86 and 88: the hero back at "pos" with his heading, the companion restarted beside
    // him.
    void PutBack();
};
