#pragma once
// Shadow casters bind one shadow-casting light to its shadowing
// technique(s) and decide each frame whether the maps are created, drawn
// or kept; shadow views turn a light into the view, projection and culling
// volume its technique draws with. Casters live in the pool; the light pass
// asks them for the filter kind, the shadow textures and the constants.
#include "KivGameplay/Client/Shadowing/ShadowCasterPool.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class CommandList;
class ResourceObject;
} // namespace Kiv::Rasterizer

namespace Kiv::Gameplay {

// Caster filters handed to the scene query with the shadow-caster pass:
// the cached variance map, the per-frame map beside it, every caster.
constexpr uint32_t kCasterFilterStatic = 8;
constexpr uint32_t kCasterFilterDynamic = 16;
constexpr uint32_t kCasterFilterAll = 0;
// What a scene query answers at most for one shadow view.
constexpr uint32_t kShadowQueryCapacity = 4096;

// A light's view for its shadow maps; the fits fill the descriptor.
class LightShadowView {
public:
    virtual ~LightShadowView() = default;
    // The view for the cached (static) map.
    virtual void fitStatic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                           LightShadowDescriptor& out) = 0;
    // The view for the per-frame map.
    virtual void fitDynamic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                            LightShadowDescriptor& out) = 0;
};

// A directional light fitted to the casters (and, for the per-frame map,
// to the view): its direction, a copy of the camera's culling volume, the
// settings' bounds callback and ignore-view-bounds flag.
class DirectionalShadowView : public LightShadowView {
public:
    DirectionalShadowView(const float direction[3], const Kiv::Math::Frustum* cameraVolume,
                          ShadowBoundsCallback boundsCallback, bool ignoreViewBounds);
    // Without view points.
    void fitStatic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                   LightShadowDescriptor& out) override;
    // With the callback's eight points, none when the view bounds are
    // ignored, else the camera volume's corners.
    void fitDynamic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                    LightShadowDescriptor& out) override;

    // Both fits: the casters' bounds, the fitted view and the orthographic
    // projection of the extents.
    void fit(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
             const Kiv::Math::Vector3* viewPoints, LightShadowDescriptor& out);

    Kiv::Math::Vector3 mDirection;
    Kiv::Math::Frustum mCameraVolume;
    bool mbHasCameraVolume = false;
    ShadowBoundsCallback mpBoundsCallback;
    bool mbIgnoreViewBounds;
};

// A box light (local directional) by its transform.
class BoxShadowView : public LightShadowView {
public:
    explicit BoxShadowView(const Kiv::Math::Matrix4& transform) : mTransform(transform) {}
    void fitStatic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                   LightShadowDescriptor& out) override;
    void fitDynamic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                    LightShadowDescriptor& out) override;

    Kiv::Math::Matrix4 mTransform;
};

// A spot light's cone: transform, field of view (degrees), near and far.
class SpotShadowView : public LightShadowView {
public:
    SpotShadowView(const Kiv::Math::Matrix4& transform, float fieldOfView, float nearZ, float farZ)
        : mTransform(transform), mFieldOfView(fieldOfView), mNear(nearZ), mFar(farZ)
    {
    }
    void fitStatic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                   LightShadowDescriptor& out) override;
    void fitDynamic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                    LightShadowDescriptor& out) override;

    Kiv::Math::Matrix4 mTransform;
    float mFieldOfView;
    float mNear;
    float mFar;
};

// Casters' bounds: the union of the sources' mesh bounds moved by their
// world matrices (each moved box taken as its axis-aligned extent); sources
// whose mesh or matrix is not there yet are skipped. False, leaving the
// unit box around the origin, when none contributes.
bool casterBounds(Kiv::Rasterizer::GeometryItem* const* items, uint32_t count, Kiv::Math::Vector3& outMin,
                  Kiv::Math::Vector3& outMax);

// The orthographic projection of fitted extents (column-major).
Kiv::Math::Matrix4 orthographicProjection(const ShadowExtents& extents);

class ShadowCaster {
public:
    static constexpr uint32_t kNoLight = 0xffffffffu;

