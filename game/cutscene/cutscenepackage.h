// The package calls the cutscene player and the voice-over make, gathered in one table so that
// tests can stand a package loader of their own in for the engine's (one that completes when
// polled). The table starts on the engine's OrnPackage_ functions.
#pragma once

struct CutscenePackageCalls {
    void (*load)(const char* name, bool async);
    void (*loadDynamic)(const char* text, bool async, const char* name);
    bool (*isLoaded)(float* fraction, int* bytes);
    void (*cancel)();
    bool (*free)();
};

extern CutscenePackageCalls gCutscenePackage;
