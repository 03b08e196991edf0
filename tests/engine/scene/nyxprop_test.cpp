// NyxProp: sub-object prefixes and level-of-detail tables, collision items through the real
// collision manager, the ground colour, the camera fade, keys, and the animation-script
// branch against a stub service table.
#include <memory>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/sceneservices.h"
#include "tests/engine/render/modelfixture.h"
#include "tools/cgr/cgrwriter.h"

namespace {

// Callers hand in a freshly declared local OrnIni, so it is zeroed before ParseData works on it.
// The parsed object then belongs to the caller, who ends with Deinit once the lines have been
// read.
void ParseText(OrnIni* ini, const std::string& text) {
    memset(ini, 0, sizeof(*ini));
    ini->ParseData(text.c_str(), int(text.size()), 0);
}

// The underscore is what makes a prefix count: "c_" is a collision sub-object even with nothing
// after it, while "C", "A" and "A1" without one are plain. Letter case is ignored, and a letter
// outside the known set, as in "B_x", is plain too.
TEST(NyxPropNames, PrefixesInAnyCaseAndShortNames) {
    struct Case {
        const char* name;
        NyxSubObjectKind kind;
    } cases[] = {{"C_box", kSubCollision}, {"c_", kSubCollision}, {"C", kSubPlain},
                 {"L_S", kSubLine},        {"l_", kSubLine},      {"F_help", kSubHelper},
                 {"A_body", kSubLod},      {"m_x", kSubLod},      {"A1_Far", kSubFar},
                 {"m1_far", kSubFar},      {"A1", kSubPlain},     {"A", kSubPlain},
                 {"", kSubPlain},          {"Body", kSubPlain},   {"B_x", kSubPlain}};
    for (const Case& c : cases)
        EXPECT_EQ(NyxProp_SubObjectKind(c.name), c.kind) << '"' << c.name << '"';
    // A null name is valid input and gives the same kind as an empty one.
    EXPECT_EQ(NyxProp_SubObjectKind(nullptr), kSubPlain);
}

// The suffix counts only as an underscore, an X and exactly two digits at the end of the name: the
// first digit is the first band, the second the last. One digit, three digits, another letter or a
// trailing non-digit all fall back to the full range 0 to 7. "A_Tree_X52" is returned as 5 and 2
// without swapping, a reversed range that covers no band.
TEST(NyxPropNames, LodBandsFromTheXSuffix) {
    struct Case {
        const char* name;
        int first, last;
    } cases[] = {
        {"A_Tree_X25", 2, 5}, {"a_tree_x25", 2, 5},  {"A_X07", 0, 7},      {"A_Tree", 0, 7},
        {"A_Tree_X2", 0, 7},  {"A_Tree_X253", 0, 7}, {"A_Tree_Y25", 0, 7}, {"A_Tree_X2a", 0, 7},
        {"A_Tree_", 0, 7},    {"A_Tree_X52", 5, 2},  {"A_", 0, 7},
    };
    for (const Case& c : cases) {
        // Both outputs start at -1, which is no band, so a call that left one unwritten would fail
        // the comparison.
        int a = -1, b = -1;
        NyxProp_LodBands(c.name, &a, &b);
        EXPECT_EQ(a, c.first) << c.name;
        EXPECT_EQ(b, c.last) << c.name;
    }
}

// Which bands enable sub-object i in a table.
std::vector<int> EnabledBands(const u8* table, int i) {
    // A table starts with one byte per band, the offset of that band's list from the start of the
    // table. A list entry holds the sub-object index times two, plus 1 if the sub-object is on in
    // that band, and 255 ends the list. So 0x05 means sub-object 2 on, and 0x04 means sub-object 2
    // off.
    std::vector<int> bands;
    for (int band = 0; band < kLodBands; band++)
        for (const u8* e = table + table[band]; *e != 255; e++)
            if ((*e >> 1) == i && (*e & 1)) bands.push_back(band);
    return bands;
}

// A far sub-object anywhere in the model takes bands 6 and 7 for itself, and the other
// level-of-detail sub-objects are cut off after band 5. That is why "A_Tree_X37" beside "m1_far"
// keeps 3, 4 and 5, while "A_Tree" alone keeps all eight bands.
TEST(NyxPropLod, BandsWithAndWithoutFarSubObjects) {
    using Bands = std::vector<int>;
    struct Case {
        std::vector<const char*> names;
        int subObject;
        Bands bands;
    } cases[] = {
        {{"A_Tree_X25", "C_box"}, 0, {2, 3, 4, 5}},
        {{"A_Tree", "A1_Far"}, 0, {0, 1, 2, 3, 4, 5}},
        {{"A_Tree", "A1_Far"}, 1, {6, 7}},
        {{"A_Tree"}, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{"A_Tree_X52"}, 0, {}},
        {{"A_Tree_X37", "m1_far"}, 0, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        u8 table[kLodTableMax];
        // The return value is the table's size in bytes, with 0 for failure. It must be checked
        // before decoding, because the buffer is uninitialised and EnabledBands would otherwise
        // follow random offsets.
        ASSERT_GT(NyxProp_BuildLodTable(c.names.data(), int(c.names.size()), table), 0);
        EXPECT_EQ(EnabledBands(table, c.subObject), c.bands)
            << c.names[0] << " sub-object " << c.subObject;
    }
}

TEST(NyxPropLod, TableBytesOfASmallModel) {
    const char* names[] = {"A_Tree_X25", "C_Box", "A1_Far", "M_Rock"};
    u8 table[kLodTableMax];
    // The collision sub-object gets no entry, so three names remain per band. Each list is three
    // entries and an end mark, 4 bytes, and 8 offsets plus 8 lists of 4 make 40.
    ASSERT_EQ(NyxProp_BuildLodTable(names, 4, table), 40);
    // The entry bytes keep the original indices 0, 2 and 3 although index 1 is skipped. The rock
    // has no suffix, but the far sub-object still limits it: 0x07 (index 3, on) up to band 5, then
    // 0x06 (index 3, off).
    const u8 expect[40] = {
        8,    12,   16,   20,   24,   28,   32,   36,   // offsets of bands 0..7
        0x00, 0x04, 0x07, 0xFF, 0x00, 0x04, 0x07, 0xFF, // bands 0, 1: tree off, far off
        0x01, 0x04, 0x07, 0xFF, 0x01, 0x04, 0x07, 0xFF, // bands 2..5: tree on
        0x01, 0x04, 0x07, 0xFF, 0x01, 0x04, 0x07, 0xFF, //
        0x00, 0x05, 0x06, 0xFF, 0x00, 0x05, 0x06, 0xFF, // bands 6, 7: only the far one
    };
    EXPECT_EQ(0, memcmp(table, expect, sizeof(expect)));
}

TEST(NyxPropLod, IndicesAndSizesABytePerEntryCannotHold) {
    // Sub-objects 127 and 128 would be written as 254/255 (the end mark) and 0/1: they are
    // left out, leaving each band's list empty.
    std::vector<const char*> names(129, "body");
    names[127] = "A_late";
    names[128] = "A_later";
    u8 table[kLodTableMax];
    // 16 bytes are 8 offsets followed by 8 lone end marks. The plain "body" names add nothing, so
    // an entry here could only come from the two late sub-objects.
    ASSERT_EQ(NyxProp_BuildLodTable(names.data(), 129, table), 16);
    for (int band = 0; band < kLodBands; band++)
        EXPECT_EQ(table[table[band]], 255);

    // 8 offsets and 8 lists of n entries and an end mark: 29 fit in 248 bytes, 30 do not.
    std::vector<const char*> many(30, "A_x");
    // The sum is 8 + 8 * (29 + 1) = 248. One more name gives 8 + 8 * 31 = 256, and the builder
    // then reports 0 instead of a shortened table.
    EXPECT_EQ(NyxProp_BuildLodTable(many.data(), 29, table), 248);
    EXPECT_EQ(NyxProp_BuildLodTable(many.data(), 30, table), 0);
}

// ---- props on real models and a real collision world ----

std::vector<u8> CgrBytes(const cgr::Mesh& mesh) {
    std::vector<u8> out;
    std::string error;
    cgr::Options options;
    // A failed write is reported here but does not stop the helper, so the caller still receives
    // whatever bytes were produced.
    EXPECT_TRUE(cgr::Write(mesh, options, &out, &error)) << error;
    return out;
}

// A horizontal square at height y, every vertex of the colour.
cgr::Mesh Square(float x0, float z0, float x1, float z1, float y, u8 r, u8 g, u8 b) {
    cgr::Mesh m;
    // The corners run around the edge of the square, so the two triangles below can share the
    // diagonal from vertex 0 to vertex 2 and cover it without overlap.
    m.vertices = {{x0, y, z0, {r, g, b, 255}},
                  {x1, y, z0, {r, g, b, 255}},
                  {x1, y, z1, {r, g, b, 255}},
                  {x0, y, z1, {r, g, b, 255}}};
    m.materialMasks = {0};
    m.triangles = {{{0, 1, 2}, 0, 0}, {{0, 2, 3}, 0, 0}};
    return m;
}

// A crate 20 high: body, collision box, helper, ledge ribbon and a far version.
const char* kCrate = "o A_body_X05\nusemtl red\n"
                     "v -10 0 -10\nv 10 0 -10\nv 10 20 -10\nv -10 20 -10\nf 1 2 3 4\n"
                     "o C_box\nusemtl red\nv -10 5 -10\nv 10 5 -10\nv 10 5 10\nf 5 6 7\n"
                     "o F_help\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 8 9 10\n"
                     "o L_S\nusemtl red\nv -10 20 -10\nv -10 20 -9\nv 10 20 -10\nv 10 20 -9\n"
                     "vt 0 0\nvt 1 0\nstrip 11/1 12/1 13/2 14/2\n"
                     "o A1_far\nusemtl red\nv -10 0 0\nv 10 0 0\nv 0 20 0\nf 15 16 17\n";

// Takes the place of an OrnAnimScript behind the service table. The stub entries write down what
// the prop asked for, and the test reads it back afterwards.
struct StubScript {
    std::string name;
    Model* model;
    std::vector<std::string> anims;
    std::vector<std::string> asked;
    OrnAnim* started = nullptr;
    // The -1 values here and below mean "not called yet": the test expects a speed of 1, a blend
    // and flags of 0, and jump positions from 0 up to 1, so none of them can be mistaken for it.
    float speed = -1, blend = -1;
    int flags = -1;
    float jumpedTo = -1;
    int animated = 0;
    bool destroyed = false;
};

// Builds one small world per test: a zone floor, a crate type with its collision file, a line
// manager and the module set up to use them.
class NyxPropTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        OrnScene_ResetServices();
        // A fixed frame time, so that anything depending on it comes out the same in every run.
        gUpdateTimeDelta = 0.1f;
        // The zone: green floor for x < 0, white for x > 0, nothing beyond x = 200.
        cgr::Mesh floor = Square(-200, -200, 0, 200, 0, 0, 102, 0);
        cgr::Mesh white = Square(0, -200, 200, 200, 0, 255, 255, 255);
        // Both halves go into a single zone mesh. The white vertices are appended after the green
        // square's four, so their indices start at 4 and the triangles below repeat Square's split
        // with 4 added.
        for (auto v : white.vertices)
            floor.vertices.push_back(v);
        floor.triangles.push_back({{4, 5, 6}, 0, 0});
        floor.triangles.push_back({{4, 6, 7}, 0, 0});
        auto zone = CgrBytes(floor);
        Add("demo_allb.cgr", std::string(zone.begin(), zone.end()));
        // The crate's collision box: a square at height 5, orange.
        auto box = CgrBytes(Square(-10, -10, 10, 10, 5, 255, 102, 0));
        // This file, and not the C_box sub-object in the model, is what the crate's collision item
        // loads: the swap test finds its template under "crate_01b".
        Add("crate_01b.cgr", std::string(box.begin(), box.end()));
        // Tests refer to the sub-objects by their order in this model: 0 body, 1 collision, 2
        // helper, 3 ledge, 4 far version. The body's X05 suffix gives it bands 0 to 5, which
        // leaves 6 and 7 to the far one.
        AddModel("crate", kCrate);
        Start();
        OrnScene_InstallModelServices();
        OrnCollision_Init();
        char* zones[] = {const_cast<char*>("demo")};
        collision.Init(zones, -1, 64, nullptr, 1);
        OrnCollision_AddManager(&collision);
        lines.Init(nullptr, nullptr);
        collisionPtr = &collision;
        linesPtr = &lines;
        // The info carries the addresses of the two pointers and of the minimum alpha, not their
        // values. They are fixture members so that they outlive SetUp.
        NyxPropModuleInfo info{256, &collisionPtr, &linesPtr, &minAlpha, nullptr, 0};
        NyxProp_InitModule(&info);

        // Init comes first because it sets the defaults. Name and model are filled in next, before
        // CreateGeometry and before any prop points at this descriptor.
        desc.Init();
        desc.name = const_cast<char*>("crate");
        desc.model = Model::Create("crate", nullptr);
        desc.CreateGeometry();
    }
    // Props go first, since they point at the descriptor and have entries in the line manager and
    // the collision world. Those are closed after them, and the module loses its pointers before
    // the fixture members disappear.
    void TearDown() override {
        for (auto& p : props)
            p->Deinit();
        props.clear();
        desc.Deinit();
        lines.Deinit();
        collision.Deinit();
        OrnCollision_Deinit();
        NyxProp_InitModule(nullptr);
        OrnScene_ResetServices();
        Purge(3);
        ModelTest::TearDown();
    }
    // A prop of the crate type at pos, through LoadDone and the first swap-in.
    NyxProp* Place(OrnVector3 pos, u32 extraFlags = 0, bool swapIn = true) {
        // Each prop has its own allocation because collision items and line records keep its
        // address. When the vector grows, the owning pointers move but the props stay where they
        // are.
        props.push_back(std::make_unique<NyxProp>());
        NyxProp* p = props.back().get();
        p->descriptor = &desc;
        p->Init();
        p->flags |= extraFlags;
        p->CreateGeometry();
        // The position travels through a load record shared by the whole class, so it has to be
        // set just before the LoadDone that uses it.
        OrnProp::loadInfo.pos = pos;
        p->LoadDone();
        // Collision and lines are registered at swap-in. Passing false lets a test change flags,
        // keys or colour before that happens.
        if (swapIn) p->OnPropSwapIn();
        return p;
    }
    // Links of the prop's collision item in the cells' static (1) or dynamic (2) lists.
    int Links(NyxProp* p, int kind) {
        // Each cell's list is circular with a sentinel, so the walk ends on returning to it. An
        // item covering several cells is counted once per cell, so callers should test for zero or
        // more than zero, not for an exact number.
        int n = 0;
        for (int c = 0; c < collision.CellsPerSide() * collision.CellsPerSide(); c++) {
            OrnCollisionLink* s = collision.CellList(c, kind);
            for (OrnCollisionLink* l = s->next; l != s; l = l->next)
                n += l->item == p->collisionInfo.item;
        }
        return n;
    }

