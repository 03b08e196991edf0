// Spawned props: the messages by which a spawner releases a pooled prop, asks whether it is
// still in play and orders it to die, and the SpawnList that holds a type's pool and each
// spawner's released props.
//
// A pooled type answers 9 (it clears `alive` while it is free to be released), 4 (it enables
// itself at the matrix and remembers the spawner) and 8 (it dies, and is free again once its
// death is over); a spawner relies on nothing else of it.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/ptrlist.h"
#include "engine/scene/prop.h"

enum SpawnMessageId { kMsgSpawnProp = 4, kMsgKillSpawn = 8, kMsgIsSpawnAlive = 9 };

// 9: the sender sets `alive`; a pooled prop that is free to be released clears it.
struct Message_IsSpawnAlive : OrnMessage {
    bool alive = true; // answer
    Message_IsSpawnAlive() : OrnMessage{kMsgIsSpawnAlive} {}
};

// 4: the world matrix at which the prop appears and the prop that released it.
struct Message_SpawnProp : OrnMessage {
    Matrix matrix;
    OrnProp* spawner = nullptr;
    Message_SpawnProp() : OrnMessage{kMsgSpawnProp}, matrix(Matrix::identity) {}
};

// A fixed-capacity list of props: a type's pool (every entry in use) or the props one spawner
// has released. The prop added last comes first; removing a prop moves the first entry into
// its place. A capacity of 0 is the shared empty list, which allocates nothing and to which
// nothing is ever added.
class SpawnList {
  public:
    // The empty list of capacity n, from the current heap (none for 0). A list that held a
    // block gives it back first.
    void Init(int n);
    // Gives the block back; the list is then empty with capacity 0.
    void Deinit();
    // Puts the prop first. A full list (the shared empty one among them) refuses it with a
    // warning, and a null is refused: both answer false.
    bool AddProp(OrnProp* prop);
    // Takes the prop out; nothing when it is not listed.
    void RemoveProp(OrnProp* prop);
    // Disables every listed prop.
    void Reset();
    // Sends the message, or a bare message of the id, to every listed prop, first to last.
    void MessageProps(OrnMessage* message);
    void MessageProps(int id);
    // The listed props that answer 9 as free to be released.
    int GetUnspawnedCount();
    // The capacity minus GetUnspawnedCount: for a pool, the pooled props in play.
    int GetSpawnedCount();
    // Releases the first listed prop that answers 9 as free: sends it 4 with the matrix and
    // the spawner and returns it; null when every prop is in play. The list stays as it is.
    OrnProp* Spawn(const Matrix& at, OrnProp* spawner);

    int Count() const { return props.Count(); }
    int Capacity() const { return props.capacity; }
    // The listed props, first to last, up to a null.
    OrnProp** First() const { return props.Head(); }

  private:
    PtrList<OrnProp> props;
};
