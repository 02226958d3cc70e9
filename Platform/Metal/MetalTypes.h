/*
 * Defines the enums and small value structs that descriptors, encoders and textures pass to each
 * other, with no behaviour beyond one region helper. The enums have a fixed 32-bit type and
 * explicit numbers, so a value keeps its meaning when it is stored or passed as a plain integer.
 * The structs carry default values, so a caller sets just the fields that differ.
 */
#pragma once
// Plain values shared by the Metal stand-in's classes: pixel formats, actions,
// comparisons, blend settings, regions and the error record.
#include <cstdint>
#include <string>

namespace Kiv::Platform {

// The numbering has gaps, so a value cannot serve as an index into a dense table. Zero is the
// invalid format, which is what a zeroed field holds.
enum MTLPixelFormat : uint32_t {
    kMTLPixelFormatInvalid = 0,
    kMTLPixelFormatR8Unorm = 10,
    kMTLPixelFormatR16Float = 25,
    kMTLPixelFormatB5G6R5Unorm = 40,
    kMTLPixelFormatABGR4Unorm = 42,
    kMTLPixelFormatR32Float = 55,
    kMTLPixelFormatRG16Float = 65,
    kMTLPixelFormatRGBA8Unorm = 70,
    kMTLPixelFormatBGRA8Unorm = 80,
    kMTLPixelFormatRG11B10Float = 92,
    kMTLPixelFormatRG32Float = 105,
    kMTLPixelFormatRGBA16Float = 115,
    kMTLPixelFormatPVRTC_RGBA_4BPP = 166,
    kMTLPixelFormatETC2_RGB8 = 180,
    kMTLPixelFormatDepth32Float = 252,
    kMTLPixelFormatStencil8 = 253,
    kMTLPixelFormatDepth32Float_Stencil8 = 260,
};

// Load runs before a pass draws, store after it. Only the clear action uses the attachment's clear
// colour.
enum MTLLoadAction : uint32_t { kMTLLoadActionDontCare = 0, kMTLLoadActionLoad = 1, kMTLLoadActionClear = 2 };
enum MTLStoreAction : uint32_t { kMTLStoreActionDontCare = 0, kMTLStoreActionStore = 1 };

// The numbers work as three bits: less is 1, equal is 2 and greater is 4. LessEqual is 1 + 2 = 3,
// NotEqual is 1 + 4 = 5 and Always is 7.
enum MTLCompareFunction : uint32_t {
    kMTLCompareFunctionNever = 0,
    kMTLCompareFunctionLess = 1,
    kMTLCompareFunctionEqual = 2,
    kMTLCompareFunctionLessEqual = 3,
    kMTLCompareFunctionGreater = 4,
    kMTLCompareFunctionNotEqual = 5,
    kMTLCompareFunctionGreaterEqual = 6,
    kMTLCompareFunctionAlways = 7,
};

// The clamp forms stop at the ends of the stencil range and the wrap forms go round: incrementing
// 255 in 8 bits gives 255 with clamp and 0 with wrap.
enum MTLStencilOperation : uint32_t {
    kMTLStencilOperationKeep = 0,
    kMTLStencilOperationZero = 1,
    kMTLStencilOperationReplace = 2,
    kMTLStencilOperationIncrementClamp = 3,
    kMTLStencilOperationDecrementClamp = 4,
    kMTLStencilOperationInvert = 5,
    kMTLStencilOperationIncrementWrap = 6,
    kMTLStencilOperationDecrementWrap = 7,
};

enum MTLBlendFactor : uint32_t {
    kMTLBlendFactorZero = 0,
    kMTLBlendFactorOne = 1,
    kMTLBlendFactorSourceColor = 2,
    kMTLBlendFactorOneMinusSourceColor = 3,
    kMTLBlendFactorSourceAlpha = 4,
    kMTLBlendFactorOneMinusSourceAlpha = 5,
    kMTLBlendFactorDestinationColor = 6,
    kMTLBlendFactorOneMinusDestinationColor = 7,
    kMTLBlendFactorDestinationAlpha = 8,
    kMTLBlendFactorOneMinusDestinationAlpha = 9,
};

// Subtract is source minus destination and ReverseSubtract is destination minus source. Min and
// Max compare the two colours without applying the blend factors.
enum MTLBlendOperation : uint32_t {
    kMTLBlendOperationAdd = 0,
    kMTLBlendOperationSubtract = 1,
    kMTLBlendOperationReverseSubtract = 2,
    kMTLBlendOperationMin = 3,
    kMTLBlendOperationMax = 4,
};

// One bit per channel with alpha lowest, the reverse of the usual red-first order. All is 8 + 4 +
// 2 + 1 = 15.
enum MTLColorWriteMask : uint32_t {
    kMTLColorWriteMaskNone = 0,
    kMTLColorWriteMaskAlpha = 1,
    kMTLColorWriteMaskBlue = 2,
    kMTLColorWriteMaskGreen = 4,
    kMTLColorWriteMaskRed = 8,
    kMTLColorWriteMaskAll = 15,
};

enum MTLPrimitiveType : uint32_t {
    kMTLPrimitiveTypePoint = 0,
    kMTLPrimitiveTypeLine = 1,
    kMTLPrimitiveTypeLineStrip = 2,
    kMTLPrimitiveTypeTriangle = 3,
    kMTLPrimitiveTypeTriangleStrip = 4,
};

// The choice sets the bytes per index, 2 or 4, and so how many indices a buffer holds: 6 bytes are
// three 16-bit ones.
enum MTLIndexType : uint32_t { kMTLIndexTypeUInt16 = 0, kMTLIndexTypeUInt32 = 1 };
enum MTLCullMode : uint32_t { kMTLCullModeNone = 0, kMTLCullModeFront = 1, kMTLCullModeBack = 2 };
enum MTLWinding : uint32_t { kMTLWindingClockwise = 0, kMTLWindingCounterClockwise = 1 };

enum MTLStorageMode : uint32_t {
    kMTLStorageModeShared = 0,
    kMTLStorageModeManaged = 1,
    kMTLStorageModePrivate = 2,
    kMTLStorageModeMemoryless = 3,
};

// How the host's writes reach a resource: write-combined marks a texture the
// host writes (every frame) and the GPU only reads.
enum MTLCPUCacheMode : uint32_t {
    kMTLCPUCacheModeDefaultCache = 0,
    kMTLCPUCacheModeWriteCombined = 1,
};

// Bits to be combined. Joining two with | gives a plain integer, not this enum, so whatever takes
// a combination has to accept an integer.
enum MTLTextureUsage : uint32_t {
    kMTLTextureUsageShaderRead = 1,
    kMTLTextureUsageShaderWrite = 2,
    kMTLTextureUsageRenderTarget = 4,
};

enum MTLSamplerMinMagFilter : uint32_t { kMTLSamplerMinMagFilterNearest = 0, kMTLSamplerMinMagFilterLinear = 1 };
enum MTLSamplerMipFilter : uint32_t {
    kMTLSamplerMipFilterNotMipmapped = 0,
    kMTLSamplerMipFilterNearest = 1,
    kMTLSamplerMipFilterLinear = 2,
};
enum MTLSamplerAddressMode : uint32_t {
    kMTLSamplerAddressModeClampToEdge = 0,
    kMTLSamplerAddressModeMirrorClampToEdge = 1,
    kMTLSamplerAddressModeRepeat = 2,
    kMTLSamplerAddressModeMirrorRepeat = 3,
};

// Each normalized byte or short format is its plain form plus 6: UChar2 is 1 and UChar2Normalized
// is 7, UShort4 is 15 and UShort4Normalized is 21.
enum MTLVertexFormat : uint32_t {
    kMTLVertexFormatInvalid = 0,
    kMTLVertexFormatUChar2 = 1,
    kMTLVertexFormatUChar3 = 2,
    kMTLVertexFormatUChar4 = 3,
    kMTLVertexFormatUChar2Normalized = 7,
    kMTLVertexFormatUChar3Normalized = 8,
    kMTLVertexFormatUChar4Normalized = 9,
    kMTLVertexFormatUShort2 = 13,
    kMTLVertexFormatUShort3 = 14,
    kMTLVertexFormatUShort4 = 15,
    kMTLVertexFormatUShort2Normalized = 19,
    kMTLVertexFormatUShort3Normalized = 20,
    kMTLVertexFormatUShort4Normalized = 21,
    kMTLVertexFormatHalf2 = 25,
    kMTLVertexFormatHalf3 = 26,
    kMTLVertexFormatHalf4 = 27,
    kMTLVertexFormatFloat = 28,
    kMTLVertexFormatFloat2 = 29,
    kMTLVertexFormatFloat3 = 30,
    kMTLVertexFormatFloat4 = 31,
    kMTLVertexFormatUInt = 36,
    kMTLVertexFormatUInt2 = 37,
    kMTLVertexFormatUInt3 = 38,
    kMTLVertexFormatUInt4 = 39,
};
enum MTLVertexStepFunction : uint32_t { kMTLVertexStepFunctionConstant = 0, kMTLVertexStepFunctionPerVertex = 1 };

enum MTLFunctionType : uint32_t { kMTLFunctionTypeVertex = 1, kMTLFunctionTypeFragment = 2 };

// The numbers rise from not enqueued to completed, but an error is the highest, so "at least
// completed" also includes failure.
enum MTLCommandBufferStatus : uint32_t {
    kMTLCommandBufferStatusNotEnqueued = 0,
    kMTLCommandBufferStatusCommitted = 2,
    kMTLCommandBufferStatusCompleted = 4,
    kMTLCommandBufferStatusError = 5,
};

// The default is opaque black, not transparent black.
struct MTLClearColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;
};

struct MTLOrigin {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
};

// Depth starts at 1 so that a flat size needs just width and height; a depth of 0 would describe
// no texels.
struct MTLSize {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
};

struct MTLRegion {
    MTLOrigin origin;
    MTLSize size;
};

// Fills in the third dimension for a flat texture, one slice starting at z 0. Coordinates are in
// texels of the level being addressed.
inline MTLRegion MTLRegionMake2D(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    return MTLRegion{{x, y, 0}, {width, height, 1}};
}

struct MTLScissorRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The default has no area, but its depth range is already the full 0 to 1.
struct MTLViewport {
    double originX = 0.0;
    double originY = 0.0;
    double width = 0.0;
    double height = 0.0;
    double znear = 0.0;
    double zfar = 1.0;
};

// What a failed call reports: a code and the text a log line shows.
struct MTLError {
    int code = 0;
    std::string localizedDescription;
};

} // namespace Kiv::Platform
