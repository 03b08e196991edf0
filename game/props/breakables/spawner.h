// Spawners and spawned props: the messages by which a spawner releases a pooled prop, asks
// whether it is still in play and orders it to die, the SpawnList that holds a type's pool and
// each spawner's released props, and the breakable spawner itself.
//
// A pooled type answers 9 (it clears `alive` while it is free to be released), 4 (it enables
// itself at the matrix and remembers the spawner) and 8 (it dies, and is free again once its
// death is over); a spawner relies on nothing else of it.
#pragma once
#include "engine/core/math/matrix.h"
#include "engine/core/ptrlist.h"
#include "engine/scene/prop.h"
#include "game/framework/immediatefsm.h"
#include "game/framework/statetrace.h"
#include "game/props/breakables/shatterable.h"

struct OrnAnim;
struct Message_ProjectileCollisionTest;

enum SpawnMessageId {
    kMsgSpawnProp = 4,
    kMsgKillSpawn = 8,
    kMsgIsSpawnAlive = 9,
    kMsgZorvanSpawn = 24, // Message_ZorvanSpawn
};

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

// 24: sent by a level machine to a figure it released: the figure appears 60 along the angle
// (radians) from the position.
struct Message_ZorvanSpawn : OrnMessage {
    OrnVector4 position;
    float angle = 0.0f;
    Message_ZorvanSpawn() : OrnMessage{kMsgZorvanSpawn} {}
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

// ---- the spawner ----

enum SpawnerState { kSpawnerIdle = 0, kSpawnerSpawn = 1, kSpawnerExplode = 2 };

// An explosion reaches the spawner when its centre lies closer than this plus its radius to
// the target point.
extern const float kSpawnerExplosionReach; // 25

// The type: the pooled props of the spawned type, made once at load and shared by every
// spawner of the type, and the animations a derived type chooses.
class SpawnerPropDescriptor : public ShatterableDescriptor {
  public:
    OrnAnim* spawnAnim;        // played at each release; set by a derived type
    OrnAnim* spawnEndAnim;     // played after spawnAnim has ended; set by a derived type
    OrnAnim* idleAnim;         // played while idle; set by a derived type
    const char* spawnTypeName; // the pooled props' type; set by a derived type's Init
    float targetHeight;        // "targetHeight": the aim point above the spawner's position
    int spawnPoolCount;        // "spawnPoolCount": pooled props made for the type
    SpawnList spawnPool;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
};

// A breakable machine that releases pooled props while a character is within "alertRange":
// at most "spawns" of its own at a time, one every "spawnDelay" seconds (at once when it has
// none in play), as long as the type's pool has a prop free. Light-gun beams cost it a hit
// point each; an exploding shot close to its aim point or the companion's play-dead blast
// destroys it outright. With no hit points left it breaks, breaks the prop of "targetID" with
// it, and orders everything it released to die.
class SpawnerProp : public Shatterable {
  public:
    int hitpoints;    // "hitpoints"
    int spawns;       // "spawns": its released props in play at once, at most
    float spawnDelay; // "spawnDelay": seconds between releases
    float alertRange; // "alertRange": the radius a character wakes it in
    int currentHitpoints;
    int spawnsLeft;   // spawns less its released props, refreshed each update
    float spawnTimer; // seconds to the next release
    SpawnList spawnedProps;
    // Its released props the pool still has in play, those told to die among them until they
    // are free again: what the trace counts.
    SpawnList inPlay;
    ImmediateFSM<SpawnerProp> stateMachine;
    OrnProp* target;     // the prop of targetID, or none
    int targetID;        // "targetID": an instance that breaks with it; -1 none
    bool hitpointsGiven; // the instance has a "hitpoints" line
    StateTrace spawnTrace;

    void Init() override;
    bool LoadLine(OrnIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(OrnMessage* msg) override;

    virtual void Spawn();
    virtual void UpdateState();
    virtual void State_IdleInit();
    virtual void State_IdleUpdate();
    virtual void State_SpawnInit() {}
    virtual void State_SpawnUpdate();
    virtual void State_SpawnDeinit() {}
    virtual void State_ExplodeInit();
    virtual void State_ExplodeUpdate() {}

    SpawnerPropDescriptor* Descriptor() const {
        return static_cast<SpawnerPropDescriptor*>(descriptor);
    }
    // The point auto-aim and explosions aim at: targetHeight above its position.
    OrnVector3 TargetPoint() const;
    // A character (the hero, his duplicate) answers within alertRange.
    bool CharacterInRange();

  protected:
    // Plays an animation from its start (nothing for none).
    void PlayAnim(OrnAnim* anim);
    // The current animation ended or wrapped in the last update; also true with no animation
    // playing, which has no end to wait for.
    bool AnimEndedOrWrapped() const;

  private:
    void AnswerTest(Message_ProjectileCollisionTest* msg);
    void KillReleased();
    // Drops the props the pool has free again from the list.
    void RemoveFree(SpawnList* list);
    void PlaceShatterModel();
    void Trace();
};

extern const ImmediateFSM<SpawnerProp>::State SpawnerPropStates[];
