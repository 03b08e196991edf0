/*
 * Marks the current level's collectables as obtained when the trigger sphere reports an entry. The
 * trigger is a member, so the prop passes its load, resolve, reset and deinit calls on to it and
 * updates it before asking whether anything entered.
 */
#include "game/demo/demogiver.h"

#include "console/os/os.h"
#include "game/framework/gameglobals.h"

void DemoGiver::Init() {
    OrnProp::Init();
    trigger.Init(this);
    given = false;
}

bool DemoGiver::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    return trigger.LoadLineSection(line, "triggersphere");
}

void DemoGiver::LoadDone() {
    OrnProp::LoadDone();
    trigger.LoadDone();
}

void DemoGiver::Deinit() {
    trigger.Deinit();
    OrnProp::Deinit();
}

void DemoGiver::Resolve() {
    OrnProp::Resolve();
    trigger.Resolve();
}

void DemoGiver::Reset() {
    OrnProp::Reset();
    // The given flag is not cleared here, so a reset does not hand things out again.
    trigger.Reset();
}

void DemoGiver::Update() {
    trigger.Update();
    if (given || !trigger.Entered()) return;
    given = true;
    GameStateData& data = gb.gameStateData;
    const int level = data.GetCurrentLevel();
    // Column 0 holds the gadget and column 1 the invention; a negative entry is skipped below.
    const int gadget = gLevelCollectables[level][0];
    const int invention = gLevelCollectables[level][1];
    if (invention >= 0) data.SetInventionAssembled(invention, true);
    if (gadget >= 0) data.SetWeaponAssembled(gadget, true);
    data.SetRuskoUpgradeCollected(gRuskoUpgradePerLevel[level], true);
    OSReport("giver: invention %d and gadget %d assembled, upgrade %d collected\n", invention,
             gadget, gRuskoUpgradePerLevel[level]);
}
