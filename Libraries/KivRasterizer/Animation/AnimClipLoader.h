#pragma once
// What loads clips for the animation manager. The data manager's "animData"
// store provides one (Kiv::DataMgr::AnimLoader) and sets it while it runs.
namespace Kiv::Rasterizer {

struct AnimClipResource;

class AnimClipLoader {
public:
    virtual ~AnimClipLoader() = default;
    // Queues the load of the named item with the resource as its target;
    // false when nothing was queued.
    virtual bool request(const char* name, AnimClipResource* resource) = 0;
};

} // namespace Kiv::Rasterizer
