// Blob shadows: the placement on flat and sloped ground, single blobs cast down, node lists
// with one ray per call (over floors, slopes and water), the 500-blob buffer and its drawing,
// owned and borrowed node tables, and the owners' node tables.
#include <gtest/gtest.h>

#include <cmath>

#include "console/gx/gxhost.h"
#include "engine/anim/animation.h"
#include "engine/render/blitter.h"
#include "engine/render/model.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gameglobals.h"
#include "game/framework/shadownodes.h"
#include "game/physics/watervolume.h"
#include "tests/game/physics/worldfixture.h"
#include "tools/model/modelwriter.h"

namespace {

using querytest::MeshBuilder;

// The axes are rows, not columns: rows 0 to 2 hold X, Y and Z with w 0, row 3 the translation with
// w 1. The first three components may be off by 1e-3. A NaN fails EXPECT_NEAR, so a degenerate
// placement cannot pass unnoticed.
void ExpectRow(const Matrix& m, int row, OrnVector3 v, float w, const char* what) {
    EXPECT_NEAR(m.m[row][0], v.x, 1e-3f) << what << " row " << row;
    EXPECT_NEAR(m.m[row][1], v.y, 1e-3f) << what << " row " << row;
    EXPECT_NEAR(m.m[row][2], v.z, 1e-3f) << what << " row " << row;
    EXPECT_FLOAT_EQ(m.m[row][3], w) << what << " row " << row;
}

// The demo ramp's normal: it rises 200 over 600 units of z.
const OrnVector3 kRampNormal(0.0f, 0.9486833f, -0.31622777f);

TEST(DropShadowPlacement, FlatGroundGivesWorldAxesAndTheRampItsNormal) {
    Matrix m;
    DropShadow_BuildPlacement(V(0, 1, 0), V(5, 6, 7), &m);
    ExpectRow(m, 0, V(1, 0, 0), 0, "flat");
    ExpectRow(m, 1, V(0, 1, 0), 0, "flat");
    ExpectRow(m, 2, V(0, 0, 1), 0, "flat");
    ExpectRow(m, 3, V(5, 6, 7), 1, "flat");
    // The ramp climbs 200 over 600, a slope length of 632.456, so the normal has y = 600 / 632.456
    // = 0.94868 and z = -200 / 632.456 = -0.31623, negative because the ramp rises towards +z.
    DropShadow_BuildPlacement(kRampNormal, V(0, 100, 300), &m);
    ExpectRow(m, 0, V(1, 0, 0), 0, "ramp");
    ExpectRow(m, 1, kRampNormal, 0, "ramp");
    // The Z axis is the uphill direction in the plane of the ramp, at right angles to the normal:
    // 0.31622777 * 0.9486833 - 0.9486833 * 0.31622777 = 0.
    ExpectRow(m, 2, V(0, 0.31622777f, 0.9486833f), 0, "ramp");
    // A normal along the world X axis leaves no Z axis: zero, not NaN.
    DropShadow_BuildPlacement(V(1, 0, 0), V(0, 0, 0), &m);
    ExpectRow(m, 2, V(0, 0, 0), 0, "x normal");
    ExpectRow(m, 0, V(0, 0, 0), 0, "x normal");
}

// size is half the side of the quad: 20 gives corners at -20 and 20. The placement is left zero
// here, which shows that the corners are in the blob's own space, before any placement is applied.
TEST(DropShadowQuad, LiesOneUnitUpWithTheSquaredIntensityAndFullAlpha) {
    DropShadowBlob blob{};
    blob.size = 20;
    blob.intensity = 0.5f;
    Blitter_TriStrip q[4];
    DropShadow_BuildQuad(blob, q);
    // The columns are x, z, u, v in triangle strip order: two corners at -z, then two at +z, each
    // pair from -x to +x. Swapping the last two would fold the quad.
    const float expect[4][4] = {{-20, -20, 0, 0}, {20, -20, 1, 0}, {-20, 20, 0, 1}, {20, 20, 1, 1}};
    for (int k = 0; k < 4; k++) {
        EXPECT_FLOAT_EQ(q[k].position[0], expect[k][0]) << k;
        EXPECT_FLOAT_EQ(q[k].position[1], 1.0f) << k;
        EXPECT_FLOAT_EQ(q[k].position[2], expect[k][1]) << k;
        EXPECT_FLOAT_EQ(q[k].u, expect[k][2]) << k;
        EXPECT_FLOAT_EQ(q[k].v, expect[k][3]) << k;
        for (int c = 0; c < 3; c++)
            EXPECT_FLOAT_EQ(q[k].colour[c], 0.25f) << k;
        EXPECT_FLOAT_EQ(q[k].colour[3], 1.0f) << k;
    }
}

// A table stores no length: the count comes from the entry without a node name that closes it, so
// the expected counts also check that each table ends where it should.
TEST(DropShadowTables, HoldTheOwnersNodes) {
    struct Case {
        const DropShadowNode* table;
        int count;
        const char* first;
        float firstSize, firstAlpha;
    } cases[] = {
        {gDorvinShadowNodes, 5, "Chest", std::nextafter(30.0f, 100.0f), 0.25f},
        {gRuskoShadowNodes, 7, "Body", 35, 0.5f},
        {gSumoShadowNodes, 5, "root", 35, 0.5f},
        {gDorvinBotShadowNodes, 9, "Z_Chest", 100, 0.6f},
        {gVexobotShadowNodes, 7, "z_Bot_Chest", 200, 0.6f},
        {gEnemyStaticShadowNodes, 5, "Root", 35, 0.5f},
        {gZorVanStaticShadowNodes, 5, "Pelvis", 25, 0.5f},
        {gSecurityBotStaticShadowNodes, 3, "Body", 40, 0.5f},
        {gScienceBotStaticShadowNodes, 3, "Body", 40, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DropShadow_CountNodes(c.table), c.count) << c.first;
        EXPECT_STREQ(c.table[0].nodeName, c.first);
        // The comparison has to be exact: EXPECT_FLOAT_EQ accepts values up to four steps apart
        // and could not tell 30 from the next float above it.
        EXPECT_EQ(c.table[0].size, c.firstSize) << c.first;
        EXPECT_EQ(c.table[0].alpha, c.firstAlpha) << c.first;
    }
    EXPECT_STREQ(gDorvinBotShadowNodes[8].nodeName, "Z_HandR");
    EXPECT_EQ(gVexobotShadowNodes[6].size, 100.0f);
    // The science bot's hands are the float just above 30.
    EXPECT_EQ(gScienceBotStaticShadowNodes[1].size, std::nextafter(30.0f, 100.0f));
    EXPECT_EQ(gScienceBotStaticShadowNodes[2].size, std::nextafter(30.0f, 100.0f));
    EXPECT_STREQ(gScienceBotStaticShadowNodes[2].nodeName, "hand_R");
    // So are the hero's chest and right hand.
    EXPECT_EQ(gDorvinShadowNodes[4].size, std::nextafter(30.0f, 100.0f));
}

// A figure whose nodes stand at fixed places: "fig_Root" at the origin, "fig_Foot_L" 30 units
// along +z, "fig_Foot_R" 30 along -x, "fig_Hand_L" 20 up; no "Hand_R".
const char kFigure[] = "node fig_Root 0 0 0\nnode fig_Foot_L 0 0 30\nnode fig_Foot_R -30 0 0\n"
                       "node fig_Hand_L 0 20 0\n"
                       "o body\nusemtl red\nv 0 0 0\nvw fig_Root\nv 1 0 0\nvw fig_Root\n"
                       "v 0 1 0\nvw fig_Root\nf 1 2 3\n";
const char kFigureAnim[] = "node fig_Root - 0 0 0\nnode fig_Foot_L fig_Root 0 0 30\n"
                           "node fig_Foot_R fig_Root -30 0 0\nnode fig_Hand_L fig_Root 0 20 0\n"
                           "key fig_Root 0 0 0 0 0 0 0 1\n";

// Shared setup for the blob tests: a collision world, a figure with named nodes, one shadow prop
// and up to two water volumes. A test calls Begin with its ground first, then PlaceFigure and
// Water as needed, and then adds blobs.
struct Shadows : querytest::WorldTest {
    OrnPropDescriptor desc{};
    DropShadow shadow;
    Model* model = nullptr;
    bool savedSwitch = false;
    OrnPropDescriptor waterDesc{};
    WaterVolume volumes[2]{};
    int volumeCount = 0;

