/*
 * Builds the reward balancer records and the game mode words that an enemy's currency on death is
 * read from.
 */
#include "Testing/Scenarios/EnemyCurrency.h"

#include "Common/Behaviors/ActorScaling/ActorScaling.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/DesignImage.h"

#include <bit>

namespace Kiv::Testing {

bool loadCurrencyBalancers(std::initializer_list<std::pair<int32_t, int32_t>> modeAndRoomKinds)
{
    using namespace Kiv::Solvane;
    DesignImage image;
    for (const auto& [modeKind, roomKind] : modeAndRoomKinds) {
        const uint32_t balancer = image.record(RewardBalancerLayout::kSize);
        image.i32(balancer + ActorScaling::kBalancerCurrency, kEnemyCurrencyBudget);
        // The key is the hash of the name RewardHelpers gives for this pair, so a lookup by mode
        // and room kind finds the record.
        image.keyed(balancer, "RewardBalancer", Kiv::Base::hashFnv1a(RewardHelpers::balancerName(modeKind, roomKind)));
    }
    return image.load();
}

std::vector<std::pair<uint32_t, int32_t>> modeCurrencyWords()
{
    namespace Layout = Kiv::Solvane::ActorScaling::ModeCurrencyLayout;
    // The words are integers, so 1.0f travels as its bit pattern, 0x3F800000; a plain conversion
    // would store 1.
    const int32_t one = std::bit_cast<int32_t>(1.0f);
    return {{Layout::kBaseEnemies, 4},
            {Layout::kExtraEnemies, 0},
            {Layout::kDivisors, one},
            {Layout::kDivisors + 4, one},
            {Layout::kDivisors + 8, one}};
}

} // namespace Kiv::Testing
