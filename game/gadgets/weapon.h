// The base of the hero's gadgets: a plain object (not a prop) that the hero owns, with an
// animated model held in his hand, take-out, put-away, idle and fire animations, and two fire
// modes, each with its re-arm time, projectile speed, projectile manager, fire node, fire
// sound, battery cost and looping sound. Firing a mode plays its animation and sound and
// starts one projectile of the mode's manager at the fire node, along the aim direction.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/creationtable.h"
#include "engine/sound/nyxfader.h"

class Model;
class OrnAnimScript;
struct OrnAnim;
class ProjectileManager;
struct OrnParticle;

// One fire mode of a gadget.
struct WeaponFireMode {
    float rearmTime;                      // seconds the mode's re-arm timer is set to
    float projectileSpeed;                // units per second along the aim
    ProjectileManager* projectileManager; // null: the mode starts no projectile
    int fireNode;                         // node of the gadget model's skeleton
    int fireSound;                        // -1: none
    float batteryCost;                    // hundreds of battery units (0.5 means 50)
};

// A fixed-rate emitter within variable frame times: the clock advances by the frame time
// while the interval is not negative, and one item is due for each interval by which the
// clock has passed the next time.
struct EmissionTimer {
    float interval; // negative: stopped
    float next;
    float clock;

    void Set(float every) {
        interval = every;
        next = 0.0f;
        clock = 0.0f;
    }
    void Advance(float dt) {
        if (interval >= 0.0f) clock += dt;
    }
    // True (and the next time moved on by one interval) while an item is due.
    bool Due() {
        if (interval < 0.0f || clock < next) return false;
        next += interval;
        return true;
    }
};

class Weapon {
  public:
    enum State {
        kTakingOut = 0,
        kIdle = 1,
        kPuttingAway = 2,
        kAway = 3,
        kFiring0 = 4,
        kFiring1 = 5,
    };

    Model* model; // the script player's model; null without a script
    int loopingSound[2];
    WeaponFireMode fireModes[2];
    OrnAnimScript* animScript;
    OrnAnim* takeOutAnim;
    OrnAnim* putAwayAnim;
    OrnAnim* idleAnim;
    OrnAnim* fireAnims[2];
    int state;
    float rearmTimer[2];
    bool loopingRequest[2];
    OrnVector3 soundPosition;
    NyxSoundFader loopingFader[2];

    virtual ~Weapon() = default;
    virtual void Deinit();
    virtual void Resolve() {}
    virtual void TakeOut(bool animate);
    virtual void PutAway(bool animate);
    virtual bool Fire(int mode, const OrnVector3& direction);
    virtual void AbortFire(int, const OrnVector3&) {}
    virtual void Draw();
    virtual void Update();
    virtual const char* GetName() const { return nullptr; }
    virtual bool CanFire(int mode);
    virtual void ResetWeaponAfterDeath();

    // Sets every field to its start value and loads the script "<scriptName>.bad" with the
    // model it names. A missing script leaves the gadget without a model: it draws nothing
    // and never fires.
    void Init(const char* scriptName);
    // Puts the gadget model on a node of another model.
    void SetLocalToWorldMatrixFromNode(Model* parent, int node);
    // Firing spends no battery: every request is granted.
    bool UseBatteryPower(int mode, const OrnVector3& direction);
    // False for a cost of exactly 0; otherwise whether the battery holds cost x 100 units.
    bool EnoughBatteryPowerToFire(int mode) const;
    OrnVector3 GetFirePos(int mode);
    void StopPlayingLoopingSound();

  protected:
    // Starts an animation from its beginning (a null entry does nothing).
    void StartAnim(OrnAnim* anim);
    // The node of the gadget model's skeleton with that name; node 0, with a warning, when
    // the skeleton lacks it.
    int FindNode(const char* name) const;
    // The manager prop of that type, when the row of class M made it; null otherwise (a
    // type missing from the level data is made as a plain prop, which is not taken).
    template <typename M> static M* FindManager(const char* type) {
        return static_cast<M*>(FindPropMadeBy(type, OrnPropCreation_NewProp<M>));
    }
    static OrnProp* FindPropMadeBy(const char* type, OrnProp* (*make)());
    // The idle sparkles: while the hero shows the gadget, advances the timer and makes one
    // light particle at the node per due interval, with the colour given.
    void DoIdleSparkles(EmissionTimer& timer, const OrnVector4& colour, int node);
};

// Whether the hero reports his gadget hidden (his animation has no version holding it).
bool Weapon_HeroHidesGadget();
// Fills a light particle: position, colour, rotation, size factor, velocity and spin.
void Weapon_FillLightParticle(OrnParticle* p, const OrnVector3& position, const OrnVector4& colour,
                              float rotation, float sizeFactor, const OrnVector3& velocity,
                              float spin);
// A burst of count sparks at a point in the level's light particle system (none without it):
// each with a rotation in [-pi, pi), a size factor in [2, 3), drift plus a velocity of three
// values in [-100, 100) and a spin in [-2 pi, 2 pi), drawn from the visual stream in that order.
void Weapon_LightBurst(const OrnVector3& at, const OrnVector4& colour, int count,
                       const OrnVector3& drift);
// Makes the gadget of a slot: 0 the light gun, 1 the magnetic turner, 2 the gust buster, 3 the
// bubble-gum gun, 4 the duplicator; null for any other slot.
Weapon* Weapon_Create(int slot);
// Frees a gadget to the heap that holds it.
void Weapon_Free(Weapon* weapon);
