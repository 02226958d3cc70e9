/*
 * Owns the process's single light manager and passes the free functions on to its pools, registry
 * and binder. A light comes from createLight, is put in a row by registerLight, is then found by
 * queryLights, and ends in destroyLight, which takes it out of the registry before its slot is
 * freed. Creating, destroying, registering and querying lights hold the manager's spin lock;
 * binding, probe loading and the frame start take none here. Without a manager these calls do no
 * work, and return null or false where they return a value.
 */
#include "KivRasterizer/Lighting/LightManager.h"

#include "KivBase/Log/Log.h"

#include <memory>

namespace Kiv::Rasterizer {

namespace {

std::unique_ptr<LightManager> gLightManager;

// The pool's live light at the address, as a light; null when the address
// is no live slot of the pool. The light classes start at their slot.
template <typename Kind>
Light* liveIn(const LightPool<Kind>& pool, const Light* light)
{
    Kind* live = pool.liveAt(light);
    // The compare accepts only the light's own start address, so a pointer into the middle of a
    // slot does not pass as the light.
    return live && static_cast<Light*>(live) == light ? live : nullptr;
}

template <typename Kind>
bool destroyIn(LightPool<Kind>& pool, Light* light)
{
    Kind* live = pool.liveAt(light);
    return live && pool.destroy(live);
}

// The kind of the pool whose slot the address is, found by the address alone
// (a freed or foreign object is never asked anything), and whether that slot
// is live. Kind 0 for an address in no pool.
struct PoolSlot {
    int mKind = 0;
    bool mbLive = false;
};

template <typename Kind>
bool findIn(const LightPool<Kind>& pool, int kind, const Light* light, PoolSlot& out)
{
    // True means the address lies in this pool, even when its slot is free, so the search ends
    // here and the caller can still report the kind.
    if (!pool.holdsSlot(light))
        return false;
    out.mKind = kind;
    out.mbLive = liveIn(pool, light) != nullptr;
    return true;
}

PoolSlot findSlot(const LightSets& sets, const Light* light)
{
    PoolSlot slot;
    // The chain stops at the first pool that holds the address. The last result is not needed:
    // with no match, slot keeps kind 0 and is not live.
    if (!findIn(sets.mAmbient, kLightAmbient, light, slot) && !findIn(sets.mPoint, kLightPoint, light, slot) &&
        !findIn(sets.mSpot, kLightSpot, light, slot) && !findIn(sets.mDirectional, kLightDirectional, light, slot))
        findIn(sets.mLocalDirectional, kLightLocalDirectional, light, slot);
    return slot;
}

} // namespace

void createLightManager()
{
    if (gLightManager)
        return;
    // The pools get their first blocks while the manager is still local. The move at the end
    // publishes it, so getLightManager does not hand out one that is half built.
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
    // The lock is a member of the manager, so the pointer is read before locking. The lock orders
    // calls on a living manager; it does not cover createLightManager or destroyLightManager.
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
    LightSets& sets = manager->mSets;
    // A light given back twice, or one that never came from the pools, is
    // refused before anything of it is read.
    const PoolSlot slot = findSlot(sets, light);
    if (!slot.mbLive) {
        KIV_LOG(Kiv::Base::kLogWarning, "Lights: a light of kind %d is not from the pools", slot.mKind);
        return;
    }
    const int kind = slot.mKind;
    // The registry keeps plain pointers, so the light has to leave its row while it is still
    // alive; otherwise the next query would walk over a dangling entry. Passing kAllGroups leaves
    // the light without a group, which is what makes the registry drop it.
    if (manager->mRegistry.isRegistered(*light))
        manager->mRegistry.unregisterLight(*light, LightRegistry::kAllGroups);
    switch (kind) {
    case kLightAmbient:
        destroyIn(sets.mAmbient, light);
        break;
    case kLightPoint:
        destroyIn(sets.mPoint, light);
        break;
    case kLightSpot:
        destroyIn(sets.mSpot, light);
        break;
    case kLightDirectional:
        destroyIn(sets.mDirectional, light);
        break;
    // Only a live slot gets this far, so the kind is one of the five findSlot can set, and the one
    // left is kLightLocalDirectional.
    default:
        destroyIn(sets.mLocalDirectional, light);
        break;
    }
}

// The registry stores the address, not a copy, so the light has to stay alive until it is
// unregistered.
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

// The lock is held for the whole walk, so the visibility test and the cloning of found lights run
// inside it. Without a manager the list keeps what it held.
void queryLights(LightList& list, int kindMask, uint16_t filter, uint16_t groups, uint16_t layers,
                 LightVisibilityTest* test, uint32_t maxCount)
{
    LightManager* manager = gLightManager.get();
    if (!manager)
        return;
    SpinLockScope hold(manager->mLock);
    manager->mRegistry.queryLights(list, kindMask, filter, groups, layers, test, maxCount);
}

// bindLights comes back through the free queryLights, which locks for each query; holding mLock
// here as well would take it twice on one thread.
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
    // False also when the text is refused; the old grid is gone then too, as loading clears it
    // first.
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
