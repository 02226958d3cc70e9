/*
 * Holds placeholder symbol images by name, together with a log of lookups and the latest
 * configuration, in one table under one mutex. A lookup records what was asked before it searches,
 * so failed lookups leave a trace too. Images are copied in and out, so a caller's copy is
 * unaffected by later registrations or clearing.
 */
#include "Platform/GameController/SymbolImages.h"

#include <map>
#include <mutex>

namespace Kiv::Platform {

namespace {

struct SymbolTable {
    std::mutex mMutex;
    std::map<std::string, SymbolImage> mImages;
    bool mbLogging = false;
    std::vector<std::string> mLookups;
    SymbolConfiguration mLastConfiguration;
};

SymbolTable& symbols()
{
    static SymbolTable sTable;
    return sTable;
}

} // namespace

uint8_t SymbolImage::sample(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const
{
    if (mColumns == 0 || mRows == 0 || width == 0 || height == 0 || x >= width || y >= height)
        return 0;
    // Nearest cell, rounded down: with 4 columns drawn 10 wide, x = 9 gives 9 * 4 / 10 = 3, the
    // last column. Since x < width the result stays below mColumns, and the 64-bit product cannot
    // overflow.
    const uint64_t column = uint64_t(x) * mColumns / width;
    const uint64_t row = uint64_t(y) * mRows / height;
    return mCoverage[size_t(row * mColumns + column)];
}

bool findSymbolImage(const char* name, const SymbolConfiguration& configuration, SymbolImage& out)
{
    if (!name)
        return false;
    SymbolTable& t = symbols();
    std::lock_guard<std::mutex> lock(t.mMutex);
    // The configuration is only recorded; the name alone selects the image.
    t.mLastConfiguration = configuration;
    if (t.mbLogging)
        t.mLookups.emplace_back(name);
    auto it = t.mImages.find(name);
    if (it == t.mImages.end())
        return false;
    out = it->second;
    return true;
}

bool registerSymbolImage(const char* name, const SymbolImage& image)
{
    if (!name || image.mCoverage.size() != size_t(image.mColumns) * image.mRows)
        return false;
    SymbolTable& t = symbols();
    std::lock_guard<std::mutex> lock(t.mMutex);
    // A second registration under the same name replaces the first.
    t.mImages[name] = image;
    return true;
}

void clearSymbolImages()
{
    SymbolTable& t = symbols();
    std::lock_guard<std::mutex> lock(t.mMutex);
    t.mImages.clear();
}

void setSymbolLookupLogging(bool on)
{
    SymbolTable& t = symbols();
    std::lock_guard<std::mutex> lock(t.mMutex);
    t.mbLogging = on;
    // Switching off drops untaken names, so the next logging session starts empty.
    if (!on)
        t.mLookups.clear();
}

std::vector<std::string> takeSymbolLookups()
{
    SymbolTable& t = symbols();
    std::lock_guard<std::mutex> lock(t.mMutex);
    std::vector<std::string> lookups;
    lookups.swap(t.mLookups);
    return lookups;
}

SymbolConfiguration lastSymbolConfiguration()
{
    SymbolTable& t = symbols();
    std::lock_guard<std::mutex> lock(t.mMutex);
    return t.mLastConfiguration;
}

} // namespace Kiv::Platform
