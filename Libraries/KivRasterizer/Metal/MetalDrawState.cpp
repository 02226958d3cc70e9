/*
 * Records render state, matrices, shader constants and resource bindings in one shared DrawState
 * and turns them into Metal encoder calls when something is drawn. The setters write to
 * gDrawState, many of them marking what changed. A draw gets the pass encoder, binds its vertex
 * layout and calls applyDrawState, which sends the marked state and copies the per-draw data into
 * the ring. beginPassEncoder has to run before applyDrawState, because a fresh encoder marks the
 * recorded state for sending again. Clears and full-screen quads are draws too, with their corners
 * passed in shader constants. Textures, buffers, the pass block and the palette are held as plain
 * pointers, so their owners must keep them alive while they are recorded.
 */
#include "KivRasterizer/Metal/MetalDrawState.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Metal/DrawDataRing.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/Metal/StateCaches.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Rasterizer {

using namespace Kiv::Platform;

namespace {

// normalMatrix compares this with the absolute determinant, which shrinks with the cube of a
// uniform scale: a scale of 0.005 gives 1.25e-7 and still inverts, while 0.004 gives 6.4e-8 and
// counts as singular.
constexpr float kSingularDeterminant = 1.1920929e-7f;
// Set in the stencil argument of clear, this bit means the call has no stencil value; without it
// the whole argument is the reference value.
constexpr uint32_t kNoStencil = 1u << 31;
constexpr uint32_t kFullscreenProgram = 17;
constexpr uint32_t kClearProgram = 24;
// Sixteen floats of four bytes, used to size the palette upload.
constexpr uint32_t kMatrixBytes = 64;
// Clip depth from -1..1 to 0..1.
constexpr float kDepthRemap[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 1};

// The setters write here and applyDrawState reads it at draw time. It has no lock, so setters and
// draws must not run at the same time on different threads.
DrawState gDrawState;

// Replaces one bit field and leaves the rest of the word alone. The value is masked first, so one
// that is too large cannot spill into the neighbouring field. For word 0xFF, shift 4, mask 3 and
// value 1, clearing 0x30 leaves 0xCF and the result is 0xDF.
void setField(uint64_t& word, uint64_t shift, uint64_t mask, uint64_t value)
{
    word = (word & ~(mask << shift)) | ((value & mask) << shift);
}

// Takes the complete state as two packed words and compares it with three separate records:
// pipeline, depth-stencil and cull mode. They are separate because setDepthCompare, setDepthWrite
// and setCullMode change their own record without touching the pipeline words.
void setRenderState(uint64_t first, uint64_t second)
{
    // Only a change goes out: the composite sets its blend words before
    // every batch, mostly the same ones.
    DrawState& state = gDrawState;
    if (state.mPipelineState[0] != first || state.mPipelineState[1] != second) {
        state.mPipelineState[0] = first;
        state.mPipelineState[1] = second;
        state.mbPipelineDirty = true;
    }
    // Bits that do not concern depth or stencil are dropped from the first word, so a change in
    // those bits alone does not mark the depth-stencil state. The second word is compared whole,
    // so any change in it marks both states.
    const uint64_t depthStencil = first & ~kStateNotDepthStencil;
    // clear sends its own stencil reference straight to the encoder. The flag it leaves behind
    // forces the depth-stencil state out again here, even when both words are equal to the
    // recorded ones.
    if (state.mDepthStencilState[0] != depthStencil || state.mDepthStencilState[1] != second ||
        state.mbClearedStencilReference) {
        state.mDepthStencilState[0] = depthStencil;
        state.mDepthStencilState[1] = second;
        state.mbDepthStencilDirty = true;
        state.mbClearedStencilReference = false;
    }
    const uint32_t cull = uint32_t(first & kStateCullMask);
    // The comparison is with mCullMode and not with the old first word, so a cull mode set through
    // setCullMode, as clear does, is noticed and replaced.
    if (cull != state.mCullMode) {
        state.mCullMode = cull;
        state.mbCullDirty = true;
    }
}

// Edits the depth-stencil record only. The pipeline words keep the comparison from the last
// setRenderState, and the next setRenderState sees the difference in the depth-stencil record and
// marks it.
void setDepthCompare(uint32_t compare)
{
    uint64_t word = gDrawState.mDepthStencilState[0];
    setField(word, kStateDepthCompareShift, kStateCompareMask, compare);
    if (word != gDrawState.mDepthStencilState[0]) {
        gDrawState.mDepthStencilState[0] = word;
        gDrawState.mbDepthStencilDirty = true;
    }
}

void setDepthWrite(bool on)
{
    uint64_t word = gDrawState.mDepthStencilState[0];
    // Bit 6 of the first state word is the depth write switch.
    setField(word, 6, 1, on ? 1 : 0);
    if (word != gDrawState.mDepthStencilState[0]) {
        gDrawState.mDepthStencilState[0] = word;
        gDrawState.mbDepthStencilDirty = true;
    }
}

void setCullMode(uint32_t mode)
{
    if (mode != gDrawState.mCullMode) {
        gDrawState.mCullMode = mode;
        gDrawState.mbCullDirty = true;
    }
}

void setBlendOperation(uint32_t color, uint32_t alpha)
{
    uint64_t& word = gDrawState.mPipelineState[0];
    setField(word, kStateColorOpShift, kStateOpMask, color);
    setField(word, kStateAlphaOpShift, kStateOpMask, alpha);
}

void setBlendFactors(uint32_t blendOffMask, uint32_t sourceColor, uint32_t destColor, uint32_t sourceAlpha,
                     uint32_t destAlpha)
{
    uint64_t& word = gDrawState.mPipelineState[0];
    setField(word, kStateSourceColorShift, kStateFactorMask, sourceColor);
    setField(word, kStateDestColorShift, kStateFactorMask, destColor);
    setField(word, kStateSourceAlphaShift, kStateFactorMask, sourceAlpha);
    setField(word, kStateDestAlphaShift, kStateFactorMask, destAlpha);
    setField(gDrawState.mPipelineState[1], kStateBlendOffShift, kStateAttachmentMask, blendOffMask);
}

// Packs the four channels into bits 2 to 5 in the order blue, green, red, alpha, so red and alpha
// alone give 0x30. Blue arrives as a number and only its being nonzero counts. The pipeline is
// marked even if the mask stays the same.
void setColorWriteMask(bool red, bool green, uint32_t blue, bool alpha)
{
    uint64_t& word = gDrawState.mPipelineState[0];
    setField(word, 2, 1, blue ? 1 : 0);
    setField(word, 3, 1, green ? 1 : 0);
    setField(word, 4, 1, red ? 1 : 0);
    setField(word, 5, 1, alpha ? 1 : 0);
    gDrawState.mbPipelineDirty = true;
}

void setDepthBias(bool on, uint32_t, float, float constantBias)
{
    if (on)
        gDrawState.mDepthBias = constantBias;
    if (on || on != gDrawState.mbDepthBias)
        gDrawState.mbDepthBiasDirty = true;
    gDrawState.mbDepthBias = on;
}

// setScissor clamps and flips against the width and height kept here, so the viewport has to be
// set before the scissor that belongs to it.
void setViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    gDrawState.mViewport[0] = x;
    gDrawState.mViewport[1] = y;
    gDrawState.mViewport[2] = width;
    gDrawState.mViewport[3] = height;
    gDrawState.mbViewportDirty = true;
}

