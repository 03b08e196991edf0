#include "game/shell/endofgame.h"

#include "engine/core/heap.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/gamestatemachine.h"
#include "game/frontend/extrasscreens.h"
#include "ui/framework/uiobject.h"
#include "ui/framework/uisystem.h"
#include "ui/framework/uiwidgets.h"
#include "ui/framework/uipageview.h"

View* pEndOfGameView = nullptr;
UISystem* pEndOfGameSystem = nullptr;

namespace {
// The credits' lights lean towards the camera, unlike the other pages'.
const UIPageLights kLights = {
    OrnVector4(0.6f, 0.6f, 0.6f, 1.0f),
    {OrnVector4(0.5f, 0.5f, 0.5f, 1.0f), OrnVector4(0.75f, 0.75f, 0.75f, 1.0f),
     OrnVector4(0.5f, 0.5f, 0.5f, 1.0f)},
    {OrnVector3(0.2f, 1.0f, -0.7f), OrnVector3(-0.2f, 1.0f, -0.5f), OrnVector3(0.0f, -1.0f, 0.0f)},
};
const float kFieldOfView = 1.0472f; // 60 degrees
const float kNear = 50.0f;
const float kFar = 1000.0f;
const char kLayout[] = "EndOfGame.ui";
const char kCreditsScreen[] = "Scr_Credits";
} // namespace

void EndOfGame_RegisterUITypes() {
    UIObjectDescriptor* const types[] = {&NoisySystem::descriptor, &PromptText::descriptor,
                                         &PromptGroup::descriptor, &DorvinButton::descriptor,
                                         &CreditsScreen::descriptor};
    UIObjectDescriptor::RegisterAll(types);
}

void EndOfGame_Init() {
    pEndOfGameView = ORN_NEW View();
    UI_InitPageView(pEndOfGameView, kFieldOfView, kNear, kFar, kLights);
    // The types first: the system itself is made from "NoisySystem".
    EndOfGame_RegisterUITypes();
    UIObjectDescriptor* systemType = UIObjectDescriptor::Find("NoisySystem");
    pEndOfGameSystem = systemType ? static_cast<UISystem*>(systemType->Create()) : nullptr;
    if (!pEndOfGameSystem) return;
    pEndOfGameSystem->Init();
    // Without its credits screen the system stands empty, and the state leaves at once.
    const char* const screens[] = {kCreditsScreen, nullptr};
    if (!pEndOfGameSystem->LoadLayout(kLayout, screens, "it has no credits screen",
                                      "the game goes back to the front end"))
        return;
    pEndOfGameSystem->Resolve();
    pEndOfGameSystem->LoadResources();
    UIMessage reset = {kUIMessageReset, 0, nullptr};
    pEndOfGameSystem->Message(&reset);
    pEndOfGameSystem->PushScreen(kCreditsScreen);
}

void EndOfGame_Update() {
    if (pEndOfGameSystem) pEndOfGameSystem->Update();
    // No screen left (the credits closed, or none could be loaded): back to the front end.
    // Without a UI system at all the state leaves too, rather than stay blank for ever.
    if (!pEndOfGameSystem || !pEndOfGameSystem->GetCurrentScreen())
        gGMState.SwitchState(kGameStateFrontEnd, kGameSwitchNow, 0);
}

void EndOfGame_Draw() {
    if (!pEndOfGameSystem || !pEndOfGameView) return;
    pEndOfGameView->Use();
    pEndOfGameView->ClearBuffer(0, 0, 0, 255);
    bool was2D = UI_SetPageOrtho(pEndOfGameView, true);
    RenderContext context;
    pEndOfGameSystem->Draw(&context);
    UI_SetPageOrtho(pEndOfGameView, was2D);
}

void EndOfGame_Deinit() {
    if (pEndOfGameSystem) {
        pEndOfGameSystem->FreeResources();
        pEndOfGameSystem->Deinit();
        UIObject::FreeMemory(pEndOfGameSystem);
        pEndOfGameSystem = nullptr;
    }
    Orn_Delete(pEndOfGameView);
    pEndOfGameView = nullptr;
    NyxSound_PlayMusic(kNyxMusicMainMenu, 0.5f, 0.5f, -1);
}
