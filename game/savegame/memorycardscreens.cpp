#include "game/savegame/memorycardscreens.h"

#include <cstdio>
#include <cstring>

#include "console/card/card.h"
#include "console/os/os.h"
#include "engine/card/memorycard.h"
#include "engine/card/nyxmemorycard.h"
#include "engine/core/endian.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/timer.h"
#include "engine/input/rumble.h"
#include "engine/render/gp.h"
#include "engine/sound/nyxsound.h"
#include "engine/system/reset.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "game/framework/controlsetup.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/framework/gamestatemachine.h"
#include "game/savegame/autosave.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uisystem.h"

UI_DESCRIPTOR_DEFINE(MemoryCardScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(MCSaveScreen, &MemoryCardScreen::descriptor);
UI_DESCRIPTOR_DEFINE(MCSelectCardScreen, &MemoryCardScreen::descriptor);
UI_DESCRIPTOR_DEFINE(MCSelectFileScreen, &MemoryCardScreen::descriptor);
UI_DESCRIPTOR_DEFINE(MCQueryScreen, &MemoryCardScreen::descriptor);
UI_DESCRIPTOR_DEFINE(MCActionScreen, &MemoryCardScreen::descriptor);
UI_DESCRIPTOR_DEFINE(MCBootTestScreen, &MemoryCardScreen::descriptor);
UI_DESCRIPTOR_DEFINE(AutosaveWarningScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(MCText, &UIText::descriptor);

int MemoryCardScreen::operation = -1;
bool MemoryCardScreen::bNewGame = false;
bool MemoryCardScreen::bBootTest = true;
NyxMemoryCard* MemoryCardScreen::selectedCard = nullptr;
int MemoryCardScreen::selectedFile = -1;
int MCActionScreen::action = 0;
int MCQueryScreen::query = 0;

namespace {
char MCStrBuffer[kMCStrBufferSize];
alignas(32) u8 loadBuffer[kGameStateDataSize];

const float kMessageSeconds = 3.0f;

// The action table: message text, the two button labels, the button selected on entry, the
// confirming button, the error query.
struct ActionRow {
    int message;
    int label0, label1;
    int selected;
    int confirm;
    int error;
};
const ActionRow kActions[] = {
    {-1, -1, -1, -1, -1, 0}, {113, 1, 2, 1, 0, 0},  {92, 1, 2, 1, 0, 11}, {96, 9, 67, 0, 1, 14},
    {94, 9, 67, 0, 1, 14},   {95, 9, 75, 0, 1, 13}, {93, 1, 2, 1, 0, 0},
};
const ActionRow& Row(int action) {
    return action >= 0 && action < int(sizeof(kActions) / sizeof(kActions[0])) ? kActions[action]
                                                                               : kActions[0];
}

// The message text of a query, -1 for none.
int QueryText(int query) {
    const bool boot = MemoryCardScreen::bBootTest;
    switch (query) {
    case 1:
        return 82;
    case 2:
        return 83;
    case 6:
        return 81;
    case 7: {
        const NyxMemoryCard* c = MemoryCardScreen::selectedCard;
        const bool none = !c || c->fileCount == 0;
        return boot ? (none ? 90 : 91) : (none ? 88 : 89);
    }
    case 8:
        return 86;
    case 9:
        return boot ? 80 : 79;
    case 10:
        return 108;
    case 11:
        return 102;
    case 12:
        return 101;
    case 13:
        return 104;
    case 14:
        return 103;
    default:
        return -1;
    }
}

void Send(UIObject* o, int id, int arg = 0) {
    if (!o) return;
    UIMessage m = {id, arg, nullptr};
    o->Message(&m);
}
void Show(UIObject* o) {
    Send(o, kUIMessageShow);
}
void Hide(UIObject* o) {
    Send(o, kUIMessageHide);
}
void Enable(UIObject* o) {
    Send(o, kUIMessageEnable);
}
void Disable(UIObject* o) {
    Send(o, kUIMessageDisable);
}
void Reset(UIObject* o, int arg = 0) {
    Send(o, kUIMessageReset, arg);
}

// A text element shows translation string n from now on (its own text released).
void SetText(UIObject* o, int n) {
    UIText* t = ui_cast<UIText>(o);
    if (!t) return;
    if (t->text) menuStrings.Remove(t->text);
    t->text = nullptr;
    t->stringId = n;
}

void PlaceY(UIObject* o, float y) {
    if (o) o->attributes.position.y = y;
}

UIText* FirstText(UIObject* o) {
    UIContainer* c = o && o->IsContainer() ? static_cast<UIContainer*>(o) : nullptr;
    if (!c) return nullptr;
    for (UIObject* child = c->firstChild; child; child = child->next)
        if (UIText* t = ui_cast<UIText>(child)) return t;
    return nullptr;
}

UIObject* Child(UIContainer* c, const char* id) {
    return c ? c->FindChild(id) : nullptr;
}

UIObject* PromptChild(PromptGroup* p, int i) {
    return p ? p->GetChildItem(i) : nullptr;
}

bool Pressed(int button) {
    return UIInput_NewlyPressed(button);
}

bool AnyCardPresent() {
    return NyxMemoryCard::numCardsPresent > 0;
}

// Probes the slots in turn, one per idle frame: the slot after the one last used, or slot A
// after slot B.
void PollCards() {
    if (NyxMemoryCard::Update()) return;
    NyxMemoryCard* last = NyxMemoryCard::currentCard;
    NyxMemoryCard* next =
        last == NyxMemoryCard::GetCard(0) ? NyxMemoryCard::GetCard(1) : NyxMemoryCard::GetCard(0);
    next->SetState(NYXMC_IS_ATTACHED);
}

void Warn(const char* format, const char* name) {
    char text[160];
    snprintf(text, sizeof(text), format, name ? name : "(none)");
    OrnIni::Warning(text);
}

bool AutosaveCardGone() {
    NyxMemoryCard* c = Autosave_GetCard();
    return c && (!c->present || c->changed);
}

void RestoreHeroForPlay() {
    GameStateData& d = gb.gameStateData;
    d.SetDorvinCurrentHealth(3);
    if (d.GetDorvinCurrentLives() < 1) d.SetDorvinCurrentLives(1);
}

void StartGameFromFrontEnd() {
    const int level = gb.gameStateData.GetCurrentLevel();
    gGMState.SwitchState(level != 0 ? kGameStateLevelSelect : kGameStateLoading, 1, 0);
}
} // namespace

// ---- Module ----

void MemoryCard_InitModule() {
    const char* title = gNmbrOfStrings > 45 ? gpTranslation_StringArray[45] : nullptr;
    OrnMemoryCard_SetAppInfo(nullptr, title, nullptr);
    NyxMemoryCard::InitModule();
    Autosave_InitModule();
    MemoryCard_RegisterUITypes();
}

void MemoryCard_RegisterUITypes() {
    UIObjectDescriptor* types[] = {
        &MCSaveScreen::descriptor,          &MCSelectCardScreen::descriptor,
        &MCSelectFileScreen::descriptor,    &MCActionScreen::descriptor,
        &MCQueryScreen::descriptor,         &MCText::descriptor,
        &AutosaveWarningScreen::descriptor, &MCBootTestScreen::descriptor};
    for (UIObjectDescriptor* t : types)
        UIObjectDescriptor::Register(t);
}

const unsigned char* MemoryCard_LoadBuffer() {
    return loadBuffer;
}

const char* MemoryCard_String(int stringIndex) {
    char* out = MCStrBuffer;
    int n = 0;
    const int limit = kMCStrBufferSize - 1;
    auto put = [&](char c) {
        if (n < limit) out[n++] = c;
    };
    auto putString = [&](const char* s) {
        for (; s && *s; s++)
            put(*s);
    };
    const char* s = UI_TranslationString(stringIndex);
    for (; s && *s && n < limit; s++) {
        if (s[0] == '\\' && s[1] == 'n') {
            put('\n');
            s++;
        } else if (s[0] == '%' && s[1] == 't') {
            if (s[2] == '2') {
                putString(UI_TranslationString(0));
                s += 2;
            } else {
                putString("QW");
                s++;
            }
        } else if (s[0] == '%' && s[1] == 's') {
            NyxMemoryCard* c = MemoryCardScreen::selectedCard;
            if (c) putString(UI_TranslationString(c->slot == 0 ? 71 : 72));
            s++;
        } else if (s[0] == '%' && (s[1] == 'x' || s[1] == 'y')) {
            put('1');
            s++;
        } else {
            put(*s);
        }
    }
    out[n] = 0;
    return out;
}

// ---- MCText ----

void MCText::Draw(RenderContext* context) {
    if (stringId < 0 || !font || !(attributes.width > 0.0f) || !(attributes.height > 0.0f)) return;
    const char* ownText = text;
    const int ownId = stringId;
    text = MemoryCard_String(ownId);
    stringId = -1;
    UIText::Draw(context);
    text = ownText;
    stringId = ownId;
}

// ---- Examination ----

MCExamineResult MemoryCard_Examine(const NyxMemoryCard& c, int operation, bool bootTest,
                                   int* action, int* query) {
    auto asQuery = [&](int q) {
        *query = q;
        return kMCExamineQuery;
    };
    auto asAction = [&](int a) {
        *action = a;
        return kMCExamineAction;
    };
    if (c.wrongDevice) return asQuery(6);
    if (c.badBlockSize) return asQuery(2);
    if (c.ioError) return asQuery(1);
    if (c.damaged) return asAction(3);
    if (!c.formatted) return asAction(4);
    if (!c.prepared) {
        if (operation == 0) return asQuery(8);
        if (!bootTest) return asAction(2);
    }
    for (int i = 0; i < NyxMemoryCard::kFiles; i++)
        if (c.files[i].corrupt) return asAction(5);
    const bool full = c.freeBlocks < 1 || c.freeFiles < 1;
    if (bootTest && c.fileCount < 3 && full) return asQuery(7);
    if (operation == 1 && c.fileCount == 0 && full) return asQuery(7);
    if (!bootTest) return kMCExamineSelectFile;
    *action = 0;
    *query = 0;
    return kMCExamineNone;
}

UISystem* MemoryCardScreen::System() const {
    return ui_cast<UISystem>(GetRoot());
}

void MemoryCardScreen::Goto(const char* screen) {
    UISystem* system = System();
    if (!system) return;
    UIScreen* s = ui_cast<UIScreen>(system->FindChild(screen));
    if (!s) {
        Warn("memory card: the layout has no screen \"%s\"", screen);
        return;
    }
    UIMessage m = {kUIMessageChangeScreen, 0, s};
    system->Message(&m);
}

void MemoryCardScreen::Pop() {
    if (UISystem* system = System()) Send(system, kUIMessagePopScreen);
}

void MemoryCardScreen::ExamineCard() {
    if (!selectedCard) return;
    switch (MemoryCard_Examine(*selectedCard, operation, bBootTest, &MCActionScreen::action,
                               &MCQueryScreen::query)) {
    case kMCExamineQuery:
        Goto("MCQuery");
        break;
    case kMCExamineAction:
        Goto("MCAction");
        break;
    case kMCExamineSelectFile:
        Goto("MCSelectFile");
        break;
    default:
        break;
    }
}

// ---- MCSaveScreen ----

void MCSaveScreen::OnEnter() {
    UIScreen::OnEnter();
    Autosave_EnableRemovalCheck(false);
    bBootTest = false;
}

void MCSaveScreen::Update() {
    UIScreen::Update();
    if (NyxMemoryCard::Update()) return;
    operation = -1;
    bNewGame = false;
    int heading = -1;
    if (id && strnicmp(id, "Save", 4) == 0) {
        operation = 1;
        heading = 13;
    } else if (id && strnicmp(id, "New", 3) == 0) {
        operation = 1;
        bNewGame = true;
        heading = 11;
    } else if (id && strnicmp(id, "Load", 4) == 0) {
        operation = 0;
        heading = 12;
    } else {
        // Without an operation the card screens would neither save nor load and then report
        // success: the screen goes back instead.
        Warn("memory card: the save screen \"%s\" names no operation (Save, New or Load)", id);
        Pop();
        return;
    }
    if (UISystem* system = System())
        if (UIContainer* box = ui_cast<UIContainer>(system->FindChild("mc_default")))
            SetText(box->FindChild("Heading"), heading);
    Goto("MCSelectCard");
}

// ---- AutosaveWarningScreen ----

void AutosaveWarningScreen::OnEnter() {
    UIScreen::OnEnter();
    SetText(FindChild("Success"), MemoryCardScreen::operation != 0 ? 64 : 65);
}

void AutosaveWarningScreen::Update() {
    UIScreen::Update();
    if (!Pressed(kUIButtonSelect)) return;
    UISystem* system = ui_cast<UISystem>(GetRoot());
    if (!system) return;
    if (gGMState.currentState != kGameStateFrontEnd) {
        Send(system, kUIMessagePopScreen);
    } else if (MemoryCardScreen::bNewGame) {
        UIMessage m = {kUIMessageChangeScreen, 0,
                       ui_cast<UIScreen>(system->FindChild("Scr_NewGameMovie"))};
        if (m.object) system->Message(&m);
    } else {
        StartGameFromFrontEnd();
    }
}

// ---- MCSelectCardScreen ----

void MCSelectCardScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Buttons"));
    selectText = FindChild("SelectText");
    noCardText = FindChild("NoCardText");
    prompt = FindPrompt(this);
    upDown = Child(prompt, "UpDown");
    forward = Child(prompt, "Forward");
    skipPrompt = FindChild("skipPrompt");
}

void MCSelectCardScreen::OnEnter() {
    UIScreen::OnEnter();
    selectedCard = nullptr;
    ClearDisplay();
    step = 0;
    UISystem* system = System();
    enteredFromSave = system && ui_cast<MCSaveScreen>(system->lastScreen);
}

void MCSelectCardScreen::ClearDisplay() {
    Hide(prompt);
    Hide(skipPrompt);
    Hide(noCardText);
    Hide(selectText);
    Hide(buttons);
    Disable(buttons);
}

void MCSelectCardScreen::UpdateDisplay() {
    if (!AnyCardPresent()) {
        MCQueryScreen::query = 9;
        Goto("MCQuery");
        return;
    }
    Show(prompt);
    Show(upDown);
    Show(forward);
    Reset(prompt);
    Hide(noCardText);
    Show(selectText);
    Show(buttons);
    Enable(buttons);
    if (buttons) {
        for (int i = 0; i < 2; i++) {
            NyxMemoryCard* c = NyxMemoryCard::GetCard(i);
            UIObject* b = buttons->GetChildItem(i);
            if (c && c->present)
                Enable(b);
            else
                Disable(b);
        }
        UIObject* chosen = buttons->GetChildItem(buttons->selection);
        if (!chosen || !chosen->bEnabled) Send(buttons, kUIMessageSelectPrevious);
    }
    if (bNewGame)
        Show(skipPrompt);
    else
        Hide(skipPrompt);
}

bool MCSelectCardScreen::AutosaveTest() {
    if (!AutosaveCardGone()) return false;
    selectedCard = Autosave_GetCard();
    Autosave_Reset();
    UISystem* system = System();
    if (system && system->FindChild("AutosaveCardRemoved"))
        system->PushScreen("AutosaveCardRemoved");
    else
        Warn("memory card: the layout has no screen \"%s\"", "AutosaveCardRemoved");
    return true;
}

void MCSelectCardScreen::Update() {
    UIScreen::Update();
    if (step == 3) {
        if (Pressed(kUIButtonY) && bNewGame) {
            UI_PlaySound(kUISoundActivate);
            Goto("Scr_NewGameMovie");
            return;
        }
        if (Pressed(kUIButtonCancel)) {
            UI_PlaySound(kUISoundBack);
            Pop();
            return;
        }
        if (Pressed(kUIButtonSelect) && AnyCardPresent()) {
            UI_PlaySound(kUISoundActivate);
            selectedCard = NyxMemoryCard::GetCard(buttons ? buttons->selection : 0);
            if (!selectedCard) selectedCard = NyxMemoryCard::GetFirstAvailable();
            step = 4;
        }
    }
    if (NyxMemoryCard::Update()) return;
    switch (step) {
    case 0:
        if (AutosaveCardGone())
            AutosaveTest();
        else
            NyxMemoryCard::GetCard(0)->SetState(NYXMC_IS_ATTACHED);
        step = 1;
        break;
    case 1:
        if (NyxMemoryCard* next = NyxMemoryCard::GetNextCard())
            next->SetState(NYXMC_IS_ATTACHED);
        else
            step = 2;
        break;
    case 2:
        if (AutosaveTest()) break;
        if (enteredFromSave && NyxMemoryCard::numCardsPresent == 1) {
            selectedCard = NyxMemoryCard::GetFirstAvailable();
            selectedCard->SetState(NYXMC_CHECK_CARD);
            ClearDisplay();
            step = 5;
            break;
        }
        step = 3;
        [[fallthrough]];
    case 3:
        if (AutosaveTest()) break;
        UpdateDisplay();
        if (AnyCardPresent()) PollCards();
        break;
    case 4:
    case 5:
        if (selectedCard && selectedCard->present && (step == 4 || !selectedCard->changed)) {
            if (step == 4) {
                selectedCard->SetState(NYXMC_CHECK_CARD);
                ClearDisplay();
                step = 5;
            } else {
                ExamineCard();
            }
        } else if (selectedCard && selectedCard == Autosave_GetCard()) {
            AutosaveTest();
        } else {
            selectedCard = nullptr;
            step = 3;
            UpdateDisplay();
        }
        break;
    default:
        break;
    }
}

// ---- MCSelectFileScreen ----

void MCSelectFileScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Buttons"));
    selectText = FindChild("SelectText");
    noFiles = FindChild("NoFiles");
    prompt = FindPrompt(this);
    upDown = Child(prompt, "UpDown");
    if (!upDown) upDown = Child(prompt, "LeftRight");
    forward = Child(prompt, "Forward");
    skipPrompt = FindChild("skipPrompt");
}

