// The screens that open the game and lead into play: the legal notice, the language choice,
// the title over its attract movies, the main menu, and the movie screens that differ in how
// they treat the music, the buttons and the picture. The new-game road ends here: the
// new-game movie's screen clears the stack and asks for the loading state.
#pragma once
#include "ui/framework/uielements.h"
#include "ui/framework/uiwidgets.h"

class CopyrightScreen : public UIScreen {
  public:
    float timer;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Update() override;
};

class LanguageScreen : public UIScreen {
  public:
    NoisyButtonGroup* buttons;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
};

class MainMenuScreen : public UIScreen {
  public:
    NoisyButtonGroup* buttons;
    float idleTimer;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
};

// A movie whose sound plays through the music volume: the menu music stops while it plays
// and comes back after it when it was playing before.
class VolumeVideoScreen : public UIVideoScreen {
  public:
    u8 musicWasPlaying;

    static UIObjectDescriptor descriptor;
    void OnEnter() override;
    void OnExit() override;
    void Draw(RenderContext* context) override;
};

class PressStartScreen : public VolumeVideoScreen {
  public:
    TypeText* prompt;
    float idleTimer;
    u8 restartPrompt;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
};

// Any button newly pressed ends the movie.
class SkipVideoScreen : public VolumeVideoScreen {
  public:
    static UIObjectDescriptor descriptor;
    void Update() override;
};

// The movie letterboxed, or across the widened screen in widescreen mode.
class AnimorphicVideoScreen : public SkipVideoScreen {
  public:
    static UIObjectDescriptor descriptor;
    void Draw(RenderContext* context) override;
};

class NewGameVideoScreen : public AnimorphicVideoScreen {
  public:
    static UIObjectDescriptor descriptor;
    void Update() override;
    int Message(UIMessage* message) override;
    void OnExit() override;
};

// Which attract movie the title shows next: the gameplay movie when set.
extern u8 bGotoGameplay;

// The language number of a language button's id (0 "English" .. 7 "Japanese"), or -1.
int LanguageScreen_LanguageOf(const char* buttonId);