    ShadowCaster(const ShadowSettings& settings, int32_t sizeShift) : mSizeShift(sizeShift), mSettings(settings) {}
    virtual ~ShadowCaster() = default;
    ShadowCaster(const ShadowCaster&) = delete;
    ShadowCaster& operator=(const ShadowCaster&) = delete;

    // Whether the caster fits the settings record and shift.
    virtual bool matches(const ShadowSettings& settings, int32_t sizeShift) const = 0;
    // True: gives up its light every frame.
    virtual bool isTransient() const = 0;
    virtual void setLightId(uint32_t lightId) { (void)lightId; }
    // Records this frame's shadow work.
    virtual void render(Kiv::Rasterizer::CommandList& list, LightShadowView& view, SceneQuery query,
                        void* userData, float renderValue) = 0;
    // Its techniques have their resources.
    virtual bool isValid() const = 0;
    virtual void invalidate() { mbInvalidated = true; }
    // 0 depth map, 1 variance map, 2 both.
    virtual int32_t filterKind() const = 0;
    virtual int32_t textureCount() const = 0;
    virtual Kiv::Rasterizer::ResourceObject* texture(int32_t index) = 0;
    // The techniques' shadow constants into the light's block (floats).
    virtual void fillUniforms(const Kiv::Math::Matrix4& inverseView, float* constants, uint32_t floatCount) = 0;
    virtual void createResources(const ShadowSettings& settings) = 0;
    virtual void releaseResources() = 0;
    virtual void setParamA(float value) { mParamA = value; }
    virtual void setParamB(float value) { mParamB = value; }
    virtual float getParamA() const { return mParamA; }
    virtual float getParamB() const { return mParamB; }

    bool invalidated() const { return mbInvalidated; }
    int32_t sizeShift() const { return mSizeShift; }
    const ShadowSettings& settings() const { return mSettings; }

protected:
    // The create-resources task with the settings copy; the flag cleared.
    void scheduleResources(Kiv::Rasterizer::CommandList& list);
    // The render-value task.
    static void addRenderValue(Kiv::Rasterizer::CommandList& list, float value);
    // One technique's per-frame map: size from its map, the dynamic fit,
    // the parameters handed on, its caster pass.
    void generateDynamic(Kiv::Rasterizer::CommandList& list, ShadowingTechniqueShadowMap& technique,
                         LightShadowView& view, SceneQuery query, void* userData, uint32_t filter);

    float mParamA = 1.0f;
    float mParamB = 0.0f;
    int32_t mSizeShift;
    bool mbInvalidated = false;
    ShadowSettings mSettings;
};

// A cached variance map, drawn again only when its light changes.
class ShadowCasterVariance : public ShadowCaster {
public:
    using ShadowCaster::ShadowCaster;
    bool matches(const ShadowSettings& settings, int32_t sizeShift) const override;
    bool isTransient() const override { return false; }
    void setLightId(uint32_t lightId) override { mLightId = lightId; }
    void render(Kiv::Rasterizer::CommandList& list, LightShadowView& view, SceneQuery query, void* userData,
                float renderValue) override;
    bool isValid() const override { return mVsm.hasResources(); }
    int32_t filterKind() const override { return kShadowKindVariance; }
    // The moments from slot 2 on; slots 0 and 1 the all-zero texture.
    int32_t textureCount() const override { return mVsm.getTextureCount() + 2; }
    Kiv::Rasterizer::ResourceObject* texture(int32_t index) override;
    void fillUniforms(const Kiv::Math::Matrix4& inverseView, float* constants, uint32_t floatCount) override;
    void createResources(const ShadowSettings& settings) override;
    void releaseResources() override;

    uint32_t lightId() const { return mLightId; }
    uint32_t renderedLightId() const { return mRenderedLightId; }
    ShadowingTechniqueVSM& vsm() { return mVsm; }

protected:
    // The cached map when the light changed (and static maps are drawn).
    void renderStatic(Kiv::Rasterizer::CommandList& list, LightShadowView& view, SceneQuery query, void* userData);
    // Schedules the resources when invalid; true when drawing may go on.
    bool prepare(Kiv::Rasterizer::CommandList& list, float renderValue);

    ShadowingTechniqueVSM mVsm;
    uint32_t mLightId = kNoLight;
    uint32_t mRenderedLightId = kNoLight;
};

