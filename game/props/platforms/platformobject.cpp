// The rider bookkeeping of the rideable platforms, and the carrier link of a platform that
// rides another one.
#include <cmath>
#include <cstddef>

#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/character.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/props/platforms/platform.h"

namespace {

// Free slots of the rider block hold a marker; only the two ends are null.
OrnProp* const kFreeSlot = reinterpret_cast<OrnProp*>(uintptr_t(0xDEADBEEF));
// Stands in for the list while there is no block, so a caller of RiderList can walk to the null
// without testing the pointer first.
OrnProp* const kEmptyList[1] = {nullptr};

// The struct declares a single entry, so the size is built from the offset of entries plus the
// real number; 3 riders take the header and 4 entries.
size_t RecordBytes(int riders) {
    return offsetof(PlatformFrameRecord, entries) +
           sizeof(PlatformRiderRecord) * size_t(riders + 1);
}

// Where a rider stands: its answer to 132, else its matrix's translation.
OrnVector3 RiderPosition(OrnProp* rider) {
    Message_GetPos ask;
    ask.id = kMsgGetPos;
    rider->Message(&ask);
    if (ask.answered) return OrnVector3(ask.position.x, ask.position.y, ask.position.z);
    // A rider that neither answers nor has a matrix counts as standing at the world origin.
    return rider->matrix ? rider->matrix->GetTranslation() : OrnVector3(0.0f, 0.0f, 0.0f);
}

} // namespace

void PlatformObject::Init(PlatformObjectDesc* d) {
    desc = d;
    conveyorSpeed = 0.0f;
    // Turning this off only stops UpdateAttached; riders are still listed and still weigh on the
    // tilt.
    carriesRiders = true;
}

void PlatformObject::LoadDone(Matrix* m, const OrnVector3& instanceScale) {
    record = nullptr;
    matrix = m;
    angles = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    // A block kept from an earlier load is used again, with its slots refilled below.
    if (!block) {
        OrnHeap* heap = OrnHeap::Current();
        const int bytes = int(sizeof(OrnProp*)) * kBlockWords;
        block = static_cast<OrnProp**>(heap ? heap->Alloc(bytes, nullptr, 0)
                                            : Orn_SysAlloc(size_t(bytes)));
        blockFromSystem = heap == nullptr;
    }
    if (block) {
        block[0] = nullptr;
        for (int i = 1; i <= kMaxRiders; i++)
            block[i] = kFreeSlot;
        block[kBlockWords - 1] = nullptr;
        // The list grows downward from the trailing null. Empty, the head is slot 33; one rider
        // puts it at 32, and 32 riders put it at 1, next to the leading null. If the allocation
        // failed, the list functions test for the missing block and do nothing.
        riders = &block[kBlockWords - 1];
    }
    scale = OrnVector4(instanceScale.x, instanceScale.y, instanceScale.z, 1.0f);
}

// Empties the list by moving the head alone; the riders get no message. Old pointers may remain in
// the slots below the head, where no walk from the head upward reaches them.
void PlatformObject::Reset() {
    FreeRecord();
    angles = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    if (block) riders = &block[kBlockWords - 1];
}

void PlatformObject::Deinit() {
    FreeRecord();
    if (block) {
        // The block has to go back to the allocator that gave it, which LoadDone noted.
        if (blockFromSystem)
            Orn_SysFree(block);
        else
            OrnHeap::FreeFromAnyHeap(block, nullptr, 0);
    }
    block = nullptr;
    riders = nullptr;
}

void PlatformObject::FreeRecord() {
    if (!record) return;
    if (record->fromSystem)
        Orn_SysFree(record);
    else if (OrnHeap* main = OrnHeap::Main())
        main->TFree(record, nullptr, 0);
    record = nullptr;
}

int PlatformObject::RiderCount() const {
    if (!riders) return 0;
    int n = 0;
    while (riders[n])
        n++;
    return n;
}

OrnProp* const* PlatformObject::RiderList() const {
    // This is the live block, not a copy: an attach or detach moves the head, so fetch the pointer
    // again after either.
    return riders ? riders : kEmptyList;
}

bool PlatformObject::Attach(OrnProp* rider) {
    if (!riders || !rider) return false;
    // The slot before the head is the block's leading null once 32 riders stand on it.
    if (riders - 1 == block) {
        OrnIni::Warning(Str_Printf("platform: a rider beyond %d is refused", int(kMaxRiders)));
        return false;
    }
    *--riders = rider;
    return true;
}

void PlatformObject::Detach(OrnProp* rider) {
    if (!riders) return;
    for (OrnProp** p = riders; *p; p++) {
        // The hole is filled with the head entry and the head moves up one, so nothing is shifted
        // but the order changes: D, C, B, A without B becomes C, D, A. The freed slot gets a
        // marker that isn't null because UpdateAttached may be walking the list when a rider
        // leaves; it passes over the marker, where a null would end its walk early.
        if (*p != rider) continue;
        *p = *riders;
        *riders++ = kFreeSlot;
        return;
    }
}

