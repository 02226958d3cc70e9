#include "Client/Views/HUD/HUDCoins.h"

#include "Common/Helpers/PlayerStatistics.h"
#include "KivBase/Log/Log.h"

#include <cmath>
#include <set>

namespace Kiv::Solvane {

namespace {

// The counters' kinds: each reads the player's statistic of its kind.
constexpr uint32_t kCounterKinds[] = {15, 0, 1, 16, 17};

bool isCounterKind(uint32_t kind)
{
    for (uint32_t known : kCounterKinds)
        if (known == kind)
            return true;
    return false;
}

} // namespace

int32_t HUDCoins::currencyAmount(const CPlayerInfo& info, uint32_t kind)
{
    if (isCounterKind(kind))
        return PlayerInfo::statValue(info, kind);
    // A kind outside the table is a caller's mistake: it shows 0, once
    // reported, instead of stopping the game.
    static std::set<uint32_t> reported;
    if (reported.insert(kind).second)
        KIV_LOG(Kiv::Base::kLogError, "HUDCoins: currency kind %u has no amount; it reads 0", kind);
    return 0;
}

float HUDCoins::countDuration(int32_t shown, int32_t target, float longest, float perSecond)
{
    const double difference = std::fabs(double(target) - double(shown));
    const double seconds = perSecond > 0.0f ? difference / double(perSecond) : double(longest);
    return float(seconds < double(longest) ? seconds : double(longest));
}

} // namespace Kiv::Solvane
