/*
 * Runs the on-screen panels for lives and health, battery and weapon, and drives the PDA beside
 * them. FrontEnd_Hud_Init builds the models, materials and sliders, and FrontEnd_Hud_Deinit
 * releases them. In between, FrontEnd_Hud_Update moves the sliders and places the models at their
 * positions, and FrontEnd_Hud_Draw then draws in the module's own view, so an update has to come
 * before the draw that shows it. The figures on show are copies held in module variables, which
 * lets a panel slide in with the old value and change it in view.
 */
#include "game/hud/hud.h"

#include <cmath>
#include <cstdio>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/vector.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/anim/animation.h"
#include "engine/text/font.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/framework/gamestatemachine.h"
#include "game/hero/hero.h"
#include "game/hud/pda.h"
#include "ui/framework/uiwidgets.h"
#include "ui/framework/uipageview.h"

namespace {
const float kQuarter = 0.78539816f; // pi / 4
const float kThird = 1.04719755f;   // pi / 3
const float kHalf = 1.57079633f;    // pi / 2
const float kTwoPi = 6.28318531f;
const float kWide = 107.0f;
// How long a panel rests on screen before a requested change of value may show, in the units of
// gUpdateTimeDelta.
const float kSwitchDelay = 0.25f;
const unsigned kGreenText = 0x8033EE33u;

OrnVector3 V(float x, float y, float z) {
    return OrnVector3(x, y, z);
}
const OrnVector3 kNone(0.0f, 0.0f, 0.0f);

// The battery panel's bar over its background, both stretched from their left middle.
class BatteryBar : public UIContainer {
  public:
    // Either pointer stays null when its type cannot be created, so each use tests it.
    SliderBarImage* bar = nullptr;
    UIImage* background = nullptr;

