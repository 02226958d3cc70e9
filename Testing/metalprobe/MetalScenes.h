#pragma once
// The probe's scenes: small pictures drawn through the Metal classes alone,
// each read back as RGBA rows (top row first) for comparison with a golden.
#include "Testing/ImageGolden.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Kiv::Platform {
class MTLDevice;
}

namespace Kiv::Testing {

using SceneImage = RgbaImage;

struct SceneInfo {
    int number;
    const char* name; // also the golden's file name, without ".png"
    friend void PrintTo(const SceneInfo& scene, std::ostream* out) { *out << scene.name; }
};

const std::vector<SceneInfo>& metalScenes();
// False and a reason when the scene cannot be drawn.
bool renderMetalScene(Kiv::Platform::MTLDevice* device, int number, SceneImage& out, std::string& error);

// Uploads a 2 x 2 texture of the 16-bit format from libwebp-ordered bytes
// (red, green, blue, white) and draws it into an RGBA8 target of the same size.
bool renderPacked16(Kiv::Platform::MTLDevice* device, bool rgba4444, SceneImage& out, std::string& error);

} // namespace Kiv::Testing
