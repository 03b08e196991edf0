/*
 * Four options screens edit settings held in gb.gameStateData through layout widgets looked up by
 * name. Resolve caches the widgets, OnEnter loads the stored values into them, Update follows the
 * input and can set accepted, and OnExit settles what stays. The sound and screen pages apply
 * changes during the visit and put the entry values back unless accepted is set. The two control
 * pages leave the stored settings alone until OnExit, where KeepsChoice decides whether to write
 * them.
 */
#include "game/frontend/optionsscreens.h"

#include <cstdio>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/input/controls.h"
#include "engine/input/rumble.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/controlsetup.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatemachine.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uisystem.h"

UI_DESCRIPTOR_DEFINE(OptionsSoundScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(OptionsScreenScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(ControlOptionsScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(ControlConfigScreen, &UIScreen::descriptor);

namespace {
// Not scaled by frame time: going from silence to full takes about 100 updates at any frame rate.
const float kVolumeStep = 0.01f; // per update
const float kClickSeconds = 0.25f;

// Tolerates a null target, so callers can pass widgets the layout lacks. The message lives on this
// stack frame and is valid only during the call.
void Send(UIObject* to, int id, int arg = 0) {
    if (!to) return;
    UIMessage m = {id, arg, nullptr};
    to->Message(&m);
}

bool InGame() {
    return gGMState.currentState == kGameStateInGame;
}

bool LeftHeld() {
    const NyxInput* in = UIInput();
    return in->current[kUIButtonLeft] != 0.0f || in->stickX < 0.0f;
}

bool RightHeld() {
    const NyxInput* in = UIInput();
    return in->current[kUIButtonRight] != 0.0f || in->stickX > 0.0f;
}

// Left and Right presses move a two-button group; true when its selection changed.
bool MoveWithLeftRight(UIButtonGroup* group) {
    if (!group) return false;
    // The message is delivered before Send returns, so this comparison shows whether the group
    // really moved. A press that leaves the selection unchanged gives false.
    const int before = group->selection;
    if (UIControls_DirectionPressed(kFrontEndLeft))
        Send(group, kUIMessageSelectPrevious);
    else if (UIControls_DirectionPressed(kFrontEndRight))
        Send(group, kUIMessageSelectNext);
    return group->selection != before;
}

const char* SelectedId(UIButtonGroup* group) {
    UIObject* b = group ? group->GetChildItem(group->selection) : nullptr;
    return b ? b->id : nullptr;
}

void ShowIf(UIObject* o, bool show) {
    if (o) o->bVisible = show ? 1 : 0;
}

// The exit of a screen whose choice waits for A: nothing is kept when the exit belongs to a
// change to another screen that A did not confirm.
bool KeepsChoice(UIScreen* screen, bool accepted) {
    // False needs all three: accepted unset, a UISystem at the root, and a screen pending in it.
    // With nothing pending the choice is kept even without A.
    UISystem* system = ui_cast<UISystem>(screen->GetRoot());
    return accepted || !system || !system->pendingScreen;
}
} // namespace

// ---- OptionsSoundScreen ----

void OptionsSoundScreen::Init() {
    UIScreen::Init();
    soundBar = musicBar = nullptr;
    buttons = nullptr;
    accepted = 0;
    entrySound = entryMusic = sound = music = 0.0f;
    clickTimer = 0.0f;
}

void OptionsSoundScreen::Resolve() {
    UIScreen::Resolve();
    soundBar = ui_cast<SliderBarImage>(Find("Bar_SoundVolume"));
    musicBar = ui_cast<SliderBarImage>(Find("Bar_MusicVolume"));
    buttons = ui_cast<NoisyButtonGroup>(Find("Btns_OptionsSound"));
}

void OptionsSoundScreen::OnEnter() {
    UIScreen::OnEnter();
    // The entry pair stays fixed for a restore in OnExit, while sound and music are the values
    // Update edits.
    entrySound = sound = gb.gameStateData.GetSoundVolume();
    entryMusic = music = gb.gameStateData.GetMusicVolume();
    if (soundBar) soundBar->SetBarLength(sound);
    if (musicBar) musicBar->SetBarLength(music);
    if (InGame()) NyxSound_PauseMusic(false, false);
    accepted = 0;
    clickTimer = 0.0f;
}

void OptionsSoundScreen::Update() {
    const char* row = SelectedId(buttons);
    const bool soundRow = row && Str_CompareIgnoreCase(row, "SFXVol") == 0;
    const bool musicRow = row && Str_CompareIgnoreCase(row, "MusicVol") == 0;
    if (soundRow || musicRow) {
        const bool pressed = UIControls_DirectionPressed(kFrontEndLeft) ||
                             UIControls_DirectionPressed(kFrontEndRight);
        float step = 0.0f;
        if (!pressed && LeftHeld())
            step = -kVolumeStep;
        else if (RightHeld())
            step = kVolumeStep;
        if (step != 0.0f) {
            // The reference makes the step and clamp work on the selected row's member. From
            // 0.995, a step right gives 1.005, clamped to 1.
            float& v = soundRow ? sound : music;
            v += step;
            if (v < 0.0f) v = 0.0f;
            if (v > 1.0f) v = 1.0f;
            if (soundRow) {
                if (soundBar) soundBar->SetBarLength(v);
                // The audible level changes at once, but the stored setting waits for OnExit.
                // Setting it before the click below lets the click play at the new level.
                NyxSound_SetMasterSoundVolume(v);
                // The player hears the level being set.
                clickTimer += gUpdateTimeDelta;
                if (clickTimer >= kClickSeconds) {
                    clickTimer = 0.0f;
                    UI_PlaySound(kUISoundMoved);
                }
            } else {
                if (musicBar) musicBar->SetBarLength(v);
                NyxSound_SetMasterMusicVolume(v);
            }
        }
    }
    if (UIInput_NewlyPressed(kUIButtonSelect)) {
        UI_PlaySound(kUISoundActivate);
        // Only notes the confirmation; no pop message is sent here. It comes before
        // UIScreen::Update so that an exit started in there already sees it.
        accepted = 1;
    }
    UIScreen::Update();
}

void OptionsSoundScreen::OnExit() {
    // When accepted, only the stored settings need writing, as Update has already applied the
    // levels. Otherwise both go back: entering at 0.5, moving to 0.8 and leaving without A sets
    // the level to 0.5 again.
    if (accepted) {
        gb.gameStateData.SetSoundVolume(sound);
        gb.gameStateData.SetMusicVolume(music);
    } else {
        gb.gameStateData.SetSoundVolume(entrySound);
        gb.gameStateData.SetMusicVolume(entryMusic);
        NyxSound_SetMasterSoundVolume(entrySound);
        NyxSound_SetMasterMusicVolume(entryMusic);
    }
    if (InGame()) NyxSound_PauseMusic(true, false);
    UIScreen::OnExit();
}

// ---- OptionsScreenScreen ----

void OptionsScreenScreen::Init() {
    UIScreen::Init();
    rows = widescreen = subtitles = nullptr;
    prompts = nullptr;
    accepted = 0;
    entryScreenMode = entrySubtitles = 0;
}

void OptionsScreenScreen::Resolve() {
    UIScreen::Resolve();
    rows = ui_cast<UIButtonGroup>(Find("Btns_OptionsScreen"));
    widescreen = ui_cast<UIButtonGroup>(Find("Btns_Widescreen"));
    subtitles = ui_cast<UIButtonGroup>(Find("Btns_Subtitles"));
    prompts = FindPrompt(this);
}

void OptionsScreenScreen::OnEnter() {
    UIScreen::OnEnter();
    entryScreenMode = gb.gameStateData.GetScreenMode();
    entrySubtitles = gb.gameStateData.GetSubtitleEnable();
    // Button 0 means on and button 1 off in both groups, so a stored 1 selects button 0. Update
    // uses the same mapping in reverse; the rumble group in ControlOptionsScreen has the opposite
    // order.
    Send(widescreen, kUIMessageReset, entryScreenMode ? 0 : 1);
    Send(subtitles, kUIMessageReset, entrySubtitles ? 0 : 1);
    Send(rows, kUIMessageReset, 0);
    Send(prompts, kUIMessageReset);
    accepted = 0;
}

void OptionsScreenScreen::Update() {
    UIScreen::Update();
    Send(prompts, kUIMessageReset);
    const int row = rows ? rows->selection : -1;
    if (row == 1) MoveWithLeftRight(subtitles);
    // Written on every update, while the screen mode is written only when its group moved. Both
    // reach the stored settings before A is pressed, so OnExit needs the entry values.
    if (subtitles) gb.gameStateData.SetSubtitleEnable(subtitles->selection == 0 ? 1 : 0);
    if (row == 0 && MoveWithLeftRight(widescreen))
        gb.gameStateData.SetScreenMode(widescreen->selection == 0 ? 1 : 0);
    if (UIInput_NewlyPressed(kUIButtonSelect)) {
        UI_PlaySound(kUISoundActivate);
        accepted = 1;
    }
}

void OptionsScreenScreen::OnExit() {
    if (!accepted) {
        gb.gameStateData.SetScreenMode(entryScreenMode);
        gb.gameStateData.SetSubtitleEnable(entrySubtitles);
    }
    UIScreen::OnExit();
}

// ---- ControlOptionsScreen ----

void ControlOptionsScreen::Init() {
    UIScreen::Init();
    rows = rumble = nullptr;
    prompts = nullptr;
    leftRight = nullptr;
    accepted = 0;
}

void ControlOptionsScreen::Resolve() {
    UIScreen::Resolve();
    rows = ui_cast<UIButtonGroup>(Find("Buttons"));
    rumble = ui_cast<UIButtonGroup>(Find("RumbleButtons"));
    prompts = FindPrompt(this);
    leftRight = prompts ? prompts->FindChild("LeftRight") : nullptr;
}

void ControlOptionsScreen::OnEnter() {
    UIScreen::OnEnter();
    Send(rumble, kUIMessageReset, gb.gameStateData.GetControlVibration() ? 1 : 0);
    Send(rows, kUIMessageReset, 0);
    ShowIf(leftRight, false);
    Send(prompts, kUIMessageReset);
    accepted = 0;
}

void ControlOptionsScreen::Update() {
    UIScreen::Update();
    const int row = rows ? rows->selection : -1;
    ShowIf(leftRight, row == 1);
    Send(prompts, kUIMessageReset);
    const bool select = UIInput_NewlyPressed(kUIButtonSelect);
    // On the rumble row a direction press wins over A in the same update, so one update cannot
    // both move and confirm.
    if (row == 1) {
        if (UIControls_DirectionPressed(kFrontEndLeft))
            Send(rumble, kUIMessageSelectPrevious);
        else if (UIControls_DirectionPressed(kFrontEndRight))
            Send(rumble, kUIMessageSelectNext);
        else if (select) {
            // Set before the pop is sent, because OnExit relies on it to tell a confirmed exit
            // from an abandoned one.
            accepted = 1;
            Send(GetRoot(), kUIMessagePopScreen);
            UI_PlaySound(kUISoundActivate);
        }
    } else if (row == 0 && select) {
        // accepted stays unset here: if activating the row leaves another screen pending at exit,
        // KeepsChoice drops a changed rumble choice.
        Send(rows, kUIMessageActivate);
    }
}

void ControlOptionsScreen::OnExit() {
    // Moving the rumble group stores and switches nothing until this point, so a dropped choice
    // needs no restore.
    if (KeepsChoice(this, accepted)) {
        const bool on = rumble && rumble->selection == 1;
        gb.gameStateData.SetControlVibration(on ? 1 : 0);
        OrnRumble_Enable(on);
    }
    UIScreen::OnExit();
}

// ---- ControlConfigScreen ----

void ControlConfigScreen::Init() {
    UIScreen::Init();
    schemes = nullptr;
    config = keys = nullptr;
    dpadLeftIcon = dpadRightIcon = dpadIcon = lButtonIcon = nullptr;
    accepted = 0;
}

void ControlConfigScreen::Resolve() {
    UIScreen::Resolve();
    schemes = ui_cast<UIButtonGroup>(Find("Buttons"));
    UIObject* c = Find("ConfigContainer");
    config = c && c->IsContainer() ? static_cast<UIContainer*>(c) : nullptr;
    UIObject* k = Find("ConfigKeys");
    keys = k && k->IsContainer() ? static_cast<UIContainer*>(k) : nullptr;
    dpadLeftIcon = Find("Txt_DPadLeftIcon");
    dpadRightIcon = Find("Txt_DPadRightIcon");
    dpadIcon = Find("Txt_DPadIcon");
    lButtonIcon = Find("Txt_LButtonIcon");
    // Buttons past the last scheme stay in the group, but OnExit will not store them, hence a
    // warning and not a failure.
    if (schemes && schemes->childCount > kControlSchemes)
        OrnIni::Warning(Str_Printf("UI: %s has %d schemes; only the first %d can be chosen",
                                   schemes->id ? schemes->id : "Buttons", schemes->childCount,
                                   int(kControlSchemes)));
}

void ControlConfigScreen::OnEnter() {
    UIScreen::OnEnter();
    const int scheme = gb.gameStateData.GetControlConfig();
    Send(schemes, kUIMessageReset, scheme);
    accepted = 0;
    UpdateConfig(scheme);
}

void ControlConfigScreen::Update() {
    UIScreen::Update();
    if (UIInput_NewlyPressed(kUIButtonSelect)) {
        accepted = 1;
        Send(GetRoot(), kUIMessagePopScreen);
        UI_PlaySound(kUISoundActivate);
    }
    if (schemes &&
        (UIControls_DirectionPressed(kFrontEndLeft) || UIControls_DirectionPressed(kFrontEndRight)))
        UpdateConfig(schemes->selection);
}

void ControlConfigScreen::OnExit() {
    if (KeepsChoice(this, accepted) && schemes) {
        // Only schemes 0 to 3 exist: a layout with more buttons cannot store the others.
        const int scheme = schemes->selection;
        if (scheme >= 0 && scheme < kControlSchemes) {
            // Controls_SetMapping takes no scheme argument, so the store comes first.
            gb.gameStateData.SetControlConfig(scheme);
            Controls_SetMapping();
        }
    }
    UIScreen::OnExit();
}

// A function becomes a string id by adding 48, so function 3 shows string 51; a negative function
// gives -1, which UpdateKeys treats as no action. Scheme 2 is the special case: rows 5 and 7 show
// their own mapped functions there, while in other schemes row 5 is blank and row 7 has a fixed
// string.
void ControlConfigScreen::UpdateConfig(int scheme) {
    const NyxInputMapping* mapping = Controls_GetMapping(scheme);
    const bool two = scheme == 2;
    ShowIf(dpadLeftIcon, two);
    ShowIf(dpadRightIcon, two);
    ShowIf(dpadIcon, !two);
    ShowIf(lButtonIcon, !two);
    if (!config || !mapping) return;
    for (int i = 0; i < kNyxInputMappedButtons; i++) {
        UIText* text = ui_cast<UIText>(config->GetChildItem(i));
        if (!text) continue;
        const int function = mapping->button[i];
        const int mapped = function >= 0 ? 48 + function : -1;
        switch (i) {
        case 0:
        case 4:
        case 6:
            break;
        case 1:
            text->stringId = 62;
            break;
        case 2:
            text->stringId = 63;
            break;
        case 5:
            text->stringId = two ? mapped : -1;
            break;
        case 7:
            text->stringId = two ? mapped : 58;
            break;
        default:
            text->stringId = mapped;
            break;
        }
    }
    // Has to follow the loop, because UpdateKeys judges from the new string ids which rows have an
    // action.
    UpdateKeys();
}

// The pad's name for each engine button's row (the two sticks on rows 1 and 2).
static const char* const kPadButtonNames[kNyxInputMappedButtons] = {
    nullptr, "Stick", "C-stick", "Start", "D-pad up", "D-pad right", "D-pad down", "D-pad left",
    nullptr, "Z",     "L",       "R",     "Y",        "X",           "A",          "B",
};

void ControlConfigScreen::UpdateKeys() {
    if (!config || !keys) return;
    for (int i = 0; i < kNyxInputMappedButtons; i++) {
        // One index picks the action row, its partner in keys, the pad name and the key, so both
        // containers must keep the same child order.
        UIText* row = ui_cast<UIText>(config->GetChildItem(i));
        UIText* shown = ui_cast<UIText>(keys->GetChildItem(i));
        if (!row || !shown) continue;
        const char* key =
            i == 1 || i == 2 ? Controls_StickKeyNames(i - 1) : Controls_ButtonKeyName(i);
        const bool action = row->stringId >= 0 && row->bVisible;
        // Stays empty without a visible action, a pad name (rows 0 and 8 have none) or a key. Row
        // 14 with a key called Space gives "A  /  Space"; text past 63 characters is cut.
        char line[64] = "";
        if (action && kPadButtonNames[i] && key)
            snprintf(line, sizeof(line), "%s  /  %s", kPadButtonNames[i], key);
        // The old string must leave menuStrings while its pointer is still held here. Overwriting
        // text first would strand one entry for each refreshed row.
        if (shown->text) menuStrings.Remove(shown->text);
        shown->text = line[0] ? menuStrings.Add(line) : nullptr;
        shown->stringId = -1;
    }
}
