// Fixtures for the model, animation and drawing tests: a disc whose archive holds models and
// animations written by the tools' writer (or bytes made by hand), the material modules and
// the recording graphics back end, and fresh model, animation and omni-light modules.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/swapload.h"
#include "engine//anim/animation.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/render/shockwave.h"
#include "tests/engine/render/materialfixture.h"
#include "tools/model/modelwriter.h"

// A file pair from a text source; the test fails when the source is refused.
inline std::pair<std::string, std::string> ModelFiles(const std::string& source) {
    std::vector<u8> a, b;
    std::string error;
    EXPECT_TRUE(mdl::WriteModel(source, &a, &b, &error)) << error;
    return {std::string(a.begin(), a.end()), std::string(b.begin(), b.end())};
}

inline std::pair<std::string, std::string> AnimFiles(const std::string& source) {
    std::vector<u8> a, b;
    std::string error;
    EXPECT_TRUE(mdl::WriteAnimation(source, &a, &b, &error)) << error;
    return {std::string(a.begin(), a.end()), std::string(b.begin(), b.end())};
}

// One one-unit quad per name, material "red", side by side along x from x = 0, each two units
// on.
inline std::string UnitQuads(const std::vector<std::string>& names) {
    std::string s;
    for (size_t i = 0; i < names.size(); i++) {
        float x = float(i * 2);
        s += "o " + names[i] + "\nusemtl red\n";
        char v[256];
        snprintf(v, sizeof(v), "v %g 0 0\nv %g 0 0\nv %g 1 0\nv %g 1 0\nf -4 -3 -2 -1\n", x, x + 1,
                 x + 1, x);
        s += v;
    }
    return s;
}

// Four one-quad sub-objects (A_one .. C_four), material "red"; a reference point.
inline std::string FourQuads() {
    return UnitQuads({"A_one", "A_two", "A_three", "C_four"}) +
           "ref muzzle 1 2 3 0.5\nref Tip 0 1 0 0.25\n";
}

class ModelTest : public MaterialTest {
  protected:
    void SetUp() override {
        MaterialTest::SetUp();
        gSwapLoad.swapPropMode = 0;
        EngineFixture_SetUpDisplay();
        view.Init();
        view.Use();
        memset(&gShockWaveData, 0, sizeof(gShockWaveData));
    }
    void Add(const std::string& name, const std::string& data) { files.push_back({name, data}); }
    void AddModel(const std::string& name, const std::string& source) {
        auto f = ModelFiles(source);
        Add(name + ".mdl", f.first);
        Add(name + ".mdg", f.second);
    }
    void AddAnim(const std::string& name, const std::string& source) {
        auto f = AnimFiles(source);
        Add(name + ".anm", f.first);
        Add(name + ".ang", f.second);
    }
    // Writes the archive and starts the texture, material, model, animation and light modules.
    void Start() {
        StartModules(files);
        EngineFixture_StartModels();
    }
    void Purge(int times) {
        for (int i = 0; i < times; i++)
            Model::Purge();
    }

    std::vector<ZfaTestFile> files;
    View view;
};
