/*
 * Drives four front-end screens: a scrolling picture gallery, a bonus-movie list with unlock
 * hints, rolling credits and character bio cards. The screens build or find their child controls,
 * load text and materials in LoadResources, and free them in FreeResources; the gallery instead
 * fetches a full-size picture as a package when one is chosen. Credits and bio cards keep their
 * parsed text in an ini object and take pointers into it, so those pointers must be dropped when
 * the ini goes. Their text phases advance while drawing, not in Update, so a screen that isn't
 * drawn stays in its phase. The unlock rules are free functions that read the shared game state in
 * gb.
 */
#include "game/frontend/extrasscreens.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/package.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/frontend/frontend.h"
#include "game/framework/gamestatedata.h"
#include "game/framework/gamestatemachine.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uisystem.h"

UI_DESCRIPTOR_DEFINE(GalleryButtonGroup, &UIButtonGroup::descriptor);
UI_DESCRIPTOR_DEFINE(GalleryScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(BonusMoviesScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(CreditsScreen, &UIScreen::descriptor);
UI_DESCRIPTOR_DEFINE(BioCardScreen, &UIScreen::descriptor);

namespace {
// The grid: 85 by 57 units a cell; thumbnails 83 by 55; the visible window.
const float kCellWidth = 85.0f, kCellHeight = 57.0f;
const float kThumbWidth = 83.0f, kThumbHeight = 55.0f;
// The window is tested against cell centres. With the selected cell at the grid's home, (320,
// 230), two further cells fit on each side: 320 + 2 x 85 = 490 is inside, 575 is not; 230 + 2 x 57
// = 344 is inside, 401 is not. That shows 5 by 5 cells in mid-grid.
const float kWindowLeft = 70.0f, kWindowRight = 570.0f, kWindowTop = 60.0f, kWindowBottom = 380.0f;
// Where cell 0 stands when the screen opens. The grid is moved under a fixed selection, so the
// selected cell stays at this point.
const OrnVector3 kGridHome(320.0f, 230.0f, 0.0f);

// The roll: line heights, fades and speeds; the credits' green.
const float kHeadingStep = 40.0f, kCreditStep = 34.0f, kGapStep = 60.0f;
const float kFadeSpan = 50.0f;
const float kRollSpeed = 40.0f, kStickSpeed = 160.0f, kNoBackBelow = 10.0f;
const float kMusicFade = 0.5f;
const u32 kCreditsGreen = 0x0033EE33u; // red 0x33, green 0xEE, blue 0x33 (font byte order)
const char* const kLogoNames[kCreditsLogos] = {"fx_logo_vartok", "fx_logo_qmx", "fx_logo_ferv",
                                               "fx_logo_tovaquel", "fx_logo_morvish"};
// Width and height of each logo, in the order of kLogoNames; the heights also set the spacing in
// WalkLogos.
const float kLogoSizes[kCreditsLogos][2] = {
    {256, 128}, {256, 128}, {256, 128}, {256, 64}, {128, 128}};

// The bio cards.
const float kPictureSeconds = 15.0f;
const float kHoldSeconds = 6.0f;
// One bio card subject: the word looked for in the screen's id, the name pattern of the picture
// textures and the ini section with the text. The pattern goes to snprintf as its format, so it
// must hold exactly one integer conversion.
struct Character {
    const char* word;
    const char* pictures;
    const char* section;
};
const Character kCharacters[] = {{"Dorvin", "fx_bio_dorvin%02d", "DORVIN"},
                                 {"Vexotous", "fx_bio_vexa%02d", "VEXA"},
                                 {"Zarnix", "fx_bio_zarn%02d", "ZARN"},
                                 {"Rusko", "fx_bio_rusko%02d", "RUSKO"},
                                 {"Tavik", "fx_bio_tavik%02d", "TAVIK"}};
const int kCharacterCount = int(sizeof(kCharacters) / sizeof(kCharacters[0]));

// A null target is ignored, so callers can pass the result of a child lookup without a test of
// their own.
void Send(UIObject* to, int id, int arg = 0) {
    if (!to) return;
    UIMessage m = {id, arg, nullptr};
    to->Message(&m);
}

// Enables and shows, or disables and hides, in one step, so that a hidden control is not left
// enabled.
void Offer(UIObject* o, bool on) {
    Send(o, on ? kUIMessageEnable : kUIMessageDisable);
    Send(o, on ? kUIMessageShow : kUIMessageHide);
}

float Min3(float a, float b, float c) {
    float m = a < b ? a : b;
    return m < c ? m : c;
}

// The front-end font's colour word: the credits' green under an alpha byte (128 opaque).
u32 Green(int alpha) {
    // Green(128) gives 0x8033EE33; the mask keeps the alpha from spilling out of the top byte.
    return u32(alpha & 0xFF) << 24 | kCreditsGreen;
}

Font* TextFont() {
    return gb.frontEndFont;
}

// A heading's translation string, or null when 750 + N lies outside the table or is empty.
const char* HeadingString(const char* name) {
    if (!name || !*name) return nullptr;
    char* end = nullptr;
    // strtol reports an overflow through errno and does not clear it on success, so an old error
    // must be wiped first.
    errno = 0;
    const long n = strtol(name, &end, 10);
    // The whole name must be a number. The upper bound is tested before 750 is added, so the sum
    // below can't overflow: "12" leads to string 762, while "12a" and "-3" give null.
    if (*end != '\0' || errno != 0 || n < 0 || n > kTranslationMaxStrings) return nullptr;
    const long id = 750 + n;
    if (id >= kTranslationMaxStrings || id >= gNmbrOfStrings) return nullptr;
    return gpTranslation_StringArray[id];
}

// Whether a section name is a number (a heading line).
bool IsNumber(const char* name) {
    // Accepts a sign, so "-3" counts as a heading here although HeadingString has no text for it:
    // such a line takes a heading's height in the roll and draws nothing.
    if (!name || !*name) return false;
    const char* p = name;
    if (*p == '-' || *p == '+') p++;
    if (!*p) return false;
    for (; *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}
} // namespace

// Writes the field name and then each value with a space before it: a field "Art" with values "A"
// and "B" becomes "Art A B". Text that doesn't fit is cut, and the result is terminated for any
// size above 0; a null line gives an empty string.
void Extras_JoinLine(OrnIniLine* line, char* out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    if (!line) return;
    int n = 0;
    auto append = [&](const char* s) {
        // Stops at size - 1 to keep room for the terminator; a null string adds nothing.
        for (; s && *s && n < size - 1; s++)
            out[n++] = *s;
    };
    append(line->GetFieldName());
    for (int i = 0; i < line->dataCount; i++) {
        append(" ");
        append(line->GetString(i));
    }
    out[n] = 0;
}

// ---- gallery ----

bool Gallery_PictureCandy(int picture, int* level, int* candy) {
    // Turns a flat picture number into a level and a candy within it by taking off each level's
    // candy count in turn. If the first two levels held 3 and 4 candies, picture 5 would become 5
    // - 3 = 2: level 1, candy 2. Either output may be null, and both stay untouched when no candy
    // matches.
    if (picture < 0 || picture >= kGalleryPictures) return false;
    for (int l = 0; l < kGameLevels; l++) {
        if (picture < gWhiteCandiesPerLevel[l]) {
            if (level) *level = l;
            if (candy) *candy = picture;
            return true;
        }
        picture -= gWhiteCandiesPerLevel[l];
    }
    return false;
}

bool Gallery_PictureUnlocked(int picture) {
    int level = 0, candy = 0;
    // The lookup comes before the extras switch, so a picture number without a candy stays locked
    // even when the extras are unlocked.
    if (!Gallery_PictureCandy(picture, &level, &candy)) return false;
    return gb.extrasUnlocked || gb.gameStateData.GetWhiteCandyCollected(level, candy);
}

// Makes an image centred on its parent's origin. The caller adds it to a button; null means it
// could not be created.
static UIImage* NewThumbnail(const char* texture) {
    auto* image = static_cast<UIImage*>(UIImage::descriptor.Create());
    if (!image) return nullptr;
    image->Init();
    Attributes& a = image->attributes;
    a.position = OrnVector3(0.0f, 0.0f, 0.0f);
    a.width = kThumbWidth;
    a.height = kThumbHeight;
    a.alignment = kUIAlignCentre | kUIAlignMiddle;
    a.colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    a.given |= kUIGivenColour | kUIGivenPosition | kUIGivenSize | kUIGivenAlignment;
    // The name may lie in the caller's stack buffer, as in GalleryButtonGroup::Init, so the bare
    // pointer must not be stored; it goes through menuStrings.
    image->textureName = menuStrings.Add(texture);
    return image;
}

void GalleryButtonGroup::Init() {
    UIButtonGroup::Init();
    UIObjectDescriptor* buttonType = UIObjectDescriptor::Find("DorvinButton");
    // The type registered by name is preferred, with the built-in one as the fallback. Whichever
    // is used must derive from UIContainer, since the cast below is unchecked.
    if (!buttonType) buttonType = &DorvinButton::descriptor;
    // The grid is square, so the column count also serves as the row count. Buttons are added row
    // by row, which makes a button's child index its picture number.
    for (int r = 0; r < kGalleryColumns; r++) {
        for (int c = 0; c < kGalleryColumns; c++) {
            UIObject* button = buttonType->Create();
            if (!button) return;
            button->Init();
            button->attributes.position = OrnVector3(kCellWidth * c, kCellHeight * r, 0.0f);
            button->attributes.given |= kUIGivenPosition | kUIGivenColour;
            AddItemLast(button);
            auto* container = static_cast<UIContainer*>(button);
            char name[32];
            // Row 2, column 3 in a grid of ten columns is picture 23, "gallery_023_tn".
            snprintf(name, sizeof(name), "gallery_0%02d_tn", r * kGalleryColumns + c);
            // The order matters: the locked image is child 0 and the thumbnail child 1, and
            // GalleryScreen fetches them by these indexes.
            if (UIImage* locked = NewThumbnail("gallery_locked_tn")) container->AddItemLast(locked);
            if (UIImage* thumb = NewThumbnail(name)) container->AddItemLast(thumb);
        }
    }
}

void GalleryButtonGroup::Update() {
    // The base update has to run first: the white set below must overwrite the colour that it
    // gives the buttons.
    UIButtonGroup::Update();
    const OrnVector3& at = attributes.position;
    for (UIObject* b = firstChild; b; b = b->next) {
        // Button positions are relative to the grid, so the grid's own position is added before
        // the window test. Scrolling the grid therefore changes which buttons show.
        const float x = b->attributes.position.x + at.x;
        const float y = b->attributes.position.y + at.y;
        const bool inside =
            x >= kWindowLeft && x <= kWindowRight && y >= kWindowTop && y <= kWindowBottom;
        b->bVisible = inside ? 1 : 0;
        // A menu button's update dyes it (and so its label) green; here the label is a
        // picture, drawn in its own colours. The selected one still pulses as it is drawn.
        if (b->bEnabled) {
            OrnVector4& c = b->attributes.colour;
            c.x = c.y = c.z = 1.0f;
        }
    }
}

int GalleryButtonGroup::Message(UIMessage* message) {
    switch (message->id) {
    case kUIMessageActivate:
        UI_PlaySound(kUISoundActivate);
        return UIButtonGroup::Message(message);
    case kUIMessageSelectNext:
    case kUIMessageSelectPrevious: {
        // The sound depends on the base's answer, so a request that moves nothing stays silent.
        const int moved = UIButtonGroup::Message(message);
        if (moved) UI_PlaySound(kUISoundMoved);
        return moved;
    }
    default:
        return UIButtonGroup::Message(message);
    }
}

void GalleryScreen::Init() {
    UIScreen::Init();
    grid = nullptr;
    prompts = nullptr;
    // The two flags make three states: both 0 while browsing the grid, loading while a picture's
    // package is on its way, and viewing while the picture fills the screen.
    viewing = loading = 0;
    loadingPicture = -1;
    picture = nullptr;
}

void GalleryScreen::Resolve() {
    UIScreen::Resolve();
    // Either lookup may leave null; Update falls back to the base screen without a grid, and the
    // prompts are skipped when absent.
    grid = ui_cast<GalleryButtonGroup>(FindChild("Btns_Gallery"));
    prompts = ui_cast<PromptGroup>(FindChild("PG_Gallery"));
}

void GalleryScreen::ShowPrompts(bool on) {
    if (!prompts) return;
    for (const char* name : {"UpDown", "LeftRight", "Forward"})
        Offer(prompts->FindChild(name), on);
    prompts->Reset();
}

void GalleryScreen::OnEnter() {
    UIScreen::OnEnter();
    if (grid) {
        // Position and selection are reset together. Update keeps them in step, with the grid at
        // home minus (85 x column, 57 x row); changing one alone would put the selection off
        // centre.
        grid->attributes.position = kGridHome;
        grid->attributes.given |= kUIGivenPosition;
        grid->SetSelection(0);
        int p = 0;
        for (UIObject* b = grid->firstChild; b && p < kGalleryPictures; b = b->next, p++) {
            auto* button = static_cast<UIContainer*>(b);
            const bool open = Gallery_PictureUnlocked(p);
            if (UIObject* locked = button->GetChildItem(0)) locked->bVisible = open ? 0 : 1;
            // The thumbnail's visibility doubles as the unlock flag: Update loads a picture only
            // if its thumbnail is visible. It is worked out on entry and not again while browsing.
            if (UIObject* thumb = button->GetChildItem(1)) thumb->bVisible = open ? 1 : 0;
            b->bVisible = 1;
        }
        grid->bVisible = 1;
    }
    viewing = loading = 0;
    ShowPrompts(true);
}

// Frees the full-size picture, if there is one. It was created under the temporary memory
// override, so it is destroyed under it too, and each activation needs its matching deactivation.
// Clearing the pointer makes a second call harmless.
void GalleryScreen::DestroyPicture() {
    if (!picture) return;
    OrnHeap::ActivateTempMemOverride();
    picture->Destroy();
    OrnHeap::DeactivateTempMemOverride();
    picture = nullptr;
}

void GalleryScreen::OnExit() {
    DestroyPicture();
    UIScreen::OnExit();
}

void GalleryScreen::FreeResources() {
    // A picture still on its way is dropped with the screen.
    if (loading) {
        OrnPackage_Cancel();
        OrnPackage_Free();
        loading = 0;
    }
    DestroyPicture();
    UIScreen::FreeResources();
}

void GalleryScreen::Update() {
    if (!grid) {
        UIScreen::Update();
        return;
    }
    if (prompts) {
        for (const char* name : {"UpDown", "LeftRight", "Forward"})
            Offer(prompts->FindChild(name), !viewing);
        prompts->Reset();
    }
    // Input is read only while no load is pending, so neither a second load nor a cancel can start
    // on top of one.
    if (!loading) {
        const int selected = grid->selection;
        UIObject* button = grid->GetChildItem(selected);
        UIObject* thumb = button ? static_cast<UIContainer*>(button)->GetChildItem(1) : nullptr;
        OrnVector3& at = grid->attributes.position;
        if (UIInput_NewlyPressed(kUIButtonSelect) && !viewing) {
            // A press on a locked picture does nothing, but still takes this frame's input: the
            // directions are not looked at.
            if (thumb && thumb->bVisible && selected >= 0 && selected < kGalleryPictures) {
                char file[32];
                snprintf(file, sizeof(file), "gallery_%03d.tex", selected);
                OrnHeap::ActivateTempMemOverride();
                // The load runs on past this call; later updates poll it through
                // OrnPackage_IsLoaded. Until then the grid stays on screen.
                OrnPackage_LoadDynamic(file, false, file);
                OrnHeap::DeactivateTempMemOverride();
                DestroyPicture();
                loading = 1;
                // Remembered because the material's name is built from it when the package
                // arrives, in a later frame.
                loadingPicture = selected;
            }
        } else if (UIInput_NewlyPressed(kUIButtonCancel)) {
            if (viewing) {
                // Going back to the grid keeps the material; it is released when another picture
                // is chosen or the screen is left.
                viewing = 0;
                grid->bVisible = 1;
            } else {
                if (UISystem* system = ui_cast<UISystem>(GetRoot()))
                    Send(system, kUIMessagePopScreen);
                DestroyPicture();
            }
        } else if (!viewing) {
            bool moved = true;
            if (UIControls_DirectionPressed(kFrontEndUp)) {
                // Moving up from the top row wraps to the bottom one. With ten columns and a
                // hundred pictures, picture 3 gives -7, then 93, and the grid moves from y 230 to
                // 230 - 513 = -283, where row 9 (offset 513) lands on 230 again.
                int s = selected - kGalleryColumns;
                if (s < 0) {
                    s += kGalleryPictures;
                    at.y -= kCellHeight * 9;
                } else {
                    at.y += kCellHeight;
                }
                grid->SetSelection(s);
            } else if (UIControls_DirectionPressed(kFrontEndDown)) {
                int s = selected + kGalleryColumns;
                if (s < kGalleryPictures) {
                    at.y -= kCellHeight;
                } else {
                    // From the bottom row the selection returns to the same column at the top: 93
                    // - (100 - 10) = 3 with ten columns and a hundred pictures.
                    s = selected - (kGalleryPictures - kGalleryColumns);
                    at.y += kCellHeight * 9;
                }
                grid->SetSelection(s);
            } else if (UIControls_DirectionPressed(kFrontEndLeft)) {
                // Left and right wrap within the row: with ten columns, picture 20 goes to 29 and
                // the grid shifts by 9 cells, 765 units. The literal 9 here and in the vertical
                // moves is the column count less one and must change with it.
                if (selected % kGalleryColumns != 0) {
                    grid->SetSelection(selected - 1);
                    at.x += kCellWidth;
                } else {
                    grid->SetSelection(selected + 9);
                    at.x -= kCellWidth * 9;
                }
            } else if (UIControls_DirectionPressed(kFrontEndRight)) {
                if (selected % kGalleryColumns != kGalleryColumns - 1) {
                    grid->SetSelection(selected + 1);
                    at.x -= kCellWidth;
                } else {
                    grid->SetSelection(selected - 9);
                    at.x += kCellWidth * 9;
                }
            } else {
                moved = false;
            }
            if (moved) {
                UI_PlaySound(kUISoundMoved);
                UIScreen::Update();
                return;
            }
        }
    } else if (OrnPackage_IsLoaded(nullptr, nullptr)) {
        loading = 0;
        viewing = 1;
        grid->bVisible = 0;
        char name[32];
        snprintf(name, sizeof(name), "gallery_%03d", loadingPicture);
        OrnHeap::ActivateTempMemOverride();
        // The material is made while the package is still held; OrnPackage_Free follows once the
        // texture has been looked up. Picture 7 loads from "gallery_007.tex" and is found as
        // "gallery_007", so both names need the same three digits.
        picture = FrontEnd_CreateFlatMaterial(name, kMaterialNoZTest | kMaterialNoZWrite);
        OrnPackage_Free();
        OrnHeap::DeactivateTempMemOverride();
    }
    UIScreen::Update();
}

void GalleryScreen::Draw(RenderContext* context) {
    if (viewing && !loading) {
        if (View* view = View::pCurrentView) view->ClearBuffer(0, 0, 0, 128);
        FrontEnd_ScreenQuad(picture, 0.0f, 0.0f, 640.0f, 512.0f, OrnVector4(1, 1, 1, 1));
    }
    // The base draws last, which puts the screen's own controls over the picture.
    UIScreen::Draw(context);
}

// ---- bonus movies ----

bool BonusMovies_Unlocked(int movie) {
    if (movie < 0 || movie >= kBonusMovies) return false;
    // The extras switch opens any movie in range, whatever the progress.
    if (gb.extrasUnlocked) return true;
    GameStateData& data = gb.gameStateData;
    switch (movie) {
    case 0:
        return data.GetLevelVisited(kLevelW1a);
    case 1:
        return data.GetPlayOnce(23);
    case 2:
        // Levels without smashables are passed over, as they have no pickup to collect that could
        // satisfy the test.
        for (int level = 0; level < kGameLevels; level++)
            if (gSmashablesPerLevel[level] > 0 && !data.GetSmashPickupCollected(level))
                return false;
        return true;
    default:
        // Needs the chips of all levels; a level with a count of 0 adds no condition.
        for (int level = 0; level < kGameLevels; level++)
            for (int i = 0; i < gNavChipsPerLevel[level]; i++)
                if (!data.GetNavChipCollected(level, i)) return false;
        return true;
    }
}

void BonusMoviesScreen::Init() {
    UIScreen::Init();
    buttons = nullptr;
    txtUnlock = nullptr;
    for (u8& u : unlocked)
        u = 0;
}

void BonusMoviesScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<NoisyButtonGroup>(FindChild("Btns_Movies"));
    txtUnlock = ui_cast<UIText>(FindChild("Txt_Unlock"));
}

static void ShowUnlockText(UIText* t, int movie) {
    if (!t) return;
    // The hints are consecutive strings from 145 on, in movie order: movie 2 shows string 147.
    t->stringId = 145 + movie;
    t->bVisible = 1;
}

void BonusMoviesScreen::OnEnter() {
    UIScreen::OnEnter();
    // The unlock state is sampled on entry, and Update works from this copy.
    for (int i = 0; i < kBonusMovies; i++)
        unlocked[i] = BonusMovies_Unlocked(i) ? 1 : 0;
    UIObject* first = buttons ? buttons->GetChildItem(0) : nullptr;
    // Button 0 gets its shade here because Update greys a locked button only while it isn't
    // selected.
    const float shade = unlocked[0] ? 1.0f : 0.5f;
    if (!unlocked[0])
        ShowUnlockText(txtUnlock, 0);
    else if (txtUnlock)
        txtUnlock->bVisible = 0;
    if (first) {
        first->attributes.colour = OrnVector4(shade, shade, shade, 1.0f);
        first->attributes.given |= kUIGivenColour;
    }
}

void BonusMoviesScreen::Update() {
    // The base update comes first, so the grey set below is what a locked, unselected button is
    // drawn with.
    UIScreen::Update();
    if (!buttons) return;
    const int selected = buttons->selection;
    for (int i = 0; i < kBonusMovies; i++) {
        UIObject* b = buttons->GetChildItem(i);
        if (b && !unlocked[i] && i != selected) {
            b->attributes.colour = OrnVector4(0.5f, 0.5f, 0.5f, 1.0f);
            b->attributes.given |= kUIGivenColour;
        }
    }
    // The range test stands before the array access, as the selection may lie outside the movies.
    // In that case neither branch below runs.
    const bool open = selected >= 0 && selected < kBonusMovies && unlocked[selected];
    if (open) {
        if (txtUnlock) txtUnlock->bVisible = 0;
        // Activation is sent from here, for an unlocked movie alone; a locked one shows its hint
        // instead.
        if (UIInput_NewlyPressed(kUIButtonSelect)) Send(buttons, kUIMessageActivate);
    } else if (selected >= 0 && selected < kBonusMovies) {
        ShowUnlockText(txtUnlock, selected);
    }
}

// ---- credits ----

const char* CreditsScreen::MaskFor(int displayMode) {
    return displayMode == 0 ? "pal" : "ntsc";
}

void CreditsScreen::Init() {
    UIScreen::Init();
    scroll = 0.0f;
    phase = kRollText;
    logoBase = 0.0f;
    iniLoaded = 0;
    for (Material*& m : logos)
        m = nullptr;
    lineText[0] = 0;
}

// Replaces the roll with text from memory. Flags 0 keep the empty lines, as when the file is read,
// and the loaded flag stops LoadResources from reading the file over it.
void CreditsScreen::ParseCredits(const char* text, int length, const char* mask) {
    if (iniLoaded) ini.Deinit();
    ini = OrnIni{};
    ini.ParseData(text, length, 0);
    ini.mask = mask;
    iniLoaded = 1;
}

void CreditsScreen::LoadResources() {
    UIScreen::LoadResources();
    if (!iniLoaded) {
        // Empty lines are kept: they are the roll's gaps.
        ini = OrnIni{};
        iniLoaded = ini.Init("credits.ini", 0, MaskFor(gDisplay.region)) ? 1 : 0;
        if (!iniLoaded) OSReport("credits.ini is missing: the roll shows the logos alone\n");
    }
    // Slots that already hold a material are skipped, so a repeated call does not create them
    // twice.
    for (int i = 0; i < kCreditsLogos; i++)
        if (!logos[i]) logos[i] = FrontEnd_CreateFlatMaterial(kLogoNames[i], kMaterialNoZTest);
}

void CreditsScreen::FreeResources() {
    if (iniLoaded) ini.Deinit();
    iniLoaded = 0;
    for (Material*& m : logos) {
        if (m) m->Destroy();
        m = nullptr;
    }
    UIScreen::FreeResources();
}

void CreditsScreen::OnEnter() {
    UIScreen::OnEnter();
    scroll = 0.0f;
    phase = kRollText;
    logoBase = 0.0f;
    NyxSound_PlayMusic(kNyxMusicCredits, kMusicFade, kMusicFade, -1);
}

void CreditsScreen::OnExit() {
    NyxSound_PlayMusic(kNyxMusicMainMenu, kMusicFade, kMusicFade, -1);
    UIScreen::OnExit();
}

void CreditsScreen::Update() {
    // After the game, A goes on to the level select and B to the front end; that frame
    // does nothing else.
    if (gGMState.currentState == kGameStateEndOfGame) {
        if (UIInput_NewlyPressed(kUIButtonSelect)) {
            gGMState.SwitchState(kGameStateLevelSelect, 0, 0);
            return;
        }
        if (UIInput_NewlyPressed(kUIButtonCancel)) {
            gGMState.SwitchState(kGameStateFrontEnd, 0, 0);
            return;
        }
    }
    UIScreen::Update();
    const float dt = gUpdateTimeDelta;
    switch (phase) {
    case kRollText: {
        // Stick up rolls back, stick down rolls forward faster, and a centred stick leaves the
        // normal pace: half down gives 160 x 0.5 = 80 units a second against 40. Rolling back
        // stops once the scroll is down to 10.
        const float v = UIInput()->stickY;
        if (v > 0.0f) {
            if (scroll > kNoBackBelow) scroll -= kStickSpeed * v * dt;
        } else if (v < 0.0f) {
            scroll += kStickSpeed * -v * dt;
        } else {
            scroll += kRollSpeed * dt;
        }
        break;
    }
    case kRollLogos:
        scroll += kRollSpeed * dt;
        break;
    default:
        // Sent on each update for as long as the roll stands finished. The phase is moved on by
        // the two Walk methods, not here.
        events[kUIScreenOnSelectPressed].Send();
        break;
    }
}

// Lays out the text roll from its first line at each call and hands the visible lines to draw. It
// also ends the text phase, so it has to be called for the roll to go on; draw may be null. The
// item's text is valid only during the callback, since credit lines share one buffer.
void CreditsScreen::WalkText(void (*draw)(const CreditsItem& item, void* user), void* user) {
    if (phase != kRollText) return;
    float y = kCreditsBottomY - scroll;
    OrnIniLine* l = iniLoaded ? ini.GetFirstLine() : nullptr;
    if (!l) {
        // Nothing to roll: straight on to the logos.
        phase = kRollLogos;
        logoBase = scroll;
        return;
    }
    bool ended = true;
    for (; l; l = ini.GetNextLine(l)) {
        // Lines below the bottom edge can't show, so the walk stops. The roll has then not ended,
        // as there is text still to come.
        if (y > kCreditsBottomY) {
            ended = false;
            break;
        }
        const bool visible = y > kCreditsTopY && y < kCreditsBottomY;
        // The alpha of a line drawn; a line outside the band has none (its fade may lie
        // beyond any integer when the scroll is far past the roll).
        const float fade =
            Min3(1.0f, (kCreditsBottomY - y) / kFadeSpan, (y - kCreditsTopY) / kFadeSpan);
        // Alpha runs from 0 to 128 within 50 units of an edge. At scroll 100, a heading stands 100
        // above the bottom and the credits after it 60 and 26 above; away from the top edge, the
        // last has 26 / 50 = 0.52, so alpha 66.
        const int alpha = visible ? int(128.0f * fade) : 0;
        const char* section = l->GetSectionName();
        // A numeric section is a heading, a field outside any section header is a credit, and
        // whatever else comes, such as an empty line, is a gap.
        if (section && IsNumber(section)) {
            const char* heading = HeadingString(section);
            if (visible && heading && draw) draw({CreditsItem::kHeading, y, alpha, heading}, user);
            y += kHeadingStep;
        } else if (!section && l->fieldId != kIniNoId) {
            Extras_JoinLine(l, lineText, sizeof(lineText));
            if (visible && draw) draw({CreditsItem::kCredit, y, alpha, lineText}, user);
            y += kCreditStep;
        } else {
            y += kGapStep;
        }
    }
    // Here y is the place after the last line, so the text ends when that has passed the top. The
    // scroll at this moment becomes the logos' starting point.
    if (ended && y <= kCreditsTopY) {
        phase = kRollLogos;
        logoBase = scroll;
    }
}

void CreditsScreen::WalkLogos(void (*draw)(int logo, float y, float alpha, void* user),
                              void* user) {
    if (phase != kRollLogos) return;
    // Subtracting the scroll already used by the text starts the first logo's centre at the bottom
    // edge.
    float y = kCreditsBottomY - scroll + logoBase;
    float last = y;
    for (int i = 0; i < kCreditsLogos; i++) {
        float alpha = 0.0f;
        if (y >= kCreditsTopFadeY && y <= kCreditsBottomFadeY)
            alpha = Min3(1.0f, (kCreditsBottomFadeY - y) / kFadeSpan,
                         (y - kCreditsTopFadeY) / kFadeSpan);
        // Called for each logo, also at alpha 0. Unlike the text's 0 to 128, this alpha runs from
        // 0 to 1.
        if (draw) draw(i, y, alpha, user);
        last = y;
        // Positions are centres, so the step is half of each height plus a gap of 30: 64 + 64 + 30
        // = 158 between the first two, 32 + 64 + 30 = 126 from the third to the fourth.
        if (i + 1 < kCreditsLogos)
            y += kLogoSizes[i + 1][1] * 0.5f + kLogoSizes[i][1] * 0.5f + 30.0f;
    }
    // Finished when the last logo's centre has passed the top edge.
    if (last < kCreditsTopY) phase = kRollFinished;
}

void CreditsScreen::Draw(RenderContext* context) {
    UIScreen::Draw(context);
    WalkText(
        [](const CreditsItem& item, void*) {
            Font* font = TextFont();
            if (!font) return;
            const bool heading = item.kind == CreditsItem::kHeading;
            // The height is cut to whole units before drawing.
            font->DrawString2dWrapped(item.text, 320.0f, float(int(item.y)), 460.0f,
                                      heading ? kHeadingStep : kCreditStep, heading ? 1.0f : 0.8f,
                                      1, Green(item.alpha));
        },
        nullptr);
    // Runs after the text walk, so the logos begin in the same frame in which the text ends.
    WalkLogos(
        [](int logo, float y, float alpha, void* user) {
            auto* self = static_cast<CreditsScreen*>(user);
            const float hw = kLogoSizes[logo][0] * 0.5f, hh = kLogoSizes[logo][1] * 0.5f;
            FrontEnd_ScreenQuad(self->logos[logo], 320.0f - hw, y - hh, 320.0f + hw, y + hh,
                                OrnVector4(1, 1, 1, alpha));
        },
        this);
}

// ---- bio cards ----

const char* BioCardScreen::FileFor(int language) {
    return language == kLanguageFrench ? "bio_fr.ini" : "bio_en.ini";
}

int BioCardScreen::CharacterOf(const char* id) {
    if (!id) return -1;
    // Case-sensitive, and the first word in table order wins: an id that contains "Rusko" gives 3,
    // one without a known word -1.
    for (int i = 0; i < kCharacterCount; i++)
        if (strstr(id, kCharacters[i].word)) return i;
    return -1;
}

void BioCardScreen::Init() {
    UIScreen::Init();
    pictureTimer = 0.0f;
    currentPicture = 0;
    for (Material*& m : pictures)
        m = nullptr;
    iniLoaded = 0;
    character = -1;
    sectionLine = line = nullptr;
    lineText[0] = 0;
    textFade = 0.0f;
    textPhase = kTextStart;
}

// Must run again whenever the ini is replaced, because sectionLine points into it. An unknown
// character or a missing file leaves it null, and StepText then shows nothing.
void BioCardScreen::FindSection() {
    character = CharacterOf(id);
    sectionLine = nullptr;
    line = nullptr;
    if (character >= 0 && iniLoaded)
        sectionLine = ini.GotoLine(kCharacters[character].section, nullptr);
}

void BioCardScreen::ParseBio(const char* text, int length) {
    if (iniLoaded) ini.Deinit();
    ini = OrnIni{};
    ini.ParseData(text, length, kIniFlagNoEmptyLines | kIniFlagNoComma);
    iniLoaded = 1;
    FindSection();
}

void BioCardScreen::LoadResources() {
    UIScreen::LoadResources();
    if (!iniLoaded) {
        const char* file = FileFor(Translation_GetLanguage());
        // A missing language file falls back to the English one.
        if (!FileSys_Exists(file, nullptr)) file = "bio_en.ini";
        ini = OrnIni{};
        iniLoaded = ini.Init(file, kIniFlagNoEmptyLines | kIniFlagNoComma) ? 1 : 0;
        if (!iniLoaded) OSReport("%s is missing: the bio cards show no text\n", file);
    }
    FindSection();
    if (character >= 0) {
        for (int i = 0; i < kBioPictures; i++) {
            if (pictures[i]) continue;
            char name[32];
            // Pictures are numbered from 1: index 0 of Rusko's is "fx_bio_rusko01".
            snprintf(name, sizeof(name), kCharacters[character].pictures, i + 1);
            pictures[i] = FrontEnd_CreateFlatMaterial(name, kMaterialNoZTest | kMaterialNoZWrite);
        }
    }
}

void BioCardScreen::FreeResources() {
    if (iniLoaded) ini.Deinit();
    iniLoaded = 0;
    // These point into the ini just released, so they are cleared with it.
    sectionLine = line = nullptr;
    for (Material*& m : pictures) {
        if (m) m->Destroy();
        m = nullptr;
    }
    UIScreen::FreeResources();
}

void BioCardScreen::OnEnter() {
    UIScreen::OnEnter();
    pictureTimer = 0.0f;
    currentPicture = 0;
    textFade = 0.0f;
    textPhase = kTextStart;
    line = nullptr;
}

void BioCardScreen::Update() {
    UIScreen::Update();
    // Tested before the time is added, so the picture changes on the update after the timer has
    // passed 15 seconds; the last one is followed by the first.
    if (pictureTimer > kPictureSeconds) {
        pictureTimer = 0.0f;
        currentPicture = (currentPicture + 1) % kBioPictures;
    }
    pictureTimer += gUpdateTimeDelta;
}

// A card line: a field line with values inside the character's section.
bool BioCardScreen::TakeLine(OrnIniLine* l) {
    // The next section's header is refused here, which keeps a card within its own section. On
    // refusal the current line and its text are left as they were.
    if (!l || l->sectionId != kIniNoId || l->fieldId == kIniNoId || l->dataCount <= 0) return false;
    line = l;
    Extras_JoinLine(l, lineText, sizeof(lineText));
    return true;
}

// Advances the card's text by dt and returns what to draw with its alpha, or null. A line fades in
// for about 1 second, holds for 6 and fades out for 1. Because it moves time on, it must be called
// once a frame.
const char* BioCardScreen::StepText(float dt, int* alpha) {
    *alpha = 0;
    if (!sectionLine) return nullptr;
    if (textPhase == kTextStart) {
        // A section without card lines shows nothing.
        if (!TakeLine(ini.PeekNextLine(sectionLine))) {
            line = nullptr;
            return nullptr;
        }
        textFade = 0.0f;
        textPhase = kTextFadeIn;
    }
    switch (textPhase) {
    case kTextFadeIn:
        // The alpha is taken before the time is added, so it can't pass 128; at 0.5 it is 64.
        if (textFade <= 1.0f) {
            *alpha = int(128.0f * textFade);
            textFade += dt;
        } else {
            textPhase = kTextHold;
            textFade = 0.0f;
            *alpha = 128;
        }
        break;
    case kTextHold:
        *alpha = 128;
        textFade += dt;
        if (textFade > kHoldSeconds) {
            textPhase = kTextFadeOut;
            // The fade-out counts down from 1, so the same factor gives the falling alpha.
            textFade = 1.0f;
        }
        break;
    default:
        if (textFade >= 0.0f) {
            *alpha = int(128.0f * textFade);
            textFade -= dt;
        } else {
            // Takes the next line, or the section's first when there is none, so the text repeats;
            // a section with one line shows it again and again.
            if (!TakeLine(ini.PeekNextLine(line)) && !TakeLine(ini.PeekNextLine(sectionLine))) {
                line = nullptr;
                textPhase = kTextStart;
                return nullptr;
            }
            textPhase = kTextFadeIn;
            textFade = 0.0f;
            *alpha = 0;
        }
        break;
    }
    return line ? lineText : nullptr;
}

void BioCardScreen::Draw(RenderContext* context) {
    UIScreen::Draw(context);
    FrontEnd_ScreenQuad(pictures[currentPicture], 210.0f - 120.0f, 220.0f - 120.0f, 210.0f + 120.0f,
                        220.0f + 120.0f, OrnVector4(1, 1, 1, 1));
    int alpha = 0;
    // Stepped before the font is checked, so the text keeps its pace even when there is no font to
    // draw it.
    const char* text = StepText(gUpdateTimeDelta, &alpha);
    Font* font = TextFont();
    if (text && font)
        font->DrawString2dWrapped(text, 445.0f, 220.0f, 210.0f, 200.0f, 1.0f,
                                  kUIAlignCentre | kUIAlignMiddle, Green(alpha));
}