void MCSelectFileScreen::OnEnter() {
    UIScreen::OnEnter();
    NyxMemoryCard* c = selectedCard;
    if (operation == 0) {
        selectedFile = -1;
        int first = -1;
        for (int i = 0; i < NyxMemoryCard::kFiles; i++) {
            UIObject* b = buttons ? buttons->GetChildItem(i) : nullptr;
            bool exists = c && c->files[i].exists;
            if (exists) {
                Enable(b);
                if (first < 0) first = i;
            } else {
                Disable(b);
            }
        }
        if (first >= 0) {
            Reset(buttons, first);
            Show(upDown);
            Show(forward);
            Reset(prompt);
            Enable(buttons);
            Show(buttons);
            Show(selectText);
            Hide(noFiles);
        } else {
            Hide(upDown);
            Hide(forward);
            Reset(prompt);
            Disable(buttons);
            Hide(buttons);
            Hide(selectText);
            Show(noFiles);
        }
        Hide(skipPrompt);
    } else {
        Show(upDown);
        Show(forward);
        Reset(prompt);
        if (bNewGame)
            Show(skipPrompt);
        else
            Hide(skipPrompt);
        for (int i = 0; buttons && i < NyxMemoryCard::kFiles; i++)
            Enable(buttons->GetChildItem(i));
        Enable(buttons);
        Show(buttons);
        Reset(buttons, 0);
        if (gGMState.currentState != kGameStateInGame) selectedFile = -1;
        if (selectedFile >= 0 && selectedFile < NyxMemoryCard::kFiles && buttons)
            buttons->SetSelection(selectedFile);
        Show(selectText);
        Hide(noFiles);
    }
    if (c && !NyxMemoryCard::Update()) c->SetState(NYXMC_IS_ATTACHED);
}

