// A screen: a container that is one page of a UI system's screen stack. It turns newly
// pressed front-end buttons into its events and has an enter and an exit.
#pragma once
#include "ui/framework/uiobject.h"

enum {
    kUIScreenOnEnter = 0,
    kUIScreenOnExit,
    kUIScreenOnUpPressed,
    kUIScreenOnDownPressed,
    kUIScreenOnLeftPressed,
    kUIScreenOnRightPressed,
    kUIScreenOnSelectPressed,
    kUIScreenOnCancelPressed,
    kUIScreenEvents
};

class UIScreen : public UIContainer {
  public:
    UIEvent events[kUIScreenEvents];

    static UIObjectDescriptor descriptor;
    static const char* const eventNames[kUIScreenEvents];

    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Update() override;
    void Resolve() override;
    virtual void OnEnter();
    // Sends the exit event, then tells the parent (the UI system) that the screen has left;
    // the pending stack change happens inside this call.
    virtual void OnExit();
};
