// What the HUD's smashables panel asks of the level's smash-bonus controller (gb.
// smashBonusController, game/props/progress/smashbonus.h), answered with the controller.
#pragma once

// The smashable objects destroyed in this level load; 0 without a smash-bonus controller.
int SmashBonus_Count();
