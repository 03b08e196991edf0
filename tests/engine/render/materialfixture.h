// Fixtures for the texture and material tests: a disc whose archive holds ".tex" files made
// by the tools' writer and the material text files, the recording graphics back end, and
// fresh texture and material modules.
#pragma once
#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/swapload.h"
#include "engine//render/gp.h"
#include "engine/system/system.h"
#include "engine/render/material.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "tests/engine/core/discfixture.h"
#include "tools/tex/texwriter.h"
#include "tests/support/enginefixture.h"

// A picture whose texel (x, y) is (x * 4, y * 4, 100, alpha).
inline std::string TexFile(int w, int h, TexFormat format, uint8_t alpha = 255) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* p = &rgba[4 * size_t(y * w + x)];
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(y * 4);
            p[2] = 100;
            p[3] = alpha;
        }
    std::string error;
    return BytesToString(Tex_MakeTexFile(rgba.data(), w, h, format, &error));
}

inline std::string TexHeader(uint32_t type, uint32_t w, uint32_t h, size_t texelBytes) {
    std::string s(32 + texelBytes, '\0');
    WriteBE32(reinterpret_cast<uint8_t*>(&s[0]), type);
    WriteBE32(reinterpret_cast<uint8_t*>(&s[4]), w);
    WriteBE32(reinterpret_cast<uint8_t*>(&s[8]), h);
    return s;
}

class MaterialTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        GX_RecordedDraws().clear();
        EngineFixture_ClearRenderState();
        gSwapLoad.textureMode = 0;
        Texture_filterType = 0;
        gUpdateTimeDelta = 1.0f / 60.0f;
        OrnMaterial_MixedColor = kMaterialNeutralColour;
        OrnLight_LightMask = 0;
    }
    void TearDown() override {
        GX_SetBackend(nullptr);
        DiscTest::TearDown();
    }
    // Writes the archive with these files and starts the texture and material modules.
    void StartModules(std::vector<ZfaTestFile> files) {
        files.push_back({"readme.txt", "an archive needs one file"});
        WriteArchive("Data_GC.zfa", files);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
        EngineFixture_StartMaterials();
    }
    int LiveTextures() {
        int n = 0;
        for (Texture** p = Texture::textures; *p; p++)
            n++;
        return n;
    }
    int LiveMaterials() {
        int n = 0;
        for (Material** p = Material::materials; *p; p++)
            n++;
        return n;
    }
};
