// The omni light prop: one light of the engine's pool, placed, fading towards its colour
// when switched on and towards black when switched off, optionally following another prop.
#include <cmath>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/scene/scenemanager.h"
#include "engine/core/cmdline.h"
#include "game/framework/gameglobals.h"
#include "game/props/placed/placedprops.h"
#include "game/triggers/eventmessage.h"

namespace {
float Clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// Closer than this to its goal, a fading value is at its goal.
const float kFadeSettled = 1e-6f;

// c + (goal - c) x f, twice in a row. In floats the step stalls short of its goal once the
// difference times f rounds away, so a light switched off would never reach exactly black and
// never go off: a value within kFadeSettled of its goal takes the goal itself.
float Fade(float c, float goal, float f) {
    c += (goal - c) * f;
    c += (goal - c) * f;
    return std::fabs(goal - c) < kFadeSettled ? goal : c;
}
} // namespace

void OmniLightProp::Init() {
    NyxProp::Init();
    targetID = -1;
    target = nullptr;
    light = OmniLight_Create();
    if (!light)
        OSReport("Warning: OmniLightProp: all %d lights are taken; this light stays dark\n",
                 int(kOmniLightCount));
    targetColour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    currentColour = targetColour;
    pos = OrnVector4(0.0f, 200.0f, 0.0f, 0.0f);
    currentPos = pos;
    radius = 500.0f;
    currentRadius = radius;
    enabled = false;
    lit = false;
    fadeSpeed = 1.0f;
    trace.Reset(System_GetCommandLineParameter("trace", false) != nullptr);
}

bool OmniLightProp::LoadLine(OrnIniLine* line) {
    // "color" is compared with its letter case and must be followed directly by "alpha"; the
    // line after it goes to the base keys too, so it is not lost.
    const char* field = line->GetFieldName();
    if (field && std::strcmp(field, "color") == 0) {
        OrnVector3 c;
        const bool haveColour = line->AsVector3(0, &c);
        OrnIniLine* next = line->owner ? line->owner->PeekNextLine(line) : nullptr;
        if (next) {
            const char* nextField = next->GetFieldName();
            float a = 0.0f;
            if (haveColour && nextField && std::strcmp(nextField, "alpha") == 0 &&
                next->AsFloat(0, &a))
                targetColour = OrnVector4(Clamp01(c.x), Clamp01(c.y), Clamp01(c.z), Clamp01(a));
            NyxProp::LoadLine(next);
        }
        return true;
    }
    if (NyxProp::LoadLine(line)) return true;
    OrnVector3 p;
    if (line->LoadVector3("pos", &p)) {
        pos = OrnVector4(p.x, p.y, p.z, 0.0f);
        return true;
    }
    if (line->LoadFloat("radius", &radius)) {
        // The light's inverse values divide by it.
        if (!(radius > 0.0f)) {
            OSReport("Warning: OmniLightProp %d: \"radius\" %g is not above 0; 1 is used\n", id,
                     double(radius));
            radius = 1.0f;
        }
        return true;
    }
    if (line->LoadBool("enabled", &enabled)) return true;
    if (line->LoadFloat("fadeSpeed", &fadeSpeed)) {
        if (!(fadeSpeed >= 0.0f)) {
            OSReport("Warning: OmniLightProp %d: \"fadeSpeed\" %g is below 0; 0 is used\n", id,
                     double(fadeSpeed));
            fadeSpeed = 0.0f;
        }
        return true;
    }
    return line->LoadInt("targetID", &targetID);
}

void OmniLightProp::LoadDone() {
    NyxProp::LoadDone();
}

void OmniLightProp::Deinit() {
    NyxProp::Deinit();
    if (light) OmniLight_Destroy(light);
    light = nullptr;
    target = nullptr;
}

void OmniLightProp::WriteLight(bool on) {
    if (!light) return;
    light->position = OrnVector3(currentPos.x, currentPos.y, currentPos.z);
    light->range = currentRadius;
    light->rangeSquared = currentRadius * currentRadius;
    light->inverseRange = 1.0f / currentRadius;
    light->inverseRangeSquared = 1.0f / light->rangeSquared;
    light->colour = currentColour;
    light->enabled = on;
}

void OmniLightProp::Resolve() {
    if (targetID >= 0) {
        target = OrnSceneManager::PropResolver_Resolve(targetID);
        if (target && target->model) {
            const BoundingVolume* box = target->model->GetBoundingVolume(-1);
            if (box)
                pos =
                    OrnVector4(box->min[0] + 0.5f * box->size[0], box->min[1] + 0.5f * box->size[1],
                               box->min[2] + 0.5f * box->size[2], 0.0f);
        }
    }
    currentColour = targetColour;
    currentPos = pos;
    currentRadius = radius;
    lit = enabled;
    // A light that starts switched off starts dark: from its full colour it would light the
    // scene on its first frames, fading out, although nothing switched it on.
    if (!enabled) currentColour = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    WriteLight(enabled);
    trace.state = -1;
    Trace();
}

void OmniLightProp::Trace() {
    if (!trace.on || trace.state == int(lit)) return;
    trace.state = int(lit);
    OSReport("light: %s lit %d\n", descriptor && descriptor->name ? descriptor->name : "?",
             int(lit));
}

void OmniLightProp::Update() {
    NyxProp::Update();
    if (target && target->matrix) {
        const OrnVector3 t = target->matrix->GetTranslation();
        currentPos = OrnVector4(t.x, t.y + 100.0f, t.z, currentPos.w);
    }
    float f = 0.5f * fadeSpeed * gUpdateTimeDelta;
    if (f > 1.0f) f = 1.0f;
    const OrnVector4 goal = lit ? targetColour : OrnVector4(0.0f, 0.0f, 0.0f, 1.0f);
    currentColour = OrnVector4(Fade(currentColour.x, goal.x, f), Fade(currentColour.y, goal.y, f),
                               Fade(currentColour.z, goal.z, f), Fade(currentColour.w, goal.w, f));
    // Switched off, the light stays on, dimming, until the fade has fully settled.
    const bool settledDark = currentColour.x == 0.0f && currentColour.y == 0.0f &&
                             currentColour.z == 0.0f && currentColour.w == 1.0f;
    WriteLight(lit || !settledDark);
}

void OmniLightProp::Message(OrnMessage* message) {
    if (message && message->id == kMsgActivate) {
        lit = true;
    } else if (message && message->id == kMsgDeactivate) {
        lit = false;
    } else {
        NyxProp::Message(message);
        return;
    }
    Trace();
}
