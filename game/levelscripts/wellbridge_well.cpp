// The well: wheels turn pipes a fifth of a turn at a time; water runs from the highest pipe down
// the chain as far as the pipes stand right; all five right opens the well, whose lid lifts and
// whose prize rises on the raft.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/fx/particles.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/collectable.h"
#include "game/hero/weapontarget.h"
#include "game/levelscripts/levelcontrollers.h"
#include "game/levelscripts/wellbridge.h"
#include "game/props/platforms/platform.h"
#include "game/props/switches/gate.h"

namespace {
const float kTwoPi = 2.0f * kPi;
const float kStep = kTwoPi / float(kWellPositions);
// The pipes turn at the float just below a whole turn a second.
const float kPipeRate = 6.283184f;
const float kFirstDelay = 0.25f;
const float kDelayStep = 0.6f;
const float kSprayInterval = 0.25f;
const int kSprayPasses = 5;
const float kSprayLow = 95.0f, kSprayHigh = 100.0f;
const float kReducedSize = 2.0f;
// The prize starts this far above the well's placement.
const float kPrizeStartRaise = 80.0f;
const u32 kRaftGroupBits = 0xC00000u;
const char* const kObjectiveName = "Objective2BWell";
const char* const kPrizeName = "ZERERIVEV_PIPES";
// The place in this list is the number CheckEvent takes: "open" is event 0. The null ends the
// list.
const char* const kWellEvents[] = {"open", nullptr};

// A prop of either pipe row.
WellPipe* PipeAsBuilt(OrnProp* p) {
    if (WellPipe* a = OrnPropCreation_AsBuilt<WellPipe2BProp>(p)) return a;
    return OrnPropCreation_AsBuilt<WellPipeLong2BProp>(p);
}

float PlacedYaw(OrnProp* p) {
    if (!p->matrix) return 0.0f;
    Matrix m = *p->matrix;
    return m.GetRotationPYR().y;
}

Well2BObjective* FindObjective(int id, const char* owner) {
    OrnProp* named = OrnSceneManager::PropResolver_Resolve(kObjectiveName);
    Well2BObjective* o = OrnPropCreation_AsBuilt<Well2BObjective>(named);
    if (!o)
        OSReport("Warning: %s %d: no objective \"%s\"; it turns but tells nobody\n", owner, id,
                 kObjectiveName);
    return o;
}

void EmitSpray(OrnParticleSystem* system, const OrnVector3& at, float yaw, bool reduced) {
    OrnParticle* p = system->CreateParticle();
    if (!p) return;
    p->position = OrnVector4(at.x, at.y, at.z, 1.0f);
    // Makes the spray white but keeps the alpha the particle was created with.
    p->colour = OrnVector4(1.0f, 1.0f, 1.0f, p->colour.w);
    p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    p->sinAngle = std::sin(p->angle);
    p->cosAngle = std::cos(p->angle);
    OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
    if (reduced) d->sizeScale = kReducedSize;
    const float r = OrnRand_Float(&viewSeed, kSprayLow, kSprayHigh);
    // Level spray along the pipe's facing: yaw 0 gives (0, 0, r), and a quarter turn gives (-r, 0,
    // 0).
    d->velocity = OrnVector3(-r * std::sin(yaw), 0.0f, r * std::cos(yaw));
    d->spin = OrnRand_Float(&viewSeed, -kPi / 5.0f, kPi / 5.0f);
}
} // namespace

// One row per wheel, each entry {pipe, forward}; a pipe of -1 ends the row. From the starting
// positions below, with five positions to a turn and position 2 as the goal, wheels 0 to 4 need 3,
// 0, 4, 3 and 2 turns. Pipe 2, for example, starts at 3, gains 3 from wheel 0 and loses 4 to wheel
// 2, ending at 2. The order of the turns doesn't matter.
const WheelPipeEntry WheelPipeTable[kWellPipes][3] = {
    {{0, 0}, {2, 1}, {-1, 0}},  {{1, 1}, {-1, 0}, {-1, 0}}, {{2, 0}, {-1, 0}, {-1, 0}},
    {{3, 0}, {-1, 0}, {-1, 0}}, {{3, 1}, {4, 1}, {-1, 0}},
};
// Pipe 1 already starts at 2, the right position; the others have to be turned.
const int PipeInitialRotatePosTable[kWellPipes] = {0, 2, 3, 3, 0};

