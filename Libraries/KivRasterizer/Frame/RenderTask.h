#pragma once
// Render tasks: a pass opened on a target with its clear and discard
// settings and a camera (TargetTask), the list of geometry items whose
// engines fill the task's draw list during evaluation and the render pass
// the list runs through (RenderTask), and a clear drawn over the target
// (ClearTask). Producers build tasks, pass targets and cameras on their
// stack; the frame keeps clones of all three in the recording half.
#include "KivBase/Math/Frustum.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/RenderCommand.h"

#include <cstdint>

namespace Kiv::Rasterizer {

struct GeometryItem;
struct RenderTarget;
class RenderPass;

// Where a pass draws: a back-end render target (null: the back buffer),
// the two render-state words set after the pass begins, the viewport and
// the scissor.
class PassTarget {
public:
    static constexpr uint64_t kDefaultFirstWord = 0x80800001cffull;

    PassTarget() = default;
    PassTarget(uint16_t x, uint16_t y, uint16_t width, uint16_t height) { setViewportAndScissor(x, y, width, height); }
    virtual ~PassTarget() = default;

    virtual PassTarget* clone(FrameArenas& arenas) const { return arenas.allocateCopy(*this); }
    // colour null: load the colour attachments; a negative stencil or depth
    // value: load that attachment. discardMask bit i: colour attachment i
    // is not stored.
    virtual void beginPass(const float* colour, int32_t stencil, uint8_t depthDiscard, uint32_t discardMask,
                           float depth);
    virtual void endPass();

    void setViewportAndScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
    void setSize(uint16_t width, uint16_t height) { setViewportAndScissor(0, 0, width, height); }
    void setScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
    // Viewport width over height; 1 when either is 0.
    float getAspectRatio() const;

    RenderTarget* mpTarget = nullptr;
    uint64_t mStateWords[2] = {kDefaultFirstWord, 0};
    uint16_t mViewport[4] = {};
    uint16_t mScissor[4] = {};
};

// The view a task draws with: view, inverse view and projection matrices
// (row-major), the frustum whose near and far distances the shaders see,
// and an optional callback run when the camera is applied.
class RenderCamera {
public:
    using RenderCallback = bool (*)(RenderCamera* camera, void* data);

    RenderCamera();
    virtual ~RenderCamera() = default;

    // A copy in the recording half, with its own copies of the frustum and
    // of the callback data.
    virtual RenderCamera* clone(FrameArenas& arenas) const;
    // The three matrices (model identity), "Camera.Near" and "Camera.Far"
    // from the frustum when it has one; the callback's answer, or false.
    virtual bool apply();
    virtual const float* getViewMatrix() const { return mView; }
    virtual const float* getInverseViewMatrix() const { return mInverseView; }
    virtual const float* getProjectionMatrix() const { return mProjection; }
    virtual const Kiv::Math::Frustum* getFrustum() const { return mpFrustum; }

    void setRenderCallback(RenderCallback callback);
    void setRenderCallbackWithData(RenderCallback callback, void* data, uint32_t size);

    float mView[16];
    float mInverseView[16];
    float mProjection[16];
    const Kiv::Math::Frustum* mpFrustum = nullptr;
    RenderCallback mpCallback = nullptr;
    void* mpCallbackData = nullptr;
    uint32_t mCallbackDataSize = 0;
};

class TargetTask : public RenderCommand {
public:
    using BeginHook = void (*)(TargetTask* task);

    // Clear flags.
    static constexpr uint32_t kClearStencil = 1u << 31;
    static constexpr uint32_t kClearDepth = 1u << 30;
    static constexpr uint32_t kClearColor = 1u << 29;
    static constexpr uint32_t kStencilMask = (1u << 29) - 1;

    // The name is the caller's; it is not kept.
    TargetTask(const char* name, PassTarget* target, RenderCamera* view);
    TargetTask(const TargetTask& other) = default;

    // Also clones the pass target and the view.
    RenderCommand* clone(FrameArenas& arenas) const override;
    // Begins the target's pass with the clears asked for, applies the view
    // and calls the hook.
    void begin() override;
    void end() override;
    void execute() override {}
    TargetTask* asTargetTask() override { return this; }
    virtual const Kiv::Math::Frustum* getFrustum() const { return mpView ? mpView->getFrustum() : nullptr; }

    void setClearColor(float red, float green, float blue, float alpha);
    void setClearDepth(float depth);
    // Keeps the colour and depth bits; stores the low 29 bits of the value.
    void setClearStencil(int32_t value);
    void setDiscardMask(uint32_t mask) { mDiscardMask = mask; }
    // The stored stencil value, sign-extended from 29 bits.
    int32_t clearStencilValue() const;

    PassTarget* mpTarget;
    RenderCamera* mpView;
    BeginHook mpBeginHook = nullptr;
    float mClearColor[4] = {};
    float mClearDepth = 0.0f;
    uint32_t mClearFlags = 0;
    uint8_t mDepthDiscard = 0;
    uint32_t mDiscardMask = 0;

protected:
    // Points the copy at clones of this task's target and view.
    void cloneTargetAndView(TargetTask& copy, FrameArenas& arenas) const;
};

class RenderTask : public TargetTask {
public:
    // items: count pointers to items (each names its engine); the array is
    // copied into the frame when the task is cloned.
    RenderTask(const char* name, GeometryItem* const* items, uint32_t count, RenderPass* pass, PassTarget* target,
               RenderCamera* view, bool sorted);
    RenderTask(const RenderTask& other);

    RenderCommand* clone(FrameArenas& arenas) const override;
    // Hands each item to its engine's addDraw, inside a DrawOriginScope of
    // the item's index; with a listener, only the items of that listener.
    void evaluate(RenderFrame& frame, FrameListener* listener) override;
    // Puts the draw list in origin order, then sorts it by key when the
    // task was built sorted.
    void prepare() override;
    // Runs the draw list through the pass (without a pass: no item applied).
    void execute() override;

    DrawList& drawList() { return mDrawList; }
    RenderPass* pass() const { return mpPass; }
    uint32_t lastRunCount() const { return mLastRun; }
    uint32_t itemCount() const { return mCount; }
    GeometryItem* const* items() const { return mpItems; }
    bool sorted() const { return mbSorted; }

protected:
    // For subclasses' clones: gives copy its own copy of the item array and
    // of the target and view.
    void copyItemsInto(RenderTask& copy, FrameArenas& arenas) const;

private:
    GeometryItem* const* mpItems;
    uint32_t mCount;
    RenderPass* mpPass;
    DrawList mDrawList;
    bool mbSorted;
    uint32_t mLastRun = 0;
};

// Clears the colour attachments by drawing the task's clear colour (no
// stencil, no depth), whatever the pass's own clear did.
class ClearTask : public TargetTask {
public:
    ClearTask(const char* name, PassTarget* target, RenderCamera* view) : TargetTask(name, target, view) {}
    RenderCommand* clone(FrameArenas& arenas) const override;
    void execute() override;
};

} // namespace Kiv::Rasterizer
