// The collectables, companion and tools pages of the pause menu.
#include <cstdio>

#include "engine/core/globals.h"
#include "engine/core/math/vector.h"
#include "engine/render/model.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/hud/hud.h"
#include "game/pause/pausepages.h"
#include "game/pause/pausescreens.h"
#include "ui/framework/uicontrols.h"

namespace {
const float kTwoPi = 6.28318531f;
const float kMissingGrey = 0.2f;

// The pickups every level offers (items 0 to 6) and their texts.
const char* const kPickupModels[7] = {"prop_Battery",   "prop_Battery_Big",  "prop_HealthBonus",
                                      "prop_LifeBonus", "prop_Movie_Camera", "prop_Chip_Nav",
                                      "prop_Candy"};
// An item number is also its slot in models: 0 to 6 are pickups, 7 to 9 the gadget's parts, 10 to
// 14 the invention's pieces. The larger values are text id bases to which an index is added; each
// description base lies 120 above its heading base.
enum {
    kItemMovieCamera = 4,
    kItemChips = 5,
    kItemCandy = 6,
    kFirstPart = 7,
    kFirstPiece = 10,
    kPickupHeadings = 280,
    kPickupDescriptions = 400,
    kPartHeadings = 190,
    kPartDescriptions = 310,
    kPieceHeadings = 230,
    kPieceDescriptions = 350,
};

// The levels whose smashables hide a movie camera: those with smashables.
bool HasMovieCamera(int level) {
    // The range test comes first, so an unknown, negative level never indexes the table and simply
    // has no camera.
    return level >= 0 && level < kGameLevels && gSmashablesPerLevel[level] > 0;
}

// A step of the selection through 0..last, wrapping.
int Step(int value, int direction, int last) {
    // With last at 14, right from 14 gives 15 and wraps to 0, and left from 0 gives -1 and wraps
    // to 14.
    value += direction;
    if (value < 0) return last;
    if (value > last) return 0;
    return value;
}

int Direction() {
    if (UIControls_DirectionPressed(kFrontEndLeft)) return -1;
    if (UIControls_DirectionPressed(kFrontEndRight)) return 1;
    return 0;
}

// The companion's vehicle in a level: its model, upgrade and texts.
struct Vehicle {
    int level;
    const char* model;
    // The index for GetRuskoUpgradeCollected. Index 0 is the shield of view 1, so the vehicles
    // start at 1.
    int upgrade;
    int heading;
    int description;
};
const Vehicle kVehicles[4] = {
    {1, "a_ruskogokart", 1, 672, 682},
    {4, "a_ruskoraft", 2, 673, 683},
    {7, "a_ruskojetski", 3, 674, 684},
    {10, "a_RuskoJetboard", 4, 675, 685},
};
// Points into the constant table, or is null for a level without a vehicle, so callers must test
// the result.
const Vehicle* VehicleOf(int level) {
    for (const Vehicle& v : kVehicles)
        if (v.level == level) return &v;
    return nullptr;
}

// Takes the pointer by reference and clears it, so a second call does nothing and later null tests
// still hold.
void DestroyModel(Model*& m) {
    if (m) m->Destroy();
    m = nullptr;
}
} // namespace

// ---- the collectables page ----

UI_DESCRIPTOR_DEFINE(PauseCollectInfoScreen, &UIScreen::descriptor);

void PauseCollectInfoScreen::Init() {
    UIScreen::Init();
    level = PausePage_Level(this);
    item = 0;
    // A negative gadget or invention means that this level has none. LoadResources then leaves
    // those slots null, which keeps their items out of the selection.
    gadget = PausePage_Gadget(level);
    invention = PausePage_Invention(level);
    rotation = OrnVector3(kPi / 16.0f, 0.0f, 0.0f);
    modelAnchor = nullptr;
    heading = description = levelCount = totalCount = nullptr;
    for (Model*& m : models)
        m = nullptr;
    levelLine[0] = totalLine[0] = '\0';
}

// A null slot in models is what marks an item as absent: Update skips it. The level, gadget and
// invention must therefore be set by Init before this runs.
void PauseCollectInfoScreen::LoadResources() {
    UIContainer::LoadResources();
    for (int i = 0; i < 7; i++)
        if (i != kItemMovieCamera || HasMovieCamera(level))
            models[i] = PausePage_CreateModel(kPickupModels[i], nullptr);
    if (gadget >= 0) {
        for (int i = 0; i < 3; i++) {
            models[kFirstPart + i] =
                PausePage_CreateModel(gToolPartModelInfo[gadget].modelName[i], nullptr);
            Hud_HideCollision(models[kFirstPart + i]);
        }
    }
    if (invention >= 0) {
        for (int i = 0; i < 5; i++) {
            models[kFirstPiece + i] =
                PausePage_CreateModel(gInvPieceModelInfo[invention].modelName[i], nullptr);
            Hud_HideCollision(models[kFirstPiece + i]);
        }
    }
}

