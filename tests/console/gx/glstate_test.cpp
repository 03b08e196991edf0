// The GL state cache, over stand-in GL entry points that log the calls they receive: a value
// already set is not sent again, textures are tracked per unit, and after Invalidate() every
// setter sends its value once more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/gx/gl/glstate.h"

namespace {

using CallList = std::vector<std::string>;

CallList gCalls;

void Log(const char* what, long a = 0, long b = 0) {
    gCalls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
}
void FakeEnable(GLenum cap) {
    Log("enable", long(cap));
}
void FakeDisable(GLenum cap) {
    Log("disable", long(cap));
}
void FakeViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    Log("viewport", x + y, w + h);
}
void FakeActiveTexture(GLenum unit) {
    Log("active", long(unit - GL_TEXTURE0));
}
void FakeBindTexture(GLenum, GLuint tex) {
    Log("bind", long(tex));
}
void FakeDepthMask(GLboolean on) {
    Log("depthmask", on);
}

class GLStateCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = {gl::glEnable,        gl::glDisable,     gl::glViewport,
                 gl::glActiveTexture, gl::glBindTexture, gl::glDepthMask};
        gl::glEnable = FakeEnable;
        gl::glDisable = FakeDisable;
        gl::glViewport = FakeViewport;
        gl::glActiveTexture = FakeActiveTexture;
        gl::glBindTexture = FakeBindTexture;
        gl::glDepthMask = FakeDepthMask;
        gCalls.clear();
    }
    void TearDown() override {
        gl::glEnable = saved.enable;
        gl::glDisable = saved.disable;
        gl::glViewport = saved.viewport;
        gl::glActiveTexture = saved.active;
        gl::glBindTexture = saved.bind;
        gl::glDepthMask = saved.depthMask;
    }
    // The calls logged since the last look.
    CallList Calls() {
        CallList c;
        c.swap(gCalls);
        return c;
    }
    struct {
        PFNGLENABLEPROC enable;
        PFNGLDISABLEPROC disable;
        PFNGLVIEWPORTPROC viewport;
        PFNGLACTIVETEXTUREPROC active;
        PFNGLBINDTEXTUREPROC bind;
        PFNGLDEPTHMASKPROC depthMask;
    } saved;
    GLStateCache cache;
};

TEST_F(GLStateCacheTest, SendsOnlyChangedValues) {
    cache.Enable(GLStateCache::kBlend, true);
    cache.Viewport(0, 0, 512, 448);
    cache.DepthMask(false);
    EXPECT_EQ(Calls(), (CallList{"enable 3042 0", "viewport 0 960", "depthmask 0 0"}));
    cache.Enable(GLStateCache::kBlend, true);
    cache.Viewport(0, 0, 512, 448);
    cache.DepthMask(false);
    EXPECT_TRUE(Calls().empty());
    cache.Enable(GLStateCache::kBlend, false);
    cache.Enable(GLStateCache::kDepthTest, false); // another capability is its own value
    cache.Viewport(0, 0, 256, 448);
    EXPECT_EQ(Calls(), (CallList{"disable 3042 0", "disable 2929 0", "viewport 0 704"}));
}

TEST_F(GLStateCacheTest, TexturesArePerUnitAndEditsUseUnitZero) {
    cache.BindTexture(0, 5);
    cache.BindTexture(1, 5); // the same texture on another unit is another binding
    EXPECT_EQ(Calls(), (CallList{"active 0 0", "bind 5 0", "active 1 0", "bind 5 0"}));
    cache.BindTexture(0, 5);
    cache.BindTexture(1, 5);
    EXPECT_TRUE(Calls().empty());
    // Editing a texture already bound on unit 0 still makes unit 0 the active one.
    cache.BindTextureToEdit(5);
    EXPECT_EQ(Calls(), (CallList{"active 0 0"}));
}

TEST_F(GLStateCacheTest, InvalidateSendsEveryValueAgain) {
    cache.Enable(GLStateCache::kScissorTest, false);
    cache.Viewport(1, 2, 3, 4);
    cache.BindTexture(2, 9);
    cache.DepthMask(true);
    Calls();
    cache.Invalidate();
    cache.Enable(GLStateCache::kScissorTest, false);
    cache.Viewport(1, 2, 3, 4);
    cache.BindTexture(2, 9);
    cache.DepthMask(true);
    EXPECT_EQ(Calls(), (CallList{"disable 3089 0", "viewport 3 7", "active 2 0", "bind 9 0",
                                 "depthmask 1 0"}));
}

} // namespace
