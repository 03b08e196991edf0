/*
 * Appends beams to a fixed array at count and, in Draw, emits that many two-point strips and sets
 * count back to 0.
 */
#include "game/props/laserlight.h"

#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/effects/effectmaterial.h"

void LaserLight::Init() {
    OrnProp::Init();
    count = 0;
    dropped = 0;
}

void LaserLight::Reset() {
    OrnProp::Reset();
    // The dropped tally is left alone here; Init alone clears it.
    count = 0;
}

bool LaserLight::Add(const OrnVector3& start, const OrnVector3& direction, float length,
                     const OrnVector4& colour) {
    if (count >= kLaserLightBeams) {
        dropped++;
        return false;
    }
    beams[count++] = {start, start + direction * length, colour};
    return true;
}

void LaserLight::Draw() {
    if (count == 0) return;
    Effects_UseMaterial(nullptr);
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    OrnPrimitive(kOrnPrimLineStrip, 0);
    for (int i = 0; i < count; i++) {
        const Beam& b = beams[i];
        // Each beam gets its own strip, since a shared one would join one beam's end to the next
        // one's start.
        OrnBegin(2);
        OrnSetColour(b.colour);
        OrnSetPosition(b.start);
        OrnSetPosition(b.end);
        OrnEnd();
    }
    count = 0;
}