void PauseCollectInfoScreen::FreeResources() {
    UIContainer::FreeResources();
    // Draw hands the screen's own buffers to these controls as literal text; the same buffers are
    // passed here to take them back out.
    PauseText_DropLiteral(levelCount, levelLine);
    PauseText_DropLiteral(totalCount, totalLine);
    for (Model*& m : models)
        DestroyModel(m);
}

void PauseCollectInfoScreen::Resolve() {
    UIScreen::Resolve();
    modelAnchor = PausePage_Child<UIContainer>(this, this, "Mdl_Object");
    heading = PausePage_Child<UIText>(this, this, "Txt_Heading");
    description = PausePage_Child<UIText>(this, this, "Txt_Desc");
    levelCount = PausePage_Child<UIText>(this, this, "Txt_ThisLevel");
    totalCount = PausePage_Child<UIText>(this, this, "Txt_Total");
}

void PauseCollectInfoScreen::OnEnter() {
    UIScreen::OnEnter();
    item = 0;
    PauseText_SetString(heading, kPickupHeadings);
    PauseText_SetString(description, kPickupDescriptions);
    PausePage_Show(totalCount, false);
    PausePage_Show(levelCount, false);
}

void PauseCollectInfoScreen::Update() {
    UIScreen::Update();
    // Items absent in this level are skipped; item 0 always ends the search.
    if (const int d = Direction()) {
        // Takes at least one step, then goes on past empty slots. On a level with no gadget or
        // invention, right from the candy (6) passes 7 to 14 and stops at 0, while left from 0
        // stops at 6.
        do
            item = Step(item, d, kPauseCollectItems - 1);
        while (item != 0 && !models[item]);
    }
    // Texts and visibility are set afresh on each update, so they follow the selection without any
    // record of what was shown before.
    if (item < kFirstPart) {
        PauseText_SetString(heading, kPickupHeadings + item);
        PauseText_SetString(description, kPickupDescriptions + item);
        PausePage_Show(description, true);
        if (item < kItemMovieCamera) {
            PausePage_Show(totalCount, false);
            PausePage_Show(levelCount, false);
        } else {
            const u8* perLevel = item == kItemMovieCamera ? gSmashablesPerLevel
                                 : item == kItemChips     ? gNavChipsPerLevel
                                                          : gWhiteCandiesPerLevel;
            PausePage_Show(totalCount, true);
            // The level test must stay first, or a negative level would index the table. The count
            // is also hidden where the level has none of this item.
            PausePage_Show(levelCount, level >= 0 && perLevel[level] != 0);
        }
    } else {
        PausePage_Show(totalCount, false);
        PausePage_Show(levelCount, false);
        const bool part = item < kFirstPiece;
        const int k = part ? item - kFirstPart : item - kFirstPiece;
        // Each gadget takes three consecutive ids and each invention five. Piece 2 of invention 3
        // has heading 230 + 15 + 2 = 247 and description 350 + 15 + 2 = 367.
        const int headingId =
            part ? kPartHeadings + 3 * gadget + k : kPieceHeadings + 5 * invention + k;
        PauseText_SetString(heading, headingId);
        const bool found = part ? gb.gameStateData.GetWeaponPartCollected(gadget, k) != 0
                                : gb.gameStateData.GetInventionPartCollected(invention, k) != 0;
        // An item not yet found keeps its heading and its model, but the description is hidden and
        // the model is shaded with kMissingGrey.
        if (found) {
            PauseText_SetString(description, part ? kPartDescriptions + 3 * gadget + k
                                                  : kPieceDescriptions + 5 * invention + k);
            PausePage_Show(description, true);
        } else {
            PausePage_Show(description, false);
        }
        PausePage_Shade(models[item], found, kMissingGrey);
    }
    // Wraps before adding, so the angle may pass a full turn until the next update. A quarter turn
    // per second makes one turn in four seconds; only the pickups are drawn with this rotation.
    if (rotation.y > kTwoPi) rotation.y -= kTwoPi;
    rotation.y += kPi / 2.0f * gUpdateTimeDelta;
}

