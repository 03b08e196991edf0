// The light tower: a lamp that turns, nods and sways, throwing a beam that raises the alarm when
// it finds the submarine; its five pads bob, and an invention piece hops over them.
#include <cmath>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/sound/nyxsound.h"
#include "game/effects/bubbles.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/collectable.h"
#include "game/physics/gametools.h"
#include "game/props/hazards/seasetpieces.h"

// Runs a searchlight tower from a handful of angles and timers. Update poses the lamp, bobs the
// pads, advances the hop cycle, steps the three angles, builds the beam from them and tests it
// against the submarine; a hit turns the beam red and alerts enemies. The lamp is a separate model
// owned by the tower, and without it or its light point there is neither beam nor alarm. LoadDone
// finds the lamp's nodes and points, Resolve finds the submarine, pads and piece, and both must
// come before Update can use them.
const float LightTower::PITCHMAX = -0.5235988f;
const float LightTower::PITCHMIN = -1.0471976f;
// 15 degrees a second, so the 30 degrees between PITCHMIN (-60) and PITCHMAX (-30) take two
// seconds each way.
const float LightTower::PITCHRATE = 0.2617994f;
const float LightTower::YAWSWEEPRANGE = 0.0872665f;
// One degree a second across 5 degrees to either side, so a sweep from edge to edge takes ten
// seconds.
const float LightTower::YAWSWEEPRATE = 0.0174533f;
// 15 degrees a second, a full turn in 24 seconds.
const float LightTower::YAWROTATERATE = 0.2617994f;

namespace {

const float kBeamRange = 8000.0f;
const float kBeamStartWidth = 15.0f;
const float kBeamEndWidth = 200.0f;
const float kSubmarineRadius = 300.0f;
const float kAlarmRadius = 25000.0f;
const float kAlarmHold = 3.0f;
const float kPadBob = 8.0f;
const float kShownSeconds = 8.0f;
const float kSphereRadius = 200.0f;
const float kSphereRise = 300.0f;
// Three quarters of a turn, added to the lamp's yaw when the beam's direction is worked out.
const float kBeamYaw = 4.712389f;
const int kSoundAlarm = 368;
const int kBubbleDraws = 2048;
const int kBubbleBelow = 128;
const char* const kLampModel = "prop_Teleport_Spotlight";

// A direction, unit length unless it has next to none.
OrnVector3 UnitOrAsIs(const OrnVector3& v) {
    const float sq = v.MagnitudeSquared();
    // The limit is on the squared length, so vectors of about 0.001 or shorter come back unchanged
    // instead of being divided by almost nothing.
    return sq > 1e-6f ? v * (1.0f / std::sqrt(sq)) : v;
}

} // namespace

void LightTowerDescriptor::Init() {
    NyxPropDescriptor::Init();
    // Static, so the flag keeps its value if the descriptor is initialised again.
    static bool warned = false;
    beamMaterial = Effects_CreateMaterial("fx_KillerWhale", "LightTower", &warned);
}

void LightTowerDescriptor::Deinit() {
    if (beamMaterial) beamMaterial->Destroy();
    beamMaterial = nullptr;
    NyxPropDescriptor::Deinit();
}

void LightTower::Init() {
    NyxProp::Init();
    hop.Init();
    // Pitch starts above its range, so the first fall runs from 0 to -60 degrees and takes four
    // seconds; after that it stays between the limits.
    alarmTime = sweepYaw = rotation = pitch = 0.0f;
    bubblePoint = -1;
    submarine = nullptr;
    searchLight.Init(kBeamRange, kBeamStartWidth, kBeamEndWidth);
    searchLight.origin = searchLight.end = OrnVector4(0.0f, 0.0f, 0.0f, 1.0f);
    searchLight.direction = OrnVector4(0.0f, 0.0f, -1.0f, 0.0f);
    towerCollision = OrnCollisionInfo{};
    towerCollision.enabled = true;
    towerCollision.owner = this;
    lampModel = nullptr;
    lampPoint = tiltNode = turnNode = sweepNode = -1;
    for (int i = 0; i < kTowerPads; i++) {
        pads[i] = nullptr;
        padHeights[i] = 0.0f;
    }
    piece = nullptr;
    pitchRising = sweepRising = false;
    padPhase = 0.0f;
    collisionPos = OrnVector3(0.0f, 0.0f, 0.0f);
    trace = false;
    tracedHop = tracedPad = -1;
}

