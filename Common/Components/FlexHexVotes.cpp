/*
 * Drops received votes and results, because the manager that both handlers ask for is null.
 */
#include "Common/Components/FlexHexVotes.h"

namespace Kiv::Solvane::FlexHex {

CFlexHexManager* manager() { return nullptr; }

void onVoteUpdate(uint64_t, uint64_t)
{
    if (!manager())
        return;
}

void onVoteResult(uint64_t)
{
    if (!manager())
        return;
}

} // namespace Kiv::Solvane::FlexHex
