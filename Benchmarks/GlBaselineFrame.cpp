// The deferred frame in OpenGL 4.5 on Mesa's llvmpipe (EGL, surfaceless): the
// baseline the Metal stand-in's frame is measured against in the same run.
// The lights sample the world's attachments in a second pass (OpenGL has no
// in-pass read); everything else matches the stand-in's frame.
#define GL_GLEXT_PROTOTYPES 1
#include "Benchmarks/DeferredFrame.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace Kiv::Bench;

namespace {

// Renders one frame offscreen in three passes: quads into six colour targets, lights added onto
// the first of them, then a copy to the screen texture with blended overlay quads on top. GlFrame
// owns the GL objects; init creates the context and everything in it once, and draw replays the
// passes on that context, which must be current on the calling thread. The passes are chained
// through worldTargets: 1 to 5 feed the lights, and 0 gathers the light and feeds the composite.
const char* const kVertex = R"(#version 450 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
out vec4 vColor;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); vColor = aColor; })";

const char* const kWorld = R"(#version 450 core
in vec4 vColor;
layout(location = 0) out vec4 o0; layout(location = 1) out vec4 o1; layout(location = 2) out vec4 o2;
layout(location = 3) out vec4 o3; layout(location = 4) out vec4 o4; layout(location = 5) out vec4 o5;
void main() { o0 = vColor * 0.2; o1 = vColor; o2 = vColor.gbra; o3 = vColor.brga; o4 = 1.0 - vColor; o5 = vec4(vColor.a); })";

// texelFetch reads the exact texel under the fragment, which works because this pass uses the
// world targets' own size. For a white surface the first product is 1 and the second 0, so a white
// light adds 0.25 to the base of 0.2 and gives 0.45. The output alpha of 0 leaves the target's
// alpha unchanged under additive blending.
const char* const kLight = R"(#version 450 core
in vec4 vColor;
layout(binding = 1) uniform sampler2D g1; layout(binding = 2) uniform sampler2D g2;
layout(binding = 3) uniform sampler2D g3; layout(binding = 4) uniform sampler2D g4;
layout(binding = 5) uniform sampler2D g5;
out vec4 oColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 c = texelFetch(g1, p, 0).rgb * texelFetch(g2, p, 0).r + texelFetch(g3, p, 0).rgb * texelFetch(g4, p, 0).g;
    oColor = vec4(c * vColor.rgb * texelFetch(g5, p, 0).r * 0.25, 0.0);
})";

// The divisor turns pixel positions into 0 to 1 coordinates, so it has to equal the screen
// target's size for the scene to fill it exactly.
const char* const kComposite = R"(#version 450 core
layout(binding = 0) uniform sampler2D uScene;
out vec4 oColor;
void main() { oColor = texture(uScene, gl_FragCoord.xy / vec2(1266.0, 585.0)); })";

const char* const kFlat = R"(#version 450 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; })";

