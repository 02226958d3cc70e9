#include "KivRasterizer/Lighting/LightManager.h"

#include "KivBase/Log/Log.h"

#include <memory>

namespace Kiv::Rasterizer {

namespace {

std::unique_ptr<LightManager> gLightManager;

template <typename Kind>
bool destroyFrom(LightPool<Kind>& pool, Light* light)
{
    return pool.destroy(static_cast<Kind*>(light));
}

} // namespace

void createLightManager()
{
    if (gLightManager)
        return;
    auto manager = std::make_unique<LightManager>();
    manager->mSets.mAmbient.grow(1);
    manager->mSets.mPoint.grow(1);
    manager->mSets.mSpot.grow(1);
    manager->mSets.mDirectional.grow(1);
    gLightManager = std::move(manager);
    KIV_LOG(Kiv::Base::kLogDebug, "Lights: light manager created");
}

void destroyLightManager()
{
    if (!gLightManager)
        return;
    gLightManager.reset();
    KIV_LOG(Kiv::Base::kLogDebug, "Lights: light manager destroyed");
}

LightManager* getLightManager() { return gLightManager.get(); }
LightSets* getLightSets() { return gLightManager ? &gLightManager->mSets : nullptr; }

Light* createLight(int kind)
{
    LightManager* manager = gLightManager.get();
    if (!manager) {
        KIV_LOG(Kiv::Base::kLogWarning, "Lights: no light manager for a light of kind %d", kind);
        return nullptr;
    }
    SpinLockScope hold(manager->mLock);
    LightSets& sets = manager->mSets;
    switch (kind) {
    case kLightAmbient:
        return sets.mAmbient.create();
    case kLightPoint:
        return sets.mPoint.create();
    case kLightSpot:
        return sets.mSpot.create();
    case kLightDirectional:
        return sets.mDirectional.create();
    case kLightLocalDirectional:
        return sets.mLocalDirectional.create();
    default:
        KIV_LOG(Kiv::Base::kLogWarning, "Lights: no light kind %d", kind);
        return nullptr;
    }
}

void destroyLight(Light* light)
{
    LightManager* manager = gLightManager.get();
    if (!manager || !light)
        return;
    SpinLockScope hold(manager->mLock);
    if (manager->mRegistry.isRegistered(*light))
        manager->mRegistry.unregisterLight(*light, LightRegistry::kAllGroups);
    LightSets& sets = manager->mSets;
    bool returned = false;
    switch (light->kind()) {
    case kLightAmbient:
        returned = destroyFrom(sets.mAmbient, light);
        break;
    case kLightPoint:
        returned = destroyFrom(sets.mPoint, light);
        break;
    case kLightSpot:
        returned = destroyFrom(sets.mSpot, light);
        break;
    case kLightDirectional:
        returned = destroyFrom(sets.mDirectional, light);
        break;
    case kLightLocalDirectional:
        returned = destroyFrom(sets.mLocalDirectional, light);
        break;
    default:
        break;
    }
    if (!returned)
        KIV_LOG(Kiv::Base::kLogWarning, "Lights: a light of kind %d is not from the pools", light->kind());
}

bool registerLight(Light* light, uint16_t groups, uint16_t layers, int32_t row)
{
    LightManager* manager = gLightManager.get();
    if (!manager || !light)
        return false;
    SpinLockScope hold(manager->mLock);
    return manager->mRegistry.registerLight(*light, groups, layers, row);
}

void unregisterLight(Light* light, uint16_t groups)
{
    LightManager* manager = gLightManager.get();
    if (!manager || !light)
        return;
    SpinLockScope hold(manager->mLock);
    manager->mRegistry.unregisterLight(*light, groups);
}

void queryLights(LightList& list, int kindMask, uint16_t filter, uint16_t groups, uint16_t layers,
                 LightVisibilityTest* test, uint32_t maxCount)
{
    LightManager* manager = gLightManager.get();
    if (!manager)
        return;
    SpinLockScope hold(manager->mLock);
    manager->mRegistry.queryLights(list, kindMask, filter, groups, layers, test, maxCount);
}

void bindLightParams(uint16_t groups, GlobalShaderParams* table, const float* viewMatrix)
{
    if (LightManager* manager = gLightManager.get())
        manager->mBinder.bindLights(groups, table, viewMatrix);
}

void bindProbeParams(const float position[3], GlobalShaderParams* table)
{
    if (LightManager* manager = gLightManager.get())
        manager->mBinder.bindProbe(position, table);
}

bool loadProbeSamples(const char* text, uint32_t length)
{
    LightManager* manager = gLightManager.get();
    return manager && manager->mRegistry.probes().loadProbeSamples(text, length);
}

void setFallbackProbe(const Colour3& up, const Colour3& side, const Colour3& down)
{
    if (LightManager* manager = gLightManager.get())
        manager->mRegistry.probes().setFallbackProbe(up, side, down);
}

void clearProbes()
{
    if (LightManager* manager = gLightManager.get())
        manager->mRegistry.probes().clearProbes();
}

void beginLightFrame()
{
    if (LightManager* manager = gLightManager.get()) {
        manager->mRegistry.beginFrame();
        manager->mBinder.beginFrame();
    }
}

} // namespace Kiv::Rasterizer
