// Textures: sharing and reference counts, the record pool, ".tex" loading with its mipmap
// settings, unloading and reloading, raw and movie textures, and rejected files.
#include "tests/engine/render/materialfixture.h"

namespace {

using TextureTest = MaterialTest;

// Names match without regard to case, so "ROCK" returns the record of "rock" with one more
// reference. The first Destroy just drops a reference; the second gives the record back, and the
// name can no longer be found.
TEST_F(TextureTest, SharedByNameCountedAndReturnedToThePool) {
    StartModules({{"rock.tex", TexFile(8, 8, TexFormat::RGB5A3)},
                  {"moss.tex", TexFile(8, 8, TexFormat::RGB5A3)}});
    int before = LiveTextures(); // "capture" lives from start-up
    Texture* a = Texture::Create("rock");
    Texture* b = Texture::Create("ROCK");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->referenceCount, 2);
    EXPECT_NE(a->pixels, nullptr);
    EXPECT_EQ(a->width, 8u);
    // A 32-byte header and 8 x 8 texels of two bytes each.
    EXPECT_EQ(a->dataSize, 32 + 128);
    a->Destroy();
    EXPECT_EQ(Texture::Find("rock"), a);
    a->Destroy();
    EXPECT_EQ(Texture::Find("rock"), nullptr);
    EXPECT_EQ(LiveTextures(), before);
    // The freed record is the next one handed out.
    Texture* c = Texture::Create("moss");
    // From here the old pointer refers to the new texture, so a pointer kept past the last Destroy
    // would silently show another image.
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->referenceCount, 1);
    EXPECT_STREQ(c->name, "moss");
}

// A texture asked for before the module starts, or with every record taken, is not made, and
// the one line says which of the two it is.
TEST_F(TextureTest, ATextureNotMadeSaysWhy) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Texture::Create("early"), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Texture: early not made: the texture module is not started"),
              std::string::npos)
        << out;
    StartModules({});
    // Counted after the start, because start-up textures such as "capture" already hold records.
    const int free = kTextureMax - LiveTextures();
    std::vector<Texture*> made;
    for (int i = 0; i < free; i++) {
        const std::string name = std::string("t").append(std::to_string(i));
        // Movie targets need no file in the archive. Each name must differ, since a repeated name
        // would share a record and the pool would not fill up.
        made.push_back(Texture::CreateMpegTarget(name.c_str(), nullptr, 8, 8));
        ASSERT_NE(made.back(), nullptr) << i;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(Texture::CreateMpegTarget("one_more", nullptr, 8, 8), nullptr);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Texture: one_more not made: no free texture record (512 in use)"),
              std::string::npos)
        << out;
    for (Texture* t : made)
        t->Destroy();
    EXPECT_NE(Texture::CreateMpegTarget("one_more", nullptr, 8, 8), nullptr);
}

// A 40-character name is stored cut to 31. A longer name with the same first 31 characters finds
// it, in either case, but 30 characters do not match, because the stored name has one more.
TEST_F(TextureTest, FindComparesTheFirst31Characters) {
    StartModules({});
    std::string name(40, 'x');
    Texture* t = Texture::CreateMpegTarget(name.c_str(), nullptr, 16, 16);
    EXPECT_EQ(strlen(t->name), 31u);
    EXPECT_EQ(Texture::Find((std::string(31, 'X') + "different").c_str()), t);
    EXPECT_EQ(Texture::Find(std::string(30, 'x').c_str()), nullptr);
}

