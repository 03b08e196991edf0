/*
 * Supplies the helpers that pause pages use to find layout elements, count what the player has
 * found and place models in the pause view, and builds the map page and the level page on them.
 * The level page settles its level, gadget and invention in Init, and its loading, its totals and
 * its drawing all follow from those three values. Each draw refreshes the count texts first, then
 * draws the layout, then the 3D models over it with the 2D mode off. Elements and models that
 * cannot be had are reported and left null, so the later steps test for null. What the level page
 * loads it gives back in FreeResources.
 */
#include "game/pause/pausepages.h"

#include <cmath>
#include <cstdio>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/vector.h"
#include "engine/core/str.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/anim/animation.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/props/progress/smashbonus.h"
#include "game/hud/hud.h"
#include "game/pause/pausescreens.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uiformat.h"
#include "ui/framework/uipageview.h"

namespace {
const float kTwoPi = 6.28318531f;
// A full turn takes 128 updates, since 128 * pi/64 is two pi.
const float kSpinStep = kPi / 64.0f; // per update, not scaled by the frame time
const float kTilt = kPi / 16.0f;

// Format strings reported once each.
u8 warnedFormat[1024 / 8];
} // namespace

// ---- shared procedures ----

UIObject* PausePage_Lookup(UIObject* page, UIObject* found, const char* name) {
    // Reports a null and passes found through unchanged, so the lookup templates can check and
    // return in one step. A page that is null or has no id is printed as "?".
    if (!found)
        OrnIni::Warning(Str_Printf("pause: \"%s\" has no element \"%s\" of its kind",
                                   page && page->id ? page->id : "?", name));
    return found;
}

// Scans the translation first to see whether it fits the values, then formats it either way: a bad
// string costs a warning, not the text.
void PausePage_Format(char* out, int size, int stringId, const int* values, int count) {
    const char* format = UI_TranslationString(stringId);
    int ints = 0;
    bool other = false;
    for (const char* p = format; p && *p; p++) {
        if (p[0] != '%') continue;
        // Anything but "%d" counts as another conversion, and that includes "%%" and a lone
        // percent sign at the end of the string.
        if (p[1] == 'd')
            ints++;
        else
            other = true;
        // Steps over the conversion character, so that in "%%d" the second percent sign is not
        // taken for the start of a "%d". After a lone percent sign at the end there is nothing to
        // step over, and moving on would carry the loop past the terminator.
        if (p[1]) p++;
    }
    // Ids outside 0..1023 have no bit in the table, so a mismatch in them goes unreported.
    if ((other || ints > count) && stringId >= 0 && stringId < 1024 &&
        !(warnedFormat[stringId / 8] & (1 << (stringId % 8)))) {
        // One bit per string id: id 730 is bit 2 of byte 91, since 91 * 8 + 2 = 730.
        warnedFormat[stringId / 8] |= u8(1 << (stringId % 8));
        OrnIni::Warning(Str_Printf("pause: translation string %d is not a format of %d numbers; "
                                   "its other conversions are shown as they stand",
                                   stringId, count));
    }
    UI_FormatInts(out, size, format, values, count);
}

Model* PausePage_CreateModel(const char* name, const char* animName) {
    // A null name means there is nothing to load and gives null silently; the warning is kept for
    // names that fail.
    if (!name) return nullptr;
    Model* m = Model::Create(name, animName);
    if (!m) OrnIni::Warning(Str_Printf("pause: no model \"%s\"", name));
    return m;
}

OrnAnimScript* PausePage_CreateScript(const char* name) {
    OrnAnimScript* s = name ? OrnAnimScript::Create(name) : nullptr;
    if (name && !s) OrnIni::Warning(Str_Printf("pause: no animation script \"%s\"", name));
    return s;
}

void PausePage_PlayAnim(OrnAnimScript* script, const char* anim) {
    if (!script) return;
    // When the script lacks the animation, SetAnim is not called and the script keeps the one it
    // had.
    if (OrnAnim* a = script->GetAnim(anim)) script->SetAnim(a, 1.0f, 0.0f, 0);
}

void PausePage_Animate(OrnAnimScript* script, Model* model) {
    // A null script is an ordinary case: the level page passes one when its breakable object is a
    // plain model.
    if (!script || !model || !model->animation) return;
    script->Animate(model->animation, -1);
    script->Apply(model->animation, -1);
}

