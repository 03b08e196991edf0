// Fixtures for the grass tests: models and materials on a test disc, "grass_types.ini", the
// grass module started as the system starts it, and the copies handed to the blob drawing
// caught in a list instead of drawn.
#pragma once
#include <string>
#include <vector>

#include "engine/core/cmdline.h"
#include "engine/core/ini.h"
#include "engine/core/tempmem.h"
#include "engine/fx/grass.h"
#include "tests/engine/render/modelfixture.h"

struct GrassBatch {
    Model* clump;
    std::vector<Model::Blob> blobs;
};

inline std::vector<GrassBatch>& GrassBatches() {
    static std::vector<GrassBatch> batches;
    return batches;
}

inline void CatchGrassBlobs(Model* clump, int count, Model::Blob* blobs) {
    GrassBatches().push_back({clump, std::vector<Model::Blob>(blobs, blobs + count)});
}

// A flat triangle strip on y = 0 whose every triangle shows its front from above (the
// drawing culls the other side): its first triangle's textbook normal points down. With a
// leading duplicate the first drawn triangle turns the other way, so two points swap.
inline std::string UpStrip(const char* name, const char* material, float x, float z, float size,
                           bool leadingDuplicate) {
    char v[512];
    float x1 = x + size, z1 = z + size;
    if (!leadingDuplicate)
        snprintf(v, sizeof(v),
                 "o %s\nusemtl %s\nv %g 0 %g\nv %g 0 %g\nv %g 0 %g\nv %g 0 %g\nstrip -4 -3 -2 -1\n",
                 name, material, x, z, x1, z, x, z1, x1, z1);
    else
        snprintf(v, sizeof(v),
                 "o %s\nusemtl %s\nv %g 0 %g\nv %g 0 %g\nv %g 0 %g\nv %g 0 %g\n"
                 "strip -4 -4 -3 -2 -1\n",
                 name, material, x, z, x, z1, x1, z, x1, z1);
    return v;
}

// A small upright clump: one triangle.
inline std::string ClumpModel() {
    return "o blade\nusemtl blade\nv -1 0 0\nv 1 0 0\nv 0 4 0\nf 1 2 3\n";
}

class GrassTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        static char none[] = "";
        System_InitCommandLineArgs(none);
        GrassBatches().clear();
        gOrnGrassBlobDraw = CatchGrassBlobs;
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override {
        OrnGrass_DeinitModule();
        gOrnGrassBlobDraw = saved;
        GrassBatches().clear();
        ModelTest::TearDown();
    }
    // Starts the models and the grass module from the disc.
    void StartGrass() {
        Start();
        OrnGrass_InitModule();
    }
    // Reads types from text without a disc, and gives every type level data.
    void ReadTypesAndLevel(const std::string& text) {
        OrnIni ini;
        memset(&ini, 0, sizeof(ini));
        ini.ParseData(text.c_str(), int(text.size()), 0);
        OrnGrass_ReadTypes(&ini);
        for (int i = 0; i < gnGrassTypes; i++) {
            auto* d = static_cast<GrassTypeLevelData*>(Orn_HeapAlloc(sizeof(GrassTypeLevelData)));
            memset(d, 0, sizeof(*d));
            gpGrassTypes[i].levelData = d;
        }
        OrnGrass_ReadLevel(&ini);
        ini.Deinit();
    }
    GrassTypeLevelData* Level(const char* type) {
        int id = OrnGrass_GetGrassTypeId(type);
        return id >= 0 ? gpGrassTypes[id].levelData : nullptr;
    }

    void (*saved)(Model*, int, Model::Blob*) = gOrnGrassBlobDraw;
};
