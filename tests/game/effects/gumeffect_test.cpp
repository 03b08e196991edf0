// Gum on a small skeleton written by the model tools: node names resolved by their endings,
// blob corners from the node matrices and offsets, the strips drawn through the recording
// back end, the burst into the goop system, and the timed variant's per-blob timers.
#include "game/effects/gumeffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gameglobals.h"
#include "game/level/classtable.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/support/vectors.h"

namespace {

// The root at the origin, a head above it, an arm turned a quarter about y at its origin
// (30, 80, 0), and a hand on the arm 30 units out along the arm's x axis.
const char kSkeleton[] = "node root - 0 0 0\n"
                         "node Bip_Head root 0 100 0\n"
                         "node arm_L root 30 80 0\n"
                         "node hand_L arm_L 60 80 0\n"
                         "keyaa arm_L 0 0 0 0 0 1 0 90\n";
// One triangle is enough, because the gum takes its corners from the skeleton's nodes and the
// tests never draw the body itself.
const char kBody[] = "o body\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// Compares each axis on its own with a strict bound, which absorbs the rounding left by the
// quarter turn of the arm.
bool NearBlob(const OrnVector3& a, const OrnVector3& b, float eps = 1e-3f) {
    return fabsf(a.x - b.x) < eps && fabsf(a.y - b.y) < eps && fabsf(a.z - b.z) < eps;
}

// Two blobs: the first with a corner on a name no node ends with; the end row.
GumEffectInit gRows[] = {
    {{"head", "ARM_L", "hand_l", "tail"}, {V(0, 0, 0), V(10, 0, 0), V(0, 5, 0), V(0, 0, 0)}},
    {{"root", "head", "arm_L", "hand_L"}, {V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0)}},
    {{nullptr, nullptr, nullptr, nullptr}, {}},
};

// Both effects start zeroed, so TearDown can call Deinit on them even in a test that never ran
// Init. A test calls Load first, then Goop if it wants a burst, then Init on the effect with the
// loaded model.
class GumTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        savedClock = gb.levelTime;
        savedGoop = gb.goopParticleSystem;
        savedSeed = nRndSeed;
        // With no goop system set, a burst has nowhere to go until a test calls Goop.
        gb.goopParticleSystem = nullptr;
        // The clock starts at 100, so Activate(3) gives an end time of 103 in the tests below.
        gb.levelTime = 100.0f;
        OrnParticleSystem_InitModule(240);
    }
    // Takes things down from the users to what they use: the effects before the model they point
    // at, and the goop system before the particle module. The saved globals go back last, so the
    // next test doesn't inherit this one's clock, goop pointer or random seed.
    void TearDown() override {
        gum.Deinit();
        timed.Deinit();
        if (goop) {
            goop->Deinit();
            Orn_Delete(goop);
        }
        if (goopDesc) Orn_Delete(goopDesc);
        OrnParticleSystem_DeinitModule();
        if (model) {
            // The model lets go of the animation first, since the two are destroyed separately.
            model->SetAnimation(nullptr);
            model->Destroy();
        }
        if (anim) anim->Destroy();
        gb.levelTime = savedClock;
        gb.goopParticleSystem = savedGoop;
        nRndSeed = savedSeed;
        ModelTest::TearDown();
    }
    // The body placed at (1000, 0, 0) with the skeleton given.
    void Load(const std::string& skeleton = kSkeleton) {
        // Both files have to be added before Start, and the model and animation are created by
        // name after it.
        AddAnim("skel", skeleton);
        AddModel("body", kBody);
        Start();
        model = Model::Create("body", nullptr);
        ASSERT_NE(model, nullptr);
        anim = Animation::Create("skel", nullptr);
        ASSERT_NE(anim, nullptr);
        model->SetAnimation(anim);
        model->placement = Matrix::identity;
        // The shift along x tells world space from model space: the head at (0, 100, 0) must come
        // out at (1000, 100, 0).
        model->placement.SetTranslation(V(1000, 0, 0));
    }
    // The shared splatting spark system the burst feeds.
    void Goop() {
        // The class table ends with a null key, so a missing class stops the search there and
        // fails the assert below instead of running off the end.
        const OrnPropCreationTable* row = ClassTable_Rows();
        while (row->key && strcmp(row->key, "CLS_SparkParticleSystem") != 0)
            row++;
        ASSERT_NE(row->key, nullptr);
        goopDesc = static_cast<SparkParticleSystemDescriptor*>(row->createDescriptor());
        goopDesc->Init();
        goopDesc->splats = 1;
        goopDesc->creationRow = row;
        // The list kind is set before the prop is made, because a global system is active from
        // LoadDone and only an active one is of use to the burst.
        goopDesc->SetListKind(kListGlobal);
        goop = static_cast<SparkParticleSystem*>(row->createProp());
        goop->descriptor = goopDesc;
        goop->Init();
        goop->LoadDone();
        goopDesc->instanceCount++;
        gb.goopParticleSystem = goop;
    }
    // The pointers refer to live particles, so they must not be used after DestroyAllParticles.
    std::vector<OrnParticle*> Burst() {
        std::vector<OrnParticle*> out;
        OrnBaseParticleSystem::ParticleRec it;
        for (OrnParticle* p = goop->GetFirstParticle(&it); p; p = goop->GetNextParticle(&it))
            out.push_back(p);
        return out;
    }
    std::vector<GXVertex> Vertices() {
        // Vertices still waiting in the batch would be missing from the record without this flush.
        // Clearing the record at the end means each call returns only what was drawn since the
        // last one.
        GX_FlushBatch();
        std::vector<GXVertex> out;
        for (const GXRecordedDraw& d : GX_RecordedDraws())
            if (d.kind == GX_DRAW_TRIANGLES)
                out.insert(out.end(), d.vertices.begin(), d.vertices.end());
        GX_RecordedDraws().clear();
        return out;
    }

    Model* model = nullptr;
    Animation* anim = nullptr;
    SparkParticleSystemDescriptor* goopDesc = nullptr;
    SparkParticleSystem* goop = nullptr;
    GumEffect gum{};
    GumEffectTimed timed{};
    float savedClock = 0.0f;
    SparkParticleSystem* savedGoop = nullptr;
    u32 savedSeed = 0;
};

