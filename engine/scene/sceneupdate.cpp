// The update pass with its start and stop messages, and area messages.
#include <typeinfo>

#include "console/os/os.h"
#include "engine/scene/messagereceivers.h"
#include "engine/scene/placeindex.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"

static float DistanceSquared(const OrnVector3& a, const Matrix* m) {
    float dx = m->m[3][0] - a.x, dy = m->m[3][1] - a.y, dz = m->m[3][2] - a.z;
    return dx * dx + dy * dy + dz * dz;
}

static void Unlink(OrnProp* p) {
    p->updatedPrev->updatedNext = p->updatedNext;
    p->updatedNext->updatedPrev = p->updatedPrev;
    p->updatedNext = p->updatedPrev = nullptr;
}

void OrnSceneManager::UpdateProp(OrnProp* prop, OrnMessage* startMessage) {
    if (!prop->updatedNext)
        prop->Message(startMessage);
    else
        Unlink(prop);
    OrnProp* head = &updatedLists[currentUpdatedList];
    prop->updatedNext = head->updatedNext;
    prop->updatedPrev = head;
    head->updatedNext->updatedPrev = prop;
    head->updatedNext = prop;
    BeginPlaceStretch(prop);
    prop->Update();
    BeginPlaceStretch(nullptr);
}

void OrnSceneManager::UpdateProps() {
    OrnMessage start{kMsgStartUpdate};
    OrnMessage stop{kMsgStopUpdate};
    for (OrnPropDescriptor* d = descriptorList; d; d = d->nextDescriptor)
        d->Update();

    // A prop in range of the active point: d2 stored, and strictly nearer than L.
    auto inRange = [this](OrnProp* p) {
        if (!p->matrix) return false;
        float d2 = DistanceSquared(activePoint, p->matrix);
        p->distanceSquared = d2;
        float l = p->descriptor->maxUpdateDist * distanceScale;
        if (l < minimumDistance) l = minimumDistance;
        return d2 < l * l;
    };
    // Static props: through the tree's node array (it exists only after Optimise).
    for (int i = 0; i < staticPropTree.nodeCount; i++) {
        SMNode& n = staticPropTree.nodes[i];
        if (!n.IsLeaf()) continue;
        OrnProp* p = n.Prop();
        if (!IsActive(p->groupMask) || (p->flags & kPropNotUpdated)) continue;
        if (inRange(p)) UpdateProp(p, &start);
    }
    OrnProp* dynamicHead = &dynamicPropArray.head;
    for (OrnProp* p = dynamicHead->listNext; p != dynamicHead; p = p->listNext) {
        if (!IsActive(p->groupMask) || (p->flags & kPropNotUpdated)) continue;
        if (inRange(p)) UpdateProp(p, &start);
    }
    OrnProp* globalHead = &globalPropArray.head;
    for (OrnProp* p = globalHead->listNext; p != globalHead; p = p->listNext) {
        if (!IsActive(p->groupMask) || (p->flags & kPropNotUpdated)) continue;
        UpdateProp(p, &start);
    }
    // What is left in the other list was updated last frame and not in this one.
    currentUpdatedList = 1 - currentUpdatedList;
    OrnProp* head = &updatedLists[currentUpdatedList];
    while (head->updatedNext != head) {
        OrnProp* p = head->updatedNext;
        Unlink(p);
        p->Message(&stop);
    }
}

// The class and place tests of an area message: a class mask of 0 takes every class, and a
// prop without a matrix is reached wherever the point is.
static bool Reaches(const OrnProp* prop, unsigned classMask, const OrnVector3* point,
                    float radius) {
    if (classMask != 0 && (classMask & prop->descriptor->classMask) == 0) return false;
    return !point || !prop->matrix || !(DistanceSquared(*point, prop->matrix) >= radius * radius);
}

void OrnSceneManager::SendMessageToProp(OrnProp* prop, OrnMessage* message, unsigned classMask,
                                        OrnVector3* point, float radius, OrnVector3*) {
    if (Reaches(prop, classMask, point, radius)) prop->Message(message);
}

