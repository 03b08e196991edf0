/*
 * Runs the HUD's PDA: requests to show a panel wait in a queue and are shown one at a time, with
 * the radar drawn while the queue is empty. Update moves the head request through closed, opening,
 * open and closing, and hands its panel the sliding position, the queued data and a switch signal.
 * Draw then paints the strips and lets that panel draw inside the opened width. Panels remember
 * what they last showed, so a change can be revealed while they are open. Init must precede
 * requests, and Update must precede Draw because it places the models.
 */
#include "game/hud/pda.h"

#include <cmath>
#include <cstdio>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/math/vector.h"
#include "engine/core/str.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/sound/nyxsound.h"
#include "engine/text/font.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/hero/herominigameface.h"
#include "game/hud/hudsmashbonusface.h"
#include "ui/framework/uiwidgets.h"

namespace {
// Seconds a panel stands fully open before its old value changes to the new one, so the player
// sees both.
const float kSwitchDelay = 0.25f;
const float kSlideSeconds = 0.25f;
const float kMiddleLine = 30.5f;
const int kSwitchSound = 383;
const unsigned kGreenText = 0x8033EE33u;
const unsigned kWhiteText = 0x80FFFFFFu;
const float kWhite[4] = {1, 1, 1, 1};
// Indices into the controller's materials; the order must match the names in Init.
enum { kMatRadar, kMatRadar2, kMatGreen, kMatWhite };

Matrix At(const OrnVector3& p) {
    Matrix m = Matrix::identity;
    m.SetTranslation(p);
    return m;
}

// A strip of four corners given with their texture coordinates, relative to the PDA.
void Strip(Material* material, const OrnVector3& at, const float c[4][4], const float colour[4]) {
    // Each row of c is x, y, u, v. Hud_Quad wants positions and texture coordinates apart, with
    // the rows ordered top-left, bottom-left, top-right, bottom-right.
    float corners[4][2], uv[4][2];
    for (int i = 0; i < 4; i++) {
        corners[i][0] = c[i][0];
        corners[i][1] = c[i][1];
        uv[i][0] = c[i][2];
        uv[i][1] = c[i][3];
    }
    Hud_Quad(material, At(at), corners, uv, colour);
}

// Gives -1 for a level outside the per-level tables, so callers must test for it before indexing
// them.
int LevelOf() {
    const int level = Hud_Level();
    return level >= 0 && level < kGameLevels ? level : -1;
}

// Tests one flag per item up to the level's total from the table, so the result cannot exceed that
// total; an invalid level counts as 0.
int CountCollected(int level, bool chips) {
    if (level < 0) return 0;
    const int n = chips ? gNavChipsPerLevel[level] : gWhiteCandiesPerLevel[level];
    int found = 0;
    for (int i = 0; i < n; i++)
        if (chips ? gb.gameStateData.GetNavChipCollected(level, i)
                  : gb.gameStateData.GetWhiteCandyCollected(level, i))
            found++;
    return found;
}

// The origin is the parking place of a flying part that is not in use; AwayFromOrigin reads it
// back as "do not draw".
void PlaceAtOrigin(Model* model) {
    if (!model) return;
    model->placement = Matrix::identity;
    model->SetLocalToWorldDirty();
}

bool AwayFromOrigin(const Model* model) {
    const OrnVector3 t = model->placement.GetTranslation();
    return t.x != 0.0f || t.y != 0.0f || t.z != 0.0f;
}
} // namespace

// ---- the controller ----