    // The shadow switch is a global: its old value is kept for TearDown, and it is forced on
    // because no blob is added while it is off.
    void SetUp() override {
        WorldTest::SetUp();
        savedSwitch = gb.dropShadowsOn;
        gb.dropShadowsOn = true;
        pWaterVolumeDesc = nullptr;
    }
    // Releases in reverse order of creation, the base fixture last. model is still null when a
    // test stops before Begin has created it.
    void TearDown() override {
        shadow.Deinit();
        if (model) model->Destroy();
        pWaterVolumeDesc = nullptr;
        gb.dropShadowsOn = savedSwitch;
        WorldTest::TearDown();
    }
    // The world, the figure and the shadow prop (no material).
    void Begin(MeshBuilder b) {
        // The figure is written to memory and added as files, so Model::Create loads it by name.
        // The function has to return void, because a failing ASSERT_ macro returns without a
        // value.
        std::vector<u8> a, g;
        std::string error;
        ASSERT_TRUE(mdl::WriteModel(kFigure, &a, &g, &error)) << error;
        Add("fig.mdl", std::string(a.begin(), a.end()));
        Add("fig.mdg", std::string(g.begin(), g.end()));
        a.clear();
        g.clear();
        ASSERT_TRUE(mdl::WriteAnimation(kFigureAnim, &a, &g, &error)) << error;
        Add("fig.anm", std::string(a.begin(), a.end()));
        Add("fig.ang", std::string(g.begin(), g.end()));
        WorldTest::Begin(b);
        Model::InitModule();
        Animation::InitModule();
        model = Model::Create("fig", "fig");
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->animation, nullptr);
        desc.Init();
        shadow.descriptor = &desc;
        shadow.Init();
        shadow.LoadDone();
        ASSERT_NE(shadow.records, nullptr);
    }
    // Starts from the identity so that a second call does not build on the first. fig_Root then
    // stands at the given point and the other nodes at their offsets from it: with (0, 100, 0) the
    // left foot is at (0, 100, 30).
    void PlaceFigure(OrnVector3 at) {
        model->placement = Matrix::identity;
        model->placement.SetTranslation(at);
        model->SetLocalToWorldDirty();
        model->animation->Tween(0.0f, 1.0f);
    }
    // A water volume whose top is at top and bottom at bottom over the square.
    void Water(float x0, float z0, float x1, float z1, float bottom, float top) {
        // volumes has room for two, so a test may call this at most twice. The box is passed
        // through the shared loadInfo, filled before LoadDone, as a centre and full extents: -100
        // to 100 with bottom -20 and top 5 gives position (0, -7.5, 0) and scale (200, 25, 200).
        WaterVolume* w = &volumes[volumeCount++];
        w->descriptor = &waterDesc;
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = V((x0 + x1) / 2, (bottom + top) / 2, (z0 + z1) / 2);
        OrnProp::loadInfo.scale = V(x1 - x0, top - bottom, z1 - z0);
        w->LoadDone();
        // Appends to the descriptor's chain of instances. Walking the links instead of the volumes
        // needs no special case for an empty chain, where link still points at firstInstance.
        OrnProp** link = &waterDesc.firstInstance;
        while (*link)
            link = &(*link)->nextOfType;
        *link = w;
    }
    // The buffer fills from its end downwards, so the first blob added is end[-1]. There is no
    // range check: i has to be below BlobCount().
    const DropShadowBlob& Blob(int i) { return shadow.end[-1 - i]; } // i-th added
};