void PauseCollectInfoScreen::Draw(RenderContext* context) {
    const bool known = level >= 0;
    // Holds the number found, then the number there is. The maximums 8, 60 and 100 below are fixed
    // values, not sums of the per-level tables, so a change to a table does not reach them.
    int total[2] = {0, 0};
    bool withTotal = true, withLevel = false;
    if (item == kItemMovieCamera) {
        // Counts levels and not cameras: each level adds at most 1, which is also why the level's
        // own line ends in "/1".
        for (int l = 0; l < kGameLevels; l++)
            total[0] += gb.gameStateData.GetSmashPickupCollected(l) ? 1 : 0;
        total[1] = 8;
        withLevel = known && gSmashablesPerLevel[level] != 0;
        if (withLevel)
            snprintf(levelLine, sizeof(levelLine), "%d/1",
                     gb.gameStateData.GetSmashPickupCollected(level) ? 1 : 0);
    } else if (item == kItemChips) {
        for (int l = 0; l < kGameLevels; l++)
            total[0] += PausePage_Found(l, true);
        total[1] = 60;
        withLevel = known && gNavChipsPerLevel[level] != 0;
        if (withLevel)
            snprintf(levelLine, sizeof(levelLine), "%d/%d", PausePage_Found(level, true),
                     gNavChipsPerLevel[level]);
    } else if (item == kItemCandy) {
        total[0] = gb.gameStateData.GetTotalWhiteCandiesCollected();
        total[1] = 100;
        withLevel = known && gWhiteCandiesPerLevel[level] != 0;
        if (withLevel)
            snprintf(levelLine, sizeof(levelLine), "%d/%d", PausePage_Found(level, false),
                     gWhiteCandiesPerLevel[level]);
    } else {
        withTotal = false;
    }
    // Both counters are filled before UIContainer::Draw so that the controls are drawn with this
    // frame's numbers. Whether they are visible was already settled in Update.
    if (withTotal) {
        PausePage_Format(totalLine, sizeof(totalLine), kPauseStringTotalFormat, total, 2);
        PauseText_SetLiteral(totalCount, totalLine);
    }
    if (withLevel) PauseText_SetLiteral(levelCount, levelLine);
    UIContainer::Draw(context);
    // The model needs the orthographic mode off. was2D carries the earlier mode to
    // PausePage_RestoreOrtho, so no early return may be put between the two calls.
    const bool was2D = PausePage_OrthoOff();
    Model* model = item >= 0 && item < kPauseCollectItems ? models[item] : nullptr;
    if (item < kFirstPart) {
        OrnVector3 p;
        if (model && PausePage_AnchorPoint(modelAnchor, context, 500.0f, false, &p)) {
            Matrix m = Matrix::identity;
            // Turning before moving spins the model in place at the anchor; the other order would
            // swing it round the origin.
            m.RotatePYR(&m, rotation);
            m.Translate(&m, p);
            PausePage_DrawAt(model, m, false);
        }
    } else if (item < kFirstPiece) {
        // The gadget cannot be negative here, because a part can only be selected once its model
        // was created, and that happens only for a valid gadget. The same holds for the invention
        // below.
        const ToolPartModelInfo& r = gToolPartModelInfo[gadget];
        const int k = item - kFirstPart;
        PausePage_PlaceCollectable(model, modelAnchor, context, r.offset[k], r.pause[k], 2.0f);
    } else {
        const InvPieceModelInfo& r = gInvPieceModelInfo[invention];
        const int k = item - kFirstPiece;
        PausePage_PlaceCollectable(model, modelAnchor, context, r.offset[k], r.pause[k], 2.0f);
    }
    PausePage_RestoreOrtho(was2D);
}

// ---- the companion page ----

UI_DESCRIPTOR_DEFINE(PauseRuskoInfoScreen, &UIScreen::descriptor);

void PauseRuskoInfoScreen::Init() {
    UIScreen::Init();
    level = PausePage_Level(this);
    // View 0 is the companion, 1 the hero with the shield, 2 the level's vehicle.
    view = 0;
    heading = description = nullptr;
    modelAnchor = nullptr;
    ruskoModel = heroModel = shieldModel = vehicleModel = nullptr;
    heroScriptLoaded = 0;
}

