// Demo only: stands for the cable car that wakes the security bot skiers and for the board
// whose impacts bump them. When the hero enters its sphere ("radius" round its "pos") it sends
// each bot listed by a "bot" line (an instance name) 51 and then 35, once; and each time the
// hero newly comes within "touchRadius" of a bot it sends that bot 13 once, so that the hero on
// foot can knock one apart. Prints "skierstart: wakes NAME" and "skierstart: bumps NAME".
#pragma once
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"

enum { kDemoSkierStartBots = 4 };

class DemoSkierStart : public NyxProp {
  public:
    char botNames[kDemoSkierStartBots][kSceneResolverNameMax]; // "bot"
    int botCount;
    OrnProp* bots[kDemoSkierStartBots];
    bool touching[kDemoSkierStartBots]; // the hero was within the touch radius last update
    float radius;                       // "radius"
    float touchRadius;                  // "touchRadius"
    bool woken;
    Matrix own; // its place when the type has no model

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
};