void PDAController::Init() {
    for (PDARequest& r : queue)
        r = PDARequest{-1, false, 0};
    length = 0;
    state = kClosed;
    switchNow = false;
    position = OrnVector3(0, 0, 0);
    closedOffset = 107.0f;
    opening = 107.0f;
    panelTop = 8.0f;
    panelBottom = 53.0f;
    slideSpeed = 0.0f;
    timer = 0.0f;
    for (PDASlider*& p : panels)
        p = nullptr;
    struct Row {
        int id;
        float target;
        float onScreen; // 0: the base's 2 s
    };
    // The target is how far left of the PDA the panel's edge travels. It must leave room for the
    // content: by the test in PartsSlider::Draw a third part needs more than 319 units and a fifth
    // piece more than 439, hence 330 and 450. The bonus has 0, below the closed 107, so its panel
    // never widens.
    const Row rows[] = {{HUD_TOOL_PARTS, 330, 4.6f}, {HUD_INVENTION_PIECES, 450, 4.6f},
                        {HUD_WHITE_CANDY, 330, 0},   {HUD_NAV_CHIPS, 330, 0},
                        {HUD_SMASHABLES, 330, 0},    {HUD_CUTSCENE, 502, 60.0f},
                        {HUD_MINIGAME_BONUS, 0, 0}};
    for (const Row& r : rows) {
        PDASlider* p = nullptr;
        switch (r.id) {
        case HUD_TOOL_PARTS:
            p = ORN_NEW ToolPartSlider();
            break;
        case HUD_INVENTION_PIECES:
            p = ORN_NEW InvPieceSlider();
            break;
        case HUD_WHITE_CANDY:
            p = ORN_NEW WhiteCandySlider();
            break;
        case HUD_NAV_CHIPS:
            p = ORN_NEW NavChipSlider();
            break;
        case HUD_SMASHABLES:
            p = ORN_NEW SmashableSlider();
            break;
        case HUD_CUTSCENE:
            p = ORN_NEW PDASlider();
            break;
        default:
            p = ORN_NEW MiniGameGlorbSlider();
            break;
        }
        // A panel that could not be allocated leaves a null entry, which Deinit skips and SlideOn
        // refuses.
        if (!p) continue;
        panels[r.id] = p;
        p->Init();
        p->SetTargetPos(r.target);
        if (r.onScreen > 0.0f) p->SetOnScreenTime(r.onScreen);
    }
    const char* names[4] = {"fx_hud_radar", "fx_hud_radar2", "fx_hud_green", "white_prim"};
    for (int i = 0; i < 4; i++) {
        materials[i] = Material::Create(names[i]);
        // Without depth testing the strips layer purely by the order in which Draw issues them.
        if (materials[i]) materials[i]->flags |= kMaterialNoZTest | kMaterialNoZWrite;
    }
}

void PDAController::Deinit() {
    for (int i = 3; i >= 0; i--) {
        if (materials[i]) materials[i]->Destroy();
        materials[i] = nullptr;
    }
    for (PDASlider*& p : panels) {
        if (!p) continue;
        p->Deinit();
        Orn_Delete(p);
        p = nullptr;
    }
    length = 0;
    for (PDARequest& r : queue)
        r = PDARequest{-1, false, 0};
}

// Lets a panel see that a change already has its own request waiting; the head counts as waiting
// until it has closed.
bool PDAController::Queued(int id, int data) const {
    for (int i = 0; i < length; i++)
        if (queue[i].id == id && queue[i].data == data) return true;
    return false;
}

// The panel's data is taken now, not when its turn comes, so two quick pickups give two requests
// with their own values, such as counts 3 and 4. A cutscene does not wait: it takes over the head
// record.
void PDAController::SlideOn(HudSliders id, bool switchValue) {
    // Keeps the length at kQueueRecords - 2 or less, so the append below stays inside the array.
    if (length + 2 >= kQueueRecords) return;
    PDASlider* panel = Panel(id);
    if (!panel) return;
    if (id == HUD_CUTSCENE) {
        if (HeadId() == HUD_CUTSCENE) return;
        // The interrupted panel takes on the current values, so that it does not show its
        // change again; its request is lost.
        if (length > 0)
            if (PDASlider* head = Panel(queue[0].id)) head->UpdateData();
        // Overwriting the head leaves the requests behind it in place; they resume after the
        // cutscene. Going back to kClosed makes the next Update start the cutscene panel from the
        // closed width.
        queue[0] = PDARequest{HUD_CUTSCENE, false, 0};
        if (length == 0) length = 1;
        state = kClosed;
        return;
    }
    queue[length] = PDARequest{id, switchValue, panel->GetData()};
    length++;
}