// The lists walked from `from` on: the rest of the dynamic list (when `from` is in it), then
// the global list, whose props take no place test.
void OrnSceneManager::SendMessageAlongLists(OrnProp* from, bool fromDynamic, OrnMessage* message,
                                            unsigned classMask, OrnVector3* point, float radius) {
    OrnProp* p = from;
    if (fromDynamic) {
        OrnProp* dynamicHead = &dynamicPropArray.head;
        for (; p != dynamicHead; p = p->listNext)
            if (IsActive(p->groupMask))
                SendMessageToProp(p, message, classMask, point, radius, nullptr);
        p = globalPropArray.head.listNext;
    }
    OrnProp* globalHead = &globalPropArray.head;
    for (; p != globalHead; p = p->listNext)
        if (IsActive(p->groupMask))
            SendMessageToProp(p, message, classMask, nullptr, radius, nullptr);
}

static OrnMessageReceivers receivers;

// ---- receivers found by place ----
// While one prop's Update runs, nothing but that prop, a receiver's handler or a prop that
// says so moves the dynamic receivers. So within that stretch the second placed message makes
// an index of them by place (one read of each), and the later ones take their candidates from
// it, each tested at the place the index has for it. The updating prop is tested at its matrix
// (it may move itself between its messages), and so is a receiver while its handler runs and,
// if it moved there, afterwards. A prop that moves other props inside its Update or handler
// other than by a message calls NotePropsMoved, which drops the index. With the check on (the
// sanitized build) a message through the index also makes the walk's tests on the receivers it
// left out and compares each candidate's place with its matrix, and stops the game naming a
// prop that moved unsaid.

enum {
    kPlaceIndexFewest = 32, // fewer receivers are walked: the index would cost more
};

struct PlaceStretch {
    OrnProp* updating; // the prop whose Update runs; none outside an Update
    int placedSends;   // placed messages since the stretch began or the index was dropped
    bool tooWide;      // a placed message was too wide for the index: the rest walk
    int handling;      // how many receivers are inside their handlers: none makes an index then
    u32 serial;        // moves on whenever the index is made
};

static PlaceStretch stretch;
static OrnPlaceIndex placeIndex;
#ifdef DORVIN_PLACE_INDEX_CHECK
static bool placeCheck = true;
#else
static bool placeCheck = false;
#endif

static void DropPlaceIndex() {
    placeIndex.valid = false;
    stretch.placedSends = 0;
}

void OrnSceneManager::BeginPlaceStretch(OrnProp* updating) {
    stretch.updating = updating;
    stretch.tooWide = false;
    DropPlaceIndex();
}

void OrnSceneManager::NotePropsMoved() {
    DropPlaceIndex();
}

void OrnSceneManager::SetPlaceIndexCheck(bool on) {
    placeCheck = on;
}

static bool IsLoose(const OrnPlaceIndex& x, int i) {
    return (x.loose[i >> 6] >> (i & 63)) & 1;
}

// Runs the handler of a receiver while there is an index (a dynamic receiver at `position` of
// `list`, a global one at -1). One in the indexed list is let loose meanwhile (it may move
// itself and send messages), and kept loose if it moved; a dynamic receiver from another list
// drops the index.
static void HandleIndexed(OrnProp* p, OrnMessage* message, OrnProp* const* list, int position) {
    OrnPlaceIndex& x = placeIndex;
    if (position >= 0 && x.props != list) DropPlaceIndex();
    const bool tracked = x.valid && position >= 0 && position < x.count;
    const bool wasLoose = tracked && IsLoose(x, position);
    const u32 serial = stretch.serial;
    if (tracked) PlaceIndex_Loosen(&x, position);
    stretch.handling++;
    p->Message(message);
    stretch.handling--;
    if (tracked && !wasLoose && x.valid && stretch.serial == serial &&
        !PlaceIndex_Moved(x, position, p))
        x.loose[position >> 6] &= ~(u64(1) << (position & 63));
}

