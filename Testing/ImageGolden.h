#pragma once
// Image goldens: PNG files in the source tree, compared within a tolerance
// (per channel at most 2/255 on 99.9% of pixels and 8/255 everywhere, or
// exactly). A failed match writes the actual image and a difference image.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba; // top row first, 4 bytes a pixel
};

// False and a reason when the file is missing or not a PNG libpng reads.
bool readPng(const std::string& path, RgbaImage& out, std::string& error);

struct GoldenMatch {
    bool bMatch = false;
    std::string message; // why not, and where the actual and difference went
};

// Compares with the golden; on a mismatch writes "<name>-actual.png" and
// "<name>-diff.png" into failureDir.
GoldenMatch matchGolden(const RgbaImage& actual, const std::string& goldenPath, const std::string& failureDir,
    bool bExact = false);

// The failure directory tests use: $KIV_GOLDEN_FAILURES or the system temp.
std::string goldenFailureDir();

} // namespace Kiv::Testing
