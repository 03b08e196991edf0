// The line manager: line types from names, lines from authored strips, searches, moves along
// a line, explicit lines and the release of everything at the end of a level.
#include <memory>

#include "engine/scene/linemanager.h"
#include "engine/scene/prop.h"
#include "engine/scene/scenemanager.h"
#include "tests/engine/render/modelfixture.h"

namespace {

void ExpectVec(const OrnVector3& v, float x, float y, float z, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// A ribbon along +X: pair i at x = i, the second vertex at z = 1; u = x. The strip of
// faces + 2 vertices walks the pairs in order.
std::string Ribbon(const char* name, int faces) {
    std::string s = "o " + std::string(name) + "\nusemtl red\n";
    std::string strip = "strip";
    for (int v = 0; v < faces + 2; v++) {
        int x = v / 2;
        char line[128];
        snprintf(line, sizeof(line), "v %d 0 %d\nvt %d 0\n", x, v % 2, x);
        s += line;
        strip += " " + std::to_string(v + 1) + "/" + std::to_string(v + 1);
    }
    return s + strip + "\n";
}

struct PlainProp : OrnProp {
    PlainProp() {
        descriptor = nullptr;
        OrnProp::Init();
    }
};

class LineManagerTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        lines.Init(nullptr, nullptr);
    }
    void TearDown() override {
        lines.Deinit();
        ModelTest::TearDown();
    }
    // An explicit line through the points, on a prop of its own.
    NyxLineProp* Explicit(std::initializer_list<OrnVector3> pts, u32 types, Matrix* m = nullptr) {
        props.push_back(std::make_unique<PlainProp>());
        NyxLineProp* r = lines.AddLine(props.back().get(), int(pts.size()), types, nullptr,
                                       m ? m : const_cast<Matrix*>(&Matrix::identity));
        int i = 0;
        for (const OrnVector3& p : pts)
            r->set->lines[0].points[i++].position = p;
        return r;
    }

    NyxLineManager lines;
    std::vector<std::unique_ptr<PlainProp>> props;
};

} // namespace

