// The hero's cling spots: reserving, taking and giving up spots, the node placement on his
// model (a spot whose node his model lacks is never offered), the per-frame placement message
// in spot order, the flings, and the summon fade.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/render/model.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/weapontarget.h"
#include "game/physics/gametools.h"
#include "tests/engine/render/modelfixture.h"
#include "tests/game/bosses/bossfixture.h"

namespace {

using bosstest::BossTest;

// A figure that only notes the placement messages it gets.
struct NotingFigure : ZorVan {
    std::vector<int>* log = nullptr;
    int tag = 0;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgZorVanClingUpdate) log->push_back(tag);
    }
};

using ClingSpots = BossTest;

// A spot can be reserved while the hero may be attacked and one is free.
TEST_F(ClingSpots, CanReserveByReservationsAndTheHerosState) {
    ZorVan a{}, b{}, c{};
    ZorVan* figures[] = {&a, &b, &c};
    struct Case {
        int reserved;
        bool invincible;
        bool can;
    } cases[] = {
        {0, false, true}, {1, false, true}, {2, false, true}, {3, false, false}, {0, true, false}};
    for (const Case& k : cases) {
        cling.Reset();
        gb.invincible = k.invincible;
        for (int i = 0; i < k.reserved; i++)
            cling.reserved[i] = figures[i];
        EXPECT_EQ(cling.CanReserveSpot(), k.can) << k.reserved << " " << k.invincible;
    }
    gb.invincible = false;
}

// From each start, the first free spot in the order start, start + 1, ...; none when all are
// reserved by others.
TEST_F(ClingSpots, ReserveFromEachStartWithAllOneOrNoSpotsFree) {
    ZorVan me{}, other{};
    struct Case {
        int start;
        int freeSpot; // -1: all free; -2: none free
        int expected;
    } cases[] = {
        {0, -1, 0}, {1, -1, 1}, {2, -1, 2}, {0, 1, 1},   {1, 1, 1},
        {2, 1, 1},  {0, 2, 2},  {2, 0, 0},  {0, -2, -1}, {2, -2, -1},
    };
    for (const Case& k : cases) {
        cling.Reset();
        for (int i = 0; i < kZorVanSpots; i++)
            if (k.freeSpot == -2 || (k.freeSpot >= 0 && i != k.freeSpot))
                cling.reserved[i] = &other;
        nRndSeed = SeedFor(k.start, kZorVanSpots);
        EXPECT_EQ(cling.ReserveSpot(&me), k.expected >= 0) << k.start << " " << k.freeSpot;
        EXPECT_EQ(cling.GetClingSpot(&me), k.expected) << k.start << " " << k.freeSpot;
    }
}

// A figure may hold two reservations (ReserveSpot does not look for its own); giving up
// clears both, and the lookups go in spot order.
TEST_F(ClingSpots, ReservationsAttachmentsAndRemoval) {
    ZorVan a{}, b{};
    EXPECT_FALSE(cling.AddZorVan(&a)); // no reservation
    EXPECT_EQ(cling.GetZorVanCount(), 0);
    nRndSeed = SeedFor(2, kZorVanSpots);
    ASSERT_TRUE(cling.ReserveSpot(&a));
    nRndSeed = SeedFor(0, kZorVanSpots);
    ASSERT_TRUE(cling.ReserveSpot(&a));
    EXPECT_EQ(cling.GetClingSpot(&a), 0);
    cling.UnreserveSpot(&a);
    EXPECT_EQ(cling.GetClingSpot(&a), -1);
    EXPECT_EQ(cling.reserved[2], nullptr);
    // Leaping (reserved, not clinging): removal frees the reservation.
    nRndSeed = SeedFor(1, kZorVanSpots);
    ASSERT_TRUE(cling.ReserveSpot(&b));
    EXPECT_FALSE(cling.IsAttached(&b));
    cling.RemoveZorVan(&b);
    EXPECT_EQ(cling.GetClingSpot(&b), -1);
    EXPECT_TRUE(cling.CanReserveSpot());
    // Arrived: attached at its spot, counted, and removed with its reservation.
    ASSERT_TRUE(cling.ReserveSpot(&b));
    ASSERT_TRUE(cling.AddZorVan(&b));
    EXPECT_TRUE(cling.IsAttached(&b));
    EXPECT_EQ(cling.clinging[cling.GetClingSpot(&b)], &b);
    EXPECT_EQ(cling.GetZorVanCount(), 1);
    cling.RemoveZorVan(&b);
    EXPECT_FALSE(cling.IsAttached(&b));
    EXPECT_EQ(cling.GetZorVanCount(), 0);
    EXPECT_EQ(cling.GetClingSpot(&b), -1);
}

