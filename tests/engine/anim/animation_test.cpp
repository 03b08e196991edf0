// Skeletal animation: template sharing, root and world nodes, key sampling and blending
// against hand-computed values, tweening, matrices, root motion, custom matrices and refused
// files.
#include "engine/core/swapload.h"
#include "engine//core/endian.h"
#include "tests/engine/render/modelfixture.h"

namespace {

// Node a (top) with keys at 10 and 20; b (child of a) with one key; c without keys.
const char kChain[] = "node a - 0 0 0\nnode b a 0 1 0\nnode c b 0 2 0\n"
                      "key a 10 2 0 0 0 0 0 1 1 1 1\n"
                      "key a 20 4 2 0 0 0 0 1 3 1 1\n"
                      "keyaa b 5 0 0 0 0 0 1 90\n";

using AnimationTest = ModelTest;

void ExpectVector(const OrnVector4& v, float x, float y, float z, float w) {
    EXPECT_NEAR(v.x, x, 1e-5);
    EXPECT_NEAR(v.y, y, 1e-5);
    EXPECT_NEAR(v.z, z, 1e-5);
    EXPECT_NEAR(v.w, w, 1e-5);
}

TEST_F(AnimationTest, SharesTemplatesByBaseName) {
    AddAnim("walk", kChain);
    Start();
    Animation* a = Animation::Create("walk.anm", nullptr);
    Animation* b = Animation::Create("WALK", nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->animTemplate, b->animTemplate);
    EXPECT_EQ(a->animTemplate->refCount, 2);
    EXPECT_EQ(a->GetNmbrOfNodes(), 3);
    EXPECT_EQ(a->GetNodeIndex("B"), 1);
    EXPECT_EQ(a->GetNodeIndex("x"), -1);
    int index = 9;
    EXPECT_FALSE(a->NodeExists("x", &index));
    EXPECT_EQ(index, 9);
    EXPECT_TRUE(a->NodeExists("c", &index));
    EXPECT_EQ(index, 2);
    EXPECT_STREQ(a->GetNodeName(2), "c");
    ExpectVector(a->GetNodeOrigin(1), 0, 1, 0, 1);
    a->Destroy();
    EXPECT_EQ(Animation::TemplateCount(), 1);
    b->Destroy();
    EXPECT_EQ(Animation::TemplateCount(), 0);
    EXPECT_EQ(Animation::InstanceCount(), 0);
    FileSys_ForgetMissing();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Animation::Create("missing", nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "missing.anm is unusable: it is missing; what uses it has no animation\n");
}

TEST_F(AnimationTest, RootAndWorldNodesNeedEachOther) {
    AddAnim("worldonly", "node Z_WORLD - 0 0 0\nnode x - 0 0 0\n");
    AddAnim("both", "node abcdefROOT - 0 0 0\nnode abcdefWORLD - 0 0 0\nnode abcdeROOT - 0 0 0\n");
    Start();
    Animation* w = Animation::Create("worldonly", nullptr);
    EXPECT_EQ(w->rootNode, -1);
    EXPECT_EQ(w->worldNode, -1);
    w->EnableVelocityExtraction(true, OrnVector3(1, 2, 3));
    ExpectVector(w->GetPositionalOffset(5.0f), 0, 0, 0, 0);
    Animation* b = Animation::Create("both", nullptr);
    EXPECT_EQ(b->rootNode, 0); // "abcdeROOT" has 9 characters
    EXPECT_EQ(b->worldNode, 1);
}

TEST_F(AnimationTest, SamplesKeysAndBlends) {
    AddAnim("chain", kChain);
    Start();
    Animation* a = Animation::Create("chain", nullptr);
    Animation::FrameInstance f = a->frames[0];
    // On a key: that key alone.
    a->InterpolateFrame(&f, a->frames[0].node, 20.0f);
    ExpectVector(f.pos, 4, 2, 0, 20);
    ExpectVector(f.scale, 3, 1, 1, 1);
    // Half-way between 10 and 20.
    a->InterpolateFrame(&f, a->frames[0].node, 15.0f);
    ExpectVector(f.pos, 3, 1, 0, 15);
    ExpectVector(f.scale, 2, 1, 1, 1);
    // Before the first key: the first key holds.
    a->InterpolateFrame(&f, a->frames[0].node, 5.0f);
    ExpectVector(f.pos, 2, 0, 0, 5);
    // One key: that key at any frame (no division by zero); no keys: the rest pose.
    a->InterpolateFrame(&f, a->frames[1].node, 50.0f);
    EXPECT_NEAR(f.rot.z, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(f.rot.w, std::sqrt(0.5f), 1e-5);
    a->InterpolateFrame(&f, a->frames[2].node, 3.0f);
    ExpectVector(f.pos, 0, 0, 0, 3);
    ExpectVector(f.rot, 0, 0, 0, 1);
    ExpectVector(f.scale, 1, 1, 1, 1);

    // Blending from the stored pose by the tween amount.
    a->Tween(10.0f, 1.0f);
    a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    ExpectVector(a->frames[0].pos, 2, 0, 0, 10);
    a->Tween(20.0f, 0.25f);
    a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    ExpectVector(a->frames[0].pos, 2.5f, 0.5f, 0, 20);
}

// A node keyed only late in the file, as a clip near the end of it would key it, sampled
// by clips anywhere in the file: outside its keys the nearer end key holds, so the scale
// never turns negative and the turn never runs on past its keys.
TEST_F(AnimationTest, OutsideItsKeysANodeHoldsTheNearerEndKey) {
    AddAnim("late", "node r - 0 0 0\n"
                    "keyaa r 300 0 0 0 0 1 0 0 1 1 1\n"
                    "keyaa r 315 6 0 0 0 1 0 20 1.15 1.15 1.15\n"
                    "keyaa r 330 0 0 0 0 1 0 0 1 1 1\n");
    Start();
    Animation* a = Animation::Create("late", nullptr);
    ASSERT_TRUE(a);
    // A turn of d degrees about y as a quaternion's y and w.
    auto halfSin = [](float d) { return std::sin(d * 3.14159265f / 360.0f); };
    auto halfCos = [](float d) { return std::cos(d * 3.14159265f / 360.0f); };
    struct Case {
        float frame, x, scale, degrees;
    } cases[] = {
        {0.0f, 0, 1, 0},         // far before the first key (was a scale of -2)
        {299.0f, 0, 1, 0},       // just before it
        {300.0f, 0, 1, 0},       // on it
        {307.5f, 3, 1.075f, 10}, // half-way: the blend's turn is half the key's
        {315.0f, 6, 1.15f, 20},  // on the middle key
        {330.0f, 0, 1, 0},       // on the last key
        {420.0f, 0, 1, 0},       // after it (was a scale of 0.1 and the turn run on)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Animation::FrameInstance f = a->frames[0];
        a->InterpolateFrame(&f, a->frames[0].node, c.frame);
        ExpectVector(f.pos, c.x, 0, 0, c.frame);
        ExpectVector(f.scale, c.scale, c.scale, c.scale, 1);
        ExpectVector(f.rot, 0, halfSin(c.degrees), 0, halfCos(c.degrees));
    }
}

TEST_F(AnimationTest, QuaternionBlendTakesTheShortWay) {
    OrnVector4 a(0, 0, 0.6f, 0.8f), b(0, 0, -0.6f, -0.8f);
    ExpectVector(SlerpQuat(a, b, 0.0f), 0, 0, -0.6f, -0.8f); // dot < 0: the negated first
    OrnVector4 c(0, 0, 0, 2.0f), d(0, 0, 2.0f, 0);
    float h = std::sqrt(0.5f);
    // A dot product of exactly 0 also takes the negated first; normalised, not spherical.
    ExpectVector(SlerpQuat(c, d, 0.5f), 0, 0, h, -h);
    OrnVector4 e(0, 0, 0, 1.0f), g(0, 0, 1.0f, 1.0f);
    float k = 1.0f / std::sqrt(0.25f + 1.0f);
    ExpectVector(SlerpQuat(e, g, 0.5f), 0, 0, 0.5f * k, k);
}

TEST_F(AnimationTest, TweenLimitsTheAmountAndTweenNodeDoesNot) {
    AddAnim("chain", kChain);
    Start();
    Animation* a = Animation::Create("chain", nullptr);
    a->Tween(4.0f, 1.5f);
    EXPECT_EQ(a->frames[2].tween, 1.0f);
    EXPECT_EQ(a->frames[2].frame, 4.0f);
    a->TweenNode(7.0f, 1.5f, 1);
    EXPECT_EQ(a->frames[0].frame, 4.0f); // the parent is not touched
    EXPECT_EQ(a->frames[1].tween, 1.5f);
    EXPECT_EQ(a->frames[2].tween, 1.5f); // a descendant is
    EXPECT_EQ(a->frames[2].frame, 7.0f);
    a->TweenNode(1.0f, 1.0f, 99); // out of range: nothing
}

TEST_F(AnimationTest, MatricesOfRequestedNodesInNodeOrder) {
    AddAnim("chain", kChain);
    Start();
    Animation* a = Animation::Create("chain", nullptr);
    a->Tween(10.0f, 1.0f);
    Matrix parent = Matrix::identity;
    parent.m[3][2] = 100.0f;
    Matrix out[2];
    short list[2] = {2, 0};
    EXPECT_EQ(a->CalculateMatrices(out, 2, list, &parent), nullptr);
    // Node 0 first: moved by its position (2, 0, 0), then the parent.
    EXPECT_NEAR(out[0].m[3][0], 2.0f, 1e-5);
    EXPECT_NEAR(out[0].m[3][2], 100.0f, 1e-5);
    // Node 2 (no keys, at rest) under node 1, which turns about (0, 1, 0): rows of node 1
    // are (0, -1, 0), (1, 0, 0), (0, 0, 1); translation (0, 1, 0) - (1, 0, 0) = (-1, 1, 0).
    EXPECT_NEAR(out[1].m[0][1], -1.0f, 1e-5);
    EXPECT_NEAR(out[1].m[1][0], 1.0f, 1e-5);
    EXPECT_NEAR(out[1].m[3][0], -1.0f + 2.0f, 1e-5);
    EXPECT_NEAR(out[1].m[3][1], 1.0f, 1e-5);
    EXPECT_NEAR(out[1].m[3][2], 100.0f, 1e-5);
    // Without out: the scratch array, entry -1 the parent.
    Matrix* all = a->CalculateMatrices(nullptr, 3, nullptr, &parent);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all[-1].m[3][2], 100.0f);
    EXPECT_NEAR(all[2].m[3][0], 1.0f, 1e-5);
    // Entries outside the skeleton are skipped.
    short bad[2] = {-1, 7};
    Matrix none[2];
    none[0].m[0][0] = 42.0f;
    a->CalculateMatrices(none, 2, bad, nullptr);
    EXPECT_EQ(none[0].m[0][0], 42.0f);
}

TEST_F(AnimationTest, RootMotionAndCustomMatrices) {
    AddAnim("move", "node Z_ROOT - 0 0 0\nnode Z_WORLD - 0 0 0\nnode arm Z_ROOT 1 0 0\n"
                    "key Z_ROOT 0 0 0 0 0 0 0 1\nkey Z_ROOT 30 6 0 3 0 0 0 1\n");
    Start();
    Animation* a = Animation::Create("move", nullptr);
    ASSERT_EQ(a->rootNode, 0);
    ASSERT_EQ(a->worldNode, 1);
    a->EnableVelocityExtraction(true, OrnVector3(1.0f, 0.0f, 0.0f));
    a->Tween(15.0f, 1.0f);
    ExpectVector(a->GetLVERootPos(), 3, 0, 1.5f, 15);
    ExpectVector(a->GetPositionalOffset(30.0f), 5, 0, 3, 0);
    ExpectVector(a->GetPositionalOffset(-1.0f), 2, 0, 1.5f, 0); // the root's own frame
    Matrix* m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    // The world node keeps the root where extraction wants it: offset - root position.
    ExpectVector(a->frames[1].pos, -2, 0, -1.5f, 0);
    EXPECT_NEAR(m[1].m[3][0], -2.0f, 1e-5);

    // Custom matrices: replacing, then applied before the pose.
    Matrix custom = Matrix::identity;
    custom.m[3][1] = 7.0f;
    a->SetNodeMatrix(2, &custom, true); // no store yet: nothing kept
    EXPECT_FALSE(a->frames[2].flags & kAnimCustomSet);
    a->EnableCustomMatrices(true);
    a->SetNodeMatrix(2, &custom, true);
    m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    EXPECT_NEAR(m[2].m[3][1], 7.0f, 1e-5);
    EXPECT_NEAR(m[2].m[3][0], 3.0f, 1e-5); // under the root
    a->SetNodeMatrix(2, &custom, false);
    m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    EXPECT_NEAR(m[2].m[3][1], 7.0f, 1e-5);
    // Mended: disabling the store clears the flags, so nothing reads the freed matrices.
    a->EnableCustomMatrices(false);
    EXPECT_FALSE(a->frames[2].flags & (kAnimCustomSet | kAnimCustomReplace));
    m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    EXPECT_NEAR(m[2].m[3][1], 0.0f, 1e-5);
}

TEST_F(AnimationTest, GutsComeAndGo) {
    AddAnim("chain", kChain);
    Start();
    gSwapLoad.swapPropMode = 1;
    Animation* a = Animation::Create("chain", nullptr);
    gSwapLoad.swapPropMode = 0;
    EXPECT_TRUE(a->IsGutted());
    a->Tween(10.0f, 1.0f); // nothing without guts
    EXPECT_EQ(a->frames[0].frame, 0.0f);
    Matrix* m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr); // the rest pose
    EXPECT_EQ(m[0].m[0][0], 1.0f);
    a->ReloadGuts();
    EXPECT_FALSE(a->IsGutted());
    a->UnloadGuts();
    EXPECT_TRUE(a->IsGutted());
}

