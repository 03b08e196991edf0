// The options screens, shared by the front end and the pause menu: the sound-effect and
// music volumes, the widescreen mode and subtitles, rumble, and the control scheme. Each
// screen remembers whether the player confirmed with A and on exit keeps or restores what
// the visit changed.
#pragma once
#include "ui/framework/uielements.h"
#include "ui/framework/uiwidgets.h"

class OptionsSoundScreen : public UIScreen {
  public:
    SliderBarImage* soundBar;
    SliderBarImage* musicBar;
    NoisyButtonGroup* buttons;
    u8 accepted;
    float entrySound, entryMusic;
    float sound, music;
    float clickTimer;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void OnExit() override;
};

class OptionsScreenScreen : public UIScreen {
  public:
    UIButtonGroup* rows;
    UIButtonGroup* widescreen;
    UIButtonGroup* subtitles;
    PromptGroup* prompts;
    u8 accepted;
    int entryScreenMode;
    int entrySubtitles;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void OnExit() override;
};

class ControlOptionsScreen : public UIScreen {
  public:
    UIButtonGroup* rows;
    UIButtonGroup* rumble;
    PromptGroup* prompts;
    UIObject* leftRight;
    u8 accepted;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void OnExit() override;
};

class ControlConfigScreen : public UIScreen {
  public:
    UIButtonGroup* schemes;
    UIContainer* config;
    UIContainer* keys; // beside each action: its pad button and key (optional)
    UIObject* dpadLeftIcon;
    UIObject* dpadRightIcon;
    UIObject* dpadIcon;
    UIObject* lButtonIcon;
    u8 accepted;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void OnExit() override;
    // Fills the button texts for a scheme.
    void UpdateConfig(int scheme);
    // Beside each row with an action, its pad button and the key the keyboard gives for it.
    void UpdateKeys();
};
