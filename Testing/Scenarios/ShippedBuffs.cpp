// The game's own buff descriptors, as a scene's test buffs.
#include "Testing/Scenarios/BuffDescriptors.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/ShippedData.h"

namespace Kiv::Testing {

// Results follow the order of the names, but a name without a descriptor is left out, so the list
// can be shorter. Such names go to missing when given, else to the log. If loading fails, that is
// every name.
std::vector<TestBuff> shippedBuffs(const std::vector<std::string>& names, std::vector<std::string>* missing)
{
    using Kiv::Gameplay::BuffDescriptor;
    std::vector<TestBuff> out;
    PrivateDefinitionPool held(kShippedDefinitionBytes);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    // Every document: each family's descriptors live in its own, and their
    // "*AllBuffs*" lists add up to one.
    const bool loaded = mountShippedData() && loadShippedDocuments(&pool, 0);
    // The records were read into the pool, so the files can go before the search.
    unmountShippedData();
    const auto* all = loaded ? static_cast<const BuffDescriptor* const*>(pool.findByName("*AllBuffs*", nullptr))
                             : nullptr;
    for (const std::string& name : names) {
        const BuffDescriptor* found = nullptr;
        // The list ends with a null entry, and the first match wins.
        for (auto* const* entry = all; entry && *entry && !found; ++entry)
            if ((*entry)->mpName && name == (*entry)->mpName)
                found = *entry;
        if (!found) {
            if (missing)
                missing->push_back(name);
            else
                KIV_LOG(Kiv::Base::kLogError, "ShippedData: no descriptor of %s", name.c_str());
            continue;
        }
        // Values are copied out because the pool and its records end with this function.
        out.push_back({name, found->mStackingMode, found->mMaxStacks, found->mbRemoveAtZero != 0,
                       found->mbPersistent != 0, found->mbServerExpiry != 0, found->getDefaultDuration()});
    }
    return out;
}

} // namespace Kiv::Testing
