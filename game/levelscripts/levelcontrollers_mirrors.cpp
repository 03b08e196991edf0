// The mirrors: five mirrors that magnet shots turn a step at a time, and their objective, which
// draws the beam bouncing from mirror to mirror and solves the puzzle once for good.
#include <cmath>
#include <cstdio>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/collision/colrecords.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "engine/scene/creationtable.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/effects/effectmaterial.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/weapontarget.h"
#include "game/levelscripts/levelcontrollers.h"
#include "game/savegame/autosave.h"

namespace {
const float kTwoPi = 2.0f * kPi;
const char* const kObjectiveName = "OBJECTIVE2BMIRROR";
// The aim point stands this far above the mirror's "pos"; the window of the aim's elevation
// while the mirror is offered, and the query's own afterwards.
const float kAimRaise = 150.0f;
const float kAimElevationWide = 0.7f;
const float kAimElevationNormal = 0.4f;
// The beam: its start height, its step, the probe's length in steps and the part of the probe
// left out at its start; the ribbon's half-width range; the flare's sizes.
const float kBeamHeight = 500.0f;
const float kBeamStep = 400.0f;
const float kBeamProbe = 4.0f;
const float kBeamSkip = 0.02f;
const float kBeamWidthLow = 20.0f, kBeamWidthHigh = 24.0f;
const float kFlareSize = 20.0f;
const float kFlareMirrorLow = 58.0f, kFlareMirrorHigh = 62.0f;
bool gBeamMaterialWarned = false;

bool IsMagnetShot(int kind) {
    return kind == kProjectileSpiral || kind == kProjectileWarpBall;
}
} // namespace

