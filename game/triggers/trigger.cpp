/*
 * Detects when a target prop enters or leaves a sphere, box or polygon and sends the matching
 * event messages. Loading creates one shape and sets flags, LoadDone derives the values the tests
 * need, and Resolve finds the target and receivers. Each update then compares the present position
 * with the latch left by earlier updates, so an event fires on the change and not on every frame
 * inside. Owners that decide for themselves set the silent flag and read the entered and left
 * marks after Update.
 */
#include "game/triggers/trigger.h"

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/scene/prop.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"

// The order must match the indices kTriggerOnEnter and kTriggerOnExit, because loading pairs the
// name at i with events[i].
const char* const TriggerEventNameTable[kTriggerEvents] = {"OnEnter", "OnExit"};

// The target's position, or false when there is no target or it has no world matrix.
static bool TargetPosition(OrnProp* target, OrnVector3* out) {
    // A target that cannot be located counts as outside, so losing its matrix while latched
    // produces an exit.
    if (!target || !target->matrix) return false;
    *out = target->matrix->GetTranslation();
    return true;
}

// ---- sphere ----

void TriggerSphereData::Init() {
    radius = 0.0f;
    radiusSquared = 0.0f;
    matrix.SetIdentity();
}

void TriggerSphereData::LoadLine(OrnIniLine* line) {
    OrnIni* ini = line->owner;
    for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->PeekNextLine(l)) {
        OrnVector3 pos;
        if (l->LoadVector3("pos", &pos))
            matrix.SetTranslation(pos);
        else
            l->LoadFloat("radius", &radius);
    }
    ini->currentLine = line;
}

// Until this has run the squared radius is 0 and the sphere holds nothing.
void TriggerSphereData::LoadDone() {
    radiusSquared = radius * radius;
}

bool TriggerSphereData::IsTargetInZone(OrnProp* target) {
    OrnVector3 t;
    if (!TargetPosition(target, &t)) return false;
    float dx = t.x - matrix.m[3][0], dy = t.y - matrix.m[3][1], dz = t.z - matrix.m[3][2];
    // Comparing squares avoids a square root. With radius 50 the limit is 2500, and a target
    // offset by (30, 40, 0) gives exactly 2500, which is outside because the surface does not
    // count.
    return dx * dx + dy * dy + dz * dz < radiusSquared;
}

// ---- box ----

void TriggerBoxData::Init() {
    matrix.SetIdentity();
    inverse.SetIdentity();
    minimum = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    size = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    pitch = yaw = 0.0f;
}

void TriggerBoxData::LoadLine(OrnIniLine* line) {
    OrnIni* ini = line->owner;
    for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->PeekNextLine(l)) {
        OrnVector3 pos;
        if (l->LoadVector3("pos", &pos)) {
            matrix.SetTranslation(pos);
            continue;
        }
        if (l->LoadFloat("pitch", &pitch) || l->LoadFloat("yaw", &yaw)) continue;
        if (l->LoadFloat("width", &size.x) || l->LoadFloat("height", &size.y)) continue;
        l->LoadFloat("depth", &size.z);
    }
    ini->currentLine = line;
}

void TriggerBoxData::LoadDone() {
    // The rotation replaces the upper 3 x 3 only: the centre read from "pos" stays.
    matrix.SetRotationPYR(OrnVector3(pitch, yaw, 0.0f));
    // The inverse has to be taken after both the position and the rotation are in the matrix, or
    // the test would use a different box from the one loaded.
    inverse.InverseSimple(&matrix);
    // "pos" is the centre: a width of 200 gives a minimum x of -100 and a range of -100 to 100 in
    // the box's own space.
    minimum = OrnVector4(size.x * -0.5f, size.y * -0.5f, size.z * -0.5f, size.w);
}

bool TriggerBoxData::IsTargetInZone(OrnProp* target) {
    // A box without width, height or depth holds nothing, not even its centre.
    if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) return false;
    OrnVector3 t;
    if (!TargetPosition(target, &t)) return false;
    // Moving the target into box space turns the test of a rotated box into three plain range
    // checks, with the faces counted as inside.
    OrnVector3 l = inverse.TransformPoint(t);
    return minimum.x <= l.x && l.x <= minimum.x + size.x && minimum.y <= l.y &&
           l.y <= minimum.y + size.y && minimum.z <= l.z && l.z <= minimum.z + size.z;
}

