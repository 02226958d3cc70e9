#pragma once
// The back end's draw state: everything the front end sets between draws,
// kept with dirty marks and sent to the encoder at the next draw, only
// what changed. Programs and vertex layouts write their parts too.
// Frame-thread only.
#include <cstdint>
#include <memory>

namespace Kiv::Platform {
class MTLFunction;
class MTLRenderCommandEncoder;
} // namespace Kiv::Platform

namespace Kiv::Rasterizer {

struct BackendTable;
struct Buffer;
struct Texture;
struct VertexLayout;

constexpr uint32_t kVertexSlotCount = 12;
constexpr uint32_t kConstantVectorCount = 128;
constexpr uint32_t kTextureSlotCount = 16;
constexpr uint32_t kFragmentBufferSlotCount = 6;
// Fragment buffer index of fragment-buffer slot 0.
constexpr uint32_t kFirstFragmentBufferIndex = 5;
constexpr uint32_t kTransformBlockBytes = 560;
// A scissor or viewport width meaning the whole target.
constexpr int64_t kWholeTarget = 4294967295ll;

// Encoder buffer indexes of the blocks.
enum : uint32_t {
    kTransformIndex = 0,
    kPassBlockIndex = 1,
    kConstantsIndex = 3,
    kPaletteIndex = 4,
};

// Transform block offsets (floats).
enum : uint32_t {
    kBlockModel = 0,
    kBlockView = 16,
    kBlockInverseView = 32,
    kBlockProjection = 48,
    kBlockInverseProjection = 64,
    kBlockModelView = 80,
    kBlockModelViewProjection = 96,
    kBlockNormal = 112,
    kBlockInverseModel = 124,
};

// Transform dirty bits.
enum : uint32_t {
    kDirtyModelView = 1u << 3,
    kDirtyModelViewProjection = 1u << 4,
    kDirtyNormal = 1u << 5,
    kDirtyInverseView = 1u << 7,
    kDirtyInverseProjection = 1u << 8,
    kDirtyInverseModel = 1u << 9,
};

struct VertexBinding {
    const VertexLayout* mpLayout = nullptr;
    uint32_t mBuffer = 0;     // the layout's buffer holding the attribute
    int32_t mBufferSlot = -1; // vertex-buffer slot, -1 unassigned
};

// How often each derived value was recomputed and each state sent: what
// the tests look through to see that only changes go out.
struct DrawStateCounts {
    uint32_t mModelView = 0;
    uint32_t mModelViewProjection = 0;
    uint32_t mNormal = 0;
    uint32_t mInverseView = 0;
    uint32_t mInverseProjection = 0;
    uint32_t mInverseModel = 0;
    uint32_t mDepthStencilSets = 0;
    uint32_t mStencilReferenceSets = 0;
    uint32_t mCullSets = 0;
    uint32_t mScissorSets = 0;
    uint32_t mDepthBiasSets = 0;
    uint32_t mPipelineSets = 0;
    uint32_t mPipelinesBuilt = 0;
    uint32_t mEncodersOpened = 0;
    uint32_t mDraws = 0;
    uint32_t mLastStencilReference = 0;
    uint32_t mLastConstantBytes = 0;
};

struct DrawState {
    uint64_t mPipelineState[2] = {0, 0};
    bool mbDepthBias = false;
    float mDepthBias = 0.0f;
    uint32_t mCullMode = 0;
    uint64_t mDepthStencilState[2] = {0, 0};
    std::shared_ptr<Kiv::Platform::MTLFunction> mpFragmentFunction;
    std::shared_ptr<Kiv::Platform::MTLFunction> mpVertexFunction;
    double mViewport[6] = {0.0, 0.0, -1.0, -1.0, 0.0, 1.0};
    int64_t mScissor[4] = {0, 0, kWholeTarget, kWholeTarget};
    bool mbNewPass = true;
    bool mbDepthStencilDirty = true;
    // A clear set the encoder's stencil reference behind the stored words;
    // the next render state goes out even when its words are the same.
    bool mbClearedStencilReference = false;
    bool mbViewportDirty = true;
    bool mbScissorDirty = true;
    bool mbCullDirty = true;
    bool mbPipelineDirty = true;
    bool mbDepthBiasDirty = true;
    bool mbPassBlockDirty = true;
    uint8_t mDrawsDisabled = 0;
    bool mbBindingsChanged = true;
    VertexBinding mBindings[kVertexSlotCount];
    uint32_t mVertexSlotCount = 0;
    // What the open encoder holds at vertex-buffer slots 0 to 2.
    const void* mpBoundVertexBuffers[3] = {};
    Texture* mpTextures[kTextureSlotCount] = {};
    uint32_t mTexturesPending = 0;
    Buffer* mpFragmentBuffers[kFragmentBufferSlotCount] = {};
    uint32_t mFragmentBuffersPending = 0;
    float mConstants[kConstantVectorCount][4] = {};
    uint32_t mConstantCount = 0;
    float mTransforms[kTransformBlockBytes / 4] = {};
    float mProjection[16] = {};
    uint32_t mTransformDirty = 0xffffffffu;
    const float* mpPalette = nullptr;
    uint32_t mPaletteCount = 0;
    const void* mpPassBlock = nullptr;
    uint32_t mPassBlockBytes = 0;
    int32_t mDepthMirror = -1;
    DrawStateCounts mCounts;
};

DrawState& getDrawState();
// Puts the draw state back to its initial values (tests and back-end start).
void resetDrawState();

// The matrices for the next draw's palette (count 4 x 4 matrices).
void setMatrixPalette(const float* matrices, uint32_t count);
// The per-pass block uploaded at the first draw of each pass.
void setPassBlock(const void* bytes, uint32_t size);

// Recomputes what the transform dirty word names (the adjusted projection
// always) and clears it.
void recomputeTransforms(DrawState& state);
// The encoder for the next draw, opened on the current target when a new
// pass is pending; null without a target or device.
Kiv::Platform::MTLRenderCommandEncoder* beginPassEncoder();
// Sends what changed; false when the draw must be skipped.
bool applyDrawState();
// Empties the texture and fragment-buffer slots (end of frame).
void unbindDrawSlots();

void bindMetalDrawState(BackendTable& table);

// 4 x 4 row-major helpers.
void multiplyMatrices(const float* a, const float* b, float* out);
// False (and out all 0) for a singular matrix.
bool invertMatrix(const float* m, float* out);

} // namespace Kiv::Rasterizer
