/*
 * Carries the player from the language choice and legal notice through the title and main menu
 * towards play. Screens wait on a timer or a button, then ask the root UI system by message for
 * the next screen. The movie screens build on VolumeVideoScreen, which stops the menu music and
 * borrows the music volume for the film's sound. An idle main menu falls back to the title, an
 * idle title moves on to an attract movie, and NewGameVideoScreen requests the loading state as it
 * exits.
 */
#include "game/frontend/titlescreens.h"

#include "engine/core/globals.h"
#include "engine/core/str.h"
#include "engine/input/nyxinput.h"
#include "engine/movie/video.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"
#include "engine/text/translation.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uisystem.h"

// Each line names the descriptor of the class's direct C++ base, so giving a class a new base
// means changing its line here too.
UI_DESCRIPTOR_DEFINE(CopyrightScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(LanguageScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(MainMenuScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(VolumeVideoScreen, &UIVideoScreen::descriptor);
UI_DESCRIPTOR_DEFINE(PressStartScreen, &VolumeVideoScreen::descriptor);
UI_DESCRIPTOR_DEFINE(SkipVideoScreen, &VolumeVideoScreen::descriptor);
UI_DESCRIPTOR_DEFINE(AnimorphicVideoScreen, &SkipVideoScreen::descriptor);
UI_DESCRIPTOR_DEFINE(NewGameVideoScreen, &AnimorphicVideoScreen::descriptor);

// Being global, it outlives a visit to the title: starting at 0, it picks the intro movie first
// and the gameplay movie the next time.
u8 bGotoGameplay = 0;

namespace {
const float kNoticeSeconds = 5.0f;
const float kIdleSeconds = 30.0f;

// Asks the screen's UI system for a change to the named screen (nothing when it is missing).
void ChangeTo(UIObject* from, const char* name) {
    UIObject* root = from->GetRoot();
    UIMessage m = {kUIMessageChangeScreen, 0, ui_cast<UIScreen>(from->Find(name))};
    if (root) root->Message(&m);
}

void StartMenuMusic() {
    NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
}

// The position is the language number passed to the Translation calls, so "French" is 2.
// Reordering the names changes which language a button sets, and the bounds 8 and 7 used below
// depend on the table's length.
const char* const kLanguageButtons[] = {"English", "American", "French", "Spanish",
                                        "German",  "Italian",  "Dutch",  "Japanese"};
} // namespace

int LanguageScreen_LanguageOf(const char* buttonId) {
    if (!buttonId) return -1;
    for (int i = 0; i < 8; i++)
        if (Str_CompareIgnoreCase(buttonId, kLanguageButtons[i]) == 0) return i;
    return -1;
}

// ---- CopyrightScreen ----

void CopyrightScreen::Init() {
    UIScreen::Init();
    timer = 0.0f;
}

void CopyrightScreen::Update() {
    UIScreen::Update();
    if (timer >= kNoticeSeconds) ChangeTo(this, "MCBootTest");
    timer += gUpdateTimeDelta;
}

// ---- LanguageScreen ----

void LanguageScreen::Init() {
    UIScreen::Init();
    buttons = nullptr;
}

void LanguageScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Btns_Language"));
}

void LanguageScreen::OnEnter() {
    UIScreen::OnEnter();
    if (!buttons) return;
    // English is selected first as a fallback; the default language then replaces it if its number
    // is in range and the layout has a button for it.
    if (UIObject* english = buttons->FindChild("English"))
        buttons->SetSelection(buttons->GetChildItemIndex(english));
    const int language = Translation_GetDefaultLanguage();
    if (language >= 0 && language <= 7)
        if (UIObject* b = buttons->FindChild(kLanguageButtons[language]))
            buttons->SetSelection(buttons->GetChildItemIndex(b));
}

void LanguageScreen::Update() {
    UIScreen::Update();
    if (!UIInput_NewlyPressed(kUIButtonSelect)) return;
    if (buttons) {
        UIObject* chosen = buttons->GetChildItem(buttons->selection);
        const int language = LanguageScreen_LanguageOf(chosen ? chosen->id : nullptr);
        // An unknown button or unavailable language leaves the current language as it is, and the
        // screen still moves on.
        if (language >= 0 && Translation_IsLanguageAvailable(language))
            Translation_SetLanguage(language);
    }
    ChangeTo(this, "scr_copyright");
}

// ---- MainMenuScreen ----

void MainMenuScreen::Init() {
    UIScreen::Init();
    buttons = nullptr;
    idleTimer = 0.0f;
}

void MainMenuScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Btns_MainMenu"));
}

void MainMenuScreen::OnEnter() {
    UIScreen::OnEnter();
    // Music that is already playing is left to run on, so entering the menu again does not restart
    // the track.
    if (!NyxSound_IsMusicPlaying()) StartMenuMusic();
    idleTimer = 0.0f;
}

// Any button of the game's input changed since its last update, or a stick off centre.
static bool GameInputTouched() {
    const NyxInput* in = gb.input;
    if (!in) return false;
    // Buttons count only when they change, so holding one down does not keep the menu awake,
    // whereas a stick held off centre does so on every update.
    for (int b = 0; b < kNyxInputButtons; b++)
        if (in->current[b] != in->previous[b]) return true;
    return in->stickX != 0.0f || in->stickY != 0.0f || in->subStickX != 0.0f ||
           in->subStickY != 0.0f;
}

// The 16 settings bytes are copied out and back so that the player's settings survive the Reset
// between. Each successful get is paired with a release, after which the pointer is not used. Only
// with allLevels set is a game state requested here.
static void NewGame() {
    u8 settings[16] = {};
    if (u8* s = gb.gameStateData.GetGameSettingsData()) {
        for (int i = 0; i < 16; i++)
            settings[i] = s[i];
        gb.gameStateData.ReleaseGameSettingsData();
    }
    gb.gameStateData.Reset();
    if (u8* s = gb.gameStateData.GetGameSettingsData()) {
        for (int i = 0; i < 16; i++)
            s[i] = settings[i];
        gb.gameStateData.ReleaseGameSettingsData();
    }
    Cheat_EnableWeapons();
    if (gb.allLevels) gGMState.SwitchState(kGameStateLevelSelect, 0, 0);
    gb.continuesLeft = 5;
}

// Unlike NewGame, this clears the cheat flags. Cheat_EnableWeapons takes no arguments and runs
// after the tool flags are cleared, so keep that order.
static void LoadGame() {
    gb.invulnerable = false;
    gb.extrasUnlocked = false;
    gb.allLevels = false;
    gb.levelToolsOnly = false;
    for (bool& t : gb.toolEnabled)
        t = false;
    Cheat_EnableWeapons();
    gb.miscCheats = false;
    gb.unlimitedPower = false;
    gb.continuesLeft = 5;
}

void MainMenuScreen::Update() {
    UIScreen::Update();
    // Comes before the limit test, so input arriving on the very update the time runs out still
    // keeps the menu open.
    if (GameInputTouched()) idleTimer = 0.0f;
    if (idleTimer >= kIdleSeconds) ChangeTo(this, "Scr_PressStart");
    idleTimer += gUpdateTimeDelta;
    if (!buttons || !UIInput_NewlyPressed(kUIButtonSelect)) return;
    UIObject* chosen = buttons->GetChildItem(buttons->selection);
    const char* id = chosen ? chosen->id : nullptr;
    if (!id) return;
    if (Str_CompareIgnoreCase(id, "MainMenu_NewGame") == 0)
        NewGame();
    else if (Str_CompareIgnoreCase(id, "MainMenu_LoadGame") == 0)
        LoadGame();
}

// ---- VolumeVideoScreen ----

void VolumeVideoScreen::OnEnter() {
    // Must be read before the stops below, or OnExit would not know that music was playing.
    musicWasPlaying = NyxSound_IsMusicPlaying() ? 1 : 0;
    Sound_StopAll();
    UIVideoScreen::OnEnter();
    NyxSound_StopMusic(0.0f);
    // The movie's sound plays through the music volume.
    NyxSound_SetMasterMusicVolume(1.0f);
}

void VolumeVideoScreen::OnExit() {
    UIVideoScreen::OnExit();
    NyxSound_SetMasterMusicVolume(gb.gameStateData.GetMusicVolume());
    // With a game state change already requested, the menu music stays off even if it was playing
    // before the movie.
    if (musicWasPlaying && !gGMState.GetNextState())
        StartMenuMusic();
    else
        NyxSound_StopMusic(0.0f);
}

void VolumeVideoScreen::Draw(RenderContext* context) {
    if (View::pCurrentView) View::pCurrentView->ClearBuffer(0, 0, 0, 128);
    UIVideoScreen::Draw(context);
}

// ---- PressStartScreen ----

void PressStartScreen::Init() {
    VolumeVideoScreen::Init();
    prompt = nullptr;
    idleTimer = 0.0f;
    restartPrompt = 0;
}

void PressStartScreen::Resolve() {
    VolumeVideoScreen::Resolve();
    prompt = ui_cast<TypeText>(FindChild("Txt_PressStart"));
}

void PressStartScreen::OnEnter() {
    VolumeVideoScreen::OnEnter();
    idleTimer = 0.0f;
    restartPrompt = 1;
}

void PressStartScreen::Update() {
    if (restartPrompt) {
        if (prompt) {
            UIMessage reset = {kUIMessageReset, 0, nullptr};
            prompt->Message(&reset);
        }
        restartPrompt = 0;
    }
    VolumeVideoScreen::Update();
    if (UIInput_NewlyPressed(kUIButtonStart)) {
        UI_PlaySound(kUISoundActivate);
        if (UIScreen* menu = ui_cast<UIScreen>(Find("Scr_MainMenu"))) {
            UIMessage m = {kUIMessageChangeScreen, 0, menu};
            GetRoot()->Message(&m);
        }
        // Leaves before the idle test, so a timeout in the same update cannot ask for an attract
        // movie over the menu.
        return;
    }
    if (idleTimer > kIdleSeconds) {
        if (bGotoGameplay) {
            ChangeTo(this, "Scr_GamePlayVideo");
            bGotoGameplay = 0;
        } else {
            ChangeTo(this, "Scr_IntroMovie");
            bGotoGameplay = 1;
        }
    }
    idleTimer += gUpdateTimeDelta;
}

// The title leaves the music alone: the main menu starts its music when it finds none, and
// the attract movies handle theirs.
void PressStartScreen::OnExit() {
    // Calls past VolumeVideoScreen::OnExit, which would start or stop the music, and repeats only
    // its volume restore.
    UIVideoScreen::OnExit();
    NyxSound_SetMasterMusicVolume(gb.gameStateData.GetMusicVolume());
}

// ---- SkipVideoScreen, AnimorphicVideoScreen, NewGameVideoScreen ----

void SkipVideoScreen::Update() {
    VolumeVideoScreen::Update();
    if (UIInput()->AnyButtonPressed()) onComplete.Send();
}

void AnimorphicVideoScreen::Draw(RenderContext* context) {
    if (View::pCurrentView) View::pCurrentView->ClearBuffer(0, 0, 0, 128);
    if (!movie) return;
    // Taken as screen edges, the wide picture runs 107 units past each side of a 640-wide screen
    // (640 + 107 = 747) at the full height of 512. The other leaves bands of 64 above and below
    // (512 - 64 = 448).
    if (gb.gameStateData.GetScreenMode())
        Video_Draw(movie, -107.0f, 0.0f, 747.0f, 512.0f, 0.0f);
    else
        Video_Draw(movie, 0.0f, 64.0f, 640.0f, 448.0f, 0.0f);
}

void NewGameVideoScreen::Update() {
    SkipVideoScreen::Update();
}

int NewGameVideoScreen::Message(UIMessage* message) {
    // Only a message sent to this screen reaches it here (the layout's OnComplete event).
    if (message->id == kUIMessageChangeScreen)
        if (UISystem* system = ui_cast<UISystem>(GetRoot())) system->ClearStack(nullptr);
    return AnimorphicVideoScreen::Message(message);
}

void NewGameVideoScreen::OnExit() {
    // Requested before the base exit runs, because VolumeVideoScreen::OnExit checks for a next
    // state and would otherwise restart the menu music on the way into loading.
    gGMState.SwitchState(kGameStateLoading, 0, 0);
    AnimorphicVideoScreen::OnExit();
}