bool PausePage_AnchorPoint(const UIObject* anchor, const RenderContext* context, float depth,
                           bool raw, OrnVector3* out) {
    View* view = View::pCurrentView;
    if (!anchor || !view) return false;
    OrnVector3 p = anchor->attributes.position;
    // A raw point skips the page's matrix, so a transform of the page does not move it. A null
    // context has the same effect even when raw is false.
    if (!raw && context) p = context->matrix.TransformPoint(p);
    view->TransformPoint2Dto3D(p.x, p.y, depth, out);
    return true;
}

void PausePage_DrawAt(Model* model, const Matrix& m, bool told) {
    if (!model) return;
    model->placement = m;
    // Sets the fourth column outright, whatever the caller's matrix held there: 0 in rows 0 to 2
    // and 1 in row 3.
    for (int r = 0; r < 4; r++)
        model->placement.m[r][3] = r == 3 ? 1.0f : 0.0f;
    // The level page asks for this with the life rings and the breakable object, and reads the
    // rings' node positions right after the draw.
    if (told) model->SetLocalToWorldDirty();
    model->Draw(nullptr);
}

void PausePage_Shade(Model* model, bool found, float missingGrey) {
    if (!model) return;
    // Tint and override stay on the model between draws, so both cases set both values. Otherwise
    // a part collected after its first grey draw would stay grey.
    model->colour =
        found ? OrnVector4(1, 1, 1, 1) : OrnVector4(missingGrey, missingGrey, missingGrey, 1.0f);
    model->SetRenderTypeOverride(found ? -1 : 3);
}

// Returns the mode that was in force. The caller must hand it to PausePage_RestoreOrtho after its
// models, with the same view still current, or the 2D drawing that follows runs in the wrong mode.
bool PausePage_OrthoOff() {
    return UI_SetPageOrtho(View::pCurrentView, false);
}

void PausePage_RestoreOrtho(bool previous) {
    UI_SetPageOrtho(View::pCurrentView, previous);
}

void PausePage_Show(UIObject* o, bool show) {
    PauseUI_Send(o, show ? kUIMessageShow : kUIMessageHide);
}

int PausePage_Level(const UIObject* page) {
    const int level = gb.gameStateData.GetCurrentLevel();
    // Callers index per-level tables with the result, so a level outside them becomes -1 here and
    // they need to test only the sign.
    if (level >= 0 && level < kGameLevels) return level;
    OrnIni::Warning(Str_Printf("pause: \"%s\" has nothing for level %d",
                               page && page->id ? page->id : "?", level));
    return -1;
}

int PausePage_Gadget(int level) {
    if (level < 0 || level >= kGameLevels) return -1;
    // Column 0 of a level's row is its gadget and column 1 its invention. A value outside the
    // gadget range stands for none, and -1 keeps callers from indexing the model tables with it.
    const int g = gLevelCollectables[level][0];
    return g >= 0 && g < kHudGadgets ? g : -1;
}

int PausePage_Invention(int level) {
    if (level < 0 || level >= kGameLevels) return -1;
    const int v = gLevelCollectables[level][1];
    return v >= 0 && v < kHudInventions ? v : -1;
}

int PausePage_Found(int level, bool chips) {
    if (level < 0 || level >= kGameLevels) return 0;
    // The level's total bounds the loop, so the count cannot exceed the total printed beside it.
    // An invalid level counts as 0.
    const int n = chips ? gNavChipsPerLevel[level] : gWhiteCandiesPerLevel[level];
    int found = 0;
    for (int i = 0; i < n; i++)
        if (chips ? gb.gameStateData.GetNavChipCollected(level, i)
                  : gb.gameStateData.GetWhiteCandyCollected(level, i))
            found++;
    return found;
}

void PausePage_PlaceCollectable(Model* model, const UIObject* anchor, RenderContext* context,
                                const OrnVector3& offset, const HudModelPose& pose,
                                float scaleFactor) {
    OrnVector3 p;
    if (!model || !PausePage_AnchorPoint(anchor, context, 500.0f, false, &p)) return;
    Matrix m = Matrix::identity;
    // The order matters: the offset comes first, so it is scaled and turned with the model and
    // brings the pivot to the origin, about which the pose then rotates. With an offset of 10 and
    // a scale of 0.5 the model shifts by 5. The anchor point comes last and is neither scaled nor
    // turned.
    m.Translate(&m, offset);
    m.Scale4x3(&m, pose.scale * scaleFactor);
    m.RotatePYR(&m, pose.rotation);
    m.Translate(&m, p);
    PausePage_DrawAt(model, m, false);
}

