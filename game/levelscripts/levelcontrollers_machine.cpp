// The figure machine: a spawner of action figures that only the companion's blast breaks; it
// places each figure in front of itself and reveals the invention cell when it goes.
#include "console/os/os.h"
#include "engine/fx/animscript.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/collectable.h"
#include "game/levelscripts/levelcontrollers.h"

namespace {
const char* const kCellName = "ZERERIVEV_CELL";
const char* const kMachineStateNames[] = {"Idle", "Spawn", "Explode"};

void Send(OrnProp* p, int id) {
    if (!p) return;
    OrnMessage m{id};
    p->Message(&m);
}

// Whether the cell's part of the level's invention is marked collected.
bool CellCollected(const Collectable* cell) {
    const int level = gb.gameStateData.GetCurrentLevel();
    // A level outside the table gives -1, and the return below then yields false without looking
    // up an invention.
    const int invention = level >= 0 && level < kGameLevels ? gLevelCollectables[level][1] : -1;
    const int part = static_cast<const CollectableDescriptor*>(cell->descriptor)->subtype;
    return invention >= 0 && part >= 0 && part < kGameItemParts &&
           gb.gameStateData.GetInventionPartCollected(invention, part) != 0;
}
} // namespace

void ZorvanMachine2BDescriptor::Init() {
    SpawnerPropDescriptor::Init();
    spawnTypeName = "Zorvan";
}

void ZorvanMachine2B::Init() {
    SpawnerProp::Init();
    cell = nullptr;
    wasHit = false;
    traceOn = false;
    tracedState = -1;
}

void ZorvanMachine2B::LoadDone() {
    SpawnerProp::LoadDone();
    SpawnerPropDescriptor* d = Descriptor();
    // The clips are looked up by name in this machine's animScript but kept on its descriptor;
    // without a script they are null.
    d->spawnAnim = animScript ? animScript->GetAnim("Open") : nullptr;
    d->spawnEndAnim = animScript ? animScript->GetAnim("Close") : nullptr;
    d->idleAnim = animScript ? animScript->GetAnim("idle01") : nullptr;
}

void ZorvanMachine2B::Resolve() {
    SpawnerProp::Resolve();
    traceOn = LevelControllers_TraceSwitch();
    OrnProp* named = OrnSceneManager::PropResolver_Resolve(kCellName);
    cell = Collectable_AsBuilt(named);
    if (named && !cell)
        OSReport("Warning: ZorvanMachine2B %d: \"%s\" is no pickup; the machine reveals none\n", id,
                 kCellName);
    if (!cell) return;
    // Brings the play-once flag into line with the collected part at each Resolve, so
    // State_ExplodeInit can tell from the flag which pickup to reveal.
    gb.gameStateData.SetPlayOnce(kMachinePlayOnceFlag, CellCollected(cell));
    Send(cell->GetReplacement(), kMsgDeactivate);
}

float ZorvanMachine2B::Yaw() const {
    if (!matrix) return 0.0f;
    // Works on a copy, so reading the angles cannot disturb the machine's own matrix.
    Matrix m = *matrix;
    return m.GetRotationPYR().y;
}

void ZorvanMachine2B::Update() {
    SpawnerProp::Update();
    const int state = stateMachine.GetState();
    // The state is used as an index into kMachineStateNames, so one outside that range is passed
    // over. tracedState starts at -1, which gets the first state reported too.
    if (traceOn && state != tracedState && state >= 0 && state <= kSpawnerExplode) {
        tracedState = state;
        OSReport("machine: state %s\n", kMachineStateNames[state]);
    }
}

void ZorvanMachine2B::Message(OrnMessage* msg) {
    switch (msg->id) {
    case kMsgProjectileCollision: {
        auto* hit = checked_cast<Message_ProjectileCollision*>(msg);
        // Each hit sets the hitpoints back to the same value and returns without passing the
        // message to SpawnerProp, so projectiles do not wear the machine down. The first hit is
        // marked absorbed; later ones leave handled as it came.
        currentHitpoints = kMachineHitpoints;
        if (!wasHit) {
            wasHit = true;
            hit->handled = kProjectileAbsorbed;
        }
        return;
    }
    case kMsgProjectileCollisionTest:
        checked_cast<Message_ProjectileCollisionTest*>(msg)->handled = kProjectileReflect;
        return;
    default:
        SpawnerProp::Message(msg);
    }
}

void ZorvanMachine2B::Spawn() {
    if (!matrix) return;
    // A pool without a free figure gives none.
    OrnProp* figure = Descriptor()->spawnPool.Spawn(*matrix, this);
    if (!figure) return;
    // The figure already got the machine's matrix from the pool; this message gives it the same
    // place as a point with w = 1 and the heading as a single angle.
    Message_ZorvanSpawn place;
    const OrnVector3 at = matrix->GetTranslation();
    place.position = OrnVector4(at.x, at.y, at.z, 1.0f);
    place.angle = Yaw();
    figure->Message(&place);
    spawnedProps.AddProp(figure);
}

void ZorvanMachine2B::State_ExplodeInit() {
    SpawnerProp::State_ExplodeInit();
    // A flag that is already set means the part was collected or the cell was revealed before, so
    // the cell's replacement appears instead. Otherwise the flag is set now and the cell itself is
    // switched on.
    if (gb.gameStateData.GetPlayOnce(kMachinePlayOnceFlag)) {
        if (cell) Send(cell->GetReplacement(), kMsgActivate);
        return;
    }
    gb.gameStateData.SetPlayOnce(kMachinePlayOnceFlag, true);
    Send(cell, kMsgActivate);
}