static inline void Handle(OrnProp* p, OrnMessage* message, OrnProp* const* list, int position) {
    if (placeIndex.valid) return HandleIndexed(p, message, list, position);
    stretch.handling++;
    p->Message(message);
    stretch.handling--;
}

// Whether the walk's place, group and class tests take the prop.
static inline bool WalkTakes(const OrnSceneManager& scene, const OrnProp* p, unsigned classMask,
                             const OrnVector3* point, float radius) {
    if (point && p->matrix && DistanceSquared(*point, p->matrix) >= radius * radius) return false;
    return scene.IsActive(p->groupMask) && Reaches(p, classMask, nullptr, radius);
}

// Delivers a message to the active receivers of props[first .. count) that pass the class and
// place tests (no place test without a point); `indexed` when props is the list the index may
// be of. Returns none, or the receiver whose Message changed the table (a new build, or props
// added to the lists): the rest of the message is then for the walk along the lists from it
// on. The tests only read, so with a point the place test goes first: it turns most receivers
// away before their groups and types are read.
static OrnProp* DeliverTo(const OrnSceneManager& scene, OrnProp* const* props, int first, int count,
                          bool indexed, OrnMessage* message, unsigned classMask, OrnVector3* point,
                          float radius, const u32& listsVersion) {
    const OrnMessageReceivers& r = receivers;
    const u32 builds = r.builds;
    for (int i = first; i < count; i++) {
        OrnProp* p = props[i];
        if (point && p->matrix && DistanceSquared(*point, p->matrix) >= radius * radius) continue;
        if (!scene.IsActive(p->groupMask) || !Reaches(p, classMask, nullptr, radius)) continue;
        Handle(p, message, props, indexed ? i : -1);
        if (r.builds != builds || r.listsVersion != listsVersion) return p;
    }
    return nullptr;
}

// The candidates of props[0 .. count) for a placed message, when the index is worth asking.
static bool PlaceCandidates(OrnProp* const* props, int count, const OrnVector3& point, float radius,
                            u32 listsVersion, u64* bits) {
    if (!stretch.updating || stretch.tooWide || count < kPlaceIndexFewest) return false;
    if (++stretch.placedSends < 2) return false;
    OrnPlaceIndex& x = placeIndex;
    if (!x.valid || x.props != props || x.count != count || x.builds != receivers.builds ||
        x.listsVersion != listsVersion) {
        // Not inside a handler: its receiver may have moved and is not known to be loose.
        if (stretch.handling) return false;
        PlaceIndex_Build(&x, props, count, stretch.updating);
        x.builds = receivers.builds;
        x.listsVersion = listsVersion;
        stretch.serial++;
    }
    if (PlaceIndex_Candidates(x, point, radius, bits)) return true;
    // An update's messages are mostly alike (a pool's shots): when one is too wide for the
    // index, the rest walk without it, and without keeping it up to date meanwhile.
    stretch.tooWide = true;
    DropPlaceIndex();
    return false;
}

static void MissedByPlace(const OrnProp* p);

// The check: none of props[from .. to), which the index left out, is taken by the walk's tests.
static void CheckLeftOut(const OrnSceneManager& scene, OrnProp* const* props, int from, int to,
                         unsigned classMask, const OrnVector3* point, float radius) {
    for (int i = from; i < to; i++) {
        const OrnProp* p = props[i];
        if (WalkTakes(scene, p, classMask, point, radius)) MissedByPlace(p);
    }
}

// Stops the game naming a receiver the index has in another place than its matrix.
static void MissedByPlace(const OrnProp* p) {
    const OrnProp* u = stretch.updating;
    OSPanic(__FILE__, __LINE__,
            "placed messages had %s (%s) where it no longer was, in the update of %s (%s): a "
            "prop moved it without NotePropsMoved",
            p->descriptor->name ? p->descriptor->name : "?", typeid(*p).name(),
            u && u->descriptor && u->descriptor->name ? u->descriptor->name : "?",
            u ? typeid(*u).name() : "none");
}

