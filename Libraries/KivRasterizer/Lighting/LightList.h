#pragma once
// The lights a query found: up to 128, cloned into the frame when the list
// has the frame arenas.
#include <cstdint>

namespace Kiv::Rasterizer {

class Light;
struct FrameArenas;

struct LightList {
    static constexpr uint32_t kCapacity = 128;

    explicit LightList(FrameArenas* arenas = nullptr) : mpArenas(arenas) {}
    void clear() { mCount = 0; }

    FrameArenas* mpArenas;
    Light* mLights[kCapacity] = {};
    uint32_t mCount = 0;
};

// Decides whether a light a query found is seen (for instance by a view).
class LightVisibilityTest {
public:
    virtual ~LightVisibilityTest() = default;
    virtual bool isVisible(const Light& light) = 0;
};

} // namespace Kiv::Rasterizer
