#include "host/video.h"

#include <SDL2/SDL.h>
#include <cstdint>
#include <cstdio>

#include "host/events.h"
#include "host/host.h"

#if defined(__SANITIZE_ADDRESS__)
#define DORVIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DORVIN_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef DORVIN_ADDRESS_SANITIZER
// The sanitizer builds' defaults, under whatever ASAN_OPTIONS adds. The OpenGL driver's
// libraries hold dynamic thread-local storage; once they are unloaded at exit, the leak check
// could walk a stale record of it and crash in its own tracer ("Tracer caught signal 11",
// "LeakSanitizer has encountered a fatal error"), failing a clean run now and then. Without
// following __tls_get_addr the check keeps no such records.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

static SDL_Window* sWindow = nullptr;
static SDL_GLContext sContext = nullptr;
static bool sHeadless = false;
static bool sTried = false;

// A closed window asks the program to leave; the retrace wait then exits cleanly.
static bool OnEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        Host_RequestQuit();
        return true;
    }
    return false;
}

void Host_WindowSizeFor(int usableWidth, int usableHeight, int* width, int* height) {
    // The television's 4:3 picture: as wide as the area allows, or as wide as its height
    // allows, whichever is smaller; never below 640 x 480.
    int w = usableWidth;
    if (int64_t(usableHeight) * 4 / 3 < w) w = int(int64_t(usableHeight) * 4 / 3);
    w -= w % 4;
    if (w < 640) w = 640;
    *width = w;
    *height = w / 4 * 3;
}

// The window's size on the display it opens on: the 4:3 picture filling the display's usable
// area (without panels and docks), at twice the render height when SDL cannot tell.
static void WindowSize(int* width, int* height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        *width = 1195;
        *height = 896;
        return;
    }
    Host_WindowSizeFor(usable.w, usable.h, width, height);
}

bool Host_VideoOpen(const char* title, bool headless) {
    if (sContext) return true;
    if (sTried) return false;
    sTried = true;
    sHeadless = headless;
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    int width = 512, height = 448;
    if (!headless) WindowSize(&width, &height);
    sWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (!sWindow) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    sContext = SDL_GL_CreateContext(sWindow);
    if (!sContext) {
        std::fprintf(stderr, "video: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        SDL_DestroyWindow(sWindow);
        sWindow = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(sWindow, sContext);
    if (!headless) SDL_GL_SetSwapInterval(0);
    Host_AddEventHandler(OnEvent);
    return true;
}

bool Host_VideoIsOpen() {
    return sContext != nullptr;
}

void Host_VideoClose() {
    if (sContext) SDL_GL_DeleteContext(sContext);
    if (sWindow) SDL_DestroyWindow(sWindow);
    sContext = nullptr;
    sWindow = nullptr;
}

void* Host_GLProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

void Host_VideoDrawableSize(int* w, int* h) {
    *w = 0;
    *h = 0;
    if (sWindow) SDL_GL_GetDrawableSize(sWindow, w, h);
}

void Host_VideoSwap() {
    if (sWindow && !sHeadless) SDL_GL_SwapWindow(sWindow);
}
