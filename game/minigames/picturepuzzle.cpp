/*
 * Runs a sliding-tile picture puzzle and the minigame around it. The puzzle holds a grid of tile
 * numbers with one empty cell and scrambles it by real slides from the solved picture, so the
 * result can always be solved. The minigame passes its messages on to the puzzle: play starts the
 * shuffle, and a solved picture sends the win to the current minigame after a short delay. Shuffle
 * and player slides share one timer, direction and gap, which must be set before a slide begins.
 * Resolve has to come before play, since it measures the tiles that the slides move.
 */
#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/input/nyxinput.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutsceneheroface.h"
#include "game/framework/gameglobals.h"
#include "game/minigames/picturepuzzle.h"

// Step from the gap to the tile that will slide, as {x, y}: 0 is the tile to its left, 1 right, 2
// above, 3 below. The tile moves the opposite way, into the gap.
const int OffsetTable[kPuzzleArrows][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
// The direction that undoes each one: after the gap has gone left (0), going right (1) brings it
// back.
const int DirectionReverse[kPuzzleArrows] = {1, 0, 3, 2};
// Indexed by arrow, not by direction: the first arrow shows when the tile right of the gap can
// move, then below, left and above.
const int DirectionArrow[kPuzzleArrows] = {1, 3, 0, 2};

namespace {

const float kShuffleSlide = 0.08f; // seconds a shuffle slide takes
const float kPlayerSlide = 0.25f;  // seconds a player's slide takes
const float kSolvedDelay = 2.0f;   // seconds from the solving slide to the win
const float kStickThreshold = 0.5f;
const int kSlideSound = 23;
const int kSolvedSound = 373;
const char* const kScrambledType = "PIC_SCRAMBLED";

const char* NameOf(const OrnProp* prop) {
    return prop->descriptor && prop->descriptor->name ? prop->descriptor->name : "?";
}

// The target must hold kPuzzleNameMax characters. A longer name is cut short but still terminated,
// and null becomes an empty name.
void CopyName(char* to, const char* from) {
    snprintf(to, kPuzzleNameMax, "%s", from ? from : "");
}

// True only on the frame the button goes down, so holding it does not repeat the slide.
bool NewlyPressed(const NyxInput* in, int button) {
    return in->current[button] != 0.0f && in->previous[button] == 0.0f;
}

} // namespace

// ---- the puzzle's type ----

void SlidingPuzzlePropDescriptor::Init() {
    NyxPropDescriptor::Init();
    // Stays an unsupported size until a line sets it, so a type without the field cannot be
    // played.
    gridSize = -1;
    matOldName[0] = matNewName[0] = 0;
}

bool SlidingPuzzlePropDescriptor::LoadLine(OrnIniLine* line) {
    if (line->LoadInt("gridSize", &gridSize)) return true;
    if (line->IsField("MatOldName")) {
        CopyName(matOldName, line->GetString(0));
        return true;
    }
    if (line->IsField("MatNewName")) {
        CopyName(matNewName, line->GetString(0));
        return true;
    }
    return NyxPropDescriptor::LoadLine(line);
}

void SlidingPuzzlePropDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    // The tables hold at most 4 x 4 cells, and the spacing needs a third row.
    if (!GridSupported())
        OSReport("SlidingPuzzleProp: %s has gridSize %d, not 3 or 4; its puzzles stay still\n",
                 name ? name : "?", gridSize);
}

// ---- the puzzle ----

