#include "Client/UI/Kit/ThemeStyleCache.h"

namespace Kiv::Solvane::ThemeStyleCache {

namespace {

struct Cache {
    int32_t mId = 0;
};

Cache* gpCache = nullptr;

} // namespace

void destroy(int32_t id)
{
    if (!gpCache || (id >= 0 && id != gpCache->mId))
        return;
    delete gpCache;
    gpCache = nullptr;
}

bool exists() { return gpCache != nullptr; }

} // namespace Kiv::Solvane::ThemeStyleCache
