#pragma once
// A small 3D scene inside the user interface: meshes (static, or skinned
// with their animations), meshes and particle effects attached to a bone
// of another mesh, and lights of the view's own, drawn by a deferred
// pipeline of its own into the node's render target and composed into the
// screen like any other view. The player turns the model by dragging; it
// swings back once released.
//
// Each view takes one bit of a process-wide set of light-mask bits (bit 0
// stays with the game world); its lights and effects carry only that bit
// and its pipeline asks only for lights of that bit, so they light only
// this view's scene. The sixteenth view alive at once gets mask 0.
//
// An empty view draws one cleared frame and then skips rendering until a
// mesh is added or a particle of its effects is alive.
//
// Matrices are 16 floats with the translation in 12..14 (Kiv::Math::
// Matrix4). Frame thread only.
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Frustum.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Render/ViewRTNode.h"
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivParticles/ParticleGeometryEngine.h"
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Frame/RenderContext.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Composite {
class Event;
}
namespace Kiv::Particles {
class EffectInstance;
}
namespace Kiv::Rasterizer {
class Light;
struct AnimClipInstance;
struct AnimClipResource;
struct AnimSkeleton;
struct Texture;
} // namespace Kiv::Rasterizer

namespace Kiv::Solvane {

class MeshView;

constexpr uint16_t kMeshViewNoBone = 0xFFFF;

// One mesh of the view: its instance, its own transform (from markup), the
// world transform the view's update makes, and, when attached, the parent
// mesh and bone it follows.
class MeshViewMesh : public Kiv::Rasterizer::MeshSource {
public:
    struct Animation {
        Kiv::Rasterizer::AnimClipResource* mpClip = nullptr;
        Kiv::Rasterizer::AnimClipInstance* mpInstance = nullptr;
        float mWeight = 1.0f;
        float mSpeed = 1.0f;
    };

    MeshViewMesh();
    ~MeshViewMesh() override;

    Kiv::Rasterizer::MeshBinding* getMeshBinding() override { return &mBinding; }
    const float* getWorldTransform() override { return mWorld.m; }

    bool isSkinned() const { return mbSkinned; }
    // Only the active mesh's animations are advanced; a static mesh stays
    // inactive.
    void setActive(bool on) { mbActive = on && mbSkinned; }
    bool isActive() const { return mbActive; }
    bool isRoot() const { return mpParent == nullptr; }
    // The bone's model-space position and rotation (quaternion x, y, z, w)
    // in the current pose; false for a mesh without a skeleton or a bone it
    // lacks.
    bool boneTransform(uint16_t bone, float position[3], float rotation[4]) const;

    Kiv::Rasterizer::MeshBinding mBinding;
    Kiv::Rasterizer::AnimSkeleton* mpSkeleton = nullptr;
    Kiv::Rasterizer::AnimClipList mPose{};
    std::vector<Animation> mAnimations;
    Kiv::Math::Matrix4 mTransform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    Kiv::Math::Matrix4 mWorld{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    MeshViewMesh* mpParent = nullptr;
    uint16_t mBone = kMeshViewNoBone;
    bool mbSkinned = false;
    bool mbActive = false;
};

// One particle effect of the view, drawn by the particle engine, with an
// optional bone attachment as for meshes.
class MeshViewEffect : public Kiv::Particles::ParticleDrawItem {
public:
    Kiv::Particles::EffectInstance* getGeometry() const override { return mpInstance; }
    const float* getTransform() const override;
    // The live particles of its emitters.
    uint32_t liveParticles() const;

    Kiv::Particles::EffectInstance* mpInstance = nullptr;
    Kiv::Math::Matrix4 mTransform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    MeshViewMesh* mpParent = nullptr;
    uint16_t mBone = kMeshViewNoBone;
};

class MeshView : public Kiv::Composite::ViewRTNode {
public:
    enum class Projection : uint8_t { Perspective, Orthographic };

