// The OpenGL back end: start-up, programs per pipeline key, and draws.
#include "console/gx/gl/glbackend.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "console/gx/gxhost.h"
#include "console/os/os.h"
#include "host/host.h"
#include "host/video.h"

using namespace gl;

// EFB copies drawn together: copy i (the instance) covers rows uDst[i].x .. + uDst[i].z and
// columns 0 .. uDst[i].y of a target of uTarget pixels.
static const char kCopyVS[] =
    "#version 330 core\n"
    "uniform ivec4 uDst[64];\n"
    "uniform vec2 uTarget;\n"
    "flat out int vCopy;\n"
    "void main() {\n"
    "  ivec4 d = uDst[gl_InstanceID];\n"
    "  int k = gl_VertexID;\n"
    "  bool right = k == 1 || k == 2 || k == 4, top = k == 2 || k == 4 || k == 5;\n"
    "  vec2 p = vec2(right ? float(d.y) : 0.0, float(d.x) + (top ? float(d.z) : 0.0));\n"
    "  vCopy = gl_InstanceID;\n"
    "  gl_Position = vec4(p / uTarget * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

// EFB copy: source rectangle to destination pixels, optional 2:1 box filter and vertical
// filter, the frame buffer's storage precision, then the copy format's precision.
static const char kCopyFS[] =
    "#version 330 core\n"
    "uniform sampler2D uEfb;\n"
    "uniform ivec4 uSrc[64];\n" // x, y, w, h
    "uniform ivec4 uDst[64];\n" // y offset in the target, w, h, box
    "uniform vec4 uFilter;\n"   // weights of the lines above, at, below; filter on
    "uniform ivec4 uFormat;\n"  // copy format, pixel format
    "flat in int vCopy;\n"
    "out vec4 fragColor;\n"
    "ivec4 gSrc, gDst;\n" // this fragment's copy
    "vec4 Fetch(int x, int y) {\n"
    "  x = clamp(x, gSrc.x, gSrc.x + gSrc.z - 1); y = clamp(y, gSrc.y, gSrc.y + gSrc.w - 1);\n"
    "  x = clamp(x, 0, 511); y = clamp(y, 0, 447);\n"
    "  vec4 c = texelFetch(uEfb, ivec2(x, y), 0);\n"
    "  if (uFilter.w > 0.5)\n"
    "    c = uFilter.x * texelFetch(uEfb, ivec2(x, clamp(max(y - 1, gSrc.y), 0, 447)), 0) + "
    "uFilter.y * c +\n"
    "        uFilter.z * texelFetch(uEfb, ivec2(x, clamp(min(y + 1, gSrc.y + gSrc.w - 1), 0, "
    "447)), 0);\n"
    "  return c;\n"
    "}\n"
    // Stores c with the given bits per channel and widens it back as the hardware does, by
    // repeating the stored bits into the low bits (six bits: 0x40 reads 65, 0xC0 reads 195).
    "vec4 Quant(vec4 c, vec4 bits) {\n"
    "  vec4 q = floor(c * 255.0 + 0.5);\n"
    "  vec4 r = floor(q / exp2(8.0 - bits)) * exp2(8.0 - bits);\n"
    "  r += floor(r / exp2(bits));\n"
    "  r += floor(r / exp2(2.0 * bits));\n" // three bits need a second repeat
    "  return min(r, 255.0) / 255.0;\n"
    "}\n"
    "void main() {\n"
    "  gSrc = uSrc[vCopy];\n"
    "  gDst = uDst[vCopy];\n"
    "  ivec2 d = ivec2(gl_FragCoord.xy) - ivec2(0, gDst.x);\n"
    "  vec4 c;\n"
    "  if (gDst.w != 0) {\n"
    "    int x = gSrc.x + 2 * d.x, y = gSrc.y + 2 * d.y;\n"
    "    c = 0.25 * (Fetch(x, y) + Fetch(x + 1, y) + Fetch(x, y + 1) + Fetch(x + 1, y + 1));\n"
    "  } else {\n"
    "    int x = gSrc.x + d.x * gSrc.z / max(gDst.y, 1), y = gSrc.y + d.y * gSrc.w / max(gDst.z, "
    "1);\n"
    "    c = Fetch(x, y);\n"
    "  }\n"
    "  if (uFormat.y == 1) c = Quant(c, vec4(6.0));\n" // RGBA6_Z24
    "  else if (uFormat.y == 2) { c = Quant(c, vec4(5.0, 6.0, 5.0, 8.0)); c.a = 1.0; }\n"
    "  else c.a = 1.0;\n" // RGB8_Z24
    // The same conversions as GX_CopyTexel.
    "  vec4 q = floor(c * 255.0 + 0.5);\n"
    "  float luma = floor((q.r * 77.0 + q.g * 150.0 + q.b * 29.0) / 256.0);\n"
    "  int f = uFormat.x;\n"
    "  if (f == 4) { c = Quant(c, vec4(5.0, 6.0, 5.0, 8.0)); c.a = 1.0; }\n" // RGB565
    "  else if (f == 5) {\n"                                                 // RGB5A3
    "    c = c.a >= 224.0 / 255.0 ? vec4(Quant(c, vec4(5.0)).rgb, 1.0) : Quant(c, vec4(4.0, 4.0, "
    "4.0, 3.0));\n"
    "  } else if (f == 1) c = vec4(luma / 255.0);\n"                    // I8
    "  else if (f == 0) c = vec4(floor(luma / 16.0) * 17.0 / 255.0);\n" // I4
    "  else if (f == 3) c = vec4(vec3(luma), q.a) / 255.0;\n"           // IA8
    "  else if (f == 2) c = vec4(vec3(floor(luma / 16.0)), floor(q.a / 16.0)) * 17.0 / 255.0;\n"
    "  else if (f == 39) c = vec4(q.a / 255.0);\n"                      // A8
    "  else if (f == 32) c = vec4(floor(q.r / 16.0) * 17.0 / 255.0);\n" // R4
    "  else if (f == 34) c = vec4(vec3(floor(q.r / 16.0)), floor(q.a / 16.0)) * 17.0 / 255.0;\n"
    "  else if (f == 35) c = vec4(vec3(q.r), q.a) / 255.0;\n" // RA8
    "  else if (f == 40) c = vec4(q.r / 255.0);\n"            // R8
    "  else if (f == 41) c = vec4(q.g / 255.0);\n"            // G8
    "  else if (f == 42) c = vec4(q.b / 255.0);\n"            // B8
    "  fragColor = c;\n"
    "}\n";