TEST_F(Shadows, CastDownFindsTheGroundWithinTheLimitsAndShrinksWithHeight) {
    MeshBuilder b;
    b.Floor(-500, -500, 500, 500, 0);
    // A 60-degree slope east of the floor.
    b.Tri(V(600, 0, -100), V(600, 0, 100), V(700, 173.2f, 100));
    // 100 along x and 173.2 up is a tangent of 1.732, which is 60 degrees.
    b.Tri(V(600, 0, -100), V(700, 173.2f, 100), V(700, 173.2f, -100));
    Begin(b);
    shadow.AddCastDown(V(1500, 100, 1500), 50, 0.8f, 0);
    EXPECT_EQ(shadow.BlobCount(), 0) << "no ground below";
    // At x = 650 the slope is 86.6 high, so there is ground below the point and it is the angle
    // that refuses it.
    shadow.AddCastDown(V(650, 300, 0), 50, 0.8f, 0);
    EXPECT_EQ(shadow.BlobCount(), 0) << "ground steeper than the limit";

    struct Case {
        // The size shrinks with the square of the height over the fade distance, the height being
        // taken from the blob's place one unit above the ground. Height 500 gives 1 - (499 /
        // 1000)^2 = 0.751, so 75.1 of 100; height 1001 gives 0, and a blob of size 0 is still
        // added.
        float height, size;
    } cases[] = {{0, 100 * (1 - 1e-6f)}, {500, 100 * (1 - 499.0f * 499.0f / 1e6f)}, {1001, 0}};
    for (const Case& c : cases) {
        shadow.Reset();
        shadow.AddCastDown(V(10, c.height, 20), 100, 0.3f, 1000);
        ASSERT_EQ(shadow.BlobCount(), 1) << c.height;
        EXPECT_NEAR(Blob(0).size, c.size, 1e-3f) << c.height;
        EXPECT_FLOAT_EQ(Blob(0).intensity, 0.3f) << "the intensity does not fade";
        ExpectRow(Blob(0).placement, 3, V(10, 1, 20), 1, "lifted one unit");
    }
    shadow.Reset();
    // A fade distance of 0 turns the shrinking off: 900 units up, the blob keeps its full 100.
    shadow.AddCastDown(V(10, 900, 20), 100, 0.3f, 0);
    EXPECT_FLOAT_EQ(Blob(0).size, 100) << "no fade distance";
    gb.dropShadowsOn = false;
    shadow.AddCastDown(V(10, 50, 20), 100, 0.3f, 0);
    // The one blob left is from the call before the switch went off: switching off stops new blobs
    // but does not drop those already in the buffer.
    EXPECT_EQ(shadow.BlobCount(), 1) << "switch off";
}

