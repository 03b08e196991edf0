// The gadgets' auto-aim query. Each frame the aiming side broadcasts one
// Message_AquireWeaponTarget (id 41) to the props round it; every prop that can be aimed at
// offers itself through Check with the point to aim at, and the message keeps the best offer.
// Afterwards the aiming side reads the chosen prop and its point out of the message.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

enum { kMsgAquireWeaponTarget = 41 };

class Message_AquireWeaponTarget : public OrnMessage {
  public:
    OrnProp* bestProp;                                  // null before the broadcast
    const OrnVector3* origin;                           // the aimer's position
    float bestDistanceSq;                               // the largest float before the broadcast
    OrnVector4 bestPosition;                            // the chosen point; w is 0
    OrnVector4 aimDirection;                            // unit length in x, y and z
    float cone;                                         // minimum cosine to a target, used by Check
    float nearCone, farCone, nearDistance, farDistance; // the enemies' own test
    float heightLow, heightHigh; // window of the direction's y while the aim is level

    // The hero's query: cone 0.6, near/far cone 0.6/0.94 at 300/600, window -0.4..0.4.
    void InitHero(const OrnVector3* from, const OrnVector3& aim);
    // Offers prop, to be aimed at point; true when it becomes the best offer so far. A
    // heightLimit not 0 replaces the height window by -heightLimit..heightLimit.
    bool Check(OrnProp* prop, const OrnVector3& point, float heightLimit);
    // The enemies' offer: within farDistance and the near cone, which narrows towards the far
    // cone beyond nearDistance, and, while the aim is level, inside the height window.
    bool CheckEnemy(OrnProp* prop, const OrnVector3& point);
};
