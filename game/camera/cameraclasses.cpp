/*
 * Ties the names CLS_GameCamera, CLS_CameraOverride and CLS_BossCamOverride to the functions that
 * create their descriptors and props, and adds those rows to the creation registry when
 * Camera_RegisterClasses is called. The two override classes share the plain OrnPropDescriptor.
 */
#include "game/camera/cameraclasses.h"

#include "engine/scene/creationregistry.h"
#include "game/camera/cameraoverride.h"
#include "game/camera/gamecamera.h"

namespace {
const OrnPropCreationTable kRows[] = {
    // The camera through which the level is seen.
    {"CLS_GameCamera", OrnPropCreation_NewDescriptor<GameCameraDescriptor>,
     OrnPropCreation_NewProp<GameCamera>},
    // The camera override volumes.
    {"CLS_CameraOverride", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<CameraOverride>},
    {"CLS_BossCamOverride", OrnPropCreation_NewDescriptor<OrnPropDescriptor>,
     OrnPropCreation_NewProp<BossCamOverride>},
    {nullptr, nullptr, nullptr},
};
} // namespace

void Camera_RegisterClasses() {
    OrnPropCreation_Registry().AddRows(kRows);
}