    static constexpr uint16_t kInitialFreeLightMasks = 0xFFFE;
    static constexpr float kDragSensitivity = 0.1f;
    static constexpr float kMaxRotation = 45.0f;
    static constexpr float kSwingBack = 0.9f;
    static constexpr uint32_t kAmbientOcclusionFormat = 15;
    static constexpr const char* kDepthBufferParam = "DepthBuffer.mMap";

    // The defaults: perspective, 40 degrees, 0.1 to 1000, eye (0, 3, 4)
    // looking at the origin with Y up, clear colour 0, no pivot; a light
    // mask bit taken from the process's set.
    MeshView();
    ~MeshView() override;
    MeshView(const MeshView&) = delete;
    MeshView& operator=(const MeshView&) = delete;

    // The element's setters, in the order the element applies them.
    // Colour channels 0..1; stored with red, green and blue times alpha.
    void setClearColor(float r, float g, float b, float a);
    // False, with one Warning and the camera kept, when the eye is on the
    // target, the up vector is parallel to the view direction or a value
    // is not finite.
    bool setCamera(const Kiv::Math::Vector3& eye, const Kiv::Math::Vector3& target, const Kiv::Math::Vector3& up);
    void setPerspective(float fieldOfView, float nearPlane, float farPlane);
    void setOrthographic(float left, float right, float top, float bottom, float nearPlane, float farPlane);
    // Colour packed with red in the low byte.
    void setAmbientOcclusion(bool enabled, uint32_t rgba, float kernel);
    void setPivotOffset(const Kiv::Math::Vector3& offset) { mPivotOffset = offset; }
    void setPivotBone(uint16_t bone) { mPivotBone = bone; }
    void setShadows(bool on) { mbShadows = on; }
    // The view is drawn through the atlas image (its alpha); an empty
    // atlas or image draws the view unmasked.
    void setMaskImage(const char* atlas, const char* image);
    void setColorLut(const char* texture);
    // The base view's content scale (resolution factor), dynamic scale
    // (render scale) and tint.
    void setContentScale(float scale) { setResolutionFactor(scale); }
    void setDynamicScale(float scale) { setRenderScale(scale); }
    void setTint(uint32_t rgba) { setColor(rgba); }

    // Content. Meshes and effects are owned by the view; a mesh attached
    // to a parent follows the parent's bone.
    MeshViewMesh* addStaticMesh(const char* resource);
    MeshViewMesh* addSkinnedMesh(const char* resource, const char* skeleton);
    void attachMesh(MeshViewMesh* mesh, MeshViewMesh* parent, uint16_t bone);
    void setMeshTransform(MeshViewMesh* mesh, const Kiv::Math::Matrix4& transform);
    // An instance of the named clip on a skinned mesh, at speed 1; null for
    // a static mesh, a clip that cannot be had or a full pose. The mesh's
    // animations then blend by their weights' shares of the sum (equal
    // shares when the weights sum to 0 or less).
    Kiv::Rasterizer::AnimClipInstance* addAnimation(MeshViewMesh* mesh, const char* clip, float weight);
    // Directions are normalised; one shorter than 2^-23, or of squared
    // length below 1e-4, keeps the renderer's default direction. Null
    // without the renderer's lights.
    Kiv::Rasterizer::Light* addDirectionalLight(const Kiv::Math::Vector3& direction, const Kiv::Math::Vector3& colour,
                                                float intensity);
    Kiv::Rasterizer::Light* addOmniLight(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& colour);
    // An instance of the named effect that is never culled, finishes on
    // stop exactly when every emitter kills its particles on stop, and
    // carries the view's light mask; null without the particle system or
    // the effect.
    MeshViewEffect* addParticleEffect(const char* effect);
    void attachEffect(MeshViewEffect* effect, MeshViewMesh* parent, uint16_t bone);
    void setEffectTransform(MeshViewEffect* effect, const Kiv::Math::Matrix4& transform);
    void restartEffect(MeshViewEffect* effect);
    void stopEffect(MeshViewEffect* effect);
    // Global time: the effect runs on the unscaled frame delta.
    void setEffectTimer(MeshViewEffect* effect, bool globalTime);
    // Asks the particle system to release the instance and forgets it.
    void removeEffect(MeshViewEffect* effect);

