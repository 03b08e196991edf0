// Model templates and instances: sharing and reference counts, deferred destruction and
// geometry unloading, sub-object switching and queries, reference points, node lookup, and
// files that must be refused.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/swapload.h"
#include "engine//core/endian.h"
#include "tests/engine/render/modelfixture.h"

namespace {

TEST_F(ModelTest, SharesTemplatesAndFreesThemOnTheThirdPurge) {
    AddModel("quads", FourQuads());
    Start();
    Model* a = Model::Create("quads", nullptr);
    Model* b = Model::Create("QUADS.mdl", nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->modelTemplate, b->modelTemplate);
    EXPECT_EQ(a->modelTemplate->refCount, 2);
    EXPECT_EQ(Model::TemplateCount(), 1);
    ASSERT_NE(Material::Find("red"), nullptr);

    a->Destroy();
    Purge(2);
    EXPECT_EQ(Model::InstanceCount(), 2); // still drawable for two more purges
    Purge(1);
    EXPECT_EQ(Model::InstanceCount(), 1);
    EXPECT_EQ(b->modelTemplate->refCount, 1);

    b->Destroy();
    Purge(2);
    EXPECT_EQ(Model::TemplateCount(), 1);
    EXPECT_FALSE(b->IsGutted());
    Purge(1);
    EXPECT_EQ(Model::InstanceCount(), 0);
    EXPECT_EQ(Model::TemplateCount(), 0);
    EXPECT_EQ(Material::Find("red"), nullptr); // the template's materials went with it
}

TEST_F(ModelTest, GeometryUnloadsAfterThreePurgesAndReloadsWithTextures) {
    Add("tex.tex", TexFile(8, 8, TexFormat::RGB5A3));
    AddModel("quads", "o A\nusemtl tex\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Start();
    // Created as a swappable model: no geometry, textures without pixels until reloaded.
    gSwapLoad.swapPropMode = 1;
    Model* m = Model::Create("quads", nullptr);
    gSwapLoad.swapPropMode = 0;
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsGutted());
    Texture* t = m->GetSubObjectMaterial(0, 0)->texture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixels, nullptr);
    m->ReloadGuts();
    EXPECT_FALSE(m->IsGutted());
    EXPECT_NE(t->pixels, nullptr);
    m->UnloadGuts();
    Purge(2);
    EXPECT_FALSE(m->IsGutted());
    Purge(1);
    EXPECT_TRUE(m->IsGutted());
    EXPECT_EQ(t->pixels, nullptr);
    EXPECT_FALSE(m->Draw(nullptr)); // nothing is drawn from freed geometry
    EXPECT_EQ(m->Explore(nullptr, nullptr, nullptr), nullptr);
    m->ReloadGuts();
    EXPECT_FALSE(m->IsGutted());
    EXPECT_NE(t->pixels, nullptr);
}

// Mended: a reload within the countdown cancels it; one instance's unload does not free
// geometry another instance still draws.
TEST_F(ModelTest, GeometryStaysWhileWanted) {
    AddModel("quads", FourQuads());
    Start();
    Model* a = Model::Create("quads", nullptr);
    Model* b = Model::Create("quads", nullptr);
    a->UnloadGuts();
    Purge(1);
    a->ReloadGuts();
    Purge(5);
    EXPECT_FALSE(a->IsGutted());

    a->UnloadGuts();
    Purge(3);
    EXPECT_FALSE(b->IsGutted()); // b still wants it
    b->UnloadGuts();
    Purge(3);
    EXPECT_TRUE(a->IsGutted());
    b->ReloadGuts();
    EXPECT_FALSE(a->IsGutted());
}

// An index no sub-object has (-1 for an unknown name, or past the end) switches nothing,
// reads as disabled, and is reported once per model.
TEST_F(ModelTest, SubObjectIndexesOutOfRangeChangeNothing) {
    AddModel("quads", FourQuads());
    Start();
    Model* m = Model::Create("quads", nullptr);
    Model* other = Model::Create("quads", nullptr);
    ASSERT_TRUE(m && other);
    ASSERT_EQ(m->GetNmbrOfSubObjects(), 4);
    m->EnableSubObject(1, false);
    std::vector<u8> flags(m->subObjectFlags, m->subObjectFlags + 4);
    u8 modelFlags = m->flags;
    testing::internal::CaptureStdout();
    for (int i : {-1, 4, 5, 1000, -1000}) {
        m->EnableSubObject(i, true);
        m->EnableSubObject(i, false);
        EXPECT_FALSE(m->IsSubObjectEnabled(i)) << i;
    }
    m->EnableSubObject(m->GetSubObjectIndex("nothing"), true);
    other->EnableSubObject(4, false);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::vector<u8>(m->subObjectFlags, m->subObjectFlags + 4), flags);
    EXPECT_EQ(m->flags & ~Model::kWarnedSubObject, modelFlags);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(m->IsSubObjectEnabled(i), i != 1) << i;
    // One line for each of the two models.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    EXPECT_NE(out.find("has no sub-object -1"), std::string::npos) << out;
    EXPECT_NE(out.find("has no sub-object 4"), std::string::npos) << out;
}