// ---- the map page ----

UI_DESCRIPTOR_DEFINE(PauseMapInfoScreen, &UIScreen::descriptor);

void PauseMapInfoScreen::Resolve() {
    UIScreen::Resolve();
    radarPosition = OrnVector3(0.0f, 0.0f, 0.0f);
    // The image only marks a place: it is hidden, and the radar is drawn at its position instead.
    // Without it the radar falls back to the origin set above.
    if (UIImage* map = PausePage_Child<UIImage>(this, this, "Img_Map")) {
        PausePage_Show(map, false);
        radarPosition = map->attributes.position;
    }
    struct Legend {
        const char* name;
        float u0, v0, u1, v1;
        OrnVector4 colour;
    };
    // Each legend symbol is a quarter-by-quarter cell of its image's texture, given as left, top,
    // right and bottom, with the tint that tells the symbols apart.
    const Legend legend[3] = {
        {"Img_InvPiece", 0.75f, 0.75f, 1.0f, 1.0f, OrnVector4(0, 0, 1, 1)},
        {"Img_ToolPart", 0.75f, 0.0f, 1.0f, 0.25f, OrnVector4(1, 1, 0, 1)},
        {"Img_Objective", 0.0f, 0.75f, 0.25f, 1.0f, OrnVector4(1, 0, 0, 1)},
    };
    for (const Legend& l : legend) {
        UIImage* image = PausePage_Child<UIImage>(this, this, l.name);
        if (!image) continue;
        image->SetUVs(l.u0, l.v0, l.u1, l.v1);
        image->attributes.colour = l.colour;
        // Marks the colour as set on the element itself; a new colour is always written together
        // with this flag here.
        image->attributes.given |= kUIGivenColour;
    }
    const int level = PausePage_Level(this);
    UIText* heading = PausePage_Child<UIText>(this, this, "Txt_Heading");
    // Level names are consecutive strings from 730, so level 12 uses 742. With no valid level the
    // heading keeps the layout's text.
    if (level >= 0) PauseText_SetString(heading, kPauseStringLevelNames + level);
}

void PauseMapInfoScreen::Draw(RenderContext* context) {
    UIContainer::Draw(context);
    // Drawn after the layout so that the radar lies over it.
    FrontEnd_Radar_Draw(kRadarPauseScreen, radarPosition);
}

// ---- the level page ----

UI_DESCRIPTOR_DEFINE(PauseLevelInfoScreen, &UIScreen::descriptor);

void PauseLevelInfoScreen::Init() {
    UIScreen::Init();
    // The level must be known before the two lookups below, and all three before LoadResources,
    // which picks the models by them.
    level = PausePage_Level(this);
    gadget = PausePage_Gadget(level);
    invention = PausePage_Invention(level);
    for (int i = 0; i < 3; i++) {
        // Null marks a slot as not loaded, which FreeResources and the drawing code rely on when a
        // level has no gadget or invention.
        partModels[i] = nullptr;
        partAnchors[i] = nullptr;
        atoms[i] = nullptr;
    }
    for (int i = 0; i < 5; i++) {
        pieceModels[i] = nullptr;
        pieceAnchors[i] = nullptr;
    }
    partsLabel = piecesLabel = nullptr;
    spin = OrnVector3(kTilt, 0.0f, 0.0f);
    batteryModel = lifeRingsModel = chipModel = candyModel = smashModel = nullptr;
    batteryAnchor = lifeRingsAnchor = chipAnchor = candyAnchor = smashAnchor = nullptr;
    batteryBar = nullptr;
    livesText = chipText = candyText = smashText = nullptr;
    smashScript = nullptr;
    smashScale = 1.0f;
    lifeRingsLoaded = 0;
    livesLine[0] = chipLine[0] = candyLine[0] = smashLine[0] = '\0';
}

