#pragma once
// The packed render state the front end hands the back end: two 64-bit
// words. The first holds word0 (low half) and word1 (high half), the
// second word2 (low) and word3 (high). Values are the engine's own
// enumerations, mapped to the device's by the back end.
#include <cstdint>

namespace Kiv::Rasterizer {

// word0 (first word, bits 0-31).
constexpr uint64_t kStateCullShift = 0;
constexpr uint64_t kStateCullMask = 0x3ull;
constexpr uint64_t kStateWriteBlue = 1ull << 2;
constexpr uint64_t kStateWriteGreen = 1ull << 3;
constexpr uint64_t kStateWriteRed = 1ull << 4;
constexpr uint64_t kStateWriteAlpha = 1ull << 5;
constexpr uint64_t kStateDepthWrite = 1ull << 6;
constexpr uint64_t kStateDepthCompareShift = 7;
constexpr uint64_t kStateStencilCompareShift = 10;
constexpr uint64_t kStateStencilFailShift = 13;
constexpr uint64_t kStateDepthFailShift = 16;
constexpr uint64_t kStateStencilRefShift = 19;
constexpr uint64_t kStateStencilRefMask = 0xffull;
constexpr uint64_t kStateColorOpShift = 27;
// word1 (first word, bits 32-63).
constexpr uint64_t kStateAlphaOpShift = 32;
constexpr uint64_t kStateSourceColorShift = 35;
constexpr uint64_t kStateDestColorShift = 39;
constexpr uint64_t kStateSourceAlphaShift = 43;
constexpr uint64_t kStateDestAlphaShift = 47;
constexpr uint64_t kStateOpMask = 0x7ull;
constexpr uint64_t kStateFactorMask = 0xfull;
constexpr uint64_t kStateCompareMask = 0x7ull;
// The bits of the first word the depth-stencil state does not depend on:
// cull, colour writes and the blend factors.
constexpr uint64_t kStateNotDepthStencil = 0x3full | (0xffffull << 35);
// word2 (second word, bits 0-31).
constexpr uint64_t kStateBlendOffShift = 17;
constexpr uint64_t kStateWriteOffShift = 23;
constexpr uint64_t kStateAttachmentMask = 0x3full;

// Compare functions.
enum : uint32_t {
    kCompareNever = 0,
    kCompareLess = 1,
    kCompareLessEqual = 2,
    kCompareEqual = 3,
    kCompareGreaterEqual = 4,
    kCompareGreater = 5,
    kCompareNotEqual = 6,
    kCompareAlways = 7,
};

// Stencil operations.
enum : uint32_t {
    kStencilKeep = 0,
    kStencilZero = 1,
    kStencilReplace = 2,
    kStencilIncrementClamp = 3,
    kStencilIncrementWrap = 4,
    kStencilDecrementClamp = 5,
    kStencilDecrementWrap = 6,
    kStencilInvert = 7,
};

// Blend factors.
enum : uint32_t {
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSourceAlpha = 2,
    kBlendOneMinusSourceAlpha = 3,
    kBlendDestAlpha = 4,
    kBlendOneMinusDestAlpha = 5,
    kBlendSourceColor = 6,
    kBlendOneMinusSourceColor = 7,
    kBlendDestColor = 8,
    kBlendOneMinusDestColor = 9,
};

// Blend operations.
enum : uint32_t {
    kBlendOpAdd = 0,
    kBlendOpSubtract = 1,
    kBlendOpReverseSubtract = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
};

// Cull modes (1 culls nothing, as 0).
enum : uint32_t {
    kCullNone = 0,
    kCullFront = 2,
    kCullBack = 3,
};

// Primitive kinds (2 and 5 are not drawn).
enum : uint32_t {
    kPrimitivePoints = 0,
    kPrimitiveLines = 1,
    kPrimitiveTriangles = 3,
    kPrimitiveTriangleStrip = 4,
};

// Matrix kinds of setMatrix.
enum : uint32_t {
    kMatrixModel = 0,
    kMatrixView = 1,
    kMatrixProjection = 2,
};

} // namespace Kiv::Rasterizer
