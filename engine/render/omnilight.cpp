// The omni-light pool and its searches.
#include "engine/render/omnilight.h"

#include "engine/core/ptrlist.h"
#include "engine/core/tempmem.h"
#include "engine/render/view.h"

// Walked through Head as an array of pointers that ends at a null one.
static PtrPool<OmniLight> lightList;
static bool bSuspendAll = false;

void OmniLight_InitModule() {
    if (!lightList.Create(kOmniLightCount)) OSReport("OmniLight: no memory for the pool\n");
    bSuspendAll = false;
}

void OmniLight_DeinitModule() {
    Orn_HeapFree(lightList.slots);
    // Replaces the pool with an empty one so that it no longer refers to the freed slots.
    lightList = PtrPool<OmniLight>();
    bSuspendAll = false;
}

// Does not set the range or the values derived from it. Since the light starts disabled, the
// searches skip it until the game has filled them in and enabled it.
OmniLight* OmniLight_Create() {
    OmniLight* light = lightList.Take();
    if (!light) return nullptr;
    light->enabled = false;
    light->position = OrnVector3(0.0f, 0.0f, 0.0f);
    light->colour = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    return light;
}

void OmniLight_Destroy(OmniLight* light) {
    if (light) lightList.Give(light);
}

// Hand the returned value back in a later call to restore the earlier state, which keeps nested
// suspensions correct.
bool OmniLight_SuspendAll(bool suspend) {
    bool previous = bSuspendAll;
    bSuspendAll = suspend;
    return previous;
}

int OmniLight_Count() {
    return lightList.Count();
}

// Without a current view, distances are measured from the world origin.
static OrnVector3 CameraPosition() {
    return View::pCurrentView ? View::pCurrentView->cameraMatrix.GetTranslation()
                              : OrnVector3(0.0f, 0.0f, 0.0f);
}

// Compares squares to avoid a root. Touching is not enough: range 5 and radius 2 at distance 7
// gives 49 < 49, which is false.
static bool Reaches(const OmniLight* light, const OrnVector3& point, float radius) {
    if (!light->enabled) return false;
    float reach = radius + light->range;
    return (light->position - point).MagnitudeSquared() < reach * reach;
}

OmniLight* OmniLight_FindNearest(const OrnVector3& point, float radius) {
    if (bSuspendAll) return nullptr;
    OrnVector3 camera = CameraPosition();
    OmniLight* best = nullptr;
    float bestDistance = 0.0f;
    for (OmniLight** p = lightList.Head(); *p; p++) {
        OmniLight* light = *p;
        if (!Reaches(light, point, radius)) continue;
        float d = (light->position - camera).MagnitudeSquared();
        // The strict comparison keeps the earlier light in the pool when two are equally near.
        if (!best || d < bestDistance) {
            best = light;
            bestDistance = d;
        }
    }
    return best;
}

int OmniLight_FindNearestGroup(const OrnVector3& point, float radius, OmniLight** out, int max) {
    if (bSuspendAll || max <= 0) return 0;
    if (max > kOmniLightCount) max = kOmniLightCount;
    OrnVector3 camera = CameraPosition();
    // The extra slot takes the light that falls off the end when the list is already full.
    OmniLight* lights[kOmniLightCount + 1];
    float keys[kOmniLightCount + 1];
    int n = 0;
    for (OmniLight** p = lightList.Head(); *p; p++) {
        OmniLight* light = *p;
        if (!Reaches(light, point, radius)) continue;
        // Placed at n and moved forward past every larger key; an equal key stays in front.
        float key = (light->position - camera).MagnitudeSquared();
        int i = n;
        while (i > 0 && keys[i - 1] > key) {
            keys[i] = keys[i - 1];
            lights[i] = lights[i - 1];
            i--;
        }
        keys[i] = key;
        lights[i] = light;
        // Once n equals max, slot max is only scratch space. With max 2 and keys 9, 4, 1 the list
        // goes 9, then 4 9, then 1 4 with the 9 pushed out.
        if (n < max) n++;
    }
    for (int i = 0; i < n; i++)
        out[i] = lights[i];
    return n;
}

// At half the range q is 0.25 and the fall-off 0.75; with a facing of -0.5 the colour is scaled by
// 0.375.
OrnVector4 OmniLight::CalculateColor(const OrnVector3& point, const OrnVector3& normal) const {
    OrnVector3 d = point - position;
    // A range the game left at 0 gives no light rather than a division by zero.
    float q = rangeSquared > 0.0f ? d.MagnitudeSquared() / rangeSquared : 1.0f;
    if (q < 0.0f) q = 0.0f;
    // Points beyond the range stop at 1 and get black, not a negative colour.
    if (q > 1.0f) q = 1.0f;
    float f = 1.0f - q;
    d.Normalise();
    float facing = Dot(d, normal);
    float k = f * (facing < 0.0f ? -facing : facing);
    return OrnVector4(colour.x * k, colour.y * k, colour.z * k, 1.0f);
}
