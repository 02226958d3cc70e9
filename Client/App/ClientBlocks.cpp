#include "Client/App/ClientBlocks.h"

namespace Kiv::Solvane {

void registerClientBlocks()
{
    // The presentation blocks ("AB_PlayPfx", "BB_PlayPfx", "BB_Sound2D", ...)
    // and the client's level-logic block register here as their classes
    // arrive.
}

} // namespace Kiv::Solvane