TEST_F(Shadows, TheBufferHoldsFiveHundredDrawnLastAddedFirst) {
    MeshBuilder b;
    b.Floor(-500, -500, 500, 500, 0);
    Begin(b);
    // Blob i has size i + 1, so a size tells which call it came from; the 501st would have 501. i
    // % 20 keeps the blobs over the floor.
    for (int i = 0; i < 501; i++)
        shadow.AddCastDown(V(float(i % 20), 10, 0), float(i + 1), 0.5f, 0);
    EXPECT_EQ(shadow.BlobCount(), 500);
    // Adding moves cursor down towards records, and the buffer is full when they meet.
    EXPECT_EQ(shadow.cursor, shadow.records);
    EXPECT_FLOAT_EQ(shadow.cursor->size, 500) << "the 501st is dropped";
    GX_RecordedDraws().clear();
    shadow.Draw();
    EXPECT_EQ(shadow.BlobCount(), 0);
    const auto& draws = GX_RecordedDraws();
    ASSERT_EQ(draws.size(), 500u);
    // The last added first: the first quad drawn has the 500th blob's size.
    EXPECT_FLOAT_EQ(draws.front().vertices[0].pos[0], -500);
    // Vertex 0 has x = -size, so -1 is the first blob added. The recorded vertices are in the
    // blob's space: the 500th blob stands at x = 19, yet its corner is at -500.
    EXPECT_FLOAT_EQ(draws.back().vertices[0].pos[0], -1);
    shadow.AddCastDown(V(0, 10, 0), 5, 0.5f, 0);
    shadow.Reset();
    EXPECT_EQ(shadow.BlobCount(), 0);
}

