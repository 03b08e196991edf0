// Props and descriptors: instance keys, the shared load record, descriptor keys and the
// type's geometry.
#include <cmath>

#include "tests/engine/scene/scenefixture.h"

namespace {

// Feeds short ini texts to one prop or one descriptor and checks the fields, flags and
// registrations that come out. Instance lines go through LoadLine, which leaves position, rotation
// and scale in a static record; LoadDone then builds the model's matrix from it, so the lines must
// be read and the model set before LoadDone runs. Type sections go through Descriptor, which lends
// the scene its creation table and ini for one call. The geometry tests also need fake services
// and a registered archive, because a type's files are looked up there by name.
class PropTest : public SceneTest {
  protected:
    // A descriptor of the plain class read from one type section of `types`.
    OrnPropDescriptor* Descriptor(const std::string& types, const char* type) {
        OrnIni* ini = Ini(types, "global.model", kIniFlagNoEmptyLines);
        // CreateDescriptor is given only the type's name; the creation table and the type ini
        // reach it through createPropInfo, so both must be set before the call.
        scene->createPropInfo.table = TestCreationTable();
        scene->createPropInfo.propTypes = ini;
        OrnPropDescriptor* d = scene->CreateDescriptor(type, nullptr);
        // Empties the shared record again, so the scene keeps no pointer to this call's table and
        // ini.
        scene->createPropInfo = OrnCreatePropInfo{};
        return d;
    }
};

// One prop reads every key in file order, so a later line overrides an earlier one: collide is
// turned off and then on, and the ID changes from 7 to 8 to 0.
TEST_F(PropTest, InstanceKeysAndTheirResults) {
    OrnPropDescriptor* d = Descriptor("[Thing]\nalias = CLS_Bare\n", "Thing");
    ASSERT_NE(d, nullptr);
    OrnIni* ini = Ini("ID = 7, door_a\nzone = 0\ncollide = false\npos = 1, 2, 3\n"
                      "rot = 0, 1.5, 0\nscale = 2, 2, 2\ncolor = 0.5, 0.25, 1, 0.75\nfoo = 1\n"
                      "ID = 8, blank\nID = 0, zero\ngroupMask = 0\ncollide = true\n");
    scene->BeginCreateProps();
    RecordingProp p;
    p.descriptor = d;
    p.Init();
    EXPECT_EQ(p.flags, d->flags);
    EXPECT_EQ(p.groupMask, 1u);
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);
    std::vector<bool> results;
    for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->PeekNextLine(l)) {
        // The qualified call runs OrnProp's own LoadLine, whatever RecordingProp overrides.
        results.push_back(p.OrnProp::LoadLine(l));
        if (l->IsField("zone")) {
            EXPECT_EQ(p.groupMask, 1u) << "a zone of 0 is group 1";
        }
        // Checked inside the loop because the last line, collide = true, clears the flag again;
        // after the loop it can no longer be seen.
        if (l->IsField("collide") && !l->GetBool(0)) {
            EXPECT_TRUE(p.flags & kPropNoCollision);
        }
    }
    // The result does not say whether a line had an effect. ID, zone and groupMask give true;
    // collide, pos, rot, scale and color give false although they are applied, just like the
    // unknown key foo.
    EXPECT_EQ(results, (std::vector<bool>{true, true, false, false, false, false, false, false,
                                          true, true, true, false}));
    EXPECT_EQ(p.groupMask, 0u) << "a groupMask of 0 stays 0";
    EXPECT_FALSE(p.flags & kPropNoCollision);
    // The id follows the last ID line, while the resolver below still finds the prop under 7, the
    // id it was registered with.
    EXPECT_EQ(p.id, 0);
    // Only the first ID line registers: "blank" and id 0 do not.
    EXPECT_EQ(OrnSceneManager::nmbrOfMappings, 1);
    // Names are matched without regard to case: the line said door_a.
    EXPECT_EQ(OrnSceneManager::PropResolver_Resolve("DOOR_A"), &p);
    EXPECT_EQ(OrnSceneManager::PropResolver_Resolve(7), &p);
    EXPECT_EQ(OrnSceneManager::PropResolver_Resolve("zero"), nullptr);
    // Position, scale and colour are kept in the static record shared by all props, not in the
    // prop, so the next prop's lines would overwrite them.
    const OrnPropLoadInfo& li = OrnProp::loadInfo;
    EXPECT_FLOAT_EQ(li.pos.y, 2.0f);
    EXPECT_FLOAT_EQ(li.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(li.color.w, 0.75f);
    // The resolver holds the address of p, a local, so its mappings are dropped before p goes out
    // of scope.
    OrnSceneManager::PropResolver_Deinit();
}