std::string Put32(std::string s, size_t at, u32 v) {
    WriteLE32(reinterpret_cast<u8*>(&s[at]), v);
    return s;
}

TEST_F(AnimationTest, RefusesBadFiles) {
    auto good = AnimFiles(kChain);
    const std::string& anm = good.first;
    const size_t node0 = 20, node1 = 52;
    struct Case {
        const char* what;
        std::string anm;
    } cases[] = {
        {"short", anm.substr(0, 12)},
        {"node count above 128", Put32(anm, 8, 129)},
        {"node table outside", Put32(anm, 12, u32(anm.size() - 8))},
        {"parent out of range", Put32(anm, node1 + 20, 3)},
        {"parent cycle", Put32(Put32(anm, node0 + 20, 1), node1 + 20, 0)},
        {"name outside", Put32(anm, node0 + 16, 0x7FFFFFFF)},
    };
    int i = 0;
    for (const Case& c : cases) {
        Add("bad" + std::to_string(i) + ".anm", c.anm);
        Add("bad" + std::to_string(i++) + ".ang", good.second);
    }
    // Key data that points outside itself: loaded, refused, the animation stays without guts.
    Add("badkeys.anm", anm);
    Add("badkeys.ang", Put32(good.second, 4, 0x10000));
    Start();
    i = 0;
    for (const Case& c : cases)
        EXPECT_EQ(Animation::Create(("bad" + std::to_string(i++)).c_str(), nullptr), nullptr)
            << c.what;
    Animation* a = Animation::Create("badkeys", nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsGutted());
    EXPECT_EQ(Animation::TemplateCount(), 1);
}

} // namespace