// The panel's x follows its moving left edge, so its content slides with it. With an empty queue
// there is no head and nothing happens.
void PDAController::PanelUpdate() {
    if (PDASlider* head = Panel(HeadId()))
        head->Update(position.x - opening, position.y + kMiddleLine, switchNow, queue[0].data);
}

// The head is looked up once for the whole frame; the queue moves up only in the last closing
// step, after the panel's final use.
void PDAController::Update() {
    PDASlider* head = Panel(HeadId());
    if (state == kClosed) {
        opening = closedOffset;
        timer = 0.0f;
        if (length > 0 && head) {
            // Without subtitles the cutscene panel does not slide: it counts as open at the closed
            // width.
            if (HeadId() == HUD_CUTSCENE && !gb.gameStateData.GetSubtitleEnable()) {
                state = kOpen;
            } else {
                state = kOpening;
                head->OnSlideOn();
                // Each slide takes the same time whatever its length: for 330 the speed is (330 -
                // 107) / 0.25 = 892 units a second. Closing uses the same speed backwards.
                slideSpeed = (head->GetTargetPos() - closedOffset) / kSlideSeconds;
            }
        }
    }
    // A separate test rather than an else, so a panel started above already moves in this frame. A
    // target below the closed offset, as for the minigame bonus, passes straight to kOpen.
    if (state == kOpening) {
        PanelUpdate();
        const float target = head ? head->GetTargetPos() : closedOffset;
        if (opening < target) {
            opening += slideSpeed * gUpdateTimeDelta;
            if (opening > target) opening = target;
        } else {
            state = kOpen;
            timer = 0.0f;
        }
    } else if (state == kOpen) {
        PanelUpdate();
        switchNow = false;
        if (head && timer < head->GetOnScreenTime()) {
            // The signal is raised after this frame's PanelUpdate, seen by the next one and then
            // lowered, so the panel switches once. Clearing the request stops the sound and the
            // switch from repeating.
            if (timer > kSwitchDelay && queue[0].switchRequested) {
                switchNow = true;
                queue[0].switchRequested = false;
                NyxSound_Play(kSwitchSound, 0, -1);
            }
            timer += gUpdateTimeDelta;
        } else {
            state = kClosing;
            timer = 0.0f;
        }
    } else if (state == kClosing) {
        PanelUpdate();
        // A panel that never widened is finished here at once.
        if (opening > closedOffset) {
            opening -= slideSpeed * gUpdateTimeDelta;
            if (opening < closedOffset) opening = closedOffset;
        } else {
            // OnSlideOff must run before the records move up, while the head still belongs to this
            // panel.
            if (head) head->OnSlideOff();
            state = kClosed;
            timer = 0.0f;
            for (int i = 0; i + 1 < kQueueRecords; i++)
                queue[i] = queue[i + 1];
            queue[kQueueRecords - 1] = PDARequest{-1, false, 0};
            if (length > 0) length--;
        }
    }
    // Tested after the state machine so that it overrides any state: the cutscene panel leaves
    // when its cutscene ends, without waiting for its 60 seconds. Once the record is removed the
    // head is another panel and the test no longer applies.
    if (HeadId() == HUD_CUTSCENE && (Cutscene::IsEnding(-1) || !Cutscene::IsActive(-1))) {
        state = kClosing;
        timer = 0.0f;
    }
}

