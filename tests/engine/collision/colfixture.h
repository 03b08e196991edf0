// Shared set-up of the collision tests: an engine heap, in-memory collision files served
// through the file system's load intercept, and small mesh builders.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/collision/collision.h"
#include "engine/collision/colmodel.h"
#include "engine/collision/colservices.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/str.h"
#include "tests/support/heapfixture.h"
#include "tools/cgr/cgrwriter.h"
#include "tests/support/vectors.h"

namespace coltest {

inline std::map<std::string, std::vector<u8>>& Files() {
    static std::map<std::string, std::vector<u8>> files;
    return files;
}

// Serves the files above to FileSys_Load as the file layer would: a new block of the current
// heap with a NUL after the data.
inline void* ServeFile(const char* name, int* size, void* buffer, int, int*) {
    for (auto& [key, bytes] : Files()) {
        if (buffer || Str_CompareIgnoreCase(key.c_str(), name) != 0) continue;
        u8* block = ORN_NEW u8[bytes.size() + 1];
        if (!block) return nullptr;
        memcpy(block, bytes.data(), bytes.size());
        block[bytes.size()] = 0;
        if (size) *size = int(bytes.size());
        return block;
    }
    return nullptr;
}

// A copy of the bytes in a block of the current heap, as the file layer hands it over.
inline void* HeapImage(const std::vector<u8>& bytes) {
    u8* block = ORN_NEW u8[bytes.size() + 1];
    if (!bytes.empty()) memcpy(block, bytes.data(), bytes.size());
    return block;
}

struct CollisionTest : HeapTest {
    CollisionTest() : HeapTest(64 << 20, 16, "ColTest") {}

    void SetUp() override {
        HeapTest::SetUp();
        Files().clear();
        OrnCollision_ResetServices();
        // No archives (another test's may still be listed): only the files above exist.
        FileSys_InitModule();
        FileSys_SetLoadInterceptHandler(ServeFile);
    }
    void TearDown() override {
        OrnCollision_Deinit();
        OrnCollision_ResetServices();
        FileSys_SetLoadInterceptHandler(nullptr);
        Files().clear();
        HeapTest::TearDown();
    }
};

// A mesh under construction for the writer.
struct MeshBuilder {
    cgr::Mesh mesh;
    cgr::Options options;

    u32 Vertex(float x, float y, float z, u8 r = 255, u8 g = 255, u8 b = 255, u8 a = 255) {
        mesh.vertices.push_back({x, y, z, {r, g, b, a}});
        return u32(mesh.vertices.size() - 1);
    }
    u32 Material(u32 mask) {
        for (size_t i = 0; i < mesh.materialMasks.size(); i++)
            if (mesh.materialMasks[i] == mask) return u32(i);
        mesh.materialMasks.push_back(mask);
        return u32(mesh.materialMasks.size() - 1);
    }
    void Tri(u32 a, u32 b, u32 c, u32 mask = 0) {
        mesh.triangles.push_back({{a, b, c}, Material(mask), 0});
    }
    void Tri(OrnVector3 a, OrnVector3 b, OrnVector3 c, u32 mask = 0) {
        Tri(Vertex(a.x, a.y, a.z), Vertex(b.x, b.y, b.z), Vertex(c.x, c.y, c.z), mask);
    }
    // A horizontal square at height y from (x0, z0) to (x1, z1), two triangles.
    void Floor(float x0, float z0, float x1, float z1, float y, u32 mask = 0) {
        u32 a = Vertex(x0, y, z0), b = Vertex(x1, y, z0), c = Vertex(x1, y, z1),
            d = Vertex(x0, y, z1);
        Tri(a, b, c, mask);
        Tri(a, c, d, mask);
    }
    std::vector<u8> Bytes() const {
        std::vector<u8> out;
        std::string error;
        EXPECT_TRUE(cgr::Write(mesh, options, &out, &error)) << error;
        return out;
    }
    // Registers the file "<name>.cgr".
    void Save(const std::string& name) const { Files()[name + ".cgr"] = Bytes(); }
};

inline OrnCollisionGridModel* Load(const std::vector<u8>& bytes) {
    return static_cast<OrnCollisionGridModel*>(
        OrnCollisionModel::Create(HeapImage(bytes), int(bytes.size())));
}

inline OrnCollisionResult Fresh() {
    OrnCollisionResult r{};
    r.Init();
    return r;
}

} // namespace coltest