// ---- polygon ----

void TriggerPolyData::Init() {
    count = 0;
    vertices = nullptr;
}

void TriggerPolyData::Deinit() {
    if (vertices) OrnHeap::FreeFromAnyHeap(vertices, nullptr, 0);
    vertices = nullptr;
    count = 0;
}

void TriggerPolyData::LoadLine(OrnIniLine* line) {
    // A second read of the same shape would otherwise leak the first array.
    Deinit();
    int n = line->GetNmbrOfSubLines();
    if (n > 0) {
        vertices = static_cast<OrnVector3*>(Orn_HeapAlloc(int(sizeof(OrnVector3)) * n));
        if (!vertices) {
            OSReport("Trigger: no memory for a polygon of %d vertices\n", n);
            n = 0;
        }
    }
    OrnIni* ini = line->owner;
    int i = 0;
    for (OrnIniLine* l = ini->GetSubLine(line); l && i < n; l = ini->PeekNextLine(l), i++) {
        OrnVector3 v(0.0f, 0.0f, 0.0f);
        l->AsVector3(0, &v);
        vertices[i] = v;
    }
    // The count is what was really read, so a walk that ends early leaves no unset vertex in use,
    // and a failed allocation gives an empty polygon.
    count = i;
    ini->currentLine = line;
}

bool TriggerPolyData::IsTargetInZone(OrnProp* target) {
    OrnVector3 t;
    if (count < 3 || !vertices || !TargetPosition(target, &t)) return false;
    if (t.y < vertices[0].y && t.y > vertices[count - 1].y) return false;
    for (int i = 0; i < count; i++) {
        const OrnVector3& p = vertices[i];
        const OrnVector3& q = vertices[i + 1 < count ? i + 1 : 0];
        // Each edge is tested in the x-z plane and the target must be on the same side of all of
        // them, so the outline must be convex and run in one direction. In (x, z) terms, (0,0),
        // (0,10), (-10,10), (-10,0) holds (-5,5); the reverse order would refuse it. A point on an
        // edge passes.
        if ((q.x - p.x) * (q.z - t.z) > (q.z - p.z) * (q.x - t.x)) return false;
    }
    return true;
}

// ---- trigger object ----

void TriggerObject::Init(OrnProp* ownerProp) {
    owner = ownerProp;
    shape = nullptr;
    flags = kTriggerActive | kTriggerLoadedActive;
    target = nullptr;
    targetId = 0;
    zoneMask = 0;
    for (EventMessage& e : events)
        e.Init();
    playOnce.Init();
}

void TriggerObject::Deinit() {
    if (!shape) return;
    // The shape frees its own storage, such as the polygon's vertices, before the object itself is
    // deleted.
    shape->Deinit();
    Orn_Delete(shape);
    shape = nullptr;
}

namespace {
struct ShapeKind {
    const char* key;
    u32 flag;
};
const ShapeKind kShapeKinds[] = {
    {"triggerbox", kTriggerBox},
    {"triggersphere", kTriggerSphere},
    {"triggerpoly", kTriggerPoly},
};
} // namespace

static TriggerData* NewShape(u32 flag) {
    switch (flag) {
    case kTriggerBox:
        return ORN_NEW TriggerBoxData();
    case kTriggerSphere:
        return ORN_NEW TriggerSphereData();
    default:
        return ORN_NEW TriggerPolyData();
    }
}