// The cached variance map plus a masked depth map drawn every frame.
class ShadowCasterVarianceWithMap : public ShadowCasterVariance {
public:
    using ShadowCasterVariance::ShadowCasterVariance;
    bool matches(const ShadowSettings& settings, int32_t sizeShift) const override;
    void render(Kiv::Rasterizer::CommandList& list, LightShadowView& view, SceneQuery query, void* userData,
                float renderValue) override;
    bool isValid() const override { return mVsm.hasResources() && mMask.hasResources(); }
    int32_t filterKind() const override { return kShadowKindVarianceWithMap; }
    // Slots 0 and 1 the mask technique's, then the moments.
    Kiv::Rasterizer::ResourceObject* texture(int32_t index) override;
    void fillUniforms(const Kiv::Math::Matrix4& inverseView, float* constants, uint32_t floatCount) override;
    void createResources(const ShadowSettings& settings) override;
    void releaseResources() override;

    ShadowingTechniqueShadowMapMask& mask() { return mMask; }

private:
    ShadowingTechniqueShadowMapMask mMask;
};

// A masked depth map drawn every frame.
class ShadowCasterMasked : public ShadowCaster {
public:
    using ShadowCaster::ShadowCaster;
    bool matches(const ShadowSettings& settings, int32_t sizeShift) const override;
    bool isTransient() const override { return true; }
    void render(Kiv::Rasterizer::CommandList& list, LightShadowView& view, SceneQuery query, void* userData,
                float renderValue) override;
    bool isValid() const override { return mMask.hasResources(); }
    int32_t filterKind() const override { return kShadowKindDepth; }
    int32_t textureCount() const override { return 2; }
    Kiv::Rasterizer::ResourceObject* texture(int32_t index) override { return mMask.getTexture(index); }
    void fillUniforms(const Kiv::Math::Matrix4& inverseView, float* constants, uint32_t floatCount) override;
    void createResources(const ShadowSettings& settings) override;
    void releaseResources() override { mMask.destroyShadowMapResources(); }

    ShadowingTechniqueShadowMapMask& mask() { return mMask; }

private:
    ShadowingTechniqueShadowMapMask mMask;
};

// A plain depth map drawn every frame.
class ShadowCasterDepth : public ShadowCaster {
public:
    using ShadowCaster::ShadowCaster;
    bool matches(const ShadowSettings& settings, int32_t sizeShift) const override;
    bool isTransient() const override { return true; }
    void render(Kiv::Rasterizer::CommandList& list, LightShadowView& view, SceneQuery query, void* userData,
                float renderValue) override;
    bool isValid() const override { return mMap.hasResources(); }
    int32_t filterKind() const override { return kShadowKindDepth; }
    int32_t textureCount() const override { return 1; }
    // The map, or the all-0xFF texture while it has none.
    Kiv::Rasterizer::ResourceObject* texture(int32_t index) override;
    void fillUniforms(const Kiv::Math::Matrix4& inverseView, float* constants, uint32_t floatCount) override;
    void createResources(const ShadowSettings& settings) override;
    void releaseResources() override { mMap.destroyShadowMapResources(); }

    ShadowingTechniqueShadowMap& map() { return mMap; }

private:
    ShadowingTechniqueShadowMap mMap;
};

// By the settings' kind: 2 variance with map, 1 variance, otherwise masked
// when the caster mask is asked for, else depth. No resources yet.
ShadowCaster* createShadowCaster(const ShadowSettings& settings, int32_t sizeShift);

// Floats of the light blocks' shadow fields (the offsets the light shaders
// declare): shadow colour and kernel at 36, the PCSS pair at 40, the VSM
// pair at 42, the light view-projection at 48, the VSM matrix at 64 and
// its row at 80.
enum : uint32_t {
    kLightBlockShadowColour = 36,
    kLightBlockPcss = 40,
    kLightBlockVsm = 42,
    kLightBlockShadowViewProj = 48,
    kLightBlockVsmViewProj = 64,
    kLightBlockVsmRow2 = 80,
    kLightBlockShadowFloats = 96,
};

} // namespace Kiv::Gameplay
