/*
 * Hands each pending SDL event to the registered handlers in registration order until one consumes
 * it, and turns an unconsumed quit event into a quit request.
 */
#include "host/events.h"

#include "host/host.h"

static HostEventHandler sHandlers[8];
static int sHandlerCount = 0;

void Host_AddEventHandler(HostEventHandler handler) {
    for (int i = 0; i < sHandlerCount; i++)
        if (sHandlers[i] == handler) return;
    // The table holds eight handlers; further ones are ignored.
    if (sHandlerCount < 8) sHandlers[sHandlerCount++] = handler;
}

void Host_PollEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        bool consumed = false;
        for (int i = 0; i < sHandlerCount && !consumed; i++)
            consumed = sHandlers[i](event);
        if (!consumed && event.type == SDL_QUIT) Host_RequestQuit();
    }
}
