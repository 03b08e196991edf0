// The crossing's log: a lane platform of a fixed size that dips under the water while it
// crosses its lane's sinking stretch, taking whoever stands on it along.
#include "game/minigames/rivercrossing.h"

namespace {
const OrnVector3 kLogScale(1.6f, 0.5f, 1.0f);
const float kSunk = -80.0f;
const float kAfloat = 20.0f;
} // namespace

void Log::LoadDone() {
    // Every log has this size whatever its creation data says; the shared load data is put
    // back for the props made after it.
    const OrnVector3 kept = OrnProp::loadInfo.scale;
    OrnProp::loadInfo.scale = kLogScale;
    PlatformSharePath::LoadDone();
    OrnProp::loadInfo.scale = kept;
    sinkEnabled = false;
    sinkStart = sinkEnd = 0.0f;
}

void Log::SetSinkParams(float start, float end) {
    sinkEnabled = true;
    sinkStart = start;
    sinkEnd = end;
}

void Log::Update() {
    PlatformSharePath::Update();
    if (!sinkEnabled) return;
    targetHeightOffset = pathT >= sinkStart && pathT <= sinkEnd ? kSunk : kAfloat;
}
