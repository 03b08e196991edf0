/*
 * Runs a pooled figure as a small state machine. Messages start the walk and the fall; Update
 * times each state with stateTime and ends them, the walk in standing and the fall in being free.
 * Reset and the end of a fall disable the figure, and a spawn message enables it again.
 */
#include "game/demo/demospawnfigure.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "game/props/breakables/spawner.h"

const float kDemoFigureWalkSpeed = 100.0f;
const float kDemoFigureWalkTime = 1.0f;
const float kDemoFigureFallTime = 0.5f;

void DemoSpawnFigure::Init() {
    NyxProp::Init();
    state = kFigureFree;
    stateTime = 0.0f;
    spawner = nullptr;
    own.SetIdentity();
    fallStart.SetIdentity();
}

void DemoSpawnFigure::LoadDone() {
    NyxProp::LoadDone();
    // The other methods use matrix without a test, so a figure without a model gets its own.
    if (!matrix) {
        own = loadInfo.matrix;
        matrix = &own;
    }
}

void DemoSpawnFigure::Reset() {
    NyxProp::Reset();
    SetState(kFigureFree);
    Disable();
}

void DemoSpawnFigure::SetState(int s) {
    state = s;
    stateTime = 0.0f;
}

void DemoSpawnFigure::Placed() {
    if (model) model->SetLocalToWorldDirty();
}

void DemoSpawnFigure::Update() {
    NyxProp::Update();
    stateTime += gUpdateTimeDelta;
    switch (state) {
    case kFigureWalk: {
        // At 100 units a second for 1 second it covers about 100 units, and less than a frame's
        // step more, as the time is tested after the move.
        const OrnVector3 ahead = matrix->GetZAxis() * (kDemoFigureWalkSpeed * gUpdateTimeDelta);
        matrix->SetTranslation(matrix->GetTranslation() + ahead);
        Placed();
        if (stateTime >= kDemoFigureWalkTime) SetState(kFigureStand);
        break;
    }
    case kFigureFall: {
        // It tips forward about its own X axis, a quarter turn over the fall.
        const float t = stateTime < kDemoFigureFallTime ? stateTime / kDemoFigureFallTime : 1.0f;
        const float a = 1.5707964f * t;
        // Both axes are turned from the saved start, not from the current matrix, so the turn does
        // not add up from frame to frame. At 0.25 s t is 0.5 and the figure leans 45 degrees.
        const OrnVector3 up = fallStart.GetYAxis(), ahead = fallStart.GetZAxis();
        matrix->SetYAxis(up * std::cos(a) + ahead * std::sin(a));
        matrix->SetZAxis(ahead * std::cos(a) - up * std::sin(a));
        Placed();
        if (t >= 1.0f) {
            SetState(kFigureFree);
            Disable();
        }
        break;
    }
    default:
        break;
    }
}

void DemoSpawnFigure::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgIsSpawnAlive:
        // In the other states the message's alive value is left as the sender set it.
        if (state == kFigureFree) checked_cast<Message_IsSpawnAlive*>(msg)->alive = false;
        return;
    case kMsgSpawnProp: {
        auto* spawn = checked_cast<Message_SpawnProp*>(msg);
        *matrix = spawn->matrix;
        Placed();
        spawner = spawn->spawner;
        Enable();
        SetState(kFigureWalk);
        return;
    }
    case kMsgKillSpawn:
        // A figure already falling ignores a second kill, which would otherwise start the fall
        // anew.
        if (state == kFigureWalk || state == kFigureStand) {
            fallStart = *matrix;
            SetState(kFigureFall);
        }
        return;
    default:
        NyxProp::Message(msg);
    }
}
