// Waypoint lists: loading from ini blocks, the accessors on empty and loaded lists, and
// where the array's memory goes back to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "game/physics/waypoints.h"
#include "tests/engine/core/discfixture.h"

namespace {

// Ini text is parsed in memory and its top-level lines are offered one by one to a waypoint list,
// which takes the block it recognises and builds its array from it. The tests then step, search
// and draw at random through that list, and compare its answers with the points or with the origin
// it falls back on. Parsing and offering are separate steps so that a test can change the current
// heap between them.
struct Waypoints : DiscTest {
    OrnIni ini{};
    WaypointInfo w;

    void SetUp() override {
        DiscTest::SetUp();
        // The list has to be initialised before its first load and before any Deinit.
        w.Init();
    }
    void TearDown() override {
        // The array can come from the base fixture's heap, so it is given back before that fixture
        // is torn down.
        w.Deinit();
        ini.Deinit();
        DiscTest::TearDown();
    }
    // Offers every top-level line of the text as an instance's line would be offered.
    int Load(const std::string& text, const OrnVector3& origin, const char* field = nullptr) {
        Parse(text);
        return Offer(origin, field);
    }
    void Parse(const std::string& text) {
        // Drops the text of an earlier load, since one test may parse several.
        ini.Deinit();
        ini.fileName[0] = 0;
        ini.ParseData(text.c_str(), int(text.size()), 0);
    }
    int Offer(const OrnVector3& origin, const char* field = nullptr) {
        int taken = 0;
        // A line that is not the wanted block is refused and not counted, so the result is the
        // number of blocks taken.
        for (OrnIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l))
            if (w.LoadLine(l, origin, field)) taken++;
        return taken;
    }
    // Returns copies, which stay valid when the list is reloaded or freed.
    std::vector<OrnVector3> Points() {
        std::vector<OrnVector3> out;
        for (int i = 0; i < w.count; i++)
            out.push_back(*w.Get(i));
        return out;
    }
};

// The default name must take only the first block. "Waypoints1" differs from it by more than case
// and has to be left alone.
const char* kThree = "pos = 1, 2, 3\n"
                     "waypoints\n{\n  waypoint = 10, 0, 0\n  waypoint = 20, 0, 0\n"
                     "  waypoint = 30, 0, 0\n}\n"
                     "Waypoints1\n{\n  waypoint = 5, 5, 5\n  waypoint = 6, 6, 6\n"
                     "  waypoint = 7, 7, 7\n}\n";

TEST_F(Waypoints, BlocksGiveTheirPointsWithOrWithoutTheOrigin) {
    const OrnVector3 origin(1, 2, 3);
    // Without a field name the origin becomes waypoint 0 and the sub-lines follow, so three of
    // them give four points; with a name there is no origin. Every sub-line takes a slot, and one
    // that is no waypoint, or has fewer than three numbers, leaves zeros there: "10, 4" gives x =
    // 0, not 10. If no block is taken, the origin is not added either.
    struct Case {
        const char* what;
        const char* text;
        const char* field;
        std::vector<float> xs; // x of every waypoint
    } cases[] = {
        {"default field name: the origin first", kThree, nullptr, {1, 10, 20, 30}},
        {"a caller's field name: its block only",
         "Waypoints1\n{\n  waypoint = 5, 5, 5\n"
         "  waypoint = 6, 6, 6\n  waypoint = 7, 7, 7\n}\n",
         "waypoints1",
         {5, 6, 7}},
        {"another field is counted and holds zero",
         "waypoints\n{\n  waypoint = 10, 0, 0\n  speed = 99, 99, 99\n  waypoint = 30, 0, 0\n}\n",
         nullptr,
         {1, 10, 0, 30}},
        {"a short vector holds zero", "waypoints\n{\n  waypoint = 10, 4\n}\n", nullptr, {1, 0}},
        {"no sub-lines: the origin alone", "waypoints\n{\n}\n", nullptr, {1}},
        {"no sub-lines with a field name: nothing", "path\n{\n}\n", "path", {}},
        {"no block at all", "speed = 3\n", nullptr, {}},
    };
    for (const Case& c : cases) {
        // Gives each row an empty list, so points of the row before cannot pass for its own.
        w.Deinit();
        w.Init();
        Load(c.text, origin, c.field);
        std::vector<OrnVector3> p = Points();
        // An ASSERT, because the loop below indexes both vectors by the same count.
        ASSERT_EQ(p.size(), c.xs.size()) << c.what;
        for (size_t i = 0; i < p.size(); i++)
            EXPECT_FLOAT_EQ(p[i].x, c.xs[i]) << c.what << " point " << i;
        if (!c.xs.empty() && !c.field) {
            EXPECT_FLOAT_EQ(p[0].y, 2) << c.what;
            EXPECT_FLOAT_EQ(p[0].z, 3) << c.what;
        }
        // The origin is what an empty list answers.
        EXPECT_FLOAT_EQ(w.origin.z, 3) << c.what;
    }
}