// The row index is the number in the mirror's prop name, Mirror_00 to Mirror_04. The first four
// numbers are yaws in radians, picked by orientation; orientation 0 is the solved one. No row
// starts at 0, so each mirror needs at least one turn. Neighbouring yaws in use must differ,
// because Update takes equal current and target yaws to mean at rest and would not clear turning.
const MirrorRow kMirrorTable[kMirrors] = {
    {{2.13f, 3.46f, 5.99f, 1.04f}, 3, {0.6f, 0.6f, 0.6f}, {0.1f, 0.1f, 0.0f}},
    {{3.93f, 3.18f, 3.54f, 0.0f}, 2, {0.6f, 0.6f, 1.0f}, {0.0f, 0.0f, 1.0f}},
    {{2.365f, 1.62f, 1.98f, 0.0f}, 1, {0.6f, 1.0f, 0.6f}, {0.0f, 1.0f, 0.0f}},
    {{0.598f, 0.82f, 0.38f, 0.0f}, 2, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
    {{5.78f, 4.98f, 5.4f, 0.0f}, 1, {1.0f, 0.6f, 0.6f}, {1.0f, 0.0f, 0.0f}},
};

// ---- the mirror ----

void Mirror2BPropDescriptor::LoadDone() {
    NyxPropDescriptor::LoadDone();
    classMask = kPropClassTarget;
}

void Mirror2BProp::Init() {
    NyxProp::Init();
    onHit.Init();
    turning = 0;
    currentYaw = targetYaw = 0.0f;
    orientation = 0;
    objective = nullptr;
    // Stays -1 until the objective's Resolve numbers the mirror; until then Listening is false and
    // hits and aim are ignored.
    index = -1;
    midNode = -1;
    pos = OrnVector3(0.0f, 0.0f, 0.0f);
    traceOn = false;
}

bool Mirror2BProp::LoadLine(OrnIniLine* line) {
    if (NyxProp::LoadLine(line)) return true;
    if (line->LoadVector3("pos", &pos)) return true;
    return onHit.LoadLine(line, "OnHit");
}

void Mirror2BProp::LoadDone() {
    OrnProp::LoadDone();
    currentYaw = targetYaw = 0.0f;
    orientation = 0;
    midNode = model && model->animation ? model->animation->GetNodeIndex("z_mid") : -1;
}

void Mirror2BProp::Resolve() {
    OrnProp::Resolve();
    onHit.Resolve();
    traceOn = LevelControllers_TraceSwitch();
    objective = OrnPropCreation_AsBuilt<Mirror2BObjective>(
        OrnSceneManager::PropResolver_Resolve(kObjectiveName));
    if (!objective)
        OSReport("Warning: Mirror2BProp %d: no objective \"%s\"; it ignores hits and aim\n", id,
                 kObjectiveName);
}

void Mirror2BProp::Reset() {
    OrnProp::Reset();
    if (matrix) {
        matrix->SetIdentity();
        matrix->SetTranslation(pos);
    }
    if (model) model->SetLocalToWorldDirty();
    turning = 0;
}

bool Mirror2BProp::Listening() const {
    return objective && !objective->solved && index >= 0 && index < kMirrors;
}

// Snaps to orientation o without a turn or a sound: with both yaws equal, Update has nothing to
// do. o is not checked and must lie within the row's four yaws; a mirror without a number gets yaw
// 0. The objective uses this for the start layout and for a puzzle solved earlier.
void Mirror2BProp::SetOrientation(int o) {
    orientation = o;
    turning = 0;
    currentYaw = targetYaw = index >= 0 && index < kMirrors ? kMirrorTable[index].yaw[o] : 0.0f;
    PlaceNode();
}

void Mirror2BProp::PlaceNode() {
    if (midNode < 0 || !model || !model->animation) return;
    Matrix turn = Matrix::identity;
    turn.SetRotationYaw(currentYaw);
    model->animation->SetNodeMatrix(midNode, &turn, false);
}

// Moves currentYaw towards targetYaw and reports the end of the turn. Example: mirror 1 going from
// orientation 0 to 1 has yaws 3.93 and 3.18, so the target becomes 3.18 + 6.28 = 9.46. It covers
// about 4.75 radians at 4.71 a second and the last 0.79 at 1.57, about 1.5 seconds in all.
void Mirror2BProp::Update() {
    NyxProp::Update();
    if (currentYaw == targetYaw || index < 0 || index >= kMirrors) return;
    // A mirror always turns the same way: a smaller target lies a whole turn on.
    if (targetYaw < currentYaw) targetYaw += kTwoPi;
    // Fast, then slow for the last eighth of a turn.
    const float rate = targetYaw > currentYaw + kPi / 4.0f ? 1.5f * kPi : 0.5f * kPi;
    currentYaw += rate * gUpdateTimeDelta;
    if (currentYaw >= targetYaw) {
        // Read from the table again, which drops both the overshoot of the last step and the whole
        // turn added above, so the yaws do not grow as the mirror goes round.
        currentYaw = targetYaw = kMirrorTable[index].yaw[orientation];
        const OrnVector3 at = matrix ? matrix->GetTranslation() : pos;
        NyxSound_Play3d(orientation == 0 ? kSoundTutorialChime : kSoundMirrorOther, &at, 0, -1,
                        0.0f, 0.0f);
        turning = 0;
        if (traceOn) OSReport("mirror: %d orientation %d\n", index, orientation);
    }
    PlaceNode();
}

void Mirror2BProp::Message(OrnMessage* msg) {
    NyxProp::Message(msg);
    switch (msg->id) {
    case kMsgProjectileCollision: {
        if (!Listening()) return;
        auto* hit = checked_cast<Message_ProjectileCollision*>(msg);
        if (!IsMagnetShot(hit->projectileKind)) return;
        // Marked before the check on turning, so a shot at a mirror in motion is still absorbed
        // but adds no second step.
        hit->handled = kProjectileAbsorbed;
        if (turning) return;
        turning = 1;
        // The orientation changes at once while the yaw follows in Update, so orientation alone
        // does not show that the mirror has come round.
        orientation = (orientation + 1) % Orientations();
        targetYaw = kMirrorTable[index].yaw[orientation];
        return;
    }
    case kMsgAquireWeaponTarget: {
        if (!Listening()) return;
        auto* aim = checked_cast<Message_AquireWeaponTarget*>(msg);
        // heightHigh belongs to the query, not to the mirror. It is widened for this one Check;
        // left wide, it would alter the query for whoever uses it next.
        aim->heightHigh = kAimElevationWide;
        aim->Check(this, pos + OrnVector3(0.0f, kAimRaise, 0.0f), 0.0f);
        aim->heightHigh = kAimElevationNormal;
        return;
    }
    default:
        return;
    }
}

// ---- the objective ----

void Mirror2BObjective::Init() {
    OrnProp::Init();
    stateBits = kActive;
    solved = 0;
    beamMaterial = nullptr;
    for (Mirror2BProp*& m : mirrors)
        m = nullptr;
    onComplete.Init();
    cutscene = -1;
    traceOn = false;
}

bool Mirror2BObjective::LoadLine(OrnIniLine* line) {
    if (OrnProp::LoadLine(line)) return true;
    return onComplete.LoadLine(line, "OnComplete");
}

void Mirror2BObjective::LoadDone() {
    OrnProp::LoadDone();
    beamMaterial = Effects_CreateMaterial("fx_lightRay", "Mirror2BObjective", &gBeamMaterialWarned);
}

void Mirror2BObjective::Deinit() {
    OrnProp::Deinit();
    if (beamMaterial) beamMaterial->Destroy();
    beamMaterial = nullptr;
    for (Mirror2BProp*& m : mirrors)
        m = nullptr;
}

void Mirror2BObjective::Resolve() {
    OrnProp::Resolve();
    onComplete.Resolve();
    traceOn = LevelControllers_TraceSwitch();
    for (int i = 0; i < kMirrors; i++) {
        char name[16];
        snprintf(name, sizeof name, "Mirror_0%d", i);
        Mirror2BProp* m =
            OrnPropCreation_AsBuilt<Mirror2BProp>(OrnSceneManager::PropResolver_Resolve(name));
        mirrors[i] = m;
        if (!m) {
            OSReport("Warning: Mirror2BObjective %d: \"%s\" names no mirror; the puzzle cannot be "
                     "solved\n",
                     id, name);
            continue;
        }
        // Gives the mirror its table row. SetOrientation below reads it, so the number has to come
        // first.
        m->index = i;
        Animation* anim = m->model ? m->model->animation : nullptr;
        if (anim) anim->EnableCustomMatrices(true);
        if (i == 0 && anim) {
            Matrix tilt = Matrix::identity;
            tilt.SetRotationRoll(kPi / 4.0f);
            anim->SetNodeMatrix(anim->GetNodeIndex("z_top"), &tilt, false);
        }
        m->SetOrientation(kMirrorTable[i].startOrientation);
        if (m->model) {
            m->model->colour.x = kMirrorTable[i].modelColour[0];
            m->model->colour.y = kMirrorTable[i].modelColour[1];
            m->model->colour.z = kMirrorTable[i].modelColour[2];
        }
    }
}

// Puts a puzzle solved earlier back as solved: the play-once flag outlasts the solved field, so
// the completion messages go out again and the mirrors snap to orientation 0, with no cutscene.
// Resolve must have filled mirrors by then.
void Mirror2BObjective::Reset() {
    OrnProp::Reset();
    solved = 0;
    if (!gb.gameStateData.GetPlayOnce(kMirrorPlayOnceFlag)) return;
    onComplete.Send();
    solved = 1;
    for (Mirror2BProp* m : mirrors)
        if (m) m->SetOrientation(0);
}

bool Mirror2BObjective::Complete() const {
    for (const Mirror2BProp* m : mirrors)
        if (!m) return false;
    return true;
}

void Mirror2BObjective::SendComplete() {
    stateBits |= kCompletionSent;
    onComplete.Send();
}

// Works in two stages. Before the solution it checks the mirrors; on solving, it sets the
// play-once flag and starts the cutscene. Later updates wait for that cutscene to end and then
// send the completion, with kCompletionSent keeping it to one time. A cutscene of -1 means none
// was started, and then the completion goes out in the solving update.
void Mirror2BObjective::Update() {
    OrnProp::Update();
    if (cutscene != -1 && !(stateBits & kCompletionSent)) {
        if (!Cutscene::IsActive(cutscene)) SendComplete();
    }
    if (cutscene != -1 || !Active() || gb.gameStateData.GetPlayOnce(kMirrorPlayOnceFlag)) return;
    // A puzzle that lacks a mirror is never solved.
    if (!Complete()) return;
    // The pointers are used unchecked because Complete has ruled out a missing mirror. turning is
    // tested as well, since orientation is already 0 while the mirror is still on its way there.
    for (const Mirror2BProp* m : mirrors)
        if (m->turning || m->orientation != 0) return;
    gb.gameStateData.SetPlayOnce(kMirrorPlayOnceFlag, true);
    solved = 1;
    if (traceOn) OSReport("mirrors: solved\n");
    cutscene = Cutscene::Play(kMirrorCutscene, 0, false);
    if (cutscene != -1) return;
    SendComplete();
    Autosave_Activate();
}

void Mirror2BObjective::Message(OrnMessage* msg) {
    OrnProp::Message(msg);
    if (msg->id == kMsgActivate) stateBits |= kActive;
    if (msg->id == kMsgDeactivate) stateBits &= ~kActive;
}

// Fills legs from the front and returns how many are in use: 0 without mirror 0, otherwise at
// least 1. p is the start of the current leg, c its colour, and d its direction with the length of
// one step. The walk ends at a miss, at a hit on something that does not reflect, or when legs is
// full.
int Mirror2BObjective::TraceBeam(MirrorBeamLeg legs[kMirrorBeamLegs], int* seed) const {
    const Mirror2BProp* first = mirrors[0];
    if (!first) return 0;
    OrnVector3 p(first->pos.x, kBeamHeight, first->pos.z);
    // With a yaw of 2.13 the angle is 4.71 - 2.13 = 2.58, which makes d about (212, 0, -339).
    const float a = 1.5f * kPi - first->currentYaw;
    OrnVector3 d(kBeamStep * std::sin(a), 0.0f, kBeamStep * std::cos(a));
    OrnVector3 c(kMirrorTable[0].beamColour[0], kMirrorTable[0].beamColour[1],
                 kMirrorTable[0].beamColour[2]);
    const OrnVector3 up(0.0f, 1.0f, 0.0f);
    int count = 0;
    for (int leg = 0; leg < kMirrorBeamLegs; leg++) {
        MirrorBeamLeg& out = legs[count++];
        const float w = OrnRand_Float(seed, kBeamWidthLow, kBeamWidthHigh);
        out.start = p;
        // d is level, so its cross product with up is a level vector across the beam. Its length
        // becomes a random width, drawn again for each leg and each call, which makes the beam
        // flicker.
        out.side = Normalise(Cross(d, up)) * w;
        out.colour = c;
        // The probe reaches 4 * 400 = 1600 units. The ray starts 0.02 * 1600 = 32 units along it,
        // so that it does not hit the mirror the leg has just left.
        const OrnVector3 probe = d * kBeamProbe;
        OrnCollisionResult hit;
        hit.Init();
        const bool found =
            OrnCollision_RayCollide(p + probe * kBeamSkip, p + probe, &hit, ORN_COLLISION_ALL, 0);
        out.hit = found;
        out.reflective = found && (hit.flags & kMirrorSurfaceBit) != 0;
        if (!found) {
            out.along = probe;
            out.flareSize = 0.0f;
            break;
        }
        out.along = hit.point - p;
        out.flareSize =
            out.reflective ? OrnRand_Float(seed, kFlareMirrorLow, kFlareMirrorHigh) : kFlareSize;
        if (!out.reflective) break;
        // Dropping the normal's height keeps the reflected beam level. Example: d = (400, 0, 0)
        // and n = (-0.707, 0, 0.707) have a dot product of -283, so d becomes (0, 0, 400): the
        // same length, turned by a quarter.
        OrnVector3 n(hit.normal.x, 0.0f, hit.normal.z);
        n.Normalise();
        d = d - n * (2.0f * Dot(d, n));
        p = hit.point;
        // The mirror hit colours the beam after it: any mirror after the first leg, and every
        // mirror but the first after a later one.
        OrnProp* owner = hit.info ? hit.info->owner : nullptr;
        const Mirror2BProp* m = OrnPropCreation_AsBuilt<Mirror2BProp>(owner);
        if (m && m->index >= 0 && m->index < kMirrors && (leg == 0 || m->index != 0))
            c = OrnVector3(kMirrorTable[m->index].beamColour[0],
                           kMirrorTable[m->index].beamColour[1],
                           kMirrorTable[m->index].beamColour[2]);
    }
    return count;
}

namespace {
// One ribbon of a leg, spread across `across`: pairs of vertices along the leg at the given
// fractions with the given opacities.
void DrawRibbon(const MirrorBeamLeg& leg, const OrnVector3& across, const float* at,
                const float* opacity, int pairs) {
    // Each pair takes two vertices, so pairs may be at most 4.
    Blitter_TriStrip strip[8];
    for (int i = 0; i < pairs; i++) {
        const OrnVector3 centre = leg.start + leg.along * at[i];
        for (int k = 0; k < 2; k++) {
            Blitter_TriStrip& v = strip[2 * i + k];
            const OrnVector3 q = k == 0 ? centre - across : centre + across;
            v.position[0] = q.x;
            v.position[1] = q.y;
            v.position[2] = q.z;
            v.colour[0] = leg.colour.x;
            v.colour[1] = leg.colour.y;
            v.colour[2] = leg.colour.z;
            v.colour[3] = opacity[i];
            v.u = float(k);
            v.v = at[i];
        }
    }
    OrnPrimitive(kOrnPrimStrip, 16);
    strip[0].Draw(2 * pairs, 0.0f);
}

void DrawFlare(const MirrorBeamLeg& leg, const OrnVector3& up) {
    const OrnVector3 end = leg.start + leg.along;
    // side still carries the ribbon's width, so it is normalised before the flare's own size is
    // applied. That size is half an edge: 20 gives a square 40 units across.
    OrnVector3 side = leg.side;
    side.Normalise();
    const OrnVector3 s = side * leg.flareSize;
    const OrnVector3 u = up * leg.flareSize;
    const OrnVector3 corners[4] = {end - s - u, end + s - u, end - s + u, end + s + u};
    Blitter_TriStrip strip[4];
    for (int i = 0; i < 4; i++) {
        strip[i].position[0] = corners[i].x;
        strip[i].position[1] = corners[i].y;
        strip[i].position[2] = corners[i].z;
        strip[i].colour[0] = leg.colour.x;
        strip[i].colour[1] = leg.colour.y;
        strip[i].colour[2] = leg.colour.z;
        strip[i].colour[3] = 1.0f;
        // Bit 0 of i picks the side and bit 1 the height, matching the order of corners: i = 2 is
        // the corner -s + u and gets u = 0, v = 1.
        strip[i].u = float(i & 1);
        strip[i].v = float(i >> 1);
    }
    OrnPrimitive(kOrnPrimStrip, 16);
    strip[0].Draw(4, 0.0f);
}
} // namespace

void Mirror2BObjective::Draw() {
    OrnProp::Draw();
    if (!Active()) return;
    MirrorBeamLeg legs[kMirrorBeamLegs];
    // Traced again at each draw, so the beam follows a mirror while it turns.
    const int count = TraceBeam(legs, &viewSeed);
    if (count == 0) return;
    Effects_UseMaterial(beamMaterial);
    // The legs are already in world space, so identity replaces whatever model transform was in
    // force.
    if (View::pCurrentView) View::pCurrentView->SetLocalToWorldMatrix(nullptr);
    OrnSetMatrix(Matrix::identity);
    const OrnVector3 up(0.0f, 1.0f, 0.0f);
    // A leg that ends on a mirror stays bright to its end; any other fades out.
    static const float kMirrorAt[4] = {0.0f, 0.15f, 0.85f, 1.0f};
    static const float kMirrorOpacity[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    // An open leg of 1600 units is brightest 240 units from its start and fades to nothing at its
    // end.
    static const float kOpenAt[3] = {0.0f, 0.15f, 1.0f};
    static const float kOpenOpacity[3] = {0.0f, 1.0f, 0.0f};
    for (int i = 0; i < count; i++) {
        const MirrorBeamLeg& leg = legs[i];
        OrnVector3 upSpread = up;
        // Gives the upright ribbon the same half-width as the level one. The two cross along the
        // beam, so it shows from above as well as from the side.
        upSpread = upSpread * leg.side.Magnitude();
        if (leg.reflective) {
            DrawRibbon(leg, leg.side, kMirrorAt, kMirrorOpacity, 4);
            DrawRibbon(leg, upSpread, kMirrorAt, kMirrorOpacity, 4);
        } else {
            DrawRibbon(leg, leg.side, kOpenAt, kOpenOpacity, 3);
            DrawRibbon(leg, upSpread, kOpenAt, kOpenOpacity, 3);
        }
        if (leg.hit) DrawFlare(leg, up);
    }
}