void PauseLevelInfoScreen::LoadResources() {
    UIContainer::LoadResources();
    batteryModel = PausePage_CreateModel("prop_Battery", nullptr);
    lifeRingsModel = PausePage_CreateModel("fx_LifeRings", "fx_LifeRings");
    // Remembers whether Init succeeded, because the script is a member and has no null pointer to
    // test. Playing, animating and Deinit all depend on this flag.
    lifeRingsLoaded = lifeRingsScript.Init("fx_LifeRings") ? 1 : 0;
    const char* atomNames[3] = {"fx_Atom01", "fx_Atom02", "fx_Atom03"};
    for (int i = 0; i < 3; i++)
        atoms[i] = Material::Create(atomNames[i]);
    chipModel = PausePage_CreateModel("prop_Chip_Nav", nullptr);
    candyModel = PausePage_CreateModel("prop_Candy", nullptr);
    // The level's breakable object, as on the PDA: the script's model where it has one.
    if (const SmashableModelSetup* prop = PDA_SmashableSetup(level)) {
        if (prop->script) {
            smashScript = PausePage_CreateScript(prop->script);
            // This model belongs to the script. The page borrows the pointer and must not destroy
            // it separately.
            smashModel = smashScript ? smashScript->model : nullptr;
        } else {
            smashModel = PausePage_CreateModel(prop->model, nullptr);
        }
        Hud_HideCollision(smashModel);
        smashScale = prop->pageScale;
    }
    if (gadget >= 0) {
        for (int i = 0; i < 3; i++) {
            partModels[i] = PausePage_CreateModel(gToolPartModelInfo[gadget].modelName[i], nullptr);
            Hud_HideCollision(partModels[i]);
        }
    }
    if (invention >= 0) {
        for (int i = 0; i < 5; i++) {
            pieceModels[i] =
                PausePage_CreateModel(gInvPieceModelInfo[invention].modelName[i], nullptr);
            Hud_HideCollision(pieceModels[i]);
        }
    }
}

void PauseLevelInfoScreen::FreeResources() {
    UIContainer::FreeResources();
    // The text elements point into this screen's own line buffers, so they are detached here
    // before those buffers can go away.
    PauseText_DropLiteral(livesText, livesLine);
    PauseText_DropLiteral(chipText, chipLine);
    PauseText_DropLiteral(candyText, candyLine);
    PauseText_DropLiteral(smashText, smashLine);
    // Takes the pointer by reference and clears it, so a repeated FreeResources finds nothing left
    // to destroy.
    auto destroy = [](Model*& m) {
        if (m) m->Destroy();
        m = nullptr;
    };
    for (Model*& m : partModels)
        destroy(m);
    for (Model*& m : pieceModels)
        destroy(m);
    // With a script, destroying it also disposes of the borrowed model, so the pointer is just
    // cleared. A model created by name is the page's own and is destroyed directly.
    if (smashScript) {
        smashScript->Destroy();
        smashScript = nullptr;
        smashModel = nullptr;
    } else {
        destroy(smashModel);
    }
    destroy(candyModel);
    destroy(chipModel);
    for (Material*& m : atoms) {
        if (m) m->Destroy();
        m = nullptr;
    }
    destroy(lifeRingsModel);
    if (lifeRingsLoaded) lifeRingsScript.Deinit();
    lifeRingsLoaded = 0;
    destroy(batteryModel);
}

void PauseLevelInfoScreen::Resolve() {
    UIScreen::Resolve();
    const char* partNames[3] = {"Mdl_ToolPart01", "Mdl_ToolPart02", "Mdl_ToolPart03"};
    for (int i = 0; i < 3; i++)
        partAnchors[i] = PausePage_Child<UIContainer>(this, this, partNames[i]);
    partsLabel = PausePage_Child<UIText>(this, this, "Txt_ToolParts");
    const char* pieceNames[5] = {"Mdl_InvPiece01", "Mdl_InvPiece02", "Mdl_InvPiece03",
                                 "Mdl_InvPiece04", "Mdl_InvPiece05"};
    for (int i = 0; i < 5; i++)
        pieceAnchors[i] = PausePage_Child<UIContainer>(this, this, pieceNames[i]);
    piecesLabel = PausePage_Child<UIText>(this, this, "Txt_InvPieces");
    batteryAnchor = PausePage_Child<UIContainer>(this, this, "Mdl_Battery");
    batteryBar = PausePage_Child<SliderBarImage>(this, this, "Bar_Battery");
    lifeRingsAnchor = PausePage_Child<UIContainer>(this, this, "Anm_LifeRings");
    livesText = PausePage_Child<UIText>(this, this, "Txt_Lives");
    chipAnchor = PausePage_Child<UIContainer>(this, this, "Mdl_NavChip");
    chipText = PausePage_Child<UIText>(this, this, "Txt_NavChip");
    candyAnchor = PausePage_Child<UIContainer>(this, this, "Mdl_WhiteCandy");
    candyText = PausePage_Child<UIText>(this, this, "Txt_WhiteCandy");
    smashAnchor = PausePage_Child<UIContainer>(this, this, "Mdl_SmashBonus");
    smashText = PausePage_Child<UIText>(this, this, "Txt_SmashBonus");
    UIText* heading = PausePage_Child<UIText>(this, this, "Txt_Heading");
    if (level >= 0) PauseText_SetString(heading, kPauseStringLevelNames + level);
}

