// The update pass with its start and stop messages, and area messages.
#include "engine/scene/messagereceivers.h"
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
    prop->Update();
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

// Delivers a message to the active receivers of props[0 .. count) that pass the class and
// place tests (no place test without a point). Returns none, or the receiver whose Message
// changed the table (a new build, or props added to the lists): the rest of the message is
// then for the walk along the lists from it on. The tests only read, so with a point the
// place test goes first: it turns most receivers away before their groups and types are read.
static OrnProp* DeliverTo(const OrnSceneManager& scene, OrnProp* const* props, int count,
                          OrnMessage* message, unsigned classMask, OrnVector3* point, float radius,
                          const u32& listsVersion) {
    const OrnMessageReceivers& r = receivers;
    const u32 builds = r.builds;
    for (int i = 0; i < count; i++) {
        OrnProp* p = props[i];
        if (point && p->matrix && DistanceSquared(*point, p->matrix) >= radius * radius) continue;
        if (!scene.IsActive(p->groupMask) || !Reaches(p, classMask, nullptr, radius)) continue;
        p->Message(message);
        if (r.builds != builds || r.listsVersion != listsVersion) return p;
    }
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
    if (OrnProp* changed = DeliverTo(*this, props, dynamicCount, message, classMask, point, radius,
                                     propListsVersion)) {
        SendMessageAlongLists(changed->listNext, true, message, classMask, point, radius);
        return;
    }
    if (OrnProp* changed = DeliverTo(*this, props + dynamicCount, count - dynamicCount, message,
                                     classMask, nullptr, radius, propListsVersion))
        SendMessageAlongLists(changed->listNext, false, message, classMask, point, radius);
}
