/*
 * Defines the shared switch, log and hooks, then expands the LINK_FAKES table into one wrapper per
 * entry. A wrapper tries its hook first and looks at the switch afterwards, if its kind uses the
 * switch at all. A hooked call is therefore not logged by its wrapper, even while faking is on.
 */
#include "tests/game/linkfakes.h"

namespace LinkFakes {

bool on = false;
Hooks hooks;

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Run it between tests, since a hook left set may still refer to a finished test's locals.
// Assigning a fresh Hooks destroys the old callables, so a running hook must not call it.
void Reset() {
    on = false;
    Log().clear();
    hooks = Hooks{};
}

} // namespace LinkFakes

namespace {
// Value-initialises the answer: null for Model*, false for bool, 0 for int.
template <typename T> T Zero() {
    return T();
}
template <> void Zero<void>() {}
} // namespace

// With findProp unhooked and faking on, the log gains "findProp" and the caller gets null.
#define LINK_FAKE_FAKED(symbol, name, ret, params, args)                                           \
    extern "C" ret __real_##symbol params;                                                         \
    extern "C" ret __wrap_##symbol params {                                                        \
        if (LinkFakes::hooks.name) return LinkFakes::hooks.name args;                              \
        if (!LinkFakes::on) return __real_##symbol args;                                           \
        LinkFakes::Log().push_back(#name);                                                         \
        return Zero<ret>();                                                                        \
    }
// The name is pushed before the real call, so entries made inside it come after it.
#define LINK_FAKE_LOGGED(symbol, name, ret, params, args)                                          \
    extern "C" ret __real_##symbol params;                                                         \
    extern "C" ret __wrap_##symbol params {                                                        \
        if (LinkFakes::hooks.name) return LinkFakes::hooks.name args;                              \
        if (LinkFakes::on) LinkFakes::Log().push_back(#name);                                      \
        return __real_##symbol args;                                                               \
    }
#define LINK_FAKE_HOOKED(symbol, name, ret, params, args)                                          \
    extern "C" ret __real_##symbol params;                                                         \
    extern "C" ret __wrap_##symbol params {                                                        \
        if (LinkFakes::hooks.name) return LinkFakes::hooks.name args;                              \
        return __real_##symbol args;                                                               \
    }

LINK_FAKES(LINK_FAKE_FAKED, LINK_FAKE_LOGGED, LINK_FAKE_HOOKED)