TEST_F(Shadows, ListsCastOneRayAndPlaceLaterNodesOnTheFirstGround) {
    MeshBuilder b;
    b.Floor(-500, -500, 500, 500, 0);
    // A step 50 high right under where the second node's blob goes: a second ray would
    // find it.
    b.Floor(-10, 20, 10, 40, 50);
    Begin(b);
    PlaceFigure(V(0, 100, 0));
    DropShadowNodeList list;
    // A table name matches a node whose name ends with it. The index found is written into the
    // table itself, and a missing node gets kDropShadowNoNode but still counts, so five nodes give
    // four blobs here.
    list.Init(model, gEnemyStaticShadowNodes);
    ASSERT_EQ(list.count, 5);
    EXPECT_EQ(gEnemyStaticShadowNodes[4].nodeIndex, kDropShadowNoNode) << "no Hand_R";
    shadow.AddList(model, &list, 2, 0.5f, 0, nullptr, ORN_COLLISION_ALL);
    ASSERT_EQ(shadow.BlobCount(), 4);
    ExpectRow(Blob(0).placement, 3, V(0, 0, 0), 1, "first node at the ground");
    // A ray of its own from the left foot at (0, 100, 30) would hit the step at 50 and give 51.
    // The 1 shows that the height comes from the first node's ground.
    ExpectRow(Blob(1).placement, 3, V(0, 1, 30), 1, "later nodes one up, on the first ground");
    ExpectRow(Blob(2).placement, 3, V(-30, 1, 0), 1, "foot R");
    ExpectRow(Blob(3).placement, 3, V(0, 1, 0), 1, "hand L");
    // The two numbers after the list scale the table's values: 35 * 2 = 70 for the size and 0.5 *
    // 0.5 = 0.25 for the alpha.
    EXPECT_FLOAT_EQ(Blob(0).size, 70);
    EXPECT_FLOAT_EQ(Blob(0).intensity, 0.25f);
    EXPECT_FLOAT_EQ(Blob(1).size, 40);

    struct Case {
        const char* what;
        // Nodes are left out from the end of the list, with the fraction cut off: 1.9 drops one,
        // the missing Hand_R, and 2 also drops Hand_L. A skip equal to or above the count gives no
        // blobs.
        float skip;
        int blobs;
    } skips[] = {{"skip 1.9 leaves out Hand_R", 1.9f, 4},
                 {"skip 2", 2, 3},
                 {"skip 5", 5, 0},
                 {"skip 9", 9, 0}};
    for (const Case& c : skips) {
        shadow.Reset();
        shadow.AddList(model, &list, 1, 1, c.skip, nullptr, ORN_COLLISION_ALL);
        EXPECT_EQ(shadow.BlobCount(), c.blobs) << c.what;
    }
    shadow.Reset();
    gb.dropShadowsOn = false;
    shadow.AddList(model, &list, 1, 1, 0, nullptr, ORN_COLLISION_ALL);
    EXPECT_EQ(shadow.BlobCount(), 0) << "switch off";
    // The switch has to be on again, or the zero counts below would prove nothing.
    gb.dropShadowsOn = true;
    DropShadowNodeList none;
    none.Init(model, gDorvinBotShadowNodes); // no node of the figure ends so
    shadow.AddList(model, &none, 1, 1, 0, nullptr, ORN_COLLISION_ALL);
    EXPECT_EQ(shadow.BlobCount(), 0) << "every node missing";
    DropShadowNodeList empty;
    shadow.AddList(model, &empty, 1, 1, 0, nullptr, ORN_COLLISION_ALL);
    EXPECT_EQ(shadow.BlobCount(), 0) << "empty list";
    // Far from any floor: nothing for the whole call.
    PlaceFigure(V(2000, 100, -2000));
    shadow.AddList(model, &list, 1, 1, 0, nullptr, ORN_COLLISION_ALL);
    EXPECT_EQ(shadow.BlobCount(), 0) << "no ground";
}

