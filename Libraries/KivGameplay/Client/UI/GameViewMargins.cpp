/*
 * Keeps one process-wide copy of the margins, which the setter replaces whole.
 */
#include "KivGameplay/Client/UI/GameViewMargins.h"

namespace Kiv::Gameplay {

namespace {
GameViewMargins gMargins;
}

void setGameViewMargins(const GameViewMargins& margins) { gMargins = margins; }

const GameViewMargins& getGameViewMargins() { return gMargins; }

} // namespace Kiv::Gameplay
