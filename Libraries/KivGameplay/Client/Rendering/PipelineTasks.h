#pragma once
// The render commands through which the pipelines do their GPU work. Each
// holds a fixed payload of plain values and pointers, owns no memory, and
// is cloned into the frame arenas when added to a frame; the pipeline
// builds it on its stack and forgets it. execute runs on the render thread.
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Geometry/Frustum.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/Lighting/LightList.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Render resources the pipelines and the shadow casters own; the tasks only
// carry pointers to them.
struct GpuTexture;
struct GpuRenderTarget;
struct GpuProgram;
struct GpuMesh;
struct SsaoTargets;
struct ReflectionTargets;
class ShadowCaster;

// Every task copies itself whole into the frame.
template <typename Derived>
class PipelineTask : public Kiv::Rasterizer::RenderCommand {
public:
    Kiv::Rasterizer::RenderCommand* clone(Kiv::Rasterizer::FrameArenas& arenas) const override
    {
        return arenas.allocateCopy(static_cast<const Derived&>(*this));
    }
};

// The environment colour ("Environment.Color", three floats from the
// colour's bytes over 255) and, when held, the surface luminance map.
class EnvironmentColourTask : public PipelineTask<EnvironmentColourTask> {
public:
    struct Payload {
        uint8_t mColour[4] = {0, 0, 0, 0};
        GpuTexture* mpLuminance = nullptr;
        bool operator==(const Payload&) const = default;
    };
    explicit EnvironmentColourTask(const Payload& payload) : mPayload(payload) {}
    void execute() override;
    // The three floats execute sets.
    void colourFloats(float out[3]) const;
    Payload mPayload;
};

// Releases the SSAO target set and creates it again at the size.
class RecreateSsaoTargetsTask : public PipelineTask<RecreateSsaoTargetsTask> {
public:
    struct Payload {
        SsaoTargets* mpTargets = nullptr;
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
        bool operator==(const Payload&) const = default;
    };
    explicit RecreateSsaoTargetsTask(const Payload& payload) : mPayload(payload) {}
    void execute() override {}
    Payload mPayload;
};

// Releases the reflection pair and creates the full-size target over the
// depth texture and the half-size target.
class RecreateReflectionTargetsTask : public PipelineTask<RecreateReflectionTargetsTask> {
public:
    struct Payload {
        ReflectionTargets* mpTargets = nullptr;
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
        GpuTexture* mpDepth = nullptr;
        bool operator==(const Payload&) const = default;
    };
    explicit RecreateReflectionTargetsTask(const Payload& payload) : mPayload(payload) {}
    void execute() override {}
    Payload mPayload;
};

// Releases and creates the anti-aliasing copy target.
class RecreateAaTargetTask : public PipelineTask<RecreateAaTargetTask> {
public:
    struct Payload {
        GpuRenderTarget* mpTarget = nullptr;
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
        bool operator==(const Payload&) const = default;
    };
    explicit RecreateAaTargetTask(const Payload& payload) : mPayload(payload) {}
    void execute() override {}
    Payload mPayload;
};

// Releases and creates the two half-size depth targets.
class RecreateHalfDepthTargetsTask : public PipelineTask<RecreateHalfDepthTargetsTask> {
public:
    struct Payload {
        GpuRenderTarget* mpTargets[2] = {nullptr, nullptr};
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
        bool operator==(const Payload&) const = default;
    };
    explicit RecreateHalfDepthTargetsTask(const Payload& payload) : mPayload(payload) {}
    void execute() override {}
    Payload mPayload;
};

// The light occlusion test of the deferred frame.
class OcclusionTestTask : public PipelineTask<OcclusionTestTask> {
public:
    using Callback = void (*)(void* userData);
    struct Payload {
        Callback mpFill = nullptr;
        Callback mpResult = nullptr;
        void* mpPoints = nullptr;
        void* mpVisibility = nullptr;
        const Kiv::Math::Matrix4* mpView = nullptr;
        const Kiv::Math::Matrix4* mpProjection = nullptr;
        bool operator==(const Payload&) const = default;
    };
    explicit OcclusionTestTask(const Payload& payload) : mPayload(payload) {}
    void execute() override {}
    Payload mPayload;
};

// One light volume draw of the deferred light pass.
class LightVolumeTask : public PipelineTask<LightVolumeTask> {
public:
    struct Payload {
        Kiv::Math::Matrix4 mModel{};
        Kiv::Math::Matrix4 mView{};
        Kiv::Math::Matrix4 mProjection{};
        GpuProgram* mpProgram = nullptr;
        // Constants in frame memory.
        const float* mpConstants = nullptr;
        uint32_t mConstantCount = 0;
        GpuMesh* mpVolumeMesh = nullptr;
        ShadowCaster* mpCaster = nullptr;
        GpuTexture* mpTextures[2] = {nullptr, nullptr};
        uint32_t mStencilFlags = 0;
        bool operator==(const Payload& other) const;
    };
    explicit LightVolumeTask(const Payload& payload) : mPayload(payload) {}
    void execute() override {}
    Payload mPayload;
};

// Releases a shadow caster's resources and creates them for the settings.
class CreateCasterResourcesTask : public PipelineTask<CreateCasterResourcesTask> {
public:
    static constexpr uint32_t kSettingsSize = 40;
    struct Payload {
        ShadowCaster* mpCaster = nullptr;
        uint8_t mSettings[kSettingsSize] = {};
        bool operator==(const Payload&) const = default;
    };
    explicit CreateCasterResourcesTask(const Payload& payload) : mPayload(payload) {}
    void execute() override {}
    Payload mPayload;
};

// Writes the shadow render-state value the caster passes read.
class ShadowRenderValueTask : public PipelineTask<ShadowRenderValueTask> {
public:
    struct Payload {
        float mValue = 0.0f;
        bool operator==(const Payload&) const = default;
    };
    explicit ShadowRenderValueTask(const Payload& payload) : mPayload(payload) {}
    void execute() override;
    Payload mPayload;
};

// The light query's visibility test for one view: its culling volume and
// whether the camera is inside the light's box. Every light counts as
// visible until the shadow-casting lights decide by kind.
class LightVisibilityTester : public Kiv::Rasterizer::LightVisibilityTest {
public:
    bool isVisible(const Kiv::Rasterizer::Light& light) override;

    Kiv::Math::Frustum mVolume;
    bool mbCameraInside = false;
};

} // namespace Kiv::Gameplay