// Converts a rectangle measured from the bottom edge into one measured from the top, clamped to
// the viewport size. A rectangle left with no width or height turns drawing off until a later call
// gives a usable one.
void setScissor(int32_t x, int32_t y, int32_t width, int32_t height)
{
    DrawState& state = gDrawState;
    const int64_t vw = int64_t(state.mViewport[2]);
    const int64_t vh = int64_t(state.mViewport[3]);
    // With a viewport 100 high, y 10 and height 30, the top edge lies at 100 - 40 = 60. The 64-bit
    // sum cannot overflow for large 32-bit inputs.
    const int64_t top = vh - (int64_t(y) + height);
    int64_t ox = std::max<int64_t>(std::min<int64_t>(x, vw), 0);
    int64_t oy = std::max<int64_t>(std::min<int64_t>(top, vh), 0);
    const int64_t sw = std::min<int64_t>(width, vw - ox);
    const int64_t sh = std::min<int64_t>(height, vh - oy);
    if (sw >= 1 && sh >= 1) {
        ox = std::max<int64_t>(std::min<int64_t>(ox, vw - sw), 0);
        oy = std::max<int64_t>(std::min<int64_t>(oy, vh - sh), 0);
        state.mScissor[0] = ox;
        state.mScissor[1] = oy;
        state.mScissor[2] = sw;
        state.mScissor[3] = sh;
        // Only bit 0 belongs to the scissor; the other bits of mDrawsDisabled are left as they
        // are.
        state.mDrawsDisabled &= uint8_t(~1u);
    } else {
        // The one-pixel rectangle is only a valid filler. Bit 0 is what stops draws, quads and
        // clears, which test mDrawsDisabled before they ask for an encoder.
        state.mScissor[0] = 0;
        state.mScissor[1] = 0;
        state.mScissor[2] = 1;
        state.mScissor[3] = 1;
        state.mDrawsDisabled |= 1u;
    }
    state.mbScissorDirty = true;
}

// Stores a matrix and marks the products and inverses derived from it; recomputeTransforms does
// the arithmetic at the next draw, so several changes between two draws cost one computation. An
// unknown kind changes nothing.
void setMatrix(uint32_t kind, const float* values)
{
    DrawState& state = gDrawState;
    switch (kind) {
    case kMatrixModel:
        // Setting the same model matrix again leaves every derived matrix valid, so nothing is
        // marked. View and projection are stored without this test.
        if (std::equal(values, values + 16, state.mTransforms + kBlockModel))
            return;
        std::copy(values, values + 16, state.mTransforms + kBlockModel);
        state.mTransformDirty |= kDirtyModelView | kDirtyModelViewProjection | kDirtyNormal | kDirtyInverseModel;
        break;
    case kMatrixView:
        std::copy(values, values + 16, state.mTransforms + kBlockView);
        state.mTransformDirty |= kDirtyModelView | kDirtyModelViewProjection | kDirtyNormal | kDirtyInverseView;
        break;
    case kMatrixProjection:
        // The projection is kept as the caller gave it, outside the transform block;
        // recomputeTransforms writes the depth-remapped version into the block.
        std::copy(values, values + 16, state.mProjection);
        state.mTransformDirty |= kDirtyModelViewProjection | kDirtyInverseProjection;
        break;
    default:
        break;
    }
}

