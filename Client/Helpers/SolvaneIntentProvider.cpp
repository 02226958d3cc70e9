/*
 * Answers intent lookups from the table; operator[] inserts unknown hashes, so even a lookup can
 * change the map.
 */
#include "Client/Helpers/SolvaneIntentProvider.h"

namespace Kiv::Solvane {

int32_t SolvaneIntentProvider::intentOf(uint32_t actionHash) { return mIntents[actionHash]; }

} // namespace Kiv::Solvane
