#pragma once
// The rewards screen: room rewards taken without paying (every price 0).
#include "Client/Views/Store/BaseStoreMCV2.h"

namespace Kiv::Solvane {

class RewardsMC final : public BaseStoreMCV2<BaseStoreVCV2> {
public:
    static constexpr const char* kScreenName = "Rewards";
    // The in-game view's screen of the rewards.
    static constexpr int32_t kScreenType = 10;

    RewardsMC();
};

} // namespace Kiv::Solvane
