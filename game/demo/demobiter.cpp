#include "game/demo/demobiter.h"

#include "engine/scene/propdescriptor.h"
#include "game/hero/herocontact.h"

namespace {
const float kBiteReach = 250.0f;
const u32 kEnemyGroup = 2;
} // namespace

void DemoBiterDescriptor::Init() {
    NyxPropDescriptor::Init();
    classMask |= kEnemyGroup;
}

void DemoBiter::Init() {
    NyxProp::Init();
    bites = 0;
}

OrnVector3 DemoBiter::Place() const {
    return matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

void DemoBiter::Message(OrnMessage* msg) {
    if (msg->id != kMsgCharacterCollision) {
        NyxProp::Message(msg);
        return;
    }
    Message_CharacterCollision* m = static_cast<Message_CharacterCollision*>(msg);
    if (!m->point || !m->result) return;
    if ((*m->point - Place()).MagnitudeSquared() > kBiteReach * kBiteReach) return;
    *m->result = 1;
    bites++;
}