// Delivers a placed message to the candidates of props[0 .. count) (bits over the positions),
// in the list's order, with the walk's tests. Returns as DeliverTo does; when a handler drops
// the index (props moved), the rest of the list is walked.
static OrnProp* DeliverToCandidates(const OrnSceneManager& scene, OrnProp* const* props, int count,
                                    const u64* bits, OrnMessage* message, unsigned classMask,
                                    OrnVector3* point, float radius, const u32& listsVersion) {
    const OrnMessageReceivers& r = receivers;
    const u32 builds = r.builds;
    const u32 serial = stretch.serial;
    int next = 0;
    for (int w = 0; w < (count + 63) >> 6; w++) {
        for (u64 word = bits[w]; word; word &= word - 1) {
            const int i = w * 64 + __builtin_ctzll(word);
            if (placeCheck) CheckLeftOut(scene, props, next, i, classMask, point, radius);
            next = i + 1;
            OrnProp* p = props[i];
            // A receiver that is not loose is where the index has it: its place is tested
            // there, without reading the prop.
            if (IsLoose(placeIndex, i)) {
                if (!WalkTakes(scene, p, classMask, point, radius)) continue;
            } else {
                const bool near = PlaceIndex_Near(placeIndex, i, *point, radius);
                if (placeCheck && near != WalkTakes(scene, p, 0, point, radius) &&
                    scene.IsActive(p->groupMask))
                    MissedByPlace(p);
                if (!near || !scene.IsActive(p->groupMask) ||
                    !Reaches(p, classMask, nullptr, radius))
                    continue;
            }
            Handle(p, message, props, i);
            if (r.builds != builds || r.listsVersion != listsVersion) return p;
            if (!placeIndex.valid || stretch.serial != serial)
                return DeliverTo(scene, props, i + 1, count, true, message, classMask, point,
                                 radius, listsVersion);
        }
    }
    if (placeCheck) CheckLeftOut(scene, props, next, count, classMask, point, radius);
    return nullptr;
}

// Visits the receivers the table gives for the class mask (all of them for 0), in the lists'
// order, with the group, class and place tests of the walk along the lists. A receiver's
// Message may add props or send messages itself, either of which can change the table under
// the message: the rest of it then walks the lists from that receiver on, as it would have.
// The types' class masks are compared with the table's when a message starts.
void OrnSceneManager::SendMessage(OrnMessage* message, unsigned classMask, bool, OrnVector3* point,
                                  float radius) {
    OrnMessageReceivers& r = receivers;
    if (!MessageReceivers_Current(r, propListsVersion))
        MessageReceivers_Build(&r, dynamicPropArray, globalPropArray, propListsVersion);
    if (!r.usable) {
        SendMessageAlongLists(dynamicPropArray.head.listNext, true, message, classMask, point,
                              radius);
        return;
    }
    OrnProp* const* props = r.props;
    int dynamicCount = r.dynamicCount;
    int count = r.count;
    if (classMask != 0) {
        if (const OrnMessageMaskList* list = MessageReceivers_ForMask(&r, classMask)) {
            props = r.entries + list->start;
            dynamicCount = list->dynamicCount;
            count = list->count;
        }
    }
    // The dynamic receivers with the place test, then the global ones without.
    u64 bits[kPlaceIndexWords];
    OrnProp* changed =
        point && PlaceCandidates(props, dynamicCount, *point, radius, propListsVersion, bits)
            ? DeliverToCandidates(*this, props, dynamicCount, bits, message, classMask, point,
                                  radius, propListsVersion)
            : DeliverTo(*this, props, 0, dynamicCount, true, message, classMask, point, radius,
                        propListsVersion);
    if (changed) {
        SendMessageAlongLists(changed->listNext, true, message, classMask, point, radius);
        return;
    }
    if (OrnProp* changed = DeliverTo(*this, props + dynamicCount, 0, count - dynamicCount, false,
                                     message, classMask, nullptr, radius, propListsVersion))
        SendMessageAlongLists(changed->listNext, false, message, classMask, point, radius);
}
