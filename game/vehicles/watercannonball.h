// The water cannonball: one reusable ballistic ball that its launcher (a cannon, a minigame)
// owns and relaunches once it is free again. It flies under gravity, hurts the hero when it
// comes close to him and bursts with a splash, particles, a sound and a rumble when it hits
// him, the level or the water; a drop shadow follows it on the water or the ground.
#pragma once
#include "engine/collision/colrecords.h"
#include "engine/core/math/vector.h"
#include "engine/fx/animscript.h"
#include "engine/scene/nyxprop.h"

class Material;
class Model;
struct OrnAnim;

// Free, launched (not yet updated), flying, bursting.
enum WaterCannonBallState {
    kBallFree = 0,
    kBallLaunched = 1,
    kBallFlying = 2,
    kBallBursting = 3,
};

class WaterCannonBall : public NyxProp {
  public:
    OrnVector4 position;
    OrnVector4 velocity;
    int state;
    float size; // 0 to 1: the shadow's scale and the ball's alpha
    float waterHeight;
    Material* shadowMaterial; // "FX_DropShadow"
    Model* splashModel;       // "prop_water_splash"
    OrnAnimScript splashScript;
    OrnAnim* splashAnim; // the script's "splash"; none: the burst ends as the ball fades
    float shadowHeight;
    bool overWater;
    bool burstInWater;
    OrnCollisionInfo* ownerCollision; // the launcher's, off while the ball tests; may be null
    bool hasSplashScript;             // the splash script was found
    bool warnedSplash;                // the missing "splash" clip was reported
    bool trace;                       // the game's "trace" switch: a line at launch and burst

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    // 52 disables, 51 enables; every other id goes to NyxProp.
    void Message(OrnMessage* msg) override;
    // Launches a free ball; ignored while it is busy (the caller tests the state).
    void Spawn(const OrnVector3& from, const OrnVector3& speed, OrnCollisionInfo* owner);
    void Die(bool inWater);
};
