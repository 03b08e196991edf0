// The root of a UI tree: its direct children are the screens of one UI. It registers the
// basic element types, keeps a stack of 9 places of screens and changes screens in a
// handshake: the old screen has left (its exit sent) before the new one is entered, and only
// the screen on top is updated and drawn. It also runs the front-end input.
#pragma once
#include "ui/framework/uiobject.h"

class UIScreen;

enum UIStackOperation {
    kUIStackNone = 0,
    kUIStackChange = 1,
    kUIStackPush = 2,
    kUIStackPop = 3,
    kUIStackClear = 4,
};

enum { kUIStackPlaces = 9 };

class UISystem : public UIContainer {
  public:
    int pendingOperation;
    int top;
    UIScreen* places[kUIStackPlaces];
    UIScreen* pendingScreen;
    UIScreen* lastScreen;
    u8 exitRequested;
    u8 enterPending;

    static UIObjectDescriptor descriptor;

    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw(RenderContext* context) override;
    int Message(UIMessage* message) override;

    // Reads the layout of a UI whose owner opens the named screens itself (`screens`, ended by
    // null): true when the file gave at least one of them, a direct child of that name whose
    // type is `type` or derives from it (null: any screen). Otherwise the file is unusable: it
    // is named in the one warning, "NAME is unusable: WHAT; RESULT", where WHAT is "it is
    // missing", "it could not be read" or `lacking` (it gave none of them: an empty file,
    // random bytes, another UI's layout), and whatever it made is released, so that the
    // system stands empty as without a layout.
    bool LoadLayout(const char* file, const char* const* screens, const char* lacking,
                    const char* result, const UIObjectDescriptor* type = nullptr);
    void PushScreen(const char* name);
    void ChangeScreen(const char* name);
    void ClearStack(UIScreen* screen);
    UIScreen* GetCurrentScreen() const { return places[top]; }

  protected:
    // A screen is about to be entered.
    virtual void Entered(UIScreen* screen) {}

  private:
    void Request(int operation, UIScreen* screen);
    void ApplyPending();
};

// Registers the ten basic element types, in the order the UI system does.
void UI_RegisterBasicTypes();
