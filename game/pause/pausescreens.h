// The pause menu's main screen (continue, leave the level, leave the game, quit a minigame,
// or open the other pages through the layout's button events; leaving asks for confirmation
// on the same screen) and the restart screen shown after the hero's last death (spend a
// continue, or return to the front end; with none left, the game-over line for 5 seconds).
#pragma once
#include "ui/framework/uielements.h"
#include "ui/framework/uiwidgets.h"

class Font;

// Translation strings of the two screens.
enum {
    kPauseStringConfirmBack = 10,
    kPauseStringBack = 15,
    kPauseStringGameOver = 23,
    kPauseStringContinues = 24,
    kPauseStringExitToMenu = 35,
    kPauseStringExitLevel = 36,
};

class PauseMainScreen : public UIScreen {
  public:
    NoisyButtonGroup* mainButtons;
    NoisyButtonGroup* confirmButtons;
    DorvinButton* miniGameButton;
    PromptText* backPrompt;
    UIText* title;
    UIText* confirmQuestion;
    u8 confirming;

    static UIObjectDescriptor descriptor;
    // The title's pulse phase (radians), kept across openings.
    static float titlePhase;

    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void Draw(RenderContext* context) override;

  private:
    void ShowMain();
    void ShowConfirm(int question);
};

class RestartConfirmScreen : public UIScreen {
  public:
    float timer;
    Font* font;
    u8 gameOver;
    UIText* continuesText;
    char continuesLine[64];

    static UIObjectDescriptor descriptor;
    void Init() override;
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void Draw(RenderContext* context) override;
};

// Sets a text to a translation string: its own literal is released from the UI string table
// (when it is pooled there) and cleared. Nothing for a null text.
void PauseText_SetString(UIText* text, int stringId);
// Sets a text to a string the caller keeps (not pooled); a pooled literal from the layout is
// released first. The string id becomes -1 so that the literal shows.
void PauseText_SetLiteral(UIText* text, const char* literal);
// Detaches a caller's literal before the text is torn down.
void PauseText_DropLiteral(UIText* text, const char* literal);
// Sends a message without an argument (or with an integer one); nothing for null.
void PauseUI_Send(UIObject* target, int message, int argument = 0);
