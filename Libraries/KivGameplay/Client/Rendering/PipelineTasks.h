#pragma once
// The render commands through which the pipelines do their GPU work. Each
// holds a fixed payload of plain values and pointers, owns no memory, and
// is cloned into the frame arenas when added to a frame; the pipeline
// builds it on its stack and forgets it. execute runs on the render thread.
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Frustum.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Lighting/LightList.h"

namespace Kiv::Rasterizer {
class ResourceObject;
struct VisibilityBuffer;
struct Texture;
struct VertexLayout;
} // namespace Kiv::Rasterizer

#include <cstdint>

namespace Kiv::Gameplay {

// Render resources the pipelines and the shadow casters own; the tasks only
// carry pointers to them. The SSAO set is two colour targets and a blur
// pair; the reflection pair a full-size target over the output's depth and
// a half-size one.
using GpuTexture = Kiv::Rasterizer::Texture;
using GpuRenderTarget = Kiv::Rasterizer::OffscreenTarget;
using SsaoTargets = Kiv::Rasterizer::ViewTargets;
using ReflectionTargets = Kiv::Rasterizer::TargetPair;
using GpuMesh = Kiv::Rasterizer::VertexLayout;
class ShadowCaster;

// Every task holds its payload and copies itself whole into the frame.
// Tasks whose work the render back end does not do yet run nothing.
template <typename Derived, typename PayloadType>
class PipelineTask : public Kiv::Rasterizer::RenderCommand {
public:
    using Payload = PayloadType;
    explicit PipelineTask(const Payload& payload) : mPayload(payload) {}
    Kiv::Rasterizer::RenderCommand* clone(Kiv::Rasterizer::FrameArenas& arenas) const override
    {
        return arenas.allocateCopy(static_cast<const Derived&>(*this));
    }
    void execute() override {}

    Payload mPayload;
};

// The environment colour ("Environment.Color", three floats from the
// colour's bytes over 255) and, when held, the surface luminance map, as
// the resource its owner binds, written into the global shader parameters.
struct EnvironmentColourPayload {
    uint8_t mColour[4] = {0, 0, 0, 0};
    Kiv::Rasterizer::ResourceObject* mpLuminance = nullptr;
    bool operator==(const EnvironmentColourPayload&) const = default;
};

class EnvironmentColourTask : public PipelineTask<EnvironmentColourTask, EnvironmentColourPayload> {
public:
    using PipelineTask::PipelineTask;
    void execute() override;
    // The three floats execute sets.
    void colourFloats(float out[3]) const;
};

// Releases the SSAO target set and creates it again at the size.
struct RecreateSsaoTargetsPayload {
    SsaoTargets* mpTargets = nullptr;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool operator==(const RecreateSsaoTargetsPayload&) const = default;
};

class RecreateSsaoTargetsTask : public PipelineTask<RecreateSsaoTargetsTask, RecreateSsaoTargetsPayload> {
public:
    using PipelineTask::PipelineTask;
    void execute() override;
};

// Releases the reflection pair and creates the full-size target over the
// depth texture and the half-size target.
struct RecreateReflectionTargetsPayload {
    ReflectionTargets* mpTargets = nullptr;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    GpuTexture* mpDepth = nullptr;
    bool operator==(const RecreateReflectionTargetsPayload&) const = default;
};

class RecreateReflectionTargetsTask
    : public PipelineTask<RecreateReflectionTargetsTask, RecreateReflectionTargetsPayload> {
public:
    using PipelineTask::PipelineTask;
    void execute() override;
};

// Releases and creates the anti-aliasing copy target (RGBA8, each side at
// least 1).
struct RecreateAaTargetPayload {
    GpuRenderTarget* mpTarget = nullptr;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool operator==(const RecreateAaTargetPayload&) const = default;
};

class RecreateAaTargetTask : public PipelineTask<RecreateAaTargetTask, RecreateAaTargetPayload> {
public:
    using PipelineTask::PipelineTask;
    void execute() override;
};

// Releases the two half-size targets and creates both, RGBA8 with depth.
struct RecreateHalfDepthTargetsPayload {
    GpuRenderTarget* mpTargets[2] = {nullptr, nullptr};
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool operator==(const RecreateHalfDepthTargetsPayload&) const = default;
};

class RecreateHalfDepthTargetsTask
    : public PipelineTask<RecreateHalfDepthTargetsTask, RecreateHalfDepthTargetsPayload> {
public:
    using PipelineTask::PipelineTask;
    void execute() override;
};

// The occlusion test of the deferred frame, inside the open G-buffer pass
// after the main pass. Fill writes up to capacity point positions (three
// floats each) and answers the count; result hears each point's
// visibility (1.0 or 0.0).
using OcclusionFill = uint32_t (*)(float* points, uint32_t capacity, uint32_t flags);
using OcclusionResult = void (*)(float visibility, uint32_t index);
constexpr uint32_t kOcclusionPointCapacity = 1024;
struct OcclusionTestPayload {
    OcclusionFill mpFill = nullptr;
    OcclusionResult mpResult = nullptr;
    GpuMesh* mpPoints = nullptr;
    Kiv::Rasterizer::VisibilityBuffer* mpVisibility = nullptr;
    const Kiv::Math::Matrix4* mpView = nullptr;
    const Kiv::Math::Matrix4* mpProjection = nullptr;
    bool operator==(const OcclusionTestPayload&) const = default;
};

// The frame's points, filled now, are drawn with the point depth test into
// the frame's visibility buffer; the buffer is then read, which the GPU
// last wrote for the draw made with these buffers three frames earlier,
// and zeroed for this frame's draw.
class OcclusionTestTask : public PipelineTask<OcclusionTestTask, OcclusionTestPayload> {
public:
    using PipelineTask::PipelineTask;
    void execute() override;
    static constexpr uint32_t kPointDepthTestProgram = 69;
    // Bytes of the visibility buffer on back-end kinds 2 and 3, and on the
    // others.
    static constexpr uint32_t kWideVisibilityBytes = 4096;
    static constexpr uint32_t kVisibilityBytes = 1024;
};

// One light volume draw of the deferred light pass, inside the open
// G-buffer pass: with the stencil mark, the volume's front faces first
// count the pixels whose surface lies in front of the volume; the lighting
// draw of its back faces then adds into lightAccum only where the count is
// 0 (and puts it back to 0 elsewhere); with the stencil clear, the front
// faces again zero what the mark left where no back face was drawn.
constexpr uint32_t kLightVolumeConstants = 112;
struct LightVolumePayload {
    Kiv::Math::Matrix4 mModel{};
    Kiv::Math::Matrix4 mView{};
    Kiv::Math::Matrix4 mProjection{};
    uint32_t mProgram = 0;
    float mConstants[kLightVolumeConstants] = {};
    uint32_t mConstantCount = 0;
    GpuMesh* mpVolumeMesh = nullptr;
    ShadowCaster* mpCaster = nullptr;
    GpuTexture* mpCookie = nullptr;
    GpuTexture* mpSecondTexture = nullptr;
    uint8_t mStencilClear = 0;
    uint8_t mStencilMark = 0;
    bool operator==(const LightVolumePayload& other) const;
};

class LightVolumeTask : public PipelineTask<LightVolumeTask, LightVolumePayload> {
public:
    // The program of the stencil draws, and the cookie's texture slot.
    static constexpr uint32_t kPassthroughProgram = 68;
    static constexpr uint32_t kCookieSlot = 4;

