/*
 * Holds the shared last step of the receivers and their check for unusable amounts.
 */
#include "KivGameplay/Common/Actions/ReceivedActions.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cmath>
#include <set>
#include <string>

namespace Kiv::Gameplay {

void postReceived(GameplayAction& action, int32_t connectionId)
{
    // Set before post, which applies the action immediately where the queue allows it.
    action.mOriginPeer = connectionId;
    action.post(true, true);
}

bool receivedAmountIsFinite(float amount, const char* packetName)
{
    if (std::isfinite(amount))
        return true;
    // Receivers run on the frame thread.
    static std::set<std::string> sWarned;
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // name.
    if (sWarned.insert(packetName).second)
        KIV_LOG(Kiv::Base::kLogWarning, "%s with an amount that is not a finite number dropped", packetName);
    return false;
}

} // namespace Kiv::Gameplay