// ---- the pipes ----

void WellPipe::Init() {
    NyxProp::Init();
    nextPipe = nullptr;
    onConnect.Init();
    index = -1;
    emitter = -1;
    spray = {kSprayInterval, 0.0f, 0.0f};
    flowing = 0;
    // The sign tells what is pending: below zero counts up to water on, above zero counts down to
    // water off, and zero means no change is due.
    waterDelay = 0.0f;
    traceOn = false;
}

// The base class sees the line first; true means the line has been taken.
bool WellPipe::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return onConnect.LoadLine(line, "OnConnect");
}

void WellPipe::LoadDone() {
    OrnProp::LoadDone();
    emitter = model ? model->GetRefPointIndex("r_emitter") : -1;
    if (model && emitter < 0)
        OSReport("Warning: WellPipe %d: the model has no \"r_emitter\"; it sprays nothing\n", id);
}

void WellPipe::Resolve() {
    NyxProp::Resolve();
    onConnect.Resolve();
    traceOn = LevelControllers_TraceSwitch();
}

// Only sets a countdown; Update does the switching. Returns true when the water already runs, or
// is already off, as asked, and ControlWaterFlow uses that to skip the extra delay. The delay must
// be above zero, since a zero countdown counts as none and the change would never come.
bool WellPipe::EnableWater(bool on, float delay) {
    if (on && !flowing) {
        waterDelay = -delay;
        return false;
    }
    if (!on && flowing) {
        waterDelay = delay;
        return false;
    }
    return true;
}

void WellPipe::Update() {
    NyxProp::Update();
    const u8 was = flowing;
    // A delay of 0.25 is stored as -0.25 when turning on and reaches zero after about 15 frames at
    // 60 a second. It is then set to exactly 0, so that the other branch doesn't start on the
    // remainder.
    if (waterDelay < 0.0f) {
        waterDelay += gUpdateTimeDelta;
        if (waterDelay >= 0.0f) {
            waterDelay = 0.0f;
            flowing = 1;
        }
    } else if (waterDelay > 0.0f) {
        waterDelay -= gUpdateTimeDelta;
        if (waterDelay <= 0.0f) {
            waterDelay = 0.0f;
            flowing = 0;
        }
    }
    if (traceOn && flowing != was) {
        // A long pipe has no position to print, so the two kinds are traced differently.
        const auto* turning = OrnPropCreation_AsBuilt<WellPipe2BProp>(this);
        if (turning)
            OSReport("well: pipe %d pos %d flowing %d\n", index, turning->position, flowing);
        else
            OSReport("well: long pipe %d flowing %d\n", id, flowing);
    }
}

void WellPipe::SpawnParticles(bool nextCorrect, float yaw) {
    OrnParticleSystem* on = gb.waterSprayParticleSystem;
    OrnParticleSystem* spill = gb.waterSprayLongParticleSystem;
    if (!on || !spill || emitter < 0 || !model) return;
    const bool reduced = lodLevel != 0;
    const OrnVector3 at = model->GetRefPointWorldPosition(emitter);
    // The next pipe's state picks the particle system, so the water looks different where it can't
    // run on.
    OrnParticleSystem* system = nextCorrect ? on : spill;
    // Each pass adds the frame's time again, so five passes run the clock five times as fast:
    // about 20 sprays a second, or 4 at reduced detail.
    for (int pass = 0; pass < (reduced ? 1 : kSprayPasses); pass++) {
        if (spray.interval >= 0.0f) spray.clock += gUpdateTimeDelta;
        // An interval of zero would keep the loop below from ending.
        if (spray.interval <= 0.0f) continue;
        while (spray.clock >= spray.next) {
            spray.next += spray.interval;
            EmitSpray(system, at, yaw, reduced);
        }
    }
}

