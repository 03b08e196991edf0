/*
 * Runs a stack of screens in which a change is asked for at one moment and carried out at another.
 * Messages become requests; a request made while a screen is live is only noted, and the next
 * Update sends that screen out, whose kUIMessageExitDone comes back to Message and applies the
 * change. The same Update then enters the new top screen and updates it. Draw shows the top
 * screen, except between a change and its enter.
 */
#include "ui/framework/uisystem.h"

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/ini.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uiscreen.h"

UI_DESCRIPTOR_DEFINE(UISystem, &UIContainer::descriptor);

void UISystem::Init() {
    UIControls_Setup();
    menuStrings.AddUse();
    UI_RegisterBasicTypes();
    UIContainer::Init();
    pendingOperation = kUIStackNone;
    top = 0;
    for (UIScreen*& p : places)
        p = nullptr;
    pendingScreen = nullptr;
    lastScreen = nullptr;
    exitRequested = 0;
    enterPending = 0;
}

void UISystem::Deinit() {
    UIContainer::Deinit();
    // The use of the pool is given up last, because elements torn down with the tree still remove
    // their names from it, as UIText::Deinit does.
    menuStrings.ReleaseUse();
}

// A push beyond place 8 or a pop at place 0 would leave the stack's 9 places; layout events
// can ask for either, so such requests are refused.
void UISystem::Request(int operation, UIScreen* screen) {
    if (operation == kUIStackPush && top >= kUIStackPlaces - 1) {
        OrnIni::Warning("UI: push onto a full screen stack ignored");
        return;
    }
    if (operation == kUIStackPop && top <= 0) {
        OrnIni::Warning("UI: pop of an empty screen stack ignored");
        return;
    }
    // A second request made before the exit has run overwrites the first, so the last one accepted
    // wins.
    pendingOperation = operation;
    // For a pop this is the screen below: with top at 2 it is places[1]. ApplyPending does not
    // place it, as a pop only empties the top place and steps down.
    pendingScreen = operation == kUIStackPop ? places[top - 1] : screen;
    if (enterPending) {
        // The new screen was never entered: it is replaced without an enter or an exit.
        ApplyPending();
    } else if (places[top]) {
        exitRequested = 1;
    } else {
        // With no screen to leave there is no exit to wait for, so the change is applied at once.
        lastScreen = nullptr;
        ApplyPending();
    }
}

void UISystem::ApplyPending() {
    switch (pendingOperation) {
    case kUIStackPush:
        if (top < kUIStackPlaces - 1) places[++top] = pendingScreen;
        break;
    case kUIStackChange:
        places[top] = pendingScreen;
        break;
    case kUIStackPop:
        if (top > 0) {
            places[top] = nullptr;
            top--;
        }
        break;
    case kUIStackClear:
        while (top > 0)
            places[top--] = nullptr;
        places[0] = pendingScreen;
        break;
    default:
        break;
    }
    pendingOperation = kUIStackNone;
    pendingScreen = nullptr;
    // An empty top place, as after a change to a null screen, leaves nothing to enter.
    enterPending = places[top] ? 1 : 0;
}

int UISystem::Message(UIMessage* message) {
    switch (message->id) {
    case kUIMessageChangeScreen:
        Request(kUIStackChange, ui_cast<UIScreen>(message->object));
        break;
    case kUIMessagePushScreen:
        Request(kUIStackPush, ui_cast<UIScreen>(message->object));
        break;
    case kUIMessagePopScreen:
        Request(kUIStackPop, nullptr);
        break;
    case kUIMessageExitDone:
        // Noted before the change, while places[top] is still the screen that left.
        lastScreen = places[top];
        ApplyPending();
        return 1;
    default:
        break;
    }
    return UIContainer::Message(message);
}

static bool IsOfType(const UIObject* object, const UIObjectDescriptor* type) {
    for (const UIObjectDescriptor* d = object ? object->type : nullptr; d; d = d->parent)
        if (d == type) return true;
    return false;
}

bool UISystem::LoadLayout(const char* file, const char* const* screens, const char* lacking,
                          const char* result, const UIObjectDescriptor* type) {
    if (!Load(file, nullptr)) {
        FileSys_WarnUnusable(
            file, FileSys_Exists(file, nullptr) ? "it could not be read" : "it is missing", result);
        return false;
    }
    for (int i = 0; screens && screens[i]; i++)
        if (IsOfType(FindChild(screens[i]), type ? type : &UIScreen::descriptor)) return true;
    FileSys_WarnUnusable(file, lacking, result);
    // What the file made goes, the system's own keys too: it stands as its Init left it.
    UIContainer::Deinit();
    attributes.SetIdentity();
    bVisible = 1;
    bEnabled = 1;
    return false;
}

void UISystem::PushScreen(const char* name) {
    UIMessage m = {kUIMessagePushScreen, 0, FindChild(name)};
    Message(&m);
}

void UISystem::ChangeScreen(const char* name) {
    UIMessage m = {kUIMessageChangeScreen, 0, FindChild(name)};
    Message(&m);
}

void UISystem::ClearStack(UIScreen* screen) {
    Request(kUIStackClear, screen);
}

void UISystem::Update() {
    UIControls_Update();
    if (exitRequested) {
        exitRequested = 0;
        if (UIScreen* leaving = places[top]) leaving->OnExit();
    }
    if (enterPending) {
        // Cleared before OnEnter, so that a change asked for by the enter event counts the screen
        // as entered and gives it an exit in the next Update.
        enterPending = 0;
        if (UIScreen* entering = places[top]) {
            Entered(entering);
            entering->OnEnter();
        }
    }
    if (UIScreen* current = places[top]) current->Update();
}

void UISystem::Draw(RenderContext* context) {
    if (enterPending) return;
    if (UIScreen* current = places[top]) current->Draw(context);
}
