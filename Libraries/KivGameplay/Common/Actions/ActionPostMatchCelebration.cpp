/*
 * Raises one event without arguments and sends one packet; the action holds no data, so each
 * execution does the same again.
 */
#include "KivGameplay/Common/Actions/ActionPostMatchCelebration.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionPostMatchCelebration::apply() { Kiv::Base::gGameEventBus.publish(SessionEvents::kOnPostMatchCelebration); }

void ActionPostMatchCelebration::replicate() { sendPostMatchCelebration(-1); }

} // namespace Kiv::Gameplay
