/*
 * Raises the close event locally and sends the packet that closes the game on the peers.
 */
#include "KivGameplay/Common/Actions/ActionCloseGame.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

// Ties the literal in the header to the event name, so changing one alone fails to compile.
static_assert(Kiv::Base::hashFnv1a("gameEvent_onCloseGame") == ActionCloseGame::kEventOnCloseGame);

void ActionCloseGame::apply() { Kiv::Base::gGameEventBus.publish(kEventOnCloseGame); }

void ActionCloseGame::replicate() { sendCloseGame(-1); }

} // namespace Kiv::Gameplay