TEST_F(ModelTest, SwitchesAndFindsSubObjects) {
    AddModel("quads", FourQuads());
    Start();
    Model* m = Model::Create("quads", nullptr);
    ASSERT_EQ(m->GetNmbrOfSubObjects(), 4);
    m->EnableOnlySubObject(2, false);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(m->IsSubObjectEnabled(i), i != 2) << i;
    m->EnableOnlySubObject(1, true);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(m->IsSubObjectEnabled(i), i == 1) << i;
    m->EnableSubObject(3, true);
    EXPECT_TRUE(m->IsSubObjectEnabled(3));

    int index = -7;
    EXPECT_TRUE(m->SubObjectExists("a_THREE", &index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(m->SubObjectExists("nothing", &index));
    EXPECT_EQ(index, 2); // left alone
    EXPECT_EQ(m->GetSubObjectIndex("nothing"), -1);
    EXPECT_FALSE(m->SubObjectExists(nullptr, nullptr));
    EXPECT_TRUE(m->IsSubObjectPrefixed(3, 'c'));
    EXPECT_FALSE(m->IsSubObjectPrefixed(3, 'a'));
    EXPECT_STREQ(m->GetSubObjectName(1), "A_two");
    EXPECT_EQ(m->GetNmbrOfSubObjectMaterials(0), 1);

    const BoundingVolume* bv = m->GetBoundingVolume(1);
    EXPECT_FLOAT_EQ(bv->min[0], 2.0f);
    EXPECT_FLOAT_EQ(bv->size[0], 1.0f);
    const BoundingVolume* whole = m->GetBoundingVolume(-1);
    EXPECT_FLOAT_EQ(whole->size[0], 7.0f);
    // The centre ignores the placement's rotation.
    m->SetRotation(OrnVector3(0.0f, 1.0f, 0.0f));
    m->SetPosition(OrnVector3(10.0f, 0.0f, 0.0f));
    OrnVector3 c = m->GetCentre();
    EXPECT_FLOAT_EQ(c.x, 13.5f);
    EXPECT_FLOAT_EQ(c.y, 0.5f);
    EXPECT_FALSE(m->flags & Model::kLocalToWorldValid);
}

TEST_F(ModelTest, ReferencePointsAndFindByName) {
    AddModel("quads", FourQuads());
    Start();
    Model* first = Model::Create("quads", nullptr);
    Model* second = Model::Create("quads", nullptr);
    EXPECT_EQ(FindModelByName("Quads"), first); // the one nearer the list's end
    EXPECT_EQ(FindModelByName("other"), nullptr);
    EXPECT_EQ(second->GetNmbrOfRefPoints(), 2);
    int index = -1;
    EXPECT_TRUE(second->RefPointExists("tip", &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(second->GetRefPointIndex("none"), -1);
    EXPECT_FLOAT_EQ(second->GetRefPointRadius(0), 0.5f);
    EXPECT_STREQ(second->GetRefPointName(1), "Tip");
    second->SetRotation(OrnVector3(0.0f, ORN_HALF_PI, 0.0f));
    second->SetPosition(OrnVector3(100.0f, 0.0f, 0.0f));
    OrnVector3 p = second->GetRefPointWorldPosition(0);
    OrnVector3 expected(1.0f * second->placement.m[0][0] + 3.0f * second->placement.m[2][0] + 100,
                        2.0f, 1.0f * second->placement.m[0][2] + 3.0f * second->placement.m[2][2]);
    EXPECT_NEAR(p.x, expected.x, 1e-4);
    EXPECT_NEAR(p.y, expected.y, 1e-4);
    EXPECT_NEAR(p.z, expected.z, 1e-4);
}

const char kSkeleton[] = "node root - 0 0 0\nnode arm root 1 0 0\n"
                         "keyaa root 0 0 0 0 0 1 0 0\nkeyaa root 10 0 0 0 0 1 0 0\n"
                         "keyaa arm 0 0 0 0 0 0 1 0\nkeyaa arm 10 0 0 0 0 0 1 90\n";

TEST_F(ModelTest, NodesOfAnAnimatedModel) {
    AddModel("arm", "node root 0 0 0\nnode arm 1 0 0\n"
                    "o A_base\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                    "o A_hand arm\nusemtl red\nv 2 0 0\nv 3 0 0\nv 2 1 0\nf -3 -2 -1\n"
                    "ref tip 2 0 0 0.1 arm\n");
    AddModel("plain", "o A\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    AddAnim("swing", kSkeleton);
    Start();
    Model* m = Model::Create("arm", "swing.anm");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->animation, nullptr);
    EXPECT_TRUE(m->flags & Model::kHasAnimation);
    EXPECT_EQ(m->GetSubObjectBoneIndex(0), -1); // node field 0
    EXPECT_EQ(m->GetSubObjectBoneIndex(1), 1);
    m->Data()->subObjects[1].node = 3; // beyond the skeleton's two nodes
    EXPECT_EQ(m->GetSubObjectBoneIndex(1), -1);
    m->Data()->subObjects[1].node = 2;

    // At frame 10 the arm's quaternion is (0, 0, sin 45, cos 45): its first row is (0, -1, 0),
    // so (2, 0, 0) turns about the origin (1, 0, 0) to (1, -1, 0); the placement adds 5 in y.
    m->animation->Tween(10.0f, 1.0f);
    m->SetPosition(OrnVector3(0.0f, 5.0f, 0.0f));
    OrnVector3 tip = m->GetRefPointWorldPosition(0);
    EXPECT_NEAR(tip.x, 1.0f, 1e-4);
    EXPECT_NEAR(tip.y, 4.0f, 1e-4);
    OrnVector3 node = m->GetNodeWorldPosition(1);
    EXPECT_NEAR(node.x, 1.0f, 1e-4);
    EXPECT_NEAR(node.y, 5.0f, 1e-4);
    Matrix hand;
    m->GetSubObjectLocalToWorldMatrix(1, &hand);
    // Translation row: o - o x R = (1, 0, 0) - (0, -1, 0), then the placement.
    EXPECT_NEAR(hand.m[3][0], 1.0f, 1e-4);
    EXPECT_NEAR(hand.m[3][1], 6.0f, 1e-4);
    // The model's node origins replace the skeleton's.
    EXPECT_EQ(m->animation->frames[1].origin, &m->Data()->nodeOrigins[1]);

    // A model without node origins leaves the animation's own.
    Model* p = Model::Create("plain", "swing");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->animation->frames[1].origin, &p->animation->frames[1].node->origin);
    p->Destroy();
    EXPECT_EQ(p->animation, nullptr);
    EXPECT_FALSE(p->flags & Model::kHasAnimation);
}

// Bad files give a warning and no model; nothing is read outside the loaded bytes.
TEST_F(ModelTest, RefusesBadFiles) {
    auto good = ModelFiles(FourQuads());
    std::string mdl = good.first, mdg = good.second;
    auto put32 = [](std::string s, size_t at, u32 v) {
        WriteBE32(reinterpret_cast<u8*>(&s[at]), v);
        return s;
    };
    auto put16 = [](std::string s, size_t at, u16 v) {
        WriteBE16(reinterpret_cast<u8*>(&s[at]), v);
        return s;
    };
    u32 subTable = ReadBE32(&mdl[12]);
    u32 entryTable = ReadBE32(&mdl[subTable + 68]);
    std::string unterminated = mdl;
    unterminated.back() = 'x';
    unterminated[unterminated.size() - 2] = 'x';
    struct Case {
        const char* what;
        std::string mdl, mdg;
    } cases[] = {
        {"short header", mdl.substr(0, 40), mdg},
        {"sub-object table outside", put32(mdl, 12, u32(mdl.size() - 10)), mdg},
        {"sub-object count too big", put16(mdl, 6, 400), mdg},
        {"negative count", put16(mdl, 6, 0xFFFF), mdg},
        {"material table outside", put32(mdl, subTable + 68, 0x7FFFFFF0), mdg},
        {"name outside", put32(mdl, subTable + 48, 0xFFFFFF00), mdg},
        {"strip offset outside", put32(mdl, entryTable + 4, u32(mdg.size())), mdg},
        {"display list too long", put16(mdl, entryTable + 8, 0xFFFF), mdg},
        {"too many strips", put32(mdl, entryTable + 12, 1000), mdg},
        {"strip count past the end", mdl, put16(mdg, 2, 0x7FFF)},
        {"no geometry", mdl, ""},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string name = "bad" + std::to_string(i++);
        Add(name + ".mdl", c.mdl);
        if (!c.mdg.empty()) Add(name + ".mdg", c.mdg);
    }
    Start();
    i = 0;
    for (const Case& c : cases) {
        std::string name = "bad" + std::to_string(i++);
        EXPECT_EQ(Model::Create(name.c_str(), nullptr), nullptr) << c.what;
    }
    // A missing file is named once, however often it is asked for.
    FileSys_ForgetMissing();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Model::Create("missing", nullptr), nullptr);
    EXPECT_EQ(Model::Create("missing", nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "missing.mdl is unusable: it is missing; what uses it draws nothing\n");
    EXPECT_EQ(Model::InstanceCount(), 0);
    EXPECT_EQ(Model::TemplateCount(), 0);
    EXPECT_EQ(Material::Find("red"), nullptr);
}

// A package serves models in their console form under ".gmd"; such a file is preferred.
TEST_F(ModelTest, PrefersTheConsoleForm) {
    auto quads = ModelFiles(FourQuads());
    auto one = ModelFiles("o A_only\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Add("m.mdl", quads.first);
    Add("m.gmd", one.first);
    Add("m.mdg", one.second);
    Start();
    Model* m = Model::Create("m", nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetNmbrOfSubObjects(), 1);
}

} // namespace
