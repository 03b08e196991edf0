// The triangle explorer: walks a model's sub-objects, material entries and strips one
// triangle at a time (line sets and grass read positions, normals and colours from it).
#include <cstring>

#include "engine/core/endian.h"
#include "engine/core/tempmem.h"
#include "engine/render/model.h"

// Fills the fields that skinned and rigid vertices share; the node and weight fields of out are
// left untouched for the caller. The raw record is returned so that Model_DecodeVertex can take
// the skinning data without reading it again.
static MdgVertex DecodeCommon(const u8* v, ModelExplorerVertex* out) {
    MdgVertex s = Model_ReadMdgVertex(v);
    out->pos = OrnVector3(s.pos[0], s.pos[1], s.pos[2]);
    // Normals are fixed point with 64 as one: a stored 64 becomes 1.0 and a stored 16 becomes
    // 0.25.
    out->normal = OrnVector3(s.normal[0] / 64.0f, s.normal[1] / 64.0f, s.normal[2] / 64.0f);
    // Four bits per channel, index 0 from the top four: 0xF08F gives 1, 0, 8/15 and 1. Dividing by
    // 15 makes the full nibble exactly 1.
    for (int i = 0; i < 4; i++)
        out->colour[i] = float((s.colour >> (12 - 4 * i)) & 15) / 15.0f;
    out->uv[0] = s.uv[0] / 4096.0f;
    out->uv[1] = s.uv[1] / 4096.0f;
    // Points into the model's geometry, not at a copy, so it holds only while that geometry stays
    // loaded.
    out->stored = v;
    return s;
}

void Model_DecodeVertex(const u8* v, bool skinned, ModelExplorerVertex* out) {
    MdgVertex s = DecodeCommon(v, out);
    if (skinned) {
        out->node1 = s.node1;
        out->node2 = s.node2;
        out->weight1 = Model_SkinWeight(s.weight);
        // Derived rather than read, so the two weights add up to 1.
        out->weight2 = 1.0f - out->weight1;
    } else {
        out->node1 = out->node2 = 0;
        out->weight1 = 1.0f;
        out->weight2 = 0.0f;
    }
}

// True when the first two stored vertices are byte for byte the same. The count is tested first
// because a strip of one vertex has no second one to compare.
static bool LeadingDuplicate(const u8* strip) {
    return ReadBE16(strip + 2) >= 2 &&
           memcmp(strip + kMdgStripHeaderBytes, strip + kMdgStripHeaderBytes + kMdgVertexBytes,
                  kMdgVertexBytes) == 0;
}

// Does no range check: Settle calls it only after testing subObject and entry against their
// counts.
static const ModelMaterialEntry& Entry(const ModelExplorer* e) {
    return e->model->Data()->subObjects[e->subObject].materials[e->entry];
}

// Sets up the current strip; false when it holds no triangle.
static bool PrimeStrip(ModelExplorer* e) {
    bool skinned = e->model->Data()->subObjects[e->subObject].skinned;
    // storedCount keeps the number in the file, which the step to the next strip needs; count
    // drops the leading duplicate and drives the faces.
    e->storedCount = ReadBE16(e->strip + 2);
    e->count = e->storedCount;
    e->next = e->strip + kMdgStripHeaderBytes;
    e->winding = 1;
    if (LeadingDuplicate(e->strip)) {
        e->count--;
        e->next += kMdgVertexBytes;
        // Skipping the duplicate shifts the strip by one vertex, so the winding starts on the
        // other parity. Stored A A B C D has count 4: ABC with winding 0, then BCD with winding 1.
        e->winding = 0;
    }
    e->facesInStrip = e->count - 2;
    e->face = 0;
    if (e->count < 3) return false;
    for (int i = 0; i < 3; i++, e->next += kMdgVertexBytes)
        Model_DecodeVertex(e->next, skinned, &e->vertices[i]);
    // The number of vertices decoded so far; modulo 3 it is also the slot that the next vertex
    // replaces.
    e->vertex = 3;
    return true;
}

// From the current (sub-object, entry, strip) onwards, the first strip with a triangle.
static bool Settle(ModelExplorer* e) {
    const ModelData* d = e->model->Data();
    for (;;) {
        if (e->subObject >= d->subObjectCount) return false;
        const ModelSubObject& so = d->subObjects[e->subObject];
        if (e->entry >= so.materialCount) {
            e->subObject++;
            e->entry = 0;
            e->stripIndex = 0;
            e->strip = nullptr;
            continue;
        }
        const ModelMaterialEntry& entry = Entry(e);
        if (e->stripIndex >= int(entry.stripCount)) {
            e->entry++;
            e->stripIndex = 0;
            e->strip = nullptr;
            continue;
        }
        // A null strip means the position has just moved to a new entry. Within an entry the
        // strips lie back to back, so later ones are reached by stepping the pointer, which must
        // not be fetched again.
        if (!e->strip) e->strip = e->model->GetStripData(&entry);
        e->material = entry.material;
        if (PrimeStrip(e)) return true;
        // Steps over a strip without a triangle by its stored size; using count would land one
        // vertex short after a leading duplicate.
        e->strip += kMdgStripHeaderBytes + e->storedCount * kMdgVertexBytes;
        e->stripIndex++;
    }
}

