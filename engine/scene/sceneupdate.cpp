// The update pass with its start and stop messages, and area messages.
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

void OrnSceneManager::SendMessageToProp(OrnProp* prop, OrnMessage* message, unsigned classMask,
                                        OrnVector3* point, float radius, OrnVector3*) {
    if (classMask != 0 && (classMask & prop->descriptor->classMask) == 0) return;
    if (point && prop->matrix && DistanceSquared(*point, prop->matrix) >= radius * radius) return;
    prop->Message(message);
}

void OrnSceneManager::SendMessage(OrnMessage* message, unsigned classMask, bool, OrnVector3* point,
                                  float radius) {
    OrnProp* dynamicHead = &dynamicPropArray.head;
    for (OrnProp* p = dynamicHead->listNext; p != dynamicHead; p = p->listNext)
        if (IsActive(p->groupMask))
            SendMessageToProp(p, message, classMask, point, radius, nullptr);
    OrnProp* globalHead = &globalPropArray.head;
    for (OrnProp* p = globalHead->listNext; p != globalHead; p = p->listNext)
        if (IsActive(p->groupMask))
            SendMessageToProp(p, message, classMask, nullptr, radius, nullptr);
}
