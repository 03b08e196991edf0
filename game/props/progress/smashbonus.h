// The smash bonus: the level's one controller counts the smashable objects destroyed in the
// level (other props call SmashableSmashed on it through gb.smashBonusController). When the
// count reaches the level's number of smashables, a reward is placed above the last one
// smashed: the movie-camera pickup the first time, a health pickup once the level's smash
// reward has been collected.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

class SmashBonusController : public OrnProp {
  public:
    int count; // smashables destroyed in this level load
    OrnProp* movieCamera;
    OrnProp* health;
    OrnVector3 lastPosition;

    void Init() override;
    // Creates the level's reward, disabled until the last smashable goes.
    void LoadDone() override;
    void Update() override;
    void SmashableSmashed(const OrnVector3& position);
};

// The reward types of the level data.
extern const char* const kSmashRewardMovieCamera; // "MovieCameraBonus"
extern const char* const kSmashRewardHealth;      // "HealthBonus"

// A reward counts only when a pickup's class row made it; a type the level data lack gives a
// plain prop, which is no reward (null).
OrnProp* SmashBonus_AsReward(OrnProp* prop);
