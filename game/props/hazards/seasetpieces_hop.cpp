// The invention piece that hops from pad to pad (the tower's and the teleport pads' alike), and
// the teleport pads with their controller: bobbing pads that bubble from their legs, domes
// that "Open" lifts for 10 s, and a trigger on each that holds the hopping while the hero
// stands in it.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/collision/colmanager.h"
#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "game/effects/bubbles.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/hero/collectable.h"
#include "game/props/hazards/seasetpieces.h"

namespace {

// Moves a collectable piece between pads with a timed state machine, and runs the teleport pads it
// can hop over. HopCycle knows only an array of pads, so its owner passes the array and the
// showing time on every update. Each TeleportPickupProp looks after its trigger, its occupied flag
// and its dome's collision, while Teleport5BPickup resolves the pads, bobs them, opens and closes
// the domes and holds the hop while a pad is occupied. Pads and piece are null until Resolve has
// run, and the updates pass over null entries.
const float kHover = 300.0f;
const float kAppearSeconds = 1.0f;
const float kPhaseSeconds = 1.0f;
const float kPadShownSeconds = 12.0f;
const float kDomeSeconds = 10.0f;
const float kPadBob = 8.0f;
const float kBubbleReach = 5000.0f;
const float kLegJitter = 5.0f;
const float kBubbleSpeed = 60.0f;
const float kBubbleBuoyancy = 400.0f;
const char* const kDomes[2] = {"m_zzdome01", "m_zydome02"};

// A pad index unlike the current one among the pads that exist; the current one when it is the
// only one, -1 when there is none.
int ChoosePad(OrnProp* const* pads, int padCount, int current) {
    int others = 0;
    bool currentThere = false;
    for (int i = 0; i < padCount; i++) {
        if (!pads[i]) continue;
        if (i == current)
            currentThere = true;
        else
            others++;
    }
    if (others == 0) return currentThere ? current : -1;
    // Draws again until it hits another existing pad; the count above proves there is one, so the
    // loop ends. With pads 0, 2 and 3 present and 0 current, draws of 0 and 1 are thrown away. The
    // range has to exclude padCount, since i indexes pads directly.
    for (;;) {
        const int i = OrnRand_Int(0, padCount);
        if (i != current && pads[i]) return i;
    }
}

} // namespace

InventionPiece* SeaSetPieces_FindPiece(const char* type) {
    OrnProp* p = gb.sceneManager ? gb.sceneManager->FindProp(type) : nullptr;
    // Null comes back both for a missing prop and for one of another kind, but only the second is
    // warned about. HopCycle::Update accepts null.
    InventionPiece* piece = OrnPropCreation_AsBuilt<InventionPiece>(p);
    if (p && !piece)
        OrnIni::Warning(Str_Printf("the prop of the type \"%s\" is not an invention piece; it does "
                                   "not hop",
                                   type));
    return piece;
}

// ---- the hop cycle ----

void HopCycle::Init() {
    state = kHopChoose;
    // Pad 0 counts as the one last used, so the first hop goes elsewhere if another pad exists.
    currentPad = 0;
    timer = 0.0f;
}

// The states run choose, appearing, shown, leaving and back to choose, all waiting on the one
// timer. A caller that skips this call freezes the cycle where it stands, timer included.
void HopCycle::Update(InventionPiece* piece, OrnProp* const* pads, int padCount, float shownTime) {
    // Without the piece there is nothing to hop.
    if (!piece) return;
    const float dt = gUpdateTimeDelta;
    if (timer > 0.0f) timer -= dt;
    switch (state) {
    case kHopChoose:
        if (timer > 0.0f) break;
        // Checked only here, once the piece has left its pad and the pause has run out, so a piece
        // taken while shown ends the cycle at the next choice. kHopCaught has no case of its own,
        // so the cycle stays there until Init.
        if (piece->IsPartCollected()) {
            state = kHopCaught;
            piece->Disable();
            break;
        }
        {
            const int next = ChoosePad(pads, padCount, currentPad);
            // With no pad at all, state and timer stay as they are and the choice is tried again
            // on the next update.
            if (next < 0) break;
            currentPad = next;
        }
        timer = kAppearSeconds;
        state = kHopAppearing;
        piece->Enable();
        {
            OrnMessage appear{kMsgCollectableAppear};
            piece->Message(&appear);
        }
        break;
    case kHopAppearing:
        if (timer <= 0.0f) {
            timer = shownTime;
            state = kHopShown;
        }
        break;
    case kHopShown:
        if (timer <= 0.0f) {
            timer = kPhaseSeconds;
            state = kHopLeaving;
        }
        break;
    case kHopLeaving:
        timer -= dt;
        if (timer <= 0.0f) {
            timer = kPhaseSeconds;
            state = kHopChoose;
            piece->Disable();
        }
        break;
    default:
        break;
    }
    // Runs after the switch in every state, so a newly chosen pad has the piece 300 above it
    // within the same update.
    OrnProp* pad = currentPad >= 0 && currentPad < padCount ? pads[currentPad] : nullptr;
    if (pad && pad->matrix) piece->SetPos(pad->matrix->GetTranslation() + OrnVector3(0, kHover, 0));
}

