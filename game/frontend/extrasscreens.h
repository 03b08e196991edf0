// The front end's extras: the picture gallery (a 10 by 10 grid of thumbnails, one picture
// for each white candy collected, any unlocked one viewed full screen), the four bonus
// movies unlocked by progress, the credits roll read from "credits.ini" (also shown by the
// end-of-game state) and the character bio cards read from "bio_en.ini" or "bio_fr.ini".
// The unlock-extras switch opens every picture and movie.
#pragma once
#include "engine/core/ini.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiwidgets.h"

class Material;

enum {
    kGalleryPictures = 100,
    kGalleryColumns = 10,
    kBonusMovies = 4,
    kCreditsLogos = 5,
    kBioPictures = 3,
    kExtrasTextMax = 256, // a credit or card line longer than this is cut
};

// The level and candy of a gallery picture (pictures follow the candy order); false outside
// 0..99.
bool Gallery_PictureCandy(int picture, int* level, int* candy);
// Whether a picture can be opened: its candy is collected or the extras are unlocked.
bool Gallery_PictureUnlocked(int picture);

class GalleryButtonGroup : public UIButtonGroup {
  public:
    static UIObjectDescriptor descriptor;
    void Init() override;
    void Update() override;
    int Message(UIMessage* message) override;
};

class GalleryScreen : public UIScreen {
  public:
    GalleryButtonGroup* grid;
    PromptGroup* prompts;
    u8 viewing;
    u8 loading;
    int loadingPicture;
    Material* picture;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void Draw(RenderContext* context) override;
    void FreeResources() override;

  private:
    void DestroyPicture();
    void ShowPrompts(bool on);
};

// Whether a bonus movie (0..3) is unlocked by progress or the unlock-extras switch.
bool BonusMovies_Unlocked(int movie);

class BonusMoviesScreen : public UIScreen {
  public:
    NoisyButtonGroup* buttons;
    UIText* txtUnlock;
    u8 unlocked[kBonusMovies];

    static UIObjectDescriptor descriptor;
    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
};

// Roll constants (units of the 640 by 512 screen).
inline constexpr float kCreditsTopY = 100.0f;
inline constexpr float kCreditsTopFadeY = 130.0f;
inline constexpr float kCreditsBottomY = 350.0f;
inline constexpr float kCreditsBottomFadeY = 320.0f;

// One line of the roll as drawn: its kind, top y, alpha byte and text.
struct CreditsItem {
    enum Kind { kHeading, kCredit } kind;
    float y;
    int alpha;
    const char* text;
};

class CreditsScreen : public UIScreen {
  public:
    float scroll;
    enum { kRollText = 0, kRollLogos = 1, kRollFinished = 2 };
    int phase;
    float logoBase;
    OrnIni ini;
    u8 iniLoaded;
    Material* logos[kCreditsLogos];
    char lineText[kExtrasTextMax];

    static UIObjectDescriptor descriptor;
    void Init() override;
    void LoadResources() override;
    void FreeResources() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void Draw(RenderContext* context) override;

    // Reads the roll from text instead of "credits.ini" (tests, the fuzz target).
    void ParseCredits(const char* text, int length, const char* mask);
    // The mask of the display mode: "pal" for mode 0, "ntsc" otherwise.
    static const char* MaskFor(int displayMode);
    // The text's walk: calls draw for each line to be drawn, and moves on to the logos when the
    // file's end has passed the top. The logos': their centre y and alpha, then finished.
    void WalkText(void (*draw)(const CreditsItem& item, void* user), void* user);
    void WalkLogos(void (*draw)(int logo, float y, float alpha, void* user), void* user);
};

class BioCardScreen : public UIScreen {
  public:
    float pictureTimer;
    int currentPicture;
    Material* pictures[kBioPictures];
    OrnIni ini;
    u8 iniLoaded;
    int character; // -1: the id names none
    OrnIniLine* sectionLine;
    OrnIniLine* line; // the line being shown, or null
    char lineText[kExtrasTextMax];
    float textFade;
    enum { kTextStart = 0, kTextFadeIn = 1, kTextHold = 2, kTextFadeOut = 3 };
    int textPhase;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void LoadResources() override;
    void FreeResources() override;
    void OnEnter() override;
    void Update() override;
    void Draw(RenderContext* context) override;

    // The bio file for a language: "bio_fr.ini" for French, "bio_en.ini" for the others.
    static const char* FileFor(int language);
    // The character an id names (0 Dorvin .. 4 Tavik), or -1.
    static int CharacterOf(const char* id);
    // Reads the cards from text instead of the bio file (tests, the fuzz target).
    void ParseBio(const char* text, int length);
    // One draw's step of the text cycle by dt: the text to show (null for none) and its
    // alpha byte.
    const char* StepText(float dt, int* alpha);

  private:
    void FindSection();
    bool TakeLine(OrnIniLine* l);
};

// A line's name and values joined by blanks, cut to the buffer.
void Extras_JoinLine(OrnIniLine* line, char* out, int size);
