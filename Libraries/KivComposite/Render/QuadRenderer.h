#pragma once
// The composite's geometry engine: each frame it fills one vertex buffer
// with the quads of every drawable item of the composite render tasks,
// merges runs of items with the same render state (shader, blend mode,
// textures, parameters) within a task into one batch, and appends each
// batch to the task's draw list as one draw. Four buffers of 30,720
// vertices are used in turn, one per frame, so the CPU never writes a
// buffer the GPU may still read. One renderer exists while the composite
// library runs.
#include "KivComposite/Render/Drawable.h"
#include "KivRasterizer/Frame/FrameListener.h"

#include <cstdint>
#include <vector>

namespace Kiv::Rasterizer {
class PassTarget;
class RenderFrame;
struct VertexLayout;
}

namespace Kiv::Composite {

// The render-state key of a draw item: a 16-byte head, then the texture
// handles, then the shader parameters. Keys are compared as bytes.
struct RenderKey {
    const Kiv::Rasterizer::Program* mpShader;
    uint8_t mBlendMode;
    uint8_t mTextureCount;
    uint8_t mParamCount;
    uint8_t mDrawKind;
    uint8_t mPad[4];

    Kiv::Rasterizer::Texture* const* textures() const
    {
        return reinterpret_cast<Kiv::Rasterizer::Texture* const*>(this + 1);
    }
    const float* params() const { return reinterpret_cast<const float*>(textures() + mTextureCount); }
    uint32_t byteSize() const { return sizeof(RenderKey) + mTextureCount * 8u + mParamCount * 4u; }
};
static_assert(sizeof(RenderKey) == 16);

// One draw of the frame as the renderer made it: its render state, its
// run of vertices in the frame's buffer and where its task draws (the
// viewport and scissor; null for a draw outside a task).
struct QuadBatch {
    const RenderKey* mpKey = nullptr;
    uint32_t mFirst = 0;
    uint32_t mCount = 0;
    const Kiv::Rasterizer::PassTarget* mpTarget = nullptr;
};

// A pair of render-state words per blend mode.
struct BlendState {
    uint64_t mFirst;
    uint64_t mSecond;
};

class QuadRenderer : public Kiv::Rasterizer::FrameListener {
public:
    static constexpr uint32_t kBufferCount = 4;
    static constexpr uint32_t kBufferVertices = 30720;
    static constexpr uint32_t kVertexBytes = 24;
    // Parameters a batch hands the shader (the rest of a longer key is not
    // sent).
    static constexpr uint32_t kMaxBatchParams = 16;
    // Vertex attributes 0 (position), 4 (colour) and 5 (texture
    // coordinate).
    static constexpr uint32_t kAttributeMask = (1u << 0) | (1u << 4) | (1u << 5);

    // Makes the renderer over the render frame: the four buffers (when a
    // back end exists) and the blend table. A second call keeps the first.
    static QuadRenderer* create(Kiv::Rasterizer::RenderFrame* frame);
    // Deletes the renderer (its buffers released first).
    static void destroyInstance();
    static QuadRenderer* getInstance();

    ~QuadRenderer() override;

    // Releases the four buffers; nothing is drawn after.
    void destroy() override;

    // Turns one drawable item into vertices and extends or starts a batch.
    void addDraw(Kiv::Rasterizer::RenderFrame* frame, Kiv::Rasterizer::RenderPass* pass,
                 Kiv::Rasterizer::RenderTask* task, void* item, Kiv::Rasterizer::DrawList* drawList) override;
    // Rotates to the next buffer and maps it, after the composite queue's
    // jobs have run.
    void beginFrame() override;
    // Unmaps the buffer, flushing the vertices written.
    void endFrame() override;

    const BlendState& blendState(uint32_t mode) const { return mBlendStates[mode]; }
    uint32_t verticesUsed() const { return mVerticesUsed; }
    uint32_t bufferIndex() const { return mBufferIndex; }
    // Bytes the last endFrame flushed.
    uint32_t lastFlushedBytes() const { return mLastFlushedBytes; }
    Kiv::Rasterizer::VertexLayout* buffer(uint32_t index) const
    {
        return index < kBufferCount ? mpBuffers[index] : nullptr;
    }
    bool hasBuffers() const { return mbBuffersMade; }
    // The frame's draws in the order they were made (each task's in its
    // draw order), valid until the next beginFrame; for replaying a frame.
    std::vector<QuadBatch> batches() const;
    Kiv::Rasterizer::RenderFrame* renderFrame() const { return mpFrame; }

    // The block of kMaxBatchParams floats a batch of the key hands the
    // shader: its parameters, the rest zero; without parameters the
    // built-in shader's tint (constant 0) is white, so the vertex colours
    // show as they are.
    static void batchConstants(const RenderKey& key, float* block);

private:
    explicit QuadRenderer(Kiv::Rasterizer::RenderFrame* frame);
    void makeBuffers();

    Kiv::Rasterizer::RenderFrame* mpFrame;
    Kiv::Rasterizer::VertexLayout* mpBuffers[kBufferCount] = {};
    uint32_t mVerticesUsed = 0;
    Kiv::Rasterizer::RenderTask* mpLastTask = nullptr;
    class CompositeBatch* mpLastBatch = nullptr;
    // The frame's first and newest batches, chained in making order.
    class CompositeBatch* mpFirstMade = nullptr;
    class CompositeBatch* mpLastMade = nullptr;
    CompositeVertex* mpWrite = nullptr;
    // The first frame maps buffer 0.
    uint32_t mBufferIndex = kBufferCount - 1;
    uint32_t mLastFlushedBytes = 0;
    bool mbBuffersMade = false;
    BlendState mBlendStates[kBlendModeCount];
};

} // namespace Kiv::Composite
