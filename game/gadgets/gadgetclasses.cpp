/*
 * Static rows pair a class name with two function pointers, one that makes the descriptor and one
 * that makes the prop. One call hands the whole table to the shared creation registry, which can
 * then build these classes by name. Nothing is created while the rows are added.
 */
#include "game/gadgets/gadgetclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/gadgets/dorvinduplicate.h"
#include "game/gadgets/gustbuster.h"
#include "game/gadgets/lightgun.h"
#include "game/gadgets/magneticturner.h"
#include "game/gadgets/warpball.h"

namespace {
// A new class needs its row above the all-null one, which closes the table. Managers with no
// settings of their own share the plain ProjectileManagerDescriptor; the others name a descriptor
// class of their own.
const OrnPropCreationTable kRows[] = {
    // The gadgets' projectile managers.
    {"CLS_LightGun_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<LightGun_ProjMgr_01>},
    {"CLS_LightGun_ProjMgr_02", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<LightGun_ProjMgr_02>},
    {"CLS_BubbleGumGun_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<BubbleGumGun_ProjMgr_01>},
    {"CLS_GustBuster_ProjMgr_01", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<GustBuster_ProjMgr_01>},
    {"CLS_GustBuster_ProjMgr_02", OrnPropCreation_NewDescriptor<ProjectileManagerDescriptor>,
     OrnPropCreation_NewProp<GustBuster_ProjMgr_02>},
    {"CLS_MagneticTurner_ProjMgr_01",
     OrnPropCreation_NewDescriptor<MagneticTurner_ProjMgr_01Descriptor>,
     OrnPropCreation_NewProp<MagneticTurner_ProjMgr_01>},
    {"CLS_MagneticTurner_ProjMgr_02",
     OrnPropCreation_NewDescriptor<MagneticTurner_ProjMgr_02Descriptor>,
     OrnPropCreation_NewProp<MagneticTurner_ProjMgr_02>},
    // The hero's light duplicate.
    {"CLS_DorvinDuplicate", OrnPropCreation_NewDescriptor<DorvinDuplicateDescriptor>,
     OrnPropCreation_NewProp<DorvinDuplicate>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Gadgets_RegisterClasses() {
    // kRows has static storage, so its address stays valid after this call returns.
    OrnPropCreation_Registry().AddRows(kRows);
}
