// A placed shockwave: told to go off ("Activate", id 51), its ring model grows from the prop's
// place within a few updates and fades out over a quarter of a second, while bubbles spray
// outwards on a sphere round it. Asked whether it is running (id 165), it answers.
#pragma once
#include "engine/scene/nyxprop.h"

enum { kMsgShockwaveActivate = 51, kMsgISEnable = 165 };

class Message_ISEnable : public OrnMessage {
  public:
    bool enabled; // the reply: true when the asked prop is running
};

class ShockwavePropDescriptor : public NyxPropDescriptor {};

class ShockwaveProp : public NyxProp {
  public:
    enum { kRunning = 1, kIdle = 2 };

    float radius;
    float timer; // seconds left, at most 0.25
    s32 state;

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

  private:
    // No rotation, scaled by radius / 100, the fourth column (0, 0, 0, 1).
    void ShapeMatrix();
};