// Writes the first count floats of a four-float slot and leaves its other components at their
// earlier values. A slot out of range is ignored. mConstantCount is the highest slot written plus
// one, so writing slot 6 makes at least seven slots travel with each draw, including any lower
// ones not written this time.
void setConstants(uint32_t slot, const float* values, uint32_t count)
{
    if (slot >= kConstantVectorCount)
        return;
    std::copy(values, values + count, gDrawState.mConstants[slot]);
    gDrawState.mConstantCount = std::max(gDrawState.mConstantCount, slot + 1);
}

void setConstantFloat(uint32_t slot, float x) { setConstants(slot, &x, 1); }
void setConstantVec2(uint32_t slot, const float* values) { setConstants(slot, values, 2); }
void setConstantVec3(uint32_t slot, const float* values) { setConstants(slot, values, 3); }
void setConstantVec4(uint32_t slot, const float* values) { setConstants(slot, values, 4); }

// A null or empty texture is ignored and the slot keeps its earlier binding. The pointer stays
// recorded after the draw, since beginPassEncoder sends the slot again to each new encoder, so the
// texture must outlive its place here or be dropped through unbindDrawSlots.
void bindTexture(uint32_t slot, Texture* texture)
{
    if (slot >= kTextureSlotCount || !texture || !texture->mpTexture)
        return;
    getSamplerState(texture);
    gDrawState.mpTextures[slot] = texture;
    gDrawState.mTexturesPending |= 1u << slot;
}

void bindFragmentBuffer(uint32_t slot, Buffer* buffer)
{
    if (slot >= kFragmentBufferSlotCount)
        return;
    // Unlike in bindTexture, null is stored; applyDrawState then passes over the slot.
    gDrawState.mpFragmentBuffers[slot] = buffer;
    gDrawState.mFragmentBuffersPending |= 1u << slot;
}

// The device primitive of a primitive kind; false for 2, 5 and unknown kinds.
bool primitiveType(uint32_t primitive, MTLPrimitiveType& type)
{
    switch (primitive) {
    case kPrimitivePoints:
        type = kMTLPrimitiveTypePoint;
        return true;
    case kPrimitiveLines:
        type = kMTLPrimitiveTypeLine;
        return true;
    case kPrimitiveTriangles:
        type = kMTLPrimitiveTypeTriangle;
        return true;
    case kPrimitiveTriangleStrip:
        type = kMTLPrimitiveTypeTriangleStrip;
        return true;
    default:
        KIV_LOG(Kiv::Base::kLogError, "Metal: primitive kind %u has no device primitive; the draw is skipped",
                primitive);
        return false;
    }
}

// Opens the encoder, binds the layout and applies the state: what every
// draw with vertex buffers does first.
MTLRenderCommandEncoder* prepareDraw(uint32_t primitive, MTLPrimitiveType& type, const VertexLayout* layout,
                                     uint32_t attributeMask, uint32_t untouchedMask)
{
    // Checked before the encoder is requested, so a skipped draw does not open a pass.
    if (gDrawState.mDrawsDisabled || !primitiveType(primitive, type))
        return nullptr;
    MTLRenderCommandEncoder* encoder = beginPassEncoder();
    if (!encoder)
        return nullptr;
    // The layout has to be bound first, because applyDrawState walks the recorded bindings to send
    // the vertex buffers. If applying fails, the caller gets null and issues no draw.
    Backend::bindVertexLayout(layout, attributeMask, untouchedMask);
    return applyDrawState() ? encoder : nullptr;
}

void draw(uint32_t primitive, const VertexLayout* layout, uint32_t firstVertex, uint32_t vertexCount,
          uint32_t attributeMask, uint32_t untouchedMask)
{
    MTLPrimitiveType type = kMTLPrimitiveTypeTriangle;
    if (MTLRenderCommandEncoder* encoder = prepareDraw(primitive, type, layout, attributeMask, untouchedMask)) {
        encoder->drawPrimitives(type, firstVertex, vertexCount);
        gDrawState.mCounts.mDraws++;
    }
}

