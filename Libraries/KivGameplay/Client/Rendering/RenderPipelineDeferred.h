#pragma once
// The deferred pipeline (kind 1). Opaque meshes fill the G-buffer, the
// light pass adds each light into lightAccum inside the same render pass,
// the luminance pass adds the surfaces' self-illumination and the
// composite turns lightAccum into the output. Then the optional stages
// (half-resolution depth, SSAO, reflective meshes), the transparents (with
// the opaques the G-buffer cannot draw), the effects, colour grading and
// anti-aliasing.
#include "KivBase/Hash/HashRegistry.h"
#include "KivGameplay/Client/Rendering/GBuffer.h"
#include "KivGameplay/Client/Rendering/LightVolumeMeshes.h"
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightList.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/VisibilityBuffer.h"

#include <cstdint>

namespace Kiv::Gameplay {

class RenderPipelineDeferred : public RenderPipeline {
public:
    static constexpr uint32_t kSceneCapacity = 4096;
    static constexpr uint32_t kReflectiveCapacity = 256;
    static constexpr uint32_t kLightCapacity = 128;
    static constexpr uint32_t kLightUniformBytes = 384;

    RenderPipelineDeferred() = default;
    ~RenderPipelineDeferred() override;

    int32_t kind() const override { return kKindDeferred; }
    // The base's size, then the G-buffer, the three volume meshes and
    // (unless the back end is of kind 0 or 5) the occlusion buffers.
    void init(Kiv::Rasterizer::RenderTarget* output) override;
    // "SurfaceLuminance.mMap" back to the default texture, the volume
    // meshes, the G-buffer, then the base's targets. Harmless twice.
    void release() override;
    void render(Kiv::Rasterizer::CommandList& list, const ViewRenderSettings& settings,
                Kiv::Rasterizer::PassTarget& output, Kiv::Rasterizer::RenderCamera& camera, void* queryContext,
                float cookieTime) override;
    bool hasDeferredLighting() const override { return true; }

    // The shadow-casting lights of the light list: the pool aged, each
    // directional, local directional or spot light with the shadow flag
    // (within the shadow distance of the camera's volume) given a caster
    // from the pool, recorded in the caster map, and its caster's shadow
    // work recorded. With shadows off only the pool is aged. After a full
    // light query its counts are logged and the request is cleared.
    void processShadowLights(Kiv::Rasterizer::CommandList& list, const ViewRenderSettings& settings,
                             const Kiv::Math::Frustum* cameraVolume);
    // This frame's caster of the light; null when it has none.
    ShadowCaster* findShadowCaster(uint32_t lightId) const;
    // The light pass, inside the open G-buffer pass after the main pass:
    // each light of the list in order, by kind; other kinds are skipped.
    void addLightTasks(Kiv::Rasterizer::CommandList& list, Kiv::Rasterizer::RenderCamera& camera);

    // The camera's matrices for the light pass: the view, its inverse, the
    // projection and the inverse of the projection with clip depth in
    // [0, 1]; and the camera's near distance.
    struct LightPassView {
        Kiv::Math::Matrix4 mView;
        Kiv::Math::Matrix4 mInverseView;
        Kiv::Math::Matrix4 mProjection;
        Kiv::Math::Matrix4 mInverseDepthProjection;
        float mNear = 0.0f;
    };
    // One light each. Directional lights are full-screen passes; the
    // others light volumes.
    void addDirectionalLight(Kiv::Rasterizer::CommandList& list, const Kiv::Rasterizer::DirLight& light,
                             const LightPassView& view);
    void addLocalDirectionalLight(Kiv::Rasterizer::CommandList& list, const Kiv::Rasterizer::LocalDirLight& light,
                                  const LightPassView& view);
    void addSpotLight(Kiv::Rasterizer::CommandList& list, const Kiv::Rasterizer::SpotLight& light,
                      const LightPassView& view);
    void addPointLight(Kiv::Rasterizer::CommandList& list, const Kiv::Rasterizer::PointLight& light,
                       const Kiv::Math::Matrix4& view, const Kiv::Math::Matrix4& projection);
    void addAmbientLight(Kiv::Rasterizer::CommandList& list, const Kiv::Rasterizer::AmbientLight& light,
                         const Kiv::Math::Matrix4& view, const Kiv::Math::Matrix4& inverseView,
                         const Kiv::Math::Matrix4& projection);

    Kiv::Rasterizer::GeometryItem* mSceneItems[kSceneCapacity] = {};
    Kiv::Rasterizer::GeometryItem* mReflectiveItems[kReflectiveCapacity] = {};
    uint8_t mLightUniforms[kLightUniformBytes] = {};
    GBuffer mGBuffer;
    Kiv::Rasterizer::VertexLayout mBoxMesh = {};
    Kiv::Rasterizer::VertexLayout mConeMesh = {};
    Kiv::Rasterizer::VertexLayout mSphereMesh = {};
    Kiv::Rasterizer::GeometryItem* mDeferredItems[kSceneCapacity] = {};
    Kiv::Rasterizer::GeometryItem* mForwardItems[kSceneCapacity] = {};
    float mCookieTime = 0.0f;
    Kiv::Rasterizer::LightList mLights;
    // Light id (hashed) to this frame's shadow caster (null included).
    Kiv::Base::HashRegistry mShadowCasterMap{uint32_t(sizeof(ShadowCaster*))};
    uint32_t mShadowCastingCount = 0;
    // Counts of the last frame, for the owner's statistics.
    uint32_t mDeferredCount = 0;
    uint32_t mForwardCount = 0;
    // The occlusion test's point and visibility buffers, one of each a
    // frame in flight, the frame's turn (0, 1, 2) and the camera matrices
    // each turn's test draws with.
    static constexpr uint32_t kOcclusionFrames = 3;
    GpuMesh mOcclusionPoints[kOcclusionFrames] = {};
    Kiv::Rasterizer::VisibilityBuffer mVisibilityBuffers[kOcclusionFrames] = {};
    uint32_t mOcclusionFrame = 0;
    Kiv::Math::Matrix4 mOcclusionView[kOcclusionFrames] = {};
    Kiv::Math::Matrix4 mOcclusionProjection[kOcclusionFrames] = {};

private:
    // What the shared set-up of the three lights with a caster reads.
    struct LitFields {
        uint32_t mId;
        float mDirection[3];
        float mColour[3];
        float mAuxValue;
        float mShadowColour[3];
        float mCutoff;
        bool mbEmitDiffuse;
        bool mbEmitSpecular;
    };
    // Zeroes lightUniforms and writes the fields every block shares; the
    // light's caster, when it has a valid one, writes its shadow fields
    // and is answered (else null).
    ShadowCaster* setUpLightBlock(const LitFields& light, const LightPassView& view);

    // Adds the occlusion test after the main pass when the back end and
    // the settings have one.
    void addOcclusionTest(Kiv::Rasterizer::CommandList& list, const ViewRenderSettings& settings,
                          const Kiv::Rasterizer::RenderCamera& camera);

    bool mbMeshesMade = false;
    bool mbOcclusionMade = false;
};

} // namespace Kiv::Gameplay
