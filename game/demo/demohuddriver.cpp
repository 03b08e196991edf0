/*
 * Plays a timed tour of the HUD panels, radar blips and full-screen effects when the "hudtour"
 * switch is given, logging each step as it runs. LoadLine collects the blips' props and Resolve
 * creates the blips. Update then walks two tables with one running index: the panels by the clock
 * from the start, and the effects by the moment the PDA's queue was found empty. It acts by
 * changing the game state data and by calling the front end and ScreenEffect.
 */
#include "game/demo/demohuddriver.h"

#include <cstdio>

#include "console/os/os.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/scenemanager.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/hud/hud.h"
#include "game/hud/pda.h"

namespace {
enum Action {
    kLives,
    kBattery,
    kWeapon,
    kCandy,
    kChip,
    kSmash,
    kPiece,
    kTools,
    kCutscene,
    kBonus,
    kBlipsHide,
    kBlipsShow,
    kFade2On,
    kFade2Off,
    kBordersOn,
    kBordersOff,
    kInfraRedOn,
    kInfraRedOff,
    kMaskClose,
    kMaskOpen,
};
// Within a table the times must not decrease, because Update stops at the first step that is not
// yet due.
struct Step {
    float time; // seconds: from the start (panels), or from the PDA's queue running dry
    Action action;
    const char* text;
};
// The timetable: the panels first (the PDA's queue shows them one after another, with the
// yard's smashables' own requests among them); then, once the queue has run dry and the radar
// is back on the PDA, the blips, then the full-screen effects one at a time.
const Step kPanelSteps[] = {
    {0.5f, kLives, "health 2 and lives 6, lives panel on"},
    {0.5f, kBattery, "battery up by 100, battery panel on"},
    {0.6f, kWeapon, "weapon box on (no gadget in hand)"},
    {0.7f, kCandy, "white candy 0 collected, candy panel on"},
    {0.7f, kChip, "navigation chip 0 collected, chip panel on"},
    {0.7f, kSmash, "smashables panel on"},
    {0.7f, kPiece, "invention piece 1 collected, pieces panel on"},
    {0.7f, kTools, "tool parts panel on"},
    {0.7f, kCutscene, "cutscene panel asked for (no cutscene plays)"},
    {0.7f, kBonus, "minigame bonus panel on"},
};
// With the queue found empty at 12.0 s, the second fade starts at 15.0 s and the mask closes at
// 20.0 s.
const Step kEffectSteps[] = {
    {1.0f, kBlipsHide, "blips hidden"},       {2.0f, kBlipsShow, "blips shown"},
    {3.0f, kFade2On, "second fade to black"}, {4.0f, kFade2Off, "second fade clears"},
    {5.0f, kBordersOn, "letterbox in"},       {6.0f, kBordersOff, "letterbox out"},
    {6.5f, kInfraRedOn, "infra-red band on"}, {7.5f, kInfraRedOff, "infra-red band off"},
    {8.0f, kMaskClose, "mask closes"},        {10.0f, kMaskOpen, "mask opens"},
};
// One index spans both tables: 0 to 9 are panels and 10 to 19 effects, so step 12 is entry 2 of
// the effects. Both counts follow the tables' sizes.
const int kPanelStepCount = int(sizeof kPanelSteps / sizeof kPanelSteps[0]);
const int kStepCount = kPanelStepCount + int(sizeof kEffectSteps / sizeof kEffectSteps[0]);
// Kept at file level like effectsStart, so both are shared between instances and Init has to put
// them back for a new run.
bool infraRed;
float effectsStart; // the clock when the queue ran dry; -1 before
} // namespace

void DemoHudDriver::Init() {
    OrnProp::Init();
    active = false;
    clock = 0.0f;
    step = 0;
    blipCount = 0;
    infraRed = false;
    effectsStart = -1.0f;
    for (int i = 0; i < kMaxBlips; i++)
        blips[i] = -1;
}

bool DemoHudDriver::LoadLine(OrnIniLine* line) {
    // Once the list is full, further blip lines fall through to the base class.
    if (line->IsField("blip") && blipCount < kMaxBlips) {
        std::snprintf(blipProps[blipCount], sizeof blipProps[0], "%s", line->GetString(0));
        blipTypes[blipCount] = line->GetInt(1);
        blipCount++;
        return true;
    }
    return OrnProp::LoadLine(line);
}

void DemoHudDriver::Resolve() {
    OrnProp::Resolve();
    // The switch's presence turns the tour on. Without it no blips are made and Update returns at
    // once.
    active = System_GetCommandLineParameter("hudtour", false) != nullptr;
    if (!active) return;
    for (int i = 0; i < blipCount; i++) {
        OrnProp* prop = gb.sceneManager ? gb.sceneManager->FindProp(blipProps[i]) : nullptr;
        if (!prop) {
            OSReport("hudtour: no prop \"%s\" for a blip\n", blipProps[i]);
            // The slot keeps its -1 from Init, which the blip steps take as nothing to show or
            // hide.
            continue;
        }
        blips[i] = FrontEnd_Radar_AddBlip(BlipTypes(blipTypes[i]), prop, false);
        OSReport("hudtour: blip %d of type %d on \"%s\"\n", blips[i], blipTypes[i], blipProps[i]);
    }
    ScreenEffect::InitInfraRed();
}