void WellPipe2BProp::Init() {
    WellPipe::Init();
    direction = 0;
    currentYaw = targetYaw = 0.0f;
    position = 0;
    initialTurn = 0.0f;
    objective = nullptr;
}

void WellPipe2BProp::Resolve() {
    WellPipe::Resolve();
    objective = FindObjective(id, "WellPipe2BProp");
    collisionInfo.enabled = false;
}

// Position 2 is the yaw the pipe was placed with, so the level is laid out in its solved state.
// Positions 0 and 4 lie two steps, about 2.513 radians, to either side.
float WellPipe2BProp::YawOf(int p) const {
    return initialTurn + float(p - 2) * kStep;
}

// Jumps to the position with direction 0 and no turn left to run, so the objective gets no step
// for it. The caller must pass a position within range, since nothing is wrapped here.
void WellPipe2BProp::SetPosition(int p) {
    position = p;
    direction = 0;
    currentYaw = targetYaw = YawOf(p);
    RotatePipe();
}

void WellPipe2BProp::RotatePipe() {
    // The position is held aside and written back, so that the turn can't move the pipe.
    if (!matrix) return;
    const OrnVector3 at = matrix->GetTranslation();
    matrix->SetRotationYaw(currentYaw);
    matrix->SetTranslation(at);
    if (model) model->SetLocalToWorldDirty();
}

void WellPipe2BProp::Update() {
    WellPipe::Update();
    if (currentYaw != targetYaw) {
        const float step = kPipeRate * gUpdateTimeDelta;
        // Direction is 0 at rest, 1 forwards and 2 back. It also decides which side counts as past
        // the target in the test below.
        const bool back = direction == 2;
        currentYaw += back ? -step : step;
        if (back ? currentYaw <= targetYaw : currentYaw >= targetYaw) {
            currentYaw = targetYaw = YawOf(position);
            // Must come before the send: PipeSettled runs inside that call and accepts only pipes
            // whose direction is 0.
            direction = 0;
            if (traceOn) OSReport("well: pipe %d pos %d flowing %d\n", index, position, flowing);
            WellBridge_Send(objective, kMsgPuzzleStep);
        }
        RotatePipe();
    }
    // Uses the yaw of the moment, so the spray swings with the pipe while it turns.
    if (flowing) SpawnParticles(NextCorrect(), currentYaw);
}

void WellPipe2BProp::Message(OrnMessage* msg) {
    NyxProp::Message(msg);
    if (msg->id == kMsgPuzzleStep) {
        direction = 1;
        if (++position > kWellPositions - 1) {
            position = 0;
            // Past the last position the current yaw drops by a whole turn, which looks the same
            // but keeps the target ahead. Placed at yaw 0, going from 4 to 0, it changes from
            // 2.513 to -3.770 and climbs one step to -2.513, instead of running the long way
            // round.
            currentYaw -= kTwoPi;
        }
        targetYaw = YawOf(position);
    } else if (msg->id == kMsgPuzzleStepBack) {
        direction = 2;
        if (--position < 0) {
            position = kWellPositions - 1;
            // The same the other way: from 0 to 4, -2.513 becomes 3.770 and falls one step to
            // 2.513.
            currentYaw += kTwoPi;
        }
        targetYaw = YawOf(position);
    }
}

void WellPipeLong2BProp::Update() {
    WellPipe::Update();
    // A long pipe doesn't turn, so its spray follows the yaw it was placed with.
    if (flowing) SpawnParticles(NextCorrect(), PlacedYaw(this));
}

// ---- the wheels ----

void WellWheel2BProp::Init() {
    WellBridgeTurner::Init();
    objective = nullptr;
    onActivate.Init();
}

bool WellWheel2BProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return onActivate.LoadLine(line, "OnActivate");
}

void WellWheel2BProp::Resolve() {
    NyxProp::Resolve();
    onActivate.Resolve();
    objective = FindObjective(id, "WellWheel2BProp");
}