void PDAController::Draw() {
    if (gb.paused) return;
    if (Cutscene::IsActive(-1) && !Cutscene::bWindowed) return;
    const MiniGameFace* mg = MiniGame_Face();
    const int mgType = mg ? mg->GetType() : 0;
    // These minigame types keep the PDA on screen for their radar; during other ones it is hidden
    // unless a panel is queued.
    const bool mgRadar = mgType == 1 || mgType == 2 || mgType == 9;
    if (mg && mg->IsPlaying() && length == 0 && !mgRadar) return;
    const bool was2D = Hud_SetOrtho(true);
    OrnPrimitive(kOrnPrimStrip, 0);
    const OrnVector3 at = position;
    const float o = opening;
    const float panelColour[4] = {1, 1, 1, 0.7f};
    // The left edge follows the opening and the right edge stays at -97, tucked under the body
    // drawn later. Closed, the strip is just 10 units wide at the top.
    const float panel[4][4] = {{-o, -panelTop, 0.001f, 0.0f},
                               {-o - 4.0f, panelBottom, 0.001f, 0.19f},
                               {10.0f - closedOffset, -panelTop, 0.05f, 0.0f},
                               {10.0f - closedOffset, panelBottom, 0.05f, 0.19f}};
    Strip(materials[kMatRadar], at, panel, panelColour);
    if (length == 0) {
        RadarDrawModes mode = kRadarHud;
        if (mg && mg->IsPlaying() && (mgType == 1 || mgType == 2)) mode = kRadarRaceTrack;
        if (mg && mg->IsPlaying() && mgType == 9) mode = kRadarBirdChase;
        FrontEnd_Radar_Draw(mode, at);
    } else {
        // A half-transparent black square takes the radar's place while a panel is queued.
        const float dark[4] = {0, 0, 0, 0.5f};
        const float square[4][4] = {
            {-64, -64, 0, 0}, {-64, 64, 0, 1}, {64, -64, 1, 0}, {64, 64, 1, 1}};
        Strip(materials[kMatWhite], at, square, dark);
        // The panel may draw between the right edge of the cap, which is 32 units inside the
        // moving edge, and the closed position at 107.
        const float left = at.x - o + 32.0f;
        if (HeadId() != HUD_CUTSCENE && state != kClosed) {
            if (PDASlider* head = Panel(HeadId())) head->Draw(left, at.x - 107.0f);
        } else if (HeadId() == HUD_CUTSCENE && state == kOpen) {
            Cutscene::DrawPDA(left, at.x - 117.0f);
        }
        // Sets 2D mode and strips again after the radar or panel drawing, as the remaining quads
        // depend on both.
        Hud_SetOrtho(true);
        OrnPrimitive(kOrnPrimStrip, 0);
    }
    const float body[4][4] = {
        {-134, -99, 0.05f, 0.26f}, {-134, 90, 0.05f, 1}, {90, -99, 1, 0.26f}, {90, 90, 1, 1}};
    Strip(materials[kMatRadar], at, body, kWhite);
    const float side[4][4] = {
        {90, -137, 0.08f, 0.19f}, {90, 96, 1, 0.19f}, {140, -137, 0.08f, 0}, {140, 96, 1, 0}};
    Strip(materials[kMatRadar], at, side, kWhite);
    const float cap[4][4] = {{-o - 32.0f, -10, 0, 0},
                             {-o - 32.0f, 54, 0, 1},
                             {32.0f - o, -10, 1, 0},
                             {32.0f - o, 54, 1, 1}};
    Strip(materials[kMatRadar2], at, cap, kWhite);
    const int power = gb.gameStateData.GetBatteryPower();
    // One pip per full 100 units of power, filled from the bottom up: 250 lights the pips at 39
    // and 13, then the loop stops.
    const float pipTop[3] = {39.0f, 13.0f, -14.0f};
    for (int i = 0; i < 3; i++) {
        if (power < 100 * (i + 1)) break;
        const float t = pipTop[i], b = pipTop[i] + 18.0f;
        const float pip[4][4] = {{-82, t, 0, 0}, {-82, b, 0, 1}, {-66, t, 1, 0}, {-66, b, 1, 1}};
        Strip(materials[kMatGreen], at, pip, kWhite);
    }
    Hud_SetOrtho(was2D);
}

// ---- parts and pieces ----

float ToolPartSlider::pulsePhase = 0.0f;
float InvPieceSlider::pulsePhase = 0.0f;