    OrnCollisionManager collision;
    NyxLineManager lines;
    OrnCollisionManager* collisionPtr = nullptr;
    NyxLineManager* linesPtr = nullptr;
    float minAlpha = 0.3f;
    NyxPropDescriptor desc;
    std::vector<std::unique_ptr<NyxProp>> props;
};

} // namespace

TEST_F(NyxPropTest, SwapInHidesHelpersAndRegistersCollisionAndLines) {
    NyxProp* p = Place(OrnVector3(-50, 0, 0));
    ASSERT_NE(p->model, nullptr);
    // The prop's matrix is the model's own placement and not a copy, hence the comparison of
    // addresses.
    EXPECT_EQ(p->matrix, &p->model->placement);
    EXPECT_TRUE(p->model->IsSubObjectEnabled(0));
    EXPECT_FALSE(p->model->IsSubObjectEnabled(1)); // C_
    EXPECT_FALSE(p->model->IsSubObjectEnabled(2)); // F_
    EXPECT_FALSE(p->model->IsSubObjectEnabled(3)); // L_
    ASSERT_NE(p->collisionInfo.item, nullptr);
    EXPECT_EQ(p->collisionInfo.owner, p);
    EXPECT_TRUE(p->collisionInfo.enabled);
    EXPECT_EQ(p->reserved, 1);
    // Interactive: its ledge is found on top of the crate.
    NyxLineTraverser t{};
    // The ribbon spans x -10 to 10 and z -10 to -9 at height 20 in the model. With the prop at x =
    // -50 its centre lies at (-50, 20, -9.5), which is the point searched for.
    ASSERT_TRUE(lines.FindLine(OrnVector3(-50, 20, -9.5f), 1.0f, OrnVector3(0, 0, 0), -1.0f, &t,
                               kLineS, nullptr));
    EXPECT_EQ(t.prop->prop, p);
}