OrnProp* WellWheel2BProp::Objective() const {
    return objective;
}

// Lets the wheel's Reset agree with the objective. The objective's own Reset also writes the flag
// to the wheels, so the two may reset in either order.
bool WellWheel2BProp::StartsSolved() const {
    return objective && objective->solved;
}

// ---- the objective ----

void Well2BObjective::Init() {
    OrnProp::Init();
    for (int i = 0; i < kWellPipes; i++) {
        pipes[i] = nullptr;
        longPipes[i] = nullptr;
        wheels[i] = nullptr;
    }
    well = nullptr;
    waterSource = nullptr;
    solved = false;
    traceOn = false;
}

namespace {
// A named prop of the row T, or null with a warning when the name leads nowhere or elsewhere.
template <typename T> T* Named(const char* name, int id, bool optional) {
    OrnProp* p = OrnSceneManager::PropResolver_Resolve(name);
    T* made = OrnPropCreation_AsBuilt<T>(p);
    // An optional name may lead nowhere without a warning, but a prop of the wrong class is
    // reported either way.
    if (!made && (p || !optional))
        OSReport("Warning: Well2BObjective %d: \"%s\" names no %s; it is left out\n", id, name,
                 p ? "prop of its class" : "prop");
    return made;
}

// The "OnConnect" target of a pipe, when it is a pipe.
WellPipe* ConnectTarget(WellPipe* p) {
    WellPipe* next = PipeAsBuilt(p->onConnect.target);
    if (p->onConnect.target && !next)
        OSReport("Warning: WellPipe %d: \"OnConnect\" leads to no pipe; the water ends there\n",
                 p->id);
    return next;
}
} // namespace

void Well2BObjective::Resolve() {
    OrnProp::Resolve();
    traceOn = LevelControllers_TraceSwitch();
    float highest = -99999.0f;
    // Keeps the highest pipe seen as the source of the water. The test is strict, so at equal
    // heights the first one wins, and in each row the long pipe comes before the turning one. The
    // null test lets the first pipe in even when it has no matrix and so no height above the
    // starting value.
    auto consider = [&](WellPipe* p) {
        const float h = p->matrix ? p->matrix->GetTranslation().y : -99999.0f;
        if (h > highest || !waterSource) {
            highest = h;
            waterSource = p;
        }
    };
    for (int i = 0; i < kWellPipes; i++) {
        char name[16];
        snprintf(name, sizeof name, "Pipe_0%d", i + 1);
        WellPipe2BProp* pipe = Named<WellPipe2BProp>(name, id, false);
        snprintf(name, sizeof name, "PipeLong_0%d", i + 1);
        WellPipeLong2BProp* longPipe = Named<WellPipeLong2BProp>(name, id, true);
        if (longPipe) {
            // Resolved here as well as in the pipe's own Resolve, because that may not have run
            // yet and ConnectTarget reads the target at once.
            longPipe->onConnect.Resolve();
            longPipe->nextPipe = ConnectTarget(longPipe);
            consider(longPipe);
        }
        longPipes[i] = longPipe;
        pipes[i] = pipe;
        if (pipe) {
            pipe->index = i;
            pipe->onConnect.Resolve();
            pipe->nextPipe = ConnectTarget(pipe);
            // Read before Reset turns the pipe, while the matrix still holds the placed yaw that
            // YawOf counts from.
            pipe->initialTurn = PlacedYaw(pipe);
            consider(pipe);
        }
        snprintf(name, sizeof name, "Wheel_0%d", i + 1);
        wheels[i] = Named<WellWheel2BProp>(name, id, false);
        if (wheels[i]) wheels[i]->index = i;
    }
    well = Named<Well2BProp>("Well", id, false);
}

// Long pipes are left out on purpose: they are optional, and the puzzle can be solved without
// them.
bool Well2BObjective::Complete() const {
    for (int i = 0; i < kWellPipes; i++)
        if (!pipes[i] || !wheels[i]) return false;
    return true;
}