void drawIndexed(uint32_t primitive, const IndexBuffer* indexes, const VertexLayout* layout, uint32_t firstIndex,
                 uint32_t indexCount, uint32_t attributeMask, uint32_t untouchedMask)
{
    if (!indexes || !indexes->mpBuffer)
        return;
    MTLPrimitiveType type = kMTLPrimitiveTypeTriangle;
    if (MTLRenderCommandEncoder* encoder = prepareDraw(primitive, type, layout, attributeMask, untouchedMask)) {
        const bool wide = indexes->mKind == kIndex32;
        // The offset is in bytes: first index 6 starts at byte 12 with 16-bit indexes and at byte
        // 24 with 32-bit ones. 8-bit indexes need no case here because they are widened at
        // creation.
        encoder->drawIndexedPrimitives(type, indexCount, wide ? kMTLIndexTypeUInt32 : kMTLIndexTypeUInt16,
                                       indexes->mpBuffer, size_t(firstIndex) * (wide ? 4 : 2));
        gDrawState.mCounts.mDraws++;
    }
}

// Draws vertexCount triangle vertices whose positions the program reads
// from the constants; no vertex buffer is bound.
void drawFromConstants(MTLRenderCommandEncoder* encoder, uint32_t vertexCount)
{
    Backend::bindVertexLayout(nullptr, 0, 0);
    if (applyDrawState()) {
        encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, vertexCount);
        gDrawState.mCounts.mDraws++;
    }
}

// Draws two triangles that cover the clip square from -1 to 1, in whatever blend, depth and cull
// state is recorded. The color goes to constant slot 0, white if the caller passes null, and the
// corners to slots 1 to 6. These slots and the current program stay changed afterwards.
void drawFullscreenQuad(const float* color)
{
    // The first pair of each corner is its position; the second pair runs from 0 to 1 along the
    // same axes.
    static const float kCorners[6][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, -1, 1, 0},
                                         {1, -1, 1, 0},  {-1, 1, 0, 1}, {1, 1, 1, 1}};
    if (gDrawState.mDrawsDisabled)
        return;
    MTLRenderCommandEncoder* encoder = beginPassEncoder();
    if (!encoder)
        return;
    Backend::useBuiltinProgram(kFullscreenProgram);
    static const float kWhite[4] = {1, 1, 1, 1};
    setConstantVec4(0, color ? color : kWhite);
    for (uint32_t i = 0; i < 6; ++i)
        setConstantVec4(1 + i, kCorners[i]);
    drawFromConstants(encoder, 6);
}

// Clears by drawing, so the recorded scissor limits it. A null color, a negative depth or the
// kNoStencil bit leaves out that part, and a call with all three does nothing. The depth, cull,
// blend and write-mask records are overwritten and not restored, so the caller sets its render
// state again before the next ordinary draw.
void clear(const float* color, uint32_t stencil, float depth)
{
    const bool hasStencil = !(stencil & kNoStencil);
    if ((!color && !hasStencil && depth < 0.0f) || gDrawState.mDrawsDisabled)
        return;
    MTLRenderCommandEncoder* encoder = beginPassEncoder();
    if (!encoder)
        return;
    Backend::useBuiltinProgram(kClearProgram);
    if (hasStencil) {
        encoder->setStencilReferenceValue(stencil);
        gDrawState.mCounts.mLastStencilReference = stencil;
        // The encoder now holds a reference that did not come from the state words; this makes the
        // next setRenderState send the depth-stencil state again.
        gDrawState.mbClearedStencilReference = true;
    }
    static const float kNone[4] = {0, 0, 0, 0};
    setConstantVec4(0, color ? color : kNone);
    const float d = depth < 0.0f ? 0.0f : depth;
    // One oversized triangle covers the whole clip square. Its long edge is the line x + y = 2,
    // which passes exactly through the corner (1, 1), and the parts outside are clipped away.
    const float corners[3][4] = {{-1, -1, d, 1}, {-1, 3, d, 1}, {3, -1, d, 1}};
    for (uint32_t i = 0; i < 3; ++i)
        setConstantVec4(1 + i, corners[i]);
    setDepthCompare(kCompareAlways);
    setCullMode(kCullNone);
    setBlendFactors(0, kBlendOne, kBlendZero, kBlendOne, kBlendZero);
    // With no color, all four channels are masked off, so the triangle can still write depth. This
    // call also marks the pipeline dirty, which carries the blend factors written just before it.
    setColorWriteMask(color != nullptr, color != nullptr, color ? 1 : 0, color != nullptr);
    setDepthWrite(depth >= 0.0f);
    drawFromConstants(encoder, 3);
}

MTLCullMode cullMode(uint32_t mode)
{
    switch (mode) {
    case kCullFront:
        return kMTLCullModeFront;
    case kCullBack:
        return kMTLCullModeBack;
    default:
        return kMTLCullModeNone;
    }
}

// Copies bytes into the ring at an encoder index; false when the ring is
// full. With exact the functions see only these bytes.
bool upload(const void* bytes, uint32_t size, uint32_t index, bool exact = false)
{
    // A missing ring is reported the same way as a full one, and the caller then abandons the
    // draw.
    DrawDataRing* ring = getDrawDataRing();
    void* target = ring ? ring->allocate(size, index, index, exact) : nullptr;
    if (!target)
        return false;
    std::memcpy(target, bytes, size);
    return true;
}

