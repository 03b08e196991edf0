// The radar: the blip table's limits, the blip filter (tutorial, floors of "w1a", the range
// limits, the 3D distance of "w6b"), the map choice, the turned map quad's texture
// coordinates against hand values, the icon cells and colours, the static maps, the race
// record by level and the bird list's lifetime.
#include "engine/core/math/vector.h"
#include "tests/game/hud/hudfixture.h"

#include <cmath>
#include <deque>

namespace {

class RadarTest : public HudTest {
  protected:
    void TearDown() override {
        gb.tutorialActive = false;
        HudTest::TearDown();
    }
    // A prop standing at a point.
    OrnProp* At(float x, float y, float z) {
        spots.emplace_back();
        Spot& s = spots.back();
        s.m = Matrix::identity;
        s.m.SetTranslation(OrnVector3(x, y, z));
        s.prop.matrix = &s.m;
        return &s.prop;
    }
    std::vector<RecordedQuad> RadarDrawn(RadarDrawModes mode) {
        HudRecorder::Start();
        FrontEnd_Radar_Draw(mode, OrnVector3(100, 100, 0));
        HudRecorder::Stop();
        return HudRecorder::quads;
    }
    struct Spot {
        Matrix m;
        OrnProp prop{};
    };
    std::deque<Spot> spots;
};

// 1000 blips fit; the next gets -1 and changes nothing. Indexes AddBlip never gave are
// ignored by ShowBlip.
TEST_F(RadarTest, BlipTableLimits) {
    for (int i = 0; i < kRadarMaxBlips; i++)
        ASSERT_EQ(FrontEnd_Radar_AddBlip(kBlipWeaponPart, nullptr), i);
    EXPECT_EQ(FrontEnd_Radar_AddBlip(kBlipObjective, nullptr), -1);
    EXPECT_EQ(numRadarBlips, kRadarMaxBlips);
    EXPECT_EQ(radarBlips[kRadarMaxBlips - 1].type, kBlipWeaponPart);
    FrontEnd_Radar_Init();
    EXPECT_EQ(FrontEnd_Radar_AddBlip(kBlipObjective, nullptr), 0);
    for (int bad : {-1, 1, 999, 1000, 5000})
        FrontEnd_Radar_ShowBlip(bad, false);
    EXPECT_TRUE(radarBlips[0].shown);
    EXPECT_TRUE(radarBlips[1].shown) << "a cleared record beyond the table stays as it was";
    FrontEnd_Radar_ShowBlip(0, false);
    EXPECT_FALSE(radarBlips[0].shown);
}

// The filter: shown, the tutorial, the floor of "w1a" (modes 0 and 1), the distance below
// the limit (horizontal, 3D in "w6b").
TEST_F(RadarTest, BlipFilter) {
    const struct {
        const char* what;
        int level;
        RadarDrawModes mode;
        OrnVector3 hero, blip;
        bool tutorialRuns, tutorialBlip, shown;
        float limit;
        bool passes;
    } cases[] = {
        {"plain", 1, kRadarHud, {0, 0, 0}, {100, 500, 0}, false, false, true, 7999, true},
        {"hidden", 1, kRadarHud, {0, 0, 0}, {100, 0, 0}, false, false, false, 7999, false},
        {"tutorial, plain blip",
         0,
         kRadarHud,
         {0, 0, 0},
         {10, 0, 0},
         true,
         false,
         true,
         1999,
         false},
        {"tutorial, its blip", 0, kRadarHud, {0, 0, 0}, {10, 0, 0}, true, true, true, 1999, true},
        {"ground floor sees below 490",
         0,
         kRadarHud,
         {0, 0, 0},
         {10, 490, 0},
         false,
         false,
         true,
         1999,
         true},
        {"ground floor skips above 490",
         0,
         kRadarHud,
         {0, 0, 0},
         {10, 491, 0},
         false,
         false,
         true,
         1999,
         false},
        {"upper floor skips 490",
         0,
         kRadarPauseScreen,
         {0, 490, 0},
         {10, 490, 0},
         false,
         false,
         true,
         3998,
         false},
        {"upper floor sees above",
         0,
         kRadarPauseScreen,
         {0, 490, 0},
         {10, 600, 0},
         false,
         false,
         true,
         3998,
         true},
        {"no floors on the race track",
         0,
         kRadarRaceTrack,
         {0, 0, 0},
         {10, 900, 0},
         false,
         false,
         true,
         1999,
         true},
        {"at range - 1", 1, kRadarHud, {0, 0, 0}, {7999, 0, 0}, false, false, true, 7999, false},
        {"just inside", 1, kRadarHud, {0, 0, 0}, {0, 0, -7998.5f}, false, false, true, 7999, true},
        {"pause map: 2 range - 2",
         1,
         kRadarPauseScreen,
         {0, 0, 0},
         {15998, 0, 0},
         false,
         false,
         true,
         15998,
         false},
        {"pause map inside",
         1,
         kRadarPauseScreen,
         {0, 0, 0},
         {15997, 0, 0},
         false,
         false,
         true,
         15998,
         true},
        {"w6b counts height",
         11,
         kRadarHud,
         {0, 0, 0},
         {6000, 6000, 0},
         false,
         false,
         true,
         7999,
         false},
        {"elsewhere height ignored",
         10,
         kRadarHud,
         {0, 0, 0},
         {6000, 6000, 0},
         false,
         false,
         true,
         7999,
         true},
    };
    for (const auto& c : cases) {
        FrontEnd_Radar_Init();
        const int i = FrontEnd_Radar_AddBlip(kBlipWeaponPart, At(c.blip.x, c.blip.y, c.blip.z),
                                             c.tutorialBlip);
        FrontEnd_Radar_ShowBlip(i, c.shown);
        gb.tutorialActive = c.tutorialRuns;
        EXPECT_EQ(FrontEnd_Radar_BlipPasses(i, c.mode, c.level, c.hero, c.limit), c.passes)
            << c.what;
    }
}

// The upper-floor maps: "w1a" at 490 and up, "w6b" at -30000 and up; other levels one map.
TEST_F(RadarTest, MapChoice) {
    const struct {
        int level;
        float height;
        int entry;
    } cases[] = {{0, 489.9f, 0},  {0, 490, 1},  {11, -30001, 0},
                 {11, -30000, 1}, {1, 5000, 0}, {5, -40000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FrontEnd_Radar_MapEntry(c.level, c.height), c.entry) << c.level << c.height;
}

// The turned map quad against hand values: "w2b" at its map's centre; the camera facing -z
// (yaw 0) turns the map by pi, so that the top-left corner looks up the radar.
TEST_F(RadarTest, TurnedMapQuadTextureCoordinates) {
    const MapDimensions& d = gLevelMapDimensions[2];
    const OrnVector3 centre(0.5f * (d.cornerA.x + d.cornerB.x), 0,
                            0.5f * (d.cornerA.z + d.cornerB.z));
    const float w = d.cornerB.x - d.cornerA.x, depth = d.cornerB.z - d.cornerA.z;
    const float du = d.range / w, dv = d.range / depth; // 8000 / 29999, 8000 / -29999
    struct Case {
        float yaw;
        float uv[4][2];
    } cases[] = {
        // pi - 0: k turned by pi is -k.
        {0.0f,
         {{0.5f + du, 0.5f - dv},
          {0.5f + du, 0.5f + dv},
          {0.5f - du, 0.5f - dv},
          {0.5f - du, 0.5f + dv}}},
        // pi - pi: no turn.
        {kPi,
         {{0.5f - du, 0.5f + dv},
          {0.5f - du, 0.5f - dv},
          {0.5f + du, 0.5f + dv},
          {0.5f + du, 0.5f - dv}}},
        // pi - pi/2 = pi/2: (x, y) becomes (y, -x) as a row times the roll.
        {kPi / 2.0f,
         {{0.5f + du, 0.5f + dv},
          {0.5f - du, 0.5f + dv},
          {0.5f + du, 0.5f - dv},
          {0.5f - du, 0.5f - dv}}},
    };
    for (const Case& c : cases) {
        float uv[4][2];
        FrontEnd_Radar_MapCorners(d, d.range, centre, FrontEnd_Radar_CameraTurn(c.yaw), uv);
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(uv[i][0], c.uv[i][0], 1e-5f) << c.yaw << " corner " << i;
            EXPECT_NEAR(uv[i][1], c.uv[i][1], 1e-5f) << c.yaw << " corner " << i;
        }
    }
    // A record without width or depth gives finite coordinates.
    const MapDimensions flat = {8000, OrnVector4(5, 0, 5, 0), OrnVector4(5, 0, 5, 0)};
    float uv[4][2];
    FrontEnd_Radar_MapCorners(flat, 8000, centre, Matrix::identity, uv);
    for (auto& c : uv)
        EXPECT_TRUE(std::isfinite(c[0]) && std::isfinite(c[1]));
}

// Icon cells and colours by type; 0 and values above 4 draw nothing.
TEST_F(RadarTest, IconCellsAndColours) {
    const struct {
        int type;
        float colour[3];
        float cell[4];
    } cases[] = {{1, {0, 0, 0.6f}, {0.75f, 0.75f, 1, 1}},
                 {2, {0.6f, 0.6f, 0}, {0.75f, 0, 1, 0.25f}},
                 {3, {0.6f, 0, 0}, {0, 0.75f, 0.25f, 1}},
                 {4, {0.6f, 0, 0}, {0, 0, 0.25f, 0.25f}}};
    for (const auto& c : cases) {
        float colour[4], cell[4];
        ASSERT_TRUE(FrontEnd_Radar_Icon(c.type, 0.6f, colour, cell));
        for (int i = 0; i < 3; i++)
            EXPECT_FLOAT_EQ(colour[i], c.colour[i]) << c.type;
        EXPECT_FLOAT_EQ(colour[3], 1.0f);
        for (int i = 0; i < 4; i++)
            EXPECT_FLOAT_EQ(cell[i], c.cell[i]) << c.type;
    }
    float colour[4], cell[4];
    EXPECT_FALSE(FrontEnd_Radar_Icon(0, 1, colour, cell));
    EXPECT_FALSE(FrontEnd_Radar_Icon(5, 1, colour, cell));
    // The pulse stays between 0.5 and 1.
    for (float t = 0; t < 2; t += 0.05f) {
        const float b = FrontEnd_Radar_Brightness(t, 0.3f);
        EXPECT_GE(b, 0.5f - 1e-6f);
        EXPECT_LE(b, 1.0f + 1e-6f);
    }
}

// The drawn HUD radar: the map quad, one icon per passing blip at its offset (tutorial
// markers in mode 0, not in the pause map), no arrow without a hero.
TEST_F(RadarTest, DrawnBlipsByMode) {
    FrontEnd_Radar_AddBlip(kBlipInventionPiece, At(0, 0, 4000));
    FrontEnd_Radar_AddBlip(kBlipTutorial, At(1000, 0, 0));
    FrontEnd_Radar_AddBlip(kBlipNone, At(10, 0, 0));
    FrontEnd_Radar_AddBlip(BlipTypes(7), At(10, 0, 0));
    FrontEnd_Radar_AddBlip(kBlipObjective, At(0, 0, 9000)); // outside the HUD's range
    auto hud = RadarDrawn(kRadarHud);
    EXPECT_EQ(HudRecorder::With("fx_mapw2a").size(), 1u);
    EXPECT_EQ(HudRecorder::With("fx_map_icons").size(), 2u);
    EXPECT_TRUE(HudRecorder::With("fx_map_arrow").empty()) << "no hero: no arrow";
    auto pause = RadarDrawn(kRadarPauseScreen);
    auto icons = HudRecorder::With("fx_map_icons");
    ASSERT_EQ(icons.size(), 2u) << "the piece and the objective, no tutorial marker";
    // North up, as the map's texture lies (+z at its top): the piece 4000 units north is 32
    // units up from the centre, 16 x 16.
    EXPECT_FLOAT_EQ(0.5f * (icons[0].x[0] + icons[0].x[2]), 100.0f);
    EXPECT_FLOAT_EQ(0.5f * (icons[0].y[0] + icons[0].y[1]), 100.0f - 32.0f);
    EXPECT_FLOAT_EQ(icons[0].x[2] - icons[0].x[0], 16.0f);
    const auto map = HudRecorder::With("fx_mapw2a");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_FLOAT_EQ(map[0].x[2] - map[0].x[0], 256.0f);
}

// Levels 3, 6 and 9 show a fixed picture in both the HUD and the pause map.
TEST_F(RadarTest, StaticMaps) {
    for (int l : {3, 6, 9}) {
        Restart(l);
        FrontEnd_Radar_AddBlip(kBlipObjective, At(0, 0, 0));
        for (auto [mode, size] : {std::pair{kRadarHud, 128.0f}, {kRadarPauseScreen, 256.0f}}) {
            auto drawn = RadarDrawn(mode);
            ASSERT_EQ(drawn.size(), 1u) << l;
            EXPECT_EQ(drawn[0].material, "fx_map_general");
            EXPECT_FLOAT_EQ(drawn[0].x[2] - drawn[0].x[0], size);
            EXPECT_FLOAT_EQ(drawn[0].u[0], 0.0f);
            EXPECT_FLOAT_EQ(drawn[0].v[3], 1.0f);
        }
    }
}

// The race maps by level, the opponent within range; the birds last one drawing, 8 at most.
TEST_F(RadarTest, RaceAndBirdChase) {
    for (auto [l, map] : {std::pair{1, "fx_mapw2a_race"}, {4, "fx_mapw3a_race"}}) {
        Restart(l);
        FrontEnd_Radar_RegisterVehiclePos(OrnVector3(100, 0, 0), OrnVector3(0, 0, -1));
        RadarDrawn(kRadarRaceTrack);
        EXPECT_EQ(HudRecorder::With(map).size(), 1u) << l;
        EXPECT_EQ(HudRecorder::With("fx_map_arrow").size(), 1u) << "the opponent";
    }
    Restart(7);
    for (int i = 0; i < 10; i++)
        FrontEnd_Radar_RegisterBirdPos(OrnVector3(float(i), 0, 0), OrnVector3(0, 0, -1));
    EXPECT_EQ(FrontEnd_Radar_NumBirds(), 8);
    RadarDrawn(kRadarBirdChase);
    EXPECT_EQ(HudRecorder::With("fx_mapw5a_bird").size(), 1u);
    EXPECT_EQ(HudRecorder::With("fx_map_arrow").size(), 8u);
    EXPECT_EQ(FrontEnd_Radar_NumBirds(), 0);
    RadarDrawn(kRadarBirdChase);
    EXPECT_TRUE(HudRecorder::With("fx_map_arrow").empty()) << "none registered this frame";
}

} // namespace