// The first column of the level's collectables is the gadget and the second, used by the
// inventions, is the piece set. A result of -1 switches the whole panel off, and the accessors
// below index their tables without checking, so they need a valid index.
int ToolPartSlider::LevelIndex(int level) const {
    const int g = level >= 0 ? gLevelCollectables[level][0] : -1;
    return g >= 0 && g < kHudGadgets ? g : -1;
}
const OrnVector3& ToolPartSlider::Offset(int part) const {
    return gToolPartModelInfo[index].offset[part];
}
const HudModelPose& ToolPartSlider::Pose(int part) const {
    return gToolPartModelInfo[index].hud[part];
}
const char* ToolPartSlider::ModelName(int part) const {
    return gToolPartModelInfo[index].modelName[part];
}
bool ToolPartSlider::Collected(int part) const {
    return gb.gameStateData.GetWeaponPartCollected(index, part);
}

int InvPieceSlider::LevelIndex(int level) const {
    const int v = level >= 0 ? gLevelCollectables[level][1] : -1;
    return v >= 0 && v < kHudInventions ? v : -1;
}
const OrnVector3& InvPieceSlider::Offset(int part) const {
    return gInvPieceModelInfo[index].offset[part];
}
const HudModelPose& InvPieceSlider::Pose(int part) const {
    return gInvPieceModelInfo[index].hud[part];
}
const char* InvPieceSlider::ModelName(int part) const {
    return gInvPieceModelInfo[index].modelName[part];
}
bool InvPieceSlider::Collected(int part) const {
    return gb.gameStateData.GetInventionPartCollected(index, part);
}

void PartsSlider::Init() {
    PDASlider::Init();
    highlighted = flying = -1;
    // Must be set before the loop, since the names, offsets and collected flags all depend on it.
    index = LevelIndex(LevelOf());
    flyTimer = 0.0f;
    path.Init(2, false);
    if (index < 0) return;
    for (int i = 0; i < Parts(); i++) {
        slotModels[i] = Hud_CreateModel(ModelName(i), nullptr);
        Hud_HideCollision(slotModels[i]);
        // Parts already collected count as shown, so they do not trigger a reveal. Each part has a
        // second model because the slot and the flight are drawn at the same time.
        shown[i] = Collected(i) ? 1 : 0;
        flyModels[i] = Hud_CreateModel(ModelName(i), nullptr);
        Hud_HideCollision(flyModels[i]);
    }
}

void PartsSlider::Deinit() {
    PDASlider::Deinit();
    for (int i = 0; i < kMaxParts; i++) {
        Hud_DestroyModel(slotModels[i]);
        Hud_DestroyModel(flyModels[i]);
    }
    index = -1;
    path.Deinit();
}

// Finds the first part whose collected state differs from what is shown and that has no request
// yet. If parts 0 and 2 are new, the first request gets 0 and the second gets 2; with nothing new
// the result is -1.
int PartsSlider::GetData() {
    if (index < 0) return -1;
    PDAController* pda = Hud_PDA();
    for (int i = 0; i < Parts(); i++)
        if ((shown[i] != 0) != Collected(i) && !(pda && pda->Queued(Id(), i))) return i;
    return -1;
}

// Accepts the present state without an animation, so GetData finds no difference left.
void PartsSlider::UpdateData() {
    if (index >= 0)
        for (int i = 0; i < Parts(); i++)
            shown[i] = Collected(i) ? 1 : 0;
    highlighted = flying = -1;
}

// Clearing flying lets the next showing start a new flight; until then a finished one cannot
// restart.
void PartsSlider::OnSlideOff() {
    highlighted = flying = -1;
}

