/*
 * Turns each screen effect into full-screen pass tasks and puts them on the caller's command list.
 * A pass is built by makePass, given its textures and constants, and handed over by add, so the
 * order of the add calls is what lets a later pass read what an earlier one drew. Ambient
 * occlusion goes through recordBlur, which in turn is made of recordGaussianPass calls. Targets
 * come from the caller, except in the depth copy, which asks the pool for one. The reflection
 * phase is the one value kept between calls.
 */
#include "KivRasterizer/FrontEnd/PostProcess.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Rasterizer {

namespace {

// Moved on by recordReflections and handed to its program as a constant; the getter and setter at
// the end let a caller save and restore it.
float gReflectionPhase = 0.0f;

// A null target stands for the back buffer and counts as 0 here, so recordBlur finds its size
// different from that of the pair.
uint32_t targetWidth(const RenderTarget* target) { return target ? target->getWidth() : 0; }
uint32_t targetHeight(const RenderTarget* target) { return target ? target->getHeight() : 0; }

// 1 / width and 1 / height of the texture; 0 for a missing or empty side.
void inverseSize(const Texture* texture, float* out)
{
    const uint32_t width = texture ? texture->getWidth() : 0;
    const uint32_t height = texture ? texture->getHeight() : 0;
    out[0] = width ? 1.0f / float(width) : 0.0f;
    out[1] = height ? 1.0f / float(height) : 0.0f;
}

// Fills the first two constants with the size of one texel in texture coordinates; a null texture
// sends two zeros.
void setInverseSize(FullscreenPassTask& task, const Texture* texture)
{
    float values[2];
    inverseSize(texture, values);
    task.setConstants(values, 2);
}

// A pass as init leaves it for the target, with the program, state and flip.
FullscreenPassTask makePass(RenderTarget* target, uint32_t program, const PostState& state, uint8_t flip)
{
    // init comes first because the setters change what it leaves. The target may be null, which
    // draws to the back buffer, so recipes with intermediate targets have to check those before
    // they get here.
    FullscreenPassTask task;
    task.init(target);
    task.setProgram(program);
    task.setRenderState(state);
    task.setFlip(flip);
    return task;
}

void add(CommandList& list, const FullscreenPassTask& task) { RenderFrame::addTask(list, task, false); }

// The composites of ambient occlusion and reflections flip the other way.
uint8_t flipUnlessKind() { return flipByKind() ? 0 : 1; }
// Used by the antialiasing passes, which flip for this one kind instead of the three that
// flipByKind tests.
uint8_t flipOnMetal() { return getBackendKind() == kBackendMetal ? 1 : 0; }

// Matrix, inverse, then the rest: the block the occlusion and reflection
// programs start with.
void putMatrixAndInverse(float* constants, const Kiv::Math::Matrix4& matrix)
{
    Kiv::Math::Matrix4 inverse;
    Kiv::Math::Matrix4::inverse(inverse, matrix);
    std::copy(matrix.m, matrix.m + 16, constants);
    std::copy(inverse.m, inverse.m + 16, constants + 16);
}

} // namespace

uint8_t flipByKind()
{
    const int32_t kind = getBackendKind();
    return (kind == 1 || kind == 3 || kind == 5) ? 1 : 0;
}

void recordDownsample(CommandList& list, DownsampleChain& chain, uint32_t requested, Texture* source)
{
    // The smallest of three limits wins: the levels the chain has, the levels asked for, and the
    // array size in the loop. With 5 levels and 3 requested, levels 0 to 2 are drawn.
    const uint32_t count = std::min(chain.mLevelCount, requested);
    Texture* input = source;
    for (uint32_t i = 0; i < count && i < DownsampleChain::kMaxLevels; ++i) {
        OffscreenTarget& level = chain.mLevels[i];
        // Stops instead of skipping, since each level reads the one before it and a gap would feed
        // the next level an image of the wrong size.
        if (!level.mpTarget || !level.mpColor)
            break;
        FullscreenPassTask task = makePass(level.mpTarget, kPostProgramDownsample, kPostStateCopy, flipByKind());
        task.setInput(0, input);
        // The texel size is that of the image being read, not of the level being drawn.
        setInverseSize(task, input);
        add(list, task);
        input = level.mpColor;
    }
}