// The inverse-transpose of the upper-left 3 x 3 of m in three rows of four.
void normalMatrix(const float* m, float* out)
{
    const float a = m[0], b = m[1], c = m[2];
    const float d = m[4], e = m[5], f = m[6];
    const float g = m[8], h = m[9], i = m[10];
    // Cofactors divided by the determinant give the inverse-transpose directly, with no separate
    // transpose step. For a scale of (2, 1, 1) they are 1, 2, 2 on the diagonal and the
    // determinant is 2, giving 0.5, 1, 1, which keeps normals perpendicular under uneven scaling.
    const float cofactors[9] = {e * i - f * h, f * g - d * i, d * h - e * g,
                                c * h - b * i, a * i - c * g, b * g - a * h,
                                b * f - c * e, c * d - a * f, a * e - b * d};
    const float det = a * cofactors[0] + b * cofactors[1] + c * cofactors[2];
    // Clears the fourth float of each row, and is also the whole result for a singular matrix, so
    // no division by a tiny determinant takes place.
    std::fill(out, out + 12, 0.0f);
    if (std::fabs(det) < kSingularDeterminant)
        return;
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t column = 0; column < 3; ++column)
            out[row * 4 + column] = cofactors[row * 3 + column] / det;
    }
}

// A pass with nothing to draw into (the back buffer of a frame without a
// drawable) opens no encoder.
bool hasAttachment(const MTLRenderPassDescriptor& pass)
{
    for (const MTLRenderPassColorAttachmentDescriptor& color : pass.colorAttachments) {
        if (color.texture)
            return true;
    }
    return pass.depthAttachment.texture || pass.stencilAttachment.texture;
}

} // namespace

// Matrices are stored row by row and vectors multiply from the left, so a is applied before b:
// model times view takes a point through the model matrix first.
void multiplyMatrices(const float* a, const float* b, float* out)
{
    // The product is built in a local array, so out may be the same memory as a or b.
    float result[16];
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (uint32_t k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + column];
            result[row * 4 + column] = sum;
        }
    }
    std::copy(result, result + 16, out);
}

// Divides the adjugate by the determinant. The products are formed in double, since subtracting
// nearly equal float products would lose much of their precision. The result is complete before
// out is written, so out may be m itself.
bool invertMatrix(const float* m, float* out)
{
    double inv[16];
    inv[0] = double(m[5]) * m[10] * m[15] - double(m[5]) * m[11] * m[14] - double(m[9]) * m[6] * m[15] +
             double(m[9]) * m[7] * m[14] + double(m[13]) * m[6] * m[11] - double(m[13]) * m[7] * m[10];
    inv[4] = -double(m[4]) * m[10] * m[15] + double(m[4]) * m[11] * m[14] + double(m[8]) * m[6] * m[15] -
             double(m[8]) * m[7] * m[14] - double(m[12]) * m[6] * m[11] + double(m[12]) * m[7] * m[10];
    inv[8] = double(m[4]) * m[9] * m[15] - double(m[4]) * m[11] * m[13] - double(m[8]) * m[5] * m[15] +
             double(m[8]) * m[7] * m[13] + double(m[12]) * m[5] * m[11] - double(m[12]) * m[7] * m[9];
    inv[12] = -double(m[4]) * m[9] * m[14] + double(m[4]) * m[10] * m[13] + double(m[8]) * m[5] * m[14] -
              double(m[8]) * m[6] * m[13] - double(m[12]) * m[5] * m[10] + double(m[12]) * m[6] * m[9];
    inv[1] = -double(m[1]) * m[10] * m[15] + double(m[1]) * m[11] * m[14] + double(m[9]) * m[2] * m[15] -
             double(m[9]) * m[3] * m[14] - double(m[13]) * m[2] * m[11] + double(m[13]) * m[3] * m[10];
    inv[5] = double(m[0]) * m[10] * m[15] - double(m[0]) * m[11] * m[14] - double(m[8]) * m[2] * m[15] +
             double(m[8]) * m[3] * m[14] + double(m[12]) * m[2] * m[11] - double(m[12]) * m[3] * m[10];
    inv[9] = -double(m[0]) * m[9] * m[15] + double(m[0]) * m[11] * m[13] + double(m[8]) * m[1] * m[15] -
             double(m[8]) * m[3] * m[13] - double(m[12]) * m[1] * m[11] + double(m[12]) * m[3] * m[9];
    inv[13] = double(m[0]) * m[9] * m[14] - double(m[0]) * m[10] * m[13] - double(m[8]) * m[1] * m[14] +
              double(m[8]) * m[2] * m[13] + double(m[12]) * m[1] * m[10] - double(m[12]) * m[2] * m[9];
    inv[2] = double(m[1]) * m[6] * m[15] - double(m[1]) * m[7] * m[14] - double(m[5]) * m[2] * m[15] +
             double(m[5]) * m[3] * m[14] + double(m[13]) * m[2] * m[7] - double(m[13]) * m[3] * m[6];
    inv[6] = -double(m[0]) * m[6] * m[15] + double(m[0]) * m[7] * m[14] + double(m[4]) * m[2] * m[15] -
             double(m[4]) * m[3] * m[14] - double(m[12]) * m[2] * m[7] + double(m[12]) * m[3] * m[6];
    inv[10] = double(m[0]) * m[5] * m[15] - double(m[0]) * m[7] * m[13] - double(m[4]) * m[1] * m[15] +
              double(m[4]) * m[3] * m[13] + double(m[12]) * m[1] * m[7] - double(m[12]) * m[3] * m[5];
    inv[14] = -double(m[0]) * m[5] * m[14] + double(m[0]) * m[6] * m[13] + double(m[4]) * m[1] * m[14] -
              double(m[4]) * m[2] * m[13] - double(m[12]) * m[1] * m[6] + double(m[12]) * m[2] * m[5];
    inv[3] = -double(m[1]) * m[6] * m[11] + double(m[1]) * m[7] * m[10] + double(m[5]) * m[2] * m[11] -
             double(m[5]) * m[3] * m[10] - double(m[9]) * m[2] * m[7] + double(m[9]) * m[3] * m[6];
    inv[7] = double(m[0]) * m[6] * m[11] - double(m[0]) * m[7] * m[10] - double(m[4]) * m[2] * m[11] +
             double(m[4]) * m[3] * m[10] + double(m[8]) * m[2] * m[7] - double(m[8]) * m[3] * m[6];
    inv[11] = -double(m[0]) * m[5] * m[11] + double(m[0]) * m[7] * m[9] + double(m[4]) * m[1] * m[11] -
              double(m[4]) * m[3] * m[9] - double(m[8]) * m[1] * m[7] + double(m[8]) * m[3] * m[5];
    inv[15] = double(m[0]) * m[5] * m[10] - double(m[0]) * m[6] * m[9] - double(m[4]) * m[1] * m[10] +
              double(m[4]) * m[2] * m[9] + double(m[8]) * m[1] * m[6] - double(m[8]) * m[2] * m[5];
    // The first row of m times the first column of the adjugate gives the determinant without
    // further cofactors.
    const double det = double(m[0]) * inv[0] + double(m[1]) * inv[4] + double(m[2]) * inv[8] + double(m[3]) * inv[12];
    // Only an exact zero counts as singular, unlike the threshold in normalMatrix. The output is
    // then all zeros, which is what recomputeTransforms leaves in the block, as it does not look
    // at the return value.
    if (det == 0.0) {
        std::fill(out, out + 16, 0.0f);
        return false;
    }
    for (uint32_t i = 0; i < 16; ++i)
        out[i] = float(inv[i] / det);
    return true;
}

