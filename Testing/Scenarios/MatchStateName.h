#pragma once
// The trace's word for a session's match state.
#include "KivGameplay/Common/Components/CGameSession.h"

#include <cstdint>

namespace Kiv::Testing {

inline const char* matchStateName(uint32_t state)
{
    switch (state) {
    case Kiv::Gameplay::CGameSession::kMatchStatePre:
        return "waiting";
    case Kiv::Gameplay::CGameSession::kMatchStateInProgress:
        return "in-progress";
    case Kiv::Gameplay::CGameSession::kMatchStatePost:
        return "ended";
    default:
        return "?";
    }
}

} // namespace Kiv::Testing