    // Through the mask once its texture is ready: the view's texture and
    // the mask's, the built-in two-texture mask shader and the mask's
    // rectangle; else as the base view.
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    const Kiv::Rasterizer::Program* getShader() override;
    uint32_t getShaderParams(float* out) override;
    // The mask shader's rectangle (u, v, width, height in image
    // coordinates, the atlas's first row at v = 1) for an atlas image of
    // the texture, so that the image spans the drawn part of the view's
    // texture (the render scale); the vertical direction follows how the
    // back-end kind keeps targets (kinds 1, 3 and 5 have them the other
    // way up from the rest).
    static void maskRectangle(float x, float y, float width, float height, float textureWidth, float textureHeight,
                              float renderScale, int32_t backendKind, float out[4]);
    bool isMasked() const;

    // The active mesh's animations, pivot turn, bone attachments, the base
    // view, then the swing back while not dragging.
    void onFrame(float dt) override;

    // Pointer handling (press captures the pointer).
    void onPress(const void* pointer, float x, float y);
    void onMove(float x, float y);
    void onRelease(const void* pointer);

    // The camera's view matrix and its inverse (the camera's world matrix).
    const Kiv::Math::Matrix4& viewMatrix() const { return mView; }
    const Kiv::Math::Matrix4& cameraWorld() const { return mCameraWorld; }
    // The projection for the aspect (width / height).
    Kiv::Math::Matrix4 projectionMatrix(float aspect) const;
    const Kiv::Math::Vector3& eye() const { return mEye; }
    const Kiv::Math::Vector3& target() const { return mTarget; }
    const Kiv::Math::Vector3& up() const { return mUp; }
    Projection projection() const { return mProjection; }
    float fieldOfView() const { return mFieldOfView; }
    float nearPlane() const { return mNear; }
    float farPlane() const { return mFar; }
    const float* clearColor() const { return mClearColor; }
    // The clear colour as bytes, each channel x 255.999 rounded down.
    void packedClearColor(uint8_t out[4]) const;
    bool isAmbientOcclusionEnabled() const { return mbAmbientOcclusion; }
    uint32_t ambientOcclusionColor() const { return mAmbientOcclusionColor; }
    float ambientOcclusionKernel() const { return mAmbientOcclusionKernel; }
    Kiv::Rasterizer::Texture* ambientOcclusionTexture(uint32_t index) const
    {
        return index < 2 ? mpAmbientOcclusion[index] : nullptr;
    }
    bool hasShadows() const { return mbShadows; }
    const Kiv::Base::String& maskAtlas() const { return mMaskAtlas; }
    const Kiv::Base::String& maskImage() const { return mMaskImage; }
    const Kiv::Base::String& colorLut() const { return mColorLut; }
    const Kiv::Math::Vector3& pivotOffset() const { return mPivotOffset; }
    uint16_t pivotBone() const { return mPivotBone; }
    uint16_t lightMask() const { return mLightMask; }
    const float* rotation() const { return mRotation; }
    bool isDragging() const { return mbDragging; }
    bool emptyFrameDrawn() const { return mbEmptyFrameDrawn; }
    uint32_t renderedFrames() const { return mRenderedFrames; }
    const std::vector<std::unique_ptr<MeshViewMesh>>& meshes() const { return mMeshes; }
    const std::vector<std::unique_ptr<MeshViewEffect>>& effects() const { return mEffects; }
    const std::vector<Kiv::Rasterizer::Light*>& lights() const { return mLights; }
    Kiv::Gameplay::RenderPipelineDeferred* pipeline() const { return mpPipeline.get(); }
    Kiv::Rasterizer::RenderContext& renderContext() { return mContext; }
    const Kiv::Gameplay::ViewRenderSettings& renderSettings() const { return mSettings; }
    // The live particles of every effect.
    uint32_t liveParticles() const;

