// Demo only: a target for the hero's auto-aim and his gadgets' shots, until the level's own
// targets exist. Its type's message mask 6 brings it the aim query (message 41, group 4) and
// the projectiles' collision tests (message 1, groups 2 and 4); it answers a test that meets
// its sphere, and the hit message 0, with the reply of its "reply" line, and under the "trace"
// switch prints a line for each answer. A "blowable" target is pushed by wind and blast shots and
// slides to rest.
#pragma once
#include "engine/scene/nyxprop.h"
#include "game/physics/movementobject.h"

struct Message_ProjectileCollision;
struct Message_ProjectileCollisionTest;

// The target's sphere: its radius, centred this far above the prop's base point.
extern const float kDemoTargetRadius;

class DemoTarget : public NyxProp {
  public:
    int reply;      // "reply": 1 reflect, 2 not handled, 3 absorbed (default)
    bool blowable;  // "blowable"
    bool moverLive; // the mover was initialised (blowable targets only)
    bool trace;     // print each answer and push (the "trace" switch)
    MovementObject mover;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;
    void Deinit() override;

    OrnVector3 SphereCentre() const;
    // The reply to a shot of this kind: wind and blast shots are absorbed by a blowable
    // target; everything else gets the "reply" line's value.
    int ReplyFor(int kind) const;

  private:
    void AnswerTest(Message_ProjectileCollisionTest* msg);
    void AnswerHit(Message_ProjectileCollision* msg);
    // Prints the answer to a shot of this kind.
    void Report(int kind, int reply) const;
};