bool PlatformObject::IsDorvinAttached() const {
    if (!gb.hero || !riders) return false;
    for (OrnProp* const* p = riders; *p; p++)
        if (*p == gb.HeroCharacter()) return true;
    return false;
}

void PlatformObject::Message(OrnMessage* message) {
    switch (message->id) {
    case kMsgPlatformMove: {
        auto* move = checked_cast<Message_PlatformMove*>(message);
        // A carrier's move without a position or a turn tells nothing.
        if (!move->newPosition || !move->rotationChange || !matrix) return;
        // The riders must be recorded before the matrix changes, since their places are taken
        // relative to the old one. EndUpdate then sends 116 to this platform's own riders, so a
        // move travels down a whole stack of carriers.
        BeginUpdate();
        const OrnVector4& at = *move->newPosition;
        matrix->m[3][0] = at.x;
        matrix->m[3][1] = at.y;
        matrix->m[3][2] = at.z;
        matrix->m[3][3] = 1.0f;
        // The carrier's turn is added, not assigned, so the platform keeps its own tilt and yaw.
        angles.x += move->rotationChange->x;
        angles.y += move->rotationChange->y;
        angles.z += move->rotationChange->z;
        EndUpdate();
        return;
    }
    case kMsgPlatformAttach:
    case kMsgPlatformDetach: {
        OrnProp* rider = checked_cast<Message_PlatformRider*>(message)->rider;
        if (!rider) return;
        if (message->id == kMsgPlatformAttach)
            Attach(rider);
        else
            Detach(rider);
        return;
    }
    default:
        return;
    }
}

// Opens the frame bracket. Call it before the matrix or the angles change, then UpdateTilt if the
// platform tilts, then EndUpdate.
void PlatformObject::BeginUpdate() {
    FreeRecord();
    const int count = RiderCount();
    // With no record, UpdateTilt eases the platform level and UpdateAttached has nothing to carry.
    if (count == 0 || !matrix) return;
    const size_t bytes = RecordBytes(count);
    OrnHeap* main = OrnHeap::Current() ? OrnHeap::Main() : nullptr;
    void* block = main ? main->TAlloc(int(bytes), nullptr, 0, true) : Orn_SysAlloc(bytes);
    // Without room for the record the frame goes as one without riders.
    if (!block) return;
    record = static_cast<PlatformFrameRecord*>(block);
    record->fromSystem = main == nullptr;
    record->inverse.Inverse(matrix);
    record->angles = angles;
    record->count = count;
    OrnVector3 sum(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; i++) {
        OrnProp* r = riders[i];
        const OrnVector3 local = record->inverse.TransformPoint(RiderPosition(r));
        record->entries[i].rider = r;
        record->entries[i].carried = false;
        record->entries[i].position = OrnVector4(local.x, local.y, local.z, 1.0f);
        sum = sum + local;
    }
    // The centre is the plain mean, every rider weighing the same: local x of 2 and 4 gives 3. The
    // count can't be zero here.
    const float inv = 1.0f / float(count);
    record->centre = OrnVector4(sum.x * inv, sum.y * inv, sum.z * inv, 0.0f);
}

void PlatformObject::UpdateTilt() {
    if (!desc || desc->maxTilt <= 0.0f) return;
    // A type without an extent has no radius to tilt by.
    if (desc->tiltRadius <= 0.0f) return;
    const float s = desc->tiltSpeed;
    const float dead2 = desc->deadZone * desc->deadZone;
    // Height counts in this test but not in the tilt itself, so a centre straight above the origin
    // that passes it still eases towards level.
    if (!record || record->centre.x * record->centre.x + record->centre.y * record->centre.y +
                           record->centre.z * record->centre.z <=
                       dead2) {
        // Eased per call, not by elapsed time: with a tiltSpeed of 0.25, a pitch of 0.2 goes to
        // 0.15, then 0.1125.
        angles.x += s * (0.0f - angles.x);
        angles.z += s * (0.0f - angles.z);
        return;
    }
    OrnVector3 v(record->centre.x, 0.0f, record->centre.z);
    const float r = desc->tiltRadius;
    const float len2 = v.x * v.x + v.z * v.z;
    if (len2 > r * r) {
        const float k = r / std::sqrt(len2);
        v.x *= k;
        v.z *= k;
    }
    // The tilt grows linearly with the offset up to maxTilt at the radius. With maxTilt 0.2 and
    // radius 100, a centre at z 50 aims for a pitch of -0.1, and one at z 300 is clamped to 100
    // and aims for -0.2.
    const float k = desc->maxTilt / r;
    const float targetPitch = -v.z * k;
    const float targetRoll = v.x * k;
    angles.x += s * (targetPitch - angles.x);
    angles.z += s * (targetRoll - angles.z);
}