void LightTower::LoadDone() {
    OrnProp::LoadDone();
    if (matrix) collisionPos = matrix->GetTranslation();
    // The sphere is given the address of collisionPos, not of the matrix, which is why Update
    // copies the tower's position there each time.
    if (gb.collisionManager)
        gb.collisionManager->AddSphere(&collisionPos, kSphereRadius, kSphereRise,
                                       OrnVector4(0.0f, 1.0f, 0.0f, 1.0f), ORN_COLLISION_DYNAMIC,
                                       &towerCollision, 0);
    lampModel = Model::Create(kLampModel, kLampModel);
    if (!lampModel) {
        OrnIni::Warning(Str_Printf("%s %d: the lamp model \"%s\" is missing; the tower has no "
                                   "beam",
                                   SeaSetPieces_TypeName(this), id, kLampModel));
    } else {
        // -1 stands for no light point; Update and Draw test it before they use the beam.
        lampPoint = lampModel->Data() ? lampModel->GetRefPointIndex("r_lightpos") : -1;
        if (lampPoint < 0)
            OrnIni::Warning(Str_Printf("%s %d: the lamp has no point \"r_lightpos\"; the tower "
                                       "has no beam",
                                       SeaSetPieces_TypeName(this), id));
        if (Animation* a = lampModel->animation) {
            turnNode = a->GetNodeIndex("z_mainrotation");
            tiltNode = a->GetNodeIndex("z_updown");
            sweepNode = a->GetNodeIndex("z_lightrotation");
            a->EnableCustomMatrices(true);
        }
        if (turnNode < 0 || tiltNode < 0 || sweepNode < 0)
            OrnIni::Warning(Str_Printf("%s %d: the lamp lacks a node of \"z_mainrotation\", "
                                       "\"z_updown\", \"z_lightrotation\"; it is not posed there",
                                       SeaSetPieces_TypeName(this), id));
    }
    searchLight.colour = SearchLightObject::white;
    bubblePoint = model && model->Data() ? model->GetRefPointIndex("r_bubbles") : -1;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
}

void LightTower::Deinit() {
    NyxProp::Deinit();
    // The tower created the lamp itself in LoadDone, so it destroys it here. Clearing the pointer
    // keeps a later Update or Draw from using it.
    if (lampModel) lampModel->Destroy();
    lampModel = nullptr;
}

void LightTower::Resolve() {
    OrnProp::Resolve();
    submarine = gb.sceneManager ? gb.sceneManager->FindProp("SUB") : nullptr;
    for (int i = 0; i < kTowerPads; i++) {
        char name[8];
        std::snprintf(name, sizeof name, "Pad%d", i + 1);
        pads[i] = OrnSceneManager::PropResolver_Resolve(name);
        // Dropped because the rest height is read from the matrix; the loops in Update then skip
        // the empty slot.
        if (pads[i] && !pads[i]->matrix) pads[i] = nullptr;
        padHeights[i] = pads[i] ? pads[i]->matrix->m[3][1] : 0.0f;
    }
    piece = SeaSetPieces_FindPiece("Tube_Ice_Crystal");
}

// Sets three nodes from the three angles: pitch tilts one, rotation turns one and sweepYaw sways
// the last. Each starts again from identity, so the angles are absolute and do not add up over
// updates.
void LightTower::PoseLamp() {
    Animation* anim = lampModel ? lampModel->animation : nullptr;
    if (!anim) return;
    // Each node turned about its rest origin.
    auto turn = [anim](int node, const Matrix& rotation) {
        Tools_TurnNodeAboutOrigin(anim, node, rotation, false);
    };
    Matrix r = Matrix::identity;
    r.SetRotationRoll(pitch);
    turn(tiltNode, r);
    r = Matrix::identity;
    r.SetRotationYaw(rotation);
    turn(turnNode, r);
    r = Matrix::identity;
    r.SetRotationYaw(sweepYaw);
    turn(sweepNode, r);
}

