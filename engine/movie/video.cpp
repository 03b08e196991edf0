#include "engine/movie/video.h"

#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "console/dvd/dvd.h"
#include "console/vi/vi.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/math/matrix.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "engine/sound/sound.h"

Video currentVideo;
u8 bRenderTargetUpdated = 0;
int videoVolume = 0;

namespace {

bool sBufferFromHeap = false; // the player buffer is a temporary block of the main heap

Texture* TargetTexture(Video* video) {
    return video && video->target ? video->target->texture : nullptr;
}

// Points the movie texture at the displayed frame's planes (or at none).
void SetPlanes(Video* video, u8* y, u8* u, u8* v) {
    Texture* t = TargetTexture(video);
    if (!t) return;
    t->yPlane = y;
    t->uPlane = u;
    t->vPlane = v;
}

void RefreshPlanes(Video* video) {
    void *y, *u, *v;
    if (Video_GetYUVData(&y, &u, &v) >= 0)
        SetPlanes(video, static_cast<u8*>(y), static_cast<u8*>(u), static_cast<u8*>(v));
}

void FreeBuffer(Video* video) {
    if (!video->playerBuffer) return;
    // The planes lived in the buffer: the texture must not sample freed memory.
    SetPlanes(video, nullptr, nullptr, nullptr);
    if (sBufferFromHeap)
        OrnHeap::Main()->TFree(video->playerBuffer, nullptr, 0);
    else
        Orn_SysFree(video->playerBuffer);
    video->playerBuffer = nullptr;
}

} // namespace

void Video_InitModule() {
    memset(&currentVideo, 0, sizeof(currentVideo));
    bRenderTargetUpdated = 0;
}

void Video_DeinitModule() {
    THPPlayerStop();
    THPPlayerClose();
    THPPlayerQuit();
    FreeBuffer(&currentVideo);
    currentVideo.active = 0;
}

u32 Video_FirstFrameWaitRetraces() {
    return VI_RetraceRate();
}

// The open movie's disc path, and whether it has been named as unusable: once per movie.
static char sPath[128];
static bool sNamed;

static void NameUnusable(const char* what, const char* result) {
    if (sNamed) return;
    sNamed = true;
    FileSys_WarnUnusable(sPath, what, result);
}

Video* Video_CreateStreaming(const char* name, Material* target, bool, int audioTrack) {
    Video* video = &currentVideo;
    if (video->active) {
        OSReport("Video: %s starts while another movie plays; the other one is stopped\n", name);
        Video_Destroy(video);
    }
    Video_SwitchSoundState(kSoundStateMovie);
    char* path = sPath;
    snprintf(path, sizeof(sPath), "video/%s.thp", name ? name : "");
    sNamed = false;
    // A movie that does not open leaves the player in its error state: the first update
    // ends it.
    bool opened = THPPlayerOpen(path, FALSE) != FALSE;
    if (!opened) {
        DVDFileInfo probe;
        const bool found = DVDOpen(path, &probe);
        if (found) DVDClose(&probe);
        NameUnusable(found ? "it is not a movie" : "it is missing", "the movie is skipped");
    }
    u32 need = opened ? THPPlayerCalcNeedMemory() : 0;
    video->playerBuffer = nullptr;
    if (need > 0) {
        sBufferFromHeap = OrnHeap::Current() != nullptr && OrnHeap::Main() != nullptr;
        void* block = sBufferFromHeap ? OrnHeap::Main()->TAlloc(int(need), nullptr, 0, false)
                                      : Orn_SysAlloc(need);
        video->playerBuffer = static_cast<u8*>(block);
        if (!block) OSReport("Video: no memory for %s (%u bytes)\n", path, need);
    }
    // Without a buffer the player's prepare fails into its error state.
    if (video->playerBuffer) THPPlayerSetBuffer(video->playerBuffer);
    memset(&video->videoInfo, 0, sizeof(video->videoInfo));
    memset(&video->audioInfo, 0, sizeof(video->audioInfo));
    THPPlayerGetVideoInfo(&video->videoInfo);
    THPPlayerGetAudioInfo(&video->audioInfo);
    video->active = 1;
    if (opened) {
        THPPlayerPrepare(0, 0, audioTrack);
        THPPlayerPlay();
    }
    if (!target && opened)
        target = Material::CreateMpegTarget(name, nullptr, int(video->videoInfo.xSize),
                                            int(video->videoInfo.ySize));
    video->target = target;
    // Wait for the first decoded frame, pumping the player, at most a second: a movie
    // that shows nothing by then is stopped, and its first update ends it.
    u32 waited = 0;
    while (THPPlayerGetState() == THP_PLAYER_PREPARE) {
        if (waited++ >= Video_FirstFrameWaitRetraces()) {
            NameUnusable("it shows no picture", "the movie is stopped");
            THPPlayerStop();
            break;
        }
        VIWaitForRetrace();
    }
    SetPlanes(video, nullptr, nullptr, nullptr);
    RefreshPlanes(video);
    return video;
}

