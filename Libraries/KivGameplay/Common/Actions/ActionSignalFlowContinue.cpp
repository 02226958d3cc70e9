/*
 * Raises an event without arguments locally and sends a packet with only the target given; the
 * action has no fields, so there is nothing to resolve or check.
 */
#include "KivGameplay/Common/Actions/ActionSignalFlowContinue.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionSignalFlowContinue::apply() { Kiv::Base::gGameEventBus.publish(SessionEvents::kOnSignalFlowContinue); }

void ActionSignalFlowContinue::replicate() { sendSoundResponseFinished(-1); }

} // namespace Kiv::Gameplay