void PauseLevelInfoScreen::OnEnter() {
    UIScreen::OnEnter();
    // The bar takes a fraction of 400 units of power: 100 gives 0.25 and 400 a full bar.
    if (batteryBar) batteryBar->SetBarLength(float(gb.gameStateData.GetBatteryPower()) / 400.0f);
    PausePage_Show(piecesLabel, invention >= 0);
    PausePage_Show(partsLabel, gadget >= 0);
    if (lifeRingsLoaded) PausePage_PlayAnim(&lifeRingsScript, "spin");
    // Sub-objects 0 to 2 stay off for the whole visit; DrawLifeRings switches 3 to 5 according to
    // health.
    if (lifeRingsModel)
        for (int i = 0; i < 3; i++)
            lifeRingsModel->EnableSubObject(i, false);
    spin = OrnVector3(kTilt, 0.0f, 0.0f);
    // Without smashables nothing stands at the smash anchor: neither the count nor what the
    // layout hangs under the anchor (the row's name).
    if (smashModel) {
        PausePage_PlayAnim(smashScript, "Idle01");
    } else {
        PausePage_Show(smashText, false);
        PausePage_Show(smashAnchor, false);
    }
}

void PauseLevelInfoScreen::Update() {
    UIScreen::Update();
    UISystem* system = ui_cast<UISystem>(GetRoot());
    // The buttons pop the page only when the system holds no lastScreen, so a page with a screen
    // behind it does not react to them here.
    if ((UIInput_NewlyPressed(kUIButtonZ) || UIInput_NewlyPressed(kUIButtonStart)) && system &&
        !system->lastScreen)
        PauseUI_Send(system, kUIMessagePopScreen);
    // Wrapping before the step lets the angle pass two pi by at most one step until the next
    // update.
    if (spin.y > kTwoPi) spin.y -= kTwoPi;
    spin.y += kSpinStep;
    if (lifeRingsLoaded) PausePage_Animate(&lifeRingsScript, lifeRingsModel);
    PausePage_Animate(smashScript, smashModel);
}

