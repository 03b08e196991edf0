// Spawn lists: the order of their props through adds and removes, the shared empty list, a
// full list, and the pool's questions and releases to pooled props that answer 9, 4 and 8.
#include "game/props/spawner.h"

#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "tests/support/heapfixture.h"

namespace {

// A pooled prop as the spawners see one: free until 4 places it, in play until 8 kills it.
// It logs the ids it is sent and keeps the last release's matrix and spawner.
class PooledProp : public OrnProp {
  public:
    char name;
    bool inPlay = false;
    std::vector<int> got;
    Matrix at = Matrix::identity;
    OrnProp* spawner = nullptr;
    std::string* reached = nullptr; // names of the props in the order they got messages

    explicit PooledProp(char n = '?') : name(n) {
        descriptor = nullptr;
        OrnProp::Init();
    }
    void Message(OrnMessage* m) override {
        got.push_back(m->id);
        if (reached) *reached += name;
        if (m->id == kMsgIsSpawnAlive) {
            if (!inPlay) checked_cast<Message_IsSpawnAlive*>(m)->alive = false;
        } else if (m->id == kMsgSpawnProp) {
            auto* spawn = checked_cast<Message_SpawnProp*>(m);
            inPlay = true;
            at = spawn->matrix;
            spawner = spawn->spawner;
        } else if (m->id == kMsgKillSpawn) {
            inPlay = false;
        }
    }
};

// The list's props first to last, by name.
std::string Order(const SpawnList& list) {
    std::string out;
    for (OrnProp** p = list.First(); *p; p++)
        out += static_cast<PooledProp*>(*p)->name;
    return out;
}

using SpawnListTest = HeapTest;

// Each case runs its steps on a fresh list: "+x" adds prop x, "-x" removes it; a refused add
// is counted. Then the order of the list, first to last.
TEST_F(SpawnListTest, AddsGoFirstRemovesSwapInTheFirstAndAFullListRefuses) {
    struct Case {
        const char* what;
        int capacity;
        std::vector<const char*> steps;
        const char* order;
        int refused;
    } cases[] = {
        {"Init gives an empty list", 3, {}, "", 0},
        {"the last added is first", 3, {"+a", "+b", "+c"}, "cba", 0},
        {"removing the last moves the first into its place", 3, {"+a", "+b", "+c", "-a"}, "bc", 0},
        {"removing the middle", 3, {"+a", "+b", "+c", "-b"}, "ca", 0},
        {"removing the first", 3, {"+a", "+b", "+c", "-c"}, "ba", 0},
        {"a prop not listed changes nothing", 3, {"+a", "+b", "-c"}, "ba", 0},
        {"a freed entry takes the next add", 2, {"+a", "+b", "-a", "+c"}, "cb", 0},
        {"a full list refuses", 2, {"+a", "+b", "+c"}, "ba", 1},
        {"capacity 0 refuses every add", 0, {"+a", "+b"}, "", 2},
        {"a negative capacity is capacity 0", -4, {"+a"}, "", 1},
        {"a null is refused", 2, {"+0", "+a"}, "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PooledProp props[3] = {PooledProp('a'), PooledProp('b'), PooledProp('c')};
        SpawnList list;
        list.Init(c.capacity);
        int refused = 0;
        testing::internal::CaptureStdout();
        for (const char* step : c.steps) {
            OrnProp* p = step[1] == '0' ? nullptr : &props[step[1] - 'a'];
            if (step[0] == '+')
                refused += !list.AddProp(p);
            else
                list.RemoveProp(p);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(Order(list), c.order);
        EXPECT_EQ(list.Count(), int(std::string(c.order).size()));
        EXPECT_EQ(refused, c.refused);
        // Every refused prop (not the null) is named in a warning.
        size_t warnings = 0;
        for (size_t at = out.find("is full"); at != std::string::npos;
             at = out.find("is full", at + 1))
            warnings++;
        EXPECT_EQ(warnings, size_t(c.refused - (c.what == std::string("a null is refused"))));
        list.Deinit();
        EXPECT_EQ(Order(list), "");
    }
}

// Lists of capacity 0 share one empty list: Init allocates nothing, nothing is ever written
// into it, and Deinit gives nothing back.
TEST_F(SpawnListTest, CapacityZeroSharesOneEmptyListThatNoAddWrites) {
    int bumpBefore = 0, temp = 0, free = 0;
    heap.GetMemoryStatistics(&bumpBefore, &temp, &free);
    SpawnList first, second;
    first.Init(0);
    second.Init(0);
    int bumpAfter = 0;
    heap.GetMemoryStatistics(&bumpAfter, &temp, &free);
    EXPECT_EQ(bumpAfter, bumpBefore);
    EXPECT_EQ(first.First(), second.First());
    PooledProp a('a');
    testing::internal::CaptureStdout();
    EXPECT_FALSE(first.AddProp(&a));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Warning"), std::string::npos);
    EXPECT_EQ(*first.First(), nullptr);
    EXPECT_EQ(*second.First(), nullptr);
    EXPECT_EQ(second.GetSpawnedCount(), 0);
    first.Deinit();
    second.Deinit();
    // A list never initialised (all zero, as a heap block) is the same empty list.
    SpawnList zero;
    EXPECT_EQ(*zero.First(), nullptr);
    EXPECT_EQ(zero.Spawn(Matrix::identity, nullptr), nullptr);
}

// A pool of four: Spawn passes the props in play and releases the first free one with the
// matrix and the spawner, leaving the pool's order as it was; GetSpawnedCount counts the props
// in play, and Spawn gives null once all are.
TEST_F(SpawnListTest, SpawnReleasesTheFirstFreePropAndTheCountsFollowThePool) {
    PooledProp props[4] = {PooledProp('a'), PooledProp('b'), PooledProp('c'), PooledProp('d')};
    SpawnList pool;
    pool.Init(4);
    for (PooledProp& p : props)
        pool.AddProp(&p);
    ASSERT_EQ(Order(pool), "dcba");
    props[3].inPlay = props[1].inPlay = true; // d and b are in play
    EXPECT_EQ(pool.GetSpawnedCount(), 2);
    EXPECT_EQ(pool.GetUnspawnedCount(), 2);

    PooledProp spawner('s');
    Matrix at = Matrix::identity;
    at.SetTranslation(OrnVector3(10.0f, 20.0f, 30.0f));
    for (PooledProp& p : props)
        p.got.clear();
    EXPECT_EQ(pool.Spawn(at, &spawner), &props[2]);
    EXPECT_EQ(props[3].got, std::vector<int>({kMsgIsSpawnAlive}));
    EXPECT_EQ(props[2].got, std::vector<int>({kMsgIsSpawnAlive, kMsgSpawnProp}));
    EXPECT_TRUE(props[1].got.empty() && props[0].got.empty()) << "the walk stops at the first";
    EXPECT_FLOAT_EQ(props[2].at.m[3][2], 30.0f);
    EXPECT_EQ(props[2].spawner, &spawner);
    EXPECT_EQ(Order(pool), "dcba");
    EXPECT_EQ(pool.GetSpawnedCount(), 3);

    EXPECT_EQ(pool.Spawn(at, &spawner), &props[0]);
    EXPECT_EQ(pool.GetSpawnedCount(), 4);
    EXPECT_EQ(pool.Spawn(at, &spawner), nullptr);
    // Killing every prop frees the whole pool again.
    pool.MessageProps(kMsgKillSpawn);
    EXPECT_EQ(pool.GetSpawnedCount(), 0);
    pool.Deinit();
}

// A spawner's own list: fewer props than its capacity, so GetSpawnedCount counts the free
// entries too (the count is meant for pools); MessageProps reaches the listed props first to
// last, and Reset disables each.
TEST_F(SpawnListTest, MessagesAndResetReachTheListedPropsOnly) {
    PooledProp a('a'), b('b'), c('c');
    SpawnList released;
    released.Init(3);
    released.AddProp(&a);
    released.AddProp(&b);
    a.inPlay = b.inPlay = true;
    EXPECT_EQ(released.GetSpawnedCount(), 3);
    std::string reached;
    a.reached = b.reached = c.reached = &reached;
    a.got.clear();
    b.got.clear();
    released.MessageProps(42);
    EXPECT_EQ(reached, "ba");
    EXPECT_EQ(a.got, std::vector<int>({42}));
    EXPECT_EQ(b.got, std::vector<int>({42}));
    EXPECT_TRUE(c.got.empty());
    released.Reset();
    EXPECT_TRUE(a.groupMask & kGroupDisabled);
    EXPECT_TRUE(b.groupMask & kGroupDisabled);
    EXPECT_FALSE(c.groupMask & kGroupDisabled);
    released.Deinit();
}

} // namespace
