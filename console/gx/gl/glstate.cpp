/*
 * Filters OpenGL calls through a record of the last values set. Each setter compares its arguments
 * with mNow, returns if they match, and otherwise stores them and issues the call. The record is
 * never read back from OpenGL, so it holds true only while changes to the tracked state pass
 * through here or are followed by Invalidate(). Texture binding also depends on the active unit,
 * which is tracked in the same record.
 */
#include "console/gx/gl/glstate.h"

#include <cstring>

using namespace gl;

GLStateCache::Values GLStateCache::Unknown() {
    Values v;
    // Filling bytes works only while Values is plain data. A new field also needs all-ones to be a
    // value its setter is never given, or the first call for it could be dropped.
    memset(&v, 0xFF, sizeof(v));
    return v;
}

void GLStateCache::Invalidate() {
    mNow = Unknown();
}

void GLStateCache::Enable(Cap cap, bool on) {
    // The flag is stored as 0 or 1, so the unknown 0xFF differs from both.
    if (mNow.cap[cap] == u8(on)) return;
    mNow.cap[cap] = u8(on);
    // Indexed by Cap: the order here must follow that enumeration.
    static const GLenum kCaps[kCapCount] = {GL_BLEND, GL_COLOR_LOGIC_OP, GL_CULL_FACE,
                                            GL_DEPTH_TEST, GL_SCISSOR_TEST};
    if (on)
        glEnable(kCaps[cap]);
    else
        glDisable(kCaps[cap]);
}

void GLStateCache::BindFramebuffer(GLuint fbo) {
    if (mNow.fbo == fbo) return;
    mNow.fbo = fbo;
    // GL_FRAMEBUFFER binds for drawing and reading at once, so glReadPixels after this call reads
    // from the same frame buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void GLStateCache::Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    const GLint v[4] = {x, y, w, h};
    if (memcmp(mNow.viewport, v, sizeof(v)) == 0) return;
    memcpy(mNow.viewport, v, sizeof(v));
    glViewport(x, y, w, h);
}

void GLStateCache::DepthRange(double nearZ, double farZ) {
    // The unknown value is NaN, which equals nothing, so the first call after Invalidate() passes
    // this test.
    if (mNow.depthRange[0] == nearZ && mNow.depthRange[1] == farZ) return;
    mNow.depthRange[0] = nearZ;
    mNow.depthRange[1] = farZ;
    glDepthRange(nearZ, farZ);
}

void GLStateCache::Scissor(GLint x, GLint y, GLsizei w, GLsizei h) {
    const GLint v[4] = {x, y, w, h};
    if (memcmp(mNow.scissor, v, sizeof(v)) == 0) return;
    memcpy(mNow.scissor, v, sizeof(v));
    glScissor(x, y, w, h);
}

void GLStateCache::FrontFace(GLenum mode) {
    if (mNow.frontFace == mode) return;
    mNow.frontFace = mode;
    glFrontFace(mode);
}

void GLStateCache::CullFace(GLenum mode) {
    if (mNow.cullFace == mode) return;
    mNow.cullFace = mode;
    glCullFace(mode);
}

void GLStateCache::DepthFunc(GLenum func) {
    if (mNow.depthFunc == func) return;
    mNow.depthFunc = func;
    glDepthFunc(func);
}

void GLStateCache::DepthMask(bool on) {
    if (mNow.depthMask == u8(on)) return;
    mNow.depthMask = u8(on);
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GLStateCache::ColorMask(bool r, bool g, bool b, bool a) {
    // The four channels are compared as one: a change in a single channel sends the whole mask
    // again.
    const u8 m[4] = {u8(r), u8(g), u8(b), u8(a)};
    if (memcmp(mNow.colorMask, m, sizeof(m)) == 0) return;
    memcpy(mNow.colorMask, m, sizeof(m));
    glColorMask(r, g, b, a);
}

void GLStateCache::LogicOp(GLenum op) {
    if (mNow.logicOp == op) return;
    mNow.logicOp = op;
    glLogicOp(op);
}

void GLStateCache::BlendColor(float r, float g, float b, float a) {
    float* c = mNow.blendColor;
    // Compared as floats, not bytes, so 0.0 and -0.0 count as the same colour value.
    if (c[0] == r && c[1] == g && c[2] == b && c[3] == a) return;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
    glBlendColor(r, g, b, a);
}

void GLStateCache::BlendEquation(GLenum rgb, GLenum alpha) {
    if (mNow.blendEquation[0] == rgb && mNow.blendEquation[1] == alpha) return;
    mNow.blendEquation[0] = rgb;
    mNow.blendEquation[1] = alpha;
    glBlendEquationSeparate(rgb, alpha);
}

void GLStateCache::BlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
    const GLenum f[4] = {srcRgb, dstRgb, srcAlpha, dstAlpha};
    if (memcmp(mNow.blendFunc, f, sizeof(f)) == 0) return;
    memcpy(mNow.blendFunc, f, sizeof(f));
    glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
}

void GLStateCache::LineWidth(float width) {
    if (mNow.lineWidth == width) return;
    // Stored before the outcome is known, so a width the driver refuses is not tried again until
    // another width has been asked for.
    mNow.lineWidth = width;
    glLineWidth(width);
    glGetError(); // wide lines may be refused by a core context: they stay one pixel
}

void GLStateCache::UseProgram(GLuint program) {
    if (mNow.program == program) return;
    mNow.program = program;
    glUseProgram(program);
}

void GLStateCache::BindVertexArray(GLuint vao) {
    if (mNow.vao == vao) return;
    mNow.vao = vao;
    glBindVertexArray(vao);
}

void GLStateCache::BindBuffer(GLenum target, GLuint buffer) {
    // Only two bindings are tracked. Every target but GL_UNIFORM_BUFFER is recorded as the array
    // buffer, so no third kind may be passed in.
    GLuint& now = target == GL_UNIFORM_BUFFER ? mNow.uniformBuffer : mNow.arrayBuffer;
    if (now == buffer) return;
    now = buffer;
    glBindBuffer(target, buffer);
}

void GLStateCache::ActiveTexture(int unit) {
    if (mNow.activeUnit == unit) return;
    mNow.activeUnit = unit;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
}

void GLStateCache::BindTexture(int unit, GLuint texture) {
    // A match returns before the unit is activated, so the active unit may be a different one
    // afterwards. The unit must be below kUnits, the length of the array.
    if (mNow.texture[unit] == texture) return;
    ActiveTexture(unit);
    mNow.texture[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLStateCache::BindTextureToEdit(GLuint texture) {
    // Needed although BindTexture() can activate the unit itself: when the texture is already
    // bound on unit 0 that call returns early, and a following glTexImage2D would change the
    // texture of whichever unit was active.
    ActiveTexture(0);
    BindTexture(0, texture);
}

void GLStateCache::BindSampler(int unit, GLuint sampler) {
    // glBindSampler takes the unit as an argument, so the active unit plays no part.
    if (mNow.sampler[unit] == sampler) return;
    mNow.sampler[unit] = sampler;
    glBindSampler(GLuint(unit), sampler);
}
