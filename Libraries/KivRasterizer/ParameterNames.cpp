/*
 * Gives each name hash a small index by linear search through an array, appending it when absent.
 * One mutex guards the hashes and the count. Names themselves are not kept, so two names with
 * equal hashes share an index.
 */
#include "KivRasterizer/ParameterNames.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"

#include <mutex>

namespace Kiv::Rasterizer {

namespace {

struct ParameterTable {
    std::mutex mMutex;
    uint32_t mHashes[kMaxParameterNames] = {};
    uint32_t mCount = 0;
};

ParameterTable& table()
{
    static ParameterTable sTable;
    return sTable;
}

} // namespace

uint32_t registerParameterName(const char* name)
{
    uint32_t hash = Kiv::Base::hashFnv1a(name);
    ParameterTable& names = table();
    std::lock_guard<std::mutex> lock(names.mMutex);
    for (uint32_t i = 0; i < names.mCount; ++i) {
        if (names.mHashes[i] == hash)
            return i;
    }
    // Tested only after the search, so a full table still answers for known names. The last index
    // given is 254.
    if (names.mCount == kMaxParameterNames) {
        KIV_LOG(Kiv::Base::kLogWarning, "registerParameterName: table full (%u names), \"%s\" not registered",
                kMaxParameterNames, name ? name : "");
        return kInvalidParameterIndex;
    }
    names.mHashes[names.mCount] = hash;
    return names.mCount++;
}

uint32_t getParameterNameCount()
{
    ParameterTable& names = table();
    std::lock_guard<std::mutex> lock(names.mMutex);
    return names.mCount;
}

void clearParameterNames()
{
    ParameterTable& names = table();
    std::lock_guard<std::mutex> lock(names.mMutex);
    // Indices given out earlier lose their meaning, as the next new name gets 0 again.
    names.mCount = 0;
}

} // namespace Kiv::Rasterizer