TEST_F(PropTest, LoadDonePlacesTheModelAndSkipsAZeroScale) {
    InstallFakeServices();
    OrnPropDescriptor* d = Descriptor("[Thing]\nalias = CLS_Bare\n", "Thing");
    OrnIni* ini = Ini("pos = 4, 5, 6\nrot = 0, 1.5707964, 0\nscale = 1, 1, 1\n");
    FakeModel* model = AsFake(OrnScene_ModelCreate("m", nullptr));
    RecordingProp p;
    p.descriptor = d;
    p.Init();
    for (OrnIniLine* l = ini->GetFirstLine(); l; l = ini->PeekNextLine(l))
        p.OrnProp::LoadLine(l);
    p.model = AsModel(model);
    p.OrnProp::LoadDone();
    // The expected value is 1.732 over the length of the scale vector. For 1, 1, 1 that length is
    // the square root of 3, which gives about 0.99997 and not exactly 1.
    EXPECT_NEAR(model->inverseScale, 1.732f / std::sqrt(3.0f), 1e-4);
    // The prop has no copy of the matrix; it points at the model's own.
    EXPECT_EQ(p.matrix, &model->matrix);
    EXPECT_EQ(model->matrixChanges, 1);
    // Translation stands in row 3 of the matrix, x in column 0 and z in column 2.
    EXPECT_FLOAT_EQ(model->matrix.m[3][0], 4.0f);
    EXPECT_FLOAT_EQ(model->matrix.m[3][2], 6.0f);
    EXPECT_NEAR(model->matrix.m[0][0], 0.0f, 1e-6) << "yawed a quarter turn";

    // A zero scale keeps the inverse scale and still places the model.
    OrnIni* zero = Ini("pos = 1, 0, 0\nscale = 0, 0, 0\n");
    p.Init();
    for (OrnIniLine* l = zero->GetFirstLine(); l; l = zero->PeekNextLine(l))
        p.OrnProp::LoadLine(l);
    // A marker value that would be lost if LoadDone wrote an inverse scale for a zero vector.
    model->inverseScale = 42.0f;
    p.model = AsModel(model);
    p.OrnProp::LoadDone();
    EXPECT_FLOAT_EQ(model->inverseScale, 42.0f);
    EXPECT_FLOAT_EQ(model->matrix.m[3][0], 1.0f);
    // The zero scale does reach the matrix: the axes collapse to 0 while the translation of 1
    // above survives.
    EXPECT_FLOAT_EQ(model->matrix.m[0][0], 0.0f);
    // The list of fakes owns the model, so p lets go of it before it is destroyed.
    p.model = nullptr;
}

// Disable adds the top bit, 0x80000000, and Enable removes it. The rest of the mask is untouched,
// so 0x02000005 becomes 0x82000005 and then 0x02000005 again.
TEST_F(PropTest, DisableThenEnableGivesBackTheGroupMask) {
    RecordingProp p;
    p.descriptor = nullptr;
    p.Init();
    p.groupMask = 0x02000005;
    p.Disable();
    EXPECT_EQ(p.groupMask, 0x82000005u);
    p.Enable();
    EXPECT_EQ(p.groupMask, 0x02000005u);
}