void Model::ExploreRestart(ModelExplorer* e) {
    e->subObject = e->entry = e->stripIndex = 0;
    e->strip = nullptr;
    // The result can be ignored: when nothing is found, subObject has reached the sub-object
    // count, and the ExploreNext calls then return false.
    Settle(e);
}

ModelExplorer* Model::Explore(int* vertices, int* faces, int* strips) {
    ModelData* d = Data();
    if (d->subObjectCount == 0 || IsGutted()) return nullptr;
    ModelExplorer* e = static_cast<ModelExplorer*>(Orn_TempAlloc(sizeof(ModelExplorer)));
    if (!e) return nullptr;
    memset(e, 0, sizeof(*e));
    e->model = this;
    ExploreRestart(e);
    // The totals come from a separate walk that leaves the explorer on its first triangle. Strips
    // without a triangle still count as strips, and their vertices are counted too.
    if (vertices || faces || strips) {
        int nv = 0, nf = 0, ns = 0;
        for (int i = 0; i < d->subObjectCount; i++)
            for (int k = 0; k < d->subObjects[i].materialCount; k++) {
                const ModelMaterialEntry& entry = d->subObjects[i].materials[k];
                const u8* strip = GetStripData(&entry);
                for (u32 s = 0; s < entry.stripCount; s++) {
                    int n = ReadBE16(strip + 2);
                    int effective = LeadingDuplicate(strip) ? n - 1 : n;
                    nv += effective;
                    // Six stored vertices with a leading duplicate count as 5 vertices and 3
                    // faces; strips of two or fewer add no face.
                    nf += effective > 2 ? effective - 2 : 0;
                    ns++;
                    strip += kMdgStripHeaderBytes + n * kMdgVertexBytes;
                }
            }
        if (vertices) *vertices = nv;
        if (faces) *faces = nf;
        if (strips) *strips = ns;
    }
    return e;
}

// The explorer already stands on a triangle after Explore, so read that one before the first call
// here.
bool Model::ExploreNextFace(ModelExplorer* e) {
    if (e->subObject >= Data()->subObjectCount) return false;
    if (e->vertex < e->count) {
        bool skinned = Data()->subObjects[e->subObject].skinned;
        // Overwrites the oldest vertex only. After A B C, vertex D goes to slot 0 and gives D B C,
        // a rotation of B C D, so the orientation is that of the strip and only winding has to
        // flip.
        Model_DecodeVertex(e->next, skinned, &e->vertices[e->vertex % 3]);
        e->next += kMdgVertexBytes;
        e->vertex++;
        e->winding ^= 1;
        e->face++;
        return true;
    }
    e->strip += kMdgStripHeaderBytes + e->storedCount * kMdgVertexBytes;
    e->stripIndex++;
    return Settle(e);
}

bool Model::ExploreNextMaterial(ModelExplorer* e) {
    if (e->subObject >= Data()->subObjectCount) return false;
    e->entry++;
    e->stripIndex = 0;
    // Clearing strip makes Settle look up the new entry's data instead of continuing in the old
    // one.
    e->strip = nullptr;
    return Settle(e);
}

bool Model::ExploreNextSubObject(ModelExplorer* e) {
    if (e->subObject >= Data()->subObjectCount) return false;
    e->subObject++;
    e->entry = e->stripIndex = 0;
    e->strip = nullptr;
    return Settle(e);
}

u32 Model::ExploreGetStripHandle(ModelExplorer* e) {
    // The byte offset of the current triangle's oldest vertex, since next lies just past its
    // third. ExploreBuildVertex with i from 0 to 2 then gives the triangle in strip order, which
    // can differ from the slot order in vertices.
    return u32(e->next - 3 * kMdgVertexBytes - Data()->geometry);
}

bool Model::ExploreBuildVertex(unsigned int handle, int i, ModelExplorerVertex* out) {
    const ModelData* d = Data();
    // Computed in 64 bits so that a large handle cannot wrap round and pass the size test below.
    u64 at = u64(handle) + u64(i) * kMdgVertexBytes;
    if (!d->geometry || i < 0 || at + kMdgVertexBytes > u64(d->geometrySize)) return false;
    DecodeCommon(d->geometry + at, out);
    return true;
}

void Model::ExploreClose(ModelExplorer* e) {
    Orn_TempFree(e);
}
