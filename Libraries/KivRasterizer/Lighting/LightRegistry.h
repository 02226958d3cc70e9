#pragma once
// The registered lights: two rows of slots with holes, each with a stack of
// freed slots, and the light-probe grid. Queries walk row 0, then row 1.
// Not locked: the light manager serialises every call.
#include "KivRasterizer/Lighting/LightList.h"
#include "KivRasterizer/Lighting/LightParams.h"

#include <cstdint>
#include <vector>

namespace Kiv::Rasterizer {

class Light;

class LightRegistry {
public:
    static constexpr int32_t kRowCount = 2;
    static constexpr uint32_t kInitialRowCapacity = 64;
    static constexpr uint32_t kInitialFreeCapacity = 32;
    static constexpr uint16_t kAllGroups = 0xffff;
    static constexpr uint16_t kAnyFlags = 0xffff;

    LightRegistry();

    void beginFrame() {}
    // Takes a slot of the row for a light not registered yet (the last freed
    // one first), then ORs groups and layers into the light. False, with
    // nothing written, for a row other than 0 and 1.
    bool registerLight(Light& light, uint16_t groups, uint16_t layers, int32_t row);
    // Clears the groups (all of them for 0xffff); a light left without a
    // group leaves its row.
    void unregisterLight(Light& light, uint16_t groups);
    // Appends the matching lights (see LightManager.h) until the list holds
    // 128 or maxCount.
    void queryLights(LightList& list, int kindMask, uint16_t filter, uint16_t groups, uint16_t layers,
                     LightVisibilityTest* test, uint32_t maxCount) const;
    bool isRegistered(const Light& light) const;

    // The light-probe grid: empty until a level's probes are read.
    ProbeGrid& probes() { return mProbes; }
    const ProbeGrid& probes() const { return mProbes; }

    uint32_t rowSize(int32_t row) const { return static_cast<uint32_t>(mRows[row].mSlots.size()); }
    Light* at(int32_t row, uint32_t index) const { return mRows[row].mSlots[index]; }

private:
    struct Row {
        std::vector<Light*> mSlots;
        std::vector<int32_t> mFree;
    };
    Row mRows[kRowCount];
    ProbeGrid mProbes;
};

} // namespace Kiv::Rasterizer