void recordFogMask(CommandList& list, RenderTarget* target, Texture* texture)
{
    FullscreenPassTask task = makePass(target, kPostProgramFogMask, kPostStateCopy, flipByKind());
    task.setInput(0, texture);
    add(list, task);
}

void recordGaussianPass(CommandList& list, RenderTarget* target, bool vertical, Texture* input, Texture* mask,
                        const Texture* step, const PostState& state)
{
    // The mask picks the program as well as filling slot 1, so a masked program is never chosen
    // without its mask texture.
    const uint32_t program = vertical ? (mask ? kPostProgramGaussianMaskY : kPostProgramGaussianY)
                                      : (mask ? kPostProgramGaussianMaskX : kPostProgramGaussianX);
    FullscreenPassTask task = makePass(target, program, state, flipByKind());
    task.setInput(0, input);
    if (mask)
        task.setInput(1, mask);
    // step is separate from input because the sample spacing need not follow the texture being
    // read: the horizontal pass of recordBlur reads the input but steps by texels of the pair.
    setInverseSize(task, step);
    add(list, task);
}

void recordBlur(CommandList& list, TargetPair& pair, const BlurParameters& parameters, Texture* input,
                RenderTarget* output, Texture* mask)
{
    if (!parameters.mEnabled) {
        // Copying a texture onto itself would read and write it in the same pass, and the output
        // already holds the wanted image.
        if (output && output->usesTexture(input))
            return;
        FullscreenPassTask copy = makePass(output, kPostProgramCopy, parameters.mFinalState, 0);
        copy.setInput(0, input);
        add(list, copy);
        return;
    }
    OffscreenTarget& first = pair.mFirst;
    OffscreenTarget& second = pair.mSecond;
    if (!first.mpTarget || !first.mpColor || !second.mpTarget || !second.mpColor) {
        // Without the pair the passes would land in the back buffer.
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: blur without its target pair is skipped");
        return;
    }
    // With a pair of 960 x 540 and an output of 1920 x 1080, the horizontal pass draws into first,
    // the vertical one into second, and a copy scales up to the output. If the output is 960 x 540
    // too, the vertical pass writes it directly and second only lends its texel size.
    const bool resizing =
        targetWidth(output) != first.mpTarget->getWidth() || targetHeight(output) != first.mpTarget->getHeight();

    recordGaussianPass(list, first.mpTarget, false, input, mask, first.mpColor, kPostStateCopy);
    // The final state, which may blend, belongs to whichever pass writes the output. The passes
    // before it use the plain copy state so that the blend happens once.
    recordGaussianPass(list, resizing ? second.mpTarget : output, true, first.mpColor, mask, second.mpColor,
                       resizing ? kPostStateCopy : parameters.mFinalState);

    if (resizing) {
        FullscreenPassTask copy = makePass(output, kPostProgramCopy, parameters.mFinalState, 0);
        copy.setInput(0, second.mpColor);
        add(list, copy);
    }
}

void recordDepthCopy(CommandList& list, const TargetDescription& depthTarget, Texture* input, RenderTarget* output)
{
    // The pooled target is looked up by size alone, and both passes depend on it, so without it
    // nothing is recorded.
    RenderTarget* depth = getDepthTarget(depthTarget.mWidth, depthTarget.mHeight);
    if (!depth) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: no %u x %u depth target; the depth copy is skipped",
                depthTarget.mWidth, depthTarget.mHeight);
        return;
    }
    Texture* depthTexture = depth->getDepthTexture();
    FullscreenPassTask toDepth = makePass(depth, kPostProgramDepthCopy, kPostStateDepth, 0);
    toDepth.setInput(0, input);
    setInverseSize(toDepth, depthTexture);
    add(list, toDepth);

    // Reads the depth that the pass above has just written, so the two must stay in this order.
    // Only this second pass flips by kind.
    FullscreenPassTask back = makePass(output, kPostProgramTextureToDepth, kPostStateDepth, flipByKind());
    back.setInput(0, depthTexture);
    add(list, back);
}

