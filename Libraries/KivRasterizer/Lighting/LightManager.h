#pragma once
// The one light manager: the light pools, the registry and the light
// parameter binder behind one spin lock. Light components, views and the
// render pipelines reach it through the functions below; creation,
// destruction, registration and queries are serialised, binding and probe
// loading run on the frame thread without the lock.
#include "KivRasterizer/Frame/SpinLock.h"
#include "KivRasterizer/Lighting/LightList.h"
#include "KivRasterizer/Lighting/LightPool.h"
#include "KivRasterizer/Lighting/LightRegistry.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class GlobalShaderParams;

struct LightManager {
    LightSets mSets;
    LightRegistry mRegistry;
    LightParamBinder mBinder{&mRegistry.probes()};
    SpinLock mLock;
};

// Builds the registry, the binder and the pools (one block each, none for
// local directional lights) and publishes the manager. A second call keeps
// the first manager.
void createLightManager();
void destroyLightManager();
// Null while there is none.
LightManager* getLightManager();
// The manager's pools, null while there is no manager.
LightSets* getLightSets();

// A new light of the kind (1, 2, 4, 8 or 16) with its defaults, or null
// (and a Warning) for any other kind or without a manager.
Light* createLight(int kind);
// Unregisters the light from every group, then gives it back to its pool.
// A pointer that is no live light of the pools (one given back already, or
// one that never came from them) is refused with a Warning, changing nothing.
void destroyLight(Light* light);
// Row 0 or 1; groups and layers are ORed into the light. False for another
// row, a null light or without a manager.
bool registerLight(Light* light, uint16_t groups, uint16_t layers, int32_t row);
void unregisterLight(Light* light, uint16_t groups);
// Appends to the list every registered light that is of a kind in the mask,
// shares a group and a layer, has a flag of the filter (0xffff: any), is
// active and passes the test (when given), row 0 first, up to 128 or
// maxCount. A light the list held before the call is not added again.
// Empty the list with clear() to start a fresh query. Each entry is written
// before the count that includes it is published (LightList.h).
void queryLights(LightList& list, int kindMask, uint16_t filter, uint16_t groups, uint16_t layers,
                 LightVisibilityTest* test, uint32_t maxCount);
// The binder's bindLights and bindProbe; with a null table the global
// shader parameters are used.
void bindLightParams(uint16_t groups, GlobalShaderParams* table, const float* viewMatrix);
void bindProbeParams(const float position[3], GlobalShaderParams* table);
// The registry's probe grid (ProbeGrid::loadProbeSamples); false without a
// manager.
bool loadProbeSamples(const char* text, uint32_t length);
void setFallbackProbe(const Colour3& up, const Colour3& side, const Colour3& down);
void clearProbes();
void beginLightFrame();

} // namespace Kiv::Rasterizer