TEST_F(ClingSpots, PlacementMessagesGoInSpotOrder) {
    std::vector<int> order;
    NotingFigure f[3];
    for (int i = 0; i < 3; i++) {
        f[i].log = &order;
        f[i].tag = i;
    }
    // Spots 2, 0 and 1 taken by figures 0, 1 and 2; a reserved spot that is not yet taken is
    // left out.
    cling.reserved[2] = cling.clinging[2] = &f[0];
    cling.reserved[0] = cling.clinging[0] = &f[1];
    cling.reserved[1] = &f[2];
    cling.UpdateZorVans();
    EXPECT_EQ(order, (std::vector<int>{1, 0}));
}

// All are flung only from their Cling sub-state; one fling takes the first clinging figure
// from a random spot on, and nothing happens without clinging figures.
TEST_F(ClingSpots, FlingsTakeClingingFiguresOnly) {
    HeroAt(OrnVector3(0.0f, 0.0f, 0.0f));
    cling.FlingSingleZorVan(); // none: nothing to do
    ZorVan* f[3];
    for (int i = 0; i < 3; i++) {
        f[i] = BossTest::FigureIn(OrnVector3(100.0f * i, 0.0f, 100.0f), kZorVanAttackIdle);
        cling.reserved[i] = cling.clinging[i] = f[i];
        f[i]->SetSubState(kZorVanCling, true);
    }
    // Figure 1 has left its Cling sub-state (still listed): FlingZorVans passes it by.
    cling.reserved[1] = cling.clinging[1] = f[1];
    f[1]->attackFsm.currentState = kZorVanFlail;
    nRndSeed = SeedFor(1, kZorVanSpots);
    cling.FlingSingleZorVan();
    EXPECT_EQ(f[2]->GetState(), kEnemyFlinch);
    EXPECT_EQ(f[2]->SubState(), kZorVanFling);
    EXPECT_EQ(f[2]->clingSpot, 2);
    EXPECT_EQ(f[0]->SubState(), kZorVanCling);
    EXPECT_EQ(cling.GetZorVanCount(), 2);
    cling.FlingZorVans();
    EXPECT_EQ(f[0]->SubState(), kZorVanFling);
    EXPECT_EQ(f[1]->SubState(), kZorVanFlail);
    EXPECT_EQ(cling.GetZorVanCount(), 1);
    EXPECT_TRUE(cling.IsAttached(f[1]));
    cling.RemoveZorVan(f[1]);
}

TEST_F(ClingSpots, SummonFadeLevelWhileFadingAndOne) {
    ZorVanSummonData s{};
    s.Reset();
    float level = -1.0f;
    s.Update(&level);
    EXPECT_EQ(level, 1.0f); // not fading
    s.Reset();
    s.Summon();
    gUpdateTimeDelta = 0.25f;
    s.Update(&level);
    EXPECT_NEAR(level, 0.25f, 1e-5f);
    s.Update(&level);
    EXPECT_NEAR(level, 0.5f, 1e-5f);
    s.Update(&level);
    s.Update(&level);
    s.Update(&level);
    EXPECT_EQ(level, 1.0f); // faded in
}

// ---- on a hero model ----