TEST_F(NyxPropTest, CollisionModesByListKindAndNoCollision) {
    struct Case {
        u32 flags;
        int staticLinks, dynamicLinks; // > 0 means some
        bool item;
    } cases[] = {
        {kListStatic, 1, 0, true},
        {kListDynamic, 0, 1, true},
        {kListGlobal, 0, 1, true},
        {u32(kListStatic) | kPropNoCollision, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        NyxProp* p = Place(OrnVector3(-50, 0, 0), 0, false);
        // Only the list-kind bits are replaced. The no-collision bit lies outside that choice and
        // is added by the last case. Static props must land in the cells' static lists, while
        // dynamic and global ones share the dynamic lists.
        p->flags = (p->flags & ~u32(kPropListKindMask)) | c.flags;
        p->OnPropSwapIn();
        EXPECT_EQ(p->collisionInfo.item != nullptr, c.item);
        // The collision sub-object stays hidden even where no item is made, so switching collision
        // off does not make the box visible.
        EXPECT_FALSE(p->model->IsSubObjectEnabled(1));
        if (!c.item) continue;
        EXPECT_EQ(Links(p, 1) > 0, c.staticLinks > 0);
        EXPECT_EQ(Links(p, 2) > 0, c.dynamicLinks > 0);
    }
}

TEST_F(NyxPropTest, CollideFalseKeyAddsNothing) {
    // Swap-in is held back because the key sets a flag that is looked at when the item would be
    // created. Read after swap-in, it would come too late for this check.
    NyxProp* p = Place(OrnVector3(-50, 0, 0), 0, false);
    OrnIni ini;
    ParseText(&ini, "collide = false\n");
    for (OrnIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine())
        p->LoadLine(l);
    EXPECT_TRUE(p->flags & kPropNoCollision);
    p->OnPropSwapIn();
    EXPECT_EQ(p->collisionInfo.item, nullptr);
    EXPECT_FALSE(p->model->IsSubObjectEnabled(1));
    ini.Deinit();
}

TEST_F(NyxPropTest, SwapOutUnloadsAndSwapInReloadsWithoutAddingAgain) {
    NyxProp* p = Place(OrnVector3(-50, 0, 0));
    OrnCollisionItem* item = p->collisionInfo.item;
    // The template counts the loaded items that use it. Swapping out drops the count from 1 to 0
    // but leaves the prop's item in place, so swapping in again only has to load it and bring the
    // count back to 1.
    OrnCollisionTemplate* t = collision.FindTemplate("crate_01b");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->refCount, 1);
    p->OnPropSwapOut();
    EXPECT_FALSE(p->collisionInfo.enabled);
    EXPECT_EQ(t->refCount, 0);
    EXPECT_FALSE(p->model->IsSubObjectEnabled(1));
    p->OnPropSwapIn();
    EXPECT_EQ(p->collisionInfo.item, item); // reloaded, not added again
    EXPECT_EQ(t->refCount, 1);
    EXPECT_TRUE(p->collisionInfo.enabled);
    // Lines were registered once: one record for the prop.
    int records = 0;
    for (NyxLineProp* r = lines.propHead.next; r != &lines.propHead; r = r->next)
        records += r->prop == p;
    EXPECT_EQ(records, 1);
}

