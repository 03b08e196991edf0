// The zip line: the trolley's rest, ride and stop along a line whose ends are found by id, the
// drop point, the empty trolley's return, the search radius, overlapping offsets, lines whose
// ends are missing or coincide, the keys that may not be negative, and the ribbons' batches
// that keep their texture coordinates small.
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/heromessages.h"
#include "game/vehicles/flyingfox.h"
#include "tests/support/heapfixture.h"

namespace flyingfoxtest {

// A prop standing at a point, with its own matrix.
struct FoxPost : OrnProp {
    Matrix place;
    FoxPost(int propId, const OrnVector3& at) {
        descriptor = nullptr;
        Init();
        id = propId;
        place.SetIdentity();
        place.SetTranslation(at);
        matrix = &place;
    }
};

class FoxTest : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        type.Init();
        type.name = const_cast<char*>("ZipLine");
    }
    void TearDown() override {
        OrnSceneManager::PropResolver_Deinit();
        gUpdateTimeDelta = savedDt;
        HeapTest::TearDown();
    }
    // A line from `a` to `b` (posts 100 and 101) with its instance lines, resolved.
    void Line(const OrnVector3& a, const OrnVector3& b, const std::string& keys = "") {
        OrnSceneManager::PropResolver_Init();
        first = std::make_unique<FoxPost>(100, a);
        second = std::make_unique<FoxPost>(101, b);
        OrnSceneManager::PropResolver_Add(first.get(), "zip_top");
        OrnSceneManager::PropResolver_Add(second.get(), "zip_bottom");
        fox = FlyingFox{};
        fox.descriptor = &type;
        fox.Init();
        Read("[ZipLine]\nstartProp = 100\nendProp = 101\n" + keys, &fox, nullptr);
        fox.LoadDone();
        fox.Resolve();
    }
    // Offers every line after the first to the prop or the type; each must be taken.
    static void Read(const std::string& text, OrnProp* prop, OrnPropDescriptor* desc) {
        OrnIni ini{};
        ini.ParseData(text.c_str(), int(text.size()), 0);
        ini.GetFirstLine();
        for (OrnIniLine* l; (l = ini.GetNextLine()) != nullptr;)
            EXPECT_TRUE(prop ? prop->LoadLine(l) : desc->LoadLine(l)) << l->GetFieldName();
        ini.Deinit();
    }
    bool Found(const OrnVector3& at) {
        Message_FindFlyingFox m;
        m.id = kMsgFindFlyingFox;
        m.position = OrnVector4(at.x, at.y, at.z, 0.0f);
        m.radiusSquared = 3600.0005f;
        fox.Message(&m);
        return m.found == &fox;
    }

    float savedDt = 0.0f;
    FlyingFoxDescriptor type{};
    FlyingFox fox{};
    std::unique_ptr<FoxPost> first, second;
};

TEST_F(FoxTest, OnALineOfAThousandTheTrolleyRestsAtPoint13AndStopsAtPoint96) {
    Line(OrnVector3(0, 1000, 0), OrnVector3(1000, 1000, 0));
    ASSERT_TRUE(fox.Working());
    EXPECT_EQ(fox.startOffset, 130.0f); // the default 40 raised
    EXPECT_NEAR(fox.position, 0.13f, 1e-6f);
    fox.Attach();
    int frames = 0;
    float fastest = 0.0f;
    while (fox.speed >= 0.0f && fox.position < 0.96f - 1e-6f && frames < 600) {
        EXPECT_FALSE(fox.IsPassedDropPoint()) << fox.position;
        fox.Update();
        fastest = std::max(fastest, fox.speed);
        frames++;
    }
    // 500 per second squared from rest: 830 units take about 1.8 s.
    EXPECT_NEAR(float(frames) / 60.0f, std::sqrt(2.0f * 830.0f / 500.0f), 0.05f);
    EXPECT_LE(fastest, 1000.0f);
    EXPECT_NEAR(fox.position, 0.96f, 1e-6f);
    EXPECT_EQ(fox.speed, 0.0f);
    EXPECT_TRUE(fox.IsPassedDropPoint());
    // Let go, it runs back and stops dead at its rest, where it stays at speed 0.
    fox.Detach();
    for (int i = 0; i < 600; i++)
        fox.Update();
    EXPECT_NEAR(fox.position, 0.13f, 1e-6f);
    EXPECT_EQ(fox.speed, 0.0f);
    EXPECT_FALSE(fox.IsPassedDropPoint());
    // At the drop point on its way back (speed below 0) it does not tell the rider to drop.
    fox.position = 0.97f;
    fox.speed = -10.0f;
    EXPECT_FALSE(fox.IsPassedDropPoint());
}

