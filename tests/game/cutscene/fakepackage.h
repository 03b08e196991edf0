// A package loader for the cutscene tests, in place of the engine's OrnPackage_ functions
// (replaced at link time, tests/game/linkfakes.h): a load completes after a set number of
// polls of IsLoaded; Cancel, Free and every request are counted.
#pragma once
#include <string>

#include "tests/game/linkfakes.h"

struct FakePackage {
    static inline int delay = 0; // polls of IsLoaded that answer false after a request
    static inline int pollsLeft = 0;
    static inline bool held = false; // a request not yet freed
    static inline int loads = 0;
    static inline int dynamicLoads = 0;
    static inline int cancels = 0;
    static inline int frees = 0;
    static inline std::string lastName;
    static inline bool cancelCompletes = true; // a cancelled load reports loaded at once

    static void Load(const char* name, bool) {
        loads++;
        Request(name);
    }
    static void LoadDynamic(const char* text, bool, const char*) {
        dynamicLoads++;
        Request(text);
    }
    static void Request(const char* name) {
        held = true;
        pollsLeft = delay;
        lastName = name ? name : "";
    }
    static bool IsLoaded(float*, int*) {
        if (pollsLeft > 0) {
            pollsLeft--;
            return false;
        }
        return true;
    }
    static void Cancel() {
        cancels++;
        if (cancelCompletes) pollsLeft = 0;
    }
    static bool Free() {
        frees++;
        held = false;
        return true;
    }

    static void Install() {
        delay = pollsLeft = loads = dynamicLoads = cancels = frees = 0;
        held = false;
        cancelCompletes = true;
        lastName.clear();
        LinkFakes::Hooks& h = LinkFakes::hooks;
        h.packageLoad = Load;
        h.packageLoadDynamic = LoadDynamic;
        h.packageIsLoaded = IsLoaded;
        h.packageCancel = Cancel;
        h.packageFree = Free;
    }
    static void Remove() {
        LinkFakes::Hooks& h = LinkFakes::hooks;
        h.packageLoad = nullptr;
        h.packageLoadDynamic = nullptr;
        h.packageIsLoaded = nullptr;
        h.packageCancel = nullptr;
        h.packageFree = nullptr;
    }
};