TEST_F(NyxPropTest, GroundColourFromTheFloorAPropOrNothing) {
    // Level geometry: + 0.2, clamped; the crate's own box at height 5 is not hit.
    NyxProp* green = Place(OrnVector3(-50, 0, 0));
    // The floor's 102 / 255 is 0.4, so (0, 0.4, 0) plus 0.2 gives (0.2, 0.6, 0.2). On the white
    // half 1.2 is clamped to 1.
    EXPECT_NEAR(green->model->colour.x, 0.2f, 1e-5f);
    EXPECT_NEAR(green->model->colour.y, 0.6f, 1e-5f);
    EXPECT_NEAR(green->model->colour.z, 0.2f, 1e-5f);
    EXPECT_EQ(green->model->colour.w, 1.0f);
    NyxProp* white = Place(OrnVector3(50, 0, 0));
    EXPECT_EQ(white->model->colour.x, 1.0f);
    EXPECT_EQ(white->model->colour.y, 1.0f);

    // A miss leaves the colour as it was.
    NyxProp* away = Place(OrnVector3(500, 0, 0), 0, false);
    away->model->colour = OrnVector4(0.25f, 0.5f, 0.75f, 0.5f);
    away->OnPropSwapIn();
    EXPECT_EQ(away->model->colour.x, 0.25f);
    EXPECT_EQ(away->model->colour.w, 0.5f);

    // A ground ray tests the zone models only, so the crate standing on another one takes
    // the floor's colour through it: its own and the other's boxes are not hit.
    NyxProp* stacked = Place(OrnVector3(-50, 10, 0));
    // The lower crate's box at height 5 lies between this prop and the floor. Had the ray hit it,
    // the prop rule would give a green of 0.4 * 0.6 = 0.24 instead of 0.6.
    EXPECT_NEAR(stacked->model->colour.y, 0.6f, 1e-5f);
    EXPECT_TRUE(stacked->collisionInfo.enabled); // restored after the cast

    // The colour rule for a hit on a prop's item: the product with that prop's model colour.
    green->model->colour = OrnVector4(0.5f, 0.5f, 0.5f, 0.5f);
    OrnCollisionResult hit{};
    hit.colour = OrnVector4(1.0f, 0.4f, 0.0f, 1.0f);
    // The info pointer selects the rule: set, it leads to the owning prop and its model colour;
    // null, the hit counts as level geometry.
    hit.info = &green->collisionInfo;
    OrnVector4 c = NyxProp_GroundColour(hit);
    EXPECT_NEAR(c.x, 0.5f, 1e-6f);
    EXPECT_NEAR(c.y, 0.2f, 1e-6f);
    EXPECT_NEAR(c.z, 0.0f, 1e-6f);
    // Alpha is left out of the product: the prop's model has 0.5 here, yet the result is opaque.
    EXPECT_EQ(c.w, 1.0f);
    // Level geometry: plus 0.2, clamped.
    hit.info = nullptr;
    c = NyxProp_GroundColour(hit);
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_NEAR(c.y, 0.6f, 1e-6f);
    EXPECT_NEAR(c.z, 0.2f, 1e-6f);
}