void SlidingPuzzleProp::Init() {
    NyxProp::Init();
    owner = nullptr;
    width = height = 0;
    gapX = gapY = 0;
    direction = -1;
    lastReverse = -1;
    // -1 means that no shuffle slide has begun; ChooseRandomDirAndMove then starts one whatever
    // the timer says.
    shuffleCount = -1;
    spacingX = spacingY = offsetX = offsetY = 0.0f;
    for (int x = 0; x < kPuzzleMaxSide; x++)
        for (int y = 0; y < kPuzzleMaxSide; y++)
            grid[x][y] = -1;
    for (int k = 0; k < kPuzzleMaxTiles; k++) {
        tileSubObjects[k] = -1;
        tileMatrices[k] = Matrix::identity;
        tileOrigins[k] = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    for (int i = 0; i < kPuzzleArrows; i++) {
        arrowSubObjects[i] = -1;
        arrowMatrices[i] = Matrix::identity;
    }
    timer = 0.0f;
    mode = kPuzzleIdle;
    newMaterial = oldMaterial = nullptr;
    slideSound.Init(0.5f);
    traceOn = System_GetCommandLineParameter("trace", false) != nullptr;
    for (int& d : shuffleDirections)
        d = -1;
}

void SlidingPuzzleProp::LoadDone() {
    OrnProp::LoadDone();
    const SlidingPuzzlePropDescriptor* type = PuzzleType();
    // A size of zero makes every direction invalid and every grid loop empty, so an unsupported
    // puzzle does nothing.
    width = height = type->GridSupported() ? type->gridSize : 0;
}

void SlidingPuzzleProp::Resolve() {
    OrnProp::Resolve();
    if (!Playable()) return;
    // One cell is the gap: a 3 x 3 puzzle has 8 tiles, named "m_01" to "m_08" and kept at indices
    // 0 to 7.
    const int tiles = width * height - 1;
    int missing = 0;
    char name[24];
    for (int k = tiles - 1; k >= 0; k--) {
        snprintf(name, sizeof name, "m_%02d", k + 1);
        const int i = model ? model->GetSubObjectIndex(name) : -1;
        tileSubObjects[k] = i;
        tileMatrices[k] = Matrix::identity;
        if (i < 0) {
            missing++;
            continue;
        }
        // Where the tile sits in the finished picture. DoMove measures each slide from here, so an
        // identity matrix means the tile is at home.
        tileOrigins[k] = model->GetSubObjectOrigin(i);
        model->SetSubObjectLocalMatrix(i, &tileMatrices[k]);
    }
    for (int a = 0; a < kPuzzleArrows; a++) {
        snprintf(name, sizeof name, "m_arrow%d", a + 1);
        const int i = model ? model->GetSubObjectIndex(name) : -1;
        arrowSubObjects[a] = i;
        arrowMatrices[a] = Matrix::identity;
        if (i < 0) {
            missing++;
            continue;
        }
        model->SetSubObjectLocalMatrix(i, &arrowMatrices[a]);
        model->EnableSubObject(i, false);
    }
    // A tile or arrow the model lacks is left alone; the grid plays all the same.
    if (missing)
        OSReport("SlidingPuzzleProp: %s's model lacks %d of its %d tiles and arrows; they "
                 "stay where they are\n",
                 NameOf(this), missing, tiles + kPuzzleArrows);
    // The spacing from the tiles of the first two columns and the second and third rows
    // (zero where one is missing).
    const OrnVector4& t0 = tileOrigins[0];
    // Tile k belongs in cell k + 1, because the gap takes the first cell. For a 3 x 3 grid tiles 0
    // and 1 are columns 1 and 2 of the top row, and tiles 3 and 6 are column 1 of the second and
    // third rows.
    const OrnVector4& t1 = tileOrigins[1];
    const OrnVector4& tw = tileOrigins[width];
    const OrnVector4& t2w = tileOrigins[2 * width];
    spacingX = tileSubObjects[0] >= 0 && tileSubObjects[1] >= 0 ? t1.x - t0.x : 0.0f;
    spacingY = tileSubObjects[width] >= 0 && tileSubObjects[2 * width] >= 0 ? t2w.y - tw.y : 0.0f;
    // Tile 0 lives in column 1, so this offset makes a tile's shift zero at home. With tile 0 at x
    // 10 and a spacing of 20 the offset is 10: tile 1, made at x 30, gets 40 - 30 - 10 = 0 in
    // column 2 and -20 in column 1.
    offsetX = spacingX - t0.x;
    offsetY = spacingY - tw.y;

    const SlidingPuzzlePropDescriptor* type = PuzzleType();
    // The swap needs both names; with either one empty both materials stay null and Draw leaves
    // the picture alone.
    if (type->matOldName[0] && type->matNewName[0]) {
        newMaterial = Material::Create(type->matNewName);
        oldMaterial = Material::Find(type->matOldName);
        if (!oldMaterial)
            OSReport("SlidingPuzzleProp: %s's MatOldName %s names no material; the picture is "
                     "not swapped\n",
                     NameOf(this), type->matOldName);
        if (!newMaterial || !newMaterial->texture)
            OSReport("SlidingPuzzleProp: %s's MatNewName %s has no texture; the picture is "
                     "not swapped\n",
                     NameOf(this), type->matNewName);
    }
    SetGrid();
    ChooseStartDirection();
}

void SlidingPuzzleProp::Deinit() {
    NyxProp::Deinit();
    slideSound.StopVoice();
    // Only the new material was created here. The old one was merely looked up, so it is dropped
    // and not destroyed.
    if (newMaterial) newMaterial->Destroy();
    newMaterial = oldMaterial = nullptr;
}

// Lays out the solved picture: the gap (-1) in the first cell, then the tiles in reading order, so
// cell (x, y) holds y * width + x - 1. It changes the numbers only; the tile matrices have to be
// reset by the caller.
void SlidingPuzzleProp::SetGrid() {
    int n = -1;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            grid[x][y] = n++;
    gapX = gapY = 0;
}

// The gap must be back in the first cell, which is why that cell is left out of the comparison.
bool SlidingPuzzleProp::IsSolved() const {
    if (gapX != 0 || gapY != 0) return false;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if ((x || y) && grid[x][y] != y * width + x - 1) return false;
    return true;
}

// Valid means that the gap has a neighbour on that side. The -1 used for no direction is refused
// before it can index the table.
bool SlidingPuzzleProp::IsDirectionValid(int d) const {
    if (d < 0 || d >= kPuzzleArrows) return false;
    const int x = gapX + OffsetTable[d][0];
    const int y = gapY + OffsetTable[d][1];
    return x >= 0 && x < width && y >= 0 && y < height;
}

void SlidingPuzzleProp::ChooseStartDirection() {
    direction = -1;
    for (int d = 0; d < kPuzzleArrows && direction < 0; d++)
        if (IsDirectionValid(d)) direction = d;
}

// Advances the slide by one frame and returns true once it is over. The caller sets timer to zero
// and direction beforehand. The grid and the gap change only at the end, so until then they
// describe the position before the slide.
bool SlidingPuzzleProp::DoMove(float duration) {
    timer += gUpdateTimeDelta;
    // Held at the duration so that the tile stops exactly in its cell, and so that the shuffle can
    // tell that the slide is finished.
    if (timer > duration) timer = duration;
    slideSound.Update(kSlideSound, false, timer < duration, nullptr, nullptr, 0, -1);
    if (!IsDirectionValid(direction)) return true;
    const float f = duration > 0.0f ? timer / duration : 1.0f;
    const int nx = gapX + OffsetTable[direction][0];
    const int ny = gapY + OffsetTable[direction][1];
    const int k = grid[nx][ny];
    if (k >= 0 && k < kPuzzleMaxTiles) {
        // Runs from the tile's own cell to the gap: with the gap in column 0 and the tile in
        // column 1, a quarter of the way is column 0.75.
        const float col = float(nx) + f * float(gapX - nx);
        const float row = float(ny) + f * float(gapY - ny);
        tileMatrices[k] = Matrix::identity;
        tileMatrices[k].SetTranslation(OrnVector3(col * spacingX - tileOrigins[k].x - offsetX,
                                                  row * spacingY - tileOrigins[k].y - offsetY,
                                                  0.0f));
    }
    if (timer < duration) return false;
    grid[gapX][gapY] = k;
    gapX = nx;
    gapY = ny;
    grid[nx][ny] = -1;
    // The old direction may now point off the grid, so a valid one is chosen for the new gap.
    ChooseStartDirection();
    TraceGrid();
    return true;
}

bool SlidingPuzzleProp::ChooseRandomDirAndMove() {
    // A slide in progress goes on; a finished one has its timer at the full duration and falls
    // through to start the next.
    if (timer < kShuffleSlide && shuffleCount != -1) return DoMove(kShuffleSlide);
    timer = 0.0f;
    shuffleCount++;
    // From a random start the loop tries the directions in turn. With the gap in the first cell
    // after a move left, 1 would undo that move and 2 leads off the grid, so a draw of 1 ends at
    // 3.
    int d = OrnRand_Int(0, kPuzzleArrows);
    // Never the slide that undoes the last one; some other direction is always valid.
    for (int tries = 0; tries < kPuzzleArrows && (d == lastReverse || !IsDirectionValid(d));
         tries++)
        d = (d + 1) % kPuzzleArrows;
    // Taken from d before DoMove runs, because DoMove replaces direction when the slide ends.
    lastReverse = DirectionReverse[d];
    direction = d;
    if (shuffleCount >= 0 && shuffleCount < kPuzzleShuffleSlides)
        shuffleDirections[shuffleCount] = d;
    return DoMove(kShuffleSlide);
}

int SlidingPuzzleProp::ReadPad() const {
    const NyxInput* in = gb.input;
    if (!in) return -1;
    // The stick wins over the buttons, and sideways over up and down. It is read as a level, so
    // holding it slides again as soon as the last slide is done. Pushing right moves the tile left
    // of the gap to the right.
    if (in->stickX >= kStickThreshold || in->stickX <= -kStickThreshold)
        return in->stickX > 0.0f ? 0 : 1;
    if (in->stickY >= kStickThreshold || in->stickY <= -kStickThreshold)
        return in->stickY > 0.0f ? 3 : 2;
    // Up, down, left and right of the default scheme slide the tile below, above, right of
    // and left of the gap.
    static const int kButtonDirection[4] = {3, 2, 1, 0};
    for (int b = 0; b < 4; b++)
        if (NewlyPressed(in, b)) return kButtonDirection[b];
    return -1;
}

void SlidingPuzzleProp::PlayingUpdate() {
    const int d = ReadPad();
    // A push towards a side without a tile is ignored, and the puzzle goes on waiting.
    if (d < 0 || !IsDirectionValid(d)) return;
    direction = d;
    timer = 0.0f;
    mode = kPuzzleSliding;
}

void SlidingPuzzleProp::Update() {
    NyxProp::Update();
    switch (mode) {
    case kPuzzleShuffling:
        // The count starts at 0, so the last slide is number kPuzzleShuffleSlides - 1. DoMove's
        // result is tested as well, so the shuffle ends only when that slide has come to rest.
        if (!ChooseRandomDirAndMove() || shuffleCount < kPuzzleShuffleSlides - 1) break;
        TraceShuffle();
        if (IsSolved())
            shuffleCount = -1; // shuffled back whole by chance: 25 more
        else
            mode = kPuzzlePlaying;
        break;
    case kPuzzlePlaying:
        PlayingUpdate();
        break;
    case kPuzzleSliding:
        if (!DoMove(kPlayerSlide)) break;
        if (IsSolved()) {
            // The timer now counts down, unlike during a slide.
            timer = kSolvedDelay;
            mode = kPuzzleSolved;
            NyxSound_Play(kSolvedSound, 0, -1);
        } else {
            mode = kPuzzlePlaying;
        }
        break;
    case kPuzzleSolved:
        timer -= gUpdateTimeDelta;
        if (timer >= 0.0f) break;
        // The win goes to the current minigame, and only if a minigame has claimed this puzzle in
        // its Resolve.
        if (owner) MiniGame_SendCurrent(kMsgMiniGameWin);
        mode = kPuzzleIdle;
        break;
    default:
        break;
    }
}

void SlidingPuzzleProp::Message(OrnMessage* message) {
    NyxProp::Message(message);
    slideSound.Message(message);
    switch (message->id) {
    case kMsgMiniGamePlay:
        if (!Playable()) break;
        // Grid and matrices are reset together, or the picture would no longer agree with the
        // numbers after an earlier game.
        SetGrid();
        for (Matrix& m : tileMatrices)
            m = Matrix::identity;
        ChooseStartDirection();
        shuffleCount = -1;
        mode = kPuzzleShuffling;
        break;
    case kMsgMiniGameQuitEnded:
        // Stops in whatever arrangement the tiles are in; the next play lays them out afresh.
        mode = kPuzzleIdle;
        slideSound.StopVoice();
        break;
    default:
        break;
    }
}

void SlidingPuzzleProp::Draw() {
    // Arrows show only while the player may choose, and only towards tiles that can move. Their
    // shift is zero with the gap in the first cell, and they follow the gap from there.
    for (int i = 0; i < kPuzzleArrows; i++) {
        if (!model || arrowSubObjects[i] < 0) continue;
        model->EnableSubObject(arrowSubObjects[i],
                               mode == kPuzzlePlaying && IsDirectionValid(DirectionArrow[i]));
        arrowMatrices[i] = Matrix::identity;
        arrowMatrices[i].SetTranslation(
            OrnVector3(float(gapX) * spacingX, float(gapY) * spacingY, 0.0f));
    }
    if (!model) return;
    // The model itself, without the prop's level-of-detail pass: that would show every "m_"
    // sub-object, the hidden arrows too.
    const bool swap = oldMaterial && newMaterial;
    if (swap) oldMaterial->SetTextureAlias(newMaterial);
    model->Draw(nullptr);
    // The alias is taken off right after the draw, because the old material was found by name and
    // other models may use it.
    if (swap) oldMaterial->SetTextureAlias(static_cast<Texture*>(nullptr));
}

// Writes the rows from the top, separated by slashes: a solved 3 x 3 grid reads "-1 0 1 / 2 3 4 /
// 5 6 7".
void SlidingPuzzleProp::TraceGrid() const {
    if (!traceOn) return;
    char text[kPuzzleMaxTiles * 4 + kPuzzleMaxSide * 2 + 1] = "";
    int used = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            used += snprintf(text + used, sizeof text - size_t(used), "%s%d",
                             x ? " " : (y ? " / " : ""), grid[x][y]);
    OSReport("puzzle: grid %s of %s at %.3f\n", text, NameOf(this), double(gb.levelTime));
}

void SlidingPuzzleProp::TraceShuffle() const {
    if (!traceOn) return;
    // Two characters are enough for each slide, a single digit and a space, with one more for the
    // terminator.
    char text[kPuzzleShuffleSlides * 2 + 1] = "";
    int used = 0;
    for (int i = 0; i < kPuzzleShuffleSlides; i++)
        used += snprintf(text + used, sizeof text - size_t(used), "%s%d", i ? " " : "",
                         shuffleDirections[i]);
    OSReport("puzzle: shuffle %s of %s at %.3f\n", text, NameOf(this), double(gb.levelTime));
}

// ---- the minigame ----

MiniGame6APicturePuzzleHudData MiniGame6APicturePuzzlehudData;

namespace {

// The rule machine only records the phase.
const ImmediateFSM<MiniGameProp>::State MiniGame6APicturePuzzleStateTable[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

} // namespace

void MiniGame6APicturePuzzle::Init() {
    MiniGameProp::Init();
    type = kMiniGamePicturePuzzle;
    MiniGame6APicturePuzzlehudData.Init();
    onComplete.Init();
    puzzleId = 0;
    puzzle = nullptr;
}

bool MiniGame6APicturePuzzle::LoadLine(OrnIniLine* line) {
    // The base class gets the line first, then the puzzle number, and what is left is offered to
    // onComplete. Each line counts as taken, even one that none of them knows.
    if (!MiniGameProp::LoadLine(line) && !line->LoadInt("PuzzleID", &puzzleId))
        onComplete.LoadLine(line, "OnComplete");
    return true;
}

void MiniGame6APicturePuzzle::LoadDone() {
    MiniGameProp::LoadDone();
    fsm.Init(MiniGame6APicturePuzzleStateTable, kPictureGameIdle, this);
    MiniGame6APicturePuzzlehudData.Init();
}

void MiniGame6APicturePuzzle::Resolve() {
    MiniGameProp::Resolve();
    // Only a prop its own row made is a puzzle; anything else under the ID is left alone.
    OrnProp* found = puzzleId ? OrnSceneManager::PropResolver_Resolve(puzzleId) : nullptr;
    puzzle = OrnPropCreation_AsBuilt<SlidingPuzzleProp>(found);
    if (puzzle) puzzle->owner = this;
    onComplete.Resolve();
    if (puzzle && puzzle->descriptor && puzzle->descriptor->name &&
        Str_CompareIgnoreCase(puzzle->descriptor->name, kScrambledType) == 0) {
        // The scrambled picture counts as a minigame of its own, so its played flag is read under
        // the new type. This has to follow the puzzle lookup, because only the puzzle's type name
        // tells the two apart.
        type = kMiniGamePicturePuzzle2;
        playedBefore = gb.gameStateData.GetMinigamePlayed(type);
    }
    if (!puzzle)
        OSReport("MiniGame6APicturePuzzle: %s's PuzzleID %d names no SlidingPuzzleProp; the "
                 "start zone stays off\n",
                 NameOf(this), puzzleId);
    // (A puzzle of a size that cannot play has said so once, at its type's load.)
    if (!puzzle || !puzzle->Playable())
        trigger.flags &= ~u32(kTriggerActive | kTriggerLoadedActive);
}

MiniGameHudData* MiniGame6APicturePuzzle::GetData() {
    return &MiniGame6APicturePuzzlehudData;
}

void MiniGame6APicturePuzzle::PutBack() {
    // Returns the hero to the minigame's position but keeps the way he is facing; without a hero
    // only the companion is dealt with.
    if (dorvin) Hero_Warp(pos, dorvin->movement.rot.y);
    Companion_Restart();
    MiniGame_WalkCompanion(nullptr);
}

void MiniGame6APicturePuzzle::Message(OrnMessage* message) {
    MiniGameProp::Message(message);
    // The puzzle sees every message before the minigame's own handling below, so play starts the
    // shuffle and quitting stops it without further calls.
    if (puzzle) puzzle->Message(message);
    switch (message->id) {
    case kMsgMiniGamePlay:
        fsm.SetState(this, kPictureGamePlay);
        break;
    case kMsgMiniGameWin:
        // Sent as soon as the win arrives, while the return to idle waits for the message that the
        // win has ended.
        onComplete.Send();
        break;
    case kMsgMiniGameWinEnded:
        fsm.SetState(this, kPictureGameIdle);
        // Playable again at once: there is no reward part to collect first.
        ArmStartZone();
        PutBack();
        break;
    case kMsgMiniGameQuitEnded:
    case kMsgMiniGameLoseEnded:
        // Quitting or losing puts the hero back as a win does, but does not arm the start zone
        // here.
        PutBack();
        fsm.SetState(this, kPictureGameIdle);
        break;
    default:
        break;
    }
}
