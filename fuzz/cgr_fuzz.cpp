// libFuzzer target: ".cgr" images of any shape must be refused or queried without reading
// outside the image.
#include <cstring>
#include <vector>

#include "engine/collision/colmodel.h"
#include "engine/core/heap.h"

// Builds a collision model from the input in a private heap that is set up once and kept, then
// puts ray, swept-sphere, sphere and triangle queries to it. Each input works between a heap mark
// and its release. A null model means the image was refused, and the queries are skipped.
static OrnHeap* FuzzHeap() {
    static std::vector<u8> memory;
    static OrnHeap heap;
    if (memory.empty()) {
        OrnHeap::InitModule();
        memory.assign(size_t(64) << 20, 0);
        // Rounding up to 32 bytes skips at most 31, which the 64 bytes held back from the heap's
        // size cover.
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(int(memory.size()) - 64, 4, "Fuzz", aligned);
        heap.Push();
    }
    return &heap;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(16) << 20)) return 0;
    OrnHeap* heap = FuzzHeap();
    u8* mark = heap->Mark();
    u8* image = ORN_NEW u8[size + 1];
    if (size) memcpy(image, data, size);
    OrnCollisionModel* model = OrnCollisionModel::Create(image, int(size));
    if (model) {
        const OrnCollisionAABB& b = model->GetBounds();
        OrnVector3 mid = (b.min + b.max) * 0.5f;
        OrnVector3 top(mid.x + 0.37f, b.max.y + 10.0f, mid.z - 0.21f);
        OrnVector3 bottom(mid.x - 0.13f, b.min.y - 10.0f, mid.z + 0.29f);
        OrnCollisionRay rays[3];
        rays[0].Init(top, bottom, 0.0f, 0);
        rays[1].Init(b.min, b.max, 5.0f, 1);
        // Start and end coincide, so this ray has no length; bounds 40 wide in x give 40 * 0.25 +
        // 1 = 11.
        rays[2].Init(mid, mid, (b.max.x - b.min.x) * 0.25f + 1.0f, 0);
        OrnCollisionResult results[8];
        for (OrnCollisionRay& ray : rays) {
            results[0].Init();
            model->RayTest(ray, &results[0]);
            results[0].Init();
            model->SweepSphereTest(ray, &results[0]);
            for (OrnCollisionResult& r : results)
                r.Init();
            model->SphereTest(ray, results, 8);
        }
        OrnVector3 verts[3];
        // The last two indices do not fit in 16 bits.
        for (u32 tri : {0u, 1u, 0xFFFFu, 0x12345u, 0xFFFFFFFFu})
            model->GetVerts(tri, verts);
        model->Deinit();
        Orn_Delete(model);
    }
    heap->Release(mark);
    return 0;
}
