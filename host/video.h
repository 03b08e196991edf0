// The window (or, headless, SDL's offscreen driver) and its OpenGL 3.3 core context.
#pragma once

// Opens the window and context once; returns false when no GL 3.3 core context can be made.
// Headless runs use the offscreen video driver (EGL) and show nothing.
bool Host_VideoOpen(const char* title, bool headless);
bool Host_VideoIsOpen();
void Host_VideoClose();
// Address of an OpenGL function of the current context.
void* Host_GLProc(const char* name);
// Size of the window's drawable area in pixels.
void Host_VideoDrawableSize(int* width, int* height);
void Host_VideoSwap();
