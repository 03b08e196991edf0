// Animation templates and instances: the two files, their parsing and checks, sharing by
// name, and the name and origin queries.
#include "engine/anim/animation.h"

#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/core/endian.h"
#include "engine/core/filesys.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/core/ptrlist.h"
#include "engine/core/swapload.h"

static PtrList<Animation> animInstances;
// A template stays listed while its reference count is above zero; Create searches this list to
// share one between instances.
static PtrList<AnimationTemplate> animTemplates;

void Animation::InitModule() {
    if (!animInstances.Create(kAnimInstances) || !animTemplates.Create(kAnimTemplates))
        OSReport("Animation: no memory for the lists\n");
}

void Animation::DeinitModule() {
    animInstances.Release();
    animTemplates.Release();
}

int Animation::InstanceCount() {
    return animInstances.Count();
}

int Animation::TemplateCount() {
    return animTemplates.Count();
}

// ---- the skeleton file ----

enum { kAnmHeaderBytes = 20, kAnmNodeBytes = 32 };

static float ReadLEFloat(const u8* p) {
    u32 bits = ReadLE32(p);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// The length of the NUL-terminated name at offset, or -1 when it runs past the end.
static int NameLength(const u8* file, int size, u32 offset) {
    // Comes before the subtraction below, which would wrap for an offset past the end.
    if (offset >= u32(size)) return -1;
    const void* end = memchr(file + offset, 0, size_t(u32(size) - offset));
    return end ? int(static_cast<const u8*>(end) - (file + offset)) : -1;
}

// Works in two passes: the first checks the node table and adds up the name lengths, the second
// copies into one block of exactly that size. Nothing is allocated until the checks have passed,
// so their early returns have nothing to free.
AnimationData* AnimationData::UnpackTemplate(const u8* file, int size, const char* fileName) {
    if (!file || size < kAnmHeaderBytes) {
        OSReport("Animation: %s is too short\n", fileName);
        return nullptr;
    }
    int count = int(ReadLE32(file + 8));
    u32 table = ReadLE32(file + 12);
    if (count < 0 || count > kAnimMaxNodes) {
        OSReport("Animation: %s has %d nodes (at most %d)\n", fileName, count, kAnimMaxNodes);
        return nullptr;
    }
    // The sum is made in 64 bits so that a large offset cannot wrap round: 3 nodes at offset 20
    // need 20 + 3 * 32 = 116 bytes. A file with no nodes may leave the offset 0.
    if (count > 0 && (table == 0 || u64(table) + u64(count) * kAnmNodeBytes > u64(size))) {
        OSReport("Animation: %s: the node table lies outside the file\n", fileName);
        return nullptr;
    }
    int nameBytes = 0;
    for (int i = 0; i < count; i++) {
        const u8* n = file + table + i * kAnmNodeBytes;
        u32 nameOffset = ReadLE32(n + 16);
        int parent = int(ReadLE32(n + 20));
        int keys = int(ReadLE32(n + 24));
        // Offset 0 means no name; it counts as length 0 and still takes one byte for its NUL.
        int length = nameOffset ? NameLength(file, size, nameOffset) : 0;
        if (length < 0 || parent < -1 || parent >= count || keys < 0) {
            OSReport("Animation: %s: node %d has a bad name, parent or key count\n", fileName, i);
            return nullptr;
        }
        nameBytes += length + 1;
    }
    // Every chain of parents must end at a top node within count steps.
    for (int i = 0; i < count; i++) {
        int steps = 0;
        // The first loop has already put each parent in range, so p stays inside the table. A
        // chain without a repeat takes at most count steps: with 2 nodes that name each other as
        // parent, steps reaches 3 and the file is refused.
        for (int p = i; p != -1 && steps <= count; steps++)
            p = int(ReadLE32(file + table + p * kAnmNodeBytes + 20));
        if (steps > count) {
            OSReport("Animation: %s: the parents of node %d form a cycle\n", fileName, i);
            return nullptr;
        }
    }
    // Layout: the record, then the nodes, then the names, so that one free releases them all.
    // Names "HIP" and "" add 4 + 1 bytes.
    int bytes = int(sizeof(AnimationData)) + count * int(sizeof(Node)) + nameBytes;
    u8* block = static_cast<u8*>(Orn_HeapAlloc(bytes));
    if (!block) {
        OSReport("Animation: no memory for %s\n", fileName);
        return nullptr;
    }
    AnimationData* data = reinterpret_cast<AnimationData*>(block);
    data->nodeCount = count;
    data->nodes = reinterpret_cast<Node*>(block + sizeof(AnimationData));
    data->guts = nullptr;
    data->gutsSize = 0;
    char* names = reinterpret_cast<char*>(data->nodes + count);
    for (int i = 0; i < count; i++) {
        const u8* n = file + table + i * kAnmNodeBytes;
        Node& node = data->nodes[i];
        node.origin =
            OrnVector4(ReadLEFloat(n), ReadLEFloat(n + 4), ReadLEFloat(n + 8), ReadLEFloat(n + 12));
        u32 nameOffset = ReadLE32(n + 16);
        int length = nameOffset ? NameLength(file, size, nameOffset) : 0;
        if (length > 0) memcpy(names, file + nameOffset, size_t(length));
        names[length] = 0;
        node.name = names;
        names += length + 1;
        node.parent = int(ReadLE32(n + 20));
        node.keyCount = int(ReadLE32(n + 24));
        node.keyOffset = ReadLE32(n + 28);
    }
    return data;
}

// The accessors below read without bounds checks, so key data must pass here before it becomes the
// guts.
bool AnimationData::CheckGuts(const u8* data, int size, const char* fileName) const {
    for (int i = 0; i < nodeCount; i++) {
        const Node& n = nodes[i];
        if (n.keyCount == 0) continue;
        if (u64(n.keyOffset) + u64(n.keyCount) * kAnimKeyBytes > u64(size)) {
            OSReport("Animation: %s: the keys of node %d lie outside the file\n", fileName, i);
            return false;
        }
        for (int k = 0; k < n.keyCount; k++) {
            const u8* key = data + n.keyOffset + k * kAnimKeyBytes;
            for (int v = 1; v <= 3; v++) {
                // 16 bytes are the four floats of one vector; words 1 to 3 of a key hold offsets
                // from the start of the data.
                if (u64(ReadLE32(key + 4 * v)) + 16 > u64(size)) {
                    OSReport("Animation: %s: key %d of node %d points outside the file\n", fileName,
                             k, i);
                    return false;
                }
            }
        }
    }
    return true;
}

u32 AnimationData::GetFrameNmbr(const Node* node, int key) const {
    return ReadLE32(guts + node->keyOffset + key * kAnimKeyBytes);
}

// Reads in two steps: the key record gives the vector's offset, which counts from the start of the
// guts and not from the node's table. With keyOffset 64, key 2 and field 1, that offset is read at
// 64 + 32 + 4 = 100.
static OrnVector4 ReadVector(const u8* guts, const AnimationData::Node* node, int key, int field) {
    const u8* p = guts + ReadLE32(guts + node->keyOffset + key * kAnimKeyBytes + 4 * field);
    return OrnVector4(ReadLEFloat(p), ReadLEFloat(p + 4), ReadLEFloat(p + 8), ReadLEFloat(p + 12));
}

OrnVector4 AnimationData::GetPos(const Node* node, int key) const {
    return ReadVector(guts, node, key, 1);
}

OrnVector4 AnimationData::GetRot(const Node* node, int key) const {
    return ReadVector(guts, node, key, 2);
}

OrnVector4 AnimationData::GetScale(const Node* node, int key) const {
    return ReadVector(guts, node, key, 3);
}

// ---- templates and instances ----

static void BaseName(const char* name, char* out) {
    // Cuts to 31 characters and then at the first dot, so "walk.anm" and "walk" share one
    // template; null becomes the empty name.
    snprintf(out, kAnimNameMax, "%s", name ? name : "");
    if (char* dot = strchr(out, '.')) *dot = 0;
}

static AnimationTemplate* FindTemplate(const char* name) {
    for (AnimationTemplate** p = animTemplates.Head(); *p; p++)
        if (Str_CompareIgnoreCase((*p)->name, name) == 0) return *p;
    return nullptr;
}

static AnimationTemplate* LoadTemplate(const char* base) {
    char path[kAnimNameMax + 8];
    snprintf(path, sizeof(path), "%s.anm", base);
    int size = 0;
    // The raw file is needed only while it is parsed, so it goes to temporary memory. The override
    // must be off again before UnpackTemplate allocates, because the parsed block outlives this
    // call.
    OrnHeap::ActivateTempMemOverride();
    u8* file = static_cast<u8*>(FileSys_Load(path, &size, nullptr, 0));
    OrnHeap::DeactivateTempMemOverride();
    if (!file) {
        FileSys_WarnMissing(path, "what uses it has no animation");
        return nullptr;
    }
    AnimationData* data = AnimationData::UnpackTemplate(file, size, path);
    Orn_TempFree(file);
    if (!data) return nullptr;
    AnimationTemplate* t =
        static_cast<AnimationTemplate*>(Orn_HeapAlloc(sizeof(AnimationTemplate)));
    if (!t) {
        OrnHeap::FreeFromAnyHeap(data, nullptr, 0);
        return nullptr;
    }
    memset(t, 0, sizeof(*t));
    snprintf(t->name, sizeof(t->name), "%s", base);
    t->data = data;
    return t;
}

// A listed template must be taken out of the list first. The guts are a block of their own, so
// they go before the record that points to them.
static void FreeTemplate(AnimationTemplate* t) {
    if (t->data) {
        OrnHeap::FreeFromAnyHeap(t->data->guts, nullptr, 0);
        OrnHeap::FreeFromAnyHeap(t->data, nullptr, 0);
    }
    OrnHeap::FreeFromAnyHeap(t, nullptr, 0);
}

// Matches the full name, or a name of the given length whose text from the seventh character on is
// the tail: "HERO1_ROOT" has 10 characters with "ROOT" after the first six, so it passes for
// "Z_ROOT". The length test also keeps name + 6 inside the string.
static bool NameIs(const char* name, const char* full, int length, const char* tail) {
    if (Str_CompareIgnoreCase(name, full) == 0) return true;
    return int(strlen(name)) == length && Str_CompareIgnoreCase(name + 6, tail) == 0;
}

// Nothing is listed or counted until both the template and the instance block exist, so a failure
// before that frees only a template loaded by this call and leaves a shared one as it was.
Animation* Animation::Create(const char* name, Matrix* unused) {
    (void)unused;
    char base[kAnimNameMax];
    BaseName(name, base);
    AnimationTemplate* t = FindTemplate(base);
    bool created = false;
    if (!t) {
        if (animTemplates.head <= 0) {
            OSReport("Animation: more than %d templates\n", int(kAnimTemplates));
            return nullptr;
        }
        t = LoadTemplate(base);
        if (!t) return nullptr;
        created = true;
    }
    if (animInstances.head <= 0) {
        OSReport("Animation: more than %d animations\n", int(kAnimInstances));
        if (created) FreeTemplate(t);
        return nullptr;
    }
    int count = t->data->nodeCount;
    int bytes = int(sizeof(Animation)) + count * int(sizeof(FrameInstance));
    u8* block = static_cast<u8*>(Orn_HeapAlloc(bytes));
    if (!block) {
        OSReport("Animation: no memory for %s\n", base);
        if (created) FreeTemplate(t);
        return nullptr;
    }
    memset(block, 0, size_t(bytes));
    Animation* a = reinterpret_cast<Animation*>(block);
    a->animTemplate = t;
    a->nodeCount = count;
    a->frames = reinterpret_cast<FrameInstance*>(block + sizeof(Animation));
    animInstances.Add(a);
    if (created) {
        t->refCount = 1;
        animTemplates.Add(t);
        // Only the instance that brings the template in loads its key data; with swapPropMode 1
        // the data stays out until ReloadGuts is called. Later instances take the template as they
        // find it.
        if (gSwapLoad.swapPropMode != 1) a->ReloadGuts();
    } else {
        t->refCount++;
    }
    a->customMatrices = nullptr;
    a->rootNode = a->worldNode = -1;
    for (int i = 0; i < count; i++) {
        const char* n = t->data->nodes[i].name;
        if (NameIs(n, "Z_ROOT", 10, "ROOT")) a->rootNode = i;
        if (NameIs(n, "Z_WORLD", 11, "WORLD")) a->worldNode = i;
    }
    // The two indices are valid together or not at all; with duplicate names the loop above keeps
    // the last match.
    if (a->rootNode == -1 || a->worldNode == -1) a->rootNode = a->worldNode = -1;
    a->velocityExtraction = false;
    a->extractionOffset = OrnVector3(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; i++) {
        FrameInstance& f = a->frames[i];
        f.node = &t->data->nodes[i];
        f.origin = &f.node->origin;
        f.rot = OrnVector4(0.0f, 0.0f, 0.0f, 1.0f);
        // What Tween(0, 1) below sets, also when it cannot run for want of key data: a pose
        // sampled later replaces the zeroed one instead of blending from it.
        f.tween = 1.0f;
    }
    a->Tween(0.0f, 1.0f);
    return a;
}

void Animation::Destroy() {
    AnimationTemplate* t = animTemplate;
    if (--t->refCount <= 0) {
        animTemplates.Destroy(t);
        FreeTemplate(t);
    }
    animTemplate = nullptr;
    EnableCustomMatrices(false);
    animInstances.Destroy(this);
    // Comes last, because the steps above still use this object; the frame instances go with it,
    // being in the same block.
    OrnHeap::FreeFromAnyHeap(this, nullptr, 0);
}

// Drops the key data for every instance that shares the template; names, parents and origins stay,
// so node queries go on working.
void Animation::UnloadGuts() {
    AnimationData* d = animTemplate->data;
    OrnHeap::FreeFromAnyHeap(d->guts, nullptr, 0);
    d->guts = nullptr;
    d->gutsSize = 0;
}

// Leaves loaded data alone, and stores a new file only once CheckGuts has passed it; otherwise the
// animation stays gutted.
void Animation::ReloadGuts() {
    AnimationData* d = animTemplate->data;
    if (d->guts) return;
    char path[kAnimNameMax + 8];
    snprintf(path, sizeof(path), "%s.ang", animTemplate->name);
    int size = 0;
    u8* file = static_cast<u8*>(FileSys_Load(path, &size, nullptr, 0));
    if (!file) {
        FileSys_WarnMissing(path, "the animation has no key frames");
        return;
    }
    if (!d->CheckGuts(file, size, path)) {
        OrnHeap::FreeFromAnyHeap(file, nullptr, 0);
        return;
    }
    d->guts = file;
    d->gutsSize = size;
}

bool Animation::IsGutted() const {
    return animTemplate->data->guts == nullptr;
}

bool Animation::NodeExists(const char* name, int* index) const {
    int i = GetNodeIndex(name);
    if (i < 0) return false;
    if (index) *index = i;
    return true;
}

int Animation::GetNodeIndex(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < nodeCount; i++)
        if (Str_CompareIgnoreCase(frames[i].node->name, name) == 0) return i;
    return -1;
}

// Reads through the frame's pointer, so it gives the origin set by SetNodeOrigins once there is
// one; a bad index gives zeros.
OrnVector4 Animation::GetNodeOrigin(int node) const {
    if (node < 0 || node >= nodeCount) return OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
    return *frames[node].origin;
}

// The text belongs to the template, so the pointer lasts only as long as that does.
const char* Animation::GetNodeName(int node) const {
    return node >= 0 && node < nodeCount ? frames[node].node->name : nullptr;
}

// Keeps pointers and copies nothing, so the array must outlive its use here, and later changes to
// it show at once. Nodes from count on keep their present origin.
void Animation::SetNodeOrigins(const OrnVector4* origins, int count) {
    if (!origins) return;
    for (int i = 0; i < count && i < nodeCount; i++)
        frames[i].origin = &origins[i];
}
