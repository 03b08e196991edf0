// The game-state machine: the game is always in one state of a static table (start-up, front
// end, level select, loading, in game, end of game). Other code requests a switch by state
// number; the machine performs it at once, as a cut through a short blank gap, or after a
// timed fade-out, optionally followed by a fade-in. Heap marks bracket each state's
// allocations, so leaving the front end or a level releases everything they made at once.
#pragma once
#include "console/types.h"

typedef void (*GameStateFunc)();
typedef void (*GameStateFadeFunc)(float fade);

// Table flags of a state.
enum : u32 {
    kGameStatePushMark = 1,   // push a heap mark when the state is entered
    kGameStateReleaseAll = 2, // pop every mark once it has been left; its requests become cuts
};

// Switch flags, combined by OR.
enum : u32 {
    kGameSwitchNow = 0,        // at the start of the next update, within that frame
    kGameSwitchCut = 1,        // leave, a gap of four frames, enter
    kGameSwitchFadeOut = 2,    // fade out (the old state only draws), then the gap
    kGameSwitchFadeOutRun = 4, // fade out while the old state keeps updating
    kGameSwitchFadeIn = 8,     // fade in after entering; the new state only draws meanwhile
    kGameSwitchFadeInRun = 16, // fade in while the new state updates
};

// The program's state numbers.
enum {
    kGameStateLoadGlobalResources = 0,
    kGameStateFrontEnd = 1,
    kGameStateLevelSelect = 2,
    kGameStateLoading = 3,
    kGameStateInGame = 4,
    kGameStateEndOfGame = 5,
};

// One row of a state table; a row with id -1 ends it. Row index equals id.
struct GameStateMachineState {
    s32 id;
    const char* name;
    u32 flags;
    s32 reserved; // -1
    GameStateFunc Init;
    GameStateFunc Update;
    GameStateFunc Draw;
    GameStateFunc Deinit;
};

// The start-up record; every operation may be null and is then skipped (a null fade drawer
// clears the screen to the fade colour instead).
struct GameStateMachineInit {
    s32 initialState;
    float fadeInTime;  // seconds
    float fadeOutTime; // seconds
    u32 fadeColour;    // red in the lowest byte, then green, blue, alpha in the highest
    GameStateFadeFunc drawFadeIn;
    GameStateFadeFunc drawGap;
    GameStateFadeFunc drawFadeOut;
    GameStateFunc beforeInit, afterInit;
    GameStateFunc beforeUpdate, afterUpdate;
    GameStateFunc beforeDraw, afterDraw;
    GameStateFunc beforeDeinit, afterDeinit;
};

// A stack of marks of the current heap. A push beyond the eighth is refused with a warning
// (a state's mark and the running cutscenes' marks share the places), and a pop of an empty
// stack does nothing.
class GameStateHeap {
  public:
    enum { kMaxMarks = 8 };
    void Init();
    // False when refused (no current heap, or the stack is full).
    bool HeapMarkPush();
    void HeapMarkPop();
    void HeapMarkPopAll();
    int Count() const { return top + 1; }

    int top;              // -1 when empty
    u8* marks[kMaxMarks]; // the heap's own mark values; null when free
};

class GameStateMachine {
  public:
    enum { kPhaseRunning = 0, kPhaseFadeOut = 1, kPhaseGap = 2, kPhaseFadeIn = 3 };

    // Counts the table's rows and enters the record's initial state (0 without a record).
    void Init(const GameStateMachineState* table, const GameStateMachineInit* init);
    // Records a request, served by the next Update; a later request replaces it. A colour
    // other than 0 becomes the fade colour from then on. While the current state has the
    // release-all flag, the request becomes a cut. A state number outside the table (other
    // than -1, "no state") is refused with a warning.
    void SwitchState(int state, u32 flags, u32 colour);
    // Once per frame, with the main loop's frame time (gUpdateTimeDelta).
    void Update();
    void Draw();
    // Leaves the current state; the heap marks stay.
    void Deinit();

    const GameStateMachineState* GetCurrState() const { return currentRow; }
    const GameStateMachineState* GetLastState() const;
    const GameStateMachineState* GetNextState() const; // null when no switch is pending
    // The fade colour with 128 x fade ORed into its alpha byte.
    u32 GetFadeColor() const;

    int lastState;    // -1 at start
    int currentState; // -1 while none runs (during the gap)
    int nextState;    // -1 when no switch is pending
    int stateCount;
    int framesInState; // updates since the current state was entered
    float timeInState;
    const GameStateMachineState* table;
    const GameStateMachineState* currentRow;
    u32 colourOverride; // 0: the start-up record's colour
    float fade;         // 0..1
    u32 switchFlags;
    int gapCounter;
    int phase;
    const GameStateMachineInit* init;
    GameStateHeap heapMarks;

  private:
    void SwitchOut();
    void SwitchIn();
    void Call(GameStateFunc before, GameStateFunc op, GameStateFunc after);
};

extern GameStateMachine gGMState;
// The program's table (ending with the -1 row) and start-up record.
extern const GameStateMachineState gameStates[];
extern const GameStateMachineInit gameStateInit;