void MCSelectFileScreen::Update() {
    UIScreen::Update();
    if (!NyxMemoryCard::Update()) {
        if (AutosaveCardGone()) {
            Goto("MCSelectCard");
            return;
        }
        if (!selectedCard || !selectedCard->present || selectedCard->changed) {
            selectedCard = nullptr;
            selectedFile = -1;
            Goto("MCSelectCard");
            return;
        }
        PollCards();
    }
    if (Pressed(kUIButtonY) && bNewGame) {
        UI_PlaySound(kUISoundActivate);
        Goto("Scr_NewGameMovie");
        return;
    }
    if (Pressed(kUIButtonSelect) && buttons && buttons->bEnabled && selectedCard) {
        const int slot = buttons->selection;
        if (slot < 0 || slot >= NyxMemoryCard::kFiles) return;
        selectedFile = slot;
        UI_PlaySound(kUISoundActivate);
        const OrnMemoryCardFileInfo& f = selectedCard->files[slot];
        if (f.corrupt) {
            MCActionScreen::action = 5;
        } else if (!f.exists && (selectedCard->freeBlocks < 1 || selectedCard->freeFiles < 1)) {
            MCQueryScreen::query = 7;
            Goto("MCQuery");
            return;
        } else {
            MCActionScreen::action = 6;
        }
        Goto("MCAction");
        return;
    }
    if (Pressed(kUIButtonCancel)) {
        UI_PlaySound(kUISoundBack);
        if (NyxMemoryCard::numCardsPresent == 1)
            Pop();
        else
            Goto("MCSelectCard");
    }
}

