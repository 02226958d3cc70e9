#pragma once
// One full-screen pass: a quad covering a render target, drawn with a
// built-in program, up to nine textures, six fragment buffers and 96 float
// constants. Producers fill a task on their stack and add it to a command
// list (RenderFrame::addTask clones it into the frame arenas); it runs
// once when the frame executes. Its inputs must live until then.
#include "KivRasterizer/Frame/RenderCommand.h"

#include <cstdint>

namespace Kiv::Rasterizer {

struct Buffer;
struct RenderTarget;
struct Texture;

// A render-state pair: the two words of RenderState.h.
struct PostState {
    uint64_t mFirst;
    uint64_t mSecond;
};

// Bit 16 of the second word: the quad goes into the pass already open.
constexpr uint64_t kPostStateIntoOpenPass = 0x10000;

constexpr PostState kPostStateInitial = {0x1C01, 0};
constexpr PostState kPostStateCopy = {0x80800001FBC, 0};
constexpr PostState kPostStateDepth = {0x80800001CFC, 0};
constexpr PostState kPostStateCopyInPlace = {0x80800001FBC, kPostStateIntoOpenPass};
constexpr PostState kPostStateReflectionComposite = {0x99000001F9C, 0};
constexpr PostState kPostStateOcclusionComposite = {0x84000001F9C, 0};

class FullscreenPassTask : public RenderCommand {
public:
    static constexpr uint32_t kTextureSlots = 9;
    static constexpr uint32_t kBufferSlots = 6;
    static constexpr uint32_t kMaxConstants = 96;

    FullscreenPassTask() = default;
    FullscreenPassTask(const FullscreenPassTask& other) = default;

    // Viewport (0, 0) and the target's size (null: the back buffer, whose
    // size the caller sets), nothing bound, no constants, the initial
    // state, no flip, depth stored.
    void init(RenderTarget* target);
    void setProgram(uint32_t index) { mProgram = index; }
    // Index 0 to 8: texture slots; 9 to 14: buffer slots 0 to 5. Any other
    // index is ignored.
    void setInput(uint32_t index, Texture* texture);
    void setInput(uint32_t index, Buffer* buffer);
    void setRenderState(uint64_t first, uint64_t second);
    void setRenderState(const PostState& state) { setRenderState(state.mFirst, state.mSecond); }
    void setFlip(uint8_t flip) { mFlip = flip; }
    // At most 96 floats are kept; a longer block is cut with a warning.
    void setConstants(const float* values, uint32_t count);
    void setDiscardDepth() { mDiscardDepth = 1; }
    void setSize(uint32_t width, uint32_t height)
    {
        mWidth = width;
        mHeight = height;
    }

    RenderCommand* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    // Draws nothing while a bound texture is not ready; else viewport and
    // scissor, the pass (unless drawing into the open one), the inputs, the
    // program and then its constants, the state, the matrices and the quad.
    void execute() override;

    int32_t mX = 0;
    int32_t mY = 0;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    RenderTarget* mpTarget = nullptr;
    Texture* mpTextures[kTextureSlots] = {};
    Buffer* mpBuffers[kBufferSlots] = {};
    float mConstants[kMaxConstants] = {};
    uint32_t mConstantCount = 0;
    uint32_t mProgram = 0;
    uint64_t mStateWords[2] = {kPostStateInitial.mFirst, kPostStateInitial.mSecond};
    uint8_t mFlip = 0;
    uint8_t mDiscardDepth = 0;
};

// A caller's clear settings: colour (opaque black, alpha in the top byte),
// then two floats of 1.0.
struct ClearValues {
    uint32_t mColor;
    float mFirst;
    float mSecond;

    static void reset(ClearValues& record);
};

} // namespace Kiv::Rasterizer