TEST_F(Waypoints, AReloadReplacesTheListAndKeepsCurrentInside) {
    Load("waypoints\n{\n  waypoint = 10, 0, 0\n  waypoint = 20, 0, 0\n  waypoint = 30, 0, 0\n}\n",
         OrnVector3(0, 0, 0));
    ASSERT_EQ(w.count, 4);
    // Index 3 is valid among four points but not among the two that follow, so the reload has to
    // bring it back to 0.
    w.SetCurr(3);
    Load("waypoints\n{\n  waypoint = 50, 0, 0\n}\n", OrnVector3(9, 0, 0));
    ASSERT_EQ(w.count, 2);
    EXPECT_FLOAT_EQ(w.Get(0)->x, 9);
    EXPECT_FLOAT_EQ(w.Get(1)->x, 50);
    EXPECT_FLOAT_EQ(w.GetCurr()->x, 9) << "a current index past the new end starts over";
}

TEST_F(Waypoints, EmptyListsAnswerTheOrigin) {
    // Never loaded, loaded empty, and torn down.
    for (int variant = 0; variant < 3; variant++) {
        w.Init();
        if (variant == 1) Load("path\n{\n}\n", OrnVector3(4, 5, 6), "path");
        if (variant == 2) {
            Load(kThree, OrnVector3(4, 5, 6));
            w.Deinit();
            EXPECT_EQ(w.points, nullptr);
        }
        w.origin = OrnVector3(4, 5, 6);
        // With a count of zero there is nothing to wrap around, draw from or search, so each
        // accessor has to answer before it does index arithmetic. The address is compared, not the
        // value: callers get the list's own origin and no null.
        OrnVector3* all[] = {
            w.SetCurr(0), w.SetNext(),        w.SetPrev(),
            w.SetFirst(), w.SetRandom(true),  w.GetCurr(),
            w.GetNext(),  w.GetFirst(),       w.GetLast(),
            w.Get(2),     w.GetRandom(false), w.SetNearest(OrnVector3(0, 0, 0), false)};
        for (OrnVector3* p : all)
            EXPECT_EQ(p, &w.origin) << "variant " << variant;
        // A marker value, to show that a search without a result leaves the caller's index alone.
        int index = -5;
        EXPECT_EQ(w.GetNearest(OrnVector3(0, 0, 0), &index, false), &w.origin);
        EXPECT_EQ(index, -5) << "the index is not written";
        w.Deinit();
    }
}

TEST_F(Waypoints, StepsWrapAtBothEnds) {
    Load(kThree, OrnVector3(1, 2, 3));
    ASSERT_EQ(w.count, 4);
    EXPECT_FLOAT_EQ(w.SetCurr(3)->x, 30);
    // The Get form looks past the end to point 0 without moving, while SetNext below moves there.
    EXPECT_FLOAT_EQ(w.GetNext()->x, 1);
    EXPECT_EQ(w.current, 3);
    EXPECT_FLOAT_EQ(w.SetNext()->x, 1);
    EXPECT_EQ(w.current, 0);
    // Stepping back from 0 lands on count - 1, which is 3.
    EXPECT_FLOAT_EQ(w.SetPrev()->x, 30);
    EXPECT_EQ(w.current, 3);
    EXPECT_FLOAT_EQ(w.SetFirst()->x, 1);
    EXPECT_FLOAT_EQ(w.GetLast()->x, 30);
    // A bad index is answered with the origin, even though the list has points, and current is 0
    // afterwards.
    EXPECT_EQ(w.SetCurr(7), &w.origin) << "an index outside the list";
    EXPECT_EQ(w.current, 0);
}

