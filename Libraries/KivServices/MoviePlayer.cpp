/*
 * Gives prepare and stop empty defaults, so a player may leave them out.
 */
#include "KivServices/MoviePlayer.h"

namespace Kiv::Services {

void MoviePlayer::prepare(const char*, bool) {}

void MoviePlayer::stop() {}

} // namespace Kiv::Services
