/*
 * Copies the mode name into the action itself, so the event and the packet do not depend on the
 * caller's string.
 */
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

ActionSwitchGameMode::ActionSwitchGameMode(const char* modeName)
{
    mModeName[0] = '\0';
    Kiv::Base::strCopy(mModeName, kNameSize, modeName ? modeName : "");
}

void ActionSwitchGameMode::apply()
{
    // Passes a pointer into this action's buffer, not a copy.
    Kiv::Base::gGameEventBus.publish(kEventOnSwitchMode, static_cast<const char*>(mModeName));
}

void ActionSwitchGameMode::replicate() { sendSwitchGameMode(-1, mModeName); }

} // namespace Kiv::Gameplay
