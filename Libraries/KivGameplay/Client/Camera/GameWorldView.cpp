/*
 * Draws the 3D world into an inner node's texture and stacks the glare layer and the vignette over
 * it. Setters mostly store switches and values; renderWorld copies them into the settings record
 * each frame, picks the camera and runs the pipeline. Work that needs a resource still being made,
 * such as the pipeline switch or the lookup texture, is asked for again in onFrame. A new render
 * target makes the inner node call back into the view, which initialises the pipeline again and
 * recreates the grading copy. The hooks given to the pipeline are static, so they reach the scene
 * and the glare layer through global lookups.
 */
#include "KivGameplay/Client/Camera/GameWorldView.h"

#include "KivBase/Components/BoundsRegistry.h"
#include "KivBase/Components/VolumeHandlePool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Frustum.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Client/Rendering/RenderPipelineForward.h"
#include "KivComposite/Render/ViewRoutines.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Client/UI/GlareOverlay.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Image.h"

#include <algorithm>

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;
namespace C = Kiv::Composite;

namespace {

constexpr float kMinRenderScale = 0.1f;
constexpr float kMaxRenderScale = 2.0f;
constexpr float kMinFrameRate = 15.0f;
constexpr float kMaxFrameRate = 120.0f;
constexpr float kMinResolutionScale = 0.5f;
constexpr float kMaxResolutionScale = 1.0f;
constexpr int32_t kVignetteFit = 3;
// Words of the three shadow records: static maps, the variance family.
constexpr uint32_t kStaticShadows = 1;
constexpr uint32_t kVarianceTechnique = 2;
// The camera mode whose pipelines are never compiled in the background.
constexpr uint8_t kSyncCompileCameraMode = 3;

// The glare hooks get no view pointer, so the layer is found by its node name. Null when no node
// has the name or the node is of another type.
GlareOverlay* findGlareLayer()
{
    return dynamic_cast<GlareOverlay*>(C::findNodeByName(GameWorldView::kGlareNodeName));
}

// The three records differ in their two map sizes alone; the technique, static shadows and caster
// mask are the same for all.
void setShadowRecord(ShadowSettings& shadow, uint32_t dynamicShadows, uint32_t depthMapAllowed, uint32_t varianceSize,
                     uint32_t depthSize)
{
    shadow.mStaticShadows = kStaticShadows;
    shadow.mTechnique = kVarianceTechnique;
    shadow.mDynamicShadows = dynamicShadows;
    shadow.mDepthMapAllowed = depthMapAllowed;
    shadow.mUseCasterMask = 1;
    shadow.mVarianceMapSize = varianceSize;
    shadow.mDepthMapSize = depthSize;
}

} // namespace

GameWorldRenderNode::~GameWorldRenderNode() { dropGlareLayer(); }

void GameWorldRenderNode::dropGlareLayer()
{
    // The member is cleared before the layer leaves the tree, so an onChildRemoved call during the
    // removal finds nothing to forget and the local pointer is the one that is deleted.
    GlareOverlay* glare = mpGlare;
    mpGlare = nullptr;
    if (!glare)
        return;
    // The stack is used just while it is still the node's layout; another layout may have been set
    // since.
    if (mpStack && mpLayout == mpStack)
        mpStack->removeNode(glare);
    glare->removeFromParent(false);
    delete glare;
}

void GameWorldRenderNode::onChildRemoved(C::Node* child)
{
    // The layer is the node's own: a tree that lets it go frees it.
    if (child == mpGlare)
        mpGlare = nullptr;
    GradedViewRTNode::onChildRemoved(child);
}

