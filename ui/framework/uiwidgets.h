// The game's own element types on the basic ones: the menu button with a highlighted
// background and a pulsing label, an image cut to a filled fraction (sliders and bars), the
// row of button prompts (a pad-button glyph and a translated word each) laid out to fit, a
// button group and a UI system that play the menu sounds, and a text that types itself out.
#pragma once
#include "ui/framework/uielements.h"
#include "ui/framework/uisystem.h"

class Material;

// Menu sound events.
enum {
    kUISoundMoved = 97,
    kUISoundActivate = 98,
    kUISoundBack = 99,
    kUISoundLetter = 455,
};

// Plays a menu sound event without position (flags 0, default volume).
void UI_PlaySound(int event);
// Translation string id, or null when the id is outside the loaded table.
const char* UI_TranslationString(int id);

class DorvinButton : public UIButton {
  public:
    UIObject* label;
    float phase = 3.14159265f; // radians
    Material* background;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Resolve() override;
    void LoadResources() override;
    void FreeResources() override;
    int Message(UIMessage* message) override;
    void Update() override;
    void Draw(RenderContext* context) override;
};

// An image cut to a filled fraction: a bar that grows from the side its alignment names.
class SliderBarImage : public UIImage {
  public:
    float fraction = 1.0f;

    static UIObjectDescriptor descriptor;
    void Draw(RenderContext* context) override;
    // The next Draw shows this fraction (not clamped).
    void SetBarLength(float f) { fraction = f; }
};

// Prompt labels, in index order; a prompt's id names its label.
enum { kPromptLabels = 6 };
extern const char* const buttonLabel[kPromptLabels];
extern const char* const buttonGlyph[kPromptLabels];

class PromptText : public UIText {
  public:
    int labelIndex = -1;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Draw(RenderContext* context) override;
    int Message(UIMessage* message) override;
};

// A row of prompts. A child that is not a prompt (a panel the layout puts behind the row)
// keeps its place and is drawn only while a prompt of the row is visible.
class PromptGroup : public UIContainer {
  public:
    static UIObjectDescriptor descriptor;
    int Message(UIMessage* message) override;
    void Draw(RenderContext* context) override;
    // Lays the visible prompts out in a row centred on the group's origin.
    void Reset();
};

// The first direct child of the container that is a prompt group, or null.
PromptGroup* FindPrompt(UIContainer* container);

class NoisyButtonGroup : public UIButtonGroup {
  public:
    static UIObjectDescriptor descriptor;
    int Message(UIMessage* message) override;
};

class NoisySystem : public UISystem {
  public:
    static UIObjectDescriptor descriptor;
    int Message(UIMessage* message) override;

  protected:
    // Each screen entered is named in the log.
    void Entered(UIScreen* screen) override;
};

class TypeText : public UIText {
  public:
    float delay;
    float delayTimer;
    float letterTimer;
    int lettersShown;
    u8 started;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void LoadDone() override;
    bool LoadLine(UIDataLine* line) override;
    void Update() override;
    void Draw(RenderContext* context) override;
    int Message(UIMessage* message) override;
    virtual void Reset();
};

// Registers the widget types (used by tools and tests that read game layouts).
void UI_RegisterWidgetTypes();
