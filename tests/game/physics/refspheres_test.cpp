// Reference-sphere sets on a model written by the disc tool's model writer, and animation
// nodes found by the ends of their names.
#include <gtest/gtest.h>

#include "game/physics/gametools.h"
#include "game/physics/refspheres.h"
#include "tests/engine/render/modelfixture.h"

namespace {

// A triangle, spheres numbered 1 and 2 above the origin, one without a number, and a
// reference point that is no sphere.
const char kBody[] = "o body\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                     "ref r_sphere_1 0 100 0 10\n"
                     "ref muzzle 0 0 0 1\n"
                     "ref R_SPHERE_2 0 50 30 8\n"
                     "ref r_sphere 0 20 0 5\n";

// Each test gets one model standing at x = 1000 and a zeroed manager, and then calls Init on the
// manager itself with the radius and centre height of the body sphere it wants. Teardown copes
// with a test that stopped before the model existed, and with one that has already called Deinit.
struct RefSpheres : ModelTest {
    Model* model = nullptr;
    RefSphereManager m{};

    // The source must be registered before Start, and Start must run before Create. A failed
    // ASSERT here leaves only Load, so the calling test carries on after it.
    void Load(const char* source = kBody) {
        AddModel("body", source);
        Start();
        model = Model::Create("body", nullptr);
        ASSERT_NE(model, nullptr);
        model->placement = Matrix::identity;
        // The offset makes world and model coordinates differ, so a query that forgot the
        // placement would miss by 1000 units.
        model->placement.SetTranslation(OrnVector3(1000, 0, 0));
    }
    void TearDown() override {
        // The manager lets go of its spheres first, while the model and the heap under the base
        // fixture are still there.
        m.Deinit();
        if (model) model->Destroy();
        ModelTest::TearDown();
    }
    // Turns model coordinates into world ones. It holds only while the model stands at x = 1000
    // unrotated, which is why the moved-model check below uses plain vectors.
    OrnVector3 At(float x, float y, float z) { return OrnVector3(1000 + x, y, z); }
};

TEST(RefSphereNames, NumbersAfterTheFirstUnderscoreFromTheThirdCharacter) {
    // The search for the underscore starts at index 2, so the one in "r_" is passed over and
    // "r_sphere_3" is read from index 9. Reading stops at the first character that is no digit
    // ("7b" gives 7), a minus sign is accepted, and a number too large for an int gives 0, the
    // same answer as no number.
    struct Case {
        const char* name;
        int number;
    } cases[] = {{"r_sphere_3", 3}, {"R_Sphere_12", 12}, {"r_sphere", 0},
                 {"r_sphere_", 0},  {"r_sphere_x", 0},   {"r_sphere_7b", 7},
                 {"r_sphere-4", 0}, {"r_sphere_-2", -2}, {"r_sphere_99999999999", 0},
                 {"r", 0},          {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RefSphere_NameNumber(c.name), c.number) << (c.name ? c.name : "null");
}

TEST_F(RefSpheres, CountsAndNumbersFollowTheReferencePoints) {
    Load();
    m.Init(model, 120, 60);
    ASSERT_EQ(m.count, 3);
    // refPoint indexes all reference points of the model, not just the spheres. The muzzle holds
    // index 1 and is skipped, which gives 0, 2 and 3.
    EXPECT_EQ(m.spheres[0].refPoint, 0);
    EXPECT_EQ(m.spheres[0].number, 1);
    EXPECT_FLOAT_EQ(m.spheres[0].radius, 10);
    EXPECT_EQ(m.spheres[1].refPoint, 2);
    EXPECT_EQ(m.spheres[1].number, 2);
    EXPECT_EQ(m.spheres[2].refPoint, 3);
    EXPECT_EQ(m.spheres[2].number, 0);
    // The array must come from the current engine heap, and Deinit must leave count, pointer and
    // radius cleared.
    EXPECT_TRUE(OrnHeap::Current()->ExistsInHeap(m.spheres));
    m.Deinit();
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(m.spheres, nullptr);
    EXPECT_EQ(m.boundRadius, 0.0f);
}

TEST_F(RefSpheres, RayTestsGoThroughTheBodyThenTheNumberedSpheres) {
    Load();
    m.Init(model, 120, 60);
    GameCollisionResult out;
    // Number 0 accepts any small sphere. The body reaches from -60 to 180 on y, so the ray at y =
    // 80 enters it, but it passes under sphere 1 (90 to 110) and over sphere 2 (42 to 58). A hit
    // on the body alone does not count once small spheres exist.
    struct Case {
        const char* what;
        OrnVector3 start, end;
        int number;
        bool hit;
    } cases[] = {
        {"through sphere 1, any number", At(0, 100, -300), At(0, 100, 300), 0, true},
        {"through sphere 1, number 1", At(0, 100, -300), At(0, 100, 300), 1, true},
        {"through sphere 1, asking for 2", At(0, 100, -300), At(0, 100, 300), 2, false},
        {"through sphere 2, number 2", At(-300, 50, 30), At(300, 50, 30), 2, true},
        {"a number no sphere carries", At(0, 100, -300), At(0, 100, 300), 5, false},
        {"body only, between the spheres", At(0, 80, -300), At(0, 80, 300), 0, false},
        {"missing the body", At(0, 400, -300), At(0, 400, 300), 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.RayTest(model, c.start, c.end, &out, c.number), c.hit) << c.what;

    // The spheres follow the model.
    model->placement.SetTranslation(OrnVector3(0, 0, 0));
    EXPECT_TRUE(m.RayTest(model, OrnVector3(0, 100, -300), OrnVector3(0, 100, 300), &out, 1));
    // The point lies on the small sphere, 10 in front of its centre. On the body it would be near
    // z = -113.
    EXPECT_NEAR(out.point.z, -10, 1e-3f);
}

TEST_F(RefSpheres, WithoutReferenceSpheresTheBodyIsTheWholeShape) {
    Load("o body\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nref muzzle 0 0 0 1\n");
    m.Init(model, 50, 60);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(m.spheres, nullptr);
    GameCollisionResult out;
    // With no small spheres and no number asked for, the hit on the body is the answer, at its
    // radius of 50. Asking for number 1 still fails, since nothing carries it.
    EXPECT_TRUE(m.RayTest(model, At(0, 60, -300), At(0, 60, 300), &out, 0));
    EXPECT_NEAR(out.point.z, -50, 1e-3f);
    EXPECT_FALSE(m.RayTest(model, At(0, 60, -300), At(0, 60, 300), &out, 1));
    EXPECT_FALSE(m.SphereTest(model, At(0, 60, 0), 1, &out, kRefSphereTestSmallOnly));
    EXPECT_TRUE(m.SphereTest(model, At(0, 60, 0), 1, &out, kRefSphereTestAll));
}

TEST_F(RefSpheres, SphereTestsByModeWithStrictContact) {
    Load();
    m.Init(model, 40, 60); // body sphere reaching 20 to 100 on y
    // The first row also overlaps sphere 2 (distance 22.4 against 8 + 20), so the expected z of 40
    // shows that the body is tested before the small spheres. Contact needs a distance below the
    // sum of the radii: 60 against 40 + 20 is a miss. The hit point lies on the surface of the
    // sphere that was struck, as in 30 + 8 = 38.
    struct Case {
        const char* what;
        OrnVector3 pos;
        float radius;
        int mode;
        bool hit;
        OrnVector3 point; // when hit
    } cases[] = {
        {"mode 0: the body first", At(0, 60, 50), 20, 0, true, At(0, 60, 40)},
        {"mode 0: a small sphere outside the body", At(0, 100, 0) + OrnVector3(0, 15, 0), 6, 0,
         true, At(0, 110, 0)},
        {"mode 2: the body does not count", At(0, 60, -50), 20, 2, false, {}},
        {"mode 0: the same sphere hits the body", At(0, 60, -50), 20, 0, true, At(0, 60, -40)},
        {"mode 2: a small sphere", At(0, 50, 45), 10, 2, true, At(0, 50, 38)},
        {"any other mode: nothing", At(0, 60, 0), 20, 1, false, {}},
        {"touching the body does not hit", At(0, 60, 60), 20, 0, false, {}},
        {"touching a small sphere does not hit", At(0, 125, 0), 15, 2, false, {}},
    };
    for (const Case& c : cases) {
        GameCollisionResult out;
        out.Init(nullptr);
        // A marker value, to show that the test leaves the time of the result alone.
        out.t = 7;
        EXPECT_EQ(m.SphereTest(model, c.pos, c.radius, &out, c.mode), c.hit) << c.what;
        if (!c.hit) continue;
        EXPECT_NEAR(out.point.x, c.point.x, 1e-3f) << c.what;
        EXPECT_NEAR(out.point.y, c.point.y, 1e-3f) << c.what;
        EXPECT_NEAR(out.point.z, c.point.z, 1e-3f) << c.what;
        EXPECT_FLOAT_EQ(out.t, 7) << c.what << ": only point and normal are written";
    }
    // Centres that coincide give a zero normal, not NaN.
    GameCollisionResult out;
    ASSERT_TRUE(m.SphereTest(model, At(0, 60, 0), 1, &out, 0));
    // A NaN in any component would carry into the sum and fail the comparison.
    EXPECT_EQ(out.normal.x + out.normal.y + out.normal.z, 0.0f);
    EXPECT_NEAR(out.point.y, 60, 1e-4f);
}

TEST_F(RefSpheres, NodesAreFoundByTheEndsOfTheirNames) {
    AddAnim("skel", "node Z_ROOT - 0 0 0\nnode L_Hand Z_ROOT 1 0 0\nnode R_hand Z_ROOT -1 0 0\n"
                    "node head Z_ROOT 0 1 0\n");
    Load();
    Animation* a = Animation::Create("skel", nullptr);
    ASSERT_NE(a, nullptr);
    model->SetAnimation(a);
    // Node indices follow the order of the lines: Z_ROOT 0, L_Hand 1, R_hand 2, head 3. Matching
    // ignores case and the lowest index wins, so "d", which ends three names, gives 1. A text
    // longer than the name cannot match it, and 0xFFFF means not found.
    struct Case {
        const char* text;
        u16 index;
    } cases[] = {{"hand", 1}, {"R_HAND", 2},    {"_root", 0},      {"Z_ROOT", 0}, {"d", 1},
                 {"ad", 3},   {"foot", 0xFFFF}, {"xhead", 0xFFFF}, {"", 0xFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(Tools_GetMatchingNodeIndex(model, c.text), c.index) << c.text;
    // Detaching also serves the teardown: the model must not hold the animation when it is
    // destroyed below.
    model->SetAnimation(nullptr);
    EXPECT_EQ(Tools_GetMatchingNodeIndex(model, "hand"), 0xFFFF) << "no animation";
    a->Destroy();
}

} // namespace