static const char kPresentVS[] =
    "#version 330 core\n"
    "out vec2 vUV;\n"
    "void main() {\n"
    "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
    "  vUV = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);\n"
    "  gl_Position = vec4(p, 0.0, 1.0);\n"
    "}\n";

static const char kPresentFS[] = "#version 330 core\n"
                                 "uniform sampler2D uPic;\n"
                                 "in vec2 vUV;\n"
                                 "out vec4 fragColor;\n"
                                 "void main() { fragColor = vec4(texture(uPic, vUV).rgb, 1.0); }\n";

// Direct frame-buffer writes: one point per pixel.
static const char kPokeVS[] = "#version 330 core\n"
                              "layout(location = 0) in vec3 aPos;\n"
                              "layout(location = 2) in vec4 aClr;\n"
                              "out vec4 vClr;\n"
                              "void main() {\n"
                              "  gl_Position = vec4((aPos.x + 0.5) / 256.0 - 1.0, (aPos.y + 0.5) / "
                              "224.0 - 1.0, aPos.z * 2.0 - 1.0, 1.0);\n"
                              "  gl_PointSize = 1.0;\n"
                              "  vClr = aClr;\n"
                              "}\n";
static const char kPokeFS[] = "#version 330 core\n"
                              "in vec4 vClr;\nout vec4 fragColor;\n"
                              "void main() { fragColor = vClr; }\n";

GXBackend* GX_CreateGLBackend() {
    static GLBackend backend;
    static bool tried = false, ok = false;
    if (!tried) {
        tried = true;
        ok = backend.Init(Host_Settings().headless);
    }
    return ok ? &backend : nullptr;
}

