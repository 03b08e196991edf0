// Box trees, distance bands, layer choice, sorted layers and terrain drawing.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "tests/engine/scene/scenefixture.h"

namespace {

using Log = std::vector<std::string>;

// Checks what the scene decides to draw, in which layer and in what order. SetUp installs the fake
// services and parses a type table with one type per flag combination. Prop tests load a level,
// call CalculateVisibility to fill the layer lists, and then read those lists or draw them and
// compare the log. Terrain tests register fake models instead, call Optimise and DrawTerrain, and
// read the sub-object list the fake received. The first test exercises the box tree alone.
class SceneVisibilityTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        InstallFakeServices();
        types = Ini("[*]\nalias = CLS_Test\n"
                    "[Bird]\nalias = CLS_Test\nType = dynamic\nMaxDrawDist = 100\n"
                    "[Stone]\nalias = CLS_Test\nType = static\nMaxDrawDist = 100\n"
                    "[Glass]\nalias = CLS_Test\nType = dynamic, alpha\n"
                    "[Weed]\nalias = CLS_Test\nType = dynamic, belowwater, alpha\n"
                    "[Flag]\nalias = CLS_Test\nType = dynamic, drawlast\nDrawPriority = 3\n"
                    "[Banner]\nalias = CLS_Test\nType = dynamic, drawlast\nDrawPriority = -1\n"
                    "[Foam]\nalias = CLS_Test\nType = dynamic, drawbeforewater\n"
                    "[Sun]\nalias = CLS_Test\nType = global\n"
                    "[Halo]\nalias = CLS_Test\nType = global, alpha\n"
                    "[Fog]\nalias = CLS_Test\nType = global, alpha, sortableGlobal\n",
                    "global.model", kIniFlagNoEmptyLines);
    }
    // Optimise has to follow Load, since static props are found through the tree it builds.
    void LoadLevel(const std::string& text) {
        Load(Ini(text, "level.lv3", kIniFlagNoEmptyLines), types);
        scene->Optimise();
    }
    // Writes a marker before each layer, so the position of a "Draw:" entry in the log tells which
    // layer drew it.
    void DrawAll() {
        for (int layer = 0; layer < 5; layer++) {
            SceneLog().push_back("Layer" + std::to_string(layer));
            scene->DrawProps(layer);
        }
    }
    // Keeps draw entries and layer markers in log order; rfind with position 0 tests for a prefix.
    Log Draws() {
        Log out;
        for (auto& s : SceneLog())
            if (s.rfind("Draw:", 0) == 0 || s.rfind("Layer", 0) == 0) out.push_back(s);
        return out;
    }
    OrnIni* types = nullptr;
};

// The tree is used in a fixed order: Init with the leaf count, fill the first nodes as leaves,
// LinkUp to build the parents, Deinit before the next Init.
TEST_F(SceneVisibilityTest, TreeOverFiveLeavesPairsTwoFirst) {
    SMTree tree;
    ASSERT_TRUE(tree.Init(5));
    float xs[5] = {40, 0, 10, 41, 100};
    for (int i = 0; i < 5; i++) {
        SMNode& n = tree.nodes[i];
        n.min[0] = xs[i];
        n.extent[0] = n.extent[1] = n.extent[2] = 1;
        n.payload = uintptr_t(i + 1);
        n.drawDistance = float(i);
    }
    tree.LinkUp();
    // Joining two nodes at a time turns 5 leaves into 4 parents, 9 nodes in all, and the last one
    // made, index 8, is the root. Its box runs from 0 to 100 + 1, and its draw distance is the
    // largest among the leaves, 4.
    EXPECT_EQ(tree.nodeCount, 9);
    EXPECT_EQ(tree.root, &tree.nodes[8]);
    EXPECT_FLOAT_EQ(tree.root->min[0], 0.0f);
    EXPECT_FLOAT_EQ(tree.root->extent[0], 101.0f);
    EXPECT_FLOAT_EQ(tree.root->drawDistance, 4.0f);
    // The pair made first is the leftmost leaf and its nearest neighbour.
    bool paired = false;
    // Looks at parents whose two children are both leaves. Payloads 2 and 3 are the boxes at x = 0
    // and x = 10; they must be paired even though those at 40 and 41 lie closer together.
    for (int i = 0; i < tree.nodeCount; i++) {
        SMNode& n = tree.nodes[i];
        if (n.IsLeaf() || !n.childA->IsLeaf() || !n.childB->IsLeaf()) continue;
        paired |=
            std::set<uintptr_t>{n.childA->payload, n.childB->payload} == std::set<uintptr_t>{2, 3};
    }
    EXPECT_TRUE(paired);
    // Every leaf is reached exactly once from the root.
    std::vector<uintptr_t> leaves;
    // A std::function is needed because the lambda calls itself by name.
    std::function<void(SMNode*)> walk = [&](SMNode* n) {
        if (n->IsLeaf()) {
            leaves.push_back(n->payload);
            return;
        }
        walk(n->childA);
        walk(n->childB);
    };
    walk(tree.root);
    std::sort(leaves.begin(), leaves.end());
    // After sorting, a lost leaf would shorten the list and one reached twice would lengthen it.
    EXPECT_EQ(leaves, (std::vector<uintptr_t>{1, 2, 3, 4, 5}));
    tree.Deinit();
    // One leaf is its own root.
    ASSERT_TRUE(tree.Init(1));
    tree.LinkUp();
    EXPECT_EQ(tree.root, &tree.nodes[0]);
    tree.Deinit();
}