void MCSelectFileScreen::Draw(RenderContext* context) {
    UIContainer::Draw(context);
    if (buttons) selectedFile = buttons->selection;
    NyxMemoryCard* c = selectedCard;
    if (!c || selectedFile < 0 || selectedFile >= NyxMemoryCard::kFiles) return;
    const OrnMemoryCardFileInfo& f = c->files[selectedFile];
    if (!f.exists) return;
    // The preview is card data: any value may stand in it. Only a level 0..12 is named.
    const s32 level = ReadBES32(f.preview + 88);
    Font* font = gb.frontEndFont;
    if (level < 0 || level >= kGameLevels || !font) return;
    const u32 colour = 0x8033EE33u;
    if (const char* name = UI_TranslationString(730 + level))
        font->DrawString2dWrapped(name, 320.0f, 280.0f, 640.0f, 512.0f, 0.8f, 5, colour);
    s32 t[7];
    for (int i = 0; i < 7; i++)
        t[i] = ReadBES32(f.preview + 4 + 4 * i);
    const bool monthFirst = gDisplay.region == 1;
    char line[96];
    snprintf(line, sizeof(line), "%02d/%02d/%04d %02d:%02d", monthFirst ? t[5] : t[4],
             monthFirst ? t[4] : t[5], t[6], t[0], t[1]);
    font->DrawString2dWrapped(line, 320.0f, 300.0f, 640.0f, 512.0f, 0.8f, 5, colour);
}