// The highest level follows the shorter side down to 8 texels: 64 halves to 8 in 3 steps, and the
// 32 of the 512x32 texture in 2. Filter 2 blends between mipmap levels; 0 and 1 give plain linear
// filtering, though the mipmaps are still there.
TEST_F(TextureTest, CmprMipmapSettingsFollowSizeAndFilter) {
    StartModules({{"sq.tex", TexFile(64, 64, TexFormat::CMPR)},
                  {"wide.tex", TexFile(512, 32, TexFormat::CMPR)},
                  {"sq0.tex", TexFile(64, 64, TexFormat::CMPR)},
                  {"plain.tex", TexFile(16, 16, TexFormat::RGB5A3)}});
    struct {
        const char* name;
        int filter;
        float maxLod;
        u8 minFilter;
    } cases[] = {
        {"sq", 1, 3.0f, GX_LINEAR}, {"wide", 2, 2.0f, GX_LIN_MIP_LIN}, {"sq0", 0, 3.0f, GX_LINEAR}};
    for (auto c : cases) {
        // Must be set before Create, which builds the texture object with it. That is also why
        // "sq0" repeats the size of "sq" under another name: asking for "sq" again would return
        // the existing texture with its old filter.
        Texture_filterType = c.filter;
        Texture* t = Texture::Create(c.name);
        ASSERT_TRUE(t->hasTexObj) << c.name;
        EXPECT_EQ(t->texObj.format, u32(GX_TF_CMPR));
        EXPECT_TRUE(t->texObj.mipmap);
        EXPECT_FLOAT_EQ(t->texObj.maxLod, c.maxLod) << c.name;
        EXPECT_FLOAT_EQ(t->texObj.minLod, 0.0f);
        EXPECT_FLOAT_EQ(t->texObj.lodBias, -4.0f);
        EXPECT_EQ(t->texObj.minFilter, c.minFilter) << c.name;
        EXPECT_EQ(t->texObj.magFilter, GX_LINEAR);
        EXPECT_EQ(t->texObj.wrapS, GX_REPEAT);
        // The loaded block keeps the file's 32-byte header in front, so the texels begin 32 bytes
        // in.
        EXPECT_EQ(t->texObj.data, t->pixels + 32);
    }
    Texture* p = Texture::Create("plain");
    EXPECT_EQ(p->texObj.format, u32(GX_TF_RGB5A3));
    EXPECT_FALSE(p->texObj.mipmap);
    // Use loads texture map 0.
    p->Use();
    EXPECT_EQ(gGX.texMaps[0].data, p->pixels + 32);
}

TEST_F(TextureTest, UnloadAndReloadOnlyWhatMayBeUnloaded) {
    StartModules({{"rock.tex", TexFile(8, 8, TexFormat::RGB5A3)},
                  {"late.tex", TexFile(8, 8, TexFormat::RGB5A3)}});
    Texture* resident = Texture::Create("rock");
    // A resident texture ignores the request to unload and keeps its pixels.
    resident->UnloadGuts();
    EXPECT_NE(resident->pixels, nullptr);
    Texture* capture = Texture::Find("capture");
    ASSERT_NE(capture, nullptr);
    u8* captured = capture->pixels;
    // With the resident flag cleared, the flag can no longer be what protects this texture, yet
    // unloading and reloading still leave its pixel pointer alone.
    capture->resident = 0;
    capture->UnloadGuts();
    capture->ReloadGuts();
    EXPECT_EQ(capture->pixels, captured);
    // Created for the prop swapper: nothing loaded until asked, and unloadable.
    gSwapLoad.textureMode = 1;
    Texture* late = Texture::Create("late");
    gSwapLoad.textureMode = 0;
    EXPECT_EQ(late->pixels, nullptr);
    EXPECT_EQ(late->resident, 0u);
    EXPECT_FALSE(late->hasTexObj);
    late->ReloadGuts();
    ASSERT_NE(late->pixels, nullptr);
    EXPECT_TRUE(late->hasTexObj);
    late->UnloadGuts();
    EXPECT_EQ(late->pixels, nullptr);
    EXPECT_FALSE(late->hasTexObj); // nothing may sample freed texels
    // A copy of texture map 0 is compared byte for byte after Use, which must leave the earlier
    // binding in place when there is no texture object.
    GXTexObj before = gGX.texMaps[0];
    late->Use();
    EXPECT_EQ(memcmp(&before, &gGX.texMaps[0], sizeof(before)), 0);
    late->ReloadGuts();
    EXPECT_NE(late->pixels, nullptr);
    // Reads a header field of the 8x8 file, which shows that its contents are back and not just
    // some block of memory.
    EXPECT_EQ(ReadBE32(late->pixels + 4), 8u);
}

