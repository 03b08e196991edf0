// The state trace of the "trace" switch: a character prints a line each second of level time
// and at each change of state; a prop that only changes state (a gate) prints at the changes.
#pragma once

struct StateTrace {
    bool on = false;
    float nextTime = 0.0f;
    int state = -1;

    // Starts over: the next call prints.
    void Reset(bool enabled) {
        on = enabled;
        nextTime = 0.0f;
        state = -1;
    }
    // True when a line is due at this level time for this state; the next second is then set.
    bool Due(float levelTime, int current) {
        if (!on || (levelTime < nextTime && current == state)) return false;
        while (nextTime <= levelTime)
            nextTime += 1.0f;
        state = current;
        return true;
    }
    // True when the state differs from the one last printed (the first call prints).
    bool Changed(int current) {
        if (!on || current == state) return false;
        state = current;
        return true;
    }
};