TEST_F(SceneVisibilityTest, DistanceBandsAndFading) {
    // Range 100: d2 = R / 4 is a distance of 50; 0.99 R is sqrt(9900).
    LoadLevel("[Bird]\n{\npos = 0, 0, 50\n[-]\npos = 0, 0, 99.498744\n[-]\npos = 0, 0, 100\n}\n");
    scene->CalculateVisibility(false);
    std::vector<OrnProp*> birds = Members(OrnSceneManager::dynamicPropArray);
    ASSERT_EQ(birds.size(), 3u);
    OrnProp* half = nullptr;
    OrnProp* edge = nullptr;
    // Picks the birds by their z position in the matrix, so the test does not depend on the order
    // of the array. The edge bird is matched by a range because its parsed value is not a round
    // number.
    for (OrnProp* p : birds) {
        float z = p->matrix->m[3][2];
        if (z == 50.0f) half = p;
        if (z > 99.0f && z < 100.0f) edge = p;
    }
    ASSERT_TRUE(half && edge);
    EXPECT_EQ(half->lodLevel, 3);
    EXPECT_FLOAT_EQ(half->alpha, 1.0f);
    EXPECT_EQ(edge->lodLevel, 7);
    // At 0.99 of the squared range the bird is still listed but almost fully faded, so the check
    // uses an absolute tolerance.
    EXPECT_NEAR(edge->alpha, 0.0008f, 2e-4);
    DrawAll();
    // The fading bird is in the depth-sorted layer, the other solid; the one at R not at all.
    EXPECT_EQ(Draws(),
              (Log{"Layer0", "Draw:Bird", "Layer1", "Layer2", "Draw:Bird", "Layer3", "Layer4"}));
}

// Places one prop of each kind and reads its layer from the log. Halo, a global with alpha, lands
// in the draw-last layer, while sortableGlobal puts Fog into the depth-sorted one. There Glass at
// 10 comes before Fog at 5, and below the water Foam at 12 comes before Weed at 10.
TEST_F(SceneVisibilityTest, LayerChoiceByFlags) {
    LoadLevel("[Glass]\n{\npos = 0, 0, 10\n}\n[Weed]\n{\npos = 0, 0, 10\n}\n"
              "[Foam]\n{\npos = 0, 0, 12\n}\n[Flag]\n{\npos = 0, 0, 10\n}\n"
              "[Sun]\n{\npos = 0, 0, 0\n}\n[Halo]\n{\npos = 0, 0, 0\n}\n"
              "[Fog]\n{\npos = 0, 0, 5\n}\n[Stone]\n{\npos = 0, 0, 20\n}\n");
    scene->CalculateVisibility(false);
    DrawAll();
    // Solid: the type added last comes first. Sorted layers: far to near; draw last: the
    // highest draw priority first.
    EXPECT_EQ(Draws(),
              (Log{"Layer0", "Draw:Sun", "Draw:Stone", "Layer1", "Draw:Foam", "Draw:Weed", "Layer2",
                   "Draw:Glass", "Draw:Fog", "Layer3", "Draw:Flag", "Draw:Halo", "Layer4"}));
    // Above the water, draw-before-water props move to the above-water layer.
    SceneLog().clear();
    // Foam now shares a layer with Glass and is drawn ahead of it because 12 is farther than 10.
    // Weed stays in layer 1, as its flag is belowwater.
    scene->CalculateVisibility(true);
    DrawAll();
    Log draws = Draws();
    EXPECT_EQ(draws,
              (Log{"Layer0", "Draw:Sun", "Draw:Stone", "Layer1", "Draw:Weed", "Layer2", "Draw:Foam",
                   "Draw:Glass", "Draw:Fog", "Layer3", "Draw:Flag", "Draw:Halo", "Layer4"}));
}

