#pragma once
// One definition pool (index 0) with the loader's operations, set as the
// process's pools for the scope's life; the pools and operations it found
// come back at its end. Design records go into it through DesignImage.
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/World/DefinitionPools.h"

#include <cstdint>
#include <memory>

namespace Kiv::Testing {

class DesignPoolScope {
public:
    explicit DesignPoolScope(uint32_t bytes = 1u << 20)
        : mpSavedOps(Kiv::Gameplay::getDefinitionPoolOps()), mpSavedPools(Kiv::Gameplay::getDefinitionPools()),
          mpMemory(new uint8_t[bytes])
    {
        Kiv::Solvane::registerStartupTypes();
        Kiv::Gameplay::setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
        mpPools = std::make_unique<Kiv::Gameplay::DefinitionPools>(mpMemory.get(), bytes);
        mbReady = mpPools->add(bytes / 2) == 0;
        Kiv::Gameplay::setDefinitionPools(mpPools.get());
    }
    ~DesignPoolScope()
    {
        Kiv::Gameplay::setDefinitionPools(mpSavedPools);
        mpPools.reset();
        Kiv::Gameplay::setDefinitionPoolOps(mpSavedOps);
    }
    DesignPoolScope(const DesignPoolScope&) = delete;
    DesignPoolScope& operator=(const DesignPoolScope&) = delete;

    bool ready() const { return mbReady; }

private:
    const Kiv::Gameplay::DefinitionPoolOps* mpSavedOps;
    Kiv::Gameplay::DefinitionPools* mpSavedPools;
    std::unique_ptr<uint8_t[]> mpMemory;
    std::unique_ptr<Kiv::Gameplay::DefinitionPools> mpPools;
    bool mbReady = false;
};

} // namespace Kiv::Testing