// The hero's hair and chest nodes, but no calf node.
const char* const kHeroModel = "node Z_DX1_root 0 0 0\n"
                               "node Z_DX1_hair_base 0 150 0\n"
                               "node z_DX1_Chest 0 100 10\n"
                               "o body\nusemtl red\n"
                               "v 0 0 0\nvw Z_DX1_root\nv 10 0 0\nvw Z_DX1_root\n"
                               "v 0 100 0\nvw z_DX1_Chest\nf 1 2 3\n";
const char* const kHeroAnim = "node Z_DX1_root - 0 0 0\n"
                              "node Z_DX1_hair_base Z_DX1_root 0 150 0\n"
                              "node z_DX1_Chest Z_DX1_root 0 100 10\n"
                              "key Z_DX1_root 0 0 0 0 0 0 0 1\n"
                              "key Z_DX1_root 10 0 0 0 0 0 0 1\n";

class ClingNodes : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        AddModel("hero", kHeroModel);
        AddAnim("hero", kHeroAnim);
        Start();
        savedSeed = nRndSeed;
        gb.gameStateData.Init();
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.gameStateData.SetDorvinCurrentLives(3);
        model = Model::Create("hero", "hero");
        hero.model = model;
        gb.hero = &hero;
    }
    void TearDown() override {
        gb.hero = nullptr;
        gb.invincible = false;
        gb.gameStateData.Deinit();
        if (model) model->Destroy();
        nRndSeed = savedSeed;
        ModelTest::TearDown();
    }
    Dorvin hero{};
    Model* model = nullptr;
    u32 savedSeed = 0;
};

TEST_F(ClingNodes, NodesOnTheHerosModelAndAMissingOneNeverOffered) {
    ASSERT_NE(model, nullptr);
    ZorVanClingData cling;
    cling.Init();
    EXPECT_GE(cling.nodes[0], 0);
    EXPECT_GE(cling.nodes[1], 0);
    EXPECT_EQ(cling.nodes[2], -1);
    // Facing east and standing at (100, 0, 200): the nodes follow his placement.
    model->placement.SetRotationYaw(-kPi * 0.5f);
    model->placement.SetTranslation(OrnVector3(100.0f, 0.0f, 200.0f));
    const OrnVector3 hair = cling.GetNodePos(0);
    EXPECT_NEAR(hair.x, 100.0f, 1e-3f);
    EXPECT_NEAR(hair.y, 150.0f, 1e-3f);
    EXPECT_NEAR(hair.z, 200.0f, 1e-3f);
    // Every start finds one of the two spots he has, never the calf.
    ZorVan a{}, b{}, c{};
    for (int start = 0; start < kZorVanSpots; start++) {
        cling.Reset();
        nRndSeed = enemytest::EnemyTest::SeedFor(start, kZorVanSpots);
        ASSERT_TRUE(cling.ReserveSpot(&a)) << start;
        EXPECT_NE(cling.GetClingSpot(&a), 2) << start;
    }
    cling.Reset();
    ASSERT_TRUE(cling.ReserveSpot(&a));
    ASSERT_TRUE(cling.ReserveSpot(&b));
    EXPECT_FALSE(cling.CanReserveSpot());
    EXPECT_FALSE(cling.ReserveSpot(&c));
    // The node's matrix: his rotation, the node's world position; one shared matrix.
    const int chestOwner = cling.reserved[1] == &a ? 0 : 1;
    ZorVan* chest = chestOwner == 0 ? &a : &b;
    Matrix* m = cling.GetNodeMatrix(chest);
    ASSERT_NE(m, nullptr);
    const OrnVector3 at = cling.GetNodePos(chest);
    EXPECT_NEAR(m->GetTranslation().x, at.x, 1e-3f);
    EXPECT_NEAR(m->GetTranslation().y, at.y, 1e-3f);
    EXPECT_NEAR(m->GetTranslation().z, at.z, 1e-3f);
    EXPECT_NEAR(m->GetZAxis().x, model->placement.GetZAxis().x, 1e-4f);
    EXPECT_EQ(cling.GetNodeMatrix(&c), nullptr); // no spot
    // Without his hero he is gone: the spots are not offered.
    gb.hero = nullptr;
    cling.Reset();
    EXPECT_FALSE(cling.CanReserveSpot());
}