TEST_F(NyxPropTest, CameraFadeAndRecovery) {
    // The type's flags are changed before the prop is placed, so that it starts out not updated
    // and not drawn last. Both states must flip while it is faded and return afterwards.
    desc.flags = (desc.flags & ~u32(kPropVeryLast)) | kPropNotUpdated;
    NyxProp* p = Place(OrnVector3(-50, 0, 0));
    OrnMessage m{kMsgCameraInTheWay};
    p->Message(&m);
    EXPECT_FLOAT_EQ(p->cameraAlpha, 0.7f);
    // Recovery happens in Update, so a faded prop has to be updated for a while even if its type
    // normally is not. Otherwise it would stay transparent.
    EXPECT_FALSE(p->flags & kPropNotUpdated);
    EXPECT_TRUE(p->flags & kPropVeryLast);
    p->Update();
    EXPECT_FLOAT_EQ(p->cameraAlpha, 0.85f);
    EXPECT_FALSE(p->flags & kPropNotUpdated);
    p->Update();
    // Each Update here gives back 0.15, from 0.7 to 0.85 to 1. The last value is compared exactly
    // because full alpha is also the point where the two flags are restored.
    EXPECT_EQ(p->cameraAlpha, 1.0f);
    EXPECT_TRUE(p->flags & kPropNotUpdated);
    EXPECT_FALSE(p->flags & kPropVeryLast);
    // Never below the game's minimum.
    for (int i = 0; i < 10; i++)
        p->Message(&m);
    EXPECT_FLOAT_EQ(p->cameraAlpha, 0.3f);
    // Other messages leave it alone.
    OrnMessage other{214};
    p->Message(&other);
    EXPECT_FLOAT_EQ(p->cameraAlpha, 0.3f);
}

