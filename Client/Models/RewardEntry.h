#pragma once
// One reward as the reward flows offer it: its id text and its kind.
#include <cstdint>
#include <string>

namespace Kiv::Solvane {

struct RewardEntry {
    static constexpr uint32_t kKindEnhancementPack = 9;
    static constexpr uint32_t kKindUpgradePack = 11;

    std::string mId;
    uint32_t mKind = 0;
};

} // namespace Kiv::Solvane