void DemoHudDriver::Update() {
    if (!active) return;
    clock += gUpdateTimeDelta;
    GameStateData& data = gb.gameStateData;
    const int level = data.GetCurrentLevel();
    // The effects wait for the PDA's queue to run dry after the panels' requests.
    if (step == kPanelStepCount && effectsStart < 0.0f) {
        // Tested only after the last panel request, since a queue that is empty earlier says
        // nothing about the panels still to come. Without a PDA the effects never start.
        const PDAController* pda = Hud_PDA();
        if (pda && pda->length == 0) {
            effectsStart = clock;
            OSReport("hudtour: frame %d: the PDA's queue is empty\n", gFrameCounter);
        }
    }
    // Runs all the steps that are due, so several can share an update: the seven panels timed at
    // 0.7 s go out together.
    while (step < kStepCount) {
        const bool panel = step < kPanelStepCount;
        const Step& s = panel ? kPanelSteps[step] : kEffectSteps[step - kPanelStepCount];
        // Holds the tour between the tables until the queue has been seen empty. The test for that
        // sits above the loop, so the effects' clock starts at the earliest one update after the
        // last panel.
        if (!panel && effectsStart < 0.0f) break;
        // Panel times count from zero on the clock, effect times from effectsStart.
        if (clock < (panel ? 0.0f : effectsStart) + s.time) break;
        step++;
        OSReport("hudtour: frame %d: %s\n", gFrameCounter, s.text);
        switch (s.action) {
        case kLives:
            data.SetDorvinCurrentHealth(2);
            data.SetDorvinCurrentLives(6);
            FrontEnd_Hud_SlideOn(HUD_LIVES, true);
            break;
        case kBattery:
            data.SetBatteryPower(data.GetBatteryPower() + 100);
            FrontEnd_Hud_SlideOn(HUD_BATTERY, true);
            break;
        case kWeapon:
            FrontEnd_Hud_SlideOn(HUD_WEAPON, false);
            break;
        case kCandy:
            data.SetWhiteCandyCollected(level, 0, true);
            FrontEnd_Hud_SlideOn(HUD_WHITE_CANDY, true);
            break;
        case kChip:
            data.SetNavChipCollected(level, 0, true);
            FrontEnd_Hud_SlideOn(HUD_NAV_CHIPS, true);
            break;
        case kSmash:
            FrontEnd_Hud_SlideOn(HUD_SMASHABLES, true);
            break;
        case kPiece:
            // The range test guards the table lookup, and a negative entry means the level has no
            // invention to mark. The panel slides on in either case.
            if (level >= 0 && level < kGameLevels && gLevelCollectables[level][1] >= 0)
                data.SetInventionPartCollected(gLevelCollectables[level][1], 1, true);
            FrontEnd_Hud_SlideOn(HUD_INVENTION_PIECES, true);
            break;
        case kTools:
            FrontEnd_Hud_SlideOn(HUD_TOOL_PARTS, true);
            break;
        case kCutscene:
            FrontEnd_Hud_SlideOn(HUD_CUTSCENE, false);
            break;
        case kBonus:
            FrontEnd_Hud_SlideOn(HUD_MINIGAME_BONUS, false);
            break;
        case kBlipsHide:
        case kBlipsShow:
            // Both actions share this loop; the action itself decides between showing and hiding.
            for (int i = 0; i < blipCount; i++)
                if (blips[i] != -1) FrontEnd_Radar_ShowBlip(blips[i], s.action == kBlipsShow);
            break;
        case kFade2On:
            ScreenEffect::screenAlpha2.SetTarget(1.0f, 0.5f);
            break;
        case kFade2Off:
            ScreenEffect::screenAlpha2.SetTarget(0.0f, 0.5f);
            break;
        case kBordersOn:
            ScreenEffect::borderAlpha.SetTarget(1.0f, 0.5f);
            break;
        case kBordersOff:
            ScreenEffect::borderAlpha.SetTarget(0.0f, 0.5f);
            break;
        case kInfraRedOn:
            // This just sets a flag. The request itself is repeated at the end of each Update
            // until the matching off step, one second later in the table.
            infraRed = true;
            break;
        case kInfraRedOff:
            infraRed = false;
            break;
        case kMaskClose:
            ScreenEffect::screenMask.SetState(ScreenMask::kClosing);
            break;
        case kMaskOpen:
            ScreenEffect::screenMask.SetState(ScreenMask::kOpening);
            break;
        }
    }
    // The band is drawn only in frames that ask for it.
    if (infraRed) ScreenEffect::bInfraRed = true;
}
