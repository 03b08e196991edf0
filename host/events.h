// The one place that pumps SDL's event queue. Users of SDL (window, controllers, keyboard)
// register a handler; a handler returns true when it consumed the event.
#pragma once
#include <SDL2/SDL.h>

typedef bool (*HostEventHandler)(const SDL_Event& event);
void Host_AddEventHandler(HostEventHandler handler);
// Drains the queue (when SDL's event subsystem is running). A quit event asks the program
// to leave.
void Host_PollEvents();
