#pragma once
// The screen-effect recipes: each fills one or more full-screen passes and
// adds them, in order, at the back of the caller's command list. The
// records they take belong to their callers. Program numbers are the back
// end's built-in programs.
#include "KivBase/Math/Matrix4.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class CommandList;
struct TargetDescription;

// Built-in programs the recipes draw with.
enum : uint32_t {
    kPostProgramCopy = 1,
    kPostProgramTextureR = 3,
    kPostProgramTextureToDepth = 11,
    kPostProgramFogMask = 15,
    kPostProgramGaussianX = 26,
    kPostProgramGaussianY = 27,
    kPostProgramGaussianMaskX = 28,
    kPostProgramGaussianMaskY = 29,
    kPostProgramDownsample = 31,
    kPostProgramDownsampleDepth = 32,
    kPostProgramColorLut = 34,
    kPostProgramOcclusionFromDepth = 36,
    kPostProgramOcclusionFromNormals = 37,
    kPostProgramReflectionsFromDepth = 38,
    kPostProgramReflectionsFromNormals = 39,
    kPostProgramDepthCopy = 42,
    kPostProgramLinearizeDepth = 45,
    kPostProgramViewEffectFirst = 70,
    kPostProgramViewEffectSecond = 71,
    kPostProgramViewEffectThird = 72,
    kPostProgramAntialiasingHigh = 73,
    kPostProgramAntialiasingLow = 74,
};

struct BlurParameters {
    int32_t mEnabled = 1;
    // The state of the pass that writes the output.
    PostState mFinalState = kPostStateCopy;
};

// An intermediate target and the texture it draws into.
struct PostHolder {
    RenderTarget* mpTarget = nullptr;
    Texture* mpTexture = nullptr;
};

struct AmbientOcclusionSet {
    RenderTarget* mpOcclusionTarget = nullptr;
    Texture* mpOcclusionTexture = nullptr;
    RenderTarget* mpBlurTarget = nullptr;
    Texture* mpBlurredTexture = nullptr;
    TargetPair mPair;
};

struct AmbientOcclusionParameters {
    uint8_t mColor[4] = {0, 0, 0, 255};
    float mValue = 0.0f;
};

struct ReflectionSet {
    Texture* mpTexture = nullptr;
    RenderTarget* mpTarget = nullptr;
    Texture* mpReflectionTexture = nullptr;
};

// 1 when the back-end kind draws render targets upside down (1, 3 and 5).
uint8_t flipByKind();

// One pass per chain level below the requested count, each reading the
// level above (the source first); stops at a level without target.
void recordDownsample(CommandList& list, DownsampleChain& chain, uint32_t requested, Texture* source);
void recordFogMask(CommandList& list, RenderTarget* target, Texture* texture);
// One pass of the separable Gaussian into the target, reading the input
// (and the mask, with the masked programs): horizontal or vertical, the
// constants 1/size of step, flip by kind.
void recordGaussianPass(CommandList& list, RenderTarget* target, bool vertical, Texture* input, Texture* mask,
                        const Texture* step, const PostState& state);
// A separable Gaussian through the pair into the output (mask: the masked
// programs); a third pass copies when the output's size differs from the
// pair's. Disabled: a copy, or nothing when the output shows the input.
void recordBlur(CommandList& list, TargetPair& pair, const BlurParameters& parameters, Texture* input,
                RenderTarget* output, Texture* mask);
// The input into the pooled depth target of the description, then that
// depth into the output.
void recordDepthCopy(CommandList& list, const TargetDescription& depthTarget, Texture* input, RenderTarget* output);
// Reads the open pass's colour when the device can (no pass begun), else
// the input, copied first into the holder when the output shows it.
void recordColorGrading(CommandList& list, PostHolder& holder, const ColorLut& lut, Texture* input,
                        RenderTarget* output);
void recordDepthDownsample(CommandList& list, RenderTarget* target, Texture* depth);
// View depth from the device depth through the inverse projection; a and b
// are handed to the program after it.
void recordLinearizeDepth(CommandList& list, RenderTarget* target, Texture* depth,
                          const Kiv::Math::Matrix4& projection, float a, float b);
void recordAntialiasing(CommandList& list, PostHolder& holder, Texture* input, RenderTarget* output,
                        bool highQuality);
void recordAmbientOcclusion(CommandList& list, const Kiv::Math::Matrix4& projection,
                            const AmbientOcclusionParameters& parameters, AmbientOcclusionSet& set,
                            Texture* normals, Texture* optional, RenderTarget* depthSource, float f);
// The same over a view's target set: the occlusion into its first target,
// blurred through its pair into its second.
void recordAmbientOcclusion(CommandList& list, const Kiv::Math::Matrix4& projection,
                            const AmbientOcclusionParameters& parameters, ViewTargets& set, Texture* normals,
                            Texture* optional, RenderTarget* depthSource, float f);
// unused is not read. Without a final target the composite goes to the
// back buffer at the colour texture's size.
void recordReflections(CommandList& list, const Kiv::Math::Matrix4& projection, const void* unused,
                       ReflectionSet& set, Texture* color, Texture* second, Texture* optional,
                       RenderTarget* finalTarget);
void recordViewEffect(CommandList& list, EffectTargets& set, Texture* input);

// The reflections' phase: advanced by 0.007 a call, its fractional part kept.
float getReflectionPhase();
void setReflectionPhase(float phase);

} // namespace Kiv::Rasterizer