// ---- MCQueryScreen ----

void MCQueryScreen::Resolve() {
    UIScreen::Resolve();
    prompt = FindPrompt(this);
    skipPrompt = FindChild("skipPrompt");
    message = FindChild("Message");
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Buttons"));
    for (int i = 0; i < 4; i++) {
        button[i] = buttons ? ui_cast<DorvinButton>(buttons->GetChildItem(i)) : nullptr;
        label[i] = FirstText(button[i]);
    }
}

void MCQueryScreen::OnEnter() {
    UIScreen::OnEnter();
    SetText(message, QueryText(query));
    if (!bBootTest) {
        PlaceY(skipPrompt, 360.0f);
        PlaceY(message, 170.0f);
        PlaceY(buttons, 280.0f);
        Show(PromptChild(prompt, 0));
    } else {
        PlaceY(skipPrompt, 420.0f);
        PlaceY(message, 200.0f);
        PlaceY(buttons, 310.0f);
        Hide(PromptChild(prompt, 0));
    }
    Show(message);
    for (DorvinButton* b : button) {
        Hide(b);
        Disable(b);
    }
    Show(prompt);
    Show(skipPrompt);
    Show(buttons);
    Enable(buttons);
    Hide(PromptChild(prompt, 2));
    if (query == 7) {
        const int extra = bBootTest ? 1 : 2;
        SetText(label[extra], 73);
        Show(button[extra]);
        Enable(button[extra]);
        Show(PromptChild(prompt, 2));
    }
    if (query >= 1 && query <= 14) {
        SetText(label[0], 9);
        Show(button[0]);
        Enable(button[0]);
        Reset(buttons, 0);
    }
}

