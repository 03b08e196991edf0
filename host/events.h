// The one place that pumps SDL's event queue. Users of SDL (window, controllers, keyboard)
// register a handler; a handler returns true when it consumed the event.
#pragma once
#include <SDL2/SDL.h>

#include "host/host.h"

typedef bool (*HostEventHandler)(const SDL_Event& event);
void Host_AddEventHandler(HostEventHandler handler);
// Host_PollEvents (host.h) drains the queue through these handlers.