void Well2BObjective::Reset() {
    OrnProp::Reset();
    // What counts is whether the prize was collected, not whether the well was once opened. A well
    // opened and left with its prize has to be solved again.
    solved = well && well->PrizeCollected();
    for (int i = 0; i < kWellPipes; i++) {
        // A well whose prize is gone stands solved: each pipe at 2, the wheels green.
        if (pipes[i]) pipes[i]->SetPosition(solved ? 2 : PipeInitialRotatePosTable[i]);
        if (!wheels[i]) continue;
        wheels[i]->solved = solved ? 1 : 0;
        wheels[i]->ShowLight(!solved);
    }
    if (solved && well && well->animScript && well->closeAnim)
        well->animScript->SetAnim(well->closeAnim, 1.0f, 0.0f, 0);
    // Comes last, because the flow depends on the positions just set.
    ControlWaterFlow();
}

int Well2BObjective::Chain(WellPipe* out[kWellChainMax]) const {
    int n = 0;
    // The limit keeps the walk within the caller's array.
    for (WellPipe* p = waterSource; p && n < kWellChainMax; p = p->nextPipe) {
        // A chain that leads back to a pipe already passed ends there.
        for (int k = 0; k < n; k++)
            if (out[k] == p) return n;
        out[n++] = p;
    }
    return n;
}

// Walks the chain from its source. Pipes up to the first wrong one are turned on, that one and all
// after it off. With four dry pipes and the third wrong, the first gets water after 0.25 seconds
// and the second after 0.85. If the first already runs, it adds no delay, and the second starts
// after 0.25.
void Well2BObjective::ControlWaterFlow() {
    WellPipe* chain[kWellChainMax];
    const int n = Chain(chain);
    float delay = kFirstDelay;
    int i = 0;
    for (; i < n && chain[i]->IsCorrectRotation(); i++)
        if (!chain[i]->EnableWater(true, delay)) delay += kDelayStep;
    delay = kFirstDelay;
    // Goes on from where the loop above stopped, so each pipe in the chain is told either on or
    // off. Here the delay grows at every pipe, running or not, so that the water dies away down
    // the chain.
    for (; i < n; i++) {
        chain[i]->EnableWater(false, delay);
        delay += kDelayStep;
    }
}

// Runs each time a pipe comes to rest. One still turning holds the solution back, and its own
// message brings control here again.
void Well2BObjective::PipeSettled() {
    // False at once when a pipe or wheel is missing, which also keeps the loop below from touching
    // a null pipe.
    bool all = Complete();
    for (int i = 0; all && i < kWellPipes; i++)
        all = pipes[i]->position == 2 && pipes[i]->direction == 0;
    if (all && !solved) {
        solved = true;
        gb.gameStateData.SetPlayOnce(kWellPlayOnceFlag, true);
        // No null test is needed here, as Complete has found every wheel; the loop further down
        // also runs for an incomplete well and does test.
        for (WellWheel2BProp* w : wheels)
            w->solved = 1;
        if (traceOn) OSReport("well: solved\n");
        WellBridge_Send(well, kMsgGateOpen);
    }
    for (WellWheel2BProp* w : wheels)
        if (w) w->ShowLight(!solved);
    ControlWaterFlow();
}

void Well2BObjective::Message(OrnMessage* msg) {
    OrnProp::Message(msg);
    if (msg->id == kMsgTurnWheelPipes) {
        const int wheel = checked_cast<Message_TurnWheelPipes*>(msg)->index;
        if (wheel < 0 || wheel >= kWellPipes) return;
        for (const WheelPipeEntry& e : WheelPipeTable[wheel]) {
            // The first -1 ends the row, so an entry after it would not be read.
            if (e.pipe < 0) break;
            WellBridge_Send(pipes[e.pipe], e.forward ? kMsgPuzzleStep : kMsgPuzzleStepBack);
        }
    } else if (msg->id == kMsgPuzzleStep) {
        PipeSettled();
    }
}

// ---- the well ----

