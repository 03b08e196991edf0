// Demo only: breaks a prop as the hero walks past, in place of the rides that smash props on
// their way. When the hero comes within "radius" of it, it sends the bare smash message (13)
// to the prop named by "target" (an instance name) and prints "breaker: NAME sends 13 to
// TARGET"; it does so again only after he has left the radius.
#pragma once
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"

class DemoBreaker : public NyxProp {
  public:
    char targetName[kSceneResolverNameMax]; // "target"
    float radius;                           // "radius"
    OrnProp* target;
    bool heroNear; // the hero was within the radius at the last update
    Matrix own;    // its place when the type has no model

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
};