void PartsSlider::Update(float x, float y, bool switchNow, int data) {
    if (index < 0) return;
    View* view = Hud_View();
    for (int i = 0; i < Parts(); i++) {
        // The slot lights up on the switch signal, while its flying copy may still be on the way.
        if (switchNow && i == data) {
            shown[i] = Collected(i) ? 1 : 0;
            highlighted = i;
            Pulse() = 0.0f;
        }
        Model* slot = slotModels[i];
        if (slot) {
            // A missing part is shown as a dark shape in its slot rather than left out.
            const float grey = shown[i] ? 1.0f : 0.2f;
            slot->colour = OrnVector4(grey, grey, grey, 1.0f);
            slot->SetRenderTypeOverride(shown[i] ? -1 : 3);
        }
        const HudModelPose& pose = Pose(i);
        float scale = pose.scale;
        if (i == highlighted) {
            // The phase wraps at pi, so the sine stays at or above zero and the model swells by up
            // to 0.1 without shrinking. At 1.5 pi a second one swell takes two thirds of a second.
            scale += 0.1f * std::sin(Pulse());
            Pulse() += 1.5f * kPi * gUpdateTimeDelta;
            if (Pulse() > kPi) Pulse() -= kPi;
        }
        Hud_PlaceModel(slot, x + 60.0f * float(i + 1), y - 10.0f, 500.0f, &Offset(i), scale,
                       pose.rotation);
        // Starts in the first update of the showing, when nothing is flying yet. A data value of
        // -1 matches no part, so nothing flies.
        if (i == data && flying == -1) {
            flying = i;
            flyTimer = 4.5f;
            path.numNodes = 0;
            path.length = 0.0f;
            OrnVector3 from, to;
            view->TransformPoint2Dto3D(320.0f, 150.0f, 500.0f, &from);
            const PDAController* pda = Hud_PDA();
            // Aims at where the slot will be when the panel is fully open, not at x, which is
            // still sliding.
            view->TransformPoint2Dto3D(60.0f * float(i + 1) + pda->position.x - GetTargetPos(),
                                       y - 10.0f, 500.0f, &to);
            path.AddNode(from);
            path.AddNode(to);
        }
        Model* fly = flyModels[i];
        // The timer counts down from 4.5. Until 2.0 the part waits at the start at double size;
        // from 2.0 to 1.0 it travels and shrinks to slot size, so at 1.5 it is at measure 0.5 and
        // 1.5 times the pose's scale. It lands after 3.5 seconds, within the panel's 4.6.
        if (flying == i && flyTimer >= 1.0f && flyTimer <= 4.5f) {
            const bool waiting = flyTimer >= 2.0f;
            float inv = 1.0f;
            const OrnVector3 p =
                path.GetMeasure(waiting ? 0.0f : 2.0f - flyTimer, &NyxSpline_PositionMixer, &inv);
            if (fly) {
                // The same order as Hud_PlaceModel: the pivot offset must come before scale and
                // rotation, the position last.
                Matrix m = Matrix::identity;
                m.Translate(&m, Offset(i));
                m.Scale4x3(&m, (waiting ? 2.0f : flyTimer) * pose.scale);
                m.RotatePYR(&m, pose.rotation);
                m.Translate(&m, p);
                // Resets the last column to 0, 0, 0, 1 so that the matrix stays affine.
                for (int r = 0; r < 4; r++)
                    m.m[r][3] = r == 3 ? 1.0f : 0.0f;
                fly->placement = m;
                fly->SetLocalToWorldDirty();
            }
            flyTimer -= gUpdateTimeDelta;
        } else {
            PlaceAtOrigin(fly);
        }
    }
}

void PartsSlider::Draw(float left, float right) {
    if (index < 0) return;
    View* view = Hud_View();
    // Earlier depth values must not hide the parts, which are drawn in perspective with depth.
    view->ClearZBuffer();
    const bool was2D = Hud_SetOrtho(false);
    for (int i = 0; i < Parts(); i++) {
        // A slot appears only once the edge has passed it: the first needs an opening above 32 +
        // 60 + 107 = 199.
        if (slotModels[i] && left + 60.0f * float(i + 1) < right) slotModels[i]->Draw(nullptr);
        Model* fly = flyModels[i];
        if (!fly || !AwayFromOrigin(fly)) continue;
        // The name hangs 100 units above the part while it waits and disappears when the flight
        // begins.
        if (flyTimer >= 2.0f && Hud_Font()) {
            const OrnVector3 at = fly->placement.GetTranslation() + OrnVector3(0, 100.0f, 0);
            Hud_Font()->DrawString3dWrapped(UI_TranslationString(NameString(i)), at, 640.0f, 512.0f,
                                            0.75f, 5, kWhiteText);
        }
        fly->Draw(nullptr);
    }
    Hud_SetOrtho(was2D);
}