void Well2BProp::Init() {
    NyxProp::Init();
    idleAnim = openAnim = closeAnim = nullptr;
    raft = nullptr;
    prize = nullptr;
    topPoint = OrnVector3(0.0f, 0.0f, 0.0f);
    riseSpeed = 0.0f;
    openCountdown = 0.0f;
    state = kWellClosed;
    raftDelay = 0.0f;
    raftStarted = false;
    // The two halves of the lid have collision records of their own, so EnableLids can switch them
    // apart from the rest of the well.
    for (OrnCollisionInfo& l : lid) {
        l = OrnCollisionInfo{};
        l.enabled = true;
        l.owner = this;
    }
    traceOn = false;
}

void Well2BProp::LoadDone() {
    OrnProp::LoadDone();
    if (!animScript) return;
    idleAnim = animScript->GetAnim("idle01");
    openAnim = animScript->GetAnim("open01");
    closeAnim = animScript->GetAnim("close01");
    animScript->SetAnim(idleAnim, 1.0f, 0.0f, 0);
    animScript->InitEvents(kWellEvents);
}

// Claims the two lid parts and returns false for any other, leaving those to the caller. The first
// call adds a part to the collision manager; later ones reload the item held in its lid record, so
// the first must come before them.
bool Well2BProp::TakeCollisionPart(int subObject, bool first) {
    const char* name = model ? model->GetSubObjectName(subObject) : nullptr;
    int which = -1;
    if (name && Str_CompareIgnoreCase(name, "c_lidleft") == 0) which = kLidLeft;
    if (name && Str_CompareIgnoreCase(name, "c_lidright") == 0) which = kLidRight;
    if (which < 0) return false;
    OrnCollisionManager* collision =
        NyxProp_Module().collisionManager ? *NyxProp_Module().collisionManager : nullptr;
    const NyxPropDescriptor* d = Descriptor();
    if (collision) {
        if (first)
            collision->AddModel(model, subObject, ORN_COLLISION_STATIC, &lid[which],
                                d ? d->materialID : 0);
        else
            collision->ReLoadModel(lid[which].item, model, subObject);
    }
    return true;
}

void Well2BProp::Resolve() {
    NyxProp::Resolve();
    traceOn = LevelControllers_TraceSwitch();
    OrnProp* named = OrnSceneManager::PropResolver_Resolve("Raft");
    raft = OrnPropCreation_AsBuilt<Platform>(named);
    if (!raft) OSReport("Warning: Well2BProp %d: \"Raft\" names no platform; no raft rises\n", id);
    named = OrnSceneManager::PropResolver_Resolve(kPrizeName);
    prize = OrnPropCreation_AsBuilt<InventionPiece>(named);
    if (!prize)
        OSReport("Warning: Well2BProp %d: \"%s\" names no invention piece; no prize rises\n", id,
                 kPrizeName);
    // The prize rests this far above its restart position once the rise is done.
    if (prize) topPoint = prize->restartPos + OrnVector3(0.0f, kWellPrizeRaise, 0.0f);
    if (raft) raft->groupMask |= kRaftGroupBits;
}

bool Well2BProp::PrizeCollected() const {
    return prize && Collectable_IsPartCollected(prize, false);
}

void Well2BProp::SetState(int s) {
    if (traceOn && s != state) OSReport("well: state %d\n", s);
    state = s;
}

// Moves prize and raft as a pair, the raft kWellPrizeRaise below. At topPoint the raft therefore
// stands exactly at the prize's restart position. Only the height varies; x and z come from the
// restart position.
void Well2BProp::PlacePrize(float height) {
    if (!prize) return;
    const OrnVector3 at(prize->restartPos.x, height, prize->restartPos.z);
    prize->SetPos(at);
    if (!raft) return;
    raft->movement.pos = at - OrnVector3(0.0f, kWellPrizeRaise, 0.0f);
    raft->PlaceMatrix();
}

