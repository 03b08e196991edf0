// The state machine that game objects run on. The owner class keeps one ImmediateFSM member
// and one static table of State records; a state change takes effect inside the call that
// asks for it (the old state's Deinit, then the new state's Init, before SetState returns),
// and nothing is queued. The machine holds no pointer to its owner: every call passes it.
#pragma once

template <typename T> class ImmediateFSM {
  public:
    typedef void (T::*StateFn)();
    // One record per state number; any slot may be empty. The fourth slot is never called
    // by the machine; it keeps the tables' shape.
    struct State {
        StateFn init;
        StateFn deinit;
        StateFn update;
        StateFn unused;
    };

    // Starts in `first` (a valid index of the table) and runs its Init.
    void Init(const State* table, int first, T* owner) {
        stateTable = table;
        currentState = first;
        previousState = -1;
        Run(owner, first, &State::init);
    }

    // Leaves the current state and enters `state` at once. Without force, a switch to the
    // current state does nothing; -1 only leaves the old state. Before Init (an owner messaged
    // ahead of its own set-up) there is no table and it does nothing.
    void SetState(T* owner, int state, bool force = false) {
        if (!stateTable) return;
        if (!force && state == currentState) return;
        if (currentState != -1) Run(owner, currentState, &State::deinit);
        previousState = currentState;
        currentState = state;
        if (state != -1) Run(owner, state, &State::init);
    }

    void Update(T* owner) {
        if (currentState != -1) Run(owner, currentState, &State::update);
    }

    // Leaves the current state; the previous state keeps its value.
    void Deinit(T* owner) {
        if (currentState != -1) Run(owner, currentState, &State::deinit);
        currentState = -1;
    }

    int GetState() const { return currentState; }

    // Whether the current (IsState) or previous (IsLastState) state is one of the states
    // listed; the list ends at its first negative value, as in IsState(kWalk, kRun, -1).
    template <typename... S> bool IsState(int first, S... rest) const {
        return InList(currentState, first, rest...);
    }
    template <typename... S> bool IsLastState(int first, S... rest) const {
        return InList(previousState, first, rest...);
    }

    int currentState = -1;
    int previousState = -1;
    const State* stateTable = nullptr;

  private:
    void Run(T* owner, int state, StateFn State::*slot) {
        StateFn fn = stateTable[state].*slot;
        if (fn) (owner->*fn)();
    }
    template <typename... S> static bool InList(int state, int first, S... rest) {
        const int list[] = {first, int(rest)...};
        for (int s : list) {
            if (s < 0) return false;
            if (s == state) return true;
        }
        return false;
    }
};