TEST_F(Waypoints, NearestKeepsTheLowerIndexOnTiesAndSkipsTheCurrent) {
    // The named field keeps the origin out. As waypoint 0 it would lie exactly on the search
    // position and win every time.
    Load("w\n{\n  waypoint = -10, 0, 0\n  waypoint = 10, 0, 0\n  waypoint = 0, 0, 50\n}\n",
         OrnVector3(0, 0, 0), "w");
    int index = -1;
    EXPECT_FLOAT_EQ(w.GetNearest(OrnVector3(0, 0, 0), &index, false)->x, -10);
    EXPECT_EQ(index, 0) << "a tie keeps the lower index";
    w.SetCurr(0);
    // Point 0 is current and skipped, so the other half of the tie is found.
    EXPECT_FLOAT_EQ(w.GetNearest(OrnVector3(0, 0, 0), &index, true)->x, 10);
    EXPECT_EQ(index, 1);
    EXPECT_FLOAT_EQ(w.SetNearest(OrnVector3(0, 0, 40), true)->z, 50);
    EXPECT_EQ(w.current, 2);

    Load("w\n{\n  waypoint = 7, 0, 0\n}\n", OrnVector3(0, 0, 0), "w");
    ASSERT_EQ(w.count, 1);
    index = -1;
    // The only point is also the current one. Rather than give no answer, the search falls back on
    // index 0.
    EXPECT_FLOAT_EQ(w.GetNearest(OrnVector3(100, 0, 0), &index, true)->x, 7);
    EXPECT_EQ(index, 0) << "every point skipped: index 0";
}

TEST_F(Waypoints, RandomChoicesAlternateOnTwoPointsAndAvoidTheCurrent) {
    Load("w\n{\n  waypoint = 1, 0, 0\n  waypoint = 2, 0, 0\n}\n", OrnVector3(0, 0, 0), "w");
    // A fixed seed makes the draws repeatable.
    OrnRand_SetSeed(1234);
    float expect = 2;
    // Leaving out the current point leaves one choice of two, so the walk must go 2, 1, 2, 1
    // whatever the generator returns.
    for (int i = 0; i < 6; i++) {
        EXPECT_FLOAT_EQ(w.SetRandom(true)->x, expect) << "call " << i;
        expect = expect == 2 ? 1 : 2;
    }

    Load("w\n{\n  waypoint = 1, 0, 0\n  waypoint = 2, 0, 0\n  waypoint = 3, 0, 0\n}\n",
         OrnVector3(0, 0, 0), "w");
    // One draw could avoid the current point by luck; fifty in a row make a wrong repeat likely to
    // show. GetRandom is held to the same rule but does not move the list.
    for (int i = 0; i < 50; i++) {
        int before = w.current;
        w.SetRandom(true);
        EXPECT_NE(w.current, before);
        EXPECT_NE(w.GetRandom(true), w.GetCurr());
    }

    // With one point there is nothing else to choose, so the current one must be returned; drawing
    // again until it differs would not end.
    Load("w\n{\n  waypoint = 1, 0, 0\n}\n", OrnVector3(0, 0, 0), "w");
    w.current = 0;
    EXPECT_FLOAT_EQ(w.SetRandom(true)->x, 1);
    EXPECT_EQ(w.current, 0);
}

TEST_F(Waypoints, TheArrayGoesBackWhereItCameFrom) {
    OSHeapHandle os = __OSCurrHeap;
    // Loaded with no engine heap current: from the system allocator, freed there even
    // though a heap is current at teardown.
    Parse(kThree);
    // The text was parsed while the engine heap was still current, so only the waypoint array is
    // allocated after this.
    OrnHeap::Pop();
    // OSCheckHeap gives the free bytes of the system heap. They must fall when the array is made
    // and return to exactly this number when it is freed.
    long before = OSCheckHeap(os);
    Offer(OrnVector3(1, 2, 3));
    ASSERT_EQ(w.count, 4);
    EXPECT_LT(OSCheckHeap(os), before);
    // Makes an engine heap current again, so a Deinit that simply used the current heap would hand
    // the block to the wrong owner.
    heap.Push();
    w.Deinit();
    EXPECT_EQ(OSCheckHeap(os), before);

    // Loaded from the main heap and torn down while another heap is current: nothing is
    // handed to the system allocator or to the other heap.
    w.Init();
    Load(kThree, OrnVector3(1, 2, 3));
    ASSERT_TRUE(heap.ExistsInHeap(w.points));
    std::vector<u8> memory(1 << 20);
    OrnHeap other;
    // Rounding the start up to 32 bytes can use up to 31 of them, which the 64 held back from the
    // size cover.
    other.Init(int(memory.size()) - 64, 4, "Other",
               (void*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31)));
    other.Push();
    // Measured after the second heap is set up, so that only the Deinit below can change it.
    long withOther = OSCheckHeap(os);
    w.Deinit();
    EXPECT_EQ(OSCheckHeap(os), withOther);
    EXPECT_EQ(w.points, nullptr);
    // The main heap becomes current again before the other is closed, and the buffer beneath it
    // lives until the end of the test.
    OrnHeap::Pop();
    other.DeInit();
}

} // namespace