    // The process's free light-mask bits.
    static uint16_t freeLightMasks();

    // The pipeline's scene query: pass bit 0 the meshes, bit 1 the
    // effects after them; the meshes also for the shadow casters.
    static uint32_t queryScene(Kiv::Rasterizer::GeometryItem** out, uint32_t capacity, uint32_t passKind,
                               void* queryContext, uint32_t flags, void* userData);
    // The render context's callback: no light probe lights the scene.
    static void setGlobalParams(Kiv::Rasterizer::RenderContext& context, Kiv::Rasterizer::GlobalShaderParams& params,
                                void* userData);

protected:
    // The pipeline takes the new target; with ambient occlusion on, its
    // textures are made again at a quarter size. The empty frame is drawn
    // again.
    void onResourcesCreated() override;

private:
    static void renderCallback(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::ViewNode* node,
                               Kiv::Composite::RenderView& view, void* userData);
    void render();
    void recreateAmbientOcclusion();
    void releaseAmbientOcclusion();
    // Translation by -P, the turn about Y, translation by P.
    Kiv::Math::Matrix4 pivotTurn(const MeshViewMesh& mesh) const;
    Kiv::Math::Matrix4 boneMatrix(const MeshViewMesh& parent, uint16_t bone) const;
    void onPointerPressed(Kiv::Composite::Event& event, uint64_t);
    void onPointerMoved(Kiv::Composite::Event& event, uint64_t);
    void onPointerReleased(Kiv::Composite::Event& event, uint64_t);

    std::unique_ptr<Kiv::Gameplay::RenderPipelineDeferred> mpPipeline;
    Kiv::Rasterizer::RenderContext mContext{this};
    Kiv::Gameplay::ViewRenderSettings mSettings{};
    Kiv::Rasterizer::RenderCamera mRenderCamera{};
    Kiv::Math::Frustum mFrustum{};

    Kiv::Math::Vector3 mEye{0.0f, 3.0f, 4.0f};
    Kiv::Math::Vector3 mTarget{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mUp{0.0f, 1.0f, 0.0f};
    Kiv::Math::Matrix4 mView{};
    Kiv::Math::Matrix4 mCameraWorld{};
    Projection mProjection = Projection::Perspective;
    float mFieldOfView = 40.0f;
    float mNear = 0.1f;
    float mFar = 1000.0f;
    float mLeft = 0.0f;
    float mRight = 0.0f;
    float mTop = 0.0f;
    float mBottom = 0.0f;

    float mClearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool mbAmbientOcclusion = false;
    uint32_t mAmbientOcclusionColor = 0xFF000000u;
    float mAmbientOcclusionKernel = 0.2f;
    Kiv::Rasterizer::Texture* mpAmbientOcclusion[2] = {};
    bool mbShadows = false;
    Kiv::Base::String mMaskAtlas;
    Kiv::Base::String mMaskImage;
    Kiv::Composite::TextureRef mMask;
    Kiv::Base::String mColorLut;
    Kiv::Math::Vector3 mPivotOffset{0.0f, 0.0f, 0.0f};
    uint16_t mPivotBone = kMeshViewNoBone;

    std::vector<std::unique_ptr<MeshViewMesh>> mMeshes;
    std::vector<std::unique_ptr<MeshViewEffect>> mEffects;
    std::vector<Kiv::Rasterizer::Light*> mLights;
    uint16_t mLightMask = 0;

    float mLastPointer[2] = {0.0f, 0.0f};
    float mRotation[2] = {0.0f, 0.0f};
    float mSensitivity[2] = {kDragSensitivity, kDragSensitivity};
    bool mbDragging = false;
    const void* mpPointer = nullptr;

    bool mbEmptyFrameDrawn = false;
    uint32_t mRenderedFrames = 0;
    // Whether the trace has named the first frame drawn with meshes.
    bool mbSceneTraced = false;
    float mElapsedTime = 0.0f;
};

} // namespace Kiv::Solvane