// Every type starts from 0x40, and keywords then set or clear bits from left to right. Order
// matters: "dynamic, update-" ends with 0x4 set, but in "update-, dynamic" the later dynamic
// clears it. Lit is the inverse of prelit, so Lit = true removes 0x40. Keywords ignore case, and
// an unknown one such as nonsense changes nothing.
TEST_F(PropTest, DescriptorKeysAndTypeKeywordsApplyInOrder) {
    struct Case {
        const char* lines;
        u32 flags;
    } cases[] = {
        {"", 0x40},
        {"Type = dynamic, update-", 0x40 | 1 | 0x4},
        {"Type = update-, dynamic", 0x40 | 1},
        {"Lit = false", 0x40},
        {"Type = prelit-", 0},
        {"Lit = true", 0},
        {"Type = prelit-\nType = prelit", 0x40},
        {"Type = global, alpha, drawlast+, belowwater, SORTABLEGLOBAL, drawbeforewater, capture",
         0x40 | 2 | 0x80 | 0x100 | 0x200 | 0x800 | 0x1000 | 0x400},
        {"Type = alpha, alpha-, draw-, nonsense", 0x40 | 0x8},
        {"Type = CreateDescModelMatrices-", 0x40 | 0x2000},
        {"Type = DontCreateDescModelMatrices, descCreateModelMatrices", 0x40},
        {"CanHandleMissingFiles = 1", 0x40 | 0x20},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a type name of its own, so none can be answered with the descriptor of an
        // earlier case.
        std::string name = "T" + std::to_string(n++);
        OrnPropDescriptor* d =
            Descriptor("[" + name + "]\nalias = CLS_Bare\n" + c.lines + "\n", name.c_str());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->flags, c.flags) << c.lines;
    }
    OrnPropDescriptor* d = Descriptor("[P]\nalias = CLS_Bare\nUpdatePriority = 300\n"
                                      "DrawPriority = -2\nMaxDrawDist = 50\nMaxUpdateDist = 25\n",
                                      "P");
    // 300 does not fit in eight bits: 300 - 256 = 44.
    EXPECT_EQ(d->updatePriority, 44) << "stored as a signed byte";
    EXPECT_EQ(d->drawPriority, -2);
    EXPECT_FLOAT_EQ(d->maxDrawDist, 50.0f);
    EXPECT_FLOAT_EQ(d->maxUpdateDist, 25.0f);
}

// The pattern is not a printf format. Only the first %s is replaced; a second %s, %d, %n and %%
// are copied as they stand.
TEST_F(PropTest, NamePatternsSubstituteOneNameAndNothingElse) {
    struct Case {
        const char* pattern;
        const char* out;
    } cases[] = {
        {"%s", "Crate"},     {"models/%s_lod", "models/Crate_lod"},
        {"%s%s", "Crate%s"}, {"%d%n%s", "%d%nCrate"},
        {"100%%", "100%%"},  {"plain", "plain"},
        {"%", "%"},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_TRUE(OrnProp_FormatNamePattern(c.pattern, "Crate", out, sizeof(out)));
        EXPECT_STREQ(out, c.out) << c.pattern;
    }
    char small[6];
    // Six bytes hold the five letters of Crate and the terminator. The text is cut there, still
    // terminated, and the false result reports the cut.
    EXPECT_FALSE(OrnProp_FormatNamePattern("%s_long", "Crate", small, sizeof(small)));
    EXPECT_STREQ(small, "Crate");
    // The prefix is matched in any case and comes back as a lower-case prop_; a prefix that is one
    // letter short leaves the name alone.
    EXPECT_STREQ(RemStaticPrefix("PROP_STATICRock"), "prop_Rock");
    EXPECT_STREQ(RemStaticPrefix("prop_statiRock"), "prop_statiRock");
}

