/*
 * Carries a screen's events through their life: a layout line fills one, Resolve binds it to this
 * screen, Update, OnEnter or OnExit sends it, and Deinit releases it. The name table, the events
 * array and the enum share one index, so all three must keep the same order.
 */
#include "ui/framework/uiscreen.h"

#include "ui/framework/uicontrols.h"

UI_DESCRIPTOR_DEFINE(UIScreen, &UIContainer::descriptor);

const char* const UIScreen::eventNames[kUIScreenEvents] = {
    "OnEnter",       "OnExit",         "OnUpPressed",     "OnDownPressed",
    "OnLeftPressed", "OnRightPressed", "OnSelectPressed", "OnCancelPressed",
};

void UIScreen::Deinit() {
    for (UIEvent& e : events)
        e.Release();
    UIContainer::Deinit();
}

bool UIScreen::LoadLine(UIDataLine* line) {
    // The first event to accept the line ends the search; a line that none of them takes goes to
    // the container.
    for (int i = 0; i < kUIScreenEvents; i++)
        if (events[i].LoadLine(eventNames[i], line)) return true;
    return UIContainer::LoadLine(line);
}

void UIScreen::Resolve() {
    UIContainer::Resolve();
    for (UIEvent& e : events)
        e.Resolve(this);
}

void UIScreen::Update() {
    // At most one event a frame; cancel wins over select, select over the directions.
    if (UIInput_NewlyPressed(kUIButtonCancel))
        events[kUIScreenOnCancelPressed].Send();
    else if (UIInput_NewlyPressed(kUIButtonSelect))
        events[kUIScreenOnSelectPressed].Send();
    else if (UIControls_DirectionPressed(kFrontEndLeft))
        events[kUIScreenOnLeftPressed].Send();
    else if (UIControls_DirectionPressed(kFrontEndRight))
        events[kUIScreenOnRightPressed].Send();
    else if (UIControls_DirectionPressed(kFrontEndUp))
        events[kUIScreenOnUpPressed].Send();
    else if (UIControls_DirectionPressed(kFrontEndDown))
        events[kUIScreenOnDownPressed].Send();
    UIContainer::Update();
}

void UIScreen::OnEnter() {
    events[kUIScreenOnEnter].Send();
}

void UIScreen::OnExit() {
    events[kUIScreenOnExit].Send();
    // Without a parent there is no stack to change, so the exit ends with its event.
    if (parent) {
        UIMessage done = {kUIMessageExitDone, 0, nullptr};
        parent->Message(&done);
    }
}