TEST_F(SceneVisibilityTest, SortedLayersDrawFarToNearAndByPriority) {
    LoadLevel("[Glass]\n{\nID = 1\npos = 0, 0, 30\n[-]\nID = 2\npos = 0, 0, 10\n[-]\nID = 3\n"
              "pos = 0, 0, 60\n}\n[Flag]\n{\npos = 0, 0, 1\n}\n[Banner]\n{\npos = 0, 0, 1\n}\n"
              "[Halo]\n{\npos = 0, 0, 1\n}\n");
    scene->CalculateVisibility(false);
    // The three Glass props are counted; the draw-last props are not part of this array.
    ASSERT_EQ(OrnSceneManager::aboveWaterSortCount, 3);
    std::vector<int> ids;
    // The log shows types but not ids, so the order is read from the array itself. It is stored
    // near to far, 10, 30, 60, and drawing far to near means going through it from the end.
    for (int i = 0; i < 3; i++)
        ids.push_back(OrnSceneManager::aboveWaterSort[i].prop->id);
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 3})) << "ascending depth";
    DrawAll();
    // Flag has priority 3 and Banner -1. Halo sets none and falls between them.
    EXPECT_EQ(Draws(), (Log{"Layer0", "Layer1", "Layer2", "Draw:Glass", "Draw:Glass", "Draw:Glass",
                            "Layer3", "Draw:Flag", "Draw:Halo", "Draw:Banner", "Layer4"}));
}

TEST_F(SceneVisibilityTest, StaticTreeCullsByTheViewAndDistance) {
    LoadLevel("[Stone]\n{\nID = 1\npos = 0, 0, 10\n[-]\nID = 2\npos = 500, 0, 10\n[-]\nID = 3\n"
              "pos = 0, 0, 150\n[-]\nID = 4\npos = 20, 0, 30\n}\n");
    scene->CalculateVisibility(false);
    std::set<int> drawn;
    // The solid layer is a chain of types, each with its own chain of visible props. Reading it
    // directly leaves the pass undrawn, which the last part of this test depends on.
    for (OrnPropDescriptor* d = OrnSceneManager::pDL_SolidLayer; d; d = d->dlSolidNext)
        for (OrnProp* p = d->dlSolidProps; p; p = p->drawNext)
            drawn.insert(p->id);
    EXPECT_EQ(drawn, (std::set<int>{1, 4})) << "2 is outside the view, 3 beyond its range";
    // Moving the camera brings the second one into view.
    CurrentTestView().camera = OrnVector3(500, 0, 0);
    scene->CalculateVisibility(false);
    drawn.clear();
    for (OrnPropDescriptor* d = OrnSceneManager::pDL_SolidLayer; d; d = d->dlSolidNext)
        for (OrnProp* p = d->dlSolidProps; p; p = p->drawNext)
            drawn.insert(p->id);
    EXPECT_EQ(drawn, (std::set<int>{2}));
    // A pass left undrawn is dropped by the next one: nothing is drawn twice or looped.
    scene->CalculateVisibility(false);
    DrawAll();
    // Stone 2 was listed by both passes since the camera moved, and it still shows up once.
    EXPECT_EQ(LogOf("Draw:").size(), 1u);
}

TEST_F(SceneVisibilityTest, OverfullSortedLayersKeepTheirLimit) {
    std::string level = "[Glass]\n{\n";
    // Creates more props than the sort array can hold, at depths cycling from 1 to 90. The surplus
    // must be dropped: neither the count nor the number of draws may go past kSceneSortMax.
    for (int i = 0; i < kSceneSortMax + 20; i++)
        level += "pos = 0, 0, " + std::to_string(1 + i % 90) + "\n[-]\n";
    level += "}\n";
    LoadLevel(level);
    scene->CalculateVisibility(false);
    EXPECT_EQ(OrnSceneManager::aboveWaterSortCount, kSceneSortMax);
    DrawAll();
    EXPECT_EQ(LogOf("Draw:").size(), size_t(kSceneSortMax));
}

