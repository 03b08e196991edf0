/*
 * Holds props as a run of pointers ending in a null and steers them by messages alone. Nothing
 * here records which props are in play: the counts and Spawn ask them afresh on each call.
 */
#include "game/props/breakables/spawner.h"

#include "console/os/os.h"
#include "engine/scene/propdescriptor.h"

// ---- SpawnList ----

void SpawnList::Init(int n) {
    // Without memory the list is the shared empty one.
    if (!props.Create(n))
        OSReport("Warning: no memory for a spawn list of %d; it stays empty\n", n);
}

void SpawnList::Deinit() {
    props.Release();
}

bool SpawnList::AddProp(OrnProp* prop) {
    // A null entry would end every walk over the list early.
    if (!prop) return false;
    if (!props.Add(prop)) {
        OSReport("Warning: a spawn list of %d is full; a prop of %s is not added\n", props.capacity,
                 prop->descriptor && prop->descriptor->name ? prop->descriptor->name : "?");
        return false;
    }
    return true;
}

void SpawnList::RemoveProp(OrnProp* prop) {
    props.Destroy(prop);
}

void SpawnList::Reset() {
    for (OrnProp** p = First(); *p; p++)
        (*p)->Disable();
}

void SpawnList::MessageProps(OrnMessage* message) {
    for (OrnProp** p = First(); *p; p++)
        (*p)->Message(message);
}

void SpawnList::MessageProps(int id) {
    OrnMessage message{id};
    MessageProps(&message);
}

int SpawnList::GetUnspawnedCount() {
    int free = 0;
    for (OrnProp** p = First(); *p; p++) {
        Message_IsSpawnAlive ask;
        (*p)->Message(&ask);
        if (!ask.alive) free++;
    }
    return free;
}

int SpawnList::GetSpawnedCount() {
    // For a full pool of 8 with 3 free this gives 5. Unfilled places count as spawned too, so it
    // suits only a list filled to capacity.
    return props.capacity - GetUnspawnedCount();
}

OrnProp* SpawnList::Spawn(const Matrix& at, OrnProp* spawner) {
    for (OrnProp** p = First(); *p; p++) {
        Message_IsSpawnAlive ask;
        (*p)->Message(&ask);
        if (ask.alive) continue;
        // The prop must answer 9 as alive once it has handled this message, or the next Spawn
        // would pick it again.
        Message_SpawnProp spawn;
        spawn.matrix = at;
        spawn.spawner = spawner;
        (*p)->Message(&spawn);
        return *p;
    }
    return nullptr;
}
