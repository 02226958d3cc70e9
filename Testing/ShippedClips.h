#pragma once
// Animation clips for a drawing test, loaded at once from the build's packed
// data by the game's animation store when the animation manager asks.
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/Stores/AnimStore.h"
#include "KivRasterizer/Animation/AnimClipLoader.h"

#include <cstdint>

namespace Kiv::Testing {

class ShippedClips : public Kiv::Rasterizer::AnimClipLoader {
public:
    bool request(const char* name, Kiv::Rasterizer::AnimClipResource* resource) override
    {
        Kiv::DataMgr::Job job;
        job.mUrl = name;
        job.mSlots[0] = uintptr_t(resource);
        mStore.load(job);
        return true;
    }

private:
    Kiv::DataMgr::AnimStore mStore;
};

} // namespace Kiv::Testing