TEST_F(GumTest, NodeNamesResolveByTheirEndingsAndUnknownOnesPinToNodeZero) {
    Load();
    gum.Init(gRows, model);
    ASSERT_EQ(gum.rowCount, 2);
    EXPECT_TRUE(gum.off);
    // Entry row * 4 + k belongs to corner k of that row. Case is ignored, so "head" finds Bip_Head
    // at 1 and "ARM_L" finds arm_L at 2, while "tail" matches nothing and gives 0. The null row
    // ends the table and isn't counted.
    const int expected[8] = {1, 2, 3, 0, 0, 1, 2, 3};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(gum.nodeIndices[i], expected[i]) << "corner " << i;
    EXPECT_EQ(gum.material, nullptr) << "the test disc has no gum material";
}

TEST_F(GumTest, NodeIndexAboveOneHundredPinsToNodeZero) {
    std::string skeleton = "node root - 0 0 0\n";
    // The root is node 0, so node "n<i>x" has index i. The leading n keeps the endings unique:
    // "n1x" can't match "n101x".
    for (int i = 1; i <= 101; i++)
        skeleton += "node n" + std::to_string(i) + "x root 0 " + std::to_string(i) + " 0\n";
    Load(skeleton);
    GumEffectInit rows[] = {
        {{"n100x", "n101x", "n99x", "n1x"}, {}},
        {{nullptr, nullptr, nullptr, nullptr}, {}},
    };
    gum.Init(rows, model);
    ASSERT_EQ(gum.rowCount, 1);
    // Index 100 is the last one kept; 101 falls back to the root.
    EXPECT_EQ(gum.nodeIndices[0], 100);
    EXPECT_EQ(gum.nodeIndices[1], 0);
    EXPECT_EQ(gum.nodeIndices[2], 99);
    EXPECT_EQ(gum.nodeIndices[3], 1);
}

TEST_F(GumTest, CornersFollowTheNodeMatricesAndOffsetsAndDrawAsStrips) {
    Load();
    gum.Init(gRows, model);
    // The arm turned a quarter about y carries its x offset along world z, and its child
    // hand 30 units out along that axis too.
    struct Case {
        int row, k;
        OrnVector3 at;
    } cases[] = {
        {0, 0, V(1000, 100, 0)}, {0, 1, V(1030, 80, 10)}, {0, 2, V(1030, 85, 30)},
        {0, 3, V(1000, 0, 0)},   {1, 0, V(1000, 0, 0)},   {1, 3, V(1030, 80, 30)},
    };
    // Row 0, corner 1: the arm stands at (1030, 80, 0) and its offset of 10 along x turns into
    // world z, giving (1030, 80, 10). Corner 2 starts from the hand at (1030, 80, 30) and adds 5
    // in y.
    for (const Case& c : cases) {
        OrnVector3 at = gum.Corner(c.row, c.k);
        EXPECT_TRUE(NearBlob(at, c.at))
            << c.row << "/" << c.k << ": " << at.x << " " << at.y << " " << at.z;
    }
    GX_RecordedDraws().clear();
    gum.Draw();
    std::vector<GXVertex> v = Vertices();
    // A strip of 4 vertices is recorded as two triangles, 6 vertices, so two blobs give 12.
    ASSERT_EQ(v.size(), 12u) << "two strips of 4 vertices";
    for (const GXVertex& x : v)
        EXPECT_EQ(x.clr[0][0] + x.clr[0][1] + x.clr[0][2] + x.clr[0][3], 4.0f) << "white";
}

