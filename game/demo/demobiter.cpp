/*
 * Marks its type as an enemy and answers the character-collision message itself; other messages go
 * to the base class.
 */
#include "game/demo/demobiter.h"

#include "engine/scene/propdescriptor.h"
#include "game/framework/gamecodes.h"
#include "game/hero/herocontact.h"

namespace {
const float kBiteReach = 250.0f;
} // namespace

void DemoBiterDescriptor::Init() {
    NyxPropDescriptor::Init();
    classMask |= kPropClassEnemy;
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
    // A miss leaves the reply word as the sender set it; a point exactly at the reach still
    // counts.
    if ((*m->point - Place()).MagnitudeSquared() > kBiteReach * kBiteReach) return;
    *m->result = 1;
}