TEST_F(Shadows, OnASlopeLaterNodesLieOnTheGroundPlane) {
    // The demo ramp: up 200 over z 0 to 600.
    MeshBuilder b;
    b.Tri(V(-200, 0, 0), V(200, 0, 0), V(200, 200, 600));
    b.Tri(V(-200, 0, 0), V(200, 200, 600), V(-200, 200, 600));
    Begin(b);
    PlaceFigure(V(0, 150, 300));
    DropShadowNodeList list;
    list.Init(model, gEnemyStaticShadowNodes);
    shadow.AddList(model, &list, 1, 1, 0, nullptr, ORN_COLLISION_ALL);
    ASSERT_EQ(shadow.BlobCount(), 4);
    ExpectRow(Blob(0).placement, 1, kRampNormal, 0, "the ramp's normal");
    // The ramp is 200 * 300 / 600 = 100 high at z = 300. From there, 30 further along z, the plane
    // rises by 0.31622777 * 30 / 0.9486833 = 10, which with the one-unit lift makes the 111 below.
    EXPECT_NEAR(Blob(0).placement.m[3][1], 100, 1e-3f);
    // The foot 30 units uphill: the ramp is 10 higher there; one unit above it (not 20
    // under it, as the height without the division and with the other sign would be).
    ExpectRow(Blob(1).placement, 3, V(0, 111, 330), 1, "uphill foot");
    ExpectRow(Blob(1).placement, 1, kRampNormal, 0, "same orientation");

    // Ground steeper than the limit under the first node: nothing in this call.
    OrnCollisionResult steep;
    steep.Init();
    steep.point = V(0, 0, 0);
    // A normal with y = 0.5 leans 60 degrees from the vertical; z is 0.8660254 to keep the length
    // at 1.
    steep.normal = V(0, 0.5f, 0.8660254f);
    shadow.Reset();
    shadow.AddList(model, &list, 1, 1, 0, &steep, ORN_COLLISION_ALL);
    EXPECT_EQ(shadow.BlobCount(), 0);
    // A ground record given by the caller is used instead of a ray.
    OrnCollisionResult given;
    given.Init();
    // The ramp is 100 high at this z, so a blob at 40 can come from this record but not from a
    // ray.
    given.point = V(0, 40, 300);
    given.normal = V(0, 1, 0);
    shadow.AddList(model, &list, 1, 1, 0, &given, ORN_COLLISION_ALL);
    ASSERT_EQ(shadow.BlobCount(), 4);
    EXPECT_FLOAT_EQ(Blob(0).placement.m[3][1], 40);
    EXPECT_FLOAT_EQ(Blob(1).placement.m[3][1], 41);
}