void recordColorGrading(CommandList& list, PostHolder& holder, const ColorLut& lut, Texture* input,
                        RenderTarget* output)
{
    const bool inPlace = Backend::supportsFeature(7);
    // A pass can't sample the texture it draws into, so the input is first copied to the holder
    // and read from there. The holder is used on this path only.
    if (!inPlace && output && output->usesTexture(input)) {
        FullscreenPassTask copy = makePass(holder.mpTarget, kPostProgramCopy, kPostStateCopy, 0);
        copy.setInput(0, input);
        add(list, copy);
        input = holder.mpTexture;
    }
    FullscreenPassTask grade =
        makePass(output, kPostProgramColorLut, inPlace ? kPostStateCopyInPlace : kPostStateCopy, 0);
    // In place, slot 0 stays empty because the program takes the colour from the open pass; the
    // lookup table is in slot 1 either way.
    if (!inPlace)
        grade.setInput(0, input);
    grade.setInput(1, lut.mpTexture);
    const float s = float(lut.edge());
    // For an edge of 16 these are 0.001953125, 0.03125, 0.0625, 0.9375 and 15. The first two are
    // half a texel along sides of s * s and s texels. The edge is a divisor and must not be zero.
    const float constants[5] = {0.5f / (s * s), 0.5f / s, 1.0f / s, (s - 1.0f) / s, s - 1.0f};
    grade.setConstants(constants, 5);
    add(list, grade);
}

void recordDepthDownsample(CommandList& list, RenderTarget* target, Texture* depth)
{
    FullscreenPassTask task = makePass(target, kPostProgramDownsampleDepth, kPostStateDepth, flipByKind());
    task.setInput(0, depth);
    // Sized by the depth texture being read, so the program can step between its source texels.
    setInverseSize(task, depth);
    add(list, task);
}

void recordLinearizeDepth(CommandList& list, RenderTarget* target, Texture* depth,
                          const Kiv::Math::Matrix4& projection, float a, float b)
{
    FullscreenPassTask task = makePass(target, kPostProgramLinearizeDepth, kPostStateDepth, flipByKind());
    task.setInput(0, depth);
    Kiv::Math::Matrix4 inverse;
    Kiv::Math::Matrix4::inverse(inverse, projection);
    // The inverse projection fills entries 0 to 15, with a at 16 and b at 17. The projection
    // itself is not sent.
    float constants[18];
    std::copy(inverse.m, inverse.m + 16, constants);
    constants[16] = a;
    constants[17] = b;
    task.setConstants(constants, 18);
    add(list, task);
}

void recordAntialiasing(CommandList& list, PostHolder& holder, Texture* input, RenderTarget* output,
                        bool highQuality)
{
    // The copy is made on every call, unlike in recordColorGrading, so input and output may be the
    // same image. The holder needs both its target and its texture.
    FullscreenPassTask copy = makePass(holder.mpTarget, kPostProgramCopy, kPostStateCopy, flipOnMetal());
    copy.setInput(0, input);
    add(list, copy);

    FullscreenPassTask smooth = makePass(
        output, highQuality ? kPostProgramAntialiasingHigh : kPostProgramAntialiasingLow, kPostStateCopy, flipOnMetal());
    smooth.setInput(0, holder.mpTexture);
    // Zeroed first because all 16 values are sent while inverseSize fills only the first two.
    float constants[16] = {};
    inverseSize(holder.mpTexture, constants);
    smooth.setConstants(constants, 16);
    add(list, smooth);
}

namespace {

// Gives the two public overloads one common shape, so that a single body serves both. The pair is
// held by reference and must outlive the call.
struct OcclusionTargets {
    RenderTarget* mpOcclusionTarget;
    Texture* mpOcclusionTexture;
    RenderTarget* mpBlurTarget;
    Texture* mpBlurredTexture;
    TargetPair& mPair;
};

// Declared ahead of its body so that both overloads can call it.
void recordOcclusion(CommandList& list, const Kiv::Math::Matrix4& projection,
                     const AmbientOcclusionParameters& parameters, const OcclusionTargets& set, Texture* normals,
                     Texture* optional, RenderTarget* depthSource, float f);

} // namespace

