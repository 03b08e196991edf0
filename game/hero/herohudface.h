// What the hero, the companion and the pickups tell the HUD and the radar: a panel slides on or
// re-reads its value, a pickup's radar blip is added or shown. Declared on the hero's floor,
// defined by the HUD (game/hud/hud.cpp and radar.cpp), whose own headers include this one.
#pragma once

class OrnProp;

// The HUD's sliding elements, as callers pass them; values outside 0..10 address nothing.
enum HudSliders : int {
    HUD_HEALTH = 0,
    HUD_LIVES = 1,
    HUD_BATTERY = 2,
    HUD_TOOL_PARTS = 3,
    HUD_INVENTION_PIECES = 4,
    HUD_WEAPON = 5,
    HUD_WHITE_CANDY = 6,
    HUD_NAV_CHIPS = 7,
    HUD_SMASHABLES = 8,
    HUD_CUTSCENE = 9,
    HUD_MINIGAME_BONUS = 10,
};
enum { kHudSliderIds = 11 };

void FrontEnd_Hud_SlideOn(HudSliders id, bool switchValue);
// Ids 0 and 1 read the health and lives, 2 the battery (the bar jumps); others do nothing.
void FrontEnd_Hud_UpdateValue(HudSliders id);

// What a blip marks; 0 and values above 4 are never drawn.
enum BlipTypes : int {
    kBlipNone = 0,
    kBlipInventionPiece = 1,
    kBlipWeaponPart = 2,
    kBlipObjective = 3,
    kBlipTutorial = 4,
};

// The blip's index, or -1 (nothing changed) when 1000 are in use.
int FrontEnd_Radar_AddBlip(BlipTypes type, OrnProp* prop, bool tutorialBlip = false);
// An index that AddBlip never returned is ignored.
void FrontEnd_Radar_ShowBlip(int index, bool show);
