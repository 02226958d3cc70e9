#pragma once
// "defData": reads a definition document (the job's URL as it is: bundle
// entries already carry hashed URLs, direct requests are hashed by the
// loader) into the definition pool whose index is the job's target. The
// document is a section container; its section 5, when it begins with
// "DEF0", is loaded into the pool. A missing file, a missing pool or any
// other document loads nothing.
#include "KivBase/DataMgr/Store.h"

#include <cstdint>

namespace Kiv::Gameplay {
class DefinitionPool;
class DefinitionPools;
} // namespace Kiv::Gameplay

namespace Kiv::DataMgr {

// Reads the document at the (already hashed) URL into the pool (its index
// names it in the Warning when there is none), as the store does for a job;
// false when nothing was loaded.
bool loadDefinitionDocument(const char* url, Kiv::Gameplay::DefinitionPool* pool, int32_t poolIndex);

class DefinitionStore : public Store {
public:
    explicit DefinitionStore(Kiv::Gameplay::DefinitionPools* pools) : mpPools(pools) {}

    const char* name() const override;
    int64_t load(Job& job) override;

private:
    Kiv::Gameplay::DefinitionPools* mpPools;
};

} // namespace Kiv::DataMgr
