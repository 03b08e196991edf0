// Demo only: a target for the hero's auto-aim, until the gadgets' targets exist. A small
// model that the aim query (message 41) reaches through its type's message mask 4 and that
// offers its position through the query's standard test.
#pragma once
#include "engine/scene/nyxprop.h"

class DemoTarget : public NyxProp {
  public:
    void LoadDone() override;
    void Message(OrnMessage* msg) override;
};
