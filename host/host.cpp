/*
 * Keeps the process-wide state that the rest of the program shares: settings, clocks, the quit and
 * reset flags, single-slot hooks and a stack of shutdown hooks. A quit request only raises a flag;
 * the program leaves when something calls Host_Quit or Host_Reset, which call their hook and then
 * go through Host_Exit. That runs the shutdown hooks and settles the final status from the
 * recorded write failures.
 */
#include "host/host.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <time.h>

HostSettings& Host_Settings() {
    static HostSettings settings;
    return settings;
}

static uint64_t MonotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

uint64_t Host_NowNs() {
    // The first call fixes the origin, so it returns a value close to zero.
    static const uint64_t start = MonotonicNs();
    return MonotonicNs() - start;
}

// Kept per thread, like the CPU clock whose differences it sums.
static thread_local uint64_t tSleepCpuNs = 0;

void Host_SleepUntilNs(uint64_t ns) {
    uint64_t now = Host_NowNs();
    if (ns <= now) return;
    uint64_t cpu = Host_ThreadCpuNs();
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns - now));
    tSleepCpuNs += Host_ThreadCpuNs() - cpu;
}

uint64_t Host_ThreadCpuNs() {
    timespec ts;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0;
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

uint64_t Host_SleepCpuNs() {
    return tSleepCpuNs;
}

int64_t Host_LocalTimeSeconds() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // Adding the zone offset gives local time: at UTC+1 the result is 3600 more than time()
    // returned.
    return int64_t(now) + local.tm_gmtoff;
}

static std::atomic<bool> sQuit{false};
static bool sResetButton = false;
static HostFrameHook sFrameHook = nullptr;
static HostResetHook sResetHook = nullptr;
static HostShutdownHook sShutdownHooks[16];
static int sShutdownHookCount = 0;

// Runs as a signal handler, so it does no more than set an atomic flag.
static void OnSignal(int) {
    sQuit = true;
}

void Host_InstallSignalHandlers() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

void Host_RequestQuit() {
    sQuit = true;
}
bool Host_QuitRequested() {
    return sQuit;
}

void Host_SetResetButton(bool pressed) {
    sResetButton = pressed;
}
bool Host_ResetButton() {
    return sResetButton;
}

void Host_SetFrameHook(HostFrameHook hook) {
    sFrameHook = hook;
}
void Host_FrameDone() {
    if (sFrameHook) sFrameHook();
}

void Host_SetResetHook(HostResetHook hook) {
    sResetHook = hook;
}
void Host_Reset(bool toMenu) {
    if (sResetHook) sResetHook(toMenu);
    Host_Exit(0);
}

void Host_AddShutdownHook(HostShutdownHook hook) {
    if (sShutdownHookCount < 16) sShutdownHooks[sShutdownHookCount++] = hook;
}

void Host_RunShutdownHooks() {
    while (sShutdownHookCount > 0) {
        // The count drops before the call, so a hook that leads back here is not run twice.
        HostShutdownHook hook = sShutdownHooks[--sShutdownHookCount];
        hook();
    }
}

static HostQuitHook sQuitHook = nullptr;

void Host_SetQuitHook(HostQuitHook hook) {
    sQuitHook = hook;
}

void Host_Quit() {
    if (sQuitHook) sQuitHook();
    Host_Exit(0);
}

static bool sWriteFailed = false;

void Host_NoteWriteFailure(const std::string& file) {
    static std::vector<std::string> reported;
    sWriteFailed = true;
    for (const std::string& f : reported)
        if (f == file) return;
    reported.push_back(file);
    std::fprintf(stderr, "dorvin: could not write %s; the run will end with status 1\n",
                 file.c_str());
}

bool Host_WriteFailed() {
    return sWriteFailed;
}

void Host_KeepWriteFailure() {
    sWriteFailed = true;
}

void Host_Exit(int code) {
    Host_RunShutdownHooks();
    // Checked after the hooks, since they may still record a write failure. Only 0 is replaced;
    // other codes pass unchanged.
    if (code == 0 && (sWriteFailed || Host_Settings().noGameData)) code = 1;
    std::fflush(nullptr);
    std::exit(code);
}
