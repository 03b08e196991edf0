// A test-only receiver of the contact test the submarine sends to the enemies' group
// (message 2): it bites (makes the reply word non-zero) a sender whose point lies within 250
// of its place, so that the submarine's tests have a bite at a known place.
#pragma once
#include "engine/scene/creationtable.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/gamecodes.h"
#include "game/hero/herocontact.h"

class ContactBiterDescriptor : public NyxPropDescriptor {
  public:
    void Init() override {
        NyxPropDescriptor::Init();
        classMask |= kPropClassEnemy;
    }
};

class ContactBiter : public NyxProp {
  public:
    static constexpr float kReach = 250.0f;
    void Message(OrnMessage* msg) override {
        if (msg->id != kMsgCharacterCollision) {
            NyxProp::Message(msg);
            return;
        }
        Message_CharacterCollision* m = static_cast<Message_CharacterCollision*>(msg);
        if (!m->point || !m->result) return;
        const OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
        if ((*m->point - at).MagnitudeSquared() > kReach * kReach) return;
        *m->result = 1;
    }
};

inline const OrnPropCreationTable kContactBiterRow = {
    "CLS_TestContactBiter", OrnPropCreation_NewDescriptor<ContactBiterDescriptor>,
    OrnPropCreation_NewProp<ContactBiter>};
