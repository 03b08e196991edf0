#include "engine/core/str.h"
#include "engine/movie/video.h"
#include "engine/render/gp.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uielements.h"

UI_DESCRIPTOR_DEFINE(UIVideoScreen, &UIScreen::descriptor);

const char* UIVideoScreen_MovieName(const char* name, float refreshRate) {
    return Str_Printf("%s%s", name, refreshRate > 55.0f ? "_60" : "_50");
}

// A screen torn down while it is still current (its tree released without an exit) stops its
// movie too; otherwise the movie module would keep playing from freed memory.
void UIVideoScreen::Deinit() {
    if (movie) Video_Destroy(movie);
    movie = nullptr;
    if (videoName) menuStrings.Remove(videoName);
    videoName = nullptr;
    onComplete.Release();
    onButtonPressed.Release();
    UIScreen::Deinit();
}

bool UIVideoScreen::LoadLine(UIDataLine* line) {
    if (line->IsField("video")) {
        if (videoName) menuStrings.Remove(videoName);
        videoName = menuStrings.Add(line->GetString(0));
        return true;
    }
    if (onComplete.LoadLine("OnComplete", line)) return true;
    if (onButtonPressed.LoadLine("OnButtonPressed", line)) return true;
    return UIScreen::LoadLine(line);
}

void UIVideoScreen::Resolve() {
    UIScreen::Resolve();
    onComplete.Resolve(this);
    onButtonPressed.Resolve(this);
}

void UIVideoScreen::OnEnter() {
    UIScreen::OnEnter();
    if (videoName && !movie)
        movie = Video_CreateStreaming(UIVideoScreen_MovieName(videoName, gDisplay.refreshRate),
                                      nullptr, true, 0);
}

void UIVideoScreen::Update() {
    UIScreen::Update();
    for (int b = kUIButtonCancel; b <= 15; b++) {
        if (UIInput_NewlyPressed(b)) {
            onButtonPressed.Send();
            break;
        }
    }
    // Without a movie, or once it has ended, the screen is complete every frame.
    if (!movie || !Video_Update(movie)) onComplete.Send();
}

void UIVideoScreen::Draw(RenderContext* context) {
    if (movie) Video_Draw(movie, 0.5f, 0.0f);
    UIScreen::Draw(context);
}

void UIVideoScreen::OnExit() {
    if (movie) Video_Destroy(movie);
    movie = nullptr;
    UIScreen::OnExit();
}
