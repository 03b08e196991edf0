/*
 * Runs one row of a state table at a time and moves between rows in phases: running, fading out, a
 * blank gap, fading in. SwitchState only stores a request; Update acts on it through SwitchOut and
 * SwitchIn, which call the rows' Deinit and Init between the start-up record's hooks. Draw reads
 * the same phase and fade to decide what covers the picture. Init must come first, since it sets
 * every field the others read.
 */
#include "game/framework/gamestatemachine.h"

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/render/view.h"

GameStateMachine gGMState;

void GameStateHeap::Init() {
    top = -1;
    for (u8*& m : marks)
        m = nullptr;
}

bool GameStateHeap::HeapMarkPush() {
    OrnHeap* heap = OrnHeap::Current();
    if (!heap) return false;
    if (top + 1 >= kMaxMarks) {
        OSReport("GameStateHeap: more than %d heap marks; the mark is not pushed\n",
                 int(kMaxMarks));
        return false;
    }
    marks[++top] = heap->Mark();
    return true;
}

void GameStateHeap::HeapMarkPop() {
    if (top < 0) return;
    // A mark does not record its heap, so the heap current here must be the one that was current
    // at the push. Without a heap the mark is dropped and nothing is released.
    if (OrnHeap* heap = OrnHeap::Current()) heap->Release(marks[top]);
    marks[top--] = nullptr;
}

void GameStateHeap::HeapMarkPopAll() {
    // HeapMarkPop would discard the marks unreleased without a heap, so the stack is left whole
    // here.
    if (!OrnHeap::Current()) return;
    while (top >= 0)
        HeapMarkPop();
}

void GameStateMachine::Call(GameStateFunc before, GameStateFunc op, GameStateFunc after) {
    if (before) before();
    if (op) op();
    if (after) after();
}

void GameStateMachine::Init(const GameStateMachineState* states, const GameStateMachineInit* rec) {
    table = states;
    init = rec;
    stateCount = 0;
    // Five rows before the -1 row give stateCount 5 and valid states 0 to 4. A null table gives 0,
    // so every initial state is refused below.
    if (table)
        while (table[stateCount].id != -1)
            stateCount++;
    lastState = -1;
    nextState = -1;
    framesInState = 0;
    timeInState = 0.0f;
    colourOverride = 0;
    fade = 0.0f;
    switchFlags = 0;
    gapCounter = 0;
    phase = kPhaseRunning;
    heapMarks.Init();
    currentState = init ? init->initialState : 0;
    if (currentState < 0 || currentState >= stateCount) {
        OSReport("GameStateMachine: no state %d to start in\n", currentState);
        currentState = -1;
        currentRow = nullptr;
        return;
    }
    currentRow = &table[currentState];
    // The mark must be taken before Init, so that releasing it later also frees what Init
    // allocates.
    if (currentRow->flags & kGameStatePushMark) heapMarks.HeapMarkPush();
    Call(init ? init->beforeInit : nullptr, currentRow->Init, init ? init->afterInit : nullptr);
}

void GameStateMachine::SwitchState(int state, u32 flags, u32 colour) {
    if (state != -1 && (state < 0 || state >= stateCount)) {
        OSReport("GameStateMachine: no state %d; the request is ignored\n", state);
        return;
    }
    if (colour) colourOverride = colour;
    // The cut bit is added to the caller's flags: a fade-out bit still wins in Update, and either
    // way a gap separates the old state from the new.
    if (currentRow && (currentRow->flags & kGameStateReleaseAll)) flags |= kGameSwitchCut;
    switchFlags = flags;
    nextState = state;
}

void GameStateMachine::SwitchOut() {
    if (currentRow)
        Call(init ? init->beforeDeinit : nullptr, currentRow->Deinit,
             init ? init->afterDeinit : nullptr);
    lastState = currentState;
    currentRow = nullptr;
    currentState = -1;
}

void GameStateMachine::SwitchIn() {
    currentState = nextState;
    // Cleared before Init is called, so a request made inside Init survives for a later Update.
    nextState = -1;
    framesInState = 0;
    timeInState = 0.0f;
    if (currentState == -1) {
        currentRow = nullptr;
        return;
    }
    // Popping waits for the old state's Deinit and comes before the push below, which would
    // otherwise be undone with it.
    if (lastState != -1 && (table[lastState].flags & kGameStateReleaseAll))
        heapMarks.HeapMarkPopAll();
    currentRow = &table[currentState];
    if (currentRow->flags & kGameStatePushMark) heapMarks.HeapMarkPush();
    Call(init ? init->beforeInit : nullptr, currentRow->Init, init ? init->afterInit : nullptr);
}