TEST_F(FoxTest, TheSearchTakesAGripUpTo60AwayAndTheLineSags) {
    Line(OrnVector3(0, 600, 0), OrnVector3(0, 200, -1000));
    const OrnVector3 grip = fox.GetGrabPos();
    const OrnVector3 trolley = fox.CalcRopePos(fox.position);
    EXPECT_NEAR(grip.y, trolley.y - 50.0f, 1e-4f);
    EXPECT_NEAR(fox.CalcRopePos(0.5f).y, 400.0f - 50.0f, 1e-3f);
    EXPECT_NEAR(fox.CalcRopePos(1.0f).y, 200.0f, 1e-3f);
    struct Case {
        OrnVector3 offset;
        bool found;
    } cases[] = {
        {{0, 0, 0}, true},        {{60, 0, 0}, true},  {{0, -60, 0}, true},
        {{60.001f, 0, 0}, false}, {{0, 0, 61}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(grip + c.offset), c.found) << c.offset.x << " " << c.offset.y;
    const OrnVector3 d = fox.GetFoxDir();
    EXPECT_NEAR(d.Magnitude(), 1.0f, 1e-5f);
    EXPECT_GT(d.z, 0.0f); // from the end back to the start
}

TEST_F(FoxTest, OverlappingOffsetsKeepTheRiddenTrolleyStillAndDropAtOnce) {
    Line(OrnVector3(0, 500, 0), OrnVector3(200, 500, 0), "endOffset = 100\ndropOffset = 100\n");
    fox.Attach();
    const float rest = fox.position;
    EXPECT_NEAR(rest, 130.0f / 200.0f, 1e-6f);
    EXPECT_TRUE(fox.IsPassedDropPoint());
    for (int i = 0; i < 60; i++) {
        fox.Update();
        EXPECT_LE(fox.position, rest + 1e-6f);
    }
}

TEST_F(FoxTest, ALineWithoutBothEndsOrWithCoincidingEndsIsInert) {
    struct Case {
        const char* keys;
        bool apart;
        const char* says;
    } cases[] = {
        {"", false, "its end props coincide"},
        {"", true, "names no prop"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        if (c.apart) {
            Line(OrnVector3(0, 0, 0), OrnVector3(500, 0, 0));
            fox.endPropId = 7; // nothing has that id
            fox.Resolve();
        } else {
            Line(OrnVector3(10, 20, 30), OrnVector3(10, 20, 30));
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_FALSE(fox.Working());
        EXPECT_FALSE(Found(fox.GetGrabPos()));
        fox.Attach();
        fox.Update();
        EXPECT_EQ(fox.speed, 0.0f);
        EXPECT_FALSE(fox.IsPassedDropPoint());
        EXPECT_TRUE(std::isfinite(fox.position));
    }
}

TEST_F(FoxTest, DistancesBelowZeroKeepTheirDefaultsWithAWarning) {
    testing::internal::CaptureStdout();
    Line(OrnVector3(0, 0, 0), OrnVector3(1000, 0, 0),
         "startOffset = -1\ndropOffset = -2\nendOffset = 300\ndipAmount = -4\n");
    Read("[ZipLine]\nropeRadius = -5\n", nullptr, &type);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fox.startOffset, 130.0f);
    EXPECT_EQ(fox.dropOffset, 40.0f);
    EXPECT_EQ(fox.endOffset, 300.0f);
    EXPECT_EQ(fox.dipAmount, 50.0f);
    EXPECT_EQ(type.ropeRadius, 10.0f);
    for (const char* key : {"startOffset", "dropOffset", "dipAmount", "ropeRadius"})
        EXPECT_NE(out.find(std::string("\"") + key + "\" -"), std::string::npos) << key << out;
    EXPECT_EQ(out.find("endOffset"), std::string::npos) << out;
    Read("[ZipLine]\nropeRadius = 0\n", nullptr, &type);
    EXPECT_EQ(type.ropeRadius, 0.0f);
}

TEST_F(FoxTest, TheRibbonsAreDrawnInBatchesThatKeepTheirTextureCoordinatesSmall) {
    FoxRibbonBatch b[16];
    float step = 0.0f;
    // 2000 long: v would run to 20, so two batches of 8; the second repeats the first's last
    // pair and restarts between -7 and -6.
    ASSERT_EQ(FlyingFox_PlanBatches(2000.0f, b, &step), 2);
    EXPECT_FLOAT_EQ(step, 1.25f);
    EXPECT_EQ(b[0].first, 0);
    EXPECT_EQ(b[0].count, 8);
    EXPECT_EQ(b[0].Vertices(), 16);
    EXPECT_EQ(b[0].vFirst, -7.0f);
    EXPECT_EQ(b[1].first, 8);
    EXPECT_EQ(b[1].count, 8);
    EXPECT_EQ(b[1].Vertices(), 18);
    EXPECT_GT(b[1].vRepeat, -7.0f);
    EXPECT_LT(b[1].vRepeat, -6.0f);
    // The last drawn point's v was -7 + 7 x 1.25 = 1.75: its fraction carries on.
    EXPECT_FLOAT_EQ(b[1].vRepeat, 0.75f - 7.0f);
    EXPECT_FLOAT_EQ(b[1].vFirst, b[1].vRepeat + step);
    // 1500 long or less: one batch of all 16 points from -7.
    for (float length : {1500.0f, 1000.0f, 1.0f}) {
        ASSERT_EQ(FlyingFox_PlanBatches(length, b, &step), 1) << length;
        EXPECT_EQ(b[0].count, 16);
        EXPECT_EQ(b[0].Vertices(), 32);
        EXPECT_EQ(b[0].vFirst, -7.0f);
        EXPECT_LE(b[0].vFirst + 15.0f * step, 8.0f);
    }
    // A very long line: every point drawn once, every batch's coordinates below 15 past -7.
    for (float length : {2500.0f, 6000.0f, 1.0e6f}) {
        const int n = FlyingFox_PlanBatches(length, b, &step);
        int points = 0;
        for (int k = 0; k < n; k++) {
            EXPECT_EQ(b[k].first, points) << length;
            points += b[k].count;
            EXPECT_GE(b[k].vFirst, -8.0f);
        }
        EXPECT_EQ(points, 16) << length;
    }
}

} // namespace flyingfoxtest
