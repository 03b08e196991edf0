// The checkpoint: message 51 activates it, at most one is active at a time. Activating one
// gives the hero his restart point (message 137), turns the previous checkpoint back to
// inactive, plays the activation animation with smoke and light particles and, once that
// animation has finished, arms the autosave. Level scripts hide it (52), show it again (49)
// and make it grow into view (64). Two variants: the standard one, whose model node "Point"
// leaves a light trail while active, and the type "GLORB_SUB", which spins and releases
// bubbles.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/nyxprop.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/restartmessage.h"

struct OrnAnim;

// The messages a checkpoint answers besides 51 and 52.
enum {
    kMsgCheckpointShow = 49,
    kMsgCheckpointAppear = 64,
};

class RestartPropDescriptor : public NyxPropDescriptor {
  public:
    OrnAnim* inactiveAnim; // the animation script's entries; null without a script
    OrnAnim* activatingAnim;
    OrnAnim* activeAnim;

    void Init() override;
    // With an animation script, finds "inactive", "activating" and "active"; without one it
    // warns that the checkpoint will never finish activating.
    void LoadDone() override;
};

class RestartProp : public NyxProp {
  public:
    enum State { kActive = 0, kActivating = 1, kInactive = 2, kAppearing = 3, kHidden = 4 };
    enum Variant { kStandard = 1, kGlorbSub = 2 };
    enum { kMarkerPoints = 4 };

    int state;
    float brightness;
    bool bActive; // "bActive": false starts hidden
    float scale;
    OrnVector3 placedPosition;
    OrnVector3 placedRotation;
    OrnVector3 cameraPosition; // "CameraPos" block, child "pos"
    OrnVector3 smokeDirection;
    OrnVector3 smokeOffset;
    int frameCounter;
    int nodeIndex; // the standard variant's "Point" node; 0xFFFF none
    OrnVector3 trailPosition;
    int variant;
    float spin[3]; // pitch, yaw, roll of the "GLORB_SUB" variant
    int markerPoints[kMarkerPoints];
    bool glow;
    float particleInterval;
    float nextParticleTime;
    float particleClock;

    // The level's active checkpoint; null at the start of each level.
    static RestartProp* pActiveProp;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* message) override;

    RestartPropDescriptor* Descriptor() const {
        return static_cast<RestartPropDescriptor*>(descriptor);
    }
    // Scale, then the placed rotation, then the placed position, as the model's matrix.
    void ScaleMe();
    // Where message 137 puts the hero: 200 behind the checkpoint along its Z axis.
    OrnVector3 RestartPosition() const;

  private:
    void Activate();
    void PlayAnim(OrnAnim* anim);
    bool AnimFinished() const;
    // The emission clock: how many particles are due after advancing it by dt.
    int ParticlesDue(float dt);
    void UpdateInactiveSmoke();
    void UpdateActiveEffects();
    void EmitTrail();
    void EmitActivationBurst();
    void EmitBubble();
    void ApplyGlow();
};
