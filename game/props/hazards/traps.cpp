#include "game/props/hazards/traps.h"

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/render/model.h"

namespace {
const float kSpeed = 300.0f;
const float kHaltSeconds = 2.0f;
} // namespace

void IceBergCrusher::Init() {
    NyxProp::Init();
    waypoints.Init();
    travel = 0.0f;
    direction = 1.0f;
    haltTime = 0.0f;
    placedAt = OrnVector3(0.0f, 0.0f, 0.0f);
}

bool IceBergCrusher::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return waypoints.LoadLine(line, OrnProp::loadInfo.pos);
}

void IceBergCrusher::Deinit() {
    waypoints.Deinit();
    NyxProp::Deinit();
}

void IceBergCrusher::Reset() {
    NyxProp::Reset();
    travel = 0.0f;
    direction = 1.0f;
    haltTime = 0.0f;
    Step(0.0f);
}

void IceBergCrusher::Step(float dt) {
    const OrnVector3 a = *waypoints.GetFirst();
    const OrnVector3 b = *waypoints.GetLast();
    const float length = (b - a).Magnitude();
    if (haltTime > 0.0f) {
        haltTime -= dt;
    } else if (length > 0.0f) {
        travel += direction * kSpeed * dt;
        if (travel >= length) {
            travel = length;
            direction = -1.0f;
        } else if (travel <= 0.0f) {
            travel = 0.0f;
            direction = 1.0f;
        }
    }
    placedAt = length > 0.0f ? a + (b - a) * (travel / length) : a;
    if (matrix) {
        matrix->SetTranslation(placedAt);
        if (model) model->SetLocalToWorldDirty();
    }
}

void IceBergCrusher::Update() {
    NyxProp::Update();
    Step(gUpdateTimeDelta);
}

void IceBergCrusher::Message(OrnMessage* msg) {
    if (msg->id == kMsgIceBergHalt) {
        haltTime = kHaltSeconds;
        return;
    }
    NyxProp::Message(msg);
}