TEST_F(GumTest, ActiveUntilTheClockReachesTheEnd) {
    Load();
    gum.Init(gRows, model);
    EXPECT_FALSE(gum.IsActive());
    gum.Activate(3.0f);
    EXPECT_FALSE(gum.off);
    EXPECT_TRUE(gum.IsActive());
    gb.levelTime = 102.99f;
    EXPECT_TRUE(gum.IsActive());
    gb.levelTime = 103.0f;
    EXPECT_FALSE(gum.IsActive()) << "at the end time itself";
}

TEST_F(GumTest, BurstGivesFourGoopParticlesPerBlobOnlyWithinASecondOfTheEnd) {
    Load();
    Goop();
    gum.Init(gRows, model);
    struct Case {
        float clock; // when Deactivate is called; the gum ends at 103
        bool burst;
        size_t particles;
    } cases[] = {
        {101.0f, true, 8}, {103.5f, true, 8},  {104.0f, true, 8},
        {105.0f, true, 0}, {101.0f, false, 0},
    };
    // The end time is 103, so the window runs to 104 inclusive: a call at 101, before the end,
    // also bursts, while 105 is too late. Two blobs of four corners make 8 particles.
    for (const Case& c : cases) {
        // The clock goes back before Activate so that the end is 103 in every round.
        gb.levelTime = 100.0f;
        gum.Activate(3.0f);
        gb.levelTime = c.clock;
        nRndSeed = 99;
        gum.Deactivate(c.burst);
        EXPECT_TRUE(gum.off);
        EXPECT_FALSE(gum.IsActive());
        std::vector<OrnParticle*> ps = Burst();
        EXPECT_EQ(ps.size(), c.particles) << c.clock << " " << c.burst;
        for (OrnParticle* p : ps) {
            const SparkParticleSystem::Motion* m = SparkParticleSystem::MotionOf(p);
            EXPECT_EQ(p->colour.x, 1.0f);
            EXPECT_EQ(p->colour.y, 0.5f);
            EXPECT_EQ(p->colour.z, 1.0f);
            EXPECT_EQ(p->colour.w, 1.0f);
            EXPECT_GE(p->size, 0.4f);
            EXPECT_LT(p->size, 0.7f);
            EXPECT_GE(m->baseSize, 1.0f);
            EXPECT_LT(m->baseSize, 2.0f);
            EXPECT_EQ(m->sizeJitter, 0.0f);
            EXPECT_TRUE(m->surface);
            EXPECT_GE(m->velocity.y, 0.0f);
            EXPECT_LT(fabsf(m->velocity.x), 400.0f);
            // The motion record holds its own copy of the position, which must agree with the
            // particle's at birth.
            EXPECT_TRUE(NearBlob(m->position, V(p->position.x, p->position.y, p->position.z)));
        }
        // The unknown name and the second row's root both pin a corner to the root.
        int atRoot = 0;
        for (OrnParticle* p : ps)
            atRoot += NearBlob(SparkParticleSystem::MotionOf(p)->position, V(1000, 0, 0));
        EXPECT_EQ(atRoot, ps.empty() ? 0 : 2);
        // Leftover particles would be counted in the next case.
        goop->DestroyAllParticles();
    }
}

TEST_F(GumTest, NoBurstWithoutAGoopSystemOrAModel) {
    Load();
    gum.Init(gRows, model);
    gum.Activate(3.0f);
    gum.Deactivate(true); // no goop system: nothing to feed, no fault
    EXPECT_TRUE(gum.off);
    Goop();
    // A goop system exists by now, so the missing model is the only thing that can stop this
    // burst.
    GumEffect never{};
    never.Deactivate(true);
    EXPECT_TRUE(Burst().empty());
    never.Draw();
    EXPECT_TRUE(Vertices().empty());
}