TEST_F(NyxPropTest, DrawAlphaLodAndSetPos) {
    NyxProp* p = Place(OrnVector3(-50, 0, 0));
    p->alpha = 0.5f;
    p->cameraAlpha = 0.5f;
    p->lodLevel = 6;
    p->Draw();
    // The drawn alpha is the product of the prop's own alpha and the camera fade, 0.5 * 0.5.
    EXPECT_FLOAT_EQ(p->model->colour.w, 0.25f);
    EXPECT_FALSE(p->model->IsSubObjectEnabled(0)); // near body off in the far bands
    EXPECT_TRUE(p->model->IsSubObjectEnabled(4));  // far version on
    p->lodLevel = 2;
    p->Draw();
    EXPECT_TRUE(p->model->IsSubObjectEnabled(0));
    EXPECT_FALSE(p->model->IsSubObjectEnabled(4));

    OrnIni ini;
    ParseText(&ini, "bDrawAtFullAlpha = 1\n");
    EXPECT_TRUE(p->LoadLine(ini.GetFirstLine()));
    ini.Deinit();
    // Both alphas are still 0.5, so a result of 1 shows that the key bypasses them at draw time
    // and does not reset them.
    p->Draw();
    EXPECT_EQ(p->model->colour.w, 1.0f);

    p->SetPos(OrnVector3(1, 2, 3));
    // The translation sits in row 3 of the placement matrix.
    EXPECT_EQ(p->model->placement.m[3][0], 1.0f);
    EXPECT_EQ(p->model->placement.m[3][1], 2.0f);
    EXPECT_EQ(p->model->placement.m[3][2], 3.0f);

    p->Disable();
    EXPECT_FALSE(p->collisionInfo.enabled);
    p->Enable();
    EXPECT_TRUE(p->collisionInfo.enabled);
}