void MCQueryScreen::Update() {
    if (Pressed(kUIButtonY)) {
        UI_PlaySound(kUISoundActivate);
        if (bNewGame)
            Goto("Scr_NewGameMovie");
        else if (bBootTest)
            Goto("Scr_FervVideo");
        else
            Pop();
        return;
    }
    if (Pressed(kUIButtonCancel) && !bBootTest) {
        UI_PlaySound(kUISoundBack);
        Pop();
        return;
    }
    if (Pressed(kUIButtonSelect)) {
        UI_PlaySound(kUISoundActivate);
        const int chosen = buttons ? buttons->selection : 0;
        UIText* l = chosen >= 0 && chosen < 4 ? label[chosen] : nullptr;
        const int text = l ? l->stringId : -1;
        if (text == 9) {
            Hide(message);
            Hide(prompt);
            Hide(skipPrompt);
            Hide(buttons);
            Disable(buttons);
            Goto(bBootTest ? "MCBootTest" : "MCSelectCard");
        } else if (text == 73) {
            MCActionScreen::action = 1;
            Goto("MCAction");
        }
        return;
    }
    UIScreen::Update();
    PollCards();
}

// ---- MCActionScreen ----

void MCActionScreen::Resolve() {
    UIScreen::Resolve();
    prompt = FindPrompt(this);
    upDown = Child(prompt, "UpDown");
    if (!upDown) upDown = Child(prompt, "LeftRight");
    forward = Child(prompt, "Forward");
    skipPrompt = FindChild("skipPrompt");
    message = FindChild("Message");
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Buttons"));
    for (int i = 0; i < 2; i++)
        label[i] = FirstText(buttons ? buttons->GetChildItem(i) : nullptr);
}

void MCActionScreen::StartNow() {
    Hide(message);
    Hide(prompt);
    Hide(skipPrompt);
    Hide(buttons);
    Disable(buttons);
    phase = 1;
}