TEST_F(GumTest, DeinitWithoutInitDoesNothing) {
    GumEffect g{};
    g.Deinit();
    GumEffectTimed t{};
    t.Deinit();
    t.Draw();
    EXPECT_EQ(g.model, nullptr);
    EXPECT_EQ(t.model, nullptr);
}

TEST_F(GumTest, TimedAddTakesTheFirstFreeBlobAndRefusesWhenAllAreStuck) {
    Load();
    timed.Init(gRows, model);
    EXPECT_TRUE(timed.off);
    EXPECT_EQ(timed.timers[0], -1.0f);
    EXPECT_EQ(timed.timers[1], -1.0f);
    // A negative timer marks a free blob. Setting the first by hand forces Add to pass over it and
    // take the second, after which a further Add must fail and leave both timers alone.
    timed.timers[0] = 0.5f; // the first already stuck
    EXPECT_TRUE(timed.Add(2.0f));
    EXPECT_FALSE(timed.off);
    EXPECT_EQ(timed.timers[1], 2.0f);
    EXPECT_FALSE(timed.Add(9.0f));
    EXPECT_EQ(timed.timers[0], 0.5f);
    EXPECT_EQ(timed.timers[1], 2.0f);
}

TEST_F(GumTest, TimedBlobAtExactlyZeroIsStuckButNeitherDrawnNorFree) {
    Load();
    timed.Init(gRows, model);
    ASSERT_TRUE(timed.Add(1.0f));
    ASSERT_TRUE(timed.Add(0.0f));
    GX_RecordedDraws().clear();
    timed.Draw();
    EXPECT_EQ(Vertices().size(), 6u) << "only the blob whose timer is above 0";
    EXPECT_FALSE(timed.Add(1.0f)) << "a timer of 0 is not free";
    // A quarter is exact in binary, so the timers can be compared for equality.
    gUpdateTimeDelta = 0.25f;
    timed.Update();
    // Blobs are counted by their timer before the step is taken off: 1 and 0 both count, then
    // become 0.75 and -0.25. The next update finds only the first still stuck.
    EXPECT_EQ(timed.stuckCount, 2);
    EXPECT_EQ(timed.timers[0], 0.75f);
    EXPECT_EQ(timed.timers[1], -0.25f);
    timed.Update();
    EXPECT_EQ(timed.stuckCount, 1);
    EXPECT_TRUE(timed.Add(3.0f)) << "the second blob fell off";
    EXPECT_EQ(timed.timers[1], 3.0f);
}

TEST_F(GumTest, TimedResetFreesEveryBlobAndTheNextUpdateDeactivates) {
    Load();
    timed.Init(gRows, model);
    ASSERT_TRUE(timed.Add(5.0f));
    ASSERT_TRUE(timed.Add(5.0f));
    timed.Reset();
    EXPECT_EQ(timed.stuckCount, 0);
    EXPECT_EQ(timed.timers[0], -1.0f);
    EXPECT_EQ(timed.timers[1], -1.0f);
    EXPECT_FALSE(timed.off) << "Reset leaves the switch";
    // Update switches the effect off when it finds no stuck blob, so after Reset it takes one more
    // call.
    timed.Update();
    EXPECT_TRUE(timed.off);
    GX_RecordedDraws().clear();
    timed.Draw();
    EXPECT_TRUE(Vertices().empty());
}

TEST_F(GumTest, TimedBurstFollowsTheLastBlobAtAnyClockTime) {
    Load();
    Goop();
    timed.Init(gRows, model);
    gb.levelTime = 500.0f; // long after the first seconds of play
    ASSERT_TRUE(timed.Add(1.0f));
    ASSERT_TRUE(timed.Add(0.5f));
    gUpdateTimeDelta = 0.25f;
    int updates = 0;
    // The first timer runs 1, 0.75, 0.5, 0.25, 0, -0.25, and at 0 it still counts as stuck. The
    // limit of 20 ends the loop if the effect never switches off.
    while (!timed.off && updates < 20) {
        timed.Update();
        gb.levelTime += gUpdateTimeDelta;
        updates++;
    }
    EXPECT_TRUE(timed.off);
    EXPECT_EQ(updates, 6) << "five updates take the last blob below 0; the sixth finds none";
    // The second blob fell off at the third update, yet its four corners burst too, because the
    // burst comes once, at the switch-off, and covers both rows.
    EXPECT_EQ(Burst().size(), 8u) << "every corner of every blob bursts";
}

} // namespace
