// The console memory and a main heap for the fuzz targets.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/os/os.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "host/host.h"
#include "tests/support/enginefixture.h"

// The folders Fuzz_MakeFolder made, removed with what they hold when the process ends
// normally (a replay run ends; a fault found aborts and leaves them to look at).
inline std::vector<std::string>& Fuzz_Folders() {
    static std::vector<std::string> folders;
    return folders;
}

inline void Fuzz_RemoveFolders() {
    for (const std::string& folder : Fuzz_Folders()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

// A fresh folder for a target's host files, in memory when the host has a memory file
// system (so that the card's flushes and the disc's opens cost little); null when none.
inline const char* Fuzz_MakeFolder(const char* what) {
    static char path[128];
    struct stat st;
    const char* root = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    snprintf(path, sizeof(path), "%s/dorvin_fuzz_%s_XXXXXX", root, what);
    if (!mkdtemp(path)) return nullptr;
    if (Fuzz_Folders().empty()) atexit(Fuzz_RemoveFolders);
    Fuzz_Folders().push_back(path);
    return path;
}

// For LLVMFuzzerInitialize: puts libFuzzer flags in front of the command line's own, so that
// they are the target's defaults and the command line still overrides them (the last of a
// flag wins). The fork mode's workers get them too, as each one starts the target afresh.
inline void Fuzz_DefaultFlags(int* argc, char*** argv, std::initializer_list<const char*> flags) {
    static std::vector<char*> args;
    args.assign(*argv, *argv + 1);
    for (const char* f : flags)
        args.push_back(const_cast<char*>(f));
    args.insert(args.end(), *argv + 1, *argv + *argc);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
}

// The flags of the targets whose inputs run through thousands of the engine's branches (the
// level, UI and cutscene targets): libFuzzer's entropic scheduling looks each branch's
// feature up in its list of rare features on every execution, which took most of their
// time; the plain scheduling runs them several times faster.
inline void Fuzz_PlainScheduling(int* argc, char*** argv) {
    Fuzz_DefaultFlags(argc, argv, {"-entropic=0"});
}

inline OrnHeap* Fuzz_Start() {
    static bool started = false;
    static OrnHeap heap;
    if (started) return &heap;
    started = true;
    // The console's memory: no target's input needs more than a few megabytes (the water
    // reader's sizes run up to whatever is free), and sanitizer builds fill the whole heap
    // at the start of each process, which fork mode starts again and again.
    EngineFixture_StartMemory(24, &heap, 16 * 1024 * 1024, 64);
    return &heap;
}