// A fade's step for one frame; a fade of no length is over at once.
static float FadeStep(float frameTime, float fadeTime) {
    if (fadeTime <= 0.0f) return 1.0f;
    // At 1/60 s per frame, a 0.5 s fade steps by 1/30 and takes about 30 updates.
    return frameTime / fadeTime;
}

void GameStateMachine::Update() {
    float frameTime = gUpdateTimeDelta;
    float fadeInTime = init ? init->fadeInTime : 0.5f;
    float fadeOutTime = init ? init->fadeOutTime : 0.5f;
    bool run = true;
    switch (phase) {
    case kPhaseRunning:
        if (nextState == -1) break; // no switch pending
        if (switchFlags & (kGameSwitchFadeOut | kGameSwitchFadeOutRun)) {
            phase = kPhaseFadeOut;
            fade = 0.0f;
            run = (switchFlags & kGameSwitchFadeOutRun) != 0;
        } else if (switchFlags & kGameSwitchCut) {
            SwitchOut();
            gapCounter = 0;
            phase = kPhaseGap;
            fade = 1.0f;
            run = false;
        } else {
            SwitchOut();
            SwitchIn();
            if (switchFlags & (kGameSwitchFadeIn | kGameSwitchFadeInRun)) {
                phase = kPhaseFadeIn;
                fade = 1.0f;
                run = (switchFlags & kGameSwitchFadeInRun) != 0;
            }
        }
        break;
    case kPhaseFadeOut:
        fade += FadeStep(frameTime, fadeOutTime);
        if (fade >= 1.0f) {
            SwitchOut();
            gapCounter = 0;
            phase = kPhaseGap;
            fade = 1.0f;
            run = false;
        } else {
            run = (switchFlags & kGameSwitchFadeOutRun) != 0;
        }
        break;
    case kPhaseGap:
        gapCounter++;
        // The count is 0 in the update that left the old state, so counts 1 to 3 stay blank and
        // the fourth enters the new one. That update also runs the new state once, even when a
        // draw-only fade-in follows.
        if (gapCounter > 3) {
            SwitchIn();
            phase = (switchFlags & (kGameSwitchFadeIn | kGameSwitchFadeInRun)) ? kPhaseFadeIn
                                                                               : kPhaseRunning;
            run = true;
        } else {
            run = false;
        }
        break;
    case kPhaseFadeIn:
        fade -= FadeStep(frameTime, fadeInTime);
        if (fade <= 0.0f) {
            phase = kPhaseRunning;
            fade = 0.0f;
        }
        run = (switchFlags & kGameSwitchFadeInRun) != 0;
        break;
    }
    if (run && currentRow)
        Call(init ? init->beforeUpdate : nullptr, currentRow->Update,
             init ? init->afterUpdate : nullptr);
    // Advanced last, so a state updated in the same call as its SwitchIn still sees 0 in both
    // counters.
    framesInState++;
    timeInState += frameTime;
}

void GameStateMachine::Draw() {
    if (currentRow && phase != kPhaseGap)
        Call(init ? init->beforeDraw : nullptr, currentRow->Draw, init ? init->afterDraw : nullptr);
    if (phase == kPhaseRunning) return;
    GameStateFadeFunc drawer = nullptr;
    if (init) {
        if (phase == kPhaseFadeOut)
            drawer = init->drawFadeOut;
        else if (phase == kPhaseGap)
            drawer = init->drawGap;
        else
            drawer = init->drawFadeIn;
    }
    if (drawer) {
        drawer(fade);
        return;
    }
    if (!View::pCurrentView) return;
    u32 c = GetFadeColor();
    View::pCurrentView->ClearBuffer(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF),
                                    int(c >> 24));
}

void GameStateMachine::Deinit() {
    if (currentRow)
        Call(init ? init->beforeDeinit : nullptr, currentRow->Deinit,
             init ? init->afterDeinit : nullptr);
}

const GameStateMachineState* GameStateMachine::GetLastState() const {
    if (!table || lastState < 0 || lastState >= stateCount) return nullptr;
    return &table[lastState];
}

const GameStateMachineState* GameStateMachine::GetNextState() const {
    // A request stays in nextState through the fade-out and the gap, until SwitchIn takes it.
    if (!table || nextState < 0 || nextState >= stateCount) return nullptr;
    return &table[nextState];
}

u32 GameStateMachine::GetFadeColor() const {
    u32 colour = colourOverride ? colourOverride : (init ? init->fadeColour : 0u);
    float f = fade < 0.0f ? 0.0f : (fade > 1.0f ? 1.0f : fade);
    // A fade of 0.5 gives 64, or 0x40 in the top byte; a full fade gives 0x80. Alpha bits already
    // in the colour stay set.
    return colour | (u32(int(128.0f * f)) << 24);
}