// True is returned only for shape and event blocks. The active setting, target id and play-once
// lines are read but answered with false, so an owner can offer the same line to its other parts.
// A null shapeKey accepts every shape kind.
bool TriggerObject::LoadLineSection(OrnIniLine* line, const char* shapeKey) {
    if (!line) return false;
    for (const ShapeKind& kind : kShapeKinds) {
        if (shapeKey && Str_CompareIgnoreCase(shapeKey, kind.key) != 0) continue;
        if (!line->IsField(kind.key)) continue;
        // A second shape line replaces the first: the old shape is released and its kind
        // bit cleared, so the flags always name the shape that is held.
        Deinit();
        flags &= ~u32(kTriggerShapeMask);
        shape = NewShape(kind.flag);
        if (!shape) {
            OSReport("Trigger: no memory for a %s\n", kind.key);
            return true;
        }
        flags |= kind.flag;
        shape->Init();
        shape->LoadLine(line);
        return true;
    }
    bool active;
    // Only the loaded setting changes here; Reset copies it to the running state.
    if (line->LoadBool("bActive", &active)) {
        if (active)
            flags |= kTriggerLoadedActive;
        else
            flags &= ~u32(kTriggerLoadedActive);
        return false;
    }
    if (line->LoadInt("TriggerTargetID", &targetId)) return false;
    if (playOnce.LoadLine(*line)) return false;
    for (int i = 0; i < kTriggerEvents; i++)
        if (events[i].LoadLine(line, TriggerEventNameTable[i])) return true;
    return false;
}

void TriggerObject::LoadDone() {
    if (shape) shape->LoadDone();
}

void TriggerObject::Resolve() {
    for (EventMessage& e : events)
        e.Resolve();
    // Any id below 1 means the hero. He is looked up once here, so he must exist by this time.
    target = targetId < 1 ? gb.HeroCharacter() : OrnSceneManager::PropResolver_Resolve(targetId);
}

// Clearing the latch makes a target that is already inside count as a new entry. A spent play-once
// flag is applied last, so it overrides a loaded setting of active.
void TriggerObject::Reset() {
    flags &= ~u32(kTriggerInside | kTriggerLatched);
    if (flags & kTriggerLoadedActive)
        flags |= kTriggerActive;
    else
        flags &= ~u32(kTriggerActive);
    if (playOnce.HasPlayed()) flags &= ~u32(kTriggerStateMask);
}

bool TriggerObject::Test(bool* inside) {
    // The marks are cleared before the early return, so each lasts for one update even if the
    // trigger is switched off in between.
    flags &= ~u32(kTriggerEntered | kTriggerLeft);
    if (!(flags & kTriggerActive) || !shape) return false;
    *inside = shape->IsTargetInZone(target);
    if (*inside)
        flags |= kTriggerInside;
    else
        flags &= ~u32(kTriggerInside);
    return true;
}

void TriggerObject::Update() {
    bool inside = false;
    if (!Test(&inside)) return;
    if (!inside && (flags & kTriggerLatched)) {
        flags = (flags | kTriggerLeft) & ~u32(kTriggerLatched);
        if (!(flags & kTriggerSilent)) events[kTriggerOnExit].Send();
    }
    if (inside && !(flags & kTriggerLatched)) {
        flags |= kTriggerEntered | kTriggerLatched;
        // A silent trigger still latches and marks the entry but does not spend the play-once
        // flag, which leaves that to its owner. Without an id, TestAndPlay passes every time and
        // HasPlayed stays false, so the trigger remains on.
        if (!(flags & kTriggerSilent) && playOnce.TestAndPlay()) {
            events[kTriggerOnEnter].Send();
            // One entry per saved game: the trigger switches itself off.
            if (playOnce.HasPlayed()) flags &= ~u32(kTriggerStateMask);
        }
    }
}

// Entry and exit switch scene groups instead of sending events, and play-once is not consulted.
// With a zoneMask of 6 and active groups of 1, entering gives 7 and leaving gives 1 again.
void TriggerObject::UpdateZone() {
    bool inside = false;
    if (!Test(&inside)) return;
    OrnSceneManager* scene = gb.sceneManager;
    if (inside && !(flags & kTriggerLatched)) {
        flags |= kTriggerEntered | kTriggerLatched;
        if (scene) scene->activeGroups |= zoneMask;
    } else if (!inside && (flags & kTriggerLatched)) {
        flags = (flags | kTriggerLeft) & ~u32(kTriggerLatched);
        if (scene) scene->activeGroups &= ~zoneMask;
    }
}

// Activation drops the latch, so a target standing inside enters again at the next update, though
// a spent play-once flag still holds back the event. Deactivation sends no exit event.
void TriggerObject::Message(OrnMessage* message) {
    if (!message) return;
    if (message->id == kMsgActivate)
        flags = (flags | kTriggerActive) & ~u32(kTriggerInside | kTriggerLatched);
    else if (message->id == kMsgDeactivate)
        flags &= ~u32(kTriggerStateMask);
}