void GameWorldRenderNode::rebuildGlareLayer()
{
    dropGlareLayer();
    mpGlare = new GlareOverlay();
    mpGlare->setFlag(C::kNodeOwnedByParent, true);
    // Needs mpView, which is why the view's constructor sets it before the first rebuild.
    mpGlare->setWorldView(mpView);
    if (mpStack && mpLayout == mpStack)
        mpStack->addNode(mpGlare, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    // Covers the case without a stack and the case where the stack did not parent the layer; a
    // layer that has a parent is not added twice.
    if (!mpGlare->mpParent)
        addChild(mpGlare, true);
    // findGlareLayer looks for this name, so a layer without it would get no visibility results.
    mpGlare->setNameHash(C::hashNodeName(GameWorldView::kGlareNodeName));
}

void GameWorldRenderNode::onSwitchMode(void* self, const char*)
{
    static_cast<GameWorldRenderNode*>(self)->rebuildGlareLayer();
}

void GameWorldRenderNode::onResourcesCreated()
{
    // The base goes first, so that the view reads the new target and not the old one.
    GradedViewRTNode::onResourcesCreated();
    // Null once the view's destructor has begun, which keeps a late call from reaching a view that
    // is going away.
    if (mpView)
        mpView->onRenderTargetChanged();
}

// Wires the inner node first (back pointer, layout, glare layer, mode event), then the view's own
// stack, the vignette and the pipeline. The world is added to the stack before the vignette, which
// puts the vignette after it.
GameWorldView::GameWorldView()
{
    mWorldNode.mpView = this;
    mWorldNode.mpStack = C::LayoutStacked::create();
    if (mWorldNode.mpStack)
        mWorldNode.setLayout(mWorldNode.mpStack);
    mWorldNode.rebuildGlareLayer();
    // The subscriber is the inner node, not the view: onSwitchMode casts its first argument to
    // that type, and the destructor must unsubscribe with the same pointer.
    Kiv::Base::gGameEventBus.subscribe(&mWorldNode, ActionSwitchGameMode::kEventOnSwitchMode,
                                       &GameWorldRenderNode::onSwitchMode, 0, "GameWorldView", "onSwitchMode");

    initViewRenderSettings(mRenderSettings);
    setMinSize({1, 1});
    setNameHash(C::hashNodeName(kNodeName));
    mWorldNode.mpDrawCallback = &GameWorldView::renderWorld;
    mWorldNode.mpUserData = this;
    mRenderSettings.mpPassBeginHook = &GameWorldView::bindFogOfWarParams;
    mWorldNode.setGradingEnabled(false);
    mLutTexture.clear();

    C::LayoutStacked* stack = C::LayoutStacked::create();
    if (stack) {
        setLayout(stack);
        stack->addNode(&mWorldNode, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    }
    if (!mWorldNode.mpParent)
        addChild(&mWorldNode, true);
    mWorldNode.setNameHash(C::hashNodeName(kWorldNodeName));

    mpVignette = new Kiv::UI::Image();
    mpVignette->setImage(kVignetteImage, kVignetteEntry);
    mpVignette->setResizeMode(uint32_t(kVignetteFit));
    // Over the whole view, whatever the picture's own size.
    mpVignette->setExpandWithLayout(true, true);
    Kiv::UI::setNodeVisible(mpVignette, false);
    mpVignette->setNameHash(C::hashNodeName(kVignetteNodeName));
    if (stack)
        stack->addNode(mpVignette, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    if (!mpVignette->mpParent)
        addChild(mpVignette, true);

    // A forward pipeline from the start, sized once the inner node has its
    // target.
    mpPipeline = new RenderPipelineForward();
    mpPipeline->init(mWorldNode.getRenderTarget());
}

// Undoes the wiring while all members still exist. The inner node is a member, so it is destroyed
// after this body but before the base class; it has to be out of the tree and off the event bus by
// then.
GameWorldView::~GameWorldView()
{
    // The shared shader parameters outlive the view, so the depth texture is replaced by the
    // default one before the pipeline and its targets go.
    if (R::GlobalShaderParams* params = R::getGlobalShaderParams())
        params->setResource(kDepthBufferParam, 0, R::getDefaultTextureBinding());
    mLutTexture.clear();
    mCamera.reset();
    mpCameraOverride = nullptr;
    if (mpPipeline) {
        mpPipeline->release();
        delete mpPipeline;
        mpPipeline = nullptr;
    }
    if (mpVignette) {
        mpVignette->removeFromParent(false);
        delete mpVignette;
        mpVignette = nullptr;
    }
    Kiv::Base::gGameEventBus.unsubscribe(&mWorldNode, ActionSwitchGameMode::kEventOnSwitchMode);
    // Cut before the node is detached, so nothing that happens to it from here on calls back into
    // the view.
    mWorldNode.mpView = nullptr;
    mWorldNode.mpDrawCallback = nullptr;
    mWorldNode.stopAllActions();
    mWorldNode.removeFromParent(false);
    mGradingCopy.destroy();
    mPendingCameraCallbacks.clear();
}

void GameWorldView::onFrame(float dt)
{
    ViewNode::onFrame(dt);
    mElapsedTime += dt;
    // The vignette covers the view, whatever size its picture gave it when
    // it loaded.
    if (mpVignette && (mpVignette->mWidth != mWidth || mpVignette->mHeight != mHeight))
        mpVignette->setSize(mWidth, mHeight);
    mWorldNode.setRenderScale(1.0f);
    // Passing the stored kind back in is the retry: a request made before the inner node had its
    // resources takes effect on the first frame they are ready.
    setPipelineKind(mPipelineKind);
    attachPendingLut();
}

void GameWorldView::onRenderTargetChanged()
{
    R::RenderTarget* target = mWorldNode.getRenderTarget();
    // The same pipeline object is kept and given the new target; its kind does not change here.
    if (mpPipeline) {
        mpPipeline->release();
        mpPipeline->init(target);
    }
    // The grading reads a copy of the world: one of the target's size.
    mGradingCopy.destroy();
    // Emptied before the copy is made. When there is no target, a side is 0 or the creation fails,
    // the holder stays null and refreshGrading leaves grading out of the frame.
    mGradingHolder = {};
    const C::TargetSize size = mWorldNode.getTargetSize();
    if (target && size.mWidth > 0 && size.mHeight > 0 &&
        mGradingCopy.create(size.mWidth, size.mHeight, C::ViewRTNode::kColorFormat, false, 0))
        mGradingHolder = {mGradingCopy.mpTarget, mGradingCopy.mpColor};
}

void GameWorldView::attachCamera(CCamera* camera)
{
    // Set before the callbacks run, so they find the new camera in the view.
    mCamera.set(camera);
    std::vector<CameraCallback> pending;
    // The list is swapped out first: a callback may add another one without disturbing the loop,
    // and the new one waits for the next attach.
    pending.swap(mPendingCameraCallbacks);
    for (const CameraCallback& callback : pending)
        if (callback.mpCallback)
            callback.mpCallback(callback.mpObject, callback.mUserWord, this);
}

bool GameWorldView::hasCameraCallback(const CameraCallback& callback) const
{
    for (const CameraCallback& pending : mPendingCameraCallbacks) {
        if (pending.mpObject == callback.mpObject && pending.mUserWord == callback.mUserWord &&
            pending.mpCallback == callback.mpCallback)
            return true;
    }
    return false;
}

void GameWorldView::removeCameraCallbacks(const void* object)
{
    // Matches by object alone, whatever the function or user word, so one call clears all entries
    // of an object in the list.
    std::erase_if(mPendingCameraCallbacks,
                  [object](const CameraCallback& pending) { return pending.mpObject == object; });
}

void GameWorldView::setPipelineKind(int32_t kind)
{
    // Kept: the frame asks for it again until the resources are ready.
    mPipelineKind = kind;
    if (!mWorldNode.areResourcesReady())
        return;
    switchRenderPipeline(mpPipeline, kind, mWorldNode.getRenderTarget());
}

float GameWorldView::setRenderScale(float scale)
{
    mWorldNode.setResolutionFactor(std::clamp(scale, kMinRenderScale, kMaxRenderScale));
    return mWorldNode.getResolutionFactor();
}

void GameWorldView::setScaleMode(int32_t mode)
{
    mScaleMode = mode;
    // Mode 0 leaves the resolution factor as the last setRenderScale call set it.
    if (mode != 0)
        mWorldNode.setResolutionFactor(1.0f);
}

void GameWorldView::setFrameRateTarget(float fps, float minScale)
{
    mFrameRateTargetEnabled = 1;
    // Both values are clamped: 200 fps becomes 120, and a minimum scale of 0.2 becomes 0.5.
    mFrameRateTarget = std::clamp(fps, kMinFrameRate, kMaxFrameRate);
    mMinResolutionScale = std::clamp(minScale, kMinResolutionScale, kMaxResolutionScale);
}

// The old table is gone from here on, even if the new texture is still loading; until then the
// world is drawn without grading. A null or empty path just removes the table.
void GameWorldView::setColorLut(const char* path, bool enable)
{
    mWorldNode.setGradingEnabled(false);
    mWorldNode.clearLookupTables();
    mLutTexture.clear();
    mbLutPending = false;
    mbLutEnable = enable;
    if (!path || !*path)
        return;
    // Cleared before load, so that the request already asks for the full-size texture.
    mLutTexture.mFlags = uint8_t(mLutTexture.mFlags & ~C::TextureRef::kAllowReduced);
    mLutTexture.load(path);
    mbLutPending = mLutTexture.mpEntry != nullptr;
    // A texture that is ready at once joins now and does not wait for the next frame.
    attachPendingLut();
}

void GameWorldView::attachPendingLut()
{
    if (!mbLutPending)
        return;
    R::Texture* texture = mLutTexture.readyTexture();
    if (!texture)
        return;
    // Cleared on success, so the layer is added once per setColorLut call and later frames return
    // at the top.
    mbLutPending = false;
    mWorldNode.addLookupTable(texture, kDefaultLutName, 1.0f);
    mWorldNode.setGradingEnabled(mbLutEnable);
}

void GameWorldView::clearColorLut()
{
    mWorldNode.setGradingEnabled(false);
    mWorldNode.clearLookupTables();
    mLutTexture.clear();
    // Without this a texture still loading would count as pending after the clear.
    mbLutPending = false;
}

void GameWorldView::addColorLutLayer(R::Texture* texture, uint32_t nameHash, float weight)
{
    mWorldNode.addLookupTable(texture, nameHash, weight);
}

// Two tweens in a row, the named layer and then the default one, each lasting the full duration:
// with a duration of 2 the whole fade takes 4 seconds.
void GameWorldView::runLutSequence(uint32_t nameHash, float first, float duration)
{
    // A fade still running would go on writing the same weights, so it is stopped first. This ends
    // all other actions of the inner node too.
    mWorldNode.stopAllActions();
    C::GradingWeightTweenAction* layer = C::GradingWeightTweenAction::create(nullptr, duration);
    C::GradingWeightTweenAction* level = C::GradingWeightTweenAction::create(nullptr, duration);
    C::SequenceAction* sequence = C::SequenceAction::create();
    if (!layer || !level || !sequence)
        return;
    layer->setWeight(&mWorldNode, nameHash, first);
    // A first value of 1 (fade in) lowers the default layer to 0.3; a first value of 0 (fade out)
    // brings it back to 1.
    level->setWeight(&mWorldNode, kDefaultLutName, first > 0.5f ? kFadedInDefaultWeight : 1.0f);
    C::Action* const steps[2] = {layer, level};
    C::makeSequenceFromArray(sequence, steps, 2);
    mWorldNode.runAction(sequence);
}

void GameWorldView::fadeInColorLut(uint32_t nameHash, float duration) { runLutSequence(nameHash, 1.0f, duration); }

void GameWorldView::fadeOutColorLut(uint32_t nameHash, float duration) { runLutSequence(nameHash, 0.0f, duration); }

void GameWorldView::setFogVignette(const char* path, const char* entry, uint32_t rgba, int32_t fitMode)
{
    // The mode and colour are stored even without a vignette image, and renderWorld applies them
    // again each frame. To change them for good, change these members and not the image.
    mVignetteFitMode = fitMode;
    mVignetteColour = rgba;
    if (!mpVignette)
        return;
    if (path)
        mpVignette->setImage(path, entry ? entry : kVignetteEntry);
    // The low three bits are kept: 9 becomes 1.
    mpVignette->setResizeMode(uint32_t(fitMode) & 7u);
    mpVignette->setColor(rgba);
    Kiv::UI::setNodeVisible(mpVignette, true);
    invalidateLayout(true);
}

void GameWorldView::setTrackedActor(WeakTarget* actor)
{
    WeakHandle next(actor);
    // The serial is compared as well as the address, so a new actor placed where a dead one was
    // still counts as a change.
    if (next.target() == mTrackedActor.target() && next.serial() == mTrackedActor.serial())
        return;
    // Stored before the listeners run, so trackedActor() already answers with the new actor inside
    // a callback.
    mTrackedActor = next;
    // A copy: a listener may add or remove listeners.
    const std::vector<TrackedActorListener> listeners = mTrackedActorListeners;
    for (const TrackedActorListener& listener : listeners)
        if (listener.mpCallback)
            listener.mpCallback(listener.mpObject, this);
}

void GameWorldView::addTrackedActorListener(const TrackedActorListener& listener)
{
    for (const TrackedActorListener& known : mTrackedActorListeners)
        if (known == listener)
            return;
    mTrackedActorListeners.push_back(listener);
}

void GameWorldView::removeTrackedActorListener(const TrackedActorListener& listener)
{
    for (auto it = mTrackedActorListeners.begin(); it != mTrackedActorListeners.end(); ++it) {
        if (*it == listener) {
            // The add keeps entries unique, so one removal is enough; the loop must end here
            // because erase invalidates the iterator.
            mTrackedActorListeners.erase(it);
            return;
        }
    }
}

void GameWorldView::setSsaoParams(bool ssao, uint32_t rgba, float value)
{
    // The switch reaches the settings in renderWorld, while the colour and value below are written
    // to them directly.
    mSsaoSetting = ssao ? 1 : 0;
    mRenderSettings.mSsaoParams.mColour = rgba;
    mRenderSettings.mSsaoParams.mFirst = value;
}

void GameWorldView::setEnvironmentColour(const uint32_t* rgba)
{
    if (!rgba)
        return;
    // Splits the word from the low byte up: 0x11223344 is stored as 0x44, 0x33, 0x22, 0x11.
    for (uint32_t i = 0; i < 4; ++i)
        mRenderSettings.mEnvironmentColour[i] = uint8_t(*rgba >> (8 * i));
}

void GameWorldView::bindFogOfWarParams(R::TargetTask*)
{
    if (ClientFogOfWar::exists())
        ClientFogOfWar::publishShaderParams();
}

uint32_t GameWorldView::queryScene(R::GeometryItem** items, uint32_t capacity, uint32_t passKind, void* queryContext,
                                   uint32_t flags, void*)
{
    VolumeHandlePool* scene = getVolumeHandlePool();
    if (!scene || !items || capacity == 0)
        return 0;
    void** out = reinterpret_cast<void**>(items);
    // The pool's masks are 16 bits wide, so higher bits of the pass kind and flags are dropped.
    const uint16_t anyMask = uint16_t(passKind);
    const uint16_t allMask = uint16_t(flags);
    // The context arrives untyped and is cast without a check: it must be null or point to a
    // Frustum. Null skips the culling and selects by the masks alone.
    if (const auto* volume = static_cast<const Kiv::Math::Frustum*>(queryContext)) {
        FrustumPlanes planes;
        volume->getPlanes(planes);
        return scene->queryShape(out, capacity, anyMask, planes, allMask);
    }
    return scene->queryMasks(out, capacity, anyMask, allMask);
}

// Answers the number of glares, not floats, so out needs room for three times capacity floats.
// Glare 2 fills out[6] to out[8].
uint32_t GameWorldView::getGlareSources(float* out, uint32_t capacity, uint32_t)
{
    GlareOverlay* glare = findGlareLayer();
    if (!glare || !out)
        return 0;
    const uint32_t count = std::min(capacity, glare->glareCount());
    for (uint32_t i = 0; i < count; ++i) {
        const Kiv::Math::Vector3& position = glare->glare(i).mPosition;
        out[i * 3] = position.x;
        out[i * 3 + 1] = position.y;
        out[i * 3 + 2] = position.z;
    }
    return count;
}

// The index counts in the layer's order, the same order in which getGlareSources wrote the
// positions.
void GameWorldView::setGlareVisibility(float visibility, uint32_t index)
{
    if (GlareOverlay* glare = findGlareLayer())
        glare->setTargetVisibility(index, visibility);
}

void GameWorldView::refreshGrading()
{
    // Both pointers are cleared first and set together below, so the pipeline gets the table and
    // the copy, or neither.
    mRenderSettings.mpColourLut = nullptr;
    mRenderSettings.mpColourGradingTarget = nullptr;
    if (!mWorldNode.isGradingActive() || !mWorldNode.getCombinedTable() || !mGradingHolder.mpTarget)
        return;
    // The table is adopted again just when the combined texture has changed, not on each frame.
    if (mGradingLut.mpTexture != mWorldNode.getCombinedTable())
        mGradingLut.adopt(mWorldNode.getCombinedTable());
    mRenderSettings.mpColourLut = &mGradingLut;
    mRenderSettings.mpColourGradingTarget = &mGradingHolder;
}

// Called while the inner node records. Each early return leaves the world undrawn for this frame,
// and the next frame tries again from the start.
void GameWorldView::renderWorld(R::RenderFrame*, C::ViewNode* node, C::RenderView&, void* userData)
{
    auto* view = static_cast<GameWorldView*>(userData);
    auto* world = static_cast<GameWorldRenderNode*>(node);
    if (!view || !world || world != &view->mWorldNode)
        return;

    // 1. The camera: the component while it lives, else the override.
    Camera* camera = nullptr;
    CCamera* component = nullptr;
    if (view->mCamera.target()) {
        // A camera that died since is dropped here.
        camera = dynamic_cast<Camera*>(view->mCamera.resolve());
        component = dynamic_cast<CCamera*>(camera);
    }
    // Also reached when the attached camera has died. The component stays null then, which skips
    // publish and the zoom mode check below.
    if (!camera)
        camera = view->mpCameraOverride;
    if (!camera)
        return;
    R::CommandList* list = world->getRecordingGroup();
    R::RenderTarget* target = world->getRenderTarget();
    const C::TargetSize size = world->getTargetSize();
    if (!list || !target || size.mWidth == 0 || size.mHeight == 0)
        return;

    // 2. The pass over the inner node's target; the camera takes its aspect.
    R::PassTarget pass(0, 0, uint16_t(size.mWidth), uint16_t(size.mHeight));
    pass.mpTarget = target;
    // Set before the frustum is read, so the culling volume fits the target. The sizes are cast
    // first: 1920 by 1080 gives 1.78, where an integer division would give 1.
    camera->setAspectRatio(float(size.mWidth) / float(size.mHeight));
    const Kiv::Math::Frustum& volume = camera->getFrustum();
    if (component)
        component->publish();
    R::RenderCamera* renderCamera = camera->getRenderCamera();
    if (!renderCamera)
        return;

    // 3. The settings of this frame.
    ViewRenderSettings& settings = view->mRenderSettings;
    settings.mSsaoScale = 0.5f;
    settings.mSsao = view->mSsaoSetting;
    settings.mAntiAliasing = 1;
    settings.mAntiAliasingHigh = 1;
    settings.mReflectiveMeshes = view->mReflectionsSetting;
    // The camera component casts shadows whenever the switch is on.
    settings.mShadows = view->mShadowingSetting;
    // Background compiling is on for the override camera and for each zoom mode but 3.
    settings.mAsyncPipelineCompile = !component || component->getZoomMode() != kSyncCompileCameraMode ? 1 : 0;
    view->refreshGrading();
    settings.mpSceneQuery = &GameWorldView::queryScene;
    settings.mpQueryUserData = view;
    settings.mpOcclusionFill = &GameWorldView::getGlareSources;
    settings.mpOcclusionResult = &GameWorldView::setGlareVisibility;

    // 4. The vignette.
    if (view->mpVignette) {
        view->mpVignette->setResizeMode(uint32_t(view->mVignetteFitMode) & 7u);
        view->mpVignette->setColor(view->mVignetteColour);
    }

    // 5. Without a pipeline the world is not drawn.
    if (!view->mpPipeline)
        return;

    // 6. The shadow records.
    const R::RenderPass* first = R::getRenderPass(0);
    // Depth maps are allowed when render pass 0 exists and has a non-zero selector.
    const uint32_t depthMapAllowed = first && first->selector() != 0 ? 1 : 0;
    const uint32_t dynamicShadows = view->mDynamicShadowsSetting;
    setShadowRecord(settings.mDirShadow, dynamicShadows, depthMapAllowed, 2048, 1024);
    setShadowRecord(settings.mLocalDirShadow, dynamicShadows, depthMapAllowed, 1024, 1024);
    setShadowRecord(settings.mSpotShadow, dynamicShadows, depthMapAllowed, 256, 512);

    // 7. The owner's last word, 8. the frame.
    if (view->mpPreRenderCallback)
        view->mpPreRenderCallback(settings);
    view->mpPipeline->render(*list, settings, pass, *renderCamera, const_cast<Kiv::Math::Frustum*>(&volume),
                             view->mElapsedTime);
}

} // namespace Kiv::Gameplay
