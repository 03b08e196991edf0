// The PC's sound output: an SDL audio device fed from a queue, and a WAV file writer. Both
// take interleaved 16-bit stereo samples. Only SDL's audio subsystem is started here.
#pragma once
#include <cstdint>

// Opens the default device at `rate` Hz, stereo, 16-bit. False (with a message) when no
// device can be had; the caller then goes on without one.
bool Host_AudioOpenDevice(int rate);
// The audio drivers SDL is to try, or null for its own order: when the user named none
// (`chosen`, the SDL_AUDIODRIVER variable) and the machine has no ALSA sound device, ALSA is
// left out, so that its library does not fill standard error before the game's own message.
const char* Host_AudioDrivers(const char* chosen, bool alsaDevice);
bool Host_AudioDeviceOpen();
void Host_AudioCloseDevice();
// Appends samples to the device's queue.
void Host_AudioQueue(const int16_t* samples, int frames);
// Stereo samples waiting in the device's queue.
uint32_t Host_AudioQueuedFrames();
// Drops what waits in the queue.
void Host_AudioClearQueue();

// Creates (truncates) a WAV file of 16-bit stereo at `rate` Hz. The header's sizes are
// brought up to date by Host_WavClose and at every Host_WavFlush. With `framesBefore` above 0
// the file is one this writer closed holding that many frames: it is kept and written on
// after them (a file shorter than that is refused).
bool Host_WavOpen(const char* path, int rate, uint64_t framesBefore = 0);
bool Host_WavIsOpen();
void Host_WavWrite(const int16_t* samples, int frames);
void Host_WavFlush();
void Host_WavClose();
uint64_t Host_WavFramesWritten();