// ---- counts ----

const SmashableModelSetup* PDA_SmashableSetup(int level) {
    // The setups are static, so callers may keep the returned pointer; they must handle null for
    // levels without smashables.
    const float tilt = kPi / 16.0f;
    static const SmashableModelSetup onibi = {"prop_Lantern_Onibi", 0.8f, OrnVector3(tilt, 0, 0),
                                              "prop_Lantern_Onibi", 0.5f};
    static const SmashableModelSetup venus = {"prop_Tree_venus", 0.3f, OrnVector3(tilt, 0, 0),
                                              "prop_Tree_venus", 0.2f};
    static const SmashableModelSetup barrel = {"prop_Barrel_Glorb", 0.8f, OrnVector3(0, 0, 0),
                                               nullptr, 0.5f};
    static const SmashableModelSetup barrelTurned = {"prop_Barrel_Glorb", 0.8f,
                                                     OrnVector3(0, 0, kPi / 2.0f), nullptr, 0.5f};
    static const SmashableModelSetup laser = {"PROP_LASER_POPUP", 0.3f, OrnVector3(tilt, 0, 0),
                                              nullptr, 0.5f};
    switch (level) {
    case kLevelW2a:
    case kLevelW2b:
        return &onibi;
    case kLevelW3a:
    case kLevelW3b:
        return &venus;
    case kLevelW5a:
        return &barrel;
    case kLevelW5b:
        return &barrelTurned;
    case kLevelW6a:
    case kLevelW6b:
        return &laser;
    default:
        return nullptr;
    }
}

void CountSlider::Init() {
    PDASlider::Init();
    // Cleared before CreateModel, which may return early and leave the panel with a count but no
    // model.
    model = nullptr;
    script = nullptr;
    scale = 0.0f;
    rotation = OrnVector3(0, 0, 0);
    CreateModel();
    countShown = GetData();
    textY = 0.0f;
}

void CountSlider::Deinit() {
    PDASlider::Deinit();
    if (script) {
        // The script's model goes with the script.
        script->Destroy();
        script = nullptr;
        model = nullptr;
    }
    // Destroys a plain model; after the script branch the pointer is null, which keeps the
    // script's model from being destroyed twice.
    Hud_DestroyModel(model);
}

// The model stays at the PDA itself while the text slides. The y is kept because Draw receives
// only the horizontal limits.
void CountSlider::Update(float, float y, bool switchNow, int data) {
    const OrnVector3 pda = Hud_PDA()->position;
    Hud_PlaceModel(model, pda.x, pda.y + ModelDrop(), 500.0f, nullptr, scale, rotation);
    // Takes the count stored with the request, so queued pickups are shown step by step even if
    // the real count is already higher.
    if (switchNow) countShown = data;
    textY = y;
}

void CountSlider::FormatCount(char* out, int size) const {
    // Both numbers are padded to two places, so 3 of 12 reads " 3/12" and the width stays steady
    // below 100.
    std::snprintf(out, size_t(size), "%2d/%2d", countShown, Total());
}

void CountSlider::Draw(float left, float right) {
    if (model) {
        const bool was2D = Hud_SetOrtho(false);
        model->Draw(nullptr);
        Hud_SetOrtho(was2D);
    }
    Font* font = Hud_Font();
    if (!font) return;
    char text[32];
    FormatCount(text, sizeof text);
    // Only once the opening panel is wide enough for the text.
    if (left + 1.8f * font->CalcLength(text) < right)
        font->DrawString2dWrapped(text, left + 320.0f, textY, 640.0f, 512.0f, 1.8f, 4, kGreenText);
}

void WhiteCandySlider::CreateModel() {
    model = Hud_CreateModel("prop_Candy", nullptr);
    scale = 0.8f;
    rotation = OrnVector3(kPi / 16.0f, 0, 0);
}
int WhiteCandySlider::GetData() {
    return CountCollected(LevelOf(), false);
}
int WhiteCandySlider::Total() const {
    return LevelOf() >= 0 ? gWhiteCandiesPerLevel[LevelOf()] : 0;
}