void PauseLevelInfoScreen::Draw(RenderContext* context) {
    snprintf(livesLine, sizeof(livesLine), "%d", gb.gameStateData.GetDorvinCurrentLives());
    PauseText_SetLiteral(livesText, livesLine);
    const bool known = level >= 0;
    // With no valid level both numbers are 0, so the text reads "0/0" and no table is indexed with
    // -1.
    snprintf(chipLine, sizeof(chipLine), "%d/%d", PausePage_Found(level, true),
             known ? gNavChipsPerLevel[level] : 0);
    PauseText_SetLiteral(chipText, chipLine);
    snprintf(candyLine, sizeof(candyLine), "%d/%d", PausePage_Found(level, false),
             known ? gWhiteCandiesPerLevel[level] : 0);
    PauseText_SetLiteral(candyText, candyLine);
    if (smashModel) {
        snprintf(smashLine, sizeof(smashLine), "%d/%d",
                 gb.smashBonusController ? gb.smashBonusController->count : 0,
                 known ? gSmashablesPerLevel[level] : 0);
        PauseText_SetLiteral(smashText, smashLine);
    }
    UIContainer::Draw(context);
    // The models need the 3D projection, so the 2D mode goes off after the layout is drawn and
    // comes back after the last model.
    const bool was2D = PausePage_OrthoOff();
    if (invention >= 0) {
        for (int i = 0; i < 5; i++) {
            // The shade is set again on each draw, just before the piece is drawn, so it follows
            // the collected state.
            PausePage_Shade(pieceModels[i],
                            gb.gameStateData.GetInventionPartCollected(invention, i) != 0, 0.2f);
            const InvPieceModelInfo& r = gInvPieceModelInfo[invention];
            PausePage_PlaceCollectable(pieceModels[i], pieceAnchors[i], context, r.offset[i],
                                       r.pause[i], 1.0f);
        }
    }
    if (gadget >= 0) {
        for (int i = 0; i < 3; i++) {
            PausePage_Shade(partModels[i], gb.gameStateData.GetWeaponPartCollected(gadget, i) != 0,
                            0.2f);
            const ToolPartModelInfo& r = gToolPartModelInfo[gadget];
            PausePage_PlaceCollectable(partModels[i], partAnchors[i], context, r.offset[i],
                                       r.pause[i], 1.0f);
        }
    }
    // The battery, chip and candy turn slowly; their anchors' layout points are used raw.
    auto spinning = [&](Model* model, const UIObject* anchor, float depth, float scale) {
        OrnVector3 p;
        if (!model || !PausePage_AnchorPoint(anchor, context, depth, true, &p)) return;
        Matrix m = Matrix::identity;
        m.Scale4x3(&m, scale);
        m.RotatePYR(&m, spin);
        m.Translate(&m, p);
        PausePage_DrawAt(model, m, false);
    };
    spinning(batteryModel, batteryAnchor, 700.0f, 0.8f);
    DrawLifeRings();
    spinning(chipModel, chipAnchor, 700.0f, 0.8f);
    spinning(candyModel, candyAnchor, 700.0f, 0.7f);
    OrnVector3 p;
    if (smashModel && PausePage_AnchorPoint(smashAnchor, context, 500.0f, true, &p)) {
        Matrix m = Matrix::identity;
        m.Scale4x3(&m, smashScale);
        // This level's object is rolled a quarter turn and shifted. The shift goes into the anchor
        // point, not the matrix, so the scale and the roll leave it at 20 and 30 units.
        if (level == kLevelW5b) {
            m.RotateRoll(&m, kPi / 2.0f);
            p.x -= 20.0f;
            p.y += 30.0f;
        }
        m.Translate(&m, p);
        PausePage_DrawAt(smashModel, m, true);
    }
    PausePage_RestoreOrtho(was2D);
}

void PauseLevelInfoScreen::DrawLifeRings() {
    OrnVector3 p;
    if (!lifeRingsModel || !PausePage_AnchorPoint(lifeRingsAnchor, nullptr, 500.0f, true, &p))
        return;
    Matrix m = Matrix::identity;
    m.Scale4x3(&m, 0.2f);
    m.Translate(&m, p);
    const int health = gb.gameStateData.GetDorvinCurrentHealth();
    // Health 2 turns sub-objects 3 and 4 on and 5 off.
    for (int i = 0; i < 3; i++)
        lifeRingsModel->EnableSubObject(3 + i, health >= i + 1);
    PausePage_DrawAt(lifeRingsModel, m, true);
    // One atom per point of health, at the rings' nodes, each with its own material.
    OrnPrimitive(kOrnPrimStrip, 0);
    // Health above 3 still gives three atoms, and zero or less gives none.
    const int atomsShown = health < 3 ? health : 3;
    for (int i = 0; i < atomsShown; i++) {
        // The nodes come from the model's animation; with too few of them the remaining atoms are
        // left out.
        if (!lifeRingsModel->animation || i >= lifeRingsModel->animation->GetNmbrOfNodes()) break;
        Matrix at = Matrix::identity;
        // Read after the rings are drawn, since PausePage_DrawAt is what gives them this frame's
        // placement. Only the position is taken, so the rings' 0.2 scale does not shrink the
        // atoms.
        at.SetTranslation(lifeRingsModel->GetNodeWorldPosition(i));
        if (atoms[i])
            atoms[i]->Use();
        else
            Material::UseNone(-1);
        OrnSetMatrix(at);
        OrnBegin(4);
        // Each row is u, v, x, y. In strip order the four corners make a square 8 units wide
        // centred on the node.
        const float corners[4][4] = {{0, 0, -4, -4}, {0, 1, -4, 4}, {1, 0, 4, -4}, {1, 1, 4, 4}};
        for (const auto& c : corners) {
            OrnSetColour(1.0f, 1.0f, 1.0f, 1.0f);
            OrnSetTexCoord1(c[0], c[1]);
            OrnSetPosition(c[2], c[3], 0.0f);
        }
        OrnEnd();
    }
}