void PauseRuskoInfoScreen::LoadResources() {
    UIContainer::LoadResources();
    ruskoModel = PausePage_CreateModel("a_Rusko", "a_Rusko");
    // The hero's own script gives his mesh and skeleton; without a hero there is no model.
    if (Character* hero = gb.HeroCharacter()) {
        OrnAnimScript& script = hero->animScript;
        if (script.scriptTemplate) {
            heroModel = PausePage_CreateModel(script.GetMeshName(), script.GetAnimName());
            // The page sets up its own script from the hero's and animates that one, so the pose
            // shown here is kept apart from the hero in the level.
            heroScriptLoaded = heroScript.Init(&script) ? 1 : 0;
            if (heroScriptLoaded) PausePage_PlayAnim(&heroScript, "idle01");
        }
    }
    shieldModel = PausePage_CreateModel("prop_RuskoShield", nullptr);
    if (const Vehicle* v = VehicleOf(level))
        vehicleModel = PausePage_CreateModel(v->model, v->model);
}

void PauseRuskoInfoScreen::FreeResources() {
    UIContainer::FreeResources();
    DestroyModel(ruskoModel);
    DestroyModel(heroModel);
    // Only a script that was set up is released, and the flag is cleared so that a second call
    // skips it.
    if (heroScriptLoaded) heroScript.Deinit();
    heroScriptLoaded = 0;
    DestroyModel(shieldModel);
    DestroyModel(vehicleModel);
}

void PauseRuskoInfoScreen::Resolve() {
    UIScreen::Resolve();
    heading = PausePage_Child<UIText>(this, this, "Txt_Heading");
    description = PausePage_Child<UIText>(this, this, "Txt_Desc");
    modelAnchor = PausePage_Child<UIContainer>(this, this, "Mdl_Object");
}

void PauseRuskoInfoScreen::SetView(int v) {
    view = v;
    const Vehicle* vehicle = VehicleOf(level);
    if (view == 0) {
        PauseText_SetString(heading, 670);
        PauseText_SetString(description, 680);
    } else if (view == 1) {
        PauseText_SetString(heading, 671);
        // The id -1 stands for "not found yet". Draw reads it back from the description control to
        // decide on the shading, so the text id doubles as the page's found flag.
        PauseText_SetString(description, gb.gameStateData.GetRuskoUpgradeCollected(0) ? 681 : -1);
    } else if (vehicle) {
        PauseText_SetString(heading, vehicle->heading);
        PauseText_SetString(description, gb.gameStateData.GetRuskoUpgradeCollected(vehicle->upgrade)
                                             ? vehicle->description
                                             : -1);
    }
}

void PauseRuskoInfoScreen::OnEnter() {
    UIScreen::OnEnter();
    view = 0;
    // These ids repeat view 0 of SetView and must be changed together with it.
    PauseText_SetString(heading, 670);
    PauseText_SetString(description, 680);
}

void PauseRuskoInfoScreen::Update() {
    UIScreen::Update();
    int next = view;
    const int d = Direction();
    if (d < 0) {
        // Left runs 0, 2, 1 and right runs 0, 1, 2, looking at which models exist. Left from the
        // companion on a level without a vehicle, for example, goes to the hero; if nothing suits,
        // the view stays.
        if (view == 0)
            next = vehicleModel ? 2 : heroModel ? 1 : 0;
        else if (view == 1)
            next = ruskoModel ? 0 : 1;
        else
            next = heroModel ? 1 : 2;
    } else if (d > 0) {
        if (view == 0)
            next = heroModel ? 1 : 0;
        else if (view == 1)
            next = vehicleModel ? 2 : ruskoModel ? 0 : 1;
        else
            next = ruskoModel ? 0 : 2;
    }
    if (next != view) SetView(next);
    if (heroModel && heroScriptLoaded) PausePage_Animate(&heroScript, heroModel);
}

void PauseRuskoInfoScreen::Draw(RenderContext* context) {
    UIContainer::Draw(context);
    const bool was2D = PausePage_OrthoOff();
    OrnVector3 p;
    if (PausePage_AnchorPoint(modelAnchor, context, 500.0f, false, &p)) {
        Matrix m = Matrix::identity;
        m.Translate(&m, p);
        // Reads the -1 that SetView stored. A layout without a description control counts as
        // found, so its models are not blacked out.
        const bool found = !description || description->stringId != -1;
        if (view == 0 && ruskoModel) {
            PausePage_Shade(ruskoModel, found, 0.0f);
            PausePage_DrawAt(ruskoModel, m, true);
        } else if (view == 1 && heroModel && shieldModel) {
            PausePage_Shade(heroModel, found, 0.0f);
            PausePage_DrawAt(heroModel, m, true);
            // An unfound shield is not shown at all: the hero stands in black.
            if (found) {
                Matrix s = m;
                // Row 3 of the matrix holds the translation, so this raises the shield 70 units.
                // It is done on a copy, leaving the hero's matrix as it was.
                s.m[3][1] += 70.0f;
                PausePage_DrawAt(shieldModel, s, true);
            }
        } else if (view == 2 && vehicleModel) {
            PausePage_Shade(vehicleModel, found, 0.0f);
            PausePage_DrawAt(vehicleModel, m, true);
        }
    }
    PausePage_RestoreOrtho(was2D);
}

