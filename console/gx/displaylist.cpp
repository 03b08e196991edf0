// Display lists: draws recorded as the pipe's command bytes (primitive command, big-endian
// vertex count, vertices in the descriptor's layout) and replayed by parsing them. State
// calls made while recording take effect at once (they are not recorded).
#include <cstring>
#include <unordered_map>
#include <vector>

#include "console/gx/backend.h"
#include "console/gx/gxinternal.h"
#include "console/gx/vtxdecode.h"

bool gGXRecordingList = false;
static u8* sListBuf = nullptr;
static u32 sListSize = 0;
static std::vector<u8> sList;

void GXBeginDisplayList(void* list, u32 size) {
    GX_FlushBatch();
    gGXRecordingList = true;
    sListBuf = static_cast<u8*>(list);
    sListSize = size;
    sList.clear();
}

void GX_ListBeginPrimitive(u8 command, u16 count) {
    sList.push_back(command);
    sList.push_back(u8(count >> 8));
    sList.push_back(u8(count));
}

void GX_ListAddVertex(u8 fmt, const GXVertex& v, const u16* indices) {
    GX_EncodeVertex(gGX, fmt, v, indices, sList);
}

u32 GXEndDisplayList() {
    if (!gGXRecordingList) return 0;
    gGXRecordingList = false;
    while (sList.size() % 32)
        sList.push_back(0);
    if (sList.size() > sListSize || !sListBuf) return 0;
    memcpy(sListBuf, sList.data(), sList.size());
    return u32(sList.size());
}

