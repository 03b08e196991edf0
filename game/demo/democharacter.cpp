#include "game/demo/democharacter.h"

#include "console/os/os.h"
#include "engine/core/math/nyxmath.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/framework/shadownodes.h"

namespace {

// The walk: about 150 units a second (the acceleration over the drag), turning smoothly
// towards the next corner while the steering keeps the velocity along the facing.
const float kWalkSpeed = 150.0f;
const float kWalkDrag = 2.0f;
const float kWalkSteerRate = 6.0f;
const float kWalkTurnRate = 3.0f;

using CharacterState = ImmediateFSM<Character>::State;
const CharacterState kStates[] = {
    {static_cast<void (Character::*)()>(&DemoCharacter::WalkInit), nullptr,
     static_cast<void (Character::*)()>(&DemoCharacter::WalkUpdate), nullptr},
};

} // namespace

// Floor, the ramp's foot, up the ramp onto the platform, across it and down again, west to
// the shallow end of the pool (the small piece, 5 deep), then back across the floor.
const float kDemoCharacterLoop[kDemoCharacterCorners][2] = {
    {150.0f, -350.0f}, {100.0f, -60.0f},  {100.0f, 700.0f},  {-100.0f, 700.0f},
    {-100.0f, -60.0f}, {-380.0f, -60.0f}, {-380.0f, 250.0f}, {-250.0f, -350.0f},
};

void DemoCharacterDescriptor::Init() {
    CharacterDescriptor::Init();
    movement.mode = 1;
    movement.steerRate = kWalkSteerRate;
    movement.turnRate = kWalkTurnRate;
    movement.drag = kWalkDrag;
    movement.motionFlags = kMotionSmoothYaw;
    shadowNodes = DropShadowNodeList{};
}

void DemoCharacterDescriptor::LoadDone() {
    CharacterDescriptor::LoadDone();
    if (model) shadowNodes.InitDuplicate(model, gEnemyStaticShadowNodes);
}

void DemoCharacterDescriptor::Deinit() {
    shadowNodes.Deinit();
    CharacterDescriptor::Deinit();
}

void DemoCharacter::Reset() {
    Character::Reset();
    movement.Reset();
    fsm.Init(kStates, kStateWalk, this);
    // Without a hero the camera follows the level's first demo character from its start.
    if (FollowedByCamera()) {
        TellCamera();
        gb.camera->ResetCamera();
    }
}

bool DemoCharacter::FollowedByCamera() {
    return !gb.hero && gb.camera && DemoCharacter_Find(gb.sceneManager) == this;
}

void DemoCharacter::TellCamera() {
    HeroDataMessage data;
    if (matrix) data.heroMatrix = *matrix;
    const OrnVector3 at = GetPosition();
    data.heroMatrix.SetTranslation(at);
    data.targetPos = at + OrnVector3(0.0f, 40.0f, 0.0f);
    gb.camera->Message(&data);
}

void DemoCharacter::WalkInit() {
    // Towards the corner nearest ahead: the first one not already reached.
    corner = 0;
    for (int i = 0; i < kDemoCharacterCorners; i++) {
        float dx = kDemoCharacterLoop[i][0] - movement.pos.x;
        float dz = kDemoCharacterLoop[i][1] - movement.pos.z;
        if (dx * dx + dz * dz > kDemoCharacterReach * kDemoCharacterReach) {
            corner = i;
            break;
        }
    }
    if (OrnAnim* walk = animScript.GetAnim("walk")) animScript.SetAnim(walk, 1.0f, 0.0f, 0);
}

void DemoCharacter::WalkUpdate() {
    OrnVector3 to(kDemoCharacterLoop[corner][0] - movement.pos.x, 0.0f,
                  kDemoCharacterLoop[corner][1] - movement.pos.z);
    if (to.MagnitudeSquared() <= kDemoCharacterReach * kDemoCharacterReach) {
        // Each corner reached is reported, so that a run's log shows the loop walked.
        OSReport("demo character: corner %d at %.1f %.1f %.1f\n", corner, double(movement.pos.x),
                 double(movement.pos.y), double(movement.pos.z));
        corner = (corner + 1) % kDemoCharacterCorners;
        to = OrnVector3(kDemoCharacterLoop[corner][0] - movement.pos.x, 0.0f,
                        kDemoCharacterLoop[corner][1] - movement.pos.z);
    }
    movement.targetYaw = NyxMath_GetYaw(to);
    // Yaw 0 faces -z: the facing is minus the turned z axis.
    Matrix m = Matrix::identity;
    m.SetRotationYaw(movement.rot.y);
    OrnVector3 facing = -m.GetZAxis();
    movement.accel = facing * (kWalkSpeed * kWalkDrag);
    movement.Update();
    if (FollowedByCamera()) TellCamera();
}

void DemoCharacter::Draw() {
    Character::Draw();
    DemoCharacterDescriptor* d = Descriptor();
    if (gb.dropShadow && model)
        gb.dropShadow->AddList(model, &d->shadowNodes, 1.0f, 1.0f, 0.0f, nullptr,
                               ORN_COLLISION_ALL);
}

DemoCharacter* DemoCharacter_Find(OrnSceneManager* scene) {
    if (!scene) return nullptr;
    for (OrnPropDescriptor* d = scene->descriptorList; d; d = d->nextDescriptor)
        if (d->creationRow &&
            d->creationRow->createProp == OrnPropCreation_NewProp<DemoCharacter> &&
            d->firstInstance)
            return static_cast<DemoCharacter*>(d->firstInstance);
    return nullptr;
}