TEST_F(PropTest, GeometryFromNamePatterns) {
    InstallFakeServices();
    WriteArchive("Data_GC.zfa", {{"prop_Rock.mdl", "m"}, {"Tree.mdl", "m"}, {"walk.anm", "a"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    // "%s" loads the model named like the type, without its static prefix.
    OrnPropDescriptor* rock = Descriptor(
        "[prop_staticRock]\nalias = CLS_Bare\nModel = %s\nType = static\n", "prop_staticRock");
    ASSERT_NE(rock->model, nullptr);
    EXPECT_EQ(AsFake(rock->model)->name, "prop_Rock");
    // The box is the model's own, not a copy, so it is valid only as long as the model.
    EXPECT_EQ(rock->boundingVolume, &AsFake(rock->model)->whole);
    EXPECT_EQ(rock->ListKind(), kListStatic);
    EXPECT_FALSE(rock->flags & kPropCapture);
    // A missing model file makes the type global with no box, and is named.
    testing::internal::CaptureStdout();
    OrnPropDescriptor* bush =
        Descriptor("[Bush]\nalias = CLS_Bare\nModel = %s\nType = static\n", "Bush");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Bush.mdl is unusable: it is missing; its types have no model\n");
    EXPECT_EQ(bush->model, nullptr);
    EXPECT_EQ(bush->boundingVolume, nullptr);
    // Without a box the type loses the static kind it asked for and becomes global.
    EXPECT_EQ(bush->ListKind(), kListGlobal);
    // A missing ".bad" keeps the list kind.
    testing::internal::CaptureStdout();
    OrnPropDescriptor* bad =
        Descriptor("[Guard]\nalias = CLS_Bare\nBadFile = %s\nType = dynamic\n", "Guard");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Guard.bad is unusable: it is missing; its types have no model\n");
    EXPECT_EQ(bad->model, nullptr);
    EXPECT_EQ(bad->ListKind(), kListDynamic);
    // Animation alone: found, and missing.
    static int animation;
    OrnSceneServices s{};
    // The service returns an address for any name, so the null animation of Runner below can only
    // come from the check for the file. The address is compared, never read.
    s.animationCreate = [](const char*) { return reinterpret_cast<Animation*>(&animation); };
    OrnScene_SetServices(s);
    OrnPropDescriptor* walk =
        Descriptor("[Walker]\nalias = CLS_Bare\nAnimation = walk\n", "Walker");
    EXPECT_EQ(walk->animation, reinterpret_cast<Animation*>(&animation));
    EXPECT_EQ(walk->ListKind(), kListStatic);
    // The address is that of a static int, so it is removed before anything can treat it as an
    // animation.
    walk->animation = nullptr;
    testing::internal::CaptureStdout();
    OrnPropDescriptor* run = Descriptor("[Runner]\nalias = CLS_Bare\nAnimation = run\n", "Runner");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "run.anm is unusable: it is missing; its types have no animation\n");
    EXPECT_EQ(run->animation, nullptr);
    // A missing animation also turns the kind to global, whereas Walker, with its file present,
    // stayed static.
    EXPECT_EQ(run->ListKind(), kListGlobal);
}

TEST_F(PropTest, CaptureMaterialAnywhereInTheModelSetsTheFlag) {
    InstallFakeServices();
    WriteArchive("Data_GC.zfa", {{"Mirror.mdl", "m"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    // The layout gives Mirror three sub-objects and has to be listed before the descriptor creates
    // the model.
    FakeModelLayouts().push_back({"Mirror", {Box(0, 0, 0, 1), Box(0, 0, 0, 1), Box(0, 0, 0, 1)}});
    OrnSceneServices s{};
    s.modelUsesMaterial = [](Model* m, const char* name) {
        // The only "capture" material stands in the third sub-object.
        return AsFake(m)->subObjects.size() == 3 && Str_CompareIgnoreCase(name, "CAPTURE") == 0;
    };
    OrnScene_SetServices(s);
    OrnPropDescriptor* d = Descriptor("[Mirror]\nalias = CLS_Bare\nModel = Mirror\n", "Mirror");
    EXPECT_TRUE(d->flags & kPropCapture);
}

} // namespace