GLuint GLBackend::Compile(const char* vs, const char* fs, const char* what) {
    GLuint sh[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const char* src[2] = {vs, fs};
    for (int i = 0; i < 2; i++) {
        glShaderSource(sh[i], 1, &src[i], nullptr);
        glCompileShader(sh[i]);
        GLint ok = 0;
        glGetShaderiv(sh[i], GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetShaderInfoLog(sh[i], sizeof(log), nullptr, log);
            OSReport("GX: %s %s shader does not compile:\n%s\n%s\n", what,
                     i ? "fragment" : "vertex", log, src[i]);
            glDeleteShader(sh[0]);
            glDeleteShader(sh[1]);
            return 0;
        }
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, sh[0]);
    glAttachShader(prog, sh[1]);
    glLinkProgram(prog);
    glDeleteShader(sh[0]);
    glDeleteShader(sh[1]);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(prog, sizeof(log), nullptr, log);
        OSReport("GX: %s program does not link: %s\n", what, log);
        return 0;
    }
    return prog;
}

bool GLBackend::Init(bool headless) {
    mHeadless = headless;
    if (!Host_VideoOpen("Dorvin", headless) || !gl::Load()) return false;
    mCopyProgram = Compile(kCopyVS, kCopyFS, "copy");
    mPresentProgram = Compile(kPresentVS, kPresentFS, "present");
    mPokeProgram = Compile(kPokeVS, kPokeFS, "poke");
    if (!mCopyProgram || !mPresentProgram || !mPokeProgram) return false;

    glGenTextures(1, &mEfbColor);
    glBindTexture(GL_TEXTURE_2D, mEfbColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GX_EFB_WIDTH, GX_EFB_HEIGHT, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenRenderbuffers(1, &mEfbDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, mEfbDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GX_EFB_WIDTH, GX_EFB_HEIGHT);
    glGenFramebuffers(1, &mEfbFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, mEfbFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mEfbColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              mEfbDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        OSReport("GX: the EFB frame-buffer object is incomplete\n");
        return false;
    }
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glGenFramebuffers(1, &mScratchFbo);

    for (int i = 0; i < 2; i++) {
        glGenTextures(1, &mDisplay[i]);
        glBindTexture(GL_TEXTURE_2D, mDisplay[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GX_EFB_WIDTH, GX_EFB_HEIGHT, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }

    glGenVertexArrays(1, &mVao);
    glGenVertexArrays(1, &mInstanceVao);
    glGenBuffers(1, &mVbo);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    const GLsizei stride = sizeof(GXVertex);
    for (GLuint vao : {mInstanceVao, mVao}) {
        glBindVertexArray(vao);
        glEnableVertexAttribArray(GX_ATTR_POS);
        glVertexAttribPointer(GX_ATTR_POS, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(GXVertex, pos));
        glEnableVertexAttribArray(GX_ATTR_NRM);
        glVertexAttribPointer(GX_ATTR_NRM, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(GXVertex, nrm));
        glEnableVertexAttribArray(GX_ATTR_CLR0);
        glVertexAttribPointer(GX_ATTR_CLR0, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(GXVertex, clr));
        glEnableVertexAttribArray(GX_ATTR_CLR1);
        glVertexAttribPointer(GX_ATTR_CLR1, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(offsetof(GXVertex, clr) + 4 * sizeof(f32)));
        for (int i = 0; i < GX_MAX_TEXCOORD; i++) {
            glEnableVertexAttribArray(GX_ATTR_TEX0 + i);
            glVertexAttribPointer(GX_ATTR_TEX0 + i, 2, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(offsetof(GXVertex, tex) + i * 2 * sizeof(f32)));
        }
        if (vao == mInstanceVao) {
            // Pointed at each draw's copies when it is made.
            for (int i = 0; i < 4; i++) {
                glEnableVertexAttribArray(GX_ATTR_INSTANCE + i);
                glVertexAttribDivisor(GX_ATTR_INSTANCE + i, 1);
            }
            continue;
        }
        for (int i = 0; i < 3; i++) {
            glEnableVertexAttribArray(GX_ATTR_MTXIDX + i);
            glVertexAttribPointer(GX_ATTR_MTXIDX + i, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                                  (void*)(offsetof(GXVertex, mtxIdx) + 4 * i));
        }
    }
    ResizeStream(kStreamBytes);
    glGenBuffers(1, &mUbo);
    glBindBuffer(GL_UNIFORM_BUFFER, mUbo);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(GXUniforms), nullptr, GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, mUbo);
    glEnable(GL_PROGRAM_POINT_SIZE);
    // The copy and present programs read the texture on unit 0; their other uniforms are set
    // per copy through locations looked up once here.
    glUseProgram(mCopyProgram);
    glUniform1i(glGetUniformLocation(mCopyProgram, "uEfb"), 0);
    mCopySrcLoc = glGetUniformLocation(mCopyProgram, "uSrc");
    mCopyDstLoc = glGetUniformLocation(mCopyProgram, "uDst");
    mCopyTargetLoc = glGetUniformLocation(mCopyProgram, "uTarget");
    mCopyFilterLoc = glGetUniformLocation(mCopyProgram, "uFilter");
    mCopyFormatLoc = glGetUniformLocation(mCopyProgram, "uFormat");
    glUseProgram(mPresentProgram);
    glUniform1i(glGetUniformLocation(mPresentProgram, "uPic"), 0);
    // Everything above changed GL state without the cache.
    mGL.Invalidate();
    OSReport("GX: OpenGL %s on %s%s\n", (const char*)glGetString(GL_VERSION),
             (const char*)glGetString(GL_RENDERER), headless ? " (headless)" : "");
    return true;
}

GLuint GLBackend::Program(const GXShaderKey& key) {
    auto it = mPrograms.find(key);
    if (it != mPrograms.end()) return it->second;
    std::string vs, fs;
    GX_GenerateShader(key, &vs, &fs);
    GLuint prog = Compile(vs.c_str(), fs.c_str(), "pipeline");
    if (!prog && !key.fallback) {
        GXShaderKey fallback = key;
        fallback.fallback = 1;
        prog = Program(fallback);
    }
    if (prog) {
        mGL.UseProgram(prog);
        GLuint block = glGetUniformBlockIndex(prog, "GXU");
        if (block != GL_INVALID_INDEX) glUniformBlockBinding(prog, block, 0);
        GLint units[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        GLint loc = glGetUniformLocation(prog, "uTex");
        if (loc >= 0) glUniform1iv(loc, 8, units);
    }
    mPrograms[key] = prog;
    return prog;
}

static GLenum Compare(u8 c) {
    static const GLenum k[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return k[c & 7];
}

static GLenum Factor(u8 f, bool src) {
    switch (f) {
    case GX_BL_ZERO:
        return GL_ZERO;
    case GX_BL_ONE:
        return GL_ONE;
    case GX_BL_SRCCLR:
        return src ? GL_DST_COLOR : GL_SRC_COLOR;
    case GX_BL_INVSRCCLR:
        return src ? GL_ONE_MINUS_DST_COLOR : GL_ONE_MINUS_SRC_COLOR;
    case GX_BL_SRCALPHA:
        return GL_SRC_ALPHA;
    case GX_BL_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case GX_BL_DSTALPHA:
        return GL_DST_ALPHA;
    default:
        return GL_ONE_MINUS_DST_ALPHA;
    }
}

static GLenum LogicOp(u8 op) {
    static const GLenum k[16] = {GL_CLEAR,         GL_AND,         GL_AND_REVERSE, GL_COPY,
                                 GL_AND_INVERTED,  GL_NOOP,        GL_XOR,         GL_OR,
                                 GL_NOR,           GL_EQUIV,       GL_INVERT,      GL_OR_REVERSE,
                                 GL_COPY_INVERTED, GL_OR_INVERTED, GL_NAND,        GL_SET};
    return k[op & 15];
}

// Blending, depth, masks, culling, viewport and scissor of a draw, through the state cache:
// only the values that differ from the last draw's reach GL.
void GLBackend::ApplyPixelState(const GXState& s) {
    mGL.BindFramebuffer(mEfbFbo);
    const f32* vp = s.viewport;
    mGL.Viewport(GLint(vp[0] + 0.5f), GLint(vp[1] + 0.5f), GLsizei(vp[2] + 0.5f),
                 GLsizei(vp[3] + 0.5f));
    mGL.DepthRange(vp[4], vp[5]);
    mGL.Enable(GLStateCache::kScissorTest, true);
    if (mPixelFill)
        mGL.Scissor(GLint(s.scissor[0]), GLint(s.scissor[1]), GLsizei(s.scissor[2]),
                    GLsizei(s.scissor[3]));
    else
        mGL.Scissor(0, 0, 0, 0);
    // The pipe's front faces wind counter-clockwise with y up; the EFB's mirrored y makes
    // them clockwise here.
    mGL.FrontFace(GL_CW);
    mGL.Enable(GLStateCache::kCullFace, s.cullMode != GX_CULL_NONE);
    if (s.cullMode != GX_CULL_NONE)
        mGL.CullFace(s.cullMode == GX_CULL_BACK    ? GL_BACK
                     : s.cullMode == GX_CULL_FRONT ? GL_FRONT
                                                   : GL_FRONT_AND_BACK);
    mGL.Enable(GLStateCache::kDepthTest, s.zEnable);
    if (s.zEnable) mGL.DepthFunc(Compare(s.zFunc));
    mGL.DepthMask(s.zEnable && s.zUpdate);
    bool hasAlpha = s.pixelFmt == GX_PF_RGBA6_Z24;
    mGL.ColorMask(s.colorUpdate, s.colorUpdate, s.colorUpdate, s.alphaUpdate && hasAlpha);
    if (s.blendMode == GX_BM_LOGIC) {
        mGL.Enable(GLStateCache::kBlend, false);
        mGL.Enable(GLStateCache::kColorLogicOp, true);
        mGL.LogicOp(LogicOp(s.logicOp));
        return;
    }
    // Destination alpha replaces the stored alpha by a constant; blending still uses the
    // TEV alpha for the colour. The stored alpha is otherwise the TEV alpha itself.
    mGL.Enable(GLStateCache::kColorLogicOp, false);
    mGL.Enable(GLStateCache::kBlend, true);
    mGL.BlendColor(0, 0, 0, s.dstAlpha / 255.0f);
    GLenum srcA = s.dstAlphaEnable ? GL_CONSTANT_ALPHA : GL_ONE;
    switch (s.blendMode) {
    case GX_BM_BLEND:
        mGL.BlendEquation(GL_FUNC_ADD, GL_FUNC_ADD);
        mGL.BlendFunc(Factor(s.blendSrc, true), Factor(s.blendDst, false), srcA, GL_ZERO);
        break;
    case GX_BM_SUBTRACT:
        mGL.BlendEquation(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
        mGL.BlendFunc(GL_ONE, GL_ONE, srcA, GL_ZERO);
        break;
    default:
        mGL.BlendEquation(GL_FUNC_ADD, GL_FUNC_ADD);
        mGL.BlendFunc(GL_ONE, GL_ZERO, srcA, GL_ZERO);
        break;
    }
}

// New storage for the stream buffer (the driver keeps the old one while queued draws read
// it); the fences of the old storage are dropped.
void GLBackend::ResizeStream(size_t bytes) {
    for (GLsync& f : mSegmentFence) {
        if (f) glDeleteSync(f);
        f = nullptr;
    }
    mGL.BindBuffer(GL_ARRAY_BUFFER, mVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
    mVboSize = bytes;
    mSegmentBytes = bytes / kStreamSegments / sizeof(GXVertex) * sizeof(GXVertex);
    mSegment = 0;
    mVboUsed = 0;
}

int GLBackend::StreamCapacity() const {
    return int(mSegmentBytes / sizeof(GXVertex));
}

// Copies vertices into the stream buffer and returns the index of the first. The buffer is
// written front to back through unsynchronised maps, so neither the driver's copy of a whole
// buffer nor a wait for queued draws is paid per draw. It is cut into segments: when a draw
// does not fit in the rest of its segment, a fence marks the segment's draws and writing
// moves to the next segment once the draws that last read it are done (normally long ago).
// The buffer is only re-made when one draw is larger than a segment.
static size_t WholeVertices(size_t bytes) {
    return (bytes + sizeof(GXVertex) - 1) / sizeof(GXVertex) * sizeof(GXVertex);
}

void GLBackend::MakeRoom(size_t bytes) {
    mGL.BindBuffer(GL_ARRAY_BUFFER, mVbo);
    if (bytes > mSegmentBytes) {
        size_t size = mVboSize ? mVboSize : kStreamBytes;
        while (size / kStreamSegments < bytes + sizeof(GXVertex))
            size *= 2;
        ResizeStream(size);
    } else if (mVboUsed + bytes > size_t(mSegment + 1) * mSegmentBytes) {
        mSegmentFence[mSegment] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        mSegment = (mSegment + 1) % kStreamSegments;
        mVboUsed = size_t(mSegment) * mSegmentBytes;
        if (GLsync fence = mSegmentFence[mSegment]) {
            GLenum r = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
            glDeleteSync(fence);
            mSegmentFence[mSegment] = nullptr;
            // A fence that does not signal within a second: fresh storage instead.
            if (r != GL_ALREADY_SIGNALED && r != GL_CONDITION_SATISFIED) ResizeStream(mVboSize);
        }
    }
}

size_t GLBackend::UploadStream(const void* data, size_t size) {
    // Every piece starts at a whole vertex: vertex draws address the buffer by vertex.
    size_t bytes = WholeVertices(size);
    MakeRoom(bytes);
    void* dst = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(mVboUsed), GLsizeiptr(size),
                                 GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT |
                                     GL_MAP_INVALIDATE_RANGE_BIT);
    if (dst) {
        memcpy(dst, data, size);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(mVboUsed), GLsizeiptr(size), data);
    }
    size_t at = mVboUsed;
    mVboUsed += bytes;
    return at;
}

GLint GLBackend::UploadVertices(const GXVertex* v, int count) {
    return GLint(UploadStream(v, sizeof(GXVertex) * size_t(count)) / sizeof(GXVertex));
}

// The uniform block of a draw: only the 16-byte rows from the first to the last one that
// differ from the block last uploaded are sent, and nothing when none differs.
void GLBackend::UploadUniforms(const GXState& s) {
    GX_FillUniforms(s, &mUniformsNext);
    const u8* next = reinterpret_cast<const u8*>(&mUniformsNext);
    const u8* sent = reinterpret_cast<const u8*>(&mUniformsSent);
    const size_t kRow = 16, rows = sizeof(GXUniforms) / kRow;
    size_t first = 0, last = rows;
    if (mUniformsValid) {
        while (first < rows && memcmp(next + first * kRow, sent + first * kRow, kRow) == 0)
            first++;
        if (first == rows) return;
        while (last > first &&
               memcmp(next + (last - 1) * kRow, sent + (last - 1) * kRow, kRow) == 0)
            last--;
    }
    size_t offset = first * kRow, bytes = (last - first) * kRow;
    mGL.BindBuffer(GL_UNIFORM_BUFFER, mUbo);
    glBufferSubData(GL_UNIFORM_BUFFER, GLintptr(offset), GLsizeiptr(bytes), next + offset);
    memcpy(reinterpret_cast<u8*>(&mUniformsSent) + offset, next + offset, bytes);
    mUniformsValid = true;
}

static void DrawArrays(GLenum mode, GLint first, int count, int copies) {
    if (copies > 0)
        glDrawArraysInstanced(mode, first, count, copies);
    else
        glDrawArrays(mode, first, count);
}

// The program of a key; the last key asked for is remembered, so a run of draws with one
// key neither hashes it nor searches the program table.
GLuint GLBackend::CachedProgram(const GXShaderKey& key, int slot) {
    LastProgram& last = mLastProgram[slot];
    if (last.valid && last.key == key) return last.program;
    last.key = key;
    last.program = Program(key);
    last.valid = true;
    return last.program;
}

void GLBackend::Draw(const GXState& s, GXDrawKind kind, const GXVertex* v, int count) {
    if (count <= 0) return;
    Submit(s, GX_MakeShaderKey(s), kind, v, count, 0, 0);
}

// The copies in one draw when the shader can take their matrix and colour as attributes:
// the draw reads the copy's slots only through the current matrix and texture coordinate
// matrices, never through per-vertex matrix indices. Otherwise one draw per copy.
void GLBackend::DrawInstanced(const GXState& s, GXDrawKind kind, const GXVertex* v, int count,
                              const GXInstances& copies) {
    if (count <= 0 || copies.count <= 0) return;
    FlushCopies();
    GXShaderKey key = GX_MakeShaderKey(s);
    bool slotsLoad = copies.posSlot + 2 < 32 && copies.rotSlot + 2 < 32;
    if (key.mtxIdx || key.fallback || !slotsLoad || s.currentMtx != copies.posSlot) {
        GXBackend::DrawInstanced(s, kind, v, count, copies);
        return;
    }
    key.instanced = 1;
    for (int i = 0; i < key.numTexGens && i < GX_MAX_TEXCOORD; i++) {
        u32 m = s.texGen[i].mtx;
        key.instTex[i] = m == copies.posSlot ? 1 : m == copies.rotSlot ? 2 : 0;
    }
    FlushPokes();
    mInstanceData.resize(size_t(copies.count) * 16);
    f32* d = mInstanceData.data();
    for (int i = 0; i < copies.count; i++, d += 16) {
        const GXInstance& in = copies.inst[i];
        memcpy(d, in.mtx, sizeof(Mtx));
        d[12] = in.kColor0.r;
        d[13] = in.kColor0.g;
        d[14] = in.kColor0.b;
        d[15] = in.kColor0.a;
    }
    size_t bytes = mInstanceData.size() * sizeof(f32);
    if (WholeVertices(bytes) + sizeof(GXVertex) * size_t(count) > mSegmentBytes) {
        GXBackend::DrawInstanced(s, kind, v, count, copies);
        return;
    }
    // The copies and the vertices in one segment, so that one fence covers the draw.
    MakeRoom(WholeVertices(bytes) + sizeof(GXVertex) * size_t(count));
    size_t at = UploadStream(mInstanceData.data(), bytes);
    Submit(s, key, kind, v, count, copies.count, at);
}

void GLBackend::Submit(const GXState& s, GXShaderKey key, GXDrawKind kind, const GXVertex* v,
                       int count, int copies, size_t instanceOffset) {
    FlushPokes();
    FlushCopies();
    UploadUniforms(s);

    // Texture maps read by the stages and the indirect stages. Textures are looked up (and
    // decoded, which binds them) before any unit is bound for this draw.
    u32 used = 0;
    for (int i = 0; i < key.numTevStages; i++)
        if (key.stage[i].texMap < GX_MAX_TEXMAP) used |= 1u << key.stage[i].texMap;
    for (int i = 0; i < key.numIndStages; i++)
        if (key.ind[i].texMap < GX_MAX_TEXMAP) used |= 1u << key.ind[i].texMap;
    GLuint tex[GX_MAX_TEXMAP], smp[GX_MAX_TEXMAP];
    for (int m = 0; m < GX_MAX_TEXMAP; m++) {
        if (!(used & (1u << m))) continue;
        tex[m] = Texture(s.texMaps[m]);
        smp[m] = Sampler(s.texMaps[m]);
    }
    for (int m = 0; m < GX_MAX_TEXMAP; m++) {
        if (!(used & (1u << m))) continue;
        mGL.BindTexture(m, tex[m]);
        mGL.BindSampler(m, smp[m]);
    }

    GLint first = UploadVertices(v, count);
    if (copies > 0) {
        mGL.BindVertexArray(mInstanceVao);
        mGL.BindBuffer(GL_ARRAY_BUFFER, mVbo);
        for (int i = 0; i < 4; i++)
            glVertexAttribPointer(GX_ATTR_INSTANCE + i, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(f32),
                                  (void*)(instanceOffset + 4 * sizeof(f32) * size_t(i)));
    } else {
        mGL.BindVertexArray(mVao);
    }
    ApplyPixelState(s);
    float width = s.lineWidth / 6.0f;
    mGL.LineWidth(width < 1.0f ? 1.0f : width);
    GLenum mode = kind == GX_DRAW_TRIANGLES ? GL_TRIANGLES
                  : kind == GX_DRAW_LINES   ? GL_LINES
                                            : GL_POINTS;

    bool alphaTest = !(s.alphaComp0 == GX_ALWAYS && s.alphaComp1 == GX_ALWAYS &&
                       (s.alphaOp == GX_AOP_AND || s.alphaOp == GX_AOP_OR));
    if (s.zBeforeTex && s.zEnable && s.zUpdate && alphaTest && !key.fallback) {
        // Depth tested before texturing: the depth is written even where the alpha test
        // later rejects the pixel. First the depth alone, then the colour without depth writes.
        GXShaderKey depthKey = key;
        depthKey.noDiscard = 1;
        mGL.UseProgram(CachedProgram(depthKey, 1));
        mGL.ColorMask(false, false, false, false);
        DrawArrays(mode, first, count, copies);
        ApplyPixelState(s);
        mGL.DepthMask(false);
        mGL.DepthFunc(GL_EQUAL);
    }
    mGL.UseProgram(CachedProgram(key, 0));
    DrawArrays(mode, first, count, copies);
}

// The pipe's "draw done": the GPU reads no CPU memory after a draw returns (vertices and
// texels are copied into GL by then) and every read of GPU results waits for them, so the
// queued work is only sent off here, not waited for.
void GLBackend::Finish() {
    FlushPokes();
    FlushCopies();
    glFlush();
}
