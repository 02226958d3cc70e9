/*
 * Gets a session's match-host interface by a runtime cast of its delegate; a missing session,
 * delegate or interface gives null.
 */
#include "Common/Helpers/MatchHost.h"

#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"

namespace Kiv::Solvane {

MatchHostDelegate* matchHostOf(Kiv::Gameplay::CGameSession* session)
{
    Kiv::Gameplay::GameSessionDelegate* delegate = session ? session->getDelegate() : nullptr;
    return dynamic_cast<MatchHostDelegate*>(delegate);
}

} // namespace Kiv::Solvane