TEST_F(Shadows, WaterUnderTheListCountsAsGround) {
    MeshBuilder b;
    b.Floor(-500, -500, 500, 500, 0);
    Begin(b);
    // Shallow water over the floor (surface 5), and deep water far off with no floor.
    Water(-100, -100, 100, 100, -20, 5);
    // The floor ends at 500, so the water is the one possible ground here. Its bottom at -5000
    // must not be taken for one.
    Water(1000, 1000, 1400, 1400, -5000, 40);
    DropShadowNodeList list;
    list.Init(model, gEnemyStaticShadowNodes);
    struct Case {
        const char* what;
        // A water surface counts when the search begins above it. In the second case the node is
        // at -8, under the floor at 0, and the floor is still found: the search begins somewhat
        // above the node, yet below the surface at 5.
        OrnVector3 at;
        int blobs;
        // Height of the first blob, which lies on the ground without the one-unit lift. It is not
        // looked at where no blob is expected.
        float y;
    } cases[] = {
        {"shallow, start above: on the surface", V(0, 50, 0), 4, 5},
        {"shallow, start below: on the floor", V(0, -8, 0), 4, 0},
        {"deep, start above: on the surface", V(1200, 100, 1200), 4, 40},
        {"deep, start below: nothing", V(1200, 10, 1200), 0, 0},
        {"dry floor", V(300, 50, 300), 4, 0},
    };
    for (const Case& c : cases) {
        shadow.Reset();
        PlaceFigure(c.at);
        shadow.AddList(model, &list, 1, 1, 0, nullptr, ORN_COLLISION_ALL);
        ASSERT_EQ(shadow.BlobCount(), c.blobs) << c.what;
        if (!c.blobs) continue;
        EXPECT_FLOAT_EQ(Blob(0).placement.m[3][1], c.y) << c.what;
        EXPECT_FLOAT_EQ(Blob(0).placement.m[1][1], 1) << c.what;
    }
}

TEST_F(Shadows, DuplicatesAreOwnedCopiesAndDeinitFreesOnlyThose) {
    MeshBuilder b;
    b.Floor(-500, -500, 500, 500, 0);
    Begin(b);
    DropShadowNodeList a, c, borrowed;
    a.InitDuplicate(model, gEnemyStaticShadowNodes);
    c.InitDuplicate(nullptr, gEnemyStaticShadowNodes);
    ASSERT_EQ(a.count, 5);
    EXPECT_TRUE(a.ownsNodes);
    // The resolved indexes are stored in the table, so two models sharing one would overwrite each
    // other's; separate copies keep them apart.
    EXPECT_NE(a.nodes, c.nodes);
    EXPECT_NE(a.nodes, gEnemyStaticShadowNodes);
    EXPECT_TRUE(heap.ExistsInHeap(a.nodes));
    EXPECT_EQ(a.nodes[0].nodeIndex, 0u);
    EXPECT_EQ(a.nodes[1].nodeIndex, 1u);
    EXPECT_EQ(c.nodes[0].nodeIndex, kDropShadowNoNode) << "each copy resolves on its model";
    // The closing entry is copied as well, so the copy holds six entries and can be counted like
    // the table it came from.
    EXPECT_EQ(a.nodes[5].nodeName, nullptr);
    EXPECT_EQ(a.nodes[2].size, 20.0f);
    borrowed.Init(model, gSumoShadowNodes);
    EXPECT_FALSE(borrowed.ownsNodes);
    borrowed.Deinit();
    EXPECT_STREQ(gSumoShadowNodes[0].nodeName, "root") << "a borrowed table stays";
    // Without memory for the copy the list is empty, not a null table with a count.
    alignas(32) static u8 small[256];
    OrnHeap tiny;
    tiny.Init(64, 2, "Tiny", small);
    // Until Pop, allocations come from this small heap, which has too little room for the nine
    // nodes and their closing entry.
    tiny.Push();
    DropShadowNodeList starved;
    starved.InitDuplicate(model, gDorvinBotShadowNodes);
    OrnHeap::Pop();
    tiny.DeInit();
    EXPECT_EQ(starved.count, 0);
    EXPECT_EQ(starved.nodes, nullptr);
    EXPECT_FALSE(starved.ownsNodes);
    // borrowed has been through Deinit once already, so this also checks that a second call does
    // no harm.
    for (DropShadowNodeList* l : {&a, &c, &borrowed}) {
        l->Deinit();
        EXPECT_EQ(l->count, 0);
        EXPECT_EQ(l->nodes, nullptr);
        EXPECT_FALSE(l->ownsNodes);
    }
}

} // namespace