void MCActionScreen::OnEnter() {
    UIScreen::OnEnter();
    phase = 0;
    runTime = 0.0f;
    const ActionRow& row = Row(action);
    SetText(message, row.message);
    Show(message);
    if (!bBootTest) {
        PlaceY(skipPrompt, 360.0f);
        Show(PromptChild(prompt, 0));
    } else {
        PlaceY(skipPrompt, 420.0f);
        Hide(PromptChild(prompt, 0));
    }
    Show(upDown);
    Show(forward);
    Show(prompt);
    Reset(prompt);
    Show(skipPrompt);
    Show(buttons);
    Enable(buttons);
    auto ask = [&] {
        SetText(label[0], row.label0);
        SetText(label[1], row.label1);
        Reset(buttons, row.selected);
    };
    switch (action) {
    case 3:
    case 4:
    case 5:
    case 2:
        ask();
        break;
    case 1:
        if (operation == 0 || bNewGame || bBootTest)
            StartNow();
        else
            ask();
        break;
    case 6: {
        const bool overwrite = operation == 1 && selectedCard && selectedFile >= 0 &&
                               selectedFile < NyxMemoryCard::kFiles &&
                               selectedCard->files[selectedFile].exists;
        if (overwrite)
            ask();
        else
            StartNow();
        break;
    }
    default:
        break;
    }
    if (phase == 0 && selectedCard && !NyxMemoryCard::Update())
        selectedCard->SetState(NYXMC_IS_ATTACHED);
}

void MCActionScreen::Abort() {
    Goto(bBootTest ? "MCBootTest" : "MCSelectCard");
}

void MCActionScreen::StartAction() {
    NyxMemoryCard* c = selectedCard;
    switch (action) {
    case 5:
        SetText(message, 100);
        c->currentFile = -1;
        c->SetState(NYXMC_DELETE_CORRUPTED);
        break;
    case 3:
    case 4:
        SetText(message, 99);
        c->SetState(NYXMC_FORMAT);
        break;
    case 2:
        SetText(message, 98);
        c->SetState(NYXMC_PREPARE);
        break;
    case 1:
        // The console's own card menu: here the reset leaves the program, after naming the
        // card folders the player can manage.
        for (int slot = 0; slot < CARD_NUM_SLOTS; slot++)
            if (CARD_Folder(slot)[0])
                OSReport("card: slot %c is the folder %s\n", 'A' + slot, CARD_Folder(slot));
        System_DoReset(true, true, true);
    case 6: {
        GameStateData& data = gb.gameStateData;
        if (operation == 1) {
            SetText(message, 98);
            TimerInfo now;
            Timer_GetSystemTime(&now);
            data.SetTimeStamp(now);
            char comment[64];
            Autosave_FormatComment(comment, sizeof(comment), selectedFile, now);
            c->SaveData(selectedFile, data.GetSaveGameData(), kGameStateDataSize, comment);
        } else {
            SetText(message, 97);
            // The block is read into a buffer of its own and checked before it replaces
            // the live one.
            data.GetSaveGameData();
            c->LoadData(selectedFile, loadBuffer, kGameStateDataSize);
        }
        Show(message);
        break;
    }
    default:
        break;
    }
    phase = 2;
    runTime = 0.0f;
}

void MCActionScreen::ActionEnded() {
    NyxMemoryCard* c = selectedCard;
    GameStateData& data = gb.gameStateData;
    bool failed = NyxMemoryCard::WasErrorDuringLast();
    if (!failed) {
        if (message && message->bVisible && runTime < kMessageSeconds) return;
        // A loaded block is used only when it checks out.
        if (action == 6 && operation == 0 && !data.LoadSaveGameData(loadBuffer, kGameStateDataSize))
            failed = true;
    }
    if (failed) {
        Autosave_Reset();
        int q = Row(action).error;
        if (action == 6)
            q = operation == 0 ? 12 : (c && c->ioError ? 1 : 11);
        else if ((action == 3 || action == 4) && (!c || c->changed))
            q = 10;
        MCQueryScreen::query = q;
        if (action == 6) data.ReleaseSaveGameData();
        Goto("MCQuery");
        return;
    }
    if (action != 6) {
        c->SetState(NYXMC_CHECK_CARD);
        Goto(bBootTest ? "MCBootTest" : "MCSelectFile");
        return;
    }
    data.ReleaseSaveGameData();
    if (operation == 0)
        OSReport("card: loaded slot %d\n", selectedFile);
    else
        OSReport("card: saved slot %d on card %c\n", selectedFile, 'A' + c->slot);
    NyxSound_SetMasterMusicVolume(data.GetMusicVolume());
    NyxSound_SetMasterSoundVolume(data.GetSoundVolume());
    OrnRumble_Enable(data.GetControlVibration() != 0);
    Controls_SetMapping();
    Autosave_SetTarget(c, selectedFile, c->files[selectedFile].time);
    if (gGMState.currentState == kGameStateInGame) Autosave_EnableRemovalCheck(true);
    SetText(message, -1);
    UISystem* system = System();
    if (system && system->FindChild("AutosaveWarning")) {
        if (operation == 0) RestoreHeroForPlay();
        Goto("AutosaveWarning");
    } else if (gGMState.currentState != kGameStateFrontEnd) {
        Pop();
    } else {
        RestoreHeroForPlay();
        StartGameFromFrontEnd();
    }
}