TEST_F(LineManagerTest, TypeLettersFromNames) {
    struct Case {
        const char* name;
        u32 types;
    } cases[] = {{"L_SG", 0x84},       {"l_sg_x", 0x84}, {"L_", 0},       {"L_D", 0x01},
                 {"L_dlsfbprg", 0xFF}, {"L_Q9", 0},      {"L_R_S", 0x40}, {"L", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(lines.TypesFromName(c.name), c.types) << c.name;
}

TEST_F(LineManagerTest, StripsBecomePointsAndOddVertexCountsDropTheLast) {
    AddModel("f1", Ribbon("L_S", 1));
    AddModel("f4", Ribbon("L_S", 4));
    AddModel("f5", Ribbon("l_sg", 5));
    Start();
    struct Case {
        const char* model;
        int points;
        u32 types;
    } cases[] = {{"f1", 1, 0x04}, {"f4", 3, 0x04}, {"f5", 3, 0x84}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Model* m = Model::Create(c.model, nullptr);
        ASSERT_NE(m, nullptr);
        NyxLineSet* set = lines.AddModelLines(m);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->lineCount, 1);
        const NyxLine& line = set->lines[0];
        EXPECT_EQ(line.types, c.types);
        ASSERT_EQ(line.pointCount, c.points);
        EXPECT_EQ(line.length, 0.0f);
        // Each point is the middle of a pair across the ribbon.
        for (int i = 0; i < c.points; i++)
            ExpectVec(line.points[i].position, float(i), 0, 0.5f);
        m->Destroy();
    }
}

TEST_F(LineManagerTest, DescendingUComesOutAscendingWithFaceNormalsInWalkOrder) {
    // Pairs authored from x = 2 down to 0; the first walked triangle stands in the z = 0
    // plane, the third lies flat in y = 0.
    AddModel("down", "o L_S\nusemtl red\n"
                     "v 2 0 0\nv 2 1 0\nv 1 0 0\nv 1 0 1\nv 0 0 0\nv 0 0 1\n"
                     "vt 2 0\nvt 0 0\nvt 1 0\n"
                     "strip 1/1 2/1 3/3 4/3 5/2 6/2\n");
    Start();
    Model* m = Model::Create("down", nullptr);
    NyxLineSet* set = lines.AddModelLines(m);
    ASSERT_NE(set, nullptr);
    const NyxLine& line = set->lines[0];
    ASSERT_EQ(line.pointCount, 3);
    ExpectVec(line.points[0].position, 0, 0, 0.5f);
    ExpectVec(line.points[1].position, 1, 0, 0.5f);
    ExpectVec(line.points[2].position, 2, 0.5f, 0);
    // Normals 0 and 4 of the walk, whatever the sort did to the vertices.
    ExpectVec(line.points[0].faceNormal, 0, 0, -1);
    ExpectVec(line.points[2].faceNormal, 0, 1, 0);
    m->Destroy();
}

TEST_F(LineManagerTest, ModelsOfOneNameShareASetAndBadSubObjectsGiveEmptyLines) {
    // A line sub-object without faces comes before a good one; a plain sub-object is no line.
    AddModel("ledge", "o L_empty\nusemtl red\n" + Ribbon("L_S", 2) +
                          "o body\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    AddModel("plain", FourQuads());
    Start();
    Model* a = Model::Create("ledge", nullptr);
    Model* b = Model::Create("LEDGE", nullptr);
    Model* c = Model::Create("Ledge.mdl", nullptr);
    Model* none = Model::Create("plain", nullptr);
    PlainProp pa, pb, pc, pn;
    Matrix ma, mb, mc;
    pa.model = a, pa.matrix = &ma;
    pb.model = b, pb.matrix = &mb;
    pc.model = c, pc.matrix = &mc;
    pn.model = none;
    NyxLineProp* ra = lines.AddProp(&pa);
    NyxLineProp* rb = lines.AddProp(&pb);
    NyxLineProp* rc = lines.AddProp(&pc);
    ASSERT_TRUE(ra && rb && rc);
    EXPECT_EQ(ra->set, rb->set);
    EXPECT_EQ(rb->set, rc->set);
    EXPECT_EQ(rb->matrix, &mb);
    EXPECT_EQ(rc->prop, &pc);
    EXPECT_EQ(lines.AddProp(&pn), nullptr);

    NyxLineSet* set = ra->set;
    ASSERT_EQ(set->lineCount, 2);
    EXPECT_EQ(set->lines[0].pointCount, 0);
    EXPECT_EQ(set->lines[0].points, nullptr);
    EXPECT_EQ(set->lines[1].pointCount, 2);
    // The set keeps its own copy of the name.
    EXPECT_NE(set->name, a->GetName());
    EXPECT_STREQ(set->name, "ledge");
    for (Model* m : {a, b, c, none})
        m->Destroy();
}

TEST_F(LineManagerTest, FindLineFacingAndDoubleSidedLines) {
    NyxLineProp* d = Explicit({{0, 0, 0}, {10, 0, 0}}, kLineDoubleSided | kLineS);
    Explicit({{0, 5, 0}, {10, 5, 0}}, kLineS); // single-sided, 5 above
    struct Case {
        OrnVector3 pos, facing;
        float minFacing;
        bool found;
        float y;
        u8 flipped;
    } cases[] = {
        {{5, 0, -1}, {0, 0, 1}, 0.0f, true, 0, 0},   // from the front
        {{5, 0, -1}, {0, 0, -1}, 0.0f, true, 0, 1},  // D line from behind
        {{5, 5, -1}, {0, 0, -1}, 0.0f, false, 0, 0}, // single-sided from behind: not even D
        {{5, 0, -1}, {0, 0, -1}, -1.0f, true, 0, 0}, // no facing test, never flipped
        {{5, 5, -1}, {0, 0, -1}, -1.0f, true, 5, 0},
    };
    for (const Case& c : cases) {
        NyxLineTraverser t{};
        bool found = lines.FindLine(c.pos, 4.0f, c.facing, c.minFacing, &t, kLineS, nullptr);
        ASSERT_EQ(found, c.found) << c.pos.x << "," << c.pos.y << " facing " << c.facing.z;
        if (!found) {
            EXPECT_EQ(t.prop, nullptr);
            continue;
        }
        EXPECT_EQ(t.flipped, c.flipped);
        ExpectVec(t.GetPos(), 5, c.y, 0);
        ExpectVec(t.GetDir(), 1, 0, 0);
        float side = c.flipped ? -1.0f : 1.0f;
        ExpectVec(t.GetNormal(), 0, 0, side);
        ExpectVec(t.GetFaceNormal(), 0, 0, side);
    }
    // Unwanted types are not searched.
    NyxLineTraverser t{};
    EXPECT_FALSE(lines.FindLine({5, 0, -1}, 4.0f, {0, 0, 1}, 0.0f, &t, kLineGrind, nullptr));
    (void)d;
}

TEST_F(LineManagerTest, FindLineRadiusTiesExclusionAndGroups) {
    NyxLineProp* first = Explicit({{0, 0, 0}, {10, 0, 0}}, kLineL);
    NyxLineProp* second = Explicit({{0, 0, 0}, {10, 0, 0}}, kLineL);
    OrnVector3 facing(0, 0, 1);
    NyxLineTraverser t{};
    // Exactly at the radius is outside.
    EXPECT_FALSE(lines.FindLine({5, 2, 0}, 4.0f, facing, -1.0f, &t, kLineL, nullptr));
    ASSERT_TRUE(lines.FindLine({5, 2, 0}, 4.001f, facing, -1.0f, &t, kLineL, nullptr));
    // A tie goes to the later-registered prop.
    EXPECT_EQ(t.prop, second);
    // The excluded line is skipped.
    ASSERT_TRUE(lines.FindLine({5, 1, 0}, 4.0f, facing, -1.0f, &t, kLineL, &second->set->lines[0]));
    EXPECT_EQ(t.prop, first);
    // Ends clamp the parameter.
    ASSERT_TRUE(lines.FindLine({-1, 0, 0}, 4.0f, facing, -1.0f, &t, kLineL, nullptr));
    EXPECT_EQ(t.fraction, 0.0f);

    // The scene's group test leaves out props that are not active.
    auto scene = std::make_unique<OrnSceneManager>();
    scene->activeGroups = 1;
    scene->excludedGroups = 0;
    scene->swapGroupMask = 0;
    lines.scene = scene.get();
    second->prop->groupMask = 2; // not an active group
    ASSERT_TRUE(lines.FindLine({5, 1, 0}, 4.0f, facing, -1.0f, &t, kLineL, nullptr));
    EXPECT_EQ(t.prop, first);
    first->prop->groupMask = 1 | (1u << kSwapGroupFirstBit); // swapped out
    EXPECT_FALSE(lines.FindLine({5, 1, 0}, 4.0f, facing, -1.0f, &t, kLineL, nullptr));
    lines.scene = nullptr;

    // A line with no prop is never found.
    first->prop->groupMask = 1;
    NyxLineProp* orphan = lines.AddLine(nullptr, 2, kLineL, nullptr, nullptr);
    orphan->set->lines[0].points[1].position = OrnVector3(0, 0, 10);
    ASSERT_TRUE(lines.FindLine({0, 0, 5}, 100.0f, facing, -1.0f, &t, kLineL, nullptr));
    EXPECT_EQ(t.prop, second);
}

TEST_F(LineManagerTest, LinesFollowTheirMatrix) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(1.5707964f);
    m.SetTranslation(OrnVector3(100, 0, 0));
    Explicit({{0, 0, 0}, {10, 0, 0}}, kLineGrind | kLineS, &m);
    NyxLineTraverser t{};
    OrnVector3 far = OrnVector3(0, 0, 0);
    ASSERT_FALSE(lines.FindLine(OrnVector3(5, 0, 0), 1.0f, far, -1.0f, &t, kLineS, nullptr));
    // The line now runs from (100, 0, 0) along the rotated X axis.
    OrnVector3 axis = m.GetXAxis();
    OrnVector3 mid = OrnVector3(100, 0, 0) + axis * 5.0f;
    ASSERT_TRUE(lines.FindLine(mid, 1.0f, far, -1.0f, &t, kLineS, nullptr));
    ExpectVec(t.GetPos(), mid.x, mid.y, mid.z, 1e-4f);
    // Moving the matrix moves the line without rebuilding anything.
    m.SetTranslation(OrnVector3(0, 50, 0));
    ExpectVec(t.GetPos(), axis.x * 5.0f, 50 + axis.y * 5.0f, axis.z * 5.0f, 1e-4f);
}

TEST_F(LineManagerTest, MovesAcrossSegmentsAndEnds) {
    // Segment 1 has zero length.
    NyxLineProp* r = Explicit({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {20, 0, 0}}, kLineS);
    NyxLine* line = &r->set->lines[0];
    line->length = 30.0f;
    struct Case {
        int segment;
        float fraction, distance;
        int endSegment;
        float endFraction, rest;
    } cases[] = {
        {0, 0.5f, 5.0f, 0, 1.0f, 0.0f},    // exactly the rest of the segment
        {0, 0.5f, 6.0f, 2, 0.1f, 0.0f},    // on, across the zero-length segment
        {2, 0.5f, 10.0f, 2, 1.0f, 5.0f},   // past the last point
        {0, 0.5f, -10.0f, 0, 0.0f, -5.0f}, // before the first point
        {2, 0.5f, -6.0f, 0, 0.9f, 0.0f},   // back across the zero-length segment
        {1, 0.0f, 2.0f, 2, 0.2f, 0.0f},    // a zero-length segment crossed whole
        {1, 0.3f, 0.0f, 1, 0.3f, 0.0f},    // a zero move on it changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        NyxLineTraverser t{r, line, c.segment, c.fraction, 0};
        EXPECT_NEAR(t.Move(c.distance), c.rest, 1e-5f);
        EXPECT_EQ(t.segment, c.endSegment);
        EXPECT_NEAR(t.fraction, c.endFraction, 1e-6f);
    }

    NyxLineTraverser t{r, line, 2, 0.5f, 0};
    EXPECT_FLOAT_EQ(t.GetLengthBefore(), 25.0f);
    EXPECT_FLOAT_EQ(t.GetLengthAfter(), 5.0f);

    // The nearest point of the traverser's own line, zero-length segments skipped.
    lines.FindNearestPoint(OrnVector3(15, 3, 0), &t);
    EXPECT_EQ(t.segment, 2);
    EXPECT_FLOAT_EQ(t.fraction, 0.5f);
    lines.FindNearestPoint(OrnVector3(-4, 0, 0), &t);
    EXPECT_EQ(t.segment, 0);
    EXPECT_FLOAT_EQ(t.fraction, 0.0f);
}

TEST_F(LineManagerTest, ShortLinesAndExplicitLineDefaults) {
    BoundingVolume bounds{{1, 2, 3}, 4, {5, 6, 7}, 8};
    Matrix m;
    NyxLineProp* r = lines.AddLine(nullptr, 3, 0x40, &bounds, &m);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->matrix, &m);
    EXPECT_STREQ(r->set->name, "<AddLine>");
    ASSERT_EQ(r->set->lineCount, 1);
    const NyxLine& line = r->set->lines[0];
    EXPECT_EQ(memcmp(&line.bounds, &bounds, sizeof(bounds)), 0);
    EXPECT_EQ(line.types, 0x40u);
    EXPECT_EQ(line.length, 0.0f);
    ASSERT_EQ(line.pointCount, 3);
    for (int i = 0; i < 3; i++) {
        const NyxLinePoint& p = line.points[i];
        ExpectVec(p.position, 0, 0, 0);
        ExpectVec(p.normal, 0, 0, 1);
        ExpectVec(p.faceNormal, 0, 0, 1);
        EXPECT_EQ(p.colour[3], 1.0f);
        EXPECT_EQ(p.firstWeight, 1.0f);
    }
    EXPECT_EQ(lines.AddLine(nullptr, 0, 0, nullptr, nullptr)->set->lines[0].pointCount, 0);

    // One point: no segment to find or spread a length over.
    NyxLineProp* one = Explicit({{0, 0, 0}}, kLineS);
    one->set->lines[0].length = 7.0f;
    NyxLineTraverser t{};
    EXPECT_FALSE(lines.FindLine({0, 0, 0}, 100.0f, {0, 0, 1}, -1.0f, &t, kLineS, nullptr));
    NyxLineTraverser single{one, &one->set->lines[0], 0, 0.0f, 0};
    EXPECT_EQ(single.GetLengthBefore(), 0.0f);
    EXPECT_EQ(single.GetLengthAfter(), 7.0f);
}

TEST_F(LineManagerTest, DeinitFreesEverythingAndLeavesNothingToFind) {
    AddModel("ledge", Ribbon("L_S", 2));
    Start();
    Model* m = Model::Create("ledge", nullptr);
    PlainProp p;
    p.model = m;
    p.matrix = &m->placement;
    ASSERT_NE(lines.AddProp(&p), nullptr);
    Explicit({{0, 0, 0}, {10, 0, 0}}, kLineS);
    NyxLineTraverser t{};
    ASSERT_TRUE(lines.FindLine({0.5f, 0, 0.5f}, 1.0f, {0, 0, 1}, -1.0f, &t, kLineS, nullptr));
    lines.Deinit();
    EXPECT_FALSE(lines.FindLine({0.5f, 0, 0.5f}, 1.0f, {0, 0, 1}, -1.0f, &t, kLineS, nullptr));
    EXPECT_EQ(lines.propHead.next, &lines.propHead);
    EXPECT_EQ(lines.setHead.next, &lines.setHead);
    // A new level starts from the same empty lists, and builds the set again.
    lines.Init(nullptr, nullptr);
    ASSERT_NE(lines.AddProp(&p), nullptr);
    m->Destroy();
}
