/*
 * Keeps an array of registered managers and puts each query to them in turn, merging the answers.
 * Ray and sweep queries share one template, which skips managers whose bounds miss the query's box
 * and keeps the nearest contact; the resting-sphere query instead fills the caller's array from
 * one manager after another until it is full. OrnCollision_Init has to run before managers are
 * added: without the array, adding does nothing and queries find nothing. Two helpers at the end
 * read a mode field and build the names of collision files.
 */
#include "engine/collision/collision.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "console/os/os.h"

#include "engine/collision/colmath.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"

// The registered managers, newest first, ended by a null entry.
static OrnCollisionManager** sManagers;

void OrnCollision_InitModule() {
    OrnCollision_AddDebugMenuItems(nullptr);
}

void OrnCollision_AddDebugMenuItems(DebugOptionMenu*) {}

void OrnCollision_Init() {
    sManagers = ORN_NEW OrnCollisionManager * [ORN_COLLISION_MAX_MANAGERS + 1];
    // The one entry beyond the maximum stays null even when the list is full, and the loops here
    // stop at it.
    if (sManagers) memset(sManagers, 0, sizeof(*sManagers) * (ORN_COLLISION_MAX_MANAGERS + 1));
}

void OrnCollision_Deinit() {
    if (sManagers) OrnHeap::FreeFromAnyHeap(sManagers, nullptr, 0);
    sManagers = nullptr;
}

void OrnCollision_AddManager(OrnCollisionManager* manager) {
    if (!sManagers || !manager) return;
    int n = 0;
    while (sManagers[n])
        n++;
    if (n >= ORN_COLLISION_MAX_MANAGERS) {
        OSReport("Collision: more than %d collision managers\n", ORN_COLLISION_MAX_MANAGERS);
        return;
    }
    // The null entry moves along with the managers: with two registered, entries 0 to 2 go to 1 to
    // 3. The ranges overlap, hence memmove.
    memmove(sManagers + 1, sManagers, sizeof(*sManagers) * (n + 1));
    sManagers[0] = manager;
}

void OrnCollision_Update() {
    for (int i = 0; sManagers && sManagers[i]; i++)
        sManagers[i]->Update();
}

void OrnCollision_Draw() {}

template <typename Ask>
static bool Nearest(const OrnCollisionAABB& box, OrnCollisionResult* result, Ask ask) {
    // A manager writes the whole record on a contact and leaves it alone otherwise, so each
    // asks into the record that does not hold the best contact so far, and only the best is
    // copied out.
    OrnCollisionResult records[2];
    OrnCollisionResult* best = nullptr;
    for (int i = 0; sManagers && sManagers[i]; i++) {
        if (!box.Overlaps(sManagers[i]->GetBounds())) continue;
        OrnCollisionResult* scratch = best == &records[0] ? &records[1] : &records[0];
        // On equal t the later manager in the list, which is the older one, wins because of the
        // <=.
        if (ask(sManagers[i], scratch) && scratch->t <= (best ? best->t : FLT_MAX)) best = scratch;
    }
    if (best && result) *result = *best;
    return best != nullptr;
}

bool OrnCollision_RayCollide(const OrnVector3& start, const OrnVector3& end,
                             OrnCollisionResult* result, OrnCollisionMode mode, int skipMask) {
    OrnCollisionAABB box{ColMin(start, end), ColMax(start, end)};
    return Nearest(box, result, [&](OrnCollisionManager* m, OrnCollisionResult* r) {
        return m->RayCollide(start, end, r, mode, skipMask);
    });
}

bool OrnCollision_SweepSphereCollide(const OrnVector3& start, const OrnVector3& end, float radius,
                                     OrnCollisionResult* result, OrnCollisionMode mode,
                                     int skipMask) {
    // The box is grown by the radius on every side, so it holds the whole swept volume and not
    // just the path of the centre.
    OrnVector3 rr(radius, radius, radius);
    OrnCollisionAABB box{ColMin(start, end) - rr, ColMax(start, end) + rr};
    return Nearest(box, result, [&](OrnCollisionManager* m, OrnCollisionResult* r) {
        return m->SweepSphereCollide(start, end, radius, r, mode, skipMask);
    });
}

int OrnCollision_SphereCollide(const OrnVector3& centre, float radius, OrnCollisionResult* results,
                               int room, OrnCollisionMode mode, int skipMask) {
    OrnCollisionResult local{};
    if (!results) {
        results = &local;
        room = 1;
    }
    // A room below 1 is raised to 1, so an array that is passed in must hold at least one record.
    if (room < 1) room = 1;
    for (int i = 0; i < room; i++)
        results[i].Init();
    OrnVector3 rr(radius, radius, radius);
    OrnCollisionAABB box{centre - rr, centre + rr};
    int count = 0;
    for (int i = 0; sManagers && sManagers[i] && count < room; i++) {
        if (!box.Overlaps(sManagers[i]->GetBounds())) continue;
        // Each manager gets only the unused tail of the array: with room 8 and 3 contacts so far,
        // the next one writes from results + 3 and may add 5.
        count += sManagers[i]->SphereCollide(centre, radius, results + count, room - count, mode,
                                             skipMask);
    }
    return count;
}

bool OrnCollision_GetTriVerts(const OrnCollisionResult& result, OrnVector3* verts) {
    for (int i = 0; sManagers && sManagers[i]; i++)
        if (sManagers[i]->GetBounds().Contains(result.point))
            return sManagers[i]->GetTriVerts(result, verts);
    return false;
}

bool OrnCollision_LoadCollisionMode(OrnIniLine* line, const char* field, int* mode) {
    if (!line || !field || !line->IsField(field)) return false;
    static const struct {
        const char* word;
        int bits;
    } kWords[] = {{"all", ORN_COLLISION_ALL},
                  {"ground", ORN_COLLISION_GROUND},
                  {"dynamic", ORN_COLLISION_DYNAMIC},
                  {"static", ORN_COLLISION_STATIC}};
    // The words are combined by OR and matched without regard to case. Unknown words add nothing,
    // so a line without a known word sets the mode to 0 and still returns true.
    int bits = 0;
    for (int i = 0; i < line->dataCount; i++) {
        const char* item = nullptr;
        if (!line->AsString(i, &item) || !item) continue;
        for (const auto& w : kWords)
            if (Str_CompareIgnoreCase(item, w.word) == 0) bits |= w.bits;
    }
    if (mode) *mode = bits;
    return true;
}

const char* OrnCollision_MangleName(const char* name, int number, bool flag) {
    char suffix[16];
    if (number < 0)
        snprintf(suffix, sizeof(suffix), "_all%c", flag ? 'b' : 's');
    else
        snprintf(suffix, sizeof(suffix), "_%02d%c", number, flag ? 'b' : 's');
    char shortened[256];
    // strncpy adds no terminator when the name fills the kept length; the zeroed buffer supplies
    // it.
    memset(shortened, 0, sizeof(shortened));
    // Five characters of the 32 are left free. For number 3 the suffix is "_03b", 4 long, so 32 -
    // (4 + 5) = 23 characters of the name are kept and the result has at most 27.
    int keep = 32 - (int(strlen(suffix)) + 5);
    if (name && keep > 0) strncpy(shortened, name, size_t(keep));
    return Str_Printf("%s%s", shortened, suffix);
}