    void Init() override;
    void SetPosition(const OrnVector3& p);
    void SetBarLength(float fraction) {
        if (bar) bar->SetBarLength(fraction);
    }
};

// ---- module state ----
bool initialised = false;
PDAController PDA;
HudSlider dorvinLivesDisplay;
HudModel dorvinHealthModel;
OrnAnimScript dorvinHealthAnm;
bool healthAnmLoaded = false;
Material* pAtomMaterials[3];
// The figures on show, which may lag behind the game state until the panel switches or
// FrontEnd_Hud_UpdateValue copies them.
int dorvinHealth, dorvinLives;
Material* pStatusHudMat;
HudSlider batteryPowerDisplay;
HudModel batteryModel;
float batteryTurn;
// The level a count starts from; it keeps the old value until the count has ended.
int powerLevel;
// Exactly -1 means that no count is running; otherwise it falls from 1 to 0 while the shown power
// moves to the new level.
float powerLevelTimer = -1.0f;
BatteryBar* batteryBar;
HudSlider weaponSlider;
Material* pWeaponHudMat;
// Borrowed from gb.frontEndFont, so it is cleared at the end but not destroyed here.
Font* pHudFont;
View hudView;
int currentLevel;
// The rings model's pieces: the three rings and three nodes, checked at Init.
bool ringsHaveRings, ringsHaveNodes;

// Takes the pointer by reference and clears it, so a second call does nothing.
void DestroyMaterial(Material*& m) {
    if (m) m->Destroy();
    m = nullptr;
}

// With depth test and depth write off, a panel covers whatever was drawn before it and hides
// nothing drawn after it. The order of the draw calls therefore decides what lies on top.
Material* CreateFlatMaterial(const char* name) {
    Material* m = Material::Create(name);
    if (m) m->flags |= kMaterialNoZTest | kMaterialNoZWrite;
    return m;
}

// Panels on the left add this value and the battery panel on the right subtracts it, so on a wide
// screen both move outwards by 107.
float LeftShift() {
    return Hud_Widescreen() ? -kWide : 0.0f;
}

// Init comes first because it clears the positions that the next two calls set.
void SetUpSlider(HudSlider& s, float offX, float offY, float x, float y) {
    s.Init();
    s.SetOffScreenPos(offX, offY);
    s.SetTargetPos(x, y);
    s.SetOnScreenTime(2.0f);
    s.SetSlideTime(0.25f);
}

// Turns any slot outside the gadget table into -1, so callers may index gWeaponModelInfo once they
// have tested for g >= 0.
int HeroGadget() {
    const int g = Hero_WeaponSlot();
    return g >= 0 && g < kHudGadgets ? g : -1;
}

bool CutsceneActive() {
    return Cutscene::IsActive(-1);
}

// The order (-x, -y), (-x, +y), (+x, -y), (+x, +y) is that of a triangle strip and has to match
// the corner arrays used with it.
const float kPlainUV[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
const float kWhite[4] = {1, 1, 1, 1};

Matrix At(float x, float y) {
    Matrix m = Matrix::identity;
    m.SetTranslation(OrnVector3(x, y, 0.0f));
    return m;
}

// ---- lives and health ----

void Hud_DorvinHealthUpdate() {
    Model* rings = dorvinHealthModel.model;
    Hud_PlaceModel(rings, dorvinLivesDisplay.GetDrawXPos() - 55.0f + LeftShift(),
                   dorvinLivesDisplay.GetDrawYPos() + 5.0f, 500.0f, nullptr,
                   dorvinHealthModel.scale, dorvinHealthModel.rotation);
    // The copies are refreshed only at the slider's switch, so the panel first arrives with the
    // old figures and then changes.
    if (dorvinLivesDisplay.DoSwitch()) {
        dorvinHealth = gb.gameStateData.GetDorvinCurrentHealth();
        dorvinLives = gb.gameStateData.GetDorvinCurrentLives();
    }
    if (!rings) return;
    // Sub-objects 3 to 5 stand for health 1 to 3: a health of 2 shows 3 and 4 and hides 5.
    if (ringsHaveRings)
        for (int i = 0; i < 3; i++)
            rings->EnableSubObject(3 + i, dorvinHealth >= i + 1);
    if (healthAnmLoaded && rings->animation) {
        dorvinHealthAnm.Animate(rings->animation, -1);
        dorvinHealthAnm.Apply(rings->animation, -1);
    }
}

void Hud_DorvinHealthDraw() {
    const float x = dorvinLivesDisplay.GetDrawXPos() + LeftShift();
    const float y = dorvinLivesDisplay.GetDrawYPos();
    // The former mode is kept and put back at the end, because the function changes between flat
    // and perspective drawing on the way.
    const bool was2D = Hud_SetOrtho(true);
    const float corners[4][2] = {{-96, -48}, {-96, 48}, {96, -48}, {96, 48}};
    OrnPrimitive(kOrnPrimStrip, 0);
    Hud_Quad(pStatusHudMat, At(x, y), corners, kPlainUV, kWhite);
    if (pHudFont) {
        char text[16];
        std::snprintf(text, sizeof text, "%2d", dorvinLives);
        pHudFont->DrawString2dWrapped(text, x + 320.0f, y, 640.0f, 512.0f, 1.8f, 4, kGreenText);
    }
    // The rings are a 3D model placed in depth, so perspective has to return before they are drawn
    // over the flat panel.
    Hud_SetOrtho(false);
    Model* rings = dorvinHealthModel.model;
    if (rings) {
        rings->Draw(nullptr);
        // One atom per point of health at the rings' nodes; a model without the three
        // nodes shows none.
        const int atoms = dorvinHealth < 3 ? dorvinHealth : 3;
        const float atom[4][2] = {{-4, -4}, {-4, 4}, {4, -4}, {4, 4}};
        OrnPrimitive(kOrnPrimStrip, 0);
        // Health of 0 or less gives no pass, and more than 3 is held at 3, the number of atom
        // materials.
        for (int i = 0; ringsHaveNodes && i < atoms; i++) {
            Matrix m = Matrix::identity;
            m.SetTranslation(rings->GetNodeWorldPosition(i));
            Hud_Quad(pAtomMaterials[i], m, atom, kPlainUV, kWhite);
        }
    }
    Hud_SetOrtho(was2D);
}

// ---- battery ----

void Hud_BatteryPowerUpdate() {
    // A full turn takes 128 updates, since 128 * pi / 64 is 2 pi.
    batteryTurn += kPi / 64.0f; // per update, not by the frame time
    // One subtraction is enough because a step is far smaller than a whole turn.
    if (batteryTurn > kTwoPi) batteryTurn -= kTwoPi;
    batteryModel.rotation = OrnVector3(kPi / 16.0f, batteryTurn, 0.0f);
    Hud_PlaceModel(batteryModel.model, batteryPowerDisplay.GetDrawXPos() - 125.0f - LeftShift(),
                   batteryPowerDisplay.GetDrawYPos(), 700.0f, nullptr, batteryModel.scale,
                   batteryModel.rotation);
}

void Hud_BatteryPowerDraw() {
    // This call also moves the count on, so it is made once per draw; a second call would make the
    // count run faster.
    const int shown = Hud_BatteryCount();
    const float x = batteryPowerDisplay.GetDrawXPos() - LeftShift();
    const float y = batteryPowerDisplay.GetDrawYPos();
    const bool was2D = Hud_SetOrtho(false);
    // The model goes first because the status material ignores depth, which lets the panel lie
    // over it.
    if (batteryModel.model) batteryModel.model->Draw(nullptr);
    Hud_SetOrtho(true);
    const float corners[4][2] = {{-160, -48}, {-160, 48}, {32, -48}, {32, 48}};
    // The u values run from 1 to 0, which mirrors the texture that the lives panel shows the plain
    // way round.
    const float uv[4][2] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
    OrnPrimitive(kOrnPrimStrip, 0);
    Hud_Quad(pStatusHudMat, At(x, y), corners, uv, kWhite);
    if (batteryBar) {
        // The bar is moved at each draw so that it follows the sliding panel.
        batteryBar->SetPosition(OrnVector3(x - 100.0f, y, 0.0f));
        // A count of 400 fills the bar, so 100 gives a quarter of its length.
        batteryBar->SetBarLength(float(shown) / 400.0f);
        RenderContext context;
        batteryBar->Draw(&context);
    }
    Hud_SetOrtho(was2D);
}

// ---- weapon box ----

void Hud_WeaponBox_Draw() {
    const int g = HeroGadget();
    const bool was2D = Hud_SetOrtho(false);
    // The table entry may hold no model if its creation failed; the box itself is still drawn.
    if (g >= 0 && gWeaponModelInfo[g].model) gWeaponModelInfo[g].model->Draw(nullptr);
    Hud_SetOrtho(true);
    const float corners[4][2] = {{-64, -72}, {-64, 72}, {64, -72}, {64, 72}};
    OrnPrimitive(kOrnPrimStrip, 0);
    Hud_Quad(pWeaponHudMat,
             At(weaponSlider.GetDrawXPos() + LeftShift(), weaponSlider.GetDrawYPos()), corners,
             kPlainUV, kWhite);
    Hud_SetOrtho(was2D);
}

// The rings model needs sub-objects 0 to 5 and nodes 0 to 2; a smaller one is drawn
// without the missing pieces.
void CheckRings(Model* rings) {
    // Both flags are cleared first, so a missing model or one without data leaves them false and
    // the later loops skip its pieces.
    ringsHaveRings = ringsHaveNodes = false;
    if (!rings || !rings->modelTemplate || !rings->Data()) return;
    ringsHaveRings = rings->GetNmbrOfSubObjects() >= 6;
    // Nodes are counted on the animation, so a model that has none shows no atoms.
    ringsHaveNodes = rings->animation && rings->animation->GetNmbrOfNodes() >= 3;
    if (!ringsHaveRings)
        OrnIni::Warning(Str_Printf("hud: \"fx_LifeRings\" has %d sub-objects, not 6: its rings "
                                   "are not shown",
                                   rings->GetNmbrOfSubObjects()));
    if (!ringsHaveNodes)
        OrnIni::Warning("hud: \"fx_LifeRings\" has fewer than 3 nodes: no atoms are shown");
}
} // namespace

// ---- BatteryBar ----

void BatteryBar::Init() {
    UIContainer::Init();
    UIObjectDescriptor* const types[] = {&SliderBarImage::descriptor, &UIImage::descriptor};
    // The types have to be registered before Find can look them up by name.
    UIObjectDescriptor::RegisterAll(types);
    UIObjectDescriptor* barType = UIObjectDescriptor::Find("SliderBarImage");
    UIObjectDescriptor* imageType = UIObjectDescriptor::Find("UIImage");
    bar = ui_cast<SliderBarImage>(barType ? barType->Create() : nullptr);
    background = ui_cast<UIImage>(imageType ? imageType->Create() : nullptr);
    const OrnVector4 colours[2] = {OrnVector4(0.2f, 0.9f, 0.2f, 1.0f),
                                   OrnVector4(0.02f, 0.121f, 0.02f, 1.0f)};
    // Both images get the same texture, size and tilt, and differ only in colour: a bright bar
    // over a dark background.
    UIImage* images[2] = {bar, background};
    for (int i = 0; i < 2; i++) {
        UIImage* im = images[i];
        if (!im) continue;
        im->Init();
        Attributes& a = im->attributes;
        a.given |= kUIGivenColour | kUIGivenPosition | kUIGivenRotation | kUIGivenSize;
        a.colour = colours[i];
        a.position = OrnVector3(0, 0, 0);
        // This tilt about z is -3 degrees in radians.
        a.rotation = OrnVector3(0, 0, -0.0523599f);
        a.width = 116.0f;
        a.height = 32.0f;
        a.alignment = 4;
        im->textureName = menuStrings.Add("fx_hud_energy_bar");
        // The background goes in second and so stands first: drawn first, the bar over it.
        AddItem(im);
    }
}

// Both images share one position, so that the bar stays exactly over its background.
void BatteryBar::SetPosition(const OrnVector3& p) {
    if (bar) bar->attributes.position = p;
    if (background) background->attributes.position = p;
}

// ---- HudSlider ----

void HudSlider::Init() {
    // Times and callback are left alone here. The drawn position takes the off-screen value in the
    // first Update made while the slider is off.
    drawX = drawY = offX = offY = targetX = targetY = 0.0f;
    stepX = stepY = 1.0f;
    switchFlag = switchRequested = false;
    state = kOff;
}

// Brings the panel in, or keeps it there. A panel on its way out turns round from where it is, and
// one already on screen has its rest time started again. While it is still sliding in, only the
// switch request changes.
void HudSlider::SlideOn(bool switchValue) {
    if (state == kOff || state == kSlidingOff)
        state = kSlidingOn;
    else if (state == kOnScreen)
        timer = 0.0f;
    // The newest call decides, so a later call with false withdraws a request that has not been
    // served.
    switchRequested = switchValue;
}

namespace {
// One axis of a slide toward `to`, started from `from`: true when the axis has arrived. An
// axis whose two ends are equal takes its end and never decides the arrival.
bool SlideAxis(float& pos, float& step, float from, float to, float slideTime, bool moveFirst) {
    // The step covers the whole distance in slideTime: from -50 to 40 in 0.25 is 360 per unit of
    // time, or 6 in an update of 1/60. A slideTime of 0 makes the step the whole distance.
    step = slideTime > 0.0f ? std::fabs(to - from) / slideTime * gUpdateTimeDelta
                            : std::fabs(to - from);
    // Since an axis that does not move reports no arrival, the two ends of a slide have to differ
    // in at least one axis or it would not finish.
    if (to == from) {
        pos = to;
        return false;
    }
    const bool up = to > from;
    auto reached = [&] { return up ? pos >= to : pos <= to; };
    // Sliding off moves before it tests, so arrival is seen in the same call. Sliding on tests
    // first, so arrival is noticed one call after the target has been reached.
    if (moveFirst) {
        if (!reached()) pos += up ? step : -step;
        return reached();
    }
    if (reached()) return true;
    pos += up ? step : -step;
    return false;
}
} // namespace

// Advances the panel through off, sliding on, resting and sliding off, then back to off. Each
// state does its own work once per call, and a change of state takes effect in the next call.
void HudSlider::Update() {
    switch (state) {
    case kOff:
        drawX = offX;
        drawY = offY;
        timer = 0.0f;
        break;
    case kSlidingOn: {
        // The position may pass the target for one frame before it is snapped back.
        if (SlideAxis(drawX, stepX, offX, targetX, slideTime, false)) {
            drawX = targetX;
            state = kOnScreen;
            timer = 0.0f;
        }
        // Both axes cover their distance in the same slideTime, so arrival on either one ends the
        // slide.
        if (SlideAxis(drawY, stepY, offY, targetY, slideTime, false)) {
            drawY = targetY;
            state = kOnScreen;
            timer = 0.0f;
        }
        break;
    }
    case kOnScreen:
        if (timer < onScreenTime) {
            // The flag rises only after the panel has rested for more than 0.25, which gives the
            // old value time to be seen. It is not raised again while it is still set.
            if (timer > kSwitchDelay && !switchFlag && switchRequested) switchFlag = true;
            timer += gUpdateTimeDelta;
        } else {
            state = kSlidingOff;
            timer = 0.0f;
        }
        break;
    case kSlidingOff: {
        // Dropped on the way out, so that a request left unserved does not carry over to the next
        // slide.
        switchFlag = switchRequested = false;
        // Both axes are worked out before the test below; calling them inside the || would leave y
        // unmoved whenever x had arrived.
        const bool x = SlideAxis(drawX, stepX, targetX, offX, slideTime, true);
        const bool y = SlideAxis(drawY, stepY, targetY, offY, slideTime, true);
        if (x || y) {
            drawX = offX;
            drawY = offY;
            state = kOff;
            timer = 0.0f;
            // Called last, with the state already off, so a callback that slides the panel on
            // again is not overwritten.
            if (callback) callback();
        }
        break;
    }
    default:
        break;
    }
}

// ---- shared procedures ----

View* Hud_View() {
    return &hudView;
}

Font* Hud_Font() {
    return pHudFont;
}

int Hud_Level() {
    return currentLevel;
}

// Any screen mode other than 0 counts as wide.
bool Hud_Widescreen() {
    return gb.gameStateData.GetScreenMode() != 0;
}

OrnVector3 Hud_PlaceModel(Model* model, float x, float y, float depth, const OrnVector3* offset,
                          float scale, const OrnVector3& rotation) {
    OrnVector3 p(0, 0, 0);
    // Turns the screen point into a point at the given depth of the HUD view, which is where the
    // model is put and what the caller gets back.
    hudView.TransformPoint2Dto3D(x, y, depth, &p);
    Hud_PlaceModelAt(model, p, offset, scale, rotation);
    return p;
}

void Hud_PlaceModelAt(Model* model, const OrnVector3& p, const OrnVector3* offset, float scale,
                      const OrnVector3& rotation) {
    if (!model) return;
    Matrix m = Matrix::identity;
    // The steps act in this order: the offset moves the model in its own units, so that scale and
    // rotation work about the shifted centre, and only then does it go to its place.
    if (offset) m.Translate(&m, *offset);
    m.Scale4x3(&m, scale);
    m.RotatePYR(&m, rotation);
    m.Translate(&m, p);
    // Sets the fourth column to 0, 0, 0, 1, as a plain placement without projection needs.
    for (int r = 0; r < 4; r++)
        m.m[r][3] = r == 3 ? 1.0f : 0.0f;
    model->placement = m;
    // The placement was written directly, so the model has to be told that its world matrix is out
    // of date.
    model->SetLocalToWorldDirty();
}

Model* Hud_CreateModel(const char* name, const char* animName) {
    // A null name is accepted without a warning. A failed creation warns and also returns null,
    // which the placing, hiding and destroying helpers accept.
    if (!name) return nullptr;
    Model* m = Model::Create(name, animName);
    if (!m) OrnIni::Warning(Str_Printf("hud: no model \"%s\"", name));
    return m;
}

void Hud_DestroyModel(Model*& model) {
    if (model) model->Destroy();
    model = nullptr;
}

// Sends four corners with the given matrix and one colour. The caller has to choose the strip
// primitive beforehand, since nothing here does so. Without a material, the one in use is switched
// off, so the quad does not pick up the last texture.
void Hud_Quad(Material* material, const Matrix& m, const float corners[4][2], const float uv[4][2],
              const float colour[4]) {
    if (material)
        material->Use();
    else
        Material::UseNone(-1);
    OrnSetMatrix(m);
    OrnBegin(4);
    for (int i = 0; i < 4; i++) {
        OrnSetColour(colour[0], colour[1], colour[2], colour[3]);
        OrnSetTexCoord1(uv[i][0], uv[i][1]);
        OrnSetPosition(corners[i][0], corners[i][1], 0.0f);
    }
    OrnEnd();
}

// Returns the former mode, which the drawing functions pass back when they finish.
bool Hud_SetOrtho(bool on) {
    return UI_SetPageOrtho(&hudView, on);
}

void Hud_HideCollision(Model* model) {
    if (!model || !model->modelTemplate || !model->Data()) return;
    for (int i = 0; i < model->GetNmbrOfSubObjects(); i++) {
        // Hides the pieces whose names start with C_ or c_: "C_Box" is hidden, while "Cap" stays.
        const char* name = model->GetSubObjectName(i);
        if (name && (name[0] == 'C' || name[0] == 'c') && name[1] == '_')
            model->EnableSubObject(i, false);
    }
}

// ---- the module ----

void FrontEnd_Hud_Init() {
    // A repeated Init first releases what the last one made, which would otherwise be lost when
    // the pointers are overwritten.
    if (initialised) FrontEnd_Hud_Deinit();
    initialised = true;
    UI_InitPageView(&hudView, 1.0471976f, 50.0f, 1000.0f, kUIPageLights);
    // Fog begins far beyond the depths of 500 and 700 at which the models are placed, so it does
    // not tint them.
    hudView.SetFogPlanes(10010.0f, 10020.0f);
    pHudFont = gb.frontEndFont;
    currentLevel = gb.gameStateData.GetCurrentLevel();

    // Both positions have the same x, so the panel slides straight down from y -50 to 40.
    SetUpSlider(dorvinLivesDisplay, 110.0f, -50.0f, 110.0f, 40.0f);
    dorvinLives = gb.gameStateData.GetDorvinCurrentLives();
    healthAnmLoaded = dorvinHealthAnm.Init("fx_LifeRings");
    if (!healthAnmLoaded)
        OrnIni::Warning("hud: no animation script \"fx_LifeRings\"");
    else if (OrnAnim* spin = dorvinHealthAnm.GetAnim("spin"))
        dorvinHealthAnm.SetAnim(spin, 1.0f, 0.0f, 0);
    dorvinHealthModel = {Hud_CreateModel("fx_LifeRings", "fx_LifeRings"), 0.2f, kNone};
    dorvinHealth = gb.gameStateData.GetDorvinCurrentHealth();
    const char* atoms[3] = {"fx_Atom01", "fx_Atom02", "fx_Atom03"};
    for (int i = 0; i < 3; i++)
        pAtomMaterials[i] = Material::Create(atoms[i]);
    // Has to follow the creation of the model and come before the flags are used just below.
    CheckRings(dorvinHealthModel.model);
    // Sub-objects 0 to 2 are hidden for good here, while 3 to 5 are switched by health in each
    // update.
    if (ringsHaveRings)
        for (int i = 0; i < 3; i++)
            dorvinHealthModel.model->EnableSubObject(i, false);

    // Starting from the present power keeps the first draw from counting up from an old level.
    powerLevel = gb.gameStateData.GetBatteryPower();
    powerLevelTimer = -1.0f;
    SetUpSlider(batteryPowerDisplay, 600.0f, -50.0f, 600.0f, 40.0f);
    batteryTurn = 0.0f;
    batteryModel = {Hud_CreateModel("prop_Battery", nullptr), 0.8f,
                    OrnVector3(kPi / 16.0f, 0.0f, 0.0f)};
    batteryBar = static_cast<BatteryBar*>(ORN_NEW BatteryBar());
    if (batteryBar) {
        batteryBar->Init();
        batteryBar->SetPosition(
            OrnVector3(batteryPowerDisplay.GetDrawXPos(), batteryPowerDisplay.GetDrawYPos(), 0.0f));
        // The texture names are set in the bar's Init, so resolving and loading have to wait until
        // after it.
        batteryBar->Resolve();
        batteryBar->LoadResources();
    }

    // This panel comes in from below, rising from y 550 to 440.
    SetUpSlider(weaponSlider, 100.0f, 550.0f, 100.0f, 440.0f);
    pWeaponHudMat = CreateFlatMaterial("fx_hud_weapons");
    pStatusHudMat = CreateFlatMaterial("fx_hud_status");
    // The models live in the shared table. Each entry's name serves for both model and animation,
    // and a failed creation leaves a null that is tested before drawing.
    for (WeaponModelInfo& w : gWeaponModelInfo)
        w.model = Hud_CreateModel(w.modelName, w.modelName);

    PDA.Init();
    PDA.SetPosition(OrnVector3(530.0f, 415.0f, 0.0f));
}

// Does nothing without a matching Init, so it may be called twice. Pointers are cleared as their
// objects go.
void FrontEnd_Hud_Deinit() {
    if (!initialised) return;
    initialised = false;
    PDA.Deinit();
    // The radar is closed here too, although FrontEnd_Hud_Init does not start it.
    FrontEnd_Radar_Deinit();
    DestroyMaterial(pStatusHudMat);
    DestroyMaterial(pWeaponHudMat);
    for (WeaponModelInfo& w : gWeaponModelInfo)
        Hud_DestroyModel(w.model);
    weaponSlider.Deinit();
    if (batteryBar) {
        // The resources are given back while the object still exists; only after that is it shut
        // down and deleted.
        batteryBar->FreeResources();
        batteryBar->Deinit();
        Orn_Delete(batteryBar);
        batteryBar = nullptr;
    }
    Hud_DestroyModel(batteryModel.model);
    batteryPowerDisplay.Deinit();
    for (Material*& m : pAtomMaterials)
        DestroyMaterial(m);
    Hud_DestroyModel(dorvinHealthModel.model);
    // The script is closed only if its Init succeeded.
    if (healthAnmLoaded) dorvinHealthAnm.Deinit();
    healthAnmLoaded = false;
    dorvinLivesDisplay.Deinit();
    pHudFont = nullptr;
}

void FrontEnd_Hud_Update() {
    if (!initialised) return;
    const bool wide = Hud_Widescreen();
    hudView.SetAspectRatio(wide ? 0.75f : 1.0f, 1.0f);
    // The sliders advance in every update, even when hidden, since that is how a requested slide
    // starts. Models are placed only while their panel may be drawn.
    dorvinLivesDisplay.Update();
    if (dorvinLivesDisplay.AllowDraw()) Hud_DorvinHealthUpdate();
    batteryPowerDisplay.Update();
    if (batteryPowerDisplay.AllowDraw()) Hud_BatteryPowerUpdate();
    weaponSlider.Update();
    const int g = HeroGadget();
    if (g >= 0 && weaponSlider.AllowDraw()) {
        const WeaponModelInfo& w = gWeaponModelInfo[g];
        Hud_PlaceModel(w.model, weaponSlider.GetDrawXPos() + (wide ? -kWide : 0.0f),
                       weaponSlider.GetDrawYPos(), 500.0f, &w.offset, w.hudScale, w.hudRotation);
    }
    // The request is repeated in each update while a windowed cutscene runs, and carries no switch
    // of value.
    if (CutsceneActive() && Cutscene::bWindowed) PDA.SlideOn(HUD_CUTSCENE, false);
    // The PDA sits on the right, so on a wide screen it moves out from 530 to 637.
    PDA.SetPosition(OrnVector3(530.0f + (wide ? kWide : 0.0f), 415.0f, 0.0f));
    PDA.Update();
}

void FrontEnd_Hud_Draw() {
    if (!initialised) return;
    // The view in use is remembered and put back at the end, so that later drawing does not go on
    // in the HUD's view.
    View* previous = View::pCurrentView;
    hudView.Use();
    // Without clearing the depth, scene objects drawn earlier could hide the HUD's models.
    hudView.ClearZBuffer();
    const bool active = CutsceneActive();
    // A full-screen cutscene hides the lives and battery panels, while a windowed one leaves them
    // visible.
    const bool panelsShow = !active || Cutscene::bWindowed;
    if (dorvinLivesDisplay.AllowDraw() && panelsShow) Hud_DorvinHealthDraw();
    if (batteryPowerDisplay.AllowDraw() && panelsShow) Hud_BatteryPowerDraw();
    // The PDA is left out as soon as a change to another game state is waiting.
    if (!gGMState.GetNextState()) PDA.Draw();
    // The weapon box has the strictest test: a valid gadget, no pause, no cutscene of either kind,
    // and a closed PDA.
    if (HeroGadget() >= 0 && weaponSlider.AllowDraw() && !gb.paused && !active &&
        PDA.state == PDAController::kClosed)
        Hud_WeaponBox_Draw();
    if (previous) previous->Use();
}

void FrontEnd_Hud_Draw3D() {
    Hero_DrawActionIcon();
}

void FrontEnd_Hud_SlideOn(HudSliders id, bool switchValue) {
    // Health and lives share one panel, so either id brings in the same slider.
    switch (id) {
    case HUD_HEALTH:
    case HUD_LIVES:
        dorvinLivesDisplay.SlideOn(switchValue);
        break;
    case HUD_BATTERY:
        batteryPowerDisplay.SlideOn(switchValue);
        break;
    case HUD_WEAPON:
        weaponSlider.SlideOn(switchValue);
        break;
    case HUD_TOOL_PARTS:
    case HUD_INVENTION_PIECES:
    case HUD_WHITE_CANDY:
    case HUD_NAV_CHIPS:
    case HUD_SMASHABLES:
    case HUD_CUTSCENE:
    case HUD_MINIGAME_BONUS:
        // The PDA is used only between Init and Deinit, whereas the sliders above just record the
        // request.
        if (initialised) PDA.SlideOn(id, switchValue);
        break;
    default:
        OrnIni::Warning(Str_Printf("hud: no panel %d to slide on", int(id)));
        break;
    }
}

void FrontEnd_Hud_UpdateValue(HudSliders id) {
    // Copies the present value at once, without waiting for a panel to switch. For the battery
    // this also ends a visible count, because start and goal are then equal. Other ids have no
    // copy here and are ignored.
    if (id == HUD_HEALTH || id == HUD_LIVES) {
        dorvinHealth = gb.gameStateData.GetDorvinCurrentHealth();
        dorvinLives = gb.gameStateData.GetDorvinCurrentLives();
    } else if (id == HUD_BATTERY) {
        powerLevel = gb.gameStateData.GetBatteryPower();
    }
}

// Returns the power to show and moves the count on by one frame. With 100 rising to 200, the first
// call gives 100, a timer of 0.5 gives 150 and one of 0.25 gives 175, until at 0 or below the new
// level is taken over. The goal is read afresh in each call, so a further change during a count
// bends it without restarting the timer.
int Hud_BatteryCount() {
    const int current = gb.gameStateData.GetBatteryPower();
    // A count starts only from the idle value -1, so one already running is not set back to its
    // beginning.
    if (powerLevel != current && powerLevelTimer == -1.0f) powerLevelTimer = 1.0f;
    if (powerLevelTimer <= 0.0f) {
        powerLevelTimer = -1.0f;
        powerLevel = current;
        return current;
    }
    const int shown =
        int(float(powerLevel) + (1.0f - powerLevelTimer) * float(current - powerLevel));
    // Reduced after the value is worked out, so the first frame of a count still shows the old
    // level.
    powerLevelTimer -= gUpdateTimeDelta;
    return shown;
}

// The PDA's ids and unknown ones have no slider of their own here and give null, which callers
// have to expect.
HudSlider* Hud_Slider(HudSliders id) {
    switch (id) {
    case HUD_HEALTH:
    case HUD_LIVES:
        return &dorvinLivesDisplay;
    case HUD_BATTERY:
        return &batteryPowerDisplay;
    case HUD_WEAPON:
        return &weaponSlider;
    default:
        return nullptr;
    }
}

PDAController* Hud_PDA() {
    return &PDA;
}
int Hud_Health() {
    return dorvinHealth;
}
int Hud_Lives() {
    return dorvinLives;
}
// During a count this is the level it started from, not the number on screen.
int Hud_PowerLevel() {
    return powerLevel;
}
float Hud_PowerTimer() {
    return powerLevelTimer;
}
float Hud_BatteryTurn() {
    return batteryTurn;
}

// Indexed by the hero's weapon slot, so the order of the rows matters. The table is not const
// because Init fills in the model pointers and Deinit clears them.
WeaponModelInfo gWeaponModelInfo[kHudGadgets] = {
    {V(58.036f, -55.206f, 7.604f), nullptr, 1.0f, kNone, 2.0f, kNone, "prop_LightGun"},
    {V(37.699f, -76.948f, 7.059f), nullptr, 0.75f, kNone, 1.5f, kNone, "prop_MagneticTurner"},
    {V(45.023f, -54.852f, 6.931f), nullptr, 1.0f, kNone, 2.0f, kNone, "prop_GustBuster"},
    {V(56.107f, -52.705f, 7.643f), nullptr, 1.0f, kNone, 2.0f, kNone, "prop_BubbleGumGun"},
    {V(54.119f, -54.415f, 7.363f), nullptr, 1.0f, kNone, 2.0f, kNone, "prop_vantreldup"},
};

// One row per gadget with three parts each. A part has the same place in every list of its row, so
// lists have to be reordered together: in the first row, the second part is prop_FoodMixer with
// offset y -27.627 and scale 0.75 in both sets.
const ToolPartModelInfo gToolPartModelInfo[kHudGadgets] = {
    {{V(-0.173f, -16.889f, -0.104f), V(-8.758f, -27.627f, 0), V(0, -4.461f, 0)},
     {{1, kNone}, {0.75f, kNone}, {2, kNone}},
     {{1, kNone}, {0.75f, kNone}, {2, kNone}},
     {"prop_LightFitting", "prop_FoodMixer", "prop_LightBulb"}},
    {{V(3.028f, -32.495f, 7.387f), V(-0.148f, -50.47f, 17.584f), V(0.322f, -19.093f, 8.392f)},
     {{0.75f, kNone}, {0.4f, V(0, kQuarter, 0)}, {1, V(0, kHalf, 0)}},
     {{0.75f, kNone}, {0.4f, V(0, kQuarter, 0)}, {1, V(0, kHalf, 0)}},
     {"prop_MagTurner_Bamboo", "prop_MagTurner_Antenna", "prop_MagTurner_Magnet"}},
    {{V(0, -11.562f, 0), V(6.6f, -50.183f, 5.274f), V(-5.213f, -52.044f, -1.18f)},
     {{0.8f, kNone}, {0.4f, kNone}, {0.4f, kNone}},
     {{0.8f, V(kQuarter, 0, 0)}, {0.4f, kNone}, {0.4f, kNone}},
     {"prop_Gust_Engine", "prop_Gust_Tube", "prop_Gust_Leaves"}},
    {{V(0, -34.74f, 0), V(0.035f, -40.95f, 0.004f), V(-0.095f, -37.158f, 0.515f)},
     {{0.6f, kNone}, {0.5f, kNone}, {0.5f, kNone}},
     {{0.6f, kNone}, {0.5f, kNone}, {0.5f, kNone}},
     {"prop_Bgum_Vending", "prop_Bgum_Nozzle", "prop_Bgum_WaterLaser"}},
    {{V(0, -11.184f, -0.479f), V(0, -39.692f, 0), V(0.029f, -27.849f, -0.496f)},
     {{1, V(-kQuarter, kHalf, 0)}, {0.5f, V(kQuarter, 0, 0)}, {0.7f, kNone}},
     {{1, V(-kQuarter, kHalf, 0)}, {0.5f, V(kQuarter, 0, 0)}, {0.7f, kNone}},
     {"prop_VX_GlueApplicator", "prop_VX_FlashLight", "prop_VX_LCD"}},
};

// Laid out like the table of tool parts, but with five pieces to a row. The two sets of scale and
// rotation can differ: the first piece has 0.5 without a turn in one, and 0.6 with a quarter of pi
// about x in the other.
const InvPieceModelInfo gInvPieceModelInfo[kHudInventions] = {
    {{V(1.128f, -7.989f, 0), V(0, -12.131f, 2.85f), V(0, -44.2f, -0.281f), V(4.298f, -46.016f, 0),
      V(0, -53.251f, 2.296f)},
     {{0.5f, kNone},
      {0.6f, V(0, kQuarter, 0)},
      {0.5f, kNone},
      {0.4f, V(0, kThird, 0)},
      {0.3f, V(0, kQuarter, 0)}},
     {{0.6f, V(kQuarter, 0, 0)},
      {0.7f, V(0, kQuarter, 0)},
      {0.5f, kNone},
      {0.4f, V(0, kThird, 0)},
      {0.4f, V(0, kQuarter, 0)}},
     {"prop_Book_Zarnix", "prop_VCR", "prop_Projector", "prop_Computer_Case", "prop_BoomBox"}},
    {{V(-0.152f, -11.633f, 3.169f), V(-2.922f, -35.238f, -1.124f), V(-0.703f, -33.699f, 0.265f),
      V(-0.204f, -17.178f, 2.02f), V(0.064f, -19.752f, 0.015f)},
     {{0.75f, kNone}, {0.5f, kNone}, {0.6f, kNone}, {0.7f, V(0, -kQuarter, 0)}, {0.7f, kNone}},
     {{0.75f, kNone}, {0.5f, kNone}, {0.6f, kNone}, {0.7f, V(0, -kQuarter, 0)}, {0.7f, kNone}},
     {"prop_ChopLauncher_Bamboo", "prop_ChopLauncher_Kimono", "prop_ChopLauncher_Chops",
      "prop_ChopLauncher_Cart", "prop_ChopLauncher_Wheel"}},
    {{V(2.598f, -20.66f, -1.476f), V(-2.278f, -5.324f, 6.018f), V(0.292f, -83.36f, -1.103f),
      V(0, -29.456f, 0), V(-8.459f, -3.339f, 0)},
     {{0.75f, kNone},
      {1, V(kQuarter, 0, 0)},
      {0.2f, V(0, kQuarter, 0)},
      {0.75f, kNone},
      {1, kNone}},
     {{0.75f, kNone},
      {1, V(kQuarter, 0, 0)},
      {0.2f, V(0, kQuarter, 0)},
      {0.75f, kNone},
      {1, V(kQuarter, 0, 0)}},
     {"prop_ZereRivev_Head", "prop_ZereRivev_Gloves", "prop_ZereRivev_Pipes", "prop_ZereRivev_cell",
      "prop_ZereRivev_Hubcap"}},
    {{V(0, -75.432f, 0), V(0, -31.413f, 0), V(3.79f, -24.21f, -3.978f), V(0.054f, -40.204f, 1.267f),
      V(0.038f, -10.378f, 4.959f)},
     {{0.25f, kNone}, {0.6f, kNone}, {0.8f, kNone}, {0.5f, kNone}, {0.6f, kNone}},
     {{0.25f, kNone}, {0.6f, kNone}, {0.8f, kNone}, {0.5f, kNone}, {0.6f, kNone}},
     {"prop_mag_orb", "prop_mag_sunlotion", "prop_mag_coconut", "prop_mag_stick",
      "prop_mag_doorkey"}},
    {{V(1.368f, -19.949f, -0.73f), V(0, -17.475f, 1.543f), V(-1.472f, -16.509f, 3.205f),
      V(2.893f, -21.785f, 0.148f), V(-0.823f, -34.87f, 0)},
     {{0.7f, kNone}, {0.7f, kNone}, {0.7f, kNone}, {0.7f, kNone}, {0.6f, kNone}},
     {{0.7f, kNone}, {0.7f, kNone}, {0.7f, kNone}, {0.7f, kNone}, {0.6f, kNone}},
     {"prop_Lava_lights", "prop_Lava_weldingmask", "prop_Lava_boots", "prop_Lava_engine",
      "prop_Lava_hose"}},
    {{V(-2.115f, -120.503f, -4.489f), V(-0.727f, -6.823f, -0.422f), V(-0.848f, -102.03f, -1.584f),
      V(0.035f, -8.858f, -0.032f), V(-0.902f, -44.601f, 1.356f)},
     {{0.2f, V(0, -kHalf, 0)},
      {0.7f, kNone},
      {0.2f, kNone},
      {0.5f, kNone},
      {0.3f, V(0, -kQuarter, 0)}},
     {{0.2f, V(0, -kHalf, 0)},
      {0.7f, V(-kQuarter, 0, 0)},
      {0.2f, kNone},
      {0.5f, V(kQuarter, 0, 0)},
      {0.3f, V(0, -kQuarter, 0)}},
     {"prop_Winch_Flag", "prop_Winch_Gloves", "prop_Winch_Mast", "prop_Winch_LifeSaver",
      "prop_Winch_Cannon"}},
    {{V(0, -39.652f, 1.239f), V(0, -37.316f, -0.169f), V(-0.096f, -39.717f, -0.652f),
      V(0, -40.041f, 0), V(4.114f, -40.371f, -1.74f)},
     {{0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}},
     {{0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}, {0.5f, kNone}},
     {"prop_HLT_SpotLamp", "prop_HLT_IceCrystal", "prop_HLT_MetalTube", "prop_HLT_PowerPack",
      "prop_HLT_PlantLashings"}},
    {{V(0, -45.525f, 0), V(-5.054f, -47.363f, 0), V(0, -41.457f, 0), V(0, -41.314f, 0),
      V(9.471f, -37.007f, -0.832f)},
     {{0.4f, kNone}, {0.4f, kNone}, {0.4f, kNone}, {0.4f, kNone}, {0.4f, V(0, kQuarter, 0)}},
     {{0.4f, kNone}, {0.4f, kNone}, {0.4f, kNone}, {0.4f, kNone}, {0.4f, V(0, kQuarter, 0)}},
     {"prop_DorvBot_Tracks", "prop_DorvBot_Powercell", "prop_DorvBot_Trashcan", "prop_DorvBot_Cogs",
      "prop_DorvBot_Motherboard"}},
    {{V(0, -37.133f, 0), V(0.091f, -45.974f, 0), V(0, -40.128f, 1.229f), V(0, -41.251f, 1.82f),
      V(8.846f, -58.398f, 0)},
     {{0.4f, kNone}, {0.4f, V(0, kPi, 0)}, {0.4f, kNone}, {0.4f, V(0, kPi, 0)}, {0.4f, kNone}},
     {{0.4f, kNone}, {0.4f, V(0, kPi, 0)}, {0.4f, kNone}, {0.4f, V(0, kPi, 0)}, {0.4f, kNone}},
     {"prop_DorvBot_Lens", "prop_DorvBot_MetalBeam", "prop_DorvBot_Pipes", "prop_DorvBot_Spotlight",
      "prop_DorvBot_Spring"}},
};
