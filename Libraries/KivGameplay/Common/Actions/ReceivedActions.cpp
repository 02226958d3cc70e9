#include "KivGameplay/Common/Actions/ReceivedActions.h"

#include "KivGameplay/Common/Actions/GameplayAction.h"

namespace Kiv::Gameplay {

void postReceived(GameplayAction& action, int32_t connectionId)
{
    action.mOriginPeer = connectionId;
    action.post(true, true);
}

} // namespace Kiv::Gameplay