TEST_F(TextureTest, BadFilesAreRejectedAndBindNothing) {
    std::string shortByOne = TexFile(8, 8, TexFormat::RGB5A3);
    shortByOne.pop_back();
    std::string cmprShort = TexFile(64, 64, TexFormat::CMPR);
    // 32 bytes is one 8x8 CMPR level, the smallest of a 64x64 texture.
    cmprShort.resize(cmprShort.size() - 32); // the last mipmap level is missing
    StartModules({{"short.tex", shortByOne},
                  {"cmprshort.tex", cmprShort},
                  {"header.tex", std::string(20, '\0')},
                  {"type7.tex", TexHeader(7, 8, 8, 128)},
                  {"zero.tex", TexHeader(0, 0, 8, 128)},
                  {"huge.tex", TexHeader(0, 4096, 4, 128)},
                  {"tiny.tex", TexHeader(2, 4, 4, 32)},
                  {"data.tex", TexHeader(1, 3, 5, 7)}});
    // "none" has no file in the archive at all; the others exist but are refused for their size or
    // header.
    const char* bad[] = {"short", "cmprshort", "header", "type7", "zero", "huge", "tiny", "none"};
    FileSys_ForgetMissing();
    testing::internal::CaptureStdout();
    for (const char* name : bad) {
        Texture* t = Texture::Create(name);
        // A refused file still yields a record, so callers get a texture they can call Use on; it
        // has no pixels and leaves texture map 0 as it was.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->pixels, nullptr) << name;
        EXPECT_FALSE(t->hasTexObj) << name;
        GXTexObj before = gGX.texMaps[0];
        t->Use();
        EXPECT_EQ(memcmp(&before, &gGX.texMaps[0], sizeof(before)), 0) << name;
    }
    // The missing one is named as such.
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "none.tex is unusable: it is missing; its materials draw without it\n"),
              std::string::npos);
    // Data for the processor only: loaded, but no texture object.
    Texture* d = Texture::Create("data");
    EXPECT_NE(d->pixels, nullptr);
    EXPECT_EQ(d->width, 3u);
    EXPECT_FALSE(d->hasTexObj);
}

TEST_F(TextureTest, RawAndMovieTextures) {
    StartModules({});
    // Sized for the largest case, RGBA8 at four bytes a texel, and aligned to 32 bytes as GX
    // requires of texture data.
    alignas(32) static u8 pixels[16 * 16 * 4];
    struct {
        int code;
        bool made;
        u32 format;
    } cases[] = {
        {0, true, GX_TF_RGBA8}, {74, true, GX_TF_RGB565}, {75, true, GX_TF_RGB5A3}, {5, false, 0}};
    Texture* first = nullptr;
    for (auto c : cases) {
        Texture* t = Texture::CreateFromRawData("raw", pixels, c.code, 16, 16);
        ASSERT_NE(t, nullptr);
        if (!first) first = t;
        EXPECT_EQ(t->hasTexObj, c.made) << c.code;
        if (c.made) {
            EXPECT_EQ(t->texObj.format, c.format);
        }
        EXPECT_EQ(t->dataSize, -1);
        EXPECT_EQ(t->resident, u32(kTextureResident));
        // The caller's buffer is used directly, not copied, so it must live as long as the
        // texture.
        EXPECT_EQ(t->pixels, pixels);
    }
    EXPECT_NE(Texture::Find("raw"), nullptr);
    // Raw textures get a new record even when the name is taken, so several can carry the name
    // "raw" at once.
    EXPECT_NE(Texture::CreateFromRawData("raw", pixels, 0, 16, 16), first); // never shared
    // Unlike raw textures, movie targets are shared by name, ignoring case. With a null buffer the
    // size is still recorded, while the pixels stay null.
    Texture* m = Texture::CreateMpegTarget("movie", nullptr, 320, 240);
    EXPECT_EQ(Texture::CreateMpegTarget("MOVIE", nullptr, 320, 240), m);
    EXPECT_EQ(m->referenceCount, 2);
    EXPECT_EQ(m->movieTarget, 1);
    EXPECT_EQ(m->pixels, nullptr);
    EXPECT_EQ(m->width, 320u);
}

} // namespace