    using PipelineTask::PipelineTask;
    void execute() override;
    // The render states of the three draws (first, second word).
    static void markState(uint64_t out[2]);
    static void lightingState(bool marked, uint64_t out[2]);
    static void clearState(uint64_t out[2]);
};

// Releases a shadow caster's resources and creates them for the settings.
constexpr uint32_t kCasterSettingsSize = 40;
struct CreateCasterResourcesPayload {
    ShadowCaster* mpCaster = nullptr;
    uint8_t mSettings[kCasterSettingsSize] = {};
    bool operator==(const CreateCasterResourcesPayload&) const = default;
};

class CreateCasterResourcesTask : public PipelineTask<CreateCasterResourcesTask, CreateCasterResourcesPayload> {
public:
    static constexpr uint32_t kSettingsSize = kCasterSettingsSize;
    using PipelineTask::PipelineTask;
    void execute() override;
};

// Writes the shadow render-state value the caster passes read.
struct ShadowRenderValuePayload {
    float mValue = 0.0f;
    bool operator==(const ShadowRenderValuePayload&) const = default;
};

class ShadowRenderValueTask : public PipelineTask<ShadowRenderValueTask, ShadowRenderValuePayload> {
public:
    using PipelineTask::PipelineTask;
    void execute() override;
};

// The light query's visibility test for one view: its culling volume and
// whether the camera (the volume's eye) is inside local directional
// lights' boxes. By kind: the ambient and local directional boxes, the
// point sphere and the spot cone against the volume, visible unless wholly
// outside; directional lights are always visible.
class LightVisibilityTester : public Kiv::Rasterizer::LightVisibilityTest {
public:
    bool isVisible(const Kiv::Rasterizer::Light& light) override;

    Kiv::Math::Frustum mVolume;
    bool mbCameraInside = false;
};

} // namespace Kiv::Gameplay