// The bosses' node lookup by name ending (case ignored), and its "none".
TEST_F(ClingNodes, ContractMatchingNodeIndexEndsWithTheTextOr65535) {
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Tools_GetMatchingNodeIndex(model, "HAIR_BASE"),
              u16(model->animation->GetNodeIndex("Z_DX1_hair_base")));
    EXPECT_EQ(Tools_GetMatchingNodeIndex(model, "Calf_L"), 65535);
}

// ---- the demo disc's figure ----

std::string DemoFile(const char* name) {
    std::ifstream in(std::string(DORVIN_SOURCE_DIR "/data/demo/") + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ZorVanDemoFigure : public ModelTest {};

// The gadgets' shots are tested as rays against the figure's reference spheres. The magnet's
// blast flies straight at the point the auto-aim offers, the enemy base's aim height above the
// figure's feet; the gum gun aims 50 higher and its shot falls (2000 a second, gravity 1000),
// so it meets the figure where the drop over the distance has brought it: from anywhere in the
// lock's range the place where each shot passes the figure lies inside one of its spheres.
TEST_F(ZorVanDemoFigure, LockedShotsPassThroughItsSpheres) {
    const std::string mdl = DemoFile("demo_zorvan.mdl.txt");
    const std::string anm = DemoFile("demo_zorvan.anm.txt");
    ASSERT_FALSE(mdl.empty());
    ASSERT_FALSE(anm.empty());
    AddModel("demo_zorvan", mdl);
    AddAnim("demo_zorvan", anm);
    Start();
    Model* m = Model::Create("demo_zorvan", "demo_zorvan");
    ASSERT_NE(m, nullptr);
    m->placement.SetIdentity();
    m->SetLocalToWorldDirty();
    EnemyDescriptor type{};
    type.Init();
    Message_AquireWeaponTarget lock;
    const OrnVector3 from(0.0f, 0.0f, 0.0f);
    lock.InitHero(&from, OrnVector3(0.0f, 0.0f, -1.0f));
    struct Shot {
        const char* what;
        float rise, gravity;
    };
    const Shot shots[] = {{"the magnet's blast", 0.0f, 0.0f}, {"the gum", 50.0f, 1000.0f}};
    const float speed = 2000.0f, gunHeight = 48.0f;
    const float distances[] = {100.0f, 300.0f, 450.0f, lock.farDistance};
    int spheres = 0;
    for (int i = 0; i < m->GetNmbrOfRefPoints(); i++)
        if (std::string(m->GetRefPointName(i)).rfind("r_sphere", 0) == 0) spheres++;
    EXPECT_EQ(spheres, 3);
    for (const Shot& shot : shots)
        for (float d : distances) {
            // Fired from d in front of the figure at the aim point raised by the shot's rise;
            // where it passes over the figure's feet, gravity has pulled it down.
            const float aimY = type.aimHeight + shot.rise;
            const float dy = aimY - gunHeight;
            const float vx = speed * d / std::sqrt(d * d + dy * dy);
            const float t = d / vx;
            const OrnVector3 at(0.0f, aimY - 0.5f * shot.gravity * t * t, 0.0f);
            bool inside = false;
            std::string seen;
            for (int i = 0; i < m->GetNmbrOfRefPoints(); i++) {
                if (std::string(m->GetRefPointName(i)).rfind("r_sphere", 0) != 0) continue;
                const OrnVector3 c = m->GetRefPointWorldPosition(i);
                const float r = m->GetRefPointRadius(i);
                if ((c - at).MagnitudeSquared() < r * r) inside = true;
                seen += " (" + std::to_string(c.y) + " r " + std::to_string(r) + ")";
            }
            EXPECT_TRUE(inside) << shot.what << " from " << d << " passes at " << at.y
                                << ", sphere heights" << seen;
        }
    m->Destroy();
}

} // namespace
