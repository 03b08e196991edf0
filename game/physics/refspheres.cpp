// Reference-sphere sets of character bodies.
#include "game/physics/refspheres.h"

#include <climits>
#include <cstring>

#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "engine/render/model.h"
#include "game/physics/gametools.h"

// Finds a character's hit spheres in its model and answers ray and sphere queries against them.
// Init scans the reference points twice, first counting the names that match (in either letter
// case) and then filling an array of that size. The array stores point indices, not positions;
// both tests ask the model for the world position each time, so the spheres follow the pose.
// RayTest uses the body sphere as a gate before the small ones, while SphereTest takes it as a hit
// in its own right.
static bool IsRefSphereName(const char* name) {
    return name && strnicmp(name, "r_sphere", 8) == 0;
}

int RefSphere_NameNumber(const char* name) {
    if (!name || strlen(name) < 3) return 0;
    // The search starts at the third character to pass over the underscore inside "r_sphere". In
    // "r_sphere_12" it finds the one at index 8 and parsing begins at the 1. The length check
    // above keeps name + 2 inside the string.
    const char* p = strchr(name + 2, '_');
    if (!p) return 0;
    p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    if (*p < '0' || *p > '9') return 0;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        // Testing after every digit stops the loop long before a long long could overflow.
        // 2147483648 gives 0, and so does the same number with a minus sign.
        if (value > INT_MAX) return 0; // too long to be a number
    }
    return int(negative ? -value : value);
}

void RefSphereManager::Init(Model* model, float radius, float height) {
    boundRadius = radius;
    boundHeight = height;
    count = 0;
    spheres = nullptr;
    systemBlock = false;
    if (!model) return;
    int refPoints = model->GetNmbrOfRefPoints();
    int n = 0;
    for (int i = 0; i < refPoints; i++)
        if (IsRefSphereName(model->GetRefPointName(i))) n++;
    if (n == 0) return;
    size_t bytes = size_t(n) * sizeof(RefSphere);
    OrnHeap* heap = OrnHeap::Current();
    spheres =
        static_cast<RefSphere*>(heap ? heap->Alloc(int(bytes), nullptr, 0) : Orn_SysAlloc(bytes));
    if (!spheres) return; // no memory: the body sphere alone
    systemBlock = heap == nullptr;
    // count is raised only once the array exists, so after any early return the loops in the tests
    // run over nothing.
    count = n;
    int k = 0;
    for (int i = 0; i < refPoints && k < n; i++) {
        const char* name = model->GetRefPointName(i);
        if (!IsRefSphereName(name)) continue;
        spheres[k].refPoint = i;
        spheres[k].radius = model->GetRefPointRadius(i);
        spheres[k].number = RefSphere_NameNumber(name);
        k++;
    }
}

void RefSphereManager::Deinit() {
    if (spheres) {
        if (systemBlock)
            Orn_SysFree(spheres);
        else
            OrnHeap::FreeFromAnyHeap(spheres, nullptr, 0);
    }
    spheres = nullptr;
    systemBlock = false;
    count = 0;
    boundRadius = 0.0f;
}

OrnVector3 RefSphereManager::BodyCentre(Model* model) const {
    return model->placement.GetTranslation() + OrnVector3(0.0f, boundHeight, 0.0f);
}

bool RefSphereManager::RayTest(Model* model, const OrnVector3& start, const OrnVector3& end,
                               GameCollisionResult* out, int number) {
    if (!model) return false;
    if (!Tools_RayToSphere(start, end, BodyCentre(model), boundRadius, out)) return false;
    // With no small spheres, a hit on the body sphere is the answer for number 0; a request for a
    // particular number falls through to false.
    if (count < 1 && number == 0) return true;
    for (int i = 0; i < count; i++) {
        OrnVector3 centre = model->GetRefPointWorldPosition(spheres[i].refPoint);
        if (Tools_RayToSphere(start, end, centre, spheres[i].radius, out) &&
            (number == 0 || number == spheres[i].number))
            return true;
    }
    return false;
}

// Whether a sphere at pos overlaps the sphere at centre (strictly); the contact on the
// latter's surface goes to out.
static bool Overlap(const OrnVector3& pos, float radius, const OrnVector3& centre, float r,
                    GameCollisionResult* out) {
    OrnVector3 d = pos - centre;
    float reach = radius + r;
    // Written as a negated "less than" so that a NaN distance counts as no overlap. Radii 2 and 3
    // give a reach of 5; at distance 5 the test is 25 < 25, which fails.
    if (!(d.x * d.x + d.y * d.y + d.z * d.z < reach * reach)) return false;
    if (out) {
        out->normal = Tools_NormaliseOrZero(d);
        out->point = centre + out->normal * r;
    }
    return true;
}

bool RefSphereManager::SphereTest(Model* model, const OrnVector3& pos, float radius,
                                  GameCollisionResult* out, int mode) {
    if (!model || (mode != kRefSphereTestAll && mode != kRefSphereTestSmallOnly)) return false;
    if (mode == kRefSphereTestAll && Overlap(pos, radius, BodyCentre(model), boundRadius, out))
        return true;
    for (int i = 0; i < count; i++) {
        OrnVector3 centre = model->GetRefPointWorldPosition(spheres[i].refPoint);
        if (Overlap(pos, radius, centre, spheres[i].radius, out)) return true;
    }
    return false;
}
