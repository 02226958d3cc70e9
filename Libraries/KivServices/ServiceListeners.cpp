/*
 * Keeps pointers it does not own in one vector, in the order of their adding, and searches it from
 * the front for each add, release and query.
 */
#include "KivServices/ServiceListeners.h"

#include <algorithm>
#include <vector>

namespace Kiv::Services {

namespace {

std::vector<PlayerNameListener*>& registry()
{
    // Built at the first call, so an add during another file's static initialisation still finds a
    // constructed vector.
    static std::vector<PlayerNameListener*> sListeners;
    return sListeners;
}

} // namespace

void addObject(PlayerNameListener* listener)
{
    if (listener && !isRegistered(listener))
        registry().push_back(listener);
}

void releaseObject(PlayerNameListener* listener)
{
    auto& listeners = registry();
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

bool isRegistered(const PlayerNameListener* listener)
{
    const auto& listeners = registry();
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

uint32_t registeredCount() { return uint32_t(registry().size()); }

} // namespace Kiv::Services
