#pragma once
// What the probe's scenes must show at chosen pixels, worked out from what
// each scene draws (clear colours, vertex colours, texels, blend and depth
// rules) rather than taken from a drawn image: a check on the goldens, which
// were drawn by the stand-in itself.
#include "Testing/metalprobe/MetalScenes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct SceneSample {
    int scene;
    uint32_t x, y;       // pixel, top row 0
    uint8_t rgba[4];     // expected value
    int tolerance;       // per channel, in 8-bit steps
    const char* what;
};

// Every sample of every scene.
const std::vector<SceneSample>& sceneSamples();

// The samples of scene `number` that the image misses, one line each
// ("what at (x, y): got r g b a, expected r g b a +- t"); empty when all hold.
std::vector<std::string> checkSceneSamples(int number, const SceneImage& image);

} // namespace Kiv::Testing
