// The common part of every critter (its field, a random scale, its matrix and a visible flag),
// the small animation player of the model critters, which runs one entry of the type's
// animation script on the in-game clock (gb.levelTime) with one queued follow-up, and the two
// bases the species derive from. Critters are plain objects in their field's array.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class CritterField;
class Model;
class OrnAnimScript;
struct OrnAnim;

class Critter {
  public:
    CritterField* field;
    float scale;
    Matrix localToWorld;
    bool visible;

    // Stores the field, identity matrix, visible, and the scale drawn from the descriptor's
    // minimum and maximum scale (global stream).
    void Init(CritterField* f);
    void Resolve() {}
    float GetScale() const { return scale; }
    Matrix* GetLocalToWorld() { return &localToWorld; }
    // The translation row.
    OrnVector3& GetPosition() { return *reinterpret_cast<OrnVector3*>(&localToWorld.m[3][0]); }
    void SetPosition(const OrnVector3& p) { localToWorld.SetTranslation(p); }
    void SetVisible(bool v) { visible = v; }
    bool GetVisible() const { return visible; }
    void DrawDropShadow() {}
};

// A non-looping entry held at its end has this start time.
constexpr float kCritterAnimFinished = -10000000.0f;

class CritterAnim {
  public:
    OrnAnim* current;
    OrnAnim* queued;
    float startTime;

    void Init();
    // Starts the entry now (a playing entry restarts) and drops the queue.
    void SetAnim(OrnAnim* anim);
    void QueueAnim(OrnAnim* anim) { queued = anim; }
    // The same for an entry the type may lack: without one the current entry plays on.
    void SetAnimIfAny(OrnAnim* anim) {
        if (anim) SetAnim(anim);
    }
    void QueueAnimIfAny(OrnAnim* anim) {
        if (anim) QueueAnim(anim);
    }
    bool IsFinished() const { return startTime == kCritterAnimFinished; }
    // Poses the model's animation for this frame; switches to the queued entry, re-phases a
    // loop or holds a one-shot at its end. Nothing is posed without an entry.
    void Apply(OrnAnimScript* script, Model* model);
    // Apply's bookkeeping without the model: the frame to pose, or false when there is no
    // entry (nothing is posed).
    bool Step(float* frame);
};

// Where the hero stands (the translation of his matrix); false without a hero, and then
// nothing takes fright.
bool Critter_HeroPosition(OrnVector3* out);
// Whether there is a hero within the squared distance r2 of p (below it).
bool Critter_HeroWithin(const OrnVector3& p, float r2);

class CritterModel : public Critter {
  public:
    CritterAnim anim;

    void Init(CritterField* f);
    void Update() {}
    CritterAnim* GetCritterAnim() { return &anim; }
};

class CritterParticle : public Critter {
  public:
    float animationStart; // the clock at Init plus up to a second

    // Critter::Init, the animation start, then the matrix scaled by the scale.
    void Init(CritterField* f);
    void Update() {}
};
