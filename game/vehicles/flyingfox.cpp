#include "game/vehicles/flyingfox.h"

#include <algorithm>
#include <cstdio>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/render/material.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gamecodes.h"
#include "game/framework/heromessages.h"

namespace {
const float kFoxDefaultSpeed = 600.0f;
const float kFoxDefaultDrop = 0.9f;
const float kFoxGripDrop = 50.0f;
// The cable: a straight tube of six sides and this radius (the trolley runs along the chord).
const int kCableSides = 6;
const float kCableRadius = 2.5f;
const float kCableDetail = 5.0f;
enum { kMsgFindZipLine = 140 };
} // namespace

void FlyingFoxDescriptor::Init() {
    NyxPropDescriptor::Init();
    speed = kFoxDefaultSpeed;
    classMask |= kPropClassZipLine;
}

bool FlyingFoxDescriptor::LoadLine(OrnIniLine* line) {
    if (NyxPropDescriptor::LoadLine(line)) return true;
    return line->LoadFloat("speed", &speed);
}

void FlyingFox::Init() {
    NyxProp::Init();
    startName[0] = endName[0] = 0;
    startProp = endProp = nullptr;
    dropPoint = kFoxDefaultDrop;
    travelled = 0.0f;
    attached = false;
    ownMatrix.SetIdentity();
    cable = OrnSplineTube{};
}

bool FlyingFox::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    const char* name = nullptr;
    if (line->LoadString("startProp", &name)) {
        snprintf(startName, sizeof(startName), "%s", name ? name : "");
        return true;
    }
    if (line->LoadString("endProp", &name)) {
        snprintf(endName, sizeof(endName), "%s", name ? name : "");
        return true;
    }
    if (line->LoadFloat("dropPoint", &dropPoint)) {
        dropPoint = std::clamp(dropPoint, 0.0f, 1.0f);
        return true;
    }
    return false;
}

void FlyingFox::LoadDone() {
    NyxProp::LoadDone();
    if (!matrix) {
        ownMatrix = loadInfo.matrix;
        matrix = &ownMatrix;
    }
    Material* material = descriptor ? descriptor->material : nullptr;
    if (material) cable.Init(material, 1, kCableSides, kCableRadius, 1.0f);
}

void FlyingFox::Deinit() {
    if (matrix == &ownMatrix) matrix = nullptr;
    cable.Deinit();
    NyxProp::Deinit();
}

void FlyingFox::Draw() {
    NyxProp::Draw();
    if (!cable.material || !cable.nodes) return;
    OrnSplineTube::Node a, b;
    a.pos = CableStart();
    b.pos = CableEnd();
    a.up = b.up = OrnVector3(1.0f, 1.0f, 1.0f);
    a.colour = b.colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    const OrnVector3 chord = b.pos - a.pos;
    cable.numSegments = 0;
    cable.AddStartNode(a);
    cable.AddSegment(b, chord, chord, kCableDetail);
    cable.Draw();
}

void FlyingFox::Resolve() {
    NyxProp::Resolve();
    startProp = startName[0] ? OrnSceneManager::PropResolver_Resolve(startName) : nullptr;
    endProp = endName[0] ? OrnSceneManager::PropResolver_Resolve(endName) : nullptr;
    if (!startProp || !endProp)
        OSReport("Warning: FlyingFox: \"startProp\" or \"endProp\" names no prop; the cable "
                 "ends at the zip line itself\n");
}

void FlyingFox::Reset() {
    NyxProp::Reset();
    travelled = 0.0f;
    attached = false;
}

void FlyingFox::Update() {
    NyxProp::Update();
    if (!attached) return;
    const FlyingFoxDescriptor* type = static_cast<const FlyingFoxDescriptor*>(descriptor);
    const float speed = type ? type->speed : kFoxDefaultSpeed;
    travelled = std::min(travelled + speed * gUpdateTimeDelta, CableLength());
}

void FlyingFox::Message(OrnMessage* msg) {
    if (msg->id != kMsgFindZipLine) {
        NyxProp::Message(msg);
        return;
    }
    Message_FindFlyingFox* m = static_cast<Message_FindFlyingFox*>(msg);
    const OrnVector3 at(m->position.x, m->position.y, m->position.z);
    if ((GetGrabPos() - at).MagnitudeSquared() < m->radiusSquared) m->found = this;
}

void FlyingFox::Detach() {
    attached = false;
    travelled = 0.0f;
}

OrnVector3 FlyingFox::CableStart() const {
    const OrnProp* p = startProp && startProp->matrix ? startProp : this;
    return p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

OrnVector3 FlyingFox::CableEnd() const {
    const OrnProp* p = endProp && endProp->matrix ? endProp : this;
    return p->matrix ? p->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

OrnVector3 FlyingFox::GetGrabPos() const {
    const OrnVector3 a = CableStart(), b = CableEnd();
    const float length = (b - a).Magnitude();
    const float t = length > 0.0f ? travelled / length : 0.0f;
    return a + (b - a) * t - OrnVector3(0.0f, kFoxGripDrop, 0.0f);
}

OrnVector3 FlyingFox::GetFoxDir() const {
    OrnVector3 d = CableStart() - CableEnd();
    const float len = d.Magnitude();
    return len > 0.0f ? d * (1.0f / len) : OrnVector3(0.0f, 0.0f, 0.0f);
}

bool FlyingFox::IsPassedDropPoint() const {
    return travelled >= dropPoint * CableLength();
}