void recordAmbientOcclusion(CommandList& list, const Kiv::Math::Matrix4& projection,
                            const AmbientOcclusionParameters& parameters, AmbientOcclusionSet& set,
                            Texture* normals, Texture* optional, RenderTarget* depthSource, float f)
{
    recordOcclusion(list, projection, parameters,
                    {set.mpOcclusionTarget, set.mpOcclusionTexture, set.mpBlurTarget, set.mpBlurredTexture, set.mPair},
                    normals, optional, depthSource, f);
}

void recordAmbientOcclusion(CommandList& list, const Kiv::Math::Matrix4& projection,
                            const AmbientOcclusionParameters& parameters, ViewTargets& set, Texture* normals,
                            Texture* optional, RenderTarget* depthSource, float f)
{
    recordOcclusion(list, projection, parameters,
                    {set.mFirst.mpTarget, set.mFirst.mpColor, set.mSecond.mpTarget, set.mSecond.mpColor, set.mPair},
                    normals, optional, depthSource, f);
}

namespace {

void recordOcclusion(CommandList& list, const Kiv::Math::Matrix4& projection,
                     const AmbientOcclusionParameters& parameters, const OcclusionTargets& set, Texture* normals,
                     Texture* optional, RenderTarget* depthSource, float f)
{
    if (!set.mpOcclusionTarget || !depthSource) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: ambient occlusion without its targets is skipped");
        return;
    }
    // With the optional texture the pass uses the program that reads it from slot 2; without it,
    // that slot is left unset.
    FullscreenPassTask occlusion =
        makePass(set.mpOcclusionTarget, optional ? kPostProgramOcclusionFromNormals : kPostProgramOcclusionFromDepth,
                 kPostStateCopy, 1);
    // depthSource has two roles: its depth is read here, and its colour receives the composite at
    // the end.
    occlusion.setInput(0, depthSource->getDepthTexture());
    occlusion.setInput(1, normals);
    if (optional)
        occlusion.setInput(2, optional);
    float constants[38];
    putMatrixAndInverse(constants, projection);
    const float width = float(set.mpOcclusionTarget->getWidth());
    const float height = float(set.mpOcclusionTarget->getHeight());
    // Entries 0 to 31 hold the projection and its inverse, 32 to 35 the target size and its
    // reciprocal, then the parameter value and f, 38 in all. The programs read by position, so
    // entries can't be moved here alone.
    constants[32] = width;
    constants[33] = height;
    constants[34] = width > 0.0f ? 1.0f / width : 0.0f;
    constants[35] = height > 0.0f ? 1.0f / height : 0.0f;
    constants[36] = parameters.mValue;
    constants[37] = f;
    occlusion.setConstants(constants, 38);
    add(list, occlusion);

    BlurParameters blur;
    blur.mEnabled = 1;
    blur.mFinalState = kPostStateCopy;
    // Blurs without a mask, from the occlusion texture into the blur target, whose texture the
    // composite then reads.
    recordBlur(list, set.mPair, blur, set.mpOcclusionTexture, set.mpBlurTarget, nullptr);

    FullscreenPassTask composite =
        makePass(depthSource, kPostProgramTextureR, kPostStateOcclusionComposite, flipUnlessKind());
    composite.setInput(0, set.mpBlurredTexture);
    // Bytes become the range 0 to 1, so 51 gives 0.2. The fourth byte of the colour is not read;
    // alpha is fixed at 1.
    const float tint[4] = {parameters.mColor[0] / 255.0f, parameters.mColor[1] / 255.0f,
                           parameters.mColor[2] / 255.0f, 1.0f};
    composite.setConstants(tint, 4);
    add(list, composite);
}

} // namespace