void NavChipSlider::CreateModel() {
    model = Hud_CreateModel("prop_Chip_Nav", nullptr);
    scale = 0.8f;
    rotation = OrnVector3(kPi / 16.0f, 0, 0);
}
int NavChipSlider::GetData() {
    return CountCollected(LevelOf(), true);
}
int NavChipSlider::Total() const {
    return LevelOf() >= 0 ? gNavChipsPerLevel[LevelOf()] : 0;
}

void SmashableSlider::CreateModel() {
    // Without a setup the model stays null and the panel shows just the count.
    const SmashableModelSetup* setup = PDA_SmashableSetup(LevelOf());
    if (!setup) return;
    scale = setup->scale;
    rotation = setup->rotation;
    if (setup->script) {
        script = OrnAnimScript::Create(setup->script);
        if (!script) {
            OrnIni::Warning(Str_Printf("hud: no animation script \"%s\"", setup->script));
            return;
        }
        // The script owns this model, so it must not be destroyed separately.
        model = script->model;
        if (OrnAnim* idle = script->GetAnim("Idle01")) script->SetAnim(idle, 1.0f, 0.0f, 0);
    } else {
        model = Hud_CreateModel(setup->model, nullptr);
    }
    Hud_HideCollision(model);
}

// Comes from the running level's smash-bonus controller, unlike the candies and chips, which are
// read from the game state.
int SmashableSlider::GetData() {
    return SmashBonus_Count();
}

int SmashableSlider::Total() const {
    return LevelOf() >= 0 ? gSmashablesPerLevel[LevelOf()] : 0;
}

// Replaces the base update because the point may have to be shifted after its transform to 3D; the
// count and text rules are the same.
void SmashableSlider::Update(float x, float y, bool switchNow, int data) {
    if (model) {
        const OrnVector3 pda = Hud_PDA()->position;
        View* view = Hud_View();
        OrnVector3 p;
        view->TransformPoint2Dto3D(pda.x, pda.y + ModelDrop(), 500.0f, &p);
        // "w5b" shows its barrel turned and moved up and to the left.
        if (LevelOf() == 8) {
            p.x -= 30.0f;
            p.y += 30.0f;
        }
        Hud_PlaceModelAt(model, p, nullptr, scale, rotation);
        // Gives the model the reciprocal of its uniform scale, for example 1.25 for 0.8, with 1 in
        // place of a division by zero.
        model->SetInverseScaleValue(0, scale != 0.0f ? 1.0f / scale : 1.0f);
        // A plain model has no script and skips the animation step.
        if (script && model->animation) {
            script->Animate(model->animation, -1);
            script->Apply(model->animation, -1);
        }
    }
    (void)x;
    if (switchNow) countShown = data;
    textY = y;
}

// ---- the minigame's health bonus ----

void MiniGameGlorbSlider::Init() {
    PDASlider::Init();
    model = Hud_CreateModel("prop_HealthBonus", nullptr);
    Hud_HideCollision(model);
    scale = 0.8f;
    rotation = OrnVector3(0, 0, 0);
}

void MiniGameGlorbSlider::Deinit() {
    PDASlider::Deinit();
    Hud_DestroyModel(model);
}

// The bonus ignores the slide and the switch: its model stands at a fixed place below the PDA's
// position for as long as the request is shown.
void MiniGameGlorbSlider::Update(float, float, bool, int) {
    const OrnVector3 pda = Hud_PDA()->position;
    Hud_PlaceModel(model, pda.x, pda.y + 40.0f, 500.0f, nullptr, scale, rotation);
}

void MiniGameGlorbSlider::Draw(float, float) {
    if (!model) return;
    // The mode found on entry is put back, since the controller draws its 2D quads around this
    // call.
    const bool was2D = Hud_SetOrtho(false);
    model->Draw(nullptr);
    Hud_SetOrtho(was2D);
}