// ---- the tools page ----

UI_DESCRIPTOR_DEFINE(PauseToolInfoScreen, &UIScreen::descriptor);

void PauseToolInfoScreen::Init() {
    UIScreen::Init();
    gadget = 0;
    heading = description = nullptr;
    modelAnchor = nullptr;
    noneNote = nullptr;
    for (Model*& m : models)
        m = nullptr;
}

void PauseToolInfoScreen::LoadResources() {
    UIContainer::LoadResources();
    // Models are created for all gadgets, assembled or not; Offered later decides which of them
    // may appear.
    for (int g = 0; g < kHudGadgets; g++)
        models[g] = PausePage_CreateModel(gWeaponModelInfo[g].modelName, nullptr);
}

void PauseToolInfoScreen::FreeResources() {
    UIContainer::FreeResources();
    for (Model*& m : models)
        DestroyModel(m);
}

void PauseToolInfoScreen::Resolve() {
    UIScreen::Resolve();
    heading = PausePage_Find<UIText>(this, "Txt_Heading");
    description = PausePage_Find<UIText>(this, "Txt_Desc");
    modelAnchor = PausePage_Find<UIContainer>(this, "Anm_Model");
    noneNote = FindChild("Grp_NoGadgets");
}

bool PauseToolInfoScreen::Offered(int g) const {
    // The range test guards both lookups after it. A gadget counts only when it is assembled and
    // its model exists, so Draw can use the model without another test.
    return g >= 0 && g < kHudGadgets && gb.gameStateData.GetWeaponAssembled(g) != 0 && models[g];
}

void PauseToolInfoScreen::ShowTexts() {
    const bool on = Offered(gadget);
    if (on) {
        // Gadget 3 has heading 183 and description 303. When the gadget is not offered the old
        // texts stay set, since both controls are hidden.
        PauseText_SetString(heading, 180 + gadget);
        PauseText_SetString(description, 300 + gadget);
    }
    PausePage_Show(heading, on);
    PausePage_Show(description, on);
    // The layout's note stands in for the texts while the player has no gadget at all.
    bool any = false;
    // Looks at all gadgets and not just the selected one, because the selection can rest on gadget
    // 0 while only others are assembled.
    for (int g = 0; g < kHudGadgets; g++)
        any = any || Offered(g);
    if (noneNote) PausePage_Show(noneNote, !any);
}

void PauseToolInfoScreen::OnEnter() {
    UIScreen::OnEnter();
    // The selection is not reset here, so the page opens again on the gadget last chosen since
    // Init.
    ShowTexts();
}

void PauseToolInfoScreen::Update() {
    UIScreen::Update();
    // Only assembled gadgets are offered; gadget 0 ends every search.
    if (const int d = Direction()) {
        // With only gadget 1 assembled, right from 1 passes the others and stops on 0 even though
        // 0 is not assembled; ShowTexts then hides the texts, and one more step right returns to
        // 1.
        do
            gadget = Step(gadget, d, kHudGadgets - 1);
        while (gadget != 0 && gb.gameStateData.GetWeaponAssembled(gadget) == 0);
    }
    ShowTexts();
}

void PauseToolInfoScreen::Draw(RenderContext* context) {
    UIContainer::Draw(context);
    const bool was2D = PausePage_OrthoOff();
    OrnVector3 p;
    // Offered comes first, so the tables below are indexed only with a valid gadget.
    if (Offered(gadget) && PausePage_AnchorPoint(modelAnchor, context, 500.0f, false, &p)) {
        const WeaponModelInfo& r = gWeaponModelInfo[gadget];
        Matrix m = Matrix::identity;
        // The order matters: the offset shifts the model before it is turned and scaled, so it
        // turns about the shifted point, and the anchor comes last so that neither turn nor scale
        // affects its place on the page.
        m.Translate(&m, r.offset);
        m.RotatePYR(&m, r.pauseRotation);
        m.Scale4x3(&m, r.pauseScale);
        m.Translate(&m, p);
        PausePage_DrawAt(models[gadget], m, true);
    }
    PausePage_RestoreOrtho(was2D);
}
