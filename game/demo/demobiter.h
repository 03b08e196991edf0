// Demo only: a biter for the submarine level, until the sea creatures bite. Its type answers
// the bite test (message 2, group 2): a sender whose point lies within 250 units of the biter's
// place is bitten (the reply word is set), so the run shows a bite at a known place.
#pragma once
#include "engine/scene/nyxprop.h"

class DemoBiterDescriptor : public NyxPropDescriptor {
  public:
    void Init() override;
};

class DemoBiter : public NyxProp {
  public:
    void Message(OrnMessage* msg) override;
    OrnVector3 Place() const;
};
