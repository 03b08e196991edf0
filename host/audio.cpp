/*
 * Sends 16-bit stereo sound to two independent outputs, an SDL device queue and a WAV file, each
 * with one instance held in file-level state. Queueing and writing do nothing while their output
 * is closed, so callers need not check first. A recording starts with a provisional header,
 * appends samples after it and has the header rewritten in place from the running frame count at
 * each flush and at the close. WAV failures go to Host_NoteWriteFailure.
 */
#include "host/audio.h"

#include <SDL2/SDL.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/host.h"

static SDL_AudioDeviceID sDevice = 0;
static std::string sWavPath;

const char* Host_AudioDrivers(const char* chosen, bool alsaDevice) {
    // An empty variable counts as no choice. The returned list is comma-separated, and SDL tries
    // its names in turn.
    if ((chosen && *chosen) || alsaDevice) return nullptr;
    return "pipewire,pulseaudio,jack";
}

// The machine has an ALSA playback device ("/dev/snd/pcm...").
static bool AlsaDevicePresent() {
    std::error_code error;
    // With the error_code argument a missing directory gives an empty loop instead of an
    // exception. rfind from position 0 is a prefix test.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

bool Host_AudioOpenDevice(int rate) {
    if (sDevice) return true;
    // The hint has to be set before the audio subsystem starts, because SDL picks its driver then.
    if (const char* drivers = Host_AudioDrivers(SDL_getenv("SDL_AUDIODRIVER"), AlsaDevicePresent()))
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers);
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no sound device (%s); going on without sound\n",
                     SDL_GetError());
        return false;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = nullptr; // fed with SDL_QueueAudio from the main thread
    SDL_AudioSpec have;
    // Allowing no changes (the last 0) makes SDL convert to the hardware's format itself, so the
    // queue keeps taking 4-byte frames at `rate`.
    sDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!sDevice) {
        std::fprintf(stderr, "audio: cannot open the sound device (%s); going on without sound\n",
                     SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // A new SDL device starts paused; without this the queue would fill and never play.
    SDL_PauseAudioDevice(sDevice, 0);
    return true;
}

bool Host_AudioDeviceOpen() {
    return sDevice != 0;
}

void Host_AudioCloseDevice() {
    if (!sDevice) return;
    SDL_CloseAudioDevice(sDevice);
    sDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Host_AudioQueue(const int16_t* samples, int frames) {
    if (sDevice && frames > 0) SDL_QueueAudio(sDevice, samples, uint32_t(frames) * 4);
}

uint32_t Host_AudioQueuedFrames() {
    return sDevice ? SDL_GetQueuedAudioSize(sDevice) / 4 : 0;
}

// ---------------------------------------------------------------------------------------

static FILE* sWav = nullptr;
static uint64_t sWavFrames = 0;
static int sWavRate = 0;

static void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}
static void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

static void WriteHeader() {
    uint8_t h[44];
    uint64_t bytes64 = sWavFrames * 4;
    // The RIFF size field is 32 bits wide and holds bytes + 36, so bytes stops at 4294967259,
    // where the sum is exactly 4294967295; one more would wrap it to 0.
    uint32_t bytes = bytes64 > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : uint32_t(bytes64);
    memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + bytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1); // PCM
    Put16(h + 22, 2);
    Put32(h + 24, uint32_t(sWavRate));
    Put32(h + 28, uint32_t(sWavRate) * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    Put32(h + 40, bytes);
    // Every step counts: a header that could not be rewritten leaves a file whose sizes are
    // wrong, and a failed seek back would put the next samples over the header.
    long at = std::ftell(sWav);
    // In a new file `at` is 0 and writing the header itself moves the position to 44, so no seek
    // back is needed. A recording that stood at 444 has to return there.
    bool ok = at >= 0 && std::fseek(sWav, 0, SEEK_SET) == 0 &&
              std::fwrite(h, 1, sizeof(h), sWav) == sizeof(h) &&
              (at <= 44 || std::fseek(sWav, at, SEEK_SET) == 0);
    if (!ok) Host_NoteWriteFailure(sWavPath);
}

bool Host_WavOpen(const char* path, int rate, uint64_t framesBefore) {
    // The stream, path and count are shared, so a recording still open is finished before they are
    // replaced.
    Host_WavClose();
    sWav = std::fopen(path, framesBefore > 0 ? "r+b" : "wb");
    // The samples of before go on from their end; the header is rewritten with the total.
    const uint64_t kept = 44 + framesBefore * 4;
    bool ok = sWav != nullptr;
    // With 100 earlier frames `kept` is 444: a file of 443 bytes is refused, and in a longer one
    // writing starts at 444, over whatever follows.
    if (ok && framesBefore > 0)
        ok = kept <= uint64_t(LONG_MAX) && std::fseek(sWav, 0, SEEK_END) == 0 &&
             uint64_t(std::ftell(sWav)) >= kept && std::fseek(sWav, long(kept), SEEK_SET) == 0;
    if (!ok) {
        if (sWav) std::fclose(sWav);
        sWav = nullptr;
        if (framesBefore > 0)
            std::fprintf(stderr, "audio: cannot write on after the reset in %s\n", path);
        else
            std::fprintf(stderr, "audio: cannot write %s\n", path);
        Host_NoteWriteFailure(path);
        return false;
    }
    sWavPath = path;
    sWavFrames = framesBefore;
    sWavRate = rate;
    WriteHeader();
    return true;
}

bool Host_WavIsOpen() {
    return sWav != nullptr;
}

void Host_WavWrite(const int16_t* samples, int frames) {
    if (!sWav || frames <= 0) return;
    // WAV data are little-endian, as the host is.
    if (std::fwrite(samples, 4, size_t(frames), sWav) != size_t(frames))
        Host_NoteWriteFailure(sWavPath);
    sWavFrames += uint64_t(frames);
}

void Host_WavFlush() {
    if (!sWav) return;
    WriteHeader();
    if (std::fflush(sWav) != 0) Host_NoteWriteFailure(sWavPath);
}

void Host_WavClose() {
    if (!sWav) return;
    WriteHeader();
    // The buffered samples reach the file here; a failure is counted before the file closes.
    bool failed = std::fflush(sWav) != 0 || std::ferror(sWav) != 0;
    if (std::fclose(sWav) != 0 || failed) Host_NoteWriteFailure(sWavPath);
    sWav = nullptr;
}

// Includes the frames passed as `framesBefore`, and keeps its value after the close.
uint64_t Host_WavFramesWritten() {
    return sWavFrames;
}

void Host_AudioClearQueue() {
    if (sDevice) SDL_ClearQueuedAudio(sDevice);
}
