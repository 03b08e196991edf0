// The window (or, headless, SDL's offscreen driver) and its OpenGL 3.3 core context.
#pragma once

// Opens the window and context once; returns false when no GL 3.3 core context can be made.
// Headless runs use the offscreen video driver (EGL) and show nothing.
// A window opens at Host_WindowSizeFor the display's usable area and can then be resized and
// made fullscreen.
bool Host_VideoOpen(const char* title, bool headless);
// The largest size of the 4:3 picture that fits a display area of the given size, its width a
// multiple of 4, at least 640 x 480 (a smaller display shows part of it).
void Host_WindowSizeFor(int usableWidth, int usableHeight, int* width, int* height);
bool Host_VideoIsOpen();
void Host_VideoClose();
// Address of an OpenGL function of the current context.
void* Host_GLProc(const char* name);
// Size of the window's drawable area in pixels.
void Host_VideoDrawableSize(int* width, int* height);
void Host_VideoSwap();
