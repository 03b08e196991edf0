// Fixtures for the water tests: a disc archive with "water_types.ini", "global.mad" and
// ".qsm" files made by the tools' writer, the recording graphics back end, a view at the
// origin looking along +Z, and the water modules started as a level starts them.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cmdline.h"
#include "engine/fx/water.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"
#include "engine/system/system.h"
#include "tests/engine/render/materialfixture.h"
#include "tools/qsm/qsmwriter.h"

// A flat rectangular piece at height y: one group, one strip of 4 vertices.
inline qsm::Piece WaterPiece(const std::string& name, float x0, float z0, float x1, float z1,
                             float y, const std::string& material = "water") {
    qsm::Piece p;
    p.name = name;
    qsm::Group g;
    g.material = material;
    qsm::Strip s;
    const float corners[4][2] = {{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}};
    for (const auto& c : corners) {
        qsm::Vertex v;
        v.x = c[0];
        v.y = y;
        v.z = c[1];
        s.vertices.push_back(v);
    }
    g.strips.push_back(s);
    p.groups.push_back(g);
    return p;
}

inline std::string QsmFile(const std::vector<qsm::Piece>& pieces) {
    qsm::Surface s;
    s.pieces = pieces;
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(qsm::Write(s, &bytes, &error)) << error;
    return BytesToString(bytes);
}

class WaterTest : public MaterialTest {
  protected:
    void SetUp() override {
        MaterialTest::SetUp();
        static char none[] = "";
        System_InitCommandLineArgs(none);
        gbEnableWater = true;
        EngineFixture_SetUpDisplay();
        view.Init();
        view.Use();
    }
    void TearDown() override {
        OrnWater_Deinit();
        OrnWater_DeinitModule();
        MaterialTest::TearDown();
    }
    void Add(const std::string& name, const std::string& data) { files.push_back({name, data}); }
    // Writes the archive and starts the material modules, the water types (capacity 32
    // unless given) and a list for one surface.
    void Start(int typeCapacity = 32, int surfaces = 1) {
        StartModules(files);
        OrnWater_InitModule(typeCapacity);
        OrnWater_Init(surfaces);
    }

    std::vector<ZfaTestFile> files;
    View view;
};
