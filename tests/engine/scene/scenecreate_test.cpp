// Scene manager creation: alias chains to factory rows, the creation order, pools, instance
// runs, lookups, the resolver, Resolve and Reset, lists and tear-down.
#include "tests/engine/scene/scenefixture.h"

namespace {

using Log = std::vector<std::string>;

// The type file the tests share. A type's alias names lead to a row of TestCreationTable, and
// TestDescriptor logs each Tag line, so a test can see which sections were read and in what order.
// CLS_Bare props have no matrix, and the CLS_Broken row has a prop factory that returns null.
const char* kTypes = "[*]\n"
                     "alias = CLS_Test\n"
                     "[CLS_Box]\n"
                     "Tag = CLS_Box\n"
                     "MaxDrawDist = 10\n"
                     "[Box]\n"
                     "alias = CLS_Box\n"
                     "alias = CLS_Bare\n"
                     "Tag = Box\n"
                     "MaxDrawDist = 20\n"
                     "[Barrel]\n"
                     "alias = Box\n"
                     "Tag = Barrel\n"
                     "[Crate]\n"
                     "alias = Box\n"
                     "Tag = Crate\n"
                     "[Lamp]\n"
                     "alias = CLS_Test\n"
                     "Type = global\n"
                     "[Rock]\n"
                     "alias = CLS_Test\n"
                     "Type = static\n"
                     "[Bird]\n"
                     "alias = CLS_Test\n"
                     "Type = dynamic\n"
                     "[Ghost]\n"
                     "alias = CLS_Bare\n"
                     "Type = dynamic\n"
                     "[LoopA]\n"
                     "alias = LoopB\n"
                     "[LoopB]\n"
                     "alias = LoopA\n"
                     "[Nothing]\n"
                     "alias = NoSuchClass\n"
                     "[Broken]\n"
                     "alias = CLS_Broken\n";

class SceneCreateTest : public SceneTest {
  protected:
    // Each call parses a fresh copy, which the fixture owns and deinitialises in TearDown, after
    // the scene has gone.
    OrnIni* Types() { return Ini(kTypes, "global.model", kIniFlagNoEmptyLines); }
};

TEST_F(SceneCreateTest, AliasChainsReadBaseSectionsFirstAndTheOwnKeyWins) {
    OrnIni* level = Ini("[Barrel]\n[Crate]\n", "level.lv3", kIniFlagNoEmptyLines);
    // Only the first descriptor pass runs here, so the section headers alone must be enough to
    // make both descriptors; no prop is created.
    scene->CreatePropDescriptors(TestCreationTable(), level, Types(), 1);
    OrnPropDescriptor* barrel = scene->FindDescriptor("BARREL");
    ASSERT_NE(barrel, nullptr);
    // Barrel -> Box -> CLS_Box (only Box's first alias is followed).
    EXPECT_EQ(barrel->creationRow, &TestCreationTable()[1]);
    // CLS_Box sets 10, then Box overwrites it with 20. Barrel sets no distance of its own, so 20
    // stays.
    EXPECT_FLOAT_EQ(barrel->maxDrawDist, 20.0f);
    // Crate's own row does not cut its chain short: CLS_Box and Box are still read before it, just
    // as for Barrel.
    EXPECT_EQ(LogOf("Tag:"),
              (Log{"Tag:CLS_Box", "Tag:Box", "Tag:Barrel", "Tag:CLS_Box", "Tag:Box", "Tag:Crate"}));
    // Crate is a key of its own: its row wins over CLS_Box.
    OrnPropDescriptor* crate = scene->FindDescriptor("crate");
    ASSERT_NE(crate, nullptr);
    // Row 4 makes plain RecordingProps rather than PlacedProps, so Crate props in these tests keep
    // no matrix of their own.
    EXPECT_EQ(crate->creationRow, &TestCreationTable()[4]);
    EXPECT_EQ(scene->descriptorList, crate) << "newest first";
    // The prefix matches DescInit, DescCreateGeometry and DescLoadDone: two descriptors with three
    // calls each make 6.
    EXPECT_EQ(LogOf("Desc").size(), 6u) << "Init, CreateGeometry, LoadDone for each";
}

TEST_F(SceneCreateTest, TypesWithoutAClassAreSkippedWithoutHarm) {
    // Loops, chains over 16 names, no class at all, a factory that returns none, and a type
    // without a section while there is no "*" either.
    std::string types = kTypes;
    // Twenty links, Chain0 to Chain19, each naming the next. With Chain20 below, the chain can be
    // entered at any point to test a given length.
    for (int i = 0; i < 20; i++)
        types += "[Chain" + std::to_string(i) + "]\nalias = Chain" + std::to_string(i + 1) + "\n";
    // The chain ends at a real key. From Chain6 to Chain20 there are 15 names, so CLS_Test is the
    // 16th and is still reached; starting at Chain5 it is one too far.
    types += "[Chain20]\nalias = CLS_Test\n";
    OrnIni* level = Ini("[LoopA]\n{\npos = 1, 0, 0\n}\n[Chain0]\n{\npos = 1, 0, 0\n}\n"
                        "[Nothing]\n{\npos = 0, 0, 0\n}\n[Broken]\n{\npos = 0, 0, 0\n}\n"
                        "[Chain5]\n{\npos = 0, 0, 0\n}\n[Chain6]\n{\npos = 0, 0, 0\n}\n",
                        "level.lv3", kIniFlagNoEmptyLines);
    Load(level, Ini(types, "global.model"));
    EXPECT_EQ(scene->FindDescriptor("LoopA"), nullptr);
    EXPECT_EQ(scene->FindDescriptor("Chain0"), nullptr) << "21 names";
    EXPECT_EQ(scene->FindDescriptor("Chain5"), nullptr) << "the key would be the 17th name";
    EXPECT_NE(scene->FindDescriptor("Chain6"), nullptr) << "the key is the 16th name";
    // Nothing has a section of its own, so the class named by [*] does not stand in when its alias
    // leads nowhere.
    EXPECT_EQ(scene->FindDescriptor("Nothing"), nullptr);
    // The descriptor factory of the CLS_Broken row works and only its prop factory returns null,
    // so the type exists without any prop.
    EXPECT_NE(scene->FindDescriptor("Broken"), nullptr);
    EXPECT_EQ(scene->FindProp("Broken"), nullptr);
    // Once loading has ended, a name without a descriptor gives null, even though the type file's
    // [*] section leads to CLS_Test.
    EXPECT_EQ(scene->CreateProp("NoSuchType"), nullptr);
    EXPECT_EQ(scene->CreateProp("Broken"), nullptr);

    OrnIni* noStar = Ini("[Rock]\nalias = CLS_Test\n", "global.model");
    OrnIni* level2 = Ini("[Pebble]\n{\npos = 0, 0, 0\n}\n[CLS_Test]\n{\npos = 0, 0, 0\n}\n",
                         "level2.lv3", kIniFlagNoEmptyLines);
    // No descriptor pass has run for this level, so the instance pass has to make the missing
    // descriptor for CLS_Test itself.
    scene->CreatePropInstances(TestCreationTable(), level2, noStar);
    EXPECT_EQ(scene->FindDescriptor("Pebble"), nullptr);
    EXPECT_NE(scene->FindProp("CLS_Test"), nullptr) << "a key name needs no section";
}

TEST_F(SceneCreateTest, CreationOrderPoolsAndInstanceRuns) {
    // Blank lines kept: they separate instances, as do lines without a field.
    OrnIni* level = Ini("[HEADER]\n{\nversion = 1\n}\n"
                        "[Crate] pool = 3\n{\nID = 3, first\npos = 1, 0, 0\n\nrot = 0, 1, 0\n}\n"
                        "[Crate]\n{\n\n\n}\n",
                        "global.lv3", 0);
    Load(level, Types());
    OrnPropDescriptor* crate = scene->FindDescriptor("Crate");
    ASSERT_NE(crate, nullptr);
    // The three pooled props are in the type's instance chain but are not counted; only the two
    // that the level places are.
    EXPECT_EQ(crate->instanceCount, 2);
    std::vector<OrnProp*> props;
    for (OrnProp* p = crate->firstInstance; p; p = p->nextOfType)
        props.push_back(p);
    ASSERT_EQ(props.size(), 5u) << "three pooled, two instances, none from the empty block";
    // Newest first in the instance chain: the two instances, then the three pooled props.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ((props[size_t(i)]->groupMask & kGroupDisabled) != 0, i >= 2) << i;
    // Pooled props: Init, LoadDone, OnPropSwapIn; instances add their lines and the geometry.
    Log pooled = {"Init:Crate", "LoadDone:Crate", "OnPropSwapIn:Crate"};
    // The log runs oldest first, the reverse of the instance chain, so the pooled props' calls
    // lead here.
    Log expected;
    for (int i = 0; i < 3; i++)
        expected.insert(expected.end(), pooled.begin(), pooled.end());
    // The blank line after pos ends the first instance, so rot belongs to a second one that has
    // neither ID nor pos.
    expected.insert(expected.end(),
                    {"Init:Crate", "LoadLine:ID", "LoadLine:pos", "CreateGeometry:Crate",
                     "LoadDone:Crate", "OnPropSwapIn:Crate", "Init:Crate", "LoadLine:rot",
                     "CreateGeometry:Crate", "LoadDone:Crate", "OnPropSwapIn:Crate"});
    // Resolve comes once all the props exist, and it reaches the disabled pooled ones too: 3 + 2 =
    // 5 calls.
    for (int i = 0; i < 5; i++)
        expected.push_back("Resolve:Crate");
    // Descriptor calls and Tag lines are left out, so that only the order of calls on props is
    // compared.
    Log got;
    for (auto& s : SceneLog())
        if (s.find("Desc") != 0 && s.find("Tag") != 0) got.push_back(s);
    EXPECT_EQ(got, expected);
    // The resolver is gone after EndCreateProps.
    EXPECT_EQ(OrnSceneManager::PropResolver_Resolve("first"), nullptr);
    // The ID line gave both a number and a name, so each kind of lookup is tried.
    EXPECT_EQ(OrnSceneManager::PropResolver_Resolve(3), nullptr);
}

TEST_F(SceneCreateTest, TwoSectionsOfOneTypeMakeOneDescriptor) {
    // Empty lines are dropped by the flag, so [-] separates the instances: one in the first Crate
    // block and two in the second.
    OrnIni* level = Ini("[Crate]\n{\npos = 1, 0, 0\n}\n[Lamp]\n{\npos = 0, 0, 0\n}\n"
                        "[Crate]\n{\npos = 2, 0, 0\n[-]\npos = 3, 0, 0\n}\n",
                        "level.lv3", kIniFlagNoEmptyLines);
    Load(level, Types());
    int descriptors = 0;
    for (OrnPropDescriptor* d = scene->descriptorList; d; d = d->nextDescriptor)
        descriptors++;
    EXPECT_EQ(descriptors, 2);
    EXPECT_EQ(scene->FindDescriptor("Crate")->instanceCount, 3);
}

TEST_F(SceneCreateTest, FindPropSearchesGlobalThenDynamicThenStatic) {
    OrnIni* level = Ini("[Rock]\n{\npos = 0, 0, 0\n}\n", "level.lv3", kIniFlagNoEmptyLines);
    Load(level, Types());
    OrnProp* rock = scene->FindProp("rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(Members(OrnSceneManager::staticPropArray), (std::vector<OrnProp*>{rock}));
    // Props of the same type in the other lists (as a type that changed its kind leaves them).
    PlacedProp flying, shining;
    flying.descriptor = shining.descriptor = rock->descriptor;
    flying.SetPos(1, 2, 3);
    scene->AddDynamicProp(&flying);
    // The static rock is still listed, so getting the other prop shows that the dynamic list is
    // searched before the static one.
    EXPECT_EQ(scene->FindProp("Rock"), &flying);
    scene->AddGlobalProp(&shining);
    EXPECT_EQ(scene->FindProp("ROCK"), &shining);
    EXPECT_EQ(scene->FindProp("Pebble"), nullptr);
    // A spawned prop of an existing type needs no creation context, and it reads no lines:
    // Init, CreateGeometry, LoadDone and OnPropSwapIn, nothing else.
    SceneLog().clear();
    OrnProp* spawned = scene->CreateProp("Rock");
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(SceneLog(),
              (Log{"Init:Rock", "CreateGeometry:Rock", "LoadDone:Rock", "OnPropSwapIn:Rock"}));
    EXPECT_EQ(spawned->descriptor, rock->descriptor);
    // A spawned prop counts as an instance, unlike a pooled one. The two props added by hand do
    // not count, as they were only given the descriptor pointer.
    EXPECT_EQ(rock->descriptor->instanceCount, 2);
    EXPECT_EQ(rock->descriptor->firstInstance, spawned);
}

TEST_F(SceneCreateTest, ListsFollowTheKindAndTheUpdatePriority) {
    std::string types = std::string(kTypes) +
                        "[Low]\nalias = CLS_Test\nType = dynamic\nUpdatePriority = -1\n"
                        "[High]\nalias = CLS_Test\nType = dynamic\nUpdatePriority = 5\n";
    OrnIni* level = Ini("[Low]\n{\npos = 0, 0, 0\n}\n[Bird]\n{\nID = 1\n[-]\nID = 2\n}\n"
                        "[High]\n{\npos = 0, 0, 0\n}\n[Ghost]\n{\npos = 0, 0, 0\n}\n"
                        "[Lamp]\n{\npos = 0, 0, 0\n}\n",
                        "level.lv3", kIniFlagNoEmptyLines);
    Load(level, Ini(types, "global.model"));
    std::vector<std::string> order;
    for (OrnProp* p : Members(OrnSceneManager::dynamicPropArray))
        order.push_back(std::string(p->descriptor->name) + std::to_string(p->id));
    // Higher priority comes first: High has 5 and Low has -1, with Bird between them by default.
    // Among equals the newer prop goes in front, so Bird2 precedes Bird1.
    EXPECT_EQ(order, (Log{"High0", "Bird2", "Bird1", "Low0"}));
    // A dynamic type whose props have no matrix is kept global, like a static one.
    OrnProp* ghost = scene->FindProp("Ghost");
    EXPECT_EQ(ghost->descriptor->ListKind(), kListGlobal);
    // Lamp and Ghost. Ghost is declared dynamic, but its CLS_Bare row makes props without a
    // matrix.
    EXPECT_EQ(OrnSceneManager::globalPropArray.count, 2);
    EXPECT_EQ(ghost->updatedNext, nullptr);
}

TEST_F(SceneCreateTest, ResolveThenResetVisitStaticDynamicGlobal) {
    // The file lists the types as global, dynamic, static, the reverse of the expected visits, so
    // creation order cannot produce the expected logs.
    OrnIni* level = Ini("[Lamp]\n{\npos = 0, 0, 0\n}\n[Bird]\n{\npos = 0, 0, 0\n}\n"
                        "[Rock]\n{\npos = 0, 0, 0\n}\n",
                        "level.lv3", kIniFlagNoEmptyLines);
    Load(level, Types());
    EXPECT_EQ(LogOf("Resolve:"), (Log{"Resolve:Rock", "Resolve:Bird", "Resolve:Lamp"}));
    scene->ResetAll();
    EXPECT_EQ(LogOf("Reset:"), (Log{"Reset:Rock", "Reset:Bird", "Reset:Lamp"}));
}

TEST_F(SceneCreateTest, ResolverLimits) {
    scene->BeginCreateProps();
    std::vector<std::unique_ptr<RecordingProp>> props;
    // Five more than the table holds. Names count from 0, so the last one kept is p1023 and p1024
    // is the first one dropped.
    for (int i = 0; i < kSceneResolverMax + 5; i++) {
        props.push_back(std::make_unique<RecordingProp>());
        props.back()->id = i + 1;
        OrnSceneManager::PropResolver_Add(props.back().get(),
                                          std::string("p").append(std::to_string(i)).c_str());
    }
    EXPECT_EQ(OrnSceneManager::nmbrOfMappings, kSceneResolverMax);
    // Added as "p1023" and looked up with a capital: names match without regard to case.
    EXPECT_EQ(OrnSceneManager::PropResolver_Resolve("P1023"), props[1023].get());
    EXPECT_EQ(OrnSceneManager::PropResolver_Resolve("p1024"), nullptr);
    // The table is full, so it has to be torn down and begun again before the name lengths can be
    // tested.
    OrnSceneManager::PropResolver_Deinit();
    scene->BeginCreateProps();
    RecordingProp a;
    a.id = 9;
    std::string longName(40, 'x');
    // A name of 40 characters is refused outright rather than cut short, while one of 31 is kept;
    // hence the single mapping.
    OrnSceneManager::PropResolver_Add(&a, longName.c_str());
    OrnSceneManager::PropResolver_Add(&a, std::string(31, 'y').c_str());
    EXPECT_EQ(OrnSceneManager::nmbrOfMappings, 1);
    EXPECT_EQ(OrnSceneManager::PropResolver_Resolve(std::string(31, 'Y').c_str()), &a);
    OrnSceneManager::PropResolver_Deinit();
    // Each BeginCreateProps was paired with a PropResolver_Deinit, so the temporary heap must be
    // empty again.
    EXPECT_EQ(heap.tempUsed, 0);
}

TEST_F(SceneCreateTest, CullRadiusGrowsWithTheRotatedBox) {
    // Two instances of one type: the first unscaled at x = 50, the second scaled and turned. The
    // radius comes from the larger box, about 1.7 * 3.317 + 100 = 105.64, and the position adds
    // nothing to it.
    OrnIni* level =
        Ini("[Bird]\n{\npos = 50, 0, 0\n[-]\nscale = 3, 1, 1\nrot = 0, 1.5707964, 0\n}\n",
            "level.lv3", kIniFlagNoEmptyLines);
    Load(level, Types());
    // The 2-unit box scaled by 3 in x and turned a quarter: extents (1, 1, 3).
    EXPECT_NEAR(scene->FindDescriptor("Bird")->cullRadius, 1.7f * std::sqrt(11.0f) + 100.0f, 1e-3);
}

TEST_F(SceneCreateTest, Lv2FilesHoldInstancesAtTopLevel) {
    // Fields stand directly under their section without braces. Blank lines are kept, as the one
    // before ID = 2 is what starts the second Bird.
    OrnIni* level = Ini("[setup]\nswapGroups = 0\n[WP_Dummy]\npos = 0, 0, 0\n"
                        "[Bird] pool = 1\nID = 1\npos = 1, 0, 0\n\nID = 2\n[Lamp]\nID = 3\n",
                        "old.lv2", 0);
    Load(level, Types());
    EXPECT_EQ(scene->FindDescriptor("WP_Dummy"), nullptr);
    EXPECT_EQ(scene->FindDescriptor("Bird")->instanceCount, 2);
    // One pooled Bird and two placed ones: a pooled prop is in the dynamic list as well, though
    // instanceCount leaves it out.
    EXPECT_EQ(OrnSceneManager::dynamicPropArray.count, 3);
    EXPECT_EQ(scene->FindProp("Lamp")->id, 3);
}

TEST_F(SceneCreateTest, DeinitTearsDownEveryPropAndDescriptor) {
    OrnIni* level = Ini("[Crate] pool = 1\n{\npos = 0, 0, 0\n}\n[Lamp]\n{\npos = 0, 0, 0\n}\n",
                        "level.lv3", kIniFlagNoEmptyLines);
    Load(level, Types());
    SceneLog().clear();
    scene->Deinit();
    // Types go newest first, so Lamp precedes Crate, and within a type the props go before their
    // descriptor, whose name they still read while logging. Crate appears twice: one pooled prop
    // and one instance.
    EXPECT_EQ(SceneLog(), (Log{"Deinit:Lamp", "DescDeinit:Lamp", "Deinit:Crate", "Deinit:Crate",
                               "DescDeinit:Crate"}));
    EXPECT_EQ(scene->descriptorList, nullptr);
    EXPECT_EQ(OrnSceneManager::globalPropArray.count, 0);
    // TearDown calls Deinit on the scene again, so the test hands it back initialised, with the
    // same values as SetUp.
    OrnSceneManagerInit init{0.0f, 1.0f};
    scene->Init(&init);
}

} // namespace
