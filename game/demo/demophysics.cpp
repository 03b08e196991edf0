#include "game/demo/demophysics.h"

#include "engine/render/model.h"

namespace {

MovementObjectDescriptor sBallTuning;
MovementObjectDescriptor sBoxTuning;

// Shared by both: ray probe and overlap walls, as the character base does.
void FillCommon(MovementObjectDescriptor* d, float radius) {
    *d = MovementObjectDescriptor{};
    d->radius = radius;
    d->centreHeight = radius;
    d->maxSpeed = 2000.0f;
    d->turnRate = 0.0f;
    d->gravity = -980.0f;
    d->collisionFlags = kMoveCollide | kMoveGroundRay | kMoveWallOverlap;
    d->mode = 0;
    d->slideIterations = 1;
    d->unstickIterations = 1;
}

// The movement object places the model when there is one, else the prop's bare matrix.
Matrix* BareMatrix(Model* model, Matrix* matrix) {
    return model ? nullptr : matrix;
}

} // namespace

const OrnVector3 kDemoBallStartVelocity(0.0f, 0.0f, -250.0f);
const OrnVector3 kDemoBoxStartVelocity(250.0f, 0.0f, 0.0f);

void DemoBall_FillDescriptor(MovementObjectDescriptor* d) {
    FillCommon(d, 30.0f);
    d->drag = 0.1f;
}

void DemoBox_FillDescriptor(MovementObjectDescriptor* d) {
    FillCommon(d, 40.0f);
    d->drag = 2.0f;
}

// ---- the ball ----

bool DemoBall::LoadLine(OrnIniLine* line) {
    bool taken = NyxProp::LoadLine(line);
    // "pos" and "rot" also place the model through the shared load record.
    return mover.LoadLine(line) || taken;
}

void DemoBall::LoadDone() {
    NyxProp::LoadDone();
    DemoBall_FillDescriptor(&sBallTuning);
    mover.Init(&sBallTuning, model, BareMatrix(model, matrix));
    // The model turns about its centre, 30 above its origin, which sits at the base point.
    mover.SetRolling(OrnVector3(0.0f, sBallTuning.centreHeight, 0.0f), OrnVector3(0, 0, 0));
}

void DemoBall::Reset() {
    NyxProp::Reset();
    mover.Reset();
    mover.vel = kDemoBallStartVelocity;
}

void DemoBall::Update() {
    NyxProp::Update();
    mover.Update();
}

void DemoBall::Deinit() {
    mover.Deinit();
    NyxProp::Deinit();
}

// ---- the box ----

bool DemoBox::LoadLine(OrnIniLine* line) {
    bool taken = NyxProp::LoadLine(line);
    return mover.LoadLine(line) || taken;
}

void DemoBox::LoadDone() {
    NyxProp::LoadDone();
    DemoBox_FillDescriptor(&sBoxTuning);
    mover.Init(&sBoxTuning, model, BareMatrix(model, matrix));
}

void DemoBox::Reset() {
    NyxProp::Reset();
    mover.Reset();
    mover.vel = kDemoBoxStartVelocity;
}

void DemoBox::Update() {
    NyxProp::Update();
    mover.Update();
}

void DemoBox::Deinit() {
    mover.Deinit();
    NyxProp::Deinit();
}