void LightTower::Update() {
    NyxProp::Update();
    const float dt = gUpdateTimeDelta;
    if (matrix) collisionPos = matrix->GetTranslation();
    // Runs before the angles are stepped below, so the lamp shows those left by the last update.
    PoseLamp();
    padPhase += 2.0f * kPi * dt;
    for (int i = 0; i < kTowerPads; i++)
        if (pads[i] && pads[i]->model) {
            // Written from the rest height each time, not added to the last value, so the pad
            // stays within 8 units of it.
            pads[i]->model->placement.m[3][1] = padHeights[i] + kPadBob * std::sin(padPhase);
            pads[i]->model->SetLocalToWorldDirty();
        }
    UpdateInvention();
    const bool lamp = lampModel && lampPoint >= 0;
    if (lamp) searchLight.origin = Tools_Xyzw(lampModel->GetRefPointWorldPosition(lampPoint), 1.0f);
    // Above zero means the alarm is on. When it runs out the beam turns white and the next
    // sighting can raise a new alarm.
    if (alarmTime > 0.0f) {
        alarmTime -= dt;
        if (alarmTime <= 0.0f) {
            alarmTime = 0.0f;
            searchLight.colour = SearchLightObject::white;
        }
    }
    // Clamping before the direction flips keeps a long frame from carrying the pitch past its
    // limit. The sweep below works the same way.
    if (!pitchRising) {
        pitch -= PITCHRATE * dt;
        if (pitch < PITCHMIN) {
            pitch = PITCHMIN;
            pitchRising = true;
        }
    } else {
        pitch += PITCHRATE * dt;
        if (pitch > PITCHMAX) {
            pitch = PITCHMAX;
            pitchRising = false;
        }
    }
    if (!sweepRising) {
        sweepYaw -= YAWSWEEPRATE * dt;
        if (sweepYaw < -YAWSWEEPRANGE) {
            sweepYaw = -YAWSWEEPRANGE;
            sweepRising = true;
        }
    } else {
        sweepYaw += YAWSWEEPRATE * dt;
        if (sweepYaw > YAWSWEEPRANGE) {
            sweepYaw = YAWSWEEPRANGE;
            sweepRising = false;
        }
    }
    rotation += YAWROTATERATE * dt;
    Matrix m = Matrix::identity;
    // Pitch is negated here, so -30 to -60 degrees goes in as 30 to 60. Turn and sway add up to
    // one yaw: at 10 degrees of rotation and 2 of sweep it is 270 + 10 + 2 = 282.
    m.SetRotationPYR(OrnVector3(-pitch, kBeamYaw + rotation + sweepYaw, 0.0f));
    const OrnVector3 facing = matrix ? matrix->GetZAxis() * -1.0f : OrnVector3(0.0f, 0.0f, -1.0f);
    // Brought to unit length because the tower's Z axis may carry a scale. The w of 0 marks a
    // direction, where the origin has 1.
    searchLight.direction = Tools_Xyzw(UnitOrAsIs(m.TransformDirection(facing)), 0.0f);
    searchLight.length = kBeamRange;
    // Without a lamp there is no beam to be found by.
    if (lamp && searchLight.RayTest(submarine, kSubmarineRadius)) {
        // Sound, colour and message come only when no alarm is running, so a submarine held in the
        // beam raises one alarm and not one per update.
        if (alarmTime <= 0.0f) {
            OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
            NyxSound_Play3d(kSoundAlarm, &at, 0, -1, 0.0f, 0.0f);
            searchLight.colour = SearchLightObject::red;
            if (trace) OSReport("tower: alarm\n");
            OrnMessage alarm{kMsgSeaAlarm};
            if (gb.sceneManager)
                gb.sceneManager->SendMessage(&alarm, kPropClassEnemy, false, &at, kAlarmRadius);
        }
        // Set again on each update that finds the submarine, so the alarm ends only after three
        // seconds without a hit.
        alarmTime = kAlarmHold;
    }
    Bubbles();
}

void LightTower::Bubbles() {
    // 128 chances in 2048 let one update in 16 through. It counts updates, not seconds, so the
    // rate follows the frame rate: about 3.75 bubbles a second at 60 updates.
    if (OrnRand_Int(0, kBubbleDraws) >= kBubbleBelow) return;
    BubbleParticleSystem* system = gb.bubbleParticleSystem;
    OrnParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) return;
    OrnVector3 at = matrix ? matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
    // The model's bubble point is preferred; without one the bubbles rise from the tower's own
    // position.
    if (bubblePoint >= 0 && model) at = model->GetRefPointWorldPosition(bubblePoint);
    const float ox = OrnRand_Float(-50.0f, 50.0f);
    const float oy = OrnRand_Float(0.0f, 20.0f);
    const float oz = OrnRand_Float(-50.0f, 50.0f);
    at = at + OrnVector3(ox, oy, oz);
    p->position = Tools_Xyzw(at, 1.0f);
    p->colour.x = p->colour.y = p->colour.z = 1.0f;
    p->angle = 0.0f;
    p->sinAngle = 0.0f;
    p->cosAngle = 1.0f;
    BubbleParticleSystem::Motion* motion = BubbleParticleSystem::MotionOf(p);
    if (motion) {
        // The motion record holds its own position, so it gets the same starting point as the
        // particle.
        motion->position = at;
        const float vx = OrnRand_Float(10.0f, 50.0f);
        const float vy = OrnRand_Float(50.0f, 200.0f);
        const float vz = OrnRand_Float(-50.0f, 50.0f);
        motion->velocity = OrnVector3(vx, vy, vz);
    }
}

void LightTower::UpdateInvention() {
    // The same cycle the teleport pads use, with 8 s on each pad. Nothing holds it here, so it
    // moves on with every update of the tower.
    hop.Update(piece, pads, kTowerPads, kShownSeconds);
    if (trace && (hop.state != tracedHop || hop.currentPad != tracedPad)) {
        tracedHop = hop.state;
        tracedPad = hop.currentPad;
        OSReport("hop: %s state %d pad %d\n", SeaSetPieces_TypeName(this), hop.state,
                 hop.currentPad + 1);
    }
}

void LightTower::Draw() {
    NyxProp::Draw();
    if (lampModel && matrix) {
        // The lamp takes only the tower's position, refreshed on each draw; its turning comes from
        // the nodes set in PoseLamp.
        lampModel->placement.SetTranslation(matrix->GetTranslation());
        lampModel->SetLocalToWorldDirty();
        lampModel->Draw(nullptr);
    }
    if (lampModel && lampPoint >= 0)
        searchLight.Draw(Descriptor() ? Descriptor()->beamMaterial : nullptr);
}
