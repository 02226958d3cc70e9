#pragma once
// The deferred frame's G-buffer: one render target of the output's size
// (each side at least 1) over five colour textures of its own, the
// output's depth and, on the Metal back end, the output's colour
// attachment 5 (the depth kept as a float in tile memory). A Stencil8
// texture is made only when the output's depth has no stencil part.
// Attachments 2 to 4 and the stencil are memoryless: they live only while
// the one G-buffer pass is open. Every texture may be read in place by the
// fragment functions of that pass.
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <cstdint>

namespace Kiv::Gameplay {

// The attachments by the names the light shaders read them by.
enum : uint32_t {
    kGBufferLightAccum = 0,
    kGBufferNormalSpecPower = 1,
    kGBufferAlbedo = 2,
    kGBufferSpecularColor = 3,
    kGBufferLuminance = 4,
    kGBufferTileDepth = 5,
    kGBufferColourTextures = 5,
};

// Texture flag: readable in place inside the pass that draws it.
constexpr uint32_t kTextureInPassRead = 64;

class GBuffer {
public:
    GBuffer() = default;
    GBuffer(const GBuffer&) = delete;
    GBuffer& operator=(const GBuffer&) = delete;
    ~GBuffer() { release(); }

    // Made for the output; false, making nothing, without a back end or an
    // output. A buffer made before is released first.
    bool create(const Kiv::Rasterizer::RenderTarget* output);
    // Releases the render target, then every texture made; a second call
    // does nothing.
    void release();
    bool isMade() const { return mbMade; }
    bool hasOwnStencil() const { return mbStencilMade; }

    Kiv::Rasterizer::Texture mColours[kGBufferColourTextures] = {};
    Kiv::Rasterizer::Texture mStencil = {};
    Kiv::Rasterizer::RenderTarget mTarget = {};

private:
    bool mbMade = false;
    bool mbStencilMade = false;
};

} // namespace Kiv::Gameplay