// Builds the 3x3 part afresh from the angles, so neither rounding nor scale accumulates over
// frames. The position in row 3 is left alone.
void PlatformObject::UpdateRotationMatrix() {
    if (!matrix) return;
    Matrix pitch, roll, yaw, r;
    pitch.SetIdentity();
    roll.SetIdentity();
    yaw.SetIdentity();
    pitch.SetRotationPitch(angles.x);
    roll.SetRotationRoll(angles.z);
    yaw.SetRotationYaw(angles.y);
    r.SetIdentity();
    r.Multiply3x3(&pitch, &roll);
    r.Multiply3x3(&r, &yaw);
    const float f[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; row++)
        for (int c = 0; c < 3; c++)
            matrix->m[row][c] = r.m[row][c] * f[row];
}

void PlatformObject::UpdateAttached() {
    if (!carriesRiders || !record || !matrix) return;
    // The whole change since BeginUpdate, tilt and yaw together, which a riding platform adds to
    // its own angles.
    OrnVector3 delta(angles.x - record->angles.x, angles.y - record->angles.y,
                     angles.z - record->angles.z);
    const OrnVector3 conveyor = matrix->GetZAxis() * conveyorSpeed;
    // Each rider still aboard goes with its own recorded position (a rider that left during
    // the update is not moved; one that arrived during it is carried from the next frame).
    for (OrnProp** p = riders; p && *p; p++) {
        PlatformRiderRecord* e = nullptr;
        for (int i = 0; i < record->count; i++) {
            // The carried mark keeps a rider from being moved twice when a detach during the walk
            // drops the head entry into a later slot.
            if (!record->entries[i].carried && record->entries[i].rider == *p) {
                e = &record->entries[i];
                break;
            }
        }
        if (!e) continue;
        const OrnVector3 local(e->position.x, e->position.y, e->position.z);
        // The recorded local place goes through the new matrix, so the rider follows both the move
        // and the turn; if the platform only rose by 10, the rider rises by 10.
        const OrnVector3 world = matrix->TransformPoint(local);
        e->position = OrnVector4(world.x, world.y, world.z, 1.0f);
        e->carried = true;
        // The message points into the record and at locals of this function, so a receiver must
        // copy what it wants to keep.
        Message_PlatformMove move;
        move.id = kMsgPlatformMove;
        move.newPosition = &e->position;
        move.rotationChange = &delta;
        move.record = record;
        move.platformMatrix = matrix;
        move.movement = conveyor;
        (*p)->Message(&move);
    }
}

// The order matters: riders are placed with the rebuilt matrix, and the record must outlive the
// messages that point into it.
void PlatformObject::EndUpdate() {
    UpdateRotationMatrix();
    UpdateAttached();
    FreeRecord();
}

// ---- PlatformRider ----

void PlatformRider::Init() {
    platform = nullptr;
    // Resolve takes any id of 0 or less as no carrier.
    platformID = -1;
    attached = false;
}

bool PlatformRider::LoadLine(OrnIniLine* line) {
    return line->LoadInt("platformID", &platformID);
}

namespace {

// The carrier id of a platform class that rides others, or -1.
int CarrierIdOf(OrnProp* prop) {
    if (auto* p = dynamic_cast<Platform*>(prop)) return p->rider.platformID;
    if (auto* p = dynamic_cast<PlatformSharePath*>(prop)) return p->rider.platformID;
    // Any other kind of prop, or null, ends the chain here.
    return -1;
}

} // namespace

void PlatformRider::Resolve(OrnProp* owner) {
    platform = nullptr;
    if (platformID <= 0) return;
    OrnProp* carrier = OrnSceneManager::PropResolver_Resolve(platformID);
    // Walk the chain of carriers: one leading back to the owner would carry it without end.
    OrnProp* at = carrier;
    // If 7 rides 9 and 9 rides 7, resolving 7 meets itself on the second step and is refused,
    // leaving platform null. The walk goes by the ids, so it doesn't matter which platforms have
    // been resolved already. The hop limit ends a walk caught in a ring that doesn't include the
    // owner.
    for (int hops = 0; at && hops <= 64; hops++) {
        if (at == owner) {
            OrnIni::Warning(
                Str_Printf("platform: carrier %d would carry the platform itself", platformID));
            return;
        }
        const int next = CarrierIdOf(at);
        at = next > 0 ? OrnSceneManager::PropResolver_Resolve(next) : nullptr;
    }
    platform = carrier;
}

void PlatformRider::Attach(OrnProp* rider) {
    if (!platform || attached) return;
    Message_PlatformRider m;
    m.id = kMsgPlatformAttach;
    m.rider = rider;
    m.reply = 0;
    platform->Message(&m);
    // The link counts as made only if the carrier sets a reply; otherwise the next call asks
    // again.
    attached = m.reply != 0;
}
