#pragma once
// The system's symbol images, looked up by name and configuration as the
// platform's system images are. This host ships none, so every lookup fails
// unless a test has registered a placeholder under the name. Lookups can be
// logged so that callers' choice of names can be checked. Any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Platform {

struct SymbolConfiguration {
    double mPointSize = 0.0;
    int32_t mWeight = 0; // 4: regular
    int32_t mScale = 0;  // 2: medium
};

// A symbol's shape: its size in points and a coverage grid (row-major,
// 0 transparent .. 255 opaque) stretched over that size.
struct SymbolImage {
    double mWidth = 0.0;
    double mHeight = 0.0;
    uint32_t mColumns = 0;
    uint32_t mRows = 0;
    std::vector<uint8_t> mCoverage; // mColumns * mRows values

    // Coverage of the point (x, y) of a width x height drawing of the image.
    uint8_t sample(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const;
};

// The image of a name; false when none exists (out untouched).
bool findSymbolImage(const char* name, const SymbolConfiguration& configuration, SymbolImage& out);

// Placeholders. A grid whose size does not match its columns and rows is
// refused.
bool registerSymbolImage(const char* name, const SymbolImage& image);
void clearSymbolImages();

// The lookup log: while on, every name asked for is appended in order.
void setSymbolLookupLogging(bool on);
std::vector<std::string> takeSymbolLookups();
// The configuration of the latest lookup.
SymbolConfiguration lastSymbolConfiguration();

} // namespace Kiv::Platform
