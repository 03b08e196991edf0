// Collision files read from the disc through the file system, and the collision-mode field of
// ini files.
#include "engine/collision/colfile.h"

#include "engine/core/ini.h"
#include "tests/engine/collision/colfixture.h"
#include "tests/engine/core/discfixture.h"

namespace {

using coltest::MeshBuilder;

class CollisionDisc : public DiscTest {
  protected:
    void TearDown() override {
        // Collision is shut down first, while the base fixture's set-up is still in place.
        OrnCollision_Deinit();
        DiscTest::TearDown();
    }
    static std::string Floor(float y) {
        MeshBuilder b;
        b.Floor(-100.0f, -100.0f, 100.0f, 100.0f, y, 0x10);
        // An upright triangle at the z = -100 edge, 50 units high and with its own mask. It gives
        // the mesh some height, and the test rays at z = 20 pass it by, so they report the floor's
        // 0x10.
        b.Tri(V(-100.0f, y, -100.0f), V(100.0f, y, -100.0f), V(0.0f, y + 50.0f, -100.0f), 0x20);
        std::vector<u8> bytes = b.Bytes();
        // Built from iterators, since the binary data contains zero bytes that would end a C
        // string.
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(CollisionDisc, ZoneGeometryComesFromTheArchives) {
    // The patch archive's copy of the zone wins over the data archive's.
    WriteArchive("Patch_GC.zfa", {{"Zone_allb.cgr", Floor(10.0f)}});
    WriteArchive("Data_GC.zfa", {{"zone_allb.cgr", Floor(0.0f)}, {"bad_allb.cgr", "short"}});
    // The archive registered first is searched first, so this order decides which copy wins. The
    // names differ in case between the archives and the request, and still match.
    ASSERT_TRUE(FileSys_RegisterArchive("Patch_GC.zfa", false));
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));

    int size = 0;
    void* image = OrnCollision_ReadCgrFile("ZONE_ALLB", &size);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(size_t(size), Floor(10.0f).size());
    // The image belongs to the caller, who has to free it.
    OrnHeap::FreeFromAnyHeap(image, nullptr, 0);
    EXPECT_EQ(OrnCollision_ReadCgrFile("missing_allb", &size), nullptr);

    const char* names[] = {"zone", "missing", "bad"};
    OrnCollisionManager manager;
    // Init takes the bare zone name and finds "zone_allb.cgr" from "zone", while ReLoad below is
    // given the name with its suffix.
    manager.Init(const_cast<char**>(names), -1, 8, nullptr, 3);
    EXPECT_EQ(manager.ZoneModelCount(), 1); // the missing and the damaged file are skipped
    OrnCollision_Init();
    OrnCollision_AddManager(&manager);
    OrnCollisionResult r = coltest::Fresh();
    ASSERT_TRUE(OrnCollision_RayCollide(V(5.0f, 100.0f, 20.0f), V(5.0f, -100.0f, 20.0f), &r,
                                        ORN_COLLISION_ALL, 0));
    // The height tells the copies apart: 10 can only come from the patch archive, as the other
    // floor lies at 0.
    EXPECT_FLOAT_EQ(r.point.y, 10.0f);
    EXPECT_FLOAT_EQ(r.normal.y, 1.0f);
    EXPECT_EQ(r.flags, 0x10u);
    EXPECT_EQ(r.kind, ORN_COLLISION_KIND_ZONE);

    // A model reloaded after a swap-out reads its file again.
    OrnCollisionModel* zone = manager.ZoneModel(0);
    // The model stays in the manager after unloading and simply stops answering, so the same
    // pointer can be reloaded.
    zone->UnLoad();
    EXPECT_FALSE(OrnCollision_RayCollide(V(5.0f, 100.0f, 20.0f), V(5.0f, -100.0f, 20.0f), &r,
                                         ORN_COLLISION_ALL, 0));
    zone->ReLoad("zone_allb");
    EXPECT_TRUE(OrnCollision_RayCollide(V(5.0f, 100.0f, 20.0f), V(5.0f, -100.0f, 20.0f), &r,
                                        ORN_COLLISION_ALL, 0));
    manager.Deinit();
}

TEST_F(CollisionDisc, CollisionModeFieldsAreReadWordByWord) {
    OrnIni ini{};
    const std::string text = "collisionMode = static, GROUND\n"
                             "CollisionMode = Dynamic static\n"
                             "collisionMode = all\n"
                             "collisionMode = ground\n"
                             "collisionMode = none, 12\n"
                             "collisionMode\n"
                             "cameraMode = static\n";
    ini.ParseData(text.c_str(), int(text.size()), 0);
    const struct {
        bool taken;
        int mode;
    } expected[] = {{true, 5}, {true, 3}, {true, 7}, {true, 4}, {true, 0}, {true, 0}, {false, -1}};
    // The words are bits that add up: static 1, dynamic 2, ground 4. So "static, GROUND" gives 5,
    // "Dynamic static" 3 and "all" 7, while "none, 12" adds nothing.
    OrnIniLine* line = ini.GetFirstLine();
    for (const auto& e : expected) {
        ASSERT_NE(line, nullptr);
        // Starting at -1 separates two outcomes: a field without a value is taken and writes 0,
        // while a field of another name is refused and leaves the variable alone.
        int mode = -1;
        EXPECT_EQ(OrnCollision_LoadCollisionMode(line, "collisionMode", &mode), e.taken)
            << line->GetFieldName();
        EXPECT_EQ(mode, e.mode) << line->GetFieldName();
        line = ini.GetNextLine();
    }
    EXPECT_EQ(line, nullptr);
    ini.Deinit();
}

} // namespace
