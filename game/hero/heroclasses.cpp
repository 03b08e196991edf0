/*
 * Maps class names to the functions that build the descriptor and the prop of the hero, the
 * companion and the pickups. Hero_RegisterClasses passes the whole table to the shared registry,
 * so the rows have to be added before a scene can create these classes by name. The pairing in a
 * row matters later: the props cast their descriptor to the type named beside them.
 */
#include "game/hero/heroclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/hero/collectable.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"

namespace {
// A pickup's prop maker must also stand in kPickupMakers in pickups.cpp, or Collectable_AsBuilt
// will not recognise the prop. Kinds that keep nothing extra share CollectableDescriptor; the
// parts need their own for the glow model, the nav chips and white candy for their running number.
const OrnPropCreationTable kRows[] = {
    // The player's hero.
    {"CLS_Dorvin", OrnPropCreation_NewDescriptor<DorvinDescriptor>,
     OrnPropCreation_NewProp<Dorvin>},
    // The companion.
    {"CLS_Rusko", OrnPropCreation_NewDescriptor<RuskoDescriptor>, OrnPropCreation_NewProp<Rusko>},
    // The pickups.
    {"CLS_Collectable", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<Collectable>},
    {"CLS_Battery", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<Battery>},
    {"CLS_BigBattery", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<BigBattery>},
    {"CLS_WeaponPart", OrnPropCreation_NewDescriptor<WeaponPartDescriptor>,
     OrnPropCreation_NewProp<WeaponPart>},
    {"CLS_InventionPiece", OrnPropCreation_NewDescriptor<InventionPieceDescriptor>,
     OrnPropCreation_NewProp<InventionPiece>},
    {"CLS_RuskoUpgradeChip", OrnPropCreation_NewDescriptor<RuskoChipDescriptor>,
     OrnPropCreation_NewProp<RuskoUpgradeChip>},
    {"CLS_RuskoNavChip", OrnPropCreation_NewDescriptor<RuskoNavChipDescriptor>,
     OrnPropCreation_NewProp<RuskoNavChip>},
    {"CLS_BonusItem", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<BonusItem>},
    {"CLS_WhiteCandy", OrnPropCreation_NewDescriptor<WhiteCandyDescriptor>,
     OrnPropCreation_NewProp<WhiteCandy>},
    {"CLS_HealthPickup", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<HealthPickup>},
    {"CLS_ExtraLifePickup", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<ExtraLifePickup>},
    {"CLS_MovieCamera", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<MovieCamera>},
    {"CLS_IdolW6C", OrnPropCreation_NewDescriptor<CollectableDescriptor>,
     OrnPropCreation_NewProp<IdolW6C>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Hero_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