// Lists called again and again (a level's models, many copies of one small model, each with
// its own matrix and constant colour) are decoded once: the lists called last keep their
// decoded primitives, found again by address and checked against the bytes and the vertex
// layout they were decoded under. A level draws a few hundred lists a frame, so the store holds
// more than that; beyond it the oldest kept list makes room. A list whose indexed attributes
// read arrays is not kept (the arrays may change under it).
namespace {

struct DecodedPrimitive {
    u8 primitive;
    std::vector<GXVertex> vertices;
};

struct DecodedList {
    const void* address = nullptr;
    std::vector<u8> bytes;
    u8 vcd[GX_VA_MAX_ATTR];
    GXVtxAttrFmt vat[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
    std::vector<DecodedPrimitive> primitives;
};

enum { kDecodedLists = 1024, kDecodedListMaxBytes = 64 * 1024 };
// What the kept decodings may hold in all (a decoded vertex is several times its bytes).
const size_t kDecodedMaxHeld = size_t(48) << 20;

DecodedList sDecoded[kDecodedLists];
int sNextDecoded = 0;
std::unordered_map<const void*, int> sDecodedAt; // address -> slot
size_t sDecodedHeld = 0;
u64 sDecodes = 0;

size_t Held(const DecodedList& d) {
    size_t n = d.bytes.size();
    for (const DecodedPrimitive& prim : d.primitives)
        n += prim.vertices.size() * sizeof(GXVertex);
    return n;
}

// Forgets a slot's decoding.
void Forget(int slot) {
    DecodedList& d = sDecoded[slot];
    if (d.address) {
        sDecodedAt.erase(d.address);
        sDecodedHeld -= Held(d);
    }
    d.address = nullptr;
    d.bytes.clear();
    d.primitives.clear();
}

bool SameLayout(const DecodedList& d, const GXState& s) {
    return memcmp(d.vcd, s.vcd, sizeof(d.vcd)) == 0 && memcmp(d.vat, s.vat, sizeof(d.vat)) == 0;
}

DecodedList* FindDecoded(const u8* p, u32 nbytes) {
    auto at = sDecodedAt.find(p);
    if (at == sDecodedAt.end()) return nullptr;
    DecodedList& d = sDecoded[at->second];
    if (d.bytes.size() == nbytes && SameLayout(d, gGX) && memcmp(d.bytes.data(), p, nbytes) == 0)
        return &d;
    return nullptr;
}

// The slot a list decoded at `p` goes into, forgotten until the decoding is kept: the
// address's own slot when it is kept already (other bytes or another layout now), else the
// oldest.
DecodedList* SlotFor(const u8* p) {
    auto at = sDecodedAt.find(p);
    int slot;
    if (at != sDecodedAt.end()) {
        slot = at->second;
    } else {
        slot = sNextDecoded;
        sNextDecoded = (sNextDecoded + 1) % kDecodedLists;
    }
    Forget(slot);
    return &sDecoded[slot];
}

// Keeps a slot's decoded list under its address; the oldest others are forgotten while the
// kept decodings hold more than their bound.
void Keep(DecodedList* d, const u8* p, u32 nbytes) {
    d->address = p;
    d->bytes.assign(p, p + nbytes);
    memcpy(d->vcd, gGX.vcd, sizeof(d->vcd));
    memcpy(d->vat, gGX.vat, sizeof(d->vat));
    const int slot = int(d - sDecoded);
    sDecodedAt[p] = slot;
    sDecodedHeld += Held(*d);
    for (int k = sNextDecoded; sDecodedHeld > kDecodedMaxHeld; k = (k + 1) % kDecodedLists)
        if (k != slot) Forget(k);
}

bool ReadsArrays(const GXState& s) {
    for (int a = 0; a < GX_VA_MAX_ATTR; a++)
        if ((s.vcd[a] == GX_INDEX8 || s.vcd[a] == GX_INDEX16) && s.arrayBase[a]) return true;
    return false;
}

// Keeps a primitive as the batch takes it: strips, fans, quads and line strips already
// turned into triangles and lines, so that a replay copies them in at once.
void KeepPrimitive(DecodedList* d, u8 primitive, const GXVertex* v, int count) {
    static const u8 kListOf[] = {GX_TRIANGLES, GX_LINES, GX_POINTS}; // by GXDrawKind
    d->primitives.push_back({primitive, {}});
    DecodedPrimitive& kept = d->primitives.back();
    GXDrawKind kind;
    if (GX_ToList(primitive, v, count, &kind, kept.vertices)) {
        kept.primitive = kListOf[kind];
    } else {
        kept.vertices.assign(v, v + count);
    }
}

} // namespace

void GXCallDisplayList(const void* list, u32 nbytes) {
    static std::vector<GXVertex> verts;
    const u8* p = static_cast<const u8*>(list);
    // An empty list draws nothing; it is neither looked up nor kept (its kept copy would hold
    // no bytes to compare with).
    if (!p || nbytes == 0) return;
    if (DecodedList* d = FindDecoded(p, nbytes)) {
        for (const DecodedPrimitive& prim : d->primitives)
            GX_SubmitPrimitive(prim.primitive, prim.vertices.data(), int(prim.vertices.size()));
        return;
    }
    // Kept only when it holds nothing but primitives and no-operations.
    sDecodes++;
    DecodedList* keep = nullptr;
    if (nbytes <= kDecodedListMaxBytes && !ReadsArrays(gGX)) keep = SlotFor(p);
    u32 i = 0;
    while (i < nbytes) {
        u8 cmd = p[i];
        if (cmd == 0x00 || cmd == 0x48) { // no operation, vertex cache invalidation
            i++;
        } else if (cmd >= 0x80 && cmd < 0xC0) {
            if (i + 3 > nbytes) break;
            u16 count = u16(p[i + 1] << 8 | p[i + 2]);
            i += 3;
            verts.resize(count);
            int used = GX_DecodeVertices(gGX, cmd & 7, p + i, nbytes - i, count, verts.data());
            if (used < 0) {
                GX_ReportUnsupported("display list vertices beyond its end", cmd);
                return;
            }
            GX_SubmitPrimitive(cmd & 0xF8, verts.data(), count);
            if (keep) KeepPrimitive(keep, u8(cmd & 0xF8), verts.data(), count);
            i += u32(used);
        } else {
            // Register loads are not produced by this library's recording; skip the known
            // ones by their length and stop at anything else.
            u32 len = 0;
            switch (cmd) {
            case 0x08:
                len = 6;
                break;
            case 0x20:
            case 0x28:
            case 0x30:
            case 0x38:
                len = 5;
                break;
            case 0x40:
                len = 9;
                break;
            case 0x61:
                len = 5;
                break;
            case 0x10:
                if (i + 3 <= nbytes) len = 5 + 4 * (u32(p[i + 1] << 8 | p[i + 2]) + 1);
                break;
            default:
                break;
            }
            GX_ReportUnsupported("display list command", cmd);
            keep = nullptr;
            if (len == 0) return;
            i += len;
        }
    }
    if (keep) Keep(keep, p, nbytes);
}

u64 GX_DisplayListDecodes() {
    return sDecodes;
}

void GXCallDisplayListInstanced(const void* list, u32 nbytes, const GXInstance* inst, u32 count,
                                u32 posSlot, u32 rotSlot) {
    if (!list || !inst || count == 0) return;
    if (gGXRecordingList) {
        // Calls made while a list is recorded are drawn at once, one copy after another.
        for (u32 i = 0; i < count; i++) {
            GX_ApplyInstance(GX_Modify(), inst[i], posSlot, rotSlot);
            GXCallDisplayList(list, nbytes);
        }
        return;
    }
    GXInstances copies{inst, int(count), posSlot, rotSlot};
    GX_SetBatchInstances(&copies);
    GXCallDisplayList(list, nbytes);
    GX_SetBatchInstances(nullptr);
    GX_ApplyInstance(GX_Modify(), inst[count - 1], posSlot, rotSlot);
}
