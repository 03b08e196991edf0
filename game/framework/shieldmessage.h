// 40 from the hero while the companion's shield is up, to the props it shields against: the
// shield's centre and radius.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

enum { kMsgRuskoShield = 40 };
struct Message_RuskoShield : OrnMessage {
    OrnVector3* centre = nullptr;
    float radius = 0.0f;
};
