/*
 * Moves interaction hashes from an available list to a used one and reports each change to the
 * listener, if one is set. Duplicates are checked against the available list alone, so a consumed
 * hash can be offered again and then appear in the used list more than once.
 */
#include "KivGameplay/Common/Session/InteractionSet.h"

#include "KivGameplay/Common/Session/ResponseSelection.h"

#include <algorithm>

namespace Kiv::Gameplay {

void InteractionSet::add(uint32_t hash)
{
    if (std::find(mAvailable.begin(), mAvailable.end(), hash) != mAvailable.end())
        return;
    mAvailable.push_back(hash);
    if (mpListener)
        mpListener->onAvailable(&hash);
}

void InteractionSet::addFromResponse(const Response& response)
{
    // A copy: a listener may change the response while it hears of them.
    const std::vector<uint32_t> hashes = response.mInteractions;
    for (uint32_t hash : hashes)
        add(hash);
}

void InteractionSet::forEach(InteractionListener& visitor) const
{
    // Walks the live vectors, so the visitor must not add or consume hashes meanwhile.
    for (uint32_t hash : mAvailable)
        visitor.onAvailable(&hash);
    for (uint32_t hash : mUsed)
        visitor.onConsumed(&hash);
}

void InteractionSet::consume(uint32_t hash)
{
    const auto found = std::find(mAvailable.begin(), mAvailable.end(), hash);
    if (found == mAvailable.end())
        return;
    mAvailable.erase(found);
    if (mAvailable.empty())
        std::vector<uint32_t>().swap(mAvailable); // no storage left
    // At this call the hash has left the available list but is not yet in the used one.
    if (mpListener)
        mpListener->onConsumed(&hash);
    mUsed.push_back(hash);
}

} // namespace Kiv::Gameplay