// ---- the pad ----

void TeleportPickupProp::Init() {
    NyxProp::Init();
    domeCollision = OrnCollisionInfo{};
    domeCollision.enabled = true;
    domeCollision.owner = this;
    trigger.Init(this);
    occupied = 0;
    for (int& p : legPoint)
        p = -1;
    emitInterval = 0.2f;
    nextEmitTime = emitClock = 0.0f;
}

bool TeleportPickupProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    return trigger.LoadLineSection(line, "triggersphere");
}

void TeleportPickupProp::LoadDone() {
    OrnProp::LoadDone();
    trigger.LoadDone();
    const char* legs[kTeleportLegs] = {"r_PadLeg01", "r_PadLeg02", "r_PadLeg03"};
    // A leg stays at -1 when there is no model data to search; Update skips negative legs.
    for (int i = 0; i < kTeleportLegs; i++)
        legPoint[i] = model && model->Data() ? model->GetRefPointIndex(legs[i]) : -1;
}

void TeleportPickupProp::Deinit() {
    NyxProp::Deinit();
    trigger.Deinit();
}

void TeleportPickupProp::Resolve() {
    OrnProp::Resolve();
    trigger.Resolve();
    trigger.Reset();
}

// Claims only the sub-object "c_dome", in any letter case, and gives it domeCollision so that
// ShowDomes can switch it apart from the rest of the pad. The first call registers it; later ones
// reload the same collision item.
bool TeleportPickupProp::TakeCollisionPart(int subObject, bool first) {
    const char* name = model ? model->GetSubObjectName(subObject) : nullptr;
    if (!name || Str_CompareIgnoreCase(name, "c_dome") != 0) return false;
    if (first && gb.collisionManager)
        gb.collisionManager->AddModel(model, subObject, ORN_COLLISION_STATIC, &domeCollision, 0);
    else if (gb.collisionManager)
        gb.collisionManager->ReLoadModel(domeCollision.item, model, subObject);
    domeCollision.enabled = true;
    return true;
}

// Look and collision change together, so a hidden dome does not go on blocking. A negative index
// is a dome that was not found.
void TeleportPickupProp::ShowDomes(const int* domeIndex, bool shown) {
    if (model)
        for (int i = 0; i < 2; i++)
            if (domeIndex[i] >= 0) model->EnableSubObject(domeIndex[i], shown);
    domeCollision.enabled = shown;
}

void TeleportPickupProp::Update() {
    NyxProp::Update();
    trigger.Update();
    // Holds the state between the trigger's two events. Leaving is tested second, so it wins if
    // both come in one update.
    if (trigger.Entered()) occupied = 1;
    if (trigger.Left()) occupied = 0;
    // Taken before the returns below, so viewSeed is drawn from four times per update whether or
    // not bubbles follow. All bubbles of one update share this angle and velocity.
    const float r = OrnRand_Float(&viewSeed, -kPi, kPi);
    const float vz = OrnRand_Float(&viewSeed, -kBubbleSpeed, kBubbleSpeed);
    const float vy = OrnRand_Float(&viewSeed, -kBubbleSpeed, 0.0f);
    const float vx = OrnRand_Float(&viewSeed, -kBubbleSpeed, kBubbleSpeed);
    const OrnVector3 vel(vx, vy, vz);
    const Character* hero = gb.HeroCharacter();
    if (!hero || !matrix || !model) return;
    const OrnVector3 at = matrix->GetTranslation();
    if ((hero->GetPosition() - at).MagnitudeSquared() > kBubbleReach * kBubbleReach) return;
    // Stands still while the hero is more than 5000 away, so coming back releases no burst. At the
    // 0.2 s set in Init each leg gives five bubbles a second.
    emitClock += gUpdateTimeDelta;
    while (emitClock >= nextEmitTime) {
        nextEmitTime += emitInterval;
        BubbleParticleSystem* system = gb.bubbleParticleSystem;
        if (!system) continue;
        for (int leg : legPoint) {
            if (leg < 0) continue;
            OrnVector3 p = model->GetRefPointWorldPosition(leg);
            p.x += OrnRand_Float(&viewSeed, -kLegJitter, kLegJitter);
            p.y += OrnRand_Float(&viewSeed, -kLegJitter, kLegJitter);
            p.z += OrnRand_Float(&viewSeed, -kLegJitter, kLegJitter);
            system->Emit(p, vel, nullptr, r, 1.0f, kBubbleBuoyancy);
        }
    }
}

void TeleportPickupProp::Draw() {
    NyxProp::Draw();
}

// ---- the hop controller ----

void Teleport5BPickup::Init() {
    NyxProp::Init();
    hop.Init();
    for (int i = 0; i < kTeleportPads; i++) {
        pad[i] = nullptr;
        padBaseY[i] = 0.0f;
    }
    piece = nullptr;
    bobPhase = 0.0f;
    domeIndex[0] = domeIndex[1] = -1;
    domeTimer = 0.0f;
    closePending = 0;
    pendingPad = 0;
    trace = System_GetCommandLineParameter("trace", false) != nullptr;
    tracedHop = tracedPad = -1;
    placed.SetIdentity();
}

