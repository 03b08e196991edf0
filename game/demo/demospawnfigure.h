// Demo only: the pooled figure of the demo spawners, until the enemies and the bosses bring
// their own pooled types. While free it is disabled and answers 9 as free; 4 makes it appear
// at the spawner's matrix, walk ahead for a moment and stand; 8 makes it fall over, after
// which it is disabled and free again.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/scene/nyxprop.h"

enum DemoFigureState { kFigureFree, kFigureWalk, kFigureStand, kFigureFall };

// How far and how fast it walks, and how long it takes to fall over.
extern const float kDemoFigureWalkSpeed; // units a second, along its facing
extern const float kDemoFigureWalkTime;  // seconds
extern const float kDemoFigureFallTime;  // seconds

class DemoSpawnFigure : public NyxProp {
  public:
    int state;
    float stateTime;  // seconds in the state
    OrnProp* spawner; // the prop that released it last
    Matrix own;       // its place when the type has no model
    Matrix fallStart; // its place when it began to fall

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Message(OrnMessage* msg) override;

  private:
    void SetState(int s);
    void Placed();
};