TEST_F(NyxPropTest, DescriptorKeysAndDefaults) {
    NyxPropDescriptor d;
    d.Init();
    EXPECT_EQ(d.nyxFlags, 7u);
    EXPECT_EQ(d.materialID, 0u);
    EXPECT_EQ(d.lodTable, nullptr);
    // One descriptor runs through all the cases, so each line starts from the flags the previous
    // one left: 7, 6, 4, 0, 8, 9. Reordering the cases changes the expected values. Both words and
    // digits are accepted as booleans.
    struct Case {
        const char* line;
        u32 nyxFlags;
    } cases[] = {
        {"bUseGroundColor = false", 6},  {"bUseLOD = false", 4},     {"bInteractive = 0", 0},
        {"bRandomAnimOffset = true", 8}, {"bUseGroundColor = 1", 9},
    };
    for (const Case& c : cases) {
        OrnIni ini;
        ParseText(&ini, std::string(c.line) + "\n");
        EXPECT_TRUE(d.LoadLine(ini.GetFirstLine())) << c.line;
        EXPECT_EQ(d.nyxFlags, c.nyxFlags) << c.line;
        ini.Deinit();
    }
    OrnIni ini;
    ParseText(&ini, "materialID = 12\n");
    EXPECT_TRUE(d.LoadLine(ini.GetFirstLine()));
    EXPECT_EQ(d.materialID, 12u);
    ini.Deinit();
    d.Deinit();
}

TEST_F(NyxPropTest, TypesWithoutModelOrWithoutScriptServicesAreGlobal) {
    NyxPropDescriptor bare;
    bare.Init();
    // This prop is not in the fixture's list, so the test must call Deinit itself, and must do so
    // before its descriptor goes.
    NyxProp p;
    p.descriptor = &bare;
    p.Init();
    p.CreateGeometry();
    p.OnPropSwapIn();
    EXPECT_EQ(p.ListKind(), kListGlobal);
    EXPECT_EQ(p.collisionInfo.item, nullptr);
    p.Deinit();
    bare.Deinit();
}

// ---- the animation-script branch against stub entries ----

namespace {
// The create entry captures nothing and receives just a name, so it finds the stub to fill through
// this global. It has to be set before the CreateGeometry of the prop under test.
StubScript* gStub = nullptr;
// The result is only a handle: the memory behind it is a StubScript, so it may be opened through
// the stub entries and by nothing that expects a real OrnAnimScript.
OrnAnimScript* AsScript(StubScript* s) {
    return reinterpret_cast<OrnAnimScript*>(s);
}
StubScript* AsStub(OrnAnimScript* s) {
    return reinterpret_cast<StubScript*>(s);
}
} // namespace