void MCActionScreen::Update() {
    UIScreen::Update();
    if (phase == 0) {
        if (Pressed(kUIButtonY)) {
            UI_PlaySound(kUISoundActivate);
            if (bNewGame)
                Goto("Scr_NewGameMovie");
            else if (bBootTest)
                Goto("Scr_FervVideo");
            else if (skipPrompt && skipPrompt->bVisible)
                Pop();
            return;
        }
        if (Pressed(kUIButtonCancel) && !bBootTest) {
            Abort();
            return;
        }
        if (Pressed(kUIButtonSelect)) {
            UI_PlaySound(kUISoundActivate);
            const int chosen = buttons ? buttons->selection : Row(action).confirm;
            if (chosen != Row(action).confirm) {
                Abort();
                return;
            }
            if (selectedCard && selectedCard->present && !selectedCard->changed) {
                Hide(prompt);
                Hide(skipPrompt);
                Hide(buttons);
                Disable(buttons);
                phase = 1;
            } else {
                MCQueryScreen::query = 10;
                Goto("MCQuery");
                return;
            }
        }
    }
    if (phase == 2) runTime += gUpdateTimeDelta;
    if (NyxMemoryCard::Update()) return;
    switch (phase) {
    case 0:
        PollCards();
        break;
    case 1:
        if (!selectedCard || !selectedCard->present || selectedCard->changed) {
            MCQueryScreen::query = 10;
            Goto("MCQuery");
            return;
        }
        StartAction();
        break;
    case 2:
        ActionEnded();
        break;
    default:
        break;
    }
}

// ---- MCBootTestScreen ----

void MCBootTestScreen::Resolve() {
    UIScreen::Resolve();
    skipPrompt = FindChild("skipPrompt");
}

void MCBootTestScreen::OnEnter() {
    UIScreen::OnEnter();
    Hide(skipPrompt);
    step = 0;
}

void MCBootTestScreen::Update() {
    UIScreen::Update();
    if (NyxMemoryCard::Update()) return;
    if (Pressed(kUIButtonY)) {
        step = 4;
        operation = -1;
    }
    switch (step) {
    case 0:
        NyxMemoryCard::GetCard(0)->SetState(NYXMC_IS_ATTACHED);
        step = 1;
        break;
    case 1:
        if (NyxMemoryCard* next = NyxMemoryCard::GetNextCard()) {
            next->SetState(NYXMC_IS_ATTACHED);
        } else if (AnyCardPresent()) {
            step = 2;
            Hide(skipPrompt);
        } else {
            step = 0;
            selectedCard = nullptr;
            MCQueryScreen::query = 9;
            Goto("MCQuery");
        }
        break;
    case 2:
        if (!AnyCardPresent()) {
            step = 0;
            break;
        }
        for (int i = 0; i < 2; i++) {
            NyxMemoryCard* c = NyxMemoryCard::GetCard(i);
            selectedCard = c;
            if (!c->present) continue;
            if (c->changed) {
                c->SetState(NYXMC_CHECK_CARD);
                return;
            }
            int action = 0, query = 0;
            MCExamineResult r = MemoryCard_Examine(*c, operation, bBootTest, &action, &query);
            if (r != kMCExamineNone) {
                ExamineCard();
                return;
            }
            MCActionScreen::action = MCQueryScreen::query = 0;
        }
        PollCards();
        step = 3;
        break;
    case 3:
        selectedCard = NyxMemoryCard::GetFirstAvailable();
        if (!selectedCard) {
            step = 0;
        } else {
            operation = -1;
            step = 4;
        }
        break;
    case 4:
        Goto("Scr_FervVideo");
        step = 0;
        bBootTest = false;
        break;
    default:
        break;
    }
}