int Video_Update(Video* video) {
    if (!video || !video->active) return 0;
    RefreshPlanes(video);
    bRenderTargetUpdated = 1;
    s32 state = THPPlayerGetState();
    switch (state) {
    case THP_PLAYER_PREPARE:
    case THP_PLAYER_PLAY:
    case 4:
        THPPlayerSetVolume(GetVideoVolume() & 0xFF, 0);
        return 1;
    case THP_PLAYER_ERROR:
        // A frame that could not be read or decoded ends the movie.
        NameUnusable("a frame of it could not be read", "the movie is stopped");
        THPPlayerStop();
        THPPlayerClose();
        FreeBuffer(video);
        return 0;
    default: // stopped, played to the end, or any state above the error
        return 0;
    }
}

void Video_Draw(Video* video, float x0, float y0, float x1, float y1, float z) {
    if (!video || !video->active || !video->target) return;
    if (!bRenderTargetUpdated) Video_Update(video);
    bRenderTargetUpdated = 0;
    Texture* t = TargetTexture(video);
    // No planes (the movie failed or was closed): nothing to show.
    if (!t || !t->yPlane || !t->uPlane || !t->vPlane || !View::pCurrentView) return;
    video->target->Use();
    View* view = View::pCurrentView;
    bool wasOrtho = view->SetOrtho(true, 640.0f, 512.0f);
    OrnPrimitive(kOrnPrimTriangleStrip, 0);
    Matrix identity;
    identity.SetIdentity();
    OrnSetMatrix(identity);
    OrnSetColour(1.0f, 1.0f, 1.0f, 1.0f);
    OrnBegin(4);
    OrnSetTexCoord1(0.0f, 0.0f);
    OrnSetPosition(x0, y0, z);
    OrnSetTexCoord1(0.0f, 1.0f);
    OrnSetPosition(x0, y1, z);
    OrnSetTexCoord1(1.0f, 0.0f);
    OrnSetPosition(x1, y0, z);
    OrnSetTexCoord1(1.0f, 1.0f);
    OrnSetPosition(x1, y1, z);
    OrnEnd();
    if (!wasOrtho) view->SetOrtho(false, 640.0f, 512.0f);
}

void Video_Draw(Video* video, float z, float zoom) {
    Video_Draw(video, -320.0f * zoom, -256.0f * zoom, 640.0f + 320.0f * zoom,
               512.0f + 256.0f * zoom, z);
}

float Video_GetRemainingTime(Video* video) {
    if (!video || !video->active) return 0.0f;
    THPDisplayedFrame frame;
    u32 total = THPPlayerGetTotalFrame();
    float rate = THPPlayerGetFrameRate();
    if (total == 0 || rate <= 0.0f || !THPPlayerGetDisplayedFrame(&frame)) return 0.0f;
    int current = int(u32(frame.frameNumber) % total);
    float remaining = float(int(total) - (current + 1)) / rate;
    return remaining > 0.0f ? remaining : 0.0f;
}

int Video_GetYUVData(void** y, void** u, void** v) {
    THPDisplayedFrame frame;
    if (THPPlayerGetState() != THP_PLAYER_PLAY || !THPPlayerGetDisplayedFrame(&frame)) return -1;
    u32 total = THPPlayerGetTotalFrame();
    *y = frame.y;
    *u = frame.u;
    *v = frame.v;
    return total ? int(u32(frame.frameNumber) % total) : 0;
}

void Video_SwitchSoundState(sound_state state) {
    if (Sound_CurrentState == int(state)) return;
    if (state == kSoundStateMovie) {
        videoVolume = GetVideoVolume();
        THPPlayerInit(1);
        Sound_CurrentState = 1;
    } else {
        THPPlayerQuit();
        Sound_CurrentState = 0;
    }
}

void Video_Destroy(Video* video) {
    if (!video || !video->active) return;
    THPPlayerStop();
    THPPlayerClose();
    FreeBuffer(video);
    if (video->target) {
        video->target->Destroy();
        video->target = nullptr;
    }
    video->active = 0;
    Video_SwitchSoundState(kSoundStateNormal);
}
