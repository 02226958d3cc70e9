/*
 * Renders a small 3D scene of meshes, lights and particle effects into a UI node's own target
 * through a private deferred pipeline. Content is added through the add and attach calls and owned
 * by the view; onFrame advances the poses and derives the world matrices, and the draw callback
 * then leads to render, which hands the pipeline a camera, fresh settings and queryScene to fetch
 * the geometry. One bit of a shared 16-bit mask ties the view's lights and effects to its own
 * rendering. Pointer drags turn the root meshes, which swing back once released.
 */
#include "Client/Views/HUD/MeshView.h"

#include "Client/App/HostHooks.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivParticles/EffectInstance.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivRasterizer/Geometry/SkinnedMeshGeometryEngine.h"
#include "KivRasterizer/Geometry/StaticMeshGeometryEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace M = Kiv::Math;
namespace P = Kiv::Particles;
namespace R = Kiv::Rasterizer;

namespace {

constexpr float kPi = 3.14159265358979f;
// The light groups the pipelines ask their views' lights from.
constexpr uint16_t kViewLightGroups = 2;
constexpr float kTinyLength = 1.0f / 8388608.0f; // 2^-23
constexpr float kTinySquaredLength = 1e-4f;
// The built-in program that draws texture 0 through the alpha of texture 1.
constexpr uint32_t kMaskShader = 18;

// The bits no live view holds; bit 0 stays with the game world.
uint16_t gFreeLightMasks = MeshView::kInitialFreeLightMasks;

// Hands out the lowest free bit and removes it from the pool: of 0x000C it returns 0x0004 and
// leaves 0x0008. With no bit left the result is 0, which returnLightMask can take back without
// changing the pool.
uint16_t takeLightMask()
{
    if (gFreeLightMasks == 0)
        return 0;
    const uint16_t bit = uint16_t(gFreeLightMasks & uint16_t(-int32_t(gFreeLightMasks)));
    gFreeLightMasks = uint16_t(gFreeLightMasks & ~bit);
    return bit;
}

void returnLightMask(uint16_t bit) { gFreeLightMasks = uint16_t(gFreeLightMasks | bit); }

M::Vector3 sub(const M::Vector3& a, const M::Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
M::Vector3 cross(const M::Vector3& a, const M::Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(const M::Vector3& a, const M::Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(const M::Vector3& v) { return std::sqrt(dot(v, v)); }
bool finite(const M::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

M::Matrix4 identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

// Matrices here act on row vectors, so the translation sits in elements 12 to 14 and products read
// from left to right in order of application.
M::Matrix4 translation(float x, float y, float z) { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}}; }

// Applies a first, then b.
M::Matrix4 then(const M::Matrix4& a, const M::Matrix4& b)
{
    M::Matrix4 out;
    M::Matrix4::multiply(out, a, b);
    return out;
}

// The rotation of a unit quaternion (x, y, z, w) with the translation.
M::Matrix4 rigid(const float q[4], const float t[3])
{
    // The formula holds for unit length only; another length would add scale. A quarter turn about
    // Y, x = z = 0 and y = w = 0.7071, gives element 2 = -1 and element 8 = 1, the same layout as
    // the turn matrix in pivotTurn.
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    return {{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0, 2 * (x * y - z * w),
             1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0, 2 * (x * z + y * w), 2 * (y * z - x * w),
             1 - 2 * (x * x + y * y), 0, t[0], t[1], t[2], 1}};
}

R::Colour3 colourOf(const M::Vector3& v) { return {v.x, v.y, v.z}; }

} // namespace

// ---- Holders -------------------------------------------------------------

MeshViewMesh::MeshViewMesh() { R::AnimClipList::init(&mPose); }

MeshViewMesh::~MeshViewMesh()
{
    // The order matters: each instance goes back before the clip it was created from, the binding
    // lets go of the pose before the mesh is released, and the skeleton the pose points to goes
    // last. The managers are looked up again because they may already be gone when a view is
    // destroyed.
    R::AnimationManager* animations = R::AnimationManager::getInstance();
    // The pose does not own its instances: they go back with their clips.
    mPose.mCount = 0;
    for (Animation& animation : mAnimations) {
        if (animations && animation.mpInstance)
            animations->releaseInstance(animation.mpInstance);
        if (animations && animation.mpClip)
            animations->releaseClip(animation.mpClip);
    }
    mAnimations.clear();
    mBinding.detachPose();
    if (R::MeshManager* meshes = R::MeshManager::getInstance(); meshes && meshes->isCreated())
        meshes->release(mBinding);
    if (mpSkeleton)
        R::AnimSkeletonCache::release(mpSkeleton);
}

bool MeshViewMesh::boneTransform(uint16_t bone, float position[3], float rotation[4]) const
{
    // On false neither output array has been written. pivotTurn relies on this to keep its zero
    // pivot, and boneMatrix falls back to the identity.
    if (!mpSkeleton || bone >= mpSkeleton->mBoneCount || bone == kMeshViewNoBone)
        return false;
    R::AnimTransform chain[64];
    // The chain buffer holds 64 transforms, and its first entry is read as the transform of the
    // requested bone.
    if (R::AnimClipList::sampleBoneChain(&mPose, chain, 64, bone, true) == 0)
        return false;
    std::memcpy(position, chain[0].mTranslation, 3 * sizeof(float));
    std::memcpy(rotation, chain[0].mRotation, 4 * sizeof(float));
    return true;
}

// With an instance, the matrix it is drawn with is the instance's own, which onFrame or
// setEffectTransform writes; mTransform is the placement asked for, relative to the bone when the
// effect is attached.
const float* MeshViewEffect::getTransform() const { return mpInstance ? mpInstance->mTransform : mTransform.m; }

uint32_t MeshViewEffect::liveParticles() const
{
    if (!mpInstance)
        return 0;
    uint32_t count = 0;
    for (const P::Emitter* e = mpInstance->firstEmitter(); e; e = mpInstance->nextEmitter(e))
        count += e->mParticleCount;
    return count;
}

// ---- Construction --------------------------------------------------------

MeshView::MeshView()
{
    // 1. The render context and the pipeline of the view's own target.
    mpPipeline = std::make_unique<G::RenderPipelineDeferred>();
    // The node's draw hook gets a static function, with the view itself as user data; the
    // destructor clears both. The context's parameter callback is tied to the view in the same
    // way, so the object must stay at its address.
    mpDrawCallback = &MeshView::renderCallback;
    mpUserData = this;
    mContext.setGlobalParamsCallback(&MeshView::setGlobalParams, this);
    G::initViewRenderSettings(mSettings);

    // 2. The light mask.
    mLightMask = takeLightMask();
    traceLine("mesh view created, light mask 0x%04x", unsigned(mLightMask));

    // 3. Touch and mouse.
    addListener(Kiv::UI::EVENT_TOUCH_TRIGGERED, C::EventHandler::member<&MeshView::onPointerPressed>(this));
    // Touch and mouse share the three handlers: triggered starts a drag, down moves it and
    // released ends it.
    addListener(Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, C::EventHandler::member<&MeshView::onPointerPressed>(this));
    addListener(Kiv::UI::EVENT_TOUCH_DOWN, C::EventHandler::member<&MeshView::onPointerMoved>(this));
    addListener(Kiv::UI::EVENT_MOUSE_LEFT_DOWN, C::EventHandler::member<&MeshView::onPointerMoved>(this));
    addListener(Kiv::UI::EVENT_TOUCH_RELEASED, C::EventHandler::member<&MeshView::onPointerReleased>(this));
    addListener(Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, C::EventHandler::member<&MeshView::onPointerReleased>(this));

    // 4. The default camera.
    setCamera(mEye, mTarget, mUp);
    invalidateLayout(false);
}

MeshView::~MeshView()
{
    // The bit returns to the pool for the next view, and the view's own lights are destroyed right
    // after it, before any other view can be created on this thread.
    returnLightMask(mLightMask);
    mLightMask = 0;
    for (R::Light* light : mLights)
        R::destroyLight(light);
    mLights.clear();
    releaseAmbientOcclusion();
    mMask.clear();
    mMaskAtlas.clear();
    mMaskImage.clear();
    mColorLut.clear();
    mMeshes.clear();
    // The holders do not release their particle instances themselves, so the instances must go
    // back to the particle system before the list is cleared, as in removeEffect.
    for (const std::unique_ptr<MeshViewEffect>& effect : mEffects)
        if (effect->mpInstance)
            P::ParticleSystem::releaseEffect(effect->mpInstance);
    mEffects.clear();
    if (mpPointer)
        C::releasePointerCapture(mpPointer);
    // The global shader parameters are not the view's own and live on after it, so their depth
    // entry is set back to the default texture before the pipeline is released.
    if (R::GlobalShaderParams* params = R::getGlobalShaderParams())
        params->setResource(kDepthBufferParam, 0, R::getDefaultTextureBinding());
    if (mpPipeline)
        mpPipeline->release();
    mpPipeline.reset();
    mpDrawCallback = nullptr;
    mpUserData = nullptr;
    clearListeners();
}

uint16_t MeshView::freeLightMasks() { return gFreeLightMasks; }

// ---- Settings ------------------------------------------------------------

void MeshView::setClearColor(float r, float g, float b, float a)
{
    // Stored with the colour multiplied by alpha: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
    // Both the empty-frame clear and packedClearColor read this form.
    mClearColor[0] = r * a;
    mClearColor[1] = g * a;
    mClearColor[2] = b * a;
    mClearColor[3] = a;
}

void MeshView::packedClearColor(uint8_t out[4]) const
{
    // Scaling by 255.999 and rounding down maps 1.0 to 255 and 0.5 to 127; the clamp keeps values
    // outside 0 to 1 from wrapping in the byte.
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(std::clamp(std::floor(mClearColor[i] * 255.999f), 0.0f, 255.0f));
}

// Builds a right-handed view whose camera looks along its negative Z, so the vector called forward
// points from the target back to the eye. Eye (0, 0, 5), target at the origin and up (0, 1, 0)
// give forward (0, 0, 1), side (1, 0, 0) and a Z translation of -5, which puts the target at depth
// -5. All checks come before the first field is written, so a refused camera leaves the old one
// whole.
bool MeshView::setCamera(const M::Vector3& eye, const M::Vector3& target, const M::Vector3& up)
{
    const M::Vector3 back = sub(eye, target);
    const float backLength = length(back);
    bool valid = finite(eye) && finite(target) && finite(up) && std::isfinite(backLength) && backLength > kTinyLength;
    M::Vector3 forward{0, 0, 0};
    M::Vector3 side{0, 0, 0};
    if (valid) {
        forward = {back.x / backLength, back.y / backLength, back.z / backLength};
        side = cross(up, forward);
        const float sideLength = length(side);
        // A near-zero side means that up is zero or parallel to the viewing direction, which
        // leaves the roll undefined. The limit grows with the length of up, so a long up vector is
        // held to the same relative precision as a unit one.
        valid = std::isfinite(sideLength) && sideLength > kTinyLength * std::max(1.0f, length(up));
        if (valid)
            side = {side.x / sideLength, side.y / sideLength, side.z / sideLength};
    }
    if (!valid) {
        KIV_LOG(Kiv::Base::kLogWarning,
                "MeshView: camera refused (eye (%g, %g, %g), target (%g, %g, %g), up (%g, %g, %g)); the camera is "
                "kept",
                double(eye.x), double(eye.y), double(eye.z), double(target.x), double(target.y), double(target.z),
                double(up.x), double(up.y), double(up.z));
        return false;
    }
    // Recomputed from the two unit axes, so the basis is orthonormal even when up was neither unit
    // length nor at right angles to the view.
    const M::Vector3 trueUp = cross(forward, side);
    mEye = eye;
    mTarget = target;
    mUp = up;
    mView = {{side.x, trueUp.x, forward.x, 0, side.y, trueUp.y, forward.y, 0, side.z, trueUp.z, forward.z, 0,
              -dot(side, eye), -dot(trueUp, eye), -dot(forward, eye), 1}};
    M::Matrix4::inverse(mCameraWorld, mView);
    return true;
}

void MeshView::setPerspective(float fieldOfView, float nearPlane, float farPlane)
{
    mProjection = Projection::Perspective;
    mFieldOfView = fieldOfView;
    mNear = nearPlane;
    mFar = farPlane;
}

void MeshView::setOrthographic(float left, float right, float top, float bottom, float nearPlane, float farPlane)
{
    mProjection = Projection::Orthographic;
    mLeft = left;
    mRight = right;
    mTop = top;
    mBottom = bottom;
    mNear = nearPlane;
    mFar = farPlane;
}

M::Matrix4 MeshView::projectionMatrix(float aspect) const
{
    // The field of view is vertical and in degrees, and depth maps to -1 at the near plane and +1
    // at the far plane. At 90 degrees and aspect 2, y is 1 and element 0 is 0.5. With planes 1 and
    // 3, elements 10 and 14 are -2 and -3: a point at z = -1 gets (2 - 3) / 1 = -1 and one at z =
    // -3 gets (6 - 3) / 3 = 1.
    M::Matrix4 p{};
    if (mProjection == Projection::Perspective) {
        const float y = 1.0f / std::tan(mFieldOfView * 0.5f * kPi / 180.0f);
        p.m[0] = y / aspect;
        p.m[5] = y;
        p.m[10] = (mFar + mNear) / (mNear - mFar);
        p.m[11] = -1.0f;
        p.m[14] = 2.0f * mNear * mFar / (mNear - mFar);
        return p;
    }
    // Left and right, top and bottom, and the two planes must differ pairwise, as their
    // differences are divisors. Element 11 stays 0 and element 15 is 1, so no perspective divide
    // takes place.
    p.m[0] = 2.0f / (mRight - mLeft);
    p.m[5] = 2.0f / (mTop - mBottom);
    p.m[10] = -2.0f / (mFar - mNear);
    p.m[12] = -(mRight + mLeft) / (mRight - mLeft);
    p.m[13] = -(mTop + mBottom) / (mTop - mBottom);
    p.m[14] = -(mFar + mNear) / (mFar - mNear);
    p.m[15] = 1.0f;
    return p;
}

void MeshView::setAmbientOcclusion(bool enabled, uint32_t rgba, float kernel)
{
    // Only stores the request. render copies it into the settings of each pipeline frame, while
    // the occlusion textures are made in onResourcesCreated.
    mbAmbientOcclusion = enabled;
    mAmbientOcclusionColor = rgba;
    mAmbientOcclusionKernel = kernel;
}

void MeshView::setMaskImage(const char* atlas, const char* image)
{
    // The old atlas is dropped first in every case. Unless both names are given nothing is loaded,
    // which makes null or empty arguments the way to remove a mask.
    mMask.clear();
    mMaskAtlas = atlas ? atlas : "";
    mMaskImage = image ? image : "";
    if (!mMaskAtlas.empty() && !mMaskImage.empty())
        mMask.load(mMaskAtlas.c_str());
}

bool MeshView::isMasked() const
{
    // Asked anew by each drawing query, so the view is drawn unmasked until the atlas texture is
    // ready and holds the named image.
    return !mMaskImage.empty() && mMask.readyTexture() && mMask.findEntry(mMaskImage.c_str());
}

void MeshView::maskRectangle(float x, float y, float width, float height, float textureWidth, float textureHeight,
                             float renderScale, int32_t backendKind, float out[4])
{
    // The result is an offset in out[0] and out[1] and a scale in out[2] and out[3], applied to
    // the view's texture coordinates. These span only the part s of the texture, hence the
    // division by s. For x 64, y 32, size 128 by 64 in a 256 by 256 atlas at s = 0.5, u becomes
    // 0.25 + 1.0 * u and runs from 0.25 to 0.75.
    const float s = renderScale > 0.0f ? renderScale : 1.0f;
    out[0] = x / textureWidth;
    out[2] = width / (textureWidth * s);
    const float top = 1.0f - y / textureHeight;
    const float bottom = 1.0f - (y + height) / textureHeight;
    if (backendKind == 1 || backendKind == 3 || backendKind == 5) {
        // The view's texture coordinates run from v = 1 at its top to
        // 1 - s at its bottom.
        out[3] = (top - bottom) / s;
        // In the same example top is 0.875 and bottom 0.625, so the scale is 0.5 and the offset
        // 0.375: v = 1 gives 0.875 and v = 0.5 gives 0.625. The other branch gets offset 0.875 and
        // scale -0.5 for the same two edges.
        out[1] = bottom - (1.0f - s) * out[3];
    } else {
        // From v = 0 at its top to s at its bottom.
        out[1] = top;
        out[3] = (bottom - top) / s;
    }
}

uint32_t MeshView::getTextures(R::Texture** out)
{
    const uint32_t count = ViewRTNode::getTextures(out);
    if (count == 0 || !isMasked())
        return count;
    // The mask goes to slot 1, where the mask program reads its alpha. The base class has filled
    // slot 0 with the view's colour.
    out[1] = mMask.readyTexture();
    return 2;
}

const R::Program* MeshView::getShader()
{
    if (!isMasked() || !getColorTexture())
        return ViewRTNode::getShader();
    return R::Backend::getBuiltinProgram(kMaskShader);
}

uint32_t MeshView::getShaderParams(float* out)
{
    // The test matches the one in getShader, so the mask rectangle goes only to the program that
    // reads it. A null output is left to the base class.
    if (!out || !isMasked() || !getColorTexture())
        return ViewRTNode::getShaderParams(out);
    const R::Texture* texture = mMask.readyTexture();
    const C::AtlasEntry* entry = mMask.findEntry(mMaskImage.c_str());
    if (!texture || !entry || texture->mWidth == 0 || texture->mHeight == 0)
        return ViewRTNode::getShaderParams(out);
    maskRectangle(float(entry->x()), float(entry->y()), float(entry->width()), float(entry->height()),
                  float(texture->mWidth), float(texture->mHeight), getRenderScale(), R::getBackendKind(), out);
    return 4;
}

void MeshView::setColorLut(const char* texture) { mColorLut = texture ? texture : ""; }

// ---- Content -------------------------------------------------------------

MeshViewMesh* MeshView::addStaticMesh(const char* resource)
{
    // A holder is added and returned even when the resource is null or no mesh manager is running.
    // The view keeps it through a unique_ptr, so the returned pointer stays valid while the list
    // grows.
    auto mesh = std::make_unique<MeshViewMesh>();
    mesh->mpEngine = R::getStaticMeshEngine();
    if (R::MeshManager* meshes = R::MeshManager::getInstance(); meshes && meshes->isCreated() && resource)
        meshes->acquire(mesh->mBinding, resource, nullptr);
    mMeshes.push_back(std::move(mesh));
    return mMeshes.back().get();
}

MeshViewMesh* MeshView::addSkinnedMesh(const char* resource, const char* skeleton)
{
    MeshViewMesh* mesh = addStaticMesh(resource);
    mesh->mbSkinned = true;
    mesh->mpEngine = R::getSkinnedMeshEngine();
    // The pose and the binding point at each other's data inside the holder, which works because
    // the holder never moves on the heap. The pose is told not to own its instances: the holder's
    // destructor releases them along with their clips.
    mesh->mpSkeleton = R::AnimSkeletonCache::acquire(skeleton);
    mesh->mPose.mpSkeleton = mesh->mpSkeleton;
    R::AnimClipList::setOwnsInstances(&mesh->mPose, false);
    mesh->mBinding.mpPose = &mesh->mPose;
    traceLine("mesh view skinned mesh %s, skeleton %s: %s", resource ? resource : "", skeleton ? skeleton : "",
              mesh->mpSkeleton ? "loaded" : "missing");
    return mesh;
}

void MeshView::attachMesh(MeshViewMesh* mesh, MeshViewMesh* parent, uint16_t bone)
{
    if (!mesh || parent == mesh)
        return;
    // A null parent makes the mesh a root again, turned by the drag. When a mesh hangs on one that
    // is itself attached, add the parent first: onFrame walks the list in order, and a child
    // placed earlier would use its parent's matrix from the frame before.
    mesh->mpParent = parent;
    mesh->mBone = parent ? bone : kMeshViewNoBone;
}

void MeshView::setMeshTransform(MeshViewMesh* mesh, const M::Matrix4& transform)
{
    if (mesh)
        mesh->mTransform = transform;
}

R::AnimClipInstance* MeshView::addAnimation(MeshViewMesh* mesh, const char* clip, float weight)
{
    R::AnimationManager* animations = R::AnimationManager::getInstance();
    if (!mesh || !mesh->mbSkinned || !animations || !clip || mesh->mPose.mCount >= R::AnimClipList::kCapacity)
        return nullptr;
    R::AnimClipResource* resource = animations->acquireClip(clip);
    if (!resource)
        return nullptr;
    // The clip has been acquired by now, so a failed instance must give it back before leaving; on
    // success the entry in mAnimations holds both for the destructor.
    R::AnimClipInstance* instance = animations->createInstance(resource);
    if (!instance) {
        animations->releaseClip(resource);
        return nullptr;
    }
    instance->mWeight = weight;
    instance->mSpeed = 1.0f;
    instance->mPlayMode = 1;
    R::AnimClipList::append(&mesh->mPose, instance);
    mesh->mAnimations.push_back({resource, instance, weight, 1.0f});
    // The list keeps the weights as requested and the instances get shares that add up to 1,
    // worked out anew for all clips on each call. Requests of 1 and 3 give 0.25 and 0.75; a third
    // of 4 changes them to 0.125, 0.375 and 0.5. If the sum is not positive, each clip gets an
    // equal share.
    float sum = 0.0f;
    for (const MeshViewMesh::Animation& animation : mesh->mAnimations)
        sum += animation.mWeight;
    const float equal = 1.0f / float(mesh->mAnimations.size());
    for (MeshViewMesh::Animation& animation : mesh->mAnimations)
        animation.mpInstance->mWeight = sum > 0.0f ? animation.mWeight / sum : equal;
    return instance;
}

R::Light* MeshView::addDirectionalLight(const M::Vector3& direction, const M::Vector3& colour, float intensity)
{
    auto* light = static_cast<R::DirLight*>(R::createLight(R::kLightDirectional));
    if (!light)
        return nullptr;
    const float l = length(direction);
    // The direction is normalised only when it is finite and at least about 0.01 long, the root of
    // kTinySquaredLength. A shorter one leaves the light with the direction createLight gave it,
    // and the light is still added.
    if (std::isfinite(l) && l >= kTinyLength && l * l >= kTinySquaredLength) {
        light->mDirection[0] = direction.x / l;
        light->mDirection[1] = direction.y / l;
        light->mDirection[2] = direction.z / l;
    }
    light->mColour = colourOf(colour);
    light->mIntensity = intensity;
    light->mFlags = 0;
    light->mActive = 1;
    // Registered under the view's own mask bit, which render also sets as the light layers of its
    // settings; that pairing is what selects these lights for this view. The list keeps the
    // pointer for the destructor.
    R::registerLight(light, kViewLightGroups, mLightMask, 0);
    mLights.push_back(light);
    traceLine("mesh view directional light (%.3f, %.3f, %.3f) intensity %.3f", double(light->mDirection[0]),
              double(light->mDirection[1]), double(light->mDirection[2]), double(intensity));
    return light;
}

R::Light* MeshView::addOmniLight(const M::Vector3& position, const M::Vector3& colour)
{
    auto* light = static_cast<R::PointLight*>(R::createLight(R::kLightPoint));
    if (!light)
        return nullptr;
    // Only the position, colour and active state are set; the light's other properties stay as
    // createLight left them, and the caller can change them through the returned pointer.
    light->mPosition[0] = position.x;
    light->mPosition[1] = position.y;
    light->mPosition[2] = position.z;
    light->mColour = colourOf(colour);
    light->mActive = 1;
    R::registerLight(light, kViewLightGroups, mLightMask, 0);
    mLights.push_back(light);
    traceLine("mesh view omni light at (%.3f, %.3f, %.3f)", double(position.x), double(position.y),
              double(position.z));
    return light;
}

MeshViewEffect* MeshView::addParticleEffect(const char* name)
{
    P::ParticleSystem* system = P::ParticleSystem::getInstance();
    P::EffectInstance* instance = system && name ? system->getEffect(name) : nullptr;
    if (!instance)
        return nullptr;
    // The instance is kept from being culled. It may finish on stop only if every one of its
    // emitters kills its particles on stop: a single emitter that lets them live on clears the
    // flag. An effect without emitters counts as all killing.
    instance->mFlags |= P::EffectInstance::kNeverCull;
    bool allKill = true;
    for (const P::Emitter* e = instance->firstEmitter(); e; e = instance->nextEmitter(e))
        allKill = allKill && e->mKillOnStop != 0;
    if (allKill)
        instance->mFlags |= P::EffectInstance::kFinishOnStop;
    else
        instance->mFlags &= ~P::EffectInstance::kFinishOnStop;
    instance->mLightMask = mLightMask;
    auto effect = std::make_unique<MeshViewEffect>();
    effect->mpInstance = instance;
    effect->mpEngine = system->getGeometryEngine();
    mEffects.push_back(std::move(effect));
    return mEffects.back().get();
}

void MeshView::attachEffect(MeshViewEffect* effect, MeshViewMesh* parent, uint16_t bone)
{
    if (!effect)
        return;
    // Only the link changes here. After a detach the instance keeps the last matrix onFrame gave
    // it until setEffectTransform is called.
    effect->mpParent = parent;
    effect->mBone = parent ? bone : kMeshViewNoBone;
}

void MeshView::setEffectTransform(MeshViewEffect* effect, const M::Matrix4& transform)
{
    if (!effect)
        return;
    effect->mTransform = transform;
    // A free effect gets its matrix at once, because onFrame writes only attached ones. For an
    // attached effect the transform is an offset from the bone and takes effect with the next
    // frame.
    if (effect->mpInstance && !effect->mpParent)
        std::memcpy(effect->mpInstance->mTransform, transform.m, sizeof transform.m);
}

void MeshView::restartEffect(MeshViewEffect* effect)
{
    if (effect && effect->mpInstance)
        effect->mpInstance->restart();
}

void MeshView::stopEffect(MeshViewEffect* effect)
{
    if (effect && effect->mpInstance)
        effect->mpInstance->stop();
}

void MeshView::setEffectTimer(MeshViewEffect* effect, bool globalTime)
{
    if (!effect || !effect->mpInstance)
        return;
    if (globalTime)
        effect->mpInstance->mFlags |= P::EffectInstance::kUnscaledDelta;
    else
        effect->mpInstance->mFlags &= ~P::EffectInstance::kUnscaledDelta;
}

void MeshView::removeEffect(MeshViewEffect* effect)
{
    auto it = std::find_if(mEffects.begin(), mEffects.end(),
                           [effect](const std::unique_ptr<MeshViewEffect>& held) { return held.get() == effect; });
    if (it == mEffects.end())
        return;
    // The instance goes back before its holder is erased; the caller's pointer is dead afterwards.
    // A pointer the view does not hold, null included, is ignored.
    if ((*it)->mpInstance)
        P::ParticleSystem::releaseEffect((*it)->mpInstance);
    mEffects.erase(it);
}

uint32_t MeshView::liveParticles() const
{
    uint32_t count = 0;
    for (const std::unique_ptr<MeshViewEffect>& effect : mEffects)
        count += effect->liveParticles();
    return count;
}

// ---- Update --------------------------------------------------------------

M::Matrix4 MeshView::pivotTurn(const MeshViewMesh& mesh) const
{
    // The turn is about the vertical axis through the pivot, by mRotation[0] degrees: shift the
    // pivot to the origin, turn, shift back. With the pivot at (1, 0, 0) and 90 degrees, the point
    // (2, 0, 0) goes to (1, 0, 0), turns to (0, 0, -1) and ends at (1, 0, -1), while the pivot
    // itself stays put. Without a usable bone the pivot is the offset alone.
    float pivot[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4];
    if (mPivotBone != kMeshViewNoBone)
        mesh.boneTransform(mPivotBone, pivot, rotation);
    pivot[0] += mPivotOffset.x;
    pivot[1] += mPivotOffset.y;
    pivot[2] += mPivotOffset.z;
    const float a = mRotation[0] * kPi / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const M::Matrix4 turn{{c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}};
    return then(then(translation(-pivot[0], -pivot[1], -pivot[2]), turn), translation(pivot[0], pivot[1], pivot[2]));
}

M::Matrix4 MeshView::boneMatrix(const MeshViewMesh& parent, uint16_t bone) const
{
    float position[3];
    float rotation[4];
    // The identity for a missing bone, kMeshViewNoBone included, places the child relative to the
    // parent's own origin.
    if (!parent.boneTransform(bone, position, rotation))
        return identity();
    return rigid(rotation, position);
}

void MeshView::onFrame(float dt)
{
    // The steps depend on each other: the poses advance first because both the pivot and the bone
    // matrices are sampled from them, and the root matrices come next because attached content
    // multiplies by its parent's world.
    mElapsedTime += dt;
    // 1. Animations.
    for (const std::unique_ptr<MeshViewMesh>& mesh : mMeshes)
        if (mesh->mbActive && !mesh->mAnimations.empty())
            R::AnimClipList::advance(&mesh->mPose, nullptr, dt);
    // 2. Root meshes turn about the pivot.
    for (const std::unique_ptr<MeshViewMesh>& mesh : mMeshes)
        if (mesh->isRoot())
            mesh->mWorld = then(mesh->mTransform, pivotTurn(*mesh));
    // 3. Attached meshes and effects follow their bones (parents first as
    // they were added).
    for (const std::unique_ptr<MeshViewMesh>& mesh : mMeshes)
        if (!mesh->isRoot())
            mesh->mWorld = then(then(mesh->mTransform, boneMatrix(*mesh->mpParent, mesh->mBone)), mesh->mpParent->mWorld);
    for (const std::unique_ptr<MeshViewEffect>& effect : mEffects) {
        if (!effect->mpParent || !effect->mpInstance)
            continue;
        // From left to right: the effect's own offset, the bone within the parent, then the
        // parent's world, the same chain as for attached meshes.
        const M::Matrix4 world =
            then(then(effect->mTransform, boneMatrix(*effect->mpParent, effect->mBone)), effect->mpParent->mWorld);
        std::memcpy(effect->mpInstance->mTransform, world.m, sizeof world.m);
    }
    // 4. The base view.
    ViewRTNode::onFrame(dt);
    // 5. The swing back.
    if (!mbDragging) {
        // Comes after the matrices, so this frame still shows the undamped angle. A running drag
        // holds the angle; after release it shrinks by the factor kSwingBack on each frame.
        mRotation[0] *= kSwingBack;
        mRotation[1] *= kSwingBack;
    }
}

// ---- Resize --------------------------------------------------------------

void MeshView::onResourcesCreated()
{
    if (mpPipeline) {
        // The pipeline is tied to a target, so it lets go of what it had before it is set up for
        // the new one. The empty-frame flag is reset below because nothing has been drawn into
        // this target yet.
        mpPipeline->release();
        mpPipeline->init(getRenderTarget());
        const C::TargetSize size = getTargetSize();
        traceLine("mesh view deferred pipeline for a %ux%u target, shadows %s", unsigned(size.mWidth),
                  unsigned(size.mHeight), mbShadows ? "on" : "off");
    }
    if (mbAmbientOcclusion)
        recreateAmbientOcclusion();
    mbEmptyFrameDrawn = false;
}

void MeshView::recreateAmbientOcclusion()
{
    releaseAmbientOcclusion();
    const C::TargetSize size = getTargetSize();
    // A quarter of each side, in step with the scale of 0.25 in render: 1000 by 600 gives 250 by
    // 150. The lower bound matters for sides under 4, where the division yields 0.
    const uint32_t width = std::max(1u, size.mWidth / 4);
    const uint32_t height = std::max(1u, size.mHeight / 4);
    for (R::Texture*& texture : mpAmbientOcclusion)
        texture = R::newTargetTexture(width, height, kAmbientOcclusionFormat, 0, 1);
    mContext.resizeAmbientOcclusion(width, height);
}

void MeshView::releaseAmbientOcclusion()
{
    for (R::Texture*& texture : mpAmbientOcclusion)
        if (texture)
            R::freeTargetTexture(texture);
}

// ---- Dragging ------------------------------------------------------------

void MeshView::onPress(const void* pointer, float x, float y)
{
    // Capturing the pointer routes its later events to this view even when it leaves the view's
    // area. Without a source there is nothing to capture, but the start position is still noted
    // for the first move.
    if (pointer) {
        C::setPointerCapture(pointer, this);
        mpPointer = pointer;
    }
    mLastPointer[0] = std::round(x);
    mLastPointer[1] = std::round(y);
}

void MeshView::onMove(float x, float y)
{
    for (int i = 0; i < 2; ++i) {
        const float position = i == 0 ? x : y;
        // Each move adds its distance since the last one: from 100 to 110 at a sensitivity of 0.5
        // adds 5 degrees. The last position advances even while the angle is held at its limit, so
        // reversing the drag turns the mesh back at once.
        mRotation[i] += (position - mLastPointer[i]) * mSensitivity[i];
        mRotation[i] = std::clamp(mRotation[i], -kMaxRotation, kMaxRotation);
        mLastPointer[i] = position;
    }
    mbDragging = true;
}

void MeshView::onRelease(const void* pointer)
{
    if (pointer)
        C::releasePointerCapture(pointer);
    // Releasing another pointer leaves mpPointer alone, so the destructor can still give up that
    // capture. The drag ends in either case, which lets onFrame swing the meshes back.
    if (pointer == mpPointer)
        mpPointer = nullptr;
    mbDragging = false;
}

void MeshView::onPointerPressed(C::Event& event, uint64_t)
{
    // The type is checked before the downcast, since the listener receives a plain Event; the move
    // and release handlers do the same.
    if (!event.isType(C::PointerEvent::sClassId))
        return;
    auto& pointer = static_cast<C::PointerEvent&>(event);
    onPress(pointer.mpSource, pointer.mX, pointer.mY);
}

void MeshView::onPointerMoved(C::Event& event, uint64_t)
{
    if (!event.isType(C::PointerEvent::sClassId))
        return;
    auto& pointer = static_cast<C::PointerEvent&>(event);
    onMove(pointer.mX, pointer.mY);
}

void MeshView::onPointerReleased(C::Event& event, uint64_t)
{
    if (!event.isType(C::PointerEvent::sClassId))
        return;
    onRelease(static_cast<C::PointerEvent&>(event).mpSource);
}

// ---- Rendering -----------------------------------------------------------

void MeshView::setGlobalParams(R::RenderContext&, R::GlobalShaderParams& params, void*)
{
    // Black goes into the six probe samples and the fallback colour, so probes add no light of
    // their own to the scene.
    const float unlit[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int32_t samples = params.indexOf("Probe.Samples");
    for (uint32_t i = 0; i < 6; ++i)
        params.setVec4At(samples, i, unlit);
    params.setVec3("Probe.FallbackColor", 0, unlit);
}

uint32_t MeshView::queryScene(R::GeometryItem** out, uint32_t capacity, uint32_t passKind, void*, uint32_t,
                              void* userData)
{
    const auto* view = static_cast<const MeshView*>(userData);
    if (!view || !out)
        return 0;
    uint32_t count = 0;
    // The pass kind is a set of bits, and one call may ask for meshes and effects together; meshes
    // are then listed first. Shadow passes get meshes only while the view's shadows are on. What
    // exceeds the capacity is left out, and the count returned never goes beyond it.
    const bool meshes = (passKind & G::kScenePassOpaque) != 0 ||
                        ((passKind & G::kScenePassShadowCasters) != 0 && view->mbShadows);
    if (meshes)
        for (const std::unique_ptr<MeshViewMesh>& mesh : view->mMeshes)
            if (count < capacity && mesh->mpEngine)
                out[count++] = mesh.get();
    if (passKind & G::kScenePassEffects)
        for (const std::unique_ptr<MeshViewEffect>& effect : view->mEffects)
            if (count < capacity && effect->mpEngine && effect->mpInstance)
                out[count++] = effect.get();
    return count;
}

void MeshView::renderCallback(R::RenderFrame*, C::ViewNode* node, C::RenderView&, void* userData)
{
    auto* view = static_cast<MeshView*>(userData);
    // The callback draws only for the node it was set on, so a user pointer paired with another
    // node does nothing.
    if (view && view == node)
        view->render();
}

void MeshView::render()
{
    // 1. Nothing to show and the empty frame already drawn: skip.
    const uint32_t particles = liveParticles();
    R::CommandList* list = getRecordingGroup();
    R::RenderTarget* target = getRenderTarget();
    const C::TargetSize size = getTargetSize();
    // The size test also protects the aspect ratio below, which divides by the height, and the
    // projection, which divides by the aspect.
    if (!list || !target || !mpPipeline || size.mWidth == 0 || size.mHeight == 0)
        return;
    R::PassTarget pass(0, 0, uint16_t(size.mWidth), uint16_t(size.mHeight));
    pass.mpTarget = target;
    // Effects may still be attached here; what counts is that none has a live particle. A mesh or
    // a new particle ends the skipping by itself, as both are checked on each frame.
    if (particles == 0 && mMeshes.empty() && mbEmptyFrameDrawn) {
        // The node clears its target to transparent each frame: the skipped
        // frame keeps showing the view's clear colour without the pipeline.
        R::RenderCamera camera;
        R::TargetTask clear("MeshView clear", &pass, &camera);
        clear.setClearColor(mClearColor[0], mClearColor[1], mClearColor[2], mClearColor[3]);
        clear.setClearDepth(1.0f);
        R::RenderFrame::addTask(*list, clear, false);
        return;
    }

    // 2. The camera, the settings and the frame.
    const float aspect = float(size.mWidth) / float(size.mHeight);
    // Computed from the target's current size, so a resize needs no call to the projection
    // setters. The frustum is built from the same camera values, which keeps culling in line with
    // what is drawn.
    const M::Matrix4 projection = projectionMatrix(aspect);
    std::memcpy(mRenderCamera.mView, mView.m, sizeof mView.m);
    std::memcpy(mRenderCamera.mInverseView, mCameraWorld.m, sizeof mCameraWorld.m);
    std::memcpy(mRenderCamera.mProjection, projection.m, sizeof projection.m);
    if (mProjection == Projection::Perspective)
        mFrustum.setPerspective(mEye, mTarget, mUp, mNear, mFar, aspect, mFieldOfView);
    else
        mFrustum.setOrthographic(mEye, mTarget, mUp, mRight - mLeft, mTop - mBottom, mNear, mFar);
    mRenderCamera.mpFrustum = &mFrustum;

    // The settings go back to their defaults on each frame before the view's own values are filled
    // in, so a change made to mSettings elsewhere would not last; anything permanent has to be set
    // here.
    G::initViewRenderSettings(mSettings);
    packedClearColor(mSettings.mClearColour);
    mSettings.mSsao = mbAmbientOcclusion ? 1 : 0;
    mSettings.mSsaoParams.mColour = mAmbientOcclusionColor;
    mSettings.mSsaoParams.mFirst = mAmbientOcclusionKernel;
    mSettings.mSsaoScale = 0.25f;
    mSettings.mShadows = mbShadows ? 1 : 0;
    mSettings.mpSceneQuery = &MeshView::queryScene;
    mSettings.mpQueryUserData = this;
    mSettings.mLightLayers = mLightMask;

    // The context, which carries the setGlobalParams callback, is recorded ahead of the pipeline's
    // work on the same list.
    mContext.record(*list, false);
    mpPipeline->render(*list, mSettings, pass, mRenderCamera, &mFrustum, mElapsedTime);
    // Logged for the first frame and once more when the first meshes appear, if that frame had
    // none; mbSceneTraced then keeps it quiet.
    if (mRenderedFrames == 0 || (!mMeshes.empty() && !mbSceneTraced)) {
        traceLine("mesh view renders through its deferred pipeline: %zu mesh(es), %zu light(s), %zu effect(s)",
                  mMeshes.size(), mLights.size(), mEffects.size());
        mbSceneTraced = !mMeshes.empty();
    }
    ++mRenderedFrames;

    // 3. An empty frame is drawn once.
    mbEmptyFrameDrawn = particles == 0 && mMeshes.empty();
}

} // namespace Kiv::Solvane
