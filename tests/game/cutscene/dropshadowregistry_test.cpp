// The drop-shadow registry of the cutscene-script player: registration order, names matched
// without regard to case with the last match deciding, refusal past the capacity, and the
// enemies' 21 registrations.
#include <gtest/gtest.h>

#include "tests/support/heapfixture.h"
#include "game/framework/dropshadow.h"
#include "game/framework/shadownodes.h"
#include "game/enemies/enemy.h"
#include "game/cutscene/trelliplayer.h"

namespace {

struct Registry : HeapTest {
    void TearDown() override {
        NyxTrelliPlayer::DeinitDropShadowList();
        HeapTest::TearDown();
    }
};

TEST_F(Registry, KeepsRegistrationOrderAndRefusesPastItsCapacity) {
    NyxTrelliPlayer::InitDropShadowList(3);
    EXPECT_EQ(NyxTrelliPlayer::dropShadowNodeListMax, 3);
    EXPECT_EQ(NyxTrelliPlayer::dropShadowNodeListCount, 0);
    EXPECT_TRUE(heap.ExistsInHeap(NyxTrelliPlayer::pDropShadowNodeLists));
    const char* names[] = {"A", "B", "C"};
    const DropShadowNode* tables[] = {gDorvinShadowNodes, gRuskoShadowNodes, gSumoShadowNodes};
    for (int i = 0; i < 3; i++) {
        NyxTrelliPlayer::DropShadowEntry* e =
            NyxTrelliPlayer::RegisterDropShadow(names[i], tables[i]);
        ASSERT_EQ(e, &NyxTrelliPlayer::pDropShadowNodeLists[i]);
        EXPECT_STREQ(e->name, names[i]);
        EXPECT_EQ(e->table, tables[i]);
    }
    // The fourth is refused: nothing is written past the three entries.
    EXPECT_EQ(NyxTrelliPlayer::RegisterDropShadow("D", gEnemyStaticShadowNodes), nullptr);
    EXPECT_EQ(NyxTrelliPlayer::dropShadowNodeListCount, 3);
    NyxTrelliPlayer::DeinitDropShadowList();
    EXPECT_EQ(NyxTrelliPlayer::pDropShadowNodeLists, nullptr);
    EXPECT_EQ(NyxTrelliPlayer::dropShadowNodeListCount, 0);
    EXPECT_EQ(NyxTrelliPlayer::dropShadowNodeListMax, 0);
    // Without a registry nothing is stored either.
    EXPECT_EQ(NyxTrelliPlayer::RegisterDropShadow("E", gEnemyStaticShadowNodes), nullptr);
}

TEST_F(Registry, NamesMatchWithoutCaseAndTheLastMatchDecides) {
    NyxTrelliPlayer::InitDropShadowList(40);
    NyxTrelliPlayer::RegisterDropShadow("DORVIN", gDorvinShadowNodes);
    NyxTrelliPlayer::RegisterDropShadow("Rusko", gRuskoShadowNodes);
    NyxTrelliPlayer::RegisterDropShadow("dorvin", gSumoShadowNodes);

    DropShadowNodeList list;
    EXPECT_TRUE(NyxTrelliPlayer::ApplyDropShadow("Dorvin", nullptr, &list));
    // The later of the two matching entries decides: Sumo's five nodes, in an owned copy.
    ASSERT_EQ(list.count, 5);
    EXPECT_TRUE(list.ownsNodes);
    EXPECT_NE(list.nodes, gSumoShadowNodes);
    EXPECT_STREQ(list.nodes[0].nodeName, "root");
    EXPECT_EQ(list.nodes[5].nodeName, nullptr);
    list.Deinit();

    EXPECT_TRUE(NyxTrelliPlayer::ApplyDropShadow("RUSKO", nullptr, &list));
    EXPECT_EQ(list.count, 7);
    list.Deinit();

    EXPECT_FALSE(NyxTrelliPlayer::ApplyDropShadow("Nobody", nullptr, &list));
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.nodes, nullptr);
}

TEST_F(Registry, EnemiesRegisterTwentyOneNamesWithTheDefaultTable) {
    NyxTrelliPlayer::InitDropShadowList(40);
    Enemy::RegisterEnemyShadows();
    ASSERT_EQ(NyxTrelliPlayer::dropShadowNodeListCount, 21);
    EXPECT_STREQ(NyxTrelliPlayer::pDropShadowNodeLists[0].name, "BULLY");
    EXPECT_STREQ(NyxTrelliPlayer::pDropShadowNodeLists[7].name, "WitchDoctor");
    EXPECT_STREQ(NyxTrelliPlayer::pDropShadowNodeLists[20].name, "WQ");
    for (int i = 0; i < 21; i++)
        EXPECT_EQ(NyxTrelliPlayer::pDropShadowNodeLists[i].table, gEnemyStaticShadowNodes);
    // A level with one of each registering object makes 33 registrations: within 40. Two
    // more enemy sets overflow the registry, and the overflow is refused.
    Enemy::RegisterEnemyShadows();
    EXPECT_EQ(NyxTrelliPlayer::dropShadowNodeListCount, 40);
}

} // namespace