TEST_F(SceneVisibilityTest, TerrainTreesListVisibleSubObjects) {
    // Sub-objects along x: 0 and 1 in view and near, 2 outside the view, 3 in view but far,
    // 4 in view; the whole tree's box crosses the view's side.
    FakeModelLayouts().push_back({"land",
                                  {Box(-10, -1, 10, 2), Box(10, -1, 10, 2), Box(300, -1, 10, 2),
                                   Box(0, -1, 400, 2), Box(-50, -1, 20, 2)}});
    FakeModelLayouts().push_back({"rock", {Box(0, 0, 5, 1)}});
    Model* land = scene->AddTerrainModel("land", 0, 200.0f);
    Model* rock = scene->AddTerrainModel("rock", 0, 200.0f);
    Model* swapped = scene->AddTerrainModel("cave", 1, 200.0f);
    // Layer 4 is refused for terrain and yields null instead of a model.
    EXPECT_EQ(scene->AddTerrainModel("sea", 4, 1.0f), nullptr);
    EXPECT_EQ(AsFake(land)->renderType, 3);
    scene->Optimise();
    scene->DrawTerrain(0);
    std::vector<u16> list = AsFake(land)->lastList;
    ASSERT_FALSE(list.empty());
    std::set<int> subs;
    // The first entry of the list is the number of sub-objects that follow. The low 15 bits of
    // each are its index and bit 15 is a flag, so it is masked off; a set is used because the
    // order does not matter here.
    for (int i = 1; i <= list[0]; i++)
        subs.insert(list[size_t(i)] & 0x7FFF);
    EXPECT_EQ(subs, (std::set<int>{0, 1, 4}));
    // The list ends with 65535, after the counted entries.
    EXPECT_EQ(list.back(), 65535);
    EXPECT_EQ(AsFake(rock)->draws, 1);
    EXPECT_TRUE(AsFake(rock)->lastList.empty()) << "one sub-object: drawn whole";
    // A terrain model of swap group 2 shows only while that group's data is in.
    scene->SetTerrainGroupMask("CAVE", 2);
    scene->DrawTerrain(1);
    EXPECT_EQ(AsFake(swapped)->draws, 0);
    // Swap group 2 corresponds to bit 24 + 2 = 26 of the mask. Until that bit is set the model is
    // skipped entirely.
    scene->swapGroupMask = 1u << 26;
    scene->DrawTerrain(1);
    EXPECT_EQ(AsFake(swapped)->draws, 1);
}

TEST_F(SceneVisibilityTest, OnlyALeafsOwnInsideTestSetsBit15) {
    // The root crosses the view's side: the inside leaf is tested itself and marked.
    FakeModelLayouts().push_back({"edge", {Box(0, 0, 10, 2), Box(99, 0, 10, 3)}});
    FakeModelLayouts().push_back({"middle", {Box(0, 0, 10, 2), Box(5, 0, 10, 2)}});
    Model* edge = scene->AddTerrainModel("edge", 0, 1000.0f);
    Model* middle = scene->AddTerrainModel("middle", 0, 1000.0f);
    scene->Optimise();
    scene->DrawTerrain(0);
    // Two entries: sub-object 0 with bit 15 set, then sub-object 1 without it, because its box
    // from 96 to 102 crosses the side of the view. In the second model both boxes are inside, so
    // the root's test settles it for them.
    EXPECT_EQ(AsFake(edge)->lastList, (std::vector<u16>{2, 0x8000, 1, 65535}));
    // Wholly inside at the root: the leaves are not tested again and carry no bit.
    EXPECT_EQ(AsFake(middle)->lastList, (std::vector<u16>{2, 0, 1, 65535}));
}

TEST_F(SceneVisibilityTest, TerrainSubObjectListIsCapped) {
    std::vector<BoundingVolume> many;
    // The x positions cycle from -25 to 24, so all 1100 boxes are in view and only the limit can
    // shorten the list.
    for (int i = 0; i < 1100; i++)
        many.push_back(Box(float(i % 50) - 25.0f, 0, 10, 0.5f));
    FakeModelLayouts().push_back({"city", many});
    Model* city = scene->AddTerrainModel("city", 0, 1000.0f);
    scene->Optimise();
    scene->DrawTerrain(0);
    const std::vector<u16>& list = AsFake(city)->lastList;
    // The two extra entries are the leading count and the closing 65535. The terminator must still
    // fit when the list is full, and the count must give the capped number, not 1100.
    ASSERT_EQ(list.size(), size_t(kSceneTerrainSubObjectsMax) + 2);
    EXPECT_EQ(list[0], kSceneTerrainSubObjectsMax);
    EXPECT_EQ(list.back(), 65535);
}

} // namespace