void recordReflections(CommandList& list, const Kiv::Math::Matrix4& projection, const void* unused,
                       ReflectionSet& set, Texture* color, Texture* second, Texture* optional,
                       RenderTarget* finalTarget)
{
    (void)unused;
    // Advanced before the target check, so a skipped call moves the phase too. Taking off the
    // floor keeps it below 1: 0.995 becomes 1.002 and then 0.002.
    const float advanced = gReflectionPhase + 0.007f;
    gReflectionPhase = advanced - std::floor(advanced);
    if (!set.mpTarget) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: reflections without their target are skipped");
        return;
    }

    FullscreenPassTask reflect = makePass(
        set.mpTarget, optional ? kPostProgramReflectionsFromNormals : kPostProgramReflectionsFromDepth, kPostStateCopy, 1);
    reflect.setInput(0, color);
    reflect.setInput(1, second);
    reflect.setInput(2, set.mpTexture);
    if (optional)
        reflect.setInput(3, optional);
    float constants[44];
    putMatrixAndInverse(constants, projection);
    // Lands at entries 32 to 43, behind the two matrices, which puts the phase at entry 34.
    const float tail[12] = {0.1f, 32.0f, gReflectionPhase, 1.05f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f, 3.5f, 1.0f, 0.0f};
    std::copy(tail, tail + 12, constants + 32);
    reflect.setConstants(constants, 44);
    add(list, reflect);

    FullscreenPassTask composite =
        makePass(finalTarget, kPostProgramCopy, kPostStateReflectionComposite, flipUnlessKind());
    // A null target has no size to offer, so the colour texture supplies it.
    if (!finalTarget && color)
        composite.setSize(color->getWidth(), color->getHeight());
    composite.setInput(0, set.mpReflectionTexture);
    add(list, composite);
}

void recordViewEffect(CommandList& list, EffectTargets& set, Texture* input)
{
    OffscreenTarget& first = set.mTargets[0];
    OffscreenTarget& second = set.mTargets[1];
    OffscreenTarget& third = set.mTargets[2];
    if (!first.mpTarget || !second.mpTarget || !third.mpTarget) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: the view effect without its targets is skipped");
        return;
    }
    // The three passes form a chain: the first reads the input, the second reads the first, and
    // the third combines the input with both results.
    FullscreenPassTask one = makePass(first.mpTarget, kPostProgramViewEffectFirst, kPostStateCopy, 0);
    one.setInput(0, input);
    add(list, one);

    FullscreenPassTask two = makePass(second.mpTarget, kPostProgramViewEffectSecond, kPostStateCopy, 0);
    two.setInput(0, first.mpColor);
    const float twoConstants[2] = {2.2011719f, 0.0625f};
    two.setConstants(twoConstants, 2);
    add(list, two);

    FullscreenPassTask three = makePass(third.mpTarget, kPostProgramViewEffectThird, kPostStateCopy, 0);
    three.setInput(0, input);
    three.setInput(1, first.mpColor);
    three.setInput(2, second.mpColor);
    // The index lies beyond the texture slots, as this binding is a buffer.
    three.setInput(FullscreenPassTask::kTextureSlots + 5, set.mpBuffer);
    const float w1 = float(first.getWidth());
    const float h1 = float(first.getHeight());
    const float w3 = float(third.getWidth());
    const float h3 = float(third.getHeight());
    // The first two values repeat those of the second pass. The last two are the size of the first
    // target relative to the third: 480 against 1920 gives 0.25, and an empty side gives 0.
    const float threeConstants[14] = {2.2011719f, 0.0625f, 2.0f, 0.125f, 1.0f, 1.0f / 255.0f, 0.45f, 1.0f / 0.45f,
                                      0.4f, 1.2f, 0.14f, 0.36f, w3 > 0 ? w1 / w3 : 0.0f, h3 > 0 ? h1 / h3 : 0.0f};
    three.setConstants(threeConstants, 14);
    add(list, three);
}

float getReflectionPhase() { return gReflectionPhase; }
void setReflectionPhase(float phase) { gReflectionPhase = phase; }

} // namespace Kiv::Rasterizer
