// The pause menu's six information pages (the map, the level, the collectables, the enemies,
// the companion and the gadgets of the current level) and what they share: finding their
// elements, translated and formatted texts, placing a 3D model on a layout element in the
// pause view, and the shading of what the player has not found yet.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/fx/animscript.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uiwidgets.h"

class Material;
class Model;
class Texture;

// ---- shared procedures ----

// A direct child of parent by name, of type T; a missing or mistyped element is reported
// (naming the page) and gives null.
UIObject* PausePage_Lookup(UIObject* page, UIObject* found, const char* name);
template <typename T> T* PausePage_Child(UIObject* page, UIContainer* parent, const char* name) {
    T* hit = ui_cast<T>(parent ? parent->FindChild(name) : nullptr);
    return static_cast<T*>(PausePage_Lookup(page, hit, name));
}
// The same through UIObject::Find (the page, its parent, then the root).
template <typename T> T* PausePage_Find(UIObject* page, const char* name) {
    T* hit = ui_cast<T>(page->Find(name));
    return static_cast<T*>(PausePage_Lookup(page, hit, name));
}

// Translation string stringId used as a format of `count` integers (only "%d" is replaced);
// a string with other conversions or more "%d"s than values is reported once and shown with
// them as they stand.
void PausePage_Format(char* out, int size, int stringId, const int* values, int count);

// Models and scripts by name; a missing one is reported and gives null.
Model* PausePage_CreateModel(const char* name, const char* animName);
OrnAnimScript* PausePage_CreateScript(const char* name);
// Plays an animation of a script at speed 1 without blending (nothing for a missing one).
void PausePage_PlayAnim(OrnAnimScript* script, const char* anim);
// Advances a script and applies it to its model's animation.
void PausePage_Animate(OrnAnimScript* script, Model* model);

// The 3D point at a depth on the view ray through an element's layout position: through the
// page's render context, or raw (the layout x and y as they stand). False without an element
// or a current view.
bool PausePage_AnchorPoint(const UIObject* anchor, const RenderContext* context, float depth,
                           bool raw, OrnVector3* out);
// Gives the model its local-to-world matrix (fourth column 0, 0, 0, 1), tells it when asked,
// and draws it without a sub-object list. Nothing for a null model.
void PausePage_DrawAt(Model* model, const Matrix& m, bool told);
// Found: tint white and no render-type override; missing: the tint and the prelit type 3.
void PausePage_Shade(Model* model, bool found, float missingGrey);
// The 2D mode off for the page's models; the previous mode comes back with RestoreOrtho.
bool PausePage_OrthoOff();
void PausePage_RestoreOrtho(bool previous);
// Shows or hides an element with the Show and Hide messages.
void PausePage_Show(UIObject* o, bool show);

struct HudModelPose;
// The current level, or -1 (reported, naming the page) outside 0..12.
int PausePage_Level(const UIObject* page);
// The gadget and the invention whose parts lie in a level; -1 for none.
int PausePage_Gadget(int level);
int PausePage_Invention(int level);
// Chips (or white candies) of a level found so far.
int PausePage_Found(int level, bool chips);
// A gadget part or invention piece at an anchor point at depth 500: its pivot offset, its
// pose's scale times scaleFactor, its pose's rotation, then the point.
void PausePage_PlaceCollectable(Model* model, const UIObject* anchor, RenderContext* context,
                                const OrnVector3& offset, const HudModelPose& pose,
                                float scaleFactor);

// Translation strings of the pages.
enum {
    kPauseStringLevelNames = 730, // + level
    kPauseStringTotalFormat = 720,
};

// ---- the map page ----
class PauseMapInfoScreen : public UIScreen {
  public:
    OrnVector3 radarPosition;

    static UIObjectDescriptor descriptor;
    void Resolve() override;
    void Draw(RenderContext* context) override;
};

// ---- the level page ----
class PauseLevelInfoScreen : public UIScreen {
  public:
    int gadget;
    Model* partModels[3];
    UIContainer* partAnchors[3];
    UIText* partsLabel;
    int invention;
    Model* pieceModels[5];
    UIContainer* pieceAnchors[5];
    UIText* piecesLabel;
    int level;
    OrnVector3 spin;
    Model* batteryModel;
    UIContainer* batteryAnchor;
    SliderBarImage* batteryBar;
    UIContainer* lifeRingsAnchor;
    UIText* livesText;
    OrnAnimScript lifeRingsScript;
    Model* lifeRingsModel;
    Material* atoms[3];
    Model* chipModel;
    UIContainer* chipAnchor;
    UIText* chipText;
    Model* candyModel;
    UIContainer* candyAnchor;
    UIText* candyText;
    UIContainer* smashAnchor;
    UIText* smashText;
    OrnAnimScript* smashScript;
    Model* smashModel;
    float smashScale;
    u8 lifeRingsLoaded;
    char livesLine[16], chipLine[16], candyLine[16], smashLine[16];

    static UIObjectDescriptor descriptor;
    void Init() override;
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void Draw(RenderContext* context) override;

  private:
    void DrawLifeRings();
};

// ---- the collectables page ----
enum { kPauseCollectItems = 15 };
class PauseCollectInfoScreen : public UIScreen {
  public:
    int level;
    int item;
    int gadget, invention;
    OrnVector3 rotation;
    UIContainer* modelAnchor;
    UIText* heading;
    UIText* description;
    UIText* levelCount;
    UIText* totalCount;
    Model* models[kPauseCollectItems];
    char levelLine[32], totalLine[64];

    static UIObjectDescriptor descriptor;
    void Init() override;
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void Draw(RenderContext* context) override;
    // Whether an item is offered in this level (item 0 always is).
    bool Offered(int i) const { return i == 0 || (i > 0 && i < kPauseCollectItems && models[i]); }
};

// ---- the companion page ----
class PauseRuskoInfoScreen : public UIScreen {
  public:
    int level;
    int view;
    UIText* heading;
    UIText* description;
    UIContainer* modelAnchor;
    OrnAnimScript heroScript;
    Model* ruskoModel;
    Model* heroModel;
    Model* shieldModel;
    Model* vehicleModel;
    u8 heroScriptLoaded;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void Draw(RenderContext* context) override;
    void SetView(int v);
};

// ---- the tools page ----
class PauseToolInfoScreen : public UIScreen {
  public:
    int gadget;
    UIText* heading;
    UIText* description;
    UIContainer* modelAnchor;
    UIObject* noneNote; // "Grp_NoGadgets", shown while no gadget is assembled; optional
    Model* models[5];

    static UIObjectDescriptor descriptor;
    void Init() override;
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void Draw(RenderContext* context) override;
    bool Offered(int g) const;
    void ShowTexts();
};

// ---- the enemies page ----
enum { kPauseEnemySlots = 7, kPauseEnemyParts = 3 };
struct PauseEnemyPart {
    OrnAnimScript* script;
    Model* model;
};
class PauseEnemyInfoScreen : public UIScreen {
  public:
    int level;
    int index;
    int count;
    PauseEnemyPart slots[kPauseEnemySlots][kPauseEnemyParts];
    UIContainer* modelAnchor;
    UIText* heading;
    UIText* description;
    UIObject* notMetNote; // "Txt_NotMet", shown in place of the description; optional
    Material* skinMaterial;
    Texture* skinTexture;

    static UIObjectDescriptor descriptor;
    void Init() override;
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    void Draw(RenderContext* context) override;
    void SetTexts(bool checkMet);
};

// The enemy kinds of a level (0 for a level outside 0..12).
int PauseEnemy_Count(int level);
