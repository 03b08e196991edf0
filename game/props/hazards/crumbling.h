// Ground that gives way. The crumbling slab carries and tilts like a platform, shakes once the
// hero has landed on it and breaks "CrumbleDelay" seconds after its countdown began; it is whole
// again on Reset and when the hero restarts. The leaning pillar, once he has landed on it,
// shakes and sheds dust while ridden, lets its pieces go one after another as its timer runs
// down, collapses at the end and grows back from nothing some time later.
#pragma once
#include "engine/core/math/matrix.h"
#include "game/props/breakables/shatterable.h"
#include "game/props/platforms/platform.h"

// A "CrumbleDelay" of 0 or below is taken as this, with a warning (the shake divides by it).
constexpr float kCrumbleDelayLeast = 0.1f;
// The sound events: the slab's break and the pillar's crumbling.
enum { kSlabBreakSound = 152, kPillarCrumbleSound = 148 };

// The tilt tuning and the delay that both types read after the breakable keys.
class CrumbleTuning {
  public:
    PlatformObjectDesc platformDesc;
    float crumbleDelay;

    void Init(float defaultDelay);
    bool LoadLine(OrnIniLine* line);
    // The tilt radius from the model's extent; the delay checked.
    void LoadDone(const char* typeName, Model* model);
};

class PlatformCrumblingDescriptor : public ShatterableDescriptor {
  public:
    CrumbleTuning tuning;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class PlatformCrumbling : public Shatterable {
  public:
    PlatformObject platformObject;
    float crumbleTimer;
    float shakePhase[3];
    Matrix restMatrix; // the world matrix at Reset, put back at the break
    bool crumbled;
    bool shaking;
    bool armed; // the hero has landed on it
    int crumbleVoice;
    float rumbleTimer;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    float Delay() const;

  private:
    void Shake();
    void Crumble();
    void Note(const char* what);
};

class PillarLeaningDescriptor : public ShatterableDescriptor {
  public:
    CrumbleTuning tuning;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
};

class PillarLeaning : public Shatterable {
  public:
    PlatformObject platformObject; // carries nobody while it grows back
    bool leaning;                  // the countdown runs
    bool armed;
    float crumbleTimer; // runs on below 0 after the collapse
    float shakePhase[3];
    float dustInterval, dustNext, dustClock;
    float growScale; // 1 whole; 0 to 1 while growing back
    int crumbleVoice;
    float rumbleTimer;
    OrnVector4 loadRotation;
    bool collapsed; // the collapse has been reported (trace)

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

    float Delay() const;

  private:
    void Shake();
    void EmitDust();
    void Crumble();
    void Respawn();
    void GroundFragments();
    void StopSound();
    void Note(const char* what);
};