void Well2BProp::Reset() {
    NyxProp::Reset();
    const bool collected = PrizeCollected();
    // A collected prize leaves the well shut, whichever of it and its objective resets last.
    if (animScript)
        animScript->SetAnim(collected && closeAnim ? closeAnim : idleAnim, 1.0f, 0.0f, 0);
    state = kWellClosed;
    raftDelay = 0.0f;
    raftStarted = false;
    if (!prize) {
        if (raft) raft->Restart();
        return;
    }
    // The start hangs on the well's height and the end on the prize's, so the speed is worked out
    // from the gap between them. With the well at 0 and the top at 200, the prize climbs 120 in
    // kWellRiseTime seconds.
    const float start = (matrix ? matrix->GetTranslation().y : 0.0f) + kPrizeStartRaise;
    riseSpeed = (topPoint.y - start) / kWellRiseTime;
    if (raft) raft->Restart();
    // Comes after the raft's Restart, so that the raft is left under the prize and not where
    // Restart puts it.
    PlacePrize(start);
    if (!collected) return;
    // With the prize gone there is no rise to wait for: the raft starts at once, and raftStarted
    // makes Message ignore later start requests.
    WellBridge_Send(raft, kMsgPlatformStart);
    raftStarted = true;
    prize->Disable();
}

void Well2BProp::EnableLids(bool on) {
    for (OrnCollisionInfo& l : lid)
        l.enabled = on;
}

void Well2BProp::Update() {
    NyxProp::Update();
    if (raftDelay > 0.0f) {
        raftDelay -= gUpdateTimeDelta;
        if (raftDelay <= 0.0f) {
            raftDelay = 0.0f;
            raftStarted = true;
            WellBridge_Send(raft, kMsgPlatformStart);
        }
    }
    // The opening animation fires this event, so the lid stops blocking at that point of its
    // movement and not when the animation starts.
    if (animScript && animScript->CheckEvent(0)) {
        EnableLids(false);
        NyxSound_Play(kSoundWellOpen, 0, -1);
    }
    if (state == kWellWaiting) {
        openCountdown -= gUpdateTimeDelta;
        if (openCountdown <= 0.0f) {
            if (animScript) animScript->SetAnim(openAnim, 1.0f, 0.0f, 0);
            // Bobbing stays off during the climb, while PlacePrize sets the height each frame, and
            // comes back on at the top.
            if (prize) prize->bobbing = false;
            SetState(kWellRising);
        }
    } else if (state == kWellRising) {
        // Without a prize there is nothing to lift, so the well goes straight to its final state.
        if (!prize) {
            SetState(kWellUp);
            return;
        }
        float h = prize->GetPos().y + riseSpeed * gUpdateTimeDelta;
        // The last step is cut to topPoint, so a long frame can't carry the prize and raft past
        // it.
        if (h >= topPoint.y) {
            h = topPoint.y;
            prize->bobbing = true;
            SetState(kWellUp);
        }
        PlacePrize(h);
    }
}

void Well2BProp::Message(OrnMessage* msg) {
    NyxProp::Message(msg);
    switch (msg->id) {
    case kMsgGateOpen:
        // Opens only from closed, so a repeated message can't restart the countdown or the rise.
        if (state != kWellClosed) return;
        SetState(kWellWaiting);
        openCountdown = kWellOpenWait;
        return;
    case kMsgPlatformStart:
        // One start for each reset: a request is dropped while the delay runs and after the raft
        // has set off.
        if (raftStarted || raftDelay > 0.0f) return;
        raftDelay = kWellRaftDelay;
        return;
    case kMsgDeactivate:
        // The lid shuts only after the prize has been taken, so it can't close over one still
        // waiting.
        if (!PrizeCollected()) return;
        // Already shut or shutting: leaving here keeps the closing animation from starting over.
        if (animScript && closeAnim && animScript->current.anim == closeAnim) return;
        EnableLids(true);
        if (animScript) animScript->SetAnim(closeAnim, 1.0f, 0.0f, 0);
        if (traceOn) OSReport("well: lid shut\n");
        return;
    default:
        return;
    }
}