DrawState& getDrawState() { return gDrawState; }

// Assigns in place, so references obtained from getDrawState stay valid and see the fresh values.
void resetDrawState() { gDrawState = DrawState(); }

// Keeps the pointer and copies nothing; the matrices must stay in place until a draw has uploaded
// them. A palette serves one draw: applyDrawState drops it on success, so each skinned draw sets
// its own.
void setMatrixPalette(const float* matrices, uint32_t count)
{
    gDrawState.mpPalette = matrices;
    gDrawState.mPaletteCount = count;
}

// Also keeps just the pointer, but for longer than the palette: the block is read again for each
// new encoder. Within one encoder, changed bytes behind the same pointer go out only after another
// call here.
void setPassBlock(const void* bytes, uint32_t size)
{
    gDrawState.mpPassBlock = bytes;
    gDrawState.mPassBlockBytes = size;
    gDrawState.mbPassBlockDirty = true;
}

// Brings the transform block up to date from the model, view and projection matrices. The order
// matters, because the model-view matrix feeds both the combined matrix and the normal matrix. A
// change of projection alone redoes only the combined matrix and the inverse projection.
void recomputeTransforms(DrawState& state)
{
    float* block = state.mTransforms;
    // Has no dirty bit and is rebuilt on every call. The remap turns z into 0.5z + 0.5w, so with w
    // = 1 a depth of -1 becomes 0 and 1 stays 1.
    multiplyMatrices(state.mProjection, kDepthRemap, block + kBlockProjection);
    const uint32_t dirty = state.mTransformDirty;
    if (dirty & kDirtyModelView) {
        multiplyMatrices(block + kBlockModel, block + kBlockView, block + kBlockModelView);
        state.mCounts.mModelView++;
    }
    // The model-view bit is tested as well, since a new model-view matrix makes the combined one
    // stale.
    if (dirty & (kDirtyModelView | kDirtyModelViewProjection)) {
        multiplyMatrices(block + kBlockModelView, block + kBlockProjection, block + kBlockModelViewProjection);
        state.mCounts.mModelViewProjection++;
    }
    if (dirty & kDirtyNormal) {
        normalMatrix(block + kBlockModelView, block + kBlockNormal);
        state.mCounts.mNormal++;
    }
    if (dirty & kDirtyInverseView) {
        invertMatrix(block + kBlockView, block + kBlockInverseView);
        state.mCounts.mInverseView++;
    }
    if (dirty & kDirtyInverseModel) {
        invertMatrix(block + kBlockModel, block + kBlockInverseModel);
        state.mCounts.mInverseModel++;
    }
    if (dirty & kDirtyInverseProjection) {
        // Inverts the remapped projection, so it maps back from depths in the range 0 to 1.
        invertMatrix(block + kBlockProjection, block + kBlockInverseProjection);
        state.mCounts.mInverseProjection++;
    }
    state.mTransformDirty = 0;
}

