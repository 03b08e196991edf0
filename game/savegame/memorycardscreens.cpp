/*
 * Holds the state and helpers that the card screens share, together with the module's start-up.
 * MemoryCard_Examine() judges a card's record; ExamineCard() applies that verdict to selectedCard,
 * leaves the action or query in the target screen's static and calls Goto() for the screen that
 * follows, if any. MemoryCard_String() expands card texts into one shared buffer, which
 * MCText::Draw() lends to the base class for a single draw.
 */
#include "game/savegame/memorycardscreens.h"

#include "console/os/os.h"
#include "engine/card/memorycard.h"
#include "engine/card/nyxmemorycard.h"
#include "engine/core/globals.h"
#include "engine/text/translation.h"
#include "game/savegame/autosave.h"
#include "game/savegame/cardscreenparts.h"
#include "ui/framework/uisystem.h"

UI_DESCRIPTOR_DEFINE(MemoryCardScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(MCText, &UIText::descriptor);

int MemoryCardScreen::operation = -1;
bool MemoryCardScreen::bNewGame = false;
// Starts true, so examinations follow the start-up rules until MCBootTestScreen or MCSaveScreen
// clears it.
bool MemoryCardScreen::bBootTest = true;
NyxMemoryCard* MemoryCardScreen::selectedCard = nullptr;
int MemoryCardScreen::selectedFile = -1;

namespace {
char MCStrBuffer[kMCStrBufferSize];
} // namespace

using namespace cardscreen;

// ---- Module ----

void MemoryCard_InitModule() {
    // Index 45 exists only in a table of more than 45 strings; otherwise the title is null.
    const char* title = gNmbrOfStrings > 45 ? gpTranslation_StringArray[45] : nullptr;
    OrnMemoryCard_SetAppInfo(nullptr, title, nullptr);
    NyxMemoryCard::InitModule();
    Autosave_InitModule();
    MemoryCard_RegisterUITypes();
}

void MemoryCard_RegisterUITypes() {
    UIObjectDescriptor* const types[] = {
        &MCSaveScreen::descriptor,          &MCSelectCardScreen::descriptor,
        &MCSelectFileScreen::descriptor,    &MCActionScreen::descriptor,
        &MCQueryScreen::descriptor,         &MCText::descriptor,
        &AutosaveWarningScreen::descriptor, &MCBootTestScreen::descriptor};
    UIObjectDescriptor::RegisterAll(types);
}

const char* MemoryCard_String(int stringIndex) {
    char* out = MCStrBuffer;
    int n = 0;
    // Keeps the last of the 512 bytes for the terminator.
    const int limit = kMCStrBufferSize - 1;
    auto put = [&](char c) {
        if (n < limit) out[n++] = c;
    };
    auto putString = [&](const char* s) {
        // Inserted strings are copied as they are: a sequence inside one is not expanded again.
        for (; s && *s; s++)
            put(*s);
    };
    const char* s = UI_TranslationString(stringIndex);
    for (; s && *s && n < limit; s++) {
        if (s[0] == '\\' && s[1] == 'n') {
            put('\n');
            s++;
        } else if (s[0] == '%' && s[1] == 't') {
            // Looks one character further, since "%t" also begins "%t2"; s then moves 2 characters
            // here and 1 in the loop.
            if (s[2] == '2') {
                putString(UI_TranslationString(0));
                s += 2;
            } else {
                putString("QW");
                s++;
            }
        } else if (s[0] == '%' && s[1] == 's') {
            NyxMemoryCard* c = MemoryCardScreen::selectedCard;
            // Without a selected card "%s" vanishes from the text.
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
    // The next MemoryCard_String() call rewrites the buffer, so text must not keep pointing at it.
    // stringId goes back too, or the test above would skip every later draw.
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
    if (c.wrongDevice) return asQuery(kMCQueryWrongDevice);
    if (c.badBlockSize) return asQuery(kMCQueryUnsupported);
    if (c.ioError) return asQuery(kMCQueryIOError);
    // The first rule that matches wins, so a damaged card that also counts as unformatted is
    // offered as damaged.
    if (c.damaged) return asAction(kMCActionFormatDamaged);
    if (!c.formatted) return asAction(kMCActionFormat);
    if (!c.prepared) {
        // An unprepared card stops a load and offers preparation before a save, but the start-up
        // check with operation -1 lets it pass.
        if (operation == 0) return asQuery(kMCQueryNotPrepared);
        if (!bootTest) return asAction(kMCActionPrepare);
    }
    // The start-up check offers to delete damaged saves. When saving or loading, the slot
    // list shows a damaged slot as damaged beside the sound saves and the free slots (choosing
    // it offers the deletion): one damaged file never keeps the player from the others.
    if (bootTest)
        for (int i = 0; i < NyxMemoryCard::kFiles; i++)
            if (c.files[i].corrupt) return asAction(kMCActionDeleteCorrupt);
    const bool full = c.freeBlocks < 1 || c.freeFiles < 1;
    // At start-up a full card with 2 files is reported, and one with 3 is not.
    if (bootTest && c.fileCount < 3 && full) return asQuery(kMCQueryCardFull);
    // A full card with a file passes, as that file can be overwritten; MCSelectFile checks the
    // room for an empty slot.
    if (operation == 1 && c.fileCount == 0 && full) return asQuery(kMCQueryCardFull);
    if (!bootTest) return kMCExamineSelectFile;
    *action = kMCActionNone;
    *query = kMCQueryNone;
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
    // Goto() returns to its caller, so a caller that must do no more has to return by itself.
    UIMessage m = {kUIMessageChangeScreen, 0, s};
    system->Message(&m);
}

void MemoryCardScreen::Pop() {
    if (UISystem* system = System()) Send(system, kUIMessagePopScreen);
}

void MemoryCardScreen::ExamineCard() {
    if (!selectedCard) return;
    // The statics are passed directly, so MCQueryScreen::OnEnter() finds its question already set.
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
