// Demo only: a thrower standing in for the enemies that throw. It owns up to four throwables,
// made at load from the types of its "Throwables" line, holds the current one at its hand (the
// sub-object "z_hand" of its model, else 100 above its place), throws it at the hero with 17
// every "Interval" seconds (3 without the line), within 1000 of him raising its aim so that
// the arc comes down on him, asks it back once it has ended, and moves on to the next. It
// prints a line when a throwable strikes it (195).
#pragma once
#include "engine/scene/nyxprop.h"

class ThrowableProp;

enum { kDemoThrowables = 4 };

class DemoThrower : public NyxProp {
  public:
    ThrowableProp* throwables[kDemoThrowables]; // owned through the scene
    int count;
    char names[kDemoThrowables][32]; // "Throwables": the types, made at LoadDone
    int nameCount;
    int current;
    int handNode;   // sub-object of the hand, -1 none
    float interval; // "Interval"
    float wait;     // until the next throw
    float speed;    // "Speed"
    Matrix placed;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

  private:
    void Hold(ThrowableProp* t);
};