GLuint program(const char* fragment)
{
    auto compile = [](GLenum kind, const char* source) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint id = glCreateProgram();
    glAttachShader(id, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(id, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(id);
    GLint linked = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    // Checking the link alone is enough, since a shader that failed to compile cannot link.
    // Callers get 0 for either failure.
    return linked ? id : 0;
}

GLuint texture(uint32_t width, uint32_t height)
{
    GLuint id;
    glCreateTextures(GL_TEXTURE_2D, 1, &id);
    glTextureStorage2D(id, 1, GL_RGBA8, GLsizei(width), GLsizei(height));
    // Linear filtering matters to the composite, which samples at fractional positions; the light
    // shader's texelFetch ignores it.
    glTextureParameteri(id, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTextureParameteri(id, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}

struct Mesh {
    GLuint vao = 0;
    GLsizei count = 0;
};

Mesh mesh(const std::vector<FrameVertex>& vertices)
{
    Mesh m;
    GLuint buffer;
    glCreateBuffers(1, &buffer);
    glNamedBufferStorage(buffer, GLsizeiptr(vertices.size() * sizeof(FrameVertex)), vertices.data(), 0);
    glCreateVertexArrays(1, &m.vao);
    glVertexArrayVertexBuffer(m.vao, 0, buffer, 0, sizeof(FrameVertex));
    glEnableVertexArrayAttrib(m.vao, 0);
    glEnableVertexArrayAttrib(m.vao, 1);
    glVertexArrayAttribFormat(m.vao, 0, 2, GL_FLOAT, GL_FALSE, 0);
    // Position takes two floats, so the colour starts at byte 8. Attributes 0 and 1 match the
    // locations in kVertex and share binding 0, because the data is interleaved.
    glVertexArrayAttribFormat(m.vao, 1, 4, GL_FLOAT, GL_FALSE, 8);
    glVertexArrayAttribBinding(m.vao, 0, 0);
    glVertexArrayAttribBinding(m.vao, 1, 0);
    m.count = GLsizei(vertices.size());
    return m;
}

struct GlFrame {
    bool bReady = false;
    GLuint world = 0, light = 0, composite = 0, flat = 0;
    GLuint worldTargets[6] = {};
    GLuint screen = 0;
    GLuint worldFbo = 0, lightFbo = 0, screenFbo = 0;
    Mesh worldMesh, lightMesh, overlayMesh, fullMesh;

    bool init()
    {
        // This must come before EGL starts, as Mesa reads the variable when it picks a driver. The
        // final 0 keeps a value already set in the environment.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLDisplay display = getDisplay ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : EGL_NO_DISPLAY;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API))
            return false;
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        // The context is made without a config and bound without a surface, so there is no default
        // framebuffer to draw to; every pass targets a framebuffer object.
        EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
            return false;
        world = program(kWorld);
        light = program(kLight);
        composite = program(kComposite);
        flat = program(kFlat);
        if (!world || !light || !composite || !flat)
            return false;
        glCreateFramebuffers(1, &worldFbo);
        GLenum buffers[6];
        for (int i = 0; i < 6; ++i) {
            worldTargets[i] = texture(kWorldWidth, kWorldHeight);
            glNamedFramebufferTexture(worldFbo, GL_COLOR_ATTACHMENT0 + i, worldTargets[i], 0);
            buffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
        // A new framebuffer writes to attachment 0 alone, so without this list the outputs o1 to
        // o5 would be lost.
        glNamedFramebufferDrawBuffers(worldFbo, 6, buffers);
        glCreateFramebuffers(1, &lightFbo);
        // The light framebuffer shares target 0, which already holds the base colour, and leaves
        // out targets 1 to 5. Sampling textures that are attached for writing would be a feedback
        // loop.
        glNamedFramebufferTexture(lightFbo, GL_COLOR_ATTACHMENT0, worldTargets[0], 0);
        screen = texture(kScreenWidth, kScreenHeight);
        glCreateFramebuffers(1, &screenFbo);
        glNamedFramebufferTexture(screenFbo, GL_COLOR_ATTACHMENT0, screen, 0);
        worldMesh = mesh(frameQuads(kWorldQuads, 1, 0.3f, 1.0f));
        lightMesh = mesh(frameQuads(kLights, 2, 0.6f, 1.0f));
        overlayMesh = mesh(frameQuads(kOverlayQuads, 3, 0.2f, 0.5f));
        std::vector<FrameVertex> full;
        addFrameQuad(full, -1, -1, 1, 1, 1, 1, 1, 1);
        fullMesh = mesh(full);
        // The error flag stays set until it is read, so this one check covers all the setup calls
        // above.
        return glGetError() == GL_NO_ERROR;
    }

    void draw()
    {
        const float clear[4] = {0, 0, 0, 1};
        glBindFramebuffer(GL_FRAMEBUFFER, worldFbo);
        glViewport(0, 0, kWorldWidth, kWorldHeight);
        for (int i = 0; i < 6; ++i)
            glClearBufferfv(GL_COLOR, i, clear);
        // The previous frame ended with blending on, so it has to be turned off again for the
        // opaque world quads.
        glDisable(GL_BLEND);
        glUseProgram(world);
        glBindVertexArray(worldMesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, worldMesh.count);

        glBindFramebuffer(GL_FRAMEBUFFER, lightFbo);
        glEnable(GL_BLEND);
        // Source and destination are both added in full, so overlapping lights accumulate, up to
        // the 8-bit target's limit of 1.
        glBlendFunc(GL_ONE, GL_ONE);
        glUseProgram(light);
        for (int i = 1; i < 6; ++i)
            glBindTextureUnit(GLuint(i), worldTargets[i]);
        glBindVertexArray(lightMesh.vao);
        // Each light is its own draw call of six vertices; light 3 starts at vertex 18. The world
        // quads go out in one call instead.
        for (int i = 0; i < kLights; ++i)
            glDrawArrays(GL_TRIANGLES, i * 6, 6);

        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
        glViewport(0, 0, kScreenWidth, kScreenHeight);
        // With blending off, the full quad overwrites every screen pixel, so the screen target
        // needs no clear.
        glDisable(GL_BLEND);
        glUseProgram(composite);
        glBindTextureUnit(0, worldTargets[0]);
        glBindVertexArray(fullMesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, fullMesh.count);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(flat);
        glBindVertexArray(overlayMesh.vao);
        for (int i = 0; i < kOverlayQuads; ++i)
            glDrawArrays(GL_TRIANGLES, i * 6, 6);
        // GL calls may return before the pixels are drawn. Waiting here makes an iteration cover
        // the whole rendering rather than just issuing the commands.
        glFinish();
    }
};

void BM_GlBaselineDeferredFrame(benchmark::State& state)
{
    // The benchmark library may call this function several times to settle the iteration count;
    // the statics keep one context and one set of objects for all calls, and remember a failed
    // init as well.
    static GlFrame sFrame;
    static const bool sReady = sFrame.init();
    if (!sReady) {
        state.SkipWithError("no OpenGL 4.5 context on llvmpipe");
        return;
    }
    for (auto _ : state)
        sFrame.draw();
}
// llvmpipe rasterises on worker threads, whose work the main thread's CPU time would miss, so wall
// time is used.
BENCHMARK(BM_GlBaselineDeferredFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
