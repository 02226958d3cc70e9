#pragma once
// The lights a query found: up to 128, cloned into the frame when the list
// has the frame arenas. The query writes each entry before it publishes the
// count that includes it (release), so a render thread that reads count()
// (acquire) sees only entries that are written. One writer at a time.
#include <atomic>
#include <cstdint>

namespace Kiv::Rasterizer {

class Light;
struct FrameArenas;

struct LightList {
    static constexpr uint32_t kCapacity = 128;

    explicit LightList(FrameArenas* arenas = nullptr) : mpArenas(arenas) {}
    LightList(const LightList&) = delete;
    LightList& operator=(const LightList&) = delete;

    void clear() { mCount.store(0, std::memory_order_release); }
    // The entries readers may use: [0, count()).
    uint32_t count() const { return mCount.load(std::memory_order_acquire); }

    FrameArenas* mpArenas;
    Light* mLights[kCapacity] = {};
    std::atomic<uint32_t> mCount{0};
};

// Decides whether a light a query found is seen (for instance by a view).
class LightVisibilityTest {
public:
    virtual ~LightVisibilityTest() = default;
    virtual bool isVisible(const Light& light) = 0;
};

} // namespace Kiv::Rasterizer