TEST_F(NyxPropTest, ScriptBranchStartsIdle01BeforeIdle) {
    OrnSceneServices s{};
    s.animScriptName = [](OrnAnimScript* sc) { return AsStub(sc)->name.c_str(); };
    s.animScriptCreate = [](const char* name) {
        gStub->name = name;
        gStub->model = Model::Create("crate", nullptr);
        return AsScript(gStub);
    };
    s.animScriptModel = [](OrnAnimScript* sc) { return AsStub(sc)->model; };
    s.animScriptFindEntry = [](OrnAnimScript* sc, const char* name) -> OrnAnim* {
        StubScript* st = AsStub(sc);
        st->asked.push_back(name);
        // The returned animation is really a pointer to the matching name inside the stub's list.
        // The test can therefore read it back as a string, as long as that list is not changed.
        for (const std::string& a : st->anims)
            if (a == name) return reinterpret_cast<OrnAnim*>(const_cast<char*>(a.c_str()));
        return nullptr;
    };
    s.animScriptSetAnim = [](OrnAnimScript* sc, OrnAnim* e, float speed, float blend, int flags) {
        StubScript* st = AsStub(sc);
        st->started = e;
        st->speed = speed;
        st->blend = blend;
        st->flags = flags;
    };
    s.animScriptJumpToPos = [](OrnAnimScript* sc, float pos) { AsStub(sc)->jumpedTo = pos; };
    s.animScriptAnimate = [](OrnAnimScript* sc) { AsStub(sc)->animated++; };
    s.animScriptDestroy = [](OrnAnimScript* sc) {
        AsStub(sc)->destroyed = true;
        AsStub(sc)->model->Destroy();
    };
    OrnScene_SetServices(s);

    // The first case lists "idle" ahead of "idle01" to show that the prop's preference decides,
    // not the order in the script. The last asks for a random offset with no idle animation at
    // all, and then nothing may be started or jumped to.
    struct Case {
        std::vector<std::string> anims;
        const char* started; // null: none
        bool randomOffset;
    } cases[] = {
        {{"idle", "idle01"}, "idle01", false},
        {{"walk", "idle"}, "idle", true},
        {{"walk"}, nullptr, true},
    };
    StubScript typeScript;
    typeScript.name = "hero";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anims.size());
        StubScript own;
        own.anims = c.anims;
        gStub = &own;
        NyxPropDescriptor d;
        d.Init();
        d.animScript = AsScript(&typeScript);
        d.model = desc.model;
        d.flags = kPropNotUpdated;
        if (c.randomOffset) d.nyxFlags |= kNyxRandomAnimOffset;
        NyxProp p;
        p.descriptor = &d;
        p.Init();
        p.CreateGeometry();
        // The prop creates its own player from the name of the type's script, and takes over that
        // player's model instead of making one from the descriptor.
        EXPECT_EQ(own.name, "hero");
        EXPECT_EQ(p.animScript, AsScript(&own));
        EXPECT_EQ(p.model, own.model);
        EXPECT_FALSE(p.flags & kPropNotUpdated);
        if (c.started) {
            ASSERT_NE(own.started, nullptr);
            EXPECT_STREQ(reinterpret_cast<const char*>(own.started), c.started);
            EXPECT_EQ(own.speed, 1.0f);
            EXPECT_EQ(own.blend, 0.0f);
            EXPECT_EQ(own.flags, 0);
            if (c.randomOffset) {
                EXPECT_GE(own.jumpedTo, 0.0f);
                EXPECT_LT(own.jumpedTo, 1.0f);
            } else {
                EXPECT_EQ(own.jumpedTo, -1.0f);
            }
        } else {
            EXPECT_EQ(own.started, nullptr);
            EXPECT_EQ(own.jumpedTo, -1.0f);
        }
        EXPECT_EQ(own.asked.front(), "idle01");
        p.Update();
        EXPECT_EQ(own.animated, 1);
        // The player destroys its own model; the base must not destroy it too.
        p.Deinit();
        EXPECT_TRUE(own.destroyed);
        EXPECT_EQ(p.animScript, nullptr);
        // The model is borrowed from the fixture's descriptor and the script is a local stub. Both
        // are cleared so that Deinit does not release something this descriptor does not own.
        d.model = nullptr;
        d.animScript = nullptr;
        d.Deinit();
    }
    // The script's cull radius rule applies when the descriptor is made.
    NyxPropDescriptor d;
    d.Init();
    // A non-zero radius is set after Init, so the 0 expected below can only come from
    // CreateGeometry seeing an animation script.
    d.cullRadius = 5.0f;
    d.animScript = AsScript(&typeScript);
    d.CreateGeometry();
    EXPECT_EQ(d.cullRadius, 0.0f);
    d.animScript = nullptr;
    d.Deinit();
}
