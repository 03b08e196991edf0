// The restart point the hero takes: a checkpoint (game/props/progress/restartprop.h) sends it when
// it is activated, the hero keeps its position and camera point for his next restart.
#pragma once
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"

// Message 137: the restart point the hero takes.
enum { kMsgRestartPointActivated = 137 };
struct Message_RestartPointActivated : OrnMessage {
    OrnProp* checkpoint;
    OrnVector3 restartPosition;
    OrnVector3 cameraPosition;
};
