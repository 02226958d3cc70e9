#include "KivGameplay/Common/Actions/ReceivedActions.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cmath>
#include <mutex>
#include <set>
#include <string>

namespace Kiv::Gameplay {

void postReceived(GameplayAction& action, int32_t connectionId)
{
    action.mOriginPeer = connectionId;
    action.post(true, true);
}

bool receivedAmountIsFinite(float amount, const char* packetName)
{
    if (std::isfinite(amount))
        return true;
    static std::mutex sWarnedLock;
    static std::set<std::string> sWarned;
    std::lock_guard<std::mutex> lock(sWarnedLock);
    if (sWarned.insert(packetName).second)
        KIV_LOG(Kiv::Base::kLogWarning, "%s with an amount that is not a finite number dropped", packetName);
    return false;
}

} // namespace Kiv::Gameplay