void Teleport5BPickup::LoadDone() {
    OrnProp::LoadDone();
    if (!matrix) {
        // matrix is only a pointer, so the matrix taken from the load data is kept in a member
        // that lives as long as the controller.
        placed = loadInfo.matrix;
        matrix = &placed;
    }
}

void Teleport5BPickup::Resolve() {
    OrnProp::Resolve();
    for (int i = 0; i < kTeleportPads; i++) {
        char name[8];
        std::snprintf(name, sizeof name, "Tele%d", i + 1);
        OrnProp* p = OrnSceneManager::PropResolver_Resolve(name);
        pad[i] = OrnPropCreation_AsBuilt<TeleportPickupProp>(p);
        if (p && !pad[i])
            OrnIni::Warning(Str_Printf("%s %d: \"%s\" is not a teleport pad; it is passed over",
                                       SeaSetPieces_TypeName(this), id, name));
        // A pad without a matrix is treated as missing, so the later loops need only test the
        // pointer.
        if (pad[i] && !pad[i]->matrix) pad[i] = nullptr;
        if (!pad[i]) continue;
        pad[i]->groupMask |= kTeleportPadGroup;
        // The rest height is read once; Update writes the bob as an offset from it, so the pads
        // cannot drift.
        padBaseY[i] = pad[i]->model ? pad[i]->model->placement.m[3][1] : 0.0f;
        // Each index comes from the first pad that has the dome and is then used on all of them,
        // so the pads' models must number their sub-objects alike.
        for (int k = 0; k < 2; k++)
            if (domeIndex[k] < 0 && pad[i]->model && pad[i]->model->Data())
                domeIndex[k] = pad[i]->model->GetSubObjectIndex(kDomes[k]);
    }
    for (TeleportPickupProp* p : pad)
        if (p) p->ShowDomes(domeIndex, true);
    piece = SeaSetPieces_FindPiece("Tube_Power_Pack");
}

// Message 53 hides the domes and starts the ten seconds afresh, even when they are already open.
// It is used up here; other messages go on to the base.
void Teleport5BPickup::Message(OrnMessage* message) {
    if (message->id != 53) {
        NyxProp::Message(message);
        return;
    }
    for (TeleportPickupProp* p : pad)
        if (p) p->ShowDomes(domeIndex, false);
    if (trace && !(domeTimer > 0.0f)) OSReport("hop: %s domes open\n", SeaSetPieces_TypeName(this));
    domeTimer = kDomeSeconds;
}

void Teleport5BPickup::Update() {
    NyxProp::Update();
    const float dt = gUpdateTimeDelta;
    // A dome kept open over an occupied pad closes on the first update that finds the pad empty.
    if (closePending && pad[pendingPad] && !pad[pendingPad]->occupied) {
        closePending = 0;
        pad[pendingPad]->ShowDomes(domeIndex, true);
    }
    if (domeTimer > 0.0f) {
        domeTimer -= dt;
        if (domeTimer <= 0.0f && trace)
            OSReport("hop: %s domes closed\n", SeaSetPieces_TypeName(this));
        if (domeTimer <= 0.0f)
            for (int i = 0; i < kTeleportPads; i++) {
                if (!pad[i]) continue;
                // Closing now would shut the dome on whoever stands there, so this pad is left for
                // the check at the top of Update.
                if (pad[i]->occupied) {
                    closePending = 1;
                    pendingPad = i;
                } else {
                    pad[i]->ShowDomes(domeIndex, true);
                }
            }
    }
    // One full cycle a second on a shared phase, so the pads rise and fall together by up to 8
    // units.
    bobPhase += 2.0f * kPi * dt;
    bool anyOccupied = false;
    for (int i = 0; i < kTeleportPads; i++) {
        if (!pad[i]) continue;
        anyOccupied = anyOccupied || pad[i]->occupied;
        if (!pad[i]->model) continue;
        pad[i]->model->placement.m[3][1] = padBaseY[i] + kPadBob * std::sin(bobPhase);
        pad[i]->model->SetLocalToWorldDirty();
    }
    // Comes after the dome and bob steps, so those go on while the hop and its timer wait.
    if (anyOccupied) return;
    // Copied because an array of TeleportPickupProp pointers does not convert to one of OrnProp
    // pointers. The entries are written out by hand, so a change of kTeleportPads needs a change
    // here too.
    OrnProp* pads[kTeleportPads] = {pad[0], pad[1], pad[2], pad[3]};
    hop.Update(piece, pads, kTeleportPads, kPadShownSeconds);
    // Reports changes only. The pad is printed from one to match the names: index 2 is "Tele3".
    if (trace && (hop.state != tracedHop || hop.currentPad != tracedPad)) {
        tracedHop = hop.state;
        tracedPad = hop.currentPad;
        OSReport("hop: %s state %d pad %d\n", SeaSetPieces_TypeName(this), hop.state,
                 hop.currentPad + 1);
    }
}
