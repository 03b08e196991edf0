// The OpenGL state the back end last set, so that a draw issues only the calls whose values
// changed. Every state change of the back end goes through here; code that changes GL state
// another way calls Invalidate() afterwards, and the next call of each setter is issued.
#pragma once
#include "console/gx/gl/glfuncs.h"
#include "console/types.h"

class GLStateCache {
  public:
    enum { kUnits = 8 };
    enum Cap { kBlend, kColorLogicOp, kCullFace, kDepthTest, kScissorTest, kCapCount };

    // Forgets everything: each setter issues its call once more.
    void Invalidate();

    void Enable(Cap cap, bool on);
    void BindFramebuffer(GLuint fbo);
    void Viewport(GLint x, GLint y, GLsizei w, GLsizei h);
    void DepthRange(double nearZ, double farZ);
    void Scissor(GLint x, GLint y, GLsizei w, GLsizei h);
    void FrontFace(GLenum mode);
    void CullFace(GLenum mode);
    void DepthFunc(GLenum func);
    void DepthMask(bool on);
    void ColorMask(bool r, bool g, bool b, bool a);
    void LogicOp(GLenum op);
    void BlendColor(float r, float g, float b, float a);
    void BlendEquation(GLenum rgb, GLenum alpha);
    void BlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);
    void LineWidth(float width);
    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vao);
    void BindBuffer(GLenum target, GLuint buffer); // GL_ARRAY_BUFFER or GL_UNIFORM_BUFFER
    // Texture and sampler a unit samples (the active unit may change).
    void BindTexture(int unit, GLuint texture);
    void BindSampler(int unit, GLuint sampler);
    // Binds a texture on unit 0 and makes that unit active, for calls that change or read
    // the bound texture (glTexImage2D, glTexParameteri, glGetTexImage).
    void BindTextureToEdit(GLuint texture);

  private:
    void ActiveTexture(int unit);

    // Unknown values hold all-ones bytes (0xFF flags, ~0 names, NaN floats), which no call
    // ever sets, so the first call after Invalidate() always goes through.
    struct Values {
        u8 cap[kCapCount];
        GLuint fbo;
        GLint viewport[4];
        double depthRange[2];
        GLint scissor[4];
        GLenum frontFace, cullFace, depthFunc;
        u8 depthMask;
        u8 colorMask[4];
        GLenum logicOp;
        float blendColor[4];
        GLenum blendEquation[2];
        GLenum blendFunc[4];
        float lineWidth;
        GLuint program, vao, arrayBuffer, uniformBuffer;
        int activeUnit;
        GLuint texture[kUnits];
        GLuint sampler[kUnits];
    } mNow = Unknown();

    static Values Unknown();
};
