#include "game/camera/collisionobject.h"

#include <initializer_list>

void NyxCollisionObject::ClearContacts() {
    for (NyxContextInfo* list : {&floorContacts, &wallContacts, &ceilingContacts}) {
        list->count = 0;
        for (OrnCollisionResult& r : list->contacts)
            r.Init();
        list->response = 0;
    }
}

void NyxCollisionObject::Init(NyxColObjDescriptor* d, const OrnVector3& at, OrnCollisionInfo* info,
                              OrnCollisionManager*) {
    descriptor = d;
    collisionInfo = info;
    position = at;
    ClearContacts();
}

void NyxCollisionObject::Deinit() {
    ClearContacts();
    descriptor = nullptr;
    position = OrnVector3();
}

int NyxCollisionObject::Update(OrnVector3* displacement, float) {
    ClearContacts();
    if (displacement) position += *displacement;
    return 8;
}

bool NyxCollisionObject::Teleport(const OrnVector3& target, float, int, OrnCollisionResult*) {
    ClearContacts();
    position = target;
    return true;
}