// Returns the encoder of the current pass and opens it at the first use after mbNewPass is set. On
// failure mbNewPass stays set, so the next draw tries again.
MTLRenderCommandEncoder* beginPassEncoder()
{
    DrawState& state = gDrawState;
    if (!state.mbNewPass)
        return getCurrentEncoder();
    RenderTarget* target = getCurrentRenderTarget();
    if (!target || !target->mpPass || !hasAttachment(*target->mpPass))
        return nullptr;
    MTLRenderCommandEncoder* encoder = openPassEncoder(*target->mpPass);
    if (!encoder)
        return nullptr;
    encoder->pushDebugGroup("resetRenderState");
    // Sent once per encoder, as nothing else here changes the winding.
    encoder->setFrontFacingWinding(kMTLWindingCounterClockwise);
    encoder->popDebugGroup();
    // A new encoder starts from the device defaults: send everything again.
    state.mbPassBlockDirty = true;
    state.mbDepthStencilDirty = true;
    state.mbCullDirty = true;
    state.mbScissorDirty = true;
    state.mbDepthBiasDirty = true;
    state.mbPipelineDirty = true;
    state.mTexturesPending = 0;
    state.mFragmentBuffersPending = 0;
    // The new encoder holds no vertex buffers; a leftover address would make applyDrawState take a
    // buffer for already bound and skip it.
    std::fill(std::begin(state.mpBoundVertexBuffers), std::end(state.mpBoundVertexBuffers), nullptr);
    // Bindings outlive the pass: each occupied slot is marked again, so callers need not rebind
    // for a new encoder.
    for (uint32_t slot = 0; slot < kTextureSlotCount; ++slot) {
        if (state.mpTextures[slot])
            state.mTexturesPending |= 1u << slot;
    }
    for (uint32_t slot = 0; slot < kFragmentBufferSlotCount; ++slot) {
        if (state.mpFragmentBuffers[slot])
            state.mFragmentBuffersPending |= 1u << slot;
    }
    state.mbNewPass = false;
    state.mCounts.mEncodersOpened++;
    return encoder;
}

