#pragma once
// "defData": reads a definition document (the job's URL as it is: bundle
// entries already carry hashed URLs, direct requests are hashed by the
// loader) into the definition pool whose index is the job's target. The
// document is a section container; its section 5, when it begins with
// "DEF0", is loaded into the pool. A missing file, a missing pool or any
// other document loads nothing.
#include "KivBase/DataMgr/Store.h"

namespace Kiv::Gameplay {
class DefinitionPools;
}

namespace Kiv::DataMgr {

class DefinitionStore : public Store {
public:
    explicit DefinitionStore(Kiv::Gameplay::DefinitionPools* pools) : mpPools(pools) {}

    const char* name() const override;
    int64_t load(Job& job) override;

private:
    Kiv::Gameplay::DefinitionPools* mpPools;
};

} // namespace Kiv::DataMgr