// Sends what is marked, then uploads the data each draw needs. False means the pipeline or an
// upload failed and the caller must not draw. Steps already finished keep their marks cleared,
// since the encoder has received them.
bool applyDrawState()
{
    DrawState& state = gDrawState;
    MTLRenderCommandEncoder* encoder = getCurrentEncoder();
    if (state.mbDepthStencilDirty) {
        applyDepthStencilState(encoder);
        state.mbDepthStencilDirty = false;
    }
    if (state.mbCullDirty) {
        if (encoder)
            encoder->setCullMode(cullMode(state.mCullMode));
        state.mCounts.mCullSets++;
        state.mbCullDirty = false;
    }
    state.mbViewportDirty = false;
    if (state.mbScissorDirty) {
        const RenderTarget* target = getCurrentRenderTarget();
        const int64_t width = target ? target->mWidth : 0;
        const int64_t height = target ? target->mHeight : 0;
        MTLScissorRect rect;
        // Metal requires the scissor to lie inside the render target, whose size can differ from
        // the viewport used in setScissor. On a target 800 wide, x 700 with width 200 is cut to
        // 100.
        rect.x = uint32_t(state.mScissor[0]);
        rect.y = uint32_t(state.mScissor[1]);
        // kWholeTarget in the width stands for both dimensions: the rectangle then runs from its
        // origin to the far edges of the target.
        if (state.mScissor[2] == kWholeTarget) {
            rect.width = uint32_t(std::max<int64_t>(width - state.mScissor[0], 0));
            rect.height = uint32_t(std::max<int64_t>(height - state.mScissor[1], 0));
        } else {
            rect.width = uint32_t(std::max<int64_t>(std::min(state.mScissor[2], width - state.mScissor[0]), 0));
            rect.height = uint32_t(std::max<int64_t>(std::min(state.mScissor[3], height - state.mScissor[1]), 0));
        }
        if (encoder)
            encoder->setScissorRect(rect);
        state.mCounts.mScissorSets++;
        state.mbScissorDirty = false;
    }
    if (state.mbDepthBiasDirty) {
        if (state.mbDepthBias && encoder)
            encoder->setDepthBias(state.mDepthBias, 1.0f, 0.0f);
        if (state.mbDepthBias)
            state.mCounts.mDepthBiasSets++;
        state.mbDepthBiasDirty = false;
    }
    if (state.mbPipelineDirty) {
        // On failure the mark stays set, so the next draw tries the pipeline again.
        if (!applyPipelineState(encoder))
            return false;
        state.mbPipelineDirty = false;
    }
    for (uint32_t slot = 0; slot < kTextureSlotCount; ++slot) {
        Texture* texture = state.mpTextures[slot];
        if (!(state.mTexturesPending & (1u << slot)) || !texture || !encoder)
            continue;
        // The sampler is looked up again at draw time, just before mpSampler is read, since the
        // texture may have been bound some time earlier.
        getSamplerState(texture);
        encoder->setVertexTexture(texture->mpTexture, slot);
        encoder->setVertexSamplerState(texture->mpSampler, slot);
        encoder->setFragmentTexture(texture->mpTexture, slot);
        encoder->setFragmentSamplerState(texture->mpSampler, slot);
    }
    state.mTexturesPending = 0;
    for (uint32_t slot = 0; slot < kFragmentBufferSlotCount; ++slot) {
        const Buffer* buffer = state.mpFragmentBuffers[slot];
        if ((state.mFragmentBuffersPending & (1u << slot)) && buffer && encoder)
            encoder->setFragmentBuffer(buffer->mpBuffer, 0, kFirstFragmentBufferIndex + slot);
    }
    state.mFragmentBuffersPending = 0;
    // Each vertex buffer of the layout at 8 + its slot, sent when the encoder
    // holds another one there.
    for (const VertexBinding& binding : state.mBindings) {
        if (!binding.mpLayout || binding.mBufferSlot < 0 || !encoder)
            continue;
        const std::shared_ptr<MTLBuffer>& buffer = binding.mpLayout->mBuffers[binding.mBuffer].mpBuffer;
        // A reference into the record of what the encoder holds, so the assignment below updates
        // that record. Two bindings that name the same slot and buffer therefore cost a single
        // call.
        const void*& held = state.mpBoundVertexBuffers[binding.mBufferSlot];
        if (held == buffer.get())
            continue;
        held = buffer.get();
        encoder->setVertexBuffer(buffer, 0, 8 + uint32_t(binding.mBufferSlot));
    }
    // Transforms and constants are uploaded for every draw, changed or not; the pass block only
    // when it is marked. Each draw thus keeps its own values while later setters overwrite the
    // record.
    recomputeTransforms(state);
    if (!upload(state.mTransforms, kTransformBlockBytes, kTransformIndex))
        return false;
    state.mCounts.mLastConstantBytes = state.mConstantCount * 16;
    // A slot is four floats, so seven slots take 112 bytes. With no constants recorded the upload
    // is skipped.
    if (state.mConstantCount && !upload(state.mConstants, state.mConstantCount * 16, kConstantsIndex))
        return false;
    if (state.mbPassBlockDirty && state.mpPassBlock && state.mPassBlockBytes) {
        if (!upload(state.mpPassBlock, state.mPassBlockBytes, kPassBlockIndex))
            return false;
    }
    state.mbPassBlockDirty = false;
    if (state.mPaletteCount > 0 && state.mpPalette) {
        // Bound to its own matrices: the skinning program bounds its bone
        // indexes by the palette's length.
        if (!upload(state.mpPalette, state.mPaletteCount * kMatrixBytes, kPaletteIndex, true))
            return false;
    }
    state.mpPalette = nullptr;
    state.mPaletteCount = 0;
    return true;
}

// Forgets the recorded textures and fragment buffers, so that later encoders are not given
// pointers whose owners may have released them. It sends nothing to the current encoder, which
// keeps what it was last given.
void unbindDrawSlots()
{
    std::fill(std::begin(gDrawState.mpTextures), std::end(gDrawState.mpTextures), nullptr);
    std::fill(std::begin(gDrawState.mpFragmentBuffers), std::end(gDrawState.mpFragmentBuffers), nullptr);
    gDrawState.mTexturesPending = 0;
    gDrawState.mFragmentBuffersPending = 0;
}

// Fills in the drawing entries of the back-end table. Most of these functions are local to this
// source, so the table is how the rest of the program reaches them, and it has to be filled before
// the first call through it.
void bindMetalDrawState(BackendTable& table)
{
    table.mpSetRenderState = &setRenderState;
    table.mpSetDepthCompare = &setDepthCompare;
    table.mpSetDepthWrite = &setDepthWrite;
    table.mpSetCullMode = &setCullMode;
    table.mpSetBlendOperation = &setBlendOperation;
    table.mpSetBlendFactors = &setBlendFactors;
    table.mpSetColorWriteMask = &setColorWriteMask;
    table.mpSetDepthBias = &setDepthBias;
    table.mpSetViewport = &setViewport;
    table.mpSetScissor = &setScissor;
    table.mpSetMatrix = &setMatrix;
    table.mpSetConstantFloat = &setConstantFloat;
    table.mpSetConstantVec2 = &setConstantVec2;
    table.mpSetConstantVec3 = &setConstantVec3;
    table.mpSetConstantVec4 = &setConstantVec4;
    table.mpBindTexture = &bindTexture;
    table.mpSetPassBlock = &setPassBlock;
    table.mpSetMatrixPalette = &setMatrixPalette;
    table.mpBindFragmentBuffer = &bindFragmentBuffer;
    table.mpDraw = &draw;
    table.mpDrawIndexed = &drawIndexed;
    table.mpDrawFullscreenQuad = &drawFullscreenQuad;
    table.mpClear = &clear;
}

} // namespace Kiv::Rasterizer
